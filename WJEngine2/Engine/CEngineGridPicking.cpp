// Whether a polygon of a grid lies under the cursor: by the camera's pick
// ray through its triangles, or by one of its vertices on the screen.
#include "WJEngine2/Engine/CEngine.h"

#include "WJEngine2/Engine/EngineLineSupport.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/WJMath3DIntersect.h"
#include "WJEngine2/Objects/CPolygon.h"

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
