/*
 * Builds a titled box holding a two-column grid of labels and empty text fields, and hooks the
 * same commit callback to both fields.
 */
#include "WJEdit2/Panels/WidthHeightGroup.h"

#include "platform/ui/FieldCommit.h"

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <utility>

void AddWidthHeightGroup(wxWindow* parent, wxSizer* sizer, const char* title, int widthId, int heightId,
                         const std::function<void()>& onCommit) {
    auto* group = new wxStaticBoxSizer(wxVERTICAL, parent, title);
    sizer->Add(group, 0, wxEXPAND | wxTOP, 2);
    // The arguments are columns, vertical gap and horizontal gap; column 1, with the fields, takes
    // the spare width.
    auto* grid = new wxFlexGridSizer(2, 2, 2);
    grid->AddGrowableCol(1);
    group->Add(grid, 0, wxEXPAND);
    for (auto [id, text] : {std::pair{widthId, "Width"}, std::pair{heightId, "Height"}}) {
        grid->Add(new wxStaticText(group->GetStaticBox(), wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL);
        auto* field = new wxTextCtrl(group->GetStaticBox(), id, "");
        grid->Add(field, 0, wxEXPAND);
        ui::SetFieldCommit(*field, onCommit);
    }
}
