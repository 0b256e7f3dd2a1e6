// The texture packs embedded in object records: a block is taken only when
// it is laid out as the pack writer lays it out, and the reader then stands
// at its end.
#include <vector>

#include "WJEngine2/Objects/RecordTexturePack.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "tests/Objects/RecordFixtures.h"

namespace {

// The defaults describe a raw 24-bit image of 2 x 2 texels, 12 bytes of data, so a test names only
// the fields it varies.
struct SEntry {
    std::string name;  // without its zero
    std::uint8_t kind = 1;
    std::uint8_t format = 2;
    std::uint8_t bits = 24;
    std::uint16_t width = 2;
    std::uint16_t height = 2;
    // The image bytes the entry's data takes (palette included).
    std::size_t Bytes() const {
        // A group head has a table entry but no pixels of its own.
        if (kind == 2) return 0;
        const std::size_t texels = static_cast<std::size_t>(width) * height;
        // A paletted image is 1024 bytes of palette plus one byte per texel: 4 x 2 gives 1032. A
        // raw one is sized by depth: 2 x 3 at 24 bits gives 18.
        return format == 1 ? 1024 + texels : texels * (bits / 8);
    }
};

// A block laid out as the writer lays it out; `offsetShift` moves the data
// offset of entry `shifted`.
std::string Block(const std::vector<SEntry>& entries, int shifted = -1, int offsetShift = 0) {
    std::string b("TexturePack4", 13);
    PutZeros(b, 7);
    PutU8(b, 1);
    PutI32(b, static_cast<std::int32_t>(entries.size()));
    // The header is 13 + 7 + 1 + 4 = 25 bytes. Each entry then takes 2 bytes of name length, the
    // name with its zero, and 16 bytes of fixed fields, so after this loop the position is where
    // the data begins.
    std::size_t position = 25;
    for (const SEntry& e : entries) position += e.name.size() + 1 + 18;
    std::string data;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const SEntry& e = entries[i];
        PutU16(b, static_cast<std::uint32_t>(e.name.size() + 1));
        b += e.name;
        b.push_back('\0');
        PutU8(b, e.kind);
        PutU16(b, e.kind == 1 ? 0 : 3);
        PutU16(b, 0);
        PutU8(b, e.format);
        PutU8(b, e.bits);
        PutU8(b, 0);
        PutU16(b, e.width);
        PutU16(b, e.height);
        // Only the stored offset is shifted; the data stays in place, so the entry points beside
        // its pixels. A group head stores the place where the next entry's data starts.
        PutU32(b, static_cast<std::uint32_t>(position) + (static_cast<int>(i) == shifted ? offsetShift : 0));
        data += PatternPixels(static_cast<int>(e.Bytes()), 1, 1, static_cast<int>(i));
        position += e.Bytes();
    }
    return b + data;
}

// The order matters: the frames must follow their group head. The table ends at byte 157, which is
// the first offset, and the data brings the block to 1219 bytes.
const std::vector<SEntry> kMixed = {
    {"plain.tga", 1, 2, 24, 2, 3},
    {"palette.tga", 1, 1, 8, 4, 2},
    {"group", 2, 2, 32, 2, 2},
    {"frame1", 3, 2, 16, 1, 2},
    {"frame2", 3, 2, 32, 2, 1},
};

}  // namespace

TEST(RecordTexturePack, WriterLayoutReadsAndStopsAtTheBlockEnd) {
    const std::string block = Block(kMixed);
    // The trailing bytes show that the reader stops at the block's end and not at the end of
    // input.
    MemoryReader reader(block + "after");
    CTexturePack pack;
    ASSERT_TRUE(ReadRecordTexturePack(reader.In(), pack));
    EXPECT_EQ(pack.GetTextureNum(), 5);
    EXPECT_EQ(reader.In().Tell(), block.size());
    EXPECT_EQ(pack.GetTexture(1)->m_bitsPerPixel, 8);
    EXPECT_EQ(pack.GetTexture(2)->m_nextInGroup, pack.GetTexture(3));

    // And the pack writes the same block again.
    bool ok = false;
    EXPECT_EQ(WrittenBytes([&](CBinaryWriter& out) { return WriteRecordTexturePack(out, pack); }, &ok), block);
    EXPECT_TRUE(ok);
}

TEST(RecordTexturePack, EmptyPackAndGroupHeadLast) {
    // A pack without entries and a group head with no frames after it are both valid.
    for (const std::vector<SEntry>& entries : {std::vector<SEntry>{}, std::vector<SEntry>{{"a"}, {"h", 2}}}) {
        const std::string block = Block(entries);
        MemoryReader reader(block + "x");
        CTexturePack pack;
        ASSERT_TRUE(ReadRecordTexturePack(reader.In(), pack)) << entries.size();
        EXPECT_EQ(reader.In().Tell(), block.size());
    }
}

TEST(RecordTexturePack, BlocksTheWriterNeverMakesAreRefused) {
    struct SCase {
        const char* what;
        std::string bytes;
    };
    std::vector<SEntry> rawEight = {{"a", 1, 2, 8}};
    std::vector<SEntry> palette24 = {{"a", 1, 1, 24}};
    std::vector<SEntry> unknownKind = {{"a", 4}};
    std::vector<SEntry> zeroKind = {{"a", 0}};
    std::vector<SEntry> depth12 = {{"a", 1, 2, 12}};
    std::string noZero = Block({{"ab"}});
    // Byte 29: past the 25-byte header, the 2-byte length and the two letters.
    noZero[25 + 2 + 2] = 'c';  // the name's zero
    std::string innerZero = Block({{"ab"}});
    innerZero[25 + 2] = '\0';
    std::string zeroLength = Block({{"a"}});
    // The low byte of the length, which was 2 for one letter and its zero.
    zeroLength[25] = 0;
    std::string badMagic = Block(kMixed);
    badMagic[0] = 't';
    std::string negativeCount = Block({});
    PutI32(negativeCount, 0);
    // The count occupies bytes 21 to 24, the last field of the header; all bits set makes it -1.
    negativeCount.replace(21, 4, std::string("\xff\xff\xff\xff", 4));
    const SCase cases[] = {
        {"raw 8-bit image", Block(rawEight)},
        {"paletted 24-bit image", Block(palette24)},
        {"12-bit image", Block(depth12)},
        {"unknown kind", Block(unknownKind)},
        {"kind 0", Block(zeroKind)},
        {"data before its place", Block(kMixed, 1, -1)},
        {"data after its place", Block(kMixed, 0, 1)},
        {"group head off its place", Block(kMixed, 2, 4)},
        {"name without its zero", noZero},
        {"name with an inner zero", innerZero},
        {"name length 0", zeroLength},
        {"bad magic", badMagic},
        {"negative count", negativeCount},
    };
    for (const SCase& c : cases) {
        MemoryReader reader(c.bytes);
        CTexturePack pack;
        // A refusal has three signs: the false result, the reader's failed state and an empty
        // pack.
        EXPECT_FALSE(ReadRecordTexturePack(reader.In(), pack)) << c.what;
        EXPECT_TRUE(reader.In().Failed()) << c.what;
        EXPECT_EQ(pack.GetTextureNum(), 0) << c.what;
    }
}

TEST(RecordTexturePack, EveryTruncationFails) {
    const std::string block = Block(kMixed);
    for (std::size_t cut = 0; cut < block.size(); ++cut) {
        MemoryReader reader(block.substr(0, cut));
        CTexturePack pack;
        EXPECT_FALSE(ReadRecordTexturePack(reader.In(), pack)) << "cut at " << cut;
        // Even a cut in the last image must empty the pack, although the entries before it were
        // complete.
        EXPECT_EQ(pack.GetTextureNum(), 0) << "cut at " << cut;
    }
}

TEST(RecordTexturePack, WriterRefusesAPackItCannotWriteWhole) {
    CTexturePack pack;
    CTexture* texture = pack.AddNewTexture();
    texture->SetName("wide");
    texture->m_format = CTexture::kRaw;
    texture->m_bitsPerPixel = 8;  // raw 8-bit: the reader would size it otherwise
    texture->m_width = 1;
    texture->m_height = 1;
    texture->AllocatePixels(1);
    // Starts as true, so that a false afterwards comes from the writer.
    bool ok = true;
    // Not even the header is written, so the pack is checked before any output.
    EXPECT_EQ(WrittenBytes([&](CBinaryWriter& out) { return WriteRecordTexturePack(out, pack); }, &ok), "");
    EXPECT_FALSE(ok);

    texture->m_bitsPerPixel = 24;
    // With the depth valid again, the width alone causes the refusal: cut to 16 bits, 70000 would
    // be stored as 4464.
    texture->m_width = 70000;  // does not fit the 16-bit width
    ok = true;
    EXPECT_EQ(WrittenBytes([&](CBinaryWriter& out) { return WriteRecordTexturePack(out, pack); }, &ok), "");
    EXPECT_FALSE(ok);
}
