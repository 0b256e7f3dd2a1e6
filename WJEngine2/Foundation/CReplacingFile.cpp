#include "WJEngine2/Foundation/CReplacingFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The permissions a new file gets from the process's file-creation mask.
mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

thread_local CReplacingFileSet* t_openSet = nullptr;
int g_failNth = 0;

// The folder part of a path ("." for a bare name).
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes the renames in the folder last (as far as the file system allows).
void SyncFolder(const std::string& folder) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (descriptor < 0) return;
    ::fsync(descriptor);
    ::close(descriptor);
}

}  // namespace

void CReplacingFile::FailNthFileForTesting(int n) { g_failNth = n > 0 ? n : 0; }

CReplacingFile::CReplacingFile(const char* path) : m_path{}, m_temporary{}, m_file(nullptr) {
    if (path == nullptr) return;
    const std::size_t length = std::strlen(path);
    if (length == 0 || length >= sizeof m_path) {
        m_error = length == 0 ? ENOENT : ENAMETOOLONG;
        return;
    }
    std::memcpy(m_path, path, length + 1);
    if (g_failNth > 0 && --g_failNth == 0) {
        m_file = std::fopen("/dev/full", "wb");
        if (m_file == nullptr) m_error = errno;
        return;
    }
    std::memcpy(m_temporary, path, length);
    std::memcpy(m_temporary + length, ".XXXXXX", 8);
    const int descriptor = ::mkstemp(m_temporary);
    if (descriptor < 0) {
        m_error = errno;
        m_temporary[0] = '\0';
        return;
    }
    // A replaced file keeps its permissions; a new one gets the usual ones.
    struct stat target;
    const mode_t mode = ::stat(m_path, &target) == 0 ? (target.st_mode & 07777) : NewFileMode();
    ::fchmod(descriptor, mode);
    m_file = ::fdopen(descriptor, "wb");
    if (m_file == nullptr) {
        m_error = errno;
        ::close(descriptor);
        ::unlink(m_temporary);
        m_temporary[0] = '\0';
    }
}

CReplacingFile::~CReplacingFile() {
    Abandon();
    if (!m_done && t_openSet != nullptr) t_openSet->NoteFailure(m_path, m_error);
}

void CReplacingFile::SetError(int error) {
    if (m_error == 0) m_error = error;
}

void CReplacingFile::Abandon() {
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (m_temporary[0] != '\0') {
        ::unlink(m_temporary);
        m_temporary[0] = '\0';
    }
}

bool CReplacingFile::Commit() {
    if (m_file == nullptr) return false;
    bool ok = std::fflush(m_file) == 0 && ::fsync(::fileno(m_file)) == 0;
    if (!ok) SetError(errno);
    if (std::fclose(m_file) != 0 && ok) {
        SetError(errno);
        ok = false;
    }
    m_file = nullptr;
    if (ok && m_temporary[0] == '\0') {
        // The test's full device took every byte it could not keep.
        SetError(ENOSPC);
        ok = false;
    }
    if (ok && t_openSet != nullptr) {
        t_openSet->Add(m_temporary, m_path);
        m_temporary[0] = '\0';
        m_done = true;
        return true;
    }
    if (ok && std::rename(m_temporary, m_path) != 0) {
        SetError(errno);
        ok = false;
    }
    if (ok) {
        m_temporary[0] = '\0';
        m_done = true;
    } else {
        Abandon();
    }
    return ok;
}

// ---------------------------------------------------------------- the set

CReplacingFileSet::CReplacingFileSet() : m_outer(t_openSet) {
    if (m_outer == nullptr) t_openSet = this;
}

CReplacingFileSet::~CReplacingFileSet() {
    if (m_outer != nullptr) return;
    Abandon();
    t_openSet = nullptr;
}

CReplacingFileSet* CReplacingFileSet::Open() { return t_openSet; }

void CReplacingFileSet::Add(const char* temporary, const char* target) {
    m_entries.push_back({temporary, target});
}

void CReplacingFileSet::NoteFailure(const char* path, int error) {
    CReplacingFileSet& outer = m_outer != nullptr ? *m_outer : *this;
    if (outer.m_failed) return;
    outer.m_failed = true;
    outer.m_failedPath = path != nullptr ? path : "";
    outer.m_failedError = error;
}

void CReplacingFileSet::Abandon() {
    if (m_outer != nullptr) return;
    for (const SEntry& entry : m_entries) ::unlink(entry.temporary.c_str());
    m_entries.clear();
}

bool CReplacingFileSet::Commit() {
    if (m_outer != nullptr) return !m_outer->m_failed;
    if (m_failed) {
        Abandon();
        return false;
    }
    // Each replaced file's old bytes stay under a second name (a second
    // link, or the old file moved aside where links are not had) until
    // every rename is done.
    struct SDone {
        std::size_t entry;
        std::string kept;
        bool existed;
    };
    std::vector<SDone> done;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const SEntry& entry = m_entries[i];
        struct stat old;
        const bool existed = ::lstat(entry.target.c_str(), &old) == 0;
        std::string kept;
        if (existed && S_ISREG(old.st_mode)) {
            kept = entry.temporary + ".old";
            if (::link(entry.target.c_str(), kept.c_str()) != 0 &&
                std::rename(entry.target.c_str(), kept.c_str()) != 0) {
                kept.clear();
            }
        }
        if (std::rename(entry.temporary.c_str(), entry.target.c_str()) != 0) {
            const int error = errno;
            if (!kept.empty()) std::rename(kept.c_str(), entry.target.c_str());
            for (auto it = done.rbegin(); it != done.rend(); ++it) {
                const std::string& target = m_entries[it->entry].target;
                if (!it->kept.empty()) {
                    std::rename(it->kept.c_str(), target.c_str());
                } else if (!it->existed) {
                    ::unlink(target.c_str());
                }
            }
            NoteFailure(entry.target.c_str(), error);
            Abandon();
            return false;
        }
        done.push_back({i, kept, existed});
    }
    std::vector<std::string> folders;
    for (const SDone& d : done) {
        if (!d.kept.empty()) ::unlink(d.kept.c_str());
        const std::string folder = FolderOf(m_entries[d.entry].target);
        bool seen = false;
        for (const std::string& f : folders) seen = seen || f == folder;
        if (!seen) folders.push_back(folder);
    }
    for (const std::string& folder : folders) SyncFolder(folder);
    m_entries.clear();
    return true;
}
