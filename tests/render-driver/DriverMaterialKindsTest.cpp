// Fixed-function material kinds on the stand-in: a quad of each family's
// layout drawn with one light and a material, against the colour the kind's
// stage set gives, computed here.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "WJEngine2/Objects/SRenderSet.h"
#include "WJEngine2/World/SWorldLight.h"
#include "WJEngine2/World/SWorldMaterial.h"
#include "DriverDrawTestSupport.h"

namespace {

// Draws one full-view quad for five fixed-function material kinds and compares sampled window
// pixels with colours worked out on the CPU from texel values, a half-lit diffuse term and 8-bit
// blend factors. DrawQuad turns a kind and a vertex width into a render set, creates its buffers,
// selects the kind's stages and vertex format, draws and releases again, while the scene stays
// open. The test owns the light, material and textures, sets the lighting before the draw and
// presents after it, because the pixels are read from the presented window.
class DriverMaterialKindsTest : public wjtest::DriverDrawTest {
protected:
    // A quad over the whole view in the layout of `floats` per vertex (8, 10
    // or 12), every coordinate set the same, facing the light.
    void DrawQuad(std::uint32_t kind, int floatsPerVertex, CTexture* const textures[4]) {
        const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
        std::vector<float> vertices;
        for (const auto& c : corners) {
            const float row[6] = {c[0], c[1], 0.5f, 0, 0, -1};
            vertices.insert(vertices.end(), row, row + 6);
            // One pass of this loop appends one u, v pair, so 8 floats give one coordinate set, 10
            // give two and 12 give three. The corner (-1, 1) becomes (0, 0), which puts the top of
            // the picture at v = 0.
            for (int k = 6; k < floatsPerVertex; k += 2) {
                vertices.push_back(0.5f * c[0] + 0.5f);
                vertices.push_back(0.5f - 0.5f * c[1]);
            }
        }
        std::uint16_t indices[6] = {0, 1, 2, 1, 3, 2};  // clockwise on the screen
        SRenderSet set{};
        void* data = vertices.data();
        if (floatsPerVertex == 8) set.m_vertices32 = static_cast<SRenderVertex32*>(data);
        if (floatsPerVertex == 10) set.m_vertices40 = static_cast<SRenderVertex40*>(data);
        if (floatsPerVertex == 12) set.m_vertices48 = static_cast<SRenderVertex48*>(data);
        set.m_vertexCount = 4;
        set.m_indices = indices;
        set.m_indexCount = 6;
        set.m_materialKindCode = kind;
        std::vector<unsigned char> record(static_cast<std::size_t>(table->GetMeshVIBRecordSize()));
        // The driver record lives in this local vector, zeroed and of the size the driver reports,
        // so ReleaseMeshVIB has to run before the function returns and frees it.
        set.m_driverRecord = reinterpret_cast<DriverVIB*>(record.data());
        ASSERT_EQ(table->CreateMeshVIB(&set), 1);
        table->SetMaterialKindStages(kind);
        EXPECT_EQ(table->SetMaterialKindFVF(kind), 1);
        EXPECT_EQ(table->DrawVIBByMaterialKind(&set, kind, textures[0], textures[1], textures[2], textures[3], 0, 1,
                                               2, 3),
                  2);
        table->ReleaseMeshVIB(&set);
    }
};

TEST_F(DriverMaterialKindsTest, FixedFunctionFamiliesAgainstComputedColours) {
    IdentityCamera();
    SWorldLight light;
    light.Type = SWorldLight::kDirectional;
    light.Direction[0] = light.Direction[1] = 0;
    light.Direction[2] = 1;
    for (float& a : light.Ambient) a = 0;
    SWorldMaterial material;
    for (int i = 0; i < 3; ++i) material.Diffuse[i] = 0.5f;
    material.Diffuse[3] = 1;
    CTexture* main = UniformTexture(4, 4, 32, 0xFFC08040);
    CTexture* paint = UniformTexture(4, 4, 32, 0x80FFFFFF);
    CTexture* shadow = UniformTexture(4, 4, 32, 0xFF808080);
    for (CTexture* texture : {main, paint, shadow}) ASSERT_EQ(table->CreateTexture(texture, 1), 1);
    CTexture* const textures[4] = {main, paint, nullptr, shadow};

    const double lit = 0.5;  // diffuse x N.L with the light along the normal
    const double a = 128.0 / 255.0;
    const double base[3] = {192, 128, 64};
    // Paint lies over the base colour by its alpha of 128/255. For red that is 128 + 0.498 x 192,
    // about 223.6, which the half light then brings to about 112.
    auto painted = [&](int c) { return a * 255 + (1 - a) * base[c]; };
    const double s = 128.0 / 255.0;
    const struct {
        const char* family;
        std::uint32_t kind;
        int floats;
        std::function<double(int)> channel;  // red, green, blue
    } rows[] = {
        {"A", 0x1001, 8, [&](int c) { return base[c] * lit; }},
        {"C, paint over the main texture by its alpha", 0x1003, 10, [&](int c) { return painted(c) * lit; }},
        {"E, shadow map multiplying", 0x1005, 10, [&](int c) { return base[c] * lit * s; }},
        {"F", 0x1007, 12, [&](int c) { return painted(c) * s * lit; }},
        {"W", 0x40000004, 8, [&](int c) { return base[c] * lit; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.family);
        ClearBlack();
        table->EnableLighting(1);
        ASSERT_EQ(table->SetLight(0, &light), 1);
        table->EnableLight(0, 1);
        ASSERT_EQ(table->SetMaterial(&material), 1);
        table->ResetTextureCache();
        DrawQuad(row.kind, row.floats, textures);
        EndAndPresent();
        // Two points near opposite corners and the centre: the textures are flat and the light
        // directional, so the same colour is expected at the three of them, within 3 levels.
        for (const auto& [x, y] : {std::pair{5, 5}, std::pair{48, 32}, std::pair{90, 60}}) {
            const std::uint32_t pixel = window.Pixel(x, y);
            const int channels[3] = {static_cast<int>(pixel >> 16 & 0xFF), static_cast<int>(pixel >> 8 & 0xFF),
                                     static_cast<int>(pixel & 0xFF)};
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(channels[c], row.channel(c), 3) << x << "," << y << " channel " << c;
        }
        // EndAndPresent closed the scene, so the next row needs a new one before it can clear and
        // draw.
        ASSERT_EQ(Begin(&window), 1);
    }
}

}  // namespace
