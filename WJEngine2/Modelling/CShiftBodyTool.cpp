/*
 * Sweeps the points of a world line along one coordinate axis and builds a mesh from the swept
 * sides and optional end caps. OnCreateShiftBody checks the world and the line, then hands
 * CreateShiftBodyOnAxis as a callback to CreateGeneratedObject, which is to make the object. The
 * axis, step count, step length and cap choices are read from members, so they must be set before
 * the call.
 */
#include "WJEngine2/Modelling/CShiftBodyTool.h"

#include <memory>
#include <vector>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Objects/CMeshBuilder.h"
#include "WJEngine2/Tools/CTriangulator.h"

CShiftBodyTool::~CShiftBodyTool() {}

namespace {

CSpaceVertex Shifted(const CSpaceVertex& p, const CSpaceVertex& offset) {
    CSpaceVertex q;
    q.Set(p.x + offset.x, p.y + offset.y, p.z + offset.z);
    return q;
}

}  // namespace

CMeshBuilder* CShiftBodyTool::CreateShiftBodyOnAxis() {
    // Types 1, 2 and 3 select x, y and z; any other value gives no body and no log entry.
    if (m_axisType < 1 || m_axisType > 3) return nullptr;
    if (!IsWorldLine(m_world, m_line)) return nullptr;
    const int n = m_line->GetSplinePointNum();
    if (n <= 2) return nullptr;
    CSpaceVertex axis;
    axis.Set(m_axisType == 1 ? 1.0f : 0.0f, m_axisType == 2 ? 1.0f : 0.0f, m_axisType == 3 ? 1.0f : 0.0f);

    auto fail = [](int line) -> CMeshBuilder* {
        LogLine("Error: CShiftBodyTool :: CreateShiftBodyOnAxis() = NULL");
        LogPlace(__FILE__, line);
        return nullptr;
    };
    // One point more than n, because the side loop reads points[k + 1] up to k = n - 1.
    CSpaceVertex* points = new CSpaceVertex[n + 1];
    if (points == nullptr) return fail(__LINE__);
    std::unique_ptr<CSpaceVertex[]> ownPoints(points);
    // Point n is the one the line gives after its last: the first for a
    // polyline, the last control point for a curve.
    for (int i = 0; i <= n; ++i) m_line->GetSplinePoint(i, &points[i]);
    CVector3 normal;
    m_line->CalcPlaneNormal(&normal);
    std::unique_ptr<CMeshBuilder> body(new CMeshBuilder);
    std::unique_ptr<CMeshBuilder> caps(new CMeshBuilder);
    std::unique_ptr<CTriangulator> triangulator(new CTriangulator);
    if (body == nullptr || caps == nullptr || triangulator == nullptr) return fail(__LINE__);

    if (m_frontCap || m_backCap) {
        if (n > 5) {
            triangulator->TriangulateByDelaunay(points, n, normal, caps.get());
        } else if (n == 4) {
            caps->AddTriangle(points);
        } else if (n == 5) {
            caps->AddQuad(points);
        }
    }
    CSpaceVertex offset;
    offset.Set(0, 0, 0);
    if (m_sides) {
        // Each step adds a ring of n quads between the current offset and the next. With n = 6, 3
        // steps of length 2 along y give 18 quads and a final offset of (0, 6, 0).
        for (int s = 0; s < m_steps; ++s) {
            CSpaceVertex shift;
            shift.Set(axis.x * m_stepLength, axis.y * m_stepLength, axis.z * m_stepLength);
            const CSpaceVertex next = Shifted(offset, shift);
            for (int k = 0; k < n; ++k) {
                const CSpaceVertex quad[4] = {Shifted(points[k], offset), Shifted(points[k + 1], offset),
                                              Shifted(points[k + 1], next), Shifted(points[k], next)};
                body->AddQuad(quad);
            }
            offset = next;
        }
    }
    // The front cap must be copied before the back cap is handled, because the back cap is made by
    // moving these same vertices by the final offset.
    if (m_frontCap) caps->AppendTo(body.get());
    if (m_backCap) {
        for (int i = 0; i < caps->GetVertexNum(); ++i) *caps->GetVertex(i) = Shifted(*caps->GetVertex(i), offset);
        caps->AppendTo(body.get());
    }
    // Ownership of the mesh passes to the caller; the caps and points are freed here.
    return body.release();
}

CWJObject* CShiftBodyTool::OnCreateShiftBody(CWJObject* previous) {
    if (m_world == nullptr || !IsWorldLine(m_world, m_line)) return nullptr;
    return CreateGeneratedObject(m_world, previous, m_track, "Error: CShiftBodyTool :: OnCreateShiftBody() = NULL",
                                 [this] { return CreateShiftBodyOnAxis(); });
}
