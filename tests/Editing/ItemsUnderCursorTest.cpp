#include "WJEngine2/Editing/ItemsUnderCursor.h"

#include <gtest/gtest.h>

#include <functional>

#include "WJEngine2/Curves/CLight.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CMarker.h"
#include "WJEngine2/Curves/CSceneCamera.h"
#include "tests/Engine/EngineTestSupport.h"

namespace {

bool Same(const CVector3& v, float x, float y, float z) { return v.x == x && v.y == y && v.z == z; }

class ItemsUnderCursor : public ::testing::Test {
protected:
    CCamera top = TopCamera();
    CLine line;
    CVector3 screen{-1.0f, -1.0f, -1.0f};
    CVector3 world{-1.0f, -1.0f, -1.0f};
};

}  // namespace

TEST_F(ItemsUnderCursor, AtPointLevelTheFirstPointInTheWindowIsReported) {
    // Two points within the window of the cursor at (200, 200): the first wins.
    FillLine(&line, {AtPixel(100, 100), AtPixel(201, 200, 5), AtPixel(199, 200, 7)});
    EXPECT_EQ(IsLineUnderCursor(&line, &top, 200, 200, &screen, &world, 3), 1);
    EXPECT_TRUE(Same(world, -199.0f, 5.0f, 100.0f));
    EXPECT_TRUE(Same(screen, -1.0f, -1.0f, -1.0f));

    // A miss zeroes the world point and still leaves the screen point.
    EXPECT_EQ(IsLineUnderCursor(&line, &top, 300, 300, &screen, &world, 3), 0);
    EXPECT_TRUE(Same(world, 0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(Same(screen, -1.0f, -1.0f, -1.0f));

    // Exactly 3 pixels away is outside the window.
    EXPECT_EQ(IsLineUnderCursor(&line, &top, 97, 100, &screen, &world, 3), 0);
    EXPECT_EQ(IsLineUnderCursor(&line, &top, 98, 100, &screen, &world, 3), 1);
}

TEST_F(ItemsUnderCursor, AtOtherLevelsTheCurveIsSearchedStretchByStretch) {
    // A horizontal span of 100 pixels cut into stretches of 4 pixels.
    FillLine(&line, {AtPixel(100, 200), AtPixel(200, 200)});
    struct Case {
        int level, x, y, hit;
        float worldX;  // start of the stretch hit
    } cases[] = {
        {1, 150, 203, 1, -400.0f + 100.0f + 48.0f},
        {2, 150, 197, 1, -400.0f + 100.0f + 48.0f},
        {4, 101, 200, 1, -300.0f},
        {4, 150, 204, 0, 0.0f},
        {0, 150, 197, 1, -400.0f + 100.0f + 48.0f},
    };
    for (const Case& c : cases) {
        screen = world = CVector3(-1.0f, -1.0f, -1.0f);
        EXPECT_EQ(IsLineUnderCursor(&line, &top, c.x, c.y, &screen, &world, c.level), c.hit) << c.level;
        if (c.hit) {
            EXPECT_FLOAT_EQ(world.x, c.worldX) << c.level;
            EXPECT_FLOAT_EQ(world.z, 100.0f);
            EXPECT_FLOAT_EQ(screen.x, c.worldX + 400.0f);
            EXPECT_FLOAT_EQ(screen.y, 200.0f);
            EXPECT_FLOAT_EQ(screen.z, 0.0f);
        } else {
            EXPECT_TRUE(Same(world, -1.0f, -1.0f, -1.0f)) << c.level;
            EXPECT_TRUE(Same(screen, -1.0f, -1.0f, -1.0f)) << c.level;
        }
    }
}

TEST_F(ItemsUnderCursor, ALineSeenEndOnIsHitByDistanceFromThePointItShows) {
    // Straight up in the top view: every stretch shows as the pixel (200, 200).
    FillLine(&line, {AtPixel(200, 200, 0), AtPixel(200, 200, 50)});
    EXPECT_EQ(IsLineUnderCursor(&line, &top, 202, 203, &screen, &world, 1), 1);
    EXPECT_TRUE(Same(world, -200.0f, 0.0f, 100.0f));
    EXPECT_EQ(IsLineUnderCursor(&line, &top, 203, 203, &screen, &world, 1), 0);
}

TEST_F(ItemsUnderCursor, ShortOrUntypedLinesAndMissingArgumentsGiveNothing) {
    CLine one;
    FillLine(&one, {AtPixel(200, 200)});
    EXPECT_EQ(IsLineUnderCursor(&one, &top, 200, 200, &screen, &world, 2), 0);
    EXPECT_EQ(IsLineUnderCursor(&one, &top, 200, 200, &screen, &world, 3), 1);
    FillLine(&line, {AtPixel(100, 200), AtPixel(200, 200)}, 4);
    EXPECT_EQ(IsLineUnderCursor(&line, &top, 150, 200, &screen, &world, 2), 0);
    EXPECT_EQ(IsLineUnderCursor(nullptr, &top, 150, 200, &screen, &world, 2), 0);
    EXPECT_EQ(IsLineUnderCursor(&line, nullptr, 100, 200, &screen, &world, 3), 0);
    EXPECT_EQ(IsLineUnderCursor(&line, &top, 100, 200, nullptr, nullptr, 3), 1);
}

TEST_F(ItemsUnderCursor, SceneItemsAreTestedAtLevelsOneToThreeByTheirPosition) {
    CLight light;
    CMarker marker;
    CSceneCamera sceneCamera;
    const CSpaceVertex at = AtPixel(200, 200, 9);
    light.SetPosition(at);
    marker.SetPosition(at);
    sceneCamera.SetPosition(at);
    CLight* l = &light;
    CMarker* m = &marker;
    CSceneCamera* s = &sceneCamera;
    // Markers are hit within the 3-pixel window of their position; a light
    // anywhere on its marker, which this camera (one pixel a unit) shows 20
    // pixels high: 10 pixels each side of the position; a scene camera
    // within the 8-pixel window of its position and on the lines of its
    // symbol, at least 24 pixels across, which 20 pixels away it misses.
    struct Kind {
        const char* name;
        int inside, beyond;  // pixels from the position that hit, and the nearest that miss
        std::function<int(CCamera*, int, int, CSpaceVertex*, int)> test;
    } kinds[] = {
        {"light", 10, 11,
         [&](CCamera* c, int x, int y, CSpaceVertex* w, int lv) { return IsLightUnderCursor(l, c, x, y, nullptr, w, lv); }},
        {"marker", 2, 3,
         [&](CCamera* c, int x, int y, CSpaceVertex* w, int lv) { return IsMarkerUnderCursor(m, c, x, y, nullptr, w, lv); }},
        {"scene camera", 7, 20,
         [&](CCamera* c, int x, int y, CSpaceVertex* w, int lv) { return IsSceneCameraUnderCursor(s, c, x, y, nullptr, w, lv); }},
    };
    // Offsets in units of the kind's inside (i) or beyond (b) distance.
    struct Case {
        int level, ix, iy, bx, by, hit;
    } cases[] = {{1, 0, 0, 0, 0, 1}, {2, 1, -1, 0, 0, 1}, {3, -1, 1, 0, 0, 1}, {3, 0, 0, 1, 0, 0},
                 {3, 0, 0, 0, -1, 0}, {0, 0, 0, 0, 0, 0}, {4, 0, 0, 0, 0, 0}};
    for (const Kind& k : kinds) {
        for (const Case& c : cases) {
            const int x = 200 + c.ix * k.inside + c.bx * k.beyond;
            const int y = 200 + c.iy * k.inside + c.by * k.beyond;
            CSpaceVertex hit = P(-1, -1, -1);
            EXPECT_EQ(k.test(&top, x, y, &hit, c.level), c.hit) << k.name << " level " << c.level << " at " << x << ", " << y;
            const CSpaceVertex expected = c.hit ? at : P(-1, -1, -1);
            EXPECT_EQ(hit.x, expected.x) << k.name;
            EXPECT_EQ(hit.y, expected.y) << k.name;
            EXPECT_EQ(hit.z, expected.z) << k.name;
        }
        EXPECT_EQ(k.test(nullptr, 200, 200, nullptr, 3), 0) << k.name;
    }
    EXPECT_EQ(IsLightUnderCursor(nullptr, &top, 200, 200, nullptr, nullptr, 3), 0);
    EXPECT_EQ(IsMarkerUnderCursor(nullptr, &top, 200, 200, nullptr, nullptr, 3), 0);
    EXPECT_EQ(IsSceneCameraUnderCursor(nullptr, &top, 200, 200, nullptr, nullptr, 3), 0);
}
