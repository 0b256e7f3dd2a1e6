// One material kind's geometry of a polygons grid in the form the render
// driver draws: one vertex per polygon corner (not shared between polygons,
// so each carries its polygon's texture coordinates and, for flat shading,
// its plane normal), 16-bit triangle indices and the driver's buffer record.
//
// A plain record shared with the render driver. The grid allocates it zeroed
// on the engine heap, fills it and frees it with everything it points to; the
// driver fills the record behind m_driverRecord with its buffers
// (CreateMeshVIB), refreshes them (UpdateMeshVIB) and releases them
// (ReleaseMeshVIB), and never frees the record itself.
//
// Exactly one of the four vertex arrays is set, the one of the set's layout,
// or none for kinds without a vertex layout. P is a position (3 floats), N a
// normal (3 floats), each T a texture coordinate pair (u, v).
#pragma once

#include <cstdint>

struct DriverVIB;

// P N T0
struct SRenderVertex32 {
    float position[3];
    float normal[3];
    float uv[1][2];
};
// P N T0 T1
struct SRenderVertex40 {
    float position[3];
    float normal[3];
    float uv[2][2];
};
// P N T0 T1 T2
struct SRenderVertex48 {
    float position[3];
    float normal[3];
    float uv[3][2];
};
// P N T0 T1 T2 T3
struct SRenderVertex56 {
    float position[3];
    float normal[3];
    float uv[4][2];
};
static_assert(sizeof(SRenderVertex32) == 32);
static_assert(sizeof(SRenderVertex40) == 40);
static_assert(sizeof(SRenderVertex48) == 48);
static_assert(sizeof(SRenderVertex56) == 56);

struct SRenderSet {
    // 1 when positions were rewritten since the driver last received them.
    std::uint8_t m_changed;
    SRenderVertex32* m_vertices32;
    SRenderVertex40* m_vertices40;
    SRenderVertex48* m_vertices48;
    SRenderVertex56* m_vertices56;
    // Second vertex stream: x, y, z floats per vertex, or null.
    float* m_tangents;
    // The grid vertex each render-set vertex was made from (-1: none).
    std::int32_t* m_gridVertexMap;
    std::uint32_t m_materialKindCode;
    std::int32_t m_vertexCount;
    // The triangle list; freed as soon as the driver has received it.
    std::uint16_t* m_indices;
    // 3 per triangle, 6 per quad; kept after the indices are freed.
    std::int32_t m_indexCount;
    // Engine-allocated at the size the driver reports, filled by the driver.
    DriverVIB* m_driverRecord;
};
