/*
 * Shows five check boxes and carries their ticks to five int members. BuildLayout gives each
 * control an id, and DoDataExchange ties the same id to a member, so the two have to agree. No
 * handler for opening or closing is added here, which leaves both to the base dialog.
 */
#include "WJEdit2/Dialogs/CDlgReDefineObjectsBlock.h"

#include "platform/ui/DataExchange.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>

CDlgReDefineObjectsBlock::CDlgReDefineObjectsBlock(wxWindow* pParent)
    : ui::Dialog(IDD, pParent, "ReDefine Objects Block") {}

void CDlgReDefineObjectsBlock::BuildLayout() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    const struct {
        int id;
        const char* text;
    } checks[] = {{IDC_LANDSCAPE, "Landscape"},
                  {IDC_ROAD, "Road"},
                  {IDC_INSERTED, "Inserted"},
                  {IDC_SELECTED_ONLY, "Selected Only"},
                  {IDC_CALC_MIDDLE_REF_OBJECTS, "Calc Middle Ref Objects"}};
    // A row added to the table gets its box from this loop, but its tick reaches the opener only
    // once DoDataExchange has a line for the id too.
    for (const auto& check : checks) column->Add(new wxCheckBox(this, check.id, check.text), 0, wxLEFT | wxRIGHT | wxTOP, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, "Ok"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
    column->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 8);
    SetSizer(column);
}

void CDlgReDefineObjectsBlock::DoDataExchange(ui::DataExchange& dx) {
    dx.Check(IDC_LANDSCAPE, m_nLandscape);
    dx.Check(IDC_ROAD, m_nRoad);
    dx.Check(IDC_INSERTED, m_nInserted);
    dx.Check(IDC_SELECTED_ONLY, m_nSelectedOnly);
    dx.Check(IDC_CALC_MIDDLE_REF_OBJECTS, m_nCalcMiddleRefObjects);
}
