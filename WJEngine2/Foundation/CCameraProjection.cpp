// CCamera: carrying points between the world and the pixels of a viewport,
// picking and grid snapping.

#include "WJEngine2/Foundation/CCamera.h"

#include <cmath>
#include <cstdlib>

#include "WJEngine2/Foundation/WJMath3D.h"

namespace {

// trunc(v) as an int, held within the int range (NaN gives 0).
int TruncToInt(float v) {
    // NaN differs even from itself. It has to be caught first, because it fails both range tests
    // below and would reach the cast.
    if (!(v == v)) {
        return 0;
    }
    const float t = std::trunc(v);
    // 2147483520 is the largest float below 2^31, where neighbouring floats lie 128 apart.
    // Converting anything larger to int would be undefined behaviour.
    if (t >= 2147483520.0f) {
        return 2147483520;
    }
    if (t <= -2147483520.0f) {
        return -2147483520;
    }
    return static_cast<int>(t);
}

// The in-plane pair (u, v) of a world point: front (x, y), top (x, z), left
// (z, y).
void InPlane(int viewType, const CSpaceVertex& p, float* u, float* v) {
    if (viewType == CCamera::kTop) {
        *u = p.x;
        *v = p.z;
    } else if (viewType == CCamera::kLeft) {
        *u = p.z;
        *v = p.y;
    } else {
        *u = p.x;
        *v = p.y;
    }
}

// Sets the coordinate along the view normal (front z, top y, left x).
void SetAlongNormal(int viewType, CSpaceVertex* p, const CSpaceVertex& from) {
    // A view type without a view normal leaves p as it is, so ScreenToWorldAtDepth keeps (0, 0, 0)
    // in the perspective view.
    if (viewType == CCamera::kFront) {
        p->z = from.z;
    } else if (viewType == CCamera::kTop) {
        p->y = from.y;
    } else if (viewType == CCamera::kLeft) {
        p->x = from.x;
    }
}

}  // namespace

// The result points at four matrices inside the camera itself, indexed by kScaleOffset to
// kInverseRotation. Null tells the callers below that the view type has no orthographic mapping.
const CMatrix4* CCamera::CurrentMapping() const {
    switch (viewType) {
        case kFront:
            return frontMapping;
        case kTop:
            return topMapping;
        case kLeft:
            return leftMapping;
        default:
            return nullptr;
    }
}

// ---- Projection to the screen -------------------------------------------------

int CCamera::ProjectToViewport(CSpaceVertex* p, int width, int height) const {
    if (p == nullptr) {
        return 0;
    }
    // World to camera space first, then to device coordinates; with row vectors this order amounts
    // to view x projection. Both matrices are read as last built.
    view.TransformPoint(p);
    projection.TransformPoint(p);
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // For 800 x 600, device x 0 gives 401 * 0 + 400 = 400 and device x 1 gives 801. Device y
    // points upwards, so it is subtracted from the height: device y 1 gives 600 - (301 + 300) =
    // -1, just above the top row.
    const float x = (w * 0.5f + 1.0f) * p->x + static_cast<float>(width / 2);
    const float y = h - ((h * 0.5f + 1.0f) * p->y + static_cast<float>(height / 2));
    const float depth = p->z;
    p->Set(x, y, depth);
    // Truncation towards 0 lets x = -0.5 count as column 0, and x = 799.9 as column 799 of 800. A
    // NaN coordinate fails the comparisons and counts as outside. The point has been overwritten
    // by now, whatever the result.
    const float tx = std::trunc(x);
    const float ty = std::trunc(y);
    const bool inside = tx >= 0.0f && tx <= w - 1.0f && ty >= 0.0f && ty <= h - 1.0f && depth >= 0.0f &&
                        depth <= 1.0f;
    return inside ? 1 : 0;
}

int CCamera::ProjectToScreen(CSpaceVertex* position) const {
    return ProjectToViewport(position, viewportWidth, viewportHeight);
}

int CCamera::WorldToScreen(const CSpaceVertex* p, float* x, float* y) const {
    float depth = 0.0f;
    return ProjectWithDepth(p, x, y, &depth);
}

int CCamera::WorldToScreen(const CVector3* vector, float* x, float* y) const {
    if (vector == nullptr) {
        return 0;
    }
    CSpaceVertex p;
    p.Set(vector->x, vector->y, vector->z);
    return WorldToScreen(&p, x, y);
}

int CCamera::ProjectWithDepth(const CSpaceVertex* p, float* x, float* y, float* depth) const {
    if (p == nullptr) {
        return 0;
    }
    if (viewType == kPerspective) {
        // ProjectToViewport overwrites its argument, hence the copy. The outputs are written even
        // for a point that is not visible, so only the result tells whether the pixel can be used.
        CSpaceVertex copy = *p;
        const int result = ProjectToViewport(&copy, viewportWidth, viewportHeight);
        *x = copy.x;
        *y = copy.y;
        *depth = copy.z;
        return result;
    }
    // Orthographic points get no bounds test: the result is 1 even when the pixel falls outside
    // the viewport.
    ProjectOrthoWithDepth(p, x, y, depth);
    return 1;
}

int CCamera::ProjectWithDepth(const CVector3* vector, float* x, float* y, float* depth) const {
    if (vector == nullptr) {
        return 0;
    }
    CSpaceVertex p;
    p.Set(vector->x, vector->y, vector->z);
    return ProjectWithDepth(&p, x, y, depth);
}

int CCamera::ProjectWithDepthCopy(CSpaceVertex p, float* x, float* y, float* depth) const {
    return ProjectWithDepth(&p, x, y, depth);
}

void CCamera::ProjectOrtho(CSpaceVertex p, float* x, float* y) const {
    float depth = 0.0f;
    ProjectOrthoWithDepth(&p, x, y, &depth);
}

int CCamera::ProjectOrthoPtr(const CSpaceVertex* p, float* x, float* y) const {
    if (p != nullptr) {
        ProjectOrtho(*p, x, y);
    }
    return 0;
}

void CCamera::ProjectOrthoToPair(const CSpaceVertex* p, float pair[2]) const {
    if (p != nullptr) {
        ProjectOrtho(*p, &pair[0], &pair[1]);
    }
}

void CCamera::ProjectOrthoWithDepth(const CSpaceVertex* p, float* x, float* y, float* depth) const {
    const CMatrix4* mapping = CurrentMapping();
    if (mapping == nullptr || p == nullptr) {
        return;
    }
    CSpaceVertex mapped = *p;
    // Scale and offset come first, then the rotation. ScreenToWorld undoes them in the reverse
    // order, so a change of order here needs the same change there.
    mapping[kScaleOffset].TransformPoint(&mapped);
    mapping[kRotation].TransformPoint(&mapped);
    float along = mapped.z;
    if (viewType == kTop) {
        *x = mapped.x;
        *y = mapped.z;
        along = mapped.y;
    } else if (viewType == kLeft) {
        *x = mapped.z;
        *y = mapped.y;
        along = mapped.x;
    } else {
        *x = mapped.x;
        *y = mapped.y;
    }
    *depth = along / farDistance;
}

// ---- From the screen to the world -------------------------------------------

CSpaceVertex* CCamera::ScreenToWorld(float x, float y, CSpaceVertex* out) const {
    if (out == nullptr) {
        return out;
    }
    const CMatrix4* mapping = CurrentMapping();
    if (mapping == nullptr) {
        out->Set(0.0f, 0.0f, 0.0f);
        return out;
    }
    CSpaceVertex p;
    // The screen pair goes into the components from which ProjectOrthoWithDepth reads it for the
    // same view, so that the inverse matrices meet the layout the forward ones produce.
    if (viewType == kTop) {
        p.Set(x, 0.0f, y);
    } else if (viewType == kLeft) {
        p.Set(0.0f, y, x);
    } else {
        p.Set(x, y, 0.0f);
    }
    mapping[kInverseRotation].TransformPoint(&p);
    mapping[kInverseScaleOffset].TransformPoint(&p);
    *out = p;
    return out;
}

// The reference is passed by value, so a caller may hand in the point that out refers to:
// ScreenToWorld overwrites that point before the reference is read.
void CCamera::ScreenToWorldAtDepth(float x, float y, CSpaceVertex* out, CSpaceVertex reference) const {
    if (out == nullptr) {
        return;
    }
    // A successful snap has already filled out, including the coordinate along the view normal.
    // Without a node in reach, out is untouched and the exact point is computed instead.
    if (snapToGrid != 0 && SnapToGridDefault(x, y, out, reference) != 0) {
        return;
    }
    ScreenToWorld(x, y, out);
    SetAlongNormal(viewType, out, reference);
}

int CCamera::SnapToGrid(float x, float y, CSpaceVertex* out, CSpaceVertex reference, float tolerance) const {
    if (out == nullptr || CurrentMapping() == nullptr) {
        return 0;
    }
    // The tolerance counts in whole pixels: 6.9 acts as 6.
    const float t = static_cast<float>(TruncToInt(tolerance));
    const float w = static_cast<float>(viewportWidth);
    const float h = static_cast<float>(viewportHeight);
    const float steps[2] = {subgridStep, gridStep};
    for (const float s : steps) {
        CSpaceVertex a;
        CSpaceVertex b;
        ScreenToWorld(0.0f, 0.0f, &a);
        ScreenToWorld(w, h, &b);

        // A grid whose nodes lie 8 pixels apart or less is too fine to show.
        CSpaceVertex origin;
        CSpaceVertex oneStep;
        // One step along the world axis that runs along screen x, which is z in the left view and
        // x in the other two.
        if (viewType == kLeft) {
            oneStep.Set(0.0f, 0.0f, s);
        } else {
            oneStep.Set(s, 0.0f, 0.0f);
        }
        float originX = 0.0f;
        float originY = 0.0f;
        float stepX = 0.0f;
        float stepY = 0.0f;
        ProjectOrtho(origin, &originX, &originY);
        ProjectOrtho(oneStep, &stepX, &stepY);
        // A step of 10 units at 0.5 pixels per unit spans 5 pixels, so this grid is passed over
        // and the next one tried; exactly 8 is still too fine. The test also stops a step of 0,
        // which the divisions below could not take, and the negated form stops NaN.
        if (!(std::fabs(stepX - originX) > 8.0f)) {
            continue;
        }

        float au = 0.0f;
        float av = 0.0f;
        float bu = 0.0f;
        float bv = 0.0f;
        InPlane(viewType, a, &au, &av);
        InPlane(viewType, b, &bu, &bv);
        // Node numbers with one step to spare. With u from 0 to 95 and a step of 10, i0 = -1, i1 =
        // 10 and columns = 15. The differences can exceed the int range when both ends are clamped
        // by TruncToInt, hence long long.
        const long long i0 = TruncToInt(au / s) - 1LL;
        const long long i1 = TruncToInt(bu / s) + 1LL;
        const long long j0 = TruncToInt(av / s) - 1LL;
        const long long j1 = TruncToInt(bv / s) + 1LL;
        const long long columns = std::llabs(i1 - i0 + 4);
        const long long rows = std::llabs(j0 - j1 + 4);

        float v = static_cast<float>(j0) * s;
        for (long long r = 0; r < rows; ++r) {
            float u = static_cast<float>(i0) * s;
            for (long long k = 1; k <= columns; ++k) {
                // u advances before it is used, so the first column tested is i0 + 1; with i0 = -1
                // that is the node at 0.
                u += s;
                CSpaceVertex node;
                if (viewType == kTop) {
                    node.Set(u, 0.0f, v);
                } else if (viewType == kLeft) {
                    node.Set(0.0f, v, u);
                } else {
                    node.Set(u, v, 0.0f);
                }
                float nx = 0.0f;
                float ny = 0.0f;
                ProjectOrtho(node, &nx, &ny);
                // The window is a square with its borders excluded. A node at pixel x 100.4 with
                // tolerance 6 accepts x strictly between 94 and 106. The search ends at the first
                // node that fits, which need not be the nearest.
                if (std::trunc(nx - t) < x && x < std::trunc(nx + t) && std::trunc(ny - t) < y &&
                    y < std::trunc(ny + t)) {
                    // Nodes are tested with 0 along the view normal; the reference's coordinate is
                    // put in only once a node has been chosen.
                    SetAlongNormal(viewType, &node, reference);
                    *out = node;
                    return 1;
                }
            }
            v -= s;
        }
    }
    return 0;
}

int CCamera::SnapToGridDefault(float x, float y, CSpaceVertex* out, CSpaceVertex reference) const {
    return SnapToGrid(x, y, out, reference, 6.0f);
}

void CCamera::Unproject(CSpaceVertex* screen, CSpaceVertex* out) const {
    if (screen == nullptr || out == nullptr) {
        return;
    }
    const float w = static_cast<float>(viewportWidth);
    const float h = static_cast<float>(viewportHeight);
    // This changes the caller's point, so passing the same point again would flip y back.
    screen->y = h - screen->y;
    CSpaceVertex d;
    // Undoes the scaling of ProjectToViewport: in a viewport 800 wide, pixel 801 gives (801 - 400)
    // / 401 = 1. The extra pixel also keeps the divisor above 0 for an empty viewport.
    d.Set((screen->x - w * 0.5f) / (w * 0.5f + 1.0f), (screen->y - h * 0.5f) / (h * 0.5f + 1.0f), screen->z);
    // Copies are inverted so that the camera's own matrices stay intact. The projection is undone
    // before the view, the reverse of the way out.
    CMatrix4 inverseProjection = projection;
    inverseProjection.Invert();
    CMatrix4 inverseView = view;
    inverseView.Invert();
    inverseProjection.TransformPoint(&d);
    inverseView.TransformPoint(&d);
    *out = d;
}

// ---- Picking and the view plane -------------------------------------------------

void CCamera::BuildPickRay(float x, float y) {
    if (viewType == kPerspective) {
        // Each end needs its own screen point, because Unproject flips y in the point it is given.
        CSpaceVertex deep;
        deep.Set(x, y, 0.9995f);
        CSpaceVertex nearPoint;
        nearPoint.Set(x, y, 0.0f);
        Unproject(&deep, &pickRay[0]);
        Unproject(&nearPoint, &pickRay[1]);
        return;
    }
    CVector3 n;
    GetViewNormal(&n);
    const float f = farDistance;
    CSpaceVertex behind;
    behind.Set(-n.x * f, -n.y * f, -n.z * f);
    CSpaceVertex before;
    before.Set(n.x * f, n.y * f, n.z * f);
    // Only the coordinate along the view normal is taken from behind and before. Both ends use the
    // same screen point and so snap to the same node, which keeps the ray parallel to the normal.
    ScreenToWorldAtDepth(x, y, &pickRay[0], behind);
    ScreenToWorldAtDepth(x, y, &pickRay[1], before);
}

void CCamera::GetPickRay(float out[6]) const {
    out[0] = pickRay[0].x;
    out[1] = pickRay[0].y;
    out[2] = pickRay[0].z;
    out[3] = pickRay[1].x;
    out[4] = pickRay[1].y;
    out[5] = pickRay[1].z;
}

int CCamera::IsSegmentOutside(const float* x1, const float* y1, const float* x2, const float* y2) const {
    // The four pointers must not be null. Truncation holds far-off coordinates within the int
    // range before the clipping.
    const int ax = TruncToInt(*x1);
    const int ay = TruncToInt(*y1);
    const int bx = TruncToInt(*x2);
    const int by = TruncToInt(*y2);
    return ClipSegmentToRect(&ax, &ay, &bx, &by, 0, 0, viewportWidth, viewportHeight) == 0 ? 1 : 0;
}

bool CCamera::IsWithinRange(const CSpaceVertex* p, float margin) const {
    if (p == nullptr) {
        return false;
    }
    // Uses the stored far distance, without the depth range scaling of GetFarDistance. With margin
    // 10 and far distance 1000, a point exactly 1010 away is out of range.
    return position.Distance(*p) < margin + farDistance;
}

CVector3* CCamera::GetViewPlaneAxes(CVector3* out) const {
    if (out == nullptr) {
        return out;
    }
    switch (viewType) {
        case kPerspective:
            out->Set(1.0f, 1.0f, 1.0f);
            break;
        case kFront:
            out->Set(1.0f, 1.0f, 0.0f);
            break;
        case kLeft:
            out->Set(0.0f, 1.0f, 1.0f);
            break;
        case kTop:
            out->Set(1.0f, 0.0f, 1.0f);
            break;
        default:
            out->Set(0.0f, 0.0f, 0.0f);
            break;
    }
    return out;
}

CVector3* CCamera::GetViewNormal(CVector3* out) const {
    if (out == nullptr) {
        return out;
    }
    switch (viewType) {
        case kFront:
            out->Set(0.0f, 0.0f, 1.0f);
            break;
        case kLeft:
            out->Set(1.0f, 0.0f, 0.0f);
            break;
        case kTop:
            out->Set(0.0f, 1.0f, 0.0f);
            break;
        default:
            out->Set(0.0f, 0.0f, 0.0f);
            break;
    }
    return out;
}

void CCamera::KeepDepthComponent(CSpaceVertex* p) const {
    if (p == nullptr) {
        return;
    }
    // The coordinate left standing is the one SetAlongNormal would set for the same view.
    if (viewType == kFront) {
        p->x = 0.0f;
        p->y = 0.0f;
    } else if (viewType == kTop) {
        p->x = 0.0f;
        p->z = 0.0f;
    } else if (viewType == kLeft) {
        p->y = 0.0f;
        p->z = 0.0f;
    }
}
