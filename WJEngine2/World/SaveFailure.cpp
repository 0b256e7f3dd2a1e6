#include "WJEngine2/World/SaveFailure.h"

#include <cstring>

#include "WJEngine2/Foundation/CReplacingFile.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/ShellServices.h"
#include "platform/win32/MessageBox.h"

namespace {

std::string Reason(int error) {
    if (error == 0) return "The reason is in wjedit2.log.";
    return std::string(std::strerror(error)) + ".";
}

}  // namespace

std::string SaveFailureText(const std::string& path, int error) {
    return "There was an error, on saving file \"" + path + "\":\n" + Reason(error) +
           "\nThe files on disk are as they were before this save.";
}

void ShowSaveFailure(CReplacingFileSet& set, const std::string& fallbackPath) {
    if (!set.IsOutermost()) return;
    set.Abandon();
    const bool noted = set.Failed() && !set.FailedPath().empty();
    const std::string path = noted ? set.FailedPath() : fallbackPath;
    const int error = noted ? set.FailedError() : 0;
    const std::string line = "Error: saving \"" + path + "\"" + (error != 0 ? ": " + Reason(error) : "");
    LogLine(line.c_str());
    ShellMessageBox(SaveFailureText(path, error).c_str(), "Error", win32::MB_OK);
}
