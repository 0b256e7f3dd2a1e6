// The shared selection centre of the transform gizmos and the four
// selection-wide transform commands, which hand the request to every kind's
// own receiver.
#include <cstdint>

#include "WJEngine2/Curves/CLight.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CSceneCamera.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/CWJObjectRef.h"
#include "WJEngine2/World/CWorld.h"

namespace {

// The centre of the selection: the origin when nothing counts.
CSpaceVertex SelectionCentre(CWorld* world) {
    CSpaceVertex centre;
    float n = 0.0f;
    if (world == nullptr) return centre;
    const int selectedObjects = world->GetSelectedWJObjectNum();
    for (int i = 0; i < selectedObjects; ++i) {
        CWJObject* object = world->GetSelectedWJObject(i);
        if (object == nullptr) continue;
        if (object->GetRefWJObjectNum() == 0) {
            centre += object->m_centre;
            n += 1.0f;
            continue;
        }
        CSpaceVertex translation;
        if (object->m_selectedOwn != 0) {
            object->m_objectMatrix.GetTranslation(&translation);
            centre += translation + object->m_centre;
            n += 1.0f;
        }
        for (CWJObjectRef* ref = object->GetRefWJObjectList(); ref != nullptr; ref = ref->GetNextRefWJObject()) {
            if (ref->m_selected == 0) continue;
            ref->m_matrix.GetTranslation(&translation);
            centre += translation + object->m_centre;
            n += 1.0f;
        }
    }
    if (world->GetLightList() != nullptr) {
        const int lights = world->GetLightNum();
        for (int i = 0; i < lights; ++i) {
            CLight* light = world->GetLight(i);
            if (light == nullptr || light->m_selected == 0) continue;
            centre += *light->GetPosition();
            n += 1.0f;
        }
    }
    if (CLine* head = world->GetLineList()) {
        const int lines = head->CalcLineNum();
        for (int i = 0; i < lines; ++i) {
            CLine* line = head->GetLine(i);
            if (line == nullptr || line->selected == 0) continue;
            CSpaceVertex average;
            line->GetAveragePoint(&average);
            centre += average;
            n += 1.0f;
        }
    }
    if (world->GetSceneCameraList() != nullptr) {
        const int cameras = world->GetSceneCameraNum();
        for (int i = 0; i < cameras; ++i) {
            CSceneCamera* camera = world->GetSceneCamera(i);
            if (camera == nullptr || camera->m_selected == 0) continue;
            centre += *camera->GetPosition();
            n += 1.0f;
        }
    }
    if (n > 0.0f) centre /= n;
    return centre;
}

}  // namespace

void CEngine::CalcMoveCentre() {
    transformGizmo.moveShown = 0;
    transformGizmo.selectionCentre = SelectionCentre(world);
    transformGizmo.moveShown = 1;
}

void CEngine::CalcRotationCentre() {
    transformGizmo.rotationShown = 0;
    transformGizmo.selectionCentre = SelectionCentre(world);
    transformGizmo.rotationShown = 1;
}

void CEngine::CalcScalingCentre() {
    transformGizmo.scalingShown = 0;
    transformGizmo.selectionCentre = SelectionCentre(world);
    transformGizmo.scalingShown = 1;
}

void CEngine::MoveSelected(CCamera* camera, CVector3* offset, int level) {
    MoveSelectedWorldLines(camera, offset, level);
    MoveSelectedLights(camera, offset, level);
    MoveSelectedMarkers(camera, offset, level);
    MoveSelectedSceneCameras(camera, offset, level);
    MoveSelectedPreWorldPoints(camera, offset, level);
    MoveSelectedPatch(camera, offset, level);
}

void CEngine::RotateSelected(CCamera* camera, CVector3* axis, float degrees, int level) {
    RotateSelectedWorldLines(camera, axis, degrees, level);
    RotateSelectedLights(camera, axis, degrees, level);
    RotateSelectedPreWorldPoints(camera, axis, degrees, level);
    RotateSelectedPatch(camera, axis, degrees, level);
    RotateSelectedSceneCameras(camera, axis, degrees, level);
}

void CEngine::ScaleSelected(CCamera* camera, CVector3 axisMask, CVector3 factors, int level) {
    // The line scaler takes one factor for all its axes: each masked axis is
    // scaled on its own with its typed factor, like the patches.
    const float mask[3] = {axisMask.x, axisMask.y, axisMask.z};
    const float factor[3] = {factors.x, factors.y, factors.z};
    for (int a = 0; a < 3; ++a) {
        if (mask[a] == 0.0f) continue;
        ScaleSelectedWorldLinePoints(camera, a == 0 ? mask[0] : 0.0f, a == 1 ? mask[1] : 0.0f,
                                     a == 2 ? mask[2] : 0.0f, factor[a], level);
    }
    for (int a = 0; a < 3; ++a) {
        if (mask[a] == 0.0f) continue;
        ScaleSelectedPreWorldPoints(camera,
                                    CVector3(a == 0 ? mask[0] : 0.0f, a == 1 ? mask[1] : 0.0f,
                                             a == 2 ? mask[2] : 0.0f),
                                    factor[a], level);
    }
    ScaleSelectedPatch(camera, axisMask.x, axisMask.y, axisMask.z, factors.x, factors.y, factors.z, level);
}

void CEngine::ScaleSelectedByPanel(CCamera* camera, CVector3 axisMask, float factor, int level) {
    ScaleSelectedWorldLinePoints(camera, axisMask.x, axisMask.y, axisMask.z, factor, level);
    ScaleSelectedPreWorldPoints(camera, axisMask, factor, level);
    ScaleSelectedPatchByPanel(camera, axisMask.x, axisMask.y, axisMask.z, factor, level);
}
