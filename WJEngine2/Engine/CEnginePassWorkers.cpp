// The walks that hand the world's geometry of one material kind to the
// render driver during a pass: object filter, level-of-detail grid, matrix
// and material set-up, and the per-grid draw call.
#include <cstdint>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/CWJObjectRef.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/win32/Clock.h"
#include "render-driver/DriverTable.h"

namespace {

// Kinds that get special treatment: both waters set waterDrawn in DrawGrid, the sea can take the
// real-time textures, and the car reflection kind divides the objects between the fixed and the
// shader walks.
constexpr int kRippleWater = 0x11001;
constexpr int kSeaWater = 0x21001;
constexpr int kCarReflection = 0x10001011;
constexpr std::uint16_t kWaterMaterial = 4;
constexpr std::uint16_t kImposterMaterial = 151;
// Indices below this are skipped when set twice in a row; from here up the material is sent again
// on each call. The imposter material, 151, is thus cached.
constexpr std::uint16_t kCachedMaterialLimit = 161;
constexpr float kHdrColourLimit = 65504.0f;

// The matrix handed to SetWorldMatrix in the mirror and refraction passes.
CMatrix4 scratchMatrix;

// Which walk an object is tested for (the filter's columns).
enum class Walk { FixedObjects, FixedInstances, FixedOne, ShaderObjects, ShaderInstances, ShaderOne };

bool IsShaderWalk(Walk walk) {
    return walk == Walk::ShaderObjects || walk == Walk::ShaderInstances || walk == Walk::ShaderOne;
}

// The common gate of the walks: an object is drawn only if it survives each test. It accepts a
// null object, so callers can pass the result of a lookup unchecked.
bool PassesFilter(const CEngine& e, const CWJObject* object, int kind, int shaderIndex, Walk walk) {
    if (object == nullptr) return false;
    if (walk != Walk::ShaderOne && object->GetPatchList() == nullptr) return false;
    // While the exclusion is on, the one excluded object stays out of the picture.
    if (e.exclusion != 0 && object == e.excludedObject) return false;
    if (object->IsShaderUsed(shaderIndex) == 0) return false;
    // Only the two walks over objects ask for the object's own visibility. The instance walks test
    // each reference instead, so an object out of view can still have visible instances. The
    // single-object walks leave the choice of the object to their caller.
    if ((walk == Walk::FixedObjects || walk == Walk::ShaderObjects) && object->m_frameVisible == 0) return false;
    // What the views hide is in the world all the same: a cube map shows it.
    if ((object->m_hidden != 0 && e.exclusion == 0) || object->m_frozen != 0) return false;
    // Objects opt in to the mirror and refraction passes by flag; one without the flag is left out
    // of that picture.
    if (e.drawingReflection != 0 && (object->m_graphicFlags & CWJObject::kGraphicWaterReflection) == 0) return false;
    if (e.drawingRefraction != 0 && (object->m_graphicFlags & CWJObject::kGraphicWaterRefraction) == 0) return false;
    if (e.monopolisticMode != 0 && object->m_monopolistic == 0) return false;
    if (object->m_objectType == CWJObject::kLandscape && e.drawLandscape == 0) return false;
    if (object->m_objectType == CWJObject::kRoad && e.drawRoad == 0) return false;
    if (object->m_objectType == CWJObject::kInserted && e.drawInserted == 0) return false;
    // In the mirror and refraction passes the fixed walks leave out objects whose common material
    // is the water one. The common index decides here, even for an object that uses per-shader
    // materials.
    if (!IsShaderWalk(walk) && (e.drawingReflection != 0 || e.drawingRefraction != 0) &&
        object->m_commonMaterialIndex == kWaterMaterial) {
        return false;
    }
    const bool carReflection = kind == kCarReflection && e.carMode != 0;
    const bool carObject = (object->m_graphicFlags & CWJObject::kGraphicCubeMapEnv) != 0;
    // For the car reflection kind in car mode, the object walks share out the work by the cube-map
    // flag: a flagged object is refused by the fixed walk and taken by the shader walk, an
    // unflagged one the other way round. Without this split an object could be drawn by both.
    if (carReflection && (walk == Walk::FixedObjects || walk == Walk::FixedInstances) && carObject) return false;
    if (carReflection && walk == Walk::ShaderObjects && !carObject) return false;
    // Lets a caller draw the flagged and the unflagged objects in separate rounds. With both
    // switches set, neither group passes these two walks.
    if (e.carMode != 0 && (walk == Walk::FixedObjects || walk == Walk::ShaderObjects)) {
        if (carObject && e.skipCarObjects != 0) return false;
        if (!carObject && e.onlyCarObjects != 0) return false;
    }
    return true;
}

// Picks the object's own material for this shader index when it has such a set, otherwise the one
// material it uses throughout.
std::uint16_t MaterialOf(const CWJObject* object, int shaderIndex) {
    return object->m_useExtMaterials != 0 ? object->GetMaterialIndex(shaderIndex) : object->m_commonMaterialIndex;
}

// The grid a patch draws at the level, or null when it draws none.
CPolygonsGrid* GridToDraw(const CEngine& e, const CWJObject* object, const CPatch* patch, int level) {
    if (patch == nullptr) return nullptr;
    CPolygonsGrid* main = patch->GetPolygonsGrid();
    // Temporary patches belong to a running tool and stay out of the material passes; the
    // orthographic drawing gives them their own colour.
    if (main == nullptr || patch->m_temporary != 0) return nullptr;
    if (e.monopolisticMode != 0 && patch->m_monopolistic == 0) return nullptr;
    // A cube map shows every object whole: the levels of detail are the
    // views' choice for their own camera, and a far object's imposter is
    // a picture an earlier run may or may not have made.
    if (level < 0 || e.exclusion != 0) return main;
    // Without a grid near the level, a landscape patch draws nothing, nor does a patch of an
    // object that has a texture pack. Only the remaining patches fall back to the main grid.
    CPolygonsGrid* lod = patch->GetNearestLODPolygonsGrid(level);
    if (lod != nullptr) return lod;
    if (patch->m_landscape != 0) return nullptr;
    return object->GetTexturePack() != nullptr ? nullptr : main;
}

// The sixth to eleventh arguments of the shader draw.
struct SShaderDraw {
    // Filled by the shader walks and read in DrawGrid. The second texture stays null unless the
    // sea surface takes the real-time pair, where it is the refraction texture.
    CTexture* environment;
    CTexture* second;
    int pass[6];
};

// A main texture no pack holds (or the driver could not make) would leave
// the grid undrawn: the perspective scene and the pictures taken of it show
// the placeholder instead.
CTexture* MainTextureToDraw(const CEngine& e, const CPolygonsGrid& grid) {
    CTexture* main = grid.m_mainTexture;
    // A texture object without a driver resource counts as absent too. When no placeholder is set,
    // the grid's own pointer is returned as it is, which may be null.
    if (e.missingTexturePlaceholder != nullptr && (main == nullptr || main->m_driverResource == nullptr))
        main = e.missingTexturePlaceholder;
    return main;
}

// Draws the grid when it is in view; stamps it either way.
void DrawGrid(CEngine& e, const CMatrix4* matrix, CPolygonsGrid* grid, int kind, int shaderIndex,
              const SShaderDraw* shader) {
    // A grid out of view gets only the culled mark; its last drawn time keeps the older value, so
    // the time tells when the grid was last in view.
    if (!e.IsGridInView(matrix, e.currentCamera, grid)) {
        grid->m_culled = 1;
        return;
    }
    grid->m_lastDrawnTime = win32::timeGetTime();
    grid->m_culled = 0;
    SRenderSet* set = grid->GetRenderSet(shaderIndex);
    if (set == nullptr) return;
    // Set only after the view test and the render set check, so the flag means that a water grid
    // really reached the draw call.
    if (kind == kRippleWater || kind == kSeaWater) e.waterDrawn = 1;
    DriverTable* d = e.driverTable;
    CTexture* main = MainTextureToDraw(e, *grid);
    if (shader == nullptr) {
        // The driver's return value is added up here, which is how polygonsDrawn grows over the
        // walks.
        e.polygonsDrawn += d->DrawVIBByMaterialKind(set, static_cast<std::uint32_t>(kind), main,
                                                    grid->m_paintTexture, grid->m_bumpMapTexture,
                                                    grid->m_shadowMapTexture, 0, 1, 2, 3);
    } else {
        e.polygonsDrawn += d->DrawVIBByMaterialKindShader(
            set, static_cast<std::uint32_t>(kind), main, grid->m_paintTexture, grid->m_bumpMapTexture,
            grid->m_shadowMapTexture, shader->environment, shader->second, shader->pass[0], shader->pass[1],
            shader->pass[2], shader->pass[3], shader->pass[4], shader->pass[5]);
    }
}

// Goes over the patches of one object for one placement. The caller must already have set the
// material and the world matrix or shader constants; the matrix passed here serves the view test.
// An instance passes its own matrix and level with the shared object.
void DrawPatches(CEngine& e, CWJObject* object, const CMatrix4* matrix, int level, int kind, int shaderIndex,
                 const SShaderDraw* shader, bool retestCarFlag) {
    for (int j = 0; j < object->GetPatchNum(); ++j) {
        if (retestCarFlag && (object->m_graphicFlags & CWJObject::kGraphicCubeMapEnv) == 0) continue;
        // The patch may be null; GridToDraw answers null for it and the patch is passed over.
        CPolygonsGrid* grid = GridToDraw(e, object, object->GetPatch(j), level);
        if (grid != nullptr) DrawGrid(e, matrix, grid, kind, shaderIndex, shader);
    }
}

// The fixed-function world matrix: mirrored in the plane y = h, copied, or
// the matrix itself.
void SetFixedWorldMatrix(CEngine& e, const CMatrix4& matrix, float h) {
    // Reflection is asked first and wins if both switches are on. Mirroring also reverses the
    // winding of the triangles, which matters to any culling state set around this call.
    if (e.drawingReflection != 0) {
        scratchMatrix = matrix;
        // A true reflection: the matrix followed by y -> 2h - y.
        for (int r = 0; r < 4; ++r) scratchMatrix.m[4 * r + 1] = -scratchMatrix.m[4 * r + 1];
        // Entries 1, 5, 9 and 13 give the world y. They are negated first and 2h is added
        // afterwards, or the offset would change sign too. With h = 5, a point at y = 8 becomes -8
        // + 10 = 2, as far below the plane as it was above.
        scratchMatrix.m[13] += 2.0 * static_cast<double>(h);
        // The driver gets a pointer to the file's own matrix, which outlives this function but is
        // overwritten by the next mirrored or refracted object.
        e.driverTable->SetWorldMatrix(&scratchMatrix);
    } else if (e.drawingRefraction != 0) {
        scratchMatrix = matrix;
        e.driverTable->SetWorldMatrix(&scratchMatrix);
    } else {
        e.driverTable->SetWorldMatrix(&matrix);
    }
}

// Sends one matrix as four registers, or nothing when the pass has no register for it. The
// transpose puts each column of the matrix into a register, so the shader can form each output
// component with one dot product. The cast to float comes last, after the products have been
// formed.
void UploadMatrix(CEngine& e, int reg, const CMatrix4& matrix, float depthBias) {
    if (reg == CEngine::kUnusedRegister) return;
    CMatrix4 t = matrix;
    t.Transpose();
    float f[16];
    for (int i = 0; i < 16; ++i) f[i] = static_cast<float>(t.m[i]);
    // After the transpose, entry 11 is the old entry 14, the constant term of the output z. The
    // bias is added before the division by w, so its effect shrinks with distance: a bias of -0.01
    // at w = 10 moves the depth by -0.001.
    f[11] += depthBias;
    e.driverTable->SetVertexShaderConstant(reg, f, 4);
}

// Builds world times view, then that times projection; the order matters, as positions are
// multiplied from the left. Only the full product gets the depth bias, so the world and view-space
// positions a shader computes stay exact. view and projection must not be null, which the callers
// check.
void UploadMatrices(CEngine& e, const CMatrix4& world, const CMatrix4* view, const CMatrix4* projection,
                    float depthBias) {
    CMatrix4 wv;
    CMatrix4 wvp;
    world.Multiply(*view, &wv);
    wv.Multiply(*projection, &wvp);
    UploadMatrix(e, e.passRegisters.worldViewProjection, wvp, depthBias);
    UploadMatrix(e, e.passRegisters.worldView, wv, 0.0f);
    UploadMatrix(e, e.passRegisters.world, world, 0.0f);
}

// Takes a null pack, so the choices of environment below can be chained without a test at each
// step.
CTexture* FirstTexture(const CTexturePack* pack) { return pack != nullptr ? pack->GetTexture(0) : nullptr; }

// The sky's cube map: the sea surface's own, drawn of the sky box alone.
CTexture* SkyCubeMap(const CEngine& e) {
    const CWJObject* sea = e.world->seaWaterObjects[1];
    return sea != nullptr ? FirstTexture(sea->GetCubMapEnvTextures()) : nullptr;
}

// The environment a shader draw reflects: the pack's first picture, else the
// world's cube map, else the sky's. A world has no cube map of its own before
// the cube-map generator first runs, nor an object before its own is taken;
// what they reflect until then is the sky around them. While a cube map is
// taken every reflection shows the sky's: the map being drawn into, or one an
// earlier run left, would make the picture depend on more than the world.
// (The exclusion is on while the faces of a cube map are drawn, and only then.)
CTexture* EnvironmentOf(const CEngine& e, const CTexturePack* pack) {
    if (e.exclusion != 0) return SkyCubeMap(e);
    CTexture* environment = FirstTexture(pack);
    if (environment == nullptr) environment = FirstTexture(e.world->GetCubMapEnvTexturePack());
    // The last resort can be null as well, when there is no sea object or it has no cube map; the
    // null is then handed on to the draw call.
    if (environment == nullptr) environment = SkyCubeMap(e);
    return environment;
}

// The sea surface reflects and refracts the real-time textures.
bool SeaUsesRealTimeTextures(const CEngine& e, int kind, bool techniqueCounts) {
    // Water quality 0 normally switches the real-time textures off. With techniqueCounts, a
    // technique override of 2 brings them back; the object walk and the single-object draw pass
    // true, the instance walk false. The reflection texture must exist in either case.
    return kind == kSeaWater && e.reflectionTextureSwitch != 0 && e.world->reflectionTexture != nullptr &&
           (e.waterQuality != 0 || (techniqueCounts && e.waterTechniqueOverride == 2));
}

float Clamp(float v, float high) { return v < 0.0f ? 0.0f : (v > high ? high : v); }

// The world's record for the index with the offsets added to the colours
// (count of components per colour), clamped.
SWorldMaterial OffsetMaterial(const CWorld* world, std::uint16_t index, int components) {
    // An index past the table falls back to record 0. The record is copied, so the offsets change
    // what is sent and not the world's material. A diffuse of 0.8 with an offset of 0.5 is held at
    // 1, and 0.2 with -0.5 at 0.
    SWorldMaterial m = world->materials[index < CWorld::kMaxMaterials ? index : 0];
    const SWorldMaterial& o = world->lightingOffsets;
    for (int c = 0; c < components; ++c) {
        m.Diffuse[c] = Clamp(m.Diffuse[c] + o.Diffuse[c], 1.0f);
        m.Ambient[c] = Clamp(m.Ambient[c] + o.Ambient[c], 1.0f);
        m.Specular[c] = Clamp(m.Specular[c] + o.Specular[c], 1.0f);
    }
    return m;
}

}  // namespace

// Draws one kind with the fixed-function pipeline in two rounds: first the objects in their own
// place, then their instances. While an imposter is generated, the call is diverted to the source
// object alone.
void CEngine::DrawMaterialKind(int kind, int shaderIndex) {
    if (imposterGeneration != 0) {
        DrawImposterSourceMaterialKind(kind, shaderIndex);
        return;
    }
    if (world == nullptr || driverTable == nullptr) return;
    // The sea level is the mirror plane for the reflection pass.
    const float h = world->seaLevel;
    for (int i = 0; i < world->GetWJObjectNum(); ++i) {
        CWJObject* object = world->GetWJObject(i);
        if (!PassesFilter(*this, object, kind, shaderIndex, Walk::FixedObjects)) continue;
        SetMaterialByIndex(MaterialOf(object, shaderIndex));
        SetFixedWorldMatrix(*this, object->m_objectMatrix, h);
        ++objectsDrawn;
        DrawPatches(*this, object, &object->m_objectMatrix, object->m_levelOfDetail, kind, shaderIndex, nullptr,
                    false);
    }
    for (int i = 0; i < world->GetWJObjectNum(); ++i) {
        CWJObject* object = world->GetWJObject(i);
        // The filter is asked afresh with the instance column, so an object refused above for
        // being out of view can still pass here.
        if (!PassesFilter(*this, object, kind, shaderIndex, Walk::FixedInstances)) continue;
        // Set once for all instances, as they share the object's material; only the matrix changes
        // from one to the next.
        SetMaterialByIndex(MaterialOf(object, shaderIndex));
        for (int k = 0; k < object->GetRefWJObjectNum(); ++k) {
            CWJObjectRef* ref = object->GetRefWJObject(k);
            if (ref == nullptr || ref->m_frameVisible == 0) continue;
            SetFixedWorldMatrix(*this, ref->m_matrix, h);
            ++objectsDrawn;
            DrawPatches(*this, object, &ref->m_matrix, ref->m_levelOfDetail, kind, shaderIndex, nullptr, false);
        }
    }
}

// Draws a single object and its visible instances. The object's own m_frameVisible is not
// consulted. During imposter generation the object argument is ignored and the imposter source is
// drawn in its place.
void CEngine::DrawObjectMaterialKind(CWJObject* object, int kind, int shaderIndex) {
    if (imposterGeneration != 0) {
        DrawImposterSourceMaterialKind(kind, shaderIndex);
        return;
    }
    if (world == nullptr || driverTable == nullptr) return;
    if (!PassesFilter(*this, object, kind, shaderIndex, Walk::FixedOne)) return;
    const float h = world->seaLevel;
    SetMaterialByIndex(MaterialOf(object, shaderIndex));
    SetFixedWorldMatrix(*this, object->m_objectMatrix, h);
    ++objectsDrawn;
    DrawPatches(*this, object, &object->m_objectMatrix, object->m_levelOfDetail, kind, shaderIndex, nullptr, false);
    for (int k = 0; k < object->GetRefWJObjectNum(); ++k) {
        CWJObjectRef* ref = object->GetRefWJObject(k);
        if (ref == nullptr || ref->m_frameVisible == 0) continue;
        SetFixedWorldMatrix(*this, ref->m_matrix, h);
        ++objectsDrawn;
        DrawPatches(*this, object, &ref->m_matrix, ref->m_levelOfDetail, kind, shaderIndex, nullptr, false);
    }
}

// Draws the imposter source with the fixed imposter material. It uses the main grid of each patch,
// with no level of detail and no view test, so the picture does not depend on the current camera's
// choices.
void CEngine::DrawImposterSourceMaterialKind(int kind, int shaderIndex) {
    if (world == nullptr || driverTable == nullptr) return;
    for (int i = 0; i < world->GetWJObjectNum(); ++i) {
        CWJObject* object = world->GetWJObject(i);
        // The source is found by comparing pointers along the world's list, so it is dereferenced
        // only if the world still holds it.
        if (object == nullptr || object->GetPatchList() == nullptr || object != imposterSourceObject) continue;
        if (drawingReflection != 0 && (object->m_graphicFlags & CWJObject::kGraphicWaterReflection) == 0) continue;
        if (drawingRefraction != 0 && (object->m_graphicFlags & CWJObject::kGraphicWaterRefraction) == 0) continue;
        driverTable->SetWorldMatrix(&object->m_objectMatrix);
        SetMaterialByIndex(kImposterMaterial);
        for (int j = 0; j < object->GetPatchNum(); ++j) {
            CPatch* patch = object->GetPatch(j);
            CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
            SRenderSet* set = grid != nullptr ? grid->GetRenderSet(shaderIndex) : nullptr;
            // A null patch or grid also ends up here as a null set, which makes the grid
            // dereference below valid.
            if (set == nullptr) continue;
            polygonsDrawn += driverTable->DrawVIBByMaterialKind(set, static_cast<std::uint32_t>(kind),
                                                                MainTextureToDraw(*this, *grid), grid->m_paintTexture,
                                                                grid->m_bumpMapTexture, grid->m_shadowMapTexture, 0,
                                                                1, 2, 3);
        }
    }
}

void CEngine::DrawMaterialKindShader(int kind, int shaderIndex, const CMatrix4* view, const CMatrix4* projection,
                                     int pass1, int pass2, int pass3, int pass4, int pass5, int pass6) {
    DrawMaterialKindShaderBiased(kind, shaderIndex, view, projection, 0.0f, pass1, pass2, pass3, pass4, pass5,
                                 pass6);
}

void CEngine::DrawMaterialKindShaderBiased(int kind, int shaderIndex, const CMatrix4* view,
                                           const CMatrix4* projection, float depthBias, int pass1, int pass2,
                                           int pass3, int pass4, int pass5, int pass6) {
    // Shader draws have no part in an imposter picture; the fixed walks supply it.
    if (imposterGeneration != 0) return;
    if (world == nullptr || driverTable == nullptr || view == nullptr || projection == nullptr) return;
    const bool carReflection = kind == kCarReflection && carMode != 0;
    for (int i = 0; i < world->GetWJObjectNum(); ++i) {
        CWJObject* object = world->GetWJObject(i);
        if (!PassesFilter(*this, object, kind, shaderIndex, Walk::ShaderObjects)) continue;
        UploadMatrices(*this, object->m_objectMatrix, view, projection, depthBias);
        SetMaterialShaderConstants(MaterialOf(object, shaderIndex));
        // A flagged object reflects its own surroundings, the others the world's shared cube map.
        // EnvironmentOf then fills in when the chosen pack has no picture.
        const CTexturePack* pack = (object->m_graphicFlags & CWJObject::kGraphicCubeMapEnv) != 0
                                       ? object->GetCubMapEnvTextures()
                                       : world->GetCubMapEnvTexturePack();
        SShaderDraw draw{EnvironmentOf(*this, pack), nullptr, {pass1, pass2, pass3, pass4, pass5, pass6}};
        if (SeaUsesRealTimeTextures(*this, kind, true)) {
            draw.environment = world->reflectionTexture;
            draw.second = world->refractionTexture;
        }
        // Comes last on purpose: in car mode this texture replaces both the chosen environment and
        // the sea's reflection texture.
        if (carMode != 0) draw.environment = world->envCubeMapTexture;
        ++objectsDrawn;
        DrawPatches(*this, object, &object->m_objectMatrix, object->m_levelOfDetail, kind, shaderIndex, &draw,
                    carReflection);
    }
    for (int i = 0; i < world->GetWJObjectNum(); ++i) {
        CWJObject* object = world->GetWJObject(i);
        if (!PassesFilter(*this, object, kind, shaderIndex, Walk::ShaderInstances)) continue;
        // Built once per object, since nothing in it depends on the single instance. Here the
        // object's own pack is asked for without the flag test.
        SShaderDraw draw{EnvironmentOf(*this, object->GetCubMapEnvTextures()),
                         nullptr,
                         {pass1, pass2, pass3, pass4, pass5, pass6}};
        if (SeaUsesRealTimeTextures(*this, kind, false)) {
            draw.environment = world->reflectionTexture;
            draw.second = world->refractionTexture;
        }
        for (int k = 0; k < object->GetRefWJObjectNum(); ++k) {
            CWJObjectRef* ref = object->GetRefWJObject(k);
            if (ref == nullptr || ref->m_frameVisible == 0) continue;
            // The matrices belong to the instance and must be sent before its patches. The
            // material call after it mostly returns at once, as the index repeats within the
            // object.
            UploadMatrices(*this, ref->m_matrix, view, projection, depthBias);
            SetMaterialShaderConstants(MaterialOf(object, shaderIndex));
            ++objectsDrawn;
            DrawPatches(*this, object, &ref->m_matrix, ref->m_levelOfDetail, kind, shaderIndex, &draw, false);
        }
    }
}

// Draws one object without its instances and without a depth bias. Unlike the walks, it does not
// ask for a patch list or the object's visibility in the frame.
void CEngine::DrawObjectMaterialKindShader(CWJObject* object, int kind, int shaderIndex, const CMatrix4* view,
                                           const CMatrix4* projection, int pass1, int pass2, int pass3, int pass4,
                                           int pass5, int pass6) {
    if (world == nullptr || driverTable == nullptr || view == nullptr || projection == nullptr) return;
    if (!PassesFilter(*this, object, kind, shaderIndex, Walk::ShaderOne)) return;
    UploadMatrices(*this, object->m_objectMatrix, view, projection, 0.0f);
    SetMaterialShaderConstants(MaterialOf(object, shaderIndex));
    const CTexturePack* pack =
        (object->m_graphicFlags & CWJObject::kGraphicCubeMapEnv) != 0 ? object->GetCubMapEnvTextures() : nullptr;
    if (pack == nullptr) pack = world->GetCubMapEnvTexturePack();
    SShaderDraw draw{EnvironmentOf(*this, pack), nullptr, {pass1, pass2, pass3, pass4, pass5, pass6}};
    if (SeaUsesRealTimeTextures(*this, kind, true)) {
        draw.environment = world->reflectionTexture;
        draw.second = world->refractionTexture;
    }
    ++objectsDrawn;
    DrawPatches(*this, object, &object->m_objectMatrix, object->m_levelOfDetail, kind, shaderIndex, &draw, false);
}

void CEngine::SetMaterialByIndex(std::uint16_t index) {
    // The cache compares the index alone. After a change to the materials or the lighting offsets,
    // the same index would still be skipped, so lastMaterialIndex must be reset for the new values
    // to reach the driver.
    if (index == lastMaterialIndex && index < kCachedMaterialLimit) return;
    if (world == nullptr || driverTable == nullptr) return;
    // Recorded only once the world and driver are known to be there, so a call that sent nothing
    // does not count as set.
    lastMaterialIndex = index;
    SWorldMaterial m = OffsetMaterial(world, index, 4);
    const SWorldMaterial& o = world->lightingOffsets;
    // OffsetMaterial leaves the emissive colour alone, so it is offset here, for the fixed
    // pipeline only.
    for (int c = 0; c < 4; ++c) m.Emissive[c] = Clamp(m.Emissive[c] + o.Emissive[c], 1.0f);
    driverTable->SetMaterial(&m);
}

// Turns a world material into shader constants for the current pass. Its cache is separate from
// the fixed one and also knows only the index: after a change of passRegisters or hdrTarget,
// lastShaderMaterialIndex must be reset or the constants stay as they were.
void CEngine::SetMaterialShaderConstants(std::uint16_t index) {
    if (index == lastShaderMaterialIndex && index < kCachedMaterialLimit) return;
    if (world == nullptr || driverTable == nullptr) return;
    lastShaderMaterialIndex = index;
    // Three components only: the fourth is set by hand below, 1 for ambient and diffuse and 0 for
    // specular.
    SWorldMaterial m = OffsetMaterial(world, index, 3);
    const SWorldMaterial& o = world->lightingOffsets;
    for (int c = 0; c < 3; ++c) {
        m.HDRAmbient[c] = Clamp(m.HDRAmbient[c] + o.HDRAmbient[c], kHdrColourLimit);
        m.HDRDiffuse[c] = Clamp(m.HDRDiffuse[c] + o.HDRDiffuse[c], kHdrColourLimit);
        m.HDRSpecular[c] = Clamp(m.HDRSpecular[c] + o.HDRSpecular[c], kHdrColourLimit);
    }
    float ambient[4] = {m.Ambient[0], m.Ambient[1], m.Ambient[2], 1.0f};
    float diffuse[4] = {m.Diffuse[0], m.Diffuse[1], m.Diffuse[2], 1.0f};
    float specular[4] = {m.Specular[0], m.Specular[1], m.Specular[2], 0.0f};
    // On an HDR target the HDR part is added on top of the ordinary colour: an ambient of 0.5 with
    // an HDR ambient of 3 gives 3.5. Both parts were clamped before, the sum is not.
    if (hdrTarget != 0) {
        for (int c = 0; c < 3; ++c) {
            ambient[c] += m.HDRAmbient[c];
            diffuse[c] += m.HDRDiffuse[c];
            specular[c] += m.HDRSpecular[c];
        }
    }
    // The sun does not depend on the material, but it is sent here, so it too is skipped when the
    // index repeats.
    const SHDRSettings& hdr = world->hdrSettings;
    // The HDR sun's intensity, not its emissive colour.
    const float sun[4] = {hdr.IntensityRed > kHdrColourLimit ? kHdrColourLimit : hdr.IntensityRed,
                          hdr.IntensityGreen > kHdrColourLimit ? kHdrColourLimit : hdr.IntensityGreen,
                          hdr.IntensityBlue > kHdrColourLimit ? kHdrColourLimit : hdr.IntensityBlue, 1.0f};
    // Single values are copied into all four components, so a shader can read them through any
    // swizzle.
    const float power[4] = {m.Power, m.Power, m.Power, m.Power};
    const float fresnel[4] = {m.FresnelPow, m.FresnelPart, 0.0f, 0.0f};
    const float reflection[4] = {m.ReflectionCoeff, m.ReflectionCoeff, m.ReflectionCoeff, m.ReflectionCoeff};
    const float refraction[4] = {m.RefractionCoeff, m.RefractionCoeff, m.RefractionCoeff, m.RefractionCoeff};
    const SPassRegisters& r = passRegisters;
    // A pass marks the constants its shaders do not take with kUnusedRegister; those are left out,
    // so no other register is overwritten.
    auto vs = [this](int reg, const float* v) {
        if (reg != kUnusedRegister) driverTable->SetVertexShaderConstant(reg, v, 1);
    };
    auto ps = [this](int reg, const float* v) {
        if (reg != kUnusedRegister) driverTable->SetPixelShaderConstant(reg, v, 1);
    };
    vs(r.vertexPower, power);
    vs(r.fresnel, fresnel);
    ps(r.ambient, ambient);
    ps(r.diffuse, diffuse);
    ps(r.specular, specular);
    ps(r.reflection, reflection);
    ps(r.refraction, refraction);
    // The power goes out twice, to the vertex and the pixel shader, each with its own register, so
    // a pass can use either one or both.
    ps(r.power, power);
    ps(r.sunIntensity, sun);
}
