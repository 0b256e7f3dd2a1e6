// The main window as it starts: its panes, bars, floating windows and menus,
// the hand-over of the active document, the layout commands without a
// document, and the frame's folder and settings services.
#include "WJEdit2/Shell/CMainFrame.h"

#include "WJEdit2/2DModeller/CDlg2DModeller.h"
#include "WJEdit2/Dialogs/CDlgMaterialManager.h"
#include "WJEdit2/Dialogs/CDlgObjectManager.h"
#include "WJEdit2/Dialogs/CDlgProgress.h"
#include "WJEdit2/Dialogs/CDlgSkyBoxSunManager.h"
#include "WJEdit2/Dialogs/CDlgTextureManager.h"
#include "WJEdit2/Dialogs/CDlgWaterManager.h"
#include "WJEdit2/Dialogs/CDlgWJObjectInsertionManager.h"
#include "WJEdit2/Dialogs/CDlgWorldBlockManager.h"
#include "WJEdit2/Panels/CDlgGenerateTextureCoordinate.h"
#include "WJEdit2/Panels/CDlgSceneCamera.h"
#include "WJEdit2/Shell/CDlgEditingOptionsBar.h"
#include "WJEdit2/Shell/CToolPanelContainer.h"
#include "WJEdit2/Shell/CToolsPanelTabCtrl.h"
#include "WJEdit2/Shell/CViewInputRouter.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEdit2/Shell/ProgressWindow.h"
#include "platform/ui/OptionsStore.h"
#include "platform/win32/MessageBox.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/display.h>
#include <wx/menu.h>
#include <wx/scrolwin.h>
#include <wx/statusbr.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// Gives each test a frame on the heap and a document manager of its own. The frame keeps using the
// manager until it is deleted, and Destroy() only schedules that deletion, so the pending events
// run before the manager goes. Some tests call TearDown() and SetUp() themselves to start again
// with a fresh frame, so the pair must work any number of times within one test and end with a
// frame for the final TearDown().
class MainFrameTest : public GuiTest {
protected:
    void SetUp() override {
        m_manager = new wxDocManager();
        m_frame = new CMainFrame(m_manager);
        ASSERT_EQ(m_frame->OnCreate(), 0);
    }
    void TearDown() override {
        m_frame->Destroy();
        PumpPending();
        delete m_manager;
    }

    wxDocManager* m_manager = nullptr;
    CMainFrame* m_frame = nullptr;
};

// The labels keep their "&" mnemonics, so the expected titles must contain them as well.
std::vector<std::string> MenuTitles(wxMenuBar* bar) {
    std::vector<std::string> titles;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) titles.push_back(bar->GetMenuLabel(i).utf8_string());
    return titles;
}

// An empty string stands for a failed getcwd().
std::string Cwd() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
}

}  // namespace

TEST_F(MainFrameTest, StartsWithItsPanesBarsAndHiddenFloatingWindows) {
    wxStatusBar* status = m_frame->GetStatusBar();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetFieldsCount(), 7);
    EXPECT_EQ(status->GetStatusText(0), "Ready");

    // GetPane() returns an invalid pane for an unknown name, not an error, so IsOk() is checked
    // before its settings are read.
    wxAuiPaneInfo& tools = m_frame->GetAuiManager().GetPane("Tools Panel");
    ASSERT_TRUE(tools.IsOk());
    EXPECT_EQ(tools.dock_direction, wxAUI_DOCK_TOP);
    EXPECT_TRUE(tools.IsFloatable());
    EXPECT_FALSE(tools.IsLeftDockable());
    wxAuiPaneInfo& dialogs = m_frame->GetAuiManager().GetPane("Dialogs Panel");
    ASSERT_TRUE(dialogs.IsOk());
    EXPECT_EQ(dialogs.dock_direction, wxAUI_DOCK_LEFT);
    EXPECT_TRUE(dialogs.IsRightDockable());
    EXPECT_FALSE(dialogs.IsTopDockable());
    // The panel area lies above the strip area.
    wxWindow* area = dialogs.window->FindWindow(IDC_PANEL_AREA);
    // A direct child: the tool panels inside the area hold controls of the
    // same number.
    wxWindow* strip = nullptr;
    for (wxWindow* child : dialogs.window->GetChildren())
        if (child->GetId() == IDC_STRIP_AREA) strip = child;
    ASSERT_NE(area, nullptr);
    ASSERT_NE(strip, nullptr);
    // Adding 1 turns "less than" into "at most": an area that ends at 300 may touch a strip that
    // starts at 300, but may not overlap it.
    EXPECT_LT(area->GetPosition().y + area->GetSize().y, strip->GetPosition().y + 1);

    struct Floating {
        ui::Dialog* window;
        int id;
        const char* caption;
    };
    // Reading a member that is made on first use as a plain pointer creates its window, so filling
    // this table already makes those windows. The checks below therefore also show that making a
    // window does not show it.
    const Floating floating[] = {
        {m_frame->m_pInsertionManager, 175, "Object Insertion Manager"},
        {m_frame->m_pTextureManager, 131, "Texture Manager"},
        {m_frame->m_pSceneCameraWnd, 212, "Scene Camera"},
        {m_frame->m_pWaterManager, 203, "Water Manager"},
        {m_frame->m_pSkyBoxSunManager, 204, "Skybox&Sun Manager"},
        {m_frame->m_pMaterialManager, 202, "Material Manager"},
        {m_frame->m_pTexCoordGenerator, 211, "Generate Texture Coordinate"},
        {m_frame->m_pProgressWnd, 161, "Progress, please wait"},
        {m_frame->m_pWorldBlockManager, 162, "World Block Manager"},
        {m_frame->m_pObjectManager, 195, "Object Manager"},
    };
    for (const Floating& f : floating) {
        ASSERT_NE(f.window, nullptr) << f.caption;
        EXPECT_TRUE(f.window->IsCreated()) << f.caption;
        EXPECT_FALSE(f.window->IsShown()) << f.caption;
        EXPECT_EQ(f.window->GetId(), f.id) << f.caption;
        EXPECT_EQ(f.window->GetTitle(), f.caption);
        EXPECT_EQ(f.window->GetParent(), m_frame) << f.caption;  // above the main window, no taskbar entry
    }
    // Code outside the frame reaches the progress window through this global, so both pointers
    // must name the same window.
    EXPECT_EQ(g_pProgressWnd, m_frame->m_pProgressWnd);
    // The 2D modeller is a frame of its own (it has a menu bar).
    ASSERT_NE(m_frame->m_p2DModeller, nullptr);
    EXPECT_TRUE(m_frame->m_p2DModeller->IsCreated());
    EXPECT_FALSE(m_frame->m_p2DModeller->IsShown());
    EXPECT_EQ(m_frame->m_p2DModeller->GetId(), 137);
    EXPECT_EQ(m_frame->m_p2DModeller->GetTitle(), "2D Modeller");
    EXPECT_EQ(m_frame->m_p2DModeller->GetParent(), m_frame);
    EXPECT_EQ(m_frame->m_p2DModeller->m_nMode, 1);  // Default until a command sets it
}

TEST_F(MainFrameTest, MenuBarsSwapWithTheDocument) {
    ASSERT_EQ(m_frame->GetMenuBar(), m_frame->GetMenuBar128());
    EXPECT_EQ(MenuTitles(m_frame->GetMenuBar128()), (std::vector<std::string>{"&File", "&View", "&Help"}));
    wxMenuBar* bar = m_frame->GetMenuBar128();
    struct Item {
        int id;
        const char* text;
    };
    // The ids are plain numbers here, so a changed constant makes the lookup fail. The texts
    // include the mnemonic and, after the tab, the accelerator.
    for (const Item& item : {Item{57600, "&New\tCtrl+N"}, Item{57601, "&Open...\tCtrl+O"}, Item{57665, "E&xit"},
                             Item{59392, "&Toolbar"}, Item{59393, "&Status Bar"}, Item{57664, "&About WJEdit..."}}) {
        ASSERT_NE(bar->FindItem(item.id), nullptr) << item.text;
        EXPECT_EQ(bar->FindItem(item.id)->GetItemLabel(), item.text);
    }
    // These are the states right after creation, before any menu has been opened and updated.
    EXPECT_FALSE(bar->IsEnabled(59392));
    EXPECT_TRUE(bar->IsChecked(59393));
    // These two ids belong to the document's menu bar only. They are looked up again in bar 129
    // below, where they must exist.
    EXPECT_EQ(bar->FindItem(57602), nullptr);
    EXPECT_EQ(bar->FindItem(32792), nullptr);

    m_frame->UseDocumentMenu(true);
    ASSERT_EQ(m_frame->GetMenuBar(), m_frame->GetMenuBar129());
    for (int id : {57602, 32792, 32793}) EXPECT_NE(m_frame->GetMenuBar129()->FindItem(id), nullptr) << id;
    m_frame->UseDocumentMenu(false);
    EXPECT_EQ(m_frame->GetMenuBar(), m_frame->GetMenuBar128());
}

TEST_F(MainFrameTest, ActiveDocumentReachesEveryHolderAndNullClearsThem) {
    CWJEditDoc document;
    // The null round comes second for two reasons. It shows that holders which already have a
    // document let go of it, and it leaves no holder with a pointer to the local document when
    // that is destroyed before TearDown().
    for (CWJEditDoc* handed : {&document, static_cast<CWJEditDoc*>(nullptr)}) {
        m_frame->SetActiveDocument(handed);
        EXPECT_EQ(m_frame->m_pToolsPanelTab->GetDocument(), handed);
        EXPECT_EQ(m_frame->m_pToolPanelContainer->GetDocument(), handed);
        EXPECT_EQ(m_frame->m_pViewInputRouter->GetDocument(), handed);
        EXPECT_EQ(m_frame->m_p2DModeller->GetDocument(), handed);
        EXPECT_EQ(m_frame->m_pTextureManager->GetDocument(), handed);
        EXPECT_EQ(m_frame->m_pSceneCameraWnd->GetDocument(), handed);
        EXPECT_EQ(m_frame->m_pMaterialManager->GetDocument(), handed);
        EXPECT_EQ(m_frame->m_pWaterManager->GetDocument(), handed);
        EXPECT_EQ(m_frame->m_pInsertionManager->GetDocument(), handed);
        // This window gives its document as a public field and has no getter in use here, which is
        // also why Floating() below treats it separately.
        EXPECT_EQ(m_frame->m_pTexCoordGenerator->m_pDocument, handed);
        EXPECT_EQ(m_frame->m_pWorldBlockManager->GetDocument(), handed);
        EXPECT_EQ(m_frame->m_pObjectManager->GetDocument(), handed);
        EXPECT_EQ(m_frame->m_pSkyBoxSunManager->GetDocument(), handed);
    }
}

namespace {

// One floating window of the frame, seen through its pointer: without making
// it (made), reaching it as the code does (reach), whether a window is it,
// the document it holds, and its tool number in the container (0 none).
struct FloatingWindow {
    const char* name;
    std::function<wxWindow*(CMainFrame&)> made;
    std::function<wxWindow*(CMainFrame&)> reach;
    std::function<bool(const wxWindow&)> is;
    std::function<CWJEditDoc*(CMainFrame&)> document;
    int tool;
};

// Builds the entry from a pointer to the frame's member alone. The window's class T is taken from
// what IfMade() returns, so the type test and the document access fit each window without naming
// its class. Every lambda copies the member pointer and takes the frame as an argument, so one
// list serves many frames in turn.
template <class Member>
FloatingWindow Floating(const char* name, Member member, int tool = 0) {
    using T = std::remove_pointer_t<decltype((std::declval<CMainFrame&>().*member).IfMade())>;
    // IfMade() only looks and may give null, while Get() on the next line makes the window if
    // needed. Swapping them would create windows in the very checks that expect none.
    return FloatingWindow{name, [member](CMainFrame& f) -> wxWindow* { return (f.*member).IfMade(); },
                          [member](CMainFrame& f) -> wxWindow* { return (f.*member).Get(); },
                          [](const wxWindow& w) { return dynamic_cast<const T*>(&w) != nullptr; },
                          [member](CMainFrame& f) -> CWJEditDoc* {
                              // The branch not chosen is not instantiated, so T needs only the one
                              // member it really has. Both branches follow the pointer without a
                              // test, so the window must already be made when this is called.
                              if constexpr (std::is_same_v<T, CDlgGenerateTextureCoordinate>)
                                  return (f.*member).IfMade()->m_pDocument;
                              else
                                  return (f.*member).IfMade()->GetDocument();
                          },
                          tool};
}

// The tool numbers must match those of the container, because the tests ask it for the same
// windows: 64 for the insertion manager, 65 for the coordinate generator and 66 for the scene
// camera. The other entries keep the default 0.
std::vector<FloatingWindow> FloatingWindows() {
    return {
        Floating("insertion manager", &CMainFrame::m_pInsertionManager, 64),
        Floating("texture manager", &CMainFrame::m_pTextureManager),
        Floating("scene camera", &CMainFrame::m_pSceneCameraWnd, 66),
        Floating("water manager", &CMainFrame::m_pWaterManager),
        Floating("sky box and sun manager", &CMainFrame::m_pSkyBoxSunManager),
        Floating("material manager", &CMainFrame::m_pMaterialManager),
        Floating("texture coordinate generator", &CMainFrame::m_pTexCoordGenerator, 65),
        Floating("2D modeller", &CMainFrame::m_p2DModeller),
        Floating("world block manager", &CMainFrame::m_pWorldBlockManager),
        Floating("object manager", &CMainFrame::m_pObjectManager),
    };
}

}  // namespace

TEST_F(MainFrameTest, EachFloatingWindowIsMadeAloneAtItsFirstUseAndGetsTheDocumentsHandedMeanwhile) {
    // Counts the frame's direct children that are windows of their own, so a floating window made
    // by accident raises the number even if nobody holds a pointer to it.
    auto topLevelChildren = [this] {
        int count = 0;
        for (wxWindow* child : m_frame->GetChildren()) count += child->IsTopLevel() ? 1 : 0;
        return count;
    };
    CWJEditDoc document;
    CWJEditDoc* const none = nullptr;
    // The last document handed over counts, even if it is null. Null followed by the document must
    // give the document, and the document followed by null must give null, not the earlier one.
    const struct {
        std::vector<CWJEditDoc*> handed;
        CWJEditDoc* expected;
    } cases[] = {{{&document}, &document}, {{none, &document}, &document}, {{&document, none}, none}};
    const std::vector<FloatingWindow> windows = FloatingWindows();
    for (const auto& c : cases) {
        // SetUp() has already run once before the test body, so the old frame goes first. Each
        // case needs a frame whose floating windows have not been made yet.
        TearDown();
        SetUp();
        const int atStart = topLevelChildren();
        for (CWJEditDoc* handed : c.handed) m_frame->SetActiveDocument(handed);
        PumpPending();
        // Handing over a document must not create any window, not even later through a queued
        // event, which is why the events were pumped first.
        EXPECT_EQ(topLevelChildren(), atStart);
        // The tool windows reached through the container first, as the Tools
        // Panel and the tools' commands do; the others through the frame.
        int made = 0;
        for (int pass = 0; pass < 2; ++pass) {
            for (const FloatingWindow& w : windows) {
                // Pass 0 takes the entries with a tool number and pass 1 the rest. For tool 64 the
                // test reads true != true in pass 0, so it is handled, and true != false in pass
                // 1, so it is skipped.
                if ((w.tool != 0) != (pass == 0)) continue;
                // This has to come before the window is reached in the next statement, which
                // creates it.
                EXPECT_EQ(w.made(*m_frame), nullptr) << w.name << " waits for its first use";
                wxWindow* window = pass == 0 ? m_frame->m_pToolPanelContainer->GetPanelWindow(w.tool) : w.reach(*m_frame);
                ASSERT_NE(window, nullptr) << w.name;
                EXPECT_EQ(window, w.made(*m_frame)) << w.name;
                // The expected count grows by exactly one per window: after the third it is the
                // starting number plus 3. A window that brought another one along would break this
                // at once.
                EXPECT_EQ(topLevelChildren(), atStart + ++made) << w.name << " is made alone";
                EXPECT_FALSE(window->IsShown()) << w.name;
                // The window did not exist when the documents were handed over, so it can only
                // have received the last one while being made.
                EXPECT_EQ(w.document(*m_frame), c.expected) << w.name;
                // Reaching it again must give the same object and not a second window.
                EXPECT_EQ(w.reach(*m_frame), window) << w.name << " is made once";
                if (w.tool != 0) {
                    EXPECT_EQ(m_frame->m_pToolPanelContainer->GetPanelWindow(w.tool), window) << w.name;
                }
            }
        }
    }
}

// A floating window whose creation fails is not kept: its pointer stays null,
// no part of it is handed a document or shown, it is not tried again, and
// the other windows are made and get the document all the same.
TEST_F(MainFrameTest, AFloatingWindowThatCannotBeMadeStaysNullAndTheOthersAreMade) {
    const std::vector<FloatingWindow> windows = FloatingWindows();
    CWJEditDoc document;
    for (const FloatingWindow& failing : windows) {
        TearDown();
        // The check is static and has to be in place before a floating window is made. It refuses
        // just the window under test and refers to the loop variable, so it is removed again
        // within the same round.
        CMainFrame::SetFloatingWindowCheck([&failing](const wxWindow& w) { return !failing.is(w); });
        SetUp();
        m_frame->SetActiveDocument(&document);
        std::string logged;
        {
            // The capture covers only the attempts to reach the failing window, so messages from
            // creating the frame or the other windows do not mix in.
            LogCapture log;
            EXPECT_EQ(failing.reach(*m_frame), nullptr) << failing.name;
            // The second attempt is deliberate: together with the single log line expected below,
            // it shows that a failure is remembered.
            EXPECT_EQ(failing.reach(*m_frame), nullptr) << failing.name;
            if (failing.tool != 0) {
                // Asking the container to show a tool whose window could not be made must do no
                // harm and must not put anything in its place.
                m_frame->m_pToolPanelContainer->ShowPanel(failing.tool, 1);
                EXPECT_EQ(m_frame->m_pToolPanelContainer->GetPanelWindow(failing.tool), nullptr) << failing.name;
            }
            logged = log.Lines();
        }
        // From here a new attempt would succeed, because nothing refuses the window any more. The
        // failing pointer must still stay null, which the last loop compares with the container.
        CMainFrame::SetFloatingWindowCheck(nullptr);
        PumpPending();
        // Made on first use, not at the frame's creation: the log says where, once.
        const std::string line = std::string("Error: CMainFrame :: MakeFloatingWindow() floating window ");
        const std::size_t at = logged.find(line);
        EXPECT_NE(at, std::string::npos) << failing.name << ":\n" << logged;
        // The search starts one character past the first hit, so it finds only a second message.
        // Without a first hit, at + 1 wraps round to 0 and the whole log is searched again, again
        // without a hit.
        EXPECT_EQ(logged.find(line, at + 1), std::string::npos) << failing.name << " is tried again:\n" << logged;
        EXPECT_EQ(logged.find("OnCreate()"), std::string::npos) << failing.name << ":\n" << logged;
        // The test is by class, so it also finds a window that is still a child of the frame
        // although its pointer is null.
        for (wxWindow* child : m_frame->GetChildren())
            EXPECT_FALSE(failing.is(*child)) << failing.name << " is kept half made";
        for (const FloatingWindow& other : windows) {
            // Entries are compared by address, which works because both loops run over the same
            // vector.
            if (&other == &failing) continue;
            wxWindow* made = other.reach(*m_frame);
            ASSERT_NE(made, nullptr) << other.name << " after " << failing.name << " failed";
            EXPECT_FALSE(made->IsShown()) << other.name;
            EXPECT_EQ(other.document(*m_frame), &document) << other.name;
        }
        // The container holds the floating tool windows that were made.
        for (const FloatingWindow& w : windows) {
            if (w.tool == 0) continue;
            // For the failing window both sides are null, and for the others both are the same
            // window, so one comparison fits all cases.
            EXPECT_EQ(m_frame->m_pToolPanelContainer->GetPanelWindow(w.tool), w.made(*m_frame))
                << w.name << " when " << failing.name << " failed";
        }
    }
}

TEST_F(MainFrameTest, LayoutCommandsWithoutADocumentFail) {
    for (int id : {ID_SINGLE_VIEW, ID_SPLIT_VIEW}) {
        // A new script for each command starts with no recorded boxes, so the count of 1 belongs
        // to this command alone.
        MessageBoxScript boxes;
        boxes.Answer(win32::IDOK);
        wxCommandEvent command(wxEVT_MENU, id);
        m_frame->ProcessWindowEvent(command);
        ASSERT_EQ(boxes.Boxes().size(), 1u) << id;
        EXPECT_EQ(boxes.Boxes()[0].text, "Command failed.");
        EXPECT_EQ(boxes.Boxes()[0].caption, "WJEdit 2");
        EXPECT_EQ(boxes.Boxes()[0].type, win32::MB_OK);
        // The command can fail after the flag was raised, so the failing path must lower it too.
        EXPECT_FALSE(m_frame->m_bSwitchingLayout);
    }
}

TEST_F(MainFrameTest, StatusPanesHoldTheirLongestTexts) {
    m_frame->SetSize(0, 0, 1280, 800);
    m_frame->Show();
    ASSERT_TRUE(PumpUntil([&] { return m_frame->IsShownOnScreen(); }));
    wxStatusBar* bar = m_frame->GetStatusBar();
    const char* const texts[] = {"Small Cursor: x=-99999.999  y=-99999.999  z=-99999.999",
                                 "Cursor: x=-99999.999  y=-99999.999  z=-99999.999",
                                 "Front: x=-99999.999  y=-99999.999  z=-99999.999",
                                 "Left: x=-99999.999  y=-99999.999  z=-99999.999"};
    for (int i = 0; i < 4; ++i) {
        // Four texts share three panes: texts 0, 1 and 2 go to panes 1, 2 and 3, and text 3 goes
        // to pane 3 again, because the "Front" and "Left" readings use the same pane.
        const int pane = i < 3 ? i + 1 : 3;
        m_frame->SetStatusText(pane, texts[i]);
        wxRect field;
        ASSERT_TRUE(bar->GetFieldRect(pane, field));
        // The 4 extra pixels leave a small margin around the text, so a field of exactly the
        // text's width is not enough.
        EXPECT_GE(field.width, bar->GetTextExtent(texts[i]).x + 4) << texts[i];
        // Whether a text is shortened is worked out when the field is drawn, so the bar has to be
        // painted before IsEllipsized() means anything.
        bar->Update();
        PumpPending();
        EXPECT_FALSE(bar->GetField(pane).IsEllipsized()) << texts[i];
    }
}

TEST_F(MainFrameTest, OnA1280x800ScreenTheStripAndThePanelsAreReachable) {
    m_frame->SetSize(0, 0, 1280, 800);
    m_frame->Show();
    ASSERT_TRUE(PumpUntil([&] { return m_frame->IsShownOnScreen(); }));
    // Applies the pane layout to the final frame size, so that the positions read below are
    // current.
    m_frame->GetAuiManager().Update();
    PumpPending();
    // Only the part of the frame that lies on a 1280 by 800 screen counts, even if the test
    // display is larger or the frame grew beyond the requested size.
    const wxRect visible = m_frame->GetScreenRect().Intersect(wxRect(wxPoint(0, 0), wxSize(1280, 800)));
    // The strip's own parent: the panels' controls may carry the strip area's id.
    ASSERT_NE(m_frame->GetToolPanelContainer()->GetOptionsStrip(), nullptr);
    wxWindow* strip = m_frame->GetToolPanelContainer()->GetOptionsStrip()->GetParent();
    ASSERT_NE(strip, nullptr);
    ASSERT_EQ(strip->GetId(), IDC_STRIP_AREA);
    ASSERT_FALSE(strip->GetChildren().empty());
    // The buttons are one level down, inside the strip area's first child. The check above that
    // there is a child keeps front() from reading an empty list.
    for (wxWindow* child : strip->GetChildren().front()->GetChildren()) {
        EXPECT_TRUE(child->IsShownOnScreen()) << child->GetId();
        EXPECT_TRUE(visible.Contains(child->GetScreenRect())) << "strip button " << child->GetId();
    }
    // The panels' area scrolls to its far end, which then lies in view.
    auto* area = dynamic_cast<wxScrolled<wxPanel>*>(m_frame->FindWindow(IDC_PANEL_AREA));
    ASSERT_NE(area, nullptr);
    // The least height is given in dialog units and converted with the area's own font, so the
    // limit follows the font in use.
    EXPECT_GE(area->GetVirtualSize().y, area->ConvertDialogToPixels(wxSize(155, 327)).y);
    EXPECT_TRUE(visible.Contains(area->GetScreenRect()));
    // Scroll() counts in scroll steps and stops at the end of its range. The size in pixels serves
    // only as a target at or beyond that end.
    area->Scroll(area->GetVirtualSize().x, area->GetVirtualSize().y);
    PumpPending();
    // Converts the far corner from the scrolled content to window coordinates. With a content
    // height of 900 scrolled by 500 it lies at 400, which must fit in the client height.
    const wxPoint end = area->CalcScrolledPosition(wxPoint(area->GetVirtualSize().x, area->GetVirtualSize().y));
    EXPECT_LE(end.y, area->GetClientSize().y);
    EXPECT_LE(end.x, area->GetClientSize().x);
}

TEST_F(MainFrameTest, StatusTextAndStartFolder) {
    m_frame->SetStatusText(3, "x=1.500");
    // A null text leaves the pane as it is and does not clear it. The cast states which kind of
    // argument is meant, since a bare null could fit several overloads.
    m_frame->SetStatusText(3, static_cast<const char*>(nullptr));
    EXPECT_EQ(m_frame->GetStatusBar()->GetStatusText(3), "x=1.500");
    m_frame->SetStatusText(9, "out of range");  // no such pane: ignored

    std::snprintf(m_frame->m_szStartFolder, sizeof m_frame->m_szStartFolder, "/start/here");
    // "/start/here" has 11 characters and needs 12 bytes with its terminator. The 11-byte buffer
    // is therefore refused with 0, and the 12-byte one is filled and gives 12, so the returned
    // size includes the terminator.
    char small[11];
    char fits[12];
    EXPECT_EQ(m_frame->CopyStartFolder(small, sizeof small), 0);
    EXPECT_EQ(m_frame->CopyStartFolder(fits, sizeof fits), 12);
    EXPECT_STREQ(fits, "/start/here");
}

TEST(CreateDirectoryPath, MakesMissingFoldersOutermostFirstAndNeverMovesTheWorkingFolder) {
    TempDir temp;
    const std::string cwd = Cwd();
    struct Case {
        std::string path;
        bool result;
    };
    // The order matters, because the cases share one folder: the fourth creates a/b/c and the
    // fifth finds it there. An existing folder counts as success, but an empty path and the bare
    // root do not.
    const Case cases[] = {
        {"", false},
        {"/", false},
        {temp.Path(), true},
        {temp.Path() + "/a/b/c", true},
        {temp.Path() + "/a/b/c", true},  // exists now
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CMainFrame::CreateDirectoryPath(c.path), c.result) << "\"" << c.path << "\"";
        // The working folder belongs to the whole process, so it is compared after every call,
        // including those that fail.
        EXPECT_EQ(Cwd(), cwd);
    }
    struct stat info {};
    EXPECT_EQ(stat((temp.Path() + "/a/b/c").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));

    // A file in the way: the folder cannot be made.
    ASSERT_TRUE(temp.Write("file", "x"));
    // "file" is an ordinary file, so no folder can be made below it and the call must report that.
    EXPECT_FALSE(CMainFrame::CreateDirectoryPath(temp.Path() + "/file/sub"));
}

// Points the settings store at a temporary folder, so the tests neither read nor change the
// settings of the user who runs them. The variable has to be set before Open(), which looks for
// the file there.
class SettingsTest : public GuiTest {
protected:
    void SetUp() override {
        // The value is copied into a string because setenv() may invalidate the pointer that
        // getenv() returned.
        m_saved = getenv("XDG_CONFIG_HOME") != nullptr ? getenv("XDG_CONFIG_HOME") : "";
        setenv("XDG_CONFIG_HOME", m_config.Path().c_str(), 1);
        ui::OptionsStore::Open();
    }
    void TearDown() override {
        // The store is closed while the variable still names the temporary folder, so values kept
        // at closing do not end up in the user's own settings.
        ui::OptionsStore::Close();
        setenv("XDG_CONFIG_HOME", m_saved.c_str(), 1);
    }
    std::string ConfFile() const { return m_config.Path() + "/WJEdit2/WJEdit2.conf"; }

    TempDir m_config;
    std::string m_saved;
};

TEST_F(SettingsTest, WritesNeedTheGroupAndLongValuesDoNotRead) {
    char buffer[260];
    // Nothing has been stored yet in this fresh folder, so the group is missing. A write must then
    // fail without creating it, which the second look at the key confirms.
    EXPECT_EQ(CMainFrame::SettingsKeyExists(), 0);
    EXPECT_EQ(CMainFrame::WriteSettingString("Grid", "1"), 0);
    EXPECT_EQ(CMainFrame::SettingsKeyExists(), 0);  // no write creates it
    EXPECT_EQ(CMainFrame::ReadSettingString("Grid", buffer), 0);

    ASSERT_EQ(CMainFrame::CreateSettingsKey(), 1);
    EXPECT_EQ(CMainFrame::SettingsKeyExists(), 1);
    EXPECT_EQ(CMainFrame::WriteSettingString("Grid", "1"), 1);
    // A null name or a null value is refused with 0, even though the group now exists.
    EXPECT_EQ(CMainFrame::WriteSettingString(nullptr, "1"), 0);
    EXPECT_EQ(CMainFrame::WriteSettingString("Grid", nullptr), 0);
    ASSERT_EQ(CMainFrame::ReadSettingString("Grid", buffer), 1);
    EXPECT_STREQ(buffer, "1");
    EXPECT_EQ(CMainFrame::ReadSettingString("Missing", buffer), 0);
    EXPECT_EQ(CMainFrame::ReadSettingString(nullptr, buffer), 0);

    // The limit comes from the 260-byte buffer: 259 characters and the terminator just fit, while
    // 260 characters would need 261 bytes.
    const std::string longest(259, 'p');
    const std::string tooLong(260, 'p');
    ASSERT_EQ(CMainFrame::WriteSettingString("LastTextureFile", longest.c_str()), 1);
    ASSERT_EQ(CMainFrame::ReadSettingString("LastTextureFile", buffer), 1);
    EXPECT_EQ(std::string(buffer), longest);
    // Writing the longer value succeeds and only reading it fails, so a caller gets 0 and not a
    // shortened path.
    ASSERT_EQ(CMainFrame::WriteSettingString("LastTextureFile", tooLong.c_str()), 1);
    EXPECT_EQ(CMainFrame::ReadSettingString("LastTextureFile", buffer), 0);
}

TEST_F(SettingsTest, ValuesSurviveARestartAndAnEmptyGroupToo) {
    ASSERT_EQ(CMainFrame::CreateSettingsKey(), 1);
    // The group holds no values yet, so this shows that an empty group is written to the file and
    // found again when the store is opened.
    ASSERT_TRUE(ui::OptionsStore::Save());
    ui::OptionsStore::Open();
    EXPECT_EQ(CMainFrame::SettingsKeyExists(), 1);

    ASSERT_EQ(CMainFrame::WriteSettingString("PolygonModeRedering", "2"), 1);
    // The space in the path shows that a value is read back whole and not cut at the first blank.
    ASSERT_EQ(CMainFrame::WriteSettingString("LastOpenedFile", "/worlds/a b/track.wld"), 1);
    // There is no Save() before this, so closing must write the values by itself.
    ui::OptionsStore::Close();
    ui::OptionsStore::Open();
    char buffer[260];
    ASSERT_EQ(CMainFrame::ReadSettingString("PolygonModeRedering", buffer), 1);
    EXPECT_STREQ(buffer, "2");
    ASSERT_EQ(CMainFrame::ReadSettingString("LastOpenedFile", buffer), 1);
    EXPECT_STREQ(buffer, "/worlds/a b/track.wld");
}

TEST_F(SettingsTest, DamagedFileKeepsItsReadableValues) {
    // The store opened by SetUp() is closed first, so that the file is written by this test alone
    // and read afresh by the next Open().
    ui::OptionsStore::Close();
    ASSERT_TRUE(CMainFrame::CreateDirectoryPath(m_config.Path() + "/WJEdit2"));
    {
        // The inner block ends the stream's life, which flushes and closes the file before the
        // store reads it.
        std::ofstream out(ConfFile(), std::ios::binary);
        // The escape \x02 ends at the "g" because that is no hexadecimal digit. Text starting with
        // a letter from a to f would become part of the escape. The value that is checked stands
        // before the damaged lines.
        out << "[Settings]\nGrid=1\n\x01\x02garbage without equals\n[broken\nSnap=0\n";
    }
    ui::OptionsStore::Open();
    char buffer[260];
    ASSERT_EQ(CMainFrame::ReadSettingString("Grid", buffer), 1);
    EXPECT_STREQ(buffer, "1");
}

TEST_F(SettingsTest, UnwritableFolderKeepsValuesInMemory) {
    // A file where the folder should be: nobody, root included, can write there.
    ASSERT_TRUE(m_config.Write("WJEdit2", "not a folder"));
    ASSERT_EQ(CMainFrame::CreateSettingsKey(), 1);
    ASSERT_EQ(CMainFrame::WriteSettingString("Grid", "1"), 1);
    // Saving twice shows that a failed attempt does not mark the values as stored: the second call
    // has to report the failure again.
    EXPECT_FALSE(ui::OptionsStore::Save());
    EXPECT_FALSE(ui::OptionsStore::Save());
    char buffer[260];
    ASSERT_EQ(CMainFrame::ReadSettingString("Grid", buffer), 1);
    EXPECT_STREQ(buffer, "1");
}

TEST_F(SettingsTest, FourRecentFilesNewestFirstSurviveARestart) {
    {
        wxDocManager manager;
        auto* frame = new CMainFrame(&manager);
        ASSERT_EQ(frame->OnCreate(), 0);
        // Six additions go into a list of four. After e the list is e, d, c, b and a has dropped
        // out. Adding c again moves it to the front without a duplicate, which gives c, e, d, b.
        for (const char* path : {"/w/a.wld", "/w/b.wld", "/w/c.wjo", "/w/d.wld", "/w/e.wld", "/w/c.wjo"})
            frame->AddRecentFile(path);
        EXPECT_EQ(frame->GetRecentFiles(), (std::vector<std::string>{"/w/c.wjo", "/w/e.wld", "/w/d.wld", "/w/b.wld"}));
        // In the File menu between the separator and Exit.
        wxMenu* file = frame->GetMenuBar128()->GetMenu(0);
        size_t first = 0;
        size_t exit = 0;
        ASSERT_NE(file->FindChildItem(57616, &first), nullptr);
        ASSERT_NE(file->FindChildItem(57665, &exit), nullptr);
        // The four entries take the positions from first to first + 3, so Exit must follow
        // directly at first + 4.
        EXPECT_EQ(exit, first + 4);
        EXPECT_EQ(file->FindItem(57616)->GetItemLabel(), "&1 /w/c.wjo");
        // The ids run from 57616, so 57619 is the fourth entry. Finding it in bar 129 shows that
        // both menu bars carry the list.
        EXPECT_NE(frame->GetMenuBar129()->FindItem(57619), nullptr);
        // The frame must be gone before the block ends, because the manager it uses is a local of
        // this block.
        frame->Destroy();
        PumpPending();
    }
    // Closing and opening the store stands for a restart: the second frame can know the list only
    // from the file.
    ui::OptionsStore::Close();
    ui::OptionsStore::Open();
    wxDocManager manager;
    auto* frame = new CMainFrame(&manager);
    ASSERT_EQ(frame->OnCreate(), 0);
    EXPECT_EQ(frame->GetRecentFiles(), (std::vector<std::string>{"/w/c.wjo", "/w/e.wld", "/w/d.wld", "/w/b.wld"}));
    // One that no longer opens leaves the list.
    wxCommandEvent second(wxEVT_MENU, 57617);
    frame->ProcessWindowEvent(second);
    EXPECT_EQ(frame->GetRecentFiles(), (std::vector<std::string>{"/w/c.wjo", "/w/d.wld", "/w/b.wld"}));
    EXPECT_EQ(frame->GetMenuBar128()->FindItem(57619), nullptr);
    frame->Destroy();
    PumpPending();
}

TEST_F(SettingsTest, TheFrameKeepsItsPlaceAcrossRunsAndElseFillsTheWorkArea) {
    const wxRect work = wxDisplay(0u).GetClientArea();
    // Opens the frame as the application does and gives its rectangle once shown.
    auto open = [](const std::function<void(CMainFrame&)>& use) {
        wxDocManager manager;
        auto* frame = new CMainFrame(&manager);
        EXPECT_EQ(frame->OnCreate(), 0);
        frame->RestorePlacement();
        frame->Show();
        EXPECT_TRUE(PumpUntil([&] { return frame->IsShownOnScreen(); }));
        PumpPending();
        use(*frame);
        frame->Destroy();
        PumpPending();
    };
    // Nothing stored: the whole work area (maximised where a window manager does it).
    open([&](CMainFrame& frame) {
        // The window system may apply a new size some time after the call, so the rectangle is
        // polled and not read once.
        EXPECT_TRUE(PumpUntil([&] { return frame.GetRect() == work; })) << frame.GetRect().width;
    });
    // A place a run left (not maximised) is taken; the user's new one is
    // stored when the frame closes, and the next run opens there.
    ASSERT_TRUE(ui::OptionsStore::CreateGroup("Main Window"));
    // Only the first entry names its type, and the others take theirs from it. The values are
    // stored as text, as a run of the program would leave them.
    for (const auto& [name, value] : {std::pair{"x", "37"}, {"y", "41"}, {"w", "640"}, {"h", "480"}, {"maximized", "0"}})
        ui::OptionsStore::Write("Main Window", name, value);
    open([&](CMainFrame& frame) {
        EXPECT_TRUE(PumpUntil([&] { return frame.GetRect() == wxRect(37, 41, 640, 480); }));
        frame.SetSize(50, 60, 700, 500);
        EXPECT_TRUE(PumpUntil([&] { return frame.GetRect() == wxRect(50, 60, 700, 500); }));
        // The place is stored while the frame closes, so the test closes it as a user would.
        // Waiting for the new rectangle first makes sure that this one is stored.
        EXPECT_TRUE(frame.Close());
    });
    ui::OptionsStore::Close();
    ui::OptionsStore::Open();
    open([&](CMainFrame& frame) {
        EXPECT_TRUE(PumpUntil([&] { return frame.GetRect() == wxRect(50, 60, 700, 500); }))
            << frame.GetRect().x << "," << frame.GetRect().y << " " << frame.GetRect().width << "x"
            << frame.GetRect().height;
    });
    // A stored place that lies on no screen any more, or a damaged one, is not taken.
    const struct {
        const char* name;
        // Each value is unusable in its own way: 99999 lies beyond the screen, a width of 0 gives
        // no window, and "tall" is not a number.
        const char* value;
    } damaged[] = {{"x", "99999"}, {"w", "0"}, {"h", "tall"}};
    for (const auto& c : damaged) {
        // The good values are written again in each round, so only one entry is wrong at a time.
        // In the round for "w", x is 37 and h is 480 while w is 0, and the whole place must still
        // be given up.
        ui::OptionsStore::Write("Main Window", "x", "37");
        ui::OptionsStore::Write("Main Window", "w", "640");
        ui::OptionsStore::Write("Main Window", "h", "480");
        ui::OptionsStore::Write("Main Window", c.name, c.value);
        open([&](CMainFrame& frame) {
            EXPECT_TRUE(PumpUntil([&] { return frame.GetRect() == work; })) << c.name << "=" << c.value;
        });
    }
}
