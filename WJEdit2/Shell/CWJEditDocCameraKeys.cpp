// The document's keys: the Shift and Ctrl flags, the camera flight of the
// active view, and the camera moves around the engine's small cursor.
#include "WJEdit2/Shell/CWJEditDoc.h"

#include "WJEdit2/Shell/CWJEditSingleView.h"
#include "platform/ui/RenderCanvas.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Foundation/WJMath3D.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/win32/InputCodes.h"

namespace {

// The perspective camera of the active view, when the document has an
// engine; null otherwise.
CCamera* CursorMoveCamera(CWJEditDoc* doc) {
    CCamera* camera = doc->GetCamera(doc->m_nActiveViewport);
    // Callers that get a camera back may use m_pEngine without a check of their own, since a
    // document with no engine yields null here.
    if (camera == nullptr || doc->m_pEngine == nullptr || camera->GetViewType() != 1) return nullptr;
    return camera;
}

// The world as the camera's ground following reads it: the grids take the
// probe segment by pointer, the camera hands it over by value.
struct GroundGrid {
    CPolygonsGrid* grid = nullptr;
    // The caller's two vertices need to live only for this call, as their addresses are passed
    // straight on.
    bool IsNearSegment(const CSpaceVertex& a, const CSpaceVertex& b) const { return grid->IsNearSegment(&a, &b); }
    CPolygon* GetPolygon(int i) const { return grid->GetPolygon(i); }
};
struct GroundPatch {
    CPatch* patch = nullptr;
    GroundGrid grid;
    GroundGrid* GetPolygonsGrid() {
        // The one grid member is refilled on each call, so the pointer handed out stands for the
        // patch asked about last. A patch with no grid gives null instead of a wrapper around
        // null.
        grid.grid = patch->GetPolygonsGrid();
        return grid.grid != nullptr ? &grid : nullptr;
    }
};
struct GroundObject {
    CWJObject* object = nullptr;
    GroundPatch patch;
    CPatch* GetPatchList() const { return object->GetPatchList(); }
    int GetPatchNum() const { return object->GetPatchNum(); }
    // Successive calls return the same address aimed at another patch, so a walk must finish with
    // one patch before it asks for the next.
    GroundPatch* GetPatch(int k) {
        patch.patch = object->GetPatch(k);
        return patch.patch != nullptr ? &patch : nullptr;
    }
};
struct GroundWorld {
    CWorld* world = nullptr;
    GroundObject object;
    CWJObject* GetWJObjectList() const { return world->GetWJObjectList(); }
    int GetWJObjectNum() const { return world->GetWJObjectNum(); }
    // The wrappers nest by value: one GroundWorld on the stack carries the single object, patch
    // and grid slot the whole walk reuses, and nothing is allocated.
    GroundObject* GetWJObject(int o) {
        object.object = world->GetWJObject(o);
        return object.object != nullptr ? &object : nullptr;
    }
};

// A camera moved by a key shows where it looks at once: its views draw now,
// whatever the redraw throttle of a view not redrawn continuously says, and
// the frame finds the objects in sight, their levels of detail and the
// buffers of those just come into view anew (a frame of an unchanged scene
// looks for them only every few frames, and an object that came into view
// would stay missing that long).
void ShowMovedCamera(CWJEditDoc& doc, CCamera& camera) {
    camera.lastFrameTime = 0;
    CEngine::RefreshSceneAtNextFrame();
    for (wxView* view : doc.GetViewsVector()) {
        auto* shown = dynamic_cast<CWJEditSingleView*>(view);
        // Views are matched by camera pointer, so a pane that shows another camera isn't redrawn,
        // nor is a view of another class.
        if (shown == nullptr || doc.GetCamera(shown->m_nViewNumber) != &camera) continue;
        if (ui::RenderCanvas* canvas = shown->GetCanvas(); canvas != nullptr && canvas->IsShownOnScreen())
            canvas->Refresh(false);
    }
}

// The comparison is exact, with no tolerance, so even the smallest change of position or of one
// matrix element counts as a move.
bool SamePlace(const CCamera& camera, const CSpaceVertex& position, const CMatrix4& orientation) {
    if (camera.position.x != position.x || camera.position.y != position.y || camera.position.z != position.z)
        return false;
    for (int i = 0; i < 16; ++i)
        if (camera.orientation.m[i] != orientation.m[i]) return false;
    return true;
}

}  // namespace

void CWJEditDoc::OnFrameKeyDown(unsigned nChar) {
    // The flags are set before the camera is looked up, so they follow the keys even while the
    // active viewport has no camera.
    if (nChar == win32::VK_SHIFT) m_bShiftDown = true;
    if (nChar == win32::VK_CONTROL) m_bCtrlDown = true;
    CCamera* camera = GetCamera(m_nActiveViewport);
    if (camera == nullptr) return;
    // These are copies, not references: the camera is changed in place below, and the last line
    // compares it with them to tell whether the key moved anything.
    const CSpaceVertex position = camera->position;
    const CMatrix4 orientation = camera->orientation;
    // Called after a move along or up, not after a turn. Without a world the camera keeps the
    // place the move gave it.
    auto standOnGround = [&] {
        if (m_pEngine == nullptr || m_pEngine->world == nullptr) return;
        GroundWorld ground{m_pEngine->world, {}};
        camera->FollowGround(&ground);
    };
    // With Shift and Ctrl both down none of the three branches runs, and the key does nothing to
    // the camera or the cursor.
    if (!m_bShiftDown && !m_bCtrlDown) {
        // Letters are compared as virtual key codes, which equal the capital letter, so 'W'
        // matches whatever the state of Caps Lock.
        if (nChar == win32::VK_UP || nChar == 'W') { camera->MoveForward(1.0f); standOnGround(); }
        if (nChar == win32::VK_DOWN || nChar == 'S') { camera->MoveForward(-1.0f); standOnGround(); }
        if (nChar == win32::VK_LEFT || nChar == 'A') camera->Yaw(-5.0f);
        if (nChar == win32::VK_RIGHT || nChar == 'D') camera->Yaw(5.0f);
        if (nChar == win32::VK_END || nChar == 'Q') { camera->MoveUp(-1.0f); standOnGround(); }
        if (nChar == win32::VK_HOME || nChar == 'E') { camera->MoveUp(1.0f); standOnGround(); }
        if (nChar == win32::VK_NEXT) camera->Pitch(5.0f);
        if (nChar == win32::VK_PRIOR) camera->Pitch(-5.0f);
    } else if (m_bShiftDown && !m_bCtrlDown) {
        if (m_pEngine == nullptr) return;
        struct Move { unsigned key; float x, y, z; };
        // Each row is a unit step along one world axis handed to the engine: W gives z +1, Q gives
        // y -1.
        static const Move kMoves[] = {{'W', 0, 0, 1},  {'S', 0, 0, -1}, {'A', -1, 0, 0},
                                      {'D', 1, 0, 0},  {'Q', 0, -1, 0}, {'E', 0, 1, 0}};
        for (const Move& move : kMoves) {
            if (nChar != move.key) continue;
            m_pEngine->MoveMainCursor(move.x, move.y, move.z);
            // The main cursor shows in every pane, not only the active one,
            // and the status bar's cursor line gives where it is now.
            InvalidateAllViews();
            CWJEditSingleView::ShowCursorStatus(*m_pEngine);
        }
    } else if (m_bCtrlDown && !m_bShiftDown) {
        if (nChar == win32::VK_LEFT) camera->MoveSideways(1.0f);
        if (nChar == win32::VK_RIGHT) camera->MoveSideways(-1.0f);
    }
    if (!SamePlace(*camera, position, orientation)) ShowMovedCamera(*this, *camera);
}

// Only the released key's flag is cleared, so letting go of Shift while Ctrl is held leaves the
// Ctrl moves active.
void CWJEditDoc::OnFrameKeyUp(unsigned nChar) {
    if (nChar == win32::VK_SHIFT) m_bShiftDown = false;
    if (nChar == win32::VK_CONTROL) m_bCtrlDown = false;
}

void CWJEditDoc::ResetCameraOrientation() {
    CCamera* camera = CursorMoveCamera(this);
    if (camera == nullptr) return;
    // Starting from identity makes the result independent of how the camera was turned before; its
    // position is kept.
    camera->orientation.SetIdentity();
    CVector3 vertical(0.0f, 1.0f, 0.0f);
    // The turn about the vertical must come before the tilt below, because rotations don't commute
    // and the other order gives another view.
    camera->orientation.RotateAboutAxis(&vertical, -45.0f);
    CVector3 across(1.0f, 0.0f, 0.0f);
    camera->orientation.RotateAboutAxis(&across, -55.0f);
    camera->UpdateViewMatrix();
    ShowMovedCamera(*this, *camera);
}

void CWJEditDoc::PlaceCameraBehindSmallCursor() {
    CCamera* camera = CursorMoveCamera(this);
    if (camera == nullptr) return;
    CVector3 forward(0.0f, 0.0f, 1.0f);
    // The transpose of a rotation is its inverse, so this takes the camera's own z axis back into
    // world space.
    camera->orientation.TransformVectorTransposed(&forward);
    if (forward.Length() >= 1e-8f) forward.Normalize();
    const CSpaceVertex& small = m_pEngine->pickedWorldPoint;
    // The orientation is untouched, so the cursor ends up 10 units straight ahead. With forward
    // (0, 0, 1) and the cursor at z 30, the camera goes to z 20.
    camera->position.x = small.x - forward.x * 10.0f;
    camera->position.y = small.y - forward.y * 10.0f;
    camera->position.z = small.z - forward.z * 10.0f;
    camera->UpdateViewMatrix();
    ShowMovedCamera(*this, *camera);
}

void CWJEditDoc::MoveCameraToSmallCursor(int direction) {
    CCamera* camera = CursorMoveCamera(this);
    if (camera == nullptr) return;
    const CSpaceVertex& small = m_pEngine->pickedWorldPoint;
    CVector3 d(small.x - camera->position.x, small.y - camera->position.y, small.z - camera->position.z);
    // Nearer than 0.5 the direction to the cursor is too short to steer by, and the camera stays
    // put for either direction.
    if (d.Length() >= 0.5f) {
        if (d.Length() >= 1e-8f) d.Normalize();
        // Only the sign of direction matters, not its size. With moveStep 8 and the cursor 20
        // units away, a positive value leaves 12 units and a negative one 28.
        const float step = Sign(static_cast<float>(direction)) * camera->moveStep;
        camera->position.x += d.x * step;
        camera->position.y += d.y * step;
        camera->position.z += d.z * step;
    }
    camera->UpdateViewMatrix();
    ShowMovedCamera(*this, *camera);
}

void CWJEditDoc::OrbitCameraAroundSmallCursor(int direction) {
    CCamera* camera = CursorMoveCamera(this);
    if (camera == nullptr) return;
    const float sign = Sign(static_cast<float>(direction));
    // The orbit scales with the camera's rotationStep: 4 with a positive direction gives an angle
    // of 20.
    const float angle = sign * camera->rotationStep * 5.0f;
    const CSpaceVertex& small = m_pEngine->pickedWorldPoint;
    // Turning the offset from the cursor, not the position itself, makes the cursor the centre.
    // The axis is vertical, so height and distance are kept.
    CVector3 offset(camera->position.x - small.x, camera->position.y - small.y, camera->position.z - small.z);
    CMatrix4 turn;
    CVector3 vertical(0.0f, 1.0f, 0.0f);
    turn.RotateAboutAxis(&vertical, angle);
    turn.TransformVector(&offset);
    camera->position.x = small.x + offset.x;
    camera->position.y = small.y + offset.y;
    camera->position.z = small.z + offset.z;
    // The orbit above moves the position only; this turns the camera as well.
    camera->Yaw(sign * 5.0f);
    camera->UpdateViewMatrix();
    ShowMovedCamera(*this, *camera);
}

void CWJEditDoc::ResetPerspectiveCameras(int scale) {
    for (int n = 1; n <= 6; ++n) {
        CCamera* camera = GetCamera(n);
        // Cameras of other view types keep their place and steps.
        if (camera->GetViewType() != 1) continue;
        // Scale 0 also sets the depth range mode and both lenses; scale 1 leaves those as they
        // are, and any other value changes nothing.
        if (scale == 0) {
            camera->position.x = 15.0f, camera->position.y = 25.0f, camera->position.z = 15.0f;
            camera->moveStep = 8.0f;
            camera->rotationStep = 4.0f;
            camera->depthRangeMode = 2;
            camera->SetHorizontalLens(2);
            camera->SetVerticalLens(2);
        } else if (scale == 1) {
            // The place is a tenth of that for scale 0, on the same line from the origin, while
            // moveStep shrinks further, from 8 to 0.25.
            camera->position.x = 1.5f, camera->position.y = 2.5f, camera->position.z = 1.5f;
            camera->moveStep = 0.25f;
            camera->rotationStep = 1.0f;
        }
    }
}
