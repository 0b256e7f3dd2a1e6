// The root of a 2D model: a list of shape objects. One per 2D modeller
// engine; the mountain editing of the scene engine also builds its shapes
// in it. The world owns its shape objects. Identifiers are 64-bit (low word
// first): a new shape object gets the largest identifier of the list + 1.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"

class C2DShapeObject;

class C2DWorld {
public:
    WJ_CLASS_HEAP(C2DWorld)

    C2DWorld() = default;
    // Deletes every shape object.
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

    C2DShapeObject* m_shapeObjectList = nullptr;
    // Not owned.
    C2DShapeObject* m_currentShapeObject = nullptr;
};
