// The Line panel on the main frame: creating a line by clicks, apply and
// cancel, point stepping and deleting, dividing, the refills that must not
// write back, the create modes and the Common page's pick rules.
#include "WJEdit2/Panels/CDlgLine.h"

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/win32/MessageBox.h"
#include "tests/Panels/ToolPanelFixture.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/button.h>
#include <wx/statusbr.h>

#include <algorithm>
#include <cstring>

namespace {

using Words = std::vector<std::int32_t>;
using T = CDlgCommonToolBar;

// Drives the Line panel as tool 1, through view clicks, picture buttons and ordinary dialog
// buttons. Lines are made either by the panel itself or directly in the world with Straight and
// then handed over with EditLine.
class LinePanelTest : public ToolPanelTest<CDlgLine, 1> {
protected:
    // Pressing Create makes the line at once, still without points, so GetLine is valid before the
    // first click.
    void Start() {
        m_container->ShowPanel(1, 1);
        Press(CDlgLine::kCreate);
        ASSERT_EQ(m_panel->GetRunState(), 2);
        ASSERT_NE(m_panel->GetLine(), nullptr);
    }
    void Click(wxPoint pixel) {
        ViewPress(win32::MK_LBUTTON, pixel.x, pixel.y);
        ViewRelease(0, pixel.x, pixel.y);
    }
    int LineCount() const {
        int count = 0;
        for (CLine* line = m_engine->world->GetLineList(); line != nullptr; line = line->GetNext()) ++count;
        return count;
    }
    // Points lie 2 apart along x, starting at -4: three points give -4, -2 and 0, and five reach
    // 4.
    CLine* Straight(int points) {
        std::vector<CSpaceVertex> list;
        for (int i = 0; i < points; ++i) {
            CSpaceVertex p;
            p.Set(static_cast<float>(i) * 2.0f - 4.0f, 0.0f, 0.0f);
            list.push_back(p);
        }
        return AddWorldLine(*m_engine->world, list);
    }
    bool Enabled(int id) const { return Control(id)->IsEnabled(); }
    void ClickButton(int id) {
        auto* button = Control<wxButton>(id);
        ASSERT_NE(button, nullptr) << id;
        // The event is sent straight to the button, which would handle it even when disabled, so
        // the state is checked first to match what a user could do.
        ASSERT_TRUE(button->IsEnabled()) << id;
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
    }
};

TEST_F(LinePanelTest, ThePointsAIFlagsHaveTheirGroupBox) {
    const std::vector<std::string> boxes = GroupBoxes();
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), "AI Path:"), 1);
    m_container->ShowPanel(1, 2);
    // The group box holds the checks (their parent) or lies beside them.
    const wxStaticBox* group = nullptr;
    const wxWindow* parent = Control(1408)->GetParent();
    // A static box may be the parent of its controls or only a sibling drawn around them, so both
    // arrangements are searched.
    if (const auto* box = dynamic_cast<const wxStaticBox*>(parent); box != nullptr && box->GetLabel() == "AI Path:")
        group = box;
    for (const wxWindow* child : parent->GetChildren())
        if (const auto* box = dynamic_cast<const wxStaticBox*>(child); box != nullptr && box->GetLabel() == "AI Path:")
            group = box;
    ASSERT_NE(group, nullptr);
    // Screen rectangles are compared because the checks and the box may have different parents,
    // and their client positions would then not share an origin.
    for (int id : {1408, 1409})
        EXPECT_TRUE(group->GetScreenRect().Contains(Control(id)->GetScreenRect())) << id;
}

TEST_F(LinePanelTest, CreateClickApplyAndCreateCancel) {
    Start();
    CLine* line = m_panel->GetLine();
    EXPECT_EQ(line->toolMark, 1);
    for (wxPoint p : {Pixel(-2.0f, 1.0f), Pixel(0.0f, 1.0f), Pixel(3.0f, -1.0f)}) Click(p);
    ASSERT_EQ(line->GetPointNum(), 3);
    EXPECT_FLOAT_EQ(line->GetPoint(2)->x, 3.0f);
    // In the top view the vertical screen direction is the world's z axis, so the third click sets
    // z and not y.
    EXPECT_FLOAT_EQ(line->GetPoint(2)->z, -1.0f);
    Press(CDlgLine::kApplyLine);
    EXPECT_EQ(m_panel->GetRunState(), 1);
    EXPECT_EQ(m_panel->GetLine(), nullptr);
    EXPECT_EQ(line->toolMark, 0);
    EXPECT_EQ(ButtonWords(), (Words{0, 2, 2, 2, 2}));
    EXPECT_EQ(LineCount(), 1);

    Press(CDlgLine::kCreate);
    Click(Pixel(1.0f, 1.0f));
    EXPECT_EQ(LineCount(), 2);
    Press(CDlgLine::kCancelLine);
    // Cancel removes only the line being created. The line applied earlier must be the one left at
    // the head of the list.
    EXPECT_EQ(LineCount(), 1);
    EXPECT_EQ(m_engine->world->GetLineList(), line);
    EXPECT_EQ(m_panel->GetRunState(), 1);
    EXPECT_EQ(m_panel->GetLine(), nullptr);
}

TEST_F(LinePanelTest, DeleteLastPointOnEmptyLineAndDelVertexAtEnd) {
    Start();
    MessageBoxScript boxes;
    boxes.Answer(win32::IDOK);
    // The button asks for confirmation even on an empty line. Confirming must leave the count at 0
    // and not take it below.
    Press(CDlgLine::kDeleteLastPoint);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Delete the last point");
    EXPECT_EQ(m_panel->GetLine()->GetPointNum(), 0);

    CLine* line = Straight(4);
    m_panel->EditLine(line);
    // The current point is set behind the panel's back, so the fields and buttons are refreshed by
    // hand; otherwise the delete button might not be enabled for the click.
    line->currentPoint = 3;
    m_panel->UpdateFromLine();
    m_panel->RefreshButtons();
    ClickButton(1003);
    EXPECT_EQ(line->GetPointNum(), 3);
    // Index 3 no longer exists once the last of four points is gone, so the current point has to
    // step back to 2.
    EXPECT_EQ(line->currentPoint, 2);
}

TEST_F(LinePanelTest, StepsStopAtTheEndsAndRefillsNeverWriteBack) {
    CLine* line = Straight(3);
    // These values have more digits than a text field is likely to keep. If filling the fields
    // wrote the text back into the line, the stored bits would change.
    line->GetPoint(0)->x = 1.234567891f;
    line->GetPoint(0)->y = -0.000012345678f;
    std::uint32_t before[3];
    // Copies the first 12 bytes of the point, so that the comparison is on exact bits and not on
    // rounded numbers.
    std::memcpy(before, line->GetPoint(0), sizeof before);
    m_container->ShowPanel(1, 1);
    m_panel->EditLine(line);
    const Words words = ButtonWords();
    EXPECT_FALSE(Enabled(1001));
    line->currentPoint = 0;
    // Two steps lead from point 0 to point 2, the last of three, where the forward button goes
    // grey. The two steps back refill the fields again on the way.
    ClickButton(1002);
    ClickButton(1002);
    EXPECT_EQ(line->currentPoint, 2);
    EXPECT_FALSE(Enabled(1002));
    ClickButton(1001);
    ClickButton(1001);
    EXPECT_EQ(line->currentPoint, 0);
    std::uint32_t after[3];
    std::memcpy(after, line->GetPoint(0), sizeof after);
    EXPECT_EQ(std::memcmp(before, after, sizeof before), 0);
    EXPECT_EQ(ButtonWords(), words);

    // Typing does write the point; half-typed text is skipped.
    for (const char* text : {"", "-", "1e"}) Control<wxTextCtrl>(1007)->SetValue(text);
    // SetValue sends a text event each time, so the panel did see the empty text, the lone minus
    // and the unfinished exponent, and had to leave the point alone.
    EXPECT_EQ(std::memcmp(before, line->GetPoint(0), sizeof before), 0);
    Control<wxTextCtrl>(1007)->SetValue("7.5");
    EXPECT_FLOAT_EQ(line->GetPoint(0)->x, 7.5f);
}

TEST_F(LinePanelTest, DivideLineAndItsInjectedFailures) {
    m_container->ShowPanel(1, 1);
    CLine* line = Straight(5);
    m_panel->EditLine(line);
    // Dividing five points at index 2 gives points 0 to 2 and points 2 to 4. The dividing point,
    // at x = 0, belongs to both halves, so three and three make six points out of five.
    line->currentPoint = 2;
    m_panel->RefreshButtons();
    ClickButton(1011);
    ASSERT_EQ(LineCount(), 2);
    CLine* a = m_engine->world->GetLineList();
    CLine* b = a->GetNext();
    ASSERT_EQ(a->GetPointNum(), 3);
    ASSERT_EQ(b->GetPointNum(), 3);
    EXPECT_FLOAT_EQ(a->GetPoint(2)->x, 0.0f);
    EXPECT_FLOAT_EQ(b->GetPoint(0)->x, 0.0f);
    EXPECT_EQ(m_panel->GetLine(), nullptr);

    // A failure at any allocation of the division leaves the original whole,
    // no new line behind and a message; past the last allocation it divides.
    MessageBoxScript boxes;
    bool divided = false;
    // Each pass lets one more allocation succeed before the failure. The limit of 64 only keeps
    // the loop finite, and the check after it shows that a pass did get through.
    for (int pass = 0; pass < 64 && !divided; ++pass) {
        while (m_engine->world->GetLineList() != nullptr) m_engine->world->DeleteLine(m_engine->world->GetLineList());
        // Each pass starts with a single fresh line, so a count of 1 after a failure means that no
        // half-built line was left in the world.
        CLine* whole = Straight(5);
        m_panel->EditLine(whole);
        whole->currentPoint = 2;
        m_panel->RefreshButtons();
        boxes.Clear();
        boxes.Answer(win32::IDOK);
        // The failure is armed just before the click and switched off right after it, so
        // allocations made by the test itself are not counted.
        InjectAllocationFailure(pass);
        ClickButton(1011);
        InjectAllocationFailure(-1);
        // No message means no allocation failed, so this pass went beyond the last one and the
        // line was divided.
        if (boxes.Boxes().empty()) {
            divided = true;
            EXPECT_EQ(LineCount(), 2) << pass;
            ui::MessageBox("", "", win32::MB_OK);  // takes the answer no box needed
            continue;
        }
        EXPECT_EQ(boxes.Boxes()[0].caption, "Memory Allocation Error") << pass;
        EXPECT_EQ(LineCount(), 1) << pass;
        EXPECT_EQ(m_engine->world->GetLineList(), whole) << pass;
        EXPECT_EQ(whole->GetPointNum(), 5) << pass;
        // After a failure the panel must still hold the undivided line, so the user can go on
        // editing it or try again.
        EXPECT_EQ(m_panel->GetLine(), whole) << pass;
    }
    EXPECT_TRUE(divided);
}

TEST_F(LinePanelTest, ColoredLineEnablesColor) {
    m_container->ShowPanel(1, 1);
    m_panel->EditLine(Straight(3));
    EXPECT_FALSE(Enabled(1389));
    // The colour control 1389 follows the check box, and the choice is stored in the line as well.
    Check(1062, true);
    EXPECT_TRUE(Enabled(1389));
    EXPECT_EQ(m_panel->GetLine()->coloredLine, 1);
}

TEST_F(LinePanelTest, CreateModesAppendOnlyWhatTheyFind) {
    CWJObject* grid = Shown(AddFlatGridObject(*m_engine->world, 4, 0.0f, 0.0f, 0.0f));
    ASSERT_NE(grid, nullptr);
    Start();
    CLine* line = m_panel->GetLine();
    // A perspective "On Space" click finds no position.
    m_doc->m_nActiveViewport = 0;
    Click(wxPoint(100, 100));
    EXPECT_EQ(line->GetPointNum(), 0);
    m_doc->m_nActiveViewport = 1;
    ChooseRadio(1057);
    ASSERT_EQ(m_panel->m_nCreateMode, 1);
    // This spot lies between the grid's vertices. In this mode a click with no vertex near enough
    // adds nothing, rather than a point at the clicked place.
    Click(Pixel(0.37f, 0.41f));
    EXPECT_EQ(line->GetPointNum(), 0) << "no vertex within 6 pixels";
    CSpaceVertex vertex = *MainGrid(grid)->GetVertex(0);
    // The click is 3 pixels across and 2 up from the vertex, about 3.6 away and so inside the
    // limit of 6. The new point must take the vertex's own position, not the clicked one.
    Click(wxPoint(Pixel(vertex.x, vertex.z).x + 3, Pixel(vertex.x, vertex.z).y - 2));
    ASSERT_EQ(line->GetPointNum(), 1);
    EXPECT_FLOAT_EQ(line->GetPoint(0)->x, vertex.x);
    EXPECT_FLOAT_EQ(line->GetPoint(0)->z, vertex.z);
}

TEST_F(LinePanelTest, PickRulesFollowTheCommonPage) {
    CLine* line = Straight(5);  // x from -4 to 4 along z = 0
    CLine* other = Straight(3);
    // Moves the second line to z = 6, far enough from the first that a click near one cannot pick
    // the other.
    for (int i = 0; i < 3; ++i) other->GetPoint(i)->z = 6.0f;
    // The points were written directly, so the data derived from them is rebuilt before a click
    // has to find the line.
    other->PrepeareSplineData();
    m_container->ShowPanel(1, 1);
    const struct {
        const char* what;
        std::set<int> pressed;
        wxPoint at;
        CLine* picked;
    } cases[] = {
        {"rule A on a point", {T::kSelectObject, T::kVertexMode}, Pixel(0.0f, 0.0f), line},
        {"rule B on a segment", {T::kSelectObject, T::kPolygonMode}, Pixel(1.0f, 0.0f), line},
        {"rule C on the line", {T::kSelectObject, T::kObjectMode}, Pixel(1.0f, 0.0f), line},
        {"rule C other line", {T::kSelectObject, T::kObjectMode}, Pixel(-1.0f, 6.0f), other},
        {"beside every line", {T::kSelectObject, T::kObjectMode}, Pixel(1.0f, 3.0f), nullptr},
        {"square region", {T::kSelectObject, T::kSelectSquareRegion}, Pixel(1.0f, 0.0f), nullptr},
        {"nothing pressed", {}, Pixel(1.0f, 0.0f), nullptr},
    };
    // Each row starts the tool afresh and then sets the pressed buttons, so a line picked in one
    // row cannot pass for a pick in the next.
    for (const auto& c : cases) {
        m_panel->SetToolState(1);
        SetCommonPressed(c.pressed);
        CLine* before = m_panel->GetLine();
        Click(c.at);
        EXPECT_EQ(m_panel->GetLine(), c.picked) << c.what;
        // A picked line puts the panel in run state 3, editing; a click that finds nothing leaves
        // it at 1 with just the first button ready.
        EXPECT_EQ(m_panel->GetRunState(), c.picked != nullptr ? 3 : 1) << c.what;
        if (c.picked != nullptr) {
            EXPECT_EQ(c.picked->toolMark, 1) << c.what;
        } else {
            EXPECT_EQ(ButtonWords(), (Words{0, 2, 2, 2, 2})) << c.what;
        }
        // A line the panel has let go must lose its mark, or two lines could look selected at
        // once.
        if (before != nullptr && before != c.picked) {
            EXPECT_EQ(before->toolMark, 0) << c.what;
        }
    }
}

TEST_F(LinePanelTest, LineDeletedElsewhereIsDropped) {
    m_container->ShowPanel(1, 1);
    CLine* line = Straight(3);
    m_panel->EditLine(line);
    // The line is deleted through the world and not through the panel, which has to notice and
    // drop its pointer. The click and Create below must then work without touching the deleted
    // line.
    m_engine->world->DeleteLine(line);
    EXPECT_EQ(m_panel->GetLine(), nullptr);
    EXPECT_FALSE(Enabled(1001));
    Click(Pixel(1.0f, 0.0f));
    Press(CDlgLine::kCreate);
    EXPECT_NE(m_panel->GetLine(), nullptr);
}

// "On Space" adds no point from the perspective view: the press says why on
// the status line, and the next press that adds a point gives it back
// "Ready".
TEST_F(LinePanelTest, OnSpaceInThePerspectiveViewSaysWhyNoPointIsAdded) {
    Start();
    CLine* line = m_panel->GetLine();
    // Reads the first status field afresh at each call, so the same lambda serves both before and
    // after the second click.
    const auto said = [&] { return m_main->GetStatusBar()->GetStatusText(0).utf8_string(); };
    // Camera 4, the perspective view.
    ASSERT_EQ(m_doc->GetCamera(4)->GetViewType(), CCamera::kPerspective);
    m_doc->m_nActiveViewport = 4;
    Click(wxPoint(100, 100));
    EXPECT_EQ(line->GetPointNum(), 0);
    EXPECT_EQ(said(),
              "Line: \"On Space\" adds points in the Top, Front and Left views; in the 3D view choose \"On Vertex\" "
              "or \"On Poly\", or click a point of a line");
    m_doc->m_nActiveViewport = 1;
    // The create mode has not changed; only the view has. The same click action now yields a
    // position, adds the point and clears the hint.
    Click(Pixel(1.0f, 1.0f));
    EXPECT_EQ(line->GetPointNum(), 1);
    EXPECT_EQ(said(), "Ready");
}

}  // namespace
