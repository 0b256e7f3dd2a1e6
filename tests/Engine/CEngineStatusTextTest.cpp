/*
 * Checks the text that CEngine::DrawStatusText writes over a view: frame rate, view name, mode and
 * counts, then the labels of blocks, lines, AI paths, markers and joint vertices. A test first
 * fills the world and the engine fields of a StatusEngine, then calls DrawStatusText once and
 * reads back the driver calls that the fake recorded. Positions and strings come from Texts or
 * Labels; colours come from TextColours, which still counts the status line's own texts. In the
 * top view used by most cases, world x shows at pixel 400 + x and world z at 300 - z.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WJEngine2/Curves/CAIPathPoint.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CMarker.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Objects/CJoinVertexSet.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/CWJObjectJoinVertexSet.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldProject.h"
#include "tests/Engine/EngineTestSupport.h"
#include "tests/Engine/EngineWorldSupport.h"
#include "tests/support/FakeDriver.h"

namespace {

// An engine with an empty world on the fake driver, drawing the status line
// of a camera; Texts gives what DrawText drew, one "x y font text" each.
struct StatusEngine {
    FakeDriver fake;
    CEngine engine;
    CCamera camera;
    explicit StatusEngine(CCamera view) : camera(view) {
        ExpectFrameSlots(fake);
        // MarkerColoursAndPoints reads these two slots back: a marker draws a point besides its
        // text.
        fake.Expect(&DriverTable::SetDrawColourAndSize).Expect(&DriverTable::DrawPoint2DCurrentColour);
        engine.driverTable = fake.Table();
        engine.world = new CWorld;
        // The engine points at this struct's own camera, so a StatusEngine has to stay where it
        // was built; a copy would still draw through the first one's camera. Changing the camera
        // in place before drawing works, as BlockLabels does with its x.
        engine.currentCamera = &camera;
    }
    CWorld& World() { return *engine.world; }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        // Argument 2 of DrawText is the string and argument 3 the font, so the font is moved ahead
        // of the text: "3D" at (10, 20) in font 5 becomes "10 20 5 3D".
        for (const FakeDriverCall& call : fake.CallsOf(&DriverTable::DrawText)) {
            texts.push_back(std::to_string(call.Int(0)) + " " + std::to_string(call.Int(1)) + " " +
                            std::to_string(call.Int(3)) + " " + call.Text(2));
        }
        return texts;
    }
    // The texts drawn after the status line's own (frame rate, view name
    // and, in perspective, the counts).
    std::vector<std::string> Labels() const {
        std::vector<std::string> texts = Texts();
        // A perspective view also has the object and polygon counts, hence 4 instead of 2. At
        // least that many texts must have been drawn, or the erase would run past the end. The
        // monopolistic mode line would be one more, so tests that use Labels leave that mode off.
        const int own = camera.GetViewType() == CCamera::kPerspective ? 4 : 2;
        texts.erase(texts.begin(), texts.begin() + own);
        return texts;
    }
    // The colour set before each text, "r g b a".
    std::vector<std::string> TextColours() const {
        std::vector<std::string> colours;
        std::string last;
        // Walks the calls in the order they were made and keeps the latest colour, so entry i here
        // belongs to entry i of Texts. The first label of a top view is therefore at index 2. A
        // text with no colour set before it gives an empty string.
        for (const FakeDriverCall& call : fake.Calls()) {
            if (call.slot == FakeDriver::SlotIndex(&DriverTable::SetDrawColourRGBA)) {
                last = std::to_string(call.Int(0)) + " " + std::to_string(call.Int(1)) + " " +
                       std::to_string(call.Int(2)) + " " + std::to_string(call.Int(3));
            }
            if (call.slot == FakeDriver::SlotIndex(&DriverTable::DrawText)) colours.push_back(last);
        }
        return colours;
    }
};

// A perspective camera at the origin whose view and projection are the
// identity: the world point (x, y, d) with 0 <= d <= 1 shows at pixel
// (401 x + 400, 600 - (301 y + 300)) of an 800 x 600 viewport.
CCamera IdentityPerspective() {
    CCamera camera = PerspectiveCamera();
    camera.SetViewportWidth(800);
    camera.SetViewportHeight(600);
    camera.view.SetIdentity();
    camera.projection.SetIdentity();
    camera.position = P(0, 0, 0);
    // The range test of BlockLabels depends on this: with the camera at x 0 the block lies well
    // within 1000, with the camera at x 5000 it does not.
    camera.farDistance = 1000.0f;
    return camera;
}

CLine* AddLine(CWorld& world, std::initializer_list<CSpaceVertex> points) {
    CLine* line = world.CreateNewLine();
    FillLine(line, points);
    return line;
}

}  // namespace

// The rate has one decimal in a field five wide: 59.96 becomes " 60.0", while 1234.5 needs six
// characters and gets them. Without samples it reads 1.0. View type 9 has no name and reads
// "unknown", modes 1 and 2 give the same mode line, and the counts appear only in the 3D row
// although every row sets them.
TEST(CEngineStatusText, FrameRateViewNameAndModes) {
    struct Row {
        float average;  // 0: no samples
        int viewType;
        int monopolistic;
        std::vector<std::string> texts;
    };
    const Row rows[] = {
        {59.96f, 4, 0, {"10 0 2  60.0 fps ", "10 20 5 Top (x,z)"}},
        {0.0f, 2, 0, {"10 0 2   1.0 fps ", "10 20 5 Front (x,y)"}},
        {0.0f, 3, 1, {"10 0 2   1.0 fps ", "10 20 5 Left (z,y)", "10 50 2 Monopolistic mode"}},
        {0.0f, 9, 0, {"10 0 2   1.0 fps ", "10 20 5 unknown"}},
        {1234.5f,
         1,
         2,
         {"10 0 2 1234.5 fps ", "10 20 5 3D", "10 50 2 Monopolistic mode", "10 35 5 Objects: 12",
          "10 50 5 Polygons: 345"}},
    };
    for (const Row& row : rows) {
        CCamera camera = IdentityPerspective();
        camera.SetViewType(row.viewType);
        StatusEngine s(camera);
        // A single sample is its own average, so the row's value can be compared directly.
        if (row.average != 0.0f) s.engine.AddFrameRateSample(row.average);
        s.engine.monopolisticMode = row.monopolistic;
        s.engine.objectsDrawn = 12;
        s.engine.polygonsDrawn = 345;
        s.engine.DrawStatusText();
        EXPECT_EQ(s.Texts(), row.texts) << row.viewType;
    }
    // Without "RenderStringInfo" nothing at all.
    StatusEngine s(TopCamera());
    s.engine.renderStringInfo = 0;
    s.engine.DrawStatusText();
    // Looks at all the calls and not just the texts: with the switch off not even a colour may be
    // set.
    EXPECT_TRUE(s.fake.Calls().empty());
}

// A block shows its name at the centre and the length of each edge at that edge's middle: the
// corners (-5, -10) and (5, -10) give "10.0 m" at pixel 400, 310. An unloaded block gets these
// labels; a loaded one gets them only with renderBlockContourAlways on, and not while its one
// object is hidden.
TEST(CEngineStatusText, BlockLabels) {
    struct Row {
        const char* name;
        bool perspective;
        std::uint8_t loaded;  // 2: loaded, with its one object hidden
        std::uint8_t contourAlways;
        float cameraX;  // perspective: the camera's x (range test)
        std::vector<std::string> labels;
    };
    // A 10 x 20 block about (0, 0, 0.5) of the perspective camera's space;
    // in the top view its corners lie at pixels 395..405 x 290..310.
    const std::vector<std::string> top = {"400 300 5 blocks/a.wjo", "400 310 2 10.0 m", "405 300 2 20.0 m",
                                          "400 290 2 10.0 m", "395 300 2 20.0 m"};
    const Row rows[] = {
        {"unloaded, top", false, 0, 0, 0, top},
        {"loaded with contours always, top", false, 1, 1, 0, top},
        {"loaded, top", false, 1, 0, 0, {}},
        {"loaded with contours always, its one object hidden, top", false, 2, 1, 0, {}},
        {"perspective, edges outside the viewport", true, 0, 0, 0, {"400 300 5 blocks/a.wjo"}},
        {"perspective, out of range", true, 0, 0, 5000, {}},
    };
    for (const Row& row : rows) {
        StatusEngine s(row.perspective ? IdentityPerspective() : TopCamera());
        s.camera.position.x = row.cameraX;
        s.engine.renderBlockContourAlways = row.contourAlways;
        s.World().project = new CWorldProject;
        ASSERT_EQ(s.World().project->AddWJO("blocks/a.wjo", 1), 1);
        // The value 2 is a case of this table only; the load flag itself is 1 for it.
        s.World().project->SetWJOLoadFlag(0, row.loaded != 0 ? 1 : 0);
        if (row.loaded == 2) {
            // Its one object, hidden as Edit > Hide Selected hides.
            CWJObject* object = s.World().CreateNewWJObject();
            ASSERT_NE(object, nullptr);
            object->m_blockNumber = 0;
            // HideSelected works on the selection, so the object is selected and its flag brought
            // up to date before the call.
            object->m_selectedOwn = 1;
            object->UpdateSelectionFlag();
            s.World().CalcWJObjectNum();
            s.World().HideSelected();
        }
        SBlockBounds* bounds = s.World().project->GetWJOBounds(0);
        ASSERT_NE(bounds, nullptr);
        if (row.perspective) {
            // At 401 pixels a unit, x = 5 lies at pixel 2405, far outside the 800 pixel viewport.
            // The middles of all four edges fall outside in the same way, which leaves the name as
            // the only label.
            bounds->corners[0] = P(-5, -10, 0.5f);
            bounds->corners[1] = P(5, -10, 0.5f);
            bounds->corners[2] = P(5, 10, 0.5f);
            bounds->corners[3] = P(-5, 10, 0.5f);
        } else {
            bounds->corners[0] = P(-5, 0, -10);
            bounds->corners[1] = P(5, 0, -10);
            bounds->corners[2] = P(5, 0, 10);
            bounds->corners[3] = P(-5, 0, 10);
        }
        bounds->UpdateBlockBounds();
        // Assigned after UpdateBlockBounds, so this value stands whatever that call leaves in the
        // centre. The identity camera shows it at 401 * 0 + 400 = 400 and 600 - 300 = 300, where
        // the name is expected.
        if (row.perspective) bounds->centre = P(0, 0, 0.5f);
        s.engine.DrawStatusText();
        EXPECT_EQ(s.Labels(), row.labels) << row.name;
    }
}

// Three points give three lengths, the closing side back to the first point included, and then the
// total 30 + 40 + 50 at the mean of the midpoints; 300 - 13.33 = 286.67 is cut to pixel 286. A
// line of one point still gives a length and a total, both 0.0. Lengths use font 2, totals font 1.
TEST(CEngineStatusText, LineLabelsGiveSegmentsTotalsAndThePreview) {
    StatusEngine s(TopCamera());
    // A 30-40-50 triangle and a one-point line.
    CLine* triangle = AddLine(s.World(), {P(0, 0, 0), P(30, 0, 0), P(30, 0, 40)});
    triangle->infoLine = 1;
    CLine* single = AddLine(s.World(), {P(-100, 0, 0)});
    single->infoLine = 1;
    AddLine(s.World(), {P(0, 0, 0), P(10, 0, 0)});  // not labelled
    // The preview is no line of the world. Its label comes last, at the middle (0, 50) of the
    // stretch, pixel 400, 250, and it has no total.
    s.engine.linePreview = 1;
    s.engine.previewStart = P(0, 0, 0);
    s.engine.previewEnd = P(0, 0, 100);
    s.engine.DrawStatusText();
    // Midpoints (15, 0), (30, 20), (15, 20); their mean (20, 13.33).
    const std::vector<std::string> expected = {
        "415 300 2 30.0", "430 280 2 40.0", "415 280 2 50.0", "420 286 1 120.0",
        "300 300 2  0.0", "300 300 1  0.0", "400 250 2 100.0",
    };
    EXPECT_EQ(s.Labels(), expected);
    // Starts at 2 to pass over the colours of the frame rate and the view name.
    for (std::size_t i = 2; i < s.TextColours().size(); ++i) EXPECT_EQ(s.TextColours()[i], "240 240 240 255");
}

// Both points of the line carry the label. The border kinds 0x15 and 0x21 show neither velocity
// nor record flags, and 0x10 gives " | finish" even with no "start" before it. For 0x01 and 0x02
// the velocity comes first, then curv_traj for record flag 1 and road_fork for flag 2. Filter -2
// shows a path of level 0, filter 3 shows level 3, and filters 2 and -1 hide level 3.
TEST(CEngineStatusText, AIPathLabelsByKindBitsAndLevelFilter) {
    struct Row {
        std::uint32_t kind;
        std::uint32_t recordFlags;
        int level;
        int filter;
        std::string text;  // empty: the line is not labelled
    };
    const Row rows[] = {
        {0x19, 0, 0, -2, "start | finish"},
        {0x15, 3, 0, -2, "border"},
        {0x01, 3, 0, -2, "vel: 80.0 | curv_traj | road_fork"},
        {0x02, 1, 0, -2, "vel: 80.0 | curv_traj"},
        {0x10, 0, 0, -2, " | finish"},
        {0x21, 0, 0, -2, "ring border"},
        {0x01, 0, 3, 3, "vel: 80.0"},
        {0x01, 0, 3, 2, ""},
        {0x01, 0, 3, -1, ""},
    };
    for (const Row& row : rows) {
        StatusEngine s(TopCamera());
        s.engine.aiPathLevelFilter = row.filter;
        CLine* line = AddLine(s.World(), {P(0, 0, 0), P(10, 0, 0)});
        line->aiPath = 1;
        line->aiPathNumber = static_cast<std::uint8_t>(row.level);
        line->aiLineFlags = row.kind;
        // The point records come from this call, so their flags can only be set after it. The test
        // sets no velocity: the 80.0 in the labels is what a new record gives.
        line->AllocateMemForAIPath();
        ASSERT_NE(line->GetAIPathPoint(1), nullptr);
        line->GetAIPathPoint(0)->flags = row.recordFlags;
        line->GetAIPathPoint(1)->flags = row.recordFlags;
        s.engine.DrawStatusText();
        const std::vector<std::string> expected =
            row.text.empty() ? std::vector<std::string>{}
                             : std::vector<std::string>{"400 300 2 " + row.text, "410 300 2 " + row.text};
        EXPECT_EQ(s.Labels(), expected) << std::hex << row.kind << " filter " << row.filter;
        if (!row.text.empty()) {
            EXPECT_EQ(s.TextColours().back(), "70 250 30 1");
        }
    }
}

// The name stands 12 pixels below the marker's point, and a selected marker has its coordinates
// another 12 below: z 5 is pixel 295, so the texts are at 307 and 319. A marker without a level
// passes every filter tried. "chosen" has level 4 and still shows under filters -1 and 3, so
// selection overrides the filter in the top view.
TEST(CEngineStatusText, MarkerLabelsByLevelSelectionAndView) {
    struct Row {
        const char* name;
        int viewType;
        int filter;
        std::vector<std::string> labels;
    };
    // Markers: "free" without level at (10, 0, 0); "level 2" at (20, 0, 0);
    // "chosen" selected at (30, 0, 5).
    const Row rows[] = {
        {"top, all levels", CCamera::kTop, -2,
         {"410 312 1 free", "420 312 1 level 2", "430 307 1 chosen", "430 319 2 30.0, 0.0, 5.0"}},
        {"top, no levels", CCamera::kTop, -1, {"410 312 1 free", "430 307 1 chosen", "430 319 2 30.0, 0.0, 5.0"}},
        {"top, level 3", CCamera::kTop, 3, {"410 312 1 free", "430 307 1 chosen", "430 319 2 30.0, 0.0, 5.0"}},
        {"front shows no selected markers", CCamera::kFront, -2, {"410 312 1 free", "420 312 1 level 2"}},
    };
    for (const Row& row : rows) {
        CCamera camera = TopCamera();
        camera.SetViewType(row.viewType);
        camera.SetScreenOffset(400.0f, 300.0f);
        StatusEngine s(camera);
        s.engine.aiPathLevelFilter = row.filter;
        struct M {
            const char* text;
            CSpaceVertex at;
            std::uint8_t level;
            std::uint8_t selected;
        };
        // Level 0xFF is the value for a marker without a level.
        for (const M& m : {M{"free", P(10, 0, 0), 0xFF, 0}, M{"level 2", P(20, 0, 0), 2, 0},
                           M{"chosen", P(30, 0, 5), 4, 1}}) {
            CMarker* marker = s.World().CreateNewMarker();
            marker->SetShortDescription(m.text);
            *marker->GetPosition() = m.at;
            marker->m_raceNumber = m.level;
            marker->m_selected = m.selected;
        }
        s.engine.DrawStatusText();
        // The unselected markers lie at height 0 and depth 0, so the front
        // view shows them where the top view does.
        EXPECT_EQ(s.Labels(), row.labels) << row.name;
    }
}

TEST(CEngineStatusText, MarkerColoursAndPoints) {
    StatusEngine s(TopCamera());
    CMarker* own = s.World().CreateNewMarker();
    own->SetShortDescription("own");
    own->SetColor(1, 2, 3);
    own->m_colored = 1;
    CMarker* plain = s.World().CreateNewMarker();
    plain->SetShortDescription("plain");
    s.engine.DrawStatusText();
    std::vector<std::string> sizes;
    for (const FakeDriverCall& call : s.fake.CallsOf(&DriverTable::SetDrawColourAndSize)) {
        sizes.push_back(std::to_string(call.values.at(0)) + " " + std::to_string(call.values.at(1)) + " " +
                        std::to_string(call.values.at(2)) + " " + std::to_string(call.Real(1)));
    }
    // Compared in call order: the coloured marker first gets the common colour and then its own,
    // the plain one keeps the common colour, and one more call in 255 10 10 follows although only
    // two points are drawn.
    EXPECT_EQ(sizes, (std::vector<std::string>{"240.000000 220.000000 245.000000 5.000000",
                                               "1.000000 2.000000 3.000000 5.000000",
                                               "240.000000 220.000000 245.000000 5.000000",
                                               "255.000000 10.000000 10.000000 5.000000"}));
    EXPECT_EQ(s.fake.CallsOf(&DriverTable::DrawPoint2DCurrentColour).size(), 2u);
    EXPECT_EQ(s.TextColours()[2], "1 2 3 1");
    EXPECT_EQ(s.TextColours()[3], "240 220 245 1");
}

// Entry p of a set belongs to patch p of the object. SetVertexIndex takes the number to show and
// then the vertex of the grid, so (8, 1) shows "8" at vertex 1, pixel 402, 300. The first three
// sets each have their own colour, and the selected set has another.
TEST(CEngineStatusText, JointVertexLabelsInTheSetColoursSkippingEntriesOutsideTheObject) {
    StatusEngine s(TopCamera());
    CWJObject* object = AddBox(s.World(), 3, P(0, 0, 0), 1);
    CPatch* patch = object->AddNewPatch();
    CPolygonsGrid* grid = patch->CreateCleanPolygonsGrid();
    ASSERT_TRUE(grid->AllocateVertexArrays(2));
    *grid->GetVertex(0) = P(1, 0, 0);
    *grid->GetVertex(1) = P(2, 0, 0);
    object->m_selectionFlag = 1;
    for (const char* name : {"a", "b", "c", "d"}) ASSERT_NE(object->AddNewJoinVertexSet(name), nullptr);
    object->GetJoinVertexSet(0)->GetEntry(0)->SetVertexIndex(7, 0);
    object->GetJoinVertexSet(1)->GetEntry(0)->SetVertexIndex(8, 1);
    object->GetJoinVertexSet(2)->GetEntry(0)->SetVertexIndex(9, 0);
    CWJObjectJoinVertexSet* selected = object->GetJoinVertexSet(3);
    selected->m_selected = 1;
    // Entries as a file may give them: more vertices than the grid has and
    // more patches than the object has.
    ASSERT_TRUE(selected->AllocateMem(3));
    ASSERT_TRUE(selected->GetEntry(0)->AllocateMem(6));
    ASSERT_TRUE(selected->GetEntry(2)->AllocateMem(2));
    // Of these three only the 4 may show: vertex 5 is beyond the grid's two vertices, and entry 2
    // has no patch. The other two must be passed over without reading outside the arrays.
    selected->GetEntry(0)->SetVertexIndex(4, 1);
    selected->GetEntry(0)->SetVertexIndex(5, 5);
    selected->GetEntry(2)->SetVertexIndex(6, 0);
    s.engine.DrawStatusText();
    EXPECT_EQ(s.Labels(), (std::vector<std::string>{"401 300 1 7", "402 300 1 8", "401 300 1 9", "402 300 1 4"}));
    const std::vector<std::string> colours = s.TextColours();
    EXPECT_EQ(std::vector<std::string>(colours.begin() + 2, colours.end()),
              (std::vector<std::string>{"210 240 50 255", "210 240 180 255", "250 4 210 255", "255 10 10 1"}));
}
