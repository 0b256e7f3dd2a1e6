/*
 * Builds a rectangle at constant height as a grid of textured quads. CreatePlane derives the cell
 * and texture steps from the size and segment counts, then adds the cells row by row along z.
 * OnCreatePlane passes that mesh step and a texturing step as callbacks to CreateGeneratedObject,
 * together with the previous object and the tracking record.
 */
#include "WJEngine2/Modelling/CPlaneTool.h"

#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/CTextureVertex.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Objects/CMeshBuilder.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"

CPlaneTool::~CPlaneTool() {}

CMeshBuilder* CPlaneTool::CreatePlane(const CSpaceVertex& corner, float uExtent, float vExtent) {
    // Checked before the divisions below, which need counts of at least 1.
    if (m_xSegments < 1 || m_zSegments < 1) {
        LogLine("Error: CPlaneTool :: CreatePlane() = NULL");
        LogPlace(__FILE__, __LINE__);
        return nullptr;
    }
    CMeshBuilder* mesh = new CMeshBuilder;
    if (mesh == nullptr) {
        LogLine("Error: CPlaneTool :: CreatePlane() = NULL");
        LogPlace(__FILE__, __LINE__);
        return nullptr;
    }
    const float dx = m_width / m_xSegments;
    const float dz = m_length / m_zSegments;
    const float du = uExtent / m_xSegments;
    // Negative, so that v falls as z grows: with vExtent 1 and 4 rows the step is -0.25, and row 1
    // runs from 0.75 to 0.5.
    const float dv = -vExtent / m_zSegments;
    auto point = [&](float x, float z) {
        CSpaceVertex p;
        p.Set(corner.x + x, corner.y, corner.z + z);
        return p;
    };
    auto pair = [](float u, float v) {
        CTextureVertex t;
        t.u = u;
        t.v = v;
        return t;
    };
    for (int r = 0; r < m_zSegments; ++r) {
        const float z0 = r * dz;
        const float z1 = z0 + dz;
        const float w0 = vExtent + r * dv;
        const float w1 = w0 + dv;
        for (int i = 0; i < m_xSegments; ++i) {
            const float x0 = i * dx;
            const float x1 = x0 + dx;
            const float u0 = i * du;
            const float u1 = u0 + du;
            // The corners go along +z first, then +x; z cross x is +y, so this winding faces up
            // and the reverse order would face down. The texture pairs must follow the same order.
            const CSpaceVertex points[4] = {point(x0, z0), point(x0, z1), point(x1, z1), point(x1, z0)};
            const CTextureVertex pairs[4] = {pair(u0, w0), pair(u0, w1), pair(u1, w1), pair(u1, w0)};
            mesh->AddTexturedQuad(points, pairs);
        }
    }
    return mesh;
}

CWJObject* CPlaneTool::OnCreatePlane(CWJObject* previous, CTexture* texture) {
    CSpaceVertex origin;
    origin.Set(0.0f, 0.0f, 0.0f);
    return CreateGeneratedObject(
        m_world, previous, m_track, "Error: CPlaneTool :: OnCreatePlane() = NULL",
        [&] { return CreatePlane(origin, 1.0f, 1.0f); },
        [texture](CPolygonsGrid* grid) {
            if (texture != nullptr) grid->SetTextureToAllPolygonsEx(0, texture, 1);
        });
}
