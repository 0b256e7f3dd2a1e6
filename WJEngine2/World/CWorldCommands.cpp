// Scene-wide editing commands: global scaling, selecting objects by name,
// class or block, the light maps and polygon ID ranges of every grid, setting
// coordinates of the selected vertices, rescaling the paint textures and
// clearing those of the selected objects.
#include <cmath>
#include <cstring>

#include "WJEngine2/Curves/CLine.h"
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

// Rewinds to the head of the list with FindFirst(), so any node of it may be passed in; a null
// list makes no calls. The next node is read after fn returns, so fn must not delete the marker it
// gets.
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
    // Only the 26 ASCII letters are folded, whatever the locale; all other bytes must match
    // exactly.
    const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (fold(*a) != fold(*b)) return false;
    }
    // The loop stops at the end of the shorter text, so the texts are equal only if both end here:
    // "car" against "CART" stops at '\0' and 'T' and gives false.
    return *a == *b;
}

}  // namespace

// ---- Global scale ----

void CWorld::GlobalScale(std::uint8_t useX, std::uint8_t useY, std::uint8_t useZ, float scaleX, float scaleY,
                         float scaleZ) {
    // Without objects the markers are not scaled either.
    if (GetWJObjectNum() == 0) return;
    // An axis that is not chosen gets factor 0, which stands for "leave alone" and not for
    // flattening. With only useX set and scaleX 2 the factors are (2, 0, 0), and a marker at (3,
    // 4, 5) moves to (6, 4, 5).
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

// Scales objects and markers about the origin by one factor. Here the factor goes in as the
// uniform argument and the axis factors stay 1, the reverse of GlobalScale(). A factor of zero,
// NaN or infinity is refused before anything is touched, since it would destroy the coordinates
// for good.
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
    // The old selection goes before matching starts; with addToSelection set, matches are added to
    // it and nothing is unselected.
    if (addToSelection == 0) UnselectAll();
    world_scene::ForEachObject(*this, [&](CWJObject* object) {
        bool match = false;
        if (byName != 0 || byClassName != 0) {
            // Name and class must both match when both are asked for; a criterion that is not
            // asked for counts as met. A null search text matches no object, not even one without
            // a name.
            match = (byName == 0 || (name != nullptr && EqualFoldingCase(object->GetName(), name))) &&
                    (byClassName == 0 || (className != nullptr && EqualFoldingCase(object->GetClassName(), className)));
        }
        // The block is an alternative to the name and class test, not a further condition: with
        // byName and byBlock set, an object of the right block is selected whatever its name.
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
        // A patch without a main grid is passed over whole, its level-of-detail grids included.
        if (patch->GetPolygonsGrid() == nullptr) return false;
        world_scene::ForEachGridOfPatch(patch, [](CPolygonsGrid* grid) { grid->DeleteLightmapLayers(); });
        return false;
    });
}

// Has each grid work out its own polygon ID range, under a progress bar. The loop is written out
// here because the bar needs the object's index.
void CWorld::DefineMinMaxPolygonsID() {
    ShowProgress(1);
    SetProgressText("DefineMinMaxPolygonsID...");
    const std::int32_t count = GetWJObjectNum();
    for (std::int32_t i = 0; i < count; ++i) {
        // The position runs from 0 to just below 1: with 4 objects it is 0, 0.25, 0.5 and 0.75.
        // The division is reached only when count is above zero.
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

// Writes the chosen coordinates into the selected vertices of the main grids; an axis whose flag
// is 0 keeps its value. Setting only y to 0, for instance, flattens the selection onto one plane
// and keeps x and z. Level-of-detail grids are not touched.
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
        // The geometry depends on the vertices just written, so it is recalculated once per
        // object, after its last patch, and not at all for objects without a selected vertex.
        if (moved) object->CalcGeometry();
        return false;
    });
}

// ---- Paint textures ----

void CWorld::ReScalePaintTextures(std::int32_t mode) {
    if (paintPackList == nullptr) return;
    // The range check must come before the shift below, which is undefined for a negative or too
    // large mode.
    if (mode < 0 || mode > 2) return;
    // Mode 0 halves each side, 1 divides it by 4 and 2 by 8.
    const std::uint32_t divisor = 2u << mode;
    std::int32_t packs = 0;
    // The packs form a linked list, so they are counted in a first walk to give the progress bar
    // its total. With no packs the second walk does not run, and nothing is divided by zero.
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
            // Integer division rounds down: with divisor 8 a height of 20 becomes 2, and a height
            // of 4 would become 0 and is raised to 1.
            const std::uint32_t height = texture->m_height / divisor > 0 ? texture->m_height / divisor : 1;
            texture->ReSize(width, height);
        }
    }
    ShowProgress(0);
}

// An object's paint texture is the one that bears the object's name in the paint pack of its
// block. For each selected object that texture is deleted and the paint layers of its polygons are
// emptied. An object without a name, a pack or such a texture is skipped and keeps its layers.
void CWorld::ClearPaintTexturesOnSelected() {
    world_scene::ForEachObject(*this, [&](CWJObject* object) {
        if (object->IsSelected() == 0 || object->GetName() == nullptr) return false;
        CTexturePack* pack = FindTexturePackPaintOfBlock(object->m_blockNumber);
        if (pack == nullptr) return false;
        CTexture* texture = pack->FindTextureByName(object->GetName());
        if (texture == nullptr) return false;
        // Every layer anywhere that points at it lets go before it goes.
        ForgetTexture(texture);
        pack->DeleteTexture(texture);
        // Tested only after the deletion, so an object without patches still loses its paint
        // texture.
        if (object->GetPatchList() == nullptr) return false;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            if (patch == nullptr) continue;
            world_scene::ForEachGridOfPatch(patch, [](CPolygonsGrid* grid) {
                for (int i = 0; i < grid->GetPolygonNum(); ++i) {
                    CPolygon* polygon = grid->GetPolygon(i);
                    if (polygon == nullptr) continue;
                    for (int layer = 0; layer < CPolygon::kLayerCount; ++layer) {
                        // Only layers in paint mode that still have a texture name are emptied;
                        // layers of other modes keep their textures. The test goes by the name and
                        // not by the pointer, because ForgetTexture() has already dealt with the
                        // pointers to the deleted texture.
                        if (polygon->m_impositionModes[layer] == CPolygon::kImposePaint &&
                            polygon->GetTextureName(layer) != nullptr) {
                            polygon->SetTexture(layer, nullptr);
                        }
                    }
                }
            });
        }
        return false;
    });
    // Runs once after all objects, even when none was selected or no texture was found.
    RemoveMaterialLayer(1);
}

// ---- Polygon and object options ----

namespace {

// Whether the polygon takes the options: it, its grid or its patch is
// selected, or its object as a whole.
bool TakesOptions(const CWJObject* object, const CPatch* patch, const CPolygonsGrid* grid, const CPolygon* polygon) {
    // One mark at any level is enough, so a selected patch takes all its polygons along. The
    // object counts by its own mark, m_selectedOwn, and not by IsSelected().
    return polygon->m_selected != 0 || grid->IsSelected() != 0 || patch->IsSelected() != 0 ||
           object->m_selectedOwn != 0;
}

// The polygon of the patch's main grid and level-of-detail grids that first
// takes the options, in grid order; null when none.
template <class Fn>
void ForEachOptionPolygon(CWJObject* object, Fn&& fn) {
    // Calls fn for each polygon that passes TakesOptions(), in the main grid and the
    // level-of-detail grids. A null patch ends the walk over the object, while a patch without a
    // main grid is only skipped. The caller must have checked that the object has a patch list.
    for (int p = 0; p < object->GetPatchNum(); ++p) {
        CPatch* patch = object->GetPatch(p);
        if (patch == nullptr) break;
        if (patch->GetPolygonsGrid() == nullptr) continue;
        world_scene::ForEachGridOfPatch(patch, [&](CPolygonsGrid* grid) {
            for (int i = 0; i < grid->GetPolygonNum(); ++i) {
                CPolygon* polygon = grid->GetPolygon(i);
                if (polygon != nullptr && TakesOptions(object, patch, grid, polygon)) fn(polygon);
            }
        });
    }
}

}  // namespace

// Each group of options has its own change flag, and a group whose flag is 0 leaves the polygon's
// values as they are. Values are replaced whole, not merged: new graphic flags overwrite all the
// old ones.
void CWorld::SetPolygonsOptions(const SPolygonsOptions& options) {
    world_scene::ForEachObject(*this, [&](CWJObject* object) {
        if (object->GetPatchList() == nullptr) return false;
        bool changed = false;
        ForEachOptionPolygon(object, [&](CPolygon* polygon) {
            changed = true;
            if (options.changeGraphic != 0) polygon->m_graphicFlags = options.graphicFlags;
            if (options.changeLighting != 0) polygon->m_lightingFlags = options.lightingFlags;
            if (options.changeShading != 0) polygon->m_shading = options.shading;
            if (options.changePhysics != 0) polygon->m_physicFlags = options.physicFlags;
            if (options.changeShaderCode != 0) {
                // A new shader code starts the polygon's material mode over.
                polygon->m_shaderCode = options.shaderCode;
                polygon->m_lightMaterialIndex = 0;
            }
            if (options.changeLayerFunctions != 0) {
                // Bounded by the four modes read from the options as well as by the polygon's
                // layer count, so neither array is overrun if the layer count changes.
                for (int k = 0; k < 4 && k < CPolygon::kLayerCount; ++k) {
                    polygon->m_impositionModes[k] = options.layerFunctions[k];
                }
            }
            if (options.changePhysicSurface != 0) polygon->m_physicSurface = options.physicSurface;
        });
        // The render set is rebuilt once per object, after its last polygon, as soon as one
        // polygon took the options.
        if (changed) object->PrepeareRenderSet();
        return false;
    });
}

void CWorld::SetObjectOptions(const SObjectOptions& options) {
    world_scene::ForEachObject(*this, [&](CWJObject* object) {
        // Only objects selected as a whole take these options; a selection of single polygons or
        // patches inside an object is not enough.
        if (object->m_selectedOwn == 0) return false;
        if (options.changeBlock != 0) object->m_blockNumber = options.blockNumber;
        // The index 0 to 2 is stored as 1 to 3, so index 2 becomes radius 3. An index outside that
        // range leaves the old value, and the other options still apply. The object type below
        // follows the same rule.
        if (options.changeRenderingRadius != 0 && options.renderingRadiusIndex >= 0 &&
            options.renderingRadiusIndex <= 2) {
            object->m_renderingRadius = static_cast<std::uint8_t>(options.renderingRadiusIndex + 1);
        }
        if (options.changeLOD != 0) {
            // Packs the three choices into bits 1, 2 and 4: low and high together give 5, none
            // gives 0. The old bits are replaced.
            object->m_lodBits = static_cast<std::uint8_t>((options.lodLow != 0 ? 1 : 0) |
                                                          (options.lodMiddle != 0 ? 2 : 0) |
                                                          (options.lodHigh != 0 ? 4 : 0));
        }
        if (options.changeType != 0 && options.typeIndex >= 0 && options.typeIndex <= 2) {
            object->m_objectType = static_cast<std::uint8_t>(options.typeIndex + 1);
        }
        if (options.changeFlags != 0) object->m_objectFlags = options.objectFlags;
        if (options.changeMaterial != 0) object->m_commonMaterialIndex = options.commonMaterialIndex;
        // Keeps the low 16 bits only: 0x12345 is stored as 0x2345.
        if (options.changeGraphicFlags != 0) object->m_graphicFlags = options.graphicFlags & 0xFFFFu;
        if (options.changePhysics != 0) {
            object->m_physicsActive = options.physicsActive != 0 ? 1 : 0;
            object->m_mass = options.mass;
        }
        if (options.changeRadiusVector != 0) {
            object->m_landRadiusCoeff = options.radiusVector[0];
            object->m_roadRadiusCoeff = options.radiusVector[1];
            object->m_insertedRadiusCoeff = options.radiusVector[2];
            object->m_visibleRadiusScale = options.radiusVector[3];
        }
        return false;
    });
    // Called after the loop, so that it sees the final options of every object.
    CalcZSortWJObjectNum();
}

// ---- Welding ----

void CWorld::WeldSelectedVertices() {
    // Summed in double, so that many large float coordinates do not lose their small digits before
    // the division.
    double sum[3] = {0.0, 0.0, 0.0};
    std::int64_t count = 0;
    // Both passes share this walk, so the vertices averaged are exactly the ones moved. It covers
    // main grids only, across all objects.
    const auto forEachSelected = [&](auto&& fn) {
        world_scene::ForEachPatch(*this, [&](CWJObject* object, CPatch* patch) {
            CPolygonsGrid* grid = patch->GetPolygonsGrid();
            if (grid == nullptr) return false;
            for (int v = 0; v < grid->GetVertexNum(); ++v) {
                if (grid->IsVertexSelected(v) == 0) continue;
                if (CSpaceVertex* position = grid->GetVertex(v)) fn(object, position);
            }
            return false;
        });
    };
    forEachSelected([&](CWJObject*, CSpaceVertex* p) {
        sum[0] += p->x;
        sum[1] += p->y;
        sum[2] += p->z;
        ++count;
    });
    // Nothing is selected: leave before the division by zero.
    if (count == 0) return;
    CSpaceVertex average;
    // Each axis is averaged on its own: x values of 1, 2 and 6 give 3. All selected vertices go
    // there, also those of different objects.
    average.Set(static_cast<float>(sum[0] / static_cast<double>(count)),
                static_cast<float>(sum[1] / static_cast<double>(count)),
                static_cast<float>(sum[2] / static_cast<double>(count)));
    CWJObject* last = nullptr;
    forEachSelected([&](CWJObject* object, CSpaceVertex* p) {
        *p = average;
        // When the walk reaches another object, the one before it has had its vertices moved and
        // is recalculated. This saves a recalculation per vertex; the last object has no successor
        // and is handled after the walk.
        if (object != last && last != nullptr) last->CalcGeometry();
        last = object;
    });
    if (last != nullptr) last->CalcGeometry();
}

// The counterpart of WeldSelectedVertices() for line points: one pass averages the selected points
// of all lines, a second sets them to the average.
void CWorld::WeldSelectedLineVertices() {
    const auto forEachSelected = [&](auto&& fn) {
        for (CLine* line = lineList == nullptr ? nullptr : lineList->GetFirst(); line != nullptr;
             line = line->GetNext()) {
            for (int i = 0; i < line->GetPointNum(); ++i) {
                if (line->IsPointSelected(i) != 0) fn(line, i);
            }
        }
    };
    double sum[3] = {0.0, 0.0, 0.0};
    std::int64_t count = 0;
    forEachSelected([&](CLine* line, int i) {
        CSpaceVertex p;
        // A point that cannot be copied adds neither to the sum nor to the count, so it does not
        // pull the average.
        if (!line->CopyPoint(i, &p)) return;
        sum[0] += p.x;
        sum[1] += p.y;
        sum[2] += p.z;
        ++count;
    });
    if (count == 0) return;
    CSpaceVertex average;
    average.Set(static_cast<float>(sum[0] / static_cast<double>(count)),
                static_cast<float>(sum[1] / static_cast<double>(count)),
                static_cast<float>(sum[2] / static_cast<double>(count)));
    forEachSelected([&](CLine* line, int i) { line->SetPoint(i, &average); });
}

// ---- Selecting by the current texture ----

namespace {

// The layer-0 texture of the first polygon that takes the options in each
// main grid of the selected objects; the first non-null one (null when none).
CTexture* CurrentTexture(const CWorld& world) {
    for (std::int32_t n = 0; n < world.GetSelectedWJObjectNum(); ++n) {
        CWJObject* object = world.GetSelectedWJObject(n);
        if (object == nullptr || object->GetPatchList() == nullptr) continue;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            if (patch == nullptr) break;
            CPolygonsGrid* grid = patch->GetPolygonsGrid();
            if (grid == nullptr) continue;
            for (int i = 0; i < grid->GetPolygonNum(); ++i) {
                CPolygon* polygon = grid->GetPolygon(i);
                // The first polygon that takes the options decides for its grid. If its layer 0 is
                // empty, the search goes on with the next patch and not with the next polygon of
                // the same grid.
                if (polygon == nullptr || !TakesOptions(object, patch, grid, polygon)) continue;
                if (polygon->m_textures[0] != nullptr) return polygon->m_textures[0];
                break;
            }
        }
    }
    return nullptr;
}

// fn(object, polygon) for every polygon of every main grid whose layer-0
// texture is the texture.
template <class Fn>
void ForEachPolygonWithTexture(CWorld& world, const CTexture* texture, Fn&& fn) {
    world_scene::ForEachPatch(world, [&](CWJObject* object, CPatch* patch) {
        CPolygonsGrid* grid = patch->GetPolygonsGrid();
        if (grid == nullptr) return false;
        for (int i = 0; i < grid->GetPolygonNum(); ++i) {
            CPolygon* polygon = grid->GetPolygon(i);
            // Textures are compared by pointer, not by name. fn is called once per polygon, so one
            // object can come up many times.
            if (polygon != nullptr && polygon->m_textures[0] == texture) fn(object, polygon);
        }
        return false;
    });
}

}  // namespace

void CWorld::SelectPolygonsWithCurrentTexture() {
    // Looked up before anything is marked, because the lookup itself depends on the selection. The
    // matches are then sought in all objects, not just the selected ones, and are added to the
    // existing selection.
    const CTexture* texture = CurrentTexture(*this);
    ForEachPolygonWithTexture(*this, texture, [](CWJObject* object, CPolygon* polygon) {
        polygon->m_selected = 1;
        object->UpdateSelectionFlag();
    });
}

void CWorld::SelectWJObjectsWithCurrentTexture() {
    const CTexture* texture = CurrentTexture(*this);
    ForEachPolygonWithTexture(*this, texture, [](CWJObject* object, CPolygon*) {
        // Marks the object as a whole and leaves its polygons' own marks alone. Repeated calls for
        // further polygons of the same object change nothing more.
        object->m_selectedOwn = 1;
        object->UpdateSelectionFlag();
    });
}
