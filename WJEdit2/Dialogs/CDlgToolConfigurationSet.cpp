/*
 * Builds the window from nested sizers: a row with the framed list and its description field, the
 * picture buttons at its right, and the closing button below. The constructor only hands the id,
 * parent and caption to ui::Dialog; the controls come from the BuildLayout override.
 */
#include "WJEdit2/Dialogs/CDlgToolConfigurationSet.h"

#include "WJEngine2/Foundation/ErrorLog.h"
#include "platform/ui/BitmapButton.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string>

namespace {

// 232 gives "/res/bitmap232.xpm" below StartDirectory.
std::string BitmapPath(int number) {
    return std::string(StartDirectory) + "/res/bitmap" + std::to_string(number) + ".xpm";
}

}  // namespace

CDlgToolConfigurationSet::CDlgToolConfigurationSet(wxWindow* pParent)
    : ui::Dialog(IDD, pParent, "Tool configuration set") {}

void CDlgToolConfigurationSet::BuildLayout() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Set List");
    // The framed controls take the static box as parent, as wxWidgets asks for the contents of a
    // wxStaticBoxSizer.
    wxWindow* box = group->GetStaticBox();
    // The sort style means that a row's index need not follow the order of insertion.
    group->Add(new wxListBox(box, IDC_SET_LIST, wxDefaultPosition, ConvertDialogToPixels(wxSize(153, 68)), 0,
                             nullptr, wxLB_SORT | wxLB_SINGLE),
               0, wxALL, 4);
    group->Add(new wxStaticText(box, wxID_ANY, "Description"), 0, wxLEFT | wxTOP, 4);
    group->Add(new wxTextCtrl(box, IDC_DESCRIPTION, wxString(), wxDefaultPosition,
                              ConvertDialogToPixels(wxSize(152, 42)), wxTE_MULTILINE | wxHSCROLL),
               0, wxALL, 4);
    row->Add(group, 1, wxALL | wxEXPAND, 6);
    auto* pictures = new wxBoxSizer(wxVERTICAL);
    const wxSize size = ConvertDialogToPixels(wxSize(18, 18));
    pictures->Add(new ui::BitmapButton(this, IDC_SELECT_SET, BitmapPath(232),
                                       "Select current tool set and set in the tool", size),
                  0, wxTOP, 12);
    pictures->Add(new ui::BitmapButton(this, IDC_SAVE_SET, BitmapPath(240), "Save current tool set to list", size),
                  0, wxTOP, 4);
    row->Add(pictures, 0, wxRIGHT, 6);
    column->Add(row, 1, wxEXPAND);
    column->Add(new wxButton(this, IDC_CLOSE, "Close"), 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 6);
    // The window owns the sizer tree from here on.
    SetSizer(column);
}
