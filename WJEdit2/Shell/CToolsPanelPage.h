// Base of the seven Tools Panel pages: the page operations the tab control
// calls (the document, the idle refresh, releasing every button, the view and
// key events), with empty bodies, and the document and tab control every
// page records. Each page's buttons and states come with its own work.
#pragma once

#include <wx/panel.h>

class wxEvent;
class CWJEditDoc;
class CToolsPanelTabCtrl;

class CToolsPanelPage : public wxPanel {
public:
    CToolsPanelPage(wxWindow* pHost, CToolsPanelTabCtrl* pTabCtrl, CWJEditDoc* pDoc)
        : wxPanel(pHost, wxID_ANY), m_pTabCtrl(pTabCtrl), m_pDoc(pDoc) {}

    // The tab control writes m_pDoc first; the page then loads its states.
    virtual void SetDocument(CWJEditDoc* pDoc) { m_pDoc = pDoc; }
    virtual void OnIdleUpdate() {}
    virtual void RefreshButtons() {}
    virtual void ReleaseAllButtons() {}

    virtual void OnViewMouseMove(unsigned flags, int x, int y, int dx, int dy) {
        (void)flags, (void)x, (void)y, (void)dx, (void)dy;
    }
    virtual void OnViewLButtonDown(unsigned flags, int x, int y) { (void)flags, (void)x, (void)y; }
    virtual void OnViewRButtonDown(unsigned flags, int x, int y) { (void)flags, (void)x, (void)y; }
    virtual void OnViewLButtonUp(unsigned flags, int x, int y) { (void)flags, (void)x, (void)y; }
    virtual void OnViewRButtonUp(unsigned flags, int x, int y) { (void)flags, (void)x, (void)y; }
    virtual void OnViewLButtonDblClk(unsigned flags, int x, int y) { (void)flags, (void)x, (void)y; }
    virtual void OnViewRButtonDblClk(unsigned flags, int x, int y) { (void)flags, (void)x, (void)y; }
    virtual void OnViewMouseWheel(unsigned flags, int delta, int x, int y) {
        (void)flags, (void)delta, (void)x, (void)y;
    }
    virtual void OnFrameKeyDown(unsigned nChar) { (void)nChar; }
    virtual void OnFrameKeyUp(unsigned nChar) { (void)nChar; }

    CToolsPanelTabCtrl* m_pTabCtrl;
    CWJEditDoc* m_pDoc;
};
