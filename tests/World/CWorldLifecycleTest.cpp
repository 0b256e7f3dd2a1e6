/*
 * Follows a CWorld from construction through DeleteAll to destruction, and checks its six camera
 * slots and the separation between two worlds. Populate fills a world, ExpectEmpty states what an
 * empty one looks like, and live counts taken before and after show whether what was created has
 * been released. DeleteAll may be called on a new world or twice in a row, and the world can be
 * filled again afterwards. It keeps most ID counters, so new IDs carry on from the old ones, but
 * the scene camera counter starts again.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "WJEngine2/Foundation/MaterialKindCodes.h"
#include "tests/World/WorldFixture.h"

namespace {

// Lets a test loop over the eight counters. The order matters, because the expected values in the
// DeleteAll test are listed by the same index, which must stay within 0 to 7.
std::uint64_t Counters(const CWorld& w, int i) {
    const std::uint64_t all[] = {w.lastPolygonID, w.lastPolygonsGridID, w.lastPatchID, w.lastWJObjectID,
                                 w.lastLineID,    w.lastLightID,        w.lastMarkerID, w.lastSceneCameraID};
    return all[i];
}

// Used both for a new world and after DeleteAll, so the two states have to agree on everything
// listed here. The light count is not in the list because it survives DeleteAll.
void ExpectEmpty(const CWorld& world) {
    EXPECT_EQ(world.project, nullptr);
    EXPECT_EQ(world.objectList, nullptr);
    EXPECT_EQ(world.GetWJObjectNum(), 0);
    EXPECT_EQ(world.objectIndex, nullptr);
    EXPECT_EQ(world.zSortObjectIndex, nullptr);
    EXPECT_EQ(world.lineList, nullptr);
    EXPECT_EQ(world.lightList, nullptr);
    EXPECT_EQ(world.markerList, nullptr);
    EXPECT_EQ(world.sceneCameraList, nullptr);
    EXPECT_EQ(world.plateauList, nullptr);
    EXPECT_EQ(world.waterList, nullptr);
    EXPECT_EQ(world.mountainList, nullptr);
    EXPECT_EQ(world.tunnelList, nullptr);
    EXPECT_EQ(world.damRoadList, nullptr);
    EXPECT_EQ(world.roadList, nullptr);
    EXPECT_EQ(world.vertexShaders, nullptr);
    EXPECT_EQ(world.pixelShaders, nullptr);
    EXPECT_EQ(world.vertexShaderCount + world.pixelShaderCount, 0);
    EXPECT_EQ(world.graphicMaterials, nullptr);
    EXPECT_EQ(world.graphicMaterialCount, 0);
    EXPECT_EQ(world.fastPatchByIDPatches, nullptr);
    EXPECT_EQ(world.fastObjectByPatchObjects, nullptr);
    EXPECT_EQ(world.underWaterObject, nullptr);
    EXPECT_EQ(world.sunSphereObject, nullptr);
    for (CWJObject* sea : world.seaWaterObjects) EXPECT_EQ(sea, nullptr);
    // Asks below the range and past the two lights that Populate makes, so a stale light or a
    // wrong answer for a bad index would show.
    for (int i = -1; i <= 3; ++i) EXPECT_EQ(world.GetLight(i), nullptr);
}

// A world with something in every list it empties, objects that know each
// other, built fast tables, shaders, materials, a project and its own water
// objects.
void Populate(CWorld& world) {
    CWJObject* a = world.CreateNewWJObject();
    CWJObject* b = world.CreateNewWJObject();
    ASSERT_NE(AddGridPatch(a, 1, 3, 1), nullptr);
    CPatch* patch = AddGridPatch(b, 2, 2, 4);
    ASSERT_NE(patch, nullptr);
    ASSERT_NE(patch->AllocatePolygonsGridLOD(0), nullptr);
    patch->GetPolygonsGrid()->AllocateVertexArrays(4);
    patch->GetPolygonsGrid()->CreateTempBuffer_f32();
    // The child hangs on the patch alone, so it can be released only by way of its parent.
    patch->m_child = new CPatch;
    // The two objects point at each other, so whichever is deleted first leaves the other holding
    // a pointer to it unless the link is undone.
    a->AddPointerToAdjacentWJObject(b);
    b->AddPointerToAdjacentWJObject(a);
    b->m_graphicFlags = CWJObject::kGraphicZSort;
    world.CalcWJObjectNum();
    world.InitFastFindingPatchByID();
    world.InitFastFindingWJObjectByPatch();

    CRoad* road = world.CreateNewRoad();
    ASSERT_NE(road, nullptr);
    road->m_world = &world;
    // The road's three lines come from the world and are therefore in its line list as well.
    // Emptying the world must free each of them exactly once.
    road->m_centreLine = world.CreateNewLine();
    road->m_sideLine1 = world.CreateNewLine();
    road->m_sideLine2 = world.CreateNewLine();
    // The second road gets no lines, so releasing a road has to cope with null line pointers.
    ASSERT_NE(world.CreateNewRoad(), nullptr);
    ASSERT_NE(world.CreateNewLine(), nullptr);
    // Two of each kind give every list a second element, so freeing only the head would be
    // noticed.
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(world.CreateNewPlateau(), nullptr);
        ASSERT_NE(world.CreateNewMountain(), nullptr);
        ASSERT_NE(world.CreateNewTunnel(), nullptr);
        ASSERT_NE(world.CreateNewDamRoad(), nullptr);
        ASSERT_NE(world.CreateNewLight(), nullptr);
        ASSERT_NE(world.CreateNewMarker(), nullptr);
        ASSERT_NE(world.CreateNewSceneCamera(), nullptr);
    }
    world.GetSceneCamera(0)->SetMovingLine(world.lineList);

    // The arrays are handed over to the world, which has to release them. Each count must match
    // the length of its array.
    world.vertexShaders = new CShader[2];
    world.vertexShaders[0].SetName("vs");
    world.vertexShaderCount = 2;
    world.pixelShaders = new CShader[1];
    world.pixelShaderCount = 1;
    world.graphicMaterials = new CShaderCodeName[3];
    world.graphicMaterialCount = 3;
    world.project = new CWorldProject;
    // Slot 1 is left null on purpose of the loop over the slots: emptying must pass the gap and
    // still reach slot 2.
    world.seaWaterObjects[0] = new CWJObject;
    world.seaWaterObjects[2] = new CWJObject;
    world.underWaterObject = new CWJObject;
    world.sunSphereObject = new CWJObject;
    // The sun sphere was made with plain new and is not in the object list, so its patch must be
    // released through sunSphereObject.
    AddGridPatch(world.sunSphereObject, 9, 1, 9);
}

}  // namespace

TEST(CWorldLifecycle, NewWorldIsEmptyWithItsDefaults) {
    CWorld world;
    ExpectEmpty(world);
    EXPECT_EQ(world.worldState, 1);
    EXPECT_EQ(world.singleFileMode, 0);
    EXPECT_EQ(world.driver, nullptr);
    // This is 3 from the start although the three pointers are still null, so it must not be read
    // as the number of existing sea objects.
    EXPECT_EQ(world.seaWaterObjectCount, 3);
    EXPECT_EQ(world.monopolisticMode, 0);
    EXPECT_EQ(world.GetLightNum(), 0);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Counters(world, i), 0u) << i;
    // The view type differs from the slot number, and types repeat: slots 3 and 4 both have 1,
    // slots 1 and 5 both have 2.
    const std::int32_t viewTypes[] = {4, 2, 3, 1, 1, 2};
    for (int slot = 0; slot < 6; ++slot) EXPECT_EQ(world.cameras[slot].GetViewType(), viewTypes[slot]) << slot;
    EXPECT_STREQ(world.waterTextureName, "water.tga");
    EXPECT_STREQ(world.waterNormalMapTech1Name, "water_normalmap_tech1.tga");
    EXPECT_STREQ(world.waterNormalMapTech2Name, "water_normalmap_tech2.tga");
    EXPECT_STREQ(world.underWaterTextureName, "under_water.tga");
    EXPECT_EQ(world.optionDontDeleteLandscapeObjects, 1);
    EXPECT_EQ(world.optionDontDeleteRoadObjects, 1);
}

TEST(CWorldLifecycle, CamerasOutsideTheSixSlotsAreIgnored) {
    CWorld world;
    CCamera camera;
    // The 3 differs from the 10 of the stored cameras, so a copy in either direction would show.
    camera.SetScaleX(3.0f);
    // The values -1 and 6 are the nearest ones outside the valid slots 0 to 5.
    for (int slot : {-1, 6}) {
        world.SetCamera(slot, &camera);
        world.GetCamera(slot, &camera);
    }
    EXPECT_EQ(camera.GetScaleX(), 3.0f);
    EXPECT_EQ(camera.GetViewType(), CCamera::kPerspective);
    for (const CCamera& stored : world.cameras) EXPECT_EQ(stored.GetScaleX(), 10.0f);
    world.SetCamera(0, nullptr);
    world.GetCamera(0, nullptr);
}

TEST(CWorldLifecycle, GetCameraKeepsTheTargetsViewportAndUpdatesItsMatrices) {
    CWorld world;
    CCamera stored;
    stored.SetViewType(CCamera::kFront);
    stored.SetViewportWidth(640);
    stored.SetViewportHeight(480);
    stored.SetScaleX(20.0f);
    stored.screenOffsetX = 100.0f;
    stored.position.Set(1.0f, 2.0f, 3.0f);
    world.SetCamera(2, &stored);
    EXPECT_EQ(world.cameras[2].GetViewportWidth(), 640);  // set copies the viewport too

    CCamera target;
    // The target's size differs from the stored 640 x 480, so the checks below can tell whether it
    // was overwritten.
    target.SetViewportWidth(1024);
    target.SetViewportHeight(768);
    world.GetCamera(2, &target);
    EXPECT_EQ(target.GetViewType(), CCamera::kFront);
    EXPECT_EQ(target.GetScaleX(), 20.0f);
    EXPECT_EQ(target.position.z, 3.0f);
    EXPECT_EQ(target.GetViewportWidth(), 1024);
    EXPECT_EQ(target.GetViewportHeight(), 768);
    // The orthographic mappings and the view matrix were rebuilt.
    EXPECT_EQ(target.frontMapping[CCamera::kScaleOffset].m[0], 20.0);
    // Element 0 holds the scale of 20 and element 12 the screen offset of 100, both taken from the
    // stored camera.
    EXPECT_EQ(target.frontMapping[CCamera::kScaleOffset].m[12], 100.0);
    EXPECT_EQ(target.topMapping[CCamera::kScaleOffset].m[0], 20.0);
    EXPECT_EQ(target.leftMapping[CCamera::kScaleOffset].m[10], 20.0);
    // The view matrix moves the scene by the negated camera position, so a position.z of 3 appears
    // as -3.
    EXPECT_EQ(target.view.m[14], -3.0);
    EXPECT_EQ(target.view.m[15], 1.0);
}

TEST(CWorldLifecycle, DeleteAllOnANewWorldChangesNothing) {
    const SLiveCounts before = SLiveCounts::Take();
    CWorld world;
    world.DeleteAll();
    ExpectEmpty(world);
    EXPECT_EQ(world.worldState, 1);
    EXPECT_EQ(world.seaWaterObjectCount, 3);
    EXPECT_EQ(world.cameras[0].GetViewType(), CCamera::kTop);
    // The world is still alive here, so this also shows that a new world holds none of the counted
    // things.
    ExpectSameLiveCounts(before, SLiveCounts::Take());
}

TEST(CWorldLifecycle, DeleteAllTwiceLeavesNothingLive) {
    const SLiveCounts before = SLiveCounts::Take();
    {
        CWorld world;
        Populate(world);
        // Values chosen by hand make these three counters easy to recognise after the emptying.
        world.lastPolygonID = 11;
        world.lastPolygonsGridID = 12;
        world.lastPatchID = 13;
        // In the order of Counters: the three values set above, then two objects, four lines
        // (three of the road and one loose), two lights and two markers.
        const std::uint64_t kept[] = {11, 12, 13, 2, 4, 2, 2};
        const std::int32_t lights = world.GetLightNum();
        ASSERT_EQ(lights, 2);

        world.DeleteAll();
        ExpectEmpty(world);
        // The loop ends before index 7, the scene camera counter, which is the one that returns to
        // 0.
        for (int i = 0; i < 7; ++i) EXPECT_EQ(Counters(world, i), kept[i]) << i;
        EXPECT_EQ(world.lastSceneCameraID, 0u);
        EXPECT_EQ(world.GetLightNum(), lights);  // the count stays; the lights are gone
        // Compared while the world still exists, so the release is the work of DeleteAll and not
        // of the destructor.
        ExpectSameLiveCounts(before, SLiveCounts::Take());

        world.DeleteAll();
        ExpectEmpty(world);
        ExpectSameLiveCounts(before, SLiveCounts::Take());

        // Still usable afterwards.
        ASSERT_NE(world.CreateNewWJObject(), nullptr);
        // The object counter stayed at 2, so the next object is 3, while the first new scene
        // camera gets ID 1 again.
        EXPECT_EQ(world.GetWJObject(0)->m_objectID, 3u);
        EXPECT_EQ(world.CreateNewSceneCamera()->m_sceneCameraID, 1u);
    }
    ExpectSameLiveCounts(before, SLiveCounts::Take());
}

TEST(CWorldLifecycle, DestroyingAPopulatedWorldLeavesNothingLive) {
    const SLiveCounts before = SLiveCounts::Take();
    {
        CWorld world;
        Populate(world);
        // The buffer is handed to the world, whose destructor has to release it along with the
        // rest.
        world.localTextureDir = static_cast<char*>(EngineAlloc(8));
    }
    // The inner block has ended, so the destructor has run without any DeleteAll call from the
    // test.
    ExpectSameLiveCounts(before, SLiveCounts::Take());
}

TEST(CWorldLifecycle, WorldsShareNothing) {
    CWorld first;
    CWorld second;
    first.CreateNewWJObject();
    first.CreateNewLight();
    first.CreateNewMarker();
    EXPECT_EQ(second.lastWJObjectID, 0u);
    EXPECT_EQ(second.GetWJObjectList(), nullptr);
    CWJObject* object = second.CreateNewWJObject();
    ASSERT_NE(object, nullptr);
    // The first world already has an object, so a counter shared between worlds would give 2 here.
    EXPECT_EQ(object->m_objectID, 1u);
    EXPECT_EQ(object->GetWJObjectNum(), 1);
    EXPECT_EQ(first.GetWJObjectNum(), 1);
    EXPECT_EQ(second.CreateNewLight()->m_lightID, 1u);
    first.DeleteAll();
    // Emptying one world must leave the other's object and light in place.
    EXPECT_EQ(second.GetWJObject(0), object);
    EXPECT_EQ(second.GetLightNum(), 1);
}
