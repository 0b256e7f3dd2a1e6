/*
 * Exercises the ownership chain of the 2D world: the world lists shape objects, a shape object
 * lists grids, and a grid lists polygons. Lookups, counts, bounding rectangles and marks run down
 * that chain from the world. Deletions at every level must also clear the world's current and
 * background pointers and notify registered listeners, which take part as a function and context
 * pair. IDs are derived from the largest one present in the list, so they depend on what was
 * deleted before.
 */
#include "WJEngine2/2DEngine/C2DWorld.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "WJEngine2/2DEngine/C2DPolygon.h"
#include "WJEngine2/2DEngine/C2DPolygonsGrid.h"
#include "WJEngine2/2DEngine/C2DShapeObject.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "tests/support/LogCapture.h"

namespace {

C2DVertex WorldV(float x, float y) {
    C2DVertex v;
    v.x = x;
    v.y = y;
    return v;
}

TEST(C2DWorld, ShapeObjectsGetRisingIdsAndAreFoundShownAndDeleted) {
    C2DWorld world;
    C2DShapeObject* a = world.CreateNew2DShapeObject();
    C2DShapeObject* b = world.CreateNew2DShapeObject();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->GetId(), 1u);
    EXPECT_EQ(b->GetId(), 2u);
    // An ID spans two 32-bit words, passed low word first, so ID 2 is (2, 0).
    EXPECT_EQ(world.Find2DShapeObjectById(2, 0), b);
    EXPECT_EQ(world.Find2DShapeObjectById(3, 0), nullptr);

    world.ShowAll2DShapeObjects(false);
    // The argument says whether to show, while the field stores the opposite: false sets m_hidden
    // to 1.
    EXPECT_EQ(a->m_hidden, 1);
    EXPECT_EQ(b->m_hidden, 1);
    world.ShowAll2DShapeObjects(true);
    EXPECT_EQ(a->m_hidden, 0);

    // Deleting the head moves it; the next new one still gets max + 1.
    EXPECT_TRUE(world.Delete2DShapeObject(a));
    EXPECT_EQ(world.Get2DShapeObjectList(), b);
    EXPECT_FALSE(world.Delete2DShapeObject(nullptr));
    EXPECT_EQ(world.CreateNew2DShapeObject()->GetId(), 3u);
    EXPECT_TRUE(world.Delete2DShapeObject(b));
}

TEST(C2DWorld, GridVerticesRefuseNearDuplicatesOnlyWhenAskedAndKeepPolygonsPointed) {
    C2DWorld world;
    C2DPolygonsGrid* grid = world.CreateNew2DShapeObject()->CreateNew2DPolyognsGrid();
    ASSERT_NE(grid, nullptr);
    const C2DVertex p = WorldV(1.0f, 2.0f);
    const C2DVertex near = WorldV(1.0005f, 2.0f);   // squared distance 2.5e-7
    const C2DVertex apart = WorldV(1.002f, 2.0f);   // squared distance 4e-6
    // The flag asks for the duplicate check. The offsets lie on either side of the 0.001
    // tolerance: 0.0005 squared is 2.5e-7, below 1e-6, and 0.002 squared is 4e-6, above it.
    EXPECT_EQ(grid->AddVertex(&p, true), 1);
    EXPECT_EQ(grid->AddVertex(&near, true), 0);
    EXPECT_EQ(grid->AddVertex(&apart, true), 1);
    EXPECT_EQ(grid->AddVertex(&near, false), 1);
    EXPECT_EQ(grid->AddVertex(nullptr, false), 0);
    EXPECT_EQ(grid->GetVertexNum(), 3);
    // The search returns the first vertex within the tolerance, not the closest: vertex 2 matches
    // exactly, but vertex 0 comes earlier.
    EXPECT_EQ(grid->FindVertex(&near), 0);

    C2DPolygon* polygon = grid->CreateNew2DPolygon();
    ASSERT_NE(polygon, nullptr);
    EXPECT_EQ(polygon->m_polygonID[0], 1u);
    EXPECT_EQ(grid->CreateNew2DPolygon()->m_polygonID[0], 2u);
    ASSERT_EQ(polygon->AddIndex(1), 1);
    // Growing past the first block re-points the polygons.
    for (int i = 0; i < 40; ++i) {
        // Points one unit apart at y = 10 pass the duplicate check, and 3 + 40 = 43 vertices
        // exceed the first block of 32.
        const C2DVertex q = WorldV(static_cast<float>(i), 10.0f);
        ASSERT_EQ(grid->AddVertex(&q, true), 1);
    }
    EXPECT_EQ(polygon->m_gridVertices, grid->m_vertices);
    // Index 1 is the point at 1.002, because the refused near-duplicate took no slot.
    EXPECT_FLOAT_EQ(polygon->GetVertex(0)->x, 1.002f);

    grid->SetVertex3DLink(7, 2);
    grid->SetVertex3DLink(9, grid->GetVertexNum());  // out of range: ignored
    EXPECT_EQ(grid->GetVertex3DLink(2), 7);
    // An index out of range gives 0, the same as a vertex without a link, so 0 cannot serve as a
    // distinguishable link value.
    EXPECT_EQ(grid->GetVertex3DLink(-1), 0);
    grid->ClearVertex3DLinks();
    EXPECT_EQ(grid->GetVertex3DLink(2), 0);
}

TEST(C2DWorld, NamesAndPositionsInTheLists) {
    C2DWorld world;
    C2DShapeObject* a = world.CreateNew2DShapeObject();
    C2DShapeObject* b = world.CreateNew2DShapeObject();
    EXPECT_STREQ(a->GetName(), "noname");
    a->SetName("hill");
    // A null name is ignored and the old one stays.
    a->SetName(nullptr);
    EXPECT_STREQ(a->GetName(), "hill");
    // The list methods can be called on any node: asked from the second one, the count still
    // covers the list from its head.
    EXPECT_EQ(b->Get2DShapeObjectNum(), 2);
    EXPECT_EQ(b->Get2DShapeObject(0), a);
    EXPECT_EQ(a->Get2DShapeObject(1), b);
    EXPECT_EQ(a->Get2DShapeObject(2), nullptr);
    EXPECT_EQ(a->Get2DShapeObject(-1), nullptr);

    C2DPolygonsGrid* g0 = a->CreateNew2DPolyognsGrid();
    C2DPolygonsGrid* g1 = a->CreateNew2DPolyognsGrid();
    EXPECT_STREQ(g1->GetName(), "noname");
    g1->SetName("PolygonsGrid1");
    EXPECT_STREQ(g1->GetName(), "PolygonsGrid1");
    EXPECT_EQ(g1->Calc2DPolygonsGridNum(), 2);
    EXPECT_EQ(g1->Get2DPolygonsGrid(0), g0);
    EXPECT_EQ(g0->Get2DPolygonsGrid(2), nullptr);
}

TEST(C2DWorld, BoundingRectanglesOverVerticesGridsAndShapes) {
    // The largest finite float. A grid without vertices gets an inverted rectangle, minimum at
    // +kBig and maximum at -kBig, so taking the minimum and maximum with it leaves other bounds
    // unchanged.
    constexpr float kBig = 3.4028235e38f;
    C2DWorld world;
    world.m_boundingMin = WorldV(-1.0f, -1.0f);
    world.m_boundingMax = WorldV(1.0f, 1.0f);
    world.CalcBoundingRect();  // no shape objects: unchanged
    EXPECT_EQ(world.m_boundingMin.x, -1.0f);
    EXPECT_EQ(world.m_boundingMax.y, 1.0f);

    C2DShapeObject* a = world.CreateNew2DShapeObject();
    C2DShapeObject* hidden = world.CreateNew2DShapeObject();
    world.CreateNew2DShapeObject();  // no grids: left out
    C2DPolygonsGrid* empty = a->CreateNew2DPolyognsGrid();
    C2DPolygonsGrid* g = a->CreateNew2DPolyognsGrid();
    EXPECT_FALSE(empty->CalcBoundingRect());
    EXPECT_EQ(empty->m_boundingMin.x, kBig);
    EXPECT_EQ(empty->m_boundingMax.y, -kBig);
    for (const C2DVertex& p : {WorldV(2.0f, 5.0f), WorldV(-3.0f, 7.0f), WorldV(4.0f, 6.0f)}) g->AddVertex(&p, false);
    const C2DVertex far = WorldV(10.0f, -2.0f);
    hidden->CreateNew2DPolyognsGrid()->AddVertex(&far, false);
    hidden->m_hidden = 1;

    // One call on the world also refreshes the rectangles of the grids and shape objects below it,
    // which are read here without being calculated separately.
    world.CalcBoundingRect();
    EXPECT_EQ(g->m_boundingMin.x, -3.0f);
    EXPECT_EQ(g->m_boundingMax.y, 7.0f);
    // The empty grid in the same shape object does not disturb the result, which comes from g
    // alone: x from -3 to 4, y from 5 to 7.
    EXPECT_EQ(a->m_boundingMin.y, 5.0f);
    EXPECT_EQ(a->m_boundingMax.x, 4.0f);
    EXPECT_EQ(world.m_boundingMin.x, -3.0f);
    // Hidden shape objects still count: the hidden point (10, -2) supplies the lowest y and the
    // highest x.
    EXPECT_EQ(world.m_boundingMin.y, -2.0f);
    EXPECT_EQ(world.m_boundingMax.x, 10.0f);
    EXPECT_EQ(world.m_boundingMax.y, 7.0f);
}

TEST(C2DWorld, DeletingShapesAndReplacingTheBackgroundPack) {
    C2DWorld world;
    C2DShapeObject* a = world.CreateNew2DShapeObject();
    C2DShapeObject* b = world.CreateNew2DShapeObject();
    C2DPolygonsGrid* grid = a->CreateNew2DPolyognsGrid();
    C2DPolygon* quad = grid->CreateNew2DPolygon();
    world.m_currentShapeObject = a;
    world.m_currentPolygonsGrid = grid;
    world.m_backgroundPolygon = quad;
    // Deleting another shape object leaves the pointers; deleting theirs
    // clears them.
    EXPECT_TRUE(world.Delete2DShapeObject(b));
    EXPECT_EQ(world.m_currentPolygonsGrid, grid);
    EXPECT_EQ(world.m_backgroundPolygon, quad);
    EXPECT_TRUE(world.Delete2DShapeObject(a));
    EXPECT_EQ(world.m_currentShapeObject, nullptr);
    EXPECT_EQ(world.m_currentPolygonsGrid, nullptr);
    EXPECT_EQ(world.m_backgroundPolygon, nullptr);
    C2DWorld other;
    C2DShapeObject* stranger = other.CreateNew2DShapeObject();
    // A shape object of another world is refused, so it remains for its own world to delete.
    EXPECT_FALSE(world.Delete2DShapeObject(stranger));

    for (int i = 0; i < 3; ++i) world.CreateNew2DShapeObject()->CreateNew2DPolyognsGrid();
    world.DeleteAll2DShapeObjects();
    EXPECT_EQ(world.Get2DShapeObjectList(), nullptr);
    // The largest ID is taken over an empty list, so numbering starts again at 1 and an old ID can
    // return.
    EXPECT_EQ(world.CreateNew2DShapeObject()->GetId(), 1u);

    CTexturePack* first = world.CreateNewBackgroundTexturePack();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->AddNewTexture(), nullptr);
    CTexturePack* second = world.CreateNewBackgroundTexturePack();
    ASSERT_NE(second, nullptr);
    // The world points at the new pack, which is empty although the first had been given a
    // texture; pointers to the first are not used past this point.
    EXPECT_EQ(world.m_backgroundTexturePack, second);
    EXPECT_EQ(second->GetTextureNum(), 0);
}

}  // namespace

namespace {

// Records every deletion notice.
struct Heard {
    // Kind and address of each notice. The addresses are compared and not dereferenced, since the
    // element may be gone by the time a test looks.
    std::vector<std::pair<int, const void*>> notices;
    // Being static, it fits a plain function pointer; the context brings back the recorder. In
    // these tests kind 1 is a shape object, 2 a grid and 3 a polygon.
    static void Listen(void* context, int kind, const void* element) {
        static_cast<Heard*>(context)->notices.emplace_back(kind, element);
    }
    int Count(int kind) const {
        int n = 0;
        for (const auto& notice : notices) n += notice.first == kind ? 1 : 0;
        return n;
    }
    bool Has(int kind, const void* element) const {
        for (const auto& notice : notices) {
            if (notice.first == kind && notice.second == element) return true;
        }
        return false;
    }
};

TEST(C2DWorld, IdentifiersRiseFromTheLargestAndCarryIntoTheHighWord) {
    C2DWorld world;
    C2DShapeObject* s[3];
    for (C2DShapeObject*& shape : s) shape = world.CreateNew2DShapeObject();
    EXPECT_EQ(s[0]->GetId(), 1u);
    EXPECT_EQ(s[2]->GetId(), 3u);
    ASSERT_TRUE(world.Delete2DShapeObject(s[1]));
    // IDs 1 and 3 remain, and the gap left by 2 is not filled: the next is 3 + 1.
    EXPECT_EQ(world.CreateNew2DShapeObject()->GetId(), 4u);

    // The low word is set to its maximum by hand, so the next ID wraps it to 0 and carries 1 into
    // the high word.
    s[2]->m_ID[0] = 0xFFFFFFFFu;
    C2DShapeObject* carried = world.CreateNew2DShapeObject();
    EXPECT_EQ(carried->m_ID[0], 0u);
    EXPECT_EQ(carried->m_ID[1], 1u);

    C2DPolygonsGrid* grid = s[0]->CreateNew2DPolyognsGrid();
    // Grids number themselves by the same rule, within their shape object.
    grid->m_ID[0] = 0xFFFFFFFFu;
    C2DPolygonsGrid* nextGrid = s[0]->CreateNew2DPolyognsGrid();
    EXPECT_EQ(nextGrid->m_ID[0], 0u);
    EXPECT_EQ(nextGrid->m_ID[1], 1u);
}

TEST(C2DWorld, DeletingTheHeadOfThreeLeavesTwoInPlace) {
    C2DWorld world;
    C2DShapeObject* s[3];
    for (C2DShapeObject*& shape : s) shape = world.CreateNew2DShapeObject();
    ASSERT_TRUE(world.Delete2DShapeObject(s[0]));
    C2DShapeObject* head = world.Get2DShapeObjectList();
    ASSERT_EQ(head, s[1]);
    EXPECT_EQ(head->Get2DShapeObjectNum(), 2);
    EXPECT_EQ(head->Get2DShapeObject(0), s[1]);
    EXPECT_EQ(head->Get2DShapeObject(1), s[2]);
    EXPECT_EQ(head->FindLast2DShapeObject(), s[2]);
    // Walking back from the tail must stop at the new head; a back link left over from the
    // deletion would lead to freed memory.
    EXPECT_EQ(s[2]->FindFirst2DShapeObject(), s[1]);

    C2DPolygonsGrid* g[3];
    for (C2DPolygonsGrid*& grid : g) grid = s[1]->CreateNew2DPolyognsGrid();
    EXPECT_FALSE(s[1]->Delete2DPolygonsGrid(nullptr));
    // A grid can be deleted through the shape object that lists it; the refusal by s[2] leaves
    // g[0] intact for the next call.
    EXPECT_FALSE(s[2]->Delete2DPolygonsGrid(g[0]));
    ASSERT_TRUE(s[1]->Delete2DPolygonsGrid(g[0]));
    EXPECT_EQ(s[1]->Get2DPolygonsGridList(), g[1]);
    EXPECT_EQ(g[1]->Calc2DPolygonsGridNum(), 2);
    EXPECT_EQ(g[1]->Get2DPolygonsGrid(1), g[2]);
}

TEST(C2DWorld, NamesAreFoundWhateverTheirCase) {
    C2DWorld world;
    EXPECT_EQ(world.Find2DShapeObjectByName("default"), nullptr);
    C2DShapeObject* a = world.CreateNew2DShapeObject();
    C2DShapeObject* b = world.CreateNew2DShapeObject();
    b->SetName("default");
    C2DShapeObject* c = world.CreateNew2DShapeObject();
    c->SetName("Default");
    // Both b and c match when case is ignored, and the earlier one in the list wins.
    EXPECT_EQ(world.Find2DShapeObjectByName("DEFAULT"), b);
    EXPECT_EQ(world.Find2DShapeObjectByName(nullptr), nullptr);
    // The whole name has to match; sharing a beginning is not enough.
    EXPECT_EQ(world.Find2DShapeObjectByName("defaults"), nullptr);

    EXPECT_EQ(a->Find2DPolygonsGridByName("default"), nullptr);
    a->CreateNew2DPolyognsGrid();
    a->CreateNew2DPolyognsGrid();
    C2DPolygonsGrid* grid = a->CreateNew2DPolyognsGrid();
    grid->SetName("default");
    EXPECT_EQ(a->Find2DPolygonsGridByName("DEFAULT"), grid);
    EXPECT_EQ(a->Find2DPolygonsGridByName(nullptr), nullptr);
}

TEST(C2DWorld, PolygonsCountedFoundAndDeletedOverAllShapes) {
    C2DWorld world;
    C2DShapeObject* a = world.CreateNew2DShapeObject();
    C2DShapeObject* b = world.CreateNew2DShapeObject();
    C2DPolygonsGrid* a0 = a->CreateNew2DPolyognsGrid();
    C2DPolygonsGrid* a1 = a->CreateNew2DPolyognsGrid();
    C2DPolygonsGrid* b0 = b->CreateNew2DPolyognsGrid();
    C2DPolygon* p[5] = {a0->CreateNew2DPolygon(), a0->CreateNew2DPolygon(), a1->CreateNew2DPolygon(),
                        b0->CreateNew2DPolygon(), b0->CreateNew2DPolygon()};
    a->m_mark = 1;
    a1->m_mark = 1;
    b0->m_mark = 1;
    p[3]->m_mark = 1;
    p[3]->m_hidden = 1;
    // Hidden polygons are counted too: 2 + 1 + 2 = 5. Counting has a side effect, as it resets the
    // marks of shape objects and grids, so code relying on those marks must not count in between.
    EXPECT_EQ(world.Count2DPolygons(), 5);
    EXPECT_EQ(a->m_mark, 0);
    EXPECT_EQ(b0->m_mark, 0);
    EXPECT_EQ(p[3]->m_mark, 1);  // polygon marks stay
    EXPECT_EQ(a->Count2DPolygons(), 3);
    // The index runs through the shape objects in list order, then their grids, then the polygons:
    // a0 holds 0 and 1, a1 holds 2, b0 holds 3 and 4.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(world.Get2DPolygonByIndex(i), p[i]) << i;
    EXPECT_EQ(world.Get2DPolygonByIndex(5), nullptr);
    EXPECT_EQ(world.Get2DPolygonByIndex(-1), nullptr);
    // Asked of a shape object, the index is local to it, so 3 is already past the end of a.
    EXPECT_EQ(a->Get2DPolygonByIndex(2), p[2]);
    EXPECT_EQ(a->Get2DPolygonByIndex(3), nullptr);
    // Unlike the count, this reaches down to the polygon marks.
    world.ClearMarks();
    EXPECT_EQ(p[3]->m_mark, 0);

    EXPECT_FALSE(world.HasSelectedPolygon());
    p[4]->m_selected = 1;
    EXPECT_TRUE(world.HasSelectedPolygon());
    EXPECT_TRUE(b->HasSelection());
    EXPECT_EQ(b->CountSelectedPolygons(), 1);
    EXPECT_FALSE(a->HasSelectedPolygon());

    // Only visible shape objects are searched.
    b->m_hidden = 1;
    EXPECT_FALSE(world.Delete2DPolygon(p[4]));
    b->m_hidden = 0;
    EXPECT_TRUE(world.Delete2DPolygon(p[4]));
    EXPECT_FALSE(world.Delete2DPolygon(nullptr));
    EXPECT_TRUE(a->Delete2DPolygon(p[2]));
    // Polygon p[3] belongs to b, so a refuses it; two of the five have gone, leaving three.
    EXPECT_FALSE(a->Delete2DPolygon(p[3]));
    EXPECT_EQ(world.Count2DPolygons(), 3);
}

TEST(C2DWorld, MoveMarksAreClearedInVisibleShapesOnly) {
    C2DWorld world;
    C2DPolygonsGrid* shown = world.CreateNew2DShapeObject()->CreateNew2DPolyognsGrid();
    C2DShapeObject* hiddenShape = world.CreateNew2DShapeObject();
    C2DPolygonsGrid* hidden = hiddenShape->CreateNew2DPolyognsGrid();
    const C2DVertex p = WorldV(1.0f, 1.0f);
    shown->AddVertex(&p, false);
    hidden->AddVertex(&p, false);
    shown->SetVertexMoved(0, true);
    hidden->SetVertexMoved(0, true);
    // The shape object is hidden after its vertex is marked, so the mark that survives shows that
    // the hidden shape was skipped.
    hiddenShape->m_hidden = 1;
    world.ClearVertexMoveMarks();
    EXPECT_FALSE(shown->IsVertexMoved(0));
    EXPECT_TRUE(hidden->IsVertexMoved(0));
}

// Whatever deletes an element, the world's pointers into it are cleared and
// every listener hears of it, its polygons and grids, before it goes.
TEST(C2DWorld, DeletionClearsTheCurrentPointersAndTellsEveryListener) {
    enum Way { kPolygon, kGridThroughShape, kShape, kAll };
    for (Way way : {kPolygon, kGridThroughShape, kShape, kAll}) {
        C2DWorld world;
        C2DShapeObject* shape = world.CreateNew2DShapeObject();
        C2DShapeObject* other = world.CreateNew2DShapeObject();
        C2DPolygonsGrid* grid = shape->CreateNew2DPolyognsGrid();
        C2DPolygonsGrid* keptGrid = other->CreateNew2DPolyognsGrid();
        C2DPolygon* polygon = grid->CreateNew2DPolygon();
        C2DPolygon* second = grid->CreateNew2DPolygon();
        C2DPolygon* kept = keptGrid->CreateNew2DPolygon();
        // The recorders are declared after the world and so are destroyed before it. They are
        // removed at the end of the pass so that the world is not left holding contexts that no
        // longer exist.
        Heard first;
        Heard last;
        ASSERT_TRUE(world.AddDeletionListener(&Heard::Listen, &first));
        ASSERT_TRUE(world.AddDeletionListener(&Heard::Listen, &last));
        // A repeated pair of function and context is refused, while the same function with another
        // context was accepted just above.
        EXPECT_FALSE(world.AddDeletionListener(&Heard::Listen, &first));
        world.m_currentShapeObject = shape;
        world.m_currentPolygonsGrid = grid;
        world.m_currentPolygon = polygon;
        world.m_backgroundPolygon = second;

        switch (way) {
        case kPolygon:
            ASSERT_TRUE(grid->Delete2DPolygon(polygon));
            break;
        case kGridThroughShape:
            ASSERT_TRUE(shape->Delete2DPolygonsGrid(grid));
            break;
        case kShape:
            ASSERT_TRUE(world.Delete2DShapeObject(shape));
            break;
        case kAll:
            world.DeleteAll2DShapeObjects();
            break;
        }
        // Each of the four ways takes this polygon along, so the pointer is cleared in all of
        // them.
        EXPECT_EQ(world.m_currentPolygon, nullptr) << way;
        for (const Heard* h : {&first, &last}) {
            EXPECT_TRUE(h->Has(3, polygon)) << way;
            // The second polygon goes when its grid goes, not when its neighbour is deleted.
            EXPECT_EQ(h->Has(3, second), way != kPolygon) << way;
            EXPECT_EQ(h->Has(2, grid), way != kPolygon) << way;
            EXPECT_EQ(h->Has(1, shape), way == kShape || way == kAll) << way;
            // This polygon sits under the other shape object, so it is reported when everything is
            // deleted.
            EXPECT_EQ(h->Has(3, kept), way == kAll) << way;
        }
        // A pointer is cleared when its own element goes. Deleting one polygon leaves the
        // background polygon, the grid and the shape object current, and deleting the grid still
        // leaves the shape object current.
        EXPECT_EQ(world.m_backgroundPolygon, way == kPolygon ? second : nullptr) << way;
        EXPECT_EQ(world.m_currentPolygonsGrid, way == kPolygon ? grid : nullptr) << way;
        EXPECT_EQ(world.m_currentShapeObject, (way == kPolygon || way == kGridThroughShape) ? shape : nullptr)
            << way;
        world.RemoveDeletionListener(&Heard::Listen, &first);
        world.RemoveDeletionListener(&Heard::Listen, &last);
    }
}

TEST(C2DWorld, ARemovedListenerHearsNothingMore) {
    C2DWorld world;
    Heard heard;
    EXPECT_FALSE(world.AddDeletionListener(nullptr, &heard));
    ASSERT_TRUE(world.AddDeletionListener(&Heard::Listen, &heard));
    C2DShapeObject* a = world.CreateNew2DShapeObject();
    world.Delete2DShapeObject(a);
    EXPECT_EQ(heard.Count(1), 1);
    world.RemoveDeletionListener(&Heard::Listen, &heard);
    // The shape object is created and deleted after the removal, so the count has to stay at 1.
    world.Delete2DShapeObject(world.CreateNew2DShapeObject());
    EXPECT_EQ(heard.Count(1), 1);
    // The vector is sized once, so the element addresses passed as contexts stay fixed. The extra
    // recorder is the one refused when the table is full; the earlier listener has been removed
    // and takes up no slot.
    std::vector<Heard> many(C2DWorld::kMaxDeletionListeners + 1);
    for (int i = 0; i < C2DWorld::kMaxDeletionListeners; ++i) {
        EXPECT_TRUE(world.AddDeletionListener(&Heard::Listen, &many[i]));
    }
    EXPECT_FALSE(world.AddDeletionListener(&Heard::Listen, &many.back()));
}

TEST(C2DWorld, FailedAllocationsAreLoggedAndChangeNothing) {
    LogCapture log;
    C2DWorld world;
    C2DShapeObject* shape = world.CreateNew2DShapeObject();
    // With 0 the very next allocation fails. It is set again before the second call, and -1
    // restores normal allocation.
    InjectAllocationFailure(0);
    EXPECT_EQ(world.CreateNew2DShapeObject(), nullptr);
    InjectAllocationFailure(0);
    EXPECT_EQ(shape->CreateNew2DPolyognsGrid(), nullptr);
    InjectAllocationFailure(-1);
    EXPECT_EQ(log.Count("Error: C2DWorld :: CreateNew2DShapeObject()"), 1);
    // A failed grid is logged under the C2DWorld name although the method is called on a shape
    // object, so a search for the line must use this text.
    EXPECT_EQ(log.Count("Error: C2DWorld :: CreateNew2DPolyognsGrid()"), 1);
    EXPECT_EQ(shape->Get2DShapeObjectNum(), 1);
    EXPECT_EQ(shape->Get2DPolygonsGridList(), nullptr);

    C2DPolygonsGrid* grid = shape->CreateNew2DPolyognsGrid();
    const C2DVertex square[4] = {WorldV(0, 0), WorldV(4, 0), WorldV(4, 4), WorldV(0, 4)};
    const C2DVertex inner[4] = {WorldV(1, 1), WorldV(2, 1), WorldV(2, 2), WorldV(1, 2)};
    C2DPolygon* big = grid->AddPolygon(square, 4);
    C2DPolygon* small = grid->AddPolygon(inner, 4);
    ASSERT_NE(small, nullptr);
    InjectAllocationFailure(0);
    // The test needs working memory. When that cannot be had it answers false, the same as for a
    // polygon lying outside, and the log line is what tells the two apart.
    EXPECT_FALSE(big->IsPolygonInside(small));
    InjectAllocationFailure(-1);
    EXPECT_EQ(log.Count("Error: C2DPolygon :: IsPolygonInside()"), 1);
    // Asked again with memory available, the same pair gives true: the inner square spans 1 to 2
    // within 0 to 4.
    EXPECT_TRUE(big->IsPolygonInside(small));
}

}  // namespace
