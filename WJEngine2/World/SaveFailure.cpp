#include "WJEngine2/World/SaveFailure.h"

#include <cctype>
#include <cstring>

#include "WJEngine2/Foundation/CReplacingFile.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/ReplacingFileRecord.h"
#include "WJEngine2/Foundation/ShellServices.h"
#include "platform/win32/Files.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Paths.h"

namespace {

std::string Reason(int error) { return SaveFailureReason(error); }

}  // namespace

std::string SaveFailureReason(int error) {
    if (error == 0) return "The reason is in wjedit2.log.";
    return std::string(std::strerror(error)) + ".";
}

std::string SaveFailureText(const std::string& path, int error) {
    return "There was an error, on saving file \"" + path + "\":\n" + Reason(error) +
           "\nThe files on disk are as they were before this save.";
}

std::string SaveFailureText(const std::string& path, const std::string& reason) {
    return "There was an error, on saving file \"" + path + "\":\n" + reason +
           "\nThe files on disk are as they were before this save.";
}

void ShowSaveRefusal(const std::string& path, const std::string& reason) {
    std::string line = "Error: saving \"" + path + "\" refused: " + reason;
    for (char& c : line) c = c == '\n' ? ' ' : c;
    LogLine(line.c_str());
    ShellMessageBox(SaveFailureText(path, reason).c_str(), "Error", win32::MB_OK);
}

std::string WaitGivenUpReason(const std::string& folder) {
    std::string reason = replacing::WaitGivenUpWhy(folder) + ".";
    reason[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(reason[0])));
    return reason;
}

void ShowSaveFailure(CReplacingFileSet& set, const std::string& fallbackPath) {
    if (!set.IsOutermost()) return;
    set.Release();
    const bool noted = set.Failed() && !set.FailedPath().empty();
    const std::string path = noted ? set.FailedPath() : fallbackPath;
    const int error = noted ? set.FailedError() : 0;
    const std::string reason = noted && !set.FailedReason().empty() ? set.FailedReason() : Reason(error);
    const bool told = error != 0 || (noted && !set.FailedReason().empty());
    const std::string line = "Error: saving \"" + path + "\"" + (told ? ": " + reason : "");
    LogLine(line.c_str());
    ShellMessageBox(SaveFailureText(path, reason).c_str(), "Error", win32::MB_OK);
}

namespace {

// The backup copies into "Temp" are written under the backup's name and
// ".copy-" and six characters, then renamed; the editor writing one holds a
// lock on it until its rename (win32::CopyFileA). What a copy stopped part
// way left is unlocked: a copy another running editor is writing is kept.
void RemoveStoppedBackupCopies() {
    if (StartDirectory[0] == '\0') return;
    const std::string temp = std::string(StartDirectory) + "/Temp";
    for (const char* backup : {"temp.wjo", "temp.we"}) {
        const std::string pattern = temp + "/" + backup + ".copy-??????";
        for (const win32::FindData& found : win32::FindFiles(pattern.c_str())) {
            const std::string path = temp + "/" + found.name;
            if (found.isFolder || found.name.compare(0, std::strlen(backup), backup) != 0) continue;
            if (win32::DeleteUnlockedCopy(path.c_str())) {
                LogLine(("Removed \"" + path + "\", left by a save that was stopped part way").c_str());
            }
        }
    }
}

}  // namespace

bool FinishInterruptedSaves(const std::string& folder, const std::string& name,
                            const std::vector<std::string>& others, std::string* why) {
    RemoveStoppedBackupCopies();
    return CReplacingFileSet::FinishInterrupted(folder, name, others, why);
}

bool CompleteStoppedSave(const std::string& folder, const std::string& name, std::string* why) {
    return CReplacingFileSet::CompleteInterrupted(folder, name, why);
}

void RemoveStoppedSaveLeftovers(const std::string& folder, const std::string& name,
                                const std::vector<std::string>& others) {
    RemoveStoppedBackupCopies();
    CReplacingFileSet::RemoveLeftovers(folder, name, others);
}

namespace {

// The file's texture packs are saved with it into its folder's Textures,
// the set under the commit record of the file's name in the file's folder.
struct SFileSave {
    explicit SFileSave(const std::string& file) {
        const win32::SplitPathResult parts = win32::SplitPath(win32::ToSlashes(file));
        home = parts.folder.empty() ? std::string(".") : parts.folder;
        name = parts.name;
    }
    std::string home;
    std::string name;
};

}  // namespace

bool FinishInterruptedSaveOf(const std::string& file, std::string* why) {
    const SFileSave save(file);
    // A stopped save of another world that holds the file (a project of
    // its block files) is completed first, as that world's open would.
    if (!CReplacingFileSet::CompleteSavesNaming(file, why)) return false;
    return FinishInterruptedSaves(save.home, save.name, {win32::JoinPath(save.home, "Textures")}, why);
}

bool FinishOwnStoppedSaveOf(const std::string& file, std::string* why) {
    return !CReplacingFileSet::RecordBeside(file) || FinishInterruptedSaveOf(file, why);
}

bool StoppedSaveWaits(const std::string& file, std::string* world) {
    const SFileSave save(file);
    if (world != nullptr) world->clear();
    if (CReplacingFileSet::SaveWaits(save.home, save.name)) return true;
    const std::string other = CReplacingFileSet::WaitingSaveNaming(file);
    if (world != nullptr) *world = other;
    return !other.empty();
}
