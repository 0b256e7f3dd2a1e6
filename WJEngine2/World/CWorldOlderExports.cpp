// The game's older formats: the scene file "WJGAME!V0.03" with its texture
// packs beside it, and the car file "WJCar1.5". Nothing of the world changes.
//
// Scene file: 13 bytes magic; int32 material count and per material 17
// float32 (Diffuse, Ambient, Specular, Emissive, Power); uint8 light type
// and 25 float32 (Diffuse, Ambient, Specular rgba, Position, Direction xyz,
// Range, Falloff, Attenuation0 to 2, Theta, Phi); 8 zero bytes; int32 count
// of AI-path lines and their path line records; int32 marker count and the
// game marker records (GameRecords.h); int32 object count, polygon total,
// vertex total and block count; per block int32 object count and int32 ID;
// the objects' older scene records (CWJObject::ExportToWJGameWorld).
//
// Car file: 9 bytes magic; int32 marker count and per marker str16 short
// description and 3 x float32 position; int32 object count and the objects'
// older car records.
//
// Every file is written beside its target and replaces it only when whole.
#include <cstring>
#include <string>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CMarker.h"
#include "WJEngine2/Foundation/BinaryFields.h"
#include "WJEngine2/Foundation/BinaryStream.h"
#include "WJEngine2/Foundation/CReplacingFile.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/ShellServices.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldProject.h"
#include "WJEngine2/World/CWorldScene.h"
#include "WJEngine2/World/GameRecords.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Paths.h"

namespace {

const char kSceneError[] = "Error: CWorld :: ExportSceneToWJGameWorld()";
const char kCarError[] = "Error: CWorld :: ExportCarToWJGameWorld()";
const char kExportMessage[] = "There was an error, on exporting file";
const char kAdditionalError[] = "Error: CWorld :: ExportAdditionalTexturesToWJGame";
const char kLightmapError[] = "Error: CWorld :: ExportLightmapTexturesToWJGame";
const char kTexturesError[] = "Error: CWorld :: ExportTexturesPackToWJGame";

// What a pack export came to.
enum class EPackResult { kNothing, kWritten, kFailed };

// The side file's path: the file name of the export path with its last
// `cut` characters replaced by `ending`; empty when the name is shorter.
std::string SidePath(const char* path, std::size_t cut, const char* ending) {
    const win32::SplitPathResult parts = win32::SplitPath(path);
    if (parts.name.size() < cut) return {};
    const std::string name = parts.name.substr(0, parts.name.size() - cut) + ending;
    return parts.folder.empty() ? name : win32::JoinPath(parts.folder, name);
}

// Saves the pack to the side file; a name too short gets none.
bool SaveSide(CTexturePack& pack, const char* path, std::size_t cut, const char* ending, const char* error) {
    const std::string side = SidePath(path, cut, ending);
    if (side.empty()) return true;
    if (pack.SaveTexturePackToFile(side.c_str())) return true;
    WJ_LOG_FAILURE(error);
    return false;
}

// Appends a copy of the texture to the pack; false (logged) when it cannot.
bool CopyInto(CTexturePack& pack, CTexture* source, const char* error) {
    CTexture* copy = pack.AddNewTexture();
    if (copy == nullptr || !source->CloneImageTo(copy)) {
        if (copy != nullptr) pack.DeleteTexture(copy);
        WJ_LOG_FAILURE(error);
        return false;
    }
    return true;
}

void HalveAbove(CTexturePack& pack, std::uint32_t limit) {
    for (int i = 0; i < pack.GetTextureNum(); ++i) {
        CTexture* texture = pack.GetTexture(i);
        if (texture != nullptr && (texture->m_width > limit || texture->m_height > limit)) {
            texture->ReSize(texture->m_width / 2, texture->m_height / 2);
        }
    }
}

// Copies the textures of the packs of a list that `take` accepts into a new
// pack, saves it, halves it above `limit` and saves the small copy.
template <class Take>
EPackResult ExportPackPair(CTexturePack* list, const char* path, const char* letters, const char* low,
                           std::uint32_t limit, const char* error, Take&& take) {
    CTexturePack pack;
    if (list != nullptr) {
        for (CTexturePack* source = list->GetFirstTexturePack(); source != nullptr; source = source->GetNextNode()) {
            for (int i = 0; i < source->GetTextureNum(); ++i) {
                CTexture* texture = source->GetTexture(i);
                if (texture == nullptr || !take(texture)) continue;
                if (!CopyInto(pack, texture, error)) break;
            }
        }
    }
    if (!SaveSide(pack, path, 3, letters, error)) return EPackResult::kFailed;
    HalveAbove(pack, limit);
    return SaveSide(pack, path, 4, low, error) ? EPackResult::kWritten : EPackResult::kFailed;
}

EPackResult ExportAdditional(CWorld& world, const char* path) {
    if (path == nullptr) return EPackResult::kNothing;
    return ExportPackPair(world.GetTexturePackPaintList(), path, "pnt", "_low.pnt", 64, kAdditionalError,
                          [](CTexture*) { return true; });
}

EPackResult ExportUsedTextures(CWorld& world, const char* path) {
    if (path == nullptr || world.GetTexturePackList() == nullptr) return EPackResult::kNothing;
    return ExportPackPair(world.GetTexturePackList(), path, "trc", "_low.trc", 256, kTexturesError,
                          [](CTexture* texture) { return texture->m_used != 0; });
}

template <class Fn>
void ForEachLightmapLayer(const CWorld& world, Fn&& fn) {
    world_scene::ForEachPatch(world, [&](CWJObject*, CPatch* patch) {
        if (patch->GetPolygonsGrid() == nullptr) return false;
        world_scene::ForEachGridOfPatch(patch, [&](CPolygonsGrid* grid) {
            for (int i = 0; i < grid->GetPolygonNum(); ++i) {
                CPolygon* polygon = grid->GetPolygon(i);
                if (polygon == nullptr) continue;
                for (int layer = 0; layer < CPolygon::kLayerCount; ++layer) {
                    CTexture* texture = polygon->GetTexture(layer);
                    if (polygon->m_impositionModes[layer] == CPolygon::kImposeLightmap && texture != nullptr) {
                        fn(texture);
                    }
                }
            }
        });
        return false;
    });
}

EPackResult ExportLightmaps(CWorld& world, const char* path) {
    if (path == nullptr) return EPackResult::kNothing;
    // A texture used by several layers is copied once per layer.
    CTexturePack pack;
    ForEachLightmapLayer(world, [&pack](CTexture* texture) { CopyInto(pack, texture, kLightmapError); });
    return SaveSide(pack, path, 3, "lmp", kLightmapError) ? EPackResult::kWritten : EPackResult::kFailed;
}

int ToResult(EPackResult result) { return result == EPackResult::kWritten ? 1 : 0; }

template <class Count>
std::int32_t SumOverGrids(const CWorld& world, Count&& count) {
    std::int32_t total = 0;
    world_scene::ForEachPatch(world, [&](CWJObject*, CPatch* patch) {
        if (patch->GetPolygonsGrid() == nullptr) return false;
        world_scene::ForEachGridOfPatch(patch, [&](CPolygonsGrid* grid) { total += count(*grid); });
        return false;
    });
    return total;
}

bool WriteSceneFile(CBinaryWriter& out, CWorld& world) {
    out.WriteBytes("WJGAME!V0.03", 13);
    if (world.materialCount < 0 || world.materialCount > CWorld::kMaxMaterials) return false;
    out.WriteI32(world.materialCount);
    for (std::int32_t i = 0; i < world.materialCount && !out.Failed(); ++i) {
        const SWorldMaterial& m = world.materials[i];
        WriteFloats(out, m.Diffuse);
        WriteFloats(out, m.Ambient);
        WriteFloats(out, m.Specular);
        WriteFloats(out, m.Emissive);
        out.WriteFloat(m.Power);
    }
    WriteWorldLightRecord(out, world.worldLight);
    out.WriteZeros(8);

    CLine* firstLine = world.lineList != nullptr ? world.lineList->FindFirstNode() : nullptr;
    std::int32_t aiLines = 0;
    for (CLine* line = firstLine; line != nullptr; line = line->GetNextNode()) aiLines += line->aiPath != 0 ? 1 : 0;
    out.WriteI32(aiLines);
    for (CLine* line = firstLine; line != nullptr && !out.Failed(); line = line->GetNextNode()) {
        if (line->aiPath != 0 && !WriteGameLineRecord(out, *line)) return false;
    }

    CMarker* firstMarker = world.markerList != nullptr ? world.markerList->GetFirst() : nullptr;
    out.WriteI32(firstMarker != nullptr ? firstMarker->CalcMarkerNum() : 0);
    for (CMarker* marker = firstMarker; marker != nullptr && !out.Failed(); marker = marker->GetNextNode()) {
        WriteGameMarkerRecord(out, *marker);
    }

    ShowProgress(1);
    SetProgressPos(0.0f);
    const std::int32_t objects = world.GetWJObjectNum();
    out.WriteI32(objects);
    out.WriteI32(world.CalcTotalPolygonNum());
    out.WriteI32(world.CalcTotalVertexNum());
    const std::int32_t blocks = world.project != nullptr ? world.project->GetWJONum() : 0;
    out.WriteI32(blocks);
    for (std::int32_t b = 0; b < blocks; ++b) {
        std::int32_t id = 0;
        char blockPath[CWorld::kTextureNameSize];
        world.project->GetWJO(b, blockPath, sizeof blockPath, &id);
        std::int32_t count = 0;
        for (std::int32_t i = 0; i < objects; ++i) {
            const CWJObject* object = world.GetWJObject(i);
            if (object != nullptr && object->m_blockNumber == id) ++count;
        }
        out.WriteI32(count);
        out.WriteI32(id);
    }
    for (std::int32_t i = 0; i < objects && !out.Failed(); ++i) {
        SetProgressPos(static_cast<float>(i) / static_cast<float>(objects));
        PumpWaitingMessage();
        CWJObject* object = world.GetWJObject(i);
        if (object != nullptr && !object->ExportToWJGameWorld(out)) return false;
    }
    return !out.Failed();
}

}  // namespace

std::int32_t CWorld::CalcTotalPolygonNum() const {
    return SumOverGrids(*this, [](const CPolygonsGrid& grid) { return static_cast<std::int32_t>(grid.m_polygonCount); });
}

std::int32_t CWorld::CalcTotalVertexNum() const {
    return SumOverGrids(*this, [](const CPolygonsGrid& grid) { return static_cast<std::int32_t>(grid.m_vertexCount); });
}

int CWorld::ExportAdditionalTexturesToWJGame(const char* path) { return ToResult(ExportAdditional(*this, path)); }
int CWorld::ExportLightmapTexturesToWJGame(const char* path) { return ToResult(ExportLightmaps(*this, path)); }
int CWorld::ExportTexturesPackToWJGame(const char* path) { return ToResult(ExportUsedTextures(*this, path)); }

int CWorld::ExportSceneToWJGameWorld(const char* path) {
    if (path == nullptr || objectList == nullptr) return 0;
    CReplacingFile file(path);
    if (file.File() == nullptr) {
        WJ_LOG_FAILURE(kSceneError);
        return 0;
    }
    CBinaryWriter out(file.File());
    bool ok = WriteSceneFile(out, *this) && out.Flush() && file.Commit();
    if (ok) {
        ok = ExportAdditional(*this, path) != EPackResult::kFailed &&
             ExportLightmaps(*this, path) != EPackResult::kFailed &&
             ExportUsedTextures(*this, path) != EPackResult::kFailed;
    }
    ShowProgress(0);
    if (!ok) {
        WJ_LOG_FAILURE(kSceneError);
        ShellMessageBox(kExportMessage, "Error", win32::MB_OK);
        return 0;
    }
    return 1;
}

int CWorld::ExportCarToWJGameWorld(const char* path) {
    if (path == nullptr || objectList == nullptr) return 0;
    CReplacingFile file(path);
    if (file.File() == nullptr) {
        WJ_LOG_FAILURE(kCarError);
        return 0;
    }
    CBinaryWriter out(file.File());
    out.WriteBytes("WJCar1.5", 9);
    ShowProgress(1);
    SetProgressPos(0.0f);
    CMarker* firstMarker = markerList != nullptr ? markerList->GetFirst() : nullptr;
    out.WriteI32(firstMarker != nullptr ? firstMarker->CalcMarkerNum() : 0);
    for (CMarker* marker = firstMarker; marker != nullptr && !out.Failed(); marker = marker->GetNextNode()) {
        out.WriteString16(marker->GetShortDescription());
        WriteXYZ(out, marker->m_position);
    }
    const std::int32_t objects = GetWJObjectNum();
    out.WriteI32(objects);
    bool ok = !out.Failed();
    for (std::int32_t i = 0; i < objects && ok; ++i) {
        SetProgressPos(static_cast<float>(i) / static_cast<float>(objects));
        PumpWaitingMessage();
        CWJObject* object = GetWJObject(i);
        ok = object == nullptr || object->ExportCarToWJGameWorld(out);
    }
    ok = ok && !out.Failed() && out.Flush() && file.Commit();
    ShowProgress(0);
    if (!ok) {
        WJ_LOG_FAILURE(kCarError);
        ShellMessageBox(kExportMessage, "Error", win32::MB_OK);
        return 0;
    }
    return 1;
}
