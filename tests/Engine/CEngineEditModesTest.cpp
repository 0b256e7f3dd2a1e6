#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WJEngine2/Curves/CLight.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CPreWorld.h"
#include "WJEngine2/Curves/CPreWorldSpline.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Modelling/CWaterTool.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/CWJObjectRef.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/Engine/EngineTestSupport.h"
#include "tests/Engine/EngineWorldSupport.h"
#include "tests/support/FakeDriver.h"
#include "tests/support/WorldFixtures.h"

namespace {

// One selected and one unselected item of each group: world lines, lights,
// pre-world splines and objects.
struct EditWorld {
    CEngine engine;
    CLine* lines[2] = {};
    CLight* lights[2] = {};
    CPreWorldSpline* splines[2] = {};
    CWJObject* objects[2] = {};

    EditWorld() {
        engine.world = new CWorld;
        CWorld& world = *engine.world;
        for (int i = 0; i < 2; ++i) {
            lines[i] = world.CreateNewLine();
            FillLine(lines[i], {P(0, 0, 0), P(1, 0, 0)});
            lights[i] = world.CreateNewLight();
            lights[i]->SetPosition(P(5, 5, 5));
            splines[i] = engine.GetPreWorld()->CreateNewSpline();
            FillLine(splines[i]->CreateNewLine(), {P(0, 0, 0), P(2, 0, 0)});
            objects[i] = AddFlatGridObject(world, 1, 0.0f, 0.0f, 0.0f);
        }
        lines[0]->selected = 1;
        lights[0]->m_selected = 1;
        splines[0]->GetLine()->selected = 1;
        objects[0]->m_selectedOwn = 1;
        objects[0]->UpdateSelectionFlag();
    }

    // Moves every item by one unit along x.
    void Edit() {
        for (int i = 0; i < 2; ++i) {
            lines[i]->GetPoint(0)->x += 1.0f;
            lights[i]->m_position.x += 1.0f;
            splines[i]->GetLine()->GetPoint(0)->x += 1.0f;
            objects[i]->m_objectMatrix.m[12] += 1.0f;
        }
    }
    // Per item (selected line, unselected line, ...): x of the edited value.
    std::vector<float> Values() const {
        std::vector<float> v;
        for (int i = 0; i < 2; ++i) v.push_back(lines[i]->GetPoint(0)->x);
        for (int i = 0; i < 2; ++i) v.push_back(lights[i]->m_position.x);
        for (int i = 0; i < 2; ++i) v.push_back(splines[i]->GetLine()->GetPoint(0)->x);
        for (int i = 0; i < 2; ++i) v.push_back(static_cast<float>(objects[i]->m_objectMatrix.m[12]));
        return v;
    }
    std::vector<int> Modes() const {
        std::vector<int> v;
        for (int i = 0; i < 2; ++i) v.push_back(lines[i]->GetMode());
        for (int i = 0; i < 2; ++i) v.push_back(lights[i]->m_mode);
        for (int i = 0; i < 2; ++i) v.push_back(splines[i]->GetMode());
        for (int i = 0; i < 2; ++i) v.push_back(objects[i]->m_mode);
        return v;
    }
};

}  // namespace

TEST(CEngineEditModes, RulePairsStartAcceptAndUndoEdits) {
    struct Case {
        const char* name;
        int startRule, endRule, endKeep;
        std::vector<float> values;
        std::vector<int> modes;
    } cases[] = {
        // Only the selected items are edited; undo restores them exactly.
        {"(2, 0) then (1, 0)", 2, 1, 0, {0, 1, 5, 6, 0, 1, 0, 1}, {1, 1, 1, 1, 1, 1, 1, 1}},
        {"(2, 0) then (1, 1)", 2, 1, 1, {1, 1, 6, 6, 1, 1, 1, 1}, {2, 1, 2, 1, 2, 1, 1, 1}},
        {"(2, 0) then (3, 1)", 2, 3, 1, {1, 1, 6, 6, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1}},
        {"(4, 0) then (3, 0)", 4, 3, 0, {0, 0, 5, 5, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1, 1, 1}},
        // Rule 1 with keep: items without a selection and selected objects
        // go back; items with a selection and unselected objects stay edited.
        {"(4, 0) then (1, 1)", 4, 1, 1, {1, 1, 6, 6, 1, 1, 1, 1}, {2, 1, 2, 1, 2, 1, 1, 2}},
    };
    for (const Case& c : cases) {
        EditWorld w;
        w.engine.SwitchAllToMode(c.startRule, 0);
        w.Edit();
        w.engine.SwitchAllToMode(c.endRule, c.endKeep);
        EXPECT_EQ(w.Values(), c.values) << c.name;
        EXPECT_EQ(w.Modes(), c.modes) << c.name;
    }
}

TEST(CEngineEditModes, ASecondStartKeepsTheFirstBackup) {
    EditWorld w;
    CEngine& engine = w.engine;
    engine.SwitchAllToMode(2, 0);
    w.Edit();
    engine.SwitchAllToMode(2, 0);
    w.Edit();
    engine.SwitchAllToMode(1, 0);
    EXPECT_EQ(w.Values(), (std::vector<float>{0, 2, 5, 7, 0, 2, 0, 2}));
    EXPECT_EQ(w.objects[0]->m_mode2Mark, 1);
    // Unknown rules change nothing but clear the objects' marks.
    engine.SwitchAllToMode(7, 1);
    EXPECT_EQ(w.objects[0]->m_mode2Mark, 0);
    EXPECT_EQ(w.Modes(), (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1}));
}

TEST(CEngineEditModes, MonopolisticModeReachesTheWorldObjectsAndLines) {
    EditWorld w;
    CEngine& engine = w.engine;
    engine.SetMonopolisticMode(1);
    EXPECT_EQ(engine.monopolisticMode, 1);
    EXPECT_EQ(engine.world->monopolisticMode, 1);
    // Mode 1 makes the selected items members.
    EXPECT_EQ(w.objects[0]->m_monopolistic, 1);
    EXPECT_EQ(w.objects[1]->m_monopolistic, 0);
    EXPECT_EQ(w.lines[0]->monopolisticMember, 1);
    EXPECT_EQ(w.lines[1]->monopolisticMember, 0);
    engine.SetMonopolisticMode(0);
    EXPECT_EQ(engine.world->monopolisticMode, 0);
    EXPECT_EQ(w.objects[0]->m_monopolistic, 0);
    EXPECT_EQ(w.lines[0]->monopolisticMember, 0);
}

TEST(CEngineEditModes, ToolOverlaysDrawTheWaterContourWhateverTheCursor) {
    EditWorld w;
    CEngine& engine = w.engine;
    FakeDriver fake;
    ExpectFrameSlots(fake);
    fake.Expect(&DriverTable::DrawPoint2DCurrentColour);
    engine.driverTable = fake.Table();
    engine.waterTool = new CWaterTool;
    engine.waterTool->m_contour = new CLine;
    engine.waterTool->m_contour->AddNewPointFromVector(P(0, 0, 0));
    CCamera top = TopCamera();
    engine.currentCamera = &top;
    engine.cursorPlaced = 0;
    engine.hillsCursor = engine.heightCursor = engine.selectionBrushCursor = 1;

    engine.DrawToolOverlays2D();
    EXPECT_TRUE(fake.Calls().empty());
    engine.waterTool->m_contourInput = 1;
    engine.DrawToolOverlays2D();
    EXPECT_EQ(fake.CallsOf(&DriverTable::DrawPoint2DCurrentColour).size(), 1u);
    engine.DrawToolOverlays3D();  // the perspective form: not in a top view
    EXPECT_EQ(fake.CallsOf(&DriverTable::DrawPoint3DCurrentColour).size(), 0u);
    CCamera perspective = PerspectiveCamera();
    engine.currentCamera = &perspective;
    engine.DrawToolOverlays3D();
    EXPECT_EQ(fake.CallsOf(&DriverTable::DrawPoint3DCurrentColour).size(), 1u);
}

TEST(CEngineEditModes, StatisticsCountEveryPlacedInstance) {
    CEngine stats;
    stats.world = new CWorld;
    CWJObject* object = AddFlatGridObject(*stats.world, 2, 0.0f, 0.0f, 0.0f);
    CWJObject* other = AddFlatGridObject(*stats.world, 1, 5.0f, 0.0f, 0.0f);
    ASSERT_TRUE(object != nullptr && other != nullptr);
    ASSERT_NE(object->AddNewRefWJObject(), nullptr);
    ASSERT_NE(object->AddNewRefWJObject(), nullptr);
    auto counts = [&] {
        int n[4] = {-1, -1, -1, -1};
        stats.CalcSceneStatistics(&n[0], &n[1], &n[2], &n[3]);
        return std::vector<int>(n, n + 4);
    };
    // 4 quads three times, 1 quad once.
    EXPECT_EQ(counts(), (std::vector<int>{13, 13, 0, 4}));
    MainGrid(other)->m_hidden = 1;
    EXPECT_EQ(counts(), (std::vector<int>{12, 12, 0, 3}));
    stats.displayClasses[CEngine::kSplSurfPolygonsGrid].visible = 0;
    EXPECT_EQ(counts(), (std::vector<int>{0, 0, 0, 0}));
    stats.CalcSceneStatistics(nullptr, nullptr, nullptr, nullptr);
}
