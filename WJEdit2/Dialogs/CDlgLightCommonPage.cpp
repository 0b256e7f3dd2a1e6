/*
 * Edits the general values of a light, with the page's members as a working copy between controls
 * and light. UpdateFromLight fills the members and controls; each handler then reads just its own
 * input, writes it to the light and calls Changed. Radius and spot angle have two controls each, a
 * number field and a trackbar, and a change in one is carried over to the other. SetLight and
 * SetDocument must run before UpdateFromLight, since the controls are enabled only when both are
 * set.
 */
#include "WJEdit2/Dialogs/CDlgLightCommonPage.h"

#include "WJEdit2/Dialogs/ElementEdited.h"
#include "WJEngine2/Curves/CLight.h"
#include "WJEngine2/Foundation/strutil.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FieldCommit.h"
#include "platform/ui/NumberField.h"
#include "platform/ui/Trackbar.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cfloat>

void CDlgLightCommonPage::BuildLayout() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    const int checks[] = {IDC_DISABLE_LIGHT, IDC_GLOBAL_LIGHT, IDC_RAY_TRACE, IDC_REAL_TIME_LIGHTING, IDC_SPOT_LIGHT};
    const char* checkTexts[] = {"Disable Light", "Global Light", "Ray Trace", "Real Time Lighting", "Spot Light"};
    auto* flags = new wxGridSizer(2, wxSize(8, 2));
    for (int i = 0; i < 5; ++i) {
        auto* check = new wxCheckBox(this, checks[i], checkTexts[i]);
        // All five boxes share one handler, which reads every one of them again, so it need not
        // know which was clicked.
        check->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnCheck(); });
        flags->Add(check);
    }
    column->Add(flags, 0, wxALL, 6);

    const wxSize fieldSize = ConvertDialogToPixels(wxSize(46, 12));
    const wxSize barSize = ConvertDialogToPixels(wxSize(90, 14));
    auto* sizes = new wxFlexGridSizer(3, wxSize(6, 4));
    // The limits given to the field span the finite float range, while the trackbar beside it
    // covers 0 to 1000. A radius can therefore be typed that the bar has no position for.
    auto* radius = new ui::NumberField(this, IDC_RADIUS, ui::NumberField::Kind::Float, IsFloatString, -FLT_MAX,
                                       FLT_MAX, fieldSize);
    radius->SetCommitHandler([this](float value) { OnRadiusCommit(value); });
    auto* radiusBar = new ui::Trackbar(this, IDC_RADIUS_SLIDER, 0.f, 1000.f, barSize);
    radiusBar->SetScrollHandler([this](float value) { OnTrackbar(IDC_RADIUS_SLIDER, value); });
    sizes->Add(new wxStaticText(this, wxID_ANY, "Radius"), 0, wxALIGN_CENTER_VERTICAL);
    sizes->Add(radius);
    sizes->Add(radiusBar);
    auto* angle = new ui::NumberField(this, IDC_SPOT_ANGLE, ui::NumberField::Kind::Float, IsFloatString, 0.f, 180.f,
                                      fieldSize);
    angle->SetCommitHandler([this](float value) { OnSpotAngleCommit(value); });
    auto* angleBar = new ui::Trackbar(this, IDC_SPOT_ANGLE_SLIDER, 0.f, 180.f, barSize);
    angleBar->SetScrollHandler([this](float value) { OnTrackbar(IDC_SPOT_ANGLE_SLIDER, value); });
    sizes->Add(new wxStaticText(this, wxID_ANY, "Spot Angle"), 0, wxALIGN_CENTER_VERTICAL);
    sizes->Add(angle);
    sizes->Add(angleBar);
    column->Add(sizes, 0, wxALL, 6);

    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    nameRow->Add(new wxStaticText(this, wxID_ANY, "Name:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    auto* name = new wxTextCtrl(this, IDC_NAME, wxString(), wxDefaultPosition, ConvertDialogToPixels(wxSize(120, 12)));
    ui::SetFieldCommit(*name, [this] { OnNameCommit(); });
    nameRow->Add(name, 1);
    column->Add(nameRow, 0, wxALL | wxEXPAND, 6);

    auto* position = new wxStaticBoxSizer(wxHORIZONTAL, this, "Position");
    wxWindow* box = position->GetStaticBox();
    const int axes[] = {IDC_X, IDC_Y, IDC_Z};
    const char* axisTexts[] = {"x:", "y:", "z:"};
    float* members[] = {&m_fX, &m_fY, &m_fZ};
    for (int i = 0; i < 3; ++i) {
        position->Add(new wxStaticText(box, wxID_ANY, axisTexts[i]), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
        auto* field = new wxTextCtrl(box, axes[i], wxString(), wxDefaultPosition, fieldSize);
        // The lambda outlives this function, so it takes copies of the id and the member pointer;
        // a reference to the local arrays would dangle. The pointer itself leads to a member of
        // this page.
        const int id = axes[i];
        float* member = members[i];
        ui::SetFieldCommit(*field, [this, id, member, i] { OnPositionCommit(id, *member, i); });
        position->Add(field, 0, wxALL, 4);
    }
    column->Add(position, 0, wxALL, 6);
    SetSizer(column);
}

// Radius and spot angle are left out: they sit in NumberField controls, which ShowMembers fills
// and whose commit handlers deliver the value. Reading the page with UpdateData(true) does not
// fetch them.
void CDlgLightCommonPage::DoDataExchange(ui::DataExchange& dx) {
    dx.Check(IDC_DISABLE_LIGHT, m_nDisableLight);
    dx.Check(IDC_GLOBAL_LIGHT, m_nGlobalLight);
    dx.Check(IDC_RAY_TRACE, m_nRayTrace);
    dx.Check(IDC_REAL_TIME_LIGHTING, m_nRealTimeLighting);
    dx.Check(IDC_SPOT_LIGHT, m_nSpotLight);
    dx.Text(IDC_NAME, m_strName);
    dx.Text(IDC_X, m_fX);
    dx.Text(IDC_Y, m_fY);
    dx.Text(IDC_Z, m_fZ);
}

void CDlgLightCommonPage::ShowMembers() {
    UpdateData(false);
    // A cast that fails, or an id with no control, gives null and the field is skipped.
    if (auto* field = dynamic_cast<ui::NumberField*>(GetDlgItem(IDC_RADIUS))) field->SetNumber(m_fRadius);
    if (auto* field = dynamic_cast<ui::NumberField*>(GetDlgItem(IDC_SPOT_ANGLE))) field->SetNumber(m_fSpotAngle);
}

// Without a light the members and the shown values stay as they were and the controls are only
// disabled. The trackbars are not moved here; UpdateSliders does that.
void CDlgLightCommonPage::UpdateFromLight() {
    if (m_pLight != nullptr) {
        m_nDisableLight = m_pLight->m_disabled;
        m_nGlobalLight = m_pLight->m_globalLight;
        m_nRayTrace = m_pLight->m_rayTrace;
        m_nRealTimeLighting = m_pLight->m_realTimeLighting;
        m_nSpotLight = m_pLight->m_spotLight;
        m_fRadius = m_pLight->m_radius;
        m_fSpotAngle = m_pLight->m_spotAngle;
        // A std::string must not be assigned a null pointer, so a light without a name gives an
        // empty string.
        m_strName = m_pLight->GetName() != nullptr ? m_pLight->GetName() : "";
        m_fX = m_pLight->m_position.x;
        m_fY = m_pLight->m_position.y;
        m_fZ = m_pLight->m_position.z;
        ShowMembers();
    }
    const bool editable = m_pLight != nullptr && m_pDocument != nullptr;
    for (wxWindow* child : GetChildren()) {
        if (dynamic_cast<wxStaticText*>(child) == nullptr) child->Enable(editable);
    }
    // These three fields have the "Position" box as their parent, so the loop over the page's
    // direct children does not reach them.
    for (int id : {IDC_X, IDC_Y, IDC_Z}) {
        if (wxWindow* field = GetDlgItem(id)) field->Enable(editable);
    }
    // Has to come after the loop above, which has just enabled both spot angle controls along with
    // the rest.
    const bool spot = editable && m_nSpotLight != 0;
    if (wxWindow* field = GetDlgItem(IDC_SPOT_ANGLE)) field->Enable(spot);
    if (wxWindow* bar = GetDlgItem(IDC_SPOT_ANGLE_SLIDER)) bar->Enable(spot);
}

// Scales each value to a bar position from 0 to 100 and cuts off the fraction: an angle of 45
// gives 45 * 100 / 180 = 25, and 46 also gives 25. A radius of 255 gives 25. The number fields are
// then filled from the members, so they keep the full value.
void CDlgLightCommonPage::UpdateSliders() {
    if (auto* bar = dynamic_cast<ui::Trackbar*>(GetDlgItem(IDC_SPOT_ANGLE_SLIDER)))
        bar->SetValue(static_cast<int>(m_fSpotAngle * 100.f / 180.f));
    if (auto* bar = dynamic_cast<ui::Trackbar*>(GetDlgItem(IDC_RADIUS_SLIDER)))
        bar->SetValue(static_cast<int>(m_fRadius / 10.f));
    ShowMembers();
}

void CDlgLightCommonPage::Changed() { NoteElementEdited(m_pDocument); }

void CDlgLightCommonPage::OnCheck() {
    if (m_pLight == nullptr) return;
    // A local exchange limited to the five boxes leaves the text fields alone, so a half-typed
    // number cannot disturb a click on a box.
    ui::DataExchange dx(*this, true);
    dx.Check(IDC_DISABLE_LIGHT, m_nDisableLight);
    dx.Check(IDC_GLOBAL_LIGHT, m_nGlobalLight);
    dx.Check(IDC_RAY_TRACE, m_nRayTrace);
    dx.Check(IDC_REAL_TIME_LIGHTING, m_nRealTimeLighting);
    dx.Check(IDC_SPOT_LIGHT, m_nSpotLight);
    // Compared before the light is written; afterwards the two would always be equal and the spot
    // angle controls would not follow the box.
    const bool spotChanged = m_pLight->m_spotLight != static_cast<std::uint8_t>(m_nSpotLight);
    m_pLight->m_disabled = static_cast<std::uint8_t>(m_nDisableLight);
    m_pLight->m_globalLight = static_cast<std::uint8_t>(m_nGlobalLight);
    m_pLight->m_rayTrace = static_cast<std::uint8_t>(m_nRayTrace);
    m_pLight->m_realTimeLighting = static_cast<std::uint8_t>(m_nRealTimeLighting);
    m_pLight->m_spotLight = static_cast<std::uint8_t>(m_nSpotLight);
    Changed();
    // All five flags are in the light by now, which matters because UpdateFromLight loads the
    // members from it again.
    if (spotChanged) UpdateFromLight();
}

void CDlgLightCommonPage::OnNameCommit() {
    if (m_pLight == nullptr) return;
    ui::DataExchange dx(*this, true);
    dx.Text(IDC_NAME, m_strName);
    m_pLight->SetName(m_strName.c_str());
    Changed();
}

// Serves all three axes: nId names the field to read, fMember the page's copy and nAxis (0 to 2)
// the coordinate in the light. Text that does not convert leaves the light unchanged and the
// document untold.
void CDlgLightCommonPage::OnPositionCommit(int nId, float& fMember, int nAxis) {
    if (m_pLight == nullptr) return;
    ui::DataExchange dx(*this, true);
    dx.Text(nId, fMember);
    if (dx.Failed()) return;
    float* coordinates[] = {&m_pLight->m_position.x, &m_pLight->m_position.y, &m_pLight->m_position.z};
    *coordinates[nAxis] = fMember;
    Changed();
}

void CDlgLightCommonPage::OnRadiusCommit(float fValue) {
    if (m_pLight == nullptr) return;
    m_fRadius = fValue;
    m_pLight->m_radius = m_fRadius;
    // UpdateSliders works from the members, so m_fRadius must be set before this call.
    UpdateSliders();
    Changed();
}

void CDlgLightCommonPage::OnSpotAngleCommit(float fValue) {
    if (m_pLight == nullptr) return;
    m_fSpotAngle = fValue;
    m_pLight->m_spotAngle = m_fSpotAngle;
    UpdateSliders();
    Changed();
}

void CDlgLightCommonPage::OnTrackbar(int nId, float fValue) {
    if (m_pLight == nullptr) return;
    // Only the moved trackbar sets its value: the other one's position is a
    // truncated copy of its value and would round it away.
    if (nId == IDC_RADIUS_SLIDER) m_fRadius = fValue;
    else m_fSpotAngle = fValue;
    // The moved bar already stands where the user put it, so only the number fields need the new
    // value. Both values are then stored; the one not moved is written from its member, at full
    // precision.
    ShowMembers();
    m_pLight->m_radius = m_fRadius;
    m_pLight->m_spotAngle = m_fSpotAngle;
    Changed();
}
