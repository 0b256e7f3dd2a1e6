/*
 * The tests here check how the engine decides whether an object or one of its references is
 * visible to a camera, and how that answer is stored on the object. Boxes are placed at measured
 * distances in front of or behind a camera at the origin, and the visibility methods are asked
 * directly, with no drawing. The first tests cover the yes or no answer from distance limits,
 * detail bits and references. The last one runs the update, which writes the visible flags and a
 * time stamp, and for that it replaces the clock with one whose time it sets.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Objects/CWJObjectRef.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/win32/Clock.h"
#include "tests/Engine/EngineTestSupport.h"
#include "tests/Engine/EngineWorldSupport.h"

namespace {

// The time lives in a global because the clock is passed as a plain function, which cannot carry
// state of its own.
std::uint32_t g_now = 0;
std::uint32_t TestClock() { return g_now; }

// A perspective camera at the origin, far distance 1000, with its matrices
// and frustum built; Ahead(d) is the point d in front of it.
struct LookingCamera {
    CCamera camera = PerspectiveCamera();
    CVector3 forward;
    // The order matters: viewport, position and aspect go in first, then the matrices are built
    // from them, and the frustum and the forward direction are read last. A later change to the
    // camera would need the updates again.
    LookingCamera() {
        camera.SetViewportWidth(800);
        camera.SetViewportHeight(600);
        camera.position = P(0, 0, 0);
        camera.farDistance = 1000.0f;
        camera.SetAspect(800, 600, 0);
        camera.UpdateViewMatrix();
        camera.UpdateProjectionMatrix();
        camera.UpdateFrustumPlanes();
        camera.GetForwardDirection(&forward);
    }
    // Correct only because the camera is at the origin; elsewhere its position would have to be
    // added. A negative d gives a point behind the camera.
    CSpaceVertex Ahead(float d) const { return P(forward.x * d, forward.y * d, forward.z * d); }
};

}  // namespace

TEST(CEngineVisibility, DistanceLimitsByTypeRadiusScaleDetailAndCameraObject) {
    struct Row {
        const char* name;
        std::uint8_t type;
        float distance;  // from the camera to the box's sphere (radius 10)
        // Each pair of rows lies just either side of a limit. The near radius cuts landscape to
        // 1000 x 0.25 = 250, so 251 fails; the middle one gives 650, so 649 passes. An own scale
        // of 2 doubles the inserted limit from 500 to 1000. A camera object with coefficient 0.1
        // brings landscape down to 100, so 101 fails.
        std::uint8_t renderingRadius;
        float ownScale;
        std::uint8_t lodBits;
        std::uint8_t detail;
        bool cameraObject;  // coefficients 0.1, 0.2, 0.3
        bool visible;
    };
    // Limits with far distance 1000: landscape 1000, road 750, inserted 500,
    // times 0.25 "Near", 0.65 "Middle", times the own scale.
    const Row rows[] = {
        {"inserted within", 3, 499, 3, 1, 7, 4, false, true},
        {"inserted beyond", 3, 501, 3, 1, 7, 4, false, false},
        {"road beyond", 2, 751, 3, 1, 7, 4, false, false},
        {"landscape within", 1, 999, 3, 1, 7, 4, false, true},
        {"near radius", 1, 251, 1, 1, 7, 4, false, false},
        {"middle radius", 1, 649, 2, 1, 7, 4, false, true},
        {"own scale", 3, 999, 3, 2, 7, 4, false, true},
        {"type 0 never by distance", 0, 100000, 3, 1, 7, 4, false, true},
        {"type 4 never by distance", 4, 100000, 3, 1, 7, 4, false, true},
        {"medium hides low only", 3, 1, 3, 1, 1, 2, false, false},
        {"low shows low", 3, 1, 3, 1, 1, 1, false, true},
        {"high needs the high bit", 3, 1, 3, 1, 3, 3, false, false},
        {"camera object's land coefficient", 1, 101, 3, 1, 7, 4, true, false},
        {"camera object's inserted coefficient", 3, 299, 3, 1, 7, 4, true, true},
    };
    for (const Row& row : rows) {
        LookingCamera look;
        CEngine engine;
        engine.world = new CWorld;
        // The limit is measured to the near side of the bounding sphere. A box of half size 10 has
        // a sphere of radius 10 x sqrt(3), about 17.3, so the centre goes that much further out
        // than the row's distance.
        CWJObject* object = AddBox(*engine.world, row.type, look.Ahead(row.distance + 10.0f * std::sqrt(3.0f)), 10);
        object->m_renderingRadius = row.renderingRadius;
        object->m_visibleRadiusScale = row.ownScale;
        object->m_lodBits = row.lodBits;
        engine.sceneDetail = row.detail;
        if (row.cameraObject) {
            CWJObject* holder = AddBox(*engine.world, 1, P(0, 0, 0), 1);
            holder->m_landRadiusCoeff = 0.1f;
            holder->m_roadRadiusCoeff = 0.2f;
            holder->m_insertedRadiusCoeff = 0.3f;
            engine.cameraObject = holder;
        }
        EXPECT_EQ(engine.IsObjectInView(&look.camera, object), row.visible) << row.name;
    }
}

TEST(CEngineVisibility, ANearReferenceMakesAFarObjectVisible) {
    LookingCamera look;
    CEngine engine;
    engine.world = new CWorld;
    // At 2000 the object is beyond its limit, and the reference with no translation leaves it
    // there. The other one moves it by -1900 to 100, which is enough for IsObjectInView to accept
    // the object as a whole.
    CWJObject* object = AddBox(*engine.world, 3, look.Ahead(2000), 10);
    CWJObjectRef* far = object->AddNewRefWJObject();
    CWJObjectRef* near = object->AddNewRefWJObject();
    const CSpaceVertex back = look.Ahead(-1900);  // brings the box to 100 ahead
    far->m_matrix = Translation(0, 0, 0);
    near->m_matrix = Translation(back.x, back.y, back.z);
    EXPECT_FALSE(engine.IsObjectInViewEx(&look.camera, object, 1, 0));
    EXPECT_TRUE(engine.IsObjectInView(&look.camera, object));
    EXPECT_FALSE(engine.IsObjectRefInView(&look.camera, object, far));
    EXPECT_TRUE(engine.IsObjectRefInView(&look.camera, object, near));
    // A null camera or a null reference is answered with false.
    EXPECT_FALSE(engine.IsObjectInView(nullptr, object));
    EXPECT_FALSE(engine.IsObjectRefInView(&look.camera, object, nullptr));
}

TEST(CEngineVisibility, OrthographicViewsCompareAlongTheViewNormal) {
    struct Row {
        float depth;  // the object's distance along the view normal
        std::uint8_t testDistance;
        bool visible;
    };
    // The top view looks along y, so the row's depth is the box's y coordinate: 900 is within the
    // far distance of 1000 and 1100 is not. With the distance test off, even the box at 900 is
    // refused.
    const Row rows[] = {{900, 1, true}, {1100, 1, false}, {900, 0, false}};
    for (const Row& row : rows) {
        CEngine engine;
        engine.world = new CWorld;
        CCamera camera = TopCamera();
        camera.farDistance = 1000.0f;
        camera.position = P(0, 0, 0);
        // Far across the view, near along it: only the depth counts.
        CWJObject* object = AddBox(*engine.world, 3, P(50000, row.depth, 50000), 1);
        EXPECT_EQ(engine.IsObjectInViewEx(&camera, object, row.testDistance, 1), row.visible) << row.depth;
        CWJObjectRef* reference = object->AddNewRefWJObject();
        // The reference is refused in each row, also where the object itself is visible.
        EXPECT_FALSE(engine.IsObjectRefInView(&camera, object, reference));
    }
}

TEST(CEngineVisibility, UpdateStampsVisibleObjectsAndInAccumulatingModeThoseOutsideTheFrustum) {
    struct Row {
        const char* name;
        float ahead;  // negative: behind the camera, outside the frustum
        std::uint8_t mode;
        std::uint8_t visible;
        std::uint32_t stamp;
    };
    const Row rows[] = {
        {"in the frustum", 100, 1, 1, 5000},
        {"behind, on request", -100, 1, 0, 7},
        {"behind, accumulating", -100, 2, 0, 5000},
        {"beyond the limit, accumulating", 3000, 2, 0, 7},
    };
    g_now = 5000;
    win32::SetClockForTests(&TestClock);
    for (const Row& row : rows) {
        // The camera is declared before the engine that points to it, so it is destroyed after it.
        LookingCamera look;
        CEngine engine;
        engine.world = new CWorld;
        engine.currentCamera = &look.camera;
        engine.manageDynamicVIB = row.mode;
        CWJObject* object = AddBox(*engine.world, 3, look.Ahead(row.ahead), 1);
        // The old stamp 7 differs from the clock's 5000, so an untouched stamp can be told from a
        // new one. The visible flag starts at 1, so a 0 afterwards proves that the update cleared
        // it.
        object->m_lastDrawnTime = 7;
        object->m_frameVisible = 1;
        engine.UpdateObjectVisibility(&look.camera, object);
        EXPECT_EQ(object->m_frameVisible, row.visible) << row.name;
        EXPECT_EQ(object->m_secondView, row.visible) << row.name;
        EXPECT_EQ(object->m_lastDrawnTime, row.stamp) << row.name;
    }
    // A visible reference sets drawn-once and the time of a hidden object.
    LookingCamera look;
    CEngine engine;
    engine.world = new CWorld;
    engine.currentCamera = &look.camera;
    CWJObject* object = AddBox(*engine.world, 3, look.Ahead(-100), 1);
    CWJObjectRef* reference = object->AddNewRefWJObject();
    // The object is 100 behind the camera, and moving it 200 forward puts the reference 100 in
    // front. The object's own flag stays 0, but it still gets the new stamp.
    const CSpaceVertex forward = look.Ahead(200);
    reference->m_matrix = Translation(forward.x, forward.y, forward.z);
    engine.UpdateObjectVisibility(&look.camera, object);
    EXPECT_EQ(object->m_frameVisible, 0);
    EXPECT_EQ(reference->m_frameVisible, 1);
    EXPECT_EQ(object->m_secondView, 1);
    EXPECT_EQ(object->m_lastDrawnTime, 5000u);
    // The clock is set outside the engine and would outlast this test, so TestClock is taken out
    // again.
    win32::SetClockForTests(nullptr);
}
