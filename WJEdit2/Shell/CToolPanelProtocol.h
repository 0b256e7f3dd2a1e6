// What every tool panel answers to the tool-panel container: its tool state,
// the document, the view events, the frame's keys and the view commands, and
// for the floating windows their showing. The bodies here do nothing; each
// panel overrides what its tool needs.
#pragma once

class wxEvent;
class CWJEditDoc;
class CToolPanelContainer;

class CToolPanelProtocol {
public:
    virtual ~CToolPanelProtocol() = default;

    // 1 chosen with its button pressed, 2 chosen with it released, 3 hidden
    // for another tool, 4 the document went away.
    virtual void SetToolState(int state) { (void)state; }
    virtual void SetDocument(CWJEditDoc* pDoc) { m_pDoc = pDoc; }
    // For the panels whose document field the container writes directly
    // (tools 1 to 8 and 65): called right after the write, with the document
    // the panel held before (null included), so that a panel can let go of
    // what it held of that document.
    virtual void DocumentWritten(CWJEditDoc* pPrevious) { (void)pPrevious; }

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
    virtual void OnViewCmdMsg(unsigned nID, int nCode, wxEvent* pEvent, void* pHandlerInfo) {
        (void)nID, (void)nCode, (void)pEvent, (void)pHandlerInfo;
    }
    // The floating windows show or hide themselves.
    virtual void ShowFloating(bool bShow) { (void)bShow; }
    // True while the panel waits for a pick in the views (its pick button
    // pressed): a left press in a view then reaches it whatever the tool
    // mode and the editing options say.
    virtual bool WaitsForViewPick() const { return false; }
    // True while the wheel acts on the panel's running tool (it turns a
    // brush, a stamp, a projection or an insertion): the wheel is the
    // tool's then, and an orthographic view does not zoom with it.
    virtual bool UsesViewWheel() const { return false; }

    // Set by the container right after the panel is made.
    CToolPanelContainer* m_pContainer = nullptr;
    // The active document or null; the container writes it directly for the
    // panels that only store it.
    CWJEditDoc* m_pDoc = nullptr;
};
