// Binding texture names to textures (polygon layers, lights, sky-box and sun
// slots) and keeping the driver-side copies of the world's textures: release
// and re-creation of every pack the world owns or reaches, in whole or in
// part, around a device change and after edits.
#include "WJEngine2/Curves/CLight.h"
#include "WJEngine2/Foundation/ShellServices.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/World/CWorld.h"

namespace {

// Layer functions ("Imposition Mode") as binding reads them.
constexpr std::uint8_t kLayerNormal = 1;
constexpr std::uint8_t kLayerTranspMask = 2;
constexpr std::uint8_t kLayerAlphaMap = 3;
constexpr std::uint8_t kLayerLightmap = 4;
constexpr std::uint8_t kLayerPaint = 6;
constexpr std::uint8_t kLayerBumpmap = 240;

constexpr int kPrefetchDistance = 8;

// fn(polygon, layer, name, hash) for every named layer of the given
// function(s), then done(polygon), polygon by polygon in index order,
// layers 0 to 3.
template <class Wanted, class Fn, class Done>
void ForEachNamedLayer(CPolygonsGrid* grid, Wanted wanted, Fn&& fn, Done&& done) {
    for (int k = 0; k < grid->GetPolygonNum(); ++k) {
        CPolygon* polygon = grid->GetPolygon(k);
        if (polygon == nullptr) continue;
        // Worlds hold polygons by the million: the walk is bound by memory,
        // so the layers of a polygon a few steps on are fetched early.
        if (const CPolygon* ahead = grid->GetPolygon(k + kPrefetchDistance)) {
            __builtin_prefetch(ahead->m_impositionModes);
            __builtin_prefetch(ahead->m_textures);
        }
        for (int layer = 0; layer < CPolygon::kLayerCount; ++layer) {
            // The layer's function first: it rules out most layers without
            // looking at their names.
            if (!wanted(polygon->m_impositionModes[layer])) continue;
            const char* name = polygon->GetTextureName(layer);
            if (name == nullptr || name[0] == '\0') continue;
            fn(polygon, layer, name, static_cast<std::uint32_t>(polygon->GetTextureNameHash(layer)));
        }
        done(polygon);
    }
}

template <class Wanted, class Fn>
void ForEachNamedLayer(CPolygonsGrid* grid, Wanted wanted, Fn&& fn) {
    ForEachNamedLayer(grid, wanted, fn, [](CPolygon*) {});
}

void Bind(CPolygon* polygon, int layer, CTexture* texture) {
    if (texture != nullptr) polygon->SetTexture(layer, texture);
}

// Releases and creates again the driver textures of every pack of the list,
// each on `table` or, when null, on its own driver, with the progress window.
void ReCreatePackList(CTexturePack* list, DriverTable* table, const char* text) {
    if (list == nullptr) return;
    const int n = list->GetTexturePackNum();
    if (n <= 0) return;
    ShowProgress(1);
    SetProgressPos(0.0f);
    SetProgressText(text);
    for (int i = 0; i < n; ++i) {
        SetProgressPos(static_cast<float>(i) / static_cast<float>(n));
        CTexturePack* pack = list->GetTexturePack(i);
        if (pack == nullptr) continue;
        DriverTable* driver = table != nullptr ? table : pack->GetDriverTable();
        pack->ReleaseDriverTextures();
        pack->CreateDriverTextures(driver);
    }
    ShowProgress(0);
}

void ReleasePackList(CTexturePack* list) {
    for (int i = 0; list != nullptr && i < list->GetTexturePackNum(); ++i) {
        if (CTexturePack* pack = list->GetTexturePack(i)) pack->ReleaseDriverTextures();
    }
}

void ReCreateLightmapPack(const CPolygonsGrid* grid) {
    CTexturePack* pack = grid != nullptr ? grid->GetLightmapTexturePack() : nullptr;
    if (pack == nullptr) return;
    DriverTable* driver = pack->GetDriverTable();
    pack->ReleaseDriverTextures();
    pack->CreateDriverTextures(driver);
}

}  // namespace

// ---------------------------------------------------------------- binding

void CWorld::UpdatePolygonsGridTexturePointers(CPolygonsGrid* grid, bool defineGridTextures) {
    if (grid == nullptr) return;
    // With defineGridTextures the grid's summary textures are taken in the
    // same walk, each polygon right after its binding (DefineGridTextures
    // reads nothing else); bump layers, bound after the walk, can change
    // layer 3, so with them the summary is taken again at the end.
    if (defineGridTextures) grid->ClearGridTextures();
    // Paint, light-map and plain layers in one walk: their lookups search
    // lists the others never add to (only the plain layers load missing
    // textures, and only into the temporary pack), so one walk binds what
    // three would. Bump layers look in every pack, the temporary one too,
    // so they come after all plain layers as before.
    bool bumps = false;
    ForEachNamedLayer(
        grid,
        [&bumps](std::uint8_t f) {
            if (f == kLayerBumpmap) bumps = true;
            return f == kLayerPaint || f == kLayerLightmap || f == kLayerNormal || f == kLayerTranspMask ||
                   f == kLayerAlphaMap;
        },
        [this](CPolygon* polygon, int layer, const char* name, std::uint32_t hash) {
            const std::uint8_t function = polygon->m_impositionModes[layer];
            if (function == kLayerPaint) {
                Bind(polygon, layer, FindTexturePaintByNameHash(name, hash));
                return;
            }
            if (function == kLayerLightmap) {
                Bind(polygon, layer, FindTextureShadowMapByNameHash(name, hash));
                return;
            }
            CTexture* texture = FindTexture(name, hash);
            if (texture == nullptr && loadMissingTexturesFromLocalDir != 0) {
                if (localTextureDir != nullptr) texture = LoadTempTexture(name, localTextureDir);
                for (int i = 0; texture == nullptr && i < CEnvironmentTexturePathList::kSlots; ++i) {
                    const char* folder = environmentTexturePaths.GetPath(i);
                    if (folder != nullptr && folder[0] != '\0') texture = LoadTempTexture(name, folder);
                }
            }
            Bind(polygon, layer, texture);
        },
        [grid, defineGridTextures](CPolygon* polygon) {
            if (defineGridTextures) grid->DefineGridTexturesFrom(polygon);
        });
    if (!bumps) return;
    ForEachNamedLayer(
        grid, [](std::uint8_t f) { return f == kLayerBumpmap; },
        [this](CPolygon* polygon, int layer, const char* name, std::uint32_t hash) {
            Bind(polygon, layer, FindTexture(name, hash));
        });
    if (defineGridTextures) grid->DefineGridTextures();
}

void CWorld::UpdatePatchTexturePointers(CPatch* patch) {
    if (patch == nullptr || patch->GetPolygonsGrid() == nullptr) return;
    UpdatePolygonsGridTexturePointers(patch->GetPolygonsGrid(), true);
    for (int level = 0; level < CPatch::kLODLevels; ++level) {
        CPolygonsGrid* grid = patch->GetLODPolygonsGrid(level);
        if (grid == nullptr) continue;
        UpdatePolygonsGridTexturePointers(grid, true);
    }
}

void CWorld::UpdateWJObjectTexturePointers(CWJObject* object) {
    if (object == nullptr || object->GetPatchList() == nullptr) return;
    for (int p = 0; p < object->GetPatchNum(); ++p) UpdatePatchTexturePointers(object->GetPatch(p));
}

void CWorld::BindNewPaintTexture(const CTexture* texture) {
    if (texture == nullptr || texture->GetName() == nullptr) return;
    const std::uint32_t hash = static_cast<std::uint32_t>(texture->m_nameHash);
    // Every layer that names a paint texture is bound by its name wherever
    // it lies, not only where a stroke reached: the whole grid shows (and
    // exports) the texture from the stroke on, as after a reopen.
    const auto bindGrid = [this, hash](CPolygonsGrid* grid) {
        if (grid == nullptr) return;
        bool reached = false;
        ForEachNamedLayer(
            grid, [](std::uint8_t f) { return f == kLayerPaint; },
            [this, hash, &reached](CPolygon* polygon, int layer, const char* name, std::uint32_t layerHash) {
                if (layerHash != hash) return;
                CTexture* found = FindTexturePaintByNameHash(name, layerHash);
                if (found == nullptr) return;
                Bind(polygon, layer, found);
                reached = true;
            });
        if (reached) grid->DefineGridTextures();
    };
    for (std::int32_t i = 0; objectList != nullptr && i < GetWJObjectNum(); ++i) {
        CWJObject* object = GetWJObject(i);
        if (object == nullptr || object->GetPatchList() == nullptr) continue;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            if (patch == nullptr || patch->GetPolygonsGrid() == nullptr) continue;
            bindGrid(patch->GetPolygonsGrid());
            for (int level = 0; level < CPatch::kLODLevels; ++level) bindGrid(patch->GetLODPolygonsGrid(level));
        }
    }
}

void CWorld::UpdatePolygonTexturePointers() {
    const std::int32_t n = GetWJObjectNum();
    if (objectList == nullptr || n <= 0) return;
    ShowProgress(1);
    SetProgressPos(0.0f);
    SetProgressText("Progress, please wait...UpdatePolygonTexturePointers");
    for (std::int32_t i = 0; i < n; ++i) {
        SetProgressPos(static_cast<float>(i) / static_cast<float>(n));
        CWJObject* object = GetWJObject(i);
        if (object != nullptr) UpdateWJObjectTexturePointers(object);
    }
    for (STextureSlot& slot : skyBoxSlots) slot.texture = GetTextureByName(slot.name);
    sunSlot.texture = GetTextureByName(sunSlot.name);
    ShowProgress(0);
}

void CWorld::UpdateLightTexturePointers() {
    for (std::int32_t i = 0; lightList != nullptr && i < GetLightNum(); ++i) {
        CLight* light = GetLight(i);
        if (light == nullptr) break;
        // The name stays whether or not a texture is found.
        light->m_coronaTexture = GetTextureByName(light->GetTextureName());
    }
}

// ---------------------------------------------------------------- per-object packs

void CWorld::CreateImposterDriverTextures() {
    const std::int32_t n = GetWJObjectNum();
    ShowProgress(1);
    SetProgressPos(0.0f);
    SetProgressText("Progress, please wait...CreateImposterDriverTextures");
    for (std::int32_t i = 0; objectList != nullptr && i < n; ++i) {
        SetProgressPos(static_cast<float>(i) / static_cast<float>(n));
        CWJObject* object = GetWJObject(i);
        if (object != nullptr && object->m_loaded != 0 && object->GetTexturePack() != nullptr) {
            object->GetTexturePack()->CreateDriverTextures(driver);
        }
    }
    ShowProgress(0);
}

void CWorld::CreateCubMapEnvDriverTextures() {
    const std::int32_t n = GetWJObjectNum();
    ShowProgress(1);
    SetProgressPos(0.0f);
    SetProgressText("Progress, please wait...CreateCubMapEnvDriverTextures");
    for (std::int32_t i = 0; objectList != nullptr && i < n; ++i) {
        SetProgressPos(static_cast<float>(i) / static_cast<float>(n));
        CWJObject* object = GetWJObject(i);
        if (object != nullptr && object->m_loaded != 0 && object->GetCubMapEnvTextures() != nullptr) {
            object->GetCubMapEnvTextures()->CreateCubeDriverTextures(driver);
        }
    }
    ShowProgress(0);
}

void CWorld::ReleaseImposterDriverTextures() {
    for (std::int32_t i = 0; objectList != nullptr && i < GetWJObjectNum(); ++i) {
        CWJObject* object = GetWJObject(i);
        if (object != nullptr && object->GetTexturePack() != nullptr) object->GetTexturePack()->ReleaseDriverTextures();
    }
}

void CWorld::ReleaseCubMapEnvDriverTextures() {
    for (std::int32_t i = 0; objectList != nullptr && i < GetWJObjectNum(); ++i) {
        CWJObject* object = GetWJObject(i);
        if (object != nullptr && object->GetCubMapEnvTextures() != nullptr) {
            object->GetCubMapEnvTextures()->ReleaseDriverTextures();
        }
    }
}

// ---------------------------------------------------------------- whole world

void CWorld::ReleaseAllDriverTextures() {
    ReleasePackList(texturePackList);
    ReleasePackList(paintPackList);
    ReleasePackList(shadowMapPackList);
    ReleaseSystemTextures();
    ReleaseCubMapEnvDriverTextures();
    ReleaseImposterDriverTextures();
}

void CWorld::ReCreateAllDriverTextures() {
    ReCreatePackList(texturePackList, nullptr, "Progress, please wait...ReCreateAllDriverTextures");
    ReCreateAllPaintTextures();
    ReCreateAllShadowMapTextures();
}

void CWorld::ReCreateAllPaintTextures() {
    ReCreatePackList(paintPackList, nullptr, "Progress, please wait...ReCreateAllPaintTextures");
}

void CWorld::ReCreateAllShadowMapTextures() {
    ReCreatePackList(shadowMapPackList, nullptr, "Progress, please wait...ReCreateAllShadowMapTextures");
}

void CWorld::ReCreateAllDriverTexturesForDriver(DriverTable* table, bool systemTexturesOnFirstUse) {
    if (table == nullptr) return;
    if (systemTexturesOnFirstUse) {
        CreateSystemTexturesOnFirstUse();
    } else {
        CreateSystemTextures();
    }
    ReCreatePackList(texturePackList, table, "Progress, please wait...ReCreateAllDriverTextures...MainTextures");
    ReCreatePackList(paintPackList, table, "Progress, please wait...ReCreateAllDriverTextures...PaintTextures");
    ReCreatePackList(shadowMapPackList, table,
                     "Progress, please wait...ReCreateAllDriverTextures...ShadowMapTextures");
}

void CWorld::ReCreateChangedPaintTextures(std::uint8_t value) {
    if (paintPackList == nullptr) return;
    const int n = paintPackList->GetTexturePackNum();
    ShowProgress(1);
    SetProgressPos(0.0f);
    SetProgressText("Progress, please wait...ReCreateAllPaintTextures");
    for (int i = 0; i < n; ++i) {
        SetProgressPos(static_cast<float>(i) / static_cast<float>(n));
        CTexturePack* pack = paintPackList->GetTexturePack(i);
        if (pack == nullptr) continue;
        pack->ReleaseMarkedDriverTextures(value);
        pack->ReCreateMarkedDriverTextures(pack->GetDriverTable(), value);
    }
    ShowProgress(0);
}

void CWorld::ReCreateAllLightmapTextures() {
    for (std::int32_t i = 0; objectList != nullptr && i < GetWJObjectNum(); ++i) {
        CWJObject* object = GetWJObject(i);
        if (object == nullptr) continue;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            const CPatch* patch = object->GetPatch(p);
            if (patch == nullptr) continue;
            ReCreateLightmapPack(patch->GetPolygonsGrid());
            for (int level = 0; level < CPatch::kLODLevels; ++level) {
                ReCreateLightmapPack(patch->GetLODPolygonsGrid(level));
            }
        }
    }
}
