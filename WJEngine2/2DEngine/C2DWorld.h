// The root of a 2D model: a list of shape objects. One per 2D modeller
// engine; the mountain editing of the scene engine also builds its shapes
// in it. The world owns its shape objects and its background texture pack.
// Identifiers are 64-bit (low word first): a new shape object gets the
// largest identifier of the list + 1.
//
// The current shape object, current grid and background polygon point into
// the world's own shape objects; deleting a shape object through the world
// clears those of them that lay in it.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/C2DVertex.h"
#include "WJEngine2/Foundation/EngineHeap.h"

class C2DPolygon;
class C2DPolygonsGrid;
class C2DShapeObject;
class CTexturePack;

class C2DWorld {
public:
    WJ_CLASS_HEAP(C2DWorld)

    C2DWorld() = default;
    // Clears the current pointers, deletes the background pack (releasing its
    // device textures), then every shape object.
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
    // head. The current shape object, current grid and background polygon
    // are not touched: the caller resets what pointed into them.
    void DeleteAll2DShapeObjects();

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
    // Minimum and maximum corner.
    C2DVertex m_boundingMin;
    C2DVertex m_boundingMax;

private:
    // Clears the current pointers and the background polygon where they lie
    // in the shape object.
    void ForgetPointersInto(const C2DShapeObject* shape);
};
