/*
 * Keeps the single view and the splitter as two children of one vertical sizer and shows one by
 * hiding the other. The splitter must have been made through GetSplitter(true) before
 * ShowSplit(true) takes effect; without it the single view stays and IsSplitShown remains false.
 */
#include "WJEdit2/Shell/CChildFrame.h"

#include "platform/ui/QuadSplitter.h"

#include <wx/sizer.h>

CChildFrame::CChildFrame(wxWindow* pParent, CWJEditDoc* pDoc) : wxPanel(pParent, wxID_ANY), m_pDocument(pDoc) {
    SetSizer(new wxBoxSizer(wxVERTICAL));
}

void CChildFrame::SetViewWindow(wxWindow* pWindow) {
    m_pSingle = pWindow;
    GetSizer()->Add(pWindow, 1, wxEXPAND);
    Layout();
}

ui::QuadSplitter* CChildFrame::GetSplitter(bool make) {
    if (m_pSplitter == nullptr && make) {
        m_pSplitter = new ui::QuadSplitter(this);
        // Hidden at once, so the sizer gives it no room beside the single view until ShowSplit
        // shows it.
        m_pSplitter->Hide();
        GetSizer()->Add(m_pSplitter, 1, wxEXPAND);
    }
    return m_pSplitter;
}

void CChildFrame::ShowSplit(bool split) {
    m_bSplit = split && m_pSplitter != nullptr;
    if (m_pSingle != nullptr) GetSizer()->Show(m_pSingle, !m_bSplit);
    if (m_pSplitter != nullptr) GetSizer()->Show(m_pSplitter, m_bSplit);
    Layout();
    if (m_pSplitter != nullptr && m_bSplit) {
        // Equal panes the first times the split shows at its full size.
        m_pSplitter->SetColumnWidth(-1);
        m_pSplitter->SetRowHeight(-1);
        m_pSplitter->RecalcLayout();
    }
}

void CChildFrame::LayOutHidden(bool split) {
    wxWindow* hidden = split ? static_cast<wxWindow*>(m_pSplitter) : m_pSingle;
    wxWindow* shown = split ? m_pSingle : static_cast<wxWindow*>(m_pSplitter);
    if (hidden == nullptr || hidden->IsShown()) return;
    // The sizer passes over hidden windows, so the size is set by hand, from the shown layout or,
    // without one, from the page's client area.
    hidden->SetSize(shown != nullptr && shown->IsShown() ? shown->GetRect() : wxRect(GetClientSize()));
    if (split) {
        m_pSplitter->SetColumnWidth(-1);
        m_pSplitter->SetRowHeight(-1);
        m_pSplitter->RecalcLayout();
    }
}
