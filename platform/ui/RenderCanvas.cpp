#include "platform/ui/RenderCanvas.h"

#include <wx/dcclient.h>
#include <wx/image.h>

namespace ui {

RenderCanvas::RenderCanvas(wxWindow* parent, wxWindowID id)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxWANTS_CHARS) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &RenderCanvas::OnPaint, this);
    for (const wxEventTypeTag<wxMouseEvent>& type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP,
                             wxEVT_RIGHT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, wxEVT_MIDDLE_DCLICK, wxEVT_MOTION,
                             wxEVT_MOUSEWHEEL})
        Bind(type, &RenderCanvas::OnMouse, this);
    Bind(wxEVT_KEY_DOWN, &RenderCanvas::OnKey, this);
    Bind(wxEVT_KEY_UP, &RenderCanvas::OnKey, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        if (m_captureLost) m_captureLost();
    });
}

RenderCanvas::~RenderCanvas() {
    if (HasCapture()) ReleaseMouse();
}

win32::RECT RenderCanvas::GetWindowRect() const {
    const wxPoint origin = GetScreenPosition();
    const wxSize size = GetSize();
    return {origin.x, origin.y, origin.x + size.x, origin.y + size.y};
}

void RenderCanvas::TakeFrame(const std::uint8_t* pixels, int width, int height, int pitchBytes) {
    if (pixels == nullptr || width <= 0 || height <= 0) return;
    wxImage image(width, height, false);
    unsigned char* rgb = image.GetData();
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(y) * pitchBytes;
        for (int x = 0; x < width; ++x, rgb += 3) {
            rgb[0] = row[x * 4 + 2];
            rgb[1] = row[x * 4 + 1];
            rgb[2] = row[x * 4 + 0];
        }
    }
    m_frame = wxBitmap(image);
    if (m_pPaintDC != nullptr) m_pPaintDC->DrawBitmap(m_frame, 0, 0);
    else Refresh(false);
}

void RenderCanvas::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    if (m_frame.IsOk()) {
        dc.DrawBitmap(m_frame, 0, 0);
    } else {
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
    }
    if (!m_paint) return;
    m_pPaintDC = &dc;
    m_paint(dc);
    m_pPaintDC = nullptr;
}

void RenderCanvas::Deliver(const std::vector<Win32Mouse>& messages) {
    for (const Win32Mouse& message : messages)
        if (m_mouse) m_mouse(message);
}

void RenderCanvas::OnMouse(wxMouseEvent& event) {
    if (event.ButtonDown() || event.ButtonDClick()) SetFocus();
    const wxPoint origin = ClientToScreen(wxPoint(0, 0));
    Deliver(m_input.Mouse(event, origin.x, origin.y));
    // A held down goes out once the events already waiting have been seen.
    if (!m_bFlushQueued) {
        m_bFlushQueued = true;
        CallAfter([this] {
            m_bFlushQueued = false;
            Deliver(m_input.Flush());
        });
    }
}

void RenderCanvas::OnKey(wxKeyEvent& event) {
    const unsigned vk = Win32Input::KeyCode(event);
    if (vk != 0 && m_key) m_key(event.GetEventType() == wxEVT_KEY_DOWN, vk);
    event.Skip();
}

}  // namespace ui
