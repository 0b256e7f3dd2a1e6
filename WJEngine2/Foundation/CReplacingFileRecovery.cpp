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
// No set of a save names more files; a record beyond it is not ours.
constexpr std::uint64_t kMaxRecordBytes = 64u << 20;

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

bool ReadRecord(const std::string& path, std::uint8_t* kind, std::vector<SRecordEntry>* entries, std::string* why) {
    why->clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        *why = std::strerror(errno);
        return false;
    }
    std::string bytes;
    char buffer[65536];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
        bytes.append(buffer, got);
        if (bytes.size() > kMaxRecordBytes) break;
    }
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);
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
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0 ||
        bytes.size() > kMaxRecordBytes) {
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

bool Exists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// The names of the regular files of a folder, sorted.
std::vector<std::string> FilesOf(const std::string& folder) {
    std::vector<std::string> names;
    DIR* directory = ::opendir(folder.c_str());
    if (directory == nullptr) return names;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string name = entry->d_name;
        struct stat info;
        if (::lstat(replacing::JoinPath(folder, name).c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
            names.push_back(name);
        }
    }
    ::closedir(directory);
    std::sort(names.begin(), names.end());
    return names;
}

void LogError(const std::string& line) { WJ_LOG_FAILURE(line.c_str()); }

void RemoveLeftoversIn(const std::string& folder, const std::function<bool(const std::string&)>& isLeftover) {
    for (const std::string& name : FilesOf(folder)) {
        if (!isLeftover(name)) continue;
        const std::string path = replacing::JoinPath(folder, name);
        if (::unlink(path.c_str()) == 0) {
            LogLine(("Removed \"" + path + "\", left by a save that was stopped part way").c_str());
        }
    }
}

struct SRecordedFile {
    std::string target;
    std::string temporary;
    std::string kept;
    bool existed;
    bool wasKept;  // the old file was kept under `kept` before the renames
};

// Puts each new file of the record in place; false (logged) at the first
// that cannot be.
bool PutInPlace(const std::string& record, const std::vector<SRecordedFile>& files) {
    for (const SRecordedFile& file : files) {
        if (Exists(file.temporary)) {
            if (std::rename(file.temporary.c_str(), file.target.c_str()) != 0) {
                LogError("Error: completing the save recorded in \"" + record + "\": \"" + file.target +
                         "\": " + std::strerror(errno));
                return false;
            }
        } else if (!Exists(file.target)) {
            LogError("Error: completing the save recorded in \"" + record + "\": \"" + file.target +
                     "\" and its new bytes are missing");
        }
    }
    return true;
}

// Puts each old file of the record back (a file that was not there goes);
// false (logged) when one cannot be.
bool TakeBack(const std::string& record, const std::vector<SRecordedFile>& files) {
    bool whole = true;
    for (const SRecordedFile& file : files) {
        if (Exists(file.kept)) {
            if (std::rename(file.kept.c_str(), file.target.c_str()) != 0) {
                LogError("Error: taking back the save recorded in \"" + record + "\": \"" + file.target + "\": " +
                         std::strerror(errno));
                whole = false;
                continue;
            }
        } else if (!file.existed && !Exists(file.temporary)) {
            ::unlink(file.target.c_str());  // put in place by the save: there was no file before
        } else if (file.existed && !file.wasKept && !Exists(file.temporary)) {
            // (A kept file that is gone was put back already.)
            LogError("Error: taking back the save recorded in \"" + record + "\": the old \"" + file.target +
                     "\" was not kept");
            whole = false;
        }
        ::unlink(file.temporary.c_str());
        ::unlink(file.kept.c_str());  // a second link to the file in place
    }
    return whole;
}

// Completes the set the record names; when that cannot be done (or the
// record is of a failed rename), takes it back whole. False (logged) when
// neither can be done.
bool CompleteRecord(const std::string& folder, const std::string& name) {
    const std::string record = replacing::JoinPath(folder, name);
    std::uint8_t kind = 0;
    std::vector<replacing::SRecordEntry> entries;
    std::string why;
    if (!replacing::ReadRecord(record, &kind, &entries, &why)) {
        if (why.empty()) return true;  // not a record of this editor: not ours to read or remove
        LogError("Error: the record \"" + record + "\" of a save that was stopped part way cannot be used: " + why +
                 "; the files of that save are left as they are");
        return false;
    }
    std::vector<SRecordedFile> files;
    std::vector<std::string> folders;
    for (const replacing::SRecordEntry& entry : entries) {
        const std::string target = replacing::JoinPath(folder, entry.relative);
        const std::string temporary = target + replacing::kTemporaryTag + entry.random;
        const bool existed = (entry.flags & replacing::kExistedFlag) != 0;
        files.push_back({target, temporary, replacing::KeptName(temporary), existed,
                         (entry.flags & replacing::kKeptFlag) != 0});
        replacing::AddOnce(folders, replacing::FolderOf(target));
    }
    const bool forward = kind == replacing::kForward && PutInPlace(record, files);
    const bool whole = forward || TakeBack(record, files);
    for (const std::string& touched : folders) replacing::SyncFolder(touched);
    if (!whole) return false;
    for (const SRecordedFile& file : files) ::unlink(file.kept.c_str());
    ::unlink(record.c_str());
    replacing::SyncFolder(folder);
    LogLine(((forward ? "Completed the save that was stopped part way, as recorded in \""
                      : "Took back the save that was stopped part way, as recorded in \"") +
             record + "\": " + std::to_string(entries.size()) + " files")
                .c_str());
    return true;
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
    RemoveLeftoversIn(folder, [&](const std::string& name) {
        return name.compare(0, file.size(), file) == 0 && IsLeftoverName(name) &&
               (name.size() == length || name.size() == length + std::strlen(replacing::kKeptSuffix));
    });
    replacing::UnlockFolder(lock);
}

bool CReplacingFileSet::FinishInterrupted(const std::string& folder, const std::vector<std::string>& others) {
    const std::string home = folder.empty() ? std::string(".") : folder;
    const int lock = replacing::LockFolder(home, false);
    if (lock < 0 && errno == EWOULDBLOCK) {
        LogLine(("Another process is saving into \"" + home + "\": what a stopped save left there is kept").c_str());
        return true;
    }
    bool whole = true;
    for (const std::string& name : FilesOf(home)) {
        if (replacing::IsRecordName(name)) whole = CompleteRecord(home, name) && whole;
    }
    if (whole) {
        // No record is left: every temporary or kept copy is of a save that
        // died before its commit, and the files it was to replace are as
        // they were.
        std::vector<std::string> folders = {home};
        for (const std::string& other : others) replacing::AddOnce(folders, other);
        for (const std::string& each : folders) RemoveLeftoversIn(each, CReplacingFile::IsLeftoverName);
    }
    replacing::UnlockFolder(lock);
    return whole;
}
