// The Tools menu through the real main frame on the fake driver: the
// Visible&&Operation switches and their ticks, the windows it shows only
// while hidden, the 2D modeller's mode, the scene statistics' fields.
#include "WJEdit2/2DModeller/CDlg2DModeller.h"
#include "WJEdit2/Dialogs/CDlgSceneStatistics.h"
#include "WJEdit2/Dialogs/CDlgTextureManager.h"
#include "WJEdit2/Dialogs/CDlgWJObjectInsertionManager.h"
#include "WJEdit2/Panels/CDlgGenerateTextureCoordinate.h"
#include "WJEngine2/2DEngine/C2DMEngine.h"
#include "WJEngine2/2DEngine/C2DWorld.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/Shell/WorldCommandsFixture.h"
#include "tests/support/WorldFixtures.h"

#include <wx/textctrl.h>

#include <string>

namespace {

using ToolsCommandsTest = WorldCommandsFixture;

}  // namespace

TEST_F(ToolsCommandsTest, EachSwitchFlipsTheDocumentAndTheEngineAndWaitsForASave) {
    struct Case {
        // One row per menu item: the document's field, the engine's display class it belongs to,
        // and which of that class's two flags it drives. The three classes each appear twice, once
        // for visible and once for operation.
        int id;
        std::int32_t CWJEditDoc::*field;
        int displayClass;
        bool visible;
        const char* option;
    };
    const Case cases[] = {
        {ID_TOOLS_VISIBLE_SPLINE_SURFACE, &CWJEditDoc::m_nVisibleSplSurfKnotPoints, CEngine::kSplSurfKnotPoints, true,
         "VisibleSplSurfKnotPoints"},
        {ID_TOOLS_VISIBLE_POLYGONS_GRID, &CWJEditDoc::m_nVisibleSplSurfPolygonsGrid, CEngine::kSplSurfPolygonsGrid,
         true, "VisibleSplSurfPolygonsGrid"},
        {ID_TOOLS_VISIBLE_PRE_WORLD, &CWJEditDoc::m_nVisiblePreWorldObject, CEngine::kPreWorldObjects, true,
         "VisiblePreWorldObject"},
        {ID_TOOLS_OPERATION_SPLINE_SURFACE, &CWJEditDoc::m_nOperationSplSurfKnotPoints, CEngine::kSplSurfKnotPoints,
         false, "OperationSplSurfKnotPoints"},
        {ID_TOOLS_OPERATION_POLYGONS_GRID, &CWJEditDoc::m_nOperationSplSurfPolygonsGrid,
         CEngine::kSplSurfPolygonsGrid, false, "OperationSplSurfPolygonsGrid"},
        {ID_TOOLS_OPERATION_PRE_WORLD, &CWJEditDoc::m_nOperationPreWorldObject, CEngine::kPreWorldObjects, false,
         "OperationPreWorldObject"},
    };
    // Writes the options once up front, so that each has a stored text to compare with while the
    // switches are flipped.
    m_doc->SaveSettings();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        const std::string stored = Stored(c.option);
        const std::int32_t start = m_doc->*c.field;
        EXPECT_EQ(Checked(c.id), start != 0);
        // Two commands lead back to the start: from 1 the field goes to 0 and then to 1 again. The
        // second expectation holds because the starting value is 0 or 1.
        for (int toggle = 1; toggle <= 2; ++toggle) {
            Command(c.id);
            const std::int32_t expected = toggle == 1 ? (start == 0 ? 1 : 0) : start;
            EXPECT_EQ(m_doc->*c.field, expected);
            const CEngine::SDisplayClass& engineClass = m_doc->m_pEngine->displayClasses[c.displayClass];
            // Document and engine must agree after each command, on the flag this item drives.
            EXPECT_EQ(c.visible ? engineClass.visible : engineClass.operation, expected);
            EXPECT_EQ(Checked(c.id), expected != 0);
            // The stored text stays the same even after the first flip, when the field already
            // differs from it.
            EXPECT_EQ(Stored(c.option), stored);
        }
        // Left flipped; a later save writes it.
        Command(c.id);
        EXPECT_EQ(Stored(c.option), stored);
        // The save writes the flipped value, so a start of 1 must now be stored as "0". Switches
        // of earlier rows stay flipped, which does no harm as each row reads its own field and
        // option.
        m_doc->SaveSettings();
        EXPECT_EQ(Stored(c.option), std::to_string(start == 0 ? 1 : 0));
    }
    // These switches are settings of the editor and not part of the world, so the document must
    // not count as changed.
    EXPECT_FALSE(m_doc->IsModified());
}

TEST_F(ToolsCommandsTest, WindowCommandsActOnlyOnAHiddenWindow) {
    CToolPanelContainer* container = m_frame->GetToolPanelContainer();
    ASSERT_NE(container, nullptr);
    struct Case {
        int id;
        wxWindow* window;
    };
    const Case cases[] = {
        {ID_TOOLS_TEXTURE_MANAGER, m_frame->m_pTextureManager},
        {ID_TOOLS_OBJECT_INSERTION, m_frame->m_pInsertionManager},
        {ID_TOOLS_GENERATE_TEX_COORDS, m_frame->m_pTexCoordGenerator},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_NE(c.window, nullptr);
        // Hidden first, whatever state the frame started it in, so that the command has something
        // to show.
        c.window->Hide();
        Command(c.id);
        EXPECT_TRUE(c.window->IsShown());
        // Shown: the command leaves every window as it is (a docked panel
        // shown meanwhile stays; showing a tool would hide it).
        container->ShowPanel(1, 1);
        // The cast gives access to IsShown, and the check after it also catches a container that
        // returned no panel.
        auto* panel = dynamic_cast<wxWindow*>(container->GetPanel(1));
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->IsShown());
        // Makes the precondition certain after the panel was opened: the next command must meet a
        // visible window.
        c.window->Show();
        Command(c.id);
        EXPECT_TRUE(c.window->IsShown());
        EXPECT_TRUE(panel->IsShown());
        container->ShowPanel(-1, 0);
        c.window->Hide();
    }
}

// Each case on a frame of its own: a window hidden right after it was shown
// may be marked shown again by the toolkit's late map notice, which would
// turn the next command away.
class TwoDModellerCommandTest : public ToolsCommandsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TwoDModellerCommandTest, OpensInTheModeOfWhatWasImported) {
    const bool selectQuad = GetParam();
    // With a quad selected the modeller is expected in mode 3, with nothing selected in mode 1.
    const int mode = selectQuad ? 3 : 1;
    CDlg2DModeller* modeller = m_frame->m_p2DModeller;
    ASSERT_NE(modeller, nullptr);
    CWJObject* object = AddGridObject(*m_world, FlatQuads(2, 1));
    ASSERT_NE(object, nullptr);
    // Clears any selection left by adding the object, so that the case without a quad really
    // starts with nothing selected.
    m_world->UnselectAll();
    if (selectQuad) MainGrid(object)->GetPolygon(0)->m_selected = 1;
    // The polygon's mark was written directly, so the world's selection flags are brought up to
    // date before the command looks at them.
    m_world->UpdateSelectionFlags();
    // 2 is neither of the expected modes, so finding 1 or 3 afterwards proves that the command set
    // it.
    modeller->m_nMode = 2;
    Command(ID_TOOLS_2D_MODELLER);
    EXPECT_TRUE(modeller->IsShown());
    EXPECT_EQ(modeller->m_nMode, mode);
    C2DWorld* world2D = m_doc->m_p2DMEngine->m_2DWorld;
    ASSERT_NE(world2D, nullptr);
    // Compares two truth values: the shape list must exist when a quad was selected and must be
    // null when nothing was.
    EXPECT_EQ(world2D->Get2DShapeObjectList() == nullptr, !selectQuad);
    // Shown: nothing happens.
    modeller->m_nMode = 2;
    // The modeller is still open, so the command has to leave the 2 written by hand alone instead
    // of setting the import's mode again.
    Command(ID_TOOLS_2D_MODELLER);
    EXPECT_EQ(modeller->m_nMode, 2);
    modeller->ShowModeller(false);
}

// Bool() runs the case with false and with true, which is nothing selected and one quad selected.
INSTANTIATE_TEST_SUITE_P(NothingOrAQuadSelected, TwoDModellerCommandTest, ::testing::Bool());

TEST_F(ToolsCommandsTest, SceneStatisticsShowsEachCountInItsField) {
    // 3 quads and 2 triangles in two grids.
    ASSERT_NE(AddGridObject(*m_world, FlatQuads(3, 1)), nullptr);
    std::vector<PolygonCorners> triangles = FlatQuads(2, 1, 10.f, 0.f);
    // Dropping the fourth corner turns both quads into triangles. The expected totals follow: 3 +
    // 2 = 5 polygons in 2 grids.
    for (PolygonCorners& corners : triangles) corners.resize(3);
    ASSERT_NE(AddGridObject(*m_world, triangles), nullptr);
    // The texts are copied out while the dialog is open and checked after the command has
    // returned.
    std::string polygons, quads, tris, grids;
    m_driver.RunInNextModal([&](wxDialog& shown) {
        EXPECT_EQ(shown.GetTitle(), "Scene statistics");
        auto text = [&](int id) { return static_cast<wxTextCtrl*>(shown.FindWindow(id))->GetValue().utf8_string(); };
        polygons = text(CDlgSceneStatistics::IDC_TOTAL_POLYGONS);
        quads = text(CDlgSceneStatistics::IDC_TOTAL_QUADS);
        tris = text(CDlgSceneStatistics::IDC_TOTAL_TRIANGLES);
        grids = text(CDlgSceneStatistics::IDC_TOTAL_POLYGONS_GRID);
        // The script must end the dialog itself, or the command below would never return.
        shown.EndModal(wxID_OK);
    });
    Command(ID_TOOLS_SCENE_STATISTICS);
    EXPECT_EQ(m_driver.Pending(), 0u);
    EXPECT_EQ(polygons, "5");
    EXPECT_EQ(quads, "3");
    EXPECT_EQ(tris, "2");
    EXPECT_EQ(grids, "2");
}
