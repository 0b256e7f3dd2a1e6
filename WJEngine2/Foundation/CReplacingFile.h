// A file written under a temporary name beside its target and renamed over
// the target only when every byte was written, so that a failed write never
// leaves a half-written file in place of a good one.
//
// Usage: construct with the target path, write to File() (null when the
// temporary file could not be made), then Commit(). Without a successful
// Commit the temporary file is removed and the target is left as it was.
//
// Files that belong together (the files of one save) are written in a
// CReplacingFileSet: every replacing file made while a set is open joins it
// and is renamed over its target only when the set commits, after every
// file of the set was written and flushed.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

class CReplacingFile {
public:
    explicit CReplacingFile(const char* path);
    ~CReplacingFile();
    CReplacingFile(const CReplacingFile&) = delete;
    CReplacingFile& operator=(const CReplacingFile&) = delete;

    std::FILE* File() const { return m_file; }
    // Flushes, closes and renames the file over the target; false when any
    // step fails (the temporary file is then removed). In a set, the file
    // is flushed and closed here and renamed when the set commits.
    bool Commit();
    // Why the file fails: the system's error number of a write that failed
    // (errno); the first one other than 0 is kept. A file that goes without
    // a successful Commit tells the open set its path and this error (0 when
    // no system call failed: the writer gave up for a reason it logged).
    void SetError(int error);
    int Error() const { return m_error; }

    // For tests: the `n`-th replacing file made from now on (1: the next
    // one) writes to a device that is always full, so that its writes fail
    // as on a full disk ("No space left on device"); 0 turns it off.
    static void FailNthFileForTesting(int n);

private:
    void Abandon();

    static constexpr int kMaxPath = 4096;
    char m_path[kMaxPath];
    char m_temporary[kMaxPath + 8];
    std::FILE* m_file;
    int m_error = 0;
    // Renamed over the target, or handed to the set: nothing to report.
    bool m_done = false;
};

// The files of one save, replaced together. While a set is open (on this
// thread), every CReplacingFile made joins it: its Commit only writes and
// flushes the temporary file. The set's Commit then renames every temporary
// over its target; a rename that fails puts every file already replaced
// back (the old files are kept under a second name until all are in
// place). A set that goes without a successful Commit removes every
// temporary, so the targets stay as they were.
//
// A set opened while another is open joins that one: its Commit does
// nothing (the outer set commits) and what fails is the outer set's.
class CReplacingFileSet {
public:
    CReplacingFileSet();
    ~CReplacingFileSet();
    CReplacingFileSet(const CReplacingFileSet&) = delete;
    CReplacingFileSet& operator=(const CReplacingFileSet&) = delete;

    // True when this set is the outer one: the one that commits, and whose
    // owner tells the user what failed.
    bool IsOutermost() const { return m_outer == nullptr; }
    // Renames every file over its target, all or none; false (the targets
    // as they were, the temporaries removed) when a file of the set failed
    // or a rename fails. Nothing for a set that joined another.
    bool Commit();
    // Removes the temporaries now; the targets stay as they were.
    void Abandon();

    // The first file that could not be written and its error number (0 when
    // no system call failed); kept by the outer set.
    void NoteFailure(const char* path, int error);
    bool Failed() const { return Outer().m_failed; }
    const std::string& FailedPath() const { return Outer().m_failedPath; }
    int FailedError() const { return Outer().m_failedError; }

    // The set files join now; null when none is open.
    static CReplacingFileSet* Open();

private:
    friend class CReplacingFile;
    struct SEntry {
        std::string temporary;
        std::string target;
    };
    const CReplacingFileSet& Outer() const { return m_outer != nullptr ? *m_outer : *this; }
    void Add(const char* temporary, const char* target);

    CReplacingFileSet* m_outer;
    std::vector<SEntry> m_entries;
    bool m_failed = false;
    std::string m_failedPath;
    int m_failedError = 0;
};
