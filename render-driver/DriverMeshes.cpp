// Mesh buffers of render sets (a vertex buffer, an optional tangent stream
// and a 16-bit index buffer per set) and the polygon drawing that goes
// without buffers: one engine polygon layer by layer, a filled screen polygon
// and one lit, textured triangle.
#include <cstdint>
#include <cstring>

#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/SRenderSet.h"
#include "WJEngine2/Textures/CTexture.h"
#include "render-driver/DrawColourChannel.h"
#include "render-driver/DriverRecords.h"
#include "render-driver/DriverSlots.h"
#include "render-driver/DriverState.h"

namespace {

// Bytes per vertex in the tangent stream. Creating, updating and drawing all use this one value,
// so the buffer size and the stream stride cannot drift apart.
constexpr std::int64_t kTangentStride = 12;

// The first vertex array of the set and its stride; null and the 32-byte
// stride without one.
const void* VertexArray(const SRenderSet& set, std::int64_t* stride) noexcept {
    // The order here must match kStrides below, since the index of the first non-null array also
    // picks its stride. With both the 40-byte and 56-byte arrays present, the 40-byte one is used.
    const void* arrays[4] = {set.m_vertices32, set.m_vertices40, set.m_vertices48, set.m_vertices56};
    constexpr std::int64_t kStrides[4] = {32, 40, 48, 56};
    for (int i = 0; i < 4; ++i) {
        if (arrays[i] != nullptr) {
            *stride = kStrides[i];
            return arrays[i];
        }
    }
    *stride = 32;
    return nullptr;
}

// Byte counts above what a buffer can hold are refused.
bool FitsBuffer(std::int64_t bytes) noexcept { return bytes >= 0 && bytes <= 0x7FFFFFFF; }

DWORD BufferUsage(const DriverView& view) noexcept {
    // Fill only writes to the buffers, and BufferBytes asks for the description rather than
    // locking, so nothing here reads the contents back.
    DWORD usage = D3DUSAGE_WRITEONLY;
    if (view.behaviourFlags == D3DCREATE_SOFTWARE_VERTEXPROCESSING ||
        view.behaviourFlags == D3DCREATE_MIXED_VERTEXPROCESSING)
        usage |= D3DUSAGE_SOFTWAREPROCESSING;
    return usage;
}

// Copies bytes into the whole buffer; a failed lock leaves it unfilled.
template <typename Buffer>
void Fill(Buffer* buffer, const void* source, std::int64_t bytes) noexcept {
    void* data = nullptr;
    // A size of zero returns before the buffer pointer is touched, so callers may pass a null
    // buffer together with zero bytes.
    if (bytes == 0 || buffer->Lock(0, 0, &data, 0) < 0 || data == nullptr) return;
    std::memcpy(data, source, static_cast<std::size_t>(bytes));
    buffer->Unlock();
}

// Serves both the normal release and the clean-up after a half-finished create. Each pointer must
// be null or a buffer the record owns, which is why CreateMeshVIB clears the record first.
void ReleaseBuffers(DriverVIB& vib) noexcept {
    SafeRelease(vib.vertexBuffer);
    SafeRelease(vib.tangentBuffer);
    SafeRelease(vib.indexBuffer);
}

// Bytes a vertex buffer was created with (0 without one).
std::int64_t BufferBytes(IDirect3DVertexBuffer9* buffer) noexcept {
    D3DVERTEXBUFFER_DESC desc = {};
    // A failed query also gives 0, so UpdateMeshVIB then refuses any non-empty copy.
    if (buffer == nullptr || buffer->GetDesc(&desc) < 0) return 0;
    return desc.Size;
}

// Draws the whole set as one indexed triangle list. Callers have already checked that the record,
// its vertex buffer and its index buffer exist. Shaders and vertex format are not set here, so
// those in force must suit the set's layout.
void DrawSet(IDirect3DDevice9* device, const SRenderSet& set) noexcept {
    const DriverVIB& vib = *set.m_driverRecord;
    std::int64_t stride = 32;
    // Without its arrays the set's layout is read from the buffer's size.
    if (VertexArray(set, &stride) == nullptr && set.m_vertexCount > 0) {
        // For example, a 4800-byte buffer with 100 vertices gives 48 bytes per vertex, so the
        // stride becomes 48. Any result other than 40, 48 or 56 keeps the default of 32. This
        // holds only while m_vertexCount is still the count the buffer was created with.
        const std::int64_t perVertex = BufferBytes(vib.vertexBuffer) / set.m_vertexCount;
        if (perVertex == 40 || perVertex == 48 || perVertex == 56) stride = perVertex;
    }
    device->SetStreamSource(0, vib.vertexBuffer, 0, static_cast<UINT>(stride));
    device->SetIndices(vib.indexBuffer);
    // A set without tangents leaves stream 1 as it was, so the vertex layout in force must not
    // read from that stream for such a set.
    if (vib.tangentBuffer != nullptr) device->SetStreamSource(1, vib.tangentBuffer, 0, kTangentStride);
    // The whole vertex range is declared, and three indices make one triangle: 36 indices draw 12.
    // One or two left over at the end are dropped by the division.
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, static_cast<UINT>(set.m_vertexCount), 0,
                                 static_cast<UINT>(set.m_indexCount / 3));
}

// ---- Polygon drawing --------------------------------------------------------

struct PositionVertex {
    float x, y, z;
};
// In this struct and the ones below, the order of the fields is the order Direct3D expects for the
// matching format flags: position, normal, diffuse colour, texture coordinates. Reordering fields
// would compile but draw garbage.
struct LitGreyVertex {
    float x, y, z, nx, ny, nz;
    D3DCOLOR colour;
};
struct GreyVertex {
    float x, y, z;
    D3DCOLOR colour;
};
struct LitTexturedVertex {
    float x, y, z, nx, ny, nz, u, v;
};
struct TexturedVertex {
    float x, y, z, u, v;
};
struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
};
// DrawTriangle passes sizeof(Vertex) as the stride, so padding would shift each vertex after the
// first. LitGreyVertex, for instance, is six floats and a colour: 6 * 4 + 4 = 28.
static_assert(sizeof(LitGreyVertex) == 28 && sizeof(GreyVertex) == 16 && sizeof(LitTexturedVertex) == 32 &&
              sizeof(TexturedVertex) == 20 && sizeof(ScreenVertex) == 20);

// Grey 0xAA with alpha 0.
constexpr D3DCOLOR kPolygonGrey = 0x00AAAAAA;

// The corners, normals and coordinates of the last layered polygon.
struct PolygonScratch {
    // Four entries are enough because DrawLayers fills the scratch only for triangles and quads.
    CSpaceVertex positions[4];
    CVector3 normals[4];
    CTextureVertex coords[4];
};
// Shared by FillCornerScratch and DrawLayer. Positions and normals are written once per polygon,
// coordinates again for each layer, so two polygons must not be drawn at the same time.
PolygonScratch g_scratch;

template <typename Vertex>
void DrawTriangle(IDirect3DDevice9* device, const Vertex* vertices) noexcept {
    // A strip of one primitive uses exactly three vertices, read straight from the caller's
    // memory. Direct3D unsets stream 0 after this call, so a mesh drawn next has to bind its
    // vertex buffer again, as DrawSet does.
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 1, vertices, sizeof(Vertex));
}

// Blending and alpha test of a layer function byte; other bytes leave both.
void ApplyLayerFunction(std::uint8_t function) noexcept {
    switch (function) {
    case 1:
        SetAlphaBlend(2, 0, 0);
        SetAlphaTest(2, 128, 0);
        break;
    case 2:
        SetAlphaBlend(2, 0, 0);
        SetAlphaTest(1, 32, D3DCMP_GREATER);
        break;
    case 3:
        SetAlphaBlend(1, 5, 6);
        SetAlphaTest(1, 5, D3DCMP_GREATER);
        break;
    case 4:
        SetAlphaBlend(1, 1, 3);
        SetAlphaTest(2, 128, 0);
        break;
    case 5:
        SetAlphaBlend(1, 2, 2);
        SetAlphaTest(2, 128, 0);
        break;
    case 6:
        SetAlphaBlend(1, 5, 6);
        SetAlphaTest(2, 32, 0);
        break;
    // A layer with such a byte is drawn with the state left by the layer before it, or by earlier
    // drawing if it is the first.
    default:
        break;
    }
}

// Gives every triangle the polygon's single plane normal. The caller must have set the vertex
// format that matches lit; a value other than 0 or 1 draws nothing.
void DrawFlatTriangles(IDirect3DDevice9* device, const CPolygon& polygon, int lit) noexcept {
    CVector3 normal;
    polygon.GetNormal(&normal);
    for (int i = 0; i < polygon.GetTriangleNum(); ++i) {
        CSpaceVertex corners[3];
        polygon.GetTriangle(i, corners);
        if (lit == 1) {
            LitGreyVertex vertices[3];
            for (int k = 0; k < 3; ++k)
                vertices[k] = {corners[k].x, corners[k].y, corners[k].z, normal.x, normal.y, normal.z, kPolygonGrey};
            DrawTriangle(device, vertices);
        } else if (lit == 0) {
            GreyVertex vertices[3];
            for (int k = 0; k < 3; ++k) vertices[k] = {corners[k].x, corners[k].y, corners[k].z, kPolygonGrey};
            DrawTriangle(device, vertices);
        }
    }
}

// Fills the position and normal scratch for a triangle or quad from this
// polygon alone: the grid's drawn positions, or the polygon's own positions
// outside a grid; the grid's vertex normals for smooth normal modes, else the
// plane normal.
void FillCornerScratch(const CPolygon& polygon, int lit) noexcept {
    // Must be 3 or 4, as DrawLayers checks, or the loop would run past the four scratch entries.
    const int count = polygon.GetVertexNum();
    // The grid's arrays are used only when the polygon also has vertex indices; without them it
    // falls back to its own positions and plane normal.
    const bool gridCopy = polygon.m_gridPositionCopy != nullptr && polygon.m_vertexIndices != nullptr;
    const bool gridNormals = polygon.m_gridNormals != nullptr && polygon.m_vertexIndices != nullptr;
    for (int v = 0; v < count; ++v) {
        // Reset first, so that no corner of the previously drawn polygon can remain in the
        // scratch.
        g_scratch.positions[v] = CSpaceVertex();
        if (gridCopy) {
            polygon.CopySpaceVertexCopyTo(v, &g_scratch.positions[v]);
        } else {
            polygon.CopySpaceVertexTo(v, &g_scratch.positions[v]);
        }
        // Unlit polygons leave old normals in the scratch; DrawLayer reads normals only when lit
        // is 1, so the two tests must agree.
        if (lit != 1) continue;
        const std::uint8_t mode = polygon.m_shading;
        if ((mode == 2 || mode == 3) && gridNormals) {
            polygon.CopyVertexNormalTo(v, &g_scratch.normals[v]);
        } else {
            polygon.GetNormal(&g_scratch.normals[v]);
        }
    }
}

// Draws one texture layer from the scratch. FillCornerScratch must have run for this polygon with
// the same lit value; only the texture coordinates are fetched here.
void DrawLayer(IDirect3DDevice9* device, const CPolygon& polygon, int layer, int lit) noexcept {
    const int count = polygon.GetVertexNum();
    // Corner numbers of a fan around corner 0: a triangle uses the first row, a quad both, split
    // along the diagonal from 0 to 2.
    static constexpr int kTriangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
    if (lit == 1) {
        device->SetVertexShader(nullptr);
        device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
        device->SetPixelShader(nullptr);
    } else if (lit == 0) {
        device->SetVertexShader(nullptr);
        device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
        device->SetPixelShader(nullptr);
    } else {
        return;
    }
    for (int v = 0; v < count; ++v)
        polygon.CopyTextureVertexTo(static_cast<std::uint8_t>(layer), static_cast<std::uint8_t>(v),
                                    &g_scratch.coords[v]);
    // Three corners give one triangle and four give two, so t stays within the two rows of
    // kTriangles.
    for (int t = 0; t < count - 2; ++t) {
        if (lit == 1) {
            LitTexturedVertex vertices[3];
            for (int k = 0; k < 3; ++k) {
                const int c = kTriangles[t][k];
                const CSpaceVertex& p = g_scratch.positions[c];
                const CVector3& n = g_scratch.normals[c];
                vertices[k] = {p.x, p.y, p.z, n.x, n.y, n.z, g_scratch.coords[c].u, g_scratch.coords[c].v};
            }
            DrawTriangle(device, vertices);
        } else {
            TexturedVertex vertices[3];
            for (int k = 0; k < 3; ++k) {
                const int c = kTriangles[t][k];
                const CSpaceVertex& p = g_scratch.positions[c];
                vertices[k] = {p.x, p.y, p.z, g_scratch.coords[c].u, g_scratch.coords[c].v};
            }
            DrawTriangle(device, vertices);
        }
    }
}

void DrawLayers(IDirect3DDevice9* device, const CPolygon& polygon, int lit) noexcept {
    const int count = polygon.GetVertexNum();
    const bool drawable = count == 3 || count == 4;
    // Done once before the loop because all layers share the same corners. For other vertex counts
    // the loop still sets textures and states but draws nothing.
    if (drawable) FillCornerScratch(polygon, lit);
    for (int layer = 0; layer < CPolygon::kLayerCount; ++layer) {
        CTexture* texture = polygon.GetTexture(layer);
        if (texture == nullptr) continue;
        // The layer number as an integer, not a float: a tiny bias that keeps
        // the layers' order.
        device->SetRenderState(D3DRS_DEPTHBIAS, static_cast<DWORD>(layer));
        DriverResource* resource = texture->m_driverResource;
        if (resource == nullptr) continue;
        BindStageTexture(device, 0, resource);
        SetStageAddressU(device, 0, D3DTADDRESS_WRAP);
        SetStageAddressU(device, 1, D3DTADDRESS_WRAP);
        // Must come before DrawLayer, since the blending and alpha test belong to this layer alone
        // and the next one may replace them.
        ApplyLayerFunction(polygon.m_impositionModes[layer]);
        if (drawable) DrawLayer(device, polygon, layer, lit);
    }
    // Without this reset, whatever is drawn next would inherit the bias of the last textured
    // layer.
    device->SetRenderState(D3DRS_DEPTHBIAS, 0);
}

}  // namespace

// Builds the set's buffers from its arrays and returns 1, or 0 with no buffers kept. All checks on
// counts, sizes and indices come before the first buffer is created, so refusing a bad set needs
// no clean-up.
int CreateMeshVIB(SRenderSet* renderSet) noexcept {
    DriverView* view = SelectResourceView();
    if (view == nullptr || renderSet == nullptr || renderSet->m_driverRecord == nullptr) return 0;
    SRenderSet& set = *renderSet;
    DriverVIB& vib = *set.m_driverRecord;
    // The record is overwritten, not released. Buffers it already holds must go through
    // ReleaseMeshVIB before the set is created again, or their references are lost.
    vib = DriverVIB{};
    std::int64_t stride = 32;
    const void* vertices = VertexArray(set, &stride);
    if (set.m_vertexCount < 0 || set.m_indexCount < 0) return 0;
    // The stride is 64-bit, so the product cannot wrap before FitsBuffer sees it: 50,000,000
    // vertices of 48 bytes give 2,400,000,000, above 2,147,483,647, and are refused.
    const std::int64_t vertexBytes = vertices != nullptr ? set.m_vertexCount * stride : 0;
    const std::int64_t tangentBytes = set.m_tangents != nullptr ? set.m_vertexCount * kTangentStride : 0;
    const std::int64_t indexBytes = static_cast<std::int64_t>(set.m_indexCount) * 2;
    if (!FitsBuffer(vertexBytes) || !FitsBuffer(tangentBytes) || !FitsBuffer(indexBytes)) return 0;
    if (indexBytes > 0 && set.m_indices == nullptr) return 0;
    // Drawing an index at or beyond the vertices would read outside the buffer.
    if (vertices != nullptr) {
        for (std::int32_t i = 0; i < set.m_indexCount; ++i) {
            // Indices count from zero, so with 4 vertices index 3 passes and index 4 fails the
            // whole create.
            if (set.m_indices[i] >= set.m_vertexCount) return 0;
        }
    }

    IDirect3DDevice9* device = view->device;
    const DWORD usage = BufferUsage(*view);
    // A set without a vertex array still gets its index buffer and returns 1, but the draw
    // functions skip it while vertexBuffer is null.
    if (vertices != nullptr) {
        // Managed buffers keep a system memory copy, so they survive a device reset and need no
        // refilling from the set.
        if (device->CreateVertexBuffer(static_cast<UINT>(vertexBytes), usage, 0, D3DPOOL_MANAGED, &vib.vertexBuffer,
                                       nullptr) < 0 ||
            vib.vertexBuffer == nullptr) {
            vib = DriverVIB{};
            return 0;
        }
        Fill(vib.vertexBuffer, vertices, vertexBytes);
    }
    if (set.m_tangents != nullptr) {
        if (device->CreateVertexBuffer(static_cast<UINT>(tangentBytes), usage, 0, D3DPOOL_MANAGED,
                                       &vib.tangentBuffer, nullptr) < 0 ||
            vib.tangentBuffer == nullptr) {
            // Nulled before the clean-up so that ReleaseBuffers touches only the vertex buffer
            // made above. The index buffer failure below works the same way.
            vib.tangentBuffer = nullptr;
            ReleaseBuffers(vib);
            return 0;
        }
        Fill(vib.tangentBuffer, set.m_tangents, tangentBytes);
    }
    if (device->CreateIndexBuffer(static_cast<UINT>(indexBytes), usage, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                  &vib.indexBuffer, nullptr) < 0 ||
        vib.indexBuffer == nullptr) {
        vib.indexBuffer = nullptr;
        ReleaseBuffers(vib);
        return 0;
    }
    Fill(vib.indexBuffer, set.m_indices, indexBytes);
    return 1;
}

// Refills the vertex and tangent buffers in place from the set's current arrays. The index buffer
// is not touched and indices are not checked again, so the new vertices must still fit the indices
// given at creation.
int UpdateMeshVIB(SRenderSet* renderSet) noexcept {
    DriverView* view = SelectResourceView();
    if (view == nullptr || renderSet == nullptr || renderSet->m_driverRecord == nullptr) return 0;
    const SRenderSet& set = *renderSet;
    DriverVIB& vib = *set.m_driverRecord;
    if (set.m_vertexCount < 0) return 0;
    std::int64_t stride = 32;
    const void* vertices = VertexArray(set, &stride);
    // Compared below with the real buffer sizes. A missing buffer counts as 0 bytes, so an array
    // that has data but no buffer makes the update fail before anything is copied.
    const std::int64_t vertexBytes = vertices != nullptr ? set.m_vertexCount * stride : 0;
    const std::int64_t tangentBytes = set.m_tangents != nullptr ? set.m_vertexCount * kTangentStride : 0;
    // Never more than the buffers were created for.
    if ((vertices != nullptr && vertexBytes > BufferBytes(vib.vertexBuffer)) ||
        (set.m_tangents != nullptr && tangentBytes > BufferBytes(vib.tangentBuffer)))
        return 0;
    if (vertices != nullptr) Fill(vib.vertexBuffer, vertices, vertexBytes);
    if (set.m_tangents != nullptr) Fill(vib.tangentBuffer, set.m_tangents, tangentBytes);
    return 1;
}

int ReleaseMeshVIB(SRenderSet* renderSet) noexcept {
    if (renderSet == nullptr || renderSet->m_driverRecord == nullptr) return 0;
    ReleaseBuffers(*renderSet->m_driverRecord);
    return 1;
}

int DrawIndexedVIB(SRenderSet* renderSet) noexcept {
    IDirect3DDevice9* device = CurrentDeviceInterface();
    if (device == nullptr || renderSet == nullptr || renderSet->m_driverRecord == nullptr) return 0;
    const DriverVIB& vib = *renderSet->m_driverRecord;
    if (vib.vertexBuffer == nullptr || vib.indexBuffer == nullptr) return 0;
    DrawSet(device, *renderSet);
    return 1;
}

// Binds textures[i] to stage stages[i], then draws the set. A null or unloaded texture is skipped,
// so its stage keeps whatever was bound before.
int DrawIndexedVIBTextured(SRenderSet* renderSet, CTexture* texture0, CTexture* texture1, CTexture* texture2,
                           CTexture* texture3, CTexture* texture4, CTexture* texture5, CTexture* texture6,
                           CTexture* texture7, int stage0, int stage1, int stage2, int stage3, int stage4, int stage5,
                           int stage6, int stage7) noexcept {
    IDirect3DDevice9* device = CurrentDeviceInterface();
    if (device == nullptr || renderSet == nullptr || renderSet->m_driverRecord == nullptr) return 0;
    CTexture* const textures[8] = {texture0, texture1, texture2, texture3, texture4, texture5, texture6, texture7};
    const int stages[8] = {stage0, stage1, stage2, stage3, stage4, stage5, stage6, stage7};
    for (int i = 0; i < 8; ++i) {
        if (textures[i] == nullptr) continue;
        DriverResource* resource = textures[i]->m_driverResource;
        if (resource == nullptr || resource->texture == nullptr) continue;
        BindStageTexture(device, stages[i], resource);
    }
    const DriverVIB& vib = *renderSet->m_driverRecord;
    // Unlike DrawIndexedVIB, which returns 0 here, this counts as success because the textures
    // have been bound.
    if (vib.vertexBuffer == nullptr || vib.indexBuffer == nullptr) return 1;  // nothing to draw from
    DrawSet(device, *renderSet);
    return 1;
}

// Mode 0 draws bare positions, mode 1 flat grey triangles and mode 2 the texture layers. Another
// mode only sets the cull mode, yet still returns 1.
int DrawPolygon(CPolygon* polygon, int mode, int lit) noexcept {
    IDirect3DDevice9* device = CurrentDeviceInterface();
    if (device == nullptr || polygon == nullptr) return 0;
    SetCullMode(1);
    if (mode == 0) {
        // Clearing both shaders selects the fixed-function pipeline, where the format set next
        // describes the vertices.
        device->SetVertexShader(nullptr);
        device->SetFVF(D3DFVF_XYZ);
        device->SetPixelShader(nullptr);
        for (int i = 0; i < polygon->GetTriangleNum(); ++i) {
            CSpaceVertex corners[3];
            polygon->GetTriangle(i, corners);
            const PositionVertex vertices[3] = {
                {corners[0].x, corners[0].y, corners[0].z},
                {corners[1].x, corners[1].y, corners[1].z},
                {corners[2].x, corners[2].y, corners[2].z}};
            DrawTriangle(device, vertices);
        }
    } else if (mode == 1) {
        device->SetVertexShader(nullptr);
        // The format must match the struct DrawFlatTriangles picks for the same lit value:
        // LitGreyVertex for 1, GreyVertex for 0.
        if (lit == 1) device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE);
        if (lit == 0) device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
        device->SetPixelShader(nullptr);
        DrawFlatTriangles(device, *polygon, lit);
    } else if (mode == 2) {
        DrawLayers(device, *polygon, lit);
    }
    return 1;
}

int DrawScreenPolygon(const float* pointsXYZ, int count) noexcept {
    IDirect3DDevice9* device = CurrentDeviceInterface();
    if (device == nullptr || pointsXYZ == nullptr) return 0;
    // With no texture on these stages, a texture left from earlier drawing cannot tint the fill
    // colour.
    for (int stage = 0; stage < 4; ++stage) BindStageTexture(device, stage, nullptr);
    // The vertices are pre-transformed and coloured whatever the last slot
    // left: a 3D vertex format or a shader would read them as something else.
    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    const float* c = Driver().drawColour;
    // The draw colour is stored as red, green, blue, alpha, while the macro takes alpha first,
    // hence index 3 before 0, 1 and 2.
    const D3DCOLOR colour = D3DCOLOR_ARGB(ChannelByte(c[3]), ChannelByte(c[0]), ChannelByte(c[1]), ChannelByte(c[2]));
    auto vertex = [&](int i) {
        return ScreenVertex{pointsXYZ[3 * i], pointsXYZ[3 * i + 1], pointsXYZ[3 * i + 2], 1.0f, colour};
    };
    // Builds a fan around point 0, which fills convex outlines correctly. Five points give
    // (0,1,2), (0,2,3) and (0,3,4); fewer than three draw nothing and still return 1.
    for (int i = 0; i < count - 2; ++i) {
        const ScreenVertex triangle[3] = {vertex(0), vertex(i + 1), vertex((i + 2) % count)};
        DrawTriangle(device, triangle);
    }
    return 1;
}

int DrawTexturedTriangle(const float* positions, const float* normals, const float* textureCoords, int count,
                         CTexture* texture) noexcept {
    IDirect3DDevice9* device = CurrentDeviceInterface();
    if (device == nullptr || positions == nullptr || normals == nullptr || textureCoords == nullptr) return 0;
    if (count < 1 || count > 3) return 0;
    // Without a usable texture, stage 0 keeps its current one and the triangle is still drawn.
    if (texture != nullptr && texture->m_driverResource != nullptr)
        BindStageTexture(device, 0, texture->m_driverResource);
    LitTexturedVertex vertices[3];
    for (int i = 0; i < 3; ++i) {
        vertices[i] = {positions[3 * i],     positions[3 * i + 1], positions[3 * i + 2], normals[3 * i],
                       normals[3 * i + 1],   normals[3 * i + 2],   textureCoords[2 * i], textureCoords[2 * i + 1]};
    }
    // No vertex format or shader is set here, so the caller's must match LitTexturedVertex:
    // position, normal and one coordinate pair in 32 bytes.
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, vertices, sizeof(LitTexturedVertex));
    return 1;
}

// The engine allocates records by this size, so it must follow any change to DriverVIB: three
// pointers, thus 12 bytes in a 32-bit build and 24 in a 64-bit one.
int GetMeshVIBRecordSize() noexcept { return static_cast<int>(sizeof(DriverVIB)); }
