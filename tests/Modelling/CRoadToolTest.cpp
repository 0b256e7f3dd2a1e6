/*
 * Runs the road tool over a flat landscape, with a fake shell recording the progress calls, and
 * checks whole cuts as well as single stages. The tests follow the order the tool needs: set a
 * line, create side lines, update them, cut the road, then accept or cancel. The road carries its
 * stage number (2 when prepared, 3 when cut) and the ids of the objects built for it, and Cancel
 * goes by that record. Further tests fix which objects a cut may divide or hide, and how it ends
 * when an allocation fails.
 */
#include "WJEngine2/Modelling/CRoadTool.h"

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CRoad.h"
#include "WJEngine2/Foundation/Cu64Array.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Objects/CMeshBuilder.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/support/FakeShell.h"
#include "tests/support/LogCapture.h"
#include "tests/support/WorldFixtures.h"

namespace {

// Area of a polygon seen from above.
double GroundArea(const CPolygon* polygon) {
    double twice = 0.0;
    const int n = polygon->GetVertexNum();
    for (int i = 0; i < n; ++i) {
        const CSpaceVertex* a = polygon->GetSpaceVertex(i);
        const CSpaceVertex* b = polygon->GetSpaceVertex((i + 1) % n);
        // The shoelace sum: each edge adds a signed part and the modulo closes the ring. The
        // products are taken in double so that many small pieces can be added up and compared with
        // whole quads.
        twice += static_cast<double>(a->x) * b->z - static_cast<double>(b->x) * a->z;
    }
    // The sign depends on the winding, which does not matter here.
    return std::fabs(twice) * 0.5;
}

// A 20 x 20 flat landscape and a road line across it along x at z = 10.5,
// 2.5 wide, so that its edges (z = 9.25 and 11.75) cut the grid's quads.
class CRoadToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_land = AddFlatGridObject(m_world, 20, 0.0f, 0.0f, 0.0f);
        ASSERT_NE(m_land, nullptr);
        // The landscape was placed by hand with its own ids, so the counters are raised before the
        // tool asks for new ones.
        m_world.RaiseIDCountersToIDsInUse();
        m_tool.m_world = &m_world;
        m_tool.m_width = 2.5f;
        m_tool.m_depth = 1.0f;
        m_tool.m_heightStep = 2.0f;
        m_tool.m_polygonsNum = 2;
    }

    CLine* Line(float x0, float x1, float z = 10.5f) {
        return AddWorldLine(m_world, {WorldPoint(x0, 0.0f, z), WorldPoint(x1, 0.0f, z)});
    }

    // Side lines and polygons of a road along the line.
    CRoad* Prepare(CLine* line) {
        m_tool.m_line = line;
        CRoad* road = m_tool.OnCreateSideLines();
        EXPECT_NE(road, nullptr);
        m_tool.OnUpdateSideLines();
        return road;
    }

    // Collects the polygons over the patches of an object whose closed mark agrees with hidden.
    // The pointers lead into the grids, so they are good only until a grid is changed.
    std::vector<const CPolygon*> Polygons(const CWJObject* object, bool hidden) const {
        std::vector<const CPolygon*> out;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            const CPolygonsGrid* grid = object->GetPatch(p)->GetPolygonsGrid();
            // The loop condition also skips a patch that has no polygons grid.
            for (int i = 0; grid != nullptr && i < grid->GetPolygonNum(); ++i) {
                if ((grid->GetPolygon(i)->m_closed != 0) == hidden) out.push_back(grid->GetPolygon(i));
            }
        }
        return out;
    }

    LogCapture m_log;
    FakeShell m_shell;
    CWorld m_world;
    CRoadTool m_tool;
    CWJObject* m_land = nullptr;
};

TEST_F(CRoadToolTest, SideLinesNeedALineOfTheWorldAndAWorld) {
    EXPECT_EQ(m_tool.OnCreateSideLines(), nullptr);  // no line
    CLine* line = Line(3.5f, 16.5f);
    m_tool.m_line = line;
    m_tool.m_world = nullptr;
    EXPECT_EQ(m_tool.OnCreateSideLines(), nullptr);
    CWorld other;
    m_tool.m_world = &other;  // the line is not one of this world's
    EXPECT_EQ(m_tool.OnCreateSideLines(), nullptr);
    // A refused call must leave no half-made road in either world.
    EXPECT_EQ(other.GetRoadList(), nullptr);
    EXPECT_EQ(m_world.GetRoadList(), nullptr);
    m_tool.m_world = &m_world;
    // Cancelling with no road to cancel must do no harm, and a cut without side lines reports 0.
    m_tool.OnCancelRoad();
    EXPECT_EQ(m_tool.OnCreateRoad(), 0);
}

TEST_F(CRoadToolTest, StageCounterRunsOneTwoThreeAndAcceptKeepsTheObjects) {
    CRoad* made = Prepare(Line(3.5f, 16.5f));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->m_roadNum, 1);
    EXPECT_EQ(made->m_width, 2.5f);
    EXPECT_EQ(made->m_depth, 1.0f);
    EXPECT_EQ(made->m_stage, 2);
    ASSERT_NE(made->m_clipPolygons, nullptr);
    EXPECT_EQ(m_tool.OnCreateRoad(), 1);
    EXPECT_EQ(made->m_stage, 3);

    // Counted after the cut, so it includes the landscape and the objects built for the road.
    const int objects = m_world.GetWJObjectNum();
    ASSERT_GT(objects, 1);
    const int lines = m_world.GetLineList()->CalcLineNum();
    // Accepting returns the number of objects in the world and leaves them there.
    EXPECT_EQ(m_tool.OnDeleteSideLines(), objects);
    EXPECT_EQ(m_world.GetRoadList(), nullptr);
    // The road's own line goes together with its two side lines.
    EXPECT_EQ(m_world.GetLineList()->CalcLineNum(), lines - 3);
    EXPECT_EQ(m_world.GetWJObjectNum(), objects);
    // Clearing this mark on the objects is what makes them a settled part of the world.
    for (int o = 0; o < objects; ++o) EXPECT_EQ(m_world.GetWJObject(o)->m_loaded, 0) << o;
    // After an accept a cancel takes nothing away.
    m_tool.OnCancelRoad();
    EXPECT_EQ(m_world.GetWJObjectNum(), objects);
}

TEST_F(CRoadToolTest, DivideModeCutsTheLandscapeWithoutHolesOrIdGaps) {
    m_tool.m_line = Line(3.5f, 16.5f);
    // An inserted object on the road's course is never cut.
    CWJObject* inserted = AddGridObject(m_world, {GroundQuad(9.6f, 10.0f, 0.8f, 0.5f)}, CWJObject::kInserted);
    CPolygon* floating = MainGrid(inserted)->GetPolygon(0);
    // The hand-made quad needs an id that no landscape polygon has, or the collected ids below
    // could not be told apart. The counter is then raised past it, so the first piece gets the
    // next one.
    floating->m_polygonID = m_world.GetLastPolygonID() + 1;
    m_world.RaiseIDCountersToIDsInUse();
    m_world.CalcWJObjectNum();
    inserted->CalcGeometry();
    Prepare(m_tool.m_line);
    for (int i = 0; i < MainGrid(m_land)->GetPolygonNum(); ++i) {
        CPolygon* polygon = MainGrid(m_land)->GetPolygon(i);
        ASSERT_TRUE(polygon->AllocateMemForTextureVertex(4));
        // Four layers with different names and modes, so a piece that loses a layer or swaps two
        // of them is noticed.
        for (int layer = 0; layer < 4; ++layer) {
            char name[] = "grass0";
            name[5] = static_cast<char>('0' + layer);
            polygon->SetTextureName(layer, name);
            polygon->m_impositionModes[layer] = static_cast<std::uint8_t>(layer + 1);
        }
        polygon->m_shaderCode = 0x1005;
    }
    const std::uint64_t lastBefore = m_world.GetLastPolygonID();
    // Drops the entries from the preparation, so that index 0 of the log is the first call made by
    // the cut.
    m_shell.Clear();
    ASSERT_EQ(m_tool.OnCreateRoad(), 1);

    const std::vector<std::string> texts = m_shell.Entries("text:");
    const std::vector<std::string> expected = {
        "text:stage 1 of 8",         "text:stage 2 of 8",         "text:stage 3(1) of 8(4)",
        "text:stage 3(2) of 8(4)",   "text:stage 3(3) of 8(4)",   "text:stage 3(4) of 8(4)",
        "text:stage 5(1) of 8(2)",   "text:stage 5(2) of 8(2)",   "text:stage 6(1) of 8(2)",
        "text:stage 6(2) of 8(2)",   "text:stage 7 of 8",         "text:stage 8 of 8"};
    // Texts that do not start with the stage wording are left out, so the comparison rests on the
    // cut's own sequence.
    std::vector<std::string> own;
    for (const std::string& t : texts) {
        if (t.rfind("text:stage", 0) == 0) own.push_back(t);
    }
    EXPECT_EQ(own, expected);
    // Stage 1 steps through the clip quads at i / n.
    const std::vector<std::string>& log = m_shell.Log();
    const int quads = m_world.GetRoadList()->m_clipPolygons->GetQuadNum();
    // Guards the direct indexing below, which reaches entry 3 + quads.
    ASSERT_EQ(log.size() > static_cast<std::size_t>(quads + 4), true);
    EXPECT_EQ(log[0], "show1");
    EXPECT_EQ(log[1], "pos:0.000");
    EXPECT_EQ(log[2], "text:stage 1 of 8");
    for (int i = 0; i < quads; ++i) {
        char pos[32];
        std::snprintf(pos, sizeof pos, "pos:%.3f", static_cast<double>(i) / quads);
        EXPECT_EQ(log[static_cast<std::size_t>(3 + i)], pos);
    }
    // Stage 1 hides its progress display when its quads are done.
    EXPECT_EQ(log[static_cast<std::size_t>(3 + quads)], "show0");

    // The source marks of the landscape, not of the inserted object.
    EXPECT_EQ(m_land->m_sourceMark, 1);
    EXPECT_EQ(m_land->GetPatch(0)->m_sourceMark, 1);
    EXPECT_EQ(MainGrid(m_land)->m_lightCompilerMark, 1);
    EXPECT_EQ(inserted->m_sourceMark, 0);
    EXPECT_EQ(MainGrid(inserted)->GetPolygonNum(), 1);

    // The collected quads are those the walls cross, each once: the side
    // walls cross rows z 9 and 11 from column 3 to 16, the eight walls across
    // (7 rows) row z 10; the pieces added cover them exactly.
    ASSERT_NE(m_tool.m_srcPolygonIDs, nullptr);
    std::set<std::uint64_t> collected;
    for (std::uint32_t i = 0; i < m_tool.m_srcPolygonIDs->GetCount(); ++i) {
        // The second member of insert's result is false for a repeated id, so this finds a quad
        // that was collected twice.
        EXPECT_TRUE(collected.insert(m_tool.m_srcPolygonIDs->GetAt(static_cast<int>(i))).second);
    }
    double collectedArea = 0.0;
    double pieceArea = 0.0;
    std::vector<std::uint64_t> added;
    const CPolygonsGrid* grid = MainGrid(m_land);
    for (int i = 0; i < grid->GetPolygonNum(); ++i) {
        const CPolygon* polygon = grid->GetPolygon(i);
        if (collected.count(polygon->m_polygonID) != 0) {
            // A divided quad is not taken out of the grid. It stays there hidden, beside its
            // pieces, which is what lets a cancelled cut be undone.
            EXPECT_NE(polygon->m_closed, 0);
            collectedArea += GroundArea(polygon);
        }
        // Polygons made by the cut are recognised by ids above the last one in use before it.
        if (polygon->m_polygonID > lastBefore) {
            added.push_back(polygon->m_polygonID);
            pieceArea += GroundArea(polygon);
            EXPECT_EQ(polygon->GetVertexNum() == 3 || polygon->GetVertexNum() == 4, true);
            for (int layer = 0; layer < 4; ++layer) {
                EXPECT_EQ(std::string(polygon->GetTextureName(layer)), "grass" + std::to_string(layer));
                EXPECT_EQ(polygon->m_impositionModes[layer], layer + 1);
            }
            EXPECT_EQ(polygon->m_shaderCode, 0x1005u);
        }
    }
    // Two rows of 14 columns, 3 to 16, and the 8 quads crossed in row 10 make 36.
    EXPECT_EQ(collected.size(), 2u * 14u + 8u);
    // A hole between the pieces would make their sum too small and an overlap too large; the quads
    // are 1 x 1, so both sums should be 36.
    EXPECT_NEAR(pieceArea, collectedArea, 1e-3);
    ASSERT_FALSE(added.empty());
    std::sort(added.begin(), added.end());
    // Sorted, the new ids must follow on from the last old one without a gap, since ids are not to
    // be used up on pieces that were never added.
    for (std::size_t i = 0; i < added.size(); ++i) EXPECT_EQ(added[i], lastBefore + 1 + i);
    EXPECT_GE(m_world.GetLastPolygonID(), added.back());

    // Everything under the road is hidden and selected, the inserted quad
    // too; the landscape outside the outline stays shown.
    EXPECT_NE(floating->m_closed, 0);
    EXPECT_NE(floating->m_selected, 0);
    for (const CPolygon* shown : Polygons(m_land, false)) {
        CSpaceVertex centre;
        shown->GetCentrePosition(&centre);
        // The bounds lie slightly inside the outline (z 9.25 to 11.75, x 3.5 to 16.5), so that
        // rounding at the edge cannot decide the result.
        EXPECT_FALSE(centre.z > 9.3f && centre.z < 11.7f && centre.x > 3.6f && centre.x < 16.4f)
            << centre.x << "," << centre.z;
    }
}

TEST_F(CRoadToolTest, NoDivideWithoutAlignmentRunsStagesOneAndSeven) {
    // With division and both alignments off, collecting the polygons and building the road's
    // objects are what remains of the cut.
    m_tool.m_dontDivideLandscape = 1;
    m_tool.m_dontAlignLand = 1;
    m_tool.m_dontAlignRoad = 1;
    Prepare(Line(3.5f, 16.5f));
    const int polygons = MainGrid(m_land)->GetPolygonNum();
    m_shell.Clear();
    ASSERT_EQ(m_tool.OnCreateRoad(), 1);
    EXPECT_EQ(m_shell.Entries("text:"), (std::vector<std::string>{"text:stage 1 of 8", "text:stage 7 of 8"}));
    // Collected, marked, neither divided nor hidden.
    EXPECT_GT(m_tool.m_srcPolygonIDs->GetCount(), 0u);
    // The marks are set in this mode too, though the polygons themselves stay as they were.
    EXPECT_EQ(m_land->m_sourceMark, 1);
    EXPECT_EQ(MainGrid(m_land)->GetPolygonNum(), polygons);
    EXPECT_TRUE(Polygons(m_land, true).empty());
}

TEST_F(CRoadToolTest, CancelDeletesOnlyThatRunsObjectsAndSwitchingBackRestoresTheLandscape) {
    // An object flagged new for another reason (an insertion not yet applied).
    Prepare(Line(3.5f, 16.5f));
    const CPolygonsGrid* grid = MainGrid(m_land);
    // Vertices and ids are copied by value, because the cut changes the landscape's grid.
    std::vector<CSpaceVertex> positions(grid->m_vertices, grid->m_vertices + grid->GetVertexNum());
    const int polygonsBefore = grid->GetPolygonNum();
    std::vector<std::uint64_t> idsBefore;
    for (int i = 0; i < grid->GetPolygonNum(); ++i) idsBefore.push_back(grid->GetPolygon(i)->m_polygonID);
    const int objectsBefore = m_world.GetWJObjectNum();
    ASSERT_EQ(m_tool.OnCreateRoad(), 1);
    CWJObject* other = AddFlatGridObject(m_world, 2, 40.0f, 40.0f, 0.0f);
    // Gives the object the same mark that the road's objects carry. A Cancel that went by this
    // mark instead of the road's record would delete it as well.
    other->m_loaded = 1;
    const int objectsAfter = m_world.GetWJObjectNum();
    const int built = static_cast<int>(m_world.GetRoadList()->m_builtObjectIDs.size());
    ASSERT_GT(built, 0);

    m_tool.OnCancelRoad();
    EXPECT_EQ(m_world.GetWJObjectNum(), objectsAfter - built);
    EXPECT_NE(m_world.FindWJObjectByID(static_cast<std::uint32_t>(other->m_objectID), 0), nullptr);
    // The road is not deleted but put back to the prepared stage, from which it can be cut again.
    EXPECT_EQ(m_world.GetRoadList()->m_stage, 2);
    // Nothing is left but the objects from before the cut and the one added after it.
    EXPECT_EQ(m_world.GetWJObjectNum(), objectsBefore + 1);

    // The panel's switch back without keep restores every landscape vertex,
    // polygon and hidden mark.
    for (int o = 0; o < m_world.GetWJObjectNum(); ++o) {
        CWJObject* object = m_world.GetWJObject(o);
        // Switching back concerns objects and patches that the cut marked; others have no earlier
        // state to return to here.
        if (object->m_sourceMark == 0) continue;
        object->SwitchToMode(1, 0);
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            if (object->GetPatch(p)->m_sourceMark != 0) object->GetPatch(p)->SwitchToMode(1, 0);
        }
    }
    // Asked for again, because the grid fetched before the cut need not be the one the object uses
    // now.
    grid = MainGrid(m_land);
    ASSERT_EQ(grid->GetVertexNum(), static_cast<int>(positions.size()));
    for (int v = 0; v < grid->GetVertexNum(); ++v) {
        // Compared exactly, without a tolerance: the old positions have to be brought back, not
        // worked out again.
        EXPECT_EQ(grid->m_vertices[v].x, positions[static_cast<std::size_t>(v)].x);
        EXPECT_EQ(grid->m_vertices[v].y, positions[static_cast<std::size_t>(v)].y);
        EXPECT_EQ(grid->m_vertices[v].z, positions[static_cast<std::size_t>(v)].z);
    }
    EXPECT_EQ(grid->GetPolygonNum(), polygonsBefore);
    std::vector<std::uint64_t> idsAfter;
    for (int i = 0; i < grid->GetPolygonNum(); ++i) idsAfter.push_back(grid->GetPolygon(i)->m_polygonID);
    // The order counts as well as the values, so a polygon that came back in another place would
    // fail.
    EXPECT_EQ(idsAfter, idsBefore);
    EXPECT_TRUE(Polygons(m_land, true).empty());
}

// The cut made again in one run: its objects replace the earlier cut's
// (none left under them), and the Cancel takes back the whole run, the
// ground shown whole as it was.
TEST_F(CRoadToolTest, ACutMadeAgainReplacesTheEarlierOneAndCancelTakesBackBoth) {
    CRoad* road = Prepare(Line(3.5f, 16.5f));
    const int objectsBefore = m_world.GetWJObjectNum();
    const int polygonsBefore = MainGrid(m_land)->GetPolygonNum();
    ASSERT_EQ(m_tool.OnCreateRoad(), 1);
    // A copy, since the second cut writes new ids into the road's record.
    const std::vector<std::uint64_t> first = road->m_builtObjectIDs;
    const int withFirst = m_world.GetWJObjectNum();
    ASSERT_FALSE(first.empty());

    ASSERT_EQ(m_tool.OnCreateRoad(), 1);
    EXPECT_EQ(m_world.GetWJObjectNum(), withFirst) << "none doubled";
    // The count alone would also fit if the second cut had built nothing, so the first cut's ids
    // are checked to be gone.
    for (const std::uint64_t id : first)
        EXPECT_EQ(m_world.FindWJObjectByID(static_cast<std::uint32_t>(id), 0), nullptr) << id;

    m_tool.OnCancelRoad();
    EXPECT_EQ(m_world.GetWJObjectNum(), objectsBefore);
    EXPECT_EQ(MainGrid(m_land)->GetPolygonNum(), polygonsBefore);
    EXPECT_TRUE(Polygons(m_land, true).empty()) << "the ground under both cuts is shown";
}

TEST_F(CRoadToolTest, CancelLeavesARunObjectDeletedElsewhereAlone) {
    Prepare(Line(3.5f, 16.5f));
    ASSERT_EQ(m_tool.OnCreateRoad(), 1);
    const std::uint64_t first = m_world.GetRoadList()->m_builtObjectIDs.at(0);
    // The object goes while its id stays in the record, so Cancel will look for an object that is
    // no longer there.
    m_world.DeleteWJObject(m_world.FindWJObjectByID(static_cast<std::uint32_t>(first), 0));
    const int objects = m_world.GetWJObjectNum();
    // One less than the record holds, for the object deleted above.
    const int left = static_cast<int>(m_world.GetRoadList()->m_builtObjectIDs.size()) - 1;
    m_tool.OnCancelRoad();
    EXPECT_EQ(m_world.GetWJObjectNum(), objects - left);
}

// Two roads cut, the first resumed (its number the tool's again) and
// cancelled: only its own objects go, the other road keeps its objects and
// its record. A road without a record, as read from a file, has its
// objects found by its polygons: its own, not the other road's.
TEST_F(CRoadToolTest, EachRoadKeepsTheRecordOfItsOwnRun) {
    CRoad* a = Prepare(Line(3.5f, 16.5f, 4.5f));
    ASSERT_EQ(m_tool.OnCreateRoad(), 1);
    const std::int32_t numberA = a->m_roadNum;
    // Copied because the Cancel further down empties the road's record.
    const std::vector<std::uint64_t> builtA = a->m_builtObjectIDs;
    // With the number at 0, the next preparation makes road b instead of working on road a again.
    m_tool.m_roadNum = 0;  // applied at its cut
    // At z = 14.5 the second road covers 13.25 to 15.75, well clear of the first at 3.25 to 5.75,
    // so no landscape quad is touched by both.
    CRoad* b = Prepare(Line(3.5f, 16.5f, 14.5f));
    ASSERT_EQ(m_tool.OnCreateRoad(), 1);
    const std::vector<std::uint64_t> builtB = b->m_builtObjectIDs;
    ASSERT_FALSE(builtA.empty());
    ASSERT_FALSE(builtB.empty());
    const auto ids = [](const std::vector<CWJObject*>& objects) {
        std::vector<std::uint64_t> out;
        for (const CWJObject* object : objects) out.push_back(object->m_objectID);
        return out;
    };

    b->m_builtObjectIDs.clear();  // as a road read from a file
    EXPECT_EQ(ids(m_tool.FindRoadObjectsOf(*b)), builtB) << "found by its polygons";
    EXPECT_EQ(ids(m_tool.FindRoadObjectsOf(*a)), builtA) << "its record";

    // Cancel works on the road whose number the tool holds, so this turns it from b to a.
    m_tool.m_roadNum = numberA;  // resumed
    m_tool.OnCancelRoad();
    for (const std::uint64_t id : builtA)
        EXPECT_EQ(m_world.FindWJObjectByID(static_cast<std::uint32_t>(id), 0), nullptr) << id;
    // These must survive although b's record was emptied above.
    for (const std::uint64_t id : builtB)
        EXPECT_NE(m_world.FindWJObjectByID(static_cast<std::uint32_t>(id), 0), nullptr) << id;
    EXPECT_EQ(a->m_stage, 2);
    EXPECT_TRUE(a->m_builtObjectIDs.empty());
    EXPECT_EQ(b->m_stage, 3);
    // An empty record makes the tool search by polygons, and that search must not end up with b's
    // objects.
    EXPECT_EQ(ids(m_tool.FindRoadObjectsOf(*a)), std::vector<std::uint64_t>{}) << "nothing of the other road";
    EXPECT_EQ(ids(m_tool.FindRoadObjectsOf(*b)), builtB);
}

TEST_F(CRoadToolTest, AnAllocationFailureEndsTheCut) {
    // Fail the n-th allocation of the cut for a spread of n: whichever
    // stage it hits, the cut either completes or reports 0 with the
    // progress hidden, and nothing leaks (the sanitizer build checks).
    int failures = 0;
    // The stage texts of the undisturbed cut, against which the failing ones are measured.
    std::vector<std::string> full;
    // The pass with -1 fails nothing and has to come first, because it fills full. The numbers lie
    // close together at the start and spread out later, to reach different stages.
    for (int pass : {-1, 0, 1, 2, 3, 5, 8, 13, 40, 100, 400, 1000}) {
        // A failed cut may leave the landscape partly changed, so each pass starts with a new
        // world and tool.
        CWorld world;
        CWJObject* land = AddFlatGridObject(world, 20, 0.0f, 0.0f, 0.0f);
        ASSERT_NE(land, nullptr);
        world.RaiseIDCountersToIDsInUse();
        CRoadTool tool;
        tool.m_world = &world;
        tool.m_width = 2.5f;
        tool.m_depth = 1.0f;
        tool.m_heightStep = 2.0f;
        tool.m_polygonsNum = 2;
        CLine* line = world.CreateNewLine();
        line->AddNewPointFromVector(WorldPoint(3.5f, 0.0f, 10.5f));
        line->AddNewPointFromVector(WorldPoint(16.5f, 0.0f, 10.5f));
        line->PrepeareSplineData();
        tool.m_line = line;
        ASSERT_NE(tool.OnCreateSideLines(), nullptr);
        tool.OnUpdateSideLines();
        m_shell.Clear();
        const std::string logBefore = m_log.Lines();
        // Switched on for the cut alone, so that neither the preparation nor the checks afterwards
        // can hit the failure.
        InjectAllocationFailure(pass);
        const int result = tool.OnCreateRoad();
        InjectAllocationFailure(-1);
        // The stage goes to 3 even when the cut fails, so that Cancel still has something to take
        // back.
        EXPECT_EQ(world.GetRoadList()->m_stage, 3) << pass;
        const std::vector<std::string> shows = m_shell.Entries("show");
        // A failure may come before the progress display was ever shown, and then there is nothing
        // to hide.
        if (!shows.empty()) {
            EXPECT_EQ(shows.back(), "show0") << pass;
        }
        const std::vector<std::string> texts = m_shell.Entries("text:");
        if (pass < 0) {
            ASSERT_EQ(result, 1);
            full = texts;
            continue;
        }
        // A high number may lie beyond the last allocation of a cut, in which case the cut
        // completes; that is allowed and not counted.
        if (result == 0) {
            ++failures;
            // Logged, and no stage after the failing one ran: the texts are
            // a proper beginning of a whole cut's.
            EXPECT_NE(m_log.Lines(), logBefore) << pass;
            // Has to be a fatal check: std::equal reads as many entries from full as texts has, so
            // full must not be the shorter one.
            ASSERT_LT(texts.size(), full.size()) << pass;
            EXPECT_TRUE(std::equal(texts.begin(), texts.end(), full.begin())) << pass;
        }
    }
    // Without a single failure in the list of numbers the checks above would never have run.
    EXPECT_GT(failures, 0);
    EXPECT_TRUE(m_log.Has("Error: CRoadTool :: DefineSrcPolygons()"));
}

TEST_F(CRoadToolTest, StageOneCutsLandscapeAlwaysRoadsOnlyWhenAskedInsertedNever) {
    struct SCase {
        std::uint8_t type;
        int divideRoad;
        bool collected;
    };
    // A road object is collected when m_divideRoad is set; a landscape is collected regardless of
    // it, and an inserted object is left alone either way.
    const SCase cases[] = {{CWJObject::kLandscape, 0, true}, {CWJObject::kRoad, 0, false},
                           {CWJObject::kRoad, 1, true},      {CWJObject::kInserted, 0, false},
                           {CWJObject::kInserted, 1, false}};
    for (const SCase& c : cases) {
        CWorld world;
        // The quad covers z 8.8 to 9.8, so the road's side wall at z = 9.25 runs through it, and
        // its type alone decides whether it is collected.
        CWJObject* object = AddGridObject(world, {GroundQuad(9.0f, 8.8f, 1.0f, 0.0f)}, c.type);
        world.CalcWJObjectNum();
        world.RaiseIDCountersToIDsInUse();
        object->CalcGeometry();
        CRoadTool tool;
        tool.m_world = &world;
        tool.m_width = 2.5f;
        tool.m_depth = 1.0f;
        tool.m_heightStep = 2.0f;
        tool.m_polygonsNum = 2;
        tool.m_divideRoad = c.divideRoad;
        CLine* line = world.CreateNewLine();
        line->AddNewPointFromVector(WorldPoint(3.5f, 0.0f, 10.5f));
        line->AddNewPointFromVector(WorldPoint(16.5f, 0.0f, 10.5f));
        line->PrepeareSplineData();
        tool.m_line = line;
        CRoad* road = tool.OnCreateSideLines();
        ASSERT_NE(road, nullptr);
        tool.OnUpdateSideLines();
        ASSERT_TRUE(tool.DefineSrcPolygons(road));
        // The type is printed as an int because a std::uint8_t would come out as a character.
        EXPECT_EQ(tool.m_srcPolygonIDs->GetCount(), c.collected ? 1u : 0u) << int(c.type) << c.divideRoad;
        EXPECT_EQ(object->m_sourceMark, c.collected ? 1 : 0);
        // In divide mode, stage 1 hides a polygon as soon as it collects it.
        EXPECT_EQ(MainGrid(object)->GetPolygon(0)->m_closed, c.collected ? 1 : 0);

        // A piece on the collected polygon's outline belongs to it; one
        // outside every collected polygon belongs nowhere.
        const CSpaceVertex on[3] = {WorldPoint(9, 0, 8.8f), WorldPoint(10, 0, 8.8f), WorldPoint(9.5f, 0, 9.3f)};
        const CSpaceVertex off[3] = {WorldPoint(12, 0, 8.8f), WorldPoint(13, 0, 8.8f), WorldPoint(12.5f, 0, 9.3f)};
        EXPECT_EQ(tool.FindSrcPolygonsGrid(on, 3), c.collected ? MainGrid(object) : nullptr);
        EXPECT_EQ(tool.FindSrcPolygonsGrid(off, 3), nullptr);
        // One point does not make a piece, so the answer is null even though that point lies on
        // the collected polygon.
        EXPECT_EQ(tool.FindSrcPolygonsGrid(on, 1), nullptr);
    }
}

TEST_F(CRoadToolTest, StageFiveHidesOnlyWhatLiesWhollyInsideARoadBox) {
    CRoad* road = Prepare(Line(3.5f, 16.5f));
    // The line's 13 units make 7 rows of about 1.86, so one box runs from x 9.07 to 10.93 and z
    // 9.25 to 11.75. The first quad, x 9.6 to 10.4 and z 10 to 10.8, fits; the second reaches z
    // 12.5 and the third lies at height 1.5.
    CWJObject* inserted = AddGridObject(m_world,
                                        {GroundQuad(9.6f, 10.0f, 0.8f, 0.5f),     // inside
                                         GroundQuad(9.6f, 11.0f, 1.5f, 0.5f),     // sticks out sideways
                                         GroundQuad(9.6f, 10.0f, 0.8f, 1.5f)},    // above the box
                                        CWJObject::kInserted);
    MainGrid(inserted)->GetPolygon(1)->m_polygonID = 5001;
    MainGrid(inserted)->GetPolygon(2)->m_polygonID = 5002;
    m_world.CalcWJObjectNum();
    inserted->CalcGeometry();
    ASSERT_TRUE(m_tool.DeleteUnnecessaryPolygons(road));
    const CPolygonsGrid* grid = MainGrid(inserted);
    EXPECT_EQ(grid->GetPolygon(0)->m_closed, 1);
    EXPECT_EQ(grid->GetPolygon(0)->m_selected, 1);
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(grid->GetPolygon(i)->m_closed, 0) << i;
        EXPECT_EQ(grid->GetPolygon(i)->m_selected, 0) << i;
    }
    const std::vector<std::string> texts = m_shell.Entries("text:");
    // Stops the test before the two texts are indexed if fewer were reported.
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0], "text:stage 5(1) of 8(2)");
    EXPECT_EQ(texts[1], "text:stage 5(2) of 8(2)");
}

// Unlike the collecting in stage 1, this stage takes no notice of the type: roads and inserted
// objects lose their covered polygons just as the landscape does.
TEST_F(CRoadToolTest, StageFiveHidesWhollyInsidePolygonsOfEveryObjectType) {
    CRoad* road = Prepare(Line(3.5f, 16.5f));
    std::vector<CWJObject*> objects;
    for (const std::uint8_t type : {CWJObject::kLandscape, CWJObject::kRoad, CWJObject::kInserted}) {
        // Two ids for each object: steps of 2 times the type keep the pairs from overlapping.
        const std::uint32_t id = 6000u + 2u * type;
        objects.push_back(AddGridObject(m_world, {GroundQuad(9.6f, 10.0f, 0.8f, 0.5f), GroundQuad(9.6f, 11.0f, 1.5f, 0.5f)},
                                        type));
        MainGrid(objects.back())->GetPolygon(0)->m_polygonID = id;
        MainGrid(objects.back())->GetPolygon(1)->m_polygonID = id + 1;
    }
    m_world.CalcWJObjectNum();
    for (CWJObject* object : objects) object->CalcGeometry();
    ASSERT_TRUE(m_tool.DeleteUnnecessaryPolygons(road));
    for (const CWJObject* object : objects) {
        SCOPED_TRACE(static_cast<int>(object->m_objectType));
        EXPECT_EQ(MainGrid(object)->GetPolygon(0)->m_closed, 1);
        EXPECT_EQ(MainGrid(object)->GetPolygon(0)->m_selected, 1);
        // Sticks out of the box sideways.
        EXPECT_EQ(MainGrid(object)->GetPolygon(1)->m_closed, 0);
        EXPECT_EQ(MainGrid(object)->GetPolygon(1)->m_selected, 0);
    }
}

}  // namespace
