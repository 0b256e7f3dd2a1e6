// A main frame whose container makes recording panels, a document with an
// engine and a world made active on it, and the Tools Panel's real pages:
// the fixture of the page tests. Camera 1 (the top view) maps the world
// point (x, y, z) to pixel (400 + 20 x, 300 - 20 z) of an 800 x 600 view
// and is the active camera.
#pragma once

#include "WJEdit2/Shell/CDlgCommonToolBar.h"
#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/CToolPanelContainer.h"
#include "WJEdit2/Shell/CToolsPanelTabCtrl.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEngine2/Engine/CEngine.h"
#include "platform/ui/OptionsStore.h"
#include "tests/Shell/RecordingToolPanel.h"
#include "tests/support/TempDir.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/app.h>
#include <wx/docview.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>

class ToolsPanelFixture : public GuiTest {
protected:
    void SetUp() override {
        m_saved = getenv("XDG_CONFIG_HOME") != nullptr ? getenv("XDG_CONFIG_HOME") : "";
        setenv("XDG_CONFIG_HOME", m_config.Path().c_str(), 1);
        ui::OptionsStore::Open();
        CMainFrame::SetPanelFactory([this](wxWindow* parent, int tool) {
            auto* panel = new RecordingPanel(parent, tool, &m_log, &m_destroyed);
            return CToolPanelContainer::Panel{panel, panel};
        });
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
        m_main->SetActiveDocument(m_doc.get());
        m_tabs->CreatePages(m_doc.get());
        m_common = m_tabs->GetCommonPage();
        ASSERT_NE(m_common, nullptr);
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
        setenv("XDG_CONFIG_HOME", m_saved.c_str(), 1);
    }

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
    // The SetToolState calls of the log other than 3 (the shown panels).
    Log Shown() const {
        Log shown;
        for (const std::string& entry : m_log)
            if (entry.find(":state") != std::string::npos && entry.find(":state3") == std::string::npos)
                shown.push_back(entry);
        return shown;
    }

    TempDir m_config;
    std::string m_saved;
    wxDocManager* m_manager = nullptr;
    CMainFrame* m_main = nullptr;
    CToolsPanelTabCtrl* m_tabs = nullptr;
    CToolPanelContainer* m_container = nullptr;
    std::unique_ptr<CWJEditDoc> m_doc;
    CEngine* m_engine = nullptr;
    CDlgCommonToolBar* m_common = nullptr;
    Log m_log;
    int m_destroyed = 0;
};
