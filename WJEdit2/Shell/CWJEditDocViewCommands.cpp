// The View menu's switches of the document: what the engine draws and how.
// Each switch lives in the document (saved with the options where marked) and
// in the engine's field of the same meaning, which the drawing reads; a
// command changes both, its tick follows the document's value (the AI-path
// and start-position levels live in the engine only).
#include "WJEdit2/Shell/CWJEditDoc.h"

#include "WJEdit2/Dialogs/CDlgFillColor.h"
#include "WJEdit2/Dialogs/CDlgTextureManager.h"
#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/CWJEditSingleView.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Engine/CHDRLighting.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/MessageBox.h"
#include "platform/win32/MessageBox.h"

#include <wx/app.h>

#include <cstdint>

namespace {

// A field of the document or of the engine, a byte or a 32-bit integer.
template <class Owner>
struct Field {
    // At most one of the two pointers is set, through the helpers below. Both null means that the
    // owner has no such field.
    std::uint8_t Owner::*byteField = nullptr;
    std::int32_t Owner::*intField = nullptr;

    bool Exists() const { return byteField != nullptr || intField != nullptr; }
    // Call it only when Exists() is true: with both pointers null it would read through a null
    // pointer to member. A byte is widened without a sign, so the result for a byte field lies
    // between 0 and 255.
    std::int32_t Get(const Owner& owner) const {
        return byteField != nullptr ? owner.*byteField : owner.*intField;
    }
    // Does nothing when the field does not exist, which lets OnViewChoice write to both owners
    // without asking which of them has the value. A byte field cannot keep a negative value: -1
    // would be stored as 255 and read back as 255, so the tick's comparison with -1 would fail.
    void Set(Owner& owner, std::int32_t value) const {
        if (byteField != nullptr) owner.*byteField = static_cast<std::uint8_t>(value);
        else if (intField != nullptr) owner.*intField = value;
    }
};

using DocField = Field<CWJEditDoc>;
using EngineField = Field<CEngine>;

// These four helpers put the pointer into the slot that matches its type; the other slot stays
// null, and Get and Set choose their branch by that.
DocField DocByte(std::uint8_t CWJEditDoc::*field) { return {field, nullptr}; }
DocField DocInt(std::int32_t CWJEditDoc::*field) { return {nullptr, field}; }
EngineField EngineByte(std::uint8_t CEngine::*field) { return {field, nullptr}; }
EngineField EngineInt(std::int32_t CEngine::*field) { return {nullptr, field}; }

// Ties one menu item to the document's field and the engine's field that it toggles together.
struct Switch {
    int id;
    DocField document;
    EngineField engine;
    // The HDR effects redraw every view.
    bool redraw;
};

// Ids must be unique, since FindSwitch returns the first match. The update handlers keep pointers
// to these rows, which is sound because the table has static storage and never moves.
const Switch kSwitches[] = {
    {ID_VIEW_DRAW_LANDSCAPE, DocByte(&CWJEditDoc::m_nDrawLandscape), EngineByte(&CEngine::drawLandscape), false},
    {ID_VIEW_DRAW_ROAD, DocByte(&CWJEditDoc::m_nDrawRoad), EngineByte(&CEngine::drawRoad), false},
    {ID_VIEW_DRAW_INSERTED, DocByte(&CWJEditDoc::m_nDrawInserted), EngineByte(&CEngine::drawInserted), false},
    {ID_VIEW_DRAW_LINE_STRINGS, DocByte(&CWJEditDoc::m_nDrawLineString), EngineByte(&CEngine::drawLineStrings),
     false},
    {ID_VIEW_DRAW_BLOCK_STRINGS, DocByte(&CWJEditDoc::m_nDrawBlockString), EngineByte(&CEngine::drawBlockStrings),
     false},
    {ID_VIEW_DRAW_MARKER_STRINGS, DocByte(&CWJEditDoc::m_nDrawMarkerString),
     EngineByte(&CEngine::drawMarkerStrings), false},
    {ID_VIEW_DRAW_UNLOADED_BLOCKS, DocByte(&CWJEditDoc::m_nDrawUnloadedBlocks),
     EngineByte(&CEngine::drawUnloadedBlocks), false},
    {ID_VIEW_DRAW_OBJECT_WHERE_IS_CAMERA, DocByte(&CWJEditDoc::m_nDrawObjectWhereIsCamera),
     EngineByte(&CEngine::drawObjectWhereCameraIs), false},
    {ID_VIEW_DRAW_SCENE_CAMERAS, DocByte(&CWJEditDoc::m_nDrawSceneCamera), EngineByte(&CEngine::drawSceneCameras),
     false},
    {ID_VIEW_CAR_MODE, DocByte(&CWJEditDoc::m_nCarRendering), EngineByte(&CEngine::carMode), false},
    {ID_VIEW_COCKPIT_MODE, DocByte(&CWJEditDoc::m_nCockpitRendering), EngineByte(&CEngine::cockpitMode), false},
    {ID_VIEW_HDR_BLOOM, DocInt(&CWJEditDoc::m_nHDRBloomEffect), EngineInt(&CEngine::bloom), true},
    {ID_VIEW_HDR_GLARE, DocInt(&CWJEditDoc::m_nHDRGlareEffect), EngineInt(&CEngine::glare), true},
    {ID_VIEW_HDR_BLUE_SHIFT, DocInt(&CWJEditDoc::m_nHDRBlueShiftEffect), EngineInt(&CEngine::blueShift), true},
};

// A choice group: where its value lives, whether a choice is saved, where
// the tick reads it.
struct ChoiceGroup {
    // When this field exists it decides the tick, even if the engine has a field as well; the
    // engine's field is read only for groups without one here.
    DocField document;
    EngineField engine;
    // Whether OnViewChoice writes the settings straight after the change.
    bool save;
};

// No engine field: a chosen race is kept in the document alone, and the write to the engine is a
// no-op.
const ChoiceGroup kRace{DocInt(&CWJEditDoc::m_nCurrentRace), {}, false};
// This group and the next use 32-bit fields because their choices include -2 for all levels and -1
// for none, which a byte could not give back.
const ChoiceGroup kAIPaths{{}, EngineInt(&CEngine::aiPathLevelFilter), false};
const ChoiceGroup kStartPositions{{}, EngineInt(&CEngine::startPositionLevelFilter), false};
// Object detail reaches the options store with the next command that saves.
const ChoiceGroup kDetail{DocByte(&CWJEditDoc::m_nRenderingSceneDetail), EngineByte(&CEngine::sceneDetail), false};
// Byte fields are enough for this group and the two below, whose values run from 0 to 3.
const ChoiceGroup kShaders{DocByte(&CWJEditDoc::m_nPixelShaderForced), EngineByte(&CEngine::shaderForcing), true};
const ChoiceGroup kWater{DocByte(&CWJEditDoc::m_nWaterQuality), EngineByte(&CEngine::waterQuality), true};
const ChoiceGroup kVIB{DocByte(&CWJEditDoc::m_nManageDynamicVIB), EngineByte(&CEngine::manageDynamicVIB), true};

// One radio-like menu item: choosing it stores its value in the group's fields, and it is ticked
// while the group holds that value.
struct Choice {
    int id;
    const ChoiceGroup* group;
    std::int32_t value;
};

// Values must differ within a group, or two items would be ticked at once. The value is spelled
// out in each row instead of being computed from the id, because the last race and the last level
// have ids of their own: ID_VIEW_CURRENT_RACE_0 + 3 stores 3, while ID_VIEW_CURRENT_RACE_7 stores
// 7.
const Choice kChoices[] = {
    {ID_VIEW_CURRENT_RACE_0 + 0, &kRace, 0},
    {ID_VIEW_CURRENT_RACE_0 + 1, &kRace, 1},
    {ID_VIEW_CURRENT_RACE_0 + 2, &kRace, 2},
    {ID_VIEW_CURRENT_RACE_0 + 3, &kRace, 3},
    {ID_VIEW_CURRENT_RACE_0 + 4, &kRace, 4},
    {ID_VIEW_CURRENT_RACE_0 + 5, &kRace, 5},
    {ID_VIEW_CURRENT_RACE_0 + 6, &kRace, 6},
    {ID_VIEW_CURRENT_RACE_7, &kRace, 7},
    {ID_VIEW_AI_PATHS_ALL, &kAIPaths, -2},
    {ID_VIEW_AI_PATHS_NONE, &kAIPaths, -1},
    {ID_VIEW_AI_PATHS_LEVEL_0 + 0, &kAIPaths, 0},
    {ID_VIEW_AI_PATHS_LEVEL_0 + 1, &kAIPaths, 1},
    {ID_VIEW_AI_PATHS_LEVEL_0 + 2, &kAIPaths, 2},
    {ID_VIEW_AI_PATHS_LEVEL_0 + 3, &kAIPaths, 3},
    {ID_VIEW_AI_PATHS_LEVEL_0 + 4, &kAIPaths, 4},
    {ID_VIEW_AI_PATHS_LEVEL_5, &kAIPaths, 5},
    {ID_VIEW_START_POSITIONS_ALL, &kStartPositions, -2},
    {ID_VIEW_START_POSITIONS_NONE, &kStartPositions, -1},
    {ID_VIEW_START_POSITIONS_LEVEL_0 + 0, &kStartPositions, 0},
    {ID_VIEW_START_POSITIONS_LEVEL_0 + 1, &kStartPositions, 1},
    {ID_VIEW_START_POSITIONS_LEVEL_0 + 2, &kStartPositions, 2},
    {ID_VIEW_START_POSITIONS_LEVEL_0 + 3, &kStartPositions, 3},
    {ID_VIEW_START_POSITIONS_LEVEL_0 + 4, &kStartPositions, 4},
    {ID_VIEW_START_POSITIONS_LEVEL_5, &kStartPositions, 5},
    {ID_VIEW_DETAIL_LOW, &kDetail, 1},
    {ID_VIEW_DETAIL_MEDIUM, &kDetail, 2},
    {ID_VIEW_DETAIL_HIGH, &kDetail, 3},
    {ID_VIEW_DETAIL_ALL_OBJECTS, &kDetail, 4},
    {ID_VIEW_SHADERS_PS0_0, &kShaders, 1},
    {ID_VIEW_SHADERS_PS1_1, &kShaders, 2},
    {ID_VIEW_SHADERS_PS2_0, &kShaders, 3},
    {ID_VIEW_SHADERS_NO_FORCED, &kShaders, 0},
    {ID_VIEW_WATER_LOW, &kWater, 0},
    {ID_VIEW_WATER_HIGH, &kWater, 1},
    {ID_VIEW_VIB_ON_REQUEST, &kVIB, 1},
    {ID_VIEW_VIB_ACCUMULATING, &kVIB, 2},
};

// Returns a pointer into the static table, so it stays valid after the call; null for an id that
// has no row.
const Switch* FindSwitch(int id) {
    for (const Switch& entry : kSwitches)
        if (entry.id == id) return &entry;
    return nullptr;
}

// The same lookup for the choice items, with null for an unknown id.
const Choice* FindChoice(int id) {
    for (const Choice& entry : kChoices)
        if (entry.id == id) return &entry;
    return nullptr;
}

// Null without an application or when the top window is not a CMainFrame, so callers must test the
// result.
CMainFrame* MainFrame() { return wxTheApp != nullptr ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr; }

}  // namespace

// Binds a command handler and an update handler for the items of both tables and the two HDR
// modes; the two one-shot commands get no tick. Handlers for table rows look the row up again by
// the event's id, while the tick handlers hold the row itself.
void CWJEditDoc::BindViewCommands() {
    for (const Switch& entry : kSwitches) {
        Bind(wxEVT_MENU, [this](wxCommandEvent& event) { OnViewSwitch(event.GetId()); }, entry.id);
        // Points at the table row, not at a loop variable, so the handler can use it long after
        // the loop has ended.
        const Switch* found = &entry;
        ui::CmdUI::Bind(*this, entry.id,
                        [this, found](ui::CmdUI* pCmdUI) { pCmdUI->SetCheck(found->document.Get(*this) != 0); });
    }
    // The mode is captured by value, so each pair of handlers keeps its own number.
    for (const int mode : {1, 2}) {
        const int id = mode == 1 ? ID_VIEW_HDR_SUN : ID_VIEW_HDR_FULL_SCENE;
        Bind(wxEVT_MENU, [this, mode](wxCommandEvent&) { OnViewHDRMode(mode); }, id);
        // Both items compare against the same field, so at most one is ticked, and neither is
        // while the value is 0.
        ui::CmdUI::Bind(*this, id, [this, mode](ui::CmdUI* pCmdUI) { pCmdUI->SetCheck(m_nHDRLighting == mode); });
    }
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnViewResetHDRSurfaces(); }, ID_VIEW_HDR_RESET_SURFACES);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnViewFillCarTextureByColor(); }, ID_VIEW_FILL_CAR_TEXTURE_BY_COLOR);
    for (const Choice& entry : kChoices) {
        Bind(wxEVT_MENU, [this](wxCommandEvent& event) { OnViewChoice(event.GetId()); }, entry.id);
        const Choice* found = &entry;
        ui::CmdUI::Bind(*this, entry.id, [this, found](ui::CmdUI* pCmdUI) {
            // The document's value is preferred; only the AI-path and start-position groups fall
            // through to the engine.
            const ChoiceGroup& group = *found->group;
            if (group.document.Exists()) pCmdUI->SetCheck(group.document.Get(*this) == found->value);
            // Without an engine its levels' items stay as they are.
            else if (m_pEngine != nullptr) pCmdUI->SetCheck(group.engine.Get(*m_pEngine) == found->value);
        });
    }
}

// Toggles one switch. The new value is worked out from the document and then pushed to the engine,
// so an engine that held something else is brought into line.
void CWJEditDoc::OnViewSwitch(int nID) {
    const Switch* entry = FindSwitch(nID);
    if (entry == nullptr) return;
    // Any non-zero value counts as on and becomes 0; 0 becomes 1.
    const std::int32_t value = entry->document.Get(*this) == 0 ? 1 : 0;
    entry->document.Set(*this, value);
    if (m_pEngine != nullptr) entry->engine.Set(*m_pEngine, value);
    SaveSettings();
    // Only the three HDR effects ask for a redraw here; the other switches leave the views without
    // a request from this handler.
    if (entry->redraw) InvalidateAllViews();
}

// The two modes exclude each other, and choosing the active one turns HDR off. With mode 1 active,
// choosing 1 gives 0, while choosing 2 gives 2.
void CWJEditDoc::OnViewHDRMode(int nMode) {
    m_nHDRLighting = m_nHDRLighting == nMode ? 0 : nMode;
    if (m_pEngine != nullptr) m_pEngine->hdrMode = m_nHDRLighting;
    SaveSettings();
    InvalidateAllViews();
}

// Acts on the engine alone: no setting changes, so nothing is saved.
void CWJEditDoc::OnViewResetHDRSurfaces() {
    if (m_pEngine != nullptr && m_pEngine->hdrLighting != nullptr) m_pEngine->hdrLighting->ClearSurfaces();
}

// Sets a fixed value instead of toggling, so choosing the ticked item again leaves the group as it
// was.
void CWJEditDoc::OnViewChoice(int nID) {
    const Choice* entry = FindChoice(nID);
    if (entry == nullptr) return;
    const ChoiceGroup& group = *entry->group;
    // The engine's own levels: nothing to do without it.
    if (!group.document.Exists() && m_pEngine == nullptr) return;
    // Each Set skips a missing field. An AI-path choice passes through here without effect and
    // lands in the engine on the next line; a race choice does the reverse.
    group.document.Set(*this, entry->value);
    if (m_pEngine != nullptr) group.engine.Set(*m_pEngine, entry->value);
    // True for shaders, water quality and dynamic VIB; the other groups change without a save
    // here.
    if (group.save) SaveSettings();
}

// Recolours the texture selected in the texture manager with a colour from a dialog. Without a
// frame, manager, engine, driver table or world it returns silently; only a missing selection is
// reported to the user.
void CWJEditDoc::OnViewFillCarTextureByColor() {
    CMainFrame* main = MainFrame();
    if (main == nullptr || main->m_pTextureManager == nullptr || m_pEngine == nullptr ||
        m_pEngine->driverTable == nullptr || m_pEngine->world == nullptr)
        return;
    CTexture* texture = main->m_pTextureManager->GetSelTexxture();
    if (texture == nullptr) {
        ui::MessageBox("There are no current texture. Please select any texture in Texture manager", "WJEdit 2",
                       win32::MB_OK);
        return;
    }
    CDlgFillColor dialog;
    // The colour is offered anew each time.
    dialog.m_nRed = 228;
    dialog.m_nGreen = 128;
    dialog.m_nBlue = 10;
    // Cancelling leaves before the driver is touched.
    if (dialog.DoModal() != win32::IDOK) return;
    // Only the driver's copy changes: the texture's pixels and files stay.
    m_pEngine->driverTable->RecolourByAlphaKey(texture, static_cast<std::uint8_t>(dialog.m_nRed),
                                               static_cast<std::uint8_t>(dialog.m_nGreen),
                                               static_cast<std::uint8_t>(dialog.m_nBlue), 0, 40);
    // The views are redrawn to show the new colour, but the document is not marked modified,
    // because nothing that it would save has changed.
    InvalidateAllViews();
}

// Marks those views whose camera is a perspective one; the marking itself is left to each view,
// and no redraw is requested here.
void CWJEditDoc::MarkPerspectiveViewsForReset() {
    for (wxView* view : GetViewsVector()) {
        // The document may have views of other classes; the cast gives null for them and they are
        // skipped.
        auto* shown = dynamic_cast<CWJEditSingleView*>(view);
        if (shown == nullptr) continue;
        // The view's number selects the camera, and a number without a camera is passed over.
        const CCamera* camera = GetCamera(shown->m_nViewNumber);
        if (camera != nullptr && camera->GetViewType() == CCamera::kPerspective) shown->MarkForReset();
    }
}
