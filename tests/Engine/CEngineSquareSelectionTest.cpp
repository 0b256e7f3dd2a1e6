#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/Engine/EngineTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldFixtures.h"

namespace {

// Flat grid objects seen by the top view at 20 pixels a unit.
struct SquareEngine {
    CEngine engine;
    CCamera top = ScaledTopCamera(20.0f);

    SquareEngine() { engine.world = new CWorld; }
    CPatch* AddGrid(int n, float x, std::uint64_t patchID) {
        CWJObject* object = AddFlatGridObject(*engine.world, n, x, 0.0f, 0.0f);
        EXPECT_NE(object, nullptr);
        CPatch* patch = object->GetPatch(0);
        patch->m_patchID = patchID;
        return patch;
    }
    // Presses on the vertex (r, c) of the first patch and drags to (r2, c2)
    // of the second.
    void Drag(CPatch* first, int r, int c, CPatch* second, int r2, int c2) {
        Press(first, r, c);
        int x = 0;
        int y = 0;
        Pixel(second->GetPolygonsGrid()->GetVertexAt(r2, c2), &x, &y);
        engine.PickSqrSelectSecondVertex(&top, x, y);
        engine.BuldSqrSelectEntireLines();
    }
    void Press(CPatch* patch, int r, int c) {
        int x = 0;
        int y = 0;
        Pixel(patch->GetPolygonsGrid()->GetVertexAt(r, c), &x, &y);
        engine.PickSqrSelectFirstVertex(&top, x, y);
    }
    static void Pixel(const CSpaceVertex* at, int* x, int* y) {
        *x = static_cast<int>(std::lround(400.0f + 20.0f * at->x));
        *y = static_cast<int>(std::lround(300.0f - 20.0f * at->z));
    }
    std::vector<int> LinePoints() const {
        std::vector<int> counts;
        for (CLine* line : engine.squareSelectionEdges) counts.push_back(line == nullptr ? -1 : line->GetPointNum());
        return counts;
    }
};

const std::vector<int> kNoLines = {-1, -1, -1, -1};

}  // namespace

TEST(CEngineSquareSelection, RectanglesOnOneGrid) {
    struct Case {
        const char* name;
        int r, c, r2, c2;
        std::vector<int> points;
    } cases[] = {
        {"three rows and five columns", 1, 1, 4, 6, {6, 4, 4, 6}},
        {"23 steps each way", 0, 0, 23, 23, {24, 24, 24, 24}},
        {"24 steps apart", 0, 0, 24, 24, kNoLines},
        {"press without a move", 2, 2, 2, 2, kNoLines},
    };
    for (const Case& k : cases) {
        SquareEngine f;
        CPatch* patch = f.AddGrid(26, 0.0f, 1);
        f.Drag(patch, k.r, k.c, patch, k.r2, k.c2);
        EXPECT_EQ(f.LinePoints(), k.points) << k.name;
    }
}

TEST(CEngineSquareSelection, TheFirstCornerIsTheNearestVertexAndTheLinesCopyTheGrid) {
    SquareEngine f;
    CPatch* patch = f.AddGrid(8, 0.0f, 1);
    CPolygonsGrid* grid = patch->GetPolygonsGrid();
    int x = 0;
    int y = 0;
    SquareEngine::Pixel(grid->GetVertexAt(1, 1), &x, &y);
    f.engine.PickSqrSelectFirstVertex(&f.top, x + 4, y - 3);
    const CEngine::SSquareCorner& first = f.engine.squareSelectionCorners[0];
    EXPECT_EQ(first.set, 1);
    EXPECT_EQ(first.row, 1);
    EXPECT_EQ(first.column, 1);
    EXPECT_EQ(f.engine.squareSelectionCorners[1].row, 1);
    SquareEngine::Pixel(grid->GetVertexAt(4, 6), &x, &y);
    f.engine.PickSqrSelectSecondVertex(&f.top, x, y);
    f.engine.BuldSqrSelectEntireLines();
    ASSERT_EQ(f.LinePoints(), (std::vector<int>{6, 4, 4, 6}));
    // Line 1 runs from the first corner along the columns; line 3 from the
    // second corner towards lower rows.
    EXPECT_EQ(*f.engine.squareSelectionEdges[0]->GetPoint(0), *grid->GetVertexAt(1, 1));
    EXPECT_EQ(*f.engine.squareSelectionEdges[0]->GetPoint(5), *grid->GetVertexAt(1, 6));
    EXPECT_EQ(*f.engine.squareSelectionEdges[2]->GetPoint(3), *grid->GetVertexAt(1, 6));
    EXPECT_EQ(*f.engine.squareSelectionEdges[3]->GetPoint(5), *grid->GetVertexAt(4, 1));

    // The second pick needs a first corner.
    SquareEngine g;
    g.AddGrid(8, 0.0f, 1);
    g.engine.PickSqrSelectSecondVertex(&g.top, x, y);
    EXPECT_EQ(g.engine.squareSelectionCorners[1].set, 0);
    g.engine.PickSqrSelectFirstVertex(nullptr, x, y);
    EXPECT_EQ(g.engine.squareSelectionCorners[0].set, 0);
}

TEST(CEngineSquareSelection, RectanglesAcrossAPatchBorderTurnByAtMostSeventyFiveDegrees) {
    struct Case {
        const char* name;
        float degrees;  // the second grid rises from the shared edge by this
        std::vector<int> points;
    } cases[] = {
        {"flat", 0.0f, {6, 3, 3, 6}},
        {"30 degrees", 30.0f, {6, 3, 3, 6}},
        {"74 degrees", 74.0f, {6, 3, 3, 6}},
        {"80 degrees", 80.0f, kNoLines},
        {"a wall", 90.0f, kNoLines},
    };
    for (const Case& k : cases) {
        SquareEngine f;
        CPatch* a = f.AddGrid(4, 0.0f, 1);
        CPatch* b = f.AddGrid(4, 4.0f, 2);
        // b's column c rises at the angle from the shared edge x = 4.
        CPolygonsGrid* grid = b->GetPolygonsGrid();
        const float radians = k.degrees * 3.14159265f / 180.0f;
        for (int r = 0; r < grid->m_rows; ++r) {
            for (int c = 0; c < grid->m_columns; ++c) {
                CSpaceVertex* v = grid->GetVertexAt(r, c);
                v->Set(4.0f + static_cast<float>(c) * std::cos(radians), static_cast<float>(c) * std::sin(radians),
                       v->z);
            }
        }
        grid->CalcGeometry();
        a->AddAdjacentPatch(b);
        b->AddAdjacentPatch(a);
        // In the top view a wall's vertices of one row share a pixel: drag to
        // the corner by setting it.
        f.Press(a, 1, 1);
        f.engine.squareSelectionCorners[1] = {2, 3, 2, 1};
        f.engine.BuldSqrSelectEntireLines();
        EXPECT_EQ(f.LinePoints(), k.points) << k.name;
    }
}

TEST(CEngineSquareSelection, CornersOfARebuiltGridOrADeletedPatch) {
    SquareEngine f;
    CPatch* patch = f.AddGrid(8, 0.0f, 1);
    f.Press(patch, 1, 1);
    // The grid is made anew between the press and the drag: the corner is
    // the vertex at its row and column in the new grid.
    patch->CreateNewPolygonsGrid(8, 8, 0, 0, 0, 0);
    f.engine.PickSqrSelectSecondVertex(&f.top, 520, 220);  // vertex (4, 6)
    f.engine.BuldSqrSelectEntireLines();
    ASSERT_EQ(f.LinePoints(), (std::vector<int>{6, 4, 4, 6}));
    EXPECT_EQ(*f.engine.squareSelectionEdges[0]->GetPoint(0), *patch->GetPolygonsGrid()->GetVertexAt(1, 1));

    // A smaller grid no longer has the second corner's vertex; a deleted
    // patch loses both corners.
    patch->CreateNewPolygonsGrid(3, 3, 0, 0, 0, 0);
    f.engine.BuldSqrSelectEntireLines();
    EXPECT_EQ(f.LinePoints(), kNoLines);
    EXPECT_EQ(f.engine.squareSelectionCorners[0].set, 0);
    EXPECT_EQ(f.engine.squareSelectionCorners[1].set, 0);

    f.Press(patch, 1, 1);
    f.engine.PickSqrSelectSecondVertex(&f.top, 440, 260);  // vertex (2, 2)
    ASSERT_TRUE(f.engine.world->DeleteWJObject(f.engine.world->GetWJObject(0)));
    f.engine.BuldSqrSelectEntireLines();
    EXPECT_EQ(f.LinePoints(), kNoLines);
    EXPECT_EQ(f.engine.squareSelectionCorners[0].set, 0);
}

TEST(CEngineSquareSelection, EndingTheSelectionDeletesItsLinesAndClearsBothCorners) {
    SquareEngine f;
    CPatch* patch = f.AddGrid(8, 0.0f, 1);
    f.Drag(patch, 1, 1, patch, 4, 5);
    ASSERT_EQ(f.LinePoints(), (std::vector<int>{5, 4, 4, 5}));
    f.engine.EndSquareSelection();
    EXPECT_EQ(f.LinePoints(), kNoLines);
    EXPECT_EQ(f.engine.squareSelectionCorners[0].set, 0);
    EXPECT_EQ(f.engine.squareSelectionCorners[1].set, 0);
    // A second end and a rebuild without corners find nothing to do.
    f.engine.EndSquareSelection();
    f.engine.BuldSqrSelectEntireLines();
    EXPECT_EQ(f.LinePoints(), kNoLines);
}

// A world opened from an object file whose free grid's rows x columns claim
// far more vertices than it holds (the file of a few hundred bytes whose
// grids froze every press and every move of the drag): that grid has no
// grid lines to walk. A press or a move over its vertices takes the nearest
// vertex of a grid that holds its layout, and the rectangle is walked there.
TEST(CEngineSquareSelection, AGridWhoseLayoutClaimsMoreVerticesThanItHoldsTakesNoCorner) {
    for (const SGridClaim& claim : kGridClaims) {
        SCOPED_TRACE(claim.name);
        TempDir dir;
        CWorld written;
        // The ground over (0..8, 0..8), patch 1; the claiming grid over
        // (8.4..10.4, 0..2), patch 2.
        CWJObject* ground = AddFlatGridObject(written, 8, 0.0f, 0.0f, 0.0f);
        ASSERT_NE(ground, nullptr);
        ground->GetPatch(0)->m_patchID = 1;
        ASSERT_NE(AddClaimingGridObject(written, 8.4f, 0.0f, claim.rows, claim.columns, 0, 2), nullptr);
        SquareEngine f;
        ASSERT_TRUE(ReopenThroughObjectFile(written, dir.File("claiming.wjo"), *f.engine.world));
        ASSERT_EQ(f.engine.world->GetWJObjectNum(), 2);
        ASSERT_EQ(f.engine.world->GetWJObject(1)->GetPatch(0)->GetPolygonsGrid()->m_columns, claim.columns);

        // A corner: "patch <ID> at (x, y, z)"; "none" without one.
        const auto corner = [&](int i) -> std::string {
            CPatch* patch = nullptr;
            const CSpaceVertex* vertex = f.engine.ResolveSquareCorner(f.engine.squareSelectionCorners[i], &patch);
            if (vertex == nullptr || patch == nullptr) return "none";
            char text[96];
            std::snprintf(text, sizeof text, "patch %llu at (%g, %g, %g)",
                          static_cast<unsigned long long>(patch->m_patchID), vertex->x, vertex->y, vertex->z);
            return text;
        };
        int x = 0;
        int y = 0;
        // Pressed on the claiming grid's vertex (9.4, 0, 1).
        const CSpaceVertex pressed = WorldPoint(9.4f, 0.0f, 1.0f);
        SquareEngine::Pixel(&pressed, &x, &y);
        f.engine.PickSqrSelectFirstVertex(&f.top, x, y);
        EXPECT_EQ(corner(0), "patch 1 at (8, 0, 1)");
        // Moved over its vertex (10.4, 0, 2), then to the ground's (5, 0, 4).
        const CSpaceVertex moved = WorldPoint(10.4f, 0.0f, 2.0f);
        SquareEngine::Pixel(&moved, &x, &y);
        f.engine.PickSqrSelectSecondVertex(&f.top, x, y);
        EXPECT_EQ(corner(1), "patch 1 at (8, 0, 2)");
        const CSpaceVertex onGround = WorldPoint(5.0f, 0.0f, 4.0f);
        SquareEngine::Pixel(&onGround, &x, &y);
        f.engine.PickSqrSelectSecondVertex(&f.top, x, y);
        f.engine.BuldSqrSelectEntireLines();
        EXPECT_EQ(f.LinePoints(), (std::vector<int>{4, 4, 4, 4}));
        for (CLine* line : f.engine.squareSelectionEdges) {
            for (int i = 0; line != nullptr && i < line->GetPointNum(); ++i) {
                EXPECT_LE(line->GetPoint(i)->x, 8.0f) << "a line point off the ground";
            }
        }
    }
}
