/*
 * Checks what the engine's mouse picks and its rectangle selection do to a whole world: which line
 * comes back, and what happens to the point bytes and whole-line flags of the lines that were hit,
 * missed or hidden. The fixture puts two lines on the same pixels, so one click must both choose
 * which of them to return and still treat the other. A test selects everything, sets the engine's
 * shared state (pickedItem, aiPathLevelFilter or the rectangle corners), picks, and compares the
 * selections. The last test does the same for lights, markers and scene cameras.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "WJEngine2/Curves/CLight.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CMarker.h"
#include "WJEngine2/Curves/CSceneCamera.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/Engine/EngineTestSupport.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Three world lines: a at pixel row 100, b at row 200 (an AI path of number
// 1), c at row 200 too, each of two points at columns 100 and 300.
class CEngineLinePicking : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so a filter or pick result set in one test
    // does not reach the next.
    CEngine engine;
    CCamera top = TopCamera();
    CLine* a = nullptr;
    CLine* b = nullptr;
    CLine* c = nullptr;

    void SetUp() override {
        // The world must be set before the lines, which it creates. The order of creation matters
        // too: b comes before c, and the tests expect b when a click hits both.
        engine.world = new CWorld;
        a = engine.world->CreateNewLine();
        b = engine.world->CreateNewLine();
        c = engine.world->CreateNewLine();
        FillLine(a, {AtPixel(100, 100), AtPixel(300, 100)});
        FillLine(b, {AtPixel(100, 200), AtPixel(300, 200)});
        FillLine(c, {AtPixel(100, 200), AtPixel(300, 200)});
        // b is the line that aiPathLevelFilter can hide: -1 and 2 hide it, 1 and -2 let it
        // through. a and c stay visible under each filter value used here.
        b->aiPath = 1;
        b->aiPathNumber = 1;
    }
    // Sets both levels of selection, so that a cleared value can be told from one the pick left
    // alone. After a mode 2 hit, which only adds, nothing differs from this state.
    void SelectEverything() {
        for (CLine* line : {a, b, c}) {
            line->SelectAllPoints(1);
            line->selected = 1;
        }
    }
};

}  // namespace

// Pixel (100, 200) is the first point of both b and c. b is returned because it comes first, yet
// c's point is selected as well, so the walk over the lines does not stop at the first hit. The
// whole-line flags fall on all three, hit or not.
TEST_F(CEngineLinePicking, PointPickReturnsTheFirstLineHitAndStillPicksTheRest) {
    SelectEverything();
    EXPECT_EQ(engine.PickWorldLinePoint(&top, 100, 200, 1, 1), b);
    EXPECT_EQ(Selection(a), (Bytes{0, 0}));
    EXPECT_EQ(Selection(b), (Bytes{1, 0}));
    EXPECT_EQ(Selection(c), (Bytes{1, 0}));
    for (CLine* line : {a, b, c}) EXPECT_EQ(line->selected, 0);

    // Over nothing, mode 1 leaves no point selected.
    EXPECT_EQ(engine.PickWorldLinePoint(&top, 200, 500, 1, 0), nullptr);
    for (CLine* line : {a, b, c}) EXPECT_EQ(Selection(line), (Bytes{0, 0}));
}

// With pickedItem set, a line that is not that item counts as missed, not as skipped: in mode 1
// its points are still cleared. A picked light therefore makes each line a miss. The whole-line
// flags differ by pick: the point pick clears the flag of the matching line alone, the segment
// pick in mode 1 clears all three, and the line pick clears the points in modes 1 and 2 and then
// sets the flags by the mode.
TEST_F(CEngineLinePicking, APickResultLimitsEveryPickToThatItem) {
    CLight* light = engine.world->CreateNewLight();
    struct Case {
        const char* name;
        void* picked;
        std::function<CLine*()> pick;
        CLine* result;
        Bytes a, b, c;
        int wholeA, wholeB, wholeC;
    } cases[] = {
        {"point, picked c", c, [&] { return engine.PickWorldLinePoint(&top, 100, 200, 1, 0); }, c, {0, 0}, {0, 0},
         {1, 0}, 1, 1, 0},
        {"point, picked light", light, [&] { return engine.PickWorldLinePoint(&top, 100, 200, 1, 0); }, nullptr,
         {0, 0}, {0, 0}, {0, 0}, 1, 1, 1},
        {"point, picked light, mode 2", light, [&] { return engine.PickWorldLinePoint(&top, 100, 200, 2, 0); },
         nullptr, {1, 1}, {1, 1}, {1, 1}, 1, 1, 1},
        {"segment, picked c", c, [&] { return engine.PickWorldLineSegment(&top, 200, 200, 1); }, c, {0, 0}, {0, 0},
         {1, 1}, 0, 0, 0},
        {"line, picked c", c, [&] { return engine.PickWorldLine(&top, 200, 200, 1); }, c, {0, 0}, {0, 0}, {0, 0}, 0,
         0, 1},
        {"line, picked light", light, [&] { return engine.PickWorldLine(&top, 200, 200, 1); }, nullptr, {0, 0},
         {0, 0}, {0, 0}, 0, 0, 0},
        {"line, picked light, mode 2", light, [&] { return engine.PickWorldLine(&top, 200, 200, 2); }, nullptr,
         {0, 0}, {0, 0}, {0, 0}, 1, 1, 1},
    };
    for (const Case& k : cases) {
        SelectEverything();
        // The lambdas capture the engine by reference and run in k.pick() below, so the pick
        // result must be in place before that call.
        engine.pickedItem = k.picked;
        EXPECT_EQ(k.pick(), k.result) << k.name;
        EXPECT_EQ(Selection(a), k.a) << k.name;
        EXPECT_EQ(Selection(b), k.b) << k.name;
        EXPECT_EQ(Selection(c), k.c) << k.name;
        EXPECT_EQ(a->selected, k.wholeA) << k.name;
        EXPECT_EQ(b->selected, k.wholeB) << k.name;
        EXPECT_EQ(c->selected, k.wholeC) << k.name;
    }
}

// The click at (200, 201) is 1 pixel from b and c and 101 from a. In mode 1 a hidden b and a hit b
// both end at 1, so those rows tell them apart by the returned line alone. Mode 3 shows it in the
// flag: b drops to 0 with filter -2 and keeps 1 with filter -1. Mode 5 changes no flag but still
// returns the hit.
TEST_F(CEngineLinePicking, WholeLinePickUnselectsEveryPointInEveryModeAndHonoursTheAIPathFilter) {
    struct Case {
        int mode, filter;
        CLine* result;
        int wholeA, wholeB, wholeC;
    } cases[] = {
        {1, -2, b, 0, 1, 1}, {1, -1, c, 0, 1, 1}, {1, 1, b, 0, 1, 1}, {1, 2, c, 0, 1, 1},
        {2, -2, b, 1, 1, 1}, {3, -2, b, 1, 0, 0}, {3, -1, c, 1, 1, 0}, {5, -2, b, 1, 1, 1},
    };
    for (const Case& k : cases) {
        SelectEverything();
        engine.aiPathLevelFilter = k.filter;
        EXPECT_EQ(engine.PickWorldLine(&top, 200, 201, k.mode), k.result) << k.mode << " " << k.filter;
        // The points are cleared even on the line the filter hides and in mode 5, which leaves the
        // flags alone.
        for (CLine* line : {a, b, c}) EXPECT_EQ(Selection(line), (Bytes{0, 0})) << k.mode << " " << k.filter;
        EXPECT_EQ(a->selected, k.wholeA) << k.mode << " " << k.filter;
        EXPECT_EQ(b->selected, k.wholeB) << k.mode << " " << k.filter;
        EXPECT_EQ(c->selected, k.wholeC) << k.mode << " " << k.filter;
    }
    // Over nothing in mode 1 no line stays selected as a whole but the one
    // the filter hides.
    SelectEverything();
    engine.aiPathLevelFilter = -1;
    EXPECT_EQ(engine.PickWorldLine(&top, 200, 500, 1), nullptr);
    EXPECT_EQ(a->selected, 0);
    EXPECT_EQ(b->selected, 1);
    EXPECT_EQ(c->selected, 0);
}

// Row 102 is 2 pixels from a, near enough for a hit. Mode 1 clears all lines before the ends of
// the span are selected, so a ends at {1, 1} and b at {0, 0}.
TEST_F(CEngineLinePicking, SegmentPickClearsLinesInModeOneAndSelectsTheBoundsOfTheSpanHit) {
    SelectEverything();
    EXPECT_EQ(engine.PickWorldLineSegment(&top, 200, 102, 1), a);
    EXPECT_EQ(Selection(a), (Bytes{1, 1}));
    EXPECT_EQ(Selection(b), (Bytes{0, 0}));
    for (CLine* line : {a, b, c}) EXPECT_EQ(line->selected, 0);

    // Mode 3 unselects only the span hit; the AI-path filter does not apply.
    SelectEverything();
    engine.aiPathLevelFilter = -1;
    // Filter -1 would hide b from a whole-line pick, but here b is still returned. c lies on the
    // same pixels and loses its two points as well, while a, which is missed, keeps its own.
    EXPECT_EQ(engine.PickWorldLineSegment(&top, 200, 200, 3), b);
    EXPECT_EQ(Selection(a), (Bytes{1, 1}));
    EXPECT_EQ(Selection(b), (Bytes{0, 0}));
    EXPECT_EQ(Selection(c), (Bytes{0, 0}));

    // a still has both points selected from the step before, so this shows that a mode 1 miss
    // clears them.
    EXPECT_EQ(engine.PickWorldLineSegment(&top, 200, 500, 1), nullptr);
    for (CLine* line : {a, b, c}) EXPECT_EQ(Selection(line), (Bytes{0, 0}));
}

// The corners are given in reverse order. The area from 50 to 250 takes in the points at column
// 100 and leaves out those at column 300, hence {1, 0}. Were pickedItem obeyed here, c would not
// gain a point.
TEST_F(CEngineLinePicking, RectangleSelectionReachesEveryLineButThoseTheFilterHides) {
    SelectEverything();
    engine.pickedItem = a;  // no pick-result filter here
    engine.aiPathLevelFilter = 3;
    engine.rectangleScreenStart[0] = 250.0f;
    engine.rectangleScreenStart[1] = 250.0f;
    engine.rectangleScreenEnd[0] = 50.0f;
    engine.rectangleScreenEnd[1] = 50.0f;
    EXPECT_EQ(engine.SelectWorldLinePointsInRect(&top, 1), a);
    EXPECT_EQ(Selection(a), (Bytes{1, 0}));
    EXPECT_EQ(Selection(b), (Bytes{1, 1}));  // hidden: unchanged
    EXPECT_EQ(Selection(c), (Bytes{1, 0}));
    // The filter protects b's points but not its whole-line flag, which is cleared like the
    // others.
    for (CLine* line : {a, b, c}) EXPECT_EQ(line->selected, 0);

    // The border is outside.
    engine.rectangleScreenEnd[0] = 100.0f;
    EXPECT_EQ(engine.SelectWorldLinePointsInRect(&top, 1), nullptr);
    EXPECT_EQ(Selection(a), (Bytes{0, 0}));
}

// The point, segment and line picks aim at places on a, so without the null camera they would hit.
// The selection left at 1 shows that they return before mode 1 clears anything.
TEST_F(CEngineLinePicking, MissingCameraWorldOrListsGiveNothing) {
    SelectEverything();
    EXPECT_EQ(engine.PickWorldLinePoint(nullptr, 100, 100, 1, 1), nullptr);
    EXPECT_EQ(engine.SelectWorldLinePointsInRect(nullptr, 1), nullptr);
    EXPECT_EQ(engine.PickWorldLineSegment(nullptr, 200, 100, 1), nullptr);
    EXPECT_EQ(engine.PickWorldLine(nullptr, 200, 100, 1), nullptr);
    EXPECT_EQ(engine.PickLight(nullptr, 100, 100, 1), 0);
    EXPECT_EQ(Selection(a), (Bytes{1, 1}));
    EXPECT_EQ(a->selected, 1);

    CEngine empty;
    EXPECT_EQ(empty.PickWorldLine(&top, 200, 100, 1), nullptr);
    EXPECT_EQ(empty.PickMarker(&top, 200, 100, 1), 0);
    // First there was no world at all; now there is one in which nothing has been created. Both
    // must give null or 0.
    empty.world = new CWorld;
    EXPECT_EQ(empty.PickWorldLinePoint(&top, 100, 100, 1, 0), nullptr);
    EXPECT_EQ(empty.PickLight(&top, 100, 100, 1), 0);
    EXPECT_EQ(empty.PickMarker(&top, 100, 100, 1), 0);
    EXPECT_EQ(empty.PickSceneCamera(&top, 100, 100, 1), 0);
}

TEST_F(CEngineLinePicking, SceneItemPicksApplyTheModeByThePointTest) {
    // Per kind: two items at pixels (100, 100) and (300, 300), both selected.
    // Markers are hit within the 3-pixel window of their position, a light
    // on its marker: 10 pixels each side at this scale; a scene camera on
    // the lines of its symbol, enlarged to 24 pixels across: the lines from
    // the wedge's corners, 12 pixels to each side and above, run back to
    // its position.
    struct Kind {
        const char* name;
        int reach;                               // the farthest offset that hits
        // Handing back the address of the selection byte lets one loop set and read the state of
        // three unrelated types.
        std::function<std::uint8_t*(int)> make;  // makes item i, gives its byte
        std::function<int(int, int, int)> pick;
    };
    // Holds the two items of the current kind in order of creation, so that pickedIndex 0 or 1 can
    // be turned into a pick result.
    std::vector<void*> items;
    auto place = [&](auto* item, int i) {
        item->SetPosition(i == 0 ? AtPixel(100, 100) : AtPixel(300, 300));
        item->m_selected = 1;
        items.push_back(item);
        return &item->m_selected;
    };
    Kind kinds[] = {
        {"light", 10, [&](int i) { return place(engine.world->CreateNewLight(), i); },
         [&](int x, int y, int mode) { return engine.PickLight(&top, x, y, mode); }},
        {"marker", 2, [&](int i) { return place(engine.world->CreateNewMarker(), i); },
         [&](int x, int y, int mode) { return engine.PickMarker(&top, x, y, mode); }},
        {"scene camera", 12, [&](int i) { return place(engine.world->CreateNewSceneCamera(), i); },
         [&](int x, int y, int mode) { return engine.PickSceneCamera(&top, x, y, mode); }},
    };
    // x and y beside the first item move by the kind's reach: -1 and 1 to
    // its edge, 2 just beyond it (one pixel past the reach).
    struct Case {
        // Values up to 2 are steps from the first item, larger ones are pixels. For a light with
        // reach 10, {1, -1} becomes (110, 90), still a hit, and {2, 0} becomes (111, 100), a miss.
        // For a marker with reach 2 the same rows give (102, 98) and (103, 100).
        int x, y, mode, pickedIndex;  // -1 no pick result
        int first, second;            // selection before: 1, 1
    } cases[] = {
        {1, -1, 1, -1, 1, 0}, {2, 0, 1, -1, 0, 0}, {1, -1, 3, -1, 0, 1}, {500, 500, 2, -1, 1, 1},
        {300, 300, 1, 0, 0, 0}, {300, 300, 2, 1, 1, 1},  {100, 100, 1, 1, 0, 0}, {100, 100, 7, -1, 1, 1},
    };
    auto at = [](int offset, int reach) { return offset == 2 ? 100 + reach + 1 : 100 + offset * reach; };
    for (Kind& kind : kinds) {
        items.clear();
        std::uint8_t* first = kind.make(0);
        std::uint8_t* second = kind.make(1);
        // Taken by value because x and y are overwritten with pixels; a reference would spoil the
        // steps for the next kind.
        for (Case k : cases) {
            if (k.x <= 2) {
                k.x = at(k.x, kind.reach);
                k.y = at(k.y, kind.reach);
            }
            *first = *second = 1;
            engine.pickedItem = k.pickedIndex < 0 ? nullptr : items[static_cast<std::size_t>(k.pickedIndex)];
            // The result is 0 on a hit as well as on a miss, so the effect shows in the selection
            // bytes alone.
            EXPECT_EQ(kind.pick(k.x, k.y, k.mode), 0);
            EXPECT_EQ(*first, k.first) << kind.name << " " << k.x << ", " << k.y << " mode " << k.mode;
            EXPECT_EQ(*second, k.second) << kind.name << " " << k.x << ", " << k.y << " mode " << k.mode;
        }
    }
}
