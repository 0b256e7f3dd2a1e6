#include "WJEdit2/Panels/CDlgNoise.h"

CDlgNoise::CDlgNoise(wxWindow* pParent) : wxPanel(pParent, wxID_ANY) { Hide(); }
