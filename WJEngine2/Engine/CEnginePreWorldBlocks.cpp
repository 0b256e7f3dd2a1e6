// Blocks laid along pre-world splines, and quad stamps that attach to each
// other while they are dragged.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CPreWorld.h"
#include "WJEngine2/Curves/CPreWorldQuadStamp.h"
#include "WJEngine2/Curves/CPreWorldSpline.h"
#include "WJEngine2/Curves/CPreWorldSplineBlock.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/WJMath3D.h"

namespace {

// Each span between two Bezier samples is walked in this many pieces.
constexpr int kPiecesPerSpan = 500;
constexpr float kPieceStep = 0.002f;
// A dragged stamp attaches to a point of another stamp this close on screen.
constexpr float kAttachPixels = 6.0f;
constexpr float kDegreesPerRadian = 57.29578f;

// to - from.
CVector3 VectorFromTo(const CSpaceVertex& from, const CSpaceVertex& to) {
    return CVector3(to.x - from.x, to.y - from.y, to.z - from.z);
}

CSpaceVertex Offset(const CSpaceVertex& p, const CVector3& v, float scale) {
    CSpaceVertex out;
    out.Set(p.x + v.x * scale, p.y + v.y * scale, p.z + v.z * scale);
    return out;
}

// A direction turned by 90 degrees about the vertical axis.
CVector3 TurnAboutVertical(const CVector3& d) { return CVector3(d.z, d.y, -d.x); }

// The direction across the strip of a piece running from a to b.
CVector3 SideDirection(const CSpaceVertex& a, const CSpaceVertex& b) {
    CVector3 direction = VectorFromTo(a, b);
    direction.Normalize();
    CVector3 side = TurnAboutVertical(direction);
    side.Normalize();
    return side;
}

// The prepared Bezier curve of the line walked from sample 0 to the last one
// in pieces: visit(span, piece, from, to) for span 1 .. sample count and
// piece 0 .. 499.
template <class Visit>
void WalkBezierPieces(CLine* line, Visit&& visit) {
    const int samples = line->GetBezierPointNum();
    CSpaceVertex previous;
    line->GetBezierPoint(0, &previous);
    for (int i = 1; i <= samples; ++i) {
        CSpaceVertex current;
        line->GetBezierPoint(i, &current);
        for (int j = 0; j < kPiecesPerSpan; ++j) {
            CSpaceVertex a;
            CSpaceVertex b;
            LerpPoint(&a, kPieceStep * static_cast<float>(j), previous, current);
            LerpPoint(&b, kPieceStep * static_cast<float>(j + 1), previous, current);
            visit(i, j, a, b);
        }
        previous = current;
    }
}

void SetBlock(CPreWorldSplineBlock* block, float length, float width, int regionsAcross, int regionsAlong,
              int polygonsWidth, int polygonsHeight, const CSpaceVertex& start) {
    block->length = length;
    block->width = width;
    block->regionsAcross = regionsAcross;
    block->regionsAlong = regionsAlong;
    block->polygonsWidth = polygonsWidth;
    block->polygonsHeight = polygonsHeight;
    block->startPoint = start;
}

// The block's side direction and its two corners at its width.
void PlaceBlockCorners(CPreWorldSplineBlock* block, const CVector3& side) {
    block->sideDirection = side;
    block->corners[0] = Offset(block->startPoint, side, block->width);
    block->corners[1] = Offset(block->startPoint, side, -block->width);
}

// A new Bezier line beside the control points of the line: each point moved
// by the offset along the normalised sum of its incoming and outgoing
// directions, each turned about the vertical. Null when it cannot be made.
CLine* MakeSideLine(const CLine* line, float offset) {
    CLine* side = new CLine;
    if (side == nullptr) return nullptr;
    const int count = line->GetPointNum();
    for (int k = 0; k < count; ++k) {
        CSpaceVertex point;
        line->CopyPoint(k, &point);
        if (count > 1) {
            CVector3 incoming;
            CVector3 outgoing;
            CSpaceVertex other;
            if (k > 0) {
                line->CopyPoint(k - 1, &other);
                incoming = VectorFromTo(other, point);
            }
            if (k < count - 1) {
                line->CopyPoint(k + 1, &other);
                outgoing = VectorFromTo(point, other);
            }
            incoming.Normalize();
            outgoing.Normalize();
            CVector3 across = TurnAboutVertical(incoming) + TurnAboutVertical(outgoing);
            across.Normalize();
            point = Offset(point, across, offset);
        }
        if (side->AddNewPointFromVector(point) == nullptr) {
            delete side;
            return nullptr;
        }
    }
    side->curveType = CLine::kBezier;
    side->PrepeareSplineData();
    return side;
}

float ScreenDistance(const float a[2], const float b[2]) {
    const float dx = a[0] - b[0];
    const float dy = a[1] - b[1];
    return std::sqrt(dx * dx + dy * dy);
}

// The outline's points and their orthographic projections.
struct SProjectedOutline {
    std::vector<CSpaceVertex> points;
    std::vector<float> screen;  // x, y per point

    SProjectedOutline(const CLine* line, const CCamera* camera) {
        const int count = line->GetPointNum();
        points.resize(static_cast<std::size_t>(count));
        screen.assign(static_cast<std::size_t>(count) * 2, 0.0f);
        for (int k = 0; k < count; ++k) {
            line->CopyPoint(k, &points[static_cast<std::size_t>(k)]);
            camera->ProjectOrthoPtr(&points[static_cast<std::size_t>(k)], &screen[2 * static_cast<std::size_t>(k)],
                                    &screen[2 * static_cast<std::size_t>(k) + 1]);
        }
    }
    int Count() const { return static_cast<int>(points.size()); }
    const float* At(int k) const { return &screen[2 * static_cast<std::size_t>(k)]; }
};

// Two points of one outline that may bound an edge: neighbours by index,
// unless one of them is point 0 or point 3, which meet across the closing
// edge.
bool MayBoundEdge(int p, int q) {
    if (p == 0 || p == 3 || q == 0 || q == 3) return true;
    return std::abs(p - q) == 1;
}

bool SamePosition(const CSpaceVertex& a, const CSpaceVertex& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

}  // namespace

void CEngine::CreatePreWorldSplineBlocks(CPreWorldSpline* spline, float length, float width, int regionsAcross,
                                         int regionsAlong, int polygonsWidth, int polygonsHeight) {
    if (spline == nullptr) return;
    CLine* line = spline->GetLine();
    if (line == nullptr || line->curveType != CLine::kBezier) return;
    if (!(length > 0.0f)) return;

    float total = 0.0f;
    CVector3 lastDirection;
    WalkBezierPieces(line, [&](int, int, const CSpaceVertex& a, const CSpaceVertex& b) {
        total += a.Distance(b);
        lastDirection = VectorFromTo(a, b);
    });
    const float quotient = total / length;
    // The block count must stay an int.
    if (!(quotient < static_cast<float>(std::numeric_limits<int>::max() - 128))) return;
    const int blockCount = static_cast<int>(quotient) + 1;

    while (spline->GetSplBlocks() != nullptr) spline->DeleteSplBlock(spline->GetSplBlocks()->GetLast());

    // Stretch the curve's end so that the blocks fit it.
    lastDirection.Normalize();
    if (line->GetPointNum() > 0) {
        CSpaceVertex* last = line->GetPoint(line->GetPointNum() - 1);
        *last = Offset(*last, lastDirection, length * static_cast<float>(blockCount) - total);
    }
    line->PrepeareSplineData();

    CPreWorldSplineBlock* first = spline->CreateNewSplBlock();
    if (first == nullptr) {
        LogLine("Error: CPreWorldSpline :: CreateNewSplBlock() = NULL");
        LogPlace(__FILE__, __LINE__);
        return;
    }
    for (int k = 1; k < blockCount; ++k) {
        if (first->AddNew() == nullptr) {
            LogLine("Error: CPreWorldSplineBlock :: AddNew() = NULL");
            LogPlace(__FILE__, __LINE__);
        }
    }

    CSpaceVertex start;
    line->GetBezierPoint(0, &start);
    SetBlock(first, length, width, regionsAcross, regionsAlong, polygonsWidth, polygonsHeight, start);

    CPreWorldSplineBlock* current = first;
    float walked = 0.0f;
    WalkBezierPieces(line, [&](int span, int piece, const CSpaceVertex& a, const CSpaceVertex& b) {
        if (span == 1 && piece == 0) PlaceBlockCorners(first, SideDirection(a, b));
        walked += a.Distance(b);
        if (walked >= length && current != nullptr) {
            walked = 0.0f;
            current = current->GetNext();
            if (current != nullptr) {
                SetBlock(current, length, width, regionsAcross, regionsAlong, polygonsWidth, polygonsHeight, b);
                PlaceBlockCorners(current, SideDirection(a, b));
            }
        }
    });

    delete spline->sideLine1;
    spline->sideLine1 = MakeSideLine(line, -width);
    delete spline->sideLine2;
    spline->sideLine2 = MakeSideLine(line, width);
}

void CEngine::AttachPreWorldQuadStamp(CPreWorldQuadStamp* stamp, CCamera* camera) {
    if (stamp == nullptr || camera == nullptr || preWorld == nullptr) return;
    // Screen distances exist only in the orthographic views.
    if (camera->GetViewType() == CCamera::kPerspective) return;
    CLine* outline = stamp->GetLine();
    CPreWorldQuadStamp* stamps = preWorld->GetQuadStampList();
    if (outline == nullptr || stamps == nullptr) return;

    const SProjectedOutline dragged(outline, camera);

    // The nearest pair of points, the first of equals.
    float nearest = std::numeric_limits<float>::max();
    int a1 = -1;
    int b1 = -1;
    CPreWorldQuadStamp* target = nullptr;
    for (CPreWorldQuadStamp* other = stamps->GetFirst(); other != nullptr; other = other->GetNext()) {
        if (other == stamp || other->GetLine() == nullptr) continue;
        const SProjectedOutline candidate(other->GetLine(), camera);
        for (int a = 0; a < dragged.Count(); ++a) {
            for (int b = 0; b < candidate.Count(); ++b) {
                const float distance = ScreenDistance(dragged.At(a), candidate.At(b));
                if (distance < nearest) {
                    nearest = distance;
                    a1 = a;
                    b1 = b;
                    target = other;
                }
            }
        }
    }
    if (target == nullptr || nearest > kAttachPixels) return;

    // The nearest pair among the other points of the two outlines.
    const SProjectedOutline fixed(target->GetLine(), camera);
    nearest = std::numeric_limits<float>::max();
    int a2 = -1;
    int b2 = -1;
    for (int a = 0; a < dragged.Count(); ++a) {
        if (a == a1) continue;
        for (int b = 0; b < fixed.Count(); ++b) {
            if (b == b1) continue;
            const float distance = ScreenDistance(dragged.At(a), fixed.At(b));
            if (distance < nearest) {
                nearest = distance;
                a2 = a;
                b2 = b;
            }
        }
    }
    if (a2 < 0 || !MayBoundEdge(a1, a2) || !MayBoundEdge(b1, b2)) return;

    const CSpaceVertex pointA1 = dragged.points[static_cast<std::size_t>(a1)];
    const CSpaceVertex pointB1 = fixed.points[static_cast<std::size_t>(b1)];
    const CSpaceVertex pointB2 = fixed.points[static_cast<std::size_t>(b2)];
    CVector3 edgeA = VectorFromTo(pointA1, dragged.points[static_cast<std::size_t>(a2)]);
    CVector3 edgeB = VectorFromTo(pointB1, pointB2);
    edgeA.Normalize();
    edgeB.Normalize();
    float angle = 0.0f;
    const float lengthA = edgeA.Length();
    const float lengthB = edgeB.Length();
    if (lengthA != 0.0f && lengthB != 0.0f) {
        float cosine = edgeA.Dot(edgeB) / (lengthA * lengthB);
        if (cosine > 1.0f) cosine = 1.0f;
        if (cosine < -1.0f) cosine = -1.0f;
        angle = std::acos(cosine) * kDegreesPerRadian;
    }
    CVector3 axis = edgeA;
    axis.Cross(edgeB);
    axis.Normalize();

    CSpaceVertex pivot = pointA1;
    RotateLinePoints(outline, camera, &axis, angle, 255, &pivot);
    CVector3 shift = VectorFromTo(pointA1, pointB1);
    MoveLinePoints(outline, camera, &shift, 255);
    stamp->corner = Offset(stamp->corner, shift, 1.0f);

    // Put the two moved points exactly on the other stamp's.
    CSpaceVertex movedA1;
    CSpaceVertex movedA2;
    outline->CopyPoint(a1, &movedA1);
    outline->CopyPoint(a2, &movedA2);
    for (int k = 0; k < outline->GetPointNum(); ++k) {
        CSpaceVertex point;
        outline->CopyPoint(k, &point);
        if (SamePosition(point, movedA1)) {
            outline->SetPoint(k, &pointB1);
        } else if (SamePosition(point, movedA2)) {
            outline->SetPoint(k, &pointB2);
        }
    }
    outline->PrepeareSplineData();
}
