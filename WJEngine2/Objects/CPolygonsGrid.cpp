/*
 * Owns a linked list of polygons, the index built over it, and zero-filled per-vertex arrays for
 * selection, masks, links and scratch values. Adding or deleting a polygon changes the list first
 * and then rebuilds the index through CalcPolygonNum; lookups by position, pointer or ID read only
 * the index, so a direct change to the list stays invisible until that call. The vertex count is
 * the shared size of the per-vertex arrays, so AllocateVertexArrays has to succeed before a
 * scratch buffer can be created.
 */
#include "WJEngine2/Objects/CPolygonsGrid.h"

#include <cstring>

#include "WJEngine2/Foundation/ErrorLog.h"

namespace {

// The widening cast must come before the shift, since shifting a 32-bit value by 32 is undefined.
// Low 5 and high 1 give 4294967301.
std::uint64_t MakeId(std::uint32_t low, std::uint32_t high) {
    return (static_cast<std::uint64_t>(high) << 32) | low;
}

template <class T>
T* AllocateZeroed(std::size_t count) {
    T* block = static_cast<T*>(EngineAlloc(sizeof(T) * count));
    if (block != nullptr) std::memset(block, 0, sizeof(T) * count);
    return block;
}

// Takes the pointer by reference so that the member itself becomes null, which the accessors test
// for.
template <class T>
void FreeArray(T*& block) {
    EngineFree(block);
    block = nullptr;
}

}  // namespace

CPolygonsGrid::~CPolygonsGrid() {
    if (m_polygonList != nullptr) {
        // The stored pointer need not be the first node: DeletePolygon falls back to the previous
        // node when the last one goes.
        CPolygon* node = m_polygonList->FindFirstPolygon();
        while (node != nullptr) {
            // The successor is read before the delete, as the node's links go with it.
            CPolygon* next = node->GetNextPolygon();
            delete node;
            node = next;
        }
        m_polygonList = nullptr;
    }
    m_polygonIndex.Free();
    FreeArray(m_vertexSelected);
    FreeArray(m_vertexMasked);
    FreeArray(m_vertex2DLinks);
    DeleteTempBuffer_f32();
    DeleteOffsetUBuffer();
}

int CPolygonsGrid::CalcPolygonNum() {
    // Index and count are emptied first, so an empty list or a failed rebuild leaves zero polygons
    // instead of stale pointers.
    m_polygonIndex.Free();
    m_polygonCount = 0;
    if (m_polygonList == nullptr) return 0;
    if (!m_polygonIndex.RebuildFromList(m_polygonList)) {
        LogLine("Error: CPolygonsGrid :: CalcPolygonNum() = NULL ");
        LogPlace(__FILE__, __LINE__);
        return 0;
    }
    m_polygonCount = static_cast<std::uint16_t>(m_polygonIndex.GetCount());
    return m_polygonIndex.GetCount();
}

CPolygon* CPolygonsGrid::GetPolygon(int index) const {
    if (m_polygonList == nullptr) return nullptr;
    return m_polygonIndex.GetAt(index);
}

int CPolygonsGrid::GetPolygonIndex(const CPolygon* polygon) const {
    if (polygon == nullptr) return -1;
    for (int i = 0; i < m_polygonIndex.GetCount(); ++i) {
        if (m_polygonIndex.GetAt(i) == polygon) return i;
    }
    return -1;
}

CPolygon* CPolygonsGrid::FindPolygonById(std::uint32_t low, std::uint32_t high) const {
    const std::uint64_t id = MakeId(low, high);
    for (int i = 0; i < m_polygonIndex.GetCount(); ++i) {
        CPolygon* polygon = m_polygonIndex.GetAt(i);
        if (polygon != nullptr && polygon->m_polygonID == id) return polygon;
    }
    return nullptr;
}

// Gives 0 for an empty index, so passing the result to AddNewPolygon as its start makes the first
// ID 1.
std::uint64_t CPolygonsGrid::GetMaxPolygonId() const {
    std::uint64_t best = 0;
    for (int i = 0; i < m_polygonIndex.GetCount(); ++i) {
        CPolygon* polygon = m_polygonIndex.GetAt(i);
        if (polygon != nullptr && polygon->m_polygonID > best) best = polygon->m_polygonID;
    }
    return best;
}

void CPolygonsGrid::DefineMinMaxPolygonsID() {
    // Starts from an inverted range: IDs 4, 9 and 7 end as 4 and 9, while an empty index leaves
    // the lowest above the highest.
    m_lowestPolygonID = ~std::uint64_t{0};
    m_highestPolygonID = 0;
    for (int i = 0; i < m_polygonIndex.GetCount(); ++i) {
        CPolygon* polygon = m_polygonIndex.GetAt(i);
        if (polygon == nullptr) continue;
        if (polygon->m_polygonID < m_lowestPolygonID) m_lowestPolygonID = polygon->m_polygonID;
        if (polygon->m_polygonID > m_highestPolygonID) m_highestPolygonID = polygon->m_polygonID;
    }
}

CPolygon* CPolygonsGrid::AddNewPolygon(std::uint32_t startLow, std::uint32_t startHigh) {
    CPolygon* polygon = nullptr;
    if (m_polygonList == nullptr) {
        polygon = new CPolygon;
        if (polygon == nullptr) return nullptr;
        m_polygonList = polygon;
    } else {
        polygon = m_polygonList->AppendNewNode();
        if (polygon == nullptr) return nullptr;
    }
    // The addition is done in 64 bits, so a low half of 0xFFFFFFFF carries into the high half.
    // Uniqueness is up to the caller.
    polygon->m_polygonID = MakeId(startLow, startHigh) + 1;
    CalcPolygonNum();
    return polygon;
}

bool CPolygonsGrid::DeletePolygon(CPolygon* polygon) {
    if (polygon == nullptr || m_polygonList == nullptr || !m_polygonList->HasNode(polygon)) return false;
    // The list pointer moves to a neighbour while the polygon's links are still intact.
    if (polygon == m_polygonList) {
        m_polygonList = polygon->GetNextPolygon() != nullptr ? polygon->GetNextPolygon() : polygon->GetPrevPolygon();
    }
    CPolygon::UnlinkNode(polygon);
    delete polygon;
    // Until this rebuild the index still holds the freed polygon's address.
    CalcPolygonNum();
    return true;
}

bool CPolygonsGrid::DeletePolygonById(std::uint32_t low, std::uint32_t high) {
    return DeletePolygon(FindPolygonById(low, high));
}

bool CPolygonsGrid::AllocateVertexArrays(std::uint16_t vertexCount) {
    FreeArray(m_vertexSelected);
    FreeArray(m_vertexMasked);
    FreeArray(m_vertex2DLinks);
    DeleteTempBuffer_f32();
    DeleteOffsetUBuffer();
    // The count stays 0 until the three arrays exist, so after a failure the range checks reject
    // any index.
    m_vertexCount = 0;
    if (vertexCount == 0) return true;
    m_vertexSelected = AllocateZeroed<std::uint8_t>(vertexCount);
    m_vertexMasked = AllocateZeroed<std::uint8_t>(vertexCount);
    m_vertex2DLinks = AllocateZeroed<std::int32_t>(vertexCount);
    if (m_vertexSelected == nullptr || m_vertexMasked == nullptr || m_vertex2DLinks == nullptr) {
        FreeArray(m_vertexSelected);
        FreeArray(m_vertexMasked);
        FreeArray(m_vertex2DLinks);
        return false;
    }
    m_vertexCount = vertexCount;
    return true;
}

void CPolygonsGrid::SetAllVerticesMasked(std::uint8_t value) {
    if (m_vertexMasked == nullptr) return;
    std::memset(m_vertexMasked, value, m_vertexCount);
}

// A missing array or an index out of range reads as 0, the same as an unmasked vertex.
std::uint8_t CPolygonsGrid::IsVertexMasked(int index) const {
    if (m_vertexMasked == nullptr || index < 0 || index >= m_vertexCount) return 0;
    return m_vertexMasked[index];
}

void CPolygonsGrid::ClearVertex2DLinks() {
    if (m_vertex2DLinks == nullptr) return;
    std::memset(m_vertex2DLinks, 0, sizeof(std::int32_t) * m_vertexCount);
}

std::int32_t CPolygonsGrid::GetVertex2DLink(int index) const {
    if (m_vertex2DLinks == nullptr || index < 0 || index >= m_vertexCount) return 0;
    return m_vertex2DLinks[index];
}

void CPolygonsGrid::SetVertex2DLink(int index, std::int32_t link) {
    if (m_vertex2DLinks == nullptr || index < 0 || index >= m_vertexCount) return;
    m_vertex2DLinks[index] = link;
}

bool CPolygonsGrid::CreateTempBuffer_f32() {
    DeleteTempBuffer_f32();
    if (m_vertexCount == 0) return false;
    m_tempBuffer = AllocateZeroed<float>(m_vertexCount);
    return m_tempBuffer != nullptr;
}

void CPolygonsGrid::DeleteTempBuffer_f32() { FreeArray(m_tempBuffer); }

void CPolygonsGrid::ClearTempBuffer_f32() {
    if (m_tempBuffer == nullptr) return;
    // Relies on the buffer having been made for the current vertex count; AllocateVertexArrays
    // drops it before changing that count.
    std::memset(m_tempBuffer, 0, sizeof(float) * m_vertexCount);
}

bool CPolygonsGrid::CreateOffsetUBuffer() {
    DeleteOffsetUBuffer();
    if (m_vertexCount == 0) return false;
    m_offsetU = AllocateZeroed<float>(m_vertexCount);
    m_offsetUFlag = AllocateZeroed<std::uint8_t>(m_vertexCount);
    // The two arrays exist together or not at all; if one allocation fails, the other is released.
    if (m_offsetU == nullptr || m_offsetUFlag == nullptr) {
        DeleteOffsetUBuffer();
        return false;
    }
    return true;
}

void CPolygonsGrid::DeleteOffsetUBuffer() {
    FreeArray(m_offsetU);
    FreeArray(m_offsetUFlag);
}
