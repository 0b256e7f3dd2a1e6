// Latitude-longitude spheres and the flat ring disc the sea surfaces are made
// of. Callers use a local tool whose fields they set first.
//
// Only the operations the world and the water tool need are here: the
// standalone sphere (an object of no world, owned by the caller), the sphere
// mesh and the unwrapped disc. Ring and sector counts are at least 1.
#pragma once

#include "WJEngine2/Foundation/EngineHeap.h"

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

    // A new object holding the sphere in one patch (grid and polygon IDs
    // counted from 0), in no world's list; the caller owns it. Null (logged)
    // when the object cannot be made; without geometry (logged) when the
    // mesh cannot.
    CWJObject* OnCreateStandaloneSphere();
    // The sphere around the origin, faces outwards, no texture coordinates:
    // a fan of triangles at each pole and quads between. Null (logged) when
    // the builder cannot be made.
    CMeshBuilder* CreateSphere();
    // A disc in the plane y = 0 facing +y: ring 0 a fan of triangles of
    // radius r, ring i the quads between r * 1.5^(i-1) and r * 1.5^i, all
    // with `m_sectors` segments around. Texture coordinates map the disc onto
    // the texture square once, scaled by uScale and vScale. Null (logged)
    // when the builder cannot be made.
    CMeshBuilder* CreateUnwrapSphere(float firstRingRadius, float uScale, float vScale);

    float m_radius = 1.0f;
    std::int32_t m_rings = 6;    // pole to pole; rings of the disc
    std::int32_t m_sectors = 6;  // around
    CWorld* m_world = nullptr;   // not owned
};
