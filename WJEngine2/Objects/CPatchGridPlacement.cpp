// CPatch: a main grid following its spline surface after the surface's
// control points changed, its polygons kept as they are. A grid that still
// holds its rows x columns layout is sampled again in place; one whose vertex
// array lost layout vertices (a deleted polygon takes the vertices only it
// used) goes by where each vertex stood among the surface's samples before
// the change.
#include <cstdint>

#include "WJEngine2/Curves/CSplineSurface.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CPolygonsGridArrays.h"

namespace {

// The corners of a quad of the layout as LayOutGrid makes it: (r, c),
// (r + 1, c), (r + 1, c + 1), (r, c + 1).
constexpr int kCornerRow[4] = {0, 1, 1, 0};
constexpr int kCornerColumn[4] = {0, 0, 1, 1};

// Vertices without a place take the one their quads give them: one corner
// with a place places the quad's others. A quad whose placed corners do not
// lie as a quad of the layout does (samples that coincide count as the
// same) gives nothing. Each pass places what it can from what is placed, so
// that a run of vertices off the surface is placed from its ends inwards.
void PlaceByQuads(const CPolygonsGrid& grid, int rows, int columns, const CSpaceVertex* samples,
                  std::int32_t* places) {
    const int count = grid.m_vertexCount;
    int unplaced = 0;
    for (int k = 0; k < count; ++k) {
        if (places[k] < 0) ++unplaced;
    }
    for (int pass = 0; unplaced > 0 && pass < rows + columns; ++pass) {
        int placedNow = 0;
        for (int p = 0; p < grid.GetPolygonNum(); ++p) {
            const CPolygon* quad = grid.GetPolygon(p);
            if (quad == nullptr || quad->m_vertexCount != 4 || quad->m_vertexIndices == nullptr) continue;
            int corners[4];
            bool usable = true;
            bool open = false;
            for (int c = 0; c < 4; ++c) {
                corners[c] = quad->m_vertexIndices[c];
                if (corners[c] >= count) {
                    usable = false;
                } else if (places[corners[c]] < 0) {
                    open = true;
                }
            }
            if (!usable || !open) continue;
            int cellRow = -1;
            int cellColumn = -1;
            for (int c = 0; c < 4 && cellRow < 0; ++c) {
                const int at = places[corners[c]];
                if (at < 0) continue;
                const int r = at / columns - kCornerRow[c];
                const int col = at % columns - kCornerColumn[c];
                if (r < 0 || col < 0 || r >= rows - 1 || col >= columns - 1) continue;
                bool fits = true;
                for (int d = 0; d < 4 && fits; ++d) {
                    const int other = places[corners[d]];
                    if (other < 0) continue;
                    fits = GridPointsCoincide(samples[other], samples[(r + kCornerRow[d]) * columns + col + kCornerColumn[d]]);
                }
                if (fits) {
                    cellRow = r;
                    cellColumn = col;
                }
            }
            if (cellRow < 0) continue;
            for (int c = 0; c < 4; ++c) {
                if (places[corners[c]] >= 0) continue;
                places[corners[c]] = (cellRow + kCornerRow[c]) * columns + cellColumn + kCornerColumn[c];
                ++placedNow;
                --unplaced;
            }
        }
        if (placedNow == 0) break;
    }
}

}  // namespace

CPatch::SGridPlacement& CPatch::SGridPlacement::operator=(SGridPlacement&& other) noexcept {
    if (this == &other) return *this;
    Clear();
    grid = other.grid;
    rows = other.rows;
    columns = other.columns;
    vertexCount = other.vertexCount;
    samples = other.samples;
    places = other.places;
    other.samples = nullptr;
    other.places = nullptr;
    other.Clear();
    return *this;
}

void CPatch::SGridPlacement::Clear() {
    EngineFree(samples);
    EngineFree(places);
    samples = nullptr;
    places = nullptr;
    grid = nullptr;
    rows = 0;
    columns = 0;
    vertexCount = 0;
}

bool CPatch::HoldsGridLayout() const {
    const CPolygonsGrid* grid = m_mainGrid;
    return grid != nullptr && grid->m_vertices != nullptr && grid->m_rows >= 2 && grid->m_columns >= 2 &&
           grid->GetLayoutVertexNum() == grid->m_vertexCount;
}

bool CPatch::TakeGridPlacement(SGridPlacement* placement) {
    if (placement == nullptr) return false;
    placement->Clear();
    const CPolygonsGrid* grid = m_mainGrid;
    if (m_splineSurface == nullptr || grid == nullptr || grid->m_vertices == nullptr) return false;
    if (HoldsGridLayout()) return true;
    const int rows = grid->m_rows;
    const int columns = grid->m_columns;
    const int count = grid->m_vertexCount;
    // The stored pair may come from a file: a layout of more samples than a
    // grid can have vertices is none.
    if (rows < 2 || columns < 2 || grid->GetLayoutVertexNum() > CPolygonsGrid::kMaxVertices || count < 1) return false;
    const int lattice = rows * columns;
    placement->samples = EngineAllocZeroed<CSpaceVertex>(lattice);
    placement->places = EngineAllocZeroed<std::int32_t>(count);
    if (placement->samples == nullptr || placement->places == nullptr) {
        placement->Clear();
        WJ_LOG_FAILURE("Error: CPatch :: TakeGridPlacement() = NULL ");
        return false;
    }
    SampleSurfaceLattice(columns, rows, placement->samples);
    {
        CCoincidenceFinder finder(placement->samples, lattice);
        for (int k = 0; k < count; ++k) placement->places[k] = finder.FindFirst(grid->m_vertices[k]);
    }
    PlaceByQuads(*grid, rows, columns, placement->samples, placement->places);
    placement->grid = grid;
    placement->rows = rows;
    placement->columns = columns;
    placement->vertexCount = count;
    return true;
}

bool CPatch::FollowSplineSurface(const SGridPlacement* placement, CSplineSurface* reference, bool keepHandEdits) {
    CPolygonsGrid* grid = m_mainGrid;
    if (m_splineSurface == nullptr || grid == nullptr) return false;
    if (HoldsGridLayout()) {
        if (keepHandEdits) return ShiftPolygonsGridBySplineSurface(reference);
        SampleSurfaceIntoLayout(grid);
        return true;
    }
    if (placement == nullptr || placement->grid != grid || placement->samples == nullptr ||
        placement->places == nullptr || placement->rows != grid->m_rows || placement->columns != grid->m_columns ||
        placement->vertexCount != grid->m_vertexCount || grid->m_vertices == nullptr) {
        return false;
    }
    const int rows = placement->rows;
    const int columns = placement->columns;
    CSpaceVertex* now = EngineAllocZeroed<CSpaceVertex>(rows * columns);
    if (now == nullptr) {
        WJ_LOG_FAILURE("Error: CPatch :: FollowSplineSurface() = NULL ");
        return false;
    }
    SampleSurfaceLattice(columns, rows, now);
    for (int k = 0; k < placement->vertexCount; ++k) {
        const int at = placement->places[k];
        if (at < 0) continue;
        if (keepHandEdits) {
            grid->m_vertices[k] += now[at] - placement->samples[at];
        } else {
            grid->m_vertices[k] = now[at];
        }
    }
    EngineFree(now);
    if (keepHandEdits) CalcGeometry();
    return true;
}
