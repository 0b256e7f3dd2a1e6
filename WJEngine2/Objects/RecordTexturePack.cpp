/*
 * Embeds texture packs in object records and accepts a block only when its length can be worked
 * out beforehand. Reading goes over the block twice: ScanBlock walks header and directory and
 * computes the length, then the pack loads itself from the start and must end at that length.
 * EntryImageBytes holds the size rule shared by the scan and the test for writable packs. Writing
 * is left to the pack, and its failure is passed on to the writer.
 */
#include "WJEngine2/Objects/RecordTexturePack.h"

#include <cstdint>
#include <cstring>

#include "WJEngine2/Foundation/BinaryStream.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"

namespace {

// Twelve characters and the closing zero, all compared; these 13 bytes, the 8 skipped ones and the
// 4-byte count make the 25 header bytes.
const char kMagic[13] = "TexturePack4";
constexpr std::uint64_t kHeaderBytes = 25;
// A directory entry without its name (its length field included).
constexpr std::uint64_t kEntryBytes = 18;
constexpr std::uint16_t kNameBuffer = 260;

// The image bytes of an entry as the writer sizes them; false for an entry
// the writer never makes.
bool EntryImageBytes(std::uint8_t kind, std::uint8_t format, std::uint8_t bits, std::uint16_t width,
                     std::uint16_t height, std::uint64_t* bytes) {
    const std::uint64_t texels = static_cast<std::uint64_t>(width) * height;
    // A group head has no image data, so its format and depth are not looked at and the next image
    // has the same offset.
    if (kind == CTexture::kGroupHead) {
        *bytes = 0;
        return true;
    }
    if (kind != CTexture::kPlain && kind != CTexture::kGroupMember) return false;
    if (format == CTexture::kPaletted && bits == 8) {
        *bytes = CTexture::kPaletteBytes + texels;
        return true;
    }
    if (format == CTexture::kRaw && (bits == 16 || bits == 24 || bits == 32)) {
        *bytes = texels * (bits / 8u);
        return true;
    }
    return false;
}

// Walks the block's header and directory and gives its length.
bool ScanBlock(CBinaryReader& in, std::uint64_t* length) {
    char magic[sizeof kMagic];
    in.ReadBytes(magic, sizeof magic);
    in.Skip(8);  // reserved, project flag
    const std::int32_t count = in.ReadI32();
    // An entry takes at least 19 bytes, the 18 fixed ones and a name's zero, so an impossible
    // count is refused before the loops.
    if (in.Failed() || std::memcmp(magic, kMagic, sizeof magic) != 0 || count < 0 ||
        !in.CheckCount(static_cast<std::uint64_t>(count), kEntryBytes + 1)) {
        return false;
    }
    // The directory's length gives the first image's offset.
    std::uint64_t position = kHeaderBytes;
    const std::uint64_t directory = in.Tell();
    // This pass limits each name length to 260, which the second pass relies on when it reads into
    // its fixed buffer. One entry with name length 5 moves position to 25 + 5 + 18 = 48.
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint16_t nameLength = in.ReadU16();
        if (nameLength == 0 || nameLength > kNameBuffer || !in.Skip(nameLength + kEntryBytes - 2)) return false;
        position += nameLength + kEntryBytes;
    }
    if (!in.Seek(directory)) return false;
    for (std::int32_t i = 0; i < count; ++i) {
        char name[kNameBuffer];
        const std::uint16_t nameLength = in.ReadU16();
        in.ReadBytes(name, nameLength);
        const std::uint8_t kind = in.ReadU8();
        in.Skip(4);  // group number, frame count
        const std::uint8_t format = in.ReadU8();
        const std::uint8_t bits = in.ReadU8();
        in.Skip(1);  // amplitude
        const std::uint16_t width = in.ReadU16();
        const std::uint16_t height = in.ReadU16();
        const std::uint32_t offset = in.ReadU32();
        std::uint64_t bytes = 0;
        // The name is its characters and one zero, as the writer stores it.
        if (in.Failed() || std::memchr(name, 0, nameLength) != name + nameLength - 1 ||
            !EntryImageBytes(kind, format, bits, width, height, &bytes) || offset != position) {
            return false;
        }
        // Images must follow one another without gaps: after a raw 24-bit image of 16 by 16 at
        // offset 48, the next expected offset is 48 + 768 = 816.
        position += bytes;
    }
    *length = position;
    return !in.Failed();
}

}  // namespace

bool ReadRecordTexturePack(CBinaryReader& in, CTexturePack& pack) {
    const std::uint64_t start = in.Tell();
    std::uint64_t length = 0;
    // The scan has moved the reader, so it returns to the block's start, from where the whole
    // computed length must be available.
    if (!ScanBlock(in, &length) || !in.Seek(start) || !in.CheckCount(length, 1)) {
        in.SetFailed();
        return false;
    }
    if (!pack.LoadTexturePack(in) || in.Tell() != start + length) {
        in.SetFailed();
        return false;
    }
    return true;
}

bool IsRecordTexturePackWritable(const CTexturePack& pack) {
    for (int i = 0; i < pack.GetTextureNum(); ++i) {
        const CTexture* texture = pack.GetTexture(i);
        // 259 characters and the zero just fill the name buffer used by the scan; the size limits
        // are tested before the casts to 16 bits below.
        if (texture == nullptr || texture->GetName() == nullptr || std::strlen(texture->GetName()) >= kNameBuffer ||
            texture->m_width > 0xFFFF || texture->m_height > 0xFFFF) {
            return false;
        }
        std::uint64_t bytes = 0;
        if (!EntryImageBytes(texture->m_kind, texture->m_format, texture->m_bitsPerPixel,
                             static_cast<std::uint16_t>(texture->m_width),
                             static_cast<std::uint16_t>(texture->m_height), &bytes)) {
            return false;
        }
        if (texture->m_kind != CTexture::kGroupHead &&
            (texture->m_pixels == nullptr || (texture->m_format == CTexture::kPaletted && texture->m_palette == nullptr))) {
            return false;
        }
    }
    return true;
}

bool WriteRecordTexturePack(CBinaryWriter& out, CTexturePack& pack) {
    if (!pack.AddTexturePackToFile(out)) {
        out.SetFailed();
        return false;
    }
    return !out.Failed();
}
