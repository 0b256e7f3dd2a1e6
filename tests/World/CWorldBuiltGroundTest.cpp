// The ground a builder's object hid, found again when no record of it is
// left (the world was opened from its files since): the hidden polygons that
// stay, seen from above under the object the delete takes whole and under
// nothing that stays.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "WJEngine2/Curves/CPaintTool.h"
#include "WJEngine2/Modelling/CRoadTool.h"
#include "tests/World/WorldFixture.h"
#include "tests/support/FakeShell.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldFixtures.h"

namespace {

// An 8 x 8 ground of unit quads from (0, 0); a 2 x 2 object over the
// ground's (2..4, 2..4), raised as a builder's mountain stands; a unit
// square object over (3..4, 3..4) that stays (another builder's).
class UnrecordedGroundTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_ground = Square(0.0f, 0.0f, 8.0f, 8);
        m_made = Square(2.0f, 2.0f, 2.0f, 2, 0.5f);
        m_other = Square(3.0f, 3.0f, 1.0f, 1, 0.25f);
        ASSERT_NE(m_ground, nullptr);
        ASSERT_NE(m_made, nullptr);
        ASSERT_NE(m_other, nullptr);
    }
    CWJObject* Square(float x, float z, float size, int cells, float lift = 0.0f) {
        CWJObject* object = m_world.CreateNewWJObject();
        CPatch* patch = AddSquarePatch(m_world, object, x, z, size, cells);
        if (patch == nullptr) return nullptr;
        CPolygonsGrid* grid = patch->GetPolygonsGrid();
        for (int i = 0; i < grid->GetVertexNum(); ++i) grid->GetVertex(i)->y += lift;
        grid->CalcGeometry();
        object->CalcGeometry();
        m_world.CalcWJObjectNum();
        return object;
    }
    // The ground quad over the unit square from (x, z).
    CPolygon* GroundQuad(int x, int z) const {
        CPolygonsGrid* grid = MainGrid(m_ground);
        for (int i = 0; i < grid->GetPolygonNum(); ++i) {
            CPolygon* polygon = grid->GetPolygon(i);
            if (std::floor(polygon->m_centre.x) == x && std::floor(polygon->m_centre.z) == z) return polygon;
        }
        return nullptr;
    }
    std::set<std::pair<int, int>> Hidden() const {
        std::set<std::pair<int, int>> hidden;
        CPolygonsGrid* grid = MainGrid(m_ground);
        for (int i = 0; i < grid->GetPolygonNum(); ++i) {
            const CPolygon* polygon = grid->GetPolygon(i);
            if (polygon->m_closed != 0)
                hidden.emplace(static_cast<int>(std::floor(polygon->m_centre.x)),
                               static_cast<int>(std::floor(polygon->m_centre.z)));
        }
        return hidden;
    }

    CWorld m_world;
    CWJObject* m_ground = nullptr;
    CWJObject* m_made = nullptr;
    CWJObject* m_other = nullptr;
};

TEST_F(UnrecordedGroundTest, TheHiddenGroundUnderTheObjectAndNothingElseIsFoundAndShown) {
    using Quads = std::set<std::pair<int, int>>;
    const struct {
        const char* what;
        Quads hidden;                  // the ground quads hidden, by lower corner
        bool whole;                    // the object selected as a whole
        bool recorded;                 // a mountain element names it
        Quads shown;                   // what showing the found ground leaves hidden
    } cases[] = {
        {"under the object: found; under the other too or away from it: kept",
         {{2, 2}, {3, 2}, {2, 3}, {3, 3}, {6, 6}}, true, false, {{3, 3}, {6, 6}}},
        {"nothing hidden under it", {{6, 6}, {0, 0}}, true, false, {{6, 6}, {0, 0}}},
        {"its own record tells", {{2, 2}, {3, 2}}, true, true, {{2, 2}, {3, 2}}},
        {"only a part of it selected", {{2, 2}, {3, 2}}, false, false, {{2, 2}, {3, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < MainGrid(m_ground)->GetPolygonNum(); ++i) MainGrid(m_ground)->GetPolygon(i)->m_closed = 0;
        for (auto [x, z] : c.hidden) {
            ASSERT_NE(GroundQuad(x, z), nullptr);
            GroundQuad(x, z)->m_closed = 1;
        }
        m_world.UnselectAll();
        if (c.whole) {
            m_made->m_selectedOwn = 1;
        } else {
            MainGrid(m_made)->GetPolygon(0)->SetSelected(1);
        }
        m_world.UpdateSelectionFlags();
        ASSERT_EQ(m_world.GetSelectedWJObjectNum(), 1);
        CMountain* element = c.recorded ? m_world.CreateNewMountain() : nullptr;
        if (element != nullptr) element->m_object = m_made;

        const std::unique_ptr<CPaintTool> found = m_world.FindUnrecordedGroundUnderSelection();
        EXPECT_EQ(found != nullptr, c.shown != c.hidden);
        m_world.ShowRecordedGround(found.get());
        EXPECT_EQ(Hidden(), c.shown);
        if (element != nullptr) m_world.DeleteMountain(element);
    }
}

}  // namespace

// ---- Roads built and deleted in any order --------------------------------------------

namespace {

// A run of the seeded road test: its tile and the roads it builds.
struct SRoadRun {
    const char* what;
    float tile;
    int cells;
    int steps;
    float pointLow, pointHigh;    // the point roads run through
    float middleLow, middleHigh;  // the middle of a road across the tile
    float bend;
    float lengthLow, lengthHigh;  // half a road's length
    std::vector<unsigned> seeds;
};

// A square tile of polygons, made as a new big world makes it, in a project
// of one block. Roads are built with the Road panel's steps
// (width as typed, the other fields as the panel starts, its four stages,
// Apply) and deleted as the view's right-click menu deletes a road picked
// and selected by its name (the question about ground no record tells of,
// with the count of what the delete shows, answered Yes); saves and reopens
// go through the world's own files.
class RoadCoverTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(m_log.Dir().File("Temp"));
        ASSERT_NO_FATAL_FAILURE(NewTile());
    }

    // A new project folder with the tile, opened.
    void NewTile() {
        m_folder = m_dir.File("tile" + std::to_string(++m_tiles));
        std::filesystem::create_directories(m_folder);
        CWorld source;
        CWJObject* tile = source.CreateNewWJObject();
        ASSERT_NE(tile, nullptr);
        tile->m_objectType = CWJObject::kLandscape;
        tile->m_blockNumber = 0;
        tile->SetName("tile");
        ASSERT_NE(AddSquarePatch(source, tile, 0.0f, 0.0f, m_tile, m_cells), nullptr);
        tile->CalcPatchNum();
        tile->CalcGeometry();
        source.CalcWJObjectNum();
        ASSERT_EQ(source.SaveTo((m_folder + "/cover0.wjo").c_str(), 0), 1);
        ASSERT_EQ(source.SaveWorldEnvironment((m_folder + "/cover.we").c_str()), 1);
        CWorldProject project;
        ASSERT_TRUE(project.SetProjectName("cover"));
        ASSERT_EQ(project.AddWJO("cover0.wjo", 0), 1);
        project.SetWJOLoadFlag(0, 1);
        ASSERT_TRUE(project.SaveTo((m_folder + "/cover.wld").c_str()));
        ASSERT_NO_FATAL_FAILURE(Reopen());
    }

    CWorld& World() const { return *m_world; }
    CWJObject* Tile() const { return World().GetWJObject(0); }

    // File > Open in current of the project: a new world opened from the
    // files.
    void Reopen() {
        m_world = std::make_unique<CWorld>();
        m_tool.m_world = m_world.get();
        m_tool.m_line = nullptr;
        m_tool.m_roadNum = 0;
        ASSERT_EQ(m_world->OpenProject((m_folder + "/cover.wld").c_str(), m_folder.c_str()), 1);
        ASSERT_NE(Tile(), nullptr);
        ASSERT_EQ(Tile()->m_objectType, CWJObject::kLandscape);
    }
    void SaveAndReopen() {
        ASSERT_EQ(m_world->SaveProject(), 1);
        ASSERT_NO_FATAL_FAILURE(Reopen());
    }

    // The tile's ground bit for bit.
    SGridGround GroundNow() const {
        SGridGround ground;
        AddGridGround(*MainGrid(Tile()), ground);
        return ground;
    }
    // The tile seen from above at points half a metre apart, its ground
    // and the roads' polygons. A point within a millimetre of a shown
    // polygon's outline is passed by: the cut computes the points it puts
    // on the road's outline in single precision, so such a point may fall
    // on either side of the outline. That is far less than the cut's own
    // snapping (a quarter of a decimetre onto the outline's corners, 0.085 m
    // onto its edges), so a sliver the cut leaves along an outline is not
    // passed by.
    ShownCover Cover() const {
        std::vector<const CPolygonsGrid*> roads;
        for (int o = 1; o < World().GetWJObjectNum(); ++o) roads.push_back(MainGrid(World().GetWJObject(o)));
        return ShownCoverFromAbove(MainGrid(Tile()), roads, 0.5, 0.001);
    }
    // The middle of a shown polygon of the road's objects.
    CSpaceVertex SpotOn(const std::string& name) const {
        for (int o = 0; o < World().GetWJObjectNum(); ++o) {
            const CWJObject* object = World().GetWJObject(o);
            if (object->GetName() == nullptr || name != object->GetName()) continue;
            const CPolygonsGrid* grid = MainGrid(object);
            for (int i = grid->GetPolygonNum() / 2; i < grid->GetPolygonNum(); ++i)
                if (grid->GetPolygon(i)->m_closed == 0) return grid->GetPolygon(i)->m_centre;
        }
        return WorldPoint(m_tile / 2, 0.0f, m_tile / 2);
    }

    // A road along the points; the name its objects share.
    std::string BuildRoad(const std::vector<CSpaceVertex>& points, float width) {
        CLine* line = AddWorldLine(World(), points);
        m_tool.m_width = width;
        m_tool.m_depth = 32.0f;
        m_tool.m_heightStep = 4.0f;
        m_tool.m_polygonsNum = 2;
        m_tool.m_roadsidePolygonsNum = 2;
        m_tool.m_roadsideWidth = 0.0f;
        m_tool.m_roadsideSlopeExponent = 3.0f;
        m_tool.m_line = line;
        if (m_tool.OnCreateSideLines() == nullptr) return "";
        m_tool.OnUpdateSideLines();
        m_tool.OnCreateRoad();
        m_tool.OnDeleteSideLines();
        for (int o = 0; o < World().GetWJObjectNum(); ++o) {
            CWJObject* object = World().GetWJObject(o);
            if (object == nullptr || object->m_sourceMark == 0) continue;
            for (int p = 0; p < object->GetPatchNum(); ++p) {
                CPatch* patch = object->GetPatch(p);
                if (patch->m_sourceMark != 0 && patch->m_mode == 2) patch->SwitchToMode(1, 1);
            }
            object->CalcGeometry();
        }
        m_tool.m_roadNum = 0;
        const CWJObject* last = World().GetWJObject(World().GetWJObjectNum() - 1);
        return last != nullptr && last->m_objectType == CWJObject::kRoad ? last->GetName() : "";
    }
    // The road's objects selected by their name and deleted.
    void DeleteRoad(const std::string& name) {
        World().UnselectAll();
        for (int o = 0; o < World().GetWJObjectNum(); ++o) {
            CWJObject* object = World().GetWJObject(o);
            if (object->GetName() != nullptr && name == object->GetName()) {
                object->m_selectedOwn = 1;
                object->UpdateSelectionFlag();
            }
        }
        const std::unique_ptr<CPaintTool> unrecorded = World().FindGroundTheDeleteShows();
        if (unrecorded != nullptr) {
            EXPECT_EQ(World().DeleteSelectedShowingUnrecordedGround(), unrecorded->m_polygonFill)
                << "the question offers what the delete shows";
        } else {
            World().DeleteSelected();
        }
    }

    // On a new tile of the run, the steps the seed chooses, then the roads
    // left deleted, the tile's cover checked after each.
    void RunRoads(const SRoadRun& run, unsigned seed) {
        m_tile = run.tile;
        m_cells = run.cells;
        ASSERT_NO_FATAL_FAILURE(NewTile());
        std::mt19937 random(seed);
        const auto uniform = [&](float low, float high) {
            return std::uniform_real_distribution<float>(low, high)(random);
        };
        const SGridGround start = GroundNow();
        std::vector<std::string> roads;
        std::string history;
        bool reopenedWithRoads = false;
        const CSpaceVertex point =
            WorldPoint(uniform(run.pointLow, run.pointHigh), 0.0f, uniform(run.pointLow, run.pointHigh));
        for (int step = 0; step < run.steps; ++step) {
            const int choice = static_cast<int>(random() % 6);
            if ((choice < 3 && roads.size() < 4) || roads.empty()) {
                // A road of three points: through the point, across the tile,
                // or across a road built before.
                const int kind = static_cast<int>(random() % 3);
                CSpaceVertex middle = point;
                if (kind == 1)
                    middle = WorldPoint(uniform(run.middleLow, run.middleHigh), 0.0f,
                                        uniform(run.middleLow, run.middleHigh));
                if (kind == 2 && !roads.empty()) middle = SpotOn(roads[random() % roads.size()]);
                const float angle = uniform(0.0f, 3.14159265f);
                const float bend = uniform(-run.bend, run.bend);
                const float dx = std::cos(angle), dz = std::sin(angle);
                const float length = uniform(run.lengthLow, run.lengthHigh);
                const std::vector<CSpaceVertex> points = {
                    WorldPoint(middle.x - dx * length, 0.0f, middle.z - dz * length),
                    WorldPoint(middle.x - dz * bend, 0.0f, middle.z + dx * bend),
                    WorldPoint(middle.x + dx * length, 0.0f, middle.z + dz * length)};
                const float width = uniform(4.0f, 8.0f);
                const std::string name = BuildRoad(points, width);
                ASSERT_FALSE(name.empty()) << history;
                roads.push_back(name);
                char text[260];
                std::snprintf(text, sizeof text, "build %s (%.9g,%.9g)-(%.9g,%.9g)-(%.9g,%.9g) width %.9g; ",
                              name.c_str(), points[0].x, points[0].z, points[1].x, points[1].z, points[2].x,
                              points[2].z, width);
                history += text;
            } else if (choice < 5) {
                const std::size_t which = random() % roads.size();
                ASSERT_NO_FATAL_FAILURE(DeleteRoad(roads[which]));
                history += "delete " + roads[which] + "; ";
                roads.erase(roads.begin() + static_cast<std::ptrdiff_t>(which));
            } else {
                ASSERT_NO_FATAL_FAILURE(SaveAndReopen());
                reopenedWithRoads = reopenedWithRoads || !roads.empty();
                history += "save and reopen; ";
            }
            const ShownCover cover = Cover();
            ASSERT_TRUE(cover.Whole()) << "after " << history << "\n" << cover;
        }
        while (!roads.empty()) {
            ASSERT_NO_FATAL_FAILURE(DeleteRoad(roads.back()));
            history += "delete " + roads.back() + "; ";
            roads.pop_back();
            const ShownCover cover = Cover();
            ASSERT_TRUE(cover.Whole()) << "after " << history << "\n" << cover;
        }
        if (!reopenedWithRoads) {
            EXPECT_TRUE(GroundNow() == start) << "the ground is not given back exactly after " << history;
        }
    }

    LogCapture m_log;
    FakeShell m_shell;
    TempDir m_dir;
    std::string m_folder;
    int m_tiles = 0;
    float m_tile = 60.0f;
    int m_cells = 10;
    std::unique_ptr<CWorld> m_world;
    CRoadTool m_tool;
};

// The seeded runs: the small tile and the larger one.
const SRoadRun kRoadRuns[] = {
    {"60 m tile", 60.0f, 10, 8, 24.0f, 36.0f, 18.0f, 42.0f, 3.0f, 14.0f, 22.0f, {1u, 2u, 3u, 4u, 17u, 23u}},
    {"96 m tile", 96.0f, 16, 9, 40.0f, 56.0f, 30.0f, 66.0f, 4.0f, 22.0f, 34.0f,
     {7u, 8u, 9u, 10u, 11u, 12u, 13u, 14u, 15u, 16u}},
};

// Roads built and deleted in random orders on the tile: through one point,
// across the tile, across a road already built (also one built before the
// last save and reopen), with saves and reopens between; after every step
// the tile is covered exactly once. A run whose roads all went while no
// reopen came between gives the ground back exactly. Two tiles: a small one
// of short roads, and a larger one of longer roads that cross more often.
// The seed of a run that fails is in its message.
TEST_F(RoadCoverTest, RoadsBuiltAndDeletedInAnyOrderCoverTheTileExactlyOnce) {
    for (const SRoadRun& run : kRoadRuns) {
        for (const unsigned seed : run.seeds) {
            SCOPED_TRACE(std::string(run.what) + ", seed " + std::to_string(seed));
            RunRoads(run, seed);
        }
    }
}

// The same runs on many more seeds on each tile: WJ_ROAD_COVER_SEEDS=N runs
// seeds 1 to N, =A-B seeds A to B (so that several processes can share a
// long run); WJ_ROAD_COVER_TILE=60 or 96 runs only that tile. Too long for
// every test run, so it runs only when WJ_ROAD_COVER_SEEDS is set. Prints
// the seeds that fail and their count per tile.
TEST_F(RoadCoverTest, LongRunOnManySeeds) {
    const char* range = std::getenv("WJ_ROAD_COVER_SEEDS");
    unsigned first = 1, last = 0;
    if (range != nullptr && std::sscanf(range, "%u-%u", &first, &last) != 2) {
        first = 1;
        last = static_cast<unsigned>(std::strtoul(range, nullptr, 10));
    }
    if (first == 0 || last < first) GTEST_SKIP() << "set WJ_ROAD_COVER_SEEDS to N or A-B to run";
    const ::testing::TestResult& result = *::testing::UnitTest::GetInstance()->current_test_info()->result();
    const char* tile = std::getenv("WJ_ROAD_COVER_TILE");
    for (const SRoadRun& run : kRoadRuns) {
        if (tile != nullptr && std::strtof(tile, nullptr) != run.tile) continue;
        std::string failed;
        unsigned failures = 0;
        for (unsigned seed = first; seed <= last; ++seed) {
            SCOPED_TRACE(std::string(run.what) + ", seed " + std::to_string(seed));
            const int before = result.total_part_count();
            RunRoads(run, seed);
            if (result.total_part_count() != before) {
                ++failures;
                failed += " " + std::to_string(seed);
            }
        }
        std::printf("%s: %u of seeds %u to %u fail:%s\n", run.what, failures, first, last, failed.c_str());
    }
}

// Sequences of the seeded runs on the small tile, to the last digit, in
// which a cut left a piece of ground shown under its road: a tile corner
// that keeps its place (it holds another piece's corner on its edge) lay a
// millimetre or two across the road's side or across the edge between two
// of its rows, the division left the sliver beyond uncut, and the piece
// stayed though all of it but that sliver lay under the road. And one in
// which another road's polygon, which no cut divides, lies a little across
// the outline of a road built over it: it stays, or the ground under its
// edge would be bare. The tile is covered exactly once after every step.
TEST_F(RoadCoverTest, GroundGoesUnderARoadByWhereItLiesNotByACornerJustAcrossTheOutline) {
    struct SStep {
        char what;  // 'b' build, 'd' delete the road built in step `road`, 'r' save and reopen
        std::vector<CSpaceVertex> points;
        float width;
        int road;
    };
    const auto build = [](float x0, float z0, float x1, float z1, float x2, float z2, float width) {
        return SStep{'b', {WorldPoint(x0, 0.0f, z0), WorldPoint(x1, 0.0f, z1), WorldPoint(x2, 0.0f, z2)}, width, 0};
    };
    const auto remove = [](int road) { return SStep{'d', {}, 0.0f, road}; };
    const SStep reopen{'r', {}, 0.0f, 0};
    const SStep road2 =
        build(51.1230087f, 15.0780401f, 31.9195175f, 23.2382088f, 13.5466003f, 33.1275139f, 4.71981812f);
    const SStep road3 =
        build(44.1537857f, 11.9088745f, 33.7279625f, 25.5600662f, 20.780756f, 36.8482285f, 7.12177753f);
    const struct {
        const char* what;
        std::vector<SStep> steps;
    } rows[] = {
        {"across the edge between two rows", {road2, road3}},
        {"across the edge between two rows, where a road was deleted before",
         {build(37.0470428f, 9.20858765f, 32.1034279f, 29.5548782f, 22.9174633f, 48.370533f, 7.28652f), remove(0),
          road2, road3}},
        {"across the road's side",
         {build(2.54206467f, 13.0065861f, 21.6184673f, 19.0567055f, 39.9045334f, 27.1889172f, 5.14333916f),
          build(39.1521072f, 11.3150024f, 36.0406914f, 25.3832474f, 31.9858932f, 39.2091293f, 5.81092167f),
          build(55.7267838f, 18.3049355f, 37.8723869f, 28.5637493f, 22.0881367f, 41.7879715f, 4.71347427f),
          build(17.5792675f, 4.4701004f, 24.5679741f, 17.1154423f, 26.4961948f, 31.4342651f, 4.46668291f), remove(2),
          build(53.7006836f, 19.6240444f, 35.577755f, 25.290226f, 17.4373188f, 30.9000874f, 7.12908554f), remove(3),
          build(48.0440025f, 8.25773621f, 32.1490173f, 23.1345806f, 18.4303017f, 40.0392532f, 7.74483299f)}},
        {"across the road's side, on ground reopened roads gave back",
         {build(41.3589706f, 18.6568031f, 27.5555019f, 24.1937771f, 14.5193987f, 31.3529549f, 7.66415071f),
          build(15.9134035f, 5.68172836f, 26.0908489f, 22.8575325f, 34.0989037f, 41.145771f, 4.00898075f), reopen,
          remove(0), reopen, remove(1),
          build(49.2037277f, 22.9534149f, 28.0304756f, 25.9511681f, 6.67463875f, 27.0563431f, 4.28079319f)}},
        {"another road's polygon just across the outline",
         {build(45.288681f, 12.7070923f, 32.7603455f, 24.0843258f, 23.1535034f, 38.0166321f, 5.48825359f),
          build(49.7114906f, 14.0780058f, 32.6908607f, 23.2611713f, 18.7306938f, 36.6457176f, 5.58227825f),
          build(19.6598473f, 12.477952f, 34.9517479f, 23.9814644f, 48.2287865f, 37.7616425f, 5.02396965f),
          build(28.9982071f, 9.35700035f, 36.5099449f, 24.6149368f, 39.4439774f, 41.3667221f, 5.20174599f), remove(1),
          build(19.657938f, 12.5579395f, 36.582737f, 25.6523571f, 55.2896805f, 36.0428848f, 5.15228748f)}},
    };
    // Each row to its end or its first failure.
    for (const auto& row : rows) [&] {
        SCOPED_TRACE(row.what);
        ASSERT_NO_FATAL_FAILURE(NewTile());
        std::vector<std::string> names(row.steps.size());
        for (std::size_t k = 0; k < row.steps.size(); ++k) {
            SCOPED_TRACE("step " + std::to_string(k));
            const SStep& step = row.steps[k];
            if (step.what == 'b') {
                names[k] = BuildRoad(step.points, step.width);
                ASSERT_FALSE(names[k].empty());
            } else if (step.what == 'd') {
                ASSERT_NO_FATAL_FAILURE(DeleteRoad(names[static_cast<std::size_t>(step.road)]));
            } else {
                ASSERT_NO_FATAL_FAILURE(SaveAndReopen());
            }
            const ShownCover cover = Cover();
            ASSERT_TRUE(cover.Whole()) << cover;
        }
    }();
}

// Two roads, the second across the first: each cut leaves the tile's ground
// with no two vertices at one point (the pieces meet at shared corners), and
// deleting the second gives back the ground exactly as the first left it,
// vertex for vertex. A pair of vertices left at one point would be merged
// by the next polygon deleted from the grid, renumbering the ground the
// first road's cut left.
TEST_F(RoadCoverTest, DeletingTheLaterOfTwoCrossingRoadsGivesBackTheGroundTheFirstLeft) {
    m_tile = 96.0f;
    m_cells = 16;
    const float mid = 48.0f, half = 36.0f, diagonal = half * std::sqrt(0.5f);
    const struct {
        const char* what;
        std::vector<CSpaceVertex> first, second;
    } rows[] = {
        {"along x, then along z",
         {WorldPoint(mid - half, 0.0f, 30.0f), WorldPoint(mid, 0.0f, 30.0f), WorldPoint(mid + half, 0.0f, 30.0f)},
         {WorldPoint(mid, 0.0f, mid - half), WorldPoint(mid, 0.0f, mid), WorldPoint(mid, 0.0f, mid + half)}},
        {"along z, then across it on a bend",
         {WorldPoint(40.0f, 0.0f, mid - half), WorldPoint(40.0f, 0.0f, mid), WorldPoint(40.0f, 0.0f, mid + half)},
         {WorldPoint(mid - diagonal, 0.0f, mid - diagonal), WorldPoint(mid - 2.0f, 0.0f, mid + 2.0f),
          WorldPoint(mid + diagonal, 0.0f, mid + diagonal)}},
    };
    const auto coinciding = [this] {
        const CPolygonsGrid& grid = *MainGrid(Tile());
        std::set<std::tuple<float, float, float>> places;
        int pairs = 0;
        for (int v = 0; v < grid.GetVertexNum(); ++v) {
            const CSpaceVertex& at = *grid.GetVertex(v);
            pairs += places.insert({at.x, at.y, at.z}).second ? 0 : 1;
        }
        return pairs;
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_NO_FATAL_FAILURE(NewTile());
        const SGridGround start = GroundNow();
        const std::string first = BuildRoad(row.first, 6.0f);
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(coinciding(), 0) << "vertices at one point after the first cut";
        const SGridGround firstOnly = GroundNow();
        const std::string second = BuildRoad(row.second, 5.0f);
        ASSERT_FALSE(second.empty());
        EXPECT_EQ(coinciding(), 0) << "vertices at one point after the second cut";
        ASSERT_NO_FATAL_FAILURE(DeleteRoad(second));
        EXPECT_TRUE(GroundNow() == firstOnly) << "the ground the first road left";
        EXPECT_TRUE(Cover().Whole()) << Cover();
        ASSERT_NO_FATAL_FAILURE(DeleteRoad(first));
        EXPECT_TRUE(GroundNow() == start) << "the tile as it was";
    }
}

// The ground a reopened road hid, shown again by its delete (Yes to the
// question) after a road built across it since went too, is drawn as the
// tile was: at every corner of the tile's shown polygons the drawn and base
// normals, the shading offsets and the first layer's texture and coordinates
// are those of the tile at that place, also after a save and reopen. The
// tile's normals, offsets and coordinates vary evenly over it, so that what
// a piece of it holds anywhere is known.
TEST_F(RoadCoverTest, GroundShownAgainAfterAReopenIsDrawnAsTheTileWas) {
    const auto normalAt = [](double x, double z) {
        CVector3 n(static_cast<float>(0.05 + 0.002 * x), 1.0f, static_cast<float>(-0.03 + 0.001 * z));
        n.Normalize();
        return n;
    };
    const auto offsetAt = [](double x, double z) {
        return CVector3(static_cast<float>(0.1 - 0.001 * z), 0.0f, static_cast<float>(0.002 * x));
    };
    CPolygonsGrid* tile = MainGrid(Tile());
    for (int v = 0; v < tile->GetVertexNum(); ++v) {
        const CSpaceVertex& at = *tile->GetVertex(v);
        *tile->GetVertexNormal(v) = normalAt(at.x, at.z);
        *tile->GetVertexBaseNormal(v) = normalAt(at.x, at.z);
        *tile->GetVertexNormalOffset(v) = offsetAt(at.x, at.z);
    }
    for (int i = 0; i < tile->GetPolygonNum(); ++i) tile->GetPolygon(i)->SetTextureName(0, "grass.tga");
    // The first layer's coordinates at a place: those of the tile's cell
    // there, even over the cell.
    struct SCell {
        double minX, maxX, minZ, maxZ;
        CTextureVertex at[2][2];  // [x max][z max]
    };
    std::vector<SCell> cells;
    for (int i = 0; i < tile->GetPolygonNum(); ++i) {
        const CPolygon* polygon = tile->GetPolygon(i);
        SCell cell = {1e30, -1e30, 1e30, -1e30, {}};
        for (int k = 0; k < polygon->GetVertexNum(); ++k) {
            const CSpaceVertex* v = polygon->GetSpaceVertex(k);
            cell.minX = std::fmin(cell.minX, v->x), cell.maxX = std::fmax(cell.maxX, v->x);
            cell.minZ = std::fmin(cell.minZ, v->z), cell.maxZ = std::fmax(cell.maxZ, v->z);
        }
        for (int k = 0; k < polygon->GetVertexNum(); ++k) {
            const CSpaceVertex* v = polygon->GetSpaceVertex(k);
            const bool right = cell.maxX - v->x < v->x - cell.minX, far = cell.maxZ - v->z < v->z - cell.minZ;
            cell.at[right ? 1 : 0][far ? 1 : 0] = *polygon->GetTextureVertex(0, k);
        }
        cells.push_back(cell);
    }
    // A corner the cut put onto the road's outline (0.085 m away at most)
    // carries its coordinates along, as the polygons around it do.
    const float kCarried = 0.085f * 0.1f / (m_tile / static_cast<float>(m_cells)) + 1e-4f;
    const auto coordinatesAt = [&](double x, double z, CTextureVertex* out) {
        for (const SCell& c : cells) {
            if (x < c.minX - 1e-3 || x > c.maxX + 1e-3 || z < c.minZ - 1e-3 || z > c.maxZ + 1e-3) continue;
            const double s = (x - c.minX) / (c.maxX - c.minX), t = (z - c.minZ) / (c.maxZ - c.minZ);
            const auto mix = [&](float CTextureVertex::*of) {
                return static_cast<float>((1 - s) * (1 - t) * c.at[0][0].*of + s * (1 - t) * c.at[1][0].*of +
                                          (1 - s) * t * c.at[0][1].*of + s * t * c.at[1][1].*of);
            };
            out->u = mix(&CTextureVertex::u);
            out->v = mix(&CTextureVertex::v);
            return true;
        }
        return false;
    };
    ASSERT_NO_FATAL_FAILURE(SaveAndReopen());

    const std::string crossed =
        BuildRoad({WorldPoint(5, 0, 31), WorldPoint(30, 0, 29), WorldPoint(55, 0, 31)}, 6.0f);
    ASSERT_NO_FATAL_FAILURE(SaveAndReopen());
    const std::string across =
        BuildRoad({WorldPoint(29, 0, 5), WorldPoint(31, 0, 30), WorldPoint(29, 0, 55)}, 5.0f);
    ASSERT_FALSE(crossed.empty());
    ASSERT_FALSE(across.empty());
    ASSERT_NO_FATAL_FAILURE(DeleteRoad(crossed));
    ASSERT_NO_FATAL_FAILURE(DeleteRoad(across));
    ASSERT_TRUE(Cover().Whole()) << Cover();
    ASSERT_NO_FATAL_FAILURE(SaveAndReopen());

    tile = MainGrid(Tile());
    int corners = 0, unlike = 0;
    std::string firstUnlike;
    for (int i = 0; i < tile->GetPolygonNum(); ++i) {
        const CPolygon* polygon = tile->GetPolygon(i);
        if (polygon->m_closed != 0) continue;
        for (int k = 0; k < polygon->GetVertexNum(); ++k) {
            const int v = polygon->GetVertexIndex(k);
            const CSpaceVertex& at = *tile->GetVertex(v);
            const CTextureVertex* uv = polygon->GetTextureVertex(0, static_cast<std::uint8_t>(k));
            const CVector3 normal = normalAt(at.x, at.z), offset = offsetAt(at.x, at.z);
            CTextureVertex expected;
            const auto near = [](const CVector3& a, const CVector3& b) {
                return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f && std::fabs(a.z - b.z) < 1e-3f;
            };
            const bool alike = near(*tile->GetVertexNormal(v), normal) && near(*tile->GetVertexBaseNormal(v), normal) &&
                               near(*tile->GetVertexNormalOffset(v), offset) && uv != nullptr &&
                               coordinatesAt(at.x, at.z, &expected) && std::fabs(uv->u - expected.u) < kCarried &&
                               std::fabs(uv->v - expected.v) < kCarried && polygon->GetTextureName(0) != nullptr &&
                               std::string(polygon->GetTextureName(0)) == "grass.tga";
            ++corners;
            if (!alike && unlike++ == 0) {
                const CVector3& n = *tile->GetVertexNormal(v);
                char text[200];
                std::snprintf(text, sizeof text, "polygon %llu corner (%.3f, %.3f): normal (%.3f, %.3f, %.3f)",
                              static_cast<unsigned long long>(polygon->m_polygonID), at.x, at.z, n.x, n.y, n.z);
                firstUnlike = text;
            }
        }
    }
    EXPECT_GT(corners, 4 * 100);
    EXPECT_EQ(unlike, 0) << "of " << corners << " corners; the first: " << firstUnlike;
}

}  // namespace

