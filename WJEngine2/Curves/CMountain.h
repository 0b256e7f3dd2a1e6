// The record of one mountain: its object and the landscape it hid, and its
// mountain number.
// Records are nodes of one of the world's terrain element lists, which keep
// no cached count: every count walks the list. Each lives on the class heap
// of CMountain.
#pragma once

#include <cstdint>

#include "WJEngine2/Curves/CPaintTool.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/NodeList.h"

class CMountain : public CPaintTool, public CListNode<CMountain> {
public:
    WJ_CLASS_HEAP(CMountain)

    CMountain() = default;
    ~CMountain() = default;

    // List (any node answers for the whole list).
    CMountain* GetFirst() const { return FindFirstNode(); }
    CMountain* GetLast() const { return FindLastNode(); }
    CMountain* GetNext() const { return GetNextNode(); }
    int CalcMountainNum() const { return CountNodes(); }
    // Null when negative or past the end.
    CMountain* GetMountain(int index) const { return GetNodeAt(index); }
    // Unlinks, destroys and frees a record of this list; false for null or a
    // record not in the list.
    bool DeleteMountain(CMountain* record) { return DeleteNode(record); }
    // Appends a new record; null when it cannot be allocated.
    CMountain* AddNew() { return AppendNewNode(); }

    // The element ID, given by the world: the highest of the list + 1.
    std::uint64_t m_elementID = 0;
    // The key by which the engine creates and deletes mountains.
    std::int32_t m_mountainNum = 0;
};
