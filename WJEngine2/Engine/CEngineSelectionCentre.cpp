// The shared selection centre of the transform gizmos and the four
// selection-wide transform commands, which hand the request to every kind's
// own receiver.
#include <cstdint>

#include "WJEngine2/Curves/CLight.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CMarker.h"
#include "WJEngine2/Curves/CPreWorld.h"
#include "WJEngine2/Curves/CPreWorldClosedContour.h"
#include "WJEngine2/Curves/CPreWorldQuadStamp.h"
#include "WJEngine2/Curves/CPreWorldSpline.h"
#include "WJEngine2/Curves/CSceneCamera.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/CWJObjectRef.h"
#include "WJEngine2/World/CWorld.h"

namespace {

// The sum of the selected places and their count.
struct SCentreSum {
    CSpaceVertex sum;
    float n = 0.0f;

    void Add(const CSpaceVertex& p) {
        sum += p;
        n += 1.0f;
    }
};

// A line's share: its own points' average once when it is selected as a
// whole, else each of its selected points (the selected points of a line
// move at the polygon and vertex levels).
void AddLine(SCentreSum& c, const CLine* line) {
    if (line == nullptr) return;
    if (line->selected != 0) {
        CSpaceVertex average;
        line->GetAveragePoint(&average);
        c.Add(average);
        return;
    }
    for (int i = 0; i < line->GetPointNum(); ++i)
        if (line->IsPointSelected(i) != 0) c.Add(*line->GetPoint(i));
}

// The centre of everything the transform commands move: the selected
// objects (or their selected instances), lights, markers, scene cameras,
// world lines and their selected points and the pre-world's. False, the
// origin, when nothing is selected.
bool SelectionCentre(CWorld* world, const CPreWorld* preWorld, CSpaceVertex* centre) {
    SCentreSum c;
    if (world != nullptr) {
        const int selectedObjects = world->GetSelectedWJObjectNum();
        for (int i = 0; i < selectedObjects; ++i) {
            CWJObject* object = world->GetSelectedWJObject(i);
            if (object == nullptr) continue;
            if (object->GetRefWJObjectNum() == 0) {
                c.Add(object->m_centre);
                continue;
            }
            CSpaceVertex translation;
            bool counted = false;
            for (CWJObjectRef* ref = object->GetRefWJObjectList(); ref != nullptr; ref = ref->GetNextRefWJObject()) {
                if (ref->m_selected == 0) continue;
                ref->m_matrix.GetTranslation(&translation);
                c.Add(translation + object->m_centre);
                counted = true;
            }
            // The object's own placement when it is selected itself, or when
            // only patches of it are (they are moved where it stands).
            if (object->m_selectedOwn != 0 || !counted) {
                object->m_objectMatrix.GetTranslation(&translation);
                c.Add(translation + object->m_centre);
            }
        }
        if (world->GetLightList() != nullptr) {
            for (int i = 0; i < world->GetLightNum(); ++i) {
                CLight* light = world->GetLight(i);
                if (light != nullptr && light->m_selected != 0) c.Add(*light->GetPosition());
            }
        }
        if (CMarker* head = world->GetMarkerList()) {
            for (int i = 0; i < head->GetMarkerNum(); ++i) {
                CMarker* marker = head->GetMarker(i);
                if (marker != nullptr && marker->m_selected != 0) c.Add(*marker->GetPosition());
            }
        }
        if (CLine* head = world->GetLineList()) {
            const int lines = head->CalcLineNum();
            for (int i = 0; i < lines; ++i) AddLine(c, head->GetLine(i));
        }
        if (world->GetSceneCameraList() != nullptr) {
            for (int i = 0; i < world->GetSceneCameraNum(); ++i) {
                CSceneCamera* camera = world->GetSceneCamera(i);
                if (camera != nullptr && camera->m_selected != 0) c.Add(*camera->GetPosition());
            }
        }
    }
    if (preWorld != nullptr) {
        for (CPreWorldSpline* spline = preWorld->GetSplineList(); spline != nullptr; spline = spline->GetNext()) {
            AddLine(c, spline->GetLine());
            AddLine(c, spline->GetSideLine1());
            AddLine(c, spline->GetSideLine2());
        }
        for (CPreWorldClosedContour* contour = preWorld->GetClosedContourList(); contour != nullptr;
             contour = contour->GetNext()) {
            AddLine(c, contour->GetLine());
        }
        for (CPreWorldQuadStamp* stamp = preWorld->GetQuadStampList(); stamp != nullptr; stamp = stamp->GetNext())
            AddLine(c, stamp->GetLine());
    }
    *centre = CSpaceVertex();
    if (c.n <= 0.0f) return false;
    *centre = c.sum;
    *centre /= c.n;
    return true;
}

}  // namespace

// The gizmo stands on the selection, and only while there is one: a gizmo
// at the origin for nothing would offer a drag that moves nothing.
void CEngine::CalcMoveCentre() {
    transformGizmo.moveShown = SelectionCentre(world, preWorld, &transformGizmo.selectionCentre) ? 1 : 0;
}

void CEngine::CalcRotationCentre() {
    transformGizmo.rotationShown = SelectionCentre(world, preWorld, &transformGizmo.selectionCentre) ? 1 : 0;
}

void CEngine::CalcScalingCentre() {
    transformGizmo.scalingShown = SelectionCentre(world, preWorld, &transformGizmo.selectionCentre) ? 1 : 0;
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
