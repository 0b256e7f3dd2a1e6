// Texturing operations: a texture and default coordinates on one layer of
// many polygons at once, material layers added to and removed from the
// selected polygons; and the texture bookkeeping: the change flags of the
// main and paint packs, the pack holding a texture, and the local texture
// folder.
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldScene.h"

namespace {

// Layer function bytes and shader-code layer bits.
constexpr std::uint8_t kFunctionLightmap = CPolygon::kImposeLightmap;
constexpr std::uint8_t kFunctionPaint = CPolygon::kImposePaint;
constexpr std::uint8_t kFunctionBumpmap = CPolygon::kImposeBumpmap;
constexpr int kPaintBit = 1;      // 0x02
constexpr int kLightmapBit = 2;   // 0x04
constexpr int kBumpmapBit = 3;    // 0x08

// Turns the tiling choice into repeats as a power of two: 0 gives 1, 3 gives 8 and 5 gives 32.
// Anything outside 0 to 5 counts as no tiling and gives 1, which also keeps the shift in range.
float TilingFactor(std::int32_t tiling) {
    return tiling >= 0 && tiling <= 5 ? static_cast<float>(1 << tiling) : 1.0f;
}

bool IsTextureLayer(int layer) { return layer >= 0 && layer < CPolygon::kLayerCount; }

// Writes the layer coordinates of the polygon's corners, at most four and
// never more than the polygon has (a triangle's fourth slot is the next
// layer's first coordinate).
void SetCornerCoordinates(CPolygon* polygon, int layer, const float (&corners)[4][2]) {
    if (!IsTextureLayer(layer)) return;
    // Triangles get three corners and larger polygons only their first four, so corners from the
    // fifth on keep the coordinates they had.
    const int count = polygon->GetVertexNum() < 4 ? polygon->GetVertexNum() : 4;
    for (int v = 0; v < count; ++v) {
        polygon->SetTextureVertexUV(corners[v][0], corners[v][1], static_cast<std::uint8_t>(layer),
                                    static_cast<std::uint8_t>(v));
    }
}

// Maps the whole texture once onto the polygon, with vertex 0 at (0, 0) and vertex 2 at the
// opposite corner (1, 1). On landscape patches LayOutLandscapePatch runs later and replaces these
// values.
void SetDefaultCorners(CPolygon* polygon, int layer) {
    static const float kSquare[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    SetCornerCoordinates(polygon, layer, kSquare);
}

// Lays the layer's coordinates out over the rows and columns of the grid so
// that the texture repeats t times across it in each direction. u and v
// accumulate in float and start again once they reach the far side. A grid
// without a layout its vertices hold keeps its coordinates.
void LayOutGridCoordinates(CPolygonsGrid* grid, int layer, float t) {
    const int rows = grid->GetLayoutRowNum();
    const int columns = grid->GetLayoutColumnNum();
    // One row of polygons needs two rows of vertices, and the same holds for columns. With fewer
    // there is nothing to lay out, and the divisions below could be by zero.
    if (rows < 2 || columns < 2) return;
    const float du = t / static_cast<float>(columns - 1);
    // The step is negative because v starts at 1 in the first row and falls towards 0. With 5 rows
    // and t = 2 it is -0.5, so v runs 1, 0.5 and then starts again at 1.
    const float dv = -t / static_cast<float>(rows - 1);
    float v = 1.0f;
    for (int r = 0; r <= rows - 2; ++r) {
        float u = 0.0f;
        for (int c = 0; c <= columns - 2; ++c) {
            CPolygon* polygon = grid->GetPolygonAt(r, c);
            if (polygon == nullptr) continue;
            // The order follows the polygon's vertices: 0 at this row and column, 1 one row on, 2
            // one row and one column on, 3 one column on. Another order would turn or mirror the
            // texture in the cell.
            const float corners[4][2] = {{u, v}, {u, v + dv}, {u + du, v + dv}, {u + du, v}};
            SetCornerCoordinates(polygon, layer, corners);
            u += du;
            // Wrapping happens between cells, never inside one, so a cell's far edge may pass 1.
            // With 5 columns and t = 32, du is 8: every cell spans 0 to 8 and u returns to 0 after
            // each, giving 32 repeats over four cells.
            if (u >= 1.0f) u = 0.0f;
        }
        v += dv;
        if (v <= 0.0f) v = 1.0f;
    }
}

// The tiled layout on every grid of a landscape patch that is not
// transformed landscape.
void LayOutLandscapePatch(CPatch* patch, int layer, float t) {
    if (patch->m_landscape == 0 || patch->m_transformedLandscape != 0 || !IsTextureLayer(layer)) return;
    world_scene::ForEachGridOfPatch(patch, [&](CPolygonsGrid* grid) { LayOutGridCoordinates(grid, layer, t); });
}

// A polygon counts as chosen when it, its grid, its patch or its object is selected. The object
// test reads m_selectedOwn, whereas ForEachTakenPatch, the coarser filter that runs before this
// one, asks IsSelected().
bool Qualifies(const CWJObject* object, const CPatch* patch, const CPolygonsGrid* grid, const CPolygon* polygon) {
    return polygon->m_selected != 0 || grid->IsSelected() != 0 || patch->IsSelected() != 0 ||
           object->m_selectedOwn != 0;
}

// fn(object) for the objects in index order, ending at a null entry.
template <class Fn>
void ForEachObjectUntilNull(const CWorld& world, Fn&& fn) {
    for (std::int32_t i = 0; i < world.GetWJObjectNum(); ++i) {
        CWJObject* object = world.GetWJObject(i);
        if (object == nullptr) return;
        fn(object);
    }
}

// fn(patch) for the object's patches that a selection-driven operation
// takes: a main grid, and a selection in the patch or the object selected.
// A null patch ends the object.
template <class Fn>
void ForEachTakenPatch(CWJObject* object, Fn&& fn) {
    // An object without patches is passed over, and the walk over the other objects goes on.
    if (object->GetPatchList() == nullptr) return;
    for (int p = 0; p < object->GetPatchNum(); ++p) {
        CPatch* patch = object->GetPatch(p);
        if (patch == nullptr) return;
        if (patch->GetPolygonsGrid() == nullptr) continue;
        // This only rules out patches that cannot hold a chosen polygon. The callbacks still test
        // every polygon with Qualifies before changing it.
        if (patch->HasSelection() == 0 && object->IsSelected() == 0) continue;
        fn(patch);
    }
}

// Calls fn(polygon) for the grid's polygons in index order and skips null entries, so callbacks
// need no null test.
template <class Fn>
void ForEachPolygon(CPolygonsGrid* grid, Fn&& fn) {
    for (int i = 0; i < grid->GetPolygonNum(); ++i) {
        if (CPolygon* polygon = grid->GetPolygon(i)) fn(polygon);
    }
}

// A null name and an empty one both mean that the layer has no texture. ApplyTexturing uses this
// to leave untextured polygons as they are.
bool HasTextureName(const CPolygon* polygon, int layer) {
    const char* name = polygon->GetTextureName(layer);
    return name != nullptr && name[0] != '\0';
}

// The "Texturing" dialog's function choice on the polygon's layer.
void ApplyLayerFunction(CPolygon* polygon, int layer, std::int32_t function) {
    switch (function) {
        // Choices 1 to 3 are stored as the function byte unchanged and set no shader bit. Choices
        // 4 to 6 are translated to a named function and also switch on that function's shader
        // layer.
        case 1:
        case 2:
        case 3:
            polygon->m_impositionModes[layer] = static_cast<std::uint8_t>(function);
            break;
        case 4:
            polygon->m_impositionModes[layer] = kFunctionLightmap;
            polygon->SetShaderLayerBit(kLightmapBit);
            break;
        case 5:
            polygon->m_impositionModes[layer] = kFunctionPaint;
            polygon->SetShaderLayerBit(kPaintBit);
            break;
        case 6:
            polygon->m_impositionModes[layer] = kFunctionBumpmap;
            polygon->SetShaderLayerBit(kBumpmapBit);
            break;
        // Other choices leave both the function byte and the shader bits as they were, so a caller
        // can set a texture without touching the function.
        default:
            break;
    }
}

// The material layer's function byte and shader bit.
void ApplyMaterialFunction(CPolygon* polygon, int layer) {
    // Here the layer decides the function, unlike ApplyLayerFunction, where the caller chooses it.
    // For layers 1 to 3 the shader bit has the same number as the layer, and RemoveMaterialLayer
    // relies on this when it clears the bit by layer number.
    switch (layer) {
        case 1:
            polygon->m_impositionModes[1] = kFunctionPaint;
            polygon->SetShaderLayerBit(kPaintBit);
            break;
        case 2:
            polygon->m_impositionModes[2] = kFunctionLightmap;
            polygon->SetShaderLayerBit(kLightmapBit);
            break;
        case 3:
            polygon->m_impositionModes[3] = kFunctionBumpmap;
            polygon->SetShaderLayerBit(kBumpmapBit);
            break;
        // Layers 4 and 5 have a shader bit but no function byte is written for them.
        case 4:
        case 5:
            polygon->SetShaderLayerBit(layer);
            break;
        default:
            break;
    }
}

// Walks the packs from the first one of the list, whichever node the pointer names, until fn
// returns true. A null list visits nothing.
template <class Fn>
void ForEachPack(CTexturePack* list, Fn&& fn) {
    for (CTexturePack* pack = list == nullptr ? nullptr : list->GetFirstTexturePack(); pack != nullptr;
         pack = pack->GetNextNode()) {
        if (fn(pack)) return;
    }
}

}  // namespace

void CWorld::UpdateTexturePacks() {
    ForEachPack(texturePackList, [](CTexturePack* pack) {
        pack->ClearTextureChangeFlags();
        // Returning false keeps the walk going, so the flags are cleared in every pack.
        return false;
    });
}

void CWorld::UpdatePaintTexturePacks() {
    ForEachPack(paintPackList, [](CTexturePack* pack) {
        pack->ClearTextureChangeFlags();
        return false;
    });
}

// Looks through the main packs first and turns to the paint packs only when none of them holds the
// texture. The result is null for a null texture or one in neither list.
CTexturePack* CWorld::FindTexturePackOfTexture(const CTexture* texture) const {
    if (texture == nullptr) return nullptr;
    CTexturePack* found = nullptr;
    const auto holds = [&](CTexturePack* pack) {
        if (pack->FindTexture(texture) == nullptr) return false;
        found = pack;
        return true;
    };
    ForEachPack(texturePackList, holds);
    if (found == nullptr) ForEachPack(paintPackList, holds);
    return found;
}

const char* CWorld::GetLocalDirTexture() const { return localTextureDir; }

// ---------------------------------------------------------------- texturing

void CWorld::ApplyTexturing(std::uint8_t selectedOnly, std::uint8_t replaceTexture, std::uint8_t skipNullTextures,
                            std::uint8_t setDefaultCoordinates, CTexture* texture, std::int32_t layer,
                            std::int32_t function, std::int32_t tiling) {
    // Without objects nothing happens at all, not even the used mark on the texture at the end.
    if (GetWJObjectNum() == 0) return;
    // Layers 1 to 3 are taken as given and any other number falls back to layer 0, so target is
    // always a valid index for the function byte.
    const int target = layer >= 1 && layer <= 3 ? layer : 0;
    const float t = TilingFactor(tiling);
    ForEachObjectUntilNull(*this, [&](CWJObject* object) {
        if (object->GetPatchList() == nullptr) return;
        // With selectedOnly the operation takes selected objects of any type. Without it the
        // selection is ignored and all landscape objects are taken.
        if (selectedOnly != 0 ? object->IsSelected() == 0 : object->m_objectType != CWJObject::kLandscape) return;
        bool textured = false;
        auto patchFn = [&](CPatch* patch) {
            world_scene::ForEachGridOfPatch(patch, [&](CPolygonsGrid* grid) {
                ForEachPolygon(grid, [&](CPolygon* polygon) {
                    if (selectedOnly != 0 && !Qualifies(object, patch, grid, polygon)) return;
                    // The function choice is applied only along with a texture replacement. With
                    // skipNullTextures a polygon without a texture name stays untextured but still
                    // receives the function.
                    if (replaceTexture != 0 && texture != nullptr) {
                        if (skipNullTextures == 0 || HasTextureName(polygon, target)) {
                            polygon->SetTexture(target, texture);
                            textured = true;
                        }
                        ApplyLayerFunction(polygon, target, function);
                    }
                    if (setDefaultCoordinates != 0) SetDefaultCorners(polygon, target);
                });
            });
            // Comes after the polygon loop, once the patch's polygons carry their new textures.
            patch->UpdateLODTextures();
            // Must follow the polygon loop, since it overwrites the unit-square corners set there
            // with the tiled layout. It covers whole grids, not only the chosen polygons.
            if (setDefaultCoordinates != 0) LayOutLandscapePatch(patch, target, t);
        };
        if (selectedOnly != 0) {
            ForEachTakenPatch(object, patchFn);
        } else {
            for (int p = 0; p < object->GetPatchNum(); ++p) {
                CPatch* patch = object->GetPatch(p);
                if (patch == nullptr) break;
                if (patch->GetPolygonsGrid() != nullptr) patchFn(patch);
            }
        }
        // The render set is prepared once per object, after all its patches, and only when some
        // polygon was given a texture.
        if (textured) object->PrepeareRenderSet();
    });
    if (texture != nullptr) texture->m_used = 1;
}

// Puts the texture on every main-grid polygon of the object, whatever is selected, and leaves
// functions, shader bits and coordinates alone. A null patch is skipped here and does not end the
// walk.
void CWorld::SetWJObjectLayerTexture(CWJObject* object, CTexture* texture, std::int32_t layer) {
    if (object == nullptr || texture == nullptr) return;
    if (object->GetPatchList() != nullptr) {
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
            if (grid == nullptr) continue;
            ForEachPolygon(grid, [&](CPolygon* polygon) { polygon->SetTexture(layer, texture); });
        }
    }
    object->PrepeareRenderSet();
}

// Adds a material layer to the chosen polygons of the main grids. The texture is optional: with
// null the polygons keep theirs, but the layer's function, shader bit and, if asked for,
// coordinates are still set.
void CWorld::ApplyMaterialLayer(std::uint8_t layer, CTexture* texture, std::uint8_t setDefaultCoordinates,
                                std::int32_t tiling) {
    if (GetWJObjectNum() == 0) return;
    const float t = TilingFactor(tiling);
    ForEachObjectUntilNull(*this, [&](CWJObject* object) {
        bool changed = false;
        ForEachTakenPatch(object, [&](CPatch* patch) {
            CPolygonsGrid* main = patch->GetPolygonsGrid();
            ForEachPolygon(main, [&](CPolygon* polygon) {
                if (!Qualifies(object, patch, main, polygon)) return;
                if (texture != nullptr) {
                    polygon->SetTexture(layer, texture);
                    texture->m_used = 1;
                }
                ApplyMaterialFunction(polygon, layer);
                // Set even when no texture was given, because the function byte and the shader bit
                // may have changed.
                changed = true;
                if (setDefaultCoordinates != 0) SetDefaultCorners(polygon, layer);
            });
            // Patches of this form also take the texture on their level-of-detail grids. All
            // polygons there receive it, with no selection test, and their function bytes and
            // shader bits are not touched here.
            if (patch->m_form == CPatch::kPolygonsGridPatch && texture != nullptr) {
                for (int level = 0; level < CPatch::kLODLevels; ++level) {
                    CPolygonsGrid* lod = patch->GetLODPolygonsGrid(level);
                    if (lod == nullptr) continue;
                    ForEachPolygon(lod, [&](CPolygon* polygon) { polygon->SetTexture(layer, texture); });
                    texture->m_used = 1;
                }
            }
            patch->UpdateLODTextures();
            if (setDefaultCoordinates != 0) LayOutLandscapePatch(patch, layer, t);
        });
        if (changed) object->PrepeareRenderSet();
    });
}

// Removing a layer only clears its shader bit on the chosen polygons. Texture, function byte and
// coordinates stay, so the layer's data is still there if the bit is set again.
void CWorld::RemoveMaterialLayer(std::uint8_t layer) {
    ForEachObjectUntilNull(*this, [&](CWJObject* object) {
        bool changed = false;
        ForEachTakenPatch(object, [&](CPatch* patch) {
            CPolygonsGrid* main = patch->GetPolygonsGrid();
            ForEachPolygon(main, [&](CPolygon* polygon) {
                if (!Qualifies(object, patch, main, polygon)) return;
                // Layer 0 has no bit, but the polygon still counts as changed.
                polygon->ClearShaderLayerBit(layer);
                changed = true;
            });
            patch->UpdateLODTextures();
        });
        if (changed) object->PrepeareRenderSet();
    });
}
