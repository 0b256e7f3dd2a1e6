#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WJEngine2/Foundation/CReplacingFile.h"
#include "WJEngine2/Foundation/ReplacingFileRecord.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace {

// What a folder holds before and after: every name and its bytes.
std::map<std::string, std::string> Disk(const TempDir& dir) { return TempDir::DiskOf(dir.Path()); }

// Only files named as a save names what it keeps while it saves (a target's
// name, ".wjsave-" and six letters or digits, maybe ".old") are removed as
// its leftovers; every other file stays, also ones an older editor's save
// may have left, which their names do not prove.
TEST(ReplacingFileTest, OnlyFilesNamedAsASavesLeftoversAreRemoved) {
    LogCapture log;
    TempDir dir;
    const struct {
        const char* name;
        bool leftover;
    } files[] = {
        {"a.wjo.wjsave-Ab12Cd", true},     {"a.wjo.wjsave-Ab12Cd.old", true}, {"Blocks/b.wjo.wjsave-zzzzzz", true},
        {"a.wjo", false},                  {"a.wjo.wjsave-Ab12C", false},     {"a.wjo.wjsave-Ab1-Cd", false},
        {"a.wjo.Ab12Cd", false},           {".wjsave-Ab12Cd", false},         {"a.wjo.wjsave-Ab12Cd.bak", false},
        {"notes.wjsave", false},           {"a.wjo.old", false},
    };
    for (const auto& file : files) ASSERT_TRUE(dir.Write(file.name, std::string("bytes of ") + file.name));
    ASSERT_TRUE(CReplacingFileSet::FinishInterrupted(dir.Path(), {dir.File("Blocks")}));
    for (const auto& file : files) {
        EXPECT_EQ(std::filesystem::exists(dir.File(file.name)), !file.leftover) << file.name;
        EXPECT_EQ(log.Has("Removed \"" + dir.File(file.name) + "\", left by a save that was stopped part way"),
                  file.leftover)
            << file.name;
    }
}

// A record is outside input: one that names a file outside its folder, or a
// name no save gives, or whose bytes are damaged, is refused whole. Nothing
// it names is renamed, nothing is removed (a leftover beside it may be one
// of its files), and the world must not be read.
TEST(ReplacingFileTest, ARecordThatCannotBeUsedTouchesNothing) {
    using replacing::SRecordEntry;
    const auto damaged = [](std::string bytes) {
        bytes[10] = static_cast<char>(bytes[10] ^ 1);
        return bytes;
    };
    const auto cut = [](std::string bytes) { return bytes.substr(0, bytes.size() - 5); };
    const auto same = [](std::string bytes) { return bytes; };
    const SRecordEntry good = {"a", "Ab12Cd", replacing::kExistedFlag};
    const struct {
        const char* name;
        std::vector<SRecordEntry> entries;
        std::function<std::string(std::string)> change;
        const char* why;
    } cases[] = {
        {"a path out of the folder", {good, {"../outside", "Ab12Cd", 0}}, same,
         "entry 2 names a file outside its folder"},
        {"an absolute path", {{"/outside", "Ab12Cd", 0}}, same, "entry 1 names a file outside its folder"},
        {"a dot part", {{"sub/./a", "Ab12Cd", 0}}, same, "entry 1 names a file outside its folder"},
        {"no name a save gives", {{"a", "Ab/2Cd", 0}}, same, "entry 1 is not one of a save"},
        {"damaged bytes", {good}, damaged, "its check sum does not match its bytes"},
        {"cut short", {good, good}, cut, "its check sum does not match its bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        TempDir root;
        const std::string home = root.File("home");
        ASSERT_TRUE(root.Write("outside", "old outside"));
        ASSERT_TRUE(root.Write("outside.wjsave-Ab12Cd", "planted"));
        ASSERT_TRUE(root.Write("home/a", "old a"));
        ASSERT_TRUE(root.Write("home/a.wjsave-Ab12Cd", "new a"));
        ASSERT_TRUE(root.Write("home/sub/a.wjsave-Ab12Cd", "new sub a"));
        const std::string record = home + "/w.wjsave";
        int error = 0;
        ASSERT_TRUE(replacing::WriteRecord(record, replacing::kForward, c.entries, &error));
        ASSERT_TRUE(root.Write("home/w.wjsave", c.change(TempDir::Read(record))));
        const auto before = Disk(root);
        EXPECT_FALSE(CReplacingFileSet::FinishInterrupted(home, {home + "/sub"}));
        EXPECT_EQ(Disk(root), before);
        EXPECT_TRUE(log.Has("Error: the record \"" + record +
                            "\" of a save that was stopped part way cannot be used: " + c.why +
                            "; the files of that save are left as they are"));
    }
}

// A save under way in another process keeps its temporaries: the folder is
// locked while a set lives, and nothing is done there until it is free.
TEST(ReplacingFileTest, ASaveUnderWayInAnotherProcessKeepsItsFiles) {
    LogCapture log;
    TempDir dir;
    int toChild[2];
    int toParent[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(toParent), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CReplacingFileSet set(dir.Path().c_str(), "w");
        for (const char* name : {"a", "b"}) {
            CReplacingFile file(dir.File(name).c_str());
            std::fputs(name, file.File());
            if (!file.Commit()) ::_exit(2);
        }
        char go = 0;
        if (::write(toParent[1], "w", 1) != 1 || ::read(toChild[0], &go, 1) != 1) ::_exit(3);
        ::_exit(set.Commit() ? 0 : 4);
    }
    char written = 0;
    ASSERT_EQ(::read(toParent[0], &written, 1), 1);
    const auto during = Disk(dir);
    ASSERT_EQ(during.size(), 2u);  // the two temporaries
    EXPECT_TRUE(CReplacingFileSet::FinishInterrupted(dir.Path(), {}));
    EXPECT_EQ(Disk(dir), during);
    EXPECT_TRUE(log.Has("Another process is saving into \"" + dir.Path() +
                        "\": what a stopped save left there is kept"));
    ASSERT_EQ(::write(toChild[1], "g", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(Disk(dir), (std::map<std::string, std::string>{{"a", "a"}, {"b", "b"}}));
    for (int descriptor : {toChild[0], toChild[1], toParent[0], toParent[1]}) ::close(descriptor);
}

}  // namespace
