// The record of one water surface: its object and the landscape it hid, its
// three patches and its water number.
// Records are nodes of one of the world's terrain element lists, which keep
// no cached count: every count walks the list. Each lives on the class heap
// of CWater.
#pragma once

#include <cstdint>

#include "WJEngine2/Curves/CPaintTool.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/NodeList.h"

class CWater : public CPaintTool, public CListNode<CWater> {
public:
    WJ_CLASS_HEAP(CWater)

    CWater() = default;
    ~CWater() = default;

    // List (any node answers for the whole list).
    CWater* GetFirst() const { return FindFirstNode(); }
    CWater* GetLast() const { return FindLastNode(); }
    CWater* GetNext() const { return GetNextNode(); }
    int CalcWaterNum() const { return CountNodes(); }
    // Null when negative or past the end.
    CWater* GetWater(int index) const { return GetNodeAt(index); }
    // Unlinks, destroys and frees a record of this list; false for null or a
    // record not in the list.
    bool DeleteWater(CWater* record) { return DeleteNode(record); }
    // Appends a new record; null when it cannot be allocated.
    CWater* AddNew() { return AppendNewNode(); }

    // The element ID, given by the world: the highest of the list + 1.
    std::uint64_t m_elementID = 0;
    std::uint8_t m_flag1 = 0;
    std::uint8_t m_flag2 = 0;
    // The water's three patches.
    std::uint64_t m_patchID1 = 0;
    std::uint64_t m_patchID2 = 0;
    std::uint64_t m_patchID3 = 0;
    std::int32_t m_waterNum = 0;
    std::uint8_t m_rebuildMark = 0;
};
