// The grid's data: construction and destruction, its name, and the queries
// and state operations on vertices, polygons, bounds and scratch buffers.
#include <cmath>
#include <cstring>

#include "WJEngine2/Foundation/ElementId.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/WJMath3DIntersect.h"
#include "WJEngine2/Foundation/strutil.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CPolygonsGridArrays.h"

CPolygonsGrid::CPolygonsGrid() {
    for (int i = 0; i < kShaderCodeCount; ++i) m_materialKindCodes[i] = GetShaderCode(i);
    // SetName frees the previous m_name, so that member must already hold null or a heap string
    // here.
    SetName("noname");
}

CPolygonsGrid::~CPolygonsGrid() {
    DeleteLightmapTexturePack();
    // The mode switch runs while the polygons and vertex arrays still exist; they are torn down
    // below.
    SwitchToMode(1, 0);
    if (m_polygonList != nullptr) {
        CPolygon* polygon = m_polygonList->FindLastPolygon();
        while (polygon != nullptr) {
            // The link has to be read before the polygon is destroyed, since the walk goes from
            // the last polygon back to the first.
            CPolygon* previous = polygon->GetPrevPolygon();
            DestroyPolygon(polygon);
            polygon = previous;
        }
        // The list's polygons are gone by now; with a null list GetPolygon returns null instead of
        // looking one up.
        m_polygonList = nullptr;
    }
    CalcPolygonNum();
    FreeGridArray(m_name);
    FreeVertexArrays();
    delete m_editBackup;
    m_editBackup = nullptr;
    ReleaseRenderSet(m_driverTable);
    for (int slot = 0; slot < kShaderCodeCount; ++slot) ReleaseOneRenderSet(nullptr, slot);
}

void CPolygonsGrid::SetName(const char* text) {
    if (text == nullptr) return;
    // The copy is made before the old name is freed, so a failed allocation keeps the old name,
    // and `text` may even point into m_name.
    char* copy = CopyTextToEngineHeap(text);
    if (copy == nullptr) {
        LogLine("Error: CPolygonsGrid :: SetName() = NULL");
        LogPlace(__FILE__, __LINE__);
        return;
    }
    EngineFree(m_name);
    m_name = copy;
}

// The pointers become null, which makes the value getters return 0 and the setters do nothing
// until the buffers are created again.
void CPolygonsGrid::FreeScratchBuffers() {
    FreeGridArray(m_tempBuffer);
    FreeGridArray(m_offsetU);
    FreeGridArray(m_offsetUFlag);
    FreeGridArray(m_offsetV);
    FreeGridArray(m_offsetW);
    FreeGridArray(m_offsetVector);
}

void CPolygonsGrid::FreeVertexArrays() {
    SGridArrays arrays = SGridArrays::Of(*this);
    arrays.Free();
    // Free nulls only the local set's pointers. Installing that set carries the nulls into the
    // grid, which would otherwise keep pointers to freed memory.
    arrays.InstallInto(*this);
    // The index array is not part of SGridArrays, so it is released here together with its count.
    // m_vertexCount keeps its value; accessors rely on the null arrays instead.
    FreeGridArray(m_indices);
    m_indexCount = 0;
}

// ---- Vertices ---------------------------------------------------------------

CSpaceVertex* CPolygonsGrid::GetVertex(int i) const {
    // The result points into the grid's own array, so it is valid only until that array is freed
    // or replaced. The null check matters because the count can be above zero while the array is
    // absent.
    if (m_vertices == nullptr || i < 0 || i >= m_vertexCount) return nullptr;
    return &m_vertices[i];
}

void CPolygonsGrid::CopyVertexTo(int i, CSpaceVertex* out) const {
    const CSpaceVertex* p = GetVertex(i);
    // On a bad index `out` keeps its old value, so a caller that needs a default must set it
    // beforehand.
    if (p != nullptr && out != nullptr) *out = *p;
}

CSpaceVertex* CPolygonsGrid::GetVertexCopy(int i) const {
    if (m_vertexCopy == nullptr || i < 0 || i >= m_vertexCount) return nullptr;
    return &m_vertexCopy[i];
}

CVector3* CPolygonsGrid::GetVertexNormal(int i) const {
    if (m_normals == nullptr || i < 0 || i >= m_vertexCount) return nullptr;
    return &m_normals[i];
}

CVector3* CPolygonsGrid::GetVertexNormalOffset(int i) const {
    if (m_normalOffsets == nullptr || i < 0 || i >= m_vertexCount) return nullptr;
    return &m_normalOffsets[i];
}

CVector3* CPolygonsGrid::GetVertexBaseNormal(int i) const {
    if (m_baseNormals == nullptr || i < 0 || i >= m_vertexCount) return nullptr;
    return &m_baseNormals[i];
}

void CPolygonsGrid::CopyVertexNormalTo(int i, CVector3* out) const {
    const CVector3* n = GetVertexNormal(i);
    if (n != nullptr && out != nullptr) *out = *n;
}

// Returns the lowest matching index by comparing against the vertices in turn. Many lookups on one
// unchanging array are what CCoincidenceFinder is for.
int CPolygonsGrid::FindSpaceVertex(const CSpaceVertex* point) const {
    if (point == nullptr || m_vertices == nullptr) return -1;
    for (int i = 0; i < m_vertexCount; ++i) {
        if (GridPointsCoincide(m_vertices[i], *point)) return i;
    }
    return -1;
}

int CPolygonsGrid::CountPolygonsWithVertex(int i) const {
    int count = 0;
    for (int k = 0; k < m_polygonIndex.GetCount(); ++k) {
        const CPolygon* polygon = m_polygonIndex.GetAt(k);
        if (polygon->m_vertexIndices == nullptr) continue;
        for (int c = 0; c < polygon->m_vertexCount; ++c) {
            if (polygon->m_vertexIndices[c] == i) {
                ++count;
                // Leaving the corner loop counts a polygon once even if it repeats the vertex:
                // corners {4, 7, 4} add 1 for vertex 4.
                break;
            }
        }
    }
    return count;
}

// ---- Per-vertex states ------------------------------------------------------

namespace {

// A missing array or a bad index reads as 0, the same as a state that is not set, so callers
// cannot tell these cases apart.
std::uint8_t ReadByte(const std::uint8_t* bytes, int i, int count) {
    return (bytes == nullptr || i < 0 || i >= count) ? 0 : bytes[i];
}

void WriteByte(std::uint8_t* bytes, int i, int count, std::uint8_t value) {
    if (bytes != nullptr && i >= 0 && i < count) bytes[i] = value;
}

}  // namespace

std::uint8_t CPolygonsGrid::IsVertexSelected(int i) const { return ReadByte(m_vertexSelected, i, m_vertexCount); }

void CPolygonsGrid::SetVertexSelected(int i, std::uint8_t value) {
    WriteByte(m_vertexSelected, i, m_vertexCount, value);
}

std::uint8_t CPolygonsGrid::IsVertexMasked(int i) const { return ReadByte(m_vertexMasked, i, m_vertexCount); }

void CPolygonsGrid::SetVertexMasked(int i, std::uint8_t value) { WriteByte(m_vertexMasked, i, m_vertexCount, value); }

std::uint8_t CPolygonsGrid::IsVertexAdjacent(int i) const { return ReadByte(m_vertexAdjacent, i, m_vertexCount); }

void CPolygonsGrid::SetVertexAdjacent(int i, std::uint8_t value) {
    WriteByte(m_vertexAdjacent, i, m_vertexCount, value);
}

// Writes the vertex masks only; m_hasMask and the polygons' masks are left as they were.
void CPolygonsGrid::MaskAllVertices(std::uint8_t value) {
    if (m_vertexMasked == nullptr) return;
    for (int i = 0; i < m_vertexCount; ++i) m_vertexMasked[i] = value;
}

bool CPolygonsGrid::IsVertexInSelectedPolygon(int i) const {
    if (i < 0 || i >= m_vertexCount) return false;
    for (int k = 0; k < m_polygonIndex.GetCount(); ++k) {
        const CPolygon* polygon = m_polygonIndex.GetAt(k);
        // Depends on the polygon's selection alone; the vertex's own selected state plays no part.
        if (polygon->m_selected != 0 && polygon->HasVertexIndex(i)) return true;
    }
    return false;
}

// Gives the selected vertex with the lowest index, or null when none is selected or either array
// is absent.
CSpaceVertex* CPolygonsGrid::FindFirstSelectedVertex() const {
    if (m_vertices == nullptr || m_vertexSelected == nullptr) return nullptr;
    for (int i = 0; i < m_vertexCount; ++i) {
        if (m_vertexSelected[i] != 0) return &m_vertices[i];
    }
    return nullptr;
}

// 0 doubles as the value for no link, which is why FindVertexBy2DLink refuses to search for it.
int CPolygonsGrid::GetVertex2DLink(int i) const {
    if (m_vertex2DLinks == nullptr || i < 0 || i >= m_vertexCount) return 0;
    return m_vertex2DLinks[i];
}

void CPolygonsGrid::SetVertex2DLink(int i, int link) {
    if (m_vertex2DLinks != nullptr && i >= 0 && i < m_vertexCount) m_vertex2DLinks[i] = link;
}

void CPolygonsGrid::ClearVertex2DLinks() {
    if (m_vertex2DLinks == nullptr) return;
    for (int i = 0; i < m_vertexCount; ++i) m_vertex2DLinks[i] = 0;
}

CSpaceVertex* CPolygonsGrid::FindVertexBy2DLink(int link) const {
    if (link == 0 || m_vertex2DLinks == nullptr || m_vertices == nullptr) return nullptr;
    CSpaceVertex* found = nullptr;
    for (int i = 0; i < m_vertexCount; ++i) {
        // The loop runs on after a match, so the last vertex wins: with links {5, 0, 5}, searching
        // for 5 returns vertex 2.
        if (m_vertex2DLinks[i] == link) found = &m_vertices[i];
    }
    return found;
}

// ---- Polygons ---------------------------------------------------------------

CPolygon* CPolygonsGrid::GetPolygon(int i) const {
    if (m_polygonList == nullptr) return nullptr;
    return m_polygonIndex.GetAt(i);
}

CPolygon* CPolygonsGrid::GetPolygonAt(int r, int c) const {
    const int index = GetPolygonIndexAt(r, c);
    // The computed index is checked against m_polygonCount before the lookup, so a cell that maps
    // outside the polygons yields null.
    if (index < 0 || index >= m_polygonCount) return nullptr;
    return GetPolygon(index);
}

int CPolygonsGrid::GetPolygonIndex(const CPolygon* polygon) const {
    if (polygon == nullptr) return -1;
    // Compares addresses, not contents or IDs, so a copy of a polygon is not found.
    for (int k = 0; k < m_polygonIndex.GetCount(); ++k) {
        if (m_polygonIndex.GetAt(k) == polygon) return k;
    }
    return -1;
}

int CPolygonsGrid::ContainsPolygon(const CPolygon* polygon) const { return GetPolygonIndex(polygon) >= 0 ? 1 : 0; }

CPolygon* CPolygonsGrid::FindPolygonById(std::uint32_t low, std::uint32_t high) const {
    // The two 32-bit halves are joined once, so each polygon needs just one 64-bit comparison.
    const std::uint64_t id = MakeId(low, high);
    for (int k = 0; k < m_polygonIndex.GetCount(); ++k) {
        CPolygon* polygon = m_polygonIndex.GetAt(k);
        if (polygon->m_polygonID == id) return polygon;
    }
    return nullptr;
}

CPolygon* CPolygonsGrid::FindFirstSelectedPolygon() const {
    for (int k = 0; k < m_polygonIndex.GetCount(); ++k) {
        CPolygon* polygon = m_polygonIndex.GetAt(k);
        if (polygon->m_selected != 0) return polygon;
    }
    return nullptr;
}

std::uint64_t CPolygonsGrid::GetMaxPolygonId() const {
    // An empty grid returns 0. The result is computed afresh and m_highestPolygonID is not
    // touched.
    std::uint64_t highest = 0;
    for (int k = 0; k < m_polygonIndex.GetCount(); ++k) {
        // Bound by memory on large grids: the next IDs are fetched early.
        if (const CPolygon* ahead = m_polygonIndex.GetAt(k + 8)) __builtin_prefetch(&ahead->m_polygonID);
        const std::uint64_t id = m_polygonIndex.GetAt(k)->m_polygonID;
        if (id > highest) highest = id;
    }
    return highest;
}

void CPolygonsGrid::DefineMinMaxPolygonsID() {
    // Starting from the opposite extremes lets the first ID replace both. IDs 7, 3, 9 give 3 and
    // 9; a grid without polygons ends with the lowest above the highest, which marks the range as
    // empty.
    m_lowestPolygonID = ~std::uint64_t{0};
    m_highestPolygonID = 0;
    for (int k = 0; k < m_polygonIndex.GetCount(); ++k) {
        const std::uint64_t id = m_polygonIndex.GetAt(k)->m_polygonID;
        if (id < m_lowestPolygonID) m_lowestPolygonID = id;
        if (id > m_highestPolygonID) m_highestPolygonID = id;
    }
}

// ---- Grid state -------------------------------------------------------------

void CPolygonsGrid::SelectAll(std::uint8_t value) {
    // Polygons are still updated when the vertex array is missing. The grid's own m_selected and
    // the derived m_hasSelection are not changed here.
    if (m_vertexSelected != nullptr) {
        for (int i = 0; i < m_vertexCount; ++i) m_vertexSelected[i] = value;
    }
    SelectAllPolygons(value);
}

void CPolygonsGrid::SelectAllPolygons(std::uint8_t value) {
    for (int k = 0; k < m_polygonIndex.GetCount(); ++k) m_polygonIndex.GetAt(k)->m_selected = value;
}

void CPolygonsGrid::UnselectAll() {
    // The grid's own flag has to be cleared as well, because UpdateHasSelection tests it first and
    // would report a selection from it alone.
    m_selected = 0;
    SelectAll(0);
    SelectAllPolygons(0);
    // Must come last, since it derives m_hasSelection from the flags cleared above.
    UpdateHasSelection();
}

void CPolygonsGrid::MaskSelected() {
    // Without both arrays nothing changes at all, so the grid, vertex and polygon masks stay
    // consistent with each other.
    if (m_vertexSelected == nullptr || m_vertexMasked == nullptr) return;
    m_masked = m_selected;
    // The mask is replaced, not merged: a vertex that was masked but is not selected loses its
    // mask. m_hasMask is derived separately by UpdateHasMask.
    for (int i = 0; i < m_vertexCount; ++i) m_vertexMasked[i] = m_vertexSelected[i];
    for (int k = 0; k < m_polygonIndex.GetCount(); ++k) m_polygonIndex.GetAt(k)->MaskSelected();
}

// Checks the grid's flag, then the vertices, then the polygons, and stops at the first hit. The
// result is a cached value, so it must be recomputed after selection states are changed directly.
void CPolygonsGrid::UpdateHasSelection() {
    m_hasSelection = m_selected != 0 ? 1 : 0;
    if (m_hasSelection == 0 && m_vertexSelected != nullptr) {
        for (int i = 0; i < m_vertexCount && m_hasSelection == 0; ++i) {
            if (m_vertexSelected[i] != 0) m_hasSelection = 1;
        }
    }
    if (m_hasSelection == 0 && FindFirstSelectedPolygon() != nullptr) m_hasSelection = 1;
}

void CPolygonsGrid::UpdateHasMask() {
    m_hasMask = m_masked != 0 ? 1 : 0;
    if (m_hasMask == 0 && m_vertexMasked != nullptr) {
        for (int i = 0; i < m_vertexCount && m_hasMask == 0; ++i) {
            if (m_vertexMasked[i] != 0) m_hasMask = 1;
        }
    }
    // The loop condition carries the earlier result: once the grid or a vertex is masked, no
    // polygon is visited.
    for (int k = 0; k < m_polygonIndex.GetCount() && m_hasMask == 0; ++k) {
        if (m_polygonIndex.GetAt(k)->m_masked != 0) m_hasMask = 1;
    }
}

void CPolygonsGrid::ClearSourceFlags() {
    m_lightCompilerMark = 0;
    for (int k = 0; k < m_polygonIndex.GetCount(); ++k) m_polygonIndex.GetAt(k)->m_lightCompilerMark = 0;
}

// Caches whether at least one polygon has the receiver bit. It needs another call after polygons
// are added or removed or their lighting flags change.
void CPolygonsGrid::UpdateHasShadowReceiver() {
    m_hasShadowReceiver = 0;
    for (int k = 0; k < m_polygonIndex.GetCount(); ++k) {
        if ((m_polygonIndex.GetAt(k)->m_lightingFlags & CPolygon::kLightingShadowReceiver) != 0) {
            m_hasShadowReceiver = 1;
            return;
        }
    }
}

// Works like UpdateHasShadowReceiver but tests the caster bit; the reset to 0 comes first so that
// an earlier result cannot survive.
void CPolygonsGrid::UpdateHasShadowCaster() {
    m_hasShadowCaster = 0;
    for (int k = 0; k < m_polygonIndex.GetCount(); ++k) {
        if ((m_polygonIndex.GetAt(k)->m_lightingFlags & CPolygon::kLightingShadowCaster) != 0) {
            m_hasShadowCaster = 1;
            return;
        }
    }
}

void CPolygonsGrid::CopyModeTo(CPolygonsGrid* other) const {
    // A real switch, so that the other grid holds a backup whenever it is in
    // mode 2 and can end the edit like any other grid.
    if (other != nullptr && other != this) other->SwitchToMode(m_mode, 1);
}

// ---- Bounds -----------------------------------------------------------------

bool CPolygonsGrid::IsPointInBoundingSphere(const CSpaceVertex* point) const {
    // A point exactly on the sphere counts as inside.
    return point != nullptr && m_centre.Distance(*point) <= m_boundingRadius;
}

bool CPolygonsGrid::IsPointNearBoundingSphere(const CSpaceVertex* point, float margin) const {
    // The margin widens the radius: radius 5 with margin 2 accepts distances up to 7, and a
    // negative margin shrinks the sphere.
    return point != nullptr && m_centre.Distance(*point) <= m_boundingRadius + margin;
}

bool CPolygonsGrid::IsNearSegment(const CSpaceVertex* a, const CSpaceVertex* b) const {
    return a != nullptr && b != nullptr && IsPointNearSegmentProjected(m_centre, m_boundingRadius, *a, *b);
}

void CPolygonsGrid::GetAverageNormal(CVector3* out) const {
    if (out != nullptr) *out = m_averageNormal;
}

// Writes three corners, so `out` needs room for three vertices. Indices 0 to 11 cover the box with
// two triangles per face, in the order low z, low x, high z, high x, high y, low y.
void CPolygonsGrid::GetBoundingBoxTriangle(int i, CSpaceVertex* out) const {
    // Corner order matters: the right-handed cross product of successive edges points out of the
    // box for each row. Reordering a row would flip that triangle.
    static const int kTriangles[12][3] = {{0, 4, 7}, {0, 7, 3}, {0, 1, 5}, {0, 5, 4}, {1, 2, 6}, {1, 6, 5},
                                          {2, 3, 7}, {2, 7, 6}, {4, 6, 7}, {4, 5, 6}, {1, 0, 3}, {1, 3, 2}};
    if (out == nullptr || i < 0 || i > 11) return;
    const CSpaceVertex& lo = m_boxMin;
    const CSpaceVertex& hi = m_boxMax;
    CSpaceVertex corners[8];
    // Corners 0 to 3 go round the low y face, and corner k + 4 lies at high y directly across from
    // corner k. Triangle 0 uses corners 0, 4, 7, all at low z.
    corners[0].Set(lo.x, lo.y, lo.z);
    corners[1].Set(lo.x, lo.y, hi.z);
    corners[2].Set(hi.x, lo.y, hi.z);
    corners[3].Set(hi.x, lo.y, lo.z);
    corners[4].Set(lo.x, hi.y, lo.z);
    corners[5].Set(lo.x, hi.y, hi.z);
    corners[6].Set(hi.x, hi.y, hi.z);
    corners[7].Set(hi.x, hi.y, lo.z);
    for (int k = 0; k < 3; ++k) out[k] = corners[kTriangles[i][k]];
}

// ---- Scratch buffers --------------------------------------------------------

int CPolygonsGrid::CreateTempBuffer_f32() {
    // Returns 1 only when this call made the buffer. An existing buffer keeps its contents and
    // gives 0, the same as a failed allocation, so 1 tells the caller that the buffer is new and
    // zeroed.
    if (m_tempBuffer != nullptr) return 0;
    m_tempBuffer = EngineAllocZeroed<float>(m_vertexCount);
    if (m_tempBuffer == nullptr) {
        LogLine("Error: CPolygonsGrid :: CreateTempBuffer_f32() = NULL");
        LogPlace(__FILE__, __LINE__);
        return 0;
    }
    return 1;
}

void CPolygonsGrid::DeleteTempBuffer_f32() { FreeGridArray(m_tempBuffer); }

void CPolygonsGrid::ClearTempBuffer_f32() {
    if (m_tempBuffer == nullptr) return;
    for (int i = 0; i < m_vertexCount; ++i) m_tempBuffer[i] = 0.0f;
}

float CPolygonsGrid::GetTempValue_f32(int i) const {
    if (m_tempBuffer == nullptr || i < 0 || i >= m_vertexCount) return 0.0f;
    return m_tempBuffer[i];
}

void CPolygonsGrid::SetTempValue_f32(int i, float value) {
    if (m_tempBuffer != nullptr && i >= 0 && i < m_vertexCount) m_tempBuffer[i] = value;
}

int CPolygonsGrid::CreateOffsetUBuffer() {
    // Only missing buffers are allocated, and existing ones keep their values. After the first
    // failure `ok` skips the remaining allocations.
    bool ok = true;
    if (m_offsetU == nullptr) ok = (m_offsetU = EngineAllocZeroed<float>(m_vertexCount)) != nullptr;
    if (ok && m_offsetUFlag == nullptr) {
        ok = (m_offsetUFlag = EngineAllocZeroed<std::uint8_t>(m_vertexCount)) != nullptr;
    }
    if (ok && m_offsetVector == nullptr) ok = (m_offsetVector = EngineAllocZeroed<CVector3>(m_vertexCount)) != nullptr;
    if (ok && m_offsetV == nullptr) ok = (m_offsetV = EngineAllocZeroed<float>(m_vertexCount)) != nullptr;
    if (ok && m_offsetW == nullptr) ok = (m_offsetW = EngineAllocZeroed<float>(m_vertexCount)) != nullptr;
    // Unlike CreateTempBuffer_f32, this also reports 1 when the buffers were already there.
    if (ok) return 1;
    // The five buffers exist together or not at all: a failure releases the whole group, including
    // those present before the call.
    DeleteOffsetUBuffer();
    LogLine("Error: CPolygonsGrid :: CreateOffsetUBuffer() = NULL");
    LogPlace(__FILE__, __LINE__);
    return 0;
}

void CPolygonsGrid::DeleteOffsetUBuffer() {
    FreeGridArray(m_offsetU);
    FreeGridArray(m_offsetUFlag);
    FreeGridArray(m_offsetVector);
    FreeGridArray(m_offsetV);
    FreeGridArray(m_offsetW);
}

float CPolygonsGrid::GetOffsetU(int i) const {
    // The offsets are optional, so a vertex without a buffer simply reads as having offset 0.
    if (m_offsetU == nullptr || i < 0 || i >= m_vertexCount) return 0.0f;
    return m_offsetU[i];
}

void CPolygonsGrid::SetOffsetU(int i, float value) {
    if (m_offsetU != nullptr && i >= 0 && i < m_vertexCount) m_offsetU[i] = value;
}

std::uint8_t CPolygonsGrid::GetOffsetUFlag(int i) const {
    return ReadByte(m_offsetUFlag, i, m_vertexCount);
}

int CPolygonsGrid::CountPolygonsUsingVertex(int i) const {
    // An index outside the grid returns 0 at once, without walking the polygons.
    if (i < 0 || i >= m_vertexCount) return 0;
    int count = 0;
    for (int k = 0; k < GetPolygonNum(); ++k) {
        const CPolygon* polygon = GetPolygon(k);
        // GetPolygon returns null when the grid has no polygon list, and a polygon may lack corner
        // indices; both are skipped.
        if (polygon == nullptr || polygon->m_vertexIndices == nullptr) continue;
        for (int c = 0; c < polygon->m_vertexCount; ++c) {
            if (polygon->m_vertexIndices[c] == i) {
                ++count;
                // One match is enough, so the result is a number of polygons, not of corners.
                break;
            }
        }
    }
    return count;
}
