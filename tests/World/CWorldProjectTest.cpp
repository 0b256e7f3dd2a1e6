/*
 * Tests CWorldProject and the corner-based bounds of its blocks: the lookup tables, the exact
 * bytes of a saved project, reading it back, and failures. Saved files are compared with bytes
 * built by Bytes, and hand-made or damaged bytes are written to a temporary folder and given to
 * OpenFrom. Fill supplies a standard project, and Snapshot turns a record into a string so that a
 * failed open can be shown to have changed nothing. The fixture sets the start directory before a
 * test and puts global settings back after it, and several tests delete the log first so that they
 * read only their own messages.
 */
#include "WJEngine2/World/CWorldProject.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "tests/support/TempDir.h"

namespace {

// Little-endian field builders for hand-made project files.
struct Bytes {
    // The bytes so far. Builders append here and return the same object, so a chain read from left
    // to right is the byte order of the file.
    std::string s;
    Bytes& Raw(const std::string& bytes) {
        s += bytes;
        return *this;
    }
    Bytes& U8(std::uint8_t v) {
        s += static_cast<char>(v);
        return *this;
    }
    // Low byte first: 4464 is 0x1170 and becomes 70 11.
    Bytes& U16(std::uint16_t v) { return U8(v & 0xFF).U8(v >> 8); }
    Bytes& I32(std::int32_t v) {
        // Going through an unsigned value keeps the shift free of sign extension, so -1 becomes
        // four FF bytes.
        const auto u = static_cast<std::uint32_t>(v);
        return U16(u & 0xFFFF).U16(u >> 16);
    }
    Bytes& F32(float f) {
        std::uint32_t u;
        // Copies the bit pattern instead of converting the number: 10.0f is 0x41200000 and is
        // stored as 00 00 20 41.
        std::memcpy(&u, &f, 4);
        return I32(static_cast<std::int32_t>(u));
    }
    // The length goes first as 16 bits and no terminator follows, so "Empty" takes 2 + 5 bytes.
    Bytes& Str16(const std::string& text) { return U16(static_cast<std::uint16_t>(text.size())).Raw(text); }
    // The explicit length keeps the closing zero byte as part of the magic. Without it the string
    // would stop at that zero and be 13 bytes long.
    Bytes& Magic() { return Raw(std::string("WLD!PRJ!V0.01\0", 14)); }
};

// Walks round a flat rectangle from its low x, low z corner, then refreshes the derived box. The
// update has to come last because it works from the corners. The file tests depend on this corner
// order, since corners are saved in index order.
void SetCorners(SBlockBounds* bounds, float x, float z, float w, float d) {
    bounds->corners[0].Set(x, 0, z);
    bounds->corners[1].Set(x, 0, z + d);
    bounds->corners[2].Set(x + w, 0, z + d);
    bounds->corners[3].Set(x + w, 0, z);
    bounds->UpdateBlockBounds();
}

class WorldProjectTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SetStartDirectory(m_dir.Path().c_str())); }
    // Allocation failure and the start directory are set through free functions and would carry
    // over into the next test. This runs before m_dir is destroyed.
    void TearDown() override {
        InjectAllocationFailure(-1);
        SetStartDirectory("");
    }
    std::string Log() const { return TempDir::Read(LogFilePath); }
    // The result is ignored because there may be no log yet, which is just as good as a deleted
    // one.
    void ClearLog() const { std::remove(LogFilePath); }
    // Returns the full path, so that a call can be passed straight to OpenFrom.
    std::string Write(const std::string& name, const std::string& bytes) {
        EXPECT_TRUE(m_dir.Write(name, bytes));
        return m_dir.File(name);
    }
    // Everything the file holds of a record, plus its file path.
    std::string Snapshot(CWorldProject& project) {
        // Goes through SaveTo, so two snapshots are equal only if every saved field is equal byte
        // for byte. Values that are not saved, such as the loaded flag of a pack, are not
        // compared.
        const std::string path = m_dir.File("snapshot.wld");
        EXPECT_TRUE(project.SaveTo(path.c_str()));
        return TempDir::Read(path) + "|" + project.GetSingleFilePath();
    }
    // A project of three blocks and two pack names.
    void Fill(CWorldProject& project) {
        // Expects a record without blocks, because the bounds below are set by index 0 to 2. A
        // failed ASSERT in here only leaves this helper; the calling test goes on.
        project.SetProjectName("Hills");
        project.m_state = 2;
        ASSERT_EQ(project.AddWJO("hills0.wjo", 0), 1);
        ASSERT_EQ(project.AddWJO("blocks/hills1.wjo", 1), 1);
        // This ID needs more than 16 bits on purpose: it shows what the 16-bit ID field of the
        // file does to it.
        ASSERT_EQ(project.AddWJO("hills2.wjo", 70000), 1);
        // Only the middle block is flagged, so a flag that lands on the wrong block shows up.
        project.SetWJOLoadFlag(1, 1);
        // Puts the blocks side by side along x: block 2 covers x 200 to 300 and z 0 to 50.
        for (int i = 0; i < 3; ++i) SetCorners(project.GetWJOBounds(i), 100.0f * i, 0, 100, 50);
        project.AddTexture("main.trc");
        project.AddTexture("roads.trc");
    }

    TempDir m_dir;
};

TEST(BlockBoundsTest, TheBoxAndRadiusComeFromTheFourCorners) {
    SBlockBounds bounds;
    bounds.corners[0].Set(0, 0, 0);
    bounds.corners[1].Set(10, 0, 0);
    bounds.corners[2].Set(10, 0, 10);
    bounds.corners[3].Set(0, 0, 10);
    bounds.UpdateBlockBounds();
    EXPECT_FLOAT_EQ(bounds.centre.x, 5);
    EXPECT_FLOAT_EQ(bounds.centre.y, 0);
    EXPECT_FLOAT_EQ(bounds.centre.z, 5);
    EXPECT_FLOAT_EQ(bounds.minimum.x, 0);
    EXPECT_FLOAT_EQ(bounds.minimum.z, 0);
    EXPECT_FLOAT_EQ(bounds.maximum.x, 10);
    EXPECT_FLOAT_EQ(bounds.maximum.y, 0);
    EXPECT_FLOAT_EQ(bounds.maximum.z, 10);
    // Half the diagonal of a 10 by 10 square: the square root of 5 * 5 + 5 * 5.
    EXPECT_NEAR(bounds.CalcBlockBoundsRadius(), 7.0710678f, 1e-5f);

    // A box off centre: the far corner decides.
    bounds.corners[2].Set(30, 4, 10);
    bounds.UpdateBlockBounds();
    EXPECT_FLOAT_EQ(bounds.maximum.x, 30);
    EXPECT_FLOAT_EQ(bounds.maximum.y, 4);
    // The centre is the average of the corners, (0 + 10 + 30 + 0) / 4 = 10, and not the middle of
    // the box, which would be 15. The radius therefore has to reach the farther side of the box.
    EXPECT_FLOAT_EQ(bounds.centre.x, 10.0f);
    EXPECT_FLOAT_EQ(bounds.CalcBlockBoundsRadius(), bounds.centre.Distance(bounds.maximum));
}

TEST_F(WorldProjectTest, ANewRecordIsEmptyAndTextsAreCopiedWhole) {
    CWorldProject project;
    // A new record starts in state 1, which is also the state byte expected when an empty project
    // is saved.
    EXPECT_EQ(project.m_state, 1);
    EXPECT_EQ(project.GetWJONum(), 0);
    EXPECT_EQ(project.GetTextureNum(), 0);
    EXPECT_STREQ(project.GetProjectDirPath(), "");
    EXPECT_STREQ(project.GetSingleFilePath(), "");

    EXPECT_TRUE(project.SetProjectName("Track"));
    EXPECT_TRUE(project.SetProjectDir("/worlds/track"));
    EXPECT_TRUE(project.SetSingleFilePath("/worlds/track/Track.wld"));
    char name[128];
    char folder[260];
    EXPECT_TRUE(project.GetProjectName(name, sizeof name));
    EXPECT_STREQ(name, "Track");
    EXPECT_TRUE(project.GetProjectDir(folder, sizeof folder));
    EXPECT_STREQ(folder, "/worlds/track");
    EXPECT_STREQ(project.GetSingleFilePath(), "/worlds/track/Track.wld");

    // Null and texts that do not fit change nothing; a small buffer gets nothing.
    EXPECT_FALSE(project.SetProjectName(nullptr));
    // A name may have up to 127 characters, which leaves room for the terminator in 128 bytes; a
    // folder of 260 characters is refused as well.
    EXPECT_FALSE(project.SetProjectName(std::string(128, 'n').c_str()));
    EXPECT_TRUE(project.SetProjectName(std::string(127, 'n').c_str()));
    EXPECT_FALSE(project.SetProjectDir(std::string(260, 'd').c_str()));
    EXPECT_STREQ(project.GetProjectDirPath(), "/worlds/track");
    // Starts with text in it to prove that a failed read empties the buffer and does not leave old
    // or cut-off text there.
    char small[4] = "xyz";
    EXPECT_FALSE(project.GetProjectDir(small, sizeof small));
    EXPECT_STREQ(small, "");
    EXPECT_FALSE(project.GetProjectName(nullptr, 10));
}

TEST_F(WorldProjectTest, BlocksAreListedOncePerPathWithoutRegardToCase) {
    CWorldProject project;
    EXPECT_EQ(project.AddWJO("Block0.wjo", 0), 1);
    // A path that differs only in case counts as a repeat: the result is 0 and no entry is added
    // for ID 5.
    EXPECT_EQ(project.AddWJO("block0.WJO", 5), 0);
    EXPECT_EQ(project.AddWJO("block1.wjo", 7), 1);
    // Refused for its length, so the count below stays at 2.
    EXPECT_EQ(project.AddWJO(std::string(260, 'p').c_str(), 9), 0);
    ASSERT_EQ(project.GetWJONum(), 2);
    EXPECT_EQ(project.FindWJO("BLOCK1.wjo"), 1);
    EXPECT_EQ(project.FindWJO("block2.wjo"), -1);
    EXPECT_EQ(project.FindWJO(nullptr), -1);

    char path[260];
    std::int32_t id = -1;
    EXPECT_TRUE(project.GetWJO(1, path, sizeof path, &id));
    EXPECT_STREQ(path, "block1.wjo");
    EXPECT_EQ(id, 7);
    EXPECT_FALSE(project.GetWJO(2, path, sizeof path, &id));
    EXPECT_FALSE(project.GetWJO(-1, path, sizeof path, &id));
    EXPECT_FALSE(project.GetWJO(0, nullptr, 0, &id));

    EXPECT_EQ(project.GetWJOLoadFlag(0), 0);
    project.SetWJOLoadFlag(0, 1);
    // Indices just past either end are ignored when a flag is set and read as 0 when it is
    // fetched.
    project.SetWJOLoadFlag(2, 1);
    project.SetWJOLoadFlag(-1, 1);
    EXPECT_EQ(project.GetWJOLoadFlag(0), 1);
    EXPECT_EQ(project.GetWJOLoadFlag(1), 0);
    EXPECT_EQ(project.GetWJOLoadFlag(-1), 0);
    EXPECT_EQ(project.GetWJOLoadFlag(2), 0);

    // Looks up by ID and not by index; ID 7 belongs to the block at index 1.
    EXPECT_TRUE(project.GetWJOPathByID(path, sizeof path, 0));
    EXPECT_STREQ(path, "Block0.wjo");
    // A null buffer is allowed here and merely asks whether the ID exists, while GetWJO above
    // refuses one.
    EXPECT_TRUE(project.GetWJOPathByID(nullptr, 0, 7));
    EXPECT_FALSE(project.GetWJOPathByID(path, sizeof path, 3));

    ASSERT_NE(project.GetWJOBounds(1), nullptr);
    // The corners of a new block are zero until someone sets them.
    EXPECT_FLOAT_EQ(project.GetWJOBounds(1)->corners[2].x, 0.0f);
    EXPECT_EQ(project.GetWJOBounds(2), nullptr);
    EXPECT_EQ(project.GetWJOBounds(-1), nullptr);
}

TEST_F(WorldProjectTest, PackNamesAreListedOnceWithoutRegardToCase) {
    CWorldProject project;
    project.AddTexture("Main.trc");
    project.AddTexture("MAIN.TRC");
    // Null is skipped without adding an entry, and AddTexture reports nothing back, so the count
    // is the evidence.
    project.AddTexture(nullptr);
    project.AddTexture("roads.trc");
    ASSERT_EQ(project.GetTextureNum(), 2);
    EXPECT_STREQ(project.GetTextureName(0), "Main.trc");
    // The search ignores case too, but the name keeps the spelling it was first added with.
    EXPECT_EQ(project.FindTexture("roads.TRC"), 1);
    EXPECT_EQ(project.FindTexture(nullptr), -1);
    EXPECT_EQ(project.GetTextureName(2), nullptr);
    EXPECT_EQ(project.GetTextureLoadedFlag(1), 0);
    project.SetTextureLoadedFlag(1, 1);
    EXPECT_EQ(project.GetTextureLoadedFlag(1), 1);
    EXPECT_EQ(project.GetTextureLoadedFlag(5), 0);
}

TEST_F(WorldProjectTest, RunningOutOfMemoryLeavesTheTablesAsTheyWere) {
    CWorldProject project;
    ASSERT_EQ(project.AddWJO("a.wjo", 1), 1);
    project.AddTexture("a.trc");
    // Makes a different allocation within one add fail on each pass. The count must stay at 1
    // every time, so a table that was already enlarged may not leave a half-added block behind.
    for (int pass = 0; pass < 4; ++pass) {
        ClearLog();
        InjectAllocationFailure(pass);
        EXPECT_EQ(project.AddWJO("b.wjo", 2), 0) << pass;
        // Switched off before the checks, so that they and the next pass run with normal
        // allocation.
        InjectAllocationFailure(-1);
        EXPECT_EQ(project.GetWJONum(), 1);
        EXPECT_NE(Log().find("Error: CWorldProject :: AddWJO()\r\n"), std::string::npos);
    }
    for (int pass = 0; pass < 2; ++pass) {
        ClearLog();
        InjectAllocationFailure(pass);
        project.AddTexture("b.trc");
        InjectAllocationFailure(-1);
        EXPECT_EQ(project.GetTextureNum(), 1);
        EXPECT_NE(Log().find("Error: CWorldProject :: AddTexture()\r\n"), std::string::npos);
    }
    // The first block must still be readable after all the failed adds, not just counted.
    char path[260];
    EXPECT_TRUE(project.GetWJO(0, path, sizeof path, nullptr));
    EXPECT_STREQ(path, "a.wjo");
}

TEST_F(WorldProjectTest, AnEmptyProjectIsTheMagicTheNameTheStateAndTwoZeroCounts) {
    CWorldProject project;
    project.SetProjectName("Empty");
    const std::string path = m_dir.File("Empty.wld");
    ASSERT_TRUE(project.SaveTo(path.c_str()));
    // Both counts are written even when they are zero, and nothing follows them.
    EXPECT_EQ(TempDir::Read(path), Bytes().Magic().Str16("Empty").U8(1).I32(0).I32(0).s);
}

TEST_F(WorldProjectTest, TheFileHoldsEachFieldInItsPlace) {
    CWorldProject project;
    project.SetProjectName("P");
    project.m_state = 2;
    ASSERT_EQ(project.AddWJO("sub/p0.wjo", 70000), 1);
    ASSERT_EQ(project.AddWJO("p1.wjo", 3), 1);
    project.SetWJOLoadFlag(0, 1);
    SetCorners(project.GetWJOBounds(0), 0, 0, 10, 20);
    SetCorners(project.GetWJOBounds(1), 10, 0, 10, 20);
    project.AddTexture("pack.trc");
    const std::string path = m_dir.File("P.wld");
    ASSERT_TRUE(project.SaveTo(path.c_str()));

    Bytes expected;
    // The two counts come together before any table: first blocks, then packs.
    expected.Magic().Str16("P").U8(2).I32(2).I32(1);
    // Each table is a column: all paths, then all IDs, all flags and all bounds. Slashes in block
    // paths are stored as backslashes.
    expected.Str16("sub\\p0.wjo").Str16("p1.wjo");
    // IDs are cut to 16 bits: 70000 - 65536 = 4464, while 3 fits unchanged.
    expected.U16(4464).U16(3);
    expected.U8(1).U8(0);
    // A corner count of 4, then x, y and z of each corner. The centre, minimum and maximum are not
    // stored.
    expected.U8(4).F32(0).F32(0).F32(0).F32(0).F32(0).F32(20).F32(10).F32(0).F32(20).F32(10).F32(0).F32(0);
    expected.U8(4).F32(10).F32(0).F32(0).F32(10).F32(0).F32(20).F32(20).F32(0).F32(20).F32(20).F32(0).F32(0);
    // A pack is stored by name alone, without its loaded flag.
    expected.Str16("pack.trc");
    EXPECT_EQ(TempDir::Read(path), expected.s);
}

TEST_F(WorldProjectTest, SavingAndReadingBackGivesTheSameProject) {
    CWorldProject saved;
    Fill(saved);
    const std::string path = m_dir.File("Hills.wld");
    ASSERT_TRUE(saved.SaveTo(path.c_str()));

    CWorldProject read;
    ASSERT_TRUE(read.OpenFrom(path.c_str()));
    EXPECT_STREQ(read.GetSingleFilePath(), path.c_str());
    char name[128];
    read.GetProjectName(name, sizeof name);
    EXPECT_STREQ(name, "Hills");
    EXPECT_EQ(read.m_state, 2);
    ASSERT_EQ(read.GetWJONum(), 3);
    const char* paths[] = {"hills0.wjo", "blocks/hills1.wjo", "hills2.wjo"};
    // The third ID went in as 70000 and comes back as its low 16 bits.
    const std::int32_t ids[] = {0, 1, 4464};
    for (int i = 0; i < 3; ++i) {
        char blockPath[260];
        std::int32_t id = -1;
        ASSERT_TRUE(read.GetWJO(i, blockPath, sizeof blockPath, &id));
        EXPECT_STREQ(blockPath, paths[i]);
        EXPECT_EQ(id, ids[i]);
        EXPECT_EQ(read.GetWJOLoadFlag(i), i == 1 ? 1 : 0);
        const SBlockBounds* a = saved.GetWJOBounds(i);
        const SBlockBounds* b = read.GetWJOBounds(i);
        // The file holds only corners, so equality of the whole struct shows that reading also
        // rebuilds the centre, minimum and maximum.
        EXPECT_EQ(std::memcmp(a, b, sizeof(SBlockBounds)), 0) << i;
    }
    // Average of the corners at x 200, 200, 300 and 300.
    EXPECT_FLOAT_EQ(read.GetWJOBounds(2)->centre.x, 250.0f);
    EXPECT_FLOAT_EQ(read.GetWJOBounds(2)->maximum.z, 50.0f);
    ASSERT_EQ(read.GetTextureNum(), 2);
    EXPECT_STREQ(read.GetTextureName(1), "roads.trc");
    EXPECT_EQ(read.GetTextureLoadedFlag(0), 0);
}

TEST_F(WorldProjectTest, BackslashesOfAStoredPathAndTheCaseOfTheFileNameAreAccepted) {
    // One block whose 48 zero bytes are four corners of three 4-byte floats.
    const std::string path = Write("old.wld", Bytes()
                                                  .Magic()
                                                  .Str16("Old")
                                                  .U8(2)
                                                  .I32(1)
                                                  .I32(0)
                                                  .Str16("blocks\\Old0.wjo")
                                                  .U16(0)
                                                  .U8(1)
                                                  .U8(4)
                                                  .Raw(std::string(48, '\0'))
                                                  .s);
    CWorldProject project;
    ASSERT_TRUE(project.OpenFrom(m_dir.File("OLD.WLD").c_str()));
    // The record keeps the name as it is on disk, not the upper-case spelling it was asked for.
    EXPECT_STREQ(project.GetSingleFilePath(), path.c_str());
    EXPECT_STREQ(project.GetWJOPath(0), "blocks/Old0.wjo");
}

TEST_F(WorldProjectTest, ARepeatedBlockPathIsDroppedWithItsIDFlagAndBounds) {
    Bytes file;
    // The count of 3 includes the repeat, so every column below has three entries although only
    // two blocks survive.
    file.Magic().Str16("Twice").U8(2).I32(3).I32(0);
    file.Str16("a.wjo").Str16("A.WJO").Str16("b.wjo");
    file.U16(10).U16(11).U16(12);
    file.U8(0).U8(1).U8(1);
    file.U8(4).Raw(std::string(48, '\0'));
    // The 99 marks the bounds of the repeated block. They must be read past and dropped; if the
    // columns slipped, this value or flag 1 would turn up at another block.
    file.U8(4).F32(99).Raw(std::string(44, '\0'));
    file.U8(4).F32(5).F32(0).F32(0).F32(5).F32(0).F32(5).F32(7).F32(0).F32(5).F32(7).F32(0).F32(0);
    const std::string path = Write("twice.wld", file.s);

    CWorldProject project;
    ASSERT_TRUE(project.OpenFrom(path.c_str()));
    ASSERT_EQ(project.GetWJONum(), 2);
    std::int32_t id = 0;
    char blockPath[260];
    project.GetWJO(0, blockPath, sizeof blockPath, &id);
    EXPECT_EQ(id, 10);
    EXPECT_EQ(project.GetWJOLoadFlag(0), 0);
    EXPECT_FLOAT_EQ(project.GetWJOBounds(0)->corners[0].x, 0.0f);
    project.GetWJO(1, blockPath, sizeof blockPath, &id);
    EXPECT_STREQ(blockPath, "b.wjo");
    EXPECT_EQ(id, 12);
    EXPECT_EQ(project.GetWJOLoadFlag(1), 1);
    // Average of x 5, 5, 7 and 7, which proves that b.wjo got the third bounds entry.
    EXPECT_FLOAT_EQ(project.GetWJOBounds(1)->centre.x, 6.0f);
}

TEST_F(WorldProjectTest, ReadingIntoARecordThatHoldsBlocksAddsTheNewOnes) {
    CWorldProject saved;
    Fill(saved);
    const std::string path = m_dir.File("Hills.wld");
    ASSERT_TRUE(saved.SaveTo(path.c_str()));

    CWorldProject project;
    // Matches hills2.wjo in the file apart from case, so that block is skipped on reading.
    project.AddWJO("HILLS2.wjo", 40);
    project.AddWJO("other.wjo", 41);
    ASSERT_TRUE(project.OpenFrom(path.c_str()));
    // Two blocks were there and two of the three in the file are new. New ones go to the end in
    // file order.
    ASSERT_EQ(project.GetWJONum(), 4);
    EXPECT_STREQ(project.GetWJOPath(2), "hills0.wjo");
    EXPECT_STREQ(project.GetWJOPath(3), "blocks/hills1.wjo");
    std::int32_t id = 0;
    char blockPath[260];
    project.GetWJO(0, blockPath, sizeof blockPath, &id);
    // The block already in the record wins: it keeps ID 40 instead of taking 4464 from the file.
    EXPECT_EQ(id, 40);
}

// A damaged, foreign or missing file is logged and leaves the record as it
// was, whatever it held.
TEST_F(WorldProjectTest, ABadFileIsLoggedAndLeavesTheRecordAsItWas) {
    CWorldProject saved;
    Fill(saved);
    const std::string goodPath = m_dir.File("good.wld");
    ASSERT_TRUE(saved.SaveTo(goodPath.c_str()));
    const std::string good = TempDir::Read(goodPath);

    // Builds a valid start up to the counts, so a case fails for what follows or for the count
    // itself. The result is a copy, so it outlives the temporary builder.
    auto header = [](std::int32_t blocks, std::int32_t packs) {
        return Bytes().Magic().Str16("X").U8(2).I32(blocks).I32(packs);
    };
    std::string wrongMagic = good;
    // Changes the last digit of the magic, so V0.01 becomes V0.02 and the rest of the file stays
    // good.
    wrongMagic[12] = '2';
    // The flag tells whether the extra "Invalid format" message is expected. Only a wrong magic
    // earns it; bad lengths and counts after a good magic get the general message alone.
    const struct {
        const char* what;
        std::string bytes;
        bool invalidFormat;
    } cases[] = {
        {"another magic", wrongMagic, true},
        {"an object file", std::string("WJO!V0.01\0\0\0\0\0\0\0\0\0", 18), true},
        {"a name of 128 characters", Bytes().Magic().Str16(std::string(128, 'n')).U8(2).I32(0).I32(0).s, false},
        {"a negative block count", header(-1, 0).s, false},
        {"a negative pack count", header(0, -1).s, false},
        {"a huge block count", header(0x7FFFFFFF, 0).Raw(std::string(64, '\0')).s, false},
        {"a huge pack count", header(0, 0x40000000).Raw(std::string(64, '\0')).s, false},
        {"five corners", header(1, 0).Str16("a.wjo").U16(0).U8(0).U8(5).Raw(std::string(60, '\0')).s, false},
        {"a path of 260 characters", header(1, 0).Str16(std::string(260, 'p')).U16(0).U8(0).U8(0).s, false},
        {"a pack name of 260 characters", header(0, 1).Str16(std::string(260, 'p')).s, false},
    };
    for (const auto& c : cases) {
        CWorldProject project;
        Fill(project);
        // A known path, so that a failed open that had already stored the new path would show in
        // the snapshot.
        project.SetSingleFilePath("before.wld");
        const std::string before = Snapshot(project);
        // Comes after the fill and the snapshot, so the log holds only what the open below writes.
        ClearLog();
        EXPECT_FALSE(project.OpenFrom(Write("bad.wld", c.bytes).c_str())) << c.what;
        EXPECT_EQ(Snapshot(project), before) << c.what;
        const std::string log = Log();
        // Compares presence with the expected flag, so a message that should not be there fails as
        // well.
        EXPECT_EQ(log.find("Error: CWorldProject :: OpenFrom(), Invalid format\r\n") != std::string::npos,
                  c.invalidFormat)
            << c.what;
        EXPECT_NE(log.find("Error: CWorldProject :: OpenFrom()\r\n"), std::string::npos) << c.what;
        EXPECT_NE(log.find("CWorldProject.cpp Line: "), std::string::npos) << c.what;
    }

    CWorldProject project;
    ClearLog();
    EXPECT_FALSE(project.OpenFrom(m_dir.File("missing.wld").c_str()));
    EXPECT_FALSE(project.OpenFrom(nullptr));
    EXPECT_NE(Log().find("Error: CWorldProject :: OpenFrom()\r\n"), std::string::npos);
    EXPECT_STREQ(project.GetSingleFilePath(), "");
}

TEST_F(WorldProjectTest, EveryCutOfAProjectFileFailsAndChangesNothing) {
    CWorldProject saved;
    Fill(saved);
    const std::string goodPath = m_dir.File("good.wld");
    ASSERT_TRUE(saved.SaveTo(goodPath.c_str()));
    const std::string good = TempDir::Read(goodPath);
    // Tries every length from an empty file to one byte short of the whole, so the cut falls
    // inside each field and on each border between fields.
    for (std::size_t cut = 0; cut < good.size(); ++cut) {
        CWorldProject project;
        const std::string before = Snapshot(project);
        ASSERT_FALSE(project.OpenFrom(Write("cut.wld", good.substr(0, cut)).c_str())) << cut;
        ASSERT_EQ(Snapshot(project), before) << cut;
    }
}

TEST_F(WorldProjectTest, AFailedSaveIsLoggedAndAnEmptyPathWritesNothing) {
    CWorldProject project;
    Fill(project);
    ClearLog();
    EXPECT_FALSE(project.SaveTo(""));
    EXPECT_FALSE(project.SaveTo(nullptr));
    // An empty or null path is turned down without a log entry, unlike a path that cannot be
    // written.
    EXPECT_EQ(Log(), "");
    // Fails because the folders in the path do not exist and SaveTo does not create them.
    EXPECT_FALSE(project.SaveTo(m_dir.File("no/such/folder.wld").c_str()));
    EXPECT_NE(Log().find("Error: CWorldProject :: SaveTo()\r\n"), std::string::npos);
}

TEST_F(WorldProjectTest, NothingOutlivesTheRecord) {
    // Taken before the record exists, so the comparison at the end covers everything it allocated
    // and released.
    const std::int32_t before = EngineHeapState().liveBlocks;
    {
        CWorldProject* project = new CWorldProject;
        ASSERT_NE(project, nullptr);
        Fill(*project);
        const std::string path = m_dir.File("Hills.wld");
        ASSERT_TRUE(project->SaveTo(path.c_str()));
        // Reads into a record that already holds the same blocks and packs, so the memory used for
        // the dropped repeats has to be released too.
        ASSERT_TRUE(project->OpenFrom(path.c_str()));
        delete project;
    }
    EXPECT_EQ(EngineHeapState().liveBlocks, before);
    EXPECT_EQ(CClassHeap<CWorldProject>::LiveBlocks(), 0);
}

}  // namespace
