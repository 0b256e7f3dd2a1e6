// The shadow maps of the caster-over-a-plane world drawn through the built
// driver with the shipped shader files: the plane's map is dark where the
// caster's shadow falls and white far from it (a GL error aborts the run).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/Tools/CLightCompiler.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/DriverFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/WorldFixtures.h"


namespace {

class CLightCompilerShadowMapsGL : public wjtest::DriverTest {};

// Red, green and blue of texel (column, row) of a 32-bit map.
int Brightness(const CTexture& map, std::uint32_t column, std::uint32_t row) {
    const std::uint8_t* p = map.m_pixels + (static_cast<std::size_t>(row) * map.m_width + column) * 4;
    return (p[0] + p[1] + p[2]) / 3;
}

}  // namespace

TEST_F(CLightCompilerShadowMapsGL, CasterDarkensThePlaneWhereItsShadowFalls) {
    ASSERT_EQ(MakeView(&window), 0);
    // Resources are made on the view of the last scene.
    ASSERT_EQ(Begin(&window), 1);
    table->EndScene();
    LogCapture log;
    {
        CWorld world;
        world.driver = table;
        SCasterOverPlane scene = AddCasterOverPlane(world);
        ASSERT_NE(scene.caster, nullptr);
        const std::string folder = WJ_SHADER_FOLDER;
        ASSERT_EQ(world.LoadVertexShaders((folder + "/vs").c_str()), 1);
        ASSERT_EQ(world.LoadPixelShaders((folder + "/ps").c_str()), 1);
        world.CreateDriverVertexShaders();
        world.CreateDriverPixelShaders();
        // The caster pass draws grids that show a main texture.
        CTexturePack* pack = world.CreateNewTexturePack();
        CTexture* white = pack->AddNewTexture();
        ASSERT_TRUE(white->SetName("white.tga"));
        white->m_width = white->m_height = 4;
        white->m_bitsPerPixel = 32;
        white->m_format = CTexture::kRaw;
        std::uint8_t* pixels = white->AllocatePixels(64);
        ASSERT_NE(pixels, nullptr);
        for (int i = 0; i < 64; ++i) pixels[i] = 255;
        pack->CreateDriverTextures(table);
        scene.CasterGrid()->m_mainTexture = white;

        CLightCompiler compiler;
        compiler.m_world = &world;
        compiler.m_driverTable = table;
        compiler.shadowMapWidth = compiler.shadowMapHeight = 64;
        compiler.shadowBrightness = 0.25f;
        compiler.CompileShadowMaps();

        const CTexture* map = scene.PlaneGrid()->m_shadowMapTexture;
        ASSERT_NE(map, nullptr) << log.Text();
        ASSERT_EQ(map->m_width, 64u);
        ASSERT_NE(map->m_pixels, nullptr);
        // The shadow covers the plane over x 0.45 .. 1.55, z 1.45 .. 2.55;
        // the map shows the plane at (x / 4, z / 4).
        EXPECT_LT(Brightness(*map, 16, 32), 200);
        EXPECT_EQ(Brightness(*map, 56, 56), 255);
        EXPECT_EQ(Brightness(*map, 40, 8), 255);
        // The quad under the shadow's centre (x 0 .. 1, z 2 .. 3) shows it.
        const CPolygon* shadowed = scene.PlaneGrid()->GetPolygon(9);
        EXPECT_EQ(shadowed->GetTexture(2), map);
        EXPECT_EQ(shadowed->m_shaderCode & 0x4, 0x4u);
        EXPECT_EQ(log.Text().find("Error"), std::string::npos) << log.Text();

        world.ReleaseAllDriverTextures();
        world.ReleaseDriverVertexShaders();
        world.ReleaseDriverPixelShaders();
        world.DeleteAll();
    }
}
