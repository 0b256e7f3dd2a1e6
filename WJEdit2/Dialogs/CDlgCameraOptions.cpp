/*
 * Shows the camera's projection, position and grid values in three titled groups and exchanges
 * them with the dialog's members. BuildLayout creates the text fields empty, and DoDataExchange
 * ties them to the members by control id, so a new value needs an entry in both. The camera itself
 * is not touched here; the values stay in the members.
 */
#include "WJEdit2/Dialogs/CDlgCameraOptions.h"

#include "platform/ui/DataExchange.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CDlgCameraOptions::CDlgCameraOptions(wxWindow* pParent) : ui::Dialog(IDD, pParent, "Camera options") {}

void CDlgCameraOptions::BuildLayout() {
    struct Field {
        int id;
        const char* label;
    };
    // Builds one titled box with two columns, label and text field, a row per entry. The controls
    // are children of the static box, not of the dialog, and gaps and field sizes are in dialog
    // units, so they follow the font.
    auto group = [this](const char* title, std::initializer_list<Field> fields) {
        auto* box = new wxStaticBoxSizer(wxVERTICAL, this, title);
        auto* grid = new wxFlexGridSizer(2, ConvertDialogToPixels(wxSize(4, 3)));
        for (const Field& field : fields) {
            grid->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, field.label), 0, wxALIGN_CENTER_VERTICAL);
            grid->Add(new wxTextCtrl(box->GetStaticBox(), field.id, wxString(), wxDefaultPosition,
                                     ConvertDialogToPixels(wxSize(50, 14))));
        }
        box->Add(grid, 0, wxALL, 4);
        return box;
    };
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(group("Projection", {{IDC_PROJ_SCALE_X, "ProjScale X"},
                                     {IDC_PROJ_SCALE_Y, "ProjScale Y"},
                                     {IDC_ZNEAR, "ZNear"},
                                     {IDC_ZBACK, "ZBack"}}),
                0, wxLEFT | wxRIGHT | wxTOP | wxEXPAND, 7);
    column->Add(group("Position", {{IDC_X, "x:"}, {IDC_Y, "y:"}, {IDC_Z, "z:"}}), 0,
                wxLEFT | wxRIGHT | wxTOP | wxEXPAND, 7);
    column->Add(group("Grid", {{IDC_GRID_STEP, "Grid Step"}, {IDC_SUBGRID_STEP, "SubGrid Step"}}), 0,
                wxLEFT | wxRIGHT | wxTOP | wxEXPAND, 7);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, "Ok"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
    column->Add(buttons, 0, wxALL | wxEXPAND, 7);
    SetSizer(column);
}

// A range check directly follows the exchange of its own field, so it sees the value just
// exchanged; keep the pairs together. The lower limits, such as 0.0001 for ZNear and 0.1 for the
// scales and grid steps, exclude zero and negative values. The position has no limits, as any
// coordinate may be meant.
void CDlgCameraOptions::DoDataExchange(ui::DataExchange& exchange) {
    exchange.Text(IDC_PROJ_SCALE_X, m_fProjScaleX);
    exchange.MinMaxFloat(m_fProjScaleX, 0.1f, 100.f);
    exchange.Text(IDC_PROJ_SCALE_Y, m_fProjScaleY);
    exchange.MinMaxFloat(m_fProjScaleY, 0.1f, 100.f);
    exchange.Text(IDC_ZNEAR, m_fZNear);
    exchange.MinMaxFloat(m_fZNear, 0.0001f, 10.f);
    exchange.Text(IDC_ZBACK, m_fZBack);
    exchange.MinMaxFloat(m_fZBack, 0.1f, 1000000.f);
    exchange.Text(IDC_X, m_fX);
    exchange.Text(IDC_Y, m_fY);
    exchange.Text(IDC_Z, m_fZ);
    exchange.Text(IDC_GRID_STEP, m_fGridStep);
    exchange.MinMaxFloat(m_fGridStep, 0.1f, 1000000.f);
    exchange.Text(IDC_SUBGRID_STEP, m_fSubGridStep);
    exchange.MinMaxFloat(m_fSubGridStep, 0.1f, 1000000.f);
}
