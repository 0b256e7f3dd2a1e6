/*
 * Exercises how a world lists its graphic materials and shaders and how it hands the shaders to a
 * graphics driver. Shader files are written to a temporary folder, listed by the load calls, then
 * created and released through a fake driver that records its calls. Loading must come before
 * creating, because the create calls walk the loaded lists. The tests that use the driver also
 * compare counts of live shaders or engine heap blocks, so a missed release shows as a number that
 * does not return to its start.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WJEngine2/Engine/CShader.h"
#include "WJEngine2/Foundation/MaterialKindCodes.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/support/FakeDriver.h"
#include "tests/support/FakeShell.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace {

// A shader without a name becomes an empty string, since building a std::string from a null
// pointer is undefined.
std::vector<std::string> NamesOf(CShader* shaders, int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.emplace_back(shaders[i].GetName() != nullptr ? shaders[i].GetName() : "");
    return names;
}

// A shader folder of mixed-case names, a second extension, a folder named
// like a shader and files of the other kind.
struct ShaderFolders {
    TempDir dir;
    // Members are initialised in the order they are declared, so dir must stay above vs and ps,
    // which are built from it.
    std::string vs = dir.File("vs");
    std::string ps = dir.File("ps");
    ShaderFolders() {
        for (const char* name : {"vs/vs1_1_HDR_normal_light1.vsh", "vs/VS1_1_SUN.VSH", "vs/a.vsh.vsh",
                                 "vs/vs1_1_water.vsh", "vs/b.Vsh", "vs/notes.txt", "vs/x.vsh/inner.txt",
                                 "ps/ps1_1_sun.psh", "ps/vs1_1_water.vsh.psh", "ps/Shared.psh", "empty/.keep"}) {
            EXPECT_TRUE(dir.Write(name, "vs.1.1\n"));
        }
        // A pixel shader of the same file name as a vertex shader.
        EXPECT_TRUE(dir.Write("ps/VS1_1_water.vsh", "ps.1.1\n"));
        // With this file the vertex folder gives five shaders, and the pixel folder gives three.
        // The call counts and list indexes in the tests below depend on these numbers.
        EXPECT_TRUE(dir.Write("vs/shared.vsh", "vs.1.1\n"));
    }
};

}  // namespace

TEST(CWorldMaterials, GraphicMaterialsNameTheBuiltInKinds) {
    CWorld world;
    world.CreateGraphicMaterials(0);
    ASSERT_EQ(world.graphicMaterialCount, 83);
    // The pointer is checked with ASSERT because the next lines read through it, and a null there
    // would end the whole run.
    ASSERT_NE(world.GetGraphicMaterial(42), nullptr);
    EXPECT_STREQ(world.GetGraphicMaterial(42)->name, "SHADER_RIPPLE_WATER");
    EXPECT_EQ(world.GetGraphicMaterial(42)->code, 0x11001);
    EXPECT_STREQ(world.GetGraphicMaterial(0)->name, "FVF_TEXTURE1_NORMAL_SIDE1_LIGHTYES");
    EXPECT_EQ(world.GetGraphicMaterial(82)->code, 0x40000004);
    EXPECT_EQ(world.GetGraphicMaterial(83), nullptr);
    EXPECT_EQ(world.GetGraphicMaterial(-1), nullptr);

    // Extra records stay empty; a second call replaces the array.
    world.CreateGraphicMaterials(2);
    // 83 built-in kinds plus 2 extra records make 85, so indexes 83 and 84 are the empty ones and
    // 85 is the first out of range. Had the second call added to the old array, the count would be
    // higher.
    ASSERT_EQ(world.graphicMaterialCount, 85);
    EXPECT_EQ(world.GetGraphicMaterial(84)->code, 0);
    EXPECT_STREQ(world.GetGraphicMaterial(84)->name, "");
    EXPECT_EQ(world.GetGraphicMaterial(85), nullptr);
}

TEST(CWorldMaterials, ShaderFoldersAreListedByFirstExtension) {
    ShaderFolders folders;
    CWorld world;
    ASSERT_EQ(world.LoadVertexShaders(folders.vs.c_str()), 1);
    ASSERT_EQ(world.LoadPixelShaders(folders.ps.c_str()), 1);
    // Sorted without regard to case; names keep their case; "a.vsh.vsh", the
    // folder "x.vsh" and "notes.txt" are not listed, "vs1_1_water.vsh.psh"
    // is a pixel shader.
    EXPECT_EQ(NamesOf(world.vertexShaders, world.GetVertexShaderNum()),
              (std::vector<std::string>{"b.Vsh", "shared.vsh", "vs1_1_HDR_normal_light1.vsh", "VS1_1_SUN.VSH",
                                        "vs1_1_water.vsh"}));
    // The pixel folder also holds "VS1_1_water.vsh", which must be missing here because its ending
    // belongs to the other kind.
    EXPECT_EQ(NamesOf(world.pixelShaders, world.GetPixelShaderNum()),
              (std::vector<std::string>{"ps1_1_sun.psh", "Shared.psh", "vs1_1_water.vsh.psh"}));
    EXPECT_EQ(world.GetVertexShader(0)->m_kind, CShader::kVertexShader);
    EXPECT_EQ(world.GetPixelShader(1)->m_kind, CShader::kPixelShader);
    EXPECT_EQ(std::string(world.GetVertexShader(1)->GetFileName()), folders.vs + "/shared.vsh");
    EXPECT_EQ(world.GetVertexShader(5), nullptr);
    EXPECT_EQ(world.GetPixelShader(-1), nullptr);

    // Found without regard to case, vertex shaders first.
    const struct {
        const char* name;
        CShader* expected;
    } finds[] = {
        {"VS1_1_HDR_NORMAL_LIGHT1.VSH", world.GetVertexShader(2)},
        {"vs1_1_sun.vsh", world.GetVertexShader(3)},
        {"SHARED.PSH", world.GetPixelShader(1)},
        {"shared.vsh", world.GetVertexShader(1)},
        {"a.vsh.vsh", nullptr},
        {nullptr, nullptr},
    };
    for (const auto& find : finds) EXPECT_EQ(world.FindShader(find.name), find.expected) << (find.name ? find.name : "null");
}

TEST(CWorldMaterials, EmptyOrMissingFoldersAndReloads) {
    ShaderFolders folders;
    CWorld world;
    // A folder that exists but holds no shader is a success with an empty list, unlike a missing
    // folder, which returns 0 and keeps the old list.
    EXPECT_EQ(world.LoadVertexShaders(folders.dir.File("empty").c_str()), 1);
    EXPECT_EQ(world.GetVertexShaderNum(), 0);
    ASSERT_EQ(world.LoadVertexShaders(folders.vs.c_str()), 1);
    ASSERT_EQ(world.GetVertexShaderNum(), 5);
    // A missing folder or none leaves the list as it was.
    EXPECT_EQ(world.LoadVertexShaders(folders.dir.File("missing").c_str()), 0);
    EXPECT_EQ(world.LoadVertexShaders(nullptr), 0);
    EXPECT_EQ(world.GetVertexShaderNum(), 5);
    // Reloading replaces the list.
    ASSERT_EQ(world.LoadVertexShaders(folders.ps.c_str()), 1);
    EXPECT_EQ(world.GetVertexShaderNum(), 1);  // "VS1_1_water.vsh" among the pixel shaders
}

// Case counts here, unlike in FindShader: "vs1_1_HDR_normal_light1.vsh" gives 14 and its lower
// case spelling gives 0. Several names may share a code, as the two sun shaders do with 15, and 0
// stands for a name not in the table as well as for null.
TEST(CWorldMaterials, LayoutCodesByExactName) {
    const struct {
        const char* name;
        int code;
    } cases[] = {
        {"vs1_1_shadow_frustum_z.vsh", 1}, {"vs2_0_shadow_filter.vsh", 3},
        {"_dbg_vs1_1_normal_bumpmap2_light1.vsh", 8}, {"vs2_0_HDR_water.vsh", 11},
        {"vs1_1_HDR_normal_light1.vsh", 14}, {"vs1_1_hdr_normal_light1.vsh", 0},
        {"vs2_0_hdr_sun.vsh", 15}, {"vs1_1_sun.vsh", 15}, {"VS1_1_SUN.VSH", 0}, {nullptr, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(CWorld::VertexLayoutCodeOf(c.name), c.code) << (c.name ? c.name : "null");
}

TEST(CWorldMaterials, DriverShadersAreCreatedAndReleasedInBalance) {
    ShaderFolders folders;
    FakeShell shell;
    LogCapture log;
    FakeDriver fake;
    fake.Expect(&DriverTable::GetShaderRecordSize, 40).Expect(&DriverTable::CreateShader).Expect(
        &DriverTable::ReleaseShader);
    CWorld world;
    world.driver = fake.Table();
    ASSERT_EQ(world.LoadVertexShaders(folders.vs.c_str()), 1);
    ASSERT_EQ(world.LoadPixelShaders(folders.ps.c_str()), 1);
    // Taken after both loads, so the blocks of the lists themselves are already counted and the
    // difference below comes from the driver records alone.
    const int liveBefore = EngineHeapState().liveBlocks;

    world.CreateDriverVertexShaders();
    world.CreateDriverPixelShaders();
    ASSERT_EQ(fake.CallsOf(&DriverTable::CreateShader).size(), 8u);
    // The record size is asked once for each create pass and not once for each shader: 2 calls for
    // 5 + 3 shaders.
    EXPECT_EQ(fake.CallsOf(&DriverTable::GetShaderRecordSize).size(), 2u);
    EXPECT_EQ(EngineHeapState().liveBlocks, liveBefore + 8);
    // The vertex pass ran first, so the first five recorded calls match the vertex list index for
    // index.
    for (int i = 0; i < world.GetVertexShaderNum(); ++i) {
        EXPECT_EQ(fake.CallsOf(&DriverTable::CreateShader)[i].Ptr(0), world.GetVertexShader(i));
        ASSERT_NE(world.GetVertexShader(i)->m_driverShader, nullptr);
    }
    // Layout codes by exact name: only "vs1_1_HDR_normal_light1.vsh" and
    // "vs1_1_water.vsh" are in the table ("VS1_1_SUN.VSH" is not).
    EXPECT_EQ(world.GetVertexShader(2)->m_vertexLayout, 14);
    EXPECT_EQ(world.GetVertexShader(3)->m_vertexLayout, 0);
    EXPECT_EQ(world.GetVertexShader(4)->m_vertexLayout, 11);
    EXPECT_EQ(world.GetPixelShader(0)->m_vertexLayout, 0);
    EXPECT_EQ(shell.Entries("text:"), (std::vector<std::string>{"text:Progress, please wait...CreateDriverVertexShaders",
                                                                "text:Progress, please wait...CreateDriverPixelShaders"}));
    // The message queue is pumped once for each shader, 5 + 3 = 8, while the progress text is set
    // once for each pass.
    EXPECT_EQ(shell.Entries("pump").size(), 8u);
    EXPECT_EQ(shell.Log().back(), "show0");

    world.ReleaseDriverVertexShaders();
    world.ReleaseDriverPixelShaders();
    EXPECT_EQ(fake.CallsOf(&DriverTable::ReleaseShader).size(), 8u);
    EXPECT_EQ(EngineHeapState().liveBlocks, liveBefore);
    // The pointer must be cleared on release, because it is what lets the second release below
    // find nothing to do.
    EXPECT_EQ(world.GetVertexShader(0)->m_driverShader, nullptr);
    // Released twice: nothing more reaches the driver.
    world.ReleaseDriverVertexShaders();
    EXPECT_EQ(fake.CallsOf(&DriverTable::ReleaseShader).size(), 8u);
}

TEST(CWorldMaterials, ARefusedShaderIsLoggedWithItsPathAndKept) {
    ShaderFolders folders;
    LogCapture log;
    FakeDriver fake;
    fake.Expect(&DriverTable::GetShaderRecordSize).Expect(&DriverTable::CreateShader, 0).Expect(
        &DriverTable::ReleaseShader);
    CWorld world;
    world.driver = fake.Table();
    ASSERT_EQ(world.LoadPixelShaders(folders.ps.c_str()), 1);
    world.CreateDriverPixelShaders();
    EXPECT_TRUE(log.Has("Error: CreateShader() " + folders.ps + "/ps1_1_sun.psh"));
    ASSERT_NE(world.FindShader("ps1_1_sun.psh"), nullptr);
    // The record stays in place although the driver returned 0 for it, so the three refused
    // shaders still reach ReleaseShader when the world is emptied.
    EXPECT_NE(world.FindShader("ps1_1_sun.psh")->m_driverShader, nullptr);
    world.DeleteAll();
    EXPECT_EQ(fake.CallsOf(&DriverTable::ReleaseShader).size(), 3u);
}

// The driver pointer is left as the constructor set it, so both calls must cope with a world that
// has no driver.
TEST(CWorldMaterials, WithoutADriverNothingIsCreated) {
    ShaderFolders folders;
    CWorld world;
    ASSERT_EQ(world.LoadVertexShaders(folders.vs.c_str()), 1);
    world.CreateDriverVertexShaders();
    world.ReleaseDriverVertexShaders();
    EXPECT_EQ(world.GetVertexShader(0)->m_driverShader, nullptr);
}

TEST(CWorldMaterials, ReloadingReleasesTheDriversShadersFirst) {
    ShaderFolders folders;
    FakeDriver fake;
    fake.Expect(&DriverTable::GetShaderRecordSize).Expect(&DriverTable::CreateShader).Expect(
        &DriverTable::ReleaseShader);
    // Counted before the world exists and compared after the inner block has destroyed it, so the
    // lists, the shaders and the driver records must all be gone. The fake driver is declared
    // outside that block because the world still uses its table while it is destroyed.
    const int engineBlocks = EngineHeapState().liveBlocks;
    {
        CWorld world;
        world.driver = fake.Table();
        ASSERT_EQ(world.LoadVertexShaders(folders.vs.c_str()), 1);
        world.CreateDriverVertexShaders();
        EXPECT_EQ(fake.LiveShaders(), 5);
        ASSERT_EQ(world.LoadVertexShaders(folders.ps.c_str()), 1);
        // The reload must release the five driver shaders before it drops the old list, since the
        // pointers to them are held by the shaders in that list.
        EXPECT_EQ(fake.LiveShaders(), 0);
        EXPECT_EQ(world.GetVertexShader(0)->m_driverShader, nullptr);
    }
    EXPECT_EQ(EngineHeapState().liveBlocks, engineBlocks);
}
