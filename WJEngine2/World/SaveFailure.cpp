/*
 * Turns the outcome of a save into log lines and message boxes, and hands the finishing and
 * clearing up of stopped saves to CReplacingFileSet. The text functions build whole sentences,
 * which the Show functions write to the log before they open a box, so the log holds the error
 * while the box is still up. RefuseSaveForStoppedSave also takes a decision from the user and
 * tells its caller whether to try again. The finishing functions clear old backup copies out of
 * "Temp" before they turn to the world's own folder.
 */
#include "WJEngine2/World/SaveFailure.h"

#include <algorithm>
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
    // An error of 0 means that no system code was noted, so strerror would have nothing useful to
    // say.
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
    // Line breaks become spaces so that the refusal stays one line in the log; the box below gets
    // the reason with its breaks.
    for (char& c : line) c = c == '\n' ? ' ' : c;
    LogLine(line.c_str());
    ShellMessageBox(SaveFailureText(path, reason).c_str(), "Error", win32::MB_OK);
}

std::string WaitGivenUpReason(const std::string& folder) {
    std::string reason = replacing::WaitGivenUpWhy(folder) + ".";
    // The full stop added above means there is a first character even for an empty phrase. The
    // cast is needed because toupper is undefined for negative values, which a plain char above
    // 0x7F can have.
    reason[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(reason[0])));
    return reason;
}

void ShowSaveGivenUp(const std::string& path, const std::string& folder, const std::string& before) {
    // With nothing done before the wait, the usual refusal text holds, including its last sentence
    // about the files on disk. Otherwise the box is put together here without SaveFailureText, and
    // `before` takes the place of that sentence.
    if (before.empty()) {
        ShowSaveRefusal(path, WaitGivenUpReason(folder));
        return;
    }
    const std::string reason = "Another program still saves into \"" + folder +
                               "\", and the wait for that save was given up: nothing of this save was written.";
    LogLine(("Error: saving \"" + path + "\" refused: " + reason + " " + before).c_str());
    ShellMessageBox(("There was an error, on saving file \"" + path + "\":\n" + reason + "\n" + before).c_str(), "Error",
                    win32::MB_OK);
}

std::string ChangedBeforeWait(const std::string& path, int completedBefore, const std::vector<std::string>& takenBack) {
    // The counter is compared with the value the caller read before finishing stopped saves. A
    // completion is told in preference to saves taken back, and of those only the last in the list
    // is named.
    if (CReplacingFileSet::CompletedSaves() != completedBefore) {
        return "Before that wait, the save of \"" + path +
               "\" that was stopped part way was completed: its files are as that save wrote them.";
    }
    if (!takenBack.empty()) {
        return "Before that wait, the save of \"" + takenBack.back() +
               "\" that was stopped part way was taken back: its files are as they were before it.";
    }
    return std::string();
}

namespace {

// '"a", "b" and 3 more': the first names of a list that may be long.
std::string Listed(const std::vector<std::string>& names) {
    // Ten names give the first eight and "and 2 more"; exactly eight give no tail, and an empty
    // list gives an empty text.
    constexpr std::size_t kNamed = 8;
    std::string text;
    for (std::size_t i = 0; i < names.size() && i < kNamed; ++i) text += (i > 0 ? ", \"" : "\"") + names[i] + "\"";
    if (names.size() > kNamed) text += " and " + std::to_string(names.size() - kNamed) + " more";
    return text;
}

}  // namespace

void ShowUnloadGivenUp(const std::string& folder, const std::vector<std::string>& written,
                       const std::vector<std::string>& kept) {
    std::string text = "Another program still saves into \"" + folder +
                       "\", and the wait for that save was given up: the blocks were not all unloaded.\n";
    // An empty list gets a sentence of its own, as Listed would leave a gap where the names
    // belong.
    if (written.empty()) {
        text += "No block file was written.\n";
    } else {
        text += (written.size() == 1 ? "Written and unloaded: the block " : "Written and unloaded: the blocks ") +
                Listed(written) + ".\n";
    }
    text += (kept.size() == 1 ? "Kept in memory, not saved: the block " : "Kept in memory, not saved: the blocks ") +
            Listed(kept) + (kept.size() == 1 ? "; its file is as it was, and a save of the project writes it."
                                             : "; their files are as they were, and a save of the project writes "
                                               "them.");
    std::string line = "Error: unloading blocks: " + text;
    for (char& c : line) c = c == '\n' ? ' ' : c;
    LogLine(line.c_str());
    ShellMessageBox(text.c_str(), "Error", win32::MB_OK);
}

namespace {

// The "Warning" boxes of stopped saves taken back or set aside; their worlds.
std::vector<std::string> TellWarnings(const std::vector<CReplacingFileSet::SStoppedSave>& saves) {
    std::vector<std::string> worlds;
    for (const CReplacingFileSet::SStoppedSave& save : saves) {
        // Saves that were neither taken back nor set aside are passed over without a box and are
        // left out of the result. A world with two such saves gets two boxes and is listed twice.
        if (!save.takenBack && !save.setAside) continue;
        ShellMessageBox(save.text.c_str(), "Warning", win32::MB_OK | win32::MB_ICONWARNING);
        worlds.push_back(save.world);
    }
    return worlds;
}

}  // namespace

std::vector<std::string> TellTakenBackSaves() { return TellWarnings(CReplacingFileSet::TakeTakenBackSaves()); }

bool RefuseSaveForStoppedSave(const std::string& path, const std::string& why) {
    TellTakenBackSaves();
    const std::vector<CReplacingFileSet::SStoppedSave> stopped = CReplacingFileSet::TakeStoppedSaves();
    std::string reason = why.empty() ? SaveFailureReason(0) : why + ".";
    // The reason is never empty here: it is either the log sentence or `why` with a full stop, so
    // its first character can be raised.
    reason[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(reason[0])));
    // The refusal met for this save's own reason, whose record the user may
    // set aside, as from the open.
    const auto refused = std::find_if(stopped.rbegin(), stopped.rend(), [&](const auto& save) {
        // A stopped save is matched by finding its own text inside `why`. Empty texts are ruled
        // out first, because an empty string is found in every string. The search runs from the
        // end, so the latest match wins.
        return !save.takenBack && !save.text.empty() && why.find(save.text) != std::string::npos;
    });
    // The name stays empty when no stopped save matched or when the set gives no name for the
    // record; both lead to the plain error box without a question.
    const std::string aside = refused != stopped.rend() ? CReplacingFileSet::AsideName(refused->record) : "";
    std::string line = "Error: saving \"" + path + "\" refused: " + reason;
    for (char& c : line) c = c == '\n' ? ' ' : c;
    LogLine(line.c_str());
    if (aside.empty()) {
        ShellMessageBox(SaveFailureText(path, reason).c_str(), "Error", win32::MB_OK);
        return false;
    }
    const std::string question =
        SaveFailureText(path, reason) + "\n\nSet the record aside and save? Yes keeps the record as \"" + aside +
        "\", which no open or save takes, and saves the world as the editor holds it, its changes included; the "
        "files of \"" + refused->world + "\" this save does not write stay as they are now (files from before that "
        "save may be mixed with files it wrote). No leaves everything as it is, and the world stays open with its "
        "changes.";
    // Any answer but Yes returns before SetRecordAside is called, so the record stays in place and
    // the caller does not try again.
    if (ShellMessageBox(question.c_str(), "Error", win32::MB_YESNO | win32::MB_ICONERROR) != win32::IDYES) return false;
    std::string setAside;
    std::string failure;
    if (CReplacingFileSet::SetRecordAside(refused->record, &setAside, &failure)) {
        // What the set-aside kept, and which bytes each file holds, is told
        // now: the save about to run writes over some of those files.
        TellWarnings(CReplacingFileSet::TakeStoppedSaves());
        return true;
    }
    failure[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(failure[0])));
    ShellMessageBox(SaveFailureText(path, failure + ".").c_str(), "Error", win32::MB_OK);
    return false;
}

void ShowSaveFailure(CReplacingFileSet& set, const std::string& fallbackPath) {
    // A set that joined another returns before it logs or releases anything; the failure is left
    // to the owner of the outer set.
    if (!set.IsOutermost()) return;
    // The noted failure is read only after this call, so Release has to keep the path, error and
    // reason.
    set.Release();
    // A failure without a path cannot be told as noted: the box then names fallbackPath, and error
    // 0 sends the user to the log.
    const bool noted = set.Failed() && !set.FailedPath().empty();
    const std::string path = noted ? set.FailedPath() : fallbackPath;
    const int error = noted ? set.FailedError() : 0;
    // Words noted by the set come before the system's text for the error code, and that before the
    // pointer to the log.
    const std::string reason = noted && !set.FailedReason().empty() ? set.FailedReason() : Reason(error);
    // False when the reason would only be "The reason is in wjedit2.log.", which would make the
    // log point at itself.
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
    // Without a start-up folder the path below would become "/Temp" at the root of the drive, and
    // files there would be searched and deleted.
    if (StartDirectory[0] == '\0') return;
    const std::string temp = std::string(StartDirectory) + "/Temp";
    for (const char* backup : {"temp.wjo", "temp.we"}) {
        const std::string pattern = temp + "/" + backup + ".copy-??????";
        for (const win32::FindData& found : win32::FindFiles(pattern.c_str())) {
            const std::string path = temp + "/" + found.name;
            // Matching the pattern is not enough for deletion: the entry must also be a file and
            // begin with the backup's name, letter case included.
            if (found.isFolder || found.name.compare(0, std::strlen(backup), backup) != 0) continue;
            // A copy that is not deleted is passed over without a log line and does not stop the
            // loop.
            if (win32::DeleteUnlockedCopy(path.c_str())) {
                LogLine(("Removed \"" + path + "\", left by a save that was stopped part way").c_str());
            }
        }
    }
}

}  // namespace

bool FinishInterruptedSaves(const std::string& folder, const std::string& name,
                            const std::vector<std::string>& others, std::string* why) {
    // Old backup copies are removed whatever becomes of the stopped save; only the completion
    // decides the result.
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
        // A bare file name has no folder part, so "." stands for the current folder and the
        // Textures path can still be joined to it.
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
    // The file's own stopped save comes second, and is not touched when the other world's save
    // could not be completed.
    return FinishInterruptedSaves(save.home, save.name, {win32::JoinPath(save.home, "Textures")}, why);
}

bool FinishOwnStoppedSaveOf(const std::string& file, std::string* why) {
    // Without a record beside the file the second half is not evaluated, so neither "Temp" nor
    // other worlds' records are looked at.
    return !CReplacingFileSet::RecordBeside(file) || FinishInterruptedSaveOf(file, why);
}

bool StoppedSaveWaits(const std::string& file, std::string* world) {
    const SFileSave save(file);
    if (world != nullptr) world->clear();
    // The file's own save is asked about first and leaves `world` empty. True with an empty
    // `world` therefore means the file's own save waits, and true with a name means that other
    // world's save does.
    if (CReplacingFileSet::SaveWaits(save.home, save.name)) return true;
    const std::string other = CReplacingFileSet::WaitingSaveNaming(file);
    if (world != nullptr) *world = other;
    return !other.empty();
}
