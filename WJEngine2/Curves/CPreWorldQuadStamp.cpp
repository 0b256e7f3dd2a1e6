/*
 * Builds and resizes the five-point outline of a rectangular stamp and backs up its values while
 * it is edited. The outline points are computed from the corner and the size when they are
 * appended, but a resize works from the points themselves, so a turned outline keeps its
 * directions. A mode switch handles the stamp's own values first and the outline last.
 */
#include "WJEngine2/Curves/CPreWorldQuadStamp.h"

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Foundation/NodeList.h"

namespace {

CSpaceVertex Offset(const CSpaceVertex& p, float dx, float dz) {
    CSpaceVertex q;
    q.Set(p.x + dx, p.y, p.z + dz);
    return q;
}

CSpaceVertex Plus(const CSpaceVertex& p, const CVector3& v) {
    CSpaceVertex q;
    q.Set(p.x + v.x, p.y + v.y, p.z + v.z);
    return q;
}

CVector3 Direction(const CSpaceVertex& from, const CSpaceVertex& to) {
    CVector3 d(to.x - from.x, to.y - from.y, to.z - from.z);
    d.Normalize();
    return d;
}

}  // namespace

CPreWorldQuadStamp::CPreWorldQuadStamp() = default;

CPreWorldQuadStamp::~CPreWorldQuadStamp() { DeleteAllAtHead(outline); }

CLine* CPreWorldQuadStamp::CreateNewLine() { return CreateAtHead(outline); }

bool CPreWorldQuadStamp::DeleteLine(CLine* line) { return DeleteAtHead(outline, line); }

// With corner (1, 0, 2), width 4 and depth 6 the points are (1, 0, 2), (1, 0, 8), (5, 0, 8), (5,
// 0, 2) and (1, 0, 2). The line should be empty beforehand, since points are appended and
// ResizeOutline accepts exactly five.
bool CPreWorldQuadStamp::AddOutlinePoints(CLine* line) {
    if (line == nullptr) return false;
    const CSpaceVertex points[5] = {corner, Offset(corner, 0.0f, depth), Offset(corner, width, depth),
                                    Offset(corner, width, 0.0f), corner};
    for (const CSpaceVertex& p : points) {
        if (line->AddNewPointFromVector(p) == nullptr) return false;
    }
    return true;
}

void CPreWorldQuadStamp::ResizeOutline(CLine* line, float newWidth, float newDepth) {
    if (line == nullptr || line->GetPointNum() != 5) return;
    // Point 0 is the fixed pivot. It and both edge directions are read before any point is
    // written, so the new positions depend on the old outline alone.
    const CSpaceVertex p0 = *line->GetPoint(0);
    const CVector3 u = Direction(p0, *line->GetPoint(1)) * newWidth;
    const CVector3 v = Direction(p0, *line->GetPoint(3)) * newDepth;
    width = newWidth;
    depth = newDepth;
    const CSpaceVertex p1 = Plus(p0, u);
    const CSpaceVertex p2 = Plus(p1, v);
    const CSpaceVertex p3 = Plus(p0, v);
    line->SetPoint(1, &p1);
    line->SetPoint(2, &p2);
    line->SetPoint(3, &p3);
    // The last point repeats the first; writing it again keeps the outline closed.
    line->SetPoint(4, &p0);
    line->PrepeareSplineData();
}

bool CPreWorldQuadStamp::HasSelection() const { return outline != nullptr && outline->HasSelection(); }

void CPreWorldQuadStamp::SwitchToMode(std::int32_t requestedMode, std::uint8_t keep) {
    if (requestedMode == mode || (requestedMode != 1 && requestedMode != 2)) return;
    mode = requestedMode;
    if (requestedMode == 2) {
        cornerBackup = corner;
        widthBackup = width;
        depthBackup = depth;
        polygonsWidthBackup = polygonsWidth;
        polygonsHeightBackup = polygonsHeight;
    } else if (keep == 0) {
        corner = cornerBackup;
        width = widthBackup;
        depth = depthBackup;
        polygonsWidth = polygonsWidthBackup;
        polygonsHeight = polygonsHeightBackup;
    }
    // A stamp without an outline has nothing more to switch and keeps the mode set above.
    if (outline == nullptr) return;
    outline->SwitchToMode(requestedMode, keep);
    // The outline stays in mode 1 when it has no memory for its backup.
    if (requestedMode == 2 && outline->GetMode() != 2) mode = 1;
}
