// What a road's cut did to the landscape, so that taking the road away gives
// the ground back as it was: the landscape polygons it closed (the pieces'
// sources along the road outline and what lay inside the road; the patches
// with their objects' IDs, the polygons' IDs, as the other builders record
// them), the pieces it added to the grids it divided, the landscape vertices
// it moved, and the IDs of the road objects the cut built. The world keeps
// it in memory only; the first of those objects to go (the road tool's
// cancel, the user's delete) gives the ground back and drops it.
//
// A later cut may have divided this cut's pieces, hidden them or moved its
// moved vertices again, so a cut is given back exactly only when every later
// one has been given back first. The world therefore takes the later cuts
// back too, newest first, drops this one, and has each later one made again
// in its order, as if the road that went had never been built: the record
// keeps what that needs (the road's outline quads, the tool's settings, the
// objects that stood when the road was cut) and the tool that made it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "WJEngine2/Curves/CPaintTool.h"
#include "WJEngine2/Foundation/CSpaceVertex.h"

class CWorld;

class CRoadCut : public CPaintTool {
public:
    // A landscape vertex the cut moved: its index in its grid, where it
    // stood before the cut and where the cut left it.
    struct SMovedVertex {
        std::int32_t index;
        CSpaceVertex before;
        CSpaceVertex after;
    };
    // A landscape grid the cut divided along the road outline.
    struct SDividedGrid {
        std::uint64_t objectID = 0;
        std::uint64_t patchID = 0;
        // The grid's vertex count before the cut: the pieces' own vertices
        // come after it.
        std::int32_t vertexCount = 0;
        std::vector<SMovedVertex> moved;
        std::vector<std::uint64_t> addedPolygonIDs;
    };
    // Cuts the landscape again along the record's outline with its settings
    // and fills the record anew (the road objects kept); false when a stage
    // could not get its memory (logged).
    using Remake = bool (*)(CWorld& world, CRoadCut& cut);

    // Gives the ground back in the world: in each divided grid the moved
    // vertices go back where they stood (a vertex moved since by someone
    // else keeps its place), the added pieces go with the vertices only they
    // used, and the closed polygons are shown again; the render sets in use
    // are renewed. What is no longer in the world is passed by. Exact when
    // no later cut stands on this one.
    void GiveBack(CWorld& world) const;
    // Forgets what the cut did to the landscape (after GiveBack), keeping
    // what makes it again.
    void ForgetGround();
    // A road is deleted whole: every object of a cut whose objects are
    // partly selected as a whole becomes selected too, so that the delete
    // that gives the ground back leaves none of the road under it.
    static void SelectWholeRoads(CWorld& world);

    std::vector<std::uint64_t> m_roadObjectIDs;
    std::vector<SDividedGrid> m_dividedGrids;

    // What makes the cut again: the road's outline quads (corners as the
    // road's clip quads hold them), the tool's settings, the largest object
    // ID when the road was cut (objects made later were not there to be cut
    // or hidden), and the tool's remake; null when it cannot be made again.
    std::vector<std::array<CSpaceVertex, 4>> m_outline;
    float m_depth = 0.0f;
    std::int32_t m_divideRoad = 0;
    std::int32_t m_dontDivideLandscape = 0;
    std::int32_t m_dontAlignLand = 0;
    std::uint64_t m_lastObjectID = 0;
    Remake m_remake = nullptr;
};
