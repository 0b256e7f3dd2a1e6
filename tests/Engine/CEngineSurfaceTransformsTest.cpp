/*
 * Checks the transforms that CEngine applies to spline surfaces and the polygon grids sampled from
 * them: moving, rotating and scaling, by selection level and pivot, inside and outside edit mode.
 * SwitchToMode(2, 0) starts an edit, SwitchToMode(1, 1) keeps the result and SwitchToMode(1, 0)
 * gives it up, so a test has to bracket the engine calls with them in that order. Level 1 takes
 * surfaces selected as a whole, level 2 single points, and 255 needs no selection on a surface.
 * The last test runs the same operations on textured ground, through saving and opening again.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "WJEngine2/Curves/CSplineSurface.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Objects/CWJObjectRef.h"
#include "tests/Engine/EngineTestSupport.h"
#include "tests/support/GroundLooks.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextureFixtures.h"
#include "tests/support/WorldFixtures.h"

namespace {

// Returns copies in index order, so a list taken before a transform stays as it was and can be
// compared point by point afterwards.
std::vector<CSpaceVertex> Points(const CSplineSurface* surface) {
    std::vector<CSpaceVertex> out;
    for (int i = 0; i < surface->GetPointNum(); ++i) out.push_back(*surface->GetControlPointByIndex(i));
    return out;
}

std::vector<CSpaceVertex> Vertices(const CPolygonsGrid* grid) {
    std::vector<CSpaceVertex> out;
    for (int i = 0; i < grid->GetVertexNum(); ++i) out.push_back(*grid->GetVertex(i));
    return out;
}

// Compares bytes and not values, so even 0.0 and -0.0 count as different. The sizes are checked
// first, which keeps memcmp inside both arrays. T must be a plain type without padding, as padding
// bytes could differ between equal values.
template <class T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

// Two spline-surface patch objects (a at x 0, b at x 100) and a plain grid
// object (c, no surface) with its own byte set; the main cursor at the
// origin.
class CEngineSurfaceTransforms : public ::testing::Test {
protected:
    void SetUp() override {
        engine.world = new CWorld;
        a = AddSplinePatchObject(*engine.world, 0, 0, 30, 0, 5);
        b = AddSplinePatchObject(*engine.world, 100, 0, 30, 0, 5);
        c = AddGridObject(*engine.world, FlatQuads(2, 2, 50, 50));
        ASSERT_TRUE(a && b && c);
        c->CalcPatchNum();
        engine.world->CalcWJObjectNum();
        // Only c is selected as an object from the start; a and b get their selection, if they
        // need one, from each test.
        c->m_selectedOwn = 1;
        c->UpdateSelectionFlag();
    }
    void TearDown() override {
        // Turns allocation failures off even if a test returned early from an ASSERT while one was
        // armed. The fixture's engine is destroyed after TearDown, so its pointer is set to null
        // once the world is gone.
        InjectAllocationFailure(-1);
        delete engine.world;
        engine.world = nullptr;
    }
    static CSplineSurface* Surface(CWJObject* object) { return object->GetPatch(0)->GetSplineSurface(); }

    CEngine engine;
    CWJObject* a = nullptr;
    CWJObject* b = nullptr;
    CWJObject* c = nullptr;
    CCamera camera = TopCamera();
};

// Surface a is selected as a whole and b has only point 3 selected, so level 1 may move a alone.
// Level 2 then moves point 3 of b by 2 and leaves point 4 where it was.
TEST_F(CEngineSurfaceTransforms, LevelOneMovesOnlyWholeSelectedSurfaces) {
    Surface(a)->wholeSelected = 1;
    Surface(b)->SetPointSelected(3, 1);
    const std::vector<CSpaceVertex> pointsA = Points(Surface(a));
    const std::vector<CSpaceVertex> pointsB = Points(Surface(b));
    const std::vector<CSpaceVertex> gridB = Vertices(MainGrid(b));
    // Brings the ID counters up to the IDs in use, so that the later comparison would show any
    // polygon made anew: sampling the grid again must not use up a single ID.
    engine.world->RaiseIDCountersToIDsInUse();
    const std::uint64_t lastPolygon = engine.world->GetLastPolygonID();
    const std::uint64_t highestA = MainGrid(a)->GetMaxPolygonId();
    CVector3 vector(0, 2, 0);
    engine.MoveSelectedPatch(&camera, &vector, 1);
    for (std::size_t i = 0; i < pointsA.size(); ++i) EXPECT_EQ(Points(Surface(a))[i].y, pointsA[i].y + 2) << i;
    EXPECT_TRUE(SameBits(Points(Surface(b)), pointsB));
    // The unmoved surface keeps its grid byte for byte.
    EXPECT_TRUE(SameBits(Vertices(MainGrid(b)), gridB));
    // The moved one's grid samples it again and keeps its polygons.
    EXPECT_NEAR(MainGrid(a)->GetVertex(0)->y, Points(Surface(a))[0].y, 1e-5f);
    EXPECT_EQ(MainGrid(a)->GetMaxPolygonId(), highestA);
    EXPECT_EQ(engine.world->GetLastPolygonID(), lastPolygon);
    // Level 2 moves b's selected point only.
    engine.MoveSelectedPatch(&camera, &vector, 2);
    // The first move left b alone, so the points saved before it are still the right start.
    EXPECT_EQ(Points(Surface(b))[3].y, pointsB[3].y + 2);
    EXPECT_EQ(Points(Surface(b))[4].y, pointsB[4].y);
}

// Only a is a member, so of the surfaces and grids only a's may move. The object worker does not
// ask for membership: c's physics matrix still goes 1 along x, in element 12, while its vertices
// stay.
TEST_F(CEngineSurfaceTransforms, MonopolisticModeSparesNonMembersButObjectWorkersRun) {
    engine.monopolisticMode = 1;
    a->GetPatch(0)->m_monopolistic = 1;
    c->GetPatch(0)->m_monopolistic = 0;
    const std::vector<CSpaceVertex> pointsB = Points(Surface(b));
    const std::vector<CSpaceVertex> gridC = Vertices(MainGrid(c));
    const CMatrix4 physicsC = c->m_physicsMatrix;
    CVector3 vector(1, 0, 0);
    engine.MoveSelectedPatch(&camera, &vector, 255);
    // Object a starts at x 0, so its first point ends at 1 after the move.
    EXPECT_EQ(Points(Surface(a))[0].x, 1.0f);
    EXPECT_TRUE(SameBits(Points(Surface(b)), pointsB));
    EXPECT_TRUE(SameBits(Vertices(MainGrid(c)), gridC));
    EXPECT_EQ(c->m_physicsMatrix.m[12], physicsC.m[12] + 1.0);  // the object worker ran
}

// An axis of length 0.3 turns no control point, but the axes of the selected object's box do turn.
// A quarter turn about y maps (x, z) to (z, -x), which takes (1, 0, 0) to (0, 0, -1).
TEST_F(CEngineSurfaceTransforms, ShortAxisTurnsNoPointButLevelOneTurnsObjectAxes) {
    Surface(a)->wholeSelected = 1;
    a->m_selectedOwn = 1;
    a->m_orientedBox.axes[0].Set(1, 0, 0);
    const std::vector<CSpaceVertex> pointsA = Points(Surface(a));
    CVector3 shortAxis(0, 0.3f, 0);
    engine.RotateSelectedPatch(&camera, &shortAxis, 90.0f, 1);
    EXPECT_TRUE(SameBits(Points(Surface(a)), pointsA));
    EXPECT_NEAR(a->m_orientedBox.axes[0].x, 0.0f, 1e-6f);
    EXPECT_NEAR(a->m_orientedBox.axes[0].z, -1.0f, 1e-6f);
    // A zero axis does nothing at all.
    CVector3 zero(0, 0, 0);
    engine.RotateSelectedPatch(&camera, &zero, 90.0f, 1);
    // A second quarter turn would have brought z back to 0, so -1 shows that the zero axis did
    // nothing.
    EXPECT_NEAR(a->m_orientedBox.axes[0].z, -1.0f, 1e-6f);
}

// Scaling runs about the main cursor: with the cursor at 1 and factor 2, a coordinate 0 goes to 1
// + (0 - 1) * 2 = -1. A coordinate whose switch is 0 keeps its value exactly.
TEST_F(CEngineSurfaceTransforms, ScalingWithSwitchesOffKeepsThoseCoordinates) {
    const std::vector<CSpaceVertex> before = Points(Surface(a));
    engine.mainCursor = P(1, 1, 1);
    engine.ScaleSelectedPatchByPanel(&camera, 1, 0, 1, 2.0f, 255);
    const std::vector<CSpaceVertex> after = Points(Surface(a));
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].y, before[i].y) << i;
        EXPECT_EQ(after[i].x, 1 + (before[i].x - 1) * 2) << i;
        EXPECT_EQ(after[i].z, 1 + (before[i].z - 1) * 2) << i;
    }
    // Only the y switch is on, so the factors 5.0 for x and z must have no effect. The first
    // scaling left y alone, which is why the list taken at the start still serves for y, while x
    // is compared with the values after it.
    engine.ScaleSelectedPatch(&camera, 0, 1, 0, 5.0f, 3.0f, 5.0f, 255);
    EXPECT_EQ(Points(Surface(a))[5].y, 1 + (before[5].y - 1) * 3);
    EXPECT_EQ(Points(Surface(a))[5].x, after[5].x);
}

TEST_F(CEngineSurfaceTransforms, ObjectCentrePivotTurnsEachSurfaceAboutItsOwnCentre) {
    // With pivot mode 2 each surface turns about its own centre; what has no surface, here c,
    // turns about the gizmo's selection centre. Object b starts at x 100, so a turn about the
    // origin would carry its centre far away and be noticed.
    engine.pivotMode = 2;
    engine.transformGizmo.selectionCentre = P(0, 0, 0);
    CSpaceVertex centreA;
    CSpaceVertex centreB;
    Surface(a)->GetBoundingBoxCenter(&centreA);
    Surface(b)->GetBoundingBoxCenter(&centreB);
    // Copied by value, as the rotation overwrites the vertex in the grid.
    const CSpaceVertex gridVertex = *MainGrid(c)->GetVertex(0);
    CVector3 axis(0, 1, 0);
    engine.RotateSelectedPatch(&camera, &axis, 90.0f, 255);
    CSpaceVertex afterA;
    CSpaceVertex afterB;
    Surface(a)->GetBoundingBoxCenter(&afterA);
    Surface(b)->GetBoundingBoxCenter(&afterB);
    // A square turned a quarter about its own centre keeps that centre.
    EXPECT_NEAR(afterA.x, centreA.x, 1e-3f);
    EXPECT_NEAR(afterA.z, centreA.z, 1e-3f);
    EXPECT_NEAR(afterB.x, centreB.x, 1e-3f);
    EXPECT_NEAR(afterB.z, centreB.z, 1e-3f);
    // The plain grid turns about the selection centre: (x, z) -> (z, -x).
    const CSpaceVertex& turned = *MainGrid(c)->GetVertex(0);
    EXPECT_NEAR(turned.x, gridVertex.z, 1e-3f);
    EXPECT_NEAR(turned.z, -gridVertex.x, 1e-3f);
}

// With movePolygonsWithSurfaces on, each vertex takes over the change of the surface, so a vertex
// raised by 4 ends at sampled + 1 + 4. With it off the grid is sampled again and the vertex ends
// at sampled + 1, without the edit.
TEST_F(CEngineSurfaceTransforms, SurfaceDeltaKeepsHandEditsOfTheGrid) {
    for (int flag : {1, 0}) {
        SCOPED_TRACE(flag);
        CPatch* patch = b->GetPatch(0);
        engine.movePolygonsWithSurfaces = flag;
        CPolygonsGrid* grid = patch->GetPolygonsGrid();
        const float sampled = grid->GetVertex(10)->y;
        grid->GetVertex(10)->y = sampled + 4.0f;  // a hand edit
        patch->SwitchToMode(2, 0);
        CVector3 vector(0, 1, 0);
        engine.MoveSelectedPatch(&camera, &vector, 255);
        patch->SwitchToMode(1, 1);
        EXPECT_NEAR(grid->GetVertex(10)->y, sampled + 1.0f + (flag != 0 ? 4.0f : 0.0f), 1e-4f);
        // Takes the hand edit out and then moves the surface back, so the second pass starts from
        // the same heights as the first.
        grid->GetVertex(10)->y = sampled + 1.0f;
        CVector3 back(0, -1, 0);
        engine.MoveSelectedPatch(&camera, &back, 255);
    }
}

// The moves of 1 and 2 must add up to 3 on every vertex, and vertex 10 keeps its further 4 from
// the edit made between them. If the second move worked from the start of the edit session alone,
// either the first move or the hand edit would be lost.
TEST_F(CEngineSurfaceTransforms, SuccessiveSurfaceDeltaMovesAddUpAndKeepAHandEditBetweenThem) {
    // A gizmo drag: a move per mouse move, within one edit.
    CPatch* patch = b->GetPatch(0);
    engine.movePolygonsWithSurfaces = 1;
    CPolygonsGrid* grid = patch->GetPolygonsGrid();
    const std::vector<CSpaceVertex> start = Vertices(grid);
    patch->SwitchToMode(2, 0);
    CVector3 one(0, 1, 0);
    engine.MoveSelectedPatch(&camera, &one, 255);
    grid->GetVertex(10)->y += 4.0f;  // a hand edit between the moves
    CVector3 two(0, 2, 0);
    engine.MoveSelectedPatch(&camera, &two, 255);
    patch->SwitchToMode(1, 1);
    const std::vector<CSpaceVertex> moved = Vertices(grid);
    ASSERT_EQ(moved.size(), start.size());
    for (std::size_t k = 0; k < moved.size(); ++k) {
        EXPECT_NEAR(moved[k].y, start[k].y + 3.0f + (k == 10 ? 4.0f : 0.0f), 1e-4f) << k;
        EXPECT_NEAR(moved[k].x, start[k].x, 1e-4f) << k;
    }
}

// The copy of the surface is needed to work out its change. Without it the engine logs an error
// and samples the grid again, so the move itself still happens, but the raised vertex falls back
// to sampled + 1 although movePolygonsWithSurfaces is on.
TEST_F(CEngineSurfaceTransforms, FailedSurfaceCopyIsLoggedAndTheGridResampled) {
    LogCapture log;
    CPatch* patch = a->GetPatch(0);
    engine.movePolygonsWithSurfaces = 1;
    c->m_selectedOwn = 0;
    c->UpdateSelectionFlag();
    CPolygonsGrid* grid = patch->GetPolygonsGrid();
    const float sampled = grid->GetVertex(10)->y;
    grid->GetVertex(10)->y = sampled + 4.0f;
    patch->SwitchToMode(2, 0);
    CVector3 vector(0, 1, 0);
    InjectAllocationFailure(0);  // the first surface copy
    engine.MoveSelectedPatch(&camera, &vector, 255);
    // Turned off before the edit is applied, so the failure can only strike inside the move.
    InjectAllocationFailure(-1);
    patch->SwitchToMode(1, 1);
    EXPECT_TRUE(log.Has("Error: CEngine :: MoveSelectedPatch() = NULL "));
    EXPECT_NEAR(grid->GetVertex(10)->y, sampled + 1.0f, 1e-4f);
}

// A move has to leave the patch's child pointer null, so code that runs after one cannot count on
// a child that was there before.
TEST_F(CEngineSurfaceTransforms, ChildPatchesAreDeletedAfterAMove) {
    CPatch* patch = a->GetPatch(0);
    patch->m_child = new CPatch;
    ASSERT_NE(patch->m_child, nullptr);
    CVector3 vector(1, 0, 0);
    engine.MoveSelectedPatch(&camera, &vector, 255);
    EXPECT_EQ(patch->m_child, nullptr);
}

// Edit mode, then every operation at every level, then back without keeping:
// every vertex, control point and drawn matrix as before.
TEST_F(CEngineSurfaceTransforms, CancelRestoresEverythingExactly) {
    // Adds an object that holds placed instances, so the snapshots also cover instance matrices
    // and not just vertices and points.
    CWJObject* placed = AddPlacedInstanceObject(*engine.world, 2, 5, 0, 5);
    ASSERT_NE(placed, nullptr);
    engine.world->CalcWJObjectNum();
    placed->m_selectedOwn = 1;
    placed->GetRefWJObject(0)->m_selected = 1;
    placed->UpdateSelectionFlag();
    // Sets up a whole surface, a single control point, a polygon and a vertex as selected, on top
    // of the objects selected above, so the different levels have something to work on.
    Surface(a)->wholeSelected = 1;
    Surface(b)->SetPointSelected(2, 1);
    MainGrid(c)->GetPolygon(0)->SetSelected(1);
    MainGrid(c)->SetVertexSelected(1, 1);
    // Holds one list of vertices for each patch and one list of points for each patch that has a
    // surface. Matrices follow object by object, each object's own before those of its instances.
    // The fixed order is what lets two snapshots be compared index by index.
    struct Snapshot {
        std::vector<std::vector<CSpaceVertex>> vertices, points;
        std::vector<CMatrix4> matrices;
    };
    auto take = [&] {
        Snapshot s;
        for (int i = 0; i < engine.world->GetWJObjectNum(); ++i) {
            CWJObject* object = engine.world->GetWJObject(i);
            s.matrices.push_back(object->m_objectMatrix);
            for (int r = 0; r < object->GetRefWJObjectNum(); ++r) s.matrices.push_back(object->GetRefWJObject(r)->m_matrix);
            for (int p = 0; p < object->GetPatchNum(); ++p) {
                s.vertices.push_back(Vertices(object->GetPatch(p)->GetPolygonsGrid()));
                if (CSplineSurface* surface = object->GetPatch(p)->GetSplineSurface()) s.points.push_back(Points(surface));
            }
        }
        return s;
    };
    for (int level : {1, 2, 3, 255}) {
        SCOPED_TRACE(level);
        // Taken anew for each level, so a difference left by one level is not reported again by
        // the next.
        const Snapshot before = take();
        for (int i = 0; i < engine.world->GetWJObjectNum(); ++i) {
            CWJObject* object = engine.world->GetWJObject(i);
            // Objects and patches are switched separately: the object for its matrices, each patch
            // for its grid and surface. Both have to enter edit mode before the first transform,
            // or there would be nothing to go back to.
            object->SwitchToMode(2, 0);
            for (int p = 0; p < object->GetPatchNum(); ++p) object->GetPatch(p)->SwitchToMode(2, 0);
        }
        CVector3 vector(1, 2, 3);
        CVector3 axis(0, 1, 0);
        engine.MoveSelectedPatch(&camera, &vector, level);
        engine.RotateSelectedPatch(&camera, &axis, 30.0f, level);
        engine.ScaleSelectedPatchByPanel(&camera, 1, 1, 1, 1.5f, level);
        engine.ScaleSelectedPatch(&camera, 1, 0, 1, 2.0f, 1.0f, 0.5f, level);
        for (int i = 0; i < engine.world->GetWJObjectNum(); ++i) {
            CWJObject* object = engine.world->GetWJObject(i);
            // The second argument 0 gives the edit up; 1 would keep it.
            object->SwitchToMode(1, 0);
            for (int p = 0; p < object->GetPatchNum(); ++p) object->GetPatch(p)->SwitchToMode(1, 0);
        }
        const Snapshot after = take();
        ASSERT_EQ(before.vertices.size(), after.vertices.size());
        for (std::size_t k = 0; k < before.vertices.size(); ++k) EXPECT_TRUE(SameBits(before.vertices[k], after.vertices[k])) << k;
        for (std::size_t k = 0; k < before.points.size(); ++k) EXPECT_TRUE(SameBits(before.points[k], after.points[k])) << k;
        // Compared bit for bit: undoing the transforms by arithmetic would leave rounding
        // differences, so the old values themselves must come back.
        EXPECT_TRUE(SameBits(before.matrices, after.matrices));
    }
}

// A transform of a tile's surface changes the ground's shape and nothing
// else. Tile 0 of two textured, painted tiles is selected by its surface and
// moved (in and outside edit mode), turned or scaled (by the panel's one
// factor and by axes); its grid whole, short of a corner polygon (and with
// it a vertex of its layout), or short of one and with a vertex raised by
// hand. Every polygon keeps its ID, textures, paint, coordinates and bytes,
// a polygon deleted stays deleted, every vertex follows the surface from
// where it stood on it (a move in edit mode carries the hand edit along;
// the others put every vertex back on the surface), tile 1 stays as it was;
// the same after Save and reopen, and after the opposite transform in the
// reopened world (the grid then as the file holds it).
TEST(CEngineSurfaceTransformsOfGround, EachPolygonKeepsItselfThroughSaveAndReopen) {
    const CVector3 vector(1.0f, 2.0f, -3.0f);
    // Each operation takes a flag for the way back and then uses the opposite vector, angle or
    // factor. All of them work at level 1, as the tile is selected by its whole surface.
    const auto move = [vector](CEngine& e, CCamera& c, bool back) {
        CVector3 v = back ? vector * -1.0f : vector;
        e.MoveSelectedPatch(&c, &v, 1);
    };
    const auto turn = [](CEngine& e, CCamera& c, bool back) {
        CVector3 axis(0.0f, 1.0f, 0.0f);
        e.RotateSelectedPatch(&c, &axis, back ? -30.0f : 30.0f, 1);
    };
    const struct {
        const char* what;
        bool editMode;
        // The grid follows the change of the surface where each vertex
        // stands (hand edits stay), rather than being put on the surface.
        bool shift;
        std::function<void(CEngine&, CCamera&, bool back)> run;
    } ops[] = {
        {"move in edit mode", true, true, move},
        {"move outside edit mode", false, false, move},
        {"rotate", false, false, turn},
        {"rotate in edit mode", true, false, turn},
        {"scale by the panel in edit mode", true, false,
         [](CEngine& e, CCamera& c, bool back) { e.ScaleSelectedPatchByPanel(&c, 1, 1, 1, back ? 1.0f / 1.5f : 1.5f, 1); }},
        {"scale by axes", false, false,
         [](CEngine& e, CCamera& c, bool back) {
             // Factors 2 and 0.5 cancel out. The 7.0 belongs to y, whose switch is 0, and must
             // change nothing.
             const float f = back ? 0.5f : 2.0f;
             e.ScaleSelectedPatch(&c, 1, 0, 1, f, 7.0f, f, 1);
         }},
    };
    // The names in the next array are looked up by these values, so both must keep the same order.
    enum Ground { kWhole, kCornerDeleted, kCornerDeletedAndRaised };
    const char* const grounds[] = {"whole grid", "a corner polygon deleted", "a corner deleted, a vertex raised"};
    TempDir dir;
    CCamera camera = TopCamera();
    for (const auto& op : ops) {
        for (Ground ground : {kWhole, kCornerDeleted, kCornerDeletedAndRaised}) {
            SCOPED_TRACE(std::string(op.what) + ", " + grounds[ground]);
            CWorld world;
            CTexturePack* pack = world.CreateNewTexturePack();
            ASSERT_NE(pack, nullptr);
            CWJObject* object =
                AddTexturedTiles(world, AddRaw(*pack, "grass.tga", 4, 4, 32), AddRaw(*pack, "paint.tga", 4, 4, 32));
            ASSERT_NE(object, nullptr);
            CPatch* tile = object->GetPatch(0);
            CPolygonsGrid* grid = tile->GetPolygonsGrid();
            ASSERT_EQ(grid->GetPolygonNum(), 64);
            if (ground != kWhole) {
                // Polygon 0 sits at the grid's corner. The 8 x 8 polygons have 9 x 9 = 81
                // vertices, and the corner vertex belongs to this polygon alone, so 80 remain.
                ASSERT_TRUE(world.DeletePolygon(grid->GetPolygon(0)));
                ASSERT_EQ(grid->GetVertexNum(), 80) << "the corner vertex went with it";
            }
            // Where each vertex stands on the surface, before any hand edit.
            const std::vector<SurfacePlace> places = SurfacePlaces(tile);
            std::vector<CSpaceVertex> start = Vertices(grid);
            if (ground == kCornerDeletedAndRaised) {
                const CSpaceVertex middle = P(1.5f, 0.0f, 1.5f);
                // Looks for the vertex nearest to the middle; the strict comparison keeps the
                // lowest index when two are equally near.
                int raised = 0;
                for (int k = 1; k < grid->GetVertexNum(); ++k)
                    if (SquaredDistance(*grid->GetVertex(k), middle) < SquaredDistance(*grid->GetVertex(raised), middle))
                        raised = k;
                grid->GetVertex(raised)->y += 0.5f;
                // The expected start is raised along with the grid, so the operation that shifts
                // the vertices must carry the 0.5 too, while the others are checked against the
                // surface and must lose it.
                start[static_cast<std::size_t>(raised)].y += 0.5f;
            }
            tile->GetSplineSurface()->wholeSelected = 1;
            // Goes from the inside out: the surface's flag is renewed first and the object's after
            // it.
            tile->GetSplineSurface()->UpdateSelectionFlag();
            object->UpdateSelectionFlag();
            world.RaiseIDCountersToIDsInUse();
            // Two descriptions are kept: the first is compared again in the running world, the
            // second with the world read from the file.
            const std::vector<std::string> looks = GroundLook(object, true);
            const std::vector<std::string> stored = GroundLook(object, false);
            const std::vector<CSpaceVertex> other = Vertices(object->GetPatch(1)->GetPolygonsGrid());

            CEngine engine;
            engine.mainCursor = P(1.5f, 0.0f, 1.5f);
            const auto transform = [&](CWorld& w, bool back) {
                // Edit mode as the panels enter and apply it.
                engine.world = &w;
                if (op.editMode) engine.SwitchAllToMode(2, 0);
                op.run(engine, camera, back);
                if (op.editMode) engine.SwitchAllToMode(1, 1);
                // The worlds are local to this case, so the engine must not keep a pointer to one
                // after the call. This also lets the same engine work on the reopened world later.
                engine.world = nullptr;
            };
            const auto expectAt = [&](CWJObject* o, const std::function<CSpaceVertex(std::size_t)>& want,
                                      const char* when) {
                const std::vector<CSpaceVertex> now = Vertices(o->GetPatch(0)->GetPolygonsGrid());
                // An ASSERT here leaves only the lambda, so the test goes on with its next check
                // after a wrong size.
                ASSERT_EQ(now.size(), places.size()) << when;
                for (std::size_t k = 0; k < now.size(); ++k) {
                    const CSpaceVertex at = want(k);
                    EXPECT_NEAR(now[k].x, at.x, 1e-4f) << when << ", vertex " << k;
                    EXPECT_NEAR(now[k].y, at.y, 1e-4f) << when << ", vertex " << k;
                    EXPECT_NEAR(now[k].z, at.z, 1e-4f) << when << ", vertex " << k;
                }
                EXPECT_TRUE(SameBits(Vertices(o->GetPatch(1)->GetPolygonsGrid()), other)) << when << ": tile 1";
            };

            transform(world, false);
            ExpectSameLooks(GroundLook(object, true), looks, "after the transform");
            // A shifted grid is compared with its start plus the vector. In the other cases the
            // surface is evaluated as it is now, at the place noted for each vertex.
            expectAt(object, [&](std::size_t k) {
                return op.shift ? start[k] + P(vector.x, vector.y, vector.z) : SurfacePoint(tile, places[k]);
            }, "after the transform");
            const std::vector<CSpaceVertex> moved = Vertices(grid);

            CWorld reopened;
            ASSERT_TRUE(ReopenThroughObjectFile(world, dir.File("ground.wjo"), reopened));
            ASSERT_EQ(reopened.GetWJObjectNum(), 1);
            CWJObject* back = reopened.GetWJObject(0);
            ExpectSameLooks(GroundLook(back, false), stored, "saved and opened again");
            // Compared by bytes, so the file must give back each coordinate without rounding it.
            EXPECT_TRUE(SameBits(Vertices(back->GetPatch(0)->GetPolygonsGrid()), moved)) << "saved and opened again";

            // The tile is not selected again by the test: the level 1 transform back relies on its
            // surface being selected as a whole in the reopened world, and this call brings the
            // object's flag into line.
            back->UpdateSelectionFlag();
            transform(reopened, true);
            ExpectSameLooks(GroundLook(back, false), stored, "turned back in the reopened world");
            // (A surface turned back is not quite the one it was: its
            // samples are compared with it as it is now.)
            CPatch* backTile = back->GetPatch(0);
            // After the move back a shifted grid must stand where it started, the raised vertex
            // still 0.5 higher.
            expectAt(back, [&](std::size_t k) { return op.shift ? start[k] : SurfacePoint(backTile, places[k]); },
                     "turned back in the reopened world");
        }
    }
}

}  // namespace
