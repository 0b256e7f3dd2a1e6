#include "WJEngine2/Foundation/CReplacingFile.h"

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The permissions a new file gets from the process's file-creation mask.
mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

CReplacingFile::CReplacingFile(const char* path) : m_path{}, m_temporary{}, m_file(nullptr) {
    if (path == nullptr) return;
    const std::size_t length = std::strlen(path);
    if (length == 0 || length >= sizeof m_path) return;
    std::memcpy(m_path, path, length + 1);
    std::memcpy(m_temporary, path, length);
    std::memcpy(m_temporary + length, ".XXXXXX", 8);
    const int descriptor = ::mkstemp(m_temporary);
    if (descriptor < 0) {
        m_temporary[0] = '\0';
        return;
    }
    // A replaced file keeps its permissions; a new one gets the usual ones.
    struct stat target;
    const mode_t mode = ::stat(m_path, &target) == 0 ? (target.st_mode & 07777) : NewFileMode();
    ::fchmod(descriptor, mode);
    m_file = ::fdopen(descriptor, "wb");
    if (m_file == nullptr) {
        ::close(descriptor);
        ::unlink(m_temporary);
        m_temporary[0] = '\0';
    }
}

CReplacingFile::~CReplacingFile() { Abandon(); }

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
    ok = std::fclose(m_file) == 0 && ok;
    m_file = nullptr;
    if (ok) ok = std::rename(m_temporary, m_path) == 0;
    if (ok) {
        m_temporary[0] = '\0';
    } else {
        Abandon();
    }
    return ok;
}
