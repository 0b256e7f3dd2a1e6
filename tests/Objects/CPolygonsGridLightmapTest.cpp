/*
 * Exercises the lightmap texture pack a polygon grid owns, from creation through replacement and
 * deletion to the end of the grid. Polygon layers and the grid's own texture fields borrow
 * pointers into the pack, so the tests set such pointers, drop the pack and look for what still
 * names it. Heap block counts and the fake driver's resource count show whether the memory and
 * device textures went too.
 */
#include "WJEngine2/Objects/CPolygonsGrid.h"

#include <gtest/gtest.h>

#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "tests/Objects/GridFixtures.h"
#include "tests/support/FakeDriver.h"

TEST(CPolygonsGridLightmapTest, ReplacingOrDeletingThePackLeavesNoPointerToItsTextures) {
    GridPtr grid = QuadRow(2);
    EXPECT_EQ(grid->GetLightmapTexturePack(), nullptr);
    CTexturePack* pack = grid->CreateLightmapTexturePack();
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(grid->GetLightmapTexturePack(), pack);
    CTexture* lightmap = pack->AddNewTexture();
    ASSERT_NE(lightmap, nullptr);
    CTexture other;
    CPolygon* first = grid->GetPolygon(0);
    CPolygon* second = grid->GetPolygon(1);
    first->SetTexture(2, lightmap);
    first->m_impositionModes[2] = CPolygon::kImposeLightmap;
    first->SetTexture(0, &other);
    first->m_impositionModes[0] = CPolygon::kImposeNormal;
    second->SetTexture(1, lightmap);  // named by a layer of another mode too
    second->m_impositionModes[1] = CPolygon::kImposePaint;
    // This layer has the lightmap mode but no texture, so DeleteLightmapLayers() has to find it by
    // mode and not by pointer.
    second->m_impositionModes[3] = CPolygon::kImposeLightmap;
    grid->DefineGridTextures();
    ASSERT_EQ(grid->m_shadowMapTexture, lightmap);

    // A new pack replaces the old one: the pointers go, the layers stay.
    CTexturePack* fresh = grid->CreateLightmapTexturePack();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(first->GetTexture(2), nullptr);
    EXPECT_EQ(second->GetTexture(1), nullptr);
    EXPECT_EQ(first->GetTexture(0), &other);
    EXPECT_EQ(grid->m_shadowMapTexture, nullptr);
    EXPECT_EQ(grid->m_mainTexture, &other);
    EXPECT_EQ(first->m_impositionModes[2], CPolygon::kImposeLightmap);

    first->SetTexture(2, fresh->AddNewTexture());
    grid->DeleteLightmapLayers();
    EXPECT_EQ(grid->GetLightmapTexturePack(), nullptr);
    EXPECT_EQ(first->GetTexture(2), nullptr);
    EXPECT_EQ(first->m_impositionModes[2], 0);
    EXPECT_EQ(second->m_impositionModes[3], 0);
    // Only lightmap layers are reset to 0; the paint layer lost its texture with the first pack
    // but keeps its mode.
    EXPECT_EQ(second->m_impositionModes[1], CPolygon::kImposePaint);
    EXPECT_EQ(first->m_impositionModes[0], CPolygon::kImposeNormal);
    EXPECT_EQ(CClassHeap<CTexturePack>::LiveBlocks(), 0);
}

TEST(CPolygonsGridLightmapTest, TheGridTakesItsPackAndItsDeviceTexturesWithIt) {
    // Declared outside the inner scope so that the driver is still there when the dying grid
    // releases its one device texture.
    FakeDriver driver;
    driver.Expect(&DriverTable::CreateTexture).Expect(&DriverTable::ReleaseTexture);
    {
        GridPtr grid = QuadRow(1);
        CTexturePack* pack = grid->CreateLightmapTexturePack();
        ASSERT_NE(pack, nullptr);
        ASSERT_NE(pack->AddNewTexture(), nullptr);
        pack->CreateDriverTextures(driver.Table());
        EXPECT_EQ(driver.LiveResources(), 1);
        grid->GetPolygon(0)->SetTexture(2, pack->GetTexture(0));
        // A grid in edit mode keeps a backup of the polygon that names it.
        grid->SwitchToMode(2, 0);
    }
    EXPECT_EQ(driver.LiveResources(), 0);
    EXPECT_EQ(CClassHeap<CTexturePack>::LiveBlocks(), 0);
    EXPECT_EQ(CClassHeap<CPolygonsGrid>::LiveBlocks(), 0);
}

TEST(CPolygonsGridLightmapTest, AFailedPackIsLogged) {
    LogCapture log;
    GridPtr grid = QuadRow(1);
    // Armed only after QuadRow() has built the grid, so the failure falls on the pack.
    InjectAllocationFailure(0);
    EXPECT_EQ(grid->CreateLightmapTexturePack(), nullptr);
    EXPECT_TRUE(log.Has("Error: CPolygonsGrid :: CreateLightmapTexturePack() = NULL"));
    EXPECT_EQ(grid->GetLightmapTexturePack(), nullptr);
}
