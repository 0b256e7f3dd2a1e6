// The Tools and Help menus: which element kinds are drawn and pickable, the
// texture and tool windows, the 2D modeller with the selected polygons, the
// imposter and cube-map generators, objects to blocks, scene statistics.
#include "WJEdit2/Shell/CWJEditDoc.h"

#include "WJEdit2/2DModeller/CDlg2DModeller.h"
#include "WJEdit2/Dialogs/CDlgReDefineObjectsBlock.h"
#include "WJEdit2/Dialogs/CDlgSceneStatistics.h"
#include "WJEdit2/Dialogs/CDlgTextureManager.h"
#include "WJEdit2/Dialogs/CDlgTexturePathManager.h"
#include "WJEdit2/Dialogs/CDlgWJObjectInsertionManager.h"
#include "WJEdit2/Panels/CDlgGenerateTextureCoordinate.h"
#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/CToolPanelContainer.h"
#include "WJEngine2/2DEngine/C2DMEngine.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/MessageBox.h"
#include "platform/win32/MessageBox.h"

#include <wx/app.h>

namespace {

// Null when there is no application yet, no top window, or a top window of another type, since
// dynamic_cast passes a null pointer through and rejects other types. Code that reaches into the
// frame tests the result first; the dialogs only take it as their parent.
CMainFrame* MainFrame() { return wxTheApp != nullptr ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr; }

// Null stands both for no engine and for an engine without a world, so a caller that got a world
// may use m_pEngine without another test, as the two generator commands do.
CWorld* WorldOf(const CWJEditDoc& doc) { return doc.m_pEngine != nullptr ? doc.m_pEngine->world : nullptr; }

// A Visible&&Operation item: the document's switch and the engine's copy.
struct Switch {
    int id;
    // A pointer to member, so one handler can toggle whichever of the document's fields the row
    // names.
    std::int32_t CWJEditDoc::*field;
    // Index into the engine's displayClasses, where each entry has its own visible and operation
    // values.
    int displayClass;
    bool visible;  // else the operation (pick) switch
};

// Both the binding and OnToolsSwitch walk this table, so a new row is enough to bind, tick and
// toggle another item. Ids must be unique because the handler stops at the first match. Each
// display class has two rows, one for drawing and one for picking, and they switch independently.
const Switch kSwitches[] = {
    {ID_TOOLS_VISIBLE_SPLINE_SURFACE, &CWJEditDoc::m_nVisibleSplSurfKnotPoints, CEngine::kSplSurfKnotPoints, true},
    {ID_TOOLS_VISIBLE_POLYGONS_GRID, &CWJEditDoc::m_nVisibleSplSurfPolygonsGrid, CEngine::kSplSurfPolygonsGrid, true},
    {ID_TOOLS_VISIBLE_PRE_WORLD, &CWJEditDoc::m_nVisiblePreWorldObject, CEngine::kPreWorldObjects, true},
    {ID_TOOLS_OPERATION_SPLINE_SURFACE, &CWJEditDoc::m_nOperationSplSurfKnotPoints, CEngine::kSplSurfKnotPoints,
     false},
    {ID_TOOLS_OPERATION_POLYGONS_GRID, &CWJEditDoc::m_nOperationSplSurfPolygonsGrid, CEngine::kSplSurfPolygonsGrid,
     false},
    {ID_TOOLS_OPERATION_PRE_WORLD, &CWJEditDoc::m_nOperationPreWorldObject, CEngine::kPreWorldObjects, false},
};

}  // namespace

// The menu handlers are bound on the document itself, so the captured document pointer does not
// outlive the binding.
void CWJEditDoc::BindToolsCommands() {
    for (const Switch& item : kSwitches) {
        Bind(wxEVT_MENU, [this](wxCommandEvent& event) { OnToolsSwitch(event.GetId()); }, item.id);
        // The field pointer is captured by value, so the update handler needs no table lookup. The
        // tick reads the document's value and therefore works without an engine too.
        ui::CmdUI::Bind(*this, item.id,
                        [this, field = item.field](ui::CmdUI* pCmdUI) { pCmdUI->SetCheck(this->*field != 0); });
    }
    Bind(wxEVT_MENU, [](wxCommandEvent&) {
        CMainFrame* main = MainFrame();
        if (main != nullptr && main->m_pTextureManager != nullptr && !main->m_pTextureManager->IsShown())
            main->m_pTextureManager->ShowFloating(true);
    }, ID_TOOLS_TEXTURE_MANAGER);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnToolsTexturePath(); }, ID_TOOLS_TEXTURE_PATH);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnTools2DModeller(); }, ID_TOOLS_2D_MODELLER);
    Bind(wxEVT_MENU, [](wxCommandEvent&) {
        CMainFrame* main = MainFrame();
        if (main == nullptr || main->GetToolPanelContainer() == nullptr) return;
        if (main->m_pInsertionManager != nullptr && !main->m_pInsertionManager->IsShown())
            main->GetToolPanelContainer()->ShowPanel(64, 1);
    }, ID_TOOLS_OBJECT_INSERTION);
    Bind(wxEVT_MENU, [](wxCommandEvent&) {
        CMainFrame* main = MainFrame();
        if (main == nullptr || main->GetToolPanelContainer() == nullptr) return;
        if (main->m_pTexCoordGenerator != nullptr && !main->m_pTexCoordGenerator->IsShown())
            main->GetToolPanelContainer()->ShowPanel(65, 1);
    }, ID_TOOLS_GENERATE_TEX_COORDS);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) {
        // A world implies an engine, which makes the dereference in the next call valid.
        if (WorldOf(*this) == nullptr) return;
        GetWorldCalls().generateImposters(*m_pEngine);
        Modify(true);
        InvalidateAllViews();
    }, ID_TOOLS_IMPOSTER_GENERATOR);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) {
        if (WorldOf(*this) == nullptr) return;
        NameSceneViewForGenerators();
        GetWorldCalls().generateCubeMaps(*m_pEngine);
        Modify(true);
        InvalidateAllViews();
    }, ID_TOOLS_CUBEMAP_GENERATOR);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnToolsReDefineObjectsBlock(); }, ID_TOOLS_REDEFINE_OBJECTS_BLOCK);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnToolsSceneStatistics(); }, ID_TOOLS_SCENE_STATISTICS);
    // Help > "Test Function" has nothing to test.
    Bind(wxEVT_MENU, [](wxCommandEvent&) {}, ID_HELP_TEST_FUNCTION);
}

// Flips the document's value and copies the result to the engine, rather than flipping each on its
// own, so the two agree afterwards even if they differed before. An id that is not in the table
// changes nothing.
void CWJEditDoc::OnToolsSwitch(int nID) {
    for (const Switch& item : kSwitches) {
        if (item.id != nID) continue;
        std::int32_t& value = this->*item.field;
        // Whatever is not zero counts as on: a stored 2 goes to 0, and the next command makes it
        // 1.
        value = value == 0 ? 1 : 0;
        // Without an engine the switch still changes in the document, and the tick follows it.
        if (m_pEngine != nullptr) {
            CEngine::SDisplayClass& engineClass = m_pEngine->displayClasses[item.displayClass];
            (item.visible ? engineClass.visible : engineClass.operation) = value;
        }
        InvalidateAllViews();
        return;
    }
}

void CWJEditDoc::OnToolsTexturePath() {
    if (WorldOf(*this) == nullptr) return;
    CDlgTexturePathManager dialog(MainFrame());
    dialog.SetDocument(this);
    // Settings are written only after OK; closing the dialog in another way skips the save.
    if (dialog.DoModal() == win32::IDOK) SaveSettings();
}

// Opens the modeller in one of two ways: with its present content and mode if the user keeps
// unsaved 2D work, or after a fresh import of the selected polygons, whose result picks the mode.
void CWJEditDoc::OnTools2DModeller() {
    CMainFrame* main = MainFrame();
    CDlg2DModeller* modeller = main != nullptr ? main->m_p2DModeller.Get() : nullptr;
    // A modeller already on screen is left alone, so choosing the command again cannot import over
    // the work in it.
    if (modeller == nullptr || modeller->IsShown()) return;
    // The import replaces the whole 2D world: a change the 3D world has not
    // got is kept unless the user gives it up; kept, it shows as it was.
    if (!CDlg2DModeller::MayImportOver(m_p2DMEngine, nullptr)) {
        modeller->ShowModeller(true);
        return;
    }
    // Stays 0 when either engine is absent, which leads to the same mode as an import that brought
    // nothing.
    int imported = 0;
    if (m_p2DMEngine != nullptr && m_pEngine != nullptr) imported = m_p2DMEngine->ImportSelectedPolygonsFrom3D(m_pEngine);
    // The mode is set before the window is shown. An import result of 4 gives mode 3, a result of
    // 0 gives mode 1.
    modeller->m_nMode = imported != 0 ? 3 : 1;
    modeller->ShowModeller(true);
}

void CWJEditDoc::OnToolsReDefineObjectsBlock() {
    if (WorldOf(*this) == nullptr) return;
    CDlgReDefineObjectsBlock dialog(MainFrame());
    if (dialog.DoModal() != win32::IDOK) return;
    // Fetched again because the modal loop handles events while the dialog is open, so the pointer
    // tested before it may no longer be the document's world.
    CWorld* world = WorldOf(*this);
    if (world == nullptr) return;
    // The dialog's values are narrowed to bytes: 0 and 1 arrive unchanged, but 256 would arrive as
    // 0.
    world->ReDefineWJObjectsBlock(static_cast<std::uint8_t>(dialog.m_nLandscape),
                                  static_cast<std::uint8_t>(dialog.m_nRoad),
                                  static_cast<std::uint8_t>(dialog.m_nInserted),
                                  static_cast<std::uint8_t>(dialog.m_nSelectedOnly),
                                  static_cast<std::uint8_t>(dialog.m_nCalcMiddleRefObjects));
    Modify(true);
    InvalidateAllViews();
}

void CWJEditDoc::OnToolsSceneStatistics() {
    if (m_pEngine == nullptr) return;
    int polygons = 0;
    int quads = 0;
    int triangles = 0;
    int patches = 0;
    // All four arguments are pointers to int, so the compiler would not notice a swapped pair: the
    // order is polygons, quads, triangles, patches, which differs from the order of the
    // assignments below.
    m_pEngine->CalcSceneStatistics(&polygons, &quads, &triangles, &patches);
    CDlgSceneStatistics dialog(MainFrame());
    dialog.m_nTotalPolygonsGrid = patches;
    dialog.m_nTotalPolygons = polygons;
    dialog.m_nTotalTriangles = triangles;
    dialog.m_nTotalQuads = quads;
    dialog.DoModal();
}
