// Start of the editor's window to its first frame: the main frame built and
// the built driver bound from the build's bin folder, a new document opened,
// and the events pumped until the driver's first frame reached the single
// view. The toolkit itself starts once, before the first iteration. Run by
// hand under Xvfb: xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bench_Shell
#include "WJEdit2/Shell/CMainFrame.h"
#include "WJEdit2/Shell/CWJEditDoc.h"
#include "WJEdit2/Shell/CWJEditSingleView.h"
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

#include <cstdlib>
#include <memory>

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

}  // namespace
