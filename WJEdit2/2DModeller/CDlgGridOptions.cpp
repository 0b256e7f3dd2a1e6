/*
 * Edits three numbers, each through a text box and a trackbar that must agree. The members are the
 * common ground: a scroll computes them from the trackbars and rewrites the boxes, and leaving a
 * box checks and clamps its text, stores it and moves the trackbars. DoDataExchange covers only
 * the text boxes, so SetSliders has to follow any change of the members.
 */
#include "WJEdit2/2DModeller/CDlgGridOptions.h"

#include "WJEngine2/Foundation/strutil.h"
#include "platform/ui/DataExchange.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <cstdlib>

CDlgGridOptions::CDlgGridOptions(wxWindow* pParent) : ui::Dialog(IDD, pParent, "Grid options") {}

void CDlgGridOptions::BuildLayout() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    const struct {
        int field;
        int slider;
        const char* label;
    } rows[] = {{IDC_GRID_STEP, IDC_GRID_STEP_SLIDER, "Grid Step"},
                {IDC_SUBGRID_STEP, IDC_SUBGRID_STEP_SLIDER, "SubGrid Step"},
                {IDC_ANGLE, IDC_ANGLE_SLIDER, "Angle"}};
    for (const auto& row : rows) {
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        line->Add(new wxStaticText(this, wxID_ANY, row.label, wxDefaultPosition, ConvertDialogToPixels(wxSize(50, 8))),
                  0, wxALIGN_CENTER_VERTICAL);
        auto* field =
            new wxTextCtrl(this, row.field, wxString(), wxDefaultPosition, ConvertDialogToPixels(wxSize(50, 12)));
        line->Add(field);
        column->Add(line, 0, wxLEFT | wxRIGHT | wxTOP, 7);
        // Common-control trackbars keep their default range 0 to 100.
        auto* slider = new wxSlider(this, row.slider, 0, 0, 100, wxDefaultPosition, ConvertDialogToPixels(wxSize(110, 14)));
        column->Add(slider, 0, wxLEFT | wxRIGHT | wxEXPAND, 7);
        // Copied for the lambda, because rows is local and gone when the event comes.
        const int id = row.field;
        field->Bind(wxEVT_KILL_FOCUS, [this, id](wxFocusEvent& event) {
            // Skipped so that the text control still does its own focus handling.
            event.Skip();
            OnFieldKillFocus(id);
        });
        slider->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { OnSliderScroll(); });
    }
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, "Ok"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
    column->Add(buttons, 0, wxALL | wxEXPAND, 7);
    SetSizer(column);
}

bool CDlgGridOptions::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    // The exchange does not touch the trackbars, so they are placed here, after the base class has
    // done its part.
    SetSliders();
    return true;
}

void CDlgGridOptions::DoDataExchange(ui::DataExchange& exchange) {
    exchange.Text(IDC_GRID_STEP, m_fGridStep);
    exchange.Text(IDC_SUBGRID_STEP, m_fSubgridStep);
    exchange.Text(IDC_ANGLE, m_fAngle);
}

float* CDlgGridOptions::Member(int id) {
    switch (id) {
    case IDC_GRID_STEP: return &m_fGridStep;
    case IDC_SUBGRID_STEP: return &m_fSubgridStep;
    case IDC_ANGLE: return &m_fAngle;
    default: return nullptr;
    }
}

// Positions are truncated: a step of 2.5 gives 25 and an angle of 90 gives 50. The angle factor
// lies just above 100/180, so 180 reaches 100 and does not fall to 99.
void CDlgGridOptions::SetSliders() {
    const auto set = [this](int id, float position) {
        if (auto* slider = dynamic_cast<wxSlider*>(GetDlgItem(id))) slider->SetValue(static_cast<int>(position));
    };
    set(IDC_GRID_STEP_SLIDER, m_fGridStep * 10.0f);
    set(IDC_SUBGRID_STEP_SLIDER, m_fSubgridStep * 10.0f);
    set(IDC_ANGLE_SLIDER, m_fAngle * 0.5555556f);
}

// Takes all three members from their trackbars, whichever one moved. Position 25 means a step of
// 2.5 or an angle of 45.
void CDlgGridOptions::OnSliderScroll() {
    const auto fraction = [this](int id) {
        auto* slider = dynamic_cast<wxSlider*>(GetDlgItem(id));
        return slider != nullptr ? static_cast<float>(slider->GetValue()) * 0.01f : 0.0f;
    };
    m_fGridStep = fraction(IDC_GRID_STEP_SLIDER) * 10.0f;
    m_fSubgridStep = fraction(IDC_SUBGRID_STEP_SLIDER) * 10.0f;
    m_fAngle = fraction(IDC_ANGLE_SLIDER) * 180.0f;
    UpdateData(false);
    SetSliders();
}

void CDlgGridOptions::OnFieldKillFocus(int id) {
    auto* field = dynamic_cast<wxTextCtrl*>(GetDlgItem(id));
    float* member = Member(id);
    // An id that is not one of the three boxes has no member and is ignored.
    if (field == nullptr || member == nullptr) return;
    char text[64];
    std::string typed = field->GetValue().utf8_string();
    // Refused text is replaced by the member's own value, which then runs through the same
    // clamping and display as typed text.
    if (!IsIntegerString(typed.c_str())) {
        std::snprintf(text, sizeof text, "%2.2f", *member);
        typed = text;
    }
    // Typing 250 gives 180.00 for the angle but 10.00 for a step; a negative number gives 0.00.
    const float maximum = id == IDC_ANGLE ? 180.0f : 10.0f;
    float value = static_cast<float>(std::atof(typed.c_str()));
    if (value < 0.0f) value = 0.0f;
    if (value > maximum) value = maximum;
    *member = value;
    std::snprintf(text, sizeof text, "%2.2f", value);
    // ChangeValue sets the text without sending a text event.
    field->ChangeValue(text);
    SetSliders();
}
