/*
 * Keeps a polygon's corners, edge flags, bounds and texture pairs tied to one index count.
 * AddIndex grows the index and edge-flag arrays together, and position lookups go through the
 * indices into m_gridVertices, so that pointer must be set before a corner can be read. Texture
 * pairs are addressed with the same count, which makes their layout depend on the corners:
 * AllocateMemForTextureVertex has to run after the last AddIndex.
 */
#include "WJEngine2/2DEngine/C2DPolygon.h"

#include <cstring>

#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/WJMath3DIntersect.h"
#include "WJEngine2/Foundation/strutil.h"

namespace {

bool ValidLayer(int n) { return n >= 0 && n < C2DPolygon::kLayerCount; }

}  // namespace

C2DPolygon::C2DPolygon() = default;

C2DPolygon::~C2DPolygon() {
    FreeTextureVertices();
    for (char*& name : m_textureNames) {
        EngineFree(name);
        name = nullptr;
    }
    EngineFree(m_indices);
    EngineFree(m_edgeFlags);
    m_indices = nullptr;
    m_edgeFlags = nullptr;
    m_indexCount = 0;
    m_capacity = 0;
}

int C2DPolygon::AddIndex(int vertexIndex) {
    // With the default step of 4 the last growth goes from 65532 to 65536 slots; after it the
    // capacity test ends appending, at 65533 corners. That keeps the count within its 16 bits.
    if (m_indexCount >= kMaxIndices || m_capacity >= kMaxIndices) return 0;
    if (m_indexCount >= m_capacity) {
        const int capacity = m_capacity + m_growthStep;
        auto* indices = static_cast<std::uint16_t*>(EngineAlloc(sizeof(std::uint16_t) * capacity));
        auto* flags = static_cast<std::uint8_t*>(EngineAlloc(static_cast<std::size_t>(capacity)));
        // Both new arrays must exist before an old one is released, so a failed growth leaves
        // indices, flags and capacity as they were.
        if (indices == nullptr || flags == nullptr) {
            EngineFree(indices);
            EngineFree(flags);
            LogLine("Error: C2DPolygon :: AddIndex()");
            LogPlace(__FILE__, __LINE__);
            return 0;
        }
        // The zeroed tail makes the edges of corners still to come start out unselected.
        std::memset(indices, 0, sizeof(std::uint16_t) * capacity);
        std::memset(flags, 0, static_cast<std::size_t>(capacity));
        if (m_indexCount > 0) {
            std::memcpy(indices, m_indices, sizeof(std::uint16_t) * m_indexCount);
            std::memcpy(flags, m_edgeFlags, m_indexCount);
        }
        EngineFree(m_indices);
        EngineFree(m_edgeFlags);
        m_indices = indices;
        m_edgeFlags = flags;
        m_capacity = capacity;
    }
    m_indices[m_indexCount] = static_cast<std::uint16_t>(vertexIndex);
    ++m_indexCount;
    return 1;
}

C2DVertex* C2DPolygon::GetVertex(int i) const {
    if (m_indexCount == 0 || m_indices == nullptr || m_gridVertices == nullptr) return nullptr;
    // The modulo lets callers step past the end: with the 4 indices of a triangle, corner 5 is
    // corner 1. The unsigned cast keeps the remainder from being negative.
    const unsigned corner = static_cast<unsigned>(i) % m_indexCount;
    return &m_gridVertices[m_indices[corner]];
}

void C2DPolygon::CopyVertexTo(int i, C2DVertex* out) const {
    const C2DVertex* v = GetVertex(i);
    if (out != nullptr && v != nullptr) *out = *v;
}

int C2DPolygon::GetVertexIndex(int i) const {
    if (m_indexCount == 0 || m_indices == nullptr) return -1;
    return m_indices[static_cast<unsigned>(i) % m_indexCount];
}

bool C2DPolygon::HasVertexIndex(int vertexIndex) const {
    for (int k = 0; k < m_indexCount; ++k) {
        if (m_indices[k] == vertexIndex) return true;
    }
    return false;
}

bool C2DPolygon::IsEdgeSelected(int i) const {
    if (m_indexCount < 2 || m_edgeFlags == nullptr) return false;
    // A quad has 5 indices and so 4 edges: i = 4 wraps to edge 0.
    return m_edgeFlags[static_cast<unsigned>(i) % (m_indexCount - 1u)] != 0;
}

void C2DPolygon::SetEdgeSelected(int i, bool selected) {
    if (m_indexCount < 2 || m_edgeFlags == nullptr) return;
    m_edgeFlags[static_cast<unsigned>(i) % (m_indexCount - 1u)] = selected ? 1 : 0;
}

bool C2DPolygon::HasSelectedEdgeAtVertex(int vertexIndex) const {
    if (m_indexCount < 2 || m_edgeFlags == nullptr) return false;
    // The closing index is left out because no edge starts there; its vertex is already tested as
    // corner 0.
    for (int k = 0; k < m_indexCount - 1; ++k) {
        if (m_edgeFlags[k] != 0 && m_indices[k] == vertexIndex) return true;
    }
    return false;
}

void C2DPolygon::CalcBoundingRect() {
    if (m_indexCount == 0 || GetVertex(0) == nullptr) {
        m_boundsMin = C2DVertex();
        m_boundsMax = C2DVertex();
        return;
    }
    // Starting from the largest float, with the signs turned, makes the first corner replace all
    // four values.
    constexpr float kStart = 3.4028235e38f;
    m_boundsMin.x = m_boundsMin.y = kStart;
    m_boundsMax.x = m_boundsMax.y = -kStart;
    for (int k = 0; k < m_indexCount; ++k) {
        const C2DVertex& v = *GetVertex(k);
        if (v.x < m_boundsMin.x) m_boundsMin.x = v.x;
        if (v.y < m_boundsMin.y) m_boundsMin.y = v.y;
        if (v.x > m_boundsMax.x) m_boundsMax.x = v.x;
        if (v.y > m_boundsMax.y) m_boundsMax.y = v.y;
    }
}

bool C2DPolygon::IsPolygonInside(const C2DPolygon* other) const {
    if (other == nullptr) return false;
    const int corners = m_indexCount - 1;
    const int otherCorners = other->m_indexCount - 1;
    // The contour test takes its points as one array, so the corners are gathered from the grid
    // without the closing one.
    C2DVertex* contour = EngineAllocZeroed<C2DVertex>(corners > 0 ? corners : 0);
    if (contour == nullptr) {
        LogLine("Error: C2DPolygon :: IsPolygonInside()");
        LogPlace(__FILE__, __LINE__);
        return false;
    }
    for (int k = 0; k < corners; ++k) CopyVertexTo(k, &contour[k]);
    bool inside = true;
    for (int k = 0; k < otherCorners && inside; ++k) {
        const C2DVertex* point = other->GetVertex(k);
        if (point == nullptr || IsPointInsideContour(contour, corners, point) == 0) inside = false;
    }
    EngineFree(contour);
    return inside;
}

CTexture* C2DPolygon::GetTexture(int n) const { return ValidLayer(n) ? m_textures[n] : nullptr; }

void C2DPolygon::SetTexture(int n, CTexture* texture) {
    if (ValidLayer(n)) m_textures[n] = texture;
}

const char* C2DPolygon::GetTextureName(int n) const { return ValidLayer(n) ? m_textureNames[n] : nullptr; }

void C2DPolygon::SetTextureName(int n, const char* text) {
    if (!ValidLayer(n) || text == nullptr) return;
    // Copying before freeing keeps the old name when the copy fails, and lets text point at the
    // layer's present name.
    char* copy = CopyTextToEngineHeap(text);
    if (copy == nullptr) {
        LogLine("Error: C2DPolygon :: SetTextureName()");
        LogPlace(__FILE__, __LINE__);
        return;
    }
    EngineFree(m_textureNames[n]);
    m_textureNames[n] = copy;
}

bool C2DPolygon::AllocateMemForTextureVertex(int layers) {
    FreeTextureVertices();
    if (layers > kLayerCount) layers = kLayerCount;
    if (layers < 0) layers = 0;
    // Four layers on a quad make 4 x 5 = 20 pairs, the closing corner included. A count of 0 is a
    // success that leaves no pairs.
    const int count = layers * m_indexCount;
    if (count == 0) return true;
    m_textureVertices = new CTextureVertex[count];
    if (m_textureVertices == nullptr) {
        LogLine("Error: C2DPolygon :: AllocateMemForTextureVertex() = NULL");
        LogPlace(__FILE__, __LINE__);
        return false;
    }
    m_textureVertexCount = count;
    return true;
}

CTextureVertex* C2DPolygon::GetTextureVertex(int n, int m) const {
    if (m_textureVertices == nullptr || !ValidLayer(n) || m < 0 || m >= m_indexCount) return nullptr;
    // On a quad, layer 2, corner 1 is entry 2 x 5 + 1 = 11. The test after it catches layers
    // beyond those allocated.
    const int position = n * m_indexCount + m;
    if (position >= m_textureVertexCount) return nullptr;
    return &m_textureVertices[position];
}

bool C2DPolygon::SetTextureVertexFrom(const CTextureVertex* pair, int n, int m) {
    return pair != nullptr && SetTextureVertex(*pair, n, m);
}

bool C2DPolygon::SetTextureVertex(const CTextureVertex& pair, int n, int m) {
    CTextureVertex* entry = GetTextureVertex(n, m);
    if (entry == nullptr) return false;
    *entry = pair;
    return true;
}

void C2DPolygon::FreeTextureVertices() {
    delete[] m_textureVertices;
    m_textureVertices = nullptr;
    // The count goes back to 0 with the pointer, since AllocateMemForTextureVertex can return
    // early and leave this state standing.
    m_textureVertexCount = 0;
}
