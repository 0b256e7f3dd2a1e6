/*
 * Builds a surface of revolution in two stages. CreateBaseContourLine flattens the profile line
 * into m_contour and sets m_axis; CreateLathe runs it first, then turns neighbouring contour
 * points about that axis and adds the resulting quads and triangles to a new mesh. OnCreateLathe
 * hands this build to CreateGeneratedObject as a callback. The contour belongs to the tool and is
 * kept until the next rebuild or the destructor.
 */
#include "WJEngine2/Modelling/CLatheTool.h"

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Objects/CMeshBuilder.h"

CLatheTool::~CLatheTool() { FreeContour(); }

void CLatheTool::FreeContour() {
    // Pointer and count are reset together, so a rebuild that stops early leaves an empty contour
    // rather than the previous one.
    delete[] m_contour;
    m_contour = nullptr;
    m_contourCount = 0;
}

namespace {

CSpaceVertex Point(float x, float y, float z) {
    CSpaceVertex p;
    p.Set(x, y, z);
    return p;
}

}  // namespace

bool CLatheTool::CreateBaseContourLine() {
    FreeContour();
    if (!IsWorldLine(m_world, m_line)) return false;
    const int n = m_line->GetSplinePointNum();
    if (n < 2 || m_subdivisions < 1) {
        LogLine("Error: CLatheTool :: CreateBaseContourLine( ) = NULL");
        LogPlace(__FILE__, __LINE__);
        return false;
    }
    // One point per subdivision of a segment, one for the line's last point and one per closed
    // end: 4 line points, 3 subdivisions and both ends closed give 3 * 3 + 1 + 2 = 12. The writes
    // through `at` must add up to this count.
    const int count = (n - 1) * m_subdivisions + 1 + (m_closeStart ? 1 : 0) + (m_closeEnd ? 1 : 0);
    m_contour = new CSpaceVertex[count];
    if (m_contour == nullptr) {
        LogLine("Error: CLatheTool :: CreateBaseContourLine( ) = NULL");
        LogPlace(__FILE__, __LINE__);
        return false;
    }
    for (int i = 0; i < count; ++i) m_contour[i].Set(0, 0, 0);
    m_contourCount = count;

    // Flattens the profile into a plane that contains the axis: y = 0 for the z axis, z = 0 for x
    // and y.
    auto project = [this](const CSpaceVertex& p) {
        return m_axisType == 3 ? Point(p.x, 0, p.z) : Point(p.x, p.y, 0);
    };
    auto axisPoint = [this](const CSpaceVertex& p) {
        switch (m_axisType) {
            case 1: return Point(p.x, 0, 0);
            case 2: return Point(0, p.y, 0);
            default: return Point(0, 0, p.z);
        }
    };
    if (m_axisType < 1 || m_axisType > 3) return true;  // the contour stays at the origin
    m_axis = m_axisType == 1 ? CVector3(1, 0, 0) : m_axisType == 2 ? CVector3(0, 1, 0) : CVector3(0, 0, 1);

    int at = 0;
    CSpaceVertex first, last;
    m_line->GetSplinePoint(0, &first);
    m_line->GetSplinePoint(n - 1, &last);
    if (m_closeStart) m_contour[at++] = axisPoint(first);
    for (int i = 0; i + 1 < n; ++i) {
        CSpaceVertex a, b;
        m_line->GetSplinePoint(i, &a);
        m_line->GetSplinePoint(i + 1, &b);
        const CSpaceVertex pa = project(a);
        const CSpaceVertex pb = project(b);
        // Stops short of t = 1, so a point shared by two segments is written once, by the later
        // one; 4 subdivisions give t = 0, 0.25, 0.5 and 0.75.
        for (int s = 0; s < m_subdivisions; ++s) {
            const float t = static_cast<float>(s) / m_subdivisions;
            m_contour[at++] = Point(pa.x + (pb.x - pa.x) * t, pa.y + (pb.y - pa.y) * t, pa.z + (pb.z - pa.z) * t);
        }
    }
    m_contour[at++] = project(last);
    if (m_closeEnd) m_contour[at++] = axisPoint(last);
    return true;
}

CMeshBuilder* CLatheTool::CreateLathe() {
    if (!CreateBaseContourLine() || m_sectors < 1 || m_contourCount < 2) return nullptr;
    CMeshBuilder* mesh = new CMeshBuilder;
    if (mesh == nullptr) {
        LogLine("Error: CSphereTool :: CreateSphere() = NULL");
        LogPlace(__FILE__, __LINE__);
        return nullptr;
    }
    const float step = m_sweepAngle / m_sectors;
    // Every point turns with the same rotation, so fans and rings share
    // their vertices.
    auto turned = [this, step](const CSpaceVertex& p, int j) {
        CSpaceVertex q = p;
        m_axis.RotateVector(&q, step * j);
        return q;
    };
    // The dot product with the unit axis is the height along it: for the y axis, (3, 5, 0) gives d
    // = 5 and the foot (0, 5, 0).
    auto onAxis = [this](const CSpaceVertex& p) {
        const float d = p.x * m_axis.x + p.y * m_axis.y + p.z * m_axis.z;
        return Point(m_axis.x * d, m_axis.y * d, m_axis.z * d);
    };
    const int last = m_contourCount - 2;
    for (int k = 0; k <= last; ++k) {
        if (k == 0 && m_closeStart) continue;
        const CSpaceVertex& p = m_contour[k];
        const CSpaceVertex& q = m_contour[k + 1];
        if (k == 1 && m_closeStart) {
            for (int j = 0; j < m_sectors; ++j) {
                const CSpaceVertex t[3] = {m_contour[0], turned(p, j), turned(p, j + 1)};
                mesh->AddTriangle(t);
            }
        }
        for (int j = 0; j < m_sectors; ++j) {
            const CSpaceVertex quad[4] = {turned(p, j), turned(p, j + 1), turned(q, j + 1), turned(q, j)};
            mesh->AddQuad(quad);
        }
        const bool touchesEndAxis = m_closeEnd && k == last;
        // The segment running into a closed end needs no side quads: both its points have the same
        // foot on the axis, so the quads would have no area.
        if (m_closeSides && m_sweepAngle < 360.0f && !touchesEndAxis) {
            const CSpaceVertex end[4] = {turned(p, m_sectors), turned(q, m_sectors), onAxis(q), onAxis(p)};
            mesh->AddQuad(end);
            // The corners run in the reverse order of the end quad, so the two sides face opposite
            // ways.
            const CSpaceVertex start[4] = {onAxis(p), onAxis(q), turned(q, 0), turned(p, 0)};
            mesh->AddQuad(start);
        }
        if (touchesEndAxis) {
            for (int j = 0; j < m_sectors; ++j) {
                const CSpaceVertex t[3] = {m_contour[k + 1], turned(p, j), turned(p, j + 1)};
                mesh->AddTriangle(t);
            }
        }
    }
    return mesh;
}

CWJObject* CLatheTool::OnCreateLathe(CWJObject* previous) {
    if (m_world == nullptr || !IsWorldLine(m_world, m_line)) return nullptr;
    return CreateGeneratedObject(m_world, previous, m_track, "Error: CLatheTool :: OnCreateLathe() = NULL",
                                 [this] { return CreateLathe(); });
}
