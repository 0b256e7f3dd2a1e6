#include "WJEdit2/Dialogs/CDlgWaterManager.h"

CDlgWaterManager::CDlgWaterManager(wxWindow* pParent) : ui::Dialog(203, pParent, "Water Manager") {}

bool CDlgWaterManager::CreateFloating() { return Create(); }
