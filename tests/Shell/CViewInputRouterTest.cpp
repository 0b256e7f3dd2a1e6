// The view input router between a document with an engine and a world, the
// main frame's tab control and a container of recording panels: which view
// events reach the visible tool panel.
#include "WJEdit2/Shell/CViewInputRouter.h"

#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/CToolPanelContainer.h"
#include "WJEdit2/Shell/CToolsPanelTabCtrl.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Engine/CEngine.h"
#include "platform/ui/OptionsStore.h"
#include "platform/win32/InputCodes.h"
#include "tests/Shell/RecordingToolPanel.h"
#include "tests/support/TempDir.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/app.h>
#include <wx/frame.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Feeds view events by hand to a router built over a main frame's tab control, a container of
// recording panels and a document, then compares the shared log with what each case expects. Setup
// shows panel 51 and empties the log last, so the entries compared come from the test's own
// events. Between calls the tests change the document, the container's tool mode, the button flags
// and the document's two dialog options.
class RouterTest : public GuiTest {
protected:
    void SetUp() override {
        // Copied into a string before setenv, since the pointer getenv returns need not survive a
        // change of the variable.
        m_saved = getenv("XDG_CONFIG_HOME") != nullptr ? getenv("XDG_CONFIG_HOME") : "";
        setenv("XDG_CONFIG_HOME", m_config.Path().c_str(), 1);
        ui::OptionsStore::Open();
        m_manager = new wxDocManager();
        m_main = new CMainFrame(m_manager);
        ASSERT_EQ(m_main->OnCreate(), 0);
        wxTheApp->SetTopWindow(m_main);
        m_doc = std::make_unique<CWJEditDoc>();
        m_doc->m_nActiveViewport = 1;

        m_frame = new wxFrame(nullptr, wxID_ANY, "panels");
        m_frame->Show();
        m_container = std::make_unique<CToolPanelContainer>(m_frame, nullptr);
        // Set before CreatePanels so that the recording panels are made. The one object is handed
        // over twice, as the window and as the tool panel, and writes to the fixture's log, which
        // must outlive it.
        m_container->SetPanelFactory([this](wxWindow* parent, int tool) {
            auto* panel = new RecordingPanel(parent, tool, &m_log, &m_destroyed);
            return CToolPanelContainer::Panel{panel, panel};
        });
        ASSERT_TRUE(m_container->CreatePanels());
        m_container->ShowPanel(51, 1);
        m_router = std::make_unique<CViewInputRouter>(m_main->GetToolsPanelTab(), m_container.get());
        m_router->SetDocument(m_doc.get());
        m_log.clear();
    }
    void TearDown() override {
        // The router holds plain pointers to the container, the tab control and the document, so
        // it goes before them.
        m_router.reset();
        m_container.reset();
        m_frame->Destroy();
        m_doc.reset();
        wxTheApp->SetTopWindow(nullptr);
        m_main->Destroy();
        // Destroy only queues a top-level window for deletion; the pump lets it go while the
        // document manager it was given still exists.
        PumpPending();
        delete m_manager;
        ui::OptionsStore::Close();
        setenv("XDG_CONFIG_HOME", m_saved.c_str(), 1);
    }
    // Every view event once, in a fixed order.
    void AllEvents(unsigned flags) {
        m_router->OnViewMouseMove(flags, 1, 2, 0, 0);
        m_router->OnViewLButtonDown(flags, 1, 2);
        m_router->OnViewLButtonUp(flags, 1, 2);
        m_router->OnViewLButtonDblClk(flags, 1, 2);
        m_router->OnViewMouseWheel(flags, 120, 1, 2);
        m_router->OnViewRButtonDown(flags, 1, 2);
        m_router->OnViewRButtonUp(flags, 1, 2);
        m_router->OnViewRButtonDblClk(flags, 1, 2);
        m_router->OnViewCmdMsg(1, 0, nullptr, nullptr);
    }

    TempDir m_config;
    std::string m_saved;
    wxDocManager* m_manager = nullptr;
    CMainFrame* m_main = nullptr;
    wxFrame* m_frame = nullptr;
    std::unique_ptr<CWJEditDoc> m_doc;
    std::unique_ptr<CToolPanelContainer> m_container;
    std::unique_ptr<CViewInputRouter> m_router;
    Log m_log;
    int m_destroyed = 0;
};

TEST_F(RouterTest, WhatReachesTheVisibleToolPanel) {
    struct Case {
        const char* what;
        bool document;
        int toolMode;
        unsigned flags;
        Log reached;
    };
    // AllEvents makes nine calls. A running tool (mode 2) logs six: the right press, the right
    // double click and the command leave no entry. Idle (mode 1), the held left button adds the
    // move alone. Without a document even the right release is stopped.
    const Case cases[] = {
        {"no document", false, 2, win32::MK_LBUTTON, {}},
        {"tool running", true, 2, 0, {"51:move", "51:press", "51:release", "51:dblclk", "51:wheel", "51:rrelease"}},
        {"idle, no button", true, 1, 0, {"51:rrelease"}},
        {"idle, left button", true, 1, win32::MK_LBUTTON, {"51:move", "51:rrelease"}},
    };
    for (const Case& c : cases) {
        m_router->SetDocument(c.document ? m_doc.get() : nullptr);
        m_container->SetToolMode(c.toolMode);
        m_log.clear();
        AllEvents(c.flags);
        EXPECT_EQ(m_log, c.reached) << c.what;
    }
}

// Mode 2 with the left button held would let six events through if the engine were there. Unlike
// the case without a document, the right release still arrives.
TEST_F(RouterTest, DocumentWithoutEngineOnlyLetsTheRightReleaseThrough) {
    CEngine* engine = m_doc->m_pEngine;
    m_doc->m_pEngine = nullptr;
    m_container->SetToolMode(2);
    AllEvents(win32::MK_LBUTTON);
    // Put back before the check, so that TearDown destroys the document with its engine in place.
    m_doc->m_pEngine = engine;
    EXPECT_EQ(m_log, (Log{"51:rrelease"}));
}

}  // namespace

namespace {

TEST_F(RouterTest, IdlePressReachesThePanelOnlyThroughTheEditingOptions) {
    struct Case {
        const char* what;
        bool pages;
        int autoToggle, fixed;
        Log reached;
    };
    // The order of the rows matters: pages once made stay, so the row without them has to come
    // first.
    const Case cases[] = {
        {"before the pages", false, 1, 0, {}},
        {"neither option", true, 0, 0, {}},
        {"auto toggle, nothing under the cursor", true, 1, 0, {"51:press"}},
        {"fixed dialog", true, 0, 1, {"51:press"}},
    };
    m_container->SetToolMode(1);
    for (const Case& c : cases) {
        if (c.pages) m_main->GetToolsPanelTab()->CreatePages(m_doc.get());
        m_doc->m_nAutoToggleDialog = c.autoToggle;
        m_doc->m_nFixedCurrentDialog = c.fixed;
        m_log.clear();
        m_router->OnViewLButtonDown(0, 5, 5);
        EXPECT_EQ(m_log, c.reached) << c.what;
        // The lock must be back at 0 after the press, whether the press reached the panel or was
        // held back.
        EXPECT_EQ(m_doc->m_pEngine->pickLock, 0) << c.what;
        EXPECT_TRUE(m_container->GetPanelWindow(51)->IsShown()) << c.what;
    }
}

}  // namespace
