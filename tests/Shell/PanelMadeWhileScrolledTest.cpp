// The docked panels of the editor as it runs (each made when its tool is
// first chosen) on a 1280 x 800 screen, each first made while the "Dialogs
// Panel" is scrolled down with the wheel: the new panel opens at the area's
// top and the wheel brings every one of its controls into view, when it
// first shows and again after the area is scrolled back to its top and the
// tool chosen anew.
#include "WJEdit2/Shell/CMainFrame.h"
#include "tests/Shell/AppIdleFrameTest.h"
#include "tests/Shell/PanelAreaUser.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

class PanelMadeWhileScrolledTest : public AppIdleFrameTest, public ::testing::WithParamInterface<int> {
protected:
    // The frame as a window manager gives it on a 1280 x 800 screen, less
    // its title bar.
    PanelMadeWhileScrolledTest() { m_frameSize = wxSize(1280, 800 - 32); }
    void SetUp() override {
        m_savedStart = StartDirectory;
        std::filesystem::create_directory_symlink(std::string(WJ_BIN_DIR) + "/res", m_start.File("res"));
        ASSERT_TRUE(SetStartDirectory(m_start.Path().c_str()));
        AppIdleFrameTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(PumpUntil([&] { return m_frame->GetToolsPanelTab()->ArePagesCreated(); }));
        m_container = m_frame->GetToolPanelContainer();
        m_user = std::make_unique<panel_area::User>(m_frame->GetToolsPanelTab(), m_container);
        panel_area::User::Settle();
    }
    void TearDown() override {
        AppIdleFrameTest::TearDown();
        SetStartDirectory(m_savedStart.c_str());
    }

    // The tool chosen with its Tools Panel button; a tool no button shows
    // (the Polygon panel comes with a pick of a polygon, the Dam Road and
    // the Additional Edit join panels with none) shown as the container's
    // callers show a panel.
    void Choose(int tool) {
        if (const panel_area::ToolButton* button = panel_area::ButtonOf(m_buttons, tool)) {
            ASSERT_NO_FATAL_FAILURE(m_user->ChooseTool(*button));
            return;
        }
        m_container->ShowPanel(tool, 1);
        ASSERT_TRUE(PumpUntil([&] {
            return m_container->GetShownPanel(tool) != nullptr && m_container->GetPanelWindow(tool)->IsShownOnScreen();
        }));
        panel_area::User::Settle();
    }
    // The tool's panel opens at the area's top and the wheel brings each of
    // its controls into view.
    void ExpectEveryControlInReach(int tool, const char* when) {
        wxWindow* panel = m_container->GetPanelWindow(tool);
        ASSERT_NE(panel, nullptr);
        // A panel that holds no control (a group box alone): the panel itself.
        std::vector<wxWindow*> controls = panel_area::WorkedControls(panel);
        if (controls.empty()) controls.push_back(panel);
        EXPECT_FALSE(m_user->CanScroll(false)) << when << ": the area shows its top";
        EXPECT_TRUE(m_user->InView(controls.front()))
            << when << ": the panel opens at its top;" << m_user->Describe(controls.front());
        const std::vector<std::string> lost = m_user->OutOfReach(controls);
        EXPECT_TRUE(lost.empty()) << when << ": " << lost.size() << " of " << controls.size()
                                  << " controls out of reach, the first" << (lost.empty() ? "" : lost.front());
    }

    TempDir m_start;
    std::string m_savedStart;
    CToolPanelContainer* m_container = nullptr;
    std::unique_ptr<panel_area::User> m_user;
    const std::vector<panel_area::ToolButton> m_buttons = panel_area::ToolButtons();
};

// Each docked panel of the container's table, made first with the area
// scrolled to its bottom: with the Road panel shown, as a user scrolls it
// before choosing another tool; the Road panel itself, and the panels made
// with the first showing of any panel (those whose hiding reaches the
// world), with no panel shown yet and the empty area scrolled.
TEST_P(PanelMadeWhileScrolledTest, OpensAtTheTopAndReachesEveryControl) {
    constexpr int kRoad = 17;
    const CToolPanelContainer::ToolEntry& entry = CToolPanelContainer::kTools[GetParam()];
    const int tool = entry.tool;
    const bool afterRoad = tool != kRoad && !entry.hidingReachesWorld;
    if (afterRoad) {
        ASSERT_NO_FATAL_FAILURE(Choose(kRoad));
    }
    ASSERT_FALSE(m_container->IsPanelMade(tool));
    ASSERT_TRUE(m_user->WheelToEnd(true, m_user->Margin())) << "the area scrolls to its bottom";
    ASSERT_GT(m_user->Area()->GetScrollPos(wxVERTICAL), 0);
    ASSERT_NO_FATAL_FAILURE(Choose(tool));
    ExpectEveryControlInReach(tool, "made");

    // Back at the top, another tool, then this one again.
    ASSERT_TRUE(m_user->WheelToEnd(false, m_user->Margin()));
    ASSERT_NO_FATAL_FAILURE(Choose(tool == kRoad ? 1 : kRoad));
    ASSERT_NO_FATAL_FAILURE(Choose(tool));
    ExpectEveryControlInReach(tool, "chosen again");
}

INSTANTIATE_TEST_SUITE_P(EveryDockedPanel, PanelMadeWhileScrolledTest,
                         ::testing::Range(0, CToolPanelContainer::kDockedPanels),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(CToolPanelContainer::kTools[info.param].className + 4);
                         });

}  // namespace
