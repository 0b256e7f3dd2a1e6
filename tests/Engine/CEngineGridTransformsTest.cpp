/*
 * Checks how CEngine finds vertices and segments near a point, and how it moves, rotates and
 * scales grids and whole objects. The snapping tests query a quad or a segment with points just
 * inside and just outside the snap distance. The transform tests copy the vertex positions first,
 * run one engine call, and compare the grid and the object's matrices with the copies. The level
 * argument decides what a call may change: the whole object, its selected polygons, its selected
 * vertices or every vertex. All but one of the transform tests start from a GridWorld, whose fixed
 * selection the expected counts depend on.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "tests/support/WorldFixtures.h"

// The limit is inclusive: a point 0.1 from a corner matches, one at 0.1001 does not. Height counts
// as well, since a point 0.1 below corner 3 still finds it. The quad's middle is about 0.7 from
// each corner and finds none.
TEST(CEngineSnapping, FindPolygonVertexNearRecordsTheFirstVertexWithinTheSnapDistance) {
    CEngine engine;
    // The points in the table are written for a snap distance of 0.1, so the test stops here if
    // the default differs.
    ASSERT_EQ(engine.snapDistance, 0.1f);
    CPolygonsGrid grid;
    FillFreeGrid(grid, {GroundQuad(0, 0, 1)});
    const CPolygon* quad = grid.GetPolygon(0);
    ASSERT_NE(quad, nullptr);
    struct Case {
        CSpaceVertex point;
        int vertex;  // -1: none
    } cases[] = {
        {WorldPoint(0.1f, 0, 0), 0},     {WorldPoint(0.1001f, 0, 0), -1}, {WorldPoint(0, -0.1f, 1), 3},
        {WorldPoint(0, -0.1001f, 1), -1}, {WorldPoint(1, 0, 1), 2},        {WorldPoint(0.5f, 0, 0.5f), -1},
    };
    for (const Case& c : cases) {
        // Both indices start at 7, a value no row expects, so a call that leaves either one
        // untouched fails. A miss has to reset the vertex to -1, and a hit has to clear the edge
        // as well.
        engine.snapResult.vertexIndex = 7;
        engine.snapResult.edgeIndex = 7;
        EXPECT_EQ(engine.FindPolygonVertexNear(&c.point, quad), c.vertex >= 0) << c.point.x << ", " << c.point.z;
        EXPECT_EQ(engine.snapResult.vertexIndex, c.vertex);
        EXPECT_EQ(engine.snapResult.edgeIndex, -1);
        if (c.vertex >= 0) {
            CSpaceVertex corner;
            // The recorded position is the corner itself, not the point that was asked about: for
            // (0.1, 0, 0) it is corner 0 at the origin.
            quad->CopySpaceVertexTo(c.vertex, &corner);
            EXPECT_EQ(engine.snapResult.position.x, corner.x);
            EXPECT_EQ(engine.snapResult.position.z, corner.z);
        }
    }
    const CSpaceVertex origin = WorldPoint(0, 0, 0);
    // A null point or a null polygon counts as nothing found. The origin lies exactly on corner 0,
    // so only the null polygon can make the second call fail.
    EXPECT_FALSE(engine.FindPolygonVertexNear(nullptr, quad));
    EXPECT_FALSE(engine.FindPolygonVertexNear(&origin, nullptr));
}

// The tested segment runs from x = 0 to x = 10. The snap distance applies around the ends as well
// as along the side: x = 10.05 is 0.05 past the end and still near, while x = 10.2 is not.
TEST(CEngineSnapping, IsPointNearSegmentReachesBeyondTheEndsByTheSnapDistance) {
    const CEngine engine;
    const CSpaceVertex a = WorldPoint(0, 0, 0);
    const CSpaceVertex b = WorldPoint(10, 0, 0);
    struct Case {
        CSpaceVertex point, from, to;
        bool near;
    } cases[] = {
        {WorldPoint(5, 0.05f, 0), a, b, true},
        {WorldPoint(5, 0.2f, 0), a, b, false},
        {WorldPoint(10.05f, 0, 0), a, b, true},
        {WorldPoint(-0.05f, 0, 0), a, b, true},
        {WorldPoint(10.2f, 0, 0), a, b, false},
        {WorldPoint(-0.2f, 0, 0), a, b, false},
        // Coincident ends: within the snap distance of the point they make.
        {WorldPoint(0.05f, 0, 0.05f), a, a, true},
        {WorldPoint(0.2f, 0, 0), a, a, false},
    };
    for (const Case& c : cases) {
        // In the rows with coincident ends the segment has no length, so no direction can be
        // derived from it and the plain distance decides. The point (0.05, 0, 0.05) is about 0.071
        // away and counts as near; 0.2 does not.
        EXPECT_EQ(engine.IsPointNearSegment(&c.point, &c.from, &c.to), c.near)
            << c.point.x << ", " << c.point.y << ", " << c.point.z << " to " << c.to.x;
    }
    // Each pointer is null in turn. In the last two calls the tested point is a known end of the
    // segment, so the null argument alone makes the answer false.
    EXPECT_FALSE(engine.IsPointNearSegment(nullptr, &a, &b));
    EXPECT_FALSE(engine.IsPointNearSegment(&a, nullptr, &b));
    EXPECT_FALSE(engine.IsPointNearSegment(&a, &a, nullptr));
}

// ---- Grid and object transforms ---------------------------------------------

#include <cstring>
#include <string>
#include <vector>

#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/CWJObjectRef.h"
#include "tests/Engine/EngineTestSupport.h"

namespace {

// Returns copies, not pointers, so the result still holds the old positions after the grid has
// been transformed in place.
std::vector<CSpaceVertex> Positions(const CPolygonsGrid* grid) {
    std::vector<CSpaceVertex> out;
    for (int i = 0; i < grid->GetVertexNum(); ++i) out.push_back(*grid->GetVertex(i));
    return out;
}

// Compares bytes, not values: 0.0 and -0.0 count as different, and any rounding in the last bit
// counts as a change. That suits the question asked here, whether something was touched at all.
bool SameBits(const void* a, const void* b, std::size_t n) { return std::memcmp(a, b, n) == 0; }
bool SameMatrix(const CMatrix4& a, const CMatrix4& b) { return SameBits(a.m, b.m, sizeof a.m); }

// A world with one object of a 2 x 2 flat grid (9 vertices, 4 polygons):
// the object's own byte set, polygons 0 and 1 (sharing an edge) and
// vertices 0 and 8 selected; optionally one selected placed instance.
struct GridWorld {
    CEngine engine;
    CWJObject* object = nullptr;
    CPolygonsGrid* grid = nullptr;
    CCamera camera = TopCamera();

    explicit GridWorld(bool instance) {
        // The fixture owns this world and frees it in its destructor.
        engine.world = new CWorld;
        object = instance ? AddPlacedInstanceObject(*engine.world, 2, 10, 0, 0)
                          : AddFlatGridObject(*engine.world, 2, 0, 0, 0);
        grid = MainGrid(object);
        object->m_selectedOwn = 1;
        // The instance exists only in the placed variant, so it must not be looked up otherwise.
        if (instance) object->GetRefWJObject(0)->m_selected = 1;
        // Two quads that share an edge have eight corners but only six distinct vertices. This is
        // why the tests expect six changed vertices at level 2.
        grid->GetPolygon(0)->SetSelected(1);
        grid->GetPolygon(1)->SetSelected(1);
        // Level 3 works on this selection and so changes exactly two vertices. It is kept apart
        // from the polygon selection, so the two levels give different counts.
        grid->SetVertexSelected(0, 1);
        grid->SetVertexSelected(8, 1);
    }
    ~GridWorld() {
        delete engine.world;
        // The engine member is destroyed after this body has run, so it must not be left holding a
        // pointer to the deleted world.
        engine.world = nullptr;
    }
};

enum class Op { Move, Rotate, Scale };

// Runs one of the three operations with fixed arguments, so that the level is the only thing that
// varies between the cases.
void Apply(GridWorld& w, Op op, int level) {
    // A vertex lying on the pivot would stay put under rotation and scaling and would be missing
    // from the counts. The expected nine changes therefore need a grid without a vertex at (5, 0,
    // 5).
    const CSpaceVertex pivot = P(5, 0, 5);
    CVector3 vector(1, 2, 3);
    CVector3 axis(0, 1, 0);
    switch (op) {
        case Op::Move:
            w.engine.MoveWJObjectSelection(w.object, &w.camera, &vector, level);
            break;
        case Op::Rotate:
            w.engine.RotateWJObjectSelection(w.object, &w.camera, &axis, 90.0f, level, &pivot);
            break;
        case Op::Scale:
            // The three ones switch on the x, y and z axes; the factor 2 then applies to all of
            // them.
            w.engine.ScaleWJObjectSelection(w.object, &w.camera, 1, 1, 1, 2.0f, level, &pivot);
            break;
    }
}

}  // namespace

// Level 1 means the whole object. Without instances the change is written into all nine vertices;
// with a placed instance the vertices stay and the matrices change instead, because the instances
// share the same grid. Level 2 takes the selected polygons, level 3 the selected vertices and 255
// every vertex. Level 7 stands for a value that selects nothing.
TEST(CEngineGridTransforms, LevelsChooseVerticesOrMatrices) {
    struct Case {
        int level;
        int verticesWithout;  // vertices changed on the object without instances
        int verticesWith;     // ... and with a placed instance
        bool matricesWith;    // object, physics and instance matrices (with an instance)
    } cases[] = {{1, 9, 0, true}, {2, 6, 6, false}, {3, 2, 2, false}, {255, 9, 9, false}, {7, 0, 0, false}};
    for (Op op : {Op::Move, Op::Rotate, Op::Scale}) {
        for (const Case& c : cases) {
            for (bool instance : {false, true}) {
                const std::string what = "op " + std::to_string(static_cast<int>(op)) + " level " +
                                         std::to_string(c.level) + (instance ? " with instance" : " without");
                GridWorld w(instance);
                const std::vector<CSpaceVertex> before = Positions(w.grid);
                const CMatrix4 matrix = w.object->m_objectMatrix;
                const CMatrix4 physics = w.object->m_physicsMatrix;
                // Without an instance this is only a filler; the branch that reads it runs for
                // placed instances.
                const CMatrix4 placed = instance ? w.object->GetRefWJObject(0)->m_matrix : CMatrix4();
                const CVector3 mass = w.object->m_centreOfMass;
                Apply(w, op, c.level);
                const std::vector<CSpaceVertex> after = Positions(w.grid);
                int changed = 0;
                for (std::size_t i = 0; i < before.size(); ++i) {
                    changed += SameBits(&before[i], &after[i], sizeof(CSpaceVertex)) ? 0 : 1;
                }
                EXPECT_EQ(changed, instance ? c.verticesWith : c.verticesWithout) << what;
                // Tells whether the level selects anything. On an object without instances this
                // alone decides whether the physics matrix follows.
                const bool chooses = c.level != 7;
                if (instance) {
                    EXPECT_EQ(!SameMatrix(matrix, w.object->m_objectMatrix), c.matricesWith) << what;
                    EXPECT_EQ(!SameMatrix(physics, w.object->m_physicsMatrix), c.matricesWith) << what;
                    EXPECT_EQ(!SameMatrix(placed, w.object->GetRefWJObject(0)->m_matrix), c.matricesWith) << what;
                } else {
                    // Here the object matrix stays fixed at every level, because the change has
                    // gone into the vertices. With an instance it is the other way round, and the
                    // matrices change at level 1 only.
                    EXPECT_TRUE(SameMatrix(matrix, w.object->m_objectMatrix)) << what;
                    EXPECT_EQ(!SameMatrix(physics, w.object->m_physicsMatrix), chooses) << what;
                }
                // The centre of mass follows moves, and rotations of objects
                // without instances; never a scaling.
                const bool massMoves = op == Op::Move ? (instance ? c.matricesWith : chooses)
                                                      : (op == Op::Rotate && !instance && chooses);
                EXPECT_EQ(!SameBits(&mass, &w.object->m_centreOfMass, sizeof mass), massMoves) << what;
            }
        }
    }
}

// The two selected polygons share two vertices. If the move ran once per polygon corner, those two
// would end up at (2, 4, 6) from their start instead of (1, 2, 3).
TEST(CEngineGridTransforms, SharedVertexOfSelectedPolygonsMovesOnce) {
    GridWorld w(false);
    const std::vector<CSpaceVertex> before = Positions(w.grid);
    CVector3 vector(1, 2, 3);
    w.engine.MoveGridSelection(false, w.grid, &w.camera, &vector, 2);
    for (int i = 0; i < w.grid->GetVertexNum(); ++i) {
        const CSpaceVertex& a = before[static_cast<std::size_t>(i)];
        const CSpaceVertex& b = *w.grid->GetVertex(i);
        // Vertices outside the selected polygons do not move and have nothing to compare.
        if (a.x == b.x && a.y == b.y && a.z == b.z) continue;
        EXPECT_EQ(b.x, a.x + 1) << i;
        EXPECT_EQ(b.y, a.y + 2) << i;
        EXPECT_EQ(b.z, a.z + 3) << i;
    }
}

// About the pivot (1, 1, 1) the point (2, 1, 1) has the offset (1, 0, 0). A quarter turn about y
// makes it (0, 0, -1), which gives (1, 1, 0). A turn of 120 degrees about the diagonal passes x to
// y, y to z and z to x, so the same offset becomes (0, 1, 0) and the point (1, 2, 1).
TEST(CEngineGridTransforms, RotationMatchesHandValues) {
    const float third = 1.0f / std::sqrt(3.0f);
    struct Case {
        CVector3 axis;
        float angle;
        CSpaceVertex from, to;  // about the pivot (1, 1, 1)
    } cases[] = {
        {CVector3(0, 1, 0), 90.0f, P(2, 1, 1), P(1, 1, 0)},
        {CVector3(0, 3, 0), 90.0f, P(1, 1, 2), P(2, 1, 1)},  // normalised first
        {CVector3(third, third, third), 120.0f, P(2, 1, 1), P(1, 2, 1)},
        {CVector3(third, third, third), 120.0f, P(1, 1, 2), P(2, 1, 1)},
        {CVector3(0, 0, 0), 90.0f, P(2, 1, 1), P(2, 1, 1)},  // a zero axis turns nothing
    };
    CEngine engine;
    CCamera camera = TopCamera();
    const CSpaceVertex pivot = P(1, 1, 1);
    for (Case& c : cases) {
        CPolygonsGrid grid;
        // A polygon needs three corners, but only the first is checked; the other two are fillers
        // away from the pivot.
        FillFreeGrid(grid, {{c.from, P(9, 9, 9), P(9, 8, 9)}});
        // Level 255 takes every vertex, so nothing has to be selected in this free grid.
        engine.RotateGridSelection(false, &grid, &camera, &c.axis, c.angle, 255, &pivot);
        const CSpaceVertex& got = *grid.GetVertex(0);
        EXPECT_NEAR(got.x, c.to.x, 1e-5f) << c.angle;
        EXPECT_NEAR(got.y, c.to.y, 1e-5f) << c.angle;
        EXPECT_NEAR(got.z, c.to.z, 1e-5f) << c.angle;
    }
}

TEST(CEngineGridTransforms, ScalingKeepsSwitchedOffAxesAndMirrorsOnlyVertices) {
    // x only: every y and z stays, and so do the matrices' y and z translation.
    for (bool instance : {false, true}) {
        GridWorld w(instance);
        // The translation differs from the pivot on all three axes, so a scaling that leaked into
        // y or z would show in the matrix.
        w.object->m_physicsMatrix.SetTranslation(P(3, 4, 5));
        w.object->m_objectMatrix.SetTranslation(P(3, 4, 5));
        const std::vector<CSpaceVertex> before = Positions(w.grid);
        const CSpaceVertex pivot = P(1, 7, 9);
        // Level 1 with an instance scales the matrices, and level 255 without one scales the
        // vertices and the physics matrix. The loop thus covers both ways with the same pivot and
        // factor.
        w.engine.ScaleWJObjectSelection(w.object, &w.camera, 1, 0, 0, 3.0f, instance ? 1 : 255, &pivot);
        for (int i = 0; i < w.grid->GetVertexNum(); ++i) {
            EXPECT_EQ(w.grid->GetVertex(i)->y, before[static_cast<std::size_t>(i)].y);
            EXPECT_EQ(w.grid->GetVertex(i)->z, before[static_cast<std::size_t>(i)].z);
            if (!instance) {
                // Only the distance from the pivot's x is scaled: a vertex at x = 2 would go to 1
                // + (2 - 1) * 3 = 4.
                EXPECT_EQ(w.grid->GetVertex(i)->x, 1 + (before[static_cast<std::size_t>(i)].x - 1) * 3);
            }
        }
        for (const CMatrix4* m : {&w.object->m_physicsMatrix, &w.object->m_objectMatrix}) {
            // Without instances the object matrix is left alone, so it still holds its unscaled
            // values and is skipped.
            if (!instance && m == &w.object->m_objectMatrix) continue;
            // The translation scales about the pivot like a vertex: 1 + (3 - 1) * 3 = 7 for x,
            // while y and z keep 4 and 5.
            EXPECT_DOUBLE_EQ(m->m[12], 1.0 + (3.0 - 1.0) * 3.0);
            EXPECT_DOUBLE_EQ(m->m[13], 4.0);
            EXPECT_DOUBLE_EQ(m->m[14], 5.0);
            EXPECT_DOUBLE_EQ(m->m[0], 3.0);  // column 0 scaled
            EXPECT_DOUBLE_EQ(m->m[5], 1.0);
            EXPECT_DOUBLE_EQ(m->m[10], 1.0);
        }
    }
    // A negative factor mirrors the vertices but leaves the rotation columns.
    GridWorld w(false);
    const std::vector<CSpaceVertex> before = Positions(w.grid);
    const CSpaceVertex pivot = P(0, 0, 0);
    const CMatrix4 physics = w.object->m_physicsMatrix;
    w.engine.ScaleWJObjectSelection(w.object, &w.camera, 1, 1, 1, -1.0f, 255, &pivot);
    for (int i = 0; i < w.grid->GetVertexNum(); ++i) EXPECT_EQ(w.grid->GetVertex(i)->x, -before[static_cast<std::size_t>(i)].x);
    // Entries 0 to 10 cover the three axis columns and stop short of the translation at 12 to 14.
    // Negating the columns would turn the physics matrix from a rotation into a reflection, so it
    // must not take the sign of the factor.
    for (int k = 0; k < 11; ++k) EXPECT_EQ(w.object->m_physicsMatrix.m[k], physics.m[k]) << k;
}

TEST(CEngineGridTransforms, MovedVerticesSnapOnlyInOrthographicViews) {
    GridWorld w(false);
    w.engine.snapToGrid = 1;
    CCamera fine = TopCamera();
    // At this scale 0.1 units are one pixel, so the target below is close enough to the grid node
    // to be pulled onto it.
    fine.SetScaleX(10.0f);
    fine.SetScaleY(10.0f);
    fine.SetScreenOffset(0.0f, 0.0f);
    const CSpaceVertex start = *w.grid->GetVertex(0);
    // The offset is taken from the vertex's own start, so it lands on (3.9, -4.1) wherever the
    // fixture places the grid.
    CVector3 offset(3.9f - start.x, 1, -4.1f - start.z);  // 1 pixel from the node (4, -4)
    w.engine.MoveGridSelection(false, w.grid, &fine, &offset, 3);
    EXPECT_NEAR(w.grid->GetVertex(0)->x, 4.0f, 1e-5f);
    EXPECT_NEAR(w.grid->GetVertex(0)->z, -4.0f, 1e-5f);
    // The top view has no say over height, so y takes the plain offset and is not snapped.
    EXPECT_NEAR(w.grid->GetVertex(0)->y, start.y + 1, 1e-5f);

    // A second world built the same way starts from the same positions, so the offset from above
    // still leads to (3.9, -4.1). Through the perspective camera the vertex must stay there
    // although snapping is on.
    GridWorld p(false);
    p.engine.snapToGrid = 1;
    CCamera perspective = PerspectiveCamera();
    p.engine.MoveGridSelection(false, p.grid, &perspective, &offset, 3);
    EXPECT_NEAR(p.grid->GetVertex(0)->x, 3.9f, 1e-5f);
    EXPECT_NEAR(p.grid->GetVertex(0)->z, -4.1f, 1e-5f);
}

TEST(CEngineGridTransforms, MonopolisticModeTouchesOnlyMemberPatches) {
    for (std::uint8_t member : {0, 1}) {
        GridWorld w(false);
        w.engine.monopolisticMode = 1;
        // In this mode the patch's own flag decides. Even level 255, which otherwise takes every
        // vertex, has to leave a patch with flag 0 alone.
        w.object->GetPatch(0)->m_monopolistic = member;
        const std::vector<CSpaceVertex> before = Positions(w.grid);
        CVector3 vector(1, 0, 0);
        w.engine.MoveWJObjectSelection(w.object, &w.camera, &vector, 255);
        EXPECT_EQ(SameBits(before.data(), Positions(w.grid).data(), before.size() * sizeof(CSpaceVertex)),
                  member == 0);
    }
}

// Each polygon stores its normal, centre and radius, which go stale when its vertices move. All
// polygons are checked, not just the two selected ones, because the others share some of the
// turned vertices.
TEST(CEngineGridTransforms, PolygonGeometryFollowsTheVertices) {
    GridWorld w(false);
    CVector3 axis(1, 0, 0);
    const CSpaceVertex pivot = P(0, 0, 0);
    w.engine.RotateGridSelection(false, w.grid, &w.camera, &axis, 30.0f, 2, &pivot);
    for (int p = 0; p < w.grid->GetPolygonNum(); ++p) {
        CPolygon* polygon = w.grid->GetPolygon(p);
        CVector3 normal;
        CSpaceVertex centre;
        polygon->GetNormal(&normal);
        polygon->GetCentrePosition(&centre);
        const float radius = polygon->GetBoundingRadius();
        // This overwrites the stored values, so they have to be read before it. If the engine had
        // already brought them up to date, recalculating gives the same bits.
        polygon->CalcGeometry();
        CVector3 freshNormal;
        CSpaceVertex freshCentre;
        polygon->GetNormal(&freshNormal);
        polygon->GetCentrePosition(&freshCentre);
        EXPECT_TRUE(SameBits(&normal, &freshNormal, sizeof normal)) << p;
        EXPECT_TRUE(SameBits(&centre, &freshCentre, sizeof centre)) << p;
        EXPECT_EQ(radius, polygon->GetBoundingRadius()) << p;
    }
}
