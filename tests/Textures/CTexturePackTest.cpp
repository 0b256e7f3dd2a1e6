/*
 * Checks the texture pack: its binary form, its DDS form written through the driver, and the
 * textures it holds in memory. Helpers build textures with known pixels, and the tests compare
 * saved bytes with blocks assembled by hand, so the file layout itself is fixed here. Loading is
 * tried with damaged, cut and embedded blocks and with failing memory, and must add either the
 * block's textures or nothing. Group rings, name look-ups, the index, TGA import and the device
 * copies are covered too, with a fake driver that records calls. Released blocks and resources are
 * counted at the end of several tests.
 */
#include "WJEngine2/Textures/CTexturePack.h"

#include "WJEngine2/Foundation/BinaryStream.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Textures/CTexture.h"
#include "tests/support/FakeDriver.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextureFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class TexturePackTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SetStartDirectory(m_dir.Path().c_str())); }
    void TearDown() override {
        // Switched off before the fixture is torn down, in case a test left early with the failure
        // still armed.
        InjectAllocationFailure(-1);
        SetStartDirectory("");
    }

    std::string Log() const { return TempDir::Read(LogFilePath); }
    std::string Path(const std::string& name) const { return m_dir.File(name); }
    // Returns the full path of the new file, so that a call can stand directly as the argument of
    // a load or an import.
    std::string Write(const std::string& name, const std::string& bytes) {
        EXPECT_TRUE(m_dir.Write(name, bytes));
        return m_dir.File(name);
    }
    // Saves under one fixed name and returns the bytes. A second call replaces the file of the
    // first, so results have to be kept as strings.
    std::string Saved(CTexturePack& pack) {
        const std::string path = Path("saved.trc");
        EXPECT_TRUE(pack.SaveTexturePackToFile(path.c_str()));
        return TempDir::Read(path);
    }

    TempDir m_dir;
};

// Adds an 8-bit texture with a palette. Name, size, depth and format are set by hand, and palette
// and pixels are allocated through the texture, which owns them from then on.
CTexture* AddPaletted(CTexturePack& pack, const char* name, std::uint32_t width, std::uint32_t height) {
    CTexture* texture = pack.AddNewTexture();
    texture->SetName(name);
    texture->m_width = width;
    texture->m_height = height;
    texture->m_bitsPerPixel = 8;
    texture->m_format = CTexture::kPaletted;
    texture->AllocatePalette(CTexture::kPaletteBytes);
    // 1024 bytes are 256 entries of four bytes; the cast wraps, so the values run 0 to 255 four
    // times over.
    for (int i = 0; i < 1024; ++i) texture->m_palette[i] = static_cast<std::uint8_t>(i);
    const std::string pixels = PatternPixels(static_cast<int>(width), static_cast<int>(height), 1, 3);
    texture->AllocatePixels(pixels.size());
    std::memcpy(texture->m_pixels, pixels.data(), pixels.size());
    return texture;
}

// Adds a 2 x 2, 24-bit texture and marks it as part of a group. It sets kind and number only and
// does not link the ring; the loader does that, or a test by hand.
CTexture* AddGroup(CTexturePack& pack, const char* name, std::uint8_t kind, std::uint16_t group, int seed) {
    CTexture* texture = AddRaw(pack, name, 2, 2, 24, seed);
    texture->m_kind = kind;
    texture->m_groupNumber = group;
    if (kind == CTexture::kGroupHead) {
        // A head carries no image. The pixels came from the engine heap and go back there, and the
        // pointer is cleared because the texture still owns that field.
        EngineFree(texture->m_pixels);
        texture->m_pixels = nullptr;
        texture->m_frameCount = 2;
    }
    return texture;
}

// Copies the pixels out for comparison, width * height * whole bytes per pixel; a texture without
// pixels gives an empty string. The palette is not included.
std::string PixelsOf(const CTexture* texture) {
    const std::size_t bytes = static_cast<std::size_t>(texture->m_width) * texture->m_height *
                              (texture->m_bitsPerPixel / 8);
    return texture->m_pixels == nullptr ? std::string()
                                        : std::string(reinterpret_cast<const char*>(texture->m_pixels), bytes);
}

// Goes through the index by number, so it checks the order and the index at once. "?" stands for a
// texture that is missing or has no name.
std::vector<std::string> Names(const CTexturePack& pack) {
    std::vector<std::string> names;
    for (int i = 0; i < pack.GetTextureNum(); ++i) {
        const CTexture* texture = pack.GetTexture(i);
        names.emplace_back(texture != nullptr && texture->GetName() != nullptr ? texture->GetName() : "?");
    }
    return names;
}

// The one-texture block of the layout: a 2 x 2, 24-bit texture named "a".
std::string OneTextureBlock(std::uint8_t projectFlag) {
    // The length is given because the literal contains a zero byte of its own. With the 7 bytes
    // that follow, the project flag lands at byte 20 and the count at 21.
    std::string bytes("TexturePack4\0", 13);
    bytes += std::string(7, '\0');
    PutU8(bytes, projectFlag);
    PutU32(bytes, 1);
    // The stored length includes the terminating zero, so "a" counts as 2.
    PutU16(bytes, 2);
    bytes += std::string("a\0", 2);
    PutU8(bytes, 1);   // kind
    PutU16(bytes, 0);  // group
    PutU16(bytes, 0);  // frames
    PutU8(bytes, 2);   // format
    PutU8(bytes, 24);  // bits
    PutU8(bytes, 0);   // amplitude
    PutU16(bytes, 2);
    PutU16(bytes, 2);
    // Data offsets count from the start of the block: 25 bytes of header and 20 of this entry (2 +
    // 2 + 16) make 45.
    PutU32(bytes, 45);
    return bytes + PatternPixels(2, 2, 3);
}

}  // namespace

TEST_F(TexturePackTest, WritesTheGoldenBytesOfAnEmptyAndAOneTexturePack) {
    CTexturePack empty;
    // An empty pack is the header alone, 13 + 12 = 25 bytes.
    EXPECT_EQ(Saved(empty), std::string("TexturePack4\0", 13) + std::string(12, '\0'));

    CTexturePack pack;
    pack.m_projectFlag = 1;
    CTexture* a = AddRaw(pack, "A", 2, 2, 24);
    const std::string bytes = Saved(pack);
    // 25 of header, 20 of entry and 2 * 2 * 3 = 12 of pixels.
    ASSERT_EQ(bytes.size(), 57u);
    EXPECT_EQ(bytes, OneTextureBlock(1));
    // Saving also notes the offset in the texture itself.
    EXPECT_EQ(a->m_dataOffset, 45u);

    CTexturePack paletted;
    AddPaletted(paletted, "p", 4, 4);
    // The palette is stored along with the image: 1024 bytes and then 4 * 4 pixels of one byte.
    EXPECT_EQ(Saved(paletted).size(), 25u + 20u + 1024u + 16u);
}

TEST_F(TexturePackTest, ReadsBackEveryDepthAndAnAnimatedGroup) {
    CTexturePack pack;
    CTexture* head = AddGroup(pack, "Anim", CTexture::kGroupHead, 3, 0);
    AddGroup(pack, "frame1", CTexture::kGroupMember, 3, 5);
    AddGroup(pack, "frame2", CTexture::kGroupMember, 3, 6);
    AddRaw(pack, "plain16", 3, 1, 16, 7)->m_normalMapAmplitude = 12;
    // Set so that the later check can show this flag being lost in the plain pack format.
    AddRaw(pack, "plain32", 1, 2, 32, 8)->m_dontCompressOutputTexture = 1;
    AddPaletted(pack, "paletted", 2, 3);
    const std::string path = Path("anim.trc");
    ASSERT_TRUE(pack.SaveTexturePackToFile(path.c_str()));
    // Since the head writes nothing, the first frame starts at the offset the head was given.
    EXPECT_EQ(head->m_dataOffset, pack.GetTexture(1)->m_dataOffset);  // a head holds no data

    CTexturePack back;
    ASSERT_TRUE(back.LoadTexturePack(path.c_str()));
    EXPECT_STREQ(back.GetTexturePackPath(), path.c_str());
    EXPECT_STREQ(back.GetTexturePackName(), "anim.trc");
    ASSERT_EQ(Names(back), (std::vector<std::string>{"anim", "frame1", "frame2", "plain16", "plain32", "paletted"}));
    CTexture* h = back.GetTexture(0);
    CTexture* f1 = back.GetTexture(1);
    CTexture* f2 = back.GetTexture(2);
    EXPECT_EQ(h->m_kind, CTexture::kGroupHead);
    EXPECT_EQ(h->m_pixels, nullptr);
    EXPECT_EQ(h->m_frameCount, 2);
    EXPECT_EQ(f1->m_groupNumber, 3);
    // The ring head -> frame1 -> frame2 -> head, and back.
    EXPECT_EQ(h->GetNextInGroup(), f1);
    EXPECT_EQ(f1->GetNextInGroup(), f2);
    EXPECT_EQ(f2->GetNextInGroup(), h);
    EXPECT_EQ(h->GetPrevInGroup(), f2);
    EXPECT_EQ(f1->GetPrevInGroup(), h);
    // The ring has three textures but two frames: the head is not a frame itself.
    EXPECT_EQ(h->GetFrameCount(), 2);
    EXPECT_EQ(back.GetTexture(3)->GetNextInGroup(), nullptr);  // the plain textures stay outside
    // One more than the highest group number in the pack, which is 3.
    EXPECT_EQ(back.GetNextGroupNumber(), 4);
    // Starts at 1 because texture 0 is the head and has no pixels to compare.
    for (int i = 1; i < 6; ++i) {
        EXPECT_EQ(PixelsOf(back.GetTexture(i)), PixelsOf(pack.GetTexture(i))) << i;
        EXPECT_EQ(back.GetTexture(i)->m_format, pack.GetTexture(i)->m_format) << i;
    }
    EXPECT_EQ(back.GetTexture(3)->m_normalMapAmplitude, 12);
    EXPECT_EQ(std::memcmp(back.GetTexture(5)->m_palette, pack.GetTexture(5)->m_palette, 1024), 0);
    // The export flags belong to the DDS pack only.
    EXPECT_EQ(back.GetTexture(4)->m_dontCompressOutputTexture, 0);

    // Reading again appends to what the pack holds.
    ASSERT_TRUE(back.LoadTexturePack(path.c_str()));
    EXPECT_EQ(back.GetTextureNum(), 12);
    // The second copy forms a ring of its own, 6 to 7, although its group number equals that of
    // the first copy.
    EXPECT_EQ(back.GetTexture(6)->GetNextInGroup(), back.GetTexture(7));
}

TEST_F(TexturePackTest, AnEmbeddedPackLeavesTheReaderAtItsEnd) {
    CTexturePack pack;
    AddGroup(pack, "head", CTexture::kGroupHead, 1, 0);
    AddGroup(pack, "m", CTexture::kGroupMember, 1, 2);
    AddRaw(pack, "last", 3, 3, 24, 4);
    const std::string block = Saved(pack);
    // Foreign bytes on both sides show that offsets are taken from the start of the block and that
    // the reader neither starts early nor runs on.
    const std::string path = Write("embedded.bin", "PREFIX" + block + "SUFFIX");

    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    CBinaryReader in(file);
    ASSERT_TRUE(in.Skip(6));
    CTexturePack back;
    ASSERT_TRUE(back.LoadTexturePack(in));
    EXPECT_EQ(in.Tell(), 6 + block.size());
    char suffix[6];
    EXPECT_TRUE(in.ReadBytes(suffix, 6));
    EXPECT_EQ(std::string(suffix, 6), "SUFFIX");
    EXPECT_EQ(back.GetTextureNum(), 3);
    // A pack read from a reader has no file of its own, so no path is recorded.
    EXPECT_EQ(back.GetTexturePackPath(), nullptr);

    // The same through the open file: its position ends where the block does.
    std::fseek(file, 6, SEEK_SET);
    CTexturePack again;
    ASSERT_TRUE(again.LoadTexturePack(file));
    // The position of the stream itself has to be right, because the caller goes on reading from
    // the same FILE.
    EXPECT_EQ(std::ftell(file), static_cast<long>(6 + block.size()));
    std::fclose(file);

    // And a block written into an open file at its position.
    const std::string written = Path("written.bin");
    std::FILE* out = std::fopen(written.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fputs("HEAD", out);
    ASSERT_TRUE(pack.AddTexturePackToFile(out));
    std::fclose(out);
    // The bytes equal those of a pack saved alone: the 4 bytes written before do not shift the
    // offsets in the block.
    EXPECT_EQ(TempDir::Read(written), "HEAD" + block);
    // The cast picks the FILE overload; a bare nullptr would also fit the path.
    EXPECT_FALSE(pack.AddTexturePackToFile(static_cast<std::FILE*>(nullptr)));
    EXPECT_FALSE(back.LoadTexturePack(static_cast<std::FILE*>(nullptr)));
}

TEST_F(TexturePackTest, HostileEntriesAreRefusedAndLeaveThePackAsItWas) {
    // One valid block is the base for all cases, so each failure comes from the bytes that its
    // case overwrites.
    const std::string good = OneTextureBlock(0);
    struct Case {
        const char* what;
        std::size_t at;
        std::string bytes;
    };
    auto u16 = [](std::uint32_t v) { std::string s; PutU16(s, v); return s; };
    auto u32 = [](std::uint32_t v) { std::string s; PutU32(s, v); return s; };
    // Positions in the block: 21 is the count, 25 the name length, 35 the depth, 37 the width, 39
    // the height and 41 the data offset. Offset 46 fails because 46 + 12 = 58 exceeds the 57 bytes
    // of the file, and depth 32 because 45 + 16 = 61 does.
    const Case cases[] = {
        {"magic", 0, "Texturepack4"},
        {"negative count", 21, u32(0xFFFFFFFFu)},
        {"huge count", 21, u32(0x7FFFFFFFu)},
        {"more entries than the file holds", 21, u32(2)},
        {"name longer than its buffer", 25, u16(261)},
        {"largest name length", 25, u16(0xFFFF)},
        {"name running past the file", 25, u16(40)},
        {"offset beyond the file", 41, u32(0xFFFFFFFFu)},
        {"offset whose data runs past the file", 41, u32(46)},
        {"huge width", 37, u16(0xFFFF)},
        {"huge height", 39, u16(0xFFFF)},
        {"depth needing more data than there is", 35, std::string("\x20", 1)},
    };
    CTexturePack pack;
    CTexture* kept = AddRaw(pack, "kept", 1, 1, 24);
    // The pack starts with a texture and a path of its own, so a refused load that replaced or
    // cleared either would show.
    pack.SetTexturePackPath("kept.trc");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = good;
        // Replaces as many bytes as it inserts, which keeps the later fields at their positions.
        bytes.replace(c.at, c.bytes.size(), c.bytes);
        const std::string path = Write("hostile.trc", bytes);
        std::remove(LogFilePath);
        EXPECT_FALSE(pack.LoadTexturePack(path.c_str()));
        EXPECT_NE(Log().find("Error: CTexturePack :: LoadTexturePack() \r\n"), std::string::npos);
        ASSERT_EQ(pack.GetTextureNum(), 1);
        EXPECT_EQ(pack.GetTexture(0), kept);
        EXPECT_STREQ(pack.GetTexturePackPath(), "kept.trc");
    }
    // Textures created before the fault was noticed must be freed again, which leaves just "kept".
    EXPECT_EQ(CClassHeap<CTexture>::LiveBlocks(), 1);
}

TEST_F(TexturePackTest, AnImageWhoseFormatAndDepthDisagreeIsRefused) {
    // Each block holds data enough for its depth, so only the format byte
    // is wrong; the entry of the second texture is spoiled.
    struct Case {
        const char* what;
        std::uint8_t bits;
        std::uint8_t format;
    };
    const Case cases[] = {
        {"paletted at 24 bits", 24, CTexture::kPaletted},
        {"paletted at 16 bits", 16, CTexture::kPaletted},
        {"paletted at 32 bits", 32, CTexture::kPaletted},
        {"raw at 8 bits", 8, CTexture::kRaw},
        {"format 0 at 8 bits", 8, 0},
        {"format 0 at 24 bits", 24, 0},
        {"format 7 at 32 bits", 32, 7},
    };
    CTexturePack pack;
    CTexture* kept = AddRaw(pack, "kept", 1, 1, 24);
    pack.SetTexturePackPath("kept.trc");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTexturePack source;
        AddRaw(source, "first", 2, 2, 24);
        // An 8-bit source has to be a paletted one, so that it saves properly and has its palette
        // in the data; the other depths are saved as raw.
        if (c.bits == 8) {
            AddPaletted(source, "b", 2, 2);
        } else {
            AddRaw(source, "b", 2, 2, c.bits);
        }
        std::string block = Saved(source);
        // The second entry follows the header and the first one; its format
        // byte comes after the name, kind, group and frame count.
        const std::size_t format = 25 + (2 + 6 + 16) + 2 + 2 + 5;
        // Confirms the computed position before a byte is changed: 25 + 24 + 2 + 2 + 5 = 58 is the
        // format byte and 59 the depth. A change of the layout would stop the test here instead of
        // spoiling some other field.
        ASSERT_EQ(block.substr(25 + 24 + 2, 2), std::string("b\0", 2));
        ASSERT_EQ(static_cast<std::uint8_t>(block[format + 1]), c.bits);
        block[format] = static_cast<char>(c.format);
        std::remove(LogFilePath);
        EXPECT_FALSE(pack.LoadTexturePack(Write("disagree.trc", block).c_str()));
        EXPECT_NE(Log().find("Error: CTexturePack :: LoadTexturePack() \r\n"), std::string::npos);
        ASSERT_EQ(pack.GetTextureNum(), 1);
        EXPECT_EQ(pack.GetTexture(0), kept);
        EXPECT_STREQ(pack.GetTexturePackPath(), "kept.trc");
    }
    EXPECT_EQ(CClassHeap<CTexture>::LiveBlocks(), 1);
}

TEST_F(TexturePackTest, EveryCutOfABlockFailsCleanly) {
    CTexturePack source;
    AddGroup(source, "head", CTexture::kGroupHead, 1, 0);
    AddGroup(source, "m", CTexture::kGroupMember, 1, 2);
    AddPaletted(source, "p", 2, 2);
    // The final texture has pixels, so the last byte of the block is needed and even a cut of one
    // byte must be noticed.
    AddRaw(source, "last", 3, 3, 32, 4);
    const std::string block = Saved(source);
    CTexturePack pack;
    // Tries each length from 0 to one byte short of the whole. The same pack is used throughout,
    // so anything left behind by one attempt would be seen after it.
    for (std::size_t cut = 0; cut < block.size(); ++cut) {
        const std::string path = Write("cut.trc", block.substr(0, cut));
        ASSERT_FALSE(pack.LoadTexturePack(path.c_str())) << cut;
        ASSERT_EQ(pack.GetTextureNum(), 0) << cut;
    }
    // After all those failures the pack still takes the complete block, with its four textures.
    ASSERT_TRUE(pack.LoadTexturePack(Write("whole.trc", block).c_str()));
    EXPECT_EQ(pack.GetTextureNum(), 4);
}

TEST_F(TexturePackTest, RunningOutOfMemoryWhileReadingFailsAndKeepsThePack) {
    CTexturePack source;
    AddGroup(source, "head", CTexture::kGroupHead, 1, 0);
    AddGroup(source, "m", CTexture::kGroupMember, 1, 2);
    AddPaletted(source, "p", 2, 2);
    const std::string path = Path("three.trc");
    ASSERT_TRUE(source.SaveTexturePackToFile(path.c_str()));

    CTexturePack pack;
    AddRaw(pack, "kept", 1, 1, 24);
    bool loaded = false;
    // The failure moves on with the pass number until a load succeeds; 40 is an upper bound, and
    // the check after the loop proves that success came within it.
    for (int pass = 0; pass < 40 && !loaded; ++pass) {
        std::remove(LogFilePath);
        InjectAllocationFailure(pass);
        loaded = pack.LoadTexturePack(path.c_str());
        InjectAllocationFailure(-1);
        if (!loaded) {
            // No texture of the block may stay in the pack, wherever in the load the memory ran
            // out.
            EXPECT_EQ(Names(pack), std::vector<std::string>{"kept"}) << pass;
            // Running out of memory is logged with a text of its own, different from the one for a
            // damaged block.
            EXPECT_NE(Log().find("Error: CTexturePack::LoadTexturePack(), = NULL \r\n"), std::string::npos) << pass;
        }
    }
    EXPECT_TRUE(loaded);
    EXPECT_EQ(Names(pack), (std::vector<std::string>{"kept", "head", "m", "p"}));
}

TEST_F(TexturePackTest, OddEntriesReadAsTheFormatSays) {
    // A member before any head stays outside a ring; an entry of an unknown
    // kind or of a depth without a layout makes no texture.
    CTexturePack source;
    AddGroup(source, "early", CTexture::kGroupMember, 1, 1);
    AddRaw(source, "odd", 1, 1, 24, 2)->m_kind = 9;
    AddRaw(source, "plain", 1, 1, 24, 3);
    std::string block = Saved(source);
    // Give "plain" a depth of 12 bits: its entry starts after the other two.
    const std::size_t plainEntry = 25 + (6 + 18) + (4 + 18);
    // "plain" starts at 25 + 24 + 22 = 71. Its length field, 6 bytes of name and 6 of kind, group,
    // frame count and format come before the depth, which is byte 85.
    block[plainEntry + 2 + 6 + 6] = 12;
    CTexturePack pack;
    // The load succeeds and skips the two odd entries. This differs from a known depth with the
    // wrong format, which makes the whole block fail.
    ASSERT_TRUE(pack.LoadTexturePack(Write("odd.trc", block).c_str()));
    ASSERT_EQ(Names(pack), std::vector<std::string>{"early"});
    EXPECT_EQ(pack.GetTexture(0)->GetNextInGroup(), nullptr);
    EXPECT_EQ(pack.GetTexture(0)->GetGroupHead(), nullptr);

    EXPECT_FALSE(pack.LoadTexturePack(Path("missing.trc").c_str()));
    EXPECT_FALSE(pack.LoadTexturePack(m_dir.Path().c_str()));  // a folder
    EXPECT_FALSE(pack.LoadTexturePack(static_cast<const char*>(nullptr)));
    EXPECT_NE(Log().find("Error: CTexturePack :: LoadTexturePack() "), std::string::npos);
}

TEST_F(TexturePackTest, WritersReportTexturesTheyCannotWriteAndKeepTheOldFile) {
    const std::string path = Write("keep.trc", "old pack");
    struct Case {
        const char* what;
        void (*spoil)(CTexture*);
    };
    // Each function spoils a healthy texture in one way. 260 characters and the terminator make
    // 261, one more than the loader accepts, and 70000 does not fit the 16-bit width field.
    const Case cases[] = {
        {"no pixels", [](CTexture* t) { EngineFree(t->m_pixels); t->m_pixels = nullptr; }},
        {"no name", [](CTexture* t) { t->SetName(nullptr); }},
        {"name too long", [](CTexture* t) { t->SetName(std::string(260, 'n').c_str()); }},
        {"width beyond 16 bits", [](CTexture* t) { t->m_width = 70000; }},
        {"no image format", [](CTexture* t) { t->m_format = 0; }},
        {"paletted without palette", [](CTexture* t) { t->m_format = CTexture::kPaletted; t->m_bitsPerPixel = 8; }},
        {"raw of 8 bits", [](CTexture* t) { t->m_bitsPerPixel = 8; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTexturePack pack;
        // The good texture comes first, so the writer meets the bad one when it already has
        // something it could have written.
        AddRaw(pack, "good", 1, 1, 24);
        c.spoil(AddRaw(pack, "bad", 1, 1, 24));
        std::remove(LogFilePath);
        EXPECT_FALSE(pack.SaveTexturePackToFile(path.c_str()));
        EXPECT_NE(Log().find("Error: CTexturePack :: AddTexturePackToFile() \r\n"), std::string::npos);
        // The file at the target path is still the old one, byte for byte, after the failed save.
        EXPECT_EQ(TempDir::Read(path), "old pack");
    }
    CTexturePack pack;
    EXPECT_FALSE(pack.SaveTexturePackToFile(nullptr));
    EXPECT_FALSE(pack.SaveTexturePack());  // no path
    EXPECT_FALSE(pack.SaveTexturePackToFile(Path("no-folder/x.trc").c_str()));
    EXPECT_NE(Log().find("Error: CTexturePack :: SaveTexturePackToFile() \r\n"), std::string::npos);
    pack.SetTexturePackPath(path.c_str());
    EXPECT_TRUE(pack.SaveTexturePack());
    // The path set just before is used, and the 25 bytes of an empty pack have now replaced the
    // old content.
    EXPECT_EQ(TempDir::Read(path).size(), 25u);
    // Makes sure that the folder is not empty; otherwise the loop below would pass without looking
    // at a file.
    EXPECT_EQ(std::filesystem::directory_iterator(m_dir.Path()) != std::filesystem::directory_iterator(), true);
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path())) {
        EXPECT_EQ(entry.path().filename().string().find(".trc."), std::string::npos) << "temporary file left";
    }
}

TEST_F(TexturePackTest, NamesAreFoundByExactBytesAndHash) {
    CTexturePack pack;
    CTexture* grass = AddRaw(pack, "Grass.tga", 1, 1, 24);
    CTexture* rock = AddRaw(pack, "rock", 1, 1, 24);
    EXPECT_EQ(pack.FindTextureByName("grass.tga"), grass);
    EXPECT_EQ(pack.FindTextureByName("Grass.tga"), nullptr);  // names are stored lower case
    EXPECT_EQ(pack.FindTextureByName("grass"), nullptr);
    EXPECT_EQ(pack.FindTextureByName(nullptr), nullptr);
    EXPECT_EQ(pack.FindTextureByNameHash("rock", CTexture::NameHash("rock", 4)), rock);
    // The name is right but the hash is not: both have to match.
    EXPECT_EQ(pack.FindTextureByNameHash("rock", 1), nullptr);
    EXPECT_EQ(pack.FindTexture(rock), rock);
    CTexture stranger;
    EXPECT_EQ(pack.FindTexture(&stranger), nullptr);

    // The second pack joins the first in a list, and a search over all packs covers the whole list
    // from whichever pack it starts.
    CTexturePack* second = pack.AddNewTexturePack();
    ASSERT_NE(second, nullptr);
    CTexture* sand = AddRaw(*second, "sand", 1, 1, 24);
    EXPECT_EQ(second->FindTextureInAllPacks("grass.tga"), grass);
    EXPECT_EQ(pack.FindTextureInAllPacks("sand"), sand);
    EXPECT_EQ(pack.FindTextureInAllPacks("none"), nullptr);
    EXPECT_EQ(pack.GetTexturePackNum(), 2);
    EXPECT_EQ(pack.GetTexturePack(1), second);
    EXPECT_EQ(pack.GetTexturePack(2), nullptr);
    EXPECT_TRUE(pack.DeleteTexturePack(second));
    EXPECT_FALSE(pack.DeleteTexturePack(nullptr));

    CTexturePack empty;
    // 1 for an empty pack, 2 for one with plain textures alone, and 8 once a group numbered 7 is
    // present.
    EXPECT_EQ(empty.GetNextGroupNumber(), 1);
    EXPECT_EQ(pack.GetNextGroupNumber(), 2);
    AddGroup(pack, "h", CTexture::kGroupHead, 7, 0);
    EXPECT_EQ(pack.GetNextGroupNumber(), 8);
}

TEST_F(TexturePackTest, RemovingTexturesKeepsRingsAndTheIndexWhole) {
    CTexturePack pack;
    CTexture* head = AddGroup(pack, "head", CTexture::kGroupHead, 1, 0);
    CTexture* a = AddGroup(pack, "a", CTexture::kGroupMember, 1, 1);
    CTexture* b = AddGroup(pack, "b", CTexture::kGroupMember, 1, 2);
    AddRaw(pack, "plain", 1, 1, 24);
    CTexture* ring[] = {head, a, b};
    // AddGroup leaves the textures unlinked, so the ring is closed by hand: i = 2 links b back to
    // the head through (2 + 1) % 3 = 0.
    for (int i = 0; i < 3; ++i) {
        ring[i]->SetNextInGroup(ring[(i + 1) % 3]);
        ring[(i + 1) % 3]->SetPrevInGroup(ring[i]);
    }
    EXPECT_TRUE(pack.DeleteTexture(a));
    // The neighbours of the removed frame are joined, forwards and backwards, and the ring of two
    // stays closed.
    EXPECT_EQ(head->GetNextInGroup(), b);
    EXPECT_EQ(b->GetPrevInGroup(), head);
    EXPECT_EQ(b->GetNextInGroup(), head);
    EXPECT_EQ(Names(pack), (std::vector<std::string>{"head", "b", "plain"}));

    EXPECT_TRUE(pack.DeleteTexture(head));  // takes its members along
    EXPECT_EQ(Names(pack), std::vector<std::string>{"plain"});
    CTexture stranger;
    // A texture that is not in the pack is refused. It lives on the stack here, so deleting it
    // would be an error.
    EXPECT_FALSE(pack.DeleteTexture(&stranger));
    EXPECT_FALSE(pack.RemoveTexture(nullptr));
    EXPECT_TRUE(pack.DeleteTexture(pack.GetTexture(0)));
    EXPECT_EQ(pack.GetTextureNum(), 0);
    EXPECT_EQ(pack.GetTexture(0), nullptr);

    ASSERT_TRUE(pack.CreateNewTextures(3));
    EXPECT_EQ(pack.GetTextureNum(), 3);
    pack.DeleteAllTextures();
    EXPECT_EQ(pack.GetTextureNum(), 0);
    // The count covers the class heap, so the texture on the stack does not appear in it.
    EXPECT_EQ(CClassHeap<CTexture>::LiveBlocks(), 0);

    std::remove(LogFilePath);
    InjectAllocationFailure(0);
    EXPECT_FALSE(pack.CreateNewTextures(2));
    InjectAllocationFailure(-1);
    EXPECT_NE(Log().find("Error: CTexturePack :: CreateNewTextures() \r\n"), std::string::npos);

    AddRaw(pack, "x", 1, 1, 24);
    InjectAllocationFailure(0);
    // Recounting builds the index anew and reports 0 when there is no memory for it; the textures
    // themselves stay in their list, and the last call brings the index back.
    EXPECT_EQ(pack.CalcTextureNum(), 0);
    InjectAllocationFailure(-1);
    EXPECT_EQ(pack.GetTextureNum(), 1);  // the count stays, the index is gone
    EXPECT_EQ(pack.GetTexture(0), nullptr);
    EXPECT_NE(Log().find("Error: CTexturePack :: CalcTextureNum()() = NULL \r\n"), std::string::npos);
    EXPECT_EQ(pack.CalcTextureNum(), 1);
}

TEST_F(TexturePackTest, DeviceTexturesGoThroughTheDriver) {
    FakeDriver fake;
    // Names the driver entries this test is going to call.
    fake.Expect(&DriverTable::CreateTexture)
        .Expect(&DriverTable::MakeNormalMap)
        .Expect(&DriverTable::ReleaseTexture)
        .Expect(&DriverTable::CreateCubeTexture);
    DriverTable* table = fake.Table();
    {
        // The packs live in an inner scope so that their destructors run while the fake driver
        // still exists to record the releases.
        CTexturePack pack;
        CTexture* plain = AddRaw(pack, "plain", 1, 1, 24);
        CTexture* bump = AddRaw(pack, "bump", 1, 1, 24);
        // An amplitude other than 0 makes the pack ask for a normal map instead of an ordinary
        // texture.
        bump->m_normalMapAmplitude = 5;
        pack.CreateDriverTexture(plain);  // no table yet: nothing
        EXPECT_TRUE(fake.Calls().empty());

        pack.CreateDriverTextures(table);
        EXPECT_EQ(fake.CallNames(), (std::vector<std::string>{"CreateTexture", "MakeNormalMap"}));
        EXPECT_EQ(fake.Calls()[0].Ptr(0), plain);
        EXPECT_EQ(fake.Calls()[0].Int(1), 1);
        const FakeDriverCall normal = fake.Calls()[1];
        EXPECT_EQ(normal.Ptr(0), bump);
        EXPECT_EQ(normal.Int(1), 1);
        EXPECT_EQ(normal.Int(2), 0);
        EXPECT_EQ(normal.Int(3), 0);
        EXPECT_EQ(normal.Int(4), 0);
        // The amplitude reaches the driver as a real number, as the last argument.
        EXPECT_EQ(normal.Real(5), 5.0);
        EXPECT_NE(plain->m_driverResource, nullptr);
        EXPECT_EQ(fake.LiveResources(), 2);

        fake.ClearCalls();
        bump->m_changeMark = 3;
        // Just the texture whose mark equals 3 is made again, and its mark is then set back to 0.
        pack.ReCreateMarkedDriverTextures(table, 3);
        EXPECT_EQ(fake.CallNames(), std::vector<std::string>{"MakeNormalMap"});
        EXPECT_EQ(bump->m_changeMark, 0);
        plain->m_changeMark = 4;
        fake.ClearCalls();
        pack.ReleaseMarkedDriverTextures(4);
        EXPECT_EQ(fake.CallNames(), std::vector<std::string>{"ReleaseTexture"});
        EXPECT_EQ(plain->m_driverResource, nullptr);

        fake.ClearCalls();
        pack.CreateCubeDriverTextures(table);  // releases through the old table first
        // Two releases are expected although plain lost its device copy just above. After that
        // both textures become cubes, bump too in spite of its amplitude.
        EXPECT_EQ(fake.CallNames(), (std::vector<std::string>{"ReleaseTexture", "ReleaseTexture",
                                                              "CreateCubeTexture", "CreateCubeTexture"}));

        CTexturePack copy;
        fake.ClearCalls();
        pack.CopyTo(&copy);
        EXPECT_EQ(Names(copy), (std::vector<std::string>{"plain", "bump"}));
        // The copy makes device textures of its own through the same table, as ordinary textures
        // and not as the cubes the source holds now.
        EXPECT_EQ(fake.CallNames(), (std::vector<std::string>{"CreateTexture", "MakeNormalMap"}));
        EXPECT_EQ(copy.GetDriverTable(), table);

        pack.CreateCopiesOfTextures();
        // Flips a byte so that the restore has something to undo. The pack copied before that
        // serves as the reference.
        plain->m_pixels[0] ^= 0xFF;
        fake.ClearCalls();
        pack.RestoreTexturesFromCopies();
        EXPECT_EQ(PixelsOf(plain), PixelsOf(copy.GetTexture(0)));
        // The backup is used up by the restore, and the device textures are released and made
        // again from the restored pixels.
        EXPECT_EQ(plain->m_backupCopy, nullptr);
        EXPECT_EQ(fake.CallNames(), (std::vector<std::string>{"ReleaseTexture", "ReleaseTexture", "CreateTexture",
                                                              "MakeNormalMap"}));
        fake.ClearCalls();
    }
    // Both packs released their device textures when they went.
    EXPECT_EQ(fake.CallNames(), std::vector<std::string>(4, "ReleaseTexture"));
    EXPECT_EQ(fake.LiveResources(), 0);
}

TEST_F(TexturePackTest, InsertsTgaFilesAsTexturesOrLeavesThePackUntouched) {
    FakeDriver fake;
    fake.Expect(&DriverTable::CreateTexture).Expect(&DriverTable::ReleaseTexture);
    CTexturePack pack;
    // The pack is still empty, so this creates nothing; it hands over the table that later inserts
    // use to make their device texture.
    pack.CreateDriverTextures(fake.Table());

    STgaFixture mapped = ColourMappedTga(2, 2, "ABCD");
    // Bit 5 of a TGA descriptor says that the rows are stored top row first, so the import has to
    // turn them round: "AB", "CD" is held as "CDAB".
    mapped.descriptor = 0x20;
    char name[] = "Tree.TGA";
    CTexture* tree = pack.InsertTGATextureInto(Write("tree.tga", mapped.Bytes()).c_str(), name);
    ASSERT_NE(tree, nullptr);
    EXPECT_STREQ(tree->GetName(), "tree.tga");
    // The name is lowered in the texture's own copy; the caller's buffer must not change.
    EXPECT_STREQ(name, "Tree.TGA");
    EXPECT_EQ(tree->m_format, CTexture::kPaletted);
    EXPECT_EQ(tree->m_bitsPerPixel, 8);
    EXPECT_EQ(PixelsOf(tree), "CDAB");  // held bottom row first
    // Palette entries take four bytes, so entry 1 starts at byte 4.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(tree->m_palette + 4), 4), std::string("\x01\xFE\x03\x00", 4));
    EXPECT_EQ(pack.GetLastInsertedTexture(), tree);
    EXPECT_NE(tree->m_driverResource, nullptr);

    STgaFixture raw;
    raw.width = 1;
    raw.height = 1;
    raw.bitsPerPixel = 32;
    raw.pixels = "BGRA";
    CTexture* dot = pack.InsertTGATextureInto(Write("dot.tga", raw.Bytes()).c_str(), "dot");
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->m_format, CTexture::kRaw);
    EXPECT_EQ(pack.GetTextureNum(), 2);

    // Refusals touch neither the pack nor the driver.
    fake.ClearCalls();
    STgaFixture rle = raw;
    // Type 10 is run-length encoded true colour, which the import refuses.
    rle.imageType = 10;
    const std::string full = raw.Bytes();
    std::remove(LogFilePath);
    EXPECT_EQ(pack.InsertTGATextureInto(Write("rle.tga", rle.Bytes()).c_str(), "rle"), nullptr);
    EXPECT_NE(Log().find("Error: CTexturePack :: InsertTGATextureInto \r\n"), std::string::npos);
    // Each shorter prefix of a valid file has to be refused, the empty file and the one lacking a
    // single pixel byte included.
    for (std::size_t cut = 0; cut < full.size(); ++cut) {
        EXPECT_EQ(pack.InsertTGATextureInto(Write("cut.tga", full.substr(0, cut)).c_str(), "cut"), nullptr);
    }
    EXPECT_EQ(pack.InsertTGATextureInto(Path("missing.tga").c_str(), "missing"), nullptr);
    EXPECT_EQ(pack.InsertTGATextureInto(nullptr, "x"), nullptr);
    EXPECT_NE(Log().find("Error: CTexturePack :: InsertTGATextureInto() \r\n"), std::string::npos);
    InjectAllocationFailure(0);
    EXPECT_EQ(pack.InsertTGATextureInto(Write("dot.tga", raw.Bytes()).c_str(), "dot"), nullptr);
    InjectAllocationFailure(-1);
    // One check for all refusals: an insert that got through would show up in the names, in the
    // driver calls or as the last inserted texture.
    EXPECT_EQ(Names(pack), (std::vector<std::string>{"tree.tga", "dot"}));
    EXPECT_TRUE(fake.Calls().empty());
    EXPECT_EQ(pack.GetLastInsertedTexture(), dot);

    pack.DeleteTexture(dot);
    // The remembered pointer is cleared with the deletion, since it would otherwise point at a
    // freed texture.
    EXPECT_EQ(pack.GetLastInsertedTexture(), nullptr);
    fake.Expect(&DriverTable::ReleaseTexture);
}

// A texture is written as what it is on the device whether or not it has a
// device copy at the time: a cube map (a pack once given cube device copies,
// the world's, the sea's or an object's) without one is written through a
// cube made for the write and let go after; a picture without one through
// the driver's own copy; any texture with one from it.
TEST_F(TexturePackTest, ATextureWithoutADeviceCopyIsWrittenAsThePackPutsItOnTheDevice) {
    const std::string path = Path("kinds.pack");
    const struct Kind {
        const char* what;
        bool cubeMaps;    // the pack's device copies are cubes
        bool letGo;       // its device copies let go before the write
        std::vector<std::string> calls;
    } kinds[] = {
        {"a cube map without a device copy", true, true, {"CreateCubeTexture", "SaveTextureDDS", "ReleaseTexture"}},
        {"a cube map with its device copy", true, false, {"SaveTextureDDS"}},
        {"a picture without a device copy", false, true, {"SaveTextureDDS"}},
        {"a picture with its device copy", false, false, {"SaveTextureDDS"}},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.what);
        FakeDriver fake;
        fake.Expect(&DriverTable::CreateTexture)
            .Expect(&DriverTable::CreateCubeTexture)
            .Expect(&DriverTable::ReleaseTexture)
            .Expect(&DriverTable::SaveTextureDDS);
        CTexturePack pack;
        CTexture* map = AddRaw(pack, "cubmapenv.tga", 12, 2, 32);
        // Which of the two calls made the device copies decides how the pack treats its textures
        // later, even once those copies have been let go.
        if (kind.cubeMaps) {
            pack.CreateCubeDriverTextures(fake.Table());
        } else {
            pack.CreateDriverTextures(fake.Table());
        }
        if (kind.letGo) pack.ReleaseDriverTextures();
        // Noted before the write, so that the last check can tell a copy that was dropped from one
        // that was never there, and a leftover from one that existed before.
        const bool hadCopy = map->m_driverResource != nullptr;
        // Forgets the calls of the preparation, so that the list compared below is that of the
        // write alone.
        fake.ClearCalls();
        ASSERT_TRUE(pack.SaveDDSTexturePackToFile(path.c_str()));
        EXPECT_EQ(fake.CallNames(), kind.calls);
        EXPECT_EQ(map->m_driverResource != nullptr, hadCopy) << "the write changed the texture's device copy";
    }
}

TEST_F(TexturePackTest, WritesDdsPacksThroughAPrivateScratchFile) {
    FakeDriver fake;
    CTexturePack pack;
    const std::string path = Path("out/track.dds.trc");
    std::filesystem::create_directories(Path("out"));
    // The DDS images are made by the driver, so without a table the write fails even for an empty
    // pack.
    EXPECT_FALSE(pack.SaveDDSTexturePackToFile(path.c_str()));  // no driver table

    fake.Expect(&DriverTable::CreateTexture).Expect(&DriverTable::ReleaseTexture).Expect(&DriverTable::SaveTextureDDS);
    pack.CreateDriverTextures(fake.Table());
    ASSERT_TRUE(pack.SaveDDSTexturePackToFile(path.c_str()));
    // The DDS header is 16 bytes of magic and 12 more, 28 in all.
    EXPECT_EQ(TempDir::Read(path), std::string("TexturePackDDS2\0", 16) + std::string(12, '\0'));

    CTexture* head = AddGroup(pack, "Anim", CTexture::kGroupHead, 2, 0);
    CTexture* frame = AddGroup(pack, "Frame", CTexture::kGroupMember, 2, 1);
    // The flags are spread over the two images so that each one can be followed on its own, first
    // into the driver call and then into the file.
    frame->m_dontCompressOutputTexture = 1;
    CTexture* still = AddRaw(pack, "still", 3, 1, 32);
    still->m_dontGenerateMipMaps = 1;
    still->m_oneBitPerAlpha = 1;
    pack.m_ddsMipMaps = 1;
    ASSERT_TRUE(pack.SaveDDSTexturePackToFile(path.c_str()));

    const std::vector<FakeDriverCall> saves = fake.CallsOf(&DriverTable::SaveTextureDDS);
    ASSERT_EQ(saves.size(), 2u);  // the head has no image
    EXPECT_EQ(saves[0].Ptr(0), frame);
    // Mip maps need the pack's flag set and the texture's refusal unset: 1 here, and 0 for
    // "still", which refuses them.
    EXPECT_EQ(saves[0].Int(2), 1);  // mip maps
    EXPECT_EQ(saves[0].Int(3), 1);
    EXPECT_EQ(saves[0].Int(4), 0);
    EXPECT_EQ(saves[1].Int(2), 0);  // this texture refuses mip maps
    EXPECT_EQ(saves[1].Int(4), 1);
    // Both images go through one scratch file, which lies outside the target folder and is gone
    // when the write has ended.
    const std::string scratch = saves[0].Text(1);
    EXPECT_EQ(scratch, saves[1].Text(1));
    EXPECT_EQ(scratch.find(Path("out")), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(scratch));  // removed afterwards

    // The last three numbers are the flags that the driver was given for each image, so the
    // expected bytes change if a flag is passed wrongly.
    const std::string frameDds = FakeDdsBytes(2, 2, 24, 1, 1, 0);
    const std::string stillDds = FakeDdsBytes(3, 1, 32, 0, 0, 1);
    std::string expected("TexturePackDDS2\0", 16);
    PutU32(expected, 0);
    PutU32(expected, 0);
    PutU32(expected, 3);
    // An entry takes 34 bytes beside the letters of its name, so the images start at 28 + 38 + 39
    // + 39 = 144.
    const std::uint32_t data = 28 + (4 + 34) + (5 + 34) + (5 + 34);
    // Appends one table entry. A plain texture (kind 1) gets group 0 and the others group 2, and
    // only the head (kind 2) has a frame count.
    auto entry = [&expected](const char* name, std::uint8_t kind, std::uint8_t bits, std::uint16_t width,
                             std::uint16_t height, std::uint32_t offset, std::uint32_t length, std::uint8_t noMips,
                             std::uint8_t noCompress, std::uint8_t oneBit) {
        PutU16(expected, static_cast<std::uint32_t>(std::strlen(name) + 1));
        expected += std::string(name, std::strlen(name) + 1);
        PutU8(expected, kind);
        PutU16(expected, kind == 1 ? 0 : 2);
        PutU16(expected, kind == 2 ? 2 : 0);
        PutU8(expected, 2);
        PutU8(expected, bits);
        PutU8(expected, 0);
        PutU16(expected, width);
        PutU16(expected, height);
        PutU32(expected, offset);
        PutU32(expected, length);
        PutU8(expected, noMips);
        PutU8(expected, noCompress);
        PutU8(expected, oneBit);
        PutU32(expected, 0);
        PutU32(expected, 0);
    };
    // The head has length 0 and shares offset 144 with the frame after it; "still" follows the
    // frame's 16 bytes at 160.
    entry("anim", 2, 24, 2, 2, data, 0, 0, 0, 0);
    entry("frame", 3, 24, 2, 2, data, 16, 0, 1, 0);
    entry("still", 1, 32, 3, 1, data + 16, 16, 1, 0, 1);
    EXPECT_EQ(TempDir::Read(path), expected + frameDds + stillDds);
    EXPECT_EQ(head->m_dataOffset, frame->m_dataOffset);
    EXPECT_EQ(frame->m_ddsDataLength, 16);
    // No device copy existed before the write, so those made for it have to be released by it.
    EXPECT_EQ(fake.LiveResources(), 0);  // temporary device textures were released again

    // A texture the driver cannot save fails the whole pack; the old file stays.
    fake.Expect(&DriverTable::SaveTextureDDS, 0);
    std::remove(LogFilePath);
    EXPECT_FALSE(pack.SaveDDSTexturePackToFile(path.c_str()));
    EXPECT_NE(Log().find("Error: CTexturePack :: SaveDDSTexturePackToFile() \r\n"), std::string::npos);
    EXPECT_EQ(TempDir::Read(path), expected + frameDds + stillDds);

    // Into an open file at its position.
    fake.Expect(&DriverTable::SaveTextureDDS, 1);
    const std::string embedded = Path("embedded.bin");
    std::FILE* out = std::fopen(embedded.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fputs("TRK", out);
    // The block equals the one in the separate file: its offsets do not include the 3 bytes before
    // it.
    ASSERT_TRUE(pack.SaveDDSTexturePackToFile(out));
    std::fclose(out);
    EXPECT_EQ(TempDir::Read(embedded), "TRK" + expected + frameDds + stillDds);
    // The folder does not exist, so the target cannot be created; this is logged with a slightly
    // different text than a texture that fails to save.
    EXPECT_FALSE(pack.SaveDDSTexturePackToFile(Path("no-folder/x").c_str()));
    EXPECT_NE(Log().find("Error: CTexturePack :: SaveDDSTexturePackToFile( ) \r\n"), std::string::npos);
}
