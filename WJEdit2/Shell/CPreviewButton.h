// The preview area of the preview file dialogs: a window whose painting is
// handed to its dialog. The area is erased white and the dialog draws with a
// white brush and a black pen.
#pragma once

#include <wx/bitmap.h>
#include <wx/window.h>

class CPreviewFileDialog;

class CPreviewButton : public wxWindow {
public:
    CPreviewButton(wxWindow* parent, int id, CPreviewFileDialog& owner, const wxSize& size);

    // What a paint of the area shows now, drawn into a bitmap of its size.
    wxBitmap Render();

private:
    void PaintInto(wxDC& dc);

    CPreviewFileDialog& m_owner;
};
