// A file written under a temporary name beside its target and renamed over
// the target only when every byte was written, so that a failed write never
// leaves a half-written file in place of a good one.
//
// Usage: construct with the target path, write to File() (null when the
// temporary file could not be made), then Commit(). Without a successful
// Commit the temporary file is removed and the target is left as it was.
#pragma once

#include <cstdio>

class CReplacingFile {
public:
    explicit CReplacingFile(const char* path);
    ~CReplacingFile();
    CReplacingFile(const CReplacingFile&) = delete;
    CReplacingFile& operator=(const CReplacingFile&) = delete;

    std::FILE* File() const { return m_file; }
    // Flushes, closes and renames the file over the target; false when any
    // step fails (the temporary file is then removed).
    bool Commit();

private:
    void Abandon();

    static constexpr int kMaxPath = 4096;
    char m_path[kMaxPath];
    char m_temporary[kMaxPath + 8];
    std::FILE* m_file;
};
