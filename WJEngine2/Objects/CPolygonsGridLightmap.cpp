// The grid's light-map texture pack, which the light compiler fills, and the
// polygon layers that show it.
#include <algorithm>

#include "WJEngine2/Foundation/AddressSet.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CPolygonsGridArrays.h"
#include "WJEngine2/Textures/CTexturePack.h"

// Makes and deletes the grid's light-map texture pack and keeps the texture pointers in step with
// it. Polygon layers and the four representative textures hold plain pointers into the pack, so
// deletion first collects the pack's textures, nulls each pointer that names one, and only then
// deletes the pack. Creation runs the deletion first, so the grid holds one pack at most. Removing
// the light-map layers deletes the pack as well, then resets the layers that showed it.
void CPolygonsGrid::DeleteLightmapTexturePack() {
    if (m_lightmapPack == nullptr) return;
    // The pack's textures, sorted, to find the pointers that name them.
    const int count = m_lightmapPack->GetTextureNum();
    CTexture** textures = EngineAllocZeroed<CTexture*>(count);
    int known = 0;
    if (textures != nullptr) {
        for (int i = 0; i < count; ++i) {
            if (CTexture* texture = m_lightmapPack->GetTexture(i)) textures[known++] = texture;
        }
        address_set::Sort(textures, static_cast<std::size_t>(known));
    }
    auto inPack = [&](const CTexture* texture) {
        if (texture == nullptr) return false;
        // Without the sorted array, as when its allocation failed, the pack itself is asked, so
        // the pointers are still cleared.
        if (textures == nullptr) return m_lightmapPack->FindTexture(texture) != nullptr;
        return address_set::Contains(textures, static_cast<std::size_t>(known), texture);
    };
    // In mode 2 the polygons' backups and the polygons deleted while editing
    // may name them too.
    auto clear = [&](CPolygon* polygon) {
        for (CPolygon* state = polygon; state != nullptr; state = state->m_backup) {
            for (CTexture*& texture : state->m_textures) {
                if (inPack(texture)) texture = nullptr;
            }
        }
    };
    for (int k = 0; k < GetPolygonNum(); ++k) clear(m_polygonIndex.GetAt(k));
    for (CPolygon* deleted = m_editDeletedPolygons; deleted != nullptr; deleted = deleted->GetNextPolygon()) {
        clear(deleted);
    }
    for (CTexture** representative : {&m_mainTexture, &m_paintTexture, &m_bumpMapTexture, &m_shadowMapTexture}) {
        if (inPack(*representative)) *representative = nullptr;
    }
    FreeGridArray(textures);
    delete m_lightmapPack;
    m_lightmapPack = nullptr;
}

CTexturePack* CPolygonsGrid::CreateLightmapTexturePack() {
    DeleteLightmapTexturePack();
    m_lightmapPack = new CTexturePack;
    if (m_lightmapPack == nullptr) {
        LogLine("Error: CPolygonsGrid :: CreateLightmapTexturePack() = NULL");
        LogPlace(__FILE__, __LINE__);
    }
    return m_lightmapPack;
}

// The pack goes first, which also clears pointers in backups and edit-deleted polygons. The walk
// then resets the mode of polygons in the index only, and nulls their light-map textures even if
// those came from outside the pack.
void CPolygonsGrid::DeleteLightmapLayers() {
    DeleteLightmapTexturePack();
    for (int k = 0; k < GetPolygonNum(); ++k) {
        CPolygon* polygon = m_polygonIndex.GetAt(k);
        for (int layer = 0; layer < CPolygon::kLayerCount; ++layer) {
            if (polygon->m_impositionModes[layer] != CPolygon::kImposeLightmap) continue;
            polygon->m_textures[layer] = nullptr;
            polygon->m_impositionModes[layer] = 0;
        }
    }
}
