// The world's driver-side resources through the built driver: shaders,
// system textures, the full-screen quad, pack textures and mesh buffers made,
// released for a device change and made again, then emptied twice.
#include <gtest/gtest.h>

#include <string>

#include "WJEngine2/Engine/CShader.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/SRenderSet.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/support/DriverFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace {

class CWorldDeviceCycleTest : public wjtest::DriverTest {};

// Two small shaders of our own: a layout-15 vertex shader and a pixel
// shader that shows its texture.
void WriteShaders(const TempDir& dir) {
    ASSERT_TRUE(dir.Write("vs/vs1_1_sun.vsh",
                          "vs_1_1\ndcl_position v0\ndcl_normal v1\ndcl_texcoord0 v2\nm4x4 oPos, v0, c0\nmov oT0, v2\n"));
    ASSERT_TRUE(dir.Write("ps/ps1_1_plain.psh", "ps_1_1\ntex t0\nmov r0, t0\n"));
}

int Made(const CWorld& world) {
    int made = 0;
    for (const CTexture* texture :
         {world.reflectionTexture, world.refractionTexture, world.envCubeMapTexture, world.depthMapTexture}) {
        made += texture != nullptr && texture->m_driverResource != nullptr;
    }
    return made;
}

}  // namespace

TEST_F(CWorldDeviceCycleTest, ReleaseAndRecreateAroundAReset) {
    ASSERT_EQ(MakeView(&window), 0);
    LogCapture log;
    TempDir shaders;
    WriteShaders(shaders);
    {
        CWorld world;
        world.driver = table;
        CTexturePack* pack = world.CreateNewTexturePack();
        ASSERT_NE(pack, nullptr);
        CTexture* texture = pack->AddNewTexture();
        ASSERT_TRUE(texture->SetName("plain.tga"));
        texture->m_width = texture->m_height = 4;
        texture->m_bitsPerPixel = 32;
        texture->m_format = CTexture::kRaw;
        std::uint8_t* pixels = texture->AllocatePixels(64);
        ASSERT_NE(pixels, nullptr);
        for (int i = 0; i < 64; ++i) pixels[i] = static_cast<std::uint8_t>(i * 4);
        pack->CreateDriverTextures(table);
        ASSERT_EQ(world.LoadVertexShaders(shaders.File("vs").c_str()), 1);
        ASSERT_EQ(world.LoadPixelShaders(shaders.File("ps").c_str()), 1);

        auto create = [&] {
            world.CreateDriverVertexShaders();
            world.CreateDriverPixelShaders();
            world.CreateVIB();
        };
        world.CreateSystemTextures();
        world.CreateSeaWater();
        create();
        EXPECT_EQ(world.GetVertexShader(0)->m_vertexLayout, 15);
        EXPECT_NE(world.GetVertexShader(0)->m_driverShader, nullptr);
        EXPECT_EQ(Made(world), 4);
        EXPECT_NE(texture->m_driverResource, nullptr);
        ASSERT_NE(world.systemData, nullptr);

        world.ReleaseAllDriverTextures();
        world.DestroyAllWJObjectsVIB();
        world.DestroyVIB();
        world.ReleaseDriverVertexShaders();
        world.ReleaseDriverPixelShaders();
        EXPECT_EQ(texture->m_driverResource, nullptr);
        EXPECT_EQ(world.reflectionTexture, nullptr);
        EXPECT_EQ(world.GetVertexShader(0)->m_driverShader, nullptr);

        ASSERT_EQ(table->ResetView(0, KeyOf(&window), &window, 0, 0), 1);
        world.ReCreateAllDriverTexturesForDriver(table);
        create();
        EXPECT_EQ(Made(world), 4);
        EXPECT_NE(texture->m_driverResource, nullptr);
        EXPECT_NE(world.GetPixelShader(0)->m_driverShader, nullptr);
        ASSERT_NE(world.sunSphereObject, nullptr);
        EXPECT_EQ(world.sunSphereObject->m_renderSetPrepared, 1);

        // A frame that sets both shaders draws without a GL error.
        ASSERT_EQ(Begin(&window), 1);
        table->SetVertexShader(world.FindShader("VS1_1_SUN.VSH"));
        table->SetPixelShader(world.FindShader("ps1_1_plain.psh"));
        table->SetVertexShader(nullptr);
        table->SetPixelShader(nullptr);
        EndAndPresent();

        // Both shaders were taken by the driver, twice.
        EXPECT_EQ(log.Lines().find("CreateShader"), std::string::npos) << log.Lines();

        world.DestroyAllWJObjectsVIB();
        world.DestroyVIB();
        world.DeleteAll();
        world.DeleteAll();
        world.ReleaseSystemTextures();
    }
}
