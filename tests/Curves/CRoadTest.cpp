#include "WJEngine2/Curves/CRoad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Foundation/ShellServices.h"
#include "WJEngine2/Objects/CMeshBuilder.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Textures/CRoadTextureSet.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/Curves/CurvesTestSupport.h"

namespace {

// What the road asks of the shell: progress shown and hidden, its positions
// and the pumped messages. A pump may look at the world.
struct SShellRecord {
    // Holds 1 for each show and 0 for each hide, so one complete operation reads {1, 0}.
    std::vector<int> shows;
    std::vector<float> positions;
    int pumps = 0;
    // Empty unless a test sets it. It runs inside SetLine or SetRoadPolygons, before the new
    // result is in place.
    std::function<void()> onPump;
};
// The shell callbacks capture nothing and reach the running test's record through this pointer.
SShellRecord* g_shell = nullptr;

class CRoadTest : public LoggedTest {
protected:
    void SetUp() override {
        LoggedTest::SetUp();
        g_shell = &m_shell;
        ShellServices fake{};
        fake.ShowProgress = [](int show) { g_shell->shows.push_back(show); };
        fake.SetProgressPos = [](float fraction) { g_shell->positions.push_back(fraction); };
        fake.PumpWaitingMessage = [] {
            ++g_shell->pumps;
            if (g_shell->onPump) g_shell->onPump();
            return 0;
        };
        InstallShellServices(&fake);
        // The empty world already exists at this point, while TearDown compares after it is gone;
        // an empty world must therefore hold no engine blocks of its own.
        m_engineBlocks = EngineHeapState().liveBlocks;
    }
    // The order matters: the shell is uninstalled before the pointer its callbacks use is cleared,
    // and the world goes before the counts are read, because it owns the roads and lines being
    // counted.
    void TearDown() override {
        InstallShellServices(nullptr);
        g_shell = nullptr;
        m_world.reset();
        EXPECT_EQ(EngineHeapState().liveBlocks, m_engineBlocks);
        EXPECT_EQ(CClassHeap<CRoad>::LiveBlocks(), 0);
        EXPECT_EQ(CClassHeap<CLine>::LiveBlocks(), 0);
        EXPECT_EQ(CClassHeap<CPolygon>::LiveBlocks(), 0);
        EXPECT_EQ(CClassHeap<CRoadPolygonInfo>::LiveBlocks(), 0);
        EXPECT_EQ(CClassHeap<CMeshBuilder>::LiveBlocks(), 0);
        LoggedTest::TearDown();
    }

    CWorld& World() { return *m_world; }

    // A polyline of the world through the points.
    CLine* WorldLine(std::initializer_list<CSpaceVertex> points) {
        // The world owns the line and counts it, which is why a single road raises the line count
        // to 4: this source line and the road's own three. The spline data is prepared last, once
        // all points are in.
        CLine* line = World().CreateNewLine();
        for (const CSpaceVertex& p : points) line->AddNewPointFromVector(p);
        line->PrepeareSplineData();
        return line;
    }

    CRoad* NewRoad() { return World().CreateNewRoad(); }

    // An empty world has no list head on which the count could be asked.
    int WorldLineCount() { return World().lineList != nullptr ? World().lineList->CalcLineNum() : 0; }

    SShellRecord m_shell;
    TempDir m_files;
    // Held by pointer so that TearDown can destroy the world before it checks the heaps.
    std::unique_ptr<CWorld> m_world = std::make_unique<CWorld>();

private:
    int m_engineBlocks = 0;
};

// Uses EXPECT because a fatal assertion can't stand in a function that returns a value; after a
// failure the caller goes on with whatever the point holds.
CSpaceVertex PointOf(CLine* line, int i) {
    CSpaceVertex p;
    EXPECT_TRUE(line->CopyPoint(i, &p)) << "point " << i;
    return p;
}

// A missing polygon or corner gives NaN instead of a null access, so the comparison in the calling
// test fails and the run goes on.
CSpaceVertex Corner(CRoad* road, int polygon, int k) {
    CPolygon* p = road->GetRoadPolygon(polygon);
    if (p == nullptr || p->GetSpaceVertex(k) == nullptr) return V(NAN, NAN, NAN);
    return *p->GetSpaceVertex(k);
}

// ---- The list --------------------------------------------------------------------

TEST_F(CRoadTest, RoadsAreFoundByPositionAndByTheirLineIds) {
    CRoad* first = NewRoad();
    EXPECT_EQ(first->CalcRoadNum(), 1);
    EXPECT_EQ(first->GetRoad(0), first);
    EXPECT_EQ(first->GetRoad(1), nullptr);
    EXPECT_EQ(first->GetRoad(-1), nullptr);

    CRoad* second = NewRoad();
    // A line ID has 64 bits, and the lookup takes the low half first: high 3 and low 9 are found
    // as (9, 3).
    second->m_sideLine2ID = (std::uint64_t{3} << 32) | 9;
    second->m_centreLineID = 4;
    first->m_centreLineID = 4;
    EXPECT_EQ(first->CalcRoadNum(), 2);
    EXPECT_EQ(first->GetCachedCount(), 2);
    EXPECT_EQ(second->m_index.GetAt(1), second);
    EXPECT_EQ(first->FindRoadByLineID(9, 3), second);
    // Both roads carry centre line ID 4. Although the search is asked of the second road, the
    // earlier one in the list is returned.
    EXPECT_EQ(second->FindRoadByLineID(4, 0), first);
    EXPECT_EQ(second->FindRoadByLineID(0, 0), first);  // never given lines: all three IDs 0
    // Now no ID of either road is 0, so the search for 0 that has just matched the first road
    // finds nothing.
    first->m_sideLine1ID = first->m_sideLine2ID = 1;
    second->m_sideLine1ID = 2;
    EXPECT_EQ(second->FindRoadByLineID(0, 0), nullptr);
    EXPECT_EQ(first->FindRoadByLineID(5, 0), nullptr);
}

TEST_F(CRoadTest, DeletingPolygonsOfARoadWithoutThemOnlyResetsTheStage) {
    CRoad* road = NewRoad();
    road->m_stage = CRoad::kStagePolygons;
    // A count with no storage behind it: a deletion that trusted the count would touch seven
    // polygons that don't exist.
    road->m_polygonCount = 7;
    road->DeleteRoadPolygons();
    EXPECT_EQ(road->m_polygonCount, 0);
    EXPECT_EQ(road->m_stage, CRoad::kStageSideLines);
    EXPECT_EQ(road->GetRoadPolygon(0), nullptr);
    EXPECT_EQ(road->GetRoadPolygonInfo(0), nullptr);
}

TEST_F(CRoadTest, StorageForTheReaderIsFreshAndCounted) {
    CRoad* road = NewRoad();
    // The count is the input of CreateRoadPolygons and has to be set before the call; 3 gives
    // polygons 0 to 2, each with an info at the same index.
    road->m_polygonCount = 3;
    road->CreateRoadPolygons();
    road->CreateRoadClipPolygons();
    ASSERT_NE(road->GetRoadPolygon(2), nullptr);
    EXPECT_EQ(road->GetRoadPolygon(3), nullptr);
    EXPECT_EQ(road->GetRoadPolygon(-1), nullptr);
    EXPECT_EQ(road->GetRoadPolygon(2)->GetVertexNum(), 0);
    const CRoadPolygonInfo* info = road->GetRoadPolygonInfo(2);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->m_onEdge, 0);
    EXPECT_EQ(info->m_cornerRow[3], 0);
    EXPECT_EQ(info->m_cornerOffset[3].z, 0.0f);
    ASSERT_NE(road->m_clipPolygons, nullptr);
    EXPECT_EQ(road->m_clipPolygons->GetQuadNum(), 0);

    road->m_polygonCount = 2;
    // Storage from the first call still exists here. On failure it is dropped and the count falls
    // to 0, unlike SetRoadPolygons, which keeps the old polygons when it fails.
    InjectAllocationFailure(0);
    road->CreateRoadPolygons();
    EXPECT_TRUE(Logged("Error: CRoad :: CreateRoadPolygons() = NULL "));
    EXPECT_EQ(road->m_polygons, nullptr);
    EXPECT_EQ(road->m_polygonInfos, nullptr);
    EXPECT_EQ(road->m_polygonCount, 0);
    InjectAllocationFailure(0);
    road->CreateRoadClipPolygons();
    EXPECT_TRUE(Logged("Error: CRoad :: CreateRoadClipPolygons() = NULL "));
    EXPECT_EQ(road->m_clipPolygons, nullptr);
}

// ---- Side lines ---------------------------------------------------------------------

TEST_F(CRoadTest, AStraightRoadHasItsSideLinesAtHalfTheWidth) {
    CLine* source = WorldLine({V(2, 1, 0), V(2, 1, 10), V(2, 1, 20)});
    // Differs from the 8 that a line otherwise has, so a sampling value left behind by SetLine
    // would show.
    source->samplesPerSegment = 5;
    CRoad* road = NewRoad();
    road->SetLine(source, 10.0f, &World());

    ASSERT_NE(road->m_centreLine, nullptr);
    ASSERT_NE(road->m_sideLine1, nullptr);
    ASSERT_NE(road->m_sideLine2, nullptr);
    EXPECT_EQ(road->m_world, &World());
    EXPECT_EQ(road->m_width, 10.0f);
    EXPECT_EQ(road->m_centreLineID, road->m_centreLine->lineID);
    EXPECT_EQ(road->m_sideLine1ID, road->m_sideLine1->lineID);
    EXPECT_EQ(road->m_sideLine2ID, road->m_sideLine2->lineID);
    // The source line and the road's centre line and two side lines.
    EXPECT_EQ(WorldLineCount(), 4);
    EXPECT_EQ(source->samplesPerSegment, 5);  // restored

    ASSERT_EQ(road->m_centreLine->GetPointNum(), 3);
    ASSERT_EQ(road->m_sideLine1->GetPointNum(), 9);  // four per segment and the last point
    ASSERT_EQ(road->m_sideLine2->GetPointNum(), 9);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Same(PointOf(road->m_centreLine, i), PointOf(source, i)));
    // Point 4i beside control point i, the others at a quarter, a half and
    // three quarters of each segment.
    const float z[9] = {0, 2.5f, 5, 7.5f, 10, 12.5f, 15, 17.5f, 20};
    for (int i = 0; i < 9; ++i) {
        EXPECT_TRUE(Near(PointOf(road->m_sideLine1, i), V(-3, 1, z[i]), 1e-5f)) << i;
        EXPECT_TRUE(Near(PointOf(road->m_sideLine2, i), V(7, 1, z[i]), 1e-5f)) << i;
    }
    // One progress step and one pumped message per control point.
    EXPECT_EQ(m_shell.shows, (std::vector<int>{1, 0}));
    // The first 0 comes with showing the progress; then control points 0, 1 and 2 report 0/3, 1/3
    // and 2/3.
    EXPECT_EQ(m_shell.positions, (std::vector<float>{0.0f, 0.0f, 1.0f / 3.0f, 2.0f / 3.0f}));
    EXPECT_EQ(m_shell.pumps, 3);
}

TEST_F(CRoadTest, SideOffsetsFollowTheNeighbouringSegments) {
    // Along +z, then along +x: the inner point's offset is the normalised
    // sum of the two segments' perpendiculars.
    CLine* source = WorldLine({V(0, 0, 0), V(0, 0, 10), V(10, 0, 10)});
    CRoad* road = NewRoad();
    road->SetLine(source, 4.0f, &World());
    ASSERT_EQ(road->m_sideLine1->GetPointNum(), 9);
    const float d = 2.0f / std::sqrt(2.0f);
    EXPECT_TRUE(Near(PointOf(road->m_sideLine1, 0), V(-2, 0, 0), 1e-5f));
    EXPECT_TRUE(Near(PointOf(road->m_sideLine2, 0), V(2, 0, 0), 1e-5f));
    EXPECT_TRUE(Near(PointOf(road->m_sideLine1, 4), V(-d, 0, 10 + d), 1e-5f));
    EXPECT_TRUE(Near(PointOf(road->m_sideLine2, 4), V(d, 0, 10 - d), 1e-5f));
    // An end point has one neighbouring segment and takes its perpendicular alone: half the width
    // 2 from z = 10 gives 12 and 8.
    EXPECT_TRUE(Near(PointOf(road->m_sideLine1, 8), V(10, 0, 12), 1e-5f));
    EXPECT_TRUE(Near(PointOf(road->m_sideLine2, 8), V(10, 0, 8), 1e-5f));
    // Inside the first segment, beside the curve.
    EXPECT_TRUE(Near(PointOf(road->m_sideLine1, 2), V(-2, 0, 5), 1e-5f));
    EXPECT_TRUE(Near(PointOf(road->m_sideLine2, 2), V(2, 0, 5), 1e-5f));
}

TEST_F(CRoadTest, ALineOfOnePointGivesSideLinesOfOnePointAtIt) {
    CLine* source = WorldLine({V(4, 5, 6)});
    CRoad* road = NewRoad();
    road->SetLine(source, 10.0f, &World());
    ASSERT_EQ(road->m_centreLine->GetPointNum(), 1);
    ASSERT_EQ(road->m_sideLine1->GetPointNum(), 1);
    ASSERT_EQ(road->m_sideLine2->GetPointNum(), 1);
    // A single point has no direction to be offset from, so the width of 10 has no effect and both
    // side points fall on the point itself.
    EXPECT_TRUE(Same(PointOf(road->m_sideLine1, 0), V(4, 5, 6)));
    EXPECT_TRUE(Same(PointOf(road->m_sideLine2, 0), V(4, 5, 6)));
}

TEST_F(CRoadTest, AClosedLineEndsItsLastSegmentAtTheWholeLength) {
    CLine* source = WorldLine({V(0, 0, 0), V(10, 0, 0), V(10, 0, 10), V(0, 0, 10), V(0, 0, 0)});
    ASSERT_TRUE(source->IsClosed());
    CRoad* road = NewRoad();
    road->SetLine(source, 2.0f, &World());
    // Five control points make four segments, and 4 x 4 + 1 = 17.
    ASSERT_EQ(road->m_sideLine1->GetPointNum(), 17);
    // The last segment runs from (0, 0, 10) back to the start, along -z.
    const float z[3] = {7.5f, 5.0f, 2.5f};
    for (int k = 1; k <= 3; ++k) {
        EXPECT_TRUE(Near(PointOf(road->m_sideLine1, 12 + k), V(1, 0, z[k - 1]), 1e-5f)) << k;
        EXPECT_TRUE(Near(PointOf(road->m_sideLine2, 12 + k), V(-1, 0, z[k - 1]), 1e-5f)) << k;
    }
}

TEST_F(CRoadTest, CurvesKeepTheSourceTypeAndSteepness) {
    CLine* source = WorldLine({V(0, 0, 0), V(5, 0, 10), V(0, 0, 20), V(5, 0, 30)});
    source->curveType = CLine::kBezier;
    source->bezierSteepness = 2.5f;
    // WorldLine prepared the data before the type and steepness were changed, so it has to be
    // prepared again.
    source->PrepeareSplineData();
    CRoad* road = NewRoad();
    road->SetLine(source, 6.0f, &World());
    for (CLine* line : {road->m_centreLine, road->m_sideLine1, road->m_sideLine2}) {
        EXPECT_EQ(line->curveType, CLine::kBezier);
        EXPECT_EQ(line->bezierSteepness, 2.5f);
        EXPECT_GT(line->GetBezierPointNum(), 0);  // prepared
    }
    // Every side point lies half the width from the centre curve.
    for (int i = 0; i < road->m_sideLine1->GetPointNum(); ++i) {
        const CSpaceVertex a = PointOf(road->m_sideLine1, i);
        const CSpaceVertex b = PointOf(road->m_sideLine2, i);
        EXPECT_NEAR(a.Distance(b), 6.0f, 1e-3f) << i;
    }
}

TEST_F(CRoadTest, ANewLineReplacesTheRoadsOldLines) {
    CLine* source = WorldLine({V(0, 0, 0), V(0, 0, 10)});
    CRoad* road = NewRoad();
    road->SetLine(source, 4.0f, &World());
    // Copied now, because the next SetLine deletes the line that carries it.
    const std::uint64_t oldCentre = road->m_centreLineID;
    road->SetLine(source, 6.0f, &World());
    EXPECT_EQ(WorldLineCount(), 4);
    // The lookup takes the low and high halves separately; in this fresh world the high half is 0.
    EXPECT_EQ(World().FindLineByID(static_cast<std::uint32_t>(oldCentre), 0), nullptr);
    // The replacement gets a higher ID, so an ID kept from the old line can't lead to the new one.
    EXPECT_GT(road->m_centreLineID, oldCentre);
    EXPECT_TRUE(Near(PointOf(road->m_sideLine2, 0), V(3, 0, 0), 1e-5f));
    EXPECT_EQ(road->m_width, 6.0f);
    // A null line or a null world is refused before anything changes, so the width stays 6 and
    // doesn't become 1.
    road->SetLine(nullptr, 1.0f, &World());
    road->SetLine(source, 1.0f, nullptr);
    EXPECT_EQ(road->m_width, 6.0f);
}

TEST_F(CRoadTest, AFailedSetLineKeepsTheOldLines) {
    CLine* source = WorldLine({V(0, 0, 0), V(0, 0, 10), V(3, 0, 20)});
    CRoad* road = NewRoad();
    road->SetLine(source, 4.0f, &World());
    CLine* const centre = road->m_centreLine;
    CLine* const side1 = road->m_sideLine1;
    const std::uint64_t side2ID = road->m_sideLine2ID;
    const CSpaceVertex side1Start = PointOf(side1, 0);

    // Every allocation the rebuild makes fails in turn.
    bool succeeded = false;
    // In each pass the allocation with that number, counted from 0, fails. Once the number exceeds
    // what SetLine allocates, the call succeeds; 200 merely stops the loop if that never happens.
    for (int pass = 0; pass < 200 && !succeeded; ++pass) {
        InjectAllocationFailure(pass);
        road->SetLine(source, 8.0f, &World());
        // In the successful pass the failure has not yet struck, so it is disarmed before anything
        // else allocates.
        InjectAllocationFailure(-1);
        // The old centre line is still alive while the new one is made, so the two can't share an
        // address and a changed pointer proves success.
        succeeded = road->m_centreLine != centre;
        if (succeeded) break;
        ASSERT_TRUE(Logged("Error: CRoad :: SetLine()")) << pass;
        ASSERT_EQ(road->m_sideLine1, side1) << pass;
        ASSERT_EQ(road->m_sideLine2ID, side2ID) << pass;
        ASSERT_EQ(road->m_width, 4.0f) << pass;
        ASSERT_EQ(WorldLineCount(), 4) << pass;
        ASSERT_TRUE(Same(PointOf(side1, 0), side1Start)) << pass;
        // The source's sampling has to be put back on the failure paths as well.
        ASSERT_EQ(source->samplesPerSegment, 8) << pass;
    }
    EXPECT_TRUE(succeeded);
    EXPECT_EQ(road->m_width, 8.0f);
    EXPECT_EQ(WorldLineCount(), 4);
}

TEST_F(CRoadTest, WhileSetLinePumpsTheRoadStillHasItsOldLines) {
    CLine* source = WorldLine({V(0, 0, 0), V(0, 0, 10)});
    CRoad* road = NewRoad();
    road->SetLine(source, 4.0f, &World());
    CLine* const centre = road->m_centreLine;
    int seen = 0;
    // Set only after the first SetLine, so it counts the pumps of the second alone: one for each
    // of the two control points.
    m_shell.onPump = [&] {
        EXPECT_EQ(road->m_centreLine, centre);
        EXPECT_EQ(road->m_centreLine->GetPointNum(), 2);
        ++seen;
    };
    road->SetLine(source, 6.0f, &World());
    EXPECT_EQ(seen, 2);
    // The exchange takes place after the last pump and before SetLine returns.
    EXPECT_NE(road->m_centreLine, centre);
}

TEST_F(CRoadTest, UpdateSideLinesRefitsThemToTheCentreLine) {
    CLine* source = WorldLine({V(0, 0, 0), V(0, 0, 10)});
    CRoad* road = NewRoad();
    road->SetLine(source, 4.0f, &World());
    const std::uint64_t ids[3] = {road->m_centreLineID, road->m_sideLine1ID, road->m_sideLine2ID};
    // Clears what SetLine reported, so that the check for no progress further down speaks of
    // UpdateSideLines alone.
    m_shell = SShellRecord{};

    // The centre line moved by 3 along x and given a third point.
    CLine* centre = road->m_centreLine;
    const CVector3 shift(3, 0, 0);
    // The centre line now runs from (3, 0, 0) to (3, 0, 10), and the added point turns it towards
    // +x to (13, 0, 10).
    centre->Move(&shift);
    centre->AddNewPoint(13, 0, 10);
    centre->curveType = CLine::kNURBS;
    centre->PrepeareSplineData();
    road->UpdateSideLines();

    // Unlike SetLine, the update refits the existing lines, so IDs held elsewhere stay valid and
    // the world gains no line.
    EXPECT_EQ(road->m_centreLineID, ids[0]);
    EXPECT_EQ(road->m_sideLine1ID, ids[1]);
    EXPECT_EQ(road->m_sideLine2ID, ids[2]);
    EXPECT_EQ(WorldLineCount(), 4);
    ASSERT_EQ(road->m_sideLine1->GetPointNum(), 9);
    ASSERT_EQ(road->m_sideLine2->GetPointNum(), 9);
    EXPECT_EQ(road->m_sideLine1->curveType, CLine::kNURBS);
    EXPECT_EQ(road->m_sideLine2->curveType, CLine::kNURBS);
    EXPECT_GT(road->m_sideLine1->GetNURBSPointNum(), 0);
    EXPECT_TRUE(Near(PointOf(road->m_sideLine1, 0), V(1, 0, 0), 1e-5f));
    EXPECT_TRUE(Near(PointOf(road->m_sideLine2, 0), V(5, 0, 0), 1e-5f));
    EXPECT_TRUE(Near(PointOf(road->m_sideLine2, 8), V(13, 0, 8), 1e-5f));
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(PointOf(road->m_sideLine1, i).Distance(PointOf(road->m_sideLine2, i)), 4.0f, 1e-3f) << i;
    }
    EXPECT_TRUE(m_shell.shows.empty());

    // A centre line cut back to one point leaves one side point each.
    ASSERT_TRUE(centre->DeletePoint(2));
    ASSERT_TRUE(centre->DeletePoint(1));
    road->UpdateSideLines();
    EXPECT_EQ(road->m_sideLine1->GetPointNum(), 1);
    EXPECT_TRUE(Same(PointOf(road->m_sideLine1, 0), V(3, 0, 0)));
}

TEST_F(CRoadTest, UpdateSideLinesWithoutACentreLineDoesNothing) {
    CRoad* road = NewRoad();
    road->UpdateSideLines();
    EXPECT_EQ(WorldLineCount(), 0);
    CLine* source = WorldLine({V(0, 0, 0), V(0, 0, 10)});
    road->SetLine(source, 4.0f, &World());
    World().DeleteLine(road->m_sideLine1);  // the world clears the road's pointer
    road->UpdateSideLines();
    EXPECT_EQ(road->m_sideLine1, nullptr);
    // One segment gives 4 + 1 = 5 side points. The side line that was deleted is not created again
    // by the update.
    EXPECT_EQ(road->m_sideLine2->GetPointNum(), 5);
}

// ---- Polygons ----------------------------------------------------------------------------

// A straight road along +z at height 3 from z = 0 to z = 95, 10 wide.
class CRoadPolygonsTest : public CRoadTest {
protected:
    void SetUp() override {
        CRoadTest::SetUp();
        m_source = WorldLine({V(0, 3, 0), V(0, 3, 95)});
        m_road = NewRoad();
        m_road->SetLine(m_source, 10.0f, &World());
        // Drops the calls made by SetLine, so the tests count only those of SetRoadPolygons.
        m_shell = SShellRecord{};
    }

    CLine* m_source = nullptr;
    CRoad* m_road = nullptr;
};

TEST_F(CRoadPolygonsTest, RowsAndColumnsCoverTheRoadBetweenItsSideLines) {
    // In order: width, wanted row length, polygons across the road proper, percent of the width
    // for each roadside, polygons across each roadside, and the texture set.
    m_road->SetRoadPolygons(10.0f, 10.0f, 4, 10.0f, 2, nullptr);

    // 95 / 10 + 1 gives 10 rows; 2 + 4 + 2 polygons across.
    EXPECT_EQ(m_road->m_polygonsAcross, 8);
    ASSERT_EQ(m_road->m_polygonCount, 80);
    EXPECT_EQ(m_road->m_width, 10.0f);
    EXPECT_EQ(m_road->m_heightStep, 10.0f);
    EXPECT_EQ(m_road->m_polygonsNum, 4);
    EXPECT_EQ(m_road->m_roadsideWidthPercent, 10.0f);
    EXPECT_EQ(m_road->m_roadsidePolygonsNum, 2);
    EXPECT_EQ(m_road->m_stage, CRoad::kStageNew);  // the road tool sets the stage

    // Each roadside takes 10 percent of the edge-to-edge width in two parts,
    // the road proper 80 percent in four.
    const float x[9] = {-5, -4.5f, -4, -2, 0, 2, 4, 4.5f, 5};
    for (int r = 1; r <= 10; ++r) {
        // The rows are stretched evenly over the whole length, 95 / 10 = 9.5 each, so no short row
        // is left at the end.
        const float z0 = 9.5f * static_cast<float>(r - 1);
        const float z1 = 9.5f * static_cast<float>(r);
        for (int c = 0; c < 8; ++c) {
            // Polygons are stored row by row, and r counts from 1: row 2, column 3 is 1 x 8 + 3 =
            // 11.
            const int m = (r - 1) * 8 + c;
            ASSERT_EQ(m_road->GetRoadPolygon(m)->GetVertexNum(), 4);
            EXPECT_TRUE(Near(Corner(m_road, m, 0), V(x[c], 3, z0), 1e-4f)) << r << "," << c;
            EXPECT_TRUE(Near(Corner(m_road, m, 1), V(x[c], 3, z1), 1e-4f)) << r << "," << c;
            EXPECT_TRUE(Near(Corner(m_road, m, 2), V(x[c + 1], 3, z1), 1e-4f)) << r << "," << c;
            EXPECT_TRUE(Near(Corner(m_road, m, 3), V(x[c + 1], 3, z0), 1e-4f)) << r << "," << c;
            const CRoadPolygonInfo* info = m_road->GetRoadPolygonInfo(m);
            const std::int32_t rows[4] = {r - 1, r, r, r - 1};
            const int columns[4] = {c, c, c + 1, c + 1};
            for (int k = 0; k < 4; ++k) {
                EXPECT_EQ(info->m_cornerRow[k], rows[k]);
                EXPECT_EQ(info->m_cornerColumn[k], columns[k]);
            }
            // The outer edges are the first polygon of the first roadside and
            // the last of the second.
            const bool start = c == 0;
            const bool far = c == 7;
            EXPECT_EQ(info->m_onEdge, start || far ? 1 : 0) << c;
            EXPECT_EQ(info->m_cornerOnEdge[0], start ? 1 : 0);
            EXPECT_EQ(info->m_cornerOnEdge[1], start ? 1 : 0);
            EXPECT_EQ(info->m_cornerOnEdge[2], far ? 1 : 0);
            EXPECT_EQ(info->m_cornerOnEdge[3], far ? 1 : 0);
            EXPECT_EQ(m_road->GetRoadPolygon(m)->m_textureVertices, nullptr);  // no texture set
        }
    }
    EXPECT_EQ(m_road->GetRoadPolygon(80), nullptr);

    // One clip quad per row, the rows sharing their cross-sections.
    ASSERT_NE(m_road->m_clipPolygons, nullptr);
    ASSERT_EQ(m_road->m_clipPolygons->GetQuadNum(), 10);
    // Ten rows have 11 cross-sections of two vertices each, 22 in all; separate quads would need
    // 40.
    EXPECT_EQ(m_road->m_clipPolygons->GetVertexNum(), 22);
    CSpaceVertex quad[4];
    m_road->m_clipPolygons->GetQuad(3, quad);
    // Row 3 starts at 3 x 9.5 = 28.5 and ends at 38. A clip quad spans the full width, roadsides
    // included.
    EXPECT_TRUE(Near(quad[0], V(-5, 3, 28.5f), 1e-4f));
    EXPECT_TRUE(Near(quad[1], V(-5, 3, 38), 1e-4f));
    EXPECT_TRUE(Near(quad[2], V(5, 3, 38), 1e-4f));
    EXPECT_TRUE(Near(quad[3], V(5, 3, 28.5f), 1e-4f));

    // The lines rest at 8 samples per segment; one progress step per row.
    for (CLine* line : {m_road->m_centreLine, m_road->m_sideLine1, m_road->m_sideLine2}) {
        EXPECT_EQ(line->samplesPerSegment, 8);
    }
    EXPECT_EQ(m_shell.shows, (std::vector<int>{1, 0}));
    EXPECT_EQ(m_shell.pumps, 10);
    // One position when progress is shown and one for each of the ten rows; the last row reports 9
    // / 10.
    ASSERT_EQ(m_shell.positions.size(), 11u);
    EXPECT_EQ(m_shell.positions[10], 0.9f);
}

TEST_F(CRoadPolygonsTest, WithoutRoadsidesTheRoadProperCarriesTheEdges) {
    struct SCase {
        int polygonsNum;
        int roadsidePolygonsNum;
    };
    // The first case asks for 2 roadside polygons at 0 percent: without any roadside width that
    // number is ignored, and 3 polygons lie across, not 7.
    for (const SCase& c : {SCase{3, 2}, SCase{1, 0}}) {
        m_road->SetRoadPolygons(10.0f, 50.0f, c.polygonsNum, 0.0f, c.roadsidePolygonsNum, nullptr);
        ASSERT_EQ(m_road->m_polygonsAcross, c.polygonsNum);
        // 95 / 50 + 1 = 2.9 is cut to 2 rows, each 95 / 2 = 47.5 long.
        ASSERT_EQ(m_road->m_polygonCount, 2 * c.polygonsNum);
        for (int m = 0; m < m_road->m_polygonCount; ++m) {
            const int column = m % c.polygonsNum;
            const CRoadPolygonInfo* info = m_road->GetRoadPolygonInfo(m);
            // A row of one polygon marks it as the start edge only.
            const bool start = column == 0;
            const bool far = !start && column == c.polygonsNum - 1;
            EXPECT_EQ(info->m_onEdge, start || far ? 1 : 0);
            EXPECT_EQ(info->m_cornerOnEdge[1], start ? 1 : 0);
            EXPECT_EQ(info->m_cornerOnEdge[2], far ? 1 : 0);
        }
        EXPECT_TRUE(Near(Corner(m_road, 0, 0), V(-5, 3, 0), 1e-4f));
        EXPECT_TRUE(Near(Corner(m_road, c.polygonsNum - 1, 2), V(5, 3, 47.5f), 1e-4f));
    }
}

TEST_F(CRoadPolygonsTest, RoadEdgesFollowTheSideLines) {
    // Side line 2 moved out to x = 7: the cross-sections reach it, and the
    // road proper widens with them. Three rows, their cross-sections at z =
    // 0, 95 / 3, 2 x 95 / 3 and 95; the first one touches the side lines
    // only at their ends, which counts as no crossing.
    CLine* side2 = m_road->m_sideLine2;
    for (int i = 0; i < side2->GetPointNum(); ++i) {
        CSpaceVertex p = PointOf(side2, i);
        p.x = 7.0f;
        side2->SetPoint(i, &p);
    }
    // 95 / 40 + 1 = 3.375 gives 3 rows, and with 2 polygons across that makes 6.
    m_road->SetRoadPolygons(10.0f, 40.0f, 2, 0.0f, 1, nullptr);
    ASSERT_EQ(m_road->m_polygonCount, 6);
    const float z1 = 95.0f / 3.0f;
    EXPECT_TRUE(Near(Corner(m_road, 0, 0), V(-5, 3, 0), 1e-4f));
    EXPECT_TRUE(Near(Corner(m_road, 1, 3), V(5, 3, 0), 1e-4f));
    EXPECT_TRUE(Near(Corner(m_road, 0, 1), V(-5, 3, z1), 1e-4f));
    // From -5 to 7 the road is 12 wide, so two columns of 6 meet at x = 1.
    EXPECT_TRUE(Near(Corner(m_road, 0, 2), V(1, 3, z1), 1e-4f));
    EXPECT_TRUE(Near(Corner(m_road, 1, 2), V(7, 3, z1), 1e-4f));
    // Polygon 3 is row 1, column 1. Its near corner 3 must fall on the far corner 2 of polygon 1,
    // or a gap would open between the rows.
    EXPECT_TRUE(Near(Corner(m_road, 3, 3), V(7, 3, z1), 1e-4f));

    // A side line that the cross-sections do not reach leaves the edge at
    // half the width from the centre.
    for (int i = 0; i < side2->GetPointNum(); ++i) {
        CSpaceVertex p = PointOf(side2, i);
        p.x = 40.0f;
        side2->SetPoint(i, &p);
    }
    m_road->SetRoadPolygons(10.0f, 40.0f, 2, 0.0f, 1, nullptr);
    EXPECT_TRUE(Near(Corner(m_road, 1, 2), V(5, 3, z1), 1e-4f));
    // With the edge back at 5, the two columns meet halfway between -5 and 5.
    EXPECT_TRUE(Near(Corner(m_road, 0, 2), V(0, 3, z1), 1e-4f));
}

TEST_F(CRoadPolygonsTest, ATextureSetGivesEveryPolygonItsLayer) {
    // The set can only be opened from a path, so its text is first written to the test's temporary
    // folder.
    ASSERT_TRUE(m_files.Write("set.rd", "name, test\ntool, road\ntexturing, repeat\npart1 Asphalt.tga;\n"));
    CRoadTextureSet set;
    ASSERT_TRUE(set.Open(m_files.File("set.rd").c_str()));
    m_road->SetRoadPolygons(10.0f, 10.0f, 4, 10.0f, 2, &set);
    ASSERT_EQ(m_road->m_polygonCount, 80);
    // Samples the first polygon (row 0, column 0), the last (row 9, column 7) and two between
    // them: 5 is row 0, column 5, and 42 is row 5, column 2.
    for (int m : {0, 5, 42, 79}) {
        const int row = m / 8;
        const int column = m % 8;
        char name[260] = "";
        float u[4] = {};
        float v[4] = {};
        // The expected coordinates come from the set itself, so this checks that the road asks for
        // the right row and column and stores the answer unchanged, not how the set computes it.
        set.GetRoadPolygonTexture(row, column, 8, 4, 2, 0.1f, name, sizeof name, u, v);
        CPolygon* polygon = m_road->GetRoadPolygon(m);
        ASSERT_NE(polygon->m_textureVertices, nullptr);
        EXPECT_EQ(polygon->m_textureVertexCount, 4);
        EXPECT_EQ(polygon->GetTexture(0), nullptr);  // the world knows no such texture
        EXPECT_EQ(polygon->m_impositionModes[0], CPolygon::kImposeNormal);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(polygon->GetTextureVertex(0, static_cast<std::uint8_t>(k))->u, u[k]) << m << "," << k;
            EXPECT_EQ(polygon->GetTextureVertex(0, static_cast<std::uint8_t>(k))->v, v[k]) << m << "," << k;
        }
    }
}

TEST_F(CRoadPolygonsTest, DegenerateInputGivesFiniteGeometryOrNothing) {
    m_road->SetRoadPolygons(10.0f, 10.0f, 4, 10.0f, 2, nullptr);
    // The valid build gives the refused calls something to lose: pointer, count and row length
    // must all stay as they are.
    CPolygon* const old = m_road->m_polygons;

    // A zero height step, no road polygons or no roadside polygons under a
    // roadside width leave the road as it was.
    m_road->SetRoadPolygons(10.0f, 0.0f, 4, 10.0f, 2, nullptr);
    m_road->SetRoadPolygons(10.0f, 10.0f, 0, 10.0f, 2, nullptr);
    m_road->SetRoadPolygons(10.0f, 10.0f, 4, 10.0f, 0, nullptr);
    EXPECT_TRUE(Logged("Error: CRoad :: SetRoadPolygons() = NULL "));
    EXPECT_EQ(m_road->m_polygons, old);
    EXPECT_EQ(m_road->m_polygonCount, 80);
    EXPECT_EQ(m_road->m_heightStep, 10.0f);

    // A zero width: every corner on the centre line.
    m_road->SetRoadPolygons(0.0f, 10.0f, 4, 10.0f, 2, nullptr);
    // The number of rows depends on the length and the row length, not on the width, so there are
    // still 80 polygons, all without area.
    ASSERT_EQ(m_road->m_polygonCount, 80);
    for (int m = 0; m < 80; ++m) {
        for (int k = 0; k < 4; ++k) EXPECT_TRUE(IsFinite(Corner(m_road, m, k))) << m;
    }
    // Polygon 9 is row 1, column 1, well away from the ends. The side lines are still 5 to each
    // side, but cross-sections of zero width don't reach them.
    EXPECT_EQ(Corner(m_road, 9, 2).x, 0.0f);

    // A road of no length: one row, finite.
    CLine* point = WorldLine({V(1, 2, 3), V(1, 2, 3)});
    CRoad* other = NewRoad();
    other->SetLine(point, 6.0f, &World());
    for (CLine* line : {other->m_centreLine, other->m_sideLine1, other->m_sideLine2}) {
        for (int i = 0; i < line->GetPointNum(); ++i) EXPECT_TRUE(IsFinite(PointOf(line, i)));
    }
    other->SetRoadPolygons(6.0f, 10.0f, 2, 0.0f, 1, nullptr);
    ASSERT_EQ(other->m_polygonCount, 2);
    for (int m = 0; m < 2; ++m) {
        for (int k = 0; k < 4; ++k) EXPECT_TRUE(IsFinite(Corner(other, m, k))) << m;
    }

    // A road without lines has nothing to cut.
    CRoad* bare = NewRoad();
    bare->SetRoadPolygons(6.0f, 10.0f, 2, 0.0f, 1, nullptr);
    EXPECT_EQ(bare->m_polygons, nullptr);
    EXPECT_EQ(bare->m_clipPolygons, nullptr);
}

TEST_F(CRoadPolygonsTest, AFailedRebuildKeepsTheOldPolygons) {
    m_road->SetRoadPolygons(10.0f, 10.0f, 4, 10.0f, 2, nullptr);
    CPolygon* const polygons = m_road->m_polygons;
    CMeshBuilder* const clip = m_road->m_clipPolygons;
    const CSpaceVertex corner = Corner(m_road, 17, 2);

    bool succeeded = false;
    for (int pass = 0; pass < 2000 && !succeeded; ++pass) {
        InjectAllocationFailure(pass);
        // These values would give 95 / 20 + 1 = 5 rows of 2, so a count of 80 after a failed pass
        // can only be the old one.
        m_road->SetRoadPolygons(8.0f, 20.0f, 2, 0.0f, 1, nullptr);
        InjectAllocationFailure(-1);
        // The old polygons are not released until the new ones are complete, so success shows as a
        // different address.
        succeeded = m_road->m_polygons != polygons;
        if (succeeded) break;
        ASSERT_TRUE(Logged("Error: CRoad :: SetRoadPolygons() = NULL ")) << pass;
        ASSERT_EQ(m_road->m_clipPolygons, clip) << pass;
        ASSERT_EQ(m_road->m_polygonCount, 80) << pass;
        ASSERT_EQ(m_road->m_width, 10.0f) << pass;
        ASSERT_EQ(m_road->m_polygonsAcross, 8) << pass;
        ASSERT_TRUE(Same(Corner(m_road, 17, 2), corner)) << pass;
        ASSERT_EQ(m_road->m_centreLine->samplesPerSegment, 8) << pass;
        ASSERT_EQ(m_shell.shows.size() % 2, 0u) << pass;  // the progress window never stays up
    }
    EXPECT_TRUE(succeeded);
    EXPECT_EQ(m_road->m_polygonCount, 10);
    EXPECT_EQ(m_road->m_width, 8.0f);
}

TEST_F(CRoadPolygonsTest, WhileRowsArePumpedTheRoadKeepsItsOldPolygons) {
    m_road->SetRoadPolygons(10.0f, 10.0f, 4, 10.0f, 2, nullptr);
    CPolygon* const old = m_road->m_polygons;
    // Set after the first build, so it runs only during the second, once per row, and has to find
    // the first build untouched each time.
    m_shell.onPump = [&] {
        EXPECT_EQ(m_road->m_polygons, old);
        EXPECT_EQ(m_road->m_polygonCount, 80);
    };
    m_road->SetRoadPolygons(10.0f, 20.0f, 4, 0.0f, 2, nullptr);
    // 95 / 20 + 1 = 5 rows of 4; the 2 roadside polygons don't count at 0 percent.
    EXPECT_EQ(m_road->m_polygonCount, 20);
}

TEST_F(CRoadPolygonsTest, DestroyingARoadDeletesItsThreeLines) {
    m_road->SetRoadPolygons(10.0f, 10.0f, 4, 10.0f, 2, nullptr);
    CRoad* other = NewRoad();
    other->SetLine(m_source, 5.0f, &World());
    // Each road has a centre line of its own even though both were made from the same source: 1 +
    // 3 + 3 = 7.
    EXPECT_EQ(WorldLineCount(), 7);
    const std::uint64_t otherCentre = other->m_centreLineID;
    EXPECT_TRUE(World().DeleteRoad(m_road));
    // Only the deleted road's three lines go. The shared source and the other road's lines must
    // stay, as the next two checks confirm.
    EXPECT_EQ(WorldLineCount(), 4);
    EXPECT_EQ(World().lineList->GetFirst(), m_source);
    EXPECT_NE(World().FindLineByID(static_cast<std::uint32_t>(otherCentre), 0), nullptr);
    // The other road was never cut into polygons, so nothing of these classes may remain, although
    // that road is still alive.
    EXPECT_EQ(CClassHeap<CPolygon>::LiveBlocks(), 0);
    EXPECT_EQ(CClassHeap<CMeshBuilder>::LiveBlocks(), 0);

    // A road never given lines deletes none.
    CRoad* bare = NewRoad();
    EXPECT_TRUE(World().DeleteRoad(bare));
    EXPECT_EQ(WorldLineCount(), 4);
}

}  // namespace
