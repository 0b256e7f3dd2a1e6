// The Common page of the Tools Panel on the main frame with recording tool
// panels: its press rules, its zoom buttons, and the rectangle, lasso,
// capture and pan work it does from the view events.
#include "WJEdit2/Shell/CDlgCommonToolBar.h"

#include "WJEdit2/Shell/CViewInputRouter.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/ui/BitmapButton.h"
#include "platform/ui/RenderCanvas.h"
#include "platform/win32/InputCodes.h"
#include "tests/Shell/ToolsPagesFixture.h"
#include "tests/support/WorldFixtures.h"

#include <wx/frame.h>
#include <wx/utils.h>
#include <wx/panel.h>

#include <vector>

namespace {

using B = CDlgCommonToolBar;
using Buttons = std::set<int>;  // pressed Common buttons

using CommonPageTest = ToolsPagesTest;

// Each case sets the pressed buttons, presses one, and compares the whole set afterwards, so a
// button that must stay down is checked as strictly as one that must go up. The panel log and a
// button on another page are checked for the same press.
TEST_F(CommonPageTest, PressRules) {
    struct Case {
        const char* what;
        Buttons before;
        int press;
        Buttons after;
        Log shown;
        bool releasesOtherPages;
    };
    // In the expected log a press that latches a button with a panel gives state1 and the press
    // that releases it gives state2, as panel 51 does for select object. Buttons without a panel
    // leave the log empty.
    const Case cases[] = {
        {"select object keeps the region mode", {B::kSelectSquareRegion, B::kMoveObject, B::kMoveEye,
         B::kCreatePolyLine}, B::kSelectObject, {B::kSelectObject, B::kSelectSquareRegion}, {"51:state1"}, true},
        {"select object released", {B::kSelectObject}, B::kSelectObject, {}, {"51:state2"}, true},
        {"square region", {B::kSelectObject, B::kSelectPolygonalRegion, B::kRotateObject, B::kMoveEye,
         B::kCreatePreWorld}, B::kSelectSquareRegion, {B::kSelectObject, B::kSelectSquareRegion}, {}, false},
        {"polygonal region", {B::kSelectSquareRegion, B::kScaleObject, B::kCreatePolyLine},
         B::kSelectPolygonalRegion, {B::kSelectPolygonalRegion}, {}, false},
        {"move object releases both regions and select object", {B::kSelectObject, B::kSelectSquareRegion,
         B::kSelectPolygonalRegion, B::kRotateObject, B::kMoveEye, B::kCreatePolyLine, B::kCreatePreWorld,
         B::kObjectMode, B::kAxisX}, B::kMoveObject, {B::kMoveObject, B::kObjectMode, B::kAxisX}, {"48:state1"},
         true},
        {"rotate object", {B::kMoveObject}, B::kRotateObject, {B::kRotateObject}, {"49:state1"}, true},
        {"scale object released", {B::kScaleObject}, B::kScaleObject, {}, {"50:state2"}, true},
        {"one edit level", {B::kObjectMode, B::kAxisX}, B::kVertexMode, {B::kVertexMode, B::kAxisX}, {}, false},
        {"edit level released", {B::kPolygonMode}, B::kPolygonMode, {}, {}, false},
        {"X and Y, then Z releases Y", {B::kAxisX, B::kAxisY}, B::kAxisZ, {B::kAxisX, B::kAxisZ}, {}, false},
        {"X again leaves Z", {B::kAxisX, B::kAxisZ}, B::kAxisX, {B::kAxisZ}, {}, false},
        {"Y with X and Z releases Z", {B::kAxisX, B::kAxisZ}, B::kAxisY, {B::kAxisX, B::kAxisY}, {}, false},
        {"an axis releases the vector axis", {B::kAxisVector}, B::kAxisY, {B::kAxisY}, {}, false},
        {"the vector axis releases the axes", {B::kAxisX, B::kAxisY}, B::kAxisVector, {B::kAxisVector}, {}, false},
        {"move eye", {B::kSelectObject, B::kSelectSquareRegion, B::kMoveObject, B::kCreatePolyLine, B::kVertexMode},
         B::kMoveEye, {B::kMoveEye, B::kSelectSquareRegion, B::kVertexMode}, {}, true},
        {"create poly line", {B::kCreatePreWorld, B::kMoveEye, B::kSelectObject, B::kSelectSquareRegion},
         B::kCreatePolyLine, {B::kCreatePolyLine, B::kSelectSquareRegion}, {"1:state1"}, true},
        {"create pre world", {B::kCreatePolyLine}, B::kCreatePreWorld, {B::kCreatePreWorld}, {"2:state1"}, true},
    };
    // Page 3 stands for the other pages: its word 0 is set before every press and reads 0
    // afterwards only if the press released that page.
    CToolsPanelPage* other = m_tabs->GetPage(3);
    ASSERT_NE(other, nullptr);
    for (const Case& c : cases) {
        SetCommonPressed(c.before);
        other->SetState(0, 1);
        // Cleared after the setup, so only what the press itself causes is compared.
        m_log.clear();
        m_common->PressButton(c.press);
        EXPECT_EQ(CommonPressed(), c.after) << c.what;
        EXPECT_EQ(Shown(), c.shown) << c.what;
        EXPECT_EQ(other->GetState(0), c.releasesOtherPages ? 0 : 1) << c.what;
        // The buttons show their words at once.
        for (int i = 0; i < B::kStates; ++i)
            EXPECT_EQ(m_common->GetButton(i)->GetState(), static_cast<unsigned>(m_common->GetState(i))) << c.what;
        // The range test relies on the axis buttons being numbered in one run from kAxisX to
        // kAxisVector. The engine's lock flags have to follow the words, including those of an
        // axis that another axis released.
        if (c.press >= B::kAxisX && c.press <= B::kAxisVector) {
            EXPECT_EQ(m_engine->lockX, m_common->GetState(B::kAxisX)) << c.what;
            EXPECT_EQ(m_engine->lockY, m_common->GetState(B::kAxisY)) << c.what;
            EXPECT_EQ(m_engine->lockZ, m_common->GetState(B::kAxisZ)) << c.what;
            EXPECT_EQ(m_engine->lockDirectionOn, m_common->GetState(B::kAxisVector)) << c.what;
        }
    }
}

TEST_F(CommonPageTest, SetAxesThenXLeavesOnlyY) {
    SetCommonPressed({B::kAxisVector});
    // SetAxes puts three axes down at once, more than any single press in the PressRules cases
    // leaves, and releases the vector axis.
    m_common->SetAxes(true, true, true);
    EXPECT_EQ(CommonPressed(), (Buttons{B::kAxisX, B::kAxisY, B::kAxisZ}));
    EXPECT_EQ(m_engine->lockX + m_engine->lockY + m_engine->lockZ, 3);
    EXPECT_EQ(m_engine->lockDirectionOn, 0);
    // X goes up because it was pressed, and Z goes up with it, so one press takes the locks from
    // three axes to Y alone.
    m_common->PressButton(B::kAxisX);
    EXPECT_EQ(CommonPressed(), (Buttons{B::kAxisY}));
    EXPECT_EQ(m_engine->lockX, 0);
    EXPECT_EQ(m_engine->lockY, 1);
    EXPECT_EQ(m_engine->lockZ, 0);
}

TEST_F(CommonPageTest, MoveEyeHidesEveryPanelPressedOrReleased) {
    // The button is pressed once from up and once from down; the panel has to go both times, so
    // hiding does not depend on the new state of the button.
    for (bool pressedBefore : {false, true}) {
        SetCommonPressed(pressedBefore ? Buttons{B::kMoveEye} : Buttons{});
        // Panel 48 is shown directly and not by its button, so it is visible whatever the Common
        // words say. The log is cleared afterwards to drop this call.
        m_container->ShowPanel(48, 1);
        ASSERT_TRUE(m_container->GetPanelWindow(48)->IsShown());
        m_log.clear();
        m_common->PressButton(B::kMoveEye);
        EXPECT_EQ(m_common->IsButtonPressed(B::kMoveEye), !pressedBefore);
        EXPECT_FALSE(m_container->GetPanelWindow(48)->IsShown()) << pressedBefore;
        EXPECT_EQ(Shown(), Log{}) << pressedBefore;
    }
}

TEST_F(CommonPageTest, WithoutADocumentOnlyTheModeButtonsLatch) {
    m_main->SetActiveDocument(nullptr);
    // A copy, not a reference: the zoom buttons are pressed in the loop too, and the scale has to
    // be compared with its value before those presses.
    const CCamera before = *m_doc->GetCamera(1);
    for (int i = 0; i < B::kStates; ++i) {
        SetCommonPressed({});
        m_log.clear();
        m_common->PressButton(i);
        // The two region buttons latch, and so does every button numbered from kObjectMode to
        // kMoveEye. The range depends on the order of the constants, so a button inserted between
        // them would be expected to latch as well.
        const bool latches = i == B::kSelectSquareRegion || i == B::kSelectPolygonalRegion ||
                             (i >= B::kObjectMode && i <= B::kMoveEye);
        EXPECT_EQ(m_common->IsButtonPressed(i), latches) << i;
        EXPECT_EQ(Shown(), Log{}) << i;
    }
    EXPECT_EQ(m_doc->GetCamera(1)->GetScaleX(), before.GetScaleX());
}

TEST_F(CommonPageTest, ZoomButtonsFollowTheActiveCamera) {
    struct Case {
        int viewport;
        bool enabled;
    };
    // Camera 1 top, 2 front, 4 perspective; -1 none yet.
    const Case cases[] = {{1, true}, {4, false}, {2, true}, {-1, false}, {5, false}};
    for (const Case& c : cases) {
        m_doc->m_nActiveViewport = c.viewport;
        // The viewport is only a number in the document; the idle update runs before the words are
        // read so that the zoom buttons can follow it.
        m_tabs->OnIdleUpdate();
        for (int i : {B::kScaleMin, B::kScaleMax}) {
            // Only the disabled bit, worth 2, is compared, so a pressed bit in the same word would
            // not disturb the check.
            EXPECT_EQ(m_common->GetState(i) & button_state::kDisabled, c.enabled ? 0 : 2) << c.viewport;
            EXPECT_EQ(m_common->GetButton(i)->GetState(), static_cast<unsigned>(m_common->GetState(i)));
        }
    }
    m_doc->m_nActiveViewport = 1;
    CCamera* top = m_doc->GetCamera(1);
    m_common->PressButton(B::kScaleMin);
    EXPECT_EQ(top->GetScaleX(), 10.0f);
    // One press of kScaleMin left the scale at 10 and two of kScaleMax take it to 40, so the two
    // steps together multiply it by four.
    m_common->PressButton(B::kScaleMax);
    m_common->PressButton(B::kScaleMax);
    EXPECT_EQ(top->GetScaleX(), 40.0f);
    // The zoom buttons act once and do not latch, so no word is left pressed after three presses.
    EXPECT_EQ(CommonPressed(), Buttons{});
}

TEST_F(CommonPageTest, RectangleSelectsLineAndGridPointsWithTheKeysMode) {
    // The 3 x 3 vertices show at (400 + 20 c, 300 - 20 r); the rectangle
    // from (390, 270) to (430, 310) holds columns 0 and 1 of rows 0 and 1.
    CWJObject* object = AddFlatGridObject(*m_engine->world, 2, 0.0f, 0.0f, 0.0f);
    ASSERT_NE(object, nullptr);
    CPolygonsGrid* grid = MainGrid(object);
    using Bytes = std::vector<std::uint8_t>;
    // One byte for each vertex in index order, so a whole selection compares in a single step.
    auto selection = [&] {
        Bytes out;
        for (int i = 0; i < grid->GetVertexNum(); ++i) out.push_back(grid->IsVertexSelected(i));
        return out;
    };
    // A world line with its first point inside, at pixel (410, 290), and its
    // second outside, at (460, 240): the same gesture selects its points.
    CLine* line = m_engine->world->CreateNewLine();
    ASSERT_NE(line, nullptr);
    line->AddNewPointFromVector(WorldPoint(0.5f, 0.0f, 0.5f));
    line->AddNewPointFromVector(WorldPoint(3.0f, 0.0f, 3.0f));
    line->curveType = CLine::kPolyline;
    line->PrepeareSplineData();
    auto linePoints = [&] { return Bytes{line->IsPointSelected(0), line->IsPointSelected(1)}; };
    // Vertices are numbered along the rows, r * 3 + c, so columns 0 and 1 of rows 0 and 1 are the
    // indices 0, 1, 3 and 4.
    const Bytes inside = {1, 1, 0, 1, 1, 0, 0, 0, 0};
    struct Case {
        const char* what;
        bool shift, ctrl;
        std::uint8_t before;
        Bytes after, lineAfter;
    };
    // The starting selection is chosen to make each mode visible. A new selection starts with
    // everything selected, so the points outside must be cleared; Shift starts the same way, and
    // there the points outside must survive while those inside go.
    const Case cases[] = {
        {"new selection", false, false, 1, inside, {1, 0}},
        {"Ctrl adds", false, true, 0, inside, {1, 0}},
        {"Shift removes", true, false, 1, {0, 0, 1, 0, 0, 1, 1, 1, 1}, {0, 1}},
        {"both: a new selection", true, true, 1, inside, {1, 0}},
    };
    SetCommonPressed({B::kSelectObject, B::kSelectSquareRegion});
    for (const Case& c : cases) {
        for (int i = 0; i < grid->GetVertexNum(); ++i) grid->SetVertexSelected(i, c.before);
        for (int i = 0; i < 2; ++i) line->SetPointSelected(i, c.before);
        // The mode is taken from the key flags in the document, not from the flags of the mouse
        // events, which carry only the left button here.
        m_doc->m_bShiftDown = c.shift;
        m_doc->m_bCtrlDown = c.ctrl;
        m_common->OnViewLButtonDown(win32::MK_LBUTTON, 390, 270);
        // The last two arguments are the movement since the previous position: 430 - 390 and 310 -
        // 270 are both 40.
        m_common->OnViewMouseMove(win32::MK_LBUTTON, 430, 310, 40, 40);
        m_common->OnViewLButtonUp(0, 430, 310);
        EXPECT_EQ(selection(), c.after) << c.what;
        EXPECT_EQ(linePoints(), c.lineAfter) << c.what;
    }
    // Without "select object" the same drag selects nothing.
    for (int i = 0; i < grid->GetVertexNum(); ++i) grid->SetVertexSelected(i, 0);
    SetCommonPressed({B::kSelectSquareRegion});
    m_common->OnViewLButtonDown(win32::MK_LBUTTON, 390, 270);
    m_common->OnViewLButtonUp(0, 430, 310);
    EXPECT_EQ(selection(), Bytes(9, 0));
}

TEST_F(CommonPageTest, LassoStaysOpenUntilADoubleClickClosesIt) {
    SetCommonPressed({B::kSelectObject, B::kSelectPolygonalRegion});
    // One press a corner; the double click ends it as the router gives it:
    // double click, then press.
    const int corners[3][2] = {{390, 310}, {430, 310}, {430, 270}};
    // Each press adds one point and the release leaves the lasso open, so three corners make a
    // point count of 3.
    for (const auto& corner : corners) {
        m_common->OnViewLButtonDown(win32::MK_LBUTTON, corner[0], corner[1]);
        m_common->OnViewLButtonUp(0, corner[0], corner[1]);
        EXPECT_NE(m_engine->lassoActive, 0);
    }
    EXPECT_EQ(m_engine->lassoPointCount, 3);
    // The double click adds its own corner (390, 270) and then the first corner again to close the
    // outline: 3 + 1 + 1 = 5 points.
    m_common->OnViewLButtonDblClk(win32::MK_LBUTTON, 390, 270);
    EXPECT_EQ(m_engine->lassoActive, 0);
    EXPECT_EQ(m_engine->lassoPointCount, 5) << "the last corner and the first again";
    // This press is the tail of the double click. It has to be swallowed, or a new lasso would
    // begin at the place where the last one ended; the closed flag is down again once it is over.
    m_common->OnViewLButtonDown(win32::MK_LBUTTON, 390, 270);
    m_common->OnViewLButtonUp(0, 390, 270);
    EXPECT_EQ(m_engine->lassoActive, 0) << "the press after the double click starts no new lasso";
    EXPECT_EQ(m_engine->lassoClosed, 0);
    // Without "select object" the double click leaves the lasso alone.
    SetCommonPressed({B::kSelectPolygonalRegion});
    // The count is still the 5 of the finished lasso; a double click that was taken would have
    // changed it.
    m_common->OnViewLButtonDblClk(win32::MK_LBUTTON, 10, 10);
    EXPECT_EQ(m_engine->lassoPointCount, 5);
}

TEST_F(CommonPageTest, CaptureHeldFromPressToRelease) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "view");
    auto* view = new ui::RenderCanvas(frame);
    frame->Show();
    // The view has to be on screen before it is asked to take the mouse.
    ASSERT_TRUE(PumpUntil([&] { return frame->IsShownOnScreen(); }));
    // Before any view was pressed there is nothing to capture for.
    m_doc->CaptureMouse();
    EXPECT_EQ(m_doc->IsMouseCaptured(), 0);
    // From here on the document has a window to capture for, which a press in a real view would
    // provide.
    m_doc->m_pCaptureWindow = view;
    struct Case {
        const char* what;
        Buttons pressed;
        bool releaseSelectBeforeUp;
        bool heldAfterUp;
    };
    // The last two cases start alike and differ only in select object being released before the
    // button goes up. The release hands the capture back in the first and keeps it in the second.
    const Case cases[] = {
        {"no button", {}, false, false},
        {"select object", {B::kSelectObject}, false, false},
        {"rectangle", {B::kSelectObject, B::kSelectSquareRegion}, false, false},
        {"lasso with select object", {B::kSelectObject, B::kSelectPolygonalRegion}, false, false},
        {"lasso after select object went", {B::kSelectObject, B::kSelectPolygonalRegion}, true, true},
    };
    for (const Case& c : cases) {
        // A lasso case leaves its lasso open, and the next press would add to it, so every case
        // starts with the lasso fields at zero.
        m_engine->lassoActive = m_engine->lassoClosed = 0;
        m_engine->lassoPointCount = 0;
        SetCommonPressed(c.pressed);
        m_common->OnViewLButtonDown(win32::MK_LBUTTON, 100, 100);
        EXPECT_EQ(m_doc->IsMouseCaptured(), 1) << c.what;
        EXPECT_TRUE(view->HasCapture()) << c.what;
        // The word is set directly instead of pressing the button, so nothing but the word changes
        // between press and release.
        if (c.releaseSelectBeforeUp) m_common->SetState(B::kSelectObject, 0);
        m_common->OnViewLButtonUp(0, 100, 100);
        EXPECT_EQ(m_doc->IsMouseCaptured(), c.heldAfterUp ? 1 : 0) << c.what;
        EXPECT_EQ(view->HasCapture(), c.heldAfterUp) << c.what;
        if (c.pressed.count(B::kSelectPolygonalRegion) != 0) {
            EXPECT_NE(m_engine->lassoActive, 0) << c.what << ": the lasso stays open";
        }
        // Gives back the capture that the last case still holds; after the other cases it is
        // called with nothing captured.
        m_doc->ReleaseMouse();
    }
    // A view window that goes while it holds the capture gives it up and
    // leaves no dangling reference; the next release clears the flag.
    m_doc->CaptureMouse();
    ASSERT_EQ(m_doc->IsMouseCaptured(), 1);
    // wxWidgets deletes a child window inside Destroy, so the document's reference must already be
    // empty on the next line, without any events being handled.
    view->Destroy();
    EXPECT_EQ(m_doc->m_pCaptureWindow.get(), nullptr);
    SetCommonPressed({});
    // Without select object and a region, the release takes the ordinary path. It has to clear the
    // captured flag although there is no window left to release.
    m_common->OnViewLButtonUp(0, 100, 100);
    EXPECT_EQ(m_doc->IsMouseCaptured(), 0);
    // Unlike the child view, a top-level window is only queued for deletion by Destroy, so events
    // are pumped afterwards to let it go.
    frame->Destroy();
    PumpPending();
}

TEST_F(CommonPageTest, MoveEyePansOnlyTheActiveOrthographicCamera) {
    // The move goes through the router, as a view sends it, so the test covers the whole path and
    // not just the page.
    CViewInputRouter* router = m_main->GetViewInputRouter();
    struct Case {
        const char* what;
        int viewport;
        unsigned flags;
        Buttons pressed;
        bool pans;
    };
    const Case cases[] = {
        // A right drag pans the view it happens in, by the view itself: the
        // page leaves it alone, or the active view would pan twice.
        {"right drag, top view", 1, win32::MK_RBUTTON, {B::kSelectObject, B::kSelectSquareRegion}, false},
        {"right drag, perspective view", 4, win32::MK_RBUTTON, {}, false},
        {"move eye, left drag", 1, win32::MK_LBUTTON, {B::kMoveEye}, true},
        {"move eye, perspective view", 4, win32::MK_LBUTTON, {B::kMoveEye}, false},
        {"left drag alone", 1, win32::MK_LBUTTON, {}, false},
        {"move eye, no button", 1, 0, {B::kMoveEye}, false},
    };
    // Where a camera puts the picture: its screen offset and position.
    auto place = [&](int camera) {
        const CCamera* c = m_doc->GetCamera(camera);
        // The scale is left out: these five values are what a pan can change, whether it moves the
        // picture on the screen or the camera in the world.
        return std::vector<float>{c->screenOffsetX, c->screenOffsetY, c->position.x, c->position.y, c->position.z};
    };
    for (const Case& c : cases) {
        SetCommonPressed(c.pressed);
        m_doc->m_nActiveViewport = c.viewport;
        // Taken again for each case, because a case that pans leaves the top camera in a new place
        // for the next.
        const std::vector<float> top = place(1), perspective = place(4);
        router->OnViewMouseMove(c.flags, 50, 60, 10, 5);
        EXPECT_EQ(place(1) != top, c.pans) << c.what;
        // The perspective camera must stay put in every case, also when it is the active one and
        // move eye is down.
        EXPECT_EQ(place(4), perspective) << c.what;
    }
}

}  // namespace

// End to end: the editor's main frame with the fake driver and a new
// document in its single view; the pages made by the application's idle
// pass; real pointer input through the toolkit's simulator.
#include "WJEdit2/Shell/CWJEditApp.h"
#include "WJEdit2/Shell/CWJEditSingleView.h"
#include "platform/ui/RenderCanvas.h"
#include "tests/Shell/FakeDriverViews.h"

#include <wx/uiaction.h>

namespace {

// SetUp leaves the Common page made by one idle pass and visible on screen. The tests then act
// only through the simulator, and since that input arrives later, each step waits for its effect
// before the next one or before a check.
class CommonPageEndToEndTest : public FakeDriverFrameTest {
protected:
    CommonPageEndToEndTest() {
        // The constructor runs before SetUp, so the frame size and the expected driver calls are
        // in place when the base class sets up.
        m_frameSize = wxSize(1200, 900);
        // Whatever the views draw of a world with a grid object.
        m_fake.Expect(&DriverTable::DrawLine2DCurrentColour).Expect(&DriverTable::EndDraw3D);
    }
    void SetUp() override {
        FakeDriverFrameTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here before the frame is used.
        if (HasFatalFailure()) return;
        m_tabs = m_frame->GetToolsPanelTab();
        // The pages must not exist yet; otherwise the check after the idle pass would not show
        // that the pass made them.
        EXPECT_FALSE(m_tabs->ArePagesCreated());
        App().m_pMainFrame = m_frame;
        App().m_pActiveDoc = nullptr;
        App().OnIdlePass();
        ASSERT_TRUE(m_tabs->ArePagesCreated());
        m_common = m_tabs->GetCommonPage();
        // Clicks are aimed at screen positions, which are of use only once the page is really
        // visible.
        ASSERT_TRUE(PumpUntil([&] { return m_common->IsShownOnScreen(); }));
    }
    void TearDown() override {
        // The application object outlives the test, so its pointers to this frame and document are
        // cleared before the base class takes them down.
        App().m_pMainFrame = nullptr;
        App().m_pActiveDoc = nullptr;
        FakeDriverFrameTest::TearDown();
    }
    // Kept for the program: an application object takes toolkit state with it.
    static CWJEditApp& App() {
        // Made on the first call and never deleted, so the tests of this class share one object
        // and have to reset what they set in it.
        static CWJEditApp* app = MakeAppAside<CWJEditApp>();
        return *app;
    }
    // A real click in the middle of a Common button.
    // Moves the pointer and waits until the display has it there, so the
    // next press lands where it was aimed even on a slow display.
    void MoveTo(const wxPoint& point) {
        m_sim.MouseMove(point);
        PumpUntil([&] { return wxGetMousePosition() == point; });
        PumpPending();
    }
    void Click(int index) {
        const wxRect rect = m_common->GetButton(index)->GetScreenRect();
        MoveTo(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2));
        m_sim.MouseClick();
        // The wait ends when the button is down, so Click suits a button that is up beforehand. On
        // one already down the condition could hold at once, before the click is handled.
        PumpUntil([&] { return m_common->IsButtonPressed(index); });
    }

    CToolsPanelTabCtrl* m_tabs = nullptr;
    CDlgCommonToolBar* m_common = nullptr;
    wxUIActionSimulator m_sim;
};

TEST_F(CommonPageEndToEndTest, ClickOnSelectObjectShowsTheSelectionPanel) {
    Click(B::kSelectObject);
    EXPECT_TRUE(m_common->IsButtonPressed(B::kSelectObject));
    EXPECT_EQ(m_common->GetButton(B::kSelectObject)->GetState(), static_cast<unsigned>(ui::BitmapButton::kPressed));
    EXPECT_TRUE(m_frame->GetToolPanelContainer()->GetPanelWindow(51)->IsShown());
    // The next idle pass leaves the words with the document.
    App().OnIdlePass();
    EXPECT_EQ(m_doc->m_nToolsPanelStates[0][B::kSelectObject], 1);
}

TEST_F(CommonPageEndToEndTest, RectangleDragInATopViewSelectsTheGridPointsInside) {
    CWJObject* object = AddFlatGridObject(*m_doc->m_pEngine->world, 2, 0.0f, 0.0f, 0.0f);
    ASSERT_NE(object, nullptr);
    CPolygonsGrid* grid = MainGrid(object);
    // The single view as a top view: (x, y, z) at pixel (60 + 20 x, 140 - 20 z).
    CCamera* camera = m_doc->GetCamera(5);
    camera->SetViewType(CCamera::kTop);
    camera->SetScaleX(20.0f);
    camera->SetScaleY(20.0f);
    camera->SetScreenOffset(60.0f, 140.0f);
    Click(B::kSelectObject);
    Click(B::kSelectSquareRegion);
    ASSERT_TRUE(m_common->IsButtonPressed(B::kSelectObject));
    ASSERT_TRUE(m_common->IsButtonPressed(B::kSelectSquareRegion));

    ui::RenderCanvas* canvas = m_view->GetCanvas();
    const wxPoint origin = canvas->GetScreenPosition();
    // The drag spans (50, 110) to (90, 150). Columns at x 60 and 80 and rows at y 140 and 120 lie
    // inside; the third column at x 100 and the third row at y 100 lie outside. That leaves the
    // indices 0, 1, 3 and 4.
    MoveTo(origin + wxPoint(50, 110));
    m_sim.MouseDown();
    // The capture shows that the press has reached the page; moving earlier could lose the start
    // of the rectangle.
    ASSERT_TRUE(PumpUntil([&] { return m_doc->IsMouseCaptured() != 0; }));
    // The press in the view also makes it the active viewport, 5 being the single view.
    EXPECT_EQ(m_doc->m_nActiveViewport, 5);
    // The pointer goes by way of a middle point, so the view sees movement during the drag and not
    // just a jump to its end.
    MoveTo(origin + wxPoint(70, 130));
    MoveTo(origin + wxPoint(90, 150));
    m_sim.MouseUp();
    // The selection is read only after the capture is gone, which shows that the button release
    // has been handled.
    ASSERT_TRUE(PumpUntil([&] { return m_doc->IsMouseCaptured() == 0; }));
    EXPECT_FALSE(canvas->HasCapture());
    std::vector<std::uint8_t> selection;
    for (int i = 0; i < grid->GetVertexNum(); ++i) selection.push_back(grid->IsVertexSelected(i));
    EXPECT_EQ(selection, (std::vector<std::uint8_t>{1, 1, 0, 1, 1, 0, 0, 0, 0}));
}

}  // namespace
