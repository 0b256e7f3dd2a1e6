/*
 * Runs CreateBaseWorld, which makes a grid of flat landscape tiles, and checks the files it leaves
 * in a temporary project folder. The fixture gives the engine a new world and installs shell
 * services that log progress calls into globals. Results are mostly judged by reading the project
 * and block files back into separate objects, so the checks see what is on disk rather than what
 * the engine remembers. Other tests cover refused arguments, files already in the folder and
 * failing allocations.
 */
#include "WJEngine2/Engine/CEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "WJEngine2/Curves/CPreWorld.h"
#include "WJEngine2/Foundation/ShellServices.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldProject.h"
#include "WJEngine2/World/CompressFile.h"
#include "tests/Curves/CurvesTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

// Global because the service lambdas capture nothing. Calls are appended in order, each ending in
// a semicolon, so one string comparison checks both their values and their sequence.
std::string g_shellCalls;
int g_pumps = 0;

// The names of the files in a folder, sorted.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    // Directory iteration has no defined order. Sorting is by character code, so "Track.wld" comes
    // before "track0.wjo" in the expected lists.
    std::sort(names.begin(), names.end());
    return names;
}

class CEngineBaseWorld : public LoggedTest {
protected:
    void SetUp() override {
        LoggedTest::SetUp();
        engine.world = new CWorld;
        world = engine.world;
        folder = projectDir.Path();
        // The globals outlive a test, so each test has to start by emptying them.
        g_shellCalls.clear();
        g_pumps = 0;
        // Value-initialised, so the services not set below are zero rather than indeterminate.
        ShellServices fake{};
        fake.ShowProgress = [](int show) { g_shellCalls += "show" + std::to_string(show) + ";"; };
        fake.SetProgressPos = [](float fraction) { g_shellCalls += "pos" + std::to_string(fraction) + ";"; };
        fake.PumpWaitingMessage = [] {
            ++g_pumps;
            return 0;
        };
        InstallShellServices(&fake);
    }
    void TearDown() override {
        // The services are process-wide, so they are removed before the next test can reach this
        // fixture's lambdas.
        InstallShellServices(nullptr);
        LoggedTest::TearDown();
    }

    // The objects of a block file, read into a world of their own.
    struct SBlock {
        CWorld world;
        bool read = false;
    };
    // Uses a world separate from the engine's, so reading a block cannot disturb the object counts
    // checked there. Success is left in block->read for the caller to assert, because a fatal
    // assertion in a helper returns from the helper alone.
    void ReadBlock(const std::string& file, SBlock* block) const {
        block->read = block->world.OpenFrom((folder + "/" + file).c_str(), -1);
    }
    // A set ignores the order of the tiles in a block, and also merges duplicate names.
    static std::set<std::string> NamesIn(const CWorld& world) {
        std::set<std::string> names;
        for (int i = 0; i < world.GetWJObjectNum(); ++i) names.insert(world.GetWJObject(i)->GetName());
        return names;
    }
    // Gives nullptr when no object has the name. The result points into the given world and must
    // not be used after that world is gone.
    static const CWJObject* Named(const CWorld& world, const std::string& name) {
        for (int i = 0; i < world.GetWJObjectNum(); ++i) {
            if (name == world.GetWJObject(i)->GetName()) return world.GetWJObject(i);
        }
        return nullptr;
    }

    CEngine engine;
    CWorld* world = nullptr;
    TempDir projectDir;
    std::string folder;
};

void ExpectCorners(const SBlockBounds* bounds, std::initializer_list<CSpaceVertex> corners) {
    ASSERT_NE(bounds, nullptr);
    int k = 0;
    // The index has already advanced when a message is printed, so failures number the corners
    // from 1.
    for (const CSpaceVertex& corner : corners) EXPECT_TRUE(Same(bounds->corners[k++], corner)) << k;
}

}  // namespace

TEST_F(CEngineBaseWorld, TheDefaultsWriteOneBlockFileTheProjectAndTheEnvironmentAndLeaveTheWorldEmpty) {
    // This object is there to be removed: a successful run must leave the world empty, even of
    // what it held before.
    world->CreateNewWJObject();
    EXPECT_TRUE(engine.CreateBaseWorld(1, 1, 1, 1, 96, 96, 16, 16, "Track", folder.c_str()));

    // The project and environment files keep the case of the given name, while the block file is
    // in lower case. The checks below find the lower-case name on the tile, patch, grid and
    // textures too.
    EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"Track.we", "Track.wld", "track0.wjo"}));
    EXPECT_EQ(world->GetWJObjectNum(), 0);
    EXPECT_EQ(world->GetWJObjectList(), nullptr);
    EXPECT_EQ(engine.GetPreWorld()->GetQuadStampList(), nullptr);
    EXPECT_EQ(world->worldState, 2);
    // The progress window opens at 0, is set to block index / block count before each block, and
    // is then hidden. With one block the second value is 0 / 1.
    EXPECT_EQ(g_shellCalls, "show1;pos0.000000;pos0.000000;show0;");
    // Messages are pumped once per tile: one here, and eight for the eight tiles of a later test.
    EXPECT_EQ(g_pumps, 1);
    EXPECT_EQ(Log().find("Error"), std::string::npos);

    CWorldProject* project = world->project;
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->m_state, 2);
    char text[CWorldProject::kPathSize];
    ASSERT_TRUE(project->GetProjectName(text, sizeof text));
    EXPECT_STREQ(text, "Track");
    EXPECT_STREQ(project->GetProjectDirPath(), folder.c_str());
    EXPECT_EQ(std::string(project->GetSingleFilePath()), folder + "/Track.wld");

    // The project file as a later session reads it.
    CWorldProject stored;
    ASSERT_TRUE(stored.OpenFrom((folder + "/Track.wld").c_str()));
    ASSERT_EQ(stored.GetWJONum(), 1);
    // The stored path is relative to the project folder, unlike the full path that
    // GetSingleFilePath returns.
    EXPECT_STREQ(stored.GetWJOPath(0), "track0.wjo");
    ExpectCorners(stored.GetWJOBounds(0), {V(0, 0, 0), V(0, 0, 96), V(96, 0, 96), V(96, 0, 0)});

    SBlock block;
    ReadBlock("track0.wjo", &block);
    ASSERT_TRUE(block.read);
    ASSERT_EQ(block.world.GetWJObjectNum(), 1);
    const CWJObject* tile = block.world.GetWJObject(0);
    EXPECT_STREQ(tile->GetName(), "track0");
    EXPECT_STREQ(tile->GetClassName(), "land");
    EXPECT_EQ(tile->m_objectType, CWJObject::kLandscape);
    EXPECT_EQ(tile->m_blockNumber, 0);
    ASSERT_EQ(tile->GetPatchNum(), 1);
    const CPatch* patch = tile->GetPatch(0);
    EXPECT_EQ(patch->m_landscape, 1);
    EXPECT_STREQ(patch->GetName(), "track0");
    // A lone tile has no neighbours, which an ID of 0 on all four sides expresses.
    for (std::uint64_t id : patch->m_neighbourPatchIDs) EXPECT_EQ(id, 0u);
    const CPolygonsGrid* grid = patch->GetPolygonsGrid();
    ASSERT_NE(grid, nullptr);
    EXPECT_STREQ(grid->GetName(), "track0");
    // 16 by 16 cells with one quad each make 256 polygons.
    ASSERT_EQ(grid->GetPolygonNum(), 256);
    const CPolygon* polygon = grid->GetPolygon(0);
    const std::uint8_t modes[4] = {0, CPolygon::kImposePaint, CPolygon::kImposeLightmap, CPolygon::kImposeBumpmap};
    // Starts at layer 1, so the first entry of modes is just a filler that keeps the indices equal
    // to the layers.
    for (int layer = 1; layer < 4; ++layer) {
        EXPECT_STREQ(polygon->GetTextureName(layer), "track0") << layer;
        EXPECT_EQ(polygon->m_impositionModes[layer], modes[layer]) << layer;
    }
}

// A block composed in memory is the file that packing its plain bytes whole
// gives, and it reads back.
TEST_F(CEngineBaseWorld, ABlockIsOneWholeFilePacked) {
    engine.CreateBaseWorld(4, 2, 2, 1, 40, 40, 3, 3, "land", folder.c_str());
    for (const char* name : {"land0.wjo", "land1.wjo"}) {
        SCOPED_TRACE(name);
        const std::string path = folder + "/" + name;
        // Read before anything is unpacked, so the comparison uses the bytes that the run itself
        // wrote.
        const std::string packed = TempDir::Read(path);
        const std::string plain = folder + "/plain.wjo";
        ASSERT_EQ(UncompressFile(path.c_str(), plain.c_str()), 1);
        // Packs the file in place, with the same path as source and target, so afterwards
        // plain.wjo holds packed bytes to compare with the original.
        ASSERT_EQ(CompressFile(plain.c_str(), plain.c_str()), 1);
        EXPECT_EQ(TempDir::Read(plain), packed);

        SBlock block;
        ReadBlock(name, &block);
        ASSERT_TRUE(block.read);
        EXPECT_EQ(block.world.GetWJObjectNum(), 4);
    }
}

TEST_F(CEngineBaseWorld, FourByTwoTilesInTwoByOneBlocksMakeTwoBlocksOfFourTiles) {
    engine.CreateBaseWorld(4, 2, 2, 1, 96, 96, 4, 4, "land", folder.c_str());

    EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"land.we", "land.wld", "land0.wjo", "land1.wjo"}));
    // One pump for each of the 4 * 2 tiles. With two blocks the progress goes to 0 / 2 and then 1
    // / 2.
    EXPECT_EQ(g_pumps, 8);
    EXPECT_EQ(g_shellCalls, "show1;pos0.000000;pos0.000000;pos0.500000;show0;");
    CWorldProject stored;
    ASSERT_TRUE(stored.OpenFrom((folder + "/land.wld").c_str()));
    ASSERT_EQ(stored.GetWJONum(), 2);
    EXPECT_STREQ(stored.GetWJOPath(0), "land0.wjo");
    EXPECT_STREQ(stored.GetWJOPath(1), "land1.wjo");
    // Each block is two tiles wide and two deep: 2 * 96 = 192 metres. The second block starts
    // where the first ends, at x 192.
    ExpectCorners(stored.GetWJOBounds(0), {V(0, 0, 0), V(0, 0, 192), V(192, 0, 192), V(192, 0, 0)});
    ExpectCorners(stored.GetWJOBounds(1), {V(192, 0, 0), V(192, 0, 192), V(384, 0, 192), V(384, 0, 0)});
    EXPECT_TRUE(Same(stored.GetWJOBounds(1)->centre, V(288, 0, 96)));

    SBlock first;
    SBlock second;
    ReadBlock("land0.wjo", &first);
    ReadBlock("land1.wjo", &second);
    ASSERT_TRUE(first.read);
    ASSERT_TRUE(second.read);
    // Tiles are numbered row by row over the whole world, not within a block: tile = z * 4 + x.
    // Block 0 holds columns 0 and 1, so its second row is 4 and 5.
    EXPECT_EQ(NamesIn(first.world), (std::set<std::string>{"land0", "land1", "land4", "land5"}));
    EXPECT_EQ(NamesIn(second.world), (std::set<std::string>{"land2", "land3", "land6", "land7"}));

    // Tile t has the patch ID of tile 0 plus t; each lists the IDs of the
    // tiles beyond its first column, last column, last row and first row.
    const std::uint64_t base = Named(first.world, "land0")->GetPatch(0)->m_patchID;
    struct SCase {
        const CWorld* world;
        const char* name;
        std::uint64_t id;
        std::uint64_t neighbours[4];
    };
    // A 0 means that the world ends on that side. Tile 5 lies at x 1, z 1: its neighbours are 4
    // and 6 in its row and 1 in the row before, with no row after. Tile 6 belongs to the other
    // block, so links must cross block borders.
    const SCase cases[] = {
        {&first.world, "land0", base, {0, base + 1, base + 4, 0}},
        {&first.world, "land5", base + 5, {base + 4, base + 6, 0, base + 1}},
        {&second.world, "land3", base + 3, {base + 2, 0, base + 7, 0}},
        {&second.world, "land6", base + 6, {base + 5, base + 7, 0, base + 2}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CWJObject* tile = Named(*c.world, c.name);
        ASSERT_NE(tile, nullptr);
        const CPatch* patch = tile->GetPatch(0);
        EXPECT_EQ(patch->m_patchID, c.id);
        for (int side = 0; side < 4; ++side) EXPECT_EQ(patch->m_neighbourPatchIDs[side], c.neighbours[side]) << side;
        EXPECT_EQ(tile->m_blockNumber, c.world == &first.world ? 0 : 1);
    }
    // Tile 6 (x 2, z 1) lies at (192, 0, 96) to (288, 0, 192).
    const CPolygonsGrid* grid = Named(second.world, "land6")->GetPatch(0)->GetPolygonsGrid();
    // Starts from a real vertex, because starting from zero would pull the low corner to the
    // origin. Heights are set to 0, so x and z alone are compared.
    CSpaceVertex low = *grid->GetVertex(0);
    CSpaceVertex high = low;
    for (int i = 0; i < grid->GetVertexNum(); ++i) {
        const CSpaceVertex& v = *grid->GetVertex(i);
        low.Set(std::min(low.x, v.x), 0, std::min(low.z, v.z));
        high.Set(std::max(high.x, v.x), 0, std::max(high.z, v.z));
    }
    EXPECT_TRUE(Near(low, V(192, 0, 96), 1e-3f));
    EXPECT_TRUE(Near(high, V(288, 0, 192), 1e-3f));
}

// Whole-number division sets the tiles per block: 3 / 2 = 1, and the last block takes the
// remaining 2, hence widths of 10 and 20. Blocks without tiles get no file, but their numbers stay
// used: with 2 block columns and 1 tile across, the second block row starts at 2.
TEST_F(CEngineBaseWorld, BlocksThatDoNotDivideTheGridEvenlyGiveTheRestToTheLastBlock) {
    struct SCase {
        int across, along, blocksAcross, blocksAlong;
        std::vector<std::string> blocks;
        std::vector<float> widths;  // of each block, in metres
    };
    const SCase cases[] = {
        // Three tiles in two block columns: one, then two.
        {3, 1, 2, 1, {"u0.wjo", "u1.wjo"}, {10, 20}},
        // One tile, two block columns: one block of one tile.
        {1, 1, 2, 1, {"u0.wjo"}, {10}},
        // Three rows in two block rows: blocks 0 and 2 (numbered row by row).
        {1, 3, 2, 2, {"u0.wjo", "u2.wjo"}, {10, 10}},
    };
    for (const SCase& c : cases) {
        // Labels a case by its digits, for instance 312 for three tiles across, one along and two
        // block columns.
        SCOPED_TRACE(c.across * 100 + c.along * 10 + c.blocksAcross);
        // A folder of its own for each case, since all of them write files named after "u".
        TempDir dir;
        engine.CreateBaseWorld(c.across, c.along, c.blocksAcross, c.blocksAlong, 10, 10, 1, 1, "u",
                               dir.Path().c_str());
        CWorldProject stored;
        ASSERT_TRUE(stored.OpenFrom((dir.Path() + "/u.wld").c_str()));
        ASSERT_EQ(stored.GetWJONum(), static_cast<int>(c.blocks.size()));
        int tiles = 0;
        for (int k = 0; k < stored.GetWJONum(); ++k) {
            EXPECT_EQ(stored.GetWJOPath(k), c.blocks[k]);
            const SBlockBounds* bounds = stored.GetWJOBounds(k);
            EXPECT_EQ(bounds->maximum.x - bounds->minimum.x, c.widths[k]) << k;
            CWorld block;
            ASSERT_TRUE(block.OpenFrom((dir.Path() + "/" + c.blocks[k]).c_str(), -1));
            tiles += block.GetWJObjectNum();
        }
        // Together with the block list, this shows that the remainder tiles are neither dropped
        // nor written twice.
        EXPECT_EQ(tiles, c.across * c.along);
    }
}

TEST_F(CEngineBaseWorld, ARunReplacesTheFilesOfItsOwnBlocksAndNothingElse) {
    // The run makes block 0 alone, so all files of that block must go, including the paint and
    // shadow files, for which the run writes no replacements.
    ASSERT_TRUE(projectDir.Write("track0.wjo", "old block"));
    ASSERT_TRUE(projectDir.Write("track0.pnt", "old paint"));
    ASSERT_TRUE(projectDir.Write("track0.shd", "old shadows"));
    // Made where names ignore case: the same block file.
    ASSERT_TRUE(projectDir.Write("TRACK0.wjo", "old block"));
    ASSERT_TRUE(projectDir.Write("Track0.PNT", "old paint"));
    // Starts with the project's name, but its block number is not one this run makes, so it has to
    // survive.
    ASSERT_TRUE(projectDir.Write("track3.wjo", "a block this run does not make"));
    ASSERT_TRUE(projectDir.Write("other0.wjo", "another project"));
    engine.CreateBaseWorld(2, 1, 1, 1, 10, 10, 2, 2, "Track", folder.c_str());

    EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"Track.we", "Track.wld", "other0.wjo", "track0.wjo",
                                                          "track3.wjo"}));
    EXPECT_EQ(TempDir::Read(projectDir.File("track3.wjo")), "a block this run does not make");
    EXPECT_EQ(TempDir::Read(projectDir.File("other0.wjo")), "another project");
    SBlock block;
    ReadBlock("track0.wjo", &block);
    ASSERT_TRUE(block.read);
    EXPECT_EQ(NamesIn(block.world), (std::set<std::string>{"track0", "track1"}));

    // A second run finds its block files under the same names.
    engine.CreateBaseWorld(2, 1, 1, 1, 10, 10, 2, 2, "Track", folder.c_str());
    SBlock again;
    ReadBlock("track0.wjo", &again);
    ASSERT_TRUE(again.read);
    // Two tiles, not four, show that the second run replaced the block instead of adding to it.
    EXPECT_EQ(again.world.GetWJObjectNum(), 2);
}

TEST_F(CEngineBaseWorld, RefusedRequestsTouchNothing) {
    TempDir outer;
    const std::string inner = outer.Path() + "/project";
    std::filesystem::create_directory(inner);
    // A name of "../evil" joined to the inner folder would lead to this very file, so its
    // unchanged content shows that the run did not write outside the project folder.
    ASSERT_TRUE(outer.Write("evil0.wjo", "outside"));
    CWJObject* kept = world->CreateNewWJObject();
    struct SCase {
        // Same order as the arguments of CreateBaseWorld: tiles, blocks, tile size and cells, each
        // as a pair of across and along.
        int counts[8];
        const char* name;
        const char* folder;
    };
    // The cases keep raw pointers into these strings, so the strings must live as long as the
    // table.
    const std::string missing = outer.Path() + "/missing";
    const std::string longName(128, 'n');
    const SCase cases[] = {
        {{1, 1, 1, 1, 96, 96, 16, 16}, "../evil", inner.c_str()},
        {{1, 1, 1, 1, 96, 96, 16, 16}, "..", inner.c_str()},
        {{1, 1, 1, 1, 96, 96, 16, 16}, "a/b", inner.c_str()},
        {{1, 1, 1, 1, 96, 96, 16, 16}, "a\\b", inner.c_str()},
        {{1, 1, 1, 1, 96, 96, 16, 16}, "", inner.c_str()},
        {{1, 1, 1, 1, 96, 96, 16, 16}, nullptr, inner.c_str()},
        {{1, 1, 1, 1, 96, 96, 16, 16}, "fine", nullptr},
        {{1, 1, 1, 1, 96, 96, 16, 16}, "fine", missing.c_str()},
        {{1, 1, 0, 1, 96, 96, 16, 16}, "fine", inner.c_str()},
        {{1, 1, 1, 1, 96, 96, 16, 0}, "fine", inner.c_str()},
        {{-1, 1, 1, 1, 96, 96, 16, 16}, "fine", inner.c_str()},
        {{1, 1, 1, 1, 96, 96, 16, 16}, longName.c_str(), inner.c_str()},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name == nullptr ? "(null)" : c.name);
        const int* n = c.counts;
        EXPECT_FALSE(engine.CreateBaseWorld(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], c.name, c.folder));
        EXPECT_EQ(world->GetWJObjectNum(), 1);
        // Comparing the pointer shows that the object itself stayed, and was not replaced by
        // another one.
        EXPECT_EQ(world->GetWJObject(0), kept);
        EXPECT_EQ(world->worldState, 1);
        EXPECT_TRUE(FilesIn(inner).empty());
        EXPECT_EQ(FilesIn(outer.Path()), (std::vector<std::string>{"evil0.wjo", "project"}));
        EXPECT_EQ(TempDir::Read(outer.File("evil0.wjo")), "outside");
        // An empty log means that the refusal came before the progress window was shown.
        EXPECT_EQ(g_shellCalls, "");
    }
    engine.world = nullptr;
    engine.CreateBaseWorld(1, 1, 1, 1, 96, 96, 16, 16, "fine", inner.c_str());
    // The engine gets its world back after the call without one, so that the fixture ends in its
    // usual state.
    engine.world = world;
    EXPECT_TRUE(FilesIn(inner).empty());
}

TEST_F(CEngineBaseWorld, AFailedTileEndsTheRunWithAProjectOfTheBlocksWritten) {
    // Every allocation of a run of two tiles in two blocks fails once in
    // turn. Whatever failed, the world and the pre-world keep nothing of the
    // run, and a project written lists only block files that hold tiles.
    // A run makes about 120 allocations.
    constexpr int kPasses = 300;
    int failedRuns = 0;
    for (int pass = 0; pass < kPasses; ++pass) {
        TempDir dir;
        // Restarted for each pass, because a run counts as complete when its log has no "Error".
        LogStart();
        InjectAllocationFailure(pass);
        engine.CreateBaseWorld(2, 1, 2, 1, 10, 10, 1, 1, "p", dir.Path().c_str());
        // Switched off before the checks, whose own allocations would otherwise be at risk of
        // failing.
        InjectAllocationFailure(-1);
        ASSERT_EQ(world->GetWJObjectNum(), 0) << pass;
        ASSERT_EQ(engine.GetPreWorld()->GetQuadStampList(), nullptr) << pass;
        // A progress window shown is hidden again.
        if (!g_shellCalls.empty()) {
            // The record must end in "show0;". For "show1;pos0.000000;show0;" the last match is at
            // 18, and 18 + 6 is the length of 24. With no match, npos + 6 wraps to 5, shorter than
            // even "show1;", so the check fails as it should.
            ASSERT_EQ(g_shellCalls.rfind("show0;") + 6, g_shellCalls.size()) << pass;
        }
        g_shellCalls.clear();
        const bool complete = Log().find("Error") == std::string::npos;
        CWorldProject stored;
        // A run may leave no readable project, but then it must have logged an error.
        if (!stored.OpenFrom((dir.Path() + "/p.wld").c_str())) {
            ASSERT_FALSE(complete) << pass;
            continue;
        }
        for (int k = 0; k < stored.GetWJONum(); ++k) {
            CWorld block;
            ASSERT_TRUE(block.OpenFrom((dir.Path() + "/" + stored.GetWJOPath(k)).c_str(), -1)) << pass;
            // Two tiles over two blocks put exactly one tile in each, so a listed block with none
            // is caught here.
            ASSERT_EQ(block.GetWJObjectNum(), 1) << pass;
        }
        // No block file the project does not list.
        for (const std::string& file : FilesIn(dir.Path())) {
            if (file.size() > 4 && file.compare(file.size() - 4, 4, ".wjo") == 0) {
                // FindWJO gives a negative value for a file that the project does not list.
                ASSERT_GE(stored.FindWJO(file.c_str()), 0) << pass << " " << file;
            }
        }
        if (complete) {
            ASSERT_EQ(stored.GetWJONum(), 2) << pass;
        } else {
            // The last 50 passes are a margin. If a run still failed there, it would make nearly
            // as many allocations as there are passes, and later ones might go untested. Raise
            // kPasses when that happens.
            ASSERT_LT(pass, kPasses - 50) << "the sweep does not reach every allocation";
            // Passes without a project have already moved on, so this counts failed runs that
            // still stored one. The check after the loop makes sure that this case really
            // occurred.
            ++failedRuns;
        }
    }
    EXPECT_GT(failedRuns, 0);
    // After all the interrupted runs no quad stamp may remain allocated, which shows that the
    // failure paths free them.
    EXPECT_EQ(CClassHeap<CPreWorldQuadStamp>::LiveBlocks(), 0);
}
