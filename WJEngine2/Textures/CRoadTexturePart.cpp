/*
 * Keeps a part's texture names as an owned list whose head is m_items, null while empty.
 */
#include "WJEngine2/Textures/CRoadTexturePart.h"

#include "WJEngine2/Textures/CTextureNameItem.h"

CRoadTexturePart::~CRoadTexturePart() { DeleteAllAtHead(m_items); }

CTextureNameItem* CRoadTexturePart::AddNewItem() { return CreateAtHead(m_items); }

bool CRoadTexturePart::DeleteItem(CTextureNameItem* item) { return DeleteAtHead(m_items, item); }
