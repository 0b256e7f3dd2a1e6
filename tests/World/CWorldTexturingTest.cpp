/*
 * Checks how a world puts textures on polygons: coordinates, the function of a layer, material
 * layers, and a texture for a whole object. The tests build small worlds from fixtures, mark
 * polygons by writing m_selected and then call UpdateSelectionFlags before a call that works on
 * the selection. Results are read back from the polygons as texture pointers, coordinates,
 * imposition modes and shader code, while m_renderSetPrepared on the object tells whether it was
 * prepared again. Several tests walk a table of cases and build a new world for each row, so that
 * no row sees the marks of another.
 */
#include <string>

#include <gtest/gtest.h>

#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "tests/World/WorldFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextureFixtures.h"
#include "tests/support/WorldFixtures.h"

namespace {

TEST(CWorldTexturingTest, PackOfTextureLooksAtMainPacksThenPaintPacks) {
    CWorld world;
    CTexturePack* main = world.CreateNewTexturePack();
    CTexturePack* paint = world.CreateNewTexturePackPaint();
    ASSERT_NE(main, nullptr);
    ASSERT_NE(paint, nullptr);
    // The textures have different names and each is in one pack, so the pack returned also tells
    // which list was searched.
    CTexture* inMain = AddRaw(*main, "a.tga", 2, 2, 32);
    CTexture* inPaint = AddRaw(*paint, "b.tga", 2, 2, 32);
    EXPECT_EQ(world.FindTexturePackOfTexture(inMain), main);
    EXPECT_EQ(world.FindTexturePackOfTexture(inPaint), paint);
    // A texture in no pack gets the same answer as a null pointer, so a caller cannot tell the two
    // apart.
    CTexture loose;
    EXPECT_EQ(world.FindTexturePackOfTexture(&loose), nullptr);
    EXPECT_EQ(world.FindTexturePackOfTexture(nullptr), nullptr);
    EXPECT_EQ(world.GetLocalDirTexture(), nullptr);
}

// A landscape object of one flat 4 x 4-cell patch (5 x 5 vertices) and a
// main pack with the texture "grass.tga".
struct LandscapeWorld {
    // The pointers below lead into this world and are valid just as long as the struct lives.
    CWorld world;
    CTexture* grass = nullptr;
    CWJObject* object = nullptr;
    CPatch* patch = nullptr;
    CPolygonsGrid* grid = nullptr;

    // A constructor cannot use gtest's ASSERT macros, as they return from the function, so the
    // checks here report a failure and go on.
    LandscapeWorld() {
        CTexturePack* pack = world.CreateNewTexturePack();
        EXPECT_NE(pack, nullptr);
        grass = AddRaw(*pack, "grass.tga", 2, 2, 32);
        object = world.CreateNewWJObject();
        object->m_objectType = CWJObject::kLandscape;
        patch = AddSquarePatch(world, object, 0.0f, 0.0f, 8.0f, 4);
        EXPECT_NE(patch, nullptr);
        // The tiled layout needs this mark on the patch besides the landscape type of the object.
        // A patch without it gets the plain corner coordinates, as a later test shows.
        patch->m_landscape = 1;
        grid = patch->GetPolygonsGrid();
    }
};

// The start value of -99 is one that no test expects, so a copy that writes nothing shows up as a
// failed comparison and not as a chance match.
CTextureVertex Coord(const CPolygon* polygon, int layer, int vertex) {
    CTextureVertex coord;
    coord.u = coord.v = -99.0f;
    polygon->CopyTextureVertexTo(static_cast<std::uint8_t>(layer), static_cast<std::uint8_t>(vertex), &coord);
    return coord;
}

TEST(CWorldTexturingTest, GridCoordinatesRepeatTheTextureAcrossALandscapePatch) {
    struct Case {
        const char* name;
        std::uint8_t selectedOnly;
        // An index and not a factor: 0 repeats the texture once across the patch and 1 twice. An
        // index outside the choices, such as 9, counts as 0.
        std::int32_t tiling;
        // The share of the texture that one cell covers. Four cells at 1x give 1/4 = 0.25, and at
        // 2x twice that, 0.5.
        float step;
        float u[4];  // the start of each polygon of a row
        float v[3];  // the start of rows 0 to 2
    };
    const Case cases[] = {
        {"landscape texturing 1x", 0, 0, 0.25f, {0.0f, 0.25f, 0.5f, 0.75f}, {1.0f, 0.75f, 0.5f}},
        // u reaches 1 after two polygons and v reaches 0 after two rows.
        {"one selected polygon 2x", 1, 1, 0.5f, {0.0f, 0.5f, 0.0f, 0.5f}, {1.0f, 0.5f, 1.0f}},
        {"a tiling outside the choices is 1x", 0, 9, 0.25f, {0.0f, 0.25f, 0.5f, 0.75f}, {1.0f, 0.75f, 0.5f}},
    };
    for (const Case& c : cases) {
        LandscapeWorld w;
        // Rows and columns count vertices, so four cells a side make 5. GetPolygonAt below counts
        // cells, from 0 to 3.
        ASSERT_EQ(w.grid->m_rows, 5);
        ASSERT_EQ(w.grid->m_columns, 5);
        CPolygon* selected = w.grid->GetPolygonAt(1, 2);
        selected->m_selected = 1;
        // m_selected was written directly, so the flags have to be brought up to date before a
        // call that goes by the selection.
        w.world.UpdateSelectionFlags();
        // As the tests here use them, the arguments after the selection switch are: set the
        // texture and function, do so only where a name exists, write coordinates, then texture,
        // layer, function and tiling.
        w.world.ApplyTexturing(c.selectedOnly, 1, 0, 1, w.grass, 0, 0, c.tiling);
        // Three rows are enough to see v start again: at 2x row 2 would begin at 1 - 2 x 0.5 = 0
        // and begins at 1 instead.
        for (int r = 0; r < 3; ++r) {
            for (int col = 0; col < 4; ++col) {
                const CPolygon* polygon = w.grid->GetPolygonAt(r, col);
                ASSERT_NE(polygon, nullptr);
                // Corner 0 is the start, corner 1 lies one step down in v, corner 2 one step on in
                // both and corner 3 one step on in u. At 1x, row 1, column 1 has corner 0 at
                // (0.25, 0.75) and corner 2 at (0.5, 0.5).
                const CTextureVertex first = Coord(polygon, 0, 0);
                const CTextureVertex third = Coord(polygon, 0, 2);
                EXPECT_FLOAT_EQ(first.u, c.u[col]) << c.name << " r" << r << " c" << col;
                EXPECT_FLOAT_EQ(first.v, c.v[r]) << c.name << " r" << r << " c" << col;
                // The far edge is reckoned from the polygon's own start and not from its
                // neighbour's. At 2x, column 1 ends at 0.5 + 0.5 = 1 while column 2 begins at 0,
                // and mixing the two would run the texture backwards.
                EXPECT_FLOAT_EQ(third.u, c.u[col] + c.step) << c.name << " r" << r << " c" << col;
                EXPECT_FLOAT_EQ(third.v, c.v[r] - c.step) << c.name << " r" << r << " c" << col;
                EXPECT_FLOAT_EQ(Coord(polygon, 0, 1).v, c.v[r] - c.step) << c.name;
                EXPECT_FLOAT_EQ(Coord(polygon, 0, 3).u, c.u[col] + c.step) << c.name;
                // With selectedOnly set, just the polygon in row 1, column 2 takes the texture.
                // The coordinates were checked above for the others too, so the layout is written
                // across the patch whatever is selected.
                const bool textured = c.selectedOnly == 0 || polygon == selected;
                EXPECT_EQ(polygon->GetTexture(0), textured ? w.grass : nullptr) << c.name << " r" << r << " c" << col;
            }
        }
        EXPECT_EQ(w.object->m_renderSetPrepared, 1) << c.name;
        EXPECT_EQ(w.grass->m_used, 1) << c.name;
    }
}

TEST(CWorldTexturingTest, TheFunctionChoiceSetsTheLayerFunctionAndBit) {
    struct Case {
        std::int32_t function;
        std::int32_t layer;    // as given
        // Layers run from 0 to 3. The last row gives 7, which is taken as layer 0.
        int usedLayer;         // as taken
        // Functions 0 to 4 are stored as they are, 5 is stored as 6 and 6 as 240.
        std::uint8_t byte;
        // Functions 4, 5 and 6 also set a bit in the shader code. In these rows it is 1 shifted by
        // the layer: layer 2 gives 0x04, layer 1 gives 0x02 and layer 3 gives 0x08.
        std::uint32_t bit;
    };
    const Case cases[] = {
        {0, 2, 2, 0, 0},      {1, 1, 1, 1, 0},      {2, 3, 3, 2, 0},        {3, 2, 2, 3, 0},
        {4, 2, 2, 4, 0x04},   {5, 1, 1, 6, 0x02},   {6, 3, 3, 240, 0x08},   {1, 7, 0, 1, 0},
    };
    for (const Case& c : cases) {
        CWorld world;
        CTexturePack* pack = world.CreateNewTexturePack();
        CTexture* rock = AddRaw(*pack, "rock.tga", 2, 2, 32);
        CWJObject* land = world.CreateNewWJObject();
        land->m_objectType = CWJObject::kLandscape;
        CPolygonsGrid* grid = AddGridPatch(land, 1, 2, 1)->GetPolygonsGrid();
        CWJObject* road = world.CreateNewWJObject();
        // An object of a type other than landscape. It has to be left alone even though the call
        // is not limited to the selection.
        road->m_objectType = 2;
        CPolygon* roadPolygon = AddGridPatch(road, 2, 1, 3)->GetPolygonsGrid()->GetPolygon(0);
        CPolygon* named = grid->GetPolygon(0);
        CPolygon* unnamed = grid->GetPolygon(1);
        char old[] = "old.tga";
        // The old name goes on the layer that is really used, so in the row with layer 7 it goes
        // on layer 0. On the layer as given, the call would find no name and skip this polygon.
        named->SetTextureName(c.usedLayer, old);
        // Taken before the call as the common starting value. The other polygons are compared with
        // it too, as they were built the same way.
        const std::uint32_t code = named->m_shaderCode;

        // The third argument limits the texture to polygons that already carry a name on the
        // layer. The function is not limited so: the unnamed polygon gets the mode and the bit but
        // no texture.
        world.ApplyTexturing(0, 1, 1, 0, rock, c.layer, c.function, 0);
        const std::string row = "function " + std::to_string(c.function) + " layer " + std::to_string(c.layer);
        EXPECT_EQ(named->GetTexture(c.usedLayer), rock) << row;
        EXPECT_EQ(unnamed->GetTexture(c.usedLayer), nullptr) << row << ": skipped without a name";
        EXPECT_EQ(named->m_impositionModes[c.usedLayer], c.byte) << row;
        EXPECT_EQ(unnamed->m_impositionModes[c.usedLayer], c.byte) << row << ": the function all the same";
        EXPECT_EQ(unnamed->m_shaderCode, code | c.bit) << row;
        EXPECT_EQ(roadPolygon->GetTexture(c.usedLayer), nullptr) << row << ": only landscape objects";
        EXPECT_EQ(roadPolygon->m_shaderCode, code) << row;
        EXPECT_EQ(land->m_renderSetPrepared, 1) << row;
        EXPECT_EQ(road->m_renderSetPrepared, 0) << row;
    }
}

// A free grid of a triangle and a quad side by side: the corner coordinates
// and, on a landscape patch whose grid is read as one row of two cells (its
// six vertices hold that layout), the tiled layout write three coordinates
// for the triangle, never a fourth (which would be the next layer's first).
TEST(CWorldTexturingTest, CoordinatesStopAtTheCornersAPolygonHas) {
    struct Case {
        const char* name;
        bool landscape;
        float triangle[3][2];
        float quad[4][2];
    };
    // In the tiled row each of the two cells is half as wide as the texture and as high as all of
    // it. The triangle takes the first three corners of cell 0, (0, 1), (0, 0) and (0.5, 0), and
    // the quad all four of cell 1, starting at u = 0.5.
    const Case cases[] = {
        {"corners", false, {{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {"tiled layout", true, {{0, 1}, {0, 0}, {0.5f, 0}}, {{0.5f, 1}, {0.5f, 0}, {1, 0}, {1, 1}}},
    };
    for (const Case& c : cases) {
        CWorld world;
        CTexturePack* pack = world.CreateNewTexturePack();
        CTexture* rock = AddRaw(*pack, "rock.tga", 2, 2, 32);
        CWJObject* object = world.CreateNewWJObject();
        CPatch* patch = object->AddNewPatch();
        CPolygonsGrid* grid = patch->CreateCleanPolygonsGrid();
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(grid->CreateUnOrderedIndexedGrid(0, 0, 0, 0, 0), 1);
        CSpaceVertex left[3];
        left[0].Set(0, 0, 0);
        left[1].Set(1, 0, 0);
        left[2].Set(0, 0, 1);
        CSpaceVertex right[4];
        right[0].Set(1, 0, 0);
        right[1].Set(2, 0, 0);
        right[2].Set(2, 0, 1);
        right[3].Set(1, 0, 1);
        CPolygon* triangle = grid->AddPolygon(left, 3, 0, 0);
        CPolygon* quad = grid->AddPolygon(right, 4, 1, 0);
        ASSERT_NE(triangle, nullptr);
        ASSERT_NE(quad, nullptr);
        for (CPolygon* polygon : {triangle, quad}) {
            // Four layers are reserved and filled with 7, a value that neither layout produces, so
            // any coordinate written out of place can be seen.
            ASSERT_TRUE(polygon->AllocateMemForTextureVertex(4));
            for (int layer = 0; layer < 4; ++layer) {
                for (int v = 0; v < polygon->GetVertexNum(); ++v) {
                    polygon->SetTextureVertexUV(7.0f, 7.0f, static_cast<std::uint8_t>(layer),
                                                static_cast<std::uint8_t>(v));
                }
            }
        }
        triangle->m_selected = 1;
        quad->m_selected = 1;
        if (c.landscape) {
            patch->m_landscape = 1;
            // The layout is set after the polygons are added, since a free grid has none of its
            // own. 2 x 3 is just the number of vertices held, so the layout counts as real and is
            // used.
            grid->m_rows = 2;
            grid->m_columns = 3;
            // Seven corners make six vertices because the triangle and the quad share the one at
            // (1, 0, 0).
            ASSERT_EQ(grid->GetVertexNum(), 6);
        }
        world.UpdateSelectionFlags();

        // No texture: nothing is set and nothing is read through it.
        world.ApplyTexturing(1, 1, 0, 0, nullptr, 0, 4, 0);
        EXPECT_EQ(triangle->GetTexture(0), nullptr) << c.name;
        EXPECT_EQ(triangle->m_impositionModes[0], 0) << c.name;

        // Coordinates alone, on layer 1, so that a layer on either side is there to show a stray
        // write.
        world.ApplyTexturing(1, 0, 0, 1, rock, 1, 0, 0);
        for (int v = 0; v < 4; ++v) {
            EXPECT_EQ(Coord(quad, 1, v).u, c.quad[v][0]) << c.name << " " << v;
            EXPECT_EQ(Coord(quad, 1, v).v, c.quad[v][1]) << c.name << " " << v;
        }
        for (int v = 0; v < 3; ++v) {
            EXPECT_EQ(Coord(triangle, 1, v).u, c.triangle[v][0]) << c.name << " " << v;
            EXPECT_EQ(Coord(triangle, 1, v).v, c.triangle[v][1]) << c.name << " " << v;
        }
        // With three corners a layer, layer 1 takes entries 3 to 5 of the triangle. A fourth
        // coordinate would land on entry 6, which is this one.
        EXPECT_EQ(Coord(triangle, 2, 0).u, 7.0f) << c.name << ": the next layer keeps its first coordinate";
        EXPECT_EQ(Coord(triangle, 2, 0).v, 7.0f) << c.name;
        EXPECT_EQ(Coord(triangle, 0, 0).u, 7.0f) << c.name;
        EXPECT_EQ(object->m_renderSetPrepared, 0) << c.name << ": coordinates alone do not prepare again";
        // The texture is marked as used although this call put it on no polygon.
        EXPECT_EQ(rock->m_used, 1) << c.name;
    }
}

TEST(CWorldTexturingTest, MaterialLayersAreAddedAndRemovedOnTheSelectedPolygons) {
    struct Case {
        // Layers 0 to 3 have a texture and a function on the polygon. Layers 4 and 5 exist as a
        // bit in the shader code alone, so a texture passed with them reaches no polygon.
        std::uint8_t layer;
        bool withTexture;
        std::uint8_t byte;  // the layer's function after adding
        // 1 shifted by the layer, as in 0x20 for layer 5. Layer 0 is the exception and has no bit.
        std::uint32_t bit;
    };
    const Case cases[] = {
        {0, true, 0, 0},      {1, true, 6, 0x02},    {2, true, 4, 0x04},
        {3, false, 240, 0x08}, {4, false, 0, 0x10},  {5, true, 0, 0x20},
    };
    for (const Case& c : cases) {
        CWorld world;
        CTexturePack* pack = world.CreateNewTexturePack();
        CTexture* shine = AddRaw(*pack, "shine.tga", 2, 2, 32);
        CWJObject* object = world.CreateNewWJObject();
        CPatch* patch = AddGridPatch(object, 1, 2, 1);
        // The form decides that the level-of-detail polygon further down takes the texture too,
        // though it is not selected itself.
        patch->m_form = CPatch::kPolygonsGridPatch;
        CPolygonsGrid* lod = patch->AllocatePolygonsGridLOD(0);
        ASSERT_NE(lod, nullptr);
        ASSERT_NE(lod->AddNewPolygon(10, 0), nullptr);
        // An object with nothing selected, to show that neither its polygons nor its prepared mark
        // are touched.
        CWJObject* idle = world.CreateNewWJObject();
        CPolygon* idlePolygon = AddGridPatch(idle, 2, 1, 5)->GetPolygonsGrid()->GetPolygon(0);
        CPolygon* selected = patch->GetPolygonsGrid()->GetPolygon(1);
        CPolygon* other = patch->GetPolygonsGrid()->GetPolygon(0);
        selected->m_selected = 1;
        world.UpdateSelectionFlags();
        const std::uint32_t code = selected->m_shaderCode;
        CTexture* texture = c.withTexture ? shine : nullptr;
        // Imposition modes and textures have four entries, so for layers 4 and 5 the index falls
        // back to 0 and stays in range. It is used just in the branches for layers below 4.
        const int layer = c.layer < 4 ? c.layer : 0;
        const std::string row = "layer " + std::to_string(c.layer);

        world.ApplyMaterialLayer(c.layer, texture, 0, 0);
        EXPECT_EQ(selected->m_shaderCode, code | c.bit) << row;
        EXPECT_EQ(other->m_shaderCode, code) << row;
        EXPECT_EQ(idlePolygon->m_shaderCode, code) << row;
        if (c.layer < 4) {
            EXPECT_EQ(selected->m_impositionModes[layer], c.byte) << row;
            EXPECT_EQ(selected->GetTexture(layer), texture) << row;
            EXPECT_EQ(other->GetTexture(layer), nullptr) << row;
            // A polygons-grid patch's level-of-detail polygons take the texture.
            EXPECT_EQ(lod->GetPolygon(0)->GetTexture(layer), texture) << row;
        } else {
            for (int l = 0; l < 4; ++l) EXPECT_EQ(selected->GetTexture(l), nullptr) << row;
        }
        // For layer 5 the texture counts as used even though no polygon holds it. The mark follows
        // the argument and not the result.
        EXPECT_EQ(shine->m_used, c.withTexture ? 1 : 0) << row;
        EXPECT_EQ(object->m_renderSetPrepared, 1) << row;
        EXPECT_EQ(idle->m_renderSetPrepared, 0) << row;

        // Cleared by hand, because adding the layer has already set it and the effect of the
        // removal could not be seen otherwise.
        object->m_renderSetPrepared = 0;
        world.RemoveMaterialLayer(c.layer);
        // Removing a layer takes back its bit and nothing else, so adding it again finds the old
        // texture and function in place.
        EXPECT_EQ(selected->m_shaderCode, code) << row;
        EXPECT_EQ(object->m_renderSetPrepared, 1) << row << ": prepared again, also for layer 0";
        if (c.layer < 4) {
            EXPECT_EQ(selected->m_impositionModes[layer], c.byte) << row << ": the function stays";
            EXPECT_EQ(selected->GetTexture(layer), texture) << row << ": the texture stays";
        }
        EXPECT_EQ(idle->m_renderSetPrepared, 0) << row;
    }
}

// A world opened from an object file whose free grids' rows x columns claim
// far more vertices than the grids hold (a file of a few hundred bytes whose
// texturing walked some four thousand million cells a grid): texturing with
// default coordinates and a material layer added and removed go by the
// layouts the grids' vertices hold. The claiming grids have none: their
// polygons keep the default corners (no tiled layout over claimed cells) and
// their level-of-detail polygons are not taken from claimed cells of the
// main grid. A landscape patch that holds its layout, opened with them, gets
// its tiled layout and its level-of-detail update as ever.
TEST(CWorldTexturingTest, GridsWhoseLayoutClaimsMoreVerticesThanTheyHoldAreNotWalkedByIt) {
    for (const SGridClaim& claim : kGridClaims) {
        SCOPED_TRACE(claim.name);
        TempDir dir;
        // The objects are built here, saved, and read back into a second world, so the claimed
        // layout arrives by way of a file as it would in use.
        CWorld written;
        ASSERT_NE(AddClaimingGridObject(written, 0.0f, 0.0f, claim.rows, claim.columns, 0, 1), nullptr);
        // The fifth and sixth values differ from the call above: this patch comes back marked as a
        // transformed landscape, which the second half of the test needs.
        ASSERT_NE(AddClaimingGridObject(written, 4.0f, 0.0f, claim.rows, claim.columns, 1, 2), nullptr);
        CWJObject* flat = AddFlatGridObject(written, 4, 0.0f, 10.0f, 0.0f);
        ASSERT_NE(flat, nullptr);
        flat->GetPatch(0)->m_landscape = 1;
        CWorld world;
        ASSERT_TRUE(ReopenThroughObjectFile(written, dir.File("claiming.wjo"), world));
        ASSERT_EQ(world.GetWJObjectNum(), 3);
        CPatch* claiming = world.GetWJObject(0)->GetPatch(0);
        CPatch* transformed = world.GetWJObject(1)->GetPatch(0);
        CPatch* sound = world.GetWJObject(2)->GetPatch(0);
        // Reading must not correct the claim. If it did, the rest would run over ordinary grids
        // and prove nothing.
        ASSERT_EQ(claiming->GetPolygonsGrid()->m_rows, claim.rows) << "the claim is read as it stands";
        ASSERT_EQ(transformed->m_transformedLandscape, 1);
        // The loops below go through the level-of-detail grids without checking them again.
        ASSERT_NE(transformed->GetLODPolygonsGrid(0), nullptr);
        ASSERT_NE(sound->GetLODPolygonsGrid(0), nullptr);
        CTexture* rock = AddRaw(*world.CreateNewTexturePack(), "rock.tga", 2, 2, 32);

        world.ApplyTexturing(0, 1, 0, 1, rock, 0, 1, 0);
        // Level -1 stands for the main grid, so that the same checks cover it and every level of
        // detail.
        for (int level = -1; level < CPatch::kLODLevels; ++level) {
            const CPolygonsGrid* grid = level < 0 ? claiming->GetPolygonsGrid() : claiming->GetLODPolygonsGrid(level);
            ASSERT_NE(grid, nullptr);
            for (int i = 0; i < grid->GetPolygonNum(); ++i) {
                const CPolygon* polygon = grid->GetPolygon(i);
                EXPECT_EQ(polygon->GetTexture(0), rock) << "level " << level << " polygon " << i;
                // The plain corners of a polygon outside any layout. The texture still arrives;
                // just the way the coordinates are chosen differs.
                const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                for (int v = 0; v < 4; ++v) {
                    EXPECT_EQ(Coord(polygon, 0, v).u, corners[v][0]) << "level " << level << " polygon " << i;
                    EXPECT_EQ(Coord(polygon, 0, v).v, corners[v][1]) << "level " << level << " polygon " << i;
                }
            }
        }
        const CPolygon* soundSecond = sound->GetPolygonsGrid()->GetPolygonAt(0, 1);
        ASSERT_NE(soundSecond, nullptr);
        // The patch is four cells wide, so the second cell begins at 1/4. Plain corners would give
        // 0 here.
        EXPECT_FLOAT_EQ(Coord(soundSecond, 0, 0).u, 0.25f) << "the tiled layout on the sound patch";

        // A paint layer on the first main polygon of the transformed patch
        // and of the sound patch.
        for (CPatch* patch : {transformed, sound}) patch->GetPolygonsGrid()->GetPolygon(0)->m_selected = 1;
        world.UpdateSelectionFlags();
        // The starting value is read from a level-of-detail polygon. The bit has to be clear at
        // first, or finding it unset later would say nothing.
        const std::uint32_t code = transformed->GetLODPolygonsGrid(0)->GetPolygon(0)->m_shaderCode;
        ASSERT_EQ(code & 0x02u, 0u);
        // No texture is passed, so what can be followed from the main grid to its levels of detail
        // is bit 0x02 of layer 1.
        world.ApplyMaterialLayer(1, nullptr, 0, 0);
        ASSERT_NE(transformed->GetPolygonsGrid()->GetPolygon(0)->m_shaderCode & 0x02u, 0u);
        for (int level = 0; level < CPatch::kLODLevels; ++level) {
            // The main polygon now has the bit and its levels of detail do not, as no cell of the
            // main grid can be trusted to match them. The sound patch below shows the opposite.
            EXPECT_EQ(transformed->GetLODPolygonsGrid(level)->GetPolygon(0)->m_shaderCode, code) << "level " << level;
        }
        EXPECT_NE(sound->GetLODPolygonsGrid(0)->GetPolygonAt(0, 0)->m_shaderCode & 0x02u, 0u)
            << "the sound patch's level of detail follows its main grid";
        // The removal goes the same two ways: the sound patch's level of detail loses the bit
        // along with its main grid, and that of the transformed patch stays as it was.
        world.RemoveMaterialLayer(1);
        EXPECT_EQ(transformed->GetPolygonsGrid()->GetPolygon(0)->m_shaderCode & 0x02u, 0u);
        EXPECT_EQ(transformed->GetLODPolygonsGrid(0)->GetPolygon(0)->m_shaderCode, code);
        EXPECT_EQ(sound->GetLODPolygonsGrid(0)->GetPolygonAt(0, 0)->m_shaderCode & 0x02u, 0u);
    }
}

TEST(CWorldTexturingTest, AnObjectLayerTextureReachesEveryMainGridPolygon) {
    CWorld world;
    CTexturePack* pack = world.CreateNewTexturePack();
    CTexture* water = AddRaw(*pack, "water.tga", 2, 2, 32);
    CWJObject* object = world.CreateNewWJObject();
    CPatch* first = AddGridPatch(object, 1, 2, 1);
    CPatch* second = AddGridPatch(object, 2, 1, 3);
    // A level-of-detail polygon is added to show that it is left out. The object-wide call reaches
    // main grids alone.
    CPolygonsGrid* lod = first->AllocatePolygonsGridLOD(0);
    ASSERT_NE(lod->AddNewPolygon(10, 0), nullptr);

    // A missing object or a missing texture changes nothing. Both calls come before the real one,
    // while the prepared mark is still 0 and could give them away.
    world.SetWJObjectLayerTexture(nullptr, water, 3);
    world.SetWJObjectLayerTexture(object, nullptr, 3);
    EXPECT_EQ(object->m_renderSetPrepared, 0);

    // No polygon is selected anywhere in this test: the call covers both patches of the object
    // regardless, and has the object prepared again.
    world.SetWJObjectLayerTexture(object, water, 3);
    EXPECT_EQ(first->GetPolygonsGrid()->GetPolygon(0)->GetTexture(3), water);
    EXPECT_EQ(first->GetPolygonsGrid()->GetPolygon(1)->GetTexture(3), water);
    EXPECT_EQ(second->GetPolygonsGrid()->GetPolygon(0)->GetTexture(3), water);
    EXPECT_EQ(lod->GetPolygon(0)->GetTexture(3), nullptr);
    EXPECT_EQ(object->m_renderSetPrepared, 1);
}

}  // namespace
