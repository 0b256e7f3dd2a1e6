// Scene-wide editing commands: global scaling, selecting objects by name,
// class or block, the light maps and polygon ID ranges of every grid, setting
// coordinates of the selected vertices and rescaling the paint textures.
#include <cmath>
#include <cstring>

#include "WJEngine2/Curves/CMarker.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Foundation/ShellServices.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldScene.h"

namespace {

template <class Fn>
void ForEachMarker(CMarker* list, Fn&& fn) {
    for (CMarker* marker = list == nullptr ? nullptr : list->FindFirst(); marker != nullptr;
         marker = marker->GetNextNode()) {
        fn(marker);
    }
}

// Equal texts when A-Z are folded to a-z; null equals only null.
bool EqualFoldingCase(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) return a == b;
    const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (fold(*a) != fold(*b)) return false;
    }
    return *a == *b;
}

}  // namespace

// ---- Global scale ----

void CWorld::GlobalScale(std::uint8_t useX, std::uint8_t useY, std::uint8_t useZ, float scaleX, float scaleY,
                         float scaleZ) {
    if (GetWJObjectNum() == 0) return;
    const CVector3 factors(useX != 0 ? scaleX : 0.0f, useY != 0 ? scaleY : 0.0f, useZ != 0 ? scaleZ : 0.0f);
    const CSpaceVertex origin;
    world_scene::ForEachObject(*this, [&](CWJObject* object) {
        // The uniform factor 1 leaves the physics matrix and centre of mass.
        object->Scale(factors, 1.0f, origin);
        return false;
    });
    // A chosen axis with factor 0 is left alone, as the objects leave it.
    ForEachMarker(markerList, [&](CMarker* marker) {
        CSpaceVertex* p = marker->GetPosition();
        if (factors.x != 0.0f) p->x *= factors.x;
        if (factors.y != 0.0f) p->y *= factors.y;
        if (factors.z != 0.0f) p->z *= factors.z;
    });
}

void CWorld::GlobalScaleUniform(float factor) {
    if (GetWJObjectNum() == 0 || factor == 0.0f || !std::isfinite(factor)) return;
    const CSpaceVertex origin;
    world_scene::ForEachObject(*this, [&](CWJObject* object) {
        object->Scale(CVector3(1.0f, 1.0f, 1.0f), factor, origin);
        return false;
    });
    ForEachMarker(markerList, [&](CMarker* marker) { *marker->GetPosition() *= factor; });
}

// ---- Selecting by name, class or block ----

void CWorld::SelectWJObjectsByName(std::uint8_t addToSelection, std::uint8_t byName, std::uint8_t byClassName,
                                   std::uint8_t byBlock, const char* name, const char* className,
                                   std::int32_t block) {
    if (addToSelection == 0) UnselectAll();
    world_scene::ForEachObject(*this, [&](CWJObject* object) {
        bool match = false;
        if (byName != 0 || byClassName != 0) {
            match = (byName == 0 || (name != nullptr && EqualFoldingCase(object->GetName(), name))) &&
                    (byClassName == 0 || (className != nullptr && EqualFoldingCase(object->GetClassName(), className)));
        }
        if (byBlock != 0 && object->m_blockNumber == block) match = true;
        if (match) {
            object->m_selectedOwn = 1;
            object->UpdateSelectionFlag();
        }
        return false;
    });
}

// ---- Every grid of every patch ----

void CWorld::DeleteAllLightmaps() {
    world_scene::ForEachPatch(*this, [](CWJObject*, CPatch* patch) {
        if (patch->GetPolygonsGrid() == nullptr) return false;
        world_scene::ForEachGridOfPatch(patch, [](CPolygonsGrid* grid) { grid->DeleteLightmapLayers(); });
        return false;
    });
}

void CWorld::DefineMinMaxPolygonsID() {
    ShowProgress(1);
    SetProgressText("DefineMinMaxPolygonsID...");
    const std::int32_t count = GetWJObjectNum();
    for (std::int32_t i = 0; i < count; ++i) {
        SetProgressPos(static_cast<float>(i) / static_cast<float>(count));
        CWJObject* object = GetWJObject(i);
        if (object == nullptr || object->GetPatchList() == nullptr) continue;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            if (patch == nullptr || patch->GetPolygonsGrid() == nullptr) continue;
            world_scene::ForEachGridOfPatch(patch, [](CPolygonsGrid* grid) { grid->DefineMinMaxPolygonsID(); });
        }
    }
    ShowProgress(0);
}

void CWorld::SetXYZOnSelectedVertices(std::uint8_t setX, std::uint8_t setY, std::uint8_t setZ, float x, float y,
                                      float z) {
    world_scene::ForEachObject(*this, [&](CWJObject* object) {
        if (object->GetPatchList() == nullptr) return false;
        bool moved = false;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
            if (grid == nullptr) continue;
            for (int v = 0; v < grid->GetVertexNum(); ++v) {
                if (grid->IsVertexSelected(v) == 0) continue;
                CSpaceVertex* position = grid->GetVertex(v);
                if (position == nullptr) continue;
                if (setX != 0) position->x = x;
                if (setY != 0) position->y = y;
                if (setZ != 0) position->z = z;
                moved = true;
            }
        }
        if (moved) object->CalcGeometry();
        return false;
    });
}

// ---- Paint textures ----

void CWorld::ReScalePaintTextures(std::int32_t mode) {
    if (paintPackList == nullptr) return;
    if (mode < 0 || mode > 2) return;
    const std::uint32_t divisor = 2u << mode;
    std::int32_t packs = 0;
    for (CTexturePack* pack = paintPackList->GetFirstTexturePack(); pack != nullptr; pack = pack->GetNextNode()) {
        ++packs;
    }
    ShowProgress(1);
    std::int32_t k = 0;
    for (CTexturePack* pack = paintPackList->GetFirstTexturePack(); pack != nullptr; pack = pack->GetNextNode()) {
        SetProgressPos(static_cast<float>(k++) / static_cast<float>(packs));
        for (int t = 0; t < pack->GetTextureNum(); ++t) {
            CTexture* texture = pack->GetTexture(t);
            if (texture == nullptr) continue;
            // Never a side shorter than one texel.
            const std::uint32_t width = texture->m_width / divisor > 0 ? texture->m_width / divisor : 1;
            const std::uint32_t height = texture->m_height / divisor > 0 ? texture->m_height / divisor : 1;
            texture->ReSize(width, height);
        }
    }
    ShowProgress(0);
}
