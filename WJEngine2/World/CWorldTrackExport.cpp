// The track export: the track file ("WJ2!V0.03.Full", int32 count of the
// unfrozen objects, their game records in index order), the three DDS packs
// of the used paint, shadow-map and other textures beside it (".pnt",
// ".shd", ".trc": the path's last three characters replaced) and the header
// file (CWorldTrackHeader.cpp).
//
// Every file is written beside its target and replaces it only when whole;
// any of them failing makes the export fail with the message. The texture
// marks (used, output flags) stay set after the export; nothing else of the
// world changes, and nothing is written in the working folder.
#include <string>
#include <vector>

#include "WJEngine2/Foundation/BinaryStream.h"
#include "WJEngine2/Foundation/CReplacingFile.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/ShellServices.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldProject.h"
#include "WJEngine2/World/TrackExportFiles.h"
#include "platform/win32/MessageBox.h"

namespace {

// The error strings go to the failure log, while kExportMessage is the text shown to the user.
const char kTrackError[] = "Error: CWorld :: ExportSceneToWJ2World()";
const char kExportMessage[] = "There was an error, on exporting file";
const char kPaintError[] = "Error: CWorld :: ExportPaintTexturesToWJ2";
const char kShadowError[] = "Error: CWorld :: ExportShadowmapTexturesToWJ2";
const char kTexturesError[] = "Error: CWorld :: ExportTexturesPackToWJ2";
const char kProgress[] = "Progress, please wait...ExportSceneToWJ2World...";

// A null entry counts as frozen. The counting and the writing loop of the export both use this
// test, so the count in the file matches the records after it.
bool IsFrozen(const CWJObject* object) { return object == nullptr || object->m_frozen != 0; }

// The export path with its last three characters replaced; empty for a
// shorter path.
std::string SidePath(const char* path, const char* letters) {
    std::string side = path;
    // Three characters are replaced whatever they are, with no search for a dot: "track.wj2" with
    // "pnt" becomes "track.pnt". A shorter path would make the subtraction below wrap around.
    if (side.size() < 3) return {};
    side.replace(side.size() - 3, 3, letters);
    return side;
}

// Calls fn(texture) for the textures of the given pack and of those after it, skipping empty
// slots. A null list visits nothing.
template <class Fn>
void ForEachPackTexture(CTexturePack* list, Fn&& fn) {
    for (CTexturePack* pack = list; pack != nullptr; pack = pack->GetNextNode()) {
        for (int i = 0; i < pack->GetTextureNum(); ++i) {
            if (CTexture* texture = pack->GetTexture(i)) fn(texture);
        }
    }
}

// The main grid and each existing level-of-detail grid of every patch with
// a main grid.
template <class Fn>
void ForEachGrid(const CWJObject* object, Fn&& fn) {
    // Accepting null lets callers pass object slots that may be empty, such as the sea-water and
    // under-water objects.
    if (object == nullptr) return;
    for (CPatch* patch = object->GetPatchList(); patch != nullptr; patch = patch->GetNextNode()) {
        CPolygonsGrid* main = patch->GetPolygonsGrid();
        if (main == nullptr) continue;
        fn(*main);
        for (int level = 0; level < CPatch::kLODLevels; ++level) {
            if (CPolygonsGrid* lod = patch->GetLODPolygonsGrid(level)) fn(*lod);
        }
    }
}

// Marks the textures in the grid's four slots as used. Marks are only ever added here, so a
// texture shared by several grids stays marked.
void MarkGridTextures(const CPolygonsGrid& grid) {
    for (CTexture* texture : {grid.m_mainTexture, grid.m_paintTexture, grid.m_bumpMapTexture, grid.m_shadowMapTexture}) {
        if (texture != nullptr) texture->m_used = 1;
    }
}

// For textures the world knows by name only. An empty name or one that the look-up does not find
// marks nothing.
void MarkByName(CWorld& world, const char* name) {
    if (name == nullptr || name[0] == '\0') return;
    if (CTexture* texture = world.GetTextureByName(name)) texture->m_used = 1;
}

// Shows the progress display with the step's name after the common text. The caller hides it again
// with ShowProgress(0).
void Step(const char* step, float position) {
    ShowProgress(1);
    SetProgressPos(position);
    SetProgressText((std::string(kProgress) + step).c_str());
}

// A DDS pack of the used textures of the source list, at the path with the
// letters for its last three characters. 1 when written.
int ExportUsedTextures(CTexturePack* source, DriverTable* driver, const char* path, const char* letters,
                       const char* error) {
    const std::string target = SidePath(path, letters);
    if (target.empty()) {
        WJ_LOG_FAILURE(error);
        return 0;
    }
    // The used textures are copied into a temporary pack, so the world's own packs keep their
    // contents and order. Which textures go in depends on m_used, so the marks must be up to date
    // before this runs.
    CTexturePack pack;
    ForEachPackTexture(source, [&](CTexture* texture) {
        if (texture->m_used == 0) return;
        CTexture* copy = pack.AddNewTexture();
        if (copy == nullptr || !texture->CloneImageTo(copy)) WJ_LOG_FAILURE(error);
    });
    pack.SetDriverTable(driver);
    pack.m_ddsMipMaps = 1;
    CReplacingFile file(target.c_str());
    bool ok = file.File() != nullptr;
    if (ok) {
        CBinaryWriter out(file.File());
        // The order matters: the pack is saved, the writer's buffer flushed, and only then is the
        // target replaced. A failure at any point skips the commit.
        ok = pack.SaveDDSTexturePackToFile(out) && out.Flush() && file.Commit();
    }
    if (!ok) WJ_LOG_FAILURE(error);
    return ok ? 1 : 0;
}

}  // namespace

void CWorld::DefineOutputTextureFlags() {
    // Flags are cleared first because the loop below only sets them. Otherwise a texture would
    // keep a flag from an earlier export after its object had lost it.
    ForEachPackTexture(texturePackList, [](CTexture* texture) {
        texture->m_dontGenerateMipMaps = 0;
        texture->m_dontCompressOutputTexture = 0;
        texture->m_oneBitPerAlpha = 0;
    });
    const std::int32_t objects = GetWJObjectNum();
    for (std::int32_t i = 0; i < objects; ++i) {
        const CWJObject* object = GetWJObject(i);
        // A null object is harmless here: ForEachGrid returns before calling the function that
        // reads object->m_graphicFlags.
        ForEachGrid(object, [&](const CPolygonsGrid& grid) {
            CTexture* texture = grid.m_mainTexture;
            if (texture == nullptr) return;
            // A texture shared by several objects gets a flag as soon as one of them asks for it.
            // Frozen objects count too, and only the main texture slot is looked at.
            if ((object->m_graphicFlags & CWJObject::kGraphicNoMipMaps) != 0) texture->m_dontGenerateMipMaps = 1;
            if ((object->m_graphicFlags & CWJObject::kGraphicNoCompression) != 0) texture->m_dontCompressOutputTexture = 1;
            if ((object->m_graphicFlags & CWJObject::kGraphicOneBitAlpha) != 0) texture->m_oneBitPerAlpha = 1;
        });
    }
}

// Rebuilds the used marks from nothing: all marks in the three pack lists are cleared, then set
// again for what the export needs. Frozen objects add no marks, as their records are not written.
void CWorld::CheckUsedTextures() {
    // Without a project, or in any project state but single file, the textures of the surroundings
    // are needed as well. A single-file export stops after the objects' own textures.
    const bool worldWide = project == nullptr || project->m_state != CWorldProject::kStateSingleFile;
    for (CTexturePack* list : {texturePackList, paintPackList, shadowMapPackList}) {
        ForEachPackTexture(list, [](CTexture* texture) { texture->m_used = 0; });
    }
    const std::int32_t objects = GetWJObjectNum();
    for (std::int32_t i = 0; i < objects; ++i) {
        const CWJObject* object = GetWJObject(i);
        if (!IsFrozen(object)) ForEachGrid(object, MarkGridTextures);
    }
    if (!worldWide) return;
    for (std::int32_t i = 0; i < kMaxSeaWaterObjects; ++i) ForEachGrid(seaWaterObjects[i], MarkGridTextures);
    ForEachGrid(underWaterObject, MarkGridTextures);
    for (const STextureSlot& slot : skyBoxSlots) {
        if (slot.texture != nullptr) slot.texture->m_used = 1;
    }
    for (const char* name : waterSprayTextures) MarkByName(*this, name);
    MarkByName(*this, waterSolidSprayTexture);
    MarkByName(*this, carBodySparkleTexture);
    MarkByName(*this, carBodyBigSparkleTexture);
    // The stored count is held to the size of the array, so the loop cannot read past its end. A
    // negative count gives no passes.
    const std::int32_t traces = tireTraceWheelSprayCount < kTireTraceWheelSprays ? tireTraceWheelSprayCount
                                                                                 : kTireTraceWheelSprays;
    for (std::int32_t i = 0; i < traces; ++i) {
        const STireTraceWheelSpray& record = tireTraceWheelSprays[i];
        MarkByName(*this, record.tireTraceTexture);
        for (const char* name : record.wheelSprayTextures) MarkByName(*this, name);
        MarkByName(*this, record.wheelSolidParticleTexture);
    }
}

// Adds marks without clearing the old ones and includes frozen objects, unlike CheckUsedTextures.
void CWorld::MarkObjectTexturesUsed() {
    const std::int32_t objects = GetWJObjectNum();
    for (std::int32_t i = 0; i < objects; ++i) ForEachGrid(GetWJObject(i), MarkGridTextures);
}

// This and the next two exports differ only in pack list, path ending and log text. Each writes
// the textures marked at the time of the call, so CheckUsedTextures has to run first.
int CWorld::ExportPaintTexturesToWJ2(const char* path) {
    if (path == nullptr) return 0;
    return ExportUsedTextures(paintPackList, driver, path, "pnt", kPaintError);
}

int CWorld::ExportShadowmapTexturesToWJ2(const char* path) {
    if (path == nullptr) return 0;
    return ExportUsedTextures(shadowMapPackList, driver, path, "shd", kShadowError);
}

int CWorld::ExportTexturesPackToWJ2(const char* path) {
    if (path == nullptr) return 0;
    return ExportUsedTextures(texturePackList, driver, path, "trc", kTexturesError);
}

// Names the files of one export, the track first and then its side files. For a path under three
// characters the side entries are empty strings.
std::vector<std::string> TrackExportFiles(const char* path) {
    if (path == nullptr) return {};
    // The header's path is the packs' rule with "hdr" (ExportWJ2DynamicLoadUnloadData).
    return {path, SidePath(path, "pnt"), SidePath(path, "shd"), SidePath(path, "trc"), SidePath(path, "hdr")};
}

int CWorld::ExportSceneToWJ2World(const char* path) {
    if (path == nullptr || objectList == nullptr) return 0;
    OnUpdateSpace();
    CReplacingFile file(path);
    if (file.File() == nullptr) {
        WJ_LOG_FAILURE(kTrackError);
        return 0;
    }
    CBinaryWriter out(file.File());
    // Fifteen bytes are the 14 characters and the terminating zero, which belongs to the file's
    // magic.
    out.WriteBytes("WJ2!V0.03.Full", 15);
    Step("ExportToWJ2", 0.0f);
    const std::int32_t objects = GetWJObjectNum();
    std::int32_t exported = 0;
    // The count stands before the records in the file, so it has to be worked out in a pass of its
    // own.
    for (std::int32_t i = 0; i < objects; ++i) exported += IsFrozen(GetWJObject(i)) ? 0 : 1;
    out.WriteI32(exported);
    bool ok = !out.Failed();
    for (std::int32_t i = 0; i < objects && ok; ++i) {
        // Progress is the share of objects already passed: the fourth of 12 shows 3 / 12 = 0.25.
        // The loop does not run with no objects, so the divisor is never zero.
        SetProgressPos(static_cast<float>(i) / static_cast<float>(objects));
        PumpWaitingMessage();
        CWJObject* object = GetWJObject(i);
        if (!IsFrozen(object)) ok = object->ExportToWJ2World(out, 0);
    }
    // The track file is put in place before any side file is started, and a failure up to here
    // skips the side files altogether.
    ok = ok && !out.Failed() && out.Flush() && file.Commit();
    if (ok) {
        Step("DefineOutputTextureFlags", 0.5f);
        DefineOutputTextureFlags();
        Step("CheckUsedTextures", 0.5f);
        // Must come before the three pack exports, which choose their textures by these marks.
        CheckUsedTextures();
        Step("ExportPaintTexturesToWJ2", 0.5f);
        ok = ExportPaintTexturesToWJ2(path) != 0;
        Step("ExportShadowmapTexturesToWJ2", 0.5f);
        // The call stands before "&& ok" so that it runs even after an earlier side file failed.
        // Each file is attempted, and one failure still makes the whole export fail.
        ok = ExportShadowmapTexturesToWJ2(path) != 0 && ok;
        Step("ExportTexturesPackToWJ2", 0.5f);
        ok = ExportTexturesPackToWJ2(path) != 0 && ok;
        Step("ExportWJ2SceneHdr", 0.5f);
        ok = ExportWJ2DynamicLoadUnloadData(path) != 0 && ok;
    }
    // Hidden on success and on failure alike, and before the message box can open.
    ShowProgress(0);
    if (!ok) {
        WJ_LOG_FAILURE(kTrackError);
        // Run in a set of files, the set's owner tells, naming the file.
        if (CReplacingFileSet::Open() == nullptr) ShellMessageBox(kExportMessage, "Error", win32::MB_OK);
        return 0;
    }
    return 1;
}
