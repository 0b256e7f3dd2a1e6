/*
 * Hands the sphere's table row to CStandardObjectPanel, which does the rest.
 */
#include "WJEdit2/Panels/CDlgSphere.h"

CDlgSphere::CDlgSphere(wxWindow* pParent) : CStandardObjectPanel(pParent, Row(Primitive::Sphere)) {}
