// A polygon of a polygons grid: three or four corners that point into the
// grid's vertex arrays, its 64-bit ID, its selection and the working marks of
// the tools. Polygons are nodes of their grid's doubly linked polygon list
// and live on the class heap of CPolygon.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/NodeList.h"

class CPolygon : public CListNode<CPolygon> {
public:
    WJ_CLASS_HEAP(CPolygon)

    CPolygon() = default;
    ~CPolygon() = default;

    // List links.
    CPolygon* GetPrevPolygon() const { return GetPrevNode(); }
    CPolygon* GetNextPolygon() const { return GetNextNode(); }
    void SetPrevPolygon(CPolygon* polygon) { SetPrevNode(polygon); }
    void SetNextPolygon(CPolygon* polygon) { SetNextNode(polygon); }
    CPolygon* FindFirstPolygon() const { return FindFirstNode(); }
    CPolygon* FindLastPolygon() const { return FindLastNode(); }

    std::uint8_t IsSelected() const { return m_selected; }
    void SetSelected(std::uint8_t value) { m_selected = value; }

    // The polygon's 64-bit ID within the world.
    std::uint64_t m_polygonID = 0;
    std::uint8_t m_selected = 0;
    // Cleared by the world before a clipping operation marks polygons.
    std::uint8_t m_clipMark = 0;
    // The second clip mark, cleared by the world before tunnel clipping.
    std::uint8_t m_tunnelClipMark = 0;
};
