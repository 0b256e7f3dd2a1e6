// Saving the world's main texture packs with a project or a single object
// file. The file names every main pack; the opening then loads each name
// from <folder>/Textures, else from the start-up folder's Textures. So the
// save writes into <folder>/Textures every pack the opening would otherwise
// miss or read as it was before: the packs made or changed in the editor,
// the temporary pack of the textures found on disk, the packs flagged for
// the project, and the packs opened from anywhere else. An unchanged pack
// whose own file lies where the opening looks is left as it is (the default
// pack in the start-up folder, say). The opening loads one pack of a name:
// a save with two packs of one name is refused before it writes anything,
// so that no pack is ever left out.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "WJEngine2/Foundation/CReplacingFile.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/ContainedName.h"
#include "WJEngine2/World/SaveFailure.h"
#include "platform/win32/Files.h"
#include "platform/win32/Paths.h"

namespace {

std::string LowerCase(const char* text) {
    std::string lower = text;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// A name that is one plain file name: it stays in the Textures folder.
bool IsPlainName(const char* name) {
    return IsContainedName(name) && std::strchr(name, '/') == nullptr && std::strchr(name, '\\') == nullptr;
}

// A pack the save writes into the Textures folder: one made or changed in
// the editor, or one whose file the opening would not find as it is.
bool NeedsWriting(const CTexturePack& pack, const std::string& folder) {
    const bool changed = pack.m_modified != 0 || pack.m_tempMark != 0 || pack.m_projectFlag != 0;
    return changed || !CWorld::IsTexturePackFileLookedFor(folder, pack.GetTexturePackName(), pack.GetTexturePackPath());
}

std::string Shown(const char* text) { return "\"" + std::string(text != nullptr ? text : "") + "\""; }

void RemoveIfMadeAndEmpty(bool made, const std::string& folder) {
    if (!made) return;
    std::error_code ignored;
    std::filesystem::remove(folder, ignored);  // only when empty
}

}  // namespace

std::string TexturePacksSaveRefusal(const CWorld& world, const std::string& folder) {
    const std::string textures = win32::JoinPath(folder, "Textures");
    std::vector<const CTexturePack*> named;
    for (CTexturePack* pack = world.GetTexturePackList() != nullptr ? world.GetTexturePackList()->FindFirstNode()
                                                                    : nullptr;
         pack != nullptr; pack = pack->GetNextNode()) {
        const char* name = pack->GetTexturePackName();
        if (name == nullptr || name[0] == '\0') continue;
        // The file names its packs, and the opening loads one pack of a name.
        for (const CTexturePack* other : named) {
            if (LowerCase(other->GetTexturePackName()) != LowerCase(name)) continue;
            return "Two open texture packs are named " + Shown(name) + ": " + Shown(other->GetTexturePackPath()) +
                   " and " + Shown(pack->GetTexturePackPath()) +
                   ". The world keeps its packs by their names, so the save would lose one of them. Close one "
                   "of them in the Texture Manager, or give its file another name and open it again.";
        }
        named.push_back(pack);
        if (!IsPlainName(name) && NeedsWriting(*pack, folder)) {
            return "The texture pack " + Shown(pack->GetTexturePackPath()) + " is named " + Shown(name) +
                   ", which is no plain file name: it cannot be saved into " + Shown(textures.c_str()) + ".";
        }
    }
    return std::string();
}

bool CWorld::SaveTexturePacksInto(const std::string& folder, std::vector<SSavedTexturePack>* saved, bool* madeFolder,
                                  std::string* failed) {
    const std::string textures = win32::JoinPath(folder, "Textures");
    std::vector<std::string> names;
    for (CTexturePack* pack = texturePackList != nullptr ? texturePackList->FindFirstNode() : nullptr;
         pack != nullptr; pack = pack->GetNextNode()) {
        const char* name = pack->GetTexturePackName();
        if (name == nullptr || name[0] == '\0') continue;  // the file cannot name it
        const std::string lower = LowerCase(name);
        const bool second = std::find(names.begin(), names.end(), lower) != names.end();
        names.push_back(lower);
        if (!NeedsWriting(*pack, folder)) continue;
        std::string path = win32::JoinPath(textures, name);
        // Refused before the save began (TexturePacksSaveRefusal); a pack
        // is never left out.
        if (second || !IsPlainName(name)) {
            WJ_LOG_FAILURE(second ? "Error: CWorld :: SaveProject(), a second texture pack of a name"
                                  : "Error: CWorld :: SaveProject(), refused pack name");
            if (CReplacingFileSet* set = CReplacingFileSet::Open()) set->NoteFailure(path.c_str(), 0);
            *failed = path;
            return false;
        }
        if (!win32::FolderExists(textures.c_str())) *madeFolder = win32::CreateDirectoryA(textures.c_str());
        // A file of that name in another letter case is the one replaced.
        const std::string existing = win32::ResolveCaseInsensitive(path);
        if (!existing.empty()) path = existing;
        if (!pack->SaveTexturePackToFile(path.c_str())) {
            *failed = path;
            return false;
        }
        saved->push_back({pack, path});
    }
    return true;
}

void CWorld::TexturePacksSaved(const std::vector<SSavedTexturePack>& saved) {
    for (const SSavedTexturePack& entry : saved) {
        entry.pack->SetTexturePackPath(entry.path.c_str());
        entry.pack->m_modified = 0;
    }
}

int CWorld::SaveWithTexturePacks(const char* path, int (*save)(CWorld& world, const char* path)) {
    // A stopped save that could not be completed (logged) is not written
    // over, that of the file itself or of a project that holds it; the box
    // says whose and why, and offers to set its record aside and save. A
    // save taken back is told at once, before this save writes over it.
    const int completedBefore = CReplacingFileSet::CompletedSaves();
    std::vector<std::string> takenBack;
    for (; path != nullptr;) {
        std::string why;
        const bool finished = FinishInterruptedSaveOf(path, &why);
        for (const std::string& world : TellTakenBackSaves()) takenBack.push_back(world);
        if (finished) break;
        WJ_LOG_FAILURE("Error: CWorld :: SaveWJOFile()");
        if (!RefuseSaveForStoppedSave(path, why)) return 0;
    }
    // Without objects no file is written, and no pack for it.
    if (path == nullptr || objectList == nullptr) return save(*this, path);
    const win32::SplitPathResult parts = win32::SplitPath(win32::ToSlashes(path));
    const std::string folder = parts.folder;
    // What finishing a stopped save changed, for the box of a wait given up
    // after it.
    const std::string before = ChangedBeforeWait(path, completedBefore, takenBack);
    // What the save would lose refuses it before any file changes.
    const std::string refusal = TexturePacksSaveRefusal(*this, folder);
    if (!refusal.empty()) {
        WJ_LOG_FAILURE("Error: CWorld :: SaveWJOFile()");
        ShowSaveRefusal(path, refusal);
        return 0;
    }
    // The file and its packs are replaced as one, also when the process
    // dies among the renames (the record is completed by the next open).
    CReplacingFileSet set(folder.empty() ? "." : folder.c_str(), parts.name.c_str());
    const std::string textures = win32::JoinPath(folder, "Textures");
    std::vector<SSavedTexturePack> packs;
    bool made = false;
    std::string failed;
    int saved = 0;
    if (set.Failed()) {
        // Given up while it waited for another program's save: nothing of
        // this save is written.
        WJ_LOG_FAILURE("Error: CWorld :: SaveWJOFile()");
        set.Release();
        ShowSaveGivenUp(path, folder.empty() ? "." : folder, before);
    } else if (!SaveTexturePacksInto(folder, &packs, &made, &failed)) {
        WJ_LOG_FAILURE("Error: CWorld :: SaveWJOFile()");
        ShowSaveFailure(set, failed);
    } else if ((saved = save(*this, path)) == 0 || !set.Commit()) {
        // The object file's writer joined this set: it is told here.
        saved = 0;
        ShowSaveFailure(set, path);
    }
    if (saved != 0) TexturePacksSaved(packs);
    else RemoveIfMadeAndEmpty(made, textures);
    return saved;
}
