// Render targets, clears, fill modes, transforms and the screen projection:
// what reaches the device.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "DriverUnitFixture.h"
#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Textures/CTexture.h"
#include "render-driver/DriverHeap.h"

namespace {

using wjtest::DriverUnitTest;

// These tests check what render target, clear, fill mode, transform and projection calls send to
// Direct3D, using a recording device in place of a real one. Each test starts with a view of the
// 96 x 64 window current and its scene open. The fake logs device calls in d3d.calls, and an entry
// in d3d.failures makes the named call fail, so a test clears the log just before the step it
// examines. Textures go back through FreeResource at teardown, before the base class resets the
// driver state they depend on.
class DriverTargetsUnitTest : public DriverUnitTest {
protected:
    void SetUp() override {
        DriverUnitTest::SetUp();
        ASSERT_EQ(StartWithView(&window), 0);
        device = LastDevice();
        ASSERT_EQ(BeginScene(0, KeyOf(&window), 0), 1);
    }
    // Sets the size and nothing else, so the texture has no driver record until a test makes one.
    // The vector holds unique_ptrs, so returned pointers stay valid when it grows.
    CTexture* NewTexture(std::uint32_t width, std::uint32_t height) {
        m_textures.push_back(std::make_unique<CTexture>());
        m_textures.back()->m_width = width;
        m_textures.back()->m_height = height;
        return m_textures.back().get();
    }
    // A texture whose record holds a fake cube texture made on the device.
    CTexture* NewCubeTarget(std::uint32_t width, std::uint32_t height) {
        CTexture* texture = NewTexture(width, height);
        // The record comes from the driver's heap because TearDown hands this texture to
        // FreeResource. That heap gives raw memory, so the record is value-initialised before its
        // fields are set.
        auto* resource = static_cast<DriverResource*>(DriverHeapAlloc(sizeof(DriverResource)));
        *resource = DriverResource{};
        // The cube's edge is the height: a 768 x 128 texture, six times as wide as it is high,
        // gets 128-pixel faces.
        device->CreateCubeTexture(height, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                  &resource->cubeTexture, nullptr);
        resource->owner = Driver().current;
        texture->m_driverResource = resource;
        return texture;
    }
    void TearDown() override {
        for (auto& texture : m_textures) FreeResource(texture.get());
        DriverUnitTest::TearDown();
    }

    wjtest::RecordingDevice* device = nullptr;

private:
    std::vector<std::unique_ptr<CTexture>> m_textures;
};

TEST_F(DriverTargetsUnitTest, CubeFacesOutsideOneToFiveMeanFaceZeroAndTheViewportIsOneFace) {
    struct Case {
        int face;
        const char* expected;
    };
    // Faces 1 to 5 reach the device unchanged, while 0 and values on either side of the range,
    // such as -1, 6 and 7, ask for face 0.
    const Case cases[] = {{7, "CubeTexture.GetCubeMapSurface(0, 0, ptr)"},
                          {-1, "CubeTexture.GetCubeMapSurface(0, 0, ptr)"},
                          {0, "CubeTexture.GetCubeMapSurface(0, 0, ptr)"},
                          {1, "CubeTexture.GetCubeMapSurface(1, 0, ptr)"},
                          {5, "CubeTexture.GetCubeMapSurface(5, 0, ptr)"},
                          {6, "CubeTexture.GetCubeMapSurface(0, 0, ptr)"}};
    CTexture* cube = NewCubeTarget(768, 128);
    for (const Case& c : cases) {
        d3d.calls.clear();
        ASSERT_EQ(PushCubeRenderTarget(cube, c.face), 1) << c.face;
        EXPECT_EQ(d3d.CallsStartingWith("CubeTexture.GetCubeMapSurface"), std::vector<std::string>{c.expected});
        DriverViewport viewport = {};
        ASSERT_EQ(GetViewport(&viewport), 1);
        EXPECT_EQ(viewport.Width, 128u);
        EXPECT_EQ(viewport.Height, 128u);
        EXPECT_EQ(Driver().targetWidth, 128);
        ASSERT_EQ(PopRenderTarget(), 1);
        // The pop brings back the 96-pixel width of the window's target, so each case starts from
        // the same state.
        EXPECT_EQ(Driver().targetWidth, 96);
    }
}

TEST_F(DriverTargetsUnitTest, PushAndPopKeepTheSurfaceReferencesBalanced) {
    CTexture* target = NewTexture(32, 16);
    ASSERT_EQ(CreateFormatRenderTarget(target, 7), 1);
    // The count is taken after the target is created, so the difference below comes from the push
    // alone.
    const int before = device->backBuffer->References();
    ASSERT_EQ(PushRenderTarget(target), 1);
    EXPECT_EQ(device->backBuffer->References(), before + 1);  // held by the stack
    EXPECT_EQ(Driver().targetWidth, 32);
    EXPECT_EQ(Driver().targetHeight, 16);
    ASSERT_EQ(PopRenderTarget(), 1);
    EXPECT_EQ(device->backBuffer->References(), before);
    EXPECT_EQ(device->renderTarget, device->backBuffer);
}

TEST_F(DriverTargetsUnitTest, FormatTargetsAreClearedAndFailuresLeaveNothing) {
    CTexture* texture = NewTexture(16, 8);
    d3d.calls.clear();
    // The arguments show a 16 x 8 texture with one level and usage 1, which is
    // D3DUSAGE_RENDERTARGET. The ColorFill with a null rectangle then clears the whole surface to
    // 0.
    ASSERT_EQ(CreateFormatRenderTarget(texture, 3), 1);
    EXPECT_EQ(d3d.CallsStartingWith("Device.CreateTexture"),
              std::vector<std::string>{"Device.CreateTexture(16, 8, 1, 1, 113, 0, ptr, null)"});
    EXPECT_EQ(d3d.CountOf("Device.ColorFill(ptr, null, 0)"), 1);

    // A re-creation releases the device texture of the record it replaces.
    auto* old = static_cast<wjtest::FakeTexture*>(
        static_cast<IDirect3DTexture9*>(texture->m_driverResource->texture));
    // The creation is made to fail while the texture still owns its first record. The old device
    // texture is released all the same, so a failed re-creation leaves the texture with no record,
    // not with its previous one.
    d3d.failures["CreateTexture"] = E_OUTOFMEMORY;
    EXPECT_EQ(CreateFormatRenderTarget(texture, 7), 0);
    EXPECT_EQ(old->References(), 0);
    EXPECT_EQ(texture->m_driverResource, nullptr);
    // Zero live blocks means that neither the replaced record nor one begun for the failed attempt
    // stays allocated.
    EXPECT_EQ(DriverHeapLiveBlocks(), 0);
}

TEST_F(DriverTargetsUnitTest, DepthSurfacesAreSquareInTheViewsDepthFormat) {
    CTexture* texture = NewTexture(64, 16);
    d3d.calls.clear();
    // The edge is the texture's width: 64 x 16 gives a 64 x 64 surface. Format 80 is D3DFMT_D16,
    // the depth format the view's device is made with.
    ASSERT_EQ(CreateDepthStencilSurface(texture), 1);
    EXPECT_EQ(d3d.CallsStartingWith("Device.CreateDepthStencilSurface"),
              std::vector<std::string>{"Device.CreateDepthStencilSurface(64, 64, 80, 0, 0, 1, ptr, null)"});
    d3d.failures["CreateDepthStencilSurface"] = E_OUTOFMEMORY;
    EXPECT_EQ(CreateDepthStencilSurface(texture), 0);
    EXPECT_EQ(texture->m_driverResource, nullptr);
}

TEST_F(DriverTargetsUnitTest, ClearFlagsAndColour) {
    struct Case {
        int red, green, blue, alpha, target, depth, stencil;
        const char* expected;
    };
    // Flags add up as target 1, depth 2 and stencil 4, so all three give 7. The colour is packed
    // as ARGB: alpha 4, red 1, green 2, blue 3 make 0x04010203, or 67174915. The last row shows
    // the narrowing: 0x154 and 0x1FF keep their low bytes 0x54 and 0xFF, giving 0xFF540000, and a
    // target of 0x10000 counts as zero while a depth of 0x10002 does not.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0, 0, "Device.Clear(0, null, 0, 0, 1, 0)"},
        {1, 2, 3, 4, 1, 1, 1, "Device.Clear(0, null, 7, 67174915, 1, 0)"},
        {0x154, 0, 0, 0x1FF, 0x10000, 0x10002, 0, "Device.Clear(0, null, 2, 4283695104, 1, 0)"},
    };
    for (const Case& c : cases) {
        d3d.calls.clear();
        EXPECT_EQ(Clear(c.red, c.green, c.blue, c.alpha, c.target, c.depth, c.stencil), 1);
        EXPECT_EQ(d3d.calls, std::vector<std::string>{c.expected});
    }
    d3d.calls.clear();
    // Flags 3 clear target and depth but not stencil. The colour 5541872 is 0x00548FF0: red 84,
    // green 143, blue 240, alpha 0.
    EXPECT_EQ(ClearDefault(), 1);
    EXPECT_EQ(d3d.calls, std::vector<std::string>{"Device.Clear(0, null, 3, 5541872, 1, 0)"});
}

TEST_F(DriverTargetsUnitTest, FillModesAndTheLastSceneMark) {
    struct Case {
        int mode;
        int expectedState;  // -1: none set
    };
    const Case cases[] = {{8, D3DFILL_WIREFRAME}, {4, D3DFILL_SOLID}, {2, D3DFILL_POINT}, {3, -1}, {0, -1}};
    for (const Case& c : cases) {
        // The mark is put back to 0 so that the 1 checked below must come from this call. Modes
        // with no matching state, 3 and 0, set it too.
        Driver().current->lastScene = 0;
        d3d.calls.clear();
        EXPECT_EQ(SetFillMode(c.mode), 0);
        EXPECT_EQ(Driver().current->lastScene, 1) << c.mode;
        if (c.expectedState < 0) {
            EXPECT_TRUE(d3d.calls.empty()) << c.mode;
        } else {
            EXPECT_EQ(d3d.calls, std::vector<std::string>{"Device.SetRenderState(8, " +
                                                          std::to_string(c.expectedState) + ")"});
        }
    }
}

TEST_F(DriverTargetsUnitTest, MatricesReachTheDeviceAsTheirDoublesInOrder) {
    CMatrix4 matrix;
    for (int i = 0; i < 16; ++i) matrix.m[i] = 0.1 * (i + 1) - 0.05 * i * i;
    struct Case {
        int (*slot)(const CMatrix4*) noexcept;
        DWORD state;
    };
    for (const Case& c : {Case{&SetProjectionMatrix, D3DTS_PROJECTION}, Case{&SetViewMatrix, D3DTS_VIEW},
                          Case{&SetWorldMatrix, D3DTS_WORLD}}) {
        ASSERT_EQ(c.slot(&matrix), 1);
        const D3DMATRIX& set = device->transforms[c.state];
        // Element i belongs at row i / 4, column i % 4, so 13 lands in m[3][1] and a transposed
        // copy would fail. The comparison is exact: each double has to be narrowed to float once,
        // with no other arithmetic on the way.
        for (int i = 0; i < 16; ++i) EXPECT_EQ(set.m[i / 4][i % 4], static_cast<float>(matrix.m[i])) << i;
        EXPECT_EQ(c.slot(nullptr), 0);
    }
    d3d.failures["SetTransform"] = D3DERR_INVALIDCALL;
    EXPECT_EQ(SetWorldMatrix(&matrix), 0);
}

TEST_F(DriverTargetsUnitTest, MultiplyWorldMatrixPutsTheGivenMatrixFirst) {
    CMatrix4 current;  // a translation
    current.m[12] = 5.0;
    current.m[13] = -2.0;
    CMatrix4 given;  // a scale by 2
    given.m[0] = given.m[5] = given.m[10] = 2.0;
    ASSERT_EQ(SetWorldMatrix(&current), 1);
    ASSERT_EQ(MultiplyWorldMatrix(&given), 1);
    // The order shows in the translation row. Given x current keeps 5 and -2, whereas current x
    // given would scale them to 10 and -4.
    const D3DMATRIX& world = device->transforms[D3DTS_WORLD];
    // given x current: scale first, then the unscaled translation.
    EXPECT_EQ(world._11, 2.0f);
    EXPECT_EQ(world._41, 5.0f);
    EXPECT_EQ(world._42, -2.0f);
}

TEST_F(DriverTargetsUnitTest, ProjectToScreen) {
    // Identity view and projection on a 96 x 64 viewport:
    // x' = 49 x + 48, y' = 64 - (33 y + 32), z' = z.
    struct Case {
        float x, y, z;
        int inside;
        float sx, sy, sz;
    };
    // The factors 49 and 33 are half the viewport size plus one, so x = 1 gives 49 + 48 = 97, past
    // the 96-pixel width. For the corner, x = -48/49 gives -48 + 48 = 0 and y = 32/33 gives 64 -
    // (32 + 32) = 0.
    const Case cases[] = {
        {0.0f, 0.0f, 0.5f, 1, 48.0f, 32.0f, 0.5f},
        {-48.0f / 49.0f, 32.0f / 33.0f, 0.0f, 1, 0.0f, 0.0f, 0.0f},  // the top-left corner
        {1.0f, 0.0f, 0.5f, 0, 97.0f, 32.0f, 0.5f},                    // right of the viewport
        {0.0f, 0.0f, 1.5f, 0, 48.0f, 32.0f, 1.5f},                    // beyond the far plane
        {0.0f, 0.0f, -0.5f, 0, 48.0f, 32.0f, -0.5f},                  // behind the eye
    };
    for (const Case& c : cases) {
        CSpaceVertex point;
        point.x = c.x;
        point.y = c.y;
        point.z = c.z;
        // The result says whether the point is inside. The point is overwritten in either case and
        // not clamped, so an outside point still carries its projected position, such as 97 or a
        // depth of 1.5.
        EXPECT_EQ(ProjectToScreen(&point), c.inside) << c.x << " " << c.y << " " << c.z;
        EXPECT_NEAR(point.x, c.sx, 1e-4);
        EXPECT_NEAR(point.y, c.sy, 1e-4);
        EXPECT_NEAR(point.z, c.sz, 1e-6);
    }
}

TEST_F(DriverTargetsUnitTest, ProjectToScreenDividesByWOnlyAboveTheLimit) {
    // A projection whose w is the point's z.
    CMatrix4 projection;
    // Element 11 feeds z into w, and clearing element 15 removes the constant 1 that would
    // otherwise be added.
    projection.m[11] = 1.0;
    projection.m[15] = 0.0;
    ASSERT_EQ(SetProjectionMatrix(&projection), 1);
    CSpaceVertex point;
    point.x = 0.5f;
    point.y = 0.25f;
    point.z = 0.5f;  // w = 0.5: divided
    ProjectToScreen(&point);
    // Dividing by w = 0.5 turns x = 0.5 into 1 and z = 0.5 into 1, hence 49 + 48 = 97.
    EXPECT_NEAR(point.x, 49.0f * 1.0f + 48.0f, 1e-4);
    EXPECT_NEAR(point.z, 1.0f, 1e-6);
    // The earlier call replaced the coordinates with screen values, so all three are set again.
    point.x = 0.5f;
    point.y = 0.25f;
    point.z = 0.000001f;  // |w| below 0.00001: the step leaves the point
    ProjectToScreen(&point);
    EXPECT_NEAR(point.x, 49.0f * 0.5f + 48.0f, 1e-4);
    EXPECT_NEAR(point.z, 0.000001f, 1e-9);
    // The matrices are read back from the device, so a failed GetTransform makes the projection
    // answer 0.
    d3d.failures["GetTransform"] = D3DERR_INVALIDCALL;
    EXPECT_EQ(ProjectToScreen(&point), 0);
}

}  // namespace
