// The Camera menu through the real main frame: the value items on a
// perspective, a top and no active camera; game mode; the options dialog;
// the replay cameras, one added in a new world seen and selected by a click.
#include "WJEdit2/Dialogs/CDlgCameraOptions.h"
#include "WJEdit2/Shell/CDlgCommonToolBar.h"
#include "WJEdit2/Shell/CToolsPanelTabCtrl.h"
#include "platform/ui/BitmapButton.h"
#include "WJEngine2/Curves/CSceneCamera.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/ui/DataExchange.h"
#include "tests/Shell/MenuCommandsFixture.h"

#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <cmath>
#include <cstring>

namespace {

// Sends the Camera menu's commands through the main frame and checks what they do to the
// document's cameras and the world's replay cameras. The active viewport number decides which
// camera a command acts on, so the tests set or check it before sending anything. A table of items
// with their expected values drives the first test, which both reads the menu state and sends the
// command for each row. Where a command changes what a matrix is built from, a copy of the camera
// is rebuilt and compared byte for byte, which shows that the command had already brought the
// matrix up to date.
class CameraCommandsTest : public MenuCommandsTest {
protected:
    // Its world gets replay cameras: a paint draws them.
    CameraCommandsTest() { ExpectWorldOfObjectsViews(m_fake); }
    // A row has either a member pointer with mode 0, or a null pointer with mode 1 or 2. In the
    // second kind the value holds a whole mode number as a float, and Has() casts it back to int.
    struct Value {
        int id;
        float CCamera::*field;  // null: a mode below
        float value;
        int mode;  // 1 depth range, 2 lens
    };
    // Rows that share a field, or a non-zero mode, form one group in which a single item may be
    // ticked. The test works the groups out from the rows, so a row added here is covered without
    // further code.
    static std::vector<Value> Values() {
        return {
            {ID_CAMERA_MOVE_0_1, &CCamera::moveStep, 0.1f, 0},
            {ID_CAMERA_MOVE_0_25, &CCamera::moveStep, 0.25f, 0},
            {ID_CAMERA_MOVE_0_5, &CCamera::moveStep, 0.5f, 0},
            {ID_CAMERA_MOVE_1, &CCamera::moveStep, 1.f, 0},
            {ID_CAMERA_MOVE_2, &CCamera::moveStep, 2.f, 0},
            {ID_CAMERA_MOVE_4, &CCamera::moveStep, 4.f, 0},
            {ID_CAMERA_MOVE_8, &CCamera::moveStep, 8.f, 0},
            {ID_CAMERA_MOVE_16, &CCamera::moveStep, 16.f, 0},
            {ID_CAMERA_MOVE_32, &CCamera::moveStep, 32.f, 0},
            {ID_CAMERA_ANGLE_0_25, &CCamera::rotationStep, 0.25f, 0},
            {ID_CAMERA_ANGLE_0_5, &CCamera::rotationStep, 0.5f, 0},
            {ID_CAMERA_ANGLE_1, &CCamera::rotationStep, 1.f, 0},
            {ID_CAMERA_ANGLE_2, &CCamera::rotationStep, 2.f, 0},
            {ID_CAMERA_ANGLE_4, &CCamera::rotationStep, 4.f, 0},
            {ID_CAMERA_RANGE_MICRO, nullptr, 1, 1},
            {ID_CAMERA_RANGE_NORMAL, nullptr, 2, 1},
            {ID_CAMERA_RANGE_FAR, nullptr, 3, 1},
            {ID_CAMERA_LENS_NARROW, nullptr, 1, 2},
            {ID_CAMERA_LENS_NORMAL, nullptr, 2, 2},
            {ID_CAMERA_LENS_WIDE, nullptr, 3, 2},
            {ID_CAMERA_HEIGHT_0_25, &CCamera::eyeHeight, 0.25f, 0},
            {ID_CAMERA_HEIGHT_0_5, &CCamera::eyeHeight, 0.5f, 0},
            {ID_CAMERA_HEIGHT_1, &CCamera::eyeHeight, 1.f, 0},
            {ID_CAMERA_HEIGHT_2, &CCamera::eyeHeight, 2.f, 0},
            {ID_CAMERA_HEIGHT_4, &CCamera::eyeHeight, 4.f, 0},
        };
    }
    // The modes are tested first because their rows carry a null member pointer, which must not be
    // applied to a camera. The float comparison is exact: the command has to store the very value
    // in the table.
    static bool Has(const CCamera& camera, const Value& v) {
        if (v.mode == 1) return camera.depthRangeMode == static_cast<int>(v.value);
        // One lens item sets both axes, so a command that changed only one of them fails here.
        if (v.mode == 2) return camera.horizontalLensMode == static_cast<int>(v.value) &&
                                camera.verticalLensMode == static_cast<int>(v.value);
        return camera.*v.field == v.value;
    }
    // Compares only the members that the value items and game mode can touch, plus the projection
    // built from them. Position, orientation and the view matrix are left out, so a change there
    // goes unnoticed.
    static bool SameBytes(const CCamera& a, const CCamera& b) {
        return std::memcmp(&a.moveStep, &b.moveStep, sizeof(float)) == 0 && a.rotationStep == b.rotationStep &&
               a.eyeHeight == b.eyeHeight && a.depthRangeMode == b.depthRangeMode &&
               a.horizontalLensMode == b.horizontalLensMode && a.verticalLensMode == b.verticalLensMode &&
               a.movementMode == b.movementMode &&
               std::memcmp(&a.projection, &b.projection, sizeof a.projection) == 0;
    }
};

}  // namespace

TEST_F(CameraCommandsTest, ValueItemsActOnAPerspectiveActiveCameraOnly) {
    // Perspective: enabled, each command sets its value and ticks its item only.
    m_doc->m_nActiveViewport = 5;
    CCamera* camera = m_doc->GetCamera(5);
    const std::vector<Value> values = Values();
    // Walks the table backwards, so within a group the item ticked just before is the next row:
    // after 32 has been set, setting 16 must also untick 32.
    for (auto v = values.rbegin(); v != values.rend(); ++v) {
        SCOPED_TRACE(v->id);
        EXPECT_TRUE(Enabled(v->id));
        Command(v->id);
        EXPECT_TRUE(Has(*camera, *v));
        EXPECT_TRUE(Checked(v->id));
        for (const Value& other : values) {
            // Picks the other items of the same group. For a move step row these are the rows with
            // the same member pointer; for a lens row, whose pointer is null, the rows with mode
            // 2. A mode row never matches a field row, since null differs from each field and mode
            // 0 from 1 and 2.
            if (other.id != v->id && (other.field != nullptr ? other.field == v->field : other.mode == v->mode)) {
                EXPECT_FALSE(Checked(other.id)) << other.id;
            }
        }
        if (v->mode != 0) {
            // The projection follows at once.
            CCamera rebuilt = *camera;
            // Recomputes the projection in the copy only. Equal bytes mean the command had rebuilt
            // the real camera's matrix itself and did not leave it for the next frame.
            rebuilt.UpdateProjectionMatrix();
            EXPECT_EQ(std::memcmp(&rebuilt.projection, &camera->projection, sizeof camera->projection), 0);
        }
    }
    // Lens "Wide" gives 130 degrees both ways.
    Command(ID_CAMERA_LENS_WIDE);
    // The angles are kept in radians: 130 degrees is about 2.269. The command is sent again above
    // because the backward walk left the lens on its narrow mode.
    EXPECT_NEAR(camera->horizontalLensAngle, 130.f * 3.14159265f / 180.f, 1e-4);
    EXPECT_NEAR(camera->verticalLensAngle, 130.f * 3.14159265f / 180.f, 1e-4);

    // A top camera and no camera: greyed, commands ignored; "Camera" only
    // with a camera.
    for (int viewport : {1, -1}) {
        SCOPED_TRACE(viewport);
        m_doc->m_nActiveViewport = viewport;
        // Stays a default camera when the viewport has none; the comparison below is then skipped
        // as well.
        CCamera before;
        if (CCamera* active = m_doc->GetCamera(viewport)) before = *active;
        for (const Value& v : values) {
            EXPECT_FALSE(Enabled(v.id)) << v.id;
            // Sent although the item is greyed, so the handler itself has to refuse and not rely
            // on the menu state.
            Command(v.id);
        }
        // Unlike the value items this one stays enabled, so its command has to cope with a top
        // camera and with no camera. The comparison below includes the movement mode.
        EXPECT_TRUE(Enabled(ID_CAMERA_GAME_MODE_ON));
        Command(ID_CAMERA_GAME_MODE_ON);
        if (CCamera* active = m_doc->GetCamera(viewport)) {
            EXPECT_TRUE(SameBytes(*active, before));
        }
        EXPECT_EQ(Enabled(ID_CAMERA_CAMERA), viewport == 1);
    }
}

TEST_F(CameraCommandsTest, GameModeOnSwapsModesOneAndTwoOnly) {
    m_doc->m_nActiveViewport = 5;
    CCamera* camera = m_doc->GetCamera(5);
    struct Case {
        int mode;
        int after;
        bool tickBefore;  // the tick the pass shows; mode 3 keeps the last one
    };
    // Mode 3 follows mode 1's pass (tick cleared) and keeps it.
    for (const Case& c : {Case{1, 2, false}, Case{2, 1, true}, Case{1, 2, false}, Case{3, 3, false}}) {
        SCOPED_TRACE(c.mode);
        // The mode is written straight into the camera, past the command, so the tick read next
        // can only come from the menu's own update.
        camera->movementMode = c.mode;
        // Read before the command is sent, because the command swaps the mode: a camera in mode 1
        // shows no tick here and is in mode 2 afterwards.
        EXPECT_EQ(Checked(ID_CAMERA_GAME_MODE_ON), c.tickBefore);
        Command(ID_CAMERA_GAME_MODE_ON);
        EXPECT_EQ(camera->movementMode, c.after);
    }
    camera->movementMode = 2;
    EXPECT_TRUE(Checked(ID_CAMERA_GAME_MODE_ON));
    // The same mode 3 as at the end of the loop, but now after a pass that set the tick. Together
    // the two cases show that mode 3 neither sets nor clears it.
    camera->movementMode = 3;
    EXPECT_TRUE(Checked(ID_CAMERA_GAME_MODE_ON));
}

TEST_F(CameraCommandsTest, TheCameraDialogShowsAndWritesBackTheActiveCamera) {
    using Dlg = CDlgCameraOptions;
    for (int viewport : {5, 1}) {
        SCOPED_TRACE(viewport);
        m_doc->m_nActiveViewport = viewport;
        CCamera* camera = m_doc->GetCamera(viewport);
        camera->position.Set(1.5f, -2.f, 30.f);
        camera->gridStep = 10.f;
        camera->subgridStep = 2.f;
        const float h = camera->horizontalLensAngle;
        // Taken once, before either dialog opens. The OK round expects these same texts, so
        // anything Cancel had written back would show up there as a wrong field. Cancel must
        // therefore come first.
        const std::pair<int, std::string> shown[] = {
            {Dlg::IDC_PROJ_SCALE_X, ui::DataExchange::FormatFloat(h)},
            {Dlg::IDC_PROJ_SCALE_Y, ui::DataExchange::FormatFloat(camera->verticalLensAngle)},
            {Dlg::IDC_ZNEAR, ui::DataExchange::FormatFloat(camera->nearDistance)},
            {Dlg::IDC_ZBACK, ui::DataExchange::FormatFloat(camera->farDistance)},
            {Dlg::IDC_X, "1.5"}, {Dlg::IDC_Y, "-2"}, {Dlg::IDC_Z, "30"},
            {Dlg::IDC_GRID_STEP, "10"}, {Dlg::IDC_SUBGRID_STEP, "2"}};
        const std::pair<int, const char*> typed[] = {
            {Dlg::IDC_PROJ_SCALE_X, "1.25"}, {Dlg::IDC_PROJ_SCALE_Y, "0.75"}, {Dlg::IDC_ZNEAR, "0.5"},
            {Dlg::IDC_ZBACK, "5000"}, {Dlg::IDC_X, "4"}, {Dlg::IDC_Y, "5"}, {Dlg::IDC_Z, "-6"},
            {Dlg::IDC_GRID_STEP, "20"}, {Dlg::IDC_SUBGRID_STEP, "4"}};
        // Cancel changes nothing; OK writes everything back.
        for (int button : {wxID_CANCEL, wxID_OK}) {
            ModalDriver driver;
            // Has to be set up before the command is sent: the command opens a modal dialog, and
            // only this callback presses the button that closes it.
            driver.RunInNextModal([&](wxDialog& dialog) {
                EXPECT_EQ(dialog.GetTitle(), "Camera options");
                for (const auto& [id, text] : shown) {
                    auto* field = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(id));
                    ASSERT_NE(field, nullptr) << id;
                    EXPECT_EQ(field->GetValue().utf8_string(), text) << id;
                }
                for (const auto& [id, text] : typed) static_cast<wxTextCtrl*>(dialog.FindWindow(id))->SetValue(text);
                wxCommandEvent press(wxEVT_BUTTON, button);
                dialog.ProcessWindowEvent(press);
            });
            Command(ID_CAMERA_CAMERA);
            // Proves that the dialog did open. Without this, a command that opened nothing would
            // skip the checks inside the callback, and the Cancel round would pass.
            EXPECT_EQ(driver.Pending(), 0u);
            if (button == wxID_CANCEL) {
                EXPECT_EQ(camera->horizontalLensAngle, h);
            }
        }
        EXPECT_FLOAT_EQ(camera->horizontalLensAngle, 1.25f);
        EXPECT_FLOAT_EQ(camera->verticalLensAngle, 0.75f);
        EXPECT_FLOAT_EQ(camera->nearDistance, 0.5f);
        EXPECT_FLOAT_EQ(camera->farDistance, 5000.f);
        EXPECT_FLOAT_EQ(camera->position.x, 4.f);
        EXPECT_FLOAT_EQ(camera->position.y, 5.f);
        EXPECT_FLOAT_EQ(camera->position.z, -6.f);
        EXPECT_FLOAT_EQ(camera->gridStep, 20.f);
        EXPECT_FLOAT_EQ(camera->subgridStep, 4.f);
        // The view matrix follows the new position.
        CCamera rebuilt = *camera;
        // Only the copy is rebuilt, so equal bytes show that OK refreshed the real camera's view
        // matrix after writing the position.
        rebuilt.UpdateViewMatrix();
        EXPECT_EQ(std::memcmp(&rebuilt.view, &camera->view, sizeof camera->view), 0);
    }
}

TEST_F(CameraCommandsTest, ReplayCamerasAreAddedAtTheSmallCursorAndExchangedWithTheOneSelected) {
    m_doc->m_nActiveViewport = 5;
    CWorld* world = m_doc->m_pEngine->world;
    ASSERT_NE(world, nullptr);
    m_doc->m_pEngine->pickedWorldPoint.Set(3.f, 4.f, 5.f);
    EXPECT_TRUE(Enabled(ID_CAMERA_ADD_SCENE_CAMERA));
    Command(ID_CAMERA_ADD_SCENE_CAMERA);
    // A second camera at the same place, so that selections of none, one and two can be tried
    // below.
    Command(ID_CAMERA_ADD_SCENE_CAMERA);
    ASSERT_EQ(world->GetSceneCameraNum(), 2);
    EXPECT_TRUE(m_doc->IsModified());
    CSceneCamera* first = world->GetSceneCamera(0);
    CSceneCamera* second = world->GetSceneCamera(1);
    for (CSceneCamera* scene : {first, second}) {
        EXPECT_EQ(scene->GetPosition()->x, 3.f);
        EXPECT_EQ(scene->GetPosition()->y, 4.f);
        EXPECT_EQ(scene->GetPosition()->z, 5.f);
    }

    CCamera* camera = m_doc->GetCamera(5);
    camera->position.Set(-1.f, 2.f, -3.f);
    CVector3 direction(1.f, 0.f, 1.f);
    CVector3 side(1.f, 0.f, -1.f);
    camera->SetOrientation(&direction, &side);
    // A copy, not a reference: the camera's orientation is overwritten later, and the replay
    // camera's matrix is compared with this state.
    const CMatrix4 viewportMatrix = camera->orientation;
    // 0, 1 and 2 selected: only one enables the updates.
    for (int selected : {0, 2, 1}) {
        SCOPED_TRACE(selected);
        first->m_selected = selected >= 1;
        second->m_selected = selected >= 2;
        for (int id : {ID_CAMERA_UPDATE_REPLAY_BY_VIEWPORT, ID_CAMERA_UPDATE_VIEWPORT_BY_REPLAY}) {
            EXPECT_EQ(Enabled(id), selected == 1) << id;
        }
        Command(ID_CAMERA_UPDATE_REPLAY_BY_VIEWPORT);
        EXPECT_EQ(first->GetPosition()->x, selected == 1 ? -1.f : 3.f);
    }
    // Clears the mark left by the earlier commands. The loop has already copied the viewport into
    // the first camera, so the update below marks the document even though it writes the same
    // values again.
    m_doc->Modify(false);
    Command(ID_CAMERA_UPDATE_REPLAY_BY_VIEWPORT);
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_EQ(std::memcmp(first->GetMatrix(), &viewportMatrix, sizeof viewportMatrix), 0);
    EXPECT_EQ(first->GetPosition()->z, -3.f);

    // The other way: the viewport takes the replay camera's matrix and place.
    CMatrix4 turned;
    turned.SetZero();
    // Together the four elements make a quarter turn about the y axis, different from the
    // orientation the viewport has now, so a command that copied nothing fails the comparison.
    turned.m[2] = 1.0;
    turned.m[5] = 1.0;
    turned.m[8] = -1.0;
    turned.m[15] = 1.0;
    first->SetMatrix(turned);
    CSpaceVertex place;
    place.Set(7.f, 8.f, 9.f);
    first->SetPosition(place);
    Command(ID_CAMERA_UPDATE_VIEWPORT_BY_REPLAY);
    EXPECT_EQ(std::memcmp(&camera->orientation, &turned, sizeof turned), 0);
    EXPECT_EQ(camera->position.x, 7.f);
    EXPECT_EQ(camera->position.z, 9.f);
    CCamera rebuilt = *camera;
    rebuilt.UpdateViewMatrix();
    rebuilt.UpdateProjectionMatrix();
    EXPECT_EQ(std::memcmp(&rebuilt.view, &camera->view, sizeof camera->view), 0);
}

// In a new empty world the 3D view looks down on the world's middle, where
// the small cursor lies: Add Scene Camera puts the camera there, inside the
// 3D view, and a real click on it there with Select pressed selects it.
TEST_F(CameraCommandsTest, ASceneCameraAddedInANewWorldIsSeenAndAClickSelectsIt) {
    // The document made active, as the application's idle pass does.
    m_frame->SetActiveDocument(m_doc);
    m_frame->GetToolsPanelTab()->CreatePages(m_doc);
    CWorld* world = m_doc->m_pEngine->world;
    ASSERT_EQ(world->GetWJObjectNum(), 0);
    CCamera* eye = m_doc->GetCamera(5);
    ASSERT_EQ(m_doc->m_nActiveViewport, 5);
    ASSERT_EQ(eye->GetViewType(), CCamera::kPerspective);
    ASSERT_EQ(m_doc->m_pEngine->pickedWorldPoint.Distance(CSpaceVertex()), 0.0f)
        << "a new world's small cursor stands in its middle";

    Command(ID_CAMERA_ADD_SCENE_CAMERA);
    ASSERT_EQ(world->GetSceneCameraNum(), 1);
    CSceneCamera* scene = world->GetSceneCamera(0);
    // Lets the view take its size and draw before its camera is used: the projection below relies
    // on the viewport size matching the canvas.
    PumpQuiet();
    const wxSize size = m_view->GetCanvas()->GetClientSize();
    ASSERT_EQ(eye->GetViewportWidth(), size.x);
    ASSERT_EQ(eye->GetViewportHeight(), size.y);
    float x = 0.0f, y = 0.0f, depth = 0.0f;
    // Returns 0 when the point is out of view, in which case the coordinates are not usable. The
    // depth checks then place the point strictly between the near and far limits.
    ASSERT_NE(eye->ProjectWithDepth(scene->GetPosition(), &x, &y, &depth), 0) << "the camera is not in the 3D view";
    EXPECT_GT(depth, 0.0f);
    EXPECT_LT(depth, 1.0f);
    // Rounds to the nearest pixel where a plain cast would cut off: 199.7 becomes 200, not 199.
    const wxPoint onIt(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
    // Keeps the click at least 10 pixels from each edge. In a canvas 400 wide, x has to lie
    // between 10 and 389.
    ASSERT_TRUE(wxRect(size).Deflate(10).Contains(onIt)) << onIt.x << ", " << onIt.y;

    // Common > Select, pressed with the pointer; then a click on the camera.
    CDlgCommonToolBar* common = m_frame->GetToolsPanelTab()->GetCommonPage();
    ASSERT_NE(common, nullptr);
    wxWindow* select = common->GetButton(CDlgCommonToolBar::kSelectObject);
    // The button needs to be on screen before its position is turned into screen coordinates for
    // the simulated pointer.
    ASSERT_TRUE(PumpUntil([&] { return select->IsShownOnScreen(); }));
    wxUIActionSimulator sim;
    sim.MouseMove(select->ClientToScreen(wxPoint(select->GetClientSize().x / 2, select->GetClientSize().y / 2)));
    PumpPending();
    sim.MouseClick();
    // The simulated click is handled only while events are pumped, so wait for the button to be
    // pressed. A click in the view before that would not be made with Select.
    ASSERT_TRUE(PumpUntil([&] { return common->IsButtonPressed(CDlgCommonToolBar::kSelectObject); }));
    ASSERT_TRUE(ClickInView(sim, eye, onIt));
    // Polled for the same reason, as the selection changes only once the view has handled the
    // click.
    EXPECT_TRUE(PumpUntil([&] { return scene->m_selected == 1; })) << "the click did not select the camera";
    EXPECT_EQ(world->GetSelectedSceneCameraNum(), 1);
}
