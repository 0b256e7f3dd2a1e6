// The docked panels in the "Dialogs Panel" of a frame on a 1280 x 800
// screen, driven as a user drives them: a tool chosen with its Tools Panel
// button, the panel scrolled with the wheel. A panel taller than its area
// scrolls to every control after a switch to another panel and back, and
// the wheel over a slider scrolls the panel unless the slider has the focus.
#include "WJEdit2/Panels/CDlgFastEditPatchToolBar.h"
#include "WJEdit2/Panels/CDlgPatchToolBar.h"
#include "WJEdit2/Panels/CDlgStandardObjectToolBar.h"
#include "WJEdit2/Shell/CDlgAdditionalEditToolBar.h"
#include "platform/ui/Trackbar.h"
#include "tests/Shell/ToolsPagesFixture.h"
#include "tests/support/ui/WheelInput.h"

#include <wx/scrolwin.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace {

// A tool and the Tools Panel button that shows its panel.
struct ToolButton {
    int tool;
    int page;
    int index;
};

// Every docked tool a Tools Panel button shows, once.
std::vector<ToolButton> ToolButtons() {
    std::vector<ToolButton> buttons = {{1, CDlgCommonToolBar::kPageIndex, CDlgCommonToolBar::kCreatePolyLine},
                                       {2, CDlgCommonToolBar::kPageIndex, CDlgCommonToolBar::kCreatePreWorld}};
    auto add = [&](int page, const int* tools, int count) {
        for (int index = 0; index < count; ++index) {
            const bool known = std::any_of(buttons.begin(), buttons.end(),
                                           [&](const ToolButton& b) { return b.tool == tools[index]; });
            if (tools[index] != 0 && !known) buttons.push_back({tools[index], page, index});
        }
    };
    add(CDlgPatchToolBar::kPageIndex, CDlgPatchToolBar::kTools, CDlgPatchToolBar::kStates);
    add(CDlgFastEditPatchToolBar::kPageIndex, CDlgFastEditPatchToolBar::kTools, CDlgFastEditPatchToolBar::kStates);
    add(CDlgStandardObjectToolBar::kPageIndex, CDlgStandardObjectToolBar::kTools, CDlgStandardObjectToolBar::kStates);
    add(CDlgAdditionalEditToolBar::kPageIndex, CDlgAdditionalEditToolBar::kTools,
        CDlgAdditionalEditToolBar::kButtonCount);
    return buttons;
}

const char* ClassOfTool(int tool) {
    for (const CToolPanelContainer::ToolEntry& entry : CToolPanelContainer::kTools)
        if (entry.tool == tool) return entry.className;
    return "?";
}

// Every control of a window, at any depth.
void Controls(wxWindow* window, std::vector<wxWindow*>& into) {
    for (wxWindow* child : window->GetChildren()) {
        into.push_back(child);
        Controls(child, into);
    }
}

class PanelAreaTest : public ToolsPagesTest {
protected:
    void SetUp() override {
        ToolsPagesTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(ShowFrameOn1280x800());
        m_main->GetAuiManager().Update();
        Settle();
        m_area = m_container->GetPlaceholder();
    }
    CToolPanelContainer::Panel MakePanel(wxWindow* parent, int tool) override { return RealPanel(parent, tool); }
    static void Settle() {
        for (int i = 0; i < 5; ++i) PumpPending();
    }

    void ClickAt(const wxPoint& screen) {
        m_sim.MouseMove(screen);
        PumpPending();
        m_sim.MouseClick();
        PumpPending();
    }
    // The tab of the page, then the page's button: the tool's panel shows.
    void ChooseTool(const ToolButton& button) {
        if (m_tabs->GetCurrentTab() != button.page) {
            wxPoint tab(-1, -1);
            for (int y = 2; y < 60 && tab.x < 0; y += 4)
                for (int x = 2; x < m_tabs->GetSize().x && tab.x < 0; x += 4)
                    if (m_tabs->HitTest(wxPoint(x, y)) == button.page) tab = wxPoint(x + 4, y + 2);
            ASSERT_GE(tab.x, 0) << "page " << button.page;
            ClickAt(m_tabs->ClientToScreen(tab));
            ASSERT_TRUE(PumpUntil([&] { return m_tabs->GetCurrentTab() == button.page; })) << button.page;
        }
        ui::BitmapButton* picture = Page(button.page)->GetButton(button.index);
        ASSERT_NE(picture, nullptr);
        wxWindow* panel = m_container->GetPanelWindow(button.tool);
        ASSERT_NE(panel, nullptr) << button.tool;
        ClickAt(picture->GetScreenRect().GetPosition() + picture->GetSize() / 2);
        ASSERT_TRUE(PumpUntil([&] { return panel->IsShownOnScreen(); })) << ClassOfTool(button.tool);
        Settle();
    }
    wxRect AreaOnScreen() const { return wxRect(m_area->GetScreenPosition(), m_area->GetClientSize()); }
    // The panel's topmost and bottommost controls (not the group boxes that
    // hold them).
    static std::pair<wxWindow*, wxWindow*> Ends(wxWindow* panel) {
        std::vector<wxWindow*> controls;
        Controls(panel, controls);
        wxWindow* top = nullptr;
        wxWindow* bottom = nullptr;
        for (wxWindow* c : controls) {
            if (!c->IsShown() || !c->GetChildren().empty()) continue;
            if (top == nullptr || c->GetScreenRect().GetTop() < top->GetScreenRect().GetTop()) top = c;
            if (bottom == nullptr || c->GetScreenRect().GetBottom() > bottom->GetScreenRect().GetBottom()) bottom = c;
        }
        return {top, bottom};
    }
    std::string Describe(wxWindow* control) const {
        const wxRect a = AreaOnScreen();
        const wxRect c = control->GetScreenRect();
        return " control " + std::to_string(c.x) + "," + std::to_string(c.y) + " " + std::to_string(c.width) + "x" +
               std::to_string(c.height) + " area " + std::to_string(a.x) + "," + std::to_string(a.y) + " " +
               std::to_string(a.width) + "x" + std::to_string(a.height) + " " + ClassOf(control);
    }
    static std::string ClassOf(wxWindow* w) { return wxString(w->GetClassInfo()->GetClassName()).utf8_string(); }
    bool InView(wxWindow* control) const { return AreaOnScreen().Contains(control->GetScreenRect()); }
    // Wheel notches with the pointer at the point until the control lies in
    // the area, or it stops moving; whether it came into view. The
    // control's place on the screen follows its panel's a little later (the
    // toolkit places nested windows when it next lays them out), so each
    // notch waits for the control itself to move.
    bool WheelUntilInView(wxWindow* control, bool down, const wxPoint& at) {
        m_sim.MouseMove(at);
        PumpPending();
        for (int notch = 0; notch < 100 && !InView(control); ++notch) {
            const int before = control->GetScreenPosition().y;
            if (!WheelNotch(!down)) return false;
            if (!PumpUntil([&] { return control->GetScreenPosition().y != before; })) break;
        }
        return InView(control);
    }
    // Whether the window keeps its place on the screen through twenty
    // passes of the event loop in a row (within the pump's cap).
    static bool Still(wxWindow* window) {
        wxPoint last = window->GetScreenPosition();
        int same = 0;
        return PumpUntil([&] {
            const wxPoint now = window->GetScreenPosition();
            same = now == last ? same + 1 : 0;
            last = now;
            return same >= 20;
        });
    }
    // A point of the area over the panel's left margin, clear of its controls.
    wxPoint Margin() const {
        const wxRect area = AreaOnScreen();
        return wxPoint(area.x + 2, area.y + area.height / 2);
    }

    wxUIActionSimulator m_sim;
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
        const auto [top, bottom] = Ends(panel);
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
    m_sim.MouseMove(over);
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
    ASSERT_TRUE(Still(slider));
    const wxPoint onSlider = slider->GetScreenRect().GetPosition() + slider->GetSize() / 2;
    m_sim.MouseMove(onSlider);
    PumpPending();
    ASSERT_TRUE(slider->HasFocus());
    ASSERT_EQ(slider->GetScreenRect().GetPosition() + slider->GetSize() / 2, onSlider) << "the area kept still";
    const int scrolled = panel->GetScreenPosition().y;
    ASSERT_TRUE(WheelNotch(true));
    EXPECT_TRUE(PumpUntil([&] { return slider->GetValue() != position; })) << "a focused slider steps";
    EXPECT_EQ(panel->GetScreenPosition().y, scrolled);
}

}  // namespace
