#include "WJEdit2/Dialogs/CDlgTextureManager.h"

CDlgTextureManager::CDlgTextureManager(wxWindow* pParent) : ui::Dialog(131, pParent, "Texture Manager") {}

bool CDlgTextureManager::CreateFloating() { return Create(); }

void CDlgTextureManager::SetDocument(CWJEditDoc* pDoc) {
    if (pDoc != m_pDocument) m_pSelTexture = nullptr;
    m_pDocument = pDoc;
}
