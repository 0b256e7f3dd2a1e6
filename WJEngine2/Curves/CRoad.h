// The record of one road of the world: the Road panel's parameters, the three
// world lines that shape it (a centre line and two side lines, reached by
// pointer and by 64-bit line ID), the road surface polygons with one record
// each, the clip outlines of its rows, its stage and its road number.
//
// Roads are nodes of the world's road list; every node keeps the list's first
// node and count and an index array of the whole list. The lines live in the
// world's line list; destroying a road deletes them from the world. The road
// owns its polygons, their records and its clip mesh builder.
//
// Geometry (CRoadPolygons.cpp): SetLine turns a line into the road's centre
// line and two side lines at half the width on either side (side line 1 on
// the minus side: for a centre line along +z, towards -x), each side line
// with four points per segment of the centre line (point 4i for control
// point i). SetRoadPolygons cuts the road into rows of cross-sections along
// the centre line, a height step apart, and fills every row with quads
// between the side lines: a band of roadside polygons, the road proper and a
// second roadside band. Both build everything new first and put it in place
// only when all of it was made, so a failure leaves the road as it was. Both
// show the progress window and pump one message per step through the shell
// services.
#pragma once

#include <cstdint>
#include <vector>

#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/NodeList.h"

class CLine;
class CMeshBuilder;
class CPolygon;
class CRoadTextureSet;
class CWorld;

// Where one road polygon sits in the road's grid of cross-section points.
// Corners are numbered as the polygon's vertices: 0 the earlier
// cross-section at the polygon's start side, 1 the later one at the start
// side, 2 the later one at the far side, 3 the earlier one at the far side.
class CRoadPolygonInfo {
public:
    WJ_CLASS_HEAP(CRoadPolygonInfo)

    CRoadPolygonInfo() = default;

    // 1 when the polygon is the first or last of its row (an outer edge of
    // the road strip).
    std::uint8_t m_onEdge = 0;
    // Corner k lies on the outer edge.
    std::uint8_t m_cornerOnEdge[4] = {};
    // Column of corner k (0 at the start edge of a row).
    std::uint8_t m_cornerColumn[4] = {};
    // Row of corner k (0 is the first cross-section).
    std::int32_t m_cornerRow[4] = {};
    // Written by the road tool when it aligns the road's edges with the land.
    CVector3 m_cornerOffset[4];
};

class CRoad : public CCachedListNode<CRoad> {
public:
    WJ_CLASS_HEAP(CRoad)

    // Values of m_stage.
    static constexpr std::int32_t kStageNew = 0;
    static constexpr std::int32_t kStageSideLines = 1;
    static constexpr std::int32_t kStagePolygons = 2;

    CRoad();
    // Frees the clip builder, the polygons and their records; with a world,
    // deletes side line 1, side line 2 and the centre line from it.
    ~CRoad();
    CRoad(const CRoad&) = delete;
    CRoad& operator=(const CRoad&) = delete;

    // ---- List (CRoad.cpp); any node answers for the whole list ----------------
    CRoad* GetFirst() const { return FindFirstNode(); }
    CRoad* FindFirstRoad() const { return FindFirstNode(); }
    CRoad* GetLast() const { return FindLastNode(); }
    CRoad* GetPrev() const { return GetPrevNode(); }
    CRoad* GetNext() const { return GetNextNode(); }
    void SetPrev(CRoad* road) { SetPrevNode(road); }
    void SetNext(CRoad* road) { SetNextNode(road); }
    int CalcRoadNum() const { return CountNodes(); }
    // Null when negative or not below the count.
    CRoad* GetRoad(int index) const { return GetNodeAt(index); }
    // Appends a new road and refreshes the list; null when out of memory.
    CRoad* AddNew();
    // Unlinks, destroys and frees a road of this list; false for null or a
    // road not in the list.
    bool DeleteRoad(CRoad* road);
    // Refreshes the cached first node, count and index array of every road;
    // returns the count.
    int RefreshRoadList();
    // Rebuilds this road's index array and passes count and first node on
    // to the other roads; returns the count (0 after a failed allocation).
    int GetRoadNum_Light();
    // The first road, by position, one of whose three line IDs is the ID.
    CRoad* FindRoadByLineID(std::uint32_t low, std::uint32_t high) const;
    // Called by the world after one of the road's lines changed.
    void OnLineChanged() {}

    // ---- Polygons (CRoad.cpp) --------------------------------------------------
    // Null when the index is negative, not below the polygon count, or there
    // is no array.
    CPolygon* GetRoadPolygon(int index) const;
    CRoadPolygonInfo* GetRoadPolygonInfo(int index) const;
    // Frees the clip builder, the polygons and their records; polygon count
    // 0, stage 1.
    void DeleteRoadPolygons();

    // ---- Geometry (CRoadPolygons.cpp) --------------------------------------------
    // Makes the road's three lines in the world from the line: a centre line
    // with its control points and two side lines at half the width. The old
    // lines are deleted from the world once the new ones stand; when the new
    // ones cannot be made (logged) the road keeps its old lines. Nothing for
    // a null line or world.
    void SetLine(CLine* line, float width, CWorld* world);
    // Builds the polygons, their records and the clip quads of the road from
    // its three lines and stores the parameters. When anything cannot be made
    // or the parameters leave nothing to build (no lines, height step not
    // above 0, no road polygons, roadside polygons missing under a roadside
    // width) the failure is logged and the road keeps its old polygons and
    // parameters.
    void SetRoadPolygons(float width, float heightStep, int polygonsNum, float roadsideWidthPercent,
                         int roadsidePolygonsNum, CRoadTextureSet* textureSet);
    // Refits both side lines to the current centre line at the stored width,
    // in the layout SetLine makes, and gives them the centre line's curve
    // type. Nothing without a centre line.
    void UpdateSideLines();
    // Storage for the environment reader: replaces the polygon arrays by
    // polygon-count fresh elements each. When they cannot be had (logged)
    // there are no arrays and the count is 0.
    void CreateRoadPolygons();
    // Replaces the clip builder by an empty one; null (logged) when it cannot
    // be had.
    void CreateRoadClipPolygons();

    // ---- Fields -------------------------------------------------------------------
    float m_width = 0.0f;
    // Kept for the road tool; not used by the road itself.
    float m_depth = 0.0f;
    float m_heightStep = 0.0f;
    std::int32_t m_polygonsNum = 0;
    // Polygons in one row: polygons num, plus both roadside bands when the
    // roadside width is above 0.
    std::int32_t m_polygonsAcross = 0;
    float m_roadsideWidthPercent = 0.0f;
    std::int32_t m_roadsidePolygonsNum = 0;
    std::int32_t m_stage = kStageNew;
    CWorld* m_world = nullptr;  // not owned
    CLine* m_centreLine = nullptr;
    std::uint64_t m_centreLineID = 0;
    CLine* m_sideLine1 = nullptr;
    std::uint64_t m_sideLine1ID = 0;
    CLine* m_sideLine2 = nullptr;
    std::uint64_t m_sideLine2ID = 0;
    // One array each, same index; owned.
    CPolygon* m_polygons = nullptr;
    CRoadPolygonInfo* m_polygonInfos = nullptr;
    std::int32_t m_polygonCount = 0;
    // One quad per row: the outline of the road strip between two
    // cross-sections; owned.
    CMeshBuilder* m_clipPolygons = nullptr;
    CNodeIndex<CRoad> m_index;
    std::uint64_t m_roadID = 0;
    // 1-based; set by the road tool.
    std::int32_t m_roadNum = 0;
    // The IDs of the road objects the road's last cut built: the road
    // tool's record of this road's run, so that taking the run back takes
    // only these. In memory only (the environment file does not hold it): a
    // road read from a file has none.
    std::vector<std::uint64_t> m_builtObjectIDs;

private:
    void FreePolygons();
    void FreeClipPolygons();
};
