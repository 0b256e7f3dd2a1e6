// CPatch: the spline surface, the main grid and the level-of-detail grids:
// creation and sampling, transforms, copies and the derivation of the LOD
// grids from the main grid.
#include <algorithm>
#include <cstring>

#include "WJEngine2/Curves/CSplineSurface.h"
#include "WJEngine2/Foundation/ElementId.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"

namespace {

CTextureVertex UV(float u, float v) {
    CTextureVertex coord;
    coord.u = u;
    coord.v = v;
    return coord;
}

// The caller passes its own __LINE__, so the log points at the place that failed rather than at
// this helper.
void LogCreateFailure(int line) {
    LogLine("Error: CPatch :: CreateNewPolygonsGrid() = NULL ");
    LogPlace(__FILE__, line);
}

// The polygon of cell (r, c) of an ordered grid; null outside the cells of
// the layout its vertices hold.
CPolygon* CellPolygon(const CPolygonsGrid* grid, int r, int c) {
    // A layout of R x C vertices has only (R - 1) x (C - 1) cells, hence the - 1 in both limits: 5
    // x 5 vertices give cells 0 to 3 each way.
    if (grid == nullptr || r < 0 || c < 0 || r >= grid->GetLayoutRowNum() - 1 || c >= grid->GetLayoutColumnNum() - 1)
        return nullptr;
    return grid->GetPolygonAt(r, c);
}

// True when the grid's vertex arrays hold its rows x columns layout.
bool HasOrderedVertices(const CPolygonsGrid* grid) { return grid != nullptr && grid->HoldsLayoutVertices(); }

// Only the grid-wide texture settings go over here. The textures, shader codes and coordinates of
// single polygons are left to the callers.
void CopyTextureSettings(const CPolygonsGrid* from, CPolygonsGrid* to) {
    to->m_mainTexture = from->m_mainTexture;
    to->m_paintTexture = from->m_paintTexture;
    to->m_bumpMapTexture = from->m_bumpMapTexture;
    to->m_shadowMapTexture = from->m_shadowMapTexture;
}

}  // namespace

// ---------------------------------------------------------------- surface and main grid

CSplineSurface* CPatch::CreateNewSplineSurface() {
    CSplineSurface* surface = new CSplineSurface;
    if (surface == nullptr) {
        LogLine("Error: CPatch :: CreateNewSplineSurface() = NULL ");
        LogPlace(__FILE__, __LINE__);
        return nullptr;
    }
    // The old surface hands its mode to the new one before it is deleted. The patch owns the
    // result, and a pointer to the former surface is dead after this call.
    if (m_splineSurface != nullptr) {
        m_splineSurface->CopyModeTo(surface);
        delete m_splineSurface;
    }
    m_splineSurface = surface;
    return surface;
}

// Takes ownership of the grid and deletes the one in the slot; null empties the slot. The level is
// not checked here, so callers must pass 0 to kLODLevels - 1, and never the grid already stored
// there, which would be deleted and then kept.
void CPatch::ReplaceLODGrid(int level, CPolygonsGrid* grid) {
    delete m_lodGrids[level];
    m_lodGrids[level] = grid;
}

// Fills out row by row with columns x rows surface points, u running along a row and v from row to
// row. Both counts are vertices and must be at least 2, otherwise the fractions divide by zero.
// The patch must have a surface, and out must have room for every point.
void CPatch::SampleSurfaceLattice(int columns, int rows, CSpaceVertex* out) {
    const int cellsPerRow = columns - 1;
    const int cellRows = rows - 1;
    // The surface data is prepared once, ahead of the loop, for all the points read from it.
    m_splineSurface->PrepeareSplineSurfaceData_NURBS();
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            // Dividing the index, instead of adding up a step, makes the last column land on
            // exactly 1. With 5 columns, j = 3 gives 0.75 and j = 4 gives 1.
            const float u = static_cast<float>(j) / static_cast<float>(cellsPerRow);
            const float v = static_cast<float>(i) / static_cast<float>(cellRows);
            m_splineSurface->GetSurfacePoint(u, v, &out[i * columns + j]);
        }
    }
}

// Overwrites the vertices in place, so hand edits are lost. The vertex array must hold the full
// rows x columns layout. Normals and bounds are not recalculated here.
void CPatch::SampleSurfaceIntoLayout(CPolygonsGrid* grid) {
    SampleSurfaceLattice(grid->m_columns, grid->m_rows, grid->m_vertices);
}

// Here columns and rows count cells, while the grid's m_columns and m_rows count vertices. The
// method creates the arrays, samples the surface if asked, then ties each polygon to its part of
// the shared arrays. setUpPolygons matters only when sample is false, as sampling goes on to set
// up the polygons anyway.
bool CPatch::LayOutGrid(CPolygonsGrid* grid, int columns, int rows, std::uint64_t lastPolygonId, bool sample,
                        bool setUpPolygons) {
    if (grid == nullptr || columns < 1 || rows < 1) return false;
    if (sample && m_splineSurface == nullptr) return false;
    if (grid->CreateIndexedGrig(columns, rows, IdLow(lastPolygonId), IdHigh(lastPolygonId)) == 0) return false;
    if (!sample && !setUpPolygons) return true;
    // The grid may have clamped the sizes.
    const int vertexColumns = grid->m_columns;
    // From here on the sizes are read back from the grid. Using the requested ones could index
    // past the arrays after a clamp.
    const int vertexRows = grid->m_rows;
    const int cellsPerRow = vertexColumns - 1;
    const int cellRows = vertexRows - 1;
    if (sample) SampleSurfaceIntoLayout(grid);
    const float ds = 1.0f / static_cast<float>(cellsPerRow);
    // t falls from 1 at the first row to 0 at the last, so the step is negative, while s rises
    // from 0 to 1 along the columns.
    const float dt = -1.0f / static_cast<float>(cellRows);
    for (int e = 0; e < cellRows; ++e) {
        const float t = 1.0f + static_cast<float>(e) * dt;
        for (int j = 0; j < cellsPerRow; ++j) {
            const int cell = j + e * cellsPerRow;
            CPolygon* polygon = grid->GetPolygon(cell);
            if (polygon == nullptr) continue;
            // Each quad owns four consecutive entries of the grid's index array. In a grid of 4 x
            // 4 cells (5 vertices per row), row 1, column 2 is cell 6: its run starts at entry 24
            // and holds 7, 12, 13, 8.
            std::uint16_t* run = grid->m_indices + 4 * cell;
            run[0] = static_cast<std::uint16_t>(e * vertexColumns + j);
            run[1] = static_cast<std::uint16_t>((e + 1) * vertexColumns + j);
            run[2] = static_cast<std::uint16_t>((e + 1) * vertexColumns + j + 1);
            run[3] = static_cast<std::uint16_t>(e * vertexColumns + j + 1);
            // The polygon points into the grid's own arrays instead of holding copies, so these
            // pointers must be set again whenever the grid's arrays are created anew.
            polygon->m_vertexIndices = run;
            polygon->m_indexOffset = 4 * cell;
            polygon->m_gridPositions = grid->m_vertices;
            polygon->m_gridPositionCopy = grid->m_vertexCopy;
            polygon->m_gridNormals = grid->m_normals;
            polygon->m_vertexCount = 4;
            // Without coordinate memory the quad keeps its indices and positions, and the loop
            // goes on with the next one.
            if (!polygon->AllocateMemForTextureVertex(CPolygon::kLayerCount)) continue;
            // Every layer of the quad gets the cell's corners; the block
            // holds kLayerCount x 4 coordinates, layer by layer.
            const float s = static_cast<float>(j) * ds;
            // The corners follow the order of the index run. In the 4 x 4 example, row 1, column 2
            // gets (0.5, 0.75), (0.5, 0.5), (0.75, 0.5) and (0.75, 0.75).
            const CTextureVertex corners[4] = {UV(s, t), UV(s, t + dt), UV(s + ds, t + dt), UV(s + ds, t)};
            CTextureVertex* coords = polygon->GetTextureVertices(0);
            for (int layer = 0; layer < CPolygon::kLayerCount; ++layer) {
                std::copy(corners, corners + 4, coords + 4 * layer);
            }
        }
    }
    return true;
}

// Builds a new main grid and its levels of detail from cell counts. The old main grid stays alive
// until the new one is laid out, so a failure up to that point leaves the patch as it was. A later
// failure in a level keeps the new main grid and empties that level and the coarser ones.
void CPatch::CreateGridsForSurface(int columns, int rows, std::uint64_t lastGridId, std::uint64_t lastPolygonId,
                                   bool sample, bool setUpPolygons) {
    if (m_splineSurface == nullptr) return;
    CPolygonsGrid* old = m_mainGrid;
    CPolygonsGrid* grid = new CPolygonsGrid;
    if (grid == nullptr) {
        LogCreateFailure(__LINE__);
        return;
    }
    // Ids are handed in as the last one used, so the new grid takes the next. The LOD grids below
    // get this same grid id.
    grid->m_gridID = lastGridId + 1;
    if (!LayOutGrid(grid, columns, rows, lastPolygonId, sample, setUpPolygons)) {
        // The patch keeps the grid it had.
        delete grid;
        LogCreateFailure(__LINE__);
        return;
    }
    // The mode must be read from the old grid before it is deleted at the end.
    if (old != nullptr) old->CopyModeTo(grid);
    grid->m_temporary = m_temporary;
    m_mainGrid = grid;

    // The halving starts from the cell counts the grid really got, not from the ones asked for. A
    // main grid of 8 x 8 cells gives levels of 4 x 4, 2 x 2 and 1 x 1; the next halving reaches 0
    // and leaves its slot empty.
    int a = grid->m_columns - 1;
    int b = grid->m_rows - 1;
    for (int level = 0; level < kLODLevels; ++level) {
        a /= 2;
        b /= 2;
        if (a < 1 || b < 1) {
            // A level too coarse for this grid: an old grid in its slot no
            // longer matches the main grid.
            ReplaceLODGrid(level, nullptr);
            continue;
        }
        CPolygonsGrid* lod = new CPolygonsGrid;
        if (lod != nullptr) {
            lod->m_gridID = lastGridId + 1;
            if (!LayOutGrid(lod, a, b, lastPolygonId, sample, setUpPolygons)) {
                delete lod;
                lod = nullptr;
            }
        }
        if (lod == nullptr) {
            LogCreateFailure(__LINE__);
            // The slots from the failed level on are emptied, since they may still hold grids made
            // for the old main grid.
            for (int rest = level; rest < kLODLevels; ++rest) ReplaceLODGrid(rest, nullptr);
            break;
        }
        ReplaceLODGrid(level, lod);
    }
    m_form = kSplineSurfacePatch;
    delete old;
}

void CPatch::CreateNewPolygonsGrid(int columns, int rows, std::uint32_t lastGridLow, std::uint32_t lastGridHigh,
                                   std::uint32_t lastPolygonLow, std::uint32_t lastPolygonHigh) {
    CreateGridsForSurface(columns, rows, MakeId(lastGridLow, lastGridHigh), MakeId(lastPolygonLow, lastPolygonHigh),
                          true);
}

// Differs from CreateNewPolygonsGrid only in not sampling the surface: the vertex positions are
// not taken from it. A surface is still required, and without one nothing happens.
void CPatch::CreateNewLaidOutPolygonsGrid(int columns, int rows, std::uint32_t lastGridLow,
                                          std::uint32_t lastGridHigh, std::uint32_t lastPolygonLow,
                                          std::uint32_t lastPolygonHigh) {
    CreateGridsForSurface(columns, rows, MakeId(lastGridLow, lastGridHigh), MakeId(lastPolygonLow, lastPolygonHigh),
                          false);
}

// Makes an unordered grid from counts of vertices, triangles and quads. It is complete before the
// old main grid is deleted, so on failure the patch keeps its grid, levels and form. The spline
// surface, if there is one, is left in place.
bool CPatch::CreateNewPolygonsGrid(int vertices, int triangles, int quads, std::uint32_t lastGridLow,
                                   std::uint32_t lastGridHigh, std::uint32_t lastPolygonLow,
                                   std::uint32_t lastPolygonHigh) {
    CPolygonsGrid* grid = new CPolygonsGrid;
    if (grid != nullptr) {
        grid->m_gridID = MakeId(lastGridLow, lastGridHigh) + 1;
        if (grid->CreateUnOrderedIndexedGrid(vertices, triangles, quads, lastPolygonLow, lastPolygonHigh) == 0) {
            delete grid;
            grid = nullptr;
        }
    }
    if (grid == nullptr) {
        LogCreateFailure(__LINE__);
        return false;
    }
    grid->m_temporary = m_temporary;
    delete m_mainGrid;
    m_mainGrid = grid;
    // Levels of detail of the replaced grid do not match the new one.
    for (int level = 0; level < kLODLevels; ++level) ReplaceLODGrid(level, nullptr);
    m_form = kPolygonsGridPatch;
    return true;
}

// Gives the patch an empty main grid and returns it; the patch stays the owner. The old grid is
// deleted first, so pointers to it or its polygons are dead. The grid's kind and contents are up
// to the caller, as in Attach.
CPolygonsGrid* CPatch::CreateCleanPolygonsGrid() {
    delete m_mainGrid;
    m_mainGrid = new CPolygonsGrid;
    if (m_mainGrid == nullptr) {
        LogLine("Error: CPatch :: CreateCleanPolygonsGrid() = NULL ");
        LogPlace(__FILE__, __LINE__);
        return nullptr;
    }
    m_mainGrid->m_temporary = m_temporary;
    return m_mainGrid;
}

void CPatch::UpdatePolygonsGridFromSplineSurface(std::uint32_t lastPolygonLow, std::uint32_t lastPolygonHigh) {
    if (m_mainGrid == nullptr || m_splineSurface == nullptr) return;
    // LayOutGrid wants cells, so one is taken off each vertex count: a grid of 5 x 5 vertices is
    // laid out again as 4 x 4 cells. The LOD grids are not touched by this.
    LayOutGrid(m_mainGrid, m_mainGrid->m_columns - 1, m_mainGrid->m_rows - 1, MakeId(lastPolygonLow, lastPolygonHigh),
               true);
}

// Works on a grid the caller supplies and keeps. The patch's main grid, levels and form stay as
// they are.
bool CPatch::CreateGridForSplineSurface(CPolygonsGrid* grid, int columns, int rows, std::uint32_t lastPolygonLow,
                                        std::uint32_t lastPolygonHigh) {
    return LayOutGrid(grid, columns, rows, MakeId(lastPolygonLow, lastPolygonHigh), false);
}

// Like CreateGridForSplineSurface, but the vertices are sampled from the patch's surface; without
// a surface it returns false before the grid is changed.
bool CPatch::SampleSplineSurfaceToGrid(CPolygonsGrid* grid, int columns, int rows, std::uint32_t lastPolygonLow,
                                       std::uint32_t lastPolygonHigh) {
    return LayOutGrid(grid, columns, rows, MakeId(lastPolygonLow, lastPolygonHigh), true);
}

namespace {

// True when the surfaces have the same control points but for their heights.
bool MovedInHeightOnly(const CSplineSurface& surface, const CSplineSurface& reference) {
    // With different numbers of points they cannot be paired, so the change counts as more than
    // height.
    if (surface.GetPointNum() != reference.GetPointNum()) return false;
    for (int i = 0; i < surface.GetPointNum(); ++i) {
        const CSpaceVertex* now = surface.GetControlPointByIndex(i);
        const CSpaceVertex* before = reference.GetControlPointByIndex(i);
        if (now == nullptr || before == nullptr) return false;
        // y is the height. The comparison is exact, so even a tiny shift in x or z makes the
        // result false.
        if (now->x != before->x || now->z != before->z) return false;
    }
    return true;
}

}  // namespace

// Calls apply(k, delta) for every vertex k of an ordered main grid with the
// difference between the patch's surface and the reference at the vertex's
// column and row fractions.
template <class Apply>
void ForEachSurfaceDelta(CSplineSurface* surface, CSplineSurface* reference, const CPolygonsGrid* grid,
                         Apply&& apply) {
    // Both counts must be at least 2, as the fractions divide by one less; the callers check this
    // first. Both surfaces are read at the same fractions, so the difference shows how far the
    // surface moved under that vertex.
    const int columns = grid->m_columns;
    const int rows = grid->m_rows;
    surface->PrepeareSplineSurfaceData_NURBS();
    reference->PrepeareSplineSurfaceData_NURBS();
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            const float u = static_cast<float>(j) / static_cast<float>(columns - 1);
            const float v = static_cast<float>(i) / static_cast<float>(rows - 1);
            CSpaceVertex now;
            CSpaceVertex before;
            surface->GetSurfacePoint(u, v, &now);
            reference->GetSurfacePoint(u, v, &before);
            apply(i * columns + j, now - before);
        }
    }
}

// Sets each vertex to its position in the edit backup plus the surface's movement since the
// reference. Because it starts from the backup and not from the current vertices, repeated calls
// during one edit do not add up.
void CPatch::DeformPolygonsGridBySplineSurface(CSplineSurface* reference) {
    if (reference == nullptr || m_splineSurface == nullptr || !HasOrderedVertices(m_mainGrid)) return;
    const CPolygonsGrid* backup = m_mainGrid->m_editBackup;
    // The backup is read at every layout index, so it must hold at least that many vertices.
    if (backup == nullptr || backup->m_vertices == nullptr ||
        m_mainGrid->GetLayoutVertexNum() > backup->m_vertexCount) {
        return;
    }
    if (m_mainGrid->m_columns < 2 || m_mainGrid->m_rows < 2) return;
    // A surface whose control points only changed height keeps its grid's
    // ground plan: the Bezier surface's tangents follow the chord lengths, so
    // raising a point also slides the surface's samples sideways, which
    // would bulge the grid out of its tile and open seams at its edges.
    const bool heightOnly = MovedInHeightOnly(*m_splineSurface, *reference);
    ForEachSurfaceDelta(m_splineSurface, reference, m_mainGrid, [&](int k, const CSpaceVertex& delta) {
        // If the backup has a vertex at height 2 and the surface rose by 1.5 there, the vertex
        // goes to 3.5, wherever an earlier call had put it.
        CSpaceVertex moved = backup->m_vertices[k] + delta;
        if (heightOnly) {
            moved.x = backup->m_vertices[k].x;
            moved.z = backup->m_vertices[k].z;
        }
        m_mainGrid->m_vertices[k] = moved;
    });
    CalcGeometry();
}

// Adds the surface's movement to the current vertices, which keeps hand edits. Unlike
// DeformPolygonsGridBySplineSurface it accumulates: a second call with the same reference shifts
// the grid again. Returns false, with nothing changed, if a surface is missing or the grid does
// not hold its full layout.
bool CPatch::ShiftPolygonsGridBySplineSurface(CSplineSurface* reference) {
    if (reference == nullptr || m_splineSurface == nullptr || !HoldsGridLayout()) return false;
    ForEachSurfaceDelta(m_splineSurface, reference, m_mainGrid,
                        [&](int k, const CSpaceVertex& delta) { m_mainGrid->m_vertices[k] += delta; });
    CalcGeometry();
    return true;
}

// Drops the surface for good and leaves the main grid as plain polygons. Patches of another form,
// or without a main grid, are left alone.
void CPatch::ConvertToPolygonsGrid() {
    if (m_form != kSplineSurfacePatch || m_mainGrid == nullptr) return;
    delete m_splineSurface;
    m_splineSurface = nullptr;
    m_form = kPolygonsGridPatch;
    m_mainGrid->m_kind = CPolygonsGrid::kUnordered;
    if (m_landscape != 0) {
        // A landscape keeps its rows and columns, and this flag lets UpdateLODPolygonsGrids and
        // UpdateLODTextures go on treating it as a regular grid although its form has changed.
        m_transformedLandscape = 1;
    } else {
        // Zero sizes mark that the grid no longer has a layout, so HoldsGridLayout returns false
        // from now on.
        m_mainGrid->m_rows = 0;
        m_mainGrid->m_columns = 0;
    }
}

// To be called after the main grid's vertices change: besides bounds and geometry it brings the
// levels of detail up to date, which for landscapes are derived from those vertices.
void CPatch::CalcGeometry() {
    if (m_splineSurface != nullptr) m_splineSurface->CalcBoundingBox();
    if (m_mainGrid != nullptr) m_mainGrid->CalcGeometry();
    UpdateLODPolygonsGrids(false);
}

// The variant for data just read. A level that is derived from the main grid is still recalculated
// in full; only the others take the after-read path.
void CPatch::CalcGeometryAfterRead() {
    if (m_splineSurface != nullptr) m_splineSurface->CalcBoundingBox();
    if (m_mainGrid != nullptr) m_mainGrid->CalcGeometryAfterRead();
    UpdateLODPolygonsGrids(true);
}

// Surface, main grid and levels get the same offset so that they stay aligned. Moving only one
// would make a later sampling or LOD update jump.
void CPatch::Move(const CVector3& offset) {
    if (m_splineSurface != nullptr) m_splineSurface->Move(&offset);
    if (m_mainGrid != nullptr) m_mainGrid->Move(offset);
    for (CPolygonsGrid* grid : m_lodGrids) {
        if (grid != nullptr) grid->Move(offset);
    }
}

// As in Move, every part turns about the same axis and centre, and the levels are turned directly
// instead of being derived again.
void CPatch::Rotate(const CVector3& axis, float degrees, const CSpaceVertex& centre) {
    if (m_splineSurface != nullptr) m_splineSurface->Rotate(&axis, degrees, &centre);
    if (m_mainGrid != nullptr) m_mainGrid->Rotate(axis, degrees, centre);
    for (CPolygonsGrid* grid : m_lodGrids) {
        if (grid != nullptr) grid->Rotate(axis, degrees, centre);
    }
}

void CPatch::Scale(float fx, float fy, float fz, float factor, const CSpaceVertex& centre) {
    if (m_splineSurface != nullptr) m_splineSurface->Scale(fx, fy, fz, factor, &centre);
    if (m_mainGrid != nullptr) m_mainGrid->Scale(fx, fy, fz, factor, centre);
    for (CPolygonsGrid* grid : m_lodGrids) {
        if (grid != nullptr) grid->Scale(fx, fy, fz, factor, centre);
    }
}

// Acts on the main grid only; the levels of detail keep their polygons.
bool CPatch::DeletePolygon(CPolygon* polygon) {
    if (m_mainGrid == nullptr || polygon == nullptr) return false;
    return m_mainGrid->DeletePolygon(polygon);
}

bool CPatch::DeletePolygonById(std::uint32_t low, std::uint32_t high) {
    if (m_mainGrid == nullptr) return false;
    return m_mainGrid->DeletePolygonById(low, high);
}

// Without a main grid the result is 0, which serves as "no id used yet" for methods that take the
// last id.
std::uint64_t CPatch::GetMaxPolygonId() const { return m_mainGrid != nullptr ? m_mainGrid->GetMaxPolygonId() : 0; }

std::uint64_t CPatch::GetPolygonsGridId() const { return m_mainGrid != nullptr ? m_mainGrid->m_gridID : 0; }

// ---------------------------------------------------------------- copies

void CPatch::DuplicatePatch(CPatch* target) const {
    // Copying a patch onto itself would delete the parts being read. Each part is copied in full
    // before the target's own is deleted, and a part this patch lacks is removed from the target.
    if (target == nullptr || target == this) return;
    target->m_landscape = m_landscape;
    target->m_transformedLandscape = m_transformedLandscape;
    target->SetName(m_name);
    target->m_form = m_form;
    target->m_originKind = m_originKind;

    CSplineSurface* surface = nullptr;
    if (m_splineSurface != nullptr) {
        surface = new CSplineSurface;
        if (surface == nullptr) {
            LogLine("Error: CPatch :: DuplicatePatch() = NULL ");
            LogPlace(__FILE__, __LINE__);
            return;
        }
        m_splineSurface->DuplicateSplineSurface(surface);
    }
    delete target->m_splineSurface;
    target->m_splineSurface = surface;

    CPolygonsGrid* grid = nullptr;
    if (m_mainGrid != nullptr) {
        grid = new CPolygonsGrid;
        if (grid == nullptr) {
            LogLine("Error: CPatch :: DuplicatePatch() = NULL ");
            LogPlace(__FILE__, __LINE__);
            return;
        }
        m_mainGrid->DuplicatePolygonsGrid(grid);
        // The temporary mark belongs to the target patch and is not taken over from the source.
        grid->m_temporary = target->m_temporary;
    }
    delete target->m_mainGrid;
    target->m_mainGrid = grid;

    for (int level = 0; level < kLODLevels; ++level) {
        CPolygonsGrid* lod = nullptr;
        if (m_lodGrids[level] != nullptr) {
            lod = new CPolygonsGrid;
            if (lod == nullptr) {
                LogLine("Error: CPatch :: DuplicatePatch() = NULL ");
                LogPlace(__FILE__, __LINE__);
                return;
            }
            m_lodGrids[level]->DuplicatePolygonsGrid(lod);
        }
        target->ReplaceLODGrid(level, lod);
    }
}

// Adds the other patch's polygons to this patch's main grid, creating an empty unordered one if
// needed. The levels of detail are not updated here.
void CPatch::Attach(const CPatch* other) {
    if (other == nullptr || other == this || other->m_mainGrid == nullptr) return;
    if (m_mainGrid == nullptr) {
        if (CreateCleanPolygonsGrid() == nullptr) {
            LogLine("Error: CPatch :: Attach( CPatch* pPatch ) = NULL ");
            LogPlace(__FILE__, __LINE__);
            return;
        }
        m_mainGrid->m_kind = CPolygonsGrid::kUnordered;
    }
    // The highest id is read before the merge and passed on in two halves as the last one in use.
    const std::uint64_t id = m_mainGrid->GetMaxPolygonId();
    m_mainGrid->AttachPolygonsGrid(other->m_mainGrid, IdLow(id), IdHigh(id));
}

// ---------------------------------------------------------------- levels of detail

CPolygonsGrid* CPatch::GetLODPolygonsGrid(int level) const {
    if (level < 0 || level >= kLODLevels) return nullptr;
    return m_lodGrids[level];
}

CPolygonsGrid* CPatch::GetNearestLODPolygonsGrid(int level) const {
    if (level < 0 || level >= kLODLevels) return nullptr;
    CPolygonsGrid* best = nullptr;
    // This is one more than the largest possible distance, so the first grid found is accepted.
    // With grids at levels 1 and 3, a request for 2 gives level 3. The result is null if all slots
    // are empty.
    int bestDistance = kLODLevels;
    for (int n = 0; n < kLODLevels; ++n) {
        if (m_lodGrids[n] == nullptr) continue;
        const int distance = n > level ? n - level : level - n;
        // Ascending levels: on equal distances the higher level wins.
        if (distance <= bestDistance) {
            best = m_lodGrids[n];
            bestDistance = distance;
        }
    }
    return best;
}

void CPatch::DeleteLODPolygonsGrid(int level) {
    if (level < 0 || level >= kLODLevels) return;
    ReplaceLODGrid(level, nullptr);
}

// Puts an empty grid in the slot, deleting the one there, and returns it for the caller to fill;
// the patch owns it. The grid id is not set here, unlike in CreateLODPolygonsGrid.
CPolygonsGrid* CPatch::AllocatePolygonsGridLOD(int level) {
    if (level < 0 || level >= kLODLevels) return nullptr;
    ReplaceLODGrid(level, new CPolygonsGrid);
    if (m_lodGrids[level] == nullptr) {
        LogLine("Error: CPatch :: AllocatePolygonsGridLOD() = NULL ");
        LogPlace(__FILE__, __LINE__);
    }
    return m_lodGrids[level];
}

// Replaces every level with an empty grid carrying the main grid's id, so existing levels are
// lost. Without a main grid the levels stay as they are.
void CPatch::CreateLODPolygonsGrid() {
    if (m_mainGrid == nullptr) return;
    for (int level = 0; level < kLODLevels; ++level) {
        CPolygonsGrid* grid = new CPolygonsGrid;
        ReplaceLODGrid(level, grid);
        if (grid == nullptr) {
            LogLine("Error: CPatch :: CreateLODPolygonsGrid() = NULL ");
            LogPlace(__FILE__, __LINE__);
            return;
        }
        grid->m_gridID = m_mainGrid->m_gridID;
    }
}

int CPatch::CalcPolygonsGridNum() const {
    int count = m_mainGrid != nullptr ? 1 : 0;
    for (const CPolygonsGrid* grid : m_lodGrids) {
        if (grid != nullptr) ++count;
    }
    return count;
}

void CPatch::UpdateLODPolygonsGrids(bool afterRead) {
    // Vertices are derived only for landscapes, and only where both grids hold their full layout,
    // since the loops index them as rows x columns. Other levels keep their vertices and just have
    // their geometry recalculated.
    const bool derive = (m_landscape != 0 || m_transformedLandscape != 0) && HasOrderedVertices(m_mainGrid);
    for (int level = 0; level < kLODLevels; ++level) {
        CPolygonsGrid* lod = m_lodGrids[level];
        if (lod == nullptr) continue;
        if (derive && HasOrderedVertices(lod)) {
            // One LOD cell spans step main cells: 2 at level 0, 4 at level 1, 8 at level 2. The
            // averaging window reaches half vertices each way, 1, 3 and 7 for those levels, which
            // makes it 3 x 3, 7 x 7 and 15 x 15.
            const int step = 2 << level;
            const int half = ((2 << (level + 1)) - 1) / 2;
            const int mainRows = m_mainGrid->m_rows;
            const int mainColumns = m_mainGrid->m_columns;
            for (int r = 0; r < lod->m_rows; ++r) {
                for (int c = 0; c < lod->m_columns; ++c) {
                    const int mr = r * step;
                    const int mc = c * step;
                    CSpaceVertex* target = &lod->m_vertices[r * lod->m_columns + c];
                    // Border vertices are copied, not averaged. A window cut off at the edge would
                    // pull them inwards and open gaps towards neighbouring patches.
                    const bool border = r == 0 || c == 0 || r == lod->m_rows - 1 || c == lod->m_columns - 1;
                    if (border) {
                        // A vertex whose counterpart lies outside the main grid keeps its
                        // position. For 9 main columns and 5 LOD columns at level 0, the last
                        // column maps to 8 and is still inside.
                        if (mr < mainRows && mc < mainColumns) *target = m_mainGrid->m_vertices[mr * mainColumns + mc];
                        continue;
                    }
                    CSpaceVertex sum;
                    int count = 0;
                    for (int wr = mr - half; wr <= mr + half; ++wr) {
                        for (int wc = mc - half; wc <= mc + half; ++wc) {
                            // The window is clipped to the main grid, and the sum is divided by
                            // the vertices really counted. At level 0, LOD vertex (1, 1) averages
                            // main rows and columns 1 to 3, nine vertices.
                            if (wr < 0 || wc < 0 || wr >= mainRows || wc >= mainColumns) continue;
                            const CSpaceVertex& p = m_mainGrid->m_vertices[wr * mainColumns + wc];
                            sum.x += p.x;
                            sum.y += p.y;
                            sum.z += p.z;
                            ++count;
                        }
                    }
                    if (count > 0) *target = sum / static_cast<float>(count);
                }
            }
            lod->CalcGeometry();
            continue;
        }
        if (afterRead) {
            lod->CalcGeometryAfterRead();
            continue;
        }
        lod->CalcGeometry();
    }
}

// Fills the levels from fine to coarse. Shader codes and textures pass from grid to grid, while
// texture coordinates and imposition modes come from the main grid each time. Returns 0 if the
// patch has the wrong form or no main grid, else 1.
std::uint8_t CPatch::UpdateLODTextures() {
    const bool qualifies = m_form == kSplineSurfacePatch || m_transformedLandscape != 0;
    if (!qualifies || m_mainGrid == nullptr) return 0;
    const CPolygonsGrid* main = m_mainGrid;
    const CPolygonsGrid* source = main;
    for (int level = 0; level < kLODLevels; ++level) {
        CPolygonsGrid* lod = m_lodGrids[level];
        if (lod == nullptr) continue;
        const int step = 2 << level;
        CopyTextureSettings(source, lod);
        const int rows = lod->GetLayoutRowNum();
        const int columns = lod->GetLayoutColumnNum();
        for (int r = 0; r + 1 < rows; ++r) {
            for (int c = 0; c + 1 < columns; ++c) {
                CPolygon* target = CellPolygon(lod, r, c);
                if (target == nullptr) continue;
                // The 2 x 2 source polygons under the LOD polygon; a missing
                // one stands in with the first.
                CPolygon* block[4] = {CellPolygon(source, 2 * r, 2 * c), CellPolygon(source, 2 * r, 2 * c + 1),
                                      CellPolygon(source, 2 * r + 1, 2 * c),
                                      CellPolygon(source, 2 * r + 1, 2 * c + 1)};
                if (block[0] == nullptr) continue;
                const CPolygon* chosen = nullptr;
                for (CPolygon* candidate : block) {
                    const CPolygon* p = candidate != nullptr ? candidate : block[0];
                    // The highest low byte of the shader code wins, and on a tie the later polygon
                    // does: low bytes 3, 5, 5, 1 choose the third, at row 2r + 1, column 2c.
                    if (chosen == nullptr || (p->m_shaderCode & 0xFF) >= (chosen->m_shaderCode & 0xFF)) chosen = p;
                }
                target->m_shaderCode = chosen->m_shaderCode;

                const int mr = r * step;
                const int mc = c * step;
                const CPolygon* m = CellPolygon(main, mr, mc);
                // The main polygons at the four outer corners of the area under this LOD polygon,
                // in the corner order of LayOutGrid. At level 1, LOD cell (1, 0) takes main cells
                // (4, 0), (7, 0), (7, 3) and (4, 3).
                const CPolygon* corners[4] = {m, CellPolygon(main, mr + step - 1, mc),
                                              CellPolygon(main, mr + step - 1, mc + step - 1),
                                              CellPolygon(main, mr, mc + step - 1)};
                const bool complete = corners[0] != nullptr && corners[1] != nullptr && corners[2] != nullptr &&
                                      corners[3] != nullptr;
                for (int layer = 0; layer < CPolygon::kLayerCount; ++layer) {
                    const auto l = static_cast<std::uint8_t>(layer);
                    // An empty layer is cleared even if a corner polygon is missing. A used layer
                    // needs all four corners, and otherwise keeps what it had.
                    if (chosen->m_textures[layer] == nullptr) {
                        target->m_textures[layer] = nullptr;
                        continue;
                    }
                    if (!complete) continue;
                    target->SetTexture(layer, chosen->m_textures[layer]);
                    target->m_impositionModes[layer] = m->m_impositionModes[layer];
                    for (int corner = 0; corner < 4; ++corner) {
                        const auto k = static_cast<std::uint8_t>(corner);
                        // Corner k comes from corner k of the main polygon at that outer corner,
                        // so the LOD polygon's coordinates span the whole area it replaces.
                        target->SetTextureVertexFrom(corners[corner]->GetTextureVertex(l, k), l, k);
                    }
                }
            }
        }
        // The next level reads from this one, so this grid's polygons must be finished before the
        // loop moves on.
        source = lod;
    }
    return 1;
}

// The counterpart of UpdateLODTextures for plain polygon grids. Their polygons have no
// cell-to-cell match between levels, so the first polygon of the source stands for all; texture
// coordinates are left alone.
void CPatch::UpdateLODLayerTexture(int layer) {
    if (m_form != kPolygonsGridPatch || m_transformedLandscape != 0 || m_mainGrid == nullptr) return;
    const CPolygonsGrid* source = m_mainGrid;
    for (CPolygonsGrid* lod : m_lodGrids) {
        if (lod == nullptr) continue;
        CopyTextureSettings(source, lod);
        const CPolygon* first = source->GetPolygon(0);
        if (first != nullptr) {
            for (int k = 0; k < lod->GetPolygonNum(); ++k) {
                CPolygon* polygon = lod->GetPolygon(k);
                if (polygon == nullptr) continue;
                polygon->m_shaderCode = first->m_shaderCode;
                // With a layer outside the range, the grid settings and shader codes are still
                // passed on, but no polygon texture changes.
                if (layer >= 0 && layer < CPolygon::kLayerCount) {
                    polygon->SetTexture(layer, first->m_textures[layer]);
                    polygon->m_impositionModes[layer] = first->m_impositionModes[layer];
                }
            }
        }
        // Polygon 0 of this level has just taken over the first polygon's values, so the next
        // level receives the same ones.
        source = lod;
    }
}
