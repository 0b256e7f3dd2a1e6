/*
 * Checks the driver calls that the engine issues for the contour of a water tool, in a 3D form for
 * the perspective view and a 2D form for the top view. The tests build an engine on a recording
 * fake driver, fill the contour, set a current camera and call one of the two draw methods, then
 * compare the recorded calls as text. Order counts in that text: open segments, closing segment,
 * points. The last test goes through the states in which no call may reach the driver.
 */
#include "WJEngine2/Engine/CEngine.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Modelling/CWaterTool.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/Engine/EngineTestSupport.h"
#include "tests/Engine/EngineWorldSupport.h"
#include "tests/support/FakeDriver.h"

namespace {

// An engine with a world of one object and a water tool collecting a
// contour.
struct ContourEngine {
    FakeDriver fake;
    CEngine engine;
    // The contour line is made by hand, so an empty list leaves a line with no points, which is a
    // different case from a null contour.
    ContourEngine(std::initializer_list<CSpaceVertex> points, bool withObject = true) {
        ExpectFrameSlots(fake);
        fake.Expect(&DriverTable::DrawPoint2DCurrentColour);
        engine.driverTable = fake.Table();
        engine.world = new CWorld;
        // The box matters by its presence: without an object in the world the contour is not
        // drawn, as the last test shows.
        if (withObject) AddBox(*engine.world, 1, P(0, 0, 0), 1.0f);
        engine.waterTool = new CWaterTool;
        engine.waterTool->m_contour = new CLine;
        for (const CSpaceVertex& p : points) engine.waterTool->m_contour->AddNewPointFromVector(p);
    }
    std::vector<std::string> Dumps() const {
        std::vector<std::string> out;
        for (const FakeDriverCall& call : fake.Calls()) out.push_back(call.Dump());
        return out;
    }
};

}  // namespace

// Three points give two open segments under a BeginDraw3D with 2, then the segment from point 3
// back to point 1 under a second BeginDraw3D with 1.
TEST(CEngineWaterContour, ThreePointsInThePerspectiveView) {
    ContourEngine f({P(1, 2, 3), P(4, 5, 6), P(7, 8, 9)});
    CCamera camera = PerspectiveCamera();
    f.engine.currentCamera = &camera;
    f.engine.DrawWaterContour3D();
    const std::vector<std::string> expected = {
        "BeginDraw3D(ptr, 2) {52, 230, 245}",
        "DrawLine3DCurrentColour(1, 2, 3, 4, 5, 6)",
        "DrawLine3DCurrentColour(4, 5, 6, 7, 8, 9)",
        "BeginDraw3D(ptr, 1) {52, 230, 245}",
        "DrawLine3DCurrentColour(7, 8, 9, 1, 2, 3)",
        "SetDrawColourAndSize(ptr, 2) {242, 230, 12}",
        "DrawPoint3DCurrentColour(1, 2, 3)",
        "DrawPoint3DCurrentColour(4, 5, 6)",
        "DrawPoint3DCurrentColour(7, 8, 9)",
    };
    EXPECT_EQ(f.Dumps(), expected);
}

TEST(CEngineWaterContour, ThreePointsInTheTopViewInScreenIntegers) {
    // Fractions are cut, not rounded: the x of 100.7 has to arrive as 100, not 101.
    ContourEngine f({AtPixel(100.7f, 100, 5), AtPixel(200, 100.2f), AtPixel(200, 200)});
    CCamera top = TopCamera();
    f.engine.currentCamera = &top;
    f.engine.DrawWaterContour2D();
    const std::vector<std::string> expected = {
        "BeginDraw3D(ptr, 2) {52, 230, 245}",
        "DrawLine2DCurrentColour(100, 100, 200, 100)",
        "DrawLine2DCurrentColour(200, 100, 200, 200)",
        "BeginDraw3D(ptr, 1) {52, 230, 245}",
        "DrawLine2DCurrentColour(200, 200, 100, 100)",
        "SetDrawColourAndSize(ptr, 2) {242, 230, 12}",
        "DrawPoint2DCurrentColour(100, 100)",
        "DrawPoint2DCurrentColour(200, 100)",
        "DrawPoint2DCurrentColour(200, 200)",
    };
    EXPECT_EQ(f.Dumps(), expected);
}

// There is no open segment here, yet the first BeginDraw3D is still issued. The closing segment
// runs from the last point to the first, which are the same point.
TEST(CEngineWaterContour, OnePointIsAZeroLengthSegmentAndAPoint) {
    ContourEngine f({P(1, 2, 3)});
    CCamera camera = PerspectiveCamera();
    f.engine.currentCamera = &camera;
    f.engine.DrawWaterContour3D();
    const std::vector<std::string> expected = {
        "BeginDraw3D(ptr, 2) {52, 230, 245}",
        "BeginDraw3D(ptr, 1) {52, 230, 245}",
        "DrawLine3DCurrentColour(1, 2, 3, 1, 2, 3)",
        "SetDrawColourAndSize(ptr, 2) {242, 230, 12}",
        "DrawPoint3DCurrentColour(1, 2, 3)",
    };
    EXPECT_EQ(f.Dumps(), expected);
}

TEST(CEngineWaterContour, NothingWithoutContourObjectsOrTheMatchingView) {
    // Each row spoils one condition and keeps the others as a drawn contour needs them, so an
    // unexpected call points to that condition.
    struct Row {
        const char* name;
        int points;
        bool object;
        bool tool;
        int viewType;
        bool threeD;
    } rows[] = {
        {"empty contour", 0, true, true, CCamera::kPerspective, true},
        {"world without objects", 3, false, true, CCamera::kPerspective, true},
        {"no water tool", 3, true, false, CCamera::kPerspective, true},
        {"3D form in the top view", 3, true, true, CCamera::kTop, true},
        {"2D form in the perspective view", 3, true, true, CCamera::kPerspective, false},
    };
    for (const Row& row : rows) {
        ContourEngine f({}, row.object);
        for (int i = 0; i < row.points; ++i) {
            f.engine.waterTool->m_contour->AddNewPointFromVector(P(static_cast<float>(i), 0, 0));
        }
        // The tool goes after the points are added, because the loop above reaches the contour
        // through it. The null tells the engine that there is no tool.
        if (!row.tool) {
            delete f.engine.waterTool;
            f.engine.waterTool = nullptr;
        }
        CCamera camera = TopCamera();
        camera.SetViewType(row.viewType);
        f.engine.currentCamera = &camera;
        if (row.threeD) {
            f.engine.DrawWaterContour3D();
        } else {
            f.engine.DrawWaterContour2D();
        }
        EXPECT_TRUE(f.fake.Calls().empty()) << row.name;
    }
    // A tool that never got a point has no contour line.
    ContourEngine f({});
    delete f.engine.waterTool->m_contour;
    f.engine.waterTool->m_contour = nullptr;
    CCamera camera = PerspectiveCamera();
    f.engine.currentCamera = &camera;
    f.engine.DrawWaterContour3D();
    EXPECT_TRUE(f.fake.Calls().empty());
}
