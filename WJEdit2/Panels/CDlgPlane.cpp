/*
 * Binds the panel to the family table's plane row.
 */
#include "WJEdit2/Panels/CDlgPlane.h"

CDlgPlane::CDlgPlane(wxWindow* pParent) : CStandardObjectPanel(pParent, Row(Primitive::Plane)) {}
