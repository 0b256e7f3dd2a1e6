/*
 * Binds the shared standard object panel to the cylinder's row.
 */
#include "WJEdit2/Panels/CDlgCylinder.h"

CDlgCylinder::CDlgCylinder(wxWindow* pParent) : CStandardObjectPanel(pParent, Row(Primitive::Cylinder)) {}
