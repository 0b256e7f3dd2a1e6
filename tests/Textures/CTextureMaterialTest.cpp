/*
 * Checks the texture material, which is read from "keyword = value" lines into a few settings, a
 * table of texture entries and a table of configuration entries. Entries are keyed by the digits
 * written after the keyword and are found again by those digits or by name. Tests feed whole texts
 * through Open and then query the tables. Others cover cut-off lines, a second read into the same
 * object, memory running out at successive points and the list that links materials.
 */
#include "WJEngine2/Textures/CTextureMaterial.h"

#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class TextureMaterialTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SetStartDirectory(m_dir.Path().c_str())); }
    void TearDown() override {
        // Disarms the failure here as well, so a test that ends early cannot leave it armed for
        // the next one.
        InjectAllocationFailure(-1);
        SetStartDirectory("");
    }
    // Writes the text and opens it into the caller's material. Reading twice into one object is
    // thus possible, which the test of a repeated read depends on.
    bool Read(CTextureMaterial& material, const std::string& text) {
        EXPECT_TRUE(m_dir.Write("m.mat", text));
        return material.Open(m_dir.File("m.mat").c_str());
    }
    std::string Log() const { return TempDir::Read(LogFilePath); }

    TempDir m_dir;
};

}  // namespace

TEST_F(TextureMaterialTest, AnEmptyFileGivesTheDefaults) {
    CTextureMaterial material;
    // An empty file is a valid material and Open succeeds; null and a missing file, tried at the
    // end, fail.
    ASSERT_TRUE(Read(material, ""));
    EXPECT_EQ(material.m_textureEntryCount, 0);
    EXPECT_EQ(material.m_textureEntries, nullptr);
    EXPECT_EQ(material.m_confEntryCount, 0);
    EXPECT_EQ(material.m_type, CTextureMaterial::kNormal);
    EXPECT_EQ(material.m_textureMode, CTextureMaterial::kFull);
    EXPECT_EQ(material.m_widthCount, 0);
    EXPECT_EQ(material.GetName(), nullptr);
    // The tables are null at this point, and the look-ups must answer null instead of walking
    // them.
    EXPECT_EQ(material.FindConfEntry(0, 0, 0), nullptr);
    EXPECT_EQ(material.FindTextureEntry(0, 0), nullptr);
    EXPECT_FALSE(material.Open(nullptr));
    EXPECT_FALSE(material.Open(m_dir.File("missing.mat").c_str()));
}

TEST_F(TextureMaterialTest, ReadsATableOfLines) {
    CTextureMaterial material;
    // Good lines alternate with near misses, such as a missing "=" or trailing text. A near miss
    // must leave the value of the earlier good line in place.
    ASSERT_TRUE(Read(material, "// grass material\r\n"
                               "\r\n"
                               "  Name = Meadow Grass \r\n"
                               "Type = Alpha\r\n"
                               "type = alpha x\n"        // trailing text: unchanged
                               "type alpha\n"            // no "=": unchanged
                               "WidthNum = 4x\n"
                               "heightnum 9\n"           // no "=": unchanged
                               "heightnum = -3\n"
                               "colour = green\n"        // unknown keyword
                               "TextureFull 12 = Grass01\n"
                               "texturefull 1 2 = grass\n"  // the second digit is the blank
                               "texturepartial 00\n"
                               "sideconf 00 [1] - 01, 10\n"
                               "halfconf 12 01[2], 02\n"
                               "  // sideconf 99 - 99\n"));
    // Blanks before the keyword and before the value are dropped, the blank after the value is
    // kept, and the case is lowered.
    EXPECT_STREQ(material.GetName(), "meadow grass ");
    EXPECT_EQ(material.m_type, CTextureMaterial::kAlpha);
    // The number is read as far as it goes: "4x" gives 4.
    EXPECT_EQ(material.m_widthCount, 4);
    // A negative number is stored as it stands, without a range check.
    EXPECT_EQ(material.m_heightCount, -3);
    EXPECT_EQ(material.m_textureMode, CTextureMaterial::kPartial);  // the last texture line decides

    // Three texture lines, "12", "1 2" and "00", make three entries, full and partial ones in the
    // same table.
    ASSERT_EQ(material.m_textureEntryCount, 3);
    const STextureMaterialEntry* grass = material.FindTextureEntry(1, 2);
    ASSERT_NE(grass, nullptr);
    EXPECT_STREQ(grass->textureName, "grass01");
    // The blank read as the second digit counts as 0, so the line "1 2" is found under 1 and 0,
    // with an empty name rather than a null one.
    const STextureMaterialEntry* unnamed = material.FindTextureEntry(1, 0);
    ASSERT_NE(unnamed, nullptr);
    EXPECT_STREQ(unnamed->textureName, "");
    EXPECT_STREQ(material.FindTextureEntry(0, 0)->textureName, "");
    // The search ignores the case of the name asked for but needs the whole of it: "grass" does
    // not find "grass01".
    EXPECT_EQ(material.FindTextureEntryByName("GRASS01"), grass);
    EXPECT_EQ(material.FindTextureEntryByName("grass"), nullptr);
    EXPECT_EQ(material.FindTextureEntryByName(nullptr), nullptr);

    // The line behind "//" is not counted, although blanks stand before the slashes.
    ASSERT_EQ(material.m_confEntryCount, 2);
    // The third key is the number in square brackets after the two digits, 1 for "00 [1]"; without
    // brackets it is 0.
    const STextureMaterialConf* side = material.FindConfEntry(0, 0, 1);
    ASSERT_NE(side, nullptr);
    // The keyword decides the kind: sideconf gives 1, halfconf gives 2.
    EXPECT_EQ(side->kind, 1);
    ASSERT_EQ(side->itemCount, 2);
    // An item is two digits and an optional bracketed number: "01" becomes 0, 1 and 0, while
    // "01[2]" in the halfconf line becomes 0, 1 and 2.
    EXPECT_EQ(side->items[0].first, 0);
    EXPECT_EQ(side->items[0].second, 1);
    EXPECT_EQ(side->items[1].first, 1);
    EXPECT_EQ(side->items[1].second, 0);
    EXPECT_EQ(side->items[1].third, 0);
    // This line has no "-" between the key and the items and is accepted all the same.
    const STextureMaterialConf* half = material.FindConfEntry(1, 2, 0);
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->kind, 2);
    ASSERT_EQ(half->itemCount, 2);
    EXPECT_EQ(half->items[0].third, 2);
    EXPECT_EQ(half->items[1].second, 2);
    EXPECT_EQ(material.FindConfEntry(9, 9, 0), nullptr);
}

TEST_F(TextureMaterialTest, LongNamesLongLinesAndManyLines) {
    std::string text = "texturefull 11 = " + std::string(300, 'n') + "\n";  // a name over 259 characters
    text += "name = " + std::string(1100, 'l') + "\n";                       // a line over 1023 characters
    text += "type = brush\n";
    // The same key is written 150 times on purpose. Entries with equal digits are added one after
    // another, not merged.
    for (int i = 0; i < 150; ++i) text += "texturepartial 22 = t" + std::to_string(i) + "\n";
    for (int i = 0; i < 450; ++i) text += "halfconf 33 - 44\n";
    CTextureMaterial material;
    ASSERT_TRUE(Read(material, text));
    EXPECT_EQ(std::string(material.FindTextureEntry(1, 1)->textureName), std::string(259, 'n'));
    // "name = " takes 7 of the 1023 characters kept, which leaves 1016 for the name.
    EXPECT_EQ(std::string(material.GetName()), std::string(1023 - 7, 'l'));  // the line was cut at 1023
    EXPECT_EQ(material.m_type, CTextureMaterial::kBrush);                   // read as the next line
    EXPECT_EQ(material.m_textureEntryCount, 151);                           // nothing beyond 100 is lost
    // Entry 0 is the long name under 11, so the 150 repeated lines fill entries 1 to 150 and the
    // last one holds "t149".
    EXPECT_STREQ(material.m_textureEntries[150].textureName, "t149");
    EXPECT_EQ(material.m_confEntryCount, 450);

    // Reading again replaces the tables.
    ASSERT_TRUE(Read(material, "texturefull 55\n"));
    EXPECT_EQ(material.m_textureEntryCount, 1);
    EXPECT_EQ(material.m_confEntryCount, 0);
    EXPECT_EQ(material.m_type, CTextureMaterial::kBrush);  // settings read before stay
}

TEST_F(TextureMaterialTest, RunningOutOfMemoryLeavesNoTablesAndIsLogged) {
    const std::string text = "name = m\ntexturefull 12 = a\nsideconf 00 - 01\n";
    bool read = false;
    // Each pass fails a later allocation until one read gets through and ends the loop. Twelve is
    // merely an upper bound; the check after the loop makes sure that success was reached.
    for (int pass = 0; pass < 12 && !read; ++pass) {
        CTextureMaterial material;
        std::remove(LogFilePath);
        InjectAllocationFailure(pass);
        read = Read(material, text);
        InjectAllocationFailure(-1);
        if (!read) {
            // A failed read must not leave a half-filled table: pointer and count go back to null
            // and 0 together.
            EXPECT_EQ(material.m_textureEntries, nullptr) << pass;
            EXPECT_EQ(material.m_textureEntryCount, 0) << pass;
            EXPECT_EQ(material.m_confEntries, nullptr) << pass;
            // Which message appears depends on the allocation that failed, because SetName logs
            // under its own name.
            const bool logged = Log().find("Error: CTextureMaterial :: Open()\r\n") != std::string::npos ||
                                Log().find("Error: CTextureMaterial :: SetName()\r\n") != std::string::npos;
            EXPECT_TRUE(logged) << pass;
        }
    }
    EXPECT_TRUE(read);
    // The materials of all passes were destroyed inside the loop, so any block left here would be
    // a leak from a failed or a complete read.
    EXPECT_EQ(EngineHeapState().liveBlocks, 0);
}

TEST_F(TextureMaterialTest, MaterialsFormAList) {
    CTextureMaterial* first = new CTextureMaterial;
    CTextureMaterial* second = first->AddNew();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetFirstTextureMaterial(), first);
    EXPECT_EQ(first->GetTextureMaterialNum(), 2);
    EXPECT_EQ(first->GetTextureMaterial(1), second);
    EXPECT_EQ(first->GetTextureMaterial(5), nullptr);
    EXPECT_TRUE(first->DeleteTextureMaterial(second));
    EXPECT_FALSE(first->DeleteTextureMaterial(nullptr));
    first->SetName(nullptr);
    EXPECT_EQ(first->GetName(), nullptr);
    // SetName keeps the case it is given, unlike names read from a file, which are lowered.
    first->SetName("Rock");
    EXPECT_STREQ(first->GetName(), "Rock");
    // The argument points into the buffer about to be replaced, so the new copy has to be made
    // before the old name is freed.
    first->SetName(first->GetName());  // its own name back
    EXPECT_STREQ(first->GetName(), "Rock");
    InjectAllocationFailure(0);
    first->SetName("x");
    InjectAllocationFailure(-1);
    // When the copy fails the name ends up null; the old one is not kept.
    EXPECT_EQ(first->GetName(), nullptr);
    EXPECT_NE(Log().find("Error: CTextureMaterial :: SetName()\r\n"), std::string::npos);
    delete first;
    // second was destroyed by the list and first by delete, which accounts for both materials.
    EXPECT_EQ(CClassHeap<CTextureMaterial>::LiveBlocks(), 0);
}
