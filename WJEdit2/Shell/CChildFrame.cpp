#include "WJEdit2/Shell/CChildFrame.h"

#include <wx/sizer.h>

CChildFrame::CChildFrame(wxWindow* pParent, CWJEditDoc* pDoc) : wxPanel(pParent, wxID_ANY), m_pDocument(pDoc) {
    SetSizer(new wxBoxSizer(wxVERTICAL));
}

void CChildFrame::SetViewWindow(wxWindow* pWindow) {
    GetSizer()->Clear(false);
    GetSizer()->Add(pWindow, 1, wxEXPAND);
    Layout();
}
