// The scene exporter: writes the meshes of a scene as one plain object file
// (".wjo") in one pass, without options, progress or messages.
#pragma once

#include <cstdint>
#include <fstream>

#include "platform/maxsdk/PlugIn.h"

class WJ2Exporter : public SceneExport {
public:
    ~WJ2Exporter() override;
    int ExtCount() override;
    const TCHAR* Ext(int n) override;
    const TCHAR* LongDesc() override;
    const TCHAR* ShortDesc() override;
    const TCHAR* AuthorName() override;
    const TCHAR* CopyrightMessage() override;
    const TCHAR* OtherMessage1() override;
    const TCHAR* OtherMessage2() override;
    unsigned int Version() override;
    void ShowAbout(HWND hWnd) override;
    // Writes every mesh node of the export interface's scene to the file at
    // `name`: under a temporary name beside it, renamed over it only when
    // complete. 1 on success; 0 (no file made, an existing one left as it
    // was) for a null argument, a file that cannot be made or written, a
    // mesh too large for the file, or while another export runs. The
    // prompt flag and the options are not read.
    int DoExport(const TCHAR* name, ExpInterface* ei, Interface* i, BOOL suppressPrompts = FALSE,
                 DWORD options = 0) override;
    BOOL SupportsOptions(int ext, DWORD options) override;
};

// The library-wide state of an export, one export at a time (defined with
// the library's other static objects, in Skiff.cpp).
class WJ2NodeEnumProc;
extern WJ2NodeEnumProc theNodeEnumProc;
// The file being written; closed between exports.
extern std::ofstream theOutputFile;
// The host of the running export; gives the current time.
extern Interface* theInterface;
// Object records written so far in this export.
extern std::int32_t theObjectCount;
// Set when the running export cannot complete (a mesh too large for the
// file); the file is then dropped.
extern bool theExportFailed;
