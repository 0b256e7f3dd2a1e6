// The docked panels in the "Dialogs Panel" of a frame on a 1280 x 800
// screen, driven as a user drives them: a tool chosen with its Tools Panel
// button, the panel scrolled with the wheel. A panel taller than its area
// scrolls to every control after a switch to another panel and back, and
// the wheel over a slider scrolls the panel unless the slider has the focus.
#include "platform/ui/Trackbar.h"
#include "tests/Shell/PanelAreaUser.h"
#include "tests/Shell/ToolsPagesFixture.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using panel_area::ClassOfTool;
using panel_area::Controls;
using panel_area::ToolButton;
using panel_area::ToolButtons;

class PanelAreaTest : public ToolsPagesTest {
protected:
    void SetUp() override {
        ToolsPagesTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(ShowFrameOn1280x800());
        m_main->GetAuiManager().Update();
        panel_area::User::Settle();
        m_user = std::make_unique<panel_area::User>(m_tabs, m_container);
        m_area = m_container->GetPlaceholder();
    }
    CToolPanelContainer::Panel MakePanel(wxWindow* parent, int tool) override { return RealPanel(parent, tool); }

    void ChooseTool(const ToolButton& button) { m_user->ChooseTool(button); }
    bool InView(wxWindow* control) const { return m_user->InView(control); }
    std::string Describe(wxWindow* control) const { return m_user->Describe(control); }
    bool WheelUntilInView(wxWindow* control, bool down, const wxPoint& at) {
        return m_user->WheelUntilInView(control, down, at);
    }
    wxPoint Margin() const { return m_user->Margin(); }

    std::unique_ptr<panel_area::User> m_user;
    wxWindow* m_area = nullptr;
};

TEST_F(PanelAreaTest, EveryPanelTallerThanItsAreaScrollsToEveryControlAfterASwitchAway) {
    const std::vector<ToolButton> buttons = ToolButtons();
    const ToolButton line = buttons.front();
    std::vector<std::string> tall;
    for (const ToolButton& button : buttons) {
        const std::string name = ClassOfTool(button.tool);
        ASSERT_NO_FATAL_FAILURE(ChooseTool(button)) << name;
        wxWindow* panel = m_container->GetPanelWindow(button.tool);
        if (panel->GetSize().y <= m_area->GetClientSize().y) continue;
        tall.push_back(name);
        const auto [top, bottom] = panel_area::User::Ends(panel);
        ASSERT_TRUE(top != nullptr && bottom != nullptr) << name;
        EXPECT_TRUE(InView(top)) << name << " opens at its top" << Describe(top);
        ASSERT_TRUE(WheelUntilInView(bottom, true, Margin())) << name << ": the wheel reaches its last control";

        // Another panel, then this one again: it opens at its top and the
        // wheel reaches both ends.
        const ToolButton& other = button.tool == line.tool ? buttons[1] : line;
        ASSERT_NO_FATAL_FAILURE(ChooseTool(other)) << name;
        ASSERT_NO_FATAL_FAILURE(ChooseTool(button)) << name;
        EXPECT_TRUE(InView(top)) << name << " opens at its top after a switch";
        EXPECT_TRUE(WheelUntilInView(bottom, true, Margin())) << name << ": last control after a switch";
        EXPECT_TRUE(WheelUntilInView(top, false, Margin())) << name << ": first control after a switch";
    }
    // The panels the fault was seen on are among them at this size.
    EXPECT_NE(std::find(tall.begin(), tall.end(), "CDlgTunnel"), tall.end());
}

TEST_F(PanelAreaTest, TheWheelOverASliderScrollsThePanelAndStepsTheSliderOnlyWithTheFocus) {
    const ToolButton tunnel{14, CDlgFastEditPatchToolBar::kPageIndex, 6};
    ASSERT_EQ(CDlgFastEditPatchToolBar::kTools[tunnel.index], tunnel.tool);
    ASSERT_NO_FATAL_FAILURE(ChooseTool(tunnel));
    wxWindow* panel = m_container->GetPanelWindow(tunnel.tool);
    ASSERT_GT(panel->GetSize().y, m_area->GetClientSize().y);
    // The first trackbar (contour segments), made usable as a running tool
    // makes it: the toolkit steps only an enabled slider by the wheel.
    std::vector<wxWindow*> controls;
    Controls(panel, controls);
    ui::Trackbar* slider = nullptr;
    for (wxWindow* c : controls)
        if (slider == nullptr) slider = dynamic_cast<ui::Trackbar*>(c);
    ASSERT_NE(slider, nullptr);
    slider->Enable();
    // Mid-way along its range, so that a step either way shows (an earlier
    // test may have left the panel's field at an end of its range, where the
    // toolkit hands the wheel on to the area).
    slider->SetValue((slider->GetMin() + slider->GetMax()) / 2);
    ASSERT_TRUE(InView(slider));
    const int position = slider->GetValue();
    const wxPoint over = slider->GetScreenRect().GetPosition() + slider->GetSize() / 2;

    // Without the focus: the panel scrolls, the slider keeps its place.
    m_user->m_sim.MouseMove(over);
    PumpPending();
    const int before = panel->GetScreenPosition().y;
    ASSERT_TRUE(WheelNotch(false));
    EXPECT_TRUE(PumpUntil([&] { return panel->GetScreenPosition().y != before || slider->GetValue() != position; }));
    EXPECT_LT(panel->GetScreenPosition().y, before) << "the wheel scrolls the panel";
    EXPECT_EQ(slider->GetValue(), position) << "the slider under the pointer keeps its value";

    // With the focus (the user works the slider): the wheel steps it. The
    // toolkit takes the focus some time after it is asked for, and then the
    // area scrolls the focused control into view; a window of an earlier
    // test may also take the focus back meanwhile. So the slider holds the
    // focus, lies wholly in the area and has stopped moving before the
    // pointer goes onto it.
    for (int attempt = 0; attempt < 5 && !(slider->HasFocus() && InView(slider)); ++attempt) {
        slider->SetFocus();
        PumpUntil([&] { return slider->HasFocus() && InView(slider); }, 2000);
    }
    ASSERT_TRUE(slider->HasFocus());
    ASSERT_TRUE(InView(slider));
    ASSERT_TRUE(panel_area::User::Still(slider));
    const wxPoint onSlider = slider->GetScreenRect().GetPosition() + slider->GetSize() / 2;
    m_user->m_sim.MouseMove(onSlider);
    PumpPending();
    ASSERT_TRUE(slider->HasFocus());
    ASSERT_EQ(slider->GetScreenRect().GetPosition() + slider->GetSize() / 2, onSlider) << "the area kept still";
    const int scrolled = panel->GetScreenPosition().y;
    ASSERT_TRUE(WheelNotch(true));
    EXPECT_TRUE(PumpUntil([&] { return slider->GetValue() != position; })) << "a focused slider steps";
    EXPECT_EQ(panel->GetScreenPosition().y, scrolled);
}

}  // namespace
