// The tunnel tool: sweeps a cross-section line (the first contour, blended
// towards an optional end contour) along a path line of the world into a tube
// of quads, closes its ends, roughens it, cuts it and the landscape along
// each other, and keeps the result as one object of the world (a tunnel
// patch and a world patch) registered in a tunnel element.
//
// The engine creates one per document and hands it the world. The Tunnel
// panel writes the three line pointers and the setters and calls
// OnCreateTunnel on every parameter change (each call rebuilds the tunnel in
// place), then OnApplyTunnel or OnCancelTunnel. The element is found by its
// number at every call; the line pointers are checked to be lines of the
// world before use. A build whose parameters leave nothing to sweep is
// refused before anything changes ("Error: CTunnelTool :: OnCreateTunnel()").
// Single-threaded.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"

class CLine;
class CMeshBuilder;
class CPolygon;
class CTunnel;
class CWorld;

class CTunnelTool {
public:
    WJ_CLASS_HEAP(CTunnelTool)

    CTunnelTool() = default;
    // Frees the rails and the polygon array.
    ~CTunnelTool();
    CTunnelTool(const CTunnelTool&) = delete;
    CTunnelTool& operator=(const CTunnelTool&) = delete;

    void SetContourSegmentNum(std::int32_t n) { m_contourSegmentNum = n; }
    void SetContourSegmentLength(float length) { m_contourSegmentLength = length; }
    void SetPathSegmentLength(float length) { m_pathSegmentLength = length; }
    void SetFirstClosingMode(std::int32_t mode) { m_firstClosingMode = mode; }
    void SetEndClosingMode(std::int32_t mode) { m_endClosingMode = mode; }
    void SetFirstClosingSegmentNum(std::int32_t n) { m_firstClosingSegmentNum = n; }
    void SetEndClosingSegmentNum(std::int32_t n) { m_endClosingSegmentNum = n; }
    void SetClipTunnelByWorld(std::uint8_t value) { clipTunnelByWorld = value; }
    void SetClipWorldByTunnel(std::uint8_t value) { clipWorldByTunnel = value; }
    void SetNoiseMaxOffset(float value) { m_noiseMaxOffset = value; }
    void SetNoiseIntensity(float value) { m_noiseIntensity = value; }

    // Builds or rebuilds the tunnel. Nothing without world, first contour or
    // path contour, or when useEndContour is 1 without an end contour.
    void OnCreateTunnel(int useEndContour);
    // Whether the last build was refused because the clipping by the world
    // left no polygon of the tube (the caller says so to the user).
    bool ClippedAway() const { return m_clippedAway; }
    // Keeps the tunnel: forgets its number and clears the clip marks.
    void OnApplyTunnel();
    // Removes the tunnel being built, its element included, and shows the
    // polygons its builds hid.
    void OnCancelTunnel();

    // Steps of the build; each new mesh is the caller's, null on failure
    // (logged).
    CMeshBuilder* CreateBaseTunnel();
    CMeshBuilder* CreateClosedBaseTunnel(const CMeshBuilder* base);
    CMeshBuilder* ClipBaseTunnel(const CMeshBuilder* closed);
    // Marks and copies the visible world polygons the mesh meets and lists
    // them in the tunnel element; the number copied.
    int ClipByWorld(const CMeshBuilder* mesh);
    CMeshBuilder* ClipWorldScene(const CMeshBuilder* base);
    // Deletes the object of the tunnel element numbered tunnelNum.
    void DeleteTunnelObject();
    // Shows again every polygon with the tunnel clip mark.
    void UnhideMarkedPolygons();

    // Set by a build that the clipping by the world left nothing of.
    bool m_clippedAway = false;
    // Copies of the world polygons the tunnel meets; owned.
    CPolygon* m_polygons = nullptr;
    std::uint8_t clipTunnelByWorld = 1;
    std::uint8_t clipWorldByTunnel = 1;
    std::int32_t m_gatheredCount = 0;
    std::int32_t m_copiedCount = 0;
    // One line per contour sample along the path; owned.
    CLine* rails = nullptr;
    std::int32_t m_railCount = 0;
    std::int32_t m_pathSegmentNumResult = 0;
    std::int32_t m_contourSampleNum = 0;
    std::int32_t m_contourSegmentNum = 0;
    float m_contourSegmentLength = 0.0f;
    float m_contourSegmentLengthResult = 0.0f;
    float m_pathSegmentLength = 0.0f;
    float m_pathSegmentLengthResult = 0.0f;
    std::int32_t m_firstClosingMode = 1;
    std::int32_t m_firstClosingSegmentNum = 3;
    std::int32_t m_endClosingMode = 1;
    std::int32_t m_endClosingSegmentNum = 3;
    float m_noiseMaxOffset = 0.0f;
    float m_noiseIntensity = 0.0f;
    CLine* firstContour = nullptr;  // not owned
    CLine* pathContour = nullptr;   // not owned
    CLine* endContour = nullptr;    // not owned
    // The edited world, set by the engine after construction; not owned.
    CWorld* m_world = nullptr;
    // Number of the tunnel element being built; 0 when none.
    std::int32_t tunnelNum = 0;

private:
    CTunnel* Element() const;
    // The parameter checks made before anything changes.
    bool CanBuild() const;
    void FreeRails();
    void FreePolygons();
    void ClearMarks();
};
