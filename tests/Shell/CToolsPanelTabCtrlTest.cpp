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

// Exercises the tab control in two halves. The first installs a page factory whose pages only
// append "index:call" to a shared log, so one vector comparison shows which page got an event, in
// what order, and that no other page got one. The second half uses the real toolbar pages from a
// shared fixture and checks their classes, layout, input routing and stored button states. In both
// halves pages must exist before events count: the factory goes in first, then a document triggers
// page creation.
class RecordingPage : public CToolsPanelPage {
public:
    RecordingPage(int index, wxWindow* pHost, CToolsPanelTabCtrl* pTabCtrl, CWJEditDoc* pDoc, Log* log)
        : CToolsPanelPage(pHost, pTabCtrl, pDoc), m_index(index), m_log(log) {}
    // The text depends on whether the base's m_pDoc already equals the argument, so "0:doc" proves
    // that the control assigns the member before it makes this call; the reverse order would log
    // "0:doc?" on a change of document.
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
    // Not owned: it points at the fixture's log, which must outlive the pages. TearDown destroys
    // the frame before the fixture's members go.
    Log* m_log;
};

class TabCtrlTest : public GuiTest {
protected:
    void SetUp() override {
        m_manager = new wxDocManager();
        m_frame = new CMainFrame(m_manager);
        // A failed assertion here skips the test body, but TearDown still runs, so m_frame has to
        // be set by this point.
        ASSERT_EQ(m_frame->OnCreate(), 0);
        m_tabs = m_frame->GetToolsPanelTab();
        // Set before any CreatePages call, since pages are made just once. The pages come from
        // plain new and are owned as child windows of their hosts.
        m_tabs->SetPageFactory([this](int index, wxWindow* host, CToolsPanelTabCtrl* tabs, CWJEditDoc* doc) {
            return new RecordingPage(index, host, tabs, doc, &m_log);
        });
    }
    void TearDown() override {
        // Destroy on a top-level window only queues the deletion. Pumping events carries it out
        // while the document manager given to the frame is still alive; the manager goes last.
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
    // A null document must not count as the first one: no pages are made, and the events that
    // follow have to be accepted with no page to receive them.
    m_tabs->CreatePages(nullptr);
    EXPECT_FALSE(m_tabs->ArePagesCreated());
    m_tabs->OnViewLButtonDown(0, 1, 2);
    m_tabs->OnIdleUpdate();
    EXPECT_TRUE(m_log.empty());
}

TEST_F(TabCtrlTest, PagesMadeOnceEventsReachTheCurrentPageOnly) {
    // Serves only as a distinct non-null address to compare with m_pDoc. A page that called a
    // document method through it would run into undefined behaviour.
    auto* doc = reinterpret_cast<CWJEditDoc*>(m_frame);  // never read
    m_tabs->CreatePages(doc);
    ASSERT_TRUE(m_tabs->ArePagesCreated());
    CToolsPanelPage* first = m_tabs->GetPage(0);
    m_tabs->CreatePages(doc);
    // The same pointer after a second call shows that the existing pages were kept, not rebuilt.
    EXPECT_EQ(m_tabs->GetPage(0), first);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(m_tabs->GetPage(i)->GetParent(), m_tabs->GetHost(i));
        // IsShown reads the page's own flag, not whether its parents are visible, so this holds
        // although the frame was never shown.
        EXPECT_EQ(m_tabs->GetPage(i)->IsShown(), i == 0) << i;
        EXPECT_EQ(m_tabs->GetPage(i)->m_pDoc, doc);
    }

    m_tabs->OnViewMouseMove(0, 1, 2, 0, 0);
    m_tabs->OnViewLButtonDown(0, 1, 2);
    m_tabs->OnFrameKeyDown('A');
    m_tabs->OnIdleUpdate();
    // One idle pass leaves two entries, the idle update and then the button refresh, and the five
    // entries all carry index 0.
    EXPECT_EQ(m_log, (Log{"0:move", "0:press", "0:key", "0:idle", "0:refresh"}));

    m_log.clear();
    m_tabs->SetSelection(1);  // "Patch"
    PumpPending();
    EXPECT_EQ(m_tabs->GetCurrentTab(), 1);
    m_tabs->OnViewLButtonDown(0, 1, 2);
    EXPECT_EQ(m_log, (Log{"1:press"})) << "switching tabs releases nothing";

    m_log.clear();
    // The page spared is the argument, not the current one: tab 1 is current here and is still
    // released, while page 2 is missing from the log.
    m_tabs->ReleaseOtherPages(m_tabs->GetPage(2));
    EXPECT_EQ(m_log, (Log{"0:release all", "1:release all", "3:release all", "4:release all", "5:release all",
                          "6:release all"}));

    m_log.clear();
    // Unlike input events, a change of document goes to all seven pages, current or not.
    m_tabs->SetDocument(nullptr);
    EXPECT_EQ(m_log.size(), 7u);
    EXPECT_EQ(m_log[0], "0:doc");
    EXPECT_EQ(m_tabs->GetPage(6)->m_pDoc, nullptr);
}

}  // namespace

// The same tab control with its real pages.
#include "WJEdit2/Panels/CDlgFastEditPatchToolBar.h"
#include "WJEdit2/Panels/CDlgPatchToolBar.h"
#include "WJEdit2/Panels/CDlgStandardObjectToolBar.h"
#include "WJEdit2/Shell/CDlgAdditionalEditToolBar.h"
#include "WJEdit2/Shell/CDlgAdditionalFastEditPatchToolBar.h"
#include "WJEdit2/Shell/CDlgAdditionalObjectToolBar.h"
#include "WJEdit2/Shell/CViewInputRouter.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/ui/BitmapButton.h"
#include "platform/win32/InputCodes.h"
#include "tests/Shell/ToolsPagesFixture.h"
#include "tests/support/WorldFixtures.h"

#include <wx/uiaction.h>

#include <typeinfo>

namespace {

using B = CDlgCommonToolBar;

using TabCtrlPagesTest = ToolsPagesTest;

TEST_F(TabCtrlPagesTest, TheSevenPagesWithTheirStoredWords) {
    const std::type_info* classes[] = {&typeid(CDlgCommonToolBar),
                                       &typeid(CDlgPatchToolBar),
                                       &typeid(CDlgFastEditPatchToolBar),
                                       &typeid(CDlgAdditionalFastEditPatchToolBar),
                                       &typeid(CDlgStandardObjectToolBar),
                                       &typeid(CDlgAdditionalObjectToolBar),
                                       &typeid(CDlgAdditionalEditToolBar)};
    for (int i = 0; i < 7; ++i) {
        CToolsPanelPage* page = m_tabs->GetPage(i);
        ASSERT_NE(page, nullptr) << i;
        // typeid on the dereferenced pointer gives the dynamic type, so a class derived from the
        // expected one would fail too.
        EXPECT_EQ(typeid(*page), *classes[i]) << i;
        EXPECT_EQ(page->GetPageIndex(), i);
        // Page and document must agree on the number of words, because the document stores one
        // word for each page state.
        EXPECT_EQ(page->GetStateCount(), CWJEditDoc::kToolsPanelStateCounts[i]) << i;
        EXPECT_EQ(page->IsShown(), i == 0) << i;
    }
    // The Common page: 18 buttons in its row order, the zoom steps disabled.
    ASSERT_EQ(m_common->GetButtonCount(), 18);
    // Position in the row and control id are separate numberings: button 2 has id 1018, and ids
    // 1013 and 1014 sit at positions 16 and 17.
    const int controls[18] = {1001, 1002, 1018, 1003, 1004, 1005, 1006, 1007, 1008,
                              1009, 1010, 1011, 1012, 1015, 1016, 1017, 1013, 1014};
    for (int i = 0; i < 18; ++i) {
        EXPECT_EQ(m_common->GetButton(i)->GetId(), controls[i]);
        EXPECT_EQ(m_common->GetButton(i)->GetToolTipText(), B::kButtons[i].tooltip);
        EXPECT_EQ(m_common->GetState(i), i == B::kScaleMin || i == B::kScaleMax ? 2 : 0) << i;
    }
}

TEST_F(TabCtrlPagesTest, EachTabClickedShowsEveryButtonOfItsPageAtItsSize) {
    m_main->SetSize(0, 0, 1280, 800);
    m_main->Show();
    ASSERT_TRUE(PumpUntil([&] { return m_main->IsShownOnScreen(); }));
    const wxRect screen(wxPoint(0, 0), wxGetDisplaySize());
    wxUIActionSimulator sim;
    for (int tab = 0; tab < CToolsPanelTabCtrl::kPages; ++tab) {
        // The tab's place on its strip, found by the control itself.
        wxPoint at(-1, -1);
        const wxSize size = m_tabs->GetSize();
        // Scans in 4-pixel steps and stops at the first hit, which may be right at the tab's edge,
        // so the click point is moved inwards: a hit at (42, 6) gives (46, 8). With no hit, at.x
        // stays -1 and the assertion below stops the test.
        for (int y = 2; y < 60 && at.x < 0; y += 4)
            for (int x = 2; x < size.x && at.x < 0; x += 4)
                if (m_tabs->HitTest(wxPoint(x, y)) == tab) at = wxPoint(x + 4, y + 2);
        ASSERT_GE(at.x, 0) << "tab " << tab;
        sim.MouseMove(m_tabs->ClientToScreen(at));
        // Lets the move be handled before the button goes down at the new place.
        PumpPending();
        sim.MouseClick();
        ASSERT_TRUE(PumpUntil([&] { return m_tabs->GetCurrentTab() == tab; })) << "tab " << tab;
        CToolsPanelPage* page = Page(tab);
        ASSERT_TRUE(PumpUntil([&] { return page->IsShownOnScreen(); })) << "tab " << tab;
        const wxRect shown = page->GetParent()->GetScreenRect();
        for (int b = 0; b < page->GetButtonCount(); ++b) {
            ui::BitmapButton* button = page->GetButton(b);
            const wxRect rect = button->GetScreenRect();
            EXPECT_TRUE(button->IsShownOnScreen()) << "tab " << tab << " button " << b;
            EXPECT_GE(rect.width, button->GetMinSize().x) << "tab " << tab << " button " << b;
            EXPECT_GE(rect.height, button->GetMinSize().y) << "tab " << tab << " button " << b;
            // The host's rectangle catches buttons cut off by the page area; the screen check
            // below catches a page area that itself runs off the display.
            EXPECT_TRUE(shown.Contains(rect)) << "tab " << tab << " button " << b;
            EXPECT_TRUE(screen.Contains(rect)) << "tab " << tab << " button " << b;
        }
    }
}

TEST_F(TabCtrlPagesTest, EventsReachOnlyTheCurrentPage) {
    CWJObject* object = AddFlatGridObject(*m_engine->world, 2, 0.0f, 0.0f, 0.0f);
    ASSERT_NE(object, nullptr);
    CPolygonsGrid* grid = MainGrid(object);
    auto selected = [&] {
        int count = 0;
        // Adds one for a nonzero flag whatever its value, so the sum is a count of vertices.
        for (int i = 0; i < grid->GetVertexNum(); ++i) count += grid->IsVertexSelected(i) != 0;
        return count;
    };
    CViewInputRouter* router = m_main->GetViewInputRouter();
    auto drag = [&] {
        router->OnViewLButtonDown(win32::MK_LBUTTON, 390, 270);
        // The last two arguments are the movement since the press: 430 - 390 and 310 - 270, both
        // 40.
        router->OnViewMouseMove(win32::MK_LBUTTON, 430, 310, 40, 40);
        router->OnViewLButtonUp(0, 430, 310);
    };
    SetCommonPressed({B::kSelectObject, B::kSelectSquareRegion});
    m_tabs->SetSelection(1);  // "Patch"
    PumpPending();
    ASSERT_EQ(m_tabs->GetCurrentTab(), 1);
    drag();
    EXPECT_EQ(selected(), 0) << "no rectangle while another page is current";
    EXPECT_EQ(CommonPressed(), (std::set<int>{B::kSelectObject, B::kSelectSquareRegion}))
        << "switching tabs releases nothing";
    m_tabs->SetSelection(0);
    PumpPending();
    // The same drag with no button pressed again: it now selects four vertices, so the pressed
    // states outlasted the time on the other tab.
    drag();
    EXPECT_EQ(selected(), 4);
}

TEST_F(TabCtrlPagesTest, ReleaseOtherPagesKeepsTheCommonLevelsAxesAndZooms) {
    for (int page = 0; page < 7; ++page)
        for (int i = 0; i < m_tabs->GetPage(page)->GetStateCount(); ++i) m_tabs->GetPage(page)->SetState(i, 1);
    // The zoom steps get 3 instead of 1, so the check can tell a word left untouched from one
    // rewritten as 1 or 2.
    m_common->SetState(B::kScaleMin, 3);
    m_common->SetState(B::kScaleMax, 3);
    m_tabs->ReleaseOtherPages(m_tabs->GetPage(4));
    for (int page = 1; page < 7; ++page)
        for (int i = 0; i < m_tabs->GetPage(page)->GetStateCount(); ++i)
            EXPECT_EQ(m_tabs->GetPage(page)->GetState(i), page == 4 ? 1 : 0) << page << ", " << i;
    for (int i = 0; i < B::kStates; ++i) {
        // The kept range relies on the order of the enum: a button inserted between kObjectMode
        // and kAxisVector would be expected to survive the release as well.
        const bool kept = (i >= B::kObjectMode && i <= B::kAxisVector) || i == B::kScaleMin || i == B::kScaleMax;
        const int expected = kept ? (i == B::kScaleMin || i == B::kScaleMax ? 3 : 1) : 0;
        EXPECT_EQ(m_common->GetState(i), expected) << i;
        // The word and the button's drawn state are held separately, so both are compared.
        EXPECT_EQ(m_common->GetButton(i)->GetState(), static_cast<unsigned>(expected)) << i;
    }
}

TEST_F(TabCtrlPagesTest, EachDocumentKeepsItsOwnButtons) {
    CToolsPanelPage* edit = m_tabs->GetPage(6);
    CWJEditDoc& first = *m_doc;
    CWJEditDoc second;
    // The first document: "select object" and page 6's last two words.
    SetCommonPressed({B::kSelectObject});
    edit->SetState(6, 1);
    edit->SetState(7, 1);  // the word without a button
    // Copies the pages' words into the document; the two checks below read them back from its
    // array, including the word that has no button.
    first.StoreToolsPanelStates();
    EXPECT_EQ(first.m_nToolsPanelStates[0][B::kSelectObject], 1);
    EXPECT_EQ(first.m_nToolsPanelStates[6][7], 1);

    m_main->SetActiveDocument(&second);
    EXPECT_EQ(CommonPressed(), std::set<int>{});
    EXPECT_EQ(m_common->GetState(B::kScaleMin), 2);
    EXPECT_EQ(edit->GetState(6), 0);
    EXPECT_EQ(edit->GetState(7), 1) << "the eighth word is never loaded";
    SetCommonPressed({B::kVertexMode});
    // Cleared by hand, because switching documents leaves this word alone. The first document
    // still has 1 stored for it.
    edit->SetState(7, 0);
    second.StoreToolsPanelStates();

    m_main->SetActiveDocument(&first);
    EXPECT_EQ(CommonPressed(), std::set<int>{B::kSelectObject});
    EXPECT_EQ(edit->GetState(6), 1);
    // Stays at the 0 set above although the first document holds 1, so this word is stored but not
    // read back.
    EXPECT_EQ(edit->GetState(7), 0);
    m_main->SetActiveDocument(&second);
    EXPECT_EQ(CommonPressed(), std::set<int>{B::kVertexMode});

    // Without a document the pages keep their words and store nowhere.
    m_main->SetActiveDocument(nullptr);
    EXPECT_EQ(CommonPressed(), std::set<int>{B::kVertexMode});
    // The second document is a local that dies when this body ends, so the fixture's document is
    // made active again before teardown.
    m_main->SetActiveDocument(m_doc.get());
}

}  // namespace
