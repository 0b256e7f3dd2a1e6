// What a road's cut did to the landscape, so that taking the road away gives
// the ground back as it was: the landscape polygons it closed (the pieces'
// sources along the road outline and what lay inside the road; the patches
// with their objects' IDs, the polygons' IDs, as the other builders record
// them), the pieces it added to the grids it divided, the landscape vertices
// it moved, and the IDs of the road objects the cut built. The world keeps
// it in memory only; the first of those objects to go (the road tool's
// cancel, the user's delete) gives the ground back and drops it.
//
// A later cut may have divided or hidden this cut's pieces, or moved its
// moved vertices again: this cut's ground can then be given back whole only
// after that later cut's. Until then it waits, its objects gone (no road
// object IDs), its ground shown only where that overlaps no shown ground.
#pragma once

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

    // Gives the ground back in the world: in each divided grid the moved
    // vertices go back where they stood (a vertex moved since by someone
    // else keeps its place), the added pieces go with the vertices only they
    // used, and the closed polygons are shown again; the render sets in use
    // are renewed. What is no longer in the world is passed by.
    void GiveBack(CWorld& world) const;
    // A road is deleted whole: every object of a cut whose objects are
    // partly selected as a whole becomes selected too, so that the delete
    // that gives the ground back leaves none of the road under it.
    static void SelectWholeRoads(CWorld& world);
    // A road's cut in the world hides the polygon: one it hid or a piece it
    // added, hidden now.
    static bool HidesPolygon(const CWorld& world, std::uint64_t polygonID);
    // This cut, made after the earlier one, hid or divided one of its
    // pieces or moved one of the vertices it moved.
    bool DependsOn(const CRoadCut& earlier) const;
    // A cut whose road is gone, waiting for the later cuts it underlies.
    bool IsWaiting() const { return m_roadObjectIDs.empty(); }

    std::vector<std::uint64_t> m_roadObjectIDs;
    std::vector<SDividedGrid> m_dividedGrids;
};
