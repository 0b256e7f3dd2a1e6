// SkiffHost [--plugin <path>] [--about] <output.wjo>
//
// A small host of the exporter plug-in: loads the library, calls its entry
// point as the system loader of the original platform does, finds its class,
// makes its exporter and exports a built-in sample scene to the output path.
// Exits 0 when the export succeeded.
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "platform/maxsdk/HostServices.h"
#include "platform/maxsdk/PlugIn.h"
#include "platform/maxsdk/host/SampleScene.h"
#include "platform/win32/Library.h"
#include "platform/win32/Paths.h"

namespace {

// The 2 tells a wrong command line from a failed load or export, which exits with 1.
int Usage() {
    std::fprintf(stderr, "Usage: SkiffHost [--plugin <path>] [--about] <output.wjo>\n");
    return 2;
}

// Plugins/Skiff.so in the folder of this program.
std::string DefaultPlugin() {
    char self[PATH_MAX];
    // readlink writes no terminating zero, so one byte of the buffer is held back for the one
    // added below.
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return "Plugins/Skiff.so";
    self[length] = '\0';
    return win32::JoinPath(win32::SplitPath(self).folder, "Plugins/Skiff.so");
}

// The cast is unchecked, so Function must match the signature of the exported symbol.
template <typename Function>
Function Find(win32::HMODULE module, const char* name) {
    return reinterpret_cast<Function>(win32::GetProcAddress(module, name));
}

// Runs the export with the loaded library; the process's exit code.
int Export(win32::HMODULE module, bool about, const char* output) {
    const auto dllMain = Find<DllMainFunction>(module, "DllMain");
    const auto description = Find<LibDescriptionFunction>(module, "LibDescription");
    const auto numberClasses = Find<LibNumberClassesFunction>(module, "LibNumberClasses");
    const auto classDesc = Find<LibClassDescFunction>(module, "LibClassDesc");
    const auto version = Find<LibVersionFunction>(module, "LibVersion");
    // All five are tested before the first is called, so an incomplete library is refused without
    // its DllMain having run.
    if (dllMain == nullptr || description == nullptr || numberClasses == nullptr || classDesc == nullptr ||
        version == nullptr) {
        std::fprintf(stderr, "SkiffHost: the plug-in lacks an entry point\n");
        return 1;
    }
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(module);
    // Attaching comes before any other call into the library. No branch below returns early, so
    // each attach gets its detach at the end.
    dllMain(instance, DLL_PROCESS_ATTACH, nullptr);
    // Stays a failure unless DoExport reports success.
    int result = 1;
    std::printf("Library: %s (version 0x%08X, %d class)\n", description(), static_cast<unsigned>(version()),
                numberClasses());
    // Only class 0 is looked at, and only when the library counts at least one class; an exporter
    // at a later index is not found.
    ClassDesc* desc = numberClasses() >= 1 ? classDesc(0) : nullptr;
    if (desc == nullptr || desc->SuperClassID() != kSceneExportSuperClassId) {
        std::fprintf(stderr, "SkiffHost: the plug-in holds no scene exporter\n");
    } else {
        std::printf("Class: %s\n", desc->ClassName());
        // Create returns a bare void pointer, so the superclass test above is what justifies this
        // cast.
        SceneExport* exporter = static_cast<SceneExport*>(desc->Create(FALSE));
        if (exporter == nullptr) {
            std::fprintf(stderr, "SkiffHost: the exporter could not be made\n");
        } else if (exporter->Ext(0) == nullptr || *exporter->Ext(0) == '\0') {
            std::fprintf(stderr, "SkiffHost: the exporter names no file extension\n");
            delete exporter;
        } else {
            std::printf("Exporter: %s (%s), extension \"%s\", version %u\n", exporter->ShortDesc(),
                        exporter->LongDesc(), exporter->Ext(0), exporter->Version());
            if (about) exporter->ShowAbout(nullptr);
            // The exporter gets pointers into this scene, so the scene must live through DoExport;
            // it is destroyed at the end of this block, after the exporter.
            SSampleScene sample;
            const int exported = exporter->DoExport(output, &sample.exportInterface, &sample.host, FALSE, 0);
            std::printf("DoExport: %d\n", exported);
            if (exported == 1) result = 0;
            // The exporter's destructor belongs to the library, so it has to run before the detach
            // and before main frees the module.
            delete exporter;
        }
    }
    dllMain(instance, DLL_PROCESS_DETACH, nullptr);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    std::string plugin;
    bool about = false;
    const char* output = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--plugin") == 0) {
            // The option takes the next argument as its value, even one starting with a dash; as
            // the last argument it ends in the usage text.
            if (++i >= argc) return Usage();
            plugin = argv[i];
        } else if (std::strcmp(argv[i], "--about") == 0) {
            about = true;
        } else if (output == nullptr && argv[i][0] != '-') {
            // The first argument without a leading dash becomes the output. A second one, as in
            // "a.wjo b.wjo", falls through to the usage text, as does an unknown option.
            output = argv[i];
        } else {
            return Usage();
        }
    }
    if (output == nullptr) return Usage();
    if (plugin.empty()) plugin = DefaultPlugin();
    win32::HMODULE module = win32::LoadLibraryA(plugin.c_str());
    if (module == nullptr) {
        std::fprintf(stderr, "SkiffHost: cannot load the plug-in %s\n", plugin.c_str());
        return 1;
    }
    const int result = Export(module, about, output);
    win32::FreeLibrary(module);
    return result;
}
