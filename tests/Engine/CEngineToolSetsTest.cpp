#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/ShellServices.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/win32/Files.h"
#include "tests/support/LogCapture.h"

namespace {

const char kQuick[] = "Error: CEngine :: LoadAllQuickToolTextureSet()";
const char kRoad[] = "Error: CEngine :: LoadAllRoadTextureSet()";
const char kMaterials[] = "Error: CEngine :: LoadAllTextureMaterialsSet()";

std::string WorkingDirectory() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
}

std::vector<std::string> g_progress;

}  // namespace

TEST(CEngineToolSets, FoldersWithoutSetsAreLoggedAndTheWorkingDirectoryStays) {
    struct Row {
        const char* name;
        std::vector<const char*> folders;  // made under the start folder
        int quick, road, materials;        // log lines of each load
    };
    const Row rows[] = {
        {"no folders", {}, 1, 1, 1},
        {"empty folders", {"QuickTools", "RoadTools", "Materials"}, 1, 1, 1},
        {"a folder named x.mtr", {"QuickTools/x.mtr", "RoadTools", "Materials"}, 1, 1, 1},
    };
    for (const Row& row : rows) {
        LogCapture log;
        // Each folder made with one file that no load takes.
        for (const char* folder : row.folders) ASSERT_TRUE(log.Dir().Write(std::string(folder) + "/notes.txt", ""));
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

TEST(CEngineToolSets, LoadAllToolsShowsProgressOnlyForAFolder) {
    ShellServices services{};
    services.ShowProgress = [](int show) { g_progress.push_back(show != 0 ? "show" : "hide"); };
    services.SetProgressText = [](const char* text) { g_progress.push_back(text); };
    services.SetProgressPos = [](float fraction) { g_progress.push_back(std::to_string(fraction)); };
    InstallShellServices(&services);
    LogCapture log;
    CEngine engine;
    engine.Init();
    g_progress.clear();
    engine.LoadAllTools(nullptr);
    EXPECT_TRUE(g_progress.empty());
    engine.LoadAllTools(log.Dir().Path().c_str());
    EXPECT_EQ(g_progress, (std::vector<std::string>{"show", "0.500000", "Progress, please wait...LoadAllTools",
                                                    "hide"}));
    InstallShellServices(nullptr);
}

TEST(CEngineToolSets, NothingIsLoadedWithoutAWorldOrAFolder) {
    LogCapture log;
    CEngine engine;
    engine.ReloadToolSets();
    engine.LoadAllQuickToolTextureSet(log.Dir().Path().c_str());
    engine.LoadShaders(log.Dir().Path().c_str());
    engine.world = new CWorld;
    engine.LoadAllRoadTextureSet(nullptr);
    engine.LoadShaders(nullptr);
    EXPECT_EQ(log.Count(kQuick) + log.Count(kRoad) + log.Count(kMaterials), 0);
}
