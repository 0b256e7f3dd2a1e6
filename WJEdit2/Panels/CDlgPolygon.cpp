/*
 * Shows the properties of one picked polygon and lets its closed flag be changed. A click in a
 * view picks a polygon and passes it, or null, to Hold, which sets the run state, the views' tool
 * mode and the engine's highlighted polygon, and then has UpdateFields copy the flags into the
 * controls. Drop undoes the holding when the polygon is deleted, the document changes or goes, or
 * the click is handed to the Selection tool. The polygon belongs to the world, so m_pPolygon must
 * be let go before it is destroyed. Run state 1 means nothing is held, 2 that a polygon is.
 */
#include "WJEdit2/Panels/CDlgPolygon.h"

#include "WJEdit2/Shell/CDlgCommonToolBar.h"
#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/CToolsPanelTabCtrl.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Engine/GroundPick.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "platform/ui/DataExchange.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CToolPanel::DragOffset CDlgPolygon::s_dragOffset;

namespace {

// Gives null when there is no application, when the top window is not the main frame, or when the
// frame has no tabs, so callers must test the result.
CDlgCommonToolBar* CommonPage() {
    auto* main = wxTheApp != nullptr ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr;
    CToolsPanelTabCtrl* tabs = main != nullptr ? main->GetToolsPanelTab() : nullptr;
    return tabs != nullptr ? tabs->GetCommonPage() : nullptr;
}

// The cast is unchecked: pass only sizers made as wxStaticBoxSizer, as Body() and the results of
// group() are here.
wxWindow* Inside(wxSizer* sizer) { return static_cast<wxStaticBoxSizer*>(sizer)->GetStaticBox(); }

}  // namespace

CDlgPolygon::CDlgPolygon(wxWindow* pParent) : CToolPanel(pParent, 125, "Polygon", wxSize(151, 471), &s_dragOffset) {
    m_nRunState = 1;
    CreateButtonRow({StartButton(kAdvanced, "advanced operation ob the polygon", 219),
                     ButtonLayout{kCancel, 203, "cancel the creating or editing", 18, 18, true},
                     ButtonLayout{kDelete, 204, "delete the current line", 18, 18, true}},
                    2);
    wxWindow* box = Inside(Body());
    // Both rules capture the panel and look at its polygon when they are asked, so they follow
    // whatever is held at that moment.
    const auto held = [this] { return m_pPolygon != nullptr; };
    const auto layers = [this] { return HasLayers(); };
    const auto group = [&](const char* title) {
        auto* sizer = new wxStaticBoxSizer(wxVERTICAL, box, title);
        Body()->Add(sizer, 0, wxEXPAND | wxTOP, 3);
        return sizer;
    };
    const auto text = [&](wxSizer* sizer, int id, const char* label, long style = 0) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxStaticText(Inside(sizer), wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
        auto* field = new wxTextCtrl(Inside(sizer), id, "", wxDefaultPosition, wxDefaultSize, style);
        row->Add(field, 1);
        sizer->Add(row, 0, wxEXPAND | wxTOP, 2);
        return field;
    };
    // Controls disabled this way are not given to AddParameter as well, so they have no rule that
    // would enable them again.
    const auto never = [](wxWindow* control) { control->Disable(); };

    wxStaticBoxSizer* vertex = group("Current Vertex");
    for (const auto& [id, label] : {std::pair{1060, "Count of Points:"}, std::pair{1061, "Current Point:"}}) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxStaticText(Inside(vertex), wxID_ANY, label), 0, wxRIGHT, 4);
        row->Add(new wxStaticText(Inside(vertex), id, "0"));
        vertex->Add(row, 0, wxTOP, 2);
    }
    for (const auto& [id, label] : {std::pair{1007, "x:"}, std::pair{1008, "y:"}, std::pair{1009, "z:"}})
        AddParameter(text(vertex, id, label), held);
    auto* steps = new wxBoxSizer(wxHORIZONTAL);
    for (const auto& [id, label] : {std::pair{1070, "<<"}, std::pair{1071, ">>"}}) {
        auto* button = new wxButton(Inside(vertex), id, label, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
        never(button);
        steps->Add(button, 0, wxRIGHT, 2);
    }
    vertex->Add(steps, 0, wxTOP, 2);

    auto* closed = new wxCheckBox(box, kClosed, "Closed");
    // The box acts on the click itself, as this panel has no apply button.
    closed->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnClosed(); });
    Body()->Add(closed, 0, wxTOP, 3);
    // Greyed while no polygon is held: a tick would have nothing to close.
    AddParameter(closed, held);
    AddParameter(text(Body(), 1040, "ID:", wxTE_READONLY), held);

    wxStaticBoxSizer* textures = group("Textures");
    textures->Add(new wxStaticText(Inside(textures), wxID_ANY, "Current:"));
    auto* current = new wxChoice(Inside(textures), 1050);
    textures->Add(current, 0, wxEXPAND);
    AddParameter(current, layers);
    const std::pair<int, const char*> kinds[] = {{1053, "Normal"},        {1054, "Transp Mask"}, {1055, "Alpha-channel"},
                                                 {1056, "LightMap"},      {1057, "Adding"},      {1058, "BumpMapping"}};
    // The first button opens the radio group, so the six exclude each other. Their order here
    // gives the index used by m_nTextureKind, from 0 for Normal to 5 for BumpMapping, and the
    // switch in UpdateFields must agree with it.
    for (const auto& [id, label] : kinds) {
        auto* radio = new wxRadioButton(Inside(textures), id, label, wxDefaultPosition, wxDefaultSize,
                                        id == 1053 ? wxRB_GROUP : 0);
        textures->Add(radio, 0, wxTOP, 1);
        if (id == 1058)
            never(radio);
        else
            AddParameter(radio, layers);
    }
    for (const auto& [id, label] : {std::pair{1010, "u:"}, std::pair{1011, "v:"}, std::pair{1039, "Anim:"}})
        AddParameter(text(textures, id, label), layers);
    auto* layerSteps = new wxBoxSizer(wxHORIZONTAL);
    for (const auto& [id, label] : {std::pair{1072, "<<"}, std::pair{1073, ">>"}}) {
        auto* button = new wxButton(Inside(textures), id, label, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
        never(button);
        layerSteps->Add(button, 0, wxRIGHT, 2);
    }
    textures->Add(layerSteps, 0, wxTOP, 2);

    const auto checks = [&](const char* title, std::initializer_list<std::pair<int, const char*>> boxes) {
        wxStaticBoxSizer* sizer = group(title);
        for (const auto& [id, label] : boxes) {
            auto* check = new wxCheckBox(Inside(sizer), id, label);
            sizer->Add(check, 0, wxTOP, 1);
            AddParameter(check, held);
        }
    };
    checks("Graphic Type", {{1059, "Normal"}, {1062, "Transp Mask"}, {1063, "Chrome"}, {1064, "Mirror"},
                            {1065, "Reflection"}, {1066, "Emission"}});
    checks("Lighting", {{1074, "Enable"}, {1075, "Local"}, {1076, "Global"}, {1077, "Bool Map"}, {1078, "Ambient"},
                        {1079, "Ray Trace"}, {1080, "Ray Trace SRC"}, {1081, "Lambert"}, {1082, "Gouraud"},
                        {1083, "Phong"}});
    checks("Physic", {{1084, "Enable"}, {1085, "Deformation"}, {1086, "Destruction"}});
    checks("Dynamic Lighting", {{1087, "Lighting"}, {1088, "Shadow"}});
    FinishLayout();
    UpdateData(false);
    RefreshButtons();
}

void CDlgPolygon::DoDataExchange(ui::DataExchange& dx) {
    dx.Text(1007, m_fX);
    dx.Text(1008, m_fY);
    dx.Text(1009, m_fZ);
    dx.Check(kClosed, m_nClosed);
    // Shown only: the low half of the polygon's ID.
    if (!dx.IsSaving()) {
        // ChangeValue sends no text event, unlike SetValue, so showing the ID does not look like
        // an edit.
        if (auto* id = dynamic_cast<wxTextCtrl*>(ui::DataExchange::FindControl(*this, 1040)))
            id->ChangeValue(std::to_string(m_nID));
    }
    // Only the first button's id is given; the value is the index within the group. UpdateFields
    // uses -1 for a polygon without layers, where no kind applies.
    dx.Radio(1053, m_nTextureKind);
    dx.Text(1010, m_fU);
    dx.Text(1011, m_fV);
    dx.Text(1039, m_nAnim);
    dx.Check(1059, m_nNormal);
    dx.Check(1062, m_nTranspMask);
    dx.Check(1063, m_nChrome);
    dx.Check(1064, m_nMirror);
    dx.Check(1065, m_nReflection);
    dx.Check(1066, m_nEmission);
    dx.Check(1074, m_nLightingEnable);
    dx.Check(1075, m_nLocal);
    dx.Check(1076, m_nGlobal);
    dx.Check(1077, m_nBoolMap);
    dx.Check(1078, m_nAmbient);
    dx.Check(1079, m_nRayTrace);
    dx.Check(1080, m_nRayTraceSrc);
    dx.Check(1081, m_nLambert);
    dx.Check(1082, m_nGouraud);
    dx.Check(1083, m_nPhong);
    dx.Check(1084, m_nPhysicEnable);
    dx.Check(1085, m_nDeformation);
    dx.Check(1086, m_nDestruction);
    dx.Check(1087, m_nLighting);
    dx.Check(1088, m_nShadow);
}

// A polygon can be held and still have no texture layer; the texture controls then stay grey while
// the others are enabled.
bool CDlgPolygon::HasLayers() const { return m_pPolygon != nullptr && m_pPolygon->m_textureCount != 0; }

void CDlgPolygon::RefreshButtons() {
    // The controls follow the held polygon; the kit enables them in run state 2.
    CToolPanel::RefreshButtons();
}

// Clears the members only, so the controls keep their old contents until UpdateData(false) is
// called. The ID, the closed flag and the current layer are not touched; callers that need them
// reset do it themselves.
void CDlgPolygon::ClearFlagFields() {
    m_fU = m_fV = m_fX = m_fY = m_fZ = 0.0f;
    m_nTextureKind = 0;
    m_nAnim = 0;
    for (int* field : {&m_nLighting, &m_nShadow, &m_nChrome, &m_nEmission, &m_nMirror, &m_nNormal, &m_nReflection,
                       &m_nTranspMask, &m_nAmbient, &m_nBoolMap, &m_nLightingEnable, &m_nGlobal, &m_nGouraud,
                       &m_nLambert, &m_nLocal, &m_nPhong, &m_nRayTrace, &m_nRayTraceSrc, &m_nDeformation,
                       &m_nDestruction, &m_nPhysicEnable})
        *field = 0;
}

// Whatever the state, the flag fields are blanked and the three buttons go to state 2, the same as
// when nothing is held. State 3 also gives back the views but keeps the polygon pointer, while
// state 4 lets go of the polygon as well.
void CDlgPolygon::SetToolState(int state) {
    if (state == 3) {
        // Hidden: the views' clicks are no longer the panel's.
        if (m_pContainer != nullptr) m_pContainer->GiveBackToolMode(m_nToolModeTicket);
        // 0 stands for no ticket, so the same one is not given back a second time.
        m_nToolModeTicket = 0;
    }
    if (state == 4) {
        // The document goes: nothing of it is held or shown any more.
        Drop(true);
        // ClearFlagFields leaves these two alone, so they are reset here before the fields are
        // written.
        m_nID = 0;
        m_nClosed = 0;
    }
    ClearFlagFields();
    SetButtonStates({2, 2, 2});
    UpdateData(false);
    RefreshButtons();
}

void CDlgPolygon::UpdateFields() {
    CPolygon* polygon = m_pPolygon;
    if (World() == nullptr || polygon == nullptr) return;
    // Keeps the index inside this polygon's layers, because it is used on m_impositionModes below:
    // with two layers, an index of 2 or more falls back to 0. A polygon without layers also gets
    // 0, but then the array is not read.
    if (m_nCurrentLayer >= polygon->m_textureCount) m_nCurrentLayer = 0;
    ClearFlagFields();
    // The cast keeps the low 32 bits, so an ID of 4294967301 is shown as 5.
    m_nID = static_cast<std::uint32_t>(polygon->m_polygonID);
    m_nClosed = polygon->m_closed;
    // Without layers the flags are not read either, so their boxes keep the zeros from
    // ClearFlagFields.
    if (polygon->m_textureCount == 0) {
        m_nTextureKind = -1;
        m_nAnim = -1;
    } else {
        // Translates the engine's mode into the radio index. A mode not listed leaves the 0 set by
        // ClearFlagFields, so Normal is shown for it.
        switch (polygon->m_impositionModes[m_nCurrentLayer]) {
            case CPolygon::kImposeNormal: m_nTextureKind = 0; break;
            case CPolygon::kImposeTranspMask: m_nTextureKind = 1; break;
            case CPolygon::kImposeAlphaMap: m_nTextureKind = 2; break;
            case CPolygon::kImposeLightmap: m_nTextureKind = 3; break;
            case CPolygon::kImposeAddition: m_nTextureKind = 4; break;
            case CPolygon::kImposeBumpmap: m_nTextureKind = 5; break;
            default: break;
        }
        // Each box tests its own bit: a value of 0x0C, for example, ticks Chrome (0x04) and Mirror
        // (0x08) and nothing else.
        const std::uint8_t graphic = polygon->m_graphicFlags;
        m_nNormal = (graphic & 0x01) != 0;
        m_nChrome = (graphic & 0x04) != 0;
        m_nMirror = (graphic & 0x08) != 0;
        m_nReflection = (graphic & 0x10) != 0;
        m_nEmission = (graphic & 0x20) != 0;
        // Read in the same way: 0x41 ticks Enable (0x01) and Ray Trace SRC (0x40).
        const std::uint8_t lighting = polygon->m_lightingFlags;
        m_nLightingEnable = (lighting & 0x01) != 0;
        m_nLocal = (lighting & 0x02) != 0;
        m_nGlobal = (lighting & 0x04) != 0;
        m_nBoolMap = (lighting & 0x08) != 0;
        m_nAmbient = (lighting & 0x10) != 0;
        m_nRayTrace = (lighting & 0x20) != 0;
        m_nRayTraceSrc = (lighting & 0x40) != 0;
        // The shading is one value compared as a whole, not a set of bits like the flags around
        // it.
        m_nLambert = polygon->m_shading == CPolygon::kShadingLambert;
        m_nGouraud = polygon->m_shading == CPolygon::kShadingGouraud;
        m_nPhong = polygon->m_shading == CPolygon::kShadingPhong;
        const std::uint8_t physic = polygon->m_physicFlags;
        m_nPhysicEnable = (physic & 0x01) != 0;
        m_nDeformation = (physic & 0x02) != 0;
        m_nDestruction = (physic & 0x04) != 0;
        m_nLighting = (polygon->m_dynamicLightingFlags & 0x01) != 0;
        m_nShadow = (polygon->m_dynamicLightingFlags & 0x02) != 0;
    }
    UpdateData(false);
}

// Carries the tick straight into the held polygon. UpdateData reads the other controls into their
// members too, but only the closed flag goes on to the polygon from here.
void CDlgPolygon::OnClosed() {
    if (m_pPolygon == nullptr) return;
    UpdateData(true, true);
    m_pPolygon->m_closed = static_cast<std::uint8_t>(m_nClosed != 0 ? 1 : 0);
    // A closed polygon is left out of its grid's render sets: made sets are
    // made again so that the views show the change at once (sets made later
    // read the flag themselves).
    CWJObject* object = World()->FindWJObjectByPolygon(m_pPolygon);
    // The object is null when the polygon belongs to none; the change is then only reported to the
    // world.
    if (object != nullptr && object->m_renderSetPrepared != 0) object->PrepeareRenderSet();
    WorldChanged();
}

// Takes a polygon, or lets go when given null. Run state, buttons, tool mode and highlight change
// together here, so they cannot disagree about what is held. Without an engine nothing changes,
// not even m_pPolygon.
void CDlgPolygon::Hold(CPolygon* polygon) {
    CEngine* engine = Engine();
    if (engine == nullptr) return;
    m_pPolygon = polygon;
    if (m_pPolygon != nullptr) {
        m_nRunState = 2;
        // The ticket is kept because giving the mode back later needs to name this very taking.
        if (m_pContainer != nullptr) m_nToolModeTicket = m_pContainer->TakeToolMode();
        SetButtonState(kAdvanced, 0);
        SetButtonState(kDelete, 0);
    } else {
        m_nRunState = 1;
        SetButtonStates({2, 2, 2});
        // Sets the mode directly instead of giving the ticket back, so the ticket is void and is
        // cleared next.
        SetToolMode(1);
        m_nToolModeTicket = 0;
    }
    // The held polygon is drawn highlighted while the panel holds it.
    engine->panelPolygon = m_pPolygon;
    // The enabling rules look at m_pPolygon and the run state, so both must be set before this
    // call.
    RefreshButtons();
    UpdateFields();
    // UpdateFields returns at once when nothing is held, so the fields are blanked here.
    if (m_pPolygon == nullptr) {
        ClearFlagFields();
        UpdateData(false);
    }
    m_pDoc->InvalidateAllViews();
}

// For callers that already have the polygon. Null is ignored, so this cannot be used to let go.
void CDlgPolygon::EditPolygon(CPolygon* polygon) {
    if (World() == nullptr || polygon == nullptr) return;
    Hold(polygon);
}

// First decides whose click this is, then picks and holds. With "select object" pressed, a click
// that is not a polygon click goes to the Selection tool before anything is picked; otherwise the
// result of the pick, null included, replaces the held polygon.
void CDlgPolygon::OnViewLButtonDown(unsigned flags, int x, int y) {
    CWorld* world = World();
    CCamera* camera = ActiveCamera();
    if (world == nullptr || camera == nullptr) return;
    CEngine* engine = Engine();
    const CDlgCommonToolBar* common = CommonPage();
    using T = CDlgCommonToolBar;
    // Polygon mode picks whether or not "select object" is pressed: the
    // panel comes up from a polygon click either way.
    const bool polygonClick = common != nullptr && common->IsButtonPressed(T::kPolygonMode) &&
                              !common->IsButtonPressed(T::kSelectSquareRegion) &&
                              !common->IsButtonPressed(T::kSelectPolygonalRegion);
    // Brought up in the Selection tool's place by its polygon pick, the
    // panel stands for that tool while "select object" stays pressed: a
    // click at another level, or with a region button, is the tool's at
    // once, and a polygon click that holds nothing gives the views back to
    // it.
    const bool selecting = common != nullptr && common->IsButtonPressed(T::kSelectObject);
    if (selecting && !polygonClick) {
        HandToSelectionTool(flags, x, y);
        return;
    }
    // In a run state other than 1 and 2 no pick is made, and the polygon already held is simply
    // held again.
    CPolygon* picked = m_pPolygon;
    if (m_nRunState == 1 || m_nRunState == 2) {
        // Hold sets this button back to 0 if a polygon is found.
        SetButtonState(kDelete, 2);
        // A click that picks nothing (a region button pressed) lets go too.
        picked = nullptr;
        if (polygonClick) {
            PickGroundAtCursor(*engine, camera, x, y, 2);
            // The pick returns the patch and not the polygon, so the polygon is then looked up as
            // the first selected one in the patch's grid. A missing patch, a missing grid or an
            // empty selection all end as null.
            CPatch* patch = engine->PickPolygon(camera, x, y, m_pDoc->GetSelectionMode());
            CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
            picked = grid != nullptr ? grid->FindFirstSelectedPolygon() : nullptr;
            if (picked == nullptr) SetButtonState(kCancel, 2);
        }
    }
    engine->SwitchAllToMode(2, 0);
    engine->SwitchAllToMode(1, 1);
    Hold(picked);
    // Has to follow Hold: with null, Hold sets the tool mode to 1, which could override a mode set
    // by the Selection tool if that were shown first.
    if (selecting && picked == nullptr && m_pContainer != nullptr) m_pContainer->ShowPanel(kSelectionTool, 1);
}

void CDlgPolygon::HandToSelectionTool(unsigned flags, int x, int y) {
    // Looked up before anything is let go, so without a Selection panel the polygon stays held and
    // the click has no effect.
    CToolPanelProtocol* selection = m_pContainer != nullptr ? m_pContainer->GetPanel(kSelectionTool) : nullptr;
    if (selection == nullptr) return;
    // Gives back the views' tool mode before the Selection tool is shown, so the two do not hold
    // it at once.
    Drop(true);
    m_pContainer->ShowPanel(kSelectionTool, 1);
    // Passes on the same click, so the user need not click again after the switch.
    selection->OnViewLButtonDown(flags, x, y);
}

// Lets go of the polygon, and does nothing when none is held, so repeated calls do no further
// work. With touchEngine false the engine's highlight is left as it is.
void CDlgPolygon::Drop(bool touchEngine) {
    if (m_pPolygon == nullptr) return;
    if (touchEngine) {
        CEngine* engine = Engine();
        // Clears the highlight only if it is still this panel's polygon; one set by something else
        // since then stays.
        if (engine != nullptr && engine->panelPolygon == m_pPolygon) engine->panelPolygon = nullptr;
    }
    // Cleared before RefreshButtons, whose rules would otherwise still find a polygon.
    m_pPolygon = nullptr;
    m_nRunState = 1;
    // The views' clicks go back to idle, unless another tool took them since.
    if (m_pContainer != nullptr) m_pContainer->GiveBackToolMode(m_nToolModeTicket);
    m_nToolModeTicket = 0;
    RefreshButtons();
}

// Lets go when the deleted element is the held polygon or contains it. The object and patch cases
// still search the world and the patch, so the notice must arrive before the element is taken
// apart.
void CDlgPolygon::OnElementDeleted(const void* element, CWorld::EElementKind kind) {
    if (m_pPolygon == nullptr) return;
    bool gone = false;
    switch (kind) {
        // Compares addresses only; the element is not read.
        case CWorld::EElementKind::Polygon: gone = element == m_pPolygon; break;
        // The held polygon goes with its object or patch (it lies in the
        // patch's main grid).
        case CWorld::EElementKind::Object: {
            CWorld* world = World();
            gone = world != nullptr && world->FindWJObjectByPolygon(m_pPolygon) == element;
            break;
        }
        case CWorld::EElementKind::Patch: {
            // The cast relies on the kind: for Patch, the element must really be a CPatch.
            const CPolygonsGrid* grid = static_cast<const CPatch*>(element)->GetPolygonsGrid();
            gone = grid != nullptr && grid->ContainsPolygon(m_pPolygon) != 0;
            break;
        }
        default: break;
    }
    if (gone) Drop(true);
}

void CDlgPolygon::DocumentWritten(CWJEditDoc* pPrevious) {
    // Writing the same document again keeps the polygon held; only a real change lets go of it.
    if (m_pDoc != pPrevious && m_pPolygon != nullptr) {
        // Still held: the previous document's world has not gone (its World
        // notice drops the polygon first), so its engine is alive and its
        // highlighted polygon is cleared there.
        CWJEditDoc* now = m_pDoc;
        // Drop finds the engine through the current document, so the previous one is put back just
        // for that call. Otherwise the new document's engine would be checked and the old
        // highlight would remain.
        m_pDoc = pPrevious;
        Drop(true);
        m_pDoc = now;
    }
    CToolPanel::DocumentWritten(pPrevious);
    RefreshButtons();
}
