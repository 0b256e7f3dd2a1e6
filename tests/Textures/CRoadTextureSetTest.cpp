/*
 * Checks the road texture set: reading it from text, choosing a texture and its corner coordinates
 * for a road polygon, and keeping sets in linked lists. The parsed parts feed the look-up, where
 * the repeat mode walks parts by row and items by column, and the whole mode stretches one texture
 * over the road. Look-ups by number go through an index that belongs to one list and has to follow
 * additions and deletions. Heap counters and the error log show that nothing leaks and that
 * failures are reported.
 */
#include "WJEngine2/Textures/CRoadTextureSet.h"

#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Textures/CRoadTexturePart.h"
#include "WJEngine2/Textures/CTextureNameItem.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Collects the item names of a part in list order; a part without items gives an empty vector.
// Each item needs a name, since a std::string cannot be built from null.
std::vector<std::string> RoadItems(const CRoadTexturePart* part) {
    std::vector<std::string> items;
    const int count = part->m_items != nullptr ? part->m_items->CalcItemNum() : 0;
    for (int i = 0; i < count; ++i) items.emplace_back(part->m_items->GetItem(i)->GetName());
    return items;
}

// Holds no texture set of its own: the tests make theirs, often several, and pass the one to fill
// to Read.
class RoadSetTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SetStartDirectory(m_dir.Path().c_str())); }
    void TearDown() override { SetStartDirectory(""); }
    bool Read(CRoadTextureSet& set, const std::string& text) {
        EXPECT_TRUE(m_dir.Write("set.rd", text));
        return set.Open(m_dir.File("set.rd").c_str());
    }

    TempDir m_dir;
};

// Texture coordinates of the four polygon corners. Corners 0 and 1 share one u, 2 and 3 the other;
// corners 0 and 3 share one v, 1 and 2 the other.
struct Corners {
    float u[4];
    float v[4];
};

Corners Texture(const CRoadTextureSet& set, int row, int column, int columns, int middle, int edge, float fraction,
                std::string* name = nullptr) {
    // The outputs start at -1 and "-", values the look-up does not produce in these tests, so a
    // result that still holds them shows that the call wrote nothing there.
    Corners c{{-1, -1, -1, -1}, {-1, -1, -1, -1}};
    char text[16] = "-";
    set.GetRoadPolygonTexture(row, column, columns, middle, edge, fraction, text, sizeof text, c.u, c.v);
    if (name != nullptr) *name = text;
    return c;
}

}  // namespace

TEST_F(RoadSetTest, ReadsNamesModesAndNumberedParts) {
    CRoadTextureSet set;
    ASSERT_TRUE(Read(set, "// road\r\n"
                          "\r\n"
                          "  NAME, Country Road\r\n"
                          "tool, road\n"
                          "texturing repeat\n"  // no comma: ignored
                          "Texturing, Repeat\n"
                          "part3 A, b ;\n"
                          "part 3 a, b;\n"
                          "part12 only\n"  // no ";": no last item
                          "part7 x, y, z; w\n"
                          "shoulder, gravel\n"));
    EXPECT_STREQ(set.GetName(), "country road");
    EXPECT_STREQ(set.GetToolName(), "road");
    EXPECT_EQ(set.m_texturing, CRoadTextureSet::kRepeat);
    // Four lines start a part. "part12 only" counts although its single item is lost for want of a
    // ";".
    ASSERT_EQ(set.m_parts->CalcPartNum(), 4);
    const CRoadTexturePart* part = set.m_parts->GetPart(0);
    EXPECT_EQ(part->m_partNumber, 3);
    EXPECT_EQ(RoadItems(part), (std::vector<std::string>{"a", "b "}));  // trailing blanks kept
    EXPECT_EQ(set.m_parts->GetPart(1)->m_partNumber, 0);           // a blank before the number
    EXPECT_EQ(RoadItems(set.m_parts->GetPart(1)), (std::vector<std::string>{"3 a", "b"}));
    EXPECT_EQ(set.m_parts->GetPart(2)->m_partNumber, 12);
    EXPECT_TRUE(RoadItems(set.m_parts->GetPart(2)).empty());
    // Reading of items ends at the ";", so "w" is not taken.
    EXPECT_EQ(RoadItems(set.m_parts->GetPart(3)), (std::vector<std::string>{"x", "y", "z"}));

    // A line over 1023 characters is read cut short: its ";" is lost.
    CRoadTextureSet longLine;
    // The cut at 1023 characters falls inside the run of k's, before the comma, so neither the
    // long item nor "far" is stored. The second part proves that the rest of the long line was
    // skipped.
    ASSERT_TRUE(Read(longLine, "part1 " + std::string(1100, 'k') + ", far;\npart2 near;\n"));
    ASSERT_EQ(longLine.m_parts->CalcPartNum(), 2);
    EXPECT_TRUE(RoadItems(longLine.m_parts->GetPart(0)).empty());
    EXPECT_EQ(RoadItems(longLine.m_parts->GetPart(1)), std::vector<std::string>{"near"});

    CRoadTextureSet whole;
    ASSERT_TRUE(Read(whole, "texturing, repeat\ntexturing, wholesale\ntexturing, other\n"));
    // The last mode differs from the repeat set on the first line: a later texturing line can
    // replace an earlier one.
    EXPECT_EQ(whole.m_texturing, CRoadTextureSet::kWhole);
    EXPECT_FALSE(whole.Open(m_dir.File("missing.rd").c_str()));
    EXPECT_FALSE(whole.Open(nullptr));

    std::remove(LogFilePath);
    CRoadTextureSet failing;
    // Armed before the file is read, so the first engine allocation made on the way fails and Open
    // has to return false and log it.
    InjectAllocationFailure(0);
    EXPECT_FALSE(Read(failing, "part1 a;\n"));
    InjectAllocationFailure(-1);
    EXPECT_NE(TempDir::Read(LogFilePath).find("Error: CRoadTextureSet :: Open()\r\n"), std::string::npos);
}

TEST_F(RoadSetTest, RepeatTexturingWalksPartsByRowAndItemsByColumn) {
    CRoadTextureSet set;
    ASSERT_TRUE(Read(set, "texturing, repeat\npart0 a0, a1, a2;\npart1 b0, b1;\npart2\n"));
    std::string name;
    // Three parts: row 4 takes the second part, column 4 its item 4 mod 2.
    Corners c = Texture(set, 4, 4, 9, 9, 0, 0, &name);
    EXPECT_EQ(name, "b0");
    // In repeat mode a polygon shows one full texture, so the corners are exactly 0 or 1 and can
    // be compared without a tolerance.
    const Corners unit{{0, 0, 1, 1}, {1, 0, 0, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(c.u[i], unit.u[i]);
        EXPECT_EQ(c.v[i], unit.v[i]);
    }
    // Row 3 mod 3 parts is part 0, and column 5 mod its 3 items is item 2: "a2".
    Texture(set, 3, 5, 9, 9, 0, 0, &name);
    EXPECT_EQ(name, "a2");
    Texture(set, 2, 1, 9, 9, 0, 0, &name);  // the part is empty: coordinates only
    EXPECT_EQ(name, "-");

    c = Texture(set, -1, 0, 9, 9, 0, 0, &name);  // nothing for a negative row or column
    EXPECT_EQ(c.u[0], -1);
    Texture(set, 0, -1, 9, 9, 0, 0, &name);
    EXPECT_EQ(name, "-");
    // A set that was never opened has no parts, and the look-up then leaves the coordinates alone
    // too.
    CRoadTextureSet empty;
    c = Texture(empty, 0, 0, 9, 9, 0, 0);
    EXPECT_EQ(c.u[0], -1);
}

TEST_F(RoadSetTest, WholeTexturingSpreadsTheFirstTextureOverRowsAndColumns) {
    CRoadTextureSet set;
    // No texturing line is given, so this also shows that whole is the mode a set starts with.
    ASSERT_TRUE(Read(set, "part1 asphalt, unused;\npart2 x;\npart3 y;\npart4 z;\n"));
    std::string name;
    // Four parts: row 6 is row 2 of the repeat, v from 0.5 down to 0.25.
    Corners c = Texture(set, 6, 1, 4, 4, 0, 0, &name);
    // Just the first item of the first part supplies the texture. The other parts matter by their
    // number, which sets how many rows one repeat covers.
    EXPECT_EQ(name, "asphalt");
    // v runs downwards from 1: row 2 of 4 starts at 1 - 2/4 = 0.5 and ends at 1 - 3/4 = 0.25.
    EXPECT_FLOAT_EQ(c.v[0], 0.5f);
    EXPECT_FLOAT_EQ(c.v[1], 0.25f);
    EXPECT_FLOAT_EQ(c.v[2], 0.25f);
    EXPECT_FLOAT_EQ(c.v[3], 0.5f);
    // Without edges: column 1 of 4 spans u 0.25 to 0.5.
    EXPECT_FLOAT_EQ(c.u[0], 0.25f);
    EXPECT_FLOAT_EQ(c.u[2], 0.5f);

    // Five columns: one edge column each side taking 0.2 of the width, three
    // middle ones sharing the rest.
    struct Case {
        int column;
        float from;
        float to;
    };
    // The middle columns share 1 - 2 * 0.2 = 0.6, which is 0.2 each. Column 2 therefore starts at
    // 0.2 + 0.2 = 0.4, and column 4, the right edge, at 1 - 0.2 = 0.8.
    for (const Case& k : {Case{0, 0.0f, 0.2f}, Case{1, 0.2f, 0.4f}, Case{2, 0.4f, 0.6f}, Case{4, 0.8f, 1.0f}}) {
        c = Texture(set, 0, k.column, 5, 3, 1, 0.2f);
        // A tolerance is used because 0.2 has no exact binary form and the sums pick up rounding.
        EXPECT_NEAR(c.u[0], k.from, 1e-6) << k.column;
        EXPECT_NEAR(c.u[1], k.from, 1e-6) << k.column;
        EXPECT_NEAR(c.u[2], k.to, 1e-6) << k.column;
        EXPECT_NEAR(c.u[3], k.to, 1e-6) << k.column;
    }
    c = Texture(set, 0, 0, 5, 3, 1, 0.2f);
    EXPECT_FLOAT_EQ(c.v[0], 1.0f);
    EXPECT_FLOAT_EQ(c.v[1], 0.75f);

    CRoadTextureSet cut;
    ASSERT_TRUE(Read(cut, "part1 averyveryverylongtexturename;\n"));
    Texture(cut, 0, 0, 1, 1, 0, 0, &name);
    // The buffer in Texture holds 16 bytes, which leaves 15 characters and the terminator.
    EXPECT_EQ(name, "averyveryverylo");  // cut to the caller's buffer
}

TEST_F(RoadSetTest, EachListOfSetsKeepsItsOwnIndex) {
    // Two worlds, each with its own list of road texture sets.
    CRoadTextureSet* first = new CRoadTextureSet;
    CRoadTextureSet* second = first->AddNew();
    // AddNew is called on the second set here, not the first, and still extends the same list.
    CRoadTextureSet* third = second->AddNew();
    CRoadTextureSet* other = new CRoadTextureSet;
    CRoadTextureSet* otherSecond = other->AddNew();
    ASSERT_NE(third, nullptr);
    ASSERT_NE(otherSecond, nullptr);
    EXPECT_EQ(first->GetRoadTextureSetCount(), 3);
    EXPECT_EQ(third->GetRoadTextureSet(0), first);  // from any set of the list
    EXPECT_EQ(first->GetRoadTextureSet(2), third);
    EXPECT_EQ(first->GetRoadTextureSet(3), nullptr);
    EXPECT_EQ(first->GetRoadTextureSet(-1), nullptr);
    EXPECT_EQ(second->GetFirstRoadTextureSet(), first);
    EXPECT_EQ(other->GetRoadTextureSetCount(), 2);
    EXPECT_EQ(otherSecond->GetRoadTextureSet(1), otherSecond);

    // Deleting in one list leaves the other alone.
    EXPECT_TRUE(first->DeleteRoadTextureSet(second));
    // The index closes up after the deletion: third moves from position 2 to position 1.
    EXPECT_EQ(first->GetRoadTextureSetCount(), 2);
    EXPECT_EQ(third->GetRoadTextureSet(1), third);
    EXPECT_EQ(otherSecond->GetRoadTextureSet(0), other);
    // A set of another list is refused, and so is null; neither list changes.
    EXPECT_FALSE(first->DeleteRoadTextureSet(other));
    EXPECT_FALSE(first->DeleteRoadTextureSet(nullptr));

    // A set that deletes itself leaves the rest recounted, first set included.
    EXPECT_TRUE(first->DeleteRoadTextureSet(first));
    // first no longer exists at this point, so the remaining checks go through third, which has
    // become the head and sole member of its list.
    EXPECT_EQ(third->GetRoadTextureSetCount(), 1);
    EXPECT_EQ(third->GetFirstRoadTextureSet(), third);
    EXPECT_EQ(third->GetRoadTextureSet(0), third);
    delete third;
    EXPECT_EQ(other->GetRoadTextureSet(1), otherSecond);
    EXPECT_TRUE(other->DeleteRoadTextureSet(otherSecond));
    delete other;
    // Both lists are gone. The class counter covers the sets themselves; the count of engine
    // blocks must be 0 as well, which takes in their index arrays.
    EXPECT_EQ(CClassHeap<CRoadTextureSet>::LiveBlocks(), 0);
    EXPECT_EQ(EngineHeapState().liveBlocks, 0);

    // Without memory for the index, look-ups give null.
    CRoadTextureSet lone;
    std::remove(LogFilePath);
    InjectAllocationFailure(0);
    // Counting with this method rebuilds the index. When that fails the count is 0, and the
    // look-up after the failure is switched off still finds no index.
    EXPECT_EQ(lone.GetRoadTextureSetNum(), 0);
    InjectAllocationFailure(-1);
    EXPECT_EQ(lone.GetRoadTextureSet(0), nullptr);
    EXPECT_NE(TempDir::Read(LogFilePath).find("Error: CRoadTextureSet :: GetRoadTextureSetNum() = NULL \r\n"),
              std::string::npos);
}
