#include "platform/ui/RenderCanvas.h"

#include "platform/ui/PaintNow.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/toplevel.h>

#include <dlfcn.h>

#include <algorithm>
#include <vector>

namespace ui {

namespace {

// The canvases whose frames are due, in the order asked.
std::vector<RenderCanvas*>& DueCanvases() {
    static std::vector<RenderCanvas*> due;
    return due;
}
bool g_bDrawing = false;
// Turns in a row that found other events waiting and drew nothing.
int g_nYields = 0;
// After this many such turns a due frame is drawn all the same: a steady
// stream of input (pointer moves) never stops the views.
constexpr int kMostYields = 32;
// Ticks of the queue: a frame asked for or drawn.
unsigned long long g_nTick = 0;
// The application whose turns draw the due frames.
wxAppConsole* g_pTurnsApp = nullptr;

// Whether input or the application's own queued events wait: the window
// system's events (pointer, keys, exposures, the window manager's), read or
// not, and the events queued for the toolkit's handlers. Timers and the
// toolkit's repaints (the canvases' own among them) are no input: like the
// paints, they wait for the frames.
bool EventsWait() {
    if (wxTheApp != nullptr && wxTheApp->HasPendingEvents()) return true;
    using Pending = int (*)();
    static const auto windowSystemPending = reinterpret_cast<Pending>(dlsym(RTLD_DEFAULT, "gdk_events_pending"));
    if (windowSystemPending != nullptr) return windowSystemPending() != 0;
    auto* app = dynamic_cast<wxApp*>(wxTheApp);
    return app != nullptr && app->EventsPending();
}

// The window system's flag for pointer moves sent as hints.
constexpr unsigned kMotionHintMask = 1u << 3;

// The toolkit asks the window system for the pointer's moves as hints: after
// a move it drops the later ones until its handler asks for more, so a
// quick hand's last move, made while the one before was handled, never
// arrives, and the tool it drags stays behind where the pointer rests. The
// window is given every move instead (the toolkit still joins the moves
// waiting in its queue into the last of them).
void TakeEveryPointerMove(wxWindow& window) {
    using WindowOf = void* (*)(void*);
    using EventsOf = unsigned (*)(void*);
    using SetEvents = void (*)(void*, unsigned);
    static const auto windowOf = reinterpret_cast<WindowOf>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    static const auto eventsOf = reinterpret_cast<EventsOf>(dlsym(RTLD_DEFAULT, "gdk_window_get_events"));
    static const auto setEvents = reinterpret_cast<SetEvents>(dlsym(RTLD_DEFAULT, "gdk_window_set_events"));
    if (windowOf == nullptr || eventsOf == nullptr || setEvents == nullptr || window.GetHandle() == nullptr) return;
    void* const drawn = windowOf(window.GetHandle());
    if (drawn != nullptr && (eventsOf(drawn) & kMotionHintMask) != 0) setEvents(drawn, eventsOf(drawn) & ~kMotionHintMask);
}

}  // namespace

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
    // The window system's window exists from here on, now or when the
    // canvas is first shown.
    Bind(wxEVT_CREATE, [this](wxWindowCreateEvent& event) {
        event.Skip();
        TakeEveryPointerMove(*this);
    });
    TakeEveryPointerMove(*this);
}

RenderCanvas::~RenderCanvas() {
    if (HasCapture()) ReleaseMouse();
    std::vector<RenderCanvas*>& due = DueCanvases();
    due.erase(std::remove(due.begin(), due.end(), this), due.end());
}

void RenderCanvas::SetFrameHandler(std::function<void()> handler) {
    const bool first = !m_frameHandler;
    m_frameHandler = std::move(handler);
    if (!m_frameHandler) {
        m_bFrameDue = false;
        std::vector<RenderCanvas*>& due = DueCanvases();
        due.erase(std::remove(due.begin(), due.end(), this), due.end());
        return;
    }
    if (!first) return;
    // A new size or a window shown again needs a new frame.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        if (m_frameHandler) Refresh(false);
    });
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (m_frameHandler && event.IsShown()) Refresh(false);
    });
    if (wxTheApp != nullptr && g_pTurnsApp != wxTheApp) {
        g_pTurnsApp = wxTheApp;
        wxTheApp->Bind(wxEVT_IDLE, &RenderCanvas::OnAppIdle);
    }
}

void RenderCanvas::Refresh(bool eraseBackground, const wxRect* rect) {
    if (!m_frameHandler) {
        wxWindow::Refresh(eraseBackground, rect);
        return;
    }
    if (!m_bFrameDue) {
        m_bFrameDue = true;
        m_nDueAt = ++g_nTick;
        DueCanvases().push_back(this);
    }
    wxWakeUpIdle();
}

void RenderCanvas::DropDueFrame() {
    if (!m_bFrameDue) return;
    std::vector<RenderCanvas*>& due = DueCanvases();
    due.erase(std::remove(due.begin(), due.end(), this), due.end());
    m_bFrameDue = false;
}

void RenderCanvas::Update() {
    if (m_frameHandler && m_bFrameDue && !g_bDrawing) DrawDueFrame();
    LayOutNow(*this);
    wxWindow::Update();
}

void RenderCanvas::DrawDueFrame() {
    std::vector<RenderCanvas*>& due = DueCanvases();
    due.erase(std::remove(due.begin(), due.end(), this), due.end());
    m_bFrameDue = false;
    m_nDrawnAt = ++g_nTick;
    g_bDrawing = true;
    m_frameHandler();
    g_bDrawing = false;
    // The frame taken (or the one kept) shown, with what is drawn over it.
    wxWindow::Refresh(false);
}

bool RenderCanvas::DrawNextDueFrame() { return DrawNextDueFrame(g_nTick); }

bool RenderCanvas::DrawNextDueFrame(unsigned long long dueBy) {
    if (g_bDrawing) return false;
    // In the order asked, but an urgent canvas goes first when it has not
    // drawn since the first in the order was asked for (so a view redrawn
    // on every turn never keeps the others from theirs).
    RenderCanvas* first = nullptr;
    RenderCanvas* urgent = nullptr;
    for (RenderCanvas* canvas : DueCanvases()) {
        // A hidden canvas keeps its frame due until it is shown.
        if (!canvas->IsShownOnScreen() || canvas->m_nDueAt > dueBy) continue;
        if (first == nullptr) first = canvas;
        if (urgent == nullptr && canvas->m_urgent && canvas->m_urgent()) urgent = canvas;
    }
    if (first == nullptr) return false;
    RenderCanvas* next = urgent != nullptr && urgent->m_nDrawnAt < first->m_nDueAt ? urgent : first;
    // The windows' pending paints first (a panel a press just showed, the
    // last frame's canvas): cheap, and seen before the frame is drawn.
    for (wxWindow* top : wxTopLevelWindows)
        if (top->IsShown()) PaintNow(*top);
    // A paint may have destroyed or hidden the canvas, or drawn it.
    const std::vector<RenderCanvas*>& due = DueCanvases();
    if (std::find(due.begin(), due.end(), next) == due.end() || !next->IsShownOnScreen()) return true;
    next->DrawDueFrame();
    return true;
}

void RenderCanvas::OnAppIdle(wxIdleEvent& event) {
    event.Skip();
    if (g_bDrawing) return;
    auto shownDue = [] {
        for (RenderCanvas* canvas : DueCanvases())
            if (canvas->IsShownOnScreen()) return true;
        return false;
    };
    if (!shownDue()) return;
    // Input and the toolkit's own work first: this turn comes again after them.
    if (EventsWait() && ++g_nYields < kMostYields) {
        event.RequestMore();
        return;
    }
    g_nYields = 0;
    // The frames due now, one canvas after the other, until input comes in
    // between: then it is handled first, and the rest at the next turn. A
    // frame asked for while these are drawn waits for the next turn too.
    const unsigned long long dueBy = g_nTick;
    while (DrawNextDueFrame(dueBy)) {
        if (EventsWait()) break;
    }
    if (shownDue()) event.RequestMore();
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
    else wxWindow::Refresh(false);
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
