// The track builder's wait, each side a fresh process (FreshProcess.h) timed
// from just before the parent starts it, so that process start, dynamic
// loading and the toolkit's start are in every figure:
//
// - A world to its first drawn frame: the editor's own application started
//   as "WJEdit2 world.wjo" is (a start folder of links to the build's bin
//   folder, so the default pack there gives the textures; a configuration
//   folder of its own) on the million-polygon world the file benchmarks
//   write (BenchWorldBuilder), and on their 64-block project. Its bound is
//   the sum of (a) the reading and inflating of the same files in a fresh
//   process (ReadAndInflateChild, the file benchmarks' first-open bound; its
//   time inside the process) and (b) a bare OpenGL program
//   (bare_gl_first_draw) from its start to the end of drawing the same
//   triangles once with a texture (glFinish), their data read untimed.
//
//   The first frame that draws the world's polygons: every paint of the
//   document's single view that leaves a frame in it is a frame; right
//   after each, the engine's count of the polygons its last perspective
//   scene drew is read, and another paint is asked for, until that count
//   has been the same, and not zero, after kSettledFrames frames in a row:
//   the count the view settles at (a frame that made render sets the view
//   had not drawn yet is followed at once by one that draws them, so a
//   count settles only once the world's buffers are all made). The figure
//   ends with the paint of the first frame whose count reached it.
//
// - The editor up: the same application without a file to the end of the
//   first paint that leaves a frame in its new document's single view,
//   against a bare wx program (bare_wx_first_frame) that shows a frame with
//   one GL canvas and draws one frame (clear, swap, glFinish); and against
//   the absolute target, 0.5 s (empty_target_ratio).
//
// Each case takes the best of alternating rounds of each side (the figure
// first in every other round), prints each round and sets its counters,
// "..._ratio" among them (target: within 1.5; empty_target_ratio within
// 1); "..._median_ratio" is the median round's (the same targets). Run under
// Xvfb (scripts/bench.sh does).
//
// Each editor round prints its phases, the seconds since the spawn at which
// each step of its start was reached (CPhases): "main" the child's main,
// "toolkit" the application's OnInit (the toolkit up), "window" its end (the
// main window made and shown), "painted" the main window's first paint,
// "progress" the progress window shown, "read" the command line's file read
// whole (its progress at its end), "opened" the progress window hidden at
// last (the world's objects in), "view" the single view's first paint begun,
// "frame" the first frame in it, "drawn" the first frame with polygons,
// "settled" the figure's frame; and "idle-<ms>" an idle pass that took that
// long (the deferred panels and floating windows are made in one), at its
// start. A step a round did not reach is left out.
#include "WJEdit2/Dialogs/CDlgNewBaseWorld.h"
#include "WJEdit2/Panels/CDlgHills.h"
#include "WJEdit2/Shell/CDlgCommonToolBar.h"
#include "WJEdit2/Shell/CToolPanelProtocol.h"
#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/CToolPanelContainer.h"
#include "WJEdit2/Shell/CToolsPanelPage.h"
#include "WJEdit2/Shell/CToolsPanelTabCtrl.h"
#include "WJEdit2/Shell/CWJEditApp.h"
#include "WJEdit2/Shell/CWJEditView.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEdit2/Shell/CWJEditSingleView.h"
#include "WJEdit2/Shell/ProgressWindow.h"
#include "WJEdit2/Dialogs/CDlgProgress.h"
#include "WJEngine2/Foundation/ShellServices.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/SRenderSet.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/ui/BitmapButton.h"
#include "platform/ui/RenderCanvas.h"
#include "tests/bench/BenchWorldBuilder.h"
#include "tests/bench/FreshProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/ui/ModalDriver.h"

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/docview.h>
#include <wx/filefn.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kSettledFrames = 3;
// A frame count past which a world that never settles fails the child.
constexpr int kMostFrames = 200;
constexpr int kWorldRounds = 5;
constexpr int kEmptyRounds = 9;
// The bare programs' frame, the size of the screen scripts/bench.sh gives.
constexpr int kBareWidth = 1280;
constexpr int kBareHeight = 1024;

// ---- The editor child ------------------------------------------------------

// The steps of the child's start with the seconds since its spawn at which
// each was first reached (or, for MarkLast, last), in the order reached.
class CPhases {
public:
    static CPhases& Child() {
        static CPhases phases;
        return phases;
    }
    void Mark(const std::string& name) {
        for (const auto& phase : m_phases)
            if (phase.first == name) return;
        m_phases.emplace_back(name, wjbench::SecondsSinceSpawn());
    }
    void MarkLast(const std::string& name) {
        for (auto it = m_phases.begin(); it != m_phases.end(); ++it)
            if (it->first == name) {
                m_phases.erase(it);
                break;
            }
        m_phases.emplace_back(name, wjbench::SecondsSinceSpawn());
    }
    void MarkAt(const std::string& name, double seconds) { m_phases.emplace_back(name, seconds); }
    // "phases <name> <seconds> ...", the line RunChild keeps.
    void Print() const {
        std::printf("phases");
        for (const auto& phase : m_phases) std::printf(" %s %.3f", phase.first.c_str(), phase.second);
        std::printf("\n");
    }

private:
    std::vector<std::pair<std::string, double>> m_phases;
};

// The editor's shell services, each call that tells a step of the open
// marked before it is passed on.
void ShowProgressMarked(int show) {
    if (show == 0) CPhases::Child().MarkLast("opened");
    EditorShellServices().ShowProgress(show);
}
void SetProgressPosMarked(float fraction) {
    if (fraction >= 1.0f) CPhases::Child().Mark("read");
    EditorShellServices().SetProgressPos(fraction);
}

// The editor's application watching its single view's frames; prints the
// figures' line and ends the process at the first frame (no file) or at the
// first frame of the settled count (a file).
class CFirstFrameWatch : public CWJEditApp {
public:
    explicit CFirstFrameWatch(bool world) : m_bWorld(world) {}

    bool OnInit() override {
        CPhases::Child().Mark("toolkit");
        const bool made = CWJEditApp::OnInit();
        CPhases::Child().Mark("window");
        // An open that comes later tells its steps through the services.
        if (made) {
            ShellServices marked = EditorShellServices();
            marked.ShowProgress = ShowProgressMarked;
            marked.SetProgressPos = SetProgressPosMarked;
            InstallShellServices(&marked);
        }
        return made;
    }

    // Every paint of a view's canvas is handled here and looked at as soon
    // as it is over (a look queued after it would come only after the next
    // paints).
    int FilterEvent(wxEvent& event) override {
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_SHOW && dynamic_cast<CDlgProgress*>(event.GetEventObject()) != nullptr &&
            static_cast<wxShowEvent&>(event).IsShown())
            CPhases::Child().Mark("progress");
        if (type == wxEVT_IDLE && !m_bInIdle) return TimedIdle(event);
        auto* canvas = dynamic_cast<ui::RenderCanvas*>(event.GetEventObject());
        if (type == wxEVT_PAINT && canvas == nullptr && !m_bInPaint) CPhases::Child().Mark("painted");
        if (type != wxEVT_PAINT || canvas == nullptr || m_bInPaint)
            return CWJEditApp::FilterEvent(event);
        if (Document() != nullptr && canvas == ViewCanvas()) CPhases::Child().Mark("view");
        m_bInPaint = true;
        canvas->ProcessWindowEvent(event);
        m_bInPaint = false;
        AfterPaint(canvas);
        return Event_Processed;
    }

private:
    struct SFrame {
        double seconds;
        int polygons;
    };

    // An idle pass handled here, marked when it took long.
    int TimedIdle(wxEvent& event) {
        auto* handler = dynamic_cast<wxEvtHandler*>(event.GetEventObject());
        if (handler == nullptr) return CWJEditApp::FilterEvent(event);
        const double start = wjbench::SecondsSinceSpawn();
        m_bInIdle = true;
        if (auto* window = dynamic_cast<wxWindow*>(handler)) window->ProcessWindowEvent(event);
        else handler->ProcessEvent(event);
        m_bInIdle = false;
        const double took = wjbench::SecondsSinceSpawn() - start;
        if (took >= 0.02) CPhases::Child().MarkAt("idle-" + std::to_string(static_cast<int>(took * 1000.0)), start);
        return Event_Processed;
    }

    ui::RenderCanvas* ViewCanvas() const {
        CWJEditDoc* doc = Document();
        auto* view = doc != nullptr ? dynamic_cast<CWJEditSingleView*>(doc->GetFirstView()) : nullptr;
        return view != nullptr ? view->GetCanvas() : nullptr;
    }

    // The one document (the command line's or the new one).
    CWJEditDoc* Document() const {
        if (m_pDocManager == nullptr || m_pDocManager->GetDocuments().IsEmpty()) return nullptr;
        return dynamic_cast<CWJEditDoc*>(m_pDocManager->GetDocuments().GetFirst()->GetData());
    }

    void AfterPaint(ui::RenderCanvas* canvas) {
        const double seconds = wjbench::SecondsSinceSpawn();
        CWJEditDoc* doc = Document();
        auto* view = doc != nullptr ? dynamic_cast<CWJEditSingleView*>(doc->GetFirstView()) : nullptr;
        if (view == nullptr || view->GetCanvas() != canvas || !canvas->HasFrame()) return;
        CPhases::Child().Mark("frame");
        if (!m_bWorld) Finish(seconds, 0);
        const int polygons = doc->m_pEngine != nullptr ? doc->m_pEngine->polygonsDrawn : 0;
        if (polygons > 0) CPhases::Child().Mark("drawn");
        m_frames.push_back({seconds, polygons});
        const std::size_t n = m_frames.size();
        bool settled = polygons > 0 && n >= static_cast<std::size_t>(kSettledFrames);
        for (std::size_t i = n - std::min<std::size_t>(n, kSettledFrames); settled && i < n; ++i)
            settled = m_frames[i].polygons == polygons;
        if (settled) {
            for (const SFrame& frame : m_frames)
                if (frame.polygons >= polygons) Finish(frame.seconds, polygons);
        }
        if (n >= static_cast<std::size_t>(kMostFrames)) std::_Exit(3);
        // The next frame, asked for once this paint is over.
        CallAfter([this] {
            CWJEditDoc* doc = Document();
            auto* view = doc != nullptr ? dynamic_cast<CWJEditSingleView*>(doc->GetFirstView()) : nullptr;
            if (view != nullptr && view->GetCanvas() != nullptr) view->GetCanvas()->Refresh(false);
        });
    }

    [[noreturn]] static void Finish(double seconds, int polygons) {
        CPhases::Child().MarkAt("settled", seconds);
        CPhases::Child().Print();
        wjbench::PrintChildFigures(seconds, polygons, 0.0);
        std::fflush(stdout);
        std::_Exit(0);
    }

    bool m_bWorld;
    bool m_bInPaint = false;
    bool m_bInIdle = false;
    std::vector<SFrame> m_frames;
};

// "editor <start folder> [<file>]": the editor started in the folder, with
// the file on its command line, its options in the folder's "config" (the
// same for every child; none is written, the child ends at once), its
// standard error in the folder's "editor-stderr.log".
int EditorChild(int argc, char** argv) {
    CPhases::Child().Mark("main");
    if (argc < 1 || ::chdir(argv[0]) != 0) return 2;
    ::setenv("XDG_CONFIG_HOME", (std::string(argv[0]) + "/config").c_str(), 1);
    // The editor's warnings stay out of the benchmark's output.
    if (std::freopen("editor-stderr.log", "w", stderr) == nullptr) return 2;
    // Line by line: the child ends with _Exit, which flushes nothing.
    std::setvbuf(stderr, nullptr, _IOLBF, 0);
    // A child that never gets its frame does not hold the benchmark forever.
    ::alarm(600);
    static char name[] = "WJEdit2";
    char* args[] = {name, argc >= 2 ? argv[1] : nullptr, nullptr};
    int count = argc >= 2 ? 2 : 1;
    wxApp::SetInstance(new CFirstFrameWatch(argc >= 2));
    return wxEntry(count, args);
}

// ---- Presses in a large world's split view ----------------------------------
//
// The child "presses <start folder> large|small": the editor's application
// started without a file, World > New Big World of the large world
// (BenchWorldBuilder's sizes) or of the small one (one object in one block;
// the dialog filled and Create pressed as the user does), switched to
// the split layout as the View menu does, the perspective pane clicked (it is
// then the active pane, redrawn on every idle pass). Then, each once the
// active pane drew a new frame, a change (every pane to be drawn anew, as
// after a stroke or a command) and a real press through the X server
// (wxUIActionSimulator), sent as the first pane's frame of the change begins
// (the pointer put in place before), each timed from then to:
// "handled", the first event of the press reaching its window; "answered",
// what the user waits for:
//
// - tab: a Tools Panel tab: the page selected and painted;
// - button: the page's hills button: the Hills panel shown and painted;
// - start: the panel's Start: the tool running (the container's tool mode 2);
// - stroke: a drag in the perspective pane with the tool running: the pane's
//   first frame begun after the release was handled, painted;
// - menu: Alt+L (the Lights menu opens), then Return on its first item, "Add
//   Light": the light in the world.
//
// Then each pane's draw alone (its frame due, a synchronous update), and the
// split view's frames per second: rounds of every pane drawn once, as a
// change redraws them. Lines: "pane <n> <s>", "press <name> <handled s>
// <answered s>", "split <frames per second>", "presses done". The same
// presses in the small world are the bound: a press answers in the large
// world as it does in a world of one object, whatever the views cost.
class CPressWatch : public CWJEditApp {
public:
    explicit CPressWatch(bool large) : m_bLarge(large) {}

    bool OnInit() override {
        if (!CWJEditApp::OnInit()) return false;
        // The watch looks after every event; a quiet editor gets these.
        m_pollTimer.Bind(wxEVT_TIMER, [](wxTimerEvent&) {});
        m_pollTimer.Start(10);
        return true;
    }

    int FilterEvent(wxEvent& event) override {
        const wxEventType type = event.GetEventType();
        if (m_nDepth > 0) return CWJEditApp::FilterEvent(event);
        if (type == wxEVT_MENU_OPEN) m_bMenuOpen = true;
        NoteHandled(event);
        auto* handler = dynamic_cast<wxEvtHandler*>(event.GetEventObject());
        if ((type == wxEVT_PAINT || type == wxEVT_IDLE) && handler != nullptr) {
            CWJEditApp::FilterEvent(event);
            auto* window = dynamic_cast<wxWindow*>(handler);
            ++m_nDepth;
            if (window != nullptr) window->ProcessWindowEvent(event);
            else handler->ProcessEvent(event);
            --m_nDepth;
            if (type == wxEVT_PAINT && window != nullptr) NotePaint(window);
            Poll();
            return Event_Processed;
        }
        Poll();
        return CWJEditApp::FilterEvent(event);
    }

private:
    struct SPress {
        std::string name;
        // The pointer put in place; then the press itself, sent as the
        // first pane's frame of a change begins.
        std::function<void()> aim;
        std::function<void()> send;
        // What the user waits for, looked at after every event.
        std::function<bool()> answered;
        // The window whose paint shows the answer (none: the state alone).
        std::function<wxWindow*()> shows;
        // The press's own first event: on this window, of this type.
        std::function<wxWindow*()> target;
        wxEventType first = wxEVT_LEFT_DOWN;
    };

    static double Now() { return wjbench::MonotonicSeconds(); }

    // The views draw through a copy of the driver's table whose BeginScene
    // first runs what waits for the next pane's frame.
    static DriverTable& WatchedTable() {
        static DriverTable table{};
        return table;
    }
    static int (*&DriverBeginScene())(int, DriverWindowKey, int) {
        static int (*begin)(int, DriverWindowKey, int) = nullptr;
        return begin;
    }
    static std::function<void()>& AtFrame() {
        static std::function<void()> action;
        return action;
    }
    static int WatchedBeginScene(int a, DriverWindowKey key, int b) {
        auto* watch = dynamic_cast<CPressWatch*>(wxTheApp);
        if (AtFrame() && watch != nullptr && watch->IsPaneKey(key)) {
            std::function<void()> action = std::move(AtFrame());
            AtFrame() = nullptr;
            action();
        }
        return DriverBeginScene()(a, key, b);
    }
    void WatchPaneFrames(CWJEditDoc* doc) {
        if (doc->m_pDriverTable == nullptr || doc->m_pDriverTable == &WatchedTable()) return;
        WatchedTable() = *doc->m_pDriverTable;
        DriverBeginScene() = doc->m_pDriverTable->BeginScene;
        WatchedTable().BeginScene = &CPressWatch::WatchedBeginScene;
        doc->m_pDriverTable = &WatchedTable();
    }
    static void AtNextPaneFrame(std::function<void()> action) { AtFrame() = std::move(action); }
    bool IsPaneKey(DriverWindowKey key) const {
        for (int n = 1; n <= 4; ++n)
            if (Pane(n) != nullptr && Pane(n)->Key() == key) return true;
        return false;
    }

    CWJEditDoc* Document() const {
        if (m_pDocManager == nullptr || m_pDocManager->GetDocuments().IsEmpty()) return nullptr;
        return dynamic_cast<CWJEditDoc*>(m_pDocManager->GetDocuments().GetFirst()->GetData());
    }
    CWJEditSingleView* Pane(int number) const {
        CWJEditDoc* doc = Document();
        return doc != nullptr && number >= 1 && number <= 4 ? doc->m_pSplitViews[number - 1] : nullptr;
    }
    ui::RenderCanvas* PaneCanvas(int number) const {
        CWJEditSingleView* pane = Pane(number);
        return pane != nullptr ? pane->GetCanvas() : nullptr;
    }
    // The frame a canvas shows, told apart from the next by its data.
    const void* FrameOf(int number) const {
        ui::RenderCanvas* canvas = PaneCanvas(number);
        return canvas != nullptr && canvas->HasFrame() ? canvas->LastFrame().GetRefData() : nullptr;
    }
    CToolsPanelTabCtrl* Tabs() const { return m_pMainFrame != nullptr ? m_pMainFrame->GetToolsPanelTab() : nullptr; }
    CToolPanelContainer* Container() const {
        return m_pMainFrame != nullptr ? m_pMainFrame->GetToolPanelContainer() : nullptr;
    }
    wxWindow* HillsPanel() const { return Container() != nullptr ? Container()->GetPanelWindow(8) : nullptr; }

    // The middle of a tab of the Tools Panel, found by its hit test.
    wxPoint TabPoint(int page) const {
        CToolsPanelTabCtrl* tabs = Tabs();
        const wxSize size = tabs->GetSize();
        for (int y = 2; y < std::min(size.y, 60); y += 3) {
            int first = -1, last = -1;
            for (int x = 0; x < size.x; ++x) {
                if (tabs->HitTest(wxPoint(x, y)) == page) {
                    if (first < 0) first = x;
                    last = x;
                }
            }
            if (first >= 0) return tabs->ClientToScreen(wxPoint((first + last) / 2, y + 4));
        }
        return wxDefaultPosition;
    }
    static wxPoint Middle(wxWindow* window) {
        const wxRect rect = window->GetScreenRect();
        return {rect.x + rect.width / 2, rect.y + rect.height / 2};
    }
    static void Aim(const wxPoint& point) { wxUIActionSimulator().MouseMove(point); }
    void Click(const wxPoint& point) {
        wxUIActionSimulator sim;
        sim.MouseMove(point);
        sim.MouseClick();
    }

    void NoteHandled(const wxEvent& event) {
        if (m_nPress < 0 || m_handled > 0.0 || m_pressWindow == nullptr) return;
        if (event.GetEventType() != m_firstType) return;
        if (m_firstType == wxEVT_MENU_OPEN) {
            m_handled = Now();
            return;
        }
        for (auto* window = dynamic_cast<wxWindow*>(event.GetEventObject()); window != nullptr;
             window = window->GetParent())
            if (window == m_pressWindow) {
                m_handled = Now();
                return;
            }
    }
    void NotePaint(wxWindow* window) {
        if (m_nPress < 0) return;
        wxWindow* shows = m_presses[static_cast<std::size_t>(m_nPress)].shows
                              ? m_presses[static_cast<std::size_t>(m_nPress)].shows()
                              : nullptr;
        if (shows != nullptr && window == shows && m_presses[static_cast<std::size_t>(m_nPress)].answered())
            m_bShown = true;
    }

    // The presses, in their order.
    void MakePresses() {
        auto tab = [this](int page) {
            SPress press;
            press.name = "tab";
            press.aim = [this, page] { Aim(TabPoint(page)); };
            press.send = [] { wxUIActionSimulator().MouseClick(); };
            press.answered = [this, page] { return Tabs()->GetSelection() == page; };
            press.shows = [this, page]() -> wxWindow* { return Tabs()->GetPage(page); };
            press.target = [this]() -> wxWindow* { return Tabs(); };
            return press;
        };
        m_presses.push_back(tab(CDlgFastEditPatchToolBarPage()));
        m_presses.push_back(tab(0));
        m_presses.push_back(tab(CDlgFastEditPatchToolBarPage()));
        SPress button;
        button.name = "button";
        button.aim = [this] { Aim(Middle(Tabs()->GetPage(CDlgFastEditPatchToolBarPage())->GetButton(0))); };
        button.send = [] { wxUIActionSimulator().MouseClick(); };
        button.answered = [this] { return HillsPanel() != nullptr && HillsPanel()->IsShownOnScreen(); };
        button.shows = [this] { return HillsPanel(); };
        button.target = [this]() -> wxWindow* { return Tabs()->GetPage(CDlgFastEditPatchToolBarPage()); };
        m_presses.push_back(button);
        SPress start;
        start.name = "start";
        start.aim = [this] { Aim(Middle(HillsPanel()->FindWindow(CDlgHills::kStart))); };
        start.send = [] { wxUIActionSimulator().MouseClick(); };
        start.answered = [this] { return Container()->GetToolMode() == 2; };
        start.target = [this] { return HillsPanel(); };
        m_presses.push_back(start);
        SPress stroke;
        stroke.name = "stroke";
        stroke.aim = [this] { Aim(Middle(PaneCanvas(4))); };
        stroke.send = [this] {
            wxUIActionSimulator sim;
            const wxPoint middle = Middle(PaneCanvas(4));
            sim.MouseDown();
            for (int step = 1; step <= 6; ++step) sim.MouseMove(middle + wxPoint(8 * step, 2 * step));
            sim.MouseUp();
            m_strokeFrame = nullptr;
        };
        stroke.answered = [this] {
            // The first frame the pane shows after the release was handled.
            if (m_handled <= 0.0) return false;
            if (m_strokeFrame == nullptr) m_strokeFrame = FrameOf(4) != nullptr ? FrameOf(4) : this;
            return FrameOf(4) != m_strokeFrame;
        };
        stroke.shows = [this]() -> wxWindow* { return PaneCanvas(4); };
        stroke.target = [this]() -> wxWindow* { return PaneCanvas(4); };
        stroke.first = wxEVT_LEFT_UP;
        m_presses.push_back(stroke);
        SPress menu;
        menu.name = "menu";
        menu.aim = [] {};
        menu.send = [this] {
            m_bMenuOpen = false;
            m_bReturnSent = false;
            m_nLightsBefore = Document()->m_pEngine->world->GetLightNum();
            wxUIActionSimulator sim;
            sim.Char('l', wxMOD_ALT);
        };
        menu.answered = [this] {
            if (m_bMenuOpen && !m_bReturnSent) {
                m_bReturnSent = true;
                wxUIActionSimulator sim;
                sim.Char(WXK_RETURN);
            }
            return Document()->m_pEngine->world->GetLightNum() > m_nLightsBefore;
        };
        menu.target = [this]() -> wxWindow* { return m_pMainFrame; };
        menu.first = wxEVT_MENU_OPEN;
        m_presses.push_back(menu);
    }
    static int CDlgFastEditPatchToolBarPage() { return 2; }
    // The world's objects and blocks a side.
    int Objects() const { return m_bLarge ? kLargeWorldObjects : 1; }
    int Blocks() const { return m_bLarge ? kLargeWorldBlocks : 1; }

    void Poll() {
        if (m_bPolling) return;
        m_bPolling = true;
        Step();
        m_bPolling = false;
    }

    void Step() {
        CWJEditDoc* doc = Document();
        switch (m_phase) {
            case 0: {  // the new document drawn, the pages and panels made
                auto* single = doc != nullptr ? dynamic_cast<CWJEditSingleView*>(doc->GetFirstView()) : nullptr;
                const int waiting = single == nullptr || single->GetCanvas() == nullptr ? 1
                                    : !single->GetCanvas()->HasFrame()                  ? 2
                                    : doc->m_pEngine == nullptr                          ? 3
                                    : Tabs() == nullptr || Tabs()->GetPage(CDlgFastEditPatchToolBarPage()) == nullptr
                                        ? 4
                                    : HillsPanel() == nullptr ? 5
                                                              : 0;
                if (waiting != m_nWaiting) std::fprintf(stderr, "presses: waiting for %d\n", waiting);
                m_nWaiting = waiting;
                if (waiting != 0) return;
                m_phase = 10;
                m_modal = std::make_unique<ModalDriver>();
                m_modal->RunInNextModal([this](wxDialog& shown) {
                    const std::pair<int, std::string> fields[] = {
                        // A project of its own each round: the start folder keeps the last.
                        {CDlgNewBaseWorld::IDC_PROJECT_NAME,
                         std::string(m_bLarge ? "large-" : "small-") + std::to_string(::getpid())},
                        {CDlgNewBaseWorld::IDC_PROJECT_LOCATION, wxGetCwd().utf8_string()},
                        {CDlgNewBaseWorld::IDC_WIDTH_OBJECT_NUM, std::to_string(Objects())},
                        {CDlgNewBaseWorld::IDC_HEIGHT_OBJECT_NUM, std::to_string(Objects())},
                        {CDlgNewBaseWorld::IDC_WIDTH_BLOCK_NUM, std::to_string(Blocks())},
                        {CDlgNewBaseWorld::IDC_HEIGHT_BLOCK_NUM, std::to_string(Blocks())}};
                    for (const auto& [id, text] : fields)
                        static_cast<wxTextCtrl*>(shown.FindWindow(id))->ChangeValue(wxString::FromUTF8(text));
                    wxCommandEvent press(wxEVT_BUTTON, CDlgNewBaseWorld::IDC_CREATE);
                    press.SetEventObject(shown.FindWindow(CDlgNewBaseWorld::IDC_CREATE));
                    shown.FindWindow(CDlgNewBaseWorld::IDC_CREATE)->ProcessWindowEvent(press);
                });
                wxQueueEvent(m_pMainFrame, new wxCommandEvent(wxEVT_MENU, ID_WORLD_NEW_BIG_WORLD));
                return;
            }
            case 10: {  // the large world built and drawn
                if (IsInsideLongOperation() || doc->m_pEngine->world->GetWJObjectNum() < Objects() * Objects())
                    return;
                m_phase = 1;
                wxQueueEvent(m_pMainFrame, new wxCommandEvent(wxEVT_MENU, ID_SPLIT_VIEW));
                return;
            }
            case 1:  // every pane drew
                for (int n = 1; n <= 4; ++n)
                    if (FrameOf(n) == nullptr) return;
                m_phase = 2;
                WatchPaneFrames(doc);
                Click(Middle(PaneCanvas(4)));
                return;
            case 2:  // the perspective pane active
                if (doc->m_nActiveViewport != 4) return;
                m_phase = 3;
                m_lastFrame = FrameOf(4);
                m_nFramesToWait = 2;
                MakePresses();
                return;
            case 3: {  // between presses: the active pane draws on
                if (FrameOf(4) != m_lastFrame) {
                    m_lastFrame = FrameOf(4);
                    --m_nFramesToWait;
                }
                if (m_nFramesToWait > 0) return;
                if (m_nPress + 1 >= static_cast<int>(m_presses.size())) {
                    m_phase = 5;
                    CallAfter([this] { MeasurePanes(); });
                    return;
                }
                ++m_nPress;
                SPress& press = m_presses[static_cast<std::size_t>(m_nPress)];
                m_pressWindow = press.target();
                m_firstType = press.first;
                m_handled = 0.0;
                m_bShown = false;
                m_phase = 4;
                m_sent = 0.0;
                press.aim();
                // A change: every pane draws anew; the press goes out as the
                // first of those frames begins, as the user's comes while the
                // panes draw.
                for (int n = 1; n <= 4; ++n) doc->GetCamera(n)->lastFrameTime = 0;
                AtNextPaneFrame([this] {
                    m_sent = Now();
                    m_presses[static_cast<std::size_t>(m_nPress)].send();
                });
                doc->InvalidateAllViews();
                return;
            }
            case 4: {  // the press's answer
                SPress& press = m_presses[static_cast<std::size_t>(m_nPress)];
                if (m_sent <= 0.0 || !press.answered() || (press.shows && !m_bShown)) return;
                const double answered = Now() - m_sent;
                const double handled = m_handled > 0.0 ? m_handled - m_sent : answered;
                std::printf("press %s %.3f %.3f\n", press.name.c_str(), handled, answered);
                std::fflush(stdout);
                m_phase = 3;
                m_lastFrame = FrameOf(4);
                m_nFramesToWait = 1;
                return;
            }
            default: return;
        }
    }

    // Each pane drawn alone: its frame due now, the canvas updated at once.
    void MeasurePanes() {
        CWJEditDoc* doc = Document();
        auto drawPane = [&](int n) {
            doc->GetCamera(n)->lastFrameTime = 0;
            PaneCanvas(n)->Refresh(false);
            PaneCanvas(n)->Update();
        };
        for (int n = 1; n <= 4; ++n) {
            const void* before = FrameOf(n);
            const double start = Now();
            drawPane(n);
            const double took = Now() - start;
            std::printf("pane %d %.3f%s\n", n, took, FrameOf(n) == before ? " (no new frame)" : "");
        }
        constexpr int kSplitRounds = 5;
        const double start = Now();
        for (int round = 0; round < kSplitRounds; ++round)
            for (int n = 1; n <= 4; ++n) drawPane(n);
        std::printf("split %.3f\n", kSplitRounds / (Now() - start));
        std::printf("presses done\n");
        std::fflush(stdout);
        std::_Exit(0);
    }

    const bool m_bLarge;
    std::unique_ptr<ModalDriver> m_modal;
    wxTimer m_pollTimer;
    int m_nWaiting = -1;
    int m_nDepth = 0;
    bool m_bPolling = false;
    int m_phase = 0;
    std::vector<SPress> m_presses;
    int m_nPress = -1;
    wxWindow* m_pressWindow = nullptr;
    wxEventType m_firstType = wxEVT_LEFT_DOWN;
    double m_sent = 0.0;
    double m_handled = 0.0;
    bool m_bShown = false;
    const void* m_lastFrame = nullptr;
    const void* m_strokeFrame = nullptr;
    int m_nFramesToWait = 0;
    bool m_bMenuOpen = false;
    bool m_bReturnSent = false;
    int m_nLightsBefore = 0;
};

// "presses <start folder> large|small": as "editor" without a file, with the
// press watch.
int PressesChild(int argc, char** argv) {
    if (argc < 2 || ::chdir(argv[0]) != 0) return 2;
    ::setenv("XDG_CONFIG_HOME", (std::string(argv[0]) + "/config").c_str(), 1);
    if (std::freopen("presses-stderr.log", "w", stderr) == nullptr) return 2;
    std::setvbuf(stderr, nullptr, _IOLBF, 0);
    ::alarm(900);
    static char name[] = "WJEdit2";
    char* args[] = {name, nullptr};
    int count = 1;
    wxApp::SetInstance(new CPressWatch(std::string(argv[1]) == "large"));
    return wxEntry(count, args);
}

// ---- The first Tools Panel press of a session --------------------------------
//
// The child "first-press <start folder>": the editor's application started
// without a file, as the user starts it (its new empty document). Once the
// single view drew its first frame, three Common page buttons are clicked
// through the X server (wxUIActionSimulator), each timed from the click sent
// to the first paint of its panel shown: "move object" (the session's first
// press), then "rotate object" and "scale object" (later presses). Lines:
// "press <first|later> <s>", then "first-press done".
class CFirstPressWatch : public CWJEditApp {
public:
    bool OnInit() override {
        if (!CWJEditApp::OnInit()) return false;
        // The watch looks after every event; a quiet editor gets these.
        m_pollTimer.Bind(wxEVT_TIMER, [](wxTimerEvent&) {});
        m_pollTimer.Start(10);
        return true;
    }

    int FilterEvent(wxEvent& event) override {
        auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
        if (m_nDepth == 0 && event.GetEventType() == wxEVT_PAINT && window != nullptr) {
            CWJEditApp::FilterEvent(event);
            ++m_nDepth;
            window->ProcessWindowEvent(event);
            --m_nDepth;
            NotePaint(window);
            Poll();
            return Event_Processed;
        }
        if (m_nDepth == 0) Poll();
        return CWJEditApp::FilterEvent(event);
    }

private:
    struct SPress {
        const char* name;
        int button;
        int tool;
    };
    static constexpr SPress kPresses[] = {{"first", CDlgCommonToolBar::kMoveObject, 48},
                                          {"later", CDlgCommonToolBar::kRotateObject, 49},
                                          {"later", CDlgCommonToolBar::kScaleObject, 50}};

    CToolsPanelTabCtrl* Tabs() const { return m_pMainFrame != nullptr ? m_pMainFrame->GetToolsPanelTab() : nullptr; }
    CToolPanelContainer* Container() const {
        return m_pMainFrame != nullptr ? m_pMainFrame->GetToolPanelContainer() : nullptr;
    }
    CWJEditDoc* Document() const { return m_pMainFrame != nullptr ? m_pMainFrame->GetActiveDocument() : nullptr; }
    wxPoint ButtonPoint(int button) const {
        const wxRect rect = Tabs()->GetPage(0)->GetButton(button)->GetScreenRect();
        return {rect.x + rect.width / 2, rect.y + rect.height / 2};
    }

    // The panel of the press shown (made by the press itself: nothing here
    // makes a panel) and then painted.
    void NotePaint(wxWindow* window) {
        if (m_phase != 3) return;
        CToolPanelProtocol* shown = Container()->GetShownPanel(kPresses[m_nPress].tool);
        auto* panel = dynamic_cast<wxWindow*>(shown);
        for (wxWindow* w = window; panel != nullptr && w != nullptr; w = w->GetParent())
            if (w == panel) {
                m_bPainted = true;
                return;
            }
    }

    void Poll() {
        if (m_bPolling) return;
        m_bPolling = true;
        Step();
        m_bPolling = false;
    }

    void Step() {
        switch (m_phase) {
            case 0: {  // the new document drawn and the pages made
                CWJEditDoc* doc = Document();
                auto* single = doc != nullptr ? dynamic_cast<CWJEditSingleView*>(doc->GetFirstView()) : nullptr;
                if (single == nullptr || single->GetCanvas() == nullptr || !single->GetCanvas()->HasFrame() ||
                    Tabs() == nullptr || Tabs()->GetPage(0) == nullptr || !Tabs()->GetPage(0)->IsShownOnScreen())
                    return;
                m_phase = 1;
                return;
            }
            case 1:  // the pointer put on the next button
                m_target = ButtonPoint(kPresses[m_nPress].button);
                wxUIActionSimulator().MouseMove(m_target);
                m_phase = 2;
                return;
            case 2:  // the pointer there: the click
                if (wxGetMousePosition() != m_target) return;
                m_phase = 3;
                m_bPainted = false;
                m_sent = wjbench::MonotonicSeconds();
                wxUIActionSimulator().MouseClick();
                return;
            case 3:  // the panel shown and painted
                if (!m_bPainted) return;
                std::printf("press %s %.3f\n", kPresses[m_nPress].name, wjbench::MonotonicSeconds() - m_sent);
                std::fflush(stdout);
                if (++m_nPress == static_cast<int>(std::size(kPresses))) {
                    std::printf("first-press done\n");
                    std::fflush(stdout);
                    std::_Exit(0);
                }
                m_phase = 1;
                return;
            default: return;
        }
    }

    wxTimer m_pollTimer;
    int m_nDepth = 0;
    bool m_bPolling = false;
    int m_phase = 0;
    int m_nPress = 0;
    wxPoint m_target;
    double m_sent = 0.0;
    bool m_bPainted = false;
};

// "first-press <start folder>": as "editor" without a file, with the watch.
int FirstPressChild(int argc, char** argv) {
    if (argc < 1 || ::chdir(argv[0]) != 0) return 2;
    ::setenv("XDG_CONFIG_HOME", (std::string(argv[0]) + "/config").c_str(), 1);
    if (std::freopen("first-press-stderr.log", "w", stderr) == nullptr) return 2;
    std::setvbuf(stderr, nullptr, _IOLBF, 0);
    ::alarm(300);
    static char name[] = "WJEdit2";
    char* args[] = {name, nullptr};
    int count = 1;
    wxApp::SetInstance(new CFirstPressWatch);
    return wxEntry(count, args);
}

int ChildMain(int argc, char** argv) {
    if (argc < 1) return 2;
    const std::string mode = argv[0];
    if (mode == "editor") return EditorChild(argc - 1, argv + 1);
    if (mode == "bound") return wjbench::ReadAndInflateChild(argc - 1, argv + 1);
    if (mode == "presses") return PressesChild(argc - 1, argv + 1);
    if (mode == "first-press") return FirstPressChild(argc - 1, argv + 1);
    return 2;
}

// ---- The parent ------------------------------------------------------------

// The triangles of every full-detail grid of the world's objects, as the
// bare program reads them: vertex count, index count (uint32), the bounds
// of x and z (4 floats: min x, min z, max x, max z), the vertices
// (SRenderVertex32), the indices (uint32): two triangles a quad, as the
// engine's sets draw them. The grids' render sets are made here, on the
// world after it was saved.
bool WriteTriangles(CWorld& world, const std::string& path) {
    std::vector<SRenderVertex32> vertices;
    std::vector<std::uint32_t> indices;
    float bounds[4] = {FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (int i = 0; i < world.GetWJObjectNum(); ++i) {
        CWJObject* object = world.GetWJObject(i);
        for (int k = 0; k < object->GetPatchNum(); ++k)
            if (CPolygonsGrid* grid = object->GetPatch(k)->GetPolygonsGrid()) grid->CalcGeometry();
        object->UpdateVertexNormals();
        object->PrepeareRenderSet();
        for (int k = 0; k < object->GetPatchNum(); ++k) {
            CPolygonsGrid* grid = object->GetPatch(k)->GetPolygonsGrid();
            if (grid == nullptr) continue;
            for (SRenderSet* set : grid->m_renderSets) {
                // The set's own indices are gone once made; its vertices
                // are the polygons' corners in order, all quads (two
                // triangles each) or all triangles.
                if (set == nullptr || set->m_vertices32 == nullptr) continue;
                const bool quads = set->m_indexCount == set->m_vertexCount / 4 * 6 && set->m_vertexCount % 4 == 0;
                if (!quads && set->m_indexCount != set->m_vertexCount) continue;
                const auto first = static_cast<std::uint32_t>(vertices.size());
                for (int v = 0; v < set->m_vertexCount; ++v) {
                    const SRenderVertex32& vertex = set->m_vertices32[v];
                    vertices.push_back(vertex);
                    bounds[0] = std::min(bounds[0], vertex.position[0]);
                    bounds[1] = std::min(bounds[1], vertex.position[2]);
                    bounds[2] = std::max(bounds[2], vertex.position[0]);
                    bounds[3] = std::max(bounds[3], vertex.position[2]);
                }
                for (int v = 0; quads && v < set->m_vertexCount; v += 4)
                    for (int corner : {0, 1, 2, 0, 2, 3}) indices.push_back(first + static_cast<std::uint32_t>(v + corner));
                for (int v = 0; !quads && v < set->m_vertexCount; ++v) indices.push_back(first + static_cast<std::uint32_t>(v));
            }
        }
        object->ReleaseRenderSet();
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || vertices.empty()) {
        if (file != nullptr) std::fclose(file);
        return false;
    }
    const std::uint32_t counts[2] = {static_cast<std::uint32_t>(vertices.size()),
                                     static_cast<std::uint32_t>(indices.size())};
    bool ok = std::fwrite(counts, sizeof counts, 1, file) == 1 && std::fwrite(bounds, sizeof bounds, 1, file) == 1 &&
              std::fwrite(vertices.data(), sizeof(SRenderVertex32), vertices.size(), file) == vertices.size() &&
              std::fwrite(indices.data(), sizeof(std::uint32_t), indices.size(), file) == indices.size();
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

// One side of a case: a fresh process, this program's child mode or a
// program of its own.
struct SSide {
    std::string name;
    std::vector<std::string> args;
    std::string program;
};

// The middle of the values (the mean of the two middle ones of an even
// count).
double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// Alternating rounds of the figure's process and its bound's processes
// (their figures summed); prints each round with the figure's phases and
// sets the counters <prefix>_s, <prefix>_bound_s, <prefix>_<bound side>_s,
// <prefix>_polygons and <prefix>_ratio, each time the best of the rounds,
// and <prefix>_median_s, <prefix>_median_ratio, the median round's figure
// and ratio.
void MeasureAgainstBound(benchmark::State& state, const std::string& what, const std::string& prefix,
                         const SSide& figure, const std::vector<SSide>& bounds, int rounds) {
    double best = 1e30, polygons = 0.0;
    std::vector<double> figures, ratios;
    std::vector<double> bestBounds(bounds.size(), 1e30);
    for (int round = 0; round < rounds; ++round) {
        wjbench::SChildFigures f;
        std::vector<double> b(bounds.size(), 0.0);
        bool ok = true;
        auto runBounds = [&] {
            for (std::size_t i = 0; i < bounds.size(); ++i) {
                const wjbench::SChildFigures got = wjbench::RunChild(bounds[i].args, bounds[i].program);
                ok = ok && got.ok;
                b[i] = got.seconds;
            }
        };
        if (round % 2 == 1) runBounds();
        f = wjbench::RunChild(figure.args, figure.program);
        if (round % 2 == 0) runBounds();
        if (!ok || !f.ok) {
            state.SkipWithError((what + ": a fresh process failed").c_str());
            return;
        }
        double sum = 0.0;
        std::string parts;
        for (std::size_t i = 0; i < bounds.size(); ++i) {
            sum += b[i];
            bestBounds[i] = std::min(bestBounds[i], b[i]);
            char part[96];
            std::snprintf(part, sizeof part, "%s%s %.3f s", i == 0 ? "" : " + ", bounds[i].name.c_str(), b[i]);
            parts += part;
        }
        std::printf("%s, round %d: %.3f s (%.0f polygons drawn), bound %.3f s (%s), ratio %.2f\n", what.c_str(),
                    round + 1, f.seconds, f.polygons, sum, parts.c_str(), f.seconds / sum);
        if (!f.phases.empty()) std::printf("  phases (s since the spawn): %s\n", f.phases.c_str());
        std::fflush(stdout);
        figures.push_back(f.seconds);
        ratios.push_back(f.seconds / sum);
        best = std::min(best, f.seconds);
        polygons = f.polygons;
    }
    double bound = 0.0;
    for (std::size_t i = 0; i < bounds.size(); ++i) {
        bound += bestBounds[i];
        state.counters[prefix + "_" + bounds[i].name + "_s"] = bestBounds[i];
    }
    state.counters[prefix + "_s"] = best;
    state.counters[prefix + "_bound_s"] = bound;
    state.counters[prefix + "_polygons"] = polygons;
    state.counters[prefix + "_ratio"] = best / bound;
    state.counters[prefix + "_median_s"] = Median(figures);
    state.counters[prefix + "_median_ratio"] = Median(ratios);
    state.SetIterationTime(best);
}

// The start folder every editor child starts in; the worlds' files are
// written there and go with it at the program's end.
struct SStartFolders {
    SStartFolders() { ok = start.LinkEntriesOf(WJ_BIN_DIR, "wjedit2.log"); }
    TempDir start;
    bool ok = false;
};

SStartFolders& StartFolders() {
    static SStartFolders folders;
    return folders;
}

SSide EditorSide(const std::string& file) {
    SSide side{"editor", {"editor", StartFolders().start.Path()}, {}};
    if (!file.empty()) side.args.push_back(file);
    return side;
}

SSide BareDrawSide(const std::string& triangles) {
    return {"draw", {triangles, std::to_string(kBareWidth), std::to_string(kBareHeight)},
            wjbench::SiblingProgram("bare_gl_first_draw")};
}

void BM_WorldFileToFirstFrame(benchmark::State& state) {
    SStartFolders& folders = StartFolders();
    const std::string file = folders.start.File("world.wjo");
    const std::string triangles = folders.start.File("world-triangles.bin");
    {
        CEngine engine;
        engine.world = new CWorld;
        engine.world->singleFileMode = 1;
        if (!folders.ok || !BuildTerrainWorld(engine, kBenchWorldTiles, kBenchWorldQuads) ||
            engine.world->SaveTo(file.c_str(), -2) != 1 || !WriteTriangles(*engine.world, triangles)) {
            state.SkipWithError("the world could not be written");
            return;
        }
    }
    for (auto _ : state)
        MeasureAgainstBound(state, "world file to first frame", "world", EditorSide("world.wjo"),
                            {{"read", {"bound", file}, {}}, BareDrawSide(triangles)}, kWorldRounds);
}
BENCHMARK(BM_WorldFileToFirstFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_ProjectToFirstFrame(benchmark::State& state) {
    SStartFolders& folders = StartFolders();
    const std::string folder = folders.start.File("project");
    const std::string triangles = folders.start.File("project-triangles.bin");
    {
        CEngine engine;
        engine.world = new CWorld;
        if (!folders.ok || !BuildTerrainWorld(engine, kBenchProjectBlocks, kBenchProjectQuads) ||
            !MakeBenchProject(*engine.world, folder) || engine.world->SaveProject() != 1 ||
            !WriteTriangles(*engine.world, triangles)) {
            state.SkipWithError("the project could not be written");
            return;
        }
    }
    SSide read{"read", {"bound"}, {}};
    for (int i = 0; i < kBenchProjectBlocks; ++i) read.args.push_back(folder + "/" + BenchBlockName(i));
    for (auto _ : state)
        MeasureAgainstBound(state, "64-block project to first frame", "project", EditorSide("project/bench.wld"),
                            {read, BareDrawSide(triangles)}, kWorldRounds);
}
BENCHMARK(BM_ProjectToFirstFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_EditorUp(benchmark::State& state) {
    if (!StartFolders().ok) {
        state.SkipWithError("no start folder");
        return;
    }
    for (auto _ : state) {
        MeasureAgainstBound(state, "editor up (target 0.5 s)", "empty", EditorSide(""),
                            {{"wx", {}, wjbench::SiblingProgram("bare_wx_first_frame")}}, kEmptyRounds);
        // Against the absolute target, 0.5 s.
        state.counters["empty_target_ratio"] = state.counters["empty_s"] / 0.5;
    }
}
BENCHMARK(BM_EditorUp)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// A press's figures over the rounds.
struct SPressFigures {
    std::vector<double> handled;
    std::vector<double> answered;
};

// The figures of the presses child's rounds in one world.
struct SPressRun {
    std::map<std::string, SPressFigures> presses;
    std::vector<std::string> order;
    double longestPane = 0.0;
    double splitRate = DBL_MAX;  // the slowest round's frames per second
};

bool RunPresses(const std::string& world, int rounds, SPressRun* run) {
    const std::string command =
        "'" + wjbench::SelfPath() + "' --wj-child presses '" + StartFolders().start.Path() + "' " + world;
    for (int round = 0; round < rounds; ++round) {
        std::FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr) return false;
        char line[512];
        bool done = false;
        while (std::fgets(line, sizeof line, pipe) != nullptr) {
            std::printf("  %s world, round %d: %s", world.c_str(), round + 1, line);
            char name[64] = {};
            double handled = 0.0, answered = 0.0, seconds = 0.0;
            int pane = 0;
            if (std::sscanf(line, "press %63s %lf %lf", name, &handled, &answered) == 3) {
                SPressFigures& figures = run->presses[name];
                if (figures.answered.empty()) run->order.push_back(name);
                figures.handled.push_back(handled);
                figures.answered.push_back(answered);
            } else if (std::sscanf(line, "pane %d %lf", &pane, &seconds) == 2) {
                run->longestPane = std::max(run->longestPane, seconds);
            } else if (std::sscanf(line, "split %lf", &seconds) == 1) {
                run->splitRate = std::min(run->splitRate, seconds);
            } else if (std::strncmp(line, "presses done", 12) == 0) {
                done = true;
            }
        }
        std::fflush(stdout);
        if (::pclose(pipe) != 0 || !done) return false;
    }
    return true;
}

double Worst(const std::vector<double>& figures) { return *std::max_element(figures.begin(), figures.end()); }

void BM_LargeWorldSplitViewPresses(benchmark::State& state) {
    if (!StartFolders().ok) {
        state.SkipWithError("no start folder");
        return;
    }
    constexpr int kRounds = 2;
    SPressRun large;
    SPressRun small;
    for (auto _ : state) {
        if (!RunPresses("small", kRounds, &small) || !RunPresses("large", kRounds, &large)) {
            state.SkipWithError("the editor child failed (see presses-stderr.log in its start folder)");
            return;
        }
        state.SetIterationTime(large.longestPane);
    }
    // Each press's worst round in the large world against its worst in the
    // world of one object: what the views of a large world add to a press's
    // answer.
    double worst = 0.0;
    for (const std::string& name : large.order) {
        const SPressFigures& figures = large.presses[name];
        const auto bound = small.presses.find(name);
        if (bound == small.presses.end()) continue;
        const double handled = Worst(figures.handled);
        const double answered = Worst(figures.answered);
        const double smallAnswered = Worst(bound->second.answered);
        std::printf("%-8s large world: handled within %.3f s, answered within %.3f s; one-object world: answered within "
                    "%.3f s\n",
                    name.c_str(), handled, answered, smallAnswered);
        state.counters[name + "_handled_s"] = handled;
        state.counters[name + "_answered_s"] = answered;
        state.counters[name + "_ratio"] = answered / smallAnswered;
        worst = std::max(worst, answered / smallAnswered);
    }
    std::printf("split view: %.2f frames per second in the large world (longest pane %.3f s), %.2f in the small one\n",
                large.splitRate, large.longestPane, small.splitRate);
    std::fflush(stdout);
    state.counters["pane_draw_s"] = large.longestPane;
    state.counters["split_fps"] = large.splitRate;
    state.counters["small_split_fps"] = small.splitRate;
    state.counters["press_worst_ratio"] = worst;
}
BENCHMARK(BM_LargeWorldSplitViewPresses)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The session's first Tools Panel press against the later ones, each round
// a fresh editor (the child "first-press"): the worst first press over the
// rounds and the worst later one; "first_later_ratio" their ratio (target:
// within 1.5, the first press costs what a later one does), and
// "first_target_ratio" the first against the half second past which a wait
// needs a progress window (target: within 1).
void BM_FirstToolsPanelPress(benchmark::State& state) {
    if (!StartFolders().ok) {
        state.SkipWithError("no start folder");
        return;
    }
    constexpr int kRounds = 5;
    double first = 0.0, later = 0.0;
    const std::string command = "'" + wjbench::SelfPath() + "' --wj-child first-press '" +
                                StartFolders().start.Path() + "'";
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            std::FILE* pipe = ::popen(command.c_str(), "r");
            if (pipe == nullptr) break;
            char line[256];
            bool done = false;
            while (std::fgets(line, sizeof line, pipe) != nullptr) {
                std::printf("  round %d: %s", round + 1, line);
                char name[32] = {};
                double seconds = 0.0;
                if (std::sscanf(line, "press %31s %lf", name, &seconds) == 2) {
                    double& worst = std::string(name) == "first" ? first : later;
                    worst = std::max(worst, seconds);
                } else if (std::strncmp(line, "first-press done", 16) == 0) {
                    done = true;
                }
            }
            std::fflush(stdout);
            if (::pclose(pipe) != 0 || !done) {
                state.SkipWithError("the editor child failed (see first-press-stderr.log in its start folder)");
                return;
            }
        }
        state.SetIterationTime(first);
    }
    std::printf("first Tools Panel press: within %.3f s; a later press: within %.3f s\n", first, later);
    state.counters["first_press_s"] = first;
    state.counters["later_press_s"] = later;
    state.counters["first_later_ratio"] = first / later;
    state.counters["first_target_ratio"] = first / 0.5;
}
BENCHMARK(BM_FirstToolsPanelPress)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) { return wjbench::BenchmarkMain(argc, argv, ChildMain); }
