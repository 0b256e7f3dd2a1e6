#include <gtest/gtest.h>

#include "WJEngine2/Curves/CLight.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CMarker.h"
#include "WJEngine2/Curves/CSceneCamera.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Textures/CTextureMaterial.h"
#include "WJEngine2/Tools/CTextureMaterialTool.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/Engine/EngineTestSupport.h"
#include "tests/Engine/EngineWorldSupport.h"
#include "tests/World/WorldFixture.h"
#include "tests/support/LogCapture.h"

namespace {

// An engine with its world made by Init, so that the world tells it of
// deletions.
struct InitialisedEngine {
    LogCapture log;
    CEngine engine;
    InitialisedEngine() { engine.Init(); }
    CWorld& World() { return *engine.world; }
};

}  // namespace

TEST(CEngineDeletedElements, AnObjectClearsEveryPointerIntoIt) {
    InitialisedEngine e;
    ASSERT_NE(e.engine.world, nullptr);
    CWJObject* object = AddBox(e.World(), 1, P(0, 0, 0), 10);
    AddGridPatch(object, 7, 3, 100);
    CWJObject* other = AddBox(e.World(), 1, P(0, 0, 0), 10);
    AddGridPatch(other, 8, 2, 200);
    CPolygon* inside = object->GetPatch(0)->GetPolygonsGrid()->GetPolygon(1);
    CPolygon* outside = other->GetPatch(0)->GetPolygonsGrid()->GetPolygon(0);
    ASSERT_NE(inside, nullptr);
    ASSERT_NE(outside, nullptr);
    CEngine& engine = e.engine;
    engine.cameraObject = engine.excludedObject = engine.imposterSourceObject = object;
    engine.currentPolygon = inside;
    engine.panelPolygon = outside;
    engine.pickItems[0] = inside;
    engine.pickCount = 1;
    engine.pickedItem = inside;

    ASSERT_TRUE(e.World().DeleteWJObject(object));
    EXPECT_EQ(engine.cameraObject, nullptr);
    EXPECT_EQ(engine.excludedObject, nullptr);
    EXPECT_EQ(engine.imposterSourceObject, nullptr);
    EXPECT_EQ(engine.currentPolygon, nullptr);
    EXPECT_EQ(engine.panelPolygon, outside);
    EXPECT_EQ(engine.pickCount, 0);
    EXPECT_EQ(engine.pickedItem, nullptr);
}

TEST(CEngineDeletedElements, APolygonClearsThePolygonsAndItsPickEntry) {
    InitialisedEngine e;
    CWJObject* object = AddBox(e.World(), 1, P(0, 0, 0), 10);
    AddGridPatch(object, 7, 3, 100);
    CPolygonsGrid* grid = object->GetPatch(0)->GetPolygonsGrid();
    CPolygon* first = grid->GetPolygon(0);
    CPolygon* second = grid->GetPolygon(1);
    CEngine& engine = e.engine;
    engine.currentPolygon = engine.panelPolygon = first;
    engine.pickItems[0] = second;
    engine.pickItems[1] = first;
    engine.pickKinds[1] = 5;
    engine.pickItems[2] = second;
    engine.pickKinds[2] = 6;
    engine.pickCount = 3;
    engine.pickedItem = first;

    ASSERT_TRUE(e.World().DeletePolygon(first));
    EXPECT_EQ(engine.currentPolygon, nullptr);
    EXPECT_EQ(engine.panelPolygon, nullptr);
    EXPECT_EQ(engine.pickedItem, nullptr);
    ASSERT_EQ(engine.pickCount, 2);
    EXPECT_EQ(engine.pickItems[0], second);
    EXPECT_EQ(engine.pickItems[1], second);
    EXPECT_EQ(engine.pickKinds[1], 6);
    EXPECT_EQ(engine.pickItems[2], nullptr);
}

TEST(CEngineDeletedElements, APatchDeletedThroughItsObjectClearsThePointersIntoIt) {
    struct Row {
        const char* name;
        void (*remove)(CWJObject*, CPatch*);
        bool keepsOther;  // the other patch and its polygon survive
    };
    const Row rows[] = {
        {"DeletePatch", [](CWJObject* o, CPatch* p) { ASSERT_TRUE(o->DeletePatch(p)); }, true},
        // Merging deletes every old patch once the merged one holds all.
        {"MakeOnePatch", [](CWJObject* o, CPatch*) { o->MakeOnePatch(); }, false},
    };
    for (const Row& row : rows) {
        InitialisedEngine e;
        CWJObject* object = AddBox(e.World(), 1, P(0, 0, 0), 10);
        CPatch* gone = AddSquarePatch(e.World(), object, 0.0f, 0.0f, 4.0f, 2);
        CPatch* other = AddSquarePatch(e.World(), object, 4.0f, 0.0f, 4.0f, 2);
        ASSERT_NE(other, nullptr);
        CPolygonsGrid* lod = gone->AllocatePolygonsGridLOD(1);
        ASSERT_NE(lod, nullptr);
        CPolygon* lodPolygon = lod->AddNewPolygon(300, 0);
        ASSERT_NE(lodPolygon, nullptr);
        e.World().CalcWJObjectNum();
        CEngine& engine = e.engine;
        engine.currentPolygon = lodPolygon;
        CPolygon* kept = other->GetPolygonsGrid()->GetPolygon(0);
        engine.panelPolygon = kept;
        engine.pickItems[0] = gone;
        engine.pickItems[1] = kept;
        engine.pickCount = 2;
        engine.pickedItem = gone;

        row.remove(object, gone);
        EXPECT_EQ(engine.currentPolygon, nullptr) << row.name;
        EXPECT_EQ(engine.panelPolygon, row.keepsOther ? kept : nullptr) << row.name;
        EXPECT_EQ(engine.pickCount, 0) << row.name;
        EXPECT_EQ(engine.pickedItem, nullptr) << row.name;
    }
    // A patch of an object outside any world tells nobody.
    CWJObject loose;
    CPatch* patch = AddGridPatch(&loose, 1, 1, 1);
    EXPECT_TRUE(loose.DeletePatch(patch));
}

TEST(CEngineDeletedElements, LinesLightsMarkersAndSceneCamerasLeaveThePickList) {
    InitialisedEngine e;
    CWorld& world = e.World();
    CEngine& engine = e.engine;
    struct Row {
        const char* name;
        void* element;
        bool (*remove)(CWorld&, void*);
    };
    const Row rows[] = {
        {"line", world.CreateNewLine(), [](CWorld& w, void* p) { return w.DeleteLine(static_cast<CLine*>(p)); }},
        {"light", world.CreateNewLight(), [](CWorld& w, void* p) { return w.DeleteLight(static_cast<CLight*>(p)); }},
        {"marker", world.CreateNewMarker(),
         [](CWorld& w, void* p) { return w.DeleteMarker(static_cast<CMarker*>(p)); }},
        {"scene camera", world.CreateNewSceneCamera(),
         [](CWorld& w, void* p) { return w.DeleteSceneCamera(static_cast<CSceneCamera*>(p)); }},
    };
    int keep = 0;
    for (const Row& row : rows) {
        ASSERT_NE(row.element, nullptr) << row.name;
        engine.pickItems[0] = &keep;
        engine.pickItems[1] = row.element;
        engine.pickCount = 2;
        engine.pickedItem = row.element;
        ASSERT_TRUE(row.remove(world, row.element)) << row.name;
        EXPECT_EQ(engine.pickedItem, nullptr) << row.name;
        EXPECT_EQ(engine.pickCount, 1) << row.name;
        EXPECT_EQ(engine.pickItems[0], &keep) << row.name;
    }
}

TEST(CEngineDeletedElements, AFrameAfterTheCameraObjectWentDraws) {
    InitialisedEngine e;
    FakeDriver fake;
    ExpectFrameSlots(fake);
    ExpectSceneSlots(fake);  // the world has objects: the scene is drawn
    CEngine& engine = e.engine;
    engine.driverTable = fake.Table();
    CWJObject* land = AddBox(e.World(), 1, P(0, 0, 0), 100);
    AddGridPatch(land, 7, 2, 100);
    CCamera camera = PerspectiveCamera();
    camera.redrawAlways = 1;
    engine.RenderFrame(&camera);
    engine.FindCameraObject();
    ASSERT_EQ(engine.cameraObject, land);
    ASSERT_TRUE(e.World().DeleteWJObject(land));
    EXPECT_EQ(engine.cameraObject, nullptr);
    AddBox(e.World(), 3, P(0, 0, 0), 1);
    engine.levelOfDetailCalls = 0;
    fake.ClearCalls();
    engine.RenderFrame(&camera);
    EXPECT_FALSE(fake.CallsOf(&DriverTable::ClearDefault).empty());
}

TEST(CEngineDeletedElements, TheTextureBrushForgetsDeletedPolygonsAndObjects) {
    InitialisedEngine e;
    ASSERT_NE(e.engine.textureMaterialTool, nullptr);
    CWJObject* object = AddBox(e.World(), 1, P(0, 0, 0), 10);
    AddGridPatch(object, 7, 3, 100);
    CWJObject* other = AddBox(e.World(), 1, P(0, 0, 0), 10);
    AddGridPatch(other, 8, 2, 200);
    CPolygon* first = object->GetPatch(0)->GetPolygonsGrid()->GetPolygon(0);
    CPolygon* kept = object->GetPatch(0)->GetPolygonsGrid()->GetPolygon(1);
    CPolygon* ofOther = other->GetPatch(0)->GetPolygonsGrid()->GetPolygon(0);
    CTextureMaterialTool& tool = *e.engine.textureMaterialTool;
    CTextureMaterial material;
    tool.textureMaterial = &material;
    other->m_frameVisible = 0;
    for (CPolygon* polygon : {first, kept, ofOther}) tool.PaintAt(STextureBrushPick{nullptr, nullptr, nullptr, polygon}, P(0, 0, 0));
    ASSERT_TRUE(tool.IsCollected(first) && tool.IsCollected(kept) && tool.IsCollected(ofOther));

    ASSERT_TRUE(e.World().DeletePolygon(first));
    EXPECT_FALSE(tool.IsCollected(first));
    EXPECT_TRUE(tool.IsCollected(kept));
    ASSERT_TRUE(e.World().DeleteWJObject(other));
    EXPECT_FALSE(tool.IsCollected(ofOther));
    EXPECT_TRUE(tool.IsCollected(kept));
    tool.OnCancelPaint();
    tool.textureMaterial = nullptr;
}
