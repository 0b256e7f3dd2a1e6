#include "WJEngine2/Textures/CTextureNameItem.h"

#include "WJEngine2/Textures/TextureSetLists.h"

CTextureNameItem::~CTextureNameItem() { EngineFree(m_name); }

bool CTextureNameItem::SetName(const char* text) {
    if (text == nullptr) return false;
    char* copy = CopyTextToEngineHeap(text);
    EngineFree(m_name);
    m_name = copy;
    return copy != nullptr;
}
