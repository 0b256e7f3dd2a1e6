#include "WJEdit2/Dialogs/CDlgWJObjectInsertionManager.h"

CDlgWJObjectInsertionManager::CDlgWJObjectInsertionManager(wxWindow* pParent) : ui::Dialog(175, pParent, "Object Insertion Manager") {}

bool CDlgWJObjectInsertionManager::CreateFloating() { return Create(); }
