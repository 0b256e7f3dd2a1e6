/*
 * Checks the workers that draw the objects of one material kind, in two parallel walks:
 * DrawMaterialKind for the fixed pipeline and DrawMaterialKindShader for shaders. A PassWorld
 * supplies an engine, a world, a fake driver and ready render sets; a test adds objects, sets
 * engine or object flags, runs a walk and looks at which sets, matrices, materials and textures
 * reached the driver. Both walks read their mode from engine fields such as drawingReflection or
 * carMode, so these must be set before the call. The material setters are also tested directly,
 * including what they remember between calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/CWJObjectRef.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/SWorldMaterial.h"
#include "tests/Engine/EngineTestSupport.h"
#include "tests/Engine/EnginePassSupport.h"
#include "tests/Engine/EngineWorldSupport.h"

namespace {

// It selects the slot in both m_renderSets of a grid and m_shaderUsed of an object, so the two
// have to agree for anything to be drawn.
constexpr int kIndex = 1;  // the shader index the tests draw
constexpr int kKind = 0x1001;

CMatrix4 Identity() {
    CMatrix4 m;
    m.SetIdentity();
    return m;
}

}  // namespace

// Each row changes one condition and tells whether either walk still draws the object. The two
// walks agree except for water materials in a mirror or refraction pass, which the fixed walk
// leaves out and the shader walk draws.
TEST(CEnginePassWorkers, ObjectFilterOfTheFixedAndShaderWalks) {
    struct Row {
        const char* name;
        // The lambdas capture nothing, so they convert to this plain function pointer.
        void (*set)(CEngine&, CWJObject*);
        bool fixedDraws;
        bool shaderDraws;
    };
    const Row rows[] = {
        {"plain", [](CEngine&, CWJObject*) {}, true, true},
        {"out of view", [](CEngine&, CWJObject* o) { o->m_frameVisible = 0; }, false, false},
        {"hidden", [](CEngine&, CWJObject* o) { o->m_hidden = 1; }, false, false},
        {"frozen", [](CEngine&, CWJObject* o) { o->m_frozen = 1; }, false, false},
        {"kind unused", [](CEngine&, CWJObject* o) { o->m_shaderUsed[kIndex] = 0; }, false, false},
        {"excluded", [](CEngine& e, CWJObject* o) { e.exclusion = 1; e.excludedObject = o; }, false, false},
        {"excluded, flag off", [](CEngine& e, CWJObject* o) { e.excludedObject = o; }, true, true},
        {"mirror without 0x10", [](CEngine& e, CWJObject*) { e.drawingReflection = 1; }, false, false},
        {"mirror with 0x10",
         [](CEngine& e, CWJObject* o) {
             // The reflection bit has to be in m_graphicFlags. The next row puts the same value
             // into m_objectFlags and expects nothing drawn.
             e.drawingReflection = 1;
             o->m_graphicFlags = CWJObject::kGraphicWaterReflection;
         },
         true, true},
        {"mirror with 0x10 in the game flags only",
         [](CEngine& e, CWJObject* o) {
             e.drawingReflection = 1;
             o->m_objectFlags = 0x10;
         },
         false, false},
        {"mirror, water material",
         [](CEngine& e, CWJObject* o) {
             e.drawingReflection = 1;
             o->m_graphicFlags = CWJObject::kGraphicWaterReflection;
             // Common material 4 is the water material of this table; it alone changes the result
             // of the fixed walk from the row "mirror with 0x10".
             o->m_commonMaterialIndex = 4;
         },
         false, true},
        {"refraction without 0x20",
         [](CEngine& e, CWJObject* o) {
             // The reflection bit does not let an object into the refraction pass: the two passes
             // test separate bits.
             e.drawingRefraction = 1;
             o->m_graphicFlags = CWJObject::kGraphicWaterReflection;
         },
         false, false},
        {"refraction with 0x20 in the game flags only",
         [](CEngine& e, CWJObject* o) {
             e.drawingRefraction = 1;
             o->m_objectFlags = 0x20;
         },
         false, false},
        {"refraction, water material",
         [](CEngine& e, CWJObject* o) {
             e.drawingRefraction = 1;
             o->m_graphicFlags = CWJObject::kGraphicWaterRefraction;
             o->m_commonMaterialIndex = 4;
         },
         false, true},
        {"monopolistic non-member", [](CEngine& e, CWJObject*) { e.monopolisticMode = 1; }, false, false},
        {"inserted hidden by menu", [](CEngine& e, CWJObject*) { e.drawInserted = 0; }, false, false},
        {"road toggle leaves inserted", [](CEngine& e, CWJObject*) { e.drawRoad = 0; e.drawLandscape = 0; }, true,
         true},
        {"car mode skipping car objects",
         [](CEngine& e, CWJObject* o) {
             // carMode is on together with one of two selectors: skipCarObjects drops the objects
             // that carry the cube-map bit, and onlyCarObjects keeps just those.
             e.carMode = 1;
             e.skipCarObjects = 1;
             o->m_graphicFlags = CWJObject::kGraphicCubeMapEnv;
         },
         false, false},
        {"car mode only car objects, plain object",
         [](CEngine& e, CWJObject*) {
             e.carMode = 1;
             e.onlyCarObjects = 1;
         },
         false, false},
        {"car mode only car objects, car object",
         [](CEngine& e, CWJObject* o) {
             e.carMode = 1;
             e.onlyCarObjects = 1;
             o->m_graphicFlags = CWJObject::kGraphicCubeMapEnv;
         },
         true, true},
        {"car mode only car objects, 0x2 in the game flags only",
         [](CEngine& e, CWJObject* o) {
             e.carMode = 1;
             e.onlyCarObjects = 1;
             o->m_objectFlags = 0x2;
         },
         false, false},
    };
    const CMatrix4 identity = Identity();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (const bool shader : {false, true}) {
            // A new world for each walk, so the fixed walk cannot leave calls, flags or a
            // remembered material to the shader walk.
            PassWorld w;
            CWJObject* object = w.Add(kIndex);
            row.set(w.engine, object);
            if (shader) {
                w.engine.DrawMaterialKindShader(kKind, kIndex, &identity, &identity, 0, 1, 2, 3, 4, 5);
                EXPECT_EQ(w.Drawn().size(), row.shaderDraws ? 1u : 0u) << "shader walk";
            } else {
                w.engine.DrawMaterialKind(kKind, kIndex);
                EXPECT_EQ(w.Drawn().size(), row.fixedDraws ? 1u : 0u) << "fixed walk";
            }
        }
    }
}

// With car mode on, this kind is shared out by graphic flag 2: the fixed walk takes the object
// without it, the shader walk the object with it. Each object is thus drawn exactly once over the
// two walks.
TEST(CEnginePassWorkers, CarReflectionKindSplitsCarObjectsBetweenTheWalks) {
    const CMatrix4 identity = Identity();
    for (const std::uint32_t flags : {0u, 2u}) {
        PassWorld w;
        CWJObject* object = w.Add(kIndex);
        object->m_graphicFlags = flags;
        w.engine.carMode = 1;
        w.engine.DrawMaterialKind(0x10001011, kIndex);
        EXPECT_EQ(w.Drawn().size(), flags == 0 ? 1u : 0u);
        // The calls of the fixed walk are dropped, or its draw would be counted for the shader
        // walk too.
        w.fake.ClearCalls();
        w.engine.DrawMaterialKindShader(0x10001011, kIndex, &identity, &identity, 0, 1, 2, 3, 4, 5);
        EXPECT_EQ(w.Drawn().size(), flags == 2 ? 1u : 0u);
    }
}

// A level of -1 means full detail, which uses the main grid even when a LOD grid exists. From
// level 0 up the LOD grid is wanted; if it is absent, a landscape patch draws nothing, and another
// patch falls back to its main grid unless the object has a texture pack of its own.
TEST(CEnginePassWorkers, LevelOfDetailGridChoice) {
    struct Row {
        const char* name;
        bool landscape;
        bool ownPack;
        bool lodGrid;
        int level;
        int drawn;  // 0 main grid, 1 LOD grid, -1 nothing
    };
    const Row rows[] = {
        {"full detail", false, false, true, -1, 0},
        {"LOD grid present", false, false, true, 1, 1},
        {"landscape without LOD grid", true, false, false, 0, -1},
        {"landscape with LOD grid", true, false, true, 2, 1},
        {"other patch without LOD grid, no pack", false, false, false, 1, 0},
        {"other patch without LOD grid, own pack", false, true, false, 1, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PassWorld w;
        CWJObject* object = w.Add(kIndex);
        CPatch* patch = object->GetPatch(0);
        patch->m_landscape = row.landscape ? 1 : 0;
        if (row.lodGrid) {
            // The rows with a LOD grid fill slot 0 alone, and levels 1 and 2 both end up drawing
            // it.
            CPolygonsGrid* lod = patch->AllocatePolygonsGridLOD(0);
            ASSERT_NE(lod, nullptr);
            // A render set of its own makes the grid recognisable: Drawn gives 1 for it and 0 for
            // the main grid, which uses the first set.
            lod->m_renderSets[kIndex] = &w.sets[1];
            w.grids.push_back(lod);
            w.indices.push_back(kIndex);
        }
        CTexturePack* pack = nullptr;
        if (row.ownPack) {
            pack = reinterpret_cast<CTexturePack*>(&w.sets[7]);  // only tested for presence
            object->m_texturePack = pack;
        }
        object->m_levelOfDetail = row.level;
        w.engine.DrawMaterialKind(kKind, kIndex);
        // The pointer leads into w.sets and not to a real pack, so it is taken off the object
        // before w is destroyed.
        object->m_texturePack = nullptr;
        const std::vector<int> expected = row.drawn < 0 ? std::vector<int>{} : std::vector<int>{row.drawn};
        EXPECT_EQ(w.Drawn(), expected);
    }
}

// A reflected point keeps x and z and moves from y to 2h - y, with h the sea level. A refracted
// object is placed with its own matrix unchanged.
TEST(CEnginePassWorkers, MirrorPassPlacesTheTrueReflectionAndRefractionACopy) {
    PassWorld w;
    w.engine.world->seaLevel = 5.0f;
    CWJObject* object = w.Add(kIndex);
    object->m_graphicFlags = CWJObject::kGraphicWaterReflection | CWJObject::kGraphicWaterRefraction;
    object->m_objectMatrix = Translation(3, 2, 4);
    w.engine.drawingReflection = 1;
    w.engine.DrawMaterialKind(kKind, kIndex);
    auto matrices = w.fake.CallsOf(&DriverTable::SetWorldMatrix);
    ASSERT_EQ(matrices.size(), 1u);
    // With the sea at 5 and the object at y 2, the mirrored origin lies at 2 * 5 - 2 = 8. The -1
    // on the diagonal turns the object's up axis downwards.
    CMatrix4 expected = Translation(3, 8, 4);  // 2h - y
    expected.m[5] = -1.0;
    for (int i = 0; i < 16; ++i) EXPECT_DOUBLE_EQ(matrices[0].Matrix().m[i], expected.m[i]) << i;

    // Turned 90 degrees about x: y goes to z, z to -y; the mirror flips the
    // y column, so the local z axis points down instead of up.
    CMatrix4 turned = Translation(0, 2, 0);
    turned.m[5] = 0.0;
    turned.m[6] = 1.0;
    turned.m[9] = -1.0;
    turned.m[10] = 0.0;
    // The first matrix has no rotation and could not tell a flipped row from a flipped column;
    // this one can.
    object->m_objectMatrix = turned;
    w.fake.ClearCalls();
    w.engine.DrawMaterialKind(kKind, kIndex);
    matrices = w.fake.CallsOf(&DriverTable::SetWorldMatrix);
    ASSERT_EQ(matrices.size(), 1u);
    // Local points land on the mirror images of their world places in y = 5.
    const CSpaceVertex locals[] = {P(0, 0, 1), P(0, 1, 0), P(1, 0, 0)};
    // For the local point (0, 0, 1) the turned matrix gives world y 2 - 1 = 1, so its mirror image
    // must lie at 10 - 1 = 9. Comparing points checks the effect of the matrix whatever its
    // layout.
    for (const CSpaceVertex& local : locals) {
        CSpaceVertex world = local;
        turned.TransformPoint(&world);
        CSpaceVertex mirrored = local;
        matrices[0].Matrix().TransformPoint(&mirrored);
        EXPECT_NEAR(mirrored.x, world.x, 1e-6f);
        EXPECT_NEAR(mirrored.y, 10.0f - world.y, 1e-6f);
        EXPECT_NEAR(mirrored.z, world.z, 1e-6f);
    }

    // One flag is cleared before the other is set, so that a single mode is on during the draw.
    w.engine.drawingReflection = 0;
    w.engine.drawingRefraction = 1;
    w.fake.ClearCalls();
    w.engine.DrawMaterialKind(kKind, kIndex);
    matrices = w.fake.CallsOf(&DriverTable::SetWorldMatrix);
    ASSERT_EQ(matrices.size(), 1u);
    for (int i = 0; i < 16; ++i) EXPECT_DOUBLE_EQ(matrices[0].Matrix().m[i], turned.m[i]) << i;
}

// The material is set once and then serves the object and its instance, while each of the two gets
// its own world matrix just before its draw.
TEST(CEnginePassWorkers, FixedWalkTraceOfOneObjectAndItsInstance) {
    PassWorld w;
    CWJObject* object = w.Add(kIndex);
    object->m_commonMaterialIndex = 3;
    object->m_objectMatrix = Translation(1, 2, 3);
    CWJObjectRef* ref = object->AddNewRefWJObject();
    ASSERT_NE(ref, nullptr);
    ref->m_matrix = Translation(7, 0, 0);
    // An instance has its own in-view flag, apart from that of the object it repeats.
    ref->m_frameVisible = 1;
    w.engine.DrawMaterialKind(kKind, kIndex);

    const std::vector<std::string> names = {"SetMaterial", "SetWorldMatrix", "DrawVIBByMaterialKind",
                                            "SetWorldMatrix", "DrawVIBByMaterialKind"};
    EXPECT_EQ(w.fake.CallNames(), names);
    const auto draws = w.fake.CallsOf(&DriverTable::DrawVIBByMaterialKind);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].Ptr(0), &w.sets[0]);
    EXPECT_EQ(draws[0].Int(1), kKind);
    // Arguments 6 to 9 are expected to hold 0, 1, 2 and 3, in this order.
    for (std::size_t i = 6; i < 10; ++i) EXPECT_EQ(draws[0].Int(i), static_cast<int>(i) - 6);
    const auto matrices = w.fake.CallsOf(&DriverTable::SetWorldMatrix);
    EXPECT_DOUBLE_EQ(matrices[0].Matrix().m[13], 2.0);
    // The instance's matrix is used by itself: combined with the object's, x would be 1 + 7 = 8
    // and not 7.
    EXPECT_DOUBLE_EQ(matrices[1].Matrix().m[12], 7.0);
    // The instance counts as a drawn object of its own, and its polygons are added as well: 24 is
    // twice the 12 of one draw.
    EXPECT_EQ(w.engine.objectsDrawn, 2);
    EXPECT_EQ(w.engine.polygonsDrawn, 24);
    EXPECT_EQ(w.engine.waterDrawn, 0);
    // The sum is 0 just when the field holds all ones, so this check fails for that value alone.
    EXPECT_NE(w.grids[0]->m_lastDrawnTime + 1, 0u);
    EXPECT_EQ(w.grids[0]->m_culled, 0);
}

// Kinds 0x11001 and 0x21001 count as water and raise waterDrawn; the plain 0x1001 leaves it at 0.
// A new world for each kind keeps a byte set by one from passing on to the next.
TEST(CEnginePassWorkers, WaterKindsSetTheWaterDrawnByte) {
    for (const int kind : {0x1001, 0x11001, 0x21001}) {
        PassWorld w;
        w.Add(kIndex);
        w.engine.DrawMaterialKind(kind, kIndex);
        EXPECT_EQ(w.engine.waterDrawn, kind == 0x1001 ? 0 : 1) << std::hex << kind;
    }
}

TEST(CEnginePassWorkers, NullObjectDrawsNothing) {
    PassWorld w;
    const CMatrix4 identity = Identity();
    // The calls for a single object take the pointer straight from the caller, so both have to
    // accept null and return before any driver call, matrices and material included.
    w.engine.DrawObjectMaterialKind(nullptr, kKind, kIndex);
    w.engine.DrawObjectMaterialKindShader(nullptr, kKind, kIndex, &identity, &identity, 0, 1, 2, 3, 4, 5);
    EXPECT_TRUE(w.fake.Calls().empty());
}

TEST(CEnginePassWorkers, ImposterGenerationDrawsOnlyTheSourceWithImposterMaterial) {
    PassWorld w;
    CWJObject* source = w.Add(kIndex);
    CWJObject* other = w.Add(kIndex);
    // The source is drawn although it is marked as out of view, since imposter generation skips
    // that test.
    source->m_frameVisible = 0;  // not consulted
    (void)other;
    w.engine.world->materials[151].Diffuse[0] = 0.5f;
    w.engine.imposterGeneration = 1;
    w.engine.imposterSourceObject = source;
    const CMatrix4 identity = Identity();
    // The shader walk comes first so that the empty call list can be checked before the fixed walk
    // adds to it.
    w.engine.DrawMaterialKindShader(kKind, kIndex, &identity, &identity, 0, 1, 2, 3, 4, 5);
    EXPECT_TRUE(w.fake.Calls().empty());
    w.engine.DrawMaterialKind(kKind, kIndex);
    // The source was added first and has number 0; the second object is visible and still left
    // out.
    EXPECT_EQ(w.Drawn(), std::vector<int>{0});
    const auto materials = w.fake.CallsOf(&DriverTable::SetMaterial);
    ASSERT_EQ(materials.size(), 1u);
    // The 0.5 shows that material 151 is sent in place of the object's own.
    EXPECT_FLOAT_EQ(materials[0].Record<SWorldMaterial>().Diffuse[0], 0.5f);
    // Drawing an imposter's source does not count towards the objects drawn.
    EXPECT_EQ(w.engine.objectsDrawn, 0);
}

TEST(CEnginePassWorkers, MaterialCacheAndOutOfRangeIndex) {
    PassWorld w;
    CWorld& world = *w.engine.world;
    world.materials[0].Diffuse[1] = 0.25f;
    world.materials[10].Diffuse[1] = 0.5f;
    struct Step {
        std::uint16_t index;
        bool applied;
        float green;
    };
    // The order of the steps matters, as the engine remembers the material set last. Index 10 is
    // sent once and skipped when repeated, while 200 is sent both times. The indices 1024 and
    // 65535 fall back to material 0, recognised by its green of 0.25.
    const Step steps[] = {{10, true, 0.5f},  {10, false, 0.0f},  {200, true, 0.0f},
                          {200, true, 0.0f}, {1024, true, 0.25f}, {65535, true, 0.25f}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.index);
        // This empties the list of recorded calls but not the engine's memory of the current
        // material, which the second step depends on.
        w.fake.ClearCalls();
        w.engine.SetMaterialByIndex(step.index);
        const auto calls = w.fake.CallsOf(&DriverTable::SetMaterial);
        ASSERT_EQ(calls.size(), step.applied ? 1u : 0u);
        if (step.applied) {
            EXPECT_FLOAT_EQ(calls[0].Record<SWorldMaterial>().Diffuse[1], step.green);
        }
    }
}

TEST(CEnginePassWorkers, OffsetsAreAddedAndClamped) {
    PassWorld w;
    CWorld& world = *w.engine.world;
    // Cleared first, so that the sums below start from known values in the fields that are not set
    // here.
    world.materials[5] = SWorldMaterial{};
    world.materials[5].Diffuse[0] = 0.8f;
    world.materials[5].Ambient[1] = 0.2f;
    world.lightingOffsets.Diffuse[0] = 0.5f;   // 1.3 sent as 1
    world.lightingOffsets.Ambient[1] = -0.5f;  // below 0 sent as 0
    world.materials[5].HDRDiffuse[0] = 69000.0f;
    world.lightingOffsets.HDRDiffuse[0] = 1000.0f;  // 70000 sent as 65504
    world.materials[5].Power = 9.0f;

    w.engine.SetMaterialByIndex(5);
    // Each sum is limited by itself: 0.8 + 0.5 ends at 1, and 0.2 - 0.5 ends at 0. Power is not
    // limited to 1 and arrives as 9.
    const SWorldMaterial fixed = w.fake.CallsOf(&DriverTable::SetMaterial).at(0).Record<SWorldMaterial>();
    EXPECT_FLOAT_EQ(fixed.Diffuse[0], 1.0f);
    EXPECT_FLOAT_EQ(fixed.Ambient[1], 0.0f);
    EXPECT_FLOAT_EQ(fixed.Power, 9.0f);

    // A register number has to be given for a value to be sent. With three of them set, two pixel
    // constants and one vertex constant are expected and nothing for the rest.
    w.engine.passRegisters.diffuse = 3;
    w.engine.passRegisters.power = 6;
    w.engine.passRegisters.vertexPower = 9;
    w.engine.hdrTarget = 1;
    w.engine.SetMaterialShaderConstants(5);
    const auto pixel = w.fake.CallsOf(&DriverTable::SetPixelShaderConstant);
    ASSERT_EQ(pixel.size(), 2u);
    EXPECT_EQ(pixel[0].Int(0), 3);
    // With the HDR target on, the limited HDR diffuse is added to the limited plain one: 1 + 65504
    // for red. Each part is capped before the addition, so the sum may pass the cap.
    EXPECT_EQ(pixel[0].Floats(), (std::vector<float>{1.0f + 65504.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(pixel[1].Int(0), 6);
    // The power is a single number and is repeated in the four components of its register.
    EXPECT_EQ(pixel[1].Floats(), (std::vector<float>{9, 9, 9, 9}));
    const auto vertex = w.fake.CallsOf(&DriverTable::SetVertexShaderConstant);
    ASSERT_EQ(vertex.size(), 1u);
    EXPECT_EQ(vertex[0].Int(0), 9);
}

TEST(CEnginePassWorkers, SunRegisterCarriesTheCappedSunIntensityNotTheEmissiveColour) {
    PassWorld w;
    SHDRSettings& hdr = w.engine.world->hdrSettings;
    hdr.IntensityRed = 2.0f;
    hdr.IntensityGreen = 70000.0f;  // capped
    hdr.IntensityBlue = 0.5f;
    // The emissive colour gets a value found nowhere else in the test, so a 7 in the register
    // would show that the wrong fields were read.
    hdr.EmissiveRed = hdr.EmissiveGreen = hdr.EmissiveBlue = 7.0f;
    w.engine.passRegisters.sunIntensity = 4;
    w.engine.SetMaterialShaderConstants(5);
    const auto pixel = w.fake.CallsOf(&DriverTable::SetPixelShaderConstant);
    ASSERT_EQ(pixel.size(), 1u);
    EXPECT_EQ(pixel[0].Int(0), 4);
    // Each colour is capped by itself: green drops from 70000 to 65504, while red and blue pass
    // unchanged. The fourth component is 1.
    EXPECT_EQ(pixel[0].Floats(), (std::vector<float>{2.0f, 65504.0f, 0.5f, 1.0f}));
}

TEST(CEnginePassWorkers, ShaderWalkUploadsMatricesWithDepthBiasAndEnvironmentTextures) {
    PassWorld w;
    CWJObject* object = w.Add(kIndex);
    object->m_objectMatrix = Translation(1, 2, 3);
    // Register 0 is a valid place and is written like any other, so a register that is not in use
    // cannot be marked by 0.
    w.engine.passRegisters.worldViewProjection = 0;
    w.engine.passRegisters.world = 8;
    // With identity for both matrices the combined matrix equals the object's own, so the bias is
    // the sole difference between the two uploads.
    const CMatrix4 identity = Identity();
    w.engine.DrawMaterialKindShaderBiased(kKind, kIndex, &identity, &identity, 0.25f, 10, 11, 12, 13, 14, 15);
    const auto vertex = w.fake.CallsOf(&DriverTable::SetVertexShaderConstant);
    ASSERT_EQ(vertex.size(), 2u);
    EXPECT_EQ(vertex[0].Int(0), 0);
    // Four registers of four floats each, which makes the 16 floats read below.
    EXPECT_EQ(vertex[0].Int(2), 4);
    // Transposed: the translation is the fourth column; float 11 gets the bias.
    const std::vector<float> wvp = vertex[0].Floats();
    ASSERT_EQ(wvp.size(), 16u);
    EXPECT_FLOAT_EQ(wvp[3], 1.0f);
    EXPECT_FLOAT_EQ(wvp[7], 2.0f);
    // The object's z of 3 plus the bias of 0.25. The plain world matrix below keeps its 3, so the
    // bias moves the depth without moving the world position the shader works with.
    EXPECT_FLOAT_EQ(wvp[11], 3.25f);
    EXPECT_FLOAT_EQ(vertex[1].Floats()[11], 3.0f);
    const auto draws = w.fake.CallsOf(&DriverTable::DrawVIBByMaterialKindShader);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].Ptr(6), nullptr);  // no cube-map pack
    // The six numbers given to the walk arrive unchanged and in order as arguments 8 to 13:
    // argument 8 holds 10 and argument 13 holds 15.
    for (std::size_t i = 8; i < 14; ++i) EXPECT_EQ(draws[0].Int(i), static_cast<int>(i) + 2);
    EXPECT_EQ(w.engine.polygonsDrawn, 7);
}

// The environment a shader draw of a reflecting kind gets, for an object and
// for an instance of it: the world's cube map when it has one, else the sky's
// (the sea surface's own, drawn of the sky alone), so that no polygon waits
// for a generator to be drawn. While the faces of a cube map are drawn (the
// exclusion on) it is the sky's whatever else there is, so that no map is
// drawn while it is sampled and none that an earlier run left shows.
TEST(CEnginePassWorkers, AReflectionTakesTheWorldsCubeMapElseTheSkysAndOnlyTheSkysWhileOneIsTaken) {
    struct Row {
        const char* what;
        bool worldMap;
        bool skyMap;
        bool takingCubeMap;
        const char* expected;  // "world", "sky" or "none"
    };
    const Row rows[] = {
        {"both", true, true, false, "world"},
        {"the world's alone", true, false, false, "world"},
        {"the sky's alone", false, true, false, "sky"},
        {"none", false, false, false, "none"},
        {"both, a cube map being taken", true, true, true, "sky"},
        {"the world's alone, a cube map being taken", true, false, true, "none"},
    };
    const CMatrix4 identity = Identity();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        PassWorld w;
        CWJObject* object = w.Add(kIndex);
        CWJObjectRef* ref = object->AddNewRefWJObject();
        ASSERT_NE(ref, nullptr);
        // Without this the instance would count as out of view and there would be two draws
        // instead of three.
        ref->m_frameVisible = 1;
        CWorld& world = *w.engine.world;
        const CTexture* worldMap = nullptr;
        const CTexture* skyMap = nullptr;
        if (row.worldMap) {
            CTexturePack* pack = world.CreateCubMapEnvTextures();
            ASSERT_NE(pack, nullptr);
            worldMap = pack->AddNewTexture();
        }
        if (row.skyMap) {
            // The sky's map is kept with the second sea-water object and not with the world
            // itself, so that object has to exist first.
            world.seaWaterObjects[1] = new CWJObject;
            CTexturePack* pack = world.seaWaterObjects[1]->CreateCubMapEnvTextures();
            ASSERT_NE(pack, nullptr);
            skyMap = pack->AddNewTexture();
        }
        const CTexture* expected = std::string(row.expected) == "world" ? worldMap
                                   : std::string(row.expected) == "sky" ? skyMap
                                                                        : nullptr;
        // No excluded object is named, so the object is still drawn and the switch changes nothing
        // but the choice of the map.
        if (row.takingCubeMap) w.engine.exclusion = 1;
        w.engine.DrawMaterialKindShader(0x1011, kIndex, &identity, &identity, 0, 2, 3, 4, 1, 5);
        // The walk gives two draws, the object and its instance; this call adds the object alone
        // and does not follow its instances. Hence three draws, which must agree on the texture.
        w.engine.DrawObjectMaterialKindShader(object, 0x1011, kIndex, &identity, &identity, 0, 2, 3, 4, 1, 5);
        w.engine.exclusion = 0;
        const auto draws = w.fake.CallsOf(&DriverTable::DrawVIBByMaterialKindShader);
        ASSERT_EQ(draws.size(), 3u);
        EXPECT_EQ(draws[0].Ptr(6), expected) << "the object";
        EXPECT_EQ(draws[1].Ptr(6), expected) << "its instance";
        EXPECT_EQ(draws[2].Ptr(6), expected) << "the object drawn alone";
    }
}

// Either condition is enough: a quality of 1, or an override of 2 at quality 0. An override of -1
// or 1 leaves the choice to the quality.
TEST(CEnginePassWorkers, SeaWaterTakesTheRealTimeTexturesWithHighQualityOrTechniqueTwo) {
    struct Row {
        std::uint8_t quality;
        std::int8_t technique;
        bool realTime;
    };
    const Row rows[] = {{0, -1, false}, {1, -1, true}, {0, 2, true}, {0, 1, false}};
    const CMatrix4 identity = Identity();
    for (const Row& row : rows) {
        // Packs both settings into one number for the failure text: technique 2 at quality 0 reads
        // 20, and technique -1 at quality 1 reads -9.
        SCOPED_TRACE(static_cast<int>(row.technique) * 10 + row.quality);
        PassWorld w;
        w.Add(kIndex);
        int reflection = 0;
        int refraction = 0;
        // The addresses of two local integers serve as recognisable pointers; they are compared
        // and never read as textures.
        w.engine.world->reflectionTexture = reinterpret_cast<CTexture*>(&reflection);
        w.engine.world->refractionTexture = reinterpret_cast<CTexture*>(&refraction);
        w.engine.waterQuality = row.quality;
        w.engine.waterTechniqueOverride = row.technique;
        w.engine.DrawMaterialKindShader(0x21001, kIndex, &identity, &identity, 0, 1, 2, 3, 4, 5);
        // Taken back before the first assertion that can leave the test early, so the world is not
        // destroyed while it still points at local integers.
        w.engine.world->reflectionTexture = nullptr;
        w.engine.world->refractionTexture = nullptr;
        const auto draws = w.fake.CallsOf(&DriverTable::DrawVIBByMaterialKindShader);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].Ptr(6), row.realTime ? static_cast<const void*>(&reflection) : nullptr);
        EXPECT_EQ(draws[0].Ptr(7), row.realTime ? static_cast<const void*>(&refraction) : nullptr);
        // The water byte is set whichever textures were chosen, since it depends on the kind
        // drawn.
        EXPECT_EQ(w.engine.waterDrawn, 1);
    }
}
