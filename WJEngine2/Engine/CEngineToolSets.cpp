/*
 * Fills the world's quick tool, road and material sets from folders on disk, and loads its
 * shaders. The three kinds share one template that creates a set in the world for each matching
 * file and removes it again if the file cannot be read. The loaders only add sets, so a reload
 * empties the world's sets first. Loading a project's tools prefers the project's own folders and
 * falls back to the start-up folder for a kind the world has no sets of.
 */
#include <string>
#include <vector>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/ShellServices.h"
#include "WJEngine2/Textures/CQuickToolTextureSet.h"
#include "WJEngine2/Textures/CRoadTextureSet.h"
#include "WJEngine2/Textures/CTextureMaterial.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/win32/Files.h"

namespace {

// The line is a parameter because __LINE__ has to be expanded where the failure is noticed. The
// set kinds share those lines, so the message tells them apart.
void LogFailure(const char* message, int line) {
    LogLine(message);
    LogPlace(__FILE__, line);
}

// Every file of the folder matching the pattern into a new set of the world:
// a set that cannot be made ends the run; a file its reader refuses has its
// set removed again. Folders are skipped; the files are opened by their full
// paths, so the working directory stays as it is.
template <class Set, class Create, class Remove>
void LoadFolderSets(CWorld* world, const char* folder, const char* pattern, const char* message, Create create,
                    Remove remove) {
    if (world == nullptr || folder == nullptr) return;
    if (!win32::FolderExists(folder)) {
        LogFailure(message, __LINE__);
        return;
    }
    const std::string base = folder;
    std::vector<win32::FindData> entries = win32::FindFiles((base + "/" + pattern).c_str());
    bool anyFile = false;
    // A folder whose only matches are subfolders counts as empty and is logged like a missing one.
    for (const win32::FindData& entry : entries) anyFile = anyFile || !entry.isFolder;
    if (!anyFile) {
        LogFailure(message, __LINE__);
        return;
    }
    for (const win32::FindData& entry : entries) {
        if (entry.isFolder) continue;
        // The set is created inside the world before its file is read, so a failed read has to
        // take it out again through the matching remove function.
        Set* set = (world->*create)();
        if (set == nullptr) {
            LogFailure(message, __LINE__);
            return;
        }
        // A refused file is logged and the loop goes on with the next one, unlike a failed
        // creation, which ends the run.
        if (!set->Open((base + "/" + entry.name).c_str())) {
            (world->*remove)(set);
            LogFailure(message, __LINE__);
        }
    }
}

}  // namespace

void CEngine::ReloadToolSets() {
    // Must come before the loaders, which add to whatever is there; otherwise a reload would leave
    // the old sets beside the new ones.
    if (world != nullptr) world->DeleteAllToolTextureSets();
    const std::string start = StartDirectory;
    LoadAllQuickToolTextureSet((start + "/QuickTools").c_str());
    LoadAllRoadTextureSet((start + "/RoadTools").c_str());
    LoadAllTextureMaterialsSet((start + "/Materials").c_str());
}

void CEngine::LoadAllTools(const char* folder) {
    if (folder == nullptr) return;
    ShowProgress(1);
    SetProgressPos(0.5f);
    SetProgressText("Progress, please wait...LoadAllTools");
    const std::string base = folder;
    const std::string start = StartDirectory;
    // The project's own folder of a kind, else the start-up folder's sets.
    const auto load = [&](const char* name, void (CEngine::*loadFolder)(const char*), bool worldHasSets) {
        const std::string own = base + "/" + name;
        // The folder's existence decides, not its contents: an empty project folder logs a failure
        // and does not fall back. A project folder is also loaded when the world already has sets,
        // adding to them.
        if (win32::FolderExists(own.c_str())) (this->*loadFolder)(own.c_str());
        else if (!worldHasSets) (this->*loadFolder)((start + "/" + name).c_str());
    };
    // Taken before the first load, so the fallback depends on the world as it was on entry.
    const bool quick = world != nullptr && world->GetQuickToolTextureSetList() != nullptr;
    const bool road = world != nullptr && world->GetRoadTextureSetList() != nullptr;
    const bool materials = world != nullptr && world->GetTextureMaterialList() != nullptr;
    load("QuickTools", &CEngine::LoadAllQuickToolTextureSet, quick);
    load("RoadTools", &CEngine::LoadAllRoadTextureSet, road);
    load("Materials", &CEngine::LoadAllTextureMaterialsSet, materials);
    ShowProgress(0);
}

void CEngine::LoadAllQuickToolTextureSet(const char* folder) {
    // The create and remove functions must belong to the same set type as the template argument;
    // only the pattern and message differ otherwise.
    LoadFolderSets<CQuickToolTextureSet>(world, folder, "*.mtr", "Error: CEngine :: LoadAllQuickToolTextureSet()",
                                         &CWorld::CreateNewQuickToolTextureSet, &CWorld::DeleteQuickToolTextureSet);
}

void CEngine::LoadAllRoadTextureSet(const char* folder) {
    LoadFolderSets<CRoadTextureSet>(world, folder, "*.rd", "Error: CEngine :: LoadAllRoadTextureSet()",
                                    &CWorld::CreateNewRoadTextureSet, &CWorld::DeleteRoadTextureSet);
}

void CEngine::LoadAllTextureMaterialsSet(const char* folder) {
    LoadFolderSets<CTextureMaterial>(world, folder, "*.mat", "Error: CEngine :: LoadAllTextureMaterialsSet()",
                                     &CWorld::CreateNewTextureMaterial, &CWorld::DeleteTextureMaterial);
}

void CEngine::LoadShaders(const char* folder) {
    if (world == nullptr || folder == nullptr) return;
    const std::string base = folder;
    world->LoadVertexShaders((base + "/vs").c_str());
    world->LoadPixelShaders((base + "/ps").c_str());
    // Materials are created only after both shader folders have been read.
    world->CreateGraphicMaterials(0);
}
