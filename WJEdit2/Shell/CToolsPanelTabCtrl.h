// The tab control of the Tools Panel pages. Its pages, their buttons and the
// routing of view and key events to the selected page come with the tab
// control's own work; here: the document it holds and the calls the frame
// and the application make.
#pragma once

#include <wx/notebook.h>

class CWJEditDoc;

class CToolsPanelTabCtrl : public wxNotebook {
public:
    explicit CToolsPanelTabCtrl(wxWindow* pParent);

    // Makes the pages; nothing to make yet.
    void InsertTabs() {}
    void SetDocument(CWJEditDoc* pDoc) { m_pDocument = pDoc; }
    CWJEditDoc* GetDocument() const { return m_pDocument; }
    // The idle pass's refresh of the current page.
    void OnIdleUpdate() {}
    void OnFrameKeyDown(unsigned nChar) { (void)nChar; }
    void OnFrameKeyUp(unsigned nChar) { (void)nChar; }
    // The view events the router shows the current page; no page yet.
    void OnViewMouseMove(unsigned flags, int x, int y, int dx, int dy) { (void)flags, (void)x, (void)y, (void)dx, (void)dy; }
    void OnViewLButtonDown(unsigned flags, int x, int y) { (void)flags, (void)x, (void)y; }
    void OnViewLButtonUp(unsigned flags, int x, int y) { (void)flags, (void)x, (void)y; }
    void OnViewLButtonDblClk(unsigned flags, int x, int y) { (void)flags, (void)x, (void)y; }
    void OnViewMouseWheel(unsigned flags, int delta, int x, int y) { (void)flags, (void)delta, (void)x, (void)y; }
    void OnViewCmdMsg(unsigned nID, int nCode, wxEvent* pEvent, void* pHandlerInfo) {
        (void)nID, (void)nCode, (void)pEvent, (void)pHandlerInfo;
    }
    // True once all seven pages exist.
    bool ArePagesCreated() const { return false; }
    // "select object" with "select square region" or "select polygonal
    // region" pressed on the Common page.
    bool IsRegionSelectionPressed() const { return false; }

private:
    CWJEditDoc* m_pDocument = nullptr;
};
