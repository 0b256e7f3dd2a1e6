// The walk over every polygon of a 2D world: each grid of each shape object,
// in list order. The walk reads the next node before calling, so fn may
// delete the polygon it is given.
#pragma once

#include "WJEngine2/2DEngine/C2DPolygon.h"
#include "WJEngine2/2DEngine/C2DPolygonsGrid.h"
#include "WJEngine2/2DEngine/C2DShapeObject.h"
#include "WJEngine2/2DEngine/C2DWorld.h"

// fn(C2DShapeObject*, C2DPolygonsGrid*, C2DPolygon*); nothing for a null
// world.
template <class Fn>
void ForEach2DPolygon(const C2DWorld* world, Fn&& fn) {
    if (world == nullptr || world->Get2DShapeObjectList() == nullptr) return;
    world->Get2DShapeObjectList()->ForEachNode([&](C2DShapeObject* shape) {
        if (shape->Get2DPolygonsGridList() == nullptr) return;
        shape->Get2DPolygonsGridList()->ForEachNode([&](C2DPolygonsGrid* grid) {
            if (grid->Get2DPolygonList() == nullptr) return;
            grid->Get2DPolygonList()->ForEachNode([&](C2DPolygon* polygon) { fn(shape, grid, polygon); });
        });
    });
}
