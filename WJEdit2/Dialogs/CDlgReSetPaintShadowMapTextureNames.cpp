/*
 * Pairs two check boxes with two prefix fields and moves all four values between controls and
 * members through DoDataExchange. The class adds no step of its own on opening or closing, so the
 * base dialog decides when that exchange runs.
 */
#include "WJEdit2/Dialogs/CDlgReSetPaintShadowMapTextureNames.h"

#include "platform/ui/DataExchange.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

CDlgReSetPaintShadowMapTextureNames::CDlgReSetPaintShadowMapTextureNames(wxWindow* pParent)
    : ui::Dialog(IDD, pParent, "ReSetPaintShadowMapTextureNames") {}

void CDlgReSetPaintShadowMapTextureNames::BuildLayout() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    // The grid fills row by row in two columns, so each check box must be added just before its
    // own text field.
    auto* fields = new wxFlexGridSizer(2, 4, 8);
    const wxSize fieldSize = ConvertDialogToPixels(wxSize(80, 12));
    fields->Add(new wxCheckBox(this, IDC_PAINT_TEXTURES, "Paint Textures"), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(new wxTextCtrl(this, IDC_PAINT_PREFIX, "", wxDefaultPosition, fieldSize));
    fields->Add(new wxCheckBox(this, IDC_SHADOW_MAP_TEXTURES, "ShadowMap Textures"), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(new wxTextCtrl(this, IDC_SHADOW_MAP_PREFIX, "", wxDefaultPosition, fieldSize));
    column->Add(fields, 0, wxALL, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, "Ok"), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
    column->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 8);
    SetSizer(column);
}

// Prefixes are exchanged whether or not their box is ticked, so a filled prefix alone does not
// mean that its names are to be set.
void CDlgReSetPaintShadowMapTextureNames::DoDataExchange(ui::DataExchange& exchange) {
    exchange.Check(IDC_PAINT_TEXTURES, m_nPaintTextures);
    exchange.Text(IDC_PAINT_PREFIX, m_strPaintPrefix);
    exchange.Check(IDC_SHADOW_MAP_TEXTURES, m_nShadowMapTextures);
    exchange.Text(IDC_SHADOW_MAP_PREFIX, m_strShadowMapPrefix);
}
