/*
 * Tests how the engine draws, labels and picks its move, rotation and scaling gizmos, with a fake
 * driver recording the drawing calls. GizmoEngine joins the fake, an engine and an oblique
 * perspective camera, and measures where the axes fall on the screen, so that cursors can be given
 * in pixels along or beside an axis. A drawing test sets the shown and highlight flags, calls a
 * draw method and reads the recorded calls back as groups or projected line ends. A picking test
 * passes a whole-pixel cursor to a pick method and compares the seven highlight flags left behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "tests/Engine/EngineTestSupport.h"
#include "tests/Engine/EngineWorldSupport.h"
#include "tests/support/FakeDriver.h"

namespace {

struct Pixel {
    float x, y;
};

// A perspective camera looking down at the origin from `distance` along
// (1, 1, 1): the three axes show 120 degrees apart.
CCamera ObliqueCamera(float distance) {
    CCamera camera;
    camera.horizontalLensAngle = camera.verticalLensAngle = 60.0f * DegToRadF;
    CVector3 direction(-0.57735027f, -0.57735027f, -0.57735027f);
    // Perpendicular to the direction, as the x and z products cancel, and without a y part, so the
    // world Y axis shows as a vertical line on the screen.
    CVector3 side(0.70710678f, 0.0f, -0.70710678f);
    side.Normalize();
    camera.SetOrientation(&direction, &side);
    // Stepping back from the origin against the view direction keeps the origin in the middle of
    // the view; a distance of 60 gives a position of about (34.6, 34.6, 34.6).
    camera.position = P(-direction.x * distance, -direction.y * distance, -direction.z * distance);
    camera.SetNearFar(1.0f, 100000.0f);
    camera.SetViewportWidth(800);
    camera.SetViewportHeight(600);
    camera.UpdateViewMatrix();
    camera.UpdateProjectionMatrix();
    return camera;
}

// Takes the vertex by value because ProjectToScreen overwrites it in place with the screen
// position.
Pixel Project(const CCamera& camera, CSpaceVertex p) {
    camera.ProjectToScreen(&p);
    return {p.x, p.y};
}

// The engine points to the camera inside the same object, so a GizmoEngine has to stay where it
// was built: the engine of a copy would still point to the first one's camera.
struct GizmoEngine {
    FakeDriver fake;
    CEngine engine;
    CCamera camera;
    Pixel centre{};
    Pixel axis[3]{};  // unit screen directions

    explicit GizmoEngine(float distance = 60.0f) : camera(ObliqueCamera(distance)) {
        ExpectFrameSlots(fake);
        engine.driverTable = fake.Table();
        engine.currentCamera = &camera;
        engine.transformGizmo.selectionCentre = P(0, 0, 0);
        centre = Project(camera, P(0, 0, 0));
        // A point 5 units along each axis gives its direction on the screen. The length is divided
        // out, so the directions do not depend on how many pixels 5 units take at the chosen
        // distance.
        const CSpaceVertex tips[3] = {P(5, 0, 0), P(0, 5, 0), P(0, 0, 5)};
        for (int a = 0; a < 3; ++a) {
            const Pixel t = Project(camera, tips[a]);
            const float dx = t.x - centre.x;
            const float dy = t.y - centre.y;
            const float length = std::sqrt(dx * dx + dy * dy);
            axis[a] = {dx / length, dy / length};
        }
    }
    // An integer cursor between 3.4 and 3.6 pixels beside the axis a's
    // screen line on the side of the sign, near `pixels` along it.
    Pixel Beside(int a, float pixels, float sign) const {
        const Pixel p = Along(a, pixels);
        // The pick methods take whole pixels, so an offset of exactly 3.5 can seldom be given; the
        // search tries 13 x 13 whole pixels until one falls in the narrow band.
        for (int dy = -6; dy <= 6; ++dy) {
            for (int dx = -6; dx <= 6; ++dx) {
                const float x = std::round(p.x) + static_cast<float>(dx);
                const float y = std::round(p.y) + static_cast<float>(dy);
                // The axis has length one, so this cross product is the distance from the axis
                // line in pixels and the dot product below is the distance along it. A sign of -1
                // makes the other side count as positive.
                const float across = sign * ((x - centre.x) * axis[a].y - (y - centre.y) * axis[a].x);
                const float along = (x - centre.x) * axis[a].x + (y - centre.y) * axis[a].y;
                if (across >= 3.4f && across <= 3.6f && std::fabs(along - pixels) < 4.0f) return {x, y};
            }
        }
        ADD_FAILURE() << "no pixel 3.5 pixels beside the axis";
        return p;
    }
    Pixel Along(int a, float pixels) const {
        return {centre.x + axis[a].x * pixels, centre.y + axis[a].y * pixels};
    }
    // The colour and size of each BeginDraw3D with the lines drawn after it.
    std::vector<std::string> Groups() const {
        std::vector<std::string> out;
        int lines = 0;
        for (const FakeDriverCall& call : fake.Calls()) {
            const std::string dump = call.Dump();
            if (dump.rfind("BeginDraw3D", 0) == 0) {
                // The line count of a group is complete only when the next group starts, so it is
                // appended here to the previous entry, and after the loop to the last one. Lines
                // drawn before the first BeginDraw3D are left out.
                if (!out.empty()) out.back() += " lines " + std::to_string(lines);
                out.push_back(dump.substr(std::string("BeginDraw3D(ptr, ").size()));
                lines = 0;
            } else if (dump.rfind("DrawLine3DCurrentColour", 0) == 0) {
                ++lines;
            }
        }
        if (!out.empty()) out.back() += " lines " + std::to_string(lines);
        return out;
    }
    int Lines() const { return static_cast<int>(fake.CallsOf(&DriverTable::DrawLine3DCurrentColour).size()); }
    std::vector<Pixel> LineEnds(int i) const {
        const FakeDriverCall call = fake.CallsOf(&DriverTable::DrawLine3DCurrentColour).at(static_cast<std::size_t>(i));
        return {Project(camera, P(static_cast<float>(call.Real(0)), static_cast<float>(call.Real(1)),
                                  static_cast<float>(call.Real(2)))),
                Project(camera, P(static_cast<float>(call.Real(3)), static_cast<float>(call.Real(4)),
                                  static_cast<float>(call.Real(5))))};
    }
    // The cursor cases below show the order: X, Y and Z at 0 to 2, the XZ plane at 4 and the inner
    // scaling triangle at 6.
    std::vector<int> Flags() const {
        return std::vector<int>(engine.transformGizmo.highlight, engine.transformGizmo.highlight + 7);
    }
};

float Distance(Pixel a, Pixel b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

// Each case draws in a fresh GizmoEngine, so recorded calls and flags cannot reach the next one.
// The move gizmo gives nine groups of one line, three to an axis, and a highlighted axis changes
// just the first of its three, to size 2 and the highlight colour. A ring is a single group of 26
// lines.
TEST(CEngineGizmos, DrawsInAxisAndHighlightColours) {
    struct Case {
        const char* name;
        std::function<void(CEngine&)> draw;
        // An index into the highlight flags; -1 leaves them clear.
        int highlight;
        std::vector<std::string> groups;
    } cases[] = {
        {"move", [](CEngine& e) { e.transformGizmo.moveShown = 1; e.DrawMoveGizmo(); }, -1,
         {"1) {255, 150, 40} lines 1", "1) {255, 150, 40} lines 1", "1) {255, 150, 40} lines 1",
          "1) {16, 255, 0} lines 1", "1) {16, 255, 0} lines 1", "1) {16, 255, 0} lines 1",
          "1) {16, 0, 255} lines 1", "1) {16, 0, 255} lines 1", "1) {16, 0, 255} lines 1"}},
        {"move, Y highlighted", [](CEngine& e) { e.transformGizmo.moveShown = 1; e.DrawMoveGizmo(); },
         CEngine::kHighlightY,
         {"1) {255, 150, 40} lines 1", "1) {255, 150, 40} lines 1", "1) {255, 150, 40} lines 1",
          "2) {215, 255, 60} lines 1", "1) {16, 255, 0} lines 1", "1) {16, 255, 0} lines 1",
          "1) {16, 0, 255} lines 1", "1) {16, 0, 255} lines 1", "1) {16, 0, 255} lines 1"}},
        {"rotation, Z highlighted",
         [](CEngine& e) { e.transformGizmo.rotationShown = 1; e.DrawRotationGizmo(); }, CEngine::kHighlightZ,
         {"1) {255, 150, 40} lines 26", "1) {16, 255, 0} lines 26", "2) {215, 255, 60} lines 26"}},
    };
    for (const Case& c : cases) {
        GizmoEngine f;
        if (c.highlight >= 0) f.engine.transformGizmo.highlight[c.highlight] = 1;
        c.draw(f.engine);
        EXPECT_EQ(f.Groups(), c.groups) << c.name;
    }
    GizmoEngine scaling;
    scaling.engine.transformGizmo.scalingShown = 1;
    scaling.engine.transformGizmo.highlight[CEngine::kHighlightUniform] = 1;
    scaling.engine.DrawScalingGizmo();
    EXPECT_EQ(scaling.Lines(), 18);
    // Three shafts in the axis colours, every triangle edge and spoke lit.
    const std::vector<std::string> groups = scaling.Groups();
    ASSERT_EQ(groups.size(), 18u);
    EXPECT_EQ(groups[0], "1) {255, 150, 40} lines 1");
    EXPECT_EQ(groups[3], "4) {215, 255, 60} lines 1");   // inner half edge
    EXPECT_EQ(groups[5], "1) {255, 150, 40} lines 1");   // outer half edge: plane XY not lit
    EXPECT_EQ(groups[17], "4) {215, 255, 60} lines 1");  // spoke
}

// The shaft runs from 7.5 to 45 pixels from the centre at both distances, so its size is fixed on
// the screen and not in the world. The stored offset belongs to a point 5 world units along the
// axis and does shrink as the camera moves away.
TEST(CEngineGizmos, TheMoveShaftKeepsItsPixelsAndTheOffsetsAreStored) {
    for (float distance : {60.0f, 6000.0f}) {
        GizmoEngine f(distance);
        f.engine.transformGizmo.moveShown = 1;
        f.engine.DrawMoveGizmo();
        ASSERT_EQ(f.Lines(), 9) << distance;
        const std::vector<Pixel> shaft = f.LineEnds(0);
        EXPECT_NEAR(Distance(shaft[0], f.centre), 7.5f, 0.3f) << distance;
        EXPECT_NEAR(Distance(shaft[1], f.centre), 45.0f, 0.3f) << distance;
        const Pixel tip = Project(f.camera, P(5, 0, 0));
        EXPECT_NEAR(f.engine.transformGizmo.axisScreenOffset[0][0], tip.x - f.centre.x, 1e-3f);
        EXPECT_NEAR(f.engine.transformGizmo.axisScreenOffset[0][1], tip.y - f.centre.y, 1e-3f);
    }
}

// The three gizmos are all shown and a stale flag is set, so the result has to come from the pick
// method called. The X shaft wins over the plane corner 15 pixels along; 2 pixels beside a shaft
// is still a hit, about 3.5 is a miss.
TEST(CEngineGizmos, CursorTests) {
    struct Case {
        const char* name;
        int gizmo;  // 0 move, 1 rotation, 2 scaling
        std::function<Pixel(const GizmoEngine&)> cursor;
        std::vector<int> flags;
    } cases[] = {
        {"move: X shaft", 0, [](const GizmoEngine& f) { return f.Along(0, 30); }, {1, 0, 0, 0, 0, 0, 0}},
        {"move: X shaft and the plane corner", 0, [](const GizmoEngine& f) { return f.Along(0, 15); },
         {1, 0, 0, 0, 0, 0, 0}},
        {"move: Z shaft", 0, [](const GizmoEngine& f) { return f.Along(2, 40); }, {0, 0, 1, 0, 0, 0, 0}},
        // On the side away from the plane handles.
        {"move: 3.5 pixels beside the X shaft", 0, [](const GizmoEngine& f) { return f.Beside(0, 40, -1.0f); },
         {0, 0, 0, 0, 0, 0, 0}},
        {"move: 2 pixels beside the Y shaft", 0,
         [](const GizmoEngine& f) {
             const Pixel p = f.Along(1, 30);
             // The Y axis shows vertical, so a shift in x goes straight across it.
             return Pixel{p.x + 2.0f, p.y};
         },
         {0, 1, 0, 0, 0, 0, 0}},
        {"move: nothing", 0, [](const GizmoEngine& f) { return Pixel{f.centre.x + 200, f.centre.y + 200}; },
         {0, 0, 0, 0, 0, 0, 0}},
        {"scaling: inside shaft", 2, [](const GizmoEngine& f) { return f.Along(1, 30); }, {0, 1, 0, 0, 0, 0, 0}},
        {"scaling: inner triangle", 2,
         [](const GizmoEngine& f) {
             const Pixel a = f.Along(0, 15);
             const Pixel b = f.Along(1, 15);
             return Pixel{(a.x + b.x) / 2, (a.y + b.y) / 2};
         },
         {0, 0, 0, 0, 0, 0, 1}},
        {"scaling: outer XZ edge", 2,
         [](const GizmoEngine& f) {
             // The midpoint between the points 22.5 pixels along X and Z sets the XZ flag alone;
             // the same construction at 15 pixels above sets the uniform one.
             const Pixel a = f.Along(0, 22.5f);
             const Pixel b = f.Along(2, 22.5f);
             return Pixel{(a.x + b.x) / 2, (a.y + b.y) / 2};
         },
         {0, 0, 0, 0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        GizmoEngine f;
        CEngine::STransformGizmoState& g = f.engine.transformGizmo;
        g.moveShown = g.rotationShown = g.scalingShown = 1;
        g.highlight[3] = 1;  // every test clears the flags first
        const Pixel p = c.cursor(f);
        const int x = static_cast<int>(std::lround(p.x));
        const int y = static_cast<int>(std::lround(p.y));
        if (c.gizmo == 0) f.engine.PickMoveGizmoAxis(&f.camera, x, y);
        if (c.gizmo == 2) f.engine.PickScalingGizmoAxis(&f.camera, x, y);
        EXPECT_EQ(f.Flags(), c.flags) << c.name << " at " << x << ", " << y;
    }
}

TEST(CEngineGizmos, RingsAreHitWithinFourPixels) {
    GizmoEngine f;
    CEngine::STransformGizmoState& g = f.engine.transformGizmo;
    g.rotationShown = 1;
    // Drawing comes first because the test takes the first segment from the ringStart it stores.
    f.engine.DrawRotationGizmo();
    // The middle of the X ring's first segment, 3.5 pixels off it.
    CVector3 start(g.ringStart[0].x, g.ringStart[0].y, g.ringStart[0].z);
    CVector3 next = start;
    // The turn is about a line through the world origin, which is the ring's own axis because the
    // selection centre is the origin. A step of 14 degrees agrees with 26 lines a ring: 25 steps
    // reach 350, 26 reach 364.
    CVector3(1, 0, 0).RotateVector(&next, 14.0f);
    const Pixel a = Project(f.camera, P(start.x, start.y, start.z));
    const Pixel b = Project(f.camera, P(next.x, next.y, next.z));
    const float length = Distance(a, b);
    // The segment's direction turned by a right angle and scaled to length one, so a factor of 3.5
    // moves the cursor 3.5 pixels off the line before rounding.
    const Pixel normal{-(b.y - a.y) / length, (b.x - a.x) / length};
    const Pixel mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
    for (float side : {1.0f, -1.0f}) {
        f.engine.PickRotationGizmoAxis(&f.camera, static_cast<int>(std::lround(mid.x + side * 3.5f * normal.x)),
                                       static_cast<int>(std::lround(mid.y + side * 3.5f * normal.y)));
        EXPECT_EQ(f.Flags(), (std::vector<int>{1, 0, 0, 0, 0, 0, 0})) << side;
    }
    // A cursor far from the rings has to clear the X flag left by the hits above.
    f.engine.PickRotationGizmoAxis(&f.camera, static_cast<int>(f.centre.x) + 300, static_cast<int>(f.centre.y));
    EXPECT_EQ(f.Flags(), (std::vector<int>{0, 0, 0, 0, 0, 0, 0}));
}

// A label is a colour call followed by a text call, so three labels give six calls with the
// colours at 0, 2 and 4. The uniform flag lights all three.
TEST(CEngineGizmos, LabelsFollowTheHighlight) {
    GizmoEngine f;
    CEngine::STransformGizmoState& g = f.engine.transformGizmo;
    g.scalingShown = 1;
    g.highlight[CEngine::kHighlightUniform] = 1;
    f.engine.DrawScalingGizmoLabels();
    std::vector<std::string> dumps;
    for (const FakeDriverCall& call : f.fake.Calls()) dumps.push_back(call.Dump());
    ASSERT_EQ(dumps.size(), 6u);
    EXPECT_EQ(dumps[0], "SetDrawColourRGBA(215, 255, 60, 1)");
    EXPECT_EQ(dumps[2], "SetDrawColourRGBA(215, 255, 60, 1)");
    EXPECT_EQ(dumps[4], "SetDrawColourRGBA(215, 255, 60, 1)");
    // The label stands 50 pixels along the axis, and its coordinates are cut to whole pixels, not
    // rounded: 412.9 would be written as 412.
    const Pixel x = f.Along(0, 50);
    EXPECT_EQ(dumps[1], "DrawText(" + std::to_string(static_cast<int>(x.x)) + ", " +
                            std::to_string(static_cast<int>(x.y)) + ", \"x\", 3)");

    // The move labels light only the highlighted axis and its planes.
    f.fake.ClearCalls();
    g.moveShown = 1;
    g.highlight[CEngine::kHighlightUniform] = 0;
    g.highlight[CEngine::kHighlightYZ] = 1;
    f.engine.DrawMoveGizmoLabels();
    dumps.clear();
    for (const FakeDriverCall& call : f.fake.Calls()) dumps.push_back(call.Dump());
    ASSERT_EQ(dumps.size(), 6u);
    EXPECT_EQ(dumps[0], "SetDrawColourRGBA(255, 150, 40, 1)");
    EXPECT_EQ(dumps[2], "SetDrawColourRGBA(215, 255, 60, 1)");
    EXPECT_EQ(dumps[4], "SetDrawColourRGBA(215, 255, 60, 1)");

    // Orthographic views show no labels.
    f.fake.ClearCalls();
    CCamera top = TopCamera();
    f.engine.currentCamera = &top;
    f.engine.DrawMoveGizmoLabels();
    EXPECT_TRUE(f.fake.Calls().empty());
}

TEST(CEngineGizmos, ACentreBehindTheCameraGivesNothing) {
    GizmoEngine f;
    CEngine::STransformGizmoState& g = f.engine.transformGizmo;
    g.moveShown = g.rotationShown = g.scalingShown = 1;
    g.selectionCentre = P(-100, 100, -141);
    f.engine.DrawMoveGizmo();
    f.engine.DrawRotationGizmo();
    f.engine.DrawScalingGizmo();
    f.engine.DrawMoveGizmoLabels();
    f.engine.DrawRotationGizmoLabels();
    f.engine.DrawScalingGizmoLabels();
    // The fake keeps the calls of all six draws, so one count covers the three gizmos and the next
    // check the three sets of labels.
    EXPECT_EQ(f.Lines(), 0);
    EXPECT_TRUE(f.fake.CallsOf(&DriverTable::DrawText).empty());
    f.engine.PickMoveGizmoAxis(&f.camera, 400, 300);
    f.engine.PickScalingGizmoAxis(&f.camera, 400, 300);
    f.engine.PickRotationGizmoAxis(&f.camera, 400, 300);
    EXPECT_EQ(f.Flags(), (std::vector<int>{0, 0, 0, 0, 0, 0, 0}));
}
