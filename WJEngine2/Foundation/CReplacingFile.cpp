/*
 * Saves files by writing a temporary and renaming it over the target. CReplacingFile handles one
 * file; while a CReplacingFileSet is open on the thread, a committed file is handed to the set,
 * whose own Commit later puts the files in place together or tries to take them back. A set with a
 * folder takes that folder's lock and, for several files, keeps a record on disk from before the
 * first rename until after the last. Failures travel through errno, so it is saved before cleanup
 * calls that could change it. Files have to be committed before their set is.
 */
#include "WJEngine2/Foundation/CReplacingFile.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/ReplacingFileRecord.h"

namespace {

// The permissions a new file gets from the process's file-creation mask.
mode_t NewFileMode() {
    // umask reports the mask only by setting a new one, so it is set to 0 and put back at once.
    // With a mask of 022 a new file gets 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The outermost set open on this thread, or null. Files and nested sets find it here, so a file
// written on another thread does not join it.
thread_local CReplacingFileSet* t_openSet = nullptr;
// The two counters below count down to the chosen file or step; 0 means off.
int g_failNth = 0;
int g_stopAt = 0;
bool g_noHardLinks = false;
bool g_noSyncs = false;
bool g_readOnly = false;
bool g_failCopies = false;
bool g_countedNames = false;
unsigned g_nameCount = 0;

// A second name for the old file (a hard link) or, where the file system
// has none, a copy of its bytes; only the put-back of a failed save reads it.
bool KeepOldFile(const std::string& target, const std::string& kept, bool regular) {
    if (replacing::LinkFile(AT_FDCWD, target, AT_FDCWD, kept)) return true;
    // The errno tested is the one LinkFile left, so nothing may come between the two calls. Only
    // regular files can be copied; a symbolic link that cannot be linked is not kept.
    return regular && replacing::IsNoLinkError(errno) && replacing::CopyFile(AT_FDCWD, target, AT_FDCWD, kept);
}

}  // namespace

// Errors that mean a link cannot be made here, though a copy still may work. Others, such as
// EEXIST or ENOSPC, are real failures and are passed on.
bool replacing::IsNoLinkError(int error) {
    return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == EXDEV || error == EMLINK;
}

bool replacing::LinkFile(int fromFolder, const std::string& from, int toFolder, const std::string& to) {
    // The simulated failures set errno as the real call would: EPERM sends the callers on to the
    // copy, EROFS makes them give up.
    if (g_readOnly || g_noHardLinks) {
        errno = g_readOnly ? EROFS : EPERM;
        return false;
    }
    return ::linkat(fromFolder, from.c_str(), toFolder, to.c_str(), 0) == 0;
}

bool replacing::CopyFile(int fromFolder, const std::string& from, int toFolder, const std::string& to) {
    if (g_readOnly || g_failCopies) {
        errno = g_readOnly ? EROFS : ENOSPC;
        return false;
    }
    // O_NOFOLLOW refuses a symbolic link, and O_NONBLOCK keeps the open from hanging on a pipe,
    // which the check below then rejects.
    const int source = ::openat(fromFolder, from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (source < 0) return false;
    struct stat info;
    if (::fstat(source, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(source);
        errno = EINVAL;
        return false;
    }
    // O_EXCL makes the call fail when the name is taken, so an existing file is not overwritten,
    // nor deleted by the cleanup further down.
    const int copy =
        ::openat(toFolder, to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, info.st_mode & 07777);
    if (copy < 0) {
        const int error = errno;
        ::close(source);
        errno = error;
        return false;
    }
    bool ok = true;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(source, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        // write may take only part of the buffer: if it takes 1000 of 4096 bytes, the next turn
        // goes on at byte 1000. An interrupted call is repeated, and a result of 0 counts as
        // failure.
        for (ssize_t put = 0; ok && put < got;) {
            const ssize_t n = ::write(copy, buffer + put, static_cast<std::size_t>(got - put));
            if (n < 0 && errno == EINTR) continue;
            ok = n > 0;
            put += n > 0 ? n : 0;
        }
        if (!ok) break;
    }
    // Saved before the calls below can change it. The value means something only when ok is false.
    int error = errno;
    if (ok && !replacing::Sync(copy)) {
        ok = false;
        error = errno;
    }
    // close can report a write error that came late, so its result counts too, unless an earlier
    // error is already held.
    if (::close(copy) != 0 && ok) {
        ok = false;
        error = errno;
    }
    ::close(source);
    if (!ok) {
        ::unlinkat(toFolder, to.c_str(), 0);
        errno = error != 0 ? error : EIO;
    }
    return ok;
}

bool replacing::RenameAt(int fromFolder, const std::string& from, int toFolder, const std::string& to) {
    // The step is counted before the read-only check, so step numbers stay the same whether or not
    // the test refuses writes.
    CReplacingFile::Step();
    if (g_readOnly) {
        errno = EROFS;
        return false;
    }
    return ::renameat(fromFolder, from.c_str(), toFolder, to.c_str()) == 0;
}

bool replacing::UnlinkAt(int folder, const std::string& name) {
    CReplacingFile::Step();
    if (g_readOnly) {
        errno = EROFS;
        return false;
    }
    return ::unlinkat(folder, name.c_str(), 0) == 0;
}

bool replacing::WritesFailForTesting() { return g_readOnly; }

// Creates the temporary and writes its real name back into pattern, whose last kRandomLength
// characters are replaced. Returns an open descriptor, or -1 with errno set. Plain names come from
// mkstemp; far or counted ones are made by hand because mkstemp lets nobody choose a character.
int replacing::MakeTemporary(std::string& pattern, bool far) {
    if (pattern.size() < kRandomLength) {
        errno = EINVAL;
        return -1;
    }
    const std::size_t at = pattern.size() - kRandomLength;
    if (!g_countedNames && !far) {
        // mkstemp's names may begin with the far mark: such a name is made
        // again, so that the mark says what the file is.
        const std::string model = pattern;
        for (int tries = 0; tries < 1000; ++tries) {
            // mkstemp has overwritten the placeholder characters and needs them back for another
            // try.
            pattern = model;
            const int descriptor = ::mkstemp(pattern.data());
            if (descriptor < 0 || pattern[at] != kFarMark) return descriptor;
            ::close(descriptor);
            ::unlink(pattern.c_str());
        }
        errno = EEXIST;
        return -1;
    }
    static const char kCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    // As mkstemp makes its file: new, for this user alone.
    for (int tries = 0; tries < 1000; ++tries) {
        char name[16];
        if (g_countedNames) {
            // The remainder keeps the number at six digits: count 7 gives 000007, and 1000000
            // starts again at 000000.
            std::snprintf(name, sizeof name, "%06u", g_nameCount++ % 1000000u);
        } else {
            for (std::size_t i = 0; i < kRandomLength; ++i) name[i] = kCharacters[random() % (sizeof kCharacters - 1)];
        }
        // Applied last, so a counted name carries the mark too, in place of its first digit.
        if (far) name[0] = kFarMark;
        pattern.replace(at, kRandomLength, name, kRandomLength);
        const int descriptor = ::open(pattern.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        // Only a name already taken is worth another try; any other error would come back each
        // time.
        if (descriptor >= 0 || errno != EEXIST) return descriptor;
    }
    errno = EEXIST;
    return -1;
}

// ---------------------------------------------------------------- test hooks

void CReplacingFile::FailNthFileForTesting(int n) { g_failNth = n > 0 ? n : 0; }
void CReplacingFile::StopAtStepForTesting(int n) { g_stopAt = n > 0 ? n : 0; }
void CReplacingFile::NoHardLinksForTesting(bool on) { g_noHardLinks = on; }
void CReplacingFile::SkipSyncsForTesting(bool on) { g_noSyncs = on; }
void CReplacingFile::ReadOnlyForTesting(bool on) { g_readOnly = on; }
void CReplacingFile::FailCopiesForTesting(bool on) { g_failCopies = on; }

void CReplacingFile::CountedNamesForTesting(bool on) {
    g_countedNames = on;
    g_nameCount = 0;
}

// True when the descriptor's data reached the disk, or when the tests have switched syncing off.
bool replacing::Sync(int descriptor) { return g_noSyncs || ::fsync(descriptor) == 0; }

// Called before each operation that changes the disk in a save, so a test can end the process
// between any two of them. With a count of 3, the third call does it. SIGKILL runs no destructors
// or exit handlers, so the temporaries and the record stay as a crash would leave them.
void CReplacingFile::Step() {
    if (g_stopAt > 0 && --g_stopAt == 0) {
        ::kill(::getpid(), SIGKILL);
        std::_Exit(137);
    }
}

// ---------------------------------------------------------------- one file

CReplacingFile::CReplacingFile(const char* path) : m_path{}, m_temporary{}, m_file(nullptr) {
    // Without a path no file is opened, and Commit returns false.
    if (path == nullptr) return;
    const std::size_t length = std::strlen(path);
    // The length has to leave room for the terminating zero. Since m_path stays empty, the error
    // is the only trace of the refused path.
    if (length == 0 || length >= sizeof m_path) {
        m_error = length == 0 ? ENOENT : ENAMETOOLONG;
        return;
    }
    std::memcpy(m_path, path, length + 1);
    if (g_failNth > 0 && --g_failNth == 0) {
        // Writes to this device fail with ENOSPC once the buffer is flushed. m_temporary stays
        // empty, which is how Commit recognises the case.
        m_file = std::fopen("/dev/full", "wb");
        if (m_file == nullptr) m_error = errno;
        return;
    }
    std::string temporary = replacing::TemporaryPattern(path);
    Step();
    const int descriptor = replacing::MakeTemporary(temporary, t_openSet != nullptr && t_openSet->IsFar(path));
    if (descriptor < 0) {
        m_error = errno;
        return;
    }
    std::memcpy(m_temporary, temporary.c_str(), temporary.size() + 1);
    // A replaced file keeps its permissions; a new one gets the usual ones.
    struct stat target;
    // The temporary is created readable by its owner only, so the mode has to be set here, before
    // the rename makes it the target's.
    const mode_t mode = ::stat(m_path, &target) == 0 ? (target.st_mode & 07777) : NewFileMode();
    ::fchmod(descriptor, mode);
    m_file = ::fdopen(descriptor, "wb");
    if (m_file == nullptr) {
        m_error = errno;
        ::close(descriptor);
        ::unlink(m_temporary);
        // An empty name means there is nothing to delete; Abandon relies on it.
        m_temporary[0] = '\0';
    }
}

CReplacingFile::~CReplacingFile() {
    Abandon();
    // A file destroyed without a successful Commit fails the whole open set, so the set does not
    // put the others in place without it.
    if (!m_done && t_openSet != nullptr) t_openSet->NoteFailure(m_path, m_error);
}

void CReplacingFile::SetError(int error) {
    // The first error stands, since later ones are often only its consequences.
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

// Finishes the bytes first, then either passes the temporary to the open set or renames it itself.
// With a set open, true means only that the file is written; the target changes when the set
// commits. The stream is closed on every path past the first check, so a second call returns
// false.
bool CReplacingFile::Commit() {
    if (m_file == nullptr) return false;
    Step();
    // fflush empties the stream's buffer into the system and the sync brings it to disk. Were the
    // rename to reach the disk first, a power failure could leave the target short or empty.
    bool ok = std::fflush(m_file) == 0 && replacing::Sync(::fileno(m_file));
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
        // The set owns the temporary now; with the name cleared, the destructor does not delete
        // it.
        m_temporary[0] = '\0';
        m_done = true;
        return true;
    }
    // A file a stopped save's record names is not written over (logged).
    std::string named;
    std::string why;
    if (ok && replacing::NamedByWaitingSave({m_path}, &named, &why)) ok = false;
    if (ok) Step();
    // rename swaps the name in one step, so another process opening the target finds the old file
    // or the new one, not a part of either.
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
    // Only the outermost set registers itself. A nested one collects nothing and passes failures
    // outward.
    if (m_outer == nullptr) t_openSet = this;
}

CReplacingFileSet::CReplacingFileSet(const char* folder, const char* name) : CReplacingFileSet() {
    // A nested set ignores its folder and takes no lock. With no folder or name given, the set
    // works without lock or record.
    if (m_outer != nullptr || folder == nullptr || name == nullptr || name[0] == '\0') return;
    m_folder = folder[0] != '\0' ? folder : ".";
    m_recordName = replacing::RecordName(name);
    m_lock = replacing::LockFolder(m_folder, true);
    if (m_lock < 0 && errno == ECANCELED) {
        // A wait for the lock that was given up marks the set as failed at once, so Commit will
        // abandon it. The reason becomes a sentence with a capital and a full stop.
        std::string reason = replacing::WaitGivenUpWhy(m_folder) + ".";
        reason[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(reason[0])));
        NoteFailure(replacing::JoinPath(m_folder, name).c_str(), reason);
    }
}

CReplacingFileSet::~CReplacingFileSet() {
    if (m_outer != nullptr) return;
    // The temporaries go while the lock is still held, and after a successful Commit there are
    // none left to delete.
    Abandon();
    replacing::UnlockFolder(m_lock);
    t_openSet = nullptr;
}

CReplacingFileSet* CReplacingFileSet::Open() { return t_openSet; }

bool CReplacingFileSet::IsFar(const char* path) const {
    const std::string& folder = Outer().m_folder;
    if (folder.empty()) return false;
    // Outside the folder altogether is far too (the commit refuses it).
    const std::string relative = replacing::RelativePath(folder, path);
    if (relative.empty()) return true;
    const std::size_t slash = relative.rfind('/');
    // With the folder W, W/a.dat and W/Textures/a.bmp are near, while W/Sounds/a.wav and
    // W/Textures/Old/a.bmp are far: the part before the last slash has to be exactly Textures.
    return slash != std::string::npos && relative.substr(0, slash) != "Textures";
}

// Drops the collected files and the lock early, yet the set stays registered until its destructor
// runs. The -1 keeps the destructor from unlocking the same descriptor twice.
void CReplacingFileSet::Release() {
    if (m_outer != nullptr) return;
    Abandon();
    replacing::UnlockFolder(m_lock);
    m_lock = -1;
}

void CReplacingFileSet::Add(const char* temporary, const char* target) {
    m_entries.push_back({temporary, target, std::string(), false});
}

void CReplacingFileSet::NoteFailure(const char* path, int error) {
    CReplacingFileSet& outer = m_outer != nullptr ? *m_outer : *this;
    // The first failure is the one reported; later calls change nothing.
    if (outer.m_failed) return;
    outer.m_failed = true;
    outer.m_failedPath = path != nullptr ? path : "";
    outer.m_failedError = error;
}

void CReplacingFileSet::NoteFailure(const char* path, const std::string& reason) {
    CReplacingFileSet& outer = m_outer != nullptr ? *m_outer : *this;
    // Checked here as well, because otherwise the reason could be attached to the path of an
    // earlier failure.
    if (outer.m_failed) return;
    NoteFailure(path, 0);
    outer.m_failedReason = reason;
}

void CReplacingFileSet::Abandon() {
    if (m_outer != nullptr) return;
    for (const SEntry& entry : m_entries) {
        // The kept old file (or the copy a new file was put in place from)
        // goes first: while a record that says to complete the set stays
        // (it could not be changed), a temporary gone beside its kept file
        // means the file was renamed into place.
        ::unlink(replacing::KeptName(entry.temporary).c_str());
        ::unlink(entry.temporary.c_str());
    }
    m_entries.clear();
}

// Gives each existing target a second name so that PutBack can restore it. Commit calls this only
// for two or more files, since a single rename either happens or does not and needs no way back.
bool CReplacingFileSet::KeepOldFiles() {
    for (SEntry& entry : m_entries) {
        struct stat old;
        // lstat looks at the name itself, so a symbolic link counts as existing even when it leads
        // nowhere.
        entry.existed = ::lstat(entry.target.c_str(), &old) == 0;
        // A directory cannot be kept this way; renaming a file over it fails later and is handled
        // there.
        if (!entry.existed || S_ISDIR(old.st_mode)) continue;
        const std::string kept = replacing::KeptName(entry.temporary);
        CReplacingFile::Step();
        if (KeepOldFile(entry.target, kept, S_ISREG(old.st_mode))) {
            entry.kept = kept;
        } else if (S_ISREG(old.st_mode)) {
            // Without its old bytes kept, a rename that fails later could
            // not be taken back.
            NoteFailure(entry.target.c_str(), errno);
            return false;
        }
    }
    return true;
}

// Undoes the entries before index renamed, last one first: when entry 2 failed, entries 1 and 0
// are put back. An old file returns by renaming its kept name over the new one, and a file that
// had no predecessor is deleted.
void CReplacingFileSet::PutBack(std::size_t renamed) {
    for (std::size_t i = renamed; i-- > 0;) {
        SEntry& entry = m_entries[i];
        CReplacingFile::Step();
        if (!entry.kept.empty()) {
            if (std::rename(entry.kept.c_str(), entry.target.c_str()) == 0) entry.kept.clear();
        } else if (!entry.existed && entry.placed) {
            ::unlink(entry.target.c_str());
        }
    }
}

// Checks everything that can be refused before it touches a target, keeps the old files, writes
// the record, then renames one by one. After the last rename the order is fixed: sync the folders,
// remove the record, and only then delete the kept files. A failed rename puts back the entries
// already placed. The result is true when every file is in place, and also for a set with no
// entries.
bool CReplacingFileSet::Commit() {
    // A nested set places nothing; it only tells whether the outer set has failed so far.
    if (m_outer != nullptr) return !m_outer->m_failed;
    if (m_failed) {
        Abandon();
        return false;
    }
    // Notes the failure, removes the temporaries and gives the false that Commit returns.
    const auto fail = [this](const std::string& path, int error) {
        NoteFailure(path.c_str(), error);
        Abandon();
        return false;
    };
    std::vector<std::string> folders;
    std::vector<std::string> targets;
    for (const SEntry& entry : m_entries) {
        // Each folder is listed once, so several files in one folder cost one sync.
        replacing::AddOnce(folders, replacing::FolderOf(entry.target));
        targets.push_back(entry.target);
    }
    // No file a stopped save's record names is written over: that save
    // could never be completed after.
    std::string named;
    std::string why;
    if (replacing::NamedByWaitingSave(targets, &named, &why)) {
        NoteFailure(named.c_str(), why);
        Abandon();
        return false;
    }

    // A set of several files in a world's folder is recorded there before
    // its first rename, so that it is completed if the process dies among
    // them.
    const bool recorded = !m_folder.empty() && m_entries.size() > 1;
    std::vector<replacing::SRecordEntry> record;
    if (recorded) {
        for (const SEntry& entry : m_entries) {
            const std::string relative = replacing::RelativePath(m_folder, entry.target);
            if (relative.empty()) {
                const std::string line = "Error: saving \"" + entry.target + "\": the file lies outside \"" +
                                         m_folder + "\", the folder of the files saved with it";
                WJ_LOG_FAILURE(line.c_str());
                return fail(entry.target, 0);
            }
            // The flags stay 0 for now, because only KeepOldFiles finds out what existed and what
            // was kept.
            record.push_back({relative, replacing::RandomPartOf(entry.temporary), 0});
        }
    }
    if (m_entries.size() > 1 && !KeepOldFiles()) {
        Abandon();
        return false;
    }
    const std::string recordPath = recorded ? replacing::JoinPath(m_folder, m_recordName) : std::string();
    if (recorded) {
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            // A replaced file with a kept copy gets both flags, and a new file gets neither.
            record[i].flags = static_cast<std::uint8_t>((m_entries[i].kept.empty() ? 0 : replacing::kKeptFlag) |
                                                        (m_entries[i].existed ? replacing::kExistedFlag : 0));
        }
        // The temporaries and the kept copies are on disk before the record
        // that names them.
        for (const std::string& folder : folders) replacing::SyncFolder(folder);
        int error = 0;
        // No target has been touched yet, so a record that cannot be written needs no putting
        // back.
        if (!replacing::WriteRecord(recordPath, replacing::kForward, record, &error)) {
            return fail(recordPath, error);
        }
    }
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        SEntry& entry = m_entries[i];
        CReplacingFile::Step();
        // A file where none was is put in place as a second name of its
        // temporary, which stays as the proof of it until the record goes.
        if (recorded && !entry.existed ? PlaceNewFile(entry)
                                       : std::rename(entry.temporary.c_str(), entry.target.c_str()) == 0) {
            // PutBack deletes a new file only when this is set.
            entry.placed = true;
            continue;
        }
        // Saved first, since writing the record and putting files back make calls that may change
        // errno.
        const int error = errno;
        if (recorded) {
            // From here the record says to take the save back, so that a
            // process dying while the old files are put back leaves a set
            // the next open takes back whole.
            int ignored = 0;
            replacing::WriteRecord(recordPath, replacing::kBack, record, &ignored);
        }
        // Entry i itself was not placed, so the undoing starts at the one before it.
        PutBack(i);
        for (const std::string& folder : folders) replacing::SyncFolder(folder);
        if (recorded) {
            CReplacingFile::Step();
            ::unlink(recordPath.c_str());
            replacing::SyncFolder(m_folder);
        }
        return fail(entry.target, error);
    }
    // The renames have to be on disk before the record goes. In the other order a power failure
    // could lose some of them with nothing left to complete the set from.
    for (const std::string& folder : folders) replacing::SyncFolder(folder);
    if (recorded) {
        CReplacingFile::Step();
        ::unlink(recordPath.c_str());
        replacing::SyncFolder(m_folder);
    }
    for (const SEntry& entry : m_entries) {
        if (!entry.kept.empty()) {
            CReplacingFile::Step();
            ::unlink(entry.kept.c_str());
        }
        // The temporary of a new file is still there, because PlaceNewFile linked or copied it.
        // For a replaced file the rename has already used it up.
        if (recorded && !entry.existed) {
            CReplacingFile::Step();
            ::unlink(entry.temporary.c_str());
        }
    }
    // With the list empty, the Abandon in the destructor has nothing to delete.
    m_entries.clear();
    return true;
}

// Puts a file where none was and leaves the temporary in place. On failure errno holds the reason,
// which Commit reports.
bool CReplacingFileSet::PlaceNewFile(const SEntry& entry) {
    // Unlike rename, a link fails with EEXIST if the target has appeared in the meantime.
    if (replacing::LinkFile(AT_FDCWD, entry.temporary, AT_FDCWD, entry.target)) return true;
    if (!replacing::IsNoLinkError(errno)) return false;
    // No hard links: a copy under the kept name, renamed into place.
    const std::string staging = replacing::KeptName(entry.temporary);
    if (!replacing::CopyFile(AT_FDCWD, entry.temporary, AT_FDCWD, staging)) return false;
    CReplacingFile::Step();
    if (std::rename(staging.c_str(), entry.target.c_str()) == 0) return true;
    // The deletion of the copy could change errno, which Commit reads after the return.
    const int error = errno;
    ::unlink(staging.c_str());
    errno = error;
    return false;
}

// Makes the test both Commit methods make, without noting a failure or changing the set.
bool CReplacingFileSet::RefusedByWaitingSave(const std::vector<std::string>& targets, std::string* target,
                                             std::string* why) {
    return replacing::NamedByWaitingSave(targets, target, why);
}
