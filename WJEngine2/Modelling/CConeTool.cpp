/*
 * Builds a cone mesh ring by ring from the base up to the apex, then an optional cap from the rim
 * in to the axis. Both parts step through the same side angles, so their rim points coincide.
 * OnCreateCone passes CreateCone as a callback to CreateGeneratedObject, which puts the result
 * into the world.
 */
#include "WJEngine2/Modelling/CConeTool.h"

#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Modelling/RingPoint.h"
#include "WJEngine2/Objects/CMeshBuilder.h"

CConeTool::~CConeTool() {}

CMeshBuilder* CConeTool::CreateCone() {
    if (m_heightSegments < 1 || m_sides < 1 || (m_cap != 0 && m_capSegments < 1)) {
        LogLine("Error: CConeTool :: CreateCone() = NULL");
        LogPlace(__FILE__, __LINE__);
        return nullptr;
    }
    CMeshBuilder* mesh = new CMeshBuilder;
    if (mesh == nullptr) {
        LogLine("Error: CConeTool :: CreateCone() = NULL");
        LogPlace(__FILE__, __LINE__);
        return nullptr;
    }
    // Angles are in degrees: 8 sides give steps of 45. Radius 0.25 and height 1 with 2 height
    // segments give rings from radius 0.25 to 0.125 at y = 0.5, then to 0 at y = 1.
    const double s = 360.0 / m_sides;
    const double dr = static_cast<double>(m_radius) / m_heightSegments;
    const double dh = static_cast<double>(m_height) / m_heightSegments;
    for (int i = 0; i < m_heightSegments; ++i) {
        const double r0 = m_radius - i * dr;
        const double r1 = r0 - dr;
        const double y0 = i * dh;
        const double y1 = y0 + dh;
        for (int k = 0; k < m_sides; ++k) {
            const double a = k * s;
            const double b = a + s;
            // The last ring ends at radius 0, where both upper corners of a quad would fall on the
            // apex, so it is made of triangles. With one height segment the whole side is
            // triangles.
            if (i < m_heightSegments - 1) {
                const CSpaceVertex q[4] = {RingPoint(a, r0, y0), RingPoint(a, r1, y1), RingPoint(b, r1, y1),
                                           RingPoint(b, r0, y0)};
                mesh->AddQuad(q);
            } else {
                const CSpaceVertex t[3] = {RingPoint(a, r0, y0), RingPoint(a, r1, y1), RingPoint(b, r0, y0)};
                mesh->AddTriangle(t);
            }
        }
    }
    if (m_cap != 0) {
        const double cr = static_cast<double>(m_radius) / m_capSegments;
        for (int j = 0; j < m_capSegments; ++j) {
            const double r0 = m_radius - j * cr;
            const double r1 = r0 - cr;
            for (int k = 0; k < m_sides; ++k) {
                const double a = k * s;
                const double b = a + s;
                // The cap's corners run from a to b along the rim first, the reverse of the side's
                // order, which makes it face down. Its innermost ring closes on the axis with
                // triangles.
                if (j < m_capSegments - 1) {
                    const CSpaceVertex q[4] = {RingPoint(a, r0, 0), RingPoint(b, r0, 0), RingPoint(b, r1, 0),
                                               RingPoint(a, r1, 0)};
                    mesh->AddQuad(q);
                } else {
                    const CSpaceVertex t[3] = {RingPoint(a, r0, 0), RingPoint(b, r0, 0), RingPoint(b, r1, 0)};
                    mesh->AddTriangle(t);
                }
            }
        }
    }
    return mesh;
}

CWJObject* CConeTool::OnCreateCone(CWJObject* previous) {
    return CreateGeneratedObject(m_world, previous, m_track, "Error: CConeTool :: OnCreateCone() = NULL",
                                 [this] { return CreateCone(); });
}
