// The Closed spline surface panel on the main frame: picking the base lines,
// the preview that follows the parameters, apply and cancel.
#include "WJEdit2/Panels/CDlgClosedSplineSurface.h"

#include "WJEngine2/Curves/CLine.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/win32/MessageBox.h"
#include "tests/Panels/ToolPanelFixture.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/textctrl.h>

namespace {

using Words = std::vector<std::int32_t>;

// Supplies lines to pick, clicks on them and counts of patches and objects. The counts separate
// the preview, whose patches are marked temporary, from surfaces that stay.
class ClosedSplineSurfacePanelTest : public ToolPanelTest<CDlgClosedSplineSurface, 5> {
protected:
    void SetUp() override {
        ToolPanelTest::SetUp();
        if (HasFatalFailure()) return;
        // A ring of four lines around the square (0..10, 0..10).
        const float corners[5][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
        for (int i = 0; i < 4; ++i) {
            const float* a = corners[i];
            const float* b = corners[i + 1];
            m_lines[i] = AddWorldLine(*m_engine->world, {WorldPoint(a[0], 0, a[1]),
                                                         WorldPoint((a[0] + b[0]) / 2, 0, (a[1] + b[1]) / 2),
                                                         WorldPoint(b[0], 0, b[1])});
        }
        // A fifth line far off, for lofting.
        m_lines[4] = AddWorldLine(*m_engine->world, {WorldPoint(5, 0, 5), WorldPoint(5, 4, 5), WorldPoint(5, 8, 5)});
        m_container->ShowPanel(5, 1);
    }
    // The middle of line i's first half, in the top view.
    wxPoint On(int i) const {
        const CSpaceVertex* a = m_lines[i]->GetPoint(0);
        const CSpaceVertex* b = m_lines[i]->GetPoint(1);
        return Pixel((a->x + b->x) / 2, (a->z + b->z) / 2);
    }
    void Click(wxPoint pixel) {
        ViewPress(win32::MK_LBUTTON, pixel.x, pixel.y);
        ViewRelease(0, pixel.x, pixel.y);
    }
    void PickRing(int count) {
        for (int i = 0; i < count; ++i) Click(On(i));
    }
    int TemporaryPatches() const {
        int count = 0;
        for (CWJObject* o = m_engine->world->GetWJObjectList(); o != nullptr; o = o->GetNextWJObject())
            for (int i = 0; i < o->GetPatchNum(); ++i) count += o->GetPatch(i)->m_temporary != 0 ? 1 : 0;
        return count;
    }
    // Counts temporary and permanent patches alike, so equality with TemporaryPatches means that
    // nothing permanent exists.
    int Patches() const {
        int count = 0;
        for (CWJObject* o = m_engine->world->GetWJObjectList(); o != nullptr; o = o->GetNextWJObject())
            count += o->GetPatchNum();
        return count;
    }
    int Objects() const { return m_engine->world->GetWJObjectNum(); }
    // Typing into a field: each keystroke's text, as the control reports it.
    void Keys(int id, std::initializer_list<const char*> texts) {
        // SetValue sends a text event for each string, which ChangeValue would not. The field is
        // not committed, so only the reaction to typing is tested.
        for (const char* text : texts) Control<wxTextCtrl>(id)->SetValue(text);
    }

    CLine* m_lines[5] = {};
};

TEST_F(ClosedSplineSurfacePanelTest, ThreeLinesEnableApplyTheFourthBuildsThePreview) {
    Press(CDlgClosedSplineSurface::kStart);
    EXPECT_EQ(m_container->GetToolMode(), 2);
    EXPECT_EQ(ButtonWords(), (Words{1, 0, 2, 0, 2, 0, 0}));
    PickRing(1);
    EXPECT_EQ(m_panel->GetButtonState(CDlgClosedSplineSurface::kApplySurface), 0);
    EXPECT_EQ(m_lines[0]->toolMark, 1);
    Click(On(1));
    Click(On(2));
    EXPECT_EQ(m_panel->GetBaseLineNum(), 3);
    // Three lines must not build yet; the build count tells this apart from a preview that was
    // built and removed again.
    EXPECT_EQ(Patches(), 0);
    EXPECT_EQ(m_panel->GetBuildCount(), 0);
    Click(On(3));
    EXPECT_EQ(m_panel->GetBaseLineNum(), 4);
    EXPECT_EQ(m_panel->GetBuildCount(), 1);
    EXPECT_GT(TemporaryPatches(), 0);
    EXPECT_EQ(TemporaryPatches(), Patches());
}

TEST_F(ClosedSplineSurfacePanelTest, ALineAlreadyListedIsRefusedWithAWarning) {
    Press(CDlgClosedSplineSurface::kStart);
    PickRing(2);
    MessageBoxScript boxes;
    // The answer is queued before the click, because the warning comes up while the click is still
    // being handled.
    boxes.Answer(win32::IDOK);
    Click(On(1));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "This line is already included");
    EXPECT_EQ(boxes.Boxes()[0].caption, "Warning");
    EXPECT_EQ(m_panel->GetBaseLineNum(), 2);
}

TEST_F(ClosedSplineSurfacePanelTest, AChangedParameterReplacesThePreview) {
    Press(CDlgClosedSplineSurface::kStart);
    PickRing(4);
    const int patches = TemporaryPatches();
    const int objects = Objects();
    ASSERT_GT(patches, 0);
    const struct {
        const char* what;
        std::function<void()> act;
    } changes[] = {
        {"depth typed", [&] { Keys(1039, {"4"}); }},
        {"constriction typed", [&] { Keys(1008, {"0.5"}); }},
        {"peak profile", [&] { ChooseRadio(1057); }},
        {"direction", [&] { ChooseRadio(1056); }},
        {"depth polygons", [&] { Keys(1009, {"3"}); }},
    };
    // Picking the ring has built once, and each change must build exactly once more, so the five
    // rows take the count from 1 to 6.
    int builds = m_panel->GetBuildCount();
    for (const auto& change : changes) {
        change.act();
        EXPECT_EQ(m_panel->GetBuildCount(), ++builds) << change.what;
        EXPECT_EQ(TemporaryPatches(), patches) << change.what << ": one preview at a time";
        EXPECT_EQ(Patches(), patches) << change.what;
        EXPECT_EQ(Objects(), objects) << change.what << ": no empty object stays behind";
    }
}

TEST_F(ClosedSplineSurfacePanelTest, TypingFollowsOnlyValidTextAndTheMessageWaitsForTheCommit) {
    Press(CDlgClosedSplineSurface::kStart);
    PickRing(4);
    const int builds = m_panel->GetBuildCount();
    MessageBoxScript boxes;
    // "-" alone is no number and builds nothing, while "-5" does, which makes one build for two
    // keystrokes.
    Keys(1039, {"-", "-5"});
    EXPECT_EQ(m_panel->GetBuildCount(), builds + 1);
    EXPECT_FLOAT_EQ(m_panel->m_fDepth, -5.0f);
    // "-50" gives the second build. "-500" is out of range, so the depth stays at -50 and no
    // message interrupts the typing.
    Keys(1039, {"-50", "-500"});
    EXPECT_EQ(m_panel->GetBuildCount(), builds + 2) << "-500 lies outside -100..100";
    EXPECT_FLOAT_EQ(m_panel->m_fDepth, -50.0f);
    EXPECT_TRUE(boxes.Boxes().empty());

    boxes.Answer(win32::IDOK);
    Control(1039)->SetFocus();
    ui::CommitField(*Control(1039));
    // The message does not come up inside the commit call itself but later from the event loop, so
    // events are pumped until it is there.
    EXPECT_TRUE(PumpUntil([&] { return boxes.Boxes().size() == 1; }));
    EXPECT_EQ(boxes.Boxes()[0].text, "Enter a number between -100 and 100.");
    // Leaves a valid text in the field without sending a text event, so no further build follows.
    Control<wxTextCtrl>(1039)->ChangeValue("8");
}

TEST_F(ClosedSplineSurfacePanelTest, TheExtrusionTakesUpTo122WhateverItsLabelSays) {
    Press(CDlgClosedSplineSurface::kStart);
    PickRing(1);
    // One picked line is enough to type into the field. 100 is taken, and 123 is refused without
    // changing the stored value.
    Keys(1010, {"100"});
    EXPECT_FLOAT_EQ(m_panel->m_fExtrusion, 100.0f);
    Keys(1010, {"123"});
    EXPECT_FLOAT_EQ(m_panel->m_fExtrusion, 100.0f);
}

TEST_F(ClosedSplineSurfacePanelTest, ApplyWithoutPeakAndSideLeavesNoPatch) {
    Press(CDlgClosedSplineSurface::kStart);
    PickRing(4);
    // The two boxes leave out peak and side, so no part of the surface remains to be built and the
    // preview disappears even before apply.
    Check(1097, true);
    Check(1098, true);
    EXPECT_EQ(Patches(), 0);
    Press(CDlgClosedSplineSurface::kApplySurface);
    EXPECT_EQ(Patches(), 0);
    // The object that held the preview has to go as well, not only its patches.
    EXPECT_EQ(Objects(), 0);
    EXPECT_EQ(m_panel->GetRunState(), 1);
    EXPECT_EQ(m_panel->GetBaseLineNum(), 0);
    EXPECT_EQ(m_lines[0]->toolMark, 0);
}

TEST_F(ClosedSplineSurfacePanelTest, ApplyAndHidingMakeThePreviewPermanent) {
    for (int how = 0; how < 3; ++how) {
        m_container->ShowPanel(5, 1);
        Press(CDlgClosedSplineSurface::kStart);
        // Read anew in each round, because the surfaces kept by earlier rounds stay in the world
        // and add to the count.
        const int before = Patches();
        PickRing(4);
        const int preview = TemporaryPatches();
        ASSERT_GT(preview, 0);
        if (how == 0) Press(CDlgClosedSplineSurface::kApplySurface);
        // Tool states 2 and 3 end the run without a button press, and they must keep the preview
        // just as apply does.
        if (how == 1) m_panel->SetToolState(2);
        if (how == 2) m_panel->SetToolState(3);
        EXPECT_EQ(TemporaryPatches(), 0) << how;
        EXPECT_EQ(Patches(), before + preview) << how;
        EXPECT_EQ(m_panel->GetRunState(), 1) << how;
        EXPECT_EQ(m_panel->GetBaseLineNum(), 0) << how;
    }
}

TEST_F(ClosedSplineSurfacePanelTest, CancelRemovesEveryPreviewPatchAndEndsTheRun) {
    // This object exists before the run and must outlive the cancel with one patch, which is then
    // not temporary, while the preview's own object goes.
    CWJObject* kept = AddTemporaryPatchObject(*m_engine->world, 2, 2);
    ASSERT_NE(kept, nullptr);
    Press(CDlgClosedSplineSurface::kStart);
    PickRing(4);
    // Several temporary patches in a row show that removing one does not make the cancel skip the
    // next.
    ASSERT_GT(TemporaryPatches(), 2) << "the preview's patches follow each other in one object";
    Press(CDlgClosedSplineSurface::kCancelSurface);
    EXPECT_EQ(TemporaryPatches(), 0);
    EXPECT_EQ(Objects(), 1);
    EXPECT_EQ(kept->GetPatchNum(), 1);
    EXPECT_EQ(m_panel->GetRunState(), 1);
    EXPECT_EQ(m_container->GetToolMode(), 1);
    EXPECT_EQ(ButtonWords(), (Words{0, 0, 2, 2, 2, 0, 0}));
}

TEST_F(ClosedSplineSurfacePanelTest, LoftingNeedsFiveLinesForThePreview) {
    Press(CDlgClosedSplineSurface::kLoftingStart);
    EXPECT_EQ(m_panel->GetRunState(), 3);
    EXPECT_EQ(ButtonWords(), (Words{0, 1, 2, 0, 2, 0, 0}));
    // The same four lines that give a preview in a normal run neither build nor enable apply here.
    PickRing(4);
    EXPECT_EQ(m_panel->GetButtonState(CDlgClosedSplineSurface::kApplySurface), 0);
    EXPECT_EQ(m_panel->GetBuildCount(), 0);
    EXPECT_FALSE(Control(1039)->IsEnabled()) << "the depth is not the lofting's";
    EXPECT_TRUE(Control(1010)->IsEnabled());
}

TEST_F(ClosedSplineSurfacePanelTest, LinesGoneElsewhereOrWithTheDocumentAreDropped) {
    Press(CDlgClosedSplineSurface::kStart);
    PickRing(2);
    // The line is deleted through the world and not the panel. Its entry must leave the list, and
    // the second line moves up to index 0.
    ASSERT_TRUE(m_engine->world->DeleteLine(m_lines[0]));
    EXPECT_EQ(m_panel->GetBaseLineNum(), 1);
    EXPECT_EQ(m_panel->GetBaseLine(0), m_lines[1]);

    m_panel->SetToolState(4);
    EXPECT_EQ(m_panel->GetBaseLineNum(), 0);
    EXPECT_EQ(m_lines[1]->toolMark, 0);
    EXPECT_EQ(ButtonWords(), (Words{2, 2, 2, 2, 2, 2, 2}));
    // A click after the document is gone may list one line at most, and no patch may come from it.
    Click(On(2));
    EXPECT_LE(m_panel->GetBaseLineNum(), 1);
    EXPECT_EQ(Patches(), 0);
}

}  // namespace
