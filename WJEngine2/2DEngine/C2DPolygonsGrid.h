// A grid of the 2D model: an array of 2D vertices and a list of polygons
// whose corners index it. Each vertex carries a link number shared with one
// vertex of a 3D polygons grid (0 = no link).
//
// Identifiers are 64-bit (low word first) and unique among siblings: a new
// polygon gets the largest identifier of the grid's polygons + 1.
//
// Grids are nodes of a doubly linked list owned by their shape object; the
// grid owns its vertex arrays and polygons. Every per-vertex array holds
// capacity entries and grows by the growth step; at most 0xfffe vertices.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/C2DVertex.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/NodeList.h"

class C2DPolygon;
class C2DShapeObject;

class C2DPolygonsGrid : public CListNode<C2DPolygonsGrid> {
public:
    WJ_CLASS_HEAP(C2DPolygonsGrid)

    static constexpr int kMaxVertices = 0xfffe;
    static constexpr int kVertexGrowthStep = 32;

    C2DPolygonsGrid() = default;
    // Deletes every polygon and frees the vertex arrays and the name.
    ~C2DPolygonsGrid();
    C2DPolygonsGrid(const C2DPolygonsGrid&) = delete;
    C2DPolygonsGrid& operator=(const C2DPolygonsGrid&) = delete;

    // "noname" until named.
    const char* GetName() const;
    // The name becomes a heap copy of the text; a null text changes nothing
    // (nor does a copy that cannot be made, which is logged).
    void SetName(const char* text);

    // The list this node is in: its length by walking, and the node at a
    // 0-based position (null outside 0 .. count - 1).
    int Calc2DPolygonsGridNum() const { return CountNodes(); }
    C2DPolygonsGrid* Get2DPolygonsGrid(int i) const { return GetNodeAt(i); }
    C2DPolygonsGrid* FindFirst2DPolygonsGrid() const { return FindFirstNode(); }
    C2DPolygonsGrid* FindLast2DPolygonsGrid() const { return FindLastNode(); }

    // The rectangle over the vertices; false (minimum 3.4028235e38 and
    // maximum -3.4028235e38 in both axes) without vertices.
    bool CalcBoundingRect();

    // ---- Vertices ------------------------------------------------------------
    // Appends the point: 1, or 0 for a null point, a full grid, a point
    // within squared distance 1e-6 of a vertex when unique is set, or when the
    // arrays cannot grow (logged; the grid is unchanged).
    int AddVertex(const C2DVertex* point, bool unique);
    // The first vertex within squared distance 1e-6 of the point; -1 when
    // none, for a null point or an empty grid.
    int FindVertex(const C2DVertex* point) const;
    // The same search for a point given by value or as two floats.
    int GetVertexIndex(const C2DVertex& point) const { return FindVertex(&point); }
    int GetVertexIndex(float x, float y) const;
    int GetVertexNum() const { return m_vertexCount; }
    // Vertex i modulo the count; null when the grid has no vertices.
    C2DVertex* GetVertex(int i) const;

    // ---- Per-vertex flags (out of range: 0 read, nothing written) ------------
    // Hover: the vertex lies under the mouse cursor.
    bool IsVertexHovered(int i) const;
    void SetVertexHovered(int i, bool value);
    int CountHoveredVertices() const;
    // Index of the n-th hovered vertex (from 0); -1 when fewer are hovered.
    int GetHoveredVertex(int n) const;
    void SetAllVerticesHovered(bool value);
    // Selected in vertex mode.
    bool IsVertexSelected(int i) const;
    void SetVertexSelected(int i, bool value);
    // Already moved in the current move, rotate or scale step.
    bool IsVertexMoved(int i) const;
    void SetVertexMoved(int i, bool value);
    // Sets every moved mark to the value.
    void ClearVertexMoved(bool value);
    // A selected polygon of the grid has vertex i among its corners, or a
    // polygon has a selected edge starting at vertex i.
    bool IsVertexOnSelection(int i) const;

    // ---- Links to 3D vertices (out of range: 0 read, nothing written) -------
    void ClearVertex3DLinks();
    void SetVertex3DLink(int link, int i);
    int GetVertex3DLink(int i) const;

    // ---- Polygons ------------------------------------------------------------
    C2DPolygon* Get2DPolygonList() const { return m_polygonList; }
    int Get2DPolygonNum() const;
    // Null outside 0 .. count - 1.
    C2DPolygon* Get2DPolygon(int i) const;
    // Appends a polygon with the next identifier; null (logged) when it
    // cannot be allocated.
    C2DPolygon* CreateNew2DPolygon();
    std::uint64_t GetMax2DPolygonId() const;
    // The polygon when it is one of the grid's, else null.
    C2DPolygon* Contains2DPolygon(const C2DPolygon* polygon) const;
    // Unlinks and frees one of the grid's polygons; when it was the head, the
    // head becomes the first remaining one. False for null or a stranger.
    bool Delete2DPolygon(C2DPolygon* polygon);
    // A new closed polygon through the n points: each point reuses the first
    // vertex within the grid's epsilon or becomes a new vertex, and the first
    // corner is repeated at the end. Null (logged, nothing left behind) for
    // null points, n <= 0, or when it cannot be built.
    C2DPolygon* AddPolygon(const C2DVertex* points, int n);
    // Points every polygon at the grid's current vertex array.
    void RefreshPolygonVertexPointers();

    // ---- Selection -----------------------------------------------------------
    // A selected polygon or a selected vertex.
    bool HasSelection() const;
    bool HasSelectedPolygon() const;
    int CountSelectedPolygons() const;

    // ---- Fields --------------------------------------------------------------
    std::uint8_t m_mark = 0;
    std::uint32_t m_3DGridID[2] = {};
    std::uint32_t m_ID[2] = {};
    std::uint8_t m_selected = 0;
    C2DVertex* m_vertices = nullptr;
    // Per-vertex bytes, capacity entries each, 0 or 1.
    std::uint8_t* m_vertexHovered = nullptr;
    std::uint8_t* m_vertexSelected = nullptr;
    std::uint8_t* m_vertexMoved = nullptr;
    std::int32_t* m_vertex3DLinks = nullptr;
    std::int32_t m_vertexCount = 0;
    std::int32_t m_growthStep = kVertexGrowthStep;
    std::int32_t m_capacity = 0;
    C2DPolygon* m_polygonList = nullptr;
    // The shape object that holds the grid (its world hears of deleted
    // polygons); null for a grid made outside a shape object.
    C2DShapeObject* m_shapeObject = nullptr;
    // Engine heap; null reads as "noname".
    char* m_name = nullptr;
    C2DVertex m_boundingMin;
    C2DVertex m_boundingMax;

private:
    bool InRange(int i) const { return i >= 0 && i < m_vertexCount; }
    // Every per-vertex array one growth step longer (zeroed, used entries
    // copied, polygons re-pointed); false, the grid unchanged, when that
    // cannot be allocated.
    bool GrowVertexArrays();
};
