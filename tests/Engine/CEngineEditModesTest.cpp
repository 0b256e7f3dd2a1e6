/*
 * Drives engines whose world and tools are put in by hand, without Init, and checks edit modes,
 * monopolistic mode, tool overlays and scene counts. EditWorld pairs a selected with an unselected
 * item in each group, shifts them all by one unit and reads back values and modes, which shows
 * what a start rule backed up and an end rule restored. The overlay tests record driver calls in a
 * FakeDriver; Trace turns them into text, so that drawing directly and dispatching by cursor byte
 * can be compared. The driver table and current camera have to be set before an overlay is drawn.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "WJEngine2/Curves/CLight.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CPreWorld.h"
#include "WJEngine2/Curves/CPreWorldSpline.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Modelling/CHillsTool.h"
#include "WJEngine2/Modelling/CNoiseTool.h"
#include "WJEngine2/Modelling/CObjectInsertionTool.h"
#include "WJEngine2/Modelling/CSplineHeightTool.h"
#include "WJEngine2/Modelling/CWaterTool.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/CWJObjectRef.h"
#include "WJEngine2/Tools/CSelectionBrushTool.h"
#include "WJEngine2/Tools/CShadowingBrushTool.h"
#include "WJEngine2/Tools/CTexCoordGeneratorTool.h"
#include "WJEngine2/Tools/CTextureMaterialTool.h"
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
    // In each pair index 0 is the selected item and index 1 the unselected one; the expected
    // vectors of the tests rely on this order.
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
        // A spline has its selection on its line, which is why each spline is given one above.
        splines[0]->GetLine()->selected = 1;
        objects[0]->m_selectedOwn = 1;
        objects[0]->UpdateSelectionFlag();
    }

    // Moves every item by one unit along x.
    void Edit() {
        // Writes straight into the items, selected or not and whatever their mode. What an undo
        // brings back therefore depends only on which items had a backup when the edit began.
        for (int i = 0; i < 2; ++i) {
            lines[i]->GetPoint(0)->x += 1.0f;
            lights[i]->m_position.x += 1.0f;
            splines[i]->GetLine()->GetPoint(0)->x += 1.0f;
            objects[i]->m_objectMatrix.m[12] += 1.0f;
        }
    }
    // Per item (selected line, unselected line, ...): x of the edited value.
    std::vector<float> Values() const {
        // Before an edit this reads 0, 0, 5, 5, 0, 0, 0, 0, as the lights start at x = 5; each
        // Edit adds 1 to every entry.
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
        // The start rule is called with keep 0 in every case. In the first one, rule 2 backs up
        // the selected line at 0, Edit moves both lines to 1, and rule 1 with keep 0 puts the
        // selected one back to 0; the unselected line had no backup and stays at 1. A mode of 1
        // means the item is out of editing, 2 that it is still in it.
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
    // Each case gets a new world, since modes, values and backups carry over from one switch to
    // the next.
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
    // The selected line goes 0, 1, 2 and back to 0, not to the 1 it had at the second start, so
    // that start took no new backup. The unselected one keeps both edits and ends at 2, or 7 for
    // the light that began at 5.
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
    // One call on the engine sets its own mode and the world's, and makes members of the items by
    // their selection. The later call with 0 takes the membership back as well.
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
    // A contour of a single point, so that drawing it once gives exactly one point call.
    engine.waterTool->m_contour->AddNewPointFromVector(P(0, 0, 0));
    CCamera top = TopCamera();
    engine.currentCamera = &top;
    // The tool cursor is not placed although three cursor bytes are set, so the brushes stay
    // silent and any driver call has to come from the water contour.
    engine.cursorPlaced = 0;
    engine.hillsCursor = engine.heightCursor = engine.selectionBrushCursor = 1;

    engine.DrawToolOverlays2D();
    EXPECT_TRUE(fake.Calls().empty());
    // This flag alone switches the contour on: the same call drew nothing before it was set.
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

namespace {

// The driver calls as text: slot names with their numbers, pointers left out.
std::string Trace(const FakeDriver& fake) {
    // An empty result means that the driver was not called at all. Equal texts mean the same slots
    // in the same order with the same numbers, as far as the stream's default six digits show
    // them.
    std::ostringstream out;
    for (const FakeDriverCall& call : fake.Calls()) {
        out << call.name << '(';
        for (const FakeDriverArg& arg : call.args) {
            if (arg.kind == FakeDriverArg::Kind::Integer) out << arg.integer << ' ';
            if (arg.kind == FakeDriverArg::Kind::Real) out << arg.real << ' ';
        }
        for (double v : call.values) out << v << ' ';
        out << ")\n";
    }
    return out.str();
}

using Member = void (CEngine::*)();

struct Overlay {
    const char* name;
    // Pointers to members, so that one loop can set any cursor byte and call its draw method on
    // the same engine.
    std::uint8_t CEngine::*cursor;
    Member draw;
};

}  // namespace

// Each tool's cursor byte draws its own overlay and no other. The brushes are
// told apart by what they draw on a world of two spline patches, only the
// first of them a monopolistic member: the height and flatness brushes mark
// the member's grid vertices (flatness without the heading chords), the hills
// brush the member's knots, the noise brush (knot level) the knots of both,
// the insertion cursor none; the selection, shadowing and texture brushes
// stand at their tools' own centres, the generator shows its box.
TEST(CEngineEditModes, ToolOverlaysDispatchEachCursorToItsBrush) {
    FakeDriver fake;
    ExpectFrameSlots(fake);
    fake.Expect(&DriverTable::DrawPoint3D).Expect(&DriverTable::DrawLine3D);
    CEngine engine;
    engine.driverTable = fake.Table();
    engine.world = new CWorld;
    CWJObject* member = AddSplinePatchObject(*engine.world, 0.0f, 0.0f, 3.0f, 0.0f, 1.0f);
    CWJObject* other = AddSplinePatchObject(*engine.world, 3.0f, 0.0f, 3.0f, 0.0f, 1.0f);
    ASSERT_TRUE(member != nullptr && other != nullptr);
    for (CWJObject* object : {member, other}) {
        object->m_frameVisible = 1;
        object->GetPatch(0)->m_sourceMark = 1;
    }
    // Only the first patch is a member while the mode is on. This is what sets the brushes that
    // look at members alone apart from the noise brush, which takes both patches.
    member->GetPatch(0)->m_monopolistic = 1;
    engine.monopolisticMode = 1;
    // The centre lies where the second patch begins, and the radius of 10 reaches over both
    // patches, so neither is left out for being too far away.
    engine.brushCentre = P(3.0f, 0.0f, 1.5f);
    engine.brushRadius = 10.0f;
    engine.brushNormal = CVector3(0.0f, 1.0f, 0.0f);
    engine.splineHeightTool = new CSplineHeightTool;
    engine.noiseTool = new CNoiseTool;
    engine.noiseTool->knotPointLevel = 1;
    engine.hillsTool = new CHillsTool;
    engine.objectInsertionTool = new CObjectInsertionTool;
    engine.selectionBrushTool = new CSelectionBrushTool;
    // Centre and radius differ from those of the other brushes, here and for the two tools below.
    // Brushes of the same shape would otherwise leave the same trace and a mix-up between them
    // would pass.
    engine.selectionBrushTool->centre = P(-20.0f, 0.0f, 5.0f);
    engine.selectionBrushTool->radius = 4.0f;
    engine.shadowingBrushTool = new CShadowingBrushTool;
    engine.shadowingBrushTool->centre = P(20.0f, 0.0f, -5.0f);
    engine.shadowingBrushTool->radius = 6.0f;
    engine.texCoordGeneratorTool = new CTexCoordGeneratorTool;
    engine.texCoordGeneratorTool->coordinateType = CTexCoordGeneratorTool::kBox;
    engine.textureMaterialTool = new CTextureMaterialTool;
    engine.textureMaterialTool->brushPosition = P(-10.0f, 0.0f, -10.0f);
    engine.textureMaterialTool->radius = 3.0f;
    CCamera top = TopCamera();
    CCamera perspective = PerspectiveCamera();

    // The rows stand in the order in which the dispatch draws them, which the check with all bytes
    // set depends on. The texture brush has a row only in the 3D table.
    const std::vector<Overlay> overlays2D = {
        {"hills", &CEngine::hillsCursor, &CEngine::DrawHillsBrush2D},
        {"height", &CEngine::heightCursor, &CEngine::DrawHeightBrush2D},
        {"noise", &CEngine::noiseCursor, &CEngine::DrawNoiseBrush2D},
        {"insertion", &CEngine::insertionCursor, &CEngine::DrawObjectInsertionCursor2D},
        {"texture coordinates", &CEngine::texCoordCursor, &CEngine::DrawTexCoordGenerator2D},
        {"flatness", &CEngine::flatnessCursor, &CEngine::DrawFlatnessBrush2D},
        {"selection", &CEngine::selectionBrushCursor, &CEngine::DrawSelectionBrush2D},
        {"shadowing", &CEngine::shadowingBrushCursor, &CEngine::DrawShadowingBrush2D},
    };
    const std::vector<Overlay> overlays3D = {
        {"hills", &CEngine::hillsCursor, &CEngine::DrawHillsBrush3D},
        {"height", &CEngine::heightCursor, &CEngine::DrawHeightBrush3D},
        {"noise", &CEngine::noiseCursor, &CEngine::DrawNoiseBrush3D},
        {"insertion", &CEngine::insertionCursor, &CEngine::DrawObjectInsertionCursor3D},
        {"texture coordinates", &CEngine::texCoordCursor, &CEngine::DrawTexCoordGenerator3D},
        {"flatness", &CEngine::flatnessCursor, &CEngine::DrawFlatnessBrush3D},
        {"selection", &CEngine::selectionBrushCursor, &CEngine::DrawSelectionBrush3D},
        {"shadowing", &CEngine::shadowingBrushCursor, &CEngine::DrawShadowingBrush3D},
        {"texture", &CEngine::textureBrushCursor, &CEngine::DrawTextureBrush3D},
    };
    const struct View {
        const char* name;
        CCamera* camera;
        const std::vector<Overlay>* overlays;
        Member dispatch;
    } views[] = {{"top", &top, &overlays2D, &CEngine::DrawToolOverlays2D},
                 {"perspective", &perspective, &overlays3D, &CEngine::DrawToolOverlays3D}};
    for (const View& view : views) {
        engine.currentCamera = view.camera;
        // Resets the brush orientation and the recorded calls before each draw, so that a trace
        // does not depend on what was drawn before it.
        auto run = [&](Member draw) {
            engine.brushOrientation.SetIdentity();
            fake.ClearCalls();
            (engine.*draw)();
            return Trace(fake);
        };
        std::vector<std::string> own;
        // Each overlay is first drawn by calling its method directly. These traces are the
        // reference for the dispatch checks below.
        for (const Overlay& overlay : *view.overlays) own.push_back(run(overlay.draw));
        // The traces tell the overlays apart (the empty 2D generator aside).
        for (std::size_t i = 0; i < own.size(); ++i) {
            // If two overlays left the same trace, a dispatch to the wrong one would go unnoticed.
            // A single empty trace does no harm here, as it still differs from all the others.
            for (std::size_t j = i + 1; j < own.size(); ++j) {
                EXPECT_NE(own[i], own[j]) << view.name << ": " << (*view.overlays)[i].name << " and "
                                          << (*view.overlays)[j].name;
            }
        }
        engine.cursorPlaced = 1;
        EXPECT_EQ(run(view.dispatch), "") << view.name << ": no cursor byte";
        std::string all;
        for (std::size_t i = 0; i < own.size(); ++i) {
            const Overlay& overlay = (*view.overlays)[i];
            // The byte alone is not enough: the same byte draws with the cursor placed and gives
            // an empty trace without it. Both are put back afterwards, so the next overlay is
            // tested alone.
            engine.*overlay.cursor = 1;
            EXPECT_EQ(run(view.dispatch), own[i]) << view.name << ": " << overlay.name;
            engine.cursorPlaced = 0;
            EXPECT_EQ(run(view.dispatch), "") << view.name << ": " << overlay.name << " without a placed cursor";
            engine.cursorPlaced = 1;
            engine.*overlay.cursor = 0;
            all += own[i];
        }
        // Every byte at once: each overlay once, in the dispatch order.
        for (const Overlay& overlay : *view.overlays) engine.*overlay.cursor = 1;
        EXPECT_EQ(run(view.dispatch), all) << view.name;
        // The same engine serves the next view, which begins by expecting that no cursor byte is
        // set.
        for (const Overlay& overlay : *view.overlays) engine.*overlay.cursor = 0;
    }
}

TEST(CEngineEditModes, StatisticsCountEveryPlacedInstance) {
    CEngine stats;
    stats.world = new CWorld;
    CWJObject* object = AddFlatGridObject(*stats.world, 2, 0.0f, 0.0f, 0.0f);
    CWJObject* other = AddFlatGridObject(*stats.world, 1, 5.0f, 0.0f, 0.0f);
    ASSERT_TRUE(object != nullptr && other != nullptr);
    // Two references on top of the object itself make three placed instances of the same grid.
    ASSERT_NE(object->AddNewRefWJObject(), nullptr);
    ASSERT_NE(object->AddNewRefWJObject(), nullptr);
    auto counts = [&] {
        // Starts at -1, so a count that was not written shows up as a wrong number and not as a
        // believable 0.
        int n[4] = {-1, -1, -1, -1};
        stats.CalcSceneStatistics(&n[0], &n[1], &n[2], &n[3]);
        return std::vector<int>(n, n + 4);
    };
    // 4 quads three times, 1 quad once.
    EXPECT_EQ(counts(), (std::vector<int>{13, 13, 0, 4}));
    // Hiding the grid of the single quad takes 1 off the quads, 13 to 12, and 1 off the last
    // count, 4 to 3: a hidden grid no longer counts as an instance.
    MainGrid(other)->m_hidden = 1;
    EXPECT_EQ(counts(), (std::vector<int>{12, 12, 0, 3}));
    // With the display class switched off nothing is counted, not even the instances in the last
    // number.
    stats.displayClasses[CEngine::kSplSurfPolygonsGrid].visible = 0;
    EXPECT_EQ(counts(), (std::vector<int>{0, 0, 0, 0}));
    // All four outputs may be null; the check is just that the call returns.
    stats.CalcSceneStatistics(nullptr, nullptr, nullptr, nullptr);
}
