// The record of one road of the world: the Road panel's parameters, the three
// world lines that shape it (a centre line and two side lines, reached by
// pointer and by 64-bit line ID), its stage and its road number. Roads are
// nodes of the world's road list; every node keeps the list's first node and
// count and an index array of the whole list. The lines live in the world's
// line list; destroying a road deletes them from the world.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/NodeList.h"

class CLine;
class CWorld;

class CRoad : public CCachedListNode<CRoad> {
public:
    WJ_CLASS_HEAP(CRoad)

    CRoad();
    ~CRoad();
    CRoad(const CRoad&) = delete;
    CRoad& operator=(const CRoad&) = delete;

    // List (any node answers for the whole list).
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

    // Fields.
    float m_width = 0.0f;
    float m_depth = 0.0f;
    float m_heightStep = 0.0f;
    std::int32_t m_polygonsNum = 0;
    std::int32_t m_polygonsAcross = 0;
    float m_roadsideWidthPercent = 0.0f;
    std::int32_t m_roadsidePolygonsNum = 0;
    std::int32_t m_stage = 0;
    CWorld* m_world = nullptr;
    CLine* m_centreLine = nullptr;
    std::uint64_t m_centreLineID = 0;
    CLine* m_sideLine1 = nullptr;
    std::uint64_t m_sideLine1ID = 0;
    CLine* m_sideLine2 = nullptr;
    std::uint64_t m_sideLine2ID = 0;
    CNodeIndex<CRoad> m_index;
    std::uint64_t m_roadID = 0;
    std::int32_t m_roadNum = 0;
};
