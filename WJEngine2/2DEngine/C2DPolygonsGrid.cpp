/*
 * Holds the vertices of one 2D grid in parallel arrays, where entry i of each array belongs to
 * vertex i, and keeps the polygons that refer to those vertices by index in a linked list.
 * AddPolygon ties the two together: it finds or appends a vertex for each point and hands the
 * polygon the indices. Polygons also hold a raw pointer to the vertex array, so growing the arrays
 * has to end by re-pointing them. Delete2DPolygon announces a polygon to the world before freeing
 * it, while the destructor frees without telling anyone.
 */
#include "WJEngine2/2DEngine/C2DPolygonsGrid.h"

#include <cstring>

#include "WJEngine2/2DEngine/C2DPolygon.h"
#include "WJEngine2/2DEngine/C2DShapeObject.h"
#include "WJEngine2/2DEngine/C2DWorld.h"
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

// The world hears nothing from here. C2DShapeObject::Delete2DPolygonsGrid announces the grid and
// its polygons first and then deletes it.
C2DPolygonsGrid::~C2DPolygonsGrid() {
    C2DPolygon* polygon = m_polygonList != nullptr ? m_polygonList->FindFirstNode() : nullptr;
    while (polygon != nullptr) {
        // The link lives in the node, so it has to be read before the delete.
        C2DPolygon* next = polygon->GetNextNode();
        delete polygon;
        polygon = next;
    }
    m_polygonList = nullptr;
    EngineFree(m_name);
    m_name = nullptr;
    EngineFree(m_vertices);
    EngineFree(m_vertexHovered);
    EngineFree(m_vertexSelected);
    EngineFree(m_vertexMoved);
    EngineFree(m_vertex3DLinks);
    m_vertices = nullptr;
    m_vertexHovered = nullptr;
    m_vertexSelected = nullptr;
    m_vertexMoved = nullptr;
    m_vertex3DLinks = nullptr;
    m_vertexCount = 0;
    m_capacity = 0;
}

int C2DPolygonsGrid::AddVertex(const C2DVertex* point, bool unique) {
    if (point == nullptr || m_vertexCount >= kMaxVertices || m_capacity >= kMaxVertices) return 0;
    if (unique && FindVertex(point) >= 0) return 0;
    // Capacity starts at 0, so the first vertex already grows the arrays; with the default step of
    // 32 the next growths come at the 33rd and the 65th vertex.
    if (m_vertexCount >= m_capacity && !GrowVertexArrays()) {
        LogLine("Error: C2DPolygonsGrid :: AddVertex()");
        LogPlace(__FILE__, __LINE__);
        return 0;
    }
    m_vertices[m_vertexCount] = *point;
    // Every entry of the slot is written, so a slot given up by the rollback in AddPolygon starts
    // afresh when it is used again.
    m_vertexHovered[m_vertexCount] = 0;
    m_vertexSelected[m_vertexCount] = 0;
    m_vertexMoved[m_vertexCount] = 0;
    m_vertex3DLinks[m_vertexCount] = 0;
    // The new vertex has index m_vertexCount - 1 from here on. AddPolygon relies on that, because
    // the return value only tells success from failure.
    ++m_vertexCount;
    return 1;
}

bool C2DPolygonsGrid::GrowVertexArrays() {
    const int capacity = m_capacity + m_growthStep;
    auto* vertices = static_cast<C2DVertex*>(EngineAlloc(sizeof(C2DVertex) * capacity));
    auto* hovered = EngineAllocZeroed<std::uint8_t>(capacity);
    auto* selected = EngineAllocZeroed<std::uint8_t>(capacity);
    auto* moved = EngineAllocZeroed<std::uint8_t>(capacity);
    auto* links = EngineAllocZeroed<std::int32_t>(capacity);
    // All five blocks must exist before a member changes, so a failed growth leaves the old
    // arrays, the capacity and the polygons' pointers as they were.
    if (vertices == nullptr || hovered == nullptr || selected == nullptr || moved == nullptr || links == nullptr) {
        EngineFree(vertices);
        EngineFree(hovered);
        EngineFree(selected);
        EngineFree(moved);
        EngineFree(links);
        return false;
    }
    // The other four blocks come zeroed; this one does not, so each vertex gets its default value
    // here.
    for (int i = 0; i < capacity; ++i) vertices[i] = C2DVertex();
    // On the first growth the old arrays are still null and there is nothing to copy.
    if (m_vertexCount > 0) {
        std::memcpy(vertices, m_vertices, sizeof(C2DVertex) * m_vertexCount);
        std::memcpy(hovered, m_vertexHovered, static_cast<std::size_t>(m_vertexCount));
        std::memcpy(selected, m_vertexSelected, static_cast<std::size_t>(m_vertexCount));
        std::memcpy(moved, m_vertexMoved, static_cast<std::size_t>(m_vertexCount));
        std::memcpy(links, m_vertex3DLinks, sizeof(std::int32_t) * m_vertexCount);
    }
    EngineFree(m_vertices);
    EngineFree(m_vertexHovered);
    EngineFree(m_vertexSelected);
    EngineFree(m_vertexMoved);
    EngineFree(m_vertex3DLinks);
    m_vertices = vertices;
    m_vertexHovered = hovered;
    m_vertexSelected = selected;
    m_vertexMoved = moved;
    m_vertex3DLinks = links;
    m_capacity = capacity;
    // The old vertex array has been freed, but the polygons still hold its address in
    // m_gridVertices until this call. Pointers obtained earlier from GetVertex are not updated and
    // must not be used after a growth.
    RefreshPolygonVertexPointers();
    return true;
}

int C2DPolygonsGrid::GetVertexIndex(float x, float y) const {
    C2DVertex point;
    point.x = x;
    point.y = y;
    return FindVertex(&point);
}

bool C2DPolygonsGrid::IsVertexHovered(int i) const { return InRange(i) && m_vertexHovered[i] != 0; }

void C2DPolygonsGrid::SetVertexHovered(int i, bool value) {
    if (InRange(i)) m_vertexHovered[i] = value ? 1 : 0;
}

int C2DPolygonsGrid::CountHoveredVertices() const {
    int count = 0;
    for (int i = 0; i < m_vertexCount; ++i) count += m_vertexHovered[i] != 0 ? 1 : 0;
    return count;
}

int C2DPolygonsGrid::GetHoveredVertex(int n) const {
    for (int i = 0; i < m_vertexCount; ++i) {
        if (m_vertexHovered[i] == 0) continue;
        // n counts down over hovered vertices only. With flags 0, 1, 0, 1 and n = 1, vertex 1
        // lowers n to 0 and vertex 3 is returned. A negative n never meets 0 and ends in -1.
        if (n-- == 0) return i;
    }
    return -1;
}

void C2DPolygonsGrid::SetAllVerticesHovered(bool value) {
    for (int i = 0; i < m_vertexCount; ++i) m_vertexHovered[i] = value ? 1 : 0;
}

bool C2DPolygonsGrid::IsVertexSelected(int i) const { return InRange(i) && m_vertexSelected[i] != 0; }

void C2DPolygonsGrid::SetVertexSelected(int i, bool value) {
    if (InRange(i)) m_vertexSelected[i] = value ? 1 : 0;
}

bool C2DPolygonsGrid::IsVertexMoved(int i) const { return InRange(i) && m_vertexMoved[i] != 0; }

void C2DPolygonsGrid::SetVertexMoved(int i, bool value) {
    if (InRange(i)) m_vertexMoved[i] = value ? 1 : 0;
}

void C2DPolygonsGrid::ClearVertexMoved(bool value) {
    for (int i = 0; i < m_vertexCount; ++i) m_vertexMoved[i] = value ? 1 : 0;
}

// The two tests differ in scope: a corner counts only if its polygon is selected as a whole, while
// a selected edge counts in any polygon of the grid.
bool C2DPolygonsGrid::IsVertexOnSelection(int i) const {
    if (m_polygonList == nullptr) return false;
    for (C2DPolygon* p = m_polygonList->FindFirstNode(); p != nullptr; p = p->GetNextNode()) {
        if (p->m_selected && p->HasVertexIndex(i)) return true;
        if (p->HasSelectedEdgeAtVertex(i)) return true;
    }
    return false;
}

// The lowest matching index wins, even if a later vertex lies nearer to the point.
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
    // The remainder of a negative number is negative or zero in C++, so it is shifted up. With 5
    // vertices, i = 7 gives 2, and i = -1 gives -1 and then 4.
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
        // Both words are joined before comparing, since the low word alone would misorder
        // identifiers that need more than 32 bits.
        const std::uint64_t id = MakeId(p->m_polygonID[0], p->m_polygonID[1]);
        if (id > highest) highest = id;
    }
    return highest;
}

C2DPolygon* C2DPolygonsGrid::CreateNew2DPolygon() {
    // One above the highest in use, not the count: polygons 1 and 4 are followed by 5. If 5 is
    // then deleted, the next polygon gets 5 again.
    const std::uint64_t id = GetMax2DPolygonId() + 1;
    C2DPolygon* polygon = CreateAtHead(m_polygonList);
    if (polygon == nullptr) {
        LogLine("Error: C2DPolygonsGrid :: CreateNew2DPolygon()");
        LogPlace(__FILE__, __LINE__);
        return nullptr;
    }
    polygon->m_polygonID[0] = IdLow(id);
    polygon->m_polygonID[1] = IdHigh(id);
    // Gives the new polygon the vertex array. In a grid that has never held a vertex this is still
    // null, and the first growth sets it.
    RefreshPolygonVertexPointers();
    return polygon;
}

C2DPolygon* C2DPolygonsGrid::Contains2DPolygon(const C2DPolygon* polygon) const {
    if (polygon == nullptr || m_polygonList == nullptr || !m_polygonList->HasNode(polygon)) return nullptr;
    return const_cast<C2DPolygon*>(polygon);
}

bool C2DPolygonsGrid::Delete2DPolygon(C2DPolygon* polygon) {
    if (Contains2DPolygon(polygon) == nullptr) return false;
    C2DWorld* world = m_shapeObject != nullptr ? m_shapeObject->m_2DWorld : nullptr;
    // Must precede the deletion, so that the world and its listeners receive a polygon that still
    // exists. The vertices it used stay in the grid.
    if (world != nullptr) world->NotifyDeletion(3, polygon);
    return DeleteAtHead(m_polygonList, polygon);
}

C2DPolygon* C2DPolygonsGrid::AddPolygon(const C2DVertex* points, int n) {
    if (points == nullptr || n <= 0) return nullptr;
    C2DPolygon* polygon = CreateNew2DPolygon();
    if (polygon == nullptr) {
        LogLine("Error: C2DPolygonsGrid :: AddPolygon()");
        LogPlace(__FILE__, __LINE__);
        return nullptr;
    }
    // Vertices added for this polygon go again when it cannot be finished.
    const int vertexCountBefore = m_vertexCount;
    bool built = true;
    for (int k = 0; k < n && built; ++k) {
        // In a grid with vertices 0 to 3, a triangle through the positions of 1 and 2 and one new
        // point gets the indices 1, 2, 4, and below 1 once more to close it.
        int v = FindVertex(&points[k]);
        if (v < 0) {
            if (AddVertex(&points[k], false) == 0) {
                built = false;
                break;
            }
            v = m_vertexCount - 1;
        }
        built = polygon->AddIndex(v) != 0;
    }
    if (built) {
        const int first = FindVertex(&points[0]);
        if (first >= 0) built = polygon->AddIndex(first) != 0;
    }
    if (!built) {
        // The polygon goes while its vertices are still counted, so listeners never see indices
        // beyond the count. Lowering the count then drops the added vertices, which are the last
        // ones; arrays that grew meanwhile keep their new capacity.
        Delete2DPolygon(polygon);
        m_vertexCount = vertexCountBefore;
        LogLine("Error: C2DPolygonsGrid :: AddPolygon()");
        LogPlace(__FILE__, __LINE__);
        return nullptr;
    }
    return polygon;
}

bool C2DPolygonsGrid::HasSelection() const {
    for (int i = 0; i < m_vertexCount; ++i) {
        if (m_vertexSelected[i] != 0) return true;
    }
    return HasSelectedPolygon();
}

bool C2DPolygonsGrid::HasSelectedPolygon() const { return CountSelectedPolygons() > 0; }

int C2DPolygonsGrid::CountSelectedPolygons() const {
    int count = 0;
    if (m_polygonList == nullptr) return 0;
    for (C2DPolygon* p = m_polygonList->FindFirstNode(); p != nullptr; p = p->GetNextNode()) {
        if (p->m_selected) ++count;
    }
    return count;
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
    // Copying before freeing keeps the old name when the copy fails, and lets a caller pass the
    // grid's own current name.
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
    // Starting inside out makes the first vertex replace both corners. Vertices (2, 5) and (-1, 3)
    // end as minimum (-1, 3) and maximum (2, 5).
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
