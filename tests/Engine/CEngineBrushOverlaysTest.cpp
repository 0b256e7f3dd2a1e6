/*
 * Checks the brush overlays and arrows that CEngine draws by comparing the calls that reach a fake
 * driver with expected pixels, sizes, colours and order. The fixture prepares an engine with one
 * small grid object, a brush and a set of tools; a test then picks the top or the perspective
 * camera, changes a few fields, calls a Draw member and reads the recorded calls back as points
 * and lines. An overlay's output is treated as a fixed sequence, so many checks address its parts
 * by index: highlighted points, centre point, arms, ring, heading chords, arrow. The driver
 * entries a drawing may use are named before the Draw call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "WJEngine2/Curves/CSplineSurface.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Modelling/CHillsTool.h"
#include "WJEngine2/Modelling/CNoiseTool.h"
#include "WJEngine2/Modelling/CObjectInsertionTool.h"
#include "WJEngine2/Modelling/CSplineHeightTool.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Tools/CSelectionBrushTool.h"
#include "WJEngine2/Tools/CShadowingBrushTool.h"
#include "WJEngine2/Tools/CTexCoordGeneratorTool.h"
#include "WJEngine2/Tools/CTextureMaterialTool.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/Engine/EngineTestSupport.h"
#include "tests/Engine/EngineWorldSupport.h"
#include "tests/support/WorldFixtures.h"

namespace {

// Colour of the highlighted points, the centre point and its arms; kRing colours the ring, the
// heading chords and the arrow. Size tells parts of one colour apart: 3 for a highlighted point
// against 5 for the centre, 3 for the ring against 2 for chords and arrow.
const Rgb kPoint{255, 110, 20};
const Rgb kRing{255, 150, 30};

using Member = void (CEngine::*)();

// A brush at (0.5, 0, 0.5) of radius 10 with the identity orientation and
// normal (0, 1, 0) over a flat 2 x 2 grid from (0.5, 0.5), whose nine
// vertices the last stroke took (source mark); the top view maps world (x, z)
// to pixel (400 + x, 300 - z).
class CEngineBrushOverlays : public ::testing::Test {
public:
    // Declared before engine so that it is destroyed after it, since engine.driverTable is taken
    // from this fake.
    FakeDriver fake;
    CEngine engine;
    CCamera top = TopCamera();
    CCamera perspective = PerspectiveCamera();
    // Belongs to the current engine.world. SetUp replaces both together, so it must not be used
    // once that world has been deleted.
    CWJObject* object = nullptr;

    // Also starts a case afresh: the old world and tools go first.
    void SetUp() override {
        // The first run relies on these pointers being null or owned, as delete on null does
        // nothing. On a repeat run they hold the objects made further down, so a test that deletes
        // a tool by hand must also null its pointer, or the delete here would free it twice.
        delete engine.world;
        delete engine.splineHeightTool;
        delete engine.noiseTool;
        delete engine.hillsTool;
        delete engine.objectInsertionTool;
        delete engine.selectionBrushTool;
        delete engine.shadowingBrushTool;
        delete engine.texCoordGeneratorTool;
        delete engine.textureMaterialTool;
        engine.monopolisticMode = 0;
        engine.brushOrientation.SetIdentity();
        engine.driverTable = fake.Table();
        engine.currentCamera = &top;
        engine.world = new CWorld;
        object = AddFlatGridObject(*engine.world, 2, 0.5f, 0.5f, 0.0f);
        ASSERT_NE(object, nullptr);
        // This flag and the source mark are both preconditions for highlighting: with either at 0
        // the walk takes no points from the object.
        object->m_frameVisible = 1;
        object->GetPatch(0)->m_sourceMark = 1;
        // Lands at 400.5, 299.5 in the top view, which truncates to pixel (400, 299). The half
        // units keep it away from a pixel border, where a small float error could change the
        // truncated value.
        engine.brushCentre = P(0.5f, 0.0f, 0.5f);
        engine.brushRadius = 10.0f;
        engine.brushNormal = CVector3(0.0f, 1.0f, 0.0f);
        engine.splineHeightTool = new CSplineHeightTool;
        engine.noiseTool = new CNoiseTool;
        engine.hillsTool = new CHillsTool;
        engine.objectInsertionTool = new CObjectInsertionTool;
        engine.selectionBrushTool = new CSelectionBrushTool;
        engine.shadowingBrushTool = new CShadowingBrushTool;
        engine.texCoordGeneratorTool = new CTexCoordGeneratorTool;
        engine.textureMaterialTool = new CTextureMaterialTool;
    }
    void Expect2D() { fake.Expect(&DriverTable::DrawPoint2D).Expect(&DriverTable::DrawLine2D); }
    void Expect3D() {
        fake.Expect(&DriverTable::SetWorldMatrix)
            .Expect(&DriverTable::BeginDraw3D)
            .Expect(&DriverTable::SetDrawColourAndSize)
            .Expect(&DriverTable::DrawPoint3DCurrentColour)
            .Expect(&DriverTable::DrawPoint3D)
            .Expect(&DriverTable::DrawLine3D);
    }
    // The grid's vertices within the brush at their truncated pixels.
    std::vector<Point2D> GridPoints() const {
        // The list is in vertex index order and is compared as a vector, so the walk has to draw
        // in that order too. There is no distance test here: the list fits as long as the brush
        // covers the whole grid. Stored x and z serve as world coordinates, so the object must
        // have no transform of its own.
        std::vector<Point2D> points;
        CPolygonsGrid* grid = MainGrid(object);
        for (int k = 0; k < grid->GetVertexNum(); ++k) {
            const CSpaceVertex* v = grid->GetVertex(k);
            points.push_back({static_cast<int>(400.0f + v->x), static_cast<int>(300.0f - v->z), 3.0, kPoint});
        }
        return points;
    }
};

// Each arm starts 4 pixels out and ends on the centre pixel. Swapped ends would not compare equal.
const std::vector<Line2D> kCentreArms = {{396, 299, 400, 299, 1.0, kPoint},
                                         {404, 299, 400, 299, 1.0, kPoint},
                                         {400, 295, 400, 299, 1.0, kPoint},
                                         {400, 303, 400, 299, 1.0, kPoint}};
// Three sides of a rectangle, open towards +x. The pixels fit corners on the circle of radius 10
// that lie 5 across and 8.66 along: x = 0.5 - 5 = -4.5 gives 395.5, kept as 395, and z = 0.5 +
// 8.66 = 9.16 gives 290.84, kept as 290.
const std::vector<Line2D> kHeadingChords = {{395, 290, 395, 308, 2.0, kRing},
                                            {395, 290, 405, 290, 2.0, kRing},
                                            {395, 308, 405, 308, 2.0, kRing}};
// The normal arrow (0, 7.5, 0) from the centre seen from the top: the shaft
// and the barbs shrink to the centre pixel, the spokes reach 1.125 along -z,
// +z, +x, -x.
const std::vector<Line2D> kArrow = {
    {400, 299, 400, 299, 2.0, kRing}, {400, 299, 400, 300, 2.0, kRing}, {400, 299, 400, 298, 2.0, kRing},
    {400, 299, 401, 299, 2.0, kRing}, {400, 299, 399, 299, 2.0, kRing}, {400, 299, 400, 299, 2.0, kRing},
    {400, 299, 400, 299, 2.0, kRing}, {400, 299, 400, 299, 2.0, kRing}, {400, 299, 400, 299, 2.0, kRing}};

// A range past the end yields an empty vector, so an overlay with too few lines fails the
// comparison instead of reading out of bounds.
std::vector<Line2D> Slice(const std::vector<Line2D>& lines, std::size_t from, std::size_t count) {
    if (from + count > lines.size()) return {};
    return std::vector<Line2D>(lines.begin() + static_cast<long>(from), lines.begin() + static_cast<long>(from + count));
}

}  // namespace

TEST_F(CEngineBrushOverlays, TheHeightOverlayInTheTopView) {
    Expect2D();
    engine.DrawHeightBrush2D();
    std::vector<Point2D> points = GridPoints();
    ASSERT_EQ(points.size(), 9u);
    points.push_back({400, 299, 5.0, kPoint});
    EXPECT_EQ(Points2D(fake), points);
    const std::vector<Line2D> lines = Lines2D(fake);
    // Arms are at 0 to 3, the 24 ring chords of 15 degrees at 4 to 27, heading chords at 28 to 30
    // and the arrow at 31 to 39. The ASSERT stops the test before the direct indexing below can
    // leave the vector.
    ASSERT_EQ(lines.size(), 4u + 24u + 3u + 9u);
    EXPECT_EQ(Slice(lines, 0, 4), kCentreArms);
    // The ring starts on the +x side at 410.5, 299.5. After 15 degrees it is at x = 0.5 + 9.66 =
    // 10.16 and z = 0.5 + 2.59 = 3.09, so 410.16 and 296.91 are kept as 410 and 296.
    EXPECT_EQ(lines[4], (Line2D{410, 299, 410, 296, 3.0, kRing}));
    for (std::size_t i = 4; i < 28; ++i) EXPECT_EQ(lines[i].size, 3.0) << i;
    EXPECT_EQ(lines[27].x2, 410) << "the ring closes at 360 degrees";
    EXPECT_EQ(Slice(lines, 28, 3), kHeadingChords);
    EXPECT_EQ(Slice(lines, 31, 9), kArrow);
    // Points first, then the centre, the arms, ring, chords and arrow.
    const std::vector<std::string> names = fake.CallNames();
    // Calls 0 to 8 are the nine vertices, so call 9 is the centre and the first arm comes at 10.
    EXPECT_EQ(names[8], "DrawPoint2D");
    EXPECT_EQ(names[9], "DrawPoint2D");
    EXPECT_EQ(names[10], "DrawLine2D");
}

// Which points the walk highlights.
TEST_F(CEngineBrushOverlays, TheWalkHighlightsTheTakenPointsOnly) {
    // A case starts from the fixture's state, applies prepare, calls member and expects that many
    // highlighted points, not counting the centre. The radius is inclusive: from a centre at z =
    // -9.5 the vertex at z = 0.5 lies exactly 10 away and is taken.
    struct Case {
        const char* name;
        std::function<void(CEngineBrushOverlays&)> prepare;
        Member member;
        int points;
    } cases[] = {
        {"height", [](CEngineBrushOverlays&) {}, &CEngine::DrawHeightBrush2D, 9},
        {"vertex exactly at the radius",
         [](CEngineBrushOverlays& t) { t.engine.brushCentre = P(0.5f, 0.0f, -9.5f); }, &CEngine::DrawHeightBrush2D, 1},
        {"source mark clear", [](CEngineBrushOverlays& t) { t.object->GetPatch(0)->m_sourceMark = 0; },
         &CEngine::DrawHeightBrush2D, 0},
        {"object not drawn", [](CEngineBrushOverlays& t) { t.object->m_frameVisible = 0; },
         &CEngine::DrawHeightBrush2D, 0},
        {"kind switched off", [](CEngineBrushOverlays& t) { t.engine.splineHeightTool->landscape = 0; },
         &CEngine::DrawHeightBrush2D, 0},
        {"flatness kind switched off", [](CEngineBrushOverlays& t) { t.engine.splineHeightTool->landscape = 0; },
         &CEngine::DrawFlatnessBrush2D, 0},
        {"monopolistic non-member", [](CEngineBrushOverlays& t) { t.engine.monopolisticMode = 1; },
         &CEngine::DrawHeightBrush2D, 0},
        {"noise, vertex level", [](CEngineBrushOverlays&) {}, &CEngine::DrawNoiseBrush2D, 9},
        {"noise, vertex level, monopolistic", [](CEngineBrushOverlays& t) { t.engine.monopolisticMode = 1; },
         &CEngine::DrawNoiseBrush2D, 0},
        {"noise, knot level ignores monopolistic",
         [](CEngineBrushOverlays& t) {
             // Level 1 highlights the patch's four knots instead of the nine vertices and
             // disregards monopolistic mode, which at vertex level brings the count to 0.
             t.engine.noiseTool->knotPointLevel = 1;
             t.engine.monopolisticMode = 1;
         },
         &CEngine::DrawNoiseBrush2D, 4},
        {"noise, other level", [](CEngineBrushOverlays& t) { t.engine.noiseTool->knotPointLevel = 2; },
         &CEngine::DrawNoiseBrush2D, 0},
        {"noise kind switched off", [](CEngineBrushOverlays& t) { t.engine.noiseTool->landscape = 0; },
         &CEngine::DrawNoiseBrush2D, 0},
        {"hills without a tool, any kind",
         [](CEngineBrushOverlays& t) {
             // The pointer is nulled because both the Draw call and the next SetUp read it. With
             // no tool there is no kind switch to consult, so even a road object shows its four
             // knots.
             delete t.engine.hillsTool;
             t.engine.hillsTool = nullptr;
             t.object->m_objectType = CWJObject::kRoad;
         },
         &CEngine::DrawHillsBrush2D, 4},
        {"hills, monopolistic non-member", [](CEngineBrushOverlays& t) { t.engine.monopolisticMode = 1; },
         &CEngine::DrawHillsBrush2D, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.ClearCalls();
        // Called by hand because earlier prepare steps delete tools and change flags. It has to
        // run before prepare, which works on the new object and tools.
        SetUp();
        Expect2D();
        c.prepare(*this);
        (engine.*c.member)();
        // Size 3 identifies a highlighted point. The centre has size 5 and is drawn even when
        // nothing is highlighted, hence the total of points + 1 below.
        int highlighted = 0;
        for (const Point2D& p : Points2D(fake)) highlighted += p.size == 3.0 ? 1 : 0;
        EXPECT_EQ(highlighted, c.points);
        EXPECT_EQ(Points2D(fake).size(), static_cast<std::size_t>(c.points + 1)) << "and the centre";
    }
}

TEST_F(CEngineBrushOverlays, TheHeightOverlayInThePerspectiveView) {
    Expect3D();
    engine.currentCamera = &perspective;
    // Lifts the object by 5 while its stored vertices keep y = 0. The overlay passes the stored
    // positions and leaves the lift to the world matrix; adding it to the points as well would
    // apply it twice.
    object->m_objectMatrix = Translation(0.0f, 5.0f, 0.0f);
    // The height overlay multiplies direction by depth without normalising: 2 x -1.5 moves the
    // second ring by -3, where a unit direction would give -1.5.
    engine.splineHeightTool->direction = CVector3(0.0f, 2.0f, 0.0f);
    engine.splineHeightTool->depth = -1.5f;
    engine.DrawHeightBrush3D();
    // The second SetWorldMatrix sets the object's matrix for its points. The third, after them,
    // takes it off again, because the centre and the lines are already in world coordinates and
    // would otherwise be drawn 5 too high.
    std::vector<std::string> expected = {"SetWorldMatrix", "BeginDraw3D", "SetDrawColourAndSize", "SetWorldMatrix"};
    for (int i = 0; i < 9; ++i) expected.push_back("DrawPoint3DCurrentColour");
    expected.push_back("SetWorldMatrix");
    expected.push_back("DrawPoint3D");
    // Three arms, 24 ring chords drawn twice, three heading chords and nine arrow segments. The
    // two rings interleave: chord n is at 3 + 2n and its moved copy at 4 + 2n, which puts the
    // heading chords at 51 and the arrow at 54.
    for (int i = 0; i < 3 + 48 + 3 + 9; ++i) expected.push_back("DrawLine3D");
    EXPECT_EQ(fake.CallNames(), expected);
    const auto matrices = fake.CallsOf(&DriverTable::SetWorldMatrix);
    ASSERT_EQ(matrices.size(), 3u);
    EXPECT_EQ(matrices[0].Matrix().m[13], 0.0);
    EXPECT_EQ(matrices[1].Matrix().m[13], 5.0) << "the points under the object's matrix";
    EXPECT_EQ(matrices[2].Matrix().m[13], 0.0);
    // The stored positions, as they are.
    const auto points = fake.CallsOf(&DriverTable::DrawPoint3DCurrentColour);
    EXPECT_EQ(points[0].Real(1), 0.0);
    EXPECT_EQ(Points3D(fake), (std::vector<Point3D>{{0.5f, 0.0f, 0.5f, 5.0, kPoint}}));
    const std::vector<Line3D> lines = Lines3D(fake);
    EXPECT_EQ(lines[0], (Line3D{0.5f - 0.3f, 0.0f, 0.5f, 0.5f + 0.3f, 0.0f, 0.5f, 1.0, kPoint}));
    EXPECT_EQ(lines[1], (Line3D{0.5f, -0.3f, 0.5f, 0.5f, 0.3f, 0.5f, 1.0, kPoint}));
    // Each chord, then the same moved by direction x depth (0, -3, 0).
    EXPECT_EQ(lines[3].x1, 10.5f);
    EXPECT_EQ(lines[3].size, 3.0);
    EXPECT_EQ(lines[4].x1, lines[3].x1);
    EXPECT_EQ(lines[4].y1, lines[3].y1 - 3.0f);
    EXPECT_EQ(lines[4].z2, lines[3].z2);
    EXPECT_EQ(lines[51].size, 2.0) << "heading chords";
    // The shaft runs from the centre along the normal for 0.75 x radius, here 7.5.
    EXPECT_EQ(lines[54], (Line3D{0.5f, 0.0f, 0.5f, 0.5f, 7.5f, 0.5f, 2.0, kRing})) << "the arrow's shaft";
}

TEST_F(CEngineBrushOverlays, TheFlatnessForms) {
    Expect2D();
    engine.DrawFlatnessBrush2D();
    EXPECT_EQ(Points2D(fake).size(), 10u);
    EXPECT_EQ(Lines2D(fake).size(), 4u + 24u) << "no heading chords, no arrow";

    fake.ClearCalls();
    Expect3D();
    engine.currentCamera = &perspective;
    engine.splineHeightTool->height = 42.0f;
    CVector3 tilt(1.0f, 0.0f, 0.0f);
    engine.brushOrientation.RotateAboutAxis(&tilt, 30.0f);
    engine.DrawFlatnessBrush3D();
    const std::vector<Line3D> lines = Lines3D(fake);
    ASSERT_EQ(lines.size(), 3u + 48u + 9u) << "ring and flattened ring, the arrow; no chords";
    // Steps through the interleaved pairs. The second chord of a pair keeps x and z of the first
    // and has both ends set to the tool's height of 42, whatever the tilt.
    for (std::size_t i = 3; i < 51; i += 2) {
        const Line3D& ring = lines[i];
        const Line3D& flat = lines[i + 1];
        EXPECT_EQ(flat, (Line3D{ring.x1, 42.0f, ring.z1, ring.x2, 42.0f, ring.z2, 3.0, kRing})) << i;
    }
    // The second ring chord is used because the first starts on the +x side, on the rotation axis
    // itself, where the tilt leaves y at 0.
    EXPECT_NE(lines[5].y1, 0.0f) << "the ring itself is tilted";
    EXPECT_EQ(fake.CallsOf(&DriverTable::DrawPoint3DCurrentColour).size(), 9u);

    // The perspective walk tests the object's sphere first.
    fake.ClearCalls();
    // About 140 away from the grid, far beyond the radius of 10. The object is rejected before its
    // matrix is set, so just the opening and closing SetWorldMatrix calls remain.
    engine.brushCentre = P(100.0f, 0.0f, 100.0f);
    engine.DrawFlatnessBrush3D();
    EXPECT_EQ(fake.CallsOf(&DriverTable::DrawPoint3DCurrentColour).size(), 0u);
    EXPECT_EQ(fake.CallsOf(&DriverTable::SetWorldMatrix).size(), 2u) << "no object matrix";
}

TEST_F(CEngineBrushOverlays, HillsInThePerspectiveView) {
    Expect3D();
    engine.currentCamera = &perspective;
    // A direction of length 4 tells the two rules apart: hills normalise it, so depth 2 moves the
    // ring by 2, where the plain product would give 8.
    engine.hillsTool->direction = CVector3(0.0f, 4.0f, 0.0f);
    engine.hillsTool->depth = 2.0f;
    engine.DrawHillsBrush3D();
    const std::vector<std::string> names = fake.CallNames();
    ASSERT_GE(names.size(), 7u);
    EXPECT_EQ(names[0], "SetWorldMatrix");
    EXPECT_EQ(names[1], "SetWorldMatrix");
    EXPECT_EQ(names[2], "DrawPoint3D") << "no BeginDraw3D; knots in the point colour";
    // Four knots and the centre go through the same driver entry here, unlike the height overlay,
    // which sends its highlighted points through DrawPoint3DCurrentColour.
    EXPECT_EQ(fake.CallsOf(&DriverTable::DrawPoint3D).size(), 4u + 1u);
    const std::vector<Line3D> lines = Lines3D(fake);
    ASSERT_EQ(lines.size(), 3u + 48u + 3u + 9u);
    EXPECT_EQ(lines[4].y1, lines[3].y1 + 2.0f) << "the normalised direction x depth";
}

TEST_F(CEngineBrushOverlays, SelectionAndShadowingDrawFromTheirTools) {
    // Both overlays take centre, radius and normal from their own tool. The engine's brush fields
    // still hold (0.5, 0, 0.5) and 10, so reading those would give other pixels.
    struct Case {
        const char* name;
        Member member;
        std::function<void(CEngine&)> place;
    } cases[] = {
        {"selection", &CEngine::DrawSelectionBrush2D,
         [](CEngine& e) {
             e.selectionBrushTool->centre = P(-20.5f, 0.0f, 10.5f);
             e.selectionBrushTool->radius = 20.0f;
             e.selectionBrushTool->brushNormal = CVector3(0.0f, 2.0f, 0.0f);
         }},
        {"shadowing", &CEngine::DrawShadowingBrush2D,
         [](CEngine& e) {
             e.shadowingBrushTool->centre = P(-20.5f, 0.0f, 10.5f);
             e.shadowingBrushTool->radius = 20.0f;
             e.shadowingBrushTool->brushNormal = CVector3(0.0f, 2.0f, 0.0f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.ClearCalls();
        Expect2D();
        c.place(engine);
        (engine.*c.member)();
        EXPECT_EQ(Points2D(fake), (std::vector<Point2D>{{379, 289, 5.0, kPoint}})) << "no walk";
        const std::vector<Line2D> lines = Lines2D(fake);
        ASSERT_EQ(lines.size(), 4u + 24u + 3u + 9u);
        // The ring starts at x = -20.5 + 20 = -0.5, so 399.5 is kept as 399. At 15 degrees x =
        // -1.18 and z = 15.68 give 398.82 and 284.32, kept as 398 and 284.
        EXPECT_EQ(lines[4], (Line2D{399, 289, 398, 284, 3.0, kRing}));
        // The arrow is 0.75 x 20 = 15 long although brushNormal has length 2, so the normal's
        // length does not scale it. The spoke ends at z = 10.5 - 2.25 = 8.25, and 291.75 is kept
        // as 291.
        EXPECT_EQ(lines[32], (Line2D{379, 289, 379, 291, 2.0, kRing})) << "a spoke of 0.15 x 15 along -z";
    }
}

TEST_F(CEngineBrushOverlays, TheTextureBrushRebuildsTheOrientation) {
    Expect3D();
    engine.DrawTextureBrush3D();
    EXPECT_TRUE(fake.Calls().empty()) << "perspective only";
    engine.currentCamera = &perspective;
    engine.brushAngle = 45.0f;
    engine.textureMaterialTool->brushPosition = P(1.0f, 2.0f, 3.0f);
    engine.textureMaterialTool->radius = 2.0f;
    engine.textureMaterialTool->brushNormal = CVector3(1.0f, 0.0f, 0.0f);
    engine.DrawTextureBrush3D();
    EXPECT_EQ(Points3D(fake), (std::vector<Point3D>{{1.0f, 2.0f, 3.0f, 5.0, kPoint}}));
    EXPECT_EQ(Lines3D(fake).size(), 3u + 24u + 9u) << "no chords";
    // Drawing also rewrites engine.brushOrientation, which SetUp left at identity: the up axis now
    // maps onto the tool's normal.
    CVector3 up(0.0f, 1.0f, 0.0f);
    engine.brushOrientation.TransformVector(&up);
    EXPECT_NEAR(up.x, 1.0f, 1e-5f);
    EXPECT_NEAR(up.y, 0.0f, 1e-5f);
    EXPECT_EQ(Lines3D(fake).back().size, 2.0);
}

TEST_F(CEngineBrushOverlays, TheGeneratorsCubeOnlyForTheBoxMapping) {
    Expect3D();
    // The top camera and the tool are both in place, yet with the mapping the tool starts with the
    // 2D form draws nothing.
    engine.DrawTexCoordGenerator2D();
    EXPECT_TRUE(fake.Calls().empty());
    engine.currentCamera = &perspective;
    engine.DrawTexCoordGenerator3D();
    EXPECT_EQ(Lines3D(fake).size(), 3u + 24u + 3u + 9u);
    fake.ClearCalls();
    engine.texCoordGeneratorTool->coordinateType = CTexCoordGeneratorTool::kBox;
    engine.DrawTexCoordGenerator3D();
    const std::vector<Line3D> lines = Lines3D(fake);
    // The cube's 12 edges sit at 30 to 41, between the heading chords and the arrow. Its corners
    // are the centre plus or minus the radius: x and z run from -9.5 to 10.5, y from -10 to 10.
    ASSERT_EQ(lines.size(), 3u + 24u + 3u + 12u + 9u);
    // Edge 1 from corner 0 (-r, -r, -r) to corner 1 (-r, r, -r) about c.
    EXPECT_EQ(lines[30], (Line3D{-9.5f, -10.0f, -9.5f, -9.5f, 10.0f, -9.5f, 2.0, kRing}));
    // Edge 12 from corner 3 to corner 7.
    EXPECT_EQ(lines[41], (Line3D{10.5f, -10.0f, -9.5f, 10.5f, -10.0f, 10.5f, 2.0, kRing}));
}

TEST_F(CEngineBrushOverlays, TheInsertionCursor) {
    Expect2D();
    engine.DrawObjectInsertionCursor2D();
    // The grid lies inside the brush, but this overlay has no walk and draws the centre alone. Its
    // lines keep the height overlay's layout, so the same slices apply.
    EXPECT_EQ(Points2D(fake), (std::vector<Point2D>{{400, 299, 5.0, kPoint}}));
    EXPECT_EQ(Slice(Lines2D(fake), 28, 3), kHeadingChords);
    EXPECT_EQ(Slice(Lines2D(fake), 31, 9), kArrow);
}

// Each guard makes no call: the fake expects none.
TEST_F(CEngineBrushOverlays, EachGuardMakesNoCall) {
    const Member orthographic[] = {&CEngine::DrawHillsBrush2D,     &CEngine::DrawHeightBrush2D,
                                   &CEngine::DrawNoiseBrush2D,     &CEngine::DrawObjectInsertionCursor2D,
                                   &CEngine::DrawTexCoordGenerator2D, &CEngine::DrawFlatnessBrush2D,
                                   &CEngine::DrawSelectionBrush2D, &CEngine::DrawShadowingBrush2D};
    const Member perspectiveMembers[] = {&CEngine::DrawHillsBrush3D,     &CEngine::DrawHeightBrush3D,
                                         &CEngine::DrawNoiseBrush3D,     &CEngine::DrawObjectInsertionCursor3D,
                                         &CEngine::DrawTexCoordGenerator3D, &CEngine::DrawFlatnessBrush3D,
                                         &CEngine::DrawSelectionBrush3D, &CEngine::DrawShadowingBrush3D,
                                         &CEngine::DrawTextureBrush3D};
    // Clearing after the check keeps calls made by one failing member from being blamed on the
    // members run after it.
    auto run = [this](Member member, CCamera* camera, const char* what) {
        engine.currentCamera = camera;
        (engine.*member)();
        EXPECT_TRUE(fake.Calls().empty()) << what;
        fake.ClearCalls();
    };
    for (Member member : orthographic) run(member, &perspective, "other view type");
    for (Member member : perspectiveMembers) run(member, &top, "other view type");
    for (Member member : orthographic) run(member, nullptr, "no camera");
    for (Member member : perspectiveMembers) run(member, nullptr, "no camera");
    // The stages build on each other: from here on the tools stay null while the world is first
    // emptied and then removed.
    delete engine.splineHeightTool;
    delete engine.noiseTool;
    delete engine.hillsTool;
    delete engine.objectInsertionTool;
    delete engine.selectionBrushTool;
    delete engine.shadowingBrushTool;
    delete engine.texCoordGeneratorTool;
    delete engine.textureMaterialTool;
    engine.splineHeightTool = nullptr;
    engine.noiseTool = nullptr;
    engine.hillsTool = nullptr;
    engine.objectInsertionTool = nullptr;
    engine.selectionBrushTool = nullptr;
    engine.shadowingBrushTool = nullptr;
    engine.texCoordGeneratorTool = nullptr;
    engine.textureMaterialTool = nullptr;
    for (Member member : orthographic) {
        // DrawHillsBrush2D is left out because it draws its knots even without a tool.
        if (member != &CEngine::DrawHillsBrush2D) run(member, &top, "no tool");
    }
    // No exception is needed here: DrawHillsBrush3D, unlike its 2D form, draws nothing without its
    // tool.
    for (Member member : perspectiveMembers) run(member, &perspective, "no tool");
    delete engine.world;
    engine.world = new CWorld;
    for (Member member : orthographic) run(member, &top, "no objects");
    for (Member member : perspectiveMembers) run(member, &perspective, "no objects");
    delete engine.world;
    // The guard tests the pointer for null, so after the delete it must not keep the old address.
    engine.world = nullptr;
    for (Member member : orthographic) run(member, &top, "no world");
    for (Member member : perspectiveMembers) run(member, &perspective, "no world");
}

// ---- Arrows -----------------------------------------------------------------

TEST_F(CEngineBrushOverlays, TheArrowsReferenceAxisAndItsNineSegments) {
    // Normalises the two oblique cases: (2, 1, 3) x (0, 1, 0) = (-3, 0, 2) and (3, 2, 1) x (0, 0,
    // 1) = (2, -3, 0), both of length sqrt(13). An arrow along an axis takes x as reference; along
    // x itself the cross product is zero, so the side spokes collapse onto the origin, but nine
    // segments are still drawn.
    const float k13 = 1.0f / std::sqrt(13.0f);
    struct Case {
        const char* name;
        CVector3 v;
        // The first side axis s1 = v x reference, normalised.
        float s1[3];
    } cases[] = {
        {"along y: reference x", CVector3(0, 4, 0), {0, 0, -1}},
        {"along z: reference x", CVector3(0, 0, 4), {0, 1, 0}},
        {"along x: reference x, no sides", CVector3(4, 0, 0), {0, 0, 0}},
        {"nearest z: reference y", CVector3(2, 1, 3), {-3 * k13, 0, 2 * k13}},
        {"nearest x: reference z", CVector3(3, 2, 1), {2 * k13, -3 * k13, 0}},
    };
    fake.Expect(&DriverTable::DrawLine3D);
    const std::uint8_t colour[3] = {1, 2, 3};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.ClearCalls();
        engine.DrawArrow3D(c.v, P(1, 1, 1), colour, 4, 7);
        const auto calls = fake.CallsOf(&DriverTable::DrawLine3D);
        ASSERT_EQ(calls.size(), 9u);
        const std::vector<Line3D> lines = Lines3D(fake);
        EXPECT_EQ(lines[0], (Line3D{1, 1, 1, 1 + c.v.x, 1 + c.v.y, 1 + c.v.z, 4.0, Rgb{1, 2, 3}}));
        // Segments 1 and 2 are the spokes along +s1 and -s1, each 0.15 x |v| long: 0.6 for an
        // arrow of length 4.
        const float spoke = 0.15f * c.v.Length();
        EXPECT_NEAR(lines[1].x2, 1 + spoke * c.s1[0], 1e-5f);
        EXPECT_NEAR(lines[1].y2, 1 + spoke * c.s1[1], 1e-5f);
        EXPECT_NEAR(lines[1].z2, 1 + spoke * c.s1[2], 1e-5f);
        EXPECT_NEAR(lines[2].x2, 1 - spoke * c.s1[0], 1e-5f);
        EXPECT_EQ(calls[8].Int(10), 7) << "the trailing argument passes through";
        // Each barb is 0.2 x |v| long from the tip.
        for (int i = 5; i < 9; ++i) {
            const Line3D& barb = lines[static_cast<std::size_t>(i)];
            EXPECT_EQ(barb.x1, 1 + c.v.x);
            const float length = std::sqrt((barb.x2 - barb.x1) * (barb.x2 - barb.x1) +
                                           (barb.y2 - barb.y1) * (barb.y2 - barb.y1) +
                                           (barb.z2 - barb.z1) * (barb.z2 - barb.z1));
            EXPECT_NEAR(length, 0.2f * c.v.Length(), 1e-5f);
        }
    }
}

TEST_F(CEngineBrushOverlays, TheScreenArrowSkipsSegmentsOutsideTheViewport) {
    fake.Expect(&DriverTable::DrawLine2D);
    const std::uint8_t colour[3] = {1, 2, 3};
    // Origin at pixel (-1.5, 299.5): the shaft and every piece left of the
    // viewport go; the spoke and the barb towards +x reach its edge.
    engine.DrawArrow2D(CVector3(0.0f, 10.0f, 0.0f), P(-401.5f, 0.0f, 0.5f), colour, 2, 0);
    // The spoke is 0.15 x 10 = 1.5 long and ends at -1.5 + 1.5 = 0. Truncation goes towards zero,
    // so the origin becomes -1 and an end just right of -1 already counts as pixel 0. A segment
    // with one end at 0 is kept; one with both ends at -1 or further left is dropped.
    const std::vector<Line2D> lines = Lines2D(fake);
    EXPECT_EQ(lines, (std::vector<Line2D>{{-1, 299, 0, 299, 2.0, Rgb{1, 2, 3}}, {-1, 299, 0, 299, 2.0, Rgb{1, 2, 3}}}));
}
