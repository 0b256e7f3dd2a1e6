/*
 * Checks how CEngine picks spline surfaces in the top view: by control point, by segment of the
 * control net, by rectangle and as a whole. AddSurface builds an object with one patch and one
 * surface at known pixels; a test then sets a selection, calls a picking method with a pixel and a
 * mode, and compares the selection bytes. Mode 1 replaces the selection, mode 2 adds to it and
 * mode 3 takes away from it. The mode argument of IsSplineSurfaceUnderCursor has another meaning:
 * there it chooses between segments, control lines and points.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "WJEngine2/Curves/CSplineSurface.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/Engine/EngineTestSupport.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Objects with one patch each whose surface has nu x nv control points,
// point (u, v) at pixel (x0 + 50 v, y0 + 50 u) of the top view.
class CEngineSurfacePicking : public ::testing::Test {
protected:
    void SetUp() override { engine.world = new CWorld; }

    // Points are numbered row by row, so point (u, v) has index u * nv + v in the selection bytes:
    // in a 2 x 3 surface, (1, 1) is index 4.
    CSplineSurface* AddSurface(int nu, int nv, float x0 = 100.0f, float y0 = 100.0f) {
        CWJObject* object = engine.world->CreateNewWJObject();
        CPatch* patch = object->AddNewPatch();
        CSplineSurface* surface = patch->CreateNewSplineSurface();
        surface->nu = static_cast<std::uint8_t>(nu);
        surface->nv = static_cast<std::uint8_t>(nv);
        surface->AllocateMemForControlPoints(nu * nv);
        for (int u = 0; u < nu; ++u) {
            for (int v = 0; v < nv; ++v) {
                const CSpaceVertex p = AtPixel(x0 + 50.0f * v, y0 + 50.0f * u);
                surface->SetControlPoint(u, v, &p);
            }
        }
        object->CalcPatchNum();
        engine.world->CalcWJObjectNum();
        return surface;
    }
    static Bytes Selection(const CSplineSurface* s) {
        Bytes out;
        for (int i = 0; i < s->GetPointNum(); ++i) out.push_back(s->IsPointSelected(i));
        return out;
    }
    // Sets just as many points as there are bytes; a shorter list would leave the remaining points
    // as they were, so the cases give one byte for each point.
    static void Select(CSplineSurface* s, const Bytes& bytes) {
        for (std::size_t i = 0; i < bytes.size(); ++i) s->SetPointSelected(static_cast<int>(i), bytes[i]);
    }

    CEngine engine;
    CCamera top = TopCamera();
};

}  // namespace

// The point (0, 1) of a is at pixel (150, 100). A click 2 pixels off in both directions still
// finds it, one 3 pixels off does not. Mode 6 reports the hit but leaves the points alone. The
// whole-surface flag is cleared on every surface tested, even on a miss or in mode 6.
TEST_F(CEngineSurfacePicking, PointPickAppliesTheModeAndClearsTheWholeSurfaceFlag) {
    CSplineSurface* a = AddSurface(2, 2);
    CSplineSurface* b = AddSurface(2, 2, 400.0f);
    struct Case {
        int x, y, mode;
        const void* picked;
        Bytes before, afterA, afterB;
        bool found;
    } cases[] = {
        // Mode 1 tests every surface: b, missed, loses its selection too.
        {152, 98, 1, nullptr, {1, 0, 1, 1}, {0, 1, 0, 0}, {0, 0, 0, 0}, true},
        {153, 100, 1, nullptr, {1, 0, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, false},  // 3 pixels: outside
        {150, 100, 2, nullptr, {1, 0, 0, 0}, {1, 1, 0, 0}, {1, 0, 0, 0}, true},
        {150, 100, 3, nullptr, {1, 1, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}, true},
        {300, 300, 3, nullptr, {1, 1, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}, false},
        {150, 100, 6, nullptr, {1, 0, 1, 0}, {1, 0, 1, 0}, {1, 0, 1, 0}, true},
        // The pick result is a: only a is tested; b loses its selection.
        {150, 100, 1, &a, {1, 1, 1, 1}, {0, 1, 0, 0}, {0, 0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        Select(a, c.before);
        Select(b, c.before);
        a->wholeSelected = b->wholeSelected = 1;
        // The address of a in the table only marks the cases with a pick result; the surface
        // itself is put in here.
        engine.pickedItem = c.picked == &a ? a : nullptr;
        CPatch* found = engine.PickSplineSurfacePoint(&top, c.x, c.y, c.mode);
        EXPECT_EQ(found != nullptr, c.found) << c.x << " mode " << c.mode;
        EXPECT_EQ(Selection(a), c.afterA) << c.x << " mode " << c.mode;
        EXPECT_EQ(Selection(b), c.afterB) << c.x << " mode " << c.mode;
        EXPECT_EQ(a->wholeSelected, 0);
        EXPECT_EQ(b->wholeSelected, c.picked != nullptr ? 1 : 0);  // tested surfaces only
    }
    Select(a, {1, 1, 1, 1});
    Select(b, {1, 1, 1, 1});
    // With b as the pick result a click right on a point of a finds nothing, yet mode 1 has
    // already cleared the points of both surfaces.
    engine.pickedItem = b;
    EXPECT_EQ(engine.PickSplineSurfacePoint(&top, 150, 100, 1), nullptr);
    EXPECT_EQ(Selection(a), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(Selection(b), (Bytes{0, 0, 0, 0}));
}

// At the corner (100, 100) a segment along v and one along u meet; the one along v is found first,
// so points 0 and 1 change and not 0 and 3. On a miss mode 3 changes nothing, while mode 1 still
// clears all points.
TEST_F(CEngineSurfacePicking, SegmentsAlongVComeFirstAndOnlyTheirTwoEndsChange) {
    // 2 x 3 points: the v segments of row 0 run (0,0)-(0,1) and (0,1)-(0,2).
    CSplineSurface* s = AddSurface(2, 3);
    struct Case {
        int x, y, mode;
        Bytes before, after;
        bool hit;
    } cases[] = {
        {125, 102, 1, {1, 1, 1, 1, 1, 1}, {1, 1, 0, 0, 0, 0}, true},  // mode 1 clears first
        {175, 150, 2, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 1, 1}, true},
        {100, 125, 3, {1, 1, 1, 1, 1, 1}, {0, 1, 1, 0, 1, 1}, true},  // along u: (0,0)-(1,0)
        {100, 100, 2, {0, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0}, true},  // a corner: the first segment
        {300, 300, 3, {1, 0, 1, 0, 1, 0}, {1, 0, 1, 0, 1, 0}, false},
        {300, 300, 1, {1, 0, 1, 0, 1, 0}, {0, 0, 0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        Select(s, c.before);
        EXPECT_EQ(engine.PickSplineSurfaceSegment(&top, c.x, c.y, c.mode) != nullptr, c.hit) << c.x << ", " << c.y;
        EXPECT_EQ(Selection(s), c.after) << c.x << ", " << c.y;
    }
}

// A single point has no segment. One row has segments along v only, and one column along u only,
// so the same two clicks give opposite results for 1 x 3 and 3 x 1.
TEST_F(CEngineSurfacePicking, DegenerateNetsHaveOnlyTheSegmentsTheyCan) {
    struct Case {
        int nu, nv, x, y;
        bool hit;
    } cases[] = {
        {1, 1, 100, 100, false}, {1, 3, 125, 100, true},  {1, 3, 100, 125, false},
        {3, 1, 100, 125, true},  {3, 1, 125, 100, false},
    };
    for (const Case& c : cases) {
        CEngine local;
        local.world = new CWorld;
        // AddSurface builds in engine.world, so each case puts a fresh world there and swaps the
        // fixture's world back at the end. The checks between are EXPECTs because an ASSERT would
        // return before that second swap.
        std::swap(engine.world, local.world);
        CSplineSurface* s = AddSurface(c.nu, c.nv);
        EXPECT_EQ(engine.PickSegmentOfSplineSurface(s, &top, c.x, c.y, 1), c.hit) << c.nu << "x" << c.nv;
        CSpaceVertex hit = P(-1, -1, -1);
        CSpaceVertex second = P(-1, -1, -1);
        EXPECT_EQ(engine.IsSplineSurfaceUnderCursor(s, &top, c.x, c.y, &hit, &second, 1), c.hit ? 1 : 0);
        EXPECT_EQ(hit.x, -1.0f);  // the segment search leaves the first hit point
        std::swap(engine.world, local.world);
    }
}

TEST_F(CEngineSurfacePicking, TheUnderCursorTestReportsTheLastRowWithAPointOrTheStretchStart) {
    // Three rows of one column at x 100; rows 0 and 1 are 4 pixels apart.
    CSplineSurface* s = AddSurface(3, 2);
    CSpaceVertex p = AtPixel(100, 104);
    s->SetControlPoint(1, 0, &p);
    CSpaceVertex hit = P(-1, -1, -1);
    CSpaceVertex second = P(-1, -1, -1);
    // Pixel y 102 is 2 pixels from row 0 at 100 and from row 1 at 104. Both are hit and the later
    // row is reported, in both output points.
    EXPECT_EQ(engine.IsSplineSurfaceUnderCursor(s, &top, 100, 102, &hit, &second, 3), 1);
    EXPECT_EQ(hit.z, p.z);
    EXPECT_EQ(second.z, p.z);
    EXPECT_EQ(engine.IsSplineSurfaceUnderCursor(s, &top, 300, 300, &hit, &second, 3), 0);

    // Control lines: the start of the first stretch hit (2 pixels long here).
    hit = P(-1, -1, -1);
    EXPECT_EQ(engine.IsSplineSurfaceUnderCursor(s, &top, 121, 101, &hit, &second, 2), 1);
    // Stretches start at x 100 and are 2 pixels long, so x 121 falls in the one that starts at 100
    // + 10 * 2 = 120.
    EXPECT_FLOAT_EQ(second.x, AtPixel(120, 100).x);
    EXPECT_EQ(hit.x, -1.0f);
    EXPECT_EQ(engine.IsSplineSurfaceUnderCursor(s, &top, 121, 101, &hit, 2), 1);

    // With this operation at 0 the control points can no longer be picked, though the cursor is
    // exactly on one; mode 1 leaves point 0 unselected as well.
    engine.displayClasses[CEngine::kSplSurfKnotPoints].operation = 0;
    EXPECT_EQ(engine.IsSplineSurfaceUnderCursor(s, &top, 100, 100, &hit, &second, 3), 0);
    EXPECT_EQ(engine.PickSplineSurfacePoint(&top, 100, 100, 1), nullptr);
    EXPECT_EQ(s->IsPointSelected(0), 0);
}

// The rectangle's start is its lower right corner here, so the corners must be accepted in either
// order. The patch returned is that of the first surface with a point inside. In monopolistic mode
// only member patches take part, and mode 1 does not even clear the others.
TEST_F(CEngineSurfacePicking, RectangleSelectionHonoursMonopolisticModeAndExcludesTheBorder) {
    CSplineSurface* a = AddSurface(1, 2);
    CSplineSurface* b = AddSurface(1, 2, 100.0f, 200.0f);
    engine.world->GetWJObject(1)->GetPatch(0)->m_monopolistic = 1;
    engine.pickedItem = a;  // not consulted here
    engine.rectangleScreenStart[0] = 160.0f;
    engine.rectangleScreenStart[1] = 260.0f;
    engine.rectangleScreenEnd[0] = 90.0f;
    engine.rectangleScreenEnd[1] = 90.0f;
    EXPECT_EQ(engine.SelectSplineSurfacePointsInRect(&top, 1), engine.world->GetWJObject(0)->GetPatch(0));
    EXPECT_EQ(Selection(a), (Bytes{1, 1}));
    EXPECT_EQ(Selection(b), (Bytes{1, 1}));

    engine.monopolisticMode = 1;
    // The left side now runs through x 100, so b's first point lies on the border and drops out,
    // while its second at x 150 stays inside.
    engine.rectangleScreenEnd[0] = 100.0f;  // on the border of x 100
    EXPECT_EQ(engine.SelectSplineSurfacePointsInRect(&top, 1), engine.world->GetWJObject(1)->GetPatch(0));
    EXPECT_EQ(Selection(a), (Bytes{1, 1}));  // not a member: kept
    EXPECT_EQ(Selection(b), (Bytes{0, 1}));
}

// A click on the control line of a marked object selects the surface as a whole and drops its
// single points. Mode 1 also clears the other object's surface flag and its own selection,
// although that object is not marked.
TEST_F(CEngineSurfacePicking, WholeSurfacePickWorksOnMarkedObjectsAndClearsOtherSelectedObjects) {
    CSplineSurface* a = AddSurface(1, 2);
    CSplineSurface* b = AddSurface(1, 2, 100.0f, 200.0f);
    CWJObject* objectA = engine.world->GetWJObject(0);
    CWJObject* objectB = engine.world->GetWJObject(1);
    objectA->m_frameVisible = objectA->m_picked = 1;
    Select(a, {1, 1});
    b->wholeSelected = 1;
    objectB->m_selectedOwn = 1;
    objectB->UpdateSelectionFlag();
    ASSERT_NE(objectB->IsSelected(), 0);

    EXPECT_EQ(engine.PickSplineSurface(&top, 125, 101, 1), objectA->GetPatch(0));
    EXPECT_EQ(a->wholeSelected, 1);
    EXPECT_EQ(Selection(a), (Bytes{0, 0}));
    EXPECT_EQ(b->wholeSelected, 0);
    EXPECT_EQ(objectB->m_selectedOwn, 0);
    EXPECT_EQ(objectB->IsSelected(), 0);

    // Missed in mode 1: the flag ends clear; mode 2 and 3 keep it on a miss.
    EXPECT_EQ(engine.PickSplineSurface(&top, 125, 130, 2), nullptr);
    EXPECT_EQ(a->wholeSelected, 1);
    EXPECT_EQ(engine.PickSplineSurface(&top, 125, 101, 3), objectA->GetPatch(0));
    EXPECT_EQ(a->wholeSelected, 0);
    a->wholeSelected = 1;
    EXPECT_EQ(engine.PickSplineSurface(&top, 125, 130, 1), nullptr);
    EXPECT_EQ(a->wholeSelected, 0);
}
