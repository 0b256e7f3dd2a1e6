// A shape object of the 2D model: a list of 2D polygons grids, mirroring one
// 3D object. Shape objects are nodes of a doubly linked list owned by the
// 2D world; each owns its grids. Hidden shape objects are not drawn, picked
// or moved. Identifiers are 64-bit (low word first), unique among siblings:
// a new grid gets the largest identifier of the object's grids + 1.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/C2DVertex.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/NodeList.h"

class C2DPolygon;
class C2DPolygonsGrid;
class C2DWorld;

class C2DShapeObject : public CListNode<C2DShapeObject> {
public:
    WJ_CLASS_HEAP(C2DShapeObject)

    // The start of every bounding rectangle: minimum (this, this), maximum
    // (-this, -this).
    static constexpr float kRectStart = 3.4028235e38f;

    C2DShapeObject() = default;
    // Deletes every grid and frees the name.
    ~C2DShapeObject();
    C2DShapeObject(const C2DShapeObject&) = delete;
    C2DShapeObject& operator=(const C2DShapeObject&) = delete;

    // "noname" until named.
    const char* GetName() const;
    // The name becomes a heap copy of the text; a null text changes nothing
    // (nor does a copy that cannot be made, which is logged).
    void SetName(const char* text);

    // The list this node is in: its length, and the node at a 0-based
    // position (null outside 0 .. count - 1).
    int Get2DShapeObjectNum() const { return CountNodes(); }
    C2DShapeObject* Get2DShapeObject(int i) const { return GetNodeAt(i); }
    C2DShapeObject* FindFirst2DShapeObject() const { return FindFirstNode(); }
    C2DShapeObject* FindLast2DShapeObject() const { return FindLastNode(); }

    // The rectangle over the rectangles of the grids that have vertices;
    // false (the start values kept) when none has.
    bool CalcBoundingRect();

    C2DPolygonsGrid* Get2DPolygonsGridList() const { return m_gridList; }
    // Appends a grid with the next identifier; null (logged) when it cannot
    // be allocated.
    C2DPolygonsGrid* CreateNew2DPolyognsGrid();
    std::uint64_t GetMax2DPolygonsGridId() const;
    // Unlinks and frees one of the object's grids (its polygons with it);
    // when it was the head, the head becomes the first remaining one. False
    // for null or a grid of another object.
    bool Delete2DPolygonsGrid(C2DPolygonsGrid* grid);
    // The first grid whose name equals the text, letter case ignored; null
    // for a null text or no grids.
    C2DPolygonsGrid* Find2DPolygonsGridByName(const char* text) const;

    // ---- Polygons over all grids ---------------------------------------------
    int Count2DPolygons() const;
    // The polygon at position n counted over every grid in list order; null
    // past the end.
    C2DPolygon* Get2DPolygonByIndex(int n) const;
    // Deletes the polygon from the grid that holds it; false when none does.
    bool Delete2DPolygon(C2DPolygon* polygon);

    // ---- Selection -----------------------------------------------------------
    // A grid with a selected polygon or vertex.
    bool HasSelection() const;
    bool HasSelectedPolygon() const;
    int CountSelectedPolygons() const;

    std::uint64_t GetId() const;

    // ---- Fields --------------------------------------------------------------
    std::uint8_t m_mark = 0;
    std::uint32_t m_3DObjectID[2] = {};
    std::uint8_t m_selected = 0;
    std::uint32_t m_ID[2] = {};
    std::uint8_t m_hidden = 0;
    C2DPolygonsGrid* m_gridList = nullptr;
    // The world that holds the object (told before its grids and polygons
    // go); null for an object made outside a world.
    C2DWorld* m_2DWorld = nullptr;
    // Engine heap; null reads as "noname".
    char* m_name = nullptr;
    C2DVertex m_boundingMin;
    C2DVertex m_boundingMax;
};
