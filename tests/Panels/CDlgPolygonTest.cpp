// The Polygon panel on the main frame: a click in polygon mode shows the
// picked polygon's ID and flags, "Closed" writes back and nothing else does,
// and the held polygon is let go when it is deleted, when the click finds
// nothing and when the document changes.
#include "WJEdit2/Panels/CDlgPolygon.h"

#include "WJEngine2/Objects/CPolygon.h"
#include "platform/ui/DataExchange.h"
#include "tests/Engine/EngineTestSupport.h"
#include "tests/Panels/ToolPanelFixture.h"

#include <functional>
#include <memory>

namespace {

using T = CDlgCommonToolBar;

// Picks a polygon through the top view and then checks three places that must agree: the panel's
// held polygon, the engine's panelPolygon and the container's tool mode. The mode is 2 while a
// polygon is held and 1 once the panel has given it back.
class PolygonPanelTest : public ToolPanelTest<CDlgPolygon, 3> {
protected:
    void SetUp() override {
        ToolPanelTest::SetUp();
        if (HasFatalFailure()) return;
        *m_doc->GetCamera(1) = ScaledTopCamera(20.0f);
        m_grid = Shown(AddFlatGridObject(*m_engine->world, 2, 0.0f, 0.0f, 0.0f));
        ASSERT_NE(m_grid, nullptr);
        // With these two buttons pressed, a click picks a single polygon.
        SetCommonPressed({T::kSelectObject, T::kPolygonMode});
        // The panel comes up only through the pick of "auto toggle
        // necessary dialog", which then hands it the press.
        m_doc->m_nAutoToggleDialog = 1;
    }
    // Clicks the polygon at the grid's cell (column, row).
    void ClickCell(int column, int row) {
        // Presses the middle of a cell. A cell is 20 pixels wide, and rows go up the view while
        // pixel y goes down, so cell (1, 1) is pressed at (430, 270).
        ViewPress(win32::MK_LBUTTON, 410 + 20 * column, 290 - 20 * row);
    }
    // Finds the polygon by its centre and not by its index, so the tests don't depend on the order
    // in which the grid stores them. Cell (1, 0) is the one with x between 1 and 2 and z between 0
    // and 1. Null when no centre lies there.
    CPolygon* Cell(int column, int row) const {
        for (int i = 0; i < MainGrid(m_grid)->GetPolygonNum(); ++i) {
            CPolygon* p = MainGrid(m_grid)->GetPolygon(i);
            if (p->m_centre.x > column && p->m_centre.x < column + 1 && p->m_centre.z > row && p->m_centre.z < row + 1)
                return p;
        }
        return nullptr;
    }
    bool Checked(int id) const { return Control<wxCheckBox>(id)->GetValue(); }
    bool Enabled(int id) const { return Control(id)->IsEnabled(); }

    CWJObject* m_grid = nullptr;
};

TEST_F(PolygonPanelTest, AClickShowsThePolygonsIdAndFlags) {
    CPolygon* polygon = Cell(0, 0);
    ASSERT_NE(polygon, nullptr);
    ClickCell(0, 0);
    ASSERT_TRUE(m_panel->IsShown());
    ASSERT_EQ(m_panel->GetPolygon(), polygon);
    EXPECT_EQ(m_engine->panelPolygon, polygon) << "the held polygon is drawn highlighted";
    // Wider than 32 bits on purpose: the low half is 0x456789AB, which is 1164413355 in decimal.
    polygon->m_polygonID = 0x123456789ABull;
    polygon->m_graphicFlags = 0x01 | 0x08;
    polygon->m_lightingFlags = 0x02 | 0x40;
    polygon->m_shading = CPolygon::kShadingGouraud;
    polygon->m_physicFlags = 0x04;
    polygon->m_dynamicLightingFlags = 0x02;
    polygon->m_textureCount = 1;
    polygon->m_impositionModes[0] = CPolygon::kImposeBumpmap;
    // The values above were written straight into the polygon, so the panel shows them only after
    // it has been told to read them again.
    m_panel->UpdateFields();
    m_panel->RefreshButtons();
    EXPECT_EQ(m_panel->GetRunState(), 2);
    EXPECT_EQ(m_container->GetToolMode(), 2);
    EXPECT_EQ(Text(1040), "1164413355") << "the low 32 bits of the ID";
    EXPECT_EQ(m_panel->m_nTextureKind, 5) << "a bump-map layer";
    // Seven flags and modes were set above, and seven boxes are expected to be ticked. The clear
    // ones would show a bit that reached the wrong box.
    const std::pair<int, bool> boxes[] = {{1059, true},  {1064, true},  {1063, false}, {1062, false},
                                          {1075, true},  {1080, true},  {1074, false}, {1082, true},
                                          {1083, false}, {1086, true},  {1084, false}, {1088, true},
                                          {1087, false}, {1101, false}};
    for (const auto& [id, on] : boxes) EXPECT_EQ(Checked(id), on) << id;
    EXPECT_TRUE(Enabled(1050));
    EXPECT_TRUE(Enabled(1064));
    EXPECT_FALSE(Enabled(1058));
    EXPECT_FALSE(Enabled(1070));

    // A polygon without layers: kind and anim -1, no flags, texture controls greyed.
    CPolygon* bare = Cell(1, 1);
    ASSERT_NE(bare, nullptr);
    // Set before the click, because the pick itself fills the fields this time and no UpdateFields
    // follows.
    bare->m_textureCount = 0;
    ClickCell(1, 1);
    ASSERT_EQ(m_panel->GetPolygon(), bare);
    EXPECT_EQ(m_engine->panelPolygon, bare);
    EXPECT_EQ(m_panel->m_nTextureKind, -1);
    EXPECT_EQ(m_panel->m_nAnim, -1);
    EXPECT_FALSE(Checked(1059));
    EXPECT_FALSE(Enabled(1050));
    EXPECT_FALSE(Enabled(1053));
    // The flag boxes stay enabled, because a polygon is held. Having no layers greys the texture
    // controls alone.
    EXPECT_TRUE(Enabled(1059));
}

TEST_F(PolygonPanelTest, OnlyClosedWritesThePolygon) {
    CPolygon* polygon = Cell(0, 0);
    ClickCell(0, 0);
    ASSERT_EQ(m_panel->GetPolygon(), polygon);
    // Copies of the flags, to be compared after the other boxes have been changed.
    const std::uint8_t graphic = polygon->m_graphicFlags, lighting = polygon->m_lightingFlags;
    Check(1101, !Checked(1101));
    EXPECT_EQ(polygon->m_closed, Checked(1101) ? 1 : 0);
    EXPECT_TRUE(m_doc->IsModified());
    // These boxes change on the panel, but the polygon's flags must stay as they were.
    Check(1063, true);
    Check(1076, !Checked(1076));
    EXPECT_EQ(polygon->m_graphicFlags, graphic);
    EXPECT_EQ(polygon->m_lightingFlags, lighting);
}

TEST_F(PolygonPanelTest, AClickOnNothingOrWithARegionButtonLetsGo) {
    ClickCell(0, 0);
    ASSERT_NE(m_panel->GetPolygon(), nullptr);
    // Far off the grid: at 20 pixels to a unit this is 15 units right of the origin and 10 below
    // it, while the grid reaches 2 units.
    ViewPress(win32::MK_LBUTTON, 700, 500);
    EXPECT_EQ(m_panel->GetPolygon(), nullptr);
    EXPECT_EQ(m_engine->panelPolygon, nullptr);
    EXPECT_EQ(m_panel->GetRunState(), 1);
    EXPECT_EQ(m_container->GetToolMode(), 1);
    EXPECT_FALSE(Enabled(1059));
    EXPECT_EQ(ButtonWords(), (std::vector<std::int32_t>{2, 2, 2}));

    // Picks the polygon again, so that the click with the region button has something to let go
    // of.
    ClickCell(0, 0);
    ASSERT_EQ(m_container->GetToolMode(), 2);
    // The same cell is clicked as before. The extra region button alone makes the click let go
    // instead of picking.
    SetCommonPressed({T::kSelectObject, T::kPolygonMode, T::kSelectSquareRegion});
    ClickCell(0, 0);
    EXPECT_EQ(m_panel->GetPolygon(), nullptr);
}

TEST_F(PolygonPanelTest, ADeletedPolygonIsLetGo) {
    CPolygon* polygon = Cell(0, 0);
    ClickCell(0, 0);
    ASSERT_EQ(m_panel->GetPolygon(), polygon);
    // Sends the notice without deleting anything, so it is the notice itself that makes the panel
    // let go.
    m_engine->world->NotifyElementDeleted(polygon, CWorld::EElementKind::Polygon);
    EXPECT_EQ(m_panel->GetPolygon(), nullptr);
    EXPECT_EQ(m_engine->panelPolygon, nullptr);
    // A later refresh reads nothing of it.
    m_panel->UpdateFields();
    m_panel->SetToolState(1);
}

// However the held polygon is let go, the views' clicks go back to idle:
// the next click (in the next document, too) is no longer the panel's run.
TEST_F(PolygonPanelTest, LettingGoOfTheHeldPolygonGivesTheToolModeBack) {
    std::unique_ptr<CWJEditDoc> other;
    // Makes the second document at its first use and hands out the same one afterwards. It has to
    // outlive the cases, because it stays active until the next round switches back.
    const auto otherDocument = [&] {
        if (!other) other = std::make_unique<CWJEditDoc>();
        return other.get();
    };
    // Each case lets go by another route: two through the document and three through a deletion at
    // a different level. All five must end in the same idle state.
    const struct {
        const char* what;
        std::function<void()> letGo;
    } cases[] = {
        {"another document made active", [&] { m_main->SetActiveDocument(otherDocument()); }},
        {"the last document closed", [&] { WithoutDocument(); }},
        {"its object deleted", [&] { ASSERT_TRUE(m_engine->world->DeleteWJObject(m_grid)); }},
        {"its patch deleted", [&] { ASSERT_TRUE(m_grid->DeletePatch(m_grid->GetPatch(0))); }},
        {"the polygon deleted", [&] { ASSERT_TRUE(m_engine->world->DeletePolygon(m_panel->GetPolygon())); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The first two cases leave another document or none active, so the test's own one is put
        // back before the pick.
        m_main->SetActiveDocument(m_doc.get());
        SetCommonPressed({T::kSelectObject, T::kPolygonMode});
        // Earlier cases may have deleted the grid or its patch. The object count is tested first
        // because m_grid dangles once its object is deleted, and the || then keeps it from being
        // read.
        if (m_engine->world->GetWJObjectNum() == 0 || m_grid->GetPatchNum() == 0)
            m_grid = Shown(AddFlatGridObject(*m_engine->world, 2, 0.0f, 0.0f, 0.0f));
        ClickCell(1, 0);
        ASSERT_NE(m_panel->GetPolygon(), nullptr);
        ASSERT_EQ(m_container->GetToolMode(), 2);
        c.letGo();
        EXPECT_EQ(m_panel->GetPolygon(), nullptr);
        EXPECT_EQ(m_engine->panelPolygon, nullptr);
        EXPECT_EQ(m_panel->GetRunState(), 1);
        EXPECT_EQ(m_container->GetToolMode(), 1);
    }
    // A tool that took the mode since keeps it.
    m_main->SetActiveDocument(m_doc.get());
    SetCommonPressed({T::kSelectObject, T::kPolygonMode});
    m_grid = Shown(AddFlatGridObject(*m_engine->world, 2, 0.0f, 0.0f, 0.0f));
    ClickCell(1, 0);
    ASSERT_NE(m_panel->GetPolygon(), nullptr);
    // The mode already reads 2 from the pick. Setting 2 again stands for another tool taking it
    // over, so the panel cannot decide by the value alone whether the mode is still its own.
    m_container->SetToolMode(2);
    m_main->SetActiveDocument(otherDocument());
    EXPECT_EQ(m_panel->GetPolygon(), nullptr);
    EXPECT_EQ(m_container->GetToolMode(), 2);
    // The second document is destroyed when the test ends, so it must not be the active one by
    // then.
    m_main->SetActiveDocument(m_doc.get());
}

TEST_F(PolygonPanelTest, ClosingTheLastDocumentEmptiesAndDisablesThePanel) {
    CPolygon* polygon = Cell(1, 0);
    ClickCell(1, 0);
    ASSERT_EQ(m_panel->GetPolygon(), polygon);
    // Gives the panel a ticked box to clear. Together with the nonzero ID below, this makes the
    // emptied fields after the close mean something.
    polygon->m_closed = 1;
    m_panel->UpdateFields();
    m_panel->RefreshButtons();
    ASSERT_NE(Text(1040), "0");
    ASSERT_TRUE(Checked(1101));
    WithoutDocument();
    EXPECT_EQ(m_panel->GetPolygon(), nullptr);
    EXPECT_EQ(m_engine->panelPolygon, nullptr);
    // The panel must drop its document pointer as well as the polygon.
    EXPECT_EQ(m_panel->m_pDoc, nullptr);
    EXPECT_EQ(ButtonWords(), (std::vector<std::int32_t>{2, 2, 2}));
    EXPECT_EQ(Text(1040), "0");
    EXPECT_FALSE(Checked(1101));
    for (int id : {1101, 1040, 1059, 1074, 1084, 1087, 1007, 1050})
        EXPECT_FALSE(Enabled(id)) << id;

    // The next document: "Closed" stays greyed while no polygon is held.
    m_main->SetActiveDocument(m_doc.get());
    EXPECT_FALSE(Enabled(1101));
}

}  // namespace
