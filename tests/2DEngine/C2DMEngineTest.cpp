/*
 * Covers the engine apart from drawing: its state before and after Init, an Init cut short by a
 * failed allocation, and the references it must drop when model elements are deleted. Init creates
 * the world first and then the editor tool, which is bound to both the engine and that world. The
 * engine remembers picked elements and the tool keeps sets of polygon pointers, so a deletion made
 * through the world or a shape object has to reach both.
 */
#include "WJEngine2/2DEngine/C2DMEngine.h"

#include <gtest/gtest.h>

#include "WJEngine2/2DEngine/C2DPolygon.h"
#include "WJEngine2/2DEngine/C2DPolygonEditorTool.h"
#include "WJEngine2/2DEngine/C2DPolygonsGrid.h"
#include "WJEngine2/2DEngine/C2DShapeObject.h"
#include "WJEngine2/2DEngine/C2DWorld.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/CVoidPointerArray.h"
#include "tests/support/LogCapture.h"

namespace {

TEST(C2DMEngine, StartsWithTheDefaultsAndInitMakesTheWorldAndTheBoundTool) {
    C2DMEngine engine;
    EXPECT_EQ(engine.m_2DWorld, nullptr);
    EXPECT_EQ(engine.GetEditorTool(), nullptr);
    EXPECT_EQ(engine.m_snapToGrid, 1);
    EXPECT_EQ(engine.m_backgroundImageShown, 0);
    EXPECT_EQ(engine.m_backgroundWidth, 0);
    EXPECT_EQ(engine.m_driverTable, nullptr);
    EXPECT_EQ(engine.GetImportRotation().m[0], 1.0);
    EXPECT_EQ(engine.GetImportRotation().m[12], 0.0);
    // Every operation tolerates the missing world.
    CCamera camera;
    // With no world there is nothing to hit, so the selection reports false. The two calls after
    // it pass if they merely return.
    EXPECT_FALSE(engine.SelectAt(&camera, 0, 0, 1, 3));
    engine.DeleteSelectedPolygons();
    engine.ClearSelectionExcept(1);

    ASSERT_TRUE(engine.Init());
    ASSERT_NE(engine.m_2DWorld, nullptr);
    C2DPolygonEditorTool* tool = engine.GetEditorTool();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->m_2DEngine, &engine);
    EXPECT_EQ(tool->m_2DWorld, engine.m_2DWorld);
}

TEST(C2DMEngine, InitFailuresAreLoggedAndKeepWhatWasMade) {
    LogCapture log;
    // The world is the first allocation, the tool the next.
    struct Case {
        // The number of allocations that succeed before one fails: 0 stops the world from being
        // made, 1 lets the world through and fails the tool.
        int pass;
        bool world;
    } cases[] = {{0, false}, {1, true}};
    for (const Case& c : cases) {
        C2DMEngine engine;
        InjectAllocationFailure(c.pass);
        EXPECT_FALSE(engine.Init());
        // Switches the injection off again, so that allocations in the checks and in the next
        // round are not affected.
        InjectAllocationFailure(-1);
        EXPECT_EQ(engine.m_2DWorld != nullptr, c.world) << c.pass;
        EXPECT_EQ(engine.GetEditorTool(), nullptr) << c.pass;
    }
    // One message for each of the two failed calls. The capture spans both rounds, so the count is
    // taken after the loop.
    EXPECT_EQ(log.Count("Error: C2DMEngine :: Init()"), 2);
}

// A deleted element leaves the engine's picks and the tool's sets, whichever
// way it goes.
TEST(C2DMEngine, DeletedElementsLeaveThePicksAndTheToolSets) {
    CCamera camera;
    camera.SetViewType(CCamera::kFront);
    camera.SetViewportWidth(320);
    camera.SetViewportHeight(240);
    camera.SetScreenOffset(160.0f, 120.0f);
    enum Way { kPolygon, kGrid, kShape, kAll };
    // Each way of deleting starts from a new engine, since the previous round has destroyed its
    // elements.
    for (Way way : {kPolygon, kGrid, kShape, kAll}) {
        C2DMEngine engine;
        ASSERT_TRUE(engine.Init());
        C2DWorld* world = engine.m_2DWorld;
        C2DShapeObject* shape = world->CreateNew2DShapeObject();
        C2DPolygonsGrid* grid = shape->CreateNew2DPolyognsGrid();
        C2DVertex square[4];
        // Only the non-zero coordinates are set, giving (0, 0), (2, 0), (2, 2), (0, 2). This
        // relies on a new C2DVertex starting at zero.
        square[1].x = square[2].x = 2.0f;
        square[2].y = square[3].y = 2.0f;
        C2DPolygon* polygon = grid->AddPolygon(square, 4);
        ASSERT_NE(polygon, nullptr);
        polygon->m_selected = 1;
        C2DPolygonEditorTool* tool = engine.GetEditorTool();
        tool->DefineSrcPolygons();
        tool->DefineClipPolygons();
        ASSERT_NE(tool->m_sourcePolygons, nullptr);
        ASSERT_NE(tool->m_sourcePolygons->Find(polygon), nullptr);
        // Pixel (170, 110) is right of and above the origin at (160, 120), on the side where the
        // square lies. The pick must succeed first, or the null checks below would prove nothing.
        ASSERT_TRUE(engine.SelectAt(&camera, 170.0f, 110.0f, 1, 3));
        ASSERT_EQ(engine.GetPickedPolygon(), polygon);

        switch (way) {
        case kPolygon:
            ASSERT_TRUE(world->Delete2DPolygon(polygon));
            break;
        case kGrid:
            ASSERT_TRUE(shape->Delete2DPolygonsGrid(grid));
            break;
        case kShape:
            ASSERT_TRUE(world->Delete2DShapeObject(shape));
            break;
        case kAll:
            world->DeleteAll2DShapeObjects();
            break;
        }
        EXPECT_EQ(engine.GetPickedPolygon(), nullptr) << way;
        // A deletion clears the picks of the element and of what it contains, but not of its
        // containers. Deleting the polygon keeps the grid and shape picks, deleting the grid keeps
        // the shape pick, and the other two ways clear all three.
        EXPECT_EQ(engine.GetPickedPolygonsGrid() == nullptr, way != kPolygon) << way;
        EXPECT_EQ(engine.GetPickedShapeObject() == nullptr, way == kShape || way == kAll) << way;
        // The polygon is already deleted here, so the test uses the pointer only as a value to
        // look for and must not read through it.
        EXPECT_EQ(tool->m_sourcePolygons->Find(polygon), nullptr) << way;
        EXPECT_EQ(tool->m_clipPolygons->Find(polygon), nullptr) << way;
    }
}

}  // namespace
