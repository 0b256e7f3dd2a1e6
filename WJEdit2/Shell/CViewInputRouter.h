// The road of view and key events to the Tools Panel pages and the tool
// panels: every event goes first to the pages, which only watch, and while a
// tool runs then to the tool-panel container, which hands it to its visible
// panel. The router also carries the editor's global hot keys.
#pragma once

class wxEvent;
class CWJEditDoc;
class CToolsPanelTabCtrl;
class CToolPanelContainer;

class CViewInputRouter {
public:
    CViewInputRouter(CToolsPanelTabCtrl* pTabCtrl, CToolPanelContainer* pContainer)
        : m_pToolsPanelTab(pTabCtrl), m_pToolPanelContainer(pContainer) {}
    virtual ~CViewInputRouter() = default;

    void SetDocument(CWJEditDoc* pDoc) { m_pDoc = pDoc; }
    CWJEditDoc* GetDocument() const { return m_pDoc; }

    // View events in client coordinates (the wheel's point in screen
    // coordinates); flags are the MK_ bits. Dropped until the router is ready.
    void OnViewMouseMove(unsigned flags, int x, int y, int dx, int dy);
    void OnViewLButtonDown(unsigned flags, int x, int y);
    void OnViewRButtonDown(unsigned flags, int x, int y) { (void)flags, (void)x, (void)y; }
    void OnViewLButtonUp(unsigned flags, int x, int y);
    void OnViewRButtonUp(unsigned flags, int x, int y);
    void OnViewLButtonDblClk(unsigned flags, int x, int y);
    void OnViewRButtonDblClk(unsigned flags, int x, int y) { (void)flags, (void)x, (void)y; }
    void OnViewMouseWheel(unsigned flags, int delta, int x, int y);
    // A command (nCode 0) or its update (-1) seen first by the active view;
    // the view continues its normal routing afterwards, so always false.
    bool OnViewCmdMsg(unsigned nID, int nCode, wxEvent* pEvent, void* pHandlerInfo);

    // Hot keys (virtual-key codes, whatever Shift and Ctrl): Z unselects, M
    // masks the selection, C copies the small cursor into the main cursor,
    // 1 to 6 move the active camera around the small cursor.
    void OnFrameKeyDown(unsigned nChar);
    void OnFrameKeyUp(unsigned nChar) { (void)nChar; }

private:
    // A document with an engine with a world, and both panel owners set.
    bool IsReady() const;
    bool ToolRunning() const;

    CToolsPanelTabCtrl* m_pToolsPanelTab;
    CToolPanelContainer* m_pToolPanelContainer;
    CWJEditDoc* m_pDoc = nullptr;
};
