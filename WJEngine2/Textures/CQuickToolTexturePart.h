// One part of a quick-tool texture set: a named list of textures with a
// default rotation ("single"), or the six values and one texture of a "skin"
// definition. The generator that uses a part steps through its items.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/NodeList.h"

class CTextureNameItem;

class CQuickToolTexturePart : public CListNode<CQuickToolTexturePart> {
public:
    WJ_CLASS_HEAP(CQuickToolTexturePart)

    // Values of m_kind.
    static constexpr std::int32_t kSingle = 1;
    static constexpr std::int32_t kSkin = 2;

    CQuickToolTexturePart() = default;
    // Frees the name and deletes the items, last first.
    ~CQuickToolTexturePart();

    // Replaces the name by a copy; false for a null text or a failed copy.
    bool SetName(const char* text);
    const char* GetName() const { return m_name; }
    // Appends an item (the first one when the part has none); null on failure.
    CTextureNameItem* AddNewItem();
    bool DeleteItem(CTextureNameItem* item);
    // The current item becomes (current + 1) modulo the number of items; 0
    // when there are none.
    void NextItem();
    // The item at the current index, or null.
    CTextureNameItem* GetCurrentItem() const;

    // The part list: number of parts, part at a 0-based position (null outside).
    int CalcPartNum() const { return CountNodes(); }
    CQuickToolTexturePart* GetPart(int index) const { return GetNodeAt(index); }

    CTextureNameItem* m_items = nullptr;
    char* m_name = nullptr;
    std::int32_t m_kind = 0;
    std::int32_t m_rotation = 0;
    float m_skin[6] = {0, 0, 0, 0, 0, 0};
    std::int32_t m_currentItem = 0;
};
