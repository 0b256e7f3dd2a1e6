// The scene counts dialog shows the four counts it is given, and the
// engine's counts of a small world reach it the way its opener passes them.
#include "WJEdit2/Dialogs/CDlgSceneStatistics.h"

#include "WJEngine2/Engine/CEngine.h"
#include "platform/win32/MessageBox.h"
#include "tests/Dialogs/ControlEvents.h"
#include "tests/Shell/FakeDriverViews.h"
#include "tests/support/WorldFixtures.h"

namespace {

class SceneStatisticsTest : public FakeDriverFrameTest {};

// Takes the numbers from a real world through the engine into the dialog, so the labels are
// checked against counts that can be worked out by hand.
TEST_F(SceneStatisticsTest, ShowsTheEngineCountsUnderTheirLabels) {
    CWorld* world = m_doc->m_pEngine->world;
    ASSERT_NE(world, nullptr);
    ASSERT_NE(AddFlatGridObject(*world, 2, 0.f, 0.f, 0.f), nullptr);
    // The second object brings one quad and one triangle. The flat grid before it accounts for the
    // other 4 quads, which makes 5 quads and 1 triangle, 6 polygons in all.
    ASSERT_NE(AddGridObject(*world, {GroundQuad(5.f, 5.f), {WorldPoint(0, 0, 0), WorldPoint(1, 0, 0), WorldPoint(0, 0, 1)}}),
              nullptr);
    int polygons = 0, quads = 0, triangles = 0, grids = 0;
    m_doc->m_pEngine->CalcSceneStatistics(&polygons, &quads, &triangles, &grids);
    // Stops here if the engine counts wrongly, so that a failure further down points to the
    // dialog.
    ASSERT_EQ(polygons, 6);

    CDlgSceneStatistics dialog;
    dialog.m_nTotalPolygons = polygons;
    dialog.m_nTotalQuads = quads;
    dialog.m_nTotalTriangles = triangles;
    dialog.m_nTotalPolygonsGrid = grids;
    ModalDriver modal;
    modal.RunInNextModal([&](wxDialog& d) {
        EXPECT_EQ(d.GetTitle(), "Scene statistics");
        EXPECT_EQ(TextOf(dialog.GetDlgItem(CDlgSceneStatistics::IDC_TOTAL_POLYGONS)), "6");
        EXPECT_EQ(TextOf(dialog.GetDlgItem(CDlgSceneStatistics::IDC_TOTAL_QUADS)), "5");
        EXPECT_EQ(TextOf(dialog.GetDlgItem(CDlgSceneStatistics::IDC_TOTAL_TRIANGLES)), "1");
        // Compared with the engine's own result, where the other three are compared with fixed
        // numbers.
        EXPECT_EQ(TextOf(dialog.GetDlgItem(CDlgSceneStatistics::IDC_TOTAL_POLYGONS_GRID)), std::to_string(grids));
        Click(d.FindWindow(wxID_OK));
    });
    EXPECT_EQ(dialog.DoModal(), win32::IDOK);
}

}  // namespace
