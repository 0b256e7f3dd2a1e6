// The 2D modeller's operations on two sets of 2D polygons at once: a source
// set and a second set used as clip outlines (division), contour outlines
// (extrusion) or texture templates (texturing).
//
// Division and extrusion change both worlds and stay pending until applied
// or cancelled. Marks: a 2D polygon's mark byte and a 3D polygon's clip mark
// are 1 for a polygon replaced by the pending operation and 2 for one it
// created. Besides the marks, the tool records by ID the 3D polygons it hid
// and created, so apply and cancel act on exactly those, whatever other
// tools did to the marks in between.
//
// Each 2D engine owns one tool, bound by SetEngine. Every import from the 3D
// world hands it the 3D engine, the import rotation (3D into the 2D plane)
// and the import plane; every 3D placement uses them. The sets hold pointers
// into the engine's 2D world: the world's deletion notice reaches
// ForgetPolygon, so no set ever keeps a freed polygon.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/CGeomPlane.h"
#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Foundation/EngineHeap.h"

class C2DMEngine;
class C2DPolygon;
class C2DPolygonsGrid;
class C2DWorld;
class CEngine;
class CMeshBuilder;
class CPolygon;
class CPolygonsGrid;
class CTexture;
class CVoidPointerArray;

class C2DPolygonEditorTool {
public:
    WJ_CLASS_HEAP(C2DPolygonEditorTool)

    C2DPolygonEditorTool();
    // Deletes the three sets and the records (never the polygons).
    ~C2DPolygonEditorTool();
    C2DPolygonEditorTool(const C2DPolygonEditorTool&) = delete;
    C2DPolygonEditorTool& operator=(const C2DPolygonEditorTool&) = delete;

    // Binds the tool to the 2D engine and its 2D world (null unbinds).
    void SetEngine(C2DMEngine* engine);
    // What an import hands over: the 3D engine, the import rotation and
    // plane.
    void SetImport(CEngine* engine, const CMatrix4& rotation, const CGeomPlane& plane);

    // The 2D world tells the tool before a polygon goes: it leaves every set.
    void ForgetPolygon(const C2DPolygon* polygon);

    // ---- Sets ------------------------------------------------------------------
    // The current 2D selection becomes the source (clip) set: every polygon
    // of a selected shape object, of a selected grid, or selected itself,
    // among visible shape objects and grids; each once.
    void DefineSrcPolygons();
    void DefineClipPolygons();

    // ---- Division ("Polygon Divider") ------------------------------------------
    // Cuts the closed triangles and quads of the source set along the clip
    // outlines into pieces of the current 2D grid, each placed in the 3D
    // grid of the source it lies in (mark 2); the divided sources are hidden
    // with their 3D polygons (mark 1). A pending division is cancelled
    // instead. Refused without source polygons, without clip outlines or
    // without a current 2D grid for the pieces: the user is told why,
    // nothing changes and the result is false; true otherwise.
    bool DividePolygons();
    // Deletes the clip outlines in both worlds, keeps the pieces and forgets
    // the sets; nothing unless a division is pending.
    void ApplyDivision();
    // Deletes the pieces in both worlds, shows the sources again and forgets
    // the sets; nothing unless a division is pending.
    void CancelDivision();
    bool IsDivisionPending() const { return m_resultPolygons != nullptr; }

    // ---- Extrusion ("Polygon Extrude") -----------------------------------------
    // Cuts the source areas along the contours; pieces inside a contour are
    // placed on the cap plane (the import plane moved by normal x depth),
    // the others in place; walls of side-segments quads join each contour
    // edge to the cap. A pending extrusion is cancelled first.
    // Refused without source polygons, without contours or without a
    // current 2D grid for the pieces, and when the sources' 3D polygons lie
    // in an ordered grid (a spline surface's or a landscape's, which take
    // no new polygons): the user is told why, nothing changes (a pending
    // extrusion stays) and the result is false; true otherwise.
    bool ExtrudePolygons();
    // Deletes the replaced sources in both worlds and keeps the rest;
    // nothing unless an extrusion is pending.
    void ApplyExtrusion();
    // Deletes every piece and wall in both worlds and shows the sources
    // again; the sets stay for another run.
    void CancelExtrusion();
    bool IsExtrusionPending() const { return m_extrusionPending; }

    // ---- Texturing -------------------------------------------------------------
    // Each source polygon inside a texture polygon (clip set) gets layer-0
    // coordinates mapped from that polygon's corners; any layer index
    // outside 0 to 3 does nothing, and layer 0 is the one written.
    void TexturingPolygons(int layerIndex, int functionCode);
    // Every selected polygon gets the texture in layer 0 with the unit
    // square's coordinates on its first four corners.
    void ApplyTextureToSelected(CTexture* texture);

    // ---- 3D placement ----------------------------------------------------------
    // A new 3D polygon in the grid from the polygon's corners turned back
    // into 3D and moved by the offset; selected; the world's last polygon ID
    // follows. Null (logged) when the grid refuses it.
    CPolygon* Add3DPolygonBy2DPolygon(CPolygonsGrid* grid, C2DPolygon* polygon, CPolygon* source,
                                      CVector3 offset);
    CPolygon* Add3DPolygonBy2DPolygonInPlace(CPolygonsGrid* grid, C2DPolygon* polygon, CPolygon* source);
    // The first polygon of the set, other than the piece, that holds every
    // corner of the piece; null when none.
    C2DPolygon* FindContainingPolygon(CVoidPointerArray* set, C2DPolygon* piece);
    void ProjectPolygonOntoPlane(CPolygon* polygon, CGeomPlane* plane);
    void ProjectOntoToolPlane(CPolygon* polygon);
    // 2D points given as (x, y) become 3D positions on the plane.
    void MapPointsToPlane(CSpaceVertex* points, int count, CGeomPlane* plane);
    void CopyTextureLayersTo3D(C2DPolygon* polygon, CPolygon* target);

    // ---- Fields (the palettes write the first four) ----------------------------
    float m_depth = 1.0f;
    int m_sideSegments = 1;
    std::uint8_t m_createContourPolygons = 1;
    std::uint8_t m_createSidePolygons = 1;
    CEngine* m_engine = nullptr;
    C2DMEngine* m_2DEngine = nullptr;
    C2DWorld* m_2DWorld = nullptr;
    CMatrix4 m_importRotation;
    CGeomPlane m_importPlane;
    CVoidPointerArray* m_sourcePolygons = nullptr;
    CVoidPointerArray* m_clipPolygons = nullptr;
    CVoidPointerArray* m_resultPolygons = nullptr;

private:
    // IDs of the 3D polygons the pending operation hid (replaced) and
    // created; apply and cancel act on these.
    struct IdList {
        std::uint64_t* ids = nullptr;
        int count = 0;
        int capacity = 0;
    };

    void DefineSet(CVoidPointerArray** set, const char* error);
    void DeleteSets();
    // Records the ID; a record that cannot grow logs the operation's error.
    static void AddId(IdList* list, std::uint64_t id, const char* error);
    static void ClearIds(IdList* list);
    // Adds the closed triangles and quads of the set to the builder (corners
    // at z = 0, with their texture layers).
    static void AddSourcesToBuilder(CVoidPointerArray* set, CMeshBuilder* builder);
    // The wall quads along every outline edge of the set, crossing z = 0.
    static void AddClipWallsToBuilder(CVoidPointerArray* set, CMeshBuilder* builder);
    // The 2D polygon of output primitive k of the builder, in the current
    // grid (null when the grid refuses it).
    C2DPolygon* AddPieceToCurrentGrid(const CMeshBuilder& builder, int k, bool quad);
    // Hides and marks 1 the divided sources and their 3D polygons,
    // recording the latter.
    void HideReplacedSources(const char* error);
    // Deletes the recorded created 3D polygons; shows the recorded replaced
    // ones (cancel) or deletes them (apply extrusion).
    void DeleteCreated3D();
    void ShowReplaced3D();
    void ClearBothMarks();
    // A closed triangle or quad: the polygons division and extrusion cut.
    static bool IsDivisible(const C2DPolygon* polygon);
    // Some source that the extrusion would replace has its 3D polygon in a
    // grid that refuses new polygons.
    bool SourceInOrderedGrid() const;

    IdList m_replaced3D;
    IdList m_created3D;
    // Every 2D piece of the pending extrusion, with a 3D polygon or not.
    CVoidPointerArray* m_extrusionPieces = nullptr;
    bool m_extrusionPending = false;
};
