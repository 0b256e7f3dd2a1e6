// The create step every object generator shares: replace the object this
// tool made last by a new object of the world holding one patch with one
// grid built from a mesh.
#pragma once

#include <cstdint>
#include <functional>

class CMeshBuilder;
class CPolygonsGrid;
class CWJObject;
class CWorld;

// What a generator remembers between its creates: the ID of the object its
// last create made (0 before the first).
struct SGeneratedObjectTrack {
    std::uint64_t lastMadeID = 0;
};

// Without a world: null, nothing done. Otherwise the previous object is
// deleted when it is still an object of the world carrying the tracked ID (a
// pointer to an object gone meanwhile, or to one this tool did not make, is
// left alone); then a new object gets one patch whose grid is numbered after
// the world's last grid and polygon IDs (both counters raised to the largest
// made) and filled from the mesh `build` returns; `finish`, when given, then
// sees the filled grid; the object is recomputed and returned. A mesh that
// is null or holds no polygon is refused before any object is made (no
// object without polygons enters the world). When the mesh, the object, the
// patch or the grid cannot be had, `errorLine` is logged, a new object is
// deleted again and the result is null. The mesh is destroyed in every case.
CWJObject* CreateGeneratedObject(CWorld* world, CWJObject* previous, SGeneratedObjectTrack& track,
                                 const char* errorLine, const std::function<CMeshBuilder*()>& build,
                                 const std::function<void(CPolygonsGrid*)>& finish = {});

// Deletes the object when it is still an object of the world carrying the
// tracked ID; true when it did.
bool DeleteTrackedObject(CWorld* world, CWJObject* object, const SGeneratedObjectTrack& track);

class CLine;
// True when the line is one of the world's lines (compared by address, the
// line itself is not read).
bool IsWorldLine(const CWorld* world, const CLine* line);

class CSpaceVertex;
class CVector3;
// Triangulates the closed outline of the points (point i to point i + 1,
// the last back to the first, as constraints and bound) in the plane of the
// normal into the builder; 1 when the triangulator closed its front, 0
// otherwise (logged, memory or too few points).
int TriangulateClosedOutline(const CSpaceVertex* points, int count, const CVector3& normal, CMeshBuilder* out);
