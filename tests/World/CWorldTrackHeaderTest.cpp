/*
 * Pins the .hdr file of a track byte by byte. Tests fill a CWorld, call the fixture's Export, and
 * compare the bytes read back with a string that the Put helpers build field by field in file
 * order. Nested line and object records come from the game's own writers through WrittenBytes, so
 * their place is checked here and not their content. Further tests cover neighbour patches, worlds
 * and paths that must give no file, and the optional sea and sun sphere records.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "WJEngine2/Curves/CAIPathPoint.h"
#include "WJEngine2/Foundation/BinaryFields.h"
#include "WJEngine2/Objects/CWJObjectRef.h"
#include "WJEngine2/World/GameRecords.h"
#include "tests/World/WorldFixture.h"
#include "tests/support/BinaryFixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One length byte, then the characters without a zero: "Fade50" becomes 06 and six letters, an
// empty name a single 00. A byte counts to 255, the limit the failure cases step over.
void PutStr8(std::string& out, const std::string& text) {
    out += static_cast<char>(text.size());
    out += text;
}
void PutXYZ(std::string& out, float x, float y, float z) {
    PutFloat(out, x);
    PutFloat(out, y);
    PutFloat(out, z);
}
template <std::size_t N>
void PutFloats(std::string& out, const float (&values)[N]) {
    for (float value : values) PutFloat(out, value);
}
// The 37 words of a material in the header: the four colours, the five
// coefficients, the four HDR colours.
void PutMaterial(std::string& out, const SWorldMaterial& m) {
    // Four colours of four floats, five single values and four more colours: 16 + 5 + 16 = 37.
    PutFloats(out, m.Diffuse);
    PutFloats(out, m.Ambient);
    PutFloats(out, m.Specular);
    PutFloats(out, m.Emissive);
    for (float value : {m.Power, m.ReflectionCoeff, m.RefractionCoeff, m.FresnelPow, m.FresnelPart}) {
        PutFloat(out, value);
    }
    PutFloats(out, m.HDRAmbient);
    PutFloats(out, m.HDRDiffuse);
    PutFloats(out, m.HDRSpecular);
    PutFloats(out, m.HDREmissive);
}

CSpaceVertex Point(float x, float y, float z) {
    CSpaceVertex point;
    point.Set(x, y, z);
    return point;
}

// Elements 12 to 14 hold the offset and the rest stays as it was, so a box of 0..2 moved by x 10
// becomes 10..12.
void Translate(CMatrix4* matrix, float x, float y, float z) {
    matrix->m[12] = x;
    matrix->m[13] = y;
    matrix->m[14] = z;
}

class WorldTrackHeaderTest : public ::testing::Test {
protected:
    // The header bytes for the track path "<dir>/t.trk"; "missing" when
    // the export fails or leaves no file.
    std::string Export(CWorld& world, int* result = nullptr) {
        const std::string track = m_dir.File("t.trk");
        const int written = world.ExportWJ2DynamicLoadUnloadData(track.c_str());
        if (result != nullptr) *result = written;
        const std::string header = m_dir.File("t.hdr");
        return std::filesystem::exists(header) ? ReadAll(header) : "missing";
    }

    LogCapture m_log;
    TempDir m_dir;
};

// The expected string follows the file from head to end, so a field added to the header belongs
// here at the same spot. Where a value is read from the world, the test checks its place and
// width.
TEST_F(WorldTrackHeaderTest, ASmallWorldGivesTheBytesOfItsLayout) {
    CWorld world;
    CWorldProject* project = world.CreateNewWorldProject();
    // The second argument is the block number. The header lists blocks 4 and 9 in this order, and
    // an object joins one through m_blockNumber.
    ASSERT_EQ(project->AddWJO("b0.wjo", 4), 1);
    ASSERT_EQ(project->AddWJO("b1.wjo", 9), 1);

    CWJObject* road = world.CreateNewWJObject();
    road->SetName("Road1");
    road->SetClassName("Road");
    road->m_objectID = 0x0102030405060708ull;
    road->m_blockNumber = 4;
    road->m_objectType = 2;
    road->m_physicsActive = 1;
    road->m_boxMin.Set(0, 0, 0);
    road->m_boxMax.Set(2, 2, 2);
    road->m_centre.Set(1, 1, 1);
    Translate(&road->m_objectMatrix, 10, 0, 0);
    CWJObjectRef* reference = road->AddNewRefWJObject();
    ASSERT_NE(reference, nullptr);
    Translate(&reference->m_matrix, 0, 0, 20);
    // Frozen, yet in block 4 and with physics on: it widens the block's box but is left out of the
    // object and physics counts and gets no record.
    CWJObject* frozen = world.CreateNewWJObject();
    frozen->m_blockNumber = 4;
    frozen->m_frozen = 1;
    frozen->m_physicsActive = 1;
    frozen->m_boxMin.Set(-4, 0, 0);
    frozen->m_boxMax.Set(-3, 1, 1);
    world.CalcWJObjectNum();

    world.tireTraceWheelSprayCount = 1;
    STireTraceWheelSpray& trace = world.tireTraceWheelSprays[0];
    std::strcpy(trace.tireTraceTexture, "trace");
    std::strcpy(trace.wheelSprayTextures[4], "spray100");
    std::strcpy(trace.wheelSolidParticleTexture, "solid");

    // Of these three lines the header takes two, one for its aiPath mark and one because a camera
    // moves along it; the plain line shows that others are left out.
    CLine* ai = world.CreateNewLine();
    ai->AddNewPoint(1, 2, 3);
    ai->aiPath = 1;
    ai->AllocateMemForAIPath();
    CLine* plain = world.CreateNewLine();
    plain->AddNewPoint(5, 5, 5);
    CLine* cameraPath = world.CreateNewLine();
    cameraPath->AddNewPoint(7, 8, 9);
    cameraPath->AddNewPoint(7, 8, 10);
    CSceneCamera* camera = world.CreateNewSceneCamera();
    ASSERT_NE(camera, nullptr);
    camera->m_sceneCameraID = 77;
    camera->SetPosition(Point(1, 2, 3));
    camera->SetMovingLine(cameraPath);
    camera->m_movingLineID = cameraPath->lineID;
    camera->m_noisePeriod = 3;
    CMarker* marker = world.CreateNewMarker();
    marker->SetShortDescription("Start GATE");
    marker->GetPosition()->Set(1, 2, 3);
    marker->m_raceNumber = 2;
    marker->m_pathFlags = 3;

    world.materialCount = 1;
    world.materials[0].Power = 12.0f;
    world.materials[0].HDREmissive[3] = 0.5f;
    world.lightingOffsets.Diffuse[0] = 0.25f;
    world.waterOptionCount = 1;
    // Only these names: the world's default faces and particles cleared.
    for (CWorld::STextureSlot& slot : world.skyBoxSlots) slot.name[0] = '\0';
    for (char* name : world.waterSprayTextures) name[0] = '\0';
    world.waterSolidSprayTexture[0] = world.carBodySparkleTexture[0] = world.carBodyBigSparkleTexture[0] = '\0';
    std::strcpy(world.skyBoxSlots[0].name, "Sky_TOP.dds");
    std::strcpy(world.sunSlot.name, "SUN.dds");
    std::strcpy(world.waterSprayTextures[2], "Fade50");
    // Off, because a sea switched on without its surface objects makes the export fail.
    world.seaEnabled = 0;
    world.sunEnabled = 1;  // no sun sphere: no record

    int result = 0;
    const std::string bytes = Export(world, &result);
    ASSERT_EQ(result, 1) << m_log.Lines();

    std::string e("WJ2HDR!0.12.Full\0", 17);
    PutI32(e, 2);
    // Block 4: the road (placed at x 10..12, its reference at z 20..22) and
    // the frozen object (-4..-3) bound it; only the road counts.
    PutI32(e, 4);
    PutI32(e, 1);
    // The centre is halfway: x (-4 + 12) / 2 = 4, y 2 / 2 = 1, z 22 / 2 = 11. The radius runs from
    // there to the far corner, the root of 64 + 1 + 121, about 13.64.
    const float radius = Point(4, 1, 11).Distance(Point(12, 2, 22));
    PutFloat(e, radius);
    PutXYZ(e, -4, 0, 0);
    PutXYZ(e, 12, 2, 22);
    PutXYZ(e, 4, 1, 11);
    // Block 9 holds nothing.
    const float big = std::numeric_limits<float>::max();
    PutI32(e, 9);
    PutI32(e, 0);
    PutFloat(e, std::numeric_limits<float>::infinity());
    PutXYZ(e, big, big, big);
    PutXYZ(e, -big, -big, -big);
    PutXYZ(e, 0, 0, 0);

    PutI32(e, 1);  // unfrozen objects
    PutI32(e, 1);  // with physics
    PutStr16(e, "Road1");
    PutStr16(e, "Road");
    PutU64(e, 0x0102030405060708ull);
    PutZeros(e, 4 * 8);  // no patches: no neighbours
    PutI32(e, 4);
    e += '\x02';
    PutI32(e, 1);
    for (float coeff : {1.0f, 0.75f, 0.5f, 1.0f}) PutFloat(e, coeff);
    PutZeros(e, 8);
    e += '\x07';
    e += '\x03';
    PutFloat(e, road->CalcTransformedBoundingRadius(road->m_objectMatrix));
    // The box is stored with the matrix applied: local 0..2 with x offset 10 gives 10..12 and
    // centre 11.
    PutXYZ(e, 10, 0, 0);
    PutXYZ(e, 12, 2, 2);
    PutXYZ(e, 11, 1, 1);
    PutZeros(e, 4 * 12);  // light-map corners of an object without patches
    PutI32(e, 1);
    // A reference repeats the object's box and centre under its own matrix, but its radius comes
    // after them, where the object's comes before.
    PutXYZ(e, 0, 0, 20);
    PutXYZ(e, 2, 2, 22);
    PutXYZ(e, 1, 1, 21);
    PutFloat(e, road->CalcTransformedBoundingRadius(reference->m_matrix));

    PutI32(e, 1);
    // Reading the fields from the record keeps the test independent of their defaults. Empty spray
    // names are written too, so each entry keeps its place.
    e += static_cast<char>(trace.tireTraceEnabled);
    e += static_cast<char>(trace.tireTraceOnMotion);
    PutStr16(e, "trace");
    e += static_cast<char>(trace.wheelSprayEnabled);
    e += static_cast<char>(trace.wheelSprayOnMotion);
    for (const char* name : trace.wheelSprayTextures) PutStr16(e, name);
    PutFloat(e, trace.sprayRadiusOnMotion);
    PutFloat(e, trace.sprayRadiusOnSkid);
    PutI32(e, trace.sprayIntensityOnMotion);
    PutI32(e, trace.sprayIntensityOnSkid);
    PutI32(e, trace.sprayLifetime);
    e += static_cast<char>(trace.soundOnMotion);
    e += static_cast<char>(trace.soundOnSkid);
    PutStr16(e, "solid");
    PutZeros(e, 2 + 24);

    // The AI path and the camera's line, not the plain line.
    PutI32(e, 2);
    e += WrittenBytes([&](CBinaryWriter& out) { return WriteGameLineRecord(out, *ai); });
    e += WrittenBytes([&](CBinaryWriter& out) { return WriteGameLineRecord(out, *cameraPath); });

    PutI32(e, 1);
    // Stored in lower case, while the marker itself must keep "Start GATE", as checked at the end.
    PutStr16(e, "start gate");
    PutXYZ(e, 1, 2, 3);
    e += '\0';
    e += '\0';
    e += '\x02';
    PutU32(e, 3);

    // The offsets share the material layout but stand before the count, outside the material list.
    PutMaterial(e, world.lightingOffsets);
    PutI32(e, 1);
    PutMaterial(e, world.materials[0]);
    const SWorldLight& light = world.worldLight;
    e += static_cast<char>(light.Type);
    PutFloats(e, light.Diffuse);
    PutFloats(e, light.Ambient);
    PutFloats(e, light.Specular);
    PutFloats(e, light.Position);
    PutFloats(e, light.Direction);
    for (float term : {light.Range, light.Falloff, light.Attenuation0, light.Attenuation1, light.Attenuation2,
                       light.Theta, light.Phi}) {
        PutFloat(e, term);
    }
    PutZeros(e, 8);

    PutI32(e, 1);
    const SWaterOption& o = world.waterOptions[0];
    for (float value : {o.Red, o.Green, o.Blue, o.Alpha, o.Specular, o.FresnelPow, o.WaveFrequency, o.WaveHeight,
                        o.FresnelPart, o.ReflOffset2D}) {
        PutFloat(e, value);
    }
    PutZeros(e, 24);

    PutI32(e, 1);
    PutU64(e, 77);
    e += '\0';
    e += '\0';
    PutXYZ(e, 1, 2, 3);
    // These are doubles, unlike the floats around them; indices 0, 5, 10 and 15 are the diagonal.
    for (int i = 0; i < 16; ++i) PutDouble(e, i % 5 == 0 ? 1.0 : 0.0);  // identity, row by row
    PutFloat(e, camera->m_actionRadius);
    PutI32(e, camera->m_cameraKind);
    PutFloat(e, 0);
    PutFloat(e, 0);
    PutI32(e, 0);
    PutI32(e, 5000);
    PutZeros(e, 4 * 4);  // slow-mo, its duration and delay, stored value
    // The camera names its path by line ID, and the points are in the line section above, which is
    // why that line had to be included there.
    PutU64(e, cameraPath->lineID);
    PutFloat(e, 0);
    PutI32(e, 0);
    PutFloat(e, 0);
    PutFloat(e, 3);  // the noise period as a float
    PutI32(e, 0);
    PutI32(e, 0);
    PutFloat(e, 1);
    PutZeros(e, 21 * 4);
    PutZeros(e, 8 * 4);

    PutFloat(e, world.waterHeightLevel);
    // Fifteen names, with the sun seventh. Sky and sun names are put in lower case, while "Fade50"
    // keeps its capital; as entry 2 of the water sprays it stands third after the sun. Empty names
    // still take their length byte.
    for (const char* name : {"sky_top.dds", "", "", "", "", "", "sun.dds", "", "", "Fade50", "", "", "", "", ""}) {
        PutStr8(e, name);
    }
    PutZeros(e, 12);

    PutFloat(e, world.seaLevel);
    // With the sea off, the sun flag follows at once, without a surface count or records.
    e += '\0';

    e += '\x01';
    PutFloat(e, world.sunRadius);
    PutFloats(e, world.sunColor);
    PutFloat(e, world.sunStrength);
    PutFloat(e, world.sunShininess);
    e += static_cast<char>(world.sunKind);
    const SHDRSettings& h = world.hdrSettings;
    for (float value : {h.Key, h.IntensityRed, h.IntensityGreen, h.IntensityBlue, h.HDRSpare1, h.HDRSpare2,
                        h.HDRSpare3, h.HDRSpare4, h.HDRSpare5, h.HDRSpare6, h.HDRSpare7, h.HDRSpare8, h.HDRSpare9,
                        h.HDRSpare10, h.HDRSpare11, h.HDRSpare12, h.HDRSpare13, h.HDRSpare14, h.HDRSpare15}) {
        PutFloat(e, value);
    }
    PutI32(e, h.GlareType);
    for (float value : {h.BloomIntensity, h.GlareIntensity, h.TimeAdaptation, h.BrightPassSubtraction,
                        h.BrightPassNormalization, h.EmissiveRed, h.EmissiveGreen, h.EmissiveBlue,
                        h.SkyBoxFarLightingCoeff, h.WaterFarLightingCoeff}) {
        PutFloat(e, value);
    }

    PutFloat(e, 0.65f);
    PutI32(e, 0);  // no cube-map pack
    ExpectSameBytes(bytes, e, "header");

    // The world keeps its texts as they were.
    EXPECT_STREQ(marker->GetShortDescription(), "Start GATE");
    EXPECT_STREQ(world.skyBoxSlots[0].name, "Sky_TOP.dds");
    EXPECT_STREQ(world.sunSlot.name, "SUN.dds");
}

// The four slots hold IDs of objects, not of patches. Slot 0 gives 33, since b and c both hold
// that patch and c comes later; the ID 0 and the unknown 999999 give 0; the patch's own ID gives
// its owner, 11.
TEST_F(WorldTrackHeaderTest, AFirstPatchNamesTheObjectsHoldingItsNeighbourPatches) {
    CWorld world;
    CWJObject* a = world.CreateNewWJObject();
    CWJObject* b = world.CreateNewWJObject();
    CWJObject* c = world.CreateNewWJObject();
    a->m_objectID = 11;
    b->m_objectID = 22;
    c->m_objectID = 33;
    CPatch* pa = AddGridPatch(a, 1, 1, 1);
    CPatch* pb = AddGridPatch(b, 2, 1, 10);
    CPatch* pc = AddGridPatch(c, 3, 1, 20);
    ASSERT_TRUE(pa != nullptr && pb != nullptr && pc != nullptr);
    pc->m_patchID = pb->m_patchID;  // two holders: the later object wins
    pa->m_neighbourPatchIDs[0] = pb->m_patchID;
    pa->m_neighbourPatchIDs[1] = 0;
    pa->m_neighbourPatchIDs[2] = 999999;  // no such patch
    pa->m_neighbourPatchIDs[3] = pa->m_patchID;
    world.CalcWJObjectNum();

    int result = 0;
    const std::string bytes = Export(world, &result);
    ASSERT_EQ(result, 1) << m_log.Lines();
    // Head, no blocks, two counts, then the first record: its two names
    // and its ID.
    const std::size_t neighbours =
        17 + 4 + 8 + 2 + std::strlen(a->GetName()) + 2 + std::strlen(a->GetClassName()) + 8;
    // The fixed parts of the offset are 17 + 4 + 8 + 2 + 2 + 8 = 41 bytes, and the two name
    // lengths are added to that; these strings are stored without a zero.
    std::string e;
    PutU64(e, 33);
    PutU64(e, 0);
    PutU64(e, 0);
    PutU64(e, 11);
    EXPECT_EQ(bytes.substr(neighbours, 32), e);
}

// Each case spoils a world in one way; the header fails, logs and leaves no
// file.
TEST_F(WorldTrackHeaderTest, AWorldThatCannotBeWrittenWholeLeavesNoHeader) {
    // Lambdas that capture nothing convert to the plain function pointer. Names of 256 and 300
    // characters both exceed what one length byte can count.
    struct SCase {
        const char* what;
        void (*spoil)(CWorld&);
    };
    const SCase cases[] = {
        {"a sky name over 255 characters", [](CWorld& w) { std::memset(w.skyBoxSlots[3].name, 'a', 256); }},
        {"a particle name over 255 characters", [](CWorld& w) { std::memset(w.carBodySparkleTexture, 'b', 300); }},
        {"the sea on without its surfaces", [](CWorld& w) { w.seaEnabled = 1; }},
    };
    for (const SCase& c : cases) {
        CWorld world;
        world.CreateNewWJObject();
        world.CalcWJObjectNum();
        c.spoil(world);
        // Starts at 1, so the 0 expected below has to come from the export.
        int result = 1;
        EXPECT_EQ(Export(world, &result), "missing") << c.what;
        EXPECT_EQ(result, 0) << c.what;
        EXPECT_NE(m_log.Lines().find("ExportWJ2DynamicLoadUnloadData"), std::string::npos) << c.what;
    }
}

TEST_F(WorldTrackHeaderTest, ANullOrShortPathWritesNothing) {
    CWorld world;
    EXPECT_EQ(world.ExportWJ2DynamicLoadUnloadData(nullptr), 0);
    // Two characters are fewer than the three extension letters that are exchanged for "hdr".
    EXPECT_EQ(world.ExportWJ2DynamicLoadUnloadData("ab"), 0);
}

TEST_F(WorldTrackHeaderTest, TheSeaOnWritesItsSurfacesAndTheSunSphereFollowsTheSunFlag) {
    CWorld world;
    // Owned by the world, outside its object list.
    CWJObject* surfaces[2] = {new CWJObject(), new CWJObject()};
    CWJObject* under = new CWJObject();
    CWJObject* sphere = new CWJObject();
    surfaces[0]->SetName("seaA");
    surfaces[1]->SetName("seaB");
    under->SetName("under");
    sphere->SetName("sphere");
    world.seaWaterObjects[0] = surfaces[0];
    world.seaWaterObjects[1] = surfaces[1];
    world.seaWaterObjectCount = 2;
    world.underWaterObject = under;
    world.sunSphereObject = sphere;
    world.seaEnabled = 1;

    auto record = [](CWJObject* object) {
        return WrittenBytes([&](CBinaryWriter& out) { return object->ExportToWJ2World(out, 0); });
    };
    std::string sea;
    PutFloat(sea, world.seaLevel);
    sea += '\x01';
    PutI32(sea, 2);
    sea += record(surfaces[0]) + record(surfaces[1]) + record(under);
    sea += '\x01';  // sun enabled

    // One world is exported twice with only the sun flag changed. That flag is the last byte of
    // the search pattern, so it is rewritten on each turn.
    for (std::uint8_t sun : {1, 0}) {
        world.sunEnabled = sun;
        int result = 0;
        const std::string bytes = Export(world, &result);
        ASSERT_EQ(result, 1) << m_log.Lines();
        sea.back() = static_cast<char>(sun);
        const std::size_t at = bytes.find(sea);
        ASSERT_NE(at, std::string::npos) << "sun " << int(sun);
        // Sun and HDR settings (56 + 4 + 40 bytes after the sun flag), the
        // sphere when the sun is on, then shadow brightness and flags.
        std::string tail = bytes.substr(at + sea.size() + 4 + 16 + 8 + 1 + 76 + 4 + 40);
        // The skip above covers 29 bytes of sun values, nineteen floats in 76, the glare type in 4
        // and ten floats in 40, together 149. The rest must match to the last byte, so a sphere
        // record written with the sun off would fail the test.
        const std::string sphereRecord = sun != 0 ? record(sphere) : std::string();
        std::string e = sphereRecord;
        PutFloat(e, 0.65f);
        PutI32(e, 0);
        EXPECT_EQ(tail, e) << "sun " << int(sun);
    }
}

}  // namespace
