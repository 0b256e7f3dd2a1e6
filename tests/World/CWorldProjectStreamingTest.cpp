#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "WJEngine2/Foundation/CReplacingFile.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/ReplacingFileRecord.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/World/CompressFile.h"
#include "tests/Objects/ObjectFixtures.h"
#include "tests/World/WorldFixture.h"
#include "tests/support/FakeShell.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StoppedSaves.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextureFixtures.h"

namespace {

// An object of the block with one patch of `polygons` polygons, its ID given.
CWJObject* AddBlockObject(CWorld& world, std::int32_t block, std::uint64_t id, int polygons = 4) {
    CWJObject* object = world.CreateNewWJObject();
    EXPECT_NE(object, nullptr);
    object->m_objectID = id;
    object->m_blockNumber = block;
    EXPECT_NE(AddQuadRowPatch(*object, polygons, static_cast<float>(id)), nullptr);
    world.CalcWJObjectNum();
    return object;
}

void WritePack(const std::string& path, const char* texture) {
    CTexturePack pack;
    AddRaw(pack, texture, 2, 2, 32);
    ASSERT_TRUE(pack.SaveTexturePackToFile(path.c_str()));
}

void WritePackedPack(const std::string& path, const char* texture) {
    WritePack(path, texture);
    ASSERT_EQ(CompressFile(path.c_str(), path.c_str()), 1);
}

bool IsPacked(const std::string& path) {
    const std::string bytes = TempDir::Read(path);
    return IsPackedFile(bytes.data(), bytes.size());
}

// What a project holds, in an order independent of reading: objects as
// (ID, block, polygons), the main packs' names, the block packs' (name,
// block), and a setting of the environment file.
struct SDump {
    std::vector<std::tuple<std::uint64_t, std::int32_t, int>> objects;
    std::vector<std::string> packs;
    std::vector<std::pair<std::string, std::int32_t>> blockPacks;
    float seaLevel;

    bool operator==(const SDump&) const = default;
};

SDump Dump(CWorld& world) {
    SDump dump{};
    world.CalcWJObjectNum();
    for (int i = 0; i < world.GetWJObjectNum(); ++i) {
        CWJObject* object = world.GetWJObject(i);
        dump.objects.emplace_back(object->m_objectID, object->m_blockNumber,
                                  object->GetPatch(0)->GetPolygonsGrid()->GetPolygonNum());
    }
    std::sort(dump.objects.begin(), dump.objects.end());
    for (CTexturePack* list : {world.texturePackList, world.paintPackList, world.shadowMapPackList}) {
        for (CTexturePack* pack = list != nullptr ? list->FindFirstNode() : nullptr; pack != nullptr;
             pack = pack->GetNextNode()) {
            if (list == world.texturePackList) {
                dump.packs.emplace_back(pack->GetTexturePackName());
            } else {
                dump.blockPacks.emplace_back(pack->GetTexturePackName(), pack->m_blockNumber);
            }
        }
    }
    std::sort(dump.packs.begin(), dump.packs.end());
    std::sort(dump.blockPacks.begin(), dump.blockPacks.end());
    dump.seaLevel = world.seaLevel;
    return dump;
}

// A project made by our writers: "track.wld" and "track.we" (sea level 7),
// blocks 0 "Blocks\A.wjo" (objects 1 and 2, with packed ".pnt" and ".shd")
// and 1 "Blocks\b.wjo" (object 3), a main pack in Textures and one only in
// the start-up folder's Textures.
class ProjectStreamingTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_start = StartDirectory;
        std::filesystem::create_directories(m_start + "/Textures");
        std::filesystem::create_directories(m_start + "/Temp");
        std::filesystem::create_directories(m_dir.File("Textures"));
        std::filesystem::create_directories(m_dir.File("Blocks"));
        WritePack(m_dir.File("Textures/own.trc"), "own.tga");
        WritePack(m_start + "/Textures/shared.trc", "shared.tga");
        WritePackedPack(m_dir.File("Blocks/A.pnt"), "paint.tga");
        WritePackedPack(m_dir.File("Blocks/A.shd"), "shadow.tga");

        CWorld source;
        AddBlockObject(source, 0, 1);
        AddBlockObject(source, 0, 2);
        AddBlockObject(source, 1, 3, 6);
        ASSERT_EQ(source.SaveTo(m_dir.File("Blocks/A.wjo").c_str(), 0), 1);
        ASSERT_EQ(source.SaveTo(m_dir.File("Blocks/b.wjo").c_str(), 1), 1);
        source.seaLevel = 7.0f;
        ASSERT_EQ(source.SaveWorldEnvironment(m_dir.File("track.we").c_str()), 1);
        WriteProject({0, 0});
    }

    // Blocks 0 and 1, then `more` with the IDs 2, 3...
    void WriteProject(std::vector<std::uint8_t> flags, const char* secondPath = "Blocks\\b.wjo",
                      const std::vector<const char*>& more = {}, const char* firstPath = "Blocks\\a.wjo") {
        CWorldProject project;
        ASSERT_TRUE(project.SetProjectName("track"));
        ASSERT_EQ(project.AddWJO(firstPath, 0), 1);
        ASSERT_EQ(project.AddWJO(secondPath, 1), 1);
        for (std::size_t i = 0; i < more.size(); ++i) ASSERT_EQ(project.AddWJO(more[i], static_cast<int>(i) + 2), 1);
        for (int i = 0; i < project.GetWJONum(); ++i) project.SetWJOLoadFlag(i, flags[static_cast<std::size_t>(i)]);
        project.AddTexture("own.trc");
        project.AddTexture("shared.trc");
        ASSERT_TRUE(project.SaveTo(Wld().c_str()));
    }

    std::string Wld() const { return m_dir.File("track.wld"); }
    int Open(CWorld& world) const { return world.OpenProject(Wld().c_str(), m_dir.Path().c_str()); }
    void Flags(CWorld& world, std::uint8_t a, std::uint8_t b) {
        world.project->SetWJOLoadFlag(0, a);
        world.project->SetWJOLoadFlag(1, b);
    }

    LogCapture m_log;
    FakeShell m_shell;
    TempDir m_dir;
    std::string m_start;
    CWorld m_world;
};

TEST_F(ProjectStreamingTest, BlocksStreamInAndOutByTheirFlags) {
    ASSERT_EQ(Open(m_world), 1);
    EXPECT_EQ(m_world.worldState, 2);
    EXPECT_EQ(m_world.project->m_state, 2);
    EXPECT_EQ(m_world.GetWJObjectNum(), 0);
    EXPECT_EQ(m_world.seaLevel, 7.0f);
    ASSERT_NE(m_world.FindTexturePack("own.trc"), nullptr);
    ASSERT_NE(m_world.FindTexturePack("shared.trc"), nullptr);
    EXPECT_EQ(std::string(m_world.FindTexturePack("shared.trc")->GetTexturePackPath()),
              m_start + "/Textures/shared.trc");

    Flags(m_world, 1, 1);
    ASSERT_EQ(m_world.ManageLoadedBlocks(), 1);
    EXPECT_EQ(m_world.GetWJObjectNum(), 3);
    EXPECT_TRUE(m_world.IsBlockLoaded(0));
    EXPECT_TRUE(m_world.IsBlockLoaded(1));
    ASSERT_NE(m_world.paintPackList, nullptr);
    EXPECT_EQ(m_world.paintPackList->m_blockNumber, 0);
    ASSERT_NE(m_world.shadowMapPackList, nullptr);
    EXPECT_EQ(m_world.shadowMapPackList->m_blockNumber, 0);
    EXPECT_GE(m_world.GetLastWJObjectID(), 3u) << "counters rise to the IDs read";
    EXPECT_GE(m_world.GetLastPolygonID(), m_world.GetMaxPolygonID());
    EXPECT_GT(m_world.GetMaxPolygonID(), 0u);
    EXPECT_EQ(m_world.dontDeleteLandscapeObjects, m_world.optionDontDeleteLandscapeObjects);

    // Clearing block 0 writes it back (packed) with its packs and unloads it.
    m_world.DeleteWJObject(m_world.GetWJObject(0));
    std::filesystem::remove(m_dir.File("Blocks/A.pnt"));
    Flags(m_world, 0, 1);
    ASSERT_EQ(m_world.ManageLoadedBlocks(), 1);
    EXPECT_FALSE(m_world.IsBlockLoaded(0));
    EXPECT_EQ(m_world.GetWJObjectNum(), 1);
    EXPECT_EQ(m_world.paintPackList, nullptr);
    EXPECT_EQ(m_world.shadowMapPackList, nullptr);
    EXPECT_TRUE(IsPacked(m_dir.File("Blocks/A.wjo")));
    EXPECT_TRUE(IsPacked(m_dir.File("Blocks/A.pnt")));

    // Setting it again reads the edited block back.
    Flags(m_world, 1, 1);
    ASSERT_EQ(m_world.ManageLoadedBlocks(), 1);
    EXPECT_EQ(m_world.GetWJObjectNum(), 2);
    EXPECT_NE(m_world.FindTexturePaint("paint.tga"), nullptr);
    EXPECT_TRUE(m_log.Has("blocks:"));
}

TEST_F(ProjectStreamingTest, SavedProjectReopensAsTheSameWorld) {
    WriteProject({1, 1});
    ASSERT_EQ(Open(m_world), 1);
    CTexturePack* made = m_world.CreateNewTexturePack();
    AddRaw(*made, "made.tga", 2, 2, 32);
    made->SetTexturePackName("made.trc");
    made->m_projectFlag = 1;
    std::filesystem::remove_all(m_dir.File("Textures"));  // own.trc now lives only in memory
    m_world.FindTexturePack("own.trc")->m_projectFlag = 1;
    m_world.seaLevel = 9.0f;
    AddBlockObject(m_world, 1, 40);

    ASSERT_EQ(m_world.SaveProject(), 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(m_dir.File("Textures/made.trc")));
    EXPECT_TRUE(std::filesystem::is_regular_file(m_dir.File("Textures/own.trc")));
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("Textures/shared.trc"))) << "unmodified packs stay";
    EXPECT_TRUE(IsPacked(m_dir.File("Blocks/b.wjo")));

    CWorld reopened;
    ASSERT_EQ(Open(reopened), 1);
    EXPECT_EQ(Dump(reopened), Dump(m_world));
    EXPECT_EQ(reopened.GetWJObjectNum(), 4);
    EXPECT_EQ(reopened.project->FindTexture("made.trc"), 2);
}

// Textures found on disk while objects are opened live only in the
// temporary pack: the project keeps it, and reopened it takes new ones.
TEST_F(ProjectStreamingTest, TheTemporaryPackIsSavedAndReopenedWithTheProject) {
    TempDir disk;
    const auto writeTga = [&disk](const char* name, int seed) {
        STgaFixture tga;
        tga.width = 2;
        tga.height = 2;
        tga.pixels = PatternPixels(2, 2, 3, seed);
        ASSERT_TRUE(disk.Write(name, tga.Bytes()));
    };
    writeTga("stone.tga", 1);
    writeTga("moss.tga", 2);
    {
        CWorld source;
        CWJObject* rock = AddBlockObject(source, 1, 60);
        CPolygonsGrid* grid = rock->GetPatch(0)->GetPolygonsGrid();
        for (int i = 0; i < grid->GetPolygonNum(); ++i) {
            std::string name = "stone.tga";
            grid->GetPolygon(i)->SetTextureName(0, name.data());
            grid->GetPolygon(i)->m_impositionModes[0] = 1;
        }
        ASSERT_EQ(source.SaveTo(disk.File("rock.wjo").c_str(), 1), 1);
    }
    WriteProject({1, 1});
    ASSERT_EQ(Open(m_world), 1);
    m_world.OpenWJOFile(disk.File("rock.wjo").c_str());
    const auto rockTexture = [](CWorld& world) -> CTexture* {
        world.CalcWJObjectNum();
        for (int i = 0; i < world.GetWJObjectNum(); ++i) {
            CWJObject* object = world.GetWJObject(i);
            if (object->m_objectID == 60) return object->GetPatch(0)->GetPolygonsGrid()->GetPolygon(0)->GetTexture(0);
        }
        return nullptr;
    };
    CTexture* stone = rockTexture(m_world);
    ASSERT_NE(stone, nullptr);
    ASSERT_NE(m_world.GetTempTexturePack(), nullptr);
    ASSERT_EQ(m_world.GetTempTexturePack()->FindTexture(stone), stone);
    ASSERT_EQ(m_world.SaveProject(), 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(m_dir.File("Textures/temp.trc")));
    std::filesystem::remove(disk.File("stone.tga"));

    // Reopened without the file: bound from the saved pack; a texture found
    // on disk now joins that pack, and both survive the next save.
    CWorld reopened;
    ASSERT_EQ(Open(reopened), 1);
    CTexturePack* temp = reopened.FindTexturePack("temp.trc");
    ASSERT_NE(temp, nullptr);
    stone = rockTexture(reopened);
    ASSERT_NE(stone, nullptr);
    EXPECT_STREQ(stone->GetName(), "stone.tga");
    EXPECT_EQ(temp->FindTexture(stone), stone);
    CTexture* moss = reopened.LoadTempTexture("moss.tga", disk.Path().c_str());
    ASSERT_NE(moss, nullptr);
    EXPECT_EQ(temp->FindTexture(moss), moss);
    ASSERT_EQ(reopened.SaveProject(), 1);

    CWorld again;
    ASSERT_EQ(Open(again), 1);
    temp = again.FindTexturePack("temp.trc");
    ASSERT_NE(temp, nullptr);
    EXPECT_NE(temp->FindTextureByName("stone.tga"), nullptr);
    EXPECT_NE(temp->FindTextureByName("moss.tga"), nullptr);
    EXPECT_NE(rockTexture(again), nullptr);
}

TEST_F(ProjectStreamingTest, FailedFilesKeepTheWorldAndTheEdits) {
    // A bad environment file leaves the world and its project as they were.
    ASSERT_EQ(Open(m_world), 1);
    CWorldProject* before = m_world.project;
    ASSERT_TRUE(m_dir.Write("track.we", "not an environment"));
    m_world.seaLevel = 3.0f;
    EXPECT_EQ(Open(m_world), 0);
    EXPECT_EQ(m_world.project, before);
    EXPECT_EQ(m_world.seaLevel, 3.0f);
    ASSERT_TRUE(m_dir.Write("bad.wld", "nope"));
    EXPECT_EQ(m_world.OpenProject(m_dir.File("bad.wld").c_str(), m_dir.Path().c_str()), 0);
    EXPECT_EQ(m_world.project, before);
    EXPECT_EQ(m_world.OpenProject(nullptr, m_dir.Path().c_str()), 0);
    std::filesystem::remove(m_dir.File("track.we"));

    // A block emptied of objects is saved with count 0.
    CWorld emptied;
    WriteProject({1, 0});
    ASSERT_EQ(Open(emptied), 1);
    ASSERT_EQ(emptied.GetWJObjectNum(), 2);
    emptied.DeleteAllWJObjects();
    ASSERT_EQ(emptied.SaveProject(), 1);
    CWorld check;
    EXPECT_EQ(check.OpenFrom(m_dir.File("Blocks/A.wjo").c_str(), 0), 1);

    // An object of a block never read fails the save and the block file stays.
    const std::string bBefore = TempDir::Read(m_dir.File("Blocks/b.wjo"));
    AddBlockObject(emptied, 1, 50);
    EXPECT_EQ(emptied.SaveProject(), 0);
    EXPECT_EQ(TempDir::Read(m_dir.File("Blocks/b.wjo")), bBefore);
    // Nor does streaming write it, or read the file in beside it.
    EXPECT_EQ(emptied.ManageLoadedBlocks(), 0);
    EXPECT_EQ(emptied.GetWJObjectNum(), 1);
    EXPECT_EQ(emptied.project->GetWJOLoadFlag(1), 0);
    EXPECT_EQ(TempDir::Read(m_dir.File("Blocks/b.wjo")), bBefore);
    EXPECT_TRUE(m_log.Has("Error: CWorld :: SaveProject()"));
}

// A missing block file fails its read: the save does not make it (an
// empty block there would open silently as the block), and the block is
// read anew once it is unloaded and loaded again.
TEST_F(ProjectStreamingTest, AMissingBlockFileIsNotMadeAndIsReadAgainAfterAnUnload) {
    WriteProject({1, 1}, "Blocks\\new.wjo");
    ASSERT_EQ(Open(m_world), 1);
    EXPECT_EQ(m_world.GetWJObjectNum(), 2);
    EXPECT_EQ(m_world.project->GetUnreadBlockPaths(), (std::vector<std::string>{"Blocks/new.wjo"}));
    ASSERT_EQ(m_world.SaveProject(), 1);
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("Blocks/new.wjo")));
    const std::vector<std::string> texts = m_shell.Entries("text:");
    EXPECT_NE(std::find(texts.begin(), texts.end(), "text:Progress, please wait...ManageLoadedBlocks...LoadBlock"),
              texts.end());

    std::filesystem::copy_file(m_dir.File("Blocks/b.wjo"), m_dir.File("Blocks/new.wjo"));
    Flags(m_world, 1, 1);
    ASSERT_EQ(m_world.ManageLoadedBlocks(), 1);
    EXPECT_EQ(m_world.GetWJObjectNum(), 2) << "a failed block is not read at every pass";
    Flags(m_world, 1, 0);
    ASSERT_EQ(m_world.ManageLoadedBlocks(), 1);
    Flags(m_world, 1, 1);
    ASSERT_EQ(m_world.ManageLoadedBlocks(), 1);
    EXPECT_EQ(m_world.GetWJObjectNum(), 3);
    EXPECT_TRUE(m_world.project->GetUnreadBlockPaths().empty());
}

TEST_F(ProjectStreamingTest, AnUnwritableBlockKeepsItsObjects) {
    WriteProject({1, 1});
    ASSERT_EQ(Open(m_world), 1);
    std::filesystem::remove(m_dir.File("Blocks/b.wjo"));
    std::filesystem::create_directories(m_dir.File("Blocks/b.wjo/inside"));
    m_world.project->SetWJOLoadFlag(1, 0);
    EXPECT_EQ(m_world.ManageLoadedBlocks(), 0);
    EXPECT_TRUE(m_world.IsBlockLoaded(1));
    EXPECT_EQ(m_world.project->GetWJOLoadFlag(1), 1) << "the flag goes back";
    EXPECT_EQ(m_world.UnloadBlock(1), 0);
    EXPECT_EQ(m_world.GetWJObjectNum(), 3);
}

// A save that fails lets its world's folder go before it tells why: while
// its box is up another program may open that world or save into the
// folder (no one holds the folder's lock), whichever save failed: the
// project's, a block's as it is unloaded, a single object file's.
TEST_F(ProjectStreamingTest, AFailedSaveLetsTheFolderGoBeforeItsBoxIsUp) {
    WriteProject({1, 1});
    ASSERT_EQ(Open(m_world), 1);
    // Block 1's file cannot be written: a folder stands in its place.
    std::filesystem::remove(m_dir.File("Blocks/b.wjo"));
    std::filesystem::create_directories(m_dir.File("Blocks/b.wjo/inside"));
    const auto folderFree = [](const std::string& folder) {
        const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const bool free = descriptor >= 0 && ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
        if (descriptor >= 0) ::close(descriptor);
        return free;
    };
    const std::string failed = "There was an error, on saving file \"" + m_dir.File("Blocks/b.wjo") + "\":\n" +
                               std::strerror(EISDIR) + ".\nThe files on disk are as they were before this save.";
    const struct {
        const char* name;
        std::function<int()> save;
        std::string folder;  // the one the save holds
        std::string told;
    } saves[] = {
        {"the project's save", [&] { return m_world.SaveProject(); }, m_dir.Path(), failed},
        {"the block's unload",
         [&] {
             m_world.project->SetWJOLoadFlag(1, 0);
             return m_world.ManageLoadedBlocks();
         },
         m_dir.Path(), failed},
        {"a single file's save", [&] { return m_world.SaveWJOFile(m_dir.File("Blocks/b.wjo").c_str()); },
         m_dir.File("Blocks"), failed},
    };
    for (const auto& save : saves) {
        SCOPED_TRACE(save.name);
        m_shell.Clear();
        std::vector<bool> freeWhileTold;
        m_shell.onBox = [&] { freeWhileTold.push_back(folderFree(save.folder)); };
        EXPECT_EQ(save.save(), 0);
        EXPECT_EQ(freeWhileTold, std::vector<bool>{true});
        EXPECT_EQ(m_shell.Entries("box:"), std::vector<std::string>{"box:" + save.told});
        EXPECT_TRUE(folderFree(save.folder));
        m_shell.onBox = nullptr;
    }
}

TEST_F(ProjectStreamingTest, BlockPathsLeavingTheFolderTouchNothing) {
    std::filesystem::create_directories(m_dir.File("inner"));
    ASSERT_TRUE(m_dir.Write("x.wjo", "outside"));
    WriteProject({1, 1}, "..\\x.wjo");
    // The project lies one folder down, so "..\x.wjo" names the file outside.
    std::filesystem::rename(Wld(), m_dir.File("inner/track.wld"));
    std::filesystem::rename(m_dir.File("Blocks"), m_dir.File("inner/Blocks"));
    const std::string wld = m_dir.File("inner/track.wld");
    ASSERT_EQ(m_world.OpenProject(wld.c_str(), m_dir.File("inner").c_str()), 1);
    EXPECT_FALSE(m_world.IsBlockLoaded(1));
    EXPECT_EQ(m_world.GetWJObjectNum(), 2);
    AddBlockObject(m_world, 1, 60);
    EXPECT_EQ(m_world.SaveProject(), 0);
    EXPECT_EQ(m_world.project->GetWJONum(), 2) << "the block stays listed";
    EXPECT_EQ(TempDir::Read(m_dir.File("x.wjo")), "outside");
    EXPECT_TRUE(m_log.Has("Error: CWorld :: ManageLoadedBlocks(), refused block path"));
}

// A project opened with both blocks, changed everywhere a save writes: two
// main packs to write (one new), the environment, both blocks and the
// block's paint and shadow-map packs.
class ProjectSaveFailureTest : public ProjectStreamingTest {
protected:
    void SetUp() override {
        ProjectStreamingTest::SetUp();
        WriteProject({1, 1});
        OpenAndChangeEverything();
    }
    // Opens the project and changes every file a save writes: an object
    // more in each block.
    void OpenAndChangeEverything() { OpenAndChangeEverything(m_world); }
    void OpenAndChangeEverything(CWorld& world) {
        ASSERT_EQ(Open(world), 1);
        ASSERT_NE(world.paintPackList, nullptr);
        ASSERT_NE(world.shadowMapPackList, nullptr);
        world.FindTexturePack("own.trc")->m_projectFlag = 1;
        CTexturePack* made = world.CreateNewTexturePack();
        AddRaw(*made, "made.tga", 2, 2, 32);
        made->SetTexturePackName("made.trc");
        made->m_projectFlag = 1;
        AddRaw(*world.paintPackList, "painted.tga", 2, 2, 32);
        AddRaw(*world.shadowMapPackList, "shadowed.tga", 2, 2, 32);
        world.seaLevel = 9.0f;
        for (int i = 0; i < world.project->GetWJONum(); ++i) AddBlockObject(world, i, 30 + 10 * i);
    }
    void TearDown() override { CReplacingFile::FailNthFileForTesting(0); }

    // The files a save writes, in the order it writes them.
    std::vector<std::string> Written() const {
        return {m_dir.File("Textures/own.trc"), m_dir.File("Textures/made.trc"), Wld(),
                m_dir.File("track.we"),         m_dir.File("Blocks/A.wjo"),      m_dir.File("Blocks/b.wjo"),
                m_dir.File("Blocks/A.pnt"),     m_dir.File("Blocks/A.shd")};
    }
};

// A save that fails stops at the file it cannot write, tells which file and
// why, and leaves on disk the files that were there: while the box is up and
// after it, whichever file of the set fails.
TEST_F(ProjectSaveFailureTest, AFileThatCannotBeWrittenStopsTheSaveAndLeavesEveryFileAsItWas) {
    const std::vector<std::string> written = Written();
    const std::map<std::string, std::string> before = TempDir::DiskOf(m_dir.Path());
    for (std::size_t n = 1; n <= written.size(); ++n) {
        SCOPED_TRACE("fails at " + written[n - 1]);
        m_shell.Clear();
        std::map<std::string, std::string> whileTold;
        m_shell.onBox = [&] { whileTold = TempDir::DiskOf(m_dir.Path()); };
        CReplacingFile::FailNthFileForTesting(static_cast<int>(n));
        EXPECT_EQ(m_world.SaveProject(), 0);
        CReplacingFile::FailNthFileForTesting(0);
        EXPECT_EQ(m_shell.Entries("box:"),
                  (std::vector<std::string>{"box:There was an error, on saving file \"" + written[n - 1] +
                                            "\":\n" + std::strerror(ENOSPC) +
                                            ".\nThe files on disk are as they were before this save."}));
        EXPECT_EQ(whileTold, before);
        EXPECT_EQ(TempDir::DiskOf(m_dir.Path()), before);
        EXPECT_TRUE(m_log.Has("Error: saving \"" + written[n - 1] + "\": " + std::strerror(ENOSPC) + "."));
        EXPECT_EQ(m_shell.Entries("show").back(), "show0") << "the progress window goes";
        m_shell.onBox = nullptr;
    }

    // Nothing failing, the save writes the whole set, the block packs as
    // they would be packed in place.
    m_shell.Clear();
    ASSERT_EQ(m_world.SaveProject(), 1);
    EXPECT_TRUE(m_shell.Entries("box:").empty());
    for (const std::string& file : written) {
        const auto old = before.find(file.substr(m_dir.Path().size() + 1));
        EXPECT_TRUE(old == before.end() || old->second != TempDir::Read(file)) << file;
    }
    const std::string plain = m_dir.File("plain.pnt");
    ASSERT_TRUE(m_world.paintPackList->SaveTexturePackToFile(plain.c_str()));
    ASSERT_EQ(CompressFile(plain.c_str(), plain.c_str()), 1);
    EXPECT_EQ(TempDir::Read(m_dir.File("Blocks/A.pnt")), TempDir::Read(plain));
    CWorld reopened;
    ASSERT_EQ(Open(reopened), 1);
    EXPECT_EQ(Dump(reopened), Dump(m_world));
}

// A Textures folder the failed save made goes again; one that was there
// stays.
TEST_F(ProjectSaveFailureTest, AFailedSaveTakesBackTheTexturesFolderItMade) {
    std::filesystem::remove_all(m_dir.File("Textures"));
    const std::map<std::string, std::string> before = TempDir::DiskOf(m_dir.Path());
    CReplacingFile::FailNthFileForTesting(2);
    EXPECT_EQ(m_world.SaveProject(), 0);
    EXPECT_EQ(TempDir::DiskOf(m_dir.Path()), before);
}

// The renames come last: one that fails there (a folder in the way of a
// block file) puts back every file already replaced.
TEST_F(ProjectSaveFailureTest, ARenameThatFailsPutsBackTheFilesAlreadyReplaced) {
    std::filesystem::remove(m_dir.File("Blocks/b.wjo"));
    std::filesystem::create_directories(m_dir.File("Blocks/b.wjo/inside"));
    const std::map<std::string, std::string> before = TempDir::DiskOf(m_dir.Path());
    EXPECT_EQ(m_world.SaveProject(), 0);
    EXPECT_EQ(TempDir::DiskOf(m_dir.Path()), before);
    EXPECT_EQ(m_shell.Entries("box:"),
              (std::vector<std::string>{"box:There was an error, on saving file \"" + m_dir.File("Blocks/b.wjo") +
                                        "\":\n" + std::strerror(EISDIR) +
                                        ".\nThe files on disk are as they were before this save."}));
}

// Unloading writes the block file and its packs together, or none of them.
TEST_F(ProjectSaveFailureTest, AnUnloadThatCannotWriteAFileKeepsTheBlockAndItsFiles) {
    const std::map<std::string, std::string> before = TempDir::DiskOf(m_dir.Path());
    for (const char* failing : {"Blocks/A.wjo", "Blocks/A.pnt", "Blocks/A.shd"}) {
        SCOPED_TRACE(failing);
        m_shell.Clear();
        CReplacingFile::FailNthFileForTesting(failing == std::string("Blocks/A.wjo") ? 1
                                              : failing == std::string("Blocks/A.pnt") ? 2
                                                                                        : 3);
        Flags(m_world, 0, 1);
        EXPECT_EQ(m_world.ManageLoadedBlocks(), 0);
        CReplacingFile::FailNthFileForTesting(0);
        EXPECT_TRUE(m_world.IsBlockLoaded(0));
        EXPECT_EQ(m_world.project->GetWJOLoadFlag(0), 1);
        EXPECT_EQ(TempDir::DiskOf(m_dir.Path()), before);
        ASSERT_EQ(m_shell.Entries("box:").size(), 1u);
        EXPECT_NE(m_shell.Entries("box:")[0].find(m_dir.File(failing) + "\":\n" + std::strerror(ENOSPC)),
                  std::string::npos);
    }
}

// A stopped save of a block file saved by itself waits for the block
// file's next open: neither the project's save nor the block's unload
// writes over it. Each is refused before any file changes, its box naming
// the file, whose save waits and what to do; the block stays loaded.
TEST_F(ProjectSaveFailureTest, NoSaveOfTheProjectWritesOverABlockFileAWaitingRecordNames) {
    const std::string block = m_dir.File("Blocks/A.wjo");
    ASSERT_TRUE(m_dir.Write("Blocks/A.wjo.wjsave-Ab12Cd", TempDir::Read(block)));
    int error = 0;
    ASSERT_TRUE(replacing::WriteRecord(block + ".wjsave", replacing::kForward,
                                       {{"A.wjo", "Ab12Cd", replacing::kExistedFlag}}, &error));
    const std::map<std::string, std::string> before = TempDir::DiskOf(m_dir.Path());
    const std::string box = "box:There was an error, on saving file \"" + block + "\":\n\"" + block +
                            "\" is a file of the save of \"" + block + "\" that was stopped part way, whose record \"" +
                            block + ".wjsave\" waits for it to be completed; written over, the file would keep that "
                            "save from ever being completed. Open \"" + block + "\", which completes that save, then "
                            "save again.\nThe files on disk are as they were before this save.";
    const struct {
        const char* name;
        std::function<int()> save;
    } cases[] = {
        {"the project's save", [this] { return m_world.SaveProject(); }},
        {"the block's unload", [this] {
             Flags(m_world, 0, 1);
             return m_world.ManageLoadedBlocks();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_shell.Clear();
        EXPECT_EQ(c.save(), 0);
        EXPECT_EQ(TempDir::DiskOf(m_dir.Path()), before);
        EXPECT_EQ(m_shell.Entries("box:"), (std::vector<std::string>{box}));
        EXPECT_TRUE(m_world.IsBlockLoaded(0));
    }
}

using SDisk = std::map<std::string, std::string>;

// Puts the folder back to `disk` (as TempDir::DiskOf gives it): nothing else
// is left in it.
void SetDisk(const std::string& folder, const SDisk& disk) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) std::filesystem::remove_all(entry.path());
    for (const auto& [name, bytes] : disk) {
        const std::filesystem::path path = folder + "/" + name;
        if (bytes == "<folder>") {
            std::filesystem::create_directories(path);
        } else {
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary) << bytes;
        }
    }
}

// The names under which two pictures of a folder differ.
std::string Difference(const SDisk& a, const SDisk& b) {
    std::string names;
    for (const auto& [name, bytes] : a) {
        if (!b.contains(name) || b.at(name) != bytes) names += " " + name;
    }
    for (const auto& [name, bytes] : b) {
        if (!a.contains(name)) names += " +" + name;
    }
    return names;
}

std::set<std::string> NamesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

// A save in a child process, killed at its `step`-th file-system step (0:
// never); true when it was killed there.
bool SaveInChild(const std::function<void()>& save, int step) { return SaveKilledInChild(save, step); }

// The project of ProjectSaveFailureTest with four blocks: two more, one in
// a folder below Blocks and one beside the project file.
class ProjectSaveStopTest : public ProjectSaveFailureTest {
protected:
    void SetUp() override {
        ProjectStreamingTest::SetUp();
        std::filesystem::create_directories(m_dir.File("Blocks/far"));
        CWorld source;
        AddBlockObject(source, 2, 5);
        AddBlockObject(source, 3, 6, 2);
        ASSERT_EQ(source.SaveTo(m_dir.File("Blocks/far/c.wjo").c_str(), 2), 1);
        ASSERT_EQ(source.SaveTo(m_dir.File("d.wjo").c_str(), 3), 1);
        WriteProject({1, 1, 1, 1}, "Blocks\\b.wjo", {"Blocks\\far\\c.wjo", "d.wjo"});
        OpenAndChangeEverything();
    }
    void TearDown() override {
        CReplacingFile::NoHardLinksForTesting(false);
        ProjectSaveFailureTest::TearDown();
    }

    // The disk as a save of the project from `old`, killed in a child,
    // leaves it at the first step at which `stopped` holds.
    SDisk StoppedSave(const SDisk& old, const std::function<bool(const SDisk&)>& stopped) {
        const auto save = [this] { m_world.SaveProject(); };
        for (int step = 1; step < 1000; ++step) {
            SetDisk(m_dir.Path(), old);
            if (!SaveInChild(save, step)) break;
            const SDisk now = TempDir::DiskOf(m_dir.Path());
            if (stopped(now)) return now;
        }
        ADD_FAILURE() << "no step of the save leaves that";
        return {};
    }
    // Its record written and some of its files renamed, not all.
    static bool AmongRenames(const SDisk& now, const SDisk& old) {
        return now.contains("track.wld.wjsave") && now.at("track.wld") != old.at("track.wld");
    }
};

// A save killed at any of its file-system steps (a crash, a power cut)
// leaves a world the next open reads whole: every old file or every new
// one, and nothing of the save beside them, in the project's folders or in
// "Temp"; with hard links and without (FAT media), and also when a rename
// fails and the old files are being put back.
TEST_F(ProjectSaveStopTest, ASaveKilledAtAnyStepOpensAsTheOldWorldOrTheNewOne) {
    const SDisk first = TempDir::DiskOf(m_dir.Path());
    const std::set<std::string> backups = {"temp.we", "temp.wjo"};
    const auto save = [this] { m_world.SaveProject(); };
    const struct {
        const char* name;
        bool links;
        bool blocked;
    } cases[] = {
        {"hard links", true, false},
        {"no hard links, a rename fails", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CReplacingFile::NoHardLinksForTesting(!c.links);
        SetDisk(m_dir.Path(), first);
        if (c.blocked) {
            // A folder in the way of a block file fails its rename.
            std::filesystem::remove(m_dir.File("Blocks/b.wjo"));
            std::filesystem::create_directories(m_dir.File("Blocks/b.wjo/inside"));
        }
        const SDisk old = TempDir::DiskOf(m_dir.Path());
        LogStart();
        ASSERT_FALSE(SaveInChild(save, 0));
        const SDisk saved = TempDir::DiskOf(m_dir.Path());
        if (c.blocked) {
            ASSERT_EQ(saved, old) << Difference(saved, old);
        } else {
            ASSERT_NE(saved, old);
            // Without hard links the old files are kept as copies: the
            // same files come of the save, and nothing beside them.
            SetDisk(m_dir.Path(), old);
            CReplacingFile::NoHardLinksForTesting(true);
            ASSERT_FALSE(SaveInChild(save, 0));
            CReplacingFile::NoHardLinksForTesting(false);
            ASSERT_EQ(TempDir::DiskOf(m_dir.Path()), saved) << Difference(TempDir::DiskOf(m_dir.Path()), saved);
        }
        int asOld = 0;
        int asNew = 0;
        int step = 1;
        for (; step < 1000; ++step) {
            SetDisk(m_dir.Path(), old);
            if (!SaveInChild(save, step)) break;
            // A copy into "Temp" stopped before its rename, as a backup of
            // an earlier version left it.
            std::ofstream(m_start + "/Temp/temp.wjo.copy-Ab12Cd") << "part";
            CWorld reopened;
            ASSERT_EQ(Open(reopened), 1) << "step " << step;
            const SDisk now = TempDir::DiskOf(m_dir.Path());
            ASSERT_TRUE(now == old || now == saved)
                << "step " << step << ": as old but" << Difference(now, old)
                << "; as new but" << Difference(now, saved);
            asOld += now == old ? 1 : 0;
            asNew += now == saved && !c.blocked ? 1 : 0;
            const std::set<std::string> temp = NamesIn(m_start + "/Temp");
            EXPECT_TRUE(std::includes(backups.begin(), backups.end(), temp.begin(), temp.end())) << "step " << step;
        }
        EXPECT_GT(step, 40) << "the save's steps";
        EXPECT_LT(step, 1000);
        // Each completion and removal is logged; only the blocked rename
        // is an error.
        EXPECT_TRUE(m_log.Has("Removed \"" + m_start + "/Temp/temp.wjo.copy-Ab12Cd\", left by a save that was "
                              "stopped part way"));
        EXPECT_EQ(m_log.Text().find("cannot be used"), std::string::npos);
        if (c.blocked) {
            EXPECT_NE(m_log.Text().find("Took back the save that was stopped part way"), std::string::npos);
        } else {
            EXPECT_GT(asOld, 0);
            EXPECT_GT(asNew, 0);
            EXPECT_NE(m_log.Text().find("Completed the save that was stopped part way"), std::string::npos);
            EXPECT_EQ(m_log.Text().find("Error: completing"), std::string::npos);
            EXPECT_EQ(m_log.Text().find("Error: taking back"), std::string::npos);
        }
    }
}

// A project save killed after its last rename, before its record is
// removed, with a file it rewrote unchanged (the environment file, which
// every save writes): the next open completes it, with hard links and
// without, and tells no box.
TEST_F(ProjectSaveStopTest, ASaveKilledAfterItsLastRenameIsCompletedThoughAFileKeptItsBytes) {
    const SDisk first = TempDir::DiskOf(m_dir.Path());
    const auto save = [this] { m_world.SaveProject(); };
    ASSERT_FALSE(SaveInChild(save, 0));
    const SDisk saved = TempDir::DiskOf(m_dir.Path());
    // The environment as this save writes it already.
    SDisk old = first;
    old["track.we"] = saved.at("track.we");
    ASSERT_NE(old, saved);
    for (const bool links : {true, false}) {
        SCOPED_TRACE(links ? "hard links" : "no hard links");
        CReplacingFile::NoHardLinksForTesting(!links);
        // The folder as the kill left it, hard links and all.
        const SDisk stopped = StoppedSave(old, [&](const SDisk& now) {
            return now.contains("track.wld.wjsave") &&
                   std::all_of(saved.begin(), saved.end(), [&](const auto& file) {
                       return now.contains(file.first) && now.at(file.first) == file.second;
                   });
        });
        ASSERT_FALSE(stopped.empty());
        CReplacingFile::NoHardLinksForTesting(false);
        CReplacingFileSet::TakeStoppedSaves();
        m_shell.Clear();
        LogStart();
        CWorld reopened;
        ASSERT_EQ(Open(reopened), 1);
        EXPECT_EQ(TempDir::DiskOf(m_dir.Path()), saved) << Difference(TempDir::DiskOf(m_dir.Path()), saved);
        EXPECT_EQ(Dump(reopened), Dump(m_world));
        EXPECT_NE(m_log.Text().find("Completed the save that was stopped part way"), std::string::npos);
        EXPECT_EQ(m_log.Text().find("Took back"), std::string::npos) << m_log.Lines();
        EXPECT_TRUE(CReplacingFileSet::TakeStoppedSaves().empty());
        EXPECT_TRUE(m_shell.Entries("box:").empty());
    }
}

// A world kept as one object file, its save killed at any step, opens as
// the old file or the new one, with nothing of the save left beside it.
TEST_F(ProjectSaveStopTest, ASingleFileSaveKilledAtAnyStepOpensAsTheOldFileOrTheNewOne) {
    TempDir single;
    const std::string file = single.File("world.wjo");
    ASSERT_EQ(m_world.SaveWJOFile(file.c_str()), 1);
    const SDisk old = TempDir::DiskOf(single.Path());
    AddBlockObject(m_world, 0, 90);
    const auto save = [&] { m_world.SaveWJOFile(file.c_str()); };
    ASSERT_FALSE(SaveInChild(save, 0));
    const SDisk saved = TempDir::DiskOf(single.Path());
    ASSERT_NE(saved, old);
    int step = 1;
    for (; step < 100; ++step) {
        SetDisk(single.Path(), old);
        if (!SaveInChild(save, step)) break;
        CWorld reopened;
        CWorldProject* project = reopened.CreateNewWorldProject();
        project->SetSingleFilePath(file.c_str());
        project->m_state = CWorldProject::kStateSingleFile;
        ASSERT_EQ(reopened.OpenWJOFileWithCount(file.c_str(), -1), 1) << "step " << step;
        const SDisk now = TempDir::DiskOf(single.Path());
        ASSERT_TRUE(now == old || now == saved)
            << "step " << step << ": as old but" << Difference(now, old) << "; as new but" << Difference(now, saved);
    }
    EXPECT_GT(step, 3);
}

// The record of a real save of the four-block project, killed among its
// renames, cut at every length and with every one bit flipped: each open
// is refused with nothing changed (a record whose check sum does not hold
// is never obeyed, also when its first bytes are the damaged ones) or opens
// the world whole; nothing outside the world's folder is touched.
TEST_F(ProjectSaveStopTest, EveryCutAndFlippedRecordIsRefusedOrOpensWhole) {
    TempDir outside;
    ASSERT_TRUE(outside.Write("victim.txt", "outside the world"));
    ASSERT_TRUE(outside.Write("victim.txt.wjsave-Ab12Cd", "outside the world, named like a temporary"));
    const SDisk beside = TempDir::DiskOf(outside.Path());
    const SDisk old = TempDir::DiskOf(m_dir.Path());
    const std::string record = Wld() + ".wjsave";

    // The first step at which a killed save has renamed some files but not
    // all: its record names a set that is half in place.
    const SDisk stopped = StoppedSave(old, [&](const SDisk& now) { return AmongRenames(now, old); });
    ASSERT_FALSE(stopped.empty());
    const std::string bytes = stopped.at("track.wld.wjsave");

    // The record as the save left it: the open completes the save.
    CWorld whole;
    ASSERT_EQ(Open(whole), 1);
    const SDisk saved = TempDir::DiskOf(m_dir.Path());
    EXPECT_FALSE(saved.contains("track.wld.wjsave"));

    std::vector<std::pair<std::string, std::string>> variants;
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        variants.emplace_back("cut at " + std::to_string(cut), bytes.substr(0, cut));
    }
    for (std::size_t bit = 0; bit < bytes.size() * 8; ++bit) {
        std::string flipped = bytes;
        flipped[bit / 8] = static_cast<char>(flipped[bit / 8] ^ (1 << (bit % 8)));
        variants.emplace_back("bit " + std::to_string(bit) + " flipped", flipped);
    }
    SetDisk(m_dir.Path(), stopped);
    int refused = 0;
    // A refused open leaves the world as it was: one world serves them all.
    auto reopened = std::make_unique<CWorld>();
    for (const auto& [name, variant] : variants) {
        SDisk before = stopped;
        before["track.wld.wjsave"] = variant;
        std::ofstream(record, std::ios::binary | std::ios::trunc) << variant;
        const int opened = Open(*reopened);
        const SDisk now = TempDir::DiskOf(m_dir.Path());
        if (opened == 0) {
            ++refused;
            ASSERT_EQ(now, before) << name << ":" << Difference(now, before);
        } else {
            ASSERT_EQ(now, saved) << name << ":" << Difference(now, saved);
            SetDisk(m_dir.Path(), stopped);
            reopened = std::make_unique<CWorld>();
        }
        ASSERT_EQ(TempDir::DiskOf(outside.Path()), beside) << name;
    }
    EXPECT_EQ(refused, static_cast<int>(variants.size())) << "a damaged record is never obeyed";
}

// A save of the project killed at each step that leaves its record, then one
// of its block files opened by itself, changed and saved as File > Open and
// File > Save do: the block's open completes (or takes back) the project's
// stopped save first, as the project's open would, so that it reads the
// file the project will hold; the block's save then writes over no file
// the record names, and the project opens with the change, every trial.
TEST_F(ProjectSaveStopTest, ABlockFileOpenedAndSavedAloneLeavesItsStoppedProjectOpenable) {
    const SDisk old = TempDir::DiskOf(m_dir.Path());
    const auto save = [this] { m_world.SaveProject(); };
    ASSERT_FALSE(SaveInChild(save, 0));
    const SDisk saved = TempDir::DiskOf(m_dir.Path());
    int trials = 0;
    int step = 1;
    for (; step < 1000; ++step) {
        SetDisk(m_dir.Path(), old);
        if (!SaveInChild(save, step)) break;
        if (!TempDir::DiskOf(m_dir.Path()).contains("track.wld.wjsave")) continue;
        const SDisk stopped = TempDir::DiskOf(m_dir.Path());
        for (const char* block : {"Blocks/A.wjo", "Blocks/b.wjo", "Blocks/far/c.wjo", "d.wjo"}) {
            SCOPED_TRACE("step " + std::to_string(step) + ", " + block);
            SetDisk(m_dir.Path(), stopped);
            ++trials;
            const std::string file = m_dir.File(block);
            CWorld single;
            CWorldProject* project = single.CreateNewWorldProject();
            project->SetSingleFilePath(file.c_str());
            project->m_state = CWorldProject::kStateSingleFile;
            ASSERT_EQ(single.OpenWJOFileWithCount(file.c_str(), -1), 1);
            const SDisk opened = TempDir::DiskOf(m_dir.Path());
            ASSERT_TRUE(opened == old || opened == saved)
                << "as old but" << Difference(opened, old) << "; as new but" << Difference(opened, saved);
            // What the block holds once the project is open again.
            CWorld before;
            ASSERT_EQ(Open(before), 1);
            const std::int32_t id = single.GetWJObject(0)->m_blockNumber;
            AddBlockObject(single, id, 900);
            m_shell.Clear();
            ASSERT_EQ(single.SaveWJOFile(file.c_str()), 1);
            EXPECT_TRUE(m_shell.Entries("box:").empty());
            CWorld reopened;
            ASSERT_EQ(Open(reopened), 1) << reopened.unreadProjectReason;
            AddBlockObject(before, id, 900);
            EXPECT_EQ(Dump(reopened).objects, Dump(before).objects);
        }
    }
    EXPECT_GT(trials, 8);
    EXPECT_LT(step, 1000);
}

// A block file opened by itself (as File > Open opens it) while a save of
// its project is stopped at any step that left the project's record,
// wherever the project keeps its block files (a folder of another name,
// Blocks, a folder Blocks links to inside the project's folder or outside
// it) and by whichever path the block is reached: the open completes (or
// takes back) the project's save first and reads the block as the project
// holds it; where that save cannot be completed (through the link) it reads
// nothing and changes nothing, and once the link is replaced by a copy of
// its folder the project opens whole. Nothing the save left is lost.
TEST_F(ProjectSaveStopTest, ABlockFileOpenedByItselfCompletesItsProjectsStoppedSaveWhereverItsBlocksLie) {
    const SDisk first = TempDir::DiskOf(m_dir.Path());
    TempDir outside;
    const struct {
        const char* name;
        const char* folder;  // where the block files lie
        bool linked;         // the project names them in Blocks, a link to that folder
        bool out;            // that folder lies outside the project's folder
        // The paths the block is opened by, from the project's folder; "@"
        // first: from the folder outside, by the link target's own path.
        std::vector<std::string> opened;
    } cases[] = {
        {"a folder of another name", "Parts", false, false, {"Parts/b.wjo", "Parts/far/c.wjo"}},
        {"Blocks", "Blocks", false, false, {"Blocks/b.wjo"}},
        {"a link to a folder of the project's", "Store", true, false, {"Store/b.wjo", "Blocks/b.wjo"}},
        {"a link to a folder outside", "Store", true, true, {"Blocks/b.wjo", "@Store/b.wjo"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetDisk(m_dir.Path(), first);
        const std::string store = c.out ? outside.File(c.folder) : m_dir.File(c.folder);
        if (store != m_dir.File("Blocks")) {
            std::filesystem::copy(m_dir.File("Blocks"), store, std::filesystem::copy_options::recursive);
            std::filesystem::remove_all(m_dir.File("Blocks"));
        }
        if (c.linked) std::filesystem::create_directory_symlink(store, m_dir.File("Blocks"));
        const std::string named = c.linked ? "Blocks" : c.folder;
        const std::string a = named + "\\a.wjo", b = named + "\\b.wjo", far = named + "\\far\\c.wjo";
        WriteProject({1, 1, 1, 1}, b.c_str(), {far.c_str(), "d.wjo"}, a.c_str());
        CWorld world;
        OpenAndChangeEverything(world);
        CWorld before;
        ASSERT_EQ(Open(before), 1);
        const SDump asOld = Dump(before);
        const SDump asNew = Dump(world);

        // The project's folder and the folder outside it, each as a picture
        // was taken; the link made again.
        const auto disk = [&] { return std::make_pair(TempDir::DiskOf(m_dir.Path()), TempDir::DiskOf(outside.Path())); };
        const auto restore = [&](const std::pair<SDisk, SDisk>& to) {
            SetDisk(m_dir.Path(), to.first);
            SetDisk(outside.Path(), to.second);
            if (!c.linked) return;
            std::filesystem::remove_all(m_dir.File("Blocks"));
            std::filesystem::create_directory_symlink(store, m_dir.File("Blocks"));
        };
        const auto old = disk();
        const auto save = [&] { world.SaveProject(); };
        ASSERT_FALSE(SaveInChild(save, 0));
        const auto saved = disk();
        ASSERT_NE(saved, old);
        int trials = 0;
        int step = 1;
        for (; step < 1000; ++step) {
            restore(old);
            if (!SaveInChild(save, step)) break;
            if (!TempDir::DiskOf(m_dir.Path()).contains("track.wld.wjsave")) continue;
            const auto stopped = disk();
            for (const std::string& path : c.opened) {
                SCOPED_TRACE("step " + std::to_string(step) + ", " + path);
                restore(stopped);
                ++trials;
                const bool target = path[0] == '@';
                const std::string file = target ? outside.File(path.substr(1)) : m_dir.File(path);
                CWorld single;
                CWorldProject* project = single.CreateNewWorldProject();
                project->SetSingleFilePath(file.c_str());
                project->m_state = CWorldProject::kStateSingleFile;
                const int read = single.OpenWJOFileWithCount(file.c_str(), -1);
                if (target) {
                    // No search from there reaches the project's record: the
                    // block opens as it is, and what the save left beside it
                    // stays for the project's own open.
                    EXPECT_EQ(read, 1) << single.unreadProjectReason;
                    ASSERT_EQ(disk(), stopped) << Difference(disk().first, stopped.first)
                                               << Difference(disk().second, stopped.second);
                    std::filesystem::remove(m_dir.File("Blocks"));
                    std::filesystem::copy(store, m_dir.File("Blocks"), std::filesystem::copy_options::recursive);
                } else if (c.linked) {
                    EXPECT_EQ(read, 0);
                    EXPECT_NE(single.unreadProjectReason.find("through the symbolic link"), std::string::npos)
                        << single.unreadProjectReason;
                    ASSERT_EQ(disk(), stopped) << Difference(disk().first, stopped.first)
                                               << Difference(disk().second, stopped.second);
                    // Mended as the box says.
                    std::filesystem::remove(m_dir.File("Blocks"));
                    std::filesystem::copy(store, m_dir.File("Blocks"), std::filesystem::copy_options::recursive);
                } else {
                    ASSERT_EQ(read, 1) << single.unreadProjectReason;
                    ASSERT_TRUE(disk() == old || disk() == saved)
                        << "as old but" << Difference(disk().first, old.first) << "; as new but"
                        << Difference(disk().first, saved.first);
                }
                CWorld reopened;
                ASSERT_EQ(Open(reopened), 1) << reopened.unreadProjectReason;
                const SDump dump = Dump(reopened);
                EXPECT_TRUE(dump == asOld || dump == asNew);
                EXPECT_FALSE(std::filesystem::exists(Wld() + ".wjsave"));
            }
        }
        EXPECT_GT(trials, 8);
        EXPECT_LT(step, 1000);
        if (c.linked) std::filesystem::remove(m_dir.File("Blocks"));
        std::filesystem::remove_all(store);
    }
}

// A stopped save of the project is completed by the open of one of its
// block files, as the project's open completes it, and left alone by the
// open of another object file beside the project while the record's head is
// damaged (what it names is then unknown). The project's open then finds
// the save completed, or completes it. Where an older open did remove what the save left in
// Blocks, the project's open changes nothing and names the files.
TEST_F(ProjectSaveStopTest, AnotherFilesOpenLeavesAStoppedProjectSaveWhole) {
    const SDisk old = TempDir::DiskOf(m_dir.Path());
    SDisk stopped = StoppedSave(old, [&](const SDisk& now) { return AmongRenames(now, old); });
    ASSERT_FALSE(stopped.empty());
    stopped["other.wjo"] = stopped.at("d.wjo");
    SetDisk(m_dir.Path(), stopped);
    CWorld whole;
    ASSERT_EQ(Open(whole), 1);
    const SDisk saved = TempDir::DiskOf(m_dir.Path());
    ASSERT_EQ(Dump(whole), Dump(m_world));

    const std::string record = stopped.at("track.wld.wjsave");
    std::string headless = record;
    for (int i = 0; i < 8; ++i) headless[i] = static_cast<char>(headless[i] ^ 0x55);
    const struct {
        const char* name;
        const char* file;
        bool damaged;
    } cases[] = {
        {"one of its block files", "Blocks/b.wjo", false},
        {"another file beside it, the record's head damaged", "other.wjo", true},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetDisk(m_dir.Path(), stopped);
        if (c.damaged) {
            ASSERT_TRUE(m_dir.Write("track.wld.wjsave", headless));
        }
        const SDisk before = TempDir::DiskOf(m_dir.Path());
        // As File > Open opens an object file.
        CWorld single;
        CWorldProject* project = single.CreateNewWorldProject();
        project->SetSingleFilePath(m_dir.File(c.file).c_str());
        project->m_state = CWorldProject::kStateSingleFile;
        ASSERT_EQ(single.OpenWJOFileWithCount(m_dir.File(c.file).c_str(), -1), 1);
        if (c.damaged) {
            ASSERT_EQ(TempDir::DiskOf(m_dir.Path()), before) << Difference(TempDir::DiskOf(m_dir.Path()), before);
            ASSERT_TRUE(m_dir.Write("track.wld.wjsave", record));
        } else {
            // The block read is the one the project now holds.
            ASSERT_EQ(TempDir::DiskOf(m_dir.Path()), saved) << Difference(TempDir::DiskOf(m_dir.Path()), saved);
            EXPECT_EQ(single.GetWJObjectNum(), 2);
        }
        CWorld reopened;
        ASSERT_EQ(Open(reopened), 1);
        EXPECT_EQ(TempDir::DiskOf(m_dir.Path()), saved) << Difference(TempDir::DiskOf(m_dir.Path()), saved);
        EXPECT_EQ(Dump(reopened), Dump(m_world));
    }

    // What the save left in Blocks removed (as an older open did).
    SetDisk(m_dir.Path(), stopped);
    for (const std::string& name : NamesIn(m_dir.File("Blocks"))) {
        if (CReplacingFile::IsLeftoverName(name)) std::filesystem::remove(m_dir.File("Blocks/" + name));
    }
    const SDisk before = TempDir::DiskOf(m_dir.Path());
    const std::size_t logged = m_log.Text().size();
    CWorld refused;
    EXPECT_EQ(Open(refused), 0);
    EXPECT_EQ(TempDir::DiskOf(m_dir.Path()), before) << Difference(TempDir::DiskOf(m_dir.Path()), before);
    // The entries named with why; then what the save left beside the
    // files (named by the save's random names), the first of them.
    const std::string head =
        "its save that was stopped part way, as its record \"track.wld.wjsave\" tells, can be neither completed "
        "nor taken back, and nothing was changed: the new bytes of entry 5 (\"Blocks/A.wjo\"), entry 6 "
        "(\"Blocks/b.wjo\"), entry 9 (\"Blocks/A.pnt\"), entry 10 (\"Blocks/A.shd\") cannot be proven (those files "
        "are there, but what the save left to prove them is gone), and the old bytes of entry 5 (\"Blocks/A.wjo\"), "
        "entry 6 (\"Blocks/b.wjo\"), entry 9 (\"Blocks/A.pnt\"), entry 10 (\"Blocks/A.shd\") cannot be proven either "
        "(those files are there, but what the save left to prove them is gone). What that save left beside the "
        "files: \"Textures/own.trc.wjsave-";
    EXPECT_EQ(refused.unreadProjectReason.substr(0, head.size()), head);
    EXPECT_EQ(refused.unreadProjectReason.find("Blocks/A.wjo.wjsave-"), std::string::npos) << "none is left there";
    EXPECT_EQ(m_log.Text().find("Completed", logged), std::string::npos);
}

// An open that completes a stopped save and fails (no hard links, the disk
// full for the copies it then makes) takes the save back, its record saying
// so before the first file goes back; killed at any of its steps, the next
// open finds the world whole: every old file or every new one.
TEST_F(ProjectSaveStopTest, AFailingCompletionKilledAtAnyStepLeavesTheWorldWhole) {
    const SDisk old = TempDir::DiskOf(m_dir.Path());
    // Recorded, nothing renamed yet: the new pack waits to be put in place.
    const SDisk stopped = StoppedSave(old, [](const SDisk& now) { return now.contains("track.wld.wjsave"); });
    ASSERT_FALSE(stopped.empty());
    SetDisk(m_dir.Path(), stopped);
    CWorld whole;
    ASSERT_EQ(Open(whole), 1);
    const SDisk saved = TempDir::DiskOf(m_dir.Path());
    ASSERT_NE(saved, old);

    const auto failingOpen = [this] {
        CReplacingFile::NoHardLinksForTesting(true);
        CReplacingFile::FailCopiesForTesting(true);
        CWorld world;
        Open(world);
    };
    SetDisk(m_dir.Path(), stopped);
    ASSERT_FALSE(SaveInChild(failingOpen, 0));
    EXPECT_EQ(TempDir::DiskOf(m_dir.Path()), old) << "taken back whole";
    int asOld = 0;
    int asNew = 0;
    int step = 1;
    for (; step < 1000; ++step) {
        SetDisk(m_dir.Path(), stopped);
        if (!SaveInChild(failingOpen, step)) break;
        CWorld reopened;
        ASSERT_EQ(Open(reopened), 1) << "step " << step;
        const SDisk now = TempDir::DiskOf(m_dir.Path());
        ASSERT_TRUE(now == old || now == saved)
            << "step " << step << ": as old but" << Difference(now, old) << "; as new but" << Difference(now, saved);
        asOld += now == old ? 1 : 0;
        asNew += now == saved ? 1 : 0;
    }
    EXPECT_GT(step, 5) << "the completion's steps";
    EXPECT_GT(asOld, 0);
    EXPECT_GT(asNew, 0);
}

// A save into a Textures folder that is a link to another place works;
// stopped part way, the open reaches nothing through the link and its
// reason names the file, the link and how to mend the folder. Mended so,
// the next open completes the save.
TEST_F(ProjectSaveStopTest, AStoppedSaveThroughALinkedTexturesFolderSaysHowToMendIt) {
    TempDir shared;
    std::filesystem::copy(m_dir.File("Textures"), shared.File("Textures"), std::filesystem::copy_options::recursive);
    std::filesystem::remove_all(m_dir.File("Textures"));
    std::filesystem::create_directory_symlink(shared.File("Textures"), m_dir.File("Textures"));
    const SDisk old = TempDir::DiskOf(m_dir.Path());
    const SDisk oldShared = TempDir::DiskOf(shared.Path());
    const auto save = [this] { m_world.SaveProject(); };
    int step = 1;
    for (; step < 1000; ++step) {
        SetDisk(m_dir.Path(), old);  // the link made a folder again
        std::filesystem::remove(m_dir.File("Textures"));
        std::filesystem::create_directory_symlink(shared.File("Textures"), m_dir.File("Textures"));
        SetDisk(shared.Path(), oldShared);
        ASSERT_TRUE(SaveInChild(save, step));
        if (AmongRenames(TempDir::DiskOf(m_dir.Path()), old)) break;
    }
    const SDisk stopped = TempDir::DiskOf(m_dir.Path());
    const SDisk stoppedShared = TempDir::DiskOf(shared.Path());
    CWorld refused;
    EXPECT_EQ(Open(refused), 0);
    EXPECT_EQ(refused.unreadProjectReason,
              "its save that was stopped part way cannot be completed through the symbolic link \"" +
                  m_dir.File("Textures") + "\" (to \"" + shared.File("Textures") +
                  "\"), where its file \"Textures/own.trc\" lies, and nothing was changed. To mend the folder, "
                  "replace that link with a folder holding a copy of everything in \"" + shared.File("Textures") +
                  "\" (the files whose names hold \".wjsave-\" too); the next open then completes the save");
    EXPECT_EQ(TempDir::DiskOf(m_dir.Path()), stopped);
    EXPECT_EQ(TempDir::DiskOf(shared.Path()), stoppedShared);

    std::filesystem::remove(m_dir.File("Textures"));
    std::filesystem::copy(shared.File("Textures"), m_dir.File("Textures"), std::filesystem::copy_options::recursive);
    CWorld mended;
    ASSERT_EQ(Open(mended), 1);
    EXPECT_EQ(Dump(mended), Dump(m_world));
    EXPECT_FALSE(std::filesystem::exists(Wld() + ".wjsave"));
}

// An object file picked for Insert From File whose save was stopped after
// its new pack was placed and before the object file was: the insert
// completes the save first, as File > Open does, and inserts the new
// objects beside the new pack.
TEST_F(ProjectSaveStopTest, InsertFromFileCompletesTheFilesStoppedSaveFirst) {
    TempDir single;
    const std::string file = single.File("world.wjo");
    ASSERT_EQ(m_world.SaveWJOFile(file.c_str()), 1);
    const SDisk old = TempDir::DiskOf(single.Path());
    AddBlockObject(m_world, 0, 90);
    AddRaw(*m_world.FindTexturePack("made.trc"), "more.tga", 2, 2, 32);
    const auto save = [&] { m_world.SaveWJOFile(file.c_str()); };
    int stopped = 0;
    for (int step = 1; step < 100 && stopped == 0; ++step) {
        SetDisk(single.Path(), old);
        if (!SaveInChild(save, step)) break;
        const SDisk now = TempDir::DiskOf(single.Path());
        if (now.contains("world.wjo.wjsave") && now.at("Textures/made.trc") != old.at("Textures/made.trc") &&
            now.at("world.wjo") == old.at("world.wjo")) {
            stopped = step;
        }
    }
    ASSERT_NE(stopped, 0);
    SetDisk(single.Path(), old);
    ASSERT_FALSE(SaveInChild(save, 0));
    const SDisk saved = TempDir::DiskOf(single.Path());

    // Stopped there again: its old files kept as second names of them.
    SetDisk(single.Path(), old);
    ASSERT_TRUE(SaveInChild(save, stopped));
    CWorld world;
    const CSpaceVertex where;
    EXPECT_EQ(world.InsertFromFile(file.c_str(), &where), 1);
    EXPECT_EQ(world.GetWJObjectNum(), m_world.GetWJObjectNum());
    EXPECT_EQ(TempDir::DiskOf(single.Path()), saved) << Difference(TempDir::DiskOf(single.Path()), saved);
}

// A block file saved by itself, its save stopped once its record was made:
// the project reads the block only after completing that save, at the open
// (the first block, and one read ahead while another is read) and when the
// block is loaded later. The block then holds the saved objects, the record
// is gone and the project saves. A record cut short cannot be used: the
// block stays unread, listed as such, and its files stay as they are.
TEST_F(ProjectSaveStopTest, AProjectReadsABlockFileOnlyAfterItsOwnStoppedSaveIsCompleted) {
    const SDisk first = TempDir::DiskOf(m_dir.Path());
    const struct {
        const char* name;
        const char* block;
        bool later;
        bool cut;
    } cases[] = {
        {"the first block, at the open", "Blocks/A.wjo", false, false},
        {"a block read ahead, at the open", "Blocks/b.wjo", false, false},
        {"a block loaded later", "Blocks/A.wjo", true, false},
        {"a record cut short", "Blocks/b.wjo", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetDisk(m_dir.Path(), first);
        const std::string file = m_dir.File(c.block);
        const std::string record = std::string(c.block) + ".wjsave";
        CWorld single;
        CWorldProject* alone = single.CreateNewWorldProject();
        alone->SetSingleFilePath(file.c_str());
        alone->m_state = CWorldProject::kStateSingleFile;
        ASSERT_EQ(single.OpenWJOFileWithCount(file.c_str(), -1), 1);
        const std::int32_t id = single.GetWJObject(0)->m_blockNumber;
        AddBlockObject(single, id, 900);
        // A pack saved with it into Blocks/Textures: two files, a record.
        CTexturePack* made = single.CreateNewTexturePack();
        AddRaw(*made, "alone.tga", 2, 2, 32);
        made->SetTexturePackName("alone.trc");
        made->m_projectFlag = 1;
        const auto save = [&] { single.SaveWJOFile(file.c_str()); };

        CWorld world;
        if (c.later) {
            ASSERT_EQ(Open(world), 1);
            world.project->SetWJOLoadFlag(0, 0);
            ASSERT_EQ(world.ManageLoadedBlocks(), 1);
            ASSERT_FALSE(world.IsBlockLoaded(id));
        }
        const SDisk old = TempDir::DiskOf(m_dir.Path());
        ASSERT_FALSE(SaveInChild(save, 0));
        const SDisk saved = TempDir::DiskOf(m_dir.Path());
        int step = 1;
        for (; step < 100; ++step) {
            SetDisk(m_dir.Path(), old);
            ASSERT_TRUE(SaveInChild(save, step));
            if (TempDir::DiskOf(m_dir.Path()).contains(record)) break;
        }
        if (c.cut) {
            const std::string bytes = TempDir::Read(m_dir.File(record));
            ASSERT_TRUE(m_dir.Write(record, bytes.substr(0, bytes.size() / 2)));
        }
        const SDisk stopped = TempDir::DiskOf(m_dir.Path());

        m_shell.Clear();
        if (c.later) {
            world.project->SetWJOLoadFlag(0, 1);
            world.ManageLoadedBlocks();
        } else {
            ASSERT_EQ(Open(world), 1);
        }
        std::vector<std::tuple<std::uint64_t, std::int32_t, int>> read;
        for (const auto& object : Dump(world).objects) {
            if (std::get<1>(object) == id) read.push_back(object);
        }
        if (c.cut) {
            EXPECT_TRUE(read.empty());
            EXPECT_EQ(world.project->GetUnreadBlockPaths(), (std::vector<std::string>{c.block}));
            EXPECT_EQ(TempDir::DiskOf(m_dir.Path()), stopped) << Difference(TempDir::DiskOf(m_dir.Path()), stopped);
            EXPECT_NE(m_log.Text().find("block file \"" + file + "\" not read"), std::string::npos);
            world.SaveProject();
            EXPECT_EQ(TempDir::Read(file), stopped.at(c.block));
            EXPECT_EQ(TempDir::Read(m_dir.File(record)), stopped.at(record));
            continue;
        }
        EXPECT_EQ(read, Dump(single).objects);
        EXPECT_TRUE(world.project->GetUnreadBlockPaths().empty());
        EXPECT_EQ(TempDir::Read(file), saved.at(c.block));
        EXPECT_FALSE(std::filesystem::exists(m_dir.File(record)));
        EXPECT_EQ(world.SaveProject(), 1);
        EXPECT_TRUE(m_shell.Entries("box:").empty());
        CWorld reopened;
        ASSERT_EQ(Open(reopened), 1);
        EXPECT_EQ(Dump(reopened).objects, Dump(world).objects);
    }
}

// The start folder's Temp is shared by every running editor: an open
// removes the backup copy a stopped save left there, never one another
// editor is writing (it holds the copy's lock until its rename).
// A project below folders that hold names ending like a save's record (a
// note two folders up, an empty file and a folder in its parent, a link at
// the top of the test's folder, another user's unreadable record naming the
// project's files, a note in the project's folder and in Blocks) is saved
// whole, a block unloaded and a block file opened and saved alone, each
// without a box and each stray left as it was: a record is made by this
// user beside a world's file, and a name is obeyed only where it names the
// project's files.
TEST_F(ProjectStreamingTest, NoStrayNameAboveOrInTheProjectKeepsItFromBeingSaved) {
    namespace fs = std::filesystem;
    const std::string home = m_dir.File("up/over/track");
    fs::create_directories(home);
    for (const char* each : {"track.wld", "track.we", "Blocks", "Textures"}) {
        fs::copy(m_dir.File(each), home + "/" + each, fs::copy_options::recursive);
    }
    const std::string wld = home + "/track.wld";
    // A real record naming the project's files as seen from `folder`.
    const auto recordFrom = [&](const std::string& folder) {
        std::vector<replacing::SRecordEntry> entries;
        for (const char* file : {"track.wld", "track.we", "Blocks/A.wjo", "Blocks/b.wjo", "Blocks/A.pnt"}) {
            const std::string relative = fs::path(home + "/" + file).lexically_relative(folder).generic_string();
            entries.push_back({relative, "Ab12Cd", replacing::kExistedFlag});
        }
        const std::string made = m_dir.File("made-record");
        int error = 0;
        EXPECT_TRUE(replacing::WriteRecord(made, replacing::kForward, entries, &error));
        return made;
    };
    const auto note = [](const std::string& path) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << "to do: move the start line\n";
    };
    const struct {
        const char* name;
        const char* where;  // below the test's folder
        std::function<void(const std::string&)> make;
    } strays[] = {
        {"a text note two folders up", "up/notes.wjsave", note},
        {"an empty file in the project's parent", "up/over/empty.wjsave",
         [](const std::string& path) { std::ofstream made(path); }},
        {"a folder in the project's parent", "up/over/kept.wjsave",
         [](const std::string& path) { fs::create_directories(path + "/inside"); }},
        {"a link at the top to a record naming the project's files", "top.wjsave",
         [&](const std::string& path) {
             fs::rename(recordFrom(m_dir.Path()), path + ".target");
             fs::create_symlink(path + ".target", path);
         }},
        {"another user's unreadable record two folders up", "up/other.wld.wjsave",
         [&](const std::string& path) {
             std::ofstream(m_dir.File("up/other.wld")) << "another user's world";
             fs::rename(recordFrom(m_dir.File("up")), path);
             // Only root can give it to another user (skipped otherwise).
             ASSERT_EQ(::chmod(path.c_str(), 0), 0);
             ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
         }},
        {"a text note in the project's folder", "up/over/track/notes.wjsave", note},
        {"a text note in Blocks", "up/over/track/Blocks/notes.wjsave", note},
        // Beside a file of a kind the editor does not save, and beside
        // nothing: no save of the editor left them.
        {"a note beside a text file of its name", "up/over/track/todo.wjsave",
         [&](const std::string& path) {
             note(path);
             note(home + "/todo");
         }},
        {"a real record naming the project's files beside nothing", "up/over/track/other.wjsave",
         [&](const std::string& path) { fs::rename(recordFrom(home), path); }},
    };
    for (const auto& stray : strays) {
        SCOPED_TRACE(stray.name);
        const std::string path = m_dir.File(stray.where);
        if (std::string(stray.where) == "up/other.wld.wjsave" && ::geteuid() != 0) continue;
        stray.make(path);
        m_shell.Clear();
        std::error_code error;
        const fs::file_status made = fs::symlink_status(path, error);

        CWorld world;
        ASSERT_EQ(world.OpenProject(wld.c_str(), home.c_str()), 1);
        Flags(world, 1, 1);
        ASSERT_EQ(world.ManageLoadedBlocks(), 1);
        AddBlockObject(world, 0, 70);
        AddBlockObject(world, 1, 71);
        // Block 0 unloaded: its file and packs written by themselves.
        Flags(world, 0, 1);
        EXPECT_EQ(world.ManageLoadedBlocks(), 1);
        EXPECT_EQ(world.SaveProject(), 1);

        // A block file opened and saved alone, as File > Open and Save do.
        const std::string block = home + "/Blocks/b.wjo";
        CWorld single;
        CWorldProject* project = single.CreateNewWorldProject();
        project->SetSingleFilePath(block.c_str());
        project->m_state = CWorldProject::kStateSingleFile;
        ASSERT_EQ(single.OpenWJOFileWithCount(block.c_str(), -1), 1);
        AddBlockObject(single, 1, 72);
        EXPECT_EQ(single.SaveWJOFile(block.c_str()), 1);
        EXPECT_TRUE(m_shell.Entries("box:").empty()) << m_shell.Entries("box:").front();

        CWorld reopened;
        ASSERT_EQ(reopened.OpenProject(wld.c_str(), home.c_str()), 1);
        Flags(reopened, 1, 1);
        ASSERT_EQ(reopened.ManageLoadedBlocks(), 1);
        std::set<std::uint64_t> ids;
        for (int i = 0; i < reopened.GetWJObjectNum(); ++i) ids.insert(reopened.GetWJObject(i)->m_objectID);
        EXPECT_TRUE(ids.contains(70) && ids.contains(71) && ids.contains(72));
        EXPECT_EQ(fs::symlink_status(path, error).type(), made.type());
        ::chmod(path.c_str(), 0600);
        fs::remove_all(path, error);
        fs::remove(path + ".target", error);
    }
}

TEST_F(ProjectStreamingTest, AnOpenLeavesTheBackupCopyAnotherEditorIsWriting) {
    const std::string writing = m_start + "/Temp/temp.wjo.copy-Ab12Cd";
    const std::string left = m_start + "/Temp/temp.we.copy-Zz99Yy";
    std::ofstream(writing) << "being written";
    std::ofstream(left) << "left by a killed editor";
    const int held = ::open(writing.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    ASSERT_EQ(Open(m_world), 1);
    EXPECT_EQ(TempDir::Read(writing), "being written");
    EXPECT_FALSE(std::filesystem::exists(left));
    ::close(held);
    CWorld again;
    ASSERT_EQ(Open(again), 1);
    EXPECT_FALSE(std::filesystem::exists(writing)) << "its writer has ended";
}

// A project whose environment file is missing opens with the environment
// the world has, says so in the log and in the project, and the next save
// writes the file; a damaged one names itself as the file that failed.
TEST_F(ProjectStreamingTest, AMissingEnvironmentFileIsNotedAndADamagedOneNamed) {
    std::filesystem::remove(m_dir.File("track.we"));
    ASSERT_EQ(Open(m_world), 1);
    EXPECT_EQ(m_world.project->m_missingEnvironment, m_dir.File("track.we"));
    EXPECT_TRUE(m_log.Has("Error: CWorld :: OpenProject(), missing environment file " + m_dir.File("track.we")));
    EXPECT_TRUE(m_world.unreadProjectFile.empty());
    ASSERT_EQ(m_world.SaveProject(), 1);
    EXPECT_TRUE(m_world.project->m_missingEnvironment.empty());
    CWorld reopened;
    ASSERT_EQ(Open(reopened), 1);
    EXPECT_TRUE(reopened.project->m_missingEnvironment.empty());

    ASSERT_TRUE(m_dir.Write("track.we", "WJWE!V0.08"));
    CWorld damaged;
    EXPECT_EQ(Open(damaged), 0);
    EXPECT_EQ(damaged.unreadProjectFile, m_dir.File("track.we"));
    ASSERT_TRUE(m_dir.Write("track.wld", "nope"));
    EXPECT_EQ(Open(damaged), 0);
    EXPECT_EQ(damaged.unreadProjectFile, Wld());
}

TEST(ProjectBlockCommands, ReDefineGivesTiesToTheLaterBlockAndRenamesLowerCase) {
    LogCapture log;
    FakeShell shell;
    TempDir dir;
    ASSERT_TRUE(dir.Write("track.wld", ""));
    CWorld world;
    CWorldProject* project = world.CreateNewWorldProject();
    ASSERT_TRUE(project->SetProjectDir(dir.Path().c_str()));
    project->AddWJO("a.wjo", 0);
    project->AddWJO("b.wjo", 1);
    project->m_readBlocks = {{0, false}, {1, false}};
    CWJObject* left = AddBlockObject(world, 0, 1);
    CWJObject* right = AddBlockObject(world, 1, 2);
    // Block 0's centre at x -10, block 1's at 10: the object at 0 is as far
    // from both.
    CWJObject* middle = AddBlockObject(world, 5, 12);
    left->m_boxMin.Set(-11, 0, 0);
    left->m_boxMax.Set(-9, 0, 0);
    right->m_boxMin.Set(9, 0, 0);
    right->m_boxMax.Set(11, 0, 0);
    middle->m_centre.Set(0, 0, 0);
    middle->m_objectType = CWJObject::kInserted;
    world.ReDefineWJObjectsBlock(1, 1, 0, 0, 0);
    EXPECT_EQ(middle->m_blockNumber, 5) << "not chosen";
    middle->m_selectionFlag = 1;
    world.ReDefineWJObjectsBlock(0, 0, 0, 1, 0);
    EXPECT_EQ(middle->m_blockNumber, 1);

    world.ReSetPaintShadowMapTextureNames(1, "Object", 1, "Shadow");
    CPolygon* polygon = middle->GetPatch(0)->GetPolygonsGrid()->GetPolygon(0);
    EXPECT_STREQ(polygon->GetTextureName(1), "object12");
    EXPECT_STREQ(polygon->GetTextureName(2), "shadow12");
    EXPECT_EQ(left->GetPatch(0)->GetPolygonsGrid()->GetPolygon(0)->GetTextureName(1), nullptr);
}

}  // namespace
