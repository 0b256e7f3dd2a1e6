// The shipped shader folder through the driver: exactly the named files,
// each assembled into its device objects; a broken file's report; and the
// pixel table, one row per shader path, drawn on tiny targets and compared
// with the result computed here. Rows of further passes join the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "WJEngine2/Engine/CShader.h"
#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/support/DriverFixture.h"
#include "tests/support/TempDir.h"

namespace {

const std::string kFolder = WJ_SHADER_FOLDER;

// Every shader file the folder ships, by the passes that load them.
const std::set<std::string> kVertexShaders = {
    // Light compiler.
    "vs1_1_shadow_frustum.vsh", "vs1_1_shadow_frustum_z.vsh", "vs1_1_shadow_project.vsh",
    "vs1_1_shadow_project_z.vsh", "vs1_1_shadow_filter.vsh", "vs2_0_shadow_filter.vsh",
    // Material, reflection and water passes, sky and sun.
    "vs1_1_HDR_normal_bumpmap2_light1.vsh", "vs1_1_HDR_normal_bumpmap2_reflection_light1.vsh",
    "vs1_1_HDR_normal_light1.vsh", "vs1_1_HDR_normal_paint_bumpmap2_light1.vsh",
    "vs1_1_HDR_normal_paint_bumpmap2_reflection_light1.vsh", "vs1_1_HDR_normal_paint_light1.vsh",
    "vs1_1_HDR_normal_paint_reflection_light1.vsh", "vs1_1_HDR_normal_paint_shadowmap_bumpmap2_light1.vsh",
    "vs1_1_HDR_normal_paint_shadowmap_bumpmap2_reflection_light1.vsh", "vs1_1_HDR_normal_paint_shadowmap_light1.vsh",
    "vs1_1_HDR_normal_paint_shadowmap_reflection_light1.vsh", "vs1_1_HDR_normal_reflection_light1.vsh",
    "vs1_1_HDR_normal_shadowmap_bumpmap2_reflection_light1.vsh", "vs1_1_HDR_normal_shadowmap_light1.vsh",
    "vs1_1_HDR_normal_shadowmap_reflection_light1.vsh", "vs1_1_HDR_skybox.vsh", "vs1_1_normal_bumpmap2_light1.vsh",
    "vs1_1_normal_bumpmap2_reflection_light1.vsh", "vs1_1_normal_paint_bumpmap2_light1.vsh",
    "vs1_1_normal_paint_bumpmap2_reflection_light1.vsh", "vs1_1_normal_paint_reflection_light1.vsh",
    "vs1_1_normal_paint_shadowmap_bumpmap2_light1.vsh", "vs1_1_normal_paint_shadowmap_bumpmap2_reflection_light1.vsh",
    "vs1_1_normal_paint_shadowmap_light1.vsh", "vs1_1_normal_paint_shadowmap_reflection_light1.vsh",
    "vs1_1_normal_phong.vsh", "vs1_1_normal_reflection_light1.vsh",
    "vs1_1_normal_shadowmap_bumpmap2_reflection_light1.vsh", "vs1_1_normal_shadowmap_light1.vsh",
    "vs1_1_normal_shadowmap_reflection_light1.vsh", "vs1_1_sun.vsh", "vs1_1_water.vsh",
    "vs1_2_HDR_normal_phong_reflection.vsh", "vs1_2_normal_phong_reflection.vsh", "vs2_0_HDR_water.vsh",
    "vs2_0_HDR_water_cubemap_ref.vsh", "vs2_0_water.vsh", "vs2_0_water_cubemap_ref.vsh",
};
const std::set<std::string> kPixelShaders = {
    // Light compiler.
    "ps1_1_shadow_frustum.psh", "ps1_1_shadow_frustum_mask.psh", "ps1_1_shadow_frustum_z.psh",
    "ps2_0_shadow_frustum_mask_z.psh", "ps1_1_shadow_project.psh", "ps2_0_shadow_project_pcf.psh",
    "ps2_0_shadow_bright_pass.psh", "ps2_0_shadow_project_z_pcf.psh", "ps1_1_shadow_filter.psh",
    "ps2_0_shadow_filter.psh",
    // Material, reflection and water passes, sky and sun.
    "ps1_1_normal_paint_shadowmap_diff_amb_1light.psh", "ps1_1_normal_phong_colored.psh",
    "ps1_1_normal_shadowmap_diff_amb_1light.psh", "ps1_1_water.psh", "ps2_0_HDR_bump2_diff_amb_1light.psh",
    "ps2_0_HDR_normal_1light.psh", "ps2_0_HDR_normal_bump2_reflection_1light.psh",
    "ps2_0_HDR_normal_paint_1light.psh", "ps2_0_HDR_normal_paint_bump2_diff_amb_1light.psh",
    "ps2_0_HDR_normal_paint_bump2_reflection_1light.psh", "ps2_0_HDR_normal_paint_reflection_diff_amb_1light.psh",
    "ps2_0_HDR_normal_paint_shadowmap_1light.psh", "ps2_0_HDR_normal_paint_shadowmap_bump2_diff_amb_1light.psh",
    "ps2_0_HDR_normal_paint_shadowmap_bump2_reflection_1light.psh",
    "ps2_0_HDR_normal_paint_shadowmap_reflection_1light.psh", "ps2_0_HDR_normal_phong_reflection.psh",
    "ps2_0_HDR_normal_reflection_diff_amb_1light.psh", "ps2_0_HDR_normal_shadowmap_1light.psh",
    "ps2_0_HDR_normal_shadowmap_bump2_diff_amb_1light.psh", "ps2_0_HDR_normal_shadowmap_bump2_reflection_1light.psh",
    "ps2_0_HDR_normal_shadowmap_reflection_diff_amb_1light.psh", "ps2_0_HDR_skybox.psh", "ps2_0_HDR_water.psh",
    "ps2_0_HDR_water_cubemap_ref.psh", "ps2_0_bump2_diff_amb_1light.psh", "ps2_0_normal_bump2_reflection_1light.psh",
    "ps2_0_normal_paint_bump2_diff_amb_1light.psh", "ps2_0_normal_paint_bump2_reflection_1light.psh",
    "ps2_0_normal_paint_reflection_diff_amb_1light.psh", "ps2_0_normal_paint_shadowmap_bump2_diff_amb_1light.psh",
    "ps2_0_normal_paint_shadowmap_bump2_reflection_1light.psh", "ps2_0_normal_paint_shadowmap_diff_amb_1light.psh",
    "ps2_0_normal_paint_shadowmap_reflection_1light.psh", "ps2_0_normal_phong_reflection.psh",
    "ps2_0_normal_reflection_diff_amb_1light.psh", "ps2_0_normal_shadowmap_bump2_diff_amb_1light.psh",
    "ps2_0_normal_shadowmap_bump2_reflection_1light.psh", "ps2_0_normal_shadowmap_diff_amb_1light.psh",
    "ps2_0_normal_shadowmap_reflection_diff_amb_1light.psh", "ps2_0_sun.psh", "ps2_0_water.psh",
    "ps2_0_water_cubemap_ref.psh",
};

// The names in a folder whose extension is the given one in any case.
std::set<std::string> Listed(const std::string& folder, const char* extension) {
    std::set<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, extension) == 0) names.insert(name);
    }
    closedir(dir);
    return names;
}

class DriverShaderFilesTest : public wjtest::DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        ASSERT_EQ(MakeView(&window), 0);
        // The passes begin their own scenes: the view's last scene is over.
        ASSERT_EQ(Begin(&window), 1);
        table->EndScene();
    }
    void TearDown() override {
        if (table != nullptr) {
            for (auto& shader : m_shaders) table->ReleaseShader(shader.get());
            for (auto& texture : m_textures) table->ReleaseTexture(texture.get());
        }
        grid.m_mainTexture = grid.m_shadowMapTexture = nullptr;
        grid.m_polygonIndex.Free();
        unsetenv("WJ_D3D9_CAPS");
        DriverTest::TearDown();
    }
    // A shader entry of the shipped file (its layout code from the world's
    // table), created in the driver.
    CShader* Shader(const std::string& name) {
        const bool vertex = name.compare(name.size() - 4, 4, ".vsh") == 0;
        return ShaderAt(kFolder + (vertex ? "/vs/" : "/ps/") + name, vertex,
                        vertex ? CWorld::VertexLayoutCodeOf(name.c_str()) : 0);
    }
    CShader* ShaderAt(const std::string& path, bool vertex, int layout) {
        m_shaders.push_back(std::make_unique<CShader>());
        CShader* shader = m_shaders.back().get();
        shader->m_kind = vertex ? CShader::kVertexShader : CShader::kPixelShader;
        shader->m_vertexLayout = layout;
        shader->SetFileName(path.c_str());
        const auto bytes = static_cast<std::size_t>(table->GetShaderRecordSize());
        shader->m_driverShader = static_cast<DriverShader*>(EngineAlloc(bytes));
        std::memset(shader->m_driverShader, 0, bytes);
        m_created = table->CreateShader(shader);
        return shader;
    }
    static bool Empty(const CShader* shader) {
        const auto* words = reinterpret_cast<const unsigned char*>(shader->m_driverShader);
        return std::all_of(words, words + 3 * sizeof(void*), [](unsigned char b) { return b == 0; });
    }
    // A 32-bit render target of the size, cleared to white.
    CTexture* Target(std::uint32_t width, std::uint32_t height) {
        m_textures.push_back(std::make_unique<CTexture>());
        CTexture* texture = m_textures.back().get();
        texture->m_width = width;
        texture->m_height = height;
        texture->m_bitsPerPixel = 32;
        const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
        std::memset(texture->AllocatePixels(bytes), 0, bytes);
        EXPECT_EQ(table->CreateRenderTargetTexture(texture), 1);
        return texture;
    }
    // The red level of texel (x, y) after reading the target back.
    static int Red(const CTexture* texture, int x, int y) {
        return texture->m_pixels[4 * (static_cast<std::size_t>(y) * texture->m_width + x) + 2];
    }
    // A polygon of the grid: a quad at depth z over x0..x1 and the whole
    // height, its light-map coordinates the position in the light's picture
    // of identity light matrices.
    void AddQuad(float x0, float x1, float z, std::uint8_t flags) {
        m_polygons.push_back(std::make_unique<CPolygon>());
        CPolygon& p = *m_polygons.back();
        p.m_vertexCount = 4;
        p.m_ownPositions = new CSpaceVertex[4];
        ASSERT_TRUE(p.AllocateMemForTextureVertex(3));
        const float xs[4] = {x0, x1, x1, x0};
        const float ys[4] = {-1, -1, 1, 1};
        for (int i = 0; i < 4; ++i) {
            p.m_ownPositions[i].x = xs[i];
            p.m_ownPositions[i].y = ys[i];
            p.m_ownPositions[i].z = z;
            p.m_textureVertices[8 + i].u = 0.5f * xs[i] + 0.5f;
            p.m_textureVertices[8 + i].v = 0.5f - 0.5f * ys[i];
        }
        p.m_centre.z = z;
        p.m_plane.normal.z = -1;
        p.m_lightingFlags = flags;
        if (m_polygons.size() > 1) m_polygons[m_polygons.size() - 2]->SetNextPolygon(&p);
        ASSERT_TRUE(grid.m_polygonIndex.Rebuild(m_polygons[0].get(), static_cast<int>(m_polygons.size())));
    }

    void ResetPolygons() {
        grid.m_polygonIndex.Free();
        m_polygons.clear();
    }
    // Clears the render target to the grey level.
    void Fill(CTexture* texture, int level) {
        ASSERT_EQ(table->PushRenderTarget(texture), 1);
        table->Clear(level, level, level, 255, 1, 0, 0);
        ASSERT_EQ(table->PopRenderTarget(), 1);
    }

    int m_created = 0;
    CPolygonsGrid grid;
    CMatrix4 identity;

private:
    std::vector<std::unique_ptr<CShader>> m_shaders;
    std::vector<std::unique_ptr<CTexture>> m_textures;
    std::vector<std::unique_ptr<CPolygon>> m_polygons;
};

TEST_F(DriverShaderFilesTest, TheFolderHoldsExactlyTheNamedFilesAndEachCreatesItsObjects) {
    EXPECT_EQ(Listed(kFolder + "/vs", ".vsh"), kVertexShaders);
    EXPECT_EQ(Listed(kFolder + "/ps", ".psh"), kPixelShaders);
    for (const auto* names : {&kVertexShaders, &kPixelShaders}) {
        for (const std::string& name : *names) {
            const CShader* shader = Shader(name);
            EXPECT_EQ(m_created, 1) << name;
            EXPECT_FALSE(Empty(shader)) << name;
            if (shader->m_kind == CShader::kVertexShader) {
                EXPECT_NE(shader->m_vertexLayout, 0) << name;
            }
        }
    }
}

TEST_F(DriverShaderFilesTest, ABrokenFileNamesItsLineAndDrawingGoesOn) {
    TempDir folder;
    ASSERT_TRUE(folder.Write("broken.psh", "ps_2_0\nmov oC0, c0\nmul r0, r9, c1\n"));
    testing::internal::CaptureStderr();
    const CShader* broken = ShaderAt(folder.File("broken.psh"), false, 0);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(m_created, 0);
    EXPECT_TRUE(Empty(broken));
    EXPECT_EQ(errors.rfind("Kestrel: ", 0), 0u) << errors;
    EXPECT_NE(errors.find("broken.psh(3)"), std::string::npos) << errors;
    // The pass goes on with what is bound (a GL error would abort the test).
    CShader* vertex = Shader("vs1_1_shadow_filter.vsh");
    CTexture* textures[6] = {Target(4, 4), Target(4, 4), Target(4, 4), Target(4, 4), Target(4, 4), Target(4, 4)};
    EXPECT_EQ(table->RenderAverageTextures(textures[0], textures[1], textures[2], textures[3], textures[4],
                                           textures[5], vertex, const_cast<CShader*>(broken)),
              1);
}

// One row per shader path of the light compiler: a caster over the left half
// of the light's picture, a receiver behind (or in front of) it, the pair of
// passes the compiler runs, and the receiver's shadow map read back.
TEST_F(DriverShaderFilesTest, LightCompilerPasses) {
    struct Row {
        const char* name;
        int mapLevel;  // of the shadow map before the passes
        std::function<int(CTexture* picture)> passes;
        float receiverZ;
        // Expected red level of shadow-map column x (of 8); -1 for an edge
        // texel between grey and white. Column 4's centre looks up the
        // picture exactly on the caster's edge.
        std::function<int(int x)> expected;
    };
    static float grey[4] = {0.4f, 0.4f, 0.4f, 1.0f};
    auto frustum = [this](CTexture* picture) {
        return table->RenderShadowFrustum(picture, &grid, &identity, &identity, &identity,
                                            Shader("vs1_1_shadow_frustum.vsh"),
                                            Shader("ps1_1_shadow_frustum.psh"),
                                            Shader("ps1_1_shadow_frustum_mask.psh"), grey, 1.0f, 1, 1, 1);
    };
    auto frustumZ = [this](CTexture* picture) {
        return table->RenderShadowFrustumZ(picture, &grid, &identity, &identity, &identity,
                                             Shader("vs1_1_shadow_frustum_z.vsh"),
                                             Shader("ps1_1_shadow_frustum_z.psh"),
                                             Shader("ps2_0_shadow_frustum_mask_z.psh"), 1.0f);
    };
    auto project = [this](const char* pixel) {
        return [this, pixel](CTexture* picture) {
            return table->RenderShadowProjection(picture, &grid, &identity, &identity, &identity,
                                                   Shader("vs1_1_shadow_project.vsh"), Shader(pixel), 0, 0, -10,
                                                   0);
        };
    };
    const int kGrey = 102;  // 0.4 of 255
    const Row rows[] = {
        {"frustum, projection 1.1", 255, [&](CTexture* p) {
             return frustum(p) + project("ps1_1_shadow_project.psh")(p); },
         0.6f, [&](int x) { return x < 4 ? kGrey : x > 4 ? 255 : -1; }},
        {"frustum, filtered projection", 255, [&](CTexture* p) {
             return frustum(p) + project("ps2_0_shadow_project_pcf.psh")(p); },
         0.6f, [&](int x) { return x < 3 ? kGrey : x > 4 ? 255 : -1; }},
        {"frustum, bright pass", 0, [&](CTexture* p) {
             return frustum(p) + table->RenderShadowProjectionBright(p, &grid, &identity, &identity,
                 &identity, Shader("vs1_1_shadow_project.vsh"), Shader("ps2_0_shadow_bright_pass.psh"), 0, 0,
                 -10, 0); },
         0.6f, [&](int x) { return x <= 4 ? 0 : 255; }},
        {"depth frustum, depth projection", 255, [&](CTexture* p) {
             return frustumZ(p) + table->RenderShadowProjectionZ(p, &grid, &identity, &identity,
                 &identity, Shader("vs1_1_shadow_project_z.vsh"), Shader("ps2_0_shadow_project_z_pcf.psh"),
                 grey, 0, 0, -10, 0); },
         0.6f, [&](int x) { return x < 3 ? kGrey : x > 4 ? 255 : -1; }},
        {"depth, receiver in front of the caster", 255, [&](CTexture* p) {
             return frustumZ(p) + table->RenderShadowProjectionZ(p, &grid, &identity, &identity,
                 &identity, Shader("vs1_1_shadow_project_z.vsh"), Shader("ps2_0_shadow_project_z_pcf.psh"),
                 grey, 0, 0, -10, 0); },
         0.2f, [&](int) { return 255; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ResetPolygons();
        AddQuad(-1, 0, 0.3f, 0x40);          // caster over the left half
        AddQuad(-1, 1, row.receiverZ, 0x20);  // receiver over the whole picture
        grid.m_mainTexture = Target(4, 4);
        grid.m_shadowMapTexture = Target(8, 8);
        Fill(grid.m_shadowMapTexture, row.mapLevel);
        CTexture* picture = Target(16, 16);
        ASSERT_EQ(row.passes(picture), 2);
        ASSERT_EQ(table->ReadBackRenderTarget(grid.m_shadowMapTexture), 1);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                const int expected = row.expected(x);
                const int red = Red(grid.m_shadowMapTexture, x, y);
                if (expected < 0) {
                    EXPECT_TRUE(red > kGrey - 3 && red < 256) << x << "," << y << ": " << red;
                } else {
                    EXPECT_NEAR(red, expected, 3) << x << "," << y;
                }
            }
        }
    }
}

// The averaging pass: four textures below pixel shader model 5 (texture 1
// not used), else texture 1 one half and the others an eighth each.
TEST_F(DriverShaderFilesTest, AveragingPerReportedModel) {
    const struct {
        const char* caps;
        const char* vertex;
        const char* pixel;
        int expected;
    } cases[] = {
        {"ps-version=2.0", "vs2_0_shadow_filter.vsh", "ps2_0_shadow_filter.psh", (200 * 4 + 40 + 80 + 120 + 160) / 8},
        {"ps-version=1.4", "vs1_1_shadow_filter.vsh", "ps1_1_shadow_filter.psh", (40 + 80 + 120 + 160) / 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caps);
        setenv("WJ_D3D9_CAPS", c.caps, 1);
        ASSERT_EQ(MakeView(&window), 0);
        ASSERT_EQ(Begin(&window), 1);
        table->EndScene();
        const int levels[5] = {200, 40, 80, 120, 160};
        CTexture* textures[5];
        for (int i = 0; i < 5; ++i) {
            textures[i] = Target(8, 8);
            Fill(textures[i], levels[i]);
        }
        CTexture* target = Target(8, 8);
        ASSERT_EQ(table->RenderAverageTextures(target, textures[0], textures[1], textures[2], textures[3],
                                               textures[4], Shader(c.vertex), Shader(c.pixel)),
                  1);
        ASSERT_EQ(table->ReadBackRenderTarget(target), 1);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) EXPECT_NEAR(Red(target, x, y), c.expected, 3) << x << "," << y;
    }
}

}  // namespace
