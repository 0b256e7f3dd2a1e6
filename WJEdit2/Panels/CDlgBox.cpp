/*
 * Constructs the shared standard object panel with the box's row, adding nothing.
 */
#include "WJEdit2/Panels/CDlgBox.h"

CDlgBox::CDlgBox(wxWindow* pParent) : CStandardObjectPanel(pParent, Row(Primitive::Box)) {}
