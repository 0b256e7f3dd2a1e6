// The view input router on the main frame over a small world seen by a top
// camera (20 pixels a unit): with the Common page's buttons and the editing
// options, what a left press or release brings up and what reaches the tool
// panels (recording ones, the Road panel recording the road it is given).
#include "WJEdit2/Shell/CViewInputRouter.h"

#include "WJEdit2/Panels/CDlgFastEditPatchToolBar.h"
#include "WJEdit2/Panels/CDlgRoad.h"
#include "WJEngine2/Curves/CLight.h"
#include "WJEngine2/Curves/CPreWorld.h"
#include "WJEngine2/Curves/CPreWorldSpline.h"
#include "WJEngine2/Curves/CRoad.h"
#include "WJEngine2/Engine/CEngine.h"
#include "platform/win32/InputCodes.h"
#include "tests/Engine/EngineTestSupport.h"
#include "tests/Shell/ToolsPagesFixture.h"
#include "tests/support/WorldFixtures.h"

namespace {

// Presses, releases and double-clicks at pixels where known items lie, and compares the logged
// calls with the expected ones. Setup places the items through At, which turns pixels into world
// points at the camera's own scale, so the same pixel constants serve for building and for
// clicking. Most tests press the Common page's buttons, set up the visible panel, empty the log
// and then call the router directly. The Road panel is replaced by one that keeps the road it is
// given, and the last test replaces the pages as well.
class RecordingRoadPanel : public CDlgRoad {
public:
    RecordingRoadPanel(wxWindow* pParent, Log* log) : CDlgRoad(pParent), m_log(log) {}
    // The state is part of the entry, so the log proves its value as well as its place:
    // "17:state1" has to come before the road and the press.
    void SetToolState(int state) override { m_log->push_back("17:state" + std::to_string(state)); }
    void OnViewLButtonDown(unsigned, int, int) override { m_log->push_back("17:press"); }
    void EditRoad(CRoad* pRoad) override {
        m_log->push_back("17:road");
        m_pRoad = pRoad;
    }
    // Not owned, only compared with the world's road. The press test sets it to null before each
    // case, so a road from an earlier case cannot satisfy a later one.
    CRoad* m_pRoad = nullptr;

private:
    Log* m_log;
};

// The world point the top camera shows at the pixel.
CSpaceVertex At(float x, float y) { return P((x - 400.0f) / 20.0f, 0.0f, (300.0f - y) / 20.0f); }

// Where the items lie, in pixels of the top view.
constexpr int kLineX = 150, kLineY = 100;          // a world line
// At maps pixel (150, 150) to ((150 - 400) / 20, 0, (300 - 150) / 20) = (-12.5, 0, 7.5), the
// middle of a line running from x -15 to x -10.
constexpr int kRoadX = 150, kRoadY = 150;          // a road's centre line
constexpr int kWorldLightX = 100, kLightY = 200;        // a light
constexpr int kPreWorldX = 150, kPreWorldY = 400;  // a pre-world spline
constexpr int kGridX = 410, kGridY = 290;          // a polygon of a flat grid
// Pixel (610, 290) is world (10.5, 0, 0.5), half a unit past the x of 10 the patch is made with;
// the grid's pixel is (0.5, 0, 0.5) in the same way.
constexpr int kSurfaceX = 610, kSurfaceY = 290;    // a patch with a spline surface

// Uses the main frame's own router instead of building one, so the presses go through the pages
// and panels the frame is wired to.
class RouterWorldTest : public ToolsPagesTest {
protected:
    void SetUp() override {
        ToolsPagesTest::SetUp();
        // A fatal failure in the base setup returns only from that function; without this check
        // the code below would go on with members that may not be set.
        if (HasFatalFailure()) return;
        m_main->Show();
        m_router = m_main->GetViewInputRouter();
        *m_doc->GetCamera(1) = ScaledTopCamera(20.0f);
        m_doc->m_nActiveViewport = 1;
        CWorld& world = *m_engine->world;
        FillLine(world.CreateNewLine(), {At(100, kLineY), At(200, kLineY)});
        CLine* centre = world.CreateNewLine();
        FillLine(centre, {At(100, kRoadY), At(200, kRoadY)});
        // This road is never linked to the centre line, so code that took the first road instead
        // of comparing line IDs would hand over the wrong one.
        world.CreateNewRoad();  // a road of another line comes first
        m_road = world.CreateNewRoad();
        ASSERT_NE(m_road, nullptr);
        m_road->m_centreLineID = centre->lineID;
        world.CreateNewLight()->SetPosition(At(kWorldLightX, kLightY));
        FillLine(m_engine->GetPreWorld()->CreateNewSpline()->CreateNewLine(), {At(100, kPreWorldY), At(200, kPreWorldY)});
        CWJObject* grid = AddFlatGridObject(world, 2, 0.0f, 0.0f, 0.0f);
        CWJObject* surface = AddSplinePatchObject(world, 10.0f, 0.0f, 2.0f, 0.0f, 0.0f);
        ASSERT_TRUE(grid != nullptr && surface != nullptr);
        grid->m_secondView = surface->m_secondView = 1;
        m_log.clear();
    }
    CToolPanelContainer::Panel MakePanel(wxWindow* parent, int tool) override {
        // Only tool 17 gets the special panel; every other tool keeps the one the base fixture
        // makes.
        if (tool != 17) return ToolsPagesTest::MakePanel(parent, tool);
        auto* panel = new RecordingRoadPanel(parent, &m_log);
        return CToolPanelContainer::Panel{panel, panel};
    }
    // Releases every page, then presses the Common page's buttons.
    void PressCommon(const std::vector<int>& buttons) {
        ReleaseEveryPage();
        // The mode buttons are put up one by one, so that no mode stays down beside the ones a
        // case lists: {kPolygonMode} leaves polygon mode alone pressed.
        for (int b : {CDlgCommonToolBar::kObjectMode, CDlgCommonToolBar::kPolygonMode, CDlgCommonToolBar::kVertexMode})
            Page(0)->SetState(b, 0);
        for (int b : buttons) Page(0)->SetState(b, 1);
    }

    CViewInputRouter* m_router = nullptr;
    CRoad* m_road = nullptr;
};

using B = CDlgCommonToolBar;

// Each case is a press and a release at one pixel. No expected log holds a release entry, so the
// release must add nothing.
TEST_F(RouterWorldTest, LeftPressWithoutARunningTool) {
    struct Case {
        const char* what;
        int x, y;
        std::vector<int> common;
        int autoToggle, fixed;
        int visibleBefore;  // the tool whose panel is shown before the press, or 0
        Log reached;
        bool picked;
    };
    // The same pixel gives different results by button: the line opens panel 1 in state 2, or in
    // state 1 while creating poly lines, and the grid polygon goes to panel 4 in object mode but
    // to panel 3 in polygon mode. The light brings up no panel, so the press goes to panel 48,
    // already visible. Move or rotate object stops the press before any pick.
    const Case cases[] = {
        {"auto: a road's centre line", kRoadX, kRoadY, {B::kObjectMode}, 1, 0, 0,
         {"17:state1", "17:road", "17:press"}, true},
        {"auto: another line", kLineX, kLineY, {B::kObjectMode}, 1, 0, 0, {"1:state2", "1:press"}, true},
        {"auto: a line, creating poly lines", kLineX, kLineY, {B::kObjectMode, B::kCreatePolyLine}, 1, 0, 0,
         {"1:state1", "1:press"}, true},
        {"auto: a pre-world spline", kPreWorldX, kPreWorldY, {B::kObjectMode}, 1, 0, 0, {"2:state2", "2:press"}, true},
        {"auto: a pre-world spline, creating", kPreWorldX, kPreWorldY, {B::kObjectMode, B::kCreatePreWorld}, 1, 0, 0,
         {"2:state1", "2:press"}, true},
        {"auto: a spline surface", kSurfaceX, kSurfaceY, {B::kObjectMode}, 1, 0, 0, {"4:state2", "4:press"}, true},
        {"auto: a polygon in object mode", kGridX, kGridY, {B::kObjectMode}, 1, 0, 0, {"4:state2", "4:press"}, true},
        {"auto: a polygon in polygon mode", kGridX, kGridY, {B::kPolygonMode}, 1, 0, 0, {"3:state2", "3:press"}, true},
        {"auto: a light changes no panel", kWorldLightX, kLightY, {B::kObjectMode}, 1, 0, 48, {"48:press"}, true},
        {"auto with move object", kRoadX, kRoadY, {B::kObjectMode, B::kMoveObject}, 1, 0, 48, {}, false},
        {"fixed: a road's line", kRoadX, kRoadY, {B::kObjectMode}, 0, 1, 48, {"48:press"}, true},
        {"fixed: nothing under the cursor", 700, 500, {B::kObjectMode}, 0, 1, 48, {"48:press"}, true},
        {"fixed with rotate object", kRoadX, kRoadY, {B::kObjectMode, B::kRotateObject}, 0, 1, 48, {}, false},
        {"neither option", kRoadX, kRoadY, {B::kObjectMode}, 0, 0, 48, {}, false},
    };
    auto* fastEdit = dynamic_cast<CDlgFastEditPatchToolBar*>(Page(2));
    ASSERT_NE(fastEdit, nullptr);
    for (const Case& c : cases) {
        PressCommon(c.common);
        m_doc->m_nAutoToggleDialog = c.autoToggle;
        m_doc->m_nFixedCurrentDialog = c.fixed;
        // Puts away the panel the previous case brought up, so that a case with visibleBefore 0
        // starts with none.
        m_container->ShowPanel(-1, -1);
        if (c.visibleBefore != 0) m_container->ShowPanel(c.visibleBefore, 1);
        // A marker no case uses as its x. A pick at the road leaves 150 here, while a press that
        // is held back leaves the cursor unequal to c.x, which is how picked is checked.
        m_engine->lastCursorX = -1;
        auto* road = static_cast<RecordingRoadPanel*>(m_container->GetPanelWindow(17));
        road->m_pRoad = nullptr;
        m_log.clear();
        m_router->OnViewLButtonDown(0, c.x, c.y);
        m_router->OnViewLButtonUp(0, c.x, c.y);
        EXPECT_EQ(Shown(), c.reached) << c.what;
        EXPECT_EQ(m_engine->lastCursorX == c.x, c.picked) << c.what;
        EXPECT_EQ(m_engine->pickLock, 0) << c.what;
        // The road case is the only one with three entries, so the length stands for it. Another
        // case with three entries would need a different test here.
        const bool isRoad = c.reached.size() == 3;
        EXPECT_EQ(road->m_pRoad, isRoad ? m_road : nullptr) << c.what;
        EXPECT_EQ(fastEdit->GetState(CDlgFastEditPatchToolBar::kFastRoadCreating), isRoad ? 1 : 0)
            << c.what << ": the road button pressed and enabled";
        EXPECT_EQ(Page(0)->GetState(B::kSelectObject), 0) << c.what;
    }
}

// Nothing is reset between the rounds except the log: in the second, panel 17 is already up and
// the road button already down, yet the full sequence has to come again.
TEST_F(RouterWorldTest, ARoadPickedTwicePressesTheRoadButtonBothTimes) {
    PressCommon({B::kObjectMode});
    m_doc->m_nAutoToggleDialog = 1;
    for (int round = 0; round < 2; ++round) {
        m_log.clear();
        m_router->OnViewLButtonDown(0, kRoadX, kRoadY);
        EXPECT_EQ(Shown(), (Log{"17:state1", "17:road", "17:press"})) << round;
        EXPECT_EQ(Page(2)->GetState(CDlgFastEditPatchToolBar::kFastRoadCreating), 1) << round;
        m_router->OnViewLButtonUp(0, kRoadX, kRoadY);
    }
}

// The release needs select object together with one of the region buttons; either alone lets
// nothing through.
TEST_F(RouterWorldTest, LeftReleaseWithoutARunningToolOnlyInTheRegionModes) {
    struct Case {
        const char* what;
        std::vector<int> common;
        Log reached;
    };
    const Case cases[] = {
        {"select object and square region", {B::kSelectObject, B::kSelectSquareRegion}, {"48:release"}},
        {"select object and polygonal region", {B::kSelectObject, B::kSelectPolygonalRegion}, {"48:release"}},
        {"select object alone", {B::kSelectObject}, {}},
        {"square region alone", {B::kSelectSquareRegion}, {}},
        {"nothing pressed", {}, {}},
    };
    for (const Case& c : cases) {
        PressCommon(c.common);
        m_container->ShowPanel(48, 1);
        m_log.clear();
        m_router->OnViewLButtonUp(0, 700, 500);
        EXPECT_EQ(Shown(), c.reached) << c.what;
    }
    // The buttons are those of the first case, which did let the release through, and panel 48 is
    // still shown, so the missing viewport alone accounts for the empty log.
    m_doc->m_nActiveViewport = -1;
    PressCommon({B::kSelectObject, B::kSelectSquareRegion});
    m_log.clear();
    m_router->OnViewLButtonUp(0, 700, 500);
    EXPECT_EQ(Shown(), Log{}) << "no active camera";
}

// Pages that record the view events they see, in place of the real ones.
class RouterRecordingPage : public CToolsPanelPage {
public:
    RouterRecordingPage(int index, wxWindow* pHost, CToolsPanelTabCtrl* pTabCtrl, CWJEditDoc* pDoc, Log* log)
        : CToolsPanelPage(pHost, pTabCtrl, pDoc), m_index(index), m_log(log) {}
    // Neither override calls the base page, so the log shows what the router sends and no page
    // work follows from it.
    void OnViewLButtonDown(unsigned, int, int) override { Add("press"); }
    void OnViewLButtonDblClk(unsigned, int, int) override { Add("dblclk"); }

private:
    void Add(const std::string& call) { m_log->push_back("page" + std::to_string(m_index) + ":" + call); }
    int m_index;
    Log* m_log;
};

class RouterRecordingPagesTest : public RouterWorldTest {
protected:
    // The factory has to be in place before the tab control makes its pages. They write to the
    // same log as the panels, which puts pages and panels in one sequence.
    bool BeforePages() override {
        m_tabs->SetPageFactory([this](int index, wxWindow* host, CToolsPanelTabCtrl* tabs, CWJEditDoc* doc) {
            return new RouterRecordingPage(index, host, tabs, doc, &m_log);
        });
        return true;
    }
};

// Page 0 gets the double click and then a press for the same event. With mode 2, panel 48 gets the
// double click after both; with mode 1 it gets nothing. Every page records under its own index, so
// a call to another page would show up too.
TEST_F(RouterRecordingPagesTest, ADoubleClickReachesThePagesTwiceAndARunningToolOnce) {
    m_container->ShowPanel(48, 1);
    const struct {
        int toolMode;
        Log reached;
    } cases[] = {
        {2, {"page0:dblclk", "page0:press", "48:dblclk"}},
        {1, {"page0:dblclk", "page0:press"}},
    };
    for (const auto& c : cases) {
        m_container->SetToolMode(c.toolMode);
        m_log.clear();
        m_router->OnViewLButtonDblClk(win32::MK_LBUTTON, kGridX, kGridY);
        EXPECT_EQ(Shown(), c.reached) << c.toolMode;
    }
}

}  // namespace
