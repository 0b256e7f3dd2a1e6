// The folder of a fuzz target's process for the files its readers open,
// which also stands for the start-up folder (the error log is off): made
// when the target first runs, removed at exit. Its name is the stem and the
// process ID in ten digits, so the paths the readers take differ from run to
// run in digits only, never in their length or in letters of either case
// (a random name of mixed-case letters led the readers' path handling
// through other branches now and then, and a run reached other inputs).
//
// The folder also bounds what a run sees of the disk: the records of
// stopped saves are looked for in it and below it only (what other programs
// keep in the shared temporary folder above it changed the inputs a run
// reached), and what the engine saves there gets counted temporary names,
// the same each input, rather than random ones.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

#include "WJEngine2/Foundation/CReplacingFile.h"
#include "WJEngine2/Foundation/ErrorLog.h"

class FuzzScratchFolder {
public:
    // `below`: a folder made in it (null: none).
    explicit FuzzScratchFolder(const char* stem, const char* below = nullptr) {
        char name[64];
        std::snprintf(name, sizeof name, "%s-%010ld", stem, static_cast<long>(::getpid()));
        m_path = (std::filesystem::temp_directory_path() / name).string();
        // A folder of that name is left by a process that had this ID and
        // was killed: no living process has it.
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
        if (!std::filesystem::create_directory(m_path, error)) FolderFailed("no temporary folder");
        if (below != nullptr && !std::filesystem::create_directory(File(below), error)) FolderFailed("no folder in it");
        if (!SetStartDirectory(m_path.c_str())) FolderFailed("temporary folder path too long");
        LogFilePath[0] = '\0';
        CReplacingFile::RecordsWithinForTesting(m_path.c_str());
        StartInput();
    }
    ~FuzzScratchFolder() {
        CReplacingFile::RecordsWithinForTesting(nullptr);
        CReplacingFile::CountedNamesForTesting(false);
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }

    // Called as each input starts: its saves name their temporaries as the
    // first input's did.
    static void StartInput() { CReplacingFile::CountedNamesForTesting(true); }
    FuzzScratchFolder(const FuzzScratchFolder&) = delete;
    FuzzScratchFolder& operator=(const FuzzScratchFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string File(const char* name) const { return m_path + "/" + name; }

private:
    [[noreturn]] static void FolderFailed(const char* what) {
        std::fprintf(stderr, "FuzzScratchFolder: %s\n", what);
        std::abort();
    }

    std::string m_path;
};
