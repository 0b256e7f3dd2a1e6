#include "WJEngine2/2DEngine/C2DPolygonsGrid.h"

#include "WJEngine2/2DEngine/C2DPolygon.h"
#include "WJEngine2/Foundation/ElementId.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/strutil.h"

namespace {

constexpr float kVertexEpsilonSquared = 1e-6f;

float SquaredDistance2D(const C2DVertex& a, const C2DVertex& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

}  // namespace

C2DPolygonsGrid::~C2DPolygonsGrid() {
    C2DPolygon* polygon = m_polygonList != nullptr ? m_polygonList->FindFirstNode() : nullptr;
    while (polygon != nullptr) {
        C2DPolygon* next = polygon->GetNextNode();
        delete polygon;
        polygon = next;
    }
    m_polygonList = nullptr;
    EngineFree(m_name);
    m_name = nullptr;
    EngineFree(m_vertices);
    EngineFree(m_vertex3DLinks);
    m_vertices = nullptr;
    m_vertex3DLinks = nullptr;
    m_vertexCount = 0;
    m_capacity = 0;
}

int C2DPolygonsGrid::AddVertex(const C2DVertex* point, bool unique) {
    if (point == nullptr || m_vertexCount >= kMaxVertices || m_capacity >= kMaxVertices) return 0;
    if (unique && FindVertex(point) >= 0) return 0;
    if (m_vertexCount >= m_capacity) {
        const int capacity = m_capacity + m_growthStep;
        auto* vertices = static_cast<C2DVertex*>(EngineAlloc(sizeof(C2DVertex) * capacity));
        auto* links = static_cast<std::int32_t*>(EngineAlloc(sizeof(std::int32_t) * capacity));
        if (vertices == nullptr || links == nullptr) {
            EngineFree(vertices);
            EngineFree(links);
            LogLine("Error: C2DPolygonsGrid :: AddVertex()");
            LogPlace(__FILE__, __LINE__);
            return 0;
        }
        for (int i = 0; i < capacity; ++i) {
            vertices[i].x = i < m_vertexCount ? m_vertices[i].x : 0.0f;
            vertices[i].y = i < m_vertexCount ? m_vertices[i].y : 0.0f;
            links[i] = i < m_vertexCount ? m_vertex3DLinks[i] : 0;
        }
        EngineFree(m_vertices);
        EngineFree(m_vertex3DLinks);
        m_vertices = vertices;
        m_vertex3DLinks = links;
        m_capacity = capacity;
        RefreshPolygonVertexPointers();
    }
    m_vertices[m_vertexCount] = *point;
    ++m_vertexCount;
    return 1;
}

int C2DPolygonsGrid::FindVertex(const C2DVertex* point) const {
    if (point == nullptr) return -1;
    for (int i = 0; i < m_vertexCount; ++i) {
        if (SquaredDistance2D(m_vertices[i], *point) <= kVertexEpsilonSquared) return i;
    }
    return -1;
}

C2DVertex* C2DPolygonsGrid::GetVertex(int i) const {
    if (m_vertexCount <= 0 || m_vertices == nullptr) return nullptr;
    int index = i % m_vertexCount;
    if (index < 0) index += m_vertexCount;
    return &m_vertices[index];
}

void C2DPolygonsGrid::ClearVertex3DLinks() {
    for (int i = 0; i < m_vertexCount; ++i) m_vertex3DLinks[i] = 0;
}

void C2DPolygonsGrid::SetVertex3DLink(int link, int i) {
    if (i < 0 || i >= m_vertexCount) return;
    m_vertex3DLinks[i] = link;
}

int C2DPolygonsGrid::GetVertex3DLink(int i) const {
    if (i < 0 || i >= m_vertexCount) return 0;
    return m_vertex3DLinks[i];
}

int C2DPolygonsGrid::Get2DPolygonNum() const {
    return m_polygonList != nullptr ? m_polygonList->CountNodes() : 0;
}

C2DPolygon* C2DPolygonsGrid::Get2DPolygon(int i) const {
    return m_polygonList != nullptr ? m_polygonList->GetNodeAt(i) : nullptr;
}

std::uint64_t C2DPolygonsGrid::GetMax2DPolygonId() const {
    std::uint64_t highest = 0;
    if (m_polygonList == nullptr) return 0;
    for (C2DPolygon* p = m_polygonList->FindFirstNode(); p != nullptr; p = p->GetNextNode()) {
        const std::uint64_t id = MakeId(p->m_polygonID[0], p->m_polygonID[1]);
        if (id > highest) highest = id;
    }
    return highest;
}

C2DPolygon* C2DPolygonsGrid::CreateNew2DPolygon() {
    const std::uint64_t id = GetMax2DPolygonId() + 1;
    C2DPolygon* polygon = CreateAtHead(m_polygonList);
    if (polygon == nullptr) {
        LogLine("Error: C2DPolygonsGrid :: CreateNew2DPolygon()");
        LogPlace(__FILE__, __LINE__);
        return nullptr;
    }
    polygon->m_polygonID[0] = IdLow(id);
    polygon->m_polygonID[1] = IdHigh(id);
    RefreshPolygonVertexPointers();
    return polygon;
}

void C2DPolygonsGrid::RefreshPolygonVertexPointers() {
    if (m_polygonList == nullptr) return;
    for (C2DPolygon* p = m_polygonList->FindFirstNode(); p != nullptr; p = p->GetNextNode()) {
        p->m_gridVertices = m_vertices;
    }
}

const char* C2DPolygonsGrid::GetName() const { return m_name != nullptr ? m_name : "noname"; }

void C2DPolygonsGrid::SetName(const char* text) {
    if (text == nullptr) return;
    char* copy = CopyTextToEngineHeap(text);
    if (copy == nullptr) {
        LogLine("Error: C2DPolygonsGrid :: SetName()");
        LogPlace(__FILE__, __LINE__);
        return;
    }
    EngineFree(m_name);
    m_name = copy;
}

bool C2DPolygonsGrid::CalcBoundingRect() {
    constexpr float kStart = 3.4028235e38f;
    m_boundingMin.x = m_boundingMin.y = kStart;
    m_boundingMax.x = m_boundingMax.y = -kStart;
    for (int i = 0; i < m_vertexCount; ++i) {
        const C2DVertex& v = m_vertices[i];
        if (v.x < m_boundingMin.x) m_boundingMin.x = v.x;
        if (v.y < m_boundingMin.y) m_boundingMin.y = v.y;
        if (v.x > m_boundingMax.x) m_boundingMax.x = v.x;
        if (v.y > m_boundingMax.y) m_boundingMax.y = v.y;
    }
    return m_vertexCount > 0;
}
