#include "WJEdit2/Dialogs/CDlgObjectManager.h"

CDlgObjectManager::CDlgObjectManager(wxWindow* pParent) : ui::Dialog(195, pParent, "Object Manager") {}

bool CDlgObjectManager::CreateFloating() { return Create(); }
