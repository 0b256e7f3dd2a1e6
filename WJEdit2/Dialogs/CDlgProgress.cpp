#include "WJEdit2/Dialogs/CDlgProgress.h"

#include "platform/ui/HeldInput.h"
#include "platform/ui/PaintNow.h"

#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>

#include <cmath>

CDlgProgress::CDlgProgress(wxWindow* pParent)
    : ui::Dialog(IDD, pParent, "Progress, please wait", wxCAPTION | wxSYSTEM_MENU) {
    // Sized by whoever shows it (420 x 60), smaller than its layout.
    m_bFitToLayout = false;
}

void CDlgProgress::BuildLayout() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* gauge = new wxGauge(this, IDC_PROGRESS, 100);
    sizer->Add(gauge, 1, wxEXPAND | wxALL, ConvertDialogToPixels(wxSize(7, 0)).x);
    SetSizer(sizer);
    SetSize(420, 60);
    // The toolkit paints a shown window once the display has it on the
    // screen, its bar with it.
    Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
        if (IsShown()) m_bPainted = true;
        event.Skip();
    });
}

bool CDlgProgress::OnInitDialog() {
    if (auto* gauge = dynamic_cast<wxGauge*>(GetDlgItem(IDC_PROGRESS))) gauge->SetRange(100);
    // The keys typed while it is up are the window's the user works in.
    ui::MakeOnlooker(*this);
    return ui::Dialog::OnInitDialog();
}

namespace {

// Marks for repainting the part of the window and of its shown children that
// lies under the screen rectangle.
void RefreshUnder(wxWindow& window, const wxRect& screen) {
    if (!window.IsShown()) return;
    const wxRect area = window.GetScreenRect().Intersect(screen);
    if (area.IsEmpty()) return;
    window.RefreshRect(wxRect(window.ScreenToClient(area.GetPosition()), area.GetSize()), false);
    for (wxWindow* child : window.GetChildren())
        if (!child->IsTopLevel()) RefreshUnder(*child, screen);
}

}  // namespace

bool CDlgProgress::Show(bool show) {
    const bool shown = IsShown();
    if (show && !shown) m_bPainted = false;
    // A top-level window's rectangle holds its frame and caption.
    const wxRect covered = GetScreenRect();
    const bool changed = ui::Dialog::Show(show);
    if (show || !shown) return changed;
    RepaintWhatWasUnder(*this, covered);
    return changed;
}

void RepaintWhatWasUnder(const wxWindow& gone, const wxRect& covered) {
    for (wxWindow* top : wxTopLevelWindows) {
        if (top == &gone || !top->IsShown() || !top->GetScreenRect().Intersects(covered)) continue;
        RefreshUnder(*top, covered);
        if (auto* frame = dynamic_cast<wxFrame*>(top); frame != nullptr && frame->GetMenuBar() != nullptr)
            frame->GetMenuBar()->Refresh(false);
        ui::PaintNow(*top);
    }
}

const char* CDlgProgress::SetTitle(const char* text) {
    if (text != nullptr) wxDialog::SetTitle(wxString::FromUTF8(text));
    return text;
}

bool CDlgProgress::SetProgress(float fraction) {
    auto* gauge = dynamic_cast<wxGauge*>(GetDlgItem(IDC_PROGRESS));
    if (gauge == nullptr) return false;
    if (!(fraction > 0.f)) fraction = 0.f;  // below 0 and not-a-number
    if (fraction > 1.f) fraction = 1.f;
    const int position = static_cast<int>(std::trunc(fraction * 100.f));
    const bool moved = position != gauge->GetValue();
    gauge->SetValue(position);
    UpdateData(false);
    return moved;
}

int CDlgProgress::GetProgress() const {
    auto* gauge = dynamic_cast<wxGauge*>(GetDlgItem(IDC_PROGRESS));
    return gauge != nullptr ? gauge->GetValue() : 0;
}
