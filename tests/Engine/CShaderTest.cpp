/*
 * Checks that a CShader owns its two texts and its driver shader block. The setters are tried with
 * normal, null and failed copies, then whole objects are created and deleted. Heap counters read
 * before and after show whether destruction gave everything back.
 */
#include "WJEngine2/Engine/CShader.h"

#include <gtest/gtest.h>

#include "WJEngine2/Foundation/EngineHeap.h"
#include "tests/support/LogCapture.h"

TEST(CShader, StartsEmptyAndKeepsCopiesOfItsTexts) {
    CShader shader;
    EXPECT_EQ(shader.m_kind, CShader::kVertexShader);
    EXPECT_EQ(shader.m_vertexLayout, 0);
    EXPECT_EQ(shader.m_driverShader, nullptr);
    EXPECT_EQ(shader.GetName(), nullptr);
    EXPECT_EQ(shader.GetFileName(), nullptr);

    char name[] = "vs1_1_HDR_normal_light1.vsh";
    shader.SetName(name);
    shader.SetFileName("/start/Shaders/vs/vs1_1_HDR_normal_light1.vsh");
    // Changing the caller's buffer after the call would show through if SetName had kept the
    // pointer.
    name[0] = 'X';
    EXPECT_STREQ(shader.GetName(), "vs1_1_HDR_normal_light1.vsh");
    EXPECT_STREQ(shader.GetFileName(), "/start/Shaders/vs/vs1_1_HDR_normal_light1.vsh");
    shader.SetName("other.vsh");
    EXPECT_STREQ(shader.GetName(), "other.vsh");

    // A null text leaves no text.
    shader.SetName(nullptr);
    shader.SetFileName(nullptr);
    EXPECT_EQ(shader.GetName(), nullptr);
    EXPECT_EQ(shader.GetFileName(), nullptr);
}

TEST(CShader, ACopyThatCannotBeMadeIsLoggedAndLeavesNoText) {
    LogCapture log;
    CShader shader;
    shader.SetName("old.vsh");
    InjectAllocationFailure(0);
    shader.SetName("new.vsh");
    // Armed again so that the second setter's copy fails as well. The -1 below ends the injection
    // before the checks run.
    InjectAllocationFailure(0);
    shader.SetFileName("new.vsh");
    InjectAllocationFailure(-1);
    // "old.vsh" must not survive the failed replacement.
    EXPECT_EQ(shader.GetName(), nullptr);
    EXPECT_EQ(shader.GetFileName(), nullptr);
    EXPECT_TRUE(log.Has("Error: CShader :: SetName() = NULL "));
    EXPECT_TRUE(log.Has("Error: CShader :: SetFileName() = NULL "));
}

TEST(CShader, ArraysLiveOnTheClassHeapWhichGoesWithTheLastEntry) {
    const std::int32_t engineBlocks = EngineHeapState().liveBlocks;
    {
        CShader untouched;  // frees nothing
    }
    EXPECT_EQ(EngineHeapState().liveBlocks, engineBlocks);

    CShader* shaders = new CShader[3];
    ASSERT_NE(shaders, nullptr);
    // Three objects from one new[] count as a single block.
    EXPECT_EQ(CClassHeap<CShader>::LiveBlocks(), 1);
    EXPECT_TRUE(CClassHeap<CShader>::HasHeap());
    shaders[1].SetName("a.psh");
    // A raw engine block handed to the shader: the engine count below returns to its starting
    // value only if the destructor frees it.
    shaders[1].m_driverShader = static_cast<DriverShader*>(EngineAlloc(24));
    shaders[2].SetFileName("b.psh");
    delete[] shaders;
    EXPECT_EQ(CClassHeap<CShader>::LiveBlocks(), 0);
    EXPECT_FALSE(CClassHeap<CShader>::HasHeap());
    EXPECT_EQ(EngineHeapState().liveBlocks, engineBlocks);

    // The class heap must come back after it has gone.
    CShader* again = new CShader;
    EXPECT_TRUE(CClassHeap<CShader>::HasHeap());
    delete again;
    EXPECT_FALSE(CClassHeap<CShader>::HasHeap());
}
