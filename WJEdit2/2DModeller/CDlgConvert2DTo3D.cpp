/*
 * Asks for a projection plane and whether to take only the selection. BuildLayout creates the
 * controls, DoDataExchange ties them to the two public members, and the opener reads its answer
 * from those.
 */
#include "WJEdit2/2DModeller/CDlgConvert2DTo3D.h"

#include "WJEdit2/Shell/ResourcePictures.h"
#include "platform/ui/DataExchange.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>

CDlgConvert2DTo3D::CDlgConvert2DTo3D(wxWindow* pParent) : ui::Dialog(IDD, pParent, "Convert 2D data to 3D data") {}

void CDlgConvert2DTo3D::BuildLayout() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Projection plane:");
    // wxRB_GROUP on the first button opens the group, and the two after it join it, so exactly one
    // plane can be chosen. Keep the order XZ, XY, ZY in step with the indexes 0, 1, 2 of
    // m_nProjection.
    group->Add(new wxRadioButton(group->GetStaticBox(), IDC_XZ, "XZ Projection", wxDefaultPosition, wxDefaultSize,
                                 wxRB_GROUP),
               0, wxALL, 3);
    group->Add(new wxRadioButton(group->GetStaticBox(), IDC_XY, "XY Projection"), 0, wxALL, 3);
    group->Add(new wxRadioButton(group->GetStaticBox(), IDC_ZY, "ZY Projection"), 0, wxALL, 3);
    row->Add(group, 0, wxEXPAND);
    row->Add(new wxStaticBitmap(this, IDC_PICTURE, LoadResourcePicture("bitmap", 316)), 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 7);
    column->Add(row, 0, wxLEFT | wxRIGHT | wxTOP, 7);
    column->Add(new wxCheckBox(this, IDC_ONLY_SELECTED, "Only Selected"), 0, wxLEFT | wxRIGHT | wxTOP, 7);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, "Ok"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
    column->Add(buttons, 0, wxALL | wxEXPAND, 7);
    SetSizer(column);
}

void CDlgConvert2DTo3D::DoDataExchange(ui::DataExchange& exchange) {
    // One index covers all three buttons, named by the first of the group.
    exchange.Radio(IDC_XZ, m_nProjection);
    exchange.Check(IDC_ONLY_SELECTED, m_nOnlySelected);
}
