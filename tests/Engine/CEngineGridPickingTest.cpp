/*
 * Tests picking and selecting of grid polygons and vertices by cursor, rectangle and lasso, on
 * small grids whose corners fall on round pixels. The ray tests first build the pick ray in the
 * camera and then ask whether a polygon, triangle, grid or box is hit; the selecting calls take a
 * cursor or use a shape stored in the engine. In those calls mode 1 replaces the selection, 2 adds
 * and 3 turns off what is hit. An object keeps its selected state in a flag, so tests that edit
 * vertices or polygons directly refresh it with UpdateSelectionFlag.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/CWJObjectRef.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/Engine/EngineTestSupport.h"
#include "tests/Engine/EngineWorldSupport.h"
#include "tests/support/WorldFixtures.h"

namespace {

// A 2 x 2 flat grid at the origin seen by the top view at 20 pixels a unit:
// world (x, y, z) shows at pixel (400 + 20 x, 300 - 20 z).
class CEngineGridPicking : public ::testing::Test {
protected:
    CEngine engine;
    CCamera camera = ScaledTopCamera(20.0f);
    CPolygon* polygon = nullptr;
    // The starting values of -1 differ from the results expected on a hit, so a test can see that
    // a miss wrote nothing.
    CSpaceVertex screen = P(-1, -1, -1);
    CSpaceVertex point = P(-1, -1, -1);

    void SetUp() override {
        engine.world = new CWorld;
        CWJObject* object = AddFlatGridObject(*engine.world, 2, 0.0f, 0.0f, 0.0f);
        ASSERT_NE(object, nullptr);
        // Polygon 0 is the square from (0, 0) to (1, 1) in x and z, which shows at pixels 400 to
        // 420 across and 280 to 300 down.
        polygon = object->GetPatch(0)->GetPolygonsGrid()->GetPolygon(0);
        ASSERT_NE(polygon, nullptr);
    }
};

}  // namespace

// The matrix moves the polygon to pixels 500 to 520, so 510 hits at x = (510 - 400) / 20 = 5.5 and
// z = (300 - 290) / 20 = 0.5, while 530 lies past it and 410 is where it was stored. A polygon
// with m_closed set counts as hidden and is hit only while closedPolygonsOperation is on.
TEST_F(CEngineGridPicking, ThePickRayMeetsThePlacedPolygonUnlessItIsHidden) {
    CMatrix4 placed = Translation(5.0f, 1.0f, 0.0f);
    struct Case {
        int x, y;
        std::uint8_t hidden, closedOperated;
        bool hit;
    } cases[] = {{510, 290, 0, 0, true}, {530, 290, 0, 0, false}, {510, 290, 1, 0, false},
                 {510, 290, 1, 1, true}, {410, 290, 0, 0, false}};
    for (const Case& c : cases) {
        polygon->m_closed = c.hidden;
        engine.closedPolygonsOperation = c.closedOperated;
        // The answer comes from the ray kept in the camera, so the ray has to be rebuilt for each
        // cursor; the two zeros passed below in place of a cursor do not change it.
        camera.BuildPickRay(static_cast<float>(c.x), static_cast<float>(c.y));
        point = P(-1, -1, -1);
        EXPECT_EQ(engine.IsPolygonUnderCursor(&placed, &camera, polygon, 0, 0, &screen, &point), c.hit)
            << c.x << " hidden " << int(c.hidden);
        if (c.hit) {
            EXPECT_NEAR(point.x, 5.5f, 1e-4f);
            EXPECT_NEAR(point.y, 1.0f, 1e-4f);
            EXPECT_NEAR(point.z, 0.5f, 1e-4f);
        } else {
            // A miss leaves the caller's point as it was.
            EXPECT_EQ(point.x, -1.0f);
        }
    }
    // A null matrix, camera or polygon counts as a miss.
    EXPECT_FALSE(engine.IsPolygonUnderCursor(nullptr, &camera, polygon, 0, 0, &screen, &point));
    EXPECT_FALSE(engine.IsPolygonUnderCursor(&placed, nullptr, polygon, 0, 0, &screen, &point));
    EXPECT_FALSE(engine.IsPolygonUnderCursor(&placed, &camera, nullptr, 0, 0, &screen, &point));
}

// Two ways to give the line of sight are compared. IsTriangleUnderCursor uses the ray last built
// in the camera, and accepts a null output point even on a hit. IsTriangleUnderScreenPoint works
// from the coordinates passed to it and finds nothing in the top view.
TEST_F(CEngineGridPicking, OneTriangleAgainstThePickRayOrAScreenPointOfThePerspectiveView) {
    // Ten units ahead of a camera looking along +z, about the view's centre.
    const CSpaceVertex ahead[3] = {P(-1, -1, 10), P(1, -1, 10), P(0, 2, 10)};
    CCamera perspective = LookingAlongZ();
    perspective.SetViewType(CCamera::kPerspective);
    struct Case {
        float x, y;
        bool hit;
    } cases[] = {{400, 300, true}, {700, 300, false}, {400, 20, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // The screen-point test leaves the camera's own pick ray alone.
        perspective.BuildPickRay(700.0f, 300.0f);
        point = P(-1, -1, -1);
        EXPECT_EQ(engine.IsTriangleUnderScreenPoint(&perspective, c.x, c.y, ahead, &point), c.hit);
        EXPECT_FALSE(engine.IsTriangleUnderCursor(&perspective, ahead, nullptr));
        if (c.hit) {
            EXPECT_NEAR(point.x, 0.0f, 1e-3f);
            EXPECT_NEAR(point.y, 0.0f, 1e-3f);
            EXPECT_NEAR(point.z, 10.0f, 1e-3f);
        }
        // With the ray aimed at the case's own pixel, both methods have to agree.
        perspective.BuildPickRay(c.x, c.y);
        EXPECT_EQ(engine.IsTriangleUnderCursor(&perspective, ahead, nullptr), c.hit);
    }
    // The top view: the pick ray meets a flat triangle; a screen point has no
    // segment there.
    const CSpaceVertex flat[3] = {P(0, 0, 0), P(1, 0, 0), P(0, 0, 1)};
    // Pixel (404, 296) is world (0.2, 0.2), inside the triangle because 0.2 + 0.2 is below 1.
    camera.BuildPickRay(404.0f, 296.0f);
    point = P(-1, -1, -1);
    EXPECT_TRUE(engine.IsTriangleUnderCursor(&camera, flat, &point));
    EXPECT_NEAR(point.x, 0.2f, 1e-4f);
    EXPECT_NEAR(point.z, 0.2f, 1e-4f);
    EXPECT_FALSE(engine.IsTriangleUnderScreenPoint(&camera, 404.0f, 296.0f, flat, nullptr));
    EXPECT_FALSE(engine.IsTriangleUnderCursor(nullptr, flat, nullptr));
    EXPECT_FALSE(engine.IsTriangleUnderScreenPoint(nullptr, 400.0f, 300.0f, ahead, nullptr));
}

// Pixel (450, 270) is world (2.5, 1.5), which is (1.5, 1.5) in the grid's stored coordinates once
// the shift of 1 is taken off, so a polygon lies there. 410 is over the stored place alone, and
// 470 is past the moved grid.
TEST_F(CEngineGridPicking, AGridIsUnderTheCursorWhenOneOfItsPolygonsIs) {
    // The 2 x 2 grid covers pixels 400..440 and 260..300; moved by the matrix
    // one unit along +x (420..460).
    CPolygonsGrid* grid = engine.world->GetWJObject(0)->GetPatch(0)->GetPolygonsGrid();
    CMatrix4 placed = Translation(1.0f, 0.0f, 0.0f);
    struct Case {
        int x, y;
        std::uint8_t hideAll, closedOperated;
        bool hit;
    } cases[] = {{450, 270, 0, 0, true},  {410, 270, 0, 0, false}, {450, 290, 1, 0, false},
                 {450, 290, 1, 1, true},  {470, 270, 0, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // The whole grid is hidden, since one visible polygon under the cursor would be enough for
        // a hit.
        for (int i = 0; i < grid->GetPolygonNum(); ++i) grid->GetPolygon(i)->m_closed = c.hideAll;
        engine.closedPolygonsOperation = c.closedOperated;
        camera.BuildPickRay(static_cast<float>(c.x), static_cast<float>(c.y));
        EXPECT_EQ(engine.IsGridUnderCursor(&placed, grid, &camera, c.x, c.y), c.hit);
    }
    EXPECT_FALSE(engine.IsGridUnderCursor(nullptr, grid, &camera, 450, 270));
    EXPECT_FALSE(engine.IsGridUnderCursor(&placed, nullptr, &camera, 450, 270));
    EXPECT_FALSE(engine.IsGridUnderCursor(&placed, grid, nullptr, 450, 270));
}

// An offset of 2 pixels from a corner is a hit and one of 3 a miss. Unlike the ray tests, a hidden
// polygon gives no vertex even with closedPolygonsOperation on, as the last case shows.
TEST_F(CEngineGridPicking, TheVertexTestGivesTheFirstStoredVertexInTheWindow) {
    // The polygon's corners show at (400, 300), (400, 280), (420, 280), (420, 300).
    struct Case {
        int x, y;
        std::uint8_t hidden, closedOperated;
        bool hit;
        // Expected output on a hit: the corner's screen position, then its stored x and z. The
        // cases that miss do not use them.
        float sx, sy, vx, vz;
    } cases[] = {
        {402, 298, 0, 0, true, 400, 300, 0, 0},  {419, 282, 0, 0, true, 420, 280, 1, 1},
        {403, 300, 0, 0, false, 0, 0, 0, 0},     {410, 290, 0, 0, false, 0, 0, 0, 0},
        {402, 298, 1, 1, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        polygon->m_closed = c.hidden;
        engine.closedPolygonsOperation = c.closedOperated;
        // Both outputs are reset for each case, so that an earlier hit cannot pass for a new one.
        screen = point = P(-1, -1, -1);
        EXPECT_EQ(engine.IsPolygonVertexUnderCursor(&camera, polygon, c.x, c.y, &screen, &point), c.hit)
            << c.x << ", " << c.y;
        if (c.hit) {
            EXPECT_FLOAT_EQ(screen.x, c.sx);
            EXPECT_FLOAT_EQ(screen.y, c.sy);
            EXPECT_FLOAT_EQ(screen.z, 0.0f);
            EXPECT_FLOAT_EQ(point.x, c.vx);
            EXPECT_FLOAT_EQ(point.z, c.vz);
        } else {
            EXPECT_EQ(point.x, -1.0f);
        }
    }
    EXPECT_FALSE(engine.IsPolygonVertexUnderCursor(nullptr, polygon, 400, 300, &screen, &point));
    EXPECT_FALSE(engine.IsPolygonVertexUnderCursor(&camera, nullptr, 400, 300, &screen, &point));
}

// An object stopped by a filter keeps its selection even in mode 1, and the call returns null.
// Mode 9 shows that the result and the change are separate: the patch is returned, but no vertex
// changes.
TEST_F(CEngineGridPicking, RectangleSelectionPlacesVerticesByTheMatrixAndHonoursTheObjectFilters) {
    // The 3 x 3 vertices show at (400 + 20 c, 300 - 20 r); the object is moved
    // one unit along +x, so at (420 + 20 c, ...). The rectangle holds columns
    // 0 and 1 of rows 0 and 1 after the move; column 2 (x 460) lies on its
    // border.
    CWJObject* object = engine.world->GetWJObject(0);
    object->m_objectMatrix = Translation(1.0f, 0.0f, 0.0f);
    CPolygonsGrid* grid = object->GetPatch(0)->GetPolygonsGrid();
    // The start lies to the right of the end, so the corners have to work in this order too: x
    // runs from 410 to 460 and y from 270 to 310.
    engine.rectangleScreenStart[0] = 460.0f;
    engine.rectangleScreenStart[1] = 270.0f;
    engine.rectangleScreenEnd[0] = 410.0f;
    engine.rectangleScreenEnd[1] = 310.0f;
    using Bytes = std::vector<std::uint8_t>;
    auto selection = [&] {
        Bytes out;
        for (int i = 0; i < grid->GetVertexNum(); ++i) out.push_back(grid->IsVertexSelected(i));
        return out;
    };
    auto selectAll = [&](std::uint8_t v) {
        for (int i = 0; i < grid->GetVertexNum(); ++i) grid->SetVertexSelected(i, v);
    };
    // Vertices are stored row by row, three to a row. After the move, columns 0 and 1 show at x
    // 420 and 440, rows 0 and 1 at y 300 and 280, which makes indices 0, 1, 3 and 4 the ones
    // inside.
    const Bytes inside = {1, 1, 0, 1, 1, 0, 0, 0, 0};
    struct Case {
        const char* name;
        int mode;
        // The value given to each vertex before the call: starting from 1 shows what a mode
        // clears, starting from 0 what it adds.
        std::uint8_t before;
        std::function<void()> setUp;
        bool found;
        Bytes after;
    } cases[] = {
        {"mode 1", 1, 1, [] {}, true, inside},
        {"mode 2", 2, 0, [] {}, true, inside},
        {"mode 3", 3, 1, [] {}, true, {0, 0, 1, 0, 0, 1, 1, 1, 1}},
        {"mode 9", 9, 0, [] {}, true, Bytes(9, 0)},
        {"hidden", 1, 1, [&] { object->m_hidden = 1; }, false, Bytes(9, 1)},
        {"frozen", 1, 1, [&] { object->m_frozen = 1; }, false, Bytes(9, 1)},
        {"kind off", 1, 1, [&] { engine.objectTypeOperation[0] = 0; }, false, Bytes(9, 1)},
        {"not a member", 1, 1, [&] { engine.monopolisticMode = 1; }, false, Bytes(9, 1)},
        {"member", 1, 1, [&] {
             // In this mode the object and its patch both carry the flag here; the case above,
             // with neither flagged, finds nothing.
             engine.monopolisticMode = 1;
             object->m_monopolistic = 1;
             object->GetPatch(0)->m_monopolistic = 1;
         }, true, inside},
        {"polygon filter off", 1, 1, [&] { engine.displayClasses[CEngine::kSplSurfPolygonsGrid].operation = 0; },
         false, Bytes(9, 1)},
        // Not needed here: the under-cursor marks.
        {"unmarked", 1, 0, [&] { object->m_frameVisible = object->m_picked = 0; }, true, inside},
    };
    for (const Case& c : cases) {
        // The cases change the shared object and engine, so the defaults are put back before setUp
        // applies its one difference.
        object->m_hidden = 0;
        object->m_frozen = 0;
        object->m_monopolistic = 0;
        object->GetPatch(0)->m_monopolistic = 0;
        engine.objectTypeOperation[0] = 1;
        engine.monopolisticMode = 0;
        engine.displayClasses[CEngine::kSplSurfPolygonsGrid].operation = 1;
        selectAll(c.before);
        c.setUp();
        EXPECT_EQ(engine.SelectGridPointsInRect(&camera, c.mode) != nullptr, c.found) << c.name;
        EXPECT_EQ(selection(), c.after) << c.name;
    }
    // The world's selection flags follow.
    selectAll(0);
    engine.displayClasses[CEngine::kSplSurfPolygonsGrid].operation = 1;
    EXPECT_EQ(engine.SelectGridPointsInRect(&camera, 1), object->GetPatch(0));
    EXPECT_NE(object->IsSelected(), 0);
    // Start and end now share x = 460, so no vertex lies between them. Mode 1 still clears the
    // selection here, in contrast to an object stopped by a filter, and the object's flag follows.
    engine.rectangleScreenEnd[0] = 460.0f;  // an empty rectangle
    EXPECT_EQ(engine.SelectGridPointsInRect(&camera, 1), nullptr);
    EXPECT_EQ(object->IsSelected(), 0);
    EXPECT_EQ(engine.SelectGridPointsInRect(nullptr, 1), nullptr);
}

// The grid moved by 5 units covers pixels 500 to 540, so its box is hit at 510 and 530 but not at
// 545, nor at 410, where the grid is stored.
TEST_F(CEngineGridPicking, BoxTestsFollowTheMatrixAndTheObjectsOrientation) {
    CWJObject* object = engine.world->GetWJObject(0);
    CPolygonsGrid* grid = object->GetPatch(0)->GetPolygonsGrid();
    CMatrix4 placed = Translation(5.0f, 0.0f, 0.0f);
    struct GridCase {
        int x, y;
        bool hit;
    } gridCases[] = {{510, 290, true}, {530, 290, true}, {545, 290, false}, {410, 290, false}};
    for (const GridCase& c : gridCases) {
        camera.BuildPickRay(static_cast<float>(c.x), static_cast<float>(c.y));
        EXPECT_EQ(engine.IsGridBoxUnderCursor(&placed, grid, &camera), c.hit) << c.x;
    }

    // A box 4 x 2 x 4 about (1, 0, 1) turned by 45 degrees about y: a diamond
    // of half diagonal 2.83 in the top view.
    object->m_centre = P(1, 0, 1);
    const float s = std::sqrt(0.5f);
    object->m_orientedBox.axes[0] = CVector3(s, 0, s);
    object->m_orientedBox.axes[1] = CVector3(0, 1, 0);
    object->m_orientedBox.axes[2] = CVector3(-s, 0, s);
    // The extents lie along the first, the third and the second axis.
    object->m_orientedBox.extents[0] = 4.0f;
    // These are full side lengths: the half sides are 2, 2 and 1, and the half diagonal of the
    // square seen from above is 2 * sqrt(2) = 2.83.
    object->m_orientedBox.extents[1] = 4.0f;
    object->m_orientedBox.extents[2] = 2.0f;
    CMatrix4 identity = Translation(0, 0, 0);
    // Two of the cases depend on the turn. (3.6, 1) is 2.6 from the centre along x, within the
    // half diagonal 2.83 but past the half side 2 of an unturned box. (2.9, 2.9) is 1.9 away in
    // both directions, which an unturned box would hold, but 1.9 + 1.9 = 3.8 is more than 2.83.
    struct BoxCase {
        float wx, wz;
        bool hit;
    } boxCases[] = {{1.0f, 1.0f, true}, {3.6f, 1.0f, true}, {2.9f, 2.9f, false}, {1.0f, -1.9f, false}};
    for (const BoxCase& c : boxCases) {
        camera.BuildPickRay(400.0f + 20.0f * c.wx, 300.0f - 20.0f * c.wz);
        EXPECT_EQ(engine.IsObjectBoxUnderCursor(&camera, object, &identity), c.hit) << c.wx << ", " << c.wz;
    }
    CMatrix4 moved = Translation(10.0f, 0.0f, 0.0f);
    // The matrix takes the box centre from (1, 1) to (11, 1), which shows at (620, 280). With the
    // identity matrix the same ray passes the box by.
    camera.BuildPickRay(400.0f + 20.0f * 11.0f, 280.0f);
    EXPECT_TRUE(engine.IsObjectBoxUnderCursor(&camera, object, &moved));
    EXPECT_FALSE(engine.IsObjectBoxUnderCursor(&camera, object, &identity));
    EXPECT_FALSE(engine.IsObjectBoxUnderCursor(&camera, nullptr, &identity));
    EXPECT_FALSE(engine.IsGridBoxUnderCursor(&placed, nullptr, &camera));
}

// Hiding sets m_closed on the selected polygons and leaves the others open, here on an object that
// is hidden and frozen while its polygon class is switched off for operations.
TEST_F(CEngineGridPicking, HidingSelectedPolygonsIgnoresEveryFilter) {
    CWJObject* object = engine.world->GetWJObject(0);
    object->m_hidden = 1;
    object->m_frozen = 1;
    engine.displayClasses[CEngine::kSplSurfPolygonsGrid].operation = 0;
    CPolygonsGrid* grid = object->GetPatch(0)->GetPolygonsGrid();
    grid->GetPolygon(1)->m_selected = 1;
    grid->GetPolygon(3)->m_selected = 1;
    engine.HideSelectedPolygons();
    std::vector<int> closed;
    for (int i = 0; i < grid->GetPolygonNum(); ++i) closed.push_back(grid->GetPolygon(i)->m_closed);
    EXPECT_EQ(closed, (std::vector<int>{0, 1, 0, 1}));
    // An engine that was given no world has to take the call without doing anything.
    CEngine empty;
    empty.HideSelectedPolygons();
}

// The grid's corner puts vertex 0 at 400, 400.5 or 401, which is 3, 2.5 or 2 pixels from the
// cursor. The middle case misses just as if the vertex stood at 400, because the fraction is
// dropped before the comparison.
TEST_F(CEngineGridPicking, ThePointWindowExcludesItsTruncatedBounds) {
    // The cursor 3 pixels right of 400: projections at 400.0, 400.5 and 401.0
    // are the cursor at 100 with projections at 97.0, 97.5 and 98.0.
    struct Case {
        float cornerX;
        bool hit;
    } cases[] = {{0.0f, false}, {0.025f, false}, {0.05f, true}};
    for (const Case& c : cases) {
        // The corner's position is given when the object is made, so each case builds its own
        // world.
        CEngine local;
        local.world = new CWorld;
        CWJObject* object = AddFlatGridObject(*local.world, 1, c.cornerX, 0.0f, 0.0f);
        CPolygonsGrid* grid = object->GetPatch(0)->GetPolygonsGrid();
        EXPECT_EQ(local.PickGridPointOfGrid(grid, &camera, 403, 300, 1), c.hit) << c.cornerX;
        EXPECT_EQ(grid->IsVertexSelected(0), c.hit ? 1 : 0) << c.cornerX;
    }
}

// Marked means that m_frameVisible and m_picked are both set. The vertex under the cursor is
// looked for on the marked object; the unmarked ones are only cleared, and that in mode 1 while
// their selection flag is set.
TEST_F(CEngineGridPicking, PointPickWorksOnMarkedObjectsAndClearsSelectedUnmarkedOnesInModeOne) {
    CWJObject* marked = engine.world->GetWJObject(0);
    CWJObject* other = AddFlatGridObject(*engine.world, 1, 10.0f, 0.0f, 0.0f);
    CWJObject* selectedOther = AddFlatGridObject(*engine.world, 1, 20.0f, 0.0f, 0.0f);
    marked->m_frameVisible = marked->m_picked = 1;
    CPolygonsGrid* grid = marked->GetPatch(0)->GetPolygonsGrid();
    CPolygonsGrid* otherGrid = other->GetPatch(0)->GetPolygonsGrid();
    CPolygonsGrid* selectedGrid = selectedOther->GetPatch(0)->GetPolygonsGrid();
    struct Case {
        int mode;
        bool found;
        int otherVertex, selectedVertex;
    } cases[] = {{2, true, 1, 1}, {1, true, 0, 0}};  // a selected vertex makes its object selected
    for (const Case& c : cases) {
        // The vertices are selected again for each case, so both modes start from the same state.
        // UpdateSelectionFlag follows the direct change because the pick goes by the object's flag
        // and not by its vertices.
        otherGrid->SetVertexSelected(0, 1);
        other->UpdateSelectionFlag();
        selectedGrid->SetVertexSelected(0, 1);
        selectedOther->m_selectedOwn = 1;
        selectedOther->UpdateSelectionFlag();
        EXPECT_EQ(engine.PickGridPoint(&camera, 421, 279, c.mode) != nullptr, c.found) << c.mode;
        EXPECT_EQ(grid->IsVertexSelected(4), 1) << c.mode;  // row 1, column 1 at (420, 280)
        EXPECT_EQ(otherGrid->IsVertexSelected(0), c.otherVertex) << c.mode;
        EXPECT_EQ(selectedGrid->IsVertexSelected(0), c.selectedVertex) << c.mode;
    }
    // An unmarked object that is not selected keeps what it has.
    otherGrid->SetVertexSelected(1, 1);
    // With the flag forced to 0 the object passes for unselected, so its selected vertex survives
    // mode 1.
    other->m_selectionFlag = 0;
    engine.PickGridPoint(&camera, 421, 279, 1);
    EXPECT_EQ(otherGrid->IsVertexSelected(1), 1);

    // A pick result that is not one of its polygons clears the grid in mode 1
    // before the test.
    grid->SetVertexSelected(0, 1);
    // The cursor still finds vertex 4 after the clearing, so the patch is returned although vertex
    // 0 has lost its selection.
    engine.pickedItem = other;
    EXPECT_EQ(engine.PickGridPoint(&camera, 421, 279, 1), marked->GetPatch(0));
    EXPECT_EQ(grid->IsVertexSelected(0), 0);
    EXPECT_NE(marked->IsSelected(), 0);
    engine.displayClasses[CEngine::kSplSurfPolygonsGrid].operation = 0;
    EXPECT_EQ(engine.PickGridPoint(&camera, 421, 279, 1), nullptr);
}

namespace {

// The polygon of the grid whose stored corners hold the world point (x, z)
// in the ground plane.
CPolygon* PolygonAt(CPolygonsGrid* grid, float x, float z) {
    for (int i = 0; i < grid->GetPolygonNum(); ++i) {
        CPolygon* polygon = grid->GetPolygon(i);
        // The bounds start reversed, so that the first corner replaces all four.
        float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
        for (int k = 0; k < polygon->GetVertexNum(); ++k) {
            const CSpaceVertex* v = polygon->GetSpaceVertex(k);
            minX = std::min(minX, v->x);
            maxX = std::max(maxX, v->x);
            minZ = std::min(minZ, v->z);
            maxZ = std::max(maxZ, v->z);
        }
        if (minX < x && x < maxX && minZ < z && z < maxZ) return polygon;
    }
    return nullptr;
}

// Gives the polygon flags in index order, so a whole grid can be compared in one check.
std::vector<int> PolygonSelection(const CPolygonsGrid* grid) {
    std::vector<int> out;
    for (int i = 0; i < grid->GetPolygonNum(); ++i) out.push_back(grid->GetPolygon(i)->m_selected);
    return out;
}

// Draws a lasso through the screen points in the camera's view the way the
// Common page does: a press starts it, drags add points, the double click
// adds the last one and closes it. The engine keeps what its view stores
// (world points in an orthographic view).
void SetLasso(CEngine& engine, const CCamera& view, std::initializer_list<std::pair<float, float>> points) {
    // Working on a copy leaves the caller's camera as it is, whatever the lasso calls do with
    // theirs.
    CCamera camera = view;
    engine.lassoActive = 0;
    engine.lassoClosed = 0;
    const std::pair<float, float>* at = points.begin();
    engine.BeginLasso(at->first, at->second, &camera);
    for (++at; at + 1 < points.end(); ++at) engine.AddLassoDragPoint(at->first, at->second, &camera);
    engine.AddLassoPoint(at->first, at->second, &camera);
    // The engine ends with one point more than it was given, 4 for a triangle. ASSERT_EQ returns
    // from this helper alone, so the calling test goes on after a failure here.
    ASSERT_EQ(engine.lassoPointCount, static_cast<int>(points.size()) + 1);
}

}  // namespace

// The slanted side joins (435, 310) and (390, 265), where x - y = 125, and the vertices inside
// stay below that: (400, 300) gives 100 and (420, 300) gives 120, but (420, 280) gives 140. If the
// shift of 5 units were applied, the vertices would show 100 pixels further right and none would
// be inside.
TEST_F(CEngineGridPicking, LassoSelectsStoredVerticesOfMarkedObjectsWhateverTheOtherFilters) {
    // The 3 x 3 vertices show at (400 + 20 c, 300 - 20 r). The triangle drawn
    // in the top view (kept as world points) holds
    // (400, 300), (420, 300) and (400, 280) only; the matrix is not applied.
    CWJObject* object = engine.world->GetWJObject(0);
    object->m_objectMatrix = Translation(5.0f, 0.0f, 0.0f);
    CPolygonsGrid* grid = MainGrid(object);
    SetLasso(engine, camera, {{390.0f, 310.0f}, {435.0f, 310.0f}, {390.0f, 265.0f}});
    using Bytes = std::vector<std::uint8_t>;
    auto selection = [&] {
        Bytes out;
        for (int i = 0; i < grid->GetVertexNum(); ++i) out.push_back(grid->IsVertexSelected(i));
        return out;
    };
    // The "no lasso" case sets the count to 0; the saved value brings the drawn points back at the
    // start of each case.
    const int drawn = engine.lassoPointCount;
    const Bytes inside = {1, 1, 0, 1, 0, 0, 0, 0, 0};
    // In contrast to the rectangle, the lasso needs both marks on the object but ignores whether
    // it is hidden, frozen or of a type switched off. The monopolistic check and the polygon class
    // still apply, and where they stop the call the old selection stays, even in mode 1.
    struct Case {
        const char* name;
        int mode;
        std::uint8_t before;
        std::function<void()> setUp;
        bool found;
        Bytes after;
    } cases[] = {
        {"mode 1", 1, 1, [] {}, true, inside},
        {"mode 2", 2, 0, [] {}, true, inside},
        {"mode 3", 3, 1, [] {}, true, {0, 0, 1, 0, 1, 1, 1, 1, 1}},
        {"mode 7", 7, 0, [] {}, true, Bytes(9, 0)},
        // The object filters do not apply here.
        {"hidden", 1, 0, [&] { object->m_hidden = 1; }, true, inside},
        {"frozen", 1, 0, [&] { object->m_frozen = 1; }, true, inside},
        {"kind off", 1, 0, [&] { engine.objectTypeOperation[0] = 0; }, true, inside},
        {"patch not a member", 1, 1, [&] { engine.monopolisticMode = 1; }, false, Bytes(9, 1)},
        {"not drawn", 2, 0, [&] { object->m_frameVisible = 0; }, false, Bytes(9, 0)},
        {"not under the cursor", 2, 0, [&] { object->m_picked = 0; }, false, Bytes(9, 0)},
        {"polygon filter off", 1, 1, [&] { engine.displayClasses[CEngine::kSplSurfPolygonsGrid].operation = 0; },
         false, Bytes(9, 1)},
        {"no lasso", 2, 0, [&] { engine.lassoPointCount = 0; }, false, Bytes(9, 0)},
    };
    for (const Case& c : cases) {
        object->m_hidden = object->m_frozen = 0;
        object->m_frameVisible = object->m_picked = 1;
        engine.objectTypeOperation[0] = 1;
        engine.monopolisticMode = 0;
        engine.lassoPointCount = drawn;
        engine.displayClasses[CEngine::kSplSurfPolygonsGrid].operation = 1;
        for (int i = 0; i < grid->GetVertexNum(); ++i) grid->SetVertexSelected(i, c.before);
        c.setUp();
        EXPECT_EQ(engine.SelectGridPointsInLasso(&camera, c.mode), c.found ? object->GetPatch(0) : nullptr) << c.name;
        EXPECT_EQ(selection(), c.after) << c.name;
    }
    EXPECT_EQ(engine.SelectGridPointsInLasso(nullptr, 1), nullptr);
}

// The marked object is searched, the unmarked one whose flag is set loses its selection, and the
// unmarked one whose flag says unselected keeps its vertex. Mode 1 therefore trusts the flag and
// does not look at the vertices.
TEST_F(CEngineGridPicking, LassoInModeOneUnselectsOnlySelectedUnmarkedObjects) {
    CWJObject* marked = engine.world->GetWJObject(0);
    marked->m_frameVisible = marked->m_picked = 1;
    CWJObject* plain = AddFlatGridObject(*engine.world, 1, 10.0f, 0.0f, 0.0f);
    CWJObject* selected = AddFlatGridObject(*engine.world, 1, 20.0f, 0.0f, 0.0f);
    SetLasso(engine, camera, {{390.0f, 310.0f}, {435.0f, 310.0f}, {390.0f, 265.0f}});
    MainGrid(plain)->SetVertexSelected(0, 1);
    plain->m_selectionFlag = 0;  // a stale flag: the object counts as unselected
    MainGrid(selected)->SetVertexSelected(0, 1);
    selected->UpdateSelectionFlag();
    ASSERT_NE(selected->IsSelected(), 0);
    EXPECT_EQ(engine.SelectGridPointsInLasso(&camera, 1), marked->GetPatch(0));
    EXPECT_EQ(MainGrid(plain)->IsVertexSelected(0), 1);
    EXPECT_EQ(MainGrid(selected)->IsVertexSelected(0), 0);
    EXPECT_EQ(selected->IsSelected(), 0);
    EXPECT_NE(marked->IsSelected(), 0);  // the world's flags were refreshed
}

// The cursor (410, 290) is world (0.5, 0.5), inside the target; the other polygon, at (1.5, 1.5),
// shows what happens to polygons that are not hit. Mode 1 clears it and modes 2 and 3 leave it
// alone, while mode 5 finds the target but changes nothing.
TEST_F(CEngineGridPicking, PolygonPickAppliesTheModeToThePolygonUnderTheCursor) {
    CWJObject* object = engine.world->GetWJObject(0);
    object->m_frameVisible = object->m_picked = 1;
    CPolygonsGrid* grid = MainGrid(object);
    CPolygon* target = PolygonAt(grid, 0.5f, 0.5f);
    CPolygon* other = PolygonAt(grid, 1.5f, 1.5f);
    ASSERT_NE(target, nullptr);
    ASSERT_NE(other, nullptr);
    struct Case {
        const char* name;
        int mode;
        std::uint8_t targetBefore, otherBefore;
        std::function<void()> setUp;
        bool found;
        int targetAfter, otherAfter;
        // Whether currentPolygon ends as the target. It does when the pick itself selects the
        // target; after a removal, an unknown mode or a miss it stays null.
        bool current;
    } cases[] = {
        {"mode 1", 1, 0, 1, [] {}, true, 1, 0, true},
        {"mode 2", 2, 0, 1, [] {}, true, 1, 1, true},
        {"mode 3", 3, 1, 1, [] {}, true, 0, 1, false},
        {"mode 5", 5, 0, 1, [] {}, true, 0, 1, false},
        {"hidden polygon", 2, 0, 0, [&] { target->m_closed = 1; }, false, 0, 0, false},
        {"hidden polygon shown", 2, 0, 0, [&] {
             target->m_closed = 1;
             engine.closedPolygonsOperation = 1;
         }, true, 1, 0, true},
        {"hidden object", 2, 0, 0, [&] { object->m_hidden = 1; }, false, 0, 0, false},
        {"frozen object", 2, 0, 0, [&] { object->m_frozen = 1; }, false, 0, 0, false},
        {"kind off", 2, 0, 0, [&] { engine.objectTypeOperation[0] = 0; }, false, 0, 0, false},
        {"not a member", 2, 0, 0, [&] { engine.monopolisticMode = 1; }, false, 0, 0, false},
        {"unmarked", 2, 0, 0, [&] { object->m_picked = 0; }, false, 0, 0, false},
        // The pick result holds the target: the other polygon is kept only
        // with keep-selection.
        {"kept", 1, 0, 1, [&] {
             // A polygon in pickedItem is the sole one that can be hit. With surfacePick set as
             // well, mode 1 does not clear the rest of the selection.
             engine.pickedItem = target;
             engine.surfacePick = 1;
         }, true, 1, 1, true},
        {"not kept", 1, 0, 1, [&] { engine.pickedItem = target; }, true, 1, 0, true},
        // The result holds the other polygon: the target cannot be hit.
        {"result is another polygon", 2, 0, 0, [&] { engine.pickedItem = other; }, false, 0, 0, false},
        // An item of another kind: mode 1 clears the grid, mode 2 skips it.
        {"another item, mode 1", 1, 1, 1, [&] { engine.pickedItem = engine.world; }, false, 0, 0, false},
        {"another item, mode 1 kept", 1, 1, 1, [&] {
             // The item is not a polygon, so nothing is hit, and surfacePick prevents the clearing
             // that mode 1 does in the case above.
             engine.pickedItem = engine.world;
             engine.surfacePick = 1;
         }, false, 1, 1, false},
        {"another item, mode 2", 2, 0, 1, [&] { engine.pickedItem = engine.world; }, false, 0, 1, false},
    };
    for (const Case& c : cases) {
        // The fields that a setUp may change go back to their defaults. currentPolygon is reset
        // with them, so a null after the call means that this pick set none.
        object->m_hidden = object->m_frozen = 0;
        object->m_frameVisible = object->m_picked = 1;
        object->GetPatch(0)->SetSelected(0);
        target->m_closed = 0;
        engine.closedPolygonsOperation = 0;
        engine.objectTypeOperation[0] = 1;
        engine.monopolisticMode = 0;
        engine.pickedItem = nullptr;
        engine.surfacePick = 0;
        engine.currentPolygon = nullptr;
        grid->SelectAll(0);
        target->m_selected = c.targetBefore;
        other->m_selected = c.otherBefore;
        c.setUp();
        // The pick recomputes the flag only of the objects whose grids it
        // visits, so each case starts from a flag that matches its polygons.
        object->UpdateSelectionFlag();
        EXPECT_EQ(engine.PickPolygon(&camera, 410, 290, c.mode), c.found ? object->GetPatch(0) : nullptr) << c.name;
        EXPECT_EQ(target->m_selected, c.targetAfter) << c.name;
        EXPECT_EQ(other->m_selected, c.otherAfter) << c.name;
        EXPECT_EQ(engine.currentPolygon, c.current ? target : nullptr) << c.name;
        EXPECT_EQ(object->GetPatch(0)->IsSelected(), 0) << c.name << ": the polygon is selected, not its patch";
        // The object's flag has to be set exactly when one of the two polygons is still selected,
        // whether or not the pick found anything.
        EXPECT_EQ(object->IsSelected() != 0, c.targetAfter + c.otherAfter > 0) << c.name;
    }
    engine.displayClasses[CEngine::kSplSurfPolygonsGrid].operation = 0;
    EXPECT_EQ(engine.PickPolygon(&camera, 410, 290, 1), nullptr);
    EXPECT_EQ(engine.PickPolygon(nullptr, 410, 290, 1), nullptr);
}

// One extra object is marked but lies away from the cursor, the other is not marked; both hold a
// selected polygon. Mode 2 runs first because it leaves them alone, so the same selection can then
// show that mode 1 clears both.
TEST_F(CEngineGridPicking, PolygonPickInModeOneClearsSelectedObjectsItMisses) {
    CWJObject* hit = engine.world->GetWJObject(0);
    CWJObject* missed = AddFlatGridObject(*engine.world, 1, 10.0f, 0.0f, 0.0f);
    CWJObject* unmarked = AddFlatGridObject(*engine.world, 1, 20.0f, 0.0f, 0.0f);
    hit->m_frameVisible = hit->m_picked = 1;
    missed->m_frameVisible = missed->m_picked = 1;
    for (CWJObject* object : {missed, unmarked}) {
        MainGrid(object)->GetPolygon(0)->m_selected = 1;
        object->UpdateSelectionFlag();
    }
    EXPECT_EQ(engine.PickPolygon(&camera, 410, 290, 2), hit->GetPatch(0));
    EXPECT_EQ(MainGrid(missed)->GetPolygon(0)->m_selected, 1);
    EXPECT_EQ(MainGrid(unmarked)->GetPolygon(0)->m_selected, 1);
    EXPECT_EQ(engine.PickPolygon(&camera, 410, 290, 1), hit->GetPatch(0));
    EXPECT_EQ(MainGrid(missed)->GetPolygon(0)->m_selected, 0);
    EXPECT_EQ(MainGrid(unmarked)->GetPolygon(0)->m_selected, 0);
    EXPECT_EQ(missed->IsSelected(), 0);
    EXPECT_EQ(unmarked->IsSelected(), 0);
}

// A new polygon selection is the polygon clicked: the object selected as a
// whole (its red over every polygon would hide the one clicked) is no
// longer, nor its patch; an added polygon, or the brush strokes'
// keep-selection flag, leaves them selected.
TEST_F(CEngineGridPicking, PolygonPickInModeOneTakesTheWholeObjectSelectionWithIt) {
    CWJObject* object = engine.world->GetWJObject(0);
    object->m_frameVisible = object->m_picked = 1;
    const struct {
        const char* name;
        int mode;
        std::uint8_t keep;
        bool wholeAfter;
    } cases[] = {{"new selection", 1, 0, false}, {"added", 2, 0, true}, {"kept", 1, 1, true}};
    for (const auto& c : cases) {
        // Selected as a whole again for each case, since the first case clears both the object and
        // its patch.
        object->m_selectedOwn = 1;
        object->GetPatch(0)->SetSelected(1);
        object->UpdateSelectionFlag();
        engine.surfacePick = c.keep;
        engine.pickedItem = nullptr;
        ASSERT_EQ(engine.PickPolygon(&camera, 410, 290, c.mode), object->GetPatch(0)) << c.name;
        EXPECT_EQ(object->m_selectedOwn != 0, c.wholeAfter) << c.name;
        EXPECT_EQ(object->GetPatch(0)->IsSelected() != 0, c.wholeAfter) << c.name;
        EXPECT_NE(engine.currentPolygon, nullptr) << c.name;
        EXPECT_NE(engine.currentPolygon->m_selected, 0) << c.name;
    }
}

TEST_F(CEngineGridPicking, FindingThePolygonGivesTheLastInIndexOrderAndChangesNothing) {
    // Two stacked quads over the same ground square at heights 0 and 1.
    CEngine local;
    local.world = new CWorld;
    CWJObject* object = AddGridObject(*local.world, {GroundQuad(0, 0, 1, 0), GroundQuad(0, 0, 1, 1)});
    ASSERT_NE(object, nullptr);
    object->m_objectMatrix.SetIdentity();
    object->CalcGeometry();
    object->m_frameVisible = object->m_picked = 1;
    CPolygonsGrid* grid = MainGrid(object);
    CPolygon* lower = grid->GetPolygon(0);
    CPolygon* upper = grid->GetPolygon(1);
    // Both quads lie under the cursor at 410, world x = 0.5, and the result is index 1. With the
    // lower quad in pickedItem the search is narrowed to that one, and with the world there
    // nothing can match.
    struct Case {
        const char* name;
        std::function<void()> setUp;
        // This asks for the object's flag, not for selected polygons: the case that hits sets the
        // flag by hand while neither quad is selected.
        std::uint8_t selectedOnly;
        int x;
        CPolygon* expected;
    } cases[] = {
        {"last in index order", [] {}, 0, 410, upper},
        {"beside the quads", [] {}, 0, 430, nullptr},
        {"the pick result's polygon only", [&] { local.pickedItem = lower; }, 0, 410, lower},
        {"an item of another kind", [&] { local.pickedItem = local.world; }, 0, 410, nullptr},
        {"selected only, unselected object", [] {}, 1, 410, nullptr},
        {"selected only, selected object", [&] { object->m_selectionFlag = 1; }, 1, 410, upper},
        {"frozen", [&] { object->m_frozen = 1; }, 0, 410, nullptr},
        {"unmarked", [&] { object->m_frameVisible = 0; }, 0, 410, nullptr},
    };
    for (const Case& c : cases) {
        local.pickedItem = nullptr;
        object->m_frozen = 0;
        object->m_frameVisible = 1;
        object->m_selectionFlag = 0;
        c.setUp();
        EXPECT_EQ(local.FindPolygonUnderCursor(&camera, c.x, 290, c.selectedOnly), c.expected) << c.name;
        // Finding must not select anything, in contrast to PickPolygon.
        EXPECT_EQ(PolygonSelection(grid), (std::vector<int>{0, 0})) << c.name;
    }
    EXPECT_EQ(local.FindPolygonUnderCursor(nullptr, 410, 290, 0), nullptr);
}

// The instance shows the same grid 10 units along +x, at pixels 600 to 640. So 410 meets the
// object itself, 610 meets the instance at x = (610 - 400) / 20 - 10 = 0.5 in stored coordinates,
// and 700 meets neither. In modes 1 and 2 a hit on either one selects the grid they share.
TEST_F(CEngineGridPicking, PolygonOrInstancePickMarksTheObjectOrThePlacedInstanceHit) {
    CWJObject* object = engine.world->GetWJObject(0);
    CWJObjectRef* instance = object->AddNewRefWJObject();
    ASSERT_NE(instance, nullptr);
    instance->m_matrix = Translation(10.0f, 0.0f, 0.0f);
    CPolygonsGrid* grid = MainGrid(object);
    struct Case {
        const char* name;
        int x, mode;
        // Starting from 1 shows when the object's own mark is taken away: mode 1 does so on an
        // instance hit and on a miss, mode 3 on a hit, while mode 2 leaves it.
        std::uint8_t ownBefore;
        bool found;
        int ownAfter, instanceAfter, gridAfter;
    } cases[] = {
        {"object, mode 1", 410, 1, 0, true, 1, 0, 1},
        {"object, mode 2", 410, 2, 0, true, 1, 0, 1},
        {"instance, mode 1", 610, 1, 1, true, 0, 1, 1},
        {"instance, mode 2", 610, 2, 1, true, 1, 1, 1},
        {"object, mode 3", 410, 3, 1, true, 0, 0, 0},
        {"nothing, mode 1", 700, 1, 1, false, 0, 0, 0},
        {"nothing, mode 2", 700, 2, 1, false, 1, 0, 0},
    };
    for (const Case& c : cases) {
        object->m_frameVisible = object->m_picked = 1;
        object->m_selectedOwn = c.ownBefore;
        instance->m_selected = 0;
        grid->SetSelected(0);
        object->GetPatch(0)->SetSelected(0);
        // One polygon is selected before each case, and the call has to clear it even when it hits
        // nothing.
        grid->GetPolygon(0)->m_selected = 1;
        object->UpdateSelectionFlag();
        EXPECT_EQ(engine.PickPolygonOrInstance(&camera, c.x, 290, c.mode), c.found ? object->GetPatch(0) : nullptr)
            << c.name;
        EXPECT_EQ(object->m_selectedOwn, c.ownAfter) << c.name;
        EXPECT_EQ(instance->m_selected, c.instanceAfter) << c.name;
        EXPECT_EQ(grid->IsSelected(), c.gridAfter) << c.name;
        EXPECT_EQ(grid->GetPolygon(0)->m_selected, 0) << c.name;  // the grid is selected as a whole
    }
    engine.displayClasses[CEngine::kSplSurfPolygonsGrid].operation = 0;
    EXPECT_EQ(engine.PickPolygonOrInstance(&camera, 410, 290, 1), nullptr);
}

TEST_F(CEngineGridPicking, SelectionsOnSampledPatchesAndPlacedInstances) {
    CEngine local;
    local.world = new CWorld;
    // Two 3-unit patches side by side from the origin and, far away, a
    // raised Bezier patch and a 1 x 1 grid at the origin placed again 8 units along +x.
    CWJObject* pair = AddAdjacentPatchesObject(*local.world, 0.0f, 0.0f, 3.0f, 0.0f);
    CWJObject* raised = AddSplinePatchObject(*local.world, -10.0f, 0.0f, 3.0f, 0.0f, 3.0f);
    CWJObject* placed = AddPlacedInstanceObject(*local.world, 1, 8.0f, 0.0f, 0.0f);
    ASSERT_NE(pair, nullptr);
    ASSERT_NE(raised, nullptr);
    ASSERT_NE(placed, nullptr);
    ASSERT_EQ(pair->GetPatchNum(), 2);
    // The lasso and the picks below pass over unmarked objects, so all three are marked.
    for (CWJObject* object : {pair, raised, placed}) object->m_frameVisible = object->m_picked = 1;

    // A thin lasso around the shared edge x = 3 (pixel 460) holds vertices of
    // both grids; the first patch is the result.
    SetLasso(local, camera, {{455.0f, 305.0f}, {465.0f, 305.0f}, {465.0f, 235.0f}, {455.0f, 235.0f}});
    EXPECT_EQ(local.SelectGridPointsInLasso(&camera, 1), pair->GetPatch(0));
    for (int p = 0; p < 2; ++p) {
        CPolygonsGrid* grid = pair->GetPatch(p)->GetPolygonsGrid();
        ASSERT_NE(grid, nullptr);
        int selected = 0;
        for (int i = 0; i < grid->GetVertexNum(); ++i) selected += grid->IsVertexSelected(i);
        EXPECT_EQ(selected, 9) << "patch " << p;  // the nine grid vertices along the edge
    }

    // The polygon pick meets the raised middle of the sampled patch.
    const CPatch* raisedPatch = raised->GetPatch(0);
    // Pixel (230, 270) is world (-8.5, 1.5), the middle of the 3-unit patch that starts at x =
    // -10. The centre height checked below tells its raised surface from a flat one at height 0.
    EXPECT_EQ(local.PickPolygon(&camera, 400 - 170, 270, 1), raisedPatch);
    ASSERT_NE(local.currentPolygon, nullptr);
    CSpaceVertex centre;
    local.currentPolygon->GetCentrePosition(&centre);
    EXPECT_GT(centre.y, 1.0f);

    // The placed instance is marked, not the object.
    EXPECT_EQ(local.PickPolygonOrInstance(&camera, 400 + 20 * 8 + 10, 290, 2), placed->GetPatch(0));
    // The cursor was at pixel 570, world x = 8.5, half a unit into the instance placed at 8.
    EXPECT_EQ(placed->GetRefWJObject(0)->m_selected, 1);
    EXPECT_EQ(placed->m_selectedOwn, 0);
}

TEST_F(CEngineGridPicking, APerspectiveLassoHoldsScreenPoints) {
    // A 2 x 2 grid one unit below the eye, 4 to 6 units ahead: its column at
    // x = -1 shows left of the view's centre (pixel 400), its column at x = 1
    // right of it, the column x = 0 on it.
    CEngine local;
    local.world = new CWorld;
    // After the size come x, z and then the height, so the grid spans x from -1 to 1 and z from 4
    // to 6 at y = -1.
    CWJObject* object = AddFlatGridObject(*local.world, 2, -1.0f, 4.0f, -1.0f);
    ASSERT_NE(object, nullptr);
    object->m_frameVisible = object->m_picked = 1;
    const CPolygonsGrid* grid = MainGrid(object);
    CCamera perspective = LookingAlongZ();
    perspective.SetViewType(CCamera::kPerspective);
    // Each lasso covers the full height of the view on one side of the centre and stops 10 pixels
    // short of it, so the column at pixel 400 stays outside both. The second one runs in mode 1 on
    // the same grid and has to clear the column that the first selected.
    struct Case {
        float left, right;
        float column;
    } cases[] = {{100.0f, 390.0f, -1.0f}, {410.0f, 700.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        SetLasso(local, perspective, {{c.left, 0.0f}, {c.right, 0.0f}, {c.right, 600.0f}, {c.left, 600.0f}});
        // In this view the stored x is the pixel itself, where the top view would hold a world
        // coordinate.
        EXPECT_EQ(local.lassoPoints[1].x, c.right);
        EXPECT_EQ(local.SelectGridPointsInLasso(&perspective, 1), object->GetPatch(0));
        for (int i = 0; i < grid->GetVertexNum(); ++i) {
            EXPECT_EQ(grid->IsVertexSelected(i), grid->GetVertex(i)->x == c.column ? 1 : 0) << i;
        }
    }
}
