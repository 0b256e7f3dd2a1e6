// The folder of a fuzz target's process for the files its readers open,
// which also stands for the start-up folder (the error log is off): made
// when the target first runs, removed at exit. Its name is the stem and the
// process ID in ten digits, so the paths the readers take differ from run to
// run in digits only, never in their length or in letters of either case
// (a random name of mixed-case letters led the readers' path handling
// through other branches now and then, and a run reached other inputs).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

#include "WJEngine2/Foundation/ErrorLog.h"

class FuzzScratchFolder {
public:
    explicit FuzzScratchFolder(const char* stem) {
        char name[64];
        std::snprintf(name, sizeof name, "%s-%010ld", stem, static_cast<long>(::getpid()));
        m_path = (std::filesystem::temp_directory_path() / name).string();
        // A folder of that name is left by a process that had this ID and
        // was killed: no living process has it.
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
        if (!std::filesystem::create_directory(m_path, error)) FolderFailed("no temporary folder");
        if (!SetStartDirectory(m_path.c_str())) FolderFailed("temporary folder path too long");
        LogFilePath[0] = '\0';
    }
    ~FuzzScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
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
