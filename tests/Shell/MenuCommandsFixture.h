// Menu commands of the document through the real main frame on the fake
// driver: commands posted to the frame as wxEVT_MENU, update passes through
// menu bar 129 as the toolkit runs them when a menu opens, enabled state and
// ticks read back from the bar.
#pragma once

#include "WJEdit2/Shell/CChildFrame.h"
#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "platform/ui/OptionsStore.h"
#include "tests/Shell/FakeDriverViews.h"

#include <wx/aui/auibook.h>
#include <wx/menu.h>

#include <string>

class MenuCommandsTest : public FakeDriverFrameTest {
protected:
    // Closing asks nothing: what the commands changed is not saved.
    void TearDown() override {
        for (wxDocument* doc : m_manager->GetDocumentsVector()) doc->Modify(false);
        FakeDriverFrameTest::TearDown();
    }
    void Command(int id) {
        wxQueueEvent(m_frame, new wxCommandEvent(wxEVT_MENU, id));
        PumpPending();
    }
    // Every menu of bar 129 opened once: the update pass of every item.
    void UpdateMenus() {
        wxMenuBar* bar = m_frame->GetMenuBar129();
        for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
            wxMenuEvent open(wxEVT_MENU_OPEN, 0, bar->GetMenu(i));
            m_frame->ProcessWindowEvent(open);
        }
    }
    wxMenuItem* Item(int id) const {
        wxMenuItem* item = m_frame->GetMenuBar129()->FindItem(id);
        EXPECT_NE(item, nullptr) << id;
        return item;
    }
    bool Enabled(int id) {
        UpdateMenus();
        wxMenuItem* item = Item(id);
        return item != nullptr && item->IsEnabled();
    }
    bool Checked(int id) {
        UpdateMenus();
        wxMenuItem* item = Item(id);
        return item != nullptr && item->IsChecked();
    }
    // The option's text in the options store; "" when missing.
    static std::string Stored(const char* name) {
        std::string value;
        ui::OptionsStore::Read("Settings", name, value);
        return value;
    }
    void Select(CWJEditDoc* doc) {
        wxAuiNotebook* book = m_frame->GetDocumentNotebook();
        for (size_t i = 0; i < book->GetPageCount(); ++i)
            if (static_cast<CChildFrame*>(book->GetPage(i))->GetDocument() == doc) book->SetSelection(i);
        ASSERT_EQ(m_frame->GetActiveDocument(), doc);
    }
};
