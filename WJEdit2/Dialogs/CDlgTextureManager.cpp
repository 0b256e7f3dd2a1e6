#include "WJEdit2/Dialogs/CDlgTextureManager.h"

CDlgTextureManager::CDlgTextureManager(wxWindow* pParent) : ui::Dialog(131, pParent, "Texture Manager") {}

bool CDlgTextureManager::CreateFloating() { return Create(); }
