// Page 1 "Patch" on the main frame: the tool buttons, which of them act
// without a document, and the plain button that hides the selected polygons.
#include "WJEdit2/Panels/CDlgPatchToolBar.h"

#include "WJEngine2/Engine/CEngine.h"
#include "platform/win32/MessageBox.h"
#include "tests/Shell/ToolsPagesFixture.h"
#include "tests/support/WorldFixtures.h"

namespace {

using PatchPageTest = ToolsPagesTest;

TEST_F(PatchPageTest, ButtonsWithTheirPicturesAndTooltips) {
    // Listed in page order, so index i gives both the button's position and its expected control
    // id.
    const std::pair<int, const char*> buttons[] = {
        {1043, "spline surface (creating, editing)"},
        {1044, "closed spline surface (creating, editing)"},
        {1045, "fragmentation spline surface"},
        {1046, "deleting selected polygons on spline surface"},
        {1047, "manual alignment of vertex"},
    };
    // Stops before the loop asks for a button the page doesn't have.
    ASSERT_EQ(Page(1)->GetButtonCount(), 5);
    for (int i = 0; i < 5; ++i) {
        ui::BitmapButton* button = Page(1)->GetButton(i);
        EXPECT_EQ(button->GetId(), buttons[i].first);
        EXPECT_EQ(button->GetToolTipText(), buttons[i].second);
        EXPECT_TRUE(button->HasPicture()) << buttons[i].first;
        // Button 1046 is the plain one: it acts at once and has no panel to keep it pressed for,
        // which is why the latching test below leaves it out.
        EXPECT_EQ(button->IsPlain(), buttons[i].first == 1046) << buttons[i].first;
    }
}

TEST_F(PatchPageTest, ToolButtonsShowTheirPanelsPressedThenReleased) {
    ExpectLatchingRow(1, {{1043, 4}, {1044, 5}, {1045, 6}, {1047, 7}});
}

// A deaf button shows no panel and its word stays 0. The other three show their panels and stay
// pressed with a word of 1.
TEST_F(PatchPageTest, WithoutADocumentOnlyTheSplineSurfaceButtonIsDeaf) {
    WithoutDocument();
    const struct {
        int control;
        Log shown;
        int word;
    } cases[] = {
        {1043, {}, 0},
        {1044, {"5:state1"}, 1},
        {1045, {"6:state1"}, 1},
        {1047, {"7:state1"}, 1},
    };
    for (const auto& c : cases) {
        // Releases what the previous case pressed. The log is cleared after that, so messages from
        // the release are not taken for the click's.
        ReleaseEveryPage();
        m_log.clear();
        Click(1, c.control);
        EXPECT_EQ(Shown(), c.shown) << c.control;
        EXPECT_EQ(Word(1, c.control), c.word) << c.control;
    }
}

TEST_F(PatchPageTest, ClosingThePolygonsAsksThenHidesTheSelectedOnOkOnly) {
    CWJObject* object = AddFlatGridObject(*m_doc->m_pEngine->world, 2, 0.0f, 0.0f, 0.0f);
    ASSERT_NE(object, nullptr);
    CPolygonsGrid* grid = MainGrid(object);
    // Polygon 1 is the selected one. Polygon 0 stays unselected to show that the command leaves
    // such polygons alone.
    grid->GetPolygon(1)->m_selected = 1;
    MessageBoxScript boxes;
    // Cancel has to come first: OK closes the polygon and marks the document modified, and neither
    // is reset between the two rounds.
    const struct {
        int answer;
        int closed;
    } cases[] = {{win32::IDCANCEL, 0}, {win32::IDOK, 1}};
    for (const auto& c : cases) {
        Page(1)->SetState(1, 1);  // the page's own words stay as they are
        // A pressed button on another page, to show that the click releases it whichever answer is
        // given.
        Page(4)->SetState(0, 1);
        boxes.Clear();
        // The answer is queued before the click, because the question is asked while the click is
        // being handled.
        boxes.Answer(c.answer);
        m_log.clear();
        // Any value but 0 would do: a view asked for its next frame has its time set to 0, so a
        // change can be told from no change.
        for (int n = 1; n <= 6; ++n) m_doc->GetCamera(n)->lastFrameTime = 10000u;
        Click(1, 1046);
        // The box is read by index below, so a missing one must end the test here.
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, "Close the polygons?");
        EXPECT_EQ(boxes.Boxes()[0].caption, "Warning");
        EXPECT_EQ(boxes.Boxes()[0].type, win32::MB_OKCANCEL);
        EXPECT_EQ(grid->GetPolygon(1)->m_closed, c.closed) << c.answer;
        EXPECT_EQ(grid->GetPolygon(0)->m_closed, 0) << c.answer;
        EXPECT_EQ(m_doc->IsModified(), c.closed == 1) << c.answer;
        // Every view is asked for its next frame: no pane keeps showing them.
        for (int n = 1; n <= 6; ++n)
            EXPECT_EQ(m_doc->GetCamera(n)->lastFrameTime == 0u, c.closed == 1) << c.answer << ", view " << n;
        // Button 1044, at index 1, is still down from the setup above, and 1046, at index 3, has
        // not latched.
        EXPECT_EQ(Pressed(1), (std::vector<int>{0, 1, 0, 0, 0})) << c.answer;
        EXPECT_EQ(Page(4)->GetState(0), 0) << "the other pages are released on " << c.answer;
        EXPECT_TRUE(Shown().empty()) << c.answer;
    }
}

}  // namespace
