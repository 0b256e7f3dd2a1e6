// The Panel tool panel on the main frame: a line picked in the top view, the
// panel object built from it as a preview, rebuilt, applied and cancelled.
#include "WJEdit2/Panels/CDlgPanelTool.h"

#include "WJEngine2/Modelling/CPanelTool.h"
#include "tests/Panels/PickedLines.h"
#include "platform/ui/DataExchange.h"
#include "tests/Panels/ToolPanelFixture.h"

#include <wx/log.h>

namespace {

using Words = std::vector<std::int32_t>;

// Drives the panel as a user does: buttons are pressed by control id, and lines are picked by
// clicks sent through the top view. The run state goes from 1 when idle to 2 while a line is being
// picked and 3 while a preview exists.
class PanelToolPanelTest : public ToolPanelTest<CDlgPanelTool, 19> {
protected:
    int Objects() const { return m_engine->world->GetWJObjectNum(); }
    // The press carries the left-button flag and the release carries 0, because the button is
    // already up by then.
    void Click(wxPoint pixel) {
        ViewPress(win32::MK_LBUTTON, pixel.x, pixel.y);
        ViewRelease(0, pixel.x, pixel.y);
    }
    bool CreateEnabled() const { return m_panel->GetButton(CDlgPanelTool::kCreatePanel)->IsEnabled(); }
};

TEST_F(PanelToolPanelTest, CreateWaitsForALineThenBuildsOneTemporaryPanel) {
    CLine* square = AddSquareLine(*m_engine->world);
    m_container->ShowPanel(19, 1);
    // A word of 2 goes with a greyed button. Create stays greyed until a line is held.
    EXPECT_EQ(ButtonWords(), (Words{0, 2, 2, 2, 0, 0}));
    EXPECT_EQ(m_container->GetToolMode(), 2);
    EXPECT_FALSE(CreateEnabled());
    Press(CDlgPanelTool::kSelectLine);
    EXPECT_EQ(m_panel->GetRunState(), 2);
    // The miss must leave the pick open: the next click finds the square without a second press of
    // Select Line.
    Click(Pixel(5.0f, 5.0f));
    EXPECT_EQ(m_panel->GetLine(), nullptr);
    EXPECT_FALSE(CreateEnabled()) << "a click beside every line finds nothing";
    Click(Pixel(2.0f, -2.0f));
    EXPECT_EQ(m_panel->GetLine(), square);
    EXPECT_EQ(square->toolMark, 1);
    EXPECT_TRUE(CreateEnabled());

    Press(CDlgPanelTool::kCreatePanel);
    EXPECT_EQ(m_panel->GetRunState(), 3);
    EXPECT_EQ(ButtonWords(), (Words{0, 1, 0, 0, 0, 0}));
    ASSERT_EQ(Objects(), 1);
    // The preview is dereferenced below, so a null one has to end the test here.
    CWJObject* first = m_panel->GetPreview();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->GetPatch(0)->m_temporary, 0);
    EXPECT_TRUE(m_doc->IsModified());

    Press(CDlgPanelTool::kCreatePanel);
    EXPECT_EQ(Objects(), 1) << "a second create replaces the first panel";
    // Read the preview again: the second create replaced the object behind first, which must not
    // be touched from here on.
    CWJObject* panel = m_panel->GetPreview();
    // Apply keeps the same object and clears its temporary mark. The panel then lets go of it,
    // which leaves cancel nothing to take back.
    Press(CToolPanel::kApply);
    EXPECT_EQ(panel->GetPatch(0)->m_temporary, 0);
    EXPECT_EQ(m_panel->GetPreview(), nullptr);
    EXPECT_FALSE(m_panel->GetButton(CToolPanel::kCancel)->IsEnabled());
    EXPECT_EQ(square->toolMark, 1) << "the line stays held until another pick";
    EXPECT_EQ(Objects(), 1);
}

TEST_F(PanelToolPanelTest, CancelDeletesThePanelAndADeletedLineIsDropped) {
    CLine* square = AddSquareLine(*m_engine->world);
    m_container->ShowPanel(19, 1);
    Press(CDlgPanelTool::kSelectLine);
    Click(Pixel(2.0f, -2.0f));
    Press(CDlgPanelTool::kCreatePanel);
    ASSERT_EQ(Objects(), 1);
    Press(CToolPanel::kCancel);
    EXPECT_EQ(Objects(), 0);
    EXPECT_EQ(m_panel->GetRunState(), 1);

    // The line is still held after the cancel, by the panel and by the engine's panel tool. Both
    // pointers must be cleared, or they would outlive the line.
    m_engine->world->DeleteLine(square);
    EXPECT_EQ(m_panel->GetLine(), nullptr);
    EXPECT_EQ(m_engine->panelTool->m_line, nullptr);
}

TEST_F(PanelToolPanelTest, AnotherLinePickedReleasesTheFirstMark) {
    CLine* square = AddSquareLine(*m_engine->world);
    CLine* other = AddTwoPointLine(*m_engine->world);
    m_container->ShowPanel(19, 1);
    Press(CDlgPanelTool::kSelectLine);
    Click(Pixel(2.0f, -2.0f));
    // This pick is opened by its own press of Select Line. The mark then moves from the first line
    // to the second.
    Press(CDlgPanelTool::kSelectLine);
    Click(Pixel(5.0f, 5.0f));
    EXPECT_EQ(m_panel->GetLine(), other);
    EXPECT_EQ(square->toolMark, 0);
    EXPECT_EQ(other->toolMark, 1);
}

// The toolkit's messages while the object lives, kept for the test.
class LogRecorder : public wxLog {
public:
    // SetActiveTarget returns the target it replaces, which is kept for the destructor. Members
    // are built in declaration order, so lines is ready before this object starts receiving
    // messages.
    LogRecorder() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~LogRecorder() override { wxLog::SetActiveTarget(m_previous); }
    std::vector<std::string> lines;

protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString& text) override { lines.push_back(text.utf8_string()); }

private:
    wxLog* m_previous;
};

// The configurations and quick help buttons are those of every other panel:
// their pictures load (a panel made logs no warning) and they have their
// tooltips.
TEST_F(PanelToolPanelTest, TheConfigurationsAndQuickHelpButtonsHaveTheirPicturesAndTooltips) {
    // Declared outside the block because the recorder, and its list with it, is gone when the
    // block ends.
    std::vector<std::string> logged;
    CDlgPanelTool* made = nullptr;
    {
        // The block keeps the recorder active for the construction alone, and the former log
        // target is back before the checks run.
        LogRecorder recorder;
        made = new CDlgPanelTool(m_main);
        logged = recorder.lines;
    }
    EXPECT_EQ(logged, std::vector<std::string>{});
    // Checks the panel just made as well as the fixture's own one.
    for (CDlgPanelTool* panel : {made, m_panel}) {
        for (const ButtonLayout& standard : {CToolPanel::ConfigurationsButton(), CToolPanel::QuickHelpButton()}) {
            const ui::BitmapButton* button = panel->GetButton(standard.control);
            ASSERT_NE(button, nullptr) << standard.control;
            EXPECT_TRUE(button->HasPicture()) << standard.control;
            EXPECT_EQ(button->GetToolTipText().utf8_string(), standard.tooltip) << standard.control;
        }
    }
    // A wxWidgets window is removed with Destroy, not with delete.
    made->Destroy();
}

// The panel's group box names its tool, as its siblings' boxes name theirs,
// not the placeholder the dialog came with.
TEST_F(PanelToolPanelTest, ItsGroupBoxNamesTheTool) {
    m_container->ShowPanel(19, 1);
    // Comparing the whole list also requires that there is exactly one group box.
    EXPECT_EQ(GroupBoxes(), std::vector<std::string>{"Panel"});
}

}  // namespace
