// Surface positions under the cursor that select nothing: the grid vertex
// nearest to the viewer, and the point of one polygon.
#include "WJEngine2/Engine/CEngine.h"

#include "WJEngine2/Engine/EngineLineSupport.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"

namespace {

// Squared screen distance below which a vertex is a candidate (6 pixels).
constexpr float kVertexRadiusSquared = 36.0f;
// Passed to IsCursorOnPoint for the vertices of the one polygon; it plays no part in the grid
// vertex search, which has its own radius.
constexpr float kPointTolerance = 3.0f;

}  // namespace

// Walks each object, patch, grid and polygon in the world, projects the vertices and keeps the one
// with the smallest depth among those near the cursor. It compares depth, not screen distance, so
// a vertex 5 pixels away at depth 2 beats one 1 pixel away at depth 3. Changes no selection, and
// writes out only when it returns true.
bool CEngine::FindPolygonVertexAtCursor(CCamera* camera, int x, int y, CVector3* out) {
    if (camera == nullptr || world == nullptr || out == nullptr) return false;
    const float px = static_cast<float>(x);
    const float py = static_cast<float>(y);
    // Only the nearest candidate so far is kept: the smallest depth wins and
    // the first in walk order on equal depths, however many there are.
    bool found = false;
    // Has no meaning until found is set; the test below checks found first, so this zero never
    // competes with a real depth.
    float bestDepth = 0.0f;
    CSpaceVertex best;
    for (int o = 0; o < world->GetWJObjectNum(); ++o) {
        CWJObject* object = world->GetWJObject(o);
        if (object == nullptr) continue;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            // While monopolisticMode is on, only patches with m_monopolistic set take part; with
            // it off, the patch flag is ignored.
            if (patch == nullptr || (monopolisticMode != 0 && patch->m_monopolistic == 0)) continue;
            CPolygonsGrid* grid = patch->GetPolygonsGrid();
            if (grid == nullptr) continue;
            for (int g = 0; g < grid->GetPolygonNum(); ++g) {
                CPolygon* polygon = grid->GetPolygon(g);
                if (polygon == nullptr) continue;
                for (int v = 0; v < polygon->GetVertexNum(); ++v) {
                    const CSpaceVertex* position = polygon->GetSpaceVertex(v);
                    if (position == nullptr) continue;
                    float sx = 0.0f;
                    float sy = 0.0f;
                    float depth = 0.0f;
                    // A zero return means there is no usable projection, so the vertex is dropped
                    // before sx, sy and depth are read.
                    if (camera->ProjectWithDepth(position, &sx, &sy, &depth) == 0) continue;
                    const float dx = px - sx;
                    const float dy = py - sy;
                    // Comparing squares avoids a square root. The limit itself is outside: an
                    // offset of (6, 0) gives 36 and is skipped, while (4, 4) gives 32 and passes.
                    if (dx * dx + dy * dy >= kVertexRadiusSquared) continue;
                    if (!found || depth < bestDepth) {
                        found = true;
                        bestDepth = depth;
                        best = *position;
                    }
                }
            }
        }
    }
    if (!found) return false;
    *out = CVector3(best.x, best.y, best.z);
    return true;
}

// Tries the polygon's vertices first, so the result snaps to a corner, and falls back to the
// surface point under the cursor. Returns 1 with out filled, or 0 with out untouched.
int CEngine::GetPointOnPolygonAtCursor(CMatrix4* matrix, CCamera* camera, int x, int y, CPolygon* polygon,
                                       CVector3* out) {
    if (matrix == nullptr || camera == nullptr || polygon == nullptr || out == nullptr) return 0;
    for (int i = 0; i < polygon->GetVertexNum(); ++i) {
        const CSpaceVertex* position = polygon->GetSpaceVertex(i);
        if (position == nullptr) continue;
        // The matrix is applied to a copy, so the polygon keeps its own coordinates while the
        // projection and the result both use the placed position.
        CSpaceVertex placed = *position;
        matrix->TransformPoint(&placed);
        float sx = 0.0f;
        float sy = 0.0f;
        float depth = 0.0f;
        if (camera->ProjectWithDepth(&placed, &sx, &sy, &depth) == 0) continue;
        // The first vertex in index order within the tolerance wins, even if a later one lies
        // closer to the cursor or the viewer.
        if (!engine_lines::IsCursorOnPoint(x, y, sx, sy, kPointTolerance)) continue;
        *out = CVector3(placed.x, placed.y, placed.z);
        return 1;
    }
    CSpaceVertex screen;
    CSpaceVertex hit;
    // The untransformed polygon goes in together with the matrix. Of the two points filled in,
    // only hit is returned to the caller; screen is dropped.
    if (!IsPolygonUnderCursor(matrix, camera, polygon, x, y, &screen, &hit)) return 0;
    *out = CVector3(hit.x, hit.y, hit.z);
    return 1;
}
