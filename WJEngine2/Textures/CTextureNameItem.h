// One texture of a texture-set part: a name and a texture rotation index, as
// read from a ".mtr" or ".rd" file. A node of its part's item list.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/NodeList.h"

class CTextureNameItem : public CListNode<CTextureNameItem> {
public:
    WJ_CLASS_HEAP(CTextureNameItem)

    CTextureNameItem() = default;
    ~CTextureNameItem();

    // Replaces the name by a copy of the text (engine heap); false for a
    // null text or a copy that cannot be allocated (the name is then null).
    bool SetName(const char* text);
    const char* GetName() const { return m_name; }

    // The item list: number of items, item at a 0-based position (null
    // outside), unlink-destroy-free of an item of this list, a new item
    // after the last (null on failure).
    int CalcItemNum() const { return CountNodes(); }
    CTextureNameItem* GetItem(int index) const { return GetNodeAt(index); }
    bool DeleteItem(CTextureNameItem* item) { return DeleteNode(item); }
    CTextureNameItem* AddNew() { return AppendNewNode(); }

    char* m_name = nullptr;
    std::int32_t m_rotation = 0;
};
