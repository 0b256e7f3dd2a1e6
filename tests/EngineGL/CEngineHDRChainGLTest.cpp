// The engine's HDR chain through the built driver with the shipped shader
// files: scenes of known linear values drawn into the HDR scene target, the
// chain run as the perspective scene runs it, and the view's pixels compared
// with what the shaders' formulas give.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Engine/CHDRLighting.h"
#include "WJEngine2/Engine/CShader.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/EngineGL/HDRChainFixture.h"
#include "tests/support/WorldFixtures.h"

namespace {

using namespace hdrchain;

constexpr int kGlareNatural = 2;

// The scene of a frame: a rectangle (pixels, right and bottom excluded) of a
// linear grey value over black.
struct Square {
    int left, top, right, bottom;
    float value;
};

class CEngineHDRChainGL : public HDRChainGLTest {
protected:
    void SetUp() override {
        HDRChainGLTest::SetUp();
        if (HasFatalFailure()) return;
        MakeDeviceResources();
        table->EndScene();
        ASSERT_NE(engine.hdrLighting, nullptr);
        ASSERT_EQ(engine.hdrLighting->initialised, 1);
        world().hdrSettings.Key = 0.18f;
        world().hdrSettings.GlareType = kGlareDisable;
    }

    // What the device holds: the world's shaders and full-screen quad, the
    // chain's targets and the test's own shader, made as a view makes them
    // after a reset.
    void MakeDeviceResources() {
        MakeWorldResources();
        square = Shader("square.psh", kSquareShader, CShader::kPixelShader, 0);
        ASSERT_NE(square, nullptr);
    }
    void ReleaseDeviceResources() override {
        ReleaseShader(square);
        HDRChainGLTest::ReleaseDeviceResources();
    }

    // One frame: the scene (the square over black) drawn into the HDR scene
    // target, then the chain in the perspective scene's order into the view.
    void Frame(const Square& s) {
        ASSERT_EQ(Begin(&window), 1);
        // As a frame starts: the view and its depth cleared. (The screen quad
        // switches the depth test on after it draws, and some passes of the
        // chain draw several quads without switching it off again.)
        table->Clear(0, 0, 0, 255, 1, 1, 0);
        engine.BeginHDRScene();
        const float w = static_cast<float>(engine.hdrLighting->scene->m_width);
        const float h = static_cast<float>(engine.hdrLighting->scene->m_height);
        const float value[4] = {s.value, s.value, s.value, 1};
        const float topLeft[4] = {s.left / w, s.top / h, 0, 0};
        const float bottomRight[4] = {s.right / w, s.bottom / h, 0, 0};
        table->SetDepthState(2, 2, 4);
        table->SetAlphaTest(2, 0, 0);
        table->SetAlphaBlend(2, 0, 0);
        ASSERT_EQ(table->SetPixelShader(square.get()), 1);
        table->SetPixelShaderConstant(0, value, 1);
        table->SetPixelShaderConstant(1, topLeft, 1);
        table->SetPixelShaderConstant(2, bottomRight, 1);
        table->DrawScreenQuad(0, 0, 1, 1);
        RunChain();
        EndAndPresent();
    }
    int Grey(int x, int y) const { return static_cast<int>(window.Pixel(x, y) >> 8 & 0xFF); }

    std::unique_ptr<CShader> square;
};

// The tone-mapped level of a uniform grey scene of value v once the eye has
// adapted to it: the measured luminance of the log average is 0.0001 + v.
double AdaptedLevel(double v, double key, double adapted) {
    const double x = v * key / (adapted + 0.001);
    return 255 * x / (1 + x);
}

}  // namespace

TEST_F(CEngineHDRChainGL, AUniformSceneIsToneMappedForTheKeyAtTheFirstAdaptation) {
    const struct {
        float value, key;
    } cases[] = {{0.125f, 0.18f}, {0.5f, 0.18f}, {4.0f, 0.18f}, {4.0f, 0.6f}};
    for (const auto& c : cases) {
        SCOPED_TRACE("value " + std::to_string(c.value) + ", key " + std::to_string(c.key));
        // A new set of targets: its first adaptation takes the measurement.
        ASSERT_EQ(Begin(&window), 1);
        engine.InitHDRLighting();
        table->EndScene();
        world().hdrSettings.Key = c.key;
        Frame({0, 0, kWidth, kHeight, c.value});
        const double expected = AdaptedLevel(c.value, c.key, 0.0001 + c.value);
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{95, 63}, std::pair{48, 32}, std::pair{10, 50}}) {
            const std::uint32_t pixel = window.Pixel(x, y);
            for (int channel = 0; channel < 3; ++channel)
                EXPECT_NEAR(static_cast<int>(pixel >> (8 * channel) & 0xFF), expected, 3) << x << "," << y;
        }
    }
}

TEST_F(CEngineHDRChainGL, ABrightSquareBloomsAroundItWhenBloomIsOn) {
    const struct {
        const char* what;
        int bloom, glare, glareType;
        bool lit;  // the pixels around the square
    } cases[] = {
        {"bloom off", 0, 0, kGlareDisable, false},
        {"bloom on, Disable", 1, 0, kGlareDisable, true},
        {"bloom on, Natural", 1, 0, kGlareNatural, true},
        {"bloom off, Natural", 0, 0, kGlareNatural, false},
        {"bloom and glare on, SnowCross", 1, 1, kGlareSnowCross, true},
    };
    const Square square{40, 24, 56, 40, 8.0f};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine.bloom = c.bloom;
        engine.glare = c.glare;
        world().hdrSettings.GlareType = c.glareType;
        Frame(square);
        // The square itself is white whatever the effects.
        EXPECT_GE(Grey(48, 32), 250);
        // A ring a few pixels out: lit only by the bloom.
        for (const auto& [x, y] : {std::pair{34, 32}, std::pair{61, 32}, std::pair{48, 19}, std::pair{48, 45}}) {
            if (c.lit) {
                EXPECT_GT(Grey(x, y), 20) << x << "," << y;
            } else {
                EXPECT_LE(Grey(x, y), 2) << x << "," << y;
            }
        }
        // Far from the square the scene stays dark without glare streaks.
        if (c.glare == 0) {
            EXPECT_LE(Grey(2, 2), c.lit ? 12 : 2);
        }
    }
}

TEST_F(CEngineHDRChainGL, TheBloomFollowsTheSquare) {
    engine.bloom = 1;
    const Square left{8, 24, 24, 40, 8.0f}, right{72, 24, 88, 40, 8.0f};
    // Points just outside each square's inner edge.
    const int nearLeft = 29, nearRight = 66;
    Frame(left);
    EXPECT_GE(Grey(16, 32), 250);
    const int leftNearLeft = Grey(nearLeft, 32), leftNearRight = Grey(nearRight, 32);
    Frame(right);
    EXPECT_GE(Grey(80, 32), 250);
    const int rightNearLeft = Grey(nearLeft, 32), rightNearRight = Grey(nearRight, 32);
    EXPECT_GT(leftNearLeft, rightNearLeft + 20);
    EXPECT_GT(rightNearRight, leftNearRight + 20);
}

TEST_F(CEngineHDRChainGL, TheAdaptedLuminanceApproachesAChangedSceneAsTheFormulaSays) {
    // A rate of 1 - exp(-15 / 30) a frame.
    world().hdrSettings.TimeAdaptation = 15.0f;
    const double rate = 1 - std::exp(-15.0 / 30.0);
    const float before = 0.125f, after = 1.0f;
    Frame({0, 0, kWidth, kHeight, before});
    double adapted = 0.0001 + before;
    EXPECT_NEAR(Grey(48, 32), AdaptedLevel(before, 0.18, adapted), 3);
    for (int frame = 1; frame <= 6; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        Frame({0, 0, kWidth, kHeight, after});
        adapted += (0.0001 + after - adapted) * rate;
        EXPECT_NEAR(Grey(48, 32), AdaptedLevel(after, 0.18, adapted), 3);
    }
    // Still brighter than the level of full adaptation after six frames.
    EXPECT_GT(Grey(48, 32), AdaptedLevel(after, 0.18, 0.0001 + after) + 1);
}

TEST_F(CEngineHDRChainGL, TargetsFollowTheViewAfterAReset) {
    ReleaseDeviceResources();
    window.Resize(121, 83);
    ASSERT_EQ(table->ResetView(0, KeyOf(&window), &window, 121, 83), 1);
    ASSERT_EQ(Begin(&window), 1);
    MakeDeviceResources();
    table->EndScene();
    const CHDRLighting& hdr = *engine.hdrLighting;
    ASSERT_EQ(hdr.initialised, 1);
    EXPECT_EQ(hdr.scene->m_width, 121u);
    EXPECT_EQ(hdr.scene->m_height, 83u);
    // Crop 120 x 80: a quarter of 30 x 20, bright pass 32 x 22, bloom source
    // 17 x 12.
    EXPECT_EQ(hdr.scaledScene->m_width, 30u);
    EXPECT_EQ(hdr.scaledScene->m_height, 20u);
    EXPECT_EQ(hdr.brightPass->m_width, 32u);
    EXPECT_EQ(hdr.bloomSource->m_height, 12u);
    // The chain draws at the new size (a GL error would abort the test).
    Frame({0, 0, 121, 83, 0.5f});
    ASSERT_EQ(window.frameWidth, 121);
    EXPECT_NEAR(Grey(120, 82), AdaptedLevel(0.5, 0.18, 0.5001), 3);
}

// A whole perspective frame with "Full Scene HDR": a world of one object
// behind the camera (without render sets) whose sun lies far ahead; the light source pass draws the sun sphere into the HDR
// scene in the HDR sun colour, moved in before the far plane, and the chain
// turns it into a white disc in the view's centre with bloom around it.
TEST_F(CEngineHDRChainGL, AFullSceneHDRFrameShowsTheSunAsABrightLightSource) {
    ASSERT_EQ(Begin(&window), 1);
    world().CreateVIB();
    table->EndScene();
    ASSERT_NE(world().sunSphereObject, nullptr);
    AddGridObject(world(), {{WorldPoint(-1, -1, -50), WorldPoint(-1, 1, -50), WorldPoint(1, 1, -50),
                             WorldPoint(1, -1, -50)}});
    world().CalcWJObjectNum();
    world().sunRadius = 100.0f;
    world().worldLight.Position[0] = 0;
    world().worldLight.Position[1] = 0;
    world().worldLight.Position[2] = 5000;
    CCamera camera;
    camera.SetViewType(CCamera::kPerspective);
    camera.SetViewportWidth(kWidth);
    camera.SetViewportHeight(kHeight);
    camera.position.Set(0, 0, 0);
    camera.farDistance = 1000;
    CVector3 direction(0, 0, 1);
    CVector3 side(1, 0, 0);
    camera.SetOrientation(&direction, &side);
    engine.currentCamera = &camera;
    engine.hdrMode = 2;
    engine.bloom = 1;
    for (int frame = 0; frame < 2; ++frame) {
        ASSERT_EQ(Begin(&window), 1);
        table->ClearDefault();
        engine.SetupPerspectiveView();
        engine.RenderPerspectiveScene();
        EndAndPresent();
    }
    // Moved in to (far - 2 r) x 0.95 along the view direction.
    EXPECT_FLOAT_EQ(world().sunSphereObject->m_objectMatrix.m[14], 760.0f);
    EXPECT_GE(Grey(48, 32), 250);
    // The bloom falls off around the disc to the view's edge.
    EXPECT_GE(Grey(48, 24), 12);
    EXPECT_GT(Grey(40, 32), Grey(20, 32) + 5);
    EXPECT_LE(Grey(1, 32), 3);
    engine.currentCamera = nullptr;
}
