// Menu commands and updates through the real main frame: the selected
// document only, the view input router first and then the view, document,
// document window, frame and application, the idle beat, and the commands
// without a document.
#include "WJEdit2/Shell/CMainFrame.h"

#include "WJEdit2/Shell/CChildFrame.h"
#include "WJEdit2/Shell/CToolPanelContainer.h"
#include "WJEdit2/Shell/CWJEditApp.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEdit2/Shell/CWJEditView.h"
#include "WJEngine2/Foundation/ShellServices.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/MessageBox.h"
#include "platform/win32/MessageBox.h"
#include "tests/Shell/FakeDriverViews.h"
#include "tests/Shell/RecordingToolPanel.h"

#include <wx/aui/auibook.h>
#include <wx/menu.h>

#include <string>
#include <vector>

namespace {

// The tests compare m_order with a full expected log. The router's panel and the recording
// handlers both write to it, so one comparison checks who was asked, in which order, and that
// nobody else was.
constexpr int kTestCommand = 32700;
constexpr int kOnlyFirstDocument = 32701;

// The HeightMap panel's place: writes what the router hands it.
class TickPanel : public RecordingPanel {
public:
    TickPanel(wxWindow* parent, Log* ticks, Log* log, int* destroyed)
        : RecordingPanel(parent, 18, log, destroyed), m_ticks(ticks) {}
    // The code tells the two kinds of call apart: 0 for a command and -1 for an update, so opening
    // a menu with item 32700 logs "router 32700 -1". The panel only records and leaves the event
    // alone, so it travels on to the views.
    void OnViewCmdMsg(unsigned id, int code, wxEvent* event, void* info) override {
        EXPECT_NE(event, nullptr);
        EXPECT_EQ(info, nullptr);
        m_ticks->push_back("router " + std::to_string(id) + " " + std::to_string(code));
    }

private:
    // Points to the fixture's m_order, not to the panel's own log, so router entries and handler
    // entries keep their common order.
    Log* m_ticks;
};

class RoutingTest : public FakeDriverFrameTest {
protected:
    // The factory is set only around the base SetUp(), because the panels are made there. Set any
    // later, the container would hold the ordinary panel 18 and no router entry would be written.
    void SetUp() override {
        CMainFrame::SetPanelFactory([this](wxWindow* parent, int tool) {
            RecordingPanel* panel = tool == 18 ? new TickPanel(parent, &m_order, &m_panelLog, &m_destroyed)
                                               : new RecordingPanel(parent, tool, &m_panelLog, &m_destroyed);
            return CToolPanelContainer::Panel{panel, panel};
        });
        FakeDriverFrameTest::SetUp();
        CMainFrame::SetPanelFactory(nullptr);
        // A failed ASSERT in the base SetUp() returns from that function only, so this check keeps
        // a missing frame from being used below.
        if (HasFatalFailure()) return;
        App().m_pMainFrame = m_frame;
        App().m_pActiveDoc = nullptr;
        App().m_pDocManager = m_manager;
        // A bare event handler takes the application's place at the end of the chain, so a test
        // can bind recording handlers there. The tests of the real File and Help commands set this
        // back to null.
        m_frame->m_pAppCommands = &m_app;
        IdlePass();
        // A tool runs in the HeightMap panel: the router hands it every command.
        CToolPanelContainer* container = m_frame->GetToolPanelContainer();
        container->ShowPanel(18, 1);
        container->SetToolMode(2);
        ASSERT_TRUE(PumpUntil([&] { return container->GetPanelWindow(18)->IsShownOnScreen(); }));
        m_order.clear();
    }
    // The application object is static and outlives every frame made here, so its pointers are
    // cleared before the base class takes the frame down.
    void TearDown() override {
        App().m_pMainFrame = nullptr;
        App().m_pActiveDoc = nullptr;
        App().m_pDocManager = nullptr;
        FakeDriverFrameTest::TearDown();
    }
    // Made on first use and then shared by the tests of this process. Whatever a test leaves in it
    // is seen by the next one.
    static CWJEditApp& App() {
        static CWJEditApp* app = MakeAppAside<CWJEditApp>();
        return *app;
    }
    void IdlePass() { App().OnIdlePass(); }
    // A document without a page leaves the selection as it was, which the ASSERT then reports.
    // That ASSERT ends only this helper, so the calling test goes on.
    void Select(CWJEditDoc* doc) {
        wxAuiNotebook* book = m_frame->GetDocumentNotebook();
        for (size_t i = 0; i < book->GetPageCount(); ++i)
            if (static_cast<CChildFrame*>(book->GetPage(i))->GetDocument() == doc) book->SetSelection(i);
        ASSERT_EQ(m_frame->GetActiveDocument(), doc);
        IdlePass();  // the router follows the active document
    }
    // Recording handlers of the command and of its update on the target; a
    // handler below the winner passes the event on.
    void Record(wxEvtHandler& target, const std::string& name, int id = kTestCommand) {
        // The name is captured by value because the handler outlives this call. m_winner is read
        // when the event arrives, so a test can name another winner without binding again.
        target.Bind(wxEVT_MENU, [this, name](wxCommandEvent& event) {
            m_order.push_back(name);
            // Skip(true) passes the event on and Skip(false) ends it here. With "document" as the
            // winner, the view records and passes on, then the document records and stops the
            // event.
            event.Skip(name != m_winner);
        }, id);
        ui::CmdUI::Bind(target, id, [this, name](ui::CmdUI* cmdUI) {
            m_order.push_back(name + " update");
            if (name != m_winner) cmdUI->GetEvent().Skip();
            else cmdUI->SetCheck(1);
        });
    }
    void Command(int id = kTestCommand) {
        // wxQueueEvent() takes ownership of the event, so it must come from new and must not be
        // deleted here.
        wxQueueEvent(m_frame, new wxCommandEvent(wxEVT_MENU, id));
        PumpPending();
    }
    // A menu of bar 129 with the two test items only.
    wxMenu* TestMenu() {
        // Built once and then reused. Append() gives the menu to the menu bar, which deletes it,
        // so this pointer is only borrowed.
        if (m_testMenu == nullptr) {
            m_testMenu = new wxMenu();
            m_testMenu->AppendCheckItem(kTestCommand, "Test");
            m_testMenu->Append(kOnlyFirstDocument, "First only");
            m_frame->GetMenuBar129()->Append(m_testMenu, "Test");
        }
        return m_testMenu;
    }
    // As the toolkit sends it when the menu opens.
    void OpenMenu(wxMenu* menu) {
        // The event is handled before the call returns, so the items' states can be read straight
        // afterwards. It may live on the stack for the same reason.
        wxMenuEvent open(wxEVT_MENU_OPEN, 0, menu);
        m_frame->ProcessWindowEvent(open);
    }
    Log m_order;
    Log m_panelLog;
    int m_destroyed = 0;
    std::string m_winner;
    wxEvtHandler m_app;
    wxMenu* m_testMenu = nullptr;
};

}  // namespace

TEST_F(RoutingTest, CommandsAndUpdatesReachTheSelectedDocumentOnly) {
    CWJEditDoc* first = m_doc;
    auto* second = static_cast<CWJEditDoc*>(m_manager->CreateNewDocument());
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(m_frame->GetActiveDocument(), second);
    Record(*first, "first");
    Record(*second, "second");
    first->Bind(wxEVT_MENU, [this](wxCommandEvent&) { m_order.push_back("first only"); }, kOnlyFirstDocument);
    wxMenu* menu = TestMenu();

    // The order changes the selection at each step after the first, so each document is also
    // tested after the other one has been active.
    for (CWJEditDoc* selected : {second, first, second, first}) {
        Select(selected);
        const bool isFirst = selected == first;
        m_winner = isFirst ? "first" : "second";
        m_order.clear();
        Command();
        // The other document's handler would add its own name if it were reached, so an exact
        // match also proves that it was not. The extra parentheses keep the commas inside the
        // braces from splitting the macro's argument.
        EXPECT_EQ(m_order, (Log{"router 32700 0", m_winner})) << m_winner;

        // The item only the first document handles: greyed, and ignored, while
        // the second is selected.
        menu->Enable(kOnlyFirstDocument, !isFirst);
        menu->Check(kTestCommand, false);
        m_order.clear();
        OpenMenu(menu);
        EXPECT_EQ(menu->IsEnabled(kOnlyFirstDocument), isFirst);
        EXPECT_TRUE(menu->IsEnabled(kTestCommand));
        EXPECT_TRUE(menu->IsChecked(kTestCommand));
        // Item 32701 has a command handler but no update handler, so only the router's entry
        // appears for it. Its enabled state comes from whether a command handler can be found.
        EXPECT_EQ(m_order, (Log{"router 32700 -1", m_winner + " update", "router 32701 -1"})) << m_winner;
        m_order.clear();
        Command(kOnlyFirstDocument);
        EXPECT_EQ(m_order, (isFirst ? Log{"router 32701 0", "first only"} : Log{"router 32701 0"}));
    }
}

TEST_F(RoutingTest, TheRouterFirstThenViewDocumentWindowFrameAndApplicationAndTheFirstHandlerWins) {
    // Split views too, pane 3 active: the view of the active viewport takes
    // commands, not the hidden single view.
    wxCommandEvent split(wxEVT_MENU, ID_SPLIT_VIEW);
    m_frame->ProcessWindowEvent(split);
    ASSERT_EQ(m_doc->m_nLayout, 1);
    m_doc->m_nActiveViewport = 3;
    CChildFrame* window = static_cast<CChildFrame*>(m_view->GetFrame());
    ASSERT_NE(window, nullptr);
    // The hidden single view gets a handler too, although the loop does not expect it. If it were
    // asked, its name would show up in the log.
    Record(*m_view, "single view");
    // Panes are counted from 1 and the array from 0, so active viewport 3 is the view at index 2.
    Record(*m_doc->m_pSplitViews[2], "view");
    Record(*m_doc, "document");
    Record(*window, "window");
    Record(*m_frame, "frame");
    Record(m_app, "application");

    const Log chain{"view", "document", "window", "frame", "application"};
    for (std::size_t winner = 0; winner < chain.size(); ++winner) {
        m_winner = chain[winner];
        Log command{"router 32700 0"};
        Log update{"router 32700 -1"};
        // Everyone up to and including the winner is asked. For winner 2 the expected command log
        // is the router, "view", "document" and "window", without "frame" or "application".
        for (std::size_t i = 0; i <= winner; ++i) {
            command.push_back(chain[i]);
            update.push_back(chain[i] + " update");
        }
        m_order.clear();
        Command();
        EXPECT_EQ(m_order, command) << m_winner;
        update.push_back("router 32701 -1");  // the menu's other item
        m_order.clear();
        wxMenu* menu = TestMenu();
        // The previous round left the item checked, so it is cleared to make this round's update
        // set it again.
        menu->Check(kTestCommand, false);
        OpenMenu(menu);
        EXPECT_EQ(m_order, update) << m_winner;
        EXPECT_TRUE(menu->IsChecked(kTestCommand)) << m_winner;
    }

    // Without an active viewport's view: the single view.
    m_doc->m_nActiveViewport = -1;
    m_winner = "single view";
    m_order.clear();
    Command();
    EXPECT_EQ(m_order, (Log{"router 32700 0", "single view"}));
}

TEST_F(RoutingTest, EachIdlePassWithADocumentRoutesTheLockIndicatorUpdates) {
    Log beats;
    // One binding covers the id range from 59137 to 59139. The application stands last in the
    // chain, so a beat here shows that no earlier target kept the update.
    m_app.Bind(wxEVT_UPDATE_UI, [&](wxUpdateUIEvent& event) { beats.push_back(std::to_string(event.GetId())); },
               ID_INDICATOR_CAPS, ID_INDICATOR_SCRL);
    const Log indicators{"router 59137 -1", "router 59138 -1", "router 59139 -1"};
    // The second pass shows that the updates are sent again each time and not only when the
    // document becomes active.
    for (int pass = 0; pass < 2; ++pass) {
        m_order.clear();
        beats.clear();
        IdlePass();
        EXPECT_EQ(m_order, indicators);
        EXPECT_EQ(beats, (Log{"59137", "59138", "59139"}));  // through the whole chain
    }

    // Inside a long operation (an engine's message box is open): nothing.
    m_order.clear();
    beats.clear();
    // The handler runs while ShellMessageBox() is still on the stack, so the idle pass inside it
    // falls within the long operation. The earlier handler is put back before any check can fail.
    ui::MessageBoxHandler previous = ui::SetMessageBoxHandler([&](const std::string&, const std::string&, unsigned) {
        IdlePass();
        return win32::IDOK;
    });
    ShellMessageBox("Working", "WJEdit 2", win32::MB_OK);
    ui::SetMessageBoxHandler(previous);
    EXPECT_TRUE(m_order.empty());
    EXPECT_TRUE(beats.empty());

    // Without a document: nothing.
    m_manager->CloseDocuments(true);
    ASSERT_EQ(m_frame->GetActiveDocument(), nullptr);
    IdlePass();
    IdlePass();
    EXPECT_TRUE(m_order.empty());
    EXPECT_TRUE(beats.empty());
}

// File > New names the document once: the tab, the document and the title
// bar show the same name.
TEST_F(RoutingTest, ANewDocumentShowsOneNameOnItsTabAndInTheTitleBar) {
    // Without the recording handler in the chain, commands reach the application's own handlers,
    // which the next call binds.
    m_frame->m_pAppCommands = nullptr;
    App().BindFrameCommands();
    const std::size_t before = m_manager->GetDocumentsVector().size();
    Command(ID_FILE_NEW);
    ASSERT_EQ(m_manager->GetDocumentsVector().size(), before + 1);
    auto* made = static_cast<CWJEditDoc*>(m_manager->GetDocumentsVector().back());
    IdlePass();
    ASSERT_EQ(m_frame->GetActiveDocument(), made);
    wxAuiNotebook* book = m_frame->GetDocumentNotebook();
    const wxString name = made->GetUserReadableName();
    EXPECT_TRUE(name.StartsWith("WJEdit 2")) << name;
    EXPECT_EQ(book->GetPageText(static_cast<std::size_t>(book->GetSelection())), name);
    EXPECT_EQ(m_frame->GetTitle(), "WJEdit 2 - " + name);
}

TEST_F(RoutingTest, WithoutADocumentNewOpenAndAboutStillWork) {
    m_frame->m_pAppCommands = nullptr;
    App().BindFrameCommands();
    m_manager->CloseDocuments(true);
    ASSERT_EQ(m_frame->GetActiveDocument(), nullptr);
    ASSERT_EQ(m_frame->GetMenuBar(), m_frame->GetMenuBar128());

    // Their items are enabled; a command without a handler is greyed.
    wxMenu* file = m_frame->GetMenuBar128()->GetMenu(0);
    // The items are disabled by hand first, so finding them enabled proves that opening the menu
    // did it.
    file->Enable(ID_FILE_NEW, false);
    file->Enable(ID_FILE_OPEN, false);
    OpenMenu(file);
    EXPECT_TRUE(file->IsEnabled(ID_FILE_NEW));
    EXPECT_TRUE(file->IsEnabled(ID_FILE_OPEN));
    EXPECT_TRUE(file->IsEnabled(ID_APP_EXIT));
    wxMenu* view = m_frame->GetMenuBar128()->GetMenu(1);
    OpenMenu(view);
    EXPECT_FALSE(view->IsEnabled(ID_VIEW_TOOLBAR));
    EXPECT_TRUE(view->IsEnabled(ID_VIEW_STATUS_BAR));
    EXPECT_TRUE(view->IsChecked(ID_VIEW_STATUS_BAR));

    std::vector<wxString> titles;
    for (int id : {ID_FILE_OPEN, ID_APP_ABOUT}) {
        ModalDriver driver;
        // The dialog's own loop blocks the command, so the closing step has to be set up before
        // the command is sent. Cancelling makes the Open dialog end without a file, and the
        // document list stays empty for the last check.
        driver.RunInNextModal([&](wxDialog& shown) {
            titles.push_back(shown.GetTitle());
            shown.EndModal(wxID_CANCEL);
        });
        Command(id);
        // One title is expected after the Open command and two after the About command, because
        // both rounds add to the same list.
        EXPECT_TRUE(PumpUntil([&] { return titles.size() == (id == ID_FILE_OPEN ? 1u : 2u); })) << id;
    }
    EXPECT_EQ(titles, (std::vector<wxString>{"Open", "About WJEdit"}));

    Command(ID_FILE_NEW);
    EXPECT_NE(m_frame->GetActiveDocument(), nullptr);
    EXPECT_EQ(m_manager->GetDocumentsVector().size(), 1u);
}
