// The Tools Panel tab control of the main frame with recording pages: the
// tabs, the pages made once a document exists, and which page sees events.
#include "WJEdit2/Shell/CToolsPanelTabCtrl.h"

#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/CToolsPanelPage.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/app.h>
#include <wx/docview.h>

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

class RecordingPage : public CToolsPanelPage {
public:
    RecordingPage(int index, wxWindow* pHost, CToolsPanelTabCtrl* pTabCtrl, CWJEditDoc* pDoc, Log* log)
        : CToolsPanelPage(pHost, pTabCtrl, pDoc), m_index(index), m_log(log) {}
    void SetDocument(CWJEditDoc* pDoc) override { Add(pDoc == m_pDoc ? "doc" : "doc?"); }
    void OnIdleUpdate() override { Add("idle"); }
    void RefreshButtons() override { Add("refresh"); }
    void ReleaseAllButtons() override { Add("release all"); }
    void OnViewLButtonDown(unsigned, int, int) override { Add("press"); }
    void OnViewMouseMove(unsigned, int, int, int, int) override { Add("move"); }
    void OnFrameKeyDown(unsigned) override { Add("key"); }

private:
    void Add(const std::string& call) { m_log->push_back(std::to_string(m_index) + ":" + call); }
    int m_index;
    Log* m_log;
};

class TabCtrlTest : public GuiTest {
protected:
    void SetUp() override {
        m_manager = new wxDocManager();
        m_frame = new CMainFrame(m_manager);
        ASSERT_EQ(m_frame->OnCreate(), 0);
        m_tabs = m_frame->GetToolsPanelTab();
        m_tabs->SetPageFactory([this](int index, wxWindow* host, CToolsPanelTabCtrl* tabs, CWJEditDoc* doc) {
            return new RecordingPage(index, host, tabs, doc, &m_log);
        });
    }
    void TearDown() override {
        m_frame->Destroy();
        PumpPending();
        delete m_manager;
    }

    wxDocManager* m_manager = nullptr;
    CMainFrame* m_frame = nullptr;
    CToolsPanelTabCtrl* m_tabs = nullptr;
    Log m_log;
};

TEST_F(TabCtrlTest, SevenTabsWithEmptyHostsUntilADocument) {
    ASSERT_EQ(m_tabs->GetPageCount(), 7u);
    const char* texts[] = {"Common", "Patch", "Fast Edit Patch", "Additional Fast Edit Patch",
                           "Standart Object", "Additional Object", "Additional Edit"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(m_tabs->GetPageText(i), texts[i]);
        EXPECT_TRUE(m_tabs->GetHost(i)->GetChildren().empty()) << i;
    }
    EXPECT_EQ(m_tabs->GetCurrentTab(), 0);
    m_tabs->CreatePages(nullptr);
    EXPECT_FALSE(m_tabs->ArePagesCreated());
    m_tabs->OnViewLButtonDown(0, 1, 2);
    m_tabs->OnIdleUpdate();
    EXPECT_TRUE(m_log.empty());
}

TEST_F(TabCtrlTest, PagesMadeOnceEventsReachTheCurrentPageOnly) {
    auto* doc = reinterpret_cast<CWJEditDoc*>(m_frame);  // never read
    m_tabs->CreatePages(doc);
    ASSERT_TRUE(m_tabs->ArePagesCreated());
    CToolsPanelPage* first = m_tabs->GetPage(0);
    m_tabs->CreatePages(doc);
    EXPECT_EQ(m_tabs->GetPage(0), first);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(m_tabs->GetPage(i)->GetParent(), m_tabs->GetHost(i));
        EXPECT_EQ(m_tabs->GetPage(i)->IsShown(), i == 0) << i;
        EXPECT_EQ(m_tabs->GetPage(i)->m_pDoc, doc);
    }

    m_tabs->OnViewMouseMove(0, 1, 2, 0, 0);
    m_tabs->OnViewLButtonDown(0, 1, 2);
    m_tabs->OnFrameKeyDown('A');
    m_tabs->OnIdleUpdate();
    EXPECT_EQ(m_log, (Log{"0:move", "0:press", "0:key", "0:idle", "0:refresh"}));

    m_log.clear();
    m_tabs->SetSelection(1);  // "Patch"
    PumpPending();
    EXPECT_EQ(m_tabs->GetCurrentTab(), 1);
    m_tabs->OnViewLButtonDown(0, 1, 2);
    EXPECT_EQ(m_log, (Log{"1:press"})) << "switching tabs releases nothing";

    m_log.clear();
    m_tabs->ReleaseOtherPages(m_tabs->GetPage(2));
    EXPECT_EQ(m_log, (Log{"0:release all", "1:release all", "3:release all", "4:release all", "5:release all",
                          "6:release all"}));

    m_log.clear();
    m_tabs->SetDocument(nullptr);
    EXPECT_EQ(m_log.size(), 7u);
    EXPECT_EQ(m_log[0], "0:doc");
    EXPECT_EQ(m_tabs->GetPage(6)->m_pDoc, nullptr);
}

}  // namespace
