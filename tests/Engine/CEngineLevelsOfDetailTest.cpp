/*
 * Checks what CEngine::UpdateLevelsOfDetail writes to objects, references and patches: the level,
 * the imposter side and the marks left by seam stitching. The level comes from the camera distance
 * compared with fractions of a width, which depends on the object type, its radius settings and
 * the camera object. The work is paced by the static counter levelOfDetailCalls, so the fixture
 * resets it and the first call then makes a selection. A level of 99 serves as a sentinel that
 * shows whether a call touched an object.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Objects/CWJObjectRef.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/Engine/EngineTestSupport.h"
#include "tests/Engine/EngineWorldSupport.h"
#include "tests/World/WorldFixture.h"

namespace {

// An engine with a world and a perspective camera at the origin, far
// distance 1000, whose level-of-detail counter starts again.
struct LodEngine {
    // The engine keeps a pointer to the camera member, so a fixture must stay where it was built;
    // a copy would still point at the first one's camera.
    CEngine engine;
    CCamera camera = PerspectiveCamera();
    LodEngine() {
        engine.world = new CWorld;
        camera.position = P(0, 0, 0);
        camera.farDistance = 1000.0f;
        engine.currentCamera = &camera;
        // The counter is static and outlives the engine. Left over from an earlier test, it could
        // make the first call here one that selects nothing.
        CEngine::levelOfDetailCalls = 0;
    }
    // The eye is at the origin and the box goes on the x axis, so x is the distance under test.
    // Type 1 is landscape, 2 road and 3 inserted.
    CWJObject* Add(std::uint8_t type, float x) { return AddBox(*engine.world, type, P(x, 0, 0), 1); }
};

}  // namespace

TEST(CEngineLevelsOfDetail, LevelsByTypeAndDistance) {
    struct Row {
        const char* name;
        std::uint8_t type;
        float d;
        std::int32_t object;     // the object's level
        std::int32_t reference;  // a reference at the same distance
    };
    // Widths: inserted 500, road 750, landscape 1000.
    const Row rows[] = {
        {"inserted below 0.35 w", 3, 174, -1, -1},
        {"inserted at 0.35 w", 3, 175, 0, 0},
        {"inserted at 0.5 w", 3, 250, 1, 1},
        {"inserted at 0.75 w", 3, 375, 2, 2},
        {"road below 0.3 w", 2, 224, -1, -1},
        {"road at 0.65 w", 2, 487.5f, 1, 1},
        {"road at 0.85 w", 2, 637.5f, 2, 2},
        {"landscape at 0.2 w", 1, 200, 0, 0},
        {"landscape at 0.5 w", 1, 500, 1, 0},
        {"landscape at 0.6 w", 1, 600, 2, 0},
        {"landscape at 0.85 w", 1, 850, 2, 2},
    };
    for (const Row& row : rows) {
        LodEngine l;
        CWJObject* object = l.Add(row.type, row.d);
        CWJObjectRef* reference = object->AddNewRefWJObject();
        // A zero translation puts the reference exactly on its object, so a difference between the
        // two levels comes from the rule for references and not from the distance.
        reference->m_matrix = Translation(0, 0, 0);
        l.engine.UpdateLevelsOfDetail();
        EXPECT_EQ(object->m_levelOfDetail, row.object) << row.name;
        EXPECT_EQ(reference->m_levelOfDetail, row.reference) << row.name;
    }
}

TEST(CEngineLevelsOfDetail, RadiusScaleAndCameraObjectWidenTheWidth) {
    LodEngine l;
    CWJObject* near = l.Add(3, 100);
    near->m_renderingRadius = 1;  // width 125: 100 is beyond 0.75 w
    CWJObject* scaled = l.Add(3, 100);
    scaled->m_visibleRadiusScale = 4.0f;  // width 2000
    CWJObject* holder = l.Add(1, 5000);
    holder->m_insertedRadiusCoeff = 0.1f;
    l.engine.UpdateLevelsOfDetail();
    // 0.75 x 125 = 93.75, so 100 falls in the farthest band, while 0.35 x 2000 = 700 keeps the
    // second object in the nearest one.
    EXPECT_EQ(near->m_levelOfDetail, 2);
    EXPECT_EQ(scaled->m_levelOfDetail, -1);

    LodEngine c;
    CWJObject* inserted = c.Add(3, 60);  // width 100 with the holder's 0.1
    CWJObject* camera = c.Add(1, 5000);
    camera->m_insertedRadiusCoeff = 0.1f;
    // The holder's coefficient takes effect through this pointer. With width 100, distance 60 lies
    // between 50 and 75 and gives level 1; the usual width of 500 would give -1.
    c.engine.cameraObject = camera;
    c.engine.UpdateLevelsOfDetail();
    EXPECT_EQ(inserted->m_levelOfDetail, 1);
}

TEST(CEngineLevelsOfDetail, SelectsOnTheFirstCallAndEvery25thOnly) {
    LodEngine l;
    CWJObject* object = l.Add(3, 10);
    std::vector<int> selections;
    for (int call = 1; call <= 75; ++call) {
        // 99 is outside the levels -1 to 2, so a selection is bound to overwrite it. It is written
        // again before each call, or one selection would mark the later calls too.
        object->m_levelOfDetail = 99;
        l.engine.UpdateLevelsOfDetail();
        if (object->m_levelOfDetail != 99) selections.push_back(call);
    }
    // The gap after the first selection is 24 calls and then 25: call 1 is a special case and the
    // others are multiples of 25.
    EXPECT_EQ(selections, (std::vector<int>{1, 25, 50, 75}));
}

TEST(CEngineLevelsOfDetail, NothingWithoutAPerspectiveCameraOrObjectsOrGridDisplay) {
    struct Row {
        const char* name;
        void (*change)(LodEngine&);
    };
    const Row rows[] = {
        {"orthographic camera", [](LodEngine& l) { l.camera.SetViewType(CCamera::kTop); }},
        {"no camera", [](LodEngine& l) { l.engine.currentCamera = nullptr; }},
        {"grids hidden",
         [](LodEngine& l) { l.engine.displayClasses[CEngine::kSplSurfPolygonsGrid].visible = 0; }},
    };
    for (const Row& row : rows) {
        LodEngine l;
        CWJObject* object = l.Add(3, 10);
        object->m_levelOfDetail = 99;
        row.change(l);
        l.engine.UpdateLevelsOfDetail();
        EXPECT_EQ(object->m_levelOfDetail, 99) << row.name;
        // The counter must not move when the call gives up early, so the first call that meets the
        // conditions still selects.
        EXPECT_EQ(CEngine::levelOfDetailCalls, 0) << row.name;
    }
}

TEST(CEngineLevelsOfDetail, ImposterViewFacesTheCamera) {
    CEngine engine;
    CCamera camera = PerspectiveCamera();
    CMatrix4 identity;
    identity.SetIdentity();
    struct Row {
        CSpaceVertex eye;
        std::uint8_t view;
    };
    // Views 0 to 3 go round the sides -z, +x, +z and -x, and 4 and 5 are +y and -y; the largest
    // component of the eye's offset decides. In the two ties the lower number wins: (9, 0, -9)
    // gives 0 and (9, 0, 9) gives 1. An eye on the centre gives 0.
    const Row rows[] = {
        {P(0, 0, 0), 0},   {P(0, 0, -9), 0}, {P(9, 0, 0), 1},  {P(0, 0, 9), 2},  {P(-9, 0, 0), 3},
        {P(0, 9, 0), 4},   {P(0, -9, 0), 5}, {P(9, 0, -9), 0}, {P(9, 0, 9), 1},  {P(1, 9, 1), 4},
    };
    const CSpaceVertex centre = P(0, 0, 0);
    for (const Row& row : rows) {
        camera.position = row.eye;
        EXPECT_EQ(engine.SelectImposterView(&camera, &identity, &centre), row.view)
            << row.eye.x << " " << row.eye.y << " " << row.eye.z;
    }
    EXPECT_EQ(engine.SelectImposterView(nullptr, &identity, &centre), 0);

    // A quarter turn about the vertical brings another side to the camera
    // on +x: the one whose turned axis points at it.
    CMatrix4 turned;
    turned.SetIdentity();
    CVector3 up(0, 1, 0);
    turned.RotateAboutAxis(&up, 90.0f);
    camera.position = P(9, 0, 0);
    const std::uint8_t view = engine.SelectImposterView(&camera, &turned, &centre);
    // The sense of the quarter turn is left open here, so either side is accepted; the turned axis
    // below settles whether it is the right one.
    EXPECT_TRUE(view == 0 || view == 2);
    // Row n is the outward axis of view n. Turned by the same matrix, the chosen axis must end on
    // +x, where the eye is.
    const float axes[6][3] = {{0, 0, -1}, {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    CVector3 facing(axes[view][0], axes[view][1], axes[view][2]);
    turned.TransformVector(&facing);
    EXPECT_NEAR(facing.x, 1.0f, 1e-6f);
}

TEST(CEngineLevelsOfDetail, ObjectsAndReferencesGetTheirImposterViews) {
    LodEngine l;
    CWJObject* object = l.Add(3, 0);
    // Centre and box are moved together by hand, so the object sits around z = 50 whichever of the
    // two is read.
    object->m_centre = P(0, 0, 50);
    object->m_boxMin = P(-1, -1, 49);
    object->m_boxMax = P(1, 1, 51);
    CWJObjectRef* reference = object->AddNewRefWJObject();
    reference->m_matrix = Translation(0, 0, -100);  // its centre at (0, 0, -50)
    l.engine.UpdateLevelsOfDetail();
    EXPECT_EQ(object->m_imposterView, 0);     // camera towards -z
    EXPECT_EQ(reference->m_imposterView, 2);  // camera towards +z
}

// Seams are stitched for the patches of the objects drawn in this frame,
// neither hidden nor frozen, whose main grid was not culled. A patch whose
// side names a neighbour that does not exist shows the call: the look-up
// marks the side not found.
TEST(CEngineLevelsOfDetail, SeamsAreStitchedForTheDrawnPatchesOnly) {
    struct Row {
        const char* name;
        void (*change)(CWJObject*, CPatch* first);
        std::uint8_t firstStitched;
        std::uint8_t secondStitched;  // the other patch of the object
    };
    // Being drawn, hidden or frozen belongs to the object and affects both patches, while culling
    // belongs to a patch's grid and stops that patch alone.
    const Row rows[] = {
        {"drawn", [](CWJObject*, CPatch*) {}, 1, 1},
        {"not drawn this frame", [](CWJObject* o, CPatch*) { o->m_frameVisible = 0; }, 0, 0},
        {"hidden", [](CWJObject* o, CPatch*) { o->m_hidden = 1; }, 0, 0},
        {"frozen", [](CWJObject* o, CPatch*) { o->m_frozen = 1; }, 0, 0},
        {"main grid culled", [](CWJObject*, CPatch* p) { p->GetPolygonsGrid()->m_culled = 1; }, 0, 1},
    };
    constexpr std::uint64_t kMissingPatch = 0x7777;
    for (const Row& row : rows) {
        LodEngine l;
        CWJObject* object = l.Add(1, 10);
        CPatch* first = AddGridPatch(object, 1, 2, 1);
        CPatch* second = AddGridPatch(object, 2, 2, 3);
        ASSERT_NE(second, nullptr);
        for (CPatch* patch : {first, second}) {
            patch->m_landscape = 1;
            patch->m_neighbourPatchIDs[0] = kMissingPatch;
        }
        object->m_frameVisible = 1;
        // Runs after the setup, so that a row can undo m_frameVisible or cull a finished patch.
        row.change(object, first);
        l.engine.UpdateLevelsOfDetail();
        EXPECT_EQ(first->m_neighbourNotFound[0], row.firstStitched) << row.name;
        EXPECT_EQ(second->m_neighbourNotFound[0], row.secondStitched) << row.name;

        // Calls between two selections stitch nothing.
        first->m_neighbourNotFound[0] = second->m_neighbourNotFound[0] = 0;
        // With the marks cleared, a new one could come from this call alone. It is number 2 on the
        // counter, and the next selection is due at 25.
        l.engine.UpdateLevelsOfDetail();
        EXPECT_EQ(first->m_neighbourNotFound[0], 0) << row.name;
        EXPECT_EQ(second->m_neighbourNotFound[0], 0) << row.name;
    }
}
