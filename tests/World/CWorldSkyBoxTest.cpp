/*
 * Checks the parts of CWorld that serve sky, water, sun and full-screen drawing: named texture
 * slots, the cube map pack, the system textures with their quad, and the generated sea and sun
 * meshes. A fake driver records the calls in order, so the tests can compare whole call sequences
 * and the resources still held. Heap counts taken before a world exists are compared again after
 * it is destroyed, which catches leaks and double ownership. System textures can be built at once
 * or put off until first use, and both ways must end in the same state. Allocation failures are
 * injected to check that a partial build still cleans up.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/SRenderSet.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/support/FakeDriver.h"
#include "tests/support/FakeShell.h"
#include "tests/support/LogCapture.h"

TEST(CWorldSkyBox, TireTraceRecordsByIndex) {
    CWorld world;
    EXPECT_EQ(world.GetTireTraceWheelSpray(-1), nullptr);
    EXPECT_EQ(world.GetTireTraceWheelSpray(9), nullptr);
    // Index 8 is the last one answered and 9 already gives null, so callers must stay within 0 to
    // 8.
    EXPECT_EQ(world.GetTireTraceWheelSpray(8), &world.tireTraceWheelSprays[8]);
}

TEST(CWorldSkyBox, CubeMapPackIsReplacedAndFreed) {
    // Later checks are relative to this count, so packs alive elsewhere do not disturb them.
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
        // One more than before, not two: making the second pack freed the first. A pointer kept
        // from the first call is dead from then on.
        EXPECT_EQ(CClassHeap<CTexturePack>::LiveBlocks(), before + 1);
        world.DeleteCubMapEnvTextures();
        EXPECT_EQ(world.GetCubMapEnvTexturePack(), nullptr);
        // Left in place on purpose for the destructor to free at the end of the scope.
        world.CreateCubMapEnvTextures();
    }
    // The world's destructor frees the pack.
    EXPECT_EQ(CClassHeap<CTexturePack>::LiveBlocks(), before);
}

TEST(CWorldSkyBox, CubeMapPackThatCannotBeMadeLeavesNone) {
    CWorld world;
    ASSERT_NE(world.CreateCubMapEnvTextures(), nullptr);
    // 0 makes the very next allocation fail, and -1 turns the injection off again.
    InjectAllocationFailure(0);
    EXPECT_EQ(world.CreateCubMapEnvTextures(), nullptr);
    InjectAllocationFailure(-1);
    // The former pack is gone although its replacement failed, so callers must expect null here
    // rather than the old pack.
    EXPECT_EQ(world.GetCubMapEnvTexturePack(), nullptr);
}

// ---------------------------------------------------------------- slots and names

TEST(CWorldSkyBox, FaceSettersStoreTheTextureAndItsName) {
    CWorld world;
    // Declared after the world and so destroyed before it. The world may only borrow the pointer,
    // never delete it.
    CTexture texture;
    ASSERT_TRUE(texture.SetName("Sky_Top.TGA"));
    world.SetSkyBoxTopTexture(&texture);
    EXPECT_EQ(world.GetSkyBoxTopTexture(), &texture);
    // The slot holds the name in lower case: Sky_Top.TGA arrives as sky_top.tga.
    EXPECT_STREQ(world.skyBoxSlots[0].name, "sky_top.tga");
    world.SetSunTexture(&texture);
    EXPECT_EQ(world.GetSunTexture(), &texture);
    // Null empties the name, so the next binding leaves the face unbound.
    world.SetSkyBoxBackTexture(nullptr);
    EXPECT_EQ(world.GetSkyBoxBackTexture(), nullptr);
    EXPECT_STREQ(world.skyBoxSlots[5].name, "");
    // Slot 4 still has its default name, so emptying slot 5 did not touch its neighbour.
    EXPECT_STREQ(world.skyBoxSlots[4].name, "landscape_posz.tga");
}

TEST(CWorldSkyBox, WaterNameSettersKeep259Characters) {
    CWorld world;
    const std::string longName(300, 'w');
    world.SetWaterNormalMapTech2Name(longName.c_str());
    // Of 300 characters the first 259 are kept; a longer name is cut, not refused.
    EXPECT_EQ(std::string(world.GetWaterNormalMapTech2Name()), longName.substr(0, 259));
    world.SetUnderWaterTextureName(nullptr);
    // After null the default name is still there, whereas null for a sky box face empties the
    // name.
    EXPECT_STREQ(world.GetUnderWaterTextureName(), "under_water.tga");
    world.SetWaterTextureName("sea.tga");
    EXPECT_STREQ(world.GetWaterTextureName(), "sea.tga");
}

// ---------------------------------------------------------------- system textures and quad

namespace {

// Lists the driver slots used by building and releasing the system textures and the quad. Returns
// the same fake so that calls can be chained.
FakeDriver& ExpectSystemSlots(FakeDriver& fake) {
    return fake.Expect(&DriverTable::GetMeshVIBRecordSize)
        .Expect(&DriverTable::CreateMeshVIB)
        .Expect(&DriverTable::ReleaseMeshVIB)
        .Expect(&DriverTable::CreateRenderTargetTexture)
        .Expect(&DriverTable::CreateRenderTargetCubeTexture)
        .Expect(&DriverTable::CreateDepthStencilSurface)
        .Expect(&DriverTable::ReleaseTexture);
}

}  // namespace

TEST(CWorldSkyBox, SystemTexturesAndQuadInOrder) {
    FakeDriver fake;
    ExpectSystemSlots(fake);
    const int textures = CClassHeap<CTexture>::LiveBlocks();
    const int engineBlocks = EngineHeapState().liveBlocks;
    {
        CWorld world;
        // Must be set before the build, because without a driver no system texture or quad is
        // made.
        world.driver = fake.Table();
        world.CreateSystemTextures();
        // The quad comes first, then the four targets. Checks below rely on these positions: call
        // 2 creates the quad's mesh, and calls 3 to 6 create the textures in the order of the
        // table. ReleaseMeshVIB runs even on the first build.
        EXPECT_EQ(fake.CallNames(),
                  (std::vector<std::string>{"GetMeshVIBRecordSize", "ReleaseMeshVIB", "CreateMeshVIB",
                                            "CreateRenderTargetTexture", "CreateRenderTargetTexture",
                                            "CreateRenderTargetCubeTexture", "CreateDepthStencilSurface"}));
        // The cube map is 3072 wide, six times 512, which gives room for six square faces in one
        // row. The depth map is the only one without a pixel buffer.
        const struct {
            CTexture* texture;
            const char* name;
            std::uint32_t width;
            bool pixels;
        } expected[] = {{world.reflectionTexture, "reflection", 512, true},
                        {world.refractionTexture, "refraction", 512, true},
                        {world.envCubeMapTexture, "envcubemap", 3072, true},
                        {world.depthMapTexture, "depthmap", 512, false}};
        for (int i = 0; i < 4; ++i) {
            const auto& e = expected[i];
            ASSERT_NE(e.texture, nullptr) << e.name;
            EXPECT_STREQ(e.texture->GetName(), e.name);
            EXPECT_EQ(e.texture->m_width, e.width);
            EXPECT_EQ(e.texture->m_height, 512u);
            EXPECT_EQ(e.texture->m_bitsPerPixel, 32);
            EXPECT_EQ(e.texture->m_format, CTexture::kRaw);
            EXPECT_EQ(e.texture->m_pixels != nullptr, e.pixels) << e.name;
            // The driver gets the texture object itself as first argument, at call 3 for
            // reflection up to call 6 for the depth map.
            EXPECT_EQ(fake.Calls()[3 + i].Ptr(0), e.texture);
        }
        // The last byte of the buffer: 3072 * 512 pixels * 4 bytes = 6291456, less one. Reading it
        // shows that the buffer has its full size and is zero at its end.
        EXPECT_EQ(world.envCubeMapTexture->m_pixels[6291455], 0);

        const SRenderSet* quad = world.systemData;
        ASSERT_NE(quad, nullptr);
        EXPECT_EQ(fake.Calls()[2].Ptr(0), quad);
        ASSERT_EQ(quad->m_vertexCount, 4);
        ASSERT_EQ(quad->m_indexCount, 6);
        EXPECT_NE(quad->m_driverRecord, nullptr);
        EXPECT_NE(world.motionBlurBlock, nullptr);
        // Each row is x, y, u, v. The v coordinate runs against y: the bottom corners at y = -1
        // have v = 1, the top ones v = 0.
        const float corners[4][4] = {{-1, -1, 0, 1}, {-1, 1, 0, 0}, {1, 1, 1, 0}, {1, -1, 1, 1}};
        for (int v = 0; v < 4; ++v) {
            EXPECT_EQ(quad->m_vertices32[v].position[0], corners[v][0]);
            EXPECT_EQ(quad->m_vertices32[v].position[1], corners[v][1]);
            EXPECT_EQ(quad->m_vertices32[v].position[2], 0.0f);
            EXPECT_EQ(quad->m_vertices32[v].uv[0][0], corners[v][2]);
            EXPECT_EQ(quad->m_vertices32[v].uv[0][1], corners[v][3]);
        }
        // Two triangles that share the edge from corner 0 to corner 2.
        const std::uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(quad->m_indices[i], indices[i]);

        // Twice leaves one set: the first is released in the driver first.
        fake.ClearCalls();
        world.CreateSystemTextures();
        EXPECT_EQ(fake.CallsOf(&DriverTable::ReleaseTexture).size(), 4u);
        // Four more than at the start, not eight, so the second build destroyed the first set of
        // texture objects as well.
        EXPECT_EQ(CClassHeap<CTexture>::LiveBlocks(), textures + 4);
        // Counts the four textures; the quad's mesh is not part of this number.
        EXPECT_EQ(fake.LiveResources(), 4);

        world.ReleaseSystemTextures();
        EXPECT_EQ(world.reflectionTexture, nullptr);
        EXPECT_EQ(world.depthMapTexture, nullptr);
        EXPECT_EQ(fake.LiveResources(), 0);
        // The second call finds everything already gone and must cope with null members.
        world.DeleteAll();
        world.DeleteAll();
        EXPECT_EQ(world.systemData, nullptr);
    }
    EXPECT_EQ(CClassHeap<CTexture>::LiveBlocks(), textures);
    EXPECT_EQ(EngineHeapState().liveBlocks, engineBlocks);
}

// A new device's system textures put off: the quad is made at once and the
// former textures go; the four targets are made at the first use, in the
// same order and sizes as at once, and only once; a release before that
// use drops them, so that a device going away never gets them made.
TEST(CWorldSkyBox, SystemTexturesPutOffAreMadeOnceAtTheirFirstUse) {
    FakeDriver fake;
    ExpectSystemSlots(fake);
    const int textures = CClassHeap<CTexture>::LiveBlocks();
    {
        CWorld world;
        world.driver = fake.Table();
        world.CreateSystemTextures();
        fake.ClearCalls();
        world.CreateSystemTexturesOnFirstUse();
        // The first ReleaseMeshVIB is for the former quad, and the next three calls build the new
        // one as in a first build. The old textures are released only after that, and no target is
        // created yet.
        EXPECT_EQ(fake.CallNames(),
                  (std::vector<std::string>{"ReleaseMeshVIB", "GetMeshVIBRecordSize", "ReleaseMeshVIB", "CreateMeshVIB",
                                            "ReleaseTexture", "ReleaseTexture", "ReleaseTexture", "ReleaseTexture"}));
        EXPECT_NE(world.systemData, nullptr);
        EXPECT_EQ(world.reflectionTexture, nullptr);
        EXPECT_EQ(world.envCubeMapTexture, nullptr);
        EXPECT_EQ(fake.LiveResources(), 0);

        // Remembered to show that making the due textures leaves the quad alone.
        const SRenderSet* quad = world.systemData;
        fake.ClearCalls();
        world.MakeDueSystemTextures();
        EXPECT_EQ(fake.CallNames(),
                  (std::vector<std::string>{"CreateRenderTargetTexture", "CreateRenderTargetTexture",
                                            "CreateRenderTargetCubeTexture", "CreateDepthStencilSurface"}));
        EXPECT_EQ(world.systemData, quad);
        ASSERT_NE(world.envCubeMapTexture, nullptr);
        EXPECT_EQ(world.envCubeMapTexture->m_width, 3072u);
        EXPECT_EQ(world.envCubeMapTexture->m_height, 512u);
        // Index 2 here, not 5 as in a full build, because no quad calls come before the targets.
        EXPECT_EQ(fake.Calls()[2].Ptr(0), world.envCubeMapTexture);
        EXPECT_EQ(fake.LiveResources(), 4);
        fake.ClearCalls();
        // The request is used up by the first call, so a repeated call makes nothing and costs no
        // driver work.
        world.MakeDueSystemTextures();
        EXPECT_TRUE(fake.Calls().empty());

        // Put off, then released (the device goes): nothing is made after.
        world.CreateSystemTexturesOnFirstUse();
        world.ReleaseSystemTextures();
        // Drops the calls made by putting off and releasing, so only those of the next line could
        // show up.
        fake.ClearCalls();
        world.MakeDueSystemTextures();
        EXPECT_TRUE(fake.Calls().empty());
        EXPECT_EQ(world.reflectionTexture, nullptr);
        world.DeleteAll();
        world.DeleteAll();
    }
    EXPECT_EQ(CClassHeap<CTexture>::LiveBlocks(), textures);
}

TEST(CWorldSkyBox, WithoutADriverSystemTexturesAreOnlyDestroyed) {
    const int textures = CClassHeap<CTexture>::LiveBlocks();
    CWorld world;
    world.CreateSystemTextures();
    world.CreateSystemData();
    EXPECT_EQ(world.reflectionTexture, nullptr);
    EXPECT_EQ(world.systemData, nullptr);
    // Put in by hand to show that a release without a driver still destroys the texture object and
    // clears the pointer.
    world.refractionTexture = new CTexture;
    world.ReleaseSystemTextures();
    EXPECT_EQ(world.refractionTexture, nullptr);
    EXPECT_EQ(CClassHeap<CTexture>::LiveBlocks(), textures);
}

TEST(CWorldSkyBox, AllocationFailuresLeaveNothingHalfMade) {
    LogCapture log;
    // Every allocation of the build in turn fails once: a texture that could
    // not be made is null and never reaches the driver, and nothing leaks.
    for (int pass = 0; pass < 40; ++pass) {
        FakeDriver fake;
        ExpectSystemSlots(fake);
        const int textures = CClassHeap<CTexture>::LiveBlocks();
        const int engineBlocks = EngineHeapState().liveBlocks;
        {
            CWorld world;
            world.driver = fake.Table();
            // Armed after the world and driver are set up, so pass 0 hits the first allocation of
            // the build itself, pass 1 the second, and so on. A pass beyond the last allocation is
            // a normal build.
            InjectAllocationFailure(pass);
            world.CreateSystemTextures();
            InjectAllocationFailure(-1);
            for (const FakeDriverCall& call : fake.Calls()) {
                // Calls recorded without arguments have no pointer to check.
                if (!call.args.empty()) {
                    EXPECT_NE(call.Ptr(0), nullptr) << call.name;
                }
            }
            const int made = (world.reflectionTexture != nullptr) + (world.refractionTexture != nullptr) +
                             (world.envCubeMapTexture != nullptr) + (world.depthMapTexture != nullptr);
            // Each texture that exists has exactly one driver resource, and a failed one has none.
            // With three textures made, three resources are live.
            EXPECT_EQ(fake.LiveResources(), made) << pass;
            // The mesh may be created only when both the quad and its driver record were
            // allocated; if either is missing, the call must be left out.
            if (world.systemData == nullptr || world.systemData->m_driverRecord == nullptr) {
                EXPECT_TRUE(fake.CallsOf(&DriverTable::CreateMeshVIB).empty()) << pass;
            }
        }
        // Checked after the world is destroyed, so whatever a partial build left behind must have
        // been freed by then.
        EXPECT_EQ(CClassHeap<CTexture>::LiveBlocks(), textures) << pass;
        EXPECT_EQ(EngineHeapState().liveBlocks, engineBlocks) << pass;
    }
}

// ---------------------------------------------------------------- sea and sun

TEST(CWorldSkyBox, SeaSurfacesAndTheUnderWaterSurface) {
    FakeShell shell;
    CWorld world;
    // Set before the build, because the surfaces are made at this height.
    world.seaLevel = 12.5f;
    world.CreateSeaWater();
    EXPECT_EQ(shell.Entries("text:"), (std::vector<std::string>{"text:Progress, please wait...CreateSeaWater"}));
    EXPECT_EQ(shell.Log().back(), "show0");
    // The water surfaces are held by their own members and stay out of the world's object list, so
    // walks over that list do not meet them.
    EXPECT_EQ(world.GetWJObjectNum(), 0);
    const char* normalMaps[3] = {"water_normalmap_tech1.tga", "water_normalmap_tech1.tga",
                                 "water_normalmap_tech2.tga"};
    for (int i = 0; i < 3; ++i) {
        CWJObject* sea = world.seaWaterObjects[i];
        ASSERT_NE(sea, nullptr);
        EXPECT_STREQ(sea->GetName(), "water");
        // Gives materials 147, 148 and 149 for the three surfaces.
        EXPECT_EQ(sea->m_commonMaterialIndex, 147 + i);
        EXPECT_EQ(sea->m_objectType, 2);
        ASSERT_EQ(sea->GetPatchNum(), 1);
        const CPolygonsGrid* grid = sea->GetPatch(0)->GetPolygonsGrid();
        ASSERT_NE(grid, nullptr);
        const SWaterOption& option = world.waterOptions[i];
        // Each ring closes on itself, so it needs no extra vertex around, while the other
        // direction needs one ring more than it has segments. With 4 around and 2 along there
        // would be 12 vertices and 8 polygons.
        EXPECT_EQ(grid->GetVertexNum(), option.AroundSegNum * (option.AlongSegNum + 1));
        EXPECT_EQ(grid->GetPolygonNum(), option.AroundSegNum * option.AlongSegNum);
        // Lowest and highest y are equal: the surface is flat and lies at sea level.
        EXPECT_FLOAT_EQ(sea->m_boxMin.y, 12.5f);
        EXPECT_FLOAT_EQ(sea->m_boxMax.y, 12.5f);
        const CPolygon* polygon = grid->GetPolygon(0);
        EXPECT_EQ(polygon->m_shaderCode, 0x21001u);
        // The first two surfaces share the tech1 normal map; only the third uses tech2.
        EXPECT_STREQ(polygon->GetTextureName(3), normalMaps[i]);
        EXPECT_EQ(polygon->m_impositionModes[0], 3);
        EXPECT_EQ(polygon->m_impositionModes[3], 240);
        EXPECT_EQ(polygon->m_graphicFlags, CPolygon::kGraphicWater);
        EXPECT_EQ(polygon->m_lightingFlags, 0);
    }
    // Three surfaces are built, and the fourth slot stays null, so code going over the array must
    // allow for that.
    EXPECT_EQ(world.seaWaterObjects[3], nullptr);
    CWJObject* under = world.underWaterObject;
    ASSERT_NE(under, nullptr);
    EXPECT_STREQ(under->GetName(), "underwater");
    EXPECT_EQ(under->m_objectType, 32);
    EXPECT_EQ(under->m_commonMaterialIndex, 0);
    // The under water surface lies 50 below the sea, here at 12.5 - 50 = -37.5.
    EXPECT_FLOAT_EQ(under->m_boxMax.y, 12.5f - 50.0f);
    EXPECT_EQ(under->GetPatch(0)->GetPolygonsGrid()->GetPolygon(0)->m_shaderCode, 0x1001u);

    // Rebuilding replaces the surfaces; DeleteAll twice is clean.
    world.CreateSeaWater();
    world.DeleteAll();
    world.DeleteAll();
    EXPECT_EQ(world.underWaterObject, nullptr);
}

TEST(CWorldSkyBox, SunSphereIsAUnitSphereOutsideTheLists) {
    CWorld world;
    world.CreateSunSphere();
    const CWJObject* sun = world.sunSphereObject;
    ASSERT_NE(sun, nullptr);
    // Like the water, the sun is held by its own member and does not count as a world object.
    EXPECT_EQ(world.GetWJObjectNum(), 0);
    ASSERT_EQ(sun->GetPatchNum(), 1);
    const CPolygonsGrid* grid = sun->GetPatch(0)->GetPolygonsGrid();
    ASSERT_NE(grid, nullptr);
    // 32 x 32: a fan of 32 triangles at each pole, 30 rings of 32 quads.
    EXPECT_EQ(grid->GetPolygonNum(), 2 * 32 + 30 * 32);
    // One vertex per pole and 31 rings of 32 between them, 994 in all. The rings share their seam
    // vertices, otherwise each would need 33.
    EXPECT_EQ(grid->GetVertexNum(), 2 + 31 * 32);
    // Every vertex must lie at distance 1 from the origin, so any scale has to come from
    // elsewhere. The position then doubles as the outward direction that the normal is compared
    // with.
    for (int v = 0; v < grid->GetVertexNum(); ++v) {
        const CSpaceVertex& p = grid->m_vertices[v];
        EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), 1.0, 1e-5) << v;
        // Normals point outwards.
        EXPECT_GT(grid->m_normals[v].x * p.x + grid->m_normals[v].y * p.y + grid->m_normals[v].z * p.z, 0.9f) << v;
    }
    world.CreateSunSphere();
    // Building again while a sphere exists must still leave one in place.
    EXPECT_NE(world.sunSphereObject, nullptr);
}
