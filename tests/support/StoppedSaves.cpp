/*
 * Stops a save by forking a child that is killed at a chosen step, then compares what lies on disk
 * with maps of bytes. Each map goes from a path inside the folder to that file's bytes, the form
 * TempDir::DiskOf returns, so PutDisk can restore a folder between runs and both checks can look
 * files up by name. ExpectSetAsideToldTruly takes its expectations from the message text, while
 * ExpectNoByteLost ignores the text and searches the folder and the kept copies.
 */
#include "tests/support/StoppedSaves.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>

#include <gtest/gtest.h>

#include "WJEngine2/Foundation/CReplacingFile.h"
#include "WJEngine2/Foundation/ShellServices.h"
#include "tests/support/TempDir.h"

bool SaveKilledInChild(const std::function<void()>& save, int step, bool links) {
    const pid_t child = ::fork();
    if (child == 0) {
        // These switches are set after the fork, so they change only the child's copy of the
        // process and the tests that follow in the parent keep their own settings.
        InstallShellServices(nullptr);
        CReplacingFile::SkipSyncsForTesting(true);
        CReplacingFile::NoHardLinksForTesting(!links);
        CReplacingFile::StopAtStepForTesting(step);
        // A save that outlives its step returns here, and _exit then ends the child without
        // running the test runner's exit handlers or flushing its copied output buffers.
        save();
        ::_exit(0);
    }
    int status = 0;
    EXPECT_GT(child, 0);
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    // Only SIGKILL counts: a child that finished the save, or died of another signal such as a
    // segmentation fault, gives false.
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

void PutDisk(const std::string& folder, const std::map<std::string, std::string>& disk) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) std::filesystem::remove_all(entry.path());
    for (const auto& [name, bytes] : disk) {
        const std::filesystem::path path = folder + "/" + name;
        if (bytes == "<folder>") {
            std::filesystem::create_directories(path);
        } else {
            // A map may list "a/b" without an entry for "a", so the parent folder is made here
            // too.
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary) << bytes;
        }
    }
}

void ExpectSetAsideToldTruly(const std::string& folder, const std::string& text,
                             const std::map<std::string, std::string>& before,
                             const std::map<std::string, std::string>& written) {
    static const std::regex kQuoted("\"([^\"]+)\"");
    const auto listed = [&](const std::string& head) {
        std::vector<std::string> names;
        // The leading newline ties the heading to the start of a line; a heading that is absent
        // gives an empty list, and its loop then checks nothing.
        const std::size_t at = text.find("\n" + head);
        if (at == std::string::npos) return names;
        const std::size_t end = text.find('\n', at + 1);
        const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        for (std::sregex_iterator it(line.begin(), line.end(), kQuoted), stop; it != stop; ++it) {
            names.push_back((*it)[1]);
        }
        return names;
    };
    // A name missing from the map yields a text that no file is expected to hold, so a message
    // naming an unknown file fails the equality checks.
    const auto bytes = [](const std::map<std::string, std::string>& files, const std::string& name) {
        const auto found = files.find(name);
        return found != files.end() ? found->second : std::string("<no such bytes>");
    };
    for (const std::string& name : listed("Files holding the bytes from before that save: ")) {
        EXPECT_EQ(TempDir::Read(folder + "/" + name), bytes(before, name)) << name << "\n" << text;
    }
    for (const std::string& name : listed("Files holding the bytes that save wrote: ")) {
        EXPECT_EQ(TempDir::Read(folder + "/" + name), bytes(written, name)) << name << "\n" << text;
    }
    for (const std::string& name :
         listed("Files holding other bytes than those from before that save (which are kept), as its renames leave "
                "them: ")) {
        EXPECT_NE(TempDir::Read(folder + "/" + name), bytes(before, name)) << name << "\n" << text;
    }
    for (const std::string& name : listed("Files of that save that are not there: ")) {
        EXPECT_FALSE(std::filesystem::exists(folder + "/" + name)) << name << "\n" << text;
    }
    const std::string head = "\nWhat that save left beside the files is kept in \"";
    const std::size_t at = text.find(head);
    if (at == std::string::npos) return;
    const std::string rest = text.substr(at + head.size());
    const std::string kept = rest.substr(0, rest.find('"'));
    // Group 1 is the kept file, group 3 a name whose written bytes it holds, group 4 a name as it
    // was before, and group 5 the "or" ending that admits either side.
    static const std::regex kHolds("\"([^\"]+)\" holds (the bytes that save wrote for \"([^\"]+)\"|\"([^\"]+)\" as "
                                   "it was before that save( or the bytes that save wrote for it)?)");
    for (std::sregex_iterator it(rest.begin(), rest.end(), kHolds), stop; it != stop; ++it) {
        const std::string held = TempDir::Read(kept + "/" + std::string((*it)[1]));
        if ((*it)[3].matched) {
            EXPECT_EQ(held, bytes(written, (*it)[3])) << (*it)[0] << "\n" << text;
        } else if ((*it)[5].matched) {
            EXPECT_TRUE(held == bytes(before, (*it)[4]) || held == bytes(written, (*it)[4]))
                << (*it)[0] << "\n" << text;
        } else {
            EXPECT_EQ(held, bytes(before, (*it)[4])) << (*it)[0] << "\n" << text;
        }
    }
}

void ExpectNoByteLost(const std::string& folder, const std::string& kept,
                      const std::map<std::string, std::string>& before,
                      const std::map<std::string, std::string>& written, const std::vector<std::string>& lost) {
    const auto keptAs = std::filesystem::exists(kept) ? TempDir::DiskOf(kept) : std::map<std::string, std::string>{};
    for (const auto& [bytes, suffix] :
         {std::pair{&before, ".before-the-save"}, std::pair{&written, ".written-by-the-save"}}) {
        for (const auto& [name, held] : *bytes) {
            // Lost bytes are matched by content, not by file name.
            if (std::find(lost.begin(), lost.end(), held) != lost.end()) continue;
            bool found = TempDir::Read(folder + "/" + name) == held;
            for (const auto& [path, each] : keptAs) {
                // Only the start of the kept path is compared, so "a.wjo.before-the-save" followed
                // by anything more still counts for "a.wjo".
                found = found || ((path.starts_with(name + suffix) ||
                                   path.starts_with(name + ".before-or-written-by-the-save")) &&
                                  each == held);
            }
            EXPECT_TRUE(found) << name << " " << suffix;
        }
    }
}
