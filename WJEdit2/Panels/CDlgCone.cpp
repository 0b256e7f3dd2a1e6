/*
 * Binds the shared standard object panel to the cone's row.
 */
#include "WJEdit2/Panels/CDlgCone.h"

CDlgCone::CDlgCone(wxWindow* pParent) : CStandardObjectPanel(pParent, Row(Primitive::Cone)) {}
