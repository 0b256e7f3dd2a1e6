/*
 * Checks the car export of a world by running it into a temporary directory and inspecting the
 * files it leaves. The fixture builds a small world of two textured objects, one of them frozen,
 * on a fake driver. One test builds the expected car file byte by byte and reads back the names in
 * the texture pack written beside it. The other makes the export fail in three ways and checks the
 * return value and which failures show a message box.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "tests/World/WorldFixture.h"
#include "tests/support/BinaryFixtures.h"
#include "tests/support/FakeDriver.h"
#include "tests/support/FakeShell.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextureFixtures.h"

namespace {

// The texture names of a DDS pack file, in pack order (each directory entry
// is a str16 name with its zero and 31 more bytes); "missing" when the file
// is not such a pack.
std::string PackNames(const std::string& path) {
    const std::string bytes = TempDir::Read(path);
    // The size check comes first because the count at offset 24 is read from these bytes. The
    // explicit length of 16 keeps the closing zero in the compared signature.
    if (bytes.size() < 28 || bytes.compare(0, 16, std::string("TexturePackDDS2\0", 16)) != 0) return "missing";
    auto u16 = [&](std::size_t at) {
        return static_cast<std::size_t>(std::uint8_t(bytes[at]) | std::uint8_t(bytes[at + 1]) << 8);
    };
    std::string names;
    std::size_t at = 28;
    for (std::size_t i = 0; i < u16(24) && at + 2 < bytes.size(); ++i) {
        const std::size_t length = u16(at);
        names += bytes.substr(at + 2, length - 1) + " ";
        // The stored length includes the zero: "body" has length 5, so four characters are taken
        // and an entry at 28 is followed by one at 28 + 2 + 5 + 31 = 66.
        at += 2 + length + 31;
    }
    return names;
}

class WorldCarExportTest : public ::testing::Test {
protected:
    WorldCarExportTest() {
        m_fake.Expect(&DriverTable::CreateTexture)
            .Expect(&DriverTable::ReleaseTexture)
            .Expect(&DriverTable::SaveTextureDDS);
        m_world.driver = m_fake.Table();
        CTexturePack* pack = m_world.CreateNewTexturePack();
        m_body = AddRaw(*pack, "body", 2, 2, 24);
        m_frozenTexture = AddRaw(*pack, "frozen", 2, 2, 24, 2);
        // No object refers to this texture, so its absence from the exported pack shows that only
        // textures in use are written.
        AddRaw(*pack, "unused", 2, 2, 24, 3);
        // A single-file world: no sky box or particle textures join.
        m_world.CreateNewWorldProject()->m_state = CWorldProject::kStateSingleFile;
        m_car = AddObject(m_body, 0);
        m_frozen = AddObject(m_frozenTexture, 1);
    }

    CWJObject* AddObject(CTexture* texture, int frozen) {
        CWJObject* object = m_world.CreateNewWJObject();
        // The last argument follows the object count, so a count of 1 gives 11 and 2 gives 21.
        CPatch* patch = AddGridPatch(object, 1, 1, m_world.GetWJObjectNum() * 10 + 1);
        EXPECT_NE(patch, nullptr);
        // EXPECT_NE lets the function continue, and ASSERT_NE cannot be used in a function that
        // returns a value, so null is tested again here.
        if (patch != nullptr) patch->GetPolygonsGrid()->m_mainTexture = texture;
        object->m_frozen = frozen;
        m_world.CalcWJObjectNum();
        return object;
    }

    LogCapture m_log;
    FakeShell m_shell;
    TempDir m_dir;
    FakeDriver m_fake;
    // Declared after the fakes so that it is destroyed before them, while the driver it points to
    // still exists.
    CWorld m_world;
    CTexture* m_body = nullptr;
    CTexture* m_frozenTexture = nullptr;
    CWJObject* m_car = nullptr;
    CWJObject* m_frozen = nullptr;
};

TEST_F(WorldCarExportTest, TheCarFileHoldsMarkersObjectsAndMaterialsAndItsPackEveryObjectsTextures) {
    CMarker* marker = m_world.CreateNewMarker();
    marker->SetShortDescription("Wheel_FL");
    marker->GetPosition()->Set(1, 2, 3);
    // An unnamed marker with no position set must still be exported, as an empty name and twelve
    // zero bytes.
    m_world.CreateNewMarker()->SetShortDescription("");
    m_world.materialCount = 1;
    m_world.materials[0].Power = 5.0f;
    const std::string path = m_dir.File("c.car");
    ASSERT_EQ(m_world.ExportCarToWJ2(path.c_str()), 1) << m_log.Lines();

    std::string e("VIRor2_0.5.Full\0", 16);
    PutI32(e, 2);
    // The name is lowercased in the file only; the marker itself must keep "Wheel_FL", as checked
    // below.
    PutStr16(e, "wheel_fl");
    for (float v : {1.0f, 2.0f, 3.0f}) PutFloat(e, v);
    PutStr16(e, "");
    PutZeros(e, 12);
    PutI32(e, 2);  // the frozen object too
    // Each object's own export supplies its expected bytes, so this test pins their order and
    // place in the file, not their inner layout.
    for (CWJObject* object : {m_car, m_frozen}) {
        e += WrittenBytes([&](CBinaryWriter& out) { return object->ExportCarToWJ2(out, 0); });
    }
    PutI32(e, 1);
    // The short form: four colours, Power and four coefficients, four HDR
    // colours and 8 reserved words.
    const SWorldMaterial& m = m_world.materials[0];
    for (const float* colour : {m.Diffuse, m.Ambient, m.Specular, m.Emissive}) {
        for (int i = 0; i < 4; ++i) PutFloat(e, colour[i]);
    }
    for (float v : {5.0f, m.ReflectionCoeff, m.RefractionCoeff, m.FresnelPow, m.FresnelPart}) PutFloat(e, v);
    // The HDR colours start with ambient, whereas the plain ones above start with diffuse. One
    // material takes 16 + 5 + 16 floats and 8 words, 180 bytes.
    for (const float* colour : {m.HDRAmbient, m.HDRDiffuse, m.HDRSpecular, m.HDREmissive}) {
        for (int i = 0; i < 4; ++i) PutFloat(e, colour[i]);
    }
    PutZeros(e, 8 * 4);
    ExpectSameBytes(TempDir::Read(path), e, "car");
    EXPECT_STREQ(marker->GetShortDescription(), "Wheel_FL");
    EXPECT_EQ(PackNames(m_dir.File("c.trc")), "body frozen ");
}

TEST_F(WorldCarExportTest, AFailingPackFailsTheExportWithTheMessage) {
    // A directory occupying the pack's path keeps the pack file from being created, while the car
    // file's own path stays free.
    std::filesystem::create_directory(m_dir.File("c.trc"));
    EXPECT_EQ(m_world.ExportCarToWJ2(m_dir.File("c.car").c_str()), 0);
    EXPECT_EQ(m_shell.Entries("box:"), std::vector<std::string>{"box:There was an error, on exporting file"});
    EXPECT_TRUE(m_log.Has("Error: CWorld :: ExportCarToWJ2()"));
    EXPECT_TRUE(std::filesystem::is_directory(m_dir.File("c.trc")));

    // Nothing without a path; a file that cannot be made: no message.
    m_shell.Clear();
    EXPECT_EQ(m_world.ExportCarToWJ2(nullptr), 0);
    // The directory "none" does not exist, so the car file itself cannot be opened.
    EXPECT_EQ(m_world.ExportCarToWJ2(m_dir.File("none/c.car").c_str()), 0);
    EXPECT_TRUE(m_shell.Entries("box:").empty());
}

}  // namespace
