// Adjacency of the world's patches after a terrain builder has added some:
// touching patches (and their objects) are linked, and the grid vertices and
// polygons on the seams of the clip-flagged patches are marked. The walks are
// the world's; the engine's rule marks a vertex within the snap distance of
// a drawn polygon corner.
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/PatchAdjacency.h"

namespace {

constexpr float kSnapDistance = 0.1f;

bool NearDrawnCorner(const CSpaceVertex* vertex, const CPolygon* polygon) {
    for (int i = 0; i < polygon->GetVertexNum(); ++i) {
        const CSpaceVertex* corner = polygon->GetSpaceVertexCopy(i);
        if (corner == nullptr) corner = polygon->GetSpaceVertex(i);
        if (corner != nullptr && SquaredDistance(*corner, *vertex) <= kSnapDistance * kSnapDistance) return true;
    }
    return false;
}

}  // namespace

void CEngine::LinkAdjacentPatches() {
    if (world == nullptr || world->GetWJObjectNum() == 0) return;
    patch_adjacency::LinkTouchingPatches(*world, patch_adjacency::kTouchDistance);
}

bool CEngine::ArePatchesAdjacent(const CPatch* a, const CPatch* b) const {
    return patch_adjacency::PatchesTouch(a, b, patch_adjacency::kTouchDistance);
}

void CEngine::MarkAdjacentVertices() {
    if (world == nullptr || world->GetWJObjectNum() == 0) return;
    patch_adjacency::MarkSeamVertices(
        *world, [](const CPatch* patch) { return patch->m_clipMark != 0; }, NearDrawnCorner);
}
