#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

#include "WJEngine2/Curves/CLight.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CMarker.h"
#include "WJEngine2/Curves/CPreWorld.h"
#include "WJEngine2/Curves/CPreWorldSpline.h"
#include "WJEngine2/Curves/CSceneCamera.h"
#include "WJEngine2/Curves/CSplineSurface.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/CWJObjectRef.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/Engine/EngineTestSupport.h"
#include "tests/Engine/EngineWorldSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/WorldFixtures.h"

namespace {

constexpr float kScale = 20.0f;

// The world point that the top camera at 20 pixels a unit shows at the pixel.
CSpaceVertex At(float x, float y, float h = 0.0f) { return P((x - 400.0f) / kScale, h, (300.0f - y) / kScale); }

// A world with one item of every kind, each at its own place of the top view
// (20 pixels a unit):
//   world line        pixels (100, 100) .. (200, 100)
//   light             (100, 200)
//   marker            (200, 200)
//   scene camera      (300, 200)
//   pre-world spline  (100, 400) .. (200, 400)
//   objects A and B   2 x 2 unit quads over pixels 400..440 x 260..300, at
//                     heights 0 and 1 (overlapping)
//   object C          the same quads at pixels 600..640, with a reference
//                     lifted by 2 units (the same pixels)
class CEnginePicking : public ::testing::Test {
protected:
    LogCapture log;
    CEngine engine;
    CCamera top = ScaledTopCamera(kScale);
    CLine* line = nullptr;
    CLight* light = nullptr;
    CMarker* marker = nullptr;
    CSceneCamera* sceneCamera = nullptr;
    CPreWorldSpline* spline = nullptr;
    CWJObject* a = nullptr;
    CWJObject* b = nullptr;
    CWJObject* c = nullptr;

    void SetUp() override {
        engine.Init();
        ASSERT_NE(engine.world, nullptr);
        CWorld& world = *engine.world;
        line = world.CreateNewLine();
        FillLine(line, {At(100, 100), At(200, 100)});
        light = world.CreateNewLight();
        light->SetPosition(At(100, 200));
        marker = world.CreateNewMarker();
        marker->SetPosition(At(200, 200));
        sceneCamera = world.CreateNewSceneCamera();
        sceneCamera->SetPosition(At(300, 200));
        spline = engine.GetPreWorld()->CreateNewSpline();
        FillLine(spline->CreateNewLine(), {At(100, 400), At(200, 400)});
        a = AddFlatGridObject(world, 2, 0.0f, 0.0f, 0.0f);
        b = AddFlatGridObject(world, 2, 0.0f, 0.0f, 1.0f);
        c = AddFlatGridObject(world, 2, 10.0f, 0.0f, 0.0f);
        ASSERT_TRUE(a != nullptr && b != nullptr && c != nullptr);
        CWJObjectRef* ref = c->AddNewRefWJObject();
        ASSERT_NE(ref, nullptr);
        ref->m_matrix = Translation(0.0f, 2.0f, 0.0f);
        for (CWJObject* object : {a, b, c}) object->m_secondView = 1;
    }

    CPolygon* PolygonOf(CWJObject* object, int i) { return MainGrid(object)->GetPolygon(i); }
    // The items of the current pick list.
    std::set<void*> Entries() const {
        return std::set<void*>(engine.pickItems, engine.pickItems + engine.pickCount);
    }
};

}  // namespace

TEST_F(CEnginePicking, EachKindIsFoundAtItsPlace) {
    struct Case {
        const char* name;
        int x, y;
        int kind;
        void* item;
    } cases[] = {
        {"world line", 150, 100, 1, line},
        {"light", 100, 200, 7, light},
        {"marker", 200, 200, 8, marker},
        {"scene camera", 300, 200, 9, sceneCamera},
        {"pre-world spline", 150, 400, 2, spline},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(engine.PickAtCursor(&top, k.x, k.y, 1), k.kind) << k.name;
        EXPECT_EQ(engine.pickedItem, k.item) << k.name;
        EXPECT_EQ(engine.lastPickKind, k.kind) << k.name;
        EXPECT_EQ(engine.lastCursorX, k.x) << k.name;
        EXPECT_EQ(engine.lastCursorY, k.y) << k.name;
    }
    // Polygons: both overlapping objects are listed, the reported one
    // becomes the current polygon and its object is marked picked.
    EXPECT_EQ(engine.PickAtCursor(&top, 410, 290, 1), 6);
    EXPECT_EQ(Entries(), (std::set<void*>{PolygonOf(a, 0), PolygonOf(b, 0)}));
    EXPECT_EQ(engine.currentPolygon, engine.pickedItem);
    EXPECT_EQ(a->m_picked, 1);
    EXPECT_EQ(b->m_picked, 1);
    EXPECT_EQ(c->m_picked, 0);
}

// A marker is ordered by its own depth among what lies under the pointer:
// seen from above in 3D, one below the overlapping quads of objects A and B
// comes after both, with nothing hit before it in the walk and after a
// line's hit alike.
TEST_F(CEnginePicking, AMarkerUnderTheGroundComesAfterTheGroundAboveIt) {
    CCamera above;
    above.horizontalLensAngle = above.verticalLensAngle = 90.0f * DegToRadF;
    const CVector3 down(0, -1, 0);
    const CVector3 side(1, 0, 0);
    above.SetOrientation(&down, &side);
    above.position = P(1, 10, 1);
    above.UpdateViewMatrix();
    above.UpdateProjectionMatrix();
    above.SetViewportWidth(800);
    above.SetViewportHeight(600);
    marker->SetPosition(P(1, -3, 1));
    for (bool lineHitFirst : {false, true}) {
        if (lineHitFirst) FillLine(engine.world->CreateNewLine(), {P(0, 5, 1), P(2, 5, 1)});
        engine.PickAtCursor(&above, 400, 300, 1);
        ASSERT_GE(engine.pickCount, 3) << lineHitFirst;
        EXPECT_EQ(engine.pickKinds[engine.pickCount - 1], 8) << lineHitFirst;
        EXPECT_NE(engine.lastPickKind, 8) << lineHitFirst;
    }
}

TEST_F(CEnginePicking, NothingHitAndThePickLock) {
    ASSERT_EQ(engine.PickAtCursor(&top, 100, 200, 1), 7);
    engine.pickedWorldPoint = P(1, 2, 3);
    EXPECT_EQ(engine.PickAtCursor(&top, 700, 50, 1), 0);
    EXPECT_EQ(engine.pickedItem, nullptr);
    EXPECT_EQ(engine.pickCount, 0);
    EXPECT_EQ(engine.lastPickKind, 7);
    EXPECT_EQ(engine.pickedWorldPoint, P(1, 2, 3));

    // The lock answers the last kind over nothing and tests nothing.
    engine.pickLock = 1;
    EXPECT_EQ(engine.PickAtCursor(&top, 700, 50, 1), 7);
    EXPECT_EQ(engine.PickAtCursor(nullptr, 150, 100, 1), 7);
    EXPECT_EQ(engine.lastCursorX, 700);
    engine.pickLock = 0;

    EXPECT_EQ(engine.PickAtCursor(nullptr, 150, 100, 1), 0);
    CEngine noWorld;
    EXPECT_EQ(noWorld.PickAtCursor(&top, 150, 100, 1), 0);
}

TEST_F(CEnginePicking, CyclingStepsThroughTheSortedEntriesAndWraps) {
    engine.pickMode = 2;
    ASSERT_EQ(engine.PickAtCursor(&top, 410, 290, 1), 6);
    ASSERT_EQ(engine.pickCount, 2);
    void* first = engine.pickItems[0];
    void* second = engine.pickItems[1];
    EXPECT_EQ(engine.pickedItem, first);
    std::vector<void*> reported;
    for (int i = 0; i < 3; ++i) {
        // The same x; y moves freely.
        EXPECT_EQ(engine.PickAtCursor(&top, 410, 290 - i, 1), 6);
        reported.push_back(engine.pickedItem);
        EXPECT_EQ(engine.currentPolygon, engine.pickedItem);
    }
    EXPECT_EQ(reported, (std::vector<void*>{second, first, second}));

    // An index outside the list starts from the last entry.
    engine.cycleIndex = 7;
    engine.PickAtCursor(&top, 410, 290, 1);
    EXPECT_EQ(engine.pickedItem, second);
    EXPECT_EQ(engine.cycleIndex, 0);
}

TEST_F(CEnginePicking, AHitOnTheObjectAndOnItsReferenceIsListedOnce) {
    EXPECT_EQ(engine.PickAtCursor(&top, 610, 290, 2), 6);
    EXPECT_EQ(Entries(), (std::set<void*>{PolygonOf(c, 0)}));
    EXPECT_EQ(c->m_picked, 1);

    // Only the reference under the cursor: the polygon is found through it.
    c->m_objectMatrix = Translation(50.0f, 0.0f, 0.0f);
    EXPECT_EQ(engine.PickAtCursor(&top, 610, 290, 1), 6);
    EXPECT_EQ(Entries(), (std::set<void*>{PolygonOf(c, 0)}));
    engine.referenceInstancesPickable = 0;
    EXPECT_EQ(engine.PickAtCursor(&top, 610, 290, 1), 0);
}

// Object A's patch carries a spline surface whose control net has grey
// lines at pixels x = 380, 420 (over the quads) and 460, y = 320 and 240. A
// click 3 pixels beside the line x = 420, over the quads of A and B: in
// object and polygon mode a polygon under the pointer is reported, not the
// net; the net's entry lies where the line passes. Beside
// the line x = 380, where no polygon lies, the surface is reported at that
// line, and the small cursor goes there.
TEST_F(CEnginePicking, AControlNetLineBesideAPolygonComesAfterItInObjectAndPolygonMode) {
    CSplineSurface* surface = a->GetPatch(0)->CreateNewSplineSurface();
    ASSERT_NE(surface, nullptr);
    surface->nu = 2;
    surface->nv = 3;
    ASSERT_EQ(surface->AllocateMemForControlPoints(6), 1);
    for (int u = 0; u < 2; ++u) {
        for (int v = 0; v < 3; ++v) {
            const CSpaceVertex p = At(380.0f + 40.0f * v, u == 0 ? 320.0f : 240.0f);
            surface->SetControlPoint(u, v, &p);
        }
    }
    for (int type : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "pick type " << type);
        EXPECT_EQ(engine.PickAtCursor(&top, 423, 285, type), 6);
        const auto* polygon = static_cast<const CPolygon*>(engine.pickedItem);
        ASSERT_NE(engine.world->FindWJObjectByPolygon(polygon), nullptr);
        const CSpaceVertex under = At(423, 285);
        EXPECT_TRUE(polygon->m_boxMin.x < under.x && under.x < polygon->m_boxMax.x &&
                    polygon->m_boxMin.z < under.z && under.z < polygon->m_boxMax.z);
        int net = -1;
        for (int i = 0; i < engine.pickCount; ++i)
            if (engine.pickKinds[i] == 5) net = i;
        ASSERT_EQ(net, engine.pickCount - 1) << "the net's entry comes last";
        EXPECT_EQ(engine.pickItems[net], surface);
        EXPECT_NEAR(engine.pickWorld[net].x, At(420, 285).x, 1e-4f) << "on the line";

        EXPECT_EQ(engine.PickAtCursor(&top, 382, 285, type), 5);
        EXPECT_EQ(engine.pickedItem, surface);
        EXPECT_NEAR(engine.pickedWorldPoint.x, At(380, 285).x, 1e-4f) << "the small cursor on the line";
    }
}

TEST_F(CEnginePicking, FiltersDecideWhatTakesPart) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        int x, y, type;
        int kind;
    } cases[] = {
        {"lights filter off", [&] { engine.displayClasses[CEngine::kAdditionObjects].operation = 0; }, 100, 200, 1, 0},
        {"line filter off", [&] { engine.displayClasses[CEngine::kWorldLines].operation = 0; }, 150, 100, 1, 0},
        {"pre-world filter off", [&] { engine.displayClasses[CEngine::kPreWorldObjects].operation = 0; }, 150, 400,
         1, 0},
        {"polygons off", [&] { engine.displayClasses[CEngine::kSplSurfPolygonsGrid].operation = 0; }, 410, 290, 1, 0},
        {"landscape off", [&] { engine.objectTypeOperation[0] = 0; }, 410, 290, 1, 0},
        {"hidden grids", [&] { MainGrid(a)->m_hidden = MainGrid(b)->m_hidden = 1; }, 410, 290, 1, 0},
        {"never drawn", [&] { a->m_secondView = b->m_secondView = 0; }, 410, 290, 1, 0},
        {"frozen", [&] { a->m_frozen = b->m_frozen = 1; }, 410, 290, 1, 0},
        {"pick type 4", [] {}, 410, 290, 4, 0},
        {"monopolistic non-member light", [&] { engine.monopolisticMode = 1; }, 100, 200, 1, 0},
        {"monopolistic member light",
         [&] {
             engine.monopolisticMode = 1;
             light->m_monopolistic = 1;
         },
         100, 200, 1, 7},
    };
    for (const Case& k : cases) {
        CEngine& e = engine;
        const auto saved = std::vector<CEngine::SDisplayClass>(e.displayClasses, e.displayClasses + 5);
        k.setUp();
        EXPECT_EQ(e.PickAtCursor(&top, k.x, k.y, k.type), k.kind) << k.name;
        std::copy(saved.begin(), saved.end(), e.displayClasses);
        e.objectTypeOperation[0] = 1;
        e.monopolisticMode = 0;
        light->m_monopolistic = 0;
        MainGrid(a)->m_hidden = MainGrid(b)->m_hidden = 0;
        a->m_secondView = b->m_secondView = 1;
        a->m_frozen = b->m_frozen = 0;
    }
}

TEST_F(CEnginePicking, AnObjectOfAFilteredTypeIsNotTestedAndLosesItsPickedByte) {
    a->m_objectType = b->m_objectType = CWJObject::kRoad;
    a->m_picked = b->m_picked = 1;
    engine.objectTypeOperation[1] = 0;
    EXPECT_EQ(engine.PickAtCursor(&top, 410, 290, 1), 0);
    EXPECT_EQ(a->m_picked, 0);
    EXPECT_EQ(b->m_picked, 0);
}

TEST_F(CEnginePicking, AFullListDropsFurtherHits) {
    for (int i = 0; i < CEngine::kPickListSize; ++i) engine.world->CreateNewLight()->SetPosition(At(100, 200));
    EXPECT_EQ(engine.PickAtCursor(&top, 100, 200, 1), 7);
    EXPECT_EQ(engine.pickCount, CEngine::kPickListSize);
    // The first light is listed; the 513th hit (the last light) is not.
    EXPECT_EQ(engine.pickItems[0], light);
    EXPECT_EQ(Entries().count(engine.world->GetLight(CEngine::kPickListSize)), 0u);

    // The list refuses null and duplicates.
    engine.ClearPickList();
    CSpaceVertex s = P(1, 2, 3);
    engine.AddPickCandidate(nullptr, 1, &s, &s);
    engine.AddPickCandidate(line, 1, &s, &s);
    engine.AddPickCandidate(line, 7, &s, &s);
    EXPECT_EQ(engine.pickCount, 1);
    EXPECT_TRUE(engine.HasPickCandidateOfKind(1));
    EXPECT_FALSE(engine.HasPickCandidateOfKind(7));
    engine.ClearPickList();
    EXPECT_FALSE(engine.HasPickCandidateOfKind(1));
}

TEST_F(CEnginePicking, LinePointWithinSixPixels) {
    // The line's first point shows at pixel (100, 100).
    struct Case {
        int x, y;
        bool found;
    } cases[] = {{100, 100, true}, {106, 100, true}, {100, 94, true}, {107, 100, false}, {104, 105, false}};
    for (const Case& k : cases) {
        CSpaceVertex out = P(-1, -1, -1);
        EXPECT_EQ(engine.FindLinePointAtCursor(&top, k.x, k.y, &out), k.found) << k.x << ", " << k.y;
        EXPECT_EQ(out, k.found ? At(100, 100) : P(-1, -1, -1));
    }
    CSpaceVertex out;
    EXPECT_FALSE(engine.FindLinePointAtCursor(nullptr, 100, 100, &out));
}

TEST_F(CEnginePicking, FiltersAreSavedSetAndRestored) {
    auto operations = [&] {
        std::vector<int> v;
        for (const CEngine::SDisplayClass& d : engine.displayClasses) v.push_back(d.operation);
        return v;
    };
    engine.displayClasses[CEngine::kPreWorldObjects].operation = 0;
    engine.SavePickFilters();
    engine.SetPickFilters(0);
    engine.displayClasses[CEngine::kSplSurfPolygonsGrid].operation = 1;
    EXPECT_EQ(operations(), (std::vector<int>{0, 1, 0, 0, 1}));
    EXPECT_EQ(engine.PickAtCursor(&top, 150, 100, 1), 0);  // lines off
    EXPECT_EQ(engine.PickAtCursor(&top, 410, 290, 1), 6);
    engine.RestorePickFilters();
    EXPECT_EQ(operations(), (std::vector<int>{1, 1, 0, 1, 1}));
}

TEST_F(CEnginePicking, ADeletedPickIsNeverReportedAgain) {
    engine.pickMode = 2;
    ASSERT_EQ(engine.PickAtCursor(&top, 410, 290, 1), 6);
    ASSERT_TRUE(engine.world->DeleteWJObject(a));
    EXPECT_EQ(engine.pickedItem == PolygonOf(b, 0) || engine.pickedItem == nullptr, true);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(engine.PickAtCursor(&top, 410, 290, 1), 6);
        EXPECT_EQ(engine.pickedItem, PolygonOf(b, 0));
        EXPECT_EQ(engine.pickCount, 1);
    }
    ASSERT_EQ(engine.PickAtCursor(&top, 150, 100, 1), 1);
    ASSERT_TRUE(engine.world->DeleteLine(line));
    EXPECT_EQ(engine.pickedItem, nullptr);
    EXPECT_EQ(engine.PickAtCursor(&top, 150, 100, 1), 0);
}
