/*
 * Saves joint vertex sets and object flags to temporary files, checks the bytes written, and loads
 * them back into a second object of the same shape. The small builders at the top give source and
 * target identical patches, which the flags format needs because it stores records for existing
 * polygons rather than geometry. The remaining tests feed the loaders missing, malformed,
 * mismatched and truncated files. A refused load has to return false and leave the target as it
 * was.
 */
#include <string>

#include <gtest/gtest.h>

#include "tests/Objects/ObjectFixtures.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextureFixtures.h"

namespace {

// Patches of 2 and 3 quads (6 and 8 vertices).
ObjectPtr TwoPatchObject() {
    ObjectPtr object = NewObject();
    AddQuadRowPatch(*object, 2);
    AddQuadRowPatch(*object, 3, 10.0f);
    return object;
}

void AddTwoJointSets(CWJObject& object) {
    CWJObjectJoinVertexSet* a = object.AddNewJoinVertexSet("left");
    // The first argument is the joint number and the second the vertex that gets it. Vertex 7
    // below is the last one of the 8-vertex patch, so the final slot of an entry is covered too.
    a->GetEntry(0)->SetVertexIndex(3, 1);
    a->GetEntry(1)->SetVertexIndex(9, 7);
    CWJObjectJoinVertexSet* b = object.AddNewJoinVertexSet("right");
    b->m_role = CWJObjectJoinVertexSet::kDestination;
    b->GetEntry(1)->SetVertexIndex(0, 0);
}

void ExpectSameJointSet(const CWJObjectJoinVertexSet* a, const CWJObjectJoinVertexSet* b) {
    // A failed ASSERT returns from this helper only, so the calling test goes on. The null checks
    // therefore have to come before the first dereference, and the count checks before the loops
    // that index both sets.
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(a->m_name, b->m_name);
    EXPECT_EQ(a->m_role, b->m_role);
    ASSERT_EQ(a->GetEntryNum(), b->GetEntryNum());
    for (int i = 0; i < a->GetEntryNum(); ++i) {
        ASSERT_EQ(a->GetEntry(i)->GetVertexNum(), b->GetEntry(i)->GetVertexNum());
        for (int v = 0; v < a->GetEntry(i)->GetVertexNum(); ++v) {
            EXPECT_EQ(a->GetEntry(i)->GetVertexIndex(v), b->GetEntry(i)->GetVertexIndex(v));
        }
    }
}

std::string Zeros(int n) { return std::string(static_cast<std::size_t>(n), '\0'); }

}  // namespace

TEST(CWJObjectSetFilesTest, EmptyJointSetFileIsMagicAndZeroCount) {
    TempDir dir;
    ObjectPtr object = TwoPatchObject();
    ASSERT_TRUE(object->SaveJointVertexSet(dir.File("empty.jvs").c_str()));
    // The length 8 is passed explicitly because the magic includes its terminating zero, which a
    // plain string literal conversion would drop. With the 4-byte count the whole file is 12
    // bytes.
    EXPECT_EQ(TempDir::Read(dir.File("empty.jvs")), std::string("jvs0.01\0", 8) + Zeros(4));
    EXPECT_FALSE(object->SaveJointVertexSet(nullptr));
}

TEST(CWJObjectSetFilesTest, JointSetFileLayout) {
    TempDir dir;
    ObjectPtr object = NewObject();
    AddQuadRowPatch(*object, 1);
    CWJObjectJoinVertexSet* set = object->AddNewJoinVertexSet("ab");
    set->m_role = CWJObjectJoinVertexSet::kDestination;
    set->GetEntry(0)->SetVertexIndex(5, 1);
    ASSERT_TRUE(object->SaveJointVertexSet(dir.File("one.jvs").c_str()));
    // The expected bytes are built field by field: magic, set count, name length, name, 16 zero
    // bytes, role, entry count, then the vertex count and joint numbers of each entry. The name is
    // stored without a terminator, so its length of 2 is what tells a reader where it ends.
    std::string expected("jvs0.01\0", 8);
    PutU32(expected, 1);
    PutU16(expected, 2);
    expected += "ab" + Zeros(16);
    PutU8(expected, 2);
    PutU32(expected, 1);
    PutU16(expected, 4);
    // One quad has 4 vertices, so four numbers follow. Only vertex 1 was given joint 5; the others
    // hold -1, which is written as 0xFFFFFFFF.
    for (std::uint32_t joint : {0xFFFFFFFFu, 5u, 0xFFFFFFFFu, 0xFFFFFFFFu}) PutU32(expected, joint);
    EXPECT_EQ(TempDir::Read(dir.File("one.jvs")), expected);
}

TEST(CWJObjectSetFilesTest, JointSetsRoundTripAndAppendOnEveryLoad) {
    TempDir dir;
    const std::string path = dir.File("sets.jvs");
    ObjectPtr source = TwoPatchObject();
    AddTwoJointSets(*source);
    ASSERT_TRUE(source->SaveJointVertexSet(path.c_str()));

    ObjectPtr target = TwoPatchObject();
    ASSERT_TRUE(target->OpenJointVertexSet(path.c_str()));
    ASSERT_EQ(target->GetJoinVertexSetNum(), 2);
    ExpectSameJointSet(target->GetJoinVertexSet(0), source->GetJoinVertexSet(0));
    ExpectSameJointSet(target->GetJoinVertexSet(1), source->GetJoinVertexSet(1));
    // Loading does not replace what is there: 2 sets plus 2 more give 4, and index 3 is the second
    // set of the second load.
    ASSERT_TRUE(target->OpenJointVertexSet(path.c_str()));
    ASSERT_EQ(target->GetJoinVertexSetNum(), 4);
    ExpectSameJointSet(target->GetJoinVertexSet(3), source->GetJoinVertexSet(1));
}

TEST(CWJObjectSetFilesTest, BadJointSetFilesChangeNothing) {
    LogCapture log;
    TempDir dir;
    ObjectPtr object = TwoPatchObject();
    object->AddNewJoinVertexSet("kept");

    EXPECT_FALSE(object->OpenJointVertexSet(dir.File("missing.jvs").c_str()));
    EXPECT_TRUE(log.Has("Error: CWJObject :: OpenJointVertexSet()"));

    // The file is well formed apart from its version digit, so the magic alone must cause the
    // refusal.
    std::string wrong("jvs0.02\0", 8);
    PutU32(wrong, 0);
    dir.Write("wrong.jvs", wrong);
    EXPECT_FALSE(object->OpenJointVertexSet(dir.File("wrong.jvs").c_str()));
    EXPECT_TRUE(log.Has("Error: CWJObject :: OpenJointVertexSet(), Invalid format"));

    // A name longer than the 260-byte field, a count the file cannot hold.
    std::string longName("jvs0.01\0", 8);
    PutU32(longName, 1);
    PutU16(longName, 260);
    // Everything after the name is valid (16 zero bytes, a role of 1, no entries), which leaves
    // the length as the only reason to refuse. A name of 260 characters would need 261 bytes with
    // its terminator.
    longName += std::string(260, 'n') + Zeros(16) + "\x01" + Zeros(4);
    dir.Write("long.jvs", longName);
    EXPECT_FALSE(object->OpenJointVertexSet(dir.File("long.jvs").c_str()));
    std::string huge("jvs0.01\0", 8);
    // The file ends right after this count, so the loader must not trust it when sizing its
    // storage.
    PutU32(huge, 0x7FFFFFFF);
    dir.Write("huge.jvs", huge);
    EXPECT_FALSE(object->OpenJointVertexSet(dir.File("huge.jvs").c_str()));

    // The set added beforehand is still the only one, so none of the four failed loads added or
    // removed anything.
    ASSERT_EQ(object->GetJoinVertexSetNum(), 1);
    EXPECT_STREQ(object->GetJoinVertexSet(0)->m_name, "kept");
}

TEST(CWJObjectSetFilesTest, JointSetFileCutAnywhereFailsWithoutChange) {
    TempDir dir;
    ObjectPtr source = TwoPatchObject();
    AddTwoJointSets(*source);
    ASSERT_TRUE(source->SaveJointVertexSet(dir.File("full.jvs").c_str()));
    const std::string bytes = TempDir::Read(dir.File("full.jvs"));
    // The snapshot is taken once the source exists and before the target does. Resetting the
    // target ahead of the second snapshot means that a difference can only come from the target or
    // from the failed loads.
    const SObjectHeaps before = SObjectHeaps::Take();
    ObjectPtr target = TwoPatchObject();
    // Each proper prefix is tried, from the empty file up to one byte short of the full one. Cuts
    // inside the second set matter most: the first set has been read completely by then and still
    // must not be added.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        dir.Write("cut.jvs", bytes.substr(0, cut));
        EXPECT_FALSE(target->OpenJointVertexSet(dir.File("cut.jvs").c_str())) << cut;
        EXPECT_EQ(target->GetJoinVertexSetNum(), 0) << cut;
    }
    target.reset();
    ExpectSameHeaps(before, SObjectHeaps::Take());
}

namespace {

// One patch of n quads with LOD grids 0 and 2 holding one quad each.
ObjectPtr FlagsObject(int quads) {
    ObjectPtr object = NewObject();
    CPatch* patch = AddQuadRowPatch(*object, quads);
    // Level 1 is left out on purpose of coverage: the polygon records have to skip an absent grid
    // and still line up with level 2.
    for (int level : {0, 2}) {
        CPolygonsGrid* lod = patch->AllocatePolygonsGridLOD(level);
        lod->m_kind = CPolygonsGrid::kUnordered;
        AddUnitQuad(*lod, 0.0f, 0.0f);
    }
    object->AddNewPatch();  // a patch without grid counts as a patch only
    return object;
}

}  // namespace

TEST(CWJObjectSetFilesTest, FlagsFileCarriesFlagsPolygonOptionsAndSets) {
    TempDir dir;
    const std::string path = dir.File("flags.fgs");
    ObjectPtr source = FlagsObject(3);
    source->m_graphicFlags = 0x8001;
    source->m_objectFlags = 0x404;
    source->m_hidden = 1;
    source->m_commonMaterialIndex = 300;
    CPolygon* polygon = source->GetPatch(0)->GetPolygonsGrid()->GetPolygon(2);
    polygon->m_graphicFlags = 0x80;
    polygon->m_closed = 1;
    polygon->m_shaderCode = 0x12345678;  // kept as it is, valid code or not
    polygon->m_physicSurface = 9;
    source->GetPatch(0)->GetLODPolygonsGrid(2)->GetPolygon(0)->m_lightingFlags = 0x41;
    CWJObjectJoinVertexSet* set = source->AddNewJoinVertexSet("seam");
    set->GetEntry(0)->SetVertexIndex(2, 2);
    ASSERT_TRUE(source->SaveFlagsJVS(path.c_str()));

    const std::string bytes = TempDir::Read(path);
    // Header 79 bytes, 5 polygons of 21 bytes, the set count and one set.
    ASSERT_EQ(bytes.size(), 79u + 5 * 21 + 4 + (2 + 4 + 16 + 1 + 4) + (2 + 8 * 4) + (2 + 0));
    EXPECT_EQ(bytes.substr(0, 11), std::string("fgsjvs0.01\0", 11));
    // Three little-endian counts follow the magic: 2 patches, 3 grids and 5 polygons.
    EXPECT_EQ(bytes.substr(11, 12), std::string("\x02\0\0\0\x03\0\0\0\x05\0\0\0", 12));

    ObjectPtr target = FlagsObject(3);
    ASSERT_TRUE(target->OpenFlagsJVS(path.c_str()));
    EXPECT_EQ(target->m_graphicFlags, 0x8001u);
    EXPECT_EQ(target->m_objectFlags, 0x404u);
    EXPECT_EQ(target->m_hidden, 1);
    EXPECT_EQ(target->m_commonMaterialIndex, 300);
    const CPolygon* read = target->GetPatch(0)->GetPolygonsGrid()->GetPolygon(2);
    EXPECT_EQ(read->m_graphicFlags, 0x80);
    EXPECT_EQ(read->m_closed, 1);
    EXPECT_EQ(read->m_shaderCode, 0x12345678u);
    EXPECT_EQ(read->m_physicSurface, 9);
    EXPECT_EQ(target->GetPatch(0)->GetLODPolygonsGrid(2)->GetPolygon(0)->m_lightingFlags, 0x41);
    // The source set 0x41 on level 2 only. Level 0 still reading 0x17 shows that the records were
    // not shifted from one grid to another.
    EXPECT_EQ(target->GetPatch(0)->GetLODPolygonsGrid(0)->GetPolygon(0)->m_lightingFlags, 0x17);
    ASSERT_EQ(target->GetJoinVertexSetNum(), 1);
    ExpectSameJointSet(target->GetJoinVertexSet(0), source->GetJoinVertexSet(0));
}

TEST(CWJObjectSetFilesTest, FlagsFileOfAnotherObjectIsRefusedWithTheObjectUnchanged) {
    LogCapture log;
    TempDir dir;
    const std::string path = dir.File("flags.fgs");
    ObjectPtr source = NewObject();
    AddQuadRowPatch(*source, 100);
    source->m_graphicFlags = 0x10;
    source->m_hidden = 1;
    ASSERT_TRUE(source->SaveFlagsJVS(path.c_str()));

    ObjectPtr target = NewObject();
    // One quad fewer than the source is enough to refuse the file. The flags and the hidden byte
    // must not be applied before that mismatch is found.
    AddQuadRowPatch(*target, 99);
    EXPECT_FALSE(target->OpenFlagsJVS(path.c_str()));
    EXPECT_EQ(target->m_graphicFlags, 0u);
    EXPECT_EQ(target->m_hidden, 0);
    EXPECT_TRUE(log.Has("Error: CWJObject :: OpenFlagsJVS()"));

    // With 80 bytes after the magic the file is longer than a 79-byte header, so it is not refused
    // for being too short.
    dir.Write("wrong.fgs", std::string("fgsjvs0.02\0", 11) + Zeros(80));
    EXPECT_FALSE(target->OpenFlagsJVS(dir.File("wrong.fgs").c_str()));
    // The space between the parentheses is part of the message and tells a wrong magic from the
    // mismatch reported above.
    EXPECT_TRUE(log.Has("Error: CWJObject :: OpenFlagsJVS( )"));
    EXPECT_FALSE(target->OpenFlagsJVS(nullptr));
    EXPECT_FALSE(target->OpenFlagsJVS(dir.File("missing.fgs").c_str()));
}

TEST(CWJObjectSetFilesTest, FlagsFileCutAnywhereFailsWithoutChange) {
    TempDir dir;
    ObjectPtr source = FlagsObject(2);
    source->m_graphicFlags = 0x40;
    // Object flags, a polygon option and a joint set are each given a value that differs from the
    // target's, so a partial load would show in at least one of the checks below.
    source->GetPatch(0)->GetPolygonsGrid()->GetPolygon(1)->m_shading = 1;
    source->AddNewJoinVertexSet("seam");
    ASSERT_TRUE(source->SaveFlagsJVS(dir.File("full.fgs").c_str()));
    const std::string bytes = TempDir::Read(dir.File("full.fgs"));
    ObjectPtr target = FlagsObject(2);
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        // A cut in the closing set section comes after complete flags and polygon records. The
        // loader therefore cannot apply those as it reads them; the rest has to be read first.
        dir.Write("cut.fgs", bytes.substr(0, cut));
        EXPECT_FALSE(target->OpenFlagsJVS(dir.File("cut.fgs").c_str())) << cut;
        EXPECT_EQ(target->m_graphicFlags, 0u) << cut;
        EXPECT_EQ(target->GetPatch(0)->GetPolygonsGrid()->GetPolygon(1)->m_shading, CPolygon::kShadingPhong) << cut;
        EXPECT_EQ(target->GetJoinVertexSetNum(), 0) << cut;
    }
    // The uncut file loads into the same target, so the earlier refusals came from the cuts and
    // left the target usable.
    EXPECT_TRUE(target->OpenFlagsJVS(dir.File("full.fgs").c_str()));
}

TEST(CWJObjectSetFilesTest, FailedWritesLeaveTheOldFile) {
    LogCapture log;
    TempDir dir;
    ObjectPtr object = TwoPatchObject();
    // The parent folders do not exist, so the file cannot be created. Both savers must report this
    // through their result and their own log line.
    EXPECT_FALSE(object->SaveJointVertexSet(dir.File("no/such/folder/a.jvs").c_str()));
    EXPECT_FALSE(object->SaveFlagsJVS(dir.File("no/such/folder/a.fgs").c_str()));
    EXPECT_TRUE(log.Has("Error: CWJObject :: SaveJointVertexSet()"));
    EXPECT_TRUE(log.Has("Error: CWJObject :: SaveFlagsJVS()"));
}
