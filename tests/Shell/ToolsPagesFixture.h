// The main frame with its real Tools Panel pages, a container of recording
// panels and a document with an engine and a world made active on it: what a
// page button shows and how the pages' words change. The pages' pictures come
// from the built data folder. Camera 1 (the top view) maps the world point
// (x, y, z) to pixel (400 + 20 x, 300 - 20 z) of an 800 x 600 view and is the
// active camera.
#pragma once

#include "WJEdit2/Shell/CDlgCommonToolBar.h"
#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/CToolPanelContainer.h"
#include "WJEdit2/Shell/CToolsPanelPage.h"
#include "WJEdit2/Shell/CToolsPanelTabCtrl.h"
#include "WJEdit2/Shell/CViewInputRouter.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "platform/ui/BitmapButton.h"
#include "platform/ui/FirstShowSize.h"
#include "platform/ui/OptionsStore.h"
#include "tests/support/BuildPaths.h"
#include "tests/Shell/RecordingToolPanel.h"
#include "tests/support/TempDir.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/app.h>
#include <wx/docview.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

// One button of a page and the tool it shows (0 for none).
struct PageButton {
    int control;
    int tool;
};

class ToolsPagesTest : public GuiTest {
protected:
    void SetUp() override {
        m_savedConfig = getenv("XDG_CONFIG_HOME") != nullptr ? getenv("XDG_CONFIG_HOME") : "";
        setenv("XDG_CONFIG_HOME", m_config.Path().c_str(), 1);
        ui::OptionsStore::Open();
        m_savedStart = StartDirectory;
        ASSERT_EQ(symlink((std::string(WJ_BIN_DIR) + "/res").c_str(), m_start.File("res").c_str()), 0);
        ASSERT_TRUE(SetStartDirectory(m_start.Path().c_str()));

        CMainFrame::SetPanelFactory([this](wxWindow* parent, int tool) { return MakePanel(parent, tool); });
        m_manager = new wxDocManager();
        m_main = new CMainFrame(m_manager);
        const int created = m_main->OnCreate();
        CMainFrame::SetPanelFactory(nullptr);
        ASSERT_EQ(created, 0);
        wxTheApp->SetTopWindow(m_main);
        m_tabs = m_main->GetToolsPanelTab();
        m_container = m_main->GetToolPanelContainer();
        m_doc = std::make_unique<CWJEditDoc>();
        ASSERT_NE(m_doc->m_pEngine, nullptr);
        ASSERT_NE(m_doc->m_pEngine->world, nullptr);
        m_engine = m_doc->m_pEngine;
        const bool replaced = BeforePages();
        m_tabs->CreatePages(m_doc.get());
        ASSERT_TRUE(m_tabs->ArePagesCreated());
        m_common = m_tabs->GetCommonPage();
        if (!replaced) {
            ASSERT_NE(m_common, nullptr);
        }
        m_main->SetActiveDocument(m_doc.get());
        CCamera* top = m_doc->GetCamera(1);
        top->SetViewportWidth(800);
        top->SetViewportHeight(600);
        top->SetScaleX(20.0f);
        top->SetScaleY(20.0f);
        top->SetScreenOffset(400.0f, 300.0f);
        m_doc->m_nActiveViewport = 1;
        m_log.clear();
    }
    void TearDown() override {
        m_doc.reset();
        wxTheApp->SetTopWindow(nullptr);
        m_main->Destroy();
        PumpPending();
        delete m_manager;
        ui::OptionsStore::Close();
        SetStartDirectory(m_savedStart.c_str());
        setenv("XDG_CONFIG_HOME", m_savedConfig.c_str(), 1);
    }

    // The frame shown at 1280 x 1000 and on screen: the container hands view
    // events to shown panels only.
    void ShowFrame() {
        m_main->SetSize(1280, 1000);
        m_main->Show();
        ASSERT_TRUE(PumpUntil([&] { return m_main->IsShownOnScreen(); }));
    }

    // The frame as a window manager gives it on a 1280 x 800 screen (less
    // its title bar), shown.
    void ShowFrameOn1280x800() {
        m_main->SetSize(0, 0, 1280, 800 - 32);
        ui::SizeBeforeFirstShow(*m_main);
        m_main->Show();
        ASSERT_TRUE(PumpUntil([&] { return m_main->IsShownOnScreen(); }));
    }

    // The editor's own panel of a docked tool, as the container makes it
    // without a test's factory; none for a tool the table does not hold.
    static CToolPanelContainer::Panel RealPanel(wxWindow* parent, int tool) {
        for (const CToolPanelContainer::ToolEntry& entry : CToolPanelContainer::kTools)
            if (entry.tool == tool) return entry.factory(parent);
        return {};
    }

    // Runs before the tab control makes its pages; a test that replaces them
    // (and so has no real Common page) returns true.
    virtual bool BeforePages() { return false; }
    // The main frame's docked panels: recording ones unless a test says otherwise.
    virtual CToolPanelContainer::Panel MakePanel(wxWindow* parent, int tool) {
        auto* panel = new RecordingPanel(parent, tool, &m_log, &m_destroyed);
        return CToolPanelContainer::Panel{panel, panel};
    }
    CToolsPanelPage* Page(int page) const { return m_tabs->GetPage(page); }
    // The pressed buttons of the Common page.
    std::set<int> CommonPressed() const {
        std::set<int> pressed;
        for (int i = 0; i < CDlgCommonToolBar::kStates; ++i)
            if (m_common->IsButtonPressed(i)) pressed.insert(i);
        return pressed;
    }
    // Presses exactly these Common buttons, keeping the disabled bits.
    void SetCommonPressed(const std::set<int>& pressed) {
        for (int i = 0; i < CDlgCommonToolBar::kStates; ++i) {
            const std::int32_t state = CToolsPanelPage::ClearPressed(m_common->GetState(i));
            m_common->SetState(i, pressed.count(i) != 0 ? CToolsPanelPage::SetPressed(state) : state);
        }
    }
    // A click on the page's button of the control number, as the button sends it.
    void Click(int page, int control) {
        CToolsPanelPage* p = Page(page);
        const int index = p->FindButtonIndex(control);
        ASSERT_GE(index, 0) << "page " << page << " has no control " << control;
        wxCommandEvent click(wxEVT_BUTTON, control);
        click.SetEventObject(p->GetButton(index));
        p->GetButton(index)->ProcessWindowEvent(click);
    }
    std::int32_t Word(int page, int control) const {
        return Page(page)->GetState(Page(page)->FindButtonIndex(control));
    }
    // The pressed bits of every word of the page.
    std::vector<int> Pressed(int page) const {
        std::vector<int> pressed;
        for (int i = 0; i < Page(page)->GetStateCount(); ++i) pressed.push_back(Page(page)->GetState(i) & 1);
        return pressed;
    }
    // Whether every button of the page is drawn from its word.
    bool DrawnFromWords(int page) const {
        for (int i = 0; i < Page(page)->GetButtonCount(); ++i)
            if (Page(page)->GetButton(i)->GetState() != static_cast<unsigned>(Page(page)->GetState(i))) return false;
        return true;
    }
    // What the panels received besides the hiding of the others (state 3).
    Log Shown() const {
        Log shown;
        for (const std::string& call : m_log)
            if (call.size() < 7 || call.compare(call.size() - 7, 7, ":state3") != 0) shown.push_back(call);
        return shown;
    }
    // For each button in turn: a press toggles it on, releases the button the
    // previous round left pressed, a pressed word of another page and the
    // Common page's "select object" (not its edit level and axes), and
    // shows its tool with 1; a second press shows it with 2 and releases it;
    // a third presses it again for the next round. The buttons are drawn
    // from the words throughout.
    void ExpectLatchingRow(int page, const std::vector<PageButton>& buttons) {
        const int other = page == 5 ? 3 : 5;
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const PageButton& b = buttons[i];
            const auto withState = [&](int state) {
                return b.tool == 0 ? Log{} : Log{std::to_string(b.tool) + ":state" + std::to_string(state)};
            };
            Page(other)->SetState(0, 1);
            Page(0)->SetState(CDlgCommonToolBar::kSelectObject, 1);
            Page(0)->SetState(CDlgCommonToolBar::kObjectMode, 1);
            Page(0)->SetState(CDlgCommonToolBar::kAxisX, 1);
            m_log.clear();
            Click(page, b.control);
            std::vector<int> expected(static_cast<std::size_t>(Page(page)->GetStateCount()), 0);
            expected[static_cast<std::size_t>(Page(page)->FindButtonIndex(b.control))] = 1;
            EXPECT_EQ(Pressed(page), expected) << "first press of " << b.control;
            EXPECT_EQ(Shown(), withState(1)) << "first press of " << b.control;
            EXPECT_EQ(Page(other)->GetState(0), 0) << "first press of " << b.control;
            EXPECT_EQ(Page(0)->GetState(CDlgCommonToolBar::kSelectObject), 0) << "first press of " << b.control;
            EXPECT_EQ(Page(0)->GetState(CDlgCommonToolBar::kObjectMode), 1) << "the Common page keeps its level";
            EXPECT_EQ(Page(0)->GetState(CDlgCommonToolBar::kAxisX), 1) << "the Common page keeps its axes";
            EXPECT_TRUE(DrawnFromWords(page)) << "first press of " << b.control;

            m_log.clear();
            Click(page, b.control);
            EXPECT_EQ(Word(page, b.control), 0) << "second press of " << b.control;
            EXPECT_EQ(Shown(), withState(2)) << "second press of " << b.control;
            EXPECT_TRUE(DrawnFromWords(page)) << "second press of " << b.control;
            Click(page, b.control);
        }
    }
    void ReleaseEveryPage() {
        for (int i = 0; i < CToolsPanelTabCtrl::kPages; ++i) Page(i)->ReleaseAllButtons();
    }
    // The document goes away from the frame and the pages (as when the last
    // window closes); the pages keep it as null.
    void WithoutDocument() { m_main->SetActiveDocument(nullptr); }

    // The active view's events as the view hands them to the main frame's
    // router, which decides with the tool mode and the document's editing
    // options what reaches the pages and the panels.
    CViewInputRouter& Router() const { return *m_main->GetViewInputRouter(); }
    void ViewMove(unsigned flags, int x, int y, int dx = 0, int dy = 0) { Router().OnViewMouseMove(flags, x, y, dx, dy); }
    void ViewPress(unsigned flags, int x, int y) { Router().OnViewLButtonDown(flags, x, y); }
    void ViewRelease(unsigned flags, int x, int y) { Router().OnViewLButtonUp(flags, x, y); }
    void ViewDoubleClick(unsigned flags, int x, int y) { Router().OnViewLButtonDblClk(flags, x, y); }
    void ViewWheel(unsigned flags, int delta, int x, int y) { Router().OnViewMouseWheel(flags, delta, x, y); }
    void ViewCommand(unsigned id, int code) { Router().OnViewCmdMsg(id, code, nullptr, nullptr); }

    TempDir m_config;
    TempDir m_start;
    std::string m_savedConfig;
    std::string m_savedStart;
    wxDocManager* m_manager = nullptr;
    CMainFrame* m_main = nullptr;
    CToolsPanelTabCtrl* m_tabs = nullptr;
    CToolPanelContainer* m_container = nullptr;
    std::unique_ptr<CWJEditDoc> m_doc;
    CEngine* m_engine = nullptr;
    CDlgCommonToolBar* m_common = nullptr;  // null when a test replaced the pages
    Log m_log;
    int m_destroyed = 0;
};

