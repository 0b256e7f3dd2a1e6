/*
 * Bakes the world's shadows into one texture map per receiving polygon grid. A run makes a scratch
 * texture, unbinds and deletes the old maps, then takes the caster grids one at a time: a grid is
 * rendered from a camera near the light into the scratch texture, and that picture is projected
 * straight away into the maps of the receivers in reach. A second walk repeats this with the
 * bright pass. At the end the maps are read back, white ones are dropped and the rest are bound to
 * polygon layer 2. The walks communicate through marks and flags kept on grids and polygons, so
 * their order is fixed.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/ShellServices.h"
#include "WJEngine2/Foundation/WJMath3D.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Tools/CLightCompiler.h"
#include "WJEngine2/World/CWorld.h"
#include "render-driver/DriverTable.h"

namespace {

// Texture source of a layer bound to a shadow-map pack.
constexpr std::uint8_t kShadowMapSource = 4;
// Index of the polygon texture layer that holds shadow maps. The name, texture pointer, layer bit,
// source byte and texture coordinates of this layer are all addressed with it.
constexpr int kShadowLayer = 2;
// A grid's rendered byte: a projection pass was made for it in this run.
constexpr std::uint8_t kRendered = 1;

const char* const kCompileShadowMapsFailure = "Error: CLightCompiler :: CompileShadowMaps";

// The run's flag, cleared on every way out.
class CRunFlag {
public:
    // Construct this only after the flag has been tested. A nested call that built one first would
    // clear the outer run's flag when it returned.
    explicit CRunFlag(bool& flag) : m_flag(flag) { m_flag = true; }
    ~CRunFlag() { m_flag = false; }
    CRunFlag(const CRunFlag&) = delete;
    CRunFlag& operator=(const CRunFlag&) = delete;

private:
    bool& m_flag;
};

// "shadowmap_" and the grid ID's low 32 bits as a signed number.
void ShadowMapName(const CPolygonsGrid& grid, char* out, std::size_t size) {
    // The longest result is 10 characters of prefix, 11 of signed number and the terminator, 22
    // bytes in all, so the caller's 32 are enough. Low bits of 0xFFFFFFFF give "shadowmap_-1". Two
    // IDs that differ only above bit 31 give the same name.
    std::snprintf(out, size, "%s%d", "shadowmap_",
                  static_cast<std::int32_t>(static_cast<std::uint32_t>(grid.m_gridID & 0xFFFFFFFFu)));
}

CSpaceVertex WorldPointOf(float x, float y, float z) {
    CSpaceVertex p;
    p.Set(x, y, z);
    return p;
}

CVector3 Offset(const CSpaceVertex& a, const CSpaceVertex& b) { return CVector3(a.x - b.x, a.y - b.y, a.z - b.z); }

void NormaliseIfLong(CVector3* v) {
    // A vector shorter than 1e-8 is left as it is, which avoids dividing by a length near zero.
    // Callers must therefore accept a result that is not of unit length.
    if (v->Length() >= 1e-8f) v->Normalize();
}

bool GeneratesCoordinates(const CLightCompiler& compiler, std::uint8_t type) {
    // Each of the three object types has its own switch, and any other type gets false. The same
    // holds for the default coordinates below.
    return (type == CWJObject::kInserted && compiler.generateInsertedCoords != 0) ||
           (type == CWJObject::kRoad && compiler.generateRoadCoords != 0) ||
           (type == CWJObject::kLandscape && compiler.generateLandscapeCoords != 0);
}

bool CopiesDefaultCoordinates(const CLightCompiler& compiler, std::uint8_t type) {
    return (type == CWJObject::kLandscape && compiler.defaultLandscapeCoords != 0) ||
           (type == CWJObject::kRoad && compiler.defaultRoadCoords != 0) ||
           (type == CWJObject::kInserted && compiler.defaultInsertedCoords != 0);
}

}  // namespace

// The shaders of one RunCasterPasses call, looked up once and shared by all its grids. A member
// may stay null, and it is then handed to the driver as null.
struct CLightCompiler::SShadowShaders {
    CShader* maskVertex = nullptr;
    CShader* maskPixel = nullptr;
    CShader* maskMaskPixel = nullptr;
    CShader* depthVertex = nullptr;
    CShader* depthPixel = nullptr;
    CShader* depthMaskPixel = nullptr;
    CShader* depthProjectionVertex = nullptr;
    CShader* depthProjectionPixel = nullptr;
    CShader* projectionVertex = nullptr;
    CShader* projectionPixel = nullptr;
    CShader* brightPixel = nullptr;
};

// Tests the receiver's sphere against the line of sight that runs from the camera through the
// caster's centre and beyond. It is a coarse test on bounding spheres. Since the segment starts at
// the camera, a receiver standing between camera and caster passes as well.
bool CLightCompiler::IsReceiverInReach(const CPolygonsGrid* receiver, const CSpaceVertex& casterCentre,
                                       float casterRadius, const CSpaceVertex& cameraPosition) const {
    if (receiver == nullptr) return false;
    const CSpaceVertex& z = receiver->m_centre;
    const float r2 = receiver->m_boundingRadius;
    const float h = Offset(cameraPosition, z).Length();
    CVector3 d = Offset(casterCentre, cameraPosition);
    NormaliseIfLong(&d);
    // Makes the segment end behind the receiver's far side. With a receiver radius of 10 at a
    // distance of 90 the far side is at 100 and the segment is 110 long.
    const float reach = (r2 + h) * 1.1f;
    CSpaceVertex q;
    q.Set(cameraPosition.x + d.x * reach, cameraPosition.y + d.y * reach, cameraPosition.z + d.z * reach);
    const float e = DistancePointToSegment3D(&z, &cameraPosition, &q);
    // The 1.35 widens the sum of the two radii so that near misses are still drawn. With both
    // radii 10 the bound is 27: a receiver centre 20 away from the segment is accepted, one 30
    // away is refused.
    return (r2 + casterRadius) * 1.35f >= e;
}

void CLightCompiler::CompileShadowMap(CWJObject* caster) { RunCasterPasses(caster, false); }

void CLightCompiler::BrightPassShadowMap(CWJObject* caster) { RunCasterPasses(caster, true); }

// Shared body of the caster pass and the bright pass. It needs the scratch texture that
// CompileShadowMaps makes and releases, and does nothing without one. That texture is reused for
// each grid, so a grid's picture must be projected into its receivers before the loop goes on to
// the next grid.
void CLightCompiler::RunCasterPasses(CWJObject* caster, bool bright) {
    if (m_shadowTexture == nullptr || caster == nullptr || m_world == nullptr || m_driverTable == nullptr) return;
    const int model = m_driverTable->GetPixelShaderModel();
    SShadowShaders shaders;
    shaders.maskVertex = m_world->FindShader("vs1_1_shadow_frustum.vsh");
    shaders.maskPixel = m_world->FindShader("ps1_1_shadow_frustum.psh");
    shaders.maskMaskPixel = m_world->FindShader("ps1_1_shadow_frustum_mask.psh");
    shaders.depthVertex = m_world->FindShader("vs1_1_shadow_frustum_z.vsh");
    shaders.depthPixel = m_world->FindShader("ps1_1_shadow_frustum_z.psh");
    shaders.depthMaskPixel = m_world->FindShader("ps2_0_shadow_frustum_mask_z.psh");
    shaders.depthProjectionVertex = m_world->FindShader("vs1_1_shadow_project_z.vsh");
    shaders.depthProjectionPixel = m_world->FindShader("ps2_0_shadow_project_z_pcf.psh");
    shaders.projectionVertex = m_world->FindShader("vs1_1_shadow_project.vsh");
    shaders.projectionPixel =
        m_world->FindShader(model >= 5 ? "ps2_0_shadow_project_pcf.psh" : "ps1_1_shadow_project.psh");
    // Stays null in the plain caster pass and for lower models.
    if (bright && model >= 5) shaders.brightPixel = m_world->FindShader("ps2_0_shadow_bright_pass.psh");
    // The filter pair of the model is found but no pass uses it.
    if (model >= 5) {
        (void)m_world->FindShader("vs2_0_shadow_filter.vsh");
        (void)m_world->FindShader("ps2_0_shadow_filter.psh");
    } else if (model >= 1) {
        (void)m_world->FindShader("vs1_1_shadow_filter.vsh");
        (void)m_world->FindShader("ps1_1_shadow_filter.psh");
    }

    const CSpaceVertex light =
        WorldPointOf(m_world->worldLight.Position[0], m_world->worldLight.Position[1], m_world->worldLight.Position[2]);
    const float b = shadowBrightness;
    const float colour[4] = {b, b, b, 1.0f};
    // Instances share their grids but stand in different places, so each one gets its own camera
    // and its own projection.
    for (int instance = 0; instance < caster->GetInstanceNum(); ++instance) {
        CMatrix4 matrix;
        caster->GetInstanceMatrix(instance, matrix.m);
        for (int p = 0; p < caster->GetPatchNum(); ++p) {
            CPatch* patch = caster->GetPatch(p);
            CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
            if (grid == nullptr || grid->m_hasShadowCaster == 0) continue;
            // A copy, because TransformPoint changes the point in place and the grid's stored
            // centre must stay untransformed for the next instance.
            CSpaceVertex centre = grid->m_centre;
            matrix.TransformPoint(&centre);
            const float radius = grid->m_boundingRadius;
            CVector3 forward = Offset(centre, light);
            NormaliseIfLong(&forward);
            // The view direction flattened to the ground plane. Once normalised, its larger
            // component is at least about 0.7, so the 0.1 test below succeeds only where the flat
            // part was too short to normalise, which means a light exactly above or below the
            // centre.
            CVector3 horizontal(forward.x, 0.0f, forward.z);
            NormaliseIfLong(&horizontal);
            // Straight under or over the light the camera keeps looking at
            // the caster, with a fixed side.
            const bool vertical = std::fabs(horizontal.x) < 0.1f && std::fabs(horizontal.z) < 0.1f;
            // The flat direction turned by a right angle, which makes it perpendicular to the
            // forward vector too: forward (1, 0, 0) gives side (0, 0, -1). Without the fixed side,
            // a vertical view would have a zero side vector and no usable orientation.
            const CVector3 side = vertical ? CVector3(1.0f, 0.0f, 0.0f) : CVector3(horizontal.z, 0.0f, -horizontal.x);
            CSpaceVertex position = light;
            CVector3 towardsLight = Offset(light, centre);
            const float distance = towardsLight.Length();
            // A distant light is replaced by a camera 4 radii from the centre on the same line, so
            // the view direction stays true while the caster fills more of the picture. For an
            // inserted object of radius 10 the limit is 40: a light 100 away puts the camera at
            // 40, a light 30 away is used where it is.
            const float limit = caster->m_objectType == CWJObject::kInserted ? 4.0f * radius : 2.0f * radius;
            if (limit < distance) {
                NormaliseIfLong(&towardsLight);
                const float out = 4.0f * radius;
                position.Set(centre.x + towardsLight.x * out, centre.y + towardsLight.y * out,
                             centre.z + towardsLight.z * out);
            }
            CCamera camera;
            camera.position = position;
            camera.SetOrientation(&forward, &side);
            camera.UpdateViewMatrix();
            // The far plane bounds how deep behind the caster a shadow can be seen. With the
            // camera moved to 4 radii, 11 radii remain behind the centre; for a radius of 10 the
            // far plane is at 150.
            camera.SetNearFar(1.0f, 15.0f * radius);

            const int mask = m_driverTable->RenderShadowFrustum(m_shadowTexture, grid, &matrix, &camera.view,
                                                                &camera.projection, shaders.maskVertex,
                                                                shaders.maskPixel, shaders.maskMaskPixel, colour,
                                                                1.0f, 1, 1, 1);
            const int depth = m_driverTable->RenderShadowFrustumZ(m_shadowTexture, grid, &matrix, &camera.view,
                                                                  &camera.projection, shaders.depthVertex,
                                                                  shaders.depthPixel, shaders.depthMaskPixel, 1.0f);
            // A refused caster pass leaves no picture to project.
            if (mask == 0 || depth == 0) continue;
            const CPolygon* first = grid->GetPolygon(0);
            // Decides which of the two pictures is projected. Only inserted objects whose first
            // polygon has a shader code class other than 1 use the mask; the others, and grids
            // without a first polygon, use the depth picture.
            const bool maskProjection = caster->m_objectType == CWJObject::kInserted && first != nullptr &&
                                        first->GetShaderCodeClass() != 1;
            DrawIntoReceivers(caster, camera, centre, radius, shaders, bright, maskProjection);
        }
    }
}

// Projects the scratch picture of one caster grid into the map of each receiver grid in reach. A
// receiver is drawn once, with its object's own matrix, while the caster side is repeated for each
// instance. Trouble with one map is logged and the walk goes on to the next grid.
void CLightCompiler::DrawIntoReceivers(CWJObject* caster, const CCamera& camera, const CSpaceVertex& centre,
                                       float radius, const SShadowShaders& shaders, bool bright,
                                       bool maskProjection) {
    const char* failure =
        bright ? "Error: CLightCompiler :: BrightPassShadowMap( )" : "Error: CLightCompiler :: CompileShadowMap( )";
    const float* lightPosition = m_world->worldLight.Position;
    const float b = shadowBrightness;
    const float colour[4] = {b, b, b, 1.0f};
    for (std::int32_t o = 0; o < m_world->GetWJObjectNum(); ++o) {
        CWJObject* object = m_world->GetWJObject(o);
        if (object == nullptr) break;
        if (object->m_frozen != 0) continue;
        // The flag excludes an object from its own shadow only; it still receives the shadows of
        // other objects.
        if (object == caster && (object->m_graphicFlags & CWJObject::kGraphicNoShadowItself) != 0) continue;
        const int inverse = (object->m_graphicFlags & CWJObject::kGraphicNoShadowInverse) != 0 ? 1 : 0;
        const bool coordinates = (object->m_graphicFlags & CWJObject::kGraphicNoShadowMapCoords) == 0;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            if (patch == nullptr) break;
            CPolygonsGrid* receiver = patch->GetPolygonsGrid();
            if (receiver == nullptr || receiver->m_hasShadowReceiver == 0) continue;
            CPolygon* first = receiver->GetPolygon(0);
            if (!IsReceiverInReach(receiver, centre, radius, camera.position) || first == nullptr) continue;
            // The map is asked for under the layer name that the setup walk of CompileShadowMaps
            // derived from the grid ID. The name stays the same for the whole run, so the shadows
            // of successive casters gather in one map.
            CTexture* map = m_world->GetShadowMapTexture(receiver, first->GetTextureName(kShadowLayer),
                                                         static_cast<std::uint32_t>(shadowMapWidth),
                                                         static_cast<std::uint32_t>(shadowMapHeight));
            // Stored before the driver resource is known to exist. A grid whose map gets no
            // resource keeps the pointer but not the rendered mark, and the collection walk drops
            // the map for that reason.
            receiver->m_shadowMapTexture = map;
            if (map == nullptr) {
                WJ_LOG_FAILURE(failure);
                continue;
            }
            if (map->m_driverResource == nullptr) {
                if (m_driverTable->CreateRenderTargetTexture(map) == 0) WJ_LOG_FAILURE(failure);
            } else if (m_driverTable->MoveToRenderTarget(map) == 0) {
                WJ_LOG_FAILURE(failure);
            }
            // The resource itself decides whether the grid can be drawn, since there is nothing to
            // render into without it.
            if (map->m_driverResource == nullptr) {
                WJ_LOG_FAILURE(failure);
                continue;
            }
            const bool generate = coordinates && GeneratesCoordinates(*this, object->m_objectType);
            if (coordinates) {
                // The projection is drawn with coordinates made with 0.0, but the object is left
                // with a set made with 0.01 after the draw. The call covers the whole object, so
                // the 0.0 set has to be made again for each receiver grid, even within the same
                // object.
                if (generate) object->CreateAtlasTextureVertices(kShadowLayer, 0.0f);
                if (CopiesDefaultCoordinates(*this, object->m_objectType)) {
                    object->CopyLayer0TextureVertices(kShadowLayer, false);
                }
            }
            CMatrix4 world = object->m_objectMatrix;
            if (bright) {
                // Below pixel shader model 5 there is no bright pass shader:
                // the driver refuses the pass and the map stays as it is.
                m_driverTable->RenderShadowProjectionBright(m_shadowTexture, receiver, &world, &camera.view,
                                                            &camera.projection, shaders.projectionVertex,
                                                            shaders.brightPixel, lightPosition[0], lightPosition[1],
                                                            lightPosition[2], inverse);
            } else {
                // A pass the driver refuses (a missing shader) leaves the map
                // as it was, with what other casters drew into it: its
                // result is not examined.
                if (maskProjection) {
                    m_driverTable->RenderShadowProjection(m_shadowTexture, receiver, &world, &camera.view,
                                                          &camera.projection, shaders.projectionVertex,
                                                          shaders.projectionPixel, lightPosition[0], lightPosition[1],
                                                          lightPosition[2], inverse);
                } else {
                    m_driverTable->RenderShadowProjectionZ(m_shadowTexture, receiver, &world, &camera.view,
                                                           &camera.projection, shaders.depthProjectionVertex,
                                                           shaders.depthProjectionPixel, colour, lightPosition[0],
                                                           lightPosition[1], lightPosition[2], inverse);
                }
                // Set in the caster pass only, so the bright pass alone cannot make a map count as
                // rendered. It tells the collection walk that the map is worth reading back.
                receiver->m_lightCompilerMark = kRendered;
            }
            if (generate) object->CreateAtlasTextureVertices(kShadowLayer, 0.01f);
            // Ends the period in which this map is a render target. The next caster that reaches
            // the same grid moves it back before drawing.
            if (m_driverTable->MoveToSystemMemory(map) == 0) WJ_LOG_FAILURE(failure);
        }
    }
}

// The driver resource is released while the texture object still exists, because the driver call
// needs that object. Clearing the pointer lets this be called twice and makes the next run create
// a texture with the size then set.
void CLightCompiler::ReleaseShadowTexture() {
    if (m_shadowTexture == nullptr) return;
    if (m_shadowTexture->m_driverResource != nullptr && m_driverTable != nullptr) {
        m_driverTable->ReleaseTexture(m_shadowTexture);
    }
    delete m_shadowTexture;
    m_shadowTexture = nullptr;
}

// Runs the whole bake. The steps depend on one another: the setup walk must unbind the old maps
// before they are deleted, casters must be drawn before the bright pass, and both must be finished
// before maps are read back and bound.
void CLightCompiler::CompileShadowMaps() {
    // The run pumps window messages, so a handler may call this again in the middle of it. Such a
    // call must return before the flag object is made.
    if (m_shadowRunActive) return;
    CRunFlag running(m_shadowRunActive);
    if (m_world == nullptr || m_world->GetWJObjectList() == nullptr) return;

    // Everything a run needs is checked and made before the world changes:
    // a run that cannot start leaves every map and driver texture as it was.
    if (m_driverTable == nullptr || shadowMapWidth < 1 || shadowMapWidth > kMaxShadowMapSize || shadowMapHeight < 1 ||
        shadowMapHeight > kMaxShadowMapSize) {
        WJ_LOG_FAILURE(kCompileShadowMapsFailure);
        return;
    }
    if (m_shadowTexture == nullptr) {
        m_shadowTexture = new CTexture;
        if (m_shadowTexture == nullptr) {
            WJ_LOG_FAILURE(kCompileShadowMapsFailure);
            return;
        }
        m_shadowTexture->m_nonWhite = 1;
        m_shadowTexture->m_width = static_cast<std::uint32_t>(shadowMapWidth);
        m_shadowTexture->m_height = static_cast<std::uint32_t>(shadowMapHeight);
        // The sizes are widened before multiplying so that the product is not computed as int. A
        // map of 1024 by 1024 needs 4194304 bytes, 4 for each pixel, which agrees with the 32 bits
        // per pixel set below.
        const std::size_t bytes = static_cast<std::size_t>(shadowMapWidth) * static_cast<std::size_t>(shadowMapHeight) * 4;
        // A failed name and a failed allocation both end as a null pointer, so one check handles
        // the two.
        std::uint8_t* pixels = m_shadowTexture->SetName("tmp") ? m_shadowTexture->AllocatePixels(bytes) : nullptr;
        if (pixels == nullptr) {
            WJ_LOG_FAILURE(kCompileShadowMapsFailure);
            ReleaseShadowTexture();
            return;
        }
        std::memset(pixels, 0, bytes);
        m_shadowTexture->m_bitsPerPixel = 32;
        m_shadowTexture->m_format = CTexture::kRaw;
    }
    if (m_shadowTexture->m_driverResource == nullptr &&
        (m_driverTable->CreateRenderTargetTexture(m_shadowTexture) == 0 || m_shadowTexture->m_driverResource == nullptr)) {
        WJ_LOG_FAILURE(kCompileShadowMapsFailure);
        ReleaseShadowTexture();
        return;
    }

    lightmapCounter = 0;
    // There is no early return from here to the end. The driver textures released and the progress
    // display opened here are therefore matched by the calls on the last lines.
    m_world->ReleaseAllDriverTextures();
    ShowProgress(1);
    SetProgressPos(0.0f);

    const std::int32_t objectCount = m_world->GetWJObjectNum();
    int casterObjects = 0;
    int receiverObjects = 0;
    // Setup walk. Frozen objects are included here, though the later walks skip them, because all
    // shadow maps are deleted afterwards and no grid or polygon may keep a pointer to one.
    for (std::int32_t o = 0; o < objectCount; ++o) {
        CWJObject* object = m_world->GetWJObject(o);
        if (object == nullptr) break;
        SetProgressPos(objectCount > 0 ? static_cast<float>(o) / static_cast<float>(objectCount) : 0.0f);
        PumpWaitingMessage();
        bool casts = false, receives = false, heldMap = false;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
            if (grid == nullptr) continue;
            grid->m_lightCompilerMark = 0;
            // Must be read before the next line clears the pointer. It records that the object was
            // using a map, so that its render set is released after the patches are done.
            heldMap = heldMap || grid->m_shadowMapTexture != nullptr;
            grid->m_shadowMapTexture = nullptr;
            char name[32];
            ShadowMapName(*grid, name, sizeof name);
            // The has-receivers and has-casters bytes, found in the same walk.
            std::uint8_t flags = 0;
            for (int i = 0; i < grid->GetPolygonNum(); ++i) {
                CPolygon* polygon = grid->GetPolygon(i);
                if (polygon == nullptr) continue;
                // The bits of all polygons are combined, so one casting polygon is enough to make
                // the whole grid a caster, and likewise for receivers.
                flags |= polygon->m_lightingFlags;
                polygon->m_lightCompilerMark = 0;
                // Clears the binding that the collection walk makes. A grid that ends this run
                // without a map is then left with the layer off instead of an old texture.
                polygon->SetTexture(kShadowLayer, nullptr);
                polygon->ClearShaderLayerBit(kShadowLayer);
                // Stored worlds carry the name already: no new copy then.
                const char* current = polygon->GetTextureName(kShadowLayer);
                if (current == nullptr || std::strcmp(current, name) != 0) polygon->SetTextureName(kShadowLayer, name);
            }
            grid->m_hasShadowReceiver = (flags & CPolygon::kLightingShadowReceiver) != 0 ? 1 : 0;
            grid->m_hasShadowCaster = (flags & CPolygon::kLightingShadowCaster) != 0 ? 1 : 0;
            casts = casts || grid->m_hasShadowCaster != 0;
            receives = receives || grid->m_hasShadowReceiver != 0;
            // Comes after the polygon loop so that the detail levels pick up the cleared layer.
            patch->UpdateLODTextures();
        }
        casterObjects += casts ? 1 : 0;
        receiverObjects += receives ? 1 : 0;
        if (heldMap) object->ReleaseRenderSet();
    }

    // Safe to do only after the setup walk has removed the grid and polygon pointers to these
    // maps.
    m_world->DeleteAllTexturePackShadowMap();
    SetProgressPos(0.0f);

    // The caster walk, then the bright pass over the same pairs.
    auto hasCasterGrid = [](const CWJObject& object) {
        for (int p = 0; p < object.GetPatchNum(); ++p) {
            const CPatch* patch = object.GetPatch(p);
            const CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
            if (grid != nullptr && grid->m_hasShadowCaster != 0) return true;
        }
        return false;
    };
    // The bright pass waits until the shadows of all casters are in the maps. It renders the
    // caster pictures again, because the scratch texture holds just the grid rendered last.
    for (int pass = 0; pass < 2; ++pass) {
        int done = 0;
        for (std::int32_t o = 0; o < m_world->GetWJObjectNum(); ++o) {
            CWJObject* object = m_world->GetWJObject(o);
            if (object == nullptr) break;
            // The caster test reads the grid flags found by the setup walk, so objects that cast
            // nothing cost no shader lookups or camera work.
            if (object->m_frozen != 0 || object->GetPatchList() == nullptr || !hasCasterGrid(*object)) continue;
            SetProgressPos(casterObjects > 0 ? static_cast<float>(done) / static_cast<float>(casterObjects) : 0.0f);
            PumpWaitingMessage();
            RunCasterPasses(object, pass == 1);
            ++done;
        }
    }

    // Collection: white maps go, the others are bound to their shadowed
    // receivers.
    SetProgressPos(0.0f);
    int examined = 0;
    // Maps that go are deleted together after the walk (one walk of the
    // world forgets them all); a map that some grid took is kept.
    std::vector<CTexture*> dropped;
    // Covers a map held by two grids. If one grid binds it and the other drops it, the map is in
    // both lists, and the filter after the walk takes it out of the dropped ones. Deleting it at
    // once would leave the first grid's polygons with a dangling pointer.
    std::set<const CTexture*> kept;
    for (std::int32_t o = 0; o < m_world->GetWJObjectNum(); ++o) {
        CWJObject* object = m_world->GetWJObject(o);
        if (object == nullptr) break;
        if (object->m_frozen != 0 || object->GetPatchList() == nullptr) continue;
        bool bound = false;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
            if (grid == nullptr || grid->m_shadowMapTexture == nullptr) continue;
            CTexture* map = grid->m_shadowMapTexture;
            // Detaches the map from this grid now and leaves the deletion for later.
            auto dropMap = [&] {
                dropped.push_back(map);
                grid->m_shadowMapTexture = nullptr;
            };
            if (grid->m_lightCompilerMark != kRendered) {
                dropMap();
                continue;
            }
            // The pixels are fetched from the driver before m_nonWhite is tested, so a map that
            // cannot be read back is dropped whatever that field says.
            if (m_driverTable->ReadBackTexture(map) == 0) {
                WJ_LOG_FAILURE(kCompileShadowMapsFailure);
                LogLine(object->GetClassName() != nullptr ? object->GetClassName() : "");
                char line[64];
                // The object's index in the world and the low half of its ID: object 12 with ID
                // 345 is logged as "12 ID 345".
                std::snprintf(line, sizeof line, "%d%s%d", o, " ID ",
                              static_cast<std::int32_t>(static_cast<std::uint32_t>(object->m_objectID & 0xFFFFFFFFu)));
                LogLine(line);
                dropMap();
                continue;
            }
            if (map->m_nonWhite == 0) {
                dropMap();
                continue;
            }
            bool took = false;
            for (int i = 0; i < grid->GetPolygonNum(); ++i) {
                CPolygon* polygon = grid->GetPolygon(i);
                // The setup walk set the polygon marks to zero, so a polygon is bound only if its
                // mark was set during the passes. A receiving polygon that stayed unmarked keeps
                // the layer off.
                if (polygon == nullptr || polygon->m_lightCompilerMark == 0 ||
                    (polygon->m_lightingFlags & CPolygon::kLightingShadowReceiver) == 0) {
                    continue;
                }
                // The layer bit, the source byte and the texture belong together: they switch the
                // layer on, say that it comes from a shadow-map pack and name the map.
                polygon->SetShaderLayerBit(kShadowLayer);
                polygon->m_layerBytes[kShadowLayer] = kShadowMapSource;
                polygon->SetTexture(kShadowLayer, map);
                took = true;
            }
            if (took) {
                kept.insert(map);
                patch->UpdateLODTextures();
                patch->UpdateLODLayerTexture(2);
                patch->UpdateLODLayerTexture(3);
                patch->UpdateLODLayerTexture(1);
                bound = true;
            } else {
                // No polygon of the grid uses the map, so nothing here would refer to it.
                dropMap();
            }
        }
        if (bound) object->ReleaseRenderSet();
        ++examined;
        SetProgressPos(receiverObjects > 0 ? static_cast<float>(examined) / static_cast<float>(receiverObjects) : 0.0f);
        PumpWaitingMessage();
    }

    dropped.erase(std::remove_if(dropped.begin(), dropped.end(),
                                 [&kept](const CTexture* map) { return kept.count(map) != 0; }),
                  dropped.end());
    m_world->DeleteShadowMapTextures(dropped.data(), static_cast<int>(dropped.size()));

    ShowProgress(0);
    ReleaseShadowTexture();
    // Runs after the dropped maps and the scratch texture are gone, so no driver textures are made
    // for them.
    m_world->ReCreateAllDriverTextures();
}
