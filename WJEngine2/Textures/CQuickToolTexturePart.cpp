/*
 * Owns a part's name and texture items and steps through the items in a circle. The position is
 * kept as an index, not a pointer, so it is looked up from the list head on each use.
 */
#include "WJEngine2/Textures/CQuickToolTexturePart.h"

#include "WJEngine2/Foundation/strutil.h"
#include "WJEngine2/Textures/CTextureNameItem.h"

CQuickToolTexturePart::~CQuickToolTexturePart() {
    EngineFree(m_name);
    DeleteAllAtHead(m_items);
}

bool CQuickToolTexturePart::SetName(const char* text) {
    if (text == nullptr) return false;
    return ReplaceEngineText(&m_name, text);
}

CTextureNameItem* CQuickToolTexturePart::AddNewItem() { return CreateAtHead(m_items); }

bool CQuickToolTexturePart::DeleteItem(CTextureNameItem* item) { return DeleteAtHead(m_items, item); }

void CQuickToolTexturePart::NextItem() {
    const int count = m_items != nullptr ? m_items->CalcItemNum() : 0;
    // With 3 items, index 2 goes to (2 + 1) % 3 = 0; the test for an empty list avoids a division
    // by zero.
    m_currentItem = count > 0 ? (m_currentItem + 1) % count : 0;
}

CTextureNameItem* CQuickToolTexturePart::GetCurrentItem() const {
    return m_items != nullptr ? m_items->GetItem(m_currentItem) : nullptr;
}
