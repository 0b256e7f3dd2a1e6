/*
 * Owns an item's name on the engine heap, replacing it whole and freeing it on destruction.
 */
#include "WJEngine2/Textures/CTextureNameItem.h"

#include "WJEngine2/Foundation/strutil.h"

CTextureNameItem::~CTextureNameItem() { EngineFree(m_name); }

bool CTextureNameItem::SetName(const char* text) {
    if (text == nullptr) return false;
    return ReplaceEngineText(&m_name, text);
}
