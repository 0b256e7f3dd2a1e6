// The mesh of a patch: its polygons (a doubly linked list with an index array
// for access by position), its 64-bit grid ID, the range of its polygon IDs,
// its per-vertex arrays and the scratch buffers of the brushes. A grid owns
// its polygons and every array; it lives on the class heap of CPolygonsGrid.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/NodeList.h"
#include "WJEngine2/Objects/CPolygon.h"

class CPolygonsGrid {
public:
    WJ_CLASS_HEAP(CPolygonsGrid)

    // Values of m_kind.
    static constexpr std::uint8_t kOrdered = 1;
    static constexpr std::uint8_t kUnordered = 2;

    CPolygonsGrid() = default;
    ~CPolygonsGrid();
    CPolygonsGrid(const CPolygonsGrid&) = delete;
    CPolygonsGrid& operator=(const CPolygonsGrid&) = delete;

    // Polygons. IDs are passed as low and high 32-bit words and compared as
    // unsigned 64-bit values.
    // Rebuilds the polygon index from the list; returns the count.
    int CalcPolygonNum();
    int GetPolygonNum() const { return m_polygonIndex.GetCount(); }
    // Polygon i of the index; null out of range or without an index.
    CPolygon* GetPolygon(int index) const;
    // Position of the polygon in the index, -1 when absent.
    int GetPolygonIndex(const CPolygon* polygon) const;
    CPolygon* FindPolygonById(std::uint32_t low, std::uint32_t high) const;
    // Largest polygon ID; 0 for an empty grid.
    std::uint64_t GetMaxPolygonId() const;
    // Lowest and highest polygon ID from all polygons; an empty grid leaves
    // lowest all bits set and highest 0.
    void DefineMinMaxPolygonsID();
    // Appends a polygon with the ID start + 1 and rebuilds the index; null
    // when it cannot be allocated.
    CPolygon* AddNewPolygon(std::uint32_t startLow, std::uint32_t startHigh);
    // Unlinks, destroys and frees the polygon and rebuilds the index; false
    // for null or a polygon that is not the grid's.
    bool DeletePolygon(CPolygon* polygon);
    bool DeletePolygonById(std::uint32_t low, std::uint32_t high);

    // Per-vertex arrays and scratch buffers.
    // Allocates the per-vertex selected, masked and 2D-link arrays (zeroed)
    // for the given vertex count; false when an allocation fails.
    bool AllocateVertexArrays(std::uint16_t vertexCount);
    void SetAllVerticesMasked(std::uint8_t value);
    std::uint8_t IsVertexMasked(int index) const;
    void ClearVertex2DLinks();
    std::int32_t GetVertex2DLink(int index) const;
    void SetVertex2DLink(int index, std::int32_t link);
    // One float per vertex, zeroed; false when it cannot be allocated.
    bool CreateTempBuffer_f32();
    void DeleteTempBuffer_f32();
    void ClearTempBuffer_f32();
    // The first offset buffer with its flags; false when it cannot be allocated.
    bool CreateOffsetUBuffer();
    void DeleteOffsetUBuffer();

    // Fields.
    CPolygon* m_polygonList = nullptr;
    CNodeIndex<CPolygon> m_polygonIndex;
    std::uint64_t m_lowestPolygonID = 0;
    std::uint64_t m_highestPolygonID = ~std::uint64_t{0};
    std::uint64_t m_gridID = 0;
    std::uint8_t m_clipMark = 0;
    std::uint8_t m_tunnelClipMark = 0;
    std::uint8_t m_kind = kOrdered;
    std::uint16_t m_vertexCount = 0;
    std::uint16_t m_polygonCount = 0;
    std::uint8_t* m_vertexSelected = nullptr;
    std::uint8_t* m_vertexMasked = nullptr;
    std::int32_t* m_vertex2DLinks = nullptr;
    float* m_tempBuffer = nullptr;
    float* m_offsetU = nullptr;
    std::uint8_t* m_offsetUFlag = nullptr;
    std::uint8_t m_selected = 0;
};
