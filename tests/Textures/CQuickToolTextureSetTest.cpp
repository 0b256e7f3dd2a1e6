/*
 * Checks how a quick-tool texture set is parsed from a small text file into a linked list of
 * parts, with a linked list of named, rotated items under each part. The tests write a text into a
 * temp folder, open it through the set, and compare the flattened items with literal lists. Bad
 * input, cut lines and forced allocation failures are tried as well, using the engine's error log
 * as the second witness. The log is deleted before a failing step, so a message found afterwards
 * must come from that step.
 */
#include "WJEngine2/Textures/CQuickToolTextureSet.h"

#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Textures/CQuickToolTexturePart.h"
#include "WJEngine2/Textures/CTextureNameItem.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A plain copy of one parsed item. The equality operator is what lets EXPECT_EQ compare whole
// vectors of them.
struct Item {
    std::string name;
    int rotation;
    bool operator==(const Item& other) const { return name == other.name && rotation == other.rotation; }
};

// Flattens the linked items of a part. A part without an item list gives an empty vector, and an
// item without a name appears as "(none)", so a nameless item can still be told from a missing
// one.
std::vector<Item> Items(const CQuickToolTexturePart* part) {
    std::vector<Item> items;
    const int count = part->m_items != nullptr ? part->m_items->CalcItemNum() : 0;
    for (int i = 0; i < count; ++i) {
        const CTextureNameItem* item = part->m_items->GetItem(i);
        items.push_back({item->GetName() != nullptr ? item->GetName() : "(none)", item->m_rotation});
    }
    return items;
}

class QuickToolSetTest : public ::testing::Test {
protected:
    // The start directory is moved to the test's own temp folder before anything is opened. ASSERT
    // in SetUp keeps the test body from running if that fails.
    void SetUp() override { ASSERT_TRUE(SetStartDirectory(m_dir.Path().c_str())); }
    void TearDown() override { SetStartDirectory(""); }
    // Writes the text and reads it into a new set.
    bool Read(const std::string& text) {
        // EXPECT and not ASSERT: the ASSERT macros return without a value, which a function
        // returning bool cannot do.
        EXPECT_TRUE(m_dir.Write("set.mtr", text));
        return m_set.Open(m_dir.File("set.mtr").c_str());
    }
    int Parts() const { return m_set.m_parts != nullptr ? m_set.m_parts->CalcPartNum() : 0; }
    const CQuickToolTexturePart* Part(int i) const { return m_set.m_parts->GetPart(i); }

    TempDir m_dir;
    CQuickToolTextureSet m_set;
};

}  // namespace

TEST_F(QuickToolSetTest, ReadsNamesAndSingleAndSkinPartsWhateverTheirCaseAndLineEnds) {
    // The text mixes upper and lower case, both line ends, a comment, a blank line, an unknown
    // keyword and a "name" without a comma. That last line must not replace the name read earlier.
    ASSERT_TRUE(Read("// plateau textures\r\n"
                     "\r\n"
                     "   Name, Mountains  \r\n"
                     "TOOL,Plateau\n"
                     "colour, red\n"
                     "PART 1_2 , single(3), Grass, Rock(1), Sand;\r\n"
                     "part 1, skin(0.1, 0.2; 0.3, 0.4; 0.5, 0.6, cliff top;\n"
                     "name oops\n"
                     "part 3, single, a b, c;"));
    EXPECT_STREQ(m_set.GetName(), "mountains  ");  // trailing blanks kept
    EXPECT_STREQ(m_set.GetToolName(), "plateau");
    ASSERT_EQ(Parts(), 3);

    const CQuickToolTexturePart* single = Part(0);
    // The blanks inside and after the part name are dropped and the case is lowered: "PART 1_2 "
    // becomes "part1_2".
    EXPECT_STREQ(single->GetName(), "part1_2");
    EXPECT_EQ(single->m_kind, CQuickToolTexturePart::kSingle);
    EXPECT_EQ(single->m_rotation, 3);
    // An item without its own bracket takes the rotation of the part, here 3 for grass and sand,
    // while Rock(1) keeps 1.
    EXPECT_EQ(Items(single), (std::vector<Item>{{"grass", 3}, {"rock", 1}, {"sand", 3}}));

    const CQuickToolTexturePart* skin = Part(1);
    EXPECT_EQ(skin->m_kind, CQuickToolTexturePart::kSkin);
    const float values[6] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
    // The six numbers are read in file order across both separators, "," and ";", and the missing
    // closing bracket does no harm.
    for (int v = 0; v < 6; ++v) EXPECT_FLOAT_EQ(skin->m_skin[v], values[v]);
    // A skin item keeps the blank inside its name and has rotation 0, whereas items of a single
    // part lose theirs ("a b" becomes "ab" below).
    EXPECT_EQ(Items(skin), (std::vector<Item>{{"cliff top", 0}}));

    // Without a rotation; item names lose their blanks.
    EXPECT_EQ(Part(2)->m_rotation, 0);
    EXPECT_EQ(Items(Part(2)), (std::vector<Item>{{"ab", 0}, {"c", 0}}));
}

TEST_F(QuickToolSetTest, ATruncatedSkinOrRotationStopsTheFileAndReportsIt) {
    struct Case {
        const char* what;
        const char* line;
    };
    const Case cases[] = {
        {"skin cut short", "part 1, skin(0.1, 0.2, 0.3\n"},
        {"skin without bracket", "part 1, skin 0.1, 0.2; 0.3, 0.4; 0.5, 0.6, t;\n"},
        {"skin without texture end", "part 1, skin(1, 2; 3, 4; 5, 6, t\n"},
        {"single rotation missing", "part 1, single(x), a;\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQuickToolTextureSet set;
        // The faulty line sits between a good part and two more good lines, so the test sees both
        // what survives before the stop and whether reading went on after it.
        const std::string text = std::string("part 0, single(2), first;\n") + c.line + "name, after\npart 9, single, z;\n";
        ASSERT_TRUE(m_dir.Write("stop.mtr", text));
        std::remove(LogFilePath);
        EXPECT_FALSE(set.Open(m_dir.File("stop.mtr").c_str()));
        EXPECT_NE(TempDir::Read(LogFilePath).find("Error: CQuickToolTextureSet :: Open()\r\n"), std::string::npos);
        EXPECT_EQ(set.GetName(), nullptr);                   // nothing after the stop is read
        // Two parts, not one: the part of the faulty line was already added when its values failed
        // to parse. "part 9" is never reached.
        ASSERT_EQ(set.m_parts->CalcPartNum(), 2);           // what came before stays
        // m_parts points at the first part of the list, so this looks at "part 0" alone.
        EXPECT_EQ(Items(set.m_parts), (std::vector<Item>{{"first", 2}}));
    }
    EXPECT_FALSE(m_set.Open(m_dir.File("missing.mtr").c_str()));
    EXPECT_FALSE(m_set.Open(nullptr));
}

TEST_F(QuickToolSetTest, SingleItemsWithMissingPiecesAndOverlongLines) {
    ASSERT_TRUE(Read("part x, single(4), a(, b(2), (5), c\n"  // an empty name abandons the rest
                     "part y, single(1), d(q), e;\n"          // no rotation: the rest is abandoned
                     "part z, single(1), f, g\n"              // the last item has no ";"
                     "partnocomma single(1) h;\n"             // no comma: ignored
                     "part w, unknown(1), i;\n"               // neither single nor skin: an empty part
                     "part v, single(2), " +
                     std::string(1100, 'k') + ";\n"
                     "part u, single(1), last;\n"));
    // Parts x, y, z, w, v and u. The line without a comma adds nothing.
    ASSERT_EQ(Parts(), 6);
    EXPECT_EQ(Items(Part(0)), (std::vector<Item>{{"a", 4}}));  // "a(" gives a name, then no number
    // "d" was stored with the part's rotation 1 before "(q)" turned out to hold no number; "e" is
    // then dropped.
    EXPECT_EQ(Items(Part(1)), (std::vector<Item>{{"d", 1}}));
    // The unterminated "g" still leaves an item behind, with the part's rotation but without a
    // name.
    EXPECT_EQ(Items(Part(2)), (std::vector<Item>{{"f", 1}, {"(none)", 1}}));
    EXPECT_EQ(Part(3)->m_kind, 0);
    EXPECT_EQ(Part(3)->m_items, nullptr);
    // A line longer than 1023 characters is read cut short (its ";" is lost),
    // and the next line is read as a line of its own.
    const std::vector<Item> cut = Items(Part(4));
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].name, "(none)");
    EXPECT_EQ(Items(Part(5)), (std::vector<Item>{{"last", 1}}));
}

TEST_F(QuickToolSetTest, PartsStepThroughTheirItemsAndSetsFormAList) {
    ASSERT_TRUE(Read("part 1, single(0), a, b, c;\n"));
    CQuickToolTexturePart* part = m_set.m_parts;
    EXPECT_STREQ(part->GetCurrentItem()->GetName(), "a");
    part->NextItem();
    part->NextItem();
    EXPECT_STREQ(part->GetCurrentItem()->GetName(), "c");
    part->NextItem();
    // The third step leaves index 2, the last of three items, and wraps round to 0.
    EXPECT_EQ(part->m_currentItem, 0);
    // Deleting the head of the item list has to move m_items on to the next item, which the
    // following check reads through the same pointer.
    EXPECT_TRUE(part->DeleteItem(part->m_items));
    EXPECT_STREQ(part->m_items->GetName(), "b");
    CQuickToolTexturePart empty;
    empty.NextItem();
    // With no items there is nothing to step to, so the index stays 0 and the current item is
    // null.
    EXPECT_EQ(empty.m_currentItem, 0);
    EXPECT_EQ(empty.GetCurrentItem(), nullptr);

    CQuickToolTextureSet* first = new CQuickToolTextureSet;
    CQuickToolTextureSet* second = first->AddNew();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetFirstQuickToolTextureSet(), first);
    EXPECT_EQ(first->GetQuickToolTextureSetNum(), 2);
    EXPECT_EQ(first->GetQuickToolTextureSet(1), second);
    EXPECT_EQ(first->GetQuickToolTextureSet(2), nullptr);
    EXPECT_TRUE(first->DeleteQuickToolTextureSet(second));
    // m_set belongs to no list that starts at first, so the request is refused and m_set is left
    // to the fixture.
    EXPECT_FALSE(first->DeleteQuickToolTextureSet(&m_set));
    EXPECT_FALSE(first->DeletePart(nullptr));
    delete first;
}

TEST_F(QuickToolSetTest, AnAllocationFailureIsLoggedAndReported) {
    // The failure point moves with the pass number. The check holds for either outcome, success
    // without a log entry or failure with one, so it needs no count of the allocations Open makes.
    for (int pass = 0; pass < 12; ++pass) {
        CQuickToolTextureSet set;
        ASSERT_TRUE(m_dir.Write("alloc.mtr", "part 1, single(0), a, b;\npart 2, skin(1,2;3,4;5,6,t;\n"));
        std::remove(LogFilePath);
        InjectAllocationFailure(pass);
        const bool read = set.Open(m_dir.File("alloc.mtr").c_str());
        // Disarmed straight after Open, before the log is read and the set is destroyed, so that
        // the failure can hit nothing but the read under test.
        InjectAllocationFailure(-1);
        const bool logged = TempDir::Read(LogFilePath).find("Error: CQuickToolTextureSet :: Open()") != std::string::npos;
        EXPECT_EQ(read, !logged) << pass;
    }
}
