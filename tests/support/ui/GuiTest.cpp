#include "tests/support/ui/GuiTest.h"

#include "platform/ui/BrowseForFolder.h"
#include "platform/ui/ChooseColor.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ToolkitSetup.h"
#include "platform/win32/MessageBox.h"
#include "platform/ui/WxEntry.h"
#include "tests/support/TempDir.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/image.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// The keys the simulator presses are pressed once. It releases a key with a
// request of its own after the press: on a loaded machine the server may
// see that release only after its repeat delay, and then types the key
// again as if it were held (a "0" typed as "00000"). The repeat is switched
// off for the server the tests run on, and given back at the end.
void TypeEachKeyOnce() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return;
    XKeyboardState state;
    XGetKeyboardControl(display, &state);
    const bool repeated = state.global_auto_repeat == AutoRepeatModeOn;
    XAutoRepeatOff(display);
    XCloseDisplay(display);
    if (!repeated) return;
    std::atexit([] {
        if (Display* again = XOpenDisplay(nullptr)) {
            XAutoRepeatOn(again);
            XCloseDisplay(again);
        }
    });
}

struct Toolkit {
    TempDir config;
    std::unique_ptr<wxGUIEventLoop> loop;
    bool started = false;

    Toolkit() {
        setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
        setenv("GTK_THEME", "Adwaita", 1);
        setenv("LANG", "C", 1);
        setenv("LC_ALL", "C", 1);
        setenv("NO_AT_BRIDGE", "1", 1);
        // The font of every control, whatever the machine's default: the
        // sizes of texts and of the controls around them depend on it.
        std::filesystem::create_directories(config.Path() + "/gtk-3.0");
        std::ofstream(config.Path() + "/gtk-3.0/settings.ini") << "[Settings]\ngtk-font-name = DejaVu Sans 10\n";
        static int argc = 1;
        static char name[] = "test";
        static char* argv[] = {name, nullptr};
        started = ui::StartToolkit(argc, argv);
        if (!started) return;
        ui::SetUpToolkit({}, [](const std::string& line) { ADD_FAILURE() << line; });
        // A box or picker no test answers would wait for a user: it fails the test.
        ui::SetMessageBoxHandler([](const std::string& text, const std::string& caption, unsigned) {
            ADD_FAILURE() << "unscripted message box: \"" << text << "\" (" << caption << ")";
            return win32::IDCANCEL;
        });
        ui::SetChooseColorHandler([](const ui::Rgb&, ui::Rgb&) {
            ADD_FAILURE() << "unscripted colour dialog";
            return win32::IDCANCEL;
        });
        ui::SetBrowseForFolderHandler([] {
            ADD_FAILURE() << "unscripted folder picker";
            return std::string();
        });
        TypeEachKeyOnce();
        loop = std::make_unique<wxGUIEventLoop>();
        wxEventLoopBase::SetActive(loop.get());
        // The toolkit is never stopped, so its picture handlers are given
        // back here, before its static handler list goes with the program.
        std::atexit([] { wxImage::CleanUpHandlers(); });
    }
};

Toolkit& TheToolkit() {
    // Lives until the program ends; the toolkit is never stopped between tests.
    static Toolkit* toolkit = new Toolkit();
    return *toolkit;
}

// The application that steps down handles what waits in it and holds no
// idle source of its own: those live in the object, and the toolkit would
// reach them no more (or reach the other object's) once it is not the
// toolkit's application.
void StepDown(wxAppConsole* app) {
    if (app == nullptr) return;
    const bool handled = PumpUntil([&] {
        PumpPending();
        return !app->HasPendingEvents();
    });
    EXPECT_TRUE(handled) << "events still wait in the application that steps down";
    // Dropped rather than left to handlers that may go meanwhile.
    if (!handled) app->DeletePendingEvents();
    if (auto* gui = dynamic_cast<wxApp*>(app)) {
        gui->SetTopWindow(nullptr);
        gui->EventsPending();  // takes its idle source away
    }
}

}  // namespace

wxAppConsole* GuiTest::ToolkitApp() { return wxAppConsole::GetInstance(); }

void GuiTest::SetToolkitApp(wxAppConsole* app) { wxAppConsole::SetInstance(app); }

GuiTest::AppSwitch::AppSwitch(wxAppConsole& app) : m_previous(wxAppConsole::GetInstance()) {
    StepDown(m_previous);
    wxAppConsole::SetInstance(&app);
}

GuiTest::AppSwitch::~AppSwitch() {
    StepDown(wxAppConsole::GetInstance());
    wxAppConsole::SetInstance(m_previous);
}

void GuiTest::SetUpTestSuite() { ASSERT_TRUE(TheToolkit().started) << "no display"; }

const std::string& GuiTest::ConfigHome() { return TheToolkit().config.Path(); }
