// The view input router between the single view and the main frame's real
// tool panels, driven by real input: a click on a panel's picking button,
// then a click on a world line in the view; and the floating windows closed
// by their own buttons, then a click in the view. Each with a new document's
// editing options and with each option on.
#include "WJEdit2/Shell/CViewInputRouter.h"

#include "WJEdit2/Panels/CDlgGenerateTextureCoordinate.h"
#include "WJEdit2/Panels/CDlgLathe.h"
#include "WJEdit2/Panels/CDlgSceneCamera.h"
#include "WJEdit2/Panels/CDlgShiftBody.h"
#include "WJEdit2/Panels/CDlgTunnel.h"
#include "WJEdit2/Shell/CToolPanelContainer.h"
#include "WJEdit2/Shell/CToolsPanelTabCtrl.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/ui/BitmapButton.h"
#include "platform/ui/RenderCanvas.h"
#include "tests/Engine/EngineTestSupport.h"
#include "tests/Shell/FakeDriverViews.h"

#include <wx/button.h>
#include <wx/uiaction.h>

#include <functional>

namespace {

// The editing options of the document: as a new document has them, and each
// of the two (the options strip keeps them exclusive) on.
struct Options {
    const char* name;
    int autoToggle;
    int fixedCurrent;
};
constexpr Options kOptions[] = {{"new document", 0, 0}, {"auto toggle", 1, 0}, {"fixed current", 0, 1}};

class RouterViewsTest : public FakeDriverFrameTest {
protected:
    RouterViewsTest() { ExpectWorldOfObjectsViews(m_fake); }
    void SetUp() override {
        FakeDriverFrameTest::SetUp();
        if (HasFatalFailure()) return;
        // The document made active, as the application's idle pass does.
        m_frame->SetActiveDocument(m_doc);
        m_frame->GetToolsPanelTab()->CreatePages(m_doc);
        m_container = m_frame->GetToolPanelContainer();
        m_canvas = m_view->GetCanvas();
        ASSERT_EQ(m_doc->m_nAutoToggleDialog, 0);
        ASSERT_EQ(m_doc->m_nFixedCurrentDialog, 0);
        // A top camera, 20 pixels a unit, centred in the view; a world line
        // two units above the centre.
        m_camera = m_doc->GetCamera(5);
        *m_camera = ScaledTopCamera(20.0f);
        ASSERT_NO_FATAL_FAILURE(FitCameraToView(m_camera, &m_centre));
        m_line = m_doc->m_pEngine->world->CreateNewLine();
        FillLine(m_line, {P(-3.0f, 0.0f, 2.0f), P(3.0f, 0.0f, 2.0f)});
        m_doc->m_nActiveViewport = 5;
    }
    wxPoint OnTheLine() const { return m_centre + wxPoint(0, -40); }
    // A real click at the window's client point.
    void ClickAt(wxWindow* window, wxPoint client) {
        m_sim.MouseMove(window->ClientToScreen(client));
        PumpPending();
        m_sim.MouseClick();
    }
    // A real click in the view; true once the view has handled the press
    // (and so handed it to the router).
    bool ClickView(wxPoint client) { return ClickInView(m_sim, m_camera, client); }
    void ClickButton(wxWindow* button) {
        ASSERT_TRUE(PumpUntil([&] { return button->IsShownOnScreen(); }));
        ClickAt(button, wxPoint(button->GetClientSize().x / 2, button->GetClientSize().y / 2));
    }
    bool Shown(int tool) const { return m_container->GetPanelWindow(tool)->IsShown(); }

    wxUIActionSimulator m_sim;
    CToolPanelContainer* m_container = nullptr;
    ui::RenderCanvas* m_canvas = nullptr;
    CCamera* m_camera = nullptr;
    wxPoint m_centre;
    CLine* m_line = nullptr;
};

// A panel that picks a world line after its picking button is pressed.
struct LinePicker {
    const char* name;
    int tool;
    int button;
    std::function<CLine*(CToolPanelProtocol*)> picked;
};

TEST_F(RouterViewsTest, APickingButtonGetsTheViewsClickWhateverTheOptions) {
    const LinePicker pickers[] = {
        {"lathe", 37, CDlgLathe::kGetContour,
         [](CToolPanelProtocol* p) { return dynamic_cast<CDlgLathe*>(p)->GetContour(); }},
        {"shift body", 38, CDlgShiftBody::kGetFirstContour,
         [](CToolPanelProtocol* p) { return dynamic_cast<CDlgShiftBody*>(p)->GetContour(); }},
        {"tunnel", 14, CDlgTunnel::kFirstContour,
         [](CToolPanelProtocol* p) { return dynamic_cast<CDlgTunnel*>(p)->GetLine(0); }},
    };
    for (const LinePicker& picker : pickers) {
        for (const Options& options : kOptions) {
            SCOPED_TRACE(std::string(picker.name) + ", " + options.name);
            m_doc->m_nAutoToggleDialog = options.autoToggle;
            m_doc->m_nFixedCurrentDialog = options.fixedCurrent;
            m_container->ShowPanel(-1, -1);
            m_container->ShowPanel(picker.tool, 1);  // as its page's button shows it
            auto* panel = dynamic_cast<CToolPanel*>(m_container->GetPanel(picker.tool));
            ASSERT_NE(panel, nullptr);
            ASSERT_EQ(picker.picked(panel), nullptr);
            ClickButton(panel->GetButton(picker.button));
            ASSERT_TRUE(PumpUntil([&] { return panel->WaitsForViewPick(); }));
            EXPECT_EQ(m_container->GetToolMode(), 1) << "picking starts no tool run";

            ASSERT_TRUE(ClickView(OnTheLine()));
            EXPECT_EQ(picker.picked(panel), m_line);
            EXPECT_TRUE(Shown(picker.tool));
            EXPECT_FALSE(Shown(1)) << "no Line panel in its place";
            m_line->toolMark = 0;
        }
    }
}

// A floating window shown as its command shows it, closed by its user with
// one of its own buttons.
struct FloatingClose {
    const char* name;
    int tool;
    int button;
};

TEST_F(RouterViewsTest, AFloatingWindowClosedByItsUserGivesTheViewsClicksBack) {
    const FloatingClose closes[] = {
        {"texture coordinates, Close", 65, CDlgGenerateTextureCoordinate::IDC_CLOSE},
        {"scene camera, Ok", 66, wxID_OK},
    };
    for (const FloatingClose& close : closes) {
        SCOPED_TRACE(close.name);
        m_doc->m_nAutoToggleDialog = 1;
        m_doc->m_nFixedCurrentDialog = 0;
        m_container->ShowPanel(-1, -1);
        m_container->ShowPanel(close.tool, 1);
        wxWindow* window = m_container->GetPanelWindow(close.tool);
        ASSERT_TRUE(PumpUntil([&] { return window->IsShownOnScreen(); }));
        ASSERT_EQ(m_container->GetToolMode(), 2);
        // Wholly on the screen, at its right edge.
        window->Move(wxGetDisplaySize().x - window->GetSize().x - 10, 10);
        PumpPending();
        wxWindow* button = window->FindWindow(close.button);
        ASSERT_NE(button, nullptr);
        ClickButton(button);
        ASSERT_TRUE(PumpUntil([&] { return !window->IsShown(); }));
        EXPECT_EQ(m_container->GetToolMode(), 1);

        // The line clicked in the view brings up its panel.
        ASSERT_TRUE(ClickView(OnTheLine()));
        EXPECT_TRUE(Shown(1));
        m_container->ShowPanel(-1, -1);
    }
}

TEST_F(RouterViewsTest, AFloatingWindowClosedBesideARunningDockedToolLeavesItsRun) {
    auto* generator = dynamic_cast<CDlgGenerateTextureCoordinate*>(m_container->GetPanel(65));
    ASSERT_NE(generator, nullptr);
    m_container->ShowPanel(65, 1);
    // A docked tool chosen meanwhile takes the tool mode for its own run.
    m_container->ShowPanel(1, 1);
    m_container->SetToolMode(2);
    generator->OnClose();
    EXPECT_EQ(m_container->GetToolMode(), 2);
}

}  // namespace
