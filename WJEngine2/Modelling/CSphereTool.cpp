/*
 * Spheres and discs are computed here ring by ring into a mesh builder, which the object-making
 * calls then turn into polygons. CreateSphere walks latitude bands from the south pole to the
 * north, and CreateUnwrapSphere walks flat rings outwards from the centre. Both read the ring and
 * sector counts from the tool's fields, so those have to be set before the call. A builder
 * returned by either belongs to the caller; the standalone sphere deletes its own once the grid is
 * filled.
 */
#include "WJEngine2/Modelling/CSphereTool.h"

#include <cmath>

#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/CTextureVertex.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Objects/CMeshBuilder.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CWJObject.h"

namespace {

CSpaceVertex Point(double x, double y, double z) {
    CSpaceVertex p;
    p.Set(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    return p;
}

double Radians(double degrees) { return degrees * 3.14159265358979323846 / 180.0; }

// Longitude 0 lies on +x and longitude 90 on +z, while latitude runs from -90 at the bottom to 90
// at the top. Longitude 90, latitude 0 with radius 2 therefore gives about (0, 0, 2).
CSpaceVertex SpherePoint(double lon, double lat, float radius) {
    const double a = Radians(lon);
    const double b = Radians(lat);
    return Point(std::cos(a) * std::cos(b) * radius, std::sin(b) * radius, std::sin(a) * std::cos(b) * radius);
}

CSpaceVertex DiscPoint(double lon, double radius) {
    const double a = Radians(lon);
    return Point(std::cos(a) * radius, 0.0, std::sin(a) * radius);
}

}  // namespace

CMeshBuilder* CSphereTool::CreateSphere() {
    CMeshBuilder* mesh = m_rings < 1 || m_sectors < 1 ? nullptr : new CMeshBuilder;
    if (mesh == nullptr) {
        LogLine("Error: CSphereTool :: CreateSphere() = NULL");
        LogPlace(__FILE__, __LINE__);
        return nullptr;
    }
    // With 6 rings and 6 sectors the steps are 30 and 60 degrees: ring 0 covers latitudes -90 to
    // -60 and ring 5 covers 60 to 90, giving 12 triangles and 24 quads.
    const double latStep = 180.0 / m_rings;
    const double lonStep = 360.0 / m_sectors;
    for (int i = 0; i < m_rings; ++i) {
        const double lat0 = -90.0 + i * latStep;
        const double lat1 = lat0 + latStep;
        for (int j = 0; j < m_sectors; ++j) {
            const double lon0 = j * lonStep;
            const double lon1 = lon0 + lonStep;
            if (i == 0) {
                const CSpaceVertex points[3] = {
                    Point(0.0, std::sin(Radians(lat0)) * m_radius, 0.0),
                    SpherePoint(lon0, lat1, m_radius), SpherePoint(lon1, lat1, m_radius)};
                mesh->AddTriangle(points);
            } else if (i == m_rings - 1) {
                // The two longitudes are swapped against the south fan. Seen from outside, the
                // pole is now above the edge instead of below it, and the swap keeps the faces
                // pointing outwards.
                const CSpaceVertex points[3] = {
                    Point(0.0, std::sin(Radians(lat1)) * m_radius, 0.0),
                    SpherePoint(lon1, lat0, m_radius), SpherePoint(lon0, lat0, m_radius)};
                mesh->AddTriangle(points);
            } else {
                const CSpaceVertex points[4] = {SpherePoint(lon0, lat0, m_radius), SpherePoint(lon0, lat1, m_radius),
                                                SpherePoint(lon1, lat1, m_radius), SpherePoint(lon1, lat0, m_radius)};
                mesh->AddQuad(points);
            }
        }
    }
    return mesh;
}

CMeshBuilder* CSphereTool::CreateUnwrapSphere(float firstRingRadius, float uScale, float vScale) {
    CMeshBuilder* mesh = m_rings < 1 || m_sectors < 1 ? nullptr : new CMeshBuilder;
    if (mesh == nullptr) {
        LogLine("Error: CSphereTool :: CreateUnwrapSphere() = NULL");
        LogPlace(__FILE__, __LINE__);
        return nullptr;
    }
    const double outermost = firstRingRadius * std::pow(1.5, m_rings - 1);
    // Maps x and z from the span -outermost to outermost onto 0 to 1, with v reversed. For a first
    // radius of 10 and 3 rings, outermost is 22.5, so x = 22.5 gives u = uScale and z = 22.5 gives
    // v = 0. The first radius must not be 0, since it ends up in the divisor.
    auto pair = [&](const CSpaceVertex& p) {
        CTextureVertex t;
        t.u = static_cast<float>((p.x / (2.0 * outermost) + 0.5) * uScale);
        t.v = static_cast<float>((1.0 - (p.z / (2.0 * outermost) + 0.5)) * vScale);
        return t;
    };
    const double lonStep = 360.0 / m_sectors;
    for (int i = 0; i < m_rings; ++i) {
        // The inner radius equals the outer radius of the ring before, so neighbouring rings meet
        // without a gap.
        const double inner = i == 0 ? 0.0 : firstRingRadius * std::pow(1.5, i - 1);
        const double outer = firstRingRadius * std::pow(1.5, i);
        for (int j = 0; j < m_sectors; ++j) {
            const double lon0 = j * lonStep;
            const double lon1 = lon0 + lonStep;
            if (i == 0) {
                const CSpaceVertex points[3] = {Point(0.0, 0.0, 0.0), DiscPoint(lon1, outer),
                                                DiscPoint(lon0, outer)};
                const CTextureVertex pairs[3] = {pair(points[0]), pair(points[1]), pair(points[2])};
                mesh->AddTexturedTriangle(points, pairs);
            } else {
                const CSpaceVertex points[4] = {DiscPoint(lon0, inner), DiscPoint(lon1, inner),
                                                DiscPoint(lon1, outer), DiscPoint(lon0, outer)};
                const CTextureVertex pairs[4] = {pair(points[0]), pair(points[1]), pair(points[2]), pair(points[3])};
                mesh->AddTexturedQuad(points, pairs);
            }
        }
    }
    return mesh;
}

CWJObject* CSphereTool::OnCreateStandaloneSphere() {
    CWJObject* object = new CWJObject;
    if (object == nullptr) {
        LogLine("Error: CSphereTool :: OnCreateSphere() = NULL");
        LogPlace(__FILE__, __LINE__);
        return nullptr;
    }
    CMeshBuilder* mesh = CreateSphere();
    // The empty object is still returned, so a caller can't take a non-null result as proof that
    // there is geometry.
    if (mesh == nullptr) {
        LogLine("Error: CSphereTool :: OnCreateSphere() = NULL");
        LogPlace(__FILE__, __LINE__);
        return object;
    }
    if (CPatch* patch = object->AddNewPatch()) {
        if (patch->CreateNewPolygonsGrid(mesh->GetVertexNum(), mesh->GetTriangleNum(), mesh->GetQuadNum(), 0, 0, 0,
                                         0)) {
            mesh->FillPolygonsGrid(patch->GetPolygonsGrid());
        }
    }
    object->CalcGeometry();
    delete mesh;
    return object;
}

CWJObject* CSphereTool::OnCreateSphere(CWJObject* previous) {
    return CreateGeneratedObject(m_world, previous, m_track, "Error: CSphereTool :: OnCreateSphere() = NULL",
                                 [this] { return CreateSphere(); });
}
