// The Camera menu: settings of the active camera that the keyboard moves
// use (perspective cameras only), its options dialog, and the exchange with
// the world's scene (replay) cameras.
#include "WJEdit2/Shell/CWJEditDoc.h"

#include "WJEdit2/Dialogs/CDlgCameraOptions.h"
#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEngine2/Curves/CSceneCamera.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/ui/CmdUI.h"
#include "platform/win32/MessageBox.h"

#include <algorithm>

namespace {

// Names the camera setting a menu entry writes. CameraHas and OnCameraValue each switch over it,
// so a new enumerator needs a case in both: without one, CameraHas falls through to false and the
// entry is never ticked, and OnCameraValue stores nothing.
enum class CameraField { MoveStep, RotationStep, DepthRange, Lens, EyeHeight };

struct CameraValue {
    int id;
    CameraField field;
    // One float serves all the settings. For DepthRange and Lens it holds a small mode number, 1
    // to 3, which the users of the row cast back to int; such whole numbers survive the cast
    // exactly.
    float value;
};

// This table drives the binding, the tick and the command alike, so another value for an existing
// setting needs only a row here. Keep the ids unique, because the lookup stops at the first match.
// The rows have static lifetime, which the update handlers rely on when they keep pointers to
// them.
const CameraValue kCameraValues[] = {
    {ID_CAMERA_MOVE_0_1, CameraField::MoveStep, 0.1f},
    {ID_CAMERA_MOVE_0_25, CameraField::MoveStep, 0.25f},
    {ID_CAMERA_MOVE_0_5, CameraField::MoveStep, 0.5f},
    {ID_CAMERA_MOVE_1, CameraField::MoveStep, 1.f},
    {ID_CAMERA_MOVE_2, CameraField::MoveStep, 2.f},
    {ID_CAMERA_MOVE_4, CameraField::MoveStep, 4.f},
    {ID_CAMERA_MOVE_8, CameraField::MoveStep, 8.f},
    {ID_CAMERA_MOVE_16, CameraField::MoveStep, 16.f},
    {ID_CAMERA_MOVE_32, CameraField::MoveStep, 32.f},
    {ID_CAMERA_ANGLE_0_25, CameraField::RotationStep, 0.25f},
    {ID_CAMERA_ANGLE_0_5, CameraField::RotationStep, 0.5f},
    {ID_CAMERA_ANGLE_1, CameraField::RotationStep, 1.f},
    {ID_CAMERA_ANGLE_2, CameraField::RotationStep, 2.f},
    {ID_CAMERA_ANGLE_4, CameraField::RotationStep, 4.f},
    {ID_CAMERA_RANGE_MICRO, CameraField::DepthRange, 1.f},
    {ID_CAMERA_RANGE_NORMAL, CameraField::DepthRange, 2.f},
    {ID_CAMERA_RANGE_FAR, CameraField::DepthRange, 3.f},
    {ID_CAMERA_LENS_NARROW, CameraField::Lens, 1.f},
    {ID_CAMERA_LENS_NORMAL, CameraField::Lens, 2.f},
    {ID_CAMERA_LENS_WIDE, CameraField::Lens, 3.f},
    {ID_CAMERA_HEIGHT_0_25, CameraField::EyeHeight, 0.25f},
    {ID_CAMERA_HEIGHT_0_5, CameraField::EyeHeight, 0.5f},
    {ID_CAMERA_HEIGHT_1, CameraField::EyeHeight, 1.f},
    {ID_CAMERA_HEIGHT_2, CameraField::EyeHeight, 2.f},
    {ID_CAMERA_HEIGHT_4, CameraField::EyeHeight, 4.f},
};

const CameraValue* FindCameraValue(int id) {
    for (const CameraValue& entry : kCameraValues)
        if (entry.id == id) return &entry;
    return nullptr;
}

// Decides the tick. The float comparison is exact on purpose: OnCameraValue stores the same table
// value that is compared here. A setting that matches no row, such as a move step of 3, leaves its
// whole group unticked.
bool CameraHas(const CCamera& camera, const CameraValue& entry) {
    switch (entry.field) {
        case CameraField::MoveStep: return camera.moveStep == entry.value;
        case CameraField::RotationStep: return camera.rotationStep == entry.value;
        case CameraField::DepthRange: return camera.depthRangeMode == static_cast<int>(entry.value);
        case CameraField::Lens: return camera.GetLensMode() == static_cast<int>(entry.value);
        case CameraField::EyeHeight: return camera.eyeHeight == entry.value;
    }
    return false;
}

// The scene camera the Replay Camera updates act on: the one selected, or,
// with none selected, the world's only one (a camera just added is not
// selected, and there is no other it could mean). Null otherwise.
CSceneCamera* TheSelectedSceneCamera(CEngine* engine) {
    if (engine == nullptr || engine->world == nullptr) return nullptr;
    const CWorld& world = *engine->world;
    const std::int32_t selected = world.GetSelectedSceneCameraNum();
    // With two or more selected, neither test holds and the result is null, so an update never has
    // to guess which camera was meant.
    if (selected == 1) return world.GetSelectedSceneCamera(0);
    if (selected == 0 && world.GetSceneCameraNum() == 1) return world.GetSceneCamera(0);
    return nullptr;
}

// Where Add Scene Camera puts the new camera: at the small cursor. A new
// world has its small cursor where its 3D eye stands (both at the origin
// until the user picks or moves): a camera there would be inside the eye of
// the view the user works in, drawn as two lines across it and never under
// a click. It stands ahead of that eye instead, its whole symbol in view.
CSpaceVertex PlaceForNewSceneCamera(const CSpaceVertex& small, const CCamera* eye) {
    // The cursor is kept when there is no perspective eye to collide with, or when it lies at
    // least the near distance away from it.
    if (eye == nullptr || small.Distance(eye->position) >= eye->nearDistance) return small;
    constexpr float kAheadOfTheEye = 20.0f;
    CVector3 forward;
    eye->GetForwardDirection(&forward);
    const float length = forward.Length();
    // Written as a negated test so that a NaN length is refused along with a near-zero one; either
    // would spoil the division below.
    if (!(length > 1e-6f)) return small;
    // Dividing by the length makes the offset a true distance even if the forward vector is not of
    // unit length. The distance grows with the near plane so that the symbol stays beyond it: a
    // near distance of 1 gives 20, and one of 10 gives 40.
    const float ahead = std::max(kAheadOfTheEye, 4.0f * eye->nearDistance) / length;
    CSpaceVertex place;
    place.Set(eye->position.x + forward.x * ahead, eye->position.y + forward.y * ahead,
              eye->position.z + forward.z * ahead);
    return place;
}

}  // namespace

// Null means either no camera for the active viewport or one that is not perspective. Callers
// treat both alike, by greying the entry or doing nothing.
CCamera* CWJEditDoc::GetActivePerspectiveCamera() {
    CCamera* camera = GetCamera(m_nActiveViewport);
    return camera != nullptr && camera->GetViewType() == CCamera::kPerspective ? camera : nullptr;
}

// Never returns null. In layout 2 the camera at index 4 wins if it is perspective; otherwise
// indices 3 down to 0 are searched and the highest perspective one is taken, so with 3D views at 1
// and 3 the answer is 3.
CCamera* CWJEditDoc::GetSceneViewCamera() {
    if (m_nLayout == 2 && m_cameras[4].GetViewType() == CCamera::kPerspective) return &m_cameras[4];
    for (int n = 4; n >= 1; --n)
        if (m_cameras[n - 1].GetViewType() == CCamera::kPerspective) return &m_cameras[n - 1];
    // No 3D view: the single view's camera, whatever its kind, so that
    // nothing a generator makes hangs on which view drew last.
    return &m_cameras[4];
}

// Hands the engine a bare pointer to one of the document's own cameras. The choice is made at the
// time of the call, so a later change of layout or view type is followed only after calling this
// again.
void CWJEditDoc::NameSceneViewForGenerators() {
    if (m_pEngine != nullptr) m_pEngine->sceneViewCamera = GetSceneViewCamera();
}

void CWJEditDoc::BindCameraCommands() {
    for (const CameraValue& entry : kCameraValues) {
        Bind(wxEVT_MENU, [this](wxCommandEvent& event) { OnCameraValue(event.GetId()); }, entry.id);
        // The handler runs long after the loop has ended, so it captures a copy of this pointer to
        // the static row.
        const CameraValue* found = &entry;
        ui::CmdUI::Bind(*this, entry.id, [this, found](ui::CmdUI* pCmdUI) {
            CCamera* camera = GetActivePerspectiveCamera();
            pCmdUI->Enable(camera != nullptr);
            if (camera != nullptr) pCmdUI->SetCheck(CameraHas(*camera, *found));
        });
    }
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnCameraGameMode(); }, ID_CAMERA_GAME_MODE_ON);
    ui::CmdUI::Bind(*this, ID_CAMERA_GAME_MODE_ON, [this](ui::CmdUI* pCmdUI) {
        // Never greyed; a mode other than 1 and 2 leaves the tick as it was.
        CCamera* camera = GetActivePerspectiveCamera();
        if (camera == nullptr) return;
        if (camera->movementMode == 2) pCmdUI->SetCheck(1);
        else if (camera->movementMode == 1) pCmdUI->SetCheck(0);
    });
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnCameraCamera(); }, ID_CAMERA_CAMERA);
    ui::CmdUI::Bind(*this, ID_CAMERA_CAMERA,
                    [this](ui::CmdUI* pCmdUI) { pCmdUI->Enable(GetCamera(m_nActiveViewport) != nullptr); });
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnWorldAddscenecamera(); }, ID_CAMERA_ADD_SCENE_CAMERA);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnCameraUpdateReplayByViewport(); },
         ID_CAMERA_UPDATE_REPLAY_BY_VIEWPORT);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnCameraUpdateViewportByReplay(); },
         ID_CAMERA_UPDATE_VIEWPORT_BY_REPLAY);
    // Only the scene camera decides whether these two are enabled; the handlers check the
    // viewport's camera themselves.
    for (int id : {ID_CAMERA_UPDATE_REPLAY_BY_VIEWPORT, ID_CAMERA_UPDATE_VIEWPORT_BY_REPLAY})
        ui::CmdUI::Bind(*this, id,
                        [this](ui::CmdUI* pCmdUI) { pCmdUI->Enable(TheSelectedSceneCamera(m_pEngine) != nullptr); });
}

void CWJEditDoc::OnCameraValue(int nID) {
    const CameraValue* entry = FindCameraValue(nID);
    CCamera* camera = GetActivePerspectiveCamera();
    if (entry == nullptr || camera == nullptr) return;
    // The steps and the eye height are plain stores, while depth range and lens also shape the
    // projection and must rebuild it.
    switch (entry->field) {
        case CameraField::MoveStep: camera->moveStep = entry->value; break;
        case CameraField::RotationStep: camera->rotationStep = entry->value; break;
        case CameraField::EyeHeight: camera->eyeHeight = entry->value; break;
        case CameraField::DepthRange:
            camera->depthRangeMode = static_cast<int>(entry->value);
            // The setters only store: the projection follows now, not at the
            // next resize.
            camera->UpdateProjectionMatrix();
            break;
        // Both axes get the same mode: the wide entry passes 3 to each, and the projection is
        // rebuilt once after both are set.
        case CameraField::Lens:
            camera->SetHorizontalLens(static_cast<int>(entry->value));
            camera->SetVerticalLens(static_cast<int>(entry->value));
            camera->UpdateProjectionMatrix();
            break;
    }
}

void CWJEditDoc::OnCameraGameMode() {
    CCamera* camera = GetActivePerspectiveCamera();
    if (camera == nullptr) return;
    // The else matters: two separate tests would turn 1 into 2 and straight back to 1. Modes other
    // than 1 and 2 are left alone.
    if (camera->movementMode == 1) camera->movementMode = 2;
    else if (camera->movementMode == 2) camera->movementMode = 1;
}

// Works on a camera of any view type, unlike the value entries. The dialog edits its own copies,
// so cancelling leaves the camera untouched.
void CWJEditDoc::OnCameraCamera() {
    CCamera* camera = GetCamera(m_nActiveViewport);
    if (camera == nullptr) return;
    CDlgCameraOptions dialog;
    dialog.m_fProjScaleX = camera->horizontalLensAngle;
    dialog.m_fProjScaleY = camera->verticalLensAngle;
    dialog.m_fZNear = camera->nearDistance;
    dialog.m_fZBack = camera->farDistance;
    dialog.m_fX = camera->position.x;
    dialog.m_fY = camera->position.y;
    dialog.m_fZ = camera->position.z;
    dialog.m_fGridStep = camera->gridStep;
    dialog.m_fSubGridStep = camera->subgridStep;
    if (dialog.DoModal() != win32::IDOK) return;
    camera->horizontalLensAngle = dialog.m_fProjScaleX;
    camera->verticalLensAngle = dialog.m_fProjScaleY;
    camera->nearDistance = dialog.m_fZNear;
    camera->farDistance = dialog.m_fZBack;
    camera->position.x = dialog.m_fX;
    camera->position.y = dialog.m_fY;
    camera->position.z = dialog.m_fZ;
    camera->gridStep = dialog.m_fGridStep;
    camera->subgridStep = dialog.m_fSubGridStep;
    // The new position takes effect through the view matrix; the lens angles and the near and far
    // distances take effect through the projection, rebuilt here for perspective views only.
    camera->UpdateViewMatrix();
    if (camera->GetViewType() == CCamera::kPerspective) camera->UpdateProjectionMatrix();
    InvalidateAllViews();
}

void CWJEditDoc::OnWorldAddscenecamera() {
    if (m_pEngine == nullptr || m_pEngine->world == nullptr) return;
    CSceneCamera* created = m_pEngine->world->CreateNewSceneCamera();
    if (created == nullptr) {
        WJ_LOG_FAILURE("Error: CWJEditDoc::OnWorldAddscenecamera()");
        return;
    }
    // With a non-perspective view active the eye passed is null, so the new camera lands exactly
    // on the picked point.
    created->SetPosition(PlaceForNewSceneCamera(m_pEngine->pickedWorldPoint, GetActivePerspectiveCamera()));
    Modify(true);
    InvalidateAllViews();
}

// Copies orientation and position only; lens and depth settings stay out of the exchange. The
// world's data changes, hence the Modify call.
void CWJEditDoc::OnCameraUpdateReplayByViewport() {
    CSceneCamera* scene = TheSelectedSceneCamera(m_pEngine);
    CCamera* camera = GetCamera(m_nActiveViewport);
    if (scene == nullptr || camera == nullptr) return;
    scene->SetMatrix(camera->orientation);
    scene->SetPosition(camera->position);
    Modify(true);
    InvalidateAllViews();
}

void CWJEditDoc::OnCameraUpdateViewportByReplay() {
    CSceneCamera* scene = TheSelectedSceneCamera(m_pEngine);
    CCamera* camera = GetCamera(m_nActiveViewport);
    if (scene == nullptr || camera == nullptr) return;
    camera->orientation = *scene->GetMatrix();
    camera->position = *scene->GetPosition();
    // The fields above are only stored, so the matrices have to be rebuilt before the redraw for
    // the view to show the new pose.
    camera->UpdateViewMatrix();
    camera->UpdateProjectionMatrix();
    InvalidateAllViews();
}
