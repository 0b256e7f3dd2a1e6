#include "WJEdit2/Dialogs/CDlgWorldBlockManager.h"

CDlgWorldBlockManager::CDlgWorldBlockManager(wxWindow* pParent) : ui::Dialog(162, pParent, "World Block Manager") {}

bool CDlgWorldBlockManager::CreateFloating() { return Create(); }
