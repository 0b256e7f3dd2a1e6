/*
 * Checks how the engine finds the centre of a selection and how moving, rotating and scaling act
 * on the selected items. The centre tests build a small world, call one of the three centre
 * methods and read the position and the visibility flags in transformGizmo. The transform tests
 * start from TransformWorld, which holds selected items of several kinds next to unselected ones,
 * and compare positions after a command with the starting values. Rotation uses the centre stored
 * in the gizmo, while the scaling test sets the main cursor as its pivot, so the pivot has to be
 * in place before the command is called.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "WJEngine2/Curves/CLight.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CMarker.h"
#include "WJEngine2/Curves/CPreWorld.h"
#include "WJEngine2/Curves/CPreWorldSpline.h"
#include "WJEngine2/Curves/CSceneCamera.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/CWJObjectRef.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/Engine/EngineTestSupport.h"
#include "tests/Engine/EngineWorldSupport.h"
#include "tests/support/WorldFixtures.h"

namespace {

// Compares the three coordinates with a tolerance of 1e-4, enough for rounding in the matrix work.
// It uses EXPECT, so a wrong x still lets y and z be reported; the label tells which item or case
// failed.
void ExpectNear(const CSpaceVertex& actual, const CSpaceVertex& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// One selected item of every kind the commands reach, each away from the
// origin; the main cursor (the scaling pivot) at the origin.
struct TransformWorld {
    CEngine engine;
    CCamera camera = PerspectiveCamera();
    CLine* line = nullptr;
    CLine* unselectedLine = nullptr;
    CLight* light = nullptr;
    CMarker* marker = nullptr;
    CSceneCamera* sceneCamera = nullptr;
    CPreWorldSpline* spline = nullptr;
    CWJObject* gridObject = nullptr;  // a selected patch, its grid from (20, 0, 0) to (22, 0, 2)
    CWJObject* idleObject = nullptr;  // an unselected patch beside it
    // The grid's vertices as they were before any command; ExpectGrid maps them to get the
    // expected positions.
    std::vector<CSpaceVertex> gridBefore;

    TransformWorld() {
        engine.world = new CWorld;
        CWorld& world = *engine.world;
        line = world.CreateNewLine();
        FillLine(line, {P(2, 4, 6), P(4, 4, 6)});
        line->selected = 1;
        unselectedLine = world.CreateNewLine();
        FillLine(unselectedLine, {P(1, 1, 1), P(2, 2, 2)});
        light = world.CreateNewLight();
        light->SetPosition(P(10, 0, 0));
        light->m_selected = 1;
        light->m_direction = CVector3(1, 0, 0);
        marker = world.CreateNewMarker();
        marker->SetPosition(P(0, 10, 0));
        marker->m_selected = 1;
        sceneCamera = world.CreateNewSceneCamera();
        sceneCamera->SetPosition(P(0, 0, 10));
        sceneCamera->m_selected = 1;
        // The spline belongs to the engine's pre-world and not to the world, so a command has to
        // visit a second container to reach it.
        spline = engine.GetPreWorld()->CreateNewSpline();
        FillLine(spline->CreateNewLine(), {P(1, 2, 3), P(5, 2, 3)});
        spline->GetLine()->selected = 1;
        gridObject = AddFlatGridObject(world, 2, 20.0f, 0.0f, 0.0f);
        idleObject = AddFlatGridObject(world, 1, 30.0f, 0.0f, 0.0f);
        gridObject->m_selectedOwn = 1;
        // Setting m_selectedOwn alone is not enough in these tests: the object's overall selection
        // flag is brought up to date from it before a command runs.
        gridObject->UpdateSelectionFlag();
        // Taken last, when the grid is built and still untouched.
        gridBefore = GridVertices(gridObject);
    }

    // Returns copies of the vertices. Pointers into the grid would follow a transform and make the
    // comparison of before and after meaningless.
    static std::vector<CSpaceVertex> GridVertices(const CWJObject* object) {
        std::vector<CSpaceVertex> out;
        const CPolygonsGrid* grid = MainGrid(object);
        for (int i = 0; i < grid->GetVertexNum(); ++i) out.push_back(*grid->GetVertex(i));
        return out;
    }
    // Every vertex of the selected patch's grid against its start mapped by
    // `expected`; the unselected patch untouched.
    void ExpectGrid(const std::function<CSpaceVertex(const CSpaceVertex&)>& expected, const char* what) const {
        const std::vector<CSpaceVertex> after = GridVertices(gridObject);
        ASSERT_EQ(after.size(), gridBefore.size()) << what;
        // Two cells a side give 3 x 3 = 9 vertices. The fixed number also keeps an empty grid from
        // passing, since the loop below would then check nothing.
        ASSERT_EQ(after.size(), 9u) << what;
        for (std::size_t i = 0; i < after.size(); ++i) ExpectNear(after[i], expected(gridBefore[i]), what);
        EXPECT_NEAR(GridVertices(idleObject)[0].x, 30.0f, 1e-4f) << what;
    }
};

}  // namespace

// Covers what counts towards the centre and with which weight. The centre is the plain mean of the
// counted positions, so the expected values can be worked out by hand from each case.
TEST(CEngineSelectionCentre, TheCentreOfTheSelection) {
    struct Case {
        const char* name;
        std::function<void(CEngine&, CWorld&)> setUp;
        CSpaceVertex centre;
        std::uint8_t shown;
    } cases[] = {
        {"nothing selected: no gizmo", [](CEngine&, CWorld& w) { AddWorldLine(w, {P(1, 1, 1), P(3, 1, 1)}); },
         P(0, 0, 0), 0},
        {"a selected marker alone",
         [](CEngine&, CWorld& w) {
             // An unselected marker as a decoy: if it were counted, the centre would be (3, 3, 3)
             // instead of (5, 5, 5).
             w.CreateNewMarker()->SetPosition(P(1, 1, 1));
             CMarker* m = w.CreateNewMarker();
             m->SetPosition(P(5, 5, 5));
             m->m_selected = 1;
         },
         P(5, 5, 5), 1},
        {"an object without references: its box centre",
         [](CEngine&, CWorld& w) {
             CWJObject* o = AddBox(w, 1, P(1, 2, 3), 1.0f);
             // Without references the object matrix must not be applied. If it were, the centre
             // would come out at x = 101.
             o->m_objectMatrix = Translation(100, 0, 0);
             o->m_selectedOwn = 1;
             o->UpdateSelectionFlag();
         },
         P(1, 2, 3), 1},
        {"only the second reference selected",
         [](CEngine&, CWorld& w) {
             CWJObject* o = AddFlatGridObject(w, 1, 0.0f, 0.0f, 0.0f);
             o->m_centre = P(1, 2, 3);
             o->m_objectMatrix = Translation(100, 0, 0);
             o->AddNewRefWJObject()->m_matrix = Translation(10, 0, 0);
             CWJObjectRef* second = o->AddNewRefWJObject();
             // The box centre (1, 2, 3) moved by this reference's matrix gives (21, 2, 3). Neither
             // the unselected first reference nor the object's own matrix takes part.
             second->m_matrix = Translation(20, 0, 0);
             second->m_selected = 1;
             o->UpdateSelectionFlag();
         },
         P(21, 2, 3), 1},
        {"only a patch of an object with references: where the object stands",
         [](CEngine&, CWorld& w) {
             CWJObject* o = AddFlatGridObject(w, 1, 0.0f, 0.0f, 0.0f);
             o->m_centre = P(1, 2, 3);
             o->m_objectMatrix = Translation(100, 0, 0);
             o->AddNewRefWJObject()->m_matrix = Translation(10, 0, 0);
             // No reference is selected here, only a patch. The centre then uses the object's own
             // matrix: 1 + 100 = 101.
             o->GetPatch(0)->SetSelected(1);
             o->UpdateSelectionFlag();
             // A failed ASSERT returns from this lambda only; the loop below still goes on to
             // calculate and compare the centre.
             ASSERT_EQ(w.GetSelectedWJObjectNum(), 1);
         },
         P(101, 2, 3), 1},
        {"a line of three points counts once beside a light",
         [](CEngine&, CWorld& w) {
             CLine* l = w.CreateNewLine();
             FillLine(l, {P(0, 0, 0), P(3, 0, 0), P(6, 0, 0)});
             l->selected = 1;
             // The whole line is selected already, so this point must not add weight. The line
             // counts once with its mean (3, 0, 0), and with the light at (1, 4, 0) the centre is
             // (2, 2, 0).
             l->SetPointSelected(2, 1);
             CLight* light = w.CreateNewLight();
             light->SetPosition(P(1, 4, 0));
             light->m_selected = 1;
         },
         P(2, 2, 0), 1},
        {"the selected points of unselected lines, each",
         [](CEngine&, CWorld& w) {
             // Here the lines themselves are unselected and their points count singly: (3, 0, 0),
             // (6, 0, 0) and (9, 9, 0) have the mean (6, 3, 0).
             CLine* l = AddWorldLine(w, {P(0, 0, 0), P(3, 0, 0), P(6, 0, 0)});
             l->SetPointSelected(1, 1);
             l->SetPointSelected(2, 1);
             AddWorldLine(w, {P(0, 9, 0), P(9, 9, 0)})->SetPointSelected(1, 1);
         },
         P(6, 3, 0), 1},
        {"selected pre-world points",
         [](CEngine& e, CWorld&) {
             CPreWorldSpline* spline = e.GetPreWorld()->CreateNewSpline();
             FillLine(spline->CreateNewLine(), {P(1, 2, 3), P(5, 2, 3)});
             spline->GetLine()->SetPointSelected(1, 1);
         },
         P(5, 2, 3), 1},
        {"a scene camera",
         [](CEngine&, CWorld& w) {
             CSceneCamera* c = w.CreateNewSceneCamera();
             c->SetPosition(P(0, 6, 0));
             c->m_selected = 1;
         },
         P(0, 6, 0), 1},
    };
    for (const Case& c : cases) {
        CEngine engine;
        engine.world = new CWorld;
        c.setUp(engine, *engine.world);
        // Starts from a wrong centre and from the opposite visibility, so a method that returned
        // without writing either would fail. The case with nothing selected therefore also proves
        // that the centre goes back to the origin.
        engine.transformGizmo.selectionCentre = P(9, 9, 9);
        engine.transformGizmo.moveShown = 1 - c.shown;
        engine.CalcMoveCentre();
        ExpectNear(engine.transformGizmo.selectionCentre, c.centre, c.name);
        EXPECT_EQ(engine.transformGizmo.moveShown, c.shown) << c.name;
        EXPECT_EQ(engine.transformGizmo.rotationShown, 0) << c.name;
    }
}

// The three centre methods share one selectionCentre but have separate visibility flags. A call
// may change only the flag of its own operation.
TEST(CEngineSelectionCentre, EachCentreOperationShowsItsOwnGizmo) {
    CEngine engine;
    engine.world = new CWorld;
    CWJObject* o = AddFlatGridObject(*engine.world, 1, 0.0f, 0.0f, 0.0f);
    o->m_centre = P(1, 2, 3);
    o->m_objectMatrix = Translation(100, 0, 0);
    // The object itself is selected and its reference is not, so the object's own matrix supplies
    // the 100 in the expected centre.
    o->m_selectedOwn = 1;
    o->AddNewRefWJObject()->m_matrix = Translation(10, 0, 0);
    o->UpdateSelectionFlag();
    engine.CalcRotationCentre();
    // The object's own placement and its unselected reference: (101, 2, 3).
    ExpectNear(engine.transformGizmo.selectionCentre, P(101, 2, 3), "rotation");
    EXPECT_EQ(engine.transformGizmo.rotationShown, 1);
    EXPECT_EQ(engine.transformGizmo.moveShown, 0);
    engine.CalcScalingCentre();
    EXPECT_EQ(engine.transformGizmo.scalingShown, 1);
    // Each operation hides its own gizmo once nothing is selected.
    o->m_selectedOwn = 0;
    o->UpdateSelectionFlag();
    engine.CalcScalingCentre();
    EXPECT_EQ(engine.transformGizmo.scalingShown, 0);
    // The rotation gizmo stays shown although nothing is selected any more, because only the
    // scaling centre was calculated again.
    EXPECT_EQ(engine.transformGizmo.rotationShown, 1);
    CEngine empty;
    // This engine has been given no world. The flag starts at 1 so that the call has to clear it
    // and not merely return.
    empty.transformGizmo.rotationShown = 1;
    empty.CalcRotationCentre();
    EXPECT_EQ(empty.transformGizmo.rotationShown, 0);
}

// Adds (1, 2, 3) to every selected kind, so each expected value is the start plus the offset: the
// scene camera goes from (0, 0, 10) to (1, 2, 13).
TEST(CEngineSelectionCentre, MoveReachesEveryKind) {
    TransformWorld w;
    CVector3 offset(1, 2, 3);
    w.engine.MoveSelected(&w.camera, &offset, 1);
    ExpectNear(*w.line->GetPoint(0), P(3, 6, 9), "line");
    ExpectNear(*w.unselectedLine->GetPoint(0), P(1, 1, 1), "unselected line");
    ExpectNear(*w.light->GetPosition(), P(11, 2, 3), "light");
    ExpectNear(*w.marker->GetPosition(), P(1, 12, 3), "marker");
    ExpectNear(*w.sceneCamera->GetPosition(), P(1, 2, 13), "scene camera");
    ExpectNear(*w.spline->GetLine()->GetPoint(1), P(6, 4, 6), "pre-world spline");
    w.ExpectGrid([](const CSpaceVertex& v) { return P(v.x + 1, v.y + 2, v.z + 3); }, "patch grid");
    // Without a camera the command does nothing. A second move would have put the light at (12, 4,
    // 6).
    w.engine.MoveSelected(nullptr, &offset, 1);
    ExpectNear(*w.light->GetPosition(), P(11, 2, 3), "no camera");
    w.ExpectGrid([](const CSpaceVertex& v) { return P(v.x + 1, v.y + 2, v.z + 3); }, "patch grid, no camera");
}

TEST(CEngineSelectionCentre, RotateTurnsLinesAboutTheCentreAndLightDirections) {
    TransformWorld w;
    // Set by hand in place of a call to CalcRotationCentre, which keeps the expected numbers
    // independent of how the centre is found.
    w.engine.transformGizmo.selectionCentre = P(3, 4, 6);
    CVector3 axis(0, 1, 0);
    w.engine.RotateSelected(&w.camera, &axis, 90.0f, 1);
    // (2, 4, 6) is one unit from the centre along -x: a quarter turn about y.
    const CSpaceVertex p = *w.line->GetPoint(0);
    // The absolute value leaves the sense of rotation open: the point may end at z = 5 or z = 7,
    // but exactly one unit from the centre.
    EXPECT_NEAR(std::fabs(p.z - 6.0f), 1.0f, 1e-4f);
    EXPECT_NEAR(p.x, 3.0f, 1e-4f);
    ExpectNear(*w.light->GetPosition(), P(10, 0, 0), "light position stays");
    // A light turns only its direction, here from the x axis to the z axis. Its position stays,
    // although it lies well away from the centre.
    EXPECT_NEAR(std::fabs(w.light->m_direction.z), 1.0f, 1e-4f);
    ExpectNear(*w.marker->GetPosition(), P(0, 10, 0), "markers are not rotated");
    // The grid turns about the same centre and in the same sense as the line:
    // the line's -x offset went to s along z, so x goes to -s z and z to s x.
    const float s = p.z - 6.0f;
    w.ExpectGrid(
        [s](const CSpaceVertex& v) {
            const float dx = v.x - 3.0f;
            const float dz = v.z - 6.0f;
            return P(3.0f + s * dz, v.y, 6.0f - s * dx);
        },
        "patch grid");

    // The angle selects the case: a valid axis with angle 0, then a zero axis with 45 degrees.
    // Both have to leave everything in place, the second without turning the coordinates into
    // invalid numbers by normalising a zero vector.
    for (float angle : {0.0f, 45.0f}) {
        TransformWorld still;
        CVector3 zero(0, 0, 0);
        CVector3 some(0, 1, 0);
        still.engine.RotateSelected(&still.camera, angle == 0.0f ? &some : &zero, angle, 1);
        ExpectNear(*still.line->GetPoint(0), P(2, 4, 6), "zero axis or angle");
        still.ExpectGrid([](const CSpaceVertex& v) { return v; }, "zero axis or angle, patch grid");
    }
}

// Runs both scaling commands on a fresh world for each case. The first takes a mask and a factor
// per axis, the second a mask and one factor for the axes it leaves on.
TEST(CEngineSelectionCentre, ScalingPerAxisAndByOneFactor) {
    struct Case {
        const char* name;
        std::function<void(TransformWorld&)> scale;
        // The expected first points of the selected line, which starts at (2, 4, 6), and of the
        // spline's line, which starts at (1, 2, 3). A masked axis keeps its value, and a factor of
        // zero or below leaves both where they were.
        CSpaceVertex line, spline;
        CVector3 grid;  // the factors of the patch grid about the origin; 0: not checked
    } cases[] = {
        {"typed factors", [](TransformWorld& w) { w.engine.ScaleSelected(&w.camera, CVector3(1, 1, 1), CVector3(2, 3, 4), 1); },
         P(4, 12, 24), P(2, 6, 12), CVector3(2, 3, 4)},
        {"typed factors, y masked out",
         [](TransformWorld& w) { w.engine.ScaleSelected(&w.camera, CVector3(1, 0, 1), CVector3(2, 3, 4), 1); },
         P(4, 4, 24), P(2, 2, 12), CVector3(2, 1, 4)},
        {"one factor", [](TransformWorld& w) { w.engine.ScaleSelectedByPanel(&w.camera, CVector3(1, 0, 1), 2.0f, 1); },
         P(4, 4, 12), P(2, 2, 6), CVector3(2, 1, 2)},
        {"factor 0", [](TransformWorld& w) { w.engine.ScaleSelectedByPanel(&w.camera, CVector3(1, 1, 1), 0.0f, 1); },
         P(2, 4, 6), P(1, 2, 3), CVector3(0, 0, 0)},  // lines only: the patch receivers decide on grids
        {"negative factor",
         [](TransformWorld& w) { w.engine.ScaleSelectedByPanel(&w.camera, CVector3(1, 1, 1), -1.0f, 1); },
         P(2, 4, 6), P(1, 2, 3), CVector3(0, 0, 0)},
    };
    for (const Case& c : cases) {
        TransformWorld w;
        // This mode takes the main cursor as the pivot. With the cursor at the origin a scaled
        // position is just the start times the factors: (2, 4, 6) by (2, 3, 4) gives (4, 12, 24).
        w.engine.pivotMode = 1;
        w.engine.mainCursor = P(0, 0, 0);
        c.scale(w);
        ExpectNear(*w.line->GetPoint(0), c.line, c.name);
        ExpectNear(*w.spline->GetLine()->GetPoint(0), c.spline, c.name);
        // Scaling leaves a selected light's position alone, unlike moving. Were it scaled, the
        // typed factors would put it at x = 20.
        ExpectNear(*w.light->GetPosition(), P(10, 0, 0), c.name);
        ExpectNear(*w.unselectedLine->GetPoint(0), P(1, 1, 1), c.name);
        const CVector3 f = c.grid;
        // A grid factor of 0 in x marks the cases whose grid is left unchecked, so a new case that
        // does expect a grid result needs a nonzero x.
        if (f.x == 0.0f) continue;
        w.ExpectGrid([f](const CSpaceVertex& v) { return P(v.x * f.x, v.y * f.y, v.z * f.z); }, c.name);
    }
}
