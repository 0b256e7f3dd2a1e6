/*
 * Collects vertices, triangles and quads in growing lists and hands them to a polygons grid or a
 * 2D polygon. Primitives refer to shared vertices by index: three or four consecutive corners form
 * one, and the texture record at the same position in a parallel list carries its textures, names
 * and layer functions. Triangles and quads run through the same helpers, told apart by a
 * descriptor of their lists and corner count. Points that coincide within the tolerance become one
 * vertex, so faces added by position join up. A grid must be sized from the builder's counts
 * before it is filled.
 */
#include "WJEngine2/Objects/CMeshBuilder.h"

#include <climits>
#include <cstring>

#include "WJEngine2/2DEngine/C2DPolygon.h"
#include "WJEngine2/Foundation/ElementId.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/MathConstants.h"
#include "WJEngine2/Foundation/strutil.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"

namespace {

// The grid's coincidence rule: squared distance at most 0.001 squared, in
// single precision.
bool Coincide(const CSpaceVertex& a, const CSpaceVertex& b) { return SquaredDistance(a, b) <= MathEpsilon; }

template <class T>
void FreeList(SMeshList<T>& list) {
    // The entries go as raw bytes, without destructors, and the step stays, so that the emptied
    // list can grow again.
    EngineFree(list.items);
    list.items = nullptr;
    list.count = 0;
    list.capacity = 0;
}

// Grows the list by whole steps until it holds `needed` entries, and with
// `byHalf` also until it holds half as much again as before, so that a list
// of n entries is copied a logarithmic number of times, not n / step times
// (a sphere's corners were copied over a hundred times); the new part is
// zeroed. The vertex list grows by single steps: the vertex limit counts its
// capacity. False, with the list unchanged, when that fails.
template <class T>
bool Reserve(SMeshList<T>& list, int needed, bool byHalf = true) {
    if (needed <= list.capacity) return true;
    // Counted in long long so that the steps cannot wrap before the INT_MAX test; the step must be
    // above zero or the loop would not end.
    long long capacity = list.capacity;
    while (capacity < needed) capacity += list.step;
    if (capacity > INT_MAX) return false;
    // With step 10, a full list of 100 entries that needs 101 first gets 110, then goes on by
    // steps to 150, half as much again. If the roomier size does not fit an int, the smaller one
    // stands.
    if (byHalf) {
        long long roomier = capacity;
        while (roomier < list.capacity + list.capacity / 2) roomier += list.step;
        if (roomier <= INT_MAX) capacity = roomier;
    }
    // Zeroed as the system gives fresh pages: a large list's room is not
    // written until it is used.
    auto* items = static_cast<T*>(EngineAllocZeroedBytes(sizeof(T) * static_cast<std::size_t>(capacity)));
    if (items == nullptr) return false;
    // The old array is freed only after the copy, so a failed allocation above loses nothing.
    // Growth moves the entries, and pointers into the old array end here.
    if (list.count > 0) std::memcpy(static_cast<void*>(items), list.items, sizeof(T) * static_cast<std::size_t>(list.count));
    EngineFree(list.items);
    list.items = items;
    list.capacity = static_cast<int>(capacity);
    return true;
}

}  // namespace

CMeshBuilder::CMeshBuilder() = default;

CMeshBuilder::~CMeshBuilder() { Clear(); }

// Textures named in the records are referenced, not owned: the lists go, the textures stay. The
// builder can be filled again afterwards.
void CMeshBuilder::Clear() {
    FreeList(m_vertices);
    FreeList(m_triangleCorners);
    FreeList(m_triangleRecords);
    FreeList(m_quadCorners);
    FreeList(m_quadRecords);
    FreeList(m_indexPairs);
}

// ---- Vertices -------------------------------------------------------------------

int CMeshBuilder::AppendVertex(const CSpaceVertex& point) {
    // The capacity is tested too: it grows by whole steps, so once it reaches the limit no vertex
    // is added, even if slots are still free.
    if (m_vertices.count >= kVertexLimit || m_vertices.capacity >= kVertexLimit) {
        WJ_LOG_FAILURE("Error: CMeshBuilder :: AddVertex()");
        return 0;
    }
    if (!Reserve(m_vertices, m_vertices.count + 1, false)) {
        WJ_LOG_FAILURE("Error: CMeshBuilder :: AddVertex()");
        return 0;
    }
    m_vertices.items[m_vertices.count++] = point;
    return 1;
}

int CMeshBuilder::AddVertex(const CSpaceVertex* point) {
    if (point == nullptr) return 0;
    // 0 stands for a point already there as well as for a failure; a caller that needs the vertex
    // number asks FindVertex.
    if (FindVertex(point) >= 0) return 0;
    return AppendVertex(*point);
}

int CMeshBuilder::FindVertex(const CSpaceVertex* point) const {
    if (point == nullptr) return -1;
    // The lowest matching number wins. At a tolerance of 0.001, points at x = 0, 0.0008 and 0.0016
    // added in this order give two vertices: the second falls on the first, the third is too far
    // from it. The search is linear, so building a mesh of n vertices costs about n squared
    // comparisons.
    for (int i = 0; i < m_vertices.count; ++i) {
        if (Coincide(m_vertices.items[i], *point)) return i;
    }
    return -1;
}

CSpaceVertex* CMeshBuilder::GetVertex(int i) const {
    if (i < 0 || i >= m_vertices.count) return nullptr;
    // The address is good only until the vertex list next grows or is cleared. Moving a vertex
    // through it moves every primitive that uses it.
    return &m_vertices.items[i];
}

void CMeshBuilder::CopyVertexTo(int i, CSpaceVertex* out) const {
    const CSpaceVertex* vertex = GetVertex(i);
    if (vertex != nullptr && out != nullptr) *out = *vertex;
}

// ---- Corners and index pairs ---------------------------------------------------------

int CMeshBuilder::AddCorner(SMeshList<SCorner>& list, int vertexIndex, float u, float v, std::uint64_t id,
                            const char* where) {
    // The number must fit the corner's 16-bit field, but it is not compared with the vertex count,
    // so corners can be added before their vertices. GetPrimitive makes that check when the corner
    // is read.
    if (vertexIndex < 0 || vertexIndex > 0xffff) return 0;
    if (!Reserve(list, list.count + 1)) {
        WJ_LOG_FAILURE(where);
        return 0;
    }
    SCorner& corner = list.items[list.count++];
    corner = SCorner{};
    corner.vertex = static_cast<std::uint16_t>(vertexIndex);
    corner.u[0] = u;
    corner.v[0] = v;
    corner.id = id;
    return 1;
}

// Three calls in a row make one triangle, and no texture record is added with them. Without one
// AddTriangleTextureRecord per triangle, in the same order, the layer setters find no record and
// do nothing. Corners 3 to 5 belong to triangle 1 and to record 1.
int CMeshBuilder::AddTriangleCorner(int vertexIndex, float u, float v, std::uint32_t idLow, std::uint32_t idHigh) {
    const std::uint64_t id = MakeId(idLow, idHigh);
    return AddCorner(m_triangleCorners, vertexIndex, u, v, id, "Error: CMeshBuilder :: AddTriangleCorner()");
}

int CMeshBuilder::AddQuadCorner(int vertexIndex, float u, float v, std::uint32_t idLow, std::uint32_t idHigh) {
    const std::uint64_t id = MakeId(idLow, idHigh);
    return AddCorner(m_quadCorners, vertexIndex, u, v, id, "Error: CMeshBuilder :: AddQuadCorner()");
}

int CMeshBuilder::AddIndexPair(std::int32_t a, std::int32_t b) {
    if (!Reserve(m_indexPairs, m_indexPairs.count + 1)) {
        WJ_LOG_FAILURE("Error: CMeshBuilder :: AddIndexPair()");
        return 0;
    }
    m_indexPairs.items[m_indexPairs.count++] = SIndexPair{a, b};
    return 1;
}

std::uint64_t CMeshBuilder::GetIndexPair(int i) const {
    if (i < 0 || i >= m_indexPairs.count) return 0;
    const SIndexPair& pair = m_indexPairs.items[i];
    // The first number fills the low half and the second the high half. The result 0 for a
    // position out of range looks the same as the pair (0, 0).
    return MakeId(static_cast<std::uint32_t>(pair.a), static_cast<std::uint32_t>(pair.b));
}

void CMeshBuilder::SetIndexPair(int i, std::int32_t a, std::int32_t b) {
    if (i < 0 || i >= m_indexPairs.count) return;
    m_indexPairs.items[i] = SIndexPair{a, b};
}

std::uint64_t CMeshBuilder::GetMaxCornerId() const {
    std::uint64_t best = 0;
    for (int i = 0; i < m_quadCorners.count; ++i) {
        if (m_quadCorners.items[i].id > best) best = m_quadCorners.items[i].id;
    }
    for (int i = 0; i < m_triangleCorners.count; ++i) {
        if (m_triangleCorners.items[i].id > best) best = m_triangleCorners.items[i].id;
    }
    return best;
}

// ---- Texture records -------------------------------------------------------------------

int CMeshBuilder::AddTextureRecord(SMeshList<STextureRecord>& list, CTexture* texture, const char* where) {
    if (!Reserve(list, list.count + 1)) {
        WJ_LOG_FAILURE(where);
        return 0;
    }
    STextureRecord& record = list.items[list.count++];
    // Cleared bytes mean null textures, empty names and function 0 on the layers above 0; layer 0
    // alone is given kImposeNormal.
    std::memset(static_cast<void*>(&record), 0, sizeof(record));
    record.textures[0] = texture;
    record.layerFunctions[0] = CPolygon::kImposeNormal;
    record.shaderCode = kDefaultShaderCode;
    return 1;
}

int CMeshBuilder::AddTriangleTextureRecord(CTexture* texture) {
    return AddTextureRecord(m_triangleRecords, texture, "Error: CMeshBuilder :: AddTriangleTextureRecord()");
}

int CMeshBuilder::AddQuadTextureRecord(CTexture* texture) {
    return AddTextureRecord(m_quadRecords, texture, "Error: CMeshBuilder :: AddQuadTextureRecord()");
}

// ---- Primitives ---------------------------------------------------------------------------

CMeshBuilder::SPrimitives CMeshBuilder::Triangles() const {
    // The cast lets the adders and the const queries share one descriptor. A const method must
    // only read through it.
    auto* self = const_cast<CMeshBuilder*>(this);
    return SPrimitives{&self->m_triangleCorners, &self->m_triangleRecords, 3};
}

CMeshBuilder::SPrimitives CMeshBuilder::Quads() const {
    auto* self = const_cast<CMeshBuilder*>(this);
    return SPrimitives{&self->m_quadCorners, &self->m_quadRecords, 4};
}

// Finds or makes the vertices first, then appends the corners, then the texture record, so that
// corners and records stay in step. A second quad sharing an edge with the first adds two
// vertices, not four.
int CMeshBuilder::AddPrimitive(const SPrimitives& kind, const CSpaceVertex* points, const CTextureVertex* pairs,
                               std::uint64_t id, CTexture* texture, const char* where) {
    if (points == nullptr) return 0;
    // Room first, so that nothing below can fail halfway through.
    if (!Reserve(*kind.corners, kind.corners->count + kind.size) ||
        !Reserve(*kind.records, kind.records->count + 1)) {
        WJ_LOG_FAILURE(where);
        return 0;
    }
    // New vertices stand at the end of the list, so setting the count back removes just those of
    // this call; corners and records are not yet touched at that point.
    const int vertexCountBefore = m_vertices.count;
    int corners[4];
    for (int k = 0; k < kind.size; ++k) {
        // Also finds vertices appended earlier in this loop, so two coinciding points of one
        // primitive get the same number.
        corners[k] = FindVertex(&points[k]);
        if (corners[k] >= 0) continue;
        if (AppendVertex(points[k]) == 0) {
            m_vertices.count = vertexCountBefore;
            WJ_LOG_FAILURE(where);
            return 0;
        }
        corners[k] = m_vertices.count - 1;
    }
    for (int k = 0; k < kind.size; ++k) {
        SCorner& corner = kind.corners->items[kind.corners->count++];
        corner = SCorner{};
        corner.vertex = static_cast<std::uint16_t>(corners[k]);
        if (pairs != nullptr) {
            corner.u[0] = pairs[k].u;
            corner.v[0] = pairs[k].v;
        }
        // Every corner gets the ID, so it can be read from the first one, as GetTriangleId does.
        corner.id = id;
    }
    AddTextureRecord(*kind.records, texture, where);
    return 1;
}

int CMeshBuilder::AddTriangle(const CSpaceVertex* points) {
    return AddPrimitive(Triangles(), points, nullptr, 0, nullptr, "Error: CMeshBuilder :: AddTriangle()");
}

int CMeshBuilder::AddTexturedTriangle(const CSpaceVertex* points, const CTextureVertex* pairs) {
    if (pairs == nullptr) return AddTriangle(points);
    if (AddPrimitive(Triangles(), points, pairs, 0, nullptr, "Error: CMeshBuilder :: AddTexturedTriangle()") == 0) {
        return 0;
    }
    // The primitive just added is the last one, hence the number minus 1. This second step writes
    // the text "null" as the name on layer 0, which AddPrimitive leaves empty.
    SetTriangleTextureLayer(GetTriangleNum() - 1, 0, pairs, nullptr, "null", CPolygon::kImposeNormal,
                            kDefaultShaderCode);
    return 1;
}

int CMeshBuilder::AddQuad(const CSpaceVertex* points) {
    return AddPrimitive(Quads(), points, nullptr, 0, nullptr, "Error: CMeshBuilder :: AddQuad()");
}

int CMeshBuilder::AddTexturedQuad(const CSpaceVertex* points, const CTextureVertex* pairs) {
    if (pairs == nullptr) return AddQuad(points);
    if (AddPrimitive(Quads(), points, pairs, 0, nullptr, "Error: CMeshBuilder :: AddTexturedQuad()") == 0) return 0;
    SetQuadTextureLayer(GetQuadNum() - 1, 0, pairs, nullptr, "null", CPolygon::kImposeNormal, kDefaultShaderCode);
    return 1;
}

// Unlike AddTexturedQuad it stores the texture pointer and leaves the layer's name empty. Without
// pairs the quad is added plain and the texture is dropped.
int CMeshBuilder::AddTexturedQuadWithTexture(const CSpaceVertex* points, const CTextureVertex* pairs,
                                             CTexture* texture) {
    if (pairs == nullptr) return AddQuad(points);
    return AddPrimitive(Quads(), points, pairs, 0, texture, "Error: CMeshBuilder :: AddTexturedQuadWithTexture()");
}

int CMeshBuilder::AddPolygon(const CPolygon* polygon) {
    if (polygon == nullptr) return 0;
    const int n = polygon->GetVertexNum();
    if (n != 3 && n != 4) return 0;
    CSpaceVertex points[4];
    for (int k = 0; k < n; ++k) {
        const CSpaceVertex* corner = polygon->GetSpaceVertex(k);
        if (corner == nullptr) return 0;
        points[k] = *corner;
    }
    const SPrimitives kind = n == 3 ? Triangles() : Quads();
    if (AddPrimitive(kind, points, nullptr, polygon->m_polygonID, nullptr, "Error: CMeshBuilder :: AddPolygon()") ==
        0) {
        return 0;
    }
    // The number of the primitive just added: with 8 quad corners in the list, 8 / 4 - 1 = 1.
    const int p = kind.corners->count / kind.size - 1;
    for (int layer = 0; layer < kLayerCount; ++layer) {
        CTextureVertex pairs[4];
        for (int k = 0; k < n; ++k) {
            polygon->CopyTextureVertexTo(static_cast<std::uint8_t>(layer), static_cast<std::uint8_t>(k), &pairs[k]);
        }
        const char* name = polygon->GetTextureName(layer);
        SetTextureLayer(kind, p, layer, pairs, polygon->GetTexture(layer), name != nullptr ? name : "",
                        polygon->m_impositionModes[layer], polygon->m_shaderCode);
    }
    return 1;
}

int CMeshBuilder::Add2DPolygon(const C2DPolygon* polygon) {
    if (polygon == nullptr) return 0;
    // A 2D polygon counts one index more than it has corners, so 4 means a triangle and 5 a quad.
    const int n = polygon->m_indexCount - 1;
    if (n != 3 && n != 4) return 0;
    CSpaceVertex points[4];
    for (int k = 0; k < n; ++k) {
        const C2DVertex* corner = polygon->GetVertex(k);
        if (corner == nullptr) return 0;
        points[k].Set(corner->x, corner->y, 0.0f);
    }
    const SPrimitives kind = n == 3 ? Triangles() : Quads();
    if (AddPrimitive(kind, points, nullptr, 0, nullptr, "Error: CMeshBuilder :: Add2DPolygon()") == 0) return 0;
    const int p = kind.corners->count / kind.size - 1;
    for (int layer = 0; layer < kLayerCount; ++layer) {
        // A layer's pairs exist whole or not at all: the pairs are allocated
        // a whole layer at a time.
        CTextureVertex pairs[4];
        const CTextureVertex* stored = polygon->GetTextureVertices(layer);
        if (stored != nullptr) {
            for (int k = 0; k < n; ++k) pairs[k] = stored[k];
        }
        const char* name = polygon->GetTextureName(layer);
        // The last argument sets the shader code to 0, replacing the default the new record
        // started with.
        SetTextureLayer(kind, p, layer, pairs, polygon->GetTexture(layer), name != nullptr ? name : "",
                        polygon->m_layerFlags[layer], 0);
    }
    return 1;
}

// ---- Primitive queries ------------------------------------------------------------------------

CMeshBuilder::SCorner* CMeshBuilder::PrimitiveCorners(const SPrimitives& kind, int p) const {
    // Incomplete trailing corners do not count: 7 triangle corners make two triangles, so p = 2 is
    // refused.
    if (p < 0 || p >= kind.corners->count / kind.size) return nullptr;
    return &kind.corners->items[p * kind.size];
}

CMeshBuilder::STextureRecord* CMeshBuilder::PrimitiveRecord(const SPrimitives& kind, int p) const {
    // A primitive built from single corners may have no record yet; the null here is what the
    // callers test for.
    if (PrimitiveCorners(kind, p) == nullptr || p >= kind.records->count) return nullptr;
    return &kind.records->items[p];
}

// Checks the corners before writing, so out is filled completely or left untouched.
bool CMeshBuilder::GetPrimitive(const SPrimitives& kind, int p, CSpaceVertex* out) const {
    const SCorner* corners = PrimitiveCorners(kind, p);
    if (corners == nullptr || out == nullptr) return false;
    // A corner added by index may name a vertex that was never added.
    for (int k = 0; k < kind.size; ++k) {
        if (corners[k].vertex >= m_vertices.count) return false;
    }
    for (int k = 0; k < kind.size; ++k) out[k] = m_vertices.items[corners[k].vertex];
    return true;
}

void CMeshBuilder::GetTriangle(int t, CSpaceVertex* out) const { GetPrimitive(Triangles(), t, out); }

void CMeshBuilder::GetQuad(int q, CSpaceVertex* out) const { GetPrimitive(Quads(), q, out); }

std::uint64_t CMeshBuilder::GetTriangleId(int t) const {
    const SCorner* corners = PrimitiveCorners(Triangles(), t);
    return corners != nullptr ? corners[0].id : 0;
}

std::uint64_t CMeshBuilder::GetQuadId(int q) const {
    const SCorner* corners = PrimitiveCorners(Quads(), q);
    return corners != nullptr ? corners[0].id : 0;
}

// A null name or null pairs leave what is stored, whereas a null texture is written. The record
// must already exist.
void CMeshBuilder::SetTextureLayer(const SPrimitives& kind, int p, int layer, const CTextureVertex* pairs,
                                   CTexture* texture, const char* name, std::uint8_t function,
                                   std::uint32_t shaderCode) {
    if (layer < 0 || layer >= kLayerCount) return;
    SCorner* corners = PrimitiveCorners(kind, p);
    STextureRecord* record = PrimitiveRecord(kind, p);
    if (corners == nullptr || record == nullptr) return;
    record->textures[layer] = texture;
    record->layerFunctions[layer] = function;
    // One code serves the whole record, so the layer set last decides it for the other layers too.
    record->shaderCode = shaderCode;
    if (name != nullptr) CopyTextBounded(record->names[layer], kNameSize, name);
    if (pairs != nullptr) {
        for (int k = 0; k < kind.size; ++k) {
            corners[k].u[layer] = pairs[k].u;
            corners[k].v[layer] = pairs[k].v;
        }
    }
}

// Null outputs are skipped, and with a bad layer or primitive number nothing is written, which is
// why CopyTriangleTexturesTo presets its variables. A name buffer needs room for kNameSize
// characters.
void CMeshBuilder::GetTextureLayer(const SPrimitives& kind, int p, int layer, CTextureVertex* pairs,
                                   CTexture** texture, char* name, std::uint8_t* function,
                                   std::uint32_t* shaderCode) const {
    if (layer < 0 || layer >= kLayerCount) return;
    const SCorner* corners = PrimitiveCorners(kind, p);
    const STextureRecord* record = PrimitiveRecord(kind, p);
    if (corners == nullptr || record == nullptr) return;
    if (texture != nullptr) *texture = record->textures[layer];
    if (function != nullptr) *function = record->layerFunctions[layer];
    if (shaderCode != nullptr) *shaderCode = record->shaderCode;
    if (name != nullptr) CopyTextBounded(name, kNameSize, record->names[layer]);
    if (pairs != nullptr) {
        for (int k = 0; k < kind.size; ++k) {
            pairs[k].u = corners[k].u[layer];
            pairs[k].v = corners[k].v[layer];
        }
    }
}

void CMeshBuilder::SetTriangleTextureLayer(int t, int layer, const CTextureVertex* pairs, CTexture* texture,
                                           const char* name, std::uint8_t function, std::uint32_t shaderCode) {
    SetTextureLayer(Triangles(), t, layer, pairs, texture, name, function, shaderCode);
}

void CMeshBuilder::SetQuadTextureLayer(int q, int layer, const CTextureVertex* pairs, CTexture* texture,
                                       const char* name, std::uint8_t function, std::uint32_t shaderCode) {
    SetTextureLayer(Quads(), q, layer, pairs, texture, name, function, shaderCode);
}

void CMeshBuilder::GetTriangleTextureLayer(int t, int layer, CTextureVertex* pairs, CTexture** texture, char* name,
                                           std::uint8_t* function, std::uint32_t* shaderCode) const {
    GetTextureLayer(Triangles(), t, layer, pairs, texture, name, function, shaderCode);
}

void CMeshBuilder::GetQuadTextureLayer(int q, int layer, CTextureVertex* pairs, CTexture** texture, char* name,
                                       std::uint8_t* function, std::uint32_t* shaderCode) const {
    GetTextureLayer(Quads(), q, layer, pairs, texture, name, function, shaderCode);
}

// Works layer by layer through local copies, so source and target may be the same builder.
// Triangle t2 must exist in the other builder with its record, or the setter does nothing.
void CMeshBuilder::CopyTriangleTexturesTo(int t, CMeshBuilder* other, int t2) const {
    if (other == nullptr) return;
    for (int layer = 0; layer < kLayerCount; ++layer) {
        CTextureVertex pairs[3];
        CTexture* texture = nullptr;
        char name[kNameSize] = "";
        std::uint8_t function = CPolygon::kImposeNormal;
        std::uint32_t shaderCode = kDefaultShaderCode;
        GetTriangleTextureLayer(t, layer, pairs, &texture, name, &function, &shaderCode);
        other->SetTriangleTextureLayer(t2, layer, pairs, texture, name, function, shaderCode);
    }
}

void CMeshBuilder::CopyQuadTexturesTo(int q, CMeshBuilder* other, int q2) const {
    if (other == nullptr) return;
    for (int layer = 0; layer < kLayerCount; ++layer) {
        CTextureVertex pairs[4];
        CTexture* texture = nullptr;
        char name[kNameSize] = "";
        std::uint8_t function = CPolygon::kImposeNormal;
        std::uint32_t shaderCode = kDefaultShaderCode;
        GetQuadTextureLayer(q, layer, pairs, &texture, name, &function, &shaderCode);
        other->SetQuadTextureLayer(q2, layer, pairs, texture, name, function, shaderCode);
    }
}

// ---- Whole builder ---------------------------------------------------------------------------------

void CMeshBuilder::CopyTo(CMeshBuilder* other) const {
    // Copies the shape alone: corner texture pairs, IDs, texture records and index pairs stay
    // behind.
    if (other == nullptr || other == this) return;
    other->Clear();
    // The corner numbers are copied unchanged, which relies on AddVertex taking each vertex in
    // order. A vertex moved onto another through GetVertex would be skipped, and the numbers after
    // it would shift.
    for (int i = 0; i < m_vertices.count; ++i) other->AddVertex(&m_vertices.items[i]);
    for (int i = 0; i < m_triangleCorners.count; ++i) other->AddTriangleCorner(m_triangleCorners.items[i].vertex);
    for (int i = 0; i < m_quadCorners.count; ++i) other->AddQuadCorner(m_quadCorners.items[i].vertex);
}

// Adds by position, not by number, so the other builder finds or makes its own vertices and
// existing ones are shared. The new primitives get fresh texture records; CopyTriangleTexturesTo
// and CopyQuadTexturesTo can carry the layers over.
void CMeshBuilder::AppendTo(CMeshBuilder* other) const {
    if (other == nullptr || other == this) return;
    for (int t = 0; t < GetTriangleNum(); ++t) {
        CSpaceVertex points[3];
        if (GetPrimitive(Triangles(), t, points)) other->AddTriangle(points);
    }
    for (int q = 0; q < GetQuadNum(); ++q) {
        CSpaceVertex points[4];
        if (GetPrimitive(Quads(), q, points)) other->AddQuad(points);
    }
}

// ---- Into grids ---------------------------------------------------------------------------------------

void CMeshBuilder::GiveLayersToPolygon(const SPrimitives& kind, int p, CPolygon* polygon) const {
    // The polygon's texture vertices must be allocated for kLayerCount layers before this runs, as
    // its callers do.
    const SCorner* corners = PrimitiveCorners(kind, p);
    if (corners == nullptr) return;
    const STextureRecord* record = PrimitiveRecord(kind, p);
    for (int layer = 0; layer < kLayerCount; ++layer) {
        for (int k = 0; k < kind.size; ++k) {
            polygon->SetTextureVertexUV(corners[k].u[layer], corners[k].v[layer], static_cast<std::uint8_t>(layer),
                                        static_cast<std::uint8_t>(k));
        }
        if (record == nullptr) continue;
        polygon->SetTexture(layer, record->textures[layer]);
        if (record->names[layer][0] != '\0') {
            // The polygon lower-cases the text it is given; the record keeps
            // its own.
            char name[kNameSize];
            CopyTextBounded(name, kNameSize, record->names[layer]);
            polygon->SetTextureName(layer, name);
        }
        polygon->m_impositionModes[layer] = record->layerFunctions[layer];
    }
    if (record != nullptr) polygon->m_shaderCode = record->shaderCode;
}

// Expects a grid made with this builder's counts, with quads before triangles. With 2 quads and 3
// triangles, polygons 0 and 1 take indices 0 to 7 and polygons 2 to 4 start at 8, 11 and 14.
void CMeshBuilder::FillPolygonsGrid(CPolygonsGrid* grid) const {
    if (grid == nullptr || grid->m_vertices == nullptr) return;
    if (grid->m_vertexCount < m_vertices.count) {
        WJ_LOG_FAILURE("Error: CMeshBuilder :: FillPolygonsGrid()");
        return;
    }
    for (int i = 0; i < m_vertices.count; ++i) grid->m_vertices[i] = m_vertices.items[i];

    const int quads = GetQuadNum();
    const int triangles = GetTriangleNum();
    auto fill = [&](const SPrimitives& kind, int p, int polygonIndex, int offset) {
        CPolygon* polygon = grid->GetPolygon(polygonIndex);
        // A polygon without a slot or without room for its indices is skipped; the others are
        // still filled.
        if (polygon == nullptr || grid->m_indices == nullptr || offset + kind.size > grid->m_indexCount) return;
        const SCorner* corners = PrimitiveCorners(kind, p);
        for (int k = 0; k < kind.size; ++k) grid->m_indices[offset + k] = corners[k].vertex;
        // The polygon points into the grid's own arrays, so replacing those arrays would leave
        // these pointers dangling; m_indexOffset keeps its place as a number.
        polygon->m_gridPositions = grid->m_vertices;
        polygon->m_gridPositionCopy = grid->m_vertexCopy;
        polygon->m_vertexCount = static_cast<std::uint8_t>(kind.size);
        polygon->m_vertexIndices = grid->m_indices + offset;
        polygon->m_indexOffset = offset;
        // If the layers cannot be allocated the polygon still gets its shape, just no texture
        // data.
        if (polygon->AllocateMemForTextureVertex(kLayerCount)) GiveLayersToPolygon(kind, p, polygon);
        // Comes after the positions, the count and the indices are set, since the geometry is
        // worked out from them.
        polygon->CalcGeometry();
    };
    for (int q = 0; q < quads; ++q) fill(Quads(), q, q, 4 * q);
    for (int t = 0; t < triangles; ++t) fill(Triangles(), t, quads + t, 4 * quads + 3 * t);
}

// Takes the ID from the caller, not from the quad's corners. A non-null result does not show that
// the layers were given: the polygon is returned even when their allocation fails.
CPolygon* CMeshBuilder::AddQuadToPolygonsGrid(int q, CPolygonsGrid* grid, std::uint32_t idLow,
                                              std::uint32_t idHigh) const {
    CSpaceVertex points[4];
    if (grid == nullptr || !GetPrimitive(Quads(), q, points)) return nullptr;
    CPolygon* polygon = grid->AddPolygon(points, 4, idLow, idHigh);
    if (polygon != nullptr && polygon->AllocateMemForTextureVertex(kLayerCount)) {
        GiveLayersToPolygon(Quads(), q, polygon);
    }
    return polygon;
}

CPolygon* CMeshBuilder::AddTriangleToPolygonsGrid(int t, CPolygonsGrid* grid, std::uint32_t idLow,
                                                  std::uint32_t idHigh) const {
    CSpaceVertex points[3];
    if (grid == nullptr || !GetPrimitive(Triangles(), t, points)) return nullptr;
    CPolygon* polygon = grid->AddPolygon(points, 3, idLow, idHigh);
    if (polygon != nullptr && polygon->AllocateMemForTextureVertex(kLayerCount)) {
        GiveLayersToPolygon(Triangles(), t, polygon);
    }
    return polygon;
}

// Transfers texture data only; the polygon's points are not compared with the primitive's, just
// its index count, which must be 5 for a quad.
void CMeshBuilder::CopyTexturesTo2DPolygon(const SPrimitives& kind, int p, C2DPolygon* polygon) const {
    if (polygon == nullptr || polygon->m_indexCount != kind.size + 1) return;
    const SCorner* corners = PrimitiveCorners(kind, p);
    if (corners == nullptr || !polygon->AllocateMemForTextureVertex(kLayerCount)) return;
    const STextureRecord* record = PrimitiveRecord(kind, p);
    for (int layer = 0; layer < kLayerCount; ++layer) {
        if (record != nullptr) {
            polygon->SetTexture(layer, record->textures[layer]);
            polygon->SetTextureName(layer, record->names[layer]);
            polygon->m_layerFlags[layer] = record->layerFunctions[layer];
        }
        for (int k = 0; k < kind.size; ++k) {
            CTextureVertex pair;
            pair.u = corners[k].u[layer];
            pair.v = corners[k].v[layer];
            polygon->SetTextureVertex(pair, layer, k);
        }
    }
}

void CMeshBuilder::CopyTriangleTexturesTo2DPolygon(int t, C2DPolygon* polygon) const {
    CopyTexturesTo2DPolygon(Triangles(), t, polygon);
}

void CMeshBuilder::CopyQuadTexturesTo2DPolygon(int q, C2DPolygon* polygon) const {
    CopyTexturesTo2DPolygon(Quads(), q, polygon);
}
