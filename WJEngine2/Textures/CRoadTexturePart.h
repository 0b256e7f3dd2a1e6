// One numbered part of a road texture set: the list of texture names written
// after "part<n>" in a ".rd" file.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/NodeList.h"

class CTextureNameItem;

class CRoadTexturePart : public CListNode<CRoadTexturePart> {
public:
    WJ_CLASS_HEAP(CRoadTexturePart)

    CRoadTexturePart() = default;
    // Deletes the items.
    ~CRoadTexturePart();

    // Appends an item (the first one when the part has none); null on failure.
    CTextureNameItem* AddNewItem();
    bool DeleteItem(CTextureNameItem* item);

    // The part list: number of parts, part at a 0-based position (null outside).
    int CalcPartNum() const { return CountNodes(); }
    CRoadTexturePart* GetPart(int index) const { return GetNodeAt(index); }

    std::int32_t m_partNumber = 0;
    CTextureNameItem* m_items = nullptr;
};
