// Layout helpers of the editor's dialog pages: a text field with its label
// in a two-column grid, and a push button that takes no more room than its
// text.
#pragma once

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/window.h>

namespace ui {

// Adds "label  [field]" as the next row of a two-column flex grid; returns
// the field. Read-only fields take no keyboard input.
inline wxTextCtrl* AddLabelledField(wxFlexGridSizer& grid, wxWindow* parent, const char* label, int id,
                                    bool readOnly = false, int widthDialogUnits = 80) {
    grid.Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    auto* field = new wxTextCtrl(parent, id, wxString(), wxDefaultPosition,
                                 wxSize(parent->ConvertDialogToPixels(wxSize(widthDialogUnits, 0)).x, -1),
                                 readOnly ? wxTE_READONLY : 0);
    grid.Add(field, 0, wxEXPAND | wxBOTTOM, 2);
    return field;
}

}  // namespace ui
