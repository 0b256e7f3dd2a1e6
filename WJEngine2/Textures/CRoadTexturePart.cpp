#include "WJEngine2/Textures/CRoadTexturePart.h"

#include "WJEngine2/Textures/CTextureNameItem.h"
#include "WJEngine2/Textures/TextureSetLists.h"

CRoadTexturePart::~CRoadTexturePart() { DeleteWholeList(m_items); }

CTextureNameItem* CRoadTexturePart::AddNewItem() { return AppendToList(m_items); }

bool CRoadTexturePart::DeleteItem(CTextureNameItem* item) { return DeleteFromList(m_items, item); }
