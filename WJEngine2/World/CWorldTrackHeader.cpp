// The track header file ("WJ2HDR!0.12.Full"), the side file of a track
// export that carries what the game needs to load and unload blocks and to
// set up the surroundings. Little-endian, no padding, in this order:
//
// head: 17 bytes magic, int32 block count (0 without a project); per block
// int32 ID, int32 count of unfrozen objects, float32 radius, vec3 minimum,
// maximum, centre (the bounds cover frozen objects too); int32 unfrozen
// object count, int32 count of those with physics value 1, per unfrozen
// object its summary and 40-byte reference records; int32 tyre-trace count
// and the records; the AI-path and camera-path lines (GameRecords.h); the
// markers (descriptions lower-cased in the file only); lighting offsets,
// int32 material count, the materials (37 float32 each); the world light; the
// water options (64 bytes each); the scene cameras and 8 int32 0; water
// level, 7 str8 sky-box and sun names (lower-cased in the file only), 8 str8
// particle names, 12 zero bytes; sea level, sea flag and, with the sea on,
// the sea-water and under-water objects' game records; sun and HDR
// settings, the sun sphere's game record when it exists and the sun is on;
// shadow brightness, int32 contents flags (bit 0: the cube-map pack follows
// in its DDS pack form).
//
// Written beside its target and put in place only when whole: a name too
// long for its str8 field, a sea switched on without its surfaces or a
// record that cannot be written fails the file instead of writing a broken
// one. Nothing of the world changes.
#include <cctype>
#include <cstring>
#include <string>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CMarker.h"
#include "WJEngine2/Curves/CSceneCamera.h"
#include "WJEngine2/Foundation/BinaryFields.h"
#include "WJEngine2/Foundation/BinaryStream.h"
#include "WJEngine2/Foundation/CReplacingFile.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/CWJObjectRef.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldProject.h"
#include "WJEngine2/World/GameRecords.h"

namespace {

const char kHeaderError[] = "Error: CWorld :: ExportWJ2DynamicLoadUnloadData()";

bool IsFrozen(const CWJObject* object) { return object == nullptr || object->m_frozen != 0; }

std::string Lower(const char* text) {
    std::string lower = text != nullptr ? text : "";
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

void WriteBox(CBinaryWriter& out, const CWJObject& object, const CMatrix4& matrix) {
    CSpaceVertex corners[3] = {object.m_boxMin, object.m_boxMax, object.m_centre};
    for (CSpaceVertex& corner : corners) {
        matrix.TransformPoint(&corner);
        WriteXYZ(out, corner);
    }
}

// The object that holds the patch with this ID (the last such patch of the
// index); 0 for ID 0 or none.
std::uint64_t NeighbourObjectID(const CWorld& world, std::uint64_t patchID) {
    if (patchID == 0) return 0;
    CPatch* patch = world.FindPatchByID(static_cast<std::uint32_t>(patchID), static_cast<std::uint32_t>(patchID >> 32));
    if (patch == nullptr) return 0;
    const CWJObject* holder = world.FindWJObjectByPatch(patch);
    return holder != nullptr ? holder->m_objectID : 0;
}

bool WriteObjectSummary(CBinaryWriter& out, const CWorld& world, CWJObject& object) {
    out.WriteString16(object.GetName());
    out.WriteString16(object.GetClassName());
    out.WriteU64(object.m_objectID);
    const CPatch* first = object.GetPatchList();
    for (int side = 0; side < 4; ++side) {
        out.WriteU64(first != nullptr ? NeighbourObjectID(world, first->m_neighbourPatchIDs[side]) : 0);
    }
    out.WriteI32(object.m_blockNumber);
    out.WriteU8(object.m_objectType);
    out.WriteI32(static_cast<std::int32_t>(object.m_physicsActive));
    out.WriteFloat(object.m_landRadiusCoeff);
    out.WriteFloat(object.m_roadRadiusCoeff);
    out.WriteFloat(object.m_insertedRadiusCoeff);
    out.WriteFloat(object.m_visibleRadiusScale);
    out.WriteZeros(2 * 4);
    out.WriteU8(object.m_lodBits);
    out.WriteU8(object.m_renderingRadius);
    out.WriteFloat(object.CalcTransformedBoundingRadius(object.m_objectMatrix));
    WriteBox(out, object, object.m_objectMatrix);
    CSpaceVertex corners[4] = {};
    if (first != nullptr) object.GetLightmapCornerPositions(&corners[0], &corners[1], &corners[2], &corners[3]);
    for (const CSpaceVertex& corner : corners) WriteXYZ(out, corner);
    const int refs = object.GetRefWJObjectNum();
    out.WriteI32(refs);
    for (int r = 0; r < refs && !out.Failed(); ++r) {
        const CWJObjectRef* ref = object.GetRefWJObject(r);
        if (ref == nullptr) return false;
        WriteBox(out, object, ref->m_matrix);
        out.WriteFloat(object.CalcTransformedBoundingRadius(ref->m_matrix));
    }
    return !out.Failed();
}

bool IsCameraPath(const CWorld& world, const CLine& line) {
    CSceneCamera* first = world.sceneCameraList != nullptr ? world.sceneCameraList->GetFirst() : nullptr;
    for (CSceneCamera* camera = first; camera != nullptr; camera = camera->GetNextNode()) {
        if (camera->m_movingLineID == line.lineID) return true;
    }
    return false;
}

bool WritePathLines(CBinaryWriter& out, const CWorld& world) {
    CLine* first = world.lineList != nullptr ? world.lineList->FindFirstNode() : nullptr;
    auto needed = [&](const CLine& line) { return line.aiPath != 0 || IsCameraPath(world, line); };
    std::int32_t count = 0;
    for (CLine* line = first; line != nullptr; line = line->GetNextNode()) count += needed(*line) ? 1 : 0;
    out.WriteI32(count);
    for (CLine* line = first; line != nullptr && !out.Failed(); line = line->GetNextNode()) {
        if (needed(*line) && !WriteGameLineRecord(out, *line)) return false;
    }
    return !out.Failed();
}

bool WriteMarkers(CBinaryWriter& out, const CWorld& world) {
    CMarker* first = world.markerList != nullptr ? world.markerList->GetFirst() : nullptr;
    out.WriteI32(first != nullptr ? first->CalcMarkerNum() : 0);
    for (CMarker* marker = first; marker != nullptr && !out.Failed(); marker = marker->GetNextNode()) {
        WriteLowerString16(out, marker->GetShortDescription());
        WriteXYZ(out, marker->m_position);
        out.WriteU8(marker->m_startPosition);
        out.WriteU8(marker->m_checkPoint);
        out.WriteU8(marker->m_raceNumber);
        out.WriteU32(static_cast<std::uint32_t>(marker->m_pathFlags));
    }
    return !out.Failed();
}

void WriteLight(CBinaryWriter& out, const SWorldLight& light) {
    WriteWorldLightRecord(out, light);
    out.WriteZeros(8);
}

void WriteWaterOption(CBinaryWriter& out, const SWaterOption& o) {
    for (float value : {o.Red, o.Green, o.Blue, o.Alpha, o.Specular, o.FresnelPow, o.WaveFrequency, o.WaveHeight,
                        o.FresnelPart, o.ReflOffset2D}) {
        out.WriteFloat(value);
    }
    out.WriteZeros(6 * 4);
}

// The scene-camera records, then this file's trailer.
void WriteSceneCameras(CBinaryWriter& out, const CWorld& world) {
    WriteSceneCameraRecords(out, world.sceneCameraList != nullptr ? world.sceneCameraList->GetFirst() : nullptr);
    out.WriteZeros(8 * 4);
}

// A str8 name: over 255 characters fails the writer.
bool WriteName8(CBinaryWriter& out, const char* name, bool lower) {
    if (lower) return out.WriteString8(Lower(name).c_str());
    return out.WriteString8(name);
}

bool WriteNames(CBinaryWriter& out, const CWorld& world) {
    out.WriteFloat(world.waterHeightLevel);
    for (const CWorld::STextureSlot& slot : world.skyBoxSlots) WriteName8(out, slot.name, true);
    WriteName8(out, world.sunSlot.name, true);
    for (const char* texture : world.waterSprayTextures) WriteName8(out, texture, false);
    WriteName8(out, world.waterSolidSprayTexture, false);
    WriteName8(out, world.carBodySparkleTexture, false);
    WriteName8(out, world.carBodyBigSparkleTexture, false);
    return out.WriteZeros(12);
}

bool WriteSea(CBinaryWriter& out, CWorld& world) {
    out.WriteFloat(world.seaLevel);
    out.WriteU8(world.seaEnabled);
    if (world.seaEnabled == 0) return !out.Failed();
    const std::int32_t count = world.seaWaterObjectCount;
    if (count < 0 || count > CWorld::kMaxSeaWaterObjects || world.underWaterObject == nullptr) {
        WJ_LOG_FAILURE(kHeaderError);
        return false;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        if (world.seaWaterObjects[i] == nullptr) {
            WJ_LOG_FAILURE(kHeaderError);
            return false;
        }
    }
    out.WriteI32(count);
    for (std::int32_t i = 0; i < count && !out.Failed(); ++i) {
        if (!world.seaWaterObjects[i]->ExportToWJ2World(out, 0)) return false;
    }
    return world.underWaterObject->ExportToWJ2World(out, 0);
}

bool WriteSunAndHDR(CBinaryWriter& out, CWorld& world) {
    out.WriteU8(world.sunEnabled);
    out.WriteFloat(world.sunRadius);
    WriteFloats(out, world.sunColor);
    out.WriteFloat(world.sunStrength);
    out.WriteFloat(world.sunShininess);
    out.WriteU8(world.sunKind);
    WriteHDRSettingsRecord(out, world.hdrSettings, ERecordFieldOrder::TrackHeader);
    if (world.sunSphereObject != nullptr && world.sunEnabled != 0) {
        return world.sunSphereObject->ExportToWJ2World(out, 0);
    }
    return !out.Failed();
}

bool WriteHeader(CBinaryWriter& out, CWorld& world) {
    out.WriteBytes("WJ2HDR!0.12.Full", 17);
    const std::int32_t objects = world.GetWJObjectNum();
    const std::int32_t blocks = world.project != nullptr ? world.project->GetWJONum() : 0;
    out.WriteI32(blocks);
    for (std::int32_t b = 0; b < blocks && !out.Failed(); ++b) {
        std::int32_t id = 0;
        char blockPath[CWorld::kTextureNameSize];
        world.project->GetWJO(b, blockPath, sizeof blockPath, &id);
        std::int32_t count = 0;
        for (std::int32_t i = 0; i < objects; ++i) {
            const CWJObject* object = world.GetWJObject(i);
            if (!IsFrozen(object) && object->m_blockNumber == id) ++count;
        }
        float radius = 0.0f;
        CSpaceVertex minimum, maximum, centre;
        world.CalcBlockBounds(id, &radius, &minimum, &maximum, &centre);
        out.WriteI32(id);
        out.WriteI32(count);
        out.WriteFloat(radius);
        WriteXYZ(out, minimum);
        WriteXYZ(out, maximum);
        WriteXYZ(out, centre);
    }

    std::int32_t unfrozen = 0;
    std::int32_t physics = 0;
    for (std::int32_t i = 0; i < objects; ++i) {
        const CWJObject* object = world.GetWJObject(i);
        if (IsFrozen(object)) continue;
        ++unfrozen;
        physics += object->m_physicsActive == 1 ? 1 : 0;
    }
    out.WriteI32(unfrozen);
    out.WriteI32(physics);
    for (std::int32_t i = 0; i < objects && !out.Failed(); ++i) {
        CWJObject* object = world.GetWJObject(i);
        if (!IsFrozen(object) && !WriteObjectSummary(out, world, *object)) return false;
    }

    const std::int32_t traces = world.tireTraceWheelSprayCount;
    if (traces < 0 || traces > CWorld::kTireTraceWheelSprays) return false;
    out.WriteI32(traces);
    for (std::int32_t i = 0; i < traces; ++i) WriteTireTraceRecord(out, world.tireTraceWheelSprays[i], ERecordFieldOrder::TrackHeader);

    if (!WritePathLines(out, world) || !WriteMarkers(out, world)) return false;

    if (world.materialCount < 0 || world.materialCount > CWorld::kMaxMaterials) return false;
    world.lightingOffsets.WriteLightingOffsets(out);
    out.WriteI32(world.materialCount);
    for (std::int32_t i = 0; i < world.materialCount; ++i) world.materials[i].WriteLightingOffsets(out);
    WriteLight(out, world.worldLight);

    if (world.waterOptionCount < 0 || world.waterOptionCount > CWorld::kMaxWaterOptions) return false;
    out.WriteI32(world.waterOptionCount);
    for (std::int32_t i = 0; i < world.waterOptionCount; ++i) WriteWaterOption(out, world.waterOptions[i]);

    WriteSceneCameras(out, world);
    if (!WriteNames(out, world) || !WriteSea(out, world) || !WriteSunAndHDR(out, world)) return false;

    out.WriteFloat(world.shadowBrightness);
    CTexturePack* cubeMap = world.GetCubMapEnvTexturePack();
    out.WriteI32(cubeMap != nullptr ? 1 : 0);
    if (cubeMap != nullptr && !cubeMap->SaveDDSTexturePackToFile(out)) return false;
    return !out.Failed();
}

// The export path with its last three characters replaced by "hdr"; empty
// for a shorter path.
std::string TrackHeaderPath(const char* path) {
    std::string header = path != nullptr ? path : "";
    if (header.size() < 3) return {};
    header.replace(header.size() - 3, 3, "hdr");
    return header;
}

}  // namespace

int CWorld::ExportWJ2DynamicLoadUnloadData(const char* path) {
    if (path == nullptr) return 0;
    const std::string headerPath = TrackHeaderPath(path);
    if (headerPath.empty()) {
        WJ_LOG_FAILURE(kHeaderError);
        return 0;
    }
    CReplacingFile file(headerPath.c_str());
    if (file.File() == nullptr) {
        WJ_LOG_FAILURE(kHeaderError);
        return 0;
    }
    CBinaryWriter out(file.File());
    if (!(WriteHeader(out, *this) && out.Flush() && file.Commit())) {
        WJ_LOG_FAILURE(kHeaderError);
        return 0;
    }
    return 1;
}
