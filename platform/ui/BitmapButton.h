// The pages' and panels' picture buttons. The picture is an XPM file whose
// colour red 214, green 211, blue 206 is drawn transparent; without it the
// button shows its tooltip text. It is drawn from its state word (bit 0
// pressed, bit 1 disabled), lit while the pointer is over it, and repainted
// only when the state changes. A click (left press and release over it,
// while enabled) sends wxEVT_BUTTON with its id; the owner sets the state.
// The plain form latches nothing: it looks pressed only while it is held.
// Its tooltip is shown by ButtonTip, never by the toolkit.
#pragma once

#include <wx/bitmap.h>
#include <wx/control.h>

class wxDC;

#include <string>

namespace ui {

class BitmapButton : public wxControl {
public:
    enum : unsigned { kPressed = 1u, kDisabled = 2u };

    BitmapButton(wxWindow* parent, wxWindowID id, const std::string& picturePath, const wxString& tooltip,
                 const wxSize& size = wxDefaultSize);

    unsigned GetState() const { return m_nState; }
    void SetState(unsigned state);
    bool HasPicture() const { return m_picture.IsOk(); }
    void SetPlain(bool plain) { m_bPlain = plain; }
    // The paint routine: the face, the frame and the picture (or the
    // tooltip text) into any device context of the button's size.
    void Draw(wxDC& dc) const;
    bool IsPlain() const { return m_bPlain; }

protected:
    wxSize DoGetBestSize() const override;
    // The text is kept (GetToolTipText) and shown by ButtonTip; the
    // toolkit's own tip is never made.
    void DoSetToolTip(wxToolTip* tip) override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);

    wxBitmap m_picture;
    wxString m_strTooltip;
    unsigned m_nState = 0;
    bool m_bHover = false;
    bool m_bTracking = false;
    bool m_bPlain = false;
};

}  // namespace ui
