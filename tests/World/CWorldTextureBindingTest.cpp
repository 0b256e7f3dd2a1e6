/*
 * Checks how texture names become texture pointers in a world, and how the matching driver
 * resources are made, replaced and released. The first two tests load the shipped default pack and
 * require it to hold the names that a new world and the tool data files use. The middle ones put
 * named textures in packs, name them on a polygon's layers, on lights or in the sky box slots, run
 * an update pass and compare pointers. The last two replace the driver with a recording fake to
 * count calls and live resources, down to a complete device loss and return.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WJEngine2/Curves/CLight.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Textures/CQuickToolTexturePart.h"
#include "WJEngine2/Textures/CQuickToolTextureSet.h"
#include "WJEngine2/Textures/CRoadTexturePart.h"
#include "WJEngine2/Textures/CRoadTextureSet.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTextureMaterial.h"
#include "WJEngine2/Textures/CTextureNameItem.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Files.h"
#include "tests/support/BuildPaths.h"
#include "tests/Objects/GridFixtures.h"
#include "tests/support/FakeDriver.h"
#include "tests/support/FakeShell.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextureFixtures.h"

namespace {

// The set folds repeated names together, so its size falls below GetTextureNum when a name occurs
// twice. Its comparison is exact, so data files checked against it must match the pack's spelling,
// letter case included.
std::set<std::string> PackNames(const CTexturePack& pack) {
    std::set<std::string> names;
    for (int i = 0; i < pack.GetTextureNum(); ++i) names.insert(pack.GetTexture(i)->GetName());
    return names;
}

// A null list gives an empty result: the pointer is tested in the loop condition before
// CalcItemNum is called on it.
std::vector<std::string> ItemNames(CTextureNameItem* items) {
    std::vector<std::string> names;
    for (int i = 0; items != nullptr && i < items->CalcItemNum(); ++i) names.emplace_back(items->GetItem(i)->GetName());
    return names;
}

// Returns full paths and skips folders that match the pattern. No match gives an empty vector,
// which callers must assert against, or their loops would pass without checking anything.
std::vector<std::string> DataFiles(const char* folder, const char* pattern) {
    std::vector<std::string> paths;
    const std::string base = std::string(WJ_DATA_DIR) + "/" + folder;
    for (const win32::FindData& entry : win32::FindFiles((base + "/" + pattern).c_str())) {
        if (!entry.isFolder) paths.push_back(base + "/" + entry.name);
    }
    return paths;
}

}  // namespace

TEST(CWorldTextureBinding, DefaultPackHoldsEveryDefaultName) {
    CTexturePack pack;
    ASSERT_TRUE(pack.LoadTexturePack(WJ_DEFPACK_PATH));
    const std::set<std::string> names = PackNames(pack);
    EXPECT_EQ(names.size(), static_cast<std::size_t>(pack.GetTextureNum())) << "a name is packed twice";

    CWorld world;
    std::vector<std::string> wanted = {"grass.tga", "waterwave.tga", world.waterTextureName,
                                       world.waterNormalMapTech1Name, world.waterNormalMapTech2Name,
                                       world.underWaterTextureName, world.waterSolidSprayTexture,
                                       world.carBodySparkleTexture, world.carBodyBigSparkleTexture};
    for (const auto& slot : world.skyBoxSlots) wanted.emplace_back(slot.name);
    for (const char* name : world.waterSprayTextures) wanted.emplace_back(name);
    for (const STireTraceWheelSpray& record : world.tireTraceWheelSprays) {
        wanted.emplace_back(record.tireTraceTexture);
        for (const char* name : record.wheelSprayTextures) wanted.emplace_back(name);
        wanted.emplace_back(record.wheelSolidParticleTexture);
    }
    // The sum is 83: the nine names listed above plus 74 from the sky box, spray and tire trace
    // tables. Adding or removing a table entry means changing this line too.
    EXPECT_EQ(wanted.size(), 6u + 4u + 2u + 8u + 63u);
    for (const std::string& name : wanted) EXPECT_EQ(names.count(name), 1u) << name;
    // A name alone is not enough: an entry must also carry a size and pixels to be of use once
    // bound.
    for (int i = 0; i < pack.GetTextureNum(); ++i) {
        const CTexture* texture = pack.GetTexture(i);
        EXPECT_GT(texture->m_width, 0u) << texture->GetName();
        EXPECT_NE(texture->m_pixels, nullptr) << texture->GetName();
    }
}

TEST(CWorldTextureBinding, ToolSetsNameOnlyTexturesOfTheDefaultPack) {
    CTexturePack pack;
    ASSERT_TRUE(pack.LoadTexturePack(WJ_DEFPACK_PATH));
    const std::set<std::string> names = PackNames(pack);
    // Names from all three kinds of tool file are gathered first and looked up together at the
    // end. Repeats are harmless, because the lookup counts how often the pack has a name, not how
    // often a tool uses it.
    std::vector<std::string> used;

    const std::vector<std::string> quick = DataFiles("QuickTools", "*.mtr");
    ASSERT_FALSE(quick.empty());
    for (const std::string& path : quick) {
        CQuickToolTextureSet set;
        ASSERT_TRUE(set.Open(path.c_str())) << path;
        ASSERT_NE(set.m_parts, nullptr) << path;
        for (int i = 0; i < set.m_parts->CalcPartNum(); ++i) {
            for (const std::string& name : ItemNames(set.m_parts->GetPart(i)->m_items)) used.push_back(name);
        }
    }
    const std::vector<std::string> roads = DataFiles("RoadTools", "*.rd");
    ASSERT_FALSE(roads.empty());
    for (const std::string& path : roads) {
        // Unlike the quick tool set, this one is made with new, because it is handed to its own
        // DeleteRoadTextureSet at the end of the round. Nothing may read it after that call.
        CRoadTextureSet* set = new CRoadTextureSet;
        ASSERT_TRUE(set->Open(path.c_str())) << path;
        ASSERT_NE(set->m_parts, nullptr) << path;
        for (int i = 0; i < set->m_parts->CalcPartNum(); ++i) {
            for (const std::string& name : ItemNames(set->m_parts->GetPart(i)->m_items)) used.push_back(name);
        }
        set->DeleteRoadTextureSet(set);
    }
    const std::vector<std::string> materials = DataFiles("Materials", "*.mat");
    ASSERT_FALSE(materials.empty());
    for (const std::string& path : materials) {
        CTextureMaterial material;
        ASSERT_TRUE(material.Open(path.c_str())) << path;
        ASSERT_GT(material.m_textureEntryCount, 0) << path;
        for (int i = 0; i < material.m_textureEntryCount; ++i) used.emplace_back(material.m_textureEntries[i].textureName);
    }
    for (const std::string& name : used) EXPECT_EQ(names.count(name), 1u) << name;
}

namespace {

// A texture named `name` appended to the pack.
CTexture* AddNamed(CTexturePack* pack, const char* name) {
    // The ASSERT macros return without a value and so cannot be used in a function that returns a
    // pointer. EXPECT records the failure and the if keeps SetName off a null texture.
    CTexture* texture = pack->AddNewTexture();
    EXPECT_NE(texture, nullptr);
    if (texture != nullptr) {
        EXPECT_TRUE(texture->SetName(name));
    }
    return texture;
}

// A world object with one unit quad whose four layers the test names.
struct OnePolygon {
    CWJObject* object;
    CPolygonsGrid* grid;
    CPolygon* polygon;

    // Leaves the layers unnamed, so a test calls Name for the layers it wants and then one of the
    // world's update passes; naming alone binds nothing.
    explicit OnePolygon(CWorld& world) {
        object = world.CreateNewWJObject();
        CPatch* patch = object->AddNewPatch();
        grid = patch->CreateCleanPolygonsGrid();
        grid->m_kind = CPolygonsGrid::kUnordered;
        polygon = AddUnitQuad(*grid, 0, 0);
    }
    void Name(int layer, const char* name, std::uint8_t function) {
        // SetTextureName takes a writable char pointer, which a string literal cannot give, hence
        // the local copy.
        std::string copy(name);
        polygon->SetTextureName(layer, copy.data());
        // This value decides which pack the layer's name is looked up in, or whether it is looked
        // up at all.
        polygon->m_impositionModes[layer] = function;
    }
};

// A 2 x 2 24-bit TGA file.
void WriteTga(const TempDir& dir, const std::string& name) {
    STgaFixture tga;
    tga.width = 2;
    tga.height = 2;
    // The last argument is the bytes per pixel, three for 24 bits.
    tga.pixels = PatternPixels(2, 2, 3);
    ASSERT_TRUE(dir.Write(name, tga.Bytes()));
}

}  // namespace

TEST(CWorldTextureBinding, LayerFunctionChoosesThePacks) {
    // The values are indexes into expected[] below, so the two orders must agree. For example,
    // function 6 gives kPaint, which is 1, and expected[1] is the paint texture.
    enum From { kMain, kPaint, kShadow, kKept };
    const struct {
        std::uint8_t function;
        From from;
    } cases[] = {{1, kMain}, {2, kMain},  {3, kMain}, {4, kShadow}, {5, kKept},
                 {6, kPaint}, {240, kMain}, {0, kKept}, {7, kKept}};
    for (const auto& c : cases) {
        CWorld world;
        // The three packs hold a texture of the same name, so only the layer's function can decide
        // which one is bound.
        CTexture* main = AddNamed(world.CreateNewTexturePack(), "shared.tga");
        CTexture* paint = AddNamed(world.CreateNewTexturePackPaint(), "shared.tga");
        CTexture* shadow = AddNamed(world.CreateNewTexturePackShadowMap(), "shared.tga");
        OnePolygon scene(world);
        // A known address to start from: finding it afterwards proves that the layer was left
        // alone, where a null could also mean it was cleared.
        CTexture before;
        for (int layer = 0; layer < 4; ++layer) {
            // The letter case differs from the packs' "shared.tga" on purpose: the lookup has to
            // ignore it.
            scene.Name(layer, "Shared.TGA", c.function);
            scene.polygon->m_textures[layer] = &before;
        }
        // Layer 2 names a texture no pack has: it keeps what it had.
        scene.Name(2, "absent.tga", c.function);
        world.UpdatePolygonTexturePointers();

        CTexture* expected[] = {main, paint, shadow, &before};
        for (int layer : {0, 1, 3}) {
            EXPECT_EQ(scene.polygon->GetTexture(layer), expected[c.from]) << int(c.function) << " layer " << layer;
        }
        EXPECT_EQ(scene.polygon->GetTexture(2), &before) << int(c.function);
    }
}

TEST(CWorldTextureBinding, MissingTexturesComeFromDiskOnlyWhenAsked) {
    TempDir dir;
    // The .keep file makes a folder exist even when it holds no texture, as with local, env0 and
    // env1.
    for (const char* folder : {"local", "env0", "env1", "env2"}) ASSERT_TRUE(dir.Write(std::string(folder) + "/.keep", ""));
    WriteTga(dir, "env2/found.tga");
    // This file does exist on disk, so layer 1 staying null below is due to its function 240 and
    // not to a failed search.
    WriteTga(dir, "env2/bump.tga");
    CWorld world;
    world.SetLocalDirTexture(dir.File("local").c_str());
    for (const char* folder : {"env0", "env1", "env2"}) world.environmentTexturePaths.AddPath(dir.File(folder).c_str());
    OnePolygon scene(world);
    scene.Name(0, "found.tga", 1);
    scene.Name(1, "bump.tga", 240);

    // Not asked: nothing is loaded.
    world.UpdateWJObjectTexturePointers(scene.object);
    EXPECT_EQ(scene.polygon->GetTexture(0), nullptr);
    // The temporary pack is made on demand, so a pass that loads nothing must not leave an empty
    // one behind.
    EXPECT_EQ(world.GetTempTexturePack(), nullptr);

    // Asked: found in the third environment path, into the temporary pack;
    // a bump-map layer is never looked for on disk.
    world.loadMissingTexturesFromLocalDir = 1;
    world.UpdateWJObjectTexturePointers(scene.object);
    CTexture* found = scene.polygon->GetTexture(0);
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->GetName(), "found.tga");
    ASSERT_NE(world.GetTempTexturePack(), nullptr);
    EXPECT_STREQ(world.GetTempTexturePack()->GetTexturePackName(), "temp.trc");
    EXPECT_EQ(world.GetTempTexturePack()->FindTextureByName("found.tga"), found);
    EXPECT_EQ(scene.polygon->GetTexture(1), nullptr);
    // Just the one file was loaded, so the bump map did not slip into the pack unbound.
    EXPECT_EQ(world.GetTempTexturePack()->GetTextureNum(), 1);
}

TEST(CWorldTextureBinding, LightsAndSlots) {
    CWorld world;
    CTexturePack* pack = world.CreateNewTexturePack();
    CTexture* corona = AddNamed(pack, "corona.tga");
    CTexture* top = AddNamed(pack, "landscape_posy.tga");
    CLight* lit = world.CreateNewLight();
    CLight* unlit = world.CreateNewLight();
    world.CalcLightNum();
    lit->SetTextureName("corona.tga");
    unlit->SetTextureName("missing.tga");
    // Bound by hand first, so that the null expected below is a real change. A light whose name is
    // not found loses its texture, whereas a polygon layer keeps the one it had.
    unlit->m_coronaTexture = corona;
    world.UpdateLightTexturePointers();
    EXPECT_EQ(lit->m_coronaTexture, corona);
    EXPECT_EQ(unlit->m_coronaTexture, nullptr);
    // Only the pointer is dropped. The name stays, so a later pass can still find the texture if a
    // pack with it is added.
    EXPECT_STREQ(unlit->GetTextureName(), "missing.tga");

    // Without objects the sky box stays unbound; with one it is bound.
    world.UpdatePolygonTexturePointers();
    EXPECT_EQ(world.GetSkyBoxTopTexture(), nullptr);
    OnePolygon scene(world);
    world.UpdatePolygonTexturePointers();
    EXPECT_EQ(world.GetSkyBoxTopTexture(), top);
    // The pack has no texture for these two slots, so they stay null while the top one is bound: a
    // missing name does not stop the other slots.
    EXPECT_EQ(world.GetSkyBoxBottomTexture(), nullptr);
    EXPECT_EQ(world.GetSunTexture(), nullptr);
}

TEST(CWorldTextureBinding, NewWorldBoundAgainstTheDefaultPack) {
    CWorld world;
    CTexturePack* pack = world.OpenTexturePack(WJ_DEFPACK_PATH);
    ASSERT_NE(pack, nullptr);
    OnePolygon scene(world);
    world.UpdatePolygonTexturePointers();
    for (const auto& slot : world.skyBoxSlots) {
        ASSERT_NE(slot.texture, nullptr) << slot.name;
        EXPECT_EQ(slot.texture, pack->FindTextureByName(slot.name));
    }
    // No update pass follows, so the sea water must come out of this call with its textures
    // already bound from the open pack.
    world.CreateSeaWater();
    for (int i = 0; i < world.seaWaterObjectCount; ++i) {
        const CPolygon* polygon = world.seaWaterObjects[i]->GetPatch(0)->GetPolygonsGrid()->GetPolygon(0);
        EXPECT_EQ(polygon->GetTexture(0), pack->FindTextureByName(world.waterTextureName)) << i;
        ASSERT_NE(polygon->GetTexture(3), nullptr) << i;
        // The objects share the water texture on layer 0 but not the normal map on layer 3:
        // objects 0 and 1 take the first technique's map, the later ones the second's.
        EXPECT_STREQ(polygon->GetTexture(3)->GetName(), i < 2 ? world.waterNormalMapTech1Name : world.waterNormalMapTech2Name);
    }
    const CPolygon* under = world.underWaterObject->GetPatch(0)->GetPolygonsGrid()->GetPolygon(0);
    EXPECT_EQ(under->GetTexture(0), pack->FindTextureByName(world.underWaterTextureName));
    ASSERT_NE(world.GetTextureByName("waterwave.tga"), nullptr);
}

TEST(CWorldTextureBinding, ChangedPaintTexturesOnly) {
    FakeShell shell;
    FakeDriver fake;
    fake.Expect(&DriverTable::CreateTexture).Expect(&DriverTable::ReleaseTexture);
    CWorld world;
    world.driver = fake.Table();
    CTexturePack* paint = world.CreateNewTexturePackPaint();
    CTexture* changed = AddNamed(paint, "changed.tga");
    CTexture* kept = AddNamed(paint, "kept.tga");
    paint->CreateDriverTextures(fake.Table());
    // The record's address is remembered so that the check after the pass can tell a texture left
    // alone from one released and created again.
    const DriverResource* keptRecord = kept->m_driverResource;
    ASSERT_NE(keptRecord, nullptr);
    // Set after the driver textures exist, so the pass has something to release and just one
    // texture to replace.
    changed->m_changeMark = 1;
    // Drops the calls made while the textures were first created, leaving only those of the pass
    // in the list compared below.
    fake.ClearCalls();
    world.ReCreateChangedPaintTextures(1);
    EXPECT_EQ(fake.CallNames(), (std::vector<std::string>{"ReleaseTexture", "CreateTexture"}));
    // Call 0 is the release and call 1 the creation, whose first argument is the texture being
    // created.
    EXPECT_EQ(fake.Calls()[1].Ptr(0), changed);
    EXPECT_EQ(kept->m_driverResource, keptRecord);
    EXPECT_EQ(changed->m_changeMark, 0);
    EXPECT_EQ(shell.Entries("text:"), (std::vector<std::string>{"text:Progress, please wait...ReCreateAllPaintTextures"}));
    world.ReleaseAllDriverTextures();
    EXPECT_EQ(fake.LiveResources(), 0);
}

namespace {

// The clock hook is a plain function without arguments, so the time it returns has to live in a
// variable outside the test.
std::uint32_t g_bindingNow = 0;
std::uint32_t BindingClock() { return g_bindingNow; }

}  // namespace

TEST(CWorldTextureBinding, DeviceChangeCycleReleasesAndRecreatesTheSameSet) {
    TempDir shaders;
    for (const char* name : {"vs/vs1_1_water.vsh", "vs/vs1_1_sun.vsh", "ps/ps1_1_water.psh"}) {
        ASSERT_TRUE(shaders.Write(name, "; shader\n"));
    }
    g_bindingNow = 1000000;
    win32::SetClockForTests(&BindingClock);
    // This counter is static and thus shared by all worlds; resetting it keeps earlier tests from
    // influencing when ManageDynamicVIB does its work.
    CWorld::manageVIBCallCount = 0;
    FakeShell shell;
    FakeDriver fake;
    fake.Expect(&DriverTable::CreateTexture).Expect(&DriverTable::CreateCubeTexture).Expect(&DriverTable::ReleaseTexture);
    fake.Expect(&DriverTable::CreateRenderTargetTexture)
        .Expect(&DriverTable::CreateRenderTargetCubeTexture)
        .Expect(&DriverTable::CreateDepthStencilSurface);
    fake.Expect(&DriverTable::GetMeshVIBRecordSize).Expect(&DriverTable::CreateMeshVIB).Expect(
        &DriverTable::ReleaseMeshVIB);
    fake.Expect(&DriverTable::GetShaderRecordSize).Expect(&DriverTable::CreateShader).Expect(
        &DriverTable::ReleaseShader);
    // Taken before the world exists. The inner scope destroys the world before the closing checks,
    // while the fake driver, declared outside it, is still there to take the releases.
    const int engineBlocks = EngineHeapState().liveBlocks;
    {
        CWorld world;
        world.driver = fake.Table();
        for (CTexturePack* pack :
             {world.CreateNewTexturePack(), world.CreateNewTexturePackPaint(), world.CreateNewTexturePackShadowMap()}) {
            ASSERT_NE(pack, nullptr);
            AddNamed(pack, "one.tga");
            AddNamed(pack, "two.tga");
            pack->CreateDriverTextures(fake.Table());
        }
        ASSERT_EQ(world.LoadVertexShaders(shaders.File("vs").c_str()), 1);
        ASSERT_EQ(world.LoadPixelShaders(shaders.File("ps").c_str()), 1);
        world.CreateDriverVertexShaders();
        world.CreateDriverPixelShaders();
        world.CreateSystemTextures();
        world.CreateSeaWater();
        world.CreateVIB();
        OnePolygon scene(world);
        scene.object->m_driver = fake.Table();
        scene.object->PrepeareRenderSet();
        // The counts are kept as a baseline, so the second half can demand the same set again
        // without fixing the number of meshes.
        const int textures = fake.LiveResources();
        const int meshes = fake.LiveMeshes();
        // Three packs of two textures give 6; the other 4 come from the world's own set-up calls
        // above.
        EXPECT_EQ(textures, 6 + 4);
        EXPECT_EQ(fake.LiveShaders(), 3);
        EXPECT_GT(meshes, 5);

        // The device goes: nothing of the world stays in the driver.
        world.ReleaseAllDriverTextures();
        world.DestroyAllWJObjectsVIB();
        world.DestroyVIB();
        world.ReleaseDriverVertexShaders();
        world.ReleaseDriverPixelShaders();
        EXPECT_EQ(fake.LiveResources(), 0);
        EXPECT_EQ(fake.LiveMeshes(), 0);
        EXPECT_EQ(fake.LiveShaders(), 0);

        // The new device: the same set again, the object's buffers on its
        // next draw.
        world.ReCreateAllDriverTexturesForDriver(fake.Table());
        world.CreateDriverVertexShaders();
        world.CreateDriverPixelShaders();
        world.CreateVIB();
        // Marks the object as drawn at the present moment, so the managing pass treats it as in
        // use and builds its buffers again. CreateVIB above brings back only the world's own.
        scene.object->m_lastDrawnTime = g_bindingNow;
        world.ManageDynamicVIB(1);
        // CreateSystemTextures is not called a second time, so reaching the old count of 10 means
        // the recreating call restored the system textures along with the packs' own.
        EXPECT_EQ(fake.LiveResources(), textures);
        EXPECT_EQ(fake.LiveMeshes(), meshes);
        EXPECT_EQ(fake.LiveShaders(), 3);
        // Entries selects by the start of the text, so whatever follows the dots does not matter
        // to the count of three.
        EXPECT_EQ(shell.Entries("text:Progress, please wait...ReCreateAllDriverTextures...").size(), 3u);

        world.DeleteAll();
        // The second call meets a world that is already empty and must cope with that, as must the
        // destructor after it.
        world.DeleteAll();
        EXPECT_EQ(fake.LiveMeshes(), 0);
        EXPECT_EQ(fake.LiveShaders(), 0);
    }
    EXPECT_EQ(fake.LiveResources(), 0);
    // Back at the count taken before the world was made, so the whole cycle left no engine block
    // allocated.
    EXPECT_EQ(EngineHeapState().liveBlocks, engineBlocks);
    // The hook is global, so it is taken out again for the tests that follow.
    win32::SetClockForTests(nullptr);
}
