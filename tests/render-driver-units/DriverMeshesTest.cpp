// Mesh buffers, polygon drawing and texture records against the recording
// Direct3D: buffer usage and sizes, failures that leave nothing behind, the
// texture cache across draws and views, a polygon's layer states, uploads
// into locked levels, and releases.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DriverUnitFixture.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/SRenderSet.h"
#include "WJEngine2/Textures/CTexture.h"
#include "render-driver/DriverHeap.h"
#include "render-driver/DriverRecords.h"

namespace {

using wjtest::DriverUnitTest;

class DriverMeshesUnitTest : public DriverUnitTest {
protected:
    void SetUp() override {
        DriverUnitTest::SetUp();
        // No block compression: textures upload straight into their level.
        d3d.adapters[0].format = [](D3DDEVTYPE, D3DFORMAT, DWORD, D3DRESOURCETYPE, D3DFORMAT format) {
            return format != D3DFMT_DXT1 && format != D3DFMT_DXT5;
        };
        ASSERT_EQ(StartWithView(&window), 0);
        ASSERT_EQ(BeginScene(0, KeyOf(&window), 0), 1);
    }
    void TearDown() override {
        for (auto& texture : m_textures) FreeResource(texture.get());
        DriverUnitTest::TearDown();
    }
    void Mark() { m_mark = d3d.calls.size(); }
    std::vector<std::string> Since(const std::string& prefix = "") const {
        std::vector<std::string> out;
        for (std::size_t i = m_mark; i < d3d.calls.size(); ++i)
            if (d3d.calls[i].rfind(prefix, 0) == 0) out.push_back(d3d.calls[i]);
        return out;
    }
    // A render set of `count` vertices in the layout of the stride (none for
    // stride 0), tangents when asked, and the indices.
    SRenderSet* NewSet(int stride, int count, bool tangents, std::vector<std::uint16_t> indices) {
        m_sets.push_back(std::make_unique<Set>());
        Set& s = *m_sets.back();
        s.vertices.assign(static_cast<std::size_t>(count) * (stride > 0 ? stride : 32) / 4, 1.5f);
        s.tangents.assign(static_cast<std::size_t>(count) * 3, 2.5f);
        s.indices = std::move(indices);
        s.set = SRenderSet{};
        void* data = s.vertices.data();
        if (stride == 32) s.set.m_vertices32 = static_cast<SRenderVertex32*>(data);
        if (stride == 40) s.set.m_vertices40 = static_cast<SRenderVertex40*>(data);
        if (stride == 48) s.set.m_vertices48 = static_cast<SRenderVertex48*>(data);
        if (stride == 56) s.set.m_vertices56 = static_cast<SRenderVertex56*>(data);
        s.set.m_vertexCount = count;
        s.set.m_tangents = tangents ? s.tangents.data() : nullptr;
        s.set.m_indices = s.indices.data();
        s.set.m_indexCount = static_cast<std::int32_t>(s.indices.size());
        s.set.m_driverRecord = &s.record;
        return &s.set;
    }
    CTexture* NewTexture(std::uint32_t width, std::uint32_t height, std::uint8_t bits) {
        m_textures.push_back(std::make_unique<CTexture>());
        CTexture* texture = m_textures.back().get();
        texture->m_width = width;
        texture->m_height = height;
        texture->m_bitsPerPixel = bits;
        const std::size_t bytes = static_cast<std::size_t>(width) * height * (bits / 8);
        std::memset(texture->AllocatePixels(bytes), 0, bytes);
        if (bits == 8) std::memset(texture->AllocatePalette(CTexture::kPaletteBytes), 0, CTexture::kPaletteBytes);
        return texture;
    }
    // A scene begun in the window and ended, then what is made between
    // frames: a render-target cube texture, a texture and a mesh buffer. The
    // view whose device made the cube texture; null when it was not made.
    const DriverView* MadeBetweenFramesAfterASceneIn(wjtest::CaptureWindow* began) {
        BeginScene(0, KeyOf(began), 0);
        EndScene();
        CTexture* cube = NewTexture(6 * 8, 8, 32);
        if (CreateRenderTargetCubeTexture(cube) == 0 || cube->m_driverResource == nullptr) return nullptr;
        EXPECT_EQ(CreateTexture(NewTexture(8, 8, 32), 1), 1);
        SRenderSet* set = NewSet(32, 3, false, {0, 1, 2});
        EXPECT_EQ(CreateMeshVIB(set), 1);
        ReleaseMeshVIB(set);
        return cube->m_driverResource->owner;
    }
    CPolygon* NewQuad() {
        m_polygons.push_back(std::make_unique<CPolygon>());
        CPolygon* polygon = m_polygons.back().get();
        EXPECT_TRUE(polygon->AllocateMemForSpaceVertex(4));
        EXPECT_TRUE(polygon->AllocateMemForTextureVertex(CPolygon::kLayerCount));
        return polygon;
    }

private:
    struct Set {
        SRenderSet set;
        DriverVIB record{};
        std::vector<float> vertices, tangents;
        std::vector<std::uint16_t> indices;
    };
    std::size_t m_mark = 0;
    std::vector<std::unique_ptr<Set>> m_sets;
    std::vector<std::unique_ptr<CTexture>> m_textures;
    std::vector<std::unique_ptr<CPolygon>> m_polygons;
};

std::string RenderState(D3DRENDERSTATETYPE state, DWORD value) {
    return "Device.SetRenderState(" + std::to_string(state) + ", " + std::to_string(value) + ")";
}

TEST_F(DriverMeshesUnitTest, BuffersCarrySoftwareProcessingOnlyOnSoftwareOrMixedDevices) {
    struct Case {
        DWORD behaviour;
        DWORD usage;
    };
    for (const Case& c : {Case{D3DCREATE_HARDWARE_VERTEXPROCESSING, D3DUSAGE_WRITEONLY},
                          Case{D3DCREATE_SOFTWARE_VERTEXPROCESSING, D3DUSAGE_WRITEONLY | D3DUSAGE_SOFTWAREPROCESSING},
                          Case{D3DCREATE_MIXED_VERTEXPROCESSING, D3DUSAGE_WRITEONLY | D3DUSAGE_SOFTWAREPROCESSING}}) {
        SCOPED_TRACE(c.behaviour);
        Driver().current->behaviourFlags = c.behaviour;
        SRenderSet* set = NewSet(48, 3, true, {0, 1, 2});
        Mark();
        ASSERT_EQ(CreateMeshVIB(set), 1);
        const std::string usage = std::to_string(c.usage);
        EXPECT_EQ(Since("Device.Create"),
                  (std::vector<std::string>{"Device.CreateVertexBuffer(144, " + usage + ", 0, 1, ptr, null)",
                                            "Device.CreateVertexBuffer(36, " + usage + ", 0, 1, ptr, null)",
                                            "Device.CreateIndexBuffer(6, " + usage + ", 101, 1, ptr, null)"}));
        ReleaseMeshVIB(set);
    }
}

TEST_F(DriverMeshesUnitTest, AFailureAtTheTangentOrIndexBufferLeavesNothing) {
    // Without vertices the tangent buffer is the first one made.
    d3d.failures["CreateVertexBuffer"] = D3DERR_OUTOFVIDEOMEMORY;
    SRenderSet* tangentsOnly = NewSet(0, 3, true, {0, 1, 2});
    EXPECT_EQ(CreateMeshVIB(tangentsOnly), 0);
    EXPECT_EQ(tangentsOnly->m_driverRecord->tangentBuffer, nullptr);
    EXPECT_EQ(tangentsOnly->m_driverRecord->indexBuffer, nullptr);
    d3d.failures.clear();

    d3d.failures["CreateIndexBuffer"] = D3DERR_OUTOFVIDEOMEMORY;
    const std::size_t madeBefore = d3d.vertexBuffers.size();
    SRenderSet* set = NewSet(32, 3, true, {0, 1, 2});
    EXPECT_EQ(CreateMeshVIB(set), 0);
    const DriverVIB& vib = *set->m_driverRecord;
    EXPECT_EQ(vib.vertexBuffer, nullptr);
    EXPECT_EQ(vib.tangentBuffer, nullptr);
    ASSERT_EQ(d3d.vertexBuffers.size(), madeBefore + 2);
    for (std::size_t i = madeBefore; i < d3d.vertexBuffers.size(); ++i)
        EXPECT_EQ(d3d.vertexBuffers[i]->References(), 0);
}

TEST_F(DriverMeshesUnitTest, RefusedSetsCopyNothing) {
    // An index at the vertex count.
    SRenderSet* beyond = NewSet(32, 3, false, {0, 1, 3});
    Mark();
    EXPECT_EQ(CreateMeshVIB(beyond), 0);
    EXPECT_TRUE(Since("Device.Create").empty());
    // More vertices than the buffers hold.
    SRenderSet* set = NewSet(40, 3, true, {0, 1, 2});
    ASSERT_EQ(CreateMeshVIB(set), 1);
    std::vector<float> more(4 * 10, 0.0f);
    set->m_vertices40 = reinterpret_cast<SRenderVertex40*>(more.data());
    set->m_vertexCount = 4;
    Mark();
    EXPECT_EQ(UpdateMeshVIB(set), 0);
    EXPECT_TRUE(Since("VertexBuffer.Lock").empty());
    set->m_vertexCount = 3;
    EXPECT_EQ(UpdateMeshVIB(set), 1);
    EXPECT_EQ(Since("VertexBuffer.Lock").size(), 2u);
    // Without vertices the index buffer is still made.
    SRenderSet* bare = NewSet(0, 0, false, {0, 1, 2});
    EXPECT_EQ(CreateMeshVIB(bare), 1);
    EXPECT_NE(bare->m_driverRecord->indexBuffer, nullptr);
    ReleaseMeshVIB(set);
    ReleaseMeshVIB(bare);
}

TEST_F(DriverMeshesUnitTest, DrawingUsesTheLayoutsStrideAndWholeTriangles) {
    SRenderSet* set = NewSet(40, 4, true, {0, 1, 2, 0, 2, 3, 1});
    ASSERT_EQ(CreateMeshVIB(set), 1);
    Mark();
    EXPECT_EQ(DrawIndexedVIB(set), 1);
    EXPECT_EQ(Since(), (std::vector<std::string>{"Device.SetStreamSource(0, ptr, 0, 40)", "Device.SetIndices(ptr)",
                                                 "Device.SetStreamSource(1, ptr, 0, 12)",
                                                 "Device.DrawIndexedPrimitive(4, 0, 0, 4, 0, 2)"}));
    // Once the engine has let its arrays go the buffer's size tells the layout.
    set->m_vertices40 = nullptr;
    Mark();
    EXPECT_EQ(DrawIndexedVIB(set), 1);
    EXPECT_EQ(Since("Device.SetStreamSource(0"), std::vector<std::string>{"Device.SetStreamSource(0, ptr, 0, 40)"});
    ReleaseMeshVIB(set);
}

TEST_F(DriverMeshesUnitTest, TheSameTextureOnTheSameStageBindsOnceUntilTheViewChanges) {
    SRenderSet* set = NewSet(32, 3, false, {0, 1, 2});
    ASSERT_EQ(CreateMeshVIB(set), 1);
    CTexture* texture = NewTexture(4, 4, 32);
    ASSERT_EQ(CreateTexture(texture, 1), 1);
    auto draw = [&] {
        return DrawIndexedVIBTextured(set, nullptr, texture, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0,
                                      2, 0, 0, 0, 0, 0, 0);
    };
    Mark();
    EXPECT_EQ(draw(), 1);
    EXPECT_EQ(draw(), 1);
    EXPECT_EQ(Since("Device.SetTexture"), std::vector<std::string>{"Device.SetTexture(2, ptr)"});
    wjtest::CaptureWindow other(32, 32);
    ASSERT_EQ(CreateView(0, KeyOf(&other), &other, 1), 0);
    ASSERT_EQ(BeginScene(0, KeyOf(&window), 0), 1);
    Mark();
    EXPECT_EQ(draw(), 1);
    EXPECT_EQ(Since("Device.SetTexture").size(), 1u);
    ReleaseMeshVIB(set);
}

TEST_F(DriverMeshesUnitTest, PolygonLayersSetTheirDepthBiasAndReachTheAddressingCache) {
    CTexture* texture = NewTexture(4, 4, 32);
    ASSERT_EQ(CreateTexture(texture, 1), 1);
    CPolygon* quad = NewQuad();
    quad->m_textures[0] = texture;
    quad->m_textures[2] = texture;
    quad->m_impositionModes[0] = 1;
    quad->m_impositionModes[2] = 2;
    Mark();
    EXPECT_EQ(DrawPolygon(quad, 2, 0), 1);
    EXPECT_EQ(Since("Device.SetRenderState(" + std::to_string(D3DRS_DEPTHBIAS)),
              (std::vector<std::string>{RenderState(D3DRS_DEPTHBIAS, 0), RenderState(D3DRS_DEPTHBIAS, 2),
                                        RenderState(D3DRS_DEPTHBIAS, 0)}));
    EXPECT_EQ(Since("Device.DrawPrimitiveUP").size(), 4u);
    EXPECT_EQ(Since("Device.SetTexture").size(), 1u);  // the same record twice
    // Samplers 0 and 1 wrap in u: the cache knows it.
    Mark();
    EXPECT_EQ(SetTextureAddress(0, 2, 2), 1);
    EXPECT_EQ(SetTextureAddress(1, 2, 1), 1);
    EXPECT_EQ(Since("Device.SetSamplerState"),
              (std::vector<std::string>{"Device.SetSamplerState(0, 2, 1)", "Device.SetSamplerState(1, 2, 3)"}));
    // Mode 3 only turns culling off.
    Mark();
    EXPECT_EQ(DrawPolygon(quad, 3, 1), 1);
    EXPECT_EQ(Since(), std::vector<std::string>{RenderState(D3DRS_CULLMODE, D3DCULL_NONE)});
}

TEST_F(DriverMeshesUnitTest, UploadsKeepTheImageOrderInEveryFormat) {
    // A 16-bit texel with red 31 (bits 10-14) becomes R5G6B5 red; a palette
    // entry is blue, green, red, alpha; rows go bottom first.
    CTexture* red16 = NewTexture(2, 2, 16);
    red16->m_pixels[0] = 0x00;
    red16->m_pixels[1] = 0x7C;
    ASSERT_EQ(CreateTexture(red16, 1), 1);
    EXPECT_EQ(red16->m_driverResource->format, D3DFMT_R5G6B5);
    const auto& bits16 = d3d.textures.back()->level0->bits;
    const INT pitch16 = d3d.textures.back()->level0->pitch;
    EXPECT_EQ(bits16[pitch16] | bits16[pitch16 + 1] << 8, 0xF800);  // bottom row, left
    EXPECT_EQ(bits16[0] | bits16[1] << 8, 0);

    Driver().current->textureFormatCount = 0;  // only 32-bit formats
    for (auto [bits, format] : {std::pair{16, D3DFMT_X8R8G8B8}, std::pair{32, D3DFMT_A8R8G8B8}}) {
        DriverView& view = *Driver().current;
        view.textureFormats[view.textureFormatCount++] = {32, bits == 16 ? 0 : 8, format};
    }
    CTexture* paletted = NewTexture(1, 1, 8);
    const std::uint8_t entry[4] = {0x11, 0x22, 0x33, 0x44};
    std::memcpy(paletted->m_palette + 4 * 5, entry, 4);
    paletted->m_pixels[0] = 5;
    ASSERT_EQ(CreateTexture(paletted, 1), 1);
    EXPECT_EQ(paletted->m_driverResource->format, D3DFMT_X8R8G8B8);
    const auto& bits32 = d3d.textures.back()->level0->bits;
    std::uint32_t texel = 0;
    std::memcpy(&texel, bits32.data(), 4);
    EXPECT_EQ(texel, 0x00332211u);
}

TEST_F(DriverMeshesUnitTest, ReleaseNeedsNoDeviceAndRecreationReleasesTheOldObjects) {
    CTexture* texture = NewTexture(4, 4, 32);
    ASSERT_EQ(CreateTexture(texture, 1), 1);
    wjtest::FakeTexture* first = d3d.textures.back();
    ASSERT_EQ(CreateTexture(texture, 1), 1);
    EXPECT_EQ(first->References(), 0);
    ASSERT_EQ(CreateRenderTargetTexture(texture), 1);
    EXPECT_EQ(DriverHeapLiveBlocks(), 1);
    ASSERT_EQ(DestroyView(0, KeyOf(&window)), 1);
    EXPECT_EQ(ReleaseTexture(texture), 1);
    EXPECT_EQ(texture->m_driverResource, nullptr);
    EXPECT_EQ(DriverHeapLiveBlocks(), 0);
    for (auto* made : d3d.textures) EXPECT_EQ(made->References(), 0);
}

TEST_F(DriverMeshesUnitTest, FailedReadBacksKeepTheOldRecordAndPixels) {
    CTexture* texture = NewTexture(4, 4, 32);
    ASSERT_EQ(CreateRenderTargetTexture(texture), 1);
    DriverResource* before = texture->m_driverResource;
    texture->m_pixels[0] = 0x5A;
    texture->m_nonWhite = 1;
    d3d.failures["GetRenderTargetData"] = D3DERR_INVALIDCALL;
    EXPECT_EQ(ReadBackRenderTarget(texture), 0);
    EXPECT_EQ(MoveToSystemMemory(texture), 0);
    d3d.failures.clear();
    d3d.failures["LockRect"] = D3DERR_INVALIDCALL;
    EXPECT_EQ(ReadBackRenderTarget(texture), 0);
    EXPECT_EQ(texture->m_driverResource, before);
    EXPECT_NE(before->texture, nullptr);
    EXPECT_EQ(texture->m_pixels[0], 0x5A);
    EXPECT_EQ(texture->m_nonWhite, 1);
    EXPECT_EQ(DriverHeapLiveBlocks(), 1);
}

}  // namespace

namespace {

// What is made between frames (a new world's sea and its cube map) goes to a
// perspective view that has a device: the hidden window of a layout switch
// keeps its record, without a device, ahead of the one shown in its place.
TEST_F(DriverMeshesUnitTest, WhatIsMadeBetweenFramesGoesToAPerspectiveViewWithADevice) {
    wjtest::CaptureWindow top(32, 32), shown(32, 32);
    ASSERT_EQ(CreateView(0, KeyOf(&top), &top, 0), 0);
    ASSERT_EQ(CreateView(0, KeyOf(&shown), &shown, 1), 0);
    ASSERT_EQ(DestroyView(0, KeyOf(&window)), 1);
    const DriverView* expected = &Driver().views[2];
    ASSERT_EQ(expected->key, KeyOf(&shown));
    const struct {
        const char* lastScene;
        wjtest::CaptureWindow* began;
    } rows[] = {{"an orthographic view", &top}, {"the hidden view", &window}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.lastScene);
        EXPECT_EQ(MadeBetweenFramesAfterASceneIn(row.began), expected);
    }
}

}  // namespace

namespace {

// A layout that shows no perspective view (a single Top, Front or Left view,
// the perspective window hidden by the switch) makes what is made between
// frames on an orthographic view's device: the one that began the last
// scene, else the first with a device.
TEST_F(DriverMeshesUnitTest, WithoutAPerspectiveDeviceAnOrthographicViewMakesWhatIsMadeBetweenFrames) {
    wjtest::CaptureWindow top(32, 32), front(32, 32);
    ASSERT_EQ(CreateView(0, KeyOf(&top), &top, 0), 0);
    ASSERT_EQ(CreateView(0, KeyOf(&front), &front, 0), 0);
    ASSERT_EQ(DestroyView(0, KeyOf(&window)), 1);
    const struct {
        const char* lastScene;
        wjtest::CaptureWindow* began;
        wjtest::CaptureWindow* owner;
    } rows[] = {{"the second orthographic view", &front, &front},
                {"the first orthographic view", &top, &top},
                {"the hidden perspective view", &window, &top}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.lastScene);
        const DriverView* owner = MadeBetweenFramesAfterASceneIn(row.began);
        ASSERT_NE(owner, nullptr);
        EXPECT_EQ(owner->key, KeyOf(row.owner));
    }
    // With no device at all, nothing is made.
    ASSERT_EQ(DestroyView(0, KeyOf(&top)), 1);
    ASSERT_EQ(DestroyView(0, KeyOf(&front)), 1);
    EXPECT_EQ(MadeBetweenFramesAfterASceneIn(&top), nullptr);
}

}  // namespace
