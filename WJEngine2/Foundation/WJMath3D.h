// The engine's maths functions: scalars, 2D points and segments, 3D vectors
// and polylines. Plain functions without state (the random ones draw from the
// C runtime's sequence, platform/win32/Rand.h). Angles are in degrees unless a
// name says radians; 2D points come as C2DVertex or, in the variants whose
// names end in ByPoints, as pointers to an (x, y) float pair.
#pragma once

#include "WJEngine2/Foundation/C2DVertex.h"
#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/CVector3.h"

// ---- Scalars ----------------------------------------------------------------

// degrees * DegToRadF.
float DegToRad(float degrees);
float Sin(float radians);
float Cos(float radians);
float Tan(float radians);
// No clamping: callers clamp to -1..1 first.
float ACos(float x);
float Sqrt(float x);
float Exp(float x);
float Fabs(float x);
// -1, 0 or 1 (0 for -0 too).
float Sign(float x);
// exp(y ln x) for x > 0; 0 for every other x (NaN included).
float Pow(float x, float y);
// Always 1: every value is accepted.
int IsFloatValid(float x);
int IAbs(int x);
// rand() * (1 / 32767): 0 to 1 inclusive. One draw per call.
float Random01();
// 1 when a fresh Random01 draw is above 0.5, else -1.
float RandomSign();
void SwapInts(int* a, int* b);
// 1 when x < 0, 2 when y < 0, 4 when x > width, 8 when y > height, OR-ed.
int OutCode(int x, int y, int width, int height);
// 1 when some part of the segment lies in the rectangle, else 0 (the
// Cohen-Sutherland method; the caller's values are only read). The outcodes
// measure from 0 to the rectangle's width and height, so the rectangle is
// meant to start at 0, 0 as the camera passes it.
int ClipSegmentToRect(const int* x1, const int* y1, const int* x2, const int* y2, int left, int top, int right,
                      int bottom);

// ---- 2D segments and lines --------------------------------------------------

// The crossing of segment p1-p2 with q1-q2, both parameters in 0..1 (end
// points included): 1 and out = the point, else 0 and out untouched. Parallel
// and collinear segments give 0.
int IntersectSegments2D(const C2DVertex& p1, const C2DVertex& p2, const C2DVertex& q1, const C2DVertex& q2,
                        float out[2]);
// The same with both parameters allowed in -tol .. 1 + tol.
int IntersectSegments2DTol(const C2DVertex& p1, const C2DVertex& p2, const C2DVertex& q1, const C2DVertex& q2,
                           float out[2], float tol);
int IntersectSegments2DTolByPoints(const float* p1, const float* p2, const float* q1, const float* q2,
                                   float out[2], float tol);
// *ratio = shorter length / longer length of the two segments (1 when both
// are empty). Always returns 0.
int CompareSegments2D(const C2DVertex& a1, const C2DVertex& a2, const C2DVertex& b1, const C2DVertex& b2,
                      float* ratio);
// Signed distance of P from the line S-E: negative to the left of S -> E,
// positive to the right. When the projection parameter of P exceeds 1 in
// magnitude the result is 10000 times the segment length, a mark of a point
// far beyond the segment. Undefined for S = E.
float SignedDistanceToLine2D(float px, float py, float x1, float y1, float x2, float y2);
float SignedDistanceToLine2DByPoints(const float* p, const float* s, const float* e);
// The same signed distance without the far-beyond rule, and in *t the
// projection parameter (0 at S, 1 at E). For S = E: the plain distance |P - S|
// with t = 1.1, or 0 with t = 0 when P = S.
float DistancePointToLine2D(float px, float py, float x1, float y1, float x2, float y2, float* t);
float DistancePointToLine2DByPoints(const float* p, const float* s, const float* e, float* t);
// The same; -1 when p, s or e is null.
float DistancePointToLine2DChecked(const float* p, const float* s, const float* e, float* t);
// (R - Q) x (P - Q): positive when P lies left of the directed line Q -> R.
float Orientation2D(const C2DVertex& p, const C2DVertex& q, const C2DVertex& r);

// ---- 3D vectors and polylines -----------------------------------------------

// out = a + t (b - a); returns out.
CSpaceVertex* LerpPoint(CSpaceVertex* out, float t, const CSpaceVertex& a, const CSpaceVertex& b);
CSpaceVertex* LerpPointAlt(CSpaceVertex* out, float t, const CSpaceVertex& a, const CSpaceVertex& b);
// The axis and signed angle in degrees with which CMatrix4::RotateAboutAxis
// turns a onto b. Nearly equal directions give the axis b and their angle;
// nearly opposite ones the axis -b and their angle. axis may be b itself.
void GetRotationAxisAndAngle(const CVector3* a, const CVector3* b, CVector3* axis, float* degrees);
// Splits a into a part perpendicular to b and the rest (a minus that part).
void DecomposeVector(const CVector3* a, const CVector3* b, CVector3* perpendicular, CVector3* parallel);
// Distance of p from the segment a-b through its three coordinate-plane
// projections (x/z, x/y, z/y): the largest of the three 2D distances.
float DistancePointToSegment3D(const CSpaceVertex* p, const CSpaceVertex* a, const CSpaceVertex* b);
// The same and in *t the projection parameter along the segment; 0 (t
// untouched) when a position is null.
float DistancePointToSegment3DParam(const CSpaceVertex* p, const CSpaceVertex* a, const CSpaceVertex* b, float* t);
// Sum of the distances between consecutive points; 0 for null or fewer than 2.
float GetPolylineLengthPtrs(CSpaceVertex* const* points, int count);
float GetPolylineLength(const CSpaceVertex* points, int count);
// out = the point at fraction t (0..1) of the polyline's length; nothing for
// null arguments, fewer than 2 points or t outside 0..1.
void GetPolylinePointAt(CSpaceVertex* const* points, int count, float t, CSpaceVertex* out);
void GetPolylinePointAtArray(const CSpaceVertex* points, int count, float t, CSpaceVertex* out);
// Bilinear coordinates of p in the quad q0 q1 q2 q3 by a coarse and a fine
// grid search: *s along q0 -> q3, *t along q0 -> q1. Returns the remaining
// error |X.x - p.x| + |X.y - p.y| of the best pair.
float FindQuadUV(const C2DVertex& q0, const C2DVertex& q1, const C2DVertex& q2, const C2DVertex& q3,
                 const C2DVertex& p, float* s, float* t);
