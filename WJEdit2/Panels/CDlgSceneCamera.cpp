#include "WJEdit2/Panels/CDlgSceneCamera.h"

CDlgSceneCamera::CDlgSceneCamera(wxWindow* pParent) : ui::Dialog(212, pParent, "Scene Camera") {}

bool CDlgSceneCamera::CreateFloating() { return Create(); }
