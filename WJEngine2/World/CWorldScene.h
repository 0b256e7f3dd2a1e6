// The scene order of the world-wide walks, shared by the world's look-up
// and sweep files: objects in the order of the object index (the count asked
// again on every pass, null entries skipped), and within an object with a
// patch list its patches in patch order (null entries skipped).
#pragma once

#include <cstdint>

#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"

namespace world_scene {

// fn(object) for every object; a true result stops the walk and is returned.
template <class Fn>
bool ForEachObject(const CWorld& world, Fn&& fn) {
    for (std::int32_t i = 0; i < world.GetWJObjectNum(); ++i) {
        CWJObject* object = world.GetWJObject(i);
        if (object != nullptr && fn(object)) return true;
    }
    return false;
}

// fn(object, patch) for every patch; a true result stops the walk.
template <class Fn>
bool ForEachPatch(const CWorld& world, Fn&& fn) {
    return ForEachObject(world, [&](CWJObject* object) {
        if (object->GetPatchList() == nullptr) return false;
        for (int j = 0; j < object->GetPatchNum(); ++j) {
            CPatch* patch = object->GetPatch(j);
            if (patch != nullptr && fn(object, patch)) return true;
        }
        return false;
    });
}

// fn(grid) for every main grid; a true result stops the walk.
template <class Fn>
bool ForEachMainGrid(const CWorld& world, Fn&& fn) {
    return ForEachPatch(world, [&](CWJObject*, CPatch* patch) {
        CPolygonsGrid* grid = patch->GetPolygonsGrid();
        return grid != nullptr && fn(grid);
    });
}

// fn(grid) for every main grid and level-of-detail grid 0 to 2 of a patch.
template <class Fn>
void ForEachGridOfPatch(CPatch* patch, Fn&& fn) {
    if (CPolygonsGrid* grid = patch->GetPolygonsGrid()) fn(grid);
    for (int level = 0; level < CPatch::kLODLevels; ++level) {
        if (CPolygonsGrid* grid = patch->GetLODPolygonsGrid(level)) fn(grid);
    }
}

}  // namespace world_scene
