/*
 * Turns a polygon's outline into screen lines by projecting both ends of each edge through a
 * camera.
 */
#include "WJEdit2/Shell/PolygonEdges.h"

#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Objects/CPolygon.h"

int AppendPolygonEdges(const CCamera* camera, const CPolygon* polygon, std::vector<SScreenSegment>& segments) {
    if (camera == nullptr || polygon == nullptr || polygon->m_closed != 0 || polygon->m_vertexIndices == nullptr ||
        polygon->m_gridPositionCopy == nullptr)
        return 0;
    const int count = polygon->GetVertexNum();
    int appended = 0;
    for (int k = 0; k < count; ++k) {
        const CSpaceVertex* from = polygon->GetSpaceVertexCopy(k);
        // The remainder closes the outline: with 4 vertices, k = 3 joins vertex 3 to vertex 0.
        const CSpaceVertex* to = polygon->GetSpaceVertexCopy((k + 1) % count);
        if (from == nullptr || to == nullptr) continue;
        float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        // An edge with one end that does not project is left out whole, not shortened.
        if (camera->WorldToScreen(from, &x1, &y1) != 1 || camera->WorldToScreen(to, &x2, &y2) != 1) continue;
        segments.push_back({static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2), static_cast<int>(y2)});
        ++appended;
    }
    return appended;
}
