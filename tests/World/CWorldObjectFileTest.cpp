// Object and block files with real object records: what is selected and in
// which order, the packed container, the backup, appending, single-file
// scene settings, and bad files that leave the world as it was.
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "WJEngine2/Foundation/BinaryStream.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/ShellServices.h"
#include "WJEngine2/World/CWorldProject.h"
#include "tests/support/TextureFixtures.h"
#include "WJEngine2/World/CObjectFileReading.h"
#include "WJEngine2/World/CompressFile.h"
#include "WJEngine2/World/ObjectFileReadAhead.h"
#include "tests/Objects/ObjectFixtures.h"
#include "tests/World/WorldFixture.h"
#include "tests/support/BinaryFixtures.h"

namespace {

// The message box service is a plain function pointer that carries no context, so the calls are
// recorded in globals. SetUp resets them for each test.
int g_messageBoxes = 0;
std::string g_lastMessage;

int FakeMessageBox(const char* text, const char*, unsigned) {
    ++g_messageBoxes;
    g_lastMessage = text;
    return 1;
}

// Writes the lowest byte first, so 162 becomes A2 00 00 00. The value is made unsigned before the
// shift to keep the sign out of it, and -1 gives four FF bytes.
std::string Le32(std::int32_t value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(static_cast<std::uint32_t>(value) >> (8 * i));
    return bytes;
}

// The length is given because the zero at the end is part of the magic. Nine characters and the
// zero make 10 bytes, and with the four byte count the records start at byte 14.
const std::string kMagic("WJO!V0.01\0", 10);

// The record the object writes.
std::string RecordOf(CWJObject* object) {
    bool ok = false;
    // Expected files are built from the object's own writer, so these tests check which records a
    // file holds and in what order, not the layout inside a record.
    std::string bytes = WrittenBytes([&](CBinaryWriter& out) { return object->SaveTo(out); }, &ok);
    EXPECT_TRUE(ok);
    return bytes;
}

// What the world holds that a read may change.
struct SWorldState {
    std::int32_t objects;
    std::int32_t markers;
    std::uint64_t counters[6];
    float cameraX[CWorld::kCameraSlots];
    std::int32_t materialCount;
    float power3;

    static SWorldState Of(const CWorld& world) {
        SWorldState state{};
        state.materialCount = world.materialCount;
        state.power3 = world.materials[3].Power;
        state.objects = world.GetWJObjectNum();
        // A new world has no marker list at all. It counts as 0 markers, so this state cannot tell
        // a missing list from an empty one.
        state.markers = world.markerList != nullptr ? world.markerList->CalcMarkerNum() : 0;
        const std::uint64_t counters[6] = {world.lastPolygonID, world.lastPolygonsGridID, world.lastPatchID,
                                           world.lastWJObjectID, world.lastLineID,         world.lastMarkerID};
        std::memcpy(state.counters, counters, sizeof counters);
        for (int i = 0; i < CWorld::kCameraSlots; ++i) state.cameraX[i] = world.cameras[i].position.x;
        return state;
    }
    // Compares raw bytes, so floats must match bit for bit. A new field that leaves a gap in the
    // struct would bring padding bytes into the comparison.
    bool operator==(const SWorldState& other) const { return std::memcmp(this, &other, sizeof *this) == 0; }
};

// Gives each test its own start directory with a "Temp" folder, a recorded message box and helpers
// that build worlds and unpack files. The tests compare unpacked bytes with records the objects
// write themselves, and compare a world's state before and after a read that must fail.
class WorldObjectFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The start directory is set before anything else, so that the log and the backup in
        // "Temp" land in this test's own folder.
        ASSERT_TRUE(SetStartDirectory(m_dir.Path().c_str()));
        std::filesystem::create_directory(m_dir.File("Temp"));
        ShellServices services{};
        services.MessageBox = FakeMessageBox;
        InstallShellServices(&services);
        g_messageBoxes = 0;
        g_lastMessage.clear();
    }
    void TearDown() override {
        // An ASSERT can leave a test while a failure is still armed. Disarming comes first so that
        // neither this cleanup nor the next test meets it.
        InjectAllocationFailure(-1);
        InstallShellServices(nullptr);
        SetStartDirectory("");
    }

    std::string Log() const { return TempDir::Read(LogFilePath); }
    // The result is ignored because there may be no log yet. A missing log reads as an empty
    // string, which the tests for silent failures rely on.
    void ClearLog() const { std::remove(LogFilePath); }
    std::string Path(const std::string& name) const { return m_dir.File(name); }
    std::string Write(const std::string& name, const std::string& bytes) {
        EXPECT_TRUE(m_dir.Write(name, bytes));
        return m_dir.File(name);
    }
    // The plain bytes of a packed file (the file itself stays packed).
    std::string Unpacked(const std::string& path) {
        const std::string copy = Path("unpacked.tmp");
        EXPECT_EQ(UncompressFile(path.c_str(), copy.c_str()), 1) << path;
        return TempDir::Read(copy);
    }
    static bool IsPacked(const std::string& path) {
        // compare() takes at most the bytes that are there, so a file shorter than the four byte
        // mark is simply not packed and nothing is read past its end.
        return TempDir::Read(path).compare(0, 4, std::string("wjz\0", 4)) == 0;
    }

    // An object of the world with a patch of `quads` unit quads (none for 0).
    static CWJObject* AddObject(CWorld& world, std::int32_t block, int quads, const char* name) {
        // With 0 quads the object gets no patch, which is how a test makes an object that the save
        // calls leave out.
        CWJObject* object = world.CreateNewWJObject();
        EXPECT_NE(object, nullptr);
        if (quads > 0) {
            EXPECT_NE(AddQuadRowPatch(*object, quads, static_cast<float>(block)), nullptr);
        }
        object->m_blockNumber = block;
        object->SetName(name);
        return object;
    }

    // A world of four objects: a, b (no patch) and d in block 5, c in 7.
    void Populate(CWorld& world) {
        m_a = AddObject(world, 5, 2, "a");
        m_b = AddObject(world, 5, 0, "b");
        m_c = AddObject(world, 7, 1, "c");
        m_d = AddObject(world, 5, 3, "d");
    }

    // Cameras and markers that differ from a new world's.
    static void DressScene(CWorld& world) {
        // Most values depend on the slot index, so cameras that come back in the wrong slot are
        // noticed. The snap flag alternates 0, 1, 0 and so on.
        for (int i = 0; i < CWorld::kCameraSlots; ++i) {
            CCamera& camera = world.cameras[i];
            camera.position.Set(1.0f + i, 2.0f, -3.5f * i);
            camera.SetScaleX(4.0f + i);
            camera.SetScaleY(5.0f);
            camera.SetRotationAngle(15.0f * i);
            camera.screenOffsetX = 100.0f + i;
            camera.gridStep = 25.0f;
            camera.moveStep = 0.25f;
            camera.eyeHeight = 1.75f;
            camera.depthRangeMode = 3;
            camera.snapToGrid = i & 1;
            camera.view.m[5] = 0.5 + i;
            camera.leftMapping[3].m[14] = -7.0 * i;
        }
        CMarker* first = world.CreateNewMarker();
        // This ID needs more than 32 bits, so a file that kept only the lower half would bring it
        // back as 9.
        first->m_markerID = 0x100000009ULL;
        first->SetShortDescription("start");
        first->SetLongDescription("the start of race 1");
        first->m_colored = 1;
        first->GetColor()->r = 10;
        first->GetColor()->a = 20;
        first->m_monopolistic = 1;
        first->m_selected = 1;
        first->GetPosition()->Set(1, 2, 3);
        // The second marker has no descriptions and keeps its default colour and position, which
        // covers the stored form of absent texts.
        CMarker* bare = world.CreateNewMarker();
        bare->SetShortDescription(nullptr);
        bare->m_markerID = 77;
        // One more than the 161 materials of a new world, so slot 161 is filled from the file only
        // if the stored count is used.
        world.materialCount = 162;
        world.materials[3].Power = 42.0f;
        world.materials[161].Diffuse[2] = 0.5f;
        world.materials[161].HDRSpecular[1] = 7.0f;
    }

    TempDir m_dir;
    CWJObject* m_a = nullptr;
    CWJObject* m_b = nullptr;
    CWJObject* m_c = nullptr;
    CWJObject* m_d = nullptr;
};

TEST_F(WorldObjectFileTest, ABlockFileHoldsTheBlocksObjectsWithPatchesInIndexOrderAndIsPacked) {
    CWorld world;
    Populate(world);
    const std::string path = Path("block5.wjo");
    ASSERT_EQ(world.SaveTo(path.c_str(), 5), 1);
    EXPECT_TRUE(IsPacked(path));
    // b is in block 5 too, but has no patch and is left out, so the count is 2 and not 3. The
    // count in the head has to be the number of records written, not the number of objects in the
    // block.
    EXPECT_EQ(Unpacked(path), kMagic + Le32(2) + RecordOf(m_a) + RecordOf(m_d));

    // A block number of -2 selects every block. The objects then follow in the world's order, a,
    // c, d, and are not grouped by block, which would put d before c.
    ASSERT_EQ(world.SaveTo(path.c_str(), -2), 1);
    EXPECT_EQ(Unpacked(path), kMagic + Le32(3) + RecordOf(m_a) + RecordOf(m_c) + RecordOf(m_d));

    // A block without objects gets a file with no records.
    ASSERT_EQ(world.SaveTo(path.c_str(), 9), 1);
    EXPECT_EQ(Unpacked(path), kMagic + Le32(0));
    EXPECT_EQ(g_messageBoxes, 0);
}

TEST_F(WorldObjectFileTest, SavingCopiesTheOldFileIntoTempAndAWorldWithoutObjectsWritesNothing) {
    const std::string path = Write("old.wjo", "the old file");
    CWorld empty;
    // The save gives up before it touches the disk, so a world without objects cannot wipe an
    // existing file.
    EXPECT_EQ(empty.SaveTo(path.c_str(), -2), 0);
    EXPECT_EQ(TempDir::Read(path), "the old file");

    CWorld world;
    Populate(world);
    ASSERT_EQ(world.SaveTo(path.c_str(), -2), 1);
    // The copy is byte for byte, even though the old content was no object file at all.
    EXPECT_EQ(TempDir::Read(Path("Temp/temp.wjo")), "the old file");

    // Without a "Temp" folder there is no copy, and the save still works.
    std::filesystem::remove_all(Path("Temp"));
    EXPECT_EQ(world.SaveTo(path.c_str(), 7), 1);
    // The save does not make the missing folder itself, so the backup is silently left out.
    EXPECT_FALSE(std::filesystem::exists(Path("Temp/temp.wjo")));
}

TEST_F(WorldObjectFileTest, AFailedWriteKeepsTheOldFileLogsAndTellsTheUser) {
    CWorld world;
    Populate(world);
    const std::string path = Path("block.wjo");
    ASSERT_EQ(world.SaveTo(path.c_str(), -2), 1);
    const std::string before = TempDir::Read(path);

    // A record that cannot be written: a name longer than a record holds.
    m_d->SetName(std::string(300, 'n').c_str());
    ClearLog();
    EXPECT_EQ(world.SaveTo(path.c_str(), -2), 0);
    // d is the last of the three records, so a and c have been written by the time it fails. The
    // old file can only survive if the new content replaces it after every record has succeeded.
    EXPECT_EQ(TempDir::Read(path), before);
    EXPECT_NE(Log().find("Error: CWorld :: SaveTo()\r\n"), std::string::npos);
    EXPECT_EQ(g_messageBoxes, 1);
    // A record that cannot be written has no system error behind it, so the message points to the
    // log. When the file cannot be opened, as below, the text of the system error stands in that
    // place.
    EXPECT_EQ(g_lastMessage, "There was an error, on saving file \"" + path +
                                 "\":\nThe reason is in wjedit2.log.\nThe files on disk are as they were before "
                                 "this save.");

    // A file that cannot be made is logged and told, with the reason.
    ClearLog();
    // Block 7 holds only c. The long name still set on d plays no part here, so the missing folder
    // is the only cause of the failure.
    EXPECT_EQ(world.SaveTo(Path("no/such/folder.wjo").c_str(), 7), 0);
    EXPECT_NE(Log().find("Error: CWorld :: SaveTo()\r\n"), std::string::npos);
    EXPECT_EQ(g_messageBoxes, 2);
    EXPECT_EQ(g_lastMessage, "There was an error, on saving file \"" + Path("no/such/folder.wjo") + "\":\n" +
                                 std::strerror(ENOENT) + ".\nThe files on disk are as they were before this save.");
}

TEST_F(WorldObjectFileTest, ReadingGivesTheObjectsBackAndKeepsTheIDCountersAndThePackedFile) {
    CWorld saved;
    Populate(saved);
    const std::string path = Path("block.wjo");
    ASSERT_EQ(saved.SaveTo(path.c_str(), -2), 1);

    CWorld world;
    AddObject(world, 1, 1, "resident");
    // The counters are raised above the IDs in the file, so both a reset to the stored IDs and an
    // advance for each object read would show in the comparison at the end.
    world.lastPolygonID = world.lastPolygonsGridID = world.lastPatchID = 40;
    world.lastWJObjectID = world.lastLineID = 40;
    const SWorldState before = SWorldState::Of(world);
    ASSERT_EQ(world.OpenFrom(path.c_str()), 1);
    EXPECT_TRUE(IsPacked(path));
    ASSERT_EQ(world.GetWJObjectNum(), 4);
    // b is absent because it was never saved. The resident keeps index 0 and the objects read
    // follow it, hence the i + 1 below.
    const CWJObject* originals[] = {m_a, m_c, m_d};
    for (int i = 0; i < 3; ++i) {
        CWJObject* read = world.GetWJObject(i + 1);
        EXPECT_STREQ(read->GetName(), originals[i]->GetName());
        EXPECT_EQ(read->m_objectID, originals[i]->m_objectID);
        EXPECT_EQ(read->m_blockNumber, originals[i]->m_blockNumber);
        EXPECT_EQ(read->GetPatchNum(), originals[i]->GetPatchNum());
        EXPECT_STREQ(read->GetFilePath(), path.c_str());
        for (int k = 0; k < read->GetPatchNum(); ++k) {
            EXPECT_EQ(read->GetPatch(k)->GetPolygonsGrid()->GetPolygonNum(),
                      originals[i]->GetPatch(k)->GetPolygonsGrid()->GetPolygonNum());
        }
        EXPECT_EQ(read->m_loaded, 1);
    }
    const SWorldState after = SWorldState::Of(world);
    // Only the counters are compared, because the number of objects has rightly grown from 1 to 4.
    EXPECT_EQ(std::memcmp(after.counters, before.counters, sizeof before.counters), 0);
}

TEST_F(WorldObjectFileTest, APlainFileIsReadAndStaysPlainAndTheNameMayDifferInCase) {
    CWorld saved;
    Populate(saved);
    const std::string path = Path("Block.WJO");
    ASSERT_EQ(saved.SaveTo(path.c_str(), 5), 1);
    // Source and target are the same path, so the packed file is replaced by its plain bytes.
    ASSERT_EQ(UncompressFile(path.c_str(), path.c_str()), 1);
    const std::string plain = TempDir::Read(path);
    EXPECT_FALSE(IsPacked(path));

    CWorld world;
    ASSERT_EQ(world.OpenFrom(Path("block.wjo").c_str()), 1);
    EXPECT_EQ(world.GetWJObjectNum(), 2);
    EXPECT_EQ(TempDir::Read(path), plain);
    // Opening by another spelling must not leave a second file under that name. This check, like
    // the search itself, only means something on a file system that tells upper from lower case.
    EXPECT_FALSE(std::filesystem::exists(Path("block.wjo")));
}

TEST_F(WorldObjectFileTest, AnotherCountThanTheExpectedOneReadsNothing) {
    CWorld saved;
    Populate(saved);
    const std::string path = Path("two.wjo");
    ASSERT_EQ(saved.SaveTo(path.c_str(), 5), 1);

    CWorld world;
    const SWorldState before = SWorldState::Of(world);
    // The file holds two records, so expecting 1 fails and expecting 2 succeeds. Without an
    // expected count, as in the tests above, any count is taken.
    EXPECT_EQ(world.OpenFrom(path.c_str(), 1), 0);
    EXPECT_TRUE(SWorldState::Of(world) == before);
    // Not even an empty list may be left behind. SWorldState would miss that, as it only counts
    // the objects.
    EXPECT_EQ(world.objectList, nullptr);
    EXPECT_EQ(world.OpenFrom(path.c_str(), 2), 1);
    EXPECT_EQ(world.GetWJObjectNum(), 2);
}

TEST_F(WorldObjectFileTest, AMissingFileGivesZeroAndAForeignFileIsLoggedAsInvalid) {
    CWorld world;
    ClearLog();
    EXPECT_EQ(world.OpenFrom(Path("missing.wjo").c_str()), 0);
    EXPECT_EQ(world.OpenFrom(nullptr), 0);
    // A missing file and a null path are ordinary answers and not errors, so nothing is logged for
    // either.
    EXPECT_EQ(Log(), "");

    const std::string path = Write("foreign.wjo", std::string("WJO!V0.02\0", 10) + Le32(0));
    EXPECT_EQ(world.OpenFrom(path.c_str()), 0);
    const std::string log = Log();
    // Two lines are expected for one failure: the first names the format as the cause, the second
    // comes from the open call that gave up.
    EXPECT_NE(log.find("Error: CWorld :: OpenFrom(), Invalid format\r\n"), std::string::npos);
    EXPECT_NE(log.find("Error: CWorld :: OpenFrom()\r\n"), std::string::npos);
    EXPECT_NE(log.find("CWorldObjectFile.cpp Line: "), std::string::npos);
}

TEST_F(WorldObjectFileTest, AFileReadAheadReadsAsItsPathAndAPathResolvingElsewhereIsReadItself) {
    CWorld saved;
    Populate(saved);
    const std::string path = Path("ahead.wjo");
    const std::string other = Path("other.wjo");
    ASSERT_EQ(saved.SaveTo(path.c_str(), 5), 1);
    ASSERT_EQ(saved.SaveTo(other.c_str(), 7), 1);

    std::unique_ptr<SObjectFileReadAhead> ahead = CWorld::ReadObjectFileAhead(path.c_str());
    ASSERT_NE(ahead, nullptr);
    CWorld fromAhead;
    CWorld fromPath;
    // The path is handed over again and decides whether the bytes read ahead are used. The -1
    // accepts any number of records.
    ASSERT_EQ(fromAhead.OpenFromReadAhead(*ahead, path.c_str(), -1), 1);
    ASSERT_EQ(fromPath.OpenFrom(path.c_str()), 1);
    ASSERT_EQ(fromAhead.GetWJObjectNum(), 2);
    ASSERT_EQ(fromPath.GetWJObjectNum(), 2);
    EXPECT_STREQ(fromAhead.GetWJObject(0)->GetFilePath(), path.c_str());
    ASSERT_EQ(fromAhead.SaveTo(Path("a.wjo").c_str(), -2), 1);
    ASSERT_EQ(fromPath.SaveTo(Path("p.wjo").c_str(), -2), 1);
    // Saving both worlds and comparing the files covers everything a record holds without naming
    // each field.
    EXPECT_EQ(TempDir::Read(Path("a.wjo")), TempDir::Read(Path("p.wjo")));

    // The file read ahead is not taken for another path, nor an expected
    // count it does not hold.
    ahead = CWorld::ReadObjectFileAhead(path.c_str());
    ASSERT_NE(ahead, nullptr);
    CWorld elsewhere;
    // The bytes in hand hold a and d from block 5, but the path names the file of block 7. Getting
    // the single object c proves that the other file was read from disk.
    ASSERT_EQ(elsewhere.OpenFromReadAhead(*ahead, other.c_str(), -1), 1);
    ASSERT_EQ(elsewhere.GetWJObjectNum(), 1);
    EXPECT_STREQ(elsewhere.GetWJObject(0)->GetName(), "c");
    ahead = CWorld::ReadObjectFileAhead(path.c_str());
    // Expecting 3 where the file holds 2 fails just as with a direct open, and the object c from
    // the open before stays in the world.
    EXPECT_EQ(elsewhere.OpenFromReadAhead(*ahead, path.c_str(), 3), 0);
    EXPECT_EQ(elsewhere.GetWJObjectNum(), 1);

    ClearLog();
    EXPECT_EQ(CWorld::ReadObjectFileAhead(Path("missing.wjo").c_str()), nullptr);
    EXPECT_EQ(Log(), "");
}

TEST_F(WorldObjectFileTest, AFileReadOnAWorkerPlainOrPackedOpensAsItsPathDoes) {
    CWorld saved;
    Populate(saved);
    const std::string plain = Path("plain.wjo");
    const std::string packed = Path("packed.wjo");
    const std::string damaged = Path("damaged.wjo");
    const std::string twice = Path("twice.wjo");
    // A block's file is written packed.
    ASSERT_EQ(saved.SaveTo(packed.c_str(), 5), 1);
    std::string bytes = TempDir::Read(packed);
    ASSERT_TRUE(IsPackedFile(bytes.data(), bytes.size()));
    ASSERT_EQ(UncompressFile(packed.c_str(), plain.c_str()), 1);
    // An exclusive or with a value other than zero always changes the byte, so the file is damaged
    // for certain while its length and its head stay as they were.
    bytes[bytes.size() - 5] = static_cast<char>(bytes[bytes.size() - 5] ^ 0x5A);
    Write("damaged.wjo", bytes);
    // Packed again: what unpacks is a container, which the open refuses.
    ASSERT_EQ(CompressFile(packed.c_str(), twice.c_str()), 1);

    for (const std::string& path : {plain, packed, damaged, twice}) {
        SCOPED_TRACE(path);
        std::unique_ptr<CObjectFileReading> reading = CWorld::StartObjectFileReading(path.c_str());
        ASSERT_NE(reading, nullptr);
        // The reading hands over its bytes even for the damaged and the doubly packed file.
        // Whether they can be used is only decided by the open below.
        std::unique_ptr<SObjectFileReadAhead> ahead = reading->Take();
        ASSERT_NE(ahead, nullptr);
        if (path == plain || path == packed) { EXPECT_FLOAT_EQ(reading->Fraction(), 1.0f); }
        CWorld fromAhead;
        CWorld fromPath;
        const int opened = fromPath.OpenFrom(path.c_str());
        // The direct open sets the expected result, so both ways must agree on the bad files as
        // well. The next line then pins which of the four may open.
        EXPECT_EQ(fromAhead.OpenFromReadAhead(*ahead, path.c_str(), -1), opened);
        EXPECT_EQ(opened, path == plain || path == packed ? 1 : 0);
        ASSERT_EQ(fromAhead.GetWJObjectNum(), fromPath.GetWJObjectNum());
        // Two worlds that refused the file hold no objects, and a save of such a world writes
        // nothing that could be compared.
        if (opened == 0) continue;
        ASSERT_EQ(fromAhead.SaveTo(Path("a.wjo").c_str(), -2), 1);
        ASSERT_EQ(fromPath.SaveTo(Path("p.wjo").c_str(), -2), 1);
        EXPECT_EQ(TempDir::Read(Path("a.wjo")), TempDir::Read(Path("p.wjo")));
    }
    // A missing file is not read.
    EXPECT_EQ(CWorld::StartObjectFileReading(Path("missing.wjo").c_str()), nullptr);
}

// The worker held after its first piece until the reading is dropped.
std::atomic<int> g_piecesRead{0};
// Runs on the worker's thread, hence the atomic counter. Only the first call waits, because
// fetch_add returns the old value and later calls get more than 0. The wait ends after about ten
// seconds at the latest, so a stop that never comes fails the test instead of hanging it.
void HoldAfterTheFirstPiece(std::uint64_t, const std::atomic<bool>& stop) {
    if (g_piecesRead.fetch_add(1) > 0) return;
    for (int wait = 0; wait < 10000 && !stop.load(); ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST_F(WorldObjectFileTest, AReadDroppedBeforeItsEndStopsAtThePieceItIsOn) {
    // Pieces of a megabyte: five of them.
    const std::string path = Write("large.wjo", std::string((4u << 20) + 1, '\0'));
    // The counter is reset and the hook is set before the reading starts. Otherwise the worker
    // could pass its first piece without being held.
    g_piecesRead = 0;
    CObjectFileReading::SetPieceHook(HoldAfterTheFirstPiece);
    std::unique_ptr<CObjectFileReading> reading = CWorld::StartObjectFileReading(path.c_str());
    ASSERT_NE(reading, nullptr);
    // Waits until the worker has entered the hook. Without this the checks below might run before
    // it has read anything.
    for (int wait = 0; wait < 10000 && g_piecesRead.load() == 0; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(g_piecesRead.load(), 1);
    EXPECT_FALSE(reading->WaitFor(0));
    // One piece of 1 MiB out of 4 MiB and 1 byte is just under a quarter.
    EXPECT_LE(reading->Fraction(), 0.25f);
    // Dropped: the worker stops at its next look and reads no other piece.
    reading.reset();
    // The hook is taken away only after the drop, since the worker may still be inside it until
    // then.
    CObjectFileReading::SetPieceHook(nullptr);
    EXPECT_EQ(g_piecesRead.load(), 1);
}

TEST_F(WorldObjectFileTest, CountsThatTheFileCannotHoldAreRefusedBeforeAnythingIsMade) {
    CWorld world;
    AddObject(world, 0, 1, "resident");
    // Taken with the resident already in the world, so its own blocks are part of both counts and
    // only leftovers of the refused reads would differ.
    const SLiveCounts heaps = SLiveCounts::Take();
    const SWorldState before = SWorldState::Of(world);
    // The log says why, after the reader's line.
    const std::string tooMany =
        "the file ends early or holds a wrong count: the count read before byte 14 asks for more than the 100 bytes "
        "left";
    const struct {
        // The files have 100 bytes after the 14 byte head. Even a count of 3 is refused, because
        // that is too little for three records, so the limit comes from the bytes that are left
        // and not from a fixed maximum. A negative count is turned down as a value and gets a
        // different reason.
        std::int32_t count;
        std::string why;
    } cases[] = {
        {0x7FFFFFFF, tooMany},
        {-1, "the value read before byte 14 is not one the format allows"},
        {3, tooMany},
    };
    for (const auto& c : cases) {
        const std::string path = Write("hostile.wjo", kMagic + Le32(c.count) + std::string(100, '\0'));
        EXPECT_EQ(world.OpenFrom(path.c_str()), 0) << c.count;
        EXPECT_TRUE(SWorldState::Of(world) == before) << c.count;
        // Compares the live counts again, so an object that was made and then forgotten shows even
        // though the world looks unchanged.
        ExpectSameLiveCounts(heaps, SLiveCounts::Take());
        EXPECT_NE(Log().find("Error: CWorld :: OpenFrom()\r\n"), std::string::npos) << c.count;
        EXPECT_NE(Log().find("Reading \"" + path + "\" stopped: " + c.why + "\r\n"), std::string::npos)
            << c.count << Log();
    }
}

TEST_F(WorldObjectFileTest, TheSceneSettingsOfASingleFileComeBackInSingleFileModeOnly) {
    CWorld saved;
    Populate(saved);
    DressScene(saved);
    // The mode must be set before the save, since it decides whether the scene section is written
    // after the records.
    saved.singleFileMode = 1;
    const std::string path = Path("single.wjo");
    ASSERT_EQ(saved.SaveTo(path.c_str(), -2), 1);

    // The section follows the records and ends with the pack names.
    const std::string records = kMagic + Le32(3) + RecordOf(m_a) + RecordOf(m_c) + RecordOf(m_d);
    const std::string plain = Unpacked(path);
    ASSERT_EQ(plain.compare(0, records.size(), records), 0);
    const std::string section = plain.substr(records.size());
    std::string markers = Le32(2);
    // A marker is its ID in 8 bytes, two texts with a 2 byte length before each, 7 single bytes
    // and three floats. The text lengths are 5 for "start" and 0x13 = 19 for the long one. In the
    // last piece 0a and 14 are the red of 10 and the alpha of 20, with the untouched green and
    // blue at ff.
    markers += std::string("\x09\0\0\0\x01\0\0\0", 8) + std::string("\x05\0start", 7) +
               std::string("\x13\0the start of race 1", 21) + std::string("\x01\x0a\xff\xff\x14\x01\x01", 7);
    for (float f : {1.0f, 2.0f, 3.0f}) {
        char bytes[4];
        // memcpy keeps the byte order of the machine, so these expected bytes fit the file on
        // little-endian machines.
        std::memcpy(bytes, &f, 4);
        markers.append(bytes, 4);
    }
    // 0x4d is the ID 77. The four zero bytes after it are the two text lengths, so a missing text
    // is stored as length 0.
    markers += std::string("\x4d\0\0\0\0\0\0\0", 8) + std::string(4, '\0') + std::string("\0\xff\xff\xff\xff\0\0", 7);
    markers += std::string(12, '\0');
    // A flag byte and a four byte count make 5, then come six cameras of 2012 bytes each and the
    // markers. The markers take 4 + 55 + 31 = 90 bytes, so the materials part starts at 5 + 12072
    // + 90 = 12167.
    const std::size_t materialsAt = 5 + 6 * 2012 + markers.size();
    // After that come 6 bytes, the four byte count, 162 records of 244 bytes and one byte for the
    // number of packs, which is 0 here: 12167 + 6 + 4 + 39528 + 1 = 51706.
    ASSERT_EQ(section.size(), materialsAt + 6 + 4 + 162 * 244 + 1);
    EXPECT_EQ(section.substr(0, 5), std::string("\x01\x06\0\0\0", 5));
    EXPECT_EQ(section.substr(5 + 6 * 2012, markers.size()), markers);
    EXPECT_EQ(section.substr(materialsAt, 10), std::string("\0\0\0\0\0\x01", 6) + Le32(162));
    EXPECT_EQ(section.back(), '\0');

    // Outside single-file mode the section is passed over.
    CWorld plainWorld;
    ASSERT_EQ(plainWorld.OpenFrom(path.c_str()), 1);
    EXPECT_EQ(plainWorld.GetWJObjectNum(), 3);
    EXPECT_EQ(plainWorld.markerList, nullptr);
    EXPECT_FLOAT_EQ(plainWorld.cameras[1].position.x, CWorld().cameras[1].position.x);

    CWorld world;
    // The reader looks at its own mode and not only at the file, so the flag is needed here as
    // well. Without it the same file gives just the objects, as the world above shows.
    world.singleFileMode = 1;
    ASSERT_EQ(world.OpenFrom(path.c_str()), 1);
    EXPECT_EQ(world.GetWJObjectNum(), 3);
    for (int i = 0; i < CWorld::kCameraSlots; ++i) {
        const CCamera& a = saved.cameras[i];
        const CCamera& b = world.cameras[i];
        EXPECT_EQ(b.centreOrigin, 0);
        EXPECT_EQ(b.snapToGrid, a.snapToGrid);
        EXPECT_EQ(b.position.z, a.position.z);
        EXPECT_EQ(b.GetScaleX(), a.GetScaleX());
        EXPECT_EQ(b.GetRotationAngle(), a.GetRotationAngle());
        // The sine is compared exactly, so it has to match the restored angle without a further
        // call on the camera.
        EXPECT_EQ(b.rotationSin, a.rotationSin);
        EXPECT_EQ(b.screenOffsetX, a.screenOffsetX);
        EXPECT_EQ(b.gridStep, a.gridStep);
        EXPECT_EQ(b.moveStep, a.moveStep);
        EXPECT_EQ(b.eyeHeight, a.eyeHeight);
        EXPECT_EQ(b.depthRangeMode, a.depthRangeMode);
        EXPECT_EQ(b.viewType, a.viewType);
        EXPECT_EQ(std::memcmp(b.view.m, a.view.m, sizeof a.view.m), 0);
        EXPECT_EQ(std::memcmp(b.leftMapping[3].m, a.leftMapping[3].m, sizeof a.view.m), 0);
    }
    EXPECT_EQ(world.materialCount, 162);
    EXPECT_EQ(world.materials[3].Power, 42.0f);
    EXPECT_EQ(world.materials[161].Diffuse[2], 0.5f);
    EXPECT_EQ(world.materials[161].HDRSpecular[1], 7.0f);
    EXPECT_EQ(std::memcmp(&world.materials[50], &saved.materials[50], sizeof(SWorldMaterial)), 0);
    // The world outside single-file mode still has the default count, which proves that the 162
    // came from the section.
    EXPECT_EQ(plainWorld.materialCount, 161);
    ASSERT_NE(world.markerList, nullptr);
    ASSERT_EQ(world.markerList->CalcMarkerNum(), 2);
    CMarker* start = world.markerList->GetFirst();
    EXPECT_EQ(start->m_markerID, 0x100000009ULL);
    EXPECT_STREQ(start->GetShortDescription(), "start");
    EXPECT_STREQ(start->GetLongDescription(), "the start of race 1");
    EXPECT_EQ(start->GetColor()->r, 10);
    EXPECT_EQ(start->GetColor()->a, 20);
    EXPECT_EQ(start->m_selected, 1);
    EXPECT_FLOAT_EQ(start->GetPosition()->z, 3.0f);
    // A marker stored without descriptions is named after the ID it was
    // made with, and carries the stored ID.
    CMarker* bare = start->GetNextNode();
    EXPECT_EQ(bare->m_markerID, 77u);
    // It is the second marker made in this world, so its default name carries a 2. The stored ID
    // 77 is put in afterwards and does not change that name.
    EXPECT_STREQ(bare->GetShortDescription(), "marker2");
    EXPECT_EQ(bare->GetLongDescription(), nullptr);
}

TEST_F(WorldObjectFileTest, ASingleFileNamesItsPacksAndOpensThemAgain) {
    // The packs lie in the file's Textures folder; the names keep their case.
    std::filesystem::create_directory(m_dir.File("Textures"));
    CWorld saved;
    Populate(saved);
    saved.singleFileMode = 1;
    for (const char* name : {"Rocks.trc", "grass.trc"}) {
        CTexturePack* pack = saved.CreateNewTexturePack();
        ASSERT_NE(pack, nullptr);
        AddRaw(*pack, name[0] == 'R' ? "rock.tga" : "grass.tga", 2, 2, 32);
        // The file in "Textures" next to the object file has to exist before the reload, because
        // the section stores only the names of the packs and not their contents.
        ASSERT_TRUE(pack->SaveTexturePackToFile(Path(std::string("Textures/") + name).c_str()));
        pack->SetTexturePackPath(Path(std::string("Textures/") + name).c_str());
        pack->SetTexturePackName(name);
    }
    const std::string path = Path("single.wjo");
    ASSERT_EQ(saved.SaveTo(path.c_str(), -2), 1);
    const std::string plain = Unpacked(path);
    // One byte for the count of 2, then each name with its 2 byte length: 1 + 11 + 11 = 23 bytes
    // at the very end of the file.
    EXPECT_EQ(plain.substr(plain.size() - 23), std::string("\x02\x09\0Rocks.trc\x09\0grass.trc", 23));

    CWorld world;
    world.singleFileMode = 1;
    ASSERT_EQ(world.OpenFrom(path.c_str()), 1);
    ASSERT_NE(world.texturePackList, nullptr);
    EXPECT_EQ(world.texturePackList->GetTexturePackNum(), 2);
    EXPECT_NE(world.GetTextureByName("rock.tga"), nullptr);
    EXPECT_NE(world.GetTextureByName("grass.tga"), nullptr);

    // A negative count is refused.
    std::string negative = plain.substr(0, plain.size() - 23) + std::string("\xff", 1);
    // The byte ff reads as -1 because the count is signed. Everything before it is valid, so the
    // object count of 0 shows that the records are held back until the whole file has been read.
    CWorld refused;
    refused.singleFileMode = 1;
    EXPECT_EQ(refused.OpenFrom(Write("negative.wjo", negative).c_str()), 0);
    EXPECT_EQ(refused.GetWJObjectNum(), 0);

    // More packs than the signed count byte holds fail the save with the
    // saving message and keep the old file.
    for (int i = 2; i < 128; ++i) ASSERT_NE(saved.CreateNewTexturePack(), nullptr);
    // There are now 128 packs, one more than the 127 a signed byte can hold.
    const std::string before = TempDir::Read(path);
    EXPECT_EQ(saved.SaveTo(path.c_str(), -2), 0);
    EXPECT_EQ(g_lastMessage, "There was an error, on saving file \"" + path +
                                 "\":\nThe reason is in wjedit2.log.\nThe files on disk are as they were before "
                                 "this save.");
    EXPECT_EQ(TempDir::Read(path), before);
}

TEST_F(WorldObjectFileTest, EveryCutOfASingleFileFailsAndLeavesTheWorldAsItWas) {
    CWorld saved;
    Populate(saved);
    DressScene(saved);
    // Two records instead of 162 keep the file short, since the loop below opens it once for each
    // of its bytes.
    saved.materialCount = 2;
    saved.singleFileMode = 1;
    const std::string path = Path("single.wjo");
    ASSERT_EQ(saved.SaveTo(path.c_str(), 5), 1);
    const std::string plain = Unpacked(path);
    // Adds up the magic, the four byte count and the records of a and d, the block 5 objects that
    // have a patch. A file that ends exactly here is complete, because the section is optional.
    const std::size_t recordsEnd = kMagic.size() + 4 + RecordOf(m_a).size() + RecordOf(m_d).size();

    CWorld world;
    world.singleFileMode = 1;
    AddObject(world, 0, 1, "resident");
    // Gives the world a marker to lose, so a failed read that cleared or replaced the marker list
    // would be noticed.
    world.CreateNewMarker();
    const SWorldState before = SWorldState::Of(world);
    const SLiveCounts heaps = SLiveCounts::Take();
    for (std::size_t cut = 0; cut < plain.size(); ++cut) {
        if (cut == recordsEnd) continue;  // a whole file without the section
        const std::string cutPath = Write("cut.wjo", plain.substr(0, cut));
        ASSERT_EQ(world.OpenFrom(cutPath.c_str()), 0) << cut;
        ASSERT_TRUE(SWorldState::Of(world) == before) << cut;
        ExpectSameLiveCounts(heaps, SLiveCounts::Take());
        // The live count check does not end the test by itself, so without this a single leak
        // would be reported again for every later cut.
        if (HasFailure()) break;
    }
}

TEST_F(WorldObjectFileTest, RunningOutOfMemoryWhileReadingLeavesTheWorldAsItWas) {
    CWorld saved;
    Populate(saved);
    DressScene(saved);
    saved.singleFileMode = 1;
    const std::string path = Path("single.wjo");
    ASSERT_EQ(saved.SaveTo(path.c_str(), -2), 1);
    // The file is unpacked in place so that the reads below start from plain bytes.
    ASSERT_EQ(UncompressFile(path.c_str(), path.c_str()), 1);
    const std::string plain = TempDir::Read(path);

    // Every allocation of the read fails once in turn; a read that fails
    // leaves the world as it was, one that copes reads everything.
    int failed = 0;
    for (int pass = 0; pass < 300; ++pass) {
        CWorld world;
        world.singleFileMode = 1;
        AddObject(world, 0, 1, "resident");
        const SWorldState before = SWorldState::Of(world);
        const SLiveCounts heaps = SLiveCounts::Take();
        Write("single.wjo", plain);
        // Armed last, so the count starts with the first allocation of the read and not with those
        // of the setup. 0 fails the very next one. Once pass is larger than the number of
        // allocations the read makes, the read succeeds.
        InjectAllocationFailure(pass);
        const int result = world.OpenFrom(path.c_str());
        // Disarmed before the checks, which may allocate memory themselves and would otherwise
        // take the failure.
        InjectAllocationFailure(-1);
        if (result == 0) {
            ++failed;
            ASSERT_TRUE(SWorldState::Of(world) == before) << pass;
            ExpectSameLiveCounts(heaps, SLiveCounts::Take());
        } else {
            // The resident plus a, c and d make 4. A read that got over a failed allocation may
            // not drop an object or a marker without saying so.
            ASSERT_EQ(world.GetWJObjectNum(), 4) << pass;
            ASSERT_EQ(world.markerList->CalcMarkerNum(), 2) << pass;
        }
    }
    // Guards the test itself: if the injected failures never reached the read, every pass would
    // succeed and the loop would prove nothing.
    EXPECT_GT(failed, 10);
}

TEST_F(WorldObjectFileTest, AppendingRaisesTheCountAndAddsTheRecordsAtTheEnd) {
    CWorld first;
    // The objects get 1, 2, 3 and 4 quads, so their records differ and a changed order would show.
    for (int i = 0; i < 4; ++i) AddObject(first, 2, 1 + i, "old");
    const std::string path = Path("block2.wjo");
    ASSERT_EQ(first.SaveTo(path.c_str(), 2), 1);
    const std::string old = Unpacked(path);

    CWorld second;
    CWJObject* added[3];
    for (int i = 0; i < 3; ++i) added[i] = AddObject(second, 2, 2, "new");
    AddObject(second, 3, 1, "other block");
    ClearLog();
    // Four old records and three new ones give 7. The object in block 3 is not added, since the
    // block number selects here as it does in SaveTo.
    EXPECT_EQ(second.AppendTo(path.c_str(), 2), 1);
    EXPECT_TRUE(IsPacked(path));
    // The old records are taken over unchanged from byte 14 on, behind the magic and the count.
    // Only the count in the head differs.
    EXPECT_EQ(Unpacked(path),
              kMagic + Le32(7) + old.substr(14) + RecordOf(added[0]) + RecordOf(added[1]) + RecordOf(added[2]));

    CWorld world;
    ASSERT_EQ(world.OpenFrom(path.c_str()), 1);
    EXPECT_EQ(world.GetWJObjectNum(), 7);
}

TEST_F(WorldObjectFileTest, AppendingToAMissingFileWritesANewOne) {
    CWorld world;
    Populate(world);
    const std::string path = Path("new.wjo");
    EXPECT_EQ(world.AppendTo(path.c_str(), 5), 1);
    EXPECT_TRUE(IsPacked(path));
    EXPECT_EQ(Unpacked(path), kMagic + Le32(2) + RecordOf(m_a) + RecordOf(m_d));
    EXPECT_EQ(world.AppendTo(nullptr, 5), 0);
    CWorld empty;
    // A world without objects does not even create the file, so a failed append leaves no empty
    // block behind.
    EXPECT_EQ(empty.AppendTo(Path("none.wjo").c_str(), 5), 0);
    EXPECT_FALSE(std::filesystem::exists(Path("none.wjo")));
}

TEST_F(WorldObjectFileTest, AFailedAppendIsLoggedAndLeavesTheFileItsRecords) {
    CWorld world;
    Populate(world);
    const std::string foreign = Write("foreign.wjo", std::string("WJO!V0.02\0", 10) + Le32(0));
    ClearLog();
    EXPECT_EQ(world.AppendTo(foreign.c_str(), 5), 0);
    // The file is refused for its version before anything is written, and its bytes stay as they
    // are.
    EXPECT_EQ(TempDir::Read(foreign), std::string("WJO!V0.02\0", 10) + Le32(0));
    EXPECT_NE(Log().find("Error: CWorld :: AppendTo()\r\n"), std::string::npos);

    const std::string path = Path("block.wjo");
    // This save comes before the long name is set and takes only c, so the file is good when the
    // append starts.
    ASSERT_EQ(world.SaveTo(path.c_str(), 7), 1);
    const std::string before = TempDir::Read(path);
    m_d->SetName(std::string(300, 'n').c_str());
    ClearLog();
    EXPECT_EQ(world.AppendTo(path.c_str(), 5), 0);
    // a is added before d fails, so part of the new content already exists at that point. The file
    // must still show none of it and keep its old count.
    EXPECT_EQ(TempDir::Read(path), before);
    EXPECT_NE(Log().find("Error: CWorld :: AppendTo()\r\n"), std::string::npos);
}

// The engine's base-world builder appends one tile at a time to the file of
// its block; the blocks read back whole.
TEST_F(WorldObjectFileTest, TilesAppendedOneByOneToTheirBlockFilesReadBack) {
    CWorld builder;
    for (int tile = 0; tile < 6; ++tile) {
        const std::int32_t block = tile % 2;
        CWJObject* object = AddObject(builder, block, 1, ("tile" + std::to_string(tile)).c_str());
        const std::string path = Path("base" + std::to_string(block) + ".wjo");
        EXPECT_EQ(builder.AppendTo(path.c_str(), block), 1);
        // The object is removed once it has been written. Left in the world, it would be in the
        // same block as a later tile and be appended a second time.
        builder.DeleteWJObject(object);
    }
    for (int block = 0; block < 2; ++block) {
        CWorld world;
        ASSERT_EQ(world.OpenFrom(Path("base" + std::to_string(block) + ".wjo").c_str()), 1);
        ASSERT_EQ(world.GetWJObjectNum(), 3);
        for (int i = 0; i < 3; ++i) {
            // Even tiles went to block 0 and odd ones to block 1, so block 0 holds 0, 2, 4 and
            // block 1 holds 1, 3, 5, in the order they were appended.
            EXPECT_EQ(std::string(world.GetWJObject(i)->GetName()), "tile" + std::to_string(block + 2 * i));
        }
    }
}

}  // namespace

TEST_F(WorldObjectFileTest, ANewWorldProjectReplacesTheOldOne) {
    CWorld world;
    CWorldProject* first = world.CreateNewWorldProject();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(world.project, first);
    // The entry marks the first project, so the count of 0 below shows that the second one starts
    // empty and takes nothing over.
    ASSERT_NE(first->AddWJO("a0.wjo", 0), 0);
    CWorldProject* second = world.CreateNewWorldProject();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(world.project, second);
    EXPECT_EQ(second->GetWJONum(), 0);

    // Fails the next allocation. The old project can only be kept if the new one is made before
    // the old one is given up.
    InjectAllocationFailure(0);
    EXPECT_EQ(world.CreateNewWorldProject(), nullptr);
    EXPECT_EQ(world.project, second);  // kept
}

namespace {

// Takes the bytes by value, so each lie starts from the same good file and only one field differs.
std::string WithU32At(std::string bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>(value >> (8 * i));
    return bytes;
}

}  // namespace

// A container whose head lies is refused before any object is made: the
// world and the file stay as they were.
TEST_F(WorldObjectFileTest, ALyingContainerHeadIsRefusedWithTheWorldAndTheFileUnchanged) {
    CWorld saved;
    Populate(saved);
    const std::string path = Path("block.wjo");
    ASSERT_EQ(saved.SaveTo(path.c_str(), 5), 1);
    const std::string good = TempDir::Read(path);
    // The true unpacked size, taken so that the rows below can miss it by just one in each
    // direction. The head holds that size at byte 4 and the packed size at byte 8.
    const std::uint32_t rawSize = static_cast<std::uint32_t>(Unpacked(path).size());
    const struct {
        const char* what;
        std::string bytes;
    } lies[] = {
        {"raw size huge", WithU32At(good, 4, 0xFFFFFFF0u)},
        {"raw size zero", WithU32At(good, 4, 0)},
        {"raw size smaller than the data", WithU32At(good, 4, rawSize - 1)},
        {"raw size larger than the data", WithU32At(good, 4, rawSize + 1)},
        {"packed size beyond the file", WithU32At(good, 8, static_cast<std::uint32_t>(good.size()))},
        {"stream cut", good.substr(0, good.size() - 5)},
    };
    CWorld world;
    AddObject(world, 1, 1, "kept");
    const SWorldState before = SWorldState::Of(world);
    for (const auto& lie : lies) {
        const std::string file = Write("lie.wjo", lie.bytes);
        ClearLog();
        EXPECT_EQ(world.OpenFrom(file.c_str()), 0) << lie.what;
        EXPECT_TRUE(SWorldState::Of(world) == before) << lie.what;
        // The refused file must keep its bytes, so the open may neither mend it nor unpack it in
        // place.
        EXPECT_EQ(TempDir::Read(file), lie.bytes) << lie.what;
        EXPECT_NE(Log().find("Error: CWorld :: OpenFrom()"), std::string::npos) << lie.what;
        // The same bytes are opened from memory without a name, so both ways in must refuse them.
        EXPECT_EQ(world.OpenFromBytes(lie.bytes.data(), lie.bytes.size(), nullptr, -1), 0) << lie.what;
        EXPECT_TRUE(SWorldState::Of(world) == before) << lie.what;
    }
    // The untouched container opens from memory, which shows that the patched fields were the
    // cause of the refusals. With "kept" at index 0, the objects a and d follow at 1 and 2.
    EXPECT_EQ(world.OpenFromBytes(good.data(), good.size(), "mem.wjo", -1), 1);
    ASSERT_EQ(world.GetWJObjectNum(), 3);
    EXPECT_STREQ(world.GetWJObject(1)->GetName(), "a");
}

// Reading never writes: a packed file in a folder nobody may write opens,
// and its bytes and time stay as they were.
TEST_F(WorldObjectFileTest, APackedFileInAReadOnlyFolderOpensWithItsBytesUnchanged) {
    CWorld saved;
    Populate(saved);
    std::filesystem::create_directory(Path("locked"));
    const std::string path = Path("locked/block.wjo");
    // The save must happen before the permissions are taken away, as it needs to write into this
    // folder.
    ASSERT_EQ(saved.SaveTo(path.c_str(), 5), 1);
    const std::string bytes = TempDir::Read(path);
    const auto written = std::filesystem::last_write_time(path);
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    std::filesystem::permissions(Path("locked"),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);

    CWorld world;
    EXPECT_EQ(world.OpenFrom(path.c_str()), 1);
    EXPECT_EQ(world.GetWJObjectNum(), 2);
    // A user who is not bound by permissions, such as root, could still write here. Comparing the
    // bytes and the time catches a write in that case too.
    EXPECT_EQ(TempDir::Read(path), bytes);
    EXPECT_EQ(std::filesystem::last_write_time(path), written);
    // The rights are given back at the end because the temporary folder cannot be removed while
    // the folder inside it refuses changes.
    std::filesystem::permissions(Path("locked"), std::filesystem::perms::owner_all);
}
