#include "WJEdit2/Shell/ProgressWindow.h"

#include "WJEdit2/Dialogs/CDlgProgress.h"
#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PaintNow.h"

#include <wx/app.h>
#include <wx/evtloop.h>

#include <chrono>

CDlgProgress* g_pProgressWnd = nullptr;

namespace {

int g_nPumpDepth = 0;
int g_nEngineBoxDepth = 0;
int g_nEngineBoxes = 0;

// Drops input to every window while a pump dispatches.
class DropInputFilter : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override {
        const wxEventType type = event.GetEventType();
        if (event.GetEventCategory() == wxEVT_CATEGORY_USER_INPUT || type == wxEVT_MENU || type == wxEVT_BUTTON ||
            type == wxEVT_TOOL || type == wxEVT_CLOSE_WINDOW || type == wxEVT_CHAR_HOOK)
            return Event_Ignore;
        return Event_Skip;
    }
};

// The longest a long operation waits for its progress window to be on the
// screen, painted (the window manager may take a while to map a window),
// before it goes on regardless.
constexpr auto kLongestPaintWait = std::chrono::milliseconds(400);

// Lets the display catch up with the progress window just shown, input to
// every window dropped as in a pump: until the window is painted (its
// caption and bar on the screen, not left to the next pump the operation
// may make seconds later), then whatever else the display has ready (the
// windows a dialog closed before the operation uncovered repaint).
void WaitUntilPainted() {
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (loop == nullptr) return;
    DropInputFilter filter;
    wxEvtHandler::AddFilter(&filter);
    ++g_nPumpDepth;
    const auto end = std::chrono::steady_clock::now() + kLongestPaintWait;
    const auto left = [end] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
    };
    while (g_pProgressWnd != nullptr && !g_pProgressWnd->IsPainted() && left() > 0) {
        if (wxTheApp != nullptr && wxTheApp->HasPendingEvents()) wxTheApp->ProcessPendingEvents();
        loop->DispatchTimeout(static_cast<unsigned long>(left()));
    }
    while (loop->Pending() && left() > 0) loop->Dispatch();
    --g_nPumpDepth;
    wxEvtHandler::RemoveFilter(&filter);
}

void Show(int show) {
    if (g_pProgressWnd == nullptr) return;
    if (!show) {
        g_pProgressWnd->Hide();
        return;
    }
    g_pProgressWnd->SetTitle("Progress, please wait...");
    wxWindow* main = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
    const bool place = main != nullptr && main != g_pProgressWnd;
    const auto placeAtCorner = [main] {
        const wxPoint corner = main->GetPosition();
        // The toolkit skips a move to where it believes the window already is,
        // which a first show may have changed behind its back: move it off and
        // back.
        g_pProgressWnd->SetSize(corner.x + 1, corner.y, 420, 60);
        g_pProgressWnd->SetSize(corner.x, corner.y, 420, 60);
    };
    // Placed before showing, so that the window never appears where the
    // toolkit puts a new one (the frame's middle): a frame busy with the
    // operation would keep its picture there. Placed again after showing:
    // the first show may place a window of its own accord.
    if (place) placeAtCorner();
    g_pProgressWnd->Show();
    if (place) placeAtCorner();
    g_pProgressWnd->Refresh();
    if (g_pProgressWnd->IsPainted()) ui::PaintNow(*g_pProgressWnd);
    else WaitUntilPainted();
}

// A window on the screen shows each new text and bar position at once: the
// operation may not pump again for seconds. (One not on the screen yet is
// painted whole when the display maps it.)
void SetText(const char* text) {
    if (g_pProgressWnd == nullptr || text == nullptr) return;
    g_pProgressWnd->SetTitle(text);
    if (g_pProgressWnd->IsShown() && g_pProgressWnd->IsPainted()) ui::PaintNow(*g_pProgressWnd);
}

void SetPos(float fraction) {
    if (g_pProgressWnd != nullptr && g_pProgressWnd->SetProgress(fraction) && g_pProgressWnd->IsShown() &&
        g_pProgressWnd->IsPainted())
        ui::PaintNow(*g_pProgressWnd);
}

int Pump() {
    if (g_pProgressWnd == nullptr) return 0;
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (loop == nullptr) return 0;
    DropInputFilter filter;
    wxEvtHandler::AddFilter(&filter);
    ++g_nPumpDepth;
    int dispatched = 0;
    // One toolkit iteration: a waiting display event, else the events posted
    // inside the program.
    if (loop->Pending()) {
        dispatched = loop->Dispatch() ? 1 : 0;
    } else if (wxTheApp != nullptr && wxTheApp->HasPendingEvents()) {
        wxTheApp->ProcessPendingEvents();
        dispatched = 1;
    }
    --g_nPumpDepth;
    wxEvtHandler::RemoveFilter(&filter);
    return dispatched;
}

// A box without a caption of its own is titled "Error", as the system's
// message box titles one.
int Box(const char* text, const char* caption, unsigned type) {
    ++g_nEngineBoxDepth;
    ++g_nEngineBoxes;
    const int answer = ui::MessageBox(text != nullptr ? text : "", caption != nullptr ? caption : "Error", type);
    --g_nEngineBoxDepth;
    return answer;
}

// The active document's shown views; nothing without one.
void Redraw() {
    auto* main = wxTheApp != nullptr ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr;
    if (CWJEditDoc* doc = main != nullptr ? main->GetActiveDocument() : nullptr) doc->InvalidateAllViews();
}

}  // namespace

const ShellServices& EditorShellServices() {
    static const ShellServices services = {Show, SetText, SetPos, Pump, Box, Redraw};
    return services;
}

int EngineBoxesShown() { return g_nEngineBoxes; }

bool IsInsideLongOperation() { return g_nPumpDepth > 0 || g_nEngineBoxDepth > 0; }
