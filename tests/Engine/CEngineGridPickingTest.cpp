#include <gtest/gtest.h>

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

// A 2 x 2 flat grid at the origin seen by the top view at 20 pixels a unit:
// world (x, y, z) shows at pixel (400 + 20 x, 300 - 20 z).
class CEngineGridPicking : public ::testing::Test {
protected:
    CEngine engine;
    CCamera camera = ScaledTopCamera(20.0f);
    CPolygon* polygon = nullptr;
    CSpaceVertex screen = P(-1, -1, -1);
    CSpaceVertex point = P(-1, -1, -1);

    void SetUp() override {
        engine.world = new CWorld;
        CWJObject* object = AddFlatGridObject(*engine.world, 2, 0.0f, 0.0f, 0.0f);
        ASSERT_NE(object, nullptr);
        polygon = object->GetPatch(0)->GetPolygonsGrid()->GetPolygon(0);
        ASSERT_NE(polygon, nullptr);
    }
};

}  // namespace

TEST_F(CEngineGridPicking, ThePickRayMeetsThePlacedPolygonUnlessItIsHidden) {
    CMatrix4 placed = Translation(5.0f, 1.0f, 0.0f);
    struct Case {
        int x, y;
        std::uint8_t hidden, closedOperated;
        bool hit;
    } cases[] = {{510, 290, 0, 0, true}, {530, 290, 0, 0, false}, {510, 290, 1, 0, false},
                 {510, 290, 1, 1, true}, {410, 290, 0, 0, false}};
    for (const Case& c : cases) {
        polygon->m_closed = c.hidden;
        engine.closedPolygonsOperation = c.closedOperated;
        camera.BuildPickRay(static_cast<float>(c.x), static_cast<float>(c.y));
        point = P(-1, -1, -1);
        EXPECT_EQ(engine.IsPolygonUnderCursor(&placed, &camera, polygon, 0, 0, &screen, &point), c.hit)
            << c.x << " hidden " << int(c.hidden);
        if (c.hit) {
            EXPECT_NEAR(point.x, 5.5f, 1e-4f);
            EXPECT_NEAR(point.y, 1.0f, 1e-4f);
            EXPECT_NEAR(point.z, 0.5f, 1e-4f);
        } else {
            EXPECT_EQ(point.x, -1.0f);
        }
    }
    EXPECT_FALSE(engine.IsPolygonUnderCursor(nullptr, &camera, polygon, 0, 0, &screen, &point));
    EXPECT_FALSE(engine.IsPolygonUnderCursor(&placed, nullptr, polygon, 0, 0, &screen, &point));
    EXPECT_FALSE(engine.IsPolygonUnderCursor(&placed, &camera, nullptr, 0, 0, &screen, &point));
}

TEST_F(CEngineGridPicking, TheVertexTestGivesTheFirstStoredVertexInTheWindow) {
    // The polygon's corners show at (400, 300), (400, 280), (420, 280), (420, 300).
    struct Case {
        int x, y;
        std::uint8_t hidden, closedOperated;
        bool hit;
        float sx, sy, vx, vz;
    } cases[] = {
        {402, 298, 0, 0, true, 400, 300, 0, 0},  {419, 282, 0, 0, true, 420, 280, 1, 1},
        {403, 300, 0, 0, false, 0, 0, 0, 0},     {410, 290, 0, 0, false, 0, 0, 0, 0},
        {402, 298, 1, 1, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        polygon->m_closed = c.hidden;
        engine.closedPolygonsOperation = c.closedOperated;
        screen = point = P(-1, -1, -1);
        EXPECT_EQ(engine.IsPolygonVertexUnderCursor(&camera, polygon, c.x, c.y, &screen, &point), c.hit)
            << c.x << ", " << c.y;
        if (c.hit) {
            EXPECT_FLOAT_EQ(screen.x, c.sx);
            EXPECT_FLOAT_EQ(screen.y, c.sy);
            EXPECT_FLOAT_EQ(screen.z, 0.0f);
            EXPECT_FLOAT_EQ(point.x, c.vx);
            EXPECT_FLOAT_EQ(point.z, c.vz);
        } else {
            EXPECT_EQ(point.x, -1.0f);
        }
    }
    EXPECT_FALSE(engine.IsPolygonVertexUnderCursor(nullptr, polygon, 400, 300, &screen, &point));
    EXPECT_FALSE(engine.IsPolygonVertexUnderCursor(&camera, nullptr, 400, 300, &screen, &point));
}
