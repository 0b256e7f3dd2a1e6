// Adjacency between the world's patches, shared by the world's own adjacency
// operations and the engine's after its terrain builders: one touching test
// and one walk that marks the border vertices and polygons of touching
// grids. Each caller brings its rule: which patches are marked from, and when
// a vertex counts as lying on a polygon of the other grid.
#pragma once

#include <cstdint>

class CPatch;
class CPolygon;
class CSpaceVertex;
class CWorld;

namespace patch_adjacency {

// Control points or grid vertices this close (or closer) make two patches
// touch.
constexpr float kTouchDistance = 0.15f;

// False for a null patch. When both have a spline surface and a main grid,
// false at once when the surfaces' bounding spheres and the grids' bounding
// spheres are both apart. Then true when a control point of one surface lies
// within `distance` of one of the other; failing that (or without both
// surfaces), true when a polygon vertex of one main grid lies within
// `distance` of a polygon vertex of the other.
bool PatchesTouch(const CPatch* a, const CPatch* b, float distance);

// For every ordered pair of objects with patches (an object with itself
// included) and every two different touching patches of them: each patch
// enters the other's adjacent-patch list and each object the other's
// adjacent-object list (both lists refuse duplicates). Returns the object
// count.
std::int32_t LinkTouchingPatches(CWorld& world, float distance);

// A vertex rule: whether the vertex lies on the polygon of the other grid.
using VertexOnPolygon = bool (*)(const CSpaceVertex* vertex, const CPolygon* polygon);
using PatchMarked = bool (*)(const CPatch* patch);

// For every patch that `marked` accepts and that has a main grid, and every
// adjacent patch other than itself with a main grid: each vertex of either
// grid that lies in the bounding sphere of a polygon of the other grid and
// passes `onPolygon` marks that polygon's adjacency byte and the vertex's
// adjacent byte (both ways). Nothing moves; marks only grow. Returns the
// object count.
std::int32_t MarkSeamVertices(CWorld& world, PatchMarked marked, VertexOnPolygon onPolygon);

}  // namespace patch_adjacency
