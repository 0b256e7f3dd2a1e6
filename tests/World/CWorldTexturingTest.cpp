#include <gtest/gtest.h>

#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "tests/World/WorldFixture.h"
#include "tests/support/TextureFixtures.h"

namespace {

TEST(CWorldTexturingTest, PackOfTextureLooksAtMainPacksThenPaintPacks) {
    CWorld world;
    CTexturePack* main = world.CreateNewTexturePack();
    CTexturePack* paint = world.CreateNewTexturePackPaint();
    ASSERT_NE(main, nullptr);
    ASSERT_NE(paint, nullptr);
    CTexture* inMain = AddRaw(*main, "a.tga", 2, 2, 32);
    CTexture* inPaint = AddRaw(*paint, "b.tga", 2, 2, 32);
    EXPECT_EQ(world.FindTexturePackOfTexture(inMain), main);
    EXPECT_EQ(world.FindTexturePackOfTexture(inPaint), paint);
    CTexture loose;
    EXPECT_EQ(world.FindTexturePackOfTexture(&loose), nullptr);
    EXPECT_EQ(world.FindTexturePackOfTexture(nullptr), nullptr);
    EXPECT_EQ(world.GetLocalDirTexture(), nullptr);
}

}  // namespace
