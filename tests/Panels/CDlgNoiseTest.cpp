// The Noise panel on the main frame: its protocol, seeded strokes on a flat
// grid, apply and cancel, its level and filter controls.
#include "WJEdit2/Panels/CDlgNoise.h"

#include "WJEngine2/Modelling/CNoiseTool.h"
#include "platform/ui/DataExchange.h"
#include "platform/win32/Rand.h"
#include "tests/Panels/ToolPanelFixture.h"

namespace {

using Words = std::vector<std::int32_t>;

// Strokes are dragged over a flat grid and their effect is read from the terrain itself, as raw
// bits for exact comparison or as a count of vertices off height 0. A stroke works only between
// start and apply or cancel: apply keeps the new heights and cancel puts the old ones back. Every
// stroke sets the random seed first, so equal settings on equal terrain must give equal bits.
class NoisePanelTest : public ToolPanelTest<CDlgNoise, 10> {
protected:
    CWJObject* AddTerrain() { return Shown(AddFlatGridObject(*m_engine->world, 8, 0.0f, 0.0f, 0.0f)); }
    // Start, then one stroke over the grid's middle with a seeded random sequence.
    void Stroke() {
        // Seeded for every stroke: otherwise a second stroke would continue the sequence and could
        // not repeat the first. The start button is left to the caller, which lets a test stroke
        // without it.
        win32::srand(7);
        Drag(Pixel(4.0f, 4.0f), Pixel(4.5f, 4.0f));
    }
    int Lifted(CWJObject* object) const {
        int lifted = 0;
        CPolygonsGrid* grid = MainGrid(object);
        // The exact comparison with 0 works because the grid is built at height 0, and it counts
        // vertices moved down as well as up.
        for (int i = 0; i < grid->GetVertexNum(); ++i) lifted += grid->GetVertex(i)->y != 0.0f ? 1 : 0;
        return lifted;
    }
};

TEST_F(NoisePanelTest, ToolStatesGiveTheButtonWordsAndRunState) {
    AddTerrain();
    // The last two numbers of a row are the run state and the tool mode: choosing the panel gives
    // 1 and 2, start 2 and 2, release 1 and 1.
    CheckToolStates({
        {"chosen sets tool mode 2", [&] { m_container->ShowPanel(10, 1); }, {0, 2, 2, 0, 0}, 1, 2},
        {"started", [&] { Press(CDlgNoise::kStart); }, {1, 0, 0, 0, 0}, 2, 2},
        {"released", [&] { m_panel->SetToolState(2); }, {0, 2, 2, 0, 0}, 1, 1},
        {"hidden twice", [&] { m_panel->SetToolState(3), m_panel->SetToolState(3); }, {0, 2, 2, 0, 0}, 1, 1},
        {"restarted", [&] { m_panel->SetToolState(1), Press(CDlgNoise::kStart); }, {1, 0, 0, 0, 0}, 2, 2},
        {"no document", [&] { m_panel->SetToolState(4); }, {0, 2, 2, 0, 0}, 1, 1},
    }, {1007});
}

TEST_F(NoisePanelTest, StrokesBeforeStartDoNothing) {
    CWJObject* object = AddTerrain();
    m_container->ShowPanel(10, 1);
    Stroke();
    EXPECT_EQ(Lifted(object), 0);
    EXPECT_FALSE(m_doc->IsModified());
}

TEST_F(NoisePanelTest, ApplyKeepsAndCancelRestoresExactly) {
    for (const bool apply : {true, false}) {
        // Each pass gets a new document, so the heights kept by apply cannot reach the cancel
        // pass. The engine pointer and the top camera belong to the document and must be set up
        // again, or the pixels would miss the grid.
        m_doc = std::make_unique<CWJEditDoc>();
        m_engine = m_doc->m_pEngine;
        m_main->SetActiveDocument(m_doc.get());
        CCamera* top = m_doc->GetCamera(1);
        top->SetViewportWidth(800), top->SetViewportHeight(600), top->SetScaleX(20.0f), top->SetScaleY(20.0f);
        top->SetScreenOffset(400.0f, 300.0f);
        m_doc->m_nActiveViewport = 1;
        CWJObject* object = AddTerrain();
        const std::vector<std::uint32_t> before = TerrainBits(*m_engine->world);
        m_container->ShowPanel(10, 1);
        Press(CDlgNoise::kStart);
        Type(1007, "2");
        Stroke();
        const std::vector<std::uint32_t> lifted = TerrainBits(*m_engine->world);
        ASSERT_GT(Lifted(object), 0) << apply;
        EXPECT_TRUE(m_doc->IsModified());
        Press(apply ? CToolPanel::kApply : CToolPanel::kCancel);
        // Compared bit by bit, so cancel has to bring back the stored heights and not merely come
        // close.
        EXPECT_EQ(TerrainBits(*m_engine->world), apply ? lifted : before) << apply;
        EXPECT_EQ(m_panel->GetRunState(), 1);
        EXPECT_EQ(ButtonWords(), (Words{0, 2, 2, 0, 0}));
    }
}

TEST_F(NoisePanelTest, SeededRunsRepeatAndZeroIntensityLiftsNothing) {
    CWJObject* object = AddTerrain();
    m_container->ShowPanel(10, 1);
    Press(CDlgNoise::kStart);
    Type(1007, "2");
    Stroke();
    ASSERT_GT(Lifted(object), 0);
    const std::vector<std::uint32_t> first = TerrainBits(*m_engine->world);
    Press(CToolPanel::kCancel);
    ASSERT_EQ(Lifted(object), 0);
    Press(CDlgNoise::kStart);
    // The 2 typed before the first run is not typed again, so equal bits also show that the
    // setting outlives a cancel.
    Stroke();
    EXPECT_EQ(TerrainBits(*m_engine->world), first) << "the same seed lifts the same";
    Press(CToolPanel::kCancel);
    Press(CDlgNoise::kStart);
    Scroll(1138, 0);
    EXPECT_EQ(Text(1010), "0.0000");
    Stroke();
    EXPECT_EQ(Lifted(object), 0);
}

TEST_F(NoisePanelTest, LevelAndFiltersReachTheToolAtOnce) {
    AddTerrain();
    m_container->ShowPanel(10, 1);
    Press(CDlgNoise::kStart);
    CNoiseTool* tool = m_engine->noiseTool;
    // No stroke or apply comes between a control and its check, so each control must write
    // straight into the tool.
    ChooseRadio(1054);
    EXPECT_EQ(tool->knotPointLevel, 1);
    Check(1060, false);
    EXPECT_EQ(tool->road, 0);
    Check(1059, false);
    EXPECT_EQ(tool->landscape, 0);
    ChooseRadio(1053);
    EXPECT_EQ(tool->knotPointLevel, 0);
    // 250 is limited to 100, and field, tool and trackbar must all show the limited value.
    Type(1008, "250");
    EXPECT_EQ(Text(1008), "100.0000");
    EXPECT_EQ(tool->depth, 100.0f);
    EXPECT_EQ(Position(1139), 100);
}

}  // namespace
