// Whether a polygon, a grid's box or an object's box lies under the cursor
// (by the camera's pick ray, or a vertex on the screen); the rectangle
// selection of grid points and the hiding of selected polygons.
#include "WJEngine2/Engine/CEngine.h"

#include <algorithm>
#include <cstdint>

#include "WJEngine2/Engine/EngineLineSupport.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/WJMath3DIntersect.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"

namespace {

constexpr float kVertexTolerance = 3.0f;

}  // namespace

bool CEngine::IsPolygonUnderCursor(CMatrix4* matrix, CCamera* camera, CPolygon* polygon, int, int,
                                   CSpaceVertex* screen, CSpaceVertex* world) {
    if (matrix == nullptr || camera == nullptr || polygon == nullptr) return false;
    if (polygon->m_closed != 0 && closedPolygonsOperation == 0) return false;
    float ray[6];
    camera->GetPickRay(ray);
    CSpaceVertex segment[2];
    segment[0].Set(ray[0], ray[1], ray[2]);
    segment[1].Set(ray[3], ray[4], ray[5]);
    for (int t = 0; t < polygon->GetTriangleNum(); ++t) {
        int corners[3];
        if (!polygon->GetTriangleCorners(t, corners)) continue;
        CSpaceVertex triangle[3];
        for (int k = 0; k < 3; ++k) {
            triangle[k].Set(0.0f, 0.0f, 0.0f);
            polygon->CopySpaceVertexTo(corners[k], &triangle[k]);
            matrix->TransformPoint(&triangle[k]);
        }
        CSpaceVertex hit;
        if (IntersectSegmentTriangle(segment, triangle, &hit) == 0) continue;
        if (world != nullptr) *world = hit;
        if (screen != nullptr) {
            CSpaceVertex projected = hit;
            camera->ProjectToScreen(&projected);
            *screen = projected;
        }
        return true;
    }
    return false;
}

bool CEngine::IsPolygonVertexUnderCursor(CCamera* camera, CPolygon* polygon, int x, int y, CSpaceVertex* screen,
                                         CSpaceVertex* vertex) {
    if (camera == nullptr || polygon == nullptr || polygon->m_closed != 0) return false;
    for (int i = 0; i < polygon->GetVertexNum(); ++i) {
        const CSpaceVertex* position = polygon->GetSpaceVertex(i);
        if (position == nullptr) continue;
        const CVector3 point(position->x, position->y, position->z);
        float sx = 0.0f;
        float sy = 0.0f;
        float depth = 0.0f;
        camera->ProjectWithDepth(&point, &sx, &sy, &depth);
        if (!engine_lines::IsCursorOnPoint(x, y, sx, sy, kVertexTolerance)) continue;
        if (screen != nullptr) screen->Set(sx, sy, depth);
        if (vertex != nullptr) *vertex = *position;
        return true;
    }
    return false;
}

namespace {

// The camera's pick ray as a segment.
void PickSegment(const CCamera* camera, CSpaceVertex segment[2]) {
    float ray[6];
    camera->GetPickRay(ray);
    segment[0].Set(ray[0], ray[1], ray[2]);
    segment[1].Set(ray[3], ray[4], ray[5]);
}

// The 12 triangles of a box by its corners: corner k has bit 0 for +x, bit 1
// for +y, bit 2 for +z.
constexpr int kBoxTriangles[12][3] = {{0, 1, 3}, {0, 3, 2}, {4, 6, 7}, {4, 7, 5}, {0, 4, 5}, {0, 5, 1},
                                      {2, 3, 7}, {2, 7, 6}, {0, 2, 6}, {0, 6, 4}, {1, 5, 7}, {1, 7, 3}};

}  // namespace

bool CEngine::IsGridBoxUnderCursor(CMatrix4* matrix, CPolygonsGrid* grid, CCamera* camera) {
    if (matrix == nullptr || grid == nullptr || camera == nullptr) return false;
    CSpaceVertex segment[2];
    PickSegment(camera, segment);
    for (int t = 0; t < grid->GetBoundingBoxTriangleNum(); ++t) {
        CSpaceVertex triangle[3];
        grid->GetBoundingBoxTriangle(t, triangle);
        for (CSpaceVertex& corner : triangle) matrix->TransformPoint(&corner);
        if (IntersectSegmentTriangle(segment, triangle, nullptr) != 0) return true;
    }
    return false;
}

bool CEngine::IsObjectBoxUnderCursor(CCamera* camera, CWJObject* object, CMatrix4* matrix) {
    if (camera == nullptr || object == nullptr || matrix == nullptr) return false;
    const SOrientedBox& box = object->m_orientedBox;
    CSpaceVertex corners[8];
    for (int k = 0; k < 8; ++k) {
        CSpaceVertex corner = object->m_centre;
        for (int axis = 0; axis < 3; ++axis) {
            const float half = ((k >> axis) & 1) != 0 ? 0.5f * box.extents[axis] : -0.5f * box.extents[axis];
            corner.x += box.axes[axis].x * half;
            corner.y += box.axes[axis].y * half;
            corner.z += box.axes[axis].z * half;
        }
        matrix->TransformPoint(&corner);
        corners[k] = corner;
    }
    CSpaceVertex segment[2];
    PickSegment(camera, segment);
    for (const auto& t : kBoxTriangles) {
        const CSpaceVertex triangle[3] = {corners[t[0]], corners[t[1]], corners[t[2]]};
        if (IntersectSegmentTriangle(segment, triangle, nullptr) != 0) return true;
    }
    return false;
}

bool CEngine::IsGridPickEligible(const CWJObject* object) const {
    if (object == nullptr || object->GetPatchList() == nullptr) return false;
    if (object->m_hidden != 0 || object->m_frozen != 0) return false;
    // Kinds 1 to 3 have a filter byte each; no other kind is filtered.
    const int kind = object->m_objectType;
    if (kind >= 1 && kind <= 3 && objectTypeOperation[kind - 1] == 0) return false;
    return monopolisticMode == 0 || object->m_monopolistic != 0;
}

bool CEngine::SelectGridPointsInRectOfGrid(CPolygonsGrid* grid, CMatrix4* matrix, CCamera* camera, int mode) {
    if (grid == nullptr || matrix == nullptr || camera == nullptr) return false;
    grid->SetSelected(0);
    const float minX = std::min(rectangleScreenStart[0], rectangleScreenEnd[0]);
    const float maxX = std::max(rectangleScreenStart[0], rectangleScreenEnd[0]);
    const float minY = std::min(rectangleScreenStart[1], rectangleScreenEnd[1]);
    const float maxY = std::max(rectangleScreenStart[1], rectangleScreenEnd[1]);
    bool any = false;
    for (int i = 0; i < grid->GetVertexNum(); ++i) {
        const CSpaceVertex* stored = grid->GetVertex(i);
        if (stored == nullptr) continue;
        CSpaceVertex placed = *stored;
        matrix->TransformPoint(&placed);
        float sx = 0.0f;
        float sy = 0.0f;
        const bool inside = camera->WorldToScreen(&placed, &sx, &sy) != 0 && minX < sx && sx < maxX && minY < sy &&
                            sy < maxY;
        if (inside) any = true;
        std::uint8_t value = grid->IsVertexSelected(i);
        if (engine_lines::ApplyMode(mode, inside, &value)) grid->SetVertexSelected(i, value);
    }
    return any;
}

CPatch* CEngine::SelectGridPointsInRect(CCamera* camera, int mode) {
    if (camera == nullptr || world == nullptr || world->GetWJObjectList() == nullptr) return nullptr;
    if (displayClasses[kSplSurfPolygonsGrid].operation == 0) return nullptr;
    CPatch* result = nullptr;
    for (int o = 0; o < world->GetWJObjectNum(); ++o) {
        CWJObject* object = world->GetWJObject(o);
        if (!IsGridPickEligible(object)) continue;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            if (patch == nullptr || patch->GetPolygonsGrid() == nullptr) continue;
            if (monopolisticMode != 0 && patch->m_monopolistic == 0) continue;
            if (SelectGridPointsInRectOfGrid(patch->GetPolygonsGrid(), &object->m_objectMatrix, camera, mode) &&
                result == nullptr) {
                result = patch;
            }
        }
    }
    world->UpdateSelectionFlags();
    return result;
}

void CEngine::HideSelectedPolygons() {
    if (world == nullptr) return;
    for (int o = 0; o < world->GetWJObjectNum(); ++o) {
        CWJObject* object = world->GetWJObject(o);
        if (object == nullptr) continue;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
            if (grid == nullptr) continue;
            for (int i = 0; i < grid->GetPolygonNum(); ++i) {
                CPolygon* polygon = grid->GetPolygon(i);
                if (polygon != nullptr && polygon->m_selected != 0) polygon->m_closed = 1;
            }
        }
    }
}

void CEngine::UnselectObjectCompletely(CWJObject* object) {
    object->UnselectAll();
    object->m_selectedOwn = 0;
    object->SelectAllRefWJObjects(0);
    for (int p = 0; p < object->GetPatchNum(); ++p) {
        CPatch* patch = object->GetPatch(p);
        CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
        if (grid == nullptr || (monopolisticMode != 0 && patch->m_monopolistic == 0)) continue;
        grid->SetSelected(0);
        grid->SelectAll(0);
    }
    object->UpdateSelectionFlag();
}

bool CEngine::PickResultExcludesGrid(const CPolygonsGrid* grid) const {
    if (pickedItem == nullptr) return false;
    for (int i = 0; i < grid->GetPolygonNum(); ++i) {
        if (grid->GetPolygon(i) == pickedItem) return false;
    }
    return true;
}

bool CEngine::PickGridPointOfGrid(CPolygonsGrid* grid, CCamera* camera, int x, int y, int mode) {
    if (grid == nullptr || camera == nullptr) return false;
    grid->SetSelected(0);
    bool any = false;
    for (int i = 0; i < grid->GetVertexNum(); ++i) {
        const CSpaceVertex* position = grid->GetVertex(i);
        if (position == nullptr) continue;
        float sx = 0.0f;
        float sy = 0.0f;
        const bool hit = camera->WorldToScreen(position, &sx, &sy) != 0 &&
                         engine_lines::IsCursorOnPoint(x, y, sx, sy, kVertexTolerance);
        if (hit) any = true;
        std::uint8_t value = grid->IsVertexSelected(i);
        if (engine_lines::ApplyMode(mode, hit, &value)) grid->SetVertexSelected(i, value);
    }
    return any;
}

CPatch* CEngine::PickGridPoint(CCamera* camera, int x, int y, int mode) {
    if (camera == nullptr || world == nullptr || world->GetWJObjectList() == nullptr) return nullptr;
    if (displayClasses[kSplSurfPolygonsGrid].operation == 0) return nullptr;
    CPatch* result = nullptr;
    for (int o = 0; o < world->GetWJObjectNum(); ++o) {
        CWJObject* object = world->GetWJObject(o);
        if (object == nullptr || object->GetPatchList() == nullptr) continue;
        if (object->m_hidden != 0 || object->m_frozen != 0) continue;
        if (object->m_frameVisible == 0 || object->m_picked == 0) {
            if (mode == 1 && object->IsSelected() != 0) UnselectObjectCompletely(object);
            continue;
        }
        if (!IsGridPickEligible(object) || !IsObjectInView(camera, object)) continue;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
            if (grid == nullptr || (monopolisticMode != 0 && patch->m_monopolistic == 0)) continue;
            if (mode == 1 && PickResultExcludesGrid(grid)) grid->SelectAll(0);
            if (PickGridPointOfGrid(grid, camera, x, y, mode) && result == nullptr) result = patch;
        }
    }
    world->UpdateSelectionFlags();
    return result;
}
