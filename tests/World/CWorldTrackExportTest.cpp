/*
 * Checks what exporting a scene to a track path leaves on disk: the .trk object stream, the .trc,
 * .pnt and .shd texture packs, and the .hdr header. The fixture builds a world on a fake driver
 * with four known textures; tests add objects through AddTextured, run the export or the
 * texture-marking calls, and read results back with TempDir::Read or TrackPackNames. Object
 * records are compared with what ExportToWJ2World itself writes, so selection, order and framing
 * are pinned, not record layout.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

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
std::string TrackPackNames(const std::string& path) {
    const std::string bytes = TempDir::Read(path);
    // The magic is 16 bytes with its zero, so it needs the explicit length; the directory begins
    // at byte 28, after the count at 24.
    if (bytes.compare(0, 16, std::string("TexturePackDDS2\0", 16)) != 0 || bytes.size() < 28) return "missing";
    // Low byte first. The unsigned casts matter because a plain char may be signed, and bytes from
    // 0x80 up would then spread their sign.
    auto u16 = [&](std::size_t at) { return static_cast<std::size_t>(std::uint8_t(bytes[at]) | std::uint8_t(bytes[at + 1]) << 8); };
    const std::size_t count = u16(24);
    std::string names;
    std::size_t at = 28;
    for (std::size_t i = 0; i < count && at + 2 < bytes.size(); ++i) {
        const std::size_t length = u16(at);
        names += bytes.substr(at + 2, length - 1) + " ";
        // For "sky" the stored length is 4 with its zero, so three characters are taken and the
        // step is 2 + 4 + 31 = 37: an entry at 28 is followed by one at 65.
        at += 2 + length + 31;
    }
    // Names carry a trailing space, so an empty pack gives an empty string, distinct from
    // "missing".
    return names;
}

// An object with one patch whose main grid's main texture is the given one.
CWJObject* AddTextured(CWorld& world, CTexture* texture, std::uint32_t graphicFlags, int frozen) {
    CWJObject* object = world.CreateNewWJObject();
    CPatch* patch = AddGridPatch(object, 1, 1, world.GetWJObjectNum() * 10 + 1);
    EXPECT_NE(patch, nullptr);
    if (patch != nullptr) patch->GetPolygonsGrid()->m_mainTexture = texture;
    object->m_graphicFlags = graphicFlags;
    object->m_frozen = frozen;
    // Recount now, because the next call derives its patch number from GetWJObjectNum.
    world.CalcWJObjectNum();
    return object;
}

// Members are destroyed in reverse order, so m_world goes first, while the fake driver, folder,
// shell and log are still alive. The raw pointers refer to packs and textures created through
// m_world and are not freed here.
class WorldTrackExportTest : public ::testing::Test {
protected:
    WorldTrackExportTest() {
        m_fake.Expect(&DriverTable::CreateTexture)
            .Expect(&DriverTable::ReleaseTexture)
            .Expect(&DriverTable::SaveTextureDDS);
        m_world.driver = m_fake.Table();
        m_pack = m_world.CreateNewTexturePack();
        m_paint = m_world.CreateNewTexturePackPaint();
        m_shared = AddRaw(*m_pack, "shared", 2, 2, 24);
        m_frozenOnly = AddRaw(*m_pack, "frozenonly", 2, 2, 24, 2);
        m_sky = AddRaw(*m_pack, "sky", 2, 2, 24, 3);
        m_paintTexture = AddRaw(*m_paint, "paint", 2, 2, 24, 4);
        // Used by the sky box alone, so "sky" reaches the .trc pack even when every object is
        // frozen.
        m_world.SetSkyBoxTopTexture(m_sky);
    }

    LogCapture m_log;
    FakeShell m_shell;
    TempDir m_dir;
    FakeDriver m_fake;
    CWorld m_world;
    CTexturePack* m_pack = nullptr;
    CTexturePack* m_paint = nullptr;
    CTexture* m_shared = nullptr;
    CTexture* m_frozenOnly = nullptr;
    CTexture* m_sky = nullptr;
    CTexture* m_paintTexture = nullptr;
};

// The frozen object sits between the two kept ones, which shows that it is skipped without
// disturbing their order. Its texture stays out of the pack, and "shared", used twice, is stored
// once.
TEST_F(WorldTrackExportTest, TheTrackHoldsTheUnfrozenObjectsAndThePacksTheirTextures) {
    CWJObject* kept = AddTextured(m_world, m_shared, 0, 0);
    AddTextured(m_world, m_frozenOnly, 0, 1);
    CWJObject* second = AddTextured(m_world, m_shared, 0, 0);
    second->GetPatchList()->GetPolygonsGrid()->m_paintTexture = m_paintTexture;
    const std::string path = m_dir.File("t.trk");
    ASSERT_EQ(m_world.ExportSceneToWJ2World(path.c_str()), 1) << m_log.Lines();

    std::string e("WJ2!V0.03.Full\0", 15);
    PutI32(e, 2);
    for (CWJObject* object : {kept, second}) {
        e += WrittenBytes([&](CBinaryWriter& out) { return object->ExportToWJ2World(out, 0); });
    }
    ExpectSameBytes(TempDir::Read(path), e, "track");
    EXPECT_EQ(TrackPackNames(m_dir.File("t.trc")), "shared sky ");
    EXPECT_EQ(TrackPackNames(m_dir.File("t.pnt")), "paint ");
    EXPECT_EQ(TrackPackNames(m_dir.File("t.shd")), "");  // no list: an empty pack
    EXPECT_TRUE(std::filesystem::exists(m_dir.File("t.hdr")));
    EXPECT_TRUE(m_shell.Entries("box:").empty());
}

TEST_F(WorldTrackExportTest, AllObjectsFrozenGiveACountOfZero) {
    AddTextured(m_world, m_shared, 0, 1);
    const std::string path = m_dir.File("t.trk");
    ASSERT_EQ(m_world.ExportSceneToWJ2World(path.c_str()), 1) << m_log.Lines();
    std::string e("WJ2!V0.03.Full\0", 15);
    PutI32(e, 0);
    EXPECT_EQ(TempDir::Read(path), e);
    EXPECT_EQ(TrackPackNames(m_dir.File("t.trc")), "sky ");
}

// Used marks come from unfrozen objects, while output flags are gathered from frozen users too: in
// the second row 0x80 and 0x300 make 0x380 and set all three outputs. The later rows tie 0x100 to
// no compression and 0x200 to one-bit alpha, which leaves 0x80 for no mip maps.
TEST_F(WorldTrackExportTest, UsedMarksAndOutputFlagsFollowTheObjectsAndTheProjectState) {
    struct SCase {
        const char* what;
        std::uint32_t keptFlags;  // graphic flags of the unfrozen user of "shared"
        std::uint32_t otherFlags;  // of the frozen user of "shared"
        std::uint8_t state;        // project state, 0 for no project
        std::uint8_t used[3];      // shared, frozenonly, sky
        std::uint8_t outputs[3];   // no mip maps, no compression, one-bit alpha of "shared"
    };
    const SCase cases[] = {
        {"no flags, no project", 0, 0, 0, {1, 0, 1}, {0, 0, 0}},
        {"union of both users' flags", 0x80, 0x300, 0, {1, 0, 1}, {1, 1, 1}},
        {"an opened project", 0x100, 0, CWorldProject::kStateProject, {1, 0, 1}, {0, 1, 0}},
        {"a single file leaves the sky out", 0x200, 0, CWorldProject::kStateSingleFile, {1, 0, 0}, {0, 0, 1}},
    };
    for (const SCase& c : cases) {
        CWorld world;
        CTexturePack* pack = world.CreateNewTexturePack();
        CTexture* shared = AddRaw(*pack, "shared", 2, 2, 24);
        CTexture* frozenOnly = AddRaw(*pack, "frozenonly", 2, 2, 24);
        CTexture* sky = AddRaw(*pack, "sky", 2, 2, 24);
        world.SetSkyBoxTopTexture(sky);
        if (c.state != 0) world.CreateNewWorldProject()->m_state = c.state;
        AddTextured(world, shared, c.keptFlags, 0);
        AddTextured(world, shared, c.otherFlags, 1);
        AddTextured(world, frozenOnly, 0, 1);
        frozenOnly->m_used = 1;  // stale marks are cleared
        // Preset to 1 so that rows expecting 0 prove the flag is also cleared.
        shared->m_dontGenerateMipMaps = 1;

        world.DefineOutputTextureFlags();
        world.CheckUsedTextures();
        EXPECT_EQ(shared->m_used, c.used[0]) << c.what;
        EXPECT_EQ(frozenOnly->m_used, c.used[1]) << c.what;
        EXPECT_EQ(sky->m_used, c.used[2]) << c.what;
        EXPECT_EQ(shared->m_dontGenerateMipMaps, c.outputs[0]) << c.what;
        EXPECT_EQ(shared->m_dontCompressOutputTexture, c.outputs[1]) << c.what;
        EXPECT_EQ(shared->m_oneBitPerAlpha, c.outputs[2]) << c.what;
    }
}

// No object exists here, so these marks come from texture names held by the world. With a count of
// 1 only tireTraceWheelSprays[0] is live; "paint" in entry 1 is ignored.
TEST_F(WorldTrackExportTest, ParticleAndTyreTraceNamesMarkTheirTextures) {
    std::strcpy(m_world.waterSprayTextures[1], "shared");
    m_world.tireTraceWheelSprayCount = 1;
    std::strcpy(m_world.tireTraceWheelSprays[0].wheelSolidParticleTexture, "frozenonly");
    std::strcpy(m_world.tireTraceWheelSprays[1].tireTraceTexture, "paint");  // not in use
    m_world.CheckUsedTextures();
    EXPECT_EQ(m_shared->m_used, 1);
    EXPECT_EQ(m_frozenOnly->m_used, 1);
    EXPECT_EQ(m_paintTexture->m_used, 0);
}

// Each side file in turn is blocked by a folder of its name: the export
// fails with the message and leaves no half file of it.
TEST_F(WorldTrackExportTest, ASideFileThatCannotBeWrittenFailsTheExport) {
    AddTextured(m_world, m_shared, 0, 0);
    // Each turn has its own folder, so the file count below starts from nothing, and a cleared
    // shell, so exactly one message box is expected per export.
    for (const char* letters : {"pnt", "shd", "trc", "hdr"}) {
        TempDir dir;
        const std::string path = dir.File("t.trk");
        std::filesystem::create_directory(dir.File(std::string("t.") + letters));
        m_shell.Clear();
        EXPECT_EQ(m_world.ExportSceneToWJ2World(path.c_str()), 0) << letters;
        EXPECT_EQ(m_shell.Entries("box:"), std::vector<std::string>{"box:There was an error, on exporting file"})
            << letters;
        EXPECT_TRUE(m_log.Has("Error: CWorld :: ExportSceneToWJ2World()")) << letters;
        EXPECT_TRUE(std::filesystem::is_directory(dir.File(std::string("t.") + letters))) << letters;
        // A full export makes five files: trk, pnt, shd, trc and hdr. With one blocked, four
        // regular files show that the others are still written.
        int files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
            files += entry.is_regular_file() ? 1 : 0;
        }
        EXPECT_EQ(files, 4) << letters;  // the other four files, no scratch
    }
}

TEST_F(WorldTrackExportTest, NothingIsWrittenWithoutAPathOrObjects) {
    // Must run before AddTextured, while the world has no objects.
    EXPECT_EQ(m_world.ExportSceneToWJ2World(m_dir.File("t.trk").c_str()), 0);  // no object list
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("t.trk")));
    AddTextured(m_world, m_shared, 0, 0);
    EXPECT_EQ(m_world.ExportSceneToWJ2World(nullptr), 0);
    EXPECT_EQ(m_world.ExportSceneToWJ2World(m_dir.File("none/t.trk").c_str()), 0);
    EXPECT_TRUE(m_log.Has("Error: CWorld :: ExportSceneToWJ2World()"));
}

}  // namespace
