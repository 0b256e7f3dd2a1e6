/*
 * Builds a notebook whose tabs each hold a plain host panel, with the real tool page placed inside
 * once a document exists. InsertTabs has to run before CreatePages, which passes over a tab
 * without a host. From then on documents go to every page, while idle updates, view events and
 * keys go to the current one. The queries at the end read the first page's buttons, whichever tab
 * is in front, and chosen tools are shown across all pages at once.
 */
#include "WJEdit2/Shell/CToolsPanelTabCtrl.h"

#include "WJEdit2/Panels/CDlgFastEditPatchToolBar.h"
#include "WJEdit2/Panels/CDlgPatchToolBar.h"
#include "WJEdit2/Panels/CDlgStandardObjectToolBar.h"
#include "WJEdit2/Shell/CDlgAdditionalEditToolBar.h"
#include "WJEdit2/Shell/CDlgAdditionalFastEditPatchToolBar.h"
#include "WJEdit2/Shell/CDlgAdditionalObjectToolBar.h"
#include "WJEdit2/Shell/CDlgCommonToolBar.h"
#include "WJEdit2/Shell/CToolsPanelPage.h"

#include <wx/sizer.h>

#include <new>

namespace {

// The index is the tab's position, so the cases must keep the order of kTabTexts, and case 0 must
// stay the page GetCommonPage casts to. A failed allocation gives null instead of throwing, and
// the caller then leaves that tab empty.
CToolsPanelPage* MakePage(int index, wxWindow* pHost, CToolsPanelTabCtrl* pTabCtrl, CWJEditDoc* pDoc) {
    switch (index) {
        case 0: return new (std::nothrow) CDlgCommonToolBar(pHost, pTabCtrl, pDoc);
        case 1: return new (std::nothrow) CDlgPatchToolBar(pHost, pTabCtrl, pDoc);
        case 2: return new (std::nothrow) CDlgFastEditPatchToolBar(pHost, pTabCtrl, pDoc);
        case 3: return new (std::nothrow) CDlgAdditionalFastEditPatchToolBar(pHost, pTabCtrl, pDoc);
        case 4: return new (std::nothrow) CDlgStandardObjectToolBar(pHost, pTabCtrl, pDoc);
        case 5: return new (std::nothrow) CDlgAdditionalObjectToolBar(pHost, pTabCtrl, pDoc);
        case 6: return new (std::nothrow) CDlgAdditionalEditToolBar(pHost, pTabCtrl, pDoc);
        default: return nullptr;
    }
}

}  // namespace

const char* const CToolsPanelTabCtrl::kTabTexts[kPages] = {
    "Common", "Patch", "Fast Edit Patch", "Additional Fast Edit Patch", "Standart Object", "Additional Object",
    "Additional Edit"};

CToolsPanelTabCtrl::CToolsPanelTabCtrl(wxWindow* pParent) : wxNotebook(pParent, wxID_ANY) {
    Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &CToolsPanelTabCtrl::OnPageChanged, this);
}

// Can be called again: tabs that already have a host are passed over.
bool CToolsPanelTabCtrl::InsertTabs() {
    for (int i = 0; i < kPages; ++i) {
        if (m_pHosts[i] != nullptr) continue;
        m_pHosts[i] = new wxPanel(this, wxID_ANY);
        m_pHosts[i]->SetSizer(new wxBoxSizer(wxVERTICAL));
        AddPage(m_pHosts[i], kTabTexts[i], false);
    }
    m_nCurrentTab = GetSelection();
    return true;
}

// Without a document nothing is made. A later call fills only the slots still empty, so a page
// that could not be made is tried again and existing pages keep their states.
void CToolsPanelTabCtrl::CreatePages(CWJEditDoc* pActiveDoc) {
    if (pActiveDoc == nullptr) return;
    // Every host gets the size of the tab's display area (the toolkit sizes
    // only the selected one), so each page is laid out at its full size
    // while it is still shown; a hidden page keeps that layout.
    const wxWindow* selected = GetCurrentPage();
    // wxDefaultSize is -1 by -1, so without a selected tab the test for a positive area below
    // fails and the hosts keep their own size.
    const wxSize area = selected != nullptr ? selected->GetSize() : wxDefaultSize;
    for (int i = 0; i < kPages; ++i) {
        if (m_pPages[i] != nullptr || m_pHosts[i] == nullptr) continue;
        CToolsPanelPage* page = m_pageFactory ? m_pageFactory(i, m_pHosts[i], this, pActiveDoc)
                                              : MakePage(i, m_pHosts[i], this, pActiveDoc);
        if (page == nullptr) continue;
        m_pPages[i] = page;
        m_pHosts[i]->GetSizer()->Add(page, 1, wxEXPAND);
        if (m_pHosts[i] != selected && area.x > 0 && area.y > 0) m_pHosts[i]->SetSize(area);
        m_pHosts[i]->Layout();
        // Hiding comes after Layout because a sizer gives no space to a hidden window. Pages 1 and
        // up stay hidden until OnPageChanged shows them.
        page->Show(i == 0);
    }
}

bool CToolsPanelTabCtrl::ArePagesCreated() const {
    for (CToolsPanelPage* page : m_pPages)
        if (page == nullptr) return false;
    return true;
}

// Book events also travel up from child windows, so a notebook inside a page could send its own
// here; the source test keeps its selection from being taken for this control's tab.
void CToolsPanelTabCtrl::OnPageChanged(wxBookCtrlEvent& event) {
    // Every tab has its own host, so switching shows the new page without
    // releasing any button of the old one.
    if (event.GetEventObject() == this) {
        m_nCurrentTab = event.GetSelection();
        if (CToolsPanelPage* page = CurrentPage()) {
            page->Show();
            // The host may have changed its size while the page was hidden.
            if (m_pHosts[m_nCurrentTab] != nullptr) m_pHosts[m_nCurrentTab]->Layout();
        }
    }
    event.Skip();
}

// The field is written before the call, so an override of SetDocument that never calls the base
// still has the new document. Loaded words become visible on the current page at its next idle
// update, and on another page once it is current.
void CToolsPanelTabCtrl::SetDocument(CWJEditDoc* pDoc) {
    m_pDocument = pDoc;
    for (CToolsPanelPage* page : m_pPages) {
        if (page == nullptr) continue;
        page->m_pDoc = pDoc;
        page->SetDocument(pDoc);
    }
}

void CToolsPanelTabCtrl::OnIdleUpdate() {
    if (CToolsPanelPage* page = CurrentPage()) {
        page->OnIdleUpdate();
        // Drawn after the page's own update, so words changed there show in the same idle pass.
        page->RefreshButtons();
    }
}

// Passing null releases the buttons of every page.
void CToolsPanelTabCtrl::ReleaseOtherPages(CToolsPanelPage* pPage) {
    for (CToolsPanelPage* page : m_pPages)
        if (page != nullptr && page != pPage) page->ReleaseAllButtons();
}

// Works in two passes, because a tool's button may sit on one page while the pressed one sits on
// another. The first pass only looks: a tool without a button anywhere, 0 included, leaves all
// pages as they are. The second goes to every page, so the old tool's button comes up wherever it
// is.
void CToolsPanelTabCtrl::ShowChosenTool(int tool) {
    bool known = false;
    for (CToolsPanelPage* page : m_pPages)
        if (page != nullptr && page->HasToolButton(tool)) known = true;
    if (!known) return;
    for (CToolsPanelPage* page : m_pPages)
        if (page != nullptr) page->ShowChosenTool(tool);
}

void CToolsPanelTabCtrl::OnViewMouseMove(unsigned flags, int x, int y, int dx, int dy) {
    if (CToolsPanelPage* page = CurrentPage()) page->OnViewMouseMove(flags, x, y, dx, dy);
}
void CToolsPanelTabCtrl::OnViewLButtonDown(unsigned flags, int x, int y) {
    if (CToolsPanelPage* page = CurrentPage()) page->OnViewLButtonDown(flags, x, y);
}
void CToolsPanelTabCtrl::OnViewLButtonUp(unsigned flags, int x, int y) {
    if (CToolsPanelPage* page = CurrentPage()) page->OnViewLButtonUp(flags, x, y);
}
void CToolsPanelTabCtrl::OnViewLButtonDblClk(unsigned flags, int x, int y) {
    if (CToolsPanelPage* page = CurrentPage()) page->OnViewLButtonDblClk(flags, x, y);
}
void CToolsPanelTabCtrl::OnViewMouseWheel(unsigned flags, int delta, int x, int y) {
    if (CToolsPanelPage* page = CurrentPage()) page->OnViewMouseWheel(flags, delta, x, y);
}
void CToolsPanelTabCtrl::OnFrameKeyDown(unsigned nChar) {
    if (CToolsPanelPage* page = CurrentPage()) page->OnFrameKeyDown(nChar);
}
void CToolsPanelTabCtrl::OnFrameKeyUp(unsigned nChar) {
    if (CToolsPanelPage* page = CurrentPage()) page->OnFrameKeyUp(nChar);
}

// Null while the first page is not made or is of another class. The queries below test for that
// and then answer false, or 0 for the edit mode.
CDlgCommonToolBar* CToolsPanelTabCtrl::GetCommonPage() const { return dynamic_cast<CDlgCommonToolBar*>(GetPage(0)); }

// A region button counts only together with Select Object: a pressed square region button alone
// gives false.
bool CToolsPanelTabCtrl::IsRegionSelectionPressed() const {
    const CDlgCommonToolBar* common = GetCommonPage();
    return common != nullptr && common->IsButtonPressed(CDlgCommonToolBar::kSelectObject) &&
           (common->IsButtonPressed(CDlgCommonToolBar::kSelectSquareRegion) ||
            common->IsButtonPressed(CDlgCommonToolBar::kSelectPolygonalRegion));
}

// The order of the tests decides when several mode buttons are down: vertex and object pressed
// together give 3, not 1. 0 means that none is pressed.
int CToolsPanelTabCtrl::GetEditMode() const {
    const CDlgCommonToolBar* common = GetCommonPage();
    if (common == nullptr) return 0;
    if (common->IsButtonPressed(CDlgCommonToolBar::kVertexMode)) return 3;
    if (common->IsButtonPressed(CDlgCommonToolBar::kPolygonMode)) return 2;
    if (common->IsButtonPressed(CDlgCommonToolBar::kObjectMode)) return 1;
    return 0;
}

bool CToolsPanelTabCtrl::IsTransformPressed() const {
    const CDlgCommonToolBar* common = GetCommonPage();
    return common != nullptr && common->IsTransformPressed();
}

bool CToolsPanelTabCtrl::IsCreatePolyLinePressed() const {
    const CDlgCommonToolBar* common = GetCommonPage();
    return common != nullptr && common->IsButtonPressed(CDlgCommonToolBar::kCreatePolyLine);
}

bool CToolsPanelTabCtrl::IsCreatePreWorldPressed() const {
    const CDlgCommonToolBar* common = GetCommonPage();
    return common != nullptr && common->IsButtonPressed(CDlgCommonToolBar::kCreatePreWorld);
}
