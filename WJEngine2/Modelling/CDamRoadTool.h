// The dam road tool: turns a region of landscape polygons into a dam road, a
// new object in which the region is raised (or, with a negative depth,
// lowered) by the depth, bordered by a sloped band that runs from the
// region's outline, where it meets the untouched landscape, to a narrowed
// contour inside it. Each dam road is recorded as a dam road element of the
// world under the number its panel gives, lists the landscape polygons it
// covers (which it hides) and can be removed again; a new dam road that
// touches one of the same number absorbs it, so that a drag grows one dam
// road.
//
// The engine creates one per document and hands it the world; the Dam Road
// panel writes the parameter fields and, on every mouse move with the left
// button held, calls OnCreateDamRoad with the polygon under the cursor and
// the run's number; its Cancel calls DeleteDamRoad with that number.
//
// Region marks (of polygons and patches) are work marks of one build: they
// are set while the region grows and is traced, and cleared again once the
// dam road stands (or the build fails). Between calls the tool holds no
// pointer into the world. Failures are logged, never shown. Single-threaded.
#pragma once

#include <cstdint>
#include <vector>

#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Foundation/EngineHeap.h"

class CLine;
class CMeshBuilder;
class CPatch;
class CPolygon;
class CTriangulator;
class CWorld;

class CDamRoadTool {
public:
    WJ_CLASS_HEAP(CDamRoadTool)

    // The most polygons a region list holds.
    static constexpr int kRegionCapacity = 512;

    CDamRoadTool() = default;
    // Deletes the triangulator.
    ~CDamRoadTool();
    CDamRoadTool(const CDamRoadTool&) = delete;
    CDamRoadTool& operator=(const CDamRoadTool&) = delete;

    // Builds one dam road from the picked polygon (and the dam roads of the
    // same number it touches). Nothing without world, patch or polygon, when
    // the polygon is not one of the patch's, when it belongs to a dam road's
    // own object, or when the along or depth segments are below 1.
    void OnCreateDamRoad(CPatch* patch, CPolygon* polygon, int number);
    // The same from the engine's pick record of the polygon under the cursor
    // (anything with `patch` and `polygon` members).
    template <class TPick>
    void OnCreateDamRoad(const TPick* pick, int number) {
        if (pick != nullptr) OnCreateDamRoad(pick->patch, pick->polygon, number);
    }

    // Builds the dam road object over the region-marked polygons and its
    // element; 1 when built, 0 (logged, nothing left) otherwise.
    int CreateDamRoad(CLine* outline, int number);
    // The narrowed contour: a new line outside the world, the caller's; null
    // on failure.
    CLine* CreateSplineContourLine(CLine* outline);
    // The vertices of the dam road, with dead edges and bounding vertices
    // given to the triangulator, and the region normal; null on failure.
    CMeshBuilder* MakeDamRoadVertices(CLine* outline, CLine* contour, CVector3* normal);
    // Absorbs the dam roads of the number that touch the region (appending
    // their polygons to it, up to the capacity); how many touches it found.
    int CombineAllAdjacent(CPolygon** region, int count, int capacity, int number);
    // Removes every dam road of the number and shows what it covered.
    void DeleteDamRoad(int number);

    // Sets the touching mark of every dam road element with a listed
    // polygon sharing an edge with a region polygon; the touches counted.
    int MarkAdjacentDamRoads(CPolygon* const* region, int count);
    // Traces the outline of the region-marked polygons into the line (closed
    // on its start point); 1 on success, 0 when tracing fails.
    int CreateContourLine(CLine* line);
    // Walks the outline from the edge (from, to) of the polygon in the patch
    // until it returns to a point the line holds; 1 on success.
    int TraceContour(CSpaceVertex from, CSpaceVertex to, CPolygon* polygon, CPatch* patch, CLine* line);
    // Exactly one edge of the region-marked polygons of the patch and its
    // adjacent patches joins a and b.
    bool IsContourEdge(const CSpaceVertex& a, const CSpaceVertex& b, const CPatch* patch) const;
    // The first region-marked polygon of the world with an edge between a
    // and b; null when none.
    CPolygon* FindRegionPolygonByEdge(const CSpaceVertex& a, const CSpaceVertex& b) const;
    // The unit direction into the region at outline point i; zero when an
    // edge's polygon is not found.
    CVector3 CalcInnerDirection(CLine* outline, int i) const;
    // The normalised sum of the region-marked polygons' normals.
    CVector3 CalcRegionNormal() const;
    // The normal of the region-marked polygon whose centre is nearest (the
    // later one on a tie); the fallback without any.
    CVector3 GetNearestRegionNormal(const CSpaceVertex& point, const CVector3& fallback) const;
    // Moves the vertices of the triangulated mesh: the band by its column,
    // the interior by the full depth.
    void ShiftDamRoadVertices(CMeshBuilder* mesh, const CVector3& regionNormal) const;
    // Leaves the region as it is; 1.
    int ExtendRegionByRadius(CPatch* patch, CPolygon* polygon, int radius, CPolygon** region);

    // Parameters, written by the panel.
    std::int32_t radius = 0;
    float depth = 0.0f;
    std::int32_t alongSegments = 0;
    std::int32_t depthSegments = 0;
    float steepness = 0.0f;
    std::int32_t narrowing = 0;
    std::uint8_t alwaysExtend = 0;
    // Stored for the panel; the tool does not read it.
    std::uint8_t combineAdjacentDamRoad = 0;
    std::uint8_t alwaysSingleDamRoad = 0;
    // Skips the self-intersection test while narrowing.
    std::uint8_t fastCreating = 1;
    // Replaced by a new one for every dam road; owned.
    CTriangulator* m_triangulator = nullptr;
    // The edited world, set by the engine after construction; not owned.
    CWorld* m_world = nullptr;
    // Set by MakeDamRoadVertices: (outline points - 1) x along segments, and
    // depth segments + 1.
    std::int32_t bandRows = 0;
    std::int32_t bandColumns = 0;

private:
    // Clears the region marks of every polygon and patch of the world.
    void ClearRegionMarks();
    // Lists every region-marked polygon in the element's lists and hides it.
    bool RecordRegion(class CDamRoad* element);

    // The column of each band vertex of the last MakeDamRoadVertices, by
    // builder index; -1 for the interior.
    std::vector<int> m_columns;
};
