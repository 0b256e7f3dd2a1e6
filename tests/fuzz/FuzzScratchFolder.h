// The folder of a fuzz target's process for the files its readers open,
// which also stands for the start-up folder (the error log is off): made
// when the target first runs, removed at exit. It lies in a folder of its
// own, named by the stem and the process ID in ten digits, so the paths the
// readers take differ from run to run in digits only, never in their length
// or in letters of either case (a random name of mixed-case letters led the
// readers' path handling through other branches now and then, and a run
// reached other inputs).
//
// The outer folder lies in "/tmp", whatever TMPDIR names: the readers take
// the whole path (its length against their limits, each of its folders in a
// search for a name in any case), so a path that changed with the machine's
// temporary folder led them through other branches and loops, and the same
// inputs reached other figures.
//
// That outer folder bounds what a run sees of the disk: it holds a fixed
// set of other programs' files and folders, as the folders above a user's
// world do, which a path an input names may list on its way up (the search
// for a file's name in any case lists each folder it passes). The target's
// folder lies four folders below it, so that a path an input names must
// climb five ".." to reach the shared temporary folder, whose names change
// with whatever other programs keep there.
// What the engine saves gets counted temporary names, the same each input,
// rather than random ones.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "WJEngine2/Foundation/CReplacingFile.h"
#include "WJEngine2/Foundation/ErrorLog.h"

class FuzzScratchFolder {
public:
    explicit FuzzScratchFolder(const char* stem) {
        char name[64];
        std::snprintf(name, sizeof name, "%s-%010ld", stem, static_cast<long>(::getpid()));
        m_outer = std::string(kRoot) + "/" + name;
        m_path = m_outer + "/volume/users/player/home";
        // A folder of that name is left by a process that had this ID and
        // was killed: no living process has it.
        std::error_code error;
        std::filesystem::remove_all(m_outer, error);
        if (!std::filesystem::create_directory(m_outer, error) || !std::filesystem::create_directories(m_path, error))
            FolderFailed("no temporary folder");
        PutOthersFiles();
        if (!SetStartDirectory(m_path.c_str())) FolderFailed("temporary folder path too long");
        LogFilePath[0] = '\0';
        CReplacingFile::CountedNamesForTesting(true);
        CReplacingFile::RecordsWithinForTesting(m_outer.c_str());
    }
    ~FuzzScratchFolder() {
        CReplacingFile::CountedNamesForTesting(false);
        CReplacingFile::RecordsWithinForTesting(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(m_outer, ignored);
    }
    FuzzScratchFolder(const FuzzScratchFolder&) = delete;
    FuzzScratchFolder& operator=(const FuzzScratchFolder&) = delete;

    // Held while an input runs: its saves name their temporaries as the
    // first input's did, and the current folder is the scratch folder, so
    // that a relative path the input names resolves in it, whatever folder
    // the run was started from (which the path's resolution lists and
    // walks); the folder it was is current again after.
    class CInput {
    public:
        explicit CInput(const FuzzScratchFolder& scratch) : m_was(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
            CReplacingFile::CountedNamesForTesting(true);
            if (m_was < 0 || ::chdir(scratch.Path().c_str()) != 0) FolderFailed("cannot change to the folder");
        }
        ~CInput() {
            if (::fchdir(m_was) != 0) FolderFailed("cannot change back");
            ::close(m_was);
        }
        CInput(const CInput&) = delete;
        CInput& operator=(const CInput&) = delete;

    private:
        int m_was;
    };

    const std::string& Path() const { return m_path; }
    std::string File(const char* name) const { return m_path + "/" + name; }

private:
    [[noreturn]] static void FolderFailed(const char* what) {
        std::fprintf(stderr, "FuzzScratchFolder: %s\n", what);
        std::abort();
    }

    // Names of every length, none a save's record or leftover: files, and
    // folders where the name ends in "/".
    void PutOthersFiles() const {
        static const char* const kNames[] = {"a",          "ab",           "tmp/",          "x.log",
                                             "notes",      "notes.txt",    "Readme.TXT",    "track.wld.bak",
                                             "save.wjsav", "wjsave",       "old.wjsave.txt", "photo-0001.jpg",
                                             "cache/",     "Sessions/",    ".hidden",       "lock"};
        std::error_code error;
        for (const char* name : kNames) {
            const std::string path = m_outer + "/" + name;
            if (path.back() == '/') {
                std::filesystem::create_directory(path, error);
            } else if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
                std::fclose(file);
            }
        }
        for (int i = 0; i < 24; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "/file-%02d.dat", i);
            if (std::FILE* file = std::fopen((m_outer + name).c_str(), "wb")) std::fclose(file);
        }
    }

    static constexpr const char* kRoot = "/tmp";

    std::string m_outer;
    std::string m_path;
};
