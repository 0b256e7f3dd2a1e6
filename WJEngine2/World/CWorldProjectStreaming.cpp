// Opening and saving a world project and streaming its blocks.
//
// The world writes back only the blocks it has read: the project record
// keeps their IDs (CWorldProject::m_readBlocks). A block file nobody read is
// never overwritten by objects that merely carry its number, and a block
// whose read failed (its file missing, cut or unreadable) is never written,
// nor are its paint and shadow-map packs, so its files stay for the user to
// mend (a missing one is not made). Unloading deletes a block's objects and
// packs only after the block file and both packs were written; unloading a
// failed block forgets the failure, so that loading it again reads its file
// anew.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "WJEngine2/Foundation/BinaryStream.h"
#include "WJEngine2/Foundation/CReplacingFile.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/ShellServices.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/CWJObjectRef.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldProject.h"
#include "WJEngine2/World/CompressFile.h"
#include "WJEngine2/World/ContainedName.h"
#include "WJEngine2/World/ObjectFileReadAhead.h"
#include "WJEngine2/World/SaveFailure.h"
#include "platform/win32/Files.h"
#include "platform/win32/Paths.h"

namespace {

const char kOpenError[] = "Error: CWorld :: OpenProject()";
const char kSaveError[] = "Error: CWorld :: SaveProject()";
const char kManageError[] = "Error: CWorld :: ManageLoadedBlocks()";
const char kUnloadError[] = "Error: CWorld :: UnloadBlock()";
const char kUnloadText[] = "Progress, please wait...ManageLoadedBlocks...UnloadBlock";
const char kLoadText[] = "Progress, please wait...ManageLoadedBlocks...LoadBlock";
const char kImposterText[] = "Progress, please wait...CreateImposterDriverTextures";
const char kCubeMapText[] = "Progress, please wait...CreateCubMapEnvDriverTextures";

float Fraction(std::int32_t i, std::int32_t n) { return n > 0 ? static_cast<float>(i) / static_cast<float>(n) : 0.0f; }

// The environment file beside the project file: "" for a project name that
// is empty, holds a separator or a ".." part.
std::string EnvironmentPath(const char* projectPath, const char* name) {
    if (name == nullptr || name[0] == '\0' || std::strchr(name, '/') != nullptr ||
        std::strchr(name, '\\') != nullptr || !IsContainedName(name)) {
        return std::string();
    }
    const std::string folder = win32::SplitPath(win32::ToSlashes(projectPath)).folder;
    return win32::JoinPath(folder, std::string(name) + ".we");
}

// The file of a block path under the project folder: the existing file of
// that name in any letter case, else the joined path; "" for a path that is
// absolute or leaves the folder.
std::string BlockFile(const CWorldProject& project, const char* blockPath) {
    if (!IsContainedName(blockPath)) return std::string();
    const char* folder = project.GetProjectDirPath();
    const std::string joined = win32::JoinPath(folder != nullptr ? folder : "", win32::ToSlashes(blockPath));
    const std::string resolved = win32::ResolveCaseInsensitive(joined);
    return resolved.empty() ? joined : resolved;
}

// The block's pack beside it: the last three characters become the suffix.
std::string SidePath(const std::string& blockFile, const char* suffix) {
    if (blockFile.size() < 3) return std::string();
    std::string path = blockFile.substr(0, blockFile.size() - 3) + suffix;
    const std::string resolved = win32::ResolveCaseInsensitive(path);
    return resolved.empty() ? path : resolved;
}

CWorldProject::SReadBlock* FindRead(CWorldProject& project, std::int32_t id) {
    for (CWorldProject::SReadBlock& entry : project.m_readBlocks) {
        if (entry.id == id) return &entry;
    }
    return nullptr;
}

const CWorldProject::SReadBlock* FindRead(const CWorldProject& project, std::int32_t id) {
    for (const CWorldProject::SReadBlock& entry : project.m_readBlocks) {
        if (entry.id == id) return &entry;
    }
    return nullptr;
}

void ForgetRead(CWorldProject& project, std::int32_t id) {
    auto& blocks = project.m_readBlocks;
    blocks.erase(std::remove_if(blocks.begin(), blocks.end(), [id](const auto& entry) { return entry.id == id; }),
                 blocks.end());
}

std::int32_t BlockIdAt(const CWorldProject& project, int index) {
    char path[CWorldProject::kPathSize];
    std::int32_t id = -1;
    project.GetWJO(index, path, sizeof path, &id);
    return id;
}

// The first block of the ID; -1 when none.
int BlockIndexOf(const CWorldProject& project, std::int32_t id) {
    for (int i = 0; i < project.GetWJONum(); ++i) {
        if (BlockIdAt(project, i) == id) return i;
    }
    return -1;
}

// A block whose file a project's save writes: its first entry is flagged
// for loading and its file was read whole.
bool SavesBlock(const CWorldProject& project, std::int32_t id) {
    const int index = BlockIndexOf(project, id);
    const CWorldProject::SReadBlock* read = FindRead(project, id);
    return index >= 0 && project.GetWJOLoadFlag(index) != 0 && read != nullptr && !read->failed;
}

// Why a save does not write block `id`: a block the project does not have,
// one whose file could not be read, or one not loaded.
std::string UnsavedBlock(const CWorldProject& project, std::int32_t id) {
    const int index = BlockIndexOf(project, id);
    std::string text = "block " + std::to_string(id);
    if (index < 0) return text + ", a block the project does not have";
    const char* path = project.GetWJOPath(index);
    text += " (\"" + std::string(path != nullptr ? path : "") + "\")";
    const CWorldProject::SReadBlock* read = FindRead(project, id);
    if (read != nullptr && read->failed) return text + ", whose file could not be read and is kept as it is";
    return text + ", which is not loaded";
}

// The index of the block a loading pass reads after block `current` (ID
// `currentId`, about to be read): the next one flagged whose ID was not read;
// -1 when none.
std::int32_t NextBlockToLoad(CWorldProject& project, std::int32_t current, std::int32_t currentId) {
    for (std::int32_t j = current + 1; j < project.GetWJONum(); ++j) {
        const std::int32_t id = BlockIdAt(project, j);
        if (project.GetWJOLoadFlag(j) != 0 && id != currentId && FindRead(project, id) == nullptr) return j;
    }
    return -1;
}

// Writes a block pack packed to its own path; a pack without a path is not
// written.
bool SavePackedPack(CTexturePack* pack) {
    const char* path = pack->GetTexturePackPath();
    if (path == nullptr || path[0] == '\0') return true;
    CPackedFileWriter file(path);
    return pack->AddTexturePackToFile(file.Out()) && file.Commit();
}

template <class Fn>
void ForEachPack(CTexturePack* list, Fn&& fn) {
    if (list == nullptr) return;
    for (CTexturePack* pack = list->FindFirstNode(); pack != nullptr;) {
        CTexturePack* next = pack->GetNextNode();
        fn(pack);
        pack = next;
    }
}

bool HasPackOfBlock(CTexturePack* list, std::int32_t block) {
    bool found = false;
    ForEachPack(list, [&](CTexturePack* pack) { found = found || pack->m_blockNumber == block; });
    return found;
}

// Writes the block file: the block's objects, or an object count of 0 when
// the world holds none of them.
int WriteBlockFile(CWorld& world, const std::string& file, std::int32_t block) {
    if (world.objectList != nullptr) return world.SaveTo(file.c_str(), block);
    CPackedFileWriter writer(file.c_str());
    if (!CWorld::WriteObjectFileHead(writer.Out(), 0) || !writer.Commit()) {
        WJ_LOG_FAILURE("Error: CWorld :: SaveTo()");
        return 0;
    }
    return 1;
}

// The project's file name, which names the record of its saves.
std::string ProjectFileName(const CWorldProject& project) {
    const char* path = project.GetSingleFilePath();
    return win32::SplitPath(win32::ToSlashes(path != nullptr ? path : "")).name;
}

std::string ProjectFolder(const CWorldProject& project) {
    const char* folder = project.GetProjectDirPath();
    return folder != nullptr && folder[0] != '\0' ? std::string(folder) : std::string(".");
}

// The folders below the project folder a save writes into: "Textures" and
// the folders of the block files.
std::vector<std::string> SavedFolders(const CWorldProject& project) {
    std::vector<std::string> folders = {win32::JoinPath(ProjectFolder(project), "Textures")};
    for (int i = 0; i < project.GetWJONum(); ++i) {
        const std::string file = BlockFile(project, project.GetWJOPath(i));
        if (file.empty()) continue;
        const std::string folder = win32::SplitPath(file).folder;
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
    }
    return folders;
}

// True when `path` lies in `folder` or below it, judged on the names as
// the save's set judges them.
bool LiesIn(const std::string& folder, const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path base = fs::absolute(fs::path(folder), error).lexically_normal();
    if (error) return false;
    const fs::path full = fs::absolute(fs::path(path), error).lexically_normal();
    if (error) return false;
    const fs::path relative = full.lexically_relative(base);
    return !relative.empty() && *relative.begin() != ".." && *relative.begin() != ".";
}

std::string Quoted(const char* text) { return "\"" + std::string(text != nullptr ? text : "") + "\""; }

// The blocks a save writes, for the user to choose from.
std::string SavedBlockNumbers(const CWorldProject& project) {
    std::string numbers;
    for (int i = 0; i < project.GetWJONum(); ++i) {
        const std::int32_t id = BlockIdAt(project, i);
        if (BlockIndexOf(project, id) != i || !SavesBlock(project, id)) continue;
        numbers += (numbers.empty() ? "" : ", ") + std::to_string(id);
    }
    return numbers.empty() ? "none is loaded" : numbers;
}

}  // namespace

std::string ProjectSaveRefusal(const CWorld& world) {
    const CWorldProject* project = world.project;
    if (project == nullptr) return std::string();
    const char* folder = project->GetProjectDirPath();
    std::string refusal = TexturePacksSaveRefusal(world, folder != nullptr ? folder : "");
    if (!refusal.empty()) return refusal;

    // Every object goes into the file of its block: one whose block the
    // save does not write would be lost.
    constexpr std::size_t kNamed = 8;
    std::size_t lost = 0;
    for (CWJObject* object = world.GetWJObjectList() != nullptr ? world.GetWJObjectList()->FindFirstNode() : nullptr;
         object != nullptr; object = object->GetNextWJObject()) {
        if (object->GetPatchList() == nullptr || SavesBlock(*project, object->m_blockNumber)) continue;
        if (++lost > kNamed) continue;
        const char* name = object->GetName();
        const std::string named = name != nullptr && name[0] != '\0' ? Quoted(name)
                                                                      : "with ID " + std::to_string(object->m_objectID);
        refusal += "The object " + named + " is in " + UnsavedBlock(*project, object->m_blockNumber) + ".\n";
    }
    if (lost > kNamed) refusal += "And " + std::to_string(lost - kNamed) + " more.\n";
    if (lost > 0) {
        return refusal + (lost == 1 ? "The save would lose it: give it" : "The save would lose them: give each") +
               " one of the project's loaded blocks (Object Properties, Common page, Block): " +
               SavedBlockNumbers(*project) + ".";
    }

    // A block's paint and shadow maps are saved beside its file, in the
    // project's folder.
    const std::string home = ProjectFolder(*project);
    for (CTexturePack* list : {world.GetTexturePackPaintList(), world.GetTexturePackShadowMapList()}) {
        const char* kind = list == world.GetTexturePackPaintList() ? "paint" : "shadow-map";
        for (CTexturePack* pack = list != nullptr ? list->FindFirstNode() : nullptr; pack != nullptr;
             pack = pack->GetNextNode()) {
            const char* path = pack->GetTexturePackPath();
            if (!SavesBlock(*project, pack->m_blockNumber)) {
                return "The " + std::string(kind) + " pack " + Quoted(path) + " is of " +
                       UnsavedBlock(*project, pack->m_blockNumber) + ": the save would lose it.";
            }
            if (path != nullptr && path[0] != '\0' && !LiesIn(home, path)) {
                return "The " + std::string(kind) + " pack " + Quoted(path) + " lies outside the world's folder " +
                       Quoted(home.c_str()) + ", where the world keeps its files: it is not this world's.";
            }
        }
    }
    return std::string();
}

int CWorld::OpenProject(const char* path, const char* folder) {
    if (path == nullptr || folder == nullptr) return 0;
    unreadProjectReason.clear();
    // A save of the world stopped part way is completed (or what it left
    // removed) before anything is read, so that the files read are one
    // save's.
    const std::string file = win32::SplitPath(win32::ToSlashes(path)).name;
    std::string stopped;
    if (!CompleteStoppedSave(folder, file, &stopped)) {
        unreadProjectFile = path;
        unreadProjectReason = stopped;
        WJ_LOG_FAILURE(kOpenError);
        return 0;
    }
    auto* fresh = new CWorldProject;
    if (fresh == nullptr) {
        WJ_LOG_FAILURE(kOpenError);
        return 0;
    }
    unreadProjectFile = path;
    char name[CWorldProject::kNameSize];
    if (!fresh->OpenFrom(path, &unreadProjectReason) || !fresh->SetProjectDir(folder) ||
        !fresh->GetProjectName(name, sizeof name)) {
        WJ_LOG_FAILURE(kOpenError);
        delete fresh;
        return 0;
    }
    const std::string environment = EnvironmentPath(path, name);
    if (environment.empty()) {
        WJ_LOG_FAILURE("Error: CWorld :: OpenProject(), refused project name");
        delete fresh;
        return 0;
    }
    const std::string found = win32::ResolveCaseInsensitive(environment);
    if (!found.empty() && win32::FileExists(found.c_str())) {
        if (OpenWorldEnvironment(found.c_str()) == 0) {
            unreadProjectFile = found;
            WJ_LOG_FAILURE(kOpenError);
            delete fresh;
            return 0;
        }
    } else {
        // The world keeps the environment it has; a save writes it there.
        fresh->m_missingEnvironment = environment;
        const std::string line = "Error: CWorld :: OpenProject(), missing environment file " + environment;
        WJ_LOG_FAILURE(line.c_str());
    }
    unreadProjectFile.clear();
    unreadProjectReason.clear();
    // What saves stopped before their record left, now that the world's
    // folders are known.
    RemoveStoppedSaveLeftovers(folder, file, SavedFolders(*fresh));
    delete project;
    project = fresh;
    OpenAllProjectTexturesPack();
    project->m_state = CWorldProject::kStateProject;
    worldState = CWorldProject::kStateProject;
    showVIBProgress = 1;
    ManageLoadedBlocks();
    return 1;
}

bool CWorld::IsBlockLoaded(std::int32_t block) const {
    for (CWJObject* object = objectList != nullptr ? objectList->FindFirstNode() : nullptr; object != nullptr;
         object = object->GetNextWJObject()) {
        if (object->m_blockNumber == block) return true;
    }
    return false;
}

int CWorld::UnloadBlock(std::int32_t block, bool* givenUp) {
    if (project == nullptr) return 0;
    const int index = BlockIndexOf(*project, block);
    CWorldProject::SReadBlock* read = FindRead(*project, block);
    if (read == nullptr || read->failed || index < 0) {
        // Objects of a block never read whole stay: writing them would
        // replace a file nobody read. The flag stays as it is, so that the
        // next pass does not read the file beside them.
        if (!IsBlockLoaded(block)) {
            ForgetRead(*project, block);
            return 1;
        }
        WJ_LOG_FAILURE(kUnloadError);
        return 0;
    }
    // The block file and its packs replace the old ones together, or none.
    CReplacingFileSet set(ProjectFolder(*project).c_str(), ProjectFileName(*project).c_str());
    const std::string file = BlockFile(*project, project->GetWJOPath(index));
    std::string failed;
    const bool waitGivenUp = set.Failed();
    if (waitGivenUp) {
        // Given up while it waited for another program's save: nothing of
        // the block is written, and it stays.
        failed = file;
    } else if (file.empty()) {
        const char* listed = project->GetWJOPath(index);
        failed = listed != nullptr ? listed : "";
        set.NoteFailure(failed.c_str(), 0);
    } else if (WriteBlockFile(*this, file, block) == 0) {
        failed = file;
    }
    for (CTexturePack* list : {paintPackList, shadowMapPackList}) {
        ForEachPack(list, [&](CTexturePack* pack) {
            if (failed.empty() && pack->m_blockNumber == block && !SavePackedPack(pack)) {
                failed = pack->GetTexturePackPath();
            }
        });
    }
    if (failed.empty() && !set.Commit()) failed = file;
    if (!failed.empty()) {
        WJ_LOG_FAILURE(kUnloadError);
        project->SetWJOLoadFlag(index, 1);
        if (givenUp != nullptr && waitGivenUp) {
            *givenUp = true;
            return 0;
        }
        ShowSaveFailure(set, failed);
        return 0;
    }

    CalcWJObjectNum();
    for (std::int32_t i = objectCount - 1; i >= 0; --i) {
        CWJObject* object = objectIndex[i];
        if (object != nullptr && object->m_blockNumber == block) DeleteWJObjectNoIndex(object);
    }
    CalcWJObjectNum();
    ResetPatchNeighbourCaches();
    ForEachPack(paintPackList, [&](CTexturePack* pack) {
        if (pack->m_blockNumber != block) return;
        pack->ReleaseDriverTextures();
        DeleteTexturePackPaint(pack);
    });
    ForEachPack(shadowMapPackList, [&](CTexturePack* pack) {
        if (pack->m_blockNumber != block) return;
        pack->ReleaseDriverTextures();
        DeleteTexturePackShadowMap(pack);
    });
    ForgetRead(*project, block);
    return 1;
}

int CWorld::ManageLoadedBlocks() {
    if (project == nullptr) return 0;
    int result = 1;
    const std::int32_t blocks = project->GetWJONum();
    ShowProgress(1);
    SetProgressPos(0.0f);
    SetProgressText(kUnloadText);
    dontDeleteLandscapeObjects = 0;
    dontDeleteRoadObjects = 0;
    // One wait for another program's save given up ends the unloads: what
    // was written and what stays in memory are told in one box.
    bool givenUp = false;
    std::vector<std::string> written;
    std::vector<std::string> kept;
    for (std::int32_t i = 0; i < blocks; ++i) {
        SetProgressPos(Fraction(i, blocks));
        if (project->GetWJOLoadFlag(i) != 0) continue;
        const std::int32_t id = BlockIdAt(*project, i);
        const CWorldProject::SReadBlock* read = FindRead(*project, id);
        if (read == nullptr && !IsBlockLoaded(id)) continue;
        const char* listed = project->GetWJOPath(i);
        const std::string path = listed != nullptr ? listed : "";
        // A block never read whole writes no file.
        const bool writes = read != nullptr && !read->failed && BlockIndexOf(*project, id) == i;
        if (givenUp && writes) {
            project->SetWJOLoadFlag(i, 1);
            kept.push_back(path);
            continue;
        }
        if (UnloadBlock(id, &givenUp) == 0) {
            result = 0;
            if (givenUp) kept.push_back(path);
        } else if (writes) {
            written.push_back(path);
        }
    }
    if (givenUp) ShowUnloadGivenUp(ProjectFolder(*project), written, kept);

    LogLine("blocks:");
    SetProgressText(kLoadText);
    loadMissingTexturesFromLocalDir = 1;
    // The file of the block loaded next, read and being unpacked while the
    // current one is read.
    std::unique_ptr<SObjectFileReadAhead> ahead;
    std::int32_t aheadIndex = -1;
    for (std::int32_t i = 0; i < blocks; ++i) {
        SetProgressPos(Fraction(i, blocks));
        const std::int32_t id = BlockIdAt(*project, i);
        if (project->GetWJOLoadFlag(i) == 0 || FindRead(*project, id) != nullptr) continue;
        char number[16];
        std::snprintf(number, sizeof number, "%d", i);
        LogLine(number);
        const char* blockPath = project->GetWJOPath(i);
        LogLine(blockPath != nullptr ? blockPath : "");
        const std::string file = BlockFile(*project, blockPath);
        std::unique_ptr<SObjectFileReadAhead> mine = aheadIndex == i ? std::move(ahead) : nullptr;
        ahead.reset();
        aheadIndex = NextBlockToLoad(*project, i, id);
        if (aheadIndex >= 0) {
            const std::string next = BlockFile(*project, project->GetWJOPath(aheadIndex));
            // A block file whose own stopped save waits is not read ahead:
            // that save is completed first, when its turn comes.
            if (!next.empty() && win32::FileExists(next.c_str()) && !CReplacingFileSet::RecordBeside(next)) {
                ahead = ReadObjectFileAhead(next.c_str());
            }
            if (ahead == nullptr) aheadIndex = -1;
        }
        bool failed = file.empty();
        std::string why;
        // The block file's own stopped save, completed or taken back here:
        // a take-back is told at once.
        const bool ownSave = !failed && mine == nullptr && CReplacingFileSet::RecordBeside(file);
        if (failed) {
            WJ_LOG_FAILURE("Error: CWorld :: ManageLoadedBlocks(), refused block path");
        } else if (mine == nullptr && !FinishOwnStoppedSaveOf(file, &why)) {
            // The block file's own save, stopped part way (also one that
            // made the file), waits and cannot be completed: what is on disk
            // may be a mix, and is neither read nor, as a block never read,
            // written.
            const std::string line =
                "Error: CWorld :: ManageLoadedBlocks(), block file \"" + file + "\" not read: " + why;
            WJ_LOG_FAILURE(line.c_str());
            failed = true;
        } else if (!win32::FileExists(file.c_str())) {
            WJ_LOG_FAILURE("Error: CWorld :: ManageLoadedBlocks(), missing block file");
            failed = true;
        } else if ((mine != nullptr ? OpenFromReadAhead(*mine, file.c_str(), -1) : OpenFrom(file.c_str())) == 0) {
            WJ_LOG_FAILURE(kManageError);
            failed = true;
        }
        if (ownSave) TellTakenBackSaves();
        mine.reset();
        project->m_readBlocks.push_back({id, failed});
        if (failed) continue;
        // Packs of the block still in memory are its current ones.
        if (!HasPackOfBlock(paintPackList, id)) {
            const std::string paint = SidePath(file, "pnt");
            if (CTexturePack* pack = paint.empty() ? nullptr : OpenTexturePackPaint(paint.c_str())) {
                pack->m_blockNumber = id;
                pack->CreateDriverTextures(driver);
            }
        }
        if (!HasPackOfBlock(shadowMapPackList, id)) {
            const std::string shadow = SidePath(file, "shd");
            if (CTexturePack* pack = shadow.empty() ? nullptr : OpenTexturePackShadowMap(shadow.c_str())) {
                pack->m_blockNumber = id;
            }
        }
    }
    ShowProgress(0);

    RaiseIDCountersToIDsInUse();
    ResetPatchNeighbourCaches();
    UpdatePolygonTexturePointers();
    UpdateLightTexturePointers();
    ShowProgress(1);
    SetProgressText(kImposterText);
    CreateImposterDriverTextures();
    ShowProgress(0);
    loadMissingTexturesFromLocalDir = 0;
    ShowProgress(1);
    SetProgressText(kCubeMapText);
    CreateCubMapEnvDriverTextures();
    ShowProgress(0);
    ReCreateAllShadowMapTextures();
    ClearNewWJObjectFlags();
    dontDeleteLandscapeObjects = optionDontDeleteLandscapeObjects;
    dontDeleteRoadObjects = optionDontDeleteRoadObjects;
    CreateVIB();
    return result;
}

int CWorld::SaveProject() {
    if (project == nullptr) return 0;
    // What the save would lose (an object or a pack) refuses it before any
    // file changes, the project's record of its packs included.
    const std::string refusal = ProjectSaveRefusal(*this);
    if (!refusal.empty()) {
        WJ_LOG_FAILURE(kSaveError);
        const char* projectPath = project->GetSingleFilePath();
        ShowSaveRefusal(projectPath != nullptr ? projectPath : "", refusal);
        return 0;
    }
    ForEachPack(texturePackList, [&](CTexturePack* pack) {
        if (pack->GetTexturePackName() != nullptr) project->AddTexture(pack->GetTexturePackName());
    });
    ShowProgress(1);
    SetProgressPos(0.0f);

    // What an earlier save of the world stopped part way left goes first.
    // A save taken back is told at once, while its box is true: before this
    // save writes over its files. One that can be neither completed nor
    // taken back refuses the save, which the user may go on with once its
    // record is set aside.
    const std::string home = ProjectFolder(*project);
    const char* savedAs = project->GetSingleFilePath();
    const std::string projectFile = savedAs != nullptr ? savedAs : "";
    const int completedBefore = CReplacingFileSet::CompletedSaves();
    std::vector<std::string> takenBack;
    for (;;) {
        std::string why;
        const bool finished = FinishInterruptedSaves(home, ProjectFileName(*project), SavedFolders(*project), &why);
        for (const std::string& world : TellTakenBackSaves()) takenBack.push_back(world);
        if (finished) break;
        WJ_LOG_FAILURE(kSaveError);
        ShowProgress(0);
        if (CReplacingFileSet::LastWaitGivenUp()) {
            // The user gave up waiting for another program's save there:
            // nothing more waits, and nothing is written.
            ShowSaveRefusal(projectFile, WaitGivenUpReason(home));
            return 0;
        }
        if (!RefuseSaveForStoppedSave(projectFile, why)) return 0;
        ShowProgress(1);
    }
    // What that completion changed, for a box of this save that would
    // otherwise say nothing was.
    const std::string before = ChangedBeforeWait(projectFile, completedBefore, takenBack);

    // Every file is written under a temporary name beside it; the old files
    // are replaced only when all are written, and replaced as one (see
    // CReplacingFileSet), so that a save that fails stops at the first file
    // it cannot write and leaves the files that were there before, and one
    // stopped part way is completed by the next open: never a mix of old
    // and new.
    CReplacingFileSet set(home.c_str(), ProjectFileName(*project).c_str());
    const char* folder = project->GetProjectDirPath();
    const std::string textures = win32::JoinPath(folder != nullptr ? folder : "", "Textures");
    bool madeTextures = false;
    const auto fail = [&](const std::string& file) {
        WJ_LOG_FAILURE(kSaveError);
        ShowProgress(0);
        set.Abandon();
        if (madeTextures) {
            std::error_code ignored;
            std::filesystem::remove(textures, ignored);  // only when empty
        }
        ShowSaveFailure(set, file);
        return 0;
    };

    // Given up while it waited for another program's save (the set says
    // so): nothing of this save is written.
    if (set.Failed()) {
        WJ_LOG_FAILURE(kSaveError);
        ShowProgress(0);
        set.Release();
        ShowSaveGivenUp(projectFile, home, before);
        return 0;
    }

    // Every main pack the opening would not find there as it is goes into
    // the project's Textures folder.
    std::string failedPack;
    std::vector<SSavedTexturePack> savedPacks;
    if (!SaveTexturePacksInto(folder != nullptr ? folder : "", &savedPacks, &madeTextures, &failedPack)) {
        return fail(failedPack);
    }

    project->m_state = worldState;
    if (projectFile.empty() || !project->SaveTo(projectFile.c_str())) return fail(projectFile);
    char name[CWorldProject::kNameSize] = {};
    const bool named = project->GetProjectName(name, sizeof name);
    const std::string environment = named ? EnvironmentPath(projectFile.c_str(), name) : std::string();
    if (environment.empty()) {
        // A project name that is no plain file name (logged).
        WJ_LOG_FAILURE("Error: CWorld :: SaveProject(), refused project name");
        set.NoteFailure((std::string(name) + ".we").c_str(), 0);
        return fail(projectFile);
    }
    if (SaveWorldEnvironment(environment.c_str()) == 0) return fail(environment);

    const std::int32_t blocks = project->GetWJONum();
    for (std::int32_t i = 0; i < blocks; ++i) {
        SetProgressPos(Fraction(i, blocks));
        if (project->GetWJOLoadFlag(i) == 0) continue;
        const std::int32_t id = BlockIdAt(*project, i);
        if (BlockIndexOf(*project, id) != i) continue;  // a later block of a repeated ID
        // A block never read whole keeps its file; nothing of it is in the
        // world (ProjectSaveRefusal).
        if (!SavesBlock(*project, id)) continue;
        const std::string file = BlockFile(*project, project->GetWJOPath(i));
        if (file.empty()) {
            const char* listed = project->GetWJOPath(i);
            set.NoteFailure(listed != nullptr ? listed : "", 0);
            return fail(listed != nullptr ? listed : "");
        }
        if (WriteBlockFile(*this, file, id) == 0) return fail(file);
    }
    ShowProgress(0);
    ShowProgress(1);
    for (CTexturePack* list : {paintPackList, shadowMapPackList}) {
        std::int32_t i = 0;
        const std::int32_t packs = list != nullptr ? list->GetTexturePackNum() : 0;
        ForEachPack(list, [&](CTexturePack* pack) {
            SetProgressPos(Fraction(i++, packs));
            if (!failedPack.empty()) return;
            if (!SavePackedPack(pack)) failedPack = pack->GetTexturePackPath();
        });
        if (!failedPack.empty()) return fail(failedPack);
    }
    if (!set.Commit()) return fail(projectFile);
    TexturePacksSaved(savedPacks);
    ShowProgress(0);
    // A missing environment file is there now.
    project->m_missingEnvironment.clear();
    return 1;
}

void CWorld::ReDefineWJObjectsBlock(std::uint8_t landscape, std::uint8_t road, std::uint8_t inserted,
                                    std::uint8_t selected, std::uint8_t averageReferences) {
    if (project == nullptr) return;
    ShowProgress(1);
    SetProgressPos(0.0f);
    CalcWJObjectNum();
    const std::int32_t blocks = project->GetWJONum();
    for (std::int32_t i = 0; i < objectCount && objectIndex[i] != nullptr; ++i) {
        SetProgressPos(Fraction(i, objectCount));
        CWJObject* object = objectIndex[i];
        const bool chosen = (landscape != 0 && object->m_objectType == CWJObject::kLandscape) ||
                            (inserted != 0 && object->m_objectType == CWJObject::kInserted) ||
                            (road != 0 && object->m_objectType == CWJObject::kRoad) ||
                            (selected != 0 && object->IsSelected());
        if (!chosen) continue;
        CSpaceVertex reference = object->m_centre;
        const int references = object->GetRefWJObjectNum();
        if (averageReferences != 0 && references > 0) {
            CSpaceVertex sum = object->m_centre;
            object->m_objectMatrix.TransformPoint(&sum);
            for (int r = 0; r < references; ++r) {
                CSpaceVertex placed = object->m_centre;
                if (CWJObjectRef* ref = object->GetRefWJObject(r)) ref->m_matrix.TransformPoint(&placed);
                sum = sum + placed;
            }
            reference = sum * (1.0f / static_cast<float>(references + 1));
        }
        bool found = false;
        float best = 0.0f;
        std::int32_t winner = object->m_blockNumber;
        for (std::int32_t b = 0; b < blocks; ++b) {
            const std::int32_t id = BlockIdAt(*project, b);
            const CWorldProject::SReadBlock* read = FindRead(*project, id);
            if (read == nullptr || read->failed) continue;
            float radius = 0.0f;
            CSpaceVertex minimum;
            CSpaceVertex maximum;
            CSpaceVertex centre;
            CalcBlockBounds(id, &radius, &minimum, &maximum, &centre);
            const CSpaceVertex d = centre - reference;
            const float distance = d.x * d.x + d.y * d.y + d.z * d.z;
            if (!found || distance <= best) {
                found = true;
                best = distance;
                winner = id;
            }
        }
        object->m_blockNumber = winner;
    }
    ShowProgress(0);
}

void CWorld::ReSetPaintShadowMapTextureNames(std::uint8_t setPaint, const char* paintPrefix,
                                             std::uint8_t setShadowMap, const char* shadowMapPrefix) {
    if (paintPrefix == nullptr || shadowMapPrefix == nullptr) return;
    for (CWJObject* object = objectList != nullptr ? objectList->FindFirstNode() : nullptr; object != nullptr;
         object = object->GetNextWJObject()) {
        if (!object->IsSelected() || object->GetPatchList() == nullptr) continue;
        const std::string id = std::to_string(object->m_objectID);
        std::string paint = paintPrefix + id;
        std::string shadow = shadowMapPrefix + id;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
            if (grid == nullptr) continue;
            for (int i = 0; CPolygon* polygon = grid->GetPolygon(i); ++i) {
                if (setPaint != 0) polygon->SetTextureName(1, paint.data());
                if (setShadowMap != 0) polygon->SetTextureName(2, shadow.data());
            }
        }
    }
}
