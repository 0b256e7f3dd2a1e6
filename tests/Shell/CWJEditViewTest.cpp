// The split views' frames against the user's input: a press that comes while
// the panes' frames are being drawn is handled once the frame in progress is
// done, not after every pane's; the pane the user works in draws first; every
// pane still draws after each change.
#include "WJEdit2/Shell/CWJEditView.h"

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/ui/RenderCanvas.h"
#include "tests/Shell/FakeDriverViews.h"

#include <wx/uiaction.h>

#include <vector>

namespace {

class SplitViewInputTest : public FakeDriverFrameTest {
protected:
    void SetUp() override {
        FakeDriverFrameTest::SetUp();
        if (HasFatalFailure()) return;
        ExpectWorldOfObjectsViews(m_fake);
        m_fake.Expect(&DriverTable::DrawLine3D).Expect(&DriverTable::DrawPoint3D).Expect(&DriverTable::DrawTexturedQuad2D);
        wxCommandEvent split(wxEVT_MENU, ID_SPLIT_VIEW);
        m_frame->ProcessWindowEvent(split);
        ASSERT_EQ(m_doc->m_nLayout, 1);
        for (const CWJEditView* pane : m_doc->m_pSplitViews) ASSERT_NE(pane, nullptr);
        ASSERT_TRUE(PumpUntil([&] {
            bool drawn[5] = {};
            for (const FakeDriverCall& call : m_fake.CallsOf(&DriverTable::BeginScene)) drawn[PaneOf(call)] = true;
            return drawn[1] && drawn[2] && drawn[3] && drawn[4];
        }));
        PumpQuiet();
    }
    void TearDown() override {
        if (m_doc != nullptr) m_doc->Modify(false);
        FakeDriverFrameTest::TearDown();
    }

    // The pane (1 to 4) whose device the driver call names; 0 for none.
    int PaneOf(const FakeDriverCall& call) const {
        for (int n = 0; n < 4; ++n)
            if (call.Int(1) == m_doc->m_pSplitViews[n]->Key()) return n + 1;
        return 0;
    }
    wxPoint PaneMiddle(int pane) const {
        const wxRect rect = m_doc->m_pSplitViews[pane - 1]->GetCanvas()->GetScreenRect();
        return {rect.x + rect.width / 2, rect.y + rect.height / 2};
    }
    // A menu command as the menu sends it.
    void Menu(int command) {
        wxQueueEvent(m_frame, new wxCommandEvent(wxEVT_MENU, command));
        PumpPending();
    }
};

// One frame begun: the pane it is for and whether the press was handled then.
struct SFrame {
    int pane;
    bool afterPress;
};

}  // namespace

TEST_F(SplitViewInputTest, APressDuringTheFramesOfAChangeWaitsForOneFrameOnly) {
    // The pointer over the left pane, the press ready to go.
    wxUIActionSimulator sim;
    sim.MouseMove(PaneMiddle(3));
    PumpQuiet();
    ASSERT_NE(m_doc->m_nActiveViewport, 3);

    // A change draws every pane; the user presses in the left pane while
    // the first of those frames is being drawn.
    std::vector<SFrame> frames;
    bool pressed = false;
    m_fake.OnCall(&DriverTable::BeginScene, [&](const FakeDriverCall& call, int result) {
        const int pane = PaneOf(call);
        if (pane == 0) return result;
        frames.push_back({pane, m_doc->m_nActiveViewport == 3});
        if (!pressed) {
            pressed = true;
            sim.MouseDown();
            sim.MouseUp();
        }
        return result;
    });
    const int lights = m_doc->m_pEngine->world->GetLightNum();
    Menu(ID_LIGHTS_ADD_LIGHT);
    ASSERT_TRUE(PumpUntil([&] { return m_doc->m_nActiveViewport == 3; }));
    // The press moved the active view: every pane draws again (its red frame).
    ASSERT_TRUE(PumpUntil([&] {
        int after[5] = {};
        for (const SFrame& frame : frames)
            if (frame.afterPress) ++after[frame.pane];
        return after[1] > 0 && after[2] > 0 && after[3] > 0 && after[4] > 0;
    }));
    PumpQuiet();
    m_fake.OnCall(&DriverTable::BeginScene, nullptr);
    EXPECT_EQ(m_doc->m_pEngine->world->GetLightNum(), lights + 1);

    // Frames begun before the press was handled: the one it came in.
    int before = 0;
    while (before < static_cast<int>(frames.size()) && !frames[static_cast<std::size_t>(before)].afterPress) ++before;
    EXPECT_EQ(before, 1) << "the press waited for the frames of " << before << " panes";
    // Then the pane pressed, the one the user works in, first.
    ASSERT_LT(before, static_cast<int>(frames.size()));
    EXPECT_EQ(frames[static_cast<std::size_t>(before)].pane, 3);
    // Every pane drew the change, each once, before the press or after it.
    for (int pane = 1; pane <= 4; ++pane) {
        int drawn = 0;
        for (const SFrame& frame : frames) drawn += frame.pane == pane ? 1 : 0;
        EXPECT_GE(drawn, 1) << "pane " << pane;
    }
}

// The user opens the Lights menu by its keys while a change's frames are
// drawn and takes its first item, Add Light, as soon as the menu shows: the
// menu opens once the frame in progress is done, and the light is added.
TEST_F(SplitViewInputTest, AMenuOpenedDuringTheFramesOfAChangeAddsItsLight) {
    wxUIActionSimulator sim;
    sim.MouseMove(PaneMiddle(3));
    PumpQuiet();
    std::vector<int> frames;
    int framesAtOpen = -1;
    m_fake.OnCall(&DriverTable::BeginScene, [&](const FakeDriverCall& call, int result) {
        const int pane = PaneOf(call);
        if (pane == 0) return result;
        frames.push_back(pane);
        if (frames.size() == 1) sim.Char('l', wxMOD_ALT);
        return result;
    });
    auto opened = [&](wxMenuEvent& event) {
        event.Skip();
        if (framesAtOpen >= 0) return;
        framesAtOpen = static_cast<int>(frames.size());
        sim.Char(WXK_RETURN);
    };
    m_frame->Bind(wxEVT_MENU_OPEN, opened);
    const int lights = m_doc->m_pEngine->world->GetLightNum();
    // A change: every pane draws anew.
    m_doc->InvalidateAllViews();
    const bool added = PumpUntil([&] { return m_doc->m_pEngine->world->GetLightNum() == lights + 1; });
    PumpQuiet();
    m_frame->Unbind(wxEVT_MENU_OPEN, opened);
    m_fake.OnCall(&DriverTable::BeginScene, nullptr);
    EXPECT_TRUE(added) << "Lights > Add Light added no light";
    EXPECT_EQ(framesAtOpen, 1) << "the menu opened after the frames of " << framesAtOpen << " panes";
    EXPECT_EQ(m_doc->m_pEngine->world->GetLightNum(), lights + 1);
}
