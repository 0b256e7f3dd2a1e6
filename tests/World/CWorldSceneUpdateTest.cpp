/*
 * Tests the passes CWorld runs over its scene: normals with shading offsets, bounds, render
 * buffers chosen by age, and roads following an edited line. The small scenes are built from
 * ordered grids with known slopes, so the expected normals and boxes can be worked out by hand.
 * FakeShell records what the progress window is told, and a settable clock stands in for time. The
 * last tests compare UpdateNormals bit for bit with normals computed one vertex at a time, which
 * works only if both sides draw the same random numbers in the same order.
 */
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CRoad.h"
#include "WJEngine2/Foundation/WJMath3D.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Rand.h"
#include "tests/Objects/GridFixtures.h"
#include "tests/support/FakeShell.h"

namespace {

// A patch of `columns` x `rows` vertices at x = x0 + c, z = r, with height
// slope * c: an ordered grid as a sampled surface has it.
CPolygonsGrid* AddSlopedPatch(CWJObject* object, int columns, int rows, float x0, float slope) {
    CPatch* patch = object->AddNewPatch();
    // A null return stands for any step that failed, so callers assert the result before they use
    // the grid.
    if (patch == nullptr) return nullptr;
    CPolygonsGrid* grid = patch->CreateCleanPolygonsGrid();
    // The grid is created by its count of quads, one less than the vertices each way: 3 columns
    // and 2 rows of vertices are 2 x 1 quads.
    if (grid == nullptr || grid->CreateIndexedGrig(columns - 1, rows - 1, 0, 0) != 1) return nullptr;
    FillOrderedGrid(*grid);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            CSpaceVertex& p = grid->m_vertices[r * columns + c];
            // The x from the fill is shifted, while the height is replaced: with slope 2 the
            // columns 0, 1, 2 stand at heights 0, 2, 4 whatever x0 is.
            p.x += x0;
            p.y = slope * static_cast<float>(c);
        }
    }
    // Comes after the last vertex change, so that the geometry is calculated from the sloped and
    // shifted vertices.
    object->CalcGeometry();
    return grid;
}

// The tolerance holds for each component by itself. A NaN in either vector makes the result false,
// as every comparison with NaN does.
bool Near(const CVector3& a, const CVector3& b) {
    return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f && std::fabs(a.z - b.z) < 1e-5f;
}

// Two objects side by side sharing the border column x = 2: A flat (x 0 to
// 2), B rising along x (x 2 to 4). A's vertex (2, 0, 1) lies on both
// grids' borders; (1, 0, 1) is inside A.
struct TwoObjects {
    // Members are initialised in the order they are declared, so the world must stay first, then
    // the objects, then the grids built in them. The grid pointers are null if building failed.
    CWorld world;
    CWJObject* a = world.CreateNewWJObject();
    CWJObject* b = world.CreateNewWJObject();
    CPolygonsGrid* gridA = AddSlopedPatch(a, 3, 3, 0.0f, 0.0f);
    CPolygonsGrid* gridB = AddSlopedPatch(b, 3, 3, 2.0f, 1.0f);
    // Vertex index is row * 3 + column: row 1, column 2 gives 5, the point (2, 0, 1).
    static constexpr int kBorder = 1 * 3 + 2;
    static constexpr int kInner = 1 * 3 + 1;
    // The same index 4 in B is the point (3, 1, 1): x starts at 2, and the height is the column
    // number.
    static constexpr int kBInner = 1 * 3 + 1;

    // All of A lies in the plane y = 0, so the normal of its first polygon is what each of its
    // vertices must get when only A counts.
    CVector3 Flat() const {
        CVector3 n;
        gridA->GetPolygon(0)->GetNormal(&n);
        return n;
    }
    // (9, 9, 9) is not of unit length, so no normalised result can be mistaken for it: a vertex
    // that still holds it was not written.
    void MarkUnchanged() {
        for (CPolygonsGrid* grid : {gridA, gridB}) {
            for (int v = 0; v < grid->m_vertexCount; ++v) grid->m_normals[v] = CVector3(9, 9, 9);
        }
    }
};

}  // namespace

TEST(CWorldSceneUpdate, NormalFiltersChooseObjectsAndNeighbours) {
    // kOwnOnly is the normal from the vertex's own grid, kSmoothed one that takes in the
    // neighbouring object too, and kUnchanged means the pass skipped the object.
    enum Expect { kUnchanged, kOwnOnly, kSmoothed };
    // A filter decides two things: which objects are written, and which neighbours count at a
    // border. In the row of filter 2 with a landscape A and an inserted B, A's border is smoothed
    // with B although B itself is not updated. Filter 1 with the same kinds updates both, but
    // neither takes the other in.
    const struct {
        std::uint8_t filter;
        std::uint8_t kindA, kindB;
        std::uint8_t selectedA;
        Expect border;  // A's vertex on the shared border
        Expect bInner;  // a vertex inside B
    } cases[] = {
        {1, CWJObject::kLandscape, CWJObject::kLandscape, 0, kSmoothed, kOwnOnly},
        {1, CWJObject::kLandscape, CWJObject::kInserted, 0, kOwnOnly, kOwnOnly},
        {2, CWJObject::kLandscape, CWJObject::kInserted, 0, kSmoothed, kUnchanged},
        {2, CWJObject::kInserted, CWJObject::kRoad, 0, kUnchanged, kOwnOnly},
        {3, CWJObject::kInserted, CWJObject::kInserted, 0, kOwnOnly, kOwnOnly},
        {3, CWJObject::kLandscape, CWJObject::kInserted, 0, kUnchanged, kOwnOnly},
        {4, CWJObject::kLandscape, CWJObject::kInserted, 1, kSmoothed, kUnchanged},
        {4, CWJObject::kLandscape, CWJObject::kInserted, 0, kUnchanged, kUnchanged},
        {9, CWJObject::kInserted, CWJObject::kInserted, 0, kSmoothed, kOwnOnly},
    };
    for (const auto& c : cases) {
        // A new scene for each case, since the update writes into the grids.
        TwoObjects scene;
        ASSERT_NE(scene.gridA, nullptr);
        ASSERT_NE(scene.gridB, nullptr);
        scene.a->m_objectType = c.kindA;
        scene.b->m_objectType = c.kindB;
        scene.a->m_selectionFlag = c.selectedA;
        scene.MarkUnchanged();
        scene.world.UpdateNormals(c.filter);

        const std::string where = "filter " + std::to_string(c.filter) + " kinds " + std::to_string(c.kindA) + "/" +
                                  std::to_string(c.kindB);
        const CVector3 border = scene.gridA->m_normals[TwoObjects::kBorder];
        const CVector3 flat = scene.Flat();
        switch (c.border) {
            case kUnchanged: EXPECT_TRUE(Near(border, CVector3(9, 9, 9))) << where; break;
            case kOwnOnly: EXPECT_TRUE(Near(border, flat)) << where; break;
            // Only a change of direction and unit length are asked here; the tests of whole passes
            // below check exact values.
            case kSmoothed:
                EXPECT_FALSE(Near(border, flat)) << where;
                EXPECT_NEAR(border.Length(), 1.0f, 1e-5f) << where;
                break;
        }
        // A's inner vertex never looks beyond its own grid.
        if (c.border != kUnchanged) {
            EXPECT_TRUE(Near(scene.gridA->m_normals[TwoObjects::kInner], flat)) << where;
        }
        const CVector3 inner = scene.gridB->m_normals[TwoObjects::kBInner];
        if (c.bInner == kUnchanged) {
            EXPECT_TRUE(Near(inner, CVector3(9, 9, 9))) << where;
        } else {
            CVector3 slope;
            // B is one inclined plane, so any of its polygons gives the normal of a vertex inside
            // it.
            scene.gridB->GetPolygon(0)->GetNormal(&slope);
            EXPECT_TRUE(Near(inner, slope)) << where;
        }
    }
}

TEST(CWorldSceneUpdate, OffsetsSurviveNormalsUntilShadowsAreDeleted) {
    FakeShell shell;
    TwoObjects scene;
    ASSERT_NE(scene.gridA, nullptr);
    CPolygonsGrid* grid = scene.gridA;
    const int v = TwoObjects::kInner;
    // The first update fills the base normals, from which the values below are derived.
    scene.world.UpdateNormals(1);
    const CVector3 base = grid->m_baseNormals[v];
    EXPECT_TRUE(Near(base, scene.Flat()));

    // A shading offset is added on top of the base normal, and kept by the
    // next update.
    grid->m_normalOffsets[v] = CVector3(0.5f, 0, 0);
    scene.world.UpdateNormals(1);
    // The drawn normal is base plus offset, brought back to unit length. For a unit base along y,
    // adding 0.5 in x gives a length of about 1.118, and so x comes out near 0.447.
    CVector3 drawn = base + CVector3(0.5f, 0, 0);
    drawn.Normalize();
    EXPECT_TRUE(Near(grid->m_normals[v], drawn));

    // Drops what was logged so far, so that the log below is that of DeleteShadows alone.
    shell.Clear();
    scene.world.DeleteShadows();
    // One position at the start, then one for each object as its index over the count: 0/2 and
    // 1/2.
    EXPECT_EQ(shell.Log(), (std::vector<std::string>{"show1", "pos:0.000", "pos:0.000", "pos:0.500", "show0"}));
    EXPECT_TRUE(Near(grid->m_normalOffsets[v], CVector3()));
    EXPECT_TRUE(Near(grid->m_normals[v], base));
    EXPECT_TRUE(Near(grid->m_baseNormals[v], base));
    // A further update shows that the offset is really gone and not just left out of the normals
    // once.
    scene.world.UpdateNormals(1);
    EXPECT_TRUE(Near(grid->m_normals[v], base));
}

TEST(CWorldSceneUpdate, SmoothedNormalOfMissingInput) {
    TwoObjects scene;
    // A preset value shows that a refused call leaves the output alone.
    CVector3 out(7, 7, 7);
    const CSpaceVertex* p = &scene.gridA->m_vertices[0];
    EXPECT_FALSE(scene.world.CalcVertexNormal(nullptr, &out, scene.gridA, 1, 0));
    EXPECT_FALSE(scene.world.CalcVertexNormal(p, nullptr, scene.gridA, 1, 0));
    EXPECT_FALSE(scene.world.CalcVertexNormal(p, &out, nullptr, 1, 0));
    // Level 3 is refused although every pointer is given.
    EXPECT_FALSE(scene.world.CalcLODVertexNormal(3, p, &out, scene.gridA, 1, 0));
    EXPECT_TRUE(Near(out, CVector3(7, 7, 7)));
    // A position no polygon uses gets the zero vector.
    CSpaceVertex lonely = P(50, 50, 50);
    // The call succeeds here, so its result alone does not promise a usable direction: a caller
    // that divides by the length must expect zero.
    EXPECT_TRUE(scene.world.CalcVertexNormal(&lonely, &out, scene.gridA, 1, 0));
    EXPECT_TRUE(Near(out, CVector3()));
}

TEST(CWorldSceneUpdate, BoundsOfEqualBoxes) {
    FakeShell shell;
    CWorld world;
    // A world without objects keeps the radius it had and shows no progress window.
    world.sceneBoundsRadius = 3.0f;
    world.OnUpdateSpace();
    EXPECT_EQ(world.sceneBoundsRadius, 3.0f);
    EXPECT_TRUE(shell.Log().empty());

    // Two objects with the same box: the box of the whole scene must equal that of either one.
    for (int i = 0; i < 2; ++i) ASSERT_NE(AddSlopedPatch(world.CreateNewWJObject(), 3, 2, 1.0f, 2.0f), nullptr);
    world.OnUpdateSpace();
    EXPECT_EQ(shell.Entries("text:"), (std::vector<std::string>{"text:CWorld :: OnUpdateSpace(  )..."}));
    EXPECT_EQ(shell.Log().back(), "show0");
    // Box (1, 0, 0) to (3, 4, 1): centre (2, 2, 0.5), radius half its diagonal.
    EXPECT_FLOAT_EQ(world.sceneBoundsMin.x, 1.0f);
    EXPECT_FLOAT_EQ(world.sceneBoundsMax.y, 4.0f);
    EXPECT_FLOAT_EQ(world.sceneBoundsMax.z, 1.0f);
    EXPECT_FLOAT_EQ(world.sceneBoundsCentre.x, 2.0f);
    EXPECT_FLOAT_EQ(world.sceneBoundsCentre.z, 0.5f);
    // The edges are 3 - 1 = 2, 4 and 1, so the diagonal is the root of 21 and the radius about
    // 2.29.
    EXPECT_FLOAT_EQ(world.sceneBoundsRadius, 0.5f * std::sqrt(4.0f + 16.0f + 1.0f));
}

namespace {

// The clock hook is handed a plain function that can capture nothing, so the time it returns is
// kept in a global.
std::uint32_t g_now = 0;
std::uint32_t TestClock() { return g_now; }

// The call counter and the progress switch are static members of CWorld and outlive a test, so
// each scope starts them from zero. The first ManageDynamicVIB call after it is then call 1, which
// runs. The destructor takes the clock out even when an ASSERT leaves the test early.
struct ClockScope {
    explicit ClockScope(std::uint32_t now) {
        g_now = now;
        win32::SetClockForTests(&TestClock);
        CWorld::manageVIBCallCount = 0;
        CWorld::showVIBProgress = 0;
    }
    ~ClockScope() { win32::SetClockForTests(nullptr); }
};

}  // namespace

TEST(CWorldSceneUpdate, DynamicBuffersRunOnTheFirstAndEveryTenthCall) {
    ClockScope clock(1000000);
    CWorld world;
    CWJObject* object = world.CreateNewWJObject();
    ASSERT_NE(AddSlopedPatch(object, 2, 2, 0, 0), nullptr);
    object->m_lastDrawnTime = g_now - 5000;  // seen, but not recently enough to get buffers
    std::set<int> ran;
    for (int call = 1; call <= 25; ++call) {
        // 7 is none of the actions the pass sets. A pass that runs writes the field even when
        // there is nothing to do for the object, so a 7 left over means the call was skipped.
        object->m_bufferAction = 7;
        world.ManageDynamicVIB(1);
        if (object->m_bufferAction != 7) ran.insert(call);
    }
    EXPECT_EQ(ran, (std::set<int>{1, 10, 20}));
    // A world without objects does not count its calls.
    CWorld empty;
    empty.ManageDynamicVIB(1);
    // Still 25, not 26: the call on the empty world was not counted.
    EXPECT_EQ(CWorld::manageVIBCallCount, 25);
}

TEST(CWorldSceneUpdate, DynamicBuffersByAgeFrozenAndMode) {
    // Action 1 creates the buffers, 2 releases them and 0 leaves them. An object drawn 3000 ago
    // gets buffers and one drawn 5000 ago does not, but buffers already there are still kept at
    // 3000 and go at 25000. Mode 2 releases nothing, neither for age nor for a frozen object, and
    // a frozen object gets no new buffers.
    const struct {
        std::uint32_t age;
        std::uint8_t prepared;
        std::int32_t frozen;
        std::uint8_t mode;
        std::uint8_t action;
        std::uint8_t preparedAfter;
    } cases[] = {
        {3000, 0, 0, 1, 1, 1},  {3000, 0, 0, 2, 1, 1},  {5000, 0, 0, 1, 0, 0}, {3000, 1, 0, 1, 0, 1},
        {25000, 1, 0, 2, 0, 1}, {25000, 1, 0, 1, 2, 0}, {0, 1, 1, 1, 2, 0},    {0, 0, 1, 2, 0, 0},
        {0, 1, 1, 2, 0, 1},
    };
    for (const auto& c : cases) {
        FakeShell shell;
        // With the clock at 100, an age of 3000 puts the last drawing at 4294964396; the unsigned
        // difference is 3000 again. The new scope also resets the call counter, without which the
        // second case would be call 2 and be skipped.
        ClockScope clock(100);  // ages wrap around the 32-bit clock
        CWorld world;
        CWJObject* object = world.CreateNewWJObject();
        ASSERT_NE(AddSlopedPatch(object, 2, 2, 0, 0), nullptr);
        // The render set is prepared before the object is frozen, so that the frozen rows can
        // start with buffers present.
        if (c.prepared != 0) object->PrepeareRenderSet();
        object->m_frozen = c.frozen;
        object->m_lastDrawnTime = g_now - c.age;
        world.ManageDynamicVIB(c.mode);
        const std::string where = "age " + std::to_string(c.age) + " prepared " + std::to_string(c.prepared) +
                                  " frozen " + std::to_string(c.frozen) + " mode " + std::to_string(c.mode);
        EXPECT_EQ(object->m_bufferAction, c.action) << where;
        EXPECT_EQ(object->m_renderSetPrepared, c.preparedAfter) << where;
        // The progress window shows only when something changed.
        if (c.action == 0) {
            EXPECT_TRUE(shell.Log().empty()) << where;
        } else {
            // Both texts appear whichever action was taken: the pass goes through releasing first
            // and creating second.
            EXPECT_EQ(shell.Entries("text:"),
                      (std::vector<std::string>{"text:Progress, please wait...ManageDynamicVIB...DestroyVIB",
                                                "text:Progress, please wait...ManageDynamicVIB...CreateVIB"}))
                << where;
        }
    }
}

TEST(CWorldSceneUpdate, ProgressSwitchShowsPositionsOnceForAnyWorld) {
    FakeShell shell;
    ClockScope clock(50000);
    CWorld world;
    for (int i = 0; i < 2; ++i) ASSERT_NE(AddSlopedPatch(world.CreateNewWJObject(), 2, 2, 0, 0), nullptr);
    // Must follow the ClockScope, which sets the switch to 0.
    CWorld::showVIBProgress = 1;
    world.ManageDynamicVIB(2);
    // Two sweeps over the two objects, each with a start position and then 0/2 and 1/2.
    EXPECT_EQ(shell.Entries("pos:"),
              (std::vector<std::string>{"pos:0.000", "pos:0.000", "pos:0.500", "pos:0.000", "pos:0.000", "pos:0.500"}));
    // The pass resets the switch itself, so one setting shows the positions of one pass.
    EXPECT_EQ(CWorld::showVIBProgress, 0);
}

TEST(CWorldSceneUpdate, RoadsFollowTheirEditedCentreLineOnly) {
    CWorld world;
    CRoad* roads[2] = {world.CreateNewRoad(), world.CreateNewRoad()};
    for (int i = 0; i < 2; ++i) {
        CLine* source = world.CreateNewLine();
        source->AddNewPointFromVector(P(10.0f * i, 0, 0));
        source->AddNewPointFromVector(P(10.0f * i, 0, 10));
        source->PrepeareSplineData();
        roads[i]->SetLine(source, 4.0f, &world);
        ASSERT_NE(roads[i]->m_sideLine1, nullptr);
    }
    // Goes through the road at every call, so it reads whatever side line the road holds after an
    // update.
    auto firstSidePoint = [](CRoad* road) {
        CSpaceVertex p;
        EXPECT_TRUE(road->m_sideLine1->CopyPoint(0, &p));
        return p;
    };
    const CVector3 shift(3, 0, 0);
    // Both centre lines move, but the side lines stay until an update is asked for; this lets the
    // checks tell which road was rebuilt.
    for (CRoad* road : roads) road->m_centreLine->Move(&shift);

    // A side line changes no road.
    world.UpdateRoadsOfLine(roads[1]->m_sideLine2);
    EXPECT_FLOAT_EQ(firstSidePoint(roads[1]).x, 8.0f);
    world.UpdateRoadsOfLine(nullptr);

    world.UpdateRoadsOfLine(roads[1]->m_centreLine);
    // The centre moved from 10 to 13, so the side is at 11.
    EXPECT_FLOAT_EQ(firstSidePoint(roads[1]).x, 11.0f);
    // Road 0's centre moved as well, yet its side is still where it was, because the update named
    // the other road's line.
    EXPECT_FLOAT_EQ(firstSidePoint(roads[0]).x, -2.0f);
}

// The normals of a pass over the world are those each vertex gets alone
// (CalcVertexNormal walks every polygon of its grid and of the grids near
// it), bit for bit: on bumpy patches, across exact seams and across a seam
// whose vertices lie apart by less than the coincidence distance.
TEST(CWorldSceneUpdate, APassGivesEveryVertexTheNormalItGetsAlone) {
    CWorld world;
    std::vector<CPolygonsGrid*> grids;
    // Each patch is 5 long. The first seam meets exactly at 5; at the second, 10 meets 10.0004,
    // and at the third, 15.0004 meets 15, so one pair has a small gap and the other a small
    // overlap.
    const float starts[] = {0.0f, 5.0f, 10.0004f, 15.0f};
    for (int o = 0; o < 4; ++o) {
        CWJObject* object = world.CreateNewWJObject();
        // Landscape, since filter 1 does not smooth a landscape object with an inserted one.
        object->m_objectType = CWJObject::kLandscape;
        CPolygonsGrid* grid = AddSlopedPatch(object, 6, 5, starts[o], 0.25f * static_cast<float>(o));
        ASSERT_NE(grid, nullptr);
        for (int v = 0; v < grid->m_vertexCount; ++v) {
            grid->m_vertices[v].y += 0.3f * std::sin(static_cast<float>(v * 7 + o));
        }
        // The seams stay where the next patch starts.
        for (int r = 0; r < 5; ++r) grid->m_vertices[r * 6].y = grid->m_vertices[r * 6 + 5].y = 0.5f;
        // AddSlopedPatch calculated the geometry before the bumps were added, so it has to be done
        // again.
        object->CalcGeometry();
        grids.push_back(grid);
    }
    world.CalcWJObjectNum();
    // The base normal is then the smoothed one as it is.
    world.randomizeNormals = 0;
    world.UpdateNormals(1);
    for (std::size_t g = 0; g < grids.size(); ++g) {
        CPolygonsGrid* grid = grids[g];
        for (int v = 0; v < grid->m_vertexCount; ++v) {
            CVector3 alone;
            // The last argument 0 lets the neighbouring grids count; 1 further down limits the
            // normal to the vertex's own grid.
            ASSERT_TRUE(world.CalcVertexNormal(&grid->m_vertices[v], &alone, grid, 1, 0));
            EXPECT_EQ(grid->m_baseNormals[v].x, alone.x) << g << " " << v;
            EXPECT_EQ(grid->m_baseNormals[v].y, alone.y) << g << " " << v;
            EXPECT_EQ(grid->m_baseNormals[v].z, alone.z) << g << " " << v;
        }
    }
    // The seams were smoothed over both sides.
    CVector3 ownOnly;
    // Without these two checks the test would also pass if neither way of computing looked across
    // a seam. Vertex 5 of patch 1 and vertex 0 of patch 2 are the two sides of the 0.0004 gap.
    world.CalcVertexNormal(&grids[1]->m_vertices[5], &ownOnly, grids[1], 1, 1);
    EXPECT_FALSE(Near(grids[1]->m_baseNormals[5], ownOnly));
    world.CalcVertexNormal(&grids[2]->m_vertices[0], &ownOnly, grids[2], 1, 1);
    EXPECT_FALSE(Near(grids[2]->m_baseNormals[0], ownOnly));
}

namespace {

// A patch of a world for the normals pass: an ordered grid (walked by rows
// and columns) or the same polygons as a free list (walked by vertex
// index), with its levels of detail at half and quarter the density, on
// bumpy ground that is the same function of (x, z) for every patch, so that
// patches and objects placed edge to edge or on top of each other meet.
struct SPatchLayout {
    bool ordered;
    int quads;  // per side
    float x0, z0;
    // Each level halves the quads, so the count per side must divide by 2 for each level: 4 quads
    // allow 2 levels (2, 1) and 8 allow 3 (4, 2, 1).
    int lods;
};
// The type decides for filters 2 and 3, selected for filter 4 and sourceMark for filter 5.
struct SObjectLayout {
    std::uint8_t type;
    bool selected;
    bool sourceMark;
    std::vector<SPatchLayout> patches;
};

float Ground(float x, float z) { return 0.5f * std::sin(1.3f * x + 0.4f) * std::cos(0.8f * z) + 0.05f * x; }

bool FillBumpyGrid(CPolygonsGrid* grid, bool ordered, int quads, float size, float x0, float z0) {
    if (grid == nullptr || grid->CreateIndexedGrig(quads, quads, 0, 0) != 1) return false;
    FillOrderedGrid(*grid);
    for (int v = 0; v < grid->m_vertexCount; ++v) {
        CSpaceVertex& p = grid->m_vertices[v];
        // Scaling by the quad size gives a coarser grid the same extent: 4 quads of size 2 cover
        // the same 8 units as 8 quads of size 1.
        p.x = x0 + p.x * size;
        p.z = z0 + p.z * size;
        // Needs the final x and z, so it comes after both; vertices of different patches at one
        // place then get one height.
        p.y = Ground(p.x, p.z);
        // Shading the brush left on some vertices.
        if (v % 3 == 0) grid->m_normalOffsets[v] = CVector3(0.1f, 0.0f, -0.2f);
    }
    // Only the kind changes: vertices and polygons stay as the ordered fill made them, so both
    // ways of walking meet the same surface.
    if (!ordered) grid->m_kind = CPolygonsGrid::kUnordered;
    grid->CalcGeometry();
    return true;
}

bool BuildNormalsWorld(CWorld& world, const std::vector<SObjectLayout>& objects) {
    for (const SObjectLayout& layout : objects) {
        CWJObject* object = world.CreateNewWJObject();
        if (object == nullptr) return false;
        object->m_objectType = layout.type;
        object->m_sourceMark = layout.sourceMark ? 1 : 0;
        // The object's own selection is set here, and the flag is updated from it once its patches
        // are in place.
        object->m_selectedOwn = layout.selected ? 1 : 0;
        for (const SPatchLayout& p : layout.patches) {
            CPatch* patch = object->AddNewPatch();
            if (patch == nullptr || !FillBumpyGrid(patch->CreateCleanPolygonsGrid(), p.ordered, p.quads, 1.0f, p.x0, p.z0))
                return false;
            for (int level = 0; level < p.lods; ++level) {
                // Steps 2, 4, 8 for levels 0, 1, 2, used both to divide the quads and as the size
                // of one quad.
                const int step = 2 << level;
                if (!FillBumpyGrid(patch->AllocatePolygonsGridLOD(level), p.ordered, p.quads / step,
                                   static_cast<float>(step), p.x0, p.z0))
                    return false;
            }
        }
        object->CalcPatchNum();
        object->UpdateSelectionFlag();
        object->CalcGeometry();
    }
    world.CalcWJObjectNum();
    return true;
}

// A vector shorter than 1e-8 is left as it is, so the zero normal of an unused position does not
// turn into NaN.
void Normalised(CVector3* v) {
    const float length = std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
    if (length >= 1e-8f) *v = CVector3(v->x / length, v->y / length, v->z / length);
}

// The expected normals of one grid, indexed by vertex. The grid belongs to the world, which must
// outlive this.
struct SGridNormals {
    CPolygonsGrid* grid;
    std::vector<CVector3> base, drawn;
};

// What UpdateNormals(filter) gives every grid, vertex by vertex as the
// smoothed normal of each vertex alone (CalcVertexNormal and
// CalcLODVertexNormal walk every polygon of every grid near it), with the
// same draws of the random perturbation in the same order. Grids the filter
// skips keep what they have.
std::vector<SGridNormals> NormalsVertexByVertex(CWorld& world, std::uint8_t filter) {
    std::vector<SGridNormals> out;
    auto walk = [&](CPolygonsGrid* grid, int level, bool regular, bool kept) {
        SGridNormals normals{grid, {}, {}};
        // Starting from the present values makes a skipped grid, or a vertex the walk does not
        // reach, expected to stay unchanged. Results go only into these copies, never into the
        // world, so the pass tested afterwards starts from the same state.
        normals.base.assign(grid->m_baseNormals, grid->m_baseNormals + grid->m_vertexCount);
        normals.drawn.assign(grid->m_normals, grid->m_normals + grid->m_vertexCount);
        auto vertex = [&](int v, std::uint8_t ownOnly) {
            CVector3 n = grid->m_normals[v];
            if (level < 0) world.CalcVertexNormal(&grid->m_vertices[v], &n, grid, filter, ownOnly);
            else world.CalcLODVertexNormal(level, &grid->m_vertices[v], &n, grid, filter, ownOnly);
            // On a level of detail, a vertex used by one or two polygons is not perturbed. Such a
            // vertex must draw no numbers either, or each later vertex would get different ones.
            if (world.randomizeNormals != 0 && (level < 0 || grid->CountPolygonsUsingVertex(v) > 2)) {
                // One statement for each axis fixes the order x, y, z; the evaluation order of
                // constructor arguments would not be fixed.
                const float x = RandomSign() * Random01() * world.normalRandomAmplitude;
                const float y = RandomSign() * Random01() * world.normalRandomAmplitude;
                const float z = RandomSign() * Random01() * world.normalRandomAmplitude;
                n += CVector3(x, y, z);
                Normalised(&n);
            }
            // The base includes the random perturbation but not the shading offset, which goes
            // only into the drawn normal.
            normals.base[v] = n;
            CVector3 drawn = n + grid->m_normalOffsets[v];
            Normalised(&drawn);
            normals.drawn[v] = drawn;
        };
        // Row by row needs the patch's main grid to be ordered as well as this one. Otherwise all
        // vertices are taken by index and each may look at its neighbours.
        if (kept && regular && grid->m_kind == CPolygonsGrid::kOrdered && grid->HoldsLayoutVertices()) {
            const int rows = grid->GetLayoutRowNum(), columns = grid->GetLayoutColumnNum();
            for (int r = 0; r < rows; ++r) {
                for (int c = 0; c < columns; ++c) {
                    // Only the rim of an ordered grid looks at other grids: of 5 x 5 vertices, 16
                    // do and 9 do not, even where a copy lies on top of them.
                    const bool inner = r != 0 && r != rows - 1 && c != 0 && c != columns - 1;
                    vertex(r * columns + c, inner ? 1 : 0);
                }
            }
        } else if (kept) {
            for (int v = 0; v < grid->m_vertexCount; ++v) vertex(v, 0);
        }
        // Skipped grids are added too, so that the test also sees whether the pass left them
        // alone.
        out.push_back(std::move(normals));
    };
    for (int i = 0; i < world.GetWJObjectNum(); ++i) {
        CWJObject* object = world.GetWJObject(i);
        bool kept = true;
        switch (filter) {
            case 2: kept = object->m_objectType != CWJObject::kInserted; break;
            case 3: kept = object->m_objectType == CWJObject::kInserted; break;
            case 4: kept = object->IsSelected() != 0; break;
            case 5: kept = object->m_sourceMark != 0; break;
            default: break;
        }
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            const bool regular = patch->GetPolygonsGrid()->m_kind == CPolygonsGrid::kOrdered;
            walk(patch->GetPolygonsGrid(), -1, regular, kept);
            // The order object, patch, main grid, then levels upwards is part of the expected
            // result, as each vertex takes the next random numbers.
            for (int level = 0; level < CPatch::kLODLevels; ++level) {
                if (CPolygonsGrid* lod = patch->GetLODPolygonsGrid(level)) walk(lod, level, regular, kept);
            }
        }
    }
    return out;
}

}  // namespace

// A pass over the world gives every vertex, bit for bit, the normal the
// vertex-by-vertex walk gives it, whatever the world: objects apart, copies
// lying on each other, free grids tiled edge to edge, ordered grids meeting
// at seams, and all of them mixed with levels of detail, inserted, selected
// and marked objects under every filter, with the random perturbation on.
TEST(CWorldSceneUpdate, APassGivesTheNormalsOfTheVertexByVertexWalk) {
    using O = SObjectLayout;
    constexpr std::uint8_t L = CWJObject::kLandscape, I = CWJObject::kInserted;
    // Each object is 8 long: two patches of 4 quads, one ordered and one free. A step of 20 leaves
    // gaps of 12, a step of 8 makes the objects meet at seams, and 0 lays them on each other.
    auto copies = [](int n, float step, bool ordered, int lods) {
        std::vector<O> objects;
        for (int i = 0; i < n; ++i) {
            const float x = step * static_cast<float>(i);
            objects.push_back(O{L, false, false, {{ordered, 4, x, 0.0f, lods}, {!ordered, 4, x + 4.0f, 0.0f, lods}}});
        }
        return objects;
    };
    std::vector<O> mixed = copies(3, 0.0f, true, 2);
    // The inserted patch starts at x = 2, across the copies; the marked object starts at 8, where
    // the copies end, and the last one at 30 touches nothing.
    mixed.push_back(O{I, true, false, {{false, 8, 2.0f, 0.0f, 3}}});
    mixed.push_back(O{L, false, true, {{true, 8, 8.0f, 0.0f, 3}, {false, 4, 16.0f, 0.0f, 1}}});
    mixed.push_back(O{I, false, true, {{true, 4, 30.0f, 0.0f, 0}}});
    std::vector<O> tiles;
    // Two by two tiles of 8 units: tile 3 starts at (8, 8), so all four meet in one corner.
    for (int t = 0; t < 4; ++t) tiles.push_back(O{L, false, false, {{false, 8, 8.0f * static_cast<float>(t % 2), 8.0f * static_cast<float>(t / 2), 2}}});
    struct Case {
        const char* name;
        std::vector<O> objects;
        std::vector<std::uint8_t> filters;
        float amplitude;
    };
    const Case cases[] = {
        {"apart", copies(3, 20.0f, false, 1), {1}, 0.0f},
        {"coinciding", copies(4, 0.0f, false, 2), {1}, 0.0f},
        {"free grids edge to edge", tiles, {1}, 0.3f},
        {"ordered grids at seams", copies(3, 8.0f, true, 2), {1}, 0.0f},
        {"mixed", mixed, {1, 2, 3, 4, 5}, 0.25f},
    };
    for (const Case& c : cases) {
        for (std::uint8_t filter : c.filters) {
            // A new world for every filter, because the pass before it has changed the normals.
            CWorld world;
            ASSERT_TRUE(BuildNormalsWorld(world, c.objects)) << c.name;
            // The numbers are drawn even with amplitude 0; they then add nothing, but the normal
            // is normalised once more, which can change its last bits.
            world.randomizeNormals = 1;
            world.normalRandomAmplitude = c.amplitude;
            // The same seed before each of the two runs gives both the same sequence of draws. The
            // expected values come first, as they copy the normals from before the pass.
            win32::srand(7);
            const std::vector<SGridNormals> expected = NormalsVertexByVertex(world, filter);
            win32::srand(7);
            world.UpdateNormals(filter);
            int differing = 0;
            for (const SGridNormals& e : expected) {
                for (int v = 0; v < e.grid->m_vertexCount; ++v) {
                    const CVector3 &base = e.grid->m_baseNormals[v], &drawn = e.grid->m_normals[v];
                    // Comparing bytes is stricter than comparing floats: 0 and -0 count as
                    // different, and a NaN matches only the same NaN.
                    if (std::memcmp(&base, &e.base[v], sizeof base) != 0 || std::memcmp(&drawn, &e.drawn[v], sizeof drawn) != 0)
                        ++differing;
                }
            }
            // One count for the whole world keeps a failure to a single message instead of one for
            // each vertex.
            EXPECT_EQ(differing, 0) << c.name << ", filter " << int(filter);
        }
    }
}
