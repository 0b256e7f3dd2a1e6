/*
 * Checks the helpers that store points, matrices, float arrays and lower-cased texts in a binary
 * file. The tests write through WrittenBytes, build the expected bytes separately with the Put
 * helpers and compare the two, so a changed layout shows even when writer and reader change
 * together. The point, matrix and array tests then read the same bytes back and require that none
 * are left over.
 */
#include "WJEngine2/Foundation/BinaryFields.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/BinaryFixtures.h"

TEST(BinaryFields, PointsAndMatricesAsFloats) {
    CMatrix4 matrix;
    // Halves from 0.5 to 15.5 are exact in a float, so the matrix can be compared with == after
    // its trip through 4-byte floats.
    for (int i = 0; i < 16; ++i) matrix.m[i] = i + 0.5;
    const std::string bytes = WrittenBytes([&](CBinaryWriter& out) {
        WriteXYZ(out, CVector3(1.0f, -2.0f, 3.5f));
        WriteMatrixAsFloats(out, matrix);
        return !out.Failed();
    });
    std::string expected;
    for (float value : {1.0f, -2.0f, 3.5f}) PutFloat(expected, value);
    for (int i = 0; i < 16; ++i) PutFloat(expected, i + 0.5f);
    ExpectSameBytes(bytes, expected, "fields");

    MemoryReader reader(bytes);
    CSpaceVertex point;
    CMatrix4 read;
    ReadXYZ(reader.In(), &point);
    ReadMatrixFromFloats(reader.In(), &read);
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(point.x, 1.0f);
    EXPECT_EQ(point.y, -2.0f);
    EXPECT_EQ(point.z, 3.5f);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(read.m[i], i + 0.5);
}

TEST(BinaryFields, FloatArraysAndMatricesAsDoubles) {
    const float colour[4] = {0.25f, -1.0f, 2.5f, 1.0f};
    CMatrix4 matrix;
    for (int i = 0; i < 16; ++i) matrix.m[i] = i + 0.1;  // not a float's value
    const std::string bytes = WrittenBytes([&](CBinaryWriter& out) {
        WriteFloats(out, colour);
        WriteMatrixAsDoubles(out, matrix);
        return !out.Failed();
    });
    std::string expected;
    for (float value : colour) PutFloat(expected, value);
    for (int i = 0; i < 16; ++i) PutDouble(expected, i + 0.1);
    ExpectSameBytes(bytes, expected, "fields");

    MemoryReader reader(bytes);
    float readColour[4] = {};
    CMatrix4 read;
    ReadFloats(reader.In(), readColour);
    ReadMatrixFromDoubles(reader.In(), &read);
    EXPECT_TRUE(reader.AtEnd());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(readColour[i], colour[i]);
    // Plain equality holds only if all eight bytes were kept: 0.1 narrowed to a float and widened
    // again is a different double.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(read.m[i], i + 0.1);
}

TEST(BinaryFields, LowerCaseTextLeavesTheTextAlone) {
    const char text[] = "Rock_A\xC4Z.TGA";
    const std::string bytes = WrittenBytes([&](CBinaryWriter& out) {
        WriteLowerString16(out, text);
        // A null text is stored like an empty one, as length 0.
        WriteLowerString16(out, nullptr);
        return !out.Failed();
    });
    std::string expected;
    PutStr16(expected, "rock_a\xC4z.tga");  // only A to Z change
    PutStr16(expected, "");
    ExpectSameBytes(bytes, expected, "texts");
    EXPECT_STREQ(text, "Rock_A\xC4Z.TGA");

    bool ok = true;
    // 65536 characters are one more than a 16-bit length can hold, so the writer fails and no
    // bytes come back.
    const std::string tooLong(0x10000, 'a');
    EXPECT_EQ(WrittenBytes([&](CBinaryWriter& out) {
                  WriteLowerString16(out, tooLong.c_str());
                  return !out.Failed();
              },
              &ok),
              "");
    EXPECT_FALSE(ok);
}
