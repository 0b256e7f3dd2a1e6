// Latitude-longitude spheres and the flat ring disc the sea surfaces are made
// of. Callers use a local tool whose fields they set first.
//
// The Sphere panel's create makes a sphere object of the world; the world
// uses the standalone sphere (an object of no world, owned by the caller),
// the water tool the unwrapped disc.
#pragma once

#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Modelling/GeneratedObject.h"

#include <cstdint>

class CMeshBuilder;
class CWJObject;
class CWorld;

class CSphereTool {
public:
    WJ_CLASS_HEAP(CSphereTool)

    CSphereTool() = default;
    ~CSphereTool() = default;
    CSphereTool(const CSphereTool&) = delete;
    CSphereTool& operator=(const CSphereTool&) = delete;

    // Replaces the previous object (when this tool made it and it is still in
    // the world) by a new sphere object; null, logged, when it cannot be
    // built.
    CWJObject* OnCreateSphere(CWJObject* previous);
    // A new object holding the sphere in one patch (grid and polygon IDs
    // counted from 0), in no world's list; the caller owns it. Null (logged)
    // when the object cannot be made; without geometry (logged) when the
    // mesh cannot.
    CWJObject* OnCreateStandaloneSphere();
    // The sphere around the origin, faces outwards, no texture coordinates:
    // a fan of triangles at each pole and quads between. Null (logged) for a
    // ring or sector count below 1 or when the builder cannot be made.
    CMeshBuilder* CreateSphere();
    // A disc in the plane y = 0 facing +y: ring 0 a fan of triangles of
    // radius r, ring i the quads between r * 1.5^(i-1) and r * 1.5^i, all
    // with `m_sectors` segments around. Texture coordinates map the disc onto
    // the texture square once, scaled by uScale and vScale. Null (logged)
    // for a ring or sector count below 1 or when the builder cannot be made.
    CMeshBuilder* CreateUnwrapSphere(float firstRingRadius, float uScale, float vScale);

    float m_radius = 1.0f;
    std::int32_t m_rings = 6;    // pole to pole; rings of the disc
    std::int32_t m_sectors = 6;  // around
    CWorld* m_world = nullptr;   // not owned
    SGeneratedObjectTrack m_track;
};
