/*
 * Edits the shadow-map settings and keeps three views of the brightness in step: the member, the
 * text field and the trackbar. Dragging the trackbar writes the member and the field, while
 * leaving the field writes the member and moves the trackbar. The trackbar has no part in
 * DoDataExchange, so UpdateSliders must follow wherever the member may have changed by another
 * route. Check clicks go through OnCheck, which reads all controls, settles conflicts between
 * boxes and writes the members back.
 */
#include "WJEdit2/Dialogs/CDlgShadowOptions.h"

#include "WJEngine2/Foundation/strutil.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FieldCommit.h"
#include "platform/ui/Trackbar.h"
#include "platform/win32/MessageBox.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <string>

CDlgShadowOptions::CDlgShadowOptions(wxWindow* pParent) : ui::Dialog(IDD, pParent, "Shadow Options") {}

void CDlgShadowOptions::BuildLayout() {
    auto* column = new wxBoxSizer(wxVERTICAL);

    auto* sizes = new wxBoxSizer(wxHORIZONTAL);
    const struct {
        int id;
        const char* text;
    } radios[] = {{IDC_RES_64, "64x64"},
                  {IDC_RES_128, "128x128"},
                  {IDC_RES_256, "256x256"},
                  {IDC_RES_512, "512x512"},
                  {IDC_RES_1024, "1024x1024"}};
    // wxRB_GROUP on the first button starts the group and the later ones join it. The exchange
    // names only IDC_RES_64 and yields the position in the group, so "256x256" gives 2, and the
    // order of this table must match the meaning of m_nResolution.
    for (const auto& radio : radios)
        sizes->Add(new wxRadioButton(this, radio.id, radio.text, wxDefaultPosition, wxDefaultSize,
                                     radio.id == IDC_RES_64 ? wxRB_GROUP : 0),
                   0, wxRIGHT, 8);
    column->Add(sizes, 0, wxALL, 8);

    auto* brightness = new wxBoxSizer(wxHORIZONTAL);
    brightness->Add(new wxStaticText(this, wxID_ANY, "Shadow Brightness [0..1]"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
                    6);
    m_pBrightness =
        new wxTextCtrl(this, IDC_BRIGHTNESS, wxString(), wxDefaultPosition, ConvertDialogToPixels(wxSize(40, 12)));
    brightness->Add(m_pBrightness, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_pSlider = new ui::Trackbar(this, IDC_BRIGHTNESS_SLIDER, 0.0f, 1.0f, ConvertDialogToPixels(wxSize(100, 14)));
    brightness->Add(m_pSlider, 1, wxALIGN_CENTER_VERTICAL);
    column->Add(brightness, 0, wxLEFT | wxRIGHT | wxEXPAND, 8);

    auto* generate = new wxStaticBoxSizer(wxHORIZONTAL, this, "Generate Shadow Map Coord:");
    auto* defaults = new wxStaticBoxSizer(wxHORIZONTAL, this, "Set Default Shadow Map Coord:");
    const struct {
        wxStaticBoxSizer* group;
        int id;
        const char* text;
    } checks[] = {{generate, IDC_GEN_LANDSCAPE, "Landscape"},
                  {generate, IDC_GEN_ROAD, "Road"},
                  {generate, IDC_GEN_INSERTED, "Inserted"},
                  {defaults, IDC_DEFAULT_ROAD, "Road"},
                  {defaults, IDC_DEFAULT_INSERTED, "Inserted"}};
    for (const auto& check : checks) {
        auto* box = new wxCheckBox(check.group->GetStaticBox(), check.id, check.text);
        check.group->Add(box, 0, wxALL, 4);
        // The handler outlives this method and its local table, so it captures a copy of the id
        // and not a reference to the row.
        const int id = check.id;
        box->Bind(wxEVT_CHECKBOX, [this, id](wxCommandEvent&) { OnCheck(id); });
    }
    column->Add(generate, 0, wxALL | wxEXPAND, 8);
    column->Add(defaults, 0, wxLEFT | wxRIGHT | wxEXPAND, 8);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, "Compile"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Close"));
    column->Add(buttons, 0, wxALL | wxEXPAND, 8);
    SetSizer(column);

    // The trackbar position counts hundredths, so 37 becomes 0.37. ChangeValue sets the field
    // without sending a text event, unlike SetValue.
    m_pSlider->SetScrollHandler([this](float) {
        m_fBrightness = static_cast<float>(m_pSlider->GetValue()) / 100.0f;
        m_pBrightness->ChangeValue(wxString::FromUTF8(ui::DataExchange::FormatFloat(m_fBrightness)));
    });
    ui::SetFieldCommit(*m_pBrightness, [this] { OnBrightnessLeft(); });
}

bool CDlgShadowOptions::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    // The exchange fills the text field but not the trackbar, which would otherwise not show the
    // opener's brightness.
    UpdateSliders();
    return true;
}

void CDlgShadowOptions::DoDataExchange(ui::DataExchange& exchange) {
    exchange.Radio(IDC_RES_64, m_nResolution);
    exchange.Text(IDC_BRIGHTNESS, m_fBrightness);
    // Tests the member, so it has to follow the Text line that fills it.
    exchange.MinMaxFloat(m_fBrightness, 0.0f, 1.0f);
    exchange.Check(IDC_GEN_LANDSCAPE, m_nGenLandscape);
    exchange.Check(IDC_GEN_ROAD, m_nGenRoad);
    exchange.Check(IDC_GEN_INSERTED, m_nGenInserted);
    exchange.Check(IDC_DEFAULT_ROAD, m_nDefaultRoad);
    exchange.Check(IDC_DEFAULT_INSERTED, m_nDefaultInserted);
}

void CDlgShadowOptions::UpdateSliders() {
    if (m_pSlider != nullptr) m_pSlider->ShowValue(m_fBrightness);
}

void CDlgShadowOptions::OnBrightnessLeft() {
    // A number is taken as typed; the range is checked when the controls are read.
    const std::string text = m_pBrightness->GetValue().utf8_string();
    // strtod returns 0 for text that holds no number, so without this test an emptied field would
    // set the brightness to 0. Rejected text leaves the member and the trackbar as they were.
    if (!IsFloatString(text.c_str())) return;
    m_fBrightness = static_cast<float>(std::strtod(text.c_str(), nullptr));
    UpdateSliders();
}

void CDlgShadowOptions::OnCheck(int id) {
    if (!UpdateData(true)) return;
    // A "Generate" box and the "Set Default" box of the same objects exclude each other.
    switch (id) {
        // After the read both boxes of a pair can be 1, and only the id tells which was clicked
        // last and wins. Ticking IDC_DEFAULT_ROAD while m_nGenRoad is 1 clears m_nGenRoad.
        // Unticking a box leaves its partner alone, so both may be off.
        case IDC_GEN_ROAD:
            if (m_nGenRoad != 0) m_nDefaultRoad = 0;
            break;
        case IDC_DEFAULT_ROAD:
            if (m_nDefaultRoad != 0) m_nGenRoad = 0;
            break;
        case IDC_GEN_INSERTED:
            if (m_nGenInserted != 0) m_nDefaultInserted = 0;
            break;
        case IDC_DEFAULT_INSERTED:
            if (m_nDefaultInserted != 0) m_nGenInserted = 0;
            break;
        // Landscape has no "Set Default" box, so its tick conflicts with nothing.
        default:
            break;
    }
    // Until this write the cleared partner still looks ticked on the screen, and the next read
    // would bring its 1 back.
    UpdateData(false);
    // The read above may have taken in a newly typed brightness, which the trackbar has yet to
    // show.
    UpdateSliders();
}

void CDlgShadowOptions::OnCancel() {
    // "Close" reads the controls too: a brightness out of range keeps the dialog open.
    if (!UpdateData(true)) return;
    // By now the read has overwritten the members even though the dialog is cancelled, so the
    // opener must go by the result and not expect the old values.
    EndDialog(win32::IDCANCEL);
}
