/*
 * Fixes the binary layout of SWorldMaterial in three stored forms: full (61 words), short (45) and
 * lighting offsets (37). A material with a different number in each value is written to a
 * temporary file, checked at known words and read back into another object. Written and ReadBack
 * handle the streams, so a test passes in just the method to call. Because the numbers differ, a
 * swapped or dropped field shows up as a wrong value.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "WJEngine2/Foundation/BinaryStream.h"
#include "WJEngine2/World/SWorldMaterial.h"

namespace {

// A material whose 37 values are 1, 2, ... 37 in memory order.
SWorldMaterial Numbered() {
    SWorldMaterial m;
    // This order decides the numbers: the first four colours take 1 to 16 and the HDR ones 17 to
    // 32. HDRAmbient stands ahead of HDRDiffuse here, so its red is 17. The single values take 33
    // to 37.
    float* fields[] = {m.Diffuse,    m.Ambient,    m.Specular,    m.Emissive,
                       m.HDRAmbient, m.HDRDiffuse, m.HDRSpecular, m.HDREmissive};
    float value = 1.0f;
    for (float* colour : fields) {
        for (int i = 0; i < 4; ++i) colour[i] = value++;
    }
    m.Power = value++;
    m.ReflectionCoeff = value++;
    m.RefractionCoeff = value++;
    m.FresnelPow = value++;
    m.FresnelPart = value++;
    return m;
}

// The words of a file, as floats and as integers.
struct SWords {
    std::string bytes;
    std::size_t Count() const { return bytes.size() / 4; }
    // memcpy reads the word without needing the buffer to be aligned for a float. i must be below
    // Count().
    float F(std::size_t i) const {
        float value;
        std::memcpy(&value, bytes.data() + 4 * i, 4);
        return value;
    }
    std::int32_t I(std::size_t i) const {
        std::int32_t value;
        std::memcpy(&value, bytes.data() + 4 * i, 4);
        return value;
    }
};

template <class Write>
SWords Written(Write write) {
    std::FILE* file = std::tmpfile();
    CBinaryWriter out(file);
    EXPECT_TRUE(write(out));
    // ftell below takes the file position as the size, so bytes still held by the writer have to
    // go out first.
    out.Flush();
    SWords words;
    words.bytes.resize(static_cast<std::size_t>(std::ftell(file)));
    std::rewind(file);
    EXPECT_EQ(std::fread(words.bytes.data(), 1, words.bytes.size(), file), words.bytes.size());
    std::fclose(file);
    return words;
}

// True only when the callback succeeds and has used up the file, so reading too few words fails as
// well.
template <class Read>
bool ReadBack(const std::string& bytes, Read read) {
    std::FILE* file = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::rewind(file);
    CBinaryReader in(file);
    const bool ok = read(in);
    const bool atEnd = in.Remaining() == 0;
    std::fclose(file);
    return ok && atEnd;
}

}  // namespace

TEST(SWorldMaterial, FullRecordLayoutAndRoundTrip) {
    const SWorldMaterial m = Numbered();
    const SWords words = Written([&](CBinaryWriter& out) { return m.WriteFull(out); });
    // 16 colour values, 5 single values, the flag, 16 HDR values and 23 zero words. The single
    // values come before the HDR colours, unlike in memory: word 16 is Power, 16 + 17 = 33, and
    // word 22 is HDRAmbient red, 22 - 5 = 17.
    ASSERT_EQ(words.Count(), 61u);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(words.F(i), static_cast<float>(i + 1)) << i;    // four colours
    for (int i = 16; i < 21; ++i) EXPECT_EQ(words.F(i), static_cast<float>(i + 17)) << i;  // Power ... FresnelPart
    EXPECT_EQ(words.I(21), 1);                                                             // HDR flag
    for (int i = 22; i < 38; ++i) EXPECT_EQ(words.F(i), static_cast<float>(i - 5)) << i;   // HDR colours 17 ... 32
    for (int i = 38; i < 61; ++i) EXPECT_EQ(words.I(i), 0) << i;

    SWorldMaterial back;
    EXPECT_TRUE(ReadBack(words.bytes, [&](CBinaryReader& in) { return back.ReadFull(in); }));
    EXPECT_EQ(std::memcmp(&back, &m, sizeof m), 0);
}

TEST(SWorldMaterial, FullRecordWithoutHDRKeepsTheSlotsHDRColours) {
    // 21 words, flag 0, 7 reserved words: 29 words.
    std::string bytes(29 * 4, '\0');
    const float diffuseRed = 0.5f;
    std::memcpy(bytes.data(), &diffuseRed, 4);
    // The slot starts filled, so kept values can be told from read ones: Power drops from 33 to
    // the record's 0 while the HDR colours stay.
    SWorldMaterial slot = Numbered();
    EXPECT_TRUE(ReadBack(bytes, [&](CBinaryReader& in) { return slot.ReadFull(in); }));
    EXPECT_EQ(slot.Diffuse[0], 0.5f);
    EXPECT_EQ(slot.Power, 0.0f);
    EXPECT_EQ(slot.HDRAmbient[0], 17.0f);
    EXPECT_EQ(slot.HDREmissive[3], 32.0f);
}

TEST(SWorldMaterial, ShortRecordAndLightingOffsets) {
    const SWorldMaterial m = Numbered();
    const SWords shortForm = Written([&](CBinaryWriter& out) { return m.WriteShort(out); });
    // There is no flag word in this form, so HDRAmbient moves up from word 22 to 21. The 37 values
    // are followed by 8 more words.
    ASSERT_EQ(shortForm.Count(), 45u);
    EXPECT_EQ(shortForm.F(20), 37.0f);  // FresnelPart
    EXPECT_EQ(shortForm.F(21), 17.0f);  // HDRAmbient red
    EXPECT_EQ(shortForm.F(36), 32.0f);
    EXPECT_EQ(shortForm.I(37), 0);
    SWorldMaterial back;
    EXPECT_TRUE(ReadBack(shortForm.bytes, [&](CBinaryReader& in) { return back.ReadShort(in); }));
    EXPECT_EQ(std::memcmp(&back, &m, sizeof m), 0);

    const SWords offsets = Written([&](CBinaryWriter& out) { return m.WriteLightingOffsets(out); });
    // Just the 37 values, with nothing behind them.
    ASSERT_EQ(offsets.Count(), 37u);
    EXPECT_EQ(offsets.F(21), 17.0f);
    EXPECT_EQ(offsets.F(36), 32.0f);
    SWorldMaterial offsetsBack;
    EXPECT_TRUE(ReadBack(offsets.bytes, [&](CBinaryReader& in) { return offsetsBack.ReadLightingOffsets(in); }));
    EXPECT_EQ(std::memcmp(&offsetsBack, &m, sizeof m), 0);

    // Cut short: the reader fails.
    EXPECT_FALSE(ReadBack(offsets.bytes.substr(0, 36 * 4),
                          [&](CBinaryReader& in) { return offsetsBack.ReadLightingOffsets(in); }));
}
