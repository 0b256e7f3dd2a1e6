/*
 * Edits, for each kind of road surface, the world's record of tire traces, wheel spray, solid
 * particles and sounds. Picking a surface copies its record into the members (UpdateFromSurface)
 * and from there to the controls; a change goes the other way, through UpdateData(true) and
 * ApplyToSurface, and is in the world at once. The list box's selection alone decides which record
 * is meant, and SelectedRecord asks it each time. UpdateControls works from the members, so it has
 * to run after they are filled.
 */
#include "WJEdit2/Dialogs/CDlgTireTraceWheelSpray.h"

#include "WJEdit2/Dialogs/DocumentWorld.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FieldCommit.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

const char* const CDlgTireTraceWheelSpray::kSurfaceNames[kSurfaceNum] = {
    "Asphalt", "Wetasphalt", "Concrete", "Grass", "Sand", "Ice", "Snow", "Crosscountry", "Dirt",
};

namespace {

using D = CDlgTireTraceWheelSpray;

// The typed fields, which report a change through SetFieldCommit; the check boxes and radio
// buttons send their own events.
const int kNumberFields[] = {D::IDC_RADIUS_ON_SKID, D::IDC_INTENSITY_ON_SKID, D::IDC_RADIUS_ON_MOTION,
                             D::IDC_INTENSITY_ON_MOTION, D::IDC_LIFETIME};

}  // namespace

CDlgTireTraceWheelSpray::CDlgTireTraceWheelSpray(wxWindow* pParent)
    : ui::Dialog(IDD, pParent, "Particlies TireTrace&WheelSpray") {}

// The controls inside a group have the static box as parent, not the dialog. Their command events
// still travel up to the dialog, which is why the handlers can be bound here by id.
void CDlgTireTraceWheelSpray::BuildLayout() {
    const int gap = ConvertDialogToPixels(wxSize(3, 0)).x;
    const wxSize edit = ConvertDialogToPixels(wxSize(45, 12));
    const wxSize name = ConvertDialogToPixels(wxSize(100, 12));
    auto* top = new wxBoxSizer(wxHORIZONTAL);

    auto* surfaces = new wxBoxSizer(wxVERTICAL);
    surfaces->Add(new wxStaticText(this, wxID_ANY, "Surface:"), 0, wxBOTTOM, gap);
    wxArrayString names;
    for (const char* surface : kSurfaceNames) names.Add(surface);
    surfaces->Add(new wxListBox(this, IDC_SURFACE, wxDefaultPosition, ConvertDialogToPixels(wxSize(60, 100)), names,
                                wxLB_SINGLE),
                  1, wxEXPAND);
    top->Add(surfaces, 0, wxALL | wxEXPAND, gap);

    auto* right = new wxBoxSizer(wxVERTICAL);
    auto* tire = new wxStaticBoxSizer(wxVERTICAL, this, "Tire Trace:");
    wxWindow* tbox = tire->GetStaticBox();
    auto* tireRow = new wxBoxSizer(wxHORIZONTAL);
    tireRow->Add(new wxCheckBox(tbox, IDC_TIRE_TRACE_ENABLE, "Enable"), 0, wxRIGHT, gap);
    tireRow->Add(new wxRadioButton(tbox, IDC_TIRE_TRACE_ON_SKID, "OnSkid/Slip", wxDefaultPosition, wxDefaultSize,
                                   wxRB_GROUP),
                 0, wxRIGHT, gap);
    tireRow->Add(new wxRadioButton(tbox, IDC_TIRE_TRACE_ON_MOTION, "OnMotion"));
    tire->Add(tireRow, 0, wxALL, gap);
    auto* tireTexture = new wxBoxSizer(wxHORIZONTAL);
    tireTexture->Add(new wxTextCtrl(tbox, IDC_TIRE_TRACE_TEXTURE, wxString(), wxDefaultPosition, name, wxTE_READONLY), 1,
                     wxRIGHT, gap);
    tireTexture->Add(new wxButton(tbox, IDC_TIRE_TRACE_GET, "GetTexture"));
    tire->Add(tireTexture, 0, wxALL | wxEXPAND, gap);
    right->Add(tire, 0, wxALL | wxEXPAND, gap);

    auto* spray = new wxStaticBoxSizer(wxVERTICAL, this, "Wheel Spray:");
    wxWindow* sbox = spray->GetStaticBox();
    auto* sprayRow = new wxBoxSizer(wxHORIZONTAL);
    sprayRow->Add(new wxCheckBox(sbox, IDC_WHEEL_SPRAY_ENABLE, "Enable"), 0, wxRIGHT, gap);
    // A second wxRB_GROUP starts a new group, so that choosing a spray mode does not clear the
    // tire trace mode.
    sprayRow->Add(new wxRadioButton(sbox, IDC_WHEEL_SPRAY_ON_SKID, "OnSkid/Slip", wxDefaultPosition, wxDefaultSize,
                                    wxRB_GROUP),
                  0, wxRIGHT, gap);
    sprayRow->Add(new wxRadioButton(sbox, IDC_WHEEL_SPRAY_ON_MOTION, "OnMotion"));
    spray->Add(sprayRow, 0, wxALL, gap);
    auto* grid = new wxFlexGridSizer(2, gap, gap);
    const std::pair<const char*, int> fields[] = {
        {"Radius On Skid/Slip:", IDC_RADIUS_ON_SKID},     {"Intensity On Skid/Slip:", IDC_INTENSITY_ON_SKID},
        {"Radius On Motion:", IDC_RADIUS_ON_MOTION},      {"Intensity On Motion:", IDC_INTENSITY_ON_MOTION},
        {"LifeTime (ms):", IDC_LIFETIME},
    };
    for (const auto& [text, id] : fields) {
        grid->Add(new wxStaticText(sbox, wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxTextCtrl(sbox, id, wxString(), wxDefaultPosition, edit));
    }
    spray->Add(grid, 0, wxALL, gap);
    auto* sprayTexture = new wxBoxSizer(wxHORIZONTAL);
    sprayTexture->Add(new wxTextCtrl(sbox, IDC_WHEEL_SPRAY_TEXTURE, wxString(), wxDefaultPosition, name, wxTE_READONLY),
                      1, wxRIGHT, gap);
    sprayTexture->Add(new wxButton(sbox, IDC_WHEEL_SPRAY_GET, "GetTexture"));
    spray->Add(sprayTexture, 0, wxALL | wxEXPAND, gap);
    right->Add(spray, 0, wxALL | wxEXPAND, gap);

    auto* solid = new wxStaticBoxSizer(wxHORIZONTAL, this, "Wheel Solid Particle:");
    wxWindow* pbox = solid->GetStaticBox();
    solid->Add(new wxTextCtrl(pbox, IDC_SOLID_PARTICLE_TEXTURE, wxString(), wxDefaultPosition, name, wxTE_READONLY), 1,
               wxALL, gap);
    solid->Add(new wxButton(pbox, IDC_SOLID_PARTICLE_GET, "GetTexture"), 0, wxALL, gap);
    right->Add(solid, 0, wxALL | wxEXPAND, gap);

    auto* sounds = new wxStaticBoxSizer(wxHORIZONTAL, this, "Play Sounds:");
    wxWindow* obox = sounds->GetStaticBox();
    sounds->Add(new wxCheckBox(obox, IDC_SOUND_ON_SKID, "OnSkid/Slip"), 0, wxALL, gap);
    sounds->Add(new wxCheckBox(obox, IDC_SOUND_ON_MOTION, "OnMotion"), 0, wxALL, gap);
    right->Add(sounds, 0, wxALL | wxEXPAND, gap);
    top->Add(right, 1, wxEXPAND);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(top, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, IDC_DEFAULT, "Default"));
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, "Ok"));
    column->Add(buttons, 0, wxALL | wxEXPAND, 2 * gap);
    SetSizer(column);

    Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnSurface(); }, IDC_SURFACE);
    for (int id : {int(IDC_TIRE_TRACE_ENABLE), int(IDC_WHEEL_SPRAY_ENABLE), int(IDC_SOUND_ON_SKID),
                   int(IDC_SOUND_ON_MOTION)})
        Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnChanged(); }, id);
    for (int id : {int(IDC_TIRE_TRACE_ON_SKID), int(IDC_TIRE_TRACE_ON_MOTION), int(IDC_WHEEL_SPRAY_ON_SKID),
                   int(IDC_WHEEL_SPRAY_ON_MOTION)})
        Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnChanged(); }, id);
    // GetDlgItem's result is dereferenced at once, so this has to stay after the fields are
    // created.
    for (int id : kNumberFields) ui::SetFieldCommit(*GetDlgItem(id), [this] { OnChanged(); });
    // One handler serves the three buttons; the id is captured by value and tells it which texture
    // name to replace.
    for (int id : {int(IDC_TIRE_TRACE_GET), int(IDC_WHEEL_SPRAY_GET), int(IDC_SOLID_PARTICLE_GET)})
        Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { OnGetTexture(id); }, id);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDefault(); }, IDC_DEFAULT);
}

// Opens with no surface selected, so SelectedRecord gives null and nothing can be written to a
// record until the user picks one.
bool CDlgTireTraceWheelSpray::OnInitDialog() {
    static_cast<wxListBox*>(GetDlgItem(IDC_SURFACE))->SetSelection(wxNOT_FOUND);
    UpdateControls();
    UpdateData(false);
    return true;
}

// Runs in both directions between controls and members and does not touch the world. Each Radio
// call names the first button of its group, so mode 0 is "OnSkid/Slip" and mode 1 "OnMotion".
void CDlgTireTraceWheelSpray::DoDataExchange(ui::DataExchange& dx) {
    dx.Check(IDC_TIRE_TRACE_ENABLE, m_nTireTraceEnabled);
    dx.Radio(IDC_TIRE_TRACE_ON_SKID, m_nTireTraceMode);
    dx.Text(IDC_TIRE_TRACE_TEXTURE, m_strTireTraceTexture);
    dx.Check(IDC_WHEEL_SPRAY_ENABLE, m_nWheelSprayEnabled);
    dx.Radio(IDC_WHEEL_SPRAY_ON_SKID, m_nWheelSprayMode);
    dx.Text(IDC_RADIUS_ON_SKID, m_fRadiusOnSkid);
    dx.Text(IDC_INTENSITY_ON_SKID, m_nIntensityOnSkid);
    dx.Text(IDC_RADIUS_ON_MOTION, m_fRadiusOnMotion);
    dx.Text(IDC_INTENSITY_ON_MOTION, m_nIntensityOnMotion);
    dx.Text(IDC_LIFETIME, m_nLifeTime);
    dx.Text(IDC_WHEEL_SPRAY_TEXTURE, m_strWheelSprayTexture);
    dx.Text(IDC_SOLID_PARTICLE_TEXTURE, m_strSolidParticleTexture);
    dx.Check(IDC_SOUND_ON_SKID, m_nSoundOnSkid);
    dx.Check(IDC_SOUND_ON_MOTION, m_nSoundOnMotion);
}

// Gives the world's own record, so writing through it changes the world. Null without a world or a
// selected surface; the range test also catches the -1 of an empty selection. The list box must
// already exist.
STireTraceWheelSpray* CDlgTireTraceWheelSpray::SelectedRecord() const {
    CWorld* world = WorldOf(m_pDocument);
    if (world == nullptr) return nullptr;
    const int surface = static_cast<wxListBox*>(GetDlgItem(IDC_SURFACE))->GetSelection();
    if (surface < 0 || surface >= kSurfaceNum) return nullptr;
    return world->GetTireTraceWheelSpray(surface);
}

// Fills the members only; the caller shows them with UpdateData(false). Without a selected surface
// they keep their values. Flags are reduced to 0 or 1 for the check boxes, so a stored 5 becomes
// 1.
void CDlgTireTraceWheelSpray::UpdateFromSurface() {
    const STireTraceWheelSpray* record = SelectedRecord();
    if (record == nullptr) return;
    m_nTireTraceEnabled = record->tireTraceEnabled != 0 ? 1 : 0;
    // A mode from a file other than 0 or 1 leaves the radio as it was.
    if (record->tireTraceOnMotion <= 1) m_nTireTraceMode = record->tireTraceOnMotion;
    m_strTireTraceTexture = record->tireTraceTexture;
    m_nWheelSprayEnabled = record->wheelSprayEnabled != 0 ? 1 : 0;
    if (record->wheelSprayOnMotion <= 1) m_nWheelSprayMode = record->wheelSprayOnMotion;
    m_fRadiusOnSkid = record->sprayRadiusOnSkid;
    m_nIntensityOnSkid = record->sprayIntensityOnSkid;
    m_fRadiusOnMotion = record->sprayRadiusOnMotion;
    m_nIntensityOnMotion = record->sprayIntensityOnMotion;
    m_nLifeTime = record->sprayLifetime;
    // Only entry 0 of the spray textures is shown and edited in this dialog.
    m_strWheelSprayTexture = record->wheelSprayTextures[0];
    m_strSolidParticleTexture = record->wheelSolidParticleTexture;
    m_nSoundOnSkid = record->soundOnSkid != 0 ? 1 : 0;
    m_nSoundOnMotion = record->soundOnMotion != 0 ? 1 : 0;
}

// Writes every field of the record, not just the one that changed, so the members must already
// describe the selected surface. Does nothing, and reports no change, when none is selected.
void CDlgTireTraceWheelSpray::ApplyToSurface() {
    STireTraceWheelSpray* record = SelectedRecord();
    if (record == nullptr) return;
    record->tireTraceEnabled = static_cast<std::uint8_t>(m_nTireTraceEnabled != 0 ? 1 : 0);
    // A mode other than 0 or 1 leaves the record's mode alone; without the test, a -1 for no
    // button chosen would be stored as 255.
    if (m_nTireTraceMode == 0 || m_nTireTraceMode == 1) record->tireTraceOnMotion = static_cast<std::uint8_t>(m_nTireTraceMode);
    record->SetTireTraceTexture(m_strTireTraceTexture.c_str());
    record->wheelSprayEnabled = static_cast<std::uint8_t>(m_nWheelSprayEnabled != 0 ? 1 : 0);
    if (m_nWheelSprayMode == 0 || m_nWheelSprayMode == 1)
        record->wheelSprayOnMotion = static_cast<std::uint8_t>(m_nWheelSprayMode);
    record->sprayRadiusOnSkid = m_fRadiusOnSkid;
    record->sprayIntensityOnSkid = m_nIntensityOnSkid;
    record->sprayRadiusOnMotion = m_fRadiusOnMotion;
    record->sprayIntensityOnMotion = m_nIntensityOnMotion;
    record->sprayLifetime = m_nLifeTime;
    record->SetWheelSprayFade0Texture(m_strWheelSprayTexture.c_str());
    record->SetWheelSolidParticleTexture(m_strSolidParticleTexture.c_str());
    record->soundOnSkid = static_cast<std::uint8_t>(m_nSoundOnSkid != 0 ? 1 : 0);
    record->soundOnMotion = static_cast<std::uint8_t>(m_nSoundOnMotion != 0 ? 1 : 0);
    // Comes last, so the document is told only after the whole record is written.
    WorldChanged(m_pDocument);
}

// Enables controls according to the selection and the members, without reading the controls
// themselves. Without a world they stay as they are.
void CDlgTireTraceWheelSpray::UpdateControls() {
    if (WorldOf(m_pDocument) == nullptr) return;
    const bool surface = SelectedRecord() != nullptr;
    for (int id : {IDC_TIRE_TRACE_ENABLE, IDC_WHEEL_SPRAY_ENABLE, IDC_SOUND_ON_SKID, IDC_SOUND_ON_MOTION})
        GetDlgItem(id)->Enable(surface);
    const bool tire = m_nTireTraceEnabled != 0;
    for (int id : {IDC_TIRE_TRACE_ON_SKID, IDC_TIRE_TRACE_ON_MOTION, IDC_TIRE_TRACE_GET}) GetDlgItem(id)->Enable(tire);
    const bool spray = m_nWheelSprayEnabled != 0;
    for (int id : {IDC_WHEEL_SPRAY_ON_SKID, IDC_WHEEL_SPRAY_ON_MOTION, IDC_WHEEL_SPRAY_GET, IDC_LIFETIME})
        GetDlgItem(id)->Enable(spray);
    // Only the radius and intensity of the chosen mode can be edited. With spray enabled and mode
    // 1, the two motion fields are on and the two skid fields off; with spray disabled, all four
    // are off.
    GetDlgItem(IDC_RADIUS_ON_SKID)->Enable(spray && m_nWheelSprayMode == 0);
    GetDlgItem(IDC_INTENSITY_ON_SKID)->Enable(spray && m_nWheelSprayMode == 0);
    GetDlgItem(IDC_RADIUS_ON_MOTION)->Enable(spray && m_nWheelSprayMode == 1);
    GetDlgItem(IDC_INTENSITY_ON_MOTION)->Enable(spray && m_nWheelSprayMode == 1);
    // The solid particle has no enable flag among the members, so its button does not depend on
    // one.
    GetDlgItem(IDC_SOLID_PARTICLE_GET)->Enable(true);
}

// When this runs, the list box already has the new surface selected. Calling ApplyToSurface here
// would therefore write the previous surface's values into the new one's record.
void CDlgTireTraceWheelSpray::OnSurface() {
    UpdateData(true, true);
    // The surface left is not written.
    UpdateFromSurface();
    // Follows UpdateFromSurface, since the enabled states come from the members just loaded.
    UpdateControls();
    UpdateData(false);
}

// Shared by the check boxes, radio buttons and number fields. UpdateControls runs on each accepted
// change, so that ticking "Enable" or switching the mode frees or locks the dependent fields at
// once.
void CDlgTireTraceWheelSpray::OnChanged() {
    // A refused number keeps the record as it is.
    if (!UpdateData(true)) return;
    UpdateControls();
    ApplyToSurface();
}

// Takes the name of the editor's current texture, not the texture itself. Without one, the user is
// told and the members stay as they were.
void CDlgTireTraceWheelSpray::OnGetTexture(int id) {
    if (WorldOf(m_pDocument) == nullptr) return;
    CTexture* texture = CurrentTexture();
    if (texture == nullptr) {
        ShowNoCurrentTexture();
        return;
    }
    if (id == IDC_TIRE_TRACE_GET) m_strTireTraceTexture = texture->GetName();
    else if (id == IDC_WHEEL_SPRAY_GET) m_strWheelSprayTexture = texture->GetName();
    else m_strSolidParticleTexture = texture->GetName();
    UpdateData(false);
    // With no surface selected, the name appears in the dialog but reaches no record.
    ApplyToSurface();
}

// The defaults are set on the world as a whole, not just for the selected surface, and they apply
// even when none is selected.
void CDlgTireTraceWheelSpray::OnDefault() {
    CWorld* world = WorldOf(m_pDocument);
    if (world == nullptr) return;
    world->SetDefaultParticleTextures();
    UpdateData(true, true);
    // The record is read again after the reset. If the members kept the old values, the next
    // OnChanged would write them back over the defaults.
    UpdateFromSurface();
    UpdateControls();
    UpdateData(false);
    // Called directly, because this path does not go through ApplyToSurface.
    WorldChanged(m_pDocument);
}

// Everything is in the world already: "Ok" only ends the dialog.
void CDlgTireTraceWheelSpray::OnOK() { EndDialog(win32::IDOK); }
