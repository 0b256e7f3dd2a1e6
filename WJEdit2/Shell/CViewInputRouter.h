// The road of view and key events to the Tools Panel pages and the tool
// panels. The routing itself comes with the router's own work; here: the
// document it holds and the calls the frame and the commands make.
#pragma once

class wxEvent;
class CWJEditDoc;
class CToolsPanelTabCtrl;
class CToolPanelContainer;

class CViewInputRouter {
public:
    CViewInputRouter(CToolsPanelTabCtrl* pTabCtrl, CToolPanelContainer* pContainer)
        : m_pToolsPanelTab(pTabCtrl), m_pToolPanelContainer(pContainer) {}

    void SetDocument(CWJEditDoc* pDoc) { m_pDocument = pDoc; }
    CWJEditDoc* GetDocument() const { return m_pDocument; }
    void OnFrameKeyDown(unsigned nChar) { (void)nChar; }
    void OnFrameKeyUp(unsigned nChar) { (void)nChar; }
    // A command (nCode 0) or its update (-1) seen first by the active view;
    // true when handled. Handles none yet.
    bool OnViewCmdMsg(unsigned nID, int nCode, wxEvent* pEvent, void* pHandlerInfo) {
        (void)nID, (void)nCode, (void)pEvent, (void)pHandlerInfo;
        return false;
    }

private:
    CToolsPanelTabCtrl* m_pToolsPanelTab;
    CToolPanelContainer* m_pToolPanelContainer;
    CWJEditDoc* m_pDocument = nullptr;
};
