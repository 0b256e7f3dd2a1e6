#include "WJEdit2/2DModeller/CDlg2DModeller.h"

CDlg2DModeller::CDlg2DModeller(wxWindow* pParent) : ui::Dialog(137, pParent, "2D Modeller") {}

bool CDlg2DModeller::CreateModeless() { return Create(); }

void CDlg2DModeller::RedrawIfVisible() {
    if (IsShown()) Refresh();
}
