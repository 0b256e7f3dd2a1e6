// Far objects as imposters: for each patch that draws no grid at the
// object's level, one textured quad showing the object's picture from the
// view that faces the camera (texture n of its own pack for view n).
#include <cstdint>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/CWJObjectRef.h"
#include "WJEngine2/Objects/SRenderSet.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/win32/Clock.h"
#include "render-driver/DriverTable.h"

namespace {

constexpr int kImposterKind = 0x201;
constexpr std::uint16_t kImposterMaterial = 151;

// The object tests of both walks; the first walk also wants the object in
// view.
bool Qualifies(const CEngine& e, const CWJObject* object, bool needInView) {
    if (object == nullptr || object->GetPatchList() == nullptr) return false;
    // The second walk skips this test because each reference has its own visibility flag: an
    // object out of view may still have references in view.
    if (needInView && object->m_frameVisible == 0) return false;
    if (object->GetTexturePack() == nullptr) return false;
    if (object->m_hidden != 0 || object->m_frozen != 0) return false;
    if (e.monopolisticMode != 0 && object->m_monopolistic == 0) return false;
    if (object->m_objectType == CWJObject::kLandscape && e.drawLandscape == 0) return false;
    if (object->m_objectType == CWJObject::kRoad && e.drawRoad == 0) return false;
    if (object->m_objectType == CWJObject::kInserted && e.drawInserted == 0) return false;
    // While a water reflection or refraction is drawn, only objects flagged for that pass take
    // part.
    if (e.drawingReflection != 0 && (object->m_graphicFlags & CWJObject::kGraphicWaterReflection) == 0) return false;
    if (e.drawingRefraction != 0 && (object->m_graphicFlags & CWJObject::kGraphicWaterRefraction) == 0) return false;
    return true;
}

// The patch's main grid when the patch is drawn as an imposter at the level.
CPolygonsGrid* ImposterGrid(const CEngine& e, const CPatch* patch, int level) {
    if (patch == nullptr || level < 0) return nullptr;
    CPolygonsGrid* main = patch->GetPolygonsGrid();
    if (main == nullptr || patch->m_temporary != 0) return nullptr;
    if (e.monopolisticMode != 0 && patch->m_monopolistic == 0) return nullptr;
    // A grid found for this level means the patch is drawn as geometry, so only a null result
    // makes it an imposter. The main grid is returned for the view test and the bookkeeping; the
    // picture comes from the object's imposter render set.
    if (patch->GetNearestLODPolygonsGrid(level) != nullptr) return nullptr;
    return main;
}

// One quad per imposter patch. The fixed-function worker draws only when
// the object's render set of the object's view exists and then takes its
// stored kind; the shader worker draws with the caller's kind.
void DrawImposterPatches(CEngine& e, CWJObject* object, const CMatrix4* matrix, int level, std::uint8_t view,
                         int shaderKind) {
    SRenderSet* ownSet = object->GetImpostersRenderSet(object->m_imposterView);
    if (shaderKind == 0 && ownSet == nullptr) return;
    for (int j = 0; j < object->GetPatchNum(); ++j) {
        CPolygonsGrid* grid = ImposterGrid(e, object->GetPatch(j), level);
        if (grid == nullptr) continue;
        // The test uses the matrix of the object or reference being drawn, but the flag sits on
        // the grid they share, so it reflects the latest one tested.
        if (!e.IsGridInView(matrix, e.currentCamera, grid)) {
            grid->m_culled = 1;
            continue;
        }
        // Stamped before the render set is looked up, so a grid in view gets a new time even if
        // this view has no set.
        grid->m_lastDrawnTime = win32::timeGetTime();
        grid->m_culled = 0;
        SRenderSet* set = object->GetImpostersRenderSet(view);
        if (set == nullptr) continue;
        // ownSet is read only when shaderKind is 0, and the early return above has already ruled
        // out null for that case.
        const std::uint32_t kind =
            shaderKind != 0 ? static_cast<std::uint32_t>(shaderKind) : ownSet->m_materialKindCode;
        e.polygonsDrawn += e.driverTable->DrawVIBByMaterialKind(set, kind, object->GetImposterTexture(view), nullptr,
                                                                nullptr, nullptr, 0, 1, 2, 3);
    }
}

void UploadTransposed(DriverTable& d, int reg, const CMatrix4& matrix, float depthBias) {
    // Lets the caller offer all its matrices and have those without a register skipped.
    if (reg == CEngine::kUnusedRegister) return;
    CMatrix4 t = matrix;
    t.Transpose();
    float f[16];
    for (int i = 0; i < 16; ++i) f[i] = static_cast<float>(t.m[i]);
    // After the transpose, element 11 is the constant term of z (m[14] before it), so the bias
    // shifts the transformed depth and leaves x, y and w alone.
    f[11] += depthBias;
    d.SetVertexShaderConstant(reg, f, 4);
}

void Vs(DriverTable& d, int reg, float x, float y, float z, float w) {
    const float v[4] = {x, y, z, w};
    d.SetVertexShaderConstant(reg, v, 1);
}

}  // namespace

// Sets the blending, alpha test and culling shared by both paths, then picks one: the shader
// worker for an HDR target with a high enough shader model and no fog, otherwise the
// fixed-function worker.
void CEngine::RenderImposters() {
    // A cube map draws the objects themselves (see the pass workers).
    if (noBlend != 0 || exclusion != 0) return;
    if (driverTable == nullptr || world == nullptr || currentCamera == nullptr) return;
    DriverTable& d = *driverTable;
    d.SetAlphaBlend(1, 5, 6);
    d.SetAlphaTest(1, 133, 5);
    d.SetCullMode(3);
    const CCamera& camera = *currentCamera;
    const CSpaceVertex eye = camera.position;
    const CMatrix4 view = camera.view;
    const CMatrix4 projection = camera.projection;
    if (hdrTarget != 0 && d.GetPixelShaderModel() >= 5 && fogOn == 0) {
        ResetPassRegisters();
        const SWorldLight& light = world->worldLight;
        Vs(d, 8, eye.x, eye.y, eye.z, 1.0f);
        Vs(d, 9, light.Position[0], light.Position[1], light.Position[2], 1.0f);
        Vs(d, 10, light.Attenuation0, light.Attenuation1, light.Attenuation2, 0.0f);
        Vs(d, 11, light.Range, 0.0f, 0.0f, 0.0f);
        Vs(d, 12, 1.0f, 0.0f, 0.0f, 0.0f);
        CShader* vertexShader = world->FindShader("vs1_1_HDR_imposter.vsh");
        CShader* pixelShader = world->FindShader("ps2_0_HDR_imposter.psh");
        d.SetVertexShader(vertexShader);
        d.SetPixelShader(pixelShader);
        // These must be set after ResetPassRegisters and before the worker runs, which reads them
        // for its uploads. Each matrix takes four registers, so 0 to 7 are filled and the
        // constants from 8 on stay intact.
        passRegisters.worldViewProjection = 0;
        passRegisters.worldView = 4;
        passRegisters.world = kUnusedRegister;
        passRegisters.ambient = 0;
        passRegisters.diffuse = 1;
        passRegisters.sunIntensity = 2;
        // The worker ignores the shader index and the trailing numbers; its matrix registers come
        // from passRegisters.
        DrawImpostersShader(kImposterKind, 8, &view, &projection, 0.0f, 0, 1, 2, 3, 4, 5);
        return;
    }
    d.SetMaterialKindStages(kImposterKind);
    d.SetMaterialKindFVF(kImposterKind);
    DrawImposters();
}

// Expects the caller to have set the stages and vertex format. It walks the objects themselves
// first and then their references, which use the object's patches and pictures with their own
// matrix, level and view.
void CEngine::DrawImposters() {
    if (world == nullptr || driverTable == nullptr) return;
    for (int i = 0; i < world->GetWJObjectNum(); ++i) {
        CWJObject* object = world->GetWJObject(i);
        if (!Qualifies(*this, object, true)) continue;
        // Never mirrored: an imposter faces the camera in every pass.
        driverTable->SetWorldMatrix(&object->m_objectMatrix);
        SetMaterialByIndex(kImposterMaterial);
        DrawImposterPatches(*this, object, &object->m_objectMatrix, object->m_levelOfDetail, object->m_imposterView,
                            0);
    }
    for (int i = 0; i < world->GetWJObjectNum(); ++i) {
        CWJObject* object = world->GetWJObject(i);
        if (!Qualifies(*this, object, false)) continue;
        for (int k = 0; k < object->GetRefWJObjectNum(); ++k) {
            CWJObjectRef* ref = object->GetRefWJObject(k);
            if (ref == nullptr || ref->m_frameVisible == 0) continue;
            driverTable->SetWorldMatrix(&ref->m_matrix);
            SetMaterialByIndex(kImposterMaterial);
            DrawImposterPatches(*this, object, &ref->m_matrix, ref->m_levelOfDetail, ref->m_imposterView, 0);
        }
    }
}

// Makes the same two walks as DrawImposters, but sends the matrices and the material as shader
// constants. The kind must not be 0, since DrawImposterPatches takes 0 to mean the fixed-function
// path.
void CEngine::DrawImpostersShader(int kind, int /*shaderIndex*/, const CMatrix4* view, const CMatrix4* projection,
                                  float depthBias, int, int, int, int, int, int) {
    if (world == nullptr || driverTable == nullptr || view == nullptr || projection == nullptr) return;
    DriverTable& d = *driverTable;
    auto upload = [&](const CMatrix4& w) {
        CMatrix4 wv;
        CMatrix4 wvp;
        w.Multiply(*view, &wv);
        wv.Multiply(*projection, &wvp);
        // Only the full projection gets the depth bias; the other two matrices go up unchanged.
        UploadTransposed(d, passRegisters.worldViewProjection, wvp, depthBias);
        UploadTransposed(d, passRegisters.worldView, wv, 0.0f);
        UploadTransposed(d, passRegisters.world, w, 0.0f);
    };
    for (int i = 0; i < world->GetWJObjectNum(); ++i) {
        CWJObject* object = world->GetWJObject(i);
        if (!Qualifies(*this, object, true)) continue;
        upload(object->m_objectMatrix);
        SetMaterialShaderConstants(kImposterMaterial);
        DrawImposterPatches(*this, object, &object->m_objectMatrix, object->m_levelOfDetail, object->m_imposterView,
                            kind);
    }
    for (int i = 0; i < world->GetWJObjectNum(); ++i) {
        CWJObject* object = world->GetWJObject(i);
        if (!Qualifies(*this, object, false)) continue;
        for (int k = 0; k < object->GetRefWJObjectNum(); ++k) {
            CWJObjectRef* ref = object->GetRefWJObject(k);
            if (ref == nullptr || ref->m_frameVisible == 0) continue;
            // The constants still hold the previous item's matrices, so they are uploaded again
            // for each reference before its patches are drawn.
            upload(ref->m_matrix);
            SetMaterialShaderConstants(kImposterMaterial);
            DrawImposterPatches(*this, object, &ref->m_matrix, ref->m_levelOfDetail, ref->m_imposterView, kind);
        }
    }
}
