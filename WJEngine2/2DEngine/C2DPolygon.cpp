#include "WJEngine2/2DEngine/C2DPolygon.h"

#include <cstring>

#include "WJEngine2/Foundation/ErrorLog.h"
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
    if (m_indexCount >= kMaxIndices || m_capacity >= kMaxIndices) return 0;
    if (m_indexCount >= m_capacity) {
        const int capacity = m_capacity + m_growthStep;
        auto* indices = static_cast<std::uint16_t*>(EngineAlloc(sizeof(std::uint16_t) * capacity));
        auto* flags = static_cast<std::uint8_t*>(EngineAlloc(static_cast<std::size_t>(capacity)));
        if (indices == nullptr || flags == nullptr) {
            EngineFree(indices);
            EngineFree(flags);
            LogLine("Error: C2DPolygon :: AddIndex()");
            LogPlace(__FILE__, __LINE__);
            return 0;
        }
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
    const unsigned corner = static_cast<unsigned>(i) % m_indexCount;
    return &m_gridVertices[m_indices[corner]];
}

CTexture* C2DPolygon::GetTexture(int n) const { return ValidLayer(n) ? m_textures[n] : nullptr; }

void C2DPolygon::SetTexture(int n, CTexture* texture) {
    if (ValidLayer(n)) m_textures[n] = texture;
}

const char* C2DPolygon::GetTextureName(int n) const { return ValidLayer(n) ? m_textureNames[n] : nullptr; }

void C2DPolygon::SetTextureName(int n, const char* text) {
    if (!ValidLayer(n) || text == nullptr) return;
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
    if (m_textureVertices == nullptr) return nullptr;
    const int position = (n & 0xff) * m_indexCount + (m & 0xff);
    if (position >= m_textureVertexCount) return nullptr;
    return &m_textureVertices[position];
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
    m_textureVertexCount = 0;
}
