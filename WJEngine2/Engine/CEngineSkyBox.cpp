// The sky cube around the camera (fixed-function lighting or the HDR sky
// pair) and the sun: a cross at its place and, on model-2.0 devices, the
// additive billboard disc.
#include <cmath>
#include <cstdint>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Foundation/CVector3.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "render-driver/DriverTable.h"

namespace {

constexpr std::uint16_t kSkyMaterial = 150;
// Half the cube's edge as a share of the far distance: at 1000 the face centres lie 580 units from
// the camera and the corners about 1005.
constexpr float kSkyScale = 0.58f;
constexpr float kSunPull = 0.85f;

// Faces in drawing order: sky slot (top, bottom, left, right, front, back)
// and the corners a, b, c, d.
struct SFace {
    int slot;
    // Indices into kCornerSigns, in an order that splits the face into the triangles a, b, c and
    // a, c, d.
    int corner[4];
};
// The corners of a face share one sign: slot 4 uses corners 4 to 7, which have z = +1, and slot 0
// uses 5, 1, 2, 6, which have y = +1.
constexpr SFace kFaces[6] = {{4, {4, 5, 6, 7}}, {3, {7, 6, 2, 3}}, {5, {3, 2, 1, 0}},
                             {2, {0, 1, 5, 4}}, {0, {5, 1, 2, 6}}, {1, {0, 4, 7, 3}}};
constexpr float kCornerSigns[8][3] = {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1},
                                      {-1, -1, 1},  {-1, 1, 1},  {1, 1, 1},  {1, -1, 1}};

// P + (S - P) scaled to the distance when S is further than it.
CVector3 PullTowards(const CVector3& p, const CVector3& s, float distance) {
    CVector3 d(s.x - p.x, s.y - p.y, s.z - p.z);
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Near points come back unchanged, and the tiny-length test keeps the division below from
    // zero. From the origin, a point at z = 2000 with distance 850 ends at z = 850.
    if (length <= distance || length < 1e-8f) return s;
    const float k = distance / length;
    return CVector3(p.x + d.x * k, p.y + d.y * k, p.z + d.z * k);
}

// Fills four registers from reg on, so a matrix at 0 runs up to 3 and the next can start at 4. The
// transpose works on a copy, as callers still use theirs.
void UploadTransposed(DriverTable& d, int reg, const CMatrix4& m) {
    CMatrix4 t = m;
    t.Transpose();
    float f[16];
    for (int i = 0; i < 16; ++i) f[i] = static_cast<float>(t.m[i]);
    d.SetVertexShaderConstant(reg, f, 4);
}

void Vs(DriverTable& d, int reg, float x, float y, float z, float w) {
    const float v[4] = {x, y, z, w};
    d.SetVertexShaderConstant(reg, v, 1);
}

void Ps(DriverTable& d, int reg, float x, float y, float z, float w) {
    const float v[4] = {x, y, z, w};
    d.SetPixelShaderConstant(reg, v, 1);
}

}  // namespace

// Builds a cube around the camera, sets the states, chooses the HDR shaders or fixed-function
// lighting, then draws both triangles of each textured face. Imposter passes and passes after HDR
// draw no sky.
void CEngine::RenderSkyBox() {
    if (currentCamera == nullptr || world == nullptr || driverTable == nullptr) return;
    if (imposterGeneration != 0 || afterHDR != 0) return;
    DriverTable& d = *driverTable;
    const CCamera& camera = *currentCamera;
    const float s = camera.farDistance * kSkyScale;
    float corners[8][3];
    float normals[8][3];
    for (int i = 0; i < 8; ++i) {
        float length = 0.0f;
        for (int k = 0; k < 3; ++k) {
            corners[i][k] = kCornerSigns[i][k] * s;
            length += corners[i][k] * corners[i][k];
        }
        length = std::sqrt(length);
        // Normals point inwards because the viewer is inside the cube. With a far distance of zero
        // the corners have no length and are used undivided.
        for (int k = 0; k < 3; ++k) normals[i][k] = -(length >= 1e-8f ? corners[i][k] / length : corners[i][k]);
    }

    d.SetMaterialKindStages(0x1001);
    d.SetMaterialKindFVF(0x1001);
    d.SetCullMode(3);
    d.SetTextureAddress(0, 1, 1);
    d.SetDepthState(1, 2, 2);
    if (cameraUnderWater != 0) {
        int red = 0;
        int green = 0;
        int blue = 0;
        GetUnderWaterFogColour(&red, &green, &blue);
        // Green and blue are the last two arguments, apart from red.
        d.SetFog(3, red, 0.0f, 0.65f, 0.05f, green, blue);
    } else {
        d.SetFog(1, 10, 0.0f, 0.25f, 0.4f, 50, 120);
    }
    const bool mirror = drawingReflection != 0;
    CMatrix4 matrix;
    // Moving the cube with the camera keeps its walls equally far away, so travelling never brings
    // the sky closer.
    matrix.m[12] = camera.position.x;
    matrix.m[13] = camera.position.y;
    matrix.m[14] = camera.position.z;
    if (mirror) {
        // A reflection lifts the cube by twice the sea level here and negates the vertex heights
        // in the drawing loop. Flipping one axis reverses the winding of the triangles, hence the
        // other cull mode.
        matrix.m[13] += 2.0 * static_cast<double>(world->seaLevel);
        d.SetCullMode(2);
        d.EnableClipPlane(2);
    }
    if (drawingRefraction != 0) d.EnableClipPlane(2);
    d.SetWorldMatrix(&matrix);

    const SWorldLight& light = world->worldLight;
    if (hdrTarget != 0) {
        ResetPassRegisters();
        d.SetVertexShader(world->FindShader("vs1_1_HDR_skybox.vsh"));
        d.SetPixelShader(world->FindShader("ps2_0_HDR_skybox.psh"));
        const CVector3 p(camera.position.x, camera.position.y, camera.position.z);
        // With a far distance of 1000, a light 5000 units away is handed to the shader at 850
        // units in the same direction.
        const CVector3 sun = PullTowards(p, CVector3(light.Position[0], light.Position[1], light.Position[2]),
                                         kSunPull * camera.farDistance);
        // The vertex registers are packed without gaps: 0 to 3 the full matrix, 4 to 7 the
        // world-view matrix, 8 to 12 the single vectors. Moving one block overwrites its
        // neighbour.
        Vs(d, 8, p.x, p.y, p.z, 1.0f);
        Vs(d, 9, sun.x, sun.y, sun.z, 1.0f);
        Vs(d, 10, light.Attenuation0, light.Attenuation1, light.Attenuation2, 0.0f);
        Vs(d, 11, light.Range, 0.0f, 0.0f, 0.0f);
        Vs(d, 12, 1.0f, 0.0f, 0.0f, 0.0f);
        CMatrix4 wv;
        CMatrix4 wvp;
        // World, then view, then projection: the order matters, and the intermediate product is
        // kept because it is uploaded on its own.
        matrix.Multiply(camera.view, &wv);
        wv.Multiply(camera.projection, &wvp);
        UploadTransposed(d, 0, wvp);
        UploadTransposed(d, 4, wv);
        // Replaces the whole map, the world entry that ResetPassRegisters preserved included.
        // Registers 0 to 4 are given out here and pixel constant 5 is written directly below, so a
        // new entry must avoid both.
        passRegisters = {kUnusedRegister, kUnusedRegister, kUnusedRegister, kUnusedRegister, kUnusedRegister,
                         3,               kUnusedRegister, kUnusedRegister, 0,               1,
                         2,               4,               kUnusedRegister};
        ResetMaterialCaches();
        SetMaterialShaderConstants(kSkyMaterial);
        const float k = camera.farDistance * world->hdrSettings.SkyBoxFarLightingCoeff;
        Ps(d, 5, k, k, k, k);
    } else {
        // The mirrored light is a copy, so the world's own light keeps its height for the other
        // views.
        SWorldLight copy = light;
        if (mirror) copy.Position[1] = -copy.Position[1];
        d.EnableLighting(1);
        d.SetLight(0, &copy);
        ResetMaterialCaches();
        SetMaterialByIndex(kSkyMaterial);
        d.EnableLight(0, 1);
    }

    // One row per triangle, matching the corner order: a is (0, 1), b (0, 0), c (1, 0) and d (1,
    // 1). The shared corners a and c have equal values in both rows, so the image runs on across
    // the diagonal.
    static constexpr float kUv[2][6] = {{0, 1, 0, 0, 1, 0}, {0, 1, 1, 0, 1, 1}};
    for (const SFace& face : kFaces) {
        CTexture* texture = world->skyBoxSlots[face.slot].texture;
        // A slot without a texture leaves its side of the cube undrawn.
        if (texture == nullptr) continue;
        const int triangles[2][3] = {{face.corner[0], face.corner[1], face.corner[2]},
                                     {face.corner[0], face.corner[2], face.corner[3]}};
        for (int t = 0; t < 2; ++t) {
            float positions[9];
            float triangleNormals[9];
            for (int v = 0; v < 3; ++v) {
                for (int k = 0; k < 3; ++k) {
                    positions[3 * v + k] = corners[triangles[t][v]][k];
                    triangleNormals[3 * v + k] = normals[triangles[t][v]][k];
                }
                // Flips the per-triangle copy, not the corners array, since each corner is used
                // again by other faces.
                if (mirror) positions[3 * v + 1] = -positions[3 * v + 1];
            }
            d.DrawTexturedTriangle(positions, triangleNormals, kUv[t], 3, texture);
        }
    }
    // Depth state and clip plane are changed back here, but cull mode, fog and shaders stay as
    // set, so whatever is drawn next cannot count on their earlier values.
    d.SetDepthState(1, 1, 2);
    if (mirror || drawingRefraction != 0) d.EnableClipPlane(1);
}

namespace {

// The sun sphere scaled with the far distance and put at the world light,
// pulled inside the far distance towards the camera; where it is put.
CVector3 PlaceSunSphere(CWJObject& sun, const CCamera& camera, const CWorld& world) {
    const float far = camera.farDistance;
    const CVector3 p(camera.position.x, camera.position.y, camera.position.z);
    const SWorldLight& light = world.worldLight;
    // The factor is 1/1800: a sunRadius of 90 with a far distance of 1000 gives 90 * 1000 / 1800 =
    // 50.
    const float r = world.sunRadius * far * 0.00055555557f;
    CVector3 at(light.Position[0], light.Position[1], light.Position[2]);
    CVector3 offset(at.x - p.x, at.y - p.y, at.z - p.z);
    const float distance = std::sqrt(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z);
    // The sphere's whole diameter must fit within 95 percent of the far distance. With a far
    // distance of 1000 and r = 50, a light 5000 units away moves to (1000 - 100) * 0.95 = 855
    // units from the camera.
    if (!(0.95f * far >= distance + 2.0f * r) && distance >= 1e-8f) {
        const float k = (far - 2.0f * r) * 0.95f / distance;
        at = CVector3(p.x + offset.x * k, p.y + offset.y * k, p.z + offset.z * k);
    }
    CMatrix4& m = sun.m_objectMatrix;
    // Only the scale and the translation are written; the other elements keep what the object had.
    m.m[0] = r;
    m.m[5] = r;
    m.m[10] = r;
    m.m[12] = at.x;
    m.m[13] = at.y;
    m.m[14] = at.z;
    return at;
}

// The world's own objects that a frame places, by their slot: the sea
// surfaces, the under-water surface and the sun sphere.
constexpr int kOwnObjects = CWorld::kMaxSeaWaterObjects + 2;
// Slots below kMaxSeaWaterObjects are sea surfaces, the next is the under-water surface and the
// last the sun. An entry may be null, so callers test it.
CWJObject* OwnObject(const CWorld& world, int slot) {
    if (slot < CWorld::kMaxSeaWaterObjects) return world.seaWaterObjects[slot];
    return slot == CWorld::kMaxSeaWaterObjects ? world.underWaterObject : world.sunSphereObject;
}

}  // namespace

// Runs the write with the sea, under-water and sun objects placed for the scene view camera
// instead of the view drawn last, then puts their matrices back. Without a scene view camera they
// are written as they stand.
void CEngine::WriteAsTheWorldIs(const std::function<void()>& write) {
    // Comes before the matrices are copied, so whatever it changes in them belongs to the saved
    // state.
    MakeDueCubMapEnvForSeaWater();
    // The matrices as the views left them, put back after the write.
    CWJObject* own[kOwnObjects] = {};
    CMatrix4 left[kOwnObjects];
    if (world != nullptr) {
        for (int slot = 0; slot < kOwnObjects; ++slot) {
            own[slot] = OwnObject(*world, slot);
            if (own[slot] != nullptr) left[slot] = own[slot]->m_objectMatrix;
        }
        if (const CCamera* camera = sceneViewCamera) {
            // The bound leaves out the sun, which is placed separately below. Only x and z follow
            // the camera, so the surfaces keep their height.
            for (int slot = 0; slot < CWorld::kMaxSeaWaterObjects + 1; ++slot) {
                if (own[slot] == nullptr) continue;
                own[slot]->m_objectMatrix.m[12] = static_cast<double>(camera->position.x);
                own[slot]->m_objectMatrix.m[14] = static_cast<double>(camera->position.z);
            }
            if (CWJObject* sun = own[kOwnObjects - 1]) PlaceSunSphere(*sun, *camera, *world);
        }
    }
    write();
    // Only objects still the world's: the write builds none anew.
    if (world == nullptr) return;
    // Comparing the pointers first means an object that was replaced or removed during the write
    // is never touched through its old address.
    for (int slot = 0; slot < kOwnObjects; ++slot)
        if (own[slot] != nullptr && own[slot] == OwnObject(*world, slot)) own[slot]->m_objectMatrix = left[slot];
}

// Draws in two stages: the line cross, then the billboard disc if the device and the world allow
// it. The cross is pulled to 0.85 of the far distance and the disc follows PlaceSunSphere, so
// their places can differ.
void CEngine::RenderSun() {
    if (currentCamera == nullptr || world == nullptr || driverTable == nullptr) return;
    if (imposterGeneration != 0 || afterHDR != 0) return;
    DriverTable& d = *driverTable;
    const CCamera& camera = *currentCamera;
    const float far = camera.farDistance;
    const CVector3 p(camera.position.x, camera.position.y, camera.position.z);
    const SWorldLight& light = world->worldLight;
    const CVector3 lightAt(light.Position[0], light.Position[1], light.Position[2]);
    const CVector3 s = PullTowards(p, lightAt, kSunPull * far);

    static constexpr std::uint8_t kCrossColour[3] = {234, 252, 107};
    d.BeginDraw3D(kCrossColour, 2.0f);
    d.SetDrawColourAndSize(kCrossColour, 4.0f);
    // Six arms from the centre, 20 world units each; unlike the disc, they do not grow with the
    // far distance.
    static constexpr float kArms[6][3] = {{20, 0, 0}, {-20, 0, 0}, {0, 20, 0}, {0, -20, 0}, {0, 0, 20}, {0, 0, -20}};
    for (const auto& arm : kArms) d.DrawLine3DCurrentColour(s.x, s.y, s.z, s.x + arm[0], s.y + arm[1], s.z + arm[2]);

    CWJObject* sun = world->sunSphereObject;
    CPatch* patch = sun != nullptr ? sun->GetPatch(0) : nullptr;
    CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
    SRenderSet* set = grid != nullptr ? grid->GetRenderSet(0) : nullptr;
    // The chain above yields null if any link from the sun object to its render set is absent, so
    // one test covers them. Fog or a disabled sun also ends here, with the cross already drawn.
    if (set == nullptr || d.GetPixelShaderModel() < 5 || fogOn != 0 || world->sunEnabled == 0) return;

    // This changes the world's own object and is not undone after drawing, which is why
    // WriteAsTheWorldIs places the sphere again for its write.
    const CVector3 at = PlaceSunSphere(*sun, camera, *world);
    CMatrix4& m = sun->m_objectMatrix;
    d.SetVertexShader(world->FindShader("vs1_1_sun.vsh"));
    d.SetPixelShader(world->FindShader("ps2_0_sun.psh"));
    CMatrix4 mv;
    CMatrix4 mvp;
    m.Multiply(camera.view, &mv);
    mv.Multiply(camera.projection, &mvp);
    UploadTransposed(d, 0, mvp);
    // The direction is measured from the world origin, not from the camera; a sun at the origin
    // gives a zero vector instead of a division by zero.
    const float length = std::sqrt(at.x * at.x + at.y * at.y + at.z * at.z);
    const float k = length >= 1e-8f ? 1.0f / length : 1.0f;
    Vs(d, 4, at.x * k, at.y * k, at.z * k, 0.0f);
    Vs(d, 5, 1.0f, 0.0f, 0.0f, 0.0f);
    const float strength = world->sunStrength;
    const float shininess = world->sunShininess;
    Ps(d, 0, strength, strength, strength, strength);
    Ps(d, 1, shininess, shininess, shininess, shininess);
    Ps(d, 2, world->sunColor[0], world->sunColor[1], world->sunColor[2], world->sunColor[3]);
    d.SetCullMode(1);
    d.SetDepthState(1, 2, 2);
    d.SetAlphaTest(2, 0, 0);
    d.SetAlphaBlend(1, 2, 2);
    d.DrawIndexedVIB(set);
    // Blending and alpha test are set again after the disc, while cull mode and depth state stay
    // as it needed them.
    d.SetAlphaBlend(2, 0, 0);
    d.SetAlphaTest(2, 0, 0);
}
