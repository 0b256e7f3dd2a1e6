// Opening main texture packs: one from a path, the packs a project names and
// the packs a single object file names. No current folder is changed: each
// opener is given its folder and looks in <folder>/Textures first, then in
// the start-up folder's Textures. A pack name read from a file stays in the
// folder searched: absolute names and names with a ".." part are refused.
// A pack found in neither folder, or whose file cannot be read, is logged
// and noted in unopenedTexturePacks for the shell to tell; a pack that is
// simply not in the first folder is looked for in the second without a word.
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/ShellServices.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldProject.h"
#include "WJEngine2/World/ContainedName.h"
#include "platform/win32/Files.h"
#include "platform/win32/Paths.h"

namespace {

constexpr std::size_t kMaxText = 259;
const char kProgressText[] = "Progress, please wait...OpenAllProjectTexturesPack";

// A pack name from a file, as a relative path under the folder; false for a
// name that could leave it or does not fit.
bool PackPathIn(const std::string& folder, const char* name, std::string* path) {
    if (!IsContainedName(name)) return false;
    const std::string relative = win32::ToSlashes(name);
    std::string joined = win32::JoinPath(folder, relative);
    const std::string resolved = win32::ResolveCaseInsensitive(joined);
    *path = resolved.empty() ? joined : resolved;
    return path->size() <= kMaxText;
}

std::string StartTextures() { return win32::JoinPath(StartDirectory, "Textures"); }

}  // namespace

CTexturePack* CWorld::OpenTexturePack(const char* path) {
    if (path == nullptr) return nullptr;
    CTexturePack* pack = CreateNewTexturePack();
    if (pack == nullptr) {
        WJ_LOG_FAILURE("Error: CWorld::OpenTexturePack() = NULL ");
        return nullptr;
    }
    std::string source = win32::ResolveCaseInsensitive(path);
    if (source.empty()) source = win32::ToSlashes(path);
    if (!pack->LoadTexturePack(source.c_str())) {
        WJ_LOG_FAILURE("Error: CWorld::OpenTexturePack(), Error:LoadTexturePack ");
        DeleteTexturePack(pack);
        return nullptr;
    }
    return pack;
}

bool CWorld::IsTexturePackFileLookedFor(const std::string& folder, const char* name, const char* file) {
    if (file == nullptr || file[0] == '\0') return false;
    for (const std::string& searched : {win32::JoinPath(folder, "Textures"), StartTextures()}) {
        std::string path;
        std::error_code error;
        if (PackPathIn(searched, name, &path) && std::filesystem::equivalent(path, file, error)) return true;
    }
    return false;
}

void CWorld::NoteUnopenedTexturePack(const char* error, const char* name, const std::string& file,
                                     const std::string& first, const std::string& second) {
    std::string line = error;
    if (!file.empty()) {
        line += ", unreadable texture pack " + file;
    } else {
        line += std::string(", missing texture pack ") + name + " in " + first;
        if (!second.empty()) line += " and " + second;
    }
    WJ_LOG_FAILURE(line.c_str());
    unopenedTexturePacks.push_back({name, file, {first, second}});
}

void CWorld::OpenAllProjectTexturesPack() {
    if (project == nullptr) return;
    const char* projectDir = project->GetProjectDirPath();
    const std::string folders[2] = {win32::JoinPath(projectDir != nullptr ? projectDir : "", "Textures"),
                                    StartTextures()};
    const std::int32_t names = project->GetTextureNum();
    // Per name, the file found that could not be read.
    std::vector<std::string> unreadable(static_cast<std::size_t>(names > 0 ? names : 0));
    for (const std::string& folder : folders) {
        ShowProgress(1);
        SetProgressText(kProgressText);
        SetProgressPos(0.0f);
        for (std::int32_t i = 0; i < names; ++i) {
            SetProgressPos(static_cast<float>(i) / static_cast<float>(names));
            const char* name = project->GetTextureName(i);
            if (name == nullptr || project->GetTextureLoadedFlag(i) != 0 || FindTexturePack(name) != nullptr) {
                continue;
            }
            std::string path;
            if (!PackPathIn(folder, name, &path)) {
                WJ_LOG_FAILURE("Error: CWorld::OpenAllProjectTexturesPack(), refused pack name");
                continue;
            }
            if (!win32::FileExists(path.c_str())) continue;
            CTexturePack* pack = CreateNewTexturePack();
            if (pack == nullptr) {
                WJ_LOG_FAILURE("Error: CWorld::OpenAllProjectTexturesPack() = NULL ");
                ShowProgress(0);
                return;
            }
            if (pack->LoadTexturePack(path.c_str())) {
                project->SetTextureLoadedFlag(i, 1);
                pack->SetTexturePackPath(path.c_str());
            } else {
                WJ_LOG_FAILURE("Error: CWorld::OpenAllProjectTexturesPack(), Error:LoadTexturePack ");
                unreadable[static_cast<std::size_t>(i)] = path;
                DeleteTexturePack(pack);
            }
        }
        ShowProgress(0);
    }
    // What neither folder gave stays listed in the project (the next save
    // lists it again) and is named.
    for (std::int32_t i = 0; i < names; ++i) {
        const char* name = project->GetTextureName(i);
        std::string path;
        if (name == nullptr || project->GetTextureLoadedFlag(i) != 0 || FindTexturePack(name) != nullptr ||
            !PackPathIn(folders[0], name, &path)) {
            continue;
        }
        NoteUnopenedTexturePack("Error: CWorld::OpenAllProjectTexturesPack()", name,
                                unreadable[static_cast<std::size_t>(i)], folders[0], folders[1]);
    }
}

void CWorld::OpenSingleWJObjectsTexturesPack(const char* name, const char* folder) {
    if (name == nullptr) return;
    if (FindTexturePack(name) != nullptr) return;
    std::string folders[2] = {StartTextures(), std::string()};
    if (folder != nullptr) {
        folders[1] = folders[0];
        folders[0] = win32::JoinPath(folder, "Textures");
    }
    std::string unreadable;
    for (const std::string& searched : folders) {
        if (searched.empty()) break;
        std::string path;
        if (!PackPathIn(searched, name, &path)) {
            WJ_LOG_FAILURE("Error: CWorld :: OpenSingleWJObjectsTexturesPack()");
            return;
        }
        // Not in this folder: the next one is searched.
        if (!win32::FileExists(path.c_str())) continue;
        CTexturePack* pack = CreateNewTexturePack();
        if (pack == nullptr) {
            WJ_LOG_FAILURE("Error: CWorld::OpenSingleWJObjectsTexturesPack() = NULL ");
            return;
        }
        if (pack->LoadTexturePack(path.c_str())) {
            pack->CreateDriverTextures(driver);
            return;
        }
        WJ_LOG_FAILURE("Error: CWorld::OpenSingleWJObjectsTexturesPack(), Error:LoadTexturePack ");
        unreadable = path;
        DeleteTexturePack(pack);
    }
    NoteUnopenedTexturePack("Error: CWorld::OpenSingleWJObjectsTexturesPack()", name, unreadable, folders[0],
                            folders[1]);
}
