/*
 * Checks the mountain editing of CEngine: CreateMountain cuts the selected terrain quads into a
 * finer mesh object and hides them, ResetMountainEdit ends the editing and keeps the result, and
 * DeleteMountain takes the object out and shows the quads again. The MountainEngine fixture joins
 * engine, world and 2D world, and its helpers select terrain quads, build, and read back the mesh
 * or the hidden flags. Quads have to be selected before a build, and a second build during the
 * same editing replaces the first mesh.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>
#include <vector>

#include "WJEngine2/2DEngine/C2DPolygon.h"
#include "WJEngine2/2DEngine/C2DPolygonsGrid.h"
#include "WJEngine2/2DEngine/C2DShapeObject.h"
#include "WJEngine2/2DEngine/C2DWorld.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CMountain.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/win32/Rand.h"
#include "tests/support/WorldFixtures.h"

namespace {

// Passes the world's deletion notice on to the engine. The engine travels as void*, and an element
// kind other than Object is reported as false. Through this hook the engine can drop
// mountainBaseLine when the world deletes that line.
void Forget(void* engine, const void* element, CWorld::EElementKind kind) {
    static_cast<CEngine*>(engine)->ForgetWorldElement(element, kind == CWorld::EElementKind::Object);
}

// An engine whose world holds a flat 5 x 5 grid of unit quads at height 0
// and a base line over the square (0, 0) .. (1, 1) whose normal points up.
struct MountainEngine {
    CEngine engine;
    CWJObject* terrain = nullptr;
    CLine* base = nullptr;
    C2DWorld world2D;

    MountainEngine() {
        engine.world = new CWorld;
        engine.world->SetElementDeletedHook(&Forget, &engine);
        terrain = AddFlatGridObject(*engine.world, 5, 0.0f, 0.0f, 0.0f);
        base = engine.world->CreateNewLine();
        // The order of the corners sets the direction of the normal: the first two edges are (0,
        // 0, 1) and (1, 0, 0), and their cross product is (0, 1, 0).
        for (const CSpaceVertex& p : {WorldPoint(0, 0, 0), WorldPoint(0, 0, 1), WorldPoint(1, 0, 1), WorldPoint(1, 0, 0)}) {
            base->AddNewPointFromPtr(&p);
        }
    }
    // The world goes first, while the engine that its hook points to is still alive: members are
    // destroyed only after this body. The pointer is then cleared so that nothing later reads the
    // freed world.
    ~MountainEngine() {
        delete engine.world;
        engine.world = nullptr;
    }
    CPolygonsGrid* TerrainGrid() const { return MainGrid(terrain); }
    void Select(std::initializer_list<int> polygons) {
        for (int i : polygons) TerrainGrid()->GetPolygon(i)->SetSelected(1);
    }
    void Build(int columns, int rows, bool fractal = true, float vh = 0.0f, float vi = 0.0f, float hh = 0.0f,
               float hi = 0.0f, float w = 0.0f, float h = 0.0f, int number = 1) {
        engine.CreateMountain(base, &world2D, columns, rows, fractal, vh, vi, hh, hi, w, h, number);
    }
    CMountain* Element() const { return engine.mountainElement; }
    CPolygonsGrid* MountainGrid() const {
        CWJObject* object = Element() != nullptr ? Element()->m_object : nullptr;
        CPatch* patch = object != nullptr ? object->GetPatch(0) : nullptr;
        return patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
    }
    std::vector<std::uint8_t> Hidden() const {
        std::vector<std::uint8_t> out;
        for (int i = 0; i < TerrainGrid()->GetPolygonNum(); ++i) out.push_back(TerrainGrid()->GetPolygon(i)->m_closed);
        return out;
    }
};

using Position = std::tuple<float, float, float>;
Position Key(const CSpaceVertex& p) { return {p.x, p.y, p.z}; }

// A quad cut into 2 columns and 3 rows has 2 * 3 = 6 cells and 3 * 4 = 12 vertices. Two separate
// quads would have 24 vertices; neighbours share the 3 or 4 on their common edge, so the count
// must stay below that.
TEST(CEngineMountain, SelectedQuadsAreSubdividedAndHiddenSharingTheirEdges) {
    MountainEngine m;
    m.Select({0});
    m.Build(2, 3);
    ASSERT_NE(m.MountainGrid(), nullptr);
    EXPECT_EQ(m.MountainGrid()->GetVertexNum(), 12);
    EXPECT_EQ(m.MountainGrid()->GetPolygonNum(), 6);
    EXPECT_EQ(m.TerrainGrid()->GetPolygon(0)->m_closed, 1);
    EXPECT_EQ(m.TerrainGrid()->GetPolygon(1)->m_closed, 0);
    EXPECT_EQ(m.Element()->m_mountainNum, 1);
    EXPECT_EQ(m.Element()->m_patchFill, 1);
    EXPECT_EQ(m.Element()->GetPolygonID(0), m.TerrainGrid()->GetPolygon(0)->m_polygonID);

    // Two neighbours: the common edge's vertices are shared, none doubled.
    MountainEngine two;
    two.Select({0, 1});
    two.Build(2, 3);
    CPolygonsGrid* grid = two.MountainGrid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetPolygonNum(), 12);
    std::set<Position> distinct;
    for (int i = 0; i < grid->GetVertexNum(); ++i) distinct.insert(Key(*grid->GetVertex(i)));
    EXPECT_EQ(static_cast<int>(distinct.size()), grid->GetVertexNum());
    EXPECT_LT(grid->GetVertexNum(), 24);
}

TEST(CEngineMountain, TrianglesAreIgnoredAndABuildWithoutABaseIsRefused) {
    MountainEngine m;
    CWJObject* mixed = AddGridObject(*m.engine.world, {GroundQuad(10, 0), {WorldPoint(12, 0, 0), WorldPoint(13, 0, 0),
                                                                          WorldPoint(12, 0, 1)}});
    // Both polygons are selected, yet only the quad is built on and hidden. With 1 column and 1
    // row it gives a single cell, so a triangle that slipped in would show in the polygon count.
    for (int i = 0; i < 2; ++i) MainGrid(mixed)->GetPolygon(i)->SetSelected(1);
    EXPECT_TRUE(m.engine.CreateMountain(m.base, &m.world2D, 1, 1, true, 0, 0, 0, 0, 0, 0, 1));
    EXPECT_EQ(MainGrid(mixed)->GetPolygon(0)->m_closed, 1);
    EXPECT_EQ(MainGrid(mixed)->GetPolygon(1)->m_closed, 0);
    ASSERT_NE(m.MountainGrid(), nullptr);
    EXPECT_EQ(m.MountainGrid()->GetPolygonNum(), 1);

    // No mountain is an object without polygons: with no selected quad (a
    // selected triangle is no base), or with no cell to cut a quad into,
    // nothing is made, hidden or counted.
    const struct {
        const char* what;
        std::initializer_list<int> selected;
        int columns, rows;
    } refused[] = {{"nothing selected", {}, 4, 4}, {"0 columns", {3}, 0, 4}, {"0 rows", {3}, 4, 0}};
    for (const auto& c : refused) {
        MountainEngine none;
        // The selected triangle is present in all three cases, so the world holds two objects
        // before the call and must still hold two after it.
        AddGridObject(*none.engine.world, {{WorldPoint(12, 0, 0), WorldPoint(13, 0, 0), WorldPoint(12, 0, 1)}})
            ->GetPatch(0)->SetSelected(1);
        none.Select(c.selected);
        const std::uint64_t lastObject = none.engine.world->lastWJObjectID;
        const std::uint64_t lastPolygon = none.engine.world->lastPolygonID;
        EXPECT_FALSE(none.engine.CreateMountain(none.base, &none.world2D, c.columns, c.rows, true, 0, 0, 0, 0, 0, 0,
                                                1))
            << c.what;
        EXPECT_EQ(none.engine.world->GetWJObjectNum(), 2) << c.what;
        EXPECT_EQ(none.engine.world->GetMountainList(), nullptr) << c.what;
        EXPECT_EQ(none.Element(), nullptr) << c.what;
        EXPECT_EQ(none.engine.world->lastWJObjectID, lastObject) << c.what;
        EXPECT_EQ(none.engine.world->lastPolygonID, lastPolygon) << c.what;
        EXPECT_EQ(none.Hidden(), std::vector<std::uint8_t>(25, 0)) << c.what;
    }

    // A rebuild that finds no base keeps the mountain being edited.
    MountainEngine edited;
    edited.Select({3});
    ASSERT_TRUE(edited.engine.CreateMountain(edited.base, &edited.world2D, 2, 2, true, 0, 0, 0, 0, 0, 0, 1));
    CWJObject* built = edited.Element()->m_object;
    // Deselecting the only source quad leaves the rebuild without a base. The mesh keeps the 2 * 2
    // = 4 polygons of the first build; the 3 by 3 request would have given 9.
    edited.TerrainGrid()->GetPolygon(3)->SetSelected(0);
    EXPECT_FALSE(edited.engine.CreateMountain(edited.base, &edited.world2D, 3, 3, true, 0, 0, 0, 0, 0, 0, 1));
    ASSERT_NE(edited.Element(), nullptr);
    EXPECT_EQ(edited.Element()->m_object, built);
    EXPECT_EQ(edited.MountainGrid()->GetPolygonNum(), 4);
    EXPECT_EQ(edited.engine.world->GetWJObjectNum(), 2);
}

TEST(CEngineMountain, FractalRaisesInnerVerticesByTheSeededDrawsAndKeepsTheBorder) {
    MountainEngine m;
    m.Select({0});
    // Must come before the build with no draw in between, or the sequence behind the expected
    // numbers would shift.
    win32::srand(1);
    const float vh = 10.0f;
    const float hh = 2.0f;
    const float hi = 0.9f;
    m.Build(2, 2, true, vh, 0.0f, hh, hi);
    CPolygonsGrid* grid = m.MountainGrid();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->GetVertexNum(), 9);
    // The one inner vertex (centre of the quad) draws: sign 41 (-), 18467;
    // the direction (-26500, +15724, -29358) / 32767; r2 = 26962 / 32767.
    const float r2 = 26962.0f / 32767.0f;
    // The sideways direction uses only x and z, so the y draw stays out of the length. It comes to
    // about 39549, and scatter to 0.823 * 2 * 0.9 = 1.481, which puts the vertex near x = 0.5 -
    // 0.670 * 1.481 = -0.49 and z = 0.5 - 0.742 * 1.481 = -0.60.
    const float length = std::sqrt(26500.0f * 26500.0f + 29358.0f * 29358.0f);
    const float scatter = r2 * hh * hi;
    int inner = 0;
    for (int i = 0; i < grid->GetVertexNum(); ++i) {
        const CSpaceVertex& v = *grid->GetVertex(i);
        // The centre belongs to 4 cells, an edge midpoint to 2 and a corner to 1, so more than 2
        // singles out the inner vertex.
        if (grid->CountPolygonsUsingVertex(i) > 2) {
            ++inner;
            EXPECT_NEAR(v.x, 0.5f - 26500.0f / length * scatter, 1e-4f);
            EXPECT_NEAR(v.y, vh, 1e-4f);
            EXPECT_NEAR(v.z, 0.5f - 29358.0f / length * scatter, 1e-4f);
        } else {
            EXPECT_EQ(v.y, 0.0f);
            EXPECT_TRUE(v.x == 0.0f || v.x == 0.5f || v.x == 1.0f);
            EXPECT_TRUE(v.z == 0.0f || v.z == 0.5f || v.z == 1.0f);
        }
    }
    EXPECT_EQ(inner, 1);
}

TEST(CEngineMountain, TheTwoDimensionalModeMapsLinksAndClosesEveryQuad) {
    for (const float width : {25.0f, 0.0f}) {  // width 0 makes columns collapse into refused duplicates
        MountainEngine m;
        m.Select({0});
        m.Build(2, 2, false, 0, 0, 0, 0, width, 20.0f);
        CPolygonsGrid* grid = m.MountainGrid();
        ASSERT_NE(grid, nullptr);
        C2DShapeObject* shape = m.world2D.Find2DShapeObjectById(static_cast<std::uint32_t>(m.engine.mountainShapeObjectID), 0);
        ASSERT_NE(shape, nullptr);
        C2DPolygonsGrid* grid2D = shape->Get2DPolygonsGridList();
        ASSERT_NE(grid2D, nullptr);
        EXPECT_EQ(grid2D->GetVertexNum(), width > 0.0f ? 9 : 3);
        auto expected2D = [&](int j) {
            const CSpaceVertex& v = *grid->GetVertex(j);
            return std::pair<float, float>(v.x * width, v.z * 20.0f);
        };
        ASSERT_EQ(grid2D->Get2DPolygonNum(), 4);
        for (int i = 0; i < 4; ++i) {
            const C2DPolygon* polygon = grid2D->Get2DPolygon(i);
            // A 2D quad is stored as a closed ring: four corners and the first one again, hence 5
            // indices. This holds at width 0 too, where corners coincide.
            ASSERT_EQ(polygon->m_indexCount, 5);
            EXPECT_EQ(polygon->m_indices[4], polygon->m_indices[0]);
            for (int k = 0; k < 4; ++k) {
                const C2DVertex* at = grid2D->GetVertex(polygon->m_indices[k]);
                const auto [x, y] = expected2D(grid->GetPolygon(i)->GetVertexIndex(k));
                EXPECT_NEAR(at->x, x, 0.05f) << width << " " << i << " " << k;
                EXPECT_NEAR(at->y, y, 0.05f);
            }
        }
        for (int j = 0; j < grid->GetVertexNum(); ++j) {
            const bool inner = grid->CountPolygonsUsingVertex(j) > 2;
            // The link is stored as index + 1 so that 0 can mean no link; border vertices have
            // none. An inner vertex at index 4 would hold 5.
            EXPECT_EQ(grid->GetVertex2DLink(j), inner ? j + 1 : 0);
        }
        int linked2D = 0;
        for (int j = 0; j < grid2D->GetVertexNum(); ++j) linked2D += grid2D->GetVertex3DLink(j) != 0 ? 1 : 0;
        EXPECT_EQ(linked2D, 1);
    }
}

TEST(CEngineMountain, RebuildsReplaceTheObjectAndAFailedOneKeepsTheLastMountain) {
    int kept = 0;
    // Each pass starts a fresh world and moves the injected failure to another point of the
    // rebuild. Whether the rebuild succeeds or not, the terrain and exactly one mountain must
    // remain; when the old object is still there, it must have its 4 polygons.
    for (int pass = 0; pass < 120; ++pass) {
        MountainEngine m;
        m.Select({0});
        m.Build(2, 2);
        CWJObject* first = m.Element()->m_object;
        ASSERT_NE(m.MountainGrid(), nullptr);
        InjectAllocationFailure(pass);
        m.Build(3, 3);
        InjectAllocationFailure(-1);
        ASSERT_NE(m.Element(), nullptr) << pass;
        // Counted on the list: a failed index rebuild may empty the index.
        EXPECT_EQ(m.engine.world->GetWJObjectList()->CountNodes(), 2) << pass;
        ASSERT_NE(m.MountainGrid(), nullptr) << pass;
        if (m.Element()->m_object == first) {
            ++kept;
            EXPECT_EQ(m.MountainGrid()->GetPolygonNum(), 4);
        }
    }
    // Without at least one kept mountain no injected failure would have stopped a rebuild, and the
    // loop would have proved nothing about recovery.
    EXPECT_GT(kept, 0);

    // Without injected failures the rebuild replaces the object.
    MountainEngine m;
    m.Select({0});
    m.Build(2, 2);
    m.Build(3, 3);
    EXPECT_EQ(m.engine.world->GetWJObjectNum(), 2);
    EXPECT_EQ(m.MountainGrid()->GetPolygonNum(), 9);
}

TEST(CEngineMountain, DeletingAndResettingRestoreTheWorld) {
    MountainEngine m;
    const std::vector<std::uint8_t> hiddenBefore = m.Hidden();
    const int objectsBefore = m.engine.world->GetWJObjectNum();
    m.Select({0, 6, 7});
    m.Build(2, 2, false, 0, 0, 0, 0, 25.0f, 25.0f, 3);
    ASSERT_NE(m.engine.mountainShapeObjectID, 0u);
    // Ends the editing only: the element pointer, mesh builder, 2D shapes and selection go, while
    // the mountain and its object stay in the world until DeleteMountain.
    m.engine.ResetMountainEdit(&m.world2D);
    EXPECT_EQ(m.Element(), nullptr);
    EXPECT_EQ(m.engine.mountainMeshBuilder, nullptr);
    EXPECT_EQ(m.world2D.Get2DShapeObjectList(), nullptr);
    EXPECT_EQ(m.TerrainGrid()->GetPolygon(0)->IsSelected(), 0);
    ASSERT_NE(m.engine.world->GetMountainList(), nullptr);
    EXPECT_EQ(m.engine.world->GetWJObjectNum(), objectsBefore + 1);

    // Mountains are found by the number given at creation, here 3. An unknown number changes
    // nothing, and a second delete of 3 finds nothing.
    EXPECT_FALSE(m.engine.DeleteMountain(4));
    EXPECT_EQ(m.engine.world->GetWJObjectNum(), objectsBefore + 1);
    EXPECT_TRUE(m.engine.DeleteMountain(3));
    EXPECT_EQ(m.Hidden(), hiddenBefore);
    EXPECT_EQ(m.engine.world->GetWJObjectNum(), objectsBefore);
    EXPECT_EQ(m.engine.world->GetMountainList(), nullptr);
    EXPECT_FALSE(m.engine.DeleteMountain(3));

    // Deleting the element being edited clears the engine's pointer.
    m.Select({2});
    m.Build(1, 1, true, 0, 0, 0, 0, 0, 0, 5);
    ASSERT_NE(m.Element(), nullptr);
    EXPECT_TRUE(m.engine.DeleteMountain(5));
    EXPECT_EQ(m.Element(), nullptr);
    // And deleting the base line clears the engine's pointer to it.
    ASSERT_EQ(m.engine.mountainBaseLine, m.base);
    m.engine.world->DeleteLine(m.base);
    EXPECT_EQ(m.engine.mountainBaseLine, nullptr);
    // The fixture's own copy would dangle now, so it is cleared; the call below therefore passes a
    // null base as well.
    m.base = nullptr;

    // Bad input: no 2D world builds nothing.
    m.engine.CreateMountain(m.base, nullptr, 2, 2, true, 0, 0, 0, 0, 0, 0, 6);
    EXPECT_EQ(m.engine.world->GetMountainList(), nullptr);
}

}  // namespace
