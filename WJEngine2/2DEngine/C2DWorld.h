// The root of a 2D model: a list of shape objects. One per 2D modeller
// engine; the mountain editing of the scene engine also builds its shapes
// in it. The world owns its shape objects and its background texture pack.
// Identifiers are 64-bit (low word first): a new shape object gets the
// largest identifier of the list + 1.
//
// The current shape object, grid and polygon and the background polygon
// point into the world's own elements. Nothing keeps a freed element: before
// a polygon, grid or shape object goes (alone, with its parent, or with all
// the others), the world clears those of its pointers that go with it, then
// tells its deletion listeners, once for each polygon, then each grid, then
// the shape object that goes. Deleting through a shape object or a grid of
// the world does the same.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/C2DVertex.h"
#include "WJEngine2/Foundation/EngineHeap.h"

class C2DPolygon;
class C2DPolygonsGrid;
class C2DShapeObject;
class CTexturePack;

// Element kinds of a deletion notice: 1 shape object, 2 grid, 3 polygon.
// The element is still whole when the listener hears of it.
using C2DDeletionListener = void (*)(void* context, int kind, const void* element);

class C2DWorld {
public:
    WJ_CLASS_HEAP(C2DWorld)

    static constexpr int kMaxDeletionListeners = 8;

    C2DWorld() = default;
    // Clears the current pointers, deletes the background pack (releasing its
    // device textures), then every shape object. Tells no listener: whoever
    // listens goes with the world or before it.
    ~C2DWorld();
    C2DWorld(const C2DWorld&) = delete;
    C2DWorld& operator=(const C2DWorld&) = delete;

    // The list head; null when empty.
    C2DShapeObject* Get2DShapeObjectList() const { return m_shapeObjectList; }
    // Appends a shape object with the next identifier; null (logged) when it
    // cannot be allocated.
    C2DShapeObject* CreateNew2DShapeObject();
    // Unlinks and frees the shape object; when it was the head, the head
    // becomes the first remaining one. True for a non-null shape of this
    // world; nothing for null or a stranger.
    bool Delete2DShapeObject(C2DShapeObject* shape);
    // The shape object with this identifier (the last one when several
    // match); null when none.
    C2DShapeObject* Find2DShapeObjectById(std::uint32_t low, std::uint32_t high) const;
    std::uint64_t GetMax2DShapeObjectId() const;
    // Every shape object's hidden flag becomes !show.
    void ShowAll2DShapeObjects(bool show);
    // Deletes every shape object, from the last to the first, and clears the
    // head (the current pointers and the listeners hear of each).
    void DeleteAll2DShapeObjects();
    // The first shape object whose name equals the text, letter case
    // ignored; null for a null text or an empty world.
    C2DShapeObject* Find2DShapeObjectByName(const char* text) const;
    // Callers call it after they changed the model; nothing to do here.
    void Refresh() {}

    // ---- Polygons over all shape objects -------------------------------------
    // Deletes the polygon from the first visible shape object that holds it;
    // false when none does.
    bool Delete2DPolygon(C2DPolygon* polygon);
    // Polygons of every shape object (hidden ones included); clears the marks
    // of the shape objects and grids on the way.
    int Count2DPolygons();
    // The polygon at position n counted over every shape object, grid and
    // polygon in list order; clears the marks of the shape objects and grids
    // it passes; null past the end.
    C2DPolygon* Get2DPolygonByIndex(int n);
    bool HasSelectedPolygon() const;
    // Clears the mark of every shape object, grid and polygon.
    void ClearMarks();
    // Clears the moved marks of every grid of every visible shape object.
    void ClearVertexMoveMarks();

    // ---- Deletion notices ----------------------------------------------------
    // Adds a listener (a function and its context); false when the pair is
    // already there, the function is null or the list is full.
    bool AddDeletionListener(C2DDeletionListener listener, void* context);
    void RemoveDeletionListener(C2DDeletionListener listener, void* context);
    // Before the element goes: clears the world's pointers into it and tells
    // every listener, for its polygons, grids and itself (kind as above).
    // Called by the deleting owner.
    void NotifyDeletion(int kind, const void* element);

    // Deletes the background pack and puts a new empty one in its place;
    // null (logged) when it cannot be made.
    CTexturePack* CreateNewBackgroundTexturePack();
    // The bounding rectangle over the rectangles of every shape object
    // (hidden ones included) that has vertices; unchanged when none has.
    void CalcBoundingRect();

    // ---- Fields --------------------------------------------------------------
    // Owned; null until CreateNewBackgroundTexturePack.
    CTexturePack* m_backgroundTexturePack = nullptr;
    // Not owned: the textured quad, in one of the world's grids, that maps
    // the background texture onto the model.
    C2DPolygon* m_backgroundPolygon = nullptr;
    C2DShapeObject* m_shapeObjectList = nullptr;
    // Not owned.
    C2DShapeObject* m_currentShapeObject = nullptr;
    // Not owned; a grid of the current shape object.
    C2DPolygonsGrid* m_currentPolygonsGrid = nullptr;
    // Not owned; the polygon the 2D modeller window is building.
    C2DPolygon* m_currentPolygon = nullptr;
    // One more than the last vertex-link number handed out by an import.
    std::int32_t m_nextLinkNumber = 0;
    // Minimum and maximum corner.
    C2DVertex m_boundingMin;
    C2DVertex m_boundingMax;

private:
    struct SListener {
        C2DDeletionListener listener;
        void* context;
    };
    void NotifyPolygonGoing(const C2DPolygon* polygon);
    void NotifyGridGoing(const C2DPolygonsGrid* grid);
    void NotifyShapeGoing(const C2DShapeObject* shape);
    void TellListeners(int kind, const void* element);

    SListener m_listeners[kMaxDeletionListeners] = {};
    int m_listenerCount = 0;
};
