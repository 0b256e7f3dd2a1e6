// Patch neighbours and level-of-detail seams. Where two landscape patches
// are drawn one level apart, every second vertex of the finer edge has no
// partner on the coarser edge; stitching moves those vertices, in the drawn
// copy only, onto the coarser edge's straight line, and restoring puts them
// back once both sides are drawn at the same level.
//
// Sides of a patch: 0 column 0, 1 last column, 2 last row, 3 row 0; the
// neighbour's matching edge is the opposite one (0 <-> 1, 2 <-> 3).
#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/ElementId.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"

namespace {

constexpr int kOpposite[CPatch::kSides] = {1, 0, 3, 2};

CPolygonsGrid* GridOfLevel(const CPatch* patch, std::int32_t level) {
    return level == -1 ? patch->GetPolygonsGrid() : patch->GetLODPolygonsGrid(level);
}

// Vertices along the grid's edge of that side; none for a grid whose
// vertices do not hold its layout.
int EdgeLength(const CPolygonsGrid* grid, int side) {
    return side < 2 ? grid->GetLayoutRowNum() : grid->GetLayoutColumnNum();
}

// Grid vertex index of the edge's i-th vertex.
int EdgeVertex(const CPolygonsGrid* grid, int side, int i) {
    switch (side) {
        case 0: return grid->GetVertexIndexAt(i, 0);
        case 1: return grid->GetVertexIndexAt(i, grid->GetLayoutColumnNum() - 1);
        case 2: return grid->GetVertexIndexAt(grid->GetLayoutRowNum() - 1, i);
        default: return grid->GetVertexIndexAt(0, i);
    }
}

// The neighbour patch and object of the side, looked up once by ID through
// the fast tables and cached on the patch; false when either is unknown.
bool FindSideNeighbour(const CWorld& world, CPatch* patch, int side, CPatch** neighbour, CWJObject** object) {
    if (patch->m_neighbourPatches[side] == nullptr && patch->m_neighbourPatchIDs[side] != 0 &&
        patch->m_neighbourNotFound[side] == 0) {
        const std::uint64_t id = patch->m_neighbourPatchIDs[side];
        patch->m_neighbourPatches[side] = world.FastFindPatchByID(IdLow(id), IdHigh(id));
        if (patch->m_neighbourPatches[side] == nullptr) patch->m_neighbourNotFound[side] = 1;
    }
    if (patch->m_neighbourPatches[side] != nullptr && patch->m_neighbourNotFound[side] == 0 &&
        patch->m_neighbourObjects[side] == nullptr) {
        patch->m_neighbourObjects[side] = world.FastFindWJObjectByPatch(patch->m_neighbourPatches[side]);
    }
    *neighbour = patch->m_neighbourPatches[side];
    *object = patch->m_neighbourObjects[side];
    return *neighbour != nullptr && *object != nullptr && patch->m_neighbourNotFound[side] == 0;
}

// Moves the odd in-between vertices of this edge onto the midpoints of the
// coarser edge; false (nothing moved) unless the coarser edge has exactly
// the vertices of every second one of this edge.
bool StitchEdge(CPolygonsGrid* fine, int side, const CPolygonsGrid* coarse) {
    const int n = EdgeLength(fine, side);
    const int matchingSide = kOpposite[side];
    if (n < 3 || EdgeLength(coarse, matchingSide) != (n - 1) / 2 + 1) return false;
    for (int i = 1; i <= n - 2; i += 2) {
        const CSpaceVertex* a = coarse->GetVertex(EdgeVertex(coarse, matchingSide, i / 2));
        const CSpaceVertex* b = coarse->GetVertex(EdgeVertex(coarse, matchingSide, i / 2 + 1));
        const int vertex = EdgeVertex(fine, side, i);
        CSpaceVertex* drawn = fine->GetVertexCopy(vertex);
        if (a == nullptr || b == nullptr || drawn == nullptr) continue;
        drawn->Set(a->x + 0.5f * (b->x - a->x), a->y + 0.5f * (b->y - a->y), a->z + 0.5f * (b->z - a->z));
        fine->UpdateRenderSetVertex(vertex);
    }
    fine->FlushRenderSetChanges();
    return true;
}

void RestoreEdge(CPolygonsGrid* grid, int side) {
    const int n = EdgeLength(grid, side);
    for (int i = 1; i <= n - 2; ++i) {
        const int vertex = EdgeVertex(grid, side, i);
        const CSpaceVertex* truePosition = grid->GetVertex(vertex);
        CSpaceVertex* drawn = grid->GetVertexCopy(vertex);
        if (truePosition == nullptr || drawn == nullptr) continue;
        *drawn = *truePosition;
        grid->UpdateRenderSetVertex(vertex);
    }
    grid->FlushRenderSetChanges();
}

// The middle vertex of the side's edge of a regular grid; null when the grid
// has none there.
const CSpaceVertex* EdgeMiddle(const CPolygonsGrid* grid, int side) {
    const int rows = grid->GetLayoutRowNum();
    const int columns = grid->GetLayoutColumnNum();
    if (rows < 1 || columns < 1) return nullptr;
    switch (side) {
        case 0: return grid->GetVertexAt(rows / 2, 0);
        case 1: return grid->GetVertexAt(rows / 2, columns - 1);
        case 2: return grid->GetVertexAt(rows - 1, columns / 2);
        default: return grid->GetVertexAt(0, columns / 2);
    }
}

}  // namespace

void CWorld::StitchPatchLODSeams(CWJObject* object, CPatch* patch) {
    if (object == nullptr || patch == nullptr || patch->GetPolygonsGrid() == nullptr || GetWJObjectNum() == 0 ||
        patch->m_landscape == 0) {
        return;
    }
    const std::int32_t level = object->m_levelOfDetail;
    for (int side = 0; side < CPatch::kSides; ++side) {
        CPatch* neighbour = nullptr;
        CWJObject* neighbourObject = nullptr;
        if (!FindSideNeighbour(*this, patch, side, &neighbour, &neighbourObject)) continue;
        const std::int32_t neighbourLevel = neighbourObject->m_levelOfDetail;
        std::int32_t& seam = object->m_seamLODLevels[side];
        const std::int32_t opposite = neighbourObject->m_seamLODLevels[kOpposite[side]];
        if ((neighbourLevel != seam || opposite != level) && neighbourLevel == level + 1) {
            CPolygonsGrid* fine = GridOfLevel(patch, level);
            const CPolygonsGrid* coarse = GridOfLevel(neighbour, neighbourLevel);
            if (fine != nullptr && coarse != nullptr && StitchEdge(fine, side, coarse)) seam = neighbourLevel;
        } else if (neighbourLevel != seam && neighbourLevel == level) {
            if (CPolygonsGrid* grid = GridOfLevel(patch, level)) RestoreEdge(grid, side);
            seam = neighbourLevel;
        }
    }
    object->m_previousLODLevel = level;
}

void CWorld::FindPatchNeighbours(CPatch* patch) {
    if (patch == nullptr || GetWJObjectNum() == 0 || patch->m_landscape == 0) return;
    const CPolygonsGrid* grid = patch->GetPolygonsGrid();
    if (grid == nullptr) return;
    const int kSearchOrder[CPatch::kSides] = {0, 1, 3, 2};
    for (int side : kSearchOrder) {
        if (patch->m_neighbourPatchIDs[side] != 0) continue;
        const CSpaceVertex* probe = EdgeMiddle(grid, side);
        if (probe == nullptr) continue;
        const int matchingSide = kOpposite[side];
        CPatch* found = nullptr;
        for (std::int32_t i = 0; i < GetWJObjectNum() && found == nullptr; ++i) {
            CWJObject* object = GetWJObject(i);
            if (object == nullptr || object->GetPatchList() == nullptr || object->GetPatch(0) == nullptr ||
                object->GetPatch(0)->m_landscape == 0 ||
                !object->IsPointNearBoundingSphere(&grid->m_centre, 1.25f * grid->GetBoundingRadius())) {
                continue;
            }
            for (int j = 0; j < object->GetPatchNum() && found == nullptr; ++j) {
                CPatch* other = object->GetPatch(j);
                if (other == nullptr) break;
                if (other == patch || other->GetPolygonsGrid() == nullptr) continue;
                const CSpaceVertex* middle = EdgeMiddle(other->GetPolygonsGrid(), matchingSide);
                if (middle != nullptr && SquaredDistance(*middle, *probe) <= 1e-6f) found = other;
            }
        }
        if (found == nullptr) continue;
        patch->m_neighbourPatchIDs[side] = found->m_patchID;
        found->m_neighbourPatchIDs[matchingSide] = patch->m_patchID;
    }
}
