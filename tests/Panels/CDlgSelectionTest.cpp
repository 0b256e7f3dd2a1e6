// The Selection panel on the main frame over a small world seen by the top
// camera (20 pixels a unit): picks by the Common page's level and the
// document's selection mode, drags, the editors opened for a single picked
// item, "Hide By Hit", the main cursor's double click and the buttons.
#include "WJEdit2/Panels/CDlgSelection.h"

#include "WJEdit2/Panels/CDlgFastEditPatchToolBar.h"
#include "WJEdit2/Panels/CDlgLine.h"
#include "WJEdit2/Panels/CDlgPatchToolBar.h"
#include "WJEdit2/Panels/CDlgRoad.h"
#include "WJEdit2/Panels/CDlgSplineSurface.h"
#include "WJEdit2/Shell/CViewInputRouter.h"
#include "WJEngine2/Curves/CLight.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CMarker.h"
#include "WJEngine2/Curves/CRoad.h"
#include "WJEngine2/Curves/CSceneCamera.h"
#include "platform/ui/DataExchange.h"
#include "tests/Engine/EngineTestSupport.h"
#include "tests/Panels/ToolPanelFixture.h"

#include <functional>

namespace {

using T = CDlgCommonToolBar;

// Records the road it is asked to edit.
class RoadEditorProbe : public CDlgRoad {
public:
    using CDlgRoad::CDlgRoad;
    void EditRoad(CRoad* pRoad) override { m_pRoad = pRoad; }
    CRoad* m_pRoad = nullptr;
};

CSpaceVertex At(float x, float y) { return P((x - 400.0f) / 20.0f, 0.0f, (300.0f - y) / 20.0f); }

// Where the items lie, in pixels of the top view.
constexpr int kLineX = 150, kLineY = 100;      // a plain world line, from x 100 to 200
constexpr int kRoadX = 150, kRoadY = 150;      // a road's centre line
constexpr int kLightX = 100, kLightY = 200;
constexpr int kMarkerX = 250, kMarkerY = 200;
constexpr int kCameraX = 300, kCameraY = 200;  // a scene camera
constexpr int kGridX = 410, kGridY = 290;      // inside a polygon of a flat grid
constexpr int kVertexX = 400, kVertexY = 300;  // the grid's corner vertex
// Inside a cell of the spline patch's control net, more than 4 pixels from
// its segments: within 4 pixels the pick finds the net rather than a polygon.
constexpr int kSurfaceX = 607, kSurfaceY = 293;
constexpr int kEmptyX = 700, kEmptyY = 500;

class SelectionPanelTest : public ToolPanelTest<CDlgSelection, 51> {
protected:
    void SetUp() override {
        ToolPanelTest::SetUp();
        if (HasFatalFailure()) return;
        m_router = m_main->GetViewInputRouter();
        *m_doc->GetCamera(1) = ScaledTopCamera(20.0f);
        CWorld& world = *m_engine->world;
        m_line = world.CreateNewLine();
        FillLine(m_line, {At(100, kLineY), At(200, kLineY)});
        CLine* centre = world.CreateNewLine();
        FillLine(centre, {At(100, kRoadY), At(200, kRoadY)});
        m_road = world.CreateNewRoad();
        ASSERT_NE(m_road, nullptr);
        m_road->m_centreLineID = centre->lineID;
        m_light = world.CreateNewLight();
        m_light->SetPosition(At(kLightX, kLightY));
        m_marker = world.CreateNewMarker();
        m_marker->SetPosition(At(kMarkerX, kMarkerY));
        m_camera = world.CreateNewSceneCamera();
        m_camera->SetPosition(At(kCameraX, kCameraY));
        m_grid = Shown(AddFlatGridObject(world, 2, 0.0f, 0.0f, 0.0f));
        m_surface = Shown(AddSplinePatchObject(world, 10.0f, 0.0f, 2.0f, 0.0f, 0.0f));
        ASSERT_TRUE(m_grid != nullptr && m_surface != nullptr);
        m_common->PressButton(T::kSelectObject);
        ASSERT_TRUE(m_panel->IsShown());
    }
    CToolPanelContainer::Panel MakePanel(wxWindow* parent, int tool) override {
        if (tool == 17) {
            m_roadPanel = new RoadEditorProbe(parent);
            return CToolPanelContainer::Panel{m_roadPanel, m_roadPanel};
        }
        if (tool == 1) {
            m_linePanel = new CDlgLine(parent);
            return CToolPanelContainer::Panel{m_linePanel, m_linePanel};
        }
        if (tool == 4) {
            m_surfacePanel = new CDlgSplineSurface(parent);
            return CToolPanelContainer::Panel{m_surfacePanel, m_surfacePanel};
        }
        return ToolPanelTest::MakePanel(parent, tool);
    }
    // Exactly these Common buttons pressed besides "select object".
    void Level(std::set<int> pressed) {
        pressed.insert(T::kSelectObject);
        SetCommonPressed(pressed);
    }
    // The panel shown afresh by a press of "select object" alone, at object
    // level: an editor opened by the auto toggle may have left the button
    // pressed, and a second press would release it.
    void ShowSelectionPanel() {
        SetCommonPressed({});
        m_common->PressButton(T::kSelectObject);
        ASSERT_TRUE(m_panel->IsShown());
        ASSERT_EQ(m_container->GetToolMode(), 2);
    }
    void Keys(bool shift, bool ctrl) {
        m_doc->m_bShiftDown = shift;
        m_doc->m_bCtrlDown = ctrl;
    }
    void Click(int x, int y) {
        m_router->OnViewLButtonDown(win32::MK_LBUTTON, x, y);
        m_router->OnViewLButtonUp(0, x, y);
    }
    int SelectedPolygons(const CWJObject* object) const {
        int n = 0;
        for (int i = 0; i < MainGrid(object)->GetPolygonNum(); ++i) n += MainGrid(object)->GetPolygon(i)->IsSelected() != 0;
        return n;
    }
    // What is selected, as a short text per item.
    std::set<std::string> Selected() {
        std::set<std::string> out;
        CWorld& world = *m_engine->world;
        world.UpdateSelectionFlags();
        if (m_grid->IsSelected()) out.insert("grid");
        if (m_surface->IsSelected()) out.insert("surface");
        if (SelectedPolygons(m_grid) != 0) out.insert("grid polygon");
        if (MainGrid(m_grid)->IsVertexSelected(0) != 0) out.insert("grid vertex 0");
        for (int i = 0; i < world.GetSelectedLineNum(); ++i)
            out.insert(world.GetSelectedLine(i) == m_line ? "line" : "road line");
        if (m_light->m_selected != 0) out.insert("light");
        if (m_marker->m_selected != 0) out.insert("marker");
        if (m_camera->m_selected != 0) out.insert("camera");
        return out;
    }

    CViewInputRouter* m_router = nullptr;
    RoadEditorProbe* m_roadPanel = nullptr;
    CDlgLine* m_linePanel = nullptr;
    CDlgSplineSurface* m_surfacePanel = nullptr;
    CLine* m_line = nullptr;
    CRoad* m_road = nullptr;
    CLight* m_light = nullptr;
    CMarker* m_marker = nullptr;
    CSceneCamera* m_camera = nullptr;
    CWJObject* m_grid = nullptr;
    CWJObject* m_surface = nullptr;
};

using Items = std::set<std::string>;

TEST_F(SelectionPanelTest, ItsGroupBox) {
    EXPECT_EQ(GroupBoxes(), std::vector<std::string>{"Selection"});
}

TEST_F(SelectionPanelTest, ClicksPickByLevelAndSelectionMode) {
    struct Step {
        std::set<int> level;
        bool shift, ctrl;
        int x, y;
        Items after;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const std::set<int> object{}, polygon{T::kPolygonMode}, vertex{T::kVertexMode};
    const Case cases[] = {
        {"object level: the grid, then the light replaces it",
         {{object, false, false, kGridX, kGridY, {"grid"}}, {object, false, false, kLightX, kLightY, {"light"}}}},
        {"object level: Ctrl adds, Shift removes",
         {{object, false, false, kGridX, kGridY, {"grid"}},
          {object, false, true, kMarkerX, kMarkerY, {"grid", "marker"}},
          {object, false, true, kLineX, kLineY, {"grid", "marker", "line"}},
          {object, true, false, kMarkerX, kMarkerY, {"grid", "line"}}}},
        {"object level: a click picks a scene camera", {{object, false, false, kCameraX, kCameraY, {"camera"}}}},
        {"polygon level: a polygon of the grid", {{polygon, false, false, kGridX, kGridY, {"grid", "grid polygon"}}}},
        {"vertex level: the grid's corner", {{vertex, false, false, kVertexX, kVertexY, {"grid", "grid vertex 0"}}}},
        {"vertex level: a line's point", {{vertex, false, false, 100, kLineY, {"line"}}}},
        {"a change of level clears first, Ctrl at the same level adds",
         {{vertex, false, false, kVertexX, kVertexY, {"grid", "grid vertex 0"}},
          {polygon, false, true, kLightX, kLightY, {"light"}},
          {polygon, false, true, kGridX, kGridY, {"light", "grid", "grid polygon"}}}},
        {"a region button picks nothing and keeps the selection",
         {{object, false, false, kGridX, kGridY, {"grid"}},
          {{T::kSelectSquareRegion}, false, false, kLightX, kLightY, {"grid"}},
          {{T::kSelectPolygonalRegion}, false, false, kLightX, kLightY, {"grid"}}}},
        {"over nothing", {{object, false, false, kEmptyX, kEmptyY, {}}}},
    };
    for (const Case& c : cases) {
        m_engine->world->UnselectAll();
        m_camera->m_selected = 0;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            Level(s.level);
            Keys(s.shift, s.ctrl);
            Click(s.x, s.y);
            EXPECT_EQ(Selected(), s.after) << c.what << ", step " << i;
        }
        Keys(false, false);
    }
}

TEST_F(SelectionPanelTest, TheFirstClickClearsEverythingWhateverTheLevel) {
    m_marker->m_selected = 1;
    MainGrid(m_grid)->GetPolygon(1)->SetSelected(1);
    Level({T::kPolygonMode});
    Keys(false, true);  // even when adding
    ASSERT_EQ(m_panel->GetLastPickLevel(), -1);
    Click(kEmptyX, kEmptyY);
    EXPECT_EQ(Selected(), Items{});
    EXPECT_EQ(m_panel->GetLastPickLevel(), 1);
    // Later clicks at the same level keep what Ctrl adds to.
    m_marker->m_selected = 1;
    Click(kEmptyX, kEmptyY);
    EXPECT_EQ(Selected(), Items{"marker"});
}

TEST_F(SelectionPanelTest, ADragSelectsButNeverAScenecameraAndNeverHides) {
    Level({});
    Click(kEmptyX, kEmptyY);
    m_engine->hideByHit = 1;
    Keys(false, true);
    for (wxPoint p : {wxPoint(kCameraX, kCameraY), wxPoint(kLightX, kLightY), wxPoint(kGridX, kGridY)})
        m_router->OnViewMouseMove(win32::MK_LBUTTON, p.x, p.y, 1, 0);
    EXPECT_EQ(Selected(), (Items{"light", "grid"}));
    EXPECT_EQ(m_grid->m_hidden, 0);
    // A move without the button picks nothing.
    m_router->OnViewMouseMove(0, kMarkerX, kMarkerY, 1, 0);
    EXPECT_EQ(Selected(), (Items{"light", "grid"}));
    EXPECT_FALSE(m_doc->IsModified());
}

TEST_F(SelectionPanelTest, HideByHitHidesTheSelectedObjectsAtAnyLevel) {
    Level({});
    Click(kGridX, kGridY);
    ASSERT_EQ(Selected(), Items{"grid"});
    m_engine->hideByHit = 1;
    // Also with a region button pressed and nothing picked.
    Level({T::kSelectSquareRegion});
    m_router->OnViewLButtonDown(win32::MK_LBUTTON, kEmptyX, kEmptyY);
    EXPECT_EQ(m_grid->m_hidden, 1);
    EXPECT_EQ(m_surface->m_hidden, 0);
    EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(SelectionPanelTest, AutoToggleOpensTheEditorOfTheSinglePickedItem) {
    m_doc->m_nAutoToggleDialog = 1;
    auto* fastEdit = dynamic_cast<CDlgFastEditPatchToolBar*>(Page(2));
    ASSERT_NE(fastEdit, nullptr);

    // A road's centre line: the Road panel with the road, page 2's road button pressed.
    Level({});
    Click(kRoadX, kRoadY);
    EXPECT_EQ(m_roadPanel->m_pRoad, m_road);
    EXPECT_TRUE(m_roadPanel->IsShown());
    EXPECT_EQ(fastEdit->GetState(CDlgFastEditPatchToolBar::kFastRoadCreating), 1);
    EXPECT_EQ(m_panel->GetLastPickLevel(), 2);

    // A plain line: the Line panel editing it (shown released without "create poly line").
    m_common->PressButton(T::kSelectObject);
    Level({});
    Click(kLineX, kLineY);
    EXPECT_TRUE(m_linePanel->IsShown());
    EXPECT_EQ(m_linePanel->GetLine(), m_line);
    EXPECT_EQ(m_linePanel->GetRunState(), 3);

    // The spline-surface object alone: page 1's spline surface button
    // pressed and the Spline surface panel editing that object.
    ShowSelectionPanel();
    Click(kSurfaceX, kSurfaceY);
    EXPECT_EQ(Selected(), Items{"surface"});
    auto* patches = dynamic_cast<CDlgPatchToolBar*>(Page(1));
    ASSERT_NE(patches, nullptr);
    EXPECT_TRUE(CToolsPanelPage::IsPressed(patches->GetState(0)));
    EXPECT_TRUE(m_surfacePanel->IsShown());
    EXPECT_FALSE(m_panel->IsShown());
    EXPECT_EQ(m_surfacePanel->GetObject(), m_surface);
    EXPECT_EQ(m_surfacePanel->GetPatch(), m_surface->GetPatch(0));

    // A polygon grid without a surface, or a light: picked, but no editor.
    CWorld& world = *m_engine->world;
    CWJObject* bare = Shown(WithGeometry(world, AddGridObject(world, {GroundQuad(5.0f, 10.0f)})));
    ASSERT_NE(bare, nullptr);
    struct Case {
        const char* what;
        wxPoint at;
        std::function<bool()> picked;
        int objects;  // selected objects afterwards
    };
    const Case cases[] = {
        {"bare grid", Pixel(5.5f, 10.5f), [&] { return bare->IsSelected() != 0; }, 1},
        {"light", wxPoint(kLightX, kLightY), [&] { return m_light->m_selected != 0; }, 0},
    };
    for (const Case& c : cases) {
        ShowSelectionPanel();
        m_log.clear();
        Click(c.at.x, c.at.y);
        world.UpdateSelectionFlags();
        EXPECT_TRUE(c.picked()) << c.what;
        EXPECT_EQ(world.GetSelectedWJObjectNum(), c.objects) << c.what;
        EXPECT_TRUE(m_panel->IsShown()) << c.what;
        EXPECT_EQ(ToolsPagesTest::Shown(), Log{}) << c.what;
    }
}

TEST_F(SelectionPanelTest, DoubleClickMovesTheMainCursorByView) {
    m_engine->mainCursor = P(1.0f, 5.0f, 1.0f);
    m_router->OnViewLButtonDblClk(win32::MK_LBUTTON, 460, 220);  // top view: (3, *, 4)
    EXPECT_EQ(m_engine->mainCursor, P(3.0f, 5.0f, 4.0f));
    // The perspective view takes the last pick's point.
    m_engine->pickedWorldPoint = P(-2.0f, 7.0f, 9.0f);
    *m_doc->GetCamera(2) = PerspectiveCamera();
    m_doc->m_nActiveViewport = 2;
    ASSERT_EQ(m_doc->GetCamera(2)->GetViewType(), 1);
    m_panel->OnViewLButtonDblClk(win32::MK_LBUTTON, 10, 10);
    EXPECT_EQ(m_engine->mainCursor, P(-2.0f, 7.0f, 9.0f));
}

TEST_F(SelectionPanelTest, ButtonsAndZeroAllSelection) {
    using Words = std::vector<std::int32_t>;
    EXPECT_EQ(ButtonWords(), (Words{2, 2, 0}));
    Level({});
    Click(kGridX, kGridY);
    EXPECT_EQ(ButtonWords(), (Words{0, 0, 0}));
    Press(CToolPanel::kApply);
    EXPECT_EQ(ButtonWords(), (Words{2, 2, 0}));
    EXPECT_EQ(Selected(), Items{"grid"}) << "apply keeps the selection";
    Click(kGridX, kGridY);
    Press(CToolPanel::kCancel);
    EXPECT_EQ(Selected(), Items{"grid"}) << "cancel keeps the selection";
    Press(CDlgSelection::kZeroSelection);
    EXPECT_EQ(Selected(), Items{});

    // Without a document: state 4 greys everything and zero does nothing.
    Click(kGridX, kGridY);
    WithoutDocument();
    EXPECT_EQ(ButtonWords(), (Words{2, 2, 2}));
    m_panel->OnZeroSelection();
    m_panel->OnViewLButtonDown(win32::MK_LBUTTON, kLightX, kLightY);
    EXPECT_EQ(Selected(), Items{"grid"});
}

}  // namespace
