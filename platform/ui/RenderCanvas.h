// The window a render view draws into. The driver presents finished frames
// into it (win32::IWindowHandle); a frame taken during the canvas's paint is
// drawn at once, and a paint that draws nothing new shows the last frame
// (white before the first). The canvas has no border: its outer rectangle is
// its client rectangle, in screen coordinates.
//
// Mouse and key events reach the owner as the original platform's messages
// (Win32Input). A button press takes the keyboard focus.
#pragma once

#include "platform/ui/Win32Input.h"
#include "platform/win32/WindowHandle.h"

#include <wx/bitmap.h>
#include <wx/window.h>

#include <cstdint>
#include <functional>

class wxDC;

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

    std::function<void(wxDC&)> m_paint;
    std::function<void(const Win32Mouse&)> m_mouse;
    std::function<void(bool, unsigned)> m_key;
    std::function<void()> m_captureLost;
    Win32Input m_input;
    wxBitmap m_frame;
    wxDC* m_pPaintDC = nullptr;
    bool m_bFlushQueued = false;
};

}  // namespace ui
