#include "platform/ui/ButtonTip.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/eventfilter.h>
#include <wx/modalhook.h>
#include <wx/popupwin.h>
#include <wx/settings.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <dlfcn.h>

#include <algorithm>

namespace ui {
namespace ButtonTip {

namespace {

// How long the pointer rests over a button before its tip shows.
constexpr int kRestMs = 500;
// How often the pointer is looked at while a button is under it: a leave the
// toolkit never reports (a box or a window came up meanwhile) is found so.
constexpr int kWatchMs = 100;
// Pixels between the button and its tip; the tip's margin round its text.
constexpr int kGap = 4;
constexpr int kMarginX = 6;
constexpr int kMarginY = 3;

// Whether the point lies on the screen rectangle of the window.
bool Over(const wxWindow& window, const wxPoint& point) { return window.GetScreenRect().Contains(point); }

// The window takes no pointer input: presses and moves over it go to the
// window below (the window system's input shape of the window is empty).
void LetPointerThrough(wxWindow& window) {
    using Create = void* (*)();
    using Destroy = void (*)(void*);
    using Combine = void (*)(void*, void*);
    static const auto create = reinterpret_cast<Create>(dlsym(RTLD_DEFAULT, "cairo_region_create"));
    static const auto destroy = reinterpret_cast<Destroy>(dlsym(RTLD_DEFAULT, "cairo_region_destroy"));
    static const auto combine =
        reinterpret_cast<Combine>(dlsym(RTLD_DEFAULT, "gtk_widget_input_shape_combine_region"));
    if (create == nullptr || destroy == nullptr || combine == nullptr || window.GetHandle() == nullptr) return;
    void* const empty = create();
    if (empty == nullptr) return;
    combine(window.GetHandle(), empty);
    destroy(empty);
}

class Tips : public wxEvtHandler, public wxEventFilter, public wxModalDialogHook {
public:
    Tips() {
        m_rest.SetOwner(this);
        m_watch.SetOwner(this);
        Bind(wxEVT_TIMER, [this](wxTimerEvent& event) {
            if (event.GetTimer().GetId() == m_rest.GetId()) ShowTip();
            else Watch();
        });
        wxEvtHandler::AddFilter(this);
        wxModalDialogHook::Register();
    }

    void Attach(wxWindow& button) {
        button.Bind(wxEVT_ENTER_WINDOW, [this, &button](wxMouseEvent& event) {
            event.Skip();
            Enter(button);
        });
        button.Bind(wxEVT_MOTION, [this, &button](wxMouseEvent& event) {
            event.Skip();
            // The pointer rests before the tip shows; a button entered while
            // the toolkit reported nothing (a grab ended) is entered now.
            if (m_hovered.get() != &button) Enter(button);
            else if (!m_bSuppressed && m_shownFor.get() == nullptr) m_rest.StartOnce(kRestMs);
        });
        button.Bind(wxEVT_LEAVE_WINDOW, [this, &button](wxMouseEvent& event) {
            event.Skip();
            if (m_hovered.get() == &button) Forget();
        });
    }

    wxWindow* ShownFor() const {
        return m_popup.get() != nullptr && m_popup->IsShown() ? m_shownFor.get() : nullptr;
    }
    wxRect ShownRect() const { return ShownFor() != nullptr ? m_popup->GetScreenRect() : wxRect(); }

    // The tip goes; none comes until the pointer enters a button again.
    void Suppress() {
        HideTip();
        m_bSuppressed = true;
        m_rest.Stop();
    }

    int FilterEvent(wxEvent& event) override {
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN || type == wxEVT_MIDDLE_DOWN ||
            type == wxEVT_LEFT_DCLICK || type == wxEVT_RIGHT_DCLICK || type == wxEVT_MIDDLE_DCLICK ||
            type == wxEVT_AUX1_DOWN || type == wxEVT_AUX2_DOWN || type == wxEVT_MOUSEWHEEL ||
            type == wxEVT_KEY_DOWN || type == wxEVT_MENU_OPEN || type == wxEVT_CONTEXT_MENU) {
            if (m_hovered.get() != nullptr || m_shownFor.get() != nullptr) Suppress();
        } else if (type == wxEVT_SHOW) {
            // A window comes up: the tip does not stay over it, nor over the
            // window it came up over.
            const auto* top = dynamic_cast<const wxTopLevelWindow*>(event.GetEventObject());
            if (top != nullptr && static_cast<wxShowEvent&>(event).IsShown() &&
                (m_hovered.get() != nullptr || m_shownFor.get() != nullptr))
                Suppress();
        } else if (type == wxEVT_ACTIVATE) {
            if (!static_cast<wxActivateEvent&>(event).GetActive() &&
                (m_hovered.get() != nullptr || m_shownFor.get() != nullptr))
                Suppress();
        }
        return Event_Skip;
    }

    int Enter(wxDialog*) override {
        ++m_nModals;
        Suppress();
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {
        if (m_nModals > 0) --m_nModals;
    }

private:
    void Enter(wxWindow& button) {
        if (m_shownFor.get() != nullptr && m_shownFor.get() != &button) HideTip();
        m_hovered = &button;
        m_bSuppressed = false;
        m_rest.StartOnce(kRestMs);
        if (!m_watch.IsRunning()) m_watch.Start(kWatchMs);
    }

    // The pointer has left the button.
    void Forget() {
        HideTip();
        m_rest.Stop();
        m_watch.Stop();
        m_hovered = nullptr;
        m_bSuppressed = false;
    }

    // Whether the button may show its tip now.
    bool MayShow(const wxWindow& button) const {
        return m_nModals == 0 && !m_bSuppressed && button.IsShownOnScreen() && button.IsEnabled() &&
               Over(button, wxGetMousePosition()) && !button.GetToolTipText().empty();
    }

    void ShowTip() {
        wxWindow* button = m_hovered.get();
        if (button == nullptr || !MayShow(*button)) return;
        wxWindow* top = wxGetTopLevelParent(button);
        if (top == nullptr) return;
        if (m_popup.get() != nullptr && m_popup->GetParent() != top) {
            m_popup->Destroy();
            m_popup = nullptr;
        }
        if (m_popup.get() == nullptr) {
            auto* popup = new wxPopupWindow(top, wxBORDER_SIMPLE);
            popup->SetBackgroundStyle(wxBG_STYLE_PAINT);
            popup->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
            popup->Bind(wxEVT_PAINT, [this, popup](wxPaintEvent&) {
                wxPaintDC dc(popup);
                dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK)));
                dc.Clear();
                dc.SetFont(popup->GetFont());
                dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT));
                dc.DrawText(m_text, kMarginX, kMarginY);
            });
            LetPointerThrough(*popup);
            m_popup = popup;
        }
        m_text = button->GetToolTipText();
        const wxSize text = m_popup->GetTextExtent(m_text);
        m_popup->SetClientSize(text.x + 2 * kMarginX, text.y + 2 * kMarginY);
        const wxSize size = m_popup->GetSize();
        // Below the button, under the pointer; above it where the screen ends.
        const wxRect area = button->GetScreenRect();
        const int display = wxDisplay::GetFromWindow(button);
        const wxRect screen = wxDisplay(display != wxNOT_FOUND ? static_cast<unsigned>(display) : 0u).GetGeometry();
        wxPoint at(wxGetMousePosition().x - size.x / 2, area.GetBottom() + 1 + kGap);
        if (at.y + size.y > screen.GetBottom() + 1) at.y = area.y - kGap - size.y;
        at.x = std::max(screen.x, std::min(at.x, screen.GetRight() + 1 - size.x));
        m_popup->Move(at);
        m_shownFor = button;
        m_popup->Show();
        m_popup->Refresh();
    }

    void HideTip() {
        if (m_popup.get() != nullptr && m_popup->IsShown()) m_popup->Hide();
        m_shownFor = nullptr;
    }

    // The button under the pointer as the window system sees it: when the
    // toolkit lost the pointer's leave, the button gets it now (its lit face
    // goes out, and the tip with it).
    void Watch() {
        wxWindow* button = m_hovered.get();
        if (button == nullptr) {
            Forget();
            return;
        }
        if (!button->IsShownOnScreen() || !Over(*button, wxGetMousePosition())) {
            wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
            leave.SetEventObject(button);
            button->HandleWindowEvent(leave);
            if (m_hovered.get() == button) Forget();
            return;
        }
        if (m_shownFor.get() != nullptr && !MayShow(*button)) HideTip();
    }

    wxTimer m_rest;
    wxTimer m_watch;
    wxWeakRef<wxWindow> m_hovered;
    wxWeakRef<wxWindow> m_shownFor;
    wxWeakRef<wxPopupWindow> m_popup;
    wxString m_text;
    int m_nModals = 0;
    bool m_bSuppressed = false;
};

// Made with the first button; it lives as long as the process (the filter
// and the hook stay registered with the toolkit).
Tips& TheTips() {
    static Tips* tips = new Tips();
    return *tips;
}

}  // namespace

void Attach(wxWindow& button) { TheTips().Attach(button); }

wxWindow* ShownFor() { return TheTips().ShownFor(); }

wxRect ShownRect() { return TheTips().ShownRect(); }

void Hide() { TheTips().Suppress(); }

}  // namespace ButtonTip
}  // namespace ui
