// The top of a plateau: each clip-flagged terrain polygon, raised by the
// plateau's depth, is cut by the top outline T (the inset ring where the
// slope reaches the top) and the part inside T goes into the build's mesh
// builder as one quad or a fan of triangles around its centre.
#include <cstdint>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CGeomPlane.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/WJMath3DContourUV.h"
#include "WJEngine2/Foundation/WJMath3DIntersect.h"
#include "WJEngine2/Objects/CMeshBuilder.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/World/CWorld.h"

namespace {

constexpr float kPlateauEpsilon = 1e-6f;   // squared distance of coinciding positions
constexpr float kContourEpsilon = 0.001f;  // squared distance of an edge on the contour
constexpr float kSideEpsilon = 0.001f;     // signed distance off a plane
// Distances within this band count as neither side, so a point practically on the plane does not
// decide what is inside.
constexpr int kMaxCrossings = 16;
// Room for one clipped polygon's outline; AddToOutline ignores points beyond it.
constexpr int kMaxOutline = 64;
constexpr int kMaxWalkSteps = 1023;

bool Coincide(const CSpaceVertex& a, const CSpaceVertex& b) { return SquaredDistance(a, b) <= kPlateauEpsilon; }

// Works on a copy, so the caller's vertex is untouched. The shift equals f in length only if v has
// unit length.
CSpaceVertex Offset(const CSpaceVertex& p, const CVector3& v, float f) {
    CSpaceVertex out = p;
    out.x += v.x * f;
    out.y += v.y * f;
    out.z += v.z * f;
    return out;
}

// Appends the position unless it coincides with one already there or the
// outline is full.
void AddToOutline(CSpaceVertex* outline, int* count, const CSpaceVertex& p) {
    if (*count >= kMaxOutline) return;
    // Dropping repeats means a closed outline is stored without its first point at the end, which
    // the wrap-around in the triangle fan counts on.
    for (int i = 0; i < *count; ++i) {
        if (Coincide(outline[i], p)) return;
    }
    outline[(*count)++] = p;
}

// The caller passes its own file and line, so the log points to the check that failed and not to
// this helper.
void LogInnerError(const char* file, int line) {
    LogLine("EngineError: CEngine :: CreatePlateau(), Inner error of engine, when creating the plateau");
    LogPlace(file, line);
}

}  // namespace

// Sorts the polygon's edges by flag: 2 lies on the raised contour, 1 is crossed by T, 0 is
// neither. Crossed edges are shortened in place to their part inside T, replaced notes which ends
// moved, and the crossings tell MakeTopPartPlateauContour where to change between polygon and T.
void CEngine::CrossPolygonWithTopOutline(CSpaceVertex (*edges)[2], SPlateauCrossing* crossings,
                                         const CSpaceVertex* outline, CLine* contour, std::int32_t* edgeFlags,
                                         std::uint8_t (*replaced)[2], const CVector3* up, float depth, int edgeCount,
                                         int* crossingCount, int tCount, bool relativeNormal) {
    if (edges == nullptr || crossings == nullptr || outline == nullptr || contour == nullptr || edgeFlags == nullptr ||
        replaced == nullptr || up == nullptr || crossingCount == nullptr || tCount <= 0) {
        return;
    }
    const int points = contour->GetPointNum();
    // The direction a contour point is lifted or a T segment swept along.
    auto lift = [&](int controlPoint) {
        // The plain up vector is the default; with relativeNormal the direction is worked out anew
        // at the contour point, so it can differ from one T segment to the next.
        CVector3 direction = *up;
        if (relativeNormal && world != nullptr && points > 0) {
            CSpaceVertex p;
            contour->CopyPoint(controlPoint % points, &p);
            world->CalcClipMarkedPatchNormal(&p, &direction);
        }
        return direction;
    };

    for (int k = 0; k < edgeCount; ++k) {
        // An edge on the raised contour line lies on the border of the area.
        bool onContour = false;
        // Stops one short because a contour segment needs two points; the contour repeats its
        // start at the end, so the last segment is covered as well.
        for (int i = 0; i + 1 < points && !onContour; ++i) {
            CSpaceVertex a;
            CSpaceVertex b;
            contour->CopyPoint(i, &a);
            contour->CopyPoint(i + 1, &b);
            // Both ends use the direction of the first point, so the raised segment stays parallel
            // to the one on the ground.
            const CVector3 n = lift(i);
            a = Offset(a, n, depth);
            b = Offset(b, n, depth);
            const CSpaceVertex& s = edges[k][0];
            const CSpaceVertex& e = edges[k][1];
            onContour = (SquaredDistance(s, a) <= kContourEpsilon && SquaredDistance(e, b) <= kContourEpsilon) ||
                        (SquaredDistance(s, b) <= kContourEpsilon && SquaredDistance(e, a) <= kContourEpsilon);
        }
        if (onContour) {
            edgeFlags[k] = 2;
            // A border edge is not cut, and the outline walk leaves it out.
            continue;
        }

        for (int j = 0; j < tCount; ++j) {
            const CSpaceVertex& t0 = outline[j];
            const CSpaceVertex& t1 = outline[(j + 1) % tCount];
            const CVector3 sweep = lift(j);
            // T and the raised edge need not lie at the same height, so each T segment is
            // stretched into an upright strip. With depth 2 it reaches 3 down and 3 up.
            const float reach = 1.5f * depth;
            const CSpaceVertex strip[4] = {Offset(t0, sweep, -reach), Offset(t1, sweep, -reach),
                                           Offset(t1, sweep, reach), Offset(t0, sweep, reach)};
            const CSpaceVertex first[3] = {strip[0], strip[1], strip[2]};
            const CSpaceVertex second[3] = {strip[0], strip[2], strip[3]};
            CSpaceVertex hit;
            // The strip is tested as two triangles. The second is tried only if the first is
            // missed, so hit belongs to the triangle that was struck.
            if (IntersectSegmentTriangle(edges[k], first, &hit) == 0 &&
                IntersectSegmentTriangle(edges[k], second, &hit) == 0) {
                continue;
            }
            edgeFlags[k] = 1;
            bool known = false;
            // An edge through a corner of T strikes two strips at one point. Storing it once keeps
            // the number of crossings even, which MakePlateauTopPart checks.
            for (int c = 0; c < *crossingCount; ++c) known = known || Coincide(crossings[c].position, hit);
            if (!known && *crossingCount < kMaxCrossings) {
                crossings[*crossingCount].segment = j;
                crossings[*crossingCount].edge = k;
                crossings[*crossingCount].position = hit;
                ++*crossingCount;
            }

            // Which end is inside T: count the cuts of T by the plane through
            // the crossing along the edge and the sweep on either side of the
            // strip's plane; the side with an odd count is inside.
            const CVector3 along = Difference(edges[k][1], edges[k][0]);
            const CSpaceVertex testTriangle[3] = {hit, Offset(hit, along, 1.0f), Offset(hit, sweep, 1.0f)};
            CGeomPlane test;
            test.SetFromTriangle(testTriangle);
            const CSpaceVertex stripTriangle[3] = {t0, t1, Offset(t0, sweep, 1.0f)};
            CGeomPlane stripPlane;
            stripPlane.SetFromTriangle(stripTriangle);
            int positive = 0;
            int negative = 0;
            for (int m = 0; m < tCount; ++m) {
                CSpaceVertex cut;
                if (test.IntersectSegment(outline[m], outline[(m + 1) % tCount], &cut) == 0) continue;
                // The plane passes through the crossing itself, and that cut says nothing about
                // which side is inside.
                if (Coincide(cut, hit)) continue;
                const float side = stripPlane.GetSignedDistance(cut);
                if (side > kSideEpsilon) ++positive;
                if (side < -kSideEpsilon) ++negative;
            }
            float inside = 0.0f;
            // For a square T cut straight across, the plane meets it at the crossing and at one
            // point opposite. That single cut is odd and names the inner side.
            if (positive % 2 == 1) inside = 1.0f;
            else if (negative % 2 == 1) inside = -1.0f;
            if (inside == 0.0f) continue;
            for (int end = 0; end < 2; ++end) {
                const float side = stripPlane.GetSignedDistance(edges[k][end]) * inside;
                // The end on the inner side stays and the other moves to the crossing. An edge
                // running right across T loses one end at each crossing and keeps the piece
                // between, since later strips are tested against the shortened edge.
                if (side > kSideEpsilon) {
                    const int other = 1 - end;
                    edges[k][other] = hit;
                    replaced[k][other] = 1;
                    break;
                }
            }
        }
    }
}

// Walks the border of the common area, following polygon edges until a crossing and then T until
// the next one. Edges are taken from first to second end and T in rising index order, so both must
// wind the same way. Returns true when the walk is back at its start.
bool CEngine::MakeTopPartPlateauContour(CSpaceVertex* out, CSpaceVertex (*edges)[2],
                                        const SPlateauCrossing* crossings, const CSpaceVertex* outline,
                                        const std::int32_t* edgeFlags, int* outCount, int edgeCount,
                                        int crossingCount, int tCount) {
    if (out == nullptr || edges == nullptr || crossings == nullptr || outline == nullptr || edgeFlags == nullptr ||
        outCount == nullptr || edgeCount <= 0) {
        return false;
    }
    if (crossingCount == 0) {
        // Nothing crosses: the polygon counts as wholly inside.
        for (int k = 0; k < edgeCount; ++k) AddToOutline(out, outCount, edges[k][0]);
        return true;
    }

    int edge = -1;
    for (int k = 0; k < edgeCount && edge < 0; ++k) {
        if (edgeFlags[k] != 2) edge = k;
    }
    if (edge < 0) {
        LogLine("EngineError: CEngine :: MakeTopPartPlateauContour(), Inner error of engine, when creating the plateau");
        LogPlace(__FILE__, __LINE__);
        return false;
    }
    const CSpaceVertex start = edges[edge][0];
    CSpaceVertex point = start;
    AddToOutline(out, outCount, start);

    for (int step = 0; step < kMaxWalkSteps; ++step) {
        // Along the polygon: to the current edge's end.
        if (Coincide(edges[edge][0], point)) {
            const CSpaceVertex end = edges[edge][1];
            if (Coincide(end, start)) return true;
            AddToOutline(out, outCount, end);
            point = end;
        }
        int next = -1;
        for (int d = 1; d < edgeCount && next < 0; ++d) {
            const int e = (edge + d) % edgeCount;
            // Finds the edge that starts where the walk stands. At an unshortened corner this is
            // simply the next one; at a crossing there is usually none, and T takes over.
            if (edgeFlags[e] != 2 && Coincide(edges[e][0], point)) next = e;
        }
        if (next >= 0) {
            edge = next;
            continue;
        }

        // At a crossing: along T to the next crossing.
        int here = -1;
        for (int c = 0; c < crossingCount && here < 0; ++c) {
            if (Coincide(crossings[c].position, point)) here = c;
        }
        if (here < 0 || tCount <= 0) return false;
        // A second crossing on the same T segment is reached in a straight line, so no corner of T
        // is added in between.
        int target = -1;
        for (int c = 0; c < crossingCount && target < 0; ++c) {
            if (c != here && crossings[c].segment == crossings[here].segment) target = c;
        }
        for (int m = 1; m <= tCount && target < 0; ++m) {
            // From a crossing on segment 2 of a T with four corners, the walk adds corner 3 and
            // looks for a crossing on segment 3, then corner 0 and segment 0, and so on until one
            // is found.
            const int segment = (crossings[here].segment + m) % tCount;
            AddToOutline(out, outCount, outline[segment]);
            for (int c = 0; c < crossingCount && target < 0; ++c) {
                if (c != here && crossings[c].segment == segment) target = c;
            }
        }
        if (target < 0) return false;
        if (Coincide(crossings[target].position, start)) return true;
        AddToOutline(out, outCount, crossings[target].position);
        point = crossings[target].position;
        edge = crossings[target].edge;
    }
    return false;
}

// Clips one raised terrain polygon by T and hands the result to the builder. It works on copies of
// the corners, so the terrain polygon is not moved. Only triangles and quads are accepted; false
// means that no faces were added for this polygon.
bool CEngine::MakePlateauTopPart(CPolygon* polygon, CMeshBuilder* builder, CLine* contour, const CSpaceVertex* outline,
                                 int tCount, float depth, float height, bool relativeNormal) {
    if (polygon == nullptr || builder == nullptr || contour == nullptr || outline == nullptr) return false;
    const int n = polygon->GetVertexNum();
    if (n < 3 || n > 4) return false;
    const CVector3 up(0.0f, 1.0f, 0.0f);

    CSpaceVertex corners[4];
    CSpaceVertex edges[4][2];
    std::int32_t flags[4] = {};
    std::uint8_t replaced[4][2] = {};
    SPlateauCrossing crossings[kMaxCrossings];
    int crossingCount = 0;
    for (int k = 0; k < n; ++k) {
        polygon->CopySpaceVertexTo(k, &corners[k]);
        corners[k] = Offset(corners[k], up, depth);
    }
    for (int k = 0; k < n; ++k) {
        edges[k][0] = corners[k];
        edges[k][1] = corners[(k + 1) % n];
    }
    CrossPolygonWithTopOutline(edges, crossings, outline, contour, flags, replaced, &up, depth, n, &crossingCount,
                               tCount, relativeNormal);

    CSpaceVertex part[kMaxOutline];
    int count = 0;
    // Four contour edges mean this quad is the whole area. T then lies within it without crossing
    // it, so the top is T itself.
    bool allOnContour = n == 4;
    for (int k = 0; k < n; ++k) allOnContour = allOnContour && flags[k] == 2;
    if (allOnContour) {
        for (int i = 0; i < tCount; ++i) AddToOutline(part, &count, outline[i]);
    } else if (crossingCount % 2 == 1) {
        // Two closed outlines cross an even number of times, so an odd count means that a crossing
        // was missed or counted wrongly.
        LogInnerError(__FILE__, __LINE__);
        return false;
    } else if (!MakeTopPartPlateauContour(part, edges, crossings, outline, flags, &count, n, crossingCount,
                                          tCount)) {
        LogInnerError(__FILE__, __LINE__);
        return false;
    }
    if (count < 3) return false;

    // Corners that are still corners rise by the extra height.
    bool isCorner[kMaxOutline] = {};
    // Corners are recognised by position, so this must be finished before the next loop moves some
    // of them.
    for (int i = 0; i < count; ++i) {
        for (int k = 0; k < n && !isCorner[i]; ++k) isCorner[i] = Coincide(part[i], corners[k]);
    }
    for (int i = 0; i < count; ++i) {
        if (!isCorner[i]) continue;
        for (int k = 0; k < n; ++k) {
            if (!Coincide(part[i], corners[k])) continue;
            // Corner k is the first end of edge k and the second end of the edge before it, which
            // for corner 0 of a quad is edge 3. It rises only if neither end was moved to a
            // crossing. With depth 2 and height 0.1 the rise is 0.2.
            if (replaced[k][0] == 0 && replaced[(k + n - 1) % n][1] == 0) part[i] = Offset(part[i], up, height * depth);
            break;
        }
    }
    int index[kMaxOutline];
    for (int i = 0; i < count; ++i) {
        builder->AddVertex(&part[i]);
        index[i] = builder->FindVertex(&part[i]);
        if (index[i] < 0) {
            LogInnerError(__FILE__, __LINE__);
            return false;
        }
    }

    CSpaceVertex centre;
    for (int i = 0; i < count; ++i) centre += part[i];
    centre /= static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
        // Each surviving corner draws the centre a fifth of the remaining way towards it, so the
        // fan leans to the side where the polygon is whole. A corner 5 away moves it by 1.
        if (isCorner[i]) centre += 0.2f * (part[i] - centre);
    }
    centre = Offset(centre, up, height * depth);

    bool untouched = true;
    // No edge crossed and none on the contour: the quad lies well inside the top and needs no
    // centre vertex.
    for (int k = 0; k < n; ++k) untouched = untouched && flags[k] == 0;
    if (n == 4 && untouched && count == 4) {
        static const float kQuadUV[4][2] = {{1.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}};
        for (int i = 0; i < 4; ++i) builder->AddQuadCorner(index[i], kQuadUV[i][0], kQuadUV[i][1], 0, 0);
        return true;
    }
    builder->AddVertex(&centre);
    const int centreIndex = builder->FindVertex(&centre);
    if (centreIndex < 0) {
        LogInnerError(__FILE__, __LINE__);
        return false;
    }
    // One triangle for each outline point, the last one closing back to point 0: five points give
    // five triangles. Both outer corners are mapped by the same function, so neighbouring
    // triangles agree on the texture position along their shared side.
    for (int i = 0; i < count; ++i) {
        const int j = (i + 1) % count;
        float ui = 0.0f;
        float vi = 0.0f;
        float uj = 0.0f;
        float vj = 0.0f;
        MapContourPointToSquareUV(part, count, &part[i], &ui, &vi);
        MapContourPointToSquareUV(part, count, &part[j], &uj, &vj);
        builder->AddTriangleCorner(centreIndex, 0.5f, 0.5f, 0, 0);
        builder->AddTriangleCorner(index[i], ui, vi, 0, 0);
        builder->AddTriangleCorner(index[j], uj, vj, 0, 0);
    }
    return true;
}
