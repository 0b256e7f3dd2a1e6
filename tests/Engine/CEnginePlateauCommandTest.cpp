/*
 * Runs the plateau command on a small flat ground and checks what it leaves in the world. Click
 * turns a cell into a pixel and calls OnCreatePlateau; the tests then count plateaus and lines and
 * read which ground polygons are closed. The engine's plateauLevel carries over from click to
 * click, so a test sets it back to -1 to make the next click a new press instead of part of the
 * same drag. The last test looks up a polygon under the cursor without building anything.
 */
#include <gtest/gtest.h>

#include <vector>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CPlateau.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/Engine/EngineTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/WorldFixtures.h"

namespace {

// The untyped pointer must be the CEngine registered with the hook, as the cast is unchecked. Only
// for objects is the last argument true.
void Forget(void* engine, const void* element, CWorld::EElementKind kind) {
    static_cast<CEngine*>(engine)->ForgetWorldElement(element, kind == CWorld::EElementKind::Object);
}

// A flat 5 x 5 grid of unit quads seen from the top at 20 pixels a unit:
// (x, z) shows at pixel (400 + 20 x, 300 - 20 z).
struct CommandEngine {
    CEngine engine;
    CCamera camera = ScaledTopCamera(20.0f);
    CWJObject* terrain = nullptr;

    CommandEngine() {
        engine.world = new CWorld;
        engine.world->SetElementDeletedHook(&Forget, &engine);
        terrain = AddFlatGridObject(*engine.world, 5, 0.0f, 0.0f, 0.0f);
    }
    ~CommandEngine() {
        // The world goes first, while the engine its hook points to is still alive; the null then
        // keeps the engine's own destructor from seeing a freed world.
        delete engine.world;
        engine.world = nullptr;
    }
    // Every object drawn and under the cursor, as the pick leaves them.
    void MarkObjects() {
        for (int i = 0; i < engine.world->GetWJObjectNum(); ++i) {
            CWJObject* object = engine.world->GetWJObject(i);
            object->m_frameVisible = object->m_picked = object->m_secondView = 1;
        }
    }
    // A click on the cell whose lower corner is (x, z).
    void Click(float x, float z, int radius = 0, bool alwaysExtend = false, bool alwaysSingle = false,
               int number = 1) {
        // Repeated for each click, because the click before may have added a plateau object whose
        // flags are not set yet.
        MarkObjects();
        // Aims at the middle of the cell, away from shared edges: cell (2, 2) gives pixel (400 +
        // 50, 300 - 50) = (450, 250).
        engine.OnCreatePlateau(&camera, 400 + static_cast<int>(20.0f * (x + 0.5f)),
                               300 - static_cast<int>(20.0f * (z + 0.5f)), 3.0f, 2, 2, 0.0f, 0.0f, 0.0f, 0.0f, 0.1f,
                               1.0f, radius, alwaysExtend, false, alwaysSingle, number, "", false);
    }
    // Exact comparison works because the centres lie on halves, which floats hold exactly. It
    // searches the terrain's grid only, so a plateau's polygons never match, and gives null for a
    // cell that is not there.
    CPolygon* Cell(float x, float z) const {
        CPolygonsGrid* grid = MainGrid(terrain);
        for (int i = 0; i < grid->GetPolygonNum(); ++i) {
            CSpaceVertex c;
            grid->GetPolygon(i)->GetCentrePosition(&c);
            if (c.x == x + 0.5f && c.z == z + 0.5f) return grid->GetPolygon(i);
        }
        return nullptr;
    }
    int Plateaus() const {
        CPlateau* list = engine.world->GetPlateauList();
        return list != nullptr ? list->CalcPlateauNum() : 0;
    }
    int Lines() const {
        CLine* list = engine.world->GetLineList();
        return list != nullptr ? list->CountNodes() : 0;
    }
    // Reads m_closed, which becomes 1 on a cell a plateau is built on, in polygon order, so that
    // two snapshots can be compared.
    std::vector<std::uint8_t> Hidden() const {
        std::vector<std::uint8_t> out;
        CPolygonsGrid* grid = MainGrid(terrain);
        for (int i = 0; i < grid->GetPolygonNum(); ++i) out.push_back(grid->GetPolygon(i)->m_closed);
        return out;
    }
};

TEST(CEnginePlateauCommand, RadiusZeroBuildsOnThePickedPolygonAloneAndDeleteUndoesIt) {
    CommandEngine c;
    const std::vector<std::uint8_t> hidden = c.Hidden();
    const int objects = c.engine.world->GetWJObjectNum();
    const int lines = c.Lines();
    c.Click(2, 2);
    ASSERT_EQ(c.Plateaus(), 1);
    CPlateau* plateau = c.engine.world->GetPlateauList();
    EXPECT_EQ(plateau->m_polygonFill, 1);
    EXPECT_EQ(plateau->GetPolygonID(0), c.Cell(2, 2)->m_polygonID);
    EXPECT_EQ(c.Cell(2, 2)->m_closed, 1);
    EXPECT_EQ(c.engine.plateauLevel, 0);
    // The contour: four corners and the start again (5 points; along 2 and
    // rows 2 make 5 + 4 base and 8 x 3 row vertices).
    EXPECT_EQ(plateau->m_object->GetPatch(0)->GetPolygonsGrid()->GetVertexNum(), 9 + 8 * 3);
    EXPECT_EQ(c.Lines(), lines);

    // No plateau answers to 2, so this must fail and leave the plateau for the next call, which
    // brings back the closed bytes and the object count.
    EXPECT_FALSE(c.engine.DeletePlateau(2));
    EXPECT_TRUE(c.engine.DeletePlateau(1));
    EXPECT_EQ(c.Hidden(), hidden);
    EXPECT_EQ(c.engine.world->GetWJObjectNum(), objects);
    EXPECT_EQ(c.engine.world->GetPlateauList(), nullptr);
}

// Cell (-10, -10) gives pixel (210, 490), while the ground covers 400..500 x 200..300. The line
// count alone would not show the working line; the last line ID, one higher, proves that it was
// made.
TEST(CEnginePlateauCommand, AClickBesideTheTerrainOnlyMakesAndDropsTheWorkingLine) {
    CommandEngine c;
    const int objects = c.engine.world->GetWJObjectNum();
    const std::uint64_t lastLine = c.engine.world->GetLastLineID();
    c.Click(-10, -10);
    EXPECT_EQ(c.Plateaus(), 0);
    EXPECT_EQ(c.Lines(), 0);
    EXPECT_EQ(c.engine.world->GetWJObjectNum(), objects);
    EXPECT_EQ(c.engine.world->GetLastLineID(), lastLine + 1);
    EXPECT_EQ(c.engine.plateauLevel, -1);
}

TEST(CEnginePlateauCommand, ADragStaysOnItsLevel) {
    CommandEngine c;
    c.Click(2, 2);
    ASSERT_EQ(c.Plateaus(), 1);
    // Still at level 0: a click on the top (level 0 + 1) is ignored.
    c.Click(2, 2);
    EXPECT_EQ(c.Plateaus(), 1);
    // A new press at -1 builds on the top at level 1.
    c.engine.plateauLevel = -1;
    c.Click(2, 2, 0, false, false, 2);
    EXPECT_EQ(c.engine.plateauLevel, 1);
    ASSERT_EQ(c.Plateaus(), 2);
    CPlateau* below = c.engine.world->GetPlateauList()->GetPlateau(0);
    CPlateau* above = c.engine.world->GetPlateauList()->GetPlateau(1);
    // The upper plateau's counter holds its level, and m_flag1 marks the lower one as covered; the
    // next test sets that mark by hand.
    EXPECT_EQ(above->m_counter, 1);
    EXPECT_EQ(below->m_flag1, 1);
}

// The second click is on the neighbouring cell. By default the old plateau is dissolved into the
// new one; alwaysSingle keeps both, and so does a covered old plateau, unless alwaysExtend
// overrides that.
TEST(CEnginePlateauCommand, TouchedPlateausAreDissolvedUnlessSingleOrCovered) {
    struct Case {
        const char* name;
        int radius;
        bool alwaysExtend, alwaysSingle, covered;
        int plateaus;
    };
    for (const Case k : {Case{"merged", 0, false, false, false, 1}, Case{"single", 0, false, true, false, 2}, Case{"covered", 0, false, false, true, 2},
                         Case{"covered, extend", 0, true, false, true, 1}}) {
        LogCapture log;
        CommandEngine c;
        c.Click(2, 2);
        ASSERT_EQ(c.Plateaus(), 1) << k.name;
        if (k.covered) c.engine.world->GetPlateauList()->m_flag1 = 1;
        c.engine.plateauLevel = -1;
        c.Click(3, 2, k.radius, k.alwaysExtend, k.alwaysSingle, 2);
        EXPECT_EQ(c.Plateaus(), k.plateaus) << k.name;
        EXPECT_EQ(c.Cell(2, 2)->m_closed, 1) << k.name;
        EXPECT_EQ(c.Cell(3, 2)->m_closed, 1) << k.name;
        if (k.plateaus == 1) {
            // The only plateau dissolved: logged, and the new one still built.
            EXPECT_EQ(log.Count("Error: CEngine :: OnCreatePlateau(), NULL"), 1) << k.name;
            // Number 2 shows that the new plateau is the one left, and a fill of at least 2 that
            // it holds more than the clicked cell.
            EXPECT_EQ(c.engine.world->GetPlateauList()->m_plateauNum, 2) << k.name;
            EXPECT_GE(c.engine.world->GetPlateauList()->m_polygonFill, 2) << k.name;
        }
    }
}

TEST(CEnginePlateauCommand, ADissolvedPlateausSlopePolygonsLeaveTheCollectionBeforeTheyGo) {
    // Radius 1 gathers slope polygons of the touched plateau (its slope is
    // adjacent to the terrain); a second plateau elsewhere keeps the list
    // alive, so the next merge pass reads the collection again.
    CommandEngine c;
    c.Click(0, 4, 0, false, false, 9);
    c.engine.plateauLevel = -1;
    c.Click(2, 1);
    ASSERT_EQ(c.Plateaus(), 2);
    c.engine.plateauLevel = -1;
    c.Click(3, 1, 1, false, false, 2);
    ASSERT_EQ(c.Plateaus(), 2);
    // The count was 2 before the click as well, so only the numbers show that plateau 1 went and
    // plateau 2 replaced it.
    EXPECT_EQ(c.engine.world->GetPlateauList()->GetPlateau(0)->m_plateauNum, 9);
    EXPECT_EQ(c.engine.world->GetPlateauList()->GetPlateau(1)->m_plateauNum, 2);
    EXPECT_EQ(c.Cell(2, 1)->m_closed, 1);
}

TEST(CEnginePlateauCommand, AContourThatCannotCloseStopsAtTheBound) {
    // A 4 x 4 block with a 2 x 2 hole: the trace starts on the hole's edge
    // at (2, 1), and the walk around the hole passes only from polygon to
    // polygon, where no step can close it.
    LogCapture log;
    CommandEngine c;
    // The cell (2, 0) is written by hand to fix its corner order, and the loop below skips it,
    // adding the other 16 - 4 - 1 = 11 quads.
    std::vector<PolygonCorners> ring = {
        {WorldPoint(2, 0, 1), WorldPoint(2, 0, 0), WorldPoint(3, 0, 0), WorldPoint(3, 0, 1)}};
    for (int x = 0; x < 4; ++x) {
        for (int z = 0; z < 4; ++z) {
            const bool hole = x >= 1 && x <= 2 && z >= 1 && z <= 2;
            if (!hole && !(x == 2 && z == 0)) ring.push_back(GroundQuad(10.0f + x, static_cast<float>(z)));
        }
    }
    // Starts at 1 because the first quad is already in place; the others were made 10 units off in
    // x.
    for (std::size_t i = 1; i < ring.size(); ++i) {
        for (CSpaceVertex& p : ring[i]) p.x -= 10.0f;
    }
    c.engine.world->DeleteWJObject(c.terrain);
    c.terrain = AddGridObject(*c.engine.world, ring);
    c.terrain->m_objectMatrix.SetIdentity();
    c.terrain->CalcGeometry();
    const int objects = c.engine.world->GetWJObjectNum();
    c.Click(2, 0, 16);
    EXPECT_EQ(log.Count("Warning: CEngine :: OnCreatePlateau(), Error of function"), 1);
    EXPECT_EQ(c.Plateaus(), 0);
    EXPECT_EQ(c.Lines(), 0);
    EXPECT_EQ(c.engine.world->GetWJObjectNum(), objects);
}

TEST(CEnginePlateauCommand, ThePolygonAtTheCursorComesWithItsHoldersAndThePickStateIsKept) {
    CommandEngine c;
    c.MarkObjects();
    // Polygons are switched off here, yet the lookup below still finds one, so it must use filters
    // of its own and put these back afterwards.
    c.engine.displayClasses[CEngine::kSplSurfPolygonsGrid].operation = 0;
    c.engine.displayClasses[CEngine::kWorldLines].operation = 1;
    c.engine.pickMode = 2;
    const SPolygonAtCursor none = c.engine.GetPolygonAtCursor(&c.camera, 10, 10);
    EXPECT_EQ(none.object, nullptr);
    EXPECT_EQ(none.patch, nullptr);
    EXPECT_EQ(none.grid, nullptr);
    EXPECT_EQ(none.polygon, nullptr);
    EXPECT_EQ(c.engine.displayClasses[CEngine::kSplSurfPolygonsGrid].operation, 0);
    EXPECT_EQ(c.engine.displayClasses[CEngine::kWorldLines].operation, 1);
    EXPECT_EQ(c.engine.pickMode, 2);

    // Pixel (430, 250) is x 30 / 20 = 1.5 and z 50 / 20 = 2.5, the middle of cell (1, 2).
    const SPolygonAtCursor hit = c.engine.GetPolygonAtCursor(&c.camera, 400 + 30, 300 - 50);
    EXPECT_EQ(hit.object, c.terrain);
    EXPECT_EQ(hit.patch, c.terrain->GetPatch(0));
    EXPECT_EQ(hit.grid, MainGrid(c.terrain));
    EXPECT_EQ(hit.polygon, c.Cell(1, 2));
    EXPECT_EQ(c.engine.GetPolygonAtCursor(nullptr, 430, 250).polygon, nullptr);
}

}  // namespace
