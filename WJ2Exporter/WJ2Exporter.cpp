#include "WJ2Exporter/WJ2Exporter.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "WJ2Exporter/FileFields.h"
#include "WJ2Exporter/WJ2NodeEnumProc.h"
#include "platform/maxsdk/HostServices.h"

namespace {

const char kMagic[10] = {'W', 'J', 'O', '!', 'V', '0', '.', '0', '1', '\0'};
const char kDescription[] = "WJEdit2 Export plugin from 3DMax";

bool theExportRunning = false;

// Makes a new empty file beside the target (the name's end made unique) with
// the permissions a new file gets; false when it cannot be made.
bool MakeTemporaryBeside(const std::string& target, std::string& temporary) {
    temporary = target + ".XXXXXX";
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0) return false;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(descriptor, 0666 & ~mask);
    ::close(descriptor);
    return true;
}

// Writes the file; true when every byte reached it.
bool WriteFile(const std::string& path, ExpInterface* ei) {
    theOutputFile.open(path, std::ios::out | std::ios::binary | std::ios::trunc);
    if (!theOutputFile.is_open()) return false;
    theObjectCount = 0;
    theOutputFile.write(kMagic, sizeof kMagic);
    const std::streampos countAt = theOutputFile.tellp();
    skiff::PutI32(theOutputFile, theObjectCount);
    ei->theScene->EnumTree(&theNodeEnumProc);
    theOutputFile.seekp(countAt);
    skiff::PutI32(theOutputFile, theObjectCount);
    theOutputFile.flush();
    const bool written = theOutputFile.good() && !theExportFailed;
    theOutputFile.close();
    return written && !theOutputFile.fail();
}

}  // namespace

WJ2Exporter::~WJ2Exporter() = default;

int WJ2Exporter::ExtCount() { return 1; }

const TCHAR* WJ2Exporter::Ext(int n) { return n == 0 ? "wjo" : ""; }

const TCHAR* WJ2Exporter::LongDesc() { return kDescription; }

const TCHAR* WJ2Exporter::ShortDesc() { return "WJ2Exporter"; }

const TCHAR* WJ2Exporter::AuthorName() { return "WJEdit2"; }

const TCHAR* WJ2Exporter::CopyrightMessage() { return ""; }

const TCHAR* WJ2Exporter::OtherMessage1() { return ""; }

const TCHAR* WJ2Exporter::OtherMessage2() { return ""; }

unsigned int WJ2Exporter::Version() { return 100; }

void WJ2Exporter::ShowAbout(HWND hWnd) { MessageBox(hWnd, kDescription, "About", MB_OK); }

int WJ2Exporter::DoExport(const TCHAR* name, ExpInterface* ei, Interface* i, BOOL, DWORD) {
    if (name == nullptr || *name == '\0' || ei == nullptr || ei->theScene == nullptr || i == nullptr) return 0;
    if (theExportRunning) return 0;
    theExportRunning = true;
    theExportFailed = false;
    theInterface = i;
    const std::string target(name);
    std::string temporary;
    bool ok = MakeTemporaryBeside(target, temporary);
    if (ok) {
        ok = WriteFile(temporary, ei) && std::rename(temporary.c_str(), target.c_str()) == 0;
        if (!ok) std::remove(temporary.c_str());
    }
    theOutputFile.clear();
    theInterface = nullptr;
    theExportRunning = false;
    return ok ? 1 : 0;
}

BOOL WJ2Exporter::SupportsOptions(int, DWORD) { return FALSE; }
