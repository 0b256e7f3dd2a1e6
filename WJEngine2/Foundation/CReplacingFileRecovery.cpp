// Completing what a save left when its process died: the commit records of
// sets and the temporaries and kept copies of replacing files, recognised
// by their names (ReplacingFileRecord.h), and the names and the record
// those leave.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <ctime>
#include <mutex>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <zlib.h>

#include "WJEngine2/Foundation/BinaryStream.h"
#include "WJEngine2/Foundation/CReplacingFile.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/ReplacingFileRecord.h"
#include "WJEngine2/Foundation/ShellServices.h"

namespace replacing {

namespace {

constexpr char kMagic[8] = {'W', 'J', 'S', 'A', 'V', 'E', '1', '\n'};

int g_lockWait = -1;
void (*g_beforeLockTry)() = nullptr;
thread_local bool t_waitGivenUp = false;

bool IsRandomCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

void PutU16(std::string& out, std::uint16_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}

void PutU32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::uint32_t Crc(const void* bytes, std::size_t size) {
    return static_cast<std::uint32_t>(crc32(0L, static_cast<const Bytef*>(bytes), static_cast<uInt>(size)));
}

bool WriteAll(int descriptor, const std::string& bytes) {
    for (std::size_t put = 0; put < bytes.size();) {
        const ssize_t n = ::write(descriptor, bytes.data() + put, bytes.size() - put);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        put += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::string TemporaryPattern(const std::string& target) { return target + kTemporaryTag + "XXXXXX"; }

std::string RandomPartOf(const std::string& temporary) {
    return temporary.size() >= kRandomLength ? temporary.substr(temporary.size() - kRandomLength) : std::string();
}

std::string KeptName(const std::string& temporary) { return temporary + kKeptSuffix; }

std::string RecordName(const std::string& name) { return name + kRecordSuffix; }

bool IsRecordName(const std::string& name) {
    return name.size() > std::strlen(kRecordSuffix) && EndsWith(name, kRecordSuffix);
}

bool IsRecordedKind(const std::string& name) {
    for (const char* kind : kRecordedKinds) {
        const std::size_t size = std::strlen(kind);
        if (name.size() > size && ::strcasecmp(name.c_str() + name.size() - size, kind) == 0) return true;
    }
    return false;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

void AddOnce(std::vector<std::string>& list, const std::string& item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

bool IsPlainRelativePath(const std::string& path) {
    if (path.empty() || path.size() >= 4096 || path[0] == '/' || path.find('\0') != std::string::npos) return false;
    for (std::size_t start = 0;;) {
        const std::size_t end = path.find('/', start);
        const std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (end == std::string::npos) return true;
        start = end + 1;
    }
}

std::string RelativePath(const std::string& folder, const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path base = fs::absolute(fs::path(folder), error).lexically_normal();
    if (error) return std::string();
    if (base.has_relative_path() && base.filename().empty()) base = base.parent_path();
    const fs::path full = fs::absolute(fs::path(path), error).lexically_normal();
    if (error) return std::string();
    const std::string relative = full.lexically_relative(base).generic_string();
    return IsPlainRelativePath(relative) ? relative : std::string();
}

void SyncFolder(const std::string& folder) {
    CReplacingFile::Step();
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    Sync(descriptor);
    ::close(descriptor);
}

namespace {

// The folder's lock if no other process holds it; else -1 with errno set
// (EWOULDBLOCK while another holds it).
int TryLockFolder(const std::string& folder) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return -1;
    int result;
    do {
        result = ::flock(descriptor, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int error = errno;
        ::close(descriptor);
        errno = error;
        return -1;
    }
    return descriptor;
}

// Waits for the folder's lock while another process holds it. That lock
// is the other process's flock on the folder, which the system lets go
// when that process ends, however it ends (killed too): the wait lasts as
// long as the other save runs, whatever the size of its world, and no
// longer, unless the user gives it up (a process stopped, a network disk
// hung: nothing else would end it). Meanwhile a window says in its body
// what the wait is for and keeps painting. `limit` (milliseconds, below 0
// none) bounds it for tests. Given up: -1 and errno ECANCELED.
int WaitForFolder(const std::string& folder, int limit) {
    int lock = -1;
    int error = 0;
    t_waitGivenUp = false;
    {
        const std::string text = "Waiting: another program is saving into \"" + folder + "\"";
        LogLine(text.c_str());
        CProgressWait shown(text.c_str());
        const auto start = std::chrono::steady_clock::now();
        for (;;) {
            if (g_beforeLockTry != nullptr) g_beforeLockTry();
            lock = TryLockFolder(folder);
            error = errno;
            if (lock >= 0 || error != EWOULDBLOCK) break;
            if (limit >= 0 && std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(limit)) break;
            const int pumped = shown.Pump();
            if (pumped < 0) {
                error = ECANCELED;
                t_waitGivenUp = true;
                LogLine(("The wait for \"" + folder + "\" was given up: another program still saves there").c_str());
                break;
            }
            // Nothing for the display: the other save is given a moment.
            if (pumped == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    errno = error;
    return lock;
}

}  // namespace

int LockFolder(const std::string& folder, bool wait) {
    if (wait && g_beforeLockTry != nullptr) g_beforeLockTry();
    const int lock = TryLockFolder(folder);
    if (lock >= 0) t_waitGivenUp = false;
    if (lock >= 0 || !wait || errno != EWOULDBLOCK) return lock;
    return WaitForFolder(folder, -1);
}

int LockFolderWithin(const std::string& folder) {
    if (g_beforeLockTry != nullptr) g_beforeLockTry();
    const int lock = TryLockFolder(folder);
    if (lock >= 0) t_waitGivenUp = false;
    if (lock >= 0 || errno != EWOULDBLOCK || g_lockWait == 0) return lock;
    return WaitForFolder(folder, g_lockWait);
}

std::string WaitGivenUpWhy(const std::string& folder) {
    return "another program still saves into \"" + folder +
           "\", and the wait for that save was given up: nothing was changed";
}

void UnlockFolder(int lock) {
    if (lock >= 0) ::close(lock);
}

bool WriteRecord(const std::string& path, std::uint8_t kind, const std::vector<SRecordEntry>& entries, int* error) {
    if (WritesFailForTesting()) {
        *error = EROFS;
        return false;
    }
    // A record the open would refuse is never written: the save fails first.
    if (entries.size() > kMaxRecordEntries) {
        *error = E2BIG;
        return false;
    }
    std::string bytes(kMagic, sizeof kMagic);
    bytes += static_cast<char>(kind);
    PutU32(bytes, static_cast<std::uint32_t>(entries.size()));
    for (const SRecordEntry& entry : entries) {
        PutU16(bytes, static_cast<std::uint16_t>(entry.relative.size()));
        bytes += entry.relative;
        bytes += entry.random;
        bytes += static_cast<char>(entry.flags);
    }
    PutU32(bytes, Crc(bytes.data(), bytes.size()));
    if (bytes.size() > kMaxRecordBytes) {
        *error = E2BIG;
        return false;
    }

    std::string temporary = TemporaryPattern(path);
    CReplacingFile::Step();
    const int descriptor = MakeTemporary(temporary);
    if (descriptor < 0) {
        *error = errno;
        return false;
    }
    CReplacingFile::Step();
    bool ok = WriteAll(descriptor, bytes) && Sync(descriptor);
    int failure = ok ? 0 : errno;
    if (::close(descriptor) != 0 && ok) {
        failure = errno;
        ok = false;
    }
    if (ok) CReplacingFile::Step();
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
        failure = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        *error = failure != 0 ? failure : EIO;
        return false;
    }
    SyncFolder(FolderOf(path));
    return true;
}

bool ReadRecordAt(int folder, const std::string& name, std::uint8_t* kind, std::vector<SRecordEntry>* entries,
                  std::string* why, bool* missing) {
    why->clear();
    *missing = false;
    // Never through a link, and never waiting on a pipe someone named so.
    const int descriptor = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        *missing = errno == ENOENT;
        if (!*missing) *why = errno == ELOOP ? "it is a symbolic link" : std::strerror(errno);
        return false;
    }
    struct stat info;
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(descriptor);
        *why = "it is not a plain file";
        return false;
    }
    std::string bytes;
    char buffer[65536];
    bool readError = false;
    while (bytes.size() <= kMaxRecordBytes) {
        const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) readError = true;
        if (got <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(descriptor);
    if (readError) {
        *why = "it cannot be read";
        return false;
    }
    return ParseRecord(bytes.data(), bytes.size(), kind, entries, why);
}

bool ParseRecord(const void* data, std::size_t size, std::uint8_t* kind, std::vector<SRecordEntry>* entries,
                 std::string* why) {
    why->clear();
    const std::string bytes(static_cast<const char*>(data), data != nullptr ? size : 0);
    // A file of another kind that merely ends like a record is not ours.
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return false;
    if (bytes.size() > kMaxRecordBytes) {
        *why = "it is larger than " + std::to_string(kMaxRecordBytes) + " bytes, more than any save writes";
        return false;
    }
    if (bytes.size() < sizeof kMagic + 1 + 4 + 4) {
        *why = "it ends at byte " + std::to_string(bytes.size()) + ", before its entries";
        return false;
    }
    const std::size_t body = bytes.size() - 4;
    CBinaryReader tail(bytes.data() + body, 4);
    if (tail.ReadU32() != Crc(bytes.data(), body)) {
        *why = "its check sum does not match its bytes";
        return false;
    }
    CBinaryReader in(bytes.data(), body);
    in.Skip(sizeof kMagic);
    *kind = in.ReadU8();
    const std::uint32_t count = in.ReadU32();
    constexpr std::uint64_t kLeastEntry = 2 + 1 + kRandomLength + 1;
    if ((*kind != kForward && *kind != kBack) || !in.CheckCount(count, kLeastEntry)) {
        *why = "its head is not that of a record";
        return false;
    }
    if (count > kMaxRecordEntries) {
        *why = "it names " + std::to_string(count) + " files, more than the " + std::to_string(kMaxRecordEntries) +
               " a save may name";
        return false;
    }
    entries->clear();
    for (std::uint32_t i = 0; i < count; ++i) {
        SRecordEntry entry;
        const std::uint16_t length = in.ReadU16();
        entry.relative.assign(length, '\0');
        char random[kRandomLength];
        if (length > 0) in.ReadBytes(entry.relative.data(), length);
        in.ReadBytes(random, sizeof random);
        entry.random.assign(random, sizeof random);
        entry.flags = in.ReadU8();
        if (in.Failed()) {
            *why = "entry " + std::to_string(i + 1) + " ends early";
            return false;
        }
        // A record names files below its own folder, by the names this
        // editor gives, and nothing else.
        if (!IsPlainRelativePath(entry.relative)) {
            *why = "entry " + std::to_string(i + 1) + " names a file outside its folder";
            return false;
        }
        if (!std::all_of(entry.random.begin(), entry.random.end(), IsRandomCharacter) || entry.flags > 3) {
            *why = "entry " + std::to_string(i + 1) + " is not one of a save";
            return false;
        }
        entries->push_back(std::move(entry));
    }
    if (in.Remaining() != 0) {
        *why = "bytes follow its last entry";
        return false;
    }
    return true;
}

}  // namespace replacing


namespace {

// A descriptor closed when it goes.
class CDescriptor {
public:
    explicit CDescriptor(int descriptor = -1) : m_descriptor(descriptor) {}
    ~CDescriptor() { Reset(); }
    CDescriptor(const CDescriptor&) = delete;
    CDescriptor& operator=(const CDescriptor&) = delete;
    CDescriptor(CDescriptor&& other) noexcept : m_descriptor(other.m_descriptor) { other.m_descriptor = -1; }
    int Get() const { return m_descriptor; }
    void Reset(int descriptor = -1) {
        if (m_descriptor >= 0) ::close(m_descriptor);
        m_descriptor = descriptor;
    }

private:
    int m_descriptor;
};

enum class EWalk { kInside, kMissing, kBeyond };

// The folder `relative` below the open folder `home`, walked part by part
// without following a link: the recovery renames and removes only in
// folders that lie, with every link resolved, inside the record's own
// folder. kMissing when a part does not exist (nothing is there to touch),
// kBeyond when a part is a link, no folder, or cannot be entered; then
// `*stop`, when given, is the part's path relative to `home`.
CDescriptor WalkTo(int home, const std::string& relative, EWalk* walk, std::string* stop = nullptr) {
    CDescriptor folder(::dup(home));
    *walk = folder.Get() >= 0 ? EWalk::kInside : EWalk::kBeyond;
    if (folder.Get() < 0 || relative.empty()) return folder;
    for (std::size_t start = 0; start <= relative.size();) {
        std::size_t end = relative.find('/', start);
        if (end == std::string::npos) end = relative.size();
        const std::string part = relative.substr(start, end - start);
        start = end + 1;
        if (part.empty()) continue;
        const int next = ::openat(folder.Get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) {
            *walk = errno == ENOENT ? EWalk::kMissing : EWalk::kBeyond;
            if (stop != nullptr) *stop = relative.substr(0, end);
            folder.Reset();
            return folder;
        }
        folder.Reset(next);
    }
    return folder;
}

bool StatAt(int folder, const std::string& name, struct stat* info) {
    return folder >= 0 && ::fstatat(folder, name.c_str(), info, AT_SYMLINK_NOFOLLOW) == 0;
}

bool ExistsAt(int folder, const std::string& name) {
    struct stat info;
    return StatAt(folder, name, &info);
}

// True when the two names in the folder are the same file: one file under
// two names (a hard link), or, where the file system makes none, two plain
// files of the same bytes (a copy).
bool SameFileAt(int folder, const std::string& a, const std::string& b) {
    struct stat first;
    struct stat second;
    if (!StatAt(folder, a, &first) || !StatAt(folder, b, &second)) return false;
    if (first.st_dev == second.st_dev && first.st_ino == second.st_ino) return true;
    if (!S_ISREG(first.st_mode) || !S_ISREG(second.st_mode) || first.st_size != second.st_size) return false;
    CDescriptor one(::openat(folder, a.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    CDescriptor two(::openat(folder, b.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (one.Get() < 0 || two.Get() < 0) return false;
    char x[65536];
    char y[65536];
    for (;;) {
        const ssize_t got = ::read(one.Get(), x, sizeof x);
        if (got < 0) return false;
        ssize_t other = 0;
        while (other < got) {
            const ssize_t n = ::read(two.Get(), y + other, static_cast<std::size_t>(got - other));
            if (n <= 0) return false;
            other += n;
        }
        if (got == 0) return ::read(two.Get(), y, 1) == 0;
        if (std::memcmp(x, y, static_cast<std::size_t>(got)) != 0) return false;
    }
}

// Puts the new file `temporary` in place as `target`, where no file was
// before, keeping `temporary` as the proof of it (see ReplacingFileRecord.h);
// `staging` is the name a copy is made under where there are no hard links.
bool PlaceNewFileAt(int folder, const std::string& temporary, const std::string& staging, const std::string& target) {
    CReplacingFile::Step();
    if (replacing::LinkFile(folder, temporary, folder, target)) return true;
    if (!replacing::IsNoLinkError(errno)) return false;
    if (ExistsAt(folder, staging) && !replacing::UnlinkAt(folder, staging)) return false;
    CReplacingFile::Step();
    if (!replacing::CopyFile(folder, temporary, folder, staging)) return false;
    if (replacing::RenameAt(folder, staging, folder, target)) return true;
    const int error = errno;
    ::unlinkat(folder, staging.c_str(), 0);
    errno = error;
    return false;
}

void LogError(const std::string& line) { WJ_LOG_FAILURE(line.c_str()); }

// The names in the open folder, sorted.
std::vector<std::string> NamesIn(int folder) {
    std::vector<std::string> names;
    const int descriptor = ::dup(folder);
    DIR* directory = descriptor >= 0 ? ::fdopendir(descriptor) : nullptr;
    if (directory == nullptr) {
        if (descriptor >= 0) ::close(descriptor);
        return names;
    }
    ::rewinddir(directory);
    while (const dirent* entry = ::readdir(directory)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(directory);
    std::sort(names.begin(), names.end());
    return names;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// "\"a\", \"b\" and 3 more": the first names of a list, so that a box fits
// the screen.
std::string NamedList(const std::vector<std::string>& names) {
    constexpr std::size_t kNamed = 8;
    std::string text;
    for (std::size_t i = 0; i < names.size() && i < kNamed; ++i) text += (i > 0 ? ", " : "") + Quoted(names[i]);
    if (names.size() > kNamed) text += " and " + std::to_string(names.size() - kNamed) + " more";
    return text;
}

// One file of a record, as the recovery finds it.
struct SRecordedFile {
    std::string relative;   // as the record names it
    std::string folder;     // its folder, relative to the record's
    std::string name;       // the target's name in its folder
    std::string temporary;  // the new file's name while the save runs
    std::string kept;       // the old file's second name
    bool existed;
    bool wasKept;  // the old file was kept under `kept` before the renames
};

// What completing one recorded file does.
enum class EForward { kNothing, kPlace, kReplace, kCannot };

// How a recorded file stands, judged from what is on disk.
struct SStand {
    // Why completing it would touch a file the save did not make; "" when
    // it would not.
    std::string foreign;
    EForward step = EForward::kNothing;
    // Its new bytes are proven in place or waiting under the temporary.
    bool completes = false;
    // Its old bytes are proven in place or kept (or there were none).
    bool revertible = false;
    // Its new file is in place.
    bool placed = false;
};

bool SameInodeAt(int folder, const std::string& a, const std::string& b) {
    struct stat first;
    struct stat second;
    return StatAt(folder, a, &first) && StatAt(folder, b, &second) && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// The file as a record that says to complete its save finds it. While the
// record is there a save keeps its second names: the temporary of a new
// file that was not there before (the proof of it once in place), the kept
// old file of one that was; a file whose names are gone is proven neither
// way. While such a record is there, the temporary of a file whose old one
// is kept goes only by its rename over the file (the save's, or a
// completion's): the file is then the new one, whatever its bytes (a file
// a save rewrote unchanged keeps them), unless it is still the kept file
// itself (a hard link): then its temporary went some other way.
SStand Judge(int folder, const SRecordedFile& file) {
    SStand stand;
    struct stat temporary;
    struct stat target;
    const bool hasTemporary = StatAt(folder, file.temporary, &temporary);
    const bool hasTarget = StatAt(folder, file.name, &target);
    const bool hasKept = ExistsAt(folder, file.kept);
    if (hasTemporary && !S_ISREG(temporary.st_mode)) {
        stand.foreign = "its new file " + Quoted(file.temporary) + " is not a plain file";
        return stand;
    }
    if (!file.existed) {
        // Taking back removes only a file its temporary proves the save's.
        stand.revertible = true;
        if (!hasTemporary) return stand;  // its new bytes are gone
        if (!hasTarget) {
            stand.step = EForward::kPlace;
        } else if (SameFileAt(folder, file.temporary, file.name)) {
            stand.placed = true;
        } else {
            stand.foreign = "a file the save did not make is at " + Quoted(file.relative);
            return stand;
        }
        stand.completes = true;
        return stand;
    }
    if (file.wasKept) {
        stand.revertible = hasKept;
        if (hasTemporary) {
            // The old file is replaced only while the save's second name of
            // it proves it is the one the save kept.
            if (hasTarget && !hasKept) {
                stand.foreign = "the copy the save kept of " + Quoted(file.relative) +
                                " is gone, so that file cannot be proven the one it kept";
                return stand;
            }
            if (hasTarget && !SameFileAt(folder, file.kept, file.name)) {
                stand.foreign = Quoted(file.relative) + " is not the file the save kept";
                return stand;
            }
            stand.step = EForward::kReplace;
            stand.completes = true;
            return stand;
        }
        // Renamed into place: the target is another file than the kept one.
        stand.placed = hasKept && hasTarget && !SameInodeAt(folder, file.kept, file.name);
        stand.completes = stand.placed;
        return stand;
    }
    // The old one was no plain file (a folder, a link): the save kept none.
    if (hasTemporary) {
        stand.revertible = true;
        stand.completes = !(hasTarget && S_ISDIR(target.st_mode));  // a folder is in the way, as for the save
        stand.step = stand.completes ? EForward::kReplace : EForward::kCannot;
        return stand;
    }
    stand.placed = hasTarget && S_ISREG(target.st_mode);
    stand.completes = stand.placed;
    stand.revertible = !stand.placed;
    return stand;
}

enum class EOutcome { kNoRecord, kCompleted, kTakenBack, kRecordStays, kRefused };

// Ends the name a record is set aside under: no open takes it as a record
// (it does not end in ".wjsave") nor as a leftover.
constexpr char kAsideSuffix[] = ".set-aside";

// What opens met for the user's boxes, until the shell takes it; the last
// few only, should no shell ever take it.
std::mutex& StoppedSavesMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<CReplacingFileSet::SStoppedSave>& StoppedSaves() {
    static std::vector<CReplacingFileSet::SStoppedSave> saves;
    return saves;
}

// The stopped saves this thread completed (CompletedSaves).
thread_local int t_completedSaves = 0;

void Tell(CReplacingFileSet::SStoppedSave save) {
    constexpr std::size_t kKept = 16;
    const std::lock_guard<std::mutex> hold(StoppedSavesMutex());
    std::vector<CReplacingFileSet::SStoppedSave>& saves = StoppedSaves();
    if (saves.size() >= kKept) saves.erase(saves.begin());
    saves.push_back(std::move(save));
}

class CRecovery {
public:
    CRecovery(int home, const std::string& homePath, const std::string& record)
        : m_home(home), m_record(replacing::JoinPath(homePath, record)), m_recordName(record) {}

    // Completes the set the record names where every new file is proven;
    // else, or when completing fails, takes it back where every old file
    // is, the record rewritten first to say so; else refuses. Each step's
    // result is checked; what was done is logged once.
    EOutcome Run() {
        std::uint8_t kind = 0;
        std::string why;
        bool missing = false;
        struct stat record;
        if (StatAt(m_home, m_recordName, &record)) m_made = record.st_mtime;
        m_usable = replacing::ReadRecordAt(m_home, m_recordName, &kind, &m_entries, &why, &missing);
        if (!m_usable) {
            if (missing) return EOutcome::kNoRecord;
            // The record's own name: whatever is there, the files it may
            // name are left as they are.
            return Refuse(why.empty() ? "it is not a record of a save" : why);
        }
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            SRecordedFile file = FileOf(m_entries[i]);
            EWalk walk;
            std::string stop;
            WalkTo(m_home, file.folder, &walk, &stop);
            if (walk == EWalk::kBeyond) return RefuseBeyond(i, stop);
            m_files.push_back(std::move(file));
        }
        std::string failure;
        if (kind == replacing::kForward) {
            std::vector<std::string> unproven;
            std::vector<std::size_t> unprovenEntries;
            for (std::size_t i = 0; i < m_files.size(); ++i) {
                const SStand stand = StandOf(m_files[i]);
                if (!stand.foreign.empty()) return Refuse("entry " + std::to_string(i + 1) + ": " + stand.foreign);
                if (!stand.completes) {
                    unproven.push_back(m_files[i].relative);
                    unprovenEntries.push_back(i);
                }
            }
            if (unproven.empty() && PutInPlace(&failure)) return Finish(true);
            if (!unproven.empty()) {
                LogError("Error: the save that was stopped part way, as recorded in " + Quoted(m_record) +
                         ", cannot be completed: the new bytes of " + NamedList(unproven) + " are not there");
                m_takenBackWhy = "it could not be completed: " + NewBytesUnproven(unprovenEntries, " of its record");
            } else {
                m_takenBackWhy = "it could not be completed: " + failure;
            }
            // Taken back instead, when every old file is proven.
            std::vector<std::string> lost;
            std::vector<std::size_t> lostEntries;
            bool placed = false;
            for (std::size_t i = 0; i < m_files.size(); ++i) {
                const SStand stand = StandOf(m_files[i]);
                if (!stand.revertible) {
                    lost.push_back(m_files[i].relative);
                    lostEntries.push_back(i);
                }
                placed = placed || stand.placed;
            }
            if (!lost.empty()) {
                LogError("Error: the save that was stopped part way, as recorded in " + Quoted(m_record) +
                         ", cannot be taken back: the old bytes of " + NamedList(lost) +
                         " are not there; the files of that save are left as they are");
                m_why = "its save that was stopped part way, as its record " + Quoted(m_recordName) +
                        " tells, can be neither completed nor taken back, and nothing was changed: " +
                        (unproven.empty() ? std::string() : NewBytesUnproven(unprovenEntries, "") + ", and ") +
                        OldBytesUnproven(lostEntries) + ". " + Leftovers();
                m_offersAside = true;
                return EOutcome::kRefused;
            }
            // From here the record says to take the save back, so that the
            // next open goes on with that whatever step this one stops at.
            int error = 0;
            if (!replacing::WriteRecord(m_record, replacing::kBack, m_entries, &error)) {
                return Unchangeable(std::strerror(error), placed);
            }
        }
        if (!TakeBack(&failure)) {
            LogError("Error: taking back the save that was stopped part way, as recorded in " + Quoted(m_record) +
                     ": " + failure + "; the files of that save are left as they are");
            m_why = "its save that was stopped part way could not be taken back (" + failure +
                    "); its files are left as they are, and the next open tries again (the details are in "
                    "wjedit2.log)";
            SyncFolders();
            return EOutcome::kRefused;
        }
        return Finish(false);
    }

    // Words for the user's box when Run refused.
    const std::string& Why() const { return m_why; }
    // True when Run refused for what the record says or what is on disk,
    // no failing step: the user may set the record aside.
    bool OffersAside() const { return m_offersAside; }
    // Whole sentences for the user's box when Run took the save back:
    // which save, why, and that the files are as before it.
    std::string TakenBack() const {
        std::string text = "The save of " + Quoted(World()) + " that was stopped part way";
        if (m_made != 0) {
            char when[64];
            struct tm local;
            if (::localtime_r(&m_made, &local) != nullptr && std::strftime(when, sizeof when, "%Y-%m-%d %H:%M", &local)) {
                text += " (recorded at " + std::string(when) + ")";
            }
        }
        text += " was taken back: " + (m_takenBackWhy.empty() ? std::string("it had failed, and was putting back "
                                                                             "the files from before it")
                                                               : m_takenBackWhy) +
                ".\nIts files are as they were before that save";
        if (m_left == 1) {
            text += "; 1 file that was not there before it, which the open cannot prove that save made, is left "
                    "in place";
        } else if (m_left > 1) {
            text += "; " + std::to_string(m_left) + " files that were not there before it, which the open cannot "
                    "prove that save made, are left in place";
        }
        return text + ".";
    }
    std::string World() const {
        return m_record.substr(0, m_record.size() - std::strlen(replacing::kRecordSuffix));
    }
    const std::string& Record() const { return m_record; }

private:
    EOutcome Refuse(const std::string& why) {
        LogError("Error: the record " + Quoted(m_record) + " of a save that was stopped part way cannot be used: " +
                 why + "; the files of that save are left as they are");
        // The box names what is wrong (the entry and its file, where one
        // is at fault) and what the save left beside the files; the way
        // out (the record set aside) is the open's to offer.
        m_why = "the record " + Quoted(m_recordName) + " of a save that was stopped part way cannot be used " +
                "safely, and nothing was changed: " + why + (m_usable ? "" : ", so which files it names is not known") +
                ". " + Leftovers();
        m_offersAside = true;
        return EOutcome::kRefused;
    }

    // Entry `i` lies below `stop`, a link or no folder: the record reaches
    // nothing through it. Where it is a link, the box says how to mend the
    // folder so that the next open completes the save.
    EOutcome RefuseBeyond(std::size_t i, const std::string& stop) {
        const std::string& relative = m_entries[i].relative;
        const EOutcome outcome = Refuse("entry " + std::to_string(i + 1) + " (" + Quoted(relative) +
                                        ") lies behind a symbolic link or a file, outside its folder");
        char target[4096];
        const ssize_t length = ::readlinkat(m_home, stop.c_str(), target, sizeof target - 1);
        if (length < 0) return outcome;
        target[length] = '\0';
        const std::string link = FolderPath(stop);
        m_why = "its save that was stopped part way cannot be completed through the symbolic link " + Quoted(link) +
                " (to " + Quoted(target) + "), where its file " + Quoted(relative) +
                " lies, and nothing was changed. To mend the folder, replace that link with a folder holding a "
                "copy of everything in " + Quoted(target) + " (the files whose names hold \"" +
                replacing::kTemporaryTag + "\" too); the next open then completes the save";
        return outcome;
    }

    // The record cannot be changed to say the save is taken back: the
    // files stay as they are, which the record still completes.
    EOutcome Unchangeable(const std::string& error, bool placed) {
        if (!placed) {
            // Nothing of the save is in place: the files are the old ones.
            LogError("Error: the record " + Quoted(m_record) + " of a save that was stopped part way cannot be "
                     "changed or removed (" + error + "); the files are as they were before that save, and the "
                     "record stays");
            return EOutcome::kRecordStays;
        }
        LogError("Error: the record " + Quoted(m_record) + " of a save that was stopped part way cannot be changed (" +
                 error + "); the files of that save are left as they are");
        m_why = "its save that was stopped part way could be neither completed nor taken back (" + error +
                "); its files are left as the next open can complete them (the details are in wjedit2.log)";
        return EOutcome::kRefused;
    }

    // The record goes once the files are whole, then the second names.
    EOutcome Finish(bool forward) {
        SyncFolders();
        if (!replacing::UnlinkAt(m_home, m_recordName) && errno != ENOENT) {
            LogError("Error: the record " + Quoted(m_record) + " of the save that was stopped part way cannot be " +
                     "removed (" + std::strerror(errno) + "); its files are whole (the save " +
                     (forward ? "completed" : "taken back") + "), and the record stays");
            return EOutcome::kRecordStays;
        }
        replacing::SyncFolder(FolderPath(""));
        for (const SRecordedFile& file : m_files) {
            EWalk walk;
            const CDescriptor folder = WalkTo(m_home, file.folder, &walk);
            if (walk != EWalk::kInside) continue;
            for (const std::string& second : {file.kept, file.temporary}) {
                if (!ExistsAt(folder.Get(), second) || replacing::UnlinkAt(folder.Get(), second)) continue;
                LogError("Error: " + Quoted(FolderPath(file.folder.empty() ? second : file.folder + "/" + second)) +
                         ", left by the save that was stopped part way, cannot be removed: " + std::strerror(errno));
            }
        }
        std::string line = (forward ? "Completed the save that was stopped part way, as recorded in "
                                    : "Took back the save that was stopped part way, as recorded in ") +
                           Quoted(m_record) + ": " + std::to_string(m_files.size()) + " files";
        if (!forward && m_left > 0) line += ", " + std::to_string(m_left) + " new ones it did not make left in place";
        LogLine(line.c_str());
        return forward ? EOutcome::kCompleted : EOutcome::kTakenBack;
    }

    static SRecordedFile FileOf(const replacing::SRecordEntry& entry) {
        SRecordedFile file;
        file.relative = entry.relative;
        const std::size_t slash = entry.relative.rfind('/');
        file.folder = slash == std::string::npos ? std::string() : entry.relative.substr(0, slash);
        file.name = slash == std::string::npos ? entry.relative : entry.relative.substr(slash + 1);
        file.temporary = file.name + replacing::kTemporaryTag + entry.random;
        file.kept = replacing::KeptName(file.temporary);
        file.existed = (entry.flags & replacing::kExistedFlag) != 0;
        file.wasKept = file.existed && (entry.flags & replacing::kKeptFlag) != 0;
        return file;
    }

    // 'entry 1 ("a"), entry 3 ("b")': the record's entries by number and
    // file, the first of a long list.
    std::string EntryList(const std::vector<std::size_t>& indices) const {
        std::vector<std::string> named;
        for (const std::size_t i : indices) {
            named.push_back("entry " + std::to_string(i + 1) + " (" + Quoted(m_entries[i].relative) + ")");
        }
        constexpr std::size_t kNamed = 8;
        std::string text;
        for (std::size_t i = 0; i < named.size() && i < kNamed; ++i) text += (i > 0 ? ", " : "") + named[i];
        if (named.size() > kNamed) text += " and " + std::to_string(named.size() - kNamed) + " more";
        return text;
    }

    // Why files that may hold the bytes asked of them cannot be proven to.
    static std::string ProofGone(bool one) {
        return one ? "that file is there, but what the save left to prove it is gone"
                   : "those files are there, but what the save left to prove them is gone";
    }

    // Why the new bytes of the entries are not proven, as the disk shows it:
    // gone, or maybe in place but with what would prove them gone (the
    // temporary of a file that was not there before, the kept old copy that
    // tells the new file from the old one). `of` follows each list.
    std::string NewBytesUnproven(const std::vector<std::size_t>& indices, const std::string& of) const {
        std::vector<std::size_t> gone;
        std::vector<std::size_t> unprovable;
        for (const std::size_t i : indices) (MayHoldNewBytes(m_files[i]) ? unprovable : gone).push_back(i);
        std::string text;
        if (!gone.empty()) text = "the new bytes of " + EntryList(gone) + of + " are not there";
        if (!unprovable.empty()) {
            const bool one = unprovable.size() == 1;
            text += (text.empty() ? "" : "; ") + std::string("the new bytes of ") + EntryList(unprovable) + of +
                    " cannot be proven (" + ProofGone(one) + ")";
        }
        return text;
    }

    // Why the old bytes of the entries are not proven: gone with their file
    // and their kept copy, or maybe still in the file, which what the save
    // left no longer tells.
    std::string OldBytesUnproven(const std::vector<std::size_t>& indices) const {
        std::vector<std::size_t> gone;
        std::vector<std::size_t> unprovable;
        for (const std::size_t i : indices) {
            EWalk walk;
            const CDescriptor folder = WalkTo(m_home, m_files[i].folder, &walk);
            const bool there = walk == EWalk::kInside && ExistsAt(folder.Get(), m_files[i].name);
            (there ? unprovable : gone).push_back(i);
        }
        std::string text;
        if (!gone.empty()) text = "the old bytes of " + EntryList(gone) + " are not there either";
        if (!unprovable.empty()) {
            const bool one = unprovable.size() == 1;
            text += (text.empty() ? "" : "; ") + std::string("the old bytes of ") + EntryList(unprovable) +
                    " cannot be proven either (" + ProofGone(one) + ")";
        }
        return text;
    }

    // True when the file of an entry whose new bytes are not proven is
    // there and may hold them: not the old file its kept copy shows, and
    // its temporary gone (so, while the record stays, maybe renamed over
    // it, or the proof of a new file gone).
    bool MayHoldNewBytes(const SRecordedFile& file) const {
        EWalk walk;
        const CDescriptor folder = WalkTo(m_home, file.folder, &walk);
        if (walk != EWalk::kInside || !ExistsAt(folder.Get(), file.name) || ExistsAt(folder.Get(), file.temporary)) {
            return false;
        }
        return !(file.wasKept && SameInodeAt(folder.Get(), file.kept, file.name));
    }

    // What the save left beside its files and what each holds, as found on
    // disk, for the user's box (sentences, the last without its stop).
    std::string Leftovers() const {
        if (!m_usable) {
            return std::string("Files whose names end in \"") + replacing::kTemporaryTag + "\" and six letters or "
                   "digits hold new bytes a save wrote for the file their name begins with, and with \"" +
                   replacing::kKeptSuffix + "\" after that, that file as it was before the save or, where that "
                   "file was not there before it, a copy of those new bytes";
        }
        std::vector<std::string> left;
        for (const replacing::SRecordEntry& entry : m_entries) {
            const SRecordedFile file = FileOf(entry);
            EWalk walk;
            const CDescriptor folder = WalkTo(m_home, file.folder, &walk);
            if (walk != EWalk::kInside) continue;
            const std::string base = file.folder.empty() ? std::string() : file.folder + "/";
            struct stat info;
            if (StatAt(folder.Get(), file.temporary, &info) && S_ISREG(info.st_mode)) {
                left.push_back(Quoted(base + file.temporary) + " holds the new bytes it wrote for " +
                               Quoted(file.relative));
            }
            // A save makes a second name for the old file it kept, or stages a
            // copy of a new file there; no other.
            if ((file.wasKept || !file.existed) && StatAt(folder.Get(), file.kept, &info) && S_ISREG(info.st_mode)) {
                left.push_back(Quoted(base + file.kept) + " holds " +
                               (file.wasKept ? Quoted(file.relative) + " as it was before it"
                                             : "a copy of the new bytes it wrote for " + Quoted(file.relative)));
            }
        }
        if (left.empty()) return "That save left nothing beside the files";
        constexpr std::size_t kNamed = 8;
        std::string text = "What that save left beside the files: ";
        for (std::size_t i = 0; i < left.size() && i < kNamed; ++i) text += (i > 0 ? "; " : "") + left[i];
        if (left.size() > kNamed) text += "; and " + std::to_string(left.size() - kNamed) + " more";
        return text;
    }

    std::string FolderPath(const std::string& folder) const {
        const std::string home = replacing::FolderOf(m_record);
        return folder.empty() ? home : replacing::JoinPath(home, folder);
    }

    SStand StandOf(const SRecordedFile& file) const {
        EWalk walk;
        const CDescriptor folder = WalkTo(m_home, file.folder, &walk);
        if (walk == EWalk::kInside) return Judge(folder.Get(), file);
        // Its folder is gone: neither its new nor its old bytes are there,
        // but a file that was not there before is as it was.
        SStand stand;
        stand.revertible = !file.existed;
        return stand;
    }

    void SyncFolders() const {
        std::vector<std::string> folders;
        for (const SRecordedFile& file : m_files) replacing::AddOnce(folders, file.folder);
        for (const std::string& folder : folders) {
            EWalk walk;
            const CDescriptor open = WalkTo(m_home, folder, &walk);
            if (walk == EWalk::kInside) replacing::Sync(open.Get());
        }
    }

    // Puts each new file of the record in place; false with why at the
    // first that cannot be (logged).
    bool PutInPlace(std::string* failure) {
        for (const SRecordedFile& file : m_files) {
            EWalk walk;
            const CDescriptor folder = WalkTo(m_home, file.folder, &walk);
            const int at = folder.Get();
            const SStand stand = Judge(at, file);
            const bool ok = stand.step == EForward::kPlace     ? PlaceNewFileAt(at, file.temporary, file.kept, file.name)
                            : stand.step == EForward::kReplace ? replacing::RenameAt(at, file.temporary, at, file.name)
                                                               : true;
            if (!ok) {
                *failure = Quoted(FolderPath(file.relative)) + ": " + std::strerror(errno);
                LogError("Error: completing the save recorded in " + Quoted(m_record) + ": " + *failure);
                return false;
            }
        }
        return true;
    }

    // Puts each old file of the record back, the record saying to take the
    // save back: a kept old file gone is one put back already. A new file
    // goes only where it is proven the save's (its temporary is the same
    // file). False with why when a file cannot be put back.
    bool TakeBack(std::string* failure) {
        bool whole = true;
        for (const SRecordedFile& file : m_files) {
            EWalk walk;
            const CDescriptor folder = WalkTo(m_home, file.folder, &walk);
            if (walk != EWalk::kInside) continue;
            const int at = folder.Get();
            bool ok = true;
            if (file.wasKept) {
                if (ExistsAt(at, file.kept) && !SameFileAt(at, file.kept, file.name)) {
                    ok = replacing::RenameAt(at, file.kept, at, file.name);
                }
            } else if (!file.existed && ExistsAt(at, file.name)) {
                if (ExistsAt(at, file.temporary) && SameFileAt(at, file.temporary, file.name)) {
                    ok = replacing::UnlinkAt(at, file.name);
                } else {
                    ++m_left;
                }
            }
            if (!ok) {
                if (whole) *failure = Quoted(FolderPath(file.relative)) + ": " + std::strerror(errno);
                whole = false;
            }
        }
        return whole;
    }

    int m_home;
    std::string m_record;
    std::string m_recordName;
    std::vector<replacing::SRecordEntry> m_entries;
    std::vector<SRecordedFile> m_files;
    std::size_t m_left = 0;
    std::string m_why;
    bool m_usable = false;
    bool m_offersAside = false;
    std::time_t m_made = 0;
    std::string m_takenBackWhy;
};

// stat() of paths, each asked of the system once: a look over a file's
// folder and those above it asks of the same folders again and again.
class CStatCache {
protected:
    bool Stat(const std::string& path, struct stat* info) {
        const auto found = m_stats.find(path);
        if (found != m_stats.end()) {
            *info = found->second.second;
            return found->second.first;
        }
        const bool ok = ::stat(path.c_str(), info) == 0;
        m_stats[path] = {ok, *info};
        return ok;
    }

private:
    std::map<std::string, std::pair<bool, struct stat>> m_stats;
};

// A save of this editor leaves the record of a world only in the world's
// own folder, and the files a record names lie in that folder or below it,
// in whichever folders the project keeps them (a project may name its block
// files in any folder of its own). So the records that may name a file are
// looked for in the file's folder and in every folder above it, as the
// file's path reaches them and as the system finds them (a folder reached
// through a link lies below the link's folder and below its target's); what
// keeps a stray name there from counting is where it lies (RecordNamesAt),
// and what keeps a record from governing a file is that it does not name it.
struct SRecordFolder {
    std::string real;     // as the system finds it, every link resolved
    std::string reached;  // as the path given reaches it, for the user's box
};

// The highest folder looked at (CReplacingFile::RecordsWithinForTesting,
// as the system finds it); empty: the root.
std::string g_recordsWithin;

bool IsTopOfWalk(const std::string& folder) {
    if (folder == "/" || folder == ".") return true;
    if (g_recordsWithin.empty()) return false;
    char real[PATH_MAX];
    return folder == g_recordsWithin ||
           (::realpath(folder.c_str(), real) != nullptr && g_recordsWithin == real);
}

// `path` and every folder above it, nearest first, up to "/" (or ".").
std::vector<std::string> FolderAndAbove(std::string path) {
    std::vector<std::string> folders;
    while (!path.empty()) {
        folders.push_back(path);
        if (IsTopOfWalk(path)) break;
        path = replacing::FolderOf(path);
    }
    return folders;
}

// The folders where a record naming a file of `folder` may lie, nearest
// first, each once; none when the folder cannot be found.
std::vector<SRecordFolder> RecordFolders(const std::string& folder) {
    std::vector<SRecordFolder> folders;
    char real[PATH_MAX];
    if (::realpath(folder.c_str(), real) == nullptr) return folders;
    std::error_code error;
    std::string named = std::filesystem::absolute(folder, error).lexically_normal().string();
    if (error || named.empty()) named = real;
    if (named.size() > 1 && named.back() == '/') named.pop_back();
    std::vector<std::pair<dev_t, ino_t>> seen;
    const auto add = [&](const std::string& path, const std::string& reached) {
        char resolved[PATH_MAX];
        struct stat info;
        if (path.empty() || ::realpath(path.c_str(), resolved) == nullptr || ::stat(resolved, &info) != 0) return;
        const std::pair<dev_t, ino_t> key = {info.st_dev, info.st_ino};
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) return;
        seen.push_back(key);
        folders.push_back({resolved, reached});
    };
    // A folder both walks reach is named as the given path reaches it.
    const std::vector<std::string> given = FolderAndAbove(named);
    const std::vector<std::string> found = FolderAndAbove(real);
    for (std::size_t i = 0; i < std::max(given.size(), found.size()); ++i) {
        if (i < given.size()) add(given[i], given[i]);
        if (i < found.size()) add(found[i], found[i]);
    }
    return folders;
}

// The names in the open folder under which a save of this editor may have
// left a record: "<file>.wjsave", made by this user, beside a file of a
// kind whose saves record themselves (replacing::kRecordedKinds) or beside
// a temporary of one (the world's file made by the save that waits).
// Whatever else ends like a record (a note beside a file of another kind or
// beside nothing, a name beside a folder, another user's file) is not one
// of a save, however it begins, and blocks nothing.
std::vector<std::string> RecordNamesAt(int folder, const std::vector<std::string>& names) {
    std::set<std::string> waiting;  // the targets of the temporaries there
    const std::size_t tag = std::strlen(replacing::kTemporaryTag);
    for (const std::string& name : names) {
        if (!CReplacingFile::IsLeftoverName(name)) continue;
        std::string temporary = name;
        if (replacing::EndsWith(temporary, replacing::kKeptSuffix)) {
            temporary.resize(temporary.size() - std::strlen(replacing::kKeptSuffix));
        }
        waiting.insert(temporary.substr(0, temporary.size() - replacing::kRandomLength - tag));
    }
    std::vector<std::string> records;
    for (const std::string& name : names) {
        if (!replacing::IsRecordName(name)) continue;
        const std::string world = name.substr(0, name.size() - std::strlen(replacing::kRecordSuffix));
        struct stat record;
        if (!replacing::IsRecordedKind(world) || ::fstatat(folder, name.c_str(), &record, AT_SYMLINK_NOFOLLOW) != 0 ||
            record.st_uid != ::geteuid()) {
            continue;
        }
        struct stat info;
        const bool beside = ::fstatat(folder, world.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(info.st_mode);
        if (beside || waiting.contains(world)) records.push_back(name);
    }
    return records;
}

// The names of the leftovers records name in a folder. A record names
// files in its own folder and below it: the folders where a record naming
// a file of the one cleaned up may lie (RecordFolders) are looked at, each
// once an open, and each record's folders compared as the system finds
// them (a link followed), so that what a world's save left in any folder of
// its files stays while another file's open cleans up there.
class CNamedByRecords : private CStatCache {
public:
    // False when a file under a record's name where a record naming the
    // folder's files may lie cannot be used: what it may name is unknown
    // (logged once).
    bool NamedIn(int folder, const std::string& path, std::set<std::string>* named) {
        struct stat self;
        if (::fstat(folder, &self) != 0) return false;
        const std::vector<SRecordFolder> places = RecordFolders(path);
        if (places.empty()) return false;
        for (const SRecordFolder& place : places) {
            const std::string& above = place.real;
            const SFolder& records = Load(above);
            if (records.unknown) return false;
            for (const replacing::SRecordEntry& entry : records.entries) {
                const std::size_t slash = entry.relative.rfind('/');
                const std::string where =
                    slash == std::string::npos ? above : replacing::JoinPath(above, entry.relative.substr(0, slash));
                struct stat info;
                if (!Stat(where, &info) || info.st_dev != self.st_dev || info.st_ino != self.st_ino) continue;
                const std::string name = slash == std::string::npos ? entry.relative : entry.relative.substr(slash + 1);
                const std::string temporary = name + replacing::kTemporaryTag + entry.random;
                named->insert(temporary);
                named->insert(replacing::KeptName(temporary));
            }
        }
        return true;
    }

private:
    struct SFolder {
        std::vector<replacing::SRecordEntry> entries;
        bool unknown = false;
    };

    const SFolder& Load(const std::string& path) {
        const auto found = m_folders.find(path);
        if (found != m_folders.end()) return found->second;
        SFolder& folder = m_folders[path];
        const CDescriptor open(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (open.Get() < 0) return folder;  // not to be listed: no record known there
        for (const std::string& name : RecordNamesAt(open.Get(), NamesIn(open.Get()))) {
            std::uint8_t kind = 0;
            std::vector<replacing::SRecordEntry> entries;
            std::string why;
            bool missing = false;
            if (replacing::ReadRecordAt(open.Get(), name, &kind, &entries, &why, &missing)) {
                folder.entries.insert(folder.entries.end(), entries.begin(), entries.end());
            } else if (!missing) {
                folder.unknown = true;
                LogLine(("The record " + Quoted(replacing::JoinPath(path, name)) + " of a stopped save cannot be used (" +
                         (why.empty() ? std::string("it is not a record of a save") : why) +
                         "): what stopped saves left in the folders it may name is kept")
                            .c_str());
            }
        }
        return folder;
    }

    std::map<std::string, SFolder> m_folders;
};

// Removes from the folder (`relative` below the record's folder, walked
// without links) every file named as a save's leftover, but the ones a
// record names and, with `keepFar`, those of files a set saved outside its
// record's folder (replacing::IsFarLeftover).
void RemoveLeftoversIn(int home, const std::string& homePath, const std::string& relative,
                       CNamedByRecords& records, bool keepFar) {
    EWalk walk;
    const CDescriptor folder = WalkTo(home, relative, &walk);
    const std::string path = relative.empty() ? homePath : replacing::JoinPath(homePath, relative);
    if (walk == EWalk::kMissing) return;
    if (walk == EWalk::kBeyond) {
        LogLine(("\"" + path + "\" lies behind a symbolic link, outside the world's folder: what a stopped save " +
                 "left there is kept")
                    .c_str());
        return;
    }
    std::set<std::string> named;
    bool known = false;
    for (const std::string& name : NamesIn(folder.Get())) {
        struct stat info;
        // Another user's file is no leftover of this editor's saves.
        if (!CReplacingFile::IsLeftoverName(name) || !StatAt(folder.Get(), name, &info) || !S_ISREG(info.st_mode) ||
            info.st_uid != ::geteuid()) {
            continue;
        }
        // The records are looked for once a leftover is found.
        if (!known && !records.NamedIn(folder.Get(), path, &named)) return;
        known = true;
        if (named.contains(name)) continue;
        if (keepFar && replacing::IsFarLeftover(name)) {
            LogLine(("Kept \"" + replacing::JoinPath(path, name) + "\": a save of the world whose folder holds it " +
                     "left it, and only that world's open may remove it")
                        .c_str());
            continue;
        }
        if (replacing::UnlinkAt(folder.Get(), name)) {
            LogLine(("Removed \"" + replacing::JoinPath(path, name) + "\", left by a save that was stopped part way")
                        .c_str());
        }
    }
}

// The records of stopped saves that name a file, where a save of this
// editor may have left one for it (RecordFolders: its folder and those
// above it: a project's record names its block files, wherever it keeps
// them). Each folder's records are read once a walk; folders are compared
// as the system finds them (a link followed), as CNamedByRecords does.
class CRecordsNaming : private CStatCache {
public:
    struct SRecord {
        std::string folder;  // where the record lies, every link resolved
        std::string name;    // the record's file name
        bool usable = false;
        std::string why;  // what is wrong with it, when not usable
        std::vector<replacing::SRecordEntry> entries;

        // The file its world is saved as (a project's, or a single file's).
        std::string World() const { return replacing::JoinPath(folder, WorldName()); }
        std::string WorldName() const { return name.substr(0, name.size() - std::strlen(replacing::kRecordSuffix)); }
    };
    struct SNaming {
        const SRecord* record;
        std::size_t entry;   // 1-based; 0 for a record that cannot be read
        std::string folder;  // the record's folder as the file's path reaches it

        std::string World() const { return replacing::JoinPath(folder, record->WorldName()); }
        std::string Path() const { return replacing::JoinPath(folder, record->name); }
    };

    // The records that name `path`, and every one that cannot be read (it
    // may name it), nearest folder first.
    std::vector<SNaming> Naming(const std::string& path) {
        std::vector<SNaming> found;
        const std::string folder = replacing::FolderOf(path);
        const std::size_t slash = path.rfind('/');
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        struct stat self;
        if (name.empty() || !Stat(folder, &self)) return found;
        for (const SRecordFolder& place : RecordFolders(folder)) {
            const std::string& above = place.real;
            for (const SRecord& record : Load(above)) {
                if (!record.usable) {
                    found.push_back({&record, 0, place.reached});
                    continue;
                }
                for (std::size_t i = 0; i < record.entries.size(); ++i) {
                    const std::string& relative = record.entries[i].relative;
                    const std::size_t cut = relative.rfind('/');
                    if ((cut == std::string::npos ? relative : relative.substr(cut + 1)) != name) continue;
                    const std::string where =
                        cut == std::string::npos ? above : replacing::JoinPath(above, relative.substr(0, cut));
                    struct stat info;
                    if (Stat(where, &info) && info.st_dev == self.st_dev && info.st_ino == self.st_ino) {
                        found.push_back({&record, i + 1, place.reached});
                        break;
                    }
                }
            }
        }
        return found;
    }

private:
    const std::vector<SRecord>& Load(const std::string& path) {
        const auto found = m_folders.find(path);
        if (found != m_folders.end()) return found->second;
        std::vector<SRecord>& records = m_folders[path];
        const CDescriptor open(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (open.Get() < 0) return records;
        for (const std::string& name : RecordNamesAt(open.Get(), NamesIn(open.Get()))) {
            SRecord record;
            record.folder = path;
            record.name = name;
            std::uint8_t kind = 0;
            bool missing = false;
            record.usable = replacing::ReadRecordAt(open.Get(), name, &kind, &record.entries, &record.why, &missing);
            if (missing) continue;
            if (!record.usable && record.why.empty()) record.why = "it is not a record of a save";
            records.push_back(std::move(record));
        }
        return records;
    }

    std::map<std::string, std::vector<SRecord>> m_folders;
};

}  // namespace

void CReplacingFile::RecordsWithinForTesting(const char* folder) {
    char real[PATH_MAX];
    if (folder == nullptr || folder[0] == '\0') {
        g_recordsWithin.clear();
    } else {
        g_recordsWithin = ::realpath(folder, real) != nullptr ? real : folder;
    }
}

bool CReplacingFile::IsLeftoverName(const std::string& name) {
    std::string rest = name;
    const std::size_t kept = std::strlen(replacing::kKeptSuffix);
    if (replacing::EndsWith(rest, replacing::kKeptSuffix)) rest.resize(rest.size() - kept);
    const std::size_t tag = std::strlen(replacing::kTemporaryTag);
    if (rest.size() <= tag + replacing::kRandomLength) return false;
    const std::size_t random = rest.size() - replacing::kRandomLength;
    return rest.compare(random - tag, tag, replacing::kTemporaryTag) == 0 &&
           std::all_of(rest.begin() + static_cast<std::ptrdiff_t>(random), rest.end(), replacing::IsRandomCharacter);
}

bool replacing::IsFarLeftover(const std::string& name) {
    if (!CReplacingFile::IsLeftoverName(name)) return false;
    const std::size_t kept = std::strlen(kKeptSuffix);
    const std::string temporary = EndsWith(name, kKeptSuffix) ? name.substr(0, name.size() - kept) : name;
    return temporary[temporary.size() - kRandomLength] == kFarMark;
}

bool CReplacingFileSet::CompleteInterrupted(const std::string& folder, const std::string& name, std::string* why) {
    const std::string home = folder.empty() ? std::string(".") : folder;
    const int lock = replacing::LockFolderWithin(home);
    if (lock < 0 && errno == EWOULDBLOCK) {
        LogError("Error: another process is saving into " + Quoted(home) + ": \"" + name +
                 "\" there is not read until it has ended");
        if (why != nullptr) {
            *why = "another program is saving into " + Quoted(home) + "; open it again once that save has ended";
        }
        return false;
    }
    if (lock < 0 && errno == ECANCELED) {
        LogError("Error: the wait for another process's save into " + Quoted(home) + " was given up: \"" + name +
                 "\" there is neither read nor written");
        if (why != nullptr) *why = replacing::WaitGivenUpWhy(home);
        return false;
    }
    CDescriptor descriptor(::open(home.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    EOutcome outcome = EOutcome::kNoRecord;  // no folder: nothing was left there
    CRecovery recovery(descriptor.Get(), home, replacing::RecordName(name));
    if (descriptor.Get() >= 0) outcome = recovery.Run();
    replacing::UnlockFolder(lock);
    if (outcome == EOutcome::kCompleted) ++t_completedSaves;
    if (outcome == EOutcome::kTakenBack) Tell({recovery.World(), recovery.Record(), recovery.TakenBack(), true});
    if (outcome != EOutcome::kRefused) return true;
    if (recovery.OffersAside()) Tell({recovery.World(), recovery.Record(), recovery.Why(), false});
    if (why != nullptr) *why = recovery.Why();
    return false;
}

std::vector<CReplacingFileSet::SStoppedSave> CReplacingFileSet::TakeStoppedSaves() {
    const std::lock_guard<std::mutex> hold(StoppedSavesMutex());
    return std::exchange(StoppedSaves(), {});
}

namespace {

// What a set-aside keeps of a stopped save lies beside the record set
// aside, in the folder named after it with kAsideFilesSuffix, each under
// its file's path below the record's folder and a suffix that says which
// bytes it holds.
constexpr char kAsideFilesSuffix[] = ".files";
constexpr char kBeforeSuffix[] = ".before-the-save";
constexpr char kWrittenSuffix[] = ".written-by-the-save";
constexpr char kEitherSuffix[] = ".before-or-written-by-the-save";
// How deep below the record's folder the leftovers of a save whose record
// cannot be read are looked for: a world's files lie in its folder and in
// the folders the project names, a few levels at most.
constexpr int kAsideDepth = 4;

// One file a stopped save was writing, as the set-aside finds it.
struct SAsideFile {
    std::string folder;     // relative to the record's folder ("" the folder itself)
    std::string name;       // the file's name there
    std::string temporary;  // the name of its new bytes while the save ran, when there
    std::string kept;       // the second name the save gave, when there
    bool known = false;     // from a record that can be read: the flags below hold
    bool existed = true;
    bool wasKept = false;
    bool reached = true;  // its folder lies inside the record's without a link

    std::string Relative() const { return folder.empty() ? name : folder + "/" + name; }
};

// Which bytes a file of a stopped save holds, as what the save left shows:
// its bytes from before the save (the same as its kept copy), the bytes the
// save wrote (the same as its temporary or the copy made of it), other
// bytes than its kept copy's (while the record stays, a temporary goes by
// its rename over the file: so, as far as the disk can tell, the new ones),
// no file, or none of these.
enum class EHolds { kBefore, kWritten, kReplaced, kMissing, kUnknown };
constexpr int kHoldsKinds = 5;

// Which bytes the second name a save gave a file holds: the file's bytes
// from before the save (the old file kept), those the save wrote (the copy
// a new file is put in place from), or where the record cannot be read and
// the bytes do not tell, either.
enum class EKept { kBefore, kWritten, kEither };

EKept KeptHolds(int folder, const SAsideFile& file) {
    if (file.known) return file.wasKept ? EKept::kBefore : file.existed ? EKept::kEither : EKept::kWritten;
    // The copy of a new file is made from its temporary, which stays.
    if (file.temporary.empty()) return EKept::kEither;
    return SameFileAt(folder, file.kept, file.temporary) ? EKept::kWritten : EKept::kBefore;
}

EHolds HoldsOf(int folder, const SAsideFile& file) {
    if (!file.reached || !ExistsAt(folder, file.name)) return file.reached ? EHolds::kMissing : EHolds::kUnknown;
    const bool hasTemporary = !file.temporary.empty();
    const bool hasKept = !file.kept.empty();
    if (file.known && !file.existed) {
        // No file was there before: the file holds what the save wrote
        // where its temporary or the copy made of it proves it.
        const bool written = (hasTemporary && SameFileAt(folder, file.temporary, file.name)) ||
                             (hasKept && SameFileAt(folder, file.kept, file.name));
        return written ? EHolds::kWritten : EHolds::kUnknown;
    }
    if (file.known && !file.wasKept) return EHolds::kUnknown;
    if (hasTemporary && SameFileAt(folder, file.temporary, file.name)) return EHolds::kWritten;
    if (!hasKept || KeptHolds(folder, file) != EKept::kBefore) return EHolds::kUnknown;
    if (SameFileAt(folder, file.kept, file.name)) return EHolds::kBefore;
    // While the record stays, the temporary goes only by its rename over
    // the file.
    return hasTemporary ? EHolds::kUnknown : EHolds::kReplaced;
}

// The files the readable record names, with their leftovers.
std::vector<SAsideFile> FilesOfRecord(int home, const std::vector<replacing::SRecordEntry>& entries) {
    std::vector<SAsideFile> files;
    for (const replacing::SRecordEntry& entry : entries) {
        SAsideFile file;
        const std::size_t slash = entry.relative.rfind('/');
        file.folder = slash == std::string::npos ? std::string() : entry.relative.substr(0, slash);
        file.name = slash == std::string::npos ? entry.relative : entry.relative.substr(slash + 1);
        file.known = true;
        file.existed = (entry.flags & replacing::kExistedFlag) != 0;
        file.wasKept = file.existed && (entry.flags & replacing::kKeptFlag) != 0;
        EWalk walk;
        const CDescriptor folder = WalkTo(home, file.folder, &walk);
        file.reached = walk != EWalk::kBeyond;
        const std::string temporary = file.name + replacing::kTemporaryTag + entry.random;
        struct stat info;
        if (walk == EWalk::kInside && StatAt(folder.Get(), temporary, &info) && S_ISREG(info.st_mode)) {
            file.temporary = temporary;
        }
        const std::string kept = replacing::KeptName(temporary);
        if (walk == EWalk::kInside && (file.wasKept || !file.existed) && StatAt(folder.Get(), kept, &info) &&
            S_ISREG(info.st_mode)) {
            file.kept = kept;
        }
        files.push_back(std::move(file));
    }
    return files;
}

// The leftovers below the record's folder when its record cannot be read,
// by the file each was left for; none that a readable record there names
// (another save's, which its open completes).
void FindLeftovers(int home, const std::string& relative, const std::string& record, int depth,
                   std::map<std::string, SAsideFile>& found, std::set<std::string>& named) {
    EWalk walk;
    const CDescriptor folder = WalkTo(home, relative, &walk);
    if (walk != EWalk::kInside) return;
    const std::string base = relative.empty() ? std::string() : relative + "/";
    const std::vector<std::string> names = NamesIn(folder.Get());
    for (const std::string& name : names) {
        if (!replacing::IsRecordName(name) || (relative.empty() && name == record)) continue;
        std::uint8_t kind = 0;
        std::vector<replacing::SRecordEntry> entries;
        std::string why;
        bool missing = false;
        if (!replacing::ReadRecordAt(folder.Get(), name, &kind, &entries, &why, &missing)) continue;
        for (const replacing::SRecordEntry& entry : entries) {
            const std::string temporary = base + entry.relative + replacing::kTemporaryTag + entry.random;
            named.insert(temporary);
            named.insert(replacing::KeptName(temporary));
        }
    }
    for (const std::string& name : names) {
        struct stat info;
        if (!StatAt(folder.Get(), name, &info)) continue;
        if (S_ISDIR(info.st_mode)) {
            if (depth < kAsideDepth) FindLeftovers(home, base + name, record, depth + 1, found, named);
            continue;
        }
        if (!S_ISREG(info.st_mode) || !CReplacingFile::IsLeftoverName(name) || named.contains(base + name)) continue;
        const bool isKept = replacing::EndsWith(name, replacing::kKeptSuffix);
        const std::string temporary = isKept ? name.substr(0, name.size() - std::strlen(replacing::kKeptSuffix)) : name;
        const std::string target =
            temporary.substr(0, temporary.size() - replacing::kRandomLength - std::strlen(replacing::kTemporaryTag));
        // A record's own temporary holds no file of the world.
        if (replacing::IsRecordName(target)) continue;
        SAsideFile& file = found[base + temporary];
        file.folder = relative;
        file.name = target;
        (isKept ? file.kept : file.temporary) = name;
    }
}

// Makes (or opens) the folder `relative` below the open folder `base`,
// part by part, never through a link; -1 when it cannot be.
CDescriptor MakeFoldersAt(int base, const std::string& relative) {
    CDescriptor folder(::dup(base));
    for (std::size_t start = 0; folder.Get() >= 0 && start < relative.size();) {
        std::size_t end = relative.find('/', start);
        if (end == std::string::npos) end = relative.size();
        const std::string part = relative.substr(start, end - start);
        start = end + 1;
        if (::mkdirat(folder.Get(), part.c_str(), 0777) != 0 && errno != EEXIST) return CDescriptor();
        folder.Reset(::openat(folder.Get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    return folder;
}

// A second name (a copy where the file system makes none) of `name` in
// `from` under `wanted` in `to`, or under `wanted` and "-2", "-3"... where
// that is taken; the name made, "" with errno set when none could be.
std::string KeepUnder(int from, const std::string& name, int to, const std::string& wanted) {
    for (int n = 1; n < 1000; ++n) {
        const std::string each = wanted + (n > 1 ? "-" + std::to_string(n) : std::string());
        if (replacing::LinkFile(from, name, to, each)) return each;
        if (replacing::IsNoLinkError(errno) && replacing::CopyFile(from, name, to, each)) return each;
        if (errno != EEXIST) return std::string();
    }
    errno = EEXIST;
    return std::string();
}

}  // namespace

std::vector<CReplacingFileSet::SStoppedSave> CReplacingFileSet::TakeTakenBackSaves() {
    const std::lock_guard<std::mutex> hold(StoppedSavesMutex());
    std::vector<SStoppedSave>& saves = StoppedSaves();
    std::vector<SStoppedSave> taken;
    for (SStoppedSave& save : saves) {
        if (save.takenBack) taken.push_back(std::move(save));
    }
    std::erase_if(saves, [](const SStoppedSave& save) { return save.takenBack; });
    return taken;
}

int CReplacingFileSet::CompletedSaves() { return t_completedSaves; }

std::string CReplacingFileSet::AsideName(const std::string& record) {
    for (int n = 1;; ++n) {
        const std::string aside = record + kAsideSuffix + (n > 1 ? "-" + std::to_string(n) : std::string());
        struct stat info;
        if (::lstat(aside.c_str(), &info) != 0 && errno == ENOENT &&
            ::lstat((aside + kAsideFilesSuffix).c_str(), &info) != 0 && errno == ENOENT) {
            return aside;
        }
        if (n >= 1000) return std::string();
    }
}

bool CReplacingFileSet::SetRecordAside(const std::string& record, std::string* aside, std::string* why) {
    const std::string folder = replacing::FolderOf(record);
    const std::string name = record.substr(record.rfind('/') == std::string::npos ? 0 : record.rfind('/') + 1);
    const auto fail = [&](const std::string& reason) {
        LogError("Error: the record " + Quoted(record) + " of a stopped save cannot be set aside: " + reason);
        if (why != nullptr) *why = "the record " + Quoted(record) + " cannot be set aside: " + reason;
        return false;
    };
    if (!replacing::IsRecordName(name)) return fail("it is no record's name");
    const int lock = replacing::LockFolder(folder, false);
    if (lock < 0 && errno == EWOULDBLOCK) return fail("another program is saving into " + Quoted(folder));
    const auto failLocked = [&](const std::string& reason) {
        replacing::UnlockFolder(lock);
        return fail(reason);
    };
    if (replacing::WritesFailForTesting()) return failLocked(std::strerror(EROFS));
    *aside = AsideName(record);
    if (aside->empty()) return failLocked(std::strerror(EEXIST));
    const CDescriptor home(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (home.Get() < 0) return failLocked(std::strerror(errno));

    // The files of the save and what it left beside them, as the record
    // names them, or as their names show where it cannot be read.
    std::uint8_t kind = 0;
    std::vector<replacing::SRecordEntry> entries;
    std::string unusable;
    bool missing = false;
    const bool usable = replacing::ReadRecordAt(home.Get(), name, &kind, &entries, &unusable, &missing);
    if (missing) return failLocked(std::strerror(ENOENT));
    std::vector<SAsideFile> files;
    if (usable) {
        files = FilesOfRecord(home.Get(), entries);
    } else {
        std::map<std::string, SAsideFile> found;
        std::set<std::string> named;
        FindLeftovers(home.Get(), "", name, 0, found, named);
        for (auto& [key, file] : found) files.push_back(std::move(file));
    }

    // Which bytes each file holds, judged before anything moves.
    std::vector<EHolds> holds;
    for (const SAsideFile& file : files) {
        EWalk walk;
        const CDescriptor at = WalkTo(home.Get(), file.folder, &walk);
        holds.push_back(walk == EWalk::kInside ? HoldsOf(at.Get(), file) : HoldsOf(-1, file));
    }

    // What the save left is given a second name beside the record set
    // aside before the record goes, and loses its first one only after:
    // stopped at any point, no byte of it is gone.
    const std::string kept = *aside + kAsideFilesSuffix;
    const std::string keptName = kept.substr(kept.rfind('/') == std::string::npos ? 0 : kept.rfind('/') + 1);
    struct SMoved {
        std::size_t file;
        std::string from;  // the leftover's name in its folder
        std::string to;    // its path below `kept`
        EKept holds;       // what `to` holds (kWritten for a temporary)
    };
    std::vector<SMoved> moved;
    bool madeFolder = false;
    std::string failure;
    for (std::size_t i = 0; i < files.size() && failure.empty(); ++i) {
        const SAsideFile& file = files[i];
        if (file.temporary.empty() && file.kept.empty()) continue;
        EWalk walk;
        const CDescriptor from = WalkTo(home.Get(), file.folder, &walk);
        if (walk != EWalk::kInside) continue;
        if (!madeFolder) {
            if (::mkdirat(home.Get(), keptName.c_str(), 0777) != 0) {
                failure = Quoted(kept) + ": " + std::strerror(errno);
                break;
            }
            madeFolder = true;
        }
        const CDescriptor keptFolder(
            ::openat(home.Get(), keptName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        const CDescriptor to = keptFolder.Get() >= 0 ? MakeFoldersAt(keptFolder.Get(), file.folder) : CDescriptor();
        const std::string base = file.folder.empty() ? std::string() : file.folder + "/";
        if (to.Get() < 0) {
            failure = Quoted(replacing::JoinPath(kept, file.folder)) + ": " + std::strerror(errno);
            break;
        }
        for (const std::string& left : {file.temporary, file.kept}) {
            if (left.empty()) continue;
            const EKept holds = left == file.kept ? KeptHolds(from.Get(), file) : EKept::kWritten;
            const char* suffix = holds == EKept::kBefore    ? kBeforeSuffix
                                 : holds == EKept::kWritten ? kWrittenSuffix
                                                            : kEitherSuffix;
            const std::string made = KeepUnder(from.Get(), left, to.Get(), file.name + suffix);
            if (made.empty()) {
                failure = Quoted(replacing::JoinPath(folder, base + left)) + ": " + std::strerror(errno);
                break;
            }
            moved.push_back({i, left, base + made, holds});
        }
    }
    bool ok = failure.empty();
    int error = 0;
    if (ok) {
        // Never over a file: a name taken meanwhile is no record's.
        const std::string asideName = aside->substr(aside->rfind('/') == std::string::npos ? 0 : aside->rfind('/') + 1);
        ok = ::renameat2(home.Get(), name.c_str(), home.Get(), asideName.c_str(), RENAME_NOREPLACE) == 0;
        if (!ok && (errno == EINVAL || errno == ENOSYS)) {
            // A file system without that rename: a second name, then the
            // first one goes.
            ok = ::linkat(home.Get(), name.c_str(), home.Get(), asideName.c_str(), 0) == 0 &&
                 ::unlinkat(home.Get(), name.c_str(), 0) == 0;
        }
        error = errno;
        failure = ok ? std::string() : std::string(std::strerror(error));
    }
    if (!ok) {
        // Nothing is set aside: the second names go again.
        if (madeFolder) {
            std::error_code ignored;
            std::filesystem::remove_all(kept, ignored);
        }
        replacing::UnlockFolder(lock);
        return fail(failure);
    }
    for (const SMoved& each : moved) {
        const SAsideFile& file = files[each.file];
        EWalk walk;
        const CDescriptor from = WalkTo(home.Get(), file.folder, &walk);
        if (walk == EWalk::kInside && replacing::UnlinkAt(from.Get(), each.from)) continue;
        LogError("Error: " + Quoted(replacing::JoinPath(folder, replacing::JoinPath(file.folder, each.from))) +
                 ", kept as " + Quoted(replacing::JoinPath(kept, each.to)) + ", cannot be removed: " +
                 std::strerror(errno));
    }
    replacing::SyncFolder(folder);
    replacing::UnlockFolder(lock);
    LogLine(("Set aside the record " + Quoted(record) + " of a stopped save as " + Quoted(*aside) +
             ": the files it names are opened as they are" +
             (moved.empty() ? std::string() : ", what the save left beside them is kept in " + Quoted(kept)))
                .c_str());

    // The box after the open: which bytes each file holds, and where the
    // rest is.
    std::vector<std::string> lists[kHoldsKinds];
    for (std::size_t i = 0; i < files.size(); ++i) lists[static_cast<int>(holds[i])].push_back(files[i].Relative());
    const std::string world = record.substr(0, record.size() - std::strlen(replacing::kRecordSuffix));
    std::string text = "The record " + Quoted(record) + " of the save of " + Quoted(world) + " that was stopped part "
                       "way was set aside as " + Quoted(*aside) + ", which no open takes: the files are left as they "
                       "are.";
    if (!usable) {
        text += "\nThat record cannot be read: the files below are those beside which a save left something.";
    }
    const char* heads[kHoldsKinds] = {
        "Files holding the bytes from before that save: ", "Files holding the bytes that save wrote: ",
        "Files holding other bytes than those from before that save (which are kept), as its renames leave them: ",
        "Files of that save that are not there: ", "Files whose bytes cannot be told from what that save left: "};
    for (int list = 0; list < kHoldsKinds; ++list) {
        if (!lists[list].empty()) text += "\n" + std::string(heads[list]) + NamedList(lists[list]) + ".";
    }
    if (moved.empty()) {
        text += "\nThat save left nothing beside the files.";
    } else {
        constexpr std::size_t kNamed = 8;
        text += "\nWhat that save left beside the files is kept in " + Quoted(kept) + ": ";
        for (std::size_t i = 0; i < moved.size() && i < kNamed; ++i) {
            const std::string relative = files[moved[i].file].Relative();
            text += (i > 0 ? "; " : "") + Quoted(moved[i].to) +
                    (moved[i].holds == EKept::kBefore    ? " holds " + Quoted(relative) + " as it was before that save"
                     : moved[i].holds == EKept::kWritten ? " holds the bytes that save wrote for " + Quoted(relative)
                                                         : " holds " + Quoted(relative) + " as it was before that save "
                                                           "or the bytes that save wrote for it (which, what it left "
                                                           "does not tell)");
        }
        if (moved.size() > kNamed) text += "; and " + std::to_string(moved.size() - kNamed) + " more";
        text += ".";
    }
    SStoppedSave told{world, *aside, text, false};
    told.setAside = true;
    Tell(std::move(told));
    return true;
}

void CReplacingFileSet::RemoveLeftovers(const std::string& folder, const std::string& name,
                                        const std::vector<std::string>& others) {
    const std::string home = folder.empty() ? std::string(".") : folder;
    const int lock = replacing::LockFolder(home, false);
    if (lock < 0 && errno == EWOULDBLOCK) {
        LogLine(("Another process is saving into \"" + home + "\": what a stopped save left there is kept").c_str());
        return;
    }
    CDescriptor descriptor(::open(home.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // While the world's own record stays, what it names stays with it.
    if (descriptor.Get() >= 0 && !ExistsAt(descriptor.Get(), replacing::RecordName(name))) {
        // No record of this world is left: every temporary or kept copy no
        // record names is of a save that died before its commit, and the
        // files it was to replace are as they were.
        std::vector<std::string> folders = {""};
        for (const std::string& other : others) {
            const std::string relative = replacing::RelativePath(home, other);
            if (!relative.empty()) replacing::AddOnce(folders, relative);
        }
        CNamedByRecords records;
        // The world's own folder and its Textures hold no far file of its
        // own saves: a far leftover there is another world's (a project
        // reaching this folder through a link), whose record this open may
        // not see.
        for (const std::string& each : folders) {
            RemoveLeftoversIn(descriptor.Get(), home, each, records, each.empty() || each == "Textures");
        }
    }
    replacing::UnlockFolder(lock);
}

bool CReplacingFileSet::FinishInterrupted(const std::string& folder, const std::string& name,
                                          const std::vector<std::string>& others, std::string* why) {
    if (!CompleteInterrupted(folder, name, why)) return false;
    RemoveLeftovers(folder, name, others);
    return true;
}

bool CReplacingFileSet::SaveWaits(const std::string& folder, const std::string& name) {
    const std::string home = folder.empty() ? std::string(".") : folder;
    struct stat info;
    if (::lstat(replacing::JoinPath(home, replacing::RecordName(name)).c_str(), &info) == 0) return true;
    return OtherProcessSaves(home);
}

bool CReplacingFileSet::OtherProcessSaves(const std::string& folder) {
    const int lock = replacing::LockFolder(folder.empty() ? std::string(".") : folder, false);
    if (lock < 0) return errno == EWOULDBLOCK;
    replacing::UnlockFolder(lock);
    return false;
}

bool CReplacingFileSet::LastWaitGivenUp() { return replacing::t_waitGivenUp; }

bool CReplacingFileSet::RecordBeside(const std::string& file) {
    const std::size_t slash = file.rfind('/');
    const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    struct stat info;
    return ::lstat(replacing::JoinPath(replacing::FolderOf(file), replacing::RecordName(name)).c_str(), &info) == 0;
}

void CReplacingFile::LockWaitForTesting(int milliseconds, void (*beforeTry)()) {
    replacing::g_lockWait = milliseconds;
    replacing::g_beforeLockTry = beforeTry;
}

namespace {

// The file as the system finds it: its folder with every link resolved.
std::string RealFile(const std::string& path) {
    char real[PATH_MAX];
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (::realpath(replacing::FolderOf(path).c_str(), real) == nullptr) return path;
    return replacing::JoinPath(real, name);
}

}  // namespace

bool CReplacingFileSet::CompleteSavesNaming(const std::string& path, std::string* why) {
    CRecordsNaming records;
    const std::string self = RealFile(path);
    for (const CRecordsNaming::SNaming& naming : records.Naming(path)) {
        // A record that cannot be read may name the file, but the file is
        // whole (a save renames each file into place whole): it is read,
        // and no save writes over it (NamedByWaitingSave).
        if (naming.entry == 0) continue;
        if (naming.record->World() == self) continue;  // the file's own save: its open completes it
        const std::string world = naming.World();
        std::string reason;
        if (CompleteInterrupted(naming.folder, naming.record->WorldName(), &reason)) {
            continue;
        }
        LogError("Error: " + Quoted(path) + " is not read or written: it is a file of the save of " + Quoted(world) +
                 " that was stopped part way, which cannot be completed");
        if (why != nullptr) {
            *why = "it is a file of the save of " + Quoted(world) + " that was stopped part way, which is completed "
                   "before the file is read or written, and " + reason;
        }
        return false;
    }
    return true;
}

std::string CReplacingFileSet::WaitingSaveNaming(const std::string& path) {
    CRecordsNaming records;
    const std::string self = RealFile(path);
    for (const CRecordsNaming::SNaming& naming : records.Naming(path)) {
        if (naming.entry != 0 && naming.record->World() != self) return naming.World();
    }
    return std::string();
}

bool replacing::NamedByWaitingSave(const std::vector<std::string>& targets, std::string* target, std::string* why) {
    CRecordsNaming records;
    for (const std::string& each : targets) {
        const std::vector<CRecordsNaming::SNaming> naming = records.Naming(each);
        if (naming.empty()) continue;
        const CRecordsNaming::SRecord& record = *naming.front().record;
        const std::string world = naming.front().World();
        const std::string path = naming.front().Path();
        *target = each;
        if (naming.front().entry != 0) {
            LogError("Error: " + Quoted(each) + " is not written over: entry " +
                     std::to_string(naming.front().entry) + " of the record " + Quoted(path) +
                     " of a save that was stopped part way names it");
            *why = Quoted(each) + " is a file of the save of " + Quoted(world) + " that was stopped part way, whose "
                   "record " + Quoted(path) + " waits for it to be completed; written over, the file would "
                   "keep that save from ever being completed. Open " + Quoted(world) + ", which completes that "
                   "save, then save again.";
        } else {
            LogError("Error: " + Quoted(each) + " is not written over: the record " + Quoted(path) +
                     " of a save that was stopped part way, which cannot be used (" + record.why +
                     "), may name it");
            *why = "The record " + Quoted(path) + " of the save of " + Quoted(world) + " that was stopped "
                   "part way cannot be used (" + record.why + "), and it may name " + Quoted(each) +
                   ", so that file is not written over. Open " + Quoted(world) + " to learn what to do, or move "
                   "the record out of its folder, then save again.";
        }
        return true;
    }
    return false;
}
