// The shadow and light-map passes against the recording device: inputs,
// which polygons are drawn and how their vertices are built, the constants,
// what is restored, and the view's shadow depth objects.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DriverUnitFixture.h"
#include "WJEngine2/Engine/CShader.h"
#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Textures/CTexture.h"
#include "render-driver/DriverHeap.h"
#include "render-driver/DriverRecords.h"

namespace {

using wjtest::DriverUnitTest;

// Exercises the shadow passes by feeding them small hand-made squares and reading back what a
// recording device saw. A test describes its polygons as values of this struct, and SetPolygons
// turns them into linked engine polygons indexed by the grid. Short wrappers then run a pass with
// identity matrices, so expected vertices and constants can be worked out by hand. Results come
// from the recorded call list, the captured vertices and constants, the marks on the polygons and
// the driver's own state. Polygons must be set before a pass runs, and the depth projection also
// needs an earlier depth frustum pass to have made its picture.
struct Quad {
    std::array<float, 3> corners[4];
    std::array<float, 2> lightMap[4];  // layer-2 coordinates
    std::array<float, 3> normal;
    std::uint8_t lightingFlags;
    std::uint32_t shaderCode;
};

class DriverShadowsUnitTest : public DriverUnitTest {
protected:
    // The scene is begun before the textures are made because NewTexture stores Driver().current
    // as their owner. It is ended again since the passes open a scene of their own.
    void SetUp() override {
        DriverUnitTest::SetUp();
        ASSERT_EQ(StartWithView(&window), 0);
        device = LastDevice();
        ASSERT_EQ(BeginScene(0, KeyOf(&window), 0), 1);
        ASSERT_EQ(EndScene(), 1);
        // The records stay zeroed; a non-null pointer is enough to get past the input checks. The
        // vertex shader takes record 0, the pixel shader 1 and the mask 2.
        for (CShader* shader : {&vertex, &pixel, &mask}) shader->m_driverShader = &records[shader == &vertex ? 0 : shader == &pixel ? 1 : 2];
        // Width and height differ on purpose of the checks: a pass that swapped them would ask for
        // 8 by 16 depth objects instead of the 16 by 8 that the depth test counts.
        target = NewTexture(16, 8);
        shadowMap = NewTexture(32, 32);
        grid.m_mainTexture = NewTexture(4, 4);
        grid.m_shadowMapTexture = shadowMap;
        for (int i = 0; i < 5; ++i) averaged[i] = NewTexture(8, 8);
    }
    void TearDown() override {
        // The records are an array inside the fixture, not heap blocks, so the shaders give up
        // their pointers before their destructors run.
        for (CShader* shader : {&vertex, &pixel, &mask}) shader->m_driverShader = nullptr;
        grid.m_mainTexture = grid.m_shadowMapTexture = nullptr;
        // Members are destroyed in reverse order of declaration, so m_polygons goes before the
        // grid. Freeing the index here keeps the grid from outliving the polygons it refers to.
        grid.m_polygonIndex.Free();
        for (auto& texture : m_textures) FreeResource(texture.get());
        DriverUnitTest::TearDown();
    }
    // Gives a texture object with a driver record and a device texture behind it. m_textures owns
    // the object; the returned pointer stays valid when the vector grows, because the vector moves
    // the unique_ptr and not the texture.
    CTexture* NewTexture(std::uint32_t width, std::uint32_t height) {
        m_textures.push_back(std::make_unique<CTexture>());
        CTexture* texture = m_textures.back().get();
        texture->m_width = width;
        texture->m_height = height;
        // The heap hands back raw storage, so the whole record is assigned an empty value before
        // CreateTexture writes the texture pointer into it.
        auto* resource = static_cast<DriverResource*>(DriverHeapAlloc(sizeof(DriverResource)));
        *resource = DriverResource{};
        device->CreateTexture(width, height, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                              &resource->texture, nullptr);
        resource->owner = Driver().current;
        texture->m_driverResource = resource;
        return texture;
    }
    // The grid's polygons, in order.
    void SetPolygons(const std::vector<Quad>& quads) {
        // The old polygons die here while the grid's index still refers to them. No pass may run
        // until Rebuild at the end has replaced the index.
        m_polygons.clear();
        for (const Quad& quad : quads) {
            m_polygons.push_back(std::make_unique<CPolygon>());
            CPolygon& p = *m_polygons.back();
            p.m_vertexCount = 4;
            p.m_ownPositions = new CSpaceVertex[4];
            // Three layers of four corners, stored one layer after another. ASSERT_TRUE needs a
            // function returning void, and a failure leaves this helper but not the test that
            // called it.
            ASSERT_TRUE(p.AllocateMemForTextureVertex(3));
            float cx = 0, cy = 0, cz = 0;
            for (int i = 0; i < 4; ++i) {
                p.m_ownPositions[i].x = quad.corners[i][0];
                p.m_ownPositions[i].y = quad.corners[i][1];
                p.m_ownPositions[i].z = quad.corners[i][2];
                // A quarter of each corner is added up, which gives the mean. For Square(0, 0,
                // ...) the centre is (0, 0, 0.5), the point the facing test measures from.
                cx += quad.corners[i][0] / 4;
                cy += quad.corners[i][1] / 4;
                cz += quad.corners[i][2] / 4;
                // Layer 0 gets one constant value, which comes back as the last two floats of the
                // frustum pass's vertices.
                p.m_textureVertices[i].u = p.m_textureVertices[i].v = 0.5f;
                // Layer 2 starts at index 2 x 4 = 8. Layer 1, indices 4 to 7, is not filled in
                // here.
                p.m_textureVertices[8 + i].u = quad.lightMap[i][0];
                p.m_textureVertices[8 + i].v = quad.lightMap[i][1];
            }
            p.m_centre.x = cx;
            p.m_centre.y = cy;
            p.m_centre.z = cz;
            // The normal is taken as given and not worked out from the corners, so a test can turn
            // it round or make it zero without moving the square.
            p.m_plane.normal.x = quad.normal[0];
            p.m_plane.normal.y = quad.normal[1];
            p.m_plane.normal.z = quad.normal[2];
            p.m_lightingFlags = quad.lightingFlags;
            p.m_shaderCode = quad.shaderCode;
            // Links the previous polygon to this one. With two polygons stored, size() - 2 is 0,
            // the first; with one there is no predecessor to link.
            if (m_polygons.size() > 1) m_polygons[m_polygons.size() - 2]->SetNextPolygon(&p);
        }
        // Rebuild walks the list from its head, so the links must be complete by now. An empty
        // list is passed as null with a count of 0.
        ASSERT_TRUE(grid.m_polygonIndex.Rebuild(m_polygons.empty() ? nullptr : m_polygons[0].get(),
                                                static_cast<int>(m_polygons.size())));
    }
    CPolygon& Polygon(int i) { return *m_polygons[static_cast<std::size_t>(i)]; }

    // A square in the plane z = 0.5 around (x, y), within the light's picture
    // of identity light matrices for x and y within -1..1.
    static Quad Square(float x, float y, std::uint8_t flags, std::array<float, 3> normal = {0, 0, 1},
                       std::uint32_t code = 0x1001) {
        // The four light-map pairs differ from one another, so a vertex built from the wrong
        // corner shows up in the comparison.
        return Quad{{{x - 0.25f, y - 0.25f, 0.5f}, {x + 0.25f, y - 0.25f, 0.5f}, {x + 0.25f, y + 0.25f, 0.5f},
                     {x - 0.25f, y + 0.25f, 0.5f}},
                    {{0, 0}, {1, 1}, {0.25f, 0.125f}, {0.5f, 0.5f}},
                    normal,
                    flags,
                    code};
    }

    // Puts the light on the z axis at (0, 0, lightZ). With facing at 0 the polygon's normal does
    // not matter.
    int Project(int facing = 0, float lightZ = 10) {
        return RenderShadowProjection(target, &grid, &identity, &identity, &identity, &vertex, &pixel, 0, 0, lightZ,
                                      facing);
    }
    // The three switches choose which kinds of surface cast a shadow. The scale is last here but
    // comes before the switches in the driver's call.
    int Frustum(std::uint8_t normal = 1, std::uint8_t masked = 1, std::uint8_t glass = 1, float scale = 1) {
        return RenderShadowFrustum(target, &grid, &identity, &identity, &identity, &vertex, &pixel, &mask, grey, scale,
                                   normal, masked, glass);
    }
    // The depth form takes neither a colour nor surface switches. Its picture stays with the
    // current view, where ProjectZ finds it.
    int FrustumZ() {
        return RenderShadowFrustumZ(target, &grid, &identity, &identity, &identity, &vertex, &pixel, &mask, 1.0f);
    }
    // Returns 0 unless FrustumZ has already succeeded on the current view, since it reads the
    // depth picture made there.
    int ProjectZ() {
        return RenderShadowProjectionZ(target, &grid, &identity, &identity, &identity, &vertex, &pixel, grey, 0, 0,
                                       10, 0);
    }
    // Passes five textures whatever the pixel shader version; the pass itself decides whether to
    // use four or five.
    int Average() {
        return RenderAverageTextures(target, averaged[0], averaged[1], averaged[2], averaged[3], averaged[4], &vertex,
                                     &pixel);
    }
    // Changes the caps of the current view in place. The passes look at them when called, so the
    // next pass already follows the new version.
    void SetPixelVersion(DWORD version) { Driver().current->caps.PixelShaderVersion = version; }

    // Borrowed from the fixture's fake Direct3D and not to be released here.
    wjtest::RecordingDevice* device = nullptr;
    // Declared before the shaders, so it is destroyed after them.
    DriverShader records[3] = {};
    CShader vertex, pixel, mask;
    CTexture* target = nullptr;
    CTexture* shadowMap = nullptr;
    // Counted from 0 here but from 1 in the test messages: averaged[0] is texture 1.
    CTexture* averaged[5] = {};
    CPolygonsGrid grid;
    CMatrix4 identity;
    float grey[4] = {0.4f, 0.4f, 0.4f, 1.0f};

private:
    std::vector<std::unique_ptr<CTexture>> m_textures;
    std::vector<std::unique_ptr<CPolygon>> m_polygons;
};

TEST_F(DriverShadowsUnitTest, AMissingInputReturnsZeroBeforeAnyDeviceCall) {
    // 0x60 joins the receiver bit 0x20 and the caster bit 0x40, so the square suits both kinds of
    // pass.
    SetPolygons({Square(0, 0, 0x60)});
    // These two are valid pointers whose driver record is missing, which is a different case from
    // a null pointer.
    CShader empty;
    CTexture bare;
    struct Case {
        const char* what;
        std::function<int()> call;
    };
    // The rows of arguments spoil one input and leave the others usable. The last row depends on
    // no depth frustum having succeeded earlier in this test.
    const Case cases[] = {
        {"frustum without target", [&] { return RenderShadowFrustum(nullptr, &grid, &identity, &identity, &identity, &vertex, &pixel, &mask, grey, 1, 1, 1, 1); }},
        {"frustum target without record", [&] { return RenderShadowFrustum(&bare, &grid, &identity, &identity, &identity, &vertex, &pixel, &mask, grey, 1, 1, 1, 1); }},
        {"frustum without grid", [&] { return RenderShadowFrustum(target, nullptr, &identity, &identity, &identity, &vertex, &pixel, &mask, grey, 1, 1, 1, 1); }},
        {"frustum mask entry without record", [&] { return RenderShadowFrustum(target, &grid, &identity, &identity, &identity, &vertex, &pixel, &empty, grey, 1, 1, 1, 1); }},
        {"frustum without colour", [&] { return RenderShadowFrustum(target, &grid, &identity, &identity, &identity, &vertex, &pixel, &mask, nullptr, 1, 1, 1, 1); }},
        {"depth frustum without vertex entry", [&] { return RenderShadowFrustumZ(target, &grid, &identity, &identity, &identity, nullptr, &pixel, &mask, 1); }},
        {"depth frustum without world", [&] { return RenderShadowFrustumZ(target, &grid, nullptr, &identity, &identity, &vertex, &pixel, &mask, 1); }},
        {"average without texture 1", [&] { return RenderAverageTextures(target, nullptr, averaged[1], averaged[2], averaged[3], averaged[4], &vertex, &pixel); }},
        {"average with a bare texture 5", [&] { return RenderAverageTextures(target, averaged[0], averaged[1], averaged[2], averaged[3], &bare, &vertex, &pixel); }},
        {"projection without pixel entry", [&] { return RenderShadowProjection(target, &grid, &identity, &identity, &identity, &vertex, nullptr, 0, 0, 0, 0); }},
        {"bright projection without shadow", [&] { return RenderShadowProjectionBright(nullptr, &grid, &identity, &identity, &identity, &vertex, &pixel, 0, 0, 0, 0); }},
        {"depth projection before any depth frustum", [&] { return ProjectZ(); }},
    };
    for (const Case& c : cases) {
        d3d.calls.clear();
        EXPECT_EQ(c.call(), 0) << c.what;
        EXPECT_TRUE(d3d.calls.empty()) << c.what;
    }
    // A grid without its main texture or shadow map.
    grid.m_mainTexture = nullptr;
    EXPECT_EQ(Frustum(), 0);
    EXPECT_EQ(FrustumZ(), 0);
    grid.m_shadowMapTexture = &bare;
    EXPECT_EQ(Project(), 0);
    grid.m_shadowMapTexture = shadowMap;
    // The loop cleared the list before its last case, so this one check covers the three calls
    // above.
    EXPECT_EQ(d3d.calls.size(), 0u);
}

TEST_F(DriverShadowsUnitTest, ProjectionDrawsReceiversInsideThePictureAtTheirLightMapPositions) {
    // The second square spans x from 0.25 to 0.75, inside the picture, so its flag alone keeps it
    // out. The fourth reaches y = 0.75 and stays inside.
    SetPolygons({Square(0, 0, 0x20), Square(0.5f, 0, 0x40), Square(0.9f, 0, 0x20), Square(0, 0.5f, 0x20)});
    ASSERT_EQ(Project(), 1);
    // The first is drawn; the caster is no receiver; the third reaches
    // x = 1.15, outside the picture.
    EXPECT_EQ(Polygon(0).m_lightCompilerMark, 1);
    EXPECT_EQ(Polygon(1).m_lightCompilerMark, 0);
    EXPECT_EQ(Polygon(2).m_lightCompilerMark, 0);
    EXPECT_EQ(Polygon(3).m_lightCompilerMark, 1);
    // Two squares are drawn as two triangles apiece, and each triangle goes out in its own call.
    // The stride of 32 bytes is eight floats.
    ASSERT_EQ(device->upVertices.size(), 4u);
    EXPECT_EQ(d3d.CountOf("Device.DrawPrimitiveUP(4, 1, ptr, 32)"), 4);
    // Triangle (0, 1, 2) of the first: world corner, light-map position, u, v.
    const std::vector<float> expected = {-0.25f, -0.25f, 0.5f, -1, 1,     0, 0,     0,
                                         0.25f,  -0.25f, 0.5f, 1,  -1,    0, 1,     1,
                                         0.25f,  0.25f,  0.5f, -0.5f, 0.75f, 0, 0.25f, 0.125f};
    // The position comes from the light-map pair as x = 2u - 1 and y = 1 - 2v. For the third
    // corner, (0.25, 0.125) gives (-0.5, 0.75).
    EXPECT_EQ(device->upVertices[0], expected);
    // T = light view x light projection x the texture bias, by columns; the
    // texel size of the shadow picture.
    EXPECT_EQ(device->vertexConstants[0], (std::array<float, 4>{0.5f, 0, 0, 0.5f}));
    EXPECT_EQ(device->vertexConstants[1], (std::array<float, 4>{0, -0.5f, 0, 0.5f}));
    EXPECT_EQ(device->vertexConstants[2], (std::array<float, 4>{0, 0, 1, 0}));
    EXPECT_EQ(device->vertexConstants[3], (std::array<float, 4>{0, 0, 0, 1}));
    EXPECT_EQ(device->pixelConstants[0], (std::array<float, 4>{0.0625f, 0.0625f, 0.0625f, 0.0625f}));
    // The pass empties the two stages it used, so a later bind of the same textures reaches the
    // device instead of being skipped.
    EXPECT_EQ(Driver().textureCache[0], nullptr);
    EXPECT_EQ(Driver().textureCache[1], nullptr);
    // The bright pass sets no pixel constant.
    device->pixelConstants.clear();
    // Same polygons and arguments as before, so the missing constant is down to the bright
    // variant.
    ASSERT_EQ(RenderShadowProjectionBright(target, &grid, &identity, &identity, &identity, &vertex, &pixel, 0, 0, 10, 0), 1);
    EXPECT_TRUE(device->pixelConstants.empty());
}

// A receiver is dropped when its normal points more than 90 degrees away from the light, and then
// just if facing is set. With the light at z = 10 and the centre at z = 0.5 the direction is (0,
// 0, 9.5): normal (0, 0, 1) gives 9.5 and is drawn, (0, 0, -1) gives -9.5 and is not. A product of
// zero, from a right angle, a zero normal or a light on the centre, counts as facing.
TEST_F(DriverShadowsUnitTest, FacingTest) {
    const struct {
        std::array<float, 3> normal;
        float lightZ;
        int facing;
        bool drawn;
    } cases[] = {
        {{0, 0, 1}, 10, 1, true},    {{0, 0, -1}, 10, 1, false}, {{0, 0, -1}, 10, 0, true},
        {{1, 0, 0}, 10, 1, true},    // exactly 90 degrees
        {{0, 0, -1}, 0.5f, 1, true},  // the centre lies on the light
        {{0, 0, 0}, 10, 1, true},
    };
    for (const auto& c : cases) {
        // New polygons for each case keep a mark from the case before from being read as a result.
        SetPolygons({Square(0, 0, 0x20, c.normal)});
        // The pass succeeds even when no receiver is left to draw.
        ASSERT_EQ(Project(c.facing, c.lightZ), 1);
        EXPECT_EQ(Polygon(0).m_lightCompilerMark, c.drawn ? 1 : 0)
            << c.normal[0] << " " << c.normal[1] << " " << c.normal[2] << " facing " << c.facing;
    }
}

TEST_F(DriverShadowsUnitTest, FrustumDrawsTheCastersOfTheChosenSurfacesScaled) {
    // Four casters and one receiver. The first and last casters share the plain surface code and
    // have the two special ones between them, which makes the changes of surface countable.
    SetPolygons({Square(0, 0, 0x40), Square(0, 0, 0x20), Square(0, 0, 0x40, {0, 0, 1}, 0x1201),
                 Square(0, 0, 0x40, {0, 0, 1}, 0x1401), Square(0, 0, 0x40)});
    const struct {
        std::uint8_t normal, masked, glass;
        int triangles;
        int pixelShaders;  // the entry's at the start, then one a change of surface
    } cases[] = {{1, 1, 1, 8, 5}, {0, 1, 1, 4, 3}, {1, 0, 0, 4, 2}, {0, 0, 0, 0, 1}};
    for (const auto& c : cases) {
        d3d.calls.clear();
        device->upVertices.clear();
        ASSERT_EQ(Frustum(c.normal, c.masked, c.glass), 1);
        EXPECT_EQ(d3d.CountOf("Device.DrawPrimitiveUP(4, 1, ptr, 20)"), c.triangles);
        EXPECT_EQ(d3d.CountOf("Device.SetPixelShader("), c.pixelShaders);
        // The target is cleared to white with zero alpha (16777215 is 0x00FFFFFF), even when no
        // caster is drawn.
        EXPECT_EQ(d3d.CountOf("Device.Clear(0, null, 1, 16777215, 1, 0)"), 1);
    }
    EXPECT_EQ(device->pixelConstants[0], (std::array<float, 4>{0.4f, 0.4f, 0.4f, 1.0f}));
    // Scaled about the grid centre (the origin): corner (-0.25, -0.25, 0.5) x 2.
    device->upVertices.clear();
    ASSERT_EQ(Frustum(1, 0, 0, 2.0f), 1);
    ASSERT_FALSE(device->upVertices.empty());
    // The scale applies to z too, from 0.5 to 1, while the texture pair keeps its 0.5.
    EXPECT_EQ(device->upVertices[0], (std::vector<float>{-0.5f, -0.5f, 1, 0.5f, 0.5f, 0.5f, -0.5f, 1, 0.5f, 0.5f,
                                                         0.5f, 0.5f, 1, 0.5f, 0.5f}));
}

TEST_F(DriverShadowsUnitTest, AFailingSceneRestoresEverythingAndReturnsZero) {
    SetPolygons({Square(0, 0, 0x60)});
    // Makes the depth picture while scenes still work. Without it the depth projection would
    // return 0 at its input check and never reach the failing BeginScene.
    ASSERT_EQ(FrustumZ(), 1);
    d3d.failures["BeginScene"] = E_FAIL;
    const struct {
        const char* what;
        std::function<int()> call;
        // How many texture stages, counted from 0, the pass empties on its way out.
        int entries;
        // Set for the one pass that swaps the depth surface and sets a depth bias, and so has both
        // to put back.
        bool depth;
    } cases[] = {
        {"frustum", [&] { return Frustum(); }, 1, false},
        {"depth frustum", [&] { return FrustumZ(); }, 1, true},
        {"projection", [&] { return Project(); }, 2, false},
        {"depth projection", [&] { return ProjectZ(); }, 2, false},
        {"average", [&] { return Average(); }, 0, false},
    };
    for (const auto& c : cases) {
        // Fills the cache with a non-null marker, so a null entry afterwards proves that the pass
        // emptied that stage.
        for (auto& entry : Driver().textureCache) entry = target->m_driverResource;
        d3d.calls.clear();
        EXPECT_EQ(c.call(), 0) << c.what;
        EXPECT_EQ(d3d.CountOf("Device.DrawPrimitiveUP"), 0) << c.what;
        // A scene that failed to begin must not be ended.
        EXPECT_EQ(d3d.CountOf("Device.EndScene"), 0) << c.what;
        // The searches below start at the failed BeginScene, so the calls that set the target up
        // before it cannot pass for the restoring ones.
        const int restore = d3d.IndexOf("Device.BeginScene");
        EXPECT_GE(d3d.IndexOf("Device.SetRenderTarget(0, ptr)", restore), 0) << c.what;
        EXPECT_GE(d3d.IndexOf("Device.SetViewport(ptr)", restore), 0) << c.what;
        EXPECT_EQ(d3d.IndexOf("Device.SetDepthStencilSurface(ptr)", restore) >= 0, c.depth) << c.what;
        EXPECT_EQ(d3d.IndexOf("Device.SetRenderState(" + std::to_string(D3DRS_DEPTHBIAS) + ", 0)", restore) >= 0,
                  c.depth) << c.what;
        for (int stage = 0; stage < 8; ++stage)
            EXPECT_EQ(Driver().textureCache[stage] == nullptr, stage < c.entries) << c.what << " stage " << stage;
    }
}

TEST_F(DriverShadowsUnitTest, DepthObjectsFollowTheTargetSizeAndGoWithTheDevice) {
    SetPolygons({Square(0, 0, 0x40)});
    // Counts the depth surfaces first and the depth pictures second. In Direct3D 9, format 77 is
    // D24X8 and 114 is R32F.
    auto creations = [&] {
        return std::make_pair(d3d.CountOf("Device.CreateDepthStencilSurface(16, 8, 77"),
                              d3d.CountOf("Device.CreateTexture(16, 8, 1, 1, 114"));
    };
    d3d.calls.clear();
    ASSERT_EQ(FrustumZ(), 1);
    EXPECT_EQ(creations(), std::make_pair(1, 1));
    // The size has not changed, so the objects are reused. The list was not cleared, and the
    // totals stay at one of each.
    ASSERT_EQ(FrustumZ(), 1);
    EXPECT_EQ(creations(), std::make_pair(1, 1));
    EXPECT_EQ(device->vertexConstants[4], (std::array<float, 4>{0.3f, 0, 0, 0}));
    EXPECT_EQ(device->pixelConstants[0], (std::array<float, 4>{-50, 1, 0, 0}));
    // Changing the field is enough, because the pass takes its size from the CTexture and not from
    // the device texture, which is still 16 wide.
    target->m_width = 8;
    ASSERT_EQ(FrustumZ(), 1);
    EXPECT_NE(Driver().current->shadowDepthTexture, nullptr);
    EXPECT_EQ(Driver().current->shadowDepthWidth, 8);
    EXPECT_EQ(d3d.CountOf("Device.CreateTexture(8, 8, 1, 1, 114"), 1);
    // The depth projection reads the picture; its constants follow the model.
    const struct {
        DWORD version;
        int c0Red;  // register holding the colour, -1 for none
    } models[] = {{D3DPS_VERSION(1, 4), 2}, {D3DPS_VERSION(2, 0), 0}, {0, -1}};
    for (const auto& m : models) {
        SetPixelVersion(m.version);
        // Otherwise a constant left by the previous version could satisfy the checks.
        device->pixelConstants.clear();
        ASSERT_EQ(ProjectZ(), 1);
        if (m.c0Red < 0) {
            EXPECT_TRUE(device->pixelConstants.empty());
            continue;
        }
        EXPECT_EQ(device->pixelConstants[static_cast<UINT>(m.c0Red)], (std::array<float, 4>{0.4f, 0.4f, 0.4f, 1}));
        EXPECT_EQ(device->pixelConstants[1], (std::array<float, 4>{1, 1, 1, 0}));
    }
    // Gone with the device; made again on demand.
    DestroyView(0, KeyOf(&window));
    // The view is looked up by its slot, since the one that current referred to has just been
    // destroyed.
    EXPECT_EQ(Driver().views[0].shadowDepthTexture, nullptr);
    EXPECT_EQ(Driver().views[0].shadowDepthSurface, nullptr);
}

TEST_F(DriverShadowsUnitTest, AveragingUsesFiveTexturesFromModelFive) {
    const struct {
        DWORD version;
        int textures;
        const char* draw;
    } cases[] = {{D3DPS_VERSION(2, 0), 5, "Device.DrawPrimitiveUP(4, 1, ptr, 52)"},
                 {D3DPS_VERSION(1, 4), 4, "Device.DrawPrimitiveUP(4, 1, ptr, 44)"}};
    for (const auto& c : cases) {
        SetPixelVersion(c.version);
        // The second case uses textures the first has already bound. Without an empty cache those
        // binds could be skipped and the count of SetTexture calls would fall short.
        ResetTextureCache();
        d3d.calls.clear();
        device->pixelConstants.clear();
        device->upVertices.clear();
        ASSERT_EQ(Average(), 1);
        EXPECT_EQ(d3d.CountOf("Device.SetTexture("), c.textures);
        EXPECT_EQ(d3d.CountOf(c.draw), 2);
        EXPECT_EQ(device->pixelConstants.size(), c.textures == 5 ? 2u : 1u);
        // With four, stage 0 holds texture 2.
        EXPECT_EQ(Driver().textureCache[0], averaged[c.textures == 5 ? 0 : 1]->m_driverResource);
        ASSERT_EQ(device->upVertices.size(), 2u);
        // The third corner of the second triangle: (1, -1, 0) with (1, 1) in every pair.
        const std::vector<float>& second = device->upVertices[1];
        // Counted in floats, not bytes: 13 with five textures and 11 with four.
        const std::size_t stride = 3 + 2 * static_cast<std::size_t>(c.textures);
        // The third corner begins after two whole vertices, at float 26 or 22. The five floats
        // read are its position and its first pair.
        EXPECT_EQ(std::vector<float>(second.begin() + 2 * stride, second.begin() + 2 * stride + 5),
                  (std::vector<float>{1, -1, 0, 1, 1}));
        EXPECT_EQ(second.back(), 1.0f);
    }
}

}  // namespace
