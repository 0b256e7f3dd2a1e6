// The Height panel on the main frame: its protocol, the falloff profile on a
// flat grid, double click, the wheel, apply and cancel, the preview.
#include "WJEdit2/Panels/CDlgFastEditPatchHeight.h"

#include "WJEngine2/Modelling/CSplineHeightTool.h"
#include "platform/ui/DataExchange.h"
#include "tests/Panels/ToolPanelFixture.h"

namespace {

using Words = std::vector<std::int32_t>;

// Fixture for the height panel, which the container knows as number 11. A test lays down a flat
// grid, starts a run, then works the panel by control IDs and the view by mouse events, and reads
// the result back from the grid vertices, the terrain bits or the engine's fields.
class HeightPanelTest : public ToolPanelTest<CDlgFastEditPatchHeight, 11> {
protected:
    CWJObject* AddTerrain() { return Shown(AddFlatGridObject(*m_engine->world, 8, 0.0f, 0.0f, 0.0f)); }
    // The panel has to be shown before its start button is pressed; run state 2 is a run in
    // progress. A failed assertion here leaves just this helper, and the calling test goes on.
    void Start() {
        m_container->ShowPanel(11, 1);
        Press(CDlgFastEditPatchHeight::kStart);
        ASSERT_EQ(m_panel->GetRunState(), 2);
    }
    // The height of the grid vertex at (x, z).
    static float HeightAt(CWJObject* object, float x, float z) {
        CPolygonsGrid* grid = MainGrid(object);
        for (int i = 0; i < grid->GetVertexNum(); ++i) {
            const CSpaceVertex* v = grid->GetVertex(i);
            // Exact float comparison, so callers pass coordinates a vertex holds exactly, such as
            // 6 and 4. A point between vertices ends in the failure below.
            if (v->x == x && v->z == z) return v->y;
        }
        // ADD_FAILURE is used because the fatal assertions return without a value, which a
        // function returning float can't do.
        ADD_FAILURE() << "no vertex at " << x << ", " << z;
        return 0.0f;
    }
};

TEST_F(HeightPanelTest, ToolStatesGiveTheButtonWordsAndRunState) {
    AddTerrain();
    // The rows share one panel, so an action starts from what the earlier rows left: restarted,
    // for example, first leaves the hidden state with SetToolState(1).
    CheckToolStates({
        {"chosen", [&] { m_container->ShowPanel(11, 1); }, {0, 2, 2, 0, 0}, 0, 1},
        {"started", [&] { Press(CDlgFastEditPatchHeight::kStart); }, {1, 0, 0, 0, 0}, 2, 2},
        {"released", [&] { m_panel->SetToolState(2); }, {0, 2, 2, 0, 0}, 1, 1},
        {"hidden twice", [&] { m_panel->SetToolState(3), m_panel->SetToolState(3); }, {0, 2, 2, 0, 0}, 1, 1},
        {"restarted", [&] { m_panel->SetToolState(1), Press(CDlgFastEditPatchHeight::kStart); }, {1, 0, 0, 0, 0}, 2, 2},
        {"no document", [&] { m_panel->SetToolState(4); }, {2, 2, 2, 2, 2}, 1, 1},
    }, {1039});
}

TEST_F(HeightPanelTest, CubicOnALinearProfileMovesHalfTheRadiusBySevenEighths) {
    CWJObject* object = AddTerrain();
    Start();
    ChooseRadio(1257);
    ChooseRadio(1057);
    Type(1007, "4");
    Type(1008, "8");
    Drag(Pixel(4.0f, 4.0f), Pixel(4.0f, 4.0f));
    // The vertex at x 6 is 2 away from the centre at x 4, half of the typed radius 4. The expected
    // share is 1 - 0.5 * 0.5 * 0.5 = 0.875, so 7 of the typed height 8.
    EXPECT_FLOAT_EQ(HeightAt(object, 6.0f, 4.0f), 0.875f * 8.0f);
    EXPECT_FLOAT_EQ(HeightAt(object, 4.0f, 4.0f), 8.0f);
}

TEST_F(HeightPanelTest, ApplyKeepsCancelRestoresAndDoubleClickKeepsAndRestarts) {
    CWJObject* object = AddTerrain();
    const std::vector<std::uint32_t> flat = TerrainBits(*m_engine->world);
    Start();
    Type(1007, "3");
    Type(1008, "5");
    Drag(Pixel(4.0f, 4.0f), Pixel(4.0f, 4.0f));
    const std::vector<std::uint32_t> raised = TerrainBits(*m_engine->world);
    // Without this check the comparisons below would also pass for a stroke that changed nothing.
    ASSERT_NE(raised, flat);
    // The double click keeps the first run's terrain and opens a second run, so the cancel further
    // down goes back to raised and not to flat.
    ViewDoubleClick(0, Pixel(4.0f, 4.0f).x, Pixel(4.0f, 4.0f).y);
    EXPECT_EQ(m_panel->GetRunState(), 2) << "a new run";
    EXPECT_EQ(ButtonWords(), (Words{1, 0, 0, 0, 0}));
    Drag(Pixel(1.0f, 1.0f), Pixel(1.0f, 1.0f));
    EXPECT_GT(HeightAt(object, 1.0f, 1.0f), 0.0f);
    Press(CToolPanel::kCancel);
    EXPECT_EQ(TerrainBits(*m_engine->world), raised) << "cancel undoes only the second run";
    Start();
    Drag(Pixel(6.0f, 6.0f), Pixel(6.0f, 6.0f));
    const std::vector<std::uint32_t> kept = TerrainBits(*m_engine->world);
    Press(CToolPanel::kApply);
    EXPECT_EQ(TerrainBits(*m_engine->world), kept);
    EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(HeightPanelTest, TheWheelActsOnlyAfterAHit) {
    AddTerrain();
    Start();
    ViewWheel(0, 120, Pixel(4.0f, 4.0f).x, Pixel(4.0f, 4.0f).y);
    EXPECT_EQ(m_engine->brushAngle, 0.0f);
    // The aim and the move give the view a hit on the terrain, which the first wheel turn lacked.
    Aim(Pixel(4.0f, 4.0f));
    ViewMove(0, Pixel(4.0f, 4.0f).x, Pixel(4.0f, 4.0f).y, 0, 0);
    ViewWheel(0, 120, Pixel(4.0f, 4.0f).x, Pixel(4.0f, 4.0f).y);
    // One wheel step of 120 turns the brush by 15. A result of 30 would mean the turn before the
    // hit had been counted too.
    EXPECT_EQ(m_engine->brushAngle, 15.0f);
}

TEST_F(HeightPanelTest, FlatnessAndTypeRebuildThePreview) {
    AddTerrain();
    Start();
    const wxSize size(100, 50);
    ChooseRadio(1257);
    EXPECT_EQ(m_panel->PreviewPoints(size).size(), 3u);
    ChooseRadio(1259);
    Type(1039, "2");
    // The typed 2 is above the upper limit, so the box shows 1 and the slider stands at its end,
    // 100.
    EXPECT_EQ(Text(1039), "1.0000");
    EXPECT_EQ(Position(1140), 100);
    const std::vector<wxPoint> flattest = m_panel->PreviewPoints(size);
    ASSERT_EQ(flattest.size(), 32u);
    Scroll(1140, 0);
    EXPECT_EQ(m_panel->m_fFlatness, 0.0f);
    const std::vector<wxPoint> peak = m_panel->PreviewPoints(size);
    for (const wxPoint& p : flattest) {
        EXPECT_TRUE(p.x >= 0 && p.x <= size.x && p.y >= 0 && p.y <= size.y) << p.x << ", " << p.y;
    }
    // Equal point lists would mean that the flatness never reached the preview.
    EXPECT_NE(peak, flattest);
}

}  // namespace
