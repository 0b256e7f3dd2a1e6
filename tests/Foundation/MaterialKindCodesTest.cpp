/*
 * Tests the table that pairs each built-in material kind's integer code with its name. Lookups run
 * by position, from code to position and, through a list of CShaderCodeName records, from name
 * back to code. Most codes are sums of bits that the name spells out word by word, so names and
 * codes can be checked against each other. Codes that are not in the table read as the default
 * kind.
 */
#include "WJEngine2/Foundation/MaterialKindCodes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <sstream>
#include <string>

namespace {

// The code a kind name spells through the bit words; -1 for a word that is
// not a bit word.
int CodeSpelledBy(const std::string& name) {
    std::istringstream words(name);
    std::string word;
    int code = 0;
    std::getline(words, word, '_');  // "FVF" or "SHADER": the drawing path
    while (std::getline(words, word, '_')) {
        // FVF_TEXTURE1_NORMAL_SIDE1_LIGHTYES gives 0x1001: TEXTURE1 and LIGHTYES each set a bit,
        // NORMAL and SIDE1 add none. TEXTURE2 and SHADOWMAP2 also set the bit of the plain form,
        // and FILLCOLOR takes back the bit set by an earlier CAR, since it replaces that bit
        // instead of adding to it.
        if (word == "TEXTURE1" || word == "TEXTURE") code |= kShaderTexture1;
        else if (word == "TEXTURE2") code |= kShaderTexture1 | kShaderTexture2;
        else if (word == "SHADOWMAP") code |= kShaderShadowMap;
        else if (word == "SHADOWMAP2") code |= kShaderShadowMap | kShaderShadowMap2;
        else if (word == "BUMPMAP") code |= kShaderBumpMap;
        else if (word == "REFLECTION") code |= kShaderReflection;
        else if (word == "SIDE2") code |= kShaderSide2;
        else if (word == "MASK") code |= kShaderMask;
        else if (word == "GLASS") code |= kShaderGlass;
        else if (word == "LIGHTYES") code |= kShaderLit;
        else if (word == "CAR") code |= kShaderCar;
        else if (word == "FILLCOLOR") code = (code & ~kShaderCar) | kShaderCarFillColor;
        else if (word != "NORMAL" && word != "SIDE1" && word != "LIGHTNO") return -1;
    }
    return code;
}

}  // namespace

TEST(MaterialKindCodes, EveryKindRoundTripsThroughItsName) {
    // The world's list of graphic materials, built as the world builds it.
    CShaderCodeName list[kShaderCodeCount];
    std::set<std::string> names;
    // The whole list is filled before the first search, because the name search below runs over
    // all of it.
    for (int i = 0; i < kShaderCodeCount; ++i) {
        ASSERT_NE(GetShaderCodeName(i), nullptr) << i;
        list[i].Set(GetShaderCode(i), GetShaderCodeName(i));
        names.insert(GetShaderCodeName(i));
    }
    EXPECT_EQ(names.size(), 83u);  // names are unique

    for (int i = 0; i < kShaderCodeCount; ++i) {
        const int code = GetShaderCode(i);
        const int index = GetShaderCodeIndex(code);
        ASSERT_EQ(index, i) << std::hex << code;  // codes are unique too
        const char* name = GetShaderCodeName(index);
        // The loop would keep the last match; with unique names there is only one.
        int found = -1;
        for (int j = 0; j < kShaderCodeCount; ++j) {
            if (std::strcmp(list[j].name, name) == 0) found = j;
        }
        ASSERT_GE(found, 0) << name;
        EXPECT_EQ(list[found].code, code) << name;
        EXPECT_EQ(ShaderCodeOrDefault(code), code) << name;
    }
}

TEST(MaterialKindCodes, NamesSpellTheirCodesExceptWaterAndSpecialKinds) {
    int spelled = 0;
    for (int i = 0; i < kShaderCodeCount; ++i) {
        const int code = GetShaderCode(i);
        const std::string name = GetShaderCodeName(i);
        // Names such as SHADER_RIPPLE_WATER contain words that stand for no bit, and CodeSpelledBy
        // would return -1 for them.
        if (code & (kShaderRippleWater | kShaderSeaWater | kShaderSpecial)) continue;
        EXPECT_EQ(CodeSpelledBy(name), code) << i << ' ' << name;
        // CodeSpelledBy drops the first word unchecked, so the prefix needs a check of its own.
        EXPECT_TRUE(name.rfind("FVF_", 0) == 0 || name.rfind("SHADER_", 0) == 0) << name;
        ++spelled;
    }
    // 83 rows less 2 and 4. Without this count, a skip condition that matched too many rows would
    // pass unnoticed.
    EXPECT_EQ(spelled, 77);  // all but the two water and four special kinds
}

TEST(MaterialKindCodes, TableEndsAndLookupsOutsideIt) {
    EXPECT_EQ(GetShaderCode(0), 0x1001);
    EXPECT_STREQ(GetShaderCodeName(0), "FVF_TEXTURE1_NORMAL_SIDE1_LIGHTYES");
    EXPECT_EQ(GetShaderCode(42), 0x11001);
    EXPECT_STREQ(GetShaderCodeName(42), "SHADER_RIPPLE_WATER");
    EXPECT_EQ(GetShaderCode(43), 0x21001);
    EXPECT_STREQ(GetShaderCodeName(43), "SHADER_SEA_WATER");
    EXPECT_EQ(GetShaderCode(79), 0x40000001);
    EXPECT_STREQ(GetShaderCodeName(79), "FVF_COLORED_POLYGON");
    EXPECT_EQ(GetShaderCode(82), 0x40000004);
    EXPECT_STREQ(GetShaderCodeName(82), "FVF_TEXTURE1_GRASS1_LIGHTYES");
    EXPECT_EQ(GetShaderCodeIndex(0x10001055), 78);
    EXPECT_EQ(GetShaderCodeIndex(0x1000), -1);

    // A list position above 82 (one of the world's extra kinds) has no code.
    for (int index : {83, 84, -1, -1000}) {
        EXPECT_EQ(GetShaderCode(index), 0) << index;
        EXPECT_EQ(GetShaderCodeName(index), nullptr) << index;
    }
}

TEST(MaterialKindCodes, StoredCodeOutsideTheTableReadsAsTheDefaultKind) {
    // 0 is what the exporter writes; 0x1105 and 0x1001|0x20 are plausible bit
    // combinations that no built-in kind uses.
    for (int code : {0, 0x1000, 0x1105, 0x1021, 0x40000005, -1, 0x7FFFFFFF, static_cast<int>(0x80001001)}) {
        // The match is on the whole value: 0x80001001 is the code of row 0 with the top bit added,
        // and it is still unknown.
        EXPECT_EQ(GetShaderCodeIndex(code), -1) << std::hex << code;
        EXPECT_EQ(ShaderCodeOrDefault(code), kDefaultShaderCode) << std::hex << code;
    }
    EXPECT_EQ(ShaderCodeOrDefault(0x20001001), 0x20001001);
    EXPECT_EQ(ShaderCodeOrDefault(0x1), 0x1);  // unlit, one-sided: a kind of its own
}

TEST(CShaderCodeName, StartsEmptyKeepsNameOnNullAndCutsLongNames) {
    CShaderCodeName record;
    EXPECT_EQ(record.code, 0);
    for (char c : record.name) EXPECT_EQ(c, '\0');

    record.Set(0x1001, "FVF_TEXTURE1_NORMAL_SIDE1_LIGHTYES");
    // A null name replaces the code alone.
    record.Set(0x1101, nullptr);
    EXPECT_EQ(record.code, 0x1101);
    EXPECT_STREQ(record.name, "FVF_TEXTURE1_NORMAL_SIDE1_LIGHTYES");

    // 200 characters are cut to 127, and reading the name back as a C string shows that it is
    // still terminated.
    record.Set(7, std::string(200, 'x').c_str());
    EXPECT_EQ(record.code, 7);
    EXPECT_EQ(std::string(record.name), std::string(127, 'x'));
    record.Set(8, "");
    EXPECT_STREQ(record.name, "");
}
