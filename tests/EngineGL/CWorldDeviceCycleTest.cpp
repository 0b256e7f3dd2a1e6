// The world's driver-side resources through the built driver: shaders,
// system textures, the full-screen quad, pack textures and mesh buffers made,
// released for a device change and made again, then emptied twice.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "WJEngine2/Engine/CShader.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/SRenderSet.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/support/DriverFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldFixtures.h"
#include "render-driver/DriverRecords.h"

namespace {

// Takes a world's device resources through a view reset in two ways. The first test destroys them
// all, resets the view and has the world make them again from the shaders and texels it still
// holds. The second drops only the objects' driver buffers, keeps the built render sets in memory
// and uploads those afterwards. In both, the release comes before ResetView and the remaking after
// it, and a drawn frame then shows that the new resources are usable.
class CWorldDeviceCycleTest : public wjtest::DriverTest {};

// Two small shaders of our own: a layout-15 vertex shader and a pixel
// shader that shows its texture.
void WriteShaders(const TempDir& dir) {
    // A failed ASSERT here leaves only this helper, not the calling test; the test then stops at
    // its own check that one shader was loaded from each folder. The vertex shader hands the
    // texture coordinate on in oT0, which the pixel shader samples through t0.
    ASSERT_TRUE(dir.Write("vs/vs1_1_sun.vsh",
                          "vs_1_1\ndcl_position v0\ndcl_normal v1\ndcl_texcoord0 v2\nm4x4 oPos, v0, c0\nmov oT0, v2\n"));
    ASSERT_TRUE(dir.Write("ps/ps1_1_plain.psh", "ps_1_1\ntex t0\nmov r0, t0\n"));
}

// Counts those of the four system textures that exist and have a driver resource. The null check
// matters because releasing clears the world's own pointers, as the test sees with
// reflectionTexture.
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
        // 4 x 4 texels of 4 bytes make 64; the fill below ends at 63 * 4 = 252, so no value wraps.
        std::uint8_t* pixels = texture->AllocatePixels(64);
        ASSERT_NE(pixels, nullptr);
        for (int i = 0; i < 64; ++i) pixels[i] = static_cast<std::uint8_t>(i * 4);
        pack->CreateDriverTextures(table);
        ASSERT_EQ(world.LoadVertexShaders(shaders.File("vs").c_str()), 1);
        ASSERT_EQ(world.LoadPixelShaders(shaders.File("ps").c_str()), 1);

        // The steps shared by the first build and the rebuild. Textures stay out of it because
        // they are made by different calls before and after the reset. The shader files are not
        // read again: the CShader objects outlive the release and only their driver side is
        // remade.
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
        // The pack's texture object survives with its resource cleared, so the pointer is still
        // good after the reset, whereas the world's reflectionTexture pointer itself becomes null.
        EXPECT_EQ(texture->m_driverResource, nullptr);
        EXPECT_EQ(world.reflectionTexture, nullptr);
        EXPECT_EQ(world.GetVertexShader(0)->m_driverShader, nullptr);

        // ResetView reports success as 1, unlike MakeView, which gives 0.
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
        // Both shaders are unset before the frame ends, so neither is still selected when the
        // world is emptied below.
        table->SetVertexShader(nullptr);
        table->SetPixelShader(nullptr);
        EndAndPresent();

        // Both shaders were taken by the driver, twice.
        EXPECT_EQ(log.Lines().find("CreateShader"), std::string::npos) << log.Lines();

        world.DestroyAllWJObjectsVIB();
        world.DestroyVIB();
        world.DeleteAll();
        // The second call meets a world that is already empty and has to get through it, as does
        // the system texture release after it.
        world.DeleteAll();
        world.ReleaseSystemTextures();
    }
}

// A device reset with the world's objects built: the new device gets the
// bytes their render sets were built with, uploaded as they are, and draws
// them; an object never drawn gets nothing made for it.
TEST_F(CWorldDeviceCycleTest, TheObjectsBuiltMeshesAreUploadedToTheNewDeviceAsTheyWere) {
    ASSERT_EQ(MakeView(&window), 0);
    {
        CWorld world;
        world.driver = table;
        CWJObject* drawn = WithGeometry(world, AddGridObject(world, FlatQuads(3, 2)));
        CWJObject* unseen = WithGeometry(world, AddGridObject(world, FlatQuads(1, 1, 10.0f)));
        ASSERT_NE(drawn, nullptr);
        ASSERT_NE(unseen, nullptr);
        // Both objects get the driver, so the missing render set of the second one comes from
        // never being prepared and not from lacking a driver.
        drawn->m_driver = unseen->m_driver = table;
        drawn->PrepeareRenderSet();
        CPolygonsGrid* grid = drawn->GetPatch(0)->GetPolygonsGrid();
        SRenderSet* set = grid->GetRenderSet(0);
        ASSERT_NE(set, nullptr);
        ASSERT_NE(set->m_vertices32, nullptr);
        // Copied before the release, so the later comparison is with the original build. The end
        // pointer is advanced in whole vertices before the cast, which makes the range vertex
        // count times vertex size in bytes.
        const std::vector<std::uint8_t> built(reinterpret_cast<const std::uint8_t*>(set->m_vertices32),
                                              reinterpret_cast<const std::uint8_t*>(set->m_vertices32 + set->m_vertexCount));

        world.ReleaseAllWJObjectsDriverBuffers();
        EXPECT_EQ(set->m_driverRecord, nullptr);
        // The flag stays set because only the driver's copy is gone; the vertices in memory remain
        // for the upload.
        EXPECT_EQ(drawn->m_renderSetPrepared, 1);
        ASSERT_EQ(table->ResetView(0, KeyOf(&window), &window, 0, 0), 1);
        world.UploadAllWJObjectsRenderSets();

        // The same pointer shows that the set was kept and not built anew.
        ASSERT_EQ(grid->GetRenderSet(0), set);
        ASSERT_NE(set->m_driverRecord, nullptr);
        ASSERT_NE(set->m_driverRecord->vertexBuffer, nullptr);
        ASSERT_NE(set->m_driverRecord->indexBuffer, nullptr);
        void* bytes = nullptr;
        // Offset 0 with size 0 locks the whole buffer, and a negative result means failure. The
        // comparison below is an EXPECT, so a mismatch still reaches Unlock before the set is
        // drawn.
        ASSERT_GE(set->m_driverRecord->vertexBuffer->Lock(0, 0, &bytes, D3DLOCK_READONLY), 0);
        EXPECT_EQ(std::memcmp(bytes, built.data(), built.size()), 0) << "the new device got other bytes";
        set->m_driverRecord->vertexBuffer->Unlock();
        ASSERT_EQ(Begin(&window), 1);
        EXPECT_EQ(table->DrawIndexedVIB(set), 1);
        EndAndPresent();

        // The upload walks all the world's objects, yet must not prepare one that had no render
        // set.
        EXPECT_EQ(unseen->m_renderSetPrepared, 0);
        EXPECT_EQ(unseen->GetPatch(0)->GetPolygonsGrid()->GetRenderSet(0), nullptr);
        world.DestroyAllWJObjectsVIB();
        world.DeleteAll();
    }
}
