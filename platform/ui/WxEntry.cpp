#include "platform/ui/WxEntry.h"

#include <wx/app.h>
#include <wx/init.h>

namespace ui {

bool StartToolkit(int& argc, char** argv) {
    // Without an application object of its own the toolkit would start as a
    // console application and never open the display.
    if (wxApp::GetInstance() == nullptr) wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(argc, argv)) return false;
    if (!wxTheApp->CallOnInit()) {
        wxEntryCleanup();
        return false;
    }
    return true;
}

void StopToolkit() {
    if (wxTheApp != nullptr) wxTheApp->OnExit();
    wxEntryCleanup();
}

}  // namespace ui
