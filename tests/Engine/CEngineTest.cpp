/*
 * Checks the life of a CEngine: the values its constructor sets, what Init makes, what a second
 * Init replaces and what the destructor frees. Leaks show as live blocks left in the class heaps,
 * so the tests for them end the engine's life, by delete or by an inner scope, before they read
 * the counts. ToolWorlds turns the separate tool members into one list that loops can walk, and
 * ExpectEveryHeapEmpty reads the counts. A failing allocation is armed with
 * InjectAllocationFailure just before the call under test and disarmed with -1 straight after it.
 */
#include "WJEngine2/Engine/CEngine.h"

#include <gtest/gtest.h>

#include "WJEngine2/Curves/CPreWorld.h"
#include "WJEngine2/Curves/CPreWorldSpline.h"
#include "WJEngine2/Curves/CLine.h"

TEST(CEngine, ConstructionSetsTheInitialValuesAndCreatesNothing) {
    CEngine* engine = new CEngine;
    ASSERT_NE(engine, nullptr);
    // Only an engine made with new takes a block here, so the count goes from 1 to 0 across the
    // delete at the end.
    EXPECT_EQ(CClassHeap<CEngine>::LiveBlocks(), 1);
    EXPECT_EQ(engine->driverTable, nullptr);
    EXPECT_EQ(engine->world, nullptr);
    EXPECT_EQ(engine->preWorld, nullptr);
    EXPECT_EQ(engine->currentCamera, nullptr);
    EXPECT_EQ(engine->pivotMode, 1);
    EXPECT_EQ(engine->aiPathLevelFilter, -2);
    for (const CEngine::SDisplayClass& c : engine->displayClasses) {
        EXPECT_EQ(c.visible, 1);
        EXPECT_EQ(c.operation, 1);
        EXPECT_EQ(c.savedOperation, 1);
    }
    EXPECT_EQ(engine->preWorldPreview, 0);
    EXPECT_EQ(engine->linePreview, 0);
    EXPECT_EQ(engine->rectangleActive, 0);
    EXPECT_EQ(engine->snapToGrid, 0);
    EXPECT_EQ(engine->currentPreWorldElement, nullptr);
    delete engine;
    EXPECT_EQ(CClassHeap<CEngine>::LiveBlocks(), 0);
}

TEST(CEngine, DestroyingTheEngineDestroysItsPreWorld) {
    {
        // The inner scope runs the destructor before the counts below are read.
        CEngine engine;
        CPreWorld* preWorld = engine.GetPreWorld();
        ASSERT_NE(preWorld, nullptr);
        // Builds one object on each level, so that a level the destructor forgets shows up in its
        // own heap count.
        preWorld->CreateNewSpline()->CreateNewLine()->AddNewPoint(1, 2, 3);
    }
    EXPECT_EQ(CClassHeap<CPreWorld>::LiveBlocks(), 0);
    EXPECT_EQ(CClassHeap<CPreWorldSpline>::LiveBlocks(), 0);
    EXPECT_EQ(CClassHeap<CLine>::LiveBlocks(), 0);
}

// ---- Init, the tools and destruction ----------------------------------------

#include <set>
#include <string>
#include <unistd.h>

#include "WJEngine2/Engine/CHDRLighting.h"
#include "WJEngine2/Modelling/CBoxTool.h"
#include "WJEngine2/Modelling/CConeTool.h"
#include "WJEngine2/Modelling/CCylinderTool.h"
#include "WJEngine2/Modelling/CDamRoadTool.h"
#include "WJEngine2/Modelling/CHeightMapTool.h"
#include "WJEngine2/Modelling/CHillsTool.h"
#include "WJEngine2/Modelling/CLatheTool.h"
#include "WJEngine2/Modelling/CNoiseTool.h"
#include "WJEngine2/Modelling/CObjectInsertionTool.h"
#include "WJEngine2/Modelling/CPanelTool.h"
#include "WJEngine2/Modelling/CPlaneTool.h"
#include "WJEngine2/Modelling/CRoadTool.h"
#include "WJEngine2/Modelling/CShiftBodyTool.h"
#include "WJEngine2/Modelling/CSphereTool.h"
#include "WJEngine2/Modelling/CSplineHeightTool.h"
#include "WJEngine2/Modelling/CTunnelTool.h"
#include "WJEngine2/Modelling/CVertexAttractTool.h"
#include "WJEngine2/Modelling/CWaterTool.h"
#include "WJEngine2/Tools/CLightCompiler.h"
#include "WJEngine2/Tools/CSelectionBrushTool.h"
#include "WJEngine2/Tools/CShadowingBrushTool.h"
#include "WJEngine2/Tools/CTexCoordGeneratorTool.h"
#include "WJEngine2/Tools/CTextureMaterialTool.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/support/FakeDriver.h"
#include "tests/support/LogCapture.h"

namespace {

// The world pointer of every tool, by the tool's name ("missing" for a null
// tool), in the engine's creation order.
std::vector<std::pair<std::string, const CWorld*>> ToolWorlds(const CEngine& e) {
    std::vector<std::pair<std::string, const CWorld*>> tools;
    // Address 1 stands for a tool that was not made. It differs from null, so a tool that exists
    // but has no world is still told apart from a missing one. It is only compared and must not be
    // dereferenced.
    const CWorld* missing = reinterpret_cast<const CWorld*>(1);
    // The generic lambda takes each tool class as it is; all it needs is an m_world member that
    // converts to a const CWorld pointer.
    auto add = [&](const char* name, auto* tool) { tools.emplace_back(name, tool != nullptr ? tool->m_world : missing); };
    // The list has 23 entries, the number the allocation failure test counts up to. A tool added
    // here changes that number too, and its name must be unique because that test tells the tools
    // apart by name.
    add("tunnel", e.tunnelTool);
    add("vertex attraction", e.vertexAttractTool);
    add("dam road", e.damRoadTool);
    add("height map", e.heightMapTool);
    add("box", e.boxTool);
    add("sphere", e.sphereTool);
    add("cylinder", e.cylinderTool);
    add("cone", e.coneTool);
    add("plane", e.planeTool);
    add("lathe", e.latheTool);
    add("shift body", e.shiftBodyTool);
    add("texture material", e.textureMaterialTool);
    add("selection brush", e.selectionBrushTool);
    add("shadowing brush", e.shadowingBrushTool);
    add("spline height", e.splineHeightTool);
    add("noise", e.noiseTool);
    add("road", e.roadTool);
    add("water", e.waterTool);
    add("panel", e.panelTool);
    add("light compiler", e.lightCompiler);
    add("hills", e.hillsTool);
    add("object insertion", e.objectInsertionTool);
    add("texture coordinates", e.texCoordGeneratorTool);
    return tools;
}

// Every class heap the engine's life touches is back at zero.
void ExpectEveryHeapEmpty() {
    // The counters belong to the classes and not to one engine, so a block leaked earlier in the
    // same process would show here as well.
    EXPECT_EQ(CClassHeap<CEngine>::LiveBlocks(), 0);
    EXPECT_EQ(CClassHeap<CWorld>::LiveBlocks(), 0);
    EXPECT_EQ(CClassHeap<CTunnelTool>::LiveBlocks(), 0);
    EXPECT_EQ(CClassHeap<CWaterTool>::LiveBlocks(), 0);
    EXPECT_EQ(CClassHeap<CObjectInsertionTool>::LiveBlocks(), 0);
    EXPECT_EQ(CClassHeap<CLightCompiler>::LiveBlocks(), 0);
    EXPECT_EQ(CClassHeap<CTexCoordGeneratorTool>::LiveBlocks(), 0);
    EXPECT_EQ(CClassHeap<CHDRLighting>::LiveBlocks(), 0);
    EXPECT_EQ(CClassHeap<CLine>::LiveBlocks(), 0);
}

}  // namespace

TEST(CEngineInit, MakesTheWorldAndEveryToolOnIt) {
    LogCapture log;
    FakeDriver fake;
    auto* engine = new CEngine;
    // The table has to be in place before Init, which hands it on to the world and to the light
    // compiler.
    engine->driverTable = fake.Table();
    engine->Init();
    ASSERT_NE(engine->world, nullptr);
    EXPECT_EQ(engine->world->driver, fake.Table());
    for (const auto& [name, world] : ToolWorlds(*engine)) EXPECT_EQ(world, engine->world) << name;
    EXPECT_EQ(engine->lightCompiler->m_driverTable, fake.Table());
    EXPECT_FALSE(log.Has("Error: CEngine :: Init()"));

    // A second Init replaces the world; the tools stay and work on the new
    // one.
    CTunnelTool* tunnel = engine->tunnelTool;
    // One live world afterwards proves that the old one was destroyed. The unchanged tunnel
    // pointer shows that the tool was kept, and the loop shows that the tools were moved to the
    // new world rather than left with the freed one.
    engine->Init();
    ASSERT_NE(engine->world, nullptr);
    EXPECT_EQ(CClassHeap<CWorld>::LiveBlocks(), 1);
    EXPECT_EQ(engine->tunnelTool, tunnel);
    for (const auto& [name, world] : ToolWorlds(*engine)) EXPECT_EQ(world, engine->world) << name;
    delete engine;
    ExpectEveryHeapEmpty();
    // Two Init calls and the destruction pass the driver table around without calling through it.
    EXPECT_EQ(fake.Calls().size(), 0u);
}

TEST(CEngineInit, AWorldThatCannotBeMadeLeavesNoToolsAndASafeEngine) {
    LogCapture log;
    auto* engine = new CEngine;
    // Zero makes the very next counted allocation fail, which in Init is the world. The engine is
    // made before this line so that the failure cannot hit the engine itself.
    InjectAllocationFailure(0);
    engine->Init();
    InjectAllocationFailure(-1);
    EXPECT_EQ(engine->world, nullptr);
    EXPECT_TRUE(log.Has("Error: CEngine :: Init()"));
    // Tools are made only on an existing world, so here the whole list reads as missing.
    for (const auto& [name, world] : ToolWorlds(*engine)) EXPECT_EQ(world, reinterpret_cast<const CWorld*>(1)) << name;

    // Everything that reads the world checks it first.
    CCamera camera;
    camera.SetViewType(CCamera::kPerspective);
    engine->currentCamera = &camera;
    // The flag starts at 1 so that the update has something to clear; without a world the camera
    // cannot be under water.
    engine->cameraUnderWater = 1;
    engine->UpdateCameraUnderWater();
    EXPECT_EQ(engine->cameraUnderWater, 0);
    // The sevens prove that the call writes all three colours: starting from 0, a call that wrote
    // nothing would pass too.
    std::int32_t rgb[3] = {7, 7, 7};
    engine->GetUnderWaterFogColour(&rgb[0], &rgb[1], &rgb[2]);
    EXPECT_EQ(std::vector<std::int32_t>(rgb, rgb + 3), (std::vector<std::int32_t>{0, 0, 0}));
    // These calls return nothing to compare. They pass by coming back without touching the null
    // world, and the count below shows that no quick-tool load got as far as logging an error.
    engine->FindCameraObject();
    engine->UpdateLevelsOfDetail();
    engine->ReloadToolSets();
    engine->LoadAllTools(log.Dir().Path().c_str());
    engine->LoadShaders(log.Dir().Path().c_str());
    EXPECT_EQ(log.Count("Error: CEngine :: LoadAllQuickToolTextureSet()"), 0);
    delete engine;
    ExpectEveryHeapEmpty();
}

TEST(CEngineInit, EachToolThatCannotBeMadeStaysNullAndTheOthersAreMade) {
    // Fail each allocation of Init in turn: a failure that hits a tool leaves
    // that tool alone null, logged; every tool is hit by some failure.
    std::set<std::string> hit;
    // The pass number is how many allocations succeed before one fails: pass 0 loses the world,
    // later passes reach the tools one after another. The loop ends once 23 different tools have
    // been hit, and 400 bounds it if some tool is never reached.
    for (int pass = 0; pass < 400 && hit.size() < 23; ++pass) {
        LogCapture log;
        auto* engine = new CEngine;
        InjectAllocationFailure(pass);
        engine->Init();
        InjectAllocationFailure(-1);
        std::vector<std::string> missing;
        for (const auto& [name, world] : ToolWorlds(*engine)) {
            if (world == reinterpret_cast<const CWorld*>(1)) missing.push_back(name);
        }
        // A pass says something about tools only if the world was made and a tool is missing. A
        // failure that loses the world, or one that leaves every tool made, skips this block but
        // still has its cleanup checked below.
        if (engine->world != nullptr && !missing.empty()) {
            ASSERT_EQ(missing.size(), 1u) << "pass " << pass;
            EXPECT_TRUE(log.Has("Error: CEngine :: Init()")) << missing[0];
            // The other 22 tools must be there and on the world, including those made after the
            // one that failed.
            for (const auto& [name, world] : ToolWorlds(*engine)) {
                if (name != missing[0]) {
                    EXPECT_EQ(world, engine->world) << name;
                }
            }
            hit.insert(missing[0]);
        }
        delete engine;
        // Checked in each pass, since each one leaves the engine half built in a different way.
        ExpectEveryHeapEmpty();
    }
    EXPECT_EQ(hit.size(), 23u);
}

TEST(CEngineInit, DestroyingAnEngineWhoseInitNeverRanFreesNothing) {
    {
        CEngine engine;
        // The constructor alone leaves all tool pointers null, so the destructor at the end of the
        // scope has to cope with that.
        for (const auto& [name, world] : ToolWorlds(engine)) {
            EXPECT_EQ(world, reinterpret_cast<const CWorld*>(1)) << name;
        }
        EXPECT_EQ(engine.hdrLighting, nullptr);
        EXPECT_EQ(engine.mountainMeshBuilder, nullptr);
    }
    ExpectEveryHeapEmpty();
}

TEST(CEngineInit, InitHDRLightingReplacesItsResourcesAndLogsAFailure) {
    LogCapture log;
    FakeDriver fake;
    // The fake is prepared for these driver entries before the first InitHDRLighting, which works
    // through the driver.
    fake.Expect(&DriverTable::GetBackBufferSize)
        .Expect(&DriverTable::CreateFormatRenderTarget, 1)
        .Expect(&DriverTable::ReleaseTexture, 1);
    CEngine engine;
    engine.driverTable = fake.Table();
    engine.InitHDRLighting();
    ASSERT_NE(engine.hdrLighting, nullptr);
    EXPECT_EQ(engine.hdrLighting->driver, fake.Table());
    // Still one live block after a second call, so the first object was freed and not just
    // overwritten.
    engine.InitHDRLighting();
    EXPECT_EQ(CClassHeap<CHDRLighting>::LiveBlocks(), 1);
    // With the replacement failing, the old object must still go and the pointer must become null;
    // otherwise the engine would keep a pointer to freed memory or stale resources.
    InjectAllocationFailure(0);
    engine.InitHDRLighting();
    InjectAllocationFailure(-1);
    EXPECT_EQ(engine.hdrLighting, nullptr);
    EXPECT_EQ(CClassHeap<CHDRLighting>::LiveBlocks(), 0);
    EXPECT_TRUE(log.Has("Error: CEngine :: InitHDRLighting( )"));
}

TEST(CEngineInit, TheConstructorGivesTheInitialValuesOfTheDisplayAndSceneState) {
    CEngine e;
    EXPECT_EQ(e.drawingSuspended, 0);
    EXPECT_EQ(e.stepScale, 1.0f);
    EXPECT_EQ(e.pickMode, 1);
    EXPECT_EQ(e.autoAlignment, 1);
    EXPECT_EQ(std::vector<int>(e.objectTypeOperation, e.objectTypeOperation + 3), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(e.referenceInstancesPickable, 1);
    EXPECT_EQ(e.polygonMode, 4);
    EXPECT_EQ(e.startPositionLevelFilter, -2);
    // These options all start at 1. The exception is sceneDetail, which starts at 4 and is mapped
    // to 1 to share the loop; the casts are needed because a braced list must have a single
    // element type.
    for (std::uint8_t option : {e.drawLandscape, e.drawRoad, e.drawInserted, e.drawLineStrings, e.drawBlockStrings,
                                e.drawMarkerStrings, e.drawObjectWhereCameraIs, e.aiPathLabels, e.drawUnloadedBlocks,
                                e.drawSceneCameras, e.lighting, e.renderBlockContourAlways, e.renderStringInfo,
                                e.renderBoundingBoxes, e.render2DScene, e.keepLandscapeObjects, e.keepRoadObjects,
                                e.manageDynamicVIB, e.sceneDetail == 4 ? std::uint8_t{1} : std::uint8_t{0}}) {
        EXPECT_EQ(option, 1);
    }
    EXPECT_EQ(e.renderAsTriangles, 0);
    EXPECT_EQ(e.lockDirection.x, 0.0f);
    EXPECT_EQ(e.lockDirection.y, 1.0f);
    EXPECT_EQ(e.lockDirection.z, 0.0f);
    EXPECT_EQ(e.reflectionTextureSwitch, 1);
    EXPECT_EQ(e.refractionTextureSwitch, 1);
    EXPECT_EQ(e.lastMaterialIndex, 0xFFFF);
    EXPECT_EQ(e.lastShaderMaterialIndex, 0xFFFF);
    // The registers start at 0xFFFF, the same value ResetPassRegisters writes.
    EXPECT_EQ(e.passRegisters.inverseView, 0xFFFF);
    EXPECT_EQ(e.passRegisters.worldViewProjection, 0xFFFF);
    EXPECT_EQ(e.waterTechniqueOverride, -1);
    EXPECT_EQ(e.frameRateCount, 0);
}

TEST(CEngineInit, ResetPassRegistersKeepsOnlyTheWorldRegister) {
    CEngine e;
    // Thirteen different values in declaration order, with world third. A 3 in world afterwards
    // can therefore only be its own old value, and none of the other twelve can pass by already
    // holding 0xFFFF.
    e.passRegisters = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    e.ResetPassRegisters();
    const CEngine::SPassRegisters& r = e.passRegisters;
    EXPECT_EQ(r.world, 3);
    for (std::int32_t value : {r.worldViewProjection, r.worldView, r.vertexPower, r.fresnel, r.power, r.reflection,
                               r.refraction, r.ambient, r.diffuse, r.specular, r.sunIntensity, r.inverseView}) {
        EXPECT_EQ(value, 0xFFFF);
    }
}
