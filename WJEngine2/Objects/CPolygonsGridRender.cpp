// The grid's render sets: one SRenderSet per material kind code, built from
// the polygons of that code, handed to the render driver, refreshed when
// vertices move and released before the grid goes; and the grid's four
// representative textures.
#include <cmath>
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/MathConstants.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CPolygonsGridArrays.h"
#include "render-driver/DriverTable.h"

namespace {

// The vertex layout of a material kind code: the size of its vertex record
// (0: the kind has no vertex records) and whether it has a tangent stream.
struct SRenderLayout {
    // Six floats of position and normal take 24 bytes and each texture pair 8 more, so 32, 40, 48
    // and 56 hold one to four pairs.
    int stride;
    bool tangents;
};

// The tables are searched by size, and a tangent table only once its size has matched, so a code
// with tangents must stand in both lists. 0x1009 is in k40 and k40Tangents and gives {40, true}.
SRenderLayout LayoutOf(std::uint32_t code) {
    static const std::uint32_t k32[] = {0x1001,  0x1101,  0x1201,     0x1301,    0x1401, 0x1501, 0x1,
                                        0x101,   0x201,   0x301,      0x401,     0x501,  0x1011, 0x1211,
                                        0x1411,  0x11001, 0x21001,    0x20001001, 0x40000004};
    static const std::uint32_t k32Tangents[] = {0x11001, 0x21001};
    static const std::uint32_t k40[] = {0x1003, 0x1103, 0x1203, 0x1303, 0x1403, 0x1503, 0x3,    0x103,  0x203,
                                        0x303,  0x403,  0x503,  0x1013, 0x1213, 0x1413, 0x1015, 0x1215, 0x1415,
                                        0x1019, 0x1219, 0x1419, 0x1005, 0x1205, 0x1405, 0x1009, 0x1209, 0x1409};
    static const std::uint32_t k40Tangents[] = {0x1009, 0x1209, 0x1409, 0x1019, 0x1219, 0x1419};
    static const std::uint32_t k48[] = {0x1007, 0x1207, 0x1407, 0x100b, 0x120b, 0x140b, 0x101b, 0x121b, 0x141b,
                                        0x101d, 0x121d, 0x141d, 0x1017, 0x1217, 0x1417, 0x100d, 0x120d, 0x140d};
    static const std::uint32_t k48Tangents[] = {0x100b, 0x120b, 0x140b, 0x101b, 0x121b, 0x141b,
                                                0x101d, 0x121d, 0x141d, 0x100d, 0x120d, 0x140d};
    static const std::uint32_t k56[] = {0x100f, 0x120f, 0x140f, 0x101f, 0x121f, 0x141f};
    auto in = [code](const auto& table) {
        for (std::uint32_t entry : table) {
            if (entry == code) return true;
        }
        return false;
    };
    if (in(k32)) return {32, in(k32Tangents)};
    if (in(k40)) return {40, in(k40Tangents)};
    if (in(k48)) return {48, in(k48Tangents)};
    if (in(k56)) return {56, true};
    // A code in no table still gets a set with indices and a grid vertex map, but without vertex
    // records.
    return {0, false};
}

// The first float of render-set vertex i (its position), or null when the
// set has no vertex records.
float* VertexRecord(const SRenderSet* set, int i) {
    // A set has at most one of these arrays, chosen by stride in MakeRenderSet. FillRenderSet
    // writes on past the position through this pointer, so the normal and the pairs must follow it
    // as consecutive floats.
    if (set->m_vertices32 != nullptr) return set->m_vertices32[i].position;
    if (set->m_vertices40 != nullptr) return set->m_vertices40[i].position;
    if (set->m_vertices48 != nullptr) return set->m_vertices48[i].position;
    if (set->m_vertices56 != nullptr) return set->m_vertices56[i].position;
    return nullptr;
}

// Sizing and filling both use this test; if they differed, the arrays would not fit the polygons
// written into them.
bool IsMember(const CPolygon* polygon, std::uint32_t code) {
    return (polygon->m_vertexCount == 3 || polygon->m_vertexCount == 4) && polygon->m_shaderCode == code &&
           polygon->m_closed == 0;
}

// Adds a member polygon's corners and triangle indices to a set's size.
void AddToSize(CPolygonsGrid::SRenderSetSize& size, const CPolygon* polygon) {
    size.vertices += polygon->m_vertexCount;
    // A quad is drawn as two triangles, so it takes 4 vertices but 6 indices. Two triangles and a
    // quad come to 10 vertices and 12 indices.
    size.indices += polygon->m_vertexCount == 3 ? 3 : 6;
}

// The angle between two vectors in degrees, the cosine clamped to -1..1; 0
// when either is zero.
float AngleBetween(const CVector3& a, const CVector3& b) {
    const float lengths = a.Length() * b.Length();
    if (lengths == 0.0f) return 0.0f;
    float cosine = a.Dot(b) / lengths;
    // Rounding can carry the quotient just past 1, where acos would return NaN.
    if (cosine > 1.0f) cosine = 1.0f;
    if (cosine < -1.0f) cosine = -1.0f;
    return std::acos(cosine) * RadToDegF;
}

// The tangent of a vertex with normal n: from the axis direction nearest to
// the normal (the later one on equal angles) a reference vector r, then
// t = (n x r) x n, normalised.
CVector3 TangentOf(const CVector3& n) {
    // Each reference is at right angles to its direction, so it cannot be parallel to a normal
    // that lies nearest to that direction, and the cross product below does not vanish. For n =
    // (0, 1, 0) the first entry wins with r = (-1, 0, 0); n x r is (0, 0, 1) and the tangent comes
    // out as (-1, 0, 0).
    static const CVector3 kDirections[6] = {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    static const CVector3 kReferences[6] = {{-1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}, {0, 1, 0}, {0, 1, 0}};
    int nearest = 0;
    float nearestAngle = AngleBetween(n, kDirections[0]);
    for (int k = 1; k < 6; ++k) {
        const float angle = AngleBetween(n, kDirections[k]);
        if (angle <= nearestAngle) {
            nearest = k;
            nearestAngle = angle;
        }
    }
    CVector3 a = n;
    a.Cross(kReferences[nearest]);
    a.Normalize();
    CVector3 t = a;
    t.Cross(n);
    t.Normalize();
    t.Normalize();
    return t;
}

void PutPair(float* out, const CPolygon* polygon, int layer, int corner) {
    const CTextureVertex* coord =
        polygon->GetTextureVertex(static_cast<std::uint8_t>(layer), static_cast<std::uint8_t>(corner));
    // The pair keeps the zeros the records were allocated with.
    if (coord == nullptr) return;
    out[0] = coord->u;
    out[1] = coord->v;
}

// The layers of the pairs T1 .. T3 of a layout (T0 is always layer 0).
void PairLayers(int stride, std::uint32_t code, int layers[3]) {
    // In the 40, 48 and 56 byte tables, the number of these three bits set in a code equals its
    // pairs beyond T0. 0x1005 has stride 40 and takes T1 from layer 2; 0x100d has stride 48 and
    // takes T1 from layer 2 and T2 from layer 3.
    const bool bit2 = (code & 0x2u) != 0;
    const bool bit4 = (code & 0x4u) != 0;
    const bool bit8 = (code & 0x8u) != 0;
    // Entries left at -1 are not used, because FillRenderSet stops at the pair count of the
    // stride.
    layers[0] = layers[1] = layers[2] = -1;
    if (stride == 40) {
        layers[0] = bit2 ? 1 : (bit4 ? 2 : (bit8 ? 3 : 0));
    } else if (stride == 48) {
        layers[0] = bit2 ? 1 : (bit4 ? 2 : 0);
        layers[1] = bit8 ? 3 : (bit4 ? 2 : layers[0]);
    } else if (stride == 56) {
        layers[0] = 1;
        layers[1] = 2;
        layers[2] = 3;
    }
}

// Frees memory only: driver buffers must have been released through the table before this. The set
// itself goes last, since the other pointers are read from it.
void FreeRenderSetMemory(SRenderSet*& set) {
    FreeGridArray(set->m_vertices32);
    FreeGridArray(set->m_vertices40);
    FreeGridArray(set->m_vertices48);
    FreeGridArray(set->m_vertices56);
    FreeGridArray(set->m_tangents);
    FreeGridArray(set->m_gridVertexMap);
    FreeGridArray(set->m_indices);
    FreeGridArray(set->m_driverRecord);
    FreeGridArray(set);
}

}  // namespace

// Rebuilds every slot and then the representative textures. With a null table the sets are built
// in memory without driver records, and UploadRenderSets can send them later.
void CPolygonsGrid::PrepeareAllRenderSets(DriverTable* table) {
    m_driverTable = table;
    ReleaseRenderSet(table);
    // One pass sizes the sets of every code the polygons carry (a grid uses
    // a few of the codes): a slot whose code no polygon has is only emptied.
    std::vector<std::pair<std::uint32_t, SRenderSetSize>> sizes;
    auto entryOf = [&sizes](std::uint32_t code) {
        return std::find_if(sizes.begin(), sizes.end(), [code](const auto& entry) { return entry.first == code; });
    };
    for (int k = 0; k < GetPolygonNum(); ++k) {
        const CPolygon* polygon = m_polygonIndex.GetAt(k);
        const std::uint32_t code = polygon->m_shaderCode;
        // The code compared is the polygon's own, so only the corner count and m_closed decide
        // here.
        if (!IsMember(polygon, code)) continue;
        auto found = entryOf(code);
        // The insertion may move the vector's storage, so the iterator is taken anew from its
        // result.
        if (found == sizes.end()) found = sizes.insert(sizes.end(), {code, SRenderSetSize{}});
        AddToSize(found->second, polygon);
    }
    // Polygons whose code is not among m_materialKindCodes were counted above but enter no set.
    for (int slot = 0; slot < kShaderCodeCount; ++slot) {
        const auto code = static_cast<std::uint32_t>(m_materialKindCodes[slot]);
        const auto found = entryOf(code);
        MakeRenderSet(table, slot, code, found != sizes.end() ? found->second : SRenderSetSize{});
        if (m_renderSets[slot] != nullptr) m_renderSets[slot]->m_materialKindCode = code;
    }
    DefineGridTextures();
}

// Rebuilds a single slot after counting the polygons of one code. The code is used as passed,
// without a look at m_materialKindCodes, and the representative textures are left alone.
void CPolygonsGrid::PrepeareRenderSet(DriverTable* table, int slot, std::uint32_t code) {
    if (slot < 0 || slot >= kShaderCodeCount) return;
    SRenderSetSize size;
    for (int k = 0; k < GetPolygonNum(); ++k) {
        const CPolygon* polygon = m_polygonIndex.GetAt(k);
        if (IsMember(polygon, code)) AddToSize(size, polygon);
    }
    MakeRenderSet(table, slot, code, size);
}

void CPolygonsGrid::MakeRenderSet(DriverTable* table, int slot, std::uint32_t code, const SRenderSetSize& size) {
    // A set already in the slot goes first, through the table that made it.
    ReleaseOneRenderSet(m_driverTable != nullptr ? m_driverTable : table, slot);
    if (table != nullptr) m_driverTable = table;

    const int vertexCount = size.vertices;
    const int indexCount = size.indices;
    // The slot stays empty, the old set being released already. One triangle, with 3 vertices and
    // 3 indices, is the smallest set made.
    if (vertexCount < 3 || indexCount < 3) return;
    // One vertex per corner must stay addressable by 16-bit indices; a set
    // that would not is refused rather than drawn with wrapped indices.
    if (vertexCount > 0x10000) {
        // Exactly 65536 vertices still pass, as the highest index is then 65535.
        LogLine("Error: CPolygonsGrid :: PrepeareRenderSet() ");
        LogPlace(__FILE__, __LINE__);
        return;
    }

    const SRenderLayout layout = LayoutOf(code);
    // The zeroed set starts with null arrays, so after a failure at any step below
    // FreeRenderSetMemory can be run on whatever was allocated so far.
    SRenderSet* set = EngineAllocZeroed<SRenderSet>(1);
    bool ok = set != nullptr;
    if (ok) {
        switch (layout.stride) {
            case 32: ok = (set->m_vertices32 = EngineAllocZeroed<SRenderVertex32>(vertexCount)) != nullptr; break;
            case 40: ok = (set->m_vertices40 = EngineAllocZeroed<SRenderVertex40>(vertexCount)) != nullptr; break;
            case 48: ok = (set->m_vertices48 = EngineAllocZeroed<SRenderVertex48>(vertexCount)) != nullptr; break;
            case 56: ok = (set->m_vertices56 = EngineAllocZeroed<SRenderVertex56>(vertexCount)) != nullptr; break;
            default: break;
        }
    }
    if (ok && layout.tangents) ok = (set->m_tangents = EngineAllocZeroed<float>(3 * vertexCount)) != nullptr;
    if (ok) ok = (set->m_indices = EngineAllocZeroed<std::uint16_t>(indexCount)) != nullptr;
    if (ok) ok = (set->m_gridVertexMap = EngineAllocZeroed<std::int32_t>(vertexCount)) != nullptr;
    if (ok && table != nullptr) {
        // The driver states the size of its own record, which is therefore allocated as plain
        // bytes.
        const int recordSize = table->GetMeshVIBRecordSize();
        auto* record = EngineAllocZeroed<std::uint8_t>(recordSize > 0 ? recordSize : 0);
        set->m_driverRecord = reinterpret_cast<DriverVIB*>(record);
        ok = record != nullptr;
    }
    if (!ok) {
        if (set != nullptr) FreeRenderSetMemory(set);
        LogLine("Error: CPolygonsGrid :: PrepeareRenderSet() ");
        LogPlace(__FILE__, __LINE__);
        return;
    }
    // The counts must be in place before filling: FillRenderSet compares against m_vertexCount and
    // would stop at the first polygon if it were still 0.
    set->m_vertexCount = vertexCount;
    set->m_indexCount = indexCount;
    set->m_materialKindCode = code;
    FillRenderSet(set, code);
    // The driver is called only after the arrays are filled. If it returns 0 the set stays in its
    // slot without a driver record, and UploadRenderSets may try again.
    if (table != nullptr && table->CreateMeshVIB(set) == 0) FreeGridArray(set->m_driverRecord);
    // The indices stay with the set (a tenth of its bytes): a new device gets
    // the set uploaded again without building it again.
    m_renderSets[slot] = set;
}

// Writes the member polygons in index order. Each corner gets a vertex of its own, even where
// polygons share a grid vertex, because normals and texture pairs belong to the polygon's corner.
// The grid vertex map keeps the way back from a corner to its grid vertex.
void CPolygonsGrid::FillRenderSet(SRenderSet* set, std::uint32_t code) {
    if (set == nullptr) return;
    const SRenderLayout layout = LayoutOf(code);
    int pairLayers[3];
    PairLayers(layout.stride, code, pairLayers);
    // The 24 bytes are position and normal. A stride of 48 gives (48 - 24) / 8 = 3 pairs: T0 and
    // two from pairLayers.
    const int pairCount = layout.stride == 0 ? 0 : (layout.stride - 24) / 8;

    int first = 0;
    int written = 0;
    for (int k = 0; k < GetPolygonNum(); ++k) {
        const CPolygon* polygon = m_polygonIndex.GetAt(k);
        if (!IsMember(polygon, code)) continue;
        const int corners = polygon->m_vertexCount;
        // Stops before a polygon that would run past the arrays, which hold just the corners
        // counted beforehand.
        if (first + corners > set->m_vertexCount) break;
        for (int c = 0; c < corners; ++c) {
            const int v = first + c;
            const CSpaceVertex* position = polygon->GetSpaceVertexCopy(c);
            // -1 marks a corner without a grid vertex. Such a corner still uses up its number, so
            // the indices of its polygon and of later ones stay right.
            if (set->m_gridVertexMap != nullptr) set->m_gridVertexMap[v] = -1;
            if (position == nullptr) continue;
            CVector3 normal;
            // Lambert shading gives all corners the plane's normal, so the face looks flat;
            // otherwise each corner has its own. The tangent below is derived from the same
            // choice.
            if (polygon->m_shading == CPolygon::kShadingLambert) {
                normal = polygon->m_plane.normal;
            } else {
                polygon->CopyVertexNormalTo(c, &normal);
            }
            if (set->m_gridVertexMap != nullptr) set->m_gridVertexMap[v] = polygon->GetVertexIndex(c);
            if (set->m_tangents != nullptr) {
                const CVector3 tangent = TangentOf(normal);
                set->m_tangents[3 * v] = tangent.x;
                set->m_tangents[3 * v + 1] = tangent.y;
                set->m_tangents[3 * v + 2] = tangent.z;
            }
            float* record = VertexRecord(set, v);
            // A kind without vertex records still needs the map entry and the indices, so only the
            // record is passed over.
            if (record == nullptr) continue;
            record[0] = position->x;
            record[1] = position->y;
            record[2] = position->z;
            record[3] = normal.x;
            record[4] = normal.y;
            record[5] = normal.z;
            PutPair(record + 6, polygon, 0, c);
            // Pair p starts at float 6 + 2p, so T2 lies in floats 10 and 11.
            for (int pair = 1; pair < pairCount; ++pair) PutPair(record + 6 + 2 * pair, polygon, pairLayers[pair - 1], c);
        }
        if (set->m_indices != nullptr) {
            std::uint16_t* out = set->m_indices + written;
            const auto r = static_cast<std::uint16_t>(first);
            if (corners == 3) {
                out[0] = r;
                out[1] = static_cast<std::uint16_t>(r + 1);
                out[2] = static_cast<std::uint16_t>(r + 2);
            } else {
                // The quad is split along the diagonal from corner 0 to corner 2, keeping the
                // corner order in both halves. With first = 4 the indices are 4, 5, 6 and 4, 6, 7.
                out[0] = r;
                out[1] = static_cast<std::uint16_t>(r + 1);
                out[2] = static_cast<std::uint16_t>(r + 2);
                out[3] = r;
                out[4] = static_cast<std::uint16_t>(r + 2);
                out[5] = static_cast<std::uint16_t>(r + 3);
            }
        }
        written += corners == 3 ? 3 : 6;
        first += corners;
    }
}

void CPolygonsGrid::ReleaseOneRenderSet(DriverTable* table, int slot) {
    SRenderSet* set = m_renderSets[slot];
    if (set == nullptr) return;
    // The driver has to let go of its buffers while the set and its record still exist; the next
    // line frees both.
    if (table != nullptr && set->m_driverRecord != nullptr) table->ReleaseMeshVIB(set);
    FreeRenderSetMemory(set);
    m_renderSets[slot] = nullptr;
}

// Without a table nothing happens: the sets and their memory stay in their slots.
void CPolygonsGrid::ReleaseRenderSet(DriverTable* table) {
    if (table == nullptr) return;
    for (int slot = 0; slot < kShaderCodeCount; ++slot) ReleaseOneRenderSet(table, slot);
}

// Drops only the driver's side. Vertices, indices and maps stay in memory, so UploadRenderSets can
// create the buffers again, on another table if need be.
void CPolygonsGrid::ReleaseRenderSetBuffers(DriverTable* table) {
    if (table == nullptr) return;
    for (SRenderSet* set : m_renderSets) {
        if (set == nullptr || set->m_driverRecord == nullptr) continue;
        table->ReleaseMeshVIB(set);
        // No record: the set has no driver buffers (drawing and updates pass
        // it by) until it is uploaded again.
        FreeGridArray(set->m_driverRecord);
    }
}

void CPolygonsGrid::UploadRenderSets(DriverTable* table) {
    if (table == nullptr) return;
    // Later flushes and refreshes go through this table.
    m_driverTable = table;
    const int recordSize = table->GetMeshVIBRecordSize();
    for (SRenderSet* set : m_renderSets) {
        // Sets with buffers keep them; a set made without indices (none of
        // its own making) cannot be sent.
        if (set == nullptr || set->m_driverRecord != nullptr || set->m_indices == nullptr) continue;
        auto* record = EngineAllocZeroed<std::uint8_t>(recordSize > 0 ? recordSize : 0);
        if (record == nullptr) {
            LogLine("Error: CPolygonsGrid :: PrepeareRenderSet() ");
            LogPlace(__FILE__, __LINE__);
            // A failed allocation leaves this one set without buffers; the others are still sent.
            continue;
        }
        set->m_driverRecord = reinterpret_cast<DriverVIB*>(record);
        // The bytes sent are the current ones: changes waiting for a flush
        // go with them.
        if (table->CreateMeshVIB(set) == 0) FreeGridArray(set->m_driverRecord);
        // Cleared even if the driver refused the set, since a later upload sends the whole arrays
        // anyway.
        set->m_changed = 0;
    }
}

SRenderSet* CPolygonsGrid::GetRenderSet(int i) const {
    if (i < 0 || i >= kShaderCodeCount) return nullptr;
    return m_renderSets[i];
}

// Takes one moved grid vertex into the sets in memory and marks those it touched; the driver sees
// the change at FlushRenderSetChanges. Only the position is written, so normals and tangents keep
// their values.
void CPolygonsGrid::UpdateRenderSetVertex(int gridVertex) {
    const CSpaceVertex* copy = GetVertexCopy(gridVertex);
    if (copy == nullptr) return;
    for (SRenderSet* set : m_renderSets) {
        if (set == nullptr || set->m_gridVertexMap == nullptr) continue;
        for (int i = 0; i < set->m_vertexCount; ++i) {
            // The scan goes on after a match, because a grid vertex shared by four polygons may
            // have four entries.
            if (set->m_gridVertexMap[i] != gridVertex) continue;
            float* record = VertexRecord(set, i);
            if (record == nullptr) break;
            record[0] = copy->x;
            record[1] = copy->y;
            record[2] = copy->z;
            set->m_changed = 1;
        }
    }
}

// Sends each marked set once, however many of its vertices moved since the last flush.
void CPolygonsGrid::FlushRenderSetChanges() {
    if (m_driverTable == nullptr) return;
    for (SRenderSet* set : m_renderSets) {
        if (set == nullptr || set->m_changed == 0) continue;
        if (set->m_driverRecord != nullptr) m_driverTable->UpdateMeshVIB(set);
        // A set without driver buffers loses its mark too: its arrays are already current and go
        // out whole at the next upload.
        set->m_changed = 0;
    }
}

// Copies the positions of all mapped vertices but does not set m_changed, so a flush alone would
// not send them; RefreshRenderSet does the sending.
void CPolygonsGrid::CopyVertexCopyToRenderSets() {
    for (SRenderSet* set : m_renderSets) {
        if (set == nullptr || set->m_gridVertexMap == nullptr) continue;
        for (int i = 0; i < set->m_vertexCount; ++i) {
            // Entries made before the vertex count last changed may name a
            // vertex that is gone.
            const CSpaceVertex* copy = GetVertexCopy(set->m_gridVertexMap[i]);
            float* record = VertexRecord(set, i);
            if (record == nullptr) break;
            if (copy == nullptr) continue;
            record[0] = copy->x;
            record[1] = copy->y;
            record[2] = copy->z;
        }
    }
}

// Updates every set that has driver buffers, marked or not. Without a table it returns before the
// copy, so the arrays in memory keep their old positions as well.
void CPolygonsGrid::RefreshRenderSet() {
    if (m_driverTable == nullptr) return;
    CopyVertexCopyToRenderSets();
    for (SRenderSet* set : m_renderSets) {
        if (set != nullptr && set->m_driverRecord != nullptr) m_driverTable->UpdateMeshVIB(set);
    }
}

void CPolygonsGrid::DefineGridTextures() {
    // DefineGridTexturesFrom fills only empty representatives, so without this the old textures
    // would stay.
    ClearGridTextures();
    for (int k = 0; k < GetPolygonNum(); ++k) {
        // Bound by memory on large grids: the next polygons are fetched early.
        if (const CPolygon* ahead = m_polygonIndex.GetAt(k + 8)) __builtin_prefetch(ahead->m_impositionModes);
        DefineGridTexturesFrom(m_polygonIndex.GetAt(k));
    }
}

void CPolygonsGrid::ClearGridTextures() {
    m_mainTexture = nullptr;
    m_paintTexture = nullptr;
    m_shadowMapTexture = nullptr;
    m_bumpMapTexture = nullptr;
}

// Offers one polygon's textures to the representatives still empty, so the earliest polygon in the
// walk with a texture for a role decides it. Within the polygon the lowest layer of a role counts:
// with normal mode on layers 0 and 2, layer 0 is taken. If that layer has no texture, the role
// stays open for the next polygon.
void CPolygonsGrid::DefineGridTexturesFrom(const CPolygon* polygon) {
    int main = -1;
    int paint = -1;
    int lightmap = -1;
    for (int layer = 0; layer < CPolygon::kLayerCount; ++layer) {
        const std::uint8_t mode = polygon->m_impositionModes[layer];
        if (main < 0 && (mode == CPolygon::kImposeNormal || mode == CPolygon::kImposeTranspMask ||
                         mode == CPolygon::kImposeAlphaMap)) {
            main = layer;
        }
        if (paint < 0 && mode == CPolygon::kImposePaint) paint = layer;
        if (lightmap < 0 && mode == CPolygon::kImposeLightmap) lightmap = layer;
    }
    if (m_mainTexture == nullptr && main >= 0) m_mainTexture = polygon->m_textures[main];
    if (m_paintTexture == nullptr && paint >= 0) m_paintTexture = polygon->m_textures[paint];
    if (m_shadowMapTexture == nullptr && lightmap >= 0) m_shadowMapTexture = polygon->m_textures[lightmap];
    // The bump map is taken from layer 3 by position, whatever imposition mode that layer has.
    if (m_bumpMapTexture == nullptr) m_bumpMapTexture = polygon->m_textures[3];
}
