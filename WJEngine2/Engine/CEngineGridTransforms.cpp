// Vertex and edge snapping of grid editing: the engine's snap result and the
// near-vertex and near-edge tests the grid rebuilds and the patch adjacency
// use.
#include <cmath>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/WJMath3D.h"
#include "WJEngine2/Objects/CPolygon.h"

bool CEngine::FindPolygonVertexNear(const CSpaceVertex* point, const CPolygon* polygon) {
    snapResult = SnapResult();
    if (point == nullptr || polygon == nullptr) return false;
    const float limit = snapDistance * snapDistance;
    for (int i = 0; i < polygon->GetVertexNum(); ++i) {
        const CSpaceVertex* vertex = polygon->GetSpaceVertexCopy(i);
        if (vertex == nullptr) continue;
        const float dx = vertex->x - point->x;
        const float dy = vertex->y - point->y;
        const float dz = vertex->z - point->z;
        if (dx * dx + dy * dy + dz * dz <= limit) {
            snapResult.vertexIndex = i;
            snapResult.position = *vertex;
            return true;
        }
    }
    return false;
}

bool CEngine::IsPointNearSegment(const CSpaceVertex* point, const CSpaceVertex* a, const CSpaceVertex* b) const {
    if (point == nullptr || a == nullptr || b == nullptr) return false;
    const float dx = a->x - b->x;
    const float dy = a->y - b->y;
    const float dz = a->z - b->z;
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (length == 0.0f) {
        // Coincident ends: the segment is a point.
        const float px = point->x - a->x;
        const float py = point->y - a->y;
        const float pz = point->z - a->z;
        return std::sqrt(px * px + py * py + pz * pz) <= snapDistance;
    }
    float t = -1.0f;
    const float distance = DistancePointToSegment3DParam(point, a, b, &t);
    const float reach = snapDistance / length;
    return distance <= snapDistance && -reach <= t && t <= 1.0f + reach;
}
