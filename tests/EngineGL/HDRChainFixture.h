// An engine with a world whose shipped shaders are loaded, on a begun view of
// the fixture's 96 x 64 window, and the test's own shaders made from text:
// the fixture of the HDR chain tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Engine/CHDRLighting.h"
#include "WJEngine2/Engine/CShader.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/DriverFixture.h"
#include "tests/support/TempDir.h"

namespace hdrchain {

constexpr int kWidth = 96;
constexpr int kHeight = 64;
constexpr int kGlareDisable = 0;
constexpr int kGlareSnowCross = 6;

// c0 where t0 lies inside the rectangle from c1.xy to c2.xy, else 0.
constexpr const char* kSquareShader =
    "ps_2_0\ndcl t0.xy\ndef c3, 0, 0, 0, 0\n"
    "sub r0.xy, t0, c1\nsub r1.xy, c2, t0\nmin r0.x, r0.x, r0.y\nmin r1.x, r1.x, r1.y\n"
    "min r0.x, r0.x, r1.x\ncmp r2, r0.x, c0, c3\nmov oC0, r2\n";

class HDRChainGLTest : public wjtest::DriverTest {
protected:
    void SetUp() override {
        wjtest::DriverTest::SetUp();
        ASSERT_EQ(MakeView(&window), 0);
        ASSERT_EQ(Begin(&window), 1);
        engine.driverTable = table;
        engine.world = new CWorld;
        world().driver = table;
        ASSERT_EQ(world().LoadVertexShaders((std::string(WJ_SHADER_FOLDER) + "/vs").c_str()), 1);
        ASSERT_EQ(world().LoadPixelShaders((std::string(WJ_SHADER_FOLDER) + "/ps").c_str()), 1);
    }
    void TearDown() override {
        if (engine.world != nullptr) ReleaseDeviceResources();
        delete engine.world;
        engine.world = nullptr;
        wjtest::DriverTest::TearDown();
    }
    CWorld& world() { return *engine.world; }

    // The world's shaders and full-screen quad and the chain's targets, made
    // as a view makes them after a reset.
    void MakeWorldResources() {
        world().CreateSystemData();
        world().CreateDriverVertexShaders();
        world().CreateDriverPixelShaders();
        engine.InitHDRLighting();
    }
    // Releases what the device holds: a test releases its own shaders first.
    virtual void ReleaseDeviceResources() {
        delete engine.hdrLighting;
        engine.hdrLighting = nullptr;
        world().DestroySystemData();
        world().DestroyVIB();
        world().ReleaseDriverVertexShaders();
        world().ReleaseDriverPixelShaders();
    }
    // A shader of the test from its text (written into the folder as `name`),
    // made on the driver; null when the driver refuses it.
    std::unique_ptr<CShader> Shader(const char* name, const char* text, std::uint8_t kind, std::int32_t layout) {
        EXPECT_TRUE(folder.Write(name, text));
        auto shader = std::make_unique<CShader>();
        shader->m_kind = kind;
        shader->m_vertexLayout = layout;
        shader->SetFileName(folder.File(name).c_str());
        const auto bytes = static_cast<std::size_t>(table->GetShaderRecordSize());
        shader->m_driverShader = static_cast<DriverShader*>(EngineAlloc(bytes));
        std::memset(shader->m_driverShader, 0, bytes);
        if (table->CreateShader(shader.get()) != 1) return nullptr;
        return shader;
    }
    // The scene target ended, then the chain in the perspective scene's order
    // into the view.
    void RunChain() {
        engine.EndHDRScene();
        engine.HDRSceneToScaled();
        engine.HDRMeasureLuminance();
        engine.HDRCalculateAdaptation();
        engine.HDRBrightPass();
        engine.HDRBloomAndStar();
        engine.HDRFinalPass();
    }
    void ReleaseShader(std::unique_ptr<CShader>& shader) {
        if (shader != nullptr) table->ReleaseShader(shader.get());
        shader.reset();
    }

    CEngine engine;
    TempDir folder;
};

}  // namespace hdrchain
