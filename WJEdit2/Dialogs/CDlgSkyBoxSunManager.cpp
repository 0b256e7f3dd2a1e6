/*
 * Edits the sky and sun settings of the active document's world. Two tables drive it, one row per
 * texture and one per number, and building, filling, enabling and committing loop over the same
 * rows. Values run from the world through Refresh into the members and then the controls. A
 * changed control runs a handler that writes its value straight into the world and reports the
 * change. Refresh and the handlers look the world up again on each call and do nothing without
 * one.
 */
#include "WJEdit2/Dialogs/CDlgSkyBoxSunManager.h"

#include "WJEdit2/Dialogs/DocumentWorld.h"
#include "WJEngine2/Engine/CHDRLighting.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FieldCommit.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

using D = CDlgSkyBoxSunManager;

// Joins a caption, two control ids and the world's getter and setter. A row's index is also its
// index in m_strTexture and the argument of OnGetCurrent, so the table's order ties them together.
struct STextureRow {
    const char* label;
    int field;
    int button;
    CTexture* (CWorld::*get)() const;
    void (CWorld::*set)(CTexture*);
};
// The rows before the sun's are the sky box's six faces.
constexpr int kSunRow = 6;
// A row too many fails to compile, but a row too few leaves null pointers at the end, which
// Refresh would call. The sun must stay at index 6, because OnGetCurrent compares the index with
// kSunRow.
const STextureRow kTextures[D::kTextureNum] = {
    {"Top Texture:", D::IDC_TOP, D::IDC_TOP_GET, &CWorld::GetSkyBoxTopTexture, &CWorld::SetSkyBoxTopTexture},
    {"Back Texture:", D::IDC_BACK, D::IDC_BACK_GET, &CWorld::GetSkyBoxBackTexture, &CWorld::SetSkyBoxBackTexture},
    {"Left Texture:", D::IDC_LEFT, D::IDC_LEFT_GET, &CWorld::GetSkyBoxLeftTexture, &CWorld::SetSkyBoxLeftTexture},
    {"Right Texture:", D::IDC_RIGHT, D::IDC_RIGHT_GET, &CWorld::GetSkyBoxRightTexture, &CWorld::SetSkyBoxRightTexture},
    {"Front Texture:", D::IDC_FRONT, D::IDC_FRONT_GET, &CWorld::GetSkyBoxFrontTexture, &CWorld::SetSkyBoxFrontTexture},
    {"Bottom Texture:", D::IDC_BOTTOM, D::IDC_BOTTOM_GET, &CWorld::GetSkyBoxBottomTexture,
     &CWorld::SetSkyBoxBottomTexture},
    {"Sun Texture:", D::IDC_SUN, D::IDC_SUN_GET, &CWorld::GetSunTexture, &CWorld::SetSunTexture},
};

// Which controls a numeric field belongs to: the sun in general, the DR sun
// or the HDR chain.
enum class Group { Sun, DR, HDR };

// value returns the address of a float inside the given world, so one function serves both reading
// in Refresh and writing in OnNumberLeft. The address is fetched for each use and not kept, as the
// document may change. minimum and maximum count only when ranged is true; the 0, 0 of the other
// rows is no range.
struct SNumberRow {
    const char* label;
    int id;
    Group group;
    float* (*value)(CWorld&);
    bool ranged;
    float minimum;
    float maximum;
};
// The row order is the order on screen and the index into m_fNumber. BuildLayout sends each row to
// a box by its group: the first seven go to the sun's box, the fourteen HDR rows to the HDR box.
const SNumberRow kNumbers[D::kNumberNum] = {
    {"Radius", D::IDC_RADIUS, Group::Sun, [](CWorld& w) { return &w.sunRadius; }, false, 0, 0},
    {"Sun Red", D::IDC_SUN_RED, Group::DR, [](CWorld& w) { return &w.sunColor[0]; }, false, 0, 0},
    {"Sun Green", D::IDC_SUN_GREEN, Group::DR, [](CWorld& w) { return &w.sunColor[1]; }, false, 0, 0},
    {"Sun Blue", D::IDC_SUN_BLUE, Group::DR, [](CWorld& w) { return &w.sunColor[2]; }, false, 0, 0},
    {"Sun Alpha", D::IDC_SUN_ALPHA, Group::DR, [](CWorld& w) { return &w.sunColor[3]; }, false, 0, 0},
    {"Sun Strength", D::IDC_SUN_STRENGTH, Group::DR, [](CWorld& w) { return &w.sunStrength; }, false, 0, 0},
    {"Sun Shininess", D::IDC_SUN_SHININESS, Group::DR, [](CWorld& w) { return &w.sunShininess; }, false, 0, 0},
    {"HDR Key", D::IDC_HDR_KEY, Group::HDR, [](CWorld& w) { return &w.hdrSettings.Key; }, true, 0, 1},
    {"Time Adaptation", D::IDC_TIME_ADAPTATION, Group::HDR, [](CWorld& w) { return &w.hdrSettings.TimeAdaptation; },
     true, 0, 10000},
    {"Intensity Red", D::IDC_INTENSITY_RED, Group::HDR, [](CWorld& w) { return &w.hdrSettings.IntensityRed; }, true,
     0, 65504},
    {"Intensity Green", D::IDC_INTENSITY_GREEN, Group::HDR, [](CWorld& w) { return &w.hdrSettings.IntensityGreen; },
     true, 0, 65504},
    {"Intensity Blue", D::IDC_INTENSITY_BLUE, Group::HDR, [](CWorld& w) { return &w.hdrSettings.IntensityBlue; },
     true, 0, 65504},
    {"Emissive Red", D::IDC_EMISSIVE_RED, Group::HDR, [](CWorld& w) { return &w.hdrSettings.EmissiveRed; }, true, 0,
     65504},
    {"Emissive Green", D::IDC_EMISSIVE_GREEN, Group::HDR, [](CWorld& w) { return &w.hdrSettings.EmissiveGreen; },
     true, 0, 65504},
    {"Emissive Blue", D::IDC_EMISSIVE_BLUE, Group::HDR, [](CWorld& w) { return &w.hdrSettings.EmissiveBlue; }, true,
     0, 65504},
    {"BrightPassSubtraction", D::IDC_BRIGHT_PASS_SUBTRACTION, Group::HDR,
     [](CWorld& w) { return &w.hdrSettings.BrightPassSubtraction; }, true, 0, 1000},
    {"BrightPassNormalization", D::IDC_BRIGHT_PASS_NORMALIZATION, Group::HDR,
     [](CWorld& w) { return &w.hdrSettings.BrightPassNormalization; }, true, 0, 1000},
    {"SkyBoxFarLightingCoeff", D::IDC_SKY_BOX_FAR_LIGHTING, Group::HDR,
     [](CWorld& w) { return &w.hdrSettings.SkyBoxFarLightingCoeff; }, true, 0, 1000},
    {"WaterFarLightingCoeff", D::IDC_WATER_FAR_LIGHTING, Group::HDR,
     [](CWorld& w) { return &w.hdrSettings.WaterFarLightingCoeff; }, true, 0, 1000},
    {"Bloom Intensity", D::IDC_BLOOM_INTENSITY, Group::HDR, [](CWorld& w) { return &w.hdrSettings.BloomIntensity; },
     true, 0, 1},
    {"Glare Intensity", D::IDC_GLARE_INTENSITY, Group::HDR, [](CWorld& w) { return &w.hdrSettings.GlareIntensity; },
     true, 0, 1},
};
constexpr int kNumberFields = D::kNumberNum;

// A name's position is the value stored in GlareType, since OnGlare writes the chosen line as it
// is. The twelve names match the limit of 12 tested there, so a longer list needs that test
// changed too.
const char* const kGlares[] = {"Disable",       "Camera",        "Natural",   "CheapLens",
                               "CrossScreen",   "CrossScreenSpectral",        "SnowCross",
                               "SnowCrossSpectral",             "SunnyCross", "SunnyCrossSpectral",
                               "VerticalCinema", "HorizontalCinema"};

}  // namespace

CDlgSkyBoxSunManager::CDlgSkyBoxSunManager(wxWindow* pParent) : ui::Dialog(IDD, pParent, "Skybox&Sun Manager") {}

bool CDlgSkyBoxSunManager::CreateFloating() { return Create(); }

// Sets three boxes side by side, sky, sun and HDR, above the row with Default and Close. Most
// controls are children of a static box, yet the events are bound on the dialog by id: command
// events travel up through the parents and arrive here.
void CDlgSkyBoxSunManager::BuildLayout() {
    const int gap = ConvertDialogToPixels(wxSize(3, 0)).x;
    const wxSize label = ConvertDialogToPixels(wxSize(92, -1));
    const wxSize edit = ConvertDialogToPixels(wxSize(50, 12));
    auto* top = new wxBoxSizer(wxHORIZONTAL);

    auto* sky = new wxStaticBoxSizer(wxVERTICAL, this, "SkyBox");
    wxWindow* skyBox = sky->GetStaticBox();
    auto* skyGrid = new wxFlexGridSizer(3, gap, gap);
    for (const STextureRow& row : kTextures) {
        skyGrid->Add(new wxStaticText(skyBox, wxID_ANY, row.label), 0, wxALIGN_CENTER_VERTICAL);
        skyGrid->Add(new wxTextCtrl(skyBox, row.field, wxString(), wxDefaultPosition, ConvertDialogToPixels(wxSize(90, 12)),
                                    wxTE_READONLY));
        skyGrid->Add(new wxButton(skyBox, row.button, "Get Current"));
    }
    sky->Add(skyGrid, 0, wxALL, gap);
    top->Add(sky, 0, wxALL, gap);

    auto* sun = new wxStaticBoxSizer(wxVERTICAL, this, "Sun");
    wxWindow* sunBox = sun->GetStaticBox();
    sun->Add(new wxCheckBox(sunBox, IDC_ENABLE_SUN, "Enable Sun"), 0, wxALL, gap);
    auto* kinds = new wxBoxSizer(wxHORIZONTAL);
    // wxRB_GROUP starts a group that takes in the next radio button as well, so the two exclude
    // each other and the exchange can treat them as one index.
    kinds->Add(new wxRadioButton(sunBox, IDC_DR_SUN, "DR Sun", wxDefaultPosition, wxDefaultSize, wxRB_GROUP), 0,
               wxRIGHT, gap);
    kinds->Add(new wxRadioButton(sunBox, IDC_HDR_SUN, "HDR Sun"));
    sun->Add(kinds, 0, wxALL, gap);
    auto* hdr = new wxStaticBoxSizer(wxVERTICAL, this, "HDR Sun");
    wxWindow* hdrBox = hdr->GetStaticBox();
    auto* sunGrid = new wxFlexGridSizer(2, gap, gap);
    auto* hdrGrid = new wxFlexGridSizer(2, gap, gap);
    for (int i = 0; i < kNumberFields; ++i) {
        const SNumberRow& row = kNumbers[i];
        const bool isHdr = row.group == Group::HDR;
        wxWindow* parent = isHdr ? hdrBox : sunBox;
        wxFlexGridSizer* grid = isHdr ? hdrGrid : sunGrid;
        grid->Add(new wxStaticText(parent, wxID_ANY, row.label, wxDefaultPosition, label), 0, wxALIGN_CENTER_VERTICAL);
        auto* field = new wxTextCtrl(parent, row.id, wxString(), wxDefaultPosition, edit);
        grid->Add(field);
        // The row number is captured by value, because the field is left long after the loop
        // variable is gone.
        ui::SetFieldCommit(*field, [this, i] { OnNumberLeft(i); });
        // The glare list has no row in the number table, so it is slipped in by hand after this
        // one. Moving the Emissive Blue row moves the list with it.
        if (row.id == IDC_EMISSIVE_BLUE) {
            hdrGrid->Add(new wxStaticText(hdrBox, wxID_ANY, "Glare:"), 0, wxALIGN_CENTER_VERTICAL);
            wxArrayString glares;
            for (const char* name : kGlares) glares.Add(name);
            hdrGrid->Add(new wxChoice(hdrBox, IDC_GLARE, wxDefaultPosition, wxDefaultSize, glares));
        }
    }
    sun->Add(sunGrid, 0, wxALL, gap);
    hdr->Add(hdrGrid, 0, wxALL, gap);
    top->Add(sun, 0, wxALL, gap);
    top->Add(hdr, 0, wxALL, gap);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(top, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, IDC_DEFAULT, "Default"));
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, IDC_CLOSE, "Close"));
    column->Add(buttons, 0, wxALL | wxEXPAND, 2 * gap);
    SetSizer(column);
    // Escape presses "Close" (the window has no cancel button).
    SetEscapeId(IDC_CLOSE);

    for (int r = 0; r < kTextureNum; ++r) Bind(wxEVT_BUTTON, [this, r](wxCommandEvent&) { OnGetCurrent(r); }, kTextures[r].button);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnEnableSun(); }, IDC_ENABLE_SUN);
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnSunKind(); }, IDC_DR_SUN);
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnSunKind(); }, IDC_HDR_SUN);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnGlare(); }, IDC_GLARE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDefault(); }, IDC_DEFAULT);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndDialog(win32::IDCANCEL); }, IDC_CLOSE);
}

// The refresh comes before the window appears, so it does not open with values from before a
// change made elsewhere.
void CDlgSkyBoxSunManager::ShowFloating(bool bShow) {
    if (bShow) Refresh();
    Show(bShow);
}

// Serves both directions. The range test follows its own field directly, so on saving it tests the
// value just read. The glare list is not exchanged here; Refresh and OnGlare handle it themselves.
void CDlgSkyBoxSunManager::DoDataExchange(ui::DataExchange& dx) {
    for (int r = 0; r < kTextureNum; ++r) dx.Text(kTextures[r].field, m_strTexture[r]);
    dx.Check(IDC_ENABLE_SUN, m_nSunEnabled);
    dx.Radio(IDC_DR_SUN, m_nSunKind);
    for (int i = 0; i < kNumberFields; ++i) {
        dx.Text(kNumbers[i].id, m_fNumber[i]);
        if (kNumbers[i].ranged) dx.MinMaxFloat(m_fNumber[i], kNumbers[i].minimum, kNumbers[i].maximum);
    }
}

// The order matters: EnableControls works from the members, so they are filled first, and
// UpdateData then sends them to the controls. Without a world the controls keep what they showed.
void CDlgSkyBoxSunManager::Refresh() {
    CWorld* world = WorldOf(m_pDocument);
    if (world == nullptr) return;
    for (int r = 0; r < kTextureNum; ++r) {
        // The member is copied out before the call: GCC's bounds check misreads
        // a call through a member-function pointer read from an array.
        const auto get = kTextures[r].get;
        CTexture* texture = (world->*get)();
        m_strTexture[r] = texture != nullptr ? texture->GetName() : "";
    }
    m_nSunEnabled = world->sunEnabled != 0 ? 1 : 0;
    // The world holds 1 for the DR sun, while the radio index counts from 0: 1 gives 0, and 2
    // gives 1. Any other stored value also shows as the HDR sun.
    m_nSunKind = world->sunKind == 1 ? 0 : 1;
    for (int i = 0; i < kNumberFields; ++i) m_fNumber[i] = *kNumbers[i].value(*world);
    // A glare type from a file outside the list shows its place in the
    // renderer's cycle of twelve.
    static_cast<wxChoice*>(GetDlgItem(IDC_GLARE))->SetSelection(CHDRLighting::GlareIndex(world->hdrSettings.GlareType));
    EnableControls();
    UpdateData(false);
}

// The sun's own fields follow the switch; the DR and HDR fields also need their kind chosen. With
// the sun on and m_nSunKind 1, Radius, the HDR fields and the glare list can be used and the six
// DR fields are grey. With the sun off, the two kind buttons are disabled too. The texture rows
// are not touched.
void CDlgSkyBoxSunManager::EnableControls() {
    const bool on = m_nSunEnabled != 0;
    const bool dr = on && m_nSunKind == 0;
    const bool hdr = on && m_nSunKind == 1;
    GetDlgItem(IDC_DR_SUN)->Enable(on);
    GetDlgItem(IDC_HDR_SUN)->Enable(on);
    for (int i = 0; i < kNumberFields; ++i) {
        const Group group = kNumbers[i].group;
        GetDlgItem(kNumbers[i].id)->Enable(group == Group::Sun ? on : group == Group::DR ? dr : hdr);
    }
    GetDlgItem(IDC_GLARE)->Enable(hdr);
}

// The world gets the texture and the field only its name. Without a current texture nothing
// happens, so this button cannot empty a slot.
void CDlgSkyBoxSunManager::OnGetCurrent(int row) {
    CWorld* world = WorldOf(m_pDocument);
    CTexture* texture = CurrentTexture();
    if (world == nullptr || texture == nullptr) return;
    const auto set = kTextures[row].set;
    (world->*set)(texture);
    m_strTexture[row] = texture->GetName();
    UpdateData(false);
    // The sea reflects the sky through its own cube map, drawn of the sky
    // box: a new face of the sky is taken into it at once (behind the
    // progress window), not at the next reset of the view. The sun is not in
    // that map.
    if (row != kSunRow)
        if (CEngine* engine = EngineOf(m_pDocument)) engine->GenerateCubMapEnvForSeaWater();
    WorldChanged(m_pDocument);
}

// The exchange reads and tests all the number fields, but only the one at index goes into the
// world.
void CDlgSkyBoxSunManager::OnNumberLeft(int index) {
    CWorld* world = WorldOf(m_pDocument);
    if (world == nullptr) return;
    // A value outside its range was reported; the world keeps its own.
    if (!UpdateData(true)) return;
    // This points into the world itself, so the assignment below is the change. Without the
    // comparison, merely tabbing through the fields would report a change each time.
    float* value = kNumbers[index].value(*world);
    // Leaving a field unchanged changes nothing.
    if (*value == m_fNumber[index]) return;
    *value = m_fNumber[index];
    WorldChanged(m_pDocument);
}

// Stores the switch as 0 or 1. Refresh must follow, because the enabled states of the sun's
// controls depend on it.
void CDlgSkyBoxSunManager::OnEnableSun() {
    CWorld* world = WorldOf(m_pDocument);
    if (world == nullptr) return;
    UpdateData(true);
    world->sunEnabled = static_cast<std::uint8_t>(m_nSunEnabled != 0 ? 1 : 0);
    Refresh();
    WorldChanged(m_pDocument);
}

// Reverses the mapping in Refresh: index 0 becomes kind 1, and 1 becomes 2. With any other index
// the world's kind stays as it was.
void CDlgSkyBoxSunManager::OnSunKind() {
    CWorld* world = WorldOf(m_pDocument);
    if (world == nullptr) return;
    UpdateData(true);
    if (m_nSunKind == 0) world->sunKind = 1;
    else if (m_nSunKind == 1) world->sunKind = 2;
    Refresh();
    WorldChanged(m_pDocument);
}

void CDlgSkyBoxSunManager::OnGlare() {
    CWorld* world = WorldOf(m_pDocument);
    if (world == nullptr) return;
    const int line = static_cast<wxChoice*>(GetDlgItem(IDC_GLARE))->GetSelection();
    // GetSelection gives -1 when no line is chosen; that must not reach the world as a glare type.
    if (line < 0 || line >= 12) return;
    world->hdrSettings.GlareType = line;
    m_pDocument->Modify(true);
}

// Resets the HDR settings only. The textures, the sun switch, the kind of sun, the radius and the
// DR colour values stay.
void CDlgSkyBoxSunManager::OnDefault() {
    CWorld* world = WorldOf(m_pDocument);
    if (world == nullptr) return;
    world->hdrSettings.InitHDRSunSettings();
    Refresh();
    // Refresh has just selected the line that GlareIndex gave for the default glare type. Storing
    // that line makes the world's value and the shown name agree.
    const int line = static_cast<wxChoice*>(GetDlgItem(IDC_GLARE))->GetSelection();
    if (line >= 0) world->hdrSettings.GlareType = line;
    WorldChanged(m_pDocument);
}
