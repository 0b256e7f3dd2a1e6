// The 2D modeller's drawing through the built driver: a plain edge and a
// selected vertex land on the pixels the engine computes, on black.
#include <gtest/gtest.h>

#include <cstdint>

#include "WJEngine2/2DEngine/C2DMEngine.h"
#include "WJEngine2/2DEngine/C2DPolygon.h"
#include "WJEngine2/2DEngine/C2DPolygonsGrid.h"
#include "WJEngine2/2DEngine/C2DShapeObject.h"
#include "WJEngine2/2DEngine/C2DWorld.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "tests/support/DriverFixture.h"

namespace {

constexpr int k2DWidth = 320;
constexpr int k2DHeight = 240;

C2DVertex V(float x, float y) {
    C2DVertex v;
    v.x = x;
    v.y = y;
    return v;
}

class C2DMEngineRenderGL : public wjtest::DriverTest {
protected:
    void SetUp() override {
        wjtest::DriverTest::SetUp();
        window.Resize(k2DWidth, k2DHeight);
    }
    std::uint32_t At(int x, int y) const { return wjtest::Rgb(window.Pixel(x, y)); }
};

TEST_F(C2DMEngineRenderGL, EdgesAndVerticesLandOnTheirPixels) {
    ASSERT_EQ(MakeView(&window, 0), 0);
    C2DMEngine modeller;
    ASSERT_TRUE(modeller.Init());
    modeller.m_driverTable = table;
    // The square (100, 100)-(200, 180) at half a pixel per unit from pixel
    // (160, 120): pixels x 210..260, y 70 (bottom) to 30 (top); the lattice
    // steps span 1 and 5 pixels and are not drawn.
    C2DPolygonsGrid* grid = modeller.m_2DWorld->CreateNew2DShapeObject()->CreateNew2DPolyognsGrid();
    const C2DVertex square[] = {V(100, 100), V(200, 100), V(200, 180), V(100, 180)};
    ASSERT_NE(grid->AddPolygon(square, 4), nullptr);
    grid->SetVertexSelected(2, true);  // (200, 180): pixel (260, 30)
    CCamera camera;
    camera.SetViewType(CCamera::kFront);
    camera.SetViewportWidth(k2DWidth);
    camera.SetViewportHeight(k2DHeight);
    camera.SetScaleX(0.5f);
    camera.SetScaleY(0.5f);
    camera.SetScreenOffset(160.0f, 120.0f);

    ASSERT_EQ(Begin(&window), 1);
    modeller.Render(&camera);
    EndAndPresent();
    ASSERT_EQ(window.frameWidth, k2DWidth);

    struct Probe {
        const char* what;
        int x, y;
        std::uint32_t rgb;
    } probes[] = {
        {"bottom edge", 235, 70, 0x3AA0BA},
        {"left edge", 210, 50, 0x3AA0BA},
        {"selected vertex", 260, 30, 0xFF0A0A},
        {"plain vertex", 210, 70, 0xF18C19},
        {"inside the square", 235, 50, 0x000000},
        {"background", 60, 200, 0x000000},
    };
    for (const Probe& p : probes) EXPECT_EQ(At(p.x, p.y), p.rgb) << p.what << " at " << p.x << ", " << p.y;
}

}  // namespace
