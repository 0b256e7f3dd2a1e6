/*
 * Screen paints and the bitmap from Render go through the same PaintInto, so both show what the
 * owning dialog draws for the area's current size.
 */
#include "WJEdit2/Shell/CPreviewButton.h"

#include "WJEdit2/Shell/CPreviewFileDialog.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>

CPreviewButton::CPreviewButton(wxWindow* parent, int id, CPreviewFileDialog& owner, const wxSize& size)
    : wxWindow(parent, id, wxDefaultPosition, size, wxBORDER_NONE), m_owner(owner) {
    // PaintInto clears the whole area itself, so a separate background erase would only flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(size);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxPaintDC dc(this);
        PaintInto(dc);
    });
}

void CPreviewButton::PaintInto(wxDC& dc) {
    // Plain pixels as a line drawing shows them, never smoothed grey.
    if (wxGraphicsContext* context = dc.GetGraphicsContext()) context->SetAntialiasMode(wxANTIALIAS_NONE);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.SetPen(*wxBLACK_PEN);
    const wxSize size = GetClientSize();
    m_owner.OnPaintPreview(dc, wxRect(0, 0, size.x, size.y));
}

wxBitmap CPreviewButton::Render() {
    const wxSize size = GetClientSize();
    // An area without width or height still gives a valid bitmap, at least 1 by 1.
    wxBitmap bitmap(std::max(size.x, 1), std::max(size.y, 1), 24);
    {
        // The block ends the memory DC, releasing the bitmap before it is returned.
        wxMemoryDC dc(bitmap);
        PaintInto(dc);
    }
    return bitmap;
}
