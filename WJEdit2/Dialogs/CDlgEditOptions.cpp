#include "WJEdit2/Dialogs/CDlgEditOptions.h"

#include "platform/win32/MessageBox.h"

int CDlgEditOptions::DoModal() { return win32::IDCANCEL; }
