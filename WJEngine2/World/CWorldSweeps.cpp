// Scene-wide sweeps that reset the working marks, selections, scratch
// buffers and caches of the items, in scene order.
#include "WJEngine2/Curves/CLight.h"
#include "WJEngine2/Curves/CSplineSurface.h"
#include "WJEngine2/Curves/CMarker.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/World/CWorldScene.h"

using world_scene::ForEachGridOfPatch;
using world_scene::ForEachMainGrid;
using world_scene::ForEachObject;
using world_scene::ForEachPatch;

namespace {

// Each sweep hands a callback to one of the world_scene walkers, which supplies the objects,
// patches or grids, and the callback either zeroes fields itself or calls the item's own clearing
// method. ForEachPolygon adds the innermost level for the clip sweeps: it passes over null polygon
// slots, so its callbacks may use the pointer unchecked. UnselectAll goes further than the walkers
// and follows the light and marker lists node by node. The sweeps keep no state of their own, so
// what they leave behind is only in the items they reach.
template <class Fn>
void ForEachPolygon(CPolygonsGrid* grid, Fn&& fn) {
    for (int i = 0; i < grid->GetPolygonNum(); ++i) {
        if (CPolygon* polygon = grid->GetPolygon(i)) fn(polygon);
    }
}

}  // namespace

// Covers the patch, its grid from GetPolygonsGrid and that grid's polygons. Grids held per level,
// from GetLODPolygonsGrid, are not reached here. The tunnel marks are separate fields and keep
// their values.
void CWorld::ClearClipFlags() {
    ForEachPatch(*this, [](CWJObject*, CPatch* patch) {
        patch->m_clipMark = 0;
        patch->m_clipMark2 = 0;
        // A patch without a grid still has its own two marks cleared above.
        if (CPolygonsGrid* grid = patch->GetPolygonsGrid()) {
            grid->m_clipMark = 0;
            ForEachPolygon(grid, [](CPolygon* polygon) { polygon->m_clipMark = 0; });
        }
        return false;
    });
}

void CWorld::ClearTunnelClipFlags() {
    ForEachPatch(*this, [](CWJObject*, CPatch* patch) {
        patch->m_tunnelClipMark = 0;
        if (CPolygonsGrid* grid = patch->GetPolygonsGrid()) {
            grid->m_tunnelClipMark = 0;
            ForEachPolygon(grid, [](CPolygon* polygon) { polygon->m_tunnelClipMark = 0; });
        }
        return false;
    });
}

void CWorld::ClearSourceFlags() {
    ForEachObject(*this, [](CWJObject* object) {
        object->ClearSourceFlags();
        return false;
    });
}

// CreateImposterDriverTextures and CreateCubMapEnvDriverTextures handle only objects whose
// m_loaded is nonzero, so they must run before this sweep or they pass over every object it has
// reset.
void CWorld::ClearNewWJObjectFlags() {
    ForEachObject(*this, [](CWJObject* object) {
        object->m_loaded = 0;
        return false;
    });
}

void CWorld::ClearPatchHillsMarks() {
    ForEachPatch(*this, [](CWJObject*, CPatch* patch) {
        patch->m_hillsMark = 0;
        return false;
    });
}

void CWorld::UnselectAll() {
    ForEachObject(*this, [](CWJObject* object) {
        // An object without a patch list is passed over, so its own UnselectAll is not called.
        if (object->GetPatchList() != nullptr) object->UnselectAll();
        return false;
    });
    UnselectAllLines();
    // Either list may be null; the other kinds are still unselected.
    if (lightList != nullptr) {
        for (CLight* light = lightList->GetFirst(); light != nullptr; light = light->GetNextNode()) light->m_selected = 0;
    }
    if (markerList != nullptr) {
        for (CMarker* marker = markerList->GetFirst(); marker != nullptr; marker = marker->GetNextNode()) {
            marker->m_selected = 0;
        }
    }
}

void CWorld::DeleteAllChildPatches() {
    ForEachPatch(*this, [](CWJObject*, CPatch* patch) {
        patch->DeleteChildPatch();
        return false;
    });
}

void CWorld::DeleteAllSplineSurfaceTempBuffers() {
    ForEachPatch(*this, [](CWJObject*, CPatch* patch) {
        if (CSplineSurface* surface = patch->GetSplineSurface()) surface->DeleteTempBuffer_f32();
        return false;
    });
}

void CWorld::ClearAllSplineSurfaceTempBuffers() {
    ForEachPatch(*this, [](CWJObject*, CPatch* patch) {
        if (CSplineSurface* surface = patch->GetSplineSurface()) surface->ClearTempBuffer_f32();
        return false;
    });
}

// Walks the grids of each patch through ForEachGridOfPatch, while ClearAllTempBuffers_f32 goes
// through ForEachMainGrid, so the two need not reach the same grids.
void CWorld::DeleteAllTempBuffers_f32() {
    ForEachPatch(*this, [](CWJObject*, CPatch* patch) {
        ForEachGridOfPatch(patch, [](CPolygonsGrid* grid) { grid->DeleteTempBuffer_f32(); });
        return false;
    });
}

void CWorld::ClearAllTempBuffers_f32() {
    ForEachMainGrid(*this, [](CPolygonsGrid* grid) {
        grid->ClearTempBuffer_f32();
        return false;
    });
}

void CWorld::UnmaskAllVertices() {
    ForEachMainGrid(*this, [](CPolygonsGrid* grid) {
        grid->SetAllVerticesMasked(0);
        return false;
    });
}

void CWorld::DeleteAllOffsetUBuffers() {
    ForEachPatch(*this, [](CWJObject*, CPatch* patch) {
        ForEachGridOfPatch(patch, [](CPolygonsGrid* grid) { grid->DeleteOffsetUBuffer(); });
        return false;
    });
}

void CWorld::ClearAllVertex2DLinks() {
    ForEachMainGrid(*this, [](CPolygonsGrid* grid) {
        grid->ClearVertex2DLinks();
        return false;
    });
}

void CWorld::ResetPatchNeighbourCaches() {
    ForEachPatch(*this, [](CWJObject*, CPatch* patch) {
        for (int side = 0; side < CPatch::kSides; ++side) {
            // The three arrays share the side index and are reset together: afterwards a side
            // holds neither a neighbour nor a not-found mark. The pointers are only dropped; the
            // patches and objects they named are not deleted.
            patch->m_neighbourNotFound[side] = 0;
            patch->m_neighbourPatches[side] = nullptr;
            patch->m_neighbourObjects[side] = nullptr;
        }
        return false;
    });
}
