// Helpers that the engine's line drawing, picking and editing share: the
// polyline through which a line's curve is drawn and tested, and the pixel
// tests of the views.
#pragma once

#include <cmath>
#include <cstdint>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/CMatrix4.h"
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

// A camera's orthographic projection to the screen, giving what
// CCamera::ProjectOrthoPtr gives, bit for bit: the same two mappings in
// doubles, rounded to float at the same steps, in the same order of
// operations. For the drawings that project every vertex of a large world
// each frame, without the calls, copies and depth the camera's path takes.
// A perspective camera (no mapping) leaves the outputs as they are.
class OrthoProjection {
public:
    explicit OrthoProjection(const CCamera& camera) {
        const CMatrix4* mapping = nullptr;
        switch (camera.GetViewType()) {
            case CCamera::kFront:
                mapping = camera.frontMapping;
                break;
            case CCamera::kTop:
                mapping = camera.topMapping;
                break;
            case CCamera::kLeft:
                mapping = camera.leftMapping;
                break;
            default:
                break;
        }
        m_valid = mapping != nullptr;
        if (!m_valid) return;
        m_first = mapping[CCamera::kScaleOffset].m;
        m_second = mapping[CCamera::kRotation].m;
        m_firstAffine = IsAffine(m_first);
        m_secondAffine = IsAffine(m_second);
        m_across = camera.GetViewType() == CCamera::kLeft ? 2 : 0;
        m_down = camera.GetViewType() == CCamera::kTop ? 2 : 1;
    }

    void Project(const CSpaceVertex& p, float* x, float* y) const {
        if (!m_valid) return;
        float mapped[3] = {p.x, p.y, p.z};
        if (m_firstAffine) {
            TransformAffine(m_first, mapped);
        } else {
            Transform(m_first, mapped);
        }
        if (m_secondAffine) {
            TransformAffine(m_second, mapped);
        } else {
            Transform(m_second, mapped);
        }
        *x = mapped[m_across];
        *y = mapped[m_down];
    }

private:
    // A last column of (0, 0, 0, 1) makes w 1 (or NaN, from an infinite or
    // undefined coordinate, which divides nothing): the division leaves
    // every component as it is.
    static bool IsAffine(const double* m) { return m[3] == 0.0 && m[7] == 0.0 && m[11] == 0.0 && m[15] == 1.0; }
    static void TransformAffine(const double* m, float v[3]) {
        const double x = v[0];
        const double y = v[1];
        const double z = v[2];
        v[0] = static_cast<float>(x * m[0] + y * m[4] + z * m[8] + m[12]);
        v[1] = static_cast<float>(x * m[1] + y * m[5] + z * m[9] + m[13]);
        v[2] = static_cast<float>(x * m[2] + y * m[6] + z * m[10] + m[14]);
    }
    // CMatrix4::TransformPoint on a float position.
    static void Transform(const double* m, float v[3]) {
        const double x = v[0];
        const double y = v[1];
        const double z = v[2];
        double nx = x * m[0] + y * m[4] + z * m[8] + m[12];
        double ny = x * m[1] + y * m[5] + z * m[9] + m[13];
        double nz = x * m[2] + y * m[6] + z * m[10] + m[14];
        const double w = x * m[3] + y * m[7] + z * m[11] + m[15];
        if (std::fabs(w) >= 0.00001) {
            const double inverse = 1.0 / w;
            nx *= inverse;
            ny *= inverse;
            nz *= inverse;
        }
        v[0] = static_cast<float>(nx);
        v[1] = static_cast<float>(ny);
        v[2] = static_cast<float>(nz);
    }

    bool m_valid = false;
    bool m_firstAffine = false;
    bool m_secondAffine = false;
    const double* m_first = nullptr;
    const double* m_second = nullptr;
    int m_across = 0;
    int m_down = 1;
};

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
