/*
 * Drives CEngine::DrawInsertionPreview with one hand-filled placement record and compares the
 * driver calls it makes with expected lines, points and colours. The source triangle lives in a
 * world of its own, while a picked target is added to the engine's world. A test sets fields of
 * the record, adds joint sets and a target where joining matters, then draws and reads the fake
 * driver's call list back. The cases cover free placement (scale, rotation, plane normal,
 * position), fitting joints onto joints, and the coloured joint markers.
 */
#include "WJEngine2/Engine/CEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Modelling/CObjectInsertionTool.h"
#include "WJEngine2/Objects/CJoinVertexSet.h"
#include "WJEngine2/Objects/CWJObjectJoinVertexSet.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/Engine/EngineTestSupport.h"
#include "tests/support/FakeDriver.h"
#include "tests/support/WorldFixtures.h"

namespace {

using Segment = std::vector<float>;

// A source object (one triangle, in a world of its own) and an engine whose
// insertion tool holds one placement of it.
struct PreviewEngine {
    CWorld library;
    FakeDriver fake;
    CEngine engine;
    CWJObject* source = nullptr;
    CObjectInsertionTool* tool = nullptr;

    explicit PreviewEngine(const PolygonCorners& triangle = {P(0, 0, 0), P(1, 0, 0), P(0, 0, 1)}) {
        // Drawing is observed through these four slots: frame start, colour changes, lines and
        // points. Checks on the whole call list depend on the order in which they were recorded.
        fake.Expect(&DriverTable::BeginDraw3D)
            .Expect(&DriverTable::SetDrawColourAndSize)
            .Expect(&DriverTable::DrawLine3DCurrentColour)
            .Expect(&DriverTable::DrawPoint3DCurrentColour);
        engine.driverTable = fake.Table();
        engine.world = new CWorld;
        source = AddGridObject(library, {triangle}, CWJObject::kInserted);
        tool = new CObjectInsertionTool;
        tool->m_world = engine.world;
        // Straight up is the neutral normal: plane alignment then adds no turn, so tests that set
        // no normal see the plain placement.
        tool->m_normal = CVector3(0, 1, 0);
        engine.objectInsertionTool = tool;
        // Both bytes must be non-zero for the preview to appear, so the fixture starts in the
        // drawing state and a test clears one of them to prove it.
        engine.insertionCursor = 1;
        engine.cursorPlaced = 1;
        // The record starts as zeros, which leaves position, rotations, plane alignment and both
        // joining bytes off. The scale has to be set by hand below, since zero would shrink the
        // triangle to a point.
        tool->m_placements = EngineAllocZeroed<SInsertionPlacement>(1);
        tool->m_placementCount = 1;
        Record().object = source;
        Record().scale = 1.0f;
        Record().sourceJointSet = 0;
        Record().destinationJointSet = 0;
    }
    // Returns a reference into the tool's array, so writes through it reach the record that is
    // drawn. It needs the single slot allocated in the constructor.
    SInsertionPlacement& Record() { return tool->m_placements[0]; }
    // A target object in the edited world with one triangle, picked.
    CWJObject* AddTarget(const PolygonCorners& triangle) {
        CWJObject* target = AddGridObject(*engine.world, {triangle}, CWJObject::kLandscape);
        tool->m_pickedObject = target;
        return target;
    }
    // Arguments 0 to 2 are the start point and 3 to 5 the end point, in x, y, z order. A
    // one-triangle object gives three segments, corner 0 to 1, 1 to 2 and 2 to 0, ahead of any
    // joining line.
    std::vector<Segment> Lines() const {
        std::vector<Segment> out;
        for (const FakeDriverCall& c : fake.CallsOf(&DriverTable::DrawLine3DCurrentColour)) {
            Segment s;
            for (std::size_t i = 0; i < 6; ++i) s.push_back(static_cast<float>(c.Real(i)));
            out.push_back(s);
        }
        return out;
    }
    std::vector<Segment> Points() const {
        std::vector<Segment> out;
        for (const FakeDriverCall& c : fake.CallsOf(&DriverTable::DrawPoint3DCurrentColour)) {
            out.push_back({static_cast<float>(c.Real(0)), static_cast<float>(c.Real(1)), static_cast<float>(c.Real(2))});
        }
        return out;
    }
};

// A joint vertex set on the object's one patch: entry j is the joint number
// of vertex j (the list may be longer than the grid).
void AddJointSet(CWJObject* object, const std::vector<int>& joints) {
    // Joint -1 leaves a vertex without a joint: {0, 1, -1} gives vertex 0 joint 0, vertex 1 joint
    // 1 and vertex 2 none. The ASSERT macros return from this helper alone, so the calling test
    // goes on after a failure here.
    CWJObjectJoinVertexSet* set = object->AddNewJoinVertexSet("joints");
    ASSERT_NE(set, nullptr);
    CJoinVertexSet* list = set->GetEntry(0);
    ASSERT_TRUE(list->AllocateMem(static_cast<int>(joints.size())));
    // The joint number comes first and the vertex slot second; swapped, the list would map the
    // other way round.
    for (std::size_t j = 0; j < joints.size(); ++j) list->SetVertexIndex(joints[j], static_cast<int>(j));
}

// The size check returns before the loops, so a shorter b is not indexed past its end. The inner
// loop follows the length of a[i], so b[i] must hold at least as many numbers.
void ExpectNear(const std::vector<Segment>& a, const std::vector<Segment>& b, float tolerance = 1e-4f) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (std::size_t k = 0; k < a[i].size(); ++k) EXPECT_NEAR(a[i][k], b[i][k], tolerance) << i << ", " << k;
    }
}

// Rotates a copy about the origin and then adds the move, so the caller's point stays as it was.
// The order matters: moving first would rotate the move as well.
CSpaceVertex Turned(const CMatrix4& m, const CSpaceVertex& p, const CSpaceVertex& move) {
    CSpaceVertex out = p;
    m.TransformVector(&out);
    out.Set(out.x + move.x, out.y + move.y, out.z + move.z);
    return out;
}

}  // namespace

TEST(CEngineInsertionPreview, ScaleTwoDoublesTheObjectAtThePoint) {
    PreviewEngine f;
    f.Record().scale = 2.0f;
    f.Record().position = P(10, 5, -3);
    f.engine.DrawInsertionPreview();
    const std::vector<std::string> head = {"BeginDraw3D(ptr, 1) {250, 250, 250}"};
    ASSERT_FALSE(f.fake.Calls().empty());
    EXPECT_EQ(f.fake.Calls()[0].Dump(), head[0]);
    // Scale acts about the object's origin before the move: corner (1, 0, 0) becomes (2, 0, 0) and
    // lands at (12, 5, -3), while corner (0, 0, 0) lands on the position itself.
    ExpectNear(f.Lines(), {{10, 5, -3, 12, 5, -3}, {12, 5, -3, 10, 5, -1}, {10, 5, -1, 10, 5, -3}});
    // The joint colours follow, with no joint set nothing is marked.
    const std::vector<FakeDriverCall> colours = f.fake.CallsOf(&DriverTable::SetDrawColourAndSize);
    ASSERT_EQ(colours.size(), 2u);
    EXPECT_EQ(colours[0].Dump(), "SetDrawColourAndSize(ptr, 4) {250, 5, 5}");
    EXPECT_EQ(colours[1].Dump(), "SetDrawColourAndSize(ptr, 4) {16, 235, 250}");
    EXPECT_TRUE(f.Points().empty());
}

TEST(CEngineInsertionPreview, AlignmentOntoAnUpNormalChangesNothing) {
    std::vector<Segment> drawn[2];
    for (int align = 0; align < 2; ++align) {
        PreviewEngine f;
        f.Record().position = P(1, 2, 3);
        // Three non-zero rotations tilt the triangle, so an alignment that replaced them would
        // show when the two runs are compared.
        f.Record().xRotation = 20.0f;
        f.Record().yRotation = 30.0f;
        f.Record().wheelRotation = 15.0f;
        f.Record().planeAlignment = static_cast<std::uint8_t>(align);
        f.engine.DrawInsertionPreview();
        drawn[align] = f.Lines();
    }
    ExpectNear(drawn[1], drawn[0]);
    // A normal along x turns the object: (0, 0, 1) stays, (1, 0, 0) goes down.
    PreviewEngine f;
    // The turn that takes up, (0, 1, 0), to (1, 0, 0) is a quarter turn about z, which carries (1,
    // 0, 0) to (0, -1, 0) and leaves z alone.
    f.tool->m_normal = CVector3(1, 0, 0);
    f.Record().planeAlignment = 1;
    f.engine.DrawInsertionPreview();
    ExpectNear(f.Lines(), {{0, 0, 0, 0, -1, 0}, {0, -1, 0, 0, 0, 1}, {0, 0, 1, 0, 0, 0}});
}

TEST(CEngineInsertionPreview, NothingWithoutCursorToolOrObject) {
    struct Row {
        const char* name;
        int insertionCursor, cursorPlaced;
        bool object;
    } rows[] = {{"no insertion cursor", 0, 1, true}, {"cursor not placed", 1, 0, true}, {"empty slot", 1, 1, false}};
    // Each row removes one condition and keeps the other two. The whole call list must stay empty,
    // so not even BeginDraw3D may go out before the conditions are tested.
    for (const Row& row : rows) {
        PreviewEngine f;
        f.engine.insertionCursor = static_cast<std::uint8_t>(row.insertionCursor);
        f.engine.cursorPlaced = static_cast<std::uint8_t>(row.cursorPlaced);
        if (!row.object) f.Record().object = nullptr;
        f.engine.DrawInsertionPreview();
        EXPECT_TRUE(f.fake.Calls().empty()) << row.name;
    }
}

TEST(CEngineInsertionPreview, SnappingLaysTheSourceJointsOnTheTargetJoints) {
    const PolygonCorners source = {P(0, 0, 0), P(2, 0, 0), P(0, 0, 1)};
    CMatrix4 turn;
    CVector3 axis(0.3f, 1.0f, 0.2f);
    turn.RotateAboutAxis(&axis, 50.0f);
    const CSpaceVertex move = P(5, 1, -2);
    // The target is a rigid copy of the source, so an exact fit exists and all three corners can
    // be compared.
    const PolygonCorners target = {Turned(turn, source[0], move), Turned(turn, source[1], move),
                                   Turned(turn, source[2], move)};
    PreviewEngine f(source);
    f.Record().autoJoinBodies = 1;
    f.Record().autoJoin = 1;
    // A position far from the target: it would shift the result by 100 if snapping still applied
    // it.
    f.Record().position = P(100, 0, 0);
    AddJointSet(f.source, {0, 1, 2});
    CWJObject* picked = f.AddTarget(target);
    AddJointSet(picked, {0, 1, 2});
    f.engine.DrawInsertionPreview();
    const std::vector<Segment> lines = f.Lines();
    ASSERT_EQ(lines.size(), 3u);
    // Line c starts at corner c, so the first three numbers of the lines give the three snapped
    // corners.
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(lines[c][0], target[c].x, 1e-4f) << c;
        EXPECT_NEAR(lines[c][1], target[c].y, 1e-4f) << c;
        EXPECT_NEAR(lines[c][2], target[c].z, 1e-4f) << c;
    }
    // Snapping draws no joint markers even with the show byte set.
    EXPECT_TRUE(f.Points().empty());
}

TEST(CEngineInsertionPreview, FewerThanThreeJointPairsGiveTheUnalignedScaledObject) {
    PreviewEngine f;
    f.Record().autoJoinBodies = 1;
    f.Record().scale = 3.0f;
    f.Record().position = P(100, 0, 0);
    // Vertex 2 has no joint, so joint 2 of the target finds no partner and two pairs remain, too
    // few to fix an orientation. The preview falls back to the scale alone: (1, 0, 0) becomes (3,
    // 0, 0), with neither the position at x = 100 nor the target at x = 5 applied.
    AddJointSet(f.source, {0, 1, -1});
    CWJObject* picked = f.AddTarget({P(5, 0, 0), P(6, 0, 0), P(5, 0, 1)});
    AddJointSet(picked, {0, 1, 2});
    f.engine.DrawInsertionPreview();
    ExpectNear(f.Lines(), {{0, 0, 0, 3, 0, 0}, {3, 0, 0, 0, 0, 3}, {0, 0, 3, 0, 0, 0}});
}

TEST(CEngineInsertionPreview, FacingPlanesTakeTheHalfTurnThroughTheOwnRotation) {
    // The source joints 0, 1, 2 run (0, 0, 0), (0, 0, 1), (1, 0, 0); the
    // facing target runs the other way round, so its plane faces the other
    // way. Only then does the own rotation decide the
    // axis; the first joint still lands on its target.
    struct Row {
        const char* name;
        PolygonCorners target;
        bool dependsOnRotation;
    } rows[] = {
        {"facing", {P(4, 0, 0), P(5, 0, 0), P(4, 0, 1)}, true},
        {"same way", {P(4, 0, 0), P(4, 0, 1), P(5, 0, 0)}, false},
    };
    // In the facing row the source joints give the normal (0, 0, 1) x (1, 0, 0) = (0, 1, 0) and
    // the target joints (1, 0, 0) x (0, 0, 1) = (0, -1, 0). Opposite normals have a zero cross
    // product, which can't supply a turn axis, and many different half turns bring one onto the
    // other.
    for (const Row& row : rows) {
        std::vector<Segment> drawn[2];
        for (int r = 0; r < 2; ++r) {
            PreviewEngine f;
            f.Record().autoJoinBodies = 1;
            f.Record().yRotation = r == 0 ? 0.0f : 40.0f;
            AddJointSet(f.source, {0, 2, 1});
            CWJObject* picked = f.AddTarget(row.target);
            AddJointSet(picked, {0, 1, 2});
            f.engine.DrawInsertionPreview();
            drawn[r] = f.Lines();
            ASSERT_EQ(drawn[r].size(), 3u) << row.name;
            EXPECT_NEAR(drawn[r][0][0], 4.0f, 1e-4f) << row.name;
            EXPECT_NEAR(drawn[r][0][1], 0.0f, 1e-4f) << row.name;
            EXPECT_NEAR(drawn[r][0][2], 0.0f, 1e-4f) << row.name;
            for (const Segment& s : drawn[r]) {
                // Parallel and opposite normals invite a division by a zero length, which would
                // surface here as NaN or infinity.
                for (float v : s) EXPECT_TRUE(std::isfinite(v)) << row.name;
            }
        }
        bool differ = false;
        for (std::size_t i = 0; i < 3; ++i) {
            // One coordinate more than 0.001 apart marks the runs as different. The margin sits
            // above the 0.0001 used for equality, so rounding doesn't pass for a dependence.
            for (std::size_t k = 0; k < 6; ++k) differ = differ || std::fabs(drawn[0][i][k] - drawn[1][i][k]) > 1e-3f;
        }
        EXPECT_EQ(differ, row.dependsOnRotation) << row.name;
    }
}

TEST(CEngineInsertionPreview, JointMarkersAndJoiningLinesSkipEntriesOutsideTheGrids) {
    PreviewEngine f;
    // autoJoinBodies stays zero, so no fit takes place: the triangle keeps its position and vertex
    // 1 lands at (11, 0, 0).
    f.Record().autoJoin = 1;
    f.Record().position = P(10, 0, 0);
    // Vertex 1 carries joint 0; the fourth entry names a vertex the grid
    // does not have.
    AddJointSet(f.source, {-1, 0, -1, 0});
    CWJObject* picked = f.AddTarget({P(0, 1, 0), P(1, 1, 0), P(0, 1, 1)});
    // Entries 3 and 4 carry joint 0 too but lie past the three-vertex grid. If they weren't
    // skipped, more joining lines than the single expected one could appear.
    AddJointSet(picked, {0, -1, -1, 0, 0});
    f.engine.DrawInsertionPreview();
    // Red point and line to target vertex 0, then the same set again in cyan
    // (the record's target set number selects the source's set 0 too).
    ExpectNear(f.Points(), {{11, 0, 0}, {11, 0, 0}});
    const std::vector<Segment> lines = f.Lines();
    ASSERT_EQ(lines.size(), 4u);
    ExpectNear({lines[3]}, {{11, 0, 0, 0, 1, 0}});
    const std::vector<FakeDriverCall>& calls = f.fake.Calls();
    std::vector<std::string> tail;
    // The last six calls are the whole joint part. BeginDraw3D comes once in it, after red is set;
    // the cyan pass draws its point without another one and adds no line.
    for (std::size_t i = calls.size() - 6; i < calls.size(); ++i) tail.push_back(calls[i].Dump());
    const std::vector<std::string> expected = {
        "SetDrawColourAndSize(ptr, 4) {250, 5, 5}",
        "BeginDraw3D(ptr, 1) {250, 5, 5}",
        "DrawPoint3DCurrentColour(11, 0, 0)",
        "DrawLine3DCurrentColour(11, 0, 0, 0, 1, 0)",
        "SetDrawColourAndSize(ptr, 4) {16, 235, 250}",
        "DrawPoint3DCurrentColour(11, 0, 0)",
    };
    EXPECT_EQ(tail, expected);
}
