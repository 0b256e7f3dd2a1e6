/*
 * Draws a picture button and turns mouse input into button events. A left press starts tracking
 * and captures the mouse; the release ends both and sends the click if the pointer is still
 * inside. Hover and tracking are kept here, while the state word changes only through SetState.
 * Draw combines them, and the handlers request a repaint where the look depends on what they
 * changed.
 */
#include "platform/ui/BitmapButton.h"

#include "platform/ui/ButtonTip.h"
#include "platform/ui/Pictures.h"

#include <wx/dcbuffer.h>
#include <wx/log.h>
#include <wx/settings.h>

namespace ui {

BitmapButton::BitmapButton(wxWindow* parent, wxWindowID id, const std::string& picturePath, const wxString& tooltip,
                           const wxSize& size)
    : wxControl(parent, id, wxDefaultPosition, size, wxBORDER_NONE), m_strTooltip(tooltip) {
    m_picture = LoadMaskedPicture(picturePath);
    if (!m_picture.IsOk()) {
        wxLogWarning("Picture %s cannot be read; its button shows its tooltip.", wxString::FromUTF8(picturePath));
    }
    SetToolTip(tooltip);
    ButtonTip::Attach(*this);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Must follow the loading of the picture: with a default size this asks DoGetBestSize, which
    // measures the picture or, without one, the tooltip text.
    SetInitialSize(size);
    Bind(wxEVT_PAINT, &BitmapButton::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &BitmapButton::OnLeftDown, this);
    // The second press of a quick pair arrives as a double click instead of a press; unbound, that
    // click would be lost.
    Bind(wxEVT_LEFT_DCLICK, &BitmapButton::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &BitmapButton::OnLeftUp, this);
    Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent&) {
        m_bHover = true;
        Refresh();
    });
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent&) {
        m_bHover = false;
        Refresh();
    });
    // When the capture is taken away no release may follow, so tracking ends here and no click is
    // sent.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        m_bTracking = false;
        if (m_bPlain) Refresh();
    });
}

wxSize BitmapButton::DoGetBestSize() const {
    // Two pixels on each side leave room for the frame and the pressed shift: a 16 by 16 picture
    // gives 20 by 20.
    if (m_picture.IsOk()) return wxSize(m_picture.GetWidth() + 4, m_picture.GetHeight() + 4);
    return GetTextExtent(m_strTooltip) + wxSize(8, 8);
}

void BitmapButton::DoSetToolTip(wxToolTip* tip) { wxWindowBase::DoSetToolTip(tip); }

void BitmapButton::SetState(unsigned state) {
    if (state == m_nState) return;
    m_nState = state;
    Refresh();
}

void BitmapButton::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    Draw(dc);
}

void BitmapButton::Draw(wxDC& dc) const {
    const wxSize size = GetClientSize();
    // A plain button looks pressed while tracked; any other follows the owner's bit, so holding
    // the mouse down does not change its look.
    const bool pressed = m_bPlain ? m_bTracking : (m_nState & kPressed) != 0;
    const bool disabled = (m_nState & kDisabled) != 0;
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    // A sunken frame while pressed, a raised one while the pointer is over it.
    if (pressed || (m_bHover && !disabled)) {
        const wxColour light = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT);
        const wxColour dark = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
        dc.SetPen(wxPen(pressed ? dark : light));
        dc.DrawLine(0, 0, size.x - 1, 0);
        dc.DrawLine(0, 0, 0, size.y - 1);
        dc.SetPen(wxPen(pressed ? light : dark));
        // DrawLine leaves out its end point, so these lines run to the full size to fill the
        // bottom right corner.
        dc.DrawLine(size.x - 1, 0, size.x - 1, size.y);
        dc.DrawLine(0, size.y - 1, size.x, size.y - 1);
    }
    // Pressed content moves one pixel right and down: a 16 pixel picture in a 20 pixel button
    // starts at 3 instead of 2.
    const int shift = pressed ? 1 : 0;
    if (m_picture.IsOk()) {
        const wxBitmap picture = disabled ? m_picture.ConvertToDisabled() : m_picture;
        dc.DrawBitmap(picture, (size.x - picture.GetWidth()) / 2 + shift, (size.y - picture.GetHeight()) / 2 + shift,
                      true);
    } else {
        dc.SetTextForeground(wxSystemSettings::GetColour(disabled ? wxSYS_COLOUR_GRAYTEXT : wxSYS_COLOUR_BTNTEXT));
        const wxSize text = dc.GetTextExtent(m_strTooltip);
        dc.DrawText(m_strTooltip, (size.x - text.x) / 2 + shift, (size.y - text.y) / 2 + shift);
    }
}

void BitmapButton::OnLeftDown(wxMouseEvent&) {
    if ((m_nState & kDisabled) != 0) return;
    m_bTracking = true;
    // With the capture, a release outside the button still reaches OnLeftUp.
    CaptureMouse();
    if (m_bPlain) Refresh();
}

void BitmapButton::OnLeftUp(wxMouseEvent& event) {
    if (!m_bTracking) return;
    m_bTracking = false;
    if (HasCapture()) ReleaseMouse();
    if (m_bPlain) Refresh();
    // The owner may have disabled the button during the press, and a captured release may lie
    // outside; neither counts as a click.
    if ((m_nState & kDisabled) != 0 || !GetClientRect().Contains(event.GetPosition())) return;
    wxCommandEvent click(wxEVT_BUTTON, GetId());
    click.SetEventObject(this);
    ProcessWindowEvent(click);
}

}  // namespace ui
