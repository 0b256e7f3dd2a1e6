/*
 * Checks how CEngine::CreateFragmentationPatch fills the outline given by four boundary lines with
 * a new grid patch, and what that does to the terrains around it. The fixture lays two terrains
 * with a hole between them and the lines in engine.squareSelectionEdges; Build runs the engine
 * call and hands back the newest object's patch. The tests then read sides, vertices, hidden flags
 * and links back from the shared world, so terrain edits, patch IDs and lines have to be in place
 * before Build.
 */
#include "WJEngine2/Engine/CEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CSplineSurface.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/Curves/CurvesTestSupport.h"
#include "tests/Engine/EngineTestSupport.h"
#include "tests/support/WorldFixtures.h"

namespace {

// Projects p on each segment and clamps the parameter to 0..1, so a point beyond an end is
// measured to that end: for a segment from (0, 0, 0) to (10, 0, 0) and p = (12, 0, 0), t is cut
// from 1.2 to 1 and the distance is 2. With fewer than two points the result stays at 1e30, which
// fails the tests' upper limits.
float DistanceToPolyline(const CSpaceVertex& p, const std::vector<CSpaceVertex>& line) {
    float best = 1e30f;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const CSpaceVertex ab = line[i + 1] - line[i];
        const CSpaceVertex ap = p - line[i];
        const float l2 = ab.x * ab.x + ab.y * ab.y + ab.z * ab.z;
        // Two equal neighbouring points give a squared length of 0; t = 0 then measures to that
        // point instead of dividing by zero.
        const float t = l2 > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y + ap.z * ab.z) / l2, 0.0f, 1.0f) : 0.0f;
        const CSpaceVertex d = p - (line[i] + ab * t);
        best = std::min(best, std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
    }
    return best;
}

// The vertices are copied out of the pointer list, so a side taken before a later build keeps its
// values even if that build moves the grid.
std::vector<CSpaceVertex> Side(const CPolygonsGrid* grid, int side) {
    CSpaceVertex* points[CEngine::kBorderListSize];
    const int count = CEngine::CollectGridSide(grid, side, points);
    std::vector<CSpaceVertex> out;
    for (int i = 0; i < count; ++i) out.push_back(*points[i]);
    return out;
}

// A hole x 10..20, z 0..10 between a left terrain of 10 x 10 unit quads
// (x 0..10) and a right one (x 20..30). The left terrain's border column
// x = 10 bulges up; boundary line 0 runs along it (z up), line 1 along
// z = 0, line 3 down the right terrain's border x = 20 and line 2 back
// along z = 10.
class CEngineFragmentation : public LoggedTest {
protected:
    void SetUp() override {
        engine.world = new CWorld;
        world = engine.world;
        left = AddFlatGridObject(*world, 10, 0, 0, 0);
        right = AddFlatGridObject(*world, 10, 20, 0, 0);
        ASSERT_NE(left, nullptr);
        ASSERT_NE(right, nullptr);
        CPolygonsGrid* grid = MainGrid(left);
        for (int r = 0; r <= 10; ++r) grid->GetVertexAt(r, 10)->y = Bulge(r);
        grid->CalcGeometry();
        UniquePatchIDs();
        engine.LinkAdjacentPatches();
        for (int i = 0; i < 4; ++i) engine.squareSelectionEdges[i] = new CLine;
        std::vector<CSpaceVertex> border;
        for (int r = 0; r <= 10; ++r) border.push_back(V(10, Bulge(r), static_cast<float>(r)));
        SetLine(0, border);
        SetLine(1, {V(10, 0, 0), V(20, 0, 0)});
        std::vector<CSpaceVertex> far;
        for (int r = 10; r >= 0; --r) far.push_back(V(20, 0, static_cast<float>(r)));
        SetLine(3, far);
        SetLine(2, {V(20, 0, 10), V(10, 0, 10)});
    }

    // Adjacency lists tell patches apart by ID: each fixture object's
    // patch gets its own.
    void UniquePatchIDs() {
        // The ID follows from the object's index, so calling this again after adding objects
        // leaves the earlier ones alone: left and right keep 100 and 101, and a third object gets
        // 102.
        for (int i = 0; i < world->GetWJObjectNum(); ++i) world->GetWJObject(i)->GetPatchList()->m_patchID = 100 + i;
        world->RaiseIDCountersToIDsInUse();
    }

    static float Bulge(int r) { return 0.3f * static_cast<float>(r * (10 - r)) / 5.0f; }

    // Empties the line and refills it in place, so the engine's pointer stays valid. The slot must
    // not be null.
    void SetLine(int i, const std::vector<CSpaceVertex>& points) {
        CLine* line = engine.squareSelectionEdges[i];
        while (line->GetPointNum() > 0) line->DeletePoint(0);
        for (const CSpaceVertex& p : points) line->AddNewPointFromVector(p);
    }

    std::vector<CSpaceVertex> LinePoints(int i) const {
        std::vector<CSpaceVertex> out;
        CLine* line = engine.squareSelectionEdges[i];
        for (int j = 0; j < line->GetPointNum(); ++j) out.push_back(*line->GetPoint(j));
        return out;
    }

    // Success is read from the object count: if it has not changed the result is nullptr,
    // otherwise the last object is taken as the new one. The sizes count polygons, so a side has
    // one vertex more.
    CPatch* Build(int polygonsWidth, int polygonsHeight, int temporary = 0) {
        const int before = world->GetWJObjectNum();
        engine.CreateFragmentationPatch(polygonsWidth, polygonsHeight, 4, 4, temporary, 0);
        if (world->GetWJObjectNum() == before) return nullptr;
        return world->GetWJObject(world->GetWJObjectNum() - 1)->GetPatchList();
    }

    CEngine engine;
    CWorld* world = nullptr;
    CWJObject* left = nullptr;
    CWJObject* right = nullptr;
};

}  // namespace

TEST_F(CEngineFragmentation, ASideWithAsManyVerticesAsItsLineLiesExactlyOnItsPoints) {
    CPatch* patch = Build(10, 10);
    ASSERT_NE(patch, nullptr);
    EXPECT_EQ(patch->m_originKind, 3);
    EXPECT_EQ(patch->GetSplineSurface()->surfaceType, CSplineSurface::kNURBS);
    const std::vector<CSpaceVertex> side = Side(patch->GetPolygonsGrid(), 3);
    const std::vector<CSpaceVertex> line = LinePoints(0);
    ASSERT_EQ(side.size(), line.size());
    for (std::size_t i = 0; i < side.size(); ++i) EXPECT_EQ(side[i], line[i]) << i;
    // Line 3 runs against side 1 and is still laid on point for point.
    std::vector<CSpaceVertex> far = LinePoints(3);
    std::reverse(far.begin(), far.end());
    const std::vector<CSpaceVertex> last = Side(patch->GetPolygonsGrid(), 1);
    ASSERT_EQ(last.size(), far.size());
    for (std::size_t i = 0; i < last.size(); ++i) EXPECT_EQ(last[i], far[i]) << i;
    // The neighbours and the new patch are linked both ways.
    EXPECT_TRUE(patch->IsAdjacentPatch(left->GetPatch(0)));
    EXPECT_TRUE(left->GetPatch(0)->IsAdjacentPatch(patch));
    EXPECT_TRUE(right->GetPatch(0)->IsAdjacentPatch(patch));
}

TEST_F(CEngineFragmentation, ALongerSideFitsByLengthWithEveryLinePointAnchored) {
    // Side 3 gets 16 vertices for a line of 11 points, which leaves 5 to spread between them.
    // Counting with exact equality shows that each line point is kept once, neither nudged nor
    // doubled, while the rest may be off the line's segments by less than 1e-4.
    CPatch* patch = Build(10, 15);
    ASSERT_NE(patch, nullptr);
    const std::vector<CSpaceVertex> side = Side(patch->GetPolygonsGrid(), 3);
    ASSERT_EQ(side.size(), 16u);
    const std::vector<CSpaceVertex> line = LinePoints(0);
    for (const CSpaceVertex& p : line) EXPECT_EQ(std::count(side.begin(), side.end(), p), 1) << p;
    for (const CSpaceVertex& p : side) EXPECT_LT(DistanceToPolyline(p, line), 1e-4f) << p;
}

TEST_F(CEngineFragmentation, FewerSideVerticesMoveTheNeighboursBorderOntoTheNewSide) {
    CPatch* leftPatch = left->GetPatch(0);
    // The child copy is taken before the border moves, and gives the last check of this test
    // something that the build has to remove.
    leftPatch->m_child = new CPatch;
    leftPatch->DuplicatePatch(leftPatch->m_child);
    CPolygonsGrid* grid = MainGrid(left);
    const CSpaceVertex inner = *grid->GetVertexAt(5, 9);

    CPatch* patch = Build(5, 5);
    ASSERT_NE(patch, nullptr);
    const std::vector<CSpaceVertex> side = Side(patch->GetPolygonsGrid(), 3);
    ASSERT_EQ(side.size(), 6u);
    float moved = 0.0f;
    // The new side has 6 vertices against the border's 11, so border vertices also fall between
    // side vertices. Measuring to the side's segments shows that no gap opens along the shared
    // edge.
    for (int r = 0; r <= 10; ++r) {
        const CSpaceVertex& v = *grid->GetVertexAt(r, 10);
        EXPECT_LT(DistanceToPolyline(v, side), 1e-4f) << r;
        moved = std::max(moved, std::fabs(v.y - Bulge(r)));
    }
    // The new side is a cubic through the resampled line: the border moved.
    EXPECT_GT(moved, 1e-3f);
    EXPECT_EQ(*grid->GetVertexAt(5, 9), inner);
    // The neighbour's polygons follow their moved corners.
    CPolygon* polygon = grid->GetPolygonAt(5, 9);
    EXPECT_GE(polygon->m_boxMax.y, grid->GetVertexAt(5, 10)->y - 1e-5f);
    // Every child patch of the world is gone.
    EXPECT_EQ(leftPatch->m_child, nullptr);
}

TEST_F(CEngineFragmentation, APreviewTakesPartInAdjacencyButIsNotStitchedLater) {
    CPatch* preview = Build(5, 5, 1);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->m_temporary, 1);
    EXPECT_TRUE(left->GetPatch(0)->IsAdjacentPatch(preview));
    // The new patch lists itself.
    EXPECT_TRUE(preview->IsAdjacentPatch(preview));

    // The second build runs along the same four lines, right where the preview lies. Its side 3 is
    // recorded first, so an unchanged list shows that the later build left it alone.
    preview->m_child = new CPatch;
    preview->DuplicatePatch(preview->m_child);
    const std::vector<CSpaceVertex> before = Side(preview->GetPolygonsGrid(), 3);
    ASSERT_NE(Build(5, 5), nullptr);
    EXPECT_EQ(Side(preview->GetPolygonsGrid(), 3), before);
}

TEST_F(CEngineFragmentation, NeighbourPolygonsWhollyInsideTheOutlineAreHidden) {
    // A third terrain reaching into the hole: x 12..14 inside, x 11..12
    // partly outside (the column x = 11 lies inside too, z 0..2).
    // A flat hole, so that terrains lying in it touch the new patch.
    for (int r = 0; r <= 10; ++r) MainGrid(left)->GetVertexAt(r, 10)->y = 0.0f;
    MainGrid(left)->CalcGeometry();
    std::vector<CSpaceVertex> border;
    for (int r = 0; r <= 10; ++r) border.push_back(V(10, 0, static_cast<float>(r)));
    SetLine(0, border);
    CWJObject* inside = AddFlatGridObject(*world, 2, 12, 2, 0);
    CWJObject* across = AddFlatGridObject(*world, 2, 9, 4, 0);
    UniquePatchIDs();
    ASSERT_NE(Build(10, 10), nullptr);
    for (int i = 0; i < MainGrid(inside)->GetPolygonNum(); ++i) EXPECT_EQ(MainGrid(inside)->GetPolygon(i)->m_closed, 1) << i;
    // Polygons of the straddling terrain: the column x 9..10 has corners
    // outside and stays; the column x 10..11 lies inside.
    CPolygonsGrid* grid = MainGrid(across);
    EXPECT_EQ(grid->GetPolygonAt(0, 0)->m_closed, 0);
    // This polygon has corners at x = 10, on the outline itself, so a corner on the edge counts as
    // inside.
    EXPECT_EQ(grid->GetPolygonAt(0, 1)->m_closed, 1);
}

TEST_F(CEngineFragmentation, ThreeLinesOrAOnePointLineCreateNothing) {
    const int objects = world->GetWJObjectNum();
    CLine* kept = engine.squareSelectionEdges[2];
    engine.squareSelectionEdges[2] = nullptr;
    EXPECT_EQ(Build(4, 4), nullptr);
    // Put back before the second case, so that the one-point line is the sole reason for that
    // build to fail.
    engine.squareSelectionEdges[2] = kept;
    SetLine(1, {V(10, 0, 0)});
    EXPECT_EQ(Build(4, 4), nullptr);
    EXPECT_EQ(world->GetWJObjectNum(), objects);
}

// Moves the failing allocation one step further each round until a build gets through. A round
// without an object must have logged the error. An object that lacks its grid or came with a
// logged message does not count as built, and is deleted so that the next round starts from the
// same count. The limit of 300 ends the loop if no round succeeds.
TEST_F(CEngineFragmentation, EveryFailureLeavesNoNewObject) {
    const int objects = world->GetWJObjectNum();
    bool built = false;
    for (int pass = 0; pass < 300 && !built; ++pass) {
        // Each round needs a fresh log: a message left from an earlier failure would keep built
        // from becoming true.
        LogStart();
        InjectAllocationFailure(pass);
        engine.CreateFragmentationPatch(4, 4, 4, 4, 1, 0);
        // Switched off before the checks, which may allocate memory themselves.
        InjectAllocationFailure(-1);
        if (world->GetWJObjectNum() == objects) {
            EXPECT_TRUE(Logged("Error: CEngine :: CreateFragmentationPatch() = NULL ")) << pass;
            continue;
        }
        ASSERT_EQ(world->GetWJObjectNum(), objects + 1) << pass;
        CWJObject* object = world->GetWJObject(objects);
        ASSERT_NE(object->GetPatchList(), nullptr) << pass;
        if (object->GetPatchList()->GetPolygonsGrid() != nullptr && Log().find("CreateFragmentationPatch") == std::string::npos)
            built = true;
        world->DeleteWJObject(object);
    }
    EXPECT_TRUE(built);
}

TEST_F(CEngineFragmentation, CancellingRestoresTheNeighboursExactly) {
    CPatch* leftPatch = left->GetPatch(0);
    leftPatch->m_child = new CPatch;
    leftPatch->DuplicatePatch(leftPatch->m_child);
    CWJObject* inside = AddFlatGridObject(*world, 2, 12, 2, 0);
    UniquePatchIDs();
    std::vector<CPatch*> neighbours = {leftPatch, right->GetPatch(0), inside->GetPatch(0)};
    std::vector<std::vector<CSpaceVertex>> vertices;
    std::vector<std::vector<int>> hidden;
    for (CPatch* patch : neighbours) {
        CPolygonsGrid* grid = patch->GetPolygonsGrid();
        vertices.emplace_back();
        hidden.emplace_back();
        for (int i = 0; i < grid->GetVertexNum(); ++i) vertices.back().push_back(*grid->GetVertex(i));
        for (int i = 0; i < grid->GetPolygonNum(); ++i) hidden.back().push_back(grid->GetPolygon(i)->m_closed);
        // The values are recorded before this switch and compared after SwitchToMode(1, 0), so the
        // test covers both mode changes as well as the build and the removal.
        patch->SwitchToMode(2, 0);
    }
    // Five polygons give 6 side vertices against the left border's 11, the case in which the
    // border is moved, so there is a change to undo.
    CPatch* patch = Build(5, 5);
    ASSERT_NE(patch, nullptr);
    world->DeleteWJObject(world->GetWJObject(world->GetWJObjectNum() - 1));
    for (std::size_t n = 0; n < neighbours.size(); ++n) {
        neighbours[n]->SwitchToMode(1, 0);
        CPolygonsGrid* grid = neighbours[n]->GetPolygonsGrid();
        for (int i = 0; i < grid->GetVertexNum(); ++i) EXPECT_EQ(*grid->GetVertex(i), vertices[n][static_cast<std::size_t>(i)]) << n << " " << i;
        for (int i = 0; i < grid->GetPolygonNum(); ++i) EXPECT_EQ(grid->GetPolygon(i)->m_closed, hidden[n][static_cast<std::size_t>(i)]) << n << " " << i;
        EXPECT_FALSE(neighbours[n]->IsAdjacentPatch(patch));
    }
}

// The surface stands in for ground: over ground it covers it takes that
// ground's texture, laid on at the ground's scale and place, and its block;
// over a hole, a neighbour's. Its bounds enclose it (the views' culling and
// the picks test them).
TEST_F(CEngineFragmentation, TheSurfaceTakesTheLookAndBlockOfTheGroundItStandsIn) {
    for (int r = 0; r <= 10; ++r) MainGrid(left)->GetVertexAt(r, 10)->y = 0.0f;
    MainGrid(left)->CalcGeometry();
    std::vector<CSpaceVertex> border;
    for (int r = 0; r <= 10; ++r) border.push_back(V(10, 0, static_cast<float>(r)));
    SetLine(0, border);
    // The ground's mapping, the same function of the place on every ground
    // object, and its block.
    const auto u = [](const CSpaceVertex& p) { return p.x / 4.0f; };
    const auto v = [](const CSpaceVertex& p) { return 0.5f + p.z / 6.0f; };
    const auto texture = [&](CWJObject* ground) {
        CPolygonsGrid* grid = MainGrid(ground);
        grid->SetTextureNameToAllPolygons(0, "grass.tga", CPolygon::kImposeNormal);
        for (int i = 0; i < grid->GetPolygonNum(); ++i) {
            CPolygon* polygon = grid->GetPolygon(i);
            polygon->m_shading = CPolygon::kShadingGouraud;
            for (int k = 0; k < polygon->GetVertexNum(); ++k)
                polygon->SetTextureVertexUV(u(*polygon->GetSpaceVertex(k)), v(*polygon->GetSpaceVertex(k)), 0,
                                            static_cast<std::uint8_t>(k));
        }
        ground->m_blockNumber = 3;
    };
    texture(left);
    texture(right);
    // The square as the fixture draws it, and its mirror image across z = 5
    // (dragged the other way), whose surface comes out turned over.
    std::vector<CSpaceVertex> lines[4];
    // Copied because draw overwrites the lines; mirroring starts from these and not from a set
    // that is already mirrored.
    for (int i = 0; i < 4; ++i) lines[i] = LinePoints(i);
    const auto draw = [&](bool mirrored) {
        for (int i = 0; i < 4; ++i) {
            std::vector<CSpaceVertex> points = lines[i];
            if (mirrored)
                for (CSpaceVertex& p : points) p.z = 10.0f - p.z;
            SetLine(i, points);
        }
    };
    // The two cases over the hole come first, because the covering ground stays in the world once
    // it is added.
    const struct {
        bool covered;
        bool mirrored;
    } cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const auto& c : cases) {
        const bool covered = c.covered;
        SCOPED_TRACE(testing::Message() << (covered ? "over covered ground" : "over a hole")
                                        << (c.mirrored ? ", mirrored" : ""));
        // A count of 2 means that left and right are alone, so the ground is added once. The
        // surface is deleted at the end of each case, which brings the count back to 2 or 3.
        if (covered && world->GetWJObjectNum() == 2) {
            CWJObject* ground = AddFlatGridObject(*world, 10, 10, 0, 0);
            ASSERT_NE(ground, nullptr);
            texture(ground);
            ground->m_blockNumber = 5;
            UniquePatchIDs();
            engine.LinkAdjacentPatches();
        }
        draw(c.mirrored);
        CPatch* patch = Build(5, 5);
        ASSERT_NE(patch, nullptr);
        const CWJObject* surface = world->GetWJObject(world->GetWJObjectNum() - 1);
        // The ground beneath has block 5 and the neighbours have 3, so the number tells which of
        // them the surface followed.
        EXPECT_EQ(surface->m_blockNumber, covered ? 5 : 3);
        const CPolygonsGrid* grid = patch->GetPolygonsGrid();
        for (int i = 0; i < grid->GetPolygonNum(); ++i) {
            const CPolygon* polygon = grid->GetPolygon(i);
            ASSERT_NE(polygon->GetTextureName(0), nullptr) << i;
            EXPECT_EQ(std::string(polygon->GetTextureName(0)), "grass.tga") << i;
            EXPECT_EQ(polygon->m_impositionModes[0], CPolygon::kImposeNormal) << i;
            EXPECT_EQ(polygon->m_shading, CPolygon::kShadingGouraud) << i;
            // Turned up as the ground is, and lit as it is.
            EXPECT_GT(polygon->m_plane.normal.y, 0.9f) << i;
            for (int k = 0; k < polygon->GetVertexNum(); ++k) {
                const CSpaceVertex& p = *polygon->GetSpaceVertex(k);
                const CTextureVertex* coord = polygon->GetTextureVertex(0, static_cast<std::uint8_t>(k));
                EXPECT_NEAR(coord->u, u(p), 1e-4f) << i << " " << k;
                EXPECT_NEAR(coord->v, v(p), 1e-4f) << i << " " << k;
            }
        }
        for (int i = 0; i < grid->GetVertexNum(); ++i) {
            EXPECT_GT(grid->m_normals[i].y, 0.9f) << "vertex normal " << i;
            const CSpaceVertex& p = *grid->GetVertex(i);
            EXPECT_TRUE(p.x >= surface->m_boxMin.x - 1e-4f && p.x <= surface->m_boxMax.x + 1e-4f &&
                        p.z >= surface->m_boxMin.z - 1e-4f && p.z <= surface->m_boxMax.z + 1e-4f)
                << "vertex " << i << " inside the surface's bounds";
        }
        // Half the diagonal of the 10 by 10 square is about 7.07, so a radius of 5 would not reach
        // its corners.
        EXPECT_GT(surface->m_boundingRadius, 5.0f);
        world->DeleteWJObject(world->GetWJObject(world->GetWJObjectNum() - 1));
    }
}
