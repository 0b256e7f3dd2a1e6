/*
 * Keeps a project record in memory and moves it to and from its binary file. Blocks live in four
 * parallel arrays and packs in two, so one index names an entry in each array of its group, and
 * the reserve and append helpers grow a group together. Loading runs from OpenFrom to
 * OpenFromBytes, which fills a copy of the record and swaps it in after the last field was read,
 * so a failed load leaves the record alone. Saving writes the same fields in the same order
 * through a replacing file. Look-ups are linear searches.
 */
#include "WJEngine2/World/CWorldProject.h"

#include <cfloat>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "WJEngine2/Foundation/BinaryFields.h"
#include "WJEngine2/Foundation/BinaryStream.h"
#include "WJEngine2/Foundation/CReplacingFile.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "platform/win32/Paths.h"

namespace {

// Thirteen characters and the closing zero fill the array exactly. The zero is part of the file,
// so sizeof, not strlen, is the length to write and compare.
const char kMagic[14] = "WLD!PRJ!V0.01";
// A project names at most one block and one pack per 16-bit ID; a file
// that lists more is outside the format.
constexpr std::int32_t kMaxEntries = 65536;
// Bytes of a block in the file at the least: an empty path, the ID, the
// load flag and a corner count of 0.
constexpr std::uint64_t kMinBlockBytes = 2 + 2 + 1 + 1;
// The number of corners written per block and the most accepted on reading; it has to match the
// size of SBlockBounds::corners.
constexpr int kCorners = 4;

const char kSaveError[] = "Error: CWorldProject :: SaveTo()";
const char kOpenError[] = "Error: CWorldProject :: OpenFrom()";
const char kFormatError[] = "Error: CWorldProject :: OpenFrom(), Invalid format";
const char kAddWJOError[] = "Error: CWorldProject :: AddWJO()";
const char kAddTextureError[] = "Error: CWorldProject :: AddTexture()";

// Copies a text into a field of `size` bytes; false for null or a text that
// does not fit (the field is then unchanged).
bool CopyIn(char* field, std::size_t size, const char* text) {
    if (text == nullptr) return false;
    const std::size_t length = std::strlen(text);
    // An equal length is refused too, since the closing zero needs a byte: a field of 128 takes at
    // most 127 characters.
    if (length >= size) return false;
    std::memcpy(field, text, length + 1);
    return true;
}

bool CopyOut(const char* field, char* out, std::size_t outSize) {
    if (out == nullptr) return false;
    const std::size_t length = std::strlen(field);
    if (length >= outSize) {
        // Empties the buffer so that a caller who ignores the result reads an empty text rather
        // than old contents. A size of 0 leaves no byte to write.
        if (outSize > 0) out[0] = '\0';
        return false;
    }
    std::memcpy(out, field, length + 1);
    return true;
}

// Equality ignoring the case of A to Z, as on lower-cased copies.
bool EqualNoCase(const char* a, const char* b) { return win32::EqualsNoCase(a, b); }

void ReplaceChar(char* text, char from, char to) {
    for (; *text != '\0'; ++text) {
        if (*text == from) *text = to;
    }
}

// A block of `count` items of T on the engine heap; null when it cannot be
// had. The caller constructs what needs it.
template <class T>
T* AllocArray(std::int32_t count) {
    // A count of 0 still asks for one item, so a null result means failure and not an empty
    // request. The memory is raw; no constructor runs here.
    return static_cast<T*>(EngineAlloc(sizeof(T) * static_cast<std::size_t>(count > 0 ? count : 1)));
}

}  // namespace

// ---------------------------------------------------------------- SBlockBounds

void SBlockBounds::UpdateBlockBounds() {
    // The mean of the corners, which need not be the middle of the box: corner x values 0, 0, 0
    // and 8 give a centre of 2, while the box runs from 0 to 8.
    centre = (corners[0] + corners[1] + corners[2] + corners[3]) / 4.0f;
    // Starting from the opposite extremes lets the first corner replace both ends. The maximum
    // starts at -FLT_MAX because FLT_MIN is a small positive number and would hide negative
    // corners.
    minimum.Set(FLT_MAX, FLT_MAX, FLT_MAX);
    maximum.Set(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (const CSpaceVertex& corner : corners) {
        if (corner.x < minimum.x) minimum.x = corner.x;
        if (corner.y < minimum.y) minimum.y = corner.y;
        if (corner.z < minimum.z) minimum.z = corner.z;
        if (corner.x > maximum.x) maximum.x = corner.x;
        if (corner.y > maximum.y) maximum.y = corner.y;
        if (corner.z > maximum.z) maximum.z = corner.z;
    }
}

// Uses the derived points, so UpdateBlockBounds must have run after the last change to the
// corners. With corners at x = 0, 0, 0 and 8 and the other coordinates 0, the distances are 2 and
// 6, and the radius is 6.
float SBlockBounds::CalcBlockBoundsRadius() const {
    const float toMinimum = centre.Distance(minimum);
    const float toMaximum = centre.Distance(maximum);
    return toMaximum > toMinimum ? toMaximum : toMinimum;
}

// ---------------------------------------------------------------- record

CWorldProject::CWorldProject() = default;

CWorldProject::~CWorldProject() { FreeArrays(); }

// Pointers, counts and capacities are reset together so that the record can be filled again:
// ReserveBlocks and ReservePacks see a capacity of 0 and allocate anew. The texts and the state
// are kept.
void CWorldProject::FreeArrays() {
    EngineFree(m_blockPaths);
    EngineFree(m_blockIDs);
    EngineFree(m_loadFlags);
    EngineFree(m_blockBounds);
    EngineFree(m_packNames);
    EngineFree(m_packLoaded);
    m_blockPaths = nullptr;
    m_blockIDs = nullptr;
    m_loadFlags = nullptr;
    m_blockBounds = nullptr;
    m_packNames = nullptr;
    m_packLoaded = nullptr;
    m_blockCount = m_blockCapacity = 0;
    m_packCount = m_packCapacity = 0;
}

bool CWorldProject::SetProjectName(const char* name) { return CopyIn(m_projectName, sizeof m_projectName, name); }

bool CWorldProject::SetProjectDir(const char* folder) { return CopyIn(m_projectDir, sizeof m_projectDir, folder); }

bool CWorldProject::SetSingleFilePath(const char* path) { return CopyIn(m_filePath, sizeof m_filePath, path); }

bool CWorldProject::GetProjectName(char* out, std::size_t outSize) const {
    return CopyOut(m_projectName, out, outSize);
}

bool CWorldProject::GetProjectDir(char* out, std::size_t outSize) const {
    return CopyOut(m_projectDir, out, outSize);
}

// ---------------------------------------------------------------- growth

bool CWorldProject::ReserveBlocks(std::int32_t capacity) {
    // The arrays are not shrunk. A request for 0 on an empty record succeeds and leaves the
    // pointers null, which is why the copies elsewhere test for a count above 0.
    if (capacity <= m_blockCapacity) return true;
    // All four new arrays are obtained before an old one is touched. If one is missing, the others
    // are given back and the record still holds its old arrays.
    Path* paths = AllocArray<Path>(capacity);
    std::int32_t* ids = AllocArray<std::int32_t>(capacity);
    std::uint8_t* flags = AllocArray<std::uint8_t>(capacity);
    SBlockBounds* bounds = AllocArray<SBlockBounds>(capacity);
    if (paths == nullptr || ids == nullptr || flags == nullptr || bounds == nullptr) {
        EngineFree(paths);
        EngineFree(ids);
        EngineFree(flags);
        EngineFree(bounds);
        return false;
    }
    const std::size_t kept = static_cast<std::size_t>(m_blockCount);
    // Before the first block the old arrays are null, and memcpy must not be given a null pointer
    // even for 0 bytes.
    if (kept > 0) {
        std::memcpy(paths, m_blockPaths, sizeof(Path) * kept);
        std::memcpy(ids, m_blockIDs, sizeof(std::int32_t) * kept);
        std::memcpy(flags, m_loadFlags, kept);
    }
    // Bounds are constructed over the whole capacity, not just the used part, because AppendBlock
    // and CopyFrom assign to slots that must already hold objects.
    for (std::int32_t i = 0; i < capacity; ++i) {
        ::new (&bounds[i]) SBlockBounds(i < m_blockCount ? m_blockBounds[i] : SBlockBounds());
    }
    // The old arrays go after their entries were copied. Pointers handed out earlier by GetWJOPath
    // and GetWJOBounds end here.
    EngineFree(m_blockPaths);
    EngineFree(m_blockIDs);
    EngineFree(m_loadFlags);
    EngineFree(m_blockBounds);
    m_blockPaths = paths;
    m_blockIDs = ids;
    m_loadFlags = flags;
    m_blockBounds = bounds;
    m_blockCapacity = capacity;
    return true;
}

// Works as ReserveBlocks does, for the two pack arrays: allocate both, copy the used entries, then
// replace. Names obtained from GetTextureName do not outlive a growth.
bool CWorldProject::ReservePacks(std::int32_t capacity) {
    if (capacity <= m_packCapacity) return true;
    Path* names = AllocArray<Path>(capacity);
    std::uint8_t* loaded = AllocArray<std::uint8_t>(capacity);
    if (names == nullptr || loaded == nullptr) {
        EngineFree(names);
        EngineFree(loaded);
        return false;
    }
    const std::size_t kept = static_cast<std::size_t>(m_packCount);
    if (kept > 0) {
        std::memcpy(names, m_packNames, sizeof(Path) * kept);
        std::memcpy(loaded, m_packLoaded, kept);
    }
    EngineFree(m_packNames);
    EngineFree(m_packLoaded);
    m_packNames = names;
    m_packLoaded = loaded;
    m_packCapacity = capacity;
    return true;
}

int CWorldProject::AppendBlock(const char* path, std::int32_t id) {
    // Grows by a single entry when full, so a series of appends copies the arrays again and again
    // unless the caller reserves first, as OpenFromBytes does.
    if (m_blockCount == m_blockCapacity && !ReserveBlocks(m_blockCount + 1)) return -1;
    const std::int32_t index = m_blockCount;
    // The length is not tested here: the caller must have made sure that path is shorter than
    // kPathSize. Clearing the whole field leaves an empty path for null and no remains of older
    // text behind the zero.
    std::memset(m_blockPaths[index], 0, sizeof(Path));
    if (path != nullptr) std::memcpy(m_blockPaths[index], path, std::strlen(path) + 1);
    m_blockIDs[index] = id;
    m_loadFlags[index] = 0;
    // Gives the slot fresh bounds; the caller fills them in later through the index or
    // GetWJOBounds.
    m_blockBounds[index] = SBlockBounds();
    ++m_blockCount;
    return index;
}

// Unlike AppendBlock it does not accept null, and it relies on the caller for the length as well.
int CWorldProject::AppendPack(const char* name) {
    if (m_packCount == m_packCapacity && !ReservePacks(m_packCount + 1)) return -1;
    const std::int32_t index = m_packCount;
    std::memset(m_packNames[index], 0, sizeof(Path));
    std::memcpy(m_packNames[index], name, std::strlen(name) + 1);
    m_packLoaded[index] = 0;
    ++m_packCount;
    return index;
}

bool CWorldProject::CopyFrom(const CWorldProject& other) {
    // The old arrays are released first, so `other` must be a different record, and a false result
    // leaves this one without blocks and packs. That suits the local copy made in OpenFromBytes.
    FreeArrays();
    if (!ReserveBlocks(other.m_blockCount) || !ReservePacks(other.m_packCount)) return false;
    m_state = other.m_state;
    std::memcpy(m_projectDir, other.m_projectDir, sizeof m_projectDir);
    std::memcpy(m_filePath, other.m_filePath, sizeof m_filePath);
    std::memcpy(m_projectName, other.m_projectName, sizeof m_projectName);
    const std::size_t blocks = static_cast<std::size_t>(other.m_blockCount);
    if (blocks > 0) {
        std::memcpy(m_blockPaths, other.m_blockPaths, sizeof(Path) * blocks);
        std::memcpy(m_blockIDs, other.m_blockIDs, sizeof(std::int32_t) * blocks);
        std::memcpy(m_loadFlags, other.m_loadFlags, blocks);
        for (std::size_t i = 0; i < blocks; ++i) m_blockBounds[i] = other.m_blockBounds[i];
    }
    // The count is raised after the entries are in place. The reserve calls above ran with a count
    // of 0, so they had nothing of their own to keep.
    m_blockCount = other.m_blockCount;
    const std::size_t packs = static_cast<std::size_t>(other.m_packCount);
    if (packs > 0) {
        std::memcpy(m_packNames, other.m_packNames, sizeof(Path) * packs);
        std::memcpy(m_packLoaded, other.m_packLoaded, packs);
    }
    m_packCount = other.m_packCount;
    return true;
}

// Exchanges the pointers instead of the entries, so it needs no memory and cannot fail halfway.
// m_readBlocks and m_missingEnvironment are not exchanged; they stay with their records.
void CWorldProject::Swap(CWorldProject& other) {
    // The text fields are arrays inside the object and cannot be assigned whole, so they are
    // exchanged byte by byte.
    auto swapArray = [](char* a, char* b, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            const char t = a[i];
            a[i] = b[i];
            b[i] = t;
        }
    };
    auto swapValue = [](auto& a, auto& b) {
        auto t = a;
        a = b;
        b = t;
    };
    swapValue(m_state, other.m_state);
    swapArray(m_projectDir, other.m_projectDir, sizeof m_projectDir);
    swapArray(m_filePath, other.m_filePath, sizeof m_filePath);
    swapArray(m_projectName, other.m_projectName, sizeof m_projectName);
    swapValue(m_blockPaths, other.m_blockPaths);
    swapValue(m_blockIDs, other.m_blockIDs);
    swapValue(m_loadFlags, other.m_loadFlags);
    swapValue(m_blockBounds, other.m_blockBounds);
    swapValue(m_blockCount, other.m_blockCount);
    swapValue(m_blockCapacity, other.m_blockCapacity);
    swapValue(m_packNames, other.m_packNames);
    swapValue(m_packLoaded, other.m_packLoaded);
    swapValue(m_packCount, other.m_packCount);
    swapValue(m_packCapacity, other.m_packCapacity);
}

// ---------------------------------------------------------------- blocks

int CWorldProject::AddWJO(const char* path, std::int32_t id) {
    // A path already listed gives 0 without a log entry, unlike the two failures below. Null is
    // not found by FindWJO, so it goes on and is added as an empty path.
    if (FindWJO(path) >= 0) return 0;
    // Tested before AppendBlock, which copies without a check. The longest path accepted has 259
    // characters.
    if (path != nullptr && std::strlen(path) >= static_cast<std::size_t>(kPathSize)) {
        WJ_LOG_FAILURE(kAddWJOError);
        return 0;
    }
    if (AppendBlock(path, id) < 0) {
        WJ_LOG_FAILURE(kAddWJOError);
        return 0;
    }
    return 1;
}

// Returns the first match. The comparison treats "/" and "\" as different characters, so the path
// must use "/" as the table does.
int CWorldProject::FindWJO(const char* path) const {
    if (path == nullptr) return -1;
    for (std::int32_t i = 0; i < m_blockCount; ++i) {
        if (EqualNoCase(m_blockPaths[i], path)) return i;
    }
    return -1;
}

bool CWorldProject::GetWJO(int index, char* path, std::size_t pathSize, std::int32_t* id) const {
    if (index < 0 || index >= m_blockCount || path == nullptr) return false;
    // The ID is written after the path was copied, so a failed call leaves *id unchanged.
    if (!CopyOut(m_blockPaths[index], path, pathSize)) return false;
    if (id != nullptr) *id = m_blockIDs[index];
    return true;
}

// Points into the table itself, so use or copy it before the next block is added.
const char* CWorldProject::GetWJOPath(int index) const {
    if (index < 0 || index >= m_blockCount) return nullptr;
    return m_blockPaths[index];
}

std::uint8_t CWorldProject::GetWJOLoadFlag(int index) const {
    if (index < 0 || index >= m_blockCount) return 0;
    return m_loadFlags[index];
}

void CWorldProject::SetWJOLoadFlag(int index, std::uint8_t flag) {
    if (index < 0 || index >= m_blockCount) return;
    m_loadFlags[index] = flag;
}

bool CWorldProject::GetWJOPathByID(char* path, std::size_t pathSize, std::int32_t id) const {
    for (std::int32_t i = 0; i < m_blockCount; ++i) {
        // The first entry with the ID decides: if its path does not fit the buffer the result is
        // false, and later entries with the same ID are not tried. With a null path the call just
        // tells whether the ID exists.
        if (m_blockIDs[i] != id) continue;
        if (path == nullptr) return true;
        return CopyOut(m_blockPaths[i], path, pathSize);
    }
    return false;
}

std::vector<std::string> CWorldProject::GetUnreadBlockPaths() const {
    std::vector<std::string> paths;
    for (std::int32_t i = 0; i < m_blockCount; ++i) {
        bool first = true;
        // An ID that an earlier entry has is skipped. For IDs 7, 9, 7 the third entry finds its
        // match at index 0, so the path of the first 7 is the one that can be listed.
        for (std::int32_t j = 0; j < i && first; ++j) first = m_blockIDs[j] != m_blockIDs[i];
        if (!first) continue;
        for (const SReadBlock& read : m_readBlocks) {
            // One failed read is enough, even if another entry for the same ID succeeded. The
            // break keeps the path from being listed twice when several reads failed.
            if (read.id == m_blockIDs[i] && read.failed) {
                paths.emplace_back(m_blockPaths[i]);
                break;
            }
        }
    }
    return paths;
}

// Gives write access to the stored bounds. After changing corners the caller has to run
// UpdateBlockBounds, and the pointer ends when the table grows.
SBlockBounds* CWorldProject::GetWJOBounds(int index) {
    if (index < 0 || index >= m_blockCount) return nullptr;
    return &m_blockBounds[index];
}

// ---------------------------------------------------------------- pack names

const char* CWorldProject::GetTextureName(int index) const {
    if (index < 0 || index >= m_packCount) return nullptr;
    return m_packNames[index];
}

std::uint8_t CWorldProject::GetTextureLoadedFlag(int index) const {
    if (index < 0 || index >= m_packCount) return 0;
    return m_packLoaded[index];
}

void CWorldProject::SetTextureLoadedFlag(int index, std::uint8_t flag) {
    if (index < 0 || index >= m_packCount) return;
    m_packLoaded[index] = flag;
}

void CWorldProject::AddTexture(const char* name) {
    // A repeated name is passed over silently; it keeps its index and its loaded flag.
    if (name == nullptr || FindTexture(name) >= 0) return;
    // The order matters: || tests the length first, so AppendPack does not get a name longer than
    // its field.
    if (std::strlen(name) >= static_cast<std::size_t>(kPathSize) || AppendPack(name) < 0) WJ_LOG_FAILURE(kAddTextureError);
}

int CWorldProject::FindTexture(const char* name) const {
    if (name == nullptr) return -1;
    for (std::int32_t i = 0; i < m_packCount; ++i) {
        if (EqualNoCase(m_packNames[i], name)) return i;
    }
    return -1;
}

// ---------------------------------------------------------------- the file

bool CWorldProject::SaveTo(const char* path) {
    if (path == nullptr || path[0] == '\0') return false;
    // The new contents are put in place by Commit at the end; each earlier return leaves the
    // existing file as it was.
    CReplacingFile file(path);
    if (file.File() == nullptr) {
        WJ_LOG_FAILURE(kSaveError);
        return false;
    }
    CBinaryWriter out(file.File());
    // From here on the order and width of the writes must match the reads in OpenFromBytes, since
    // the file holds no tags or offsets to find a field by.
    out.WriteBytes(kMagic, sizeof kMagic);
    out.WriteString16(m_projectName);
    out.WriteU8(m_state);
    out.WriteI32(m_blockCount);
    out.WriteI32(m_packCount);
    for (std::int32_t i = 0; i < m_blockCount; ++i) {
        // The separators are changed in a copy, so the paths in memory keep "/" and look-ups go on
        // working after a save.
        Path stored;
        std::memcpy(stored, m_blockPaths[i], sizeof stored);
        ReplaceChar(stored, '/', '\\');
        out.WriteString16(stored);
    }
    // Keeps the low 16 bits: an ID of 65537 is stored as 1 and comes back as 1.
    for (std::int32_t i = 0; i < m_blockCount; ++i) out.WriteU16(static_cast<std::uint16_t>(m_blockIDs[i]));
    for (std::int32_t i = 0; i < m_blockCount; ++i) out.WriteU8(m_loadFlags[i]);
    // The centre and the box are left out because the reader derives them again from the corners.
    for (std::int32_t i = 0; i < m_blockCount; ++i) {
        out.WriteU8(kCorners);
        for (const CSpaceVertex& corner : m_blockBounds[i].corners) WriteXYZ(out, corner);
    }
    for (std::int32_t i = 0; i < m_packCount; ++i) out.WriteString16(m_packNames[i]);
    // The writes above are not tested one by one, so Flush is the check on them. It stands before
    // Commit so that a failed write cannot replace the existing file.
    if (!out.Flush() || !file.Commit()) {
        file.SetError(out.Error());
        WJ_LOG_FAILURE(kSaveError);
        return false;
    }
    return true;
}

bool CWorldProject::OpenFrom(const char* path, std::string* reason) {
    if (path == nullptr) {
        WJ_LOG_FAILURE(kOpenError);
        return false;
    }
    // A path made on another system may differ in case from the name on disk.
    std::string opened = path;
    CByteBuffer bytes;
    // The path is tried as given first; the search ignoring case runs just when that fails.
    // *reason is not touched on this path, because no bytes were read to judge.
    if (!ReadFileBytes(opened.c_str(), &bytes)) {
        opened = win32::ResolveCaseInsensitive(path);
        if (opened.empty() || !ReadFileBytes(opened.c_str(), &bytes)) {
            WJ_LOG_FAILURE(kOpenError);
            return false;
        }
    }
    // Passes on the name that was really opened, so the record holds the spelling found on disk.
    return OpenFromBytes(bytes.Data(), bytes.Size(), opened.c_str(), reason);
}

namespace {

// The bytes where a project file has its magic, as text: printable ASCII as
// it is, every other byte as \xNN.
std::string ShownHeader(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::string shown;
    // Stops at 13 bytes, which leaves out the closing zero of the magic, or earlier when the data
    // is shorter.
    for (std::size_t i = 0; i < size && i + 1 < sizeof kMagic; ++i) {
        // Quotes and backslashes are escaped as well, because the text is shown between quotes and
        // "\x" has to mean an escaped byte.
        if (bytes[i] >= 0x20 && bytes[i] < 0x7F && bytes[i] != '"' && bytes[i] != '\\') {
            shown += static_cast<char>(bytes[i]);
        } else {
            // An escaped byte takes four characters and a zero, so a newline becomes \x0A and fits
            // the buffer.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", bytes[i]);
            shown += escaped;
        }
    }
    return shown;
}

}  // namespace

bool CWorldProject::OpenFromBytes(const void* data, std::size_t size, const char* path, std::string* reason) {
    // The likely cause is set in advance and cleared on success, so the failure exit below needs
    // no text of its own. The size is tested first because memcmp reads the full 14 bytes.
    if (reason != nullptr) {
        // Said before the read: the record read below only logs.
        if (size < sizeof kMagic) {
            *reason = "not a world project: the file is shorter than a project's header";
        } else if (std::memcmp(data, kMagic, sizeof kMagic) != 0) {
            *reason = "not a world project: its header is \"" + ShownHeader(data, size) + "\", a project's is \"" +
                      std::string(kMagic) + "\"";
        } else {
            *reason = "its project record is damaged or cut short";
        }
    }
    // SetSingleFilePath refuses null, which would make the whole read fail; an empty path is
    // accepted.
    if (path == nullptr) path = "";
    // Read into a copy and take it over only when the whole file was read.
    CWorldProject read;
    CBinaryReader in(data, size);
    std::int32_t* slots = nullptr;
    // The copy starts with the present entries so that the duplicate tests below see them as well
    // as those of the file. A path too long for its field ends the read here.
    bool ok = read.CopyFrom(*this) && read.SetSingleFilePath(path);
    if (ok) {
        char magic[sizeof kMagic];
        // Only a magic that was read in full can be called a wrong format; data that ends too
        // early is left to the Failed test on the counts.
        if (in.ReadBytes(magic, sizeof magic) && std::memcmp(magic, kMagic, sizeof kMagic) != 0) {
            WJ_LOG_FAILURE(kFormatError);
            ok = false;
        }
    }
    std::int32_t blockCount = 0;
    std::int32_t packCount = 0;
    if (ok) {
        char name[kNameSize];
        in.ReadString16(name, sizeof name);
        std::memcpy(read.m_projectName, name, sizeof name);
        read.m_state = in.ReadU8();
        blockCount = in.ReadI32();
        packCount = in.ReadI32();
        // The counts are checked before memory is reserved for them, so a damaged number cannot
        // ask for a huge table. A count of 1000 blocks, for example, stands for at least 6000
        // bytes of file. The 2 is the length field of an empty pack name.
        ok = !in.Failed() && blockCount >= 0 && packCount >= 0 && blockCount <= kMaxEntries &&
             packCount <= kMaxEntries && in.CheckCount(static_cast<std::uint64_t>(blockCount), kMinBlockBytes) &&
             in.CheckCount(static_cast<std::uint64_t>(packCount), 2);
    }
    if (ok) {
        // Maps a block's position in the file to its index in the table, or -1 when it is dropped.
        // It is needed because the file stores paths, IDs, flags and bounds in separate runs.
        // Paths A, B, A read into an empty record give 0, 1, -1.
        slots = AllocArray<std::int32_t>(blockCount);
        // Reserves room for the old and new entries together, so the appends below need not grow
        // the arrays one entry at a time.
        ok = slots != nullptr && read.ReserveBlocks(read.m_blockCount + blockCount) &&
             read.ReservePacks(read.m_packCount + packCount);
    }
    // Each block's ID, flag and bounds go with its path; a path already
    // listed is dropped together with them.
    for (std::int32_t i = 0; ok && i < blockCount; ++i) {
        Path stored;
        ok = in.ReadString16(stored, sizeof stored);
        // Done before FindWJO, because the table holds "/" and a path with "\" would not match its
        // twin.
        ReplaceChar(stored, '\\', '/');
        // The 0 is a placeholder ID; the next loop puts in the one from the file.
        slots[i] = ok && read.FindWJO(stored) < 0 ? read.AppendBlock(stored, 0) : -1;
    }
    for (std::int32_t i = 0; ok && i < blockCount; ++i) {
        // The value is read for dropped blocks too. Skipping it would shift the values that follow
        // onto the wrong blocks.
        const std::uint16_t id = in.ReadU16();
        if (slots[i] >= 0) read.m_blockIDs[slots[i]] = id;
    }
    for (std::int32_t i = 0; ok && i < blockCount; ++i) {
        const std::uint8_t flag = in.ReadU8();
        if (slots[i] >= 0) read.m_loadFlags[slots[i]] = flag;
    }
    for (std::int32_t i = 0; ok && i < blockCount && !in.Failed(); ++i) {
        const std::uint8_t corners = in.ReadU8();
        // A larger count would write past the four corners in the loop below, so the file is
        // treated as damaged.
        if (corners > kCorners) {
            in.SetFailed();
            break;
        }
        SBlockBounds bounds;
        // With fewer than four corners the rest keep their default values, and UpdateBlockBounds
        // counts them in the mean and the box.
        for (int c = 0; c < corners; ++c) ReadXYZ(in, &bounds.corners[c]);
        bounds.UpdateBlockBounds();
        if (slots[i] >= 0) read.m_blockBounds[slots[i]] = bounds;
    }
    for (std::int32_t i = 0; ok && i < packCount && !in.Failed(); ++i) {
        Path name;
        // A name already in the record, or repeated within the file, is read and dropped.
        // ReadString16 with the field size keeps the name within what AppendPack can hold.
        if (in.ReadString16(name, sizeof name) && read.FindTexture(name) < 0) read.AppendPack(name);
    }
    // Released before the result is tested, so success and failure share this one place. It is
    // still null when the read ended before the allocation.
    EngineFree(slots);
    // The common exit for all failures after the copy was begun: `read` is destroyed with what it
    // gathered, and this record was not touched. A wrong magic is logged here a second time, after
    // its own message.
    if (!ok || in.Failed()) {
        WJ_LOG_FAILURE(kOpenError);
        return false;
    }
    // From here `read` holds the previous arrays, and its destructor frees them on return.
    Swap(read);
    if (reason != nullptr) reason->clear();
    return true;
}
