// The square selection of the fragmentation panel: two corner vertices of
// the main polygon grids and the four edge lines of the rectangle between
// them, found by walking along grid lines across patch borders.
//
// The corners are kept as (patch ID, row, column) and resolved to a vertex
// whenever they are used, so a grid rebuilt or a patch deleted between the
// press and a drag is never read through a stale pointer.
//
// Every search and walk goes by a grid's trusted layout
// (CPolygonsGrid::GetLayoutRowNum / GetLayoutColumnNum): a grid whose stored
// rows x columns claim more vertices than it holds has no grid lines to
// follow, takes no corner and costs nothing to search.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/MathConstants.h"
#include "WJEngine2/Foundation/WJMath3D.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"

namespace {

constexpr int kSearchSteps = 23;
constexpr int kWalkLimit = 24;
constexpr float kSameVertex = 0.001f;
constexpr float kMaxTurn = 75.0f;
// Row and column change of one step in each direction.
constexpr int kRowStep[4] = {-1, 0, 1, 0};
constexpr int kColumnStep[4] = {0, 1, 0, -1};

CVector3 EdgeVector(const CSpaceVertex& a, const CSpaceVertex& b) { return CVector3(a.x - b.x, a.y - b.y, a.z - b.z); }

// The part of v across the grid's average normal.
CVector3 Tangential(const CVector3& v, const CPolygonsGrid* grid) {
    CVector3 perpendicular;
    CVector3 parallel;
    DecomposeVector(&v, &grid->m_averageNormal, &perpendicular, &parallel);
    return perpendicular;
}

bool WithinTurn(const CVector3& a, const CVector3& b) {
    const float la = a.Length();
    const float lb = b.Length();
    if (la == 0.0f || lb == 0.0f) return true;
    const float c = std::clamp(a.Dot(b) / (la * lb), -1.0f, 1.0f);
    return std::acos(c) * RadToDegF <= kMaxTurn;
}

void Append(CLine* line, const CSpaceVertex* vertex) {
    if (line != nullptr && !line->ContainsPoint(vertex)) line->AddNewPointFromPtr(vertex);
}

void ClearCorner(CEngine::SSquareCorner* corner) { *corner = {0, 0, 0, 0}; }

// The walks mark only the patches they enter: after one full clear of the
// source marks, clearing the patches' marks again is all a new walk needs
// (the full clear also walks every polygon of every grid).
void ClearVisitedPatches(CWorld* world) {
    for (CWJObject* object = world->GetWJObjectList(); object != nullptr; object = object->GetNextWJObject()) {
        for (CPatch* patch = object->GetPatchList(); patch != nullptr; patch = patch->GetNextPatch())
            patch->m_sourceMark = 0;
    }
}

}  // namespace

CSpaceVertex* CEngine::ResolveSquareCorner(const SSquareCorner& corner, CPatch** patchOut) const {
    if (patchOut != nullptr) *patchOut = nullptr;
    if (corner.set == 0 || world == nullptr || world->GetWJObjectList() == nullptr) return nullptr;
    for (CWJObject* object = world->GetWJObjectList(); object != nullptr; object = object->GetNextWJObject()) {
        for (CPatch* patch = object->GetPatchList(); patch != nullptr; patch = patch->GetNextPatch()) {
            if (patch->m_patchID != corner.patchID) continue;
            CPolygonsGrid* grid = patch->GetPolygonsGrid();
            if (grid == nullptr || corner.row < 0 || corner.column < 0 || corner.row >= grid->GetLayoutRowNum() ||
                corner.column >= grid->GetLayoutColumnNum())
                return nullptr;
            CSpaceVertex* vertex = grid->GetVertexAt(corner.row, corner.column);
            if (vertex != nullptr && patchOut != nullptr) *patchOut = patch;
            return vertex;
        }
    }
    return nullptr;
}

namespace {

// The nearest visible main-grid vertex to the cursor (the first on a tie).
bool NearestGridVertex(CWorld* world, CCamera* camera, int x, int y, CEngine::SSquareCorner* out) {
    if (camera == nullptr || world == nullptr || world->GetWJObjectList() == nullptr) return false;
    bool found = false;
    float best = 0.0f;
    for (CWJObject* object = world->GetWJObjectList(); object != nullptr; object = object->GetNextWJObject()) {
        for (CPatch* patch = object->GetPatchList(); patch != nullptr; patch = patch->GetNextPatch()) {
            const CPolygonsGrid* grid = patch->GetPolygonsGrid();
            if (grid == nullptr) continue;
            const int rows = grid->GetLayoutRowNum();
            const int columns = grid->GetLayoutColumnNum();
            for (int r = 0; r < rows; ++r) {
                for (int c = 0; c < columns; ++c) {
                    const CSpaceVertex* vertex = grid->GetVertexAt(r, c);
                    float sx = 0.0f;
                    float sy = 0.0f;
                    float depth = 0.0f;
                    if (vertex == nullptr || camera->ProjectWithDepth(vertex, &sx, &sy, &depth) == 0) continue;
                    const float dx = sx - static_cast<float>(x);
                    const float dy = sy - static_cast<float>(y);
                    const float d2 = dx * dx + dy * dy;
                    if (!found || d2 < best) {
                        found = true;
                        best = d2;
                        *out = {patch->m_patchID, r, c, 1};
                    }
                }
            }
        }
    }
    return found;
}

}  // namespace

void CEngine::PickSqrSelectFirstVertex(CCamera* camera, int x, int y) {
    ClearCorner(&squareSelectionCorners[0]);
    ClearCorner(&squareSelectionCorners[1]);
    SSquareCorner corner = {0, 0, 0, 0};
    if (!NearestGridVertex(world, camera, x, y, &corner)) return;
    squareSelectionCorners[0] = corner;
    squareSelectionCorners[1] = corner;
}

void CEngine::PickSqrSelectSecondVertex(CCamera* camera, int x, int y) {
    if (squareSelectionCorners[0].set == 0) return;
    SSquareCorner corner = {0, 0, 0, 0};
    if (NearestGridVertex(world, camera, x, y, &corner)) squareSelectionCorners[1] = corner;
}

// Walks from (row, column) of the patch's grid, that vertex counting
// stepsSoFar, and hands the walk on at the grid's border.
static CSpaceVertex* WalkFrom(CEngine* engine, CPatch* patch, CPolygonsGrid* grid, int row, int column, int direction,
                              int steps, int stepsSoFar, int maxSteps, CLine* line) {
    const int rows = grid->GetLayoutRowNum();
    const int columns = grid->GetLayoutColumnNum();
    CSpaceVertex* previous = nullptr;
    CSpaceVertex* current = grid->GetVertexAt(row, column);
    int count = stepsSoFar;
    for (;;) {
        if (current == nullptr) return nullptr;
        Append(line, current);
        if (count == steps) return current;
        const int nextRow = row + kRowStep[direction];
        const int nextColumn = column + kColumnStep[direction];
        if (nextRow < 0 || nextColumn < 0 || nextRow >= rows || nextColumn >= columns) break;
        previous = current;
        row = nextRow;
        column = nextColumn;
        current = grid->GetVertexAt(row, column);
        ++count;
    }
    CVector3 edge;
    if (previous != nullptr) {
        edge = EdgeVector(*current, *previous);
    } else {
        // No step in this grid: the grid's own edge that ends here.
        const int backRow = row - kRowStep[direction];
        const int backColumn = column - kColumnStep[direction];
        if (backRow >= 0 && backColumn >= 0 && backRow < rows && backColumn < columns) {
            if (const CSpaceVertex* back = grid->GetVertexAt(backRow, backColumn)) edge = EdgeVector(*current, *back);
        }
    }
    const CVector3 tangential = Tangential(edge, grid);
    if (count > maxSteps) return nullptr;
    const int adjacent = patch->GetAdjacentPatchNum();
    for (int i = 0; i < adjacent; ++i) {
        CSpaceVertex* reached =
            engine->ContinueGridLine(patch->GetAdjacentPatch(i), current, tangential, steps, count, maxSteps, line);
        if (reached != nullptr) return reached;
    }
    return nullptr;
}

CSpaceVertex* CEngine::WalkGridLine(CPatch* patch, CSpaceVertex* start, int direction, int steps, int maxSteps,
                                    CLine* line) {
    if (patch == nullptr || start == nullptr || direction < 0 || direction > 3) return nullptr;
    CPolygonsGrid* grid = patch->GetPolygonsGrid();
    if (grid == nullptr) return nullptr;
    const int rows = grid->GetLayoutRowNum();
    const int columns = grid->GetLayoutColumnNum();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (grid->GetVertexAt(r, c) == start)
                return WalkFrom(this, patch, grid, r, c, direction, steps, 0, maxSteps, line);
        }
    }
    return nullptr;
}

CSpaceVertex* CEngine::ContinueGridLine(CPatch* patch, const CSpaceVertex* entry, CVector3 incoming, int steps,
                                        int stepsSoFar, int maxSteps, CLine* line) {
    if (patch == nullptr || entry == nullptr || patch->m_sourceMark != 0) return nullptr;
    CPolygonsGrid* grid = patch->GetPolygonsGrid();
    if (grid == nullptr) return nullptr;
    patch->m_sourceMark = 1;
    const int rows = grid->GetLayoutRowNum();
    const int columns = grid->GetLayoutColumnNum();
    int row = -1;
    int column = -1;
    for (int r = 0; r < rows && row < 0; ++r) {
        for (int c = 0; c < columns; ++c) {
            const CSpaceVertex* vertex = grid->GetVertexAt(r, c);
            if (vertex != nullptr && SquaredDistance(*vertex, *entry) <= kSameVertex) {
                row = r;
                column = c;
                break;
            }
        }
    }
    if (row < 0) return nullptr;
    const CSpaceVertex* at = grid->GetVertexAt(row, column);
    const int order[4] = {0, 2, 1, 3};
    for (int direction : order) {
        const int r = row + kRowStep[direction];
        const int c = column + kColumnStep[direction];
        if (r < 0 || c < 0 || r >= rows || c >= columns) continue;
        const CSpaceVertex* next = grid->GetVertexAt(r, c);
        if (next == nullptr) continue;
        if (!WithinTurn(Tangential(EdgeVector(*next, *at), grid), incoming)) continue;
        return WalkFrom(this, patch, grid, row, column, direction, steps, stepsSoFar, maxSteps, line);
    }
    return nullptr;
}

void CEngine::BuldSqrSelectEntireLines() {
    for (CLine*& edge : squareSelectionEdges) {
        delete edge;
        edge = nullptr;
    }
    CPatch* firstPatch = nullptr;
    CPatch* secondPatch = nullptr;
    CSpaceVertex* first = ResolveSquareCorner(squareSelectionCorners[0], &firstPatch);
    CSpaceVertex* second = ResolveSquareCorner(squareSelectionCorners[1], &secondPatch);
    if (first == nullptr || second == nullptr) {
        // A corner whose patch or vertex is gone ends the selection.
        if (squareSelectionCorners[0].set != 0 || squareSelectionCorners[1].set != 0) {
            ClearCorner(&squareSelectionCorners[0]);
            ClearCorner(&squareSelectionCorners[1]);
        }
        return;
    }
    if (first == second) return;

    for (CWJObject* object = world->GetWJObjectList(); object != nullptr; object = object->GetNextWJObject()) {
        for (CPatch* patch = object->GetPatchList(); patch != nullptr; patch = patch->GetNextPatch())
            if (CPolygonsGrid* grid = patch->GetPolygonsGrid()) grid->CalcAverageNormal();
    }

    // Every walk of the search from each corner, once: the walk of l steps in
    // direction i does not depend on the other corner's walk.
    CSpaceVertex* fromFirst[4][kSearchSteps + 1] = {};
    CSpaceVertex* fromSecond[4][kSearchSteps + 1] = {};
    world->ClearSourceFlags();
    for (int i = 0; i < 4; ++i) {
        for (int l = 1; l <= kSearchSteps; ++l) {
            ClearVisitedPatches(world);
            fromFirst[i][l] = WalkGridLine(firstPatch, first, i, l, kWalkLimit, nullptr);
            ClearVisitedPatches(world);
            fromSecond[i][l] = WalkGridLine(secondPatch, second, i, l, kWalkLimit, nullptr);
        }
    }
    struct Match {
        int i, l, k, m;
    };
    Match matches[2] = {};
    int found = 0;
    for (int i = 0; i < 4 && found < 2; ++i) {
        for (int k = 0; k < 4 && found < 2; ++k) {
            for (int l = 1; l <= kSearchSteps && found < 2; ++l) {
                const CSpaceVertex* a = fromFirst[i][l];
                if (a == nullptr) continue;
                for (int m = 1; m <= kSearchSteps && found < 2; ++m) {
                    const CSpaceVertex* b = fromSecond[k][m];
                    if (b != nullptr && a->x == b->x && a->y == b->y && a->z == b->z) matches[found++] = {i, l, k, m};
                }
            }
        }
    }
    if (found < 2) return;

    for (CLine*& edge : squareSelectionEdges) {
        edge = new CLine;
        if (edge == nullptr) {
            LogLine("Error: CEngine :: BuldSqrSelectEntireLines() = NULL ");
            LogPlace(__FILE__, __LINE__);
            return;
        }
    }
    ClearVisitedPatches(world);
    WalkGridLine(firstPatch, first, matches[0].i, matches[0].l, kWalkLimit, squareSelectionEdges[0]);
    ClearVisitedPatches(world);
    WalkGridLine(firstPatch, first, matches[1].i, matches[1].l, kWalkLimit, squareSelectionEdges[1]);
    ClearVisitedPatches(world);
    WalkGridLine(secondPatch, second, matches[0].k, matches[0].m, kWalkLimit, squareSelectionEdges[2]);
    ClearVisitedPatches(world);
    WalkGridLine(secondPatch, second, matches[1].k, matches[1].m, kWalkLimit, squareSelectionEdges[3]);
    ClearVisitedPatches(world);
}

void CEngine::EndSquareSelection() {
    for (CLine*& edge : squareSelectionEdges) {
        delete edge;
        edge = nullptr;
    }
    ClearCorner(&squareSelectionCorners[0]);
    ClearCorner(&squareSelectionCorners[1]);
}
