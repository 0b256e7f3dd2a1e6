#include "WJEdit2/Panels/CDlgAdditionalEditTextureBrush.h"

CDlgAdditionalEditTextureBrush::CDlgAdditionalEditTextureBrush(wxWindow* pParent) : wxPanel(pParent, wxID_ANY) { Hide(); }
