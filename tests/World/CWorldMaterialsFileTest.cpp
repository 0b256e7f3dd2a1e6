/*
 * Exports a world's material table to a file, imports it into another world and compares the
 * tables byte by byte. The tests let the exporter make good files and then patch bytes at fixed
 * offsets to get the variants. They rely on a 12 byte magic, the count at byte 160 and records
 * from byte 164 on. An import must either take the whole file or leave the table exactly as it
 * was.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "WJEngine2/World/CWorld.h"
#include "tests/support/BinaryFixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace {

class WorldMaterialsFileTest : public ::testing::Test {
protected:
    std::string Exported(CWorld& world) {
        world.ExportMaterials(m_dir.File("out.mtl").c_str());
        return TempDir::Read(m_dir.File("out.mtl"));
    }
    void Import(CWorld& world, const std::string& bytes) {
        ASSERT_TRUE(m_dir.Write("in.mtl", bytes));
        world.ImportMaterials(m_dir.File("in.mtl").c_str());
    }
    // Joins the count with the raw bytes of the whole slot array and of the lighting offsets, so a
    // change in a slot past the count shows as well. The sizeof covers all slots only while
    // materials is an array member and not a pointer.
    static std::string Table(const CWorld& world) {
        return std::to_string(world.materialCount) +
               std::string(reinterpret_cast<const char*>(world.materials), sizeof world.materials) +
               std::string(reinterpret_cast<const char*>(&world.lightingOffsets), sizeof(SWorldMaterial));
    }

    LogCapture m_log;
    TempDir m_dir;
};

TEST_F(WorldMaterialsFileTest, TheDefaultTableTravelsUnchanged) {
    CWorld source;
    const std::string file = Exported(source);
    // The head of 164 bytes plus 161 default records of 244 bytes gives 164 + 39284 = 39448. A
    // record is 21 words, the flag, 32 HDR words and 7 reserved words, so the first flag lies at
    // 164 + 84 = 248.
    ASSERT_EQ(file.size(), 39448u);
    EXPECT_EQ(file.substr(0, 12), std::string("WJmtl!V0.01\0", 12));
    EXPECT_EQ(file.substr(248, 4), std::string("\x01\0\0\0", 4)) << "the first record's flag";

    CWorld target;
    target.materials[500].Power = 3.0f;
    const std::string before = Table(target);
    Import(target, file);
    EXPECT_EQ(Table(target), before);

    source.materialCount = 3;
    source.materials[2].Diffuse[1] = 0.25f;
    source.materials[2].HDREmissive[3] = 9.0f;
    source.lightingOffsets.Ambient[0] = 0.5f;
    Import(target, Exported(source));
    EXPECT_EQ(target.materialCount, 3);
    EXPECT_EQ(target.materials[2].Diffuse[1], 0.25f);
    EXPECT_EQ(target.materials[2].HDREmissive[3], 9.0f);
    EXPECT_EQ(target.lightingOffsets.Ambient[0], 0.5f);
    EXPECT_EQ(target.materials[500].Power, 3.0f) << "slots past the count stay";
}

TEST_F(WorldMaterialsFileTest, ARecordWithoutHdrColoursKeepsTheSlotsAndCountZeroEmptiesTheTable) {
    CWorld source;
    source.materialCount = 2;
    std::string file = Exported(source);
    // Record 0 without its HDR block: flag 0, then only the 7 reserved words.
    const std::size_t flagAt = 164 + 21 * 4;
    file[flagAt] = 0;
    // The file shrinks by 128 bytes, so record 1 is found only by a reader that passes over no HDR
    // block when the flag is 0.
    file.erase(flagAt + 4, 32 * 4);
    CWorld target;
    target.materials[0].HDRAmbient[2] = 4.0f;
    target.materials[1].HDRAmbient[2] = 4.0f;
    Import(target, file);
    EXPECT_EQ(target.materialCount, 2);
    EXPECT_EQ(target.materials[0].HDRAmbient[2], 4.0f);
    EXPECT_EQ(target.materials[1].HDRAmbient[2], source.materials[1].HDRAmbient[2]);

    source.materialCount = 0;
    const std::string before = std::string(reinterpret_cast<const char*>(target.materials), sizeof target.materials);
    Import(target, Exported(source));
    EXPECT_EQ(target.materialCount, 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(target.materials), sizeof target.materials), before);
}

TEST_F(WorldMaterialsFileTest, HostileFilesAreRefusedAndChangeNothing) {
    CWorld source;
    source.materialCount = 3;
    const std::string good = Exported(source);
    // Four records would need 164 + 4 * 244 = 1140 bytes, while the good file with its three ends
    // at byte 896.
    auto withCount = [&good](std::int32_t count) {
        std::string bytes = good;
        std::memcpy(&bytes[160], &count, 4);
        return bytes;
    };
    std::string version2 = good;
    version2[10] = '2';
    std::string upper = good;
    upper[2] = 'M';
    std::string noZero = good;
    noZero[11] = 'x';
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"another version", version2}, {"another case", upper},           {"magic without its zero", noZero},
        {"1025 materials", withCount(1025)}, {"negative count", withCount(-1)}, {"a count past the end", withCount(4)},
    };
    CWorld world;
    world.materials[1].Power = 5.0f;
    const std::string before = Table(world);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Import(world, c.bytes);
        EXPECT_EQ(Table(world), before);
    }
    // Each length below 200 is tried, which covers the head and the start of the first record.
    // Beyond it, steps of 7 keep the run short and still cut inside the four byte words.
    for (std::size_t cut = 0; cut < good.size(); cut += cut < 200 ? 1 : 7) {
        Import(world, good.substr(0, cut));
        ASSERT_EQ(Table(world), before) << "cut at " << cut;
    }
    EXPECT_TRUE(m_log.Has("Error: CWorld :: ImportMaterials()"));
    world.ImportMaterials(m_dir.File("missing.mtl").c_str());
    world.ExportMaterials(m_dir.File("no/folder.mtl").c_str());
    EXPECT_TRUE(m_log.Has("Error: CWorld :: ExportMaterials()"));
}

}  // namespace
