#include "WJEdit2/Dialogs/CDlgMaterialManager.h"

CDlgMaterialManager::CDlgMaterialManager(wxWindow* pParent) : ui::Dialog(202, pParent, "Material Manager") {}

bool CDlgMaterialManager::CreateFloating() { return Create(); }
