// The Spline surface panel on the main frame: patches from picked pre-world
// items, the edit of a patch's grid and control points, and the delete.
#include "WJEdit2/Panels/CDlgSplineSurface.h"

#include "WJEngine2/Curves/CPreWorldQuadStamp.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/win32/MessageBox.h"
#include "tests/Panels/ToolPanelFixture.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/statusbr.h>

namespace {

using Words = std::vector<std::int32_t>;

class SplineSurfacePanelTest : public ToolPanelTest<CDlgSplineSurface, 4> {
protected:
    void SetUp() override {
        ToolPanelTest::SetUp();
        if (HasFatalFailure()) return;
        m_container->ShowPanel(4, 1);
        ASSERT_NE(m_engine->GetPreWorld(), nullptr);
    }
    CPreWorld& PreWorld() const { return *m_engine->GetPreWorld(); }
    // A stamp on the ground plane from the corner (x, z).
    CPreWorldQuadStamp* AddStamp(float x, float z, float size, int polygons) {
        return AddPreWorldStamp(PreWorld(), WorldPoint(x, 0.0f, z), size, size, polygons, polygons);
    }
    // A closed contour on the ground plane as the Pre-world panel leaves it: a
    // ladder of seven points 10 wide and 25 long from the corner (x, z)
    // towards +x and +z, closing onto its first point.
    CPreWorldClosedContour* AddLadderContour(float x, float z) {
        const float ladder[8][2] = {{0, 0}, {0, 10}, {0, 20}, {5, 25}, {10, 20}, {10, 10}, {10, 0}, {0, 0}};
        std::vector<CSpaceVertex> points;
        for (const auto& p : ladder) points.push_back(WorldPoint(x + p[0], 0.0f, z + p[1]));
        return AddPreWorldContour(PreWorld(), points);
    }
    void Start() {
        Press(CDlgSplineSurface::kStart);
        ASSERT_EQ(m_panel->GetRunState(), 2);
        ASSERT_EQ(m_container->GetToolMode(), 2);
    }
    void Click(wxPoint pixel) {
        ViewPress(win32::MK_LBUTTON, pixel.x, pixel.y);
        ViewRelease(0, pixel.x, pixel.y);
    }
    int ApplyWord() const { return m_panel->GetButtonState(CDlgSplineSurface::kApplySurface); }
    int ObjectCount() const { return m_engine->world->GetWJObjectNum(); }
    // The spline-surface fixture (8 x 8 polygons, 4 x 4 knots) being edited.
    // The edit starts no tool run: its clicks reach the panel while "fixed
    // current dialog" keeps it.
    CWJObject* Edit() {
        CWJObject* object = Shown(AddSplinePatchObject(*m_engine->world, 0.0f, 0.0f, 6.0f, 0.0f, 1.0f));
        m_doc->m_nFixedCurrentDialog = 1;
        m_panel->EditSplineSurface(object);
        return object;
    }
    CPatch* Patch(CWJObject* object) const { return object->GetPatch(0); }
};

TEST_F(SplineSurfacePanelTest, ApplyIsEnabledOnlyWhileThePickListHoldsAPreWorldItem) {
    // A stamp over (-5..5, -5..5): its left edge runs through x = -5.
    ASSERT_NE(AddStamp(-5.0f, -5.0f, 10.0f, 4), nullptr);
    Start();
    EXPECT_EQ(ApplyWord(), 2);
    const struct {
        wxPoint at;
        int apply;
    } clicks[] = {{Pixel(12.0f, 12.0f), 2}, {Pixel(-5.0f, 0.0f), 0}, {Pixel(12.0f, 12.0f), 2}, {Pixel(-5.0f, 1.0f), 0}};
    for (const auto& click : clicks) {
        Click(click.at);
        EXPECT_EQ(ApplyWord(), click.apply) << click.at.x << "," << click.at.y;
        EXPECT_EQ(m_panel->GetButton(CDlgSplineSurface::kApplySurface)->IsEnabled(), click.apply == 0);
    }
    Press(CDlgSplineSurface::kApplySurface);
    ASSERT_EQ(ObjectCount(), 1);
    EXPECT_EQ(m_engine->world->GetWJObjectList()->GetPatchNum(), 1);
    EXPECT_NE(m_engine->world->GetWJObjectList()->GetPatch(0)->GetPolygonsGrid(), nullptr);
    EXPECT_EQ(m_panel->GetRunState(), 1);
    EXPECT_EQ(ButtonWords(), (Words{0, 2, 2, 2, 0, 0}));
    EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(SplineSurfacePanelTest, ApplyBuildsEveryItemOfTheLastPick) {
    // The contour's left side runs along x = -10, its right side along x = 0,
    // where the stamp's left edge runs too; a far stamp is never hit.
    ASSERT_NE(AddLadderContour(-10.0f, 0.0f), nullptr);
    ASSERT_NE(AddStamp(0.0f, 0.0f, 10.0f, 4), nullptr);
    ASSERT_NE(AddStamp(30.0f, 30.0f, 4.0f, 2), nullptr);
    Start();
    Click(Pixel(-10.0f, 5.0f));
    ASSERT_EQ(ApplyWord(), 0);
    Press(CDlgSplineSurface::kApplySurface);
    const int contourObjects = ObjectCount();
    ASSERT_GT(contourObjects, 0);

    Press(CDlgSplineSurface::kStart);
    Click(Pixel(0.0f, 5.0f));
    ASSERT_TRUE(m_engine->HasPickCandidateOfKind(3));
    ASSERT_TRUE(m_engine->HasPickCandidateOfKind(4));
    Press(CDlgSplineSurface::kApplySurface);
    EXPECT_EQ(ObjectCount(), 2 * contourObjects + 1) << "the contour again and the near stamp";
}

TEST_F(SplineSurfacePanelTest, HidingOrReleasingWhileCreatingCommitsThePicks) {
    for (int state : {2, 3}) {
        ASSERT_NE(AddStamp(-5.0f, -5.0f, 10.0f, 4), nullptr);
        const int before = ObjectCount();
        m_container->ShowPanel(4, 1);
        Start();
        Click(Pixel(-5.0f, 0.0f));
        m_panel->SetToolState(state);
        EXPECT_GT(ObjectCount(), before) << state;
        EXPECT_EQ(m_panel->GetRunState(), 1) << state;
        EXPECT_EQ(m_container->GetToolMode(), 1) << state;
        EXPECT_EQ(ButtonWords(), (Words{0, 2, 2, 2, 0, 0})) << state;
    }
}

// Pane 1 of the status line shows the panel's prompt while it waits for a
// pick and the small cursor otherwise: choosing another panel hides this one
// and takes its prompt back, but leaves the small cursor's text alone.
TEST_F(SplineSurfacePanelTest, ThePromptIsTakenBackAndTheSmallCursorStaysWhenAnotherPanelIsChosen) {
    wxStatusBar* bar = m_main->GetStatusBar();
    const wxString cursor = "Small Cursor: x=0.500  y=0.500  z=0.500";
    m_main->SetStatusText(1, cursor.utf8_str());  // as the view under the mouse leaves it
    ToolsPagesTest::Click(6, 1052);                // the texture brush's panel
    EXPECT_EQ(bar->GetStatusText(1), cursor);

    m_container->ShowPanel(4, 1);
    Start();
    EXPECT_EQ(bar->GetStatusText(1), "Select the preworld object");
    ToolsPagesTest::Click(6, 1053);  // the selection brush's panel
    EXPECT_EQ(bar->GetStatusText(1), " ");
}

TEST_F(SplineSurfacePanelTest, EditingAnObjectShowsItsSurfaceAndGrid) {
    CWJObject* object = Edit();
    EXPECT_EQ(m_panel->GetRunState(), 3);
    EXPECT_EQ(m_panel->GetObject(), object);
    EXPECT_EQ(m_panel->GetPatch(), Patch(object));
    EXPECT_EQ(ApplyWord(), 0);
    EXPECT_EQ(m_panel->m_nSurfaceType, 1) << "the fixture is Bezier";
    EXPECT_EQ(Text(1007), "8");
    EXPECT_EQ(Text(1008), "8");
    EXPECT_EQ(Text(1009), "4");
    EXPECT_EQ(Text(1010), "4");
    for (int id : {1067, 1068, 1069, 1007, 1008, 1009, 1010, 1039}) EXPECT_TRUE(Control(id)->IsEnabled()) << id;

    ChooseRadio(1069);
    EXPECT_EQ(Patch(object)->GetSplineSurface()->surfaceType, CSplineSurface::kNURBS);
    EXPECT_FALSE(Control(1039)->IsEnabled()) << "the steepness is a Bezier surface's";

    m_panel->EditSplineSurface(nullptr);
    EXPECT_EQ(m_panel->GetPatch(), Patch(object)) << "a null object changes nothing";
}

TEST_F(SplineSurfacePanelTest, ANewGridKeepsTheSelectionOfPatchSurfaceAndGrid) {
    CWJObject* object = Edit();
    CPatch* patch = Patch(object);
    patch->SetSelected(1);
    patch->GetSplineSurface()->wholeSelected = 1;
    patch->GetPolygonsGrid()->SetSelected(1);
    Type(1007, "12");
    Type(1008, "12");
    CPolygonsGrid* grid = patch->GetPolygonsGrid();
    EXPECT_EQ(grid->m_columns, 13);
    EXPECT_EQ(grid->m_rows, 13);
    EXPECT_EQ(m_panel->GetGrid(), grid);
    EXPECT_EQ(patch->IsSelected(), 1);
    EXPECT_EQ(patch->GetSplineSurface()->wholeSelected, 1);
    EXPECT_EQ(grid->IsSelected(), 1);
    EXPECT_EQ(m_panel->GetButtonState(CDlgSplineSurface::kCancelSurface), 0);
}

TEST_F(SplineSurfacePanelTest, PolygonCountsOutsideOneTo255AreRefusedAtTheCommit) {
    CWJObject* object = Edit();
    CPolygonsGrid* grid = Patch(object)->GetPolygonsGrid();
    for (const char* text : {"0", "300", "-4", "many"}) {
        MessageBoxScript boxes;
        boxes.Answer(win32::IDOK);
        Type(1007, text);
        EXPECT_TRUE(PumpUntil([&] { return boxes.Boxes().size() == 1; })) << text;
        EXPECT_EQ(Patch(object)->GetPolygonsGrid(), grid) << text << ": nothing rebuilt";
        EXPECT_EQ(grid->m_columns, 9) << text;
        Control<wxTextCtrl>(1007)->ChangeValue("8");
    }
}

TEST_F(SplineSurfacePanelTest, ControlPointCountsOnlyBetween3And254ReKnot) {
    const struct {
        const char* height;
        int nu;
    } cases[] = {{"2", 4}, {"255", 4}, {"3", 3}, {"254", 254}};
    for (const auto& c : cases) {
        CWJObject* object = Edit();
        Type(1010, c.height);
        EXPECT_EQ(Patch(object)->GetSplineSurface()->nu, c.nu) << c.height;
        EXPECT_EQ(Patch(object)->GetSplineSurface()->nv, 4) << c.height;
    }
}

TEST_F(SplineSurfacePanelTest, DeleteAsksAndOnOkDeletesThePatch) {
    CWJObject* object = Edit();
    CPatch* patch = Patch(object);
    Click(Pixel(20.0f, 20.0f));
    ASSERT_EQ(m_panel->GetButtonState(CDlgSplineSurface::kDelete), 0);
    {
        MessageBoxScript boxes;
        boxes.Answer(win32::IDCANCEL);
        Press(CDlgSplineSurface::kDelete);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, "Delete spline surface?");
        EXPECT_EQ(boxes.Boxes()[0].caption, "Warning");
        EXPECT_EQ(object->GetPatchList(), patch);
    }
    MessageBoxScript boxes;
    boxes.Answer(win32::IDOK);
    Press(CDlgSplineSurface::kDelete);
    EXPECT_EQ(object->GetPatchNum(), 0);
    EXPECT_EQ(m_panel->GetPatch(), nullptr);
    EXPECT_EQ(m_panel->GetGrid(), nullptr);
    for (int id : {1067, 1068, 1069, 1007, 1008, 1009, 1010, 1039}) EXPECT_FALSE(Control(id)->IsEnabled()) << id;
    // The next click finds no patch: the edit ends.
    Click(Pixel(20.0f, 20.0f));
    EXPECT_EQ(m_panel->GetRunState(), 1);
}

TEST_F(SplineSurfacePanelTest, AnObjectDeletedElsewhereIsDropped) {
    CWJObject* object = Edit();
    ASSERT_TRUE(m_engine->world->DeleteWJObject(object));
    EXPECT_EQ(m_panel->GetObject(), nullptr);
    EXPECT_EQ(m_panel->GetPatch(), nullptr);
    Type(1007, "5");
    Click(Pixel(1.0f, 1.0f));
    EXPECT_EQ(m_panel->GetRunState(), 1);
}

TEST_F(SplineSurfacePanelTest, NoDocumentCommitsThePicksAndDisablesEverything) {
    ASSERT_NE(AddStamp(-5.0f, -5.0f, 10.0f, 4), nullptr);
    Start();
    Click(Pixel(-5.0f, 0.0f));
    m_panel->SetToolState(4);
    EXPECT_EQ(ObjectCount(), 1);
    EXPECT_EQ(m_panel->GetRunState(), 1);
    EXPECT_EQ(ButtonWords(), (Words{2, 2, 2, 2, 2, 2}));
    for (int id : {1067, 1007, 1009, 1039}) EXPECT_FALSE(Control(id)->IsEnabled()) << id;
}

TEST_F(SplineSurfacePanelTest, CancelEndsTheRunInEveryMode) {
    Start();
    Press(CDlgSplineSurface::kCancelSurface);
    EXPECT_EQ(m_panel->GetRunState(), 1);
    EXPECT_EQ(m_container->GetToolMode(), 1);
    EXPECT_EQ(ButtonWords(), (Words{0, 2, 2, 2, 0, 0}));
    Edit();
    Click(Pixel(20.0f, 20.0f));
    Press(CDlgSplineSurface::kCancelSurface);
    EXPECT_EQ(m_panel->GetRunState(), 1);
}

}  // namespace
