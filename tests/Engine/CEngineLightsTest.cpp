#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WJEngine2/Curves/CLight.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/Engine/EngineTestSupport.h"
#include "tests/Engine/EngineWorldSupport.h"
#include "tests/support/FakeDriver.h"

namespace {

struct LightEngine {
    FakeDriver fake;
    CEngine engine;
    LightEngine() {
        ExpectFrameSlots(fake);
        fake.Expect(&DriverTable::DrawPoint2DCurrentColour);
        engine.driverTable = fake.Table();
        engine.world = new CWorld;
    }
    CLight* Add(CSpaceVertex at, bool selected, bool disabled = false) {
        CLight* light = engine.world->CreateNewLight();
        light->SetPosition(at);
        light->m_selected = selected ? 1 : 0;
        light->m_disabled = disabled ? 1 : 0;
        return light;
    }
    std::vector<std::string> Dumps() const {
        std::vector<std::string> out;
        for (const FakeDriverCall& call : fake.Calls()) out.push_back(call.Dump());
        return out;
    }
    // The colour and size of each BeginDraw3D, and the 3D lines after it.
    std::vector<std::string> Groups() const {
        std::vector<std::string> out;
        int lines = 0;
        for (const FakeDriverCall& call : fake.Calls()) {
            const std::string dump = call.Dump();
            if (dump.rfind("BeginDraw3D", 0) == 0) {
                if (!out.empty()) out.back() += " lines " + std::to_string(lines);
                out.push_back(dump);
                lines = 0;
            } else if (dump.rfind("DrawLine3DCurrentColour", 0) == 0) {
                ++lines;
            }
        }
        if (!out.empty()) out.back() += " lines " + std::to_string(lines);
        return out;
    }
};

}  // namespace

// At 10 pixels a unit the one-unit marker is drawn twice as large: 20
// pixels high, clear of the small cursor's glyph.
TEST(CEngineLights, OrthographicMarkersInTwoGroups) {
    LightEngine f;
    CCamera top = ScaledTopCamera(10.0f);
    f.engine.currentCamera = &top;
    // Disabled but unselected: drawn in the enabled colour here.
    f.Add(P(0, 0, 0), false, true);
    f.Add(P(10, 0, 0), true);
    f.Add(P(3000, 0, 0), false);  // at the far distance: not drawn
    f.engine.DrawLights2D();
    const std::vector<std::string> expected = {
        "BeginDraw3D(ptr, 2) {234, 252, 107}",
        "SetDrawColourAndSize(ptr, 4) {234, 252, 107}",
        "DrawLine2DCurrentColour(400, 290, 410, 310)",
        "DrawLine2DCurrentColour(410, 310, 390, 310)",
        "DrawLine2DCurrentColour(390, 310, 400, 290)",
        "DrawLine2DCurrentColour(400, 300, 400, 290)",
        "DrawLine2DCurrentColour(400, 300, 410, 310)",
        "DrawLine2DCurrentColour(400, 300, 390, 310)",
        "DrawPoint2DCurrentColour(400, 300)",
        "BeginDraw3D(ptr, 3) {255, 10, 10}",
        "SetDrawColourAndSize(ptr, 6) {255, 10, 10}",
        "DrawLine2DCurrentColour(500, 290, 510, 310)",
        "DrawLine2DCurrentColour(510, 310, 490, 310)",
        "DrawLine2DCurrentColour(490, 310, 500, 290)",
        "DrawLine2DCurrentColour(500, 300, 500, 290)",
        "DrawLine2DCurrentColour(500, 300, 510, 310)",
        "DrawLine2DCurrentColour(500, 300, 490, 310)",
        "DrawPoint2DCurrentColour(500, 300)",
        "EndDraw3D()",
    };
    EXPECT_EQ(f.Dumps(), expected);
}

TEST(CEngineLights, NothingWithoutTheSwitchCameraOrLights) {
    LightEngine f;
    CCamera top = TopCamera();
    f.engine.DrawLights2D();  // no camera
    f.engine.currentCamera = &top;
    f.engine.DrawLights2D();  // no lights
    f.Add(P(0, 0, 0), false);
    f.engine.displayClasses[CEngine::kAdditionObjects].visible = 0;
    f.engine.DrawLights2D();
    f.engine.DrawLights3D();
    EXPECT_TRUE(f.fake.Calls().empty());
}

TEST(CEngineLights, PerspectiveMarkersTurnAndSelectedSpotsShowTheirCone) {
    LightEngine f;
    CCamera camera = PerspectiveCamera();
    f.engine.currentCamera = &camera;
    CLight* plain = f.Add(P(0, 0, 0), false);
    plain->m_spotLight = 1;
    plain->m_direction = CVector3(0, 0, 2);
    plain->m_radius = 5.0f;
    f.Add(P(5, 0, 0), false, true);
    CLight* spot = f.Add(P(0, 0, 20), true, true);
    spot->m_spotLight = 1;
    f.Add(P(0, 3000, 0), true);  // at the far distance
    f.engine.DrawLights3D();
    // Enabled: marker and direction; disabled: marker; selected spot: marker,
    // direction, 8 cone lines, 4 ring lines, 3 circles of 24.
    const std::vector<std::string> expected = {
        "BeginDraw3D(ptr, 2) {234, 252, 107} lines 7",
        "BeginDraw3D(ptr, 2) {170, 170, 170} lines 6",
        "BeginDraw3D(ptr, 3) {255, 10, 10} lines 91",
    };
    EXPECT_EQ(f.Groups(), expected);
    EXPECT_EQ(f.fake.CallsOf(&DriverTable::DrawPoint3DCurrentColour).size(), 3u);
    EXPECT_EQ(f.fake.CallsOf(&DriverTable::EndDraw3D).size(), 1u);
    // The enabled spot's direction: radius 5 along its normalised direction;
    // its apex (0, 0.5, 0) turned from (0, -1, 0) onto +z lies at -z.
    bool direction = false;
    bool apex = false;
    for (const FakeDriverCall& call : f.fake.CallsOf(&DriverTable::DrawLine3DCurrentColour)) {
        if (call.Dump() == "DrawLine3DCurrentColour(0, 0, 0, 0, 0, 5)") direction = true;
        if (std::abs(call.Real(0)) < 1e-5 && std::abs(call.Real(1)) < 1e-5 && std::abs(call.Real(2) + 0.5) < 1e-5)
            apex = true;
    }
    EXPECT_TRUE(direction);
    EXPECT_TRUE(apex);
}

// A null entry in the light index ends each colour group: the lights after
// it are drawn in no group, in neither view.
TEST(CEngineLights, ANullEntryEndsEachGroup) {
    for (bool perspective : {false, true}) {
        LightEngine f;
        CCamera camera = perspective ? PerspectiveCamera() : TopCamera();
        f.engine.currentCamera = &camera;
        for (int copy = 0; copy < 2; ++copy) {
            const float z = copy == 0 ? 0.0f : 10.0f;
            f.Add(P(0, 0, z), false);
            f.Add(P(4, 0, z), false, true);
            f.Add(P(8, 0, z), true);
        }
        ASSERT_EQ(f.engine.world->CalcLightNum(), 6);
        f.engine.world->lightIndex[3] = nullptr;  // the list still owns the light
        perspective ? f.engine.DrawLights3D() : f.engine.DrawLights2D();
        const std::size_t points = perspective ? f.fake.CallsOf(&DriverTable::DrawPoint3DCurrentColour).size()
                                               : f.fake.CallsOf(&DriverTable::DrawPoint2DCurrentColour).size();
        EXPECT_EQ(points, 3u) << (perspective ? "perspective" : "top");
        EXPECT_EQ(f.fake.CallsOf(&DriverTable::BeginDraw3D).size(), perspective ? 3u : 2u);
        EXPECT_EQ(f.fake.CallsOf(&DriverTable::EndDraw3D).size(), 1u);
    }
}
