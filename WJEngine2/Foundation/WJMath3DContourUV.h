// Texture coordinates carried from the corners of an outline to points
// inside it: a closed 2D contour (edge i runs from point i to point
// (i + 1) mod count) has one (u, v) per point, and a point receives the
// coordinate of a vertex it lies on, the interpolation along an edge it lies
// on, or else the affine interpolation in the corner of its nearest vertex
// (the ratios are distances, never negative: a point outside the corner's
// parallelogram gets 0 for the side it misses). Used by the divider, the 2D
// modeller, the height-map brush and the light compiler.
#pragma once

#include "WJEngine2/Foundation/C2DVertex.h"
#include "WJEngine2/Foundation/CSpaceVertex.h"

// uvOut[2k], uvOut[2k + 1] = the coordinate of points[k], k = 0 .. n - 1.
// Nothing when a pointer is null, n <= 0 or count <= 0.
void MapContourUVs(const C2DVertex* points, float* uvOut, int n, const C2DVertex* contour,
                   const C2DVertex* contourUV, int count);
// uvOut[0], uvOut[1] = the coordinate of the point; the same guards.
void MapContourUV(const C2DVertex* point, float* uvOut, const C2DVertex* contour, const C2DVertex* contourUV,
                  int count);
// The coordinate of a point on the planar polygon of count corners with one
// coordinate each: the polygon and the point are turned so that the plane of
// the first three corners lies horizontal and mapped as above in (x, z).
// Nothing for a null pointer or count <= 2; nothing either (and "Error:
// FindUV() = NULL " logged) when the temporary array cannot be allocated.
void FindUV(const CSpaceVertex* polygon, const C2DVertex* polygonUV, int count, const CSpaceVertex* point, float* u,
            float* v);

// A coordinate on the border of the unit square for a point of a closed
// outline (at least 4 points, the closing edge from the last point back to
// the first counted in the perimeter), by its perimeter fraction f from the
// first point: of the points nearest to the same quarter mark (0, 1/4, 1/2,
// 3/4; sections bounded at 1/8, 3/8, 5/8, 7/8, the mark 0 also reached from
// 1), the one nearest to the mark takes the corner (0, 0), (1, 0), (1, 1) or
// (0, 1); every other point lies on side floor(4 f) (0 bottom, 1 right, 2
// top, 3 left, each run from its corner to the next) at 4 (f - side / 4)
// from the side's start. False, with u and v untouched, for null arguments,
// fewer than 4 points, a zero perimeter or a position that is none of the
// outline's points (squared distance above 1e-6).
bool MapContourPointToSquareUV(const CSpaceVertex* outline, int count, const CSpaceVertex* position, float* u,
                               float* v);
