/*
 * Builds byte images of seven old world-file layouts in memory and checks how CWorld loads them,
 * both whole and cut short. OldFile calls the Put functions in file order; they append to one
 * string and branch on the version where layouts differ. The sections carry no tags, so a wrong
 * size in one writer shifts everything after it. Prepare gives a world known values before the
 * load, so that a field the file lacks can be told from one the loader wrote. The fixture writes
 * the bytes to a temporary file and opens it, expecting 1 for a whole file and 0 for a cut one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CMarker.h"
#include "WJEngine2/Curves/CSceneCamera.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/support/BinaryFixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace {

// ---- Files of the older versions, written field by field from their layout ----

void PutOldStr8(std::string& out, const std::string& text) {
    // One length byte, then the characters with no terminator, so the text can be at most 255
    // characters long.
    PutU8(out, static_cast<std::uint32_t>(text.size()));
    out += text;
}
void PutFloats(std::string& out, int count, float first) {
    // Values rise by 1 from first, so neighbouring fields differ: nine floats from 0.75 end at
    // 8.75, and the one at index 6 is 6.75, which the test expects in FresnelPow.
    for (int i = 0; i < count; ++i) PutFloat(out, first + static_cast<float>(i));
}

// All different, so that swapped counters show up. The eighth, 108, is expected in
// lastSceneCameraID for version 1 only; versions 2 to 6 must keep the prepared 900.
constexpr std::uint64_t kCounters[8] = {101, 102, 103, 104, 105, 106, 107, 108};

// Start of the file: counters and what precedes the lines.
void PutStart(std::string& out, int version) {
    // The magic takes 11 bytes: nine fixed characters, the version digit and a zero byte. The
    // version has to be a single digit, and the cut test starts at 11 because of this length.
    out += "WJWE!V0.0";
    out += static_cast<char>('0' + version);
    out += '\0';
    for (std::uint64_t counter : kCounters) PutU64(out, counter);
    PutZeros(out, 5 * 8);
    if (version == 5 || version == 6) PutZeros(out, 16 * 4 + 16);
    if (version == 7) {
        PutZeros(out, 12 * 4);
        for (const char* name : {"big.tga", "solid.tga", "fade0.tga", "sparkle.tga"}) PutStr16(out, name);
        PutU32(out, 0);  // no cube-map pack
        PutI32(out, 0);  // no tyre-trace records
        PutZeros(out, 16);
    }
}

// One line of two points (ID 41), with the AI-path part from version 3 on
// (no AI path).
void PutLines(std::string& out, int version) {
    PutI32(out, 1);
    PutU8(out, 0);
    PutU8(out, 1);
    PutU64(out, 41);
    PutU32(out, 0x11223344);
    PutI32(out, 0);
    PutI32(out, 0);
    PutI32(out, 0);
    PutI32(out, 1);  // curve type
    if (version >= 3) {
        PutU8(out, 0);
        PutU8(out, 0);
        PutZeros(out, 12);
        PutU32(out, 0);
        PutZeros(out, 4);
    }
    PutU8(out, 0);
    PutI32(out, 3);
    PutFloat(out, 0.5f);
    PutI32(out, 8);
    PutI32(out, 2);
    // Each point is three floats and a byte, here (0, 1, 2) and (1, 2, 3).
    for (int i = 0; i < 2; ++i) {
        PutFloats(out, 3, static_cast<float>(i));
        PutU8(out, 0);
    }
}

// Two materials (one, without a count, in version 1) whose Diffuse red is
// 0.5, in the record form of the version.
void PutMaterials(std::string& out, int version) {
    const int count = version == 1 ? 1 : 2;
    // Without a count in the file, the load must leave materialCount as it was and materials[1]
    // untouched.
    if (version > 1) PutI32(out, count);
    for (int m = 0; m < count; ++m) {
        // These run from 0.5 to 15.5 in steps of 1, so the whole number 9.0 written next for Power
        // cannot be mistaken for one of them.
        PutFloats(out, 16, 0.5f);
        PutFloat(out, 9.0f);  // Power
        if (version >= 4) {
            PutFloats(out, 4, 0.25f);  // reflection, refraction, Fresnel power and part
            if (version >= 7) PutI32(out, 0);  // no HDR colours
            // The record keeps its length from version 4 on: version 7 has 4 bytes for the word
            // above plus 28 here, the others have 32 here.
            PutZeros(out, version >= 7 ? 7 * 4 : 8 * 4);
        }
    }
}

void PutWorldLightAndSpares(std::string& out) {
    PutU8(out, 1);
    // 12 + 6 + 7 = 25 floats, from 2.0 to 26.0.
    PutFloats(out, 4 * 3 + 3 * 2 + 7, 2.0f);  // three colours, position, direction, seven terms
    PutFloat(out, 1.0f);
    PutI32(out, 235);
    PutU8(out, 1);
    PutU8(out, 1);
    PutZeros(out, 3);
    PutFloat(out, 0.0f);
    PutI32(out, 0);
    PutI32(out, 0);
}

// One marker (ID 61), from version 3 on with race number 4.
void PutMarkers(std::string& out, int version) {
    PutI32(out, 1);
    PutU64(out, 61);
    PutStr16(out, "start");
    PutStr16(out, "");
    PutU8(out, 1);
    PutU32(out, 0xFF00FF00);
    PutU8(out, 0);
    PutU8(out, 0);
    PutFloats(out, 3, 5.0f);
    // For a file without this part the test expects race number 255 and path flags kLeftPath,
    // instead of the 4 and 2 written here.
    if (version >= 3) {
        PutU8(out, 1);
        PutU8(out, 1);
        PutU8(out, 4);
        PutZeros(out, 8);
        PutU32(out, 2);
    }
}

// One water option with Red 0.75 in the record form of the version.
void PutWaterOptions(std::string& out, int version) {
    PutI32(out, 1);
    // Versions 3 to 6 all use 54 bytes before the name: 24 + 30 in version 3, 36 + 18 in the
    // others. The length therefore cannot reveal a mix-up, but the values can: version 3 has zeros
    // where the seventh float would be, and FresnelPow must still keep its prepared 6.0 rather
    // than become 0.
    PutFloats(out, version == 3 ? 6 : 9, 0.75f);
    if (version == 3) PutZeros(out, 6 * 4 + 6);
    if (version >= 4 && version <= 6) PutZeros(out, 3 * 4 + 6);
    if (version == 7) {
        PutFloat(out, 64.0f);  // WidthTexU
        PutFloat(out, 32.0f);
        PutI32(out, 10);
        PutI32(out, 11);
        PutFloat(out, 0.5f);
        PutZeros(out, 8 * 4 + 6);
    }
    PutStr16(out, "lake");
}

void PutSeaShadowAndSun(std::string& out) {
    // Version 5 begins its tail with the same 29 bytes, up to and including seaEnabled, but PutEnd
    // writes them there itself because what follows differs.
    PutFloat(out, -4.0f);  // seaLevel
    PutZeros(out, 4 * 4);
    PutFloat(out, 0.3f);   // shadowBrightness
    PutFloat(out, -1.0f);  // waterHeightLevel
    PutU8(out, 1);         // seaEnabled
    PutU8(out, 0);         // sunEnabled
    PutFloat(out, 99.0f);  // sunRadius
    PutFloats(out, 4, 0.1f);
    PutFloat(out, 7.0f);
    PutFloat(out, 8.0f);
    PutU8(out, 2);
}

// HDR settings: 30 words, the glare words (positions 19 to 21) 3, 4.0, 5.0;
// version 6 stores the first as a float.
void PutHDR(std::string& out, int version) {
    // 19 + 3 + 8 = 30 words. The two runs hold 20.0 to 38.0 and 30.0 to 37.0, so 3, 4 and 5 occur
    // only in the glare words and a reader that is one word off gets a visibly wrong value.
    PutFloats(out, 19, 20.0f);
    if (version == 6) {
        PutFloat(out, 3.0f);
    } else {
        PutI32(out, 3);
    }
    PutFloat(out, 4.0f);
    PutFloat(out, 5.0f);
    PutFloats(out, 8, 30.0f);
}

void PutNames(std::string& out, int version) {
    // Versions 4 and 5 start directly at the size index and end after the sixth sky name.
    if (version >= 6) {
        PutOldStr8(out, "sea.tga");
        PutOldStr8(out, "seanormal.tga");
    }
    PutU8(out, 3);  // shadowMapSizeIndex
    for (int face = 0; face < 6; ++face) PutOldStr8(out, "sky" + std::to_string(face) + ".tga");
    if (version >= 6) PutOldStr8(out, "sun.tga");
}

void PutEnd(std::string& out, int version) {
    // Versions 1 to 5 write their whole tail in their own case and return; 6 and 7 leave the
    // switch and share the code below it.
    switch (version) {
        case 1:
        case 2:
            PutZeros(out, 8 * 4 + 7);
            return;
        case 3:
            PutWaterOptions(out, version);
            PutZeros(out, 7 * 4 + 7);
            return;
        case 4:
            PutWaterOptions(out, version);
            // These 20 bytes stand where version 5 has the sea level and four more words. They are
            // zero, yet the test expects seaLevel to stay at its default for version 4.
            PutZeros(out, 5 * 4);
            PutFloat(out, 0.3f);
            PutFloat(out, -1.0f);
            PutNames(out, version);
            return;
        case 5:
            PutWaterOptions(out, version);
            PutFloat(out, -4.0f);
            PutZeros(out, 4 * 4);
            PutFloat(out, 0.3f);
            PutFloat(out, -1.0f);
            PutU8(out, 1);
            // Filler in place of the sun fields; sunRadius must keep its default after a version 5
            // load.
            PutZeros(out, 12 * 4);
            PutNames(out, version);
            return;
        default:
            break;
    }
    PutWaterOptions(out, version);
    PutSeaShadowAndSun(out);
    PutHDR(out, version);
    if (version == 6) {
        PutZeros(out, 4 * 4 + 2);
    } else {
        PutI32(out, 1);  // one scene camera, ID 71
        PutU64(out, 71);
        PutU8(out, 0);
        PutU8(out, 0);
        PutFloats(out, 3, 1.0f);
        // Indexes 0, 5, 10 and 15 are the diagonal of a 4 by 4 matrix, so this writes the
        // identity.
        for (int i = 0; i < 16; ++i) PutDouble(out, i % 5 == 0 ? 1.0 : 0.0);
        PutZeros(out, 10 * 4 + 8 + 7 * 4 + 21 * 4);
        PutZeros(out, 3 * 4 + 2);
    }
    PutNames(out, version);
}

std::string OldFile(int version) {
    std::string out;
    // The order of these calls is the file layout itself, and version must be 1 to 7 in each of
    // them.
    PutStart(out, version);
    PutLines(out, version);
    PutI32(out, 0);  // lights
    PutI32(out, 0);  // viewport cameras
    PutMaterials(out, version);
    PutWorldLightAndSpares(out);
    PutU8(out, 0);  // no roads
    PutMarkers(out, version);
    PutEnd(out, version);
    return out;
}

// ---- The world before the file, with values no version's file holds ----

void Prepare(CWorld& world) {
    // Call this before the load, or it would overwrite what was read. ReflectionCoeff shows the
    // idea: it stays 7.0 for versions 1 to 3 and becomes 0.25 from version 4 on.
    world.lastSceneCameraID = 900;
    world.materials[0].ReflectionCoeff = 7.0f;
    world.materials[1].Diffuse[0] = 0.125f;
    world.waterOptions[0].Red = 0.0f;
    world.waterOptions[0].FresnelPow = 6.0f;
    world.waterOptions[0].WidthTexU = 128.0f;
    world.hdrSettings.HDRSpare16 = -1.0f;
    world.hdrSettings.GlareIntensity = -2.0f;
    // Materials have a Power too, stored as 9.0 in the files; this one has to survive the load at
    // 42.
    world.lightingOffsets.Power = 42.0f;
}

// Holds the log capture and the temporary directory for one test. GoogleTest builds a new fixture
// per test, so the versions looped over inside a test share both.
class WorldEnvironmentOldTest : public ::testing::Test {
protected:
    int Open(CWorld& world, const std::string& bytes) {
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // be used in a function returning int. A failed write is reported, and the load still
        // runs.
        EXPECT_TRUE(m_dir.Write("old.we", bytes));
        return world.OpenWorldEnvironment(m_dir.File("old.we").c_str());
    }

    LogCapture m_log;
    TempDir m_dir;
};

TEST_F(WorldEnvironmentOldTest, EachVersionSetsWhatItHoldsAndKeepsTheRest) {
    // An untouched world supplies the expected values for fields that Prepare does not set.
    const CWorld defaults;
    for (int version = 1; version <= 7; ++version) {
        SCOPED_TRACE("version " + std::to_string(version));
        // A new world for each version, so nothing loaded from the previous file can pass for a
        // kept value.
        CWorld world;
        Prepare(world);
        const std::int32_t materialCount = world.materialCount;
        ASSERT_EQ(Open(world, OldFile(version)), 1) << m_log.Lines();

        // Same order as kCounters. The stored counter wins over the IDs in the file: lastLineID
        // must be 105 although the only line has ID 41.
        const std::uint64_t counters[7] = {world.lastPolygonID,  world.lastPolygonsGridID, world.lastPatchID,
                                           world.lastWJObjectID, world.lastLineID,         world.lastLightID,
                                           world.lastMarkerID};
        for (int i = 0; i < 7; ++i) EXPECT_EQ(counters[i], kCounters[i]) << "counter " << i;
        // Version 7 gives 901, one above the prepared 900, after loading its one scene camera,
        // while that camera keeps its stored ID 71.
        EXPECT_EQ(world.lastSceneCameraID, version == 1 ? 108u : version == 7 ? 901u : 900u);

        ASSERT_NE(world.lineList, nullptr);
        EXPECT_EQ(world.lineList->lineID, 41u);
        EXPECT_EQ(world.lineList->GetAIPathPoint(0), nullptr);
        ASSERT_NE(world.markerList, nullptr);
        EXPECT_EQ(world.markerList->m_markerID, 61u);
        EXPECT_EQ(world.markerList->m_raceNumber, version >= 3 ? 4 : 255);
        EXPECT_EQ(world.markerList->m_pathFlags, version >= 3 ? 2 : CMarker::kLeftPath);

        EXPECT_EQ(world.materials[0].Diffuse[0], 0.5f);
        EXPECT_EQ(world.materials[0].Power, 9.0f);
        EXPECT_EQ(world.materials[0].ReflectionCoeff, version >= 4 ? 0.25f : 7.0f);
        EXPECT_EQ(world.materialCount, version == 1 ? materialCount : 2);
        EXPECT_EQ(world.materials[1].Diffuse[0], version == 1 ? 0.125f : 0.5f);
        EXPECT_EQ(world.lightingOffsets.Power, 42.0f);

        EXPECT_EQ(world.waterOptions[0].Red, version >= 3 ? 0.75f : 0.0f);
        EXPECT_EQ(world.waterOptions[0].FresnelPow, version >= 4 ? 6.75f : 6.0f);
        EXPECT_EQ(world.waterOptions[0].WidthTexU, version >= 7 ? 64.0f : 128.0f);
        EXPECT_EQ(world.waterOptionCount, version >= 3 ? 1 : defaults.waterOptionCount);
        EXPECT_EQ(world.shadowBrightness, version >= 4 ? 0.3f : defaults.shadowBrightness);
        EXPECT_EQ(world.shadowMapSizeIndex, version >= 4 ? 3 : defaults.shadowMapSizeIndex);
        EXPECT_STREQ(world.skyBoxSlots[0].name, version >= 4 ? "sky0.tga" : defaults.skyBoxSlots[0].name);
        EXPECT_EQ(world.seaLevel, version >= 5 ? -4.0f : defaults.seaLevel);
        EXPECT_EQ(world.seaEnabled, version >= 5 ? 1 : defaults.seaEnabled);
        EXPECT_EQ(world.sunRadius, version >= 6 ? 99.0f : defaults.sunRadius);
        EXPECT_STREQ(world.sunSlot.name, version >= 6 ? "sun.tga" : "");
        EXPECT_STREQ(world.waterTextureName, version >= 6 ? "sea.tga" : defaults.waterTextureName);
        // The same HDR position means different things: version 6 must put 3.0 and 5.0 into
        // HDRSpare16 and HDRSpare18, while version 7 leaves HDRSpare16 at -1 and puts 5.0 into
        // GlareIntensity.
        EXPECT_EQ(world.hdrSettings.HDRSpare16, version == 6 ? 3.0f : -1.0f) << "the glare type word as a float";
        EXPECT_EQ(world.hdrSettings.HDRSpare18, version == 6 ? 5.0f : defaults.hdrSettings.HDRSpare18);
        EXPECT_EQ(world.hdrSettings.GlareIntensity, version == 7 ? 5.0f : -2.0f);
        EXPECT_STREQ(world.carBodySparkleTexture, version == 7 ? "sparkle.tga" : defaults.carBodySparkleTexture);
        EXPECT_EQ(world.GetSceneCameraNum(), version == 7 ? 1 : 0);
        if (version == 7) {
            EXPECT_EQ(world.GetSceneCamera(0)->m_sceneCameraID, 71u);
        }
    }
}

TEST_F(WorldEnvironmentOldTest, EveryCutFailsWithTheVersionsLineAndLeavesTheWorld) {
    for (int version = 1; version <= 7; ++version) {
        SCOPED_TRACE("version " + std::to_string(version));
        const std::string file = OldFile(version);
        const std::string line = "Error: CWorld :: OpenWorldEnvironment_V0" + std::to_string(version) + "()";
        CWorld world;
        Prepare(world);
        // Gives the world a line that a failed load could lose. The pointer and lastLineID are
        // saved after this call so that they describe the state with the line in it.
        ASSERT_NE(world.CreateNewLine(), nullptr);
        CLine* line0 = world.lineList;
        const std::uint64_t lastLine = world.lastLineID;
        const float diffuse = world.materials[0].Diffuse[0];
        // Cuts inside the magic are refused before the version's reader.
        for (std::size_t cut = 11; cut < file.size(); ++cut) {
            // All cuts load into the same world, so damage from one would also show in the next.
            // The loop stops one byte short of the full size, since the complete file would load.
            ASSERT_EQ(Open(world, file.substr(0, cut)), 0) << "cut at " << cut;
            ASSERT_EQ(world.lineList, line0);
            ASSERT_EQ(world.markerList, nullptr);
            ASSERT_EQ(world.lastLineID, lastLine);
            ASSERT_EQ(world.materials[0].Diffuse[0], diffuse);
            ASSERT_EQ(world.waterOptions[0].Red, 0.0f);
        }
        // Checked once after all cuts of a version; the version number in the text keeps a line
        // logged for an earlier version from matching.
        EXPECT_TRUE(m_log.Has(line));
    }
}

}  // namespace
