/*
 * Checks how polygons travel between a 3D scene and the 2D modeller, and how the two stay tied
 * together afterwards. Most tests build an Exchange, add an object made of quads, select some of
 * them and import them, then look at the 2D copy or change it and look at the 3D side. The ties
 * are polygon and grid IDs held in the 2D model and link numbers held by the vertices of both
 * sides. An import has to come before an export or a 3D creation, because it tells the modeller
 * which engine to work with. The later tests cover what a new import would lose: shapes not sent,
 * changed or deleted in 2D.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <functional>
#include <vector>

#include "WJEngine2/2DEngine/C2DMEngine.h"
#include "WJEngine2/2DEngine/C2DPolygon.h"
#include "WJEngine2/2DEngine/C2DPolygonEditorTool.h"
#include "WJEngine2/2DEngine/C2DPolygonsGrid.h"
#include "WJEngine2/2DEngine/C2DShapeObject.h"
#include "WJEngine2/2DEngine/C2DWorld.h"
#include "WJEngine2/Engine/CEngine.h"
#include "tests/support/FakeShell.h"
#include "tests/support/WorldFixtures.h"

namespace {

// Sets the position alone; other fields of the vertex keep what its constructor gave them.
C2DVertex V(float x, float y) {
    C2DVertex v;
    v.x = x;
    v.y = y;
    return v;
}

// The six faces of the unit cube, each with its outward normal: front
// (z = 0), back, right, left, top, bottom; IDs 1001 to 1006 in this order.
std::vector<PolygonCorners> BoxFaces() {
    // The corner order decides the normal, so it must not be rearranged. For the front face the
    // first edge is (0, 1, 0) and the second (1, 0, 0), and their cross product is (0, 0, -1),
    // which points out of the cube.
    return {
        {WorldPoint(0, 0, 0), WorldPoint(0, 1, 0), WorldPoint(1, 1, 0), WorldPoint(1, 0, 0)},
        {WorldPoint(0, 0, 1), WorldPoint(1, 0, 1), WorldPoint(1, 1, 1), WorldPoint(0, 1, 1)},
        {WorldPoint(1, 0, 0), WorldPoint(1, 1, 0), WorldPoint(1, 1, 1), WorldPoint(1, 0, 1)},
        {WorldPoint(0, 0, 0), WorldPoint(0, 0, 1), WorldPoint(0, 1, 1), WorldPoint(0, 1, 0)},
        {WorldPoint(0, 1, 0), WorldPoint(0, 1, 1), WorldPoint(1, 1, 1), WorldPoint(1, 1, 0)},
        GroundQuad(0, 0),
    };
}

// A scene engine with its own world and a 2D modeller engine.
struct Exchange {
    // Declared first, so it exists before the engines are constructed and outlives them.
    FakeShell shell;
    CEngine engine;
    C2DMEngine modeller;
    // A second pointer to engine.world. It dangles once a test deletes that world, so it must not
    // be used after that.
    CWorld* world = nullptr;

    Exchange() {
        // The engine's own world, if it has one, is replaced by a new one, so that the tests start
        // from an empty scene.
        delete engine.world;
        engine.world = world = new CWorld;
        EXPECT_TRUE(modeller.Init());
    }

    // An object with one patch whose grid (ID `gridId`, named `gridName`)
    // holds the polygons; the world's ID counters lie above its IDs.
    CWJObject* AddObject(const std::vector<PolygonCorners>& polygons, std::uint64_t gridId = 7,
                         const char* name = "block", const char* gridName = "floor") {
        CWJObject* object = AddGridObject(*world, polygons);
        object->SetName(name);
        object->GetPatch(0)->SetName(gridName);
        MainGrid(object)->SetName(gridName);
        MainGrid(object)->m_gridID = gridId;
        // Raised but never lowered. With the default ID 7 the counter is at least 7, and a grid
        // created later cannot take the ID of this one.
        if (world->lastPolygonsGridID < gridId) world->lastPolygonsGridID = gridId;
        // The next polygon made in 3D gets 2001, well clear of the fixture's IDs, which start at
        // 1001.
        world->lastPolygonID = 2000;
        return object;
    }

    // Marks polygons by index, then lets the object work out its own flag from them. A failed
    // ASSERT leaves only this helper, and the test that called it goes on.
    static void Select(CWJObject* object, std::vector<int> polygons) {
        for (int i : polygons) MainGrid(object)->GetPolygon(i)->SetSelected(1);
        object->UpdateSelectionFlag();
        ASSERT_NE(object->IsSelected(), 0);
    }

    // Null while the 2D world has no shape object, so callers use it after an import that returned
    // 1.
    C2DPolygonsGrid* FirstGrid() const {
        C2DShapeObject* shape = modeller.m_2DWorld->Get2DShapeObjectList();
        return shape != nullptr ? shape->Get2DPolygonsGridList() : nullptr;
    }

    // Gives the 2D position an import gives to a 3D point: the point is turned by the import
    // rotation and its z dropped. It depends on the latest import, so call it after that one.
    C2DVertex Flatten(const CSpaceVertex& p) const {
        CSpaceVertex turned = p;
        modeller.GetImportRotation().TransformVector(&turned);
        return V(turned.x, turned.y);
    }

    int ObjectCount() const {
        int n = 0;
        for (CWJObject* o = world->GetWJObjectList(); o != nullptr; o = o->GetNextNode()) ++n;
        return n;
    }
};

// Takes the vector by value because TransformVector changes it in place.
CVector3 Turned(const CMatrix4& rotation, CVector3 v) {
    rotation.TransformVector(&v);
    return v;
}

// The small tolerance allows for float rounding in turned and normalised vectors.
void ExpectNear(const CVector3& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
    EXPECT_NEAR(v.z, z, 1e-5f);
}

TEST(C2DMEngineExchange, TwoQuadsSharingAnEdgeBecomeOneLinkedGridWithTheirLayers) {
    Exchange x;
    CWJObject* object = x.AddObject({GroundQuad(0, 0), GroundQuad(1, 0)}, 7, "Default", "DEFAULT");
    CPolygonsGrid* grid3D = MainGrid(object);
    CPolygon* first = grid3D->GetPolygon(0);
    char stone[] = "stone";
    // Name, layer byte and coordinates go to different places: layer 0, layer 1, and corner 2 of
    // layer 0. A copy that mixed up layers or corners would show below.
    first->SetTextureName(0, stone);
    first->m_layerBytes[1] = 3;
    first->SetTextureVertexUV(0.25f, 0.75f, 0, 2);
    Exchange::Select(object, {0, 1});

    ASSERT_EQ(x.modeller.ImportSelectedPolygonsFrom3D(&x.engine), 1);
    C2DWorld* world2D = x.modeller.m_2DWorld;
    C2DShapeObject* shape = world2D->Get2DShapeObjectList();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->GetNextNode(), nullptr);
    EXPECT_STREQ(shape->GetName(), "Default");
    EXPECT_EQ(shape->m_3DObjectID[0], static_cast<std::uint32_t>(object->m_objectID));
    C2DPolygonsGrid* grid = shape->Get2DPolygonsGridList();
    ASSERT_NE(grid, nullptr);
    EXPECT_STREQ(grid->GetName(), "DEFAULT");
    EXPECT_EQ(grid->m_3DGridID[0], 7u);
    // Names match letter case ignored: the current shape object and grid.
    EXPECT_EQ(world2D->m_currentShapeObject, shape);
    EXPECT_EQ(world2D->m_currentPolygonsGrid, grid);

    // Two quads have 8 corners, and the shared edge joins two pairs of them: 8 - 2 = 6.
    EXPECT_EQ(grid->GetVertexNum(), 6);
    ASSERT_EQ(grid->Get2DPolygonNum(), 2);
    for (int p = 0; p < 2; ++p) {
        // A quad with four corners is held with five indices in 2D.
        EXPECT_EQ(grid->Get2DPolygon(p)->m_indexCount, 5);
        // The order is kept: the first 2D polygon carries 1001, the second 1002.
        EXPECT_EQ(grid->Get2DPolygon(p)->m_3DPolygonID[0], 1001u + p);
    }
    // One link per shared vertex, the same number on both sides, 1 to 6.
    std::vector<int> seen;
    for (int i = 0; i < grid3D->GetVertexNum(); ++i) {
        const int link = grid3D->GetVertex2DLink(i);
        const C2DVertex flat = x.Flatten(*grid3D->GetVertex(i));
        // The partner is looked up by its flattened position, because the two grids need not
        // number their vertices alike.
        const int v = grid->FindVertex(&flat);
        ASSERT_GE(v, 0);
        EXPECT_EQ(grid->GetVertex3DLink(v), link);
        seen.push_back(link);
    }
    // The order in which numbers are handed out does not matter. Sorted, they must be six
    // different ones without a gap, so no two vertices share a link and none is left at 0.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(world2D->m_nextLinkNumber, 7);

    C2DPolygon* flat = grid->Get2DPolygon(0);
    EXPECT_STREQ(flat->GetTextureName(0), "stone");
    EXPECT_EQ(flat->m_layerFlags[1], 3);
    ASSERT_NE(flat->GetTextureVertex(0, 2), nullptr);
    EXPECT_EQ(flat->GetTextureVertex(0, 2)->u, 0.25f);
    EXPECT_EQ(flat->GetTextureVertex(0, 2)->v, 0.75f);
    // The tool works in the same frame.
    EXPECT_EQ(x.modeller.GetEditorTool()->m_engine, &x.engine);
    // Compared exactly, element by element, since the tool must hold the same matrix and not one
    // worked out anew.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(x.modeller.GetEditorTool()->m_importRotation.m[i], x.modeller.GetImportRotation().m[i]);
    }
}

// With one selected quad the average normal is that quad's own. An upward floor with normal (0, 1,
// 0), for example, must come out as (0, 0, -1) after the turn.
TEST(C2DMEngineExchange, ImportTurnsTheAverageNormalOntoMinusZ) {
    const struct {
        const char* name;
        PolygonCorners quad;
        CVector3 normal;
    } cases[] = {
        {"floor facing up", {WorldPoint(0, 0, 0), WorldPoint(0, 0, 1), WorldPoint(1, 0, 1), WorldPoint(1, 0, 0)},
         CVector3(0, 1, 0)},
        {"floor facing down", GroundQuad(0, 0), CVector3(0, -1, 0)},
        {"wall facing +x", {WorldPoint(1, 0, 0), WorldPoint(1, 1, 0), WorldPoint(1, 1, 1), WorldPoint(1, 0, 1)},
         CVector3(1, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh pair of engines for each case, so a rotation left from the case before cannot
        // make this one pass.
        Exchange x;
        CWJObject* object = x.AddObject({c.quad});
        Exchange::Select(object, {0});
        ASSERT_EQ(x.modeller.ImportSelectedPolygonsFrom3D(&x.engine), 1);
        CVector3 normal;
        MainGrid(object)->GetPolygon(0)->GetNormal(&normal);
        // Checks the table's own normal first. If this fails, the corner order of the quad is
        // wrong and not the import.
        ExpectNear(normal, c.normal.x, c.normal.y, c.normal.z);
        ExpectNear(Turned(x.modeller.GetImportRotation(), normal), 0, 0, -1);
        // The plane passes through the polygon's centre with its normal.
        CVector3 planeNormal;
        x.modeller.GetImportPlane().GetNormal(&planeNormal);
        ExpectNear(planeNormal, c.normal.x, c.normal.y, c.normal.z);
        EXPECT_NEAR(x.modeller.GetImportPlane().GetSignedDistance(MainGrid(object)->GetPolygon(0)->m_centre), 0.0f,
                    1e-5f);
    }
}

// An import that finds nothing returns 0 but still has effects: the old 2D model goes, and
// rotation and plane fall back to their neutral values in both the modeller and its tool.
TEST(C2DMEngineExchange, NothingSelectedClearsTheModelAndLeavesIdentityAndZZero) {
    const struct {
        const char* name;
        bool withWorld;
    } cases[] = {{"nothing selected", true}, {"no 3D world", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Exchange x;
        x.AddObject({GroundQuad(0, 0)});
        if (!c.withWorld) {
            delete x.engine.world;
            // The pointer is cleared along with the delete, since the import tells a missing world
            // by null.
            x.engine.world = nullptr;
        }
        // Something must be in the 2D world beforehand, or the check that the import emptied it
        // would prove nothing.
        x.modeller.m_2DWorld->CreateNew2DShapeObject();
        EXPECT_EQ(x.modeller.ImportSelectedPolygonsFrom3D(&x.engine), 0);
        EXPECT_EQ(x.modeller.m_2DWorld->Get2DShapeObjectList(), nullptr);
        // A default-constructed CMatrix4 serves as the identity to compare with.
        const CMatrix4 identity;
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(x.modeller.GetImportRotation().m[i], identity.m[i]);
            EXPECT_EQ(x.modeller.GetEditorTool()->m_importRotation.m[i], identity.m[i]);
        }
        CVector3 normal;
        x.modeller.GetImportPlane().GetNormal(&normal);
        ExpectNear(normal, 0, 0, -1);
        // The neutral plane is z = 0, so a point with z = 0 lies on it whatever its x and y are; 3
        // and 4 are arbitrary.
        EXPECT_EQ(x.modeller.GetImportPlane().GetSignedDistance(WorldPoint(3, 4, 0)), 0.0f);
        x.modeller.GetEditorTool()->m_importPlane.GetNormal(&normal);
        ExpectNear(normal, 0, 0, -1);
    }
}

// Each row changes one condition of the plain case. The patch's membership matters only while the
// mode is on: with mode 0 and member 0 both polygons come over, with mode 1 and member 0 none
// does.
TEST(C2DMEngineExchange, MonopolisticModeTemporaryPatchesAndHiddenPolygonsFilter) {
    const struct {
        const char* name;
        int monopolisticMode;
        std::uint8_t member;
        std::int32_t temporary;
        std::uint8_t hidden;
        int found;
        int polygons;
    } cases[] = {
        {"plain", 0, 0, 0, 0, 1, 2},
        {"monopolistic mode, patch not a member", 1, 0, 0, 0, 0, 0},
        {"monopolistic mode, member patch", 1, 1, 0, 0, 1, 2},
        {"temporary patch", 0, 0, 1, 0, 0, 0},
        {"first polygon hidden by the editor tool", 0, 0, 0, 1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Exchange x;
        CWJObject* object = x.AddObject({GroundQuad(0, 0), GroundQuad(1, 0)});
        Exchange::Select(object, {0, 1});
        x.engine.monopolisticMode = c.monopolisticMode;
        object->GetPatch(0)->m_monopolistic = c.member;
        object->GetPatch(0)->m_temporary = c.temporary;
        // Hiding works on single polygons, not on the patch: of the two selected ones the other
        // still comes over, so the import returns 1 with one polygon.
        MainGrid(object)->GetPolygon(0)->m_hidden = c.hidden;
        EXPECT_EQ(x.modeller.ImportSelectedPolygonsFrom3D(&x.engine), c.found);
        EXPECT_EQ(x.modeller.m_2DWorld->Count2DPolygons(), c.polygons);
    }
}

TEST(C2DMEngineExchange, ImportByViewTakesTheFacesTurnedToTheView) {
    const struct {
        int view;
        std::uint32_t face;  // ID of the one face taken
    } cases[] = {{1, 1001}, {2, 1003}, {3, 1002}, {4, 1004}, {5, 1005}, {6, 1006}};
    // View numbers do not follow the face order: view 2 takes the right face, 1003, and view 3 the
    // back face, 1002.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        Exchange x;
        CWJObject* box = x.AddObject(BoxFaces());
        // One selected face makes the patch take part; the view takes
        // selected and unselected faces alike, hidden ones too.
        Exchange::Select(box, {5});
        // The ID gives the index, 1003 - 1001 = 2 for the right face. The face expected to be
        // taken is the hidden one, which an import by selection would have skipped.
        MainGrid(box)->GetPolygon(static_cast<int>(c.face - 1001))->m_hidden = 1;
        ASSERT_EQ(x.modeller.ImportSelectedPolygonsFrom3DByView(&x.engine, c.view), 1);
        // The count must be 1: the selected bottom face stays behind unless the view is 6.
        ASSERT_EQ(x.modeller.m_2DWorld->Count2DPolygons(), 1);
        C2DPolygon* taken = x.modeller.m_2DWorld->Get2DPolygonByIndex(0);
        EXPECT_EQ(taken->m_3DPolygonID[0], c.face);
        CVector3 normal;
        MainGrid(box)->GetPolygon(static_cast<int>(c.face - 1001))->GetNormal(&normal);
        // The face taken ends up facing the same way as after an import by selection, along minus
        // z.
        ExpectNear(Turned(x.modeller.GetImportRotation(), normal), 0, 0, -1);
    }
    Exchange x;
    Exchange::Select(x.AddObject(BoxFaces()), {0});
    // Views run from 1 to 6, so the numbers just outside both ends must return 0.
    EXPECT_EQ(x.modeller.ImportSelectedPolygonsFrom3DByView(&x.engine, 7), 0);
    EXPECT_EQ(x.modeller.ImportSelectedPolygonsFrom3DByView(&x.engine, 0), 0);
}

// The 2D model of the export cases: "one" (grid "g1": the square (0, 0),
// (2, 0), (2, 1), (0, 1)) and "two" (grid "g2": the selected triangle (0, 0),
// (1, 0), (0, 3)).
void BuildExportModel(C2DWorld* world) {
    // Created before "two", which gives it the first place in the list; the export tests rely on
    // that order for names and new IDs.
    C2DShapeObject* one = world->CreateNew2DShapeObject();
    one->SetName("one");
    C2DPolygonsGrid* g1 = one->CreateNew2DPolyognsGrid();
    g1->SetName("g1");
    const C2DVertex square[] = {V(0, 0), V(2, 0), V(2, 1), V(0, 1)};
    g1->AddPolygon(square, 4);
    C2DShapeObject* two = world->CreateNew2DShapeObject();
    two->SetName("two");
    C2DPolygonsGrid* g2 = two->CreateNew2DPolyognsGrid();
    g2->SetName("g2");
    const C2DVertex triangle[] = {V(0, 0), V(1, 0), V(0, 3)};
    C2DPolygon* t = g2->AddPolygon(triangle, 3);
    // The triangle is the model's one selected polygon, so exports or deletions of the selection
    // touch it and leave the square.
    t->m_selected = 1;
    char name[] = "brick";
    t->SetTextureName(1, name);
    t->AllocateMemForTextureVertex(4);
    CTextureVertex pair;
    pair.u = 0.5f;
    pair.v = 1.0f;
    // Corner 2 of layer 1, the same layer that got the name "brick".
    t->SetTextureVertex(pair, 1, 2);
}

// The projection says which 3D axes take the 2D x and y. The point (2, 1) becomes (2, 0, 1) with
// 1, (2, 1, 0) with 2 and (0, 1, 2) with 3. The triangle's corner (0, 3) gives (0, 3, 0) with both
// 2 and 3, so only the square's corner tells those two apart.
TEST(C2DMEngineExchange, ExportMakesNewObjectsByProjectionAndRaisesTheWorldsIds) {
    const struct {
        int projection;
        CSpaceVertex squareCorner2;    // (2, 1)
        CSpaceVertex triangleCorner2;  // (0, 3)
    } cases[] = {
        {1, WorldPoint(2, 0, 1), WorldPoint(0, 0, 3)},
        {2, WorldPoint(2, 1, 0), WorldPoint(0, 3, 0)},
        {3, WorldPoint(0, 1, 2), WorldPoint(0, 3, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.projection);
        Exchange x;
        x.modeller.ImportSelectedPolygonsFrom3D(&x.engine);  // remembers the engine
        BuildExportModel(x.modeller.m_2DWorld);
        // Uneven start values make the new IDs predictable: polygons get 41 and 42, grids 10 and
        // 11, in the order of the shape objects.
        x.world->lastPolygonID = 40;
        x.world->lastPolygonsGridID = 9;
        x.modeller.Export2DDataTo3DEngine(c.projection, false);
        ASSERT_EQ(x.ObjectCount(), 2);
        CWJObject* one = x.world->GetWJObjectList();
        CWJObject* two = one->GetNextNode();
        EXPECT_STREQ(one->GetName(), "one");
        EXPECT_STREQ(two->GetName(), "two");
        EXPECT_STREQ(one->GetPatch(0)->GetName(), "g1");
        EXPECT_STREQ(MainGrid(one)->GetName(), "g1");
        ASSERT_EQ(MainGrid(one)->GetPolygonNum(), 1);
        ASSERT_EQ(MainGrid(two)->GetPolygonNum(), 1);
        CPolygon* square = MainGrid(one)->GetPolygon(0);
        CPolygon* triangle = MainGrid(two)->GetPolygon(0);
        ASSERT_EQ(square->GetVertexNum(), 4);
        ASSERT_EQ(triangle->GetVertexNum(), 3);
        const CSpaceVertex* s2 = square->GetSpaceVertex(2);
        const CSpaceVertex* t2 = triangle->GetSpaceVertex(2);
        // Exact comparison is right here, since the export only puts the coordinates on other axes
        // and calculates nothing with them.
        EXPECT_EQ(s2->x, c.squareCorner2.x);
        EXPECT_EQ(s2->y, c.squareCorner2.y);
        EXPECT_EQ(s2->z, c.squareCorner2.z);
        EXPECT_EQ(t2->x, c.triangleCorner2.x);
        EXPECT_EQ(t2->y, c.triangleCorner2.y);
        EXPECT_EQ(t2->z, c.triangleCorner2.z);
        // The selection travels along: the square arrives unselected, the triangle selected.
        EXPECT_EQ(square->IsSelected(), 0);
        EXPECT_EQ(triangle->IsSelected(), 1);
        EXPECT_STREQ(triangle->GetTextureName(1), "brick");
        ASSERT_NE(triangle->GetTextureVertex(1, 2), nullptr);
        EXPECT_EQ(triangle->GetTextureVertex(1, 2)->u, 0.5f);
        // New IDs above the old counters, each grid its own.
        EXPECT_EQ(square->m_polygonID, 41u);
        EXPECT_EQ(triangle->m_polygonID, 42u);
        EXPECT_EQ(x.world->lastPolygonID, 42u);
        EXPECT_EQ(MainGrid(one)->m_gridID, 10u);
        EXPECT_EQ(MainGrid(two)->m_gridID, 11u);
        EXPECT_EQ(x.world->lastPolygonsGridID, 11u);
    }

    // Only what is selected: the second shape object and its triangle.
    Exchange x;
    // Nothing is selected in 3D, so this import brings no shapes. It is called for the engine it
    // hands over, and it must come before the model is built because it clears the 2D world.
    x.modeller.ImportSelectedPolygonsFrom3D(&x.engine);
    BuildExportModel(x.modeller.m_2DWorld);
    x.modeller.Export2DDataTo3DEngine(2, true);
    ASSERT_EQ(x.ObjectCount(), 1);
    EXPECT_STREQ(x.world->GetWJObjectList()->GetName(), "two");
    EXPECT_EQ(MainGrid(x.world->GetWJObjectList())->GetPolygonNum(), 1);
}

// Each shape is sent once: an export takes only what no export sent yet, a
// shape object with nothing left to send makes no object, and a sent shape
// is no longer one an import would lose.
TEST(C2DMEngineExchange, EachShapeIsSentOnce) {
    Exchange x;
    x.modeller.ImportSelectedPolygonsFrom3D(&x.engine);
    BuildExportModel(x.modeller.m_2DWorld);
    // The steps run on one Exchange and build on each other, so their order matters. The square is
    // sent after the triangle and its object is added behind, which gives "two", "one" although
    // "one" comes first in 2D.
    const struct {
        const char* what;
        bool selectedOnly;
        std::vector<std::string> objects;  // the world's objects after it
        bool left;                         // shapes left to send
    } steps[] = {
        {"only the selected triangle", true, {"two"}, true},
        {"everything: only the square is left", false, {"two", "one"}, false},
        {"everything again", false, {"two", "one"}, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        // Export returns 0 even in the last step, where nothing was left to send.
        EXPECT_EQ(x.modeller.Export2DDataTo3DEngine(2, step.selectedOnly), 0);
        std::vector<std::string> names;
        for (CWJObject* o = x.world->GetWJObjectList(); o != nullptr; o = o->GetNextNode()) {
            names.push_back(o->GetName());
            // Still one polygon in each object after the third step, so a repeated export does not
            // add to objects made before.
            EXPECT_EQ(MainGrid(o)->GetPolygonNum(), 1) << o->GetName();
        }
        EXPECT_EQ(names, step.objects);
        EXPECT_EQ(x.modeller.HasShapesToSend(), step.left);
        EXPECT_EQ(x.modeller.HasUnsentShapes(), step.left);
    }
}

// A sent shape changed afterwards holds a change the 3D world has not got:
// a corner moved (or moved back), a corner added, a texture layer's name,
// flags or coordinates. A pick changes nothing the 3D world lacks.
TEST(C2DMEngineExchange, AShapeChangedAfterItWasSentIsAChangeAnImportWouldLose) {
    // The second shape object's first polygon, which BuildExportModel made as the triangle.
    const auto triangleOf = [](C2DWorld* world) {
        return world->Get2DShapeObjectList()->GetNextNode()->Get2DPolygonsGridList()->Get2DPolygon(0);
    };
    const struct {
        const char* what;
        std::function<void(C2DPolygon*)> change;
        bool changed;
    } rows[] = {
        {"nothing", [](C2DPolygon*) {}, false},
        {"picked", [](C2DPolygon* t) { t->m_selected = 0; }, false},
        {"a corner moved", [](C2DPolygon* t) { t->GetVertex(1)->x += 0.25f; }, true},
        {"a corner moved and back", [](C2DPolygon* t) {
             t->GetVertex(1)->x += 0.25f;
             // The x goes from 1 to 1.25 and back to exactly 1, as 0.25 has an exact float value.
             // The row therefore shows that the shape is compared with what was sent, not marked
             // on the first edit.
             t->GetVertex(1)->x -= 0.25f;
         }, false},
        {"a texture name", [](C2DPolygon* t) {
             char name[] = "stone";
             t->SetTextureName(1, name);
         }, true},
        {"a layer flag", [](C2DPolygon* t) { t->m_layerFlags[2] = 1; }, true},
        {"a texture coordinate", [](C2DPolygon* t) { t->GetTextureVertex(1, 2)->v = 0.25f; }, true},
        {"a corner added", [](C2DPolygon* t) { t->AddIndex(1); }, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row gets its own model, since a change made by one row would still count in the
        // next.
        Exchange x;
        x.modeller.ImportSelectedPolygonsFrom3D(&x.engine);
        BuildExportModel(x.modeller.m_2DWorld);
        ASSERT_EQ(x.modeller.Export2DDataTo3DEngine(2, false), 0);
        EXPECT_FALSE(x.modeller.HasShapesChangedSinceSent()) << "just sent";
        // The change must come after the export, which fixes the state it is compared with.
        row.change(triangleOf(x.modeller.m_2DWorld));
        EXPECT_EQ(x.modeller.HasShapesChangedSinceSent(), row.changed);
        // Nothing is sent again, and nothing counts as never sent.
        EXPECT_FALSE(x.modeller.HasUnsentShapes());
        EXPECT_FALSE(x.modeller.HasShapesToSend());
    }
    // Shapes an export never sent are no changed shapes.
    Exchange x;
    x.modeller.ImportSelectedPolygonsFrom3D(&x.engine);
    BuildExportModel(x.modeller.m_2DWorld);
    // The same move that counts for a sent shape. This one was never sent, so it is reported as
    // unsent and not as changed.
    triangleOf(x.modeller.m_2DWorld)->GetVertex(1)->x += 0.25f;
    EXPECT_FALSE(x.modeller.HasShapesChangedSinceSent());
    EXPECT_TRUE(x.modeller.HasUnsentShapes());
}

// What an import would lose of the shapes the 3D world has: a shape brought
// from it and changed in 2D alone, or deleted in 2D. A change the 3D world
// followed (the Polygons3D mode's move) or made alone is none; a deletion
// counts until the next import.
TEST(C2DMEngineExchange, AShapeFrom3DChangedOrDeletedIn2DIsAChangeAnImportWouldLose) {
    // Each change gets the Exchange, the first 2D polygon and the 3D polygon it was brought from.
    // The two flags are expected separately, because an edit and a deletion are reported by
    // different questions.
    const struct {
        const char* what;
        std::function<void(Exchange&, C2DPolygon*, CPolygon*)> change;
        bool changed;
        bool deleted;
    } rows[] = {
        {"nothing", [](Exchange&, C2DPolygon*, CPolygon*) {}, false, false},
        {"a corner moved in 2D", [](Exchange&, C2DPolygon* p, CPolygon*) { p->GetVertex(1)->x += 0.25f; }, true,
         false},
        {"a corner moved with its 3D vertex", [](Exchange& x, C2DPolygon* p, CPolygon*) {
             C2DPolygonsGrid* grid = x.FirstGrid();
             const int v = p->GetVertexIndex(1);
             // The move on the 3D side follows selected 2D vertices, so the vertex is marked
             // before the call.
             grid->SetVertexSelected(v, true);
             const C2DVertex delta = V(0.25f, -0.5f);
             grid->GetVertex(v)->x += delta.x;
             grid->GetVertex(v)->y += delta.y;
             // The 2D vertex was moved by hand above; this call moves the linked 3D vertex by the
             // same amount. With both sides in step an import would lose nothing.
             x.modeller.Move3DVerticesByDelta(&delta);
         }, false, false},
        {"a texture name in 2D", [](Exchange&, C2DPolygon* p, CPolygon*) {
             char name[] = "Stone";
             p->SetTextureName(2, name);
         }, true, false},
        {"a texture name in 3D", [](Exchange&, C2DPolygon*, CPolygon* p3D) {
             char name[] = "stone";
             p3D->SetTextureName(2, name);
         }, false, false},
        {"a corner moved in 3D", [](Exchange&, C2DPolygon*, CPolygon* p3D) { p3D->GetSpaceVertex(2)->x += 0.5f; },
         false, false},
        {"gone from 3D", [](Exchange& x, C2DPolygon*, CPolygon* p3D) {
             x.world->DeletePolygonById(static_cast<std::uint32_t>(p3D->m_polygonID), 0);
         }, false, false},
        {"gone from 3D, then a corner moved in 2D", [](Exchange& x, C2DPolygon* p, CPolygon* p3D) {
             x.world->DeletePolygonById(static_cast<std::uint32_t>(p3D->m_polygonID), 0);
             // The edit counts although its 3D polygon no longer exists, unlike the row before,
             // where the polygon went and the 2D shape was left as it was.
             p->GetVertex(1)->x += 0.25f;
         }, true, false},
        {"deleted in 2D", [](Exchange& x, C2DPolygon* p, CPolygon*) {
             p->m_selected = 1;
             x.modeller.DeleteSelectedPolygons();
         }, false, true},
        {"its grid deleted in 2D", [](Exchange& x, C2DPolygon*, CPolygon*) {
             C2DShapeObject* shape = x.modeller.m_2DWorld->Get2DShapeObjectList();
             ASSERT_TRUE(x.modeller.Delete2DPolygonsGrid(shape, shape->Get2DPolygonsGridList()));
         }, false, true},
        {"both gone from 3D, then deleted in 2D", [](Exchange& x, C2DPolygon*, CPolygon* p3D) {
             // The ID is read before the deletion, since p3D must not be used once its polygon is
             // gone. The two quads have consecutive IDs, so id + 1 is the second one.
             const auto id = static_cast<std::uint32_t>(p3D->m_polygonID);
             x.world->DeletePolygonById(id, 0);
             x.world->DeletePolygonById(id + 1, 0);
             ASSERT_TRUE(x.modeller.Delete2DShapeObject(x.modeller.m_2DWorld->Get2DShapeObjectList()));
         }, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Exchange x;
        CWJObject* object = x.AddObject({GroundQuad(0, 0), GroundQuad(1, 0)});
        char grass[] = "grass";
        // Set before the import, so both sides start with "grass" on layer 2 and a later name on
        // one side is a real difference.
        MainGrid(object)->GetPolygon(0)->SetTextureName(2, grass);
        Exchange::Select(object, {0, 1});
        ASSERT_EQ(x.modeller.ImportSelectedPolygonsFrom3D(&x.engine), 1);
        // The starting point must be clean, or a row expecting a change could pass without its
        // change being noticed.
        ASSERT_FALSE(x.modeller.HasShapesChangedSinceImported()) << "just brought";
        // Index 0 is the same quad on both sides, the one with ID 1001.
        row.change(x, x.FirstGrid()->Get2DPolygon(0), MainGrid(object)->GetPolygon(0));
        EXPECT_EQ(x.modeller.HasShapesChangedSinceImported(), row.changed);
        EXPECT_EQ(x.modeller.HasDeletedShapesOf3D(), row.deleted);
        // Neither counts as never sent, nor as changed after a send.
        EXPECT_FALSE(x.modeller.HasUnsentShapes());
        EXPECT_FALSE(x.modeller.HasShapesChangedSinceSent());
        // The result is not checked, because one row removes both polygons from 3D and leaves
        // nothing to bring. The records of changes and deletions must be cleared even then.
        x.modeller.ImportSelectedPolygonsFrom3D(&x.engine);
        EXPECT_FALSE(x.modeller.HasShapesChangedSinceImported()) << "brought again";
        EXPECT_FALSE(x.modeller.HasDeletedShapesOf3D()) << "brought again";
    }
    // A sent shape deleted in 2D is a deletion the 3D world has not got; a
    // drawn one never sent is none.
    for (const bool sent : {true, false}) {
        SCOPED_TRACE(sent ? "sent" : "never sent");
        Exchange x;
        x.modeller.ImportSelectedPolygonsFrom3D(&x.engine);
        BuildExportModel(x.modeller.m_2DWorld);
        if (sent) ASSERT_EQ(x.modeller.Export2DDataTo3DEngine(2, false), 0);
        // Removes the triangle, which BuildExportModel left selected. After an export the 3D world
        // has a copy that the 2D side now lacks; without one nothing is out of step.
        x.modeller.DeleteSelectedPolygons();
        EXPECT_EQ(x.modeller.HasDeletedShapesOf3D(), sent);
    }
}

TEST(C2DMEngineExchange, Create3DPolygonReusesLinkedCornersAndLinksNewOnes) {
    Exchange x;
    CWJObject* object = x.AddObject({GroundQuad(0, 0), GroundQuad(1, 0)});
    Exchange::Select(object, {0, 1});
    ASSERT_EQ(x.modeller.ImportSelectedPolygonsFrom3D(&x.engine), 1);
    C2DPolygonsGrid* grid = x.FirstGrid();
    CPolygonsGrid* grid3D = MainGrid(object);
    // The ends of the edge x = 1 that both quads share, so the import has already linked them.
    const CSpaceVertex shared0 = WorldPoint(1, 0, 0);
    const CSpaceVertex shared1 = WorldPoint(1, 0, 1);
    // Lies in the floor's plane, y = 0, but on no existing corner. Flattening drops the distance
    // from the plane, so only a point in it can come back to the same place.
    const CSpaceVertex fresh = WorldPoint(1.5f, 0, 2);

    // A closed pentagon is not created.
    const C2DVertex pentagon[] = {V(0, 0), V(1, 0), V(2, 1), V(1, 2), V(0, 1)};
    // The pentagon is added to the 2D grid alone. The 3D grid keeps its two polygons, and no link
    // number is used up, as the numbers checked below show.
    x.modeller.Create3DPolygonBy2D(grid->AddPolygon(pentagon, 5), grid);
    EXPECT_EQ(grid3D->GetPolygonNum(), 2);

    const C2DVertex corners[] = {x.Flatten(shared0), x.Flatten(shared1), x.Flatten(fresh)};
    C2DPolygon* triangle = grid->AddPolygon(corners, 3);
    x.modeller.Create3DPolygonBy2D(triangle, grid);
    ASSERT_EQ(grid3D->GetPolygonNum(), 3);
    // New polygons are added at the end, so the third one is the triangle.
    CPolygon* made = grid3D->GetPolygon(2);
    EXPECT_EQ(made->m_polygonID, 2001u);
    EXPECT_EQ(triangle->m_3DPolygonID[0], 2001u);
    EXPECT_EQ(x.world->lastPolygonID, 2001u);
    EXPECT_EQ(made->IsSelected(), 1);
    // Linked corners keep their 3D positions exactly; the new one is turned
    // back onto the import plane.
    const CSpaceVertex* c0 = made->GetSpaceVertex(0);
    const CSpaceVertex* c2 = made->GetSpaceVertex(2);
    EXPECT_EQ(c0->x, shared0.x);
    EXPECT_EQ(c0->y, shared0.y);
    EXPECT_EQ(c0->z, shared0.z);
    EXPECT_NEAR(c2->x, fresh.x, 1e-5f);
    EXPECT_NEAR(c2->y, fresh.y, 1e-5f);
    EXPECT_NEAR(c2->z, fresh.z, 1e-5f);
    // The new vertex is linked from the next number + 1 on; the old links
    // stay.
    const int v3D = made->GetVertexIndex(2);
    const int v2D = grid->FindVertex(&corners[2]);
    // Six linked vertices left the next number at 7. The new pair gets 8, the counter moves on to
    // 9, and 7 is not used.
    EXPECT_EQ(grid3D->GetVertex2DLink(v3D), 8);
    EXPECT_EQ(grid->GetVertex3DLink(v2D), 8);
    EXPECT_EQ(x.modeller.m_2DWorld->m_nextLinkNumber, 9);
    // Corner 0 has the same number on both sides, so the polygon took over the linked 3D vertex.
    EXPECT_EQ(grid3D->GetVertex2DLink(made->GetVertexIndex(0)), grid->GetVertex3DLink(grid->FindVertex(&corners[0])));
}

// When the 2D grid's ID leads to no 3D grid, the user decides whether a new object is made. The
// answer 6 is the Yes of a Windows message box, and 1 stands for an answer that is not Yes.
TEST(C2DMEngineExchange, Create3DPolygonWithoutItsGridAsksFirst) {
    const struct {
        const char* name;
        int answer;
        int objects;
    } cases[] = {{"answer of the fake shell (not Yes)", 1, 1}, {"Yes", 6, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Exchange x;
        Exchange::Select(x.AddObject({GroundQuad(0, 0)}), {0});
        ASSERT_EQ(x.modeller.ImportSelectedPolygonsFrom3D(&x.engine), 1);
        C2DPolygonsGrid* grid = x.FirstGrid();
        // Overwrites the 7 that the import wrote, so the search for the 3D grid fails while the
        // rest of the import stays valid.
        grid->m_3DGridID[0] = 99;  // no such 3D grid
        const C2DVertex points[] = {V(5, 5), V(6, 5), V(6, 6)};
        C2DPolygon* triangle = grid->AddPolygon(points, 3);
        x.shell.boxAnswer = c.answer;
        x.modeller.Create3DPolygonBy2D(triangle, grid);
        // The question must be asked exactly once, whatever the answer.
        EXPECT_EQ(x.shell.Entries("box:"),
                  std::vector<std::string>{
                      "box:CPolygonsGrid not found for this creation. Would you like to create WJObject"});
        ASSERT_EQ(x.ObjectCount(), c.objects);
        if (c.objects == 1) {
            // A refusal leaves no trace: the grid keeps its 99, and the triangle's ID stays 0, as
            // it has no 3D polygon.
            EXPECT_EQ(grid->m_3DGridID[0], 99u);
            EXPECT_EQ(triangle->m_3DPolygonID[0], 0u);
            continue;
        }
        CWJObject* made = x.world->GetWJObjectList()->GetNextNode();
        EXPECT_STREQ(made->GetName(), "noname");
        EXPECT_STREQ(made->GetPatch(0)->GetName(), "noname");
        EXPECT_STREQ(MainGrid(made)->GetName(), "noname");
        EXPECT_EQ(MainGrid(made)->m_gridID, 8u);
        // The 2D grid now points to the new grid instead of 99. Its ID is the counter's 7 plus 1.
        EXPECT_EQ(grid->m_3DGridID[0], 8u);
        EXPECT_EQ(x.world->lastPolygonsGridID, 8u);
        ASSERT_EQ(MainGrid(made)->GetPolygonNum(), 1);
        EXPECT_EQ(triangle->m_3DPolygonID[0], static_cast<std::uint32_t>(MainGrid(made)->GetPolygon(0)->m_polygonID));
    }
}

TEST(C2DMEngineExchange, LiveMoveTakesOnlySelectedLinkedVerticesAndTheBoundsFollow) {
    Exchange x;
    CWJObject* object = x.AddObject({GroundQuad(0, 0), GroundQuad(1, 0)});
    Exchange::Select(object, {0, 1});
    ASSERT_EQ(x.modeller.ImportSelectedPolygonsFrom3D(&x.engine), 1);
    // Brings the bounding box up to date before the move, so that a box left unchanged by the move
    // would be the old one and fail the checks below.
    object->CalcGeometry();
    C2DPolygonsGrid* grid = x.FirstGrid();
    CPolygonsGrid* grid3D = MainGrid(object);
    // A copy by value, taken before the move, because the grid's own array is changed in place.
    std::vector<CSpaceVertex> before(grid3D->m_vertices, grid3D->m_vertices + grid3D->GetVertexNum());
    // Select the 2D vertex of the 3D corner (0, 0, 0).
    const C2DVertex origin2D = x.Flatten(WorldPoint(0, 0, 0));
    const int v = grid->FindVertex(&origin2D);
    ASSERT_GE(v, 0);
    grid->SetVertexSelected(v, true);

    // About 5.8 long, while the floor's diagonal is about 2.2. Whichever way the import turned the
    // plane, the vertex leaves the old box, so the box checks pass only if the bounds followed.
    const C2DVertex delta = V(-5, 3);
    x.modeller.Move3DVerticesByDelta(&delta);
    int moved = 0;
    for (int i = 0; i < grid3D->GetVertexNum(); ++i) {
        const CSpaceVertex& p = grid3D->m_vertices[i];
        // An exact comparison, since a vertex that was not selected must keep its position to the
        // last bit.
        if (p.x == before[i].x && p.y == before[i].y && p.z == before[i].z) continue;
        ++moved;
        // The vertex follows its 2D vertex's move and stays in the plane.
        const C2DVertex flat = x.Flatten(p);
        // The 2D vertex itself is not moved in this test, so the expected place is its old
        // position plus the move.
        EXPECT_NEAR(flat.x, origin2D.x + delta.x, 1e-4f);
        EXPECT_NEAR(flat.y, origin2D.y + delta.y, 1e-4f);
        EXPECT_NEAR(p.y, 0.0f, 1e-4f);
        EXPECT_TRUE(p.x >= object->m_boxMin.x && p.x <= object->m_boxMax.x);
        EXPECT_TRUE(p.z >= object->m_boxMin.z && p.z <= object->m_boxMax.z);
    }
    // One of the six vertices. The corner (0, 0, 0) belongs to the first quad alone, and the five
    // others must not have moved.
    EXPECT_EQ(moved, 1);
}

}  // namespace
