// Small builders and checks shared by the tests of polygons and grids.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SpacePoint.h"

using GridPtr = std::unique_ptr<CPolygonsGrid>;

inline GridPtr NewFreeGrid() {
    GridPtr grid(new CPolygonsGrid);
    grid->m_kind = CPolygonsGrid::kUnordered;
    return grid;
}

// Adds the unit quad with the corners (x, 0, z), (x + 1, 0, z),
// (x + 1, 0, z + 1), (x, 0, z + 1).
inline CPolygon* AddUnitQuad(CPolygonsGrid& grid, float x, float z, std::uint32_t id = 0) {
    const CSpaceVertex corners[4] = {P(x, 0, z), P(x + 1, 0, z), P(x + 1, 0, z + 1), P(x, 0, z + 1)};
    return grid.AddPolygon(corners, 4, id, 0);
}

// A free grid of `count` unit quads side by side along x.
inline GridPtr QuadRow(int count) {
    GridPtr grid = NewFreeGrid();
    for (int k = 0; k < count; ++k) AddUnitQuad(*grid, static_cast<float>(k), 0.0f, static_cast<std::uint32_t>(k));
    return grid;
}

// Makes polygon k of the grid a quad on its run of four indices at 4k,
// corners in the grid's positions.
inline void SetQuadRun(CPolygonsGrid& grid, int k) {
    CPolygon* polygon = grid.GetPolygon(k);
    polygon->m_vertexCount = 4;
    polygon->m_indexOffset = 4 * k;
    polygon->m_vertexIndices = grid.m_indices + 4 * k;
    polygon->m_gridPositions = grid.m_vertices;
    polygon->m_gridPositionCopy = grid.m_vertexCopy;
}

// Fills an ordered grid made by CreateIndexedGrig the way a patch samples
// its surface: vertex (r, c) at (c, 0, r), quads row by row.
inline void FillOrderedGrid(CPolygonsGrid& grid) {
    const int columns = grid.m_columns;
    for (int r = 0; r < grid.m_rows; ++r) {
        for (int c = 0; c < columns; ++c) grid.m_vertices[r * columns + c] = P(static_cast<float>(c), 0, static_cast<float>(r));
    }
    int k = 0;
    for (int r = 0; r + 1 < grid.m_rows; ++r) {
        for (int c = 0; c + 1 < columns; ++c, ++k) {
            std::uint16_t* run = grid.m_indices + 4 * k;
            run[0] = static_cast<std::uint16_t>(r * columns + c);
            run[1] = static_cast<std::uint16_t>(r * columns + c + 1);
            run[2] = static_cast<std::uint16_t>((r + 1) * columns + c + 1);
            run[3] = static_cast<std::uint16_t>((r + 1) * columns + c);
            SetQuadRun(grid, k);
        }
    }
    grid.CalcGeometry();
}

// Every corner of every polygon, as positions, in index order.
inline std::vector<std::vector<float>> CornerPositions(const CPolygonsGrid& grid) {
    std::vector<std::vector<float>> out;
    for (int k = 0; k < grid.GetPolygonNum(); ++k) {
        const CPolygon* polygon = grid.GetPolygon(k);
        for (int c = 0; c < polygon->GetVertexNum(); ++c) {
            const CSpaceVertex* p = polygon->GetSpaceVertex(c);
            out.push_back(p != nullptr ? std::vector<float>{p->x, p->y, p->z} : std::vector<float>{});
        }
    }
    return out;
}

// The grid's structural invariants: runs inside the index buffer, one after
// another, corners inside the vertex arrays, polygons pointing at the grid's
// arrays, index and counts in step with the list.
inline void ExpectConsistent(const CPolygonsGrid& grid) {
    int running = 0;
    int triangles = 0;
    int quads = 0;
    ASSERT_EQ(grid.GetPolygonNum(), grid.m_polygonCount);
    for (int k = 0; k < grid.GetPolygonNum(); ++k) {
        const CPolygon* polygon = grid.GetPolygon(k);
        ASSERT_NE(polygon, nullptr);
        EXPECT_EQ(polygon->m_indexOffset, running) << "polygon " << k;
        EXPECT_EQ(polygon->m_vertexIndices, grid.m_indices + running) << "polygon " << k;
        EXPECT_EQ(polygon->m_gridPositions, grid.m_vertices);
        EXPECT_EQ(polygon->m_gridPositionCopy, grid.m_vertexCopy);
        EXPECT_EQ(polygon->m_gridNormals, grid.m_normals);
        for (int c = 0; c < polygon->GetVertexNum(); ++c) EXPECT_LT(polygon->GetVertexIndex(c), grid.m_vertexCount);
        running += polygon->GetVertexNum();
        triangles += polygon->GetVertexNum() == 3 ? 1 : 0;
        quads += polygon->GetVertexNum() == 4 ? 1 : 0;
    }
    EXPECT_EQ(grid.m_triangleCount, triangles);
    EXPECT_EQ(grid.m_quadCount, quads);
    EXPECT_EQ(grid.m_indexCount, 3 * triangles + 4 * quads);
    if (grid.m_polygonList != nullptr) {
        EXPECT_EQ(grid.m_polygonList->GetPrevPolygon(), nullptr);
    }
}
