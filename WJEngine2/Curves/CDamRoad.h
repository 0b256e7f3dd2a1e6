// The record of one dam road: its object and the landscape it hid, its own
// patch and its dam-road number.
// Records are nodes of one of the world's terrain element lists, which keep
// no cached count: every count walks the list. Each lives on the class heap
// of CDamRoad.
#pragma once

#include <cstdint>

#include "WJEngine2/Curves/CPaintTool.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/NodeList.h"

class CDamRoad : public CPaintTool, public CListNode<CDamRoad> {
public:
    WJ_CLASS_HEAP(CDamRoad)

    CDamRoad() = default;
    ~CDamRoad() = default;

    // List (any node answers for the whole list).
    CDamRoad* GetFirst() const { return FindFirstNode(); }
    CDamRoad* GetLast() const { return FindLastNode(); }
    CDamRoad* GetNext() const { return GetNextNode(); }
    int CalcDamRoadNum() const { return CountNodes(); }
    // Null when negative or past the end.
    CDamRoad* GetDamRoad(int index) const { return GetNodeAt(index); }
    // Unlinks, destroys and frees a record of this list; false for null or a
    // record not in the list.
    bool DeleteDamRoad(CDamRoad* record) { return DeleteNode(record); }
    // Appends a new record; null when it cannot be allocated.
    CDamRoad* AddNew() { return AppendNewNode(); }

    // The element ID, given by the world: the highest of the list + 1.
    std::uint64_t m_elementID = 0;
    // Read by the dam-road tool's combination step.
    std::uint8_t m_flag = 0;
    // The dam road's own patch in its object.
    std::uint64_t m_patchID = 0;
    // The key by which the dam-road tool finds and deletes it.
    std::int32_t m_damRoadNum = 0;
    std::uint8_t m_combineMark = 0;
};
