/*
 * Exports small worlds in the older game formats and checks the results byte by byte or by the
 * texture sizes of the packs written beside them. The expected bytes are put together by hand in
 * the order of the layout, partly from fixed numbers and partly from the fields of the world being
 * exported. A test fills the world first, refreshes its object count and then exports into a
 * temporary folder. The captured log serves to explain a failed export and to check the errors it
 * reports.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "WJEngine2/Curves/CAIPathPoint.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CMarker.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/GameRecords.h"
#include "tests/World/WorldFixture.h"
#include "tests/support/BinaryFixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextureFixtures.h"

namespace {

void PutFloats(std::string& out, const float* values, int count) {
    for (int i = 0; i < count; ++i) PutFloat(out, values[i]);
}

// The sizes of the textures of a pack file, in pack order; "missing" when it
// cannot be read.
std::string PackSizes(const std::string& path) {
    CTexturePack pack;
    // Returning a word here keeps an unreadable file apart from a pack that loads but holds no
    // textures, which gives an empty string.
    if (!pack.LoadTexturePack(path.c_str())) return "missing";
    std::string sizes;
    for (int i = 0; i < pack.GetTextureNum(); ++i) {
        const CTexture* texture = pack.GetTexture(i);
        sizes += std::to_string(texture->m_width) + "x" + std::to_string(texture->m_height) + " ";
    }
    return sizes;
}

class WorldOlderExportsTest : public ::testing::Test {
protected:
    LogCapture m_log;
    TempDir m_dir;
};

// The size adds up as 53 bytes for the line, 13 for each point and 44 for each AI path point: 53 +
// 39 + 132 = 224.
TEST_F(WorldOlderExportsTest, AnAIPathLineOfThreePointsTakes224Bytes) {
    CWorld world;
    CLine* line = world.CreateNewLine();
    ASSERT_NE(line, nullptr);
    for (int i = 0; i < 3; ++i) line->AddNewPoint(static_cast<float>(i), 0.0f, 1.0f);
    line->aiPath = 1;
    // Called after the points are added, so that the AI path data covers all three and index 1
    // below exists.
    line->AllocateMemForAIPath();
    line->GetAIPathPoint(1)->recommendedVelocity = 50.0f;
    const std::string record = WrittenBytes([&](CBinaryWriter& out) { return WriteGameLineRecord(out, *line); });
    ASSERT_EQ(record.size(), 224u);
    std::string velocity;
    PutFloat(velocity, 50.0f);
    // The AI path points follow the line part and the 3 plain points. Skipping one of 44 bytes
    // leads to point 1 at offset 136, and its recommended velocity sits 4 bytes in, at 140.
    EXPECT_EQ(record.substr(53 + 3 * 13 + 44 + 4, 4), velocity);

    // The flag alone decides whether the AI part is written: the allocated data is still there,
    // yet the record shrinks to 53 + 39 = 92 bytes.
    line->aiPath = 0;
    EXPECT_EQ(WrittenBytes([&](CBinaryWriter& out) { return WriteGameLineRecord(out, *line); }).size(), 53u + 3 * 13);
}

TEST_F(WorldOlderExportsTest, ATinyWorldGivesTheBytesOfItsLayout) {
    CWorld world;
    world.materialCount = 1;
    world.materials[0].Power = 12.0f;
    CLine* plain = world.CreateNewLine();
    plain->AddNewPoint(1.0f, 2.0f, 3.0f);
    CMarker* marker = world.CreateNewMarker();
    marker->GetPosition()->Set(1.0f, 2.0f, 3.0f);
    // The object gets no patch, so the polygon and vertex totals in the file are 0 while the
    // object count is 1.
    CWJObject* object = world.CreateNewWJObject();
    world.CalcWJObjectNum();
    const std::string path = m_dir.File("tiny.wjg");
    ASSERT_EQ(world.ExportSceneToWJGameWorld(path.c_str()), 1) << m_log.Lines();

    // The explicit length keeps the closing zero byte in the string: 12 characters and the zero
    // make 13. Without it the constructor would stop before the zero.
    std::string e("WJGAME!V0.03\0", 13);
    PutI32(e, 1);
    // Apart from the power, the material and light values are read from the world itself, so this
    // part checks their order and width, not what the defaults are.
    const SWorldMaterial& m = world.materials[0];
    for (const float* colour : {m.Diffuse, m.Ambient, m.Specular, m.Emissive}) PutFloats(e, colour, 4);
    PutFloat(e, 12.0f);
    const SWorldLight& light = world.worldLight;
    PutU8(e, light.Type);
    PutFloats(e, light.Diffuse, 4);
    PutFloats(e, light.Ambient, 4);
    PutFloats(e, light.Specular, 4);
    PutFloats(e, light.Position, 3);
    PutFloats(e, light.Direction, 3);
    for (float term : {light.Range, light.Falloff, light.Attenuation0, light.Attenuation1, light.Attenuation2,
                       light.Theta, light.Phi}) {
        PutFloat(e, term);
    }
    PutZeros(e, 8);
    PutI32(e, 0);  // the line is no AI path
    PutI32(e, 1);
    PutStr16(e, "marker1");
    for (float v : {1.0f, 2.0f, 3.0f}) PutFloat(e, v);
    PutU8(e, 0);
    PutU8(e, 0);
    PutU8(e, 255);
    PutU32(e, static_cast<std::uint32_t>(CMarker::kLeftPath));
    PutI32(e, 1);  // objects
    PutI32(e, 0);  // polygons
    PutI32(e, 0);  // vertices
    PutI32(e, 0);  // no project: no blocks
    PutStr16(e, "obj1");
    PutStr16(e, "default");
    PutU64(e, 1);
    PutI32(e, object->m_blockNumber);
    PutU8(e, CWJObject::kInserted);
    PutU32(e, 0);
    // Nine floats for the three axes and three for the extents, 48 bytes in all, taken from the
    // object's own box.
    for (const CVector3& axis : object->m_orientedBox.axes) {
        for (float v : {axis.x, axis.y, axis.z}) PutFloat(e, v);
    }
    PutFloats(e, object->m_orientedBox.extents, 3);
    PutU8(e, 7);
    PutU8(e, 3);
    PutU8(e, 0);
    PutI32(e, 0);
    ExpectSameBytes(TempDir::Read(path), e);

    // Without main packs there is no texture pack; the others are empty.
    EXPECT_EQ(PackSizes(m_dir.File("tiny.pnt")), "");
    EXPECT_EQ(PackSizes(m_dir.File("tiny_low.pnt")), "");
    EXPECT_EQ(PackSizes(m_dir.File("tiny.lmp")), "") << "an empty light-map pack";
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("tiny.trc")));

    std::string car("WJCar1.5\0", 9);
    PutI32(car, 1);
    PutStr16(car, "marker1");
    for (float v : {1.0f, 2.0f, 3.0f}) PutFloat(car, v);
    PutI32(car, 1);
    // The object's part comes from its own writer, so this comparison covers what surrounds it:
    // the header, the marker and the two counts.
    car += WrittenBytes([&](CBinaryWriter& out) { return object->ExportCarToWJGameWorld(out); });
    ASSERT_EQ(world.ExportCarToWJGameWorld(m_dir.File("tiny.car").c_str()), 1);
    ExpectSameBytes(TempDir::Read(m_dir.File("tiny.car")), car);
}

TEST_F(WorldOlderExportsTest, PacksBesideTheFileAreNamedFromItsNameAndHalved) {
    CWorld world;
    CWJObject* object = world.CreateNewWJObject();
    ASSERT_NE(AddGridPatch(object, 1, 2, 1), nullptr);
    world.CalcWJObjectNum();
    CTexturePack* paint = world.CreateNewTexturePackPaint();
    AddRaw(*paint, "p1", 128, 32, 32);
    AddRaw(*paint, "p2", 64, 64, 32);
    CTexturePack* main = world.CreateNewTexturePack();
    // Marking m1 and m3 but not m2 shows that the main pack is filtered by use. The light map is
    // not marked either; it reaches its own pack through the polygon set up below.
    AddRaw(*main, "m1", 300, 100, 32)->m_used = 1;
    AddRaw(*main, "m2", 8, 8, 32);
    AddRaw(*main, "m3", 256, 256, 32)->m_used = 1;
    CTexture* lightmap = AddRaw(*main, "lightmap1", 32, 32, 32);
    CPolygon* polygon = object->GetPatch(0)->GetPolygonsGrid()->GetPolygon(1);
    polygon->m_impositionModes[2] = CPolygon::kImposeLightmap;
    polygon->SetTexture(2, lightmap);
    EXPECT_EQ(world.CalcTotalPolygonNum(), 2);

    ASSERT_EQ(world.ExportSceneToWJGameWorld(m_dir.File("a.wjg").c_str()), 1);
    EXPECT_EQ(PackSizes(m_dir.File("a.pnt")), "128x32 64x64 ");
    // Textures of 128x32 and 300x100 come out at half size in the low packs, while the square
    // 64x64 and 256x256 keep theirs.
    EXPECT_EQ(PackSizes(m_dir.File("a_low.pnt")), "64x16 64x64 ");
    EXPECT_EQ(PackSizes(m_dir.File("a.lmp")), "32x32 ");
    EXPECT_EQ(PackSizes(m_dir.File("a.trc")), "300x100 256x256 ") << "used textures only";
    EXPECT_EQ(PackSizes(m_dir.File("a_low.trc")), "150x50 256x256 ");

    // The rule works on the file name's characters, whatever its extension.
    ASSERT_TRUE(m_dir.Write("sub/keep", ""));
    ASSERT_EQ(world.ExportSceneToWJGameWorld(m_dir.File("sub/abcd").c_str()), 1);
    // For the plain names the last three characters are replaced, so "abcd" gives "apnt". For the
    // low ones the last four are dropped first, which leaves nothing before "_low.pnt". With
    // "a.wjg" the same steps give "a.pnt" and "a_low.pnt".
    for (const char* name : {"apnt", "_low.pnt", "almp", "atrc", "_low.trc"}) {
        EXPECT_TRUE(std::filesystem::exists(m_dir.File(std::string("sub/") + name))) << name;
    }
    // A name too short for a side file gets none: only the file itself is new.
    auto entries = [this] {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.File("sub"))) count += entry.exists() ? 1 : 0;
        return count;
    };
    // Counted after the "abcd" export, so its side files are already included and the
    // two-character name may add just one entry.
    const int before = entries();
    ASSERT_EQ(world.ExportSceneToWJGameWorld(m_dir.File("sub/ab").c_str()), 1);
    EXPECT_EQ(entries(), before + 1);

    // A side file that cannot be written fails the export.
    std::filesystem::create_directory(m_dir.File("b.lmp"));
    EXPECT_EQ(world.ExportSceneToWJGameWorld(m_dir.File("b.wjg").c_str()), 0);
    EXPECT_TRUE(m_log.Has("Error: CWorld :: ExportLightmapTexturesToWJGame"));
    EXPECT_TRUE(m_log.Has("Error: CWorld :: ExportSceneToWJGameWorld()"));
}

TEST_F(WorldOlderExportsTest, ABlockTableCountsTheObjectsOfEachBlock) {
    CWorld world;
    CWorldProject* project = world.CreateNewWorldProject();
    ASSERT_EQ(project->AddWJO("b0.wjo", 4), 1);
    ASSERT_EQ(project->AddWJO("b1.wjo", 9), 1);
    // The blocks are given out of order and one of them twice, so the table has to be a real count
    // and not a copy of the object list.
    for (std::int32_t block : {9, 4, 9}) world.CreateNewWJObject()->m_blockNumber = block;
    world.CalcWJObjectNum();
    ASSERT_EQ(world.ExportSceneToWJGameWorld(m_dir.File("blocks.wjg").c_str()), 1);
    const std::string file = TempDir::Read(m_dir.File("blocks.wjg"));
    std::string table;
    PutI32(table, 2);
    // Each pair is the object count followed by the block number: 1 object in block 4, then 2 in
    // block 9.
    for (std::int32_t v : {1, 4, 2, 9}) PutI32(table, v);
    // The table is searched for anywhere in the file, so the test fixes its contents but not its
    // position.
    EXPECT_NE(file.find(table), std::string::npos);
}

}  // namespace
