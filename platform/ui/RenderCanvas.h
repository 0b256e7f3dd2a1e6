// The window a render view draws into. The driver presents finished frames
// into it (win32::IWindowHandle); a frame taken during the canvas's paint is
// drawn at once, and a paint that draws nothing new shows the last frame
// (white before the first). The canvas has no border: its outer rectangle is
// its client rectangle, in screen coordinates.
//
// Mouse and key events reach the owner as the original platform's messages
// (Win32Input). A button press takes the keyboard focus.
//
// A canvas with a frame handler draws its frames as the original platform
// paints its windows: a paint is the lowest of its messages, made only when
// no input waits, and each window paints on its own. Refresh marks a frame
// due; the due frames are drawn at the event loop's idle turn, one canvas
// after the other and only while no input or other event waits, so a press
// waits for at most the one frame being drawn, never for a queue of them.
// Before each frame the windows' pending paints are made (a panel shown by
// a press appears before the next frame starts). The toolkit's paint of such
// a canvas only shows the last frame taken and calls the paint handler over
// it (cheap, whatever the frame costs).
#pragma once

#include "platform/ui/Win32Input.h"
#include "platform/win32/WindowHandle.h"

#include <wx/bitmap.h>
#include <wx/window.h>

#include <cstdint>
#include <functional>

class wxDC;
class wxIdleEvent;

namespace ui {

class RenderCanvas : public wxWindow, public win32::IWindowHandle {
public:
    RenderCanvas(wxWindow* parent, wxWindowID id = wxID_ANY);
    ~RenderCanvas() override;

    // Called inside the canvas's paint, after the last frame was drawn: the
    // owner renders (the driver's Present lands in TakeFrame and is drawn at
    // once) and draws over it with the device context.
    void SetPaintHandler(std::function<void(wxDC&)> handler) { m_paint = std::move(handler); }
    void SetMouseHandler(std::function<void(const Win32Mouse&)> handler) { m_mouse = std::move(handler); }
    // down, VK_ code.
    void SetKeyHandler(std::function<void(bool, unsigned)> handler) { m_key = std::move(handler); }
    void SetCaptureLostHandler(std::function<void()> handler) { m_captureLost = std::move(handler); }
    // Makes the canvas draw its frames off the toolkit's paint (above): the
    // handler renders (its Present lands in TakeFrame); the paint handler
    // then only draws over the frame shown.
    void SetFrameHandler(std::function<void()> handler);
    // The due frames are drawn in the order asked, but an urgent canvas (the
    // view the user works in) goes first when it has not drawn since the
    // first of them was asked for.
    void SetUrgency(std::function<bool()> urgent) { m_urgent = std::move(urgent); }
    bool IsFrameDue() const { return m_bFrameDue; }
    // The frame asked for is not drawn: the last one taken is current (a
    // window shown again with the frame drawn for it while it was hidden).
    void DropDueFrame();

    // With a frame handler: marks a frame due (drawn at a later turn of the
    // event loop). Without: the toolkit's repaint.
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;
    // With a frame handler, a due frame is drawn now; then the toolkit's update.
    void Update() override;

    // Draws the next due frame of a shown canvas now; false when none is due.
    static bool DrawNextDueFrame();

    win32::RECT GetWindowRect() const override;
    void TakeFrame(const std::uint8_t* pixels, int width, int height, int pitchBytes) override;

    bool HasFrame() const { return m_frame.IsOk(); }
    // The last frame as taken (for tests); invalid before the first.
    const wxBitmap& LastFrame() const { return m_frame; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnKey(wxKeyEvent& event);
    void Deliver(const std::vector<Win32Mouse>& messages);
    // The due frame drawn now, the canvas then repainted from it.
    void DrawDueFrame();
    // The same among the frames asked for by the tick given.
    static bool DrawNextDueFrame(unsigned long long dueBy);
    // The event loop's turn: the due frames while nothing else waits.
    static void OnAppIdle(wxIdleEvent& event);

    std::function<void(wxDC&)> m_paint;
    std::function<void(const Win32Mouse&)> m_mouse;
    std::function<void(bool, unsigned)> m_key;
    std::function<void()> m_captureLost;
    std::function<void()> m_frameHandler;
    std::function<bool()> m_urgent;
    bool m_bFrameDue = false;
    // Ticks of the process's frame queue when the frame was last asked for
    // and last drawn.
    unsigned long long m_nDueAt = 0;
    unsigned long long m_nDrawnAt = 0;
    Win32Input m_input;
    wxBitmap m_frame;
    wxDC* m_pPaintDC = nullptr;
    bool m_bFlushQueued = false;
};

}  // namespace ui
