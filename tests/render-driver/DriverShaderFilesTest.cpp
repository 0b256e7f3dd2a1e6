// The shipped shader folder through the driver: exactly the named files,
// each assembled into its device objects; a broken file's report; and the
// pixel table, one row per shader path, drawn on tiny targets and compared
// with the result computed here. Rows of further passes join the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <regex>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "WJEngine2/Engine/CShader.h"
#include "WJEngine2/Engine/HDRSampling.h"
#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/SRenderSet.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/SWorldLight.h"
#include "WJEngine2/World/SWorldMaterial.h"
#include "platform/d3d9/ShaderAssembler.h"
#include "platform/d3d9/d3d9types.h"
#include "platform/d3d9/ShaderTranslator.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/DriverFixture.h"
#include "tests/support/TempDir.h"

namespace {

// Checks the shader folder on three levels: which files it holds, which inputs, constants and
// samplers they read, and which pixels they give. The fixture's tests create shaders and textures
// through the driver table, run the passes row by row and compare the result with a CPU model,
// while the plain tests assemble and translate the files without a device. The row tables in the
// lit and chain namespaces feed both kinds, so a register or stage changed in a row alters the
// upload and the allowed set together. The name sets come first: a file new to the folder has to
// be entered there.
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
    // HDR chain and imposters.
    "vs2_0_hdr_light_src.vsh", "vs1_1_HDR_imposter.vsh",
};
// Compared as a whole with the folder's listing, so a surplus file fails just as a missing one
// does. The listing accepts the extension in either case but keeps the name as it is on disk, so a
// difference in letter case also fails.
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
    // HDR chain and imposters.
    "ps2_0_HDR_LightSrc.psh", "ps2_0_hdr_light_src_downscale4x4.psh", "ps2_0_hdr_lum_initial.psh",
    "ps2_0_hdr_lum_iter.psh", "ps2_0_hdr_lum_final.psh", "ps2_0_hdr_lum_adaptation.psh", "ps2_0_hdr_bright_pass.psh",
    "ps2_0_hdr_gaussblur5x5.psh", "ps2_0_hdr_downscale2x2.psh", "ps2_0_hdr_bloom.psh", "ps2_0_hdr_star.psh",
    "ps2_0_hdr_mergetextures_1.psh", "ps2_0_hdr_mergetextures_2.psh", "ps2_0_hdr_mergetextures_3.psh",
    "ps2_0_hdr_mergetextures_4.psh", "ps2_0_hdr_mergetextures_5.psh", "ps2_0_hdr_mergetextures_6.psh",
    "ps2_0_hdr_mergetextures_7.psh", "ps2_0_hdr_mergetextures_8.psh", "ps2_0_hdr_final_pass.psh",
    "ps2_0_hdr_final_pass_bs.psh", "ps2_0_hdr_final_pass_nostars.psh", "ps2_0_hdr_final_pass_nostars_bs.psh",
    "ps2_0_hdr_final_pass_nobloom.psh", "ps2_0_hdr_final_pass_nobloom_bs.psh", "ps2_0_HDR_imposter.psh",
};

// The files of the HDR chain and of the imposter pass: their rows are in
// HDRChainSteps and ImposterPass, not among the lit paths.
const std::set<std::string> kChainShaders = {
    "vs2_0_hdr_light_src.vsh", "ps2_0_HDR_LightSrc.psh", "ps2_0_hdr_light_src_downscale4x4.psh",
    "ps2_0_hdr_lum_initial.psh", "ps2_0_hdr_lum_iter.psh", "ps2_0_hdr_lum_final.psh",
    "ps2_0_hdr_lum_adaptation.psh", "ps2_0_hdr_bright_pass.psh", "ps2_0_hdr_gaussblur5x5.psh",
    "ps2_0_hdr_downscale2x2.psh", "ps2_0_hdr_bloom.psh", "ps2_0_hdr_star.psh", "ps2_0_hdr_mergetextures_1.psh",
    "ps2_0_hdr_mergetextures_2.psh", "ps2_0_hdr_mergetextures_3.psh", "ps2_0_hdr_mergetextures_4.psh",
    "ps2_0_hdr_mergetextures_5.psh", "ps2_0_hdr_mergetextures_6.psh", "ps2_0_hdr_mergetextures_7.psh",
    "ps2_0_hdr_mergetextures_8.psh", "ps2_0_hdr_final_pass.psh", "ps2_0_hdr_final_pass_bs.psh",
    "ps2_0_hdr_final_pass_nostars.psh", "ps2_0_hdr_final_pass_nostars_bs.psh", "ps2_0_hdr_final_pass_nobloom.psh",
    "ps2_0_hdr_final_pass_nobloom_bs.psh",
};
// Left out of the coverage check of the lit rows; these two have their own drawing test and are
// listed by hand in the device-free check at the end.
const std::set<std::string> kImposterShaders = {"vs1_1_HDR_imposter.vsh", "ps2_0_HDR_imposter.psh"};

// The names in a folder whose extension is the given one in any case.
std::set<std::string> Listed(const std::string& folder, const char* extension) {
    // A folder that cannot be opened gives an empty set, so the comparison fails and prints the
    // expected names.
    std::set<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // The last four characters are compared without regard to case. The length test keeps the
        // pointer inside the string and drops the entries for the folder itself and its parent,
        // along with a name that is nothing but an extension.
        if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, extension) == 0) names.insert(name);
    }
    closedir(dir);
    return names;
}

// Fixture for drawing with shader files. Its helpers create shaders, textures, targets and
// polygons, keep ownership of them and hand out raw pointers that stay valid until the test ends.
// ShaderAt leaves the driver's answer in m_created, and AddQuad fills the shared grid that the
// light compiler passes draw.
class DriverShaderFilesTest : public wjtest::DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        ASSERT_EQ(MakeView(&window), 0);
        // The passes begin their own scenes: the view's last scene is over.
        ASSERT_EQ(Begin(&window), 1);
        table->EndScene();
    }
    // Driver objects go back while the table can still be called, and the C++ objects follow when
    // the members are destroyed. Releasing covers shaders that failed to build too, as their
    // records hold nothing.
    void TearDown() override {
        if (table != nullptr) {
            for (auto& shader : m_shaders) table->ReleaseShader(shader.get());
            for (auto& texture : m_textures) table->ReleaseTexture(texture.get());
        }
        // grid is declared before the texture and polygon vectors and so is destroyed after them.
        // Clearing its texture pointers and freeing its index here leaves it without references to
        // objects that are already gone.
        grid.m_mainTexture = grid.m_shadowMapTexture = nullptr;
        grid.m_polygonIndex.Free();
        // AveragingPerReportedModel sets this variable for the process. Without the reset, the
        // devices of later tests would be made under its limited capabilities.
        unsetenv("WJ_D3D9_CAPS");
        DriverTest::TearDown();
    }
    // A shader entry of the shipped file (its layout code from the world's
    // table), created in the driver.
    CShader* Shader(const std::string& name) {
        // The extension chooses the subfolder, the shader kind and whether a layout code is looked
        // up; pixel shaders take 0, as they have no vertex layout.
        const bool vertex = name.compare(name.size() - 4, 4, ".vsh") == 0;
        return ShaderAt(kFolder + (vertex ? "/vs/" : "/ps/") + name, vertex,
                        vertex ? CWorld::VertexLayoutCodeOf(name.c_str()) : 0);
    }
    // Builds a shader entry for a file at an arbitrary path and asks the driver to create it. The
    // pointer comes back even when creation fails, so callers look at m_created before they make
    // the next shader, which overwrites it.
    CShader* ShaderAt(const std::string& path, bool vertex, int layout) {
        m_shaders.push_back(std::make_unique<CShader>());
        CShader* shader = m_shaders.back().get();
        shader->m_kind = vertex ? CShader::kVertexShader : CShader::kPixelShader;
        shader->m_vertexLayout = layout;
        shader->SetFileName(path.c_str());
        const auto bytes = static_cast<std::size_t>(table->GetShaderRecordSize());
        shader->m_driverShader = static_cast<DriverShader*>(EngineAlloc(bytes));
        // The record is zeroed before the driver sees it, which is what lets Empty tell a shader
        // that got no objects from one that did.
        std::memset(shader->m_driverShader, 0, bytes);
        m_created = table->CreateShader(shader);
        return shader;
    }
    // Looks at the first three pointer-sized words of the driver record as bytes. If they are
    // still zero, creation stored nothing there.
    static bool Empty(const CShader* shader) {
        const auto* words = reinterpret_cast<const unsigned char*>(shader->m_driverShader);
        return std::all_of(words, words + 3 * sizeof(void*), [](unsigned char b) { return b == 0; });
    }
    // A 32-bit render target of the size, cleared to white.
    CTexture* Target(std::uint32_t width, std::uint32_t height) {
        // Makes an entry with a pixel buffer of four bytes a texel next to the driver's target.
        // ReadBackRenderTarget later fills that buffer, and Red and Probe read it.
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
        // Texels are stored blue, green, red, alpha, hence the offset of 2. y counts rows as they
        // lie in the buffer; the tests that call this expect the same value in all rows of a
        // column, so the row order does not matter to them.
        return texture->m_pixels[4 * (static_cast<std::size_t>(y) * texture->m_width + x) + 2];
    }
    // A polygon of the grid: a quad at depth z over x0..x1 and the whole
    // height, its light-map coordinates the position in the light's picture
    // of identity light matrices.
    void AddQuad(float x0, float x1, float z, std::uint8_t flags) {
        // Appends a polygon, links it behind the previous one and rebuilds the grid's index over
        // the chain. The polygon takes over the position array allocated here, while the fixture
        // owns the polygon itself.
        m_polygons.push_back(std::make_unique<CPolygon>());
        CPolygon& p = *m_polygons.back();
        p.m_vertexCount = 4;
        p.m_ownPositions = new CSpaceVertex[4];
        // Three coordinate sets of four vertices lie one after another, so entries 8 to 11 are the
        // third set, the light-map coordinates. x = 0 maps to u = 0.5 and y = 1 to v = 0, the same
        // place the identity light matrices give in the picture.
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
        // The new polygon has to hang on the chain before Rebuild runs, since the index is built
        // from the first polygon and the new count.
        if (m_polygons.size() > 1) m_polygons[m_polygons.size() - 2]->SetNextPolygon(&p);
        ASSERT_TRUE(grid.m_polygonIndex.Rebuild(m_polygons[0].get(), static_cast<int>(m_polygons.size())));
    }

    // The index refers to the polygons, so it is freed before they are destroyed.
    void ResetPolygons() {
        grid.m_polygonIndex.Free();
        m_polygons.clear();
    }
    // A 4 x 4 texture whose every texel is 0xAARRGGBB (its right two columns
    // rightHalf when given), created in the driver.
    CTexture* Uniform(std::uint32_t argb, std::uint32_t rightHalf = 0) {
        m_textures.push_back(std::make_unique<CTexture>());
        CTexture* texture = m_textures.back().get();
        texture->m_width = texture->m_height = 4;
        texture->m_bitsPerPixel = 32;
        std::uint8_t* pixels = texture->AllocatePixels(64);
        // Bytes are written lowest first, so 0xFFC08040 is stored as 40, 80, C0, FF: blue, green,
        // red, alpha. A rightHalf of 0 means that there is none, so fully transparent black cannot
        // be asked for as a second colour.
        for (int i = 0; i < 16; ++i) {
            const std::uint32_t texel = rightHalf != 0 && i % 4 >= 2 ? rightHalf : argb;
            for (int k = 0; k < 4; ++k) pixels[4 * i + k] = static_cast<std::uint8_t>(texel >> (8 * k));
        }
        EXPECT_EQ(table->CreateTexture(texture, 1), 1);
        return texture;
    }
    // A cube render target whose faces (+x, -x, +y, -y, +z, -z) are the
    // flat colours 0xRRGGBB.
    CTexture* Cube(const std::uint32_t (&faces)[6]) {
        // The entry describes the cube as six 8 x 8 faces side by side, 48 x 8. The faces are
        // coloured one at a time by making a face the render target, clearing it and restoring the
        // former target.
        m_textures.push_back(std::make_unique<CTexture>());
        CTexture* cube = m_textures.back().get();
        cube->m_width = 6 * 8;
        cube->m_height = 8;
        cube->m_bitsPerPixel = 32;
        EXPECT_EQ(table->CreateRenderTargetCubeTexture(cube), 1);
        for (int face = 0; face < 6; ++face) {
            EXPECT_EQ(table->PushCubeRenderTarget(cube, face), 1);
            table->Clear(faces[face] >> 16, faces[face] >> 8 & 0xFF, faces[face] & 0xFF, 255, 1, 0, 0);
            EXPECT_EQ(table->PopRenderTarget(), 1);
        }
        return cube;
    }
    // Clears the render target to the grey level.
    void Fill(CTexture* texture, int level) {
        // Push and pop are paired here, so the target that was current before the call is current
        // again after it.
        ASSERT_EQ(table->PushRenderTarget(texture), 1);
        table->Clear(level, level, level, 255, 1, 0, 0);
        ASSERT_EQ(table->PopRenderTarget(), 1);
    }

    // A render target of the driver's format code (1 R16F, 3 A16B16G16R16F,
    // 4 R32F, 7 A8R8G8B8).
    CTexture* FormatTarget(std::uint32_t width, std::uint32_t height, int formatCode) {
        // Unlike Target, this allocates no pixel buffer. The contents of float formats are
        // examined through Probe, which first converts them to 8-bit levels.
        m_textures.push_back(std::make_unique<CTexture>());
        CTexture* texture = m_textures.back().get();
        texture->m_width = width;
        texture->m_height = height;
        EXPECT_EQ(table->CreateFormatRenderTarget(texture, formatCode), 1);
        return texture;
    }
    // Draws a screen quad into the target with a pixel shader of the test
    // (ps_2_0 source) and its constants, stage 0 reading the texture when
    // given (point sampling, clamped).
    void DrawWith(CTexture* target, const std::string& source, const std::vector<std::array<float, 4>>& constants,
                  CTexture* texture = nullptr) {
        // The static counter gives every program written by this function a file name of its own,
        // so programs made earlier in a test keep their files.
        static int made = 0;
        const std::string name = "p" + std::to_string(++made) + ".psh";
        ASSERT_TRUE(m_folder.Write(name, source));
        CShader* pixel = ShaderAt(m_folder.File(name), false, 0);
        ASSERT_EQ(m_created, 1);
        ASSERT_EQ(table->PushRenderTarget(target), 1);
        // Depth, alpha test and blending are set on every call, so states left by an earlier pass
        // cannot change what is written to the target. The pixel shader and the texture of stage 0
        // stay bound afterwards, so a caller has to set its own before drawing on.
        table->SetDepthState(2, 2, 4);
        table->SetAlphaTest(2, 0, 0);
        table->SetAlphaBlend(2, 0, 0);
        ASSERT_EQ(table->SetPixelShader(pixel), 1);
        for (std::size_t i = 0; i < constants.size(); ++i)
            table->SetPixelShaderConstant(static_cast<int>(i), constants[i].data(), 1);
        if (texture != nullptr) {
            table->SetTextureAddress(0, 1, 1);
            table->SetTextureFilter(0, 1, 1);
            ASSERT_EQ(table->SetTexture(0, texture), 1);
        }
        table->DrawScreenQuad(0, 0, 1, 1);
        ASSERT_EQ(table->PopRenderTarget(), 1);
    }
    // Fills the target with base + du u + dv v at each texel centre (u, v).
    void Ramp(CTexture* target, const std::array<float, 4>& base, const std::array<float, 4>& du,
              const std::array<float, 4>& dv) {
        // The quad's coordinates run from 0 to 1, so the pixel centre of column i has u = (i +
        // 0.5) / width, just as Image::Texel computes it. With base 0.2 and a slope of 3 over 16
        // columns, column 0 gets 0.2 + 3 x 0.03125 = 0.29375.
        DrawWith(target,
                 "ps_2_0\ndcl t0.xy\nmov r0, c0\nmad r0, c1, t0.x, r0\nmad r0, c2, t0.y, r0\nmov oC0, r0\n",
                 {base, du, dv});
    }
    // The texture's texels as the levels of value x scale + bias in a 32-bit
    // target read back: rows top first, red, green, blue, alpha (the pixel
    // buffer holds its rows bottom first).
    std::vector<std::array<int, 4>> Probe(CTexture* texture, float scale, float bias) {
        // Scale and bias have to bring the values into 0..1, because the 32-bit target cuts off
        // what lies outside. With 0.25 and 0.5, a value of -1.5 becomes 0.125 and reads back as
        // level 32. The size is taken from the texture, so one texel maps to one pixel.
        CTexture* levels = Target(texture->m_width, texture->m_height);
        DrawWith(levels, "ps_2_0\ndcl t0.xy\ndcl_2d s0\ntexld r0, t0, s0\nmul r0, r0, c0\nadd r0, r0, c1\nmov oC0, r0\n",
                 {{scale, scale, scale, scale}, {bias, bias, bias, bias}}, texture);
        std::vector<std::array<int, 4>> out;
        EXPECT_EQ(table->ReadBackRenderTarget(levels), 1);
        // Without pixels the result stays empty, which the caller detects by its size instead of
        // reading through a null pointer.
        if (levels->m_pixels == nullptr) return out;
        for (std::uint32_t y = 0; y < levels->m_height; ++y) {
            for (std::uint32_t x = 0; x < levels->m_width; ++x) {
                // Row y from the top is row height - 1 - y of the buffer: in a target four texels
                // high, the top row is buffer row 3.
                const std::size_t i = static_cast<std::size_t>(levels->m_height - 1 - y) * levels->m_width + x;
                const std::uint8_t* bgra = levels->m_pixels + 4 * i;
                out.push_back({bgra[2], bgra[1], bgra[0], bgra[3]});
            }
        }
        return out;
    }

    // The result of the latest CreateShader call, written by ShaderAt; a value of 1 is what the
    // tests take as success.
    int m_created = 0;
    CPolygonsGrid grid;
    CMatrix4 identity;

private:
    // Folder for the programs DrawWith writes. The three vectors hold pointers to separately
    // allocated objects, so the raw pointers handed to tests and to the grid survive when a vector
    // grows.
    TempDir m_folder;
    std::vector<std::unique_ptr<CShader>> m_shaders;
    std::vector<std::unique_ptr<CTexture>> m_textures;
    std::vector<std::unique_ptr<CPolygon>> m_polygons;
};

TEST_F(DriverShaderFilesTest, TheFolderHoldsExactlyTheNamedFilesAndEachCreatesItsObjects) {
    EXPECT_EQ(Listed(kFolder + "/vs", ".vsh"), kVertexShaders);
    EXPECT_EQ(Listed(kFolder + "/ps", ".psh"), kPixelShaders);
    // Both sets are walked with a fresh shader for each name, and m_created is checked right after
    // the call that wrote it.
    for (const auto* names : {&kVertexShaders, &kPixelShaders}) {
        for (const std::string& name : *names) {
            const CShader* shader = Shader(name);
            EXPECT_EQ(m_created, 1) << name;
            EXPECT_FALSE(Empty(shader)) << name;
            if (shader->m_kind == CShader::kVertexShader) {
                // 0 is the code pixel shaders are given, so a vertex shader showing it would have
                // no entry in the world's table of layouts.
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
    // A reverse search limited to position 0 finds the text only at the very start, so this checks
    // a prefix.
    EXPECT_EQ(errors.rfind("Kestrel: ", 0), 0u) << errors;
    EXPECT_NE(errors.find("broken.psh(3)"), std::string::npos) << errors;
    // The pass goes on with what is bound (a GL error would abort the test).
    CShader* vertex = Shader("vs1_1_shadow_filter.vsh");
    // Six separate targets, one to draw into and five to read, so that the pass does not read the
    // surface it writes. The broken shader is passed with its empty record and the pass is still
    // expected to report 1.
    CTexture* textures[6] = {Target(4, 4), Target(4, 4), Target(4, 4), Target(4, 4), Target(4, 4), Target(4, 4)};
    EXPECT_EQ(table->RenderAverageTextures(textures[0], textures[1], textures[2], textures[3], textures[4],
                                           textures[5], vertex, const_cast<CShader*>(broken)),
              1);
}

// One row per shader path of the light compiler: a caster over the left half
// of the light's picture, a receiver behind (or in front of) it, the pair of
// passes the compiler runs, and the receiver's shadow map read back.
TEST_F(DriverShaderFilesTest, LightCompilerPasses) {
    // One table row: the level the shadow map starts from, the two passes, the receiver's depth
    // and the level expected per column. The expectation depends on x alone, because the caster's
    // edge runs vertically.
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
    // Static storage lets the lambdas below use the array although they capture nothing but this.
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
    // Returns a pass bound to the given pixel shader name, so the plain and the filtered
    // projection share one set of arguments. The name is a string literal, so capturing the
    // pointer is enough.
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
             // The caster covers the left half of the picture, so columns 0 to 3 become grey and 5
             // to 7 keep the white they were filled with. Column 4 sits on the edge and may give
             // either.
             return frustum(p) + project("ps1_1_shadow_project.psh")(p); },
         0.6f, [&](int x) { return x < 4 ? kGrey : x > 4 ? 255 : -1; }},
        {"frustum, filtered projection", 255, [&](CTexture* p) {
             // The filter takes samples around the looked-up point, so column 3 can already mix in
             // some of the lit side; columns 3 and 4 are therefore both treated as edge.
             return frustum(p) + project("ps2_0_shadow_project_pcf.psh")(p); },
         0.6f, [&](int x) { return x < 3 ? kGrey : x > 4 ? 255 : -1; }},
        {"frustum, bright pass", 0, [&](CTexture* p) {
             // This map starts black rather than white, so the 255 expected right of the edge can
             // come only from the pass itself. Column 4 counts as shadowed here.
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
             // The receiver at depth 0.2 lies in front of the caster at 0.3 and must stay white
             // throughout. An outline of the caster without its depth would turn the left half
             // grey.
             return frustumZ(p) + table->RenderShadowProjectionZ(p, &grid, &identity, &identity,
                 &identity, Shader("vs1_1_shadow_project_z.vsh"), Shader("ps2_0_shadow_project_z_pcf.psh"),
                 grey, 0, 0, -10, 0); },
         0.2f, [&](int) { return 255; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Polygons are built anew for each row, since the receiver's depth differs. The targets of
        // earlier rows stay allocated until TearDown.
        ResetPolygons();
        AddQuad(-1, 0, 0.3f, 0x40);          // caster over the left half
        AddQuad(-1, 1, row.receiverZ, 0x20);  // receiver over the whole picture
        grid.m_mainTexture = Target(4, 4);
        grid.m_shadowMapTexture = Target(8, 8);
        Fill(grid.m_shadowMapTexture, row.mapLevel);
        CTexture* picture = Target(16, 16);
        // The row returns the sum of its two passes' results, one from each.
        ASSERT_EQ(row.passes(picture), 2);
        ASSERT_EQ(table->ReadBackRenderTarget(grid.m_shadowMapTexture), 1);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                const int expected = row.expected(x);
                const int red = Red(grid.m_shadowMapTexture, x, y);
                // A negative expectation marks an edge texel, accepted anywhere from just below
                // the grey up to full white.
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
    // The levels are chosen so that the two formulas disagree: 1200 / 8 = 150 with texture 1 at
    // one half, and 400 / 4 = 100 without it. A pass that took the wrong branch misses by 50
    // levels.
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
        // The capabilities are set before the view is made, so that its device is created under
        // them. The scene begun and ended afterwards brings the new view into the state SetUp
        // gives the first one.
        setenv("WJ_D3D9_CAPS", c.caps, 1);
        ASSERT_EQ(MakeView(&window), 0);
        ASSERT_EQ(Begin(&window), 1);
        table->EndScene();
        const int levels[5] = {200, 40, 80, 120, 160};
        CTexture* textures[5];
        // The first texture holds 200, far above the others, because it is the one whose weight
        // differs between the two cases.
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

// The lit shader paths: one row per shader pair of the material, reflection
// and water passes, the sky and the sun, each drawn as a quad over the view
// (normal towards the eye, tangent +x) with the registers and stages its pass
// sets, against the colour computed here from the shaders' headers: the
// fixed-function result of the kind plus the bump map, reflection, Fresnel,
// HDR, water and sun terms.
namespace lit {

// Small double-precision vectors for the expected colours. The geometry is computed finer than the
// shader does it, so the tolerance is left to the rounding of the drawing.
struct Vec {
    double x, y, z;
};
Vec Sub(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Divides by the length, so the vector must not be zero; the sums and differences formed from the
// shared scene are far from it.
Vec Unit(Vec a) {
    const double l = std::sqrt(Dot(a, a));
    return {a.x / l, a.y / l, a.z / l};
}
Vec Add(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

// The scene every row shares.
const Vec kEye{0, 0, -1000};
// Seen from the quad's centre the light lies along about (0.6, 0, -0.8). The plain normal (0, 0,
// -1) therefore gives N.L of 0.8, while the tilted bump normal points straight at the light and
// gives nearly 1. The two bump maps are thus easy to tell apart.
const Vec kLight{600, 0, -800};
// The three attenuation coefficients: constant, linear and quadratic. With the last two at 0 the
// light's distance has no influence, and the range below is far beyond it.
const float kAtten[3] = {2, 0, 0};  // attenuation 1 / 2
const float kRange = 100000;
const float kAmbient[3] = {0.2f, 0.4f, 0.6f};
const float kDiffuse[3] = {0.6f, 0.5f, 0.4f};
const float kSpecular[3] = {0.3f, 0.3f, 0.3f};
const float kPower = 4;
// The power has no effect at the centre, where N.V is 1, so the expected Fresnel term is just the
// part, 0.5.
const float kFresnel[2] = {2, 0.5f};  // power, part
const float kReflection = 0.5f;
const float kSun = 1.5f;
const std::uint32_t kMain = 0xFFC08040, kMainHalf = 0x80C08040, kPaint = 0x80FFFFFF, kShadow = 0xFF808080;
// Bytes decode as 2 x value / 255 - 1. 0xCC gives 0.6 and 0xE6 about 0.8, while 0x80 gives about
// 0.004 instead of 0, a small error that Expected reproduces by decoding the same bytes.
const std::uint32_t kFlatBump = 0xFF8080FF, kTiltedBump = 0xFFCC80E6;  // normals (0, 0, 1), (0.6, 0, 0.8)
// Six different colours in the order +x to -z, so a reflection looked up on the wrong face shows
// at once. The rows expect the last one, as the eye looks straight at the quad and the ray goes
// back along -z.
const std::uint32_t kFaces[6] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x20C060, 0xFF00FF};
const std::uint32_t kReflectionTexture = 0xFF4080C0, kRefractionTexture = 0xFFC0C040;
const float kWaterColour[4] = {0.2f, 0.4f, 0.6f, 0.7f};

// Channel 0 is red, taken from bits 16 to 23, then green and blue; the result is 0..1. Alpha is
// not reachable through it.
double Channel(std::uint32_t argb, int c) { return (argb >> (16 - 8 * c) & 0xFF) / 255.0; }

// Terms of the expected colour, combined as bits. kTilted adds no term itself but picks the other
// bump texture, both in the drawing and in Expected, and it has an effect only together with
// kBumpLayer. The three water flags and kSunDisc make Expected return early with a formula of
// their own.
enum Flag : unsigned {
    kPaintLayer = 1, kShadowLayer = 2, kBumpLayer = 4, kEnv = 8, kHdr = 16, kTilted = 32, kFalloff = 64,
    kFill = 128, kWater11 = 256, kWaterCube = 512, kWater2D = 1024, kSunDisc = 2048,
};

// Where a path's pass puts each quantity (-1: not set).
struct Registers {
    // The first two lines name vertex shader registers, the third pixel shader registers; the
    // numbers of the two groups are independent. The light block takes four registers in a row and
    // the world matrix four more, the others one each.
    int lightBlock;  // eye, light, attenuation, range from here
    int vertexPower, fresnel, world;
    int ambient, diffuse, specular, pixelPower, reflection, sun, falloff;
    // The tables that list eleven numbers keep this default, those with a twelfth set it.
    int worldView = -1;  // set by the worker, read by no lit file
};

// One shader pair with what its pass sets. stages holds the stage numbers in the order of the draw
// call's textures: main, paint, bump, shadow, environment, second environment. The extra lists
// carry registers that have no name in Registers.
struct Row {
    const char* vs;
    const char* ps;
    std::uint32_t kind;
    int floats;  // per vertex of stream 0
    bool tangent;
    int stages[6];
    Registers r;
    unsigned flags;
    std::vector<std::pair<int, std::array<float, 4>>> vertexExtra, pixelExtra;
};

// The expected colour (0..1 a channel, before the frame's 8 bits) at the
// quad's centre.
double Expected(const Row& row, int c) {
    // The colour is computed for the centre but compared at other pixels too. That holds because
    // eye and light are about 1000 units away from a quad two units wide, so the directions hardly
    // change across it.
    const unsigned f = row.flags;
    const Vec p{0, 0, 0.5};
    // The bitangent points down, since v grows downwards in the quad's coordinates.
    const Vec n{0, 0, -1}, t{1, 0, 0}, b{0, -1, 0};
    const Vec l = Unit(Sub(kLight, p)), v = Unit(Sub(kEye, p));
    // With l near (0.6, 0, -0.8) and v = (0, 0, -1), the half vector is about (0.316, 0, -0.949).
    // Against the plain normal, the power of 4 turns 0.949 into about 0.81.
    const Vec h = Unit(Add(l, v));
    Vec normal = n;
    if (f & kBumpLayer) {
        const std::uint32_t bump = (f & kTilted) ? kTiltedBump : kFlatBump;
        const Vec tn = Unit({2 * Channel(bump, 0) - 1, 2 * Channel(bump, 1) - 1, 2 * Channel(bump, 2) - 1});
        // Turns the decoded normal from tangent space into the quad's space: x along the tangent,
        // y along the bitangent, z along the normal. The tilted map's (0.6, 0, 0.8) becomes (0.6,
        // 0, -0.8).
        normal = Unit({tn.x * t.x + tn.y * b.x + tn.z * n.x, tn.x * t.y + tn.y * b.y + tn.z * n.y,
                       tn.x * t.z + tn.y * b.z + tn.z * n.z});
    }
    // Attenuation applies to the ambient part as well. For the plain normal the three factors are
    // 0.5, about 0.4 and about 0.405; the specular one drops to 0 when the light is behind the
    // surface.
    const double a = 1.0 / kAtten[0];
    const double ndl = Dot(normal, l);
    double ambient = a, diffuse = a * std::max(ndl, 0.0);
    double specular = ndl > 0 ? a * std::pow(std::max(Dot(normal, h), 0.0), kPower) : 0.0;
    const bool hdr = f & kHdr;
    const double sun = hdr ? kSun : 1.0;
    if (f & kSunDisc) {
        // The texel's red, green and blue equal the colour in sunPixel, the 0.5 is its first
        // register and the exponent 2 its second; red is 0.5 x 0.64 = 0.32.
        const double s = 0.8;  // -N.D for D = (0, 0.6, 0.8)
        return Channel(0xFFFFCC33, c) * 0.5 * std::pow(s, 2.0);
    }
    if (f & kFalloff) {
        // Must equal the value uploaded to the falloff register. The scaled attenuation is cut at
        // 1: 0.5 x 1.5 = 0.75 for ambient and about 0.6 for diffuse, and the specular part is
        // computed again from the scaled attenuation.
        const double k = 1.5;
        ambient = std::min(a * k, 1.0);
        diffuse = std::min(diffuse * k, 1.0);
        specular = ndl > 0 ? ambient * std::pow(std::max(Dot(normal, h), 0.0), kPower) : 0.0;
    }
    const double fresnel = kFresnel[1];  // N.V = 1 at the centre
    const double env = Channel(kFaces[5], c);  // the reflected ray is -z
    // Without HDR the light sums saturate at 1 at the points where this is called; with HDR they
    // pass unchanged and are cut only when the frame stores them. Using the wrong variant shows up
    // wherever a sum exceeds 1.
    auto clamp = [&](double x) { return hdr ? x : std::min(std::max(x, 0.0), 1.0); };
    // A plain mix of the reflected face and the water colour, half each: red 0.5 x 1 + 0.5 x 0.2 =
    // 0.6, green 0.5 x 0 + 0.5 x 0.4 = 0.2.
    if (f & kWater11) return fresnel * env + (1 - fresnel) * kWaterColour[c];
    if (f & (kWaterCube | kWater2D)) {
        // Water: diffuse c0, specular c1, ambient c2; HDR scales the
        // attenuation by c5 = 1.5 (at most 1).
        // The flat wave map's 8-bit texels bend the normal by e along T and B.
        const double e = 2 * Channel(kFlatBump, 0) - 1;
        const Vec bent = Unit({n.x + e * t.x + e * b.x, n.y + e * t.y + e * b.y, n.z + e * t.z + e * b.z});
        const double ndlw = Dot(bent, l);
        const double aw = hdr ? std::min(a * 1.5, 1.0) : a;
        const double dw = aw * std::max(ndlw, 0.0), sw = ndlw > 0 ? aw * std::pow(Dot(bent, h), kPower) : 0.0;
        double base = clamp(kAmbient[c] * aw + kDiffuse[c] * dw * sun);
        double reflected = env;
        // The variant with two flat pictures multiplies the lit water by the refraction picture
        // and reflects the reflection picture; the cube variant keeps the lit colour and reflects
        // the cube face.
        if (f & kWater2D) {
            base *= Channel(kRefractionTexture, c);
            reflected = Channel(kReflectionTexture, c);
        }
        // Moves from the water colour to the reflection by the Fresnel term, so half way here. The
        // highlight is added after the mix and is not weakened by it.
        const double mixed = base + (reflected - base) * fresnel;
        return hdr ? mixed + kSpecular[c] * sw * sun : clamp(mixed + clamp(kSpecular[c] * sw));
    }
    double texture = Channel((f & kFill) ? kMainHalf : kMain, c);
    if (f & kFill) {
        // The main texture with alpha 128/255 lies over the fill colour, which has to match the
        // values in fillPixel: red 0.502 x 0.753 + 0.498 x 0.1 is about 0.428.
        const double alpha = 128.0 / 255.0;
        const double fill[3] = {0.1, 0.0, 0.8};
        texture = alpha * texture + (1 - alpha) * fill[c];
    }
    if (f & kPaintLayer) {
        // Paint covers what the main texture and fill have given so far, by its own alpha, and the
        // light multiplies the mixture afterwards.
        const double alpha = 128.0 / 255.0;
        texture = alpha * Channel(kPaint, c) + (1 - alpha) * texture;
    }
    // For the plain HDR row, red is 0.753 x (0.2 x 0.5 + 0.6 x 0.4 x 1.5), about 0.346. The
    // highlight adds 0.3 x 0.405 x 1.5, about 0.182, which gives level 135 or so.
    double colour = texture * clamp(kAmbient[c] * ambient + kDiffuse[c] * diffuse * sun);
    // The shadow map darkens ambient and diffuse together but neither the reflection nor the
    // highlight, which are added after it. The reflection adds a quarter of the face's colour, 0.5
    // x 0.5.
    if (f & kShadowLayer) colour *= Channel(kShadow, c);
    if (f & kEnv) colour += env * kReflection * fresnel;
    return hdr ? colour + kSpecular[c] * specular * sun : clamp(colour + clamp(kSpecular[c] * specular));
}

using V4 = std::array<float, 4>;

// The rows of the lit shader paths: each shader pair with the kind, layout,
// stages and registers its pass sets.
const std::vector<Row>& Rows() {
    // Register maps of the passes.
    const Registers hdrOneLight{8, -1, -1, -1, 0, 1, 2, 3, -1, 4, -1, 4};
    // Read against the fields of Registers: the light block is in vertex c4 to c7 and the power in
    // c8, while ambient, diffuse and specular are in pixel c0 to c2. The specular power goes to
    // the vertex shader here and to the pixel shader in the maps that fill pixelPower.
    const Registers shadowPlain{4, 8, -1, -1, 0, 1, 2, -1, -1, -1, -1};
    // The model 1 pair has the pixel registers in another order: ambient c3, diffuse c2, specular
    // c0. Its c1 comes from model1Pixel.
    const Registers shadowModel1{4, 8, -1, -1, 3, 2, 0, -1, -1, -1, -1};
    const Registers bumpHdr{4, -1, -1, -1, 0, 1, 2, 3, -1, 4, -1};
    const Registers bumpPlain{4, -1, -1, -1, 0, 1, 2, 3, -1, -1, -1};
    const Registers bumpMask{4, -1, -1, -1, 0, 1, 2, -1, -1, -1, -1};
    // The largest vertex map: world in c4 to c7, world view named at c8, the light block in c12 to
    // c15, then power and Fresnel. The car rows add c18 as an extra register.
    const Registers car{12, 16, 17, 4, 0, 1, 2, -1, 3, -1, -1, 8};
    const Registers carHdr{12, 16, 17, 4, 0, 1, 2, -1, 3, 4, -1, 8};
    const Registers reflection{8, 12, 13, -1, 0, 1, 2, -1, 3, -1, -1, 4};
    const Registers reflectionHdr{8, 12, 13, -1, 0, 1, 2, -1, 3, 4, -1, 4};
    const Registers bumpReflection{8, -1, 12, -1, 0, 1, 2, 3, 4, -1, -1, 4};
    const Registers bumpReflectionHdr{8, -1, 12, -1, 0, 1, 2, 3, 4, 5, -1, 4};
    const Registers fill{4, 8, -1, -1, 3, 1, 2, -1, -1, -1, -1};
    const Registers water{12, -1, 16, 8, 2, 0, 1, 3, -1, -1, -1, 4};
    // This pass has no light block and no lit material; apart from the two matrices its registers
    // come from the two extra lists below.
    const Registers water11{-1, -1, -1, 8, -1, -1, -1, -1, -1, -1, -1, 4};
    const Registers waterHdr{12, -1, 16, 8, 2, 0, 1, 3, -1, 4, 5, 4};
    const Registers sky{8, -1, -1, -1, 0, 1, 2, 3, -1, 4, 5, 4};
    const Registers none{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    const V4 zeroOneZero{0, 1, 0, 0};
    const std::vector<std::pair<int, V4>> noExtra;
    // c8 is the first register behind the light block of the bump maps, which starts at c4.
    const std::vector<std::pair<int, V4>> bumpC8{{8, zeroOneZero}};
    // For the mask kind the power moves from the pixel to the vertex side, into c8; bumpMask
    // accordingly leaves pixelPower unset and c3 is filled from maskBumpPixel.
    const std::vector<std::pair<int, V4>> maskBumpVertex{{8, {kPower, kPower, kPower, kPower}},
                                                         {9, {0.5f, 0, 1, 0}}, {10, {0, 0, 0, 1}}};
    const std::vector<std::pair<int, V4>> maskBumpPixel{{3, {-0.5f, 0, 0, 0}}};
    const std::vector<std::pair<int, V4>> model1Pixel{{1, {0, 1, 0, 1}}};
    const std::vector<std::pair<int, V4>> fillPixel{{4, {0.1f, 0, 0.8f, 0}}};
    // Technique 1.1: the identity rows with the eye, the phase (height 0),
    // scrolls, Fresnel, the series; pixel colour, specular, eye direction.
    const std::vector<std::pair<int, V4>> water11Vertex{
        {12, {1, 0, 0, 0}}, {13, {0, 1, 0, 0}}, {14, {0, 0, 1, 0}}, {15, {0, 0, -1000, 1}}, {16, {0.3f, 0, 1, 0}}, {17, {0.01f, 0.025f, 0, 0}}, {18, {2, 0.5f, 0, 0}},
        {19, {2, 20, 0, 0}}, {20, {0.25f, 0.5f, 0.75f, 1}}, {21, {-24.9808f, 60.1458f, -85.4538f, 64.9393f}},
        {22, {-19.7392f, 1, -1, 0.159155f}}};
    const std::vector<std::pair<int, V4>> water11Pixel{
        {1, {kWaterColour[0], kWaterColour[1], kWaterColour[2], kWaterColour[3]}}, {2, {0.2f, 0.2f, 0.2f, 0}},
        {3, {0, 0, -1, 0}}};
    const std::vector<std::pair<int, V4>> waterCubeVertex{
        {17, {0.3f, 20.5f, 1.25f, 0}}, {18, {0.01f, 0.025f, 0, 0}}, {19, {-0.03f, -0.085f, 0, 0}}, {20, {1, 0, 0.5f, 0}}};
    const std::vector<std::pair<int, V4>> water2DVertex{
        {17, {0.05f, 0.05f, 0.05f, 0.05f}}, {18, {0.3f, 20.5f, 1.25f, 0}}, {19, {0.01f, 0.025f, 0, 0}},
        {20, {-0.03f, -0.085f, 0, 0}}, {21, {1, 0, 0.5f, 0}}, {22, {1, -1, 0, 0}}};
    // c4 is the direction D behind the 0.8 in Expected: its z of 0.8 against a normal of (0, 0,
    // -1).
    const std::vector<std::pair<int, V4>> sunVertex{{4, {0, 0.6f, 0.8f, 0}}, {5, {1, 0, 0, 0}}};
    const std::vector<std::pair<int, V4>> sunPixel{{0, {0.5f, 0.5f, 0.5f, 0.5f}}, {1, {2, 2, 2, 2}},
                                                   {2, {1, 0.8f, 0.2f, 1}}};
    const unsigned P = kPaintLayer, S = kShadowLayer, B = kBumpLayer, E = kEnv, H = kHdr;

    // A shader file may stand in several rows, as the plain bump pair does with a flat map, a
    // tilted map and the mask kind. The register check then accepts only what every one of those
    // rows sets, so a register dropped from one row affects the others too.
    static const std::vector<Row> rows = {
        // Material passes.
        {"vs1_1_HDR_normal_light1.vsh", "ps2_0_HDR_normal_1light.psh", 0x1001, 8, false, {0, 1, 3, 2, 4, 5}, hdrOneLight, H, noExtra, noExtra},
        {"vs1_1_HDR_normal_paint_light1.vsh", "ps2_0_HDR_normal_paint_1light.psh", 0x1003, 10, false, {0, 1, 3, 2, 4, 5}, hdrOneLight, H | P, noExtra, noExtra},
        {"vs1_1_HDR_normal_shadowmap_light1.vsh", "ps2_0_HDR_normal_shadowmap_1light.psh", 0x1005, 10, false, {0, 2, 3, 1, 4, 5}, hdrOneLight, H | S, noExtra, noExtra},
        {"vs1_1_normal_shadowmap_light1.vsh", "ps2_0_normal_shadowmap_diff_amb_1light.psh", 0x1005, 10, false, {0, 2, 3, 1, 4, 5}, shadowPlain, S, noExtra, noExtra},
        {"vs1_1_normal_shadowmap_light1.vsh", "ps1_1_normal_shadowmap_diff_amb_1light.psh", 0x1005, 10, false, {0, 2, 3, 1, 4, 5}, shadowModel1, S, noExtra, model1Pixel},
        {"vs1_1_HDR_normal_paint_shadowmap_light1.vsh", "ps2_0_HDR_normal_paint_shadowmap_1light.psh", 0x1007, 12, false, {0, 1, 3, 2, 4, 5}, hdrOneLight, H | P | S, noExtra, noExtra},
        {"vs1_1_normal_paint_shadowmap_light1.vsh", "ps2_0_normal_paint_shadowmap_diff_amb_1light.psh", 0x1007, 12, false, {0, 1, 3, 2, 4, 5}, shadowPlain, P | S, noExtra, {{3, {-0.5f, 0, 0, 0}}}},
        {"vs1_1_normal_paint_shadowmap_light1.vsh", "ps1_1_normal_paint_shadowmap_diff_amb_1light.psh", 0x1007, 12, false, {0, 1, 3, 2, 4, 5}, shadowModel1, P | S, noExtra, model1Pixel},
        {"vs1_1_HDR_normal_bumpmap2_light1.vsh", "ps2_0_HDR_bump2_diff_amb_1light.psh", 0x1009, 10, true, {0, 2, 1, 3, 4, 5}, bumpHdr, H | B, bumpC8, noExtra},
        {"vs1_1_normal_bumpmap2_light1.vsh", "ps2_0_bump2_diff_amb_1light.psh", 0x1009, 10, true, {0, 2, 1, 3, 4, 5}, bumpPlain, B, bumpC8, noExtra},
        {"vs1_1_normal_bumpmap2_light1.vsh", "ps2_0_bump2_diff_amb_1light.psh", 0x1009, 10, true, {0, 2, 1, 3, 4, 5}, bumpPlain, B | kTilted, bumpC8, noExtra},
        {"vs1_1_normal_bumpmap2_light1.vsh", "ps2_0_bump2_diff_amb_1light.psh", 0x1209, 10, true, {0, 2, 1, 3, 4, 5}, bumpMask, B, maskBumpVertex, maskBumpPixel},
        {"vs1_1_HDR_normal_paint_bumpmap2_light1.vsh", "ps2_0_HDR_normal_paint_bump2_diff_amb_1light.psh", 0x100B, 12, true, {0, 1, 2, 3, 4, 5}, bumpHdr, H | P | B, bumpC8, noExtra},
        {"vs1_1_normal_paint_bumpmap2_light1.vsh", "ps2_0_normal_paint_bump2_diff_amb_1light.psh", 0x100B, 12, true, {0, 1, 2, 3, 4, 5}, bumpPlain, P | B | kTilted, bumpC8, noExtra},
        {"vs1_1_HDR_normal_paint_bumpmap2_light1.vsh", "ps2_0_HDR_normal_shadowmap_bump2_diff_amb_1light.psh", 0x100D, 12, true, {0, 3, 2, 1, 4, 5}, bumpHdr, H | S | B, noExtra, noExtra},
        {"vs1_1_normal_paint_bumpmap2_light1.vsh", "ps2_0_normal_shadowmap_bump2_diff_amb_1light.psh", 0x100D, 12, true, {0, 3, 2, 1, 4, 5}, bumpPlain, S | B, noExtra, noExtra},
        {"vs1_1_HDR_normal_paint_shadowmap_bumpmap2_light1.vsh", "ps2_0_HDR_normal_paint_shadowmap_bump2_diff_amb_1light.psh", 0x100F, 14, true, {0, 1, 3, 2, 4, 5}, bumpHdr, H | P | S | B | kTilted, bumpC8, noExtra},
        {"vs1_1_normal_paint_shadowmap_bumpmap2_light1.vsh", "ps2_0_normal_paint_shadowmap_bump2_diff_amb_1light.psh", 0x100F, 14, true, {0, 1, 3, 2, 4, 5}, bumpPlain, P | S | B, bumpC8, noExtra},
        {"vs1_2_HDR_normal_phong_reflection.vsh", "ps2_0_HDR_normal_phong_reflection.psh", 0x10001011, 8, false, {0, 2, 3, 4, 1, 5}, carHdr, H | E, {{18, {0, 1, 0.5f, 2}}}, noExtra},
        {"vs1_2_normal_phong_reflection.vsh", "ps2_0_normal_phong_reflection.psh", 0x10001011, 8, false, {0, 2, 3, 4, 1, 5}, car, E, {{18, {0, 1, 0.5f, 2}}}, noExtra},
        // Reflection passes and the car fill colour.
        {"vs1_1_normal_reflection_light1.vsh", "ps2_0_normal_reflection_diff_amb_1light.psh", 0x1011, 8, false, {0, 2, 3, 4, 1, 5}, reflection, E, noExtra, noExtra},
        {"vs1_1_HDR_normal_reflection_light1.vsh", "ps2_0_HDR_normal_reflection_diff_amb_1light.psh", 0x1011, 8, false, {0, 2, 3, 4, 1, 5}, reflectionHdr, H | E, noExtra, noExtra},
        {"vs1_1_normal_paint_reflection_light1.vsh", "ps2_0_normal_paint_reflection_diff_amb_1light.psh", 0x1013, 10, false, {0, 1, 3, 4, 2, 5}, reflection, P | E, noExtra, noExtra},
        {"vs1_1_HDR_normal_paint_reflection_light1.vsh", "ps2_0_HDR_normal_paint_reflection_diff_amb_1light.psh", 0x1013, 10, false, {0, 1, 3, 4, 2, 5}, reflectionHdr, H | P | E, noExtra, noExtra},
        {"vs1_1_normal_shadowmap_reflection_light1.vsh", "ps2_0_normal_shadowmap_reflection_diff_amb_1light.psh", 0x1015, 10, false, {0, 3, 4, 1, 2, 5}, reflection, S | E, noExtra, noExtra},
        {"vs1_1_HDR_normal_shadowmap_reflection_light1.vsh", "ps2_0_HDR_normal_shadowmap_reflection_diff_amb_1light.psh", 0x1015, 10, false, {0, 3, 4, 1, 2, 5}, reflectionHdr, H | S | E, noExtra, noExtra},
        {"vs1_1_normal_bumpmap2_reflection_light1.vsh", "ps2_0_normal_bump2_reflection_1light.psh", 0x1019, 10, true, {0, 3, 1, 4, 2, 5}, bumpReflection, B | E | kTilted, noExtra, noExtra},
        {"vs1_1_HDR_normal_bumpmap2_reflection_light1.vsh", "ps2_0_HDR_normal_bump2_reflection_1light.psh", 0x1019, 10, true, {0, 3, 1, 4, 2, 5}, bumpReflectionHdr, H | B | E, noExtra, noExtra},
        {"vs1_1_normal_paint_bumpmap2_reflection_light1.vsh", "ps2_0_normal_paint_bump2_reflection_1light.psh", 0x101B, 12, true, {0, 1, 2, 4, 3, 5}, bumpReflection, P | B | E, noExtra, noExtra},
        {"vs1_1_HDR_normal_paint_bumpmap2_reflection_light1.vsh", "ps2_0_HDR_normal_paint_bump2_reflection_1light.psh", 0x101B, 12, true, {0, 1, 2, 4, 3, 5}, bumpReflectionHdr, H | P | B | E, noExtra, noExtra},
        {"vs1_1_normal_shadowmap_bumpmap2_reflection_light1.vsh", "ps2_0_normal_shadowmap_bump2_reflection_1light.psh", 0x101D, 12, true, {0, 4, 2, 1, 3, 5}, bumpReflection, S | B | E, noExtra, noExtra},
        {"vs1_1_HDR_normal_shadowmap_bumpmap2_reflection_light1.vsh", "ps2_0_HDR_normal_shadowmap_bump2_reflection_1light.psh", 0x101D, 12, true, {0, 4, 2, 1, 3, 5}, bumpReflectionHdr, H | S | B | E, noExtra, noExtra},
        {"vs1_1_normal_paint_shadowmap_bumpmap2_reflection_light1.vsh", "ps2_0_normal_paint_shadowmap_bump2_reflection_1light.psh", 0x101F, 14, true, {0, 1, 3, 2, 4, 5}, bumpReflection, P | S | B | E, noExtra, noExtra},
        {"vs1_1_HDR_normal_paint_shadowmap_bumpmap2_reflection_light1.vsh", "ps2_0_HDR_normal_paint_shadowmap_bump2_reflection_1light.psh", 0x101F, 14, true, {0, 1, 3, 2, 4, 5}, bumpReflectionHdr, H | P | S | B | E | kTilted, noExtra, noExtra},
        {"vs1_1_normal_paint_shadowmap_reflection_light1.vsh", "ps2_0_normal_paint_shadowmap_reflection_1light.psh", 0x1017, 12, false, {0, 1, 4, 2, 3, 5}, reflection, P | S | E, noExtra, noExtra},
        {"vs1_1_HDR_normal_paint_shadowmap_reflection_light1.vsh", "ps2_0_HDR_normal_paint_shadowmap_reflection_1light.psh", 0x1017, 12, false, {0, 1, 4, 2, 3, 5}, reflectionHdr, H | P | S | E, noExtra, noExtra},
        {"vs1_1_normal_phong.vsh", "ps1_1_normal_phong_colored.psh", 0x20001001, 8, false, {0, 1, 4, 2, 3, 5}, fill, kFill, {{9, {0, 1, 0.5f, 0}}}, fillPixel},
        // Water, sky and sun.
        {"vs1_1_water.vsh", "ps1_1_water.psh", 0x21001, 8, true, {1, 4, 0, 2, 3, 5}, water11, kWater11, water11Vertex, water11Pixel},
        {"vs2_0_water_cubemap_ref.vsh", "ps2_0_water_cubemap_ref.psh", 0x21001, 8, true, {3, 4, 0, 5, 1, 2}, water, kWaterCube, waterCubeVertex, noExtra},
        {"vs2_0_HDR_water_cubemap_ref.vsh", "ps2_0_HDR_water_cubemap_ref.psh", 0x21001, 8, true, {3, 4, 0, 5, 1, 2}, waterHdr, H | kWaterCube, waterCubeVertex, noExtra},
        {"vs2_0_water.vsh", "ps2_0_water.psh", 0x21001, 8, true, {3, 4, 0, 5, 1, 2}, water, kWater2D, water2DVertex, noExtra},
        {"vs2_0_HDR_water.vsh", "ps2_0_HDR_water.psh", 0x21001, 8, true, {3, 4, 0, 5, 1, 2}, waterHdr, H | kWater2D, water2DVertex, noExtra},
        {"vs1_1_HDR_skybox.vsh", "ps2_0_HDR_skybox.psh", 0x1001, 8, false, {0, 1, 3, 2, 4, 5}, sky, H | kFalloff, {{12, {1, 0, 0, 0}}}, noExtra},
        {"vs1_1_sun.vsh", "ps2_0_sun.psh", 0x1001, 8, false, {0, 1, 3, 2, 4, 5}, none, kSunDisc, sunVertex, sunPixel},
    };
    return rows;
}

}  // namespace lit

TEST_F(DriverShaderFilesTest, LitShaderPaths) {
    using namespace lit;
    const std::vector<Row>& rows = Rows();

    // The textures are made once and shared by the rows, while shaders are created afresh for each
    // row and kept until TearDown.
    CTexture* cube = Cube(kFaces);
    CTexture* main = Uniform(kMain);
    CTexture* mainHalf = Uniform(kMainHalf);
    CTexture* paint = Uniform(kPaint);
    CTexture* shadow = Uniform(kShadow);
    CTexture* flat = Uniform(kFlatBump);
    CTexture* tilted = Uniform(kTiltedBump);
    CTexture* reflected = Uniform(kReflectionTexture);
    CTexture* refracted = Uniform(kRefractionTexture);
    std::set<std::string> covered;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.vs) + " / " + row.ps);
        covered.insert(row.vs);
        covered.insert(row.ps);
        // The quad: corners (-1, -1) to (1, 1) at depth 0.5, every coordinate
        // set spanning 0..1, normal (0, 0, -1), tangent +x.
        const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
        std::vector<float> vertices;
        std::vector<float> tangents;
        for (const auto& corner : corners) {
            const float head[6] = {corner[0], corner[1], 0.5f, 0, 0, -1};
            vertices.insert(vertices.end(), head, head + 6);
            // From 8 floats with one coordinate set up to 14 with four. The tangents go into an
            // array of their own, three floats a vertex, and are handed over only for rows that
            // ask for them.
            for (int k = 6; k < row.floats; k += 2) {
                vertices.push_back(0.5f * corner[0] + 0.5f);
                vertices.push_back(0.5f - 0.5f * corner[1]);
            }
            tangents.insert(tangents.end(), {1, 0, 0});
        }
        std::uint16_t indices[6] = {0, 1, 2, 1, 3, 2};
        SRenderSet set{};
        void* data = vertices.data();
        if (row.floats == 8) set.m_vertices32 = static_cast<SRenderVertex32*>(data);
        if (row.floats == 10) set.m_vertices40 = static_cast<SRenderVertex40*>(data);
        if (row.floats == 12) set.m_vertices48 = static_cast<SRenderVertex48*>(data);
        if (row.floats == 14) set.m_vertices56 = static_cast<SRenderVertex56*>(data);
        if (row.tangent) set.m_tangents = tangents.data();
        set.m_vertexCount = 4;
        set.m_indices = indices;
        set.m_indexCount = 6;
        set.m_materialKindCode = row.kind;
        std::vector<unsigned char> record(static_cast<std::size_t>(table->GetMeshVIBRecordSize()));
        // The record sits in a vector local to the loop body, so the buffers are released before
        // the iteration ends.
        set.m_driverRecord = reinterpret_cast<DriverVIB*>(record.data());
        ASSERT_EQ(table->CreateMeshVIB(&set), 1);

        ASSERT_EQ(Begin(&window), 1);
        table->Clear(0, 0, 0, 255, 1, 1, 0);
        table->ResetTextureCache();
        ASSERT_EQ(table->SetVertexShader(Shader(row.vs)), 1);
        ASSERT_EQ(table->SetPixelShader(Shader(row.ps)), 1);
        // A negative register means that the pass does not set the quantity, so the value is
        // skipped and the calls below need no conditions.
        auto vs = [this](int reg, V4 v) {
            if (reg >= 0) table->SetVertexShaderConstant(reg, v.data(), 1);
        };
        auto ps = [this](int reg, V4 v) {
            if (reg >= 0) table->SetPixelShaderConstant(reg, v.data(), 1);
        };
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        // The identity in c0 to c3 makes world positions clip positions, so the corners at -1 and
        // 1 cover the whole view.
        table->SetVertexShaderConstant(0, identity, 4);
        const Registers& r = row.r;
        if (r.lightBlock >= 0) {
            vs(r.lightBlock, {static_cast<float>(kEye.x), static_cast<float>(kEye.y), static_cast<float>(kEye.z), 1});
            vs(r.lightBlock + 1, {static_cast<float>(kLight.x), static_cast<float>(kLight.y),
                                  static_cast<float>(kLight.z), 1});
            vs(r.lightBlock + 2, {kAtten[0], kAtten[1], kAtten[2], 0});
            vs(r.lightBlock + 3, {kRange, 0, 0, 0});
        }
        if (r.world >= 0) table->SetVertexShaderConstant(r.world, identity, 4);
        vs(r.vertexPower, {kPower, kPower, kPower, kPower});
        vs(r.fresnel, {kFresnel[0], kFresnel[1], 0, 0});
        ps(r.ambient, {kAmbient[0], kAmbient[1], kAmbient[2], 1});
        ps(r.diffuse, {kDiffuse[0], kDiffuse[1], kDiffuse[2], 1});
        ps(r.specular, {kSpecular[0], kSpecular[1], kSpecular[2], 0});
        ps(r.pixelPower, {kPower, kPower, kPower, kPower});
        ps(r.reflection, {kReflection, kReflection, kReflection, kReflection});
        ps(r.sun, {kSun, kSun, kSun, 1});
        ps(r.falloff, {1.5f, 1.5f, 1.5f, 1.5f});
        // The extras go last and would win if they named a register that was already filled above.
        for (const auto& [reg, v] : row.vertexExtra) vs(reg, v);
        for (const auto& [reg, v] : row.pixelExtra) ps(reg, v);
        // All layer textures are passed whatever the row; the bits of the kind decide which are
        // bound, as the device-free test below spells out. Bump and environment are exchanged here
        // because they vary within one kind.
        CTexture* bump = (row.flags & kTilted) ? tilted : flat;
        CTexture* environment = (row.flags & kWater2D) ? reflected : cube;
        EXPECT_EQ(table->DrawVIBByMaterialKindShader(&set, row.kind, (row.flags & kFill) ? mainHalf : main, paint,
                                                     bump, shadow, environment,
                                                     (row.flags & kWater2D) ? refracted : nullptr, row.stages[0],
                                                     row.stages[1], row.stages[2], row.stages[3], row.stages[4],
                                                     row.stages[5]),
                  2);
        EndAndPresent();
        table->ReleaseMeshVIB(&set);
        for (const auto& [x, y] : {std::pair{48, 32}, std::pair{20, 12}, std::pair{80, 50}}) {
            const std::uint32_t pixel = window.Pixel(x, y);
            for (int c = 0; c < 3; ++c) {
                // An HDR result may exceed 1 and the frame cuts it off, so the expectation is cut
                // likewise before it is compared in levels.
                const double expected = std::min(std::max(Expected(row, c), 0.0), 1.0) * 255;
                EXPECT_NEAR(static_cast<int>(pixel >> (16 - 8 * c) & 0xFF), expected, 3)
                    << x << "," << y << " channel " << c;
            }
        }
    }
    // Every shader file of these passes has a row.
    for (const auto* names : {&kVertexShaders, &kPixelShaders}) {
        for (const std::string& name : *names) {
            // The search text has an underscore on both sides, so the light compiler's files are
            // passed over while names with "_shadowmap_" still need a row.
            if (name.find("_shadow_") == std::string::npos && kChainShaders.count(name) == 0 &&
                kImposterShaders.count(name) == 0) {
                EXPECT_EQ(covered.count(name), 1u) << name;
            }
        }
    }
}


// The shipped files of the lit paths without a device: each assembles,
// declares exactly the inputs of its layout code and reads only constant
// registers and samplers that every pass using it sets (or that it defines).
TEST(DriverShaderFolder, LitFilesReadOnlyWhatTheirPassesSet) {
    using namespace lit;
    // Per file: the registers and samplers every row using it sets.
    struct Allowed {
        // What the rows seen so far have in common for one file. first tells an entry without rows
        // from one whose common set has become empty.
        std::set<int> constants, samplers;
        bool first = true;
    };
    std::map<std::string, Allowed> allowed;
    auto meet = [&](const std::string& name, const std::set<int>& constants, const std::set<int>& samplers) {
        Allowed& a = allowed[name];
        if (a.first) {
            a.constants = constants;
            a.samplers = samplers;
            a.first = false;
            return;
        }
        // Keeps what both the earlier rows and this one provide. The plain bump vertex shader gets
        // c0 to c8 from most of its rows and c0 to c10 from the mask row, so c0 to c8 remain and a
        // read of c9 would be reported.
        std::set<int> c, s;
        std::set_intersection(a.constants.begin(), a.constants.end(), constants.begin(), constants.end(),
                              std::inserter(c, c.end()));
        std::set_intersection(a.samplers.begin(), a.samplers.end(), samplers.begin(), samplers.end(),
                              std::inserter(s, s.end()));
        a.constants = c;
        a.samplers = s;
    };
    for (const Row& row : Rows()) {
        const Registers& r = row.r;
        std::set<int> vertex = {0, 1, 2, 3}, pixel;
        // Adds a run of registers, or nothing when the first is negative, which matches how
        // LitShaderPaths skips unset quantities.
        auto block = [](std::set<int>& set, int first, int count) {
            if (first >= 0)
                for (int i = 0; i < count; ++i) set.insert(first + i);
        };
        block(vertex, r.lightBlock, 4);
        block(vertex, r.vertexPower, 1);
        block(vertex, r.fresnel, 1);
        block(vertex, r.world, 4);
        block(vertex, r.worldView, 4);
        for (const auto& extra : row.vertexExtra) vertex.insert(extra.first);
        for (int reg : {r.ambient, r.diffuse, r.specular, r.pixelPower, r.reflection, r.sun, r.falloff})
            block(pixel, reg, 1);
        for (const auto& extra : row.pixelExtra) pixel.insert(extra.first);
        // The stages of the textures the kind binds: draw textures 0 to 3,
        // environment, second environment.
        bool bound[6] = {};
        // Kind 0x21001 binds the bump texture and both environments. For the other kinds single
        // bits decide: 0x1013 has 0x1, 0x2 and 0x10, so it binds main, paint and environment,
        // which its row puts on stages 0, 1 and 2.
        if (row.kind == 0x21001) {
            bound[2] = bound[4] = bound[5] = true;
        } else {
            bound[0] = (row.kind & 0x1) != 0;
            bound[1] = (row.kind & 0x2) != 0;
            bound[2] = (row.kind & 0x8) != 0;
            bound[3] = (row.kind & 0x4) != 0;
            bound[4] = (row.kind & 0x10) != 0;
        }
        std::set<int> samplers;
        for (int i = 0; i < 6; ++i)
            if (bound[i]) samplers.insert(row.stages[i]);
        // Vertex shaders are given no samplers, so the intersection for them concerns constants
        // alone.
        meet(row.vs, vertex, {});
        meet(row.ps, pixel, samplers);
    }
    // Layout code: normal element, coordinate sets, tangent after them.
    const std::map<int, std::tuple<bool, int, bool>> layouts = {
        {6, {true, 2, true}},  {8, {true, 2, true}},  {9, {true, 3, true}},   {10, {true, 4, true}},
        {11, {true, 1, true}}, {12, {true, 2, false}}, {13, {true, 3, false}}, {14, {true, 1, false}},
        {15, {true, 1, false}},
    };
    for (const auto& [name, a] : allowed) {
        SCOPED_TRACE(name);
        const bool vertex = name.compare(name.size() - 4, 4, ".vsh") == 0;
        const std::string path = kFolder + (vertex ? "/vs/" : "/ps/") + name;
        std::vector<std::uint32_t> tokens;
        std::string errors;
        // Assembling, parsing and translating build on one another, so a failure ends the test
        // here instead of feeding empty tokens to the next step.
        ASSERT_TRUE(shaderasm::AssembleFile(path.c_str(), {}, tokens, errors)) << errors;
        shaderglsl::ParsedShader parsed;
        ASSERT_TRUE(shaderglsl::ParseTokens(tokens.data(), tokens.size(), parsed, errors)) << errors;
        std::string glsl;
        if (vertex) {
            const auto layout = layouts.find(CWorld::VertexLayoutCodeOf(name.c_str()));
            ASSERT_NE(layout, layouts.end());
            const auto [normal, coordinates, tangent] = layout->second;
            // Vectors are compared, so the order of the declarations counts as well: position,
            // normal, then the coordinate sets from index 0. A tangent takes the next index;
            // layout 9 with three sets and a tangent expects 0 to 3.
            std::vector<std::pair<std::uint32_t, std::uint32_t>> expected = {{D3DDECLUSAGE_POSITION, 0}};
            if (normal) expected.push_back({D3DDECLUSAGE_NORMAL, 0});
            for (int i = 0; i < coordinates + (tangent ? 1 : 0); ++i)
                expected.push_back({D3DDECLUSAGE_TEXCOORD, static_cast<std::uint32_t>(i)});
            std::vector<std::pair<std::uint32_t, std::uint32_t>> declared;
            for (const auto& input : parsed.inputs) declared.push_back({input.usage, input.usageIndex});
            EXPECT_EQ(declared, expected);
            ASSERT_TRUE(shaderglsl::TranslateVertexShader(parsed, glsl, errors)) << errors;
        } else {
            ASSERT_TRUE(shaderglsl::TranslatePixelShader(parsed, 0, glsl, errors)) << errors;
            // usedSamplers holds one bit per sampler; a set bit without a bound stage means that
            // the shader would read a texture nobody supplies.
            for (int s = 0; s < shaderglsl::kMaxSamplers; ++s)
                if ((parsed.usedSamplers >> s & 1) != 0) {
                    EXPECT_EQ(a.samplers.count(s), 1u) << "sampler " << s;
                }
        }
        // The reads are found in the translated text, where an uploaded constant appears as an
        // indexed array; group 1 is the register number. The regex is a named object because the
        // iterators keep a pointer to it.
        const std::regex constant(vertex ? R"(wj_vc\[(\d+)\])" : R"(wj_pc\[(\d+)\])");
        for (auto it = std::sregex_iterator(glsl.begin(), glsl.end(), constant); it != std::sregex_iterator(); ++it)
            EXPECT_EQ(a.constants.count(std::stoi((*it)[1])), 1u) << "c" << (*it)[1] << " is read";
    }
}

}  // namespace

// Programs the shipped files do not exercise yet, through the driver's screen
// quad drawn into a small target while a vertex shader stays bound (the
// pre-transformed quad bypasses it): sixteen reads in one ps_2_0 program with
// a projected and a dependent lookup (cube lookups have the lit rows), and ps_1_1 with three textures and constants
// cut to its -1..1 range.
TEST_F(DriverShaderFilesTest, ScreenQuadProgramsWithManyReadsAndModelOneConstants) {
    // A program as source text, with the registers the test uploads for it; constants the program
    // defines itself are not listed.
    struct Row {
        const char* what;
        const char* source;
        std::vector<std::pair<int, std::array<float, 4>>> constants;
    };
    // Stage 0 flat A, stage 1 two columns X | Y, stage 2 flat C; levels a
    // compressed texture keeps exactly.
    const std::uint32_t a = 0xFF424121, x = 0xFF84FF00, y = 0xFF0000FF, c = 0xFFFF8242;
    const Row rows[] = {
        // 14 reads of A, a projected read of X ((0.5, 0.5) / 4 is column 0;
        // the unprojected coordinate would read Y) and a dependent read of C,
        // averaged.
        {"ps_2_0 sixteen reads",
         "ps_2_0\ndcl t0.xy\ndcl_2d s0\ndcl_2d s1\ndcl_2d s2\n"
         "def c0, 0.0625, 0.0625, 0.0625, 0.0625\ndef c1, 0.5, 0.5, 0, 4\ndef c2, 0.5, 0.5, 0, 1\n"
         "texld r0, t0, s0\ntexld r1, t0, s0\ntexld r2, t0, s0\ntexld r3, t0, s0\ntexld r4, t0, s0\n"
         "texld r5, t0, s0\ntexld r6, t0, s0\ntexld r7, t0, s0\ntexld r8, t0, s0\ntexld r9, t0, s0\n"
         "texld r10, t0, s0\ntexld r11, t0, s0\n"
         "add r0, r0, r1\nadd r0, r0, r2\nadd r0, r0, r3\nadd r0, r0, r4\nadd r0, r0, r5\nadd r0, r0, r6\n"
         "add r0, r0, r7\nadd r0, r0, r8\nadd r0, r0, r9\nadd r0, r0, r10\nadd r0, r0, r11\n"
         "texld r1, t0, s0\ntexld r2, t0, s0\nadd r0, r0, r1\nadd r0, r0, r2\n"
         "mov r10, c1\ntexldp r10, r10, s1\nmov r11, c2\ntexld r11, r11, s2\nadd r0, r0, r10\nadd r0, r0, r11\n"
         "mul r0, r0, c0\nmov oC0, r0\n",
         {}},
        // A x c0 (2, cut to 1) + X x c5 + C x 0.25 (a def is not cut).
        {"ps_1_1 three textures",
         "ps_1_1\ndef c7, 0.25, 0.25, 0.25, 0.25\ntex t0\ntex t1\ntex t2\n"
         "mul r0, t0, c0\nmad r0, t1, c5, r0\nmad r0, t2, c7, r0\n",
         {{0, {2, 2, 2, 2}}, {5, {0.25f, 0.25f, 0.25f, 0.25f}}}},
    };
    // Levels stay doubles so that the sums below are rounded once, at the end.
    auto level = [](std::uint32_t argb, int channel) { return static_cast<double>(argb >> (16 - 8 * channel) & 0xFF); };
    std::array<std::array<int, 3>, 2> expected{};
    for (int k = 0; k < 3; ++k) {
        // Red of the first program: (14 x 66 + 132 + 255) / 16 is 81.9, so 82. Red of the second:
        // 66 + 0.25 x 132 + 0.25 x 255 is 162.75, so 163. Uncut, the factor 2 in c0 would give 229
        // there.
        expected[0][k] = static_cast<int>(std::lround((14 * level(a, k) + level(x, k) + level(c, k)) / 16));
        expected[1][k] = static_cast<int>(std::lround(std::min(255.0, level(a, k) + 0.25 * level(x, k) + 0.25 * level(c, k))));
    }

    CTexture* flatA = Uniform(a);
    CTexture* flatC = Uniform(c);
    // Columns 0 and 1 hold X and columns 2 and 3 hold Y, which is what makes the projected lookup
    // visible in the result.
    CTexture* columns = Uniform(x, y);
    CShader* vertex = Shader("vs1_1_shadow_filter.vsh");
    TempDir folder;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.what);
        // The same file name is used for both programs; it is read when ShaderAt creates the
        // shader, before the next round writes over it.
        ASSERT_TRUE(folder.Write("p.psh", r.source));
        CShader* pixel = ShaderAt(folder.File("p.psh"), false, 0);
        ASSERT_EQ(m_created, 1);
        CTexture* target = Target(8, 8);
        ASSERT_EQ(Begin(&window), 1);
        ASSERT_EQ(table->PushRenderTarget(target), 1);
        table->Clear(0, 0, 0, 255, 1, 0, 0);
        ASSERT_EQ(table->SetVertexShader(vertex), 1);
        ASSERT_EQ(table->SetPixelShader(pixel), 1);
        for (const auto& [reg, v] : r.constants) table->SetPixelShaderConstant(reg, v.data(), 1);
        ASSERT_EQ(table->SetTexture(0, flatA), 1);
        ASSERT_EQ(table->SetTexture(1, columns), 1);
        ASSERT_EQ(table->SetTexture(2, flatC), 1);
        // Point sampling keeps the two-column texture from blending X and Y across the boundary.
        for (int stage = 0; stage < 3; ++stage) table->SetTextureFilter(stage, 1, 1);
        table->SetDepthState(2, 2, 0);
        table->DrawScreenQuad(0, 0, 1, 1);
        ASSERT_EQ(table->PopRenderTarget(), 1);
        // Both shaders are taken off again so that the next round, and whatever follows, starts
        // without them.
        table->SetVertexShader(nullptr);
        table->SetPixelShader(nullptr);
        table->EndScene();
        ASSERT_EQ(table->ReadBackRenderTarget(target), 1);
        for (int k = 0; k < 3; ++k) {
            // Byte offset of texel (4, 4) in the 8 x 8 target, plus 2 - k to step from red down to
            // blue.
            const int got = target->m_pixels[4 * (4 * 8 + 4) + 2 - k];
            EXPECT_NEAR(got, expected[i][k], 2) << "channel " << k;
        }
    }
}

// The HDR chain's steps: one row per shader file of the chain, each drawn
// with the stages, filters and constant registers its pass sets into a tiny
// target of the pass's format from sources of known content (ramps drawn by
// the test), and compared with the value computed here from the file's
// header.
namespace chain {

using V4 = std::array<double, 4>;
using F4 = std::array<float, 4>;

// Format codes of the driver's render targets.
constexpr int kHalf = 3, kR32F = 4, kByte = 7;

// A target's content as the test draws it: texel (i, j) of a w x h target
// holds base + du (i + 0.5) / w + dv (j + 0.5) / h, as its format keeps it.
struct Image {
    // The default slopes of zero make a flat image when only a base is given.
    int w, h, format;
    F4 base, du = {}, dv = {};
    // 8-bit targets cut the value to 0..1 and round it to a level: 0.135 becomes 34 / 255. Half
    // floats are taken as exact, their error being far below the test's tolerance. A one-channel
    // target keeps red; the model fills in 0, 0, 1 for the rest, which the expected formulas do
    // not use.
    V4 Texel(int i, int j) const {
        V4 v;
        for (int c = 0; c < 4; ++c) {
            v[c] = base[c] + du[c] * (i + 0.5) / w + dv[c] * (j + 0.5) / h;
            if (format == kByte) v[c] = std::round(std::clamp(v[c], 0.0, 1.0) * 255) / 255;
        }
        if (format == kR32F) v = {v[0], 0, 0, 1};
        return v;
    }
};

// The image at (u, v), clamped: bilinear, or point, where a coordinate on a
// texel edge may give either texel (the low and the high bound of them).
std::pair<V4, V4> Sample(const Image& im, double u, double v, bool linear) {
    // Clamps the texel indices, which is what clamped addressing does, so offsets may reach beyond
    // the edge of the picture.
    auto at = [&](int i, int j) { return im.Texel(std::clamp(i, 0, im.w - 1), std::clamp(j, 0, im.h - 1)); };
    if (linear) {
        // Texel centres lie at half-integer positions, hence the shift by 0.5. At u = 0.5 in a
        // picture four texels wide, x is 1.5, so texels 1 and 2 contribute half each.
        const double x = u * im.w - 0.5, y = v * im.h - 0.5;
        const int i = static_cast<int>(std::floor(x)), j = static_cast<int>(std::floor(y));
        const double fx = x - i, fy = y - j;
        V4 r;
        for (int c = 0; c < 4; ++c)
            r[c] = (1 - fy) * ((1 - fx) * at(i, j)[c] + fx * at(i + 1, j)[c]) +
                   fy * ((1 - fx) * at(i, j + 1)[c] + fx * at(i + 1, j + 1)[c]);
        return {r, r};
    }
    // Lists the texels that point sampling may choose. 2.0 gives texels 2 and 1 and 1.9995 gives 1
    // and 2, while a position clear of the edges gives a single one.
    auto candidates = [](double x) {
        const int i = static_cast<int>(std::floor(x));
        std::vector<int> out = {i};
        if (x - i < 1e-3) out.push_back(i - 1);
        if (x - i > 1 - 1e-3) out.push_back(i + 1);
        return out;
    };
    // The bounds are kept per channel and start outside the range of real values, so the first
    // candidate sets both.
    V4 lo, hi;
    lo.fill(1e30);
    hi.fill(-1e30);
    for (int i : candidates(u * im.w)) {
        for (int j : candidates(v * im.h)) {
            const V4 t = at(i, j);
            for (int c = 0; c < 4; ++c) {
                lo[c] = std::min(lo[c], t[c]);
                hi[c] = std::max(hi[c], t[c]);
            }
        }
    }
    return {lo, hi};
}

// A stage, the content the test draws for it and the filter the pass uses when reading it.
struct Source {
    int stage;
    Image image;
    bool linear;
};

// Reads a stage's source at a texture coordinate.
using Sampler = std::function<V4(int stage, double u, double v)>;

// One step of the chain: the shader and its registers, the sources and the format of the
// destination, with expected as the same calculation on the CPU. The string pointers are not
// copied, so names put together at run time need storage that outlives the table.
struct Row {
    const char* ps;
    // The vertex shader and its constants drawing the system quad; none:
    // the driver's screen quad with these coordinates.
    const char* vs;
    std::vector<std::pair<int, F4>> vertexConstants;
    F4 quad;
    int w, h, format;  // the destination
    std::vector<Source> sources;
    std::vector<std::pair<int, F4>> constants;
    // Chosen per row to bring the destination's values into 0..1 for Probe, for instance 0.25 for
    // scenes reaching 3.7 and a bias of 0.5 for logarithms, which can be negative.
    float scale, bias;  // read back as levels of value x scale + bias
    // The destination's value where the pass's texture coordinates are (u, v).
    std::function<V4(const Sampler& s, double u, double v)> expected;
};

V4 Scaled(V4 a, double k) {
    for (double& x : a) x *= k;
    return a;
}
V4 Plus(V4 a, const V4& b) {
    for (int c = 0; c < 4; ++c) a[c] += b[c];
    return a;
}
// The three weights add up to 1, so a grey keeps its value.
double Luminance(const V4& c) { return 0.2125 * c[0] + 0.7154 * c[1] + 0.0721 * c[2]; }

// Lays an array of vectors out over consecutive registers starting at first; Joined then puts
// offsets and weights into one list.
std::vector<std::pair<int, F4>> Registers(int first, const SShaderVector* v, int count) {
    std::vector<std::pair<int, F4>> out;
    for (int i = 0; i < count; ++i) out.push_back({first + i, {v[i].x, v[i].y, v[i].z, v[i].w}});
    return out;
}
std::vector<std::pair<int, F4>> Joined(std::vector<std::pair<int, F4>> a, const std::vector<std::pair<int, F4>>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
F4 Splat(float x) { return {x, x, x, x}; }

// The weighted sum (or, without weights, the mean) of stage 0 at the offsets.
V4 Sum(const Sampler& s, double u, double v, const std::vector<SShaderVector>& offsets,
       const std::vector<SShaderVector>& weights) {
    // Mirrors the sampling loop of the filter shaders. Without weights the samples are averaged in
    // all four channels; with weights the sum is not divided, so the weights themselves set the
    // brightness.
    V4 r{};
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        const V4 t = s(0, u + offsets[i].x, v + offsets[i].y);
        const SShaderVector w = weights.empty() ? SShaderVector{1, 1, 1, 1} : weights[i];
        const double k[4] = {w.x, w.y, w.z, w.w};
        for (int c = 0; c < 4; ++c) r[c] += t[c] * k[c] / (weights.empty() ? offsets.size() : 1);
    }
    return r;
}

// The quad coordinates CalcTextureCoords gives for the chain's rectangles.
F4 Coords(int sw, int sh, bool sourceInner, int dw, int dh, bool destinationInner) {
    // Bare entries that carry a size are enough for the calculation. An inner rectangle leaves out
    // a border of one texel, so 8 x 8 becomes 6 x 6; a null rectangle stands for the whole
    // surface.
    CTexture source, destination;
    source.m_width = sw;
    source.m_height = sh;
    destination.m_width = dw;
    destination.m_height = dh;
    const win32::RECT a{1, 1, sw - 1, sh - 1}, b{1, 1, dw - 1, dh - 1};
    F4 q;
    CalcTextureCoords(&source, sourceInner ? &a : nullptr, &destination, destinationInner ? &b : nullptr, &q[0], &q[1],
                      &q[2], &q[3]);
    return q;
}

const std::vector<Row>& Rows() {
    // The lambda runs once, on the first call, and both the drawing test and the device-free test
    // then share the result. What the expected functions need from here is captured by value,
    // because its local variables are gone by the time they run.
    static const std::vector<Row> rows = [] {
        std::vector<Row> rows;
        const std::vector<std::pair<int, F4>> uvIdentity = {{0, {0, 0, 0, 0}}, {1, {1, 1, 0, 0}}};
        const char* systemQuad = "vs2_0_hdr_light_src.vsh";
        const F4 whole = {0, 0, 1, 1};
        // Sources: an HDR scene, 8-bit pictures, a low one for the bloom (its
        // weights add up to about 2), logarithms of luminance.
        const F4 sceneBase{0.2f, 0.5f, 1.0f, 1}, sceneDu{3.0f, 0.5f, -0.8f, 0}, sceneDv{0.5f, 2.0f, 0.4f, 0};
        const F4 byteBase{0.1f, 0.3f, 0.6f, 0.5f}, byteDu{0.4f, 0.3f, -0.4f, 0.3f}, byteDv{0.3f, -0.2f, 0.2f, 0.1f};
        const F4 lowBase{0.05f, 0.1f, 0.2f, 0.2f}, lowDu{0.2f, 0.1f, -0.1f, 0.1f}, lowDv{0.1f, 0.05f, 0.15f, 0.05f};
        auto scene = [&](int w, int h) { return Image{w, h, kHalf, sceneBase, sceneDu, sceneDv}; };
        auto picture = [&](int w, int h) { return Image{w, h, kByte, byteBase, byteDu, byteDv}; };
        auto low = [&](int w, int h, int format) { return Image{w, h, format, lowBase, lowDu, lowDv}; };
        // A single texel holding one number, used for the average and adapted luminance. Sampling
        // it gives the same value at whatever coordinate.
        auto flat = [](double value) { return Image{1, 1, kR32F, Splat(static_cast<float>(value))}; };
        // Runs one of the engine's offset functions for a source of the given size; count has to
        // cover what that function writes.
        auto offsets = [](auto calc, int count, int w, int h) {
            std::vector<SShaderVector> v(static_cast<std::size_t>(count));
            calc(w, h, v.data());
            return v;
        };

        // Scene to scaled scene: 4 x 4 means of a 16 x 16 scene.
        {
            const auto o = offsets(CalcDownScale4x4Offsets, 16, 16, 16);
            // Sixteen reads around a destination pixel average a 4 x 4 area of the source. The
            // offsets are uploaded as constants and used in the expectation alike, so the
            // comparison concerns what the shader does with them.
            rows.push_back({"ps2_0_hdr_light_src_downscale4x4.psh", nullptr, {}, whole, 4, 4, kHalf,
                            {{0, scene(16, 16), false}}, Registers(0, o.data(), 16), 0.25f, 0,
                            [o](const Sampler& s, double u, double v) { return Sum(s, u, v, o, {}); }});
        }
        // Initial luminance into an 8 x 8 tone map, the offsets for three
        // times its size, linear sampling.
        {
            const auto o = offsets(CalcDownScale3x3Offsets, 9, 24, 24);
            rows.push_back({"ps2_0_hdr_lum_initial.psh", systemQuad, uvIdentity, whole, 8, 8, kR32F,
                            {{0, scene(16, 16), true}}, Registers(0, o.data(), 9), 0.25f, 0.5f,
                            [o](const Sampler& s, double u, double v) {
                                double sum = 0;
                                // The small constant keeps the logarithm finite when a sample is
                                // black. The result is the mean of nine logarithms, not the
                                // logarithm of a mean, so the order of the two steps matters.
                                for (const SShaderVector& d : o) sum += std::log(0.0001 + Luminance(s(0, u + d.x, v + d.y)));
                                return V4{sum / 9, 0, 0, 1};
                            }});
        }
        // Iteration 16 x 16 into 4 x 4, and the final 4 x 4 into 1 x 1.
        {
            const auto o = offsets(CalcDownScale4x4Offsets, 16, 16, 16);
            // These values already are logarithms, running from about -1.5 to 1.5, and are simply
            // averaged. Scale and bias put them between 0.125 and 0.875 for the read-back.
            rows.push_back({"ps2_0_hdr_lum_iter.psh", nullptr, {}, whole, 4, 4, kR32F,
                            {{0, Image{16, 16, kR32F, Splat(-1.5f), Splat(2.0f), Splat(1.0f)}, false}},
                            Registers(0, o.data(), 16), 0.25f, 0.5f,
                            [o](const Sampler& s, double u, double v) {
                                return V4{Sum(s, u, v, o, {})[0], 0, 0, 1};
                            }});
            const auto f = offsets(CalcDownScale4x4Offsets, 16, 4, 4);
            // The last reduction also leaves the logarithm. The 16 texels are symmetrical around
            // the middle, where -1 + 0.6 + 0.4 is 0, so the result is about exp(0) = 1.
            rows.push_back({"ps2_0_hdr_lum_final.psh", nullptr, {}, whole, 1, 1, kR32F,
                            {{0, Image{4, 4, kR32F, Splat(-1.0f), Splat(1.2f), Splat(0.8f)}, false}},
                            Registers(0, f.data(), 16), 0.25f, 0,
                            [f](const Sampler& s, double u, double v) {
                                return V4{std::exp(Sum(s, u, v, f, {})[0]), 0, 0, 1};
                            }});
        }
        // Adaptation from 0.5 toward 2 by two "Time Adaptation" values.
        for (float time : {3.0f, 60.0f}) {
            // The step covers the share 1 - exp(-time / 30) of the way from 0.5 to 2. A time of 3
            // gives about 0.643 and a time of 60 about 1.797, so both a slow and a nearly finished
            // adaptation are tested.
            rows.push_back({"ps2_0_hdr_lum_adaptation.psh", systemQuad, uvIdentity, whole, 1, 1, kR32F,
                            {{0, flat(0.5), false}, {1, flat(2.0), false}}, {{0, Splat(time)}}, 0.25f, 0,
                            [time](const Sampler&, double, double) {
                                return V4{0.5 + 1.5 * (1 - std::exp(-time / 30.0)), 0, 0, 1};
                            }});
        }
        // Bright pass from an 8 x 8 scaled scene into its 10 x 10 target.
        rows.push_back({"ps2_0_hdr_bright_pass.psh", nullptr, {}, Coords(8, 8, true, 10, 10, true), 10, 10, kByte,
                        {{0, scene(8, 8), false}, {1, flat(0.8), false}},
                        {{0, Splat(0.5f)}, {1, Splat(0.3f)}, {2, Splat(0.6f)}}, 1, 0,
                        [](const Sampler& s, double u, double v) {
                            // Scales the colour by 0.5 over the average of 0.8, subtracts the
                            // threshold 0.3 and compresses what is left. An input of 1 becomes
                            // 0.624, then 0.324, then 0.324 / 0.924, about 0.35; values below the
                            // threshold give 0. Alpha is set to 1.
                            V4 r = s(0, u, v);
                            const double k = 0.5 / (s(1, u, v)[0] + 0.001);
                            for (int c = 0; c < 3; ++c) {
                                const double b = std::max(r[c] * k - 0.3, 0.0);
                                r[c] = b / (0.6 + b);
                            }
                            r[3] = 1;
                            return r;
                        }});
        // Blur of the bright pass into the star source: the twelve uploaded
        // samples.
        {
            // The calculation gets room for thirteen entries and is cut to twelve afterwards.
            // Offsets then fill c0 to c11 and weights c12 to c23.
            std::vector<SShaderVector> o(13), w(13);
            CalcGaussBlur5x5Offsets(10, 10, o.data(), w.data());
            o.resize(12);
            w.resize(12);
            rows.push_back({"ps2_0_hdr_gaussblur5x5.psh", nullptr, {}, Coords(10, 10, false, 10, 10, true), 10, 10,
                            kByte, {{0, picture(10, 10), false}},
                            Joined(Registers(0, o.data(), 12), Registers(12, w.data(), 12)), 1, 0,
                            [o, w](const Sampler& s, double u, double v) { return Sum(s, u, v, o, w); }});
        }
        // Star source to bloom source.
        {
            // The inner 8 x 8 texels of the source shrink to the inner 4 x 4 of the destination,
            // so the mean of four neighbours halves the size.
            const auto o = offsets(CalcDownScale2x2Offsets, 4, 10, 10);
            rows.push_back({"ps2_0_hdr_downscale2x2.psh", nullptr, {}, Coords(10, 10, true, 6, 6, true), 6, 6, kByte,
                            {{0, picture(10, 10), false}}, Registers(0, o.data(), 4), 1, 0,
                            [o](const Sampler& s, double u, double v) { return Sum(s, u, v, o, {}); }});
        }
        // Bloom, across and then down.
        for (int axis = 0; axis < 2; ++axis) {
            // The same offsets serve both directions: clearing y leaves a horizontal line of
            // samples, clearing x a vertical one. The weights stay the same, and with fifteen
            // entries each the two lists occupy c0 to c14 and c15 to c29.
            std::vector<SShaderVector> o(15), w(15);
            CalcBloomOffsets(6, o.data(), w.data(), 3.0f, 2.0f);
            for (SShaderVector& d : o) {
                if (axis == 0) d.y = 0; else d.x = 0;
            }
            rows.push_back({"ps2_0_hdr_bloom.psh", nullptr, {}, Coords(6, 6, true, 6, 6, true), 6, 6, kByte,
                            {{0, low(6, 6, kByte), false}},
                            Joined(Registers(0, o.data(), 15), Registers(15, w.data(), 15)), 1, 0,
                            [o, w](const Sampler& s, double u, double v) { return Sum(s, u, v, o, w); }});
        }
        // One star expansion pass: eight samples along a line, weights
        // falling off, no alpha.
        {
            // Offsets grow in equal steps while the weights shrink at a different rate per
            // channel, so a weight applied to the wrong sample or channel changes the result. The
            // fourth weight is 0, and so is the expected alpha.
            std::vector<SShaderVector> o(8), w(8);
            for (int i = 0; i < 8; ++i) {
                o[i] = {0.03f * i, 0.02f * i, 0, 0};
                w[i] = {0.3f * std::pow(0.8f, static_cast<float>(i)), 0.2f * std::pow(0.85f, static_cast<float>(i)),
                        0.25f * std::pow(0.7f, static_cast<float>(i)), 0};
            }
            rows.push_back({"ps2_0_hdr_star.psh", nullptr, {}, whole, 8, 8, kHalf, {{0, picture(10, 10), true}},
                            Joined(Registers(0, o.data(), 8), Registers(8, w.data(), 8)), 0.5f, 0,
                            [o, w](const Sampler& s, double u, double v) { return Sum(s, u, v, o, w); }});
        }
        // Merges of 1 to 8 line textures, each weighted differently.
        for (int n = 1; n <= 8; ++n) {
            // Row keeps just the character pointer, so the assembled names live in a static array;
            // one entry per count means that no later name replaces an earlier one.
            static std::string names[9];
            names[n] = "ps2_0_hdr_mergetextures_" + std::to_string(n) + ".psh";
            std::vector<Source> sources;
            std::vector<std::pair<int, F4>> constants;
            std::vector<double> weights;
            for (int i = 0; i < n; ++i) {
                const float f = static_cast<float>(i);
                sources.push_back({i, Image{8, 8, kHalf, {0.1f + 0.1f * f, 0.8f - 0.05f * f, 0.3f, 0.5f},
                                             {0.2f, 0, 0.1f * f, 0.1f}, {0, 0.3f, 0.05f * f, 0}}, true});
                // The weights rise with the index and add up to 1: for three textures they are
                // 1/6, 2/6 and 3/6. As the pictures differ too, exchanged stages or registers
                // would show.
                weights.push_back(2.0 * (i + 1) / (n * (n + 1)));
                constants.push_back({i, Splat(static_cast<float>(weights.back()))});
            }
            rows.push_back({names[n].c_str(), nullptr, {}, whole, 8, 8, kHalf, sources, constants, 0.5f, 0,
                            [weights](const Sampler& s, double u, double v) {
                                V4 r{};
                                for (std::size_t i = 0; i < weights.size(); ++i)
                                    r = Plus(r, Scaled(s(static_cast<int>(i), u, v), weights[i]));
                                return r;
                            }});
        }
        // The final pass's variants over a 16 x 16 view.
        const double key = 0.18, bloomIntensity = 0.4, glareIntensity = 0.3, adapted = 0.6;
        for (int variant = 0; variant < 3; ++variant) {
            // Three variants, with bloom and stars, with bloom only and with neither, each with
            // and without the blue shift, give six names and the indices 0 to 5 in the static
            // array.
            for (bool blue : {false, true}) {
                static std::string names[6];
                const bool bloom = variant < 2, stars = variant == 0;
                std::string& name = names[2 * variant + (blue ? 1 : 0)];
                name = std::string("ps2_0_hdr_final_pass") + (variant == 1 ? "_nostars" : variant == 2 ? "_nobloom" : "") +
                       (blue ? "_bs" : "") + ".psh";
                std::vector<Source> sources = {{0, scene(16, 16), false}};
                std::vector<std::pair<int, F4>> constants;
                if (bloom) {
                    sources.push_back({1, low(4, 4, kByte), true});
                    constants.push_back({0, Splat(static_cast<float>(bloomIntensity))});
                }
                // The adapted luminance follows the bloom texture, so it sits on stage 2 with
                // bloom and moves to stage 1 without it.
                sources.push_back({bloom ? 2 : 1, flat(adapted), false});
                if (stars) {
                    sources.push_back({3, low(8, 8, kHalf), true});
                    constants.push_back({1, Splat(static_cast<float>(glareIntensity))});
                }
                // The key takes the register after those already listed: c2 behind bloom and
                // glare, c1 behind bloom alone, c0 when neither is there. It has to be pushed last
                // for that.
                constants.push_back({static_cast<int>(constants.size()), Splat(static_cast<float>(key))});
                rows.push_back({name.c_str(), systemQuad, uvIdentity, whole, 16, 16, kByte, sources, constants, 1, 0,
                                [=](const Sampler& s, double u, double v) {
                                    V4 x = s(0, u, v);
                                    const double a = s(bloom ? 2 : 1, u, v)[0];
                                    if (blue) {
                                        // The shift grows as the adapted luminance falls. At 0.6
                                        // it is 1 - 2.1 / 4.1, about 0.49, so the colour moves
                                        // almost half way towards a bluish grey of the same
                                        // pixel's luminance.
                                        const double k = std::clamp(1 - (a + 1.5) / 4.1, 0.0, 1.0);
                                        const double l = Luminance(x);
                                        const double rod[3] = {1.05 * l, 0.97 * l, 1.27 * l};
                                        for (int c = 0; c < 3; ++c) x[c] += (rod[c] - x[c]) * k;
                                    }
                                    V4 r;
                                    for (int c = 0; c < 3; ++c) {
                                        // Exposure first, then compression: a colour of 1 gives
                                        // 0.18 / 0.601, about 0.3, and 0.3 / 1.3 is about 0.23.
                                        // Bloom and glare are added to the compressed colour, so
                                        // they are not compressed themselves.
                                        const double t = x[c] * key / (a + 0.001);
                                        r[c] = t / (1 + t);
                                        if (bloom) r[c] += s(1, u, v)[c] * bloomIntensity;
                                        if (stars) r[c] += s(3, u, v)[c] * glareIntensity;
                                    }
                                    r[3] = 1;
                                    return r;
                                }});
            }
        }
        // The light source: the sun sphere (here the quad) in the HDR sun
        // colour, with the one-light vertex shader its pass binds.
        {
            // Identity matrix, eye, light, attenuation and range in the registers the one-light
            // vertex shader uses in the lit rows. The expected colour is the constant alone, so
            // the lighting values must not show in the result; a quarter of 3.0 is 0.75 in the
            // read-back.
            std::vector<std::pair<int, F4>> vertex = {{0, {1, 0, 0, 0}}, {1, {0, 1, 0, 0}}, {2, {0, 0, 1, 0}},
                                                      {3, {0, 0, 0, 1}}, {8, {0, 0, -1000, 1}}, {9, {600, 0, -800, 1}},
                                                      {10, {2, 0, 0, 0}}, {11, {100000, 0, 0, 0}}};
            rows.push_back({"ps2_0_HDR_LightSrc.psh", "vs1_1_HDR_normal_light1.vsh", vertex, whole, 8, 8, kHalf, {},
                            {{0, {3.0f, 1.5f, 0.25f, 1}}}, 0.25f, 0,
                            [](const Sampler&, double, double) { return V4{3.0, 1.5, 0.25, 1}; }});
        }
        return rows;
    }();
    return rows;
}

}  // namespace chain

TEST_F(DriverShaderFilesTest, HDRChainSteps) {
    using namespace chain;
    // The system quad the chain's full-screen passes draw: clip corners,
    // texture v downwards.
    float quadVertices[4][8] = {{-1, -1, 0, 0, 0, 0, 0, 1}, {-1, 1, 0, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0, 1, 0},
                                {1, -1, 0, 0, 0, 0, 1, 1}};
    std::uint16_t quadIndices[6] = {0, 1, 2, 0, 2, 3};
    SRenderSet quad{};
    // The rows hold position, normal and one coordinate pair, eight floats in all, which is the
    // 32-byte layout. The set is shared by the rows and released after the loop, before the record
    // vector goes out of scope.
    quad.m_vertices32 = reinterpret_cast<SRenderVertex32*>(&quadVertices[0][0]);
    quad.m_vertexCount = 4;
    quad.m_indices = quadIndices;
    quad.m_indexCount = 6;
    std::vector<unsigned char> record(static_cast<std::size_t>(table->GetMeshVIBRecordSize()));
    quad.m_driverRecord = reinterpret_cast<DriverVIB*>(record.data());
    ASSERT_EQ(table->CreateMeshVIB(&quad), 1);

    std::set<std::string> covered;
    for (const Row& row : Rows()) {
        SCOPED_TRACE(std::string(row.ps) + " into " + std::to_string(row.w) + " x " + std::to_string(row.h));
        covered.insert(row.ps);
        if (row.vs != nullptr) covered.insert(row.vs);
        ASSERT_EQ(Begin(&window), 1);
        // Each row draws its sources first, and only then is the destination pushed, because Ramp
        // makes its own target current while it draws.
        std::vector<CTexture*> sources;
        for (const Source& source : row.sources) {
            const Image& im = source.image;
            sources.push_back(FormatTarget(im.w, im.h, im.format));
            Ramp(sources.back(), im.base, im.du, im.dv);
        }
        CTexture* target = FormatTarget(row.w, row.h, row.format);
        ASSERT_EQ(table->PushRenderTarget(target), 1);
        table->Clear(0, 0, 0, 0, 1, 0, 0);
        // Ramp has used stage 0, the pixel shader and the quad's states, so everything the pass
        // depends on is set again between here and the draw.
        table->SetDepthState(2, 2, 4);
        table->SetAlphaTest(2, 0, 0);
        table->SetAlphaBlend(2, 0, 0);
        for (std::size_t i = 0; i < row.sources.size(); ++i) {
            const Source& source = row.sources[i];
            table->SetTextureAddress(source.stage, 1, 1);
            // 2 asks for linear and 1 for point sampling, the same choice that the model makes
            // from the linear flag of the source.
            table->SetTextureFilter(source.stage, source.linear ? 2 : 1, source.linear ? 2 : 1);
            ASSERT_EQ(table->SetTexture(source.stage, sources[i]), 1);
        }
        ASSERT_EQ(table->SetPixelShader(Shader(row.ps)), 1);
        for (const auto& [reg, v] : row.constants) table->SetPixelShaderConstant(reg, v.data(), 1);
        if (row.vs != nullptr) {
            ASSERT_EQ(table->SetVertexShader(Shader(row.vs)), 1);
            for (const auto& [reg, v] : row.vertexConstants) table->SetVertexShaderConstant(reg, v.data(), 1);
            ASSERT_EQ(table->DrawIndexedVIB(&quad), 1);
        } else {
            // A vertex shader from an earlier row may still be bound here. The screen quad is made
            // of pre-transformed vertices, which do not pass through it.
            table->DrawScreenQuad(row.quad[0], row.quad[1], row.quad[2], row.quad[3]);
        }
        ASSERT_EQ(table->PopRenderTarget(), 1);
        // Probe reads the target as a texture, so the target has to be popped first; it also
        // draws, so the scene is ended only afterwards.
        const std::vector<std::array<int, 4>> levels = Probe(target, row.scale, row.bias);
        table->EndScene();
        ASSERT_EQ(levels.size(), static_cast<std::size_t>(row.w * row.h));

        for (int y = 0; y < row.h; ++y) {
            for (int x = 0; x < row.w; ++x) {
                // The pass's texture coordinates at the pixel: the system quad
                // puts Direct3D's pixel centres on texel corners.
                double u = (x + 0.5) / row.w, v = (y + 0.5) / row.h;
                // For pixel 3 of 8 the system quad gives u = 0.375 where the screen quad gives
                // 0.4375. Coordinates on a texel corner are why point sampling has to be modelled
                // with two bounds.
                if (row.vs != nullptr) {
                    u = static_cast<double>(x) / row.w;
                    v = static_cast<double>(y) / row.h;
                } else {
                    // Places the pixel between the quad's own coordinates, which differ from 0 to
                    // 1 for the passes that work on inner rectangles.
                    u = row.quad[0] + (row.quad[2] - row.quad[0]) * u;
                    v = row.quad[1] + (row.quad[3] - row.quad[1]) * v;
                }
                V4 bounds[2];
                for (int b = 0; b < 2; ++b) {
                    // The formula is evaluated twice, once with the lower and once with the upper
                    // candidate at every read. Asking for a stage without a source is reported as
                    // a failure, which catches a formula that does not fit its row.
                    const Sampler sample = [&](int stage, double su, double sv) {
                        for (const Source& source : row.sources) {
                            if (source.stage != stage) continue;
                            const auto [lo, hi] = Sample(source.image, su, sv, source.linear);
                            return b == 0 ? lo : hi;
                        }
                        ADD_FAILURE() << "no source on stage " << stage;
                        return V4{};
                    };
                    bounds[b] = row.expected(sample, u, v);
                }
                // A one-channel destination is compared in red alone; the other channels are not
                // part of what the pass writes.
                for (int c = 0; c < (row.format == kR32F ? 1 : 4); ++c) {
                    double level[2];
                    for (int b = 0; b < 2; ++b) {
                        double value = bounds[b][c];
                        // The destination itself cuts at 0 and 1 when it is an 8-bit format, and
                        // that happens before Probe applies scale and bias.
                        if (row.format == kByte) value = std::clamp(value, 0.0, 1.0);
                        level[b] = std::clamp(value * row.scale + row.bias, 0.0, 1.0) * 255;
                    }
                    const int got = levels[static_cast<std::size_t>(y * row.w + x)][c];
                    // Smaller and larger are sorted out here because a formula may turn the order
                    // of its inputs round. Three levels of slack are allowed on both sides.
                    EXPECT_TRUE(got >= std::min(level[0], level[1]) - 3 && got <= std::max(level[0], level[1]) + 3)
                        << x << "," << y << " channel " << c << ": " << got << ", expected " << level[0] << " to "
                        << level[1];
                }
            }
        }
    }
    table->ReleaseMeshVIB(&quad);
    // Ties the rows to the name set: a chain file without a row fails here by name.
    for (const std::string& name : kChainShaders) EXPECT_EQ(covered.count(name), 1u) << name;
}

// The imposter pass: a picture whose columns have alpha 0, 100, 200 and 255,
// drawn over the view through the one-texture mask kind with the pass's
// blend, alpha test (greater than 133) and culling over a cleared
// background: the first two columns leave the background, the third blends
// the lit picture by its alpha, the last shows it. The shader pair with its
// sun intensity, and the fixed-function path of the kind, which matches the
// pair with an intensity of 1.
TEST_F(DriverShaderFilesTest, ImposterPass) {
    using lit::kAmbient;
    using lit::kDiffuse;
    using lit::kEye;
    using lit::kLight;
    const std::uint8_t alphas[4] = {0, 100, 200, 255};
    const std::uint8_t colour[3] = {0xC0, 0x80, 0xFF};  // red, green, blue
    const int background[3] = {40, 80, 120};
    // A local entry that is not in the fixture's list, so the test releases it itself at the end.
    CTexture picture;
    picture.m_width = picture.m_height = 4;
    picture.m_bitsPerPixel = 32;
    std::uint8_t* pixels = picture.AllocatePixels(64);
    // i % 4 is the column, so the alphas run from left to right and the rows are alike. Bytes are
    // stored blue, green, red, alpha.
    for (int i = 0; i < 16; ++i) {
        pixels[4 * i] = colour[2];
        pixels[4 * i + 1] = colour[1];
        pixels[4 * i + 2] = colour[0];
        pixels[4 * i + 3] = alphas[i % 4];
    }
    ASSERT_EQ(table->CreateTexture(&picture, 1), 1);

    // The imposter quad over the view at depth 0.5, facing the eye.
    float vertices[4][8] = {{-1, -1, 0.5f, 0, 0, -1, 0, 1}, {-1, 1, 0.5f, 0, 0, -1, 0, 0},
                            {1, -1, 0.5f, 0, 0, -1, 1, 1}, {1, 1, 0.5f, 0, 0, -1, 1, 0}};
    std::uint16_t indices[6] = {0, 1, 2, 1, 3, 2};
    SRenderSet set{};
    set.m_vertices32 = reinterpret_cast<SRenderVertex32*>(&vertices[0][0]);
    set.m_vertexCount = 4;
    set.m_indices = indices;
    set.m_indexCount = 6;
    set.m_materialKindCode = 0x201;
    std::vector<unsigned char> record(static_cast<std::size_t>(table->GetMeshVIBRecordSize()));
    set.m_driverRecord = reinterpret_cast<DriverVIB*>(record.data());
    ASSERT_EQ(table->CreateMeshVIB(&set), 1);

    const struct {
        const char* what;
        bool shader;
        // The shader pair runs with two intensities; the second gives the same expected colours as
        // the fixed-function path, which has no such factor.
        float sun;
    } paths[] = {{"shaders", true, lit::kSun}, {"shaders, sun intensity 1", true, 1}, {"fixed function", false, 1}};
    for (const auto& path : paths) {
        SCOPED_TRACE(path.what);
        ASSERT_EQ(Begin(&window), 1);
        table->Clear(background[0], background[1], background[2], 255, 1, 1, 0);
        table->ResetTextureCache();
        // The states of the pass are set after the texture cache is reset and before either path
        // is prepared, so shaders and fixed function are drawn under the same blending, test and
        // culling.
        table->SetAlphaBlend(1, 5, 6);
        table->SetAlphaTest(1, 133, 5);
        table->SetCullMode(3);
        // Point sampling keeps the alpha of neighbouring columns apart; a texel column is 24
        // pixels wide in the 96-pixel view.
        table->SetTextureFilter(0, 1, 1);
        if (path.shader) {
            ASSERT_EQ(table->SetVertexShader(Shader("vs1_1_HDR_imposter.vsh")), 1);
            ASSERT_EQ(table->SetPixelShader(Shader("ps2_0_HDR_imposter.psh")), 1);
            // The pass's registers: world x view x projection (here the
            // identity) and world x view, eye, light, attenuation, range,
            // (1, 0, 0, 0); the imposter material's ambient and diffuse and
            // the sun intensity.
            const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            table->SetVertexShaderConstant(0, identity, 4);
            table->SetVertexShaderConstant(4, identity, 4);
            const float vertex[5][4] = {
                {static_cast<float>(kEye.x), static_cast<float>(kEye.y), static_cast<float>(kEye.z), 1},
                {static_cast<float>(kLight.x), static_cast<float>(kLight.y), static_cast<float>(kLight.z), 1},
                {2, 0, 0, 0},
                {100000, 0, 0, 0},
                {1, 0, 0, 0}};
            // Five vectors in one call fill c8 to c12, right behind the two matrices.
            table->SetVertexShaderConstant(8, &vertex[0][0], 5);
            const float pixel[3][4] = {{kAmbient[0], kAmbient[1], kAmbient[2], 1},
                                       {kDiffuse[0], kDiffuse[1], kDiffuse[2], 1},
                                       {path.sun, path.sun, path.sun, 1}};
            table->SetPixelShaderConstant(0, &pixel[0][0], 3);
        } else {
            // With no shader bound the device uses its fixed functions, which take transformation,
            // light and material from the calls below instead of constant registers.
            table->SetVertexShader(nullptr);
            table->SetPixelShader(nullptr);
            CMatrix4 identity;
            table->SetViewMatrix(&identity);
            table->SetProjectionMatrix(&identity);
            table->SetWorldMatrix(&identity);
            // The same point light, white, no specular; the same material.
            SWorldLight light;
            light.Type = SWorldLight::kPoint;
            light.Position[0] = static_cast<float>(kLight.x);
            light.Position[1] = static_cast<float>(kLight.y);
            light.Position[2] = static_cast<float>(kLight.z);
            // 1 / 2 as in the shader path. Specular is cleared because the expected colour has no
            // highlight.
            light.Attenuation0 = 2;
            light.Range = 100000;
            for (float& c : light.Specular) c = 0;
            SWorldMaterial material;
            SetRGBA(material.Ambient, kAmbient[0], kAmbient[1], kAmbient[2], 1);
            SetRGBA(material.Diffuse, kDiffuse[0], kDiffuse[1], kDiffuse[2], 1);
            table->EnableLighting(1);
            ASSERT_EQ(table->SetLight(0, &light), 1);
            table->EnableLight(0, 1);
            ASSERT_EQ(table->SetMaterial(&material), 1);
            // The stages and the vertex format belong to the fixed-function path; the shader path
            // goes without both calls.
            table->SetMaterialKindStages(0x201);
            ASSERT_EQ(table->SetMaterialKindFVF(0x201), 1);
        }
        EXPECT_EQ(table->DrawVIBByMaterialKind(&set, 0x201, &picture, nullptr, nullptr, nullptr, 0, 1, 2, 3), 2);
        // Blending and the alpha test are put back before presenting, so the next path and later
        // drawing do not inherit them.
        table->SetAlphaBlend(2, 0, 0);
        table->SetAlphaTest(2, 0, 0);
        EndAndPresent();

        for (int column = 0; column < 4; ++column) {
            SCOPED_TRACE("alpha " + std::to_string(alphas[column]));
            // The middle of a 24-pixel column: 12, 36, 60 and 84.
            const int x = 12 + 24 * column, y = 32;
            // Lighting at the pixel's point of the quad: attenuation 1 / 2.
            const lit::Vec p{(x + 0.5) / 48.0 - 1, 1 - (y + 0.5) / 32.0, 0.5};
            // The normal is (0, 0, -1), so N.L is simply the negated z of the direction to the
            // light, about 0.8.
            const double ndl = std::max(-lit::Unit(lit::Sub(kLight, p)).z, 0.0);
            const std::uint32_t got = window.Pixel(x, y);
            for (int c = 0; c < 3; ++c) {
                // Red under an intensity of 1.5 is 192 x (0.1 + 0.36), about 88. In the third
                // column, alpha 200 / 255 blends it with the background of 40 to about 78. The lit
                // colour is cut at 255 before the blend, as the shader's output is for an 8-bit
                // target.
                const double lit = colour[c] * (0.5 * kAmbient[c] + 0.5 * ndl * kDiffuse[c] * path.sun);
                // Alpha 0 and 100 fail the test against 133, so those columns keep the background
                // instead of being blended by their alpha.
                const double a = alphas[column] > 133 ? alphas[column] / 255.0 : 0.0;
                const double expected = std::min(lit, 255.0) * a + background[c] * (1 - a);
                EXPECT_NEAR(static_cast<int>(got >> (16 - 8 * c) & 0xFF), expected, 3) << "channel " << c;
            }
        }
    }
    table->ReleaseMeshVIB(&set);
    table->ReleaseTexture(&picture);
}

// The chain's and the imposter's files without a device: each declares its
// layout's inputs and reads only the constant registers and samplers its
// pass sets (or that it defines).
TEST(DriverShaderFolder, ChainAndImposterFilesReadOnlyWhatTheirPassesSet) {
    std::map<std::string, std::pair<std::set<int>, std::set<int>>> allowed;  // constants, samplers
    for (const chain::Row& row : chain::Rows()) {
        // Rows that share a file add to one set here, unlike the intersection in the lit check.
        // The files with more than one row, adaptation and bloom, set the same registers and
        // stages in both.
        auto& ps = allowed[row.ps];
        for (const auto& constant : row.constants) ps.first.insert(constant.first);
        for (const chain::Source& source : row.sources) ps.second.insert(source.stage);
        // Only the chain's own vertex shader is recorded. The light source row borrows a vertex
        // shader of the lit paths, and that file is checked against the lit rows.
        if (row.vs != nullptr && std::string(row.vs) == "vs2_0_hdr_light_src.vsh")
            for (const auto& constant : row.vertexConstants) allowed[row.vs].first.insert(constant.first);
    }
    // The imposter pass has no row table, so its sets are written out: two matrices and five
    // vectors for the vertex shader, three registers and stage 0 for the pixel shader. They have
    // to follow what ImposterPass uploads.
    allowed["vs1_1_HDR_imposter.vsh"] = {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {}};
    allowed["ps2_0_HDR_imposter.psh"] = {{0, 1, 2}, {0}};
    // Makes sure that no name of the two sets lacks an entry, since the loop below visits only
    // files that have one.
    for (const std::set<std::string>* names : {&kChainShaders, &kImposterShaders})
        for (const std::string& name : *names) EXPECT_EQ(allowed.count(name), 1u) << name;
    for (const auto& [name, a] : allowed) {
        SCOPED_TRACE(name);
        const bool vertex = name.compare(name.size() - 4, 4, ".vsh") == 0;
        const std::string path = kFolder + (vertex ? "/vs/" : "/ps/") + name;
        std::vector<std::uint32_t> tokens;
        std::string errors;
        ASSERT_TRUE(shaderasm::AssembleFile(path.c_str(), {}, tokens, errors)) << errors;
        shaderglsl::ParsedShader parsed;
        ASSERT_TRUE(shaderglsl::ParseTokens(tokens.data(), tokens.size(), parsed, errors)) << errors;
        std::string glsl;
        if (vertex) {
            // Layout codes 14 and 15: position, normal, one coordinate set.
            ASSERT_NE(CWorld::VertexLayoutCodeOf(name.c_str()), 0);
            std::vector<std::pair<std::uint32_t, std::uint32_t>> declared;
            for (const auto& input : parsed.inputs) declared.push_back({input.usage, input.usageIndex});
            // Compared in order, so a shader declaring the same inputs in another sequence fails
            // too.
            EXPECT_EQ(declared, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{
                                    {D3DDECLUSAGE_POSITION, 0}, {D3DDECLUSAGE_NORMAL, 0}, {D3DDECLUSAGE_TEXCOORD, 0}}));
            ASSERT_TRUE(shaderglsl::TranslateVertexShader(parsed, glsl, errors)) << errors;
        } else {
            ASSERT_TRUE(shaderglsl::TranslatePixelShader(parsed, 0, glsl, errors)) << errors;
            for (int s = 0; s < shaderglsl::kMaxSamplers; ++s) {
                if ((parsed.usedSamplers >> s & 1) != 0) {
                    EXPECT_EQ(a.second.count(s), 1u) << "sampler " << s;
                }
            }
        }
        const std::regex constant(vertex ? R"(wj_vc\[(\d+)\])" : R"(wj_pc\[(\d+)\])");
        // Walks over the constant reads in the translated text and looks each register up in the
        // set; an unlisted one is reported by its number.
        for (auto it = std::sregex_iterator(glsl.begin(), glsl.end(), constant); it != std::sregex_iterator(); ++it)
            EXPECT_EQ(a.first.count(std::stoi((*it)[1])), 1u) << "c" << (*it)[1] << " is read";
    }
}
