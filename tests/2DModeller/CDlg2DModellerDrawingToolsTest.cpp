/*
 * Drives the 2D modeller's drawing tools with simulated button presses and mouse input, then
 * checks the vertices and polygons that end up in the grid. A typical test picks a tool, converts
 * world coordinates to pixels, clicks or drags there, and reads back the grid, the engine's rubber
 * line or rectangle, and the polygon under construction. Dialogs and message boxes are answered by
 * scripts that must be set up before the mouse action that opens them. Closed shapes repeat their
 * first vertex as a last index, so the expected index count is the corner count plus one.
 */
#include "tests/2DModeller/ModellerFixture.h"

#include "WJEdit2/Shell/CDlgString.h"
#include "WJEngine2/Engine/CEngine.h"
#include "platform/win32/MessageBox.h"
#include "tests/support/WorldFixtures.h"

#include <wx/textctrl.h>

#include <cmath>

namespace {

// Adds world-coordinate mouse helpers and a current grid to the modeller fixture. Both snap
// buttons are pressed once in SetUp, so a test that needs snapping presses the button again to
// turn it back on.
class DrawingToolsTest : public ModellerTest {
protected:
    void SetUp() override {
        ModellerTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the code below would go on with a half-built fixture.
        if (HasFatalFailure()) return;
        m_grid = MakeGrid();
        // Snapping off unless a test wants it: points land where clicked.
        Tools().OnButton(CDlg2DToolsPanel::IDC_SNAP_TO_GRID);
        Tools().OnButton(CDlg2DToolsPanel::IDC_SNAP_TO_VERTEX);
    }
    void ClickAt(float x, float y) {
        const wxPoint at = Pixel(x, y);
        Click(at.x, at.y);
    }
    // Press, move and release go out separately, because the drag tools take one corner from the
    // press and the opposite one from the release.
    void DragFromTo(float x1, float y1, float x2, float y2) {
        const wxPoint a = Pixel(x1, y1);
        const wxPoint b = Pixel(x2, y2);
        Press(a.x, a.y);
        Move(b.x, b.y);
        Release(b.x, b.y);
    }
    // The segment prompt answered with the text (Cancel when cancel).
    static void AnswerSegments(ModalDriver& driver, const std::string& text, bool cancel) {
        // The lambda runs later, when the dialog opens during a drag, so it captures text and
        // cancel by value; references would dangle once this function has returned.
        driver.RunInNextModal([=](wxDialog& shown) {
            auto* prompt = dynamic_cast<CDlgString*>(&shown);
            ASSERT_NE(prompt, nullptr);
            EXPECT_EQ(prompt->m_strPrompt, "enter ellipse segement number (4-64)");
            auto* field = dynamic_cast<wxTextCtrl*>(shown.FindWindow(CDlgString::IDC_STRING));
            // The field starts at 8 each time the prompt opens; a count given for an earlier
            // ellipse is not carried over.
            EXPECT_EQ(field->GetValue(), "8");
            field->SetValue(text);
            const int id = cancel ? wxID_CANCEL : wxID_OK;
            // The event is sent to the button itself, so the dialog closes through its normal OK
            // or Cancel handling and the modal loop ends.
            wxCommandEvent press(wxEVT_BUTTON, id);
            press.SetEventObject(shown.FindWindow(id));
            shown.FindWindow(id)->ProcessWindowEvent(press);
        });
    }
    // Relies on new polygons being appended at the end of the grid. With no polygons the index
    // asked for is -1, so tests that may face an empty grid check the result for null.
    C2DPolygon* LastPolygon() const { return m_grid->Get2DPolygon(m_grid->Get2DPolygonNum() - 1); }

    // Not deleted here. A test that switches to another grid must reassign it, or the checks would
    // read the wrong one.
    C2DPolygonsGrid* m_grid = nullptr;
};

TEST_F(DrawingToolsTest, AddAVertexAppendsTheClickedPoint) {
    Tools().OnButton(CDlg2DToolsPanel::IDC_ADD_VERTEX);
    ClickAt(3, -2);
    ClickAt(3, -2);  // no duplicate check
    ASSERT_EQ(m_grid->GetVertexNum(), 2);
    EXPECT_FLOAT_EQ(m_grid->m_vertices[0].x, 3.0f);
    EXPECT_FLOAT_EQ(m_grid->m_vertices[0].y, -2.0f);
}

TEST_F(DrawingToolsTest, TriangleAndQuadByVertexesAskBeforeRepeatingAVertex) {
    for (int i = 0; i < 4; ++i) {
        const C2DVertex v = V(static_cast<float>(i * 4), static_cast<float>(i % 2) * 4.0f);
        m_grid->AddVertex(&v, false);
    }
    struct Case {
        int tool;
        int corners;
        int answer;  // to the repeat question
    };
    for (const Case& c : {Case{CDlg2DToolsPanel::IDC_TRIANGLE_BY_VERTEXES, 3, win32::IDNO},
                          Case{CDlg2DToolsPanel::IDC_QUAD_BY_VERTEXES, 4, win32::IDYES}}) {
        SCOPED_TRACE(c.corners);
        Tools().OnButton(c.tool);
        // Created anew for each case, so the count of one box below covers this tool alone.
        MessageBoxScript boxes;
        const int before = m_grid->Get2DPolygonNum();
        auto hoverAndClick = [&](int vertex) {
            const wxPoint at = Pixel(m_grid->m_vertices[vertex].x, m_grid->m_vertices[vertex].y);
            Move(at.x, at.y, 0);
            Click(at.x, at.y);
        };
        hoverAndClick(0);
        boxes.Answer(c.answer);
        hoverAndClick(0);  // again: the question
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text,
                  "Vertex with such index is already include. Would you like to include this one");
        EXPECT_EQ(boxes.Boxes()[0].caption, "Warning");
        // The polygon closes itself at its last corner, which clears m_currentPolygon and stops
        // the loop. After No the triangle holds 0 and takes 1 and 2; after Yes the quad holds 0, 0
        // and also takes 1 and 2. Vertex 3 would be clicked only if a polygon failed to close in
        // time.
        for (int v = 1; m_world->m_currentPolygon != nullptr && v < 4; ++v) hoverAndClick(v);
        ASSERT_EQ(m_grid->Get2DPolygonNum(), before + 1);
        C2DPolygon* polygon = LastPolygon();
        EXPECT_EQ(polygon->m_indexCount, c.corners + 1);
        EXPECT_EQ(polygon->GetVertexIndex(c.corners), polygon->GetVertexIndex(0));
        EXPECT_EQ(polygon->m_underConstruction, 0);
        EXPECT_EQ(m_world->m_currentPolygon, nullptr);
        Tools().OnButton(c.tool);
    }
}

TEST_F(DrawingToolsTest, APolylineEndedByEnterStaysOpen) {
    Tools().OnButton(CDlg2DToolsPanel::IDC_POLYLINE);
    ClickAt(0, 0);
    EXPECT_EQ(m_engine->m_rubberLineShown, 1);
    ClickAt(2, 0);
    ClickAt(2, 2);
    const wxPoint at = Pixel(5, 5);
    // Moves without clicking: the rubber line follows to (5, 5), but the point must not join the
    // polyline, which keeps its three clicked indices.
    Move(at.x, at.y, 0);
    EXPECT_FLOAT_EQ(m_engine->m_rubberLineEnd.x, 5.0f);
    m_modeller->EndConstruction();
    C2DPolygon* line = LastPolygon();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->m_indexCount, 3);
    EXPECT_NE(line->GetVertexIndex(2), line->GetVertexIndex(0));
    EXPECT_EQ(m_engine->m_rubberLineShown, 0);
    EXPECT_EQ(m_world->m_currentPolygon, nullptr);
}

TEST_F(DrawingToolsTest, ARectangleByAClickGivesFourCoincidentVerticesAndFiveIndices) {
    Tools().OnButton(CDlg2DToolsPanel::IDC_RECTANGLE);
    ClickAt(1, 1);
    ASSERT_EQ(m_grid->GetVertexNum(), 4);
    C2DPolygon* polygon = LastPolygon();
    ASSERT_NE(polygon, nullptr);
    EXPECT_EQ(polygon->m_indexCount, 5);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(m_grid->m_vertices[i].x, 1.0f);
        EXPECT_FLOAT_EQ(m_grid->m_vertices[i].y, 1.0f);
    }
    // A drag: corners in the order (x1, y1), (x2, y1), (x2, y2), (x1, y2).
    DragFromTo(0, 0, 3, 2);
    ASSERT_EQ(m_grid->GetVertexNum(), 8);
    const float expected[4][2] = {{0, 0}, {3, 0}, {3, 2}, {0, 2}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(m_grid->m_vertices[4 + i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(m_grid->m_vertices[4 + i].y, expected[i][1]) << i;
    }
    // The first rectangle took vertices 0 to 3, so this one starts at vertex 4, and its fifth
    // index closes the outline by repeating it.
    EXPECT_EQ(LastPolygon()->GetVertexIndex(4), 4);
    EXPECT_EQ(m_engine->m_rubberRectShown, 0);
}

TEST_F(DrawingToolsTest, TheEllipsePromptGivesAnEvenSegmentCountFromFourToSixtyFour) {
    Tools().OnButton(CDlg2DToolsPanel::IDC_ELLIPSE);
    struct Case {
        const char* typed;
        bool cancel;
        int segments;
    };
    // Out-of-range numbers are clamped (3 to 4, 65 to 64), odd ones go up to the next even number
    // (7 to 8), and text that is no number ends at the minimum of 4. Cancel drops the typed 12 and
    // still draws, with the default 8.
    for (const Case& c : {Case{"3", false, 4}, Case{"65", false, 64}, Case{"7", false, 8}, Case{"12", true, 8},
                          Case{"abc", false, 4}}) {
        SCOPED_TRACE(c.typed);
        ModalDriver driver;
        AnswerSegments(driver, c.typed, c.cancel);
        // The ellipses pile up in one grid, so each case measures from the vertex count before its
        // own drag.
        const int first = m_grid->GetVertexNum();
        DragFromTo(0, 0, 4, 2);
        // Nothing pending means the prompt really opened and used up the scripted answer.
        EXPECT_EQ(driver.Pending(), 0u);
        ASSERT_EQ(m_grid->GetVertexNum() - first, c.segments);
        C2DPolygon* polygon = LastPolygon();
        EXPECT_EQ(polygon->m_indexCount, c.segments + 1);
        EXPECT_EQ(polygon->GetVertexIndex(c.segments), first);
        // From (cx + a, cy) through y >= cy to (cx - a, cy) and back.
        EXPECT_NEAR(m_grid->m_vertices[first].x, 4.0f, 1e-4f);
        EXPECT_NEAR(m_grid->m_vertices[first].y, 1.0f, 1e-4f);
        EXPECT_NEAR(m_grid->m_vertices[first + c.segments / 2].x, 0.0f, 1e-4f);
        // The drag from (0, 0) to (4, 2) gives centre (2, 1), so y is compared with 1. With 8
        // segments, vertices 1 to 3 lie above it, 5 to 7 below, and 0 and 4 on it.
        for (int k = 1; k < c.segments / 2; ++k) EXPECT_GT(m_grid->m_vertices[first + k].y, 1.0f) << k;
        for (int k = c.segments / 2 + 1; k < c.segments; ++k) EXPECT_LT(m_grid->m_vertices[first + k].y, 1.0f) << k;
    }
}

TEST_F(DrawingToolsTest, AnEllipseWithoutWidthHasFiniteHeights) {
    Tools().OnButton(CDlg2DToolsPanel::IDC_ELLIPSE);
    ModalDriver driver;
    AnswerSegments(driver, "4", false);
    // Both ends share x = 2, so the half-width is 0 while the centre height and half-height are
    // both 2. Heights obtained by dividing by the half-width would not be finite here.
    DragFromTo(2, 0, 2, 4);
    ASSERT_EQ(m_grid->GetVertexNum(), 4);
    const float heights[4] = {2.0f, 4.0f, 2.0f, 0.0f};  // cy + b |sin t|, then cy - b |sin t|
    for (int k = 0; k < 4; ++k) {
        EXPECT_TRUE(std::isfinite(m_grid->m_vertices[k].y)) << k;
        EXPECT_NEAR(m_grid->m_vertices[k].x, 2.0f, 1e-4f) << k;
        EXPECT_NEAR(m_grid->m_vertices[k].y, heights[k], 1e-4f) << k;
    }
}

TEST_F(DrawingToolsTest, TriangleByClicksClosesAtTheThirdAndReusesAVertexForTheQuad) {
    Tools().OnButton(CDlg2DToolsPanel::IDC_TRIANGLE);
    ClickAt(0, 0);
    ClickAt(4, 0);
    const wxPoint hover = Pixel(3, 3);
    Move(hover.x, hover.y, 0);
    EXPECT_FLOAT_EQ(m_engine->m_rubberLineEnd.x, 3.0f);
    ClickAt(4, 4);
    C2DPolygon* triangle = LastPolygon();
    EXPECT_EQ(triangle->m_indexCount, 4);
    EXPECT_EQ(triangle->GetVertexIndex(3), triangle->GetVertexIndex(0));
    EXPECT_EQ(m_engine->m_rubberLineShown, 0);
    EXPECT_EQ(m_modeller->m_pConstructionPolygon, nullptr);

    // The quad: a second click on the same point reuses the vertex, asks and
    // on No keeps the corners.
    Tools().OnButton(CDlg2DToolsPanel::IDC_QUAD);
    MessageBoxScript boxes;
    boxes.Answer(win32::IDNO);
    ClickAt(4, 0);
    ClickAt(4, 0);
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    // The triangle left (0, 0), (4, 0) and (4, 4) as vertices 0 to 2. Clicking (4, 0) picks up
    // vertex 1 even with vertex snapping off, so no fourth vertex appears.
    EXPECT_EQ(m_grid->GetVertexNum(), 3);
    C2DPolygon* quad = LastPolygon();
    EXPECT_NE(quad, triangle);
    EXPECT_EQ(quad->m_indexCount, 1);
    EXPECT_EQ(quad->GetVertexIndex(0), 1);
}

TEST_F(DrawingToolsTest, SnappingToAVertexWithinSixPixelsAndToTheGrid) {
    const C2DVertex existing = V(2.0f, 2.0f);
    m_grid->AddVertex(&existing, false);
    Tools().OnButton(CDlg2DToolsPanel::IDC_SNAP_TO_VERTEX);
    Tools().OnButton(CDlg2DToolsPanel::IDC_ADD_VERTEX);
    // 16 + 16 = 32 is below the limit of 6 squared, 36, so the click lands exactly on the existing
    // vertex.
    const wxPoint near = Pixel(2, 2) + wxPoint(4, -4);  // 32 squared pixels
    Click(near.x, near.y);
    ASSERT_EQ(m_grid->GetVertexNum(), 2);
    EXPECT_FLOAT_EQ(m_grid->m_vertices[1].x, 2.0f);
    EXPECT_FLOAT_EQ(m_grid->m_vertices[1].y, 2.0f);
    const wxPoint far = Pixel(2, 2) + wxPoint(5, 5);  // 50: too far
    Click(far.x, far.y);
    // Five pixels moved the point by 0.5, so the view has ten pixels to a unit and the click was
    // left unsnapped.
    EXPECT_FLOAT_EQ(m_grid->m_vertices[2].x, 2.5f);

    // Grid snapping: the subgrid node (step 2) 3 pixels away.
    Tools().OnButton(CDlg2DToolsPanel::IDC_SNAP_TO_VERTEX);
    Tools().OnButton(CDlg2DToolsPanel::IDC_SNAP_TO_GRID);
    m_camera->gridStep = 10.0f;
    m_camera->subgridStep = 2.0f;
    // Three pixels put the click at x = 4.3. Neither 4 nor 6 is a multiple of the main step 10, so
    // only the subgrid can pull it to (4, 6).
    const wxPoint offGrid = Pixel(4, 6) + wxPoint(3, 0);
    Click(offGrid.x, offGrid.y);
    ASSERT_EQ(m_grid->GetVertexNum(), 4);
    EXPECT_FLOAT_EQ(m_grid->m_vertices[3].x, 4.0f);
    EXPECT_FLOAT_EQ(m_grid->m_vertices[3].y, 6.0f);
}

TEST_F(DrawingToolsTest, ATriangleInPolygons3DModeCreatesItsPolygonIn3D) {
    CWJObject* object = ImportGroundQuad();
    // The import works with its own current grid, so the one made in SetUp is no longer the one
    // being drawn on.
    m_grid = m_world->m_currentPolygonsGrid;
    ASSERT_NE(m_grid, nullptr);
    const int before = MainGrid(object)->GetPolygonNum();
    m_modeller->m_nMode = 3;
    // Clears the flag after the import and setup, so that a later change can only come from the
    // clicks. Two corners must leave it clear; the third closes the triangle, creates the 3D
    // polygon and sets it.
    m_doc->Modify(false);
    Tools().OnButton(CDlg2DToolsPanel::IDC_TRIANGLE);
    ClickAt(3, 3);
    ClickAt(5, 3);
    EXPECT_FALSE(m_doc->IsModified());
    ClickAt(5, 5);
    EXPECT_EQ(MainGrid(object)->GetPolygonNum(), before + 1);
    EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(DrawingToolsTest, ADeletedPolygonUnderConstructionIsForgotten) {
    Tools().OnButton(CDlg2DToolsPanel::IDC_TRIANGLE);
    ClickAt(0, 0);
    C2DPolygon* started = m_modeller->m_pConstructionPolygon;
    ASSERT_NE(started, nullptr);
    // From here on the pointer in started dangles and must not be dereferenced.
    m_grid->Delete2DPolygon(started);
    ClickAt(4, 0);  // a new polygon, never the freed one
    ASSERT_EQ(m_grid->Get2DPolygonNum(), 1);
    // One index shows that the click began a fresh polygon; continuing the old one would have
    // carried its first corner along.
    EXPECT_EQ(LastPolygon()->m_indexCount, 1);
}

}  // namespace
