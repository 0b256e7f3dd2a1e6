#include "WJEdit2/Dialogs/CDlgSkyBoxSunManager.h"

CDlgSkyBoxSunManager::CDlgSkyBoxSunManager(wxWindow* pParent) : ui::Dialog(204, pParent, "Skybox&Sun Manager") {}

bool CDlgSkyBoxSunManager::CreateFloating() { return Create(); }
