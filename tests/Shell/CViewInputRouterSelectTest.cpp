// Select clicks on the ground of new big worlds on the built driver, with
// real input as a track builder makes them: the Common page's buttons, the
// options strip's "auto toggle necessary dialog", clicks in the single view
// and in the split panes. A click selects what lies under the pointer at
// the level the edit-mode buttons give, beside a spline surface's control
// net too, in a world of many blocks and after a save and reopen, and after
// the Polygon panel came up in the Selection panel's place, and after the
// world was closed and opened again.
#include "WJEdit2/Shell/CViewInputRouter.h"

#include "WJEdit2/Dialogs/CDlgCameraOptions.h"
#include "WJEdit2/Panels/CDlgPolygon.h"
#include "WJEdit2/Shell/CDlgCommonToolBar.h"
#include "WJEdit2/Shell/CDlgEditingOptionsBar.h"
#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEdit2/Shell/CToolPanelContainer.h"
#include "WJEdit2/Shell/CToolsPanelTabCtrl.h"
#include "WJEdit2/Shell/CWJEditView.h"
#include "WJEngine2/Curves/CSplineSurface.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/ui/BitmapButton.h"
#include "tests/Shell/AppIdleFrame.h"
#include "tests/Shell/NewWorldViewFixture.h"
#include "tests/Shell/ToolPanelPresses.h"

#include <wx/image.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using T = CDlgCommonToolBar;

// Common page buttons by their control numbers.
constexpr int kSelectButton = 1001;
constexpr int kModeButtons[] = {1006, 1007, 1008};  // object, polygon, vertex mode
constexpr int kSingleView = 5;
constexpr int kTopPane = 1;
constexpr int kPerspectivePane = 4;
constexpr int kPolygonTool = 3;
constexpr int kSplineSurfaceTool = 4;
constexpr int kSelectionTool = 51;

class SelectClicksTest : public NewWorldViewTest {
protected:
    void SetUp() override {
        NewWorldViewTest::SetUp();
        if (HasFatalFailure()) return;
        // The document made active, as the application's idle pass does.
        m_frame->SetActiveDocument(m_doc);
        m_frame->GetToolsPanelTab()->CreatePages(m_doc);
        m_container = m_frame->GetToolPanelContainer();
    }
    CWorld& World() const { return *m_doc->m_pEngine->world; }
    CEngine& Engine() const { return *m_doc->m_pEngine; }
    const CDlgCommonToolBar& Common() const { return *m_frame->GetToolsPanelTab()->GetCommonPage(); }
    bool Shown(int tool) const { return m_container->GetPanelWindow(tool)->IsShown(); }
    CDlgPolygon* PolygonPanel() const { return dynamic_cast<CDlgPolygon*>(m_container->GetPanel(kPolygonTool)); }

    void Command(int id) {
        wxCommandEvent command(wxEVT_MENU, id);
        command.SetEventObject(m_frame);
        m_frame->ProcessWindowEvent(command);
        PumpPending();
    }
    // The options strip's "auto toggle necessary dialog" pressed.
    void AutoToggleOn() {
        CDlgEditingOptionsBar* strip = m_container->GetOptionsStrip();
        ASSERT_NE(strip, nullptr);
        ui::BitmapButton* button = strip->GetButton(CDlgEditingOptionsBar::kAutoToggle);
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
        ASSERT_EQ(m_doc->m_nAutoToggleDialog, 1);
    }
    // The edit-mode button of the Common page pressed (object 0, polygon 1,
    // vertex 2), unless it is already.
    void Mode(int mode) {
        if (!Common().IsButtonPressed(T::kObjectMode + mode)) PressPageButton(*m_frame, 0, kModeButtons[mode]);
        ASSERT_TRUE(Common().IsButtonPressed(T::kObjectMode + mode));
    }
    void SelectOn() {
        if (!Common().IsButtonPressed(T::kSelectObject)) PressPageButton(*m_frame, 0, kSelectButton);
        ASSERT_TRUE(Shown(kSelectionTool));
    }

    // The view of camera n: the single view (5) or a split pane (1 to 4).
    ui::RenderCanvas* Canvas(int n) const {
        return n == kSingleView ? m_view->GetCanvas() : m_doc->m_pSplitViews[n - 1]->GetCanvas();
    }
    wxPoint Pixel(int n, const CSpaceVertex& p) const {
        float sx = 0.0f, sy = 0.0f;
        m_doc->GetCamera(n)->WorldToScreen(&p, &sx, &sy);
        return wxPoint(static_cast<int>(std::lround(sx)), static_cast<int>(std::lround(sy)));
    }
    // A real click at the client point of the view of camera n; true once
    // the view has handled the press (and so handed it to the router).
    bool ClickPixel(int n, wxPoint at) {
        ui::RenderCanvas* canvas = Canvas(n);
        if (!PumpUntil([&] { return canvas->IsShownOnScreen() && canvas->HasFrame(); })) return false;
        CCamera* camera = m_doc->GetCamera(n);
        camera->redrawAlways = 0;
        m_input.MouseMove(canvas->ClientToScreen(at));
        PumpPending();
        m_input.MouseClick();
        const bool handled = PumpUntil([&] { return camera->redrawAlways == 1; });
        PumpPending();
        return handled;
    }
    bool Click(int n, const CSpaceVertex& p) { return ClickPixel(n, Pixel(n, p)); }

    // The object's spline surface control point (u, v) in the world.
    static CSpaceVertex ControlPoint(const CWJObject* object, int u, int v) {
        CSpaceVertex p = *object->GetPatch(0)->GetSplineSurface()->GetControlPoint(u, v);
        object->m_objectMatrix.TransformPoint(&p);
        return p;
    }
    // The middle of the control net's cell (u, v) of the object's surface,
    // as far from its grey lines as a point of the ground gets.
    static CSpaceVertex CellMiddle(const CWJObject* object, int u, int v) {
        const CSpaceVertex a = ControlPoint(object, u, v), b = ControlPoint(object, u + 1, v + 1);
        CSpaceVertex middle;
        middle.Set(0.5f * (a.x + b.x), 0.5f * (a.y + b.y), 0.5f * (a.z + b.z));
        return middle;
    }
    // The object's grid vertex k in the world.
    static CSpaceVertex GridVertex(const CWJObject* object, int k) {
        CSpaceVertex p = *object->GetPatch(0)->GetPolygonsGrid()->GetVertex(k);
        object->m_objectMatrix.TransformPoint(&p);
        return p;
    }
    // Exactly this object selected, and as a whole.
    bool SelectedAlone(const CWJObject* object) const {
        return World().GetSelectedWJObjectNum() == 1 && World().GetSelectedWJObject(0) == object &&
               object->m_selectedOwn != 0;
    }
    // The small cursor (the pick's world point) lies under the pixel, on
    // the polygon: the polygon is the one under the pointer.
    void ExpectUnderPointer(int n, wxPoint at, const CPolygon* polygon) const {
        const CSpaceVertex& hit = Engine().pickedWorldPoint;
        float sx = 0.0f, sy = 0.0f;
        m_doc->GetCamera(n)->WorldToScreen(&hit, &sx, &sy);
        EXPECT_LT(std::hypot(sx - static_cast<float>(at.x), sy - static_cast<float>(at.y)), 1.5f)
            << "the small cursor at " << hit.x << ", " << hit.z;
        ASSERT_NE(polygon, nullptr);
        constexpr float kEdge = 0.01f;
        EXPECT_TRUE(hit.x > polygon->m_boxMin.x - kEdge && hit.x < polygon->m_boxMax.x + kEdge &&
                    hit.z > polygon->m_boxMin.z - kEdge && hit.z < polygon->m_boxMax.z + kEdge)
            << "the polygon lies under the pointer";
    }
    // File > Save and File > Close, then the world's file opened as File >
    // Open opens it; the opened document is the test's from then on.
    void Reopen(const std::string& name) {
        Command(ID_FILE_SAVE);
        ASSERT_FALSE(m_doc->IsModified());
        Command(ID_FILE_CLOSE);
        ASSERT_TRUE(PumpUntil([&] { return m_manager->GetDocumentsVector().empty(); }));
        m_doc = static_cast<CWJEditDoc*>(
            m_manager->CreateDocument(m_location.Path() + "/" + name + "/" + name + ".wld", wxDOC_SILENT));
        ASSERT_NE(m_doc, nullptr);
        m_view = static_cast<CWJEditSingleView*>(m_doc->GetFirstView());
        ASSERT_NE(m_view, nullptr);
        m_frame->SetActiveDocument(m_doc);
        ASSERT_TRUE(PumpUntil([&] { return m_view->GetCanvas()->HasFrame(); }));
    }

    CToolPanelContainer* m_container = nullptr;
    wxUIActionSimulator m_input;
};

// Auto toggle on, polygon mode and Select: a click on the ground brings up
// the Polygon panel holding the polygon in the Selection panel's place.
// Then the next click answers at the level of whatever edit-mode button was
// pressed meanwhile: a whole object, a grid point, a polygon.
TEST_F(SelectClicksTest, AfterThePolygonPanelEveryModeOfSelectAnswersTheNextClick) {
    NewBigWorld("Select", 2, 1);
    ASSERT_EQ(World().GetWJObjectNum(), 4);
    ASSERT_NO_FATAL_FAILURE(AutoToggleOn());
    const CWJObject* first = World().GetWJObject(0);
    const CWJObject* other = World().GetWJObject(3);
    const CPolygonsGrid* otherGrid = other->GetPatch(0)->GetPolygonsGrid();
    // The other tile's grid vertex nearest the middle of a net cell, away
    // from the net's lines and points.
    int vertex = 0;
    const CSpaceVertex cell = CellMiddle(other, 1, 1);
    for (int k = 1; k < otherGrid->GetVertexNum(); ++k)
        if (GridVertex(other, k).Distance(cell) < GridVertex(other, vertex).Distance(cell)) vertex = k;
    const struct {
        const char* mode;
        int button;
        CSpaceVertex at;
        std::function<void()> expect;
    } cases[] = {
        // The single tile picked, auto toggle brings up the panel that edits
        // its spline surface, as it does for every object-level pick of one.
        {"object mode", 0, CellMiddle(other, 1, 1),
         [&] {
             EXPECT_TRUE(SelectedAlone(other)) << World().GetSelectedWJObjectNum() << " objects selected";
             EXPECT_TRUE(Shown(kSplineSurfaceTool));
         }},
        {"vertex mode", 2, GridVertex(other, vertex),
         [&] {
             EXPECT_NE(otherGrid->IsVertexSelected(vertex), 0) << "the grid point under the pointer is selected";
             EXPECT_TRUE(Shown(kSelectionTool));
             EXPECT_TRUE(Common().IsButtonPressed(T::kSelectObject));
         }},
        {"polygon mode", 1, CellMiddle(other, 1, 1),
         [&] {
             ASSERT_TRUE(Shown(kPolygonTool));
             const CPolygon* held = PolygonPanel()->GetPolygon();
             ASSERT_NE(held, nullptr);
             EXPECT_EQ(World().FindWJObjectByPolygon(held), other);
             EXPECT_NE(held->m_selected, 0);
             EXPECT_TRUE(Common().IsButtonPressed(T::kSelectObject));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // The Polygon panel comes up from a polygon click of the Selection
        // tool.
        ASSERT_NO_FATAL_FAILURE(Mode(1));
        ASSERT_NO_FATAL_FAILURE(SelectOn());
        ASSERT_TRUE(Click(kSingleView, CellMiddle(first, 1, 1)));
        ASSERT_TRUE(Shown(kPolygonTool));
        ASSERT_FALSE(Shown(kSelectionTool));
        ASSERT_NE(PolygonPanel()->GetPolygon(), nullptr);
        ASSERT_EQ(World().FindWJObjectByPolygon(PolygonPanel()->GetPolygon()), first);
        ASSERT_TRUE(Common().IsButtonPressed(T::kSelectObject)) << "Select stays pressed";

        ASSERT_NO_FATAL_FAILURE(Mode(c.button));
        ASSERT_TRUE(Click(kSingleView, c.at));
        c.expect();
    }
}

// Auto toggle on, polygon mode and Select, the four panes: clicks across a
// grey line of a surface's control net in the top and the perspective pane,
// from 6 pixels on one side to 6 on the other, each pick the polygon under
// the pointer, which the Polygon panel holds, and put the small cursor
// there; the Spline surface panel never comes up in its place.
TEST_F(SelectClicksTest, ClicksAcrossAControlNetLinePickThePolygonUnderThePointer) {
    NewBigWorld("Net", 1, 1);
    ASSERT_EQ(World().GetWJObjectNum(), 1);
    Command(ID_SPLIT_VIEW);
    ASSERT_NO_FATAL_FAILURE(AutoToggleOn());
    ASSERT_NO_FATAL_FAILURE(Mode(1));
    ASSERT_NO_FATAL_FAILURE(SelectOn());
    const CWJObject* tile = World().GetWJObject(0);
    // The middle of the net line from control point (1, 1) to (1, 2).
    const CSpaceVertex a = ControlPoint(tile, 1, 1), b = ControlPoint(tile, 1, 2);
    CSpaceVertex middle;
    middle.Set(0.5f * (a.x + b.x), 0.5f * (a.y + b.y), 0.5f * (a.z + b.z));
    for (int n : {kTopPane, kPerspectivePane}) {
        // Across the line as it runs on the screen.
        const wxPoint from = Pixel(n, a), to = Pixel(n, b);
        const bool upright = std::abs(to.x - from.x) < std::abs(to.y - from.y);
        // Every offset from -6 to 6, each click 6 pixels or more from the
        // one before, so that no two make a double click.
        for (int offset : {-6, 1, -5, 2, -4, 3, -3, 4, -2, 5, -1, 6, 0}) {
            SCOPED_TRACE(testing::Message() << "pane " << n << ", " << offset << " pixels from the line");
            const wxPoint at = Pixel(n, middle) + (upright ? wxPoint(offset, 0) : wxPoint(0, offset));
            ASSERT_TRUE(ClickPixel(n, at));
            ASSERT_TRUE(Shown(kPolygonTool));
            EXPECT_FALSE(Shown(kSplineSurfaceTool));
            const CPolygon* held = PolygonPanel()->GetPolygon();
            ASSERT_NE(held, nullptr) << "the Polygon panel holds a polygon";
            EXPECT_NE(held->m_selected, 0);
            ExpectUnderPointer(n, at, held);
        }
    }
}

// A world of 6 x 6 tiles in 3 x 3 blocks, its cameras framing all of it
// (the larger the world, the closer the grey lines of its control nets on
// the screen, until every click lies beside one): Select clicks on tiles,
// in the middle of a net cell and beside a net line, select the tile under
// the pointer in the single view, the top and the perspective pane, and
// again in the single view and the top pane after a save and reopen.
TEST_F(SelectClicksTest, SelectPicksTheTileUnderThePointerInAWorldOfManyBlocks) {
    const std::string name = "Large";
    NewBigWorld(name, 6, 3);
    ASSERT_EQ(World().GetWJObjectNum(), 36);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "new world" : "saved and reopened");
        if (round == 1) {
            ASSERT_NO_FATAL_FAILURE(Reopen(name));
            ASSERT_EQ(World().GetWJObjectNum(), 36);
            Command(ID_SINGLE_VIEW);
        }
        ASSERT_NO_FATAL_FAILURE(SelectOn());
        for (int n : {kSingleView, kTopPane, kPerspectivePane}) {
            if (n == kTopPane) Command(ID_SPLIT_VIEW);
            if (n == kPerspectivePane && round == 1) continue;
            // Tiles far apart on the screen one after the other, so that no
            // two clicks make a double click; the panes, slow to draw, get
            // the clicks beside a line only.
            for (bool besideLine : {false, true}) {
                if (!besideLine && n != kSingleView) continue;
                for (int index : {0, 35}) {
                    const CWJObject* tile = World().GetWJObject(index);
                    CSpaceVertex at = CellMiddle(tile, 1, 1);
                    if (besideLine) at.x = ControlPoint(tile, 1, 1).x + 0.5f;
                    SCOPED_TRACE(testing::Message() << "view " << n << ", tile " << index << " at " << at.x << ", "
                                                    << at.z);
                    ASSERT_TRUE(Click(n, at));
                    EXPECT_TRUE(SelectedAlone(tile)) << World().GetSelectedWJObjectNum() << " objects selected";
                }
            }
        }
        PressPageButton(*m_frame, 0, kSelectButton);
        World().UnselectAll();
        m_doc->Modify(false);
    }
}

// A tile selected as a whole (Select in object mode), then, Select let go,
// auto toggle on and polygon mode, a click on a polygon of it: the Polygon
// panel holds that polygon, and it alone is selected, not hidden under the
// tile's red: the tile is no longer selected as a whole.
TEST_F(SelectClicksTest, APolygonClickedInATileSelectedAsAWholeIsSelectedAlone) {
    NewBigWorld("Whole", 1, 1);
    const CWJObject* tile = World().GetWJObject(0);
    ASSERT_NO_FATAL_FAILURE(Mode(0));
    ASSERT_NO_FATAL_FAILURE(SelectOn());
    ASSERT_TRUE(Click(kSingleView, CellMiddle(tile, 1, 1)));
    ASSERT_TRUE(SelectedAlone(tile));
    PressPageButton(*m_frame, 0, kSelectButton);
    ASSERT_FALSE(Common().IsButtonPressed(T::kSelectObject));
    ASSERT_EQ(m_container->GetToolMode(), 1) << "the Selection tool no longer runs";
    ASSERT_NO_FATAL_FAILURE(AutoToggleOn());
    ASSERT_NO_FATAL_FAILURE(Mode(1));

    ASSERT_TRUE(Click(kSingleView, CellMiddle(tile, 2, 1)));
    ASSERT_TRUE(Shown(kPolygonTool));
    const CPolygon* held = PolygonPanel()->GetPolygon();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(tile->m_selectedOwn, 0) << "the tile is no longer selected as a whole";
    EXPECT_EQ(tile->GetPatch(0)->IsSelected(), 0);
    const CPolygonsGrid* grid = tile->GetPatch(0)->GetPolygonsGrid();
    EXPECT_EQ(grid->IsSelected(), 0);
    for (int i = 0; i < grid->GetPolygonNum(); ++i)
        EXPECT_EQ(grid->GetPolygon(i)->m_selected != 0, grid->GetPolygon(i) == held) << "polygon " << i;
}

// The ground selected by a Select click, then "Properties" from the view's
// right-click menu: behind the Object Properties dialog, and after its Cancel
// (a click on the button), the view draws the ground selected, as the world
// holds it, and the ground is still the one object selected as a whole.
TEST_F(SelectClicksTest, TheGroundStaysDrawnSelectedBehindObjectPropertiesAndAfterItsCancel) {
    NewBigWorld("Properties", 1, 1);
    const CWJObject* tile = World().GetWJObject(0);
    ASSERT_NO_FATAL_FAILURE(Mode(0));
    ASSERT_NO_FATAL_FAILURE(SelectOn());
    const wxPoint at = Pixel(kSingleView, CellMiddle(tile, 1, 1));
    ASSERT_TRUE(ClickPixel(kSingleView, at));
    ASSERT_TRUE(SelectedAlone(tile));
    // The share of the view's frame in the selection's red.
    const auto redShare = [&] {
        EXPECT_TRUE(NextFrame());
        const wxImage frame = Canvas(kSingleView)->LastFrame().ConvertToImage();
        const unsigned char* rgb = frame.GetData();
        const long pixels = static_cast<long>(frame.GetWidth()) * frame.GetHeight();
        long red = 0;
        for (long i = 0; i < pixels; ++i)
            if (rgb[3 * i] > 200 && rgb[3 * i + 1] < 80 && rgb[3 * i + 2] < 80) ++red;
        return pixels > 0 ? static_cast<double>(red) / static_cast<double>(pixels) : 0.0;
    };
    const double selected = redShare();
    ASSERT_GT(selected, 0.005) << "the selected ground is drawn red";

    // The right click brings the menu (taken where the toolkit would show
    // it); its "Properties" opens the dialog.
    wxMenu* popup = nullptr;
    CWJEditDoc::SetContextMenuHook([&](wxMenu& menu, wxWindow* window, const wxPoint&) {
        menu.UpdateUI(window->GetEventHandler());
        popup = &menu;
    });
    m_input.MouseMove(Canvas(kSingleView)->ClientToScreen(at));
    PumpPending();
    m_input.MouseClick(wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(PumpUntil([&] { return popup != nullptr; }));
    ASSERT_TRUE(popup->IsEnabled(ID_CONTEXT_PROPERTIES));
    bool opened = false;
    double behind = 0.0;
    m_modal.RunInNextModal([&](wxDialog& shown) {
        opened = shown.GetTitle() == "Object Properties";
        behind = redShare();
        wxWindow* cancel = shown.FindWindow(wxID_CANCEL);
        ASSERT_NE(cancel, nullptr);
        m_input.MouseMove(cancel->GetScreenRect().GetPosition() + cancel->GetSize() / 2);
        PumpPending();
        m_input.MouseClick();
        if (!PumpUntil([&] { return !shown.IsModal(); })) shown.EndModal(wxID_CANCEL);
    });
    wxCommandEvent chosen(wxEVT_MENU, ID_CONTEXT_PROPERTIES);
    chosen.SetEventObject(popup);
    popup->ProcessEvent(chosen);
    PumpPending();
    CWJEditDoc::SetContextMenuHook(nullptr);
    EXPECT_EQ(m_modal.Pending(), 0u);
    EXPECT_TRUE(opened);
    EXPECT_GT(behind, selected * 0.5) << "behind the dialog";
    EXPECT_GT(redShare(), selected * 0.5) << "after Cancel";
    EXPECT_TRUE(SelectedAlone(tile));
}

// The program as it runs: its idle pass at every idle, the active view
// drawn at each, the others on the clock's beat.
class PaneOrderSelectTest : public AppIdleFrame<SelectClicksTest> {
protected:
    // The frames the view of camera n presents from now on, counted.
    void CountFrames(int n) {
        const DriverWindowKey key = m_doc->m_pSplitViews[n - 1]->Key();
        m_counted = 0;
        m_onPresent = [this, key](DriverWindowKey presented) {
            if (presented == key) ++m_counted;
        };
    }
    int m_counted = 0;
};

// Split view, Select in object mode, a 4 x 4 world with the 3D camera placed
// low at its front through the camera dialog, so that the tiles nearest the
// front edge are behind it. A click on a tile in one pane, then, at once,
// 2.5 s later or 10 s later with the program running meanwhile, a click in
// another: the press that makes that pane active selects the tile under it
// there (the ground seen edge-on in the Front pane holds nothing to select).
// Each order of a 3D and an orthographic pane, and each orthographic kind.
TEST_F(PaneOrderSelectTest, ThePressThatMakesAPaneActiveSelectsWhatIsUnderItThere) {
    NewBigWorld("Panes", 4);
    ASSERT_EQ(World().GetWJObjectNum(), 16);
    Command(ID_SPLIT_VIEW);
    ASSERT_NO_FATAL_FAILURE(Mode(0));
    ASSERT_NO_FATAL_FAILURE(SelectOn());
    ASSERT_TRUE(ClickPane(kPerspectivePane));
    m_modal.RunInNextModal([&](wxDialog& shown) {
        const std::pair<int, const char*> typed[] = {
            {CDlgCameraOptions::IDC_X, "150"}, {CDlgCameraOptions::IDC_Y, "25"}, {CDlgCameraOptions::IDC_Z, "90"}};
        for (const auto& [id, text] : typed) static_cast<wxTextCtrl*>(shown.FindWindow(id))->SetValue(text);
        wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
        shown.ProcessWindowEvent(press);
    });
    Command(ID_CAMERA_CAMERA);
    ASSERT_EQ(m_modal.Pending(), 0u);
    ASSERT_FLOAT_EQ(m_doc->GetCamera(kPerspectivePane)->position.z, 90.0f);

    const auto groundAt = [](float x, float z) {
        CSpaceVertex p;
        p.Set(x, 0.0f, z);
        return p;
    };
    // The points clicked in each pane, two apart taken in turn, so that
    // no two clicks make a double click: in the 3D pane, tiles in front of
    // the camera; in the Top pane, the corner tile behind the camera, which
    // the 3D pane does not show; in the Front and Left panes, points of the
    // ground's edge.
    const std::vector<CSpaceVertex> points[] = {
        {groundAt(341.0f, 53.0f), groundAt(300.0f, 24.0f)},
        {groundAt(341.0f, 53.0f), groundAt(53.0f, 53.0f)},
        {groundAt(53.0f, 53.0f), groundAt(53.0f, 330.0f)},
        {groundAt(150.0f, 120.0f), groundAt(200.0f, 130.0f)},
    };
    for (int n = 1; n <= 4; ++n)
        for (const CSpaceVertex& p : points[n - 1]) {
            const wxPoint at = Pixel(n, p);
            ASSERT_TRUE(wxRect(Canvas(n)->GetClientSize()).Deflate(10).Contains(at))
                << "pane " << n << ": " << p.x << ", " << p.z << " at " << at.x << ", " << at.y;
        }
    // The tile under a point of the ground, or none in a pane that sees the
    // ground edge-on.
    const auto tileAt = [&](int n, const CSpaceVertex& p) -> const CWJObject* {
        if (n == 2 || n == 3) return nullptr;
        for (int i = 0; i < World().GetWJObjectNum(); ++i) {
            const CWJObject* tile = World().GetWJObject(i);
            if (p.x > tile->m_boxMin.x && p.x < tile->m_boxMax.x && p.z > tile->m_boxMin.z && p.z < tile->m_boxMax.z)
                return tile;
        }
        return nullptr;
    };
    const auto expectSelected = [&](int n, const CSpaceVertex& p) {
        const CWJObject* tile = tileAt(n, p);
        if (tile != nullptr) {
            EXPECT_TRUE(SelectedAlone(tile)) << World().GetSelectedWJObjectNum() << " objects selected";
        } else {
            EXPECT_EQ(World().GetSelectedWJObjectNum(), 0);
        }
    };
    const std::pair<int, int> orders[] = {{kPerspectivePane, kTopPane},
                                          {kPerspectivePane, 2},
                                          {kTopPane, kPerspectivePane},
                                          {2, kTopPane},
                                          {3, kTopPane},
                                          {kPerspectivePane, 3}};
    int turn = 0;
    for (const auto& [first, second] : orders) {
        for (std::uint32_t later : {0u, 2500u, 10000u}) {
            SCOPED_TRACE(testing::Message() << "pane " << first << ", then pane " << second << " " << later
                                            << " ms later");
            const CSpaceVertex& from = points[first - 1][turn % 2];
            const CSpaceVertex& to = points[second - 1][turn % 2];
            ++turn;
            ASSERT_TRUE(Click(first, from));
            ASSERT_EQ(m_doc->m_nActiveViewport, first);
            expectSelected(first, from);
            if (later > 0) {
                // The program runs meanwhile: the active pane draws on.
                m_now += later;
                CountFrames(first);
                ASSERT_TRUE(PumpUntil([&] { return m_counted >= 6; }));
                m_onPresent = nullptr;
            }
            ASSERT_TRUE(Click(second, to));
            ASSERT_EQ(m_doc->m_nActiveViewport, second);
            expectSelected(second, to);
        }
    }
}

}  // namespace

// Select in object mode, a tile selected, then File > Close and the same
// file opened again: the reopened world brings its own Tools Panel buttons,
// and the panel shown agrees with them (Select pressed and its panel shown,
// or neither). Select chosen again then selects the tile clicked.
TEST_F(SelectClicksTest, AfterACloseAndOpenSelectAndItsPanelAgree) {
    const std::string name = "Again";
    NewBigWorld(name, 2, 1);
    ASSERT_EQ(World().GetWJObjectNum(), 4);
    ASSERT_NO_FATAL_FAILURE(Mode(0));
    ASSERT_NO_FATAL_FAILURE(SelectOn());
    ASSERT_TRUE(Click(kSingleView, CellMiddle(World().GetWJObject(0), 1, 1)));
    ASSERT_TRUE(SelectedAlone(World().GetWJObject(0)));

    ASSERT_NO_FATAL_FAILURE(Reopen(name));
    ASSERT_EQ(World().GetWJObjectNum(), 4);
    EXPECT_EQ(Common().IsButtonPressed(T::kSelectObject), Shown(kSelectionTool))
        << "Select " << (Common().IsButtonPressed(T::kSelectObject) ? "pressed" : "up") << ", its panel "
        << (Shown(kSelectionTool) ? "shown" : "hidden");
    EXPECT_EQ(m_container->GetToolMode(), Shown(kSelectionTool) ? 2 : 1);

    ASSERT_NO_FATAL_FAILURE(Mode(0));
    ASSERT_NO_FATAL_FAILURE(SelectOn());
    const CWJObject* tile = World().GetWJObject(3);
    ASSERT_TRUE(Click(kSingleView, CellMiddle(tile, 1, 1)));
    EXPECT_TRUE(SelectedAlone(tile)) << World().GetSelectedWJObjectNum() << " objects selected";
}
