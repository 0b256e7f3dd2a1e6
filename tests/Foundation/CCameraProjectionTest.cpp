/*
 * Checks how CCamera carries a world position to a viewport pixel and back. Hand-worked pixels,
 * depths and result codes test the forward direction; Unproject, the pick ray and the orthographic
 * mapping test the reverse. The helpers set up a camera in a fixed order, because a matrix or
 * mapping only takes up the settings present when it is rebuilt. Grid snapping, segment rejection,
 * range and the per-view axes follow at the end.
 */
#include "WJEngine2/Foundation/CCamera.h"

#include "WJEngine2/Foundation/MathConstants.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

CSpaceVertex P(float x, float y, float z) {
    CSpaceVertex p;
    p.Set(x, y, z);
    return p;
}

// A perspective camera with 90-degree lenses, near 2, far 3000, aspect
// factors 1 and an 800 x 600 viewport.
CCamera Perspective(const CSpaceVertex& eye, const CVector3& direction, const CVector3& side) {
    CCamera camera;
    camera.horizontalLensAngle = camera.verticalLensAngle = 90.0f * DegToRadF;
    camera.position = eye;
    camera.SetOrientation(&direction, &side);
    // Position and orientation are set before this call and the lens angles before the next, since
    // each update builds its matrix from the values stored at that moment.
    camera.UpdateViewMatrix();
    camera.UpdateProjectionMatrix();
    camera.SetViewportWidth(800);
    camera.SetViewportHeight(600);
    return camera;
}

// An orthographic camera of the type with scales s, offset (0, 0), rotation
// 0 and an 800 x 600 viewport.
CCamera Ortho(int type, float s) {
    CCamera camera;
    camera.SetViewType(type);
    camera.SetViewportWidth(800);
    camera.SetViewportHeight(600);
    camera.SetScaleX(s);
    camera.SetScaleY(s);
    // Has to come last: it rebuilds the view mappings from the stored scales. Scales set after it
    // would leave the projection at the default of 10.
    camera.SetScreenOffset(0.0f, 0.0f);
    return camera;
}

// A camera whose view and projection pass positions through unchanged, so
// that a position is its own device coordinates.
CCamera DeviceCamera() {
    CCamera camera;
    camera.view.SetIdentity();
    camera.projection.SetIdentity();
    camera.SetViewportWidth(800);
    camera.SetViewportHeight(600);
    return camera;
}

}  // namespace

// The rule is 400 + 401x and 300 - 301y, so (0.998, -0.998) lands on 800.198 and 600.398, just
// past column 799 and row 599. The inside test uses the truncated pixel: -0.599 counts as column
// 0, -1 does not. Depth has to lie from 0 to 1, both ends included.
TEST(CCameraProjection, TheViewportRuleFromDeviceCoordinates) {
    const CCamera c = DeviceCamera();
    struct Case {
        CSpaceVertex device;
        float x, y;
        int result;
    } cases[] = {
        {P(0, 0, 0.5f), 400, 300, 1},
        {P(1, 0, 0.5f), 801, 300, 0},  // half the width plus one pixel
        {P(-1, 0, 0.5f), -1, 300, 0},
        {P(0, 1, 0.5f), 400, -1, 0},
        {P(0, -1, 0.5f), 400, 601, 0},
        {P(0, 0, 1.2f), 400, 300, 0},
        {P(0, 0, -0.1f), 400, 300, 0},
        {P(0, 0, 1.0f), 400, 300, 1},
        {P(0.998f, -0.998f, 0), 800.198f, 600.398f, 0},  // past the last column and row
        {P(0.995f, -0.995f, 0), 798.995f, 599.495f, 1},
        {P(-0.999f, 0, 0), -0.599f, 300, 1},  // truncated towards 0: column 0
    };
    for (const Case& k : cases) {
        CSpaceVertex p = k.device;
        EXPECT_EQ(c.ProjectToViewport(&p, 800, 600), k.result) << k.device.x << " " << k.device.y;
        EXPECT_NEAR(p.x, k.x, 1e-3f);
        EXPECT_NEAR(p.y, k.y, 1e-3f);
        EXPECT_EQ(p.z, k.device.z);
    }
    // An odd size: the integer half.
    CSpaceVertex p = P(0, 0, 0.5f);
    // The halves are 400 and 300. y is counted from the full height, 601 - 300 = 301, so only y
    // shows the odd pixel.
    EXPECT_EQ(c.ProjectToViewport(&p, 801, 601), 1);
    EXPECT_FLOAT_EQ(p.x, 400.0f);
    EXPECT_FLOAT_EQ(p.y, 301.0f);
}

TEST(CCameraProjection, KnownPointsThroughA90DegreeLens) {
    // Looking along +x from (100, 50, 0), -z to the right.
    const CCamera c = Perspective(P(100, 50, 0), CVector3(1, 0, 0), CVector3(0, 0, -1));
    // Far over far minus near. A point z units ahead has depth q * (1 - 2 / z), which is 0 on the
    // near plane and 1 on the far plane. Its pixel follows from the offset divided by z: 5 to the
    // right at 10 ahead gives 400 + 0.5 * 401 = 600.5.
    const float q = 3000.0f / 2998.0f;
    struct Case {
        CSpaceVertex point;
        float x, y, depth;
        int result;
        const char* what;
    } cases[] = {
        {P(110, 50, 0), 400, 300, q * (1 - 2.0f / 10), 1, "straight ahead"},
        {P(110, 50, -5), 600.5f, 300, q * (1 - 2.0f / 10), 1, "to the right"},
        {P(110, 55, 0), 400, 149.5f, q * (1 - 2.0f / 10), 1, "above"},
        {P(120, 45, 10), 199.5f, 375.25f, q * (1 - 2.0f / 20), 1, "left and below, further"},
        {P(110, 50, -10), 801, 300, q * (1 - 2.0f / 10), 0, "on the right border of the lens"},
        {P(101, 50, 0), 400, 300, q * (1 - 2.0f / 1), 0, "closer than the near plane"},
        {P(3099, 50, 0), 400, 300, q * (1 - 2.0f / 2999), 1, "just before the far plane"},
        {P(3200, 50, 0), 400, 300, q * (1 - 2.0f / 3100), 0, "beyond the far plane"},
    };
    for (const Case& k : cases) {
        float x = -1;
        float y = -1;
        float depth = -1;
        // The outputs are written even when the result is 0: the point on the right border still
        // yields x = 801.
        EXPECT_EQ(c.ProjectWithDepth(&k.point, &x, &y, &depth), k.result) << k.what;
        EXPECT_NEAR(x, k.x, 2e-3f) << k.what;
        EXPECT_NEAR(y, k.y, 2e-3f) << k.what;
        if (k.depth <= 1.0f) {
            EXPECT_NEAR(depth, k.depth, 1e-5f) << k.what;
        } else {
            EXPECT_GT(depth, 1.0f) << k.what;
        }
        // The other forms agree.
        float wx = -1;
        float wy = -1;
        EXPECT_EQ(c.WorldToScreen(&k.point, &wx, &wy), k.result) << k.what;
        EXPECT_EQ(wx, x);
        EXPECT_EQ(wy, y);
        const CVector3 asVector(k.point.x, k.point.y, k.point.z);
        EXPECT_EQ(c.WorldToScreen(&asVector, &wx, &wy), k.result) << k.what;
        EXPECT_EQ(c.ProjectWithDepthCopy(k.point, &wx, &wy, &depth), k.result) << k.what;
        CSpaceVertex onScreen = k.point;
        EXPECT_EQ(c.ProjectToScreen(&onScreen), k.result) << k.what;
        EXPECT_EQ(onScreen.x, x);
    }
    float x = -1;
    float y = -1;
    EXPECT_EQ(c.WorldToScreen(static_cast<const CVector3*>(nullptr), &x, &y), 0);
    EXPECT_EQ(x, -1.0f);
    EXPECT_EQ(y, -1.0f);
}

TEST(CCameraProjection, OrthographicProjectionHasDepthZeroAndNoViewportLimit) {
    for (int type : {CCamera::kFront, CCamera::kLeft, CCamera::kTop}) {
        const CCamera c = Ortho(type, 10.0f);
        float x = 0;
        float y = 0;
        float depth = -1;
        // At scale 10 the front view puts this point at pixel (-5000, -7000), far off the
        // viewport, and the result is still 1.
        const CSpaceVertex far = P(-500, 700, 900);
        EXPECT_EQ(c.ProjectWithDepth(&far, &x, &y, &depth), 1) << type;
        EXPECT_EQ(depth, 0.0f) << type;
        float pair[2] = {0, 0};
        c.ProjectOrthoToPair(&far, pair);
        EXPECT_EQ(pair[0], x);
        EXPECT_EQ(pair[1], y);
        float px = 0;
        float py = 0;
        // A 0 from ProjectOrthoPtr does not mean that nothing was written: both coordinates are
        // filled in here.
        EXPECT_EQ(c.ProjectOrthoPtr(&far, &px, &py), 0);
        EXPECT_EQ(px, x);
        EXPECT_EQ(py, y);
    }
    // Nothing written: a null position, and the perspective view.
    const CCamera front = Ortho(CCamera::kFront, 10.0f);
    float x = -3;
    float y = -3;
    front.ProjectOrthoPtr(nullptr, &x, &y);
    const CCamera perspective;
    perspective.ProjectOrtho(P(1, 2, 3), &x, &y);
    EXPECT_EQ(x, -3.0f);
    EXPECT_EQ(y, -3.0f);
}

TEST(CCameraProjection, UnprojectTurnsTheScreenUpwardsAndInvertsTheRule) {
    const CCamera device = DeviceCamera();
    CSpaceVertex screen = P(400, 200, 0.5f);
    CSpaceVertex out;
    // Unproject flips y inside the caller's vertex, 600 - 200 = 400, then undoes the viewport
    // rule: (400 - 300) / 301. A second call with the same vertex would start from the flipped y.
    device.Unproject(&screen, &out);
    EXPECT_EQ(screen.y, 400.0f);
    EXPECT_FLOAT_EQ(out.x, 0.0f);
    EXPECT_FLOAT_EQ(out.y, 100.0f / 301.0f);
    EXPECT_FLOAT_EQ(out.z, 0.5f);
}

TEST(CCameraProjection, AScreenPointBackOntoTheGroundPlane) {
    // Ten units up, looking down 45 degrees towards +z.
    const CCamera c = Perspective(P(0, 10, 0), CVector3(0, -1, 1), CVector3(1, 0, 0));
    // Seen from the eye, (3, 0, 20) is 3 to the right, 30 / sqrt(2) ahead and 10 / sqrt(2) up,
    // about pixel (456.7, 199.7). (0, 0, 10) lies on the view axis.
    const CSpaceVertex grounds[] = {P(3, 0, 20), P(-6, 0, 14), P(0, 0, 10), P(15, 0, 40)};
    for (const CSpaceVertex& ground : grounds) {
        float x = 0;
        float y = 0;
        float depth = 0;
        ASSERT_EQ(c.ProjectWithDepth(&ground, &x, &y, &depth), 1);

        // With its depth the pixel unprojects onto the point itself.
        CSpaceVertex screen = P(x, y, depth);
        CSpaceVertex back;
        c.Unproject(&screen, &back);
        EXPECT_NEAR(back.x, ground.x, 0.05f);
        EXPECT_NEAR(back.y, ground.y, 0.05f);
        EXPECT_NEAR(back.z, ground.z, 0.05f);

        // The pick ray through the pixel meets the ground plane there.
        CCamera picker = c;
        // BuildPickRay stores the ray in the camera, so it runs on a copy of the const c.
        // GetPickRay then hands out two points as six floats.
        picker.BuildPickRay(x, y);
        float ray[6];
        picker.GetPickRay(ray);
        CGeomPlane plane;
        plane.SetFromNormalAndPoint(CVector3(0, 1, 0), &ground);
        CSpaceVertex hit;
        ASSERT_EQ(plane.IntersectSegment(P(ray[0], ray[1], ray[2]), P(ray[3], ray[4], ray[5]), &hit), 1);
        EXPECT_NEAR(hit.x, ground.x, 0.05f);
        EXPECT_NEAR(hit.z, ground.z, 0.05f);
        // The second point lies on the near plane, 2 units ahead of the eye.
        const CSpaceVertex n = P(ray[3], ray[4], ray[5]) - c.position;
        EXPECT_NEAR((-n.y + n.z) / std::sqrt(2.0f), 2.0f, 1e-3f);
    }
}

TEST(CCameraProjection, ScreenToWorldAtDepthAndThePickRayOfOrthographicViews) {
    const CCamera top = Ortho(CCamera::kTop, 10.0f);
    CSpaceVertex out;
    // The pixel gives the in-plane pair, 43 / 10 = 4.3 and -37 / 10 = -3.7, as z falls while
    // screen y grows. The third coordinate, y = 7, comes from the reference point.
    top.ScreenToWorldAtDepth(43.0f, 37.0f, &out, P(9, 7, 9));
    EXPECT_FLOAT_EQ(out.x, 4.3f);
    EXPECT_FLOAT_EQ(out.y, 7.0f);
    EXPECT_FLOAT_EQ(out.z, -3.7f);

    // With the snap flag the grid node wins.
    CCamera snapping = top;
    snapping.snapToGrid = 1;
    // Subgrid nodes are 2 units, or 20 pixels, apart; the one at pixel (40, 40) is 3 pixels away
    // on both axes.
    snapping.ScreenToWorldAtDepth(43.0f, 37.0f, &out, P(9, 7, 9));
    EXPECT_FLOAT_EQ(out.x, 4.0f);
    EXPECT_FLOAT_EQ(out.y, 7.0f);
    EXPECT_FLOAT_EQ(out.z, -4.0f);

    // The pick ray of the front view runs along z from -far to +far.
    CCamera front = Ortho(CCamera::kFront, 10.0f);
    front.BuildPickRay(43.0f, 37.0f);
    float ray[6];
    front.GetPickRay(ray);
    const float expected[6] = {4.3f, -3.7f, -3000.0f, 4.3f, -3.7f, 3000.0f};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(ray[i], expected[i]) << i;
    }

    // The perspective view has no screen-to-world mapping.
    const CCamera perspective;
    out = P(5, 5, 5);
    perspective.ScreenToWorldAtDepth(43.0f, 37.0f, &out, P(9, 7, 9));
    EXPECT_EQ(out.x, 0.0f);
    EXPECT_EQ(out.y, 0.0f);
    EXPECT_EQ(out.z, 0.0f);
}

TEST(CCameraProjection, GridSnappingExamples) {
    // Snapping supplies only the in-plane pair. The coordinate along the view's normal is taken
    // from here: z = 5 in front, y = 9 in top, x = 8 in left views.
    const CSpaceVertex reference = P(8, 9, 5);
    struct Case {
        int type;
        float scale;
        float x, y;
        int result;
        CSpaceVertex node;
        const char* what;
    } cases[] = {
        {CCamera::kFront, 10, 43, 37, 1, P(4, -4, 5), "subgrid node, 20 pixels apart"},
        {CCamera::kFront, 3, 25, 30, 1, P(10, -10, 5), "subgrid of 6 pixels skipped: the grid node"},
        {CCamera::kFront, 3, 43, 37, 0, P(0, 0, 0), "nothing within 6 pixels"},
        {CCamera::kFront, 10, 40, 2, 0, P(0, 0, 0), "the top row is not examined"},
        {CCamera::kFront, 10, 40, 14, 0, P(0, 0, 0), "the window's ends are open: y = 20 - 6"},
        {CCamera::kFront, 10, 45, 17, 1, P(4, -2, 5), "inside the window"},
        {CCamera::kTop, 10, 43, 37, 1, P(4, 9, -4), "top view: x and z"},
        {CCamera::kLeft, 10, 43, 37, 1, P(8, -4, 4), "left view: z and y"},
    };
    for (const Case& k : cases) {
        // Node spacing in pixels is step times scale. At scale 3 the subgrid gives 2 * 3 = 6 and
        // is passed over for the grid, 10 * 3 = 30. Then (25, 30) reaches the node at (30, 30),
        // while (43, 37) is 13 pixels off in x.
        const CCamera c = Ortho(k.type, k.scale);
        CSpaceVertex out = P(-7, -7, -7);
        EXPECT_EQ(c.SnapToGridDefault(k.x, k.y, &out, reference), k.result) << k.what;
        // Without a node the output keeps its -7 marks.
        const CSpaceVertex expected = k.result == 1 ? k.node : P(-7, -7, -7);
        EXPECT_FLOAT_EQ(out.x, expected.x) << k.what;
        EXPECT_FLOAT_EQ(out.y, expected.y) << k.what;
        EXPECT_FLOAT_EQ(out.z, expected.z) << k.what;
    }

    // A wider tolerance reaches further; the perspective view never snaps.
    const CCamera front = Ortho(CCamera::kFront, 3.0f);
    CSpaceVertex out = P(-7, -7, -7);
    // The node at (30, 30) is 13 and 7 pixels away. 14.9 stays below half the 30-pixel spacing, so
    // no second node competes.
    EXPECT_EQ(front.SnapToGrid(43.0f, 37.0f, &out, reference, 14.9f), 1);
    EXPECT_FLOAT_EQ(out.x, 10.0f);
    EXPECT_FLOAT_EQ(out.y, -10.0f);
    const CCamera perspective;
    out = P(-7, -7, -7);
    EXPECT_EQ(perspective.SnapToGridDefault(43.0f, 37.0f, &out, reference), 0);
    EXPECT_EQ(out.x, -7.0f);
}

TEST(CCameraProjection, SegmentsRangesAndTheViewPlane) {
    const CCamera c = Ortho(CCamera::kFront, 10.0f);
    struct Segment {
        float x1, y1, x2, y2;
        int outside;
    } segments[] = {
        {-100, 300, 900, 300, 0},  // across the viewport
        {-50, -10, -5, 700, 1},    // wholly to its left
        {100, 100, 120, 130, 0},   // inside
        {-0.9f, 10, -0.5f, 20, 0}, // truncated onto column 0
        {900, -50, 1200, 800, 1},  // to its right
    };
    for (const Segment& s : segments) {
        // Having both ends outside is not enough for rejection: the first segment ends on opposite
        // sides and crosses the viewport, while the rejected ones lie wholly beyond one side.
        EXPECT_EQ(c.IsSegmentOutside(&s.x1, &s.y1, &s.x2, &s.y2), s.outside) << s.x1 << " " << s.y1;
    }

    CCamera ranged;
    ranged.position = P(10, 0, 0);
    const CSpaceVertex near = P(3009, 0, 0);
    const CSpaceVertex edge = P(3011, 0, 0);
    // No matrix is needed, only position and far distance: the points are 2999 and 3001 units away
    // against the default of 3000. A larger second argument extends the reach.
    EXPECT_TRUE(ranged.IsWithinRange(&near, 1.0f));
    EXPECT_FALSE(ranged.IsWithinRange(&edge, 1.0f));
    EXPECT_TRUE(ranged.IsWithinRange(&edge, 2.0f));

    struct View {
        int type;
        CVector3 axes, normal;
        CSpaceVertex kept;
    } views[] = {
        {CCamera::kPerspective, CVector3(1, 1, 1), CVector3(0, 0, 0), P(1, 2, 3)},
        {CCamera::kFront, CVector3(1, 1, 0), CVector3(0, 0, 1), P(0, 0, 3)},
        {CCamera::kLeft, CVector3(0, 1, 1), CVector3(1, 0, 0), P(1, 0, 0)},
        {CCamera::kTop, CVector3(1, 0, 1), CVector3(0, 1, 0), P(0, 2, 0)},
        {5, CVector3(0, 0, 0), CVector3(0, 0, 0), P(1, 2, 3)},
    };
    for (const View& v : views) {
        CCamera camera;
        camera.SetViewType(v.type);
        CVector3 axes;
        CVector3 normal;
        EXPECT_EQ(camera.GetViewPlaneAxes(&axes), &axes);
        // The axes vector holds a 1 for each world axis in the view plane, the normal a 1 for the
        // remaining one. Perspective has all three axes and no normal; an unknown type such as 5
        // gives two zero vectors.
        EXPECT_EQ(camera.GetViewNormal(&normal), &normal);
        EXPECT_EQ(axes.x, v.axes.x) << v.type;
        EXPECT_EQ(axes.y, v.axes.y) << v.type;
        EXPECT_EQ(axes.z, v.axes.z) << v.type;
        EXPECT_EQ(normal.x, v.normal.x) << v.type;
        EXPECT_EQ(normal.y, v.normal.y) << v.type;
        EXPECT_EQ(normal.z, v.normal.z) << v.type;
        CSpaceVertex p = P(1, 2, 3);
        // Clears the in-plane coordinates and keeps the one along the normal. Without a normal the
        // point stays as it was.
        camera.KeepDepthComponent(&p);
        EXPECT_EQ(p.x, v.kept.x) << v.type;
        EXPECT_EQ(p.y, v.kept.y) << v.type;
        EXPECT_EQ(p.z, v.kept.z) << v.type;
    }
}
