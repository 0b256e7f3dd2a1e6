/*
 * Decides which objects and object references a camera should see, first by distance and then by
 * detail level. One group of methods answers a question without changing anything, and two walkers
 * store the answers as frame flags on the scene. The distance test places an object's box by a
 * matrix, takes the sphere around it and compares the eye's distance with a limit built from the
 * far distance and per-type coefficients. An object and its references share one box and differ
 * only in matrix, so both go through the same helpers. The view volume test comes last, in the
 * walkers, because the query methods leave it out.
 */
#include <algorithm>
#include <cmath>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/CWJObjectRef.h"
#include "platform/win32/Clock.h"

namespace {

// Gives null both for an object without a reference list and for an empty list, so loops over the
// result need no check of their own.
CWJObjectRef* FirstRef(const CWJObject* object) {
    return object->GetRefWJObjectList() != nullptr ? object->GetRefWJObjectList()->GetFirstRefWJObject() : nullptr;
}

// The three object types distance can hide.
bool IsDistanceTested(std::uint8_t type) { return type >= 1 && type <= 3; }

// The centre and box corners of the object placed by the matrix.
struct SPlacedBox {
    CSpaceVertex centre;
    CSpaceVertex corner1;
    CSpaceVertex corner2;
};

// After a rotation the corners are no longer the minimum and maximum of the box. Callers may use
// only their distances from the centre.
SPlacedBox PlaceBox(const CWJObject* object, const CMatrix4& matrix) {
    SPlacedBox box{object->m_centre, object->m_boxMin, object->m_boxMax};
    matrix.TransformPoint(&box.centre);
    matrix.TransformPoint(&box.corner1);
    matrix.TransformPoint(&box.corner2);
    return box;
}

// The distance from the eye to the box's bounding sphere.
float SphereDistance(const SPlacedBox& box, const CSpaceVertex& eye) {
    // The two corners can lie at different distances from the centre, so the larger one is the
    // radius. With corners 3 and 5 away and the eye 20 away the result is 15; it turns negative
    // once the eye is inside the sphere.
    const float radius = std::max(box.centre.Distance(box.corner1), box.centre.Distance(box.corner2));
    return eye.Distance(box.centre) - radius;
}

}  // namespace

// Values other than 1 and 2, zero included, keep the full distance.
float CEngine::RenderingRadiusFactor(std::uint8_t radius) {
    if (radius == 1) return 0.25f;
    if (radius == 2) return 0.65f;
    return 1.0f;
}

// The camera's object supplies the coefficient per object type, with fixed defaults when there is
// none. For type 2 without a camera object, a far distance of 1000, a scale of 1 and a rendering
// radius of 2, the limit is 0.75 * 1000 * 0.65 = 487.5.
float CEngine::VisibilityLimit(const CCamera* camera, const CWJObject* object) const {
    float coefficient = 1.0f;
    switch (object->m_objectType) {
        case 2:
            coefficient = cameraObject != nullptr ? cameraObject->m_roadRadiusCoeff : 0.75f;
            break;
        case 3:
            coefficient = cameraObject != nullptr ? cameraObject->m_insertedRadiusCoeff : 0.5f;
            break;
        default:
            coefficient = cameraObject != nullptr ? cameraObject->m_landRadiusCoeff : 1.0f;
            break;
    }
    const float scale = object->m_visibleRadiusScale * RenderingRadiusFactor(object->m_renderingRadius);
    return coefficient * camera->farDistance * scale;
}

// Levels 1, 2 and 3 read bits 1, 2 and 4, and other levels let everything through. An object with
// m_lodBits 5 passes at levels 1 and 3 but not at 2.
bool CEngine::PassesDetailLevel(const CWJObject* object) const {
    switch (sceneDetail) {
        case 1:
            return (object->m_lodBits & 1) != 0;
        case 2:
            return (object->m_lodBits & 2) != 0;
        case 3:
            return (object->m_lodBits & 4) != 0;
        default:
            return true;
    }
}

bool CEngine::IsObjectInView(CCamera* camera, CWJObject* object) { return IsObjectInViewEx(camera, object, 1, 1); }

bool CEngine::IsObjectInViewEx(CCamera* camera, CWJObject* object, std::uint8_t testDistance,
                               std::uint8_t testReferences) {
    if (camera == nullptr || object == nullptr) return false;
    const SPlacedBox box = PlaceBox(object, object->m_objectMatrix);
    CSpaceVertex eye = camera->position;

    // Outside the perspective view only the depth component counts, and the method returns from
    // here: coefficients, references and detail level play no part. Squares are compared, which
    // needs no roots.
    if (camera->GetViewType() != CCamera::kPerspective) {
        SPlacedBox flat = box;
        camera->KeepDepthComponent(&eye);
        camera->KeepDepthComponent(&flat.centre);
        camera->KeepDepthComponent(&flat.corner1);
        camera->KeepDepthComponent(&flat.corner2);
        const float d2 = SquaredDistance(eye, flat.centre);
        const float r2 =
            std::max(SquaredDistance(flat.centre, flat.corner1), SquaredDistance(flat.centre, flat.corner2));
        const float far = camera->farDistance;
        return d2 - r2 < far * far && testDistance != 0;
    }

    const float limit = VisibilityLimit(camera, object);
    const bool tested = IsDistanceTested(object->m_objectType);
    bool visible = true;
    // Types outside 1 to 3 stay visible at any distance. The negated comparison also keeps an
    // object whose distance is not a number, in agreement with IsObjectRefInView.
    if (testDistance != 0 && tested) visible = !(SphereDistance(box, eye) > limit);
    if (testReferences != 0) {
        // One reference within the limit is enough to make the object visible, so the loop stops
        // at the first and does not run when the object itself passed.
        for (CWJObjectRef* reference = FirstRef(object); reference != nullptr && !visible;
             reference = reference->GetNextRefWJObject()) {
            if (!tested || !(SphereDistance(PlaceBox(object, reference->m_matrix), eye) > limit)) visible = true;
        }
    }
    return visible && PassesDetailLevel(object);
}

bool CEngine::IsObjectRefInView(CCamera* camera, CWJObject* object, CWJObjectRef* reference) {
    if (camera == nullptr || object == nullptr || reference == nullptr) return false;
    if (camera->GetViewType() != CCamera::kPerspective) return false;
    if (IsDistanceTested(object->m_objectType) &&
        SphereDistance(PlaceBox(object, reference->m_matrix), camera->position) > VisibilityLimit(camera, object)) {
        return false;
    }
    return PassesDetailLevel(object);
}

// Gives the object and each reference a flag of its own. m_secondView is only raised here, so
// clearing it is left to other code.
void CEngine::UpdateObjectVisibility(CCamera* camera, CWJObject* object) {
    if (camera == nullptr || object == nullptr) return;
    const std::uint32_t now = win32::timeGetTime();
    const float radius = object->GetBoundingRadius();
    constexpr std::uint8_t kAccumulating = 2;

    CSpaceVertex centre = object->m_centre;
    object->m_objectMatrix.TransformPoint(&centre);
    object->m_frameVisible = 0;
    // References are left out of this test, since a near reference must not make the object's own
    // placement visible; the loop below judges them one by one.
    if (IsObjectInViewEx(camera, object, 1, 0)) {
        if (!IsSphereOutsideView(&centre, radius)) {
            object->m_frameVisible = 1;
            object->m_secondView = 1;
            object->m_lastDrawnTime = now;
        } else if (manageDynamicVIB == kAccumulating) {
            object->m_lastDrawnTime = now;
        }
    }
    for (CWJObjectRef* reference = FirstRef(object); reference != nullptr;
         reference = reference->GetNextRefWJObject()) {
        CSpaceVertex placed = object->m_centre;
        reference->m_matrix.TransformPoint(&placed);
        reference->m_frameVisible = 0;
        // The flag is already 0 at this point, so skipping a reference cannot leave last frame's
        // answer behind.
        if (!IsObjectRefInView(camera, object, reference)) continue;
        if (!IsSphereOutsideView(&placed, radius)) {
            reference->m_frameVisible = 1;
            object->m_secondView = 1;
            object->m_lastDrawnTime = now;
        } else if (manageDynamicVIB == kAccumulating) {
            object->m_lastDrawnTime = now;
        }
    }
}

// Unlike UpdateObjectVisibility, this tests the sphere against the camera passed in and writes
// only the objects' own flags, leaving references, draw times and m_secondView as they were.
void CEngine::MarkObjectsInViewOf(CCamera* camera) {
    if (camera == nullptr || world == nullptr) return;
    const bool perspective = camera->GetViewType() == CCamera::kPerspective;
    for (CWJObject* object = world->GetWJObjectList(); object != nullptr; object = object->GetNextWJObject()) {
        // As UpdateObjectVisibility finds it for a perspective frame, and
        // as an orthographic frame finds it for its view.
        bool seen = perspective ? IsObjectInViewEx(camera, object, 1, 0) : IsObjectInView(camera, object);
        if (seen && perspective) {
            CSpaceVertex centre = object->m_centre;
            object->m_objectMatrix.TransformPoint(&centre);
            seen = camera->IsSphereOutside(&centre, object->GetBoundingRadius()) == 0;
        }
        object->m_frameVisible = seen ? 1 : 0;
    }
}

// No grid is culled: the arguments are not read and may be null.
bool CEngine::IsGridInView(const CMatrix4*, CCamera*, CPolygonsGrid*) { return true; }

void CEngine::NotifyGridDraw(CPolygonsGrid*) {}

void CEngine::NotifyFrame() {}
