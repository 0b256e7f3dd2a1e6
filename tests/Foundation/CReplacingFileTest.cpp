#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "WJEngine2/Foundation/CReplacingFile.h"
#include "WJEngine2/Foundation/ReplacingFileRecord.h"
#include "WJEngine2/Foundation/ShellServices.h"
#include "tests/support/FakeShell.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StoppedSaves.h"
#include "tests/support/TempDir.h"

namespace {

// What a folder holds before and after: every name and its bytes.
std::map<std::string, std::string> Disk(const TempDir& dir) { return TempDir::DiskOf(dir.Path()); }

using replacing::SRecordEntry;

// The bytes of a record as a save writes them, for records no save would
// write (more entries than it may name).
std::string RecordBytes(std::uint8_t kind, const std::vector<SRecordEntry>& entries) {
    std::string bytes = "WJSAVE1\n";
    const auto put = [&](std::uint64_t value, int size) {
        for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    bytes += static_cast<char>(kind);
    put(entries.size(), 4);
    for (const SRecordEntry& entry : entries) {
        put(entry.relative.size(), 2);
        bytes += entry.relative + entry.random;
        bytes += static_cast<char>(entry.flags);
    }
    put(crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())), 4);
    return bytes;
}

void Link(const std::string& target, const std::string& link) {
    std::error_code error;
    std::filesystem::create_directory_symlink(target, link, error);
    ASSERT_FALSE(error) << link;
}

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
        {"notes.wjsave.txt", false},       {"a.wjo.old", false},
    };
    for (const auto& file : files) ASSERT_TRUE(dir.Write(file.name, std::string("bytes of ") + file.name));
    ASSERT_TRUE(CReplacingFileSet::FinishInterrupted(dir.Path(), "w", {dir.File("Blocks")}));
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
        std::string why;
        EXPECT_FALSE(CReplacingFileSet::FinishInterrupted(home, "w", {home + "/sub"}, &why));
        EXPECT_EQ(Disk(root), before);
        EXPECT_TRUE(log.Has("Error: the record \"" + record +
                            "\" of a save that was stopped part way cannot be used: " + c.why +
                            "; the files of that save are left as they are"));
        // The box says what is wrong and what files left by saves hold.
        EXPECT_EQ(why, "the record \"w.wjsave\" of a save that was stopped part way cannot be used safely, and "
                       "nothing was changed: " + std::string(c.why) + ", so which files it names is not known. "
                       "Files whose names end in \".wjsave-\" and six letters or digits hold new bytes a save wrote "
                       "for the file their name begins with, and with \".old\" after that, that file as it was "
                       "before the save or, where that file was not there before it, a copy of those new bytes");
    }
}

// A record waits for its save to be completed by the next open of its
// world; the files it names are written by nothing else: a lone file and a
// set (whatever other files it holds) over one of them are refused before
// any file changes, with words naming the world and what to do; so is one
// below a record that cannot be read (it may name it). A file no record
// names is written.
TEST(ReplacingFileTest, NoSaveWritesOverAFileAWaitingRecordNames) {
    TempDir dir;
    const std::string home = dir.File("track");
    const std::string block = home + "/Blocks/a.wjo";
    const std::string beside = home + "/Blocks/b.wjo";
    const std::string world = home + "/track.wld";
    const std::string record = world + ".wjsave";
    const std::string good = RecordBytes(replacing::kForward, {{"Blocks/a.wjo", "Ab12Cd", replacing::kExistedFlag}});
    std::string damaged = good;
    damaged[12] = static_cast<char>(damaged[12] ^ 1);
    const std::string named = "\"" + block + "\" is a file of the save of \"" + world + "\" that was stopped part "
                              "way, whose record \"" + record + "\" waits for it to be completed; written over, the "
                              "file would keep that save from ever being completed. Open \"" + world + "\", which "
                              "completes that save, then save again.";
    const std::string unknown = "The record \"" + record + "\" of the save of \"" + world + "\" that was stopped part "
                                "way cannot be used (its check sum does not match its bytes), and it may name \"" +
                                beside + "\", so that file is not written over. Open \"" + world + "\" to learn what "
                                "to do, or move the record out of its folder, then save again.";
    const struct {
        const char* name;
        const std::string& record;
        std::vector<std::string> files;  // the lone file, or a set's
        const std::string* why;          // null: written
    } cases[] = {
        {"a lone file it names", good, {block}, &named},
        {"a set with a file it names", good, {beside, block, home + "/new.wjo"}, &named},
        {"a file it does not name", good, {beside}, nullptr},
        {"a set below a record that cannot be read", damaged, {beside, home + "/new.wjo"}, &unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        ASSERT_TRUE(dir.Write("track/Blocks/a.wjo", "old a"));
        ASSERT_TRUE(dir.Write("track/Blocks/b.wjo", "old b"));
        ASSERT_TRUE(dir.Write("track/Blocks/a.wjo.wjsave-Ab12Cd", "new a"));
        ASSERT_TRUE(dir.Write("track/track.wld", "the project"));
        ASSERT_TRUE(dir.Write("track/track.wld.wjsave", c.record));
        const auto before = Disk(dir);
        bool written = false;
        std::string failedReason;
        if (c.files.size() == 1) {
            CReplacingFile file(c.files[0].c_str());
            ASSERT_NE(file.File(), nullptr);
            std::fputs("the user's", file.File());
            written = file.Commit();
        } else {
            CReplacingFileSet set;
            for (const std::string& path : c.files) {
                CReplacingFile file(path.c_str());
                ASSERT_NE(file.File(), nullptr);
                std::fputs("the user's", file.File());
                ASSERT_TRUE(file.Commit());
            }
            written = set.Commit();
            if (!written) {
                EXPECT_EQ(set.FailedPath(), c.why == &named ? block : beside);
                failedReason = set.FailedReason();
            }
        }
        EXPECT_EQ(written, c.why == nullptr);
        if (c.why == nullptr) {
            EXPECT_EQ(TempDir::Read(c.files[0]), "the user's");
            continue;
        }
        EXPECT_EQ(Disk(dir), before);
        if (c.files.size() > 1) {
            EXPECT_EQ(failedReason, *c.why);
        }
        EXPECT_NE(log.Text().find("\" is not written over: "), std::string::npos);
        // Once its world's open completed the save, the file is written.
        if (c.why == &named) {
            ASSERT_TRUE(CReplacingFileSet::FinishInterrupted(home, "track.wld", {}));
            EXPECT_EQ(TempDir::Read(block), "new a");
            CReplacingFile file(block.c_str());
            std::fputs("the user's", file.File());
            EXPECT_TRUE(file.Commit());
        }
        std::filesystem::remove_all(home);
    }
}

// Before a file is read or written by itself, the stopped save of the world
// whose record names it (a project of its block file, in a folder above) is
// completed by that record's completion; a save that can be neither
// completed nor taken back refuses, its words naming the world, the entry
// and what to do. The file's own record and records of other files are
// left to their own opens.
TEST(ReplacingFileTest, AFileAWaitingRecordNamesIsReadOnlyAfterThatSaveIsCompleted) {
    TempDir dir;
    const std::string block = dir.File("Blocks/a.wjo");
    const std::string world = dir.File("track.wld");
    ASSERT_TRUE(dir.Write("Blocks/a.wjo", "old a"));
    ASSERT_TRUE(dir.Write("Blocks/a.wjo.wjsave-Ab12Cd", "new a"));
    ASSERT_TRUE(dir.Write("Blocks/a.wjo.wjsave-Ab12Cd.old", "old a"));
    ASSERT_TRUE(dir.Write("Blocks/c.wjo", "c"));
    ASSERT_TRUE(dir.Write("Blocks/c.wjo.wjsave-Zz99Yy", "new c"));
    const std::string other = RecordBytes(replacing::kForward, {{"c.wjo", "Zz99Yy", replacing::kExistedFlag}});
    ASSERT_TRUE(dir.Write("Blocks/c.wjo.wjsave", other));
    const std::string entries = RecordBytes(
        replacing::kForward, {{"Blocks/a.wjo", "Ab12Cd", replacing::kExistedFlag | replacing::kKeptFlag}});
    ASSERT_TRUE(dir.Write("track.wld", "the project"));
    ASSERT_TRUE(dir.Write("track.wld.wjsave", entries));
    EXPECT_EQ(CReplacingFileSet::WaitingSaveNaming(block), world);
    // Reached through a link, the world is named by the path the user took.
    TempDir links;
    Link(dir.Path(), links.File("track"));
    EXPECT_EQ(CReplacingFileSet::WaitingSaveNaming(links.File("track/Blocks/a.wjo")), links.File("track/track.wld"));
    EXPECT_EQ(CReplacingFileSet::WaitingSaveNaming(dir.File("Blocks/c.wjo")), "") << "its own record";

    // Changed after the save stopped: the save can be neither completed
    // nor taken back through it.
    ASSERT_TRUE(dir.Write("Blocks/a.wjo", "the user's a"));
    const auto before = Disk(dir);
    std::string why;
    EXPECT_FALSE(CReplacingFileSet::CompleteSavesNaming(block, &why));
    EXPECT_EQ(Disk(dir), before);
    const std::string head = "it is a file of the save of \"" + world + "\" that was stopped part way, which is "
                             "completed before the file is read or written, and the record \"track.wld.wjsave\" of "
                             "a save that was stopped part way cannot be used safely, and nothing was changed: entry "
                             "1: \"Blocks/a.wjo\" is not the file the save kept. What that save left beside the "
                             "files: ";
    EXPECT_EQ(why.substr(0, head.size()), head);

    ASSERT_TRUE(dir.Write("Blocks/a.wjo", "old a"));
    EXPECT_TRUE(CReplacingFileSet::CompleteSavesNaming(block, &why));
    EXPECT_EQ(TempDir::Read(block), "new a");
    EXPECT_FALSE(std::filesystem::exists(dir.File("track.wld.wjsave")));
    EXPECT_EQ(CReplacingFileSet::WaitingSaveNaming(block), "");
    EXPECT_EQ(TempDir::Read(dir.File("Blocks/c.wjo.wjsave")), other);
}

// A save of the world "w" (files "a" and "b") under way in a child process:
// its files written, it holds the folder until the test writes to
// toChild[1], then commits and ends.
struct SaveUnderWay {
    explicit SaveUnderWay(const TempDir& dir) {
        if (::pipe(toChild) != 0 || ::pipe(toParent) != 0) return;
        child = ::fork();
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
        started = child > 0 && ::read(toParent[0], &written, 1) == 1;
    }
    ~SaveUnderWay() {
        for (int descriptor : {toChild[0], toChild[1], toParent[0], toParent[1]})
            if (descriptor >= 0) ::close(descriptor);
    }
    SaveUnderWay(const SaveUnderWay&) = delete;
    SaveUnderWay& operator=(const SaveUnderWay&) = delete;
    bool Started() const { return started; }

    int toChild[2] = {-1, -1};
    int toParent[2] = {-1, -1};
    pid_t child = -1;
    bool started = false;
};

// Whoever ends a save under way in another process (the test's hook, before
// the open's second try for the folder's lock).
int g_goPipe = -1;
pid_t g_saver = 0;
int g_tries = 0;
void EndTheSaveAtTheSecondTry() {
    if (++g_tries != 2) return;
    int status = 0;
    if (::write(g_goPipe, "g", 1) == 1) ::waitpid(g_saver, &status, 0);
}

// A save under way in another process holds the folder's lock: an open
// waits for it, and reads nothing until it has ended. A save that ends while
// the open waits leaves its files whole for the open; one that goes on past
// a wait cut short refuses the open, which says why and touches nothing.
TEST(ReplacingFileTest, AnOpenWaitsForASaveUnderWayInAnotherProcess) {
    const struct {
        const char* name;
        bool ends;
    } cases[] = {{"the save ends while the open waits", true}, {"the save goes on", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        TempDir dir;
        SaveUnderWay saving(dir);
        ASSERT_TRUE(saving.Started());
        const pid_t child = saving.child;
        const int* toChild = saving.toChild;
        const auto during = Disk(dir);
        ASSERT_EQ(during.size(), 2u);  // the two temporaries
        g_goPipe = toChild[1];
        g_saver = child;
        g_tries = 0;
        CReplacingFile::LockWaitForTesting(c.ends ? 600000 : 0, c.ends ? EndTheSaveAtTheSecondTry : nullptr);
        std::string why;
        const bool opens = CReplacingFileSet::FinishInterrupted(dir.Path(), "w", {}, &why);
        CReplacingFile::LockWaitForTesting(-1, nullptr);
        const std::map<std::string, std::string> saved = {{"a", "a"}, {"b", "b"}};
        if (c.ends) {
            EXPECT_TRUE(opens);
            EXPECT_EQ(Disk(dir), saved);
        } else {
            EXPECT_FALSE(opens);
            EXPECT_EQ(Disk(dir), during);
            EXPECT_EQ(why, "another program is saving into \"" + dir.Path() + "\"; open it again once that save has "
                           "ended");
            EXPECT_TRUE(log.Has("Error: another process is saving into \"" + dir.Path() +
                                "\": \"w\" there is not read until it has ended"));
            ASSERT_EQ(::write(toChild[1], "g", 1), 1);
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            EXPECT_EQ(Disk(dir), saved);
        }
    }
}

// A save under way in another process, however long it runs, is waited
// for by an open as long as it holds the folder: the lock goes with the
// saving process, also when it is killed. From the wait's first moment to
// its last the progress window is up and says what the open waits for;
// after it, what was up before is up again. The save ends (or is killed)
// at a pump of the wait: early, or past the five seconds a large world's
// save may take. A save into the folder waits for it alike.
TEST(ReplacingFileTest, AnOpenWaitsAsLongAsAnotherProcessSavesInAWindowThatSaysSo) {
    enum class EEnd { kEnds, kKilled, kRunsLong };
    const struct {
        const char* name;
        EEnd end;
        bool progressUp;  // the open runs inside an operation showing its progress
        bool saved;       // the other save's files are in place after
        bool saves;       // a save of another world into the folder waits, not an open
    } cases[] = {
        {"the save ends", EEnd::kEnds, false, true, false},
        {"the saver is killed", EEnd::kKilled, false, false, false},
        {"the save ends while a progress window was up", EEnd::kEnds, true, true, false},
        {"the save runs past five seconds", EEnd::kRunsLong, false, true, false},
        {"a save waits for the save", EEnd::kEnds, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        SaveUnderWay saving(dir);
        ASSERT_TRUE(saving.Started());
        const pid_t child = saving.child;
        const int* toChild = saving.toChild;

        FakeShell shell;
        if (c.progressUp) {
            ShowProgress(1);
            SetProgressText("Saving the world");
        }
        const std::string waiting = "text:Waiting: another program is saving into \"" + dir.Path() + "\"";
        const auto start = std::chrono::steady_clock::now();
        int pumps = 0;
        int unshown = 0;  // pumps at which the window was not up saying so
        bool ended = false;
        shell.onPump = [&] {
            ++pumps;
            const std::vector<std::string> shows = shell.Entries("show");
            const std::vector<std::string> texts = shell.Entries("text:");
            if (shows.empty() || shows.back() != "show1" || texts.empty() || texts.back() != waiting) ++unshown;
            const bool due = c.end == EEnd::kRunsLong
                                 ? std::chrono::steady_clock::now() - start > std::chrono::milliseconds(5500)
                                 : pumps == 3;
            if (ended || !due) return;
            ended = true;
            if (c.end == EEnd::kKilled) {
                ::kill(child, SIGKILL);
            } else {
                ASSERT_EQ(::write(toChild[1], "g", 1), 1);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
        };
        if (c.saves) {
            CReplacingFileSet set(dir.Path().c_str(), "v");
            CReplacingFile file(dir.File("c").c_str());
            std::fputs("c", file.File());
            EXPECT_TRUE(file.Commit());
            EXPECT_TRUE(set.Commit());
        } else {
            std::string why;
            EXPECT_TRUE(CReplacingFileSet::FinishInterrupted(dir.Path(), "w", {}, &why)) << why;
        }
        EXPECT_TRUE(ended);
        EXPECT_GE(pumps, 3);
        EXPECT_EQ(unshown, 0);
        const std::vector<std::string> log = shell.Log();
        // Shown before the first pump, saying what it waits for.
        const auto shown = std::find(log.begin(), log.end(), waiting);
        ASSERT_NE(shown, log.end());
        EXPECT_LT(shown - log.begin(), std::find(log.begin(), log.end(), "pump") - log.begin());
        if (c.progressUp) {
            EXPECT_EQ(shell.Entries("text:").back(), "text:Saving the world");
            EXPECT_EQ(shell.Entries("show").back(), "show1");
            ShowProgress(0);
        } else {
            EXPECT_EQ(shell.Entries("show").back(), "show0");
        }
        std::map<std::string, std::string> saved = {{"a", "a"}, {"b", "b"}};
        if (c.saves) saved["c"] = "c";
        const std::map<std::string, std::string> none;
        EXPECT_EQ(Disk(dir), c.saved ? saved : none);
    }
}

// Another program's save that does not end (its process stopped, its disk
// hung) holds the folder: the user may give the wait for it up at any
// moment of it, at the first turn, after some tries, or after a while by a
// clock that runs. The open or the save that waited then does nothing (the
// disk as it was) and says why, and the wait's window, up from the wait's
// first moment to its last saying what it waits for, goes. Once the other
// save has ended, a save into the folder goes through.
TEST(ReplacingFileTest, AWaitForAnotherProgramsSaveCanBeGivenUpAtAnyMoment) {
    const struct {
        const char* name;
        bool save;         // a save waits, not an open
        int turns;         // the turn of the wait the user gives it up at
        int milliseconds;  // and not before this long
    } cases[] = {
        {"an open, at once", false, 1, 0},     {"a save, at once", true, 1, 0},
        {"an open, after tries", false, 7, 0}, {"a save, after tries", true, 7, 0},
        {"an open, after a while", false, 1, 700}, {"a save, after a while", true, 1, 700},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        TempDir dir;
        SaveUnderWay saving(dir);
        ASSERT_TRUE(saving.Started());
        const pid_t child = saving.child;
        const int* toChild = saving.toChild;
        const auto during = Disk(dir);

        FakeShell shell;
        shell.OfferWaitWindow();
        const std::string waiting = "wait:Waiting: another program is saving into \"" + dir.Path() + "\"";
        const auto start = std::chrono::steady_clock::now();
        int turns = 0;
        int unshown = 0;
        // Without the wait window there is no way out of the wait: the
        // other save is ended so that the test goes on, failed.
        bool endedUnasked = false;
        shell.onPump = [&] {
            if (std::exchange(endedUnasked, true)) return;
            ADD_FAILURE() << "the wait pumped without its window";
            if (::write(toChild[1], "g", 1) != 1) ::kill(child, SIGKILL);
        };
        shell.onWaitPump = [&] {
            ++turns;
            const std::vector<std::string> shown = shell.Entries("wait:");
            if (shown.empty() || shown.back() != waiting || !shell.Entries("wait0").empty()) ++unshown;
            const bool late = std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(c.milliseconds);
            return turns >= c.turns && late ? -1 : 0;
        };
        const std::string reason = "another program still saves into \"" + dir.Path() +
                                   "\", and the wait for that save was given up: nothing was changed";
        if (c.save) {
            CReplacingFileSet set(dir.Path().c_str(), "v");
            EXPECT_TRUE(set.Failed());
            EXPECT_EQ(set.FailedPath(), dir.File("v"));
            EXPECT_EQ(set.FailedReason(), "A" + reason.substr(1) + ".");
            CReplacingFile file(dir.File("c").c_str());
            if (file.File() != nullptr) std::fputs("c", file.File());
            file.Commit();
            EXPECT_FALSE(set.Commit());
        } else {
            std::string why;
            EXPECT_FALSE(CReplacingFileSet::FinishInterrupted(dir.Path(), "w", {}, &why));
            EXPECT_EQ(why, reason);
        }
        EXPECT_TRUE(CReplacingFileSet::LastWaitGivenUp());
        if (c.milliseconds == 0) {
            EXPECT_EQ(turns, c.turns);
        }
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(c.milliseconds));
        EXPECT_EQ(unshown, 0);
        EXPECT_TRUE(log.Has("The wait for \"" + dir.Path() + "\" was given up: another program still saves there"));
        const std::vector<std::string> entries = shell.Log();
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(entries.front(), waiting);
        EXPECT_EQ(shell.Entries("wait").back(), "wait0");
        EXPECT_TRUE(shell.Entries("show").empty()) << "the progress window came up as well";
        EXPECT_EQ(Disk(dir), during);

        // The other save ends: a save into the folder goes through.
        ASSERT_EQ(::write(toChild[1], "g", 1), 1);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        {
            CReplacingFileSet set(dir.Path().c_str(), "v");
            EXPECT_FALSE(set.Failed());
            EXPECT_FALSE(CReplacingFileSet::LastWaitGivenUp());
            CReplacingFile file(dir.File("c").c_str());
            std::fputs("c", file.File());
            EXPECT_TRUE(file.Commit());
            EXPECT_TRUE(set.Commit());
        }
        EXPECT_EQ(Disk(dir), (std::map<std::string, std::string>{{"a", "a"}, {"b", "b"}, {"c", "c"}}));
    }
}

// A record reaches no file through a symbolic link: a folder of the world
// linked out of it (relatively, absolutely, or the world's own Blocks as a
// user shares it) makes the record refused whole, whatever its kind, and
// nothing out there is removed or replaced.
TEST(ReplacingFileTest, ARecordReachesNothingBehindALink) {
    const struct {
        const char* name;
        const char* link;  // below home, linked to the outside folder
        bool absolute;
        std::uint8_t kind;
        std::uint8_t flags;
        bool temporary;  // a new file waits beside the victim
    } cases[] = {
        {"take back a file that was not there", "lnk", false, replacing::kBack, 0, false},
        {"an absolute link", "lnk", true, replacing::kBack, 0, false},
        {"complete with a temporary waiting", "lnk", false, replacing::kForward, replacing::kExistedFlag, true},
        {"the world's own Blocks linked", "Blocks", false, replacing::kBack, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        TempDir root;
        const std::string home = root.File("home");
        ASSERT_TRUE(root.Write("out/victim.txt", "the victim"));
        if (c.temporary) {
            ASSERT_TRUE(root.Write("out/victim.txt.wjsave-Ab12Cd", "planted"));
        }
        ASSERT_TRUE(root.Write("home/w.wld", "world"));
        Link(c.absolute ? root.File("out") : "../out", home + "/" + c.link);
        const std::string entry = std::string(c.link) + "/victim.txt";
        ASSERT_TRUE(root.Write("home/w.wld.wjsave", RecordBytes(c.kind, {{entry, "Ab12Cd", c.flags}})));
        const auto outside = TempDir::DiskOf(root.File("out"));
        EXPECT_FALSE(CReplacingFileSet::FinishInterrupted(home, "w.wld", {home + "/Blocks"}));
        EXPECT_EQ(TempDir::DiskOf(root.File("out")), outside);
        EXPECT_TRUE(std::filesystem::exists(home + "/w.wld.wjsave"));
        EXPECT_TRUE(log.Has("Error: the record \"" + home + "/w.wld.wjsave\" of a save that was stopped part way "
                            "cannot be used: entry 1 (\"" + entry + "\") lies behind a symbolic link or a file, "
                            "outside its folder; the files of that save are left as they are"));
    }
}

// Without a record, what looks like a leftover is removed only in the
// world's folders proper: one in a Textures folder linked elsewhere (shared
// by several worlds) stays.
TEST(ReplacingFileTest, NoLeftoverIsRemovedBehindALink) {
    LogCapture log;
    TempDir root;
    const std::string home = root.File("home");
    ASSERT_TRUE(root.Write("shared/own.trc.wjsave-Ab12Cd", "another world's save"));
    ASSERT_TRUE(root.Write("home/w.wld.wjsave-Zz99Yy", "left"));
    Link("../shared", home + "/Textures");
    EXPECT_TRUE(CReplacingFileSet::FinishInterrupted(home, "w.wld", {home + "/Textures"}));
    EXPECT_TRUE(std::filesystem::exists(root.File("shared/own.trc.wjsave-Ab12Cd")));
    EXPECT_FALSE(std::filesystem::exists(home + "/w.wld.wjsave-Zz99Yy"));
    EXPECT_TRUE(log.Has("\"" + home + "/Textures\" lies behind a symbolic link, outside the world's folder: what a "
                        "stopped save left there is kept"));
}

// A record removes or replaces only what its save is proven to have made:
// a file that "was not there before" goes only when it is the save's new
// file (its temporary the same file), and an old file is replaced only
// while the save's kept copy proves it. A file merely named stays.
TEST(ReplacingFileTest, ARecordRemovesOrReplacesOnlyWhatItsSaveMade) {
    const struct {
        const char* name;
        std::uint8_t kind;
        std::uint8_t flags;
        const char* temporary;  // bytes of the entry's temporary; null: none
        bool opens;
        const char* line;
    } cases[] = {
        {"take back a file that was there", replacing::kBack, 0, nullptr, true,
         "Took back the save that was stopped part way, as recorded in \"%R\": 1 files, 1 new ones it did not make "
         "left in place"},
        {"take back, another file beside", replacing::kBack, 0, "other bytes", true,
         "Took back the save that was stopped part way, as recorded in \"%R\": 1 files, 1 new ones it did not make "
         "left in place"},
        {"complete over a file that was not there", replacing::kForward, 0, "planted", false,
         "Error: the record \"%R\" of a save that was stopped part way cannot be used: entry 1: a file the save did "
         "not make is at \"notes.txt\"; the files of that save are left as they are"},
        {"complete over a file the save did not keep", replacing::kForward,
         replacing::kExistedFlag | replacing::kKeptFlag, "planted", false,
         "Error: the record \"%R\" of a save that was stopped part way cannot be used: entry 1: the copy the save "
         "kept of \"notes.txt\" is gone, so that file cannot be proven the one it kept; the files of that save are "
         "left as they are"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        TempDir dir;
        ASSERT_TRUE(dir.Write("notes.txt", "the user's notes"));
        if (c.temporary != nullptr) {
            ASSERT_TRUE(dir.Write("notes.txt.wjsave-Ab12Cd", c.temporary));
        }
        const std::string record = dir.File("w.wld.wjsave");
        ASSERT_TRUE(dir.Write("w.wld.wjsave", RecordBytes(c.kind, {{"notes.txt", "Ab12Cd", c.flags}})));
        EXPECT_EQ(CReplacingFileSet::FinishInterrupted(dir.Path(), "w.wld", {}), c.opens);
        EXPECT_EQ(TempDir::Read(dir.File("notes.txt")), "the user's notes");
        std::string line = c.line;
        line.replace(line.find("%R"), 2, record);
        EXPECT_TRUE(log.Has(line)) << log.Lines();
    }
}

// An open obeys only the record of the file it opens. Another world's
// record in the folder, usable or not, neither acts nor stops this open,
// and what it names stays for that world's open; a leftover no record names
// goes, unless a record that cannot be read may name it.
TEST(ReplacingFileTest, OnlyTheOpenedWorldsRecordIsObeyed) {
    LogCapture log;
    TempDir dir;
    ASSERT_TRUE(dir.Write("notes.txt", "the user's notes"));
    ASSERT_TRUE(dir.Write(".hidden", "a dot-file"));
    ASSERT_TRUE(dir.Write("b.wld.wjsave-Ab12Cd", "the other world's new file"));
    ASSERT_TRUE(dir.Write("w.wld.wjsave-Zz99Yy", "left by w's stopped save"));
    ASSERT_TRUE(dir.Write("unrelated-name.wjsave",
                          RecordBytes(replacing::kBack, {{"notes.txt", "Qq11Qq", 0}, {".hidden", "Qq11Qq", 0}})));
    ASSERT_TRUE(dir.Write("b.wld.wjsave", RecordBytes(replacing::kForward, {{"b.wld", "Ab12Cd", 0}})));
    EXPECT_TRUE(CReplacingFileSet::FinishInterrupted(dir.Path(), "w.wld", {}));
    EXPECT_EQ(TempDir::Read(dir.File("notes.txt")), "the user's notes");
    EXPECT_EQ(TempDir::Read(dir.File(".hidden")), "a dot-file");
    EXPECT_TRUE(std::filesystem::exists(dir.File("b.wld.wjsave-Ab12Cd")));
    EXPECT_TRUE(std::filesystem::exists(dir.File("unrelated-name.wjsave")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("w.wld.wjsave-Zz99Yy")));

    // The other world's record damaged: this world still opens, and no
    // leftover goes (that record's files are unknown).
    ASSERT_TRUE(dir.Write("w.wld.wjsave-Zz99Yy", "left by w's stopped save"));
    std::string damaged = TempDir::Read(dir.File("b.wld.wjsave"));
    damaged[12] = static_cast<char>(damaged[12] ^ 4);
    ASSERT_TRUE(dir.Write("b.wld.wjsave", damaged));
    const auto before = Disk(dir);
    EXPECT_TRUE(CReplacingFileSet::FinishInterrupted(dir.Path(), "w.wld", {}));
    EXPECT_EQ(Disk(dir), before);
    EXPECT_FALSE(CReplacingFileSet::FinishInterrupted(dir.Path(), "b.wld", {}));
    EXPECT_EQ(Disk(dir), before);
}

// A file under the record's own name that is no usable record refuses the
// open and touches nothing: a real record whose first bytes are damaged, a
// record larger than a save writes, one naming more files than a save may,
// a pipe. The log has one line for it, not one per entry.
TEST(ReplacingFileTest, AnUnusableFileUnderTheRecordsNameRefusesTheOpen) {
    std::vector<SRecordEntry> many(200000, {"a", "Ab12Cd", 0});
    const std::string real = RecordBytes(replacing::kForward, {{"a", "Ab12Cd", replacing::kExistedFlag}});
    std::string headless = real;
    for (int i = 0; i < 8; ++i) headless[i] = static_cast<char>(headless[i] ^ 0x55);
    const struct {
        const char* name;
        std::string bytes;  // empty: a pipe
        std::string why;
    } cases[] = {
        {"damaged head", headless, "it is not a record of a save"},
        {"too many files", RecordBytes(replacing::kForward, many),
         "it names 200000 files, more than the 65536 a save may name"},
        {"too large",
         RecordBytes(replacing::kForward, std::vector<SRecordEntry>(3000, {std::string(4000, 'x'), "Ab12Cd", 0})),
         "it is larger than 8388608 bytes, more than any save writes"},
        {"a pipe", "", "it is not a plain file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        TempDir dir;
        ASSERT_TRUE(dir.Write("a", "old a"));
        ASSERT_TRUE(dir.Write("a.wjsave-Ab12Cd", "new a"));
        if (c.bytes.empty()) {
            ASSERT_EQ(::mkfifo(dir.File("w.wld.wjsave").c_str(), 0600), 0);
        } else {
            ASSERT_TRUE(dir.Write("w.wld.wjsave", c.bytes));
        }
        EXPECT_FALSE(CReplacingFileSet::FinishInterrupted(dir.Path(), "w.wld", {}));
        EXPECT_EQ(TempDir::Read(dir.File("a")), "old a");
        EXPECT_EQ(TempDir::Read(dir.File("a.wjsave-Ab12Cd")), "new a");
        const std::string line = "Error: the record \"" + dir.File("w.wld.wjsave") +
                                 "\" of a save that was stopped part way cannot be used: " + c.why +
                                 "; the files of that save are left as they are";
        EXPECT_EQ(log.Count(line), 1) << log.Lines().substr(0, 2000);
        // That line and the place it was written from.
        const std::string lines = log.Lines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2) << lines.substr(0, 2000);
    }
}

// A leftover another world's save may still need stays while a file beside
// or below that world is opened: a record names files in its own folder and
// the folders below it (a world's Blocks and Textures), so the records in
// the opened file's folder and in the folder holding its Blocks folder are
// looked at. A file under a record's name that cannot be used keeps every
// leftover it may name, said in one line; a leftover no record names goes,
// also beside a note whose name merely ends like a record's (no world of
// that name is there).
TEST(ReplacingFileTest, WhatARecordInTheFolderOrAboveItNamesStays) {
    const std::string real = RecordBytes(replacing::kForward, {{"track.wld", "Zz99Yy", replacing::kExistedFlag},
                                                                {"Blocks/b.wjo", "Ab12Cd", 3}});
    std::string headless = real;
    for (int i = 0; i < 8; ++i) headless[i] = static_cast<char>(headless[i] ^ 0x55);
    const struct {
        const char* name;
        const char* record;  // where a record lies; null: none
        std::string bytes;
        bool unusable;       // every leftover stays
        bool names;          // the record names b.wjo's leftovers
    } cases[] = {
        {"the world's record above", "track.wld.wjsave", real, false, true},
        {"the world's record above, its head damaged", "track.wld.wjsave", headless, true, true},
        {"a text file under the record's name of a world beside", "Blocks/x.wjo.wjsave", "my notes", true, true},
        {"a text file under a name no world beside has", "Blocks/notes.wjsave", "my notes", false, false},
        {"no record", nullptr, "", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        TempDir dir;
        // The project's file beside its record.
        ASSERT_TRUE(dir.Write("track.wld", "the project"));
        ASSERT_TRUE(dir.Write("Blocks/b.wjo", "old b"));
        ASSERT_TRUE(dir.Write("Blocks/b.wjo.wjsave-Ab12Cd", "new b"));
        ASSERT_TRUE(dir.Write("Blocks/b.wjo.wjsave-Ab12Cd.old", "old b"));
        ASSERT_TRUE(dir.Write("Blocks/x.wjo.wjsave-Qq11Qq", "left by a save stopped before its record"));
        if (c.record != nullptr) {
            ASSERT_TRUE(dir.Write(c.record, c.bytes));
        }
        const auto before = Disk(dir);
        // The open of Blocks/b.wjo by itself.
        EXPECT_TRUE(CReplacingFileSet::FinishInterrupted(dir.File("Blocks"), "b.wjo", {dir.File("Blocks/Textures")}));
        const bool named = c.names;
        EXPECT_EQ(std::filesystem::exists(dir.File("Blocks/b.wjo.wjsave-Ab12Cd")), named);
        EXPECT_EQ(std::filesystem::exists(dir.File("Blocks/b.wjo.wjsave-Ab12Cd.old")), named);
        EXPECT_EQ(std::filesystem::exists(dir.File("Blocks/x.wjo.wjsave-Qq11Qq")), c.unusable);
        if (c.unusable) {
            EXPECT_EQ(Disk(dir), before);
            EXPECT_EQ(log.Count("The record \"" + dir.File(c.record) + "\" of a stopped save cannot be used (it is " +
                                "not a record of a save): what stopped saves left in the folders it may name is kept"),
                      1)
                << log.Lines();
        }
    }
}

// The record's files as the save that wrote it left them when it was
// stopped among its renames: "a" replaced (the old one kept), "b" waiting
// under its temporary (the old one kept under a second name), "c" new and
// in place (its temporary the same file).
struct SStoppedSave {
    explicit SStoppedSave(const TempDir& dir) {
        EXPECT_TRUE(dir.Write("a", "new a"));
        EXPECT_TRUE(dir.Write("a.wjsave-Aa11Aa.old", "old a"));
        EXPECT_TRUE(dir.Write("b", "old b"));
        EXPECT_EQ(::link(dir.File("b").c_str(), dir.File("b.wjsave-Bb22Bb.old").c_str()), 0);
        EXPECT_TRUE(dir.Write("b.wjsave-Bb22Bb", "new b"));
        EXPECT_TRUE(dir.Write("c.wjsave-Cc33Cc", "new c"));
        EXPECT_EQ(::link(dir.File("c.wjsave-Cc33Cc").c_str(), dir.File("c").c_str()), 0);
        const std::uint8_t kept = replacing::kExistedFlag | replacing::kKeptFlag;
        EXPECT_TRUE(dir.Write("w.wld.wjsave", RecordBytes(replacing::kForward,
                                                          {{"a", "Aa11Aa", kept}, {"b", "Bb22Bb", kept}, {"c", "Cc33Cc", 0}})));
    }
};

// A stopped save is completed only where every new file is proven in place
// or waiting; where one is not (another open removed its temporary), the
// save is taken back, and where an old file is not proven either, nothing
// is touched and the open is refused with the files named. Never a mix, and
// never "Completed" for what was not.
TEST(ReplacingFileTest, AStoppedSaveIsCompletedOnlyWhereItsNewBytesAreProven) {
    using Disk_t = std::map<std::string, std::string>;
    const Disk_t allNew = {{"a", "new a"}, {"b", "new b"}, {"c", "new c"}};
    const Disk_t allOld = {{"a", "old a"}, {"b", "old b"}};
    // A new file its temporary no longer proves the save's is no file to
    // remove.
    const Disk_t oldAndC = {{"a", "old a"}, {"b", "old b"}, {"c", "new c"}};
    const struct {
        const char* name;
        std::vector<const char*> removed;
        bool opens;
        const Disk_t* after;  // null: as before the open
        const char* line;
    } cases[] = {
        {"as the save left it", {}, true, &allNew, "Completed the save"},
        {"a waiting new file gone", {"b.wjsave-Bb22Bb"}, true, &allOld, "Took back the save"},
        {"the proof of a new file gone", {"c.wjsave-Cc33Cc"}, true, &oldAndC,
         "Took back the save that was stopped part way, as recorded in \"%R\": 3 files, 1 new ones it did not make "
         "left in place"},
        {"a kept old file gone too", {"b.wjsave-Bb22Bb", "a.wjsave-Aa11Aa.old"}, false, nullptr,
         "Error: the save that was stopped part way, as recorded in \"%R\", cannot be taken back: the old bytes of "
         "\"a\" are not there; the files of that save are left as they are"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        TempDir dir;
        const SStoppedSave stopped(dir);
        for (const char* name : c.removed) ASSERT_TRUE(std::filesystem::remove(dir.File(name)));
        const auto before = Disk(dir);
        std::string why;
        EXPECT_EQ(CReplacingFileSet::FinishInterrupted(dir.Path(), "w.wld", {}, &why), c.opens);
        EXPECT_EQ(Disk(dir), c.after != nullptr ? *c.after : before) << log.Lines();
        std::string line = c.line;
        if (line.find("%R") != std::string::npos) line.replace(line.find("%R"), 2, dir.File("w.wld.wjsave"));
        EXPECT_NE(log.Text().find(line), std::string::npos) << log.Lines();
        if (c.after != &allNew) {
            EXPECT_EQ(log.Text().find("Completed"), std::string::npos) << log.Lines();
        }
        if (!c.opens) {
            EXPECT_EQ(why, "its save that was stopped part way, as its record \"w.wld.wjsave\" tells, can be neither "
                           "completed nor taken back, and nothing was changed: the new bytes of entry 2 (\"b\") "
                           "are not there; the new bytes of entry 1 (\"a\") cannot be proven (that file is there, "
                           "but what the save left to prove it is gone), and the old bytes of entry 1 (\"a\") cannot "
                           "be proven either (that file is there, but what the save left to prove it is gone). What "
                           "that save left beside the files: \"b.wjsave-Bb22Bb.old\" holds \"b\" as it "
                           "was before it; \"c.wjsave-Cc33Cc\" holds the new bytes it wrote for \"c\"");
        }
    }
}

// In a folder that cannot be written (a copy on read-only media) a stopped
// save is not completed: the world opens only where its files are whole
// already, the record that stays is said once, and no line says a save was
// completed or taken back.
TEST(ReplacingFileTest, InAFolderThatCannotBeWrittenTheRecordStaysAndIsSaidOnce) {
    const struct {
        const char* name;
        std::vector<const char*> fromNew;  // "a", "c" put back as the old ones
        bool opens;
        const char* line;
    } cases[] = {
        {"nothing of the save in place", {"a", "c"}, true,
         "Error: the record \"%R\" of a save that was stopped part way cannot be changed or removed (Read-only file "
         "system); the files are as they were before that save, and the record stays"},
        {"part of the save in place", {}, false,
         "Error: the record \"%R\" of a save that was stopped part way cannot be changed (Read-only file system); "
         "the files of that save are left as they are"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        TempDir dir;
        const SStoppedSave stopped(dir);
        for (const char* name : c.fromNew) {
            ASSERT_TRUE(std::filesystem::remove(dir.File(name)));
            if (name == std::string("a")) {
                ASSERT_EQ(::link(dir.File("a.wjsave-Aa11Aa.old").c_str(), dir.File("a").c_str()), 0);
                ASSERT_TRUE(dir.Write("a.wjsave-Aa11Aa", "new a"));
            }
        }
        const auto before = Disk(dir);
        CReplacingFile::ReadOnlyForTesting(true);
        std::string why;
        const bool opens = CReplacingFileSet::FinishInterrupted(dir.Path(), "w.wld", {}, &why);
        CReplacingFile::ReadOnlyForTesting(false);
        EXPECT_EQ(opens, c.opens);
        EXPECT_EQ(Disk(dir), before);
        std::string line = c.line;
        line.replace(line.find("%R"), 2, dir.File("w.wld.wjsave"));
        EXPECT_EQ(log.Count(line), 1) << log.Lines();
        EXPECT_EQ(log.Text().find("Completed"), std::string::npos);
        EXPECT_EQ(log.Text().find("Took back"), std::string::npos);
        if (!c.opens) {
            EXPECT_EQ(why, "its save that was stopped part way could be neither completed nor taken back (Read-only "
                           "file system); its files are left as the next open can complete them (the details are in "
                           "wjedit2.log)");
        }
        // Where it can be written, the next open completes the save.
        EXPECT_TRUE(CReplacingFileSet::FinishInterrupted(dir.Path(), "w.wld", {}));
        EXPECT_EQ(Disk(dir), (std::map<std::string, std::string>{{"a", "new a"}, {"b", "new b"}, {"c", "new c"}}));
    }
}


// The folder put back to `disk` (as TempDir::DiskOf gives it), nothing else
// left in it.
void SetFolder(const TempDir& dir, const std::map<std::string, std::string>& disk) {
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) std::filesystem::remove_all(entry.path());
    for (const auto& [name, bytes] : disk) {
        if (bytes == "<folder>") {
            std::filesystem::create_directories(dir.File(name));
        } else {
            ASSERT_TRUE(dir.Write(name, bytes));
        }
    }
}

// A save of the files of the world "w.wld" (name and bytes, in the order
// written) in a child process killed at its `step`-th file-system step (0:
// never); true when it was killed there.
bool SaveSetInChild(const TempDir& dir, const std::vector<std::pair<std::string, std::string>>& files, int step,
                    bool links) {
    const pid_t child = ::fork();
    if (child == 0) {
        CReplacingFile::SkipSyncsForTesting(true);
        CReplacingFile::NoHardLinksForTesting(!links);
        CReplacingFile::StopAtStepForTesting(step);
        {
            CReplacingFileSet set(dir.Path().c_str(), "w.wld");
            for (const auto& [name, bytes] : files) {
                CReplacingFile file(dir.File(name).c_str());
                if (file.File() == nullptr) ::_exit(2);
                std::fwrite(bytes.data(), 1, bytes.size(), file.File());
                if (!file.Commit()) ::_exit(3);
            }
            if (!set.Commit()) ::_exit(4);
        }
        ::_exit(0);
    }
    int status = 0;
    EXPECT_GT(child, 0);
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    if (WIFEXITED(status)) {
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// A save killed at any step once its record is made is completed by the
// next open, and so told in no box: also when killed after its last rename
// (every new file in place, the record not yet removed) with a file it
// rewrote unchanged (a world's environment file), with hard links and
// without.
TEST(ReplacingFileStoppedSaveTest, ASaveWhoseEveryFileIsInPlaceIsCompletedWhateverBytesAFileKept) {
    const std::map<std::string, std::string> old = {
        {"w.wld", "old project"}, {"Blocks", "<folder>"}, {"Blocks/a.wjo", "old block"}, {"w.we", "environment"}};
    const struct {
        const char* name;
        bool links;
        bool made;  // a file that was not there before is in the set
    } cases[] = {
        {"hard links", true, false},
        {"no hard links", false, false},
        {"hard links, a file made", true, true},
        {"no hard links, a file made", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file rewritten unchanged is renamed last.
        std::vector<std::pair<std::string, std::string>> files = {{"w.wld", "new project"},
                                                                  {"Blocks/a.wjo", "new block"}};
        if (c.made) files.emplace_back("n.trc", "new pack");
        files.emplace_back("w.we", "environment");
        TempDir dir;
        SetFolder(dir, old);
        ASSERT_FALSE(SaveSetInChild(dir, files, 0, c.links));
        const auto saved = Disk(dir);
        ASSERT_NE(saved, old);
        int inPlace = 0;
        int recorded = 0;
        int step = 1;
        for (; step < 200; ++step) {
            SetFolder(dir, old);
            if (!SaveSetInChild(dir, files, step, c.links)) break;
            const auto stopped = Disk(dir);
            const bool record = stopped.contains("w.wld.wjsave");
            const bool allNew = std::all_of(files.begin(), files.end(), [&](const auto& file) {
                return stopped.contains(file.first) && stopped.at(file.first) == file.second;
            });
            recorded += record ? 1 : 0;
            inPlace += record && allNew ? 1 : 0;
            LogCapture log;
            CReplacingFileSet::TakeStoppedSaves();
            EXPECT_TRUE(CReplacingFileSet::FinishInterrupted(dir.Path(), "w.wld", {dir.File("Blocks")}));
            const auto now = Disk(dir);
            if (record) {
                EXPECT_EQ(now, saved) << "step " << step << log.Lines();
                EXPECT_TRUE(log.Has("Completed the save that was stopped part way, as recorded in \"" +
                                    dir.File("w.wld.wjsave") + "\": " + std::to_string(files.size()) + " files"))
                    << "step " << step << log.Lines();
            } else {
                EXPECT_TRUE(now == old || now == saved) << "step " << step;
            }
            EXPECT_TRUE(CReplacingFileSet::TakeStoppedSaves().empty()) << "step " << step;
        }
        EXPECT_LT(step, 200);
        EXPECT_GT(recorded, 3);
        // The renames done, the record not yet removed: at least one step.
        EXPECT_GT(inPlace, 0);
    }
}

// A stopped save taken back is told in a box of its own: which save (the
// world, when its record was made), why it could not be completed, and
// that its files are as they were before it. A save completed is not told.
TEST(ReplacingFileStoppedSaveTest, ASaveTakenBackIsToldWhichAndThatItsFilesAreAsBefore) {
    const struct {
        const char* name;
        std::vector<const char*> removed;
        bool back;         // the record says to take the save back
        const char* text;  // after "The save of ... (recorded at ...) "; null: no box
    } cases[] = {
        {"as the save left it", {}, false, nullptr},
        {"a waiting new file gone", {"b.wjsave-Bb22Bb"}, false,
         "was taken back: it could not be completed: the new bytes of entry 2 (\"b\") of its record are not "
         "there.\nIts files are as they were before that save."},
        {"the proof of a new file gone", {"c.wjsave-Cc33Cc"}, false,
         "was taken back: it could not be completed: the new bytes of entry 3 (\"c\") of its record cannot be "
         "proven (that file is there, but what the save left to prove it is gone).\nIts files are as they were before "
         "that save; 1 file that was not there before it, which the "
         "open cannot prove that save made, is left in place."},
        {"a save that failed, putting back", {}, true,
         "was taken back: it had failed, and was putting back the files from before it.\nIts files are as they "
         "were before that save."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const SStoppedSave stopped(dir);
        for (const char* name : c.removed) ASSERT_TRUE(std::filesystem::remove(dir.File(name)));
        const std::string record = dir.File("w.wld.wjsave");
        if (c.back) {
            ASSERT_TRUE(dir.Write("w.wld.wjsave", RecordBytes(replacing::kBack, {{"a", "Aa11Aa", 3},
                                                                                  {"b", "Bb22Bb", 3},
                                                                                  {"c", "Cc33Cc", 0}})));
        }
        // The record made at a known time.
        const std::time_t made = 1700000000;
        const struct timespec times[2] = {{made, 0}, {made, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, record.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
        char when[64];
        struct tm local;
        ASSERT_NE(::localtime_r(&made, &local), nullptr);
        ASSERT_GT(std::strftime(when, sizeof when, "%Y-%m-%d %H:%M", &local), 0u);
        CReplacingFileSet::TakeStoppedSaves();
        LogCapture log;
        ASSERT_TRUE(CReplacingFileSet::FinishInterrupted(dir.Path(), "w.wld", {}));
        const auto told = CReplacingFileSet::TakeStoppedSaves();
        if (c.text == nullptr) {
            EXPECT_TRUE(told.empty());
            continue;
        }
        ASSERT_EQ(told.size(), 1u) << log.Lines();
        EXPECT_TRUE(told[0].takenBack);
        EXPECT_EQ(told[0].world, dir.File("w.wld"));
        EXPECT_EQ(told[0].record, record);
        EXPECT_EQ(told[0].text, "The save of \"" + dir.File("w.wld") + "\" that was stopped part way (recorded at " +
                                    when + ") " + c.text);
        EXPECT_EQ(TempDir::Read(dir.File("a")), "old a");
        EXPECT_EQ(TempDir::Read(dir.File("b")), "old b");
    }
}

// The leftovers a record's box names, each with what it holds: every one
// said to hold the new bytes of a file holds them, and every one said to
// hold a file as it was before the save holds that.
void ExpectLeftoversToldTruly(const TempDir& dir, const std::string& text) {
    static const std::regex kNew("\"([^\"]+)\" holds the new bytes it wrote for \"([^\"]+)\"");
    static const std::regex kOld("\"([^\"]+)\" holds \"([^\"]+)\" as it was before it");
    for (const auto& [pattern, kind] : {std::pair{&kNew, "new "}, std::pair{&kOld, "old "}}) {
        for (std::sregex_iterator it(text.begin(), text.end(), *pattern), end; it != end; ++it) {
            const std::string left = (*it)[1];
            const std::string file = (*it)[2];
            EXPECT_EQ(TempDir::Read(dir.File(left)), kind + file) << left;
        }
    }
}

// The files of SStoppedSave before their save and as it wrote them.
const std::map<std::string, std::string> kOldBytes = {{"a", "old a"}, {"b", "old b"}};
const std::map<std::string, std::string> kNewBytes = {{"a", "new a"}, {"b", "new b"}, {"c", "new c"}};

// A record that can be neither completed nor taken back is told in a box
// that names the entry and why and says what each file the save left
// holds; the open offers a way out: the record set aside under a name no
// open takes as a record or a leftover, after which the files open as they
// are, what the save left is kept beside that record under names that say
// what each holds, a box says which bytes each file holds, and saves go on.
TEST(ReplacingFileStoppedSaveTest, ARecordThatCanBeNeitherIsToldWholeAndCanBeSetAside) {
    const struct {
        const char* name;
        std::function<void(const TempDir&)> make;
        const char* why;
        std::vector<std::string> lost;  // the bytes `make` removed
        const char* box;                // after the set-aside ("%D" the folder); null: not compared whole
    } cases[] = {
        {"a damaged record",
         [](const TempDir& dir) {
             std::string bytes = TempDir::Read(dir.File("w.wld.wjsave"));
             bytes[12] = static_cast<char>(bytes[12] ^ 4);
             ASSERT_TRUE(dir.Write("w.wld.wjsave", bytes));
         },
         "the record \"w.wld.wjsave\" of a save that was stopped part way cannot be used safely, and nothing was "
         "changed: its check sum does not match its bytes, so which files it names is not known. Files whose names "
         "end in \".wjsave-\" and six letters or digits hold new bytes a save wrote for the file their name begins "
         "with, and with \".old\" after that, that file as it was before the save or, where that file was not "
         "there before it, a copy of those new bytes",
         {},
         "The record \"%D/w.wld.wjsave\" of the save of \"%D/w.wld\" that was stopped part way was set aside as "
         "\"%D/w.wld.wjsave.set-aside\", which no open takes: the files are left as they are.\nThat record cannot "
         "be read: the files below are those beside which a save left something.\nFiles holding the bytes from before "
         "that save: \"b\".\nFiles holding the bytes that save wrote: \"c\".\nFiles whose bytes cannot be told from "
         "what that save left: \"a\".\nWhat that save left beside the files is kept in "
         "\"%D/w.wld.wjsave.set-aside.files\": \"a.before-or-written-by-the-save\" holds \"a\" as it was before that "
         "save or the bytes that save wrote for it (which, what it left does not tell); \"b.written-by-the-save\" "
         "holds the bytes that save wrote for \"b\"; "
         "\"b.before-the-save\" holds \"b\" as it was before that save; \"c.written-by-the-save\" holds the bytes "
         "that save wrote for \"c\"."},
        {"a file the save did not make in its place",
         [](const TempDir& dir) {
             ASSERT_TRUE(std::filesystem::remove(dir.File("b")));
             ASSERT_TRUE(dir.Write("b", "the user's b"));
         },
         "the record \"w.wld.wjsave\" of a save that was stopped part way cannot be used safely, and nothing was "
         "changed: entry 2: \"b\" is not the file the save kept. What that save left beside the files: "
         "\"a.wjsave-Aa11Aa.old\" holds \"a\" as it was before it; \"b.wjsave-Bb22Bb\" holds the new bytes it "
         "wrote for \"b\"; \"b.wjsave-Bb22Bb.old\" holds \"b\" as it was before it; \"c.wjsave-Cc33Cc\" holds the "
         "new bytes it wrote for \"c\"",
         {},
         "The record \"%D/w.wld.wjsave\" of the save of \"%D/w.wld\" that was stopped part way was set aside as "
         "\"%D/w.wld.wjsave.set-aside\", which no open takes: the files are left as they are.\nFiles holding the "
         "bytes that save wrote: \"c\".\nFiles holding other bytes than those from before that save (which are kept), "
         "as its renames leave them: \"a\".\nFiles whose bytes cannot be told from what that save left: "
         "\"b\".\nWhat that save left beside the files is kept in \"%D/w.wld.wjsave.set-aside.files\": "
         "\"a.before-the-save\" holds \"a\" as it was before that save; \"b.written-by-the-save\" holds the bytes "
         "that save wrote for \"b\"; \"b.before-the-save\" holds \"b\" as it was before that save; "
         "\"c.written-by-the-save\" holds the bytes that save wrote for \"c\"."},
        {"new and old bytes gone",
         [](const TempDir& dir) {
             ASSERT_TRUE(std::filesystem::remove(dir.File("b.wjsave-Bb22Bb")));
             ASSERT_TRUE(std::filesystem::remove(dir.File("a.wjsave-Aa11Aa.old")));
         },
         "its save that was stopped part way, as its record \"w.wld.wjsave\" tells, can be neither completed nor "
         "taken back, and nothing was changed: the new bytes of entry 2 (\"b\") are not there; the new bytes of "
         "entry 1 (\"a\") cannot be proven (that file is there, but what the save left to prove it is gone), and "
         "the old bytes of entry 1 (\"a\") cannot be proven either (that file is there, but what the save left to "
         "prove it is gone). What that save left beside the files: "
         "\"b.wjsave-Bb22Bb.old\" holds \"b\" as it was before it; \"c.wjsave-Cc33Cc\" holds the new bytes it "
         "wrote for \"c\"",
         {"old a", "new b"},
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const SStoppedSave stopped(dir);
        c.make(dir);
        const std::string record = dir.File("w.wld.wjsave");
        const std::string bytes = TempDir::Read(record);
        auto before = Disk(dir);
        CReplacingFileSet::TakeStoppedSaves();
        std::string why;
        ASSERT_FALSE(CReplacingFileSet::FinishInterrupted(dir.Path(), "w.wld", {}, &why));
        EXPECT_EQ(why, c.why);
        ExpectLeftoversToldTruly(dir, why);
        EXPECT_EQ(Disk(dir), before);
        // Every later open shows it again, until the user sets it aside.
        ASSERT_FALSE(CReplacingFileSet::FinishInterrupted(dir.Path(), "w.wld", {}, &why));
        const auto told = CReplacingFileSet::TakeStoppedSaves();
        ASSERT_EQ(told.size(), 2u);
        EXPECT_FALSE(told[1].takenBack);
        EXPECT_EQ(told[1].record, record);
        EXPECT_EQ(told[1].world, dir.File("w.wld"));
        EXPECT_EQ(told[1].text, c.why);

        const std::string aside = record + ".set-aside";
        EXPECT_EQ(CReplacingFileSet::AsideName(record), aside);
        EXPECT_FALSE(replacing::IsRecordName("w.wld.wjsave.set-aside"));
        EXPECT_FALSE(CReplacingFile::IsLeftoverName("w.wld.wjsave.set-aside"));
        std::string made;
        ASSERT_TRUE(CReplacingFileSet::SetRecordAside(record, &made, &why));
        EXPECT_EQ(made, aside);
        // The files open as they are; what the save left is kept beside
        // the record under its new name, and the box after the open says
        // which bytes each file holds.
        ASSERT_TRUE(CReplacingFileSet::FinishInterrupted(dir.Path(), "w.wld", {}));
        auto expected = before;
        std::erase_if(expected, [](const auto& entry) { return CReplacingFile::IsLeftoverName(entry.first); });
        expected.erase("w.wld.wjsave");
        expected["w.wld.wjsave.set-aside"] = bytes;
        auto now = Disk(dir);
        std::vector<std::string> leftovers;
        std::vector<std::string> keptBeside;
        for (const auto& [name, held] : before) {
            if (CReplacingFile::IsLeftoverName(name)) leftovers.push_back(held);
        }
        std::erase_if(now, [&](const auto& entry) {
            if (!entry.first.starts_with("w.wld.wjsave.set-aside.files")) return false;
            if (entry.second != "<folder>") keptBeside.push_back(entry.second);
            return true;
        });
        EXPECT_EQ(now, expected);
        std::sort(leftovers.begin(), leftovers.end());
        std::sort(keptBeside.begin(), keptBeside.end());
        EXPECT_EQ(keptBeside, leftovers);
        const auto setAside = CReplacingFileSet::TakeStoppedSaves();
        ASSERT_EQ(setAside.size(), 1u);
        EXPECT_TRUE(setAside[0].setAside);
        EXPECT_EQ(setAside[0].record, aside);
        ExpectSetAsideToldTruly(dir.Path(), setAside[0].text, kOldBytes, kNewBytes);
        ExpectNoByteLost(dir.Path(), aside + ".files", kOldBytes, kNewBytes, c.lost);
        if (c.box != nullptr) {
            std::string box = c.box;
            for (std::size_t at; (at = box.find("%D")) != std::string::npos;) box.replace(at, 2, dir.Path());
            EXPECT_EQ(setAside[0].text, box);
        }
        EXPECT_TRUE(CReplacingFileSet::TakeStoppedSaves().empty());
        // Saves go on.
        {
            CReplacingFileSet set(dir.Path().c_str(), "w.wld");
            for (const char* name : {"a", "b"}) {
                CReplacingFile file(dir.File(name).c_str());
                ASSERT_NE(file.File(), nullptr);
                std::fputs("saved", file.File());
                ASSERT_TRUE(file.Commit());
            }
            ASSERT_TRUE(set.Commit());
        }
        EXPECT_EQ(TempDir::Read(dir.File("a")), "saved");
        EXPECT_EQ(TempDir::Read(dir.File("b")), "saved");
        ASSERT_TRUE(CReplacingFileSet::FinishInterrupted(dir.Path(), "w.wld", {}));
        EXPECT_TRUE(std::filesystem::exists(aside));

        // A record set aside again keeps the first one.
        ASSERT_TRUE(dir.Write("w.wld.wjsave", "WJSAVE1\nnot a record"));
        ASSERT_FALSE(CReplacingFileSet::FinishInterrupted(dir.Path(), "w.wld", {}));
        ASSERT_TRUE(CReplacingFileSet::SetRecordAside(record, &made, &why));
        EXPECT_EQ(made, aside + "-2");
        EXPECT_EQ(TempDir::Read(aside), bytes);
        EXPECT_TRUE(CReplacingFileSet::FinishInterrupted(dir.Path(), "w.wld", {}));
        CReplacingFileSet::TakeStoppedSaves();
    }
}

// A record that cannot be set aside (a folder that cannot be written) is
// said so, and nothing changes.
TEST(ReplacingFileStoppedSaveTest, ARecordThatCannotBeSetAsideSaysWhy) {
    TempDir dir;
    const SStoppedSave stopped(dir);
    ASSERT_TRUE(std::filesystem::remove(dir.File("b.wjsave-Bb22Bb")));
    ASSERT_TRUE(std::filesystem::remove(dir.File("a.wjsave-Aa11Aa.old")));
    const auto before = Disk(dir);
    LogCapture log;
    CReplacingFile::ReadOnlyForTesting(true);
    std::string aside;
    std::string why;
    const bool set = CReplacingFileSet::SetRecordAside(dir.File("w.wld.wjsave"), &aside, &why);
    CReplacingFile::ReadOnlyForTesting(false);
    EXPECT_FALSE(set);
    EXPECT_EQ(why, "the record \"" + dir.File("w.wld.wjsave") + "\" cannot be set aside: Read-only file system");
    EXPECT_EQ(Disk(dir), before);
    EXPECT_FALSE(CReplacingFileSet::SetRecordAside(dir.File("w.wld"), &aside, &why)) << "no record's name";
    EXPECT_EQ(Disk(dir), before);
}

// A save killed at every step that leaves its record, whose record can
// then be neither completed nor taken back (its bytes damaged, or one entry
// of it refused while it names the others truly), set aside from the open:
// no byte of either side of the save is lost, the box after the open is
// true of the disk, and the record set aside names files that are there
// (in their place or kept beside it); the next opens and saves go on. With
// hard links and without, a file new in the save among them.
TEST(ReplacingFileStoppedSaveTest, ASetAsideAtEveryStepOfASaveLosesNoByteAndTellsTruly) {
    std::map<std::string, std::string> old = {{"w.wld", "old project"}, {"Blocks", "<folder>"}};
    std::vector<std::pair<std::string, std::string>> files = {{"w.wld", "new project"}};
    for (const char* block : {"Blocks/b0.wjo", "Blocks/b1.wjo", "Blocks/b2.wjo", "Blocks/b3.wjo"}) {
        old[block] = std::string("old ") + block;
        files.emplace_back(block, std::string("new ") + block);
    }
    files.emplace_back("Blocks/n.wjo", "new Blocks/n.wjo");  // a block the save adds
    std::map<std::string, std::string> before;
    std::map<std::string, std::string> written(files.begin(), files.end());
    for (const auto& [name, bytes] : old) {
        if (bytes != "<folder>") before[name] = bytes;
    }
    enum class EDamage { kBytes, kEntry };
    for (const bool links : {true, false}) {
        for (const EDamage damage : {EDamage::kBytes, EDamage::kEntry}) {
            SCOPED_TRACE(std::string(links ? "hard links" : "no hard links") +
                         (damage == EDamage::kBytes ? ", damaged bytes" : ", an entry refused"));
            TempDir dir;
            const std::string record = dir.File("w.wld.wjsave");
            int recorded = 0;
            int step = 1;
            for (; step < 200; ++step) {
                SCOPED_TRACE("step " + std::to_string(step));
                SetFolder(dir, old);
                if (!SaveSetInChild(dir, files, step, links)) break;
                if (!std::filesystem::exists(record)) continue;
                ++recorded;
                std::string bytes = TempDir::Read(record);
                if (damage == EDamage::kBytes) {
                    bytes[12] = static_cast<char>(bytes[12] ^ 4);
                } else {
                    // One more entry whose new file is a folder: refused,
                    // the others named as the save wrote them.
                    std::uint8_t kind = 0;
                    std::vector<SRecordEntry> entries;
                    std::string why;
                    ASSERT_TRUE(replacing::ParseRecord(bytes.data(), bytes.size(), &kind, &entries, &why));
                    entries.push_back({"zz", "Zz99Zz", 0});
                    bytes = RecordBytes(kind, entries);
                    std::filesystem::create_directory(dir.File("zz.wjsave-Zz99Zz"));
                }
                ASSERT_TRUE(dir.Write("w.wld.wjsave", bytes));
                CReplacingFileSet::TakeStoppedSaves();
                ASSERT_FALSE(CReplacingFileSet::FinishInterrupted(dir.Path(), "w.wld", {dir.File("Blocks")}));
                CReplacingFileSet::TakeStoppedSaves();
                std::string aside;
                std::string why;
                ASSERT_TRUE(CReplacingFileSet::SetRecordAside(record, &aside, &why)) << why;
                ASSERT_TRUE(CReplacingFileSet::FinishInterrupted(dir.Path(), "w.wld", {dir.File("Blocks")}));
                const auto told = CReplacingFileSet::TakeStoppedSaves();
                ASSERT_EQ(told.size(), 1u);
                EXPECT_TRUE(told[0].setAside);
                EXPECT_EQ(TempDir::Read(aside), bytes);
                ExpectSetAsideToldTruly(dir.Path(), told[0].text, before, written);
                ExpectNoByteLost(dir.Path(), aside + ".files", before, written, {});
                for (const auto& [name, held] : Disk(dir)) {
                    EXPECT_TRUE(!CReplacingFile::IsLeftoverName(name.substr(name.rfind('/') + 1)) ||
                                held == "<folder>")
                        << name;
                }
                // Each file the record set aside names is in its place or
                // kept beside it as what it holds.
                std::uint8_t kind = 0;
                std::vector<SRecordEntry> entries;
                if (replacing::ParseRecord(bytes.data(), bytes.size(), &kind, &entries, &why)) {
                    for (const SRecordEntry& entry : entries) {
                        if (entry.relative == "zz") continue;
                        EXPECT_TRUE(std::filesystem::exists(dir.File(entry.relative)) ||
                                    std::filesystem::exists(aside + ".files/" + entry.relative +
                                                            ".written-by-the-save"))
                            << entry.relative;
                    }
                }
                // Saves go on, and keep what was set aside.
                const auto kept = TempDir::DiskOf(aside + ".files");
                ASSERT_FALSE(SaveSetInChild(dir, files, 0, links));
                ASSERT_TRUE(CReplacingFileSet::FinishInterrupted(dir.Path(), "w.wld", {dir.File("Blocks")}));
                for (const auto& [name, bytes] : files) EXPECT_EQ(TempDir::Read(dir.File(name)), bytes) << name;
                EXPECT_EQ(TempDir::DiskOf(aside + ".files"), kept);
            }
            EXPECT_LT(step, 200);
            EXPECT_GE(recorded, static_cast<int>(files.size()));
        }
    }
}

// Every state one file of a stopped save can be left in (by the save, by
// another program, by the user): its temporary there or not, its second
// name there or not, the file old, new, the user's or gone; the record
// readable or damaged. Each sentence a record box says of the file is true
// of the disk: the one refusing the open, the one telling a take-back, and
// the one after the set-aside.
TEST(ReplacingFileStoppedSaveTest, EverySentenceOfARecordBoxIsTrueOfTheDisk) {
    enum EFile { kNone, kOld, kNew, kUser };
    const char* const kBytes[] = {"", "old a", "new a", "user a"};
    const char* const kNames[] = {"no file", "old", "new", "the user's"};
    const std::string entry = "entry 1 (\"a\")";
    int refused = 0;
    for (const bool existed : {true, false}) {
        for (const bool damaged : {false, true}) {
            for (const bool temporary : {true, false}) {
                for (const bool second : {true, false}) {
                    for (const EFile file : {kNone, kOld, kNew, kUser}) {
                        if (!existed && file == kOld) continue;
                        SCOPED_TRACE(std::string(existed ? "was there" : "new") + (damaged ? ", damaged" : "") +
                                     (temporary ? ", temporary" : "") + (second ? ", second name" : "") + ", " +
                                     kNames[file]);
                        TempDir dir;
                        const std::string t = dir.File("a.wjsave-Aa11Aa");
                        const std::string k = dir.File("a.wjsave-Aa11Aa.old");
                        if (temporary) {
                            ASSERT_TRUE(dir.Write("a.wjsave-Aa11Aa", "new a"));
                        }
                        // The old file's second name, or the copy of a new one.
                        if (second) {
                            ASSERT_TRUE(dir.Write("a.wjsave-Aa11Aa.old", existed ? "old a" : "new a"));
                        }
                        // As a save leaves them: the old file one with its
                        // second name, a new one placed one with its temporary.
                        if (file == kOld && second) {
                            ASSERT_EQ(::link(k.c_str(), dir.File("a").c_str()), 0);
                        } else if (file == kNew && temporary && !existed) {
                            ASSERT_EQ(::link(t.c_str(), dir.File("a").c_str()), 0);
                        } else if (file != kNone) {
                            ASSERT_TRUE(dir.Write("a", kBytes[file]));
                        }
                        std::string bytes = RecordBytes(replacing::kForward,
                                                        {{"a", "Aa11Aa", existed ? std::uint8_t(3) : std::uint8_t(0)}});
                        if (damaged) bytes[12] = static_cast<char>(bytes[12] ^ 4);
                        ASSERT_TRUE(dir.Write("w.wld.wjsave", bytes));
                        const auto disk = Disk(dir);
                        const auto has = [&](const std::string& name) { return disk.contains(name); };
                        const auto holds = [&](const std::string& name, const std::string& held) {
                            return has(name) && disk.at(name) == held;
                        };
                        CReplacingFileSet::TakeStoppedSaves();
                        std::string why;
                        const bool opens = CReplacingFileSet::FinishInterrupted(dir.Path(), "w.wld", {}, &why);
                        const auto told = CReplacingFileSet::TakeStoppedSaves();
                        const std::string text = opens ? (told.empty() ? std::string() : told[0].text) : why;
                        const auto says = [&](const std::string& sentence) {
                            return text.find(sentence) != std::string::npos;
                        };
                        // What the refusal or the take-back says of the disk
                        // as the open found it.
                        if (says("the new bytes of " + entry + " are not there") ||
                            says("the new bytes of " + entry + " of its record are not there")) {
                            EXPECT_FALSE(holds("a", "new a") || has("a.wjsave-Aa11Aa")) << text;
                        }
                        if (says("the new bytes of " + entry) && says("cannot be proven (that file is there")) {
                            EXPECT_TRUE(has("a") && !has("a.wjsave-Aa11Aa")) << text;
                        }
                        if (says("the old bytes of " + entry + " are not there")) {
                            EXPECT_FALSE(holds("a", "old a") || holds("a.wjsave-Aa11Aa.old", "old a")) << text;
                        }
                        if (says("\"a\" is not the file the save kept")) {
                            EXPECT_TRUE(has("a.wjsave-Aa11Aa.old") && has("a") &&
                                        disk.at("a.wjsave-Aa11Aa.old") != disk.at("a"))
                                << text;
                        }
                        if (says("the copy the save kept of \"a\" is gone")) {
                            EXPECT_FALSE(has("a.wjsave-Aa11Aa.old"));
                        }
                        if (says("a file the save did not make is at \"a\"")) {
                            EXPECT_TRUE(has("a") && !holds("a", "new a")) << text;
                        }
                        if (says("and with \".old\" after that, that file as it was before the save")) {
                            const bool orNew = says("or, where that file was not there before it, a copy of those new "
                                                    "bytes");
                            EXPECT_TRUE(!has("a.wjsave-Aa11Aa.old") || holds("a.wjsave-Aa11Aa.old", "old a") ||
                                        (orNew && !existed && holds("a.wjsave-Aa11Aa.old", "new a")))
                                << text;
                        }
                        ExpectLeftoversToldTruly(dir, text);
                        // What is on disk after the open.
                        // A save completed is told in no box.
                        if (opens && !told.empty()) {
                            ASSERT_TRUE(told[0].takenBack);
                            ASSERT_NE(text.find("Its files are as they were before that save"), std::string::npos);
                            if (existed) {
                                EXPECT_EQ(TempDir::Read(dir.File("a")), "old a") << text;
                            } else {
                                EXPECT_TRUE(!std::filesystem::exists(dir.File("a")) || says("is left in place"))
                                    << text;
                            }
                        }
                        if (opens) continue;
                        ++refused;
                        EXPECT_EQ(Disk(dir), disk);
                        std::string aside;
                        ASSERT_TRUE(CReplacingFileSet::SetRecordAside(dir.File("w.wld.wjsave"), &aside, &why));
                        ASSERT_TRUE(CReplacingFileSet::FinishInterrupted(dir.Path(), "w.wld", {}));
                        const auto setAside = CReplacingFileSet::TakeStoppedSaves();
                        EXPECT_EQ(setAside.size(), 1u);
                        if (setAside.size() != 1) continue;
                        std::map<std::string, std::string> before;
                        if (existed) before["a"] = "old a";
                        ExpectSetAsideToldTruly(dir.Path(), setAside[0].text, before, {{"a", "new a"}});
                        std::vector<std::string> lost;
                        for (const char* each : {"old a", "new a"}) {
                            const auto held = [&](const auto& entry) { return entry.second == each; };
                            if (std::none_of(disk.begin(), disk.end(), held)) lost.push_back(each);
                        }
                        ExpectNoByteLost(dir.Path(), aside + ".files", before, {{"a", "new a"}}, lost);
                    }
                }
            }
        }
    }
    EXPECT_GT(refused, 20);
}

}  // namespace
