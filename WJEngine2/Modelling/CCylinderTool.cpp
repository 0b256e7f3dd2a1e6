/*
 * Builds a cylinder mesh in three parts that share the same side angles: the side, then the bottom
 * cap at y = 0 and the top cap at y = height, each cap optional. All parts are laid out standing
 * on y = 0 and centred together at the end. OnCreateCylinder passes CreateCylinder as a callback
 * to CreateGeneratedObject, which puts the result into the world.
 */
#include "WJEngine2/Modelling/CCylinderTool.h"

#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Modelling/RingPoint.h"
#include "WJEngine2/Objects/CMeshBuilder.h"

CCylinderTool::~CCylinderTool() {}

CMeshBuilder* CCylinderTool::CreateCylinder() {
    // A cap's segment count matters only while that cap is on; with the cap off a count of 0 is
    // accepted, because the division by it is never reached.
    if (m_heightSegments < 1 || m_sides < 1 || (m_bottomCap != 0 && m_bottomCapSegments < 1) ||
        (m_topCap != 0 && m_topCapSegments < 1)) {
        LogLine("Error: CCylinderTool :: CreateCylinder() = NULL");
        LogPlace(__FILE__, __LINE__);
        return nullptr;
    }
    CMeshBuilder* mesh = new CMeshBuilder;
    if (mesh == nullptr) {
        LogLine("Error: CCylinderTool :: CreateCylinder() = NULL");
        LogPlace(__FILE__, __LINE__);
        return nullptr;
    }
    const double s = 360.0 / m_sides;
    const double R = m_radius;
    const double h = m_height;
    const double dh = h / m_heightSegments;
    for (int i = 0; i < m_heightSegments; ++i) {
        const double y0 = i * dh;
        const double y1 = y0 + dh;
        for (int k = 0; k < m_sides; ++k) {
            const double a = k * s;
            const double b = a + s;
            const CSpaceVertex q[4] = {RingPoint(a, R, y0), RingPoint(a, R, y1), RingPoint(b, R, y1),
                                       RingPoint(b, R, y0)};
            mesh->AddQuad(q);
        }
    }
    if (m_bottomCap != 0) {
        const double cr = R / m_bottomCapSegments;
        for (int j = 0; j < m_bottomCapSegments; ++j) {
            const double r0 = R - j * cr;
            const double r1 = r0 - cr;
            for (int k = 0; k < m_sides; ++k) {
                const double a = k * s;
                const double b = a + s;
                // The innermost ring ends at radius 0, where a quad's two inner corners would
                // coincide, so it is built from triangles.
                if (j < m_bottomCapSegments - 1) {
                    const CSpaceVertex q[4] = {RingPoint(a, r0, 0), RingPoint(b, r0, 0), RingPoint(b, r1, 0),
                                               RingPoint(a, r1, 0)};
                    mesh->AddQuad(q);
                } else {
                    const CSpaceVertex t[3] = {RingPoint(a, r0, 0), RingPoint(b, r0, 0), RingPoint(a, r1, 0)};
                    mesh->AddTriangle(t);
                }
            }
        }
    }
    if (m_topCap != 0) {
        const double cr = R / m_topCapSegments;
        for (int j = 0; j < m_topCapSegments; ++j) {
            const double r0 = R - j * cr;
            const double r1 = r0 - cr;
            for (int k = 0; k < m_sides; ++k) {
                const double a = k * s;
                const double b = a + s;
                // The corners go inwards before they go round, the reverse of the bottom cap, so
                // this cap faces up. With 8 sides and 8 segments it has 7 rings of 8 quads and a
                // last ring of 8 triangles.
                if (j < m_topCapSegments - 1) {
                    const CSpaceVertex q[4] = {RingPoint(a, r0, h), RingPoint(a, r1, h), RingPoint(b, r1, h),
                                               RingPoint(b, r0, h)};
                    mesh->AddQuad(q);
                } else {
                    const CSpaceVertex t[3] = {RingPoint(a, r0, h), RingPoint(a, r1, h), RingPoint(b, r0, h)};
                    mesh->AddTriangle(t);
                }
            }
        }
    }
    // This has to wait until the caps are in, since they are placed at 0 and h. Height 1 ends up
    // from -0.5 to 0.5.
    for (int i = 0; i < mesh->GetVertexNum(); ++i) mesh->GetVertex(i)->y -= m_height / 2;
    return mesh;
}

CWJObject* CCylinderTool::OnCreateCylinder(CWJObject* previous) {
    return CreateGeneratedObject(m_world, previous, m_track, "Error: CCylinderTool :: OnCreateCylinder() = NULL",
                                 [this] { return CreateCylinder(); });
}
