// The Moving, Rotation and Scaling panels on the main frame: hover on the
// gizmo handles, drags in the perspective and top views, the typed values,
// apply and cancel with the engine's backups, the pivot rule and the
// document's modified flag. The selection is a world line and a light,
// which every level moves.
#include "WJEdit2/Panels/CDlgMoving.h"
#include "WJEdit2/Panels/CDlgRotation.h"
#include "WJEdit2/Panels/CDlgScaling.h"

#include "WJEngine2/Curves/CLight.h"
#include "WJEngine2/Curves/CLine.h"
#include "platform/ui/MessageBox.h"
#include "platform/win32/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "tests/Engine/EngineTestSupport.h"
#include "tests/Panels/ToolPanelFixture.h"
#include "tests/support/FakeDriver.h"
#include "tests/support/GroundLooks.h"
#include "tests/support/TextureFixtures.h"

#include <wx/button.h>

#include <cmath>
#include <functional>

namespace {

using T = CDlgCommonToolBar;
using Words = std::vector<std::int32_t>;

// The Moving panel whose gizmo pick can leave the handle a test sets (the
// engine's pick needs a gizmo drawn in a perspective view).
class MovingPanel : public CDlgMoving {
public:
    using CDlgMoving::CDlgMoving;
    bool m_bEnginePick = true;

protected:
    void PickGizmo(CEngine& engine, CCamera* camera, int x, int y) override {
        if (m_bEnginePick) CDlgMoving::PickGizmo(engine, camera, x, y);
    }
};

// A perspective camera of an 800 x 600 view at the eye looking at the
// target, its side axis level.
CCamera LookingAt(const CSpaceVertex& eye, const CSpaceVertex& target) {
    CCamera camera;
    camera.SetViewType(CCamera::kPerspective);
    camera.position = eye;
    const CVector3 direction(target.x - eye.x, target.y - eye.y, target.z - eye.z);
    const CVector3 side(direction.z, 0.0f, -direction.x);
    camera.SetOrientation(&direction, &side);
    camera.UpdateViewMatrix();
    camera.UpdateProjectionMatrix();
    camera.SetViewportWidth(800);
    camera.SetViewportHeight(600);
    return camera;
}

class TransformPanelsTest : public ToolPanelTest<MovingPanel, 48> {
protected:
    void SetUp() override {
        ToolPanelTest::SetUp();
        if (HasFatalFailure()) return;
        *m_doc->GetCamera(1) = ScaledTopCamera(20.0f);
        m_line = m_engine->world->CreateNewLine();
        FillLine(m_line, {P(0.0f, 0.0f, 0.0f), P(2.0f, 0.0f, 0.0f)});
        SelectPoints(m_line, {1, 1});
        m_line->selected = 1;
        m_light = m_engine->world->CreateNewLight();
        m_light->SetPosition(P(1.0f, 0.0f, 1.0f));
        m_light->m_selected = 1;
        SetCommonPressed({T::kObjectMode});
        *m_doc->GetCamera(2) = PerspectiveCamera();
    }
    // The perspective view made active.
    void Perspective() { m_doc->m_nActiveViewport = 2; }
    CToolPanelContainer::Panel MakePanel(wxWindow* parent, int tool) override {
        if (tool == 49) {
            m_rotation = new CDlgRotation(parent);
            return CToolPanelContainer::Panel{m_rotation, m_rotation};
        }
        if (tool == 50) {
            m_scaling = new CDlgScaling(parent);
            return CToolPanelContainer::Panel{m_scaling, m_scaling};
        }
        return ToolPanelTest::MakePanel(parent, tool);
    }
    // The Common page's button shows the panel.
    void Choose(int button) {
        SetCommonPressed({T::kObjectMode});
        m_common->PressButton(button);
    }
    void PressOn(CToolPanel* panel, int control) {
        ui::BitmapButton* button = panel->GetButton(control);
        ASSERT_TRUE(button != nullptr && button->IsEnabled()) << control;
        wxCommandEvent click(wxEVT_BUTTON, control);
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
    }
    void ClickTyped(CToolPanel* panel) {
        auto* button = dynamic_cast<wxButton*>(ui::DataExchange::FindControl(*panel, CTransformPanel::kTyped));
        ASSERT_TRUE(button != nullptr && button->IsEnabled());
        wxCommandEvent click(wxEVT_BUTTON, CTransformPanel::kTyped);
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
    }
    void TypeInto(CToolPanel* panel, int id, const char* text) {
        dynamic_cast<wxTextCtrl*>(ui::DataExchange::FindControl(*panel, id))->ChangeValue(text);
    }
    void CheckOn(CToolPanel* panel, int id, bool on) {
        auto* box = dynamic_cast<wxCheckBox*>(ui::DataExchange::FindControl(*panel, id));
        ASSERT_NE(box, nullptr) << id;
        box->SetValue(on);
        wxCommandEvent click(wxEVT_CHECKBOX, id);
        click.SetEventObject(box);
        click.SetInt(on ? 1 : 0);
        box->ProcessWindowEvent(click);
    }
    // One drag step with the left button through the container.
    void DragStep(int x, int y, int dx, int dy) { ViewMove(win32::MK_LBUTTON, x, y, dx, dy); }
    // The gizmo's hovered handle and screen directions, as the engine leaves
    // them after drawing in the perspective view.
    void Hovered(int handle, std::initializer_list<std::pair<float, float>> screen) {
        for (std::uint8_t& flag : m_engine->transformGizmo.highlight) flag = 0;
        if (handle >= 0) m_engine->transformGizmo.highlight[handle] = 1;
        int a = 0;
        for (const auto& [h, v] : screen) {
            m_engine->transformGizmo.axisScreenOffset[a][0] = h;
            m_engine->transformGizmo.axisScreenOffset[a][1] = v;
            ++a;
        }
    }
    // The perspective view made active, looking down at the gizmo from
    // behind its left: every axis and plane of the gizmo shows apart on the
    // screen (X to the right, Y up, Z to the upper left).
    CCamera* ObliquePerspective() {
        const CSpaceVertex& c = m_engine->transformGizmo.selectionCentre;
        *m_doc->GetCamera(2) = LookingAt(P(c.x - 12.0f, c.y + 10.0f, c.z - 16.0f), c);
        Perspective();
        return m_doc->GetCamera(2);
    }
    // The shown gizmo drawn in the camera through a recording driver, as the
    // perspective view draws it before the mouse moves over it: the engine
    // leaves the axes' screen offsets and the rings' first points.
    void DrawGizmo(CCamera* camera, const std::function<void(CEngine&)>& draw) {
        FakeDriver fake;
        fake.Expect(&DriverTable::BeginDraw3D).Expect(&DriverTable::DrawLine3DCurrentColour);
        m_engine->driverTable = fake.Table();
        m_engine->currentCamera = camera;
        draw(*m_engine);
        m_engine->driverTable = nullptr;
        m_engine->currentCamera = nullptr;
        EXPECT_FALSE(fake.Calls().empty());
    }
    // The screen pixel of a world point in the camera.
    static wxRealPoint Screen(const CCamera* camera, const CSpaceVertex& p) {
        CSpaceVertex s = p;
        EXPECT_EQ(camera->ProjectToScreen(&s), 1);
        return wxRealPoint(s.x, s.y);
    }
    // The unit screen direction of an axis, from its drawn screen offset.
    wxRealPoint AxisDirection(int axis) const {
        const float h = m_engine->transformGizmo.axisScreenOffset[axis][0];
        const float v = m_engine->transformGizmo.axisScreenOffset[axis][1];
        const float length = std::sqrt(h * h + v * v);
        return wxRealPoint(h / length, v / length);
    }
    // The pixel `pixels` along axis a from the gizmo's centre, then `more`
    // along axis b.
    wxPoint AlongAxes(const wxRealPoint& centre, int a, float pixels, int b = 0, float more = 0.0f) const {
        const wxRealPoint da = AxisDirection(a), db = AxisDirection(b);
        return wxPoint(static_cast<int>(std::lround(centre.x + da.x * pixels + db.x * more)),
                       static_cast<int>(std::lround(centre.y + da.y * pixels + db.y * more)));
    }
    void Locks(int x, int y, int z) { m_engine->SetAxisLocks(x, y, z, 0); }
    CSpaceVertex Point(int i) const { return *m_line->GetPoint(i); }
    std::set<int> Axes() const {
        std::set<int> on;
        for (int b : {T::kAxisX, T::kAxisY, T::kAxisZ, T::kAxisVector})
            if (m_common->IsButtonPressed(b)) on.insert(b);
        return on;
    }

    CDlgRotation* m_rotation = nullptr;
    CDlgScaling* m_scaling = nullptr;
    CLine* m_line = nullptr;
    CLight* m_light = nullptr;
};

TEST_F(TransformPanelsTest, HoverLocksTheAxesOfTheHandleUnderTheCursor) {
    Choose(T::kMoveObject);
    ASSERT_TRUE(m_panel->IsShown());
    ASSERT_EQ(m_engine->transformGizmo.moveShown, 1);
    EXPECT_EQ(m_engine->transformGizmo.selectionCentre, P(1.0f, 0.0f, 0.5f));
    m_panel->m_bEnginePick = false;
    struct Case {
        const char* what;
        int handle;
        std::set<int> axes;
    };
    const Case cases[] = {
        {"X", CEngine::kHighlightX, {T::kAxisX}},
        {"none", -1, {}},
        {"Y", CEngine::kHighlightY, {T::kAxisY}},
        {"Z", CEngine::kHighlightZ, {T::kAxisZ}},
        {"XY", CEngine::kHighlightXY, {T::kAxisX, T::kAxisY}},
        {"XZ", CEngine::kHighlightXZ, {T::kAxisX, T::kAxisZ}},
        {"YZ", CEngine::kHighlightYZ, {T::kAxisY, T::kAxisZ}},
        {"none again", -1, {}},
    };
    m_common->SetState(T::kAxisVector, 1);
    for (const Case& c : cases) {
        Hovered(c.handle, {});
        ViewMove(0, 420, 290, 0, 0);
        EXPECT_EQ(Axes(), c.axes) << c.what;
    }
    // A hover that stays on one handle leaves the user's later choice alone.
    Hovered(CEngine::kHighlightX, {});
    ViewMove(0, 420, 290, 0, 0);
    m_common->SetAxes(false, true, false);
    ViewMove(0, 421, 290, 0, 0);
    EXPECT_EQ(Axes(), std::set<int>{T::kAxisY});
    // Off the gizmo, the engine's own pick finds no handle.
    m_panel->m_bEnginePick = true;
    ViewMove(0, 700, 500, 0, 0);
    EXPECT_EQ(Axes(), std::set<int>{});
}

TEST_F(TransformPanelsTest, HoverOverTheDrawnGizmoLocksTheAxesOfEachHandle) {
    struct Hover {
        const char* what;
        wxPoint at;
        int handle;  // the engine's flag lit, -1 for none
        std::set<int> axes;
    };
    const auto hoverAll = [&](const char* panel, const std::vector<Hover>& hovers) {
        for (const Hover& h : hovers) {
            ViewMove(0, h.at.x, h.at.y, 0, 0);
            int lit = -1;
            for (int i = 0; i < 7; ++i)
                if (m_engine->transformGizmo.highlight[i] != 0) lit = i;
            EXPECT_EQ(lit, h.handle) << panel << ", " << h.what << " at " << h.at.x << ", " << h.at.y;
            EXPECT_EQ(Axes(), h.axes) << panel << ", " << h.what;
        }
    };
    const std::set<int> x{T::kAxisX}, y{T::kAxisY}, z{T::kAxisZ}, none{};
    const std::set<int> xy{T::kAxisX, T::kAxisY}, xz{T::kAxisX, T::kAxisZ}, yz{T::kAxisY, T::kAxisZ};

    // Moving: the axes from 7.5 to 45 pixels, the plane corners at 15
    // pixels with their edges towards the other axis.
    Choose(T::kMoveObject);
    CCamera* camera = ObliquePerspective();
    DrawGizmo(camera, [](CEngine& e) { e.DrawMoveGizmo(); });
    wxRealPoint c = Screen(camera, m_engine->transformGizmo.selectionCentre);
    m_common->SetState(T::kAxisVector, 1);
    hoverAll("moving", {
                           {"X", AlongAxes(c, 0, 30.0f), CEngine::kHighlightX, x},
                           {"Y", AlongAxes(c, 1, 30.0f), CEngine::kHighlightY, y},
                           {"Z", AlongAxes(c, 2, 30.0f), CEngine::kHighlightZ, z},
                           {"XY", AlongAxes(c, 0, 15.0f, 1, 8.0f), CEngine::kHighlightXY, xy},
                           {"XZ", AlongAxes(c, 0, 15.0f, 2, 8.0f), CEngine::kHighlightXZ, xz},
                           {"YZ", AlongAxes(c, 1, 15.0f, 2, 8.0f), CEngine::kHighlightYZ, yz},
                           {"the centre, inside the handles", AlongAxes(c, 0, 0.0f), -1, none},
                           {"Y again", AlongAxes(c, 1, 40.0f), CEngine::kHighlightY, y},
                           {"beyond the tip of Y", AlongAxes(c, 1, 60.0f), -1, none},
                       });

    // Rotation: a point of each ring, half way between two axes, the ring's
    // radius that of its first point.
    Choose(T::kRotateObject);
    camera = ObliquePerspective();
    DrawGizmo(camera, [](CEngine& e) { e.DrawRotationGizmo(); });
    const CSpaceVertex& centre = m_engine->transformGizmo.selectionCentre;
    const float r = centre.Distance(m_engine->transformGizmo.ringStart[0]) * std::sqrt(0.5f);
    c = Screen(camera, centre);
    const auto onRing = [&](float dx, float dy, float dz) {
        const wxRealPoint p = Screen(camera, P(centre.x + dx, centre.y + dy, centre.z + dz));
        return wxPoint(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
    };
    hoverAll("rotation", {
                             {"X ring", onRing(0.0f, r, r), CEngine::kHighlightX, x},
                             {"Y ring", onRing(r, 0.0f, r), CEngine::kHighlightY, y},
                             {"Z ring", onRing(r, r, 0.0f), CEngine::kHighlightZ, z},
                             {"the centre", AlongAxes(c, 0, 0.0f), -1, none},
                         });

    // Scaling: the axes from 22.5 to 45 pixels, the plane bars between the
    // axes at 22.5 pixels, the uniform triangle inside them (no axes).
    Choose(T::kScaleObject);
    camera = ObliquePerspective();
    DrawGizmo(camera, [](CEngine& e) { e.DrawScalingGizmo(); });
    c = Screen(camera, m_engine->transformGizmo.selectionCentre);
    hoverAll("scaling", {
                            {"X", AlongAxes(c, 0, 34.0f), CEngine::kHighlightX, x},
                            {"Y", AlongAxes(c, 1, 34.0f), CEngine::kHighlightY, y},
                            {"Z", AlongAxes(c, 2, 34.0f), CEngine::kHighlightZ, z},
                            {"XY", AlongAxes(c, 0, 11.25f, 1, 11.25f), CEngine::kHighlightXY, xy},
                            {"XZ", AlongAxes(c, 0, 11.25f, 2, 11.25f), CEngine::kHighlightXZ, xz},
                            {"YZ", AlongAxes(c, 1, 11.25f, 2, 11.25f), CEngine::kHighlightYZ, yz},
                            {"uniform", AlongAxes(c, 0, 7.0f), CEngine::kHighlightUniform, none},
                            {"Z again", AlongAxes(c, 2, 40.0f), CEngine::kHighlightZ, z},
                            {"far off", AlongAxes(c, 0, 150.0f), -1, none},
                        });
}

TEST_F(TransformPanelsTest, PerspectiveMoveDragsFollowTheAxesScreenDirections) {
    Choose(T::kMoveObject);
    Perspective();
    m_engine->stepScale = 2.0f;
    struct Case {
        const char* what;
        int handle;
        std::initializer_list<std::pair<float, float>> screen;  // X, Y, Z: (h, v)
        int x, y, z;                                            // the locks
        int dx, dy;
        CVector3 moved;
    };
    const Case cases[] = {
        // X drawn mostly vertically: dy x step x 0.125 with the sign of v.
        {"X vertical", CEngine::kHighlightX, {{1.0f, -30.0f}, {0, 0}, {0, 0}}, 1, 0, 0, 3, 4, {-1.0f, 0.0f, 0.0f}},
        {"X horizontal", CEngine::kHighlightX, {{30.0f, 2.0f}, {0, 0}, {0, 0}}, 1, 0, 0, 4, 9, {1.0f, 0.0f, 0.0f}},
        {"Z horizontal, negative", CEngine::kHighlightZ, {{0, 0}, {0, 0}, {-20.0f, 5.0f}}, 0, 0, 1, 8, 0,
         {0.0f, 0.0f, -2.0f}},
        // XY with X drawn mostly vertically: X with dy, Y with dx.
        {"XY, X vertical", CEngine::kHighlightXY, {{3.0f, 40.0f}, {-20.0f, 1.0f}, {0, 0}}, 1, 1, 0, 4, 8,
         {2.0f, -1.0f, 0.0f}},
        // XY with X drawn mostly horizontally: X with dx, Y with dy.
        {"XY, X horizontal", CEngine::kHighlightXY, {{-40.0f, 3.0f}, {1.0f, -20.0f}, {0, 0}}, 1, 1, 0, 4, 8,
         {-1.0f, -2.0f, 0.0f}},
        {"no handle, no lock", -1, {{0, 0}, {0, 0}, {0, 0}}, 0, 0, 0, 4, 8, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        const CSpaceVertex before = (*m_light->GetPosition());
        Hovered(c.handle, c.screen);
        Locks(c.x, c.y, c.z);
        DragStep(300, 300, c.dx, c.dy);
        const CSpaceVertex after = (*m_light->GetPosition());
        EXPECT_FLOAT_EQ(after.x - before.x, c.moved.x) << c.what;
        EXPECT_FLOAT_EQ(after.y - before.y, c.moved.y) << c.what;
        EXPECT_FLOAT_EQ(after.z - before.z, c.moved.z) << c.what;
        EXPECT_EQ(m_panel->GetEditState(), 3) << c.what;
    }
    EXPECT_EQ(ButtonWords(), (Words{0, 0, 0}));
    EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(TransformPanelsTest, TopViewMoveFollowsTheCursorAndCancelRestoresBeforeTheFirstDrag) {
    Choose(T::kMoveObject);
    const CSpaceVertex light = (*m_light->GetPosition());
    const CSpaceVertex p1 = Point(1);
    DragStep(420, 290, 20, 0);
    DragStep(440, 290, 0, -40);
    ViewRelease(0, 440, 250);
    EXPECT_EQ((*m_light->GetPosition()), P(2.0f, 0.0f, 3.0f));
    EXPECT_EQ(m_engine->transformGizmo.selectionCentre, P(2.0f, 0.0f, 2.5f)) << "the gizmo follows";
    PressOn(m_panel, CToolPanel::kCancel);
    EXPECT_EQ((*m_light->GetPosition()), light);
    EXPECT_EQ(Point(1), p1);
    EXPECT_EQ(m_panel->GetEditState(), 1);
    EXPECT_EQ(ButtonWords(), (Words{0, 2, 2}));

    // Apply keeps; a cancel after a further drag takes back that drag
    // only: the selected items keep what the Apply made.
    DragStep(420, 290, 20, 0);
    PressOn(m_panel, CToolPanel::kApply);
    EXPECT_EQ((*m_light->GetPosition()), P(2.0f, 0.0f, 1.0f));
    const CSpaceVertex applied = Point(1);
    EXPECT_NE(applied, p1);
    DragStep(420, 290, 20, 0);
    EXPECT_EQ((*m_light->GetPosition()), P(3.0f, 0.0f, 1.0f));
    PressOn(m_panel, CToolPanel::kCancel);
    EXPECT_EQ((*m_light->GetPosition()), P(2.0f, 0.0f, 1.0f));
    EXPECT_EQ(Point(1), applied);
}

TEST_F(TransformPanelsTest, TypedMoves) {
    Choose(T::kMoveObject);
    EXPECT_FALSE(ui::DataExchange::FindControl(*m_panel, 1007)->IsEnabled());
    PressOn(m_panel, CTransformPanel::kStart);
    EXPECT_EQ(m_panel->GetEditState(), 2);
    m_engine->pickedWorldPoint = P(4.0f, 1.0f, -2.0f);
    m_engine->mainCursor = P(5.0f, 3.0f, 0.0f);

    // "From Cursor" on X only: (10 - hit x, y, z).
    TypeInto(m_panel, 1007, "10");
    TypeInto(m_panel, 1008, "0.5");
    TypeInto(m_panel, 1009, "-1");
    CheckOn(m_panel, 1059, true);
    ClickTyped(m_panel);
    EXPECT_EQ((*m_light->GetPosition()), P(7.0f, 0.5f, 0.0f));
    EXPECT_EQ(ButtonWords(), (Words{0, 0, 0}));
    EXPECT_EQ(m_panel->GetEditState(), 2);

    // "From SmallCursor To BigCursor": main cursor minus hit point; the boxes greyed.
    CheckOn(m_panel, 1571, true);
    for (int id : {1007, 1008, 1009, 1059, 1060, 1061})
        EXPECT_FALSE(ui::DataExchange::FindControl(*m_panel, id)->IsEnabled()) << id;
    ClickTyped(m_panel);
    EXPECT_EQ((*m_light->GetPosition()), P(8.0f, 2.5f, 2.0f));
    CheckOn(m_panel, 1571, false);

    // Letters: the message on "Move", nothing moved.
    TypeInto(m_panel, 1008, "abc");
    MessageBoxScript boxes;
    boxes.Answer(win32::IDOK);
    ClickTyped(m_panel);
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ((*m_light->GetPosition()), P(8.0f, 2.5f, 2.0f));
    // A drag in state 2 does nothing, and shows no message either.
    DragStep(420, 290, 20, 0);
    EXPECT_EQ((*m_light->GetPosition()), P(8.0f, 2.5f, 2.0f));
    EXPECT_EQ(boxes.Boxes().size(), 1u);
}

TEST_F(TransformPanelsTest, RotationDragsAndTypedAngles) {
    Choose(T::kRotateObject);
    ASSERT_TRUE(m_rotation->IsShown());
    EXPECT_EQ(m_rotation->GetEditState(), 1);
    // Top view, no lock: about the view normal (y), k = 0.5, from the X
    // handle drawn horizontally: 0.5 x dx degrees.
    Hovered(CEngine::kHighlightX, {{20.0f, 0.0f}, {0, 0}, {0, 0}});
    Locks(0, 0, 0);
    m_engine->transformGizmo.moveShown = 0;
    DragStep(420, 290, 180, 0);
    // A quarter turn about y through the centre (1, 0, 0.5).
    EXPECT_NEAR(Point(0).x, 0.5f, 1e-4f);
    EXPECT_NEAR(Point(0).z, 1.5f, 1e-4f);
    EXPECT_NEAR(Point(1).x, 0.5f, 1e-4f);
    EXPECT_NEAR(Point(1).z, -0.5f, 1e-4f);
    EXPECT_NEAR(Point(0).y, 0.0f, 1e-4f);
    PressOn(m_rotation, CToolPanel::kCancel);
    EXPECT_EQ(Point(0), P(0.0f, 0.0f, 0.0f));

    // Typed: 90 degrees about the checked Y.
    PressOn(m_rotation, CTransformPanel::kStart);
    TypeInto(m_rotation, 1009, "90");
    CheckOn(m_rotation, 1060, true);
    ClickTyped(m_rotation);
    EXPECT_NEAR(Point(0).x, 1.0f - 0.5f, 1e-4f);
    EXPECT_NEAR(std::fabs(Point(0).z - 0.5f), 1.0f, 1e-4f);
    EXPECT_EQ(m_rotation->GetEditState(), 2);
}

TEST_F(TransformPanelsTest, MiddleSelectionOffPutsThePivotOnTheMainCursorAtOnce) {
    m_engine->mainCursor = P(7.0f, 1.0f, -3.0f);
    for (int button : {T::kRotateObject, T::kScaleObject}) {
        Choose(button);
        CToolPanel* panel = button == T::kRotateObject ? static_cast<CToolPanel*>(m_rotation) : m_scaling;
        EXPECT_EQ(m_engine->transformGizmo.selectionCentre, P(1.0f, 0.0f, 0.5f)) << button;
        CheckOn(panel, 1059, false);
        EXPECT_EQ(m_engine->transformGizmo.selectionCentre, m_engine->mainCursor) << button;
        CheckOn(panel, 1059, true);
        EXPECT_EQ(m_engine->transformGizmo.selectionCentre, P(1.0f, 0.0f, 0.5f)) << button;
    }
}

TEST_F(TransformPanelsTest, ScalingDragsAndTypedFactors) {
    Choose(T::kScaleObject);
    ASSERT_TRUE(m_scaling->IsShown());
    // Perspective, 10 pixels up with step 1, no lock: factor 1.2 on every axis.
    Perspective();
    Hovered(-1, {});
    Locks(0, 0, 0);
    DragStep(300, 300, 0, -10);
    // About the main cursor, at the origin.
    EXPECT_NEAR(Point(1).x, 2.4f, 1e-5f);
    EXPECT_EQ(Point(0), P(0.0f, 0.0f, 0.0f));
    PressOn(m_scaling, CToolPanel::kCancel);
    EXPECT_EQ(Point(1), P(2.0f, 0.0f, 0.0f));

    // Typed (2, -1, 1): the direction (1, -1, 1) and the factors.
    m_doc->m_nActiveViewport = 1;
    PressOn(m_scaling, CTransformPanel::kStart);
    TypeInto(m_scaling, 1007, "2");
    TypeInto(m_scaling, 1008, "-1");
    TypeInto(m_scaling, 1009, "1");
    ClickTyped(m_scaling);
    EXPECT_NEAR(Point(1).x, 4.0f, 1e-5f);
    EXPECT_NEAR(Point(1).y, 0.0f, 1e-5f);
    EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(TransformPanelsTest, ReleaseAppliesAndNoDocumentEndsTheRunWithoutTheWorld) {
    Choose(T::kMoveObject);
    DragStep(420, 290, 20, 0);
    ASSERT_EQ((*m_light->GetPosition()), P(2.0f, 0.0f, 1.0f));
    m_common->PressButton(T::kMoveObject);  // released: applies
    EXPECT_EQ(m_panel->GetEditState(), 1);
    EXPECT_EQ(m_engine->transformGizmo.moveShown, 0);
    Choose(T::kMoveObject);
    DragStep(420, 290, 20, 0);
    WithoutDocument();
    EXPECT_EQ(ButtonWords(), (Words{2, 2, 2}));
    EXPECT_EQ(m_panel->GetEditState(), 1);
    EXPECT_EQ(m_container->GetToolMode(), 1);
    m_panel->OnViewMouseMove(win32::MK_LBUTTON, 420, 290, 20, 0);
    EXPECT_EQ((*m_light->GetPosition()), P(3.0f, 0.0f, 1.0f));
}

// A tile of textured, painted ground whose surface is picked as a whole: a
// typed turn and a typed scale, each applied, change its shape and nothing
// else; every polygon keeps its ID, textures, paint, coordinates and bytes.
TEST_F(TransformPanelsTest, TypedTurnAndScaleOfATexturedTileKeepEveryPolygon) {
    CWorld& world = *m_engine->world;
    CTexturePack* pack = world.CreateNewTexturePack();
    ASSERT_NE(pack, nullptr);
    CWJObject* object =
        AddTexturedTiles(world, AddRaw(*pack, "grass.tga", 4, 4, 32), AddRaw(*pack, "paint.tga", 4, 4, 32));
    ASSERT_NE(object, nullptr);
    CSplineSurface* surface = object->GetPatch(0)->GetSplineSurface();
    surface->wholeSelected = 1;
    surface->UpdateSelectionFlag();
    object->UpdateSelectionFlag();
    const std::vector<std::string> looks = GroundLook(object, true);
    const CPolygonsGrid* grid = MainGrid(object);
    const CSpaceVertex far = *grid->GetVertex(grid->GetVertexNum() - 1);

    Choose(T::kRotateObject);
    PressOn(m_rotation, CTransformPanel::kStart);
    TypeInto(m_rotation, 1009, "90");
    CheckOn(m_rotation, 1060, true);
    ClickTyped(m_rotation);
    PressOn(m_rotation, CToolPanel::kApply);
    const CSpaceVertex turned = *MainGrid(object)->GetVertex(grid->GetVertexNum() - 1);
    EXPECT_GT(SquaredDistance(turned, far), 1.0f) << "the tile turned";
    ExpectSameLooks(GroundLook(object, true), looks, "turned");

    Choose(T::kScaleObject);
    PressOn(m_scaling, CTransformPanel::kStart);
    TypeInto(m_scaling, 1007, "2");
    TypeInto(m_scaling, 1008, "2");
    TypeInto(m_scaling, 1009, "2");
    ClickTyped(m_scaling);
    PressOn(m_scaling, CToolPanel::kApply);
    EXPECT_GT(SquaredDistance(*MainGrid(object)->GetVertex(grid->GetVertexNum() - 1), turned), 1.0f)
        << "the tile grew";
    ExpectSameLooks(GroundLook(object, true), looks, "scaled");
    EXPECT_TRUE(m_doc->IsModified());
}

}  // namespace
