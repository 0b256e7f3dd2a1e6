// The Hills panel on the main frame: its protocol, strokes on a spline
// surface, apply and cancel, its fields, trackbars and drag-scrolling.
#include "WJEdit2/Panels/CDlgHills.h"

#include "WJEngine2/Modelling/CHillsTool.h"
#include "platform/ui/DataExchange.h"
#include "tests/Panels/ToolPanelFixture.h"

namespace {

// Runs against one main frame with the Hills panel registered as tool 8, the number handed to
// ShowPanel. A run needs a spline surface in the world, so a test calls AddTerrain before Start.
class HillsPanelTest : public ToolPanelTest<CDlgHills, 8> {
protected:
    // The spline-surface fixture: 4 x 4 knots over (0..6, 0..6) at height 0.
    CWJObject* AddTerrain() { return AddSplinePatchObject(*m_engine->world, 0.0f, 0.0f, 6.0f, 0.0f, 0.0f); }
    // The assertion returns from Start only, not from the calling test, so a run that fails to
    // begin also shows up in the caller's later checks.
    void Start() {
        m_container->ShowPanel(8, 1);
        Press(CDlgHills::kStart);
        ASSERT_EQ(m_panel->GetRunState(), 2);
    }
};

using Words = std::vector<std::int32_t>;

// The rows act on one panel in turn, so each begins from the state the row before left. The run
// state goes 0 when chosen, 2 when started and 1 once a run has ended; it does not return to 0.
// Hiding twice checks that ending an ended run changes nothing.
TEST_F(HillsPanelTest, ToolStatesGiveTheButtonWordsAndRunState) {
    AddTerrain();
    CheckToolStates({
        {"chosen", [&] { m_container->ShowPanel(8, 1); }, {0, 2, 2, 0, 0}, 0, 1},
        {"started", [&] { Press(CDlgHills::kStart); }, {1, 0, 0, 0, 0}, 2, 2},
        {"released applies", [&] { m_panel->SetToolState(2); }, {0, 2, 2, 0, 0}, 1, 1},
        {"hidden", [&] { m_panel->SetToolState(3); }, {0, 2, 2, 0, 0}, 1, 1},
        {"hidden again", [&] { m_panel->SetToolState(3); }, {0, 2, 2, 0, 0}, 1, 1},
        {"restarted", [&] { m_panel->SetToolState(1), Press(CDlgHills::kStart); }, {1, 0, 0, 0, 0}, 2, 2},
        {"no document ends the run", [&] { m_panel->SetToolState(4); }, {2, 2, 2, 2, 2}, 1, 1},
    }, {1007, 1212, 1104, 1518, 1058});
}

// With no surface to shape, the run state stays at 0 instead of reaching 2, and the buttons look
// as they do when the panel is first chosen. The stray release then must not mark the document as
// modified.
TEST_F(HillsPanelTest, StartInAnEmptyWorldDoesNothing) {
    m_container->ShowPanel(8, 1);
    Press(CDlgHills::kStart);
    EXPECT_EQ(m_panel->GetRunState(), 0);
    EXPECT_EQ(ButtonWords(), (Words{0, 2, 2, 0, 0}));
    ViewRelease(0, 400, 300);
    EXPECT_FALSE(m_doc->IsModified());
}

// Strokes within one run do not add up. With depth 10, a knot of weight 0.5 and a direction of y =
// 1 stands at 5 after both strokes, not at 10. The terrain starts at height 0, so y itself is the
// displacement.
TEST_F(HillsPanelTest, TwoStrokesLeaveEachKnotAtDepthTimesItsWeight) {
    CWJObject* object = AddTerrain();
    CSplineSurface* surface = object->GetPatch(0)->GetSplineSurface();
    Start();
    // Field 1039 is the depth and 1007 the radius. Both are typed before the first stroke so that
    // both strokes use the same brush.
    Type(1039, "10");
    Type(1007, "5");
    for (int stroke = 0; stroke < 2; ++stroke) Drag(Pixel(2.0f, 2.0f), Pixel(2.1f, 2.0f));
    int moved = 0;
    const CVector3 direction = m_engine->hillsTool->direction;
    for (int i = 0; i < surface->GetPointNum(); ++i) {
        // The weight is what the strokes left on the knot. A knot the brush did not reach has
        // weight 0 and must still be at height 0.
        const float weight = surface->GetPointWeight(i);
        EXPECT_NEAR(surface->GetControlPointByIndex(i)->y, 10.0f * weight * direction.y, 1e-4f) << i;
        moved += weight > 0.0f ? 1 : 0;
    }
    // Without this the loop could pass on a surface no stroke had touched, since weight 0 and
    // height 0 agree everywhere.
    EXPECT_GT(moved, 0);
    EXPECT_TRUE(m_doc->IsModified());
    Press(CToolPanel::kApply);
    EXPECT_EQ(m_panel->GetRunState(), 1);
    // Four knots a side over 0..6 lie 2 apart, so index 5, the second knot of the second row, is
    // at (2, 2), where the strokes began.
    EXPECT_GT(surface->GetControlPointByIndex(5)->y, 0.0f) << "apply keeps the hill";
}

TEST_F(HillsPanelTest, CancelRestoresEveryPointAndRemovesTemporaryPatches) {
    AddTerrain();
    CWJObject* temporary = AddTemporaryPatchObject(*m_engine->world, 2, 1);
    // Heights are compared as bit patterns, so cancel has to put back the exact floats and not
    // values that are merely close.
    const std::vector<std::uint32_t> before = TerrainBits(*m_engine->world);
    Start();
    Type(1039, "10");
    Drag(Pixel(2.0f, 2.0f), Pixel(2.5f, 2.0f));
    // Proves the stroke changed something; otherwise the comparison after cancel would hold even
    // if nothing were restored.
    ASSERT_NE(TerrainBits(*m_engine->world), before);
    Press(CToolPanel::kCancel);
    EXPECT_EQ(temporary->GetPatchNum(), 1);
    EXPECT_EQ(m_panel->GetRunState(), 1);
    EXPECT_EQ(m_container->GetToolMode(), 1);
    const std::vector<std::uint32_t> after = TerrainBits(*m_engine->world);
    // The temporary patch's vertices are gone; the rest is as it was.
    ASSERT_LE(after.size(), before.size());
    // Only the first after.size() words are compared, which is why the size check above must stop
    // the test first: a longer result would read past the end of the saved words.
    EXPECT_TRUE(std::equal(after.begin(), after.end(), before.begin()));
}

// Leaving the panel ends the run as apply does, not as cancel does: the run state becomes 1 and
// the raised knot keeps its exact height.
TEST_F(HillsPanelTest, ShowingAnotherPanelDuringARunKeepsTheHills) {
    CWJObject* object = AddTerrain();
    Start();
    Type(1039, "10");
    Drag(Pixel(2.0f, 2.0f), Pixel(2.1f, 2.0f));
    const float raised = object->GetPatch(0)->GetSplineSurface()->GetControlPointByIndex(5)->y;
    ASSERT_GT(raised, 0.0f);
    m_container->ShowPanel(10, 1);
    EXPECT_EQ(m_panel->GetRunState(), 1);
    EXPECT_EQ(object->GetPatch(0)->GetSplineSurface()->GetControlPointByIndex(5)->y, raised);
    // The mode switch is called for its effect on the surfaces. If the run had left a backup,
    // restoring it would take point 5 back to 0, which the next check would catch.
    EXPECT_EQ(m_engine->SwitchAllToMode(3, 0), m_engine->SwitchAllToMode(3, 0));
    EXPECT_EQ(object->GetPatch(0)->GetSplineSurface()->GetControlPointByIndex(5)->y, raised)
        << "applied: no backup is left to restore";
}

TEST_F(HillsPanelTest, WheelTurnsTheBrushOnlyWhileRunning) {
    AddTerrain();
    m_container->ShowPanel(8, 1);
    ViewWheel(0, 120, 400, 300);
    EXPECT_EQ(m_engine->brushAngle, 0.0f);
    // Another tool holding the views' input hands the wheel to the shown
    // panel, which has not started: still no turn.
    const unsigned ticket = m_container->TakeToolMode();
    ViewWheel(0, 120, 400, 300);
    EXPECT_EQ(m_engine->brushAngle, 0.0f);
    m_container->GiveBackToolMode(ticket);
    Press(CDlgHills::kStart);
    // Each notch of 120 turns the brush by 15 degrees. The three turns give 15, then 0, then 30,
    // because 0xFF88 is -120 as a signed 16-bit number and 240 is two notches.
    ViewWheel(0, 120, 400, 300);
    ViewWheel(0, 0xFF88, 400, 300);  // a notch back, as a 16-bit delta
    ViewWheel(0, 240, 400, 300);
    EXPECT_EQ(m_engine->brushAngle, 30.0f);
}

TEST_F(HillsPanelTest, FieldsAndTrackbarsFollowTheirRanges) {
    AddTerrain();
    Start();
    struct Case {
        const char* what;
        std::function<void()> act;
        int field;
        const char* text;
        float value;
    };
    // The order of the rows matters: the letters row expects the 2500 left by the row before it.
    // Together they show the ranges 0.01 to 2500 for the radius and -500 to 500 for the depth.
    const Case cases[] = {
        {"radius trackbar end", [&] { Scroll(1212, 100); }, 1007, "2500.0000", 2500.0f},
        {"radius trackbar start", [&] { Scroll(1212, 0); }, 1007, "0.0100", 0.01f},
        {"radius typed beyond", [&] { Type(1007, "4000"); }, 1007, "2500.0000", 2500.0f},
        {"letters keep the value", [&] { Type(1007, "abc"); }, 1007, "2500.0000", 2500.0f},
        {"depth trackbar end", [&] { Scroll(1253, 100); }, 1039, "500.0000", 500.0f},
        {"a lone minus reads 0", [&] { Type(1039, "-"); }, 1039, "0.0000", 0.0f},
        {"depth typed below", [&] { Type(1039, "-9000"); }, 1039, "-500.0000", -500.0f},
    };
    for (const Case& c : cases) {
        c.act();
        EXPECT_EQ(Text(c.field), c.text) << c.what;
    }
    EXPECT_EQ(m_panel->m_fDepth, -500.0f);
    // The last row left the depth at -500, the low end of its range, so the trackbar must have
    // followed the typed text to position 0.
    EXPECT_EQ(Position(1253), 0);
    EXPECT_EQ(m_engine->hillsTool->depth, -500.0f);
}

TEST_F(HillsPanelTest, AnOutOfRangeTextAndAViewMoveShowNoBox) {
    AddTerrain();
    Start();
    // ChangeValue sends no text event, so 9000 stands in the box uncommitted. It is beyond the
    // radius limit of 2500, and the mouse moves that follow must not read it.
    Control<wxTextCtrl>(1007)->ChangeValue("9000");
    ViewMove(0, 440, 260, 1, 1);
    ViewMove(0, 441, 260, 1, 0);
    EXPECT_EQ(m_panel->m_fRadius, 150.0f) << "the field keeps its value until the box is left";
    EXPECT_EQ(m_engine->hillsTool->radius, 150.0f);
}

// The panel moves to the new document, but the hill being drawn belongs to the old one. It must be
// applied there, so that a later mode switch finds nothing to undo.
TEST_F(HillsPanelTest, DocumentSwitchDuringARunAppliesInTheOldDocument) {
    CWJObject* object = AddTerrain();
    Start();
    Type(1039, "10");
    Drag(Pixel(2.0f, 2.0f), Pixel(2.1f, 2.0f));
    const float raised = object->GetPatch(0)->GetSplineSurface()->GetControlPointByIndex(5)->y;
    auto other = std::make_unique<CWJEditDoc>();
    m_main->SetActiveDocument(other.get());
    EXPECT_EQ(m_panel->m_pDoc, other.get());
    EXPECT_EQ(m_panel->GetRunState(), 1);
    m_engine->SwitchAllToMode(3, 0);
    EXPECT_EQ(object->GetPatch(0)->GetSplineSurface()->GetControlPointByIndex(5)->y, raised);
    // Makes the fixture's document active again before the local one is destroyed at the end of
    // the test.
    m_main->SetActiveDocument(m_doc.get());
}

TEST_F(HillsPanelTest, ClosingTheRunningDocumentDropsTheRunAndLeavesTheOtherAlone) {
    auto closing = std::make_unique<CWJEditDoc>();
    AddSplinePatchObject(*closing->m_pEngine->world, 0.0f, 0.0f, 6.0f, 0.0f, 0.0f);
    CWJObject* kept = AddTerrain();
    const std::vector<std::uint32_t> before = TerrainBits(*m_engine->world);
    m_main->SetActiveDocument(closing.get());
    // The new document's top camera has to be set up by hand for the drag to land on its terrain.
    // At 20 pixels a unit around (400, 300), world (2, 2) lies 40 pixels from the centre along
    // each axis.
    CCamera* top = closing->GetCamera(1);
    top->SetViewportWidth(800), top->SetViewportHeight(600), top->SetScaleX(20.0f), top->SetScaleY(20.0f);
    top->SetScreenOffset(400.0f, 300.0f);
    closing->m_nActiveViewport = 1;
    Start();
    Type(1039, "10");
    Drag(Pixel(2.0f, 2.0f), Pixel(2.1f, 2.0f));
    // The document dies in the middle of a run. The panel must end the run without reaching into
    // the destroyed world and without applying anything to the other document.
    closing.reset();
    EXPECT_EQ(m_panel->GetRunState(), 1);
    m_main->SetActiveDocument(m_doc.get());
    EXPECT_EQ(TerrainBits(*m_engine->world), before);
    EXPECT_FALSE(m_doc->IsModified());
    (void)kept;
    // A button release that arrives after the run was dropped must not finish the stroke on the
    // document now active.
    ViewRelease(0, 400, 300);
    EXPECT_EQ(TerrainBits(*m_engine->world), before);
}

TEST_F(HillsPanelTest, ClosingTheLastDocumentEndsTheRunUntouched) {
    AddTerrain();
    Start();
    Type(1039, "10");
    Drag(Pixel(2.0f, 2.0f), Pixel(2.1f, 2.0f));
    const std::vector<std::uint32_t> drawn = TerrainBits(*m_engine->world);
    WithoutDocument();
    EXPECT_EQ(m_panel->GetRunState(), 1);
    EXPECT_EQ(ButtonWords(), (Words{2, 2, 2, 2, 2}));
    EXPECT_EQ(m_panel->m_pDoc, nullptr);
    // Losing the last document neither restores nor changes the terrain: the heights stay as the
    // stroke drew them.
    EXPECT_EQ(TerrainBits(*m_engine->world), drawn);
    // Nothing is checked afterwards; the press only has to get through while the panel holds no
    // document.
    ViewPress(win32::MK_LBUTTON, 440, 260);
}

// The Hills dialog (338 units) is taller than the panel area (327): a drag
// moves it up to its bottom edge and never past it, and back to its top.
TEST_F(HillsPanelTest, DragScrollingMovesATallPanelWithoutAGap) {
    m_container->ShowPanel(8, 1);
    PumpPending();
    wxWindow* area = m_container->GetPlaceholder();
    ASSERT_LT(area->GetClientSize().y, m_panel->GetSize().y);
    m_panel->SetFocus();
    // The press point is in screen coordinates, because the panel itself moves under the pointer
    // during the drag.
    const wxPoint start = m_panel->GetScreenPosition() + wxPoint(5, 5);
    m_panel->DragPress(start);
    ASSERT_TRUE(m_panel->IsDragging());
    // The panel is only 11 units taller than its area, so a pull of 1000 pixels runs far past the
    // limit and must stop where the two bottom edges meet.
    m_panel->DragMove(start + wxPoint(0, -1000), true);
    const int bottomGap = (area->GetScreenPosition().y + area->GetClientSize().y) -
                          (m_panel->GetScreenPosition().y + m_panel->GetSize().y);
    EXPECT_EQ(bottomGap, 0);
    EXPECT_LT(CDlgHills::s_dragOffset.y, 0);
    const int offset = CDlgHills::s_dragOffset.y;
    m_panel->DragMove(start + wxPoint(0, -2000), true);
    EXPECT_EQ(CDlgHills::s_dragOffset.y, offset) << "no further than the edge";
    m_container->ShowPanel(10, 1);
    m_container->ShowPanel(8, 1);
    EXPECT_EQ(m_panel->GetPosition().y, offset) << "the offset survives hide and show";
    // Positions count from the original press, which is still held, so this asks for 1000 pixels
    // below the start and stops at the top edge.
    m_panel->DragMove(start + wxPoint(0, 1000), true);
    EXPECT_EQ(m_panel->GetScreenPosition().y, area->GetScreenPosition().y);
    // The offset is a static member that outlives this panel. Ending at 0 also leaves it at 0 for
    // tests that run later in the same process.
    EXPECT_EQ(CDlgHills::s_dragOffset.y, 0);
    m_panel->DragRelease();
    EXPECT_FALSE(m_panel->IsDragging());
}

}  // namespace
