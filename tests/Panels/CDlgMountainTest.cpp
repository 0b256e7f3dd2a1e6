// The Mountain panel on the main frame: the contour clicks, the fractal and
// colour-map builds, apply and cancel, the fields and trackbars.
#include "WJEdit2/Panels/CDlgMountain.h"

#include "WJEdit2/2DModeller/CDlg2DModeller.h"
#include "WJEngine2/2DEngine/C2DMEngine.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CMountain.h"
#include "platform/ui/DataExchange.h"
#include "tests/Panels/ToolPanelFixture.h"
#include "platform/win32/MessageBox.h"
#include "tests/support/ui/ModalDriver.h"

namespace {

using Words = std::vector<std::int32_t>;

// The tests work the mountain tool as a user would, with buttons, view clicks and typed fields,
// then read the panel's run state, its button words and the world's own lists. The path is fixed:
// the contour button gives run state 2, the fourth click closes the contour at 3, a fractal build
// gives 5 or a colour map 4, and apply or cancel returns to 1. A build needs both a closed contour
// and a selected quad. The world is shared by all steps of a test, so the counts of lines, objects
// and mountains show what a step left behind.
class MountainPanelTest : public ToolPanelTest<CDlgMountain, 13> {
protected:
    void SetUp() override {
        ToolPanelTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so this check stops
        // the rest from using what the base could not build.
        if (HasFatalFailure()) return;
        // Flat 8 x 8 terrain over (0..8, 0..8), wholly selected: the
        // mountain rises from the selected quads.
        m_terrain = Shown(AddFlatGridObject(*m_engine->world, 8, 0.0f, 0.0f, 0.0f));
        ASSERT_NE(m_terrain, nullptr);
        m_terrain->GetPatch(0)->SetSelected(1);
        m_container->ShowPanel(13, 1);
    }
    void Click(wxPoint pixel) {
        ViewPress(win32::MK_LBUTTON, pixel.x, pixel.y);
        ViewRelease(0, pixel.x, pixel.y);
    }
    // Draws a 4 by 4 square in the middle of the 8 by 8 terrain, 2 units from each border. The run
    // state is checked at both ends because every build starts from 3. A failed assertion leaves
    // only this helper, and the calling test goes on, marked as failed.
    void Contour() {
        Press(CDlgMountain::kContour);
        ASSERT_EQ(m_panel->GetRunState(), 2);
        for (wxPoint p : {Pixel(2, 2), Pixel(6, 2), Pixel(6, 6), Pixel(2, 6)}) Click(p);
        ASSERT_EQ(m_panel->GetRunState(), 3);
    }
    // Counts all lines in the world, not just the panel's. The tests add no other lines, so 1
    // means the contour exists and 0 that it was removed.
    int Lines() const {
        int count = 0;
        for (CLine* line = m_engine->world->GetLineList(); line != nullptr; line = line->GetNext()) ++count;
        return count;
    }
    // The terrain counts too: 1 is the terrain alone, 2 the terrain with one mountain.
    int Objects() const { return m_engine->world->GetWJObjectNum(); }
    // Gives the head of the list, or null when there is none. It stands for the run's own mountain
    // only while the world holds a single one.
    CMountain* Mountain() const { return m_engine->world->GetMountainList(); }
    CDlg2DModeller* Modeller() const { return m_main->m_p2DModeller; }

    CWJObject* m_terrain = nullptr;
};

TEST_F(MountainPanelTest, TheFourthClickClosesTheContour) {
    Press(CDlgMountain::kContour);
    EXPECT_EQ(m_container->GetToolMode(), 2);
    // A word of 0 is a usable button, 1 the pressed one and 2 a disabled one. The builds stay
    // disabled until the contour is closed.
    EXPECT_EQ(ButtonWords(), (Words{1, 2, 2, 2, 2, 0, 0}));
    CLine* first = m_panel->GetContour();
    ASSERT_NE(first, nullptr);
    Click(Pixel(1, 1));
    // Pressing the button again discards the unfinished contour.
    Press(CDlgMountain::kContour);
    // One line, neither two nor none: the press removes the old contour and starts a new one at
    // once, so the pointer has to be fetched again.
    EXPECT_EQ(Lines(), 1);
    CLine* contour = m_panel->GetContour();
    EXPECT_EQ(contour->toolMark, 1);
    for (wxPoint p : {Pixel(2, 2), Pixel(6, 2), Pixel(6, 6)}) Click(p);
    EXPECT_EQ(m_panel->GetRunState(), 2);
    EXPECT_EQ(m_engine->linePreview, 1);
    Click(Pixel(2, 6));
    // Four clicks give five points, because closing repeats the first one: point 4 lies on point
    // 0. Point 2 is the third click at (6, 6), so its x of 6 also checks the way from pixel to
    // world.
    ASSERT_EQ(contour->GetPointNum(), 5);
    EXPECT_FLOAT_EQ(contour->GetPoint(4)->x, contour->GetPoint(0)->x);
    EXPECT_FLOAT_EQ(contour->GetPoint(4)->z, contour->GetPoint(0)->z);
    EXPECT_FLOAT_EQ(contour->GetPoint(2)->x, 6.0f);
    EXPECT_EQ(m_panel->GetRunState(), 3);
    EXPECT_EQ(m_engine->linePreview, 0);
    EXPECT_EQ(ButtonWords(), (Words{0, 0, 0, 2, 0, 0, 0}));
}

TEST_F(MountainPanelTest, AFractalIsRebuiltInPlaceAndCancelRemovesItWithTheContour) {
    Contour();
    Press(CDlgMountain::kFractal);
    EXPECT_EQ(m_panel->GetRunState(), 5);
    EXPECT_EQ(m_panel->GetMountainKey(), 1);
    ASSERT_NE(Mountain(), nullptr);
    CWJObject* built = Mountain()->m_object;
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(Objects(), 2);
    for (int id : {1171, 1175, 1173, 1177, 1009, 1180}) EXPECT_TRUE(Control(id)->IsEnabled()) << id;

    Type(1171, "8");
    EXPECT_EQ(Objects(), 2) << "the width rebuilt the mountain in place";
    // Only the presence of an object is required, not the earlier pointer, so a rebuild may put a
    // new object in the same mountain. The number must stay 1, as it was the panel's key before
    // the rebuild.
    EXPECT_NE(Mountain()->m_object, nullptr);
    EXPECT_TRUE(HasRenderSets(Mountain()->m_object)) << "the rebuilt mountain is drawn while edited";
    EXPECT_EQ(Mountain()->m_mountainNum, 1);

    Press(CToolPanel::kCancel);
    EXPECT_EQ(Mountain(), nullptr);
    EXPECT_EQ(Objects(), 1);
    EXPECT_EQ(Lines(), 0);
    EXPECT_EQ(m_panel->GetContour(), nullptr);
    EXPECT_EQ(m_panel->GetRunState(), 1);
    EXPECT_EQ(ButtonWords(), (Words{0, 2, 2, 2, 2, 0, 0}));
}

// With nothing selected the mountain has no base: the build is refused with
// a message, nothing is added, hidden or shown, and the closed contour stays
// so that the user selects the quads and builds again.
TEST_F(MountainPanelTest, WithoutASelectedQuadTheBuildIsRefusedAndTheContourKept) {
    // Cleared before the contour is drawn: drawing works without a selection, and only the build
    // asks for it.
    m_terrain->GetPatch(0)->SetSelected(0);
    Contour();
    const std::vector<int> hidden = HiddenFlags(m_terrain);
    C2DMEngine* modeller = m_doc->m_p2DMEngine;
    ASSERT_NE(modeller, nullptr);
    // A colour-map build resizes the modeller's background, so the old size is kept to show that
    // the refusal comes before that step.
    const std::int32_t background[2] = {modeller->m_backgroundWidth, modeller->m_backgroundHeight};
    for (int button : {CDlgMountain::kFractal, CDlgMountain::kColorMap}) {
        // Resets the flag so that a change noted while drawing the contour cannot be taken for one
        // made by this press.
        m_doc->Modify(false);
        MessageBoxScript boxes;
        // The answer must be queued before the press, because the box opens and closes inside it.
        // A new script for each button keeps the count of boxes at one.
        boxes.Answer(win32::IDOK);
        Press(button);
        ASSERT_EQ(boxes.Boxes().size(), 1u) << button;
        EXPECT_EQ(boxes.Boxes()[0].text, CDlgMountain::kNoBaseMessage);
        EXPECT_EQ(boxes.Boxes()[0].caption, "Warning");
        EXPECT_EQ(Objects(), 1) << button;
        EXPECT_EQ(Mountain(), nullptr) << button;
        EXPECT_EQ(HiddenFlags(m_terrain), hidden) << button;
        EXPECT_FALSE(m_doc->IsModified()) << button;
        EXPECT_FALSE(Modeller()->IsShown()) << button;
        EXPECT_EQ(modeller->m_backgroundWidth, background[0]) << button;
        EXPECT_EQ(modeller->m_backgroundHeight, background[1]) << button;
        // Staying at 3 matters to the loop as well: the second button is tried on the same closed
        // contour without drawing it again.
        EXPECT_EQ(m_panel->GetRunState(), 3) << button;
        EXPECT_EQ(ButtonWords(), (Words{0, 0, 0, 2, 0, 0, 0})) << button;
        EXPECT_EQ(Lines(), 1) << button;
    }

    // Selected now, the same contour builds the mountain.
    m_terrain->GetPatch(0)->SetSelected(1);
    Press(CDlgMountain::kFractal);
    ASSERT_NE(Mountain(), nullptr);
    EXPECT_GT(Mountain()->m_object->GetPatch(0)->GetPolygonsGrid()->GetPolygonNum(), 0);
    EXPECT_EQ(m_panel->GetRunState(), 5);
    Press(CToolPanel::kApply);
    EXPECT_EQ(Objects(), 2);
    EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(MountainPanelTest, ApplyKeepsTheMountainAndDropsTheContour) {
    Contour();
    Press(CDlgMountain::kFractal);
    Press(CToolPanel::kApply);
    ASSERT_NE(Mountain(), nullptr);
    EXPECT_EQ(Objects(), 2);
    EXPECT_EQ(Lines(), 0);
    EXPECT_EQ(m_panel->GetRunState(), 1);
    EXPECT_TRUE(m_doc->IsModified());
}

// The count is a method of the list's head, so an empty list has to be handled here and gives 0.
int MountainCount(const CWorld& world) {
    CMountain* list = world.GetMountainList();
    return list != nullptr ? list->CalcMountainNum() : 0;
}

// Cancel removes only what its own run built: never a mountain applied
// before, nor one the world already held (a loaded one may be numbered 0).
TEST_F(MountainPanelTest, CancelRemovesOnlyWhatItsRunBuilt) {
    // One complete run that leaves an applied mountain in the world, and with it a number that a
    // later run must not take for its own.
    const auto applied = [&] {
        Contour();
        Press(CDlgMountain::kFractal);
        Press(CToolPanel::kApply);
    };
    const struct {
        const char* what;
        std::function<void()> before;  // what the world holds before the cancelled run
        bool build;                    // the cancelled run builds a fractal
    } cases[] = {
        {"an applied fractal, then one contour click", applied, false},
        {"an applied fractal, then a fractal of its own", applied, true},
        {"a loaded mountain numbered 0",
         [&] {
             // Made directly in the world, so no run of the panel owns it. A run that has built
             // nothing must not match number 0 on cancel. The mountain gets an object so that
             // losing either of the two would show.
             CMountain* loaded = m_engine->world->CreateNewMountain();
             ASSERT_NE(loaded, nullptr);
             loaded->m_mountainNum = 0;
             loaded->m_object = m_engine->world->CreateNewWJObject();
         },
         false},
        {"an applied fractal, then the document left and came back",
         [&] {
             applied();
             m_container->SetDocument(nullptr);
             m_container->SetDocument(m_doc.get());
             m_container->ShowPanel(13, 1);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The condition itself deletes the head, and the step reads the new head since the old
        // pointer is gone. A failed deletion ends the loop instead of repeating forever.
        for (CMountain* list = m_engine->world->GetMountainList();
             list != nullptr && m_engine->DeleteMountain(list->m_mountainNum);
             list = m_engine->world->GetMountainList()) {
        }
        // Set anew for every case, since a build without a selected quad is refused and an earlier
        // run may have changed the selection.
        m_terrain->GetPatch(0)->SetSelected(1);
        c.before();
        CMountain* kept = m_engine->world->GetMountainList();
        ASSERT_NE(kept, nullptr);
        CWJObject* keptObject = kept->m_object;
        // Taken after the case's preparation, because the number of objects differs between the
        // cases.
        const int objects = Objects();

        Press(CDlgMountain::kContour);
        // A single click leaves the contour open, so cancel meets a run that has built nothing.
        Click(Pixel(2, 2));
        if (c.build) {
            for (wxPoint p : {Pixel(6, 2), Pixel(6, 6), Pixel(2, 6)}) Click(p);
            m_terrain->GetPatch(0)->SetSelected(1);
            Press(CDlgMountain::kFractal);
            // The earlier mountain and the run's own now stand side by side, so cancel has to
            // choose the right one.
            EXPECT_EQ(MountainCount(*m_engine->world), 2);
        }
        Press(CToolPanel::kCancel);
        // Fatal on purpose: if the kept mountain were gone, reading its object below would follow
        // a dead pointer.
        ASSERT_EQ(MountainCount(*m_engine->world), 1);
        EXPECT_EQ(m_engine->world->GetMountainList(), kept);
        EXPECT_EQ(kept->m_object, keptObject);
        EXPECT_EQ(Objects(), objects);
        EXPECT_EQ(Lines(), 0);
    }
}

// Switching between the fractal and the colour map within one run rebuilds
// the run's one mountain; cancel then leaves the terrain as it was.
TEST_F(MountainPanelTest, SwitchingTheKindReplacesTheRunsMountain) {
    Contour();
    // The order covers both changes, from fractal to colour map and back again.
    for (int kind : {CDlgMountain::kFractal, CDlgMountain::kColorMap, CDlgMountain::kFractal}) {
        Press(kind);
        EXPECT_EQ(MountainCount(*m_engine->world), 1) << kind;
        EXPECT_EQ(Objects(), 2) << kind;
        // Shown while it is edited, where the ground under it is hidden.
        EXPECT_TRUE(HasRenderSets(Mountain()->m_object)) << kind;
    }
    Press(CToolPanel::kCancel);
    EXPECT_EQ(MountainCount(*m_engine->world), 0);
    EXPECT_EQ(Objects(), 1);
    // Removing the mountain's object is not enough: each terrain quad must also be back at 0.
    for (int i = 0; i < m_terrain->GetPatch(0)->GetPolygonsGrid()->GetPolygonNum(); ++i)
        EXPECT_EQ(m_terrain->GetPatch(0)->GetPolygonsGrid()->GetPolygon(i)->m_closed, 0) << i;
}

TEST_F(MountainPanelTest, TheColourMapShowsTheModellerOnAQuarterSizedBackground) {
    ASSERT_NE(Modeller(), nullptr);
    C2DMEngine* engine2D = m_doc->m_p2DMEngine;
    ASSERT_NE(engine2D, nullptr);
    // Zeroed so that the 25 by 25 read later can only come from the press.
    engine2D->m_backgroundWidth = engine2D->m_backgroundHeight = 0;
    Contour();
    Press(CDlgMountain::kColorMap);
    EXPECT_EQ(m_panel->GetRunState(), 4);
    EXPECT_TRUE(Modeller()->IsShown());
    EXPECT_EQ(Modeller()->m_nMode, 2);
    EXPECT_EQ(engine2D->m_backgroundWidth, 25);
    EXPECT_EQ(engine2D->m_backgroundHeight, 25);
    EXPECT_EQ(engine2D->m_backgroundFrameShown, 1);
    EXPECT_FALSE(Control(1173)->IsEnabled()) << "the fractal options are the fractal's";
    EXPECT_TRUE(Control(1171)->IsEnabled());
    Press(CToolPanel::kApply);
    // The run opened the modeller itself, so apply also hides it and sets its mode back from 2 to
    // 1.
    EXPECT_FALSE(Modeller()->IsShown());
    EXPECT_EQ(Modeller()->m_nMode, 1);
}

// A 2D modeller the user opened from the Tools menu stays open after a
// colour-map run, applied or cancelled.
TEST_F(MountainPanelTest, AModellerTheUserOpenedStaysOpen) {
    for (int end : {CToolPanel::kApply, CToolPanel::kCancel}) {
        m_doc->OnTools2DModeller();
        ASSERT_TRUE(Modeller()->IsShown()) << end;
        m_terrain->GetPatch(0)->SetSelected(1);
        Contour();
        Press(CDlgMountain::kColorMap);
        Press(end);
        EXPECT_TRUE(Modeller()->IsShown()) << end;
        // Hidden so that the second pass, which cancels, starts with a closed modeller like the
        // first.
        Modeller()->ShowModeller(false);
    }
}

// Without a contour nothing is built: only the fields' own rules show.
TEST_F(MountainPanelTest, FieldsAreClampedAndTrackbarsFollow) {
    const struct {
        int id;
        const char* typed;
        const char* shown;
    } cases[] = {{1171, "0", "1"},          {1171, "100", "64"},           {1171, "abc", "64"},
                 {1172, "9", "9"},          {1173, "150", "100.0000"},     {1173, "-1", "0.0000"},
                 {1008, "0.5", "0.5000"},   {1174, "x1", "0.5000"},        {1009, "2", "1.0000"}};
    // The rows run in order on one panel and build on each other: 1171 turns 0 into 1 and 100 into
    // 64, and the unreadable "abc" then leaves that 64 standing.
    for (const auto& c : cases) {
        Type(c.id, c.typed);
        EXPECT_EQ(Text(c.id), c.shown) << c.id << " " << c.typed;
    }
    EXPECT_EQ(Position(1175), 100);
    EXPECT_EQ(Position(1178), 50);
    // The values fit a straight line from 1..64 to 0..100. Position 50 gives 1 + 50 * 63 / 100 =
    // 32.5, shown as 32, while typing 32 gives 31 * 100 / 63 = 49.2, so position 49. A round trip
    // may therefore lose one step.
    Scroll(1175, 50);
    EXPECT_EQ(Text(1171), "32");
    Type(1171, "32");
    EXPECT_EQ(Position(1175), 49);
    EXPECT_EQ(Objects(), 1);
}

TEST_F(MountainPanelTest, AContourDeletedElsewhereIsDropped) {
    Press(CDlgMountain::kContour);
    Click(Pixel(2, 2));
    CLine* contour = m_panel->GetContour();
    ASSERT_NE(contour, nullptr);
    // Deleted through the world, without telling the panel. The panel must notice by itself and
    // return null, as the local pointer is dead from here on.
    ASSERT_TRUE(m_engine->world->DeleteLine(contour));
    EXPECT_EQ(m_panel->GetContour(), nullptr);
    Click(Pixel(4, 4));
    // The click finds no contour to extend, so it ends the run and does not begin a new line.
    EXPECT_EQ(m_panel->GetRunState(), 1);
    EXPECT_EQ(m_container->GetToolMode(), 1);
    EXPECT_EQ(Lines(), 0);
}

}  // namespace
