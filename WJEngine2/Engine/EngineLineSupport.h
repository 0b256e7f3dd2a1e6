// Helpers that the engine's line drawing, picking and editing share: the
// polyline through which a line's curve is drawn and tested, and the pixel
// tests of the views.
#pragma once

#include <cmath>
#include <cstdint>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/WJMath3D.h"

namespace engine_lines {

// The vertices of a line's curve: its control points for a polyline, its
// NURBS or Bezier samples 0 to N (N the prepared sample count; sample N is
// the last control point) for the other two types. No vertices for a line
// of fewer than two control points or of another type.
inline int CurveVertexCount(const CLine* line) {
    if (line == nullptr || line->GetPointNum() < 2) return 0;
    switch (line->curveType) {
        case CLine::kPolyline:
            return line->GetPointNum();
        case CLine::kNURBS:
            return line->GetNURBSPointNum() + 1;
        case CLine::kBezier:
            return line->GetBezierPointNum() + 1;
        default:
            return 0;
    }
}

inline void GetCurveVertex(CLine* line, int index, CSpaceVertex* out) {
    switch (line->curveType) {
        case CLine::kPolyline:
            line->CopyPoint(index, out);
            break;
        case CLine::kNURBS:
            line->GetNURBSPoint(index, out);
            break;
        case CLine::kBezier:
            line->GetBezierPoint(index, out);
            break;
        default:
            break;
    }
}

// A screen coordinate truncated towards zero to a whole pixel; far-off and
// undefined values are held to a range that every pixel test and driver
// call handles.
inline int TruncToPixel(float value) {
    if (std::isnan(value)) return 0;
    if (value > 1.0e9f) return 1000000000;
    if (value < -1.0e9f) return -1000000000;
    return static_cast<int>(value);
}

// The cursor hits a projected point when it lies strictly inside the box of
// the tolerance about it, the box's bounds truncated to pixels.
inline bool IsCursorOnPoint(int x, int y, float sx, float sy, float tolerance) {
    return TruncToPixel(sx - tolerance) < x && x < TruncToPixel(sx + tolerance) && TruncToPixel(sy - tolerance) < y &&
           y < TruncToPixel(sy + tolerance);
}

// The new selection byte of an element by the mode (1 new selection, 2 add,
// 3 remove) and whether it was hit; false when the mode leaves the element
// as it is.
inline bool ApplyMode(int mode, bool hit, std::uint8_t* value) {
    switch (mode) {
        case 1:
            *value = hit ? 1 : 0;
            return true;
        case 2:
            if (hit) *value = 1;
            return hit;
        case 3:
            if (hit) *value = 0;
            return hit;
        default:
            return false;
    }
}

// Each span of a curve or net is tested as this many stretches.
constexpr int kStretches = 25;
constexpr float kStretchStep = 0.04f;

// The span from a to b passes near the cursor: one of its stretches, both
// ends projected, lies within the tolerance of the cursor (the first such
// stretch ends the search; its start goes to stretchStart when given). A
// stretch whose ends meet on the screen (seen end-on) is tested as the point
// it shows, by plain distance.
inline bool IsSpanUnderCursor(const CCamera* camera, const CSpaceVertex& a, const CSpaceVertex& b, int x, int y,
                              float tolerance, CSpaceVertex* stretchStart = nullptr) {
    const float px = static_cast<float>(x);
    const float py = static_cast<float>(y);
    for (int j = 0; j < kStretches; ++j) {
        CSpaceVertex start;
        CSpaceVertex end;
        LerpPoint(&start, static_cast<float>(j) * kStretchStep, a, b);
        LerpPoint(&end, static_cast<float>(j + 1) * kStretchStep, a, b);
        float sx = 0.0f;
        float sy = 0.0f;
        float ex = 0.0f;
        float ey = 0.0f;
        camera->WorldToScreen(&start, &sx, &sy);
        camera->WorldToScreen(&end, &ex, &ey);
        float distance;
        if (sx == ex && sy == ey) {
            distance = std::hypot(px - sx, py - sy);
        } else {
            distance = std::fabs(SignedDistanceToLine2D(px, py, sx, sy, ex, ey));
        }
        if (distance < tolerance) {
            if (stretchStart != nullptr) *stretchStart = start;
            return true;
        }
    }
    return false;
}

}  // namespace engine_lines
