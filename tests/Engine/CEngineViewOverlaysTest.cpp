/*
 * The tests here check what the engine draws over a view: axes and grid, block outlines, light
 * sprites and scene camera symbols. A test builds an engine whose driver table is a recording
 * fake, sets a camera and fills the world, calls one drawing method and compares the recorded
 * calls, often as text with their arguments. Order matters in these comparisons, since a changed
 * driver state or line sequence gives a different list. The expected numbers are either pixels,
 * for the two-dimensional calls, or world units, for the three-dimensional ones. The camera must
 * be set before drawing, because the view type decides which drawing method does anything.
 */
#include "WJEngine2/Engine/CEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "WJEngine2/Curves/CLight.h"
#include "WJEngine2/Curves/CSceneCamera.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/MathConstants.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldProject.h"
#include "tests/Engine/EngineTestSupport.h"
#include "tests/Engine/EngineWorldSupport.h"
#include "tests/support/FakeDriver.h"

namespace {

constexpr Rgb kAxis{109, 110, 110};

// The shared camera looking along +z, with far distance 1000.
CCamera LookingAlongZWithin1000() {
    CCamera camera = LookingAlongZ();
    camera.farDistance = 1000.0f;
    return camera;
}

// An engine wired to a recording driver, with an empty world. The fake is declared before the
// engine, so it is destroyed after it and the driver table stays valid for as long as the engine
// lives. The expected slots are set up before the table is handed over.
struct OverlayEngine {
    FakeDriver fake;
    CEngine engine;
    OverlayEngine() {
        ExpectFrameSlots(fake);
        engine.driverTable = fake.Table();
        engine.world = new CWorld;
    }
    // Gives one text per recorded call, in the order of the calls, so that a whole drawing pass
    // can be compared with a single list.
    std::vector<std::string> Dumps() const {
        std::vector<std::string> out;
        for (const FakeDriverCall& call : fake.Calls()) out.push_back(call.Dump());
        return out;
    }
};

// A block whose corners are the square of half size r about (x, z) at
// height 0.
void AddBlock(CWorldProject* project, const char* path, float x, float z, float r, std::uint8_t loaded) {
    // A failed assertion here leaves only this helper, not the test that called it; the test then
    // goes on without the block. The new block is the last one, so its index is the count less
    // one, taken after the add.
    ASSERT_EQ(project->AddWJO(path, project->GetWJONum() + 1), 1);
    const int index = project->GetWJONum() - 1;
    SBlockBounds* bounds = project->GetWJOBounds(index);
    // The corners run round the square, so that neighbours in the array share an edge and the last
    // joins the first. The expected outlines follow this same order.
    bounds->corners[0] = P(x - r, 0, z - r);
    bounds->corners[1] = P(x + r, 0, z - r);
    bounds->corners[2] = P(x + r, 0, z + r);
    bounds->corners[3] = P(x - r, 0, z + r);
    // The bounds are refreshed only after the four corners are written, since they have to
    // describe the new square.
    bounds->UpdateBlockBounds();
    project->SetWJOLoadFlag(index, loaded);
}

float Distance(float x1, float y1, float z1, float x2, float y2, float z2) {
    return std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2) + (z1 - z2) * (z1 - z2));
}

}  // namespace

// The three orthographic views share one pair of expected lines, because scale and origin are the
// same in each. The lines run from -10 to the viewport size, 800 across and 600 down, and cross at
// the origin's pixel (400, 300). A new engine per row keeps the calls of one view out of the next.
TEST(CEngineViewOverlays, AxesInEveryOrthographicViewNoneInThePerspectiveView) {
    struct Row {
        int viewType;
        std::vector<Line2D> axes;
    };
    // Scale 1 with the origin at pixel (400, 300) in every view; the grid
    // steps too fine to draw.
    const Row rows[] = {
        {CCamera::kTop, {{-10, 300, 800, 300, 1.0, kAxis}, {400, -10, 400, 600, 1.0, kAxis}}},
        {CCamera::kFront, {{-10, 300, 800, 300, 1.0, kAxis}, {400, -10, 400, 600, 1.0, kAxis}}},
        {CCamera::kLeft, {{-10, 300, 800, 300, 1.0, kAxis}, {400, -10, 400, 600, 1.0, kAxis}}},
        {CCamera::kPerspective, {}},
    };
    for (const Row& row : rows) {
        OverlayEngine f;
        CCamera camera = TopCamera();
        camera.SetViewType(row.viewType);
        camera.SetScreenOffset(400.0f, 300.0f);
        // At scale 1 a step of 5 units spans 5 pixels, which is not above the limit of 8, so no
        // dots mix with the axes.
        camera.gridStep = 5.0f;
        f.engine.currentCamera = &camera;
        f.engine.DrawOrthoGrid();
        EXPECT_EQ(Lines2D(f.fake), row.axes) << row.viewType;
        EXPECT_TRUE(Points2D(f.fake).empty()) << row.viewType;
    }
}

// The limit is strict and applies to each step by itself. The 10-unit step spans 8 pixels at scale
// 0.8 and is not drawn, but 8.1 at 0.81 and is. The 2-unit step spans 8 pixels at scale 4 and is
// not drawn, but 8.2 at 4.1 and is.
TEST(CEngineViewOverlays, GridDotsOnlyWhileAStepSpansMoreThan8Pixels) {
    struct Row {
        float scale;
        bool grid;     // the 10-unit grid is drawn
        bool subgrid;  // the 2-unit subgrid is drawn
    } rows[] = {{0.8f, false, false}, {0.81f, true, false}, {4.0f, true, false}, {4.1f, true, true}};
    for (const Row& row : rows) {
        OverlayEngine f;
        CCamera camera = TopCamera();
        camera.SetScaleX(row.scale);
        camera.SetScaleY(row.scale);
        camera.SetScreenOffset(400.0f, 300.0f);
        f.engine.currentCamera = &camera;
        f.engine.DrawOrthoGrid();
        bool grid = false;
        bool subgrid = false;
        for (const Point2D& p : Points2D(f.fake)) {
            // The point is compared with a copy that takes over its own x and y, so just the size
            // and the colour decide: size 2 in the lighter grey means the grid, size 1 in the
            // darker grey the subgrid.
            if (p == Point2D{p.x, p.y, 2.0, {140, 140, 140}}) grid = true;
            if (p == Point2D{p.x, p.y, 1.0, {120, 120, 120}}) subgrid = true;
        }
        EXPECT_EQ(grid, row.grid) << row.scale;
        EXPECT_EQ(subgrid, row.subgrid) << row.scale;
    }
}

// A small viewport keeps the list of dots short enough to compare in full. The left edge -25
// divided by the step 10 gives -2.5, which truncates to -2; one step less is the start index -3.
TEST(CEngineViewOverlays, GridStartsOneStepBeforeTheTruncatedLeftEdge) {
    OverlayEngine f;
    CCamera camera = TopCamera();
    camera.SetViewportWidth(30);
    camera.SetViewportHeight(20);
    // The left edge at x = -25, the top edge at z = 5; the right edge at 5,
    // the bottom one at -15.
    camera.SetScreenOffset(25.0f, 5.0f);
    camera.subgridStep = 1.0f;  // one pixel: not drawn
    f.engine.currentCamera = &camera;
    f.engine.DrawOrthoGrid();
    // Columns from -20 (i0 = -3) to 60 (|0 + 3 + 5| = 8 columns); rows from
    // 10 (j0 = 1) down to -50 (|1 + 1 + 5| = 7 rows).
    std::vector<Point2D> expected;
    // A unit is one pixel, x grows to the right and z upwards, hence the minus sign in the row
    // term. With k = 1 the column is at -20, pixel 25 - 20 = 5; with k = 8 it is at pixel 75. The
    // row r = 0 is at z = 10, pixel -5, and r = 6 at pixel 55. Rows are the outer loop because the
    // comparison also holds the drawing order.
    for (int r = 0; r < 7; ++r) {
        for (int k = 1; k <= 8; ++k) expected.push_back({25 + (-3 + k) * 10, 5 - (1 - r) * 10, 2.0, {140, 140, 140}});
    }
    EXPECT_EQ(Points2D(f.fake), expected);
}

// The pixel of a corner is (400 + x, 300 - z), so the unloaded block's first corner (80, 30) lands
// on (480, 270). Only that block is filled, before the lines begin; the option adds the loaded
// block's outline but no fill.
TEST(CEngineViewOverlays, BlockOutlinesInTheTopView) {
    struct Row {
        const char* name;
        std::uint8_t contourAlways;
        bool loadedOutlined;
    } rows[] = {{"unloaded blocks only", 0, false}, {"loaded blocks too", 1, true}};
    for (const Row& row : rows) {
        OverlayEngine f;
        CWorldProject* project = f.engine.world->CreateNewWorldProject();
        ASSERT_NE(project, nullptr);
        AddBlock(project, "loaded.wjo", 0, 0, 10, 1);
        AddBlock(project, "unloaded.wjo", 100, 50, 20, 0);
        CCamera top = TopCamera();
        f.engine.currentCamera = &top;
        f.engine.renderBlockContourAlways = row.contourAlways;
        f.engine.DrawBlockOutlines2D();
        std::vector<std::string> expected = {
            "DrawPolygon2D(ptr, null, 4, null) {480, 270, 0, 520, 270, 0, 520, 230, 0, 480, 230, 0}",
            "BeginDraw3D(ptr, 2) {171, 244, 14}",
        };
        // The loaded block was added first, so its four lines come before those of the unloaded
        // one. Swapping the two AddBlock calls would change the expected order.
        if (row.loadedOutlined) {
            for (const char* line : {"DrawLine2DCurrentColour(390, 310, 410, 310)",
                                     "DrawLine2DCurrentColour(410, 310, 410, 290)",
                                     "DrawLine2DCurrentColour(410, 290, 390, 290)",
                                     "DrawLine2DCurrentColour(390, 290, 390, 310)"}) {
                expected.push_back(line);
            }
        }
        for (const char* line : {"DrawLine2DCurrentColour(480, 270, 520, 270)",
                                 "DrawLine2DCurrentColour(520, 270, 520, 230)",
                                 "DrawLine2DCurrentColour(520, 230, 480, 230)",
                                 "DrawLine2DCurrentColour(480, 230, 480, 270)"}) {
            expected.push_back(line);
        }
        EXPECT_EQ(f.Dumps(), expected) << row.name;
    }
}

// Here the corners reach the driver in world units, for example 80 to 120 in x for the block about
// 100 with half size 20. The fill comes first and covers the unloaded block alone, then both near
// blocks are outlined. The third block must leave no call at all, which the comparison of the full
// list proves.
TEST(CEngineViewOverlays, BlockOutlinesInThePerspectiveViewWithTheRangeTest) {
    OverlayEngine f;
    CWorldProject* project = f.engine.world->CreateNewWorldProject();
    ASSERT_NE(project, nullptr);
    AddBlock(project, "loaded.wjo", 0, 0, 10, 1);
    AddBlock(project, "unloaded.wjo", 100, 50, 20, 0);
    // Beyond the far distance plus twice its radius.
    AddBlock(project, "far.wjo", 5000, 0, 10, 0);
    CCamera camera = LookingAlongZWithin1000();
    f.engine.currentCamera = &camera;
    f.engine.DrawBlockOutlines3D();
    const std::vector<std::string> expected = {
        "SetCullMode(2)",
        "SetDepthState(1, 2, 2)",
        "SetDrawColour(164, 144, 34)",
        "DrawPolygon3D(ptr, 4) {80, 0, 30, 120, 0, 30, 120, 0, 70, 80, 0, 70}",
        "BeginDraw3D(ptr, 2) {171, 244, 14}",
        "DrawLine3DCurrentColour(-10, 0, -10, 10, 0, -10)",
        "DrawLine3DCurrentColour(10, 0, -10, 10, 0, 10)",
        "DrawLine3DCurrentColour(10, 0, 10, -10, 0, 10)",
        "DrawLine3DCurrentColour(-10, 0, 10, -10, 0, -10)",
        "DrawLine3DCurrentColour(80, 0, 30, 120, 0, 30)",
        "DrawLine3DCurrentColour(120, 0, 30, 120, 0, 70)",
        "DrawLine3DCurrentColour(120, 0, 70, 80, 0, 70)",
        "DrawLine3DCurrentColour(80, 0, 70, 80, 0, 30)",
    };
    EXPECT_EQ(f.Dumps(), expected);
}

// A loaded block all of whose objects are hidden (Edit > Hide Selected) is
// hidden with them: no outline in the Top or the perspective view. One shown
// object keeps it; a block with no object in the world (unloaded) stays.
TEST(CEngineViewOverlays, ABlockWhoseObjectsAreAllHiddenIsNotOutlined) {
    struct Row {
        const char* name;
        int hidden;  // how many of the loaded block's two objects
        std::size_t topLines, perspectiveLines;
    } rows[] = {{"both shown", 0, 8, 8}, {"one hidden", 1, 8, 8}, {"both hidden", 2, 4, 4}};
    // An outline is four lines, so 8 means both blocks and 4 just the unloaded one. Only the
    // number of lines is checked here; their coordinates are covered by the tests above.
    for (const Row& row : rows) {
        OverlayEngine f;
        CWorldProject* project = f.engine.world->CreateNewWorldProject();
        ASSERT_NE(project, nullptr);
        AddBlock(project, "loaded.wjo", 0, 0, 10, 1);
        AddBlock(project, "unloaded.wjo", 100, 50, 20, 0);
        for (int k = 0; k < 2; ++k) {
            CWJObject* object = f.engine.world->CreateNewWJObject();
            ASSERT_NE(object, nullptr);
            // Ties the object to the first block added, which has index 0 and is the loaded one.
            object->m_blockNumber = 0;
            // Hiding works through the selection, so the first row.hidden objects are selected and
            // the flag is brought up to date before HideSelected runs. With hidden = 1 only object
            // 0 is selected, and object 1 keeps the block visible.
            object->m_selectedOwn = k < row.hidden ? 1 : 0;
            object->UpdateSelectionFlag();
        }
        f.engine.world->CalcWJObjectNum();
        f.engine.world->HideSelected();
        // Without this option the Top view would leave out the loaded block anyway, and the first
        // two rows would count 4 lines instead of 8.
        f.engine.renderBlockContourAlways = 1;
        CCamera top = TopCamera();
        f.engine.currentCamera = &top;
        f.engine.DrawBlockOutlines2D();
        EXPECT_EQ(f.fake.CallsOf(&DriverTable::DrawLine2DCurrentColour).size(), row.topLines) << row.name;
        f.fake.ClearCalls();
        CCamera perspective = LookingAlongZWithin1000();
        f.engine.currentCamera = &perspective;
        f.engine.DrawBlockOutlines3D();
        EXPECT_EQ(f.fake.CallsOf(&DriverTable::DrawLine3DCurrentColour).size(), row.perspectiveLines) << row.name;
    }
}

// Each row spoils one condition for drawing, while the unloaded block it adds would otherwise be
// filled and outlined. The whole call list must be empty, so not even a state change may reach the
// driver.
TEST(CEngineViewOverlays, NoBlockOutlinesWithoutProjectOptionOrTheRightView) {
    struct Row {
        const char* name;
        bool project;
        std::uint8_t drawUnloaded;
        int viewType;
        bool threeD;
    } rows[] = {
        {"no project", false, 1, CCamera::kTop, false},
        {"option off", true, 0, CCamera::kTop, false},
        {"2D form in the front view", true, 1, CCamera::kFront, false},
        {"3D form in the top view", true, 1, CCamera::kTop, true},
        {"2D form in the perspective view", true, 1, CCamera::kPerspective, false},
    };
    for (const Row& row : rows) {
        OverlayEngine f;
        if (row.project) AddBlock(f.engine.world->CreateNewWorldProject(), "b.wjo", 0, 0, 10, 0);
        CCamera camera = TopCamera();
        camera.SetViewType(row.viewType);
        f.engine.currentCamera = &camera;
        // The other block tests never set this option and still expect the unloaded block, so they
        // rely on it being on in a new engine.
        f.engine.drawUnloadedBlocks = row.drawUnloaded;
        if (row.threeD) {
            f.engine.DrawBlockOutlines3D();
        } else {
            f.engine.DrawBlockOutlines2D();
        }
        EXPECT_TRUE(f.fake.Calls().empty()) << row.name;
    }
}

// The five lights stand in one world and are drawn in one pass, but only the first may give a
// quad. The one at exactly 1000 shows that the far distance itself is already too far.
TEST(CEngineViewOverlays, LightSpritesGrowWithTheDistance) {
    OverlayEngine f;
    CTexture sprite;
    CCamera camera = LookingAlongZWithin1000();
    f.engine.currentCamera = &camera;
    struct Row {
        const char* name;
        CSpaceVertex at;
        std::uint8_t disabled;
        bool texture;
        bool drawn;
    } rows[] = {
        {"at 300", P(0, 0, 300), 0, true, true},
        {"at the far distance", P(0, 0, 1000), 0, true, false},
        {"switched off", P(0, 0, 300), 1, true, false},
        {"without a sprite", P(0, 0, 300), 0, false, false},
        {"behind the camera", P(0, 0, -300), 0, true, false},
    };
    for (const Row& row : rows) {
        CLight* light = f.engine.world->CreateNewLight();
        ASSERT_NE(light, nullptr);
        light->m_position = row.at;
        light->m_disabled = row.disabled;
        light->m_coronaTexture = row.texture ? &sprite : nullptr;
    }
    f.engine.DrawLightSprites();
    const std::vector<std::string> names = {"SetTextureFilter", "SetDepthState", "SetAlphaBlend", "SetAlphaTest",
                                            "DrawTexturedQuad2D"};
    // The number and names of the calls are settled first, as a failure stops the test before the
    // indexed reads below.
    ASSERT_EQ(f.fake.CallNames(), names) << f.fake.Dump();
    const std::vector<FakeDriverCall>& calls = f.fake.Calls();
    EXPECT_EQ(calls[0].Dump(), "SetTextureFilter(0, 2, 2)");
    EXPECT_EQ(calls[1].Dump(), "SetDepthState(2, 2, 2)");
    EXPECT_EQ(calls[2].Dump(), "SetAlphaBlend(1, 5, 6)");
    EXPECT_EQ(calls[3].Dump(), "SetAlphaTest(2, 128, 0)");
    // q = 300 / 1000; half size 0.5 x (|10 + 20| x 0.3 + 10) = 9.5 about the
    // light's pixel.
    float x = 0.0f;
    float y = 0.0f;
    float depth = 0.0f;
    const CSpaceVertex at = P(0, 0, 300);
    ASSERT_EQ(camera.ProjectWithDepth(&at, &x, &y, &depth), 1);
    const float m = 9.5f;
    // Twelve floats for the corners, each as x, y and the depth 0.3, going round from the upper
    // left, then eight for the texture coordinates in the same corner order. The middle is taken
    // from the camera's own projection, so the test does not depend on the viewport size.
    const std::vector<float> expected = {x - m, y - m, 0.3f, x + m, y - m, 0.3f, x + m, y + m, 0.3f, x - m, y + m, 0.3f,
                                         0, 0, 1, 0, 1, 1, 0, 1};
    const std::vector<float> values = calls[4].Floats();
    ASSERT_EQ(values.size(), expected.size());
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(values[i], expected[i], 1e-4f) << i;
    EXPECT_EQ(calls[4].Int(2), 4);
    EXPECT_EQ(calls[4].Ptr(3), &sprite);
    // The sprite is a local declared after the engine and so is destroyed before it. Clearing the
    // pointers keeps the lights from still referring to it while the world goes away.
    for (int i = f.engine.world->GetLightNum() - 1; i >= 0; --i) f.engine.world->GetLight(i)->m_coronaTexture = nullptr;
}

TEST(CEngineViewOverlays, NoLightSpritesWhenAdditionObjectsAreHidden) {
    OverlayEngine f;
    CTexture sprite;
    CCamera camera = LookingAlongZWithin1000();
    f.engine.currentCamera = &camera;
    CLight* light = f.engine.world->CreateNewLight();
    ASSERT_NE(light, nullptr);
    light->m_position = P(0, 0, 300);
    light->m_coronaTexture = &sprite;
    // The light matches the one that is drawn at 300 in the test above, so the hidden display
    // class alone accounts for the empty call list.
    f.engine.displayClasses[CEngine::kAdditionObjects].visible = 0;
    f.engine.DrawLightSprites();
    EXPECT_TRUE(f.fake.Calls().empty());
    light->m_coronaTexture = nullptr;
}

// The unselected symbol is drawn first, then the colour changes for the selected one and its
// sphere. The call indices below depend on this layout: a symbol is one point and 18 lines, and
// each group starts with its colour.
TEST(CEngineViewOverlays, SceneCameraSymbolsAndTheSphereOfSelectedOnes) {
    OverlayEngine f;
    CCamera camera = LookingAlongZWithin1000();
    f.engine.currentCamera = &camera;
    CSceneCamera* plain = f.engine.world->CreateNewSceneCamera();
    CSceneCamera* selected = f.engine.world->CreateNewSceneCamera();
    CSceneCamera* far = f.engine.world->CreateNewSceneCamera();
    ASSERT_TRUE(plain != nullptr && selected != nullptr && far != nullptr);
    plain->m_position = P(0, 0, 100);
    // Mirrored in x: the wedge's first corner (-5, -5, 5) turns to (5, -5, 5).
    plain->m_matrix.SetIdentity();
    plain->m_matrix.m[0] = -1.0f;
    selected->m_position = P(50, 0, 100);
    selected->m_selected = 1;
    selected->m_actionRadius = 30.0f;
    // Exactly at the far distance, so this camera is left out. The total number of calls checked
    // further down has no room for a third symbol.
    far->m_position = P(0, 0, 1000);

    f.engine.DrawSceneCameras();
    const std::vector<FakeDriverCall>& calls = f.fake.Calls();
    ASSERT_FALSE(calls.empty());
    // Lines of their own over the scene: the state the drawing before left
    // is set aside first.
    EXPECT_EQ(calls[0].Dump(), "BeginDraw3D(ptr, 5) {240, 150, 10}");
    EXPECT_EQ(calls[1].Dump(), "SetDrawColourAndSize(ptr, 5) {240, 150, 10}");
    EXPECT_EQ(calls[2].Dump(), "DrawPoint3DCurrentColour(0, 0, 100)");
    // 12 cube edges, 4 wedge edges, 2 lines to the position.
    ASSERT_GT(calls.size(), 21u);
    for (std::size_t i = 3; i < 15; ++i) {
        const std::vector<float> v = {static_cast<float>(calls[i].Real(0)), static_cast<float>(calls[i].Real(1)),
                                      static_cast<float>(calls[i].Real(2)), static_cast<float>(calls[i].Real(3)),
                                      static_cast<float>(calls[i].Real(4)), static_cast<float>(calls[i].Real(5))};
        // An edge of the cube (+-1) about the position, along one axis.
        int along = 0;
        // The start of the line must be one unit from the centre in each axis. Counting the axes
        // in which the two ends differ tells an edge, with 1, from a diagonal, with 2 or 3.
        for (int k = 0; k < 3; ++k) {
            const float centre = k == 2 ? 100.0f : 0.0f;
            EXPECT_EQ(std::fabs(v[k] - centre), 1.0f) << calls[i].Dump();
            if (v[k] != v[k + 3]) ++along;
        }
        EXPECT_EQ(along, 1) << calls[i].Dump();
    }
    // The mirrored corner (5, -5, 5) moved by the position (0, 0, 100) gives (5, -5, 105). The
    // fourth wedge line returns to this corner, and the last two lines join the two corners at y =
    // -5 to the position.
    EXPECT_EQ(calls[15].Dump(), "DrawLine3DCurrentColour(5, -5, 105, 5, 5, 105)");
    EXPECT_EQ(calls[18].Dump(), "DrawLine3DCurrentColour(-5, -5, 105, 5, -5, 105)");
    EXPECT_EQ(calls[19].Dump(), "DrawLine3DCurrentColour(5, -5, 105, 0, 0, 100)");
    EXPECT_EQ(calls[20].Dump(), "DrawLine3DCurrentColour(-5, -5, 105, 0, 0, 100)");
    EXPECT_EQ(calls[21].Dump(), "SetDrawColourAndSize(ptr, 5) {255, 10, 10}");
    EXPECT_EQ(calls[22].Dump(), "DrawPoint3DCurrentColour(50, 0, 100)");
    // The selected symbol (18 lines), then the sphere: 12 triangles of the
    // polar bands and 24 quadrilaterals, all on the sphere, with both poles
    // on the x axis through the centre.
    const std::size_t sphereStart = 23 + 18;
    const std::size_t sphereEnd = sphereStart + 12 * 3 + 24 * 4;
    ASSERT_EQ(calls.size(), sphereEnd + 1) << f.fake.Dump();
    EXPECT_EQ(calls[sphereEnd].Dump(), "EndDraw3D()");
    bool west = false;
    bool east = false;
    for (std::size_t i = sphereStart; i < sphereEnd; ++i) {
        ASSERT_STREQ(calls[i].name, "DrawLine3DCurrentColour");
        for (int e = 0; e < 2; ++e) {
            const float x = static_cast<float>(calls[i].Real(3 * e));
            const float y = static_cast<float>(calls[i].Real(3 * e + 1));
            const float z = static_cast<float>(calls[i].Real(3 * e + 2));
            EXPECT_NEAR(Distance(x, y, z, 50, 0, 100), 30.0f, 1e-3f);
            // The poles lie one radius of 30 from the centre at x = 50, so at 20 and 80. Finding
            // both shows that the axis runs along x, which the distance check alone could not
            // tell.
            if (Distance(x, y, z, 20, 0, 100) < 1e-3f) west = true;
            if (Distance(x, y, z, 80, 0, 100) < 1e-3f) east = true;
        }
    }
    EXPECT_TRUE(west && east);

    // "DrawSceneCamera" off: nothing.
    f.fake.ClearCalls();
    // The same cameras were drawn a moment ago, so only the switch can empty the list.
    f.engine.drawSceneCameras = 0;
    f.engine.DrawSceneCameras();
    EXPECT_TRUE(f.fake.Calls().empty());
}

// In an orthographic view the symbol is projected onto the view's plane and
// drawn in screen pixels, never narrower than 24 pixels however far the view
// is zoomed out; the perspective drawing leaves that view alone.
TEST(CEngineViewOverlays, SceneCamerasInAnOrthographicViewAreProjectedAndNeverTooSmall) {
    OverlayEngine f;
    f.fake.Expect(&DriverTable::DrawLine2DCurrentColour).Expect(&DriverTable::DrawPoint2DCurrentColour);
    CCamera top = ScaledTopCamera(1.0f);  // one pixel a unit: the symbol would be 10 pixels wide
    f.engine.currentCamera = &top;
    CSceneCamera* scene = f.engine.world->CreateNewSceneCamera();
    ASSERT_NE(scene, nullptr);
    scene->m_position = AtPixel(100, 100);

    f.engine.DrawSceneCameras();
    EXPECT_TRUE(f.fake.Calls().empty()) << "the perspective drawing in a top view";
    f.engine.DrawSceneCameras2D();
    const std::vector<FakeDriverCall>& calls = f.fake.Calls();
    // The colour and point, the 18 lines, the selected ones' colour, the end.
    ASSERT_EQ(calls.size(), 2u + 1u + 18u + 1u + 1u) << f.fake.Dump();
    EXPECT_EQ(calls[0].Dump(), "BeginDraw3D(ptr, 5) {240, 150, 10}");
    EXPECT_EQ(calls[2].Dump(), "DrawPoint2DCurrentColour(100, 100)");
    // The limits start far on the wrong side, so the first line end near pixel 100 replaces both
    // of them.
    int left = 1000, right = -1000;
    for (std::size_t i = 3; i < 21; ++i) {
        ASSERT_STREQ(calls[i].name, "DrawLine2DCurrentColour");
        // Arguments 0 and 2 are the x values of the two line ends; the y values do not matter for
        // the width.
        for (int k : {0, 2}) {
            const int x = static_cast<int>(calls[i].Int(static_cast<std::size_t>(k)));
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    // The symbol's 10 pixels are enlarged 2.4 times to the minimum of 24. One pixel of tolerance
    // allows for the rounding of line ends to whole pixels.
    EXPECT_NEAR(right - left, 24, 1);
    EXPECT_EQ(calls[22].Dump(), "EndDraw3D()");

    CCamera perspective = LookingAlongZWithin1000();
    f.engine.currentCamera = &perspective;
    f.fake.ClearCalls();
    f.engine.DrawSceneCameras2D();
    EXPECT_TRUE(f.fake.Calls().empty()) << "the orthographic drawing in a perspective view";
}
