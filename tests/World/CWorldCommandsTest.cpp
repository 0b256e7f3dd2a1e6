/*
 * Runs the world's editing commands on small scenes built in code and reads the results back from
 * the objects, polygons, markers, lines and textures. It covers scaling, selecting, moving and
 * welding vertices, ID ranges, option dialogs' data and paint textures. Most tests set selection
 * marks directly and, where object selection matters, call UpdateSelectionFlags before the
 * command, because the objects' summary flags are derived from those marks. Table-driven tests
 * build a new world for each row, so no row sees the effects of another. Neighbouring items that
 * were not selected are often checked too, to show that a command stays within its selection.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "tests/World/WorldFixture.h"
#include "tests/support/FakeShell.h"
#include "tests/support/TextureFixtures.h"

namespace {

CSpaceVertex At(float x, float y, float z) {
    CSpaceVertex p;
    p.Set(x, y, z);
    return p;
}

// One object of one 10 x 10 square patch at the origin and one marker.
struct ScaleWorld {
    CWorld world;
    CWJObject* object = nullptr;
    CMarker* marker = nullptr;

    ScaleWorld() {
        object = world.CreateNewWJObject();
        // EXPECT is used here because the ASSERT macros return from the function, which a
        // constructor does not allow.
        EXPECT_NE(AddSquarePatch(world, object, 0.0f, 0.0f, 10.0f, 2), nullptr);
        object->m_centreOfMass = CVector3(1.0f, 1.0f, 1.0f);
        // The box must be computed before a test reads MaxZ; with a 10 x 10 patch at the origin it
        // gives 10.
        object->CalcGeometry();
        marker = world.CreateNewMarker();
        marker->SetPosition(At(2.0f, 3.0f, 4.0f));
    }
    float MaxZ() const { return object->m_boxMax.z; }
};

// Each axis has a use flag and a factor, and the factor counts only when its flag is set. In the
// second row x is chosen with factor 0 and stays 2, y has factor 9 but is not chosen and stays 3,
// and z is halved from 4 to 2, which also takes the box from 10 to 5.
TEST(CWorldCommandsTest, GlobalScaleTouchesTheChosenAxesOnly) {
    struct Case {
        std::uint8_t use[3];
        float factors[3];
        float markerX, markerY, markerZ, maxZ;
    };
    const Case cases[] = {
        {{0, 1, 0}, {5.0f, 2.0f, 5.0f}, 2.0f, 6.0f, 4.0f, 10.0f},   // y only
        {{1, 0, 1}, {0.0f, 9.0f, 0.5f}, 2.0f, 3.0f, 2.0f, 5.0f},    // x factor 0 leaves x
    };
    for (const Case& c : cases) {
        ScaleWorld s;
        s.world.GlobalScale(c.use[0], c.use[1], c.use[2], c.factors[0], c.factors[1], c.factors[2]);
        EXPECT_FLOAT_EQ(s.marker->GetPosition()->x, c.markerX);
        EXPECT_FLOAT_EQ(s.marker->GetPosition()->y, c.markerY);
        EXPECT_FLOAT_EQ(s.marker->GetPosition()->z, c.markerZ);
        EXPECT_NEAR(s.MaxZ(), c.maxZ, 1e-4f);
        EXPECT_EQ(s.object->m_centreOfMass.x, 1.0f);  // physics left alone
    }
}

TEST(CWorldCommandsTest, GlobalScaleUniformScalesAllAndRefusesZero) {
    ScaleWorld s;
    // Zero and NaN must both be refused: either one would destroy the coordinates for good. The
    // checks after the two calls still find the starting values 2 and 10.
    s.world.GlobalScaleUniform(0.0f);
    s.world.GlobalScaleUniform(std::nanf(""));
    EXPECT_EQ(s.marker->GetPosition()->x, 2.0f);
    EXPECT_NEAR(s.MaxZ(), 10.0f, 1e-4f);
    s.world.GlobalScaleUniform(2.0f);
    EXPECT_EQ(s.marker->GetPosition()->x, 4.0f);
    EXPECT_NEAR(s.MaxZ(), 20.0f, 1e-4f);
    // The uniform scale also moves the centre of mass, from 1 to 2, while the scale by axes leaves
    // it as it was.
    EXPECT_EQ(s.object->m_centreOfMass.x, 2.0f);
}

// Names and classes match without regard to case, and criteria that are switched on together must
// all hold: "HOUSE" with class "tree" finds nothing, since the house is a "building". With no
// criterion switched on nothing matches, even though name, class and block are filled in.
TEST(CWorldCommandsTest, SelectByNameClassOrBlock) {
    struct Case {
        std::uint8_t add, byName, byClass, byBlock;
        const char* name;
        const char* className;
        std::int32_t block;
        bool selected[3];
    };
    const Case cases[] = {
        {0, 1, 0, 0, "house", nullptr, 0, {true, false, false}},
        {0, 1, 1, 0, "HOUSE", "tree", 0, {false, false, false}},
        {0, 0, 1, 0, nullptr, "Tree", 0, {false, true, true}},
        {0, 0, 0, 1, nullptr, nullptr, 3, {false, false, true}},
        {0, 0, 0, 0, "house", "tree", 3, {false, false, false}},
        {1, 1, 0, 0, "housE", nullptr, 0, {true, false, true}},  // added to the selection
        {0, 1, 0, 0, "hou", nullptr, 0, {false, false, false}},  // whole names only
    };
    for (const Case& c : cases) {
        CWorld world;
        const char* names[3] = {"HoUsE", "oak", "pine"};
        const char* classes[3] = {"building", "tree", "TREE"};
        CWJObject* objects[3];
        for (int i = 0; i < 3; ++i) {
            objects[i] = world.CreateNewWJObject();
            AddGridPatch(objects[i], i + 1, 1, i + 1);
            objects[i]->SetName(names[i]);
            objects[i]->SetClassName(classes[i]);
            objects[i]->m_blockNumber = i + 1;
        }
        // The third object is selected beforehand so that the rows tell replacing from adding:
        // with add 0 it loses its selection unless it matches, with add 1 it keeps it.
        objects[2]->m_selectedOwn = 1;
        world.UpdateSelectionFlags();
        world.SelectWJObjectsByName(c.add, c.byName, c.byClass, c.byBlock, c.name, c.className, c.block);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(objects[i]->IsSelected() != 0, c.selected[i]) << i;
        // The comparison must ignore case without rewriting the stored name.
        EXPECT_STREQ(objects[0]->GetName(), "HoUsE");
    }
}

// The three flags choose the axes to write, here y alone. The selected vertex lies in the second
// patch, so a command that stopped after the first patch would fail.
TEST(CWorldCommandsTest, SetXYZReachesEveryPatchAndRecomputesTheObject) {
    CWorld world;
    CWJObject* object = world.CreateNewWJObject();
    AddSquarePatch(world, object, 0.0f, 0.0f, 10.0f, 2);
    CPatch* second = AddSquarePatch(world, object, 10.0f, 0.0f, 10.0f, 2);
    ASSERT_NE(second, nullptr);
    object->CalcGeometry();
    second->GetPolygonsGrid()->SetVertexSelected(4, 1);
    world.SetXYZOnSelectedVertices(0, 1, 0, 0.0f, 7.0f, 0.0f);
    EXPECT_EQ(second->GetPolygonsGrid()->GetVertex(4)->y, 7.0f);
    EXPECT_EQ(second->GetPolygonsGrid()->GetVertex(3)->y, 0.0f);
    // The test does not call CalcGeometry again after the command, so a box top of 7 shows that
    // the command recomputed the object itself.
    EXPECT_NEAR(object->m_boxMax.y, 7.0f, 1e-5f);
}

TEST(CWorldCommandsTest, PolygonIDRangesOfEveryPatchAreRefreshed) {
    CWorld world;
    CWJObject* object = world.CreateNewWJObject();
    AddGridPatch(object, 1, 2, 1);
    CPatch* second = AddGridPatch(object, 2, 2, 3);
    ASSERT_NE(second, nullptr);
    // The patch was built with polygon IDs 3 and 4. Changing one by hand does not widen the stored
    // range, so the fast search, which relies on that range, misses the polygon until the ranges
    // are defined again.
    second->GetPolygonsGrid()->GetPolygon(1)->m_polygonID = 900;  // outside the stored range
    EXPECT_EQ(world.FindPolygonByIDFast(900, 0), nullptr);
    // The shell is created just before the command, so the one text entry expected below belongs
    // to it.
    FakeShell shell;
    world.DefineMinMaxPolygonsID();
    EXPECT_EQ(world.FindPolygonByIDFast(900, 0), second->GetPolygonsGrid()->GetPolygon(1));
    EXPECT_EQ(shell.Entries("text:"), std::vector<std::string>{"text:DefineMinMaxPolygonsID..."});
}

// Mode 0 halves the size and mode 2 divides it by 8, rounding down: 100 x 60 becomes 12 x 7. A 4 x
// 4 texture would come out as 0 x 0 at mode 2 and is held at 1 x 1. Mode 3 changes nothing.
TEST(CWorldCommandsTest, PaintTexturesShrinkButKeepOneTexel) {
    struct Case {
        std::int32_t mode;
        std::uint32_t width, height, newWidth, newHeight;
    };
    const Case cases[] = {{0, 100, 60, 50, 30}, {2, 100, 60, 12, 7}, {2, 4, 4, 1, 1}, {3, 100, 60, 100, 60}};
    for (const Case& c : cases) {
        CWorld world;
        CTexturePack* pack = world.CreateNewTexturePackPaint();
        ASSERT_NE(pack, nullptr);
        CTexture* texture = AddRaw(*pack, "p.tga", c.width, c.height, 32);
        world.ReScalePaintTextures(c.mode);
        EXPECT_EQ(texture->m_width, c.newWidth) << c.mode;
        EXPECT_EQ(texture->m_height, c.newHeight) << c.mode;
    }
}

TEST(CWorldCommandsTest, PolygonOptionsRebuildOnlyTheChangedGroups) {
    struct Case {
        const char* name;
        CWorld::SPolygonsOptions options;
        std::uint8_t physics, graphic, shading;
        std::uint32_t shaderCode;
        std::uint8_t material;
    };
    CWorld::SPolygonsOptions physicsOnly;
    physicsOnly.changePhysics = 1;
    physicsOnly.physicFlags = 0x04;  // "Destruction" alone
    // A change flag with no option ticked is still a change: the group is rebuilt from nothing and
    // ends as 0 instead of keeping its old bits.
    CWorld::SPolygonsOptions nothingTicked;
    nothingTicked.changeGraphic = 1;
    nothingTicked.changeShading = 1;
    CWorld::SPolygonsOptions shader;
    shader.changeShaderCode = 1;
    shader.shaderCode = 0x2003;
    // A default polygon supplies the expected values of the groups a row does not change, so the
    // table does not repeat the defaults.
    const CPolygon plain;
    const Case cases[] = {
        {"physics only", physicsOnly, 0x04, plain.m_graphicFlags, plain.m_shading, plain.m_shaderCode, 5},
        {"change without ticks", nothingTicked, plain.m_physicFlags, 0, 0, plain.m_shaderCode, 5},
        {"shader code", shader, plain.m_physicFlags, plain.m_graphicFlags, plain.m_shading, 0x2003, 0},
    };
    for (const Case& c : cases) {
        CWorld world;
        CWJObject* object = world.CreateNewWJObject();
        CPatch* patch = AddGridPatch(object, 1, 2, 1);
        CPolygon* selected = patch->GetPolygonsGrid()->GetPolygon(1);
        CPolygon* other = patch->GetPolygonsGrid()->GetPolygon(0);
        selected->m_selected = 1;
        // Both polygons start with material 5. Setting a shader code puts the selected polygon's
        // material back to 0, while the other kinds of change leave it at 5.
        selected->m_lightMaterialIndex = 5;
        other->m_lightMaterialIndex = 5;
        world.SetPolygonsOptions(c.options);
        EXPECT_EQ(selected->m_physicFlags, c.physics) << c.name;
        EXPECT_EQ(selected->m_shaderCode, c.shaderCode) << c.name;
        EXPECT_EQ(selected->m_lightMaterialIndex, c.material) << c.name;
        EXPECT_EQ(other->m_lightMaterialIndex, 5) << c.name;
        EXPECT_EQ(selected->m_graphicFlags, c.graphic) << c.name;
        EXPECT_EQ(selected->m_shading, c.shading) << c.name;
        EXPECT_EQ(other->m_physicFlags, CPolygon().m_physicFlags) << c.name;
    }
}

// Both objects count as selected, one by its own mark and one through its patch, but the options
// reach just the one whose m_selectedOwn is set.
TEST(CWorldCommandsTest, ObjectOptionsNeedTheObjectSelectedAsAWhole) {
    CWorld world;
    CWJObject* whole = world.CreateNewWJObject();
    CWJObject* throughPatch = world.CreateNewWJObject();
    AddGridPatch(whole, 1, 1, 1);
    AddGridPatch(throughPatch, 2, 1, 2)->SetSelected(1);
    whole->m_selectedOwn = 1;
    world.UpdateSelectionFlags();
    ASSERT_EQ(world.GetSelectedWJObjectNum(), 2);
    CWorld::SObjectOptions options;
    options.changeGraphicFlags = 1;
    options.graphicFlags = CWJObject::kGraphicZSort;
    options.changeRenderingRadius = 1;
    // The radius is given as an index into choices: index 0 yields radius 1. The untouched object
    // below still shows 3.
    options.renderingRadiusIndex = 0;
    options.changeType = 1;
    options.typeIndex = 7;  // outside the choices: left as it is
    world.SetObjectOptions(options);
    EXPECT_EQ(whole->m_graphicFlags, CWJObject::kGraphicZSort);
    EXPECT_EQ(whole->m_renderingRadius, 1);
    EXPECT_EQ(whole->m_objectType, CWJObject::kInserted);
    EXPECT_EQ(throughPatch->m_graphicFlags, 0u);
    EXPECT_EQ(throughPatch->m_renderingRadius, 3);
    // The list of z-sorted objects must follow the flag; it is checked right after the command,
    // with no separate refresh in between.
    ASSERT_EQ(world.zSortObjectCount, 1);
    EXPECT_EQ(world.zSortObjectIndex[0], whole);
}

// The average runs over the selected vertices of all objects together. Here x = 0 from one object
// and x = 2 from the other both become 1, and z stays 0.
TEST(CWorldCommandsTest, WeldingMovesSelectedVerticesToTheirAverage) {
    CWorld world;
    CWJObject* a = world.CreateNewWJObject();
    CWJObject* b = world.CreateNewWJObject();
    CPatch* first = AddSquarePatch(world, a, 0.0f, 0.0f, 2.0f, 1);
    CPatch* second = AddSquarePatch(world, b, 0.0f, 0.0f, 2.0f, 1);
    ASSERT_NE(second, nullptr);
    // With an empty selection there is no average to move to. Had this call shifted the corners,
    // the search by position below would not find them.
    world.WeldSelectedVertices();  // nothing selected: nothing moves
    CPolygonsGrid* g1 = first->GetPolygonsGrid();
    CPolygonsGrid* g2 = second->GetPolygonsGrid();
    // The vertices are looked up by position, so the test does not depend on the order in which
    // the grid stores them. Both patches are built with the same arguments, so an index found in
    // one serves for the other.
    int origin = -1, two = -1;
    for (int i = 0; i < g2->GetVertexNum(); ++i) {
        const CSpaceVertex* v = g2->GetVertex(i);
        if (v->x == 0.0f && v->z == 0.0f) origin = i;
        if (v->x == 2.0f && v->z == 0.0f) two = i;
    }
    ASSERT_GE(origin, 0);
    ASSERT_GE(two, 0);
    g1->SetVertexSelected(origin, 1);
    g2->SetVertexSelected(two, 1);
    world.WeldSelectedVertices();
    EXPECT_EQ(g1->GetVertex(origin)->x, 1.0f);
    EXPECT_EQ(g2->GetVertex(two)->x, 1.0f);
    EXPECT_EQ(g2->GetVertex(two)->z, 0.0f);
    // This vertex lies where the first object's welded vertex was, but it was not selected itself,
    // so sharing a position does not make it move.
    EXPECT_EQ(g2->GetVertex(origin)->x, 0.0f);
}

// Points 0 and 1 lie at x = 0 and x = 2 and meet at 1. The third point at 9 is not selected, so it
// neither moves nor shifts the average.
TEST(CWorldCommandsTest, WeldingLinePointsMovesTheSelectedOnes) {
    CWorld world;
    CLine* line = world.CreateNewLine();
    const CSpaceVertex points[3] = {At(0.0f, 0.0f, 0.0f), At(2.0f, 0.0f, 0.0f), At(9.0f, 0.0f, 0.0f)};
    for (const CSpaceVertex& p : points) ASSERT_NE(line->AddNewPointFromPtr(&p), nullptr);
    world.WeldSelectedLineVertices();  // nothing selected
    line->SetPointSelected(0, 1);
    line->SetPointSelected(1, 1);
    world.WeldSelectedLineVertices();
    CSpaceVertex p;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(line->CopyPoint(i, &p));
        EXPECT_EQ(p.x, i < 2 ? 1.0f : 9.0f) << i;
    }
}

// The selected polygon supplies the current texture, here grass. The same scene is run through
// both commands: one marks the matching polygons, the other marks whole objects that hold such a
// polygon.
TEST(CWorldCommandsTest, SelectingByTheCurrentTexture) {
    for (bool objects : {false, true}) {
        CWorld world;
        CTexture grass;
        CTexture rock;
        CWJObject* owners[3];
        CTexture* textures[3] = {&grass, &rock, &grass};
        for (int i = 0; i < 3; ++i) {
            owners[i] = world.CreateNewWJObject();
            // Each patch has two polygons, so the first ID is 2 * i + 1 and the IDs 1 to 6 do not
            // repeat.
            AddGridPatch(owners[i], i + 1, 2, 2 * i + 1);
            owners[i]->GetPatch(0)->GetPolygonsGrid()->GetPolygon(1)->m_textures[0] = textures[i];
        }
        CPolygon* picked = owners[0]->GetPatch(0)->GetPolygonsGrid()->GetPolygon(1);
        picked->m_selected = 1;
        world.UpdateSelectionFlags();
        if (objects) {
            world.SelectWJObjectsWithCurrentTexture();
        } else {
            world.SelectPolygonsWithCurrentTexture();
        }
        EXPECT_EQ(owners[2]->IsSelected(), 1) << objects;
        EXPECT_EQ(owners[1]->IsSelected(), 0) << objects;
        // IsSelected is 1 either way, so these checks tell the modes apart: the object mode sets
        // the object's own mark and no polygon, the polygon mode sets the polygon and not the
        // object's mark.
        EXPECT_EQ(owners[2]->m_selectedOwn, objects ? 1 : 0);
        EXPECT_EQ(owners[2]->GetPatch(0)->GetPolygonsGrid()->GetPolygon(1)->m_selected, objects ? 0 : 1);
        EXPECT_EQ(owners[2]->GetPatch(0)->GetPolygonsGrid()->GetPolygon(0)->m_selected, 0);
    }
}

// Three steps are told apart here: deleting the paint texture named after a selected object,
// dropping every pointer to it, and removing the paint layers' textures and shader bits from the
// selected polygons.
TEST(CWorldCommandsTest, ClearingPaintTexturesDeletesTheSelectedObjectsOnes) {
    CWorld world;
    CWorldProject* project = world.CreateNewWorldProject();
    ASSERT_NE(project, nullptr);
    // Two blocks are registered, but paint textures are requested just for objects of block 3, so
    // block 4 stays without a pack.
    ASSERT_EQ(project->AddWJO("b3.wjo", 3), 1);
    ASSERT_EQ(project->AddWJO("b4.wjo", 4), 1);
    CWJObject* painted = world.CreateNewWJObject();
    painted->m_blockNumber = 3;
    CPatch* patch = AddGridPatch(painted, 1, 2, 1);
    CWJObject* other = world.CreateNewWJObject();
    other->m_blockNumber = 3;
    CPolygon* otherPolygon = AddGridPatch(other, 2, 1, 3)->GetPolygonsGrid()->GetPolygon(0);
    // A selected object of a block without a paint pack.
    CWJObject* packless = world.CreateNewWJObject();
    packless->m_blockNumber = 4;
    AddGridPatch(packless, 3, 1, 4);
    world.CalcWJObjectNum();

    CPolygon* first = patch->GetPolygonsGrid()->GetPolygon(0);
    CPolygon* second = patch->GetPolygonsGrid()->GetPolygon(1);
    CTexture* paint = world.GetPaintTexture(first, painted->GetName(), 4, 4);
    ASSERT_NE(paint, nullptr);
    CTexture* kept = world.GetPaintTexture(otherPolygon, other->GetName(), 4, 4);
    ASSERT_NE(kept, nullptr);
    // The polygon of the unselected object uses the same paint texture. It must lose the pointer
    // too, or it would keep pointing at a deleted texture.
    for (CPolygon* polygon : {first, second, otherPolygon}) {
        polygon->SetTexture(1, paint);
        polygon->m_impositionModes[1] = CPolygon::kImposePaint;
        polygon->SetShaderLayerBit(1);
    }
    second->m_impositionModes[1] = CPolygon::kImposeNormal;  // not a paint layer
    // Layer 0 takes the other object's texture, which survives the command. This shows that a
    // paint layer on the selected object is cleared even when its texture is not the one deleted.
    second->SetTexture(0, kept);
    second->m_impositionModes[0] = CPolygon::kImposePaint;
    painted->m_selectedOwn = 1;
    packless->m_selectedOwn = 1;
    world.UpdateSelectionFlags();
    // Taken before the command, so that the count reveals a pack created just by looking one up
    // for block 4.
    const int packs = world.GetTexturePackPaintList()->GetTexturePackNum();

    world.ClearPaintTexturesOnSelected();
    EXPECT_EQ(world.FindTexturePaint(painted->GetName()), nullptr);
    EXPECT_EQ(world.FindTexturePaint(other->GetName()), kept);
    EXPECT_EQ(world.GetTexturePackPaintList()->GetTexturePackNum(), packs) << "no pack made for block 4";
    // No layer anywhere keeps the deleted texture; names and functions stay.
    for (CPolygon* polygon : {first, second, otherPolygon}) {
        EXPECT_EQ(polygon->GetTexture(1), nullptr);
        // Keeping the name while the pointer is null lets the layer still say which texture it
        // belonged to.
        EXPECT_STREQ(polygon->GetTextureName(1), painted->GetName());
    }
    EXPECT_EQ(first->m_impositionModes[1], CPolygon::kImposePaint);
    // Paint layers of the selected object with a name lose their texture.
    EXPECT_EQ(second->GetTexture(0), nullptr);
    EXPECT_STREQ(second->GetTextureName(0), other->GetName());
    // The paint bit leaves the selected polygons only.
    EXPECT_EQ(first->m_shaderCode & 0x2u, 0u);
    // Bit 0x2 is 1 << 1, the bit of layer 1 set above. The unselected polygon keeps it although
    // its texture pointer is gone.
    EXPECT_EQ(otherPolygon->m_shaderCode & 0x2u, 0x2u);
    EXPECT_EQ(painted->m_renderSetPrepared, 1);
}

}  // namespace
