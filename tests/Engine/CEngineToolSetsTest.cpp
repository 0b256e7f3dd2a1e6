/*
 * Checks how an engine fills its world with quick-tool sets, road sets and texture materials from
 * folders on disk. Files are laid out in the start folder, which is the Dir() of a LogCapture,
 * before Init reads it; the results are then the list lengths from SetCounts and the number of log
 * lines of each load. Init and ReloadToolSets work on the start folder, while LoadAllTools takes
 * the sets of a project folder on top of what the world has. Several tests also compare the
 * working directory before and after, because loading must leave it unchanged.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/ShellServices.h"
#include "WJEngine2/Textures/CQuickToolTextureSet.h"
#include "WJEngine2/Textures/CRoadTextureSet.h"
#include "WJEngine2/Textures/CTextureMaterial.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/win32/Files.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/LogCapture.h"

namespace {

// One message prefix for each of the three loads, so that log.Count can tell which of them
// complained.
const char kQuick[] = "Error: CEngine :: LoadAllQuickToolTextureSet()";
const char kRoad[] = "Error: CEngine :: LoadAllRoadTextureSet()";
const char kMaterials[] = "Error: CEngine :: LoadAllTextureMaterialsSet()";

std::string WorkingDirectory() {
    char buffer[4096];
    // Gives an empty string when getcwd fails, for instance on a path longer than the buffer.
    return getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
}

// Global because the callbacks that fill it are lambdas without captures. It keeps its content
// until cleared.
std::vector<std::string> g_progress;

// The numbers of quick-tool sets, road sets and texture materials.
std::vector<int> SetCounts(CWorld& world) {
    // A null list means that no set is loaded and counts as 0; otherwise the first element is
    // asked for the number. The order of the result is the order of the sets columns in the tables
    // below.
    CQuickToolTextureSet* quick = world.GetQuickToolTextureSetList();
    CRoadTextureSet* road = world.GetRoadTextureSetList();
    CTextureMaterial* materials = world.GetTextureMaterialList();
    return {quick != nullptr ? quick->GetQuickToolTextureSetNum() : 0,
            road != nullptr ? road->GetRoadTextureSetNum() : 0,
            materials != nullptr ? materials->GetTextureMaterialNum() : 0};
}

}  // namespace

TEST(CEngineToolSets, FoldersWithoutSetsAreLoggedAndTheWorkingDirectoryStays) {
    struct Row {
        const char* name;
        std::vector<const char*> folders;  // made under the start folder
        int quick, road, materials;        // log lines of each load
    };
    // The last row has a folder whose name ends in the right extension. It must not be taken for a
    // set, so QuickTools still counts as empty and logs its one line.
    const Row rows[] = {
        {"no folders", {}, 1, 1, 1},
        {"empty folders", {"QuickTools", "RoadTools", "Materials"}, 1, 1, 1},
        {"a folder named x.mtr", {"QuickTools/x.mtr", "RoadTools", "Materials"}, 1, 1, 1},
    };
    for (const Row& row : rows) {
        // A new capture for each row gives an empty start folder and log counts that begin at
        // zero.
        LogCapture log;
        // Each folder made with one file that no load takes.
        for (const char* folder : row.folders) ASSERT_TRUE(log.Dir().Write(std::string(folder) + "/notes.txt", ""));
        // Read right before the engine is made, so that a difference afterwards comes from the
        // engine.
        const std::string before = WorkingDirectory();
        CEngine engine;
        engine.Init();
        ASSERT_NE(engine.world, nullptr);
        EXPECT_EQ(log.Count(kQuick), row.quick) << row.name;
        EXPECT_EQ(log.Count(kRoad), row.road) << row.name;
        EXPECT_EQ(log.Count(kMaterials), row.materials) << row.name;
        EXPECT_EQ(WorkingDirectory(), before) << row.name;
    }
}

TEST(CEngineToolSets, InitLoadsTheToolSetsOfTheStartFolder) {
    struct Row {
        const char* name;
        std::vector<const char*> files;  // made under the start folder
        std::vector<int> sets;           // quick-tool, road, material
        int quick, road, materials;      // log lines of each load
    };
    // Two .mtr files, one .rd and one .mat give the counts 2, 1, 1 and no log line.
    const std::vector<const char*> complete = {"QuickTools/a.mtr", "QuickTools/b.mtr", "RoadTools/a.rd",
                                               "Materials/a.mat"};
    // A missing folder costs only its own kind: without QuickTools the counts are 0, 1, 1 with one
    // quick-tool line. The folder x.mtr beside a real a.mtr leaves the count at 1 and logs
    // nothing, and extensions match in either case.
    const Row rows[] = {
        {"complete", complete, {2, 1, 1}, 0, 0, 0},
        {"no QuickTools", {"RoadTools/a.rd", "Materials/a.mat"}, {0, 1, 1}, 1, 0, 0},
        {"no RoadTools", {"QuickTools/a.mtr", "Materials/a.mat"}, {1, 0, 1}, 0, 1, 0},
        {"no Materials", {"QuickTools/a.mtr", "RoadTools/a.rd"}, {1, 1, 0}, 0, 0, 1},
        {"a folder named x.mtr", {"QuickTools/x.mtr/inside.txt", "QuickTools/a.mtr", "RoadTools/a.rd",
                                  "Materials/a.mat"}, {1, 1, 1}, 0, 0, 0},
        {"upper-case extensions", {"QuickTools/A.MTR", "RoadTools/A.RD", "Materials/A.MAT"}, {1, 1, 1}, 0, 0, 0},
    };
    for (const Row& row : rows) {
        LogCapture log;
        for (const char* file : row.files) {
            // The same short text is enough for all three readers; the part after the comma
            // becomes the name of a road set, as a later test checks.
            ASSERT_TRUE(log.Dir().Write(file, "name, set\n"));
        }
        const std::string before = WorkingDirectory();
        CEngine engine;
        engine.Init();
        ASSERT_NE(engine.world, nullptr);
        EXPECT_EQ(SetCounts(*engine.world), row.sets) << row.name;
        EXPECT_EQ(log.Count(kQuick), row.quick) << row.name;
        EXPECT_EQ(log.Count(kRoad), row.road) << row.name;
        EXPECT_EQ(log.Count(kMaterials), row.materials) << row.name;
        EXPECT_EQ(WorkingDirectory(), before) << row.name;
        // Without "Textures/DefPack.trc" the world logs the pack and drops it.
        EXPECT_TRUE(log.Has("Error: CWorld::OpenTexturePack(), Error:LoadTexturePack ")) << row.name;
        EXPECT_EQ(engine.world->GetTexturePackList(), nullptr) << row.name;
    }
}

TEST(CEngineToolSets, AFileItsReaderRefusesLeavesNoSet) {
    LogCapture log;
    for (const char* file : {"QuickTools/a.mtr", "RoadTools/good.rd", "Materials/a.mat"}) {
        ASSERT_TRUE(log.Dir().Write(file, "name, set\n"));
    }
    // A name that lists as a file but cannot be opened.
    ASSERT_EQ(symlink(log.Dir().File("nowhere").c_str(), log.Dir().File("RoadTools/bad.rd").c_str()), 0);
    CEngine engine;
    engine.Init();
    ASSERT_NE(engine.world, nullptr);
    EXPECT_EQ(SetCounts(*engine.world), (std::vector<int>{1, 1, 1}));
    // RoadTools lists two files: good.rd gives the one set, bad.rd gives the one log line. A
    // refused file neither stops the load nor leaves an empty set in the list.
    EXPECT_EQ(log.Count(kRoad), 1);
    ASSERT_NE(engine.world->GetRoadTextureSetList(), nullptr);
    EXPECT_STREQ(engine.world->GetRoadTextureSetList()->GetName(), "set");

    // Reloading replaces the sets, never adds to them.
    engine.ReloadToolSets();
    EXPECT_EQ(SetCounts(*engine.world), (std::vector<int>{1, 1, 1}));
    // Unlike a reload, LoadAllTools adds to the sets, even when it is given the start folder
    // again: 1 + 1 = 2 of each kind.
    engine.LoadAllTools(log.Dir().Path().c_str());
    EXPECT_EQ(SetCounts(*engine.world), (std::vector<int>{2, 2, 2}));
}

TEST(CEngineToolSets, LoadAllToolsShowsProgressOnlyForAFolder) {
    // Declared first so that it outlives the engine, and value-initialised so that the callbacks
    // not set here are null.
    ShellServices services{};
    services.ShowProgress = [](int show) { g_progress.push_back(show != 0 ? "show" : "hide"); };
    services.SetProgressText = [](const char* text) { g_progress.push_back(text); };
    services.SetProgressPos = [](float fraction) { g_progress.push_back(std::to_string(fraction)); };
    InstallShellServices(&services);
    LogCapture log;
    CEngine engine;
    engine.Init();
    // Drops whatever Init reported, leaving only the calls of LoadAllTools to compare.
    g_progress.clear();
    engine.LoadAllTools(nullptr);
    EXPECT_TRUE(g_progress.empty());
    engine.LoadAllTools(log.Dir().Path().c_str());
    // The exact order matters: the window is shown before its position and text are set, and
    // hidden last. The position reads 0.500000 because std::to_string prints six decimals.
    EXPECT_EQ(g_progress, (std::vector<std::string>{"show", "0.500000", "Progress, please wait...LoadAllTools",
                                                    "hide"}));
    // Uninstalled before the local services object goes out of scope, or the installed pointer
    // would dangle.
    InstallShellServices(nullptr);
}

TEST(CEngineToolSets, NothingIsLoadedWithoutAWorldOrAFolder) {
    LogCapture log;
    CEngine engine;
    engine.ReloadToolSets();
    engine.LoadAllQuickToolTextureSet(log.Dir().Path().c_str());
    engine.LoadShaders(log.Dir().Path().c_str());
    // The calls above had folders but no world; from here on there is a world and no folder. It is
    // assigned by hand because Init would load the start folder. The engine owns it and frees it.
    engine.world = new CWorld;
    engine.LoadAllRoadTextureSet(nullptr);
    engine.LoadShaders(nullptr);
    EXPECT_EQ(log.Count(kQuick) + log.Count(kRoad) + log.Count(kMaterials), 0);
}

// The start-up folder as the build lays it out beside the editor: the data
// we ship and the generated default texture pack.
TEST(CEngineToolSets, InitOnTheShippedDataLogsNoError) {
    LogCapture log;
    std::error_code error;
    // The data goes into the capture's folder because that is where Init looks. The error_code
    // overload reports a failure to the assertion instead of throwing.
    std::filesystem::copy(WJ_DATA_DIR, log.Dir().Path(), std::filesystem::copy_options::recursive, error);
    ASSERT_FALSE(error) << error.message();
    // copy_file does not create missing parent folders.
    std::filesystem::create_directories(log.Dir().File("Textures"));
    ASSERT_TRUE(std::filesystem::copy_file(WJ_DEFPACK_PATH, log.Dir().File("Textures/DefPack.trc"), error))
        << error.message();
    const std::string before = WorkingDirectory();
    CEngine engine;
    engine.Init();
    ASSERT_NE(engine.world, nullptr);
    // Searches the whole log for the word, so an error from any part of Init fails the test and
    // not just one from the three loads.
    EXPECT_EQ(log.Lines().find("Error"), std::string::npos) << log.Lines();
    EXPECT_NE(engine.world->GetTexturePackList(), nullptr);
    for (int count : SetCounts(*engine.world)) EXPECT_GT(count, 0);
    EXPECT_EQ(WorkingDirectory(), before);
}

// A project folder holds a set folder of its own or not; the world then has
// the start folder's sets and those of the project's own folders, and the
// log has no line for a folder the project does not have.
TEST(CEngineToolSets, AProjectWithoutFoldersOfItsOwnKeepsTheStartFoldersSets) {
    struct Row {
        const char* name;
        std::vector<const char*> projectFiles;  // under the project folder
        std::vector<int> sets;                   // quick-tool, road, material
    };
    // The start folder gives 1, 2, 1. A project's own folder adds to that, so one road set makes 2
    // + 1 = 3, and a kind without a project folder keeps its count.
    const Row rows[] = {
        {"no folders of its own", {}, {1, 2, 1}},
        {"its own road sets", {"RoadTools/mine.rd"}, {1, 3, 1}},
        {"all of its own", {"QuickTools/mine.mtr", "RoadTools/mine.rd", "Materials/mine.mat"}, {2, 3, 2}},
    };
    for (const Row& row : rows) {
        LogCapture log;
        for (const char* file : {"QuickTools/a.mtr", "RoadTools/a.rd", "RoadTools/b.rd", "Materials/a.mat"}) {
            ASSERT_TRUE(log.Dir().Write(file, "name, set\n"));
        }
        // A separate folder, so that the project's files cannot be mistaken for those of the start
        // folder.
        TempDir project;
        for (const char* file : row.projectFiles) ASSERT_TRUE(project.Write(file, "name, own\n"));
        CEngine engine;
        engine.Init();
        ASSERT_NE(engine.world, nullptr);
        engine.LoadAllTools(project.Path().c_str());
        EXPECT_EQ(SetCounts(*engine.world), row.sets) << row.name;
        EXPECT_EQ(log.Count(kQuick) + log.Count(kRoad) + log.Count(kMaterials), 0) << row.name << log.Lines();
    }
}

// A world that has lost its sets (none loaded at start) takes them from the
// start folder when the project has no folder of its own.
TEST(CEngineToolSets, AWorldWithoutSetsTakesTheStartFoldersForAProjectWithoutItsOwn) {
    LogCapture log;
    CEngine engine;
    engine.Init();
    ASSERT_NE(engine.world, nullptr);
    ASSERT_EQ(SetCounts(*engine.world), (std::vector<int>{0, 0, 0}));
    // Written only after Init has found nothing, so the sets can reach the world only through the
    // LoadAllTools call below.
    for (const char* file : {"QuickTools/a.mtr", "RoadTools/a.rd", "Materials/a.mat"}) {
        ASSERT_TRUE(log.Dir().Write(file, "name, set\n"));
    }
    TempDir project;
    // The project folder is empty, so the 1, 1, 1 that follows can only come from the start
    // folder.
    engine.LoadAllTools(project.Path().c_str());
    EXPECT_EQ(SetCounts(*engine.world), (std::vector<int>{1, 1, 1}));
}
