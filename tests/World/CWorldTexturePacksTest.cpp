/*
 * Exercises how a CWorld finds, creates, opens and deletes texture packs and the textures in them.
 * Small helpers build packs in memory, pack files on disk and objects with a patch, and the
 * fixture gives every test a new world, log capture and temporary folder. Inside a test the calls
 * build on one another: the cache in lastFoundTexture, the pack lists and the files on disk carry
 * over from one step to the next, so moving a step can change what a later check proves.
 */
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Textures/CQuickToolTexturePart.h"
#include "WJEngine2/Textures/CQuickToolTextureSet.h"
#include "WJEngine2/Textures/CRoadTextureSet.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTextureMaterial.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/World/CWorldProject.h"
#include "WJEngine2/World/CompressFile.h"
#include "tests/World/WorldFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextureFixtures.h"

namespace {

// The world's look-ups take the name and its hash as separate arguments, so a test can pass a pair
// that does not belong together. The length leaves out the terminating zero.
std::uint32_t HashOf(const char* name) { return CTexture::NameHash(name, std::strlen(name)); }

// A main pack with the path and name given and 2 x 2 textures of the names.
CTexturePack* AddPack(CWorld& world, const char* path, const char* name, std::initializer_list<const char*> textures) {
    // A null path or name leaves that property unset, which is how a pack without a path is made.
    // The checks are EXPECT and not ASSERT because gtest's ASSERT macros return without a value
    // and so need a void function. The returned pointer lasts until the world deletes the pack.
    CTexturePack* pack = world.CreateNewTexturePack();
    EXPECT_NE(pack, nullptr);
    if (path != nullptr) pack->SetTexturePackPath(path);
    if (name != nullptr) pack->SetTexturePackName(name);
    for (const char* texture : textures) AddRaw(*pack, texture, 2, 2, 32);
    return pack;
}

// Writes a ".trc" file holding one pack with the textures.
void WritePackFileOf(const std::string& path, std::initializer_list<const char*> textures) {
    // The pack is a local, so nothing but the file is left afterwards. A failed ASSERT here leaves
    // this helper but not the calling test.
    CTexturePack pack;
    for (const char* texture : textures) AddRaw(pack, texture, 2, 2, 32);
    ASSERT_TRUE(pack.SaveTexturePackToFile(path.c_str()));
}

// An object of the block with one patch of four polygons.
CWJObject* AddBlockObject(CWorld& world, std::int32_t block) {
    // The block number on the object is what later leads from one of its polygons to the paint
    // pack of that block. The deletion test passes -1 because it involves no block.
    CWJObject* object = world.CreateNewWJObject();
    EXPECT_NE(object, nullptr);
    object->m_blockNumber = block;
    EXPECT_NE(AddGridPatch(object, 1, 4, 1), nullptr);
    world.CalcWJObjectNum();
    return object;
}

// Needs an object with at least one patch, as nothing is checked on the way.
CPolygonsGrid* FirstGrid(CWJObject* object) { return object->GetPatch(0)->GetPolygonsGrid(); }

// Members are destroyed in reverse order, so the world goes first, while the log capture and the
// temporary folder still exist. Keep m_world last.
class WorldTexturePacksTest : public ::testing::Test {
protected:
    LogCapture m_log;
    TempDir m_dir;
    CWorld m_world;
};

// Texture names are compared with their case, unlike pack names in the next test. The cache is the
// single pointer lastFoundTexture.
TEST_F(WorldTexturePacksTest, NamesAreFoundByExactBytesThroughTheCache) {
    AddPack(m_world, "a.trc", "a.trc", {"rock.tga"});
    // "rock.tga" is in both packs so that the order of the packs decides which one is found.
    CTexturePack* second = AddPack(m_world, "b.trc", "b.trc", {"grass.tga", "rock.tga"});

    CTexture* rock = m_world.GetTextureByName("rock.tga");
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(rock, m_world.texturePackList->GetTexture(0)) << "the first pack in list order wins";
    EXPECT_EQ(rock->m_used, 1);
    EXPECT_EQ(m_world.GetTextureByName("Rock.tga"), nullptr);
    EXPECT_EQ(m_world.GetTextureByName(nullptr), nullptr);

    CTexture* grass = m_world.FindTexture("grass.tga", HashOf("grass.tga"));
    ASSERT_EQ(grass, second->GetTexture(0));
    EXPECT_EQ(m_world.lastFoundTexture, grass);
    // Clearing the mark by hand makes a second search visible: a search that found the texture
    // would set m_used to 1 again, as it did for rock above.
    grass->m_used = 0;
    EXPECT_EQ(m_world.FindTexture("grass.tga", HashOf("grass.tga")), grass);
    EXPECT_EQ(grass->m_used, 0) << "a cache hit searches nothing and marks nothing";

    // The hash is that of the texture now in the cache and just the case of the name differs, so a
    // match on the hash alone would wrongly return grass.
    EXPECT_EQ(m_world.FindTexture("GRASS.tga", HashOf("grass.tga")), nullptr);
    EXPECT_EQ(m_world.lastFoundTexture, nullptr) << "a failed look-up empties the cache";
    // The reverse case: the right name with a hash that is off by one. The cache is empty by now,
    // so the packs themselves have to turn it down.
    EXPECT_EQ(m_world.FindTexture("grass.tga", HashOf("grass.tga") + 1), nullptr) << "the hash counts";
}

TEST_F(WorldTexturePacksTest, PacksAreFoundByPathOrNameIgnoringCase) {
    // This pack has a name and no path. It is created before the main pack, so the look-ups below
    // also show that passing it over does not stop the walk.
    AddPack(m_world, nullptr, "nameless-path.trc", {});
    CTexturePack* main = AddPack(m_world, "/Proj/Textures/Main.TRC", "Main.TRC", {});
    // An array and not a literal, because the check further down has to notice if the look-up
    // lowered the letters in place.
    char text[] = "MAIN.trc";

    EXPECT_EQ(m_world.FindTexturePack(text), main);
    EXPECT_STREQ(text, "MAIN.trc") << "the caller's text stays as it was";
    EXPECT_EQ(m_world.FindTexturePack("/proj/textures/main.trc"), main);
    EXPECT_EQ(m_world.FindTexturePack("nameless-path.trc"), nullptr) << "a pack without a path is passed over";
    EXPECT_EQ(m_world.FindTexturePack("other.trc"), nullptr);
}

// A block's pack is made at the first request and found again by its name afterwards. The name
// comes from the block's file in the project, so without a project there is no pack to give.
TEST_F(WorldTexturePacksTest, BlockPacksAreNamedAfterTheBlockFile) {
    EXPECT_EQ(m_world.GetTexturePackPaintOfBlock(0), nullptr) << "no project";
    CWorldProject* project = m_world.CreateNewWorldProject();
    ASSERT_NE(project, nullptr);
    ASSERT_TRUE(project->SetProjectDir(m_dir.Path().c_str()));
    ASSERT_EQ(project->AddWJO("Blocks/BLOCK7.WJO", 7), 1);
    // A two-character file name, registered under ID 8 for the refusal at the end of the test.
    ASSERT_EQ(project->AddWJO("ab", 8), 1);

    // A nameless pack first: it is passed over, not the end of the walk.
    ASSERT_NE(m_world.CreateNewTexturePackPaint(), nullptr);
    CTexturePack* paint = m_world.GetTexturePackPaintOfBlock(7);
    ASSERT_NE(paint, nullptr);
    // "Blocks/BLOCK7.WJO" gives the name "block7.pnt": folder dropped, ending replaced, letters
    // lowered. The path checked next joins the project folder to the entry and keeps its case,
    // "Blocks/BLOCK7.pnt", which matters where file names are case-sensitive.
    EXPECT_STREQ(paint->GetTexturePackName(), "block7.pnt");
    EXPECT_EQ(std::string(paint->GetTexturePackPath()), m_dir.Path() + "/Blocks/BLOCK7.pnt");
    EXPECT_EQ(paint->m_blockNumber, 7);
    EXPECT_EQ(m_world.GetTexturePackPaintOfBlock(7), paint);
    // Two packs are the nameless one and block 7's, so the repeated request added none.
    EXPECT_EQ(m_world.GetTexturePackPaintList()->GetTexturePackNum(), 2);

    // Shadow map packs follow the same naming with another ending, and live in a list of their
    // own.
    CTexturePack* shadow = m_world.GetTexturePackShadowMapOfBlock(7);
    ASSERT_NE(shadow, nullptr);
    EXPECT_STREQ(shadow->GetTexturePackName(), "block7.shd");

    EXPECT_EQ(m_world.GetTexturePackPaintOfBlock(9), nullptr) << "no block of that ID";
    EXPECT_EQ(m_world.GetTexturePackPaintOfBlock(8), nullptr) << "a block name under three characters";
    EXPECT_NE(m_log.Lines().find("name too short"), std::string::npos);
}

// Follows the way from a polygon through its grid and object to the block's pack. Paint and shadow
// map textures are kept in packs of the block, lightmaps in a pack of the grid.
TEST_F(WorldTexturePacksTest, TexturesMadeOnDemand) {
    CWorldProject* project = m_world.CreateNewWorldProject();
    ASSERT_NE(project, nullptr);
    ASSERT_EQ(project->AddWJO("b3.wjo", 3), 1);
    CWJObject* object = AddBlockObject(m_world, 3);
    CPolygonsGrid* grid = FirstGrid(object);
    grid->SetName("grid");
    CPolygon* polygon = grid->GetPolygon(0);

    CTexture* paint = m_world.GetPaintTexture(polygon, "paint1", 4, 2);
    ASSERT_NE(paint, nullptr);
    EXPECT_EQ(paint->m_width, 4u);
    EXPECT_EQ(paint->m_bitsPerPixel, 32);
    EXPECT_EQ(paint->m_format, CTexture::kRaw);
    EXPECT_EQ(paint->m_generated, 1);
    // Asking for a paint texture also marks the object that owns the polygon.
    EXPECT_EQ(object->m_sourceMark, 1);
    // 4 x 2 pixels of 4 bytes make 32 bytes, which start out as zero. The shadow map below is 2 x
    // 2, so 16 bytes, and starts out as 0xFF throughout.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(paint->m_pixels), 32), std::string(32, '\0'));
    // One changed byte tells reuse from renewal: a texture made again would have a zero here.
    paint->m_pixels[0] = 9;
    EXPECT_EQ(m_world.GetPaintTexture(polygon, "paint1", 4, 2), paint);
    EXPECT_EQ(paint->m_pixels[0], 9) << "a second request keeps the pixels";
    EXPECT_EQ(m_world.FindTexturePaint("paint1"), paint);

    CTexture* shadow = m_world.GetShadowMapTexture(grid, "shadowmap_1_2", 2, 2);
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(shadow->m_pixels), 16), std::string(16, '\xFF'));
    EXPECT_EQ(m_world.FindTextureShadowMapByNameHash("shadowmap_1_2", HashOf("shadowmap_1_2")), shadow);
    m_world.DeleteShadowMapTexture(shadow);
    EXPECT_EQ(m_world.FindTextureShadowMapByNameHash("shadowmap_1_2", HashOf("shadowmap_1_2")), nullptr);

    // Unlike the paint request, every call here makes another texture, and the number in its name
    // counts up from 1.
    CTexture* first = m_world.CreateLightmapTexture(polygon);
    CTexture* second = m_world.CreateLightmapTexture(polygon);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(first->GetName(), "lightmap1");
    EXPECT_STREQ(second->GetName(), "lightmap2");
    EXPECT_EQ(first->m_width, 32u);
    EXPECT_EQ(grid->GetLightmapTexturePack()->GetTextureNum(), 2);

    // A polygon on the stack is part of no grid, so there is no object, block or lightmap pack to
    // reach from it, and both requests answer with nullptr.
    CPolygon stranger;
    EXPECT_EQ(m_world.GetPaintTexture(&stranger, "x", 1, 1), nullptr);
    EXPECT_EQ(m_world.CreateLightmapTexture(&stranger), nullptr);

    // A texture whose pixels cannot be had is not kept (the texture and the
    // pack's recount pass, the pixels fail).
    InjectAllocationFailure(2);
    EXPECT_EQ(m_world.GetPaintTexture(polygon, "paint2", 8, 8), nullptr);
    // The injected failure is ended before the look-up, so that its nullptr means the texture was
    // dropped from the pack and not that another allocation failed.
    InjectAllocationFailure(-1);
    EXPECT_EQ(m_world.FindTexturePaint("paint2"), nullptr);
}

TEST_F(WorldTexturePacksTest, TemporaryTexturesComeFromTheirFolderOnly) {
    ASSERT_TRUE(m_dir.Write("tex/stone.tga", ColourMappedTga(2, 2, std::string(4, '\1')).Bytes()));
    const std::string folder = m_dir.File("tex");

    CTexture* cached = AddPack(m_world, "c.trc", "c.trc", {"cached.tga"})->GetTexture(0);
    // The cache is filled by hand to show a difference from FindTexture: there a miss empties the
    // cache, while a temporary texture without a file leaves it alone.
    m_world.lastFoundTexture = cached;
    EXPECT_EQ(m_world.LoadTempTexture("missing.tga", folder.c_str()), nullptr);
    EXPECT_EQ(m_world.lastFoundTexture, cached) << "a missing file leaves the cache";
    // The folder has no "cached.tga", so this answer can come just from a texture that is already
    // loaded.
    EXPECT_EQ(m_world.LoadTempTexture("cached.tga", folder.c_str()), cached);

    CTexture* stone = m_world.LoadTempTexture("stone.tga", folder.c_str());
    ASSERT_NE(stone, nullptr);
    // The file went into a separate pack named "temp.trc", which the world also reaches directly
    // through tempTexturePack. The deletion test below checks that this pointer is cleared too.
    CTexturePack* temp = m_world.GetTempTexturePack();
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(temp, m_world.tempTexturePack);
    EXPECT_STREQ(temp->GetTexturePackName(), "temp.trc");
    EXPECT_EQ(temp->FindTextureByName("stone.tga"), stone);

    // This is a readable texture one level above the folder. Were the name simply joined to the
    // folder, "../outside.tga" would load it, so the nullptr below means that the name was refused
    // and not that the file was missing.
    ASSERT_TRUE(m_dir.Write("outside.tga", ColourMappedTga(2, 2, std::string(4, '\1')).Bytes()));
    for (const char* name : {"../outside.tga", "..\\outside.tga", "/etc/passwd", "sub/../../outside.tga"}) {
        m_world.lastFoundTexture = nullptr;
        EXPECT_EQ(m_world.LoadTempTexture(name, folder.c_str()), nullptr) << name;
    }
    // 300 characters exceed the 255 bytes that common Linux file systems allow for one name. The
    // answer is nullptr here as well.
    EXPECT_EQ(m_world.LoadTempTexture(std::string(300, 'a').c_str(), folder.c_str()), nullptr);
}

// The first pass wants both numbers to agree. The second settles for the first number alone, so a
// part can serve sizes that have no part of their own.
TEST_F(WorldTexturePacksTest, QuickToolPartsAreChosenByTheNumbersInTheirNames) {
    CQuickToolTextureSet* set = m_world.CreateNewQuickToolTextureSet();
    ASSERT_NE(set, nullptr);
    set->SetName("hills");
    set->SetToolName("plateau");
    CQuickToolTexturePart* oneByTwo = set->AddNewPart();
    // "part1x2" carries the numbers 1 and 2, "part12" the single number 12.
    oneByTwo->SetName("part1x2");
    CQuickToolTexturePart* twelve = set->AddNewPart();
    twelve->SetName("part12");

    char setName[] = "HILLS";
    char toolName[] = "Plateau";
    EXPECT_EQ(m_world.FindQuickToolTexturePart(setName, toolName, 1, 2), oneByTwo);
    EXPECT_STREQ(setName, "HILLS") << "the caller's texts stay";
    EXPECT_STREQ(toolName, "Plateau");
    // Both the tool name and the second number differ here, yet "part12" is still taken for its
    // 12.
    EXPECT_EQ(m_world.FindQuickToolTexturePart("hills", "other", 12, 5), twelve) << "second pass, first number";
    EXPECT_EQ(m_world.FindQuickToolTexturePart("hills", "plateau", 1, 3), oneByTwo) << "second pass takes a = 1";
    // The 2 in "part1x2" is its second number and "part12" is read as 12, so no part has 2 as its
    // first number.
    EXPECT_EQ(m_world.FindQuickToolTexturePart("hills", "plateau", 2, 2), nullptr);
    // The set's name has to match in either pass. There is no set "dunes", so 1 and 2 do not help.
    EXPECT_EQ(m_world.FindQuickToolTexturePart("dunes", "plateau", 1, 2), nullptr);

    oneByTwo->m_currentItem = 3;
    m_world.ResetQuickToolTextureParts();
    EXPECT_EQ(oneByTwo->m_currentItem, 0);

    ASSERT_NE(m_world.CreateNewRoadTextureSet(), nullptr);
    ASSERT_NE(m_world.CreateNewTextureMaterial(), nullptr);
    ASSERT_NE(m_world.CreateNewTextureMaterial(), nullptr);
    // One call empties three lists: quick tool sets, road sets and materials. Pointers taken from
    // them earlier, such as set and oneByTwo, must not be used below this line.
    m_world.DeleteAllToolTextureSets();
    EXPECT_EQ(m_world.quickToolTextureSetList, nullptr);
    EXPECT_EQ(m_world.roadTextureSetList, nullptr);
    EXPECT_EQ(m_world.textureMaterialList, nullptr);
}

// Every kind of reference the test knows is aimed at the pack to be deleted, and two also at a
// pack that stays. The latter catch a deletion that clears more than it has to.
TEST_F(WorldTexturePacksTest, DeletingAPackLeavesNoPointerIntoIt) {
    CTexturePack* keep = AddPack(m_world, "keep.trc", "keep.trc", {"kept.tga"});
    CTexturePack* gone = AddPack(m_world, "gone.trc", "gone.trc", {"a.tga", "b.tga"});
    CTexture* kept = keep->GetTexture(0);
    CTexture* a = gone->GetTexture(0);
    CTexture* b = gone->GetTexture(1);
    m_world.tempTexturePack = gone;
    m_world.lastFoundTexture = a;

    CWJObject* object = AddBlockObject(m_world, -1);
    CPolygonsGrid* grid = FirstGrid(object);
    CPolygon* polygon = grid->GetPolygon(0);
    // SetTexture records the texture's name beside the pointer. The name check after the deletion
    // relies on that, as no name is set separately.
    polygon->SetTexture(0, a);
    polygon->SetTexture(1, kept);
    grid->m_mainTexture = b;
    grid->m_shadowMapTexture = kept;
    CLight* light = m_world.CreateNewLight();
    ASSERT_NE(light, nullptr);
    light->SetTexture(b);
    m_world.skyBoxSlots[2].texture = a;
    m_world.sunSlot.texture = b;

    // From here on gone, a and b are stale. The lines below use gone as an address and do not read
    // through any of the three.
    ASSERT_TRUE(m_world.DeleteTexturePack(gone));
    EXPECT_EQ(m_world.texturePackList->GetTexturePackNum(), 1);
    EXPECT_EQ(m_world.tempTexturePack, nullptr);
    EXPECT_EQ(m_world.lastFoundTexture, nullptr);
    EXPECT_EQ(polygon->GetTexture(0), nullptr);
    EXPECT_STREQ(polygon->GetTextureName(0), "a.tga") << "names stay for binding a replacement";
    EXPECT_EQ(polygon->GetTexture(1), kept);
    EXPECT_EQ(grid->m_mainTexture, nullptr);
    EXPECT_EQ(grid->m_shadowMapTexture, kept);
    EXPECT_EQ(light->m_coronaTexture, nullptr);
    EXPECT_EQ(m_world.skyBoxSlots[2].texture, nullptr);
    EXPECT_EQ(m_world.sunSlot.texture, nullptr);
    // False can be answered by comparing the address with the entries of the list, without
    // touching the freed pack.
    EXPECT_FALSE(m_world.DeleteTexturePack(gone)) << "no longer in the list";
    EXPECT_FALSE(m_world.DeleteTexturePack(nullptr));
}

TEST_F(WorldTexturePacksTest, DeleteAllFreesEveryPackAndSet) {
    // The counters cover the whole process and not one world, so the end is compared with these
    // starting values and not with zero.
    const std::int32_t packs = CClassHeap<CTexturePack>::LiveBlocks();
    const std::int32_t textures = CClassHeap<CTexture>::LiveBlocks();
    {
        // A world of its own in an inner block, so that its destructor has run before the counters
        // are read again.
        CWorld world;
        AddPack(world, "m.trc", "m.trc", {"x.tga"});
        ASSERT_NE(world.CreateNewTexturePackPaint(), nullptr);
        ASSERT_NE(world.CreateNewTexturePackShadowMap(), nullptr);
        ASSERT_NE(world.CreateNewQuickToolTextureSet(), nullptr);
        world.DeleteAll();
        EXPECT_EQ(world.texturePackList, nullptr);
        EXPECT_EQ(world.paintPackList, nullptr);
        EXPECT_EQ(world.shadowMapPackList, nullptr);
        EXPECT_EQ(world.quickToolTextureSetList, nullptr);
        // The world must remain usable after DeleteAll. This pack is left for the destructor, so
        // the counters check that way of freeing as well.
        AddPack(world, "n.trc", "n.trc", {"y.tga"});
    }
    EXPECT_EQ(CClassHeap<CTexturePack>::LiveBlocks(), packs);
    EXPECT_EQ(CClassHeap<CTexture>::LiveBlocks(), textures);
}

TEST_F(WorldTexturePacksTest, OpenersSearchTheFolderThenTheStartUpFolder) {
    // The log's folder is the start-up folder.
    const std::string start = StartDirectory;
    std::filesystem::create_directories(start + "/Textures");
    std::filesystem::create_directories(m_dir.File("Textures"));
    // The capital S is deliberate: the project asks for "shared.trc", so the file is matched
    // without regard to case, while the pack's path keeps the spelling found on disk.
    WritePackFileOf(start + "/Textures/Shared.trc", {"shared.tga"});
    WritePackFileOf(m_dir.File("Textures/own.trc"), {"own.tga"});
    // This file lies one level above Textures, just where "../x.trc" would lead. That pack staying
    // absent shows that the name was refused.
    WritePackFileOf(m_dir.File("x.trc"), {"x.tga"});

    CWorldProject* project = m_world.CreateNewWorldProject();
    ASSERT_NE(project, nullptr);
    ASSERT_TRUE(project->SetProjectDir(m_dir.Path().c_str()));
    project->AddTexture("own.trc");
    project->AddTexture("shared.trc");
    project->AddTexture("../x.trc");
    project->AddTexture("none.trc");
    // Four entries give two packs. The loaded flags tell the entries apart: 1 for the two that
    // opened, 0 for the refused and the missing one.
    m_world.OpenAllProjectTexturesPack();

    CTexturePack* own = m_world.FindTexturePack("own.trc");
    CTexturePack* shared = m_world.FindTexturePack("shared.trc");
    ASSERT_NE(own, nullptr);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(std::string(own->GetTexturePackPath()), m_dir.File("Textures/own.trc"));
    EXPECT_EQ(std::string(shared->GetTexturePackPath()), start + "/Textures/Shared.trc");
    EXPECT_EQ(m_world.FindTexturePack("x.trc"), nullptr);
    EXPECT_EQ(m_world.GetTextureByName("x.tga"), nullptr);
    EXPECT_EQ(m_world.texturePackList->GetTexturePackNum(), 2);
    EXPECT_EQ(project->GetTextureLoadedFlag(0), 1);
    EXPECT_EQ(project->GetTextureLoadedFlag(1), 1);
    EXPECT_EQ(project->GetTextureLoadedFlag(2), 0);
    EXPECT_EQ(project->GetTextureLoadedFlag(3), 0);
    EXPECT_TRUE(m_log.Has("Error: CWorld::OpenAllProjectTexturesPack(), refused pack name"));

    // An object file's packs: its folder first, then the start-up one; a
    // loaded pack is not loaded again.
    CWorld single;
    // "OWN.trc" opens own.trc, and the later "own.trc" is recognised as the same pack despite the
    // case. With the refused name, four calls leave two packs.
    single.OpenSingleWJObjectsTexturesPack("OWN.trc", m_dir.Path().c_str());
    single.OpenSingleWJObjectsTexturesPack("shared.trc", m_dir.Path().c_str());
    single.OpenSingleWJObjectsTexturesPack("own.trc", m_dir.Path().c_str());
    single.OpenSingleWJObjectsTexturesPack("../x.trc", m_dir.Path().c_str());
    ASSERT_NE(single.texturePackList, nullptr);
    EXPECT_EQ(single.texturePackList->GetTexturePackNum(), 2);
    EXPECT_NE(single.GetTextureByName("shared.tga"), nullptr);

    // This opener takes a full path and is not bound to a Textures folder, so the file refused
    // above opens here. The count goes from 2 to 3 and the missing file adds no empty pack.
    CTexturePack* opened = m_world.OpenTexturePack(m_dir.File("x.trc").c_str());
    ASSERT_NE(opened, nullptr);
    EXPECT_NE(m_world.GetTextureByName("x.tga"), nullptr);
    EXPECT_EQ(m_world.OpenTexturePack(m_dir.File("missing.trc").c_str()), nullptr);
    EXPECT_EQ(m_world.texturePackList->GetTexturePackNum(), 3);
}

// A pack not in the file's Textures folder is looked for in the start-up
// folder's without a word; one that no folder holds, or whose file cannot
// be read, is logged and noted for the shell to tell, with where it was
// looked for.
TEST_F(WorldTexturePacksTest, APackNoFolderGivesIsNamedAndOneInTheStartUpFolderOpensWithoutAWord) {
    const std::string own = m_dir.File("Textures");
    const std::string shared = std::string(StartDirectory) + "/Textures";
    std::filesystem::create_directories(own);
    std::filesystem::create_directories(shared);
    WritePackFileOf(shared + "/shared.trc", {"shared.tga"});
    // The file exists but its content breaks off at once, so it is found and then fails while
    // being read. That is a different outcome from "none.trc", which is not found at all.
    ASSERT_TRUE(m_dir.Write("Textures/bad.trc", "TexturePack4 but nothing more"));
    const char* const names[] = {"shared.trc", "bad.trc", "none.trc"};
    // Both openers must report alike, so they run through the same checks. One takes its names
    // from the project in a single call, the other is called once for each name.
    const struct {
        const char* opener;
        std::function<void(CWorld&)> open;
    } openers[] = {
        {"Error: CWorld::OpenAllProjectTexturesPack()",
         [&](CWorld& world) {
             CWorldProject* project = world.CreateNewWorldProject();
             ASSERT_NE(project, nullptr);
             ASSERT_TRUE(project->SetProjectDir(m_dir.Path().c_str()));
             for (const char* name : names) project->AddTexture(name);
             world.OpenAllProjectTexturesPack();
         }},
        {"Error: CWorld::OpenSingleWJObjectsTexturesPack()",
         [&](CWorld& world) {
             for (const char* name : names) world.OpenSingleWJObjectsTexturesPack(name, m_dir.Path().c_str());
         }},
    };
    for (const auto& way : openers) {
        SCOPED_TRACE(way.opener);
        // A new world for each opener starts with an empty list of unopened packs. The log is
        // shared by both rounds, which is why the counts below include the opener's own prefix.
        CWorld world;
        way.open(world);
        EXPECT_NE(world.GetTextureByName("shared.tga"), nullptr);
        std::vector<std::string> noted;
        // Each note is joined into one text of name, file found and the two folders searched.
        // "bad.trc" has a file, "none.trc" has an empty one, and "shared.trc" must not appear.
        for (const CWorld::SUnopenedTexturePack& pack : world.unopenedTexturePacks)
            noted.push_back(pack.name + " | " + pack.file + " | " + pack.folders[0] + " | " + pack.folders[1]);
        EXPECT_EQ(noted, (std::vector<std::string>{"bad.trc | " + own + "/bad.trc | " + own + " | " + shared,
                                                   "none.trc |  | " + own + " | " + shared}));
        EXPECT_EQ(m_log.Count(std::string(way.opener) + ", Error:LoadTexturePack "), 1) << m_log.Lines();
        EXPECT_EQ(m_log.Count(std::string(way.opener) + ", unreadable texture pack " + own + "/bad.trc"), 1);
        EXPECT_EQ(m_log.Count(std::string(way.opener) + ", missing texture pack none.trc in " + own + " and " + shared),
                  1);
    }
}

TEST_F(WorldTexturePacksTest, APackedBlockPackOpensFromAReadOnlyFolderUnchanged) {
    WritePackFileOf(m_dir.File("plain.pnt"), {"painted.tga"});
    // Writing this file brings the folder into being before the packed file goes into it.
    ASSERT_TRUE(m_dir.Write("ro/keep", ""));
    const std::string packed = m_dir.File("ro/block.pnt");
    ASSERT_EQ(CompressFile(m_dir.File("plain.pnt").c_str(), packed.c_str()), 1);
    const std::string before = TempDir::Read(packed);
    // 0555 takes away the right to create files, so unpacking beside the original would fail. A
    // process running as root is not held back by these bits; the comparison of the bytes still
    // counts then.
    ASSERT_EQ(chmod(m_dir.File("ro").c_str(), 0555), 0);

    CTexturePack* pack = m_world.OpenTexturePackPaint(packed.c_str());
    // The rights are restored before the first ASSERT, which could leave the test and with it a
    // folder whose files cannot be removed.
    chmod(m_dir.File("ro").c_str(), 0755);
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(TempDir::Read(packed), before);
    EXPECT_STREQ(pack->GetTexturePackName(), "block.pnt");
    EXPECT_NE(m_world.FindTexturePaint("painted.tga"), nullptr);

    CTexturePack* plain = m_world.OpenTexturePackShadowMap(m_dir.File("plain.pnt").c_str());
    ASSERT_NE(plain, nullptr) << "a plain file is read as it is";
    EXPECT_EQ(m_world.OpenTexturePackPaint(m_dir.File("none.pnt").c_str()), nullptr);
    ASSERT_TRUE(m_dir.Write("bad.pnt", "not a pack"));
    EXPECT_EQ(m_world.OpenTexturePackPaint(m_dir.File("bad.pnt").c_str()), nullptr);
    // Neither the missing nor the unreadable file left an empty pack behind. The plain one is
    // counted in the shadow map list.
    EXPECT_EQ(m_world.paintPackList->GetTexturePackNum(), 1);
}

}  // namespace
