// A light standing on the ground, picked in the top view: anywhere on its
// marker as the view draws it, ahead of the ground under it.
#include <gtest/gtest.h>

#include "WJEngine2/Curves/CLight.h"
#include "WJEngine2/Editing/LightMarker.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/Engine/EngineTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/WorldFixtures.h"

namespace {

TEST(CEnginePickingLights, AClickOnTheMarkerPicksTheLightAheadOfTheGround) {
    LogCapture log;
    CEngine engine;
    engine.Init();
    ASSERT_NE(engine.world, nullptr);
    // 10 pixels a unit: the marker is drawn 20 pixels high, 10 each side of
    // the light at pixel (410, 290); the ground covers pixels 400..440 x
    // 260..300 (4 x 4 unit quads from the origin).
    CCamera top = ScaledTopCamera(10.0f);
    CWJObject* ground = AddFlatGridObject(*engine.world, 4, 0.0f, 0.0f, 0.0f);
    ASSERT_NE(ground, nullptr);
    ground->m_secondView = 1;
    CLight* light = engine.world->CreateNewLight();
    light->SetPosition(P(1.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(LightMarkerScale(&top, light->m_position), 2.0f);

    const struct {
        int x, y, kind;
    } cases[] = {
        {410, 290, 7},  // its centre
        {418, 298, 7},  // a base corner, beyond the small cursor's glyph
        {402, 282, 7},  // within the marker's square
        {421, 290, 6},  // beside the marker: the ground
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine.PickAtCursor(&top, c.x, c.y, 1), c.kind) << c.x << ", " << c.y;
        EXPECT_EQ(engine.pickedItem == light, c.kind == 7) << c.x << ", " << c.y;
    }
    // Seen close, the marker keeps its one unit.
    CCamera close = ScaledTopCamera(40.0f);
    EXPECT_FLOAT_EQ(LightMarkerScale(&close, light->m_position), 1.0f);
}

}  // namespace
