#include "WJEdit2/Panels/CDlgPolygon.h"

CDlgPolygon::CDlgPolygon(wxWindow* pParent) : wxPanel(pParent, wxID_ANY) { Hide(); }
