/*
 * Edits the water of a document's world: one option record per technique, plus sea settings shared
 * by the techniques. Values run from the record into the members in SelectTechnique and back
 * through Store, which writes record and world and then refreshes the controls; edit handlers
 * bring a control's value into the members first. While the window is shown, the engine is made to
 * draw with the picked technique, and hiding the window or changing the document sets that
 * override back to -1. Storing sea values does not by itself call UpdateSeaWater; OnEnableSea and
 * OnApply do that.
 */
#include "WJEdit2/Dialogs/CDlgWaterManager.h"

#include "WJEdit2/Dialogs/DocumentWorld.h"
#include "WJEngine2/Foundation/strutil.h"
#include "platform/ui/ChooseColor.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FieldCommit.h"
#include "platform/ui/NumberField.h"
#include "platform/ui/Trackbar.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cfloat>

namespace {

using D = CDlgWaterManager;

// A name's position is the technique's number: it indexes world->waterOptions and is the value put
// into the engine's override.
const char* const kTechniques[D::kTechniqueNum] = {"technique1.1", "technique2.0 CubeMap Reflection",
                                                    "technique2.0 2DRealTimeReflection"};
const int kColourFields[4] = {D::IDC_RED, D::IDC_GREEN, D::IDC_BLUE, D::IDC_ALPHA};

// Describes one texture slot of the sea box. The same row drives the layout, the data exchange,
// the enabling and the "Get Texture" button, so a new slot needs a row here and a matching
// m_strTexture entry. The functions take the world as a parameter because the document can change
// while the window lives.
struct STextureRow {
    const char* label;
    int field;
    int button;
    void (CWorld::*setName)(const char*);
    const char* (*name)(CWorld&);
    // The sea object that takes the texture, and the layer.
    CWJObject* (*object)(CWorld&);
    int layer;
};
// A row's index is also its index in m_strTexture. The main and under water textures go into layer
// 0 of their objects, the two bump textures into layer 3.
const STextureRow kTextures[4] = {
    {"Main Texture:", D::IDC_MAIN_TEXTURE, D::IDC_MAIN_GET, &CWorld::SetWaterTextureName,
     [](CWorld& w) -> const char* { return w.GetWaterTextureName(); },
     [](CWorld& w) { return w.seaWaterObjects[0]; }, 0},
    {"BumpTextureTech1:", D::IDC_BUMP1_TEXTURE, D::IDC_BUMP1_GET, &CWorld::SetWaterNormalMapTech1Name,
     [](CWorld& w) -> const char* { return w.GetWaterNormalMapTech1Name(); },
     [](CWorld& w) { return w.seaWaterObjects[1]; }, 3},
    {"BumpTextureTech2:", D::IDC_BUMP2_TEXTURE, D::IDC_BUMP2_GET, &CWorld::SetWaterNormalMapTech2Name,
     [](CWorld& w) -> const char* { return w.GetWaterNormalMapTech2Name(); },
     [](CWorld& w) { return w.seaWaterObjects[2]; }, 3},
    {"Under Water:", D::IDC_UNDER_WATER_TEXTURE, D::IDC_UNDER_WATER_GET, &CWorld::SetUnderWaterTextureName,
     [](CWorld& w) -> const char* { return w.GetUnderWaterTextureName(); },
     [](CWorld& w) { return w.underWaterObject; }, 0},
};

// Fields that store when left; the colour fields also paint the swatch.
const int kStoreFields[] = {D::IDC_FRESNEL_POW, D::IDC_SPECULAR,     D::IDC_FRESNEL_PART, D::IDC_REFL_OFFSET_2D,
                            D::IDC_AROUND_SEG_NUM, D::IDC_ALONG_SEG_NUM, D::IDC_WIDTH_TEX_U,  D::IDC_HEIGHT_TEX_V,
                            D::IDC_SEA_LEVEL};

// Wave height 1 to 100 and frequency 0 to 5 on the trackbars.
constexpr float kHeightMin = 1.0f, kHeightMax = 100.0f;
constexpr float kFrequencyMax = 5.0f;

// The wave fields accept values far beyond the trackbars. A typed height of 250 stays 250 in the
// member and the record, while the slider is held within 0 to 100.
int TrackbarPosition(float value, float minimum, float maximum) {
    return std::clamp(ui::Trackbar::PositionOf(value, minimum, maximum), 0, 100);
}

}  // namespace

CDlgWaterManager::CDlgWaterManager(wxWindow* pParent) : ui::Dialog(IDD, pParent, "Water Manager") {}

// Only a shown window holds the override, so a hidden one leaves the engine alone. The value is
// set directly and not through SetOverride, which would also ask the document's views to redraw.
CDlgWaterManager::~CDlgWaterManager() {
    // The frame goes with its views: only the engine's choice is given back.
    if (CEngine* engine = EngineOf(m_pDocument); engine != nullptr && IsCreated() && IsShown())
        engine->waterTechniqueOverride = -1;
}

bool CDlgWaterManager::CreateFloating() { return Create(); }

void CDlgWaterManager::BuildLayout() {
    const int gap = ConvertDialogToPixels(wxSize(3, 0)).x;
    const wxSize label = ConvertDialogToPixels(wxSize(112, -1));
    const wxSize edit = ConvertDialogToPixels(wxSize(45, 12));
    auto labelled = [&](wxWindow* parent, wxSizer* sizer, const char* text, wxWindow* control) {
        sizer->Add(new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, label), 0, wxALIGN_CENTER_VERTICAL);
        sizer->Add(control, 0, wxALIGN_CENTER_VERTICAL);
    };
    auto* top = new wxBoxSizer(wxHORIZONTAL);

    auto* water = new wxStaticBoxSizer(wxVERTICAL, this, "Water");
    // Controls inside the group are made children of the static box itself, the parent wx
    // recommends for them.
    wxWindow* wbox = water->GetStaticBox();
    wxArrayString techniques;
    for (const char* name : kTechniques) techniques.Add(name);
    water->Add(new wxListBox(wbox, IDC_TECHNIQUE, wxDefaultPosition, ConvertDialogToPixels(wxSize(140, 40)), techniques,
                             wxLB_SINGLE),
               0, wxALL | wxEXPAND, gap);
    auto* waves = new wxFlexGridSizer(3, gap, gap);
    // Builds the frequency row first, then the height row. The same flag travels with the handlers
    // and tells OnWaveCommitted and OnTrackbar which member to change.
    for (bool height : {false, true}) {
        waves->Add(new wxStaticText(wbox, wxID_ANY, height ? "Wave Height:" : "Wave Freq:", wxDefaultPosition, label), 0,
                   wxALIGN_CENTER_VERTICAL);
        // The wave fields report through their own commit handler and take no part in
        // DoDataExchange, so UpdateData neither reads nor fills them.
        auto* field = new ui::NumberField(wbox, height ? IDC_WAVE_HEIGHT : IDC_WAVE_FREQ, ui::NumberField::Kind::Float,
                                          IsFloatString, 0.0f, FLT_MAX, edit);
        field->SetCommitHandler([this, height](float value) { OnWaveCommitted(height, value); });
        waves->Add(field);
        auto* trackbar = new ui::Trackbar(wbox, height ? IDC_WAVE_HEIGHT_BAR : IDC_WAVE_FREQ_BAR,
                                          height ? kHeightMin : 0.0f, height ? kHeightMax : kFrequencyMax,
                                          ConvertDialogToPixels(wxSize(80, 14)));
        // Passes the slider's whole-number position and ignores the value handed to the handler,
        // because OnTrackbar does the conversion itself.
        trackbar->SetScrollHandler([this, height, trackbar](float) { OnTrackbar(height, trackbar->GetValue()); });
        waves->Add(trackbar);
    }
    water->Add(waves, 0, wxALL, gap);
    auto* colour = new wxFlexGridSizer(4, gap, gap);
    const char* colourLabels[4] = {"Red:", "Green:", "Blue:", "Alpha:"};
    for (int c = 0; c < 4; ++c) {
        colour->Add(new wxStaticText(wbox, wxID_ANY, colourLabels[c]), 0, wxALIGN_CENTER_VERTICAL);
        colour->Add(new wxTextCtrl(wbox, kColourFields[c], wxString(), wxDefaultPosition, edit));
    }
    water->Add(colour, 0, wxALL, gap);
    auto* swatchRow = new wxBoxSizer(wxHORIZONTAL);
    swatchRow->Add(new wxStaticText(wbox, wxID_ANY, "Color:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    swatchRow->Add(new wxPanel(wbox, IDC_SWATCH, wxDefaultPosition, ConvertDialogToPixels(wxSize(30, 12)), wxBORDER_SIMPLE),
                   0, wxRIGHT, gap);
    swatchRow->Add(new wxButton(wbox, IDC_COLOR, "Color"));
    water->Add(swatchRow, 0, wxALL, gap);
    auto* values = new wxFlexGridSizer(2, gap, gap);
    labelled(wbox, values, "Fresnel Pow:", new wxTextCtrl(wbox, IDC_FRESNEL_POW, wxString(), wxDefaultPosition, edit));
    labelled(wbox, values, "Fresnel Part:", new wxTextCtrl(wbox, IDC_FRESNEL_PART, wxString(), wxDefaultPosition, edit));
    labelled(wbox, values, "Specular (PS1.1 Only):",
             new wxTextCtrl(wbox, IDC_SPECULAR, wxString(), wxDefaultPosition, edit));
    labelled(wbox, values, "ReflOffset2D (PS 2.0 Tech2 Only):",
             new wxTextCtrl(wbox, IDC_REFL_OFFSET_2D, wxString(), wxDefaultPosition, edit));
    water->Add(values, 0, wxALL, gap);
    top->Add(water, 0, wxALL, gap);

    auto* sea = new wxStaticBoxSizer(wxVERTICAL, this, "Sea");
    wxWindow* sbox = sea->GetStaticBox();
    sea->Add(new wxCheckBox(sbox, IDC_ENABLE_SEA, "Enable Sea"), 0, wxALL, gap);
    auto* seaGrid = new wxFlexGridSizer(2, gap, gap);
    labelled(sbox, seaGrid, "Around Seg Num", new wxTextCtrl(sbox, IDC_AROUND_SEG_NUM, wxString(), wxDefaultPosition, edit));
    labelled(sbox, seaGrid, "Along Seg Num", new wxTextCtrl(sbox, IDC_ALONG_SEG_NUM, wxString(), wxDefaultPosition, edit));
    labelled(sbox, seaGrid, "Width TexU", new wxTextCtrl(sbox, IDC_WIDTH_TEX_U, wxString(), wxDefaultPosition, edit));
    labelled(sbox, seaGrid, "Height TexV", new wxTextCtrl(sbox, IDC_HEIGHT_TEX_V, wxString(), wxDefaultPosition, edit));
    labelled(sbox, seaGrid, "Sea Level", new wxTextCtrl(sbox, IDC_SEA_LEVEL, wxString(), wxDefaultPosition, edit));
    sea->Add(seaGrid, 0, wxALL, gap);
    auto* textures = new wxFlexGridSizer(3, gap, gap);
    for (const STextureRow& row : kTextures) {
        textures->Add(new wxStaticText(sbox, wxID_ANY, row.label), 0, wxALIGN_CENTER_VERTICAL);
        textures->Add(new wxTextCtrl(sbox, row.field, wxString(), wxDefaultPosition, ConvertDialogToPixels(wxSize(80, 12)),
                                     wxTE_READONLY));
        textures->Add(new wxButton(sbox, row.button, "Get Texture"));
    }
    sea->Add(textures, 0, wxALL, gap);
    top->Add(sea, 0, wxALL, gap);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(top, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, IDC_APPLY, "Apply"));
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, IDC_CLOSE, "Close"));
    column->Add(buttons, 0, wxALL | wxEXPAND, 2 * gap);
    SetSizer(column);
    // Escape presses "Close" (the window has no cancel button).
    SetEscapeId(IDC_CLOSE);

    // The controls must exist by now, since GetDlgItem's result is used unchecked.
    for (int id : kColourFields) ui::SetFieldCommit(*GetDlgItem(id), [this] { OnFieldLeft(true); });
    for (int id : kStoreFields) ui::SetFieldCommit(*GetDlgItem(id), [this] { OnFieldLeft(false); });
    Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) {
        const int line = static_cast<wxListBox*>(GetDlgItem(IDC_TECHNIQUE))->GetSelection();
        // A list without a selection reports a negative line, which is ignored, so the last
        // technique stays in force.
        if (line >= 0 && line < kTechniqueNum) SelectTechnique(line);
    }, IDC_TECHNIQUE);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnEnableSea(); }, IDC_ENABLE_SEA);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnApply(); }, IDC_APPLY);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnColor(); }, IDC_COLOR);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClose(); }, IDC_CLOSE);
    // The row is captured by value because the handler outlives the loop.
    for (int r = 0; r < 4; ++r) Bind(wxEVT_BUTTON, [this, r](wxCommandEvent&) { OnGetTexture(r); }, kTextures[r].button);
}

// Colours pass through here on the 0 to 255 scale of the fields, not the 0 to 1 scale of the
// record. The technique and the two wave values are missing on purpose of the flow: the list and
// the number fields are set separately.
void CDlgWaterManager::DoDataExchange(ui::DataExchange& dx) {
    dx.Text(IDC_ALPHA, m_fColour[3]);
    dx.Text(IDC_BLUE, m_fColour[2]);
    dx.Text(IDC_GREEN, m_fColour[1]);
    dx.Text(IDC_RED, m_fColour[0]);
    dx.Text(IDC_FRESNEL_POW, m_fFresnelPow);
    dx.Text(IDC_SPECULAR, m_fSpecular);
    dx.Text(IDC_FRESNEL_PART, m_fFresnelPart);
    dx.Check(IDC_ENABLE_SEA, m_nSeaEnabled);
    dx.Text(IDC_ALONG_SEG_NUM, m_nAlongSegNum);
    dx.Text(IDC_AROUND_SEG_NUM, m_nAroundSegNum);
    dx.Text(IDC_SEA_LEVEL, m_fSeaLevel);
    dx.Text(IDC_HEIGHT_TEX_V, m_fHeightTexV);
    dx.Text(IDC_WIDTH_TEX_U, m_fWidthTexU);
    for (int r = 0; r < 4; ++r) dx.Text(kTextures[r].field, m_strTexture[r]);
    dx.Text(IDC_REFL_OFFSET_2D, m_fReflOffset2D);
}

// Null without a world or with a technique out of range. The pointer leads into the world's own
// array, so it is fetched anew for each use and not kept across a change of document.
SWaterOption* CDlgWaterManager::CurrentRecord() const {
    CWorld* world = WorldOf(m_pDocument);
    if (world == nullptr || m_nTechnique < 0 || m_nTechnique >= kTechniqueNum) return nullptr;
    return &world->waterOptions[m_nTechnique];
}

void CDlgWaterManager::SetOverride(CWJEditDoc* pDoc, int technique) {
    CEngine* engine = EngineOf(pDoc);
    // An override that already has the wanted value causes no redraw. -1 stands for no choice by
    // this window.
    if (engine == nullptr || engine->waterTechniqueOverride == technique) return;
    engine->waterTechniqueOverride = static_cast<std::int8_t>(technique);
    // The views draw the water another way from now on: at once.
    pDoc->InvalidateAllViews();
}

void CDlgWaterManager::SetDocument(CWJEditDoc* pDoc) {
    if (pDoc == m_pDocument) return;
    const bool shown = IsCreated() && IsShown();
    // The old document's engine gets its choice back before the pointer moves on; afterwards it
    // could no longer be reached from here. A hidden window just notes the new document, and
    // ShowFloating loads it later.
    if (shown) SetOverride(m_pDocument, -1);
    m_pDocument = pDoc;
    if (shown) {
        LoadFromWorld();
        SelectTechnique(m_nTechnique);
    }
}

// Has to run before SelectTechnique whenever the document may have changed. SelectTechnique ends
// in Store, which writes the sea switch and sea level members into the world, so without this load
// the previous world's values would overwrite the new one's.
void CDlgWaterManager::LoadFromWorld() {
    static_cast<wxListBox*>(GetDlgItem(IDC_TECHNIQUE))->SetSelection(m_nTechnique);
    CWorld* world = WorldOf(m_pDocument);
    SWaterOption* record = CurrentRecord();
    if (world == nullptr || record == nullptr) return;
    m_nSeaEnabled = world->seaEnabled != 0 ? 1 : 0;
    m_fSeaLevel = world->seaLevel;
    for (int r = 0; r < 4; ++r) m_strTexture[r] = kTextures[r].name(*world);
}

void CDlgWaterManager::ShowFloating(bool bShow) {
    if (!bShow) {
        // IsShown is asked before Hide, because a window already hidden has no override to give
        // back.
        if (IsShown()) SetOverride(m_pDocument, -1);
        Hide();
        return;
    }
    LoadFromWorld();
    Show();
    SelectTechnique(m_nTechnique);
}

// Loads the technique's record into the members and makes the engine draw with it. The document is
// not marked as changed, since Store then writes back what was just read.
void CDlgWaterManager::SelectTechnique(int technique) {
    m_nTechnique = std::clamp(technique, 0, kTechniqueNum - 1);
    SetOverride(m_pDocument, m_nTechnique);
    if (const SWaterOption* record = CurrentRecord()) {
        m_fWaveFrequency = record->WaveFrequency;
        m_fWaveHeight = record->WaveHeight;
        // The record holds colours from 0 to 1, the fields from 0 to 255: a stored 0.2 shows as
        // 51, and Store divides by 255 again.
        m_fColour[0] = record->Red * 255.0f;
        m_fColour[1] = record->Green * 255.0f;
        m_fColour[2] = record->Blue * 255.0f;
        m_fColour[3] = record->Alpha * 255.0f;
        m_fFresnelPow = record->FresnelPow;
        m_fFresnelPart = record->FresnelPart;
        m_fSpecular = record->Specular;
        m_fReflOffset2D = record->ReflOffset2D;
        m_nAroundSegNum = record->AroundSegNum;
        m_nAlongSegNum = record->AlongSegNum;
        m_fWidthTexU = record->WidthTexU;
        m_fHeightTexV = record->HeightTexV;
    }
    // Comes before Store because it refills the texture names, which Store then puts on screen.
    // The swatch comes last, as it is painted from the record.
    EnableControls();
    Store();
    PaintSwatch();
}

// Goes by the member m_nSeaEnabled and not by the check box, so a handler for the box has to call
// UpdateData(true) first.
void CDlgWaterManager::EnableControls() {
    CWorld* world = WorldOf(m_pDocument);
    const bool record = CurrentRecord() != nullptr;
    for (int id : {IDC_WAVE_HEIGHT, IDC_WAVE_HEIGHT_BAR, IDC_WAVE_FREQ, IDC_WAVE_FREQ_BAR, IDC_FRESNEL_POW,
                   IDC_REFL_OFFSET_2D, IDC_SPECULAR})
        GetDlgItem(id)->Enable(record);
    GetDlgItem(IDC_ENABLE_SEA)->Enable(world != nullptr);
    // True only with a world, which is what lets the loop below follow the world pointer without
    // asking again.
    const bool sea = world != nullptr && m_nSeaEnabled != 0;
    for (int id : {IDC_AROUND_SEG_NUM, IDC_ALONG_SEG_NUM, IDC_WIDTH_TEX_U, IDC_HEIGHT_TEX_V, IDC_SEA_LEVEL,
                   IDC_MAIN_GET, IDC_BUMP1_GET})
        GetDlgItem(id)->Enable(sea);
    for (int r = 0; r < 4; ++r) {
        GetDlgItem(kTextures[r].field)->Enable(sea);
        // A disabled field shows nothing; the world keeps its name.
        m_strTexture[r] = sea ? kTextures[r].name(*world) : "";
    }
}

// The common end of the edits: moves the sliders, writes the members to the record and the world,
// asks for a redraw and refreshes the fields. It does not mark the document as changed; callers
// that carry a user's edit do so themselves.
void CDlgWaterManager::Store() {
    auto* heightBar = static_cast<wxSlider*>(GetDlgItem(IDC_WAVE_HEIGHT_BAR));
    auto* frequencyBar = static_cast<wxSlider*>(GetDlgItem(IDC_WAVE_FREQ_BAR));
    heightBar->SetValue(TrackbarPosition(m_fWaveHeight, kHeightMin, kHeightMax));
    frequencyBar->SetValue(TrackbarPosition(m_fWaveFrequency, 0.0f, kFrequencyMax));
    if (SWaterOption* record = CurrentRecord()) {
        record->WaveFrequency = m_fWaveFrequency;
        record->WaveHeight = m_fWaveHeight;
        record->Red = m_fColour[0] / 255.0f;
        record->Green = m_fColour[1] / 255.0f;
        record->Blue = m_fColour[2] / 255.0f;
        record->Alpha = m_fColour[3] / 255.0f;
        record->FresnelPow = m_fFresnelPow;
        record->FresnelPart = m_fFresnelPart;
        record->Specular = m_fSpecular;
        record->ReflOffset2D = m_fReflOffset2D;
    }
    if (CWorld* world = WorldOf(m_pDocument)) {
        // The sea switch and the sea level belong to the world and hold for the three techniques
        // alike, while the segment numbers and texture sizes below go into the current technique's
        // record.
        world->seaEnabled = static_cast<std::uint8_t>(m_nSeaEnabled != 0 ? 1 : 0);
        world->seaLevel = m_fSeaLevel;
        if (SWaterOption* record = CurrentRecord()) {
            record->AroundSegNum = m_nAroundSegNum;
            record->WidthTexU = m_fWidthTexU;
            record->AlongSegNum = m_nAlongSegNum;
            record->HeightTexV = m_fHeightTexV;
        }
        m_pDocument->InvalidateAllViews();
    }
    // Runs even without a world, so the fields still show the members.
    PutMembers();
}

void CDlgWaterManager::PutMembers() {
    // Fills the exchanged fields; the two wave fields are outside that exchange and get their
    // numbers by hand.
    UpdateData(false);
    static_cast<ui::NumberField*>(GetDlgItem(IDC_WAVE_HEIGHT))->SetNumber(m_fWaveHeight);
    static_cast<ui::NumberField*>(GetDlgItem(IDC_WAVE_FREQ))->SetNumber(m_fWaveFrequency);
}

// Reads the record and not the members, so a changed colour must be stored before this is called.
// Without a record the swatch is black.
void CDlgWaterManager::PaintSwatch() {
    wxColour colour(0, 0, 0);
    if (const SWaterOption* record = CurrentRecord())
        colour.Set(static_cast<unsigned char>(std::clamp(static_cast<int>(record->Red * 255.0f), 0, 255)),
                   static_cast<unsigned char>(std::clamp(static_cast<int>(record->Green * 255.0f), 0, 255)),
                   static_cast<unsigned char>(std::clamp(static_cast<int>(record->Blue * 255.0f), 0, 255)));
    wxWindow* swatch = GetDlgItem(IDC_SWATCH);
    swatch->SetBackgroundColour(colour);
    swatch->Refresh();
}

// A committed value goes to the record at once, but the document is marked only if there was a
// record to take it.
void CDlgWaterManager::OnWaveCommitted(bool height, float value) {
    (height ? m_fWaveHeight : m_fWaveFrequency) = value;
    Store();
    if (m_pDocument != nullptr && CurrentRecord() != nullptr) m_pDocument->Modify(true);
}

void CDlgWaterManager::OnTrackbar(bool height, int position) {
    // The value is worked out anew from the slider's step, so dragging replaces any finer or
    // larger number typed before.
    if (height) m_fWaveHeight = ui::Trackbar::ValueAt(position, kHeightMin, kHeightMax);
    else m_fWaveFrequency = ui::Trackbar::ValueAt(position, 0.0f, kFrequencyMax);
    PutMembers();
    Store();
    if (m_pDocument != nullptr && CurrentRecord() != nullptr) m_pDocument->Modify(true);
}

void CDlgWaterManager::OnFieldLeft(bool swatch) {
    // If the fields cannot be read, nothing is stored and the document stays unmarked.
    if (!UpdateData(true)) return;
    Store();
    if (swatch) PaintSwatch();
    if (m_pDocument != nullptr && CurrentRecord() != nullptr) m_pDocument->Modify(true);
}

// The order matters: the box is read into m_nSeaEnabled, EnableControls uses it to fill or blank
// the texture names, and Store puts the switch into the world before the engine updates the sea
// from it.
void CDlgWaterManager::OnEnableSea() {
    UpdateData(true);
    EnableControls();
    Store();
    if (CEngine* engine = EngineOf(m_pDocument)) {
        engine->UpdateSeaWater();
        WorldChanged(m_pDocument);
    }
}

// Does not write to the world itself: the sea values in the record and the world are those that
// Store put there when a field was left. This step has the engine take them up.
void CDlgWaterManager::OnApply() {
    UpdateData(true);
    if (CEngine* engine = EngineOf(m_pDocument)) {
        engine->UpdateSeaWater();
        WorldChanged(m_pDocument);
    }
}

void CDlgWaterManager::OnColor() {
    ui::Rgb chosen;
    // The chooser opens on a default colour, not on the present one, and anything but OK leaves
    // the water as it was.
    if (ui::ChooseColor(this, ui::Rgb{}, chosen) != win32::IDOK) return;
    SWaterOption* record = CurrentRecord();
    if (record == nullptr) return;
    m_fColour[0] = static_cast<float>(chosen.red);
    m_fColour[1] = static_cast<float>(chosen.green);
    m_fColour[2] = static_cast<float>(chosen.blue);
    // Written straight into the record, since three components are all that changes; a chosen 255
    // is stored as 1. Alpha keeps its value, because the chooser has none.
    record->Red = m_fColour[0] / 255.0f;
    record->Green = m_fColour[1] / 255.0f;
    record->Blue = m_fColour[2] / 255.0f;
    PutMembers();
    PaintSwatch();
    WorldChanged(m_pDocument);
}

void CDlgWaterManager::OnGetTexture(int row) {
    CTexture* texture = CurrentTexture();
    if (texture == nullptr) {
        ShowNoCurrentTexture();
        return;
    }
    CWorld* world = WorldOf(m_pDocument);
    if (world == nullptr) return;
    const STextureRow& r = kTextures[row];
    (world->*r.setName)(texture->GetName());
    if (CWJObject* object = r.object(*world)) world->SetWJObjectLayerTexture(object, texture, r.layer);
    // The field shows the name while the sea is on.
    EnableControls();
    PutMembers();
    WorldChanged(m_pDocument);
}

// Takes the fields in and stores them before the override is given back. The window is merely
// hidden, so m_nTechnique survives and ShowFloating returns to the same technique.
void CDlgWaterManager::OnClose() {
    UpdateData(true);
    Store();
    SetOverride(m_pDocument, -1);
    Hide();
}

// Gives the override back without reading or storing the fields, which sets this way out apart
// from OnClose.
void CDlgWaterManager::OnCancel() {
    SetOverride(m_pDocument, -1);
    ui::Dialog::OnCancel();
}
