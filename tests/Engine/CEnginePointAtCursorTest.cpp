/*
 * Checks how the engine turns a cursor position into a point, either the nearest mesh vertex in
 * the whole world or a point on one given polygon. FindPolygonVertexAtCursor projects vertices to
 * the screen, keeps those close to the cursor and returns the one nearest the viewer.
 * GetPointOnPolygonAtCursor tries the polygon's vertices first and then the camera's pick ray,
 * which must be built for the same cursor beforehand. Outputs start at -1, so an untouched result
 * can be told from a found one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/Engine/EngineTestSupport.h"
#include "tests/Engine/EngineWorldSupport.h"
#include "tests/support/WorldFixtures.h"

namespace {

// Looking along +z far enough for the grids below.
CCamera DeepPerspective() {
    CCamera camera = LookingAlongZ();
    // The far limit has to lie beyond the deepest grid used here, whose last vertices are at z =
    // 1024.
    camera.SetNearFar(1.0f, 5000.0f);
    return camera;
}

// Exact comparison is intended: a found vertex must come back with its stored coordinates, not
// with values recomputed from the screen.
bool Same(const CVector3& v, float x, float y, float z) { return v.x == x && v.y == y && v.z == z; }

std::vector<float> Positions(const CPolygon* polygon) {
    // The coordinates are copied out, so a list taken before a call still shows the old state
    // afterwards.
    std::vector<float> out;
    for (int i = 0; i < polygon->GetVertexNum(); ++i) {
        const CSpaceVertex* p = polygon->GetSpaceVertex(i);
        out.insert(out.end(), {p->x, p->y, p->z});
    }
    return out;
}

class CEnginePointAtCursor : public ::testing::Test {
protected:
    CEngine engine;
    CVector3 out{-1.0f, -1.0f, -1.0f};
    void SetUp() override { engine.world = new CWorld; }
};

}  // namespace

TEST_F(CEnginePointAtCursor, AVertexIsACandidateStrictlyWithinSixPixels) {
    const CCamera camera = ScaledTopCamera(20.0f);
    float sx = 0.0f;
    float sy = 0.0f;
    const CSpaceVertex unit = P(1, 0, 0);
    camera.WorldToScreen(&unit, &sx, &sy);
    // These two checks fix the scale for the cases below: the origin shows at (400, 300) and one
    // unit along x is 20 pixels.
    ASSERT_EQ(sx, 420.0f);
    ASSERT_EQ(sy, 300.0f);

    struct Case {
        float cornerX;  // the grid's first vertex shows at 400 + 20 cornerX
        int x, y;
        // The distance is measured as a circle. At (404, 296) it is about 5.7 and counts, while
        // (405, 295) is 5 off on both axes but about 7.1 away. A corner at 0.005 shows at 400.1,
        // which brings the cursor at 406 from exactly 6 down to 5.9.
        bool found;
    } cases[] = {{0.0f, 406, 300, false}, {0.005f, 406, 300, true}, {0.0f, 400, 294, false},
                 {0.0f, 404, 296, true},  {0.0f, 405, 295, false},   {0.0f, 410, 290, false}};
    for (const Case& c : cases) {
        CEngine local;
        local.world = new CWorld;
        AddFlatGridObject(*local.world, 1, c.cornerX, 0.0f, 0.0f);
        out = CVector3(-1.0f, -1.0f, -1.0f);
        CCamera view = camera;
        EXPECT_EQ(local.FindPolygonVertexAtCursor(&view, c.x, c.y, &out), c.found) << c.cornerX << " " << c.x;
        if (c.found) {
            EXPECT_TRUE(Same(out, c.cornerX, 0.0f, 0.0f)) << c.cornerX << " " << c.x;
        } else {
            EXPECT_TRUE(Same(out, -1.0f, -1.0f, -1.0f)) << c.cornerX << " " << c.x;
        }
    }
}

TEST_F(CEnginePointAtCursor, TheVertexNearestTheViewerWinsWhateverTheObjectOrder) {
    for (bool nearFirst : {true, false}) {
        CEngine local;
        local.world = new CWorld;
        // Both grids show their first column along the screen's centre.
        AddFlatGridObject(*local.world, 1, 0.0f, nearFirst ? 10.0f : 20.0f, 0.0f);
        // The fourth argument is the grid's z, as the expected point (0, 0, 10) shows. Swapping
        // the two depths puts the nearer grid first in one round and last in the other.
        AddFlatGridObject(*local.world, 1, 0.0f, nearFirst ? 20.0f : 10.0f, 0.0f);
        CCamera camera = DeepPerspective();
        out = CVector3(-1.0f, -1.0f, -1.0f);
        EXPECT_TRUE(local.FindPolygonVertexAtCursor(&camera, 400, 300, &out)) << nearFirst;
        EXPECT_TRUE(Same(out, 0.0f, 0.0f, 10.0f)) << nearFirst;
    }
}

TEST_F(CEnginePointAtCursor, BeyondManyCandidatesTheNearestIsStillFound) {
    // 625 far vertices within 5 pixels, each a candidate several times,
    // walked before the one nearer vertex of the second object.
    AddFlatGridObject(*engine.world, 24, -12.0f, 1000.0f, 0.0f);
    // The near grid is added last, so a search that stopped collecting after some number of
    // candidates would miss it and return a vertex at z = 1000 or more.
    AddFlatGridObject(*engine.world, 1, 0.0f, 500.0f, 0.0f);
    CCamera camera = DeepPerspective();
    EXPECT_TRUE(engine.FindPolygonVertexAtCursor(&camera, 400, 300, &out));
    EXPECT_TRUE(Same(out, 0.0f, 0.0f, 500.0f));
}

TEST_F(CEnginePointAtCursor, MonopolisticModeSkipsPatchesThatAreNotMembers) {
    CWJObject* object = AddFlatGridObject(*engine.world, 1, 0.0f, 0.0f, 0.0f);
    ASSERT_NE(object, nullptr);
    CCamera camera = ScaledTopCamera(20.0f);
    engine.monopolisticMode = 1;
    EXPECT_FALSE(engine.FindPolygonVertexAtCursor(&camera, 400, 300, &out));
    EXPECT_TRUE(Same(out, -1.0f, -1.0f, -1.0f));
    // Camera, cursor and grid stay the same, so this membership mark alone turns the miss above
    // into a hit.
    object->GetPatch(0)->m_monopolistic = 1;
    EXPECT_TRUE(engine.FindPolygonVertexAtCursor(&camera, 400, 300, &out));
    EXPECT_TRUE(Same(out, 0.0f, 0.0f, 0.0f));

    // A vertex outside the perspective view (here behind the camera, in line
    // with the screen's centre) is never returned.
    CEngine behind;
    behind.world = new CWorld;
    AddFlatGridObject(*behind.world, 1, 0.0f, -10.0f, 0.0f);
    CCamera perspective = DeepPerspective();
    EXPECT_FALSE(behind.FindPolygonVertexAtCursor(&perspective, 400, 300, &out));
    // Nothing without a camera, a world or an output.
    EXPECT_FALSE(engine.FindPolygonVertexAtCursor(nullptr, 400, 300, &out));
    EXPECT_FALSE(engine.FindPolygonVertexAtCursor(&camera, 400, 300, nullptr));
    CEngine empty;
    EXPECT_FALSE(empty.FindPolygonVertexAtCursor(&camera, 400, 300, &out));
}

TEST_F(CEnginePointAtCursor, APolygonPointPrefersAVertexAndLeavesThePolygonUnchanged) {
    CWJObject* object = AddFlatGridObject(*engine.world, 2, 0.0f, 0.0f, 0.0f);
    ASSERT_NE(object, nullptr);
    CPolygon* polygon = object->GetPatch(0)->GetPolygonsGrid()->GetPolygon(0);
    ASSERT_NE(polygon, nullptr);
    const std::vector<float> before = Positions(polygon);
    // The polygon is stored at the origin and only this matrix moves it, so its first corner shows
    // at 400 + 20 × 5 = 500.
    CMatrix4 placed = Translation(5.0f, 0.0f, 0.0f);
    CCamera camera = ScaledTopCamera(20.0f);
    struct Case {
        int x, y, result;
        float wx, wz;
    } cases[] = {
        {502, 298, 1, 5.0f, 0.0f},   // the vertex at (500, 300), though the ray meets the polygon
        {510, 290, 1, 5.5f, 0.5f},   // no vertex near: the ray's point
        {503, 300, 1, 5.15f, 0.0f},  // just outside the vertex window: the ray's point
        {530, 290, 0, 0.0f, 0.0f},   // beyond the polygon
    };
    // The second round would go wrong if a call left the polygon moved, because the matrix would
    // then shift it twice.
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            // The ray belongs to one cursor position, so it is rebuilt for each case before the
            // engine uses it.
            camera.BuildPickRay(static_cast<float>(c.x), static_cast<float>(c.y));
            out = CVector3(-1.0f, -1.0f, -1.0f);
            EXPECT_EQ(engine.GetPointOnPolygonAtCursor(&placed, &camera, c.x, c.y, polygon, &out), c.result)
                << c.x << ", " << c.y;
            if (c.result != 0) {
                EXPECT_NEAR(out.x, c.wx, 1e-4f) << c.x << ", " << c.y;
                EXPECT_NEAR(out.y, 0.0f, 1e-4f);
                EXPECT_NEAR(out.z, c.wz, 1e-4f) << c.x << ", " << c.y;
            }
        }
    }
    EXPECT_EQ(Positions(polygon), before);
    EXPECT_EQ(engine.GetPointOnPolygonAtCursor(nullptr, &camera, 502, 298, polygon, &out), 0);
    EXPECT_EQ(engine.GetPointOnPolygonAtCursor(&placed, &camera, 502, 298, nullptr, &out), 0);
}
