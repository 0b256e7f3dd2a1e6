/*
 * Checks the height map tool from reading an image to changing the ground. An image is opened as a
 * texture, the selected 3D ground is laid out as 2D shapes with numbered links between both sides,
 * and a background quad carrying the image is put over the layout. Applying then finds each
 * selected vertex's 2D counterpart by its link, reads the colour under it, runs the colour through
 * the expression and sets the height, either as it is or on top of the edit mode backup. So the
 * image, the selection, the backups and the background must be in place before OnApplyHeightMap.
 * The tests also cover what happens when one of them is missing, calls made while progress is
 * shown, and saving and reopening the result.
 */
#include "WJEngine2/Modelling/CHeightMapTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "WJEngine2/2DEngine/C2DPolygon.h"
#include "WJEngine2/2DEngine/C2DPolygonsGrid.h"
#include "WJEngine2/2DEngine/C2DShapeObject.h"
#include "WJEngine2/2DEngine/C2DWorld.h"
#include "WJEngine2/Compile/CExpressionCalculator.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "tests/Modelling/BrushFixtures.h"
#include "tests/support/FakeShell.h"
#include "tests/support/GroundLooks.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextureFixtures.h"
#include "tests/support/WorldFixtures.h"

namespace {

// An uncompressed 24-bit TGA whose every texel of column x has the bytes
// (blue, green, red) the function gives.
std::string Tga(int width, int height, std::string (*column)(int x)) {
    STgaFixture tga;
    tga.width = static_cast<std::uint16_t>(width);
    tga.height = static_cast<std::uint16_t>(height);
    // The function sees only the column, so the rows are identical and the vertical order in which
    // the file stores them makes no difference.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) tga.pixels += column(x);
    return tga.Bytes();
}

std::string Bgr(int b, int g, int r) {
    // Built from a list of chars, so zero bytes are kept: Bgr(0, 255, 0) is three bytes long,
    // where a C string would end at the first.
    return std::string{static_cast<char>(b), static_cast<char>(g), static_cast<char>(r)};
}

TEST(CHeightMapTool, HeightOfAColourThroughTheExpression) {
    struct Case {
        const char* name;
        std::string texel;
        const char* expression;
        float height;
    };
    // A channel of 255 enters the expression as 100 and 128 as 50, and the result is multiplied by
    // 0.01. Pure green in the first case gives 50 * 100 * 0.01 = 50, white with "r" gives 100 *
    // 0.01 = 1, and grey gives 50 * 0.01 = 0.5.
    const Case cases[] = {
        {"default on green", Bgr(0, 255, 0), "-10*r+50*g+00*b", 50.0f},
        {"r on white", Bgr(255, 255, 255), "r", 1.0f},
        {"grey 128 scales to 50", Bgr(128, 128, 128), "b", 0.5f},
    };
    TempDir dir;
    for (const Case& c : cases) {
        STgaFixture tga;
        tga.width = 1;
        tga.height = 1;
        tga.pixels = c.texel;
        ASSERT_TRUE(dir.Write("sub/one.tga", tga.Bytes()));
        CHeightMapTool tool;
        ASSERT_TRUE(tool.OpenHeightMap(dir.File("sub/one.tga").c_str())) << c.name;
        ASSERT_NE(tool.GetHeightImage(), nullptr);
        EXPECT_STREQ(tool.GetHeightImage()->GetName(), "one.tga");
        tool.SetExpression(c.expression);
        // A null expression is ignored; the one set just before must survive, which the next line
        // checks.
        tool.SetExpression(nullptr);
        EXPECT_STREQ(tool.GetExpression(), c.expression);
        std::uint8_t r = 0, g = 0, b = 0;
        ASSERT_TRUE(CHeightMapTool::ReadTextureColour(tool.GetHeightImage(), 0.5f, 0.5f, 0, &r, &g, &b));
        CExpressionCalculator calculator;
        EXPECT_FLOAT_EQ(tool.CalcHeightValue(calculator, r, g, b), c.height) << c.name;
    }
}

TEST(CHeightMapTool, MissingOrNullImageIsRefused) {
    TempDir dir;
    CHeightMapTool tool;
    EXPECT_FALSE(tool.OpenHeightMap(nullptr));
    EXPECT_FALSE(tool.OpenHeightMap(dir.File("absent.tga").c_str()));
    EXPECT_EQ(tool.GetHeightImage(), nullptr);
    // Ten bytes are fewer than the 18 of a TGA header, so the file ends before its size and type
    // could be read.
    ASSERT_TRUE(dir.Write("short.tga", std::string(10, '\0')));
    EXPECT_FALSE(tool.OpenHeightMap(dir.File("short.tga").c_str()));
    STgaFixture packed;
    packed.imageType = 10;  // run-length compressed
    packed.width = 1;
    packed.height = 1;
    // A well-formed packed image: the byte 0x80 announces a run of one pixel, whose three colour
    // bytes follow. It is refused for its type, not for broken data.
    packed.pixels = std::string("\x80", 1) + Bgr(0, 255, 0);
    ASSERT_TRUE(dir.Write("packed.tga", packed.Bytes()));
    EXPECT_FALSE(tool.OpenHeightMap(dir.File("packed.tga").c_str()));
    // The refused files leave the tool without an image, not with a partly filled one.
    EXPECT_EQ(tool.GetHeightImage(), nullptr);
}

TEST(CHeightMapTool, TextureIsNamedByTheFileNamePart) {
    TempDir dir;
    STgaFixture tga;
    tga.width = 1;
    tga.height = 1;
    tga.pixels = Bgr(1, 2, 3);
    // A name made on Windows: the part after the last backslash.
    ASSERT_TRUE(dir.Write("made\\on\\windows.tga", tga.Bytes()));
    CHeightMapTool tool;
    // Where the backslash is not a separator, this whole string is one file name in the directory.
    // The texture's name must be cut at the backslash all the same.
    ASSERT_TRUE(tool.OpenHeightMap(dir.File("made\\on\\windows.tga").c_str()));
    EXPECT_STREQ(tool.GetHeightImage()->GetName(), "windows.tga");
}

// Columns 0 .. 3: red 10, 70, 130, 190; blue 1, 2, 4, 0.
std::string Gradient(int x) {
    const int blue[] = {1, 2, 4, 0};
    return Bgr(blue[x], 0, 10 + 60 * x);
}

TEST(CHeightMapTool, TexelReadsWrapAndFilter) {
    TempDir dir;
    ASSERT_TRUE(dir.Write("g.tga", Tga(4, 4, Gradient)));
    CHeightMapTool tool;
    ASSERT_TRUE(tool.OpenHeightMap(dir.File("g.tga").c_str()));
    const CTexture* texture = tool.GetHeightImage();
    struct Case {
        const char* name;
        float u;
        std::uint8_t filtered;
        int red, blue;
    };
    // Unfiltered, u wraps to 0 .. 1 and is scaled by width - 1: 0.75 * 3 = 2.25 reads column 2.
    // Filtered, the columns before the one hit are averaged: u = 1 hits column 3, so red is (10 +
    // 70 + 130) / 3 = 70 and blue is 7 / 3, cut to 2. At column 0 there is nothing to average,
    // hence black.
    const Case cases[] = {
        {"0.75 reads column 2", 0.75f, 0, 130, 4},
        {"-0.25 wraps to 0.75", -0.25f, 0, 130, 4},
        {"1.25 wraps to 0.25", 1.25f, 0, 10, 1},
        {"-1 reads nothing", -1.0f, 0, 0, 0},
        {"filtered at column 3 averages 0 .. 2", 1.0f, 1, 70, 2},
        {"filtered at column 1 reads column 0", 0.5f, 1, 10, 1},
        {"filtered at column 0 is black", 0.0f, 1, 0, 0},
        {"not a number reads nothing", std::nanf(""), 0, 0, 0},
        {"far out, filtered, reads nothing", 3.0e9f, 1, 0, 0},
    };
    for (const Case& c : cases) {
        // Starts at 99, a value no case expects, so a read that left the outputs untouched would
        // show. Coordinates that read nothing still succeed and must write 0.
        std::uint8_t r = 99, g = 99, b = 99;
        ASSERT_TRUE(CHeightMapTool::ReadTextureColour(texture, c.u, 1.0f, c.filtered, &r, &g, &b)) << c.name;
        EXPECT_EQ(r, c.red) << c.name;
        EXPECT_EQ(b, c.blue) << c.name;
        EXPECT_EQ(g, 0) << c.name;
    }
    std::uint8_t r = 0, g = 0, b = 0;
    // The one case here that returns false: no texture at all.
    EXPECT_FALSE(CHeightMapTool::ReadTextureColour(nullptr, 0.5f, 0.5f, 0, &r, &g, &b));
}

// ---- Import, background and apply ------------------------------------------

// A w x h 24-bit TGA whose texel (x, y) as the texture reads it (x from
// the left, y from the top) has red 10 + 60 x, green 10 + 60 y and blue 0.
// The file stores the bottom row first.
std::string Lattice(int width, int height) {
    STgaFixture tga;
    tga.width = static_cast<std::uint16_t>(width);
    tga.height = static_cast<std::uint16_t>(height);
    // Row 0 of the file is the bottom of the picture, so it gets the largest green. With height 4
    // that is 10 + 60 * 3 = 190, while the last row stored gets 10.
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x) tga.pixels += Bgr(0, 10 + 60 * (height - 1 - row), 10 + 60 * x);
    return tga.Bytes();
}

std::string OneColour(int b, int g, int r) {
    // With one colour throughout, the height no longer depends on which texel a vertex lands on,
    // so the tests can expect the same value at each vertex over the image.
    STgaFixture tga;
    tga.width = 2;
    tga.height = 2;
    for (int k = 0; k < 4; ++k) tga.pixels += Bgr(b, g, r);
    return tga.Bytes();
}

// The grid selected as a whole; the object selected.
void SelectGrid(CWJObject* object, int patch = 0) {
    // The import wants both the object's flag and a selection inside it. UpdateHasSelection comes
    // last because it follows what was set on the grid.
    object->m_selectionFlag = 1;
    CPolygonsGrid* grid = object->GetPatch(patch)->GetPolygonsGrid();
    grid->SetSelected(1);
    grid->UpdateHasSelection();
}

// Edit mode as the panel enters it: every patch and the object take backups.
void EnterEditMode(CWJObject* object) {
    for (int p = 0; p < object->GetPatchNum(); ++p) object->GetPatch(p)->SwitchToMode(2, 0);
    object->SwitchToMode(2, 0);
}

// The tool is declared after the two worlds it points to, so it is destroyed before them.
struct HeightMapRun : ::testing::Test {
    TempDir dir;
    CWorld world;
    C2DWorld world2D;
    CHeightMapTool tool;
    void SetUp() override {
        tool.m_world = &world;
        tool.m_2DWorld = &world2D;
    }
    void Open(const std::string& bytes) {
        // An ASSERT in a helper ends only the helper; the calling test goes on. Each call
        // overwrites the same file.
        ASSERT_TRUE(dir.Write("h.tga", bytes));
        ASSERT_TRUE(tool.OpenHeightMap(dir.File("h.tga").c_str()));
    }
    std::vector<C2DShapeObject*> Shapes() const {
        std::vector<C2DShapeObject*> out;
        C2DShapeObject* head = world2D.Get2DShapeObjectList();
        // The list's head gives both the count and the access by index, and an empty list has no
        // head, so the result is then an empty vector.
        for (int i = 0; head != nullptr && i < head->Get2DShapeObjectNum(); ++i) out.push_back(head->Get2DShapeObject(i));
        return out;
    }
};

TEST_F(HeightMapRun, ImportNamesGridsLinksBothSidesAndFindsCorners) {
    // Object 0: not selected. Object 1: a spline patch, surface selected.
    // Object 2: two patches, the second's grid selected. Object 3: selected,
    // nothing in it selected.
    AddFlatGridObject(world, 2, 0.0f, 0.0f, 0.0f);
    CWJObject* spline = AddSplinePatchObject(world, 0.0f, 0.0f, 3.0f, 0.0f, 1.0f);
    CWJObject* pair = AddAdjacentPatchesObject(world, 10.0f, 0.0f, 3.0f, 0.0f);
    CWJObject* idle = AddFlatGridObject(world, 2, 20.0f, 0.0f, 0.0f);
    ASSERT_TRUE(spline && pair && idle);
    spline->SetName("hill");
    spline->m_selectionFlag = 1;
    CSplineSurface* surface = spline->GetPatch(0)->GetSplineSurface();
    surface->wholeSelected = 1;
    surface->UpdateSelectionFlag();
    SelectGrid(pair, 1);
    idle->m_selectionFlag = 1;
    world.CalcWJObjectNum();

    tool.Create2DDataFromSelected3D();
    const std::vector<C2DShapeObject*> shapes = Shapes();
    // The unselected object gets no shape, while the selected one without a selection inside still
    // gets an empty one: three shapes for four objects.
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_STREQ(shapes[0]->GetName(), "hill");
    EXPECT_EQ(shapes[2]->Get2DPolygonsGridList(), nullptr) << "a selected object without selection: empty";
    C2DPolygonsGrid* s2D = shapes[0]->Get2DPolygonsGridList();
    C2DPolygonsGrid* g2D = shapes[1]->Get2DPolygonsGridList();
    ASSERT_TRUE(s2D && g2D);
    EXPECT_EQ(s2D->Calc2DPolygonsGridNum(), 1);
    EXPECT_EQ(g2D->Calc2DPolygonsGridNum(), 1);
    // The space at the start of the surface's name is part of the expected string.
    EXPECT_STREQ(s2D->GetName(), " SplineSurface0");
    EXPECT_STREQ(g2D->GetName(), "PolygonsGrid1");
    EXPECT_EQ(world2D.m_currentShapeObject, shapes[0]);
    EXPECT_EQ(world2D.m_currentPolygonsGrid, s2D);

    // Links from 1 in import order, the same number on both sides, at the
    // top-view position.
    ASSERT_EQ(s2D->GetVertexNum(), 16);
    for (int j = 0; j < 16; ++j) {
        // The link is the index plus 1, which leaves 0 to mean not linked. The 16 control points
        // take 1 .. 16, so the grid that is imported next begins at 17.
        EXPECT_EQ(s2D->GetVertex3DLink(j), j + 1);
        EXPECT_EQ(surface->GetPoint2DLink(j), j + 1);
        EXPECT_EQ(s2D->GetVertex(j)->x, surface->GetControlPointByIndex(j)->x);
        // The top view takes the ground's z as its y; the height is not part of the 2D position.
        EXPECT_EQ(s2D->GetVertex(j)->y, surface->GetControlPointByIndex(j)->z);
    }
    const CPolygonsGrid* grid = pair->GetPatch(1)->GetPolygonsGrid();
    ASSERT_EQ(g2D->GetVertexNum(), grid->GetVertexNum());
    for (int j = 0; j < grid->GetVertexNum(); ++j) {
        EXPECT_EQ(g2D->GetVertex3DLink(j), 17 + j);
        EXPECT_EQ(grid->GetVertex2DLink(j), 17 + j);
    }
    EXPECT_EQ(pair->GetPatch(0)->GetPolygonsGrid()->GetVertex2DLink(0), 0) << "unselected grid not linked";

    // 3 x 3 cells of five corners; one 2D polygon per grid polygon with its
    // corners; every corner the first vertex at its point.
    EXPECT_EQ(s2D->Get2DPolygonNum(), 9);
    // The surface has 4 x 4 points and 3 x 3 cells. Cell 1 * 3 + 1 = 4 starts at point 1 * 4 + 1 =
    // 5, goes one row on to 9, over to 10, back to 6 and closes on 5.
    const C2DPolygon* cell = s2D->Get2DPolygon(4);  // u = 1, v = 1
    ASSERT_EQ(cell->m_indexCount, 5);
    const int expected[5] = {5, 9, 10, 6, 5};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(cell->m_indices[k], expected[k]) << k;
    ASSERT_EQ(g2D->Get2DPolygonNum(), grid->GetPolygonNum());
    for (C2DPolygonsGrid* g : {s2D, g2D}) {
        for (int n = 0; n < g->Get2DPolygonNum(); ++n) {
            const C2DPolygon* p = g->Get2DPolygon(n);
            // FindVertex gives the first vertex at a position, so a corner that referred to a
            // later vertex at the same place would fail here.
            for (int k = 0; k < p->m_indexCount; ++k) EXPECT_EQ(p->m_indices[k], g->FindVertex(p->GetVertex(k)));
        }
    }
    EXPECT_EQ(g2D->Get2DPolygon(0)->m_indexCount, grid->GetPolygon(0)->GetVertexNum());

    // Nothing selected: a second import leaves no shape object and no
    // current pointers.
    for (CWJObject* o : {spline, pair, idle}) o->m_selectionFlag = 0;
    tool.Create2DDataFromSelected3D();
    EXPECT_EQ(world2D.Get2DShapeObjectList(), nullptr);
    EXPECT_EQ(world2D.m_currentShapeObject, nullptr);
    EXPECT_EQ(world2D.m_currentPolygonsGrid, nullptr);
}

// HasSelectedLandscape answers whether the import lays anything out: a
// selected spline surface or polygons grid of a selected object.
TEST(CHeightMapTool, SelectedLandscapeIsWhatTheImportLaysOut) {
    const struct {
        const char* what;
        std::function<void(CWorld&)> arrange;
        bool found;
    } cases[] = {
        {"an empty world", [](CWorld&) {}, false},
        {"ground not selected", [](CWorld& w) { AddFlatGridObject(w, 2, 0.0f, 0.0f, 0.0f); }, false},
        {"an object selected, nothing in it",
         [](CWorld& w) { AddFlatGridObject(w, 2, 0.0f, 0.0f, 0.0f)->m_selectionFlag = 1; }, false},
        {"a spline surface selected",
         [](CWorld& w) {
             CWJObject* hill = AddSplinePatchObject(w, 0.0f, 0.0f, 3.0f, 0.0f, 1.0f);
             hill->m_selectionFlag = 1;
             CSplineSurface* surface = hill->GetPatch(0)->GetSplineSurface();
             surface->wholeSelected = 1;
             surface->UpdateSelectionFlag();
         },
         true},
        {"a second patch's grid selected",
         [](CWorld& w) { SelectGrid(AddAdjacentPatchesObject(w, 10.0f, 0.0f, 3.0f, 0.0f), 1); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CWorld world;
        C2DWorld world2D;
        CHeightMapTool tool;
        tool.m_world = &world;
        tool.m_2DWorld = &world2D;
        // The arrangement runs before the count is brought up to date, since it is what adds the
        // objects.
        c.arrange(world);
        world.CalcWJObjectNum();
        EXPECT_EQ(tool.HasSelectedLandscape(), c.found);
        tool.Create2DDataFromSelected3D();
        // Ties the answer to the import itself. For the selected object with nothing in it a shape
        // is made, but no grid, so the current grid is still null and the answer has to be false.
        EXPECT_EQ(world2D.m_currentPolygonsGrid != nullptr, c.found);
    }
}

TEST_F(HeightMapRun, CoincidentVerticesShareTheFirst2DVertex) {
    // Two rows of quads stacked in height: in the top view the second row's
    // vertices coincide with the first row's.
    std::vector<PolygonCorners> quads = {GroundQuad(0.0f, 0.0f), GroundQuad(1.0f, 0.0f),
                                         GroundQuad(0.0f, 0.0f, 1.0f, 5.0f), GroundQuad(1.0f, 0.0f, 1.0f, 5.0f)};
    CWJObject* object = AddGridObject(world, quads);
    world.CalcWJObjectNum();
    SelectGrid(object);
    tool.Create2DDataFromSelected3D();
    C2DPolygonsGrid* g2D = Shapes().at(0)->Get2DPolygonsGridList();
    ASSERT_NE(g2D, nullptr);
    ASSERT_EQ(g2D->Get2DPolygonNum(), 4);
    // Equal indices, not just equal positions: the upper polygon has to refer to the vertices that
    // the lower one uses.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(g2D->Get2DPolygon(2)->m_indices[k], g2D->Get2DPolygon(0)->m_indices[k]) << k;
}

// The model spans (10, 20) .. (14, 24): the quad runs from 5 % before to 5 %
// past it, so its corners read texels (0, 2), (2, 2), (0, 0) and (2, 0) of a
// 4 x 4 image (u = 1/22 or 21/22 of 3, v likewise from the top).
TEST_F(HeightMapRun, BackgroundQuadLiesOverTheModel) {
    // Four unit quads each way, so 5 % of the extent is 0.2. That gives the quad's corners at 9.8
    // and 14.2 in x and at 19.8 and 24.2 in y.
    CWJObject* object = AddFlatGridObject(world, 4, 10.0f, 20.0f, 0.0f);
    SelectGrid(object);
    Open(Lattice(4, 4));
    tool.OnCreate2DBackground();
    const C2DPolygon* quad = world2D.m_backgroundPolygon;
    ASSERT_NE(quad, nullptr);
    ASSERT_NE(world2D.m_backgroundTexturePack, nullptr);
    EXPECT_EQ(quad->GetTexture(0), world2D.m_backgroundTexturePack->GetTexture(0));
    EXPECT_NE(quad->GetTexture(0), tool.GetHeightImage()) << "a copy in the 2D world's own pack";
    EXPECT_EQ(quad->m_layerFlags[0], 1);
    // Four corners and a fifth index that repeats the first to close the outline.
    ASSERT_EQ(quad->m_indexCount, 5);
    EXPECT_EQ(quad->m_indices[4], quad->m_indices[0]);
    const float corners[4][2] = {{9.8f, 19.8f}, {9.8f, 24.2f}, {14.2f, 24.2f}, {14.2f, 19.8f}};
    // The v coordinate runs against y: the lower edge of the quad has v = 1 and the upper edge v =
    // 0, so the top of the image lies at the larger y, that is at the larger z of the ground.
    const float uvs[5][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k = 0; k < 5; ++k) {
        EXPECT_NEAR(quad->GetVertex(k)->x, corners[k % 4][0], 1e-5f) << k;
        EXPECT_NEAR(quad->GetVertex(k)->y, corners[k % 4][1], 1e-5f) << k;
        EXPECT_EQ(quad->GetTextureVertex(0, k)->u, uvs[k][0]) << k;
        EXPECT_EQ(quad->GetTextureVertex(0, k)->v, uvs[k][1]) << k;
    }
    struct Case {
        float x, y;
        int column, row;
    };
    for (const Case& c : {Case{10, 20, 0, 2}, Case{14, 20, 2, 2}, Case{10, 24, 0, 0}, Case{14, 24, 2, 0}}) {
        C2DVertex p;
        p.x = c.x;
        p.y = c.y;
        // Blue starts at 7 and the image has no blue, so the 0 expected below shows that the
        // channel was written.
        std::uint8_t r = 0, g = 0, b = 7;
        ASSERT_TRUE(tool.GetRGBByBackgroundTexture(&p, &r, &g, &b)) << c.x << "," << c.y;
        EXPECT_EQ(r, 10 + 60 * c.column) << c.x << "," << c.y;
        EXPECT_EQ(g, 10 + 60 * c.row) << c.x << "," << c.y;
        EXPECT_EQ(b, 0);
    }
    // Filtered, the corner (14, 20) averages columns 0 .. 1 and rows 0 .. 1.
    tool.filtering = 1;
    C2DVertex p;
    p.x = 14.0f;
    p.y = 20.0f;
    std::uint8_t r = 0, g = 0, b = 0;
    ASSERT_TRUE(tool.GetRGBByBackgroundTexture(&p, &r, &g, &b));
    EXPECT_EQ(r, 40);
    EXPECT_EQ(g, 40);
    // Outside the quad: false.
    p.x = 30.0f;
    EXPECT_FALSE(tool.GetRGBByBackgroundTexture(&p, &r, &g, &b));
    EXPECT_FALSE(tool.GetRGBByBackgroundTexture(nullptr, &r, &g, &b));
}

TEST_F(HeightMapRun, NoQuadWithoutImportOrImage) {
    Open(OneColour(0, 255, 0));
    AddFlatGridObject(world, 2, 0.0f, 0.0f, 0.0f);  // nothing selected
    tool.OnCreate2DBackground();
    EXPECT_EQ(world2D.m_backgroundPolygon, nullptr);
    // The other half: here the ground is selected but no image was opened. The import goes ahead
    // and leaves its shapes, while no quad and no texture pack are made.
    C2DWorld fresh2D;
    CHeightMapTool noImage;
    noImage.m_world = &world;
    noImage.m_2DWorld = &fresh2D;
    SelectGrid(world.GetWJObject(0));
    noImage.OnCreate2DBackground();
    EXPECT_EQ(fresh2D.m_backgroundPolygon, nullptr);
    EXPECT_EQ(fresh2D.m_backgroundTexturePack, nullptr);
    EXPECT_NE(fresh2D.Get2DShapeObjectList(), nullptr);
    C2DVertex p;
    std::uint8_t r = 0, g = 0, b = 0;
    EXPECT_FALSE(noImage.GetRGBByBackgroundTexture(&p, &r, &g, &b));
}

TEST_F(HeightMapRun, ApplySetsHeightsAbsoluteOrFromTheBackup) {
    struct Case {
        const char* name;
        std::string image;
        const char* expression;
        std::uint8_t absolute;
        float height;  // the new height of a vertex that stood at 3
    };
    // The relative case adds to the height of 3 that the ground had on entering edit mode; the
    // absolute ones replace it. The -1 in the last row is no height but asks for the expected
    // value to be worked out below.
    const Case cases[] = {
        {"default on green", OneColour(0, 255, 0), "-10*r+50*g+00*b", 1, 50.0f},
        {"r on white, relative", OneColour(255, 255, 255), "r", 0, 3.0f + 1.0f},
        {"grey 128 is 50", OneColour(128, 128, 128), "g", 1, 0.5f},
        {"bad expression", OneColour(0, 255, 0), "g+", 1, -1.0f},
    };
    for (const Case& c : cases) {
        CWorld local;
        C2DWorld local2D;
        CWJObject* object = AddFlatGridObject(local, 3, 0.0f, 0.0f, 3.0f);
        ASSERT_NE(object, nullptr);
        SelectGrid(object);
        EnterEditMode(object);
        // Taken after edit mode was entered, as this is the state that cancelling must bring back.
        const std::vector<unsigned char> before = brushtest::Snapshot(object);
        CHeightMapTool run;
        run.m_world = &local;
        run.m_2DWorld = &local2D;
        ASSERT_TRUE(dir.Write("c.tga", c.image));
        ASSERT_TRUE(run.OpenHeightMap(dir.File("c.tga").c_str()));
        run.SetExpression(c.expression);
        run.absolute = c.absolute;
        run.OnCreate2DBackground();
        float expected = c.height;
        // For the incomplete expression the test does not fix a value. It asks the calculator
        // itself, with g put in as 100 for a channel of 255, and scales by 0.01 as the tool does.
        if (expected < 0.0f) {
            CExpressionCalculator calculator;
            calculator.SetExpression(c.expression);
            calculator.ReplaceTermByDigit("g", "100");
            expected = calculator.Evaluate() * 0.01f;
        }
        // Applying twice must not add up. The relative case stays at 3 + 1 = 4 after the second
        // pass, because the offset goes on the backup and not on the height the first pass left.
        for (int pass = 0; pass < 2; ++pass) {
            run.OnApplyHeightMap();
            const CPolygonsGrid* grid = MainGrid(object);
            for (int j = 0; j < grid->GetVertexNum(); ++j)
                EXPECT_FLOAT_EQ(grid->GetVertex(j)->y, expected) << c.name << " pass " << pass << " vertex " << j;
        }
        // The vertices share one height, so the top of the object's box must be exactly that
        // height.
        EXPECT_FLOAT_EQ(object->m_boxMax.y, expected) << c.name << ": the object's bounds follow";
        brushtest::EndRun(object, 0);
        EXPECT_EQ(brushtest::Snapshot(object), before) << c.name << ": cancel restores";
    }
}

TEST_F(HeightMapRun, ApplyMovesSelectedControlPointsAndResamples) {
    CWJObject* object = AddSplinePatchObject(world, 0.0f, 0.0f, 3.0f, 0.0f, 1.0f);
    object->m_selectionFlag = 1;
    CSplineSurface* surface = object->GetPatch(0)->GetSplineSurface();
    // Point 5 is the only one selected. The neighbouring point 6 is compared later to show that
    // the selection limits the change to it.
    surface->SetPointSelected(5, 1);
    surface->UpdateSelectionFlag();
    EnterEditMode(object);
    Open(OneColour(0, 255, 0));
    tool.SetExpression("g");
    tool.absolute = 1;
    tool.OnCreate2DBackground();
    // Read before the apply. If the grid's polygons were made anew with new IDs, the highest ID in
    // the patch would rise.
    const std::uint64_t highestBefore = object->GetPatch(0)->GetMaxPolygonId();
    const float y6 = surface->GetControlPointByIndex(6)->y;
    tool.OnApplyHeightMap();
    // Green 255 counts as 100, so "g" gives 100 * 0.01 = 1, set absolutely.
    EXPECT_FLOAT_EQ(surface->GetControlPointByIndex(5)->y, 1.0f);
    EXPECT_EQ(surface->GetControlPointByIndex(6)->y, y6) << "unselected point kept";
    EXPECT_FLOAT_EQ(surface->boundingMax.y, 1.0f);
    EXPECT_EQ(object->GetPatch(0)->GetMaxPolygonId(), highestBefore) << "the grid's polygons kept";
    // The world's counter must not fall behind the IDs in use, or a later polygon could be given
    // an ID that already exists.
    EXPECT_GE(world.lastPolygonID, object->GetPatch(0)->GetMaxPolygonId());
    float highest = 0.0f;
    const CPolygonsGrid* grid = MainGrid(object);
    for (int j = 0; j < grid->GetVertexNum(); ++j) highest = std::max(highest, grid->GetVertex(j)->y);
    EXPECT_GT(highest, 0.45f) << "the grid follows the surface";
}

// A height map changes the heights and nothing else: over textured and
// painted ground whose surface is selected (with its polygons, as a click in
// polygon mode picks the surface's segment too, or alone), every polygon
// keeps its ID, textures, paint, coordinates and bytes, on one tile or all
// of them, a polygon deleted before stays deleted, and the world saved and
// opened again holds the same ground at the new heights. A grid that lost a
// vertex of its layout with its corner polygon still follows its surface:
// each vertex stays on the surface where it stood.
TEST_F(HeightMapRun, ApplyKeepsEveryPolygonsTexturesAndPaintThroughSaveAndReopen) {
    const struct {
        const char* what;
        std::vector<int> tiles;
        bool polygonsToo;
        bool cornerDeleted;
    } cases[] = {{"one tile", {0}, true, false},
                 {"every tile", {0, 1}, true, false},
                 {"one tile short of a corner polygon, its surface alone", {0}, false, true}};
    ASSERT_TRUE(dir.Write("h.tga", Lattice(4, 4)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CWorld local;
        C2DWorld local2D;
        CTexturePack* pack = local.CreateNewTexturePack();
        ASSERT_NE(pack, nullptr);
        CTexture* main = AddRaw(*pack, "grass.tga", 4, 4, 32);
        CTexture* paint = AddRaw(*pack, "paint.tga", 4, 4, 32);
        CWJObject* object = AddTexturedTiles(local, main, paint);
        ASSERT_NE(object, nullptr);
        if (c.cornerDeleted) {
            CPolygonsGrid* grid = object->GetPatch(0)->GetPolygonsGrid();
            // The grid's first polygon sits at a corner, so one of its vertices belongs to no
            // other polygon and goes with it. 64 polygons become 63, and the vertex count drops
            // below rows * columns: a vertex's index no longer tells its row and column.
            ASSERT_TRUE(local.DeletePolygon(grid->GetPolygon(0)));
            ASSERT_EQ(grid->GetPolygonNum(), 63);
            ASSERT_LT(grid->GetVertexNum(), grid->m_rows * grid->m_columns) << "a layout vertex went with it";
        }
        object->m_selectionFlag = 1;
        // Where each vertex stands on its surface, one list per tile in the order of c.tiles.
        // Recorded while the surface still has its old shape.
        std::vector<std::vector<SurfacePlace>> places;
        for (int tile : c.tiles) {
            CPatch* patch = object->GetPatch(tile);
            CSplineSurface* surface = patch->GetSplineSurface();
            for (int j = 0; j < surface->GetPointNum(); ++j) surface->SetPointSelected(j, 1);
            surface->UpdateSelectionFlag();
            // The third case leaves the polygons unselected, so that the heights can reach the
            // grid only by way of the surface.
            if (c.polygonsToo) {
                patch->GetPolygonsGrid()->SelectAllPolygons(1);
                patch->GetPolygonsGrid()->UpdateHasSelection();
            }
            places.push_back(SurfacePlaces(patch));
        }
        // Taken twice because two comparisons follow, one in memory after the apply and one after
        // reopening from a file, and they call GroundLook with different flags.
        const std::vector<std::string> before = GroundLook(object, true);
        const std::vector<std::string> stored = GroundLook(object, false);
        EnterEditMode(object);
        CHeightMapTool run;
        run.m_world = &local;
        run.m_2DWorld = &local2D;
        ASSERT_TRUE(run.OpenHeightMap(dir.File("h.tga").c_str()));
        // Texel (2, 2) of the lattice has red and green 130, which count as about 50 each, so the
        // sum gives a height of about 1.0. That leaves room above the 0.5 asked for below.
        run.SetExpression("r+g");
        run.absolute = 1;
        run.OnCreate2DBackground();
        run.OnApplyHeightMap();
        // Ends the run with 1, which keeps the new heights; the other test passes 0 to cancel.
        brushtest::EndRun(object, 1);
        for (int tile : c.tiles) {
            const CPolygonsGrid* grid = object->GetPatch(tile)->GetPolygonsGrid();
            ASSERT_NE(grid, nullptr);
            float highest = 0.0f;
            for (int j = 0; j < grid->GetVertexNum(); ++j) highest = std::max(highest, grid->GetVertex(j)->y);
            EXPECT_GT(highest, 0.5f) << "tile " << tile << " follows the image";
        }
        ExpectSameLooks(GroundLook(object, true), before, "after the apply");
        // Only here is the grid moved by its surface alone, so only here must each vertex lie on
        // that surface.
        if (!c.polygonsToo) {
            for (std::size_t t = 0; t < c.tiles.size(); ++t) {
                CPatch* patch = object->GetPatch(c.tiles[t]);
                const CPolygonsGrid* grid = patch->GetPolygonsGrid();
                // Index k pairs a recorded place with a vertex, which holds only if the apply
                // neither added nor removed vertices.
                ASSERT_EQ(places[t].size(), static_cast<std::size_t>(grid->GetVertexNum()));
                for (int k = 0; k < grid->GetVertexNum(); ++k) {
                    const SurfacePlace& place = places[t][static_cast<std::size_t>(k)];
                    // A negative u would mean that no place on the surface was found for the
                    // vertex, and the comparison below would have no meaning.
                    ASSERT_GE(place.u, 0.0f) << "vertex " << k << " stood on the surface";
                    // The old place evaluated on the changed surface: the same u and v with the
                    // new height.
                    const CSpaceVertex on = SurfacePoint(patch, place);
                    EXPECT_NEAR(grid->GetVertex(k)->x, on.x, 1e-5f) << "tile " << c.tiles[t] << " vertex " << k;
                    EXPECT_NEAR(grid->GetVertex(k)->y, on.y, 1e-5f) << "tile " << c.tiles[t] << " vertex " << k;
                    EXPECT_NEAR(grid->GetVertex(k)->z, on.z, 1e-5f) << "tile " << c.tiles[t] << " vertex " << k;
                }
            }
        }

        // A world of its own, so what is compared below comes from the file and not from memory
        // shared with the first world.
        CWorld reopened;
        ASSERT_TRUE(ReopenThroughObjectFile(local, dir.File("ground.wjo"), reopened));
        ASSERT_EQ(reopened.GetWJObjectNum(), 1);
        const CWJObject* back = reopened.GetWJObject(0);
        ExpectSameLooks(GroundLook(back, false), stored, "saved and opened again");
        ASSERT_EQ(back->GetPatchNum(), object->GetPatchNum());
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            const CPolygonsGrid* now = object->GetPatch(p)->GetPolygonsGrid();
            const CPolygonsGrid* read = back->GetPatch(p)->GetPolygonsGrid();
            ASSERT_EQ(read->GetVertexNum(), now->GetVertexNum());
            for (int j = 0; j < now->GetVertexNum(); ++j)
                EXPECT_EQ(read->GetVertex(j)->y, now->GetVertex(j)->y) << "patch " << p << " vertex " << j;
        }
    }
}

TEST_F(HeightMapRun, VerticesWithoutCounterpartOrOutsideTheQuad) {
    CWJObject* a = AddFlatGridObject(world, 2, 0.0f, 0.0f, 3.0f);
    CWJObject* b = AddFlatGridObject(world, 2, 5.0f, 0.0f, 3.0f);
    SelectGrid(a);
    SelectGrid(b);
    EnterEditMode(a);
    EnterEditMode(b);
    Open(OneColour(0, 255, 0));
    // The constant makes the two outcomes easy to tell apart: colour 0 gives (0 + 1) * 0.01 =
    // 0.01, and green gives (100 + 1) * 0.01 = 1.01.
    tool.SetExpression("g+1");
    tool.absolute = 1;
    tool.OnCreate2DBackground();
    // The second shape object's 2D vertices go: b keeps its heights.
    C2DShapeObject* second = Shapes().at(1);
    ASSERT_TRUE(world2D.Delete2DShapeObject(second));
    // A vertex of a moved outside the quad reads colour 0.
    C2DVertex* far = tool.Find2DVertexBy3DLink(MainGrid(a)->GetVertex2DLink(0));
    ASSERT_NE(far, nullptr);
    // Moved after the background was laid, so the quad keeps its size and no longer covers the
    // vertex. It still has a counterpart and so gets a height, unlike the vertices of b.
    far->x = -100.0f;
    tool.OnApplyHeightMap();
    EXPECT_FLOAT_EQ(MainGrid(a)->GetVertex(0)->y, 0.01f);
    EXPECT_FLOAT_EQ(MainGrid(a)->GetVertex(1)->y, 1.01f);
    for (int j = 0; j < MainGrid(b)->GetVertexNum(); ++j) EXPECT_EQ(MainGrid(b)->GetVertex(j)->y, 3.0f);
}

TEST_F(HeightMapRun, LinkLookUpKeepsItsContract) {
    CWJObject* object = AddFlatGridObject(world, 2, 0.0f, 0.0f, 0.0f);
    SelectGrid(object);
    tool.Create2DDataFromSelected3D();
    C2DPolygonsGrid* g2D = Shapes().at(0)->Get2DPolygonsGridList();
    // A grid of 2 x 2 quads has 9 vertices with links 1 .. 9. Index 5 had link 6 and now repeats
    // link 2, which index 1 holds; the look-up must return the first of them.
    g2D->SetVertex3DLink(2, 5);  // a later duplicate of link 2
    EXPECT_EQ(tool.Find2DVertexBy3DLink(2), g2D->GetVertex(1));
    EXPECT_EQ(tool.Find2DVertexBy3DLink(9), g2D->GetVertex(8));
    // 0 stands for no link, 10 is one past the last, and negative numbers are never given out.
    EXPECT_EQ(tool.Find2DVertexBy3DLink(0), nullptr);
    EXPECT_EQ(tool.Find2DVertexBy3DLink(10), nullptr);
    EXPECT_EQ(tool.Find2DVertexBy3DLink(-3), nullptr);
    tool.m_2DWorld = nullptr;
    EXPECT_EQ(tool.Find2DVertexBy3DLink(2), nullptr);
}

TEST_F(HeightMapRun, ProgressPerObjectAndNoReentry) {
    CWJObject* a = AddFlatGridObject(world, 2, 0.0f, 0.0f, 0.0f);
    AddFlatGridObject(world, 2, 5.0f, 0.0f, 0.0f);
    SelectGrid(a);
    EnterEditMode(a);
    Open(OneColour(0, 255, 0));
    tool.SetExpression("g");
    tool.absolute = 0;
    FakeShell shell;
    tool.OnCreate2DBackground();
    // One position at the start, then a position and a pump for each of the two objects: 0 / 2 and
    // 1 / 2. The second object is not selected but still counts as a step.
    const std::vector<std::string> import = {"show1", "pos:0.000", "pos:0.000", "pump", "pos:0.500", "pump", "show0"};
    EXPECT_EQ(shell.Log(), import);
    shell.Clear();
    C2DShapeObject* shape = world2D.Get2DShapeObjectList();
    int nested = 0;
    // Set only after the first import, so the log above is free of nested calls. From now on each
    // pump calls back into the tool's entry points while the apply is still running.
    shell.onPump = [&] {
        ++nested;
        tool.OnApplyHeightMap();
        tool.Create2DDataFromSelected3D();
        tool.OnCreate2DBackground();
        tool.UpdateBackgroundTexturePack();
    };
    const CTexturePack* pack = world2D.m_backgroundTexturePack;
    tool.OnApplyHeightMap();
    // Nested calls that did any work would have added lines of their own between these.
    EXPECT_EQ(shell.Log(), import) << "the calls made while pumping returned at once";
    // One pump per object. A nested apply that pumped as well would raise the count further.
    EXPECT_EQ(nested, 2);
    // The same pointer as before: a nested import would have replaced the shapes that the running
    // apply is reading.
    EXPECT_EQ(world2D.Get2DShapeObjectList(), shape);
    EXPECT_EQ(world2D.m_backgroundTexturePack, pack);
    // The ground stood at 0 and "g" adds 1 once. It is relative to the backup, so this shows the
    // outer apply finished its work despite the interruptions.
    EXPECT_FLOAT_EQ(MainGrid(a)->GetVertex(0)->y, 1.0f);
    EXPECT_FALSE(tool.IsBusy());
}

TEST_F(HeightMapRun, NothingWithoutWorldsObjectsOrBackups) {
    CWJObject* object = AddFlatGridObject(world, 2, 0.0f, 0.0f, 3.0f);
    SelectGrid(object);
    Open(OneColour(0, 255, 0));
    tool.SetExpression("g");
    tool.absolute = 1;
    tool.OnCreate2DBackground();
    const std::vector<unsigned char> before = brushtest::Snapshot(object);
    // The image, selection and background are all there; the missing backup alone keeps the ground
    // as it was.
    tool.OnApplyHeightMap();  // never switched to edit mode: no backup
    EXPECT_EQ(brushtest::Snapshot(object), before);
    CWorld empty;
    C2DWorld empty2D;
    CHeightMapTool bare;
    // First without worlds, where each call has to return quietly, then with empty ones, which
    // must stay without shapes and without a texture pack.
    bare.Create2DDataFromSelected3D();
    bare.OnCreate2DBackground();
    bare.OnApplyHeightMap();
    bare.UpdateBackgroundTexturePack();
    bare.m_world = &empty;
    bare.m_2DWorld = &empty2D;
    bare.Create2DDataFromSelected3D();
    bare.OnApplyHeightMap();
    EXPECT_EQ(empty2D.Get2DShapeObjectList(), nullptr);
    EXPECT_EQ(empty2D.m_backgroundTexturePack, nullptr);
}

}  // namespace
