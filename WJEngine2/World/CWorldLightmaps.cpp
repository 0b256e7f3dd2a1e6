/*
 * Removes light-map textures from the first patch of each object, on its base grid and on its
 * level-of-detail grids. For each grid the pack is deleted and then the polygon layers bound to
 * that source lose their texture pointers, so they do not point at deleted textures. Creating the
 * driver textures again is passed on to the world's general light-map routine.
 */
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"

namespace {

// The light-map source: layers bound to a shadow-map or light-map pack.
constexpr std::uint8_t kLightmapSource = 4;

void DeleteGridLightmaps(CPolygonsGrid* grid) {
    if (grid == nullptr) return;
    grid->DeleteLightmapTexturePack();
    for (int i = 0; i < grid->GetPolygonNum(); ++i) {
        CPolygon* polygon = grid->GetPolygon(i);
        if (polygon == nullptr) continue;
        for (int layer = 0; layer < CPolygon::kLayerCount; ++layer) {
            // Only the pointer is cleared; the layer keeps its source byte, and layers of other
            // sources keep their textures.
            if (polygon->m_layerBytes[layer] == kLightmapSource) polygon->m_textures[layer] = nullptr;
        }
    }
}

}  // namespace

void CWorld::DeleteAllLightmapTexturePacks() {
    for (std::int32_t i = 0; i < GetWJObjectNum(); ++i) {
        CWJObject* object = GetWJObject(i);
        CPatch* patch = object != nullptr ? object->GetPatch(0) : nullptr;
        if (patch == nullptr) continue;
        DeleteGridLightmaps(patch->GetPolygonsGrid());
        for (int level = 0; level < CPatch::kLODLevels; ++level) DeleteGridLightmaps(patch->GetLODPolygonsGrid(level));
    }
}

void CWorld::ReCreateLightmapDriverTextures() { ReCreateAllLightmapTextures(); }
