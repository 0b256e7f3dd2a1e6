/*
 * Checks the state CCamera keeps and how its operations change it: defaults, lenses and
 * projection, the orthographic mappings with pan and zoom, walking and ground following, copying,
 * and the frustum. Many setters only store a value, and matrices, mappings, corners and planes
 * follow when their update call runs, so the order of calls in each test matters. Orthographic
 * tests mostly project a known point and compare pixels, or send a pixel to the world and back.
 * Ground following runs against small fake world types defined here, which offer the same chain of
 * calls from world to object, patch, grid and polygon.
 */
#include "WJEngine2/Foundation/CCamera.h"

#include "WJEngine2/Foundation/MathConstants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

CSpaceVertex CamPoint(float x, float y, float z) {
    CSpaceVertex p;
    p.Set(x, y, z);
    return p;
}

float Degrees(float radians) { return radians * RadToDegF; }

// A perspective camera at `eye` looking along `direction` with `side` as its
// right-hand axis, 90-degree lenses, near 2, far 3000, aspect factors 1.
CCamera Perspective90(const CSpaceVertex& eye, const CVector3& direction, const CVector3& side) {
    CCamera camera;
    camera.horizontalLensAngle = 90.0f * DegToRadF;
    camera.verticalLensAngle = 90.0f * DegToRadF;
    camera.position = eye;
    camera.SetOrientation(&direction, &side);
    // Both updates read the fields set above, so a test that later changes the eye, lens or
    // distances has to run the matching update again.
    camera.UpdateViewMatrix();
    camera.UpdateProjectionMatrix();
    return camera;
}

// ---- A world of flat quads for ground following ----

struct FakePolygon {
    CSpaceVertex corners[4];
    int GetTriangleNum() const { return 2; }
    void GetTriangle(int i, CSpaceVertex* out) const {
        out[0] = corners[0];
        out[1] = corners[i + 1];
        out[2] = corners[i + 2];
    }
};

struct FakeGrid {
    std::vector<FakePolygon> polygons;
    // One answer for every segment, whatever the polygons are, so that a test can switch off the
    // bounds check by hand.
    bool near = true;
    bool IsNearSegment(const CSpaceVertex&, const CSpaceVertex&) const { return near; }
    // Gives null for an index outside the list, so a caller can walk the polygons without asking
    // for their number.
    FakePolygon* GetPolygon(int i) {
        return i >= 0 && i < static_cast<int>(polygons.size()) ? &polygons[static_cast<std::size_t>(i)] : nullptr;
    }
};

struct FakePatch {
    // Not owned. The grid has to outlive the patch, and a change to the grid is seen through it at
    // once; null stands for a patch without polygons.
    FakeGrid* grid = nullptr;
    FakeGrid* GetPolygonsGrid() const { return grid; }
};

struct FakeObject {
    std::vector<FakePatch> patches;
    // An empty list is reported as null, because taking element 0 of an empty vector is undefined.
    // GetPatch has no such check and needs an index below GetPatchNum.
    FakePatch* GetPatchList() { return patches.empty() ? nullptr : &patches[0]; }
    int GetPatchNum() const { return static_cast<int>(patches.size()); }
    FakePatch* GetPatch(int i) { return &patches[static_cast<std::size_t>(i)]; }
};

struct FakeWorld {
    std::vector<FakeObject> objects;
    // The pointer is into the vector's storage, so it holds only until another object is added.
    FakeObject* GetWJObjectList() { return objects.empty() ? nullptr : &objects[0]; }
    int GetWJObjectNum() const { return static_cast<int>(objects.size()); }
    FakeObject* GetWJObject(int i) { return &objects[static_cast<std::size_t>(i)]; }
};

// A 100 x 100 quad centred on the origin at height y.
FakePolygon Ground(float y) {
    // The corners run round the edge in order, which the fan in GetTriangle needs to cover the
    // whole quad without overlap.
    return FakePolygon{{CamPoint(-50, y, -50), CamPoint(50, y, -50), CamPoint(50, y, 50), CamPoint(-50, y, 50)}};
}

}  // namespace

TEST(CCamera, ANewCameraHasItsDefaults) {
    const CCamera c;
    EXPECT_EQ(c.viewType, CCamera::kPerspective);
    EXPECT_EQ(c.position.x, 0.0f);
    EXPECT_EQ(c.position.y, 0.0f);
    EXPECT_EQ(c.position.z, 0.0f);
    for (int i = 0; i < 16; ++i) {
        // In a 4 x 4 matrix stored as 16 values the diagonal has the indices 0, 5, 10 and 15,
        // hence i % 5. Orientation starts as identity, but view and projection start as all zeros
        // and are of no use until their updates have run.
        EXPECT_EQ(c.orientation.m[i], i % 5 == 0 ? 1.0 : 0.0);
        EXPECT_EQ(c.view.m[i], 0.0);
        EXPECT_EQ(c.projection.m[i], 0.0);
        EXPECT_EQ(c.frontMapping[CCamera::kScaleOffset].m[i], i % 5 == 0 ? 1.0 : 0.0);
    }
    EXPECT_EQ(c.farDistance, 3000.0f);
    EXPECT_EQ(c.nearDistance, 2.0f);
    // 80 degrees belongs to lens mode 2, the default checked further down.
    EXPECT_NEAR(Degrees(c.horizontalLensAngle), 80.0f, 1e-4f);
    EXPECT_NEAR(Degrees(c.verticalLensAngle), 80.0f, 1e-4f);
    EXPECT_EQ(c.GetScaleX(), 10.0f);
    EXPECT_EQ(c.GetScaleY(), 10.0f);
    EXPECT_EQ(c.screenOffsetX, 0.0f);
    EXPECT_EQ(c.screenOffsetY, 0.0f);
    EXPECT_EQ(c.gridStep, 10.0f);
    EXPECT_EQ(c.subgridStep, 2.0f);
    EXPECT_EQ(c.moveStep, 8.0f);
    EXPECT_EQ(c.rotationStep, 4.0f);
    EXPECT_EQ(c.eyeHeight, 2.0f);
    EXPECT_EQ(c.movementMode, 1);
    EXPECT_EQ(c.depthRangeMode, 2);
    EXPECT_EQ(c.GetLensMode(), 2);
    EXPECT_EQ(c.centreOrigin, 1);
    EXPECT_EQ(c.rotationCos, 1.0f);
    EXPECT_EQ(c.rotationSin, 0.0f);
    EXPECT_EQ(c.aspectX, 1.0f);
    EXPECT_EQ(c.aspectY, 1.0f);
    EXPECT_EQ(c.GetFrustumPlaneCount(), 6);
}

TEST(CCamera, LensModesAndTheFarDistanceOfEachDepthRange) {
    CCamera c;
    c.SetHorizontalLens(3);
    EXPECT_NEAR(Degrees(c.horizontalLensAngle), 130.0f, 1e-4f);
    // An unknown mode is stored all the same, but the angle stays at the 130 degrees of mode 3.
    // Mode and angle can therefore disagree after such a call.
    c.SetHorizontalLens(7);
    EXPECT_EQ(c.GetLensMode(), 7);
    EXPECT_NEAR(Degrees(c.horizontalLensAngle), 130.0f, 1e-4f);
    c.SetVerticalLens(1);
    EXPECT_NEAR(Degrees(c.verticalLensAngle), 70.0f, 1e-4f);
    EXPECT_EQ(c.verticalLensMode, 1);

    // farDistance stays 3000 throughout; the mode only scales what GetFarDistance returns. Mode 1
    // gives 3000 / 1000 = 3, mode 3 gives 3000 * 2.5 = 7500, and modes 0 and 2 leave it alone.
    const float expected[4] = {3000.0f, 3.0f, 3000.0f, 7500.0f};
    for (int mode = 0; mode < 4; ++mode) {
        c.depthRangeMode = mode;
        EXPECT_FLOAT_EQ(c.GetFarDistance(), expected[mode]) << mode;
    }
}

TEST(CCamera, AspectFactorsOfEveryFormat) {
    CCamera c;
    const float expected[8] = {0.75f, 1.0f, 0.75f, 0.8f, 0.5625f, 0.625f, 1.0f, 1.0f};
    for (int format = 0; format < 8; ++format) {
        // Starting from 5 shows that SetAspect writes both factors for every format, including
        // those whose factor is 1.
        c.aspectX = c.aspectY = 5.0f;
        c.SetAspect(800, 600, format);
        EXPECT_FLOAT_EQ(c.aspectX, expected[format]) << format;
        EXPECT_EQ(c.aspectY, 1.0f) << format;
    }
    // Format 0 gave 0.75 for 800 x 600, so the 1 here comes from the zero size: a zero width or
    // height falls back to the factor 1.
    c.SetAspect(0, 600, 0);
    EXPECT_EQ(c.aspectX, 1.0f);
    c.SetAspect(800, 0, 0);
    EXPECT_EQ(c.aspectX, 1.0f);
}

TEST(CCamera, ProjectionMatricesOfA90DegreeLensNearFarAndOrthographic) {
    CCamera c;
    c.horizontalLensAngle = c.verticalLensAngle = 90.0f * DegToRadF;
    c.UpdateProjectionMatrix();
    // Far over far minus near. Element 11 copies z into w, so the depth is (z * q - 2 * q) / z:
    // for z = 2 it is 0, for z = 3000 it is 2998 * q / 3000 = 1.
    const double q = 3000.0 / 2998.0;
    EXPECT_NEAR(c.projection.m[0], 1.0, 1e-6);
    EXPECT_NEAR(c.projection.m[5], 1.0, 1e-6);
    EXPECT_NEAR(c.projection.m[10], q, 1e-6);
    EXPECT_EQ(c.projection.m[11], 1.0);
    EXPECT_NEAR(c.projection.m[14], -2.0 * q, 1e-5);
    EXPECT_EQ(c.projection.m[15], 0.0);

    // The near distance scales with the mode too, but not always by the same factor as the far
    // one: mode 1 divides near by 100 and far by 1000, while mode 3 multiplies both by 2.5.
    c.depthRangeMode = 1;  // near 0.02, far 3
    c.UpdateProjectionMatrix();
    EXPECT_NEAR(c.projection.m[10], 3.0 / 2.98, 1e-6);
    EXPECT_NEAR(c.projection.m[14], -0.02 * 3.0 / 2.98, 1e-6);
    c.depthRangeMode = 3;  // near 5, far 7500
    c.aspectX = 0.75f;
    c.UpdateProjectionMatrix();
    EXPECT_NEAR(c.projection.m[0], 0.75, 1e-6);
    EXPECT_NEAR(c.projection.m[14], -5.0 * 7500.0 / 7495.0, 1e-5);

    c.aspectX = 1.0f;
    // Takes effect without UpdateProjectionMatrix. The depth range mode is still 3 but does not
    // scale these distances: element 14 comes from 20, where scaling by 2.5 would have made it 50.
    c.SetNearFar(20.0f, 1250.0f);
    EXPECT_EQ(c.nearDistance, 20.0f);
    EXPECT_EQ(c.farDistance, 1250.0f);
    EXPECT_EQ(c.projection.m[0], 1.0);
    EXPECT_EQ(c.projection.m[5], 1.0);
    EXPECT_NEAR(c.projection.m[10], 1250.0 / 1230.0, 1e-6);
    EXPECT_NEAR(c.projection.m[14], -20.0 * 1250.0 / 1230.0, 1e-4);

    c.SetOrthographicProjection(2.0f, 4.0f, 8.0f);
    for (int i = 0; i < 16; ++i) {
        // The diagonal holds the reciprocals 1 / 2, 1 / 4 and 1 / 8 and a final 1. These are exact
        // in binary, so they can be compared without a tolerance.
        const double expected = i == 0 ? 0.5 : i == 5 ? 0.25 : i == 10 ? 0.125 : i == 15 ? 1.0 : 0.0;
        EXPECT_EQ(c.projection.m[i], expected) << i;
    }
}

TEST(CCamera, OrientationViewMatrixAndCameraCoordinates) {
    // Looking along +x with -z as the right-hand side: up is +y.
    const CVector3 direction(3, 0, 0);
    const CVector3 side(0, 0, -2);
    CCamera c = Perspective90(CamPoint(100, 50, 0), direction, side);
    CVector3 forward;
    c.GetForwardDirection(&forward);
    EXPECT_FLOAT_EQ(forward.x, 1.0f);
    EXPECT_EQ(forward.y, 0.0f);
    EXPECT_EQ(forward.z, 0.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(c.orientation.m[5]), 1.0f);  // up
    EXPECT_FLOAT_EQ(static_cast<float>(c.orientation.m[8]), -1.0f);  // side z

    // ((q - p) . side, (q - p) . up, (q - p) . forward)
    CSpaceVertex q = CamPoint(110, 53, -4);
    c.view.TransformPoint(&q);
    EXPECT_FLOAT_EQ(q.x, 4.0f);
    EXPECT_FLOAT_EQ(q.y, 3.0f);
    EXPECT_FLOAT_EQ(q.z, 10.0f);

    // A zero direction is used as it is.
    CCamera z;
    const CVector3 zero;
    // Normalising a zero vector must not divide by its length; the forward elements stay 0 instead
    // of turning into invalid numbers.
    z.SetOrientation(&zero, &side);
    EXPECT_EQ(z.orientation.m[2], 0.0);
    EXPECT_EQ(z.orientation.m[10], 0.0);
}

TEST(CCamera, OrthographicViewsMapTheirAxesWithScaleOffsetAndRotation) {
    // World points whose in-plane pair is (1, 2) in each view, 7 along its
    // normal.
    struct Case {
        int type;
        CSpaceVertex point;
    } cases[] = {{CCamera::kFront, CamPoint(1, 2, 7)}, {CCamera::kTop, CamPoint(1, 7, 2)}, {CCamera::kLeft, CamPoint(7, 2, 1)}};
    for (const Case& k : cases) {
        CCamera c;
        c.SetViewType(k.type);
        c.SetScreenOffset(100.0f, 50.0f);
        float x = 0;
        float y = 0;
        // With scale 10 the in-plane pair (1, 2) lands on 100 + 10 * 1 = 110 and 50 - 10 * 2 = 30.
        // Screen y runs downwards, hence the minus.
        c.ProjectOrtho(k.point, &x, &y);
        EXPECT_FLOAT_EQ(x, 110.0f) << k.type;
        EXPECT_FLOAT_EQ(y, 30.0f) << k.type;

        // The inverse: the screen point back to the in-plane pair, 0 along
        // the normal.
        CSpaceVertex back;
        c.ScreenToWorld(110.0f, 30.0f, &back);
        CSpaceVertex expected = k.point;
        c.KeepDepthComponent(&expected);  // (0 in-plane, 7 along the normal)
        // A screen point says nothing about the normal direction, so ScreenToWorld returns 0
        // there. Adding the kept 7 gives the whole point again, whichever axis is the normal.
        EXPECT_NEAR(back.x + expected.x, k.point.x, 1e-5f) << k.type;
        EXPECT_NEAR(back.y + expected.y, k.point.y, 1e-5f) << k.type;
        EXPECT_NEAR(back.z + expected.z, k.point.z, 1e-5f) << k.type;

        c.SetRotationAngle(90.0f);
        // SetRotationAngle only stores the angle, and each view has matrices of its own. All three
        // are rebuilt so that the same steps serve every case.
        c.UpdateFrontMatrices();
        c.UpdateTopMatrices();
        c.UpdateLeftMatrices();
        c.ProjectOrtho(k.point, &x, &y);
        // The rotation turns the finished screen position about the screen origin, offset
        // included: (110, 30) becomes (-30, 110).
        EXPECT_NEAR(x, -30.0f, 1e-4f) << k.type;
        EXPECT_NEAR(y, 110.0f, 1e-4f) << k.type;
        c.ScreenToWorld(x, y, &back);
        EXPECT_NEAR(back.x + expected.x, k.point.x, 1e-4f) << k.type;
        EXPECT_NEAR(back.y + expected.y, k.point.y, 1e-4f) << k.type;
        EXPECT_NEAR(back.z + expected.z, k.point.z, 1e-4f) << k.type;
    }
}

TEST(CCamera, NewScalesAndRotationWaitForTheNextRebuild) {
    CCamera c;
    c.SetViewType(CCamera::kFront);
    c.SetScreenOffset(0.0f, 0.0f);
    c.SetScaleX(20.0f);
    c.SetRotationAngle(90.0f);
    float x = 0;
    float y = 0;
    // Still the old mapping, 1 * 10 without rotation, although 20 and 90 degrees are already
    // stored.
    c.ProjectOrtho(CamPoint(1, 0, 0), &x, &y);
    EXPECT_FLOAT_EQ(x, 10.0f);
    EXPECT_FLOAT_EQ(y, 0.0f);
    // Setting even the same offset rebuilds the mapping. The point now scales to (20, 0) and turns
    // by 90 degrees to (0, 20).
    c.SetScreenOffset(0.0f, 0.0f);
    c.ProjectOrtho(CamPoint(1, 0, 0), &x, &y);
    EXPECT_NEAR(x, 0.0f, 1e-4f);
    EXPECT_NEAR(y, 20.0f, 1e-4f);
}

TEST(CCamera, SetScaleAtCentreTakesEffectAtOnceAndKeepsTheOffset) {
    CCamera c;
    c.SetViewType(CCamera::kFront);
    c.SetScreenOffset(64.0f, 32.0f);
    // Unlike SetScaleX and SetScaleY, this needs no further call. (2, 1) lands on 64 + 3 * 2 = 70
    // and 32 - 5 * 1 = 27, and the inverse mapping is rebuilt as well.
    c.SetScaleAtCentre(3.0f, 5.0f);
    EXPECT_FLOAT_EQ(c.GetScaleX(), 3.0f);
    EXPECT_FLOAT_EQ(c.GetScaleY(), 5.0f);
    EXPECT_FLOAT_EQ(c.screenOffsetX, 64.0f);
    EXPECT_FLOAT_EQ(c.screenOffsetY, 32.0f);
    float x = 0;
    float y = 0;
    c.ProjectOrtho(CamPoint(2, 1, 0), &x, &y);
    EXPECT_FLOAT_EQ(x, 70.0f);
    EXPECT_FLOAT_EQ(y, 27.0f);
    CSpaceVertex back;
    c.ScreenToWorld(70.0f, 27.0f, &back);
    EXPECT_FLOAT_EQ(back.x, 2.0f);
    EXPECT_FLOAT_EQ(back.y, 1.0f);
}

TEST(CCamera, PanMovesThePictureAndThePositionFollows) {
    CCamera c;
    c.SetViewType(CCamera::kFront);
    c.SetScreenOffset(100.0f, 50.0f);
    // Moving the picture 10 pixels right at scale 10 shifts the viewed spot by one unit to the
    // left, so position.x becomes -1 while the offset grows to 110.
    c.Pan(10.0f, 0.0f);
    EXPECT_FLOAT_EQ(c.screenOffsetX, 110.0f);
    EXPECT_FLOAT_EQ(c.screenOffsetY, 50.0f);
    EXPECT_FLOAT_EQ(c.position.x, -1.0f);
    EXPECT_FLOAT_EQ(c.position.y, 0.0f);
    EXPECT_FLOAT_EQ(c.position.z, 0.0f);
    float x = 0;
    float y = 0;
    c.ProjectOrtho(CamPoint(1, 2, 7), &x, &y);
    EXPECT_FLOAT_EQ(x, 120.0f);
    EXPECT_FLOAT_EQ(y, 30.0f);

    // Downwards in the top view: the position follows along -z.
    CCamera top;
    top.SetViewType(CCamera::kTop);
    top.SetScreenOffset(0.0f, 0.0f);
    // 20 pixels at scale 10 are 2 units. World z falls as screen y grows, so moving the picture
    // down leaves position.z at +2.
    top.Pan(0.0f, 20.0f);
    EXPECT_FLOAT_EQ(top.position.z, 2.0f);
    EXPECT_FLOAT_EQ(top.position.x, 0.0f);
}

TEST(CCamera, ZoomKeepsTheMiddleAndStopsAtItsLimits) {
    for (int type : {CCamera::kFront, CCamera::kTop, CCamera::kLeft}) {
        CCamera c;
        c.SetViewType(type);
        c.SetViewportWidth(801);  // the middle is the integer half: 400
        c.SetViewportHeight(600);
        c.SetScreenOffset(123.0f, -45.0f);
        CSpaceVertex middle;
        c.ScreenToWorld(400.0f, 300.0f, &middle);

        // ZoomIn halves the scales, 10 to 5, and ZoomOut doubles them, so the two calls further
        // down lead from 5 to 20. The offset is changed along with them, which keeps the world
        // point under the middle pixel in place.
        c.ZoomIn();
        EXPECT_FLOAT_EQ(c.GetScaleX(), 5.0f);
        EXPECT_FLOAT_EQ(c.GetScaleY(), 5.0f);
        float x = 0;
        float y = 0;
        c.ProjectOrtho(middle, &x, &y);
        EXPECT_NEAR(x, 400.0f, 1e-3f) << type;
        EXPECT_NEAR(y, 300.0f, 1e-3f) << type;

        c.ZoomOut();
        c.ZoomOut();
        EXPECT_FLOAT_EQ(c.GetScaleX(), 20.0f);
        c.ProjectOrtho(middle, &x, &y);
        EXPECT_NEAR(x, 400.0f, 1e-3f) << type;
        EXPECT_NEAR(y, 300.0f, 1e-3f) << type;
    }

    // The perspective view has no middle to keep: the scales change alone.
    CCamera perspective;
    perspective.SetViewportWidth(800);
    perspective.SetViewportHeight(600);
    perspective.ZoomIn();
    EXPECT_EQ(perspective.GetScaleX(), 5.0f);
    EXPECT_EQ(perspective.screenOffsetX, 0.0f);
    EXPECT_EQ(perspective.screenOffsetY, 0.0f);

    CCamera c;
    c.SetViewType(CCamera::kFront);
    c.SetScaleX(0.001f);
    // One scale at the limit of 0.001 stops the whole step: the other stays at 10 too, so the
    // ratio of the two is kept. The upper limit of 1000 works the same way below, there reached by
    // the y scale.
    c.ZoomIn();
    EXPECT_EQ(c.GetScaleX(), 0.001f);
    EXPECT_EQ(c.GetScaleY(), 10.0f);
    c.SetScaleX(10.0f);
    c.SetScaleY(1000.0f);
    c.ZoomOut();
    EXPECT_EQ(c.GetScaleX(), 10.0f);
    EXPECT_EQ(c.GetScaleY(), 1000.0f);
}

TEST(CCamera, WheelZoomsAboutThePointUnderTheCursorWithinTheLimits) {
    struct Case {
        const char* name;
        int type;
        float scale;     // both scales before
        float step;      // as the Tools Panel hands it on: zDelta x 0.125 (x 0.2 with the left button)
        float expected;  // both scales after
    };
    // The factor is 1.1 to the power step / 15. A notch of 120 times 0.125 is 15, so 10 becomes
    // 11; a step of 30 gives 10 * 1.21 = 12.1. 990 * 1.1 = 1089 is cut to 1000 and 0.00105 / 1.1
    // is raised to 0.001, but a scale already above 1000 is not pulled down.
    const Case cases[] = {
        {"a notch forward zooms in 10%", CCamera::kFront, 10.0f, 15.0f, 11.0f},
        {"a notch back zooms out as much", CCamera::kTop, 11.0f, -15.0f, 10.0f},
        {"two notches at once", CCamera::kLeft, 10.0f, 30.0f, 12.1f},
        {"a fifth with the left button", CCamera::kFront, 10.0f, 3.0f, 10.0f * std::pow(1.1f, 0.2f)},
        {"stops at the largest scale", CCamera::kFront, 990.0f, 15.0f, 1000.0f},
        {"stays at the largest scale", CCamera::kTop, 1000.0f, 15.0f, 1000.0f},
        {"goes no further above it", CCamera::kTop, 2000.0f, 15.0f, 2000.0f},
        {"but zooms back from above it", CCamera::kTop, 2000.0f, -15.0f, 2000.0f / 1.1f},
        {"stops at the smallest scale", CCamera::kLeft, 0.00105f, -15.0f, 0.001f},
        {"nothing turned, nothing changes", CCamera::kFront, 10.0f, 0.0f, 10.0f},
    };
    for (const Case& c : cases) {
        CCamera camera;
        camera.SetViewType(c.type);
        camera.SetViewportWidth(800);
        camera.SetViewportHeight(600);
        camera.SetScaleX(c.scale);
        camera.SetScaleY(c.scale);
        camera.SetScreenOffset(123.0f, -45.0f);
        CSpaceVertex under;
        // Taken before the wheel turns; projecting it again afterwards shows whether the offset
        // was corrected along with the scale.
        camera.ScreenToWorld(250.0f, 410.0f, &under);
        camera.OnWheel(c.step, 250.0f, 410.0f);
        // The tolerance is relative, because the expected scales run from 0.001 to 2000.
        EXPECT_NEAR(camera.GetScaleX(), c.expected, c.expected * 1e-5f) << c.name;
        EXPECT_NEAR(camera.GetScaleY(), c.expected, c.expected * 1e-5f) << c.name;
        float x = 0;
        float y = 0;
        camera.ProjectOrtho(under, &x, &y);
        EXPECT_NEAR(x, 250.0f, 1e-2f) << c.name << ": the point stays under the cursor";
        EXPECT_NEAR(y, 410.0f, 1e-2f) << c.name << ": the point stays under the cursor";
    }

    // The perspective camera is left as it is.
    CCamera perspective;
    perspective.SetViewportWidth(800);
    perspective.SetViewportHeight(600);
    perspective.OnWheel(15.0f, 100.0f, 100.0f);
    EXPECT_EQ(perspective.GetScaleX(), 10.0f);
    EXPECT_EQ(perspective.screenOffsetX, 0.0f);
}

TEST(CCamera, CentreOnBringsAPointToTheMiddle) {
    CCamera c;
    c.SetViewType(CCamera::kTop);
    c.SetViewportWidth(640);
    c.SetViewportHeight(480);
    c.SetScreenOffset(0.0f, 0.0f);
    const CSpaceVertex point = CamPoint(37, 5, -12);
    // At scale 10 the point (37, -12) in x and z needs the offset (-50, 120): -50 + 370 = 320 and
    // 120 + 120 = 240.
    c.CentreOn(&point);
    float x = 0;
    float y = 0;
    c.ProjectOrtho(point, &x, &y);
    EXPECT_NEAR(x, 320.0f, 1e-3f);
    EXPECT_NEAR(y, 240.0f, 1e-3f);

    const float ox = c.screenOffsetX;
    // A null point and the perspective view both leave the offset alone.
    c.CentreOn(nullptr);
    c.SetViewType(CCamera::kPerspective);
    c.CentreOn(&point);
    EXPECT_EQ(c.screenOffsetX, ox);
}

TEST(CCamera, MovingAndTurningThePerspectiveCamera) {
    // Looking down 45 degrees towards +z: forward keeps only its horizontal
    // part.
    CCamera c = Perspective90(CamPoint(0, 10, 0), CVector3(0, -1, 1), CVector3(1, 0, 0));
    // The horizontal part is brought back to full length before the step. Without that the move
    // would cover only 4 / sqrt(2), about 2.83, instead of 4.
    c.MoveForward(0.5f);  // 0.5 x move step 8
    EXPECT_NEAR(c.position.x, 0.0f, 1e-5f);
    EXPECT_NEAR(c.position.y, 10.0f, 1e-5f);
    EXPECT_NEAR(c.position.z, 4.0f, 1e-4f);
    c.MoveUp(-1.0f);
    EXPECT_NEAR(c.position.y, 2.0f, 1e-5f);

    // Sideways goes against the side axis, for an unturned and a turned
    // camera alike.
    CCamera plain;
    // The default side axis is +x, so the camera goes to -x. The turned one has -z as its side and
    // ends at +z.
    plain.MoveSideways(1.0f);
    EXPECT_NEAR(plain.position.x, -8.0f, 1e-5f);
    EXPECT_NEAR(plain.position.z, 0.0f, 1e-5f);
    CCamera turned = Perspective90(CamPoint(0, 0, 0), CVector3(1, 0, 0), CVector3(0, 0, -1));
    turned.MoveSideways(1.0f);
    EXPECT_NEAR(turned.position.x, 0.0f, 1e-5f);
    EXPECT_NEAR(turned.position.z, 8.0f, 1e-4f);

    // Yaw turns about the vertical, pitch about the side axis, by amount x
    // rotation step degrees; the opposite amount turns back.
    CCamera y;
    y.Yaw(1.0f);
    CVector3 forward;
    y.GetForwardDirection(&forward);
    EXPECT_NEAR(forward.y, 0.0f, 1e-6f);
    // For a unit vector the z component is the cosine of the angle to the original +z direction.
    // That gives the size of the turn but not its sense, which is why x is compared by its
    // absolute value.
    EXPECT_NEAR(Degrees(std::acos(forward.z)), 4.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(forward.x), std::sin(4.0f * DegToRadF), 1e-6f);
    y.Yaw(-1.0f);
    y.GetForwardDirection(&forward);
    EXPECT_NEAR(forward.z, 1.0f, 1e-6f);
    CCamera p;
    p.Pitch(2.0f);
    p.GetForwardDirection(&forward);
    EXPECT_NEAR(forward.x, 0.0f, 1e-6f);
    EXPECT_NEAR(Degrees(std::acos(forward.z)), 8.0f, 1e-3f);
}

TEST(CCamera, FollowGroundKeepsEyeHeightAboveTheNearestGround) {
    FakeGrid low;
    low.polygons.push_back(Ground(0.0f));
    FakeGrid high;
    high.polygons.push_back(Ground(100.0f));
    FakeWorld world;
    // The patches point at the local grids, so changing a grid later changes this world.
    world.objects.push_back(FakeObject{{FakePatch{&low}}});

    CCamera c;
    c.position = CamPoint(3, 150, -4);
    c.FollowGround(&world);  // movement mode 1: nothing
    EXPECT_EQ(c.position.y, 150.0f);
    c.movementMode = 2;
    // Mode 2 probes straight down from the eye. The quad at height 0 plus the eye height of 2 puts
    // y at 2, and x and z are kept.
    c.FollowGround(&world);
    EXPECT_EQ(c.position.x, 3.0f);
    EXPECT_FLOAT_EQ(c.position.y, 2.0f);
    EXPECT_EQ(c.position.z, -4.0f);

    // Of two grounds within reach the nearer one wins.
    world.objects.push_back(FakeObject{{FakePatch{nullptr}, FakePatch{&high}}});
    c.position.y = 150.0f;
    c.FollowGround(&world);
    EXPECT_FLOAT_EQ(c.position.y, 102.0f);

    // Grids whose bounds miss the probe are not searched; ground more than
    // 200 below is out of reach.
    high.near = false;
    c.position.y = 150.0f;
    c.FollowGround(&world);
    EXPECT_FLOAT_EQ(c.position.y, 2.0f);
    // The upper ground is still switched off, which leaves the one at 0, 250 units down. Finding
    // nothing keeps the position as it was.
    c.position.y = 250.0f;
    c.FollowGround(&world);
    EXPECT_EQ(c.position.y, 250.0f);
    c.position = CamPoint(80, 150, 0);  // beside the quads
    c.FollowGround(&world);
    EXPECT_EQ(c.position.y, 150.0f);

    FakeWorld empty;
    c.FollowGround(&empty);
    // FollowGround takes the world type as a template parameter, so a bare nullptr could not tell
    // it which type to use.
    c.FollowGround(static_cast<FakeWorld*>(nullptr));
    EXPECT_EQ(c.position.y, 150.0f);
}

TEST(CCamera, CopyToCopiesTheViewSettingsOnly) {
    // Nearly every field gets a value other than the default, so that a copied one can be told
    // from one left alone in the new camera.
    CCamera a = Perspective90(CamPoint(1, 2, 3), CVector3(0, 0, 1), CVector3(1, 0, 0));
    a.snapToGrid = 1;
    a.farDistance = 900.0f;
    a.nearDistance = 7.0f;
    a.centreOrigin = 0;
    a.screenOffsetX = 11.0f;
    a.screenOffsetY = 12.0f;
    a.SetRotationAngle(30.0f);
    a.gridStep = 5.0f;
    a.subgridStep = 1.0f;
    a.viewType = CCamera::kTop;
    a.scaleX = 3.0f;
    a.scaleY = 4.0f;
    a.moveStep = 1.0f;
    a.eyeHeight = 9.0f;
    a.aspectX = 0.5f;
    a.viewportWidth = 640;
    a.depthRangeMode = 3;

    CCamera b;
    // The matrices are copied as they stand, but near distance, aspect factors, depth range mode
    // and viewport size are not. Rebuilding the projection in the copy would therefore use its own
    // near distance of 2 with the copied far distance of 900.
    a.CopyTo(&b);
    EXPECT_EQ(b.snapToGrid, 1);
    EXPECT_EQ(b.horizontalLensAngle, a.horizontalLensAngle);
    EXPECT_EQ(b.verticalLensAngle, a.verticalLensAngle);
    EXPECT_EQ(b.farDistance, 900.0f);
    EXPECT_EQ(b.centreOrigin, 0);
    EXPECT_EQ(b.screenOffsetX, 11.0f);
    EXPECT_EQ(b.screenOffsetY, 12.0f);
    EXPECT_EQ(b.GetRotationAngle(), 30.0f);
    EXPECT_EQ(b.rotationCos, a.rotationCos);
    EXPECT_EQ(b.rotationSin, a.rotationSin);
    EXPECT_EQ(b.gridStep, 5.0f);
    EXPECT_EQ(b.subgridStep, 1.0f);
    EXPECT_EQ(b.viewType, CCamera::kTop);
    EXPECT_EQ(b.GetScaleX(), 3.0f);
    EXPECT_EQ(b.GetScaleY(), 4.0f);
    EXPECT_EQ(b.position.z, 3.0f);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(b.view.m[i], a.view.m[i]);
        EXPECT_EQ(b.projection.m[i], a.projection.m[i]);
        EXPECT_EQ(b.orientation.m[i], a.orientation.m[i]);
    }
    // Not copied.
    EXPECT_EQ(b.nearDistance, 2.0f);
    EXPECT_EQ(b.moveStep, 8.0f);
    EXPECT_EQ(b.eyeHeight, 2.0f);
    EXPECT_EQ(b.aspectX, 1.0f);
    EXPECT_EQ(b.viewportWidth, 0);
    EXPECT_EQ(b.depthRangeMode, 2);
    a.CopyTo(nullptr);
}

TEST(CCamera, FrustumFacesPointOutwardsAroundAMovedCamera) {
    const CVector3 direction(1, 0, 1);
    const CVector3 side(1, 0, -1);
    CCamera c = Perspective90(CamPoint(100, 20, -50), direction, side);
    c.farDistance = 100.0f;
    // Needed after changing farDistance, as the corners are stored. Corners 0 to 3 belong to the
    // near face and 4 to 7 to the far face, each far corner 4 places after its near one.
    c.UpdateFrustumCorners();

    // The corners lie in the world: the near ones 2 units ahead of the eye.
    CVector3 forward;
    c.GetForwardDirection(&forward);
    for (int i = 0; i < 4; ++i) {
        const CSpaceVertex d = c.frustumCorners[i] - c.position;
        // The dot product with the unit forward vector is the distance ahead of the eye, the same
        // for all four corners of a face.
        EXPECT_NEAR(d.x * forward.x + d.y * forward.y + d.z * forward.z, 2.0f, 1e-3f) << i;
        const CSpaceVertex f = c.frustumCorners[i + 4] - c.position;
        EXPECT_NEAR(f.x * forward.x + f.y * forward.y + f.z * forward.z, 100.0f, 1e-2f) << i;
    }

    // A point inside lies behind every face; points beyond the near and the
    // far face lie in front of exactly that face.
    const CSpaceVertex inside = c.position + 50.0f * CamPoint(forward.x, forward.y, forward.z);
    const CSpaceVertex beforeNear = c.position + 1.0f * CamPoint(forward.x, forward.y, forward.z);
    const CSpaceVertex beyondFar = c.position + 150.0f * CamPoint(forward.x, forward.y, forward.z);
    CGeomPlane planes[6];
    for (int i = 0; i < 6; ++i) {
        // Faces point outwards, so a negative distance means behind the face, and a point is
        // inside when all six are negative. Index 0 is the near face and 5 the far one.
        c.GetFrustumPlane(i, &planes[i]);
        EXPECT_LT(planes[i].GetSignedDistance(inside), 0.0f) << i;
    }
    EXPECT_GT(planes[0].GetSignedDistance(beforeNear), 0.0f);
    EXPECT_LT(planes[5].GetSignedDistance(beforeNear), 0.0f);
    EXPECT_GT(planes[5].GetSignedDistance(beyondFar), 0.0f);
    EXPECT_LT(planes[0].GetSignedDistance(beyondFar), 0.0f);
    // The far face is not a copy of the fourth.
    EXPECT_NEAR(planes[5].normal.x, forward.x, 1e-5f);
    EXPECT_NEAR(planes[5].normal.z, forward.z, 1e-5f);

    // A 130-degree lens still gives a frustum the right way out.
    CCamera wide = c;
    wide.SetHorizontalLens(3);
    wide.SetVerticalLens(3);
    // The lens setters change the angles only; without this call the planes would still be those
    // of the 90-degree lens.
    wide.UpdateFrustumCorners();
    for (int i = 0; i < 6; ++i) {
        CGeomPlane plane;
        wide.GetFrustumPlane(i, &plane);
        EXPECT_LT(plane.GetSignedDistance(inside), 0.0f) << i;
    }

    CGeomPlane none;
    // A non-zero d shows that an index outside 0 to 5 overwrites the plane with zeros and does not
    // merely leave it alone. A null plane is accepted as well.
    none.d = 5.0f;
    c.GetFrustumPlane(6, &none);
    EXPECT_EQ(none.normal.Length(), 0.0f);
    EXPECT_EQ(none.d, 0.0f);
    c.GetFrustumPlane(-1, &none);
    EXPECT_EQ(none.normal.Length(), 0.0f);
    c.GetFrustumPlane(0, nullptr);
}

TEST(CCamera, SpheresAgainstTheFrustumPlanesOfTheMatrices) {
    CCamera c = Perspective90(CamPoint(0, 0, 0), CVector3(0, 0, 1), CVector3(1, 0, 0));
    // Derives the planes from the view and projection matrices, unlike GetFrustumPlane, which is
    // fed by the corners. Both matrices have to be current; Perspective90 has built them.
    c.UpdateFrustumPlanes();
    for (const auto& plane : c.frustumPlanes) {
        // With a unit normal the plane equation gives a true distance that can be compared with a
        // radius. Unnormalised planes would misjudge spheres near a face.
        EXPECT_NEAR(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2], 1.0f, 1e-5f);
    }
    struct Case {
        CSpaceVertex centre;
        float radius;
        int outside;
        const char* what;
    } cases[] = {
        {CamPoint(0, 0, 100), 1.0f, 0, "ahead"},
        {CamPoint(0, 0, -100), 1.0f, 1, "behind"},
        {CamPoint(0, 0, 5000), 1.0f, 1, "beyond the far plane"},
        {CamPoint(20, 0, 10), 2.0f, 1, "right of the view"},
        {CamPoint(0, -20, 10), 2.0f, 1, "below the view"},
        {CamPoint(10.5f, 0, 10), 2.0f, 0, "straddling the right plane"},
        {CamPoint(0, 0, 3000.5f), 2.0f, 0, "straddling the far plane"},
    };
    for (const Case& k : cases) {
        // The side planes lie at 45 degrees. For (20, 0, 10) the centre is (20 - 10) / sqrt(2),
        // about 7.07, beyond the right one and outside with radius 2; for (10.5, 0, 10) it is
        // about 0.35, so the sphere still reaches in.
        EXPECT_EQ(c.IsSphereOutside(&k.centre, k.radius), k.outside) << k.what;
    }

    // Matrices not built yet: no plane, nothing outside, no invalid values.
    CCamera fresh;
    // All-zero matrices give zero normals, which must not be divided by their length. The planes
    // stay zero and reject nothing, so culling before the first matrix update hides no object.
    fresh.UpdateFrustumPlanes();
    EXPECT_EQ(fresh.frustumPlanes[0][0], 0.0f);
    const CSpaceVertex anywhere = CamPoint(1e6f, 0, 0);
    EXPECT_EQ(fresh.IsSphereOutside(&anywhere, 1.0f), 0);
}
