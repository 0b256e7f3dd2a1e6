// The Water panel on the main frame: points clicked on a flat grid in the top
// view, the water object from the third point on, the height level and the
// world's water level, apply and cancel, and a water object deleted between
// two clicks.
#include "WJEdit2/Panels/CDlgWater.h"

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Modelling/CWaterTool.h"
#include "platform/ui/DataExchange.h"
#include "tests/Panels/ToolPanelFixture.h"

#include <wx/statbox.h>

#include <memory>
#include <vector>

namespace {

using Words = std::vector<std::int32_t>;

// Fixture for the panel's tests. Its 12 is the number the tests pass to ShowPanel. The terrain
// counts as an object, so with it in place Objects() reads 1 without water and 2 with it.
class WaterPanelTest : public ToolPanelTest<CDlgWater, 12> {
protected:
    // The grid covers (-4..4) x (-4..4) at height 0.
    CWJObject* AddTerrain() { return Shown(AddFlatGridObject(*m_engine->world, 8, -4.0f, -4.0f, 0.0f)); }
    // Needs an object in the world, or the run state stays at 1. The ASSERT leaves just this
    // helper, so a test goes on after a failed start.
    void Start() {
        m_container->ShowPanel(12, 1);
        Press(CDlgWater::kStart);
        ASSERT_EQ(m_panel->GetRunState(), 2);
    }
    // Sends a whole mouse click through the view: the world point becomes a pixel, the view is
    // aimed at it, then the left button goes down and up there.
    void Click(float x, float z) {
        const wxPoint pixel = Pixel(x, z);
        Aim(pixel);
        ViewPress(win32::MK_LBUTTON, pixel.x, pixel.y);
        ViewRelease(0, pixel.x, pixel.y);
    }
    int Objects() const { return m_engine->world->GetWJObjectNum(); }
    // A missing contour reads as 0 points, the same as an empty one. The cast drops const for the
    // GetPointNum call.
    int ContourPoints() const {
        const CLine* contour = m_engine->waterTool->m_contour;
        return contour != nullptr ? const_cast<CLine*>(contour)->GetPointNum() : 0;
    }
};

TEST_F(WaterPanelTest, TheThirdPointBuildsTheWaterAndEveryLaterOneReplacesIt) {
    AddTerrain();
    m_container->ShowPanel(12, 1);
    EXPECT_EQ(ButtonWords(), (Words{0, 2, 2, 0, 0}));
    EXPECT_EQ(m_container->GetToolMode(), 2);
    Click(-2.0f, -2.0f);
    EXPECT_EQ(ContourPoints(), 0) << "no point before start";
    Press(CDlgWater::kStart);
    EXPECT_EQ(m_engine->waterTool->m_contourInput, 1);
    EXPECT_EQ(ButtonWords(), (Words{1, 0, 0, 0, 0}));
    Click(-2.0f, -2.0f);
    Click(2.0f, -2.0f);
    EXPECT_EQ(Objects(), 1);
    EXPECT_EQ(m_panel->GetWaterObject(), nullptr);
    // (7, 7) lies outside the grid's -4..4, so the contour stays at two points and the next click
    // on the grid is still the third.
    Click(7.0f, 7.0f);
    EXPECT_EQ(ContourPoints(), 2) << "a click beside the grid adds nothing";
    Click(2.0f, 2.0f);
    EXPECT_EQ(Objects(), 2);
    CWJObject* first = m_panel->GetWaterObject();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(m_doc->IsModified());
    // The pointers are not compared: a new object may get the address of a deleted one, so the
    // steady count of 2 is the proof.
    Click(-2.0f, 2.0f);
    EXPECT_EQ(Objects(), 2) << "the fourth point replaces the water";
    EXPECT_NE(m_panel->GetWaterObject(), nullptr);

    // Taken before apply, because the panel lets go of the object there while the world keeps it
    // at index 1, behind the terrain.
    CWJObject* kept = m_panel->GetWaterObject();
    Press(CToolPanel::kApply);
    EXPECT_EQ(Objects(), 2);
    EXPECT_EQ(m_engine->world->GetWJObject(1), kept);
    EXPECT_EQ(m_panel->GetWaterObject(), nullptr);
    EXPECT_EQ(m_engine->waterTool->m_contour, nullptr);
    EXPECT_EQ(m_engine->waterTool->m_contourInput, 0);
    EXPECT_EQ(ButtonWords(), (Words{0, 2, 2, 0, 0}));
}

TEST_F(WaterPanelTest, CancelRemovesTheWater) {
    AddTerrain();
    Start();
    // Three points are the fewest that give water. The first pair names its type so that the
    // list's element type can be deduced.
    for (auto [x, z] : {std::pair{-2.0f, -2.0f}, {2.0f, -2.0f}, {2.0f, 2.0f}}) Click(x, z);
    ASSERT_EQ(Objects(), 2);
    Press(CToolPanel::kCancel);
    EXPECT_EQ(Objects(), 1);
    EXPECT_EQ(m_panel->GetWaterObject(), nullptr);
    EXPECT_EQ(m_engine->waterTool->m_contour, nullptr);
    EXPECT_EQ(m_panel->GetRunState(), 1);
}

TEST_F(WaterPanelTest, HeightLevelIsClampedAndSetsTheWorldsLevel) {
    AddTerrain();
    // Set before the panel is shown, since showing it loads the level.
    m_engine->world->waterHeightLevel = 12.5f;
    m_container->ShowPanel(12, 1);
    EXPECT_EQ(Text(1131), "12.5000") << "loaded from the world when chosen";
    Press(CDlgWater::kStart);
    Type(1131, "150");
    EXPECT_EQ(Text(1131), "100.0000");
    EXPECT_EQ(Position(1128), 100);
    EXPECT_EQ(m_engine->world->waterHeightLevel, 100.0f);
    EXPECT_EQ(m_engine->waterTool->m_waterLevel, 100.0f);
    // The rows run in order on one panel: 2.7 is cut to 2, 100 is held at 64, 0 is raised to 1,
    // and "abc" brings back the 100 typed earlier.
    const struct {
        int field;
        const char* typed;
        const char* shown;
    } cases[] = {{1448, "2.7", "2"}, {1448, "100", "64"}, {1450, "0", "1.0000"}, {1131, "abc", "100.0000"}};
    for (const auto& c : cases) {
        Type(c.field, c.typed);
        EXPECT_EQ(Text(c.field), c.shown) << c.field << " typed " << c.typed;
    }
    // The second row's clamped 64 has reached the tool, not just the field.
    EXPECT_EQ(m_engine->waterTool->m_widthSegments, 64);
}

TEST_F(WaterPanelTest, WavesEnableTheirFieldsAndTypedWavesWaitForTheNextRebuild) {
    AddTerrain();
    Start();
    EXPECT_FALSE(Control(1132)->IsEnabled());
    Check(1059, true);
    EXPECT_TRUE(Control(1132)->IsEnabled());
    EXPECT_EQ(m_engine->waterTool->m_waves, 1);
    Type(1132, "3");
    EXPECT_EQ(m_engine->waterTool->m_waveLength, 1.0f);
    // Moving the trackbar of another field carries the waiting 3 to the tool as well. Position 50
    // shows as 5.0000, a tenth per step.
    Scroll(1130, 50);
    EXPECT_EQ(m_engine->waterTool->m_waveLength, 3.0f);
    EXPECT_EQ(Text(1133), "5.0000");
}

TEST_F(WaterPanelTest, AWaterObjectDeletedBetweenClicksIsNeverPassedBack) {
    AddTerrain();
    Start();
    for (auto [x, z] : {std::pair{-2.0f, -2.0f}, {2.0f, -2.0f}, {2.0f, 2.0f}}) Click(x, z);
    ASSERT_EQ(Objects(), 2);
    // The world deletes the water without the panel's doing. The contour keeps its three points,
    // so a single further click is enough to build water again.
    m_engine->world->DeleteWJObject(m_panel->GetWaterObject());
    EXPECT_EQ(m_panel->GetWaterObject(), nullptr);
    Click(-2.0f, 2.0f);
    EXPECT_EQ(Objects(), 2);
    EXPECT_NE(m_panel->GetWaterObject(), nullptr);
}

TEST_F(WaterPanelTest, StartInAWorldWithoutObjectsDoesNothing) {
    m_container->ShowPanel(12, 1);
    Press(CDlgWater::kStart);
    EXPECT_EQ(m_panel->GetRunState(), 1);
    EXPECT_EQ(m_engine->waterTool->m_contourInput, 0);
}

// The parameters stand in the groups of the dialog, each box with its title.
TEST_F(WaterPanelTest, TheParametersStandInTitledGroups) {
    const struct {
        const char* title;
        std::vector<int> controls;
    } groups[] = {{"Common", {1131, 1128}},
                  {"Surface", {1448, 1136, 1450, 1138, 1449, 1137, 1451, 1139}},
                  {"Waves", {1059, 1132, 1129, 1133, 1130, 1134, 1135}}};
    for (const auto& group : groups) {
        for (int id : group.controls) {
            // The cast gives null when the control's parent is not a static box, and the ASSERT
            // then ends the test before the label is read.
            auto* box = dynamic_cast<wxStaticBox*>(Control(id)->GetParent());
            ASSERT_NE(box, nullptr) << id << " stands in no group";
            EXPECT_EQ(box->GetLabel(), group.title) << id;
        }
    }
}

// Handed another document (a world opened in this one comes the same way),
// the panel shows that world's level.
TEST_F(WaterPanelTest, TheHeightLevelIsTheLevelOfTheWorldHandedIn) {
    m_container->ShowPanel(12, 1);
    EXPECT_EQ(Text(1131), "-3.0000");
    auto second = std::make_unique<CWJEditDoc>();
    second->m_pEngine->world->waterHeightLevel = 5.0f;
    m_main->SetActiveDocument(second.get());
    EXPECT_EQ(Text(1131), "5.0000");
    // Level 5 stands at 52 while level 100 stands at 100, so a position is not the level itself.
    EXPECT_EQ(Position(1128), 52);
    // Going back shows -3 again: the 5 belonged to the second world and did not leak into the
    // first.
    m_main->SetActiveDocument(m_doc.get());
    EXPECT_EQ(Text(1131), "-3.0000");
}

}  // namespace
