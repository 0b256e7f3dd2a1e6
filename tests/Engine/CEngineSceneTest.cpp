/*
 * Runs the engine's scene drawing against a fake driver that records the calls made to it, and
 * checks those recordings rather than pixels. SceneWorld supplies the engine, the fake and a
 * camera; a test sets engine fields, calls RenderSceneMaterials for one dispatch or
 * RenderPerspectiveScene for a whole scene, then compares call names, dumped arguments, counts or
 * a stored trace. The dispatch and scene counters are static members shared by the tests in the
 * process, so SceneWorld zeroes them on construction. Textures are often just addresses of ints,
 * which have to be taken out of the world again before it is torn down.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <string>
#include <vector>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Engine/CHDRLighting.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Foundation/CGeomPlane.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/Engine/EnginePassSupport.h"
#include "tests/Engine/TraceFixture.h"
#include "platform/win32/Clock.h"

namespace {

// The clock of the whole-scene traces (the water pass reads it) fixed.
std::uint32_t FixedClock() { return 5000; }
// Swaps the clock for the lifetime of the object. The destructor hands in nullptr, so FixedClock
// does not stay installed for later tests even when a failed ASSERT leaves the test early. It has
// to be alive while the scene is drawn, or the time-dependent arguments in the trace would differ
// from run to run.
struct FixedTime {
    FixedTime() { win32::SetClockForTests(&FixedClock); }
    ~FixedTime() { win32::SetClockForTests(nullptr); }
};

// A pass world with a perspective camera, every scene slot allowed and the
// program-wide counters reset.
struct SceneWorld : PassWorld {
    CCamera camera = PerspectiveCamera();
    // Only the addresses of these two ints matter. They are cast to CTexture pointers and
    // recognised again in the recorded calls, so nothing may read them as textures.
    int reflection = 0;
    int refraction = 0;
    SceneWorld() {
        ExpectSceneSlots();
        SetDevice(0);
        camera.farDistance = 1000.0f;
        engine.currentCamera = &camera;
        // The counters are static and outlive an engine. Without the reset, a test that depends on
        // the dispatch number, such as the one for dispatches 1, 5 and 10, would depend on which
        // tests ran before it.
        CEngine::dispatchCounter = 0;
        CEngine::sceneCounter = 0;
    }
    // A derived destructor body runs before the base is destroyed, so the base's teardown finds
    // null here and not the addresses of two ints. Real textures have to be released before this
    // point, because their pointers are simply overwritten.
    ~SceneWorld() {
        engine.world->reflectionTexture = nullptr;
        engine.world->refractionTexture = nullptr;
    }
    // Kept apart from the constructor so that a test opts in to water targets; the last test
    // relies on both pointers starting out unset.
    void WithWaterTargets() {
        engine.world->reflectionTexture = reinterpret_cast<CTexture*>(&reflection);
        engine.world->refractionTexture = reinterpret_cast<CTexture*>(&refraction);
    }
    // Lists the first argument of the PushRenderTarget calls in the order they were recorded since
    // the last ClearCalls. Comparing the whole list therefore checks the order of the passes as
    // well as their presence.
    std::vector<const void*> Targets() const {
        std::vector<const void*> targets;
        for (const FakeDriverCall& call : fake.CallsOf(&DriverTable::PushRenderTarget)) targets.push_back(call.Ptr(0));
        return targets;
    }
};

// Copies count names starting at from. There is no range check: from + count must not exceed
// names.size(), and a caller that passes names.size() - 3 needs at least three recorded calls.
std::vector<std::string> Slice(const std::vector<std::string>& names, std::size_t from, std::size_t count) {
    return std::vector<std::string>(names.begin() + static_cast<std::ptrdiff_t>(from),
                                    names.begin() + static_cast<std::ptrdiff_t>(from + count));
}

}  // namespace

// Pins the fixed calls around the draws of one dispatch on an empty world: the opening states, the
// sky box's states, the scene's addressing and light, and the closing three calls. The order is
// compared exactly, so moving a state change in the dispatch shows up here even if the picture
// would be the same.
TEST(CEngineScene, DispatchPrologueAndEpilogue) {
    SceneWorld w;
    w.engine.RenderSceneMaterials();
    const std::vector<FakeDriverCall>& c = w.fake.Calls();
    std::vector<std::string> prologue;
    // The bound on c.size() turns a trace that is too short into a readable mismatch with the
    // expected list instead of a read past its end.
    for (std::size_t i = 0; i < 22 && i < c.size(); ++i) prologue.push_back(c[i].Dump());
    // No sky face is textured: the sky box sets its states and draws none.
    const std::vector<std::string> expected = {
        "SetWorldMatrix(ptr) {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}",
        "SetCullMode(2)",
        "SetDepthState(1, 1, 2)",
        "SetFillMode(4)",
        "SetTextureFilter(0, 2, 2)",
        "SetTextureFilter(1, 2, 2)",
        "SetTextureFilter(2, 2, 2)",
        "SetTextureFilter(3, 2, 2)",
        "SetTextureFilter(4, 2, 2)",
        "EnableLighting(2)",
        "EnableLight(0, 0)",
        "SetDepthState(1, 1, 2)",
        "SetMaterialKindStages(4097)",
        "SetMaterialKindFVF(4097)",
        "SetCullMode(3)",
        "SetTextureAddress(0, 1, 1)",
        "SetDepthState(1, 2, 2)",
        "SetFog(1, 10, 0, 0.25, 0.4, 50, 120)",
        "SetWorldMatrix(ptr) {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}",
        "EnableLighting(1)",
        "SetLight(0, ptr) [104 bytes]",
        "SetMaterial(ptr) [148 bytes]",
    };
    EXPECT_EQ(prologue, expected);
    const std::vector<std::string> names = w.fake.CallNames();
    // After the sky: EnableLight, SetDepthState, then the addressing and the
    // scene's light.
    EXPECT_EQ(Slice(names, 22, 10),
              (std::vector<std::string>{"EnableLight", "SetDepthState", "SetTextureAddress", "SetTextureAddress",
                                        "SetTextureAddress", "SetTextureAddress", "EnableLighting", "SetLight",
                                        "SetMaterial", "EnableLight"}));
    // The slice above starts at call 22, so its third name is call 24. Calls 24 to 27 are the
    // addressing of stages 0 to 3, where stages 0 and 3 get 2 and stages 1 and 2 get 1.
    EXPECT_EQ(c[24].Dump(), "SetTextureAddress(0, 2, 2)");
    EXPECT_EQ(c[25].Dump(), "SetTextureAddress(1, 1, 1)");
    EXPECT_EQ(c[26].Dump(), "SetTextureAddress(2, 1, 1)");
    EXPECT_EQ(c[27].Dump(), "SetTextureAddress(3, 2, 2)");
    EXPECT_EQ(c[28].Dump(), "EnableLighting(1)");
    // Call 31 is the last one of the slice, 22 + 9. It switches on light 0, which call 10 had
    // switched off, after SetLight and SetMaterial have filled in its values.
    EXPECT_EQ(c[31].Dump(), "EnableLight(0, 1)");
    // The end is counted from the back because the number of calls in the middle depends on what
    // is drawn.
    const std::vector<std::string> tail = Slice(names, names.size() - 3, 3);
    EXPECT_EQ(tail, (std::vector<std::string>{"EnableLighting", "SetWorldMatrix", "ResetTextureCache"}));
    EXPECT_EQ(c[c.size() - 3].Dump(), "EnableLighting(2)");
}

// The full list is compared, so the early return also has to skip the closing calls: neither the
// final EnableLighting nor ResetTextureCache may follow.
TEST(CEngineScene, PolygonModeNoneStopsAfterTheFirstThreeCalls) {
    SceneWorld w;
    w.engine.polygonMode = 1;
    w.engine.RenderSceneMaterials();
    EXPECT_EQ(w.fake.CallNames(), (std::vector<std::string>{"SetWorldMatrix", "SetCullMode", "SetDepthState"}));
}

TEST(CEngineScene, LightingOffLeavesTheFixedLightOffUntilTheSecondGroup) {
    SceneWorld w;
    w.engine.lighting = 0;
    w.engine.RenderSceneMaterials();
    std::vector<std::string> lighting;
    for (const FakeDriverCall& call : w.fake.Calls()) {
        // Building a std::string makes this a comparison of characters, which holds even where the
        // name is a plain char pointer.
        if (call.name == std::string("EnableLighting") || call.name == std::string("EnableLight")) {
            lighting.push_back(call.Dump());
        }
    }
    // Dispatch, sky box (fixed light), scene switch off, second group on, end.
    EXPECT_EQ(lighting, (std::vector<std::string>{"EnableLighting(2)", "EnableLight(0, 0)", "EnableLighting(1)",
                                                  "EnableLight(0, 1)", "EnableLighting(2)", "EnableLighting(1)",
                                                  "EnableLight(0, 1)", "EnableLighting(2)"}));
}

// Each row draws one scene and looks at which targets were pushed. The textures need water in the
// previous scene, no kGraphicNoVisibleWater flag on the camera object, and either the high quality
// setting or technique 2; the row with technique 1 shows that not just any override will do.
TEST(CEngineScene, WaterTexturesOnlyAfterWaterWasDrawn) {
    struct Row {
        const char* name;
        std::uint8_t waterDrawn;
        std::uint8_t quality;
        std::int8_t technique;
        // The camera object's graphic flags and game flags.
        std::uint32_t graphicFlags;
        // Goes into m_objectFlags, a different word from the graphic flags. The last row proves
        // that a bit set there does not suppress the textures.
        std::uint32_t gameFlags;
        bool textures;
    };
    const Row rows[] = {
        {"no water last frame", 0, 1, -1, 0, 0, false},
        {"high quality", 1, 1, -1, 0, 0, true},
        {"low quality", 1, 0, -1, 0, 0, false},
        {"low quality, manager on technique 2", 1, 0, 2, 0, 0, true},
        {"manager on technique 1", 1, 0, 1, 0, 0, false},
        {"camera object without visible water", 1, 1, -1, CWJObject::kGraphicNoVisibleWater, 0, false},
        {"0x08 in the camera object's game flags only", 1, 1, -1, 0, 0x08, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SceneWorld w;
        w.WithWaterTargets();
        // The object serves two purposes: it carries the flags under test, and it keeps the scene
        // from returning early, since a world without objects makes no driver calls.
        CWJObject* object = w.Add(0);
        object->m_graphicFlags = row.graphicFlags;
        object->m_objectFlags = row.gameFlags;
        w.engine.cameraObject = object;
        w.engine.waterDrawn = row.waterDrawn;
        w.engine.waterQuality = row.quality;
        w.engine.waterTechniqueOverride = row.technique;
        w.engine.RenderPerspectiveScene();
        // When both are drawn the reflection comes first, and no other target may be pushed. In
        // the other rows the list has to be empty.
        const std::vector<const void*> expected =
            row.textures ? std::vector<const void*>{&w.reflection, &w.refraction} : std::vector<const void*>{};
        EXPECT_EQ(w.Targets(), expected);
        // The scene uses up the flag. This world has no water to set it again, so a value left at
        // 1 would redraw both textures in the next scene for nothing.
        EXPECT_EQ(w.engine.waterDrawn, 0);
        EXPECT_EQ(w.engine.drawingReflection, 0);
        EXPECT_EQ(w.engine.drawingRefraction, 0);
    }
}

// Calls the two texture passes directly, so none of the conditions that RenderPerspectiveScene
// puts before them apply.
TEST(CEngineScene, ReflectionTextureClipsAtTheSeaLevelAndRefractionTwoUnitsOff) {
    SceneWorld w;
    w.WithWaterTargets();
    // With h = 10 the reflection plane passes through y = -10 and the refraction plane through y =
    // -(10 - 2) = -8.
    w.engine.world->seaLevel = 10.0f;
    w.engine.RenderReflectionTexture();
    w.engine.RenderRefractionTexture();
    const auto planes = w.fake.CallsOf(&DriverTable::SetClipPlane);
    // An ASSERT, because both planes are indexed below.
    ASSERT_EQ(planes.size(), 2u);
    // The plane through y = -h and y = -(h - 2 sign h); the side kept is
    // the one the triangle's winding gives.
    const CGeomPlane reflection = planes[0].Record<CGeomPlane>();
    const CGeomPlane refraction = planes[1].Record<CGeomPlane>();
    EXPECT_FLOAT_EQ(reflection.GetSignedDistance(P(0, -10, 0)), 0.0f);
    EXPECT_FLOAT_EQ(refraction.GetSignedDistance(P(0, -8, 0)), 0.0f);
    // Only the size of the normal is checked, since the sign depends on the winding. A y component
    // of 1 means the plane is horizontal.
    EXPECT_FLOAT_EQ(std::abs(reflection.normal.y), 1.0f);
    const std::vector<std::string> names = w.fake.CallNames();
    const std::vector<std::string> start = {"SetShaderModelLimit", "SetClipPlane", "EnableClipPlane",
                                            "PushRenderTarget",    "PushDepthStencil", "BeginScene", "Clear"};
    // The reflection is drawn first, so the first seven calls are its own. The clip plane is set
    // and enabled before the target is pushed, and the clear comes only once the scene has begun.
    EXPECT_EQ(Slice(names, 0, 7), start);
    EXPECT_EQ(w.fake.Calls()[2].Dump(), "EnableClipPlane(1)");
    EXPECT_EQ(w.fake.Calls()[6].Dump(), "Clear(0, 0, 0, 0, 1, 1, 0)");
}

// HDR is made to look ready and is set to full scene, so that the camera being under water is the
// only thing left to keep it off.
TEST(CEngineScene, UnderWaterFogAndNoHdr) {
    SceneWorld w;
    w.Add(0);
    w.engine.hdrLighting = new CHDRLighting;
    // Set by hand without creating any targets. The scene must not enter the HDR chain with this
    // record.
    w.engine.hdrLighting->initialised = 1;
    w.engine.hdrMode = 2;
    w.engine.cameraUnderWater = 1;
    w.engine.world->seaEnabled = 1;
    w.engine.RenderPerspectiveScene();
    const auto fog = w.fake.CallsOf(&DriverTable::SetFog);
    ASSERT_FALSE(fog.empty());
    EXPECT_EQ(fog[0].Int(0), 3);
    EXPECT_FLOAT_EQ(static_cast<float>(fog[0].Real(3)), 0.65f);
    EXPECT_FLOAT_EQ(static_cast<float>(fog[0].Real(4)), 0.05f);
    EXPECT_EQ(w.engine.fogOn, 1);
    // No float target check and a single SetFillMode, which a dispatch issues once, mean that the
    // scene was drawn in one plain dispatch with no HDR pass around it.
    EXPECT_TRUE(w.fake.CallsOf(&DriverTable::CheckFloatRenderTarget).empty());
    EXPECT_EQ(w.fake.CallsOf(&DriverTable::SetFillMode).size(), 1u);
    EXPECT_EQ(w.fake.CallsOf(&DriverTable::SetShaderModelLimit).at(0).Int(0), 0);
}

// The same two objects are drawn with HDR ready and not ready. The draws are recorded as path and
// material kind: 4097 is 0x1001 and 4609 is 0x1201.
TEST(CEngineScene, WithoutFloatBlendingTheBlendingKindsWaitForTheSecondDispatch) {
    for (const bool initialised : {true, false}) {
        SCOPED_TRACE(initialised);
        SceneWorld w;
        w.SetDevice(5, 0);
        w.Add(0);  // 0x1001
        w.Add(2);  // 0x1201, masked
        w.engine.hdrLighting = new CHDRLighting;
        w.engine.hdrLighting->initialised = initialised ? 1 : 0;
        w.engine.hdrMode = 2;
        w.engine.RenderPerspectiveScene();
        std::vector<std::string> draws;
        for (const FakeDriverCall& call : w.fake.Calls()) {
            if (call.name == std::string("DrawVIBByMaterialKindShader")) draws.push_back("shader " + std::to_string(call.Int(1)));
            if (call.name == std::string("DrawVIBByMaterialKind")) draws.push_back("fixed " + std::to_string(call.Int(1)));
        }
        if (initialised) {
            // HDR: the normal kind through its HDR pair; then, after the
            // chain, the mask kind without HDR.
            EXPECT_EQ(draws, (std::vector<std::string>{"shader 4097", "fixed 4609"}));
            // SetFillMode is issued once in a dispatch, so its count gives the number of
            // dispatches: two when the masked kind waits until after the HDR chain, one when both
            // kinds are drawn together.
            EXPECT_EQ(w.fake.CallsOf(&DriverTable::SetFillMode).size(), 2u);
        } else {
            EXPECT_EQ(draws, (std::vector<std::string>{"fixed 4097", "fixed 4609"}));
            EXPECT_EQ(w.fake.CallsOf(&DriverTable::SetFillMode).size(), 1u);
        }
        // These flags steer the passes within a scene. Any of them left set would change how the
        // next scene chooses its stages and kinds.
        EXPECT_EQ(w.engine.hdrTarget, 0);
        EXPECT_EQ(w.engine.noBlend, 0);
        EXPECT_EQ(w.engine.afterHDR, 0);
    }
}

// Relies on SceneWorld having zeroed the dispatch counter, so that the loop variable equals the
// number of the dispatch being drawn.
TEST(CEngineScene, VisibilityUpdatedOnDispatchesOneFiveTenAndWhileExcluding) {
    SceneWorld w;
    CWJObject* object = w.Add(0);
    std::vector<int> updated;
    for (int dispatch = 1; dispatch <= 10; ++dispatch) {
        // 7 is a marker put back before each dispatch. If it is still there afterwards, the
        // dispatch kept the old visibility.
        object->m_frameVisible = 7;
        w.engine.RenderSceneMaterials();
        if (object->m_frameVisible != 7) updated.push_back(dispatch);
    }
    EXPECT_EQ(updated, (std::vector<int>{1, 5, 10}));
    // The next dispatch is number 11, which the loop's pattern of 1, 5 and 10 gives no reason to
    // update, so a changed value has to come from the exclusion.
    w.engine.exclusion = 1;
    object->m_frameVisible = 7;
    w.engine.RenderSceneMaterials();
    EXPECT_NE(object->m_frameVisible, 7);
}

// Checks two early returns. Both have to come before the first driver call, and in the second case
// the scene counter must not move either.
TEST(CEngineScene, NothingWithoutObjectsOrWithThePolygonsGridHidden) {
    {
        SceneWorld w;
        w.engine.RenderPerspectiveScene();
        EXPECT_TRUE(w.fake.Calls().empty());
    }
    SceneWorld w;
    w.Add(0);
    w.engine.displayClasses[CEngine::kSplSurfPolygonsGrid].visible = 0;
    w.engine.RenderPerspectiveScene();
    EXPECT_TRUE(w.fake.Calls().empty());
    EXPECT_EQ(CEngine::sceneCounter, 0);
}

TEST(CEngineScene, WholeSceneOfATinyWorldDrawsEveryKindInTheDispatchOrder) {
    // A textured landscape patch and a box, both of kind 0x1001, one
    // textured sky face, no water, HDR off, a device without pixel shaders:
    // every pass takes its fixed-function stages. The whole trace is the
    // fixture.
    FixedTime time;
    // Declared after the fixed clock and therefore destroyed before it, so the clock stays fixed
    // for the whole life of the engine.
    SceneWorld w;
    int skyTexture = 0;
    int groundTexture = 0;
    w.engine.world->skyBoxSlots[0].texture = reinterpret_cast<CTexture*>(&skyTexture);
    w.Add(0, CWJObject::kLandscape);
    w.grids[0]->m_mainTexture = reinterpret_cast<CTexture*>(&groundTexture);
    w.Add(0);
    w.engine.RenderPerspectiveScene();
    // Both ints are declared after the scene world and die before it. The pointers have to go now,
    // or the world's teardown would still hold addresses of dead variables.
    w.engine.world->skyBoxSlots[0].texture = nullptr;
    w.grids[0]->m_mainTexture = nullptr;
    ExpectTraceMatchesFixture(w.fake, "TinyWorldScene.txt");
    EXPECT_EQ(w.engine.objectsDrawn, 2);
    EXPECT_EQ(w.engine.polygonsDrawn, 24);
    // One scene and one dispatch: with HDR off there is no second dispatch for the blending kinds.
    EXPECT_EQ(CEngine::sceneCounter, 1);
    EXPECT_EQ(CEngine::dispatchCounter, 1);
}

TEST(CEngineScene, WholeFullSceneHdrFrameOfOneLitBox) {
    // One lit box of kind 0x1001 on a model-2.0 device without float
    // blending, "Full Scene HDR" with the "SnowCross" glare, bloom and glare
    // on, the HDR resources made for a 1021 x 767 back buffer: the HDR
    // scene, the light source, the whole chain, the final pass, then the
    // second dispatch. The whole trace is the fixture.
    FixedTime time;
    SceneWorld w;
    TempDir dir;
    w.SetDevice(5, 0);
    w.fake.Expect(&DriverTable::GetBackBufferSize).Expect(&DriverTable::CreateFormatRenderTarget, 1);
    w.fake.Expect(&DriverTable::ReleaseTexture, 1).Expect(&DriverTable::SetTexture);
    w.fake.Expect(&DriverTable::DrawScreenQuad).Expect(&DriverTable::SetScissorRect).Expect(&DriverTable::EnableScissorTest);
    // Has to come before the HDR resources are made, because their sizes follow from the back
    // buffer.
    w.fake.SetBackBufferSize(1021, 767);
    w.ListShaders(dir, {"vs1_1_HDR_normal_light1.vsh", "ps2_0_HDR_normal_1light.psh", "ps2_0_HDR_LightSrc.psh",
                        "vs2_0_hdr_light_src.vsh", "ps2_0_hdr_light_src_downscale4x4.psh", "ps2_0_hdr_lum_initial.psh",
                        "ps2_0_hdr_lum_iter.psh", "ps2_0_hdr_lum_final.psh", "ps2_0_hdr_lum_adaptation.psh",
                        "ps2_0_hdr_bright_pass.psh", "ps2_0_hdr_gaussblur5x5.psh", "ps2_0_hdr_downscale2x2.psh",
                        "ps2_0_hdr_bloom.psh", "ps2_0_hdr_star.psh", "ps2_0_hdr_mergetextures_6.psh",
                        "ps2_0_hdr_final_pass.psh"});
    w.engine.InitHDRLighting();
    ASSERT_NE(w.engine.hdrLighting, nullptr);
    ASSERT_EQ(w.engine.hdrLighting->initialised, 1);
    CWorld& world = *w.engine.world;
    // The screen quad the chain draws with.
    w.fake.Expect(&DriverTable::GetMeshVIBRecordSize, 16).Expect(&DriverTable::CreateMeshVIB, 1);
    w.fake.Expect(&DriverTable::ReleaseMeshVIB, 1);
    // The world needs the fake's table before it creates its system data, as the mesh buffers
    // expected above are made through it.
    world.driver = w.fake.Table();
    world.CreateSystemData();
    world.CreateSunSphere();
    ASSERT_NE(world.sunSphereObject, nullptr);
    // Gives the sun's grid a render set for the light source pass. The set lives on the stack, so
    // the saved pointer is put back after the draw, before this one dies ahead of the world.
    SRenderSet sunSet{};
    CPolygonsGrid* sunGrid = world.sunSphereObject->GetPatch(0)->GetPolygonsGrid();
    SRenderSet* savedSunSet = sunGrid->m_renderSets[0];
    sunGrid->m_renderSets[0] = &sunSet;
    world.hdrSettings.GlareType = 6;  // "SnowCross"
    w.engine.bloom = 1;
    w.engine.glare = 1;
    w.engine.hdrMode = 2;
    w.Add(0);
    // Drops the calls made while creating resources, so that the fixture holds just the frame.
    w.fake.ClearCalls();
    w.engine.RenderPerspectiveScene();
    sunGrid->m_renderSets[0] = savedSunSet;
    ExpectTraceMatchesFixture(w.fake, "HdrFrameOfOneLitBox.txt");
    EXPECT_EQ(w.engine.afterHDR, 0);
    EXPECT_EQ(w.engine.hdrTarget, 0);
}

// A view's new device leaves the HDR chain's targets to the chain's first
// draw: nothing is made while HDR is off, under water or sun-only; the
// first full-scene draw makes every target once, at the back buffer's size
// the device had when the record was made (a cube face or another target
// may be bound by then), and the scene is drawn through them at once.
TEST(CEngineScene, TheHdrTargetsPutOffAreMadeAtTheFirstFullSceneDraw) {
    SceneWorld w;
    w.SetDevice(5, 0);
    w.Add(0);
    w.fake.Expect(&DriverTable::GetBackBufferSize).Expect(&DriverTable::CreateFormatRenderTarget, 1);
    w.fake.Expect(&DriverTable::ReleaseTexture, 1).Expect(&DriverTable::SetTexture);
    w.fake.Expect(&DriverTable::DrawScreenQuad).Expect(&DriverTable::SetScissorRect).Expect(&DriverTable::EnableScissorTest);
    w.fake.SetBackBufferSize(1021, 767);
    // Creates the record and remembers the back buffer size, but makes no target yet; targetsDue
    // marks the work as outstanding.
    w.engine.InitHDRLightingOnFirstUse();
    ASSERT_NE(w.engine.hdrLighting, nullptr);
    const CHDRLighting& hdr = *w.engine.hdrLighting;
    EXPECT_EQ(hdr.targetsDue, 1);
    // The size is changed on purpose. Reading it again at the first draw would give a 640 x 480
    // scene target and fail the checks below, which expect 1021 x 767.
    w.fake.SetBackBufferSize(640, 480);
    auto made = [&] { return w.fake.CallsOf(&DriverTable::CreateFormatRenderTarget).size(); };

    struct Case {
        int mode;
        int underWater;
    };
    // HDR off, then sun-only, then full scene under water. The record is the same throughout, so a
    // draw that made targets too early would also spoil the cases after it.
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{2, 1}}) {
        w.engine.hdrMode = c.mode;
        w.engine.cameraUnderWater = static_cast<std::uint8_t>(c.underWater);
        w.engine.RenderPerspectiveScene();
        EXPECT_EQ(made(), 0u) << c.mode << " " << c.underWater;
        EXPECT_EQ(hdr.initialised, 0);
    }

    w.engine.hdrMode = 2;
    w.engine.cameraUnderWater = 0;
    // Starts the recording afresh, so that the pushed targets read below belong to this draw
    // alone.
    w.fake.ClearCalls();
    w.engine.RenderPerspectiveScene();
    EXPECT_EQ(hdr.initialised, 1);
    EXPECT_EQ(hdr.targetsDue, 0);
    ASSERT_NE(hdr.scene, nullptr);
    EXPECT_EQ(hdr.scene->m_width, 1021u);
    EXPECT_EQ(hdr.scene->m_height, 767u);
    const std::size_t targets = made();
    EXPECT_GE(targets, 27u);
    // Drawn through at once: the scene target is pushed in this very draw.
    const std::vector<const void*> pushed = w.Targets();
    EXPECT_NE(std::find(pushed.begin(), pushed.end(), hdr.scene), pushed.end());
    // Made once.
    w.engine.RenderPerspectiveScene();
    // The calls were not cleared between the two draws, so an equal count means the second one
    // created nothing.
    EXPECT_EQ(made(), targets);
}

// A new device leaves the world's system textures (water targets, the
// environment cube) to their first use: a scene of a world without objects
// makes none; the first scene that draws objects makes them before any of
// its passes, once.
TEST(CEngineScene, TheSystemTexturesPutOffAreMadeBeforeTheFirstSceneThatDrawsObjects) {
    SceneWorld w;
    w.fake.Expect(&DriverTable::GetMeshVIBRecordSize, 16).Expect(&DriverTable::CreateMeshVIB, 1);
    w.fake.Expect(&DriverTable::ReleaseMeshVIB, 1).Expect(&DriverTable::ReleaseTexture, 1);
    w.fake.Expect(&DriverTable::CreateRenderTargetTexture, 1).Expect(&DriverTable::CreateRenderTargetCubeTexture, 1);
    w.fake.Expect(&DriverTable::CreateDepthStencilSurface, 1);
    CWorld& world = *w.engine.world;
    world.driver = w.fake.Table();
    world.CreateSystemTexturesOnFirstUse();
    // The world is still empty here, so the scene returns before it reaches the creation of the
    // textures.
    w.engine.RenderPerspectiveScene();
    EXPECT_TRUE(w.fake.CallsOf(&DriverTable::CreateRenderTargetTexture).empty());
    EXPECT_EQ(world.reflectionTexture, nullptr);

    w.Add(0);
    w.fake.ClearCalls();
    w.engine.RenderPerspectiveScene();
    const std::vector<std::string> names = w.fake.CallNames();
    const auto first = std::find(names.begin(), names.end(), "CreateRenderTargetTexture");
    ASSERT_NE(first, names.end());
    // rfind with position 0 can match only at the start, which makes this a test for names
    // beginning with Draw.
    const auto draw = std::find_if(names.begin(), names.end(),
                                   [](const std::string& name) { return name.rfind("Draw", 0) == 0; });
    EXPECT_LT(first - names.begin(), draw - names.begin());
    // Two plain targets, for the reflection and the refraction, and one cube for the environment.
    EXPECT_EQ(w.fake.CallsOf(&DriverTable::CreateRenderTargetTexture).size(), 2u);
    EXPECT_EQ(w.fake.CallsOf(&DriverTable::CreateRenderTargetCubeTexture).size(), 1u);
    EXPECT_NE(world.reflectionTexture, nullptr);
    EXPECT_NE(world.envCubeMapTexture, nullptr);
    w.fake.ClearCalls();
    w.engine.RenderPerspectiveScene();
    EXPECT_TRUE(w.fake.CallsOf(&DriverTable::CreateRenderTargetTexture).empty());
    // These are real textures, so they are released here. The destructor of SceneWorld only
    // overwrites the two water pointers with null and would lose them.
    world.ReleaseSystemTextures();
    world.DestroySystemData();
}
