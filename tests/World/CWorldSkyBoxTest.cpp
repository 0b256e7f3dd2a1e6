#include <gtest/gtest.h>

#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/World/CWorld.h"

TEST(CWorldSkyBox, TireTraceRecordsByIndex) {
    CWorld world;
    EXPECT_EQ(world.GetTireTraceWheelSpray(-1), nullptr);
    EXPECT_EQ(world.GetTireTraceWheelSpray(9), nullptr);
    EXPECT_EQ(world.GetTireTraceWheelSpray(8), &world.tireTraceWheelSprays[8]);
}

TEST(CWorldSkyBox, CubeMapPackIsReplacedAndFreed) {
    const int before = CClassHeap<CTexturePack>::LiveBlocks();
    {
        CWorld world;
        EXPECT_EQ(world.GetCubMapEnvTexturePack(), nullptr);
        CTexturePack* first = world.CreateCubMapEnvTextures();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->GetTextureNum(), 0);
        CTexturePack* second = world.CreateCubMapEnvTextures();
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(world.GetCubMapEnvTexturePack(), second);
        EXPECT_EQ(CClassHeap<CTexturePack>::LiveBlocks(), before + 1);
        world.DeleteCubMapEnvTextures();
        EXPECT_EQ(world.GetCubMapEnvTexturePack(), nullptr);
        world.CreateCubMapEnvTextures();
    }
    // The world's destructor frees the pack.
    EXPECT_EQ(CClassHeap<CTexturePack>::LiveBlocks(), before);
}

TEST(CWorldSkyBox, CubeMapPackThatCannotBeMadeLeavesNone) {
    CWorld world;
    ASSERT_NE(world.CreateCubMapEnvTextures(), nullptr);
    InjectAllocationFailure(0);
    EXPECT_EQ(world.CreateCubMapEnvTextures(), nullptr);
    InjectAllocationFailure(-1);
    EXPECT_EQ(world.GetCubMapEnvTexturePack(), nullptr);
}
