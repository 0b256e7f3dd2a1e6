// Picking, rectangle selection and the move, rotate and scale workers of one
// line. The pre-world's outline picks and transforms run them on their own
// lines.
#include "WJEngine2/Engine/CEngine.h"

#include <algorithm>
#include <cmath>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Engine/EngineLineSupport.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/WJMath3D.h"
#include "WJEngine2/World/CWorld.h"

using engine_lines::ApplyMode;
using engine_lines::CurveVertexCount;
using engine_lines::GetCurveVertex;
using engine_lines::IsSpanUnderCursor;

namespace {

// Reaches handed to the cursor tests and to the grid snap. The segment pick is given a larger one
// than the pick of a whole line.
constexpr float kPointTolerance = 3.0f;
constexpr float kSegmentTolerance = 4.0f;
constexpr float kLineTolerance = 2.5f;
constexpr float kSnapTolerance = 2.0f;

// Applies the mode to every point of the line that shows on the screen, hit
// or not by isHit(index, screenX, screenY); true when any point was hit.
template <class HitTest>
bool MarkPointsOnScreen(CLine* line, const CCamera* camera, int mode, HitTest&& isHit) {
    bool any = false;
    for (int i = 0; i < line->GetPointNum(); ++i) {
        CSpaceVertex point;
        line->CopyPoint(i, &point);
        float sx = 0.0f;
        float sy = 0.0f;
        // A point that does not project to the screen keeps its selection and cannot count as a
        // hit.
        if (camera->WorldToScreen(&point, &sx, &sy) == 0) continue;
        const bool hit = isHit(i, sx, sy);
        // The loop goes on after a hit, because ApplyMode has to be asked about the missed points
        // as well.
        if (hit) any = true;
        std::uint8_t value = line->IsPointSelected(i);
        // The selection is written back only when ApplyMode says so; otherwise the point stays as
        // it was.
        if (ApplyMode(mode, hit, &value)) line->SetPointSelected(i, value);
    }
    return any;
}

// The control segment that holds span u of the curve (the span from vertex
// u - 1 to vertex u): the span itself for a polyline; for a Bezier line the
// segment its first sample belongs to, S samples to a segment; for a NURBS
// line the line's own mapping, which spreads the samples of a short line
// over its padded control array.
int ControlSegmentOfSpan(const CLine* line, int u) {
    switch (line->curveType) {
        case CLine::kPolyline:
            return u - 1;
        case CLine::kBezier:
            // With 10 samples to a segment, spans 1 to 10 give segment 0 and span 11 gives (11 -
            // 1) / 10 = 1. A sample count of zero would divide by zero, so it gives segment 0.
            return line->samplesPerSegment > 0 ? (u - 1) / line->samplesPerSegment : 0;
        default:
            return line->GetSegmentBySample(u - 1);
    }
}

}  // namespace

// Mode 1 asks the line and ignores the index, modes 2 and 3 ask the point, and 255 takes
// everything. Any other mode chooses nothing, so the transform workers then leave the points
// alone.
bool CEngine::IsPointChosen(const CLine* line, int index, int mode) {
    switch (mode) {
        case 1:
            return line->selected != 0;
        case 2:
        case 3:
            return line->IsPointSelected(index) != 0;
        case 255:
            return true;
        default:
            return false;
    }
}

// Common end of the move, rotate and scale workers. They clear line->modified first, so afterwards
// the flag tells whether this very call changed a point. The spline data is prepared before the
// roads are updated, so the roads are not updated against the old curve. Without a world the line
// is still finished.
void CEngine::FinishLineEdit(CLine* line, bool changed) {
    if (!changed) return;
    line->modified = 1;
    line->PrepeareSplineData();
    if (world != nullptr) world->UpdateRoadsOfLine(line);
}

// Lines that are not AI paths pass whatever the filter is. For AI paths a filter of -2 lets all
// through; otherwise the number must match, so filter 3 passes path 3 and stops path 4.
bool CEngine::PassesAIPathFilter(const CLine* line) const {
    return line->aiPath == 0 || aiPathLevelFilter == -2 || aiPathLevelFilter == line->aiPathNumber;
}

int CEngine::PickPointOfLine(CLine* line, CCamera* camera, int x, int y, int mode, int makeCurrent) {
    if (line == nullptr || camera == nullptr) return 0;
    // A point pick ends the selection of the line as a whole, even when no point is hit.
    line->selected = 0;
    const bool hit = MarkPointsOnScreen(line, camera, mode, [&](int i, float sx, float sy) {
        const bool onPoint = engine_lines::IsCursorOnPoint(x, y, sx, sy, kPointTolerance);
        // When several points lie under the cursor the one with the highest index becomes current,
        // since the walk does not stop at the first.
        if (onPoint && makeCurrent != 0) line->currentPoint = i;
        return onPoint;
    });
    return hit ? 1 : 0;
}

int CEngine::SelectPointsOfLineInRect(CLine* line, CCamera* camera, int mode) {
    if (line == nullptr || camera == nullptr) return 0;
    // Cleared before the filter test, so a line that the filter stops loses its whole-line
    // selection too.
    line->selected = 0;
    if (!PassesAIPathFilter(line)) return 0;
    // The rectangle may be dragged in any direction, so its corners are put in order first: a drag
    // from (200, 50) to (100, 80) spans x 100 to 200 and y 50 to 80.
    const float minX = std::min(rectangleScreenStart[0], rectangleScreenEnd[0]);
    const float maxX = std::max(rectangleScreenStart[0], rectangleScreenEnd[0]);
    const float minY = std::min(rectangleScreenStart[1], rectangleScreenEnd[1]);
    const float maxY = std::max(rectangleScreenStart[1], rectangleScreenEnd[1]);
    const bool inside = MarkPointsOnScreen(line, camera, mode, [&](int, float sx, float sy) {
        // The comparisons are strict: a point on the border is outside, and a rectangle without
        // width or height holds nothing.
        return minX < sx && sx < maxX && minY < sy && sy < maxY;
    });
    return inside ? 1 : 0;
}

// Walks the spans of the curve, not of the control points, and stops at the first one under the
// cursor. That span is then mapped back to the control segment whose two end points are marked.
int CEngine::PickSegmentOfLine(CLine* line, CCamera* camera, int x, int y, int mode) {
    if (line == nullptr || camera == nullptr) return 0;
    const int count = CurveVertexCount(line);
    // A span needs two vertices; this also guards the read of vertex 0 below.
    if (count < 2) return 0;
    CSpaceVertex previous;
    GetCurveVertex(line, 0, &previous);
    for (int u = 1; u < count; ++u) {
        CSpaceVertex current;
        GetCurveVertex(line, u, &current);
        if (IsSpanUnderCursor(camera, previous, current, x, y, kSegmentTolerance)) {
            const int first = ControlSegmentOfSpan(line, u);
            // Modes 1 and 2 select both end points of the segment and mode 3 deselects them. Any
            // other mode only reports the hit.
            if (mode == 1 || mode == 2 || mode == 3) {
                const std::uint8_t value = mode == 3 ? 0 : 1;
                line->SetPointSelected(first, value);
                line->SetPointSelected(first + 1, value);
            }
            return 1;
        }
        previous = current;
    }
    return 0;
}

int CEngine::PickLine(CLine* line, CCamera* camera, int x, int y, int mode) {
    if (line == nullptr || camera == nullptr || !PassesAIPathFilter(line)) return 0;
    const int count = CurveVertexCount(line);
    if (count < 2) return 0;
    CSpaceVertex previous;
    GetCurveVertex(line, 0, &previous);
    for (int u = 1; u < count; ++u) {
        CSpaceVertex current;
        GetCurveVertex(line, u, &current);
        const bool hit = IsSpanUnderCursor(camera, previous, current, x, y, kLineTolerance);
        // Read again for each span, because an earlier miss may already have changed the line's
        // selection through ApplyMode.
        std::uint8_t value = line->selected != 0 ? 1 : 0;
        if (ApplyMode(mode, hit, &value)) line->selected = value;
        // The mode must be applied before this return. Stopping here also keeps one pick from
        // being applied to later spans of the same line.
        if (hit) return 1;
        previous = current;
    }
    return 0;
}

void CEngine::MoveLinePoints(CLine* line, CCamera* camera, CVector3* vector, int mode) {
    if (line == nullptr || camera == nullptr || vector == nullptr) return;
    line->modified = 0;
    bool changed = false;
    for (int i = 0; i < line->GetPointNum(); ++i) {
        if (!IsPointChosen(line, i, mode)) continue;
        CSpaceVertex moved;
        line->CopyPoint(i, &moved);
        moved.Set(moved.x + vector->x, moved.y + vector->y, moved.z + vector->z);
        // The plain move is stored first, so it stands when the grid snap below finds nothing.
        line->SetPoint(i, &moved);
        changed = true;
        // Only the point modes snap. Each point snaps by itself, so points moved together can end
        // with slightly different offsets; whole-line moves keep the line's shape.
        if ((mode == 2 || mode == 3) && snapToGrid != 0) {
            float sx = 0.0f;
            float sy = 0.0f;
            camera->ProjectOrtho(moved, &sx, &sy);
            CSpaceVertex snapped;
            if (camera->SnapToGrid(sx, sy, &snapped, moved, kSnapTolerance) != 0) line->SetPoint(i, &snapped);
        }
    }
    FinishLineEdit(line, changed);
}

void CEngine::RotateLine(CLine* line, CCamera* camera, CVector3* axis, float angle, int mode) {
    if (line == nullptr || camera == nullptr || axis == nullptr) return;
    axis->Normalize();
    // After normalising, a usable axis has length 1. One that is still shorter than 0.1 has no
    // direction to turn about, and the line is left untouched.
    if (axis->Length() < 0.1f) return;
    RotateLinePoints(line, camera, axis, angle, mode, &transformGizmo.selectionCentre);
}

void CEngine::RotateLinePoints(CLine* line, CCamera* camera, CVector3* axis, float angle, int mode,
                               CSpaceVertex* centre) {
    if (line == nullptr || camera == nullptr || axis == nullptr || centre == nullptr) return;
    // The centre may lie in memory the loop changes (a stamp's corner does
    // not, a caller's point of this line would): use its value.
    const CSpaceVertex pivot = *centre;
    line->modified = 0;
    bool changed = false;
    for (int i = 0; i < line->GetPointNum(); ++i) {
        if (!IsPointChosen(line, i, mode)) continue;
        CSpaceVertex point;
        line->CopyPoint(i, &point);
        // The turn is made on the offset from the pivot and the pivot is added back. With pivot
        // (10, 0, 0), point (12, 0, 0) has offset (2, 0, 0) and stays 2 units from the pivot
        // whatever the angle.
        CSpaceVertex offset = point - pivot;
        axis->RotateVector(&offset, angle);
        const CSpaceVertex turned = pivot + offset;
        line->SetPoint(i, &turned);
        changed = true;
    }
    FinishLineEdit(line, changed);
}

void CEngine::ScaleLinePoints(CLine* line, CCamera* camera, float xSwitch, float ySwitch, float zSwitch, float factor,
                              int mode) {
    if (line == nullptr || camera == nullptr) return;
    line->modified = 0;
    CSpaceVertex pivot;
    // The pivot is fixed before the loop; taken again inside it, the box centre would drift as
    // points move. It is asked of the line without the mode, so it does not depend on which points
    // are chosen.
    if (pivotMode == 1) {
        pivot = mainCursor;
    } else {
        line->GetBoundingBoxCenter(&pivot);
    }
    bool changed = false;
    for (int i = 0; i < line->GetPointNum(); ++i) {
        if (!IsPointChosen(line, i, mode)) continue;
        CSpaceVertex point;
        line->CopyPoint(i, &point);
        CSpaceVertex offset = point - pivot;
        // A switch is on when it is not zero; its size does not matter. With pivot x 10, point x
        // 14 and factor 0.5, the offset 4 becomes 2 and the point lands on x 12.
        if (xSwitch != 0.0f) offset.x *= factor;
        if (ySwitch != 0.0f) offset.y *= factor;
        if (zSwitch != 0.0f) offset.z *= factor;
        const CSpaceVertex scaled = pivot + offset;
        line->SetPoint(i, &scaled);
        // Set for each chosen point even if the factor is 1, so the spline data is then prepared
        // again as well.
        changed = true;
    }
    FinishLineEdit(line, changed);
}
