// The Moving panel on a new big world with the built driver, used with real
// input as a track builder uses it: the Select tool's click picks a marker
// (or a point of one of the world's lines), the Common page's "move object"
// shows the gizmo on it in the single perspective view, and a drag of the
// gizmo's X axis moves it along X, then Apply keeps the move.
#include "WJEdit2/Panels/CTransformPanel.h"
#include "WJEdit2/Shell/CDlgCommonToolBar.h"
#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/CToolPanelContainer.h"
#include "WJEdit2/Shell/CToolsPanelTabCtrl.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CMarker.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/ui/BitmapButton.h"
#include "tests/Engine/EngineTestSupport.h"
#include "tests/Shell/NewWorldViewFixture.h"
#include "tests/support/WorldFixtures.h"

#include <wx/uiaction.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

using T = CDlgCommonToolBar;

constexpr int kSingleView = 5;
constexpr int kMovingTool = 48;

class MovingViewTest : public NewWorldViewTest {
protected:
    void SetUp() override {
        NewWorldViewTest::SetUp();
        if (HasFatalFailure()) return;
        // The document made active, as the application's idle pass does.
        m_frame->SetActiveDocument(m_doc);
        m_frame->GetToolsPanelTab()->CreatePages(m_doc);
    }
    CWorld& World() const { return *m_doc->m_pEngine->world; }
    CEngine& Engine() const { return *m_doc->m_pEngine; }
    CDlgCommonToolBar& Common() const { return *m_frame->GetToolsPanelTab()->GetCommonPage(); }
    CCamera& Camera() const { return *m_doc->GetCamera(kSingleView); }
    wxWindow* Canvas() const { return m_view->GetCanvas(); }

    wxPoint Pixel(const CSpaceVertex& p) const {
        float sx = 0.0f, sy = 0.0f;
        Camera().WorldToScreen(&p, &sx, &sy);
        return wxPoint(static_cast<int>(std::lround(sx)), static_cast<int>(std::lround(sy)));
    }
    void MoveTo(wxWindow* window, wxPoint client) {
        m_input.MouseMove(window->ClientToScreen(client));
        PumpPending();
    }
    // A real click in the single view; true once the view handed it on.
    bool ClickView(wxPoint at) {
        Camera().redrawAlways = 0;
        MoveTo(Canvas(), at);
        m_input.MouseClick();
        const bool handled = PumpUntil([&] { return Camera().redrawAlways == 1; });
        PumpPending();
        return handled;
    }
    // The Common page's button pressed by a real click, unless it is.
    bool PressCommon(int button) {
        if (Common().IsButtonPressed(button)) return true;
        wxWindow* window = Common().GetButton(button);
        if (window == nullptr || !PumpUntil([&] { return window->IsShownOnScreen(); })) return false;
        MoveTo(window, wxPoint(window->GetClientSize().x / 2, window->GetClientSize().y / 2));
        m_input.MouseClick();
        return PumpUntil([&] { return Common().IsButtonPressed(button); });
    }
    // The pixel `pixels` along the gizmo's X axis from its centre, as the
    // view drew the gizmo last.
    wxPoint AlongX(float pixels) const {
        const CEngine& e = Engine();
        const float h = e.transformGizmo.axisScreenOffset[0][0], v = e.transformGizmo.axisScreenOffset[0][1];
        const float length = std::sqrt(h * h + v * v);
        const wxPoint c = Pixel(e.transformGizmo.selectionCentre);
        return wxPoint(static_cast<int>(std::lround(c.x + h / length * pixels)),
                       static_cast<int>(std::lround(c.y + v / length * pixels)));
    }
    // Pointed at the X axis and dragged along it by 40 pixels in four
    // steps, then Apply clicked.
    void DragAlongX() {
        ASSERT_TRUE(NextFrame());
        const wxPoint grip = AlongX(30.0f), end = AlongX(70.0f);
        MoveTo(Canvas(), grip);
        ASSERT_TRUE(PumpUntil([&] { return Engine().transformGizmo.highlight[CEngine::kHighlightX] != 0; }))
            << "the X axis is not under the pointer at " << grip.x << ", " << grip.y;
        m_input.MouseDown();
        PumpPending();
        for (int step = 1; step <= 4; ++step) MoveTo(Canvas(), grip + (end - grip) * step / 4);
        m_input.MouseUp();
        PumpPending();
        auto* panel = dynamic_cast<CTransformPanel*>(m_frame->GetToolPanelContainer()->GetPanel(kMovingTool));
        ASSERT_NE(panel, nullptr);
        ui::BitmapButton* apply = panel->GetButton(CToolPanel::kApply);
        ASSERT_TRUE(PumpUntil([&] { return apply->IsEnabled(); })) << "the drag changed nothing";
        MoveTo(apply, wxPoint(apply->GetClientSize().x / 2, apply->GetClientSize().y / 2));
        m_input.MouseClick();
        ASSERT_TRUE(PumpUntil([&] { return !apply->IsEnabled(); }));
    }

    wxUIActionSimulator m_input;
};

// A marker added at the small cursor (World > Add Marker), and a point of a
// line the world holds, each picked alone by the Select tool's click: the
// move gizmo stands on it and a drag of its X axis moves it along X alone,
// and the gizmo follows.
TEST_F(MovingViewTest, TheGizmoStandsOnTheSelectionAndItsDragMovesIt) {
    NewBigWorld("Moving", 2, 1);
    ASSERT_EQ(Camera().GetViewType(), CCamera::kPerspective);
    ASSERT_TRUE(NextFrame());
    CWorld& world = World();
    // Away from the origin, where the gizmo of an empty selection stood.
    CLine* line = AddWorldLine(world, {P(60.0f, 0.0f, 80.0f), P(90.0f, 0.0f, 80.0f), P(110.0f, 0.0f, 100.0f)});
    ASSERT_NE(line, nullptr);

    const struct Case {
        const char* what;
        int mode;
        std::function<CSpaceVertex()> make;  // the item's place, the item made
        std::function<CSpaceVertex()> where;
        std::function<bool()> aloneSelected;
    } cases[] = {
        {"a marker", T::kObjectMode,
         [&] {
             // The small cursor put on the ground by a click, the marker
             // added there.
             EXPECT_TRUE(ClickView(Pixel(P(40.0f, 0.0f, 40.0f))));
             wxCommandEvent command(wxEVT_MENU, ID_WORLD_ADD_MARKER);
             m_frame->ProcessWindowEvent(command);
             PumpPending();
             EXPECT_EQ(world.GetMarkerList() != nullptr ? world.GetMarkerList()->GetMarkerNum() : 0, 1);
             return Engine().pickedWorldPoint;
         },
         [&] { return *world.GetMarkerList()->GetMarker(0)->GetPosition(); },
         [&] {
             return world.GetSelectedMarkerNum() == 1 && world.GetSelectedWJObjectNum() == 0 &&
                    world.GetSelectedLineNum() == 0;
         }},
        {"a line point", T::kVertexMode, [&] { return *line->GetPoint(1); }, [&] { return *line->GetPoint(1); },
         [&] {
             return world.GetSelectedMarkerNum() == 0 && world.GetSelectedWJObjectNum() == 0 && line->selected == 0 &&
                    line->IsPointSelected(0) == 0 && line->IsPointSelected(1) != 0 && line->IsPointSelected(2) == 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(PressCommon(T::kSelectObject));
        ASSERT_TRUE(PressCommon(c.mode));
        const CSpaceVertex at = c.make();
        ASSERT_TRUE(NextFrame());
        // A click away from it first (the ground there), then on it.
        ASSERT_TRUE(ClickView(Pixel(P(150.0f, 0.0f, 150.0f))));
        ASSERT_TRUE(ClickView(Pixel(at)));
        ASSERT_TRUE(c.aloneSelected());

        ASSERT_TRUE(PressCommon(T::kMoveObject));
        const CSpaceVertex& centre = Engine().transformGizmo.selectionCentre;
        EXPECT_EQ(Engine().transformGizmo.moveShown, 1);
        EXPECT_NEAR(centre.x, at.x, 1e-3f);
        EXPECT_NEAR(centre.y, at.y, 1e-3f);
        EXPECT_NEAR(centre.z, at.z, 1e-3f);

        ASSERT_NO_FATAL_FAILURE(DragAlongX());
        const CSpaceVertex moved = c.where();
        EXPECT_GT(std::fabs(moved.x - at.x), 1.0f) << "moved along X";
        EXPECT_FLOAT_EQ(moved.y, at.y);
        EXPECT_FLOAT_EQ(moved.z, at.z);
        EXPECT_NEAR(centre.x, moved.x, 1e-3f) << "the gizmo follows";
        EXPECT_TRUE(m_doc->IsModified());
    }
    // The line's other points stayed.
    EXPECT_EQ(*line->GetPoint(0), P(60.0f, 0.0f, 80.0f));
    EXPECT_EQ(*line->GetPoint(2), P(110.0f, 0.0f, 100.0f));
}

}  // namespace
