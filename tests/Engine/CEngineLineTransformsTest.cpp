/*
 * Checks moving, turning and scaling of whatever is selected in a world. For lines, a mode number
 * chooses between whole lines, single points and everything, and the tests detect the effect by
 * comparing points with their starting places. Lines that changed must also have their roads
 * rebuilt, which is tested by shifting a centre line without telling the engine. Lights, markers
 * and scene cameras follow their own selection byte instead, with position and orientation changed
 * by separate calls. Further cases cover arguments that must do nothing and an engine without a
 * world.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "WJEngine2/Curves/CLight.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CMarker.h"
#include "WJEngine2/Curves/CRoad.h"
#include "WJEngine2/Curves/CSceneCamera.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/Engine/EngineTestSupport.h"

namespace {

// In the order a0, a1, b0, b1. These must equal the points given in SetUp, since Changed()
// compares against them and PutBack() restores them.
const CSpaceVertex kStart[4] = {P(10, 0, 0), P(20, 0, 0), P(10, 0, 5), P(20, 0, 5)};

using Bytes = std::vector<std::uint8_t>;

// Returns a copy, so a place saved before an operation keeps its old value when the line moves.
CSpaceVertex PointOf(const CLine* line, int i) {
    CSpaceVertex p;
    line->CopyPoint(i, &p);
    return p;
}

// Turning goes through sines and cosines in floating point, so a quarter turn gives almost zero
// where exact arithmetic gives zero.
void ExpectVertexNear(const CSpaceVertex& got, const CSpaceVertex& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

// Two world lines away from the origin: a is selected as a whole with no
// point selected, b is not selected as a whole and has its first point
// selected. The pivot is the origin (main cursor and selection centre).
class CEngineLineTransforms : public ::testing::Test {
protected:
    CEngine engine;
    CCamera top = TopCamera();
    CLine* a = nullptr;
    CLine* b = nullptr;

    void SetUp() override {
        engine.world = new CWorld;
        a = engine.world->CreateNewLine();
        b = engine.world->CreateNewLine();
        FillLine(a, {P(10, 0, 0), P(20, 0, 0)});
        FillLine(b, {P(10, 0, 5), P(20, 0, 5)});
        a->selected = 1;
        SelectPoints(b, {1, 0});
        // Mode 1 scales about the main cursor, while rotations use the gizmo's selection centre.
        // With both at the origin, and no starting point there, a quarter turn about y or a
        // scaling by 2 displaces each chosen point.
        engine.pivotMode = 1;
        engine.mainCursor = P(0, 0, 0);
        engine.transformGizmo.selectionCentre = P(0, 0, 0);
    }
    // Restores places only; the selection made in SetUp stays, and the cases rely on it.
    void PutBack() {
        for (int i = 0; i < 4; ++i) (i < 2 ? a : b)->SetPoint(i % 2, &kStart[i]);
    }
    // Which points of a and b differ from their starting places.
    Bytes Changed() const {
        Bytes changed;
        for (int i = 0; i < 4; ++i) changed.push_back(PointOf(i < 2 ? a : b, i % 2) == kStart[i] ? 0 : 1);
        return changed;
    }
};

}  // namespace

// Mode 1 takes all points of a line selected as a whole, so a moves although none of its points is
// selected. Modes 2 and 3 take the selected points, here b0 alone. 255 takes everything and 7
// nothing. The three operations must agree on this.
TEST_F(CEngineLineTransforms, TheSelectionLevelChoosesThePointsOfEveryWorldLine) {
    const std::function<void(CEngine&, CCamera*, int)> operations[] = {
        [](CEngine& e, CCamera* c, int mode) {
            CVector3 v(1, 2, 3);
            e.MoveSelectedWorldLines(c, &v, mode);
        },
        [](CEngine& e, CCamera* c, int mode) {
            // A new axis for each call, because the rotation normalises the caller's vector in
            // place.
            CVector3 axis(0, 1, 0);
            e.RotateSelectedWorldLines(c, &axis, 90.0f, mode);
        },
        [](CEngine& e, CCamera* c, int mode) { e.ScaleSelectedWorldLinePoints(c, 1, 1, 1, 2.0f, mode); },
    };
    struct Case {
        int mode;
        Bytes changed;  // a0, a1, b0, b1
    } cases[] = {{1, {1, 1, 0, 0}}, {2, {0, 0, 1, 0}}, {3, {0, 0, 1, 0}}, {255, {1, 1, 1, 1}}, {7, {0, 0, 0, 0}}};
    for (int op = 0; op < 3; ++op) {
        for (const Case& c : cases) {
            // Without this, the displacement left by the case before would be counted as a change,
            // and mode 7 would seem to move points.
            PutBack();
            operations[op](engine, &top, c.mode);
            EXPECT_EQ(Changed(), c.changed) << "operation " << op << ", mode " << c.mode;
        }
    }
}

// Level 255 would choose all points, so if nothing changes it is because of the argument. A factor
// of 0 is refused here, whereas ScaleLinePoints on a single line accepts it and collapses the
// points onto the centre.
TEST_F(CEngineLineTransforms, RotationsAndScalingsThatTurnOrScaleNothingChangeNoPoint) {
    const std::function<void()> noOps[] = {
        [&] {
            CVector3 axis(0, 0, 0);
            engine.RotateSelectedWorldLines(&top, &axis, 90.0f, 255);
        },
        [&] {
            CVector3 axis(0, 1, 0);
            engine.RotateSelectedWorldLines(&top, &axis, 0.0f, 255);
        },
        [&] { engine.ScaleSelectedWorldLinePoints(&top, 1, 1, 1, 0.0f, 255); },
        [&] { engine.ScaleSelectedWorldLinePoints(&top, 1, 1, 1, -2.0f, 255); },
        [&] {
            CVector3 v(1, 1, 1);
            engine.MoveSelectedWorldLines(nullptr, &v, 255);
        },
        [&] { engine.MoveSelectedWorldLines(&top, nullptr, 255); },
    };
    for (size_t i = 0; i < std::size(noOps); ++i) {
        noOps[i]();
        EXPECT_EQ(Changed(), (Bytes{0, 0, 0, 0})) << i;
    }
}

// a0 lies on the centre and stays. a1 is (10, 0, 0) away from it; a quarter turn about y makes
// that (0, 0, -10), and adding the centre gives (10, 0, -10). b is not selected as a whole, so
// mode 1 passes it by.
TEST_F(CEngineLineTransforms, AShortAxisIsNormalisedAndTurnsAboutTheSelectionCentre) {
    engine.transformGizmo.selectionCentre = P(10, 0, 0);
    CVector3 axis(0, 0.05f, 0);
    engine.RotateSelectedWorldLines(&top, &axis, 90.0f, 1);
    EXPECT_NEAR(axis.Length(), 1.0f, 1e-6f);
    ExpectVertexNear(PointOf(a, 0), P(10, 0, 0), "the centre stays");
    ExpectVertexNear(PointOf(a, 1), P(10, 0, -10), "turned a quarter about y");
    EXPECT_EQ(PointOf(b, 0), kStart[2]);
}

TEST_F(CEngineLineTransforms, RoadsAreRebuiltOnChangedLinesOnly) {
    // Roads along x = 0 and x = 10; their centre lines are world lines.
    CRoad* roads[2] = {engine.world->CreateNewRoad(), engine.world->CreateNewRoad()};
    for (int i = 0; i < 2; ++i) {
        CLine* source = engine.world->CreateNewLine();
        FillLine(source, {P(10.0f * i, 0, 0), P(10.0f * i, 0, 10)});
        roads[i]->SetLine(source, 4.0f, engine.world);
        // Stops the test here if no side line was built, since the lines below read its points.
        ASSERT_NE(roads[i]->m_sideLine1, nullptr);
    }
    // Takes the fixture's own lines out of the selection, leaving centreA for mode 1 and the first
    // point of centreB for mode 2. Each operation below thus reaches one road and not the other.
    a->selected = 0;
    SelectPoints(b, {0, 0});
    CLine* centreA = roads[0]->m_centreLine;
    CLine* centreB = roads[1]->m_centreLine;
    centreA->selected = 1;
    centreB->SelectAllPoints(0);
    centreB->SetPointSelected(0, 1);
    // Saved before anything moves, as the reference for both roads.
    const CSpaceVertex sideA = PointOf(roads[0]->m_sideLine1, 0);
    const CSpaceVertex sideB = PointOf(roads[1]->m_sideLine1, 0);
    // B's centre moves behind the engine's back: only a rebuild shows it on
    // B's side lines.
    const CVector3 shiftB(0, 0, 7);
    centreB->Move(&shiftB);

    CVector3 v(0, 3, 0);
    engine.MoveSelectedWorldLines(&top, &v, 1);
    ExpectVertexNear(PointOf(roads[0]->m_sideLine1, 0), P(sideA.x, sideA.y + 3, sideA.z), "road on the moved line");
    EXPECT_EQ(centreA->modified, 1);
    // centreB is already 7 further along z, so an unchanged side line proves that this road was
    // not rebuilt along with the other.
    EXPECT_EQ(PointOf(roads[1]->m_sideLine1, 0), sideB);

    // Scaling with every switch off still counts the chosen points changed.
    engine.ScaleSelectedWorldLinePoints(&top, 0, 0, 0, 2.0f, 2);
    ExpectVertexNear(PointOf(roads[1]->m_sideLine1, 0), P(sideB.x, sideB.y, sideB.z + 7), "road on the scaled line");
}

// Item 0 of each pair is selected and item 1 is the control. Mode 7 chooses no points on a line,
// but here the selected items still move, so the selection byte decides and not the mode.
TEST(CEngineItemMoves, SelectedLightsMarkersAndSceneCamerasMoveAndTurnKeepingTheirOtherFields) {
    CEngine engine;
    CCamera top = TopCamera();
    engine.world = new CWorld;
    CWorld* world = engine.world;
    CLight* lights[2] = {world->CreateNewLight(), world->CreateNewLight()};
    CMarker* markers[2] = {world->CreateNewMarker(), world->CreateNewMarker()};
    CSceneCamera* cameras[2] = {world->CreateNewSceneCamera(), world->CreateNewSceneCamera()};
    for (int i = 0; i < 2; ++i) {
        lights[i]->SetPosition(P(1, 2, 3));
        markers[i]->SetPosition(P(1, 2, 3));
        cameras[i]->SetPosition(P(1, 2, 3));
        CMatrix4 placed;
        // Element 12 holds the x translation. It starts at 1 so that the turn below has something
        // to carry round, and so that a move which wrongly touched the matrix would show.
        placed.m[12] = 1.0;
        cameras[i]->SetMatrix(placed);
        lights[i]->m_selected = markers[i]->m_selected = cameras[i]->m_selected = i == 0 ? 1 : 0;
    }

    CVector3 v(10, 20, 30);
    engine.MoveSelectedLights(&top, &v, 7);
    engine.MoveSelectedMarkers(&top, &v, 7);
    engine.MoveSelectedSceneCameras(&top, &v, 7);
    EXPECT_EQ(*lights[0]->GetPosition(), P(11, 22, 33));
    EXPECT_EQ(*markers[0]->GetPosition(), P(11, 22, 33));
    EXPECT_EQ(*cameras[0]->GetPosition(), P(11, 22, 33));
    EXPECT_EQ(lights[0]->m_direction.y, -1.0f);
    // A scene camera's position and its matrix are separate: the move changes the position and
    // leaves the translation in the matrix at 1.
    EXPECT_EQ(cameras[0]->GetMatrix()->m[12], 1.0);

    // A light turns its direction only: (0, -1, 0) a quarter about x.
    CVector3 axisX(2, 0, 0);
    engine.RotateSelectedLights(&top, &axisX, 90.0f, 7);
    EXPECT_NEAR(lights[0]->m_direction.x, 0.0f, 1e-6f);
    EXPECT_NEAR(lights[0]->m_direction.y, 0.0f, 1e-6f);
    EXPECT_NEAR(lights[0]->m_direction.z, -1.0f, 1e-6f);
    EXPECT_EQ(*lights[0]->GetPosition(), P(11, 22, 33));

    // A scene camera's matrix turns about the world origin: its x row and
    // its translation (1, 0, 0) go to (0, 0, -1) a quarter about y.
    CVector3 axisY(0, 1, 0);
    engine.RotateSelectedSceneCameras(&top, &axisY, 90.0f, 7);
    const CMatrix4& turned = *cameras[0]->GetMatrix();
    for (int k : {0, 12}) {
        EXPECT_NEAR(turned.m[k], 0.0, 1e-6) << k;
        EXPECT_NEAR(turned.m[k + 1], 0.0, 1e-6) << k;
        EXPECT_NEAR(turned.m[k + 2], -1.0, 1e-6) << k;
    }
    // The turn works on the matrix alone, so the position keeps the value the move gave it.
    EXPECT_EQ(*cameras[0]->GetPosition(), P(11, 22, 33));

    // The unselected ones keep everything.
    EXPECT_EQ(*lights[1]->GetPosition(), P(1, 2, 3));
    EXPECT_EQ(*markers[1]->GetPosition(), P(1, 2, 3));
    EXPECT_EQ(*cameras[1]->GetPosition(), P(1, 2, 3));
    EXPECT_EQ(lights[1]->m_direction.y, -1.0f);
    EXPECT_EQ(cameras[1]->GetMatrix()->m[0], 1.0);
    EXPECT_EQ(cameras[1]->GetMatrix()->m[12], 1.0);

    // A zero axis or angle turns no light; missing items do nothing.
    const CVector3 before = lights[0]->m_direction;
    CVector3 zero(0, 0, 0);
    engine.RotateSelectedLights(&top, &zero, 90.0f, 7);
    engine.RotateSelectedLights(&top, &axisY, 0.0f, 7);
    EXPECT_EQ(lights[0]->m_direction.z, before.z);
    EXPECT_EQ(lights[0]->m_direction.x, before.x);
    // The world loops would not pass null, so the calls for single items are made directly. There
    // is nothing to compare; returning without a crash is the result.
    engine.MoveLight(nullptr, &top, &v);
    engine.MoveMarker(nullptr, &top, &v);
    engine.MoveSceneCamera(nullptr, &top, &v);
    engine.RotateLightDirection(nullptr, &top, &axisY, 90.0f);
    engine.RotateSceneCamera(nullptr, &top, &axisY, 90.0f);
}

// Each call must return early. The final check also shows that none of them creates a world on
// demand.
TEST(CEngineItemMoves, WithoutAWorldNothingHappens) {
    CEngine engine;
    CCamera top = TopCamera();
    CVector3 v(1, 0, 0);
    CVector3 axis(0, 1, 0);
    engine.MoveSelectedWorldLines(&top, &v, 255);
    engine.RotateSelectedWorldLines(&top, &axis, 90.0f, 255);
    engine.ScaleSelectedWorldLinePoints(&top, 1, 1, 1, 2.0f, 255);
    engine.MoveSelectedLights(&top, &v, 1);
    engine.MoveSelectedMarkers(&top, &v, 1);
    engine.MoveSelectedSceneCameras(&top, &v, 1);
    engine.RotateSelectedLights(&top, &axis, 90.0f, 1);
    engine.RotateSelectedSceneCameras(&top, &axis, 90.0f, 1);
    EXPECT_EQ(engine.world, nullptr);
}
