// The record of one tunnel: its object and the landscape it hid, its two
// patches and its tunnel number.
// Records are nodes of one of the world's terrain element lists, which keep
// no cached count: every count walks the list. Each lives on the class heap
// of CTunnel.
#pragma once

#include <cstdint>

#include "WJEngine2/Curves/CPaintTool.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/NodeList.h"

class CTunnel : public CPaintTool, public CListNode<CTunnel> {
public:
    WJ_CLASS_HEAP(CTunnel)

    CTunnel() = default;
    ~CTunnel() = default;

    // List (any node answers for the whole list).
    CTunnel* GetFirst() const { return FindFirstNode(); }
    CTunnel* GetLast() const { return FindLastNode(); }
    CTunnel* GetNext() const { return GetNextNode(); }
    int CalcTunnelNum() const { return CountNodes(); }
    // Null when negative or past the end.
    CTunnel* GetTunnel(int index) const { return GetNodeAt(index); }
    // Unlinks, destroys and frees a record of this list; false for null or a
    // record not in the list.
    bool DeleteTunnel(CTunnel* record) { return DeleteNode(record); }
    // Appends a new record; null when it cannot be allocated.
    CTunnel* AddNew() { return AppendNewNode(); }

    // The element ID, given by the world: the highest of the list + 1.
    std::uint64_t m_elementID = 0;
    // The tunnel's two patches.
    std::uint64_t m_patchID1 = 0;
    std::uint64_t m_patchID2 = 0;
    std::int32_t m_tunnelNum = 0;
};
