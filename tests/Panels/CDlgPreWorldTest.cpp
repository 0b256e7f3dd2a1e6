// The PreWorld panel on the main frame: drawing and closing contours, the
// first block press, turning and dragging stamps, the count boxes' commit,
// deleting with items held in several slots, the pick rules and items
// deleted elsewhere.
#include "WJEdit2/Panels/CDlgPreWorld.h"

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CPreWorld.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FieldCommit.h"
#include "platform/ui/MessageBox.h"
#include "platform/win32/MessageBox.h"
#include "tests/Panels/ToolPanelFixture.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/textctrl.h>

#include <cmath>

namespace {

using Words = std::vector<std::int32_t>;
using T = CDlgCommonToolBar;
// Used to wrap the measured turn to half a circle and to convert it from radians to degrees.
constexpr float kPi = 3.14159265358979f;

// Works on the contours, splines and stamps kept in the engine's pre-world. The run state tells
// what the panel is doing: 1 idle, 3 drawing a contour, 4 placing a new stamp, and 5, 7 or 8 after
// a spline, a contour or a stamp has been picked.
class PreWorldPanelTest : public ToolPanelTest<CDlgPreWorld, 2> {
protected:
    void SetUp() override {
        ToolPanelTest::SetUp();
        if (HasFatalFailure()) return;
        m_preWorld = m_engine->GetPreWorld();
        ASSERT_NE(m_preWorld, nullptr);
        // The front view maps (x, y, z) to pixel (400 + 20 x, 300 - 20 y).
        CCamera* front = m_doc->GetCamera(2);
        front->SetViewportWidth(800);
        front->SetViewportHeight(600);
        front->SetScaleX(20.0f);
        front->SetScaleY(20.0f);
        front->SetScreenOffset(400.0f, 300.0f);
        m_container->ShowPanel(2, 1);
        // Outside a drawing run the panel gets its clicks as a user brings it
        // up on an item: through "auto toggle necessary dialog".
        m_doc->m_nAutoToggleDialog = 1;
    }
    void Click(wxPoint pixel) {
        ViewPress(win32::MK_LBUTTON, pixel.x, pixel.y);
        ViewRelease(0, pixel.x, pixel.y);
    }
    wxTextCtrl* Box(int id) const { return Control<wxTextCtrl>(id); }
    // Evenly spaced points with both ends included: from -6 to 6 with 4 points gives -6, -2, 2 and
    // 6. It needs at least 2 points, because the step divides by points - 1.
    static std::vector<CSpaceVertex> AlongX(float from, float to, float z, int points) {
        std::vector<CSpaceVertex> list;
        for (int i = 0; i < points; ++i)
            list.push_back(WorldPoint(from + (to - from) * static_cast<float>(i) / static_cast<float>(points - 1), 0.0f, z));
        return list;
    }
    static int Count(const CPreWorldSpline* s) { return s != nullptr ? s->CalcSplineNum() : 0; }

    CPreWorld* m_preWorld = nullptr;
};

TEST_F(PreWorldPanelTest, ApplyClosesContoursToAnOddCountAndCancelDeletesWhatIsDrawn) {
    // Four clicks become 5 points and two become 3, the added point lying on the first. Five is
    // odd already, so the count stays 5 and the last point ends up on the first.
    const struct {
        int clicks;
        int points;
    } cases[] = {{4, 5}, {5, 5}, {2, 3}};
    for (const auto& c : cases) {
        Press(CDlgPreWorld::kNewContour);
        ASSERT_EQ(m_panel->GetRunState(), 3);
        CLine* line = m_panel->GetContourLine();
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->toolMark, 1);
        // The clicks zigzag between y 0 and y 3, so that neighbouring points stay apart: (0, 0),
        // (1, 3), (2, 0), (3, 3).
        for (int i = 0; i < c.clicks; ++i) Click(Pixel(static_cast<float>(i), static_cast<float>(i % 2) * 3.0f));
        ASSERT_EQ(line->GetPointNum(), c.clicks) << c.clicks;
        Press(CDlgPreWorld::kApplyEdit);
        ASSERT_EQ(line->GetPointNum(), c.points) << c.clicks;
        const CSpaceVertex* first = line->GetPoint(0);
        const CSpaceVertex* last = line->GetPoint(c.points - 1);
        // Compared exactly, without a tolerance: the closing point has to match the first one to
        // the bit.
        EXPECT_EQ(last->x, first->x) << c.clicks;
        EXPECT_EQ(last->y, first->y) << c.clicks;
        EXPECT_EQ(last->z, first->z) << c.clicks;
        EXPECT_EQ(line->closed, 1);
        EXPECT_EQ(line->toolMark, 0);
        EXPECT_EQ(m_panel->GetRunState(), 1);
        // The panel lets go of the contour, but the pre-world keeps it. That is why line can still
        // be read here and why three contours are counted after the loop.
        EXPECT_EQ(m_panel->GetContour(), nullptr);
        EXPECT_EQ(ButtonWords(), (Words{0, 0, 0, 2, 2, 2, 2}));
    }
    EXPECT_EQ(m_preWorld->GetClosedContourList()->CalcClosedContourNum(), 3);

    Press(CDlgPreWorld::kNewSpline);
    ASSERT_NE(m_panel->GetSplineLine(), nullptr);
    EXPECT_EQ(m_panel->GetSplineLine()->curveType, CLine::kBezier);
    Click(Pixel(0.0f, 0.0f));
    Click(Pixel(4.0f, 1.0f));
    EXPECT_EQ(m_panel->GetSplineLine()->GetPointNum(), 2);
    EXPECT_EQ(m_engine->preWorldPreview, 1);
    // Cancel deletes the whole spline and not just its points, and it switches the engine's
    // preview flag off again.
    Press(CDlgPreWorld::kCancelEdit);
    EXPECT_EQ(m_preWorld->GetSplineList(), nullptr);
    EXPECT_EQ(m_panel->GetSpline(), nullptr);
    EXPECT_EQ(m_engine->preWorldPreview, 0);
    EXPECT_EQ(m_panel->GetRunState(), 1);

    // A perspective click finds no position: nothing is appended.
    Press(CDlgPreWorld::kNewSpline);
    // The view is switched after the run has been opened, so it is the click that fails to give a
    // position and not the button.
    m_doc->m_nActiveViewport = 4;
    ASSERT_EQ(m_doc->GetCamera(4)->GetViewType(), CCamera::kPerspective);
    Click(wxPoint(100, 100));
    EXPECT_EQ(m_panel->GetSplineLine()->GetPointNum(), 0);
}

TEST_F(PreWorldPanelTest, FirstBlocksPressUsesTheDefaultsLaterPressesTheBoxes) {
    // The points lie at x -6, -2, 2 and 6, so the click at x 1 falls on the middle segment.
    AddPreWorldSpline(*m_preWorld, AlongX(-6.0f, 6.0f, 0.0f, 4));
    SetCommonPressed({T::kSelectObject, T::kObjectMode});
    Click(Pixel(1.0f, 0.0f));
    ASSERT_EQ(m_panel->GetRunState(), 5);
    CPreWorldSpline* spline = m_panel->GetSpline();
    ASSERT_NE(spline, nullptr);
    EXPECT_FALSE(Box(1065)->IsEnabled());
    // Every box gets 3, a value that none of the defaults below has, so a box read by mistake
    // would show. The boxes are still greyed, because the spline has no blocks yet.
    for (int id : {1065, 1070, 1066, 1067, 1068, 1069}) Box(id)->ChangeValue("3");
    Press(CDlgPreWorld::kSplineBlocks);
    const CPreWorldSplineBlock* block = spline->GetSplBlocks();
    ASSERT_NE(block, nullptr);
    EXPECT_FLOAT_EQ(block->length, 60.0f);
    EXPECT_FLOAT_EQ(block->width, 15.0f);
    EXPECT_EQ(block->regionsAcross, 1);
    EXPECT_EQ(block->regionsAlong, 4);
    EXPECT_EQ(block->polygonsWidth, 8);
    EXPECT_EQ(block->polygonsHeight, 8);
    EXPECT_TRUE(Box(1065)->IsEnabled());
    // The press also refills the boxes from the new blocks: the 3 typed here has given way to 4.
    EXPECT_EQ(Box(1066)->GetValue(), "4");

    Box(1065)->ChangeValue("30");
    Box(1067)->ChangeValue("2");
    // The boxes are read by the press itself, with no commit of the fields before it.
    Press(CDlgPreWorld::kSplineBlocks);
    // Fetched again, because the press may have rebuilt the blocks and the old pointer must not be
    // relied on.
    block = spline->GetSplBlocks();
    ASSERT_NE(block, nullptr);
    EXPECT_FLOAT_EQ(block->length, 30.0f);
    EXPECT_EQ(block->regionsAcross, 2);
}

TEST_F(PreWorldPanelTest, WheelNotchTurnsAStampFifteenDegreesAboutItsCornerAndTheViewNormal) {
    Press(CDlgPreWorld::kNewStamp);
    ASSERT_EQ(m_panel->GetRunState(), 4);
    CPreWorldQuadStamp* stamp = m_panel->GetStamp();
    CLine* outline = m_panel->GetStampOutline();
    ASSERT_NE(outline, nullptr);
    ASSERT_EQ(outline->GetPointNum(), 5);
    EXPECT_EQ(ButtonWords(), (Words{0, 0, 1, 2, 0, 0, 2}));
    EXPECT_FLOAT_EQ(stamp->width, 30.0f);
    EXPECT_EQ(stamp->polygonsWidth, 8);
    EXPECT_NEAR(stamp->corner.x, 0.0f, 1e-4f);
    EXPECT_NEAR(stamp->corner.z, 0.0f, 1e-4f);
    // Copied by value, as are the outline points below, because the wheel changes the stamp in
    // place.
    const CSpaceVertex corner = stamp->corner;
    std::vector<CSpaceVertex> before;
    for (int i = 0; i < 5; ++i) before.push_back(*outline->GetPoint(i));
    // One notch of a mouse wheel is 120.
    ViewWheel(0, 120, 400, 300);
    for (int i = 0; i < 5; ++i) {
        const CSpaceVertex& was = before[static_cast<std::size_t>(i)];
        const CSpaceVertex& now = *outline->GetPoint(i);
        // In the top view the turn is about the vertical axis, so heights stay the same.
        EXPECT_NEAR(now.y, was.y, 1e-4f) << i;
        const float r0 = std::hypot(was.x - corner.x, was.z - corner.z);
        const float r1 = std::hypot(now.x - corner.x, now.z - corner.z);
        // An unchanged distance to the corner shows that the corner is the centre of the turn.
        EXPECT_NEAR(r1, r0, 1e-3f) << i;
        // Points on the corner itself have no direction to compare. In the closed five-point
        // outline these are the first and the last.
        if (r0 < 1e-3f) continue;
        const float turned = std::atan2(now.z - corner.z, now.x - corner.x) - std::atan2(was.z - corner.z, was.x - corner.x);
        // Wraps the difference into half a circle either way. A turn from 175 to -170 degrees
        // comes out of the subtraction as -345, which remainder brings back to 15.
        const float degrees = std::remainder(turned, 2.0f * kPi) * 180.0f / kPi;
        EXPECT_NEAR(std::fabs(degrees), 15.0f, 1e-3f) << i;
    }
}

TEST_F(PreWorldPanelTest, StampDraggedInTheFrontViewTurnsAboutItsMovedCorner) {
    // Chosen before the stamp is made, so that the stamp and the moves that follow belong to the
    // front view.
    m_doc->m_nActiveViewport = 2;
    Press(CDlgPreWorld::kNewStamp);
    CPreWorldQuadStamp* stamp = m_panel->GetStamp();
    CLine* outline = m_panel->GetStampOutline();
    ASSERT_NE(outline, nullptr);
    const CSpaceVertex start = stamp->corner;
    // 40 pixels right and 20 up: two units along x and one along y.
    ViewMove(win32::MK_LBUTTON, 400, 300, 40, -20);
    EXPECT_NEAR(stamp->corner.x - start.x, 2.0f, 1e-4f);
    EXPECT_NEAR(stamp->corner.y - start.y, 1.0f, 1e-4f);
    // The outline is a line of its own, so its first point must be moved together with the stamp's
    // corner.
    EXPECT_NEAR(outline->GetPoint(0)->x, stamp->corner.x, 1e-4f);
    EXPECT_NEAR(outline->GetPoint(0)->y, stamp->corner.y, 1e-4f);
    // The point opposite the corner, copied after the drag and before the turn. It has to move
    // when the stamp turns.
    const CSpaceVertex far = *outline->GetPoint(2);
    ViewWheel(0, 120, 400, 300);
    // The first point lies on the centre of the turn and so stays put. A centre kept from before
    // the drag would swing it away from the corner.
    EXPECT_NEAR(outline->GetPoint(0)->x, stamp->corner.x, 1e-4f);
    EXPECT_NEAR(outline->GetPoint(0)->y, stamp->corner.y, 1e-4f);
    EXPECT_NEAR(outline->GetPoint(0)->z, stamp->corner.z, 1e-4f);
    EXPECT_GT(std::fabs(outline->GetPoint(2)->x - far.x) + std::fabs(outline->GetPoint(2)->y - far.y), 0.1f);
}

TEST_F(PreWorldPanelTest, CountBoxActsOnceAtItsCommitAndRefusesZero) {
    // The last argument gives the spline two blocks, so the tests below see whether a commit
    // reaches both.
    AddPreWorldSpline(*m_preWorld, AlongX(-6.0f, 6.0f, 0.0f, 4), 2);
    SetCommonPressed({T::kSelectObject, T::kObjectMode});
    Click(Pixel(1.0f, 0.0f));
    CPreWorldSpline* spline = m_panel->GetSpline();
    ASSERT_NE(spline, nullptr);
    // Walks the blocks afresh at each call, so no block pointer is kept across a commit that might
    // replace them.
    const auto along = [spline] {
        std::vector<int> values;
        for (CPreWorldSplineBlock* b = spline->GetSplBlocks(); b != nullptr; b = b->GetNext())
            values.push_back(b->regionsAlong);
        return values;
    };
    ASSERT_EQ(along(), (std::vector<int>{4, 4}));
    wxTextCtrl* box = Box(1066);
    ASSERT_TRUE(box->IsEnabled());
    // SetValue sends text events as typing does, which ChangeValue would not. The 1 on the way to
    // 10 must not be acted on.
    box->SetValue("1");
    box->SetValue("10");
    EXPECT_EQ(along(), (std::vector<int>{4, 4})) << "typing alone changes nothing";
    ASSERT_TRUE(ui::CommitField(*box));
    EXPECT_EQ(along(), (std::vector<int>{10, 10}));

    MessageBoxScript boxes;
    boxes.Answer(win32::IDOK);
    box->SetValue("0");
    ui::CommitField(*box);
    ASSERT_TRUE(PumpUntil([&] { return !boxes.Boxes().empty(); }));
    // Gives a second message the chance to appear, so that the count of 1 below really means one.
    PumpPending();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Value must be, more or equal 1");
    EXPECT_EQ(boxes.Boxes()[0].caption, "Error");
    // A refused value leaves no trace: the blocks, the box and the panel's own field all stand at
    // 10 again.
    EXPECT_EQ(along(), (std::vector<int>{10, 10}));
    EXPECT_EQ(box->GetValue(), "10");
    EXPECT_EQ(m_panel->m_nRegionsAlong, 10);
}

TEST_F(PreWorldPanelTest, DeleteAsksForEveryHeldItemAndDeletesOnlyThePickedKind) {
    CPreWorldSpline* spline = AddPreWorldSpline(*m_preWorld, AlongX(-6.0f, 6.0f, 0.0f, 4));
    // Has its corner at x 2, z 5 and sides of 4, so its left edge runs from z 5 to z 9 and the
    // click at z 7 meets the middle of it.
    CPreWorldQuadStamp* stamp = AddPreWorldStamp(*m_preWorld, WorldPoint(2.0f, 0.0f, 5.0f), 4.0f, 4.0f);
    SetCommonPressed({T::kSelectObject, T::kObjectMode});
    Click(Pixel(2.0f, 7.0f));  // the stamp's left edge
    ASSERT_EQ(m_panel->GetStamp(), stamp);
    ASSERT_EQ(m_panel->GetRunState(), 8);
    // Picking the spline does not let go of the stamp. Each kind has its own slot, and the run
    // state follows the latest pick.
    Click(Pixel(1.0f, 0.0f));
    ASSERT_EQ(m_panel->GetSpline(), spline);
    ASSERT_EQ(m_panel->GetStamp(), stamp);
    ASSERT_EQ(m_panel->GetRunState(), 5);
    MessageBoxScript boxes;
    // One answer for each held item, because both are asked about in turn.
    boxes.Answer(win32::IDOK);
    boxes.Answer(win32::IDOK);
    Press(CDlgPreWorld::kDelete);
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Delete spline?");
    EXPECT_EQ(boxes.Boxes()[1].text, "Delete stamp?");
    EXPECT_EQ(boxes.Boxes()[1].caption, "Warning");
    // Both questions were answered with OK, yet the stamp stays: the spline was the latest pick,
    // and so its kind is the one deleted.
    EXPECT_EQ(m_preWorld->GetSplineList(), nullptr);
    EXPECT_EQ(m_preWorld->GetQuadStampList(), stamp);
    EXPECT_EQ(m_panel->GetSpline(), nullptr);
}

TEST_F(PreWorldPanelTest, PicksFollowTheCommonPage) {
    CPreWorldSpline* spline = AddPreWorldSpline(*m_preWorld, AlongX(-6.0f, 6.0f, 0.0f, 4));
    // A triangle whose fourth point repeats the first to close it. Its lower side runs along z 6,
    // where the contour case clicks.
    CPreWorldClosedContour* contour =
        AddPreWorldContour(*m_preWorld, {WorldPoint(-4.0f, 0.0f, 6.0f), WorldPoint(4.0f, 0.0f, 6.0f),
                                         WorldPoint(0.0f, 0.0f, 9.0f), WorldPoint(-4.0f, 0.0f, 6.0f)});
    // Its left edge runs from z -8 to z -4 at x 2, so the stamp case clicks the middle of it at z
    // -6.
    CPreWorldQuadStamp* stamp = AddPreWorldStamp(*m_preWorld, WorldPoint(2.0f, 0.0f, -8.0f), 4.0f, 4.0f);
    // The spline is reached in three modes: by its point at x -2, by a segment and by its whole
    // line. The last three cases must pick nothing, two of them although they click right on the
    // spline.
    const struct {
        const char* what;
        std::set<int> pressed;
        wxPoint at;
        int state;
        const void* held;
    } cases[] = {
        {"spline point", {T::kSelectObject, T::kVertexMode}, Pixel(-2.0f, 0.0f), 5, spline},
        {"spline segment", {T::kSelectObject, T::kPolygonMode}, Pixel(1.0f, 0.0f), 5, spline},
        {"spline line", {T::kSelectObject, T::kObjectMode}, Pixel(1.0f, 0.0f), 5, spline},
        {"contour line", {T::kSelectObject, T::kObjectMode}, Pixel(0.0f, 6.0f), 7, contour},
        {"stamp line", {T::kSelectObject, T::kObjectMode}, Pixel(2.0f, -6.0f), 8, stamp},
        {"beside everything", {T::kSelectObject, T::kObjectMode}, Pixel(0.0f, -3.0f), 1, nullptr},
        {"square region", {T::kSelectObject, T::kSelectSquareRegion}, Pixel(1.0f, 0.0f), 1, nullptr},
        {"nothing pressed", {}, Pixel(1.0f, 0.0f), 1, nullptr},
    };
    for (const auto& c : cases) {
        // Start from nothing held.
        SetCommonPressed({T::kSelectObject, T::kObjectMode});
        // Lies beside every item, so this click lets go of what the previous case picked. The
        // common buttons are set first, because that case may have left them in a mode that
        // doesn't pick.
        Click(Pixel(0.0f, -3.0f));
        ASSERT_EQ(m_panel->GetRunState(), 1) << c.what;
        SetCommonPressed(c.pressed);
        Click(c.at);
        EXPECT_EQ(m_panel->GetRunState(), c.state) << c.what;
        // The three items have unrelated types, so each is turned into a plain pointer to be
        // compared with the expected one. The expected state selects which slot is read.
        const void* held = c.state == 5   ? static_cast<const void*>(m_panel->GetSpline())
                           : c.state == 7 ? static_cast<const void*>(m_panel->GetContour())
                           : c.state == 8 ? static_cast<const void*>(m_panel->GetStamp())
                                          : nullptr;
        EXPECT_EQ(held, c.held) << c.what;
        if (c.held == nullptr) {
            EXPECT_EQ(ButtonWords(), (Words{0, 0, 0, 2, 2, 2, 2})) << c.what;
            EXPECT_EQ(m_panel->GetSpline(), nullptr) << c.what;
            EXPECT_EQ(m_panel->GetStamp(), nullptr) << c.what;
        } else {
            // The last button is greyed with nothing held and becomes ready once an item has been
            // picked.
            EXPECT_EQ(ButtonWords()[6], 0) << c.what;
        }
    }
}

TEST_F(PreWorldPanelTest, ItemsDeletedElsewhereOrWithTheDocumentAreDropped) {
    Press(CDlgPreWorld::kNewStamp);
    CPreWorldQuadStamp* stamp = m_panel->GetStamp();
    ASSERT_NE(stamp, nullptr);
    // Deleted through the pre-world and not through the panel, which still holds the stamp and its
    // outline and must drop both.
    m_preWorld->DeleteQuadStamp(stamp);
    EXPECT_EQ(m_panel->GetStamp(), nullptr);
    EXPECT_EQ(m_panel->GetStampOutline(), nullptr);
    // The wheel, the drag and the click arrive when the stamp is already gone. They must find
    // nothing to act on and leave the panel able to start a new contour.
    ViewWheel(0, 120, 400, 300);
    ViewMove(win32::MK_LBUTTON, 400, 300, 10, 10);
    Click(Pixel(1.0f, 1.0f));
    Press(CDlgPreWorld::kNewContour);
    Click(Pixel(1.0f, 1.0f));
    ASSERT_NE(m_panel->GetContourLine(), nullptr);

    // The document going while a contour is drawn: nothing is held after.
    m_main->SetActiveDocument(nullptr);
    EXPECT_EQ(m_panel->GetContour(), nullptr);
    EXPECT_EQ(m_panel->GetContourLine(), nullptr);
}

}  // namespace
