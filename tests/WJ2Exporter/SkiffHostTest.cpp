// The small host program: it loads the plug-in, exports its sample scene and
// the editor's reader opens the result.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace {

struct SRun {
    // Stays -1 when the pipe could not be opened or the host was ended by a signal, so a check for
    // "not 0" covers these cases too.
    int exitCode = -1;
    std::string output;
};

// Runs the host with the arguments (each quoted), its standard error joined
// to its output.
SRun RunHost(const std::string& arguments) {
    SRun run;
    // The shell splits this string, so the program's path stands in quotes; joining standard error
    // lets the tests find failure messages in the same text.
    const std::string command = std::string("'") + WJ_SKIFF_HOST + "' " + arguments + " 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) run.output += buffer;
    const int status = ::pclose(pipe);
    // pclose gives a wait status, not an exit code, and WEXITSTATUS has a meaning only after a
    // normal exit.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(SkiffHostTest, ExportsTheSampleSceneTheEditorOpens) {
    TempDir dir;
    LogCapture log;
    const std::string path = dir.File("sample.wjo");
    const SRun run = RunHost("--about '" + path + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[About] WJEdit2 Export plugin from 3DMax"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("DoExport: 1"), std::string::npos) << run.output;

    CWorld world;
    ASSERT_EQ(world.OpenFrom(path.c_str(), -1), 1) << log.Lines();
    std::vector<std::string> names;
    CWJObject* list = world.GetWJObjectList();
    for (CWJObject* o = list != nullptr ? list->GetFirstWJObject() : nullptr; o != nullptr; o = o->GetNextWJObject())
        names.push_back(o->GetName() != nullptr ? o->GetName() : "");
    // The last object has no name; the loop stores "" for a null name, because a std::string must
    // not be built from null.
    EXPECT_EQ(names, (std::vector<std::string>{"Box01", "Box01Mirrored", "Converted", ""}));
}

TEST(SkiffHostTest, MissingPluginOrBadArgumentsFail) {
    TempDir dir;
    const std::string path = dir.File("none.wjo");
    const SRun missing = RunHost("--plugin '" + dir.File("NoSuch.so") + "' '" + path + "'");
    EXPECT_NE(missing.exitCode, 0);
    EXPECT_NE(missing.output.find("cannot load the plug-in"), std::string::npos) << missing.output;
    EXPECT_NE(RunHost("").exitCode, 0);
    EXPECT_NE(RunHost("--plugin").exitCode, 0);
    // Read gives an empty string when there is no file, so this shows that the failed run with the
    // missing plug-in left nothing at the path.
    EXPECT_EQ(TempDir::Read(path), "");
}

}  // namespace
