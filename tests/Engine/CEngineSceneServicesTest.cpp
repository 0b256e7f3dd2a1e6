/*
 * Checks four small services of CEngine: the axis lock vector, the test for a camera under water,
 * the choice of underwater fog colour and the search for the object around the camera. The first
 * three go through tables with a new engine for each row, so no result leaks into the next. The
 * last keeps one engine and moves its camera, to show that an earlier result is dropped. World and
 * camera are plain pointers that a test sets before the call that reads them.
 */
#include <gtest/gtest.h>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/Engine/EngineTestSupport.h"
#include "tests/Engine/EngineWorldSupport.h"
#include "tests/support/FakeDriver.h"

TEST(CEngineSceneServices, AxisLockVector) {
    struct Row {
        // A direction of 1 switches y on in addition to the three locks: locks 1, 0, 0 with
        // direction 1 give (1, 1, 0).
        int x, y, z, direction;
        float ex, ey, ez;
    };
    const Row rows[] = {
        {0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 1, 0, 0}, {0, 1, 0, 0, 0, 1, 0}, {0, 0, 1, 0, 0, 0, 1},
        {0, 0, 0, 1, 0, 1, 0}, {1, 0, 0, 1, 1, 1, 0}, {1, 1, 1, 1, 1, 1, 1},
    };
    for (const Row& row : rows) {
        CEngine engine;
        engine.SetAxisLocks(row.x, row.y, row.z, row.direction);
        const CVector3 v = engine.GetAxisLockVector();
        EXPECT_EQ(v.x, row.ex) << row.x << row.y << row.z << row.direction;
        EXPECT_EQ(v.y, row.ey) << row.x << row.y << row.z << row.direction;
        EXPECT_EQ(v.z, row.ez) << row.x << row.y << row.z << row.direction;
    }
}

TEST(CEngineSceneServices, CameraUnderWater) {
    struct Row {
        const char* name;
        float eyeY;
        std::uint8_t seaEnabled;
        bool waterObject;  // a water object whose sphere holds the eye
        std::uint16_t material;
        std::uint8_t expected;
    };
    // Sea level -10, water level -3.
    const Row rows[] = {
        {"below an enabled sea", -11.0f, 1, false, 0, 1},
        {"at the sea level", -10.0f, 1, false, 0, 0},
        {"below a disabled sea", -11.0f, 0, false, 0, 0},
        {"in a water object under its level", -4.0f, 0, true, 4, 1},
        {"in a water object at its level", -3.0f, 0, true, 4, 1},
        {"in a water object above its level", -2.0f, 0, true, 4, 0},
        {"in an object of another material", -4.0f, 0, true, 5, 0},
    };
    // The two levels treat their edge differently. An eye exactly at the sea level of -10 is not
    // under water, but one exactly at the water level of -3 inside a water object is.
    for (const Row& row : rows) {
        CEngine engine;
        engine.world = new CWorld;
        engine.world->seaEnabled = row.seaEnabled;
        engine.world->seaLevel = -10.0f;
        engine.world->waterHeightLevel = -3.0f;
        // Rows about the sea still get a box, but 500 units away, where it cannot hold the eye. In
        // the other rows the eye is at most 1 unit from the centre.
        const CSpaceVertex centre = row.waterObject ? P(0, -3, 0) : P(500, 0, 0);
        // Material 4 makes the object count as water; the last row differs from the fourth only in
        // having 5.
        AddBox(*engine.world, 1, centre, 5.0f)->m_commonMaterialIndex = row.material;
        CCamera camera = PerspectiveCamera();
        camera.position = P(0, row.eyeY, 0);
        engine.currentCamera = &camera;
        // Starts from the opposite of the expected answer, so an update that writes nothing fails
        // the row.
        engine.cameraUnderWater = 1 - row.expected;
        engine.UpdateCameraUnderWater();
        EXPECT_EQ(engine.cameraUnderWater, row.expected) << row.name;
    }
    // No camera: nothing changes.
    CEngine engine;
    engine.cameraUnderWater = 1;
    engine.UpdateCameraUnderWater();
    EXPECT_EQ(engine.cameraUnderWater, 1);
}

TEST(CEngineSceneServices, UnderWaterFogColourFollowsShaderModelQualityAndOverride) {
    struct Row {
        int pixelShaderModel;
        std::uint8_t quality;
        std::int8_t override;
        int technique;  // 0 basic, 1 cube map, 2 real-time reflection
    };
    const Row rows[] = {
        {5, 0, -1, 1}, {6, 0, -1, 1}, {5, 1, -1, 2}, {5, 1, 1, 1}, {5, 0, 2, 2},
        {5, 1, 2, 2},  {5, 0, 0, 0},  {4, 0, -1, 0}, {4, 0, 1, 0}, {0, 1, 2, 0},
    };
    // Below shader model 5 the technique is 0, whatever the other settings say. From 5 on, an
    // override of 0 to 2 is taken as it is, and -1 leaves the choice to the quality: 0 gives
    // technique 1 and 1 gives technique 2.
    for (const Row& row : rows) {
        FakeDriver fake;
        fake.Expect(&DriverTable::GetPixelShaderModel, row.pixelShaderModel);
        CEngine engine;
        engine.driverTable = fake.Table();
        engine.world = new CWorld;
        // No two techniques share a channel value, so reading the wrong entry shows in all three
        // results.
        const float colours[3][3] = {{0.1f, 0.2f, 0.3f}, {0.4f, 0.5f, 0.6f}, {0.7f, 0.8f, 1.0f}};
        for (int t = 0; t < 3; ++t) {
            engine.world->waterOptions[t].Red = colours[t][0];
            engine.world->waterOptions[t].Green = colours[t][1];
            engine.world->waterOptions[t].Blue = colours[t][2];
        }
        engine.waterQuality = row.quality;
        engine.waterTechniqueOverride = row.override;
        // No colour can come out as -1, so an output left unwritten is noticed.
        std::int32_t r = -1, g = -1, b = -1;
        engine.GetUnderWaterFogColour(&r, &g, &b);
        const float* c = colours[row.technique];
        // The conversion cuts off the fraction and does not round: 0.1 gives 25 from about 25.5,
        // and 1.0 gives 255.
        EXPECT_EQ(r, static_cast<std::int32_t>(c[0] * 255.0f)) << row.pixelShaderModel << " " << int(row.override);
        EXPECT_EQ(g, static_cast<std::int32_t>(c[1] * 255.0f));
        EXPECT_EQ(b, static_cast<std::int32_t>(c[2] * 255.0f));
    }
}

TEST(CEngineSceneServices, CameraObjectIsTheFirstVisibleLandOrRoadObjectAroundTheCamera) {
    CEngine engine;
    engine.world = new CWorld;
    CWorld& world = *engine.world;
    // All five boxes share one place and size, so only type, flags and order can decide. The
    // inserted, hidden and frozen boxes come first and must be passed over; the road box then wins
    // because it was added before the land box.
    CWJObject* inserted = AddBox(world, 3, P(0, 0, 0), 10);
    CWJObject* hidden = AddBox(world, 1, P(0, 0, 0), 10);
    hidden->m_hidden = 1;
    CWJObject* frozen = AddBox(world, 2, P(0, 0, 0), 10);
    frozen->m_frozen = 1;
    CWJObject* road = AddBox(world, 2, P(0, 0, 0), 10);
    CWJObject* land = AddBox(world, 1, P(0, 0, 0), 10);
    (void)inserted;
    (void)land;
    CCamera camera = PerspectiveCamera();
    camera.position = P(1, 2, 3);
    engine.currentCamera = &camera;
    engine.FindCameraObject();
    EXPECT_EQ(engine.cameraObject, road);

    // Leaving every object leaves none.
    camera.position = P(1000, 0, 0);
    // The field still holds the road from the first search, so a search that finds nothing has to
    // clear it.
    engine.FindCameraObject();
    EXPECT_EQ(engine.cameraObject, nullptr);
}
