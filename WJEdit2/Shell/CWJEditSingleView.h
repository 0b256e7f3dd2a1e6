// The single view of a document: camera 5 drawn through the render driver
// into its canvas. Its device is made at its first frame; each frame begins,
// renders, ends and presents, and each paint of the canvas shows the last
// frame with the 1-pixel red frame on its edge while its camera is the
// active one (without a driver too). A frame is drawn when it is due (the
// view was invalidated) and the event loop has no input waiting, one view at
// a time (RenderCanvas), so input never waits behind the frames of several
// views. While the layout switches, a pump runs or an engine message box is
// open, the last frame stays and neither driver nor engine is called.
#pragma once

#include "render-driver/DriverTable.h"

#include <wx/docview.h>

class wxDC;
class wxSizeEvent;
class CChildFrame;
class CWJEditDoc;
namespace ui {
class RenderCanvas;
struct Win32Mouse;
}

class CWJEditSingleView : public wxView {
public:
    CWJEditSingleView();
    ~CWJEditSingleView() override;

    bool OnCreate(wxDocument* doc, long flags) override;
    bool OnClose(bool deleteWindow) override;
    void OnDraw(wxDC* dc) override;
    void OnUpdate(wxView* sender, wxObject* hint) override;

    CWJEditDoc* GetDocument() const;
    ui::RenderCanvas* GetCanvas() const { return m_pCanvas; }
    // The camera this view shows.
    int m_nViewNumber = 5;
    // The last mouse point, for the router's move deltas.
    int m_nLastMouseX = 0;
    int m_nLastMouseY = 0;

    // The driver's key of this view's device.
    DriverWindowKey Key() const { return reinterpret_cast<DriverWindowKey>(this); }
    // A menu command (nCode 0) or menu update (-1) routed through this view:
    // the main frame's view input router sees it first, then the view's own
    // handlers. True when one of them took it.
    bool OnCmdMsg(int nCode, wxEvent& event);

    // Panes 2 and 1 of the main frame's status bar: the engine's main and
    // small cursors (after the mouse moved over a view, or a key moved the
    // main cursor).
    static void ShowCursorStatus(const class CEngine& engine);

    // The next paint resets the device (and, for a perspective camera, the
    // world's device resources), as after a resize.
    void MarkForReset() { m_bResized = true; }
    bool IsResetPending() const { return m_bResized; }
    // Gives up the driver's device (a hidden view); the next paint makes it again.
    void ReleaseDriverView();
    // A view about to be shown by a layout switch, still hidden, laid out:
    // a frame drawn now makes its device and, for a perspective view, the
    // world's textures and shaders on it (slow, under the progress window),
    // while the layout shown stays on the screen.
    // True when the frame it drew is in the window at the window's size.
    bool DrawAhead();
    // The view's window shows a frame drawn at its present size.
    bool HasFrameAtSize() const;
    // A frame is to come: being drawn, asked for, or put off until a long
    // operation or a layout switch is over.
    bool IsFramePending() const;
    // Disconnects the view's window (which is about to go) from the view.
    void DetachCanvas();
    // Makes the view's window in the parent and connects its events.
    void CreateCanvas(wxWindow* pParent);

protected:
    // The view's frame through the driver (the canvas calls it when the
    // frame is due and the event loop is free).
    void DrawFrame();
    // Over the frame shown, at every paint of the canvas: the 1-pixel red
    // frame on its edge while the view is the active one (without a driver too).
    void DrawActiveFrame(wxDC& dc);
    void OnViewMouse(const ui::Win32Mouse& message);
    // Hands the event on to the main frame's view input router.
    void RouteViewMouse(const ui::Win32Mouse& message);
    void OnCanvasSize(wxSizeEvent& event);
    // A paint that could not draw (inside a layout switch or a long
    // operation) asks again once that is over.
    void OnCanvasIdle(wxIdleEvent& event);
    // Before the frame of a split view: its pending centring.
    virtual void BeforeRender() {}
    // Decimals of the front view's status text (the split views show two).
    virtual int FrontDecimals() const { return 3; }
    // Pane 3: the world point under the mouse in the active view.
    // Panes 2 and 1: the engine's main and small cursors.
    void UpdateStatusCoordinates(int x, int y);
    // Pane 3 of the active view.
    void UpdateStatusPoint(class CCamera* camera, int x, int y);
    // A double click moves the engine's small cursor to the point under the
    // mouse in the active orthographic view (the two axes the view shows).
    void PlaceSmallCursor(int x, int y);
    // An orthographic view moves its own camera: a right drag pans it, the
    // wheel zooms it about the point under the pointer (not while a running
    // tool turns something with the wheel: the wheel is the tool's then). The context
    // menu of a right click comes at the release, and not after a drag.
    void NavigateOrthographic(const ui::Win32Mouse& message);
    void RedrawNavigated(class CCamera& camera);

    CChildFrame* m_pChildFrame = nullptr;
    ui::RenderCanvas* m_pCanvas = nullptr;
    bool m_bFirstPaint = true;
    bool m_bResized = false;
    // The window's size when its device was made or last reset.
    wxSize m_deviceSize;
    bool m_bClosing = false;
    // A paint showed the last frame where a new one was due.
    bool m_bFrameDeferred = false;
    // A frame is being drawn (its work may let the event loop turn).
    bool m_bDrawingFrame = false;
    // The size of the window when the view last presented a frame, and the
    // frames presented.
    wxSize m_presentedSize;
    unsigned m_nPresented = 0;
    // A right press in an orthographic view, until its release: where it
    // was, and whether the pointer has gone beyond a click since.
    bool m_bRightPress = false;
    bool m_bRightDragged = false;
    wxPoint m_ptRightPress;

private:
    wxDECLARE_DYNAMIC_CLASS(CWJEditSingleView);
};
