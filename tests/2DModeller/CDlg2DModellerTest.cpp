/*
 * Drives the 2D modeller window through its tool bar, menus, mouse and key handlers, then reads
 * back the engine, world, camera and document they share. Painting is checked on the call log of
 * m_fake: a test clears the log, causes a paint, pumps events until the wanted call appears and
 * then looks at arguments and order. Mouse tests turn world positions into area pixels with Pixel
 * and feed press, move and release in that order. Buttons are toggles, so a test that loops over
 * tools has to release or check them between cases. The last test uses simulated real input and
 * follows a drawn quad into the 3D world.
 */
#include "tests/2DModeller/ModellerFixture.h"

#include "WJEdit2/2DModeller/CDlg2DPolygonEditorTools.h"
#include "WJEdit2/Shell/ProgressWindow.h"
#include "WJEngine2/Foundation/ShellServices.h"
#include "platform/ui/MessageBox.h"
#include "platform/win32/MessageBox.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/MathConstants.h"
#include "tests/support/WorldFixtures.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include <cmath>
#include <vector>

namespace {

using Msg = ui::MouseMessage;

// ---- Window, painting and the driver view ----

TEST_F(ModellerTest, IsMadeHiddenAndShowingItFillsTheLists) {
    EXPECT_TRUE(m_modeller->IsCreated());
    EXPECT_FALSE(m_modeller->IsShown());
    EXPECT_EQ(m_modeller->GetTitle(), "2D Modeller");
    ASSERT_NE(m_modeller->GetMenuBar(), nullptr);
    EXPECT_EQ(m_modeller->GetMenuBar()->GetMenuCount(), 4u);
    // The grid is made while the window is still hidden, so the list entries checked below can
    // only have been filled in by the time ShowModeller(true) returns; no event is pumped in
    // between.
    MakeGrid("hull", "deck");
    m_modeller->ShowModeller(true);
    EXPECT_TRUE(m_modeller->IsShown());
    // Asserted rather than expected, because GetString(0) on an empty list would be an invalid
    // index.
    ASSERT_EQ(Bar().GetShapeObjectCombo()->GetCount(), 1u);
    EXPECT_EQ(Bar().GetShapeObjectCombo()->GetString(0), "hull");
    EXPECT_EQ(Bar().GetShapeObjectCombo()->GetSelection(), 0);
    ASSERT_EQ(Bar().GetGridCombo()->GetCount(), 1u);
    EXPECT_EQ(Bar().GetGridCombo()->GetString(0), "deck");
    m_modeller->ShowModeller(false);
    EXPECT_FALSE(m_modeller->IsShown());
}

// Counts driver calls over two paints: one CreateView must serve both, while BeginScene comes for
// each. Closing must then give exactly one DestroyView, and showing the window again must create a
// new view.
TEST_F(ModellerTest, FirstPaintMakesTheViewOnceThenDrawsAndCloseReleasesIt) {
    AddPolygon(MakeGrid(), {V(0, 0), V(2, 0), V(2, 1)});
    // Drops what the fixture and the grid setup logged, so that the CreateView count below starts
    // at the first paint.
    m_fake.ClearCalls();
    m_modeller->ShowModeller(true);
    ASSERT_TRUE(PumpUntil([&] { return !KeyCallsOf(&DriverTable::BeginScene).empty(); }));
    // A second paint is forced, since after a single one the count of one CreateView would not
    // show that the view is reused.
    m_modeller->GetDrawingArea()->Refresh(false);
    ASSERT_TRUE(PumpUntil([&] { return KeyCallsOf(&DriverTable::BeginScene).size() >= 2; }));
    const auto created = KeyCallsOf(&DriverTable::CreateView);
    ASSERT_EQ(created.size(), 1u);
    // The log holds an untyped pointer, so the area is converted to IWindowHandle first. With
    // several base classes the address of that base can differ from the address of the canvas
    // itself, and comparing the canvas pointer directly could then fail.
    EXPECT_EQ(created[0].Ptr(2), static_cast<const void*>(static_cast<win32::IWindowHandle*>(m_modeller->GetDrawingArea())));
    EXPECT_EQ(created[0].Int(3), 0);
    // BeginScene, the engine's drawing (its edges), EndScene, Present.
    std::vector<std::string> names = m_fake.CallNames();
    // The order is read from the first BeginScene on: the searches for the line and for EndScene
    // both start there, so calls logged before the frame do not count.
    const auto begin = std::find(names.begin(), names.end(), "BeginScene");
    ASSERT_NE(begin, names.end());
    const auto line = std::find(begin, names.end(), "DrawLine2DCurrentColour");
    const auto end = std::find(begin, names.end(), "EndScene");
    ASSERT_NE(end, names.end());
    // This also covers a missing line: std::find then gives names.end(), which is not less than
    // the position of EndScene, and the check fails.
    EXPECT_LT(line, end);
    // EndScene could be the last logged call; the next position may be dereferenced only after
    // this check.
    ASSERT_NE(end + 1, names.end());
    EXPECT_EQ(*(end + 1), "Present");
    EXPECT_EQ(m_engine->m_driverTable, m_doc->m_pDriverTable);

    // From here the log holds only what closing and reopening cause, so the earlier CreateView
    // cannot satisfy the wait at the end.
    m_fake.ClearCalls();
    m_modeller->Close();
    EXPECT_FALSE(m_modeller->IsShown());
    ASSERT_EQ(KeyCallsOf(&DriverTable::DestroyView).size(), 1u);
    m_modeller->ShowModeller(true);
    ASSERT_TRUE(PumpUntil([&] { return !KeyCallsOf(&DriverTable::CreateView).empty(); }));
}

// After a resize the view is reset once, with the new area size, and the camera's viewport gets
// the same size. A later paint at an unchanged size must not reset it again.
TEST_F(ModellerTest, ASizeChangeResetsTheViewOnceWithTheAreaAndCameraSize) {
    m_modeller->ShowModeller(true);
    ASSERT_TRUE(PumpUntil([&] { return !KeyCallsOf(&DriverTable::Present).empty() || !m_fake.CallsOf(&DriverTable::Present).empty(); }));
    ASSERT_TRUE(PumpUntil([&] { return !KeyCallsOf(&DriverTable::BeginScene).empty(); }));
    // Cleared only once a first frame was begun, so the calls that set up the view are not mixed
    // with those of the resize.
    m_fake.ClearCalls();
    m_modeller->SetSize(m_modeller->GetSize() + wxSize(40, 30));
    ASSERT_TRUE(PumpUntil([&] { return !KeyCallsOf(&DriverTable::ResetView).empty(); }));
    // One more paint at the same size: if each paint reset the view, the log would now hold two
    // resets instead of one.
    m_modeller->GetDrawingArea()->Refresh(false);
    ASSERT_TRUE(PumpUntil([&] { return KeyCallsOf(&DriverTable::BeginScene).size() >= 2; }));
    const auto resets = KeyCallsOf(&DriverTable::ResetView);
    ASSERT_EQ(resets.size(), 1u);
    const wxSize area = m_modeller->GetDrawingArea()->GetSize();
    EXPECT_EQ(resets[0].Int(3), area.x);
    EXPECT_EQ(resets[0].Int(4), area.y);
    EXPECT_EQ(m_camera->GetViewportWidth(), area.x);
    EXPECT_EQ(m_camera->GetViewportHeight(), area.y);
}

// centreOrigin is a one-shot request: the first frame moves the screen offset to half the area's
// width and height and sets the flag back to 0.
TEST_F(ModellerTest, TheCentringFlagPutsTheOriginMidAreaOnce) {
    m_camera->centreOrigin = 1;
    m_modeller->ShowModeller(true);
    ASSERT_TRUE(PumpUntil([&] { return !KeyCallsOf(&DriverTable::BeginScene).empty(); }));
    const wxSize area = m_modeller->GetDrawingArea()->GetSize();
    EXPECT_EQ(m_camera->centreOrigin, 0);
    EXPECT_FLOAT_EQ(m_camera->screenOffsetX, area.x * 0.5f);
    EXPECT_FLOAT_EQ(m_camera->screenOffsetY, area.y * 0.5f);
    // An offset of the user's own, away from the middle. With the flag already 0 the next frame
    // must leave it alone; were the area centred on each paint, panning would be undone at once.
    m_camera->SetScreenOffset(7.0f, 9.0f);
    m_modeller->GetDrawingArea()->Refresh(false);
    ASSERT_TRUE(PumpUntil([&] { return KeyCallsOf(&DriverTable::BeginScene).size() >= 2; }));
    EXPECT_FLOAT_EQ(m_camera->screenOffsetX, 7.0f);
}

TEST_F(ModellerTest, NoDocumentOrALongOperationReachesNoDriver) {
    // With no document set, the window can still be shown and painted, but neither a view nor a
    // scene may be asked for.
    m_modeller->SetDocument(nullptr);
    m_fake.ClearCalls();
    m_modeller->ShowModeller(true);
    m_modeller->GetDrawingArea()->Refresh(false);
    // Refresh only marks the area as needing a paint; Update carries it out at once, so the empty
    // logs below are not merely the result of a paint still waiting.
    m_modeller->GetDrawingArea()->Update();
    PumpPending();
    EXPECT_TRUE(KeyCallsOf(&DriverTable::CreateView).empty());
    EXPECT_TRUE(KeyCallsOf(&DriverTable::BeginScene).empty());
    m_modeller->SetDocument(m_doc);
    // Paints while the engine's box is open (a long operation) reach no
    // driver and no engine.
    bool drawn = false;
    // Recorded as well as drawn, because an empty log proves something only if the handler really
    // ran inside a long operation.
    bool inside = false;
    // The handler stands in for the box and runs while ShellMessageBox is waiting for its answer,
    // which is the moment in which paints must be held back. The former handler is kept to be put
    // back.
    ui::MessageBoxHandler previous =
        ui::SetMessageBoxHandler([&](const std::string&, const std::string&, unsigned) {
            inside = IsInsideLongOperation();
            // Cleared inside the handler, so drawn tells only of calls made while the box is open.
            m_fake.ClearCalls();
            m_modeller->GetDrawingArea()->Refresh(false);
            m_modeller->GetDrawingArea()->Update();
            PumpPending();
            drawn = !m_fake.Calls().empty();
            return win32::IDOK;
        });
    ShellMessageBox("busy", "", win32::MB_OK);
    // The handler refers to local variables of this test, so it must be taken out before they go
    // out of scope.
    ui::SetMessageBoxHandler(previous);
    EXPECT_TRUE(inside);
    EXPECT_FALSE(drawn) << m_fake.Dump();
    // Painting has to resume once the box is gone; a long-operation state left set would make this
    // wait fail.
    m_modeller->GetDrawingArea()->Refresh(false);
    ASSERT_TRUE(PumpUntil([&] { return !KeyCallsOf(&DriverTable::BeginScene).empty(); }));
}

// ---- Mouse ----

TEST_F(ModellerTest, AClickOutsideTheAreaDoesNothing) {
    // The add-vertex tool is on, so a click wrongly let through would show up as a vertex in the
    // grid. The capture check covers the press, which must not take the mouse either.
    C2DPolygonsGrid* grid = MakeGrid();
    Tools().OnButton(CDlg2DToolsPanel::IDC_ADD_VERTEX);
    Click(-1, 5);
    Click(5, 200);
    EXPECT_EQ(grid->GetVertexNum(), 0);
    EXPECT_FALSE(m_modeller->GetDrawingArea()->HasCapture());
}

// Each mode button decides which kind of element a click picks, and exactly that kind may end up
// selected; with no mode pressed a click selects nothing. A rectangle differs: without a mode it
// selects vertices.
TEST_F(ModellerTest, TheModeButtonsGiveThePickKindOnPressAndOnRectangleRelease) {
    struct Case {
        int modeButton;  // 0: none
        bool shape, grid, polygon, vertex;
    };
    const Case press[] = {
        {0, false, false, false, false},
        {CDlg2DToolBar::IDC_OBJECT_MODE, true, false, false, false},
        {CDlg2DToolBar::IDC_GRID_MODE, false, true, false, false},
        {CDlg2DToolBar::IDC_POLYGON_MODE, false, false, true, false},
        {CDlg2DToolBar::IDC_VERTEX_MODE, false, false, false, true},
    };
    C2DPolygonsGrid* grid = MakeGrid();
    C2DPolygon* polygon = AddPolygon(grid, {V(0, 0), V(4, 0), V(4, 4), V(0, 4)});
    C2DShapeObject* shape = m_world->m_currentShapeObject;
    Bar().OnButton(CDlg2DToolBar::IDC_SELECT);
    // Clears the selection at all four levels and also the pick cycle. Without the latter a click
    // at the same spot would continue the cycle of the previous case instead of starting at the
    // first element.
    auto clear = [&] {
        shape->m_selected = 0;
        grid->m_selected = 0;
        polygon->m_selected = 0;
        for (int i = 0; i < grid->GetVertexNum(); ++i) grid->SetVertexSelected(i, false);
        m_engine->ResetPickCycle();
    };
    for (const Case& c : press) {
        SCOPED_TRACE(c.modeButton);
        clear();
        if (c.modeButton != 0) Bar().OnButton(c.modeButton);
        // A vertex must be hit itself, so that case clicks the corner (0, 0), which is vertex 0.
        // The others click (2, 2), the middle of the 4 x 4 square and away from its corners.
        const wxPoint at = c.vertex ? Pixel(0, 0) : Pixel(2, 2);
        Click(at.x, at.y);
        EXPECT_EQ(shape->m_selected != 0, c.shape);
        EXPECT_EQ(grid->m_selected != 0, c.grid);
        EXPECT_EQ(polygon->m_selected != 0, c.polygon);
        EXPECT_EQ(grid->IsVertexSelected(0), c.vertex);
        if (c.modeButton != 0) Bar().OnButton(c.modeButton);  // released again
        EXPECT_FALSE(Bar().IsPressed(c.modeButton));
    }

    // A rectangle release: no mode button selects vertices, "object" alone
    // shape objects.
    Bar().OnButton(CDlg2DToolBar::IDC_SQR_SELECT);
    // From (-1, -1) to (5, 5) the rectangle encloses the whole square, so each element in it is a
    // candidate and only the mode decides what is selected.
    const wxPoint from = Pixel(-1, -1);
    const wxPoint to = Pixel(5, 5);
    clear();
    Press(from.x, from.y);
    Move(to.x, to.y);
    Release(to.x, to.y);
    EXPECT_TRUE(grid->IsVertexSelected(2));
    EXPECT_EQ(shape->m_selected, 0);
    clear();
    Bar().OnButton(CDlg2DToolBar::IDC_OBJECT_MODE);
    Press(from.x, from.y);
    Move(to.x, to.y);
    Release(to.x, to.y);
    EXPECT_NE(shape->m_selected, 0);
    EXPECT_FALSE(grid->IsVertexSelected(2));
}

// A plain click starts a new selection, Ctrl adds to it and Shift takes away from it. The steps
// build on each other: a, then a and b, then b alone, then a alone.
TEST_F(ModellerTest, SelectionModeComesFromCtrlAndShift) {
    C2DPolygonsGrid* grid = MakeGrid();
    C2DPolygon* a = AddPolygon(grid, {V(0, 0), V(2, 0), V(2, 2), V(0, 2)});
    C2DPolygon* b = AddPolygon(grid, {V(5, 0), V(7, 0), V(7, 2), V(5, 2)});
    Bar().OnButton(CDlg2DToolBar::IDC_SELECT);
    Bar().OnButton(CDlg2DToolBar::IDC_POLYGON_MODE);
    const wxPoint pa = Pixel(1, 1);
    const wxPoint pb = Pixel(6, 1);
    Click(pa.x, pa.y);
    Click(pb.x, pb.y, win32::MK_CONTROL);
    EXPECT_TRUE(a->m_selected && b->m_selected);
    Click(pa.x, pa.y, win32::MK_SHIFT);
    EXPECT_FALSE(a->m_selected);
    EXPECT_TRUE(b->m_selected);
    Click(pa.x, pa.y, win32::MK_SHIFT | win32::MK_CONTROL);  // both: a new selection
    EXPECT_TRUE(a->m_selected);
    EXPECT_FALSE(b->m_selected);
}

// The amount of a drag is dx + dy in pixels. In the table each pixel turns by 10 degrees, so (1,
// 1) gives 20, and 50 pixels change the scale by 1: (30, 20) doubles the vertex (1, 0) to (2, 0),
// and (-30, -20) brings it down to the cursor at (0, 0).
TEST_F(ModellerTest, RotateAndScaleDragsTurnAndScaleAboutTheMainCursor) {
    struct Case {
        int tool;
        int dx, dy;
        float x, y;  // where the vertex (1, 0) goes
    };
    const float c10 = std::cos(10.0f * DegToRadF), s10 = std::sin(10.0f * DegToRadF);
    const float c20 = std::cos(20.0f * DegToRadF), s20 = std::sin(20.0f * DegToRadF);
    const Case cases[] = {
        {CDlg2DToolBar::IDC_ROTATE, 1, 0, c10, s10},
        {CDlg2DToolBar::IDC_ROTATE, 1, 1, c20, s20},
        {CDlg2DToolBar::IDC_SCALE, 30, 20, 2.0f, 0.0f},
        {CDlg2DToolBar::IDC_SCALE, -30, -20, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tool << " " << c.dx << "," << c.dy);
        // The drag changes the vertices themselves, so each case needs a new polygon that starts
        // at (1, 0) again.
        m_world->DeleteAll2DShapeObjects();
        C2DPolygonsGrid* grid = MakeGrid();
        AddPolygon(grid, {V(1, 0), V(3, 0), V(3, 3)});
        for (int i = 0; i < grid->GetVertexNum(); ++i) grid->SetVertexSelected(i, true);
        // Turning and scaling take this point as their centre; at the origin the expected values
        // are simply the cosine and sine, or the scale factor.
        m_engine->m_mainCursor = V(0, 0);
        // OnButton toggles, and the mode stays pressed from the case before. Calling it without
        // the check would switch vertex mode off in every second case.
        if (!Bar().IsPressed(CDlg2DToolBar::IDC_VERTEX_MODE)) Bar().OnButton(CDlg2DToolBar::IDC_VERTEX_MODE);
        if (!Bar().IsPressed(c.tool)) Bar().OnButton(c.tool);
        // The press lands away from every element; the drag does the work.
        const wxPoint at = Pixel(-6, -6);
        Press(at.x, at.y);
        // The press on empty ground can change the selection, so the vertices are selected again
        // before the move that is to transform them.
        for (int i = 0; i < grid->GetVertexNum(); ++i) grid->SetVertexSelected(i, true);
        Move(at.x + c.dx, at.y + c.dy);
        Release(at.x + c.dx, at.y + c.dy);
        const int i = grid->FindVertex(&grid->m_vertices[0]);
        ASSERT_EQ(i, 0);
        // The sign of the turn is the engine's; its size is the point here.
        EXPECT_NEAR(std::fabs(grid->m_vertices[0].x), std::fabs(c.x), 1e-4f);
        EXPECT_NEAR(std::fabs(grid->m_vertices[0].y), std::fabs(c.y), 1e-4f);
    }
}

// The pan follows the mouse pixel for pixel: from (50, 50) to (57, 45) is +7 and -5, which takes
// the offset from (100, 100) to (107, 95).
TEST_F(ModellerTest, MoveEyePansCameraSixWhileTheButtonIsHeld) {
    Bar().OnButton(CDlg2DToolBar::IDC_MOVE_EYE);
    Press(50, 50);
    Move(57, 45);
    EXPECT_FLOAT_EQ(m_camera->screenOffsetX, 107.0f);
    EXPECT_FLOAT_EQ(m_camera->screenOffsetY, 95.0f);
    Release(57, 45);
    Move(80, 80, 0);  // no button: no pan
    EXPECT_FLOAT_EQ(m_camera->screenOffsetX, 107.0f);
}

// Small jitter between clicks must not lose the place in a stack of elements, while a real move
// starts over with the first one.
TEST_F(ModellerTest, AMoveOfTwoPixelsResetsThePickCycleAndOfOneDoesNot) {
    C2DPolygonsGrid* grid = MakeGrid();
    // Two polygons stacked: each click takes the next.
    AddPolygon(grid, {V(0, 0), V(4, 0), V(4, 4), V(0, 4)});
    AddPolygon(grid, {V(0, 0), V(4, 0), V(4, 4), V(0, 4)});
    Bar().OnButton(CDlg2DToolBar::IDC_SELECT);
    Bar().OnButton(CDlg2DToolBar::IDC_POLYGON_MODE);
    const wxPoint at = Pixel(2, 2);
    Click(at.x, at.y);
    ASSERT_NE(m_engine->GetCycleIndex(), 0);
    Move(at.x + 1, at.y - 1, 0);
    EXPECT_NE(m_engine->GetCycleIndex(), 0);
    // This is two pixels on from the previous move and three from the click in x, with y
    // unchanged.
    Move(at.x + 3, at.y - 1, 0);
    EXPECT_EQ(m_engine->GetCycleIndex(), 0);
}

// Field 3 shows the world position. Field 2 shows texture coordinates in UV mode only, measured
// from the background's origin and divided by its size, with v counted from the opposite side.
TEST_F(ModellerTest, TheStatusBarShowsThePositionAndInUvModeTheTextureCoordinates) {
    const wxPoint at = Pixel(1.5f, -2.0f);
    Move(at.x, at.y, 0);
    EXPECT_EQ(m_modeller->Get2DStatusBar()->GetField(3), "x=1.50  y=-2.00");
    EXPECT_EQ(m_modeller->Get2DStatusBar()->GetField(2), "");
    // With a 4 x 8 background, the cursor at (1.5, -2) gives u = (1.5 + 0.5) / 4 = 0.50 and v = 1
    // - (-2 + 4) / 8 = 0.75.
    m_engine->m_backgroundOrigin = V(-0.5f, -4.0f);
    Tools().OnButton(CDlg2DToolsPanel::IDC_UV_MODE);
    EXPECT_EQ(m_engine->m_backgroundFrameShown, 1);
    // Without a background (either side 0) there is nothing to measure
    // against: the field is empty, also after it showing coordinates.
    const struct {
        int width, height;
        const char* field;
    } cases[] = {{4, 8, "u=0.50  v=0.75"}, {0, 0, ""}, {4, 8, "u=0.50  v=0.75"}, {0, 8, ""}, {4, 0, ""}};
    // Valid and zero sizes alternate, so that an empty field is also reached from a filled one;
    // text left over from the previous move would fail here.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        m_engine->m_backgroundWidth = c.width;
        m_engine->m_backgroundHeight = c.height;
        Move(at.x, at.y, 0);
        EXPECT_EQ(m_modeller->Get2DStatusBar()->GetField(2), c.field);
    }
    Tools().OnButton(CDlg2DToolsPanel::IDC_UV_MODE);
    EXPECT_EQ(m_engine->m_backgroundFrameShown, 0);
}

// Hovering needs no button held. The cursor is on (4, 4), the third corner, so vertex 2 is flagged
// and vertex 0 is not.
TEST_F(ModellerTest, HoverFlagsFollowTheCursorWithSelectObject) {
    C2DPolygonsGrid* grid = MakeGrid();
    AddPolygon(grid, {V(0, 0), V(4, 0), V(4, 4)});
    Bar().OnButton(CDlg2DToolBar::IDC_SELECT);
    const wxPoint at = Pixel(4, 4);
    Move(at.x, at.y, 0);
    EXPECT_TRUE(grid->IsVertexHovered(2));
    EXPECT_FALSE(grid->IsVertexHovered(0));
}

// In mode 3 the 2D vertices stay linked to those of the 3D object they were imported from, so a
// drag here must move the 3D vertices and mark the document as modified.
TEST_F(ModellerTest, InPolygons3DModeAMoveDragsTheLinkedVerticesAndMarksTheDocument) {
    CWJObject* object = ImportGroundQuad();
    C2DPolygonsGrid* grid = m_world->m_currentPolygonsGrid;
    ASSERT_NE(grid, nullptr);
    m_modeller->m_nMode = 3;
    // The import may have marked the document already; it is reset so that the final check speaks
    // of the drag alone.
    m_doc->Modify(false);
    for (int i = 0; i < grid->GetVertexNum(); ++i) grid->SetVertexSelected(i, true);
    // Snapping is turned off so that the ten-pixel drag is not rounded to a grid position.
    m_engine->m_snapToGrid = 0;
    Bar().OnButton(CDlg2DToolBar::IDC_VERTEX_MODE);
    Bar().OnButton(CDlg2DToolBar::IDC_MOVE);
    std::vector<CSpaceVertex> before;
    // Copies, not pointers: the drag changes the vertices in place, and a kept pointer would
    // compare each one with itself.
    for (int i = 0; i < MainGrid(object)->GetVertexNum(); ++i) before.push_back(*MainGrid(object)->GetVertex(i));
    const wxPoint at = Pixel(-8, -8);
    Press(at.x, at.y);
    for (int i = 0; i < grid->GetVertexNum(); ++i) grid->SetVertexSelected(i, true);
    Move(at.x + 10, at.y);
    Release(at.x + 10, at.y);
    EXPECT_TRUE(m_doc->IsModified());
    bool moved = false;
    for (int i = 0; i < MainGrid(object)->GetVertexNum(); ++i)
        moved = moved || MainGrid(object)->GetVertex(i)->Distance(before[i]) > 0.5f;
    EXPECT_TRUE(moved);
}

// Losing the capture cancels the rectangle instead of finishing it. It already encloses the whole
// polygon at that point, so a selection made by mistake would show on vertex 0.
TEST_F(ModellerTest, ALostCaptureLeavesNoSelectionRectangle) {
    C2DPolygonsGrid* grid = MakeGrid();
    AddPolygon(grid, {V(0, 0), V(1, 0), V(1, 1)});
    Bar().OnButton(CDlg2DToolBar::IDC_SQR_SELECT);
    const wxPoint from = Pixel(-1, -1);
    const wxPoint to = Pixel(3, 3);
    Press(from.x, from.y);
    Move(to.x, to.y);
    ASSERT_TRUE(m_engine->IsSelectionRectActive());
    m_modeller->OnAreaCaptureLost();
    EXPECT_FALSE(m_engine->IsSelectionRectActive());
    EXPECT_FALSE(grid->IsVertexSelected(0));
    Release(to.x, to.y);  // the late release selects nothing either
    EXPECT_FALSE(grid->IsVertexSelected(0));
}

TEST_F(ModellerTest, EventsOfTheShownAreaReachTheToolsAndKeysGoToTheDocument) {
    C2DPolygon* polygon = AddPolygon(MakeGrid(), {V(0, 0), V(4, 0), V(4, 4), V(0, 4)});
    m_modeller->ShowModeller(true);
    ui::RenderCanvas* area = m_modeller->GetDrawingArea();
    ASSERT_TRUE(PumpUntil([&] { return area->IsShownOnScreen(); }));
    Bar().OnButton(CDlg2DToolBar::IDC_SELECT);
    Bar().OnButton(CDlg2DToolBar::IDC_POLYGON_MODE);
    const wxPoint at = Pixel(2, 2);
    // Real wx events are sent to the canvas here, so its event binding is covered as well as the
    // handlers behind it. m_leftDown must agree with the type: held on the press, free on the
    // release.
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
        wxMouseEvent event(type);
        event.m_x = at.x;
        event.m_y = at.y;
        event.m_leftDown = type == wxEVT_LEFT_DOWN;
        event.SetEventObject(area);
        area->ProcessWindowEvent(event);
        PumpPending();
    }
    EXPECT_NE(polygon->m_selected, 0);
    EXPECT_FALSE(area->HasCapture());  // the release freed it

    // Keys of the area reach the document's key handling; typing into the
    // tool bar's lists goes nowhere else.
    area->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == area; }));
    // The main frame must not route keys while the area has the focus, even though the area passes
    // them to the document itself; otherwise one key press could be handled twice.
    EXPECT_FALSE(m_frame->FocusAllowsKeyRouting());  // not the main frame's routing
    wxKeyEvent shift(wxEVT_KEY_DOWN);
    shift.m_keyCode = WXK_SHIFT;
    shift.SetEventObject(area);
    area->ProcessWindowEvent(shift);
    EXPECT_TRUE(m_doc->m_bShiftDown);
    wxKeyEvent up(wxEVT_KEY_UP);
    up.m_keyCode = WXK_SHIFT;
    up.SetEventObject(area);
    area->ProcessWindowEvent(up);
    EXPECT_FALSE(m_doc->m_bShiftDown);
    Bar().GetShapeObjectCombo()->SetFocus();
    PumpPending();
    EXPECT_FALSE(m_frame->FocusAllowsKeyRouting());
}

// ---- Menus ----

// Runs the update pass of every menu of the bar.
void UpdateMenus(wxFrame& frame) {
    wxMenuBar* bar = frame.GetMenuBar();
    // UpdateUI sends the update events that wx would otherwise send when a menu is opened or the
    // program is idle. Ticks and enabled states read without it could still be those of the
    // previous mode.
    for (std::size_t i = 0; i < bar->GetMenuCount(); ++i) bar->GetMenu(i)->UpdateUI(&frame);
}

// Mode 1 is the default, 2 the height map and 3 the 3D polygons. Just one tick shows at a time;
// the expression command belongs to mode 2, and switching to default and updating from 3D belong
// to mode 3.
TEST_F(ModellerTest, TheMenuStateFollowsTheMode) {
    struct Case {
        int mode;
        bool defaultTick, heightTick, polygonsTick, switchEnabled, expression, update;
    };
    const Case cases[] = {
        {1, true, false, false, false, false, false},
        {2, false, true, false, false, true, false},
        {3, false, false, true, true, false, true},
    };
    wxMenuBar* bar = m_modeller->GetMenuBar();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        m_modeller->m_nMode = c.mode;
        UpdateMenus(*m_modeller);
        EXPECT_EQ(bar->IsChecked(CDlg2DModeller::ID_OPTIONS_MODE_DEFAULT), c.defaultTick);
        EXPECT_EQ(bar->IsChecked(CDlg2DModeller::ID_OPTIONS_MODE_HEIGHTMAP), c.heightTick);
        EXPECT_EQ(bar->IsChecked(CDlg2DModeller::ID_OPTIONS_MODE_POLYGONS3D), c.polygonsTick);
        EXPECT_EQ(bar->IsEnabled(CDlg2DModeller::ID_OPTIONS_MODE_SWITCHTODEFAULT), c.switchEnabled);
        EXPECT_EQ(bar->IsEnabled(CDlg2DModeller::ID_UV_MOUNTAIN_EXPRESSION), c.expression);
        EXPECT_EQ(bar->IsEnabled(CDlg2DModeller::ID_TOOLS_UPDATEALLSELECTEDFROM3D), c.update);
    }
    // Choosing a mode item changes nothing; "Switch To Default" does.
    wxCommandEvent choose(wxEVT_MENU, CDlg2DModeller::ID_OPTIONS_MODE_HEIGHTMAP);
    m_modeller->ProcessWindowEvent(choose);
    // The loop ended in mode 3, so the height map command, which would otherwise give 2, has left
    // the mode alone.
    EXPECT_EQ(m_modeller->m_nMode, 3);
    wxCommandEvent toDefault(wxEVT_MENU, CDlg2DModeller::ID_OPTIONS_MODE_SWITCHTODEFAULT);
    m_modeller->ProcessWindowEvent(toDefault);
    EXPECT_EQ(m_modeller->m_nMode, 1);

    // "Polygon Edit Tools" is ticked while that palette shows.
    wxCommandEvent palette(wxEVT_MENU, CDlg2DModeller::ID_TOOLS_POLYGONEDITTOOLS);
    m_modeller->ProcessWindowEvent(palette);
    EXPECT_TRUE(m_modeller->GetPolygonEditorTools()->IsShown());
    UpdateMenus(*m_modeller);
    EXPECT_TRUE(bar->IsChecked(CDlg2DModeller::ID_TOOLS_POLYGONEDITTOOLS));
    // The same command hides the palette again, and the tick follows only after another update
    // pass.
    m_modeller->ProcessWindowEvent(palette);
    EXPECT_FALSE(m_modeller->GetPolygonEditorTools()->IsShown());
    UpdateMenus(*m_modeller);
    EXPECT_FALSE(bar->IsChecked(CDlg2DModeller::ID_TOOLS_POLYGONEDITTOOLS));
}

// The popup is never opened: UpdatePopupState works out the item states from the current selection
// and is called by hand after each change.
TEST_F(ModellerTest, ThePopupItemsNeedASelectedPolygon) {
    C2DPolygon* polygon = AddPolygon(MakeGrid(), {V(0, 0), V(1, 0), V(1, 1)});
    wxMenu* popup = m_modeller->GetContextMenu();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->GetMenuItemCount(), 2u);
    m_modeller->UpdatePopupState();
    EXPECT_FALSE(popup->IsEnabled(CDlg2DModeller::ID_SUBMENU1_APPLYCURTEXTURE));
    EXPECT_FALSE(popup->IsEnabled(CDlg2DModeller::ID_SUBMENU1_DELETESELPOLYGONS));
    polygon->m_selected = 1;
    m_modeller->UpdatePopupState();
    EXPECT_TRUE(popup->IsEnabled(CDlg2DModeller::ID_SUBMENU1_APPLYCURTEXTURE));
    EXPECT_TRUE(popup->IsEnabled(CDlg2DModeller::ID_SUBMENU1_DELETESELPOLYGONS));
}

TEST_F(ModellerTest, DeleteSelPolygonsAsksAndDeletesOnOkOnly) {
    C2DPolygonsGrid* grid = MakeGrid();
    // One polygon is selected and one is not, so after OK a count of 1 shows that only the
    // selected one went.
    AddPolygon(grid, {V(0, 0), V(1, 0), V(1, 1)})->m_selected = 1;
    AddPolygon(grid, {V(3, 0), V(4, 0), V(4, 1)});
    MessageBoxScript boxes;
    // Cancel is tried first, since it has to leave both polygons in place for the second attempt.
    boxes.Answer(win32::IDCANCEL);
    m_modeller->OnSubmenu1Deleteselpolygons();
    EXPECT_EQ(grid->Get2DPolygonNum(), 2);
    boxes.Answer(win32::IDOK);
    m_modeller->OnSubmenu1Deleteselpolygons();
    EXPECT_EQ(grid->Get2DPolygonNum(), 1);
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Do you really want to delete selected polygons");
    EXPECT_EQ(boxes.Boxes()[0].caption, "Message");
    EXPECT_EQ(boxes.Boxes()[0].type, win32::MB_OKCANCEL);
}

// Enter and Escape both finish an open polyline and keep it, rather than discarding it or closing
// the window. The third round repeats Escape to show that a new line can be begun and ended after
// one.
TEST_F(ModellerTest, EnterInTheAreaOrEscapeEndsTheConstructionAndKeepsTheWindow) {
    C2DPolygonsGrid* grid = MakeGrid();
    Tools().OnButton(CDlg2DToolsPanel::IDC_POLYLINE);
    m_modeller->ShowModeller(true);
    m_modeller->GetDrawingArea()->SetFocus();
    int lines = 0;
    for (int key : {WXK_RETURN, WXK_ESCAPE, WXK_ESCAPE}) {
        SCOPED_TRACE(key);
        for (auto [x, y] : {std::pair{0.0f, 0.0f}, {3.0f, 0.0f}, {3.0f, 3.0f}}) {
            // Each line starts 5 units right of the one before, at x = 0, 5 and 10, so its clicks
            // do not land on vertices of an earlier line.
            const wxPoint at = Pixel(x + 5.0f * lines, y);
            Click(at.x, at.y);
        }
        ++lines;
        C2DPolygon* line = m_world->m_currentPolygon;
        ASSERT_NE(line, nullptr);
        wxKeyEvent press(wxEVT_CHAR_HOOK);
        press.m_keyCode = key;
        // The hook event is handed to the window, and its event object tells which child had the
        // key; Enter is meant for the area here, not for a list or button.
        press.SetEventObject(m_modeller->GetDrawingArea());
        m_modeller->ProcessWindowEvent(press);
        EXPECT_EQ(m_world->m_currentPolygon, nullptr);
        EXPECT_EQ(line->m_underConstruction, 0);
        EXPECT_EQ(line->m_indexCount, 3);  // open: the last index is not the first
        EXPECT_NE(line->GetVertexIndex(2), line->GetVertexIndex(0));
        EXPECT_EQ(m_engine->m_rubberLineShown, 0);
        EXPECT_EQ(grid->Get2DPolygonNum(), lines);
        EXPECT_TRUE(m_modeller->IsShown());
    }
    // With nothing under construction Escape changes nothing either.
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    m_modeller->ProcessWindowEvent(escape);
    EXPECT_TRUE(m_modeller->IsShown());
    EXPECT_EQ(grid->Get2DPolygonNum(), lines);
}

// Counts the Escape presses the toolkit hands to any window.
class EscapeCounter : public wxEventFilter {
public:
    // The toolkit keeps only a pointer to the filter, so the destructor has to take it out again
    // before the object is gone.
    EscapeCounter() { wxEvtHandler::AddFilter(this); }
    ~EscapeCounter() override { wxEvtHandler::RemoveFilter(this); }
    // Called before an event reaches its handlers. The type is tested first because the cast is
    // valid only for key events, and Event_Skip lets the event go on as usual, so counting does
    // not change what Escape does.
    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() == wxEVT_CHAR_HOOK && static_cast<wxKeyEvent&>(event).GetKeyCode() == WXK_ESCAPE)
            ++count;
        return Event_Skip;
    }
    int count = 0;
};

// Runs the whole path with simulated input: draw a quad, press Escape twice, start another quad,
// then leave through File > Exit and find the first quad as a 3D object.
TEST_F(ModellerTest, AQuadDrawnWithRealInputOutlivesEscapeAndExitSendsItTo3D) {
    // As Tools > 2D Modeller leaves it with nothing selected in 3D.
    m_engine->ImportSelectedPolygonsFrom3D(m_doc->m_pEngine);
    C2DPolygonsGrid* grid = MakeGrid("hull", "deck");
    // Without snapping, the vertices stay where the clicks fall, which the comparison of the 3D
    // corners at the end relies on.
    m_modeller->m_nSnapToGrid = 0;
    m_modeller->m_nSnapToVertex = 0;
    Tools().OnButton(CDlg2DToolsPanel::IDC_QUAD);
    m_modeller->ShowModeller(true);
    ui::RenderCanvas* area = m_modeller->GetDrawingArea();
    ASSERT_TRUE(PumpUntil([&] { return area->IsShownOnScreen(); }));
    wxUIActionSimulator sim;
    sim.MouseMove(area->GetScreenRect().GetPosition() + wxPoint(5, 5));
    m_modeller->Raise();
    // Simulated input goes through the window system, so the window has to be active before clicks
    // and keys can be relied on to reach it.
    ASSERT_TRUE(PumpUntil([&] { return m_modeller->IsActive(); }));
    // Returns without waiting for the click's effect; the caller pumps until the result it expects
    // is there.
    auto clickAt = [&](float x, float y) {
        sim.MouseMove(area->ClientToScreen(Pixel(x, y)));
        PumpPending();
        sim.MouseClick();
    };
    const C2DVertex corners[] = {V(0, 0), V(4, 0), V(4, 4), V(0, 4)};
    for (int k = 0; k < 4; ++k) {
        clickAt(corners[k].x, corners[k].y);
        // Waiting for each vertex before the next click keeps the corners in order and names the
        // corner at which the input got lost.
        ASSERT_TRUE(PumpUntil([&] { return grid->GetVertexNum() == k + 1; })) << "corner " << k;
    }
    ASSERT_EQ(grid->Get2DPolygonNum(), 1);
    C2DPolygon* quad = grid->Get2DPolygon(0);
    // Four vertices but five indices: a closed outline takes one more index than it has corners,
    // unlike the open polyline above with three for three.
    ASSERT_EQ(quad->m_indexCount, 5);
    EXPECT_EQ(m_world->m_currentPolygon, nullptr);

    // The first Escape ends a quad begun by one click; the second finds
    // nothing to end. The window and the drawing stay.
    EscapeCounter escapes;
    clickAt(7, 0);
    ASSERT_TRUE(PumpUntil([&] { return m_world->m_currentPolygon != nullptr; }));
    for (int n = 1; n <= 2; ++n) {
        sim.Char(WXK_ESCAPE);
        // The counter shows that the key really arrived. Without it the second Escape, which
        // changes nothing, could not be told from one that was never delivered.
        ASSERT_TRUE(PumpUntil([&] { return escapes.count == n; })) << "Escape " << n;
        PumpPending();
        EXPECT_EQ(m_world->m_currentPolygon, nullptr);
        EXPECT_TRUE(m_modeller->IsShown()) << "Escape " << n;
    }
    EXPECT_EQ(grid->Contains2DPolygon(quad), quad);
    EXPECT_EQ(quad->m_indexCount, 5);
    // The quad tool starts anew after the Escape.
    clickAt(7, 4);
    ASSERT_TRUE(PumpUntil([&] { return m_world->m_currentPolygon != nullptr; }));
    EXPECT_EQ(m_world->m_currentPolygon->m_indexCount, 1);
    // Ends the quad just begun, so that neither leftover is under construction when it is deleted.
    m_modeller->EndConstruction();
    // Both unfinished quads are still in the grid and would otherwise be there at the exit. The
    // higher index goes first, so that removing it does not shift the other one.
    m_world->Delete2DPolygon(grid->Get2DPolygon(2));
    m_world->Delete2DPolygon(grid->Get2DPolygon(1));

    // File > Exit is enabled (and so is every command without a mode rule),
    // and sends the quad into the 3D world.
    UpdateMenus(*m_modeller);
    wxMenuBar* bar = m_modeller->GetMenuBar();
    for (int id : {CDlg2DModeller::ID_FILE_EXIT, CDlg2DModeller::ID_UV_BACKGROUND_INSERTFROMFILE,
                   CDlg2DModeller::ID_UV_BACKGROUND_GETCURRENT, CDlg2DModeller::ID_TOOLS_POLYGONDIVIDER,
                   CDlg2DModeller::ID_TOOLS_TEXTURING, CDlg2DModeller::ID_TOOLS_POLYGONEDITTOOLS,
                   CDlg2DModeller::ID_OPTIONS_GRID})
        EXPECT_TRUE(bar->IsEnabled(id)) << id;
    CWorld* world3D = m_doc->m_pEngine->world;
    auto objects = [&] {
        std::vector<CWJObject*> all;
        for (CWJObject* o = world3D->GetWJObjectList(); o != nullptr; o = o->GetNextNode()) all.push_back(o);
        return all;
    };
    // Taken before the exit, since the 3D world may already hold objects; only the growth by one
    // counts.
    const std::size_t before = objects().size();
    ModalDriver driver;
    // Must be set up before the exit command: the dialog it opens blocks inside ProcessWindowEvent
    // until something closes it. Pending() being 0 afterwards shows that a dialog did come up and
    // was answered.
    driver.RunInNextModal([](wxDialog& shown) { shown.EndModal(wxID_OK); });
    wxCommandEvent exit(wxEVT_MENU, CDlg2DModeller::ID_FILE_EXIT);
    m_modeller->ProcessWindowEvent(exit);
    EXPECT_EQ(driver.Pending(), 0u);
    EXPECT_FALSE(m_modeller->IsShown());
    ASSERT_EQ(objects().size(), before + 1);
    // The new object is taken from the end of the list, and its name is that of the shape object
    // made at the start.
    CWJObject* object = objects().back();
    EXPECT_STREQ(object->GetName(), "hull");
    const CPolygonsGrid* grid3D = MainGrid(object);
    ASSERT_EQ(grid3D->GetPolygonNum(), 1);
    const CPolygon* polygon = grid3D->GetPolygon(0);
    ASSERT_EQ(polygon->GetVertexNum(), 4);
    // The corners must also keep their order: corner 2, drawn at (4, 4), is expected at (4, 0, 4).
    // The small tolerance allows for the way from pixels back to world units.
    for (int k = 0; k < 4; ++k)  // the XZ plane: (x, y) becomes (x, 0, y)
        EXPECT_LT(polygon->GetSpaceVertex(k)->Distance(WorldPoint(corners[k].x, 0, corners[k].y)), 1e-3f) << k;
}

}  // namespace
