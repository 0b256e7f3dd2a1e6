/*
 * Drives the brush strokes of CEngine against small worlds and checks what a stroke leaves behind:
 * flags on the engine, marks and buffers on patches and grids, and the centre and direction passed
 * to the tool. Most cases share a fixture that rebuilds the world and tools, sets the hit point a
 * pick would have stored, and then calls a stroke with a matching pixel. Tests that run several
 * cases call SetUp again between them, because a stroke changes state that would leak into the
 * next case. The brush frame and the hills brush are tested on engines of their own, the latter
 * with spline patches instead of flat grids.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "WJEngine2/Curves/CSplineSurface.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Modelling/CHillsTool.h"
#include "WJEngine2/Modelling/CNoiseTool.h"
#include "WJEngine2/Modelling/CObjectInsertionTool.h"
#include "WJEngine2/Modelling/CSplineHeightTool.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Tools/CSelectionBrushTool.h"
#include "WJEngine2/Tools/CShadowingBrushTool.h"
#include "WJEngine2/Tools/CTexCoordGeneratorTool.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/Engine/EngineTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldFixtures.h"

namespace {

// Compares by component with a tolerance of 1e-4, so that rounding in projection and matrix work
// does not fail a case; the text in what tells which of several points in one case was wrong.
void ExpectNear(const CSpaceVertex& a, float x, float y, float z, const std::string& what) {
    EXPECT_NEAR(a.x, x, 1e-4f) << what;
    EXPECT_NEAR(a.y, y, 1e-4f) << what;
    EXPECT_NEAR(a.z, z, 1e-4f) << what;
}
void ExpectNear(const CVector3& a, float x, float y, float z, const std::string& what) {
    EXPECT_NEAR(a.x, x, 1e-4f) << what;
    EXPECT_NEAR(a.y, y, 1e-4f) << what;
    EXPECT_NEAR(a.z, z, 1e-4f) << what;
}

// Two flat 4 x 4 landscape grids seen by the top view at 20 pixels a unit
// (world (x, z) at pixel (400 + 20 x, 300 - 20 z)): A from the origin, B from
// (4.5, 6.5), whose corner vertex lies exactly 5 from the point (1.5, 0, 2.5)
// of A under the cursor (430, 250). Both objects are drawn and under the
// cursor, and the small cursor lies on the point under the cursor, as the
// pick at the cursor leaves them.
class CEngineBrushStrokes : public ::testing::Test {
public:
    // Lives as long as one test, so flags that SetUp does not reset carry over from one case to
    // the next inside that test.
    CEngine engine;
    CCamera camera = ScaledTopCamera(20.0f);
    // Points into engine.world and dangles as soon as that world is deleted, until SetUp assigns
    // it again; the same holds for b.
    CWJObject* a = nullptr;
    CWJObject* b = nullptr;
    // The pixel follows from the camera scale: 400 + 20 * 1.5 = 430 and 300 - 20 * 2.5 = 250. A
    // test that strokes elsewhere has to change the pixel and the hit point together.
    static constexpr int kX = 430;
    static constexpr int kY = 250;

    // Also starts a case afresh: the old world and tools go first.
    void SetUp() override {
        // The pointers stay dangling from here until they are assigned below, so nothing in
        // between may use a tool. A test that deletes a tool itself has to set its pointer to
        // null, or the next SetUp would delete it twice.
        delete engine.world;
        delete engine.splineHeightTool;
        delete engine.noiseTool;
        delete engine.hillsTool;
        delete engine.objectInsertionTool;
        delete engine.selectionBrushTool;
        delete engine.shadowingBrushTool;
        delete engine.texCoordGeneratorTool;
        engine.monopolisticMode = 0;
        // Turns on the landscape and the other kind filters, since a former case may have switched
        // one off; a filter left at 0 would make the next stroke miss.
        engine.objectTypeOperation[0] = engine.objectTypeOperation[1] = engine.objectTypeOperation[2] = 1;
        for (auto& display : engine.displayClasses) display.operation = 1;
        // Of the brush-shown flags just these two are cleared. Others, such as noiseCursor, keep
        // their value over a repeated SetUp, and so does brushNormal, so a test that depends on
        // them sets them or expects the stroke to do so.
        engine.cursorPlaced = engine.heightCursor = engine.texCoordCursor = 0;
        engine.brushRadius = 0.0f;
        engine.world = new CWorld;
        a = AddFlatGridObject(*engine.world, 4, 0.0f, 0.0f, 0.0f);
        // The offset from the point under the cursor to this corner is (3, 4), hence the distance
        // of exactly 5 that the radius cases rely on.
        b = AddFlatGridObject(*engine.world, 4, 4.5f, 6.5f, 0.0f);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        for (CWJObject* object : {a, b}) {
            object->m_frameVisible = object->m_picked = object->m_secondView = 1;
            // Strokes that sum normals read the stored average, so it is filled in here; the test
            // for grids without one sets it back to zero.
            MainGrid(object)->CalcAverageNormal();
        }
        Aim(kX, kY);
        engine.splineHeightTool = new CSplineHeightTool;
        engine.noiseTool = new CNoiseTool;
        engine.hillsTool = new CHillsTool;
        engine.objectInsertionTool = new CObjectInsertionTool;
        engine.selectionBrushTool = new CSelectionBrushTool;
        engine.shadowingBrushTool = new CShadowingBrushTool;
        engine.texCoordGeneratorTool = new CTexCoordGeneratorTool;
    }

    // The hit point the pick at the cursor gives for a pixel over the ground.
    void Aim(int x, int y) {
        // Inverts the camera mapping: pixel (450, 230) gives x = 50 / 20 = 2.5 and z = 70 / 20 =
        // 3.5. The y of 0 is the height of both flat grids.
        engine.pickedWorldPoint = P(static_cast<float>(x - 400) / 20.0f, 0.0f, static_cast<float>(300 - y) / 20.0f);
    }
    CPatch* Patch(CWJObject* object) const { return object->GetPatch(0); }
    CPolygonsGrid* Grid(CWJObject* object) const { return MainGrid(object); }
    // The polygon of A under the cursor.
    CPolygon* HitPolygon() const {
        // Finds the polygon by its bounds in the ground plane, ignoring height. One spanning x 1
        // to 2 and z 2 to 3 passes, as 1 < 1.5 < 2 and 2 < 2.5 < 3. The first match in index order
        // wins, and the result is null if none contains the point.
        for (int i = 0; i < Grid(a)->GetPolygonNum(); ++i) {
            CPolygon* polygon = Grid(a)->GetPolygon(i);
            CVector3 n;
            polygon->GetNormal(&n);
            CSpaceVertex lo = *polygon->GetSpaceVertex(0);
            CSpaceVertex hi = lo;
            for (int k = 1; k < polygon->GetVertexNum(); ++k) {
                const CSpaceVertex* v = polygon->GetSpaceVertex(k);
                // Set replaces all three components, so y is given as 0 here and takes no part in
                // the test below.
                lo.Set(std::fmin(lo.x, v->x), 0.0f, std::fmin(lo.z, v->z));
                hi.Set(std::fmax(hi.x, v->x), 0.0f, std::fmax(hi.z, v->z));
            }
            if (lo.x < 1.5f && 1.5f < hi.x && lo.z < 2.5f && 2.5f < hi.z) return polygon;
        }
        return nullptr;
    }
};

// A snapshot of what a stroke may switch for the length of its pick. The defaulted comparison goes
// through the arrays element by element, so one changed filter makes two snapshots differ.
struct FilterState {
    std::int32_t operation[4];
    std::uint8_t kinds[3];
    std::uint8_t references;
    bool operator==(const FilterState&) const = default;
};

FilterState Filters(const CEngine& engine) {
    FilterState s{};
    for (int i = 0; i < 4; ++i) s.operation[i] = engine.displayClasses[i].operation;
    for (int k = 0; k < 3; ++k) s.kinds[k] = engine.objectTypeOperation[k];
    s.references = engine.referenceInstancesPickable;
    return s;
}

}  // namespace

// Each member: the kind filters it picks with (a switch of the tool or the
// engine that turns the landscape off makes it miss), the marks and buffers
// it leaves, the normal it stores, what its tool receives; the engine's pick
// and kind filters are as before afterwards.
TEST_F(CEngineBrushStrokes, EachMemberMarksPlacesAndHandsOverAsItsRowSays) {
    struct Row {
        const char* name;
        std::function<void(CEngine&, CCamera*)> stroke;
        // A pointer to member, so that one loop can read a different flag of the engine for each
        // row.
        std::uint8_t CEngine::*shown;
        // Turns the landscape filter the member picks with off.
        std::function<void(CEngine&)> landscapeOff;
        // What the stroke leaves on A, and whether it drops the selection on B. A buffer on the
        // main grid is expected with either buffer flag, one on the LOD grids with lodBuffers
        // alone.
        bool objectMark, lodBuffers, offsetBuffers, unselectsObjects;
        // What the tool received: centre and direction.
        std::function<void(CEngine&, CSpaceVertex*, CVector3*)> received;
    };
    const Row rows[] = {
        {"height", [](CEngine& e, CCamera* c) { e.ApplyHeightBrush(c, kX, kY, 2.0f, false); }, &CEngine::heightCursor,
         [](CEngine& e) { e.splineHeightTool->landscape = 0; }, true, true, false, true,
         [](CEngine& e, CSpaceVertex* p, CVector3* d) { *p = e.splineHeightTool->centre, *d = e.splineHeightTool->direction; }},
        {"flatness", [](CEngine& e, CCamera* c) { e.ApplyFlatnessBrush(c, kX, kY, 2.0f, false, false); },
         &CEngine::flatnessCursor, [](CEngine& e) { e.splineHeightTool->landscape = 0; }, true, true, false, true,
         [](CEngine& e, CSpaceVertex* p, CVector3* d) { *p = e.splineHeightTool->centre, *d = e.splineHeightTool->direction; }},
        {"noise", [](CEngine& e, CCamera* c) { e.ApplyNoiseBrush(c, kX, kY, 2.0f, false); }, &CEngine::noiseCursor,
         [](CEngine& e) { e.objectTypeOperation[0] = 0; }, false, true, false, true,
         [](CEngine& e, CSpaceVertex* p, CVector3* d) { *p = e.noiseTool->centre, *d = e.noiseTool->direction; }},
        {"insertion", [](CEngine& e, CCamera* c) { e.SetObjectInsertionPoint(c, kX, kY, 2.0f); },
         &CEngine::insertionCursor, [](CEngine& e) { e.objectInsertionTool->m_placeOnLandscape = 0; }, true, false,
         false, true,
         [](CEngine& e, CSpaceVertex* p, CVector3* d) { *p = e.objectInsertionTool->m_centre, *d = e.objectInsertionTool->GetDirection(); }},
        {"selection", [](CEngine& e, CCamera* c) { e.ApplySelectionBrush(c, kX, kY, 2.0f, true); },
         &CEngine::selectionBrushCursor, [](CEngine& e) { e.objectTypeOperation[0] = 0; }, false, false, true, false,
         [](CEngine& e, CSpaceVertex* p, CVector3* d) { *p = e.selectionBrushTool->centre, *d = e.selectionBrushTool->GetDirection(); }},
        {"shadowing", [](CEngine& e, CCamera* c) { e.ApplyShadowingBrush(c, kX, kY, 2.0f); },
         &CEngine::shadowingBrushCursor, [](CEngine& e) { e.shadowingBrushTool->landscapeFilter = 0; }, false, false,
         false, true,
         [](CEngine& e, CSpaceVertex* p, CVector3* d) { *p = e.shadowingBrushTool->centre, *d = e.shadowingBrushTool->GetDirection(); }},
    };
    // The sign of y depends on the winding of the grid's polygons, so it is measured once here and
    // the strokes are compared with it instead of with +1.
    CVector3 up;
    Grid(a)->GetAverageNormal(&up);
    ASSERT_NEAR(std::fabs(up.y), 1.0f, 1e-5f);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        // A selected other polygon shows whether the object was unselected.
        Grid(b)->GetPolygon(0)->SetSelected(1);
        // The selection is passed upwards: the polygon is set first, then the object gathers its
        // flag, then the world. In another order the upper levels would still hold the old state.
        b->UpdateSelectionFlag();
        engine.world->UpdateSelectionFlags();
        ASSERT_NE(b->IsSelected(), 0);
        // Two filters are turned off so that the state before the stroke is not simply all on. A
        // stroke that ended by switching every filter on would pass without this.
        engine.displayClasses[CEngine::kWorldLines].operation = 0;
        engine.objectTypeOperation[1] = 0;
        const FilterState before = Filters(engine);
        (row.stroke)(engine, &camera);
        EXPECT_EQ(Filters(engine), before);
        EXPECT_EQ(engine.*row.shown, 1);
        EXPECT_EQ(engine.cursorPlaced, 1);
        EXPECT_EQ(engine.brushRadius, 2.0f);
        ExpectNear(engine.brushCentre, 1.5f, 0.0f, 2.5f, "centre");
        // With radius 2 around (1.5, 0, 2.5) the stroke reaches vertices of A, while the nearest
        // corner of B is 5 away and must stay unmarked.
        EXPECT_EQ(Patch(a)->m_sourceMark, 1);
        EXPECT_EQ(Patch(b)->m_sourceMark, 0);
        EXPECT_EQ(a->m_sourceMark, row.objectMark ? 1 : 0);
        // The selection row has buffers on the main grid but none on the LOD grids, so the main
        // grid and the levels are checked separately.
        EXPECT_EQ(Grid(a)->m_tempBuffer != nullptr, row.lodBuffers || row.offsetBuffers);
        EXPECT_EQ(Grid(a)->m_offsetU != nullptr, row.offsetBuffers);
        for (int level = 0; level < CPatch::kLODLevels; ++level) {
            CPolygonsGrid* lod = Patch(a)->GetLODPolygonsGrid(level);
            // A level may have no grid, in which case there is nothing to check.
            if (lod != nullptr) {
                EXPECT_EQ(lod->m_tempBuffer != nullptr, row.lodBuffers) << level;
            }
        }
        // B lies outside the radius, so a lost selection comes from a stroke that unselects
        // objects throughout the world, not from the brush area.
        EXPECT_EQ(b->IsSelected() == 0, row.unselectsObjects);
        // The flat grid's normal, whether summed or the hit polygon's.
        ExpectNear(engine.brushNormal, 0.0f, up.y, 0.0f, "normal");
        CSpaceVertex centre;
        CVector3 direction;
        row.received(engine, &centre, &direction);
        ExpectNear(centre, 1.5f, 0.0f, 2.5f, "tool centre");
        ExpectNear(direction, 0.0f, up.y, 0.0f, "tool direction");

        // Second half of the row: the same stroke on a fresh world with its landscape switch off.
        // Flags that SetUp leaves alone are still 1 from the first stroke, so for those rows the
        // miss itself has to clear them.
        SetUp();
        row.landscapeOff(engine);
        (row.stroke)(engine, &camera);
        EXPECT_EQ(engine.*row.shown, 0) << "missed with the landscape filtered out";
        EXPECT_EQ(engine.cursorPlaced, 0);
        EXPECT_EQ(Patch(a)->m_sourceMark, 0);
    }
}

// The edge cases of the collection and the pick, on the height brush.
TEST_F(CEngineBrushStrokes, CollectionEdgeCases) {
    // prepare changes the fresh fixture before the stroke. bCollected tells whether B's patch gets
    // marked, shown whether the brush appears, and placed whether it found a surface; B can be
    // left out while the other two still hold.
    struct Case {
        const char* name;
        std::function<void(CEngineBrushStrokes&)> prepare;
        float radius;
        int x, y;
        bool bCollected, shown, placed;
    } cases[] = {
        {"vertex exactly at the radius", [](CEngineBrushStrokes&) {}, 5.0f, kX, kY, true, true, true},
        {"just outside", [](CEngineBrushStrokes&) {}, 4.99f, kX, kY, false, true, true},
        {"monopolistic non-member",
         [](CEngineBrushStrokes& t) {
             // A is made a member of the monopolistic set, both object and patch, so the pick
             // still hits it. B is not a member and is left out although radius 10 easily covers
             // its corner at distance 5.
             t.engine.monopolisticMode = 1;
             t.a->m_monopolistic = t.Patch(t.a)->m_monopolistic = 1;
         },
         10.0f, kX, kY, false, true, true},
        {"temporary patch", [](CEngineBrushStrokes& t) { t.Patch(t.b)->m_temporary = 1; }, 10.0f, kX, kY, false,
         true, true},
        {"hidden and frozen objects still collected",
         [](CEngineBrushStrokes& t) { t.b->m_hidden = t.b->m_frozen = 1; }, 10.0f, kX, kY, true, true, true},
        {"empty view", [](CEngineBrushStrokes&) {}, 10.0f, 100, 100, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.prepare(*this);
        // Stale values a miss could leave behind: the flags have to be cleared by the stroke,
        // while the centre must still read (7, 7, 7) because nothing new was found.
        engine.brushCentre = P(7, 7, 7);
        engine.heightCursor = 1;
        engine.cursorPlaced = 1;
        // In the empty view case the pixel (100, 100) maps to x = -15 and z = 10, beside both
        // grids. The stored hit point still lies on A, so the miss has to come from the pick and
        // not from that point.
        engine.ApplyHeightBrush(&camera, c.x, c.y, c.radius, false);
        EXPECT_EQ(Patch(b)->m_sourceMark, c.bCollected ? 1 : 0);
        EXPECT_EQ(engine.heightCursor, c.shown ? 1 : 0);
        EXPECT_EQ(engine.cursorPlaced, c.placed ? 1 : 0);
        if (!c.shown) {
            EXPECT_EQ(engine.brushCentre, P(7, 7, 7));
            // SetUp made a new tool, so its centre still has the starting value unless the stroke
            // called it.
            EXPECT_EQ(engine.splineHeightTool->centre, P(0, 0, 0)) << "the tool is not called";
        }
    }
}

// A polygon hit with nothing within the radius: height and flatness keep
// their brush-shown flag without the surface-hit flag and store the zero
// normal; noise keeps its previous normal.
TEST_F(CEngineBrushStrokes, NothingWithinTheRadius) {
    // A direction that flat ground cannot produce, so an untouched normal, a zero normal and a
    // computed one can be told apart.
    engine.brushNormal = CVector3(0.0f, 0.0f, 1.0f);
    engine.ApplyHeightBrush(&camera, kX, kY, 0.1f, false);
    EXPECT_EQ(engine.heightCursor, 1);
    EXPECT_EQ(engine.cursorPlaced, 0);
    ExpectNear(engine.brushNormal, 0.0f, 0.0f, 0.0f, "height");
    ExpectNear(engine.splineHeightTool->centre, 1.5f, 0.0f, 2.5f, "the tool still gets the centre");

    SetUp();
    // Set again because SetUp does not touch brushNormal, which the height stroke above has just
    // changed to zero.
    engine.brushNormal = CVector3(0.0f, 0.0f, 1.0f);
    engine.ApplyNoiseBrush(&camera, kX, kY, 0.1f, false);
    EXPECT_EQ(engine.noiseCursor, 1);
    EXPECT_EQ(engine.cursorPlaced, 0);
    ExpectNear(engine.brushNormal, 0.0f, 0.0f, 1.0f, "noise");
}

// A world whose grids never had their average normal computed (a loaded or
// freshly built one): the strokes that sum normals compute it for the grids
// they take, so the brush stands on the surface instead of on a zero normal.
TEST_F(CEngineBrushStrokes, SummedNormalsAreComputedForGridsThatNeverHadOne) {
    // Undoes the work of SetUp, leaving the zero normals of a grid that was never computed.
    // Without the stroke's own computation the sum would be zero as well.
    for (CWJObject* object : {a, b}) Grid(object)->m_averageNormal = CVector3();
    engine.ApplyHeightBrush(&camera, kX, kY, 2.0f, false);
    ASSERT_EQ(engine.cursorPlaced, 1);
    EXPECT_NEAR(std::fabs(engine.brushNormal.y), 1.0f, 1e-5f);
    EXPECT_NEAR(engine.brushNormal.x, 0.0f, 1e-5f);
    EXPECT_NEAR(engine.brushNormal.z, 0.0f, 1e-5f);
}

// The last argument decides whether a stroke may set the anchor. The first call with it stores the
// point, and later calls move the centre but find the anchor already set.
TEST_F(CEngineBrushStrokes, TheFlatnessAnchorIsTakenOnce) {
    engine.ApplyFlatnessBrush(&camera, kX, kY, 2.0f, false, false);
    EXPECT_EQ(engine.splineHeightTool->anchorSet, 0) << "moves take no anchor";
    engine.ApplyFlatnessBrush(&camera, kX, kY, 2.0f, false, true);
    EXPECT_EQ(engine.splineHeightTool->anchorSet, 1);
    ExpectNear(engine.splineHeightTool->anchor, 1.5f, 0.0f, 2.5f, "anchor");
    // The hit point has to move with the pixel, since the stroke takes its centre from the stored
    // point: (450, 230) stands for (2.5, 0, 3.5).
    Aim(450, 230);
    engine.ApplyFlatnessBrush(&camera, 450, 230, 2.0f, false, true);
    ExpectNear(engine.splineHeightTool->centre, 2.5f, 0.0f, 3.5f, "the centre follows");
    ExpectNear(engine.splineHeightTool->anchor, 1.5f, 0.0f, 2.5f, "the anchor stays");
}

TEST_F(CEngineBrushStrokes, TheSelectionBrushKeepsOrClearsTheHitPolygon) {
    // The last argument decides the fate of the hit polygon alone: false leaves it selected, true
    // clears it. The polygon selected beforehand must survive both.
    for (bool deselect : {false, true}) {
        SCOPED_TRACE(deselect);
        SetUp();
        // After the hit polygon in index order: the stroke takes the grid's
        // first selected polygon as the one it hit.
        CPolygon* other = Grid(a)->GetPolygon(Grid(a)->GetPolygonNum() - 1);
        CPolygon* hit = HitPolygon();
        // The two polygons have to exist and differ, or the checks below would compare one polygon
        // with itself.
        ASSERT_NE(hit, nullptr);
        ASSERT_NE(hit, other);
        other->SetSelected(1);
        engine.ApplySelectionBrush(&camera, kX, kY, 2.0f, deselect);
        EXPECT_EQ(hit->IsSelected(), deselect ? 0 : 1);
        EXPECT_EQ(other->IsSelected(), 1) << "the selection is kept";
        EXPECT_EQ(engine.surfacePick, 0) << "the keep-selection flag lasts for the pick only";
    }
}

TEST_F(CEngineBrushStrokes, TheInsertionPointTakesTheHitObjectAsTarget) {
    engine.SetObjectInsertionPoint(&camera, kX, kY, 2.0f);
    // The tool's pointer is what remains of the pick, as the selection of both the polygon and the
    // object is gone by the time the stroke returns.
    EXPECT_EQ(engine.objectInsertionTool->m_pickedObject, a);
    EXPECT_EQ(HitPolygon()->IsSelected(), 0);
    EXPECT_EQ(a->IsSelected(), 0) << "the walk unselects it again";
}

// A stroke end to end: the insertion point the engine sets is where the
// tool's copies of a set object go. One draw places the copy with its corner
// exactly at the point under the cursor; a scatter of three puts every copy
// on A's surface within the tool's radius of it; a cursor over no object
// places nothing.
TEST_F(CEngineBrushStrokes, AStrokePlacesTheSetObjectsThroughTheTool) {
    TempDir dir;
    const std::string path = dir.File("tree.wjo");
    {
        // The source world exists just long enough to be saved. The tool then has to build its
        // copies from the file, with no object in memory to fall back on.
        CWorld file;
        CWJObject* source = AddFlatGridObject(file, 2, 0.0f, 0.0f, 0.0f);
        ASSERT_NE(source, nullptr);
        // The type goes into the saved file, and each copy is expected to carry it again.
        source->m_objectType = CWJObject::kInserted;
        EXPECT_EQ(file.SaveWJOFile(path.c_str()), 1);
    }
    // intensity is the number of draws asked of the tool and copies the number of objects
    // expected, which differ when the cursor is over nothing.
    struct Row {
        const char* name;
        int x, y, intensity, copies;
    } rows[] = {
        {"one at the point", kX, kY, 1, 1},
        {"a scatter", kX, kY, 3, 3},
        {"off every object", 100, 100, 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        // Repeated in each row because SetUp replaces the objects, and with them the patches that
        // carried the mark.
        for (CWJObject* object : {a, b}) Patch(object)->m_landscape = 1;
        // Has to come before the stroke, so that what is flagged new afterwards was added by it.
        engine.world->ClearNewWJObjectFlags();
        CObjectInsertionTool& tool = *engine.objectInsertionTool;
        tool.m_world = engine.world;
        // The radius of the scatter, separate from the brush radius of 2 passed to the engine
        // below; the distance check uses this one.
        tool.m_radius = 1.0f;
        tool.InsertWJObject(path.c_str());
        ASSERT_EQ(tool.GetObjectSetEntryNum(), 1);
        SObjectSetEntry& entry = *tool.GetObjectSetEntry(0);
        entry.enabled = 1;
        entry.intensity = row.intensity;
        // Scaling 1 with no random part keeps the size and orientation of the source, whose lowest
        // corner is at its origin. The corner of a copy therefore shows exactly where it was
        // placed.
        entry.globalScaling = 1.0f;
        entry.randomScaling = entry.xRandomRotation = entry.yRandomRotation = entry.zRandomRotation = 0.0f;
        Aim(row.x, row.y);

        // The order matters: the engine first gives the tool its centre and target, then the tool
        // prepares its data, and last it creates the objects at that centre.
        engine.SetObjectInsertionPoint(&camera, row.x, row.y, 2.0f);
        tool.OnCreateAdditionalInsertedObjectData();
        tool.OnCreateObjectInsertion();

        int copies = 0;
        for (CWJObject* o = engine.world->GetWJObjectList(); o != nullptr; o = o->GetNextWJObject()) {
            // Whatever is in the list besides A and B came from the stroke.
            if (o == a || o == b) continue;
            ++copies;
            EXPECT_EQ(o->m_loaded, 1) << "flagged new";
            EXPECT_EQ(o->m_objectType, CWJObject::kInserted);
            EXPECT_EQ(std::string(o->GetName()), "obj_ins" + std::to_string(o->m_objectID)) << "textured";
            EXPECT_EQ(o->m_renderSetPrepared, 1);
            CPolygonsGrid* grid = Grid(o);
            ASSERT_NE(grid, nullptr);
            // Gathers the smallest x, y and z over the vertices, which is the corner placed at the
            // insertion point.
            CSpaceVertex lo = *grid->GetVertex(0);
            for (int v = 1; v < grid->GetVertexNum(); ++v) {
                const CSpaceVertex* p = grid->GetVertex(v);
                lo.Set(std::fmin(lo.x, p->x), std::fmin(lo.y, p->y), std::fmin(lo.z, p->z));
            }
            if (row.intensity == 1) {
                ExpectNear(lo, 1.5f, 0.0f, 2.5f, "the copy's corner");
            } else {
                EXPECT_NEAR(lo.y, 0.0f, 1e-4f) << "on the surface";
                // The distance is measured in the ground plane, as the height was checked on its
                // own; the small addition allows for rounding at the rim of the circle.
                EXPECT_LE(std::hypot(lo.x - 1.5f, lo.z - 2.5f), 1.0f + 1e-4f) << "within the radius";
            }
        }
        EXPECT_EQ(copies, row.copies);
        // The world's own count must agree with the walk through its list.
        EXPECT_EQ(engine.world->GetWJObjectNum(), 2 + row.copies);
        tool.OnCancelObjectInsertion();
        EXPECT_EQ(engine.world->GetWJObjectNum(), 2) << "cancel takes the stroke back";
    }
}

TEST_F(CEngineBrushStrokes, TheSurfacePointAtTheCursor) {
    // A value no surface point here can have, which shows that a miss returns 0 and leaves the
    // output as it was.
    CSpaceVertex point = P(9, 9, 9);
    EXPECT_EQ(engine.GetSurfacePointAtCursor(&camera, 100, 100, &point), 0);
    EXPECT_EQ(point, P(9, 9, 9));
    // Set beforehand to show that the query turns off a brush still being displayed, although it
    // places none itself.
    engine.selectionBrushCursor = 1;
    EXPECT_EQ(engine.GetSurfacePointAtCursor(&camera, kX, kY, &point), 1);
    ExpectNear(point, 1.5f, 0.0f, 2.5f, "point");
    EXPECT_EQ(engine.selectionBrushCursor, 0);
    EXPECT_EQ(engine.surfacePick, 0);
    EXPECT_EQ(HitPolygon()->IsSelected(), 0);
    EXPECT_EQ(Patch(a)->m_sourceMark, 0) << "no brush is placed";
}

// Guards: no camera, world, objects or tool change nothing; the generator
// needs a selected object.
TEST_F(CEngineBrushStrokes, MissingPiecesChangeNothing) {
    // Flags that could trigger extra work are passed as true where a stroke takes one, so the
    // guards are tried on the fuller path.
    const std::function<void(CEngine&, CCamera*)> strokes[] = {
        [](CEngine& e, CCamera* c) { e.ApplyHeightBrush(c, kX, kY, 2.0f, true); },
        [](CEngine& e, CCamera* c) { e.ApplyFlatnessBrush(c, kX, kY, 2.0f, true, true); },
        [](CEngine& e, CCamera* c) { e.ApplyNoiseBrush(c, kX, kY, 2.0f, true); },
        [](CEngine& e, CCamera* c) { e.SetObjectInsertionPoint(c, kX, kY, 2.0f); },
        [](CEngine& e, CCamera* c) { e.ApplyTexCoordGenerator(c, kX, kY, 2.0f); },
        [](CEngine& e, CCamera* c) { e.ApplySelectionBrush(c, kX, kY, 2.0f, true); },
        [](CEngine& e, CCamera* c) { e.ApplyShadowingBrush(c, kX, kY, 2.0f); },
        [](CEngine& e, CCamera* c) { e.ApplyHillsBrush(c, kX, kY, 2.0f, true); },
    };
    auto untouched = [this](const char* what) {
        EXPECT_EQ(engine.cursorPlaced, 0) << what;
        EXPECT_EQ(engine.brushRadius, 0.0f) << what;
        // In the case without objects a still points into the deleted world. The count is tested
        // first so that Patch(a) is not called on it.
        if (engine.world != nullptr && engine.world->GetWJObjectNum() > 0) {
            EXPECT_EQ(Patch(a)->m_sourceMark, 0) << what;
        }
    };
    for (const auto& stroke : strokes) {
        SetUp();
        stroke(engine, nullptr);
        untouched("no camera");
        SetUp();
        delete engine.splineHeightTool;
        delete engine.noiseTool;
        delete engine.hillsTool;
        delete engine.objectInsertionTool;
        delete engine.selectionBrushTool;
        delete engine.shadowingBrushTool;
        delete engine.texCoordGeneratorTool;
        // Null both for the guard in the stroke and for the next SetUp, where deleting a null
        // pointer does nothing.
        engine.splineHeightTool = nullptr;
        engine.noiseTool = nullptr;
        engine.hillsTool = nullptr;
        engine.objectInsertionTool = nullptr;
        engine.selectionBrushTool = nullptr;
        engine.shadowingBrushTool = nullptr;
        engine.texCoordGeneratorTool = nullptr;
        stroke(engine, &camera);
        untouched("no tool");
        SetUp();
        // Swaps in an empty world. From here until the next SetUp a and b must not be used.
        delete engine.world;
        engine.world = new CWorld;
        stroke(engine, &camera);
        untouched("no objects");
    }
    SetUp();
    engine.ApplyTexCoordGenerator(&camera, kX, kY, 2.0f);
    EXPECT_EQ(engine.texCoordCursor, 0) << "no object selected";
}

// ---- The brush frame ------------------------------------------------------

TEST(CEngineBrushFrame, OrientationAndRingPointsFromTheNormalAndAngle) {
    // Makes (0, h, h) a unit vector tilted by 45 degrees, since h * h + h * h = 1.
    const float h = std::sqrt(0.5f);
    struct Case {
        const char* name;
        CVector3 normal;
        float angle;
        // p0 and p90 are the images of (2, 0, 0) and (0, 0, 2), the points of a ring of radius 2
        // at 0 and 90 degrees. For the tilted row p0 comes to about (1.732, 0.707, -0.707) and p90
        // to about (1, -1.225, 1.225).
        float p0[3], p90[3], direction[3];
    } cases[] = {
        // Up: the identity; a turn of 90 about +y takes x to -z and z to x.
        {"up, 0", CVector3(0, 1, 0), 0.0f, {2, 0, 0}, {0, 0, 2}, {0, 1, 0}},
        {"up, 90", CVector3(0, 1, 0), 90.0f, {0, 0, -2}, {2, 0, 0}, {0, 1, 0}},
        // Tilted 45 degrees about x: the up alignment turns z to (0, -h, h);
        // then 30 degrees about the normal n: v cos 30 + (n x v) sin 30.
        {"tilted, 30", CVector3(0, h, h), 30.0f,
         {2 * 0.8660254f, 2 * 0.5f * h, -2 * 0.5f * h},
         {2 * 0.5f, -2 * h * 0.8660254f, 2 * h * 0.8660254f},
         {0, h, h}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CEngine engine;
        engine.brushNormal = c.normal;
        CVector3 direction;
        // Reads brushNormal, so the normal has to be set before; the result is left in
        // brushOrientation, which the ring points below are sent through, and in direction.
        engine.BuildBrushFrame(c.angle, &direction);
        ExpectNear(direction, c.direction[0], c.direction[1], c.direction[2], "direction");
        CSpaceVertex p0;
        p0.Set(2.0f, 0.0f, 0.0f);
        engine.brushOrientation.TransformVector(&p0);
        ExpectNear(p0, c.p0[0], c.p0[1], c.p0[2], "p(0)");
        CSpaceVertex p90;
        p90.Set(0.0f, 0.0f, 2.0f);
        engine.brushOrientation.TransformVector(&p90);
        ExpectNear(p90, c.p90[0], c.p90[1], c.p90[2], "p(90)");
    }
}

// The gizmo frame follows the generator's mapping.
TEST_F(CEngineBrushStrokes, TheGizmoFrameFollowsTheMapping) {
    CVector3 polygonNormal;
    // Copied before the loop, as the polygon goes away with the first SetUp. The value stays right
    // because each new world has the same flat grid.
    HitPolygon()->GetNormal(&polygonNormal);
    struct Case {
        const char* name;
        // planarAxis 0, 1 and 2 give the X, Y and Z axes as normal and 3 takes the normal of the
        // hit polygon. For a box, option 0 gives Y and option 1 the polygon's normal.
        int kind, planarAxis, boxOption;
        // Two angles, of which the mapping must use its own. Planar Y has 90 and 30: turning by 90
        // takes x to (0, 0, -1), while the wrong 30 would give about (0.866, 0, -0.5).
        float planarAngle, boxAngle;
        CVector3 normal;
        // The frame's image of (1, 0, 0), where the heading is defined.
        bool checkX;
        float x[3];
    } cases[] = {
        {"planar X", CTexCoordGeneratorTool::kPlanar, 0, 0, 0.0f, 0.0f, CVector3(1, 0, 0), true, {0, -1, 0}},
        {"planar Z", CTexCoordGeneratorTool::kPlanar, 2, 0, 0.0f, 0.0f, CVector3(0, 0, 1), false, {0, 0, 0}},
        {"planar Y, angle 90", CTexCoordGeneratorTool::kPlanar, 1, 0, 90.0f, 30.0f, CVector3(0, 1, 0), true, {0, 0, -1}},
        {"box, angle 90", CTexCoordGeneratorTool::kBox, 0, 0, 30.0f, 90.0f, CVector3(0, 1, 0), true, {0, 0, -1}},
        {"planar by normal", CTexCoordGeneratorTool::kPlanar, 3, 0, 0.0f, 0.0f, polygonNormal, false, {0, 0, 0}},
        {"box with option 1", CTexCoordGeneratorTool::kBox, 0, 1, 0.0f, 0.0f, polygonNormal, false, {0, 0, 0}},
        {"cellular turns not", CTexCoordGeneratorTool::kCellular, 1, 0, 90.0f, 90.0f, polygonNormal, true, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // The generator works on a selected object, so A is selected and the flag is then passed
        // up to the object and the world before the stroke.
        a->m_selectedOwn = 1;
        a->UpdateSelectionFlag();
        engine.world->UpdateSelectionFlags();
        ASSERT_EQ(engine.world->GetSelectedWJObjectNum(), 1);
        CTexCoordGeneratorTool& tool = *engine.texCoordGeneratorTool;
        tool.coordinateType = c.kind;
        tool.planarAlignment = c.planarAxis;
        tool.boxAlignment = c.boxOption;
        tool.planarAngle = c.planarAngle;
        tool.boxAngle = c.boxAngle;
        engine.ApplyTexCoordGenerator(&camera, kX, kY, 5.0f);
        EXPECT_EQ(engine.texCoordCursor, 1);
        EXPECT_EQ(engine.cursorPlaced, 1);
        ExpectNear(engine.brushNormal, c.normal.x, c.normal.y, c.normal.z, "normal");
        ExpectNear(tool.frameOrigin, 1.5f, 0.0f, 2.5f, "origin");
        CVector3 x(1.0f, 0.0f, 0.0f);
        tool.frameMatrix.TransformVector(&x);
        if (c.checkX) ExpectNear(x, c.x[0], c.x[1], c.x[2], "frame x");
        // Radius 5 covers vertices of A, so an unmarked patch means that the generator gathers
        // none, not that none were in reach.
        EXPECT_EQ(Patch(a)->m_sourceMark, 0) << "no collection";
    }
}

// ---- Hills ------------------------------------------------------------------

// Spline-surface patches: the knot nearest on the screen becomes the centre,
// whatever lies nearer in space; knots behind the camera are never chosen.
TEST(CEngineHillsBrush, TakesTheKnotNearestOnTheScreen) {
    CEngine engine;
    engine.world = new CWorld;
    engine.hillsTool = new CHillsTool;
    CWJObject* object = AddSplinePatchObject(*engine.world, 0.0f, 0.0f, 3.0f, 0.0f, 0.0f);
    ASSERT_NE(object, nullptr);
    CSplineSurface* surface = object->GetPatch(0)->GetSplineSurface();
    CCamera top = ScaledTopCamera(20.0f);
    // Knot (1, 0, 1) shows at (420, 280); a raised knot stays at its pixel.
    surface->GetControlPointByIndex(5)->y = 50.0f;
    surface->CalcBoundingBox();
    const CSpaceVertex chosen = *surface->GetControlPointByIndex(5);
    float sx = 0.0f, sy = 0.0f, depth = 0.0f;
    ASSERT_NE(top.ProjectWithDepth(&chosen, &sx, &sy, &depth), 0);
    // One pixel off in both directions, so the knot has to be found as the nearest one and not by
    // an exact match. Its neighbours are about 20 pixels away.
    engine.ApplyHillsBrush(&top, static_cast<int>(sx) + 1, static_cast<int>(sy) + 1, 1.0f, false);
    EXPECT_EQ(engine.brushCentre, chosen);
    EXPECT_EQ(engine.hillsTool->centre, chosen);
    EXPECT_EQ(engine.hillsCursor, 1);
    EXPECT_EQ(engine.cursorPlaced, 1);
    EXPECT_EQ(object->GetPatch(0)->m_sourceMark, 1);
    EXPECT_EQ(object->m_sourceMark, 1);
    // The knots are what gets edited here, so the buffer is on the spline surface.
    EXPECT_TRUE(surface->HasTempBuffer());

    // Looking along +z from the origin: every knot lies behind but one.
    CEngine behind;
    behind.world = new CWorld;
    behind.hillsTool = new CHillsTool;
    // The patch covers z from -10 to -7, wholly behind a camera at the origin that looks along +z.
    CWJObject* far = AddSplinePatchObject(*behind.world, -1.5f, -10.0f, 3.0f, 0.0f, 0.0f);
    ASSERT_NE(far, nullptr);
    CSplineSurface* farSurface = far->GetPatch(0)->GetSplineSurface();
    CCamera along = LookingAlongZ();
    // A value that is no knot of the patch; if it is still there after the stroke, no knot was
    // taken.
    behind.brushCentre = P(7, 7, 7);
    behind.ApplyHillsBrush(&along, 400, 300, 1.0f, false);
    EXPECT_EQ(behind.brushCentre, P(7, 7, 7)) << "no knot projects";
    EXPECT_EQ(behind.cursorPlaced, 0);
    *farSurface->GetControlPointByIndex(15) = P(3.0f, -2.0f, 20.0f);
    farSurface->CalcBoundingBox();
    // Same pixel and radius as before. The moved knot at depth 20 is now the one candidate, and
    // neither its distance from the cursor nor the radius of 1 rules it out.
    behind.ApplyHillsBrush(&along, 400, 300, 1.0f, false);
    EXPECT_EQ(behind.brushCentre, P(3.0f, -2.0f, 20.0f)) << "the one knot in front, however far on the screen";
}

// A loaded or edited grid has no average normal computed: the stroke
// computes it, so the brush stands on the slope.
TEST(CEngineHillsBrush, StandsOnTheSlopeOfAGridWhoseNormalWasNeverComputed) {
    CEngine engine;
    engine.world = new CWorld;
    engine.hillsTool = new CHillsTool;
    CWJObject* object = AddSplinePatchObject(*engine.world, 0.0f, 0.0f, 3.0f, 0.0f, 0.0f);
    ASSERT_NE(object, nullptr);
    CPatch* patch = object->GetPatch(0);
    CSplineSurface* surface = patch->GetSplineSurface();
    for (int i = 0; i < surface->GetPointNum(); ++i) {
        CSpaceVertex* knot = surface->GetControlPointByIndex(i);
        // Gives the plane y = x, whose unit normal is (-0.7071, 0.7071, 0) or its opposite,
        // depending on the winding; the checks below therefore take absolute values.
        knot->y = knot->x;  // rising at 45 degrees along +x
    }
    // The order matters: the spline data is prepared from the moved knots, the grid is rebuilt
    // from the spline, and the geometry is computed from the new grid. Otherwise the stroke would
    // see the old flat surface.
    ASSERT_TRUE(surface->PrepeareSplineSurfaceData_NURBS());
    patch->UpdatePolygonsGridFromSplineSurface(0, 0);
    patch->CalcGeometry();
    CCamera top = ScaledTopCamera(20.0f);
    // Pixel (420, 280) shows the knot at x = 1, z = 1, so the stroke has a knot right under the
    // cursor.
    engine.ApplyHillsBrush(&top, 420, 280, 1.0f, false);
    ASSERT_EQ(engine.hillsCursor, 1);
    EXPECT_NEAR(std::fabs(engine.brushNormal.x), 0.70711f, 1e-3f);
    EXPECT_NEAR(std::fabs(engine.brushNormal.y), 0.70711f, 1e-3f);
    EXPECT_NEAR(engine.brushNormal.z, 0.0f, 1e-3f);
}
