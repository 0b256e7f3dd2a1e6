// Start of the editor's window to its first frame: the main frame built and
// the built driver bound from the build's bin folder, a new document opened,
// and the events pumped until the driver's first frame reached the single
// view. The toolkit itself starts once, before the first iteration. Run by
// hand under Xvfb: xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bench_Shell
//
// And a layout switch of a large world: World > New Big World of 14 x 14
// objects in 7 x 7 blocks (the dialog filled and Create pressed as the user
// does), then View > Split View and View > Single View in turn, each timed
// from the command to the moment every view it shows has presented a frame
// of its own and none waits for another (the world whole in each). Its
// target: a press answered within 0.5 s ("..._target_ratio" within 1).
#include "WJEdit2/Dialogs/CDlgNewBaseWorld.h"
#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEdit2/Shell/CWJEditSingleView.h"
#include "WJEdit2/Shell/ProgressWindow.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/bench/BenchWorldBuilder.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "platform/ui/OptionsStore.h"
#include "platform/ui/RenderCanvas.h"
#include "platform/ui/ToolkitSetup.h"
#include "platform/ui/WxEntry.h"
#include "tests/support/TempDir.h"
#include "tests/support/ui/ModalDriver.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

bool StartOnce() {
    static bool started = [] {
        static TempDir config;
        setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
        static int argc = 1;
        static char name[] = "bench_Shell";
        static char* argv[] = {name, nullptr};
        if (!ui::StartToolkit(argc, argv)) return false;
        ui::SetUpToolkit({});
        static wxGUIEventLoop loop;
        wxEventLoopBase::SetActive(&loop);
        ui::OptionsStore::Open();
        return SetStartDirectory(WJ_BIN_DIR);
    }();
    return started;
}

void BM_StartToFirstFrame(benchmark::State& state) {
    if (!StartOnce()) {
        state.SkipWithError("no display or no start folder");
        return;
    }
    for (auto _ : state) {
        auto* manager = new wxDocManager();
        new wxDocTemplate(manager, "WJEdit 2", "*.wld;*.wjo", "", "wld", "WJEdit 2 Document", "WJEdit 2 View",
                          CLASSINFO(CWJEditDoc), CLASSINFO(CWJEditSingleView));
        auto* frame = new CMainFrame(manager);
        if (frame->OnCreate() != 0 || frame->m_pDriverTable == nullptr) {
            state.SkipWithError("the driver did not bind");
            break;
        }
        wxTheApp->SetTopWindow(frame);
        frame->Maximize(true);
        frame->Show();
        auto* doc = static_cast<CWJEditDoc*>(manager->CreateNewDocument());
        auto* view = doc != nullptr ? static_cast<CWJEditSingleView*>(doc->GetFirstView()) : nullptr;
        const bool drawn =
            view != nullptr && PumpUntil([&] { return view->GetCanvas() != nullptr && view->GetCanvas()->HasFrame(); });
        state.PauseTiming();
        manager->CloseDocuments(true);
        wxTheApp->SetTopWindow(nullptr);
        frame->Destroy();
        PumpPending();
        delete manager;
        state.ResumeTiming();
        if (!drawn) {
            state.SkipWithError("no frame reached the view");
            break;
        }
    }
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// The driver's table the views draw through, its Present noted: the keys of
// the views that presented a frame since the last Forget.
struct SPresentWatch {
    static SPresentWatch& Get() {
        static SPresentWatch watch;
        return watch;
    }
    DriverTable* Watch(DriverTable* table) {
        if (table == nullptr) return nullptr;
        watched = *table;
        beginScene = table->BeginScene;
        present = table->Present;
        watched.BeginScene = [](int a, DriverWindowKey key, int b) {
            Get().sceneKey = key;
            return Get().beginScene(a, key, b);
        };
        watched.Present = [] {
            Get().presented.insert(Get().sceneKey);
            return Get().present();
        };
        return &watched;
    }
    DriverTable watched{};
    int (*beginScene)(int, DriverWindowKey, int) = nullptr;
    int (*present)() = nullptr;
    DriverWindowKey sceneKey = 0;
    std::set<DriverWindowKey> presented;
};

// Seconds from the layout command to every view it shows drawn whole: each
// presented a frame since the command and none waits to draw again.
// Negative when that never came.
double TimedLayoutSwitch(CMainFrame& frame, CWJEditDoc& doc, int command) {
    SPresentWatch& watch = SPresentWatch::Get();
    watch.presented.clear();
    const auto start = std::chrono::steady_clock::now();
    wxCommandEvent event(wxEVT_MENU, command);
    event.SetEventObject(&frame);
    frame.ProcessWindowEvent(event);
    const bool whole = PumpUntil(
        [&] {
            if (IsInsideLongOperation()) return false;
            for (wxView* view : doc.GetViewsVector()) {
                auto* shown = dynamic_cast<CWJEditSingleView*>(view);
                ui::RenderCanvas* canvas = shown != nullptr ? shown->GetCanvas() : nullptr;
                if (canvas == nullptr || !canvas->IsShownOnScreen()) continue;
                if (watch.presented.count(shown->Key()) == 0 || canvas->IsFrameDue()) return false;
            }
            return true;
        },
        60000);
    return whole ? std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() : -1.0;
}

void BM_LargeWorldLayoutSwitch(benchmark::State& state) {
    if (!StartOnce()) {
        state.SkipWithError("no display or no start folder");
        return;
    }
    auto* manager = new wxDocManager();
    new wxDocTemplate(manager, "WJEdit 2", "*.wld;*.wjo", "", "wld", "WJEdit 2 Document", "WJEdit 2 View",
                      CLASSINFO(CWJEditDoc), CLASSINFO(CWJEditSingleView));
    auto* frame = new CMainFrame(manager);
    TempDir location;
    ModalDriver modal;
    CWJEditDoc* doc = nullptr;
    const char* failure = nullptr;
    if (frame->OnCreate() != 0 || frame->m_pDriverTable == nullptr) failure = "the driver did not bind";
    if (failure == nullptr) {
        frame->m_pDriverTable = SPresentWatch::Get().Watch(frame->m_pDriverTable);
        wxTheApp->SetTopWindow(frame);
        frame->Maximize(true);
        frame->Show();
        doc = static_cast<CWJEditDoc*>(manager->CreateNewDocument());
        auto* view = doc != nullptr ? static_cast<CWJEditSingleView*>(doc->GetFirstView()) : nullptr;
        if (view == nullptr || !PumpUntil([&] { return view->GetCanvas() != nullptr && view->GetCanvas()->HasFrame(); }))
            failure = "no frame reached the new document's view";
    }
    if (failure == nullptr) {
        modal.RunInNextModal([&](wxDialog& shown) {
            const std::pair<int, std::string> fields[] = {
                {CDlgNewBaseWorld::IDC_PROJECT_NAME, "Large"},
                {CDlgNewBaseWorld::IDC_PROJECT_LOCATION, location.Path()},
                {CDlgNewBaseWorld::IDC_WIDTH_OBJECT_NUM, std::to_string(kLargeWorldObjects)},
                {CDlgNewBaseWorld::IDC_HEIGHT_OBJECT_NUM, std::to_string(kLargeWorldObjects)},
                {CDlgNewBaseWorld::IDC_WIDTH_BLOCK_NUM, std::to_string(kLargeWorldBlocks)},
                {CDlgNewBaseWorld::IDC_HEIGHT_BLOCK_NUM, std::to_string(kLargeWorldBlocks)}};
            for (const auto& [id, text] : fields)
                static_cast<wxTextCtrl*>(shown.FindWindow(id))->ChangeValue(wxString::FromUTF8(text));
            wxCommandEvent press(wxEVT_BUTTON, CDlgNewBaseWorld::IDC_CREATE);
            press.SetEventObject(shown.FindWindow(CDlgNewBaseWorld::IDC_CREATE));
            shown.FindWindow(CDlgNewBaseWorld::IDC_CREATE)->ProcessWindowEvent(press);
        });
        wxCommandEvent command(wxEVT_MENU, ID_WORLD_NEW_BIG_WORLD);
        command.SetEventObject(frame);
        frame->ProcessWindowEvent(command);
        const int objects = kLargeWorldObjects * kLargeWorldObjects;
        if (!PumpUntil(
                [&] {
                    return !IsInsideLongOperation() && doc->m_pEngine != nullptr && doc->m_pEngine->world != nullptr &&
                           doc->m_pEngine->world->GetWJObjectNum() >= objects;
                },
                120000))
            failure = "the large world was not made";
    }
    std::vector<double> split, single;
    if (failure == nullptr) {
        // The large world drawn in the single view before the first switch.
        auto* view = static_cast<CWJEditSingleView*>(doc->GetFirstView());
        SPresentWatch::Get().presented.clear();
        doc->InvalidateAllViews();
        PumpUntil([&] { return SPresentWatch::Get().presented.count(view->Key()) != 0; }, 60000);
        for (auto _ : state) {
            const double toSplit = TimedLayoutSwitch(*frame, *doc, ID_SPLIT_VIEW);
            const double toSingle = TimedLayoutSwitch(*frame, *doc, ID_SINGLE_VIEW);
            if (toSplit < 0.0 || toSingle < 0.0) {
                failure = "a layout switch never drew its views";
                break;
            }
            std::printf("  split view %.3f s, single view %.3f s\n", toSplit, toSingle);
            std::fflush(stdout);
            split.push_back(toSplit);
            single.push_back(toSingle);
            state.SetIterationTime(toSplit + toSingle);
        }
    }
    for (wxDocument* open : manager->GetDocumentsVector()) open->Modify(false);
    manager->CloseDocuments(true);
    wxTheApp->SetTopWindow(nullptr);
    frame->Destroy();
    PumpPending();
    delete manager;
    if (failure != nullptr) {
        state.SkipWithError(failure);
        return;
    }
    const double worstSplit = *std::max_element(split.begin(), split.end());
    const double worstSingle = *std::max_element(single.begin(), single.end());
    state.counters["split_s"] = worstSplit;
    state.counters["single_s"] = worstSingle;
    state.counters["best_split_s"] = *std::min_element(split.begin(), split.end());
    state.counters["best_single_s"] = *std::min_element(single.begin(), single.end());
    // Against the half second a press is answered within.
    state.counters["switch_target_ratio"] = std::max(worstSplit, worstSingle) / 0.5;
}
BENCHMARK(BM_LargeWorldLayoutSwitch)->Unit(benchmark::kMillisecond)->Iterations(4)->UseManualTime();

}  // namespace
