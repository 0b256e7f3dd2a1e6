// The Lathe and Shift Body panels on the main frame: picking the contour in
// the top view, the run that rebuilds the body at every change, the fields'
// rules, apply and cancel with the contour's mark, and a contour deleted
// while held.
#include "WJEdit2/Panels/CDlgLathe.h"
#include "WJEdit2/Panels/CDlgShiftBody.h"

#include "WJEngine2/Modelling/CLatheTool.h"
#include "WJEngine2/Modelling/CShiftBodyTool.h"
#include "tests/Panels/PickedLines.h"
#include "platform/ui/DataExchange.h"
#include "tests/Panels/ToolPanelFixture.h"
#include "platform/win32/MessageBox.h"
#include "tests/support/ui/ModalDriver.h"

namespace {

using Words = std::vector<std::int32_t>;

// Shared by the two panels that build a body from a picked line. The base class depends on the
// template parameters, so its members are reached through this->; plain names would not be looked
// up there.
template <class Panel, int Tool>
class ContourPanelTest : public ToolPanelTest<Panel, Tool> {
protected:
    int Objects() const { return this->m_engine->world->GetWJObjectNum(); }
    // Reads the mark of the first patch only, so the object must have at least one.
    static bool Temporary(CWJObject* object) { return object->GetPatch(0)->m_temporary != 0; }
    // Press and release fall on the same pixel, so the panel sees a click and not a drag.
    void Click(wxPoint pixel) {
        this->ViewPress(win32::MK_LBUTTON, pixel.x, pixel.y);
        this->ViewRelease(0, pixel.x, pixel.y);
    }
    bool Enabled(int id) const { return this->Control(id)->IsEnabled(); }
};

class LathePanelTest : public ContourPanelTest<CDlgLathe, 37> {
protected:
    // The square picked as the contour, the run started.
    CLine* StartOnSquare() {
        CLine* square = AddSquareLine(*m_engine->world);
        m_container->ShowPanel(37, 1);
        // Get Contour must be pressed before the click, since a click picks nothing until the
        // panel waits for one. The point (2, -2) lies on the square's outline.
        Press(CDlgLathe::kGetContour);
        Click(Pixel(2.0f, -2.0f));
        Press(CDlgLathe::kStart);
        return square;
    }
};
class ShiftBodyPanelTest : public ContourPanelTest<CDlgShiftBody, 38> {
protected:
    // Leaves a contour held and a preview body built. The create button stays disabled until the
    // click has picked a line, so the three steps cannot change places.
    CLine* CreateOnSquare() {
        CLine* square = AddSquareLine(*m_engine->world);
        m_container->ShowPanel(38, 1);
        Press(CDlgShiftBody::kGetFirstContour);
        Click(Pixel(2.0f, -2.0f));
        Press(CDlgShiftBody::kCreate);
        return square;
    }
};

// The first button word follows the sequence: 2 with no contour, 0 once one is held, 1 while the
// run is on, and 2 again after apply has let the contour go.
TEST_F(LathePanelTest, GetContourPickStartAndApplyFollowTheSequence) {
    CLine* square = AddSquareLine(*m_engine->world);
    m_container->ShowPanel(37, 1);
    EXPECT_EQ(ButtonWords(), (Words{2, 0, 2, 2, 0, 0}));
    Click(Pixel(2.0f, -2.0f));
    EXPECT_EQ(m_panel->GetContour(), nullptr) << "no pick outside mode 3";

    Press(CDlgLathe::kGetContour);
    // Run state 3 means waiting for a pick. A miss leaves it there, so the user can click again
    // without pressing the button a second time.
    EXPECT_EQ(m_panel->GetRunState(), 3);
    Click(Pixel(5.0f, 5.0f));
    EXPECT_EQ(m_panel->GetRunState(), 3) << "a click beside every line keeps waiting";
    Click(Pixel(2.0f, -2.0f));
    EXPECT_EQ(m_panel->GetContour(), square);
    EXPECT_EQ(square->toolMark, 1);
    EXPECT_EQ(m_panel->GetRunState(), 1);
    EXPECT_EQ(ButtonWords(), (Words{0, 0, 2, 2, 0, 0}));

    Press(CDlgLathe::kStart);
    EXPECT_EQ(m_panel->GetRunState(), 2);
    EXPECT_EQ(ButtonWords(), (Words{1, 0, 0, 0, 0, 0}));
    ASSERT_EQ(Objects(), 1);
    CWJObject* body = m_panel->GetPreview();
    ASSERT_NE(body, nullptr);
    // The preview is a real object in the world, marked temporary. Apply clears that mark and
    // keeps the object.
    EXPECT_TRUE(Temporary(body));
    EXPECT_EQ(m_engine->latheTool->m_line, square);
    // The test has typed nothing yet, so 270 degrees and 16 sectors are the values the panel
    // starts with.
    EXPECT_EQ(m_engine->latheTool->m_sweepAngle, 270.0f);
    EXPECT_EQ(m_engine->latheTool->m_sectors, 16);

    // Changing a field during the run builds the body again. The object count stays at 1 because
    // the new body takes the place of the old one.
    Type(1244, "5");
    EXPECT_EQ(Objects(), 1);
    EXPECT_EQ(m_engine->latheTool->m_sectors, 5);
    // The preview is fetched again because the pointer taken before the rebuild may no longer be
    // the body in the world.
    CWJObject* kept = m_panel->GetPreview();
    Press(CToolPanel::kApply);
    EXPECT_FALSE(Temporary(kept));
    EXPECT_EQ(square->toolMark, 0);
    EXPECT_EQ(m_panel->GetContour(), nullptr);
    EXPECT_EQ(ButtonWords(), (Words{2, 0, 2, 2, 0, 0}));
    EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(LathePanelTest, FieldsAndTrackbarsFollowTheirRules) {
    StartOnSquare();
    ASSERT_EQ(m_panel->GetRunState(), 2);
    EXPECT_TRUE(Enabled(1053));
    // The end of the trackbar is a full turn of 360 degrees, where the two ends of the body meet
    // and the controls 1053 and 1054 have nothing left to decide.
    Scroll(1243, 100);
    EXPECT_EQ(Text(1242), "360.0000");
    EXPECT_FALSE(Enabled(1053)) << "a full turn has no around connection to choose";
    EXPECT_FALSE(Enabled(1054));
    const struct {
        int field;
        const char* typed;
        // Each row types a value outside the limits and expects the nearest one allowed: 3 to 1024
        // sectors, at least 1 subdivision, and a sweep no lower than 0.
        const char* shown;
    } cases[] = {{1244, "2", "3"}, {1246, "0", "1"}, {1244, "100000", "1024"}, {1242, "-5", "0.0000"}};
    for (const auto& c : cases) {
        Type(c.field, c.typed);
        EXPECT_EQ(Text(c.field), c.shown) << c.field << " typed " << c.typed;
    }
    // The sector field was typed twice, 2 and then 100000, so the tool holds the later limit of
    // 1024 and not the 3 of the first row.
    EXPECT_EQ(m_engine->latheTool->m_sectors, 1024);
    EXPECT_EQ(m_engine->latheTool->m_subdivisions, 1);
    ChooseRadio(1058);
    EXPECT_EQ(m_engine->latheTool->m_axisType, 3);
    // The last row left the sweep at 0 degrees; even then the rebuilds leave exactly one body.
    EXPECT_EQ(Objects(), 1);
}

TEST_F(LathePanelTest, CancelDeletesTheBodyAndReleasesTheContour) {
    CLine* square = StartOnSquare();
    ASSERT_EQ(Objects(), 1);
    Press(CToolPanel::kCancel);
    EXPECT_EQ(Objects(), 0);
    EXPECT_EQ(square->toolMark, 0);
    EXPECT_EQ(m_panel->GetPreview(), nullptr);
}

TEST_F(LathePanelTest, AContourDeletedBeforeStartBuildsNothing) {
    CLine* square = AddSquareLine(*m_engine->world);
    m_container->ShowPanel(37, 1);
    Press(CDlgLathe::kGetContour);
    Click(Pixel(2.0f, -2.0f));
    ASSERT_EQ(m_panel->GetContour(), square);
    // From here on square points to a deleted line. The test therefore asks only the panel and the
    // tool, and does not read toolMark again.
    m_engine->world->DeleteLine(square);
    EXPECT_EQ(m_panel->GetContour(), nullptr);
    MessageBoxScript boxes;
    // The answer is queued before the press, because the box opens while the button is still being
    // handled.
    boxes.Answer(win32::IDOK);
    Press(CDlgLathe::kStart);
    ASSERT_EQ(boxes.Boxes().size(), 1u) << "the user is told what to pick";
    EXPECT_EQ(boxes.Boxes()[0].text, CDlgLathe::kNoBaseMessage);
    EXPECT_EQ(Objects(), 0);
    EXPECT_EQ(m_panel->GetPreview(), nullptr);
    EXPECT_EQ(m_engine->latheTool->m_line, nullptr);
    // Apply with no run and no body behind it must be harmless and leave the run state at 1.
    Press(CToolPanel::kApply);
    EXPECT_EQ(m_panel->GetRunState(), 1);
}

TEST_F(LathePanelTest, ChoosingTheToolAgainReleasesTheContourMark) {
    CLine* square = AddSquareLine(*m_engine->world);
    m_container->ShowPanel(37, 1);
    Press(CDlgLathe::kGetContour);
    Click(Pixel(2.0f, -2.0f));
    ASSERT_EQ(square->toolMark, 1);
    // Choosing the tool again makes the panel forget its contour. The mark has to be cleared at
    // the same time, or the line would stay marked with no panel holding it.
    m_panel->SetToolState(1);
    EXPECT_EQ(square->toolMark, 0);
    EXPECT_EQ(m_panel->GetContour(), nullptr);
}

TEST_F(ShiftBodyPanelTest, PickCreateAndApplyFollowTheSequence) {
    CLine* square = AddSquareLine(*m_engine->world);
    m_container->ShowPanel(38, 1);
    EXPECT_EQ(ButtonWords(), (Words{0, 2, 2, 2, 0, 0}));
    Press(CDlgShiftBody::kGetFirstContour);
    // The state numbers differ between the two panels: here 2 means waiting for a pick and 5 a
    // running preview, while the Lathe panel uses 3 and 2.
    EXPECT_EQ(m_panel->GetRunState(), 2);
    Click(Pixel(5.0f, 5.0f));
    EXPECT_EQ(m_panel->GetContour(), nullptr);
    EXPECT_EQ(m_panel->GetButtonState(CDlgShiftBody::kCreate), 2);
    Click(Pixel(2.0f, -2.0f));
    EXPECT_EQ(m_panel->GetContour(), square);
    EXPECT_EQ(square->toolMark, 1);
    EXPECT_EQ(m_panel->GetRunState(), 1);
    EXPECT_EQ(m_panel->GetButtonState(CDlgShiftBody::kCreate), 0);

    Press(CDlgShiftBody::kCreate);
    EXPECT_EQ(m_panel->GetRunState(), 5);
    EXPECT_TRUE(Enabled(1245));
    ASSERT_EQ(Objects(), 1);
    CWJObject* body = m_panel->GetPreview();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(Temporary(body));
    EXPECT_EQ(m_engine->shiftBodyTool->m_axisType, 1);

    Press(CToolPanel::kApply);
    EXPECT_FALSE(Temporary(body));
    EXPECT_EQ(square->toolMark, 0);
    EXPECT_EQ(m_panel->GetContour(), nullptr);
    EXPECT_EQ(m_engine->shiftBodyTool->m_line, nullptr) << "the tool keeps no line the panel let go";
    EXPECT_EQ(ButtonWords(), (Words{0, 2, 2, 2, 0, 0}));
    EXPECT_EQ(Objects(), 1);
}

TEST_F(ShiftBodyPanelTest, FieldsClampAndTheStepReachesTheToolTruncated) {
    CreateOnSquare();
    const struct {
        int field;
        const char* typed;
        const char* shown;
        int steps;
        int stepLength;
    } cases[] = {
        {1245, "20", "16", 16, 1},
        {1247, "2.7", "2.7000", 16, 2},
        {1247, "0.05", "0.1000", 16, 0},
        {1245, "0", "1", 1, 0},
    };
    // Each row checks both tool values, so typing one field must also leave the other as the
    // earlier rows set it.
    for (const auto& c : cases) {
        Type(c.field, c.typed);
        EXPECT_EQ(Text(c.field), c.shown) << c.field << " typed " << c.typed;
        EXPECT_EQ(m_engine->shiftBodyTool->m_steps, c.steps) << c.field << " typed " << c.typed;
        EXPECT_EQ(m_engine->shiftBodyTool->m_stepLength, c.stepLength) << c.field << " typed " << c.typed;
    }
}

// A Segment Step typed and committed with Return keeps the focus in its
// field; Apply (a picture button takes no focus) keeps the body, and the
// field's later focus loss commits it again: that commit neither warns of a
// missing line nor builds another body.
TEST_F(ShiftBodyPanelTest, AFieldLeftAfterApplyBuildsNothingAndWarnsOfNothing) {
    for (const int ending : {CToolPanel::kApply, CToolPanel::kCancel}) {
        SCOPED_TRACE(ending == CToolPanel::kApply ? "Apply" : "Cancel");
        // Both endings run in one world, and the body applied in the first pass is still there in
        // the second. The count therefore starts at 0 for Apply and at 1 for Cancel.
        const int before = Objects();
        CreateOnSquare();
        auto* step = Control<wxTextCtrl>(1247);
        ASSERT_NE(step, nullptr);
        step->SetFocus();
        // ChangeValue sends no event, so the text reaches the tool only through the CommitField
        // call that follows.
        step->ChangeValue("3");
        ui::CommitField(*step);
        ASSERT_EQ(m_engine->shiftBodyTool->m_stepLength, 3);
        ASSERT_EQ(Objects(), before + 1);
        MessageBoxScript boxes;
        Press(ending);
        ui::CommitField(*step);
        // The text after << is evaluated only when the check fails, so the first box is not read
        // while the list is empty.
        EXPECT_TRUE(boxes.Boxes().empty()) << boxes.Boxes()[0].text;
        EXPECT_EQ(Objects(), ending == CToolPanel::kApply ? before + 1 : before);
        EXPECT_EQ(m_panel->GetPreview(), nullptr);
    }
}

TEST_F(ShiftBodyPanelTest, AnAxisBoxActsAsOneChoice) {
    CreateOnSquare();
    Check(1246, true);
    EXPECT_EQ(m_engine->shiftBodyTool->m_axisType, 2);
    // Accepting the uncheck would leave no axis chosen. The box has to check itself again, and the
    // tool keeps axis 2.
    Check(1246, false);  // a click on the checked box
    EXPECT_TRUE(Control<wxCheckBox>(1246)->GetValue());
    EXPECT_FALSE(Control<wxCheckBox>(1244)->GetValue());
    EXPECT_FALSE(Control<wxCheckBox>(1248)->GetValue());
    EXPECT_EQ(m_engine->shiftBodyTool->m_axisType, 2);
    EXPECT_EQ(Objects(), 1);
}

TEST_F(ShiftBodyPanelTest, CancelDeletesTheBodyAndAContourDeletedWhileHeldIsDropped) {
    CLine* square = CreateOnSquare();
    ASSERT_EQ(Objects(), 1);
    Press(CToolPanel::kCancel);
    EXPECT_EQ(Objects(), 0);
    EXPECT_EQ(square->toolMark, 0);

    // Cancel deleted the body but not the line, so the same square can be picked a second time.
    Press(CDlgShiftBody::kGetFirstContour);
    Click(Pixel(2.0f, -2.0f));
    ASSERT_EQ(m_panel->GetContour(), square);
    m_engine->world->DeleteLine(square);
    EXPECT_EQ(m_panel->GetContour(), nullptr);
    // The tool keeps its own pointer to the line, so it must be cleared together with the panel's
    // or a later build would use a deleted line.
    EXPECT_EQ(m_engine->shiftBodyTool->m_line, nullptr);
    MessageBoxScript boxes;
    boxes.Answer(win32::IDOK);
    Press(CDlgShiftBody::kCreate);
    ASSERT_EQ(boxes.Boxes().size(), 1u) << "the user is told what to pick";
    EXPECT_EQ(boxes.Boxes()[0].text, CDlgShiftBody::kNoBaseMessage);
    EXPECT_EQ(Objects(), 0);
    EXPECT_EQ(m_panel->GetPreview(), nullptr);
}

}  // namespace
