#include "WJEdit2/Dialogs/CDlgTexturePreview.h"

#include "WJEdit2/Shell/CDibImage.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/panel.h>

#include <algorithm>

namespace {

// The picture's place in the client area; the OK button lies at width / 2,
// height + 30.
constexpr int kMargin = 12;
// What a window manager's title bar takes of the screen's height.
constexpr int kTitleBar = 32;

}  // namespace

CDlgTexturePreview::CDlgTexturePreview(wxWindow* pParent)
    : ui::Dialog(IDD, pParent, "Texture Preview (Real size)") {
    m_bFitToLayout = false;
}

void CDlgTexturePreview::BuildLayout() {
    m_pPicture = new wxPanel(this, IDC_PICTURE, wxPoint(kMargin, kMargin), ConvertDialogToPixels(wxSize(172, 112)));
    m_pPicture->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxPaintDC dc(m_pPicture);
        PaintPicture(dc);
    });
    new wxButton(this, wxID_OK, "Ok", wxPoint(kMargin, kMargin + 120), wxSize(40, 20));
}

bool CDlgTexturePreview::OnInitDialog() {
    // A picture larger than the screen shows its top left corner.
    const wxRect screen = wxDisplay(this).GetClientArea();
    const int width = std::min(std::max(m_nWidth, 1), screen.width - 2 * kMargin);
    const int height = std::min(std::max(m_nHeight, 1), screen.height - kTitleBar - 30 - 20 - kMargin);
    // A narrow image still leaves room for the whole button.
    SetClientSize(std::max(width + 2 * kMargin, width / 2 + 40 + kMargin), height + 30 + 20 + kMargin);
    m_pPicture->SetSize(kMargin, kMargin, width, height);
    if (wxWindow* ok = FindWindow(wxID_OK)) ok->SetSize(width / 2, height + 30, 40, 20);
    FitTitle();
    m_pPicture->Refresh(false);
    return ui::Dialog::OnInitDialog();
}

void CDlgTexturePreview::PaintPicture(wxDC& dc) const {
    if (m_pImage == nullptr) return;
    const wxSize size = m_pPicture != nullptr ? m_pPicture->GetClientSize() : wxSize(m_nWidth, m_nHeight);
    wxDCClipper clip(dc, wxRect(size));
    m_pImage->Draw(dc, wxRect(0, 0, m_pImage->GetWidth(), m_pImage->GetHeight()));
}
