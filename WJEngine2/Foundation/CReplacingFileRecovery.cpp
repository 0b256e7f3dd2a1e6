// Completing what a save left when its process died: the commit records of
// sets and the temporaries and kept copies of replacing files, recognised
// by their names (ReplacingFileRecord.h), and the names and the record
// those leave.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include "WJEngine2/Foundation/BinaryStream.h"
#include "WJEngine2/Foundation/CReplacingFile.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/ReplacingFileRecord.h"

namespace replacing {

namespace {

constexpr char kMagic[8] = {'W', 'J', 'S', 'A', 'V', 'E', '1', '\n'};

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

int LockFolder(const std::string& folder, bool wait) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return -1;
    int result;
    do {
        result = ::flock(descriptor, LOCK_EX | (wait ? 0 : LOCK_NB));
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int error = errno;
        ::close(descriptor);
        errno = error;
        return -1;
    }
    return descriptor;
}

void UnlockFolder(int lock) {
    if (lock >= 0) ::close(lock);
}

bool WriteRecord(const std::string& path, std::uint8_t kind, const std::vector<SRecordEntry>& entries, int* error) {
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
    const int descriptor = ::mkstemp(temporary.data());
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
// kBeyond when a part is a link, no folder, or cannot be entered.
CDescriptor WalkTo(int home, const std::string& relative, EWalk* walk) {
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
    if (replacing::LinkFile(folder, temporary, folder, target)) return true;
    if (!replacing::IsNoLinkError(errno)) return false;
    ::unlinkat(folder, staging.c_str(), 0);
    if (!replacing::CopyFile(folder, temporary, folder, staging)) return false;
    if (::renameat(folder, staging.c_str(), folder, target.c_str()) == 0) return true;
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

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// What completing one recorded file does.
enum class EForward { kNothing, kPlace, kReplace, kCannot };

// Judges how the file can be completed; "" when it can (or cannot, a folder
// standing in the way: `*step` kCannot), else why completing it would touch
// a file the save did not make.
std::string JudgeForward(int folder, const SRecordedFile& file, EForward* step) {
    *step = EForward::kNothing;
    struct stat temporary;
    struct stat target;
    const bool hasTarget = StatAt(folder, file.name, &target);
    if (!StatAt(folder, file.temporary, &temporary)) return "";  // in place already, or never written
    if (!S_ISREG(temporary.st_mode)) return "its new file " + Quoted(file.temporary) + " is not a plain file";
    if (!file.existed) {
        if (!hasTarget) *step = EForward::kPlace;
        else if (!SameFileAt(folder, file.temporary, file.name))
            return "a file the save did not make is at " + Quoted(file.relative);
        return "";
    }
    if (file.wasKept) {
        // The old file is replaced only while the save's second name of it
        // proves it is the one the save kept.
        if (hasTarget && !SameFileAt(folder, file.kept, file.name))
            return Quoted(file.relative) + " is not the file the save kept";
        *step = EForward::kReplace;
        return "";
    }
    if (hasTarget && S_ISDIR(target.st_mode)) {
        *step = EForward::kCannot;  // a folder is in the way, as it was for the save
        return "";
    }
    if (!hasTarget) {
        *step = EForward::kReplace;
        return "";
    }
    return Quoted(file.relative) + " is not the file the save kept";
}

class CRecovery {
public:
    CRecovery(int home, const std::string& homePath, const std::string& record)
        : m_home(home), m_record(replacing::JoinPath(homePath, record)), m_recordName(record) {}

    // Completes the set the record names; when that cannot be done (or the
    // record is of a failed rename), takes it back whole. False (one line
    // logged) when the record cannot be used or neither can be done; true
    // when there is no record.
    bool Run() {
        std::uint8_t kind = 0;
        std::vector<replacing::SRecordEntry> entries;
        std::string why;
        bool missing = false;
        if (!replacing::ReadRecordAt(m_home, m_recordName, &kind, &entries, &why, &missing)) {
            if (missing) return true;
            // The record's own name: whatever is there, the files it may
            // name are left as they are.
            return Refuse(why.empty() ? "it is not a record of a save" : why);
        }
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const replacing::SRecordEntry& entry = entries[i];
            SRecordedFile file;
            file.relative = entry.relative;
            const std::size_t slash = entry.relative.rfind('/');
            file.folder = slash == std::string::npos ? std::string() : entry.relative.substr(0, slash);
            file.name = slash == std::string::npos ? entry.relative : entry.relative.substr(slash + 1);
            file.temporary = file.name + replacing::kTemporaryTag + entry.random;
            file.kept = replacing::KeptName(file.temporary);
            file.existed = (entry.flags & replacing::kExistedFlag) != 0;
            file.wasKept = file.existed && (entry.flags & replacing::kKeptFlag) != 0;
            EWalk walk;
            WalkTo(m_home, file.folder, &walk);
            if (walk == EWalk::kBeyond) {
                return Refuse("entry " + std::to_string(i + 1) + " (" + Quoted(entry.relative) +
                              ") lies behind a symbolic link or a file, outside its folder");
            }
            m_files.push_back(std::move(file));
        }
        bool forward = kind == replacing::kForward;
        if (forward) {
            bool possible = true;
            for (std::size_t i = 0; i < m_files.size(); ++i) {
                EWalk walk;
                const CDescriptor folder = WalkTo(m_home, m_files[i].folder, &walk);
                EForward step = EForward::kNothing;
                const std::string unproven =
                    walk == EWalk::kInside ? JudgeForward(folder.Get(), m_files[i], &step) : std::string();
                if (!unproven.empty()) return Refuse("entry " + std::to_string(i + 1) + ": " + unproven);
                if (step == EForward::kCannot) possible = false;
            }
            forward = possible && PutInPlace();
        }
        std::string failure;
        if (!forward && !TakeBack(&failure)) {
            LogError("Error: taking back the save that was stopped part way, as recorded in " + Quoted(m_record) +
                     ": " + failure + "; the files of that save are left as they are");
            SyncFolders();
            return false;
        }
        SyncFolders();
        ::unlinkat(m_home, m_recordName.c_str(), 0);
        replacing::SyncFolder(FolderPath(""));
        // The record gone, the second names go: kept old files, and the
        // temporaries that prove the new files.
        for (const SRecordedFile& file : m_files) {
            EWalk walk;
            const CDescriptor folder = WalkTo(m_home, file.folder, &walk);
            if (walk != EWalk::kInside) continue;
            ::unlinkat(folder.Get(), file.kept.c_str(), 0);
            ::unlinkat(folder.Get(), file.temporary.c_str(), 0);
        }
        std::string line = (forward ? "Completed the save that was stopped part way, as recorded in "
                                    : "Took back the save that was stopped part way, as recorded in ") +
                           Quoted(m_record) + ": " + std::to_string(m_files.size()) + " files";
        if (forward && m_missing > 0) {
            line += ", " + std::to_string(m_missing) + " of them missing with their new bytes";
        }
        if (!forward && m_left > 0) line += ", " + std::to_string(m_left) + " new ones it did not make left in place";
        if (forward && m_missing > 0) LogError("Error: " + line);
        else LogLine(line.c_str());
        return true;
    }

private:
    bool Refuse(const std::string& why) {
        LogError("Error: the record " + Quoted(m_record) + " of a save that was stopped part way cannot be used: " +
                 why + "; the files of that save are left as they are");
        return false;
    }

    std::string FolderPath(const std::string& folder) const {
        const std::string home = replacing::FolderOf(m_record);
        return folder.empty() ? home : replacing::JoinPath(home, folder);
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

    // Puts each new file of the record in place; false (logged) at the
    // first that cannot be.
    bool PutInPlace() {
        for (const SRecordedFile& file : m_files) {
            EWalk walk;
            const CDescriptor folder = WalkTo(m_home, file.folder, &walk);
            EForward step = EForward::kNothing;
            if (walk == EWalk::kInside) JudgeForward(folder.Get(), file, &step);
            const int at = folder.Get();
            if (step == EForward::kNothing && !(walk == EWalk::kInside && ExistsAt(at, file.name))) ++m_missing;
            const bool ok = step == EForward::kPlace
                                ? PlaceNewFileAt(at, file.temporary, file.kept, file.name)
                                : step != EForward::kReplace ||
                                      ::renameat(at, file.temporary.c_str(), at, file.name.c_str()) == 0;
            if (!ok) {
                LogError("Error: completing the save recorded in " + Quoted(m_record) + ": " +
                         Quoted(FolderPath(file.relative)) + ": " + std::strerror(errno));
                return false;
            }
        }
        return true;
    }

    // Puts each old file of the record back; a new file goes only where it
    // is proven the save's (its temporary is the same file). False with why
    // when an old file cannot be put back.
    bool TakeBack(std::string* failure) {
        bool whole = true;
        for (const SRecordedFile& file : m_files) {
            EWalk walk;
            const CDescriptor folder = WalkTo(m_home, file.folder, &walk);
            if (walk != EWalk::kInside) continue;
            const int at = folder.Get();
            if (file.wasKept && ExistsAt(at, file.kept)) {
                if (::renameat(at, file.kept.c_str(), at, file.name.c_str()) != 0) {
                    if (whole) *failure = Quoted(FolderPath(file.relative)) + ": " + std::strerror(errno);
                    whole = false;
                    continue;
                }
            } else if (!file.existed && ExistsAt(at, file.name)) {
                if (ExistsAt(at, file.temporary) && SameFileAt(at, file.temporary, file.name)) {
                    ::unlinkat(at, file.name.c_str(), 0);
                } else {
                    ++m_left;
                }
            }
            ::unlinkat(at, file.temporary.c_str(), 0);
        }
        return whole;
    }

    int m_home;
    std::string m_record;
    std::string m_recordName;
    std::vector<SRecordedFile> m_files;
    std::size_t m_missing = 0;
    std::size_t m_left = 0;
};

// The names (relative to the record's folder) another record in the folder
// names: its temporaries and kept copies are that save's, not leftovers.
// False when one cannot be read: its files are unknown.
bool CollectOtherRecords(int home, const std::string& homePath, const std::string& ours,
                         std::vector<std::string>* named) {
    bool known = true;
    for (const std::string& name : NamesIn(home)) {
        if (name == ours || !replacing::IsRecordName(name)) continue;
        std::uint8_t kind = 0;
        std::vector<replacing::SRecordEntry> entries;
        std::string why;
        bool missing = false;
        if (!replacing::ReadRecordAt(home, name, &kind, &entries, &why, &missing)) {
            if (!why.empty()) {
                LogLine(("The record " + Quoted(replacing::JoinPath(homePath, name)) +
                         " of another world's stopped save cannot be used (" + why +
                         "): what stopped saves left beside it is kept")
                            .c_str());
                known = false;
            }
            continue;
        }
        for (const replacing::SRecordEntry& entry : entries) {
            const std::string temporary = entry.relative + replacing::kTemporaryTag + entry.random;
            named->push_back(temporary);
            named->push_back(replacing::KeptName(temporary));
        }
    }
    std::sort(named->begin(), named->end());
    return known;
}

// Removes from the folder (`relative` below the record's folder, walked
// without links) every file named as a save's leftover, but the ones
// another record names.
void RemoveLeftoversIn(int home, const std::string& homePath, const std::string& relative,
                       const std::vector<std::string>& named) {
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
    for (const std::string& name : NamesIn(folder.Get())) {
        struct stat info;
        if (!CReplacingFile::IsLeftoverName(name) || !StatAt(folder.Get(), name, &info) || !S_ISREG(info.st_mode)) {
            continue;
        }
        const std::string mine = relative.empty() ? name : relative + "/" + name;
        if (std::binary_search(named.begin(), named.end(), mine)) continue;
        if (::unlinkat(folder.Get(), name.c_str(), 0) == 0) {
            LogLine(("Removed \"" + replacing::JoinPath(path, name) + "\", left by a save that was stopped part way")
                        .c_str());
        }
    }
}

}  // namespace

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

void CReplacingFile::RemoveLeftoversOf(const std::string& target) {
    const std::string folder = replacing::FolderOf(target);
    const std::string file = target.substr(target.rfind('/') == std::string::npos ? 0 : target.rfind('/') + 1);
    const std::size_t length = file.size() + std::strlen(replacing::kTemporaryTag) + replacing::kRandomLength;
    const int lock = replacing::LockFolder(folder, false);
    if (lock < 0 && errno == EWOULDBLOCK) return;  // a save into the folder is under way
    CDescriptor home(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::vector<std::string> named;
    if (home.Get() >= 0 && CollectOtherRecords(home.Get(), folder, "", &named)) {
        for (const std::string& name : NamesIn(home.Get())) {
            struct stat info;
            if (!StatAt(home.Get(), name, &info) || !S_ISREG(info.st_mode)) continue;
            if (name.compare(0, file.size(), file) != 0 || !IsLeftoverName(name) ||
                (name.size() != length && name.size() != length + std::strlen(replacing::kKeptSuffix)) ||
                std::binary_search(named.begin(), named.end(), name)) {
                continue;
            }
            if (::unlinkat(home.Get(), name.c_str(), 0) == 0) {
                LogLine(("Removed \"" + replacing::JoinPath(folder, name) +
                         "\", left by a save that was stopped part way")
                            .c_str());
            }
        }
    }
    replacing::UnlockFolder(lock);
}

bool CReplacingFileSet::FinishInterrupted(const std::string& folder, const std::string& name,
                                          const std::vector<std::string>& others) {
    const std::string home = folder.empty() ? std::string(".") : folder;
    const int lock = replacing::LockFolder(home, false);
    if (lock < 0 && errno == EWOULDBLOCK) {
        LogLine(("Another process is saving into \"" + home + "\": what a stopped save left there is kept").c_str());
        return true;
    }
    CDescriptor descriptor(::open(home.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (descriptor.Get() < 0) {
        replacing::UnlockFolder(lock);
        return true;  // no folder: nothing was left there
    }
    const std::string record = replacing::RecordName(name);
    const bool whole = CRecovery(descriptor.Get(), home, record).Run();
    std::vector<std::string> named;
    if (whole && CollectOtherRecords(descriptor.Get(), home, record, &named)) {
        // No record of this world is left: every temporary or kept copy
        // no other record names is of a save that died before its commit,
        // and the files it was to replace are as they were.
        std::vector<std::string> folders = {""};
        for (const std::string& other : others) {
            const std::string relative = replacing::RelativePath(home, other);
            if (!relative.empty()) replacing::AddOnce(folders, relative);
        }
        for (const std::string& each : folders) RemoveLeftoversIn(descriptor.Get(), home, each, named);
    }
    replacing::UnlockFolder(lock);
    return whole;
}
