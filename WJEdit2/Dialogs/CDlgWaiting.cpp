#include "WJEdit2/Dialogs/CDlgWaiting.h"

#include "WJEdit2/Dialogs/CDlgProgress.h"

#include <wx/arrstr.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <vector>

namespace {

// Breaks `text` into lines no wider than `width` pixels in the window's
// font: at spaces where it can, and a word wider than a line (a folder's
// path) after a "/" or, failing that, anywhere.
wxString WrapToWidth(wxWindow& window, const wxString& text, int width) {
    wxClientDC dc(&window);
    dc.SetFont(window.GetFont());
    const auto fits = [&](const wxString& line) { return dc.GetTextExtent(line).x <= width; };
    wxString wrapped;
    for (const wxString& paragraph : wxSplit(text, '\n', '\0')) {
        wxString line;
        const auto flush = [&] {
            if (!wrapped.empty()) wrapped += '\n';
            wrapped += line;
            line.clear();
        };
        for (wxString word : wxSplit(paragraph, ' ', '\0')) {
            const wxString joined = line.empty() ? word : line + ' ' + word;
            if (fits(joined)) {
                line = joined;
                continue;
            }
            if (!line.empty()) flush();
            // Too wide for a line of its own: broken.
            while (!fits(word)) {
                std::size_t cut = 1;
                while (cut < word.length() && fits(word.Left(cut + 1))) ++cut;
                const std::size_t slash = word.Left(cut).find_last_of('/');
                if (slash != wxString::npos && slash > 0) cut = slash + 1;
                line = word.Left(cut);
                flush();
                word = word.Mid(cut);
            }
            line = word;
        }
        flush();
    }
    return wrapped;
}

}  // namespace

CDlgWaiting::CDlgWaiting(wxWindow* pParent)
    : ui::Dialog(IDD, pParent, "Waiting for another program", wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX) {
    // Sized by SetText: its width fixed, its height the text's.
    m_bFitToLayout = false;
}

void CDlgWaiting::BuildLayout() {
    const int margin = ConvertDialogToPixels(wxSize(7, 0)).x;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_pText = new wxStaticText(this, IDC_WAIT_TEXT, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                               wxST_NO_AUTORESIZE);
    sizer->Add(m_pText, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, margin);
    m_pBar = new wxGauge(this, IDC_WAIT_BAR, 100);
    sizer->Add(m_pBar, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, margin);
    auto* cancel = new wxButton(this, wxID_CANCEL, "Cancel");
    sizer->Add(cancel, 0, wxALIGN_RIGHT | wxALL, margin);
    SetSizer(sizer);
    SetEscapeId(wxID_CANCEL);
    // Escape gives the wait up wherever the window's focus is.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE) {
            OnCancel();
            return;
        }
        event.Skip();
    });
    Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
        if (IsShown()) m_bPainted = true;
        event.Skip();
    });
}

void CDlgWaiting::SetText(const char* text) {
    m_bGivenUp = false;
    m_strText = wxString::FromUTF8(text != nullptr ? text : "");
    if (m_pText == nullptr) return;
    const int margin = ConvertDialogToPixels(wxSize(7, 0)).x;
    const wxString wrapped = WrapToWidth(*m_pText, m_strText, kWidth - 2 * margin);
    m_pText->SetLabel(wrapped);
    wxClientDC dc(m_pText);
    dc.SetFont(m_pText->GetFont());
    wxCoord w = 0;
    wxCoord h = 0;
    dc.GetMultiLineTextExtent(wrapped, &w, &h);
    m_pText->SetMinSize(wxSize(kWidth - 2 * margin, h));
    m_wanted = wxSize(kWidth, GetSizer()->CalcMin().y);
    SetClientSize(m_wanted);
    Layout();
}

wxString CDlgWaiting::GetText() const { return m_strText; }

void CDlgWaiting::Pulse() {
    if (m_pBar != nullptr) m_pBar->Pulse();
}

bool CDlgWaiting::Show(bool show) {
    const bool shown = IsShown();
    if (show && !shown) m_bPainted = false;
    const wxRect covered = GetScreenRect();
    const bool changed = ui::Dialog::Show(show);
    // The work that waited goes on: what the window covered is painted now.
    if (!show && shown) RepaintWhatWasUnder(*this, covered);
    return changed;
}
