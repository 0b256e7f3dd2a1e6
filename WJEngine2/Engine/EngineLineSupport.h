// Helpers that the engine's line drawing, picking and editing share: the
// polyline through which a line's curve is drawn and tested, and the pixel
// tests of the views.
#pragma once

#include <cmath>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Foundation/CSpaceVertex.h"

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

}  // namespace engine_lines
