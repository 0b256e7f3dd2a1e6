// The Flatness panel on the main frame: its protocol, the anchor of a run,
// picking the height, its extended controls, apply and cancel.
#include "WJEdit2/Panels/CDlgFlatness.h"

#include "WJEngine2/Modelling/CSplineHeightTool.h"
#include "platform/ui/DataExchange.h"
#include "tests/Panels/ToolPanelFixture.h"

namespace {

using Words = std::vector<std::int32_t>;

// Fixture for the flatness panel, number 15. It works like the other docked panel tests: terrain
// first, then a run or a pick, then strokes in the view, with results read from the terrain, the
// panel's fields and the engine's spline height tool.
class FlatnessPanelTest : public ToolPanelTest<CDlgFlatness, 15> {
protected:
    CWJObject* AddTerrain(float height = 0.0f) {
        // The fixture's ground height is set together with the grid's, so the two agree when a
        // test uses terrain that isn't at 0.
        m_fGround = height;
        return Shown(AddFlatGridObject(*m_engine->world, 8, 0.0f, 0.0f, height));
    }
    void Start() {
        m_container->ShowPanel(15, 1);
        Press(CDlgFlatness::kStart);
        ASSERT_EQ(m_panel->GetRunState(), 2);
    }
};

TEST_F(FlatnessPanelTest, ToolStatesGiveTheButtonWordsAndRunState) {
    AddTerrain();
    // Running and picking exclude each other: in the picking row the first word falls from 1 to 0
    // while the fourth rises to 1, and the run state goes from 2 to 3.
    CheckToolStates({
        {"chosen", [&] { m_container->ShowPanel(15, 1); }, {0, 2, 2, 0, 0, 0}, 1, 2},
        {"started", [&] { Press(CDlgFlatness::kStart); }, {1, 0, 0, 0, 0, 0}, 2, 2},
        {"picking", [&] { Press(CDlgFlatness::kPick); }, {0, 2, 2, 1, 2, 2}, 3, 2},
        {"hidden", [&] { m_panel->SetToolState(3); }, {0, 2, 2, 0, 0, 0}, 1, 1},
        {"hidden again", [&] { m_panel->SetToolState(3); }, {0, 2, 2, 0, 0, 0}, 1, 1},
        {"restarted", [&] { m_panel->SetToolState(1), Press(CDlgFlatness::kStart); }, {1, 0, 0, 0, 0, 0}, 2, 2},
        {"no document", [&] { m_panel->SetToolState(4); }, {2, 2, 2, 0, 2, 2}, 1, 1},
    });
}

TEST_F(FlatnessPanelTest, TheAnchorIsTheFirstPressOfTheRun) {
    AddTerrain();
    Start();
    Drag(Pixel(2.0f, 2.0f), Pixel(2.0f, 2.0f));
    CSplineHeightTool* tool = m_engine->splineHeightTool;
    ASSERT_EQ(tool->anchorSet, 1);
    // A copy, not a reference, so the second stroke can be compared with the anchor as it was
    // after the first.
    const CSpaceVertex anchor = tool->anchor;
    // The tolerance leaves room for a screen point that doesn't fall exactly on the world point.
    EXPECT_NEAR(anchor.x, 2.0f, 0.05f);
    EXPECT_NEAR(anchor.z, 2.0f, 0.05f);
    Drag(Pixel(6.0f, 6.0f), Pixel(6.0f, 6.0f));
    EXPECT_EQ(tool->anchor.x, anchor.x);
    EXPECT_EQ(tool->anchor.z, anchor.z);
    Press(CToolPanel::kApply);
    Press(CDlgFlatness::kStart);
    EXPECT_EQ(tool->anchorSet, 0) << "each run takes its own anchor";
}

TEST_F(FlatnessPanelTest, PickingSetsBothHeightsFromTheHitPoint) {
    AddTerrain(3.0f);
    m_container->ShowPanel(15, 1);
    Press(CDlgFlatness::kPick);
    m_fGround = 3.0f;
    ViewPress(win32::MK_LBUTTON, 20, 20);  // nothing under the cursor
    // A press that misses the terrain leaves the height at its starting 0.
    EXPECT_EQ(m_panel->m_fHeight, 0.0f);
    ViewPress(win32::MK_LBUTTON, Pixel(4.0f, 4.0f).x, Pixel(4.0f, 4.0f).y);
    EXPECT_NEAR(m_panel->m_fHeight, 3.0f, 1e-3f);
    EXPECT_EQ(m_panel->m_fHeight2, m_panel->m_fHeight);
    // Five characters are compared, which leaves the fourth decimal free for the small error of
    // the picked point.
    EXPECT_EQ(Text(1195).substr(0, 5), "3.000");
    EXPECT_EQ(Text(1196), Text(1195));
    // Picking goes on after a hit, so the user can pick again without pressing the button.
    EXPECT_EQ(m_panel->GetRunState(), 3);
}

TEST_F(FlatnessPanelTest, ApplyKeepsCancelRestoresAndTheLevelIsReached) {
    CWJObject* object = AddTerrain();
    const std::vector<std::uint32_t> flat = TerrainBits(*m_engine->world);
    Start();
    Type(1191, "3");
    Type(1195, "2");
    Drag(Pixel(4.0f, 4.0f), Pixel(4.0f, 4.0f));
    const std::vector<std::uint32_t> levelled = TerrainBits(*m_engine->world);
    // The terrain must have moved, since the upper bound checked below would hold for untouched
    // ground as well.
    ASSERT_NE(levelled, flat);
    float top = 0.0f;
    for (int i = 0; i < MainGrid(object)->GetVertexNum(); ++i) top = std::max(top, MainGrid(object)->GetVertex(i)->y);
    EXPECT_LE(top, 2.0f) << "hardness 1 never overshoots";
    Press(CToolPanel::kCancel);
    EXPECT_EQ(TerrainBits(*m_engine->world), flat);
    Press(CDlgFlatness::kStart);
    Drag(Pixel(4.0f, 4.0f), Pixel(4.0f, 4.0f));
    // The same stroke after a cancel has to give the same bits. This shows that the cancel leaves
    // nothing behind and that the typed values outlast it, as they aren't typed again.
    EXPECT_EQ(TerrainBits(*m_engine->world), levelled);
    Press(CToolPanel::kApply);
    EXPECT_EQ(TerrainBits(*m_engine->world), levelled);
}

TEST_F(FlatnessPanelTest, ExtendedAndOffsetControlsFollowTheirChecks) {
    AddTerrain();
    Start();
    // These controls belong to the two check boxes ticked below: 1196 to 1199 follow 1572, while
    // 1039 and 1485 follow 1484.
    for (int id : {1196, 1197, 1198, 1199, 1039, 1485}) EXPECT_FALSE(Control(id)->IsEnabled()) << id;
    EXPECT_TRUE(Control(1195)->IsEnabled());
    Check(1572, true);
    for (int id : {1196, 1197, 1198, 1199}) EXPECT_TRUE(Control(id)->IsEnabled()) << id;
    EXPECT_EQ(m_engine->splineHeightTool->extendedHeight, 1);
    Check(1484, true);
    for (int id : {1039, 1485}) EXPECT_TRUE(Control(id)->IsEnabled()) << id;
    EXPECT_EQ(m_engine->splineHeightTool->toMaskedObjects, 1);
    Scroll(1192, 0);
    // The slider's lowest position gives 0.01 and not 0, the lower limit of the hardness.
    EXPECT_EQ(Text(1193), "0.0100");
    Type(1193, "7");
    EXPECT_EQ(Text(1193), "1.0000") << "the hardness box keeps 0.01 .. 1";
    Type(1193, "0.5");
    // A value inside the range goes to the tool unchanged; 0.5 has an exact float form, so plain
    // equality works.
    EXPECT_EQ(m_engine->splineHeightTool->hardness, 0.5f);
}

}  // namespace
