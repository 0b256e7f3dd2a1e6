/*
 * Keeps a list of textures and their driver resources, reads and writes the list as a
 * "TexturePack4" block, and writes it as a "TexturePackDDS2" block from DDS data the driver makes.
 * The linked list owns the textures; the index array and the count are derived from it, so a
 * change of the list has to be followed by CalcTextureNum before textures are looked up by
 * position. A load builds a separate pack and hands over its nodes only after the block was read
 * to the end. A save works out the data offsets before the first byte goes out. The driver table
 * remembered by the Create methods is also the one that releases.
 */
#include "WJEngine2/Textures/CTexturePack.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "WJEngine2/Foundation/BinaryStream.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/strutil.h"
#include "WJEngine2/Foundation/CReplacingFile.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/TGAFile.h"
#include "platform/win32/Files.h"
#include "render-driver/DriverTable.h"

namespace {

// The array sizes include the terminator, which is part of the block: 12 characters and a zero
// here, 15 and a zero for the DDS text.
const char kPackMagic[13] = "TexturePack4";
const char kDdsPackMagic[16] = "TexturePackDDS2";
// 13 bytes of magic text, 7 zero bytes, 1 project flag and a 4-byte count make 25.
constexpr std::uint64_t kPackHeaderBytes = 25;
// 16 bytes of magic text and three 4-byte values make 28.
constexpr std::uint64_t kDdsPackHeaderBytes = 28;
// A directory entry without its name: length, kind, group, frames, format,
// depth, amplitude, width, height, offset.
constexpr std::uint64_t kEntryBytesWithoutName = 18;
// Names are read into and written from buffers of this size (terminator
// included).
constexpr std::size_t kNameBuffer = 260;

const char kLoadError[] = "Error: CTexturePack :: LoadTexturePack() ";
const char kLoadMemoryError[] = "Error: CTexturePack::LoadTexturePack(), = NULL ";
const char kAddError[] = "Error: CTexturePack :: AddTexturePackToFile() ";
const char kSaveError[] = "Error: CTexturePack :: SaveTexturePackToFile() ";
const char kDdsError[] = "Error: CTexturePack :: SaveDDSTexturePackToFile() ";
const char kDdsCreateError[] = "Error: CTexturePack :: SaveDDSTexturePackToFile( ) ";
const char kInsertArgumentError[] = "Error: CTexturePack :: InsertTGATextureInto() ";
const char kInsertError[] = "Error: CTexturePack :: InsertTGATextureInto ";

// Bytes of image data a texture contributes to a "TexturePack4" block.
std::uint64_t PackImageBytes(const CTexture& texture) {
    // This must agree byte for byte with what AddTexturePackToFile writes, since the offsets are
    // summed from it. A 64 x 64 paletted image counts 4096 + 1024 = 5120 bytes, a 24-bit one
    // 12288. The product is formed in 64 bits so that large sizes do not wrap.
    if (texture.m_kind == CTexture::kGroupHead) return 0;
    const std::uint64_t texels = static_cast<std::uint64_t>(texture.m_width) * texture.m_height;
    if (texture.m_format == CTexture::kPaletted) return texels + CTexture::kPaletteBytes;
    return texels * (texture.m_bitsPerPixel / 8u);
}

// Whether a texture can be written into a pack block: a name that fits the
// name buffer, a size that fits the 16-bit fields, and (unless it is a group
// head) the image buffers its format needs, in a depth the reader reads back
// the same way.
bool IsWritable(const CTexture& texture) {
    // The terminator is stored too, so 259 characters is the longest name: with its zero it fills
    // the 260 bytes the reader accepts.
    if (texture.GetName() == nullptr || std::strlen(texture.GetName()) >= kNameBuffer) return false;
    if (texture.m_width > 0xFFFF || texture.m_height > 0xFFFF) return false;
    if (texture.m_kind == CTexture::kGroupHead) return true;
    if (texture.m_format == CTexture::kPaletted) {
        return texture.m_bitsPerPixel == 8 && texture.m_palette != nullptr && texture.m_pixels != nullptr;
    }
    if (texture.m_format == CTexture::kRaw) {
        const std::uint8_t bits = texture.m_bitsPerPixel;
        return (bits == 16 || bits == 24 || bits == 32) && texture.m_pixels != nullptr;
    }
    return false;
}

// The part of a directory entry both block formats share, after the name.
void WriteEntryFields(CBinaryWriter& out, const CTexture& texture) {
    // These fields take 16 bytes; with the 2-byte name length before them they make the 18 of
    // kEntryBytesWithoutName. m_dataOffset must have been set before the entry is written. The
    // order is the one LoadTexturePack reads.
    out.WriteU8(texture.m_kind);
    out.WriteU16(texture.m_groupNumber);
    out.WriteU16(texture.m_frameCount);
    out.WriteU8(texture.m_format);
    out.WriteU8(texture.m_bitsPerPixel);
    out.WriteU8(texture.m_normalMapAmplitude);
    out.WriteU16(static_cast<std::uint16_t>(texture.m_width));
    out.WriteU16(static_cast<std::uint16_t>(texture.m_height));
    out.WriteU32(texture.m_dataOffset);
}

// A private scratch file for the driver's DDS output, removed when it goes.
class CScratchFile {
public:
    CScratchFile() {
        std::error_code error;
        std::filesystem::path folder = std::filesystem::temp_directory_path(error);
        if (error) folder = "/tmp";
        std::string pattern = (folder / "wjdds-XXXXXX.dds").string();
        // An empty m_path means that there is no file. A path too long for the buffer ends in that
        // state, and Path() then gives null.
        if (pattern.size() >= sizeof m_path) return;
        std::memcpy(m_path, pattern.c_str(), pattern.size() + 1);
        // The call replaces the six X characters in place and creates the file; 4 is the length of
        // the ".dds" ending it must keep. Only the name is needed afterwards, because the driver
        // is given a path, so the descriptor is closed at once.
        const int descriptor = ::mkstemps(m_path, 4);
        if (descriptor < 0) {
            // The path is cleared so that the destructor does not try to remove a file that was
            // never created.
            m_path[0] = '\0';
            return;
        }
        ::close(descriptor);
    }
    ~CScratchFile() {
        if (m_path[0] != '\0') ::unlink(m_path);
    }
    CScratchFile(const CScratchFile&) = delete;
    CScratchFile& operator=(const CScratchFile&) = delete;

    const char* Path() const { return m_path[0] != '\0' ? m_path : nullptr; }
    // Empties the file, so that nothing of an earlier texture is read back.
    bool Empty() const { return Path() != nullptr && ::truncate(m_path, 0) == 0; }

private:
    char m_path[4096] = {};
};

// Reads a whole file into a new engine-heap block; null when it cannot be
// opened or is empty (*noMemory tells a failed allocation apart).
std::uint8_t* ReadWholeFile(const char* path, std::int32_t* length, bool* noMemory) {
    *length = 0;
    *noMemory = false;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return nullptr;
    CBinaryReader in(file);
    const std::uint64_t size = in.Remaining();
    std::uint8_t* data = nullptr;
    // The length is kept as a signed 32-bit value, so a larger file is refused. As with an empty
    // file, the caller gets null with *noMemory false.
    if (!in.Failed() && size > 0 && size <= 0x7FFFFFFF) {
        data = static_cast<std::uint8_t*>(EngineAlloc(static_cast<std::size_t>(size)));
        if (data == nullptr) {
            *noMemory = true;
        } else if (!in.ReadBytes(data, static_cast<std::size_t>(size))) {
            EngineFree(data);
            data = nullptr;
        } else {
            *length = static_cast<std::int32_t>(size);
        }
    }
    std::fclose(file);
    return data;
}

}  // namespace

CTexturePack::CTexturePack() = default;

CTexturePack::~CTexturePack() {
    // This walks the index, so it has to run before DeleteAllTextures empties it.
    ReleaseDriverTextures();
    DeleteAllTextures();
    ClearPathAndName();
}

template <class Fn>
void CTexturePack::ForEachTexture(Fn&& fn) const {
    // The count is read again on each pass. The callback must not add textures to this pack or
    // delete them, because that rebuilds the index under the loop.
    for (int i = 0; i < m_textureCount; ++i) {
        if (CTexture* texture = GetTexture(i)) fn(texture);
    }
}

void CTexturePack::ClearPathAndName() {
    EngineFree(m_path);
    EngineFree(m_name);
    m_path = nullptr;
    m_name = nullptr;
}

// ---------------------------------------------------------------- textures

CTexture* CTexturePack::AddNewTexture() {
    CTexture* texture = nullptr;
    if (m_textures == nullptr) {
        texture = new CTexture;
        m_textures = texture;
    } else {
        // The list can be extended through any of its nodes, so m_textures serves as the handle.
        texture = m_textures->AddNew();
    }
    // The whole index is rebuilt for each added texture. The block reader avoids this cost by
    // linking its nodes by hand.
    if (texture != nullptr) CalcTextureNum();
    return texture;
}

bool CTexturePack::CreateNewTextures(int n) {
    for (int i = 0; i < n; ++i) {
        const bool wasEmpty = m_textures == nullptr;
        // Textures made before a failure stay in the pack.
        if (AddNewTexture() == nullptr) {
            if (wasEmpty) WJ_LOG_FAILURE("Error: CTexturePack :: CreateNewTextures() ");
            CalcTextureNum();
            return false;
        }
    }
    return true;
}

bool CTexturePack::DeleteTexture(CTexture* texture) {
    // RemoveTexture changes the links but leaves the index stale, so the recount has to follow it
    // directly.
    const bool removed = RemoveTexture(texture);
    CalcTextureNum();
    return removed;
}

bool CTexturePack::RemoveTexture(CTexture* texture) {
    // A texture of another pack is refused here, before any link is changed or any resource
    // released.
    if (texture == nullptr || m_textures == nullptr || !m_textures->HasNode(texture)) return false;
    if (texture == m_lastInserted) m_lastInserted = nullptr;
    // The driver is asked while the texture still exists, because the texture does not own its
    // driver resource.
    ReleaseBeforeDelete(texture);

    // A lone node has no neighbour that could take over as list handle, so this case empties the
    // pack directly.
    if (texture->GetPrevNode() == nullptr && texture->GetNextNode() == nullptr) {
        m_textures->DeleteTextureOfList(texture);
        m_textures = nullptr;
        return true;
    }

    // Deleting a head deletes its whole group. In a ring H, A, B the loop removes A, which makes B
    // the successor of H, then B, which links H to itself and ends the loop.
    if (texture->m_kind == CTexture::kGroupHead) {
        // Each deleted member leaves the ring, so the head's successor moves on.
        for (CTexture* member = texture->m_nextInGroup; member != nullptr && member != texture;
             member = texture->m_nextInGroup) {
            // Without this break, a ring link to a texture that is not in this list would be tried
            // again without end.
            if (!DeleteTexture(member)) break;
        }
        if (m_textures == nullptr) return true;  // cannot happen: the head is still listed
    }

    // m_textures has to point to a surviving node afterwards. The first node serves, or its
    // successor when the first is the one that goes.
    CTexture* anchor = m_textures->GetFirst();
    if (anchor == texture) anchor = texture->GetNextNode();

    // A member leaves its ring (so does any other texture linked into one:
    // no ring may keep a link to a deleted texture).
    if (texture->m_kind != CTexture::kGroupHead) {
        // A neighbour is changed only when it really points back to this texture. With one member
        // left in the ring both neighbours are the head, which ends up linked to itself.
        CTexture* previous = texture->m_prevInGroup;
        CTexture* next = texture->m_nextInGroup;
        if (previous != nullptr && previous->m_nextInGroup == texture) previous->m_nextInGroup = next;
        if (next != nullptr && next->m_prevInGroup == texture) next->m_prevInGroup = previous;
    }

    if (anchor != nullptr) {
        anchor->DeleteTextureOfList(texture);
    } else {
        // The texture was the last node left.
        texture->DeleteTextureOfList(texture);
    }
    m_textures = anchor;
    return true;
}

void CTexturePack::DeleteAllTextures() {
    // Every texture goes, rings included, so the nodes are simply freed.
    CTexture* texture = m_textures != nullptr ? m_textures->GetFirst() : nullptr;
    while (texture != nullptr) {
        // The successor is read before the node is freed. The links of the remaining nodes are not
        // repaired on the way, so the list must not be used again until m_textures is cleared
        // below.
        CTexture* next = texture->GetNextNode();
        ReleaseBeforeDelete(texture);
        delete texture;
        texture = next;
    }
    m_textures = nullptr;
    m_lastInserted = nullptr;
    CalcTextureNum();
}

int CTexturePack::CalcTextureNum() {
    if (m_textures == nullptr) {
        m_textureIndex.Free();
        m_textureCount = 0;
        return 0;
    }
    CTexture* first = m_textures->GetFirst();
    m_textureCount = first->CalcTextureListNum();
    // On failure the result is 0 but m_textureCount keeps the number of nodes. AppendTextures
    // recognises a missing index by exactly that: a positive count without an array.
    if (!m_textureIndex.Rebuild(first, m_textureCount)) {
        WJ_LOG_FAILURE("Error: CTexturePack :: CalcTextureNum()() = NULL ");
        return 0;
    }
    return m_textureCount;
}

CTexture* CTexturePack::GetTexture(int index) const {
    if (m_textures == nullptr || index < 0 || index >= m_textureCount) return nullptr;
    return m_textureIndex.GetAt(index);
}

CTexture* CTexturePack::FindTexture(const CTexture* texture) const {
    if (texture == nullptr || m_textures == nullptr) return nullptr;
    return m_textures->HasNode(texture) ? const_cast<CTexture*>(texture) : nullptr;
}

CTexture* CTexturePack::FindTextureByName(const char* name) const {
    if (name == nullptr || m_textures == nullptr) return nullptr;
    const int length = static_cast<int>(std::strlen(name));
    for (int i = 0; i < m_textureCount; ++i) {
        CTexture* texture = GetTexture(i);
        if (texture == nullptr || texture->GetName() == nullptr) continue;
        // The length byte is compared first, so a name of another length is passed over without
        // looking at its characters.
        if (texture->m_nameLength != static_cast<std::uint8_t>(length & 0xFF)) continue;
        if (IsEqualByteString(texture->GetName(), texture->m_nameLength, name, length)) return texture;
    }
    return nullptr;
}

CTexture* CTexturePack::FindTextureByNameHash(const char* name, std::uint32_t hash) const {
    if (name == nullptr || m_textures == nullptr) return nullptr;
    const int length = static_cast<int>(std::strlen(name));
    for (int i = 0; i < m_textureCount; ++i) {
        CTexture* texture = GetTexture(i);
        // The hash only filters; the name still decides. It has to be the one stored for that
        // name, otherwise a texture with the right name is not found.
        if (texture == nullptr || texture->GetName() == nullptr || texture->m_nameHash != hash) continue;
        if (texture->m_nameLength != static_cast<std::uint8_t>(length & 0xFF)) continue;
        if (IsEqualByteString(texture->GetName(), texture->m_nameLength, name, length)) return texture;
    }
    return nullptr;
}

CTexture* CTexturePack::FindTextureInAllPacks(const char* name) const {
    // The search begins at the first pack of the list, not at this one, so an earlier pack wins
    // when two hold the same name.
    for (const CTexturePack* pack = FindFirstNode(); pack != nullptr; pack = pack->GetNextNode()) {
        if (CTexture* texture = pack->FindTextureByName(name)) return texture;
    }
    return nullptr;
}

std::uint16_t CTexturePack::GetNextGroupNumber() const {
    if (m_textures == nullptr) return 1;
    // Only heads are looked at. Heads numbered 3 and 7 give 8; a pack that has textures but no
    // head gives 2.
    std::uint16_t largest = 1;
    for (const CTexture* texture = m_textures->GetFirst(); texture != nullptr; texture = texture->GetNextNode()) {
        if (texture->m_kind == CTexture::kGroupHead && texture->m_groupNumber > largest) {
            largest = texture->m_groupNumber;
        }
    }
    return static_cast<std::uint16_t>(largest + 1);
}

void CTexturePack::ConvertTextureNamesToLower() {
    ForEachTexture([](CTexture* texture) { texture->ConvertNameToLower(); });
}

void CTexturePack::ClearTextureChangeFlags() {
    for (int i = 0; i < m_textureCount; ++i) {
        CTexture* texture = GetTexture(i);
        if (texture == nullptr) break;
        texture->m_changeMark = 0;
    }
}

void CTexturePack::CopyTo(CTexturePack* target) {
    // Copying a pack into itself would add to the list being walked, and the loop would not reach
    // its end. The target keeps its own textures and gets the clones after them.
    if (target == nullptr || target == this) return;
    target->SetTexturePackPath(m_path);
    ForEachTexture([target](CTexture* texture) {
        // A clone takes over kind and group number but not the ring links, so copied groups are
        // not linked into rings.
        CTexture* clone = target->AddNewTexture();
        if (clone == nullptr || !texture->CloneImageTo(clone)) {
            // A clone whose image could not be copied is taken out again, and the copying goes on
            // with the next texture.
            if (clone != nullptr) target->DeleteTexture(clone);
            WJ_LOG_FAILURE("Error: CTexturePack :: CopyTo() ");
        }
    });
    target->ConvertTextureNamesToLower();
    // The target takes over this pack's driver table. When this pack has none, the call returns
    // without touching the target's driver textures.
    target->CreateDriverTextures(m_driverTable);
}

bool CTexturePack::AppendTextures(CTexturePack& from) {
    if (from.m_textures == nullptr) return true;
    CTexture* first = from.m_textures->GetFirst();
    // The old last node is remembered before the lists are joined, because it marks the cut if the
    // join has to be undone.
    CTexture* last = m_textures != nullptr ? m_textures->GetLast() : nullptr;
    AppendListAtHead(m_textures, first);
    CalcTextureNum();
    if (m_textureCount > 0 && !m_textureIndex.HasArray()) {
        // No index for the whole list: give the textures back.
        if (last == nullptr) {
            m_textures = nullptr;
        } else {
            // Undoing means cutting after the old last node and clearing the back link of the
            // first new one. `from` still points to its textures at this stage, so it owns them
            // again.
            last->SetNextNode(nullptr);
        }
        first->SetPrevNode(nullptr);
        CalcTextureNum();
        return false;
    }
    // The nodes were moved, not copied. If `from` kept its pointer, its destructor would free
    // textures that now belong to this pack.
    from.m_textures = nullptr;
    from.m_lastInserted = nullptr;
    from.CalcTextureNum();
    return true;
}

void CTexturePack::ReleaseBeforeDelete(CTexture* texture) {
    if (m_driverTable != nullptr && texture->m_driverResource != nullptr) m_driverTable->ReleaseTexture(texture);
}

// ---------------------------------------------------------------- path and name

void CTexturePack::SetTexturePackPath(const char* text) {
    // A null text keeps the current path, so CopyTo from a pack without a path leaves the target's
    // path alone.
    if (text == nullptr) return;
    if (!ReplaceEngineText(&m_path, text)) WJ_LOG_FAILURE("Error: CTexturePack::SetTexturePackPath() = NULL ");
}

void CTexturePack::SetTexturePackName(const char* text) {
    if (text == nullptr) return;
    if (!ReplaceEngineText(&m_name, text)) WJ_LOG_FAILURE("Error: CTexturePack::SetTexturePackName() = NULL ");
}

// ---------------------------------------------------------------- device textures

void CTexturePack::CreateDriverTextures(DriverTable* table) {
    if (table == nullptr) return;
    // The release goes through the old table and therefore has to come before the new one is
    // stored.
    ReleaseDriverTextures();
    m_driverTable = table;
    ForEachTexture([this](CTexture* texture) { CreateDriverTexture(texture); });
}

void CTexturePack::CreateCubeDriverTextures(DriverTable* table) {
    // The flag is set even without a table, because SaveDDSTexturePackToFile consults it later.
    m_cubeMaps = true;
    if (table == nullptr) return;
    ReleaseDriverTextures();
    m_driverTable = table;
    ForEachTexture([table](CTexture* texture) { table->CreateCubeTexture(texture); });
}

void CTexturePack::CreateDriverTexture(CTexture* texture) {
    if (texture == nullptr || m_driverTable == nullptr) return;
    // An amplitude other than 0 marks a height image that the driver turns into a normal map of
    // that strength; 0 gives an ordinary texture.
    if (texture->m_normalMapAmplitude == 0) {
        m_driverTable->CreateTexture(texture, 1);
    } else {
        m_driverTable->MakeNormalMap(texture, 1, 0, 0, 0, static_cast<float>(texture->m_normalMapAmplitude));
    }
}

void CTexturePack::ReleaseDriverTextures() {
    if (m_driverTable == nullptr) return;
    // The table stays remembered after the release, so the textures can be made again and a DDS
    // save remains possible.
    ForEachTexture([this](CTexture* texture) { m_driverTable->ReleaseTexture(texture); });
}

void CTexturePack::ReCreateMarkedDriverTextures(DriverTable* table, std::uint8_t key) {
    if (table == nullptr) return;
    m_driverTable = table;
    ForEachTexture([this, key](CTexture* texture) {
        // Only textures marked with the key are made again, and their mark is then cleared.
        // ReleaseMarkedDriverTextures leaves the marks alone, so a release with the same key has
        // to come before this call.
        if (texture->m_changeMark != key) return;
        CreateDriverTexture(texture);
        texture->m_changeMark = 0;
    });
}

void CTexturePack::ReleaseMarkedDriverTextures(std::uint8_t key) {
    if (m_driverTable == nullptr) return;
    ForEachTexture([this, key](CTexture* texture) {
        if (texture->m_changeMark == key) m_driverTable->ReleaseTexture(texture);
    });
}

// ---------------------------------------------------------------- backups

void CTexturePack::CreateCopiesOfTextures() {
    ForEachTexture([](CTexture* texture) { texture->CreateThisCopy(); });
}

void CTexturePack::DeleteCopiesOfTextures() {
    ForEachTexture([](CTexture* texture) { texture->DeleteCopy(); });
}

void CTexturePack::RestoreTexturesFromCopies() {
    ForEachTexture([](CTexture* texture) { texture->RestoreFromCopy(); });
    // The copies can go once the images are restored. The driver textures are made last so that
    // they show the restored pixels.
    DeleteCopiesOfTextures();
    CreateDriverTextures(m_driverTable);
}

// ---------------------------------------------------------------- TGA insertion

CTexture* CTexturePack::InsertTGATextureInto(const char* path, const char* name, std::string* reason) {
    auto refuse = [reason](const char* why) -> CTexture* {
        if (reason != nullptr) *reason = why;
        return nullptr;
    };
    if (path == nullptr || name == nullptr) {
        WJ_LOG_FAILURE(kInsertArgumentError);
        return refuse("no file was given");
    }
    if (!win32::FileExists(path)) return refuse("the file does not exist");
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        // errno is saved before logging, which may change it.
        const int error = errno;
        WJ_LOG_FAILURE(kInsertError);
        return refuse(std::strerror(error));
    }
    CBinaryReader in(file);
    STGAHeader header;
    std::uint8_t* palette = nullptr;
    std::uint8_t* pixels = nullptr;
    const bool headerRead = ReadTGAHeader(in, header);
    // The steps are chained: the image is read only after a complete and accepted header. On the
    // other two ways both buffers stay null.
    const ETGAImageResult result = !headerRead                    ? ETGAImageResult::kTruncated
                                   : !IsAcceptedTGAHeader(header) ? ETGAImageResult::kUnsupported
                                                                  : ReadTGAImage(in, header, &palette, &pixels);
    std::fclose(file);
    if (result != ETGAImageResult::kOk) {
        WJ_LOG_FAILURE(kInsertError);
        return refuse(DescribeTGARefusal(headerRead, header, result));
    }

    CTexture* texture = new CTexture;
    // The buffers are still held by the local pointers here, so they have to be freed by hand;
    // deleting the texture would not reach them.
    if (texture == nullptr || !texture->SetName(name)) {
        delete texture;
        EngineFree(palette);
        EngineFree(pixels);
        WJ_LOG_FAILURE(kInsertError);
        return refuse("there is not enough memory for its picture");
    }
    texture->m_width = header.width;
    texture->m_height = header.height;
    texture->m_bitsPerPixel = header.bitsPerPixel;
    texture->m_format = header.bitsPerPixel == 8 ? CTexture::kPaletted : CTexture::kRaw;
    // From here the texture owns both buffers. No step after this one makes the insertion fail.
    texture->m_palette = palette;
    texture->m_pixels = pixels;

    if (m_textures == nullptr) {
        m_textures = texture;
    } else {
        m_textures->AppendNode(texture);
    }
    CalcTextureNum();
    m_lastInserted = texture;
    ConvertTextureNamesToLower();
    // Without a driver table this does nothing, so images can also be inserted into a pack that is
    // not on a device.
    CreateDriverTexture(texture);
    return texture;
}

// ---------------------------------------------------------------- "TexturePack4" reading

bool CTexturePack::LoadTexturePack(const char* path) {
    if (path == nullptr || !win32::FileExists(path)) {
        WJ_LOG_FAILURE(kLoadError);
        return false;
    }
    // The path and name the pack takes on success are copied first, so that
    // nothing can fail once the textures are in.
    const char* slash = std::strrchr(path, '/');
    char* pathCopy = CopyTextToEngineHeap(path);
    // For "maps/walls.pack" the name is "walls.pack"; a path without a slash is its own name.
    char* nameCopy = CopyTextToEngineHeap(slash != nullptr ? slash + 1 : path);
    if (pathCopy == nullptr || nameCopy == nullptr) {
        EngineFree(pathCopy);
        EngineFree(nameCopy);
        WJ_LOG_FAILURE(kLoadMemoryError);
        return false;
    }
    CByteBuffer bytes;
    bool noMemory = false;
    bool read = false;
    if (!ReadFileBytes(path, &bytes, &noMemory)) {
        WJ_LOG_FAILURE(noMemory ? kLoadMemoryError : kLoadError);
    } else {
        read = LoadTexturePackFromBytes(bytes.Data(), bytes.Size());
    }
    // A failed load gives back the copies and leaves the pack's textures, path and name as they
    // were.
    if (!read) {
        EngineFree(pathCopy);
        EngineFree(nameCopy);
        return false;
    }
    // The block reader has already cleared both on success, so the copies can be stored only after
    // it.
    ClearPathAndName();
    m_path = pathCopy;
    m_name = nameCopy;
    ConvertTextureNamesToLower();
    return true;
}

bool CTexturePack::LoadTexturePackFromBytes(const void* data, std::size_t size) {
    CBinaryReader in(data, size);
    return LoadTexturePack(in);
}

bool CTexturePack::LoadTexturePack(std::FILE* file) {
    if (file == nullptr) {
        WJ_LOG_FAILURE(kLoadError);
        return false;
    }
    CBinaryReader in(file);
    return LoadTexturePack(in);
}

bool CTexturePack::LoadTexturePack(CBinaryReader& in) {
    // Offsets count from the start of the block, not of the file. For a block that begins at byte
    // 1000, an entry with offset 300 has its data at 1300.
    const std::uint64_t start = in.Tell();
    char magic[sizeof kPackMagic];
    in.ReadBytes(magic, sizeof magic);
    in.Skip(7);  // reserved
    const std::uint8_t projectFlag = in.ReadU8();
    const std::int32_t count = in.ReadI32();
    // A count is refused when its entries, at 18 bytes each without names, could not fit into what
    // is left: 1000 entries need 18000 bytes. This stops a false count before anything is
    // allocated.
    if (in.Failed() || std::memcmp(magic, kPackMagic, sizeof magic) != 0 || count < 0 ||
        !in.CheckCount(static_cast<std::uint64_t>(count), kEntryBytesWithoutName)) {
        in.SetFailed();
        WJ_LOG_FAILURE(kLoadError);
        return false;
    }

    // The textures are read into a pack of their own and handed over only
    // when the whole block was read.
    CTexturePack read;
    // `tail` is the last node read, and the two ring pointers hold the group still being
    // collected. On an early return the destructor of `read` frees the textures gathered so far.
    CTexture* tail = nullptr;
    CTexture* ringHead = nullptr;
    CTexture* ringTail = nullptr;
    auto closeRing = [&ringHead, &ringTail]() {
        // For H, A, B this joins B to H in both directions. A head without members becomes a ring
        // of one, linked to itself.
        if (ringHead != nullptr) {
            ringTail->m_nextInGroup = ringHead;
            ringHead->m_prevInGroup = ringTail;
        }
        ringHead = nullptr;
        ringTail = nullptr;
    };
    // The index of `read` is never built here. That does no harm, because AppendTextures and
    // DeleteAllTextures follow the node links.
    auto append = [&read, &tail]() -> CTexture* {
        CTexture* texture = new CTexture;
        if (texture == nullptr) return nullptr;
        if (tail == nullptr) {
            read.m_textures = texture;
        } else {
            tail->SetNextNode(texture);
            texture->SetPrevNode(tail);
        }
        tail = texture;
        return texture;
    };

    bool noMemory = false;
    for (std::int32_t i = 0; i < count && !in.Failed() && !noMemory; ++i) {
        const std::uint16_t nameLength = in.ReadU16();
        if (nameLength > kNameBuffer) {
            in.SetFailed();
            break;
        }
        // The stored length includes the terminator and may be the full 260. The extra zeroed byte
        // ends the text even when the file gives no terminator.
        char name[kNameBuffer + 1] = {};
        in.ReadBytes(name, nameLength);
        const std::uint8_t kind = in.ReadU8();
        const std::uint16_t groupNumber = in.ReadU16();
        const std::uint16_t frameCount = in.ReadU16();
        const std::uint8_t format = in.ReadU8();
        const std::uint8_t bitsPerPixel = in.ReadU8();
        const std::uint8_t amplitude = in.ReadU8();
        const std::uint16_t width = in.ReadU16();
        const std::uint16_t height = in.ReadU16();
        const std::uint32_t offset = in.ReadU32();
        // The directory entries lie together and the images elsewhere, so the reader jumps to the
        // image and needs this position to come back for the next entry.
        const std::uint64_t afterEntry = in.Tell();
        if (!in.Seek(start + offset)) break;

        CTexture* texture = nullptr;
        if (kind == CTexture::kPlain || kind == CTexture::kGroupMember || kind == CTexture::kGroupHead) {
            // Both sizes are 16-bit values, so even 65535 x 65535 texels of four bytes fit into 64
            // bits.
            const std::uint64_t texels = static_cast<std::uint64_t>(width) * height;
            std::uint64_t pixelBytes = 0;
            bool hasImage = kind != CTexture::kGroupHead;
            switch (bitsPerPixel) {
                case 8: pixelBytes = texels; break;
                case 16: pixelBytes = texels * 2; break;
                case 24: pixelBytes = texels * 3; break;
                case 32: pixelBytes = texels * 4; break;
                default:
                    if (hasImage) {
                        // A depth without a layout: no texture, but a plain
                        // entry still closes the open ring.
                        if (kind == CTexture::kPlain) closeRing();
                        // `continue` skips the seek at the end of the loop, so the return to the
                        // directory is done here.
                        if (i + 1 < count) in.Seek(afterEntry);
                        continue;
                    }
            }
            // An image whose format names another depth than it has could
            // never be written back: the block is refused, as the object
            // record's reader refuses it.
            const bool formatFitsDepth = bitsPerPixel == 8 ? format == CTexture::kPaletted : format == CTexture::kRaw;
            if (hasImage && !formatFitsDepth) {
                in.SetFailed();
                break;
            }
            const std::uint64_t paletteBytes = bitsPerPixel == 8 ? CTexture::kPaletteBytes : 0;
            // The bytes must be there before memory is taken for them: a 64 x 64 paletted image
            // needs 1024 + 4096 = 5120.
            if (hasImage && !in.CheckCount(paletteBytes + pixelBytes, 1)) break;

            // The texture is linked into `read` before it is filled, so a failure further down
            // leaves it with an owner.
            texture = append();
            if (texture == nullptr || !texture->SetName(name)) {
                noMemory = true;
                break;
            }
            texture->m_kind = kind;
            texture->m_format = format;
            texture->m_groupNumber = groupNumber;
            texture->m_frameCount = frameCount;
            texture->m_width = width;
            texture->m_height = height;
            texture->m_bitsPerPixel = bitsPerPixel;
            texture->m_normalMapAmplitude = amplitude;
            if (hasImage) {
                if ((paletteBytes != 0 && texture->AllocatePalette(CTexture::kPaletteBytes) == nullptr) ||
                    texture->AllocatePixels(static_cast<std::size_t>(pixelBytes)) == nullptr) {
                    noMemory = true;
                    break;
                }
                // The palette comes before the pixels in the block. A short read is not tested
                // here; it marks the reader as failed, which ends the loop and is reported after
                // it.
                if (paletteBytes != 0) in.ReadBytes(texture->m_palette, CTexture::kPaletteBytes);
                in.ReadBytes(texture->m_pixels, static_cast<std::size_t>(pixelBytes));
            }

            if (kind == CTexture::kGroupHead) {
                closeRing();
                ringHead = texture;
                ringTail = texture;
            } else if (kind == CTexture::kPlain) {
                closeRing();
            } else if (ringHead != nullptr) {
                // A member joins the ring that is open, whatever its group number says. One that
                // comes with no open ring stays in the list without ring links.
                ringTail->m_nextInGroup = texture;
                texture->m_prevInGroup = ringTail;
                ringTail = texture;
            }
        }
        // After the last entry the position stays at the end of its data,
        // which for a block as written is the end of the block.
        if (i + 1 < count) in.Seek(afterEntry);
    }
    // The last group has no following head or plain entry that would close it.
    closeRing();

    if (noMemory) {
        // The reader is marked as failed for lack of memory too, so a caller that goes on reading
        // from it sees that the block was not taken.
        in.SetFailed();
        WJ_LOG_FAILURE(kLoadMemoryError);
        return false;
    }
    if (in.Failed()) {
        WJ_LOG_FAILURE(kLoadError);
        return false;
    }
    // The new textures are added after those the pack already had. Afterwards `read` is empty and
    // its destructor has nothing to free.
    if (!AppendTextures(read)) {
        in.SetFailed();
        WJ_LOG_FAILURE(kLoadMemoryError);
        return false;
    }
    // A block read from a stream has no file name of its own, so an old path is not kept; the
    // overload that takes a path stores its own afterwards.
    ClearPathAndName();
    m_projectFlag = projectFlag;
    ConvertTextureNamesToLower();
    return true;
}

// ---------------------------------------------------------------- "TexturePack4" writing

bool CTexturePack::SaveTexturePackToFile(const char* path) {
    if (path == nullptr) return false;
    CReplacingFile file(path);
    if (file.File() == nullptr) {
        WJ_LOG_FAILURE(kSaveError);
        return false;
    }
    CBinaryWriter out(file.File());
    if (!AddTexturePackToFile(out)) {
        file.SetError(out.Error());
        return false;
    }
    // Commit is reached only when the data was written and flushed without error.
    if (!out.Flush() || !file.Commit()) {
        file.SetError(out.Error());
        WJ_LOG_FAILURE(kSaveError);
        return false;
    }
    return true;
}

// A pack without a path hands over null and gets false.
bool CTexturePack::SaveTexturePack() { return SaveTexturePackToFile(m_path); }

bool CTexturePack::AddTexturePackToFile(std::FILE* file) {
    if (file == nullptr) {
        WJ_LOG_FAILURE(kAddError);
        return false;
    }
    CBinaryWriter out(file);
    // The writer is local to this call, so it has to be flushed here. The overload that takes a
    // writer leaves flushing to its caller.
    return AddTexturePackToFile(out) && out.Flush();
}

bool CTexturePack::AddTexturePackToFile(CBinaryWriter& out) {
    if (out.Failed()) {
        WJ_LOG_FAILURE(kAddError);
        return false;
    }
    // Everything is checked before the first byte is written.
    std::uint64_t position = kPackHeaderBytes;
    for (int i = 0; i < m_textureCount; ++i) {
        const CTexture* texture = GetTexture(i);
        if (texture == nullptr || !IsWritable(*texture)) {
            WJ_LOG_FAILURE(kAddError);
            return false;
        }
        // After this loop `position` is the end of the directory, where the first image begins. A
        // single texture named "wall" gives 25 + 5 + 18 = 48.
        position += std::strlen(texture->GetName()) + 1 + kEntryBytesWithoutName;
    }
    std::uint64_t end = position;
    for (int i = 0; i < m_textureCount; ++i) end += PackImageBytes(*GetTexture(i));
    // Offsets are stored in 32 bits. The test comes before the first m_dataOffset is changed, so a
    // refused save leaves the textures as they were.
    if (end > 0xFFFFFFFFu) {
        WJ_LOG_FAILURE(kAddError);
        return false;
    }
    for (int i = 0; i < m_textureCount; ++i) {
        CTexture* texture = GetTexture(i);
        // A head adds no bytes, so it shares its offset with the image that follows it.
        texture->m_dataOffset = static_cast<std::uint32_t>(position);
        position += PackImageBytes(*texture);
    }

    out.WriteBytes(kPackMagic, sizeof kPackMagic);
    // These 4 bytes and the 3 after them are the 7 the reader skips.
    out.WriteI32(0);
    out.WriteZeros(3);
    out.WriteU8(m_projectFlag);
    out.WriteI32(m_textureCount);
    for (int i = 0; i < m_textureCount; ++i) {
        const CTexture* texture = GetTexture(i);
        const std::size_t length = std::strlen(texture->GetName()) + 1;
        out.WriteU16(static_cast<std::uint16_t>(length));
        out.WriteBytes(texture->GetName(), length);
        WriteEntryFields(out, *texture);
    }
    // The images must follow in the order in which the offsets were given out, with the sizes
    // PackImageBytes counted, or the directory would point to the wrong data.
    for (int i = 0; i < m_textureCount; ++i) {
        const CTexture* texture = GetTexture(i);
        if (texture->m_kind == CTexture::kGroupHead) continue;
        const std::size_t texels = static_cast<std::size_t>(texture->m_width) * texture->m_height;
        if (texture->m_format == CTexture::kPaletted) {
            out.WriteBytes(texture->m_palette, CTexture::kPaletteBytes);
            out.WriteBytes(texture->m_pixels, texels);
        } else {
            out.WriteBytes(texture->m_pixels, texels * (texture->m_bitsPerPixel / 8u));
        }
    }
    // The writes are not tested one by one; the writer's failed state is asked once at the end.
    if (out.Failed()) {
        WJ_LOG_FAILURE(kAddError);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- "TexturePackDDS2" writing

bool CTexturePack::SaveDDSTexturePackToFile(const char* path) {
    // The DDS data is made by the driver, so a pack that was never given a driver table cannot be
    // saved this way.
    if (m_driverTable == nullptr || path == nullptr) return false;
    CReplacingFile file(path);
    if (file.File() == nullptr) {
        WJ_LOG_FAILURE(kDdsCreateError);
        return false;
    }
    CBinaryWriter out(file.File());
    if (!SaveDDSTexturePackToFile(out)) return false;
    if (!out.Flush() || !file.Commit()) {
        WJ_LOG_FAILURE(kDdsCreateError);
        return false;
    }
    return true;
}

bool CTexturePack::SaveDDSTexturePackToFile(std::FILE* file) {
    if (m_driverTable == nullptr || file == nullptr) return false;
    CBinaryWriter out(file);
    return SaveDDSTexturePackToFile(out) && out.Flush();
}

bool CTexturePack::SaveDDSTexturePackToFile(CBinaryWriter& out) {
    if (m_driverTable == nullptr || out.Failed()) return false;
    std::uint64_t position = kDdsPackHeaderBytes;
    for (int i = 0; i < m_textureCount; ++i) {
        const CTexture* texture = GetTexture(i);
        if (texture == nullptr || texture->GetName() == nullptr || std::strlen(texture->GetName()) >= kNameBuffer ||
            texture->m_width > 0xFFFF || texture->m_height > 0xFFFF) {
            WJ_LOG_FAILURE(kDdsError);
            return false;
        }
        // The 15 extra bytes are the 4-byte data length, three flag bytes and two 4-byte zeros. A
        // single texture named "wall" puts the first image at 28 + 5 + 18 + 15 = 66.
        position += std::strlen(texture->GetName()) + 1 + kEntryBytesWithoutName + 15;
    }

    // Each texture's DDS file comes from the driver through a private
    // scratch file, emptied before every texture and removed at the end.
    CScratchFile scratch;
    if (scratch.Path() == nullptr) {
        WJ_LOG_FAILURE(kDdsCreateError);
        return false;
    }
    for (int i = 0; i < m_textureCount; ++i) {
        CTexture* texture = GetTexture(i);
        // The offset can be fixed only now, because it depends on the length of each DDS file made
        // before this one.
        texture->m_dataOffset = static_cast<std::uint32_t>(position);
        if (texture->m_kind == CTexture::kGroupHead) continue;
        // Mip maps are asked for only when the pack wants them and the texture does not decline
        // them.
        const std::uint8_t mipMaps = m_ddsMipMaps != 0 && texture->m_dontGenerateMipMaps == 0 ? 1 : 0;
        // The driver's own copy for the write is a flat picture: a cube map
        // without a device copy gets the cube its pack gives it for a view.
        const bool madeForWrite =
            m_cubeMaps && texture->m_driverResource == nullptr && m_driverTable->CreateCubeTexture(texture) != 0;
        // When the scratch file cannot be emptied the driver is not called, and the texture counts
        // as not saved.
        const bool saved = scratch.Empty() &&
                           m_driverTable->SaveTextureDDS(texture, scratch.Path(), mipMaps,
                                                         texture->m_dontCompressOutputTexture,
                                                         texture->m_oneBitPerAlpha) != 0;
        // The release comes before the result is tested, so a cube made just for this write does
        // not stay behind after a failure.
        if (madeForWrite) m_driverTable->ReleaseTexture(texture);
        if (!saved) {
            WJ_LOG_FAILURE(kDdsError);
            return false;
        }
        std::int32_t length = 0;
        bool noMemory = false;
        std::uint8_t* data = ReadWholeFile(scratch.Path(), &length, &noMemory);
        // An empty scratch file also gives null, so a driver that reports success but wrote
        // nothing still ends the save.
        if (data == nullptr) {
            WJ_LOG_FAILURE(noMemory ? kDdsCreateError : kDdsError);
            return false;
        }
        // The old data is freed only once the new block is in hand. The texture keeps the new one
        // after the save, until the next save or its own end.
        EngineFree(texture->m_ddsData);
        texture->m_ddsData = data;
        texture->m_ddsDataLength = length;
        position += static_cast<std::uint64_t>(length);
        if (position > 0xFFFFFFFFu) {
            WJ_LOG_FAILURE(kDdsError);
            return false;
        }
    }

    // No byte of the block is written before the DDS data of every texture is ready, so the
    // failures above leave the output untouched.
    out.WriteBytes(kDdsPackMagic, sizeof kDdsPackMagic);
    out.WriteI32(0);
    out.WriteI32(0);
    out.WriteI32(m_textureCount);
    for (int i = 0; i < m_textureCount; ++i) {
        const CTexture* texture = GetTexture(i);
        char name[kNameBuffer];
        const std::size_t length = std::strlen(texture->GetName()) + 1;
        // The name is lowered in a local copy, which leaves the texture's own text as it is. The
        // length check at the top guarantees that the name and its terminator fit.
        std::memcpy(name, texture->GetName(), length);
        ConvertToLower(name);
        out.WriteU16(static_cast<std::uint16_t>(length));
        out.WriteBytes(name, length);
        WriteEntryFields(out, *texture);
        const bool head = texture->m_kind == CTexture::kGroupHead;
        // A head gets length 0 whatever DDS data it may hold, in step with the loop below, which
        // writes none for it.
        out.WriteU32(head ? 0u : static_cast<std::uint32_t>(texture->m_ddsDataLength));
        out.WriteU8(texture->m_dontGenerateMipMaps);
        out.WriteU8(texture->m_dontCompressOutputTexture);
        out.WriteU8(texture->m_oneBitPerAlpha);
        out.WriteI32(0);
        out.WriteI32(0);
    }
    // Same order as in the loop that gave out the offsets; a change in one has to be made in the
    // other.
    for (int i = 0; i < m_textureCount; ++i) {
        const CTexture* texture = GetTexture(i);
        if (texture->m_kind == CTexture::kGroupHead) continue;
        out.WriteBytes(texture->m_ddsData, static_cast<std::size_t>(texture->m_ddsDataLength));
    }
    if (out.Failed()) {
        WJ_LOG_FAILURE(kDdsError);
        return false;
    }
    return true;
}
