// The HDR chain's passes against the depth the scene leaves in the view's
// depth buffer: the chain's small targets are drawn over the top-left corner
// of that buffer, so near geometry there must change nothing in the picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "tests/EngineGL/HDRChainFixture.h"

namespace {

using namespace hdrchain;

// The system quad (clip coordinates, z 0) moved to position x c0 + c1.
constexpr const char* kMovedQuadShader =
    "vs_2_0\ndcl_position v0\ndcl_normal v1\ndcl_texcoord0 v2\nmad oPos, v0, c0, c1\nmov oT0, v2\n";

class CEngineHDRChainDepthGL : public HDRChainGLTest {
protected:
    void SetUp() override {
        HDRChainGLTest::SetUp();
        if (HasFatalFailure()) return;
        MakeWorldResources();
        const CShader* quadShader = world().FindShader("vs2_0_hdr_light_src.vsh");
        ASSERT_NE(quadShader, nullptr);
        square = Shader("square.psh", kSquareShader, CShader::kPixelShader, 0);
        moved = Shader("moved.vsh", kMovedQuadShader, CShader::kVertexShader, quadShader->m_vertexLayout);
        table->EndScene();
        ASSERT_NE(square, nullptr);
        ASSERT_NE(moved, nullptr);
        ASSERT_NE(engine.hdrLighting, nullptr);
        world().hdrSettings.Key = 0.18f;
    }
    void ReleaseDeviceResources() override {
        ReleaseShader(square);
        ReleaseShader(moved);
        HDRChainGLTest::ReleaseDeviceResources();
    }

    // The square shader's constants: `value` inside the rectangle (in the
    // drawn quad's texture coordinates), 0 outside.
    void Paint(float value, float left, float top, float right, float bottom) {
        const float colour[4] = {value, value, value, 1};
        const float topLeft[4] = {left, top, 0, 0};
        const float bottomRight[4] = {right, bottom, 0, 0};
        table->SetPixelShaderConstant(0, colour, 1);
        table->SetPixelShaderConstant(1, topLeft, 1);
        table->SetPixelShaderConstant(2, bottomRight, 1);
    }

    // One frame from a fresh set of targets (its adaptation takes the
    // measurement at once): a grey square of `value` over a background of
    // `background` drawn into the HDR scene target; with `near`, a patch of
    // the background's colour at depth 0.1 over the top-left quarter of the
    // view (pixels 0 to 23, rows 0 to 15), as a near object there leaves it;
    // then the chain into the view. Returns the view's pixels.
    std::vector<std::uint32_t> Frame(float background, float value, bool near) {
        std::vector<std::uint32_t> pixels;
        EXPECT_EQ(Begin(&window), 1);
        engine.InitHDRLighting();
        table->EndScene();
        EXPECT_EQ(Begin(&window), 1);
        table->Clear(0, 0, 0, 255, 1, 1, 0);
        engine.BeginHDRScene();
        table->SetDepthState(2, 2, 4);
        table->SetAlphaTest(2, 0, 0);
        table->SetAlphaBlend(2, 0, 0);
        table->SetPixelShader(square.get());
        table->SetVertexShader(world().FindShader("vs2_0_hdr_light_src.vsh"));
        // The background, then the square (40, 24) to (56, 40).
        Paint(background, 0, 0, 1, 1);
        table->DrawScreenQuad(0, 0, 1, 1);
        table->SetDepthState(2, 2, 4);
        if (value != background) {
            table->SetAlphaBlend(1, 2, 2);  // one, one: added to the black of the background's square
            Paint(value - background, 40.0f / kWidth, 24.0f / kHeight, 56.0f / kWidth, 40.0f / kHeight);
            table->DrawScreenQuad(0, 0, 1, 1);
            table->SetAlphaBlend(2, 0, 0);
            table->SetDepthState(2, 2, 4);
        }
        if (near) {
            const float scale[4] = {0.25f, 0.25f, 1, 1};
            const float offset[4] = {-0.75f, 0.75f, 0.1f, 0};
            table->SetDepthState(1, 1, 8);  // test on (always passing), writes on
            table->SetVertexShader(moved.get());
            table->SetVertexShaderConstant(0, scale, 1);
            table->SetVertexShaderConstant(1, offset, 1);
            Paint(background, 0, 0, 1, 1);
            table->DrawIndexedVIB(world().systemData);
        }
        RunChain();
        EndAndPresent();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) pixels.push_back(window.Pixel(x, y));
        return pixels;
    }

    std::unique_ptr<CShader> square;
    std::unique_ptr<CShader> moved;
};

}  // namespace

// The same scene with and without a near patch of the same colour over the
// top-left quarter: the luminance measurement (its smallest targets), the
// star passes and their merge must not be held back by the patch's depth.
TEST_F(CEngineHDRChainDepthGL, NearGeometryInTheTopLeftChangesNothing) {
    const struct {
        const char* what;
        int bloom, glare, glareType;
        float background, value;
    } cases[] = {
        {"uniform grey, effects off", 0, 0, kGlareDisable, 0.5f, 0.5f},
        {"bright square, bloom and SnowCross glare", 1, 1, kGlareSnowCross, 0.05f, 8.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine.bloom = c.bloom;
        engine.glare = c.glare;
        world().hdrSettings.GlareType = c.glareType;
        const std::vector<std::uint32_t> open = Frame(c.background, c.value, false);
        const std::vector<std::uint32_t> blocked = Frame(c.background, c.value, true);
        int differing = 0;
        int first = -1;
        for (std::size_t i = 0; i < open.size(); ++i) {
            for (int shift = 0; shift < 24; shift += 8) {
                if (std::abs(static_cast<int>(open[i] >> shift & 0xFF) - static_cast<int>(blocked[i] >> shift & 0xFF)) > 2) {
                    ++differing;
                    if (first < 0) first = static_cast<int>(i);
                }
            }
        }
        EXPECT_EQ(differing, 0) << "first at (" << first % kWidth << ", " << first / kWidth << "): " << std::hex
                                << (first >= 0 ? open[first] : 0) << " without the patch, "
                                << (first >= 0 ? blocked[first] : 0) << " with it";
        // The picture is not empty.
        EXPECT_GT(open[32 * kWidth + 48] >> 8 & 0xFF, 20u);
    }
}
