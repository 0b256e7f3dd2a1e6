// What a track builder put on the polygons of a ground object besides their
// corners' positions, as text to compare before and after a tool ran, and
// ground that carries such things on every polygon.
#pragma once

#include <string>
#include <vector>

#include "WJEngine2/Foundation/CSpaceVertex.h"

class CPatch;
class CPolygon;
class CTexture;
class CWJObject;
class CWorld;

// One line per polygon: ID, every layer's texture (the texture itself, when
// `pointers`), name, imposition mode and values, its coordinates, and the
// drawing, lighting and physics bytes.
std::string PolygonLook(const CPolygon& polygon, bool pointers);

// The looks of every polygon of every patch's main grid, patch by patch.
std::vector<std::string> GroundLook(const CWJObject* object, bool pointers);

// The looks compared polygon by polygon; the first that differs is shown.
void ExpectSameLooks(const std::vector<std::string>& now, const std::vector<std::string>& expected,
                     const char* what);

// Two tiles of ground (AddAdjacentPatchesObject from the origin, size 3,
// height 0) whose every polygon shows a main texture and a paint layer,
// each polygon with coordinates and bytes of its own (some hidden as under
// a road). Null when it cannot be made.
CWJObject* AddTexturedTiles(CWorld& world, CTexture* main, CTexture* paint);

// Where a vertex stands on its patch's spline surface: the column and row
// fractions (u, v) of the surface's sample at the main grid's rows x columns
// layout that it coincides with; -1, -1 for a vertex on none.
struct SurfacePlace {
    float u = -1.0f;
    float v = -1.0f;
};
// The place of each vertex of the patch's main grid, found among the
// surface's samples as the surface is now.
std::vector<SurfacePlace> SurfacePlaces(CPatch* patch);
// The patch's surface point at the place, as the surface is now.
CSpaceVertex SurfacePoint(CPatch* patch, const SurfacePlace& place);
