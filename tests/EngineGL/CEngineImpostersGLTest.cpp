// The imposter pass through the built driver with the shipped shader files:
// an object far enough to be drawn at level 0 shows its view-0 picture on
// its imposter quad, lit as the shader's header says, cut where the picture
// is transparent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/SWorldLight.h"
#include "WJEngine2/World/SWorldMaterial.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/DriverFixture.h"
#include "tests/support/WorldFixtures.h"

namespace {

constexpr int kImposterWidth = 96;
constexpr int kImposterHeight = 64;
// The picture of view 0: its left half transparent, its right half this
// colour; the other views' pictures are grey.
constexpr std::uint32_t kPicture = 0xFFC080F0;
constexpr int kBackground[3] = {30, 60, 90};

class CEngineImpostersGL : public wjtest::DriverTest {
protected:
    void SetUp() override {
        wjtest::DriverTest::SetUp();
        ASSERT_EQ(MakeView(&window), 0);
        ASSERT_EQ(Begin(&window), 1);
        engine.driverTable = table;
        engine.world = new CWorld;
        CWorld& world = *engine.world;
        world.driver = table;
        ASSERT_EQ(world.LoadVertexShaders((std::string(WJ_SHADER_FOLDER) + "/vs").c_str()), 1);
        ASSERT_EQ(world.LoadPixelShaders((std::string(WJ_SHADER_FOLDER) + "/ps").c_str()), 1);
        world.CreateDriverVertexShaders();
        world.CreateDriverPixelShaders();

        // The object: one quad at the origin; its imposter box 8 x 6 x 8.
        object = AddGridObject(world, {{WorldPoint(-1, -1, 0), WorldPoint(-1, 1, 0), WorldPoint(1, 1, 0),
                                        WorldPoint(1, -1, 0)}},
                               CWJObject::kInserted);
        ASSERT_NE(object, nullptr);
        object->m_objectMatrix.SetIdentity();
        object->m_centre.Set(0, 0, 0);
        object->m_orientedBox.extents[0] = 8;
        object->m_orientedBox.extents[1] = 6;
        object->m_orientedBox.extents[2] = 8;
        CTexturePack* pack = object->CreateTexturePack();
        ASSERT_NE(pack, nullptr);
        for (int view = 0; view < CWJObject::kImposterViews; ++view) {
            CTexture* picture = pack->AddNewTexture();
            ASSERT_NE(picture, nullptr);
            ASSERT_TRUE(picture->SetName(("imposter" + std::to_string(view)).c_str()));
            picture->m_width = picture->m_height = 4;
            picture->m_bitsPerPixel = 32;
            picture->m_format = CTexture::kRaw;
            std::uint8_t* pixels = picture->AllocatePixels(64);
            ASSERT_NE(pixels, nullptr);
            for (int i = 0; i < 16; ++i) {
                const std::uint32_t texel = view != 0 ? 0xFF808080u : i % 4 < 2 ? 0u : kPicture;
                for (int k = 0; k < 4; ++k) pixels[4 * i + k] = static_cast<std::uint8_t>(texel >> (8 * k));
            }
        }
        object->m_driver = table;
        object->PrepeareImpostersRenderSet();
        ASSERT_NE(object->GetImpostersRenderSet(0), nullptr);
        object->m_frameVisible = 1;
        object->m_imposterView = 0;
        world.CalcWJObjectNum();
        table->EndScene();

        // A white light straight in front, no fall-off; the imposter
        // material's ambient and diffuse; a sun intensity of 1.5.
        world.lightingOffsets = SWorldMaterial{};
        world.worldLight.Type = SWorldLight::kPoint;
        world.worldLight.Position[0] = 0;
        world.worldLight.Position[1] = 0;
        world.worldLight.Position[2] = -100;
        world.worldLight.Attenuation0 = 1;
        world.worldLight.Attenuation1 = 0;
        world.worldLight.Attenuation2 = 0;
        world.worldLight.Range = 100000;
        world.materials[151] = SWorldMaterial{};
        SetRGBA(world.materials[151].Ambient, 0.2f, 0.3f, 0.1f, 1);
        SetRGBA(world.materials[151].Diffuse, 0.4f, 0.3f, 0.2f, 1);
        world.hdrSettings.IntensityRed = world.hdrSettings.IntensityGreen = world.hdrSettings.IntensityBlue = 1.5f;
        // The emissive colour is another field: it must not reach the sun register.
        world.hdrSettings.EmissiveRed = world.hdrSettings.EmissiveGreen = world.hdrSettings.EmissiveBlue = 0.25f;

        camera.SetViewType(CCamera::kPerspective);
        camera.SetViewportWidth(kImposterWidth);
        camera.SetViewportHeight(kImposterHeight);
        camera.position.Set(0, 0, -20);
        camera.farDistance = 1000;
        CVector3 direction(0, 0, 1);
        CVector3 side(1, 0, 0);
        camera.SetOrientation(&direction, &side);
        engine.currentCamera = &camera;
    }
    void TearDown() override {
        if (object != nullptr) object->ReleaseImpostersRenderSet();
        engine.world->ReleaseDriverVertexShaders();
        engine.world->ReleaseDriverPixelShaders();
        delete engine.world;
        engine.world = nullptr;
        wjtest::DriverTest::TearDown();
    }
    void Frame() {
        ASSERT_EQ(Begin(&window), 1);
        table->Clear(kBackground[0], kBackground[1], kBackground[2], 255, 1, 1, 0);
        engine.SetupPerspectiveView();
        engine.RenderImposters();
        EndAndPresent();
    }
    int Level(int x, int y, int channel) const { return static_cast<int>(window.Pixel(x, y) >> (16 - 8 * channel) & 0xFF); }

    CEngine engine;
    CCamera camera;
    CWJObject* object = nullptr;
};

}  // namespace

TEST_F(CEngineImpostersGL, TheShaderPathShowsTheLitPictureWhereItIsOpaque) {
    const struct {
        const char* what;
        int level;
        bool drawn;
    } cases[] = {{"level 0", 0, true}, {"full detail", -1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine.hdrTarget = 1;
        object->m_levelOfDetail = c.level;
        Frame();
        // The quad spans x -4..4 at distance 20; its right half (x from 0 to
        // 4) is the opaque half of the picture; lit by N.L = 1 at the centre
        // row: picture x (ambient + diffuse x 1.5).
        const double light[3] = {0.2 + 0.4 * 1.5, 0.3 + 0.3 * 1.5, 0.1 + 0.2 * 1.5};
        for (int channel = 0; channel < 3; ++channel) {
            const double picture = (kPicture >> (16 - 8 * channel) & 0xFF) * light[channel];
            EXPECT_NEAR(Level(54, 32, channel), c.drawn ? std::min(picture, 255.0) : kBackground[channel], 3)
                << "opaque half, channel " << channel;
            EXPECT_EQ(Level(42, 32, channel), kBackground[channel]) << "transparent half, channel " << channel;
            EXPECT_EQ(Level(2, 2, channel), kBackground[channel]) << "outside, channel " << channel;
        }
    }
    engine.hdrTarget = 0;
}
