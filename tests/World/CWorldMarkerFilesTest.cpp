/*
 * Checks the binary export and import of markers, and of the combined file that holds materials,
 * objects and markers. The helpers fill a world with known values, the fixture passes files
 * through a temporary directory, and a fingerprint of the world shows whether a refused import
 * changed it. A marker file adds its markers to those present. The combined file replaces the
 * markers and overwrites existing objects by position, so the world must hold as many objects as
 * the file.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "WJEngine2/Curves/CMarker.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/support/BinaryFixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace {

// Gives most fields values that differ from each other, so a swapped or skipped field shows in the
// exported bytes. The ID is replaced after creation without touching the world's counter. A null
// text means that the marker has no such description.
CMarker* AddMarker(CWorld& world, std::uint64_t id, const char* shortText, const char* longText, int flags) {
    CMarker* marker = world.CreateNewMarker();
    EXPECT_NE(marker, nullptr);
    marker->m_markerID = id;
    marker->SetShortDescription(shortText);
    marker->SetLongDescription(longText);
    marker->m_colored = 1;
    marker->m_color = CColorRGBA{1, 2, 3, 4};
    marker->m_selected = 1;
    marker->GetPosition()->Set(1.5f, -2.0f, 3.25f);
    marker->m_startPosition = 1;
    marker->m_checkPoint = 1;
    marker->m_raceNumber = 7;
    marker->m_pathFlags = flags;
    return marker;
}

CWJObject* AddObject(CWorld& world, std::uint64_t id, const char* name, const char* className) {
    CWJObject* object = world.CreateNewWJObject();
    EXPECT_NE(object, nullptr);
    object->m_objectID = id;
    object->SetName(name);
    object->SetClassName(className);
    object->m_objectType = CWJObject::kLandscape;
    object->m_objectFlags = 0x205;
    object->m_graphicFlags = 0x2000;
    object->m_lodBits = 3;
    object->m_renderingRadius = 2;
    object->m_commonMaterialIndex = 12;
    object->m_useExtMaterials = 1;
    // Each value depends on its position and the object ID, cut to 16 bits. For ID 0x500000001 the
    // high part drops out, so entry 82 is 82 * 3 + 1 = 247.
    for (int k = 0; k < 83; ++k) object->m_extMaterialIndices[k] = static_cast<std::uint16_t>(k * 3 + id);
    world.CalcWJObjectNum();
    return object;
}

// What an import may change, for "nothing changed" checks.
std::string Fingerprint(CWorld& world) {
    // Only what goes into this string is compared: the counters, the first material, marker IDs
    // with their short texts, and names, ID and last extended index per object. A further field
    // that a test wants guarded has to be added here.
    std::string out = std::to_string(world.materialCount) + "|" + std::to_string(world.lastMarkerID) + "|" +
                      std::to_string(world.lastWJObjectID) + "|";
    out.append(reinterpret_cast<const char*>(&world.materials[0]), sizeof(SWorldMaterial));
    // The list head may be any node, so the walk begins at the first one.
    for (CMarker* m = world.markerList != nullptr ? world.markerList->GetFirst() : nullptr; m != nullptr;
         m = m->GetNextNode()) {
        out += std::to_string(m->m_markerID) + (m->GetShortDescription() ? m->GetShortDescription() : "-") + ";";
    }
    for (int i = 0; i < world.GetWJObjectNum(); ++i) {
        const CWJObject* o = world.GetWJObject(i);
        out += std::string(o->GetName()) + "/" + o->GetClassName() + "/" + std::to_string(o->m_objectID) + "/" +
               std::to_string(o->m_extMaterialIndices[82]) + ";";
    }
    return out;
}

class WorldMarkerFilesTest : public ::testing::Test {
protected:
    std::string Exported(CWorld& world, void (CWorld::*exporter)(const char*), const std::string& name) {
        (world.*exporter)(m_dir.File(name).c_str());
        return TempDir::Read(m_dir.File(name));
    }
    void Import(CWorld& world, void (CWorld::*importer)(const char*), const std::string& bytes) {
        // A failed assertion leaves only this helper; the calling test carries on.
        ASSERT_TRUE(m_dir.Write("in.bin", bytes));
        (world.*importer)(m_dir.File("in.bin").c_str());
    }

    LogCapture m_log;
    TempDir m_dir;
};

TEST_F(WorldMarkerFilesTest, MarkersFileHoldsTheRecordsAndImportAddsThem) {
    CWorld empty;
    // An empty world still writes its marker count, so the file is four zero bytes.
    EXPECT_EQ(Exported(empty, &CWorld::ExportMarkers, "empty.mss"), std::string(4, '\0'));
    Import(empty, &CWorld::ImportMarkers, std::string(4, '\0'));
    EXPECT_EQ(empty.markerList, nullptr);

    CWorld world;
    CMarker* bare = AddMarker(world, 9, nullptr, nullptr, 3);
    bare->m_selected = 0;
    std::string record;
    // The record is 8 bytes of ID, 4 for two text lengths of zero, 7 for colour and flags, 12 for
    // the position, 3 for start, check point and race number, 8 zeros and 4 of path flags: 46 in
    // all.
    PutU64(record, 9);
    PutZeros(record, 4);
    record += std::string("\x01\x01\x02\x03\x04\x00\x00", 7);
    PutFloat(record, 1.5f);
    PutFloat(record, -2.0f);
    PutFloat(record, 3.25f);
    record += std::string("\x01\x01\x07", 3);
    PutZeros(record, 8);
    PutU32(record, 3);
    ASSERT_EQ(record.size(), 46u);
    EXPECT_EQ(Exported(world, &CWorld::ExportMarkers, "one.mss"), std::string("\x01\0\0\0", 4) + record);

    AddMarker(world, 0x100000002ULL, "Start", "the long one", 1);
    const std::string file = Exported(world, &CWorld::ExportMarkers, "two.mss");
    CWorld other;
    // An imported marker is first created with the next ID, here 4, and then takes the ID from the
    // file. The first record has no short text, so the name given at creation stays.
    other.lastMarkerID = 3;
    Import(other, &CWorld::ImportMarkers, file);
    ASSERT_NE(other.markerList, nullptr);
    ASSERT_EQ(other.markerList->CalcMarkerNum(), 2);
    CMarker* first = other.markerList->GetFirst();
    CMarker* second = first->GetNextNode();
    EXPECT_EQ(first->m_markerID, 9u);
    EXPECT_STREQ(first->GetShortDescription(), "marker4") << "named after the ID it was made with";
    EXPECT_EQ(first->GetLongDescription(), nullptr);
    EXPECT_EQ(first->m_pathFlags, 3);
    EXPECT_EQ(first->m_raceNumber, 7);
    EXPECT_FLOAT_EQ(first->GetPosition()->z, 3.25f);
    EXPECT_EQ(first->m_color.a, 4);
    EXPECT_EQ(second->m_markerID, 0x100000002ULL);
    EXPECT_STREQ(second->GetShortDescription(), "Start");
    EXPECT_STREQ(second->GetLongDescription(), "the long one");
    EXPECT_EQ(other.lastMarkerID, 0x100000002ULL) << "the counter rises to the highest ID in use";

    // Into its own world: the markers double, each pair sharing one ID.
    Import(world, &CWorld::ImportMarkers, file);
    EXPECT_EQ(world.markerList->CalcMarkerNum(), 4);
    EXPECT_EQ(world.markerList->GetMarker(2)->m_markerID, 9u);
}

TEST_F(WorldMarkerFilesTest, CarObjectMarkersCarryMaterialsObjectsAndMarkers) {
    CWorld source;
    source.materialCount = 3;
    source.materials[2].HDRSpecular[1] = 6.5f;
    source.materials[0].Power = 11.0f;
    AddObject(source, 0x500000001ULL, "Rock", "Tree");
    AddObject(source, 2, "b", "c");
    AddMarker(source, 40, "m", nullptr, 2);
    const std::string file = Exported(source, &CWorld::ExportCarObjectsMarkers, "cars.oms");
    EXPECT_STREQ(source.GetWJObject(0)->GetName(), "Rock") << "the world keeps its names";
    // Object records: the names and 195 bytes of fields; the marker record 47.
    ASSERT_EQ(file.size(), 4u + 3 * 180 + 4 + (6 + 6 + 195) + (3 + 3 + 195) + 4 + 47);
    // Names are lowered on their way into the file, while the source world keeps its capitals.
    EXPECT_EQ(file.substr(4 + 3 * 180 + 4, 12), std::string("\x04\0rock\x04\0tree", 12));

    CWorld target;
    // Two objects, as many as in the file, but with other IDs and names: the records are matched
    // by position alone.
    AddObject(target, 70, "x", "y");
    CWJObject* kept = AddObject(target, 71, "z", "w");
    AddMarker(target, 90, "old", nullptr, 0);
    Import(target, &CWorld::ImportCarObjectsMarkers, file);
    EXPECT_EQ(target.materialCount, 3);
    EXPECT_EQ(target.materials[2].HDRSpecular[1], 6.5f);
    EXPECT_EQ(target.materials[0].Power, 11.0f);
    CWJObject* rock = target.GetWJObject(0);
    EXPECT_STREQ(rock->GetName(), "rock");
    EXPECT_STREQ(rock->GetClassName(), "tree");
    EXPECT_EQ(rock->m_objectID, 0x500000001ULL);
    EXPECT_EQ(rock->m_objectFlags, 0x205u);
    EXPECT_EQ(rock->m_lodBits, 3);
    EXPECT_EQ(rock->m_extMaterialIndices[82], 82 * 3 + 1);
    EXPECT_EQ(kept->m_objectID, 2u);
    // Creating two objects left the counter at 2; the import raises it to the highest ID it
    // brought in.
    EXPECT_EQ(target.lastWJObjectID, 0x500000001ULL);
    ASSERT_EQ(target.markerList->CalcMarkerNum(), 1) << "the old markers go";
    EXPECT_EQ(target.markerList->GetFirst()->m_markerID, 40u);
}

TEST_F(WorldMarkerFilesTest, HostileFilesAreRefusedAndChangeNothing) {
    CWorld source;
    source.materialCount = 2;
    AddObject(source, 5, "a", "b");
    AddMarker(source, 6, "s", "l", 1);
    const std::string oms = Exported(source, &CWorld::ExportCarObjectsMarkers, "good.oms");
    const std::string mss = Exported(source, &CWorld::ExportMarkers, "good.mss");
    // The object count follows the 4-byte material count and two materials of 180 bytes, so it
    // stands at 364.
    const std::size_t objectAt = 4 + 2 * 180;
    // The bytes are taken by value, so each case damages one field in its own copy of an intact
    // file.
    auto patched = [](std::string bytes, std::size_t at, std::uint32_t value) {
        std::memcpy(&bytes[at], &value, 4);
        return bytes;
    };
    auto patched16 = [](std::string bytes, std::size_t at, std::uint16_t value) {
        std::memcpy(&bytes[at], &value, 2);
        return bytes;
    };
    // Skips the object count, two names of 2 + 1 bytes, the ID and the fixed fields up to the
    // count of extended indices: 364 + 35 = 399.
    const std::size_t extCountAt = objectAt + 4 + 3 + 3 + 8 + 1 + 4 + 4 + 1 + 1 + 2 + 4;
    // The marker in the source has two texts of one character, so its record takes 46 + 2 = 48
    // bytes, and the marker count stands in the 4 bytes before it. In the marker file, offset 4 +
    // 8 is the first text length, behind the count and the ID.
    const struct {
        const char* name;
        std::string bytes;
        bool markersFile;
    } cases[] = {
        {"1025 materials", patched(oms, 0, 1025), false},
        {"negative materials", patched(oms, 0, 0xFFFFFFFFu), false},
        {"another object count", patched(oms, objectAt, 2), false},
        {"negative object count", patched(oms, objectAt, 0xFFFFFFFFu), false},
        {"84 extended indices", patched(oms, extCountAt, 84), false},
        {"a name of 260 characters", patched16(oms, objectAt + 4, 260), false},
        {"a marker count past the end", patched(oms, oms.size() - 48 - 4, 2), false},
        {"a description past the end", patched16(mss, 4 + 8, 60000), true},
        {"a marker count past the end", patched(mss, 0, 1000), true},
    };
    // The world has one object like the source, so the object count matches and each case is
    // refused for its own damage.
    CWorld world;
    AddObject(world, 77, "keep", "me");
    AddMarker(world, 78, "mine", nullptr, 0);
    const std::string before = Fingerprint(world);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        using Importer = void (CWorld::*)(const char*);
        const Importer importer = c.markersFile ? Importer{&CWorld::ImportMarkers} : Importer{&CWorld::ImportCarObjectsMarkers};
        Import(world, importer, c.bytes);
        EXPECT_EQ(Fingerprint(world), before);
    }
    // Every shorter prefix, down to the empty file, must leave the fingerprint as it was, even
    // when the cut falls in the markers at the end. An importer that applied materials or objects
    // while still reading would fail here.
    for (std::size_t cut = 0; cut < oms.size(); ++cut) {
        Import(world, &CWorld::ImportCarObjectsMarkers, oms.substr(0, cut));
        ASSERT_EQ(Fingerprint(world), before) << "cut at " << cut;
    }
    for (std::size_t cut = 1; cut < mss.size(); ++cut) {
        Import(world, &CWorld::ImportMarkers, mss.substr(0, cut));
        ASSERT_EQ(Fingerprint(world), before) << "cut at " << cut;
    }
    EXPECT_TRUE(m_log.Has("Error: CWorld :: ImportCarObjectsMarkers()"));
    EXPECT_TRUE(m_log.Has("Error: CWorld :: ImportMarkers()"));

    // Fewer extended indices set only those.
    std::string fewer = patched(oms, extCountAt, 2);
    // The count now says 2, so the other 81 of the 83 two-byte values are cut out behind the two
    // that stay, and the following data moves up to where the reader expects it.
    fewer.erase(extCountAt + 4 + 2 * 2, 81 * 2);
    Import(world, &CWorld::ImportCarObjectsMarkers, fewer);
    EXPECT_EQ(world.GetWJObject(0)->m_objectID, 5u);
    EXPECT_EQ(world.GetWJObject(0)->m_extMaterialIndices[1], 3 + 5);
    // Entry 1 comes from the file and is 3 + 5 = 8, while entry 2 keeps the value made with this
    // world's own ID, 6 + 77 = 83.
    EXPECT_EQ(world.GetWJObject(0)->m_extMaterialIndices[2], 2 * 3 + 77) << "the rest kept";
}

}  // namespace
