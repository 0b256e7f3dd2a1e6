// Render states, lights and the material through the built driver, seen in
// drawn pixels: blending, alpha and depth tests, culling, fog, the clip plane
// and fixed-function lighting computed here from Direct3D 9's formulas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "WJEngine2/Foundation/CGeomPlane.h"
#include "tests/render-driver/DriverDrawTestSupport.h"

namespace {

using wjtest::Rgb;

struct Rgba {
    double red, green, blue, alpha;  // 0..1
};

class DriverStatesTest : public wjtest::DriverDrawTest {
protected:
    // The screen layout and the 2D states of the point slots (lighting and
    // depth test off, stage 0 selecting the vertex colour), without a
    // visible pixel.
    void ScreenLayout() { table->DrawPoint2D(-10, -10, 1.0f, 0, 0, 0); }
    // Fills the screen rectangle [x0, x1) x [y0, y1) at depth z in the draw
    // colour.
    void Fill(float x0, float y0, float x1, float y1, float z = 0.5f) {
        const float points[12] = {x0, y0, z, x1, y0, z, x1, y1, z, x0, y1, z};
        EXPECT_EQ(table->DrawScreenPolygon(points, 4), 1);
    }
    static int Byte(double value) { return static_cast<int>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0)); }
};

// Blend factors of the program's codes 1 to 10.
Rgba Factor(int code, const Rgba& s, const Rgba& d) {
    switch (code) {
    case 1: return {0, 0, 0, 0};
    case 2: return {1, 1, 1, 1};
    case 3: return s;
    case 4: return {1 - s.red, 1 - s.green, 1 - s.blue, 1 - s.alpha};
    case 5: return {s.alpha, s.alpha, s.alpha, s.alpha};
    case 6: return {1 - s.alpha, 1 - s.alpha, 1 - s.alpha, 1 - s.alpha};
    case 7: return d;
    case 8: return {1 - d.red, 1 - d.green, 1 - d.blue, 1 - d.alpha};
    case 9: return {d.alpha, d.alpha, d.alpha, d.alpha};
    default: return {1 - d.alpha, 1 - d.alpha, 1 - d.alpha, 1 - d.alpha};
    }
}

TEST_F(DriverStatesTest, EachBlendCodeAsSourceAndAsDestination) {
    const int kS[4] = {200, 60, 120, 100};
    const int kD[4] = {100, 180, 220, 160};
    const Rgba s = {kS[0] / 255.0, kS[1] / 255.0, kS[2] / 255.0, kS[3] / 255.0};
    const Rgba d = {kD[0] / 255.0, kD[1] / 255.0, kD[2] / 255.0, kD[3] / 255.0};
    CTexture* target = NewTexture(8, 8, 32);
    ASSERT_EQ(table->CreateRenderTargetTexture(target), 1);
    for (bool asSource : {true, false}) {
        for (int code = 1; code <= 10; ++code) {
            SCOPED_TRACE(testing::Message() << (asSource ? "source " : "destination ") << code);
            ASSERT_EQ(table->PushRenderTarget(target), 1);
            table->Clear(kD[0], kD[1], kD[2], kD[3], 1, 0, 0);
            ScreenLayout();
            // The other factor is zero, so the result is one factor times its colour.
            EXPECT_EQ(table->SetAlphaBlend(1, asSource ? code : 1, asSource ? 1 : code), 1);
            table->SetDrawColourRGBA(kS[0], kS[1], kS[2], kS[3]);
            Fill(0, 0, 8, 8);
            table->SetAlphaBlend(2, 0, 0);
            ASSERT_EQ(table->PopRenderTarget(), 1);
            ASSERT_EQ(table->ReadBackRenderTarget(target), 1);
            ASSERT_EQ(table->CreateRenderTargetTexture(target), 1);
            const Rgba f = Factor(code, s, d);
            const Rgba& c = asSource ? s : d;
            const std::uint8_t* p = target->m_pixels + 4 * (4 * 8 + 4);
            EXPECT_NEAR(p[2], Byte(c.red * f.red), 2);
            EXPECT_NEAR(p[1], Byte(c.green * f.green), 2);
            EXPECT_NEAR(p[0], Byte(c.blue * f.blue), 2);
            EXPECT_NEAR(p[3], Byte(c.alpha * f.alpha), 2);
        }
    }
}

TEST_F(DriverStatesTest, AlphaTestComparesWithTheReference) {
    // For alpha below, at and above the reference 128: drawn or not.
    struct Case {
        int comparison;
        bool below, at, above;
    };
    const Case cases[] = {{1, false, false, false}, {2, true, false, false}, {3, false, true, false},
                          {4, true, true, false},   {5, false, false, true}, {6, true, false, true},
                          {7, false, true, true},   {8, true, true, true}};
    ClearBlack();
    ScreenLayout();
    int x = 0;
    for (const Case& c : cases) {
        ASSERT_EQ(table->SetAlphaTest(1, 128, c.comparison), 1);
        int y = 0;
        for (int alpha : {100, 128, 200}) {
            table->SetDrawColourRGBA(255, 255, 255, static_cast<unsigned>(alpha));
            Fill(static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + 4), static_cast<float>(y + 4));
            y += 4;
        }
        x += 4;
    }
    // Switch 3 and an unknown comparison set only the reference: the test
    // stays on with "greater or equal", now against 250.
    ASSERT_EQ(table->SetAlphaTest(1, 128, 7), 1);
    ASSERT_EQ(table->SetAlphaTest(3, 250, 9), 1);
    table->SetDrawColourRGBA(255, 0, 0, 200);
    Fill(40, 0, 44, 4);
    table->SetDrawColourRGBA(0, 255, 0, 250);
    Fill(44, 0, 48, 4);
    table->SetAlphaTest(2, 0, 0);
    EndAndPresent();
    x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comparison);
        EXPECT_EQ(Rgb(window.Pixel(x + 1, 1)) != 0, c.below);
        EXPECT_EQ(Rgb(window.Pixel(x + 1, 5)) != 0, c.at);
        EXPECT_EQ(Rgb(window.Pixel(x + 1, 9)) != 0, c.above);
        x += 4;
    }
    EXPECT_EQ(Rgb(window.Pixel(41, 1)), 0u);
    EXPECT_EQ(Rgb(window.Pixel(45, 1)), 0x00FF00u);
}

TEST_F(DriverStatesTest, DepthComparisonsAgainstADrawnDepth) {
    // A second fill at depth 0.3, 0.5 or 0.7 over one at 0.5: drawn or not.
    struct Case {
        int comparison;
        bool nearer, same, farther;
    };
    const Case cases[] = {{1, false, false, false}, {2, true, false, false}, {3, false, true, false},
                          {4, true, true, false},   {5, false, false, true}, {6, true, false, true},
                          {7, false, true, true},   {8, true, true, true}};
    ClearBlack();
    ScreenLayout();
    int x = 0;
    for (const Case& c : cases) {
        int y = 0;
        for (float z : {0.3f, 0.5f, 0.7f}) {
            table->SetDepthState(1, 1, 8);
            table->SetDrawColour(0, 0, 255);
            Fill(static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + 4), static_cast<float>(y + 4));
            ASSERT_EQ(table->SetDepthState(1, 2, c.comparison), 1);
            table->SetDrawColour(0, 255, 0);
            Fill(static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + 4), static_cast<float>(y + 4), z);
            y += 4;
        }
        x += 4;
    }
    EndAndPresent();
    x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comparison);
        EXPECT_EQ(Rgb(window.Pixel(x + 1, 1)), c.nearer ? 0x00FF00u : 0x0000FFu);
        EXPECT_EQ(Rgb(window.Pixel(x + 1, 5)), c.same ? 0x00FF00u : 0x0000FFu);
        EXPECT_EQ(Rgb(window.Pixel(x + 1, 9)), c.farther ? 0x00FF00u : 0x0000FFu);
        x += 4;
    }
}

TEST_F(DriverStatesTest, CullCodesKeepTheRightWindings) {
    struct Case {
        int code;
        bool clockwise, counterClockwise;
    };
    for (const Case& c : {Case{1, true, true}, Case{2, false, true}, Case{3, true, false}}) {
        SCOPED_TRACE(c.code);
        ClearBlack();
        ScreenLayout();
        ASSERT_EQ(table->SetCullMode(c.code), 1);
        table->SetDrawColour(255, 255, 255);
        // Clockwise on the screen (y down), then counter-clockwise.
        const float cw[9] = {0, 0, 0.5f, 20, 0, 0.5f, 0, 20, 0.5f};
        const float ccw[9] = {40, 0, 0.5f, 40, 20, 0.5f, 60, 0, 0.5f};
        table->DrawScreenPolygon(cw, 3);
        table->DrawScreenPolygon(ccw, 3);
        table->SetCullMode(1);
        EndAndPresent();
        EXPECT_EQ(Rgb(window.Pixel(3, 3)) != 0, c.clockwise);
        EXPECT_EQ(Rgb(window.Pixel(43, 3)) != 0, c.counterClockwise);
        ASSERT_EQ(Begin(&window), 1);
    }
}

TEST_F(DriverStatesTest, LinearFogAtAKnownDepthInTableAndVertexForm) {
    // Fog from 0 to 1 over depth; the polygon at depth 0.25 keeps 3/4 of
    // its grey 0xAA and takes 1/4 of the fog colour. Without table fog, mode
    // 3 (exponential) becomes linear vertex fog.
    struct Case {
        const char* caps;
        int mode;
    };
    for (const Case& c : {Case{"", 2}, Case{"vertex-fog", 3}}) {
        SCOPED_TRACE(c.caps);
        EndAndPresent();
        Recreate(c.caps);
        IdentityCamera();
        ClearBlack();
        ScreenLayout();
        ASSERT_EQ(table->SetFog(c.mode, 0, 0.0f, 1.0f, 0.5f, 0, 255), 1);
        ASSERT_EQ(table->DrawPolygon(SquarePolygon(0.5f, 0.25f), 1, 0), 1);
        table->SetFog(1, 0, 0.0f, 1.0f, 0.5f, 0, 0);
        EndAndPresent();
        const std::uint32_t pixel = window.Pixel(48, 32);
        EXPECT_NEAR(static_cast<int>(pixel >> 16 & 0xFF), Byte(0.75 * 0xAA / 255.0), 2);
        EXPECT_NEAR(static_cast<int>(pixel & 0xFF), Byte(0.75 * 0xAA / 255.0 + 0.25), 2);
        ASSERT_EQ(Begin(&window), 1);
    }
}

TEST_F(DriverStatesTest, FilterCodesPointLinearAndAnisotropic) {
    Recreate("no-dxt");
    // Red and green texels stretched over the frame: point sampling shows
    // either, linear (and anisotropic, at least as good) mixes them.
    CTexture* pair = UniformTexture(2, 1, 32, 0xFFFF0000);
    pair->m_pixels[5] = 0xFF;
    pair->m_pixels[6] = 0x00;
    ASSERT_EQ(table->CreateTexture(pair, 1), 1);
    for (int code : {1, 2, 3}) {
        SCOPED_TRACE(code);
        ClearBlack();
        table->SetDefaultTextureStages();
        table->SetDepthState(2, 2, 0);
        ASSERT_EQ(table->SetTextureFilter(0, code, code), 1);
        table->SetTextureAddress(0, 1, 1);
        table->SetTexture(0, pair);
        table->DrawScreenQuad(0.0f, 0.0f, 1.0f, 1.0f);
        EndAndPresent();
        const std::uint32_t middle = window.Pixel(47, 32);
        const bool mixed = (middle >> 16 & 0xFF) > 0x20 && (middle >> 8 & 0xFF) > 0x20;
        EXPECT_EQ(mixed, code != 1) << std::hex << middle;
        ASSERT_EQ(Begin(&window), 1);
    }
}

TEST_F(DriverStatesTest, ClipPlaneCutsAQuadAlongItsLine) {
    IdentityCamera();
    ClearBlack();
    ScreenLayout();
    CGeomPlane plane;
    plane.normal.Set(1.0f, 0.0f, 0.0f);
    plane.d = 0.0f;
    ASSERT_EQ(table->SetClipPlane(&plane), 1);
    ASSERT_EQ(table->EnableClipPlane(1), 1);
    table->DrawPolygon(SquarePolygon(0.5f, 0.5f), 1, 0);
    ASSERT_EQ(table->EnableClipPlane(2), 1);
    table->DrawPolygon(SquarePolygon(0.25f, 0.5f), 0, 0);
    EndAndPresent();
    // x >= 0 kept: the right half of the square (screen 48 to 72) only.
    EXPECT_EQ(Rgb(window.Pixel(30, 20)), 0u);
    EXPECT_EQ(Rgb(window.Pixel(47, 20)), 0u);
    EXPECT_EQ(Rgb(window.Pixel(49, 20)), 0xAAAAAAu);
    EXPECT_EQ(Rgb(window.Pixel(70, 20)), 0xAAAAAAu);
    EXPECT_EQ(table->SetClipPlane(nullptr), 0);
}

// Lights against Direct3D's lighting formulas on a small square at depth 0.5
// facing the camera: all four corners are lit alike, so the pixel holds the
// corner value. Diffuse material from the vertex colour 0xAA, no ambient.
class DriverLightingTest : public DriverStatesTest {
protected:
    void SetUp() override {
        DriverStatesTest::SetUp();
        IdentityCamera();
        white = UniformTexture(4, 4, 32, 0xFFFFFFFF);
        ASSERT_EQ(table->CreateTexture(white, 1), 1);
    }
    // The grey of the square's centre with the light at index 0 enabled.
    int LitGrey(const SWorldLight& light, bool lighting = true) {
        ClearBlack();
        ScreenLayout();
        table->SetDefaultTextureStages();
        table->SetTexture(0, white);
        EXPECT_EQ(table->EnableLighting(lighting ? 1 : 2), 1);
        EXPECT_EQ(table->SetLight(0, &light), 1);
        EXPECT_EQ(table->EnableLight(0, 1), 1);
        table->DrawPolygon(SquarePolygon(kHalf, 0.5f), 1, 1);
        table->EnableLight(0, 2);
        table->EnableLighting(2);
        EndAndPresent();
        EXPECT_EQ(Begin(&window), 1);
        return static_cast<int>(window.Pixel(48, 32) & 0xFF);
    }
    static SWorldLight Light(std::uint8_t type) {
        SWorldLight light;
        light.Type = type;
        for (float* colour : {light.Ambient, light.Specular}) std::fill(colour, colour + 4, 0.0f);
        std::fill(light.Diffuse, light.Diffuse + 4, 1.0f);
        light.Position[0] = light.Position[1] = light.Position[2] = 0.0f;
        light.Direction[0] = light.Direction[1] = 0.0f;
        light.Direction[2] = 1.0f;
        light.Range = 10.0f;
        light.Attenuation0 = 1.0f;
        light.Attenuation1 = 2.0f;
        light.Attenuation2 = 0.0f;
        light.Falloff = 1.0f;
        return light;
    }
    // A point light at the origin seen from a corner (kHalf, kHalf, 0.5).
    static double PointValue(const SWorldLight& light) {
        const double distance = std::sqrt(2.0 * kHalf * kHalf + 0.25);
        const double facing = 0.5 / distance;
        const double attenuation =
            1.0 / (light.Attenuation0 + light.Attenuation1 * distance + light.Attenuation2 * distance * distance);
        return 0xAA / 255.0 * facing * attenuation;
    }
    static constexpr float kHalf = 0.1f;
    CTexture* white = nullptr;
};

TEST_F(DriverLightingTest, DirectionalPointAndSpotLights) {
    SWorldLight directional = Light(SWorldLight::kDirectional);
    // 60 degrees from the normal: half the diffuse.
    directional.Direction[0] = std::sqrt(3.0f) / 2.0f;
    directional.Direction[2] = 0.5f;
    EXPECT_NEAR(LitGrey(directional), Byte(0xAA / 255.0 * 0.5), 2);

    SWorldLight point = Light(SWorldLight::kPoint);
    EXPECT_NEAR(LitGrey(point), Byte(PointValue(point)), 2);
    point.Range = 0.4f;  // the corners lie beyond it
    EXPECT_EQ(LitGrey(point), 0);

    // The corners lie 15.8 degrees off the spot's axis: inside a cone of
    // 34 degrees, outside one of 23.
    SWorldLight spot = Light(SWorldLight::kSpot);
    spot.Theta = 0.6f;
    spot.Phi = 0.8f;
    EXPECT_NEAR(LitGrey(spot), Byte(PointValue(spot)), 2);
    spot.Theta = 0.2f;
    spot.Phi = 0.4f;
    EXPECT_EQ(LitGrey(spot), 0);

    // Lighting off: stage 0 selects the (white) texture again instead of
    // modulating it with the lit colour.
    EXPECT_EQ(LitGrey(point, false), 0xFF);
}

TEST_F(DriverLightingTest, LightRecordsRoundTripAndKeepTheirTypeForUnknownOnes) {
    SWorldLight spot = Light(SWorldLight::kSpot);
    spot.Ambient[1] = 0.25f;
    spot.Specular[2] = 0.75f;
    spot.Theta = 0.3f;
    ASSERT_EQ(table->SetLight(1, &spot), 1);
    SWorldLight unknown = Light(7);
    unknown.Range = 3.0f;
    ASSERT_EQ(table->SetLight(2, &unknown), 1);
    SWorldLight got;
    got.Type = 0;
    ASSERT_EQ(table->GetLight(1, &got), 1);
    EXPECT_EQ(got.Type, SWorldLight::kSpot);
    EXPECT_EQ(got.Ambient[1], 0.25f);
    EXPECT_EQ(got.Specular[2], 0.75f);
    EXPECT_EQ(got.Theta, 0.3f);
    ASSERT_EQ(table->GetLight(2, &got), 1);
    EXPECT_EQ(got.Type, SWorldLight::kSpot);  // kept from the light before
    EXPECT_EQ(got.Range, 3.0f);
    EXPECT_EQ(table->SetLight(8, &spot), 0);
    EXPECT_EQ(table->GetLight(8, &got), 0);
    EXPECT_EQ(table->EnableLight(8, 1), 0);
}

TEST_F(DriverLightingTest, MaterialRoundTripLeavesTheHdrColoursAlone) {
    SWorldMaterial material;
    for (int i = 0; i < 4; ++i) {
        material.Diffuse[i] = 0.1f * (i + 1);
        material.Ambient[i] = 0.2f * (i + 1);
        material.Specular[i] = 0.05f * (i + 1);
        material.Emissive[i] = 0.01f * (i + 1);
    }
    material.Power = 12.5f;
    ASSERT_EQ(table->SetMaterial(&material), 1);
    SWorldMaterial got;
    std::fill(got.HDRAmbient, got.HDRAmbient + 4, 9.0f);
    got.HDREmissive[3] = 7.0f;
    ASSERT_EQ(table->GetMaterial(&got), 1);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(got.Diffuse[i], material.Diffuse[i]);
        EXPECT_EQ(got.Ambient[i], material.Ambient[i]);
        EXPECT_EQ(got.Specular[i], material.Specular[i]);
        EXPECT_EQ(got.Emissive[i], material.Emissive[i]);
        EXPECT_EQ(got.HDRAmbient[i], 9.0f);
    }
    EXPECT_EQ(got.HDREmissive[3], 7.0f);
    EXPECT_EQ(got.Power, 12.5f);
}

TEST_F(DriverStatesTest, SlotsWithoutADeviceReturnZeroButTheDrawColourIsKept) {
    table->DestroyView(0, KeyOf(&window));
    EXPECT_EQ(table->SetAlphaBlend(1, 5, 6), 0);
    EXPECT_EQ(table->SetTextureAddress(0, 2, 2), 0);
    EXPECT_EQ(table->SetFog(2, 0, 0, 1, 1, 0, 0), 0);
    EXPECT_EQ(table->SetDepthBias(1.0f), 0);
    EXPECT_EQ(table->SetDrawColour(255, 0, 0), 1);
}

TEST_F(DriverStatesTest, StatesThatReturnAsTheirSlotsSay) {
    EXPECT_EQ(table->SetDepthBias(0.5f), 0);
    EXPECT_EQ(table->SetTextureAddress(8, 2, 2), 1);
    EXPECT_EQ(table->SetTextureAddress(0x100, 1, 1), 1);
    for (int mag : {1, 2, 3, 4})
        for (int min : {1, 2, 3, 0}) EXPECT_EQ(table->SetTextureFilter(0, mag, min), 1);
    EXPECT_EQ(table->SetCullMode(9), 1);
    EXPECT_EQ(table->SetFog(4, 10, 0.0f, 1.0f, 0.5f, 20, 30), 1);
    EXPECT_EQ(table->SetFog(1, 0, 0.0f, 1.0f, 0.5f, 0, 0), 1);
}

}  // namespace
