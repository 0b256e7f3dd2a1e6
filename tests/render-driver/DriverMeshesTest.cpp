// Mesh buffers and polygon drawing through the built driver: buffer sizes
// per vertex layout, refused sets, drawn pictures, the stage caches across
// binds, views and released records, the layer functions of a polygon and
// the screen polygon's fan.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "WJEngine2/Objects/SRenderSet.h"
#include "render-driver/DriverRecords.h"
#include "tests/render-driver/DriverDrawTestSupport.h"

namespace {

using wjtest::CaptureWindow;
using wjtest::Rgb;

// Four vertices of a square of screen-space corners x0..x1 by -1..1 (world
// units under the identity camera) in the layout of `stride` bytes, with
// u = 0.5, v = 0.5 in every coordinate set.
std::vector<float> SquareVertices(int stride, float x0, float x1) {
    // The whole array starts at 0.5, and the loop overwrites the first six floats of a vertex with
    // position and normal. What lies behind them, one to four coordinate sets depending on the
    // stride, keeps 0.5; a 40-byte vertex has ten floats, of which four stay.
    const int floats = stride / 4;
    std::vector<float> vertices(4 * static_cast<std::size_t>(floats), 0.5f);
    const float corners[4][2] = {{x0, -1.0f}, {x1, -1.0f}, {x1, 1.0f}, {x0, 1.0f}};
    for (int i = 0; i < 4; ++i) {
        float* v = &vertices[static_cast<std::size_t>(i) * floats];
        v[0] = corners[i][0];
        v[1] = corners[i][1];
        v[2] = 0.5f;
        v[3] = 0.0f;
        v[4] = 0.0f;
        v[5] = -1.0f;
    }
    return vertices;
}

// Fixture that builds render sets for the driver and keeps them alive until their buffers are
// given back. NewSet stores set, driver record and indices together, but the vertex and tangent
// vectors stay with the caller and must live as long as the driver may read them through the set.
class DriverMeshesTest : public wjtest::DriverDrawTest {
protected:
    // Buffers go back while the driver table can still be called, so before the base class tears
    // down. Sets that a test has released itself come through here a second time with an emptied
    // record. The null check covers a set-up that did not get as far as the table.
    void TearDown() override {
        for (SRenderSet* set : m_sets) {
            if (table != nullptr) table->ReleaseMeshVIB(set);
        }
        DriverDrawTest::TearDown();
    }
    // A render set over the vertex bytes in the layout of the stride (null
    // vertices: none), with its driver record.
    SRenderSet* NewSet(int stride, std::vector<float>* vertices, std::vector<std::uint16_t> indices,
                       std::vector<float>* tangents = nullptr) {
        // The vector holds pointers to separate Storage objects, so the addresses of the set, its
        // record and its indices stay valid when later calls make the vector grow.
        m_storage.push_back(std::make_unique<Storage>());
        Storage& s = *m_storage.back();
        s.indices = std::move(indices);
        SRenderSet& set = s.set;
        set = SRenderSet{};
        void* data = vertices != nullptr ? vertices->data() : nullptr;
        // One of the four vertex pointers is filled and the others stay null from the reset above;
        // that pointer carries the layout of the set.
        if (stride == 32) set.m_vertices32 = static_cast<SRenderVertex32*>(data);
        if (stride == 40) set.m_vertices40 = static_cast<SRenderVertex40*>(data);
        if (stride == 48) set.m_vertices48 = static_cast<SRenderVertex48*>(data);
        if (stride == 56) set.m_vertices56 = static_cast<SRenderVertex56*>(data);
        // The vector counts floats, so size x 4 / stride gives the vertices: 40 floats at 40 bytes
        // a vertex make 4.
        set.m_vertexCount = vertices != nullptr ? static_cast<std::int32_t>(vertices->size() * 4 / stride) : 0;
        set.m_tangents = tangents != nullptr ? tangents->data() : nullptr;
        set.m_indices = s.indices.data();
        set.m_indexCount = static_cast<std::int32_t>(s.indices.size());
        set.m_driverRecord = &s.record;
        m_sets.push_back(&set);
        return &set;
    }
    static UINT VertexBytes(IDirect3DVertexBuffer9* buffer) {
        D3DVERTEXBUFFER_DESC desc = {};
        EXPECT_EQ(buffer->GetDesc(&desc), D3D_OK);
        return desc.Size;
    }
    // Screen states, stage 0 showing its texture, and the 32-byte vertex
    // format left by a lit textured polygon layer drawn off the screen.
    void TexturedLayout(CTexture* texture) {
        // The order matters: the point leaves the screen states, the default stages follow, and
        // the polygon comes last so that its vertex format stays on the device. A 40-byte set
        // drawn afterwards fits that format because its first 32 bytes are position, normal and
        // the first coordinate set.
        table->DrawPoint2D(-10, -10, 1.0f, 0, 0, 0);
        table->SetDefaultTextureStages();
        CPolygon* away = SquarePolygon(0.1f, -5.0f);
        away->m_textures[0] = texture;
        away->m_impositionModes[0] = 1;
        table->DrawPolygon(away, 2, 1);
    }
    // The left half of the view, x from -1 to 0. It is a member because sets keep pointing at its
    // floats, and one test rewrites it in place before updating the buffers.
    std::vector<float> left = SquareVertices(40, -1.0f, 0.0f);

private:
    struct Storage {
        SRenderSet set;
        DriverVIB record{};
        std::vector<std::uint16_t> indices;
    };
    std::vector<std::unique_ptr<Storage>> m_storage;
    std::vector<SRenderSet*> m_sets;
};

TEST_F(DriverMeshesTest, BufferSizesFollowTheLayout) {
    for (int stride : {32, 40, 48, 56}) {
        for (bool withTangents : {false, true}) {
            SCOPED_TRACE(testing::Message() << stride << (withTangents ? " with tangents" : ""));
            // Five vertices of stride / 4 floats, for example 40 floats and a 160-byte buffer at
            // stride 32. Tangents take three floats a vertex, hence 15 floats and 60 bytes
            // whatever the stride.
            std::vector<float> vertices(static_cast<std::size_t>(5) * stride / 4, 0.0f);
            std::vector<float> tangents(15, 1.0f);
            SRenderSet* set = NewSet(stride, &vertices, {0, 1, 2, 2, 3, 4}, withTangents ? &tangents : nullptr);
            ASSERT_EQ(table->CreateMeshVIB(set), 1);
            const DriverVIB& vib = *set->m_driverRecord;
            ASSERT_NE(vib.vertexBuffer, nullptr);
            EXPECT_EQ(VertexBytes(vib.vertexBuffer), 5u * stride);
            D3DVERTEXBUFFER_DESC desc = {};
            vib.vertexBuffer->GetDesc(&desc);
            EXPECT_NE(desc.Usage & D3DUSAGE_WRITEONLY, 0u);
            if (withTangents) {
                ASSERT_NE(vib.tangentBuffer, nullptr);
                EXPECT_EQ(VertexBytes(vib.tangentBuffer), 60u);
            } else {
                EXPECT_EQ(vib.tangentBuffer, nullptr);
            }
            D3DINDEXBUFFER_DESC indexDesc = {};
            ASSERT_NE(vib.indexBuffer, nullptr);
            vib.indexBuffer->GetDesc(&indexDesc);
            // Six 16-bit indices of two bytes.
            EXPECT_EQ(indexDesc.Size, 12u);
            EXPECT_EQ(indexDesc.Format, D3DFMT_INDEX16);
            EXPECT_EQ(table->ReleaseMeshVIB(set), 1);
            EXPECT_EQ(vib.vertexBuffer, nullptr);
            EXPECT_EQ(vib.indexBuffer, nullptr);
        }
    }
    // Callers allocate a record by the size the driver reports, as other tests here do with a byte
    // vector, so the number has to agree with the structure the driver writes.
    EXPECT_EQ(table->GetMeshVIBRecordSize(), static_cast<int>(sizeof(DriverVIB)));
}

TEST_F(DriverMeshesTest, SetsWithoutVerticesOrWithBadCountsAreHandled) {
    // Without vertices the index buffer is still made.
    SRenderSet* bare = NewSet(32, nullptr, {0, 1, 2});
    EXPECT_EQ(table->CreateMeshVIB(bare), 1);
    EXPECT_EQ(bare->m_driverRecord->vertexBuffer, nullptr);
    EXPECT_NE(bare->m_driverRecord->indexBuffer, nullptr);
    // An index at the vertex count would read outside the buffer.
    std::vector<float> four = SquareVertices(32, 0, 1);
    SRenderSet* beyond = NewSet(32, &four, {0, 1, 4});
    EXPECT_EQ(table->CreateMeshVIB(beyond), 0);
    EXPECT_EQ(beyond->m_driverRecord->vertexBuffer, nullptr);
    // A failing index buffer (no indices) leaves no buffer behind.
    std::vector<float> tangents(12, 0.0f);
    // Tangents are passed as well, so that the checks below can tell that both vertex streams are
    // undone when the index buffer cannot be made.
    SRenderSet* noIndices = NewSet(32, &four, {}, &tangents);
    EXPECT_EQ(table->CreateMeshVIB(noIndices), 0);
    EXPECT_EQ(noIndices->m_driverRecord->vertexBuffer, nullptr);
    EXPECT_EQ(noIndices->m_driverRecord->tangentBuffer, nullptr);
    EXPECT_EQ(noIndices->m_driverRecord->indexBuffer, nullptr);
    // More vertices than the buffers were made for are not copied.
    SRenderSet* set = NewSet(32, &four, {0, 1, 2});
    ASSERT_EQ(table->CreateMeshVIB(set), 1);
    // Eight vertices of eight floats. The set is pointed at new memory and a larger count, which
    // the update refuses; with the count back at 4 it succeeds from the same memory. The data
    // pointer may thus change between updates, while the count may not outgrow the buffer.
    std::vector<float> eight(8 * 8, 0.0f);
    set->m_vertices32 = reinterpret_cast<SRenderVertex32*>(eight.data());
    set->m_vertexCount = 8;
    EXPECT_EQ(table->UpdateMeshVIB(set), 0);
    set->m_vertexCount = 4;
    EXPECT_EQ(table->UpdateMeshVIB(set), 1);
    EXPECT_EQ(table->CreateMeshVIB(nullptr), 0);
    // The set has an index buffer but no vertex buffer, so there is nothing to draw from and the
    // call reports 0.
    EXPECT_EQ(table->DrawIndexedVIB(bare), 0);
}

TEST_F(DriverMeshesTest, A40ByteSetDrawsItsPictureAndUpdatesMoveIt) {
    IdentityCamera();
    CTexture* green = UniformTexture(4, 4, 32, 0xFF00FF00);
    ASSERT_EQ(table->CreateTexture(green, 1), 1);
    // Seven indices: the seventh makes no triangle.
    SRenderSet* set = NewSet(40, &left, {0, 1, 2, 0, 2, 3, 1});
    ASSERT_EQ(table->CreateMeshVIB(set), 1);
    ClearBlack();
    TexturedLayout(green);
    ASSERT_EQ(table->SetTexture(0, green), 1);
    EXPECT_EQ(table->DrawIndexedVIB(set), 1);
    EndAndPresent();
    // x from -1 to 0 of the 96 x 64 view is columns 0 to 47 over the full height. Comparing the
    // whole set of lit pixels also shows that the seventh index added nothing.
    EXPECT_EQ(LitPixels(), Block(0, 0, 48, 64));
    EXPECT_EQ(Rgb(window.Pixel(20, 30)), 0x00FF00u);

    const std::vector<float> right = SquareVertices(40, 0.0f, 1.0f);
    std::copy(right.begin(), right.end(), left.begin());  // in place: the set points at it
    ASSERT_EQ(table->UpdateMeshVIB(set), 1);
    ASSERT_EQ(Begin(&window), 1);
    ClearBlack();
    TexturedLayout(green);
    EXPECT_EQ(table->DrawIndexedVIB(set), 1);
    EndAndPresent();
    EXPECT_EQ(LitPixels(), Block(48, 0, 48, 64));
}

TEST_F(DriverMeshesTest, TheTextureCacheFollowsBindsViewsAndReleasedRecords) {
    IdentityCamera();
    CTexture* red = UniformTexture(4, 4, 32, 0xFFFF0000);
    CTexture* blue = UniformTexture(4, 4, 32, 0xFF0000FF);
    ASSERT_EQ(table->CreateTexture(red, 1), 1);
    ASSERT_EQ(table->CreateTexture(blue, 1), 1);
    SRenderSet* set = NewSet(40, &left, {0, 1, 2, 0, 2, 3});
    ASSERT_EQ(table->CreateMeshVIB(set), 1);
    // Eight textures are followed by their eight stage numbers. With the other seven null, stage 0
    // alone decides the picture.
    auto drawWith = [&](CTexture* texture) {
        return table->DrawIndexedVIBTextured(set, texture, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                             nullptr, 0, 1, 2, 3, 4, 5, 6, 7);
    };
    // Presents and reads a pixel inside the left half, where the square of these sets lies. The
    // scene is closed afterwards, so a further draw needs a new Begin.
    auto shown = [&](CaptureWindow* w) {
        EndAndPresent();
        return Rgb(w->Pixel(20, 30));
    };

    // SetTexture between two draws with the same texture: the second binds again.
    ClearBlack();
    // This leaves blue on stage 0, so a red pixel later can come only from a bind made by the draw
    // itself.
    TexturedLayout(blue);
    EXPECT_EQ(drawWith(red), 1);
    EXPECT_EQ(drawWith(red), 1);
    ASSERT_EQ(table->SetTexture(0, blue), 1);
    // If the driver still took red for the bound texture here, it would skip the bind and the
    // square would come out blue.
    EXPECT_EQ(drawWith(red), 1);
    EXPECT_EQ(shown(&window), 0xFF0000u);

    // Another view has its own device: the texture bound last on the first
    // view binds on the second too.
    ASSERT_EQ(Begin(&window), 1);
    TexturedLayout(blue);
    // Makes blue the texture bound last on the first view, which sets up the check on the second
    // device below.
    EXPECT_EQ(drawWith(blue), 1);
    table->EndScene();
    CaptureWindow other(96, 64);
    ASSERT_EQ(MakeView(&other), 0);
    ASSERT_EQ(Begin(&other), 1);
    IdentityCamera();
    // Buffers belong to the device that made them, so the second view needs a set with its own
    // record even though the vertices are the same.
    SRenderSet* otherSet = NewSet(40, &left, {0, 1, 2, 0, 2, 3});
    ASSERT_EQ(table->CreateMeshVIB(otherSet), 1);
    ClearBlack();
    TexturedLayout(blue);
    EXPECT_EQ(table->DrawIndexedVIBTextured(otherSet, blue, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                            nullptr, 0, 1, 2, 3, 4, 5, 6, 7),
              1);
    EXPECT_EQ(shown(&other), 0x0000FFu);
    // The buffers are released before the view whose device made them is destroyed.
    ASSERT_EQ(table->ReleaseMeshVIB(otherSet), 1);
    ASSERT_EQ(table->DestroyView(0, KeyOf(&other)), 1);

    // A record freed while bound: a new record at any address binds.
    ASSERT_EQ(Begin(&window), 1);
    ClearBlack();
    TexturedLayout(blue);
    EXPECT_EQ(drawWith(red), 1);
    // Red is still the texture bound last when its record goes away. Green's new record could land
    // at the same address, so an address comparison alone would not be enough to notice the
    // change.
    ASSERT_EQ(table->ReleaseTexture(red), 1);
    CTexture* green = UniformTexture(4, 4, 32, 0xFF00FF00);
    ASSERT_EQ(table->CreateTexture(green, 1), 1);
    EXPECT_EQ(drawWith(green), 1);
    EXPECT_EQ(shown(&window), 0x00FF00u);
}

TEST_F(DriverMeshesTest, PolygonLayerFunctionsBlendAndTestAsTheirTable) {
    Recreate("no-dxt");
    IdentityCamera();
    // Background (0x40, 0x80, 0xC0); texture (0xC0, 0x60, 0x20) with alpha
    // 20 (between the two test references) or 3 (below both).
    const int background[3] = {0x40, 0x80, 0xC0};
    const int texel[3] = {0xC0, 0x60, 0x20};
    // Source times its factor plus destination times its factor, capped at 255 and rounded as the
    // frame stores it. Function 5 adds both in full: red 192 + 64 = 256 becomes 255, green 96 +
    // 128 = 224.
    auto blend = [&](int channel, double sourceFactor, double destinationFactor) {
        const double value = texel[channel] * sourceFactor + background[channel] * destinationFactor;
        return static_cast<int>(std::lround(std::min(255.0, value)));
    };
    for (int alpha : {20, 3}) {
        CTexture* texture = UniformTexture(4, 4, 32, static_cast<std::uint32_t>(alpha) << 24 | 0xC06020);
        ASSERT_EQ(table->CreateTexture(texture, 1), 1);
        const double a = alpha / 255.0;
        for (int function = 1; function <= 6; ++function) {
            SCOPED_TRACE(testing::Message() << "function " << function << ", alpha " << alpha);
            table->Clear(background[0], background[1], background[2], 255, 1, 1, 0);
            table->DrawPoint2D(-10, -10, 1.0f, 0, 0, 0);
            table->SetDefaultTextureStages();
            CPolygon* polygon = SquarePolygon(0.5f, 0.5f);
            polygon->m_textures[0] = texture;
            polygon->m_impositionModes[0] = static_cast<std::uint8_t>(function);
            ASSERT_EQ(table->DrawPolygon(polygon, 2, 0), 1);
            // Some layer functions turn blending or the alpha test on; both are set back here so
            // that the next round starts from the same states.
            table->SetAlphaBlend(2, 0, 0);
            table->SetAlphaTest(2, 0, 0);
            EndAndPresent();
            const std::uint32_t pixel = window.Pixel(48, 32);
            for (int channel = 0; channel < 3; ++channel) {
                int want = 0;
                // With alpha 20, function 2 fails its test above 32 and leaves the background,
                // while function 3 passes above 5 and blends: red 192 x 0.078 + 64 x 0.922 is
                // about 74. With alpha 3 both leave the background. Function 4 multiplies the
                // background by the texel: red 64 x 192 / 255 is about 48.
                switch (function) {
                case 1: want = texel[channel]; break;
                case 2: want = alpha > 32 ? texel[channel] : background[channel]; break;
                case 3: want = alpha > 5 ? blend(channel, a, 1 - a) : background[channel]; break;
                case 4: want = blend(channel, 0, texel[channel] / 255.0); break;
                case 5: want = blend(channel, 1, 1); break;
                default: want = blend(channel, a, 1 - a); break;
                }
                EXPECT_NEAR(static_cast<int>(pixel >> (16 - 8 * channel) & 0xFF), want, 2) << "channel " << channel;
            }
            ASSERT_EQ(Begin(&window), 1);
        }
    }
}

TEST_F(DriverMeshesTest, PolygonLayersAtOneDepthDrawInOrderDespiteTheirIntegerBias) {
    Recreate("no-dxt");
    IdentityCamera();
    CTexture* red = UniformTexture(4, 4, 32, 0xFFFF0000);
    CTexture* green = UniformTexture(4, 4, 32, 0xFF00FF00);
    ASSERT_EQ(table->CreateTexture(red, 1), 1);
    ASSERT_EQ(table->CreateTexture(green, 1), 1);
    ClearBlack();
    table->DrawPoint2D(-10, -10, 1.0f, 0, 0, 0);
    table->SetDefaultTextureStages();
    // Depth test and writes on: the second layer passes "less or equal" at
    // the first layer's depth only if its bias (the integer 2) moves nothing.
    ASSERT_EQ(table->SetDepthState(1, 1, 4), 1);
    CPolygon* polygon = SquarePolygon(0.5f, 0.5f);
    polygon->m_textures[0] = red;
    // Slots 0 and 2 are filled and slot 1 stays empty. Both layers replace the colour outright, so
    // a green pixel means that the second one passed the depth test and a red one that it failed.
    polygon->m_textures[2] = green;
    polygon->m_impositionModes[0] = 1;
    polygon->m_impositionModes[2] = 1;
    ASSERT_EQ(table->DrawPolygon(polygon, 2, 0), 1);
    EndAndPresent();
    EXPECT_EQ(Rgb(window.Pixel(48, 32)), 0x00FF00u);
    EXPECT_EQ(Rgb(window.Pixel(30, 20)), 0x00FF00u);
}

TEST_F(DriverMeshesTest, PolygonModesZeroAndOneDrawWhiteAndTheGrey) {
    IdentityCamera();
    CTexture* white = UniformTexture(4, 4, 32, 0xFFFFFFFF);
    ASSERT_EQ(table->CreateTexture(white, 1), 1);
    struct Case {
        int mode, lit;
        std::uint32_t colour;
    };
    // Lit, a directional light straight at the polygon along its plane
    // normal gives the full grey; stale or zero normals would give black.
    for (const Case& c : {Case{0, 0, 0xFFFFFF}, Case{1, 0, 0xAAAAAA}, Case{1, 1, 0xAAAAAA}}) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " lit " << c.lit);
        ClearBlack();
        table->DrawPoint2D(-10, -10, 1.0f, 0, 0, 0);
        if (c.lit == 1) {
            SWorldLight light;
            light.Type = SWorldLight::kDirectional;
            light.Direction[0] = light.Direction[1] = 0.0f;
            light.Direction[2] = 1.0f;
            std::fill(light.Ambient, light.Ambient + 4, 0.0f);
            std::fill(light.Specular, light.Specular + 4, 0.0f);
            table->SetDefaultTextureStages();
            table->SetTexture(0, white);
            table->EnableLighting(1);
            table->SetLight(0, &light);
            table->EnableLight(0, 1);
        }
        EXPECT_EQ(table->DrawPolygon(SquarePolygon(0.5f, 0.5f), c.mode, c.lit), 1);
        table->EnableLighting(2);
        EndAndPresent();
        // The expected colours are greys, so comparing the blue byte is enough; 0xAA is 170, with
        // one level of slack.
        EXPECT_NEAR(static_cast<int>(window.Pixel(48, 32) & 0xFF), static_cast<int>(c.colour & 0xFF), 1);
        EXPECT_EQ(Rgb(window.Pixel(10, 10)), 0u);
        ASSERT_EQ(Begin(&window), 1);
    }
    EXPECT_EQ(table->DrawPolygon(nullptr, 1, 0), 0);
}

TEST_F(DriverMeshesTest, PolygonModeThreeOnlyTurnsCullingOff) {
    ClearBlack();
    table->DrawPoint2D(-10, -10, 1.0f, 0, 0, 0);
    table->SetDrawColour(255, 255, 255);
    ASSERT_EQ(table->SetCullMode(3), 1);
    EXPECT_EQ(table->DrawPolygon(SquarePolygon(0.5f, 0.5f), 3, 0), 1);
    // A counter-clockwise triangle is no longer culled.
    const float ccw[9] = {40, 0, 0.5f, 40, 20, 0.5f, 60, 0, 0.5f};
    // The triangle covers the corner below (40, 0) towards (40, 20) and (60, 0), so (43, 3) lies
    // well inside it. The pixel (48, 32) is outside it, at the middle of the view where the
    // polygon would have appeared; its black shows that mode 3 draws nothing itself.
    table->DrawScreenPolygon(ccw, 3);
    EndAndPresent();
    EXPECT_NE(Rgb(window.Pixel(43, 3)), 0u);
    EXPECT_EQ(Rgb(window.Pixel(48, 32)), 0u);
}

TEST_F(DriverMeshesTest, PolygonAddressingReachesTheCache) {
    Recreate("no-dxt");
    IdentityCamera();
    // Left half red, right half green.
    CTexture* halves = UniformTexture(4, 4, 32, 0xFFFF0000);
    // Texels are stored blue, green, red, alpha: columns 2 and 3 get green 0xFF and red 0, which
    // turns them from red to green.
    for (int i = 0; i < 16; ++i)
        if (i % 4 >= 2) halves->m_pixels[4 * i + 1] = 0xFF, halves->m_pixels[4 * i + 2] = 0;
    ASSERT_EQ(table->CreateTexture(halves, 1), 1);
    ClearBlack();
    ASSERT_EQ(table->SetTextureAddress(0, 1, 1), 1);
    TexturedLayout(halves);  // a polygon layer: sampler 0 wraps in u
    // The same address mode was set before the polygon changed it. If the driver did not know of
    // the polygon's change, it would take this call as already done and leave the sampler
    // wrapping.
    ASSERT_EQ(table->SetTextureAddress(0, 1, 1), 1);
    table->SetTextureFilter(0, 1, 1);
    table->SetTexture(0, halves);
    // u runs from 0 to 2 over 96 pixels, so u = 1 falls at x = 48. A wrapping sampler would start
    // again there with the red columns.
    table->DrawScreenQuad(0.0f, 0.0f, 2.0f, 1.0f);
    EndAndPresent();
    // Clamped: u from 1 to 2 shows the last texel column, green, all over
    // the right half.
    for (int x = 48; x < 96; x += 4) EXPECT_EQ(Rgb(window.Pixel(x, 30)), 0x00FF00u) << x;
    EXPECT_EQ(Rgb(window.Pixel(4, 30)), 0xFF0000u);
}

TEST_F(DriverMeshesTest, ScreenPolygonFillsItsFanFromTheFirstPoint) {
    ClearBlack();
    table->DrawPoint2D(-10, -10, 1.0f, 0, 0, 0);
    table->SetDrawColour(255, 255, 0);
    // The fan is (0, 1, 2), (0, 2, 3), (0, 3, 4). Points 0, 2 and 3 lie on one diagonal, so the
    // middle triangle has no area and the notch to the right of point 2 stays open. A strip would
    // add (1, 2, 3), which covers (44, 30).
    const float points[15] = {10, 10, 0.5f, 50, 10, 0.5f, 30, 30, 0.5f, 50, 50, 0.5f, 10, 50, 0.5f};
    EXPECT_EQ(table->DrawScreenPolygon(points, 5), 1);
    // Two points make no triangle, yet the call still reports 1; null points report 0.
    EXPECT_EQ(table->DrawScreenPolygon(points, 2), 1);
    EXPECT_EQ(table->DrawScreenPolygon(nullptr, 5), 0);
    EndAndPresent();
    EXPECT_EQ(Rgb(window.Pixel(30, 14)), 0xFFFF00u);  // (0, 1, 2)
    EXPECT_EQ(Rgb(window.Pixel(20, 40)), 0xFFFF00u);  // (0, 3, 4)
    EXPECT_EQ(Rgb(window.Pixel(44, 30)), 0u);         // only a strip would fill the notch
}

TEST_F(DriverMeshesTest, ScreenPolygonFillsAfterA3DDrawingChangedTheVertexFormat) {
    IdentityCamera();
    ClearBlack();
    // A 3D polygon leaves an untransformed vertex format behind.
    ASSERT_EQ(table->DrawPolygon(SquarePolygon(0.1f, 0.5f), 0, 0), 1);
    table->SetDrawColour(255, 255, 0);
    const float points[12] = {10, 10, 0.5f, 40, 10, 0.5f, 40, 20, 0.5f, 10, 20, 0.5f};
    // The points are already in pixels. The call has to select its own vertex format, since under
    // the one left by the polygon they would be taken as world positions and miss the rectangle
    // from (10, 10) to (40, 20).
    EXPECT_EQ(table->DrawScreenPolygon(points, 4), 1);
    EndAndPresent();
    EXPECT_EQ(Rgb(window.Pixel(25, 15)), 0xFFFF00u);
    EXPECT_EQ(Rgb(window.Pixel(25, 25)), 0u);
}

TEST_F(DriverMeshesTest, TexturedTriangleAcceptsCountsOneToThree) {
    IdentityCamera();
    CTexture* green = UniformTexture(4, 4, 32, 0xFF00FF00);
    ASSERT_EQ(table->CreateTexture(green, 1), 1);
    const float positions[9] = {-1, -1, 0.5f, -1, 1, 0.5f, 1, -1, 0.5f};
    const float normals[9] = {0, 0, -1, 0, 0, -1, 0, 0, -1};
    const float coords[6] = {0, 0, 0, 1, 1, 0};
    ClearBlack();
    TexturedLayout(green);
    // Both values just outside the accepted range are refused, and the empty picture below shows
    // that nothing was drawn before the refusal.
    for (int count : {0, 4}) EXPECT_EQ(table->DrawTexturedTriangle(positions, normals, coords, count, green), 0);
    EndAndPresent();
    EXPECT_TRUE(LitPixels().empty());
    ASSERT_EQ(Begin(&window), 1);
    ClearBlack();
    TexturedLayout(green);
    EXPECT_EQ(table->DrawTexturedTriangle(positions, normals, coords, 2, green), 1);
    EXPECT_EQ(table->DrawTexturedTriangle(nullptr, normals, coords, 3, green), 0);
    EndAndPresent();
    // The triangle fills the half of the view below the diagonal from top left to bottom right:
    // pixel (10, 50) lies in it and (90, 5) lies beyond the diagonal.
    EXPECT_EQ(Rgb(window.Pixel(10, 50)), 0x00FF00u);
    EXPECT_EQ(Rgb(window.Pixel(90, 5)), 0u);
}

}  // namespace
