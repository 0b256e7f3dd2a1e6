// The road tool: builds a road record along a world line and cuts the road
// into the landscape in eight stages, then turns the road polygons into road
// objects.
//
// The engine creates one per document and hands it the world; the Road panel
// writes the parameter fields before each step and calls, in this order:
// OnCreateSideLines (stage counter 1), OnUpdateSideLines (2), OnCreateRoad
// (3), then OnDeleteSideLines to accept or OnCancelRoad to take the road
// objects away again. DeleteWorldLine removes a road whose side lines only
// exist. Each road keeps the record of its own run (the objects its cut
// built, CRoad::m_builtObjectIDs): a run resumed after other roads were
// built takes back only its own road.
//
// The cut (OnCreateRoad), divide mode: 1 collect the landscape polygons the
// road outline crosses (the shown ones, and the hidden ones under a road
// that no piece lies over), 2 snap and lower the landscape vertices inside
// the outline, 3 divide each collected polygon exactly along the outline
// walls where stage 6 will put its corners (pieces that leave a gap or run
// through a wall are made again along the walls' lines), 4 renew the
// grids' polygon ID ranges, 5 hide what lies inside the road, 6 snap the
// landscape onto the outline, 7 build the road objects, 8 refresh the
// render sets. No-divide mode runs 1, 2 (unless dont align land), the road
// alignment (unless dont align road) and 7. A stage that cannot get its
// memory logs and ends the cut; the later stages do not run.
//
// The clip quads of a road (one per row) are seen from above through the
// ground-plane projection; a point lies inside a quad when its signed
// distance from all four edge lines is positive (ClipQuadEdgeDistances
// settles the sign for either winding).
//
// Between calls the tool holds no pointer into the world but the line its
// panel gave it; the road it works on is found by its number, and a road's
// objects are remembered by 64-bit ID only. Single-threaded; progress goes
// through the shell services.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/EngineHeap.h"

class CLine;
class CMeshBuilder;
class CPolygonsGrid;
class CRoad;
class CRoadCut;
class CRoadTextureSet;
class CWJObject;
class CWorld;
class Cu64Array;

class CRoadTool {
public:
    WJ_CLASS_HEAP(CRoadTool)

    CRoadTool() = default;
    // Destroys the ID array and both mesh builders.
    ~CRoadTool();
    CRoadTool(const CRoadTool&) = delete;
    CRoadTool& operator=(const CRoadTool&) = delete;

    // ---- Operations (CRoadTool.cpp) -------------------------------------------------
    // A new road record built from the line: numbered after the world's
    // largest road number, its three lines made, the parameters copied,
    // stage counter 1. Null without line or world, or when the record cannot
    // be made (logged).
    CRoad* OnCreateSideLines();
    // Has the road build its polygons and clip quads; stage counter 2.
    void OnUpdateSideLines();
    // The road cut. 1 when every stage ran, 0 without road or world, or when
    // a stage could not get its memory (the stage counter still becomes 3).
    // A road cut before (its record of objects not empty) has that cut
    // taken back first, as a Cancel takes it: the new cut replaces it.
    int OnCreateRoad();
    // Accepts the road: deletes the road record with its lines (and its
    // record of the objects), clears every object's new flag; returns the
    // object count.
    int OnDeleteSideLines();
    // Deletes the road record from the world; false without world or road
    // list.
    bool DeleteWorldLine(CRoad* road);
    // The landscape cut again along the record's outline with its
    // settings, as the road tool cut it (the road objects kept; nothing
    // selected; the patches it takes into edit mode back in normal mode),
    // and the record filled anew: the world's remake of a road cut set aside
    // (CRoadCut::Remake). False when a stage could not get its memory.
    static bool RemakeCut(CWorld& world, CRoadCut& cut);
    // The objects of the road built along the line (a road's objects share
    // their name): the road whose objects hold, seen from above, the whole
    // of the line's curve; of several the last built. Empty when none does
    // or without world.
    std::vector<CWJObject*> FindRoadBuiltOn(CLine& line) const;
    // The road objects of the road record: those of its record still in the
    // world; for a road without a record (read from a file) the road objects
    // sharing a name whose every polygon has its middle, seen from above,
    // on the middle of one of the road's polygons (within a centimetre), of
    // several such the last built. Empty without world.
    std::vector<CWJObject*> FindRoadObjectsOf(const CRoad& road) const;
    // Takes back the current road's run: deletes the objects of its record
    // still in the world (found by ID), the world first showing the ground
    // the cut hid under them again, and no other road's; sets the road's
    // stage counter back to 2 and forgets the road. Nothing without a road.
    void OnCancelRoad();
    // The objects of the road's record still in the world go, each with the
    // ground its cut hid given back first; the record is left empty. Nothing
    // without world.
    void TakeBackBuiltObjects(CRoad& road);

    // ---- Stages 1, 3, 5 (CRoadTool.cpp); each returns false when it could
    // not get its memory (logged), true otherwise, a missing input included.
    bool DefineSrcPolygons(CRoad* road);
    bool DefineSrcPolygonsDontDivideLandscape(CRoad* road);
    bool DivideSrcPolygons(CRoad* road);
    bool DeleteUnnecessaryPolygons(CRoad* road);
    // The grid of the collected polygon that holds all the points seen from
    // above (a point within 0.001 of its outline counting as inside); null
    // for fewer than 2 points, without collected polygons or world, or when
    // none holds them.
    CPolygonsGrid* FindSrcPolygonsGrid(const CSpaceVertex* points, int count) const;

    // ---- Stages 2, 6, road alignment, stage 7 (CRoadToolAlignment.cpp) ----------
    bool AlignmentInnerSceneVertices(CRoad* road);
    bool AlignmentInnerSceneVerticesDontDivideLandscape(CRoad* road);
    bool AlignmentSceneVertices(CRoad* road);
    void AlignmentRoadVertices(CRoad* road);
    // Stage 7: the road objects from the road's polygons, their IDs the
    // road's record (m_builtObjectIDs, replacing the record of an earlier
    // cut).
    bool CreateRoadWJObject(CRoad* road);

    // The signed distances of the ground point p from the four edge lines of
    // the projected quad q (edge S from q[S] to q[(S + 1) mod 4]) and their
    // projection parameters, signed so that points inside the quad have
    // positive distances from all four, whichever way the quad winds.
    static void ClipQuadEdgeDistances(const float p[2], const float q[4][2], float d[4], float t[4]);
    // The ground-plane projection of a position (x and z seen from above).
    static void ProjectToGround(const CSpaceVertex& position, float out[2]);

    // ---- Parameters (written by the panel) ------------------------------------------
    // The edited world, set by the engine after construction; not owned.
    CWorld* m_world = nullptr;
    float m_width = 0.0f;
    // Half the height of the cutting walls and road boxes; the search
    // distance of the road alignment.
    float m_depth = 0.0f;
    float m_heightStep = 0.0f;
    std::int32_t m_polygonsNum = 0;
    // Percent of the road width; 0 means no roadsides.
    float m_roadsideWidth = 0.0f;
    std::int32_t m_roadsidePolygonsNum = 0;
    std::int32_t m_dontDivideLandscape = 0;
    std::int32_t m_divideRoad = 0;
    std::int32_t m_dontAlignLand = 0;
    std::int32_t m_dontAlignRoad = 0;
    float m_roadsideSlopeExponent = 3.0f;
    CRoadTextureSet* m_textureSet = nullptr;  // not owned
    CLine* m_line = nullptr;                  // not owned

    // ---- State --------------------------------------------------------------------------
    // The IDs of the landscape polygons stage 1 collected; owned.
    Cu64Array* m_srcPolygonIDs = nullptr;
    // The cutting walls along the road outline; owned.
    CMeshBuilder* m_wallPolygons = nullptr;
    // Copies of the collected polygons with IDs and layers (divide mode);
    // owned.
    CMeshBuilder* m_srcPolygons = nullptr;
    // The number of the road under construction (0: none); the world owns
    // the road, found by its number at each call.
    std::int32_t m_roadNum = 0;
    // The landscape polygons the last cut's stage 5 hid that were shown
    // before (with their patches' and objects' IDs); once stage 7 has built
    // the road objects the world keeps them as the road's record, so that
    // taking the road objects away shows them again.
    struct SHiddenGround {
        std::uint64_t objectID;
        std::uint64_t patchID;
        std::uint64_t polygonID;
    };
    std::vector<SHiddenGround> m_hiddenGround;
    // The collected polygons that were hidden (hidden ground under a road):
    // their pieces stay hidden, and the cut does not record them.
    std::vector<std::uint64_t> m_hiddenSources;
    // When not 0, the cut passes by the objects of larger IDs: a cut made
    // again (RemakeCut) cuts and hides only what stood when the road was cut.
    std::uint64_t m_lastObjectID = 0;
    // A cut made again selects nothing inside the road.
    bool m_remaking = false;
    // A landscape grid the cut works on, with its vertices as they stood
    // before the cut moved them.
    struct SGroundBefore {
        std::uint64_t objectID;
        std::uint64_t patchID;
        std::vector<CSpaceVertex> positions;
    };
    // Where stage 6 puts a landscape vertex standing at the position for the
    // clip quad of corners c (projections p): onto the quad's first corner
    // within the corner snap, else onto the first edge within the edge snap
    // that the vertex's projection falls on. A vertex the cut's division
    // made (added) lies where the division put it, and one that keeps its
    // place (KeepsItsPlace) stays: each is only put onto a corner or edge it
    // already meets. False when the quad leaves the vertex where it is.
    bool SnapTarget(const CSpaceVertex (&c)[4], const float (&p)[4][2], const CSpaceVertex& position, bool added,
                    CSpaceVertex* target) const;

    // The road of m_roadNum in the world; null when none.
    CRoad* GetRoad() const;

    // Progress window steps of the stages: show with position 0 and the
    // text; the next part's text at position 0; position i / n; hide.
    static void ProgressBegin(const char* text);
    static void ProgressPart(const char* text);
    static void ProgressStep(int i, int n);
    static void ProgressEnd();

private:
    // Stage 1 in either mode.
    bool CollectSrcPolygons(CRoad* road, bool divide, const char* errorLine);
    // Stage 2 in either mode.
    bool AlignInner(CRoad* road, bool divide, const char* errorLine);
    // A grid the alignment stages work on: its object source-marked and not
    // inserted (nor road unless divide road), the grid's patch source-marked.
    bool IsConsideredObject(const CWJObject* object) const;
    void CalcConsideredGeometry();
    // The landscape stages of the cut (1 to 6, or the no-divide mode's 1
    // and 2); grounds gets the grids stage 1 reached as they stood. False
    // when a stage could not get its memory.
    bool CutGround(CRoad* road, std::vector<SGroundBefore>* grounds);
    // Fills the cut's record: what the stages hid (m_hiddenGround, handed
    // over), the vertices they moved and the pieces they added in the grids
    // reached, the road's outline and what makes the cut again.
    void RecordCut(const CRoad& road, const std::vector<SGroundBefore>& grounds, std::uint64_t lastPolygonID,
                   std::uint64_t lastObjectID, CRoadCut& cut);
    void RecordHiddenGround(CRoadCut& cut);
    // The render sets of the objects the cut marked made anew.
    void RefreshCutObjects();
    // The object stood when the cut was made (m_lastObjectID).
    bool StoodAtTheCut(const CWJObject* object) const;
    // Where stage 6 will put the landscape vertices near the outline
    // (m_cut.targets), planned after stage 2 from the places they stand:
    // each where the first clip quad that snaps it puts it (SnapTarget),
    // but no polygon of the ground may turn over (a thin one whose corner
    // would cross its opposite side): its corners then keep their places.
    void PlanAlignment(const CMeshBuilder& clip);
    // Where the landscape point ends after stage 6 (the plan); the point
    // itself when it stays.
    CSpaceVertex AfterAlignment(const CSpaceVertex& position) const;
    // Moving the grid's vertex to the target turns over none of the grid's
    // polygons that use it (seen from above).
    static bool MoveKeepsPolygons(const CPolygonsGrid& grid, int vertex, const CSpaceVertex& target);
    // A landscape vertex at the point keeps its place: it lies on an edge of
    // a road standing when the cut began (the ground meets that road
    // there), or where the ground has a corner on another polygon's edge
    // (that corner or an end of that edge; moving one would open the ground
    // or lay it over itself).
    bool KeepsItsPlace(const CSpaceVertex& position) const;
    // The vertex was made by this cut's division.
    bool AddedByTheCut(const CPolygonsGrid* grid, int vertex) const;
    // Fills m_cut for the road's cut, before stage 1 runs.
    void BeginCutState(const CRoad& road);

    // What the stages of one cut share while it runs (CutGround); empty
    // outside a cut, so that a stage run on its own treats every vertex as
    // landscape and no road as standing. The division splits the collected
    // polygons exactly along the outline, at the places stage 6 will give
    // their corners, so that stage 6 has nothing to move but those corners
    // and what already meets the outline: moving a piece's corner that
    // only lies near the outline would pull its edges off the corners
    // other pieces have on them.
    struct SCutState {
        // The grids reached and their vertex counts before the division:
        // the pieces' own vertices come after.
        std::vector<std::pair<CPolygonsGrid*, int>> grids;
        // The edges, seen from above, of the road objects standing near the
        // outline (shown or hidden).
        struct SEdge {
            float ax, az, bx, bz;
        };
        std::vector<SEdge> roadEdges;
        // The places (x, z) of the ground vertices that keep their place
        // (HoldTJunctions).
        std::set<std::pair<float, float>> heldPlaces;
        // Where stage 6 puts the vertices standing at (x, z) (PlanAlignment);
        // a vertex not named stays.
        std::map<std::pair<float, float>, CSpaceVertex> targets;
        bool planned = false;
        bool running = false;
    };
    SCutState m_cut;
};
