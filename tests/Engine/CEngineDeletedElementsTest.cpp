/*
 * Deletes elements of an engine's world and checks that the engine's own pointers and its texture
 * tool's painted polygons drop what went, and that registered listeners hear of it. Word of a
 * deletion reaches the engine, which clears its pointers first and then calls its listeners in the
 * order they were added. InitialisedEngine supplies the wired-up engine; ListenedEngine adds three
 * listeners that write into one shared log. A listener is held as a function and context pair, so
 * it has to stay in place while registered and be off the list before it dies.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "WJEngine2/Curves/CLight.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CMarker.h"
#include "WJEngine2/Curves/CPreWorld.h"
#include "WJEngine2/Curves/CPreWorldClosedContour.h"
#include "WJEngine2/Curves/CPreWorldQuadStamp.h"
#include "WJEngine2/Curves/CPreWorldSpline.h"
#include "WJEngine2/Curves/CRoad.h"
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
    // Declared before the engine, so it is built first and destroyed last, and is there for Init
    // as well as for the engine's destructor.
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
    // One polygon of the doomed object and one of a second object. The second is the control: a
    // clean-up that simply cleared everything would fail on panelPolygon.
    CPolygon* inside = object->GetPatch(0)->GetPolygonsGrid()->GetPolygon(1);
    CPolygon* outside = other->GetPatch(0)->GetPolygonsGrid()->GetPolygon(0);
    ASSERT_NE(inside, nullptr);
    ASSERT_NE(outside, nullptr);
    CEngine& engine = e.engine;
    engine.cameraObject = engine.excludedObject = engine.imposterSourceObject = object;
    engine.currentPolygon = inside;
    engine.panelPolygon = outside;
    // The pick entry is a polygon of the object, not the object itself, so comparing entries with
    // the deleted address alone would miss it.
    engine.pickItems[0] = inside;
    engine.pickCount = 1;
    engine.pickedItem = inside;

    // From here on object and inside point to freed memory. The checks below read the engine's
    // fields and compare them, without following either pointer.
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
    // The doomed entry sits in the middle, between two entries for a surviving polygon. Kinds 5
    // and 6 tell slots 1 and 2 apart, which the pointers alone could not do after the removal.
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
    // The list closes up and keeps its order: [second, first, second] becomes [second, second],
    // the kind 6 moves from slot 2 to slot 1 along with its pointer, and the vacated slot 2 is
    // nulled.
    ASSERT_EQ(engine.pickCount, 2);
    EXPECT_EQ(engine.pickItems[0], second);
    EXPECT_EQ(engine.pickItems[1], second);
    EXPECT_EQ(engine.pickKinds[1], 6);
    EXPECT_EQ(engine.pickItems[2], nullptr);
}

TEST(CEngineDeletedElements, APatchDeletedThroughItsObjectClearsThePointersIntoIt) {
    struct Row {
        const char* name;
        // Lambdas without captures convert to this plain pointer. They return void, which
        // ASSERT_TRUE needs in the function that holds it; a failure there leaves the lambda, not
        // the test.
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
        // The current polygon is put into a level-of-detail grid of the patch, so forgetting the
        // patch has to reach the polygons of that grid too.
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
        // The pick list is emptied in both rows. After DeletePatch even the entry for the
        // surviving polygon goes, although panelPolygon stays on that same polygon.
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
        // Held as void*, like a pick entry. Each remove function casts back to the type its row
        // was created with, which is the only cast that gives a valid pointer again.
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
    // Its address serves as an unrelated pick entry. It is no element at all, so this relies on
    // the engine comparing the entry's address and not reading through it.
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
    // Without this the test would prove nothing: the deletion has to hit the very object that the
    // camera lookup found.
    ASSERT_EQ(engine.cameraObject, land);
    ASSERT_TRUE(e.World().DeleteWJObject(land));
    EXPECT_EQ(engine.cameraObject, nullptr);
    // Deleting land left the world without objects. A new box puts one back, so that the second
    // frame draws a scene again.
    AddBox(e.World(), 3, P(0, 0, 0), 1);
    engine.levelOfDetailCalls = 0;
    // Drops the first frame's calls, so a ClearDefault found below can only come from the frame
    // drawn after the deletion.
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
    // Even with its object marked as not visible in the frame, the polygon must be collected by
    // PaintAt, as the assert after the loop demands.
    other->m_frameVisible = 0;
    // The pick names only the polygon; its first three members stay null.
    for (CPolygon* polygon : {first, kept, ofOther}) tool.PaintAt(STextureBrushPick{nullptr, nullptr, nullptr, polygon}, P(0, 0, 0));
    ASSERT_TRUE(tool.IsCollected(first) && tool.IsCollected(kept) && tool.IsCollected(ofOther));

    ASSERT_TRUE(e.World().DeletePolygon(first));
    EXPECT_FALSE(tool.IsCollected(first));
    EXPECT_TRUE(tool.IsCollected(kept));
    // No polygon is deleted by name here: the tool has to drop ofOther because its whole object
    // goes, and keep the polygon of the object that stays.
    ASSERT_TRUE(e.World().DeleteWJObject(other));
    EXPECT_FALSE(tool.IsCollected(ofOther));
    EXPECT_TRUE(tool.IsCollected(kept));
    // The material was declared after the engine and so is destroyed before it. Painting is
    // cancelled and the pointer taken back while the material still exists, or the tool would be
    // left pointing at a dead local.
    tool.OnCancelPaint();
    tool.textureMaterial = nullptr;
}

// ---- Deletion listeners ------------------------------------------------------

namespace {

using Kind = CWorld::EElementKind;

// A listener that writes what it hears into a shared log, with what the
// engine's own pointers said at that moment; it may run an action once.
struct Listener {
    struct Call {
        int who;
        // Kept for comparing addresses only, since the element may be freed once the call is over.
        const void* element;
        Kind kind;
        bool engineForgot;  // the engine's currentPolygon / pick list no longer name it
    };
    int who = 0;
    std::vector<Call>* log = nullptr;
    CEngine* engine = nullptr;
    std::function<void()> action;

    // Static, because the engine takes a plain function with a context pointer. The context is the
    // Listener itself, so a registered Listener must not be moved. The engineForgot flag is worked
    // out from pickedItem and the first pickCount entries, read at the moment of the call.
    static void Hook(void* context, const void* element, Kind kind) {
        auto* self = static_cast<Listener*>(context);
        const CEngine& e = *self->engine;
        bool forgot = e.pickedItem != element;
        for (int i = 0; i < e.pickCount; ++i) forgot = forgot && e.pickItems[i] != element;
        self->log->push_back({self->who, element, kind, forgot});
        if (self->action) {
            // The action is taken out and cleared before it runs, because it may delete something
            // and so enter Hook again for this same listener; left in place it would run again
            // each time. The entry is logged before the action, so an outer call comes before the
            // calls nested in it.
            auto action = std::move(self->action);
            self->action = nullptr;
            action();
        }
    }
    // Function and context together identify a listener: all Listeners share Hook and differ by
    // their address. The result is true for a pair that is already held, too.
    bool Add() { return engine->AddElementDeletedListener(&Hook, this); }
    void Remove() { engine->RemoveElementDeletedListener(&Hook, this); }
};

struct ListenedEngine : InitialisedEngine {
    std::vector<Listener::Call> calls;
    // The listeners take the address of the base's engine, which is built and initialised before
    // these members. They start unregistered; each test adds the ones it needs.
    Listener a{1, &calls, &engine, {}};
    Listener b{2, &calls, &engine, {}};
    Listener c{3, &calls, &engine, {}};
    // The listeners go before the engine: they leave its list first.
    ~ListenedEngine() {
        // Members of this struct die before the base's engine, whose destructor reports the end of
        // the world to listeners still on its list. Removing one that has already left does
        // nothing, so all three can be removed here whatever the test did.
        for (Listener* listener : {&a, &b, &c}) listener->Remove();
    }
    std::vector<int> Who() const {
        std::vector<int> who;
        for (const Listener::Call& call : calls) who.push_back(call.who);
        return who;
    }
};

}  // namespace

TEST(CEngineDeletedElements, ListenersHearEachDeletionAfterTheEnginesOwnForgettingInOrder) {
    struct Row {
        const char* name;
        Kind kind;
        // Makes the element, names it in the engine's pick list and returns
        // it with the call that deletes it.
        std::pair<void*, std::function<bool()>> (*make)(CWorld&);
    };
    const Row rows[] = {
        {"object", Kind::Object,
         [](CWorld& w) -> std::pair<void*, std::function<bool()>> {
             CWJObject* o = AddBox(w, 1, P(0, 0, 0), 10);
             AddGridPatch(o, 7, 2, 100);
             // Runs after the making function has returned, so the element pointer is captured by
             // value; the world outlives the call and is held by reference.
             return {o, [&w, o] { return w.DeleteWJObject(o); }};
         }},
        {"polygon", Kind::Polygon,
         [](CWorld& w) -> std::pair<void*, std::function<bool()>> {
             CWJObject* o = AddBox(w, 1, P(0, 0, 0), 10);
             AddGridPatch(o, 7, 2, 100);
             CPolygon* p = o->GetPatch(0)->GetPolygonsGrid()->GetPolygon(0);
             return {p, [&w, p] { return w.DeletePolygon(p); }};
         }},
        {"line", Kind::Line,
         [](CWorld& w) -> std::pair<void*, std::function<bool()>> {
             CLine* l = w.CreateNewLine();
             return {l, [&w, l] { return w.DeleteLine(l); }};
         }},
        {"patch", Kind::Patch,
         [](CWorld& w) -> std::pair<void*, std::function<bool()>> {
             CWJObject* o = AddBox(w, 1, P(0, 0, 0), 10);
             CPatch* gone = AddSquarePatch(w, o, 0.0f, 0.0f, 4.0f, 2);
             AddSquarePatch(w, o, 4.0f, 0.0f, 4.0f, 2);
             w.CalcWJObjectNum();
             return {gone, [o, gone] { return o->DeletePatch(gone); }};
         }},
    };
    for (const Row& row : rows) {
        ListenedEngine e;
        ASSERT_TRUE(e.a.Add());
        ASSERT_TRUE(e.b.Add());
        auto [element, remove] = row.make(e.World());
        ASSERT_NE(element, nullptr) << row.name;
        // Named in the pick list before the deletion, so engineForgot can come out true only if
        // the engine dropped the element before calling the listener.
        e.engine.pickItems[0] = element;
        e.engine.pickCount = 1;
        e.engine.pickedItem = element;
        ASSERT_TRUE(remove()) << row.name;
        // An object or patch may report its parts too: only the row's own
        // report is looked at.
        std::vector<Listener::Call> own;
        for (const Listener::Call& call : e.calls) {
            if (call.element == element) own.push_back(call);
        }
        // Two listeners, one report each. As a was added first, entry 0 has to be from listener 1
        // and entry 1 from listener 2.
        ASSERT_EQ(own.size(), 2u) << row.name;
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(own[i].who, i + 1) << row.name;
            EXPECT_EQ(own[i].kind, row.kind) << row.name;
            EXPECT_TRUE(own[i].engineForgot) << row.name;
        }
    }
}

TEST(CEngineDeletedElements, ListenersMayRemoveThemselvesOrOthersDuringACallAndAreHeldOnce) {
    ListenedEngine e;
    ASSERT_TRUE(e.a.Add());
    ASSERT_TRUE(e.b.Add());
    ASSERT_TRUE(e.b.Add());  // the same pair again: held once
    ASSERT_TRUE(e.c.Add());
    // Four calls of Add, but b's pair came twice, so three are held.
    EXPECT_EQ(e.engine.GetElementDeletedListenerNum(), 3);
    EXPECT_FALSE(e.engine.AddElementDeletedListener(nullptr, &e.a));

    // a removes itself, b removes c before c's turn.
    e.a.action = [&] { e.a.Remove(); };
    e.b.action = [&] { e.c.Remove(); };
    ASSERT_TRUE(e.World().DeleteLine(e.World().CreateNewLine()));
    // a logs 1 and leaves, b still gets its turn, logs 2 and removes c, which is then skipped
    // although it was on the list when the deletion began. Only b remains.
    EXPECT_EQ(e.Who(), (std::vector<int>{1, 2}));
    EXPECT_EQ(e.engine.GetElementDeletedListenerNum(), 1);

    // A listener added during a call hears the next deletion, not this one;
    // a deletion made inside a call is heard by all in its turn.
    e.calls.clear();
    e.b.action = [&] {
        ASSERT_TRUE(e.a.Add());
        ASSERT_TRUE(e.World().DeleteLine(e.World().CreateNewLine()));
    };
    ASSERT_TRUE(e.World().DeleteLine(e.World().CreateNewLine()));
    // Only b is held at first. It logs 2, then its action adds a and deletes another line; that
    // inner deletion logs 2 for b and 1 for a. Back in the outer deletion a is passed over, as it
    // joined during the call.
    EXPECT_EQ(e.Who(), (std::vector<int>{2, 2, 1}));
    e.calls.clear();
    ASSERT_TRUE(e.World().DeleteLine(e.World().CreateNewLine()));
    // a rejoined at the end of the list, so it now comes after b.
    EXPECT_EQ(e.Who(), (std::vector<int>{2, 1}));

    // Removing a pair that is not held changes nothing.
    e.c.Remove();
    EXPECT_EQ(e.engine.GetElementDeletedListenerNum(), 2);
}

TEST(CEngineDeletedElements, PreWorldElementsAndRoadsReportTheirKindBeforeTheyAreFreed) {
    ListenedEngine e;
    CPreWorld* preWorld = e.engine.GetPreWorld();
    ASSERT_NE(preWorld, nullptr);
    CWorld& world = e.World();
    struct Row {
        Kind kind;
        void* element;
        std::function<bool()> remove;
        // The list pointer is tested for null before the search, so an absent list counts as the
        // element not being in it.
        std::function<bool()> listed;  // still in its list
    };
    CPreWorldSpline* spline = preWorld->CreateNewSpline();
    CPreWorldClosedContour* contour = preWorld->CreateNewClosedContour();
    CPreWorldQuadStamp* stamp = preWorld->CreateNewQuadStamp();
    CRoad* road = world.CreateNewRoad();
    // The road's world and centre line are set by hand. The line gives DeleteRoad a second element
    // to report, which the checks after the loop look for.
    road->m_world = &world;
    road->m_centreLine = world.CreateNewLine();
    const Row rows[] = {
        {Kind::PreWorldSpline, spline, [&] { return preWorld->DeleteSpline(spline); },
         [&] { return preWorld->GetSplineList() != nullptr && preWorld->GetSplineList()->HasNode(spline); }},
        {Kind::PreWorldContour, contour, [&] { return preWorld->DeleteClosedContour(contour); },
         [&] {
             return preWorld->GetClosedContourList() != nullptr && preWorld->GetClosedContourList()->HasNode(contour);
         }},
        {Kind::PreWorldStamp, stamp, [&] { return preWorld->DeleteQuadStamp(stamp); },
         [&] { return preWorld->GetQuadStampList() != nullptr && preWorld->GetQuadStampList()->HasNode(stamp); }},
        {Kind::Road, road, [&] { return world.DeleteRoad(road); },
         [&] { return world.GetRoadList() != nullptr && world.GetRoadList()->HasNode(road); }},
    };
    // The road has to stay the last row: calls is cleared at the start of each round, and the
    // checks after the loop read what the last one left.
    for (const Row& row : rows) {
        e.calls.clear();
        // The engine's current pre-world element goes with it.
        e.engine.currentPreWorldElement = row.element;
        bool listedWhenHeard = false;
        bool currentForgotten = false;
        // Runs inside the first report of the round and only then, so both flags show the state at
        // that moment: the element still in its list, the engine's current pointer already
        // cleared.
        e.a.action = [&] {
            listedWhenHeard = row.listed();
            currentForgotten = e.engine.currentPreWorldElement == nullptr;
        };
        // Called again in each round; the pair is held once, so one deletion still gives a single
        // entry per element.
        ASSERT_TRUE(e.a.Add());
        ASSERT_TRUE(row.remove());
        ASSERT_FALSE(e.calls.empty());
        EXPECT_EQ(e.calls[0].element, row.element);
        EXPECT_EQ(e.calls[0].kind, row.kind);
        EXPECT_TRUE(listedWhenHeard) << static_cast<int>(row.kind);
        EXPECT_TRUE(currentForgotten) << static_cast<int>(row.kind);
    }
    // The road's line came after the road.
    ASSERT_EQ(e.calls.size(), 2u);
    EXPECT_EQ(e.calls[1].kind, Kind::Line);
}

TEST(CEngineDeletedElements, TheWholeWorldGoingIsHeardOnceAndEmptiesTheList) {
    struct Row {
        const char* name;
        // Takes the owning pointer by reference, because the destructor row has to empty it.
        void (*end)(std::unique_ptr<CEngine>&);
    };
    const Row rows[] = {
        {"destructor", [](std::unique_ptr<CEngine>& engine) { engine.reset(); }},
        {"Init", [](std::unique_ptr<CEngine>& engine) { engine->Init(); }},
    };
    for (const Row& row : rows) {
        LogCapture log;
        auto engine = std::make_unique<CEngine>();
        engine->Init();
        const CWorld* old = engine->world;
        // The log and both listeners die before the engine at the end of a round, and do not
        // remove themselves. That works because by then the engine is either gone already or has
        // emptied its list, as checked below.
        std::vector<Listener::Call> heard;
        Listener a{1, &heard, engine.get(), {}};
        Listener b{2, &heard, engine.get(), {}};
        ASSERT_TRUE(a.Add());
        ASSERT_TRUE(b.Add());
        // The spline and the line give both worlds something to lose. Reports for single elements
        // would push the count above the two expected.
        engine->GetPreWorld()->CreateNewSpline();
        engine->world->CreateNewLine();
        row.end(engine);
        // Nothing of the world's or pre-world's elements, one World each.
        ASSERT_EQ(heard.size(), 2u) << row.name;
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(heard[i].who, i + 1) << row.name;
            EXPECT_EQ(heard[i].kind, Kind::World) << row.name;
            EXPECT_EQ(heard[i].element, old) << row.name;
        }
        // The destructor row has no engine left to ask about its list.
        if (engine == nullptr) continue;
        EXPECT_EQ(engine->GetElementDeletedListenerNum(), 0) << row.name;
        heard.clear();
        // The replacement world deletes a line and nobody hears it: listeners do not carry over
        // and would have to be added again.
        ASSERT_TRUE(engine->world->DeleteLine(engine->world->CreateNewLine()));
        EXPECT_TRUE(heard.empty()) << row.name;
    }
    // The first Init replaces no world: nothing heard, the listener kept.
    LogCapture log;
    std::vector<Listener::Call> heard;
    // Built with a null engine, since the engine is declared after it. The pointer has to be set
    // before Add and before a report arrives; Hook reads through it.
    Listener a{1, &heard, nullptr, {}};
    CEngine fresh;  // goes before its listener
    a.engine = &fresh;
    ASSERT_TRUE(a.Add());
    fresh.Init();
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(fresh.GetElementDeletedListenerNum(), 1);
}

TEST(CEngineDeletedElements, ANullElementIsNeverReported) {
    ListenedEngine e;
    ASSERT_TRUE(e.a.Add());
    // Null is passed in at three points of the chain in turn: the world's notification, the
    // engine's static receiver and the engine's call to its listeners. The deletions that follow
    // refuse null by returning false.
    e.World().NotifyElementDeleted(nullptr, Kind::Line);
    CEngine::OnElementDeleted(&e.engine, nullptr, Kind::Object);
    e.engine.NotifyElementDeletedListeners(nullptr, Kind::Polygon);
    EXPECT_FALSE(e.engine.GetPreWorld()->DeleteSpline(nullptr));
    EXPECT_FALSE(e.World().DeleteRoad(nullptr));
    EXPECT_FALSE(e.World().DeleteLine(nullptr));
    EXPECT_TRUE(e.calls.empty());
}
