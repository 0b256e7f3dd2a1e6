/*
 * Lays out a small fixed box with a picture, two lines of text and a button, and keeps no state of
 * its own.
 */
#include "WJEdit2/Dialogs/CDlgAbout.h"

#include "WJEdit2/Shell/ResourcePictures.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

CDlgAbout::CDlgAbout(wxWindow* pParent) : ui::Dialog(IDD, pParent, "About WJEdit") {}

void CDlgAbout::BuildLayout() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    const wxBitmap icon = LoadResourcePicture("icon", 128);
    // The picture is optional: if it did not load, the row starts with the texts and the box still
    // works.
    if (icon.IsOk()) row->Add(new wxStaticBitmap(this, IDC_ICON, icon), 0, wxALL, 8);
    auto* texts = new wxBoxSizer(wxVERTICAL);
    texts->Add(new wxStaticText(this, IDC_VERSION, "WJEdit Version 2.0"), 0, wxBOTTOM, 4);
    // No address is known for the program's link: plain text.
    texts->Add(new wxStaticText(this, IDC_LINK, "WJEdit 2"));
    row->Add(texts, 1, wxALL, 8);
    row->Add(new wxButton(this, wxID_OK, "OK"), 0, wxALL, 8);
    column->Add(row);
    SetSizer(column);
}
