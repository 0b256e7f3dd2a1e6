/*
 * Edits the world's common materials and its global light, with the members standing between the
 * controls and the world. Load copies the selected material, its channel and the light into the
 * members and shows them; Store writes them back to the same places and marks the document when a
 * value differs. Committed fields, trackbars and the light type go through Store at once, while
 * the global change waits for its Apply button. Since Store writes to whatever is selected, a new
 * selection must be followed by Load before anything is stored. Restore depends on a copy of the
 * materials taken beforehand by CopyMaterialsFromWorld.
 */
#include "WJEdit2/Dialogs/CDlgWorldLightEnvironment.h"

#include "WJEdit2/Dialogs/CommonMaterialNames.h"
#include "WJEdit2/Dialogs/DocumentWorld.h"
#include "WJEdit2/Dialogs/LightingChannels.h"
#include "WJEngine2/Foundation/strutil.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FieldCommit.h"
#include "platform/ui/NumberField.h"
#include "platform/ui/Trackbar.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>

namespace {

// The order is fixed: a line's index is the channel number handed to LightingChannelColour and
// LightingChannelMaximum.
const char* const kMaterialChannels[kLightingChannelNum] = {"Ambient",    "Diffuse",    "Specular",    "Emmision",
                                                            "HDRAmbient", "HDRDiffuse", "HDRSpecular", "HDREmissive"};
// In the order of the cases in LightColour.
const char* const kLightChannels[] = {"Ambient", "Diffuse", "Specular"};
// The light's Type is the line's index plus one, so "Spot" at index 1 is stored as 2.
const char* const kLightTypes[] = {"Point", "Spot", "Directional"};
const char* const kComponents[] = {"Red:", "Green:", "Blue:", "Alpha:"};

// This table and the four after it are indexed by colour component, in the order of kComponents
// and of the four floats of a colour. One loop over c can therefore serve a field, its trackbar
// and its value.
const int kMaterialFields[4] = {CDlgWorldLightEnvironment::IDC_MATERIAL_RED, CDlgWorldLightEnvironment::IDC_MATERIAL_GREEN,
                                CDlgWorldLightEnvironment::IDC_MATERIAL_BLUE, CDlgWorldLightEnvironment::IDC_MATERIAL_ALPHA};
const int kMaterialBars[4] = {CDlgWorldLightEnvironment::IDC_MATERIAL_RED_BAR, CDlgWorldLightEnvironment::IDC_MATERIAL_GREEN_BAR,
                              CDlgWorldLightEnvironment::IDC_MATERIAL_BLUE_BAR, CDlgWorldLightEnvironment::IDC_MATERIAL_ALPHA_BAR};
const int kLightFields[4] = {CDlgWorldLightEnvironment::IDC_LIGHT_RED, CDlgWorldLightEnvironment::IDC_LIGHT_GREEN,
                             CDlgWorldLightEnvironment::IDC_LIGHT_BLUE, CDlgWorldLightEnvironment::IDC_LIGHT_ALPHA};
const int kLightBars[4] = {CDlgWorldLightEnvironment::IDC_LIGHT_RED_BAR, CDlgWorldLightEnvironment::IDC_LIGHT_GREEN_BAR,
                           CDlgWorldLightEnvironment::IDC_LIGHT_BLUE_BAR, CDlgWorldLightEnvironment::IDC_LIGHT_ALPHA_BAR};
const int kGlobalFields[4] = {CDlgWorldLightEnvironment::IDC_GLOBAL_RED, CDlgWorldLightEnvironment::IDC_GLOBAL_GREEN,
                              CDlgWorldLightEnvironment::IDC_GLOBAL_BLUE, CDlgWorldLightEnvironment::IDC_GLOBAL_ALPHA};

// The style-A fields that store when left; the second group also sets the
// trackbars.
const int kStoreFields[] = {
    CDlgWorldLightEnvironment::IDC_POWER,        CDlgWorldLightEnvironment::IDC_POSITION_X,
    CDlgWorldLightEnvironment::IDC_POSITION_Y,   CDlgWorldLightEnvironment::IDC_POSITION_Z,
    CDlgWorldLightEnvironment::IDC_DIRECTION_X,  CDlgWorldLightEnvironment::IDC_DIRECTION_Y,
    CDlgWorldLightEnvironment::IDC_DIRECTION_Z,  CDlgWorldLightEnvironment::IDC_ATTENUATION0,
    CDlgWorldLightEnvironment::IDC_ATTENUATION1, CDlgWorldLightEnvironment::IDC_ATTENUATION2,
    CDlgWorldLightEnvironment::IDC_RANGE,        CDlgWorldLightEnvironment::IDC_FALLOFF,
    CDlgWorldLightEnvironment::IDC_THETA,        CDlgWorldLightEnvironment::IDC_PHI,
};
const int kCoefficientFields[] = {CDlgWorldLightEnvironment::IDC_REFLECTION, CDlgWorldLightEnvironment::IDC_REFRACTION,
                                  CDlgWorldLightEnvironment::IDC_FRESNEL_POW, CDlgWorldLightEnvironment::IDC_FRESNEL_PART};

// The sun stands this far from the origin along the ground, whatever its
// heading and altitude.
constexpr double kSunGroundDistance = 100000.0;
constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;

// Where the sun stands for a heading and altitude in degrees.
void SunPosition(float heading, float altitude, float* position) {
    // Heading 0 gives x = 0 and z = 100000, heading 90 gives x = 100000 and z = 0. The heading is
    // taken from 90 because it turns from the z axis towards x, while cosine and sine count from
    // the x axis.
    position[0] = static_cast<float>(std::cos((90.0 - heading) * kRadiansPerDegree) * kSunGroundDistance);
    // The height is the sine times the ground distance, not the tangent: altitude 30 gives y =
    // 50000 and 90 gives y = 100000. HeadingAndAltitudeOf relies on this with its arcsine, so the
    // two must change together.
    position[1] = static_cast<float>(std::sin(altitude * kRadiansPerDegree) * kSunGroundDistance);
    position[2] = static_cast<float>(std::sin((90.0 - heading) * kRadiansPerDegree) * kSunGroundDistance);
}

// The heading (0 up to 360) and altitude (-90 to 90) that SunPosition turns
// into this position: the heading from its direction along the ground, the
// altitude from its height over its distance along the ground, so a position
// typed at another distance reads as the sun in its direction. Straight above
// or below the origin there is no heading: the heading is kept, and at the
// origin the altitude too.
void HeadingAndAltitudeOf(const float* position, float* heading, float* altitude) {
    const double x = position[0];
    const double y = position[1];
    const double z = position[2];
    const double ground = std::hypot(x, z);
    // With no ground distance, the division for the altitude and the direction for the heading
    // would have no meaning.
    if (ground == 0.0) {
        if (y != 0.0) *altitude = y > 0.0 ? 90.0f : -90.0f;
        return;
    }
    // Undoes the turn made in SunPosition: x = 100000, z = 0 has angle 0 and reads as heading 90.
    // For x = -100000, z = 0 the angle is 180, which gives -90 and, after the next line, 270.
    double degrees = 90.0 - std::atan2(z, x) / kRadiansPerDegree;
    // The arctangent lies between -180 and 180, so the difference is never below -90 and one full
    // turn is enough.
    if (degrees < 0.0) degrees += 360.0;
    *heading = static_cast<float>(degrees);
    // A tiny negative angle plus 360 can round up to exactly 360 as a float, which is outside the
    // promised range.
    if (*heading >= 360.0f) *heading = 0.0f;
    *altitude = static_cast<float>(std::asin(std::clamp(y / ground, -1.0, 1.0)) / kRadiansPerDegree);
}

// Points into the light itself, so callers can read or write through it; any other channel number
// gives null, which they test for.
float* LightColour(SWorldLight& light, int channel) {
    switch (channel) {
        case 0: return light.Ambient;
        case 1: return light.Diffuse;
        case 2: return light.Specular;
        default: return nullptr;
    }
}

float Clamp(float value, float minimum, float maximum) { return std::min(std::max(value, minimum), maximum); }

// The clamp keeps the bar at its end when a stored value lies outside the range, as one read from
// a world may.
int TrackbarPosition(float value, float minimum, float maximum) {
    return std::clamp(ui::Trackbar::PositionOf(value, minimum, maximum), 0, 100);
}

// Writes the value and tells whether it differed.
void Assign(float& target, float value, bool& changed) {
    // The flag is only ever raised, so one flag can be passed through a run of assignments and
    // tells at the end whether any of them differed.
    if (target != value) changed = true;
    target = value;
}

// The label is made in the given parent, which should be the control's parent too; inside a group
// that is the static box. The label width is in dialog units, and equal widths line the controls
// up.
wxSizer* Row(wxWindow* parent, const char* label, wxWindow* control, int labelWidth = 84) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(parent, wxID_ANY, label, wxDefaultPosition, parent->ConvertDialogToPixels(wxSize(labelWidth, -1))),
             0, wxALIGN_CENTER_VERTICAL);
    row->Add(control, 1, wxALIGN_CENTER_VERTICAL);
    return row;
}

}  // namespace

CDlgWorldLightEnvironment::CDlgWorldLightEnvironment(wxWindow* pParent)
    : ui::Dialog(IDD, pParent, "World Light Environment") {}

CDlgWorldLightEnvironment::~CDlgWorldLightEnvironment() = default;

CWorld* CDlgWorldLightEnvironment::World() const { return WorldOf(m_pDocument); }

// Has to run before the materials are edited, because OnRestore brings back exactly what stood
// here. A second call replaces the copy, and without a world an earlier copy stays.
void CDlgWorldLightEnvironment::CopyMaterialsFromWorld() {
    CWorld* world = World();
    if (world == nullptr) return;
    m_pBackup = std::make_unique<SWorldMaterial[]>(CWorld::kMaxMaterials);
    std::copy(world->materials, world->materials + CWorld::kMaxMaterials, m_pBackup.get());
}

void CDlgWorldLightEnvironment::BuildLayout() {
    const int gap = ConvertDialogToPixels(wxSize(3, 0)).x;
    const wxSize edit = ConvertDialogToPixels(wxSize(50, 12));
    const wxSize bar = ConvertDialogToPixels(wxSize(70, 14));
    auto floatField = [&](wxWindow* parent, int id) { return new wxTextCtrl(parent, id, wxString(), wxDefaultPosition, edit); };

    auto* top = new wxBoxSizer(wxHORIZONTAL);

    // Materials.
    auto* material = new wxStaticBoxSizer(wxVERTICAL, this, "Material");
    wxWindow* mbox = material->GetStaticBox();
    wxArrayString names;
    // The index of a name in this list is used directly as the index into the world's materials.
    for (const char* name : kCommonMaterialNames) names.Add(name);
    material->Add(Row(mbox, "Material:", new wxChoice(mbox, IDC_MATERIAL_LIST, wxDefaultPosition, wxDefaultSize, names)), 0,
                  wxALL | wxEXPAND, gap);
    wxArrayString channels;
    for (const char* name : kMaterialChannels) channels.Add(name);
    material->Add(Row(mbox, "Channel:", new wxChoice(mbox, IDC_MATERIAL_CHANNEL, wxDefaultPosition, wxDefaultSize, channels)),
                  0, wxALL | wxEXPAND, gap);
    for (int c = 0; c < 4; ++c) {
        // The field is built with the widest range, as the channel can change later;
        // OnMaterialColourCommitted narrows the value to the channel selected at that time.
        auto* field = new ui::NumberField(mbox, kMaterialFields[c], ui::NumberField::Kind::Float, IsFloatString, 0.0f,
                                          kHDRColourMaximum, edit);
        field->SetCommitHandler([this, c](float value) { OnMaterialColourCommitted(c, value); });
        auto* trackbar = new ui::Trackbar(mbox, kMaterialBars[c], 0.0f, 1.0f, bar);
        // The bar was built for 0 to 1, but its real range follows the selected channel. The
        // handler therefore ignores the value it is given and passes the raw position, which
        // OnMaterialTrackbar scales.
        trackbar->SetScrollHandler([this, c, trackbar](float) { OnMaterialTrackbar(c, trackbar->GetValue()); });
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(Row(mbox, kComponents[c], field), 0, wxALIGN_CENTER_VERTICAL);
        row->Add(trackbar, 1, wxALIGN_CENTER_VERTICAL);
        material->Add(row, 0, wxLEFT | wxRIGHT | wxEXPAND, gap);
    }
    material->Add(Row(mbox, "fPower:", floatField(mbox, IDC_POWER)), 0, wxALL, gap);
    material->Add(Row(mbox, "Reflection Coeff [0..1]", floatField(mbox, IDC_REFLECTION)), 0, wxLEFT | wxRIGHT, gap);
    material->Add(Row(mbox, "Refraction Coeff [0..1]", floatField(mbox, IDC_REFRACTION)), 0, wxALL, gap);
    material->Add(Row(mbox, "Fresnel Pow", floatField(mbox, IDC_FRESNEL_POW)), 0, wxLEFT | wxRIGHT, gap);
    material->Add(Row(mbox, "Fresnel Part", floatField(mbox, IDC_FRESNEL_PART)), 0, wxALL, gap);

    auto* global = new wxStaticBoxSizer(wxVERTICAL, this, "Global changing:");
    wxWindow* gbox = global->GetStaticBox();
    auto* globalGrid = new wxFlexGridSizer(2, gap, gap);
    for (int c = 0; c < 4; ++c) {
        // Starts at -1 because this is an amount to add: a negative entry darkens the materials.
        auto* field = new ui::NumberField(gbox, kGlobalFields[c], ui::NumberField::Kind::Float, IsFloatString, -1.0f,
                                          kHDRColourMaximum, edit);
        field->SetCommitHandler([this, c](float value) { OnGlobalChangeCommitted(c, value); });
        globalGrid->Add(Row(gbox, kComponents[c], field));
    }
    global->Add(globalGrid, 0, wxALL, gap);
    global->Add(new wxButton(gbox, IDC_APPLY, "Apply"), 0, wxALL | wxALIGN_RIGHT, gap);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(material, 0, wxEXPAND);
    left->Add(global, 0, wxTOP | wxEXPAND, gap);
    top->Add(left, 1, wxALL | wxEXPAND, gap);

    // The global light.
    auto* light = new wxStaticBoxSizer(wxVERTICAL, this, "Light");
    wxWindow* lbox = light->GetStaticBox();
    wxArrayString lightChannels;
    for (const char* name : kLightChannels) lightChannels.Add(name);
    light->Add(Row(lbox, "Channel:", new wxChoice(lbox, IDC_LIGHT_CHANNEL, wxDefaultPosition, wxDefaultSize, lightChannels)),
               0, wxALL | wxEXPAND, gap);
    for (int c = 0; c < 4; ++c) {
        auto* field =
            new ui::NumberField(lbox, kLightFields[c], ui::NumberField::Kind::Float, IsFloatString, 0.0f, 1.0f, edit);
        field->SetCommitHandler([this, c](float value) { OnLightColourCommitted(c, value); });
        auto* trackbar = new ui::Trackbar(lbox, kLightBars[c], 0.0f, 1.0f, bar);
        trackbar->SetScrollHandler([this, c, trackbar](float) { OnLightTrackbar(c, trackbar->GetValue()); });
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(Row(lbox, kComponents[c], field), 0, wxALIGN_CENTER_VERTICAL);
        row->Add(trackbar, 1, wxALIGN_CENTER_VERTICAL);
        light->Add(row, 0, wxLEFT | wxRIGHT | wxEXPAND, gap);
    }
    wxArrayString types;
    for (const char* name : kLightTypes) types.Add(name);
    light->Add(Row(lbox, "Type:", new wxChoice(lbox, IDC_LIGHT_TYPE, wxDefaultPosition, wxDefaultSize, types)), 0,
               wxALL | wxEXPAND, gap);
    auto* grid = new wxFlexGridSizer(3, gap, gap);
    const std::pair<const char*, int> lightFields[] = {
        {"x:", IDC_POSITION_X},       {"y:", IDC_POSITION_Y},       {"z:", IDC_POSITION_Z},
        {"xN:", IDC_DIRECTION_X},     {"yN:", IDC_DIRECTION_Y},     {"zN:", IDC_DIRECTION_Z},
        {"Attenuation0:", IDC_ATTENUATION0}, {"Attenuation1:", IDC_ATTENUATION1}, {"Attenuation2:", IDC_ATTENUATION2},
        {"Range:", IDC_RANGE},        {"Falloff:", IDC_FALLOFF},    {"Theta:", IDC_THETA},
        {"Phi:", IDC_PHI},            {"Heading", IDC_HEADING},     {"Altitude", IDC_ALTITUDE},
    };
    for (const auto& [label, id] : lightFields) grid->Add(Row(lbox, label, floatField(lbox, id), 50));
    light->Add(grid, 0, wxALL, gap);
    top->Add(light, 1, wxALL | wxEXPAND, gap);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(top, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, IDC_DEFAULT, "Default"), 0, wxRIGHT, gap);
    buttons->Add(new wxButton(this, IDC_RESTORE, "Restore"), 0, wxRIGHT, gap);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, "Close"), 0);
    column->Add(buttons, 0, wxALL | wxEXPAND, 2 * gap);
    SetSizer(column);

    // The ids in both tables must have their controls by now, since the result of GetDlgItem is
    // dereferenced directly.
    for (int id : kStoreFields) ui::SetFieldCommit(*GetDlgItem(id), [this] { OnFieldLeft(false); });
    for (int id : kCoefficientFields) ui::SetFieldCommit(*GetDlgItem(id), [this] { OnFieldLeft(true); });
    // Heading and altitude are not stored values of the light, so they have a handler of their own
    // that turns them into a position.
    ui::SetFieldCommit(*GetDlgItem(IDC_HEADING), [this] { OnHeadingLeft(); });
    ui::SetFieldCommit(*GetDlgItem(IDC_ALTITUDE), [this] { OnHeadingLeft(); });
    // The lists are children of the group boxes; their command events travel up to the dialog,
    // where they are caught by id.
    for (int id : {int(IDC_MATERIAL_LIST), int(IDC_MATERIAL_CHANNEL), int(IDC_LIGHT_CHANNEL), int(IDC_LIGHT_TYPE)})
        Bind(wxEVT_CHOICE, [this, id](wxCommandEvent&) { OnSelectionChanged(id); }, id);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDefault(); }, IDC_DEFAULT);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRestore(); }, IDC_RESTORE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnApply(); }, IDC_APPLY);
}

// Members and lists are set to the first line together, since Load reads the members and not the
// lists' selections.
bool CDlgWorldLightEnvironment::OnInitDialog() {
    m_nMaterialIndex = 0;
    m_nMaterialChannel = 0;
    m_nLightChannel = 0;
    static_cast<wxChoice*>(GetDlgItem(IDC_MATERIAL_LIST))->SetSelection(0);
    static_cast<wxChoice*>(GetDlgItem(IDC_MATERIAL_CHANNEL))->SetSelection(0);
    static_cast<wxChoice*>(GetDlgItem(IDC_LIGHT_CHANNEL))->SetSelection(0);
    Load();
    return true;
}

// Serves both directions: UpdateData(true) reads the fields into the members and UpdateData(false)
// shows the members. The colour and global change fields are missing here because their commit
// handlers and PutColourFields look after them.
void CDlgWorldLightEnvironment::DoDataExchange(ui::DataExchange& dx) {
    dx.Text(IDC_POWER, m_fPower);
    dx.Text(IDC_DIRECTION_X, m_fDirection[0]);
    dx.Text(IDC_DIRECTION_Y, m_fDirection[1]);
    dx.Text(IDC_DIRECTION_Z, m_fDirection[2]);
    dx.Text(IDC_POSITION_X, m_fPosition[0]);
    dx.Text(IDC_POSITION_Y, m_fPosition[1]);
    dx.Text(IDC_POSITION_Z, m_fPosition[2]);
    dx.Text(IDC_ATTENUATION0, m_fAttenuation[0]);
    dx.Text(IDC_ATTENUATION1, m_fAttenuation[1]);
    dx.Text(IDC_ATTENUATION2, m_fAttenuation[2]);
    dx.Text(IDC_FALLOFF, m_fFalloff);
    dx.Text(IDC_PHI, m_fPhi);
    dx.Text(IDC_RANGE, m_fRange);
    dx.Text(IDC_THETA, m_fTheta);
    dx.Text(IDC_FRESNEL_PART, m_fFresnelPart);
    dx.Text(IDC_FRESNEL_POW, m_fFresnelPow);
    dx.Text(IDC_REFLECTION, m_fReflectionCoeff);
    dx.Text(IDC_REFRACTION, m_fRefractionCoeff);
    dx.Text(IDC_HEADING, m_fHeading);
    dx.Text(IDC_ALTITUDE, m_fAltitude);
}

// Also brings a field back in line after its value was limited: with a channel maximum of 1, a
// typed 3 is stored as 1 and shown as 1.
void CDlgWorldLightEnvironment::PutColourFields() {
    for (int c = 0; c < 4; ++c) {
        static_cast<ui::NumberField*>(GetDlgItem(kMaterialFields[c]))->SetNumber(m_fMaterialColour[c]);
        static_cast<ui::NumberField*>(GetDlgItem(kLightFields[c]))->SetNumber(m_fLightColour[c]);
        static_cast<ui::NumberField*>(GetDlgItem(kGlobalFields[c]))->SetNumber(m_fGlobalChange[c]);
    }
}

// Rewrites the text fields from the members, so what is to be kept must have been read into the
// members first.
void CDlgWorldLightEnvironment::PutMembers() {
    UpdateData(false);
    PutColourFields();
}

void CDlgWorldLightEnvironment::SetTrackbars() {
    // The same colour value stands at another position when the channel's maximum differs, so the
    // bars must be set again after a change of channel.
    const float maximum = LightingChannelMaximum(m_nMaterialChannel);
    for (int c = 0; c < 4; ++c) {
        static_cast<wxSlider*>(GetDlgItem(kMaterialBars[c]))->SetValue(TrackbarPosition(m_fMaterialColour[c], 0.0f, maximum));
        static_cast<wxSlider*>(GetDlgItem(kLightBars[c]))->SetValue(TrackbarPosition(m_fLightColour[c], 0.0f, 1.0f));
    }
}

// Reads the world into the members for the current selection, then updates bars and fields. The
// part for the material is skipped when the index is out of range, and without a world the members
// are shown as they are.
void CDlgWorldLightEnvironment::Load() {
    CWorld* world = World();
    if (world != nullptr && m_nMaterialIndex >= 0 && m_nMaterialIndex < kCommonMaterialNum) {
        SWorldMaterial& material = world->materials[m_nMaterialIndex];
        // A channel without a colour gives null; the members then keep their earlier values.
        if (const float* colour = LightingChannelColour(material, m_nMaterialChannel))
            std::copy(colour, colour + 4, m_fMaterialColour);
        m_fPower = material.Power;
        m_fReflectionCoeff = material.ReflectionCoeff;
        m_fRefractionCoeff = material.RefractionCoeff;
        m_fFresnelPow = material.FresnelPow;
        m_fFresnelPart = material.FresnelPart;
    }
    if (world != nullptr) {
        SWorldLight& light = world->worldLight;
        if (const float* colour = LightColour(light, m_nLightChannel)) std::copy(colour, colour + 4, m_fLightColour);
        std::copy(light.Position, light.Position + 3, m_fPosition);
        // The fields show the world's sun, so the next heading or altitude
        // edit moves it from where it stands.
        HeadingAndAltitudeOf(m_fPosition, &m_fHeading, &m_fAltitude);
        std::copy(light.Direction, light.Direction + 3, m_fDirection);
        m_fAttenuation[0] = light.Attenuation0;
        m_fAttenuation[1] = light.Attenuation1;
        m_fAttenuation[2] = light.Attenuation2;
        m_fRange = light.Range;
        m_fFalloff = light.Falloff;
        m_fTheta = light.Theta;
        m_fPhi = light.Phi;
        // A type from a file outside the list leaves the list as it is.
        if (light.Type >= 1 && light.Type <= 3)
            static_cast<wxChoice*>(GetDlgItem(IDC_LIGHT_TYPE))->SetSelection(light.Type - 1);
    }
    SetTrackbars();
    // Store takes the light type from its list, which is why the list was set above, before this
    // call.
    Store();
    PutMembers();
}

// Writes the members to the material and channels selected now, so the members must belong to that
// selection. Views are redrawn even if nothing differed.
void CDlgWorldLightEnvironment::Store() {
    CWorld* world = World();
    if (world == nullptr) return;
    bool changed = false;
    if (m_nMaterialIndex >= 0 && m_nMaterialIndex < kCommonMaterialNum) {
        SWorldMaterial& material = world->materials[m_nMaterialIndex];
        if (float* colour = LightingChannelColour(material, m_nMaterialChannel))
            for (int c = 0; c < 4; ++c) Assign(colour[c], m_fMaterialColour[c], changed);
        Assign(material.Power, m_fPower, changed);
        Assign(material.ReflectionCoeff, m_fReflectionCoeff, changed);
        Assign(material.RefractionCoeff, m_fRefractionCoeff, changed);
        Assign(material.FresnelPart, m_fFresnelPart, changed);
        Assign(material.FresnelPow, m_fFresnelPow, changed);
    }
    SWorldLight& light = world->worldLight;
    if (float* colour = LightColour(light, m_nLightChannel))
        for (int c = 0; c < 4; ++c) Assign(colour[c], m_fLightColour[c], changed);
    for (int i = 0; i < 3; ++i) {
        Assign(light.Direction[i], m_fDirection[i], changed);
        Assign(light.Position[i], m_fPosition[i], changed);
    }
    Assign(light.Attenuation0, m_fAttenuation[0], changed);
    Assign(light.Attenuation1, m_fAttenuation[1], changed);
    Assign(light.Attenuation2, m_fAttenuation[2], changed);
    Assign(light.Falloff, m_fFalloff, changed);
    Assign(light.Phi, m_fPhi, changed);
    Assign(light.Range, m_fRange, changed);
    Assign(light.Theta, m_fTheta, changed);
    // The type has no member; the list itself holds it. With nothing selected the result is -1 and
    // the light's type is left alone.
    const int type = static_cast<wxChoice*>(GetDlgItem(IDC_LIGHT_TYPE))->GetSelection();
    if (type >= 0 && type < 3 && light.Type != type + 1) {
        light.Type = static_cast<std::uint8_t>(type + 1);
        changed = true;
    }
    // Loading stores what it read: only a real change marks the document.
    if (changed) m_pDocument->Modify(true);
    m_pDocument->InvalidateAllViews();
}

void CDlgWorldLightEnvironment::OnMaterialColourCommitted(int component, float value) {
    // The field lets through values up to the widest range, so the limit of the selected channel
    // is applied here.
    m_fMaterialColour[component] = Clamp(value, 0.0f, LightingChannelMaximum(m_nMaterialChannel));
    PutColourFields();
    SetTrackbars();
    Store();
}

void CDlgWorldLightEnvironment::OnLightColourCommitted(int component, float value) {
    m_fLightColour[component] = Clamp(value, 0.0f, 1.0f);
    PutColourFields();
    SetTrackbars();
    Store();
}

void CDlgWorldLightEnvironment::OnGlobalChangeCommitted(int component, float value) {
    // Only kept in the member; the materials change when OnApply adds it.
    m_fGlobalChange[component] = Clamp(value, -1.0f, LightingChannelMaximum(m_nMaterialChannel));
    PutColourFields();
}

void CDlgWorldLightEnvironment::OnMaterialTrackbar(int component, int position) {
    // Scales with the same maximum that SetTrackbars uses, so that the bar and the value agree.
    m_fMaterialColour[component] = ui::Trackbar::ValueAt(position, 0.0f, LightingChannelMaximum(m_nMaterialChannel));
    PutMembers();
    SetTrackbars();
    Store();
}

void CDlgWorldLightEnvironment::OnLightTrackbar(int component, int position) {
    m_fLightColour[component] = ui::Trackbar::ValueAt(position, 0.0f, 1.0f);
    PutMembers();
    SetTrackbars();
    Store();
}

void CDlgWorldLightEnvironment::OnFieldLeft(bool setTrackbars) {
    // Copied first, because UpdateData overwrites the position members.
    const float before[3] = {m_fPosition[0], m_fPosition[1], m_fPosition[2]};
    // A refused entry keeps the world's value.
    if (!UpdateData(true)) return;
    if (setTrackbars) SetTrackbars();
    Store();
    // A sun moved by its position shows its heading and altitude.
    if (!std::equal(before, before + 3, m_fPosition)) {
        HeadingAndAltitudeOf(m_fPosition, &m_fHeading, &m_fAltitude);
        PutMembers();
    }
}

// Always puts the sun at the fixed ground distance. A position typed as 0, 250, 500 reads as
// heading 0 and altitude 30; committing either field then moves it to 0, 50000, 100000, the same
// direction at another distance.
void CDlgWorldLightEnvironment::OnHeadingLeft() {
    if (!UpdateData(true)) return;
    // Where the sun stands for the heading and altitude, into the world at
    // once as every other field of the light: the dialog's Close applies
    // nothing more.
    SunPosition(m_fHeading, m_fAltitude, m_fPosition);
    PutMembers();
    Store();
}

// Moves the selection for the three lists that have one, then loads; a light type is stored
// instead.
void CDlgWorldLightEnvironment::OnSelectionChanged(int id) {
    const int line = static_cast<wxChoice*>(GetDlgItem(id))->GetSelection();
    switch (id) {
        case IDC_MATERIAL_LIST:
            UpdateData(true);
            // An empty selection gives -1 and keeps the earlier material. Load must follow
            // directly: a Store in between would write the old material's values into the new one.
            if (line >= 0 && line < kCommonMaterialNum) m_nMaterialIndex = line;
            Load();
            break;
        case IDC_MATERIAL_CHANNEL:
            if (line >= 0 && line < kLightingChannelNum) m_nMaterialChannel = line;
            Load();
            break;
        case IDC_LIGHT_CHANNEL:
            if (line >= 0 && line < 3) m_nLightChannel = line;
            Load();
            break;
        default:  // the light type
            // Takes in the text fields first, as Store writes those members along with the type.
            UpdateData(true);
            Store();
            break;
    }
}

void CDlgWorldLightEnvironment::OnDefault() {
    CWorld* world = World();
    if (world == nullptr) return;
    world->SetDefaultEnvironmentSettings();
    // Marked here because Load reads the new values and its Store then finds no difference to
    // report.
    m_pDocument->Modify(true);
    Load();
}

// Brings back the materials only; the light keeps its present values. The copy is kept, so it can
// be used again later.
void CDlgWorldLightEnvironment::OnRestore() {
    CWorld* world = World();
    // Without the copy taken at opening there is nothing to bring back.
    if (world == nullptr || m_pBackup == nullptr) return;
    std::copy(m_pBackup.get(), m_pBackup.get() + CWorld::kMaxMaterials, world->materials);
    m_pDocument->Modify(true);
    Load();
    m_pDocument->InvalidateAllViews();
}

// Adds the change to the selected channel of each material in the world's array, not just to the
// one shown, and to alpha as well as to the colours.
void CDlgWorldLightEnvironment::OnApply() {
    CWorld* world = World();
    if (world == nullptr) return;
    UpdateData(true);
    const float maximum = LightingChannelMaximum(m_nMaterialChannel);
    for (SWorldMaterial& material : world->materials) {
        float* colour = LightingChannelColour(material, m_nMaterialChannel);
        if (colour == nullptr) continue;
        // Each sum is limited by itself: with a maximum of 1, 0.9 plus 0.3 becomes 1 and 0.2 minus
        // 0.5 becomes 0. Applying the opposite change afterwards does not bring such values back.
        for (int c = 0; c < 4; ++c) colour[c] = Clamp(colour[c] + m_fGlobalChange[c], 0.0f, maximum);
    }
    WorldChanged(m_pDocument);
}

// Closes without reading the fields, since committed edits are already in the world; there is
// nothing to undo or apply here.
void CDlgWorldLightEnvironment::OnOK() { EndDialog(win32::IDOK); }
