/*
 * Gives the world's objects and their references a detail level from their distance to the camera
 * and the imposter view that best faces it, then has the world stitch the seams between patches.
 * The work runs in a perspective view and on selected calls counted by a static counter; in
 * between, the stored levels and views stay as they were. Levels are written for the whole world
 * in a first pass and seams are stitched in a second, so that stitching does not meet half-updated
 * levels. LevelFor and SelectImposterView make the two choices.
 */
#include <cmath>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/CWJObjectRef.h"
#include "WJEngine2/World/CWorld.h"

// Shared by all engine instances, and advanced only by calls that get past the checks at the top
// of UpdateLevelsOfDetail.
std::int32_t CEngine::levelOfDetailCalls = 0;

namespace {

// Selections happen on the first call and on every 25th.
constexpr std::int32_t kSelectionInterval = 25;

// The level for a distance d within the width w: -1 (main grid) below the
// first threshold, then 0, 1, else 2; equality falls to the next level.
std::int32_t LevelFor(float d, float w, float near, float middle, float far) {
    // The thresholds must rise from near to far, as the first one that exceeds d decides. With
    // 0.2, 0.4, 0.6 and w = 1000, the distances 150, 250, 450 and 700 give -1, 0, 1 and 2.
    if (d < near * w) return -1;
    if (d < middle * w) return 0;
    if (d < far * w) return 1;
    return 2;
}

}  // namespace

void CEngine::UpdateLevelsOfDetail() {
    if (world == nullptr || world->GetWJObjectList() == nullptr || world->GetWJObjectNum() == 0) return;
    if (displayClasses[kSplSurfPolygonsGrid].visible == 0) return;
    if (currentCamera == nullptr || currentCamera->GetViewType() != CCamera::kPerspective) return;
    ++levelOfDetailCalls;
    // Calls 1, 25, 50, 75 and so on pass. Letting the first one through sets the levels without
    // waiting for the interval.
    if (levelOfDetailCalls % kSelectionInterval != 0 && levelOfDetailCalls != 1) return;

    world->InitFastFindingWJObjectByPatch();
    world->InitFastFindingPatchByID();
    const CSpaceVertex eye = currentCamera->position;
    const float far = currentCamera->farDistance;
    // Without a camera object, landscape objects get the full far distance, roads three quarters
    // of it and inserted objects half.
    const float land = cameraObject != nullptr ? cameraObject->m_landRadiusCoeff : 1.0f;
    const float road = cameraObject != nullptr ? cameraObject->m_roadRadiusCoeff : 0.75f;
    const float inserted = cameraObject != nullptr ? cameraObject->m_insertedRadiusCoeff : 0.5f;
    UpdateCameraUnderWater();

    const std::int32_t count = world->GetWJObjectNum();
    for (std::int32_t i = 0; i < count; ++i) {
        CWJObject* object = world->GetWJObject(i);
        if (object == nullptr) continue;
        // Multiplies the width the thresholds are taken from, so a larger value keeps the finer
        // levels out to a greater distance.
        const float scale = RenderingRadiusFactor(object->m_renderingRadius) * object->m_visibleRadiusScale;
        // The level of a placement of the object; references of landscape
        // objects use the road's outer thresholds.
        auto level = [&](const CMatrix4& matrix, bool reference, CSpaceVertex* centre) {
            *centre = object->m_centre;
            matrix.TransformPoint(centre);
            const float d = centre->Distance(eye);
            switch (object->m_objectType) {
                case 3:
                    return LevelFor(d, far * inserted * scale, 0.35f, 0.5f, 0.75f);
                case 2:
                    return LevelFor(d, far * road * scale, 0.3f, 0.65f, 0.85f);
                default:
                    // With far * land * scale = 1000 and a distance of 500, the object itself gets
                    // level 1 (500 < 600) and a reference to it level 0 (500 < 650).
                    return reference ? LevelFor(d, far * land * scale, 0.2f, 0.65f, 0.85f)
                                     : LevelFor(d, far * land * scale, 0.2f, 0.4f, 0.6f);
            }
        };
        CSpaceVertex centre;
        // This call must come before the imposter choice, because it also fills centre with the
        // world position that SelectImposterView reads. The loop over the references keeps the
        // same order.
        object->m_levelOfDetail = level(object->m_objectMatrix, false, &centre);
        object->m_imposterView = SelectImposterView(currentCamera, &object->m_objectMatrix, &centre);
        CWJObjectRef* first = object->GetRefWJObjectList();
        for (CWJObjectRef* reference = first != nullptr ? first->GetFirstRefWJObject() : nullptr;
             reference != nullptr; reference = reference->GetNextRefWJObject()) {
            reference->m_levelOfDetail = level(reference->m_matrix, true, &centre);
            reference->m_imposterView = SelectImposterView(currentCamera, &reference->m_matrix, &centre);
        }
    }

    for (std::int32_t i = 0; i < count; ++i) {
        CWJObject* object = world->GetWJObject(i);
        // The first pass does not make these checks, so hidden and frozen objects still have a
        // current level when they return; only the stitching is saved for them.
        if (object == nullptr || object->GetPatchList() == nullptr || object->m_frozen != 0 ||
            object->m_hidden != 0 || object->m_frameVisible == 0) {
            continue;
        }
        for (CPatch* patch = object->GetPatchList()->GetFirstPatch(); patch != nullptr;
             patch = patch->GetNextPatch()) {
            CPolygonsGrid* grid = patch->GetPolygonsGrid();
            if (grid != nullptr && grid->m_culled == 0) world->StitchPatchLODSeams(object, patch);
        }
    }
}

// Turns six axes by the placement's matrix and returns the index, 0 to 5, of the one at the
// smallest angle to the direction towards the camera. With an identity matrix and the camera at
// (0, 0, -10) from the centre, axis 0 matches at 0 degrees. Null input gives 0.
std::uint8_t CEngine::SelectImposterView(CCamera* camera, const CMatrix4* matrix, const CSpaceVertex* centre) {
    if (camera == nullptr || matrix == nullptr || centre == nullptr) return 0;
    static const float kAxes[6][3] = {{0, 0, -1}, {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    const CVector3 toCamera(camera->position.x - centre->x, camera->position.y - centre->y,
                            camera->position.z - centre->z);
    const double toCameraLength = std::sqrt(static_cast<double>(toCamera.x) * toCamera.x +
                                            static_cast<double>(toCamera.y) * toCamera.y +
                                            static_cast<double>(toCamera.z) * toCamera.z);
    std::uint8_t best = 0;
    double bestAngle = 0.0;
    for (int i = 0; i < 6; ++i) {
        CVector3 axis(kAxes[i][0], kAxes[i][1], kAxes[i][2]);
        matrix->TransformVector(&axis);
        const double axisLength = std::sqrt(static_cast<double>(axis.x) * axis.x +
                                            static_cast<double>(axis.y) * axis.y +
                                            static_cast<double>(axis.z) * axis.z);
        // A camera exactly on the centre has no direction, so the angles all stay 0 and view 0 is
        // kept.
        double angle = 0.0;
        if (toCameraLength > 0.0 && axisLength > 0.0) {
            double cosine = (static_cast<double>(toCamera.x) * axis.x + static_cast<double>(toCamera.y) * axis.y +
                             static_cast<double>(toCamera.z) * axis.z) /
                            (toCameraLength * axisLength);
            // Rounding can push the cosine slightly past 1 or -1, where acos would return NaN.
            cosine = cosine < -1.0 ? -1.0 : (cosine > 1.0 ? 1.0 : cosine);
            angle = std::acos(cosine) * 57.29578;
        }
        // The strict comparison lets the lower index win a tie: under an identity matrix, a camera
        // at (10, 0, -10) is 45 degrees from axes 0 and 1, and the result is 0.
        if (i == 0 || angle < bestAngle) {
            best = static_cast<std::uint8_t>(i);
            bestAngle = angle;
        }
    }
    return best;
}
