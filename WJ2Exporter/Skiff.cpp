// The exporter plug-in library: its entry points, its one class descriptor
// and the static objects of an export.
#include <cstdint>
#include <fstream>
#include <new>

#include "WJ2Exporter/WJ2Exporter.h"
#include "WJ2Exporter/WJ2NodeEnumProc.h"
#include "platform/maxsdk/HostServices.h"

#define SKIFF_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The host version word the library was built for: release 6000, interface
// number 13, SDK revision 0.
constexpr ULONG kHostVersion = (6000u << 16) + (13u << 8) + 0u;

}  // namespace

class WJ2ExporterClassDesc : public ClassDesc {
public:
    int IsPublic() override { return 1; }
    // The loading flag is not read; null when the exporter cannot be made.
    void* Create(BOOL) override { return new (std::nothrow) WJ2Exporter; }
    const TCHAR* ClassName() override { return "WJ2Exporter"; }
    SClass_ID SuperClassID() override { return kSceneExportSuperClassId; }
    Class_ID ClassID() override { return Class_ID(0x459c4b98, 0x5d0f1055); }
    const TCHAR* Category() override { return ""; }
};

// Built in this order when the library loads; destroyed when it unloads.
WJ2ExporterClassDesc theClassDesc;
WJ2NodeEnumProc theNodeEnumProc;
std::ofstream theOutputFile;
Interface* theInterface = nullptr;
std::int32_t theObjectCount = 0;
bool theExportFailed = false;

namespace {

HINSTANCE theInstance = nullptr;
bool theControlsInit = false;

}  // namespace

SKIFF_EXPORT const TCHAR* LibDescription() { return "WJ2 export plugin"; }

SKIFF_EXPORT int LibNumberClasses() { return 1; }

SKIFF_EXPORT ClassDesc* LibClassDesc(int i) { return i == 0 ? &theClassDesc : nullptr; }

SKIFF_EXPORT ULONG LibVersion() { return kHostVersion; }

// The module handle is kept on every call; the controls are initialised on
// the first call only, whatever its reason.
SKIFF_EXPORT BOOL DllMain(HINSTANCE instance, DWORD, void*) {
    theInstance = instance;
    if (!theControlsInit) {
        theControlsInit = true;
        InitCustomControls(theInstance);
        InitCommonControls();
    }
    return TRUE;
}
