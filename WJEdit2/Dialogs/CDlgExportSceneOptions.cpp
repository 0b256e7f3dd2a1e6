/*
 * Offers four check boxes for the computations of an export and hands the choice back in four int
 * members, which DoDataExchange ties to the boxes by id. Nothing is computed or written here; the
 * dialog only collects the switches.
 */
#include "WJEdit2/Dialogs/CDlgExportSceneOptions.h"

#include "platform/ui/DataExchange.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>

CDlgExportSceneOptions::CDlgExportSceneOptions(wxWindow* pParent)
    : ui::Dialog(IDD, pParent, "Export WJ2 Scene options") {}

void CDlgExportSceneOptions::BuildLayout() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    const struct {
        int id;
        const char* text;
    } checks[] = {{IDC_CALC_NORMALS, "Calculate Normals"},
                  {IDC_CALC_SHADOW_MAPS, "Calculate ShadowMaps"},
                  {IDC_CALC_ENV_CUBE_MAPS, "Calculate EnvCubeMaps"},
                  {IDC_CALC_IMPOSTERS, "Calculate Imposters"}};
    for (const auto& check : checks)
        column->Add(new wxCheckBox(this, check.id, check.text), 0, wxLEFT | wxRIGHT | wxTOP, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    // "Export" carries the standard OK id and "Cancel" the standard cancel id, so the opener tells
    // them apart by the dialog's result.
    buttons->Add(new wxButton(this, wxID_OK, "Export"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
    column->Add(buttons, 0, wxALL | wxEXPAND, 8);
    SetSizer(column);
}

// Runs in both directions, so values set before the dialog is shown appear as the initial ticks.
void CDlgExportSceneOptions::DoDataExchange(ui::DataExchange& exchange) {
    exchange.Check(IDC_CALC_NORMALS, m_nCalcNormals);
    exchange.Check(IDC_CALC_SHADOW_MAPS, m_nCalcShadowMaps);
    exchange.Check(IDC_CALC_ENV_CUBE_MAPS, m_nCalcEnvCubeMaps);
    exchange.Check(IDC_CALC_IMPOSTERS, m_nCalcImposters);
}
