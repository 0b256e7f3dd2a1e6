// The record of one plateau: its object and the landscape it hid, its top
// and side patches and its plateau number.
// Records are nodes of one of the world's terrain element lists, which keep
// no cached count: every count walks the list. Each lives on the class heap
// of CPlateau.
#pragma once

#include <cstdint>

#include "WJEngine2/Curves/CPaintTool.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/NodeList.h"

class CPlateau : public CPaintTool, public CListNode<CPlateau> {
public:
    WJ_CLASS_HEAP(CPlateau)

    CPlateau() = default;
    ~CPlateau() = default;

    // List (any node answers for the whole list).
    CPlateau* GetFirst() const { return FindFirstNode(); }
    CPlateau* GetLast() const { return FindLastNode(); }
    CPlateau* GetNext() const { return GetNextNode(); }
    int CalcPlateauNum() const { return CountNodes(); }
    // Null when negative or past the end.
    CPlateau* GetPlateau(int index) const { return GetNodeAt(index); }
    // Unlinks, destroys and frees a record of this list; false for null or a
    // record not in the list.
    bool DeletePlateau(CPlateau* record) { return DeleteNode(record); }
    // Appends a new record; null when it cannot be allocated.
    CPlateau* AddNew() { return AppendNewNode(); }

    // The element ID, given by the world: the highest of the list + 1.
    std::uint64_t m_elementID = 0;
    std::uint8_t m_flag1 = 0;
    std::int16_t m_counter = 0;
    std::uint8_t m_flag2 = 0;
    // The plateau's top patch and side patch.
    std::uint64_t m_patchID = 0;
    std::uint64_t m_sidePatchID = 0;
    std::int32_t m_plateauNum = 0;
    // Set on plateaus to be rebuilt, cleared when they are.
    std::uint8_t m_rebuildMark = 0;
};
