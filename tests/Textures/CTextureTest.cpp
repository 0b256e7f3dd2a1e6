/*
 * Exercises CTexture on small images whose expected bytes can be worked out by hand: naming, texel
 * reads, scaling, cloning, backups, animation rings and linked lists. MakeRaw writes pixels
 * straight into the texture's buffer and Read fetches them back through GetTexelRGBA, so the two
 * together pin down row order and channel order. Tests build their own textures and share no image
 * data. The allocation-failure counter lives outside the textures, so each test that arms it sets
 * it back to -1 before going on.
 */
#include "WJEngine2/Textures/CTexture.h"

#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Holds the four channels in the order GetTexelRGBA hands them out, which is not the byte order in
// the pixel buffer.
struct Texel {
    std::uint8_t c[4];
};

Texel Read(const CTexture& texture, std::uint32_t x, std::uint32_t y) {
    // Zeroed first, so a failed read yields four zeros rather than leftover stack values. EXPECT
    // is used because a gtest ASSERT cannot return from a function that has a result.
    Texel t{};
    EXPECT_TRUE(texture.GetTexelRGBA(x, y, &t.c[0], &t.c[1], &t.c[2], &t.c[3])) << x << "," << y;
    return t;
}

// A raw texture whose texel (x, y), row 0 at the top, is filled by `value`.
template <class Fn>
void MakeRaw(CTexture& texture, std::uint32_t width, std::uint32_t height, std::uint8_t bits, Fn value) {
    texture.m_width = width;
    texture.m_height = height;
    texture.m_bitsPerPixel = bits;
    texture.m_format = CTexture::kRaw;
    const std::uint32_t bytes = bits / 8u;
    // A failed ASSERT leaves only this helper, not the test that called it. The buffer is sized
    // with no padding between rows, which the offset below relies on.
    ASSERT_NE(texture.AllocatePixels(static_cast<std::size_t>(width) * height * bytes), nullptr);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            // Flips y, since the buffer starts with the bottom row. In a 3 x 2 image of 3 bytes
            // per texel, (2, 1) lands at ((2 - 1 - 1) x 3 + 2) x 3 = 6 and (0, 0) at 9.
            value(texture.m_pixels + ((height - 1 - y) * width + x) * bytes, x, y);
        }
    }
}

}  // namespace

TEST(Texture, NamesAreStoredLowerCaseOnACopyWithLengthAndHash) {
    CTexture texture;
    char name[] = "Grass.TGA";
    EXPECT_TRUE(texture.SetName(name));
    EXPECT_STREQ(texture.GetName(), "grass.tga");
    EXPECT_STREQ(name, "Grass.TGA");  // the caller's text is left as it was
    EXPECT_EQ(texture.m_nameLength, 9);
    EXPECT_EQ(texture.m_nameHash, CTexture::NameHash("grass.tga", 9));

    // The expected values fit a sum over index i of c x (c + i + n + 2) + n x (i + 1), with n the
    // length. The length enters every term, so a prefix does not share partial sums with the
    // longer name.
    EXPECT_EQ(CTexture::NameHash("a", 1), 9701u);  // 97 x 100 + 1
    // n = 2: 97 x (97 + 0 + 4) + 2 + 98 x (98 + 1 + 4) + 4.
    EXPECT_EQ(CTexture::NameHash("ab", 2), 19897u);
    EXPECT_EQ(CTexture::NameHash("", 0), 0u);
    const std::string high(3, '\xE9');  // bytes count unsigned
    EXPECT_EQ(CTexture::NameHash(high.c_str(), 3), 233u * (233 + 5) + 3 + 233u * (233 + 6) + 6 + 233u * (233 + 7) + 9);

    const std::string longName(300, 'x');
    EXPECT_TRUE(texture.SetName(longName.c_str()));
    // The stored length wraps at 256, giving 44 here, while the text itself stays whole. For long
    // names m_nameLength therefore cannot serve as the string's size.
    EXPECT_EQ(texture.m_nameLength, 300 % 256);
    // The argument points into the buffer being replaced, so the new copy has to be made before
    // the old text is released.
    EXPECT_TRUE(texture.SetName(texture.GetName()));  // its own name
    EXPECT_EQ(std::string(texture.GetName()), longName);

    // A null name fails but still clears the name already held.
    EXPECT_FALSE(texture.SetName(nullptr));
    EXPECT_EQ(texture.GetName(), nullptr);
    // The argument is how many allocations may still succeed before one fails: 0 hits the next
    // one, and -1 switches the failure off.
    InjectAllocationFailure(0);
    EXPECT_FALSE(texture.SetName("x"));
    InjectAllocationFailure(-1);
    EXPECT_EQ(texture.GetName(), nullptr);
}

TEST(Texture, TexelsAreReadRowZeroAtTheTopInEachDepthsChannelOrder) {
    CTexture texture;
    EXPECT_FALSE(texture.GetTexelRGBA(0, 0, nullptr, nullptr, nullptr, nullptr));  // empty image
    // 24 bits: texel (x, y) holds bytes (x, y, 9); read back as (b2, b1, b0).
    MakeRaw(texture, 3, 2, 24, [](std::uint8_t* p, std::uint32_t x, std::uint32_t y) {
        p[0] = static_cast<std::uint8_t>(x);
        p[1] = static_cast<std::uint8_t>(y);
        p[2] = 9;
    });
    EXPECT_EQ(texture.m_pixels[3 * 3 + 0], 0);  // (0, 0) is in the last row of the buffer
    // This byte holds y, so it tells the rows apart: a buffer starting with the top row would have
    // 1 here.
    EXPECT_EQ(texture.m_pixels[3 * 3 + 1], 0);
    const Texel t = Read(texture, 2, 1);
    EXPECT_EQ(t.c[0], 9);
    EXPECT_EQ(t.c[1], 1);
    EXPECT_EQ(t.c[2], 2);
    EXPECT_EQ(t.c[3], 0);
    std::uint8_t c[4];
    EXPECT_FALSE(texture.GetTexelRGBA(0, 2, &c[0], &c[1], &c[2], &c[3]));  // y = height
    // As a signed number this y would be negative and slip past a plain "less than height" test.
    EXPECT_FALSE(texture.GetTexelRGBA(0, 0x80000000u, &c[0], &c[1], &c[2], &c[3]));

    CTexture wide;
    MakeRaw(wide, 1, 1, 32, [](std::uint8_t* p, std::uint32_t, std::uint32_t) { std::memcpy(p, "\x01\x02\x03\x04", 4); });
    const Texel w = Read(wide, 0, 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(w.c), 4), "\x03\x02\x01\x04");

    CTexture small;
    MakeRaw(small, 1, 1, 16, [](std::uint8_t* p, std::uint32_t, std::uint32_t) {
        // Three 5-bit fields, stored low byte first: 3137 is 0x0C41, so 0x41 then 0x0C. Each is
        // widened by a shift of 3, and the lowest field comes out first: 1, 2, 3 become 8, 16, 24.
        const unsigned v = (3u << 10) | (2u << 5) | 1u;
        p[0] = static_cast<std::uint8_t>(v);
        p[1] = static_cast<std::uint8_t>(v >> 8);
    });
    const Texel s = Read(small, 0, 0);
    EXPECT_EQ(s.c[0], 8);
    EXPECT_EQ(s.c[1], 16);
    EXPECT_EQ(s.c[2], 24);

    CTexture paletted;
    paletted.m_width = paletted.m_height = 1;
    paletted.m_bitsPerPixel = 8;
    ASSERT_NE(paletted.AllocatePixels(1), nullptr);
    paletted.m_pixels[0] = 2;
    EXPECT_FALSE(paletted.GetTexelRGBA(0, 0, &c[0], &c[1], &c[2], &c[3]));  // no palette
    ASSERT_NE(paletted.AllocatePalette(CTexture::kPaletteBytes), nullptr);
    // Entries are 4 bytes, so index 2 starts at offset 8. Palette bytes come back in stored order,
    // without the swap of first and third seen at 24 and 32 bits.
    std::memcpy(paletted.m_palette + 8, "\x0A\x0B\x0C\x0D", 4);
    const Texel p = Read(paletted, 0, 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.c), 4), "\x0A\x0B\x0C\x0D");
}

TEST(Texture, ReSizeAveragesTheThreeByThreeBlockAroundEachSourcePoint) {
    // One channel value v(x, y) = x + 10 y in all three bytes of a 4 x 4 image.
    CTexture texture;
    texture.SetName("Big");
    MakeRaw(texture, 4, 4, 24, [](std::uint8_t* p, std::uint32_t x, std::uint32_t y) {
        std::memset(p, static_cast<int>(x + 10 * y), 3);
    });
    // Halving maps target x to source 2x. Blocks are cut off at the image edge and the sum is
    // divided by the texels really covered, not by 9.
    texture.ReSize(2, 2);
    ASSERT_EQ(texture.m_width, 2u);
    ASSERT_EQ(texture.m_height, 2u);
    EXPECT_EQ(texture.m_format, CTexture::kRaw);
    EXPECT_STREQ(texture.GetName(), "big");
    // Target (0, 0) averages source (0..1, 0..1): (0 + 1 + 10 + 11) / 4.
    EXPECT_EQ(Read(texture, 0, 0).c[0], 5);
    // Target (1, 0) has source point (2, 0): columns 1..3 of rows 0..1: 42 / 6.
    EXPECT_EQ(Read(texture, 1, 0).c[0], 7);
    // Target (1, 1) has source point (2, 2): columns 1..3 of rows 1..3.
    EXPECT_EQ(Read(texture, 1, 1).c[0], 22);

    // Own size: every texel of a 2 x 2 image becomes the average of all four,
    // channel by channel with integer division.
    CTexture same;
    const std::uint8_t values[4][4] = {{10, 0, 1, 255}, {20, 0, 2, 255}, {30, 0, 3, 255}, {41, 4, 4, 0}};
    MakeRaw(same, 2, 2, 32, [&values](std::uint8_t* p, std::uint32_t x, std::uint32_t y) {
        std::memcpy(p, values[x + 2 * y], 4);
    });
    // Scaling to the same size is not a no-op. Results must come from the untouched source: if the
    // first b0 result, 25, were written in place, a neighbour would get (25 + 20 + 30 + 41) / 4 =
    // 29.
    same.ReSize(2, 2);
    for (std::uint32_t y = 0; y < 2; ++y) {
        for (std::uint32_t x = 0; x < 2; ++x) {
            const Texel t = Read(same, x, y);
            EXPECT_EQ(t.c[2], 25);   // b0: 101 / 4
            EXPECT_EQ(t.c[1], 1);    // b1: 4 / 4
            EXPECT_EQ(t.c[0], 2);    // b2: 10 / 4
            EXPECT_EQ(t.c[3], 191);  // b3: 765 / 4
        }
    }

    // 16 bits: channels widened, averaged and packed again.
    CTexture small;
    MakeRaw(small, 2, 1, 16, [](std::uint8_t* p, std::uint32_t x, std::uint32_t) {
        const unsigned v = x == 0 ? 0u : ((31u << 10) | (31u << 5) | 31u);
        p[0] = static_cast<std::uint8_t>(v);
        p[1] = static_cast<std::uint8_t>(v >> 8);
    });
    small.ReSize(1, 1);
    ASSERT_EQ(small.m_width, 1u);
    // (0 + 248) / 2 = 124 in each channel, packed as 124 >> 3 = 15.
    EXPECT_EQ(small.m_pixels[0] | (small.m_pixels[1] << 8), (15 << 10) | (15 << 5) | 15);

    // 8 bits, or no image: nothing changes.
    CTexture paletted;
    paletted.m_width = paletted.m_height = 2;
    paletted.m_bitsPerPixel = 8;
    paletted.m_format = CTexture::kPaletted;
    ASSERT_NE(paletted.AllocatePixels(4), nullptr);
    std::uint8_t* before = paletted.m_pixels;
    paletted.ReSize(1, 1);
    EXPECT_EQ(paletted.m_width, 2u);
    // The same pointer shows that the buffer was not even reallocated.
    EXPECT_EQ(paletted.m_pixels, before);
    CTexture empty;
    // The depth is one ReSize accepts, so it is the missing image that stops the call.
    empty.m_bitsPerPixel = 24;
    empty.ReSize(4, 4);
    EXPECT_EQ(empty.m_width, 0u);
}

TEST(Texture, ReSizeWithoutMemoryLogsAndChangesNothing) {
    LogCapture capture;
    CTexture texture;
    MakeRaw(texture, 2, 2, 24, [](std::uint8_t* p, std::uint32_t, std::uint32_t) { std::memset(p, 7, 3); });
    InjectAllocationFailure(0);  // the temporary texture
    texture.ReSize(4, 4);
    InjectAllocationFailure(-1);
    EXPECT_EQ(texture.m_width, 2u);
    EXPECT_NE(capture.Text().find("Error: CTexture :: ReSize( )\r\n"), std::string::npos);
    InjectAllocationFailure(1);  // its pixels (its name is null: no allocation)
    texture.ReSize(4, 4);
    InjectAllocationFailure(-1);
    EXPECT_EQ(texture.m_width, 2u);
    // The search text ends right after "ReSize", so the earlier message with "( )" still in the
    // capture cannot satisfy it.
    EXPECT_NE(capture.Text().find("Error: CTexture :: ReSize\r\n"), std::string::npos);
}

TEST(Texture, ClonesAndBackupCopies) {
    CTexture source;
    source.SetName("Pal");
    source.m_width = 2;
    source.m_height = 1;
    source.m_bitsPerPixel = 8;
    source.m_format = CTexture::kPaletted;
    source.m_kind = CTexture::kGroupMember;
    source.m_groupNumber = 4;
    source.m_normalMapAmplitude = 9;
    source.m_oneBitPerAlpha = 1;
    source.m_used = 1;
    ASSERT_NE(source.AllocatePalette(CTexture::kPaletteBytes), nullptr);
    ASSERT_NE(source.AllocatePixels(2), nullptr);
    std::memset(source.m_palette, 3, CTexture::kPaletteBytes);
    std::memcpy(source.m_pixels, "\x01\x02", 2);

    CTexture clone;
    EXPECT_FALSE(source.CloneImageTo(nullptr));
    ASSERT_TRUE(source.CloneImageTo(&clone));
    EXPECT_EQ(clone.m_format, CTexture::kPaletted);
    // Different addresses with equal contents mean a deep copy: either texture can change or free
    // its buffers without touching the other.
    EXPECT_NE(clone.m_palette, source.m_palette);
    EXPECT_NE(clone.m_pixels, source.m_pixels);
    EXPECT_EQ(std::memcmp(clone.m_palette, source.m_palette, CTexture::kPaletteBytes), 0);
    EXPECT_EQ(std::memcmp(clone.m_pixels, source.m_pixels, 2), 0);
    EXPECT_EQ(clone.m_nameHash, source.m_nameHash);
    EXPECT_EQ(clone.m_kind, CTexture::kGroupMember);
    EXPECT_EQ(clone.m_groupNumber, 4);
    EXPECT_EQ(clone.m_normalMapAmplitude, 9);
    EXPECT_EQ(clone.m_oneBitPerAlpha, 1);
    EXPECT_EQ(clone.m_used, 0);  // marks are not copied

    // Backups: a second copy keeps the first; restoring brings the pixels back.
    source.CreateThisCopy();
    ASSERT_NE(source.m_backupCopy, nullptr);
    EXPECT_EQ(source.m_backupPresent, 1);
    source.m_pixels[0] = 0x7F;
    CTexture* first = source.m_backupCopy;
    // Taken while the first pixel is 0x7F. Had this call replaced the backup, the restore below
    // would give 0x7F instead of 0x01.
    source.CreateThisCopy();
    EXPECT_EQ(source.m_backupCopy, first);
    source.RestoreFromCopy();
    EXPECT_EQ(source.m_pixels[0], 0x01);
    // Restoring uses the backup up, so another CreateThisCopy is needed before the next restore.
    EXPECT_EQ(source.m_backupCopy, nullptr);
    EXPECT_EQ(source.m_backupPresent, 0);
    source.m_pixels[0] = 0x7E;
    source.RestoreFromCopy();  // no copy: nothing changes
    EXPECT_EQ(source.m_pixels[0], 0x7E);
    source.CreateThisCopy();
    source.DeleteCopy();
    EXPECT_EQ(source.m_backupCopy, nullptr);

    // A group head without buffers clones into a texture without buffers.
    CTexture head;
    head.m_kind = CTexture::kGroupHead;
    head.m_format = CTexture::kRaw;
    head.m_width = head.m_height = 8;
    head.m_bitsPerPixel = 24;
    // The target still holds the paletted image from above, so its old pixels must go rather than
    // linger under the new size and format.
    ASSERT_TRUE(head.CloneImageTo(&clone));
    EXPECT_EQ(clone.m_pixels, nullptr);
    EXPECT_EQ(clone.m_format, CTexture::kRaw);
}

TEST(Texture, AnimationRingsGiveHeadFrameCountAndCurrentFrame) {
    CTexture head, a, b, c, plain;
    head.m_kind = CTexture::kGroupHead;
    for (CTexture* member : {&a, &b, &c}) member->m_kind = CTexture::kGroupMember;
    EXPECT_EQ(head.GetFrameCount(), 0);
    EXPECT_EQ(head.GetCurrentFrame(), nullptr);  // no members
    // With no members the frame count is 0, so the advance must not take a remainder by it.
    head.NextFrame();
    EXPECT_EQ(head.m_currentFrame, 0);

    CTexture* ring[] = {&head, &a, &b, &c};
    for (int i = 0; i < 4; ++i) {
        // Each pass links one neighbouring pair in both directions, and the last pass closes the
        // ring from c back to the head.
        ring[i]->SetNextInGroup(ring[(i + 1) % 4]);
        ring[(i + 1) % 4]->SetPrevInGroup(ring[i]);
    }
    // The head is not a frame itself. A member or an ungrouped texture counts as a single frame.
    EXPECT_EQ(head.GetFrameCount(), 3);
    EXPECT_EQ(a.GetFrameCount(), 1);
    EXPECT_EQ(plain.GetFrameCount(), 1);
    EXPECT_EQ(b.GetGroupHead(), &head);
    EXPECT_EQ(head.GetGroupHead(), &head);
    EXPECT_EQ(plain.GetGroupHead(), nullptr);
    EXPECT_EQ(head.GetCurrentFrame(), &a);
    EXPECT_EQ(b.GetCurrentFrame(), &b);
    head.m_currentFrame = 2;
    EXPECT_EQ(head.GetCurrentFrame(), &c);
    // (2 + 1) % 3 = 0. The position is kept in the head, so any member can drive the animation.
    c.NextFrame();  // a member advances its head, wrapping at the frame count
    EXPECT_EQ(head.m_currentFrame, 0);
    a.NextFrame();
    EXPECT_EQ(head.m_currentFrame, 1);
    plain.NextFrame();
    EXPECT_EQ(plain.m_currentFrame, 0);
    head.m_currentFrame = 5;  // beyond the ring
    EXPECT_EQ(head.GetCurrentFrame(), nullptr);

    CTexture odd;
    // A kind outside the known ones yields no frames, unlike an ungrouped texture, which counts as
    // one.
    odd.m_kind = 7;
    EXPECT_EQ(odd.GetFrameCount(), 0);
    EXPECT_EQ(odd.GetCurrentFrame(), nullptr);
}

TEST(Texture, ListOfTextures) {
    CTexture* first = new CTexture;
    CTexture* second = first->AddNew();
    CTexture* third = second->AddNew();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->GetFirst(), first);
    EXPECT_EQ(first->GetLast(), third);
    // The count covers the whole list whichever node is asked, while indexes start at 0, so 2 is
    // the last valid one.
    EXPECT_EQ(second->CalcTextureListNum(), 3);
    EXPECT_EQ(first->GetTextureOfList(2), third);
    EXPECT_EQ(first->GetTextureOfList(3), nullptr);
    EXPECT_EQ(first->GetTextureOfList(-1), nullptr);
    CTexture stranger;
    EXPECT_FALSE(first->DeleteTextureOfList(&stranger));
    EXPECT_FALSE(first->DeleteTextureOfList(nullptr));
    // The node is unlinked and freed, so second must not be used after this; its neighbours are
    // joined to each other.
    EXPECT_TRUE(first->DeleteTextureOfList(second));
    EXPECT_EQ(first->GetNextNode(), third);
    EXPECT_EQ(third->GetPrevNode(), first);
    EXPECT_TRUE(first->DeleteTextureOfList(third));
    delete first;
    // stranger lives on the stack and takes no heap block. The count is static rather than tied to
    // this list, so a texture left on the heap elsewhere would show up here too.
    EXPECT_EQ(CClassHeap<CTexture>::LiveBlocks(), 0);
}
