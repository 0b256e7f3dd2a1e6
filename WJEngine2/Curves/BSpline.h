// The B-spline machinery shared by lines and spline surfaces: knot vectors, the
// basis function and the inner control points of a Bezier segment.
//
// Knot vectors are 0-based float arrays, while the basis function numbers
// control points and knots from 1: knot x(j) is array element j - 1. All the
// arithmetic is single precision, so every caller gets the same values.
#pragma once

#include "WJEngine2/Foundation/CSpaceVertex.h"

// Writes a knot vector into out and returns the number of knots written; 0,
// writing nothing, when out or values is null.
//  - explicit nonzero: n zeros, values[0 .. count - 1], n ones (2n + count
//    knots): the clamped vector on 0..1 with the given interior knots.
//  - explicit 0 (values is not read but must not be null): n zeros, then
//    1, 2, ..., count + 1 - n, then n times count + 2 - n (count + 1 + n knots):
//    the open uniform integer vector of count + 1 control points of order n.
//    When count + 1 < n the last run starts inside the first and overwrites
//    some of its zeros.
// out must have room for the returned number of floats.
int MakeKnotVector(float* out, const float* values, int count, int n, int isExplicit);

// The B-spline basis function N(i, k) at t over the knots (Cox-de Boor): order
// 1 is 1 when x(i) <= t <= x(i + 1), both ends included; a higher order is
// (t - x(i)) N(i, k - 1) / (x(i + k - 1) - x(i)) + (x(i + k) - t) N(i + 1, k - 1)
// / (x(i + k) - x(i + 1)), a term whose knot difference is exactly 0 counting
// as 0. Reads knots x(i) to x(i + k). 0 when knots is null, i < 1 or k < 1.
//
// Computed bottom-up over the triangle of lower orders (k (k + 1) / 2 steps)
// with exactly the arithmetic of the recursion, so the values are the
// recursion's, bit for bit.
float CalcBSplineBasis(float t, int i, int k, const float* knots);

// Every N(i, k) for i = 1 .. count at one t, into out[0 .. count - 1]: the same
// values as CalcBSplineBasis, computed together in (count + k) k steps. Reads
// knots x(1) to x(count + k). scratch must hold count + k - 1 floats. Nothing
// is written when knots, out or scratch is null, count < 1 or k < 1.
void CalcBSplineBasisAll(float t, int count, int k, const float* knots, float* out, float* scratch);

// CalcBSplineBasisAll walking only the part of the triangle of lower orders
// that can be nonzero (about k (k + 1) / 2 steps where t lies inside one knot
// span): every nonzero value is bit for bit the same; a zero may be +0 where
// the full walk gives -0.
void CalcBSplineBasisRun(float t, int count, int k, const float* knots, float* out, float* scratch);

// The two inner control points of the Bezier segment (segment[0], segment[1]),
// written to out[0] and out[1]. previous is (the point before segment[0],
// segment[0]) and next is (segment[1], the point after it), either null at an
// end of the curve. At a bent corner the tangent is perpendicular to the
// corner's bisector; at a straight one the points lie along the segment. The
// steepness scales the tangents. Returns 1, or 0 (nothing written) when
// segment or out is null. Coincident points never divide by zero: a vector
// shorter than 1e-8 is never normalised and counts as a straight corner.
int CalcBezierInnerPoints(const CSpaceVertex* segment, const CSpaceVertex* previous, const CSpaceVertex* next,
                          float steepness, CSpaceVertex* out);
