// Helpers of the object record tests: comparisons of grids and their
// polygons field by field, on top of the byte fixtures of tests/support.
#pragma once

#include <gtest/gtest.h>

#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "tests/support/BinaryFixtures.h"
#include "tests/support/TextureFixtures.h"

// Every recorded field of two grids and their polygons.
template <class V>
inline void ExpectSameXYZ(const V& a, const V& b) {
    // Exact comparison, with no tolerance: a value that went through a record must come back
    // unchanged.
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.z, b.z);
}

// Compares scalars first, then the per-vertex arrays, the index buffer and finally the polygons.
// Counts are asserted and the rest only expected, so one run reports as many differences as
// possible. A failed assertion leaves this helper but not the calling test.
inline void ExpectSameGrids(const CPolygonsGrid& a, const CPolygonsGrid& b) {
    EXPECT_STREQ(a.GetName(), b.GetName());
    EXPECT_EQ(a.m_gridID, b.m_gridID);
    EXPECT_EQ(a.m_indexedRendering, b.m_indexedRendering);
    EXPECT_EQ(a.m_storedFlag, b.m_storedFlag);
    EXPECT_EQ(a.IsSelected(), b.IsSelected());
    EXPECT_EQ(a.m_masked, b.m_masked);
    // The loops below index both grids by the counts of a, so a mismatch has to stop here before b
    // is read past its end.
    ASSERT_EQ(a.m_vertexCount, b.m_vertexCount);
    EXPECT_EQ(a.m_rows, b.m_rows);
    EXPECT_EQ(a.m_columns, b.m_columns);
    ASSERT_EQ(a.m_indexCount, b.m_indexCount);
    ASSERT_EQ(a.GetPolygonNum(), b.GetPolygonNum());
    // With at least one vertex, both grids need all six vertex arrays allocated, as none is
    // checked for null.
    for (int i = 0; i < a.m_vertexCount; ++i) {
        ExpectSameXYZ(a.m_vertices[i], b.m_vertices[i]);
        ExpectSameXYZ(a.m_normals[i], b.m_normals[i]);
        ExpectSameXYZ(a.m_normalOffsets[i], b.m_normalOffsets[i]);
        ExpectSameXYZ(a.m_baseNormals[i], b.m_baseNormals[i]);
        EXPECT_EQ(a.m_vertexSelected[i], b.m_vertexSelected[i]);
        EXPECT_EQ(a.m_vertexMasked[i], b.m_vertexMasked[i]);
    }
    for (int i = 0; i < a.m_indexCount; ++i) EXPECT_EQ(a.m_indices[i], b.m_indices[i]);
    for (int k = 0; k < a.GetPolygonNum(); ++k) {
        const CPolygon* p = a.GetPolygon(k);
        const CPolygon* q = b.GetPolygon(k);
        EXPECT_EQ(p->m_graphicFlags, q->m_graphicFlags);
        EXPECT_EQ(p->m_lightingFlags, q->m_lightingFlags);
        EXPECT_EQ(p->m_lightMaterialIndex, q->m_lightMaterialIndex);
        EXPECT_EQ(p->m_shading, q->m_shading);
        EXPECT_EQ(p->m_physicFlags, q->m_physicFlags);
        EXPECT_EQ(p->m_dynamicLightingFlags, q->m_dynamicLightingFlags);
        EXPECT_EQ(p->m_physicSurface, q->m_physicSurface);
        EXPECT_EQ(p->m_closed, q->m_closed);
        EXPECT_EQ(p->GetDiagonal(), q->GetDiagonal());
        EXPECT_EQ(p->IsSelected(), q->IsSelected());
        EXPECT_EQ(p->IsMasked(), q->IsMasked());
        EXPECT_EQ(p->m_polygonID, q->m_polygonID);
        // The offset is compared rather than the index pointer, which points into each grid's own
        // buffer and so differs between equal grids.
        EXPECT_EQ(p->m_indexOffset, q->m_indexOffset);
        EXPECT_EQ(p->m_shaderCode, q->m_shaderCode);
        // Asserted for the same reason as the grid counts; a mismatch also skips all polygons that
        // follow.
        ASSERT_EQ(p->m_textureVertexCount, q->m_textureVertexCount);
        for (int i = 0; i < p->m_textureVertexCount; ++i) {
            EXPECT_EQ(p->m_textureVertices[i].u, q->m_textureVertices[i].u);
            EXPECT_EQ(p->m_textureVertices[i].v, q->m_textureVertices[i].v);
        }
        // All four layer slots are compared, even when the polygon has texture vertices for fewer
        // layers.
        for (int layer = 0; layer < 4; ++layer) {
            EXPECT_STREQ(p->GetTextureName(layer), q->GetTextureName(layer));
            EXPECT_EQ(p->GetTextureNameHash(layer), q->GetTextureNameHash(layer));
            EXPECT_EQ(p->m_impositionModes[layer], q->m_impositionModes[layer]);
            EXPECT_EQ(p->m_layerBytes[layer], q->m_layerBytes[layer]);
            EXPECT_EQ(p->m_layerValues[layer], q->m_layerValues[layer]);
        }
    }
}

