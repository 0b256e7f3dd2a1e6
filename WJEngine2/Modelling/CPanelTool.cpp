/*
 * Builds a flat mesh from a line's control points: SetPanelDirection stores a rotation in
 * m_panelMatrix, and CreatePanel applies it to copies of the points before triangulating their
 * closed outline. A direct CreatePanel call therefore uses whichever rotation was set last.
 * OnCreatePanel resets the direction to +y first, then passes CreatePanel on as a callback.
 */
#include "WJEngine2/Modelling/CPanelTool.h"

#include <cmath>
#include <memory>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Objects/CMeshBuilder.h"

CPanelTool::CPanelTool() { m_panelMatrix.SetIdentity(); }

CPanelTool::~CPanelTool() {}

void CPanelTool::SetPanelDirection(const CVector3& direction) {
    m_panelMatrix.SetIdentity();
    CVector3 d = direction;
    d.Normalize();
    CVector3 up(0.0f, 1.0f, 0.0f);
    CVector3 axis = up.Cross(d);
    // Both vectors have unit length, so this is the sine of the angle between them; near 0 the
    // cross product gives no usable axis.
    const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    if (length < 1e-6f) {
        // Parallel: the identity, or the half turn for the opposite direction.
        if (d.y < 0.0f) {
            CVector3 x(1.0f, 0.0f, 0.0f);
            m_panelMatrix.RotateAboutAxis(&x, 180.0f);
        }
        return;
    }
    // For direction (1, 0, 0) the axis is (0, 0, -1) and the angle 90 degrees.
    axis.Normalize();
    m_panelMatrix.RotateAboutAxis(&axis, up.AngleTo(d));
}

CMeshBuilder* CPanelTool::CreatePanel() {
    if (!IsWorldLine(m_world, m_line)) return nullptr;
    const int n = m_line->GetPointNum();
    if (n < 3) return nullptr;
    auto fail = [](int line) -> CMeshBuilder* {
        LogLine("Error: CPanelTool :: CreatePanel() = NULL");
        LogPlace(__FILE__, line);
        return nullptr;
    };
    std::unique_ptr<CMeshBuilder> mesh(new CMeshBuilder);
    std::unique_ptr<CSpaceVertex[]> points(new CSpaceVertex[n]);
    if (mesh == nullptr || points == nullptr) return fail(__LINE__);
    // Turned by the same matrix as the points, so that the normal still fits their plane.
    CVector3 normal(0.0f, 1.0f, 0.0f);
    m_panelMatrix.TransformVector(&normal);
    for (int i = 0; i < n; ++i) {
        m_line->CopyPoint(i, &points[i]);
        m_panelMatrix.TransformVector(&points[i]);
    }
    TriangulateClosedOutline(points.get(), n, normal, mesh.get());
    return mesh.release();
}

CWJObject* CPanelTool::OnCreatePanel(CWJObject* previous) {
    SetPanelDirection(CVector3(0.0f, 1.0f, 0.0f));
    return CreateGeneratedObject(m_world, previous, m_track, "Error: CPanelTool :: OnCreatePanel() = NULL",
                                 [this] { return CreatePanel(); });
}
