// The world environment file (".we"): everything of a world that is not in
// its object files. The world ID counters, the environment settings, the
// cube-map environment pack, the lines, lights, roads, markers and scene
// cameras, the six viewport cameras and the sky-box, sun and sea-water
// texture names. Written only in version 8 ("WJWE!V0.08"); read by the
// reader of the version the file names.
//
// Writing goes to a temporary file beside the target, renamed over it only
// when every byte was written, so a failed save leaves the file that was
// there; a copy of that file is also kept as "Temp/temp.we" in the start-up
// folder.
//
// Reading never leaves a half-read world. The reader fills a staging world
// that starts with this world's settings: the file's lines, lights, roads,
// markers, scene cameras and cube-map pack are created there, and its
// settings overwrite the staged copies. Only when the whole file was read
// does the world take it all over: its lines, lights, roads, markers and
// terrain elements (dam roads excepted) are replaced by the file's, the
// file's scene cameras join its own, and the settings, cameras and names
// are copied in. A file that fails leaves the world exactly as it was.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>

#include "WJEngine2/Curves/CDamRoad.h"
#include "WJEngine2/Curves/CLight.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CMarker.h"
#include "WJEngine2/Curves/CMountain.h"
#include "WJEngine2/Curves/CPlateau.h"
#include "WJEngine2/Curves/CRoad.h"
#include "WJEngine2/Curves/CSceneCamera.h"
#include "WJEngine2/Curves/CTunnel.h"
#include "WJEngine2/Curves/CWater.h"
#include "WJEngine2/Foundation/BinaryFields.h"
#include "WJEngine2/Foundation/BinaryStream.h"
#include "WJEngine2/Foundation/CReplacingFile.h"
#include "WJEngine2/Foundation/Check.h"
#include "WJEngine2/Foundation/ElementId.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/ShellServices.h"
#include "WJEngine2/Objects/CMeshBuilder.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldScene.h"
#include "WJEngine2/World/EnvironmentReader.h"
#include "WJEngine2/World/GameRecords.h"
#include "WJEngine2/World/MarkerRecord.h"
#include "WJEngine2/World/NewWorld.h"
#include "WJEngine2/World/SaveFailure.h"
#include "platform/win32/Files.h"

namespace {

constexpr int kMagicSize = 11;
constexpr int kNameSize = CWorld::kTextureNameSize;
constexpr int kSkyBoxFaces = 6;

const char kSaveError[] = "Error: CWorld :: SaveWorldEnvironment()";
const char kOpenError[] = "Error: CWorld :: OpenWorldEnvironment()";
const char* const kReadErrors[9] = {
    nullptr,
    "Error: CWorld :: OpenWorldEnvironment_V01()",
    "Error: CWorld :: OpenWorldEnvironment_V02()",
    "Error: CWorld :: OpenWorldEnvironment_V03()",
    "Error: CWorld :: OpenWorldEnvironment_V04()",
    "Error: CWorld :: OpenWorldEnvironment_V05()",
    "Error: CWorld :: OpenWorldEnvironment_V06()",
    "Error: CWorld :: OpenWorldEnvironment_V07()",
    "Error: CWorld :: OpenWorldEnvironment_V08()",
};
// The message of the reader that runs (readers do not nest).
const char* currentReadError = kReadErrors[8];
// The file it reads, for the log; empty for bytes from elsewhere.
std::string currentReadPath;

// The smallest number of bytes each record can take, for checking a count
// against what the file still holds before anything is created for it.
constexpr std::uint64_t kTireTraceBytes = 58;
constexpr std::uint64_t kLineBytes = 73;
constexpr std::uint64_t kShortLineBytes = 51;
constexpr std::uint64_t kPointBytes = 13;
constexpr std::uint64_t kAIPointBytes = 44;
constexpr std::uint64_t kLightBytes = 70;
constexpr std::uint64_t kCameraBytes = 2012;
constexpr std::uint64_t kRoadBytes = 65;
constexpr std::uint64_t kClipQuadBytes = 48;
constexpr std::uint64_t kRoadPolygonBytes = 85;
constexpr std::uint64_t kMarkerBytes = 46;
constexpr std::uint64_t kShortMarkerBytes = 31;
constexpr std::uint64_t kBasicMaterialBytes = 17 * 4;
constexpr std::uint64_t kPlainMaterialBytes = 29 * 4;
constexpr std::uint64_t kOldWaterOptionBytes = 56;
constexpr std::uint64_t kWaterOptionBytes = 56 + 38 + 2;
constexpr std::uint64_t kSceneCameraBytes = 8 + 2 + 12 + 128 + 17 * 4 + 8 + 84;

// A count kept in the world, as far as its table reaches.
std::int32_t Clamp(std::int32_t count, std::int32_t limit) {
    if (count < 0) return 0;
    return count < limit ? count : limit;
}

// The float truncated towards 0 as an int32; values beyond the range give
// its ends and NaN gives 0, so no value leads to an undefined conversion.
std::int32_t TruncateToInt32(float value) {
    if (value != value) return 0;
    if (value >= 2147483648.0f) return INT32_MAX;
    if (value <= -2147483648.0f) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

// ---------------------------------------------------------------- writing

void WriteColor(CBinaryWriter& out, const CColorRGBA& colour) {
    out.WriteU8(colour.r);
    out.WriteU8(colour.g);
    out.WriteU8(colour.b);
    out.WriteU8(colour.a);
}

// The viewport camera record, as in the object file.
void WriteCamera(CBinaryWriter& out, const CCamera& c) {
    out.WriteI32(c.snapToGrid);
    WriteXYZ(out, c.position);
    out.WriteFloat(c.farDistance);
    out.WriteFloat(c.nearDistance);
    out.WriteFloat(c.verticalLensAngle);
    out.WriteFloat(c.horizontalLensAngle);
    WriteMatrixAsDoubles(out, c.orientation);
    WriteMatrixAsDoubles(out, c.view);
    WriteMatrixAsDoubles(out, c.projection);
    for (const CMatrix4& m : c.frontMapping) WriteMatrixAsDoubles(out, m);
    for (const CMatrix4& m : c.topMapping) WriteMatrixAsDoubles(out, m);
    for (const CMatrix4& m : c.leftMapping) WriteMatrixAsDoubles(out, m);
    out.WriteI32(c.GetViewType());
    out.WriteFloat(c.GetScaleX());
    out.WriteFloat(c.GetScaleY());
    out.WriteFloat(c.screenOffsetX);
    out.WriteFloat(c.screenOffsetY);
    out.WriteFloat(c.gridStep);
    out.WriteFloat(c.subgridStep);
    out.WriteFloat(c.GetRotationAngle());
    out.WriteFloat(c.rotationCos);
    out.WriteFloat(c.rotationSin);
    out.WriteI32(c.movementMode);
    out.WriteFloat(c.moveStep);
    out.WriteFloat(c.rotationStep);
    out.WriteFloat(c.eyeHeight);
    out.WriteI32(c.depthRangeMode);
}

void WriteLines(CBinaryWriter& out, CWorld& world) {
    CLine* first = world.lineList != nullptr ? world.lineList->GetFirst() : nullptr;
    out.WriteI32(first != nullptr ? first->CalcLineNum() : 0);
    for (CLine* line = first; line != nullptr && !out.Failed(); line = line->GetNext()) {
        out.WriteU8(line->infoLine);
        out.WriteU8(line->coloredLine);
        out.WriteU64(line->lineID);
        WriteColor(out, line->color);
        out.WriteI32(line->currentPoint);
        out.WriteI32(line->closed);
        out.WriteI32(StoredLineSelection(*line));
        out.WriteI32(line->curveType);
        out.WriteU8(line->aiPath);
        out.WriteU8(line->aiPathNumber);
        out.WriteZeros(3 * 4);
        out.WriteU32(line->aiLineFlags);
        out.WriteZeros(4);
        out.WriteU8(line->monopolisticMember);
        out.WriteI32(line->nurbsOrder);
        out.WriteFloat(line->bezierSteepness);
        out.WriteI32(line->samplesPerSegment);
        const int points = line->GetPointNum();
        out.WriteI32(points);
        for (int i = 0; i < points; ++i) {
            WriteXYZ(out, *line->GetPoint(i));
            out.WriteU8(line->IsPointSelected(i));
        }
        if (line->aiPath == 0 || points == 0) continue;
        // A line whose last point has no record gets default records first.
        if (line->GetAIPathPoint(points - 1) == nullptr) line->AllocateMemForAIPath();
        for (int i = 0; i < points; ++i) {
            const CAIPathPoint* record = line->GetAIPathPoint(i);
            if (record == nullptr) {
                out.SetFailed();  // the records could not be allocated
                break;
            }
            out.WriteU32(record->flags);
            out.WriteFloat(record->recommendedVelocity);
            out.WriteZeros(8 * 4 + 4);
        }
    }
}

void WriteLights(CBinaryWriter& out, const CWorld& world) {
    CLight* first = world.lightList != nullptr ? world.lightList->GetFirst() : nullptr;
    out.WriteI32(first != nullptr ? first->CalcLightNum() : 0);
    for (CLight* light = first; light != nullptr && !out.Failed(); light = light->GetNextNode()) {
        out.WriteU64(light->m_lightID);
        out.WriteU8(light->m_realTimeLighting);
        out.WriteU8(light->m_selected);
        out.WriteU8(light->m_monopolistic);
        WriteColor(out, light->m_ambient);
        WriteColor(out, light->m_diffuse);
        WriteColor(out, light->m_specular);
        out.WriteU8(light->m_disabled);
        out.WriteU8(light->m_globalLight);
        out.WriteU8(light->m_rayTrace);
        out.WriteU8(light->m_spotLight);
        out.WriteFloat(light->m_radius);
        out.WriteFloat(light->m_spotAngle);
        out.WriteFloat(light->m_coronaMinRadius);
        out.WriteFloat(light->m_coronaMaxRadius);
        WriteXYZ(out, *light->GetPosition());
        WriteXYZ(out, light->m_direction);
        out.WriteU8(light->m_corona);
        out.WriteString16(light->GetTextureName());
    }
}

void WriteRoadPolygon(CBinaryWriter& out, const CPolygon* polygon) {
    for (int k = 0; k < 4; ++k) {
        const CSpaceVertex* p = polygon != nullptr ? polygon->GetSpaceVertex(k) : nullptr;
        WriteXYZ(out, p != nullptr ? *p : CSpaceVertex());
        const CTextureVertex* uv =
            polygon != nullptr ? polygon->GetTextureVertex(0, static_cast<std::uint8_t>(k)) : nullptr;
        out.WriteFloat(uv != nullptr ? uv->u : 0.0f);
        out.WriteFloat(uv != nullptr ? uv->v : 0.0f);
    }
    out.WriteU8(polygon != nullptr ? polygon->m_textureCount : 0);
    const char* name = polygon != nullptr ? polygon->GetTextureName(0) : nullptr;
    const std::size_t length = name != nullptr ? std::strlen(name) : 0;
    out.WriteU32(static_cast<std::uint32_t>(length));
    out.WriteBytes(name, length);
}

void WriteRoads(CBinaryWriter& out, const CWorld& world) {
    if (world.roadList == nullptr) {
        out.WriteU8(0);
        return;
    }
    out.WriteU8(1);
    CRoad* first = world.roadList->GetFirst();
    out.WriteU32(static_cast<std::uint32_t>(first->CalcRoadNum()));
    for (CRoad* road = first; road != nullptr && !out.Failed(); road = road->GetNext()) {
        out.WriteU64(road->m_roadID);
        out.WriteFloat(road->m_width);
        out.WriteFloat(road->m_depth);
        out.WriteFloat(road->m_heightStep);
        out.WriteI32(road->m_polygonsNum);
        out.WriteI32(road->m_polygonsAcross);
        out.WriteI32(TruncateToInt32(road->m_roadsideWidthPercent));
        out.WriteI32(road->m_stage);
        out.WriteU64(road->m_centreLineID);
        out.WriteU64(road->m_sideLine1ID);
        out.WriteU64(road->m_sideLine2ID);
        out.WriteI32(road->m_polygonCount);
        const CMeshBuilder* clip = road->m_clipPolygons;
        out.WriteU8(clip != nullptr ? 1 : 0);
        if (clip != nullptr) {
            const int quads = clip->GetQuadNum();
            out.WriteI32(quads);
            for (int q = 0; q < quads; ++q) {
                CSpaceVertex corners[4];
                clip->GetQuad(q, corners);
                for (const CSpaceVertex& corner : corners) WriteXYZ(out, corner);
            }
        }
        for (int i = 0; i < road->m_polygonCount && !out.Failed(); ++i) WriteRoadPolygon(out, road->GetRoadPolygon(i));
    }
}

void WriteMarkers(CBinaryWriter& out, const CWorld& world) {
    CMarker* first = world.markerList != nullptr ? world.markerList->GetFirst() : nullptr;
    out.WriteI32(first != nullptr ? first->CalcMarkerNum() : 0);
    for (CMarker* marker = first; marker != nullptr && !out.Failed(); marker = marker->GetNextNode()) {
        WriteMarkerRecord(out, *marker);
    }
}

void WriteWaterOption(CBinaryWriter& out, const SWaterOption& o) {
    const float colour[9] = {o.Red,           o.Green,      o.Blue,        o.Alpha,   o.WaveHeight,
                             o.WaveFrequency, o.FresnelPow, o.FresnelPart, o.Specular};
    WriteFloats(out, colour);
    out.WriteFloat(o.WidthTexU);
    out.WriteFloat(o.HeightTexV);
    out.WriteI32(o.AroundSegNum);
    out.WriteI32(o.AlongSegNum);
    out.WriteFloat(o.ReflOffset2D);
    out.WriteZeros(8 * 4 + 6);
    out.WriteString16(o.Name);
}

// HDRSpare1 to HDRSpare15, the ones the file stores.
template <class Settings>
auto StoredSpares(Settings& h) {
    using Float = std::conditional_t<std::is_const_v<Settings>, const float, float>;
    struct SSpares {
        Float* values[15];
    };
    return SSpares{{&h.HDRSpare1, &h.HDRSpare2, &h.HDRSpare3, &h.HDRSpare4, &h.HDRSpare5, &h.HDRSpare6, &h.HDRSpare7,
                    &h.HDRSpare8, &h.HDRSpare9, &h.HDRSpare10, &h.HDRSpare11, &h.HDRSpare12, &h.HDRSpare13,
                    &h.HDRSpare14, &h.HDRSpare15}};
}

// The scene-camera records, then this file's trailer.
void WriteSceneCameras(CBinaryWriter& out, const CWorld& world) {
    WriteSceneCameraRecords(out, world.sceneCameraList != nullptr ? world.sceneCameraList->GetFirst() : nullptr);
    out.WriteZeros(3 * 4 + 2);
}

// Sections 1 to 21 of a version-8 file. A name too long for its length
// field fails the writer.
void WriteEnvironment(CBinaryWriter& out, CWorld& world) {
    out.WriteBytes("WJWE!V0.08", kMagicSize);
    const std::uint64_t counters[8] = {world.lastPolygonID,  world.lastPolygonsGridID, world.lastPatchID,
                                       world.lastWJObjectID, world.lastLineID,         world.lastLightID,
                                       world.lastMarkerID,   world.lastSceneCameraID};
    for (std::uint64_t counter : counters) out.WriteU64(counter);
    out.WriteZeros(5 * 8 + 12 * 4);

    out.WriteString16(world.carBodyBigSparkleTexture);
    out.WriteString16(world.waterSolidSprayTexture);
    out.WriteString16(world.waterSprayTextures[0]);
    out.WriteString16(world.carBodySparkleTexture);

    out.WriteU32(world.cubeMapEnvPack != nullptr ? 1 : 0);
    if (world.cubeMapEnvPack != nullptr && !out.Failed() && !world.cubeMapEnvPack->AddTexturePackToFile(out)) {
        out.SetFailed();
    }

    // Counts beyond the tables (never made by the editor) are written as
    // far as the tables reach, so that the file can be read again.
    const std::int32_t tireTraces = Clamp(world.tireTraceWheelSprayCount, CWorld::kTireTraceWheelSprays);
    out.WriteI32(world.tireTraceWheelSprayCount > 0 ? tireTraces : world.tireTraceWheelSprayCount);
    for (int i = 0; i < tireTraces; ++i) WriteTireTraceRecord(out, world.tireTraceWheelSprays[i], ERecordFieldOrder::EnvironmentFile);
    out.WriteZeros(16);

    WriteLines(out, world);
    WriteLights(out, world);

    out.WriteI32(CWorld::kCameraSlots);
    for (const CCamera& camera : world.cameras) WriteCamera(out, camera);

    world.lightingOffsets.WriteLightingOffsets(out);
    const std::int32_t materials = Clamp(world.materialCount, CWorld::kMaxMaterials);
    out.WriteI32(materials);
    for (int i = 0; i < materials; ++i) world.materials[i].WriteFull(out);

    WriteWorldLightRecord(out, world.worldLight);

    out.WriteFloat(world.spareSetting1);
    out.WriteI32(world.spareSetting2);
    out.WriteU8(world.randomizeNormals);
    out.WriteU8(world.spareFlag);
    out.WriteBytes(world.spareColor, 3);
    out.WriteFloat(world.normalRandomAmplitude);
    out.WriteI32(world.spareSetting3);
    out.WriteI32(world.spareSetting4);

    WriteRoads(out, world);
    WriteMarkers(out, world);

    const std::int32_t options = Clamp(world.waterOptionCount, CWorld::kMaxWaterOptions);
    out.WriteI32(world.waterOptionCount > 0 ? options : world.waterOptionCount);
    for (int i = 0; i < options; ++i) WriteWaterOption(out, world.waterOptions[i]);

    out.WriteFloat(world.seaLevel);
    out.WriteZeros(4 * 4);
    out.WriteFloat(world.shadowBrightness);
    out.WriteFloat(world.waterHeightLevel);
    out.WriteU8(world.seaEnabled);
    out.WriteU8(world.sunEnabled);
    out.WriteFloat(world.sunRadius);
    WriteFloats(out, world.sunColor);
    out.WriteFloat(world.sunStrength);
    out.WriteFloat(world.sunShininess);
    out.WriteU8(world.sunKind);

    WriteHDRSettingsRecord(out, world.hdrSettings, ERecordFieldOrder::EnvironmentFile);
    WriteSceneCameras(out, world);

    out.WriteString8(world.waterTextureName);
    out.WriteString8(world.waterNormalMapTech1Name);
    out.WriteU8(world.shadowMapSizeIndex);
    for (const CWorld::STextureSlot& face : world.skyBoxSlots) out.WriteString8(face.name);
    out.WriteString8(world.sunSlot.name);
}

// ---------------------------------------------------------------- reading

void ReadColor(CBinaryReader& in, CColorRGBA* colour) {
    colour->r = in.ReadU8();
    colour->g = in.ReadU8();
    colour->b = in.ReadU8();
    colour->a = in.ReadU8();
}

// A count that must lie in 0 .. limit; false (reader failed) otherwise.
bool CheckRange(CBinaryReader& in, std::int32_t count, std::int32_t limit) {
    if (in.Failed() || count < 0 || count > limit) {
        in.SetFailed();
        return false;
    }
    return true;
}

// A count of records of at least `bytes` bytes each, which the rest of the
// file must be able to hold.
bool CheckRecords(CBinaryReader& in, std::int32_t count, std::uint64_t bytes) {
    if (in.Failed() || count < 0) {
        in.SetFailed();
        return false;
    }
    return in.CheckCount(static_cast<std::uint64_t>(count), bytes);
}

// `length` stored characters of a name field: a length of 0 leaves the field
// as it was, any other replaces it with exactly those characters. A name the
// field cannot hold fails the reader.
bool ReadNameCharacters(CBinaryReader& in, std::uint64_t length, char* field) {
    if (in.Failed()) return false;
    if (length >= static_cast<std::uint64_t>(kNameSize)) {
        in.SetFailed();
        return false;
    }
    char text[kNameSize] = {};
    if (!in.ReadBytes(text, static_cast<std::size_t>(length))) return false;
    if (length > 0) std::memcpy(field, text, kNameSize);
    return true;
}

bool ReadName16(CBinaryReader& in, char* field) { return ReadNameCharacters(in, in.ReadU16(), field); }
bool ReadName8(CBinaryReader& in, char* field) { return ReadNameCharacters(in, in.ReadU8(), field); }

void ReadCamera(CBinaryReader& in, CCamera* c) {
    c->centreOrigin = 0;
    c->snapToGrid = in.ReadI32();
    ReadXYZ(in, &c->position);
    c->farDistance = in.ReadFloat();
    c->nearDistance = in.ReadFloat();
    c->verticalLensAngle = in.ReadFloat();
    c->horizontalLensAngle = in.ReadFloat();
    ReadMatrixFromDoubles(in, &c->orientation);
    ReadMatrixFromDoubles(in, &c->view);
    ReadMatrixFromDoubles(in, &c->projection);
    for (CMatrix4& m : c->frontMapping) ReadMatrixFromDoubles(in, &m);
    for (CMatrix4& m : c->topMapping) ReadMatrixFromDoubles(in, &m);
    for (CMatrix4& m : c->leftMapping) ReadMatrixFromDoubles(in, &m);
    c->SetViewType(in.ReadI32());
    c->SetScaleX(in.ReadFloat());
    c->SetScaleY(in.ReadFloat());
    c->screenOffsetX = in.ReadFloat();
    c->screenOffsetY = in.ReadFloat();
    c->gridStep = in.ReadFloat();
    c->subgridStep = in.ReadFloat();
    c->SetRotationAngle(in.ReadFloat());
    c->rotationCos = in.ReadFloat();
    c->rotationSin = in.ReadFloat();
    c->movementMode = in.ReadI32();
    c->moveStep = in.ReadFloat();
    c->rotationStep = in.ReadFloat();
    c->eyeHeight = in.ReadFloat();
    c->depthRangeMode = in.ReadI32();
}

bool ReadTireTrace(CBinaryReader& in, STireTraceWheelSpray* r) {
    r->tireTraceEnabled = in.ReadU8();
    r->tireTraceOnMotion = in.ReadU8();
    ReadName16(in, r->tireTraceTexture);
    r->wheelSprayEnabled = in.ReadU8();
    r->wheelSprayOnMotion = in.ReadU8();
    ReadName16(in, r->wheelSprayTextures[0]);
    r->sprayRadiusOnMotion = in.ReadFloat();
    r->sprayRadiusOnSkid = in.ReadFloat();
    r->sprayIntensityOnMotion = in.ReadI32();
    r->sprayIntensityOnSkid = in.ReadI32();
    r->soundOnMotion = in.ReadU8();
    r->soundOnSkid = in.ReadU8();
    r->sprayLifetime = in.ReadI32();
    ReadName16(in, r->wheelSolidParticleTexture);
    return in.Skip(2 + 6 * 4);
}

// An element the reading must create and cannot: logged here, and once more
// by the reader's common exit.
bool CreationFailed(CBinaryReader& in, int line) {
    LogLine(currentReadError);
    LogPlace(__FILE__, line);
    in.SetFailed();
    return false;
}

// Versions 1 and 2 store lines without their AI-path part.
bool ReadLines(CBinaryReader& in, CWorld& stage, int version) {
    const bool aiPart = version >= 3;
    const std::int32_t count = in.ReadI32();
    if (!CheckRecords(in, count, aiPart ? kLineBytes : kShortLineBytes)) return false;
    for (std::int32_t n = 0; n < count; ++n) {
        CLine* line = stage.CreateNewLine();
        if (line == nullptr) return CreationFailed(in, __LINE__);
        line->infoLine = in.ReadU8();
        line->coloredLine = in.ReadU8();
        line->lineID = in.ReadU64();
        ReadColor(in, line->GetColor());
        line->currentPoint = in.ReadI32();
        line->closed = in.ReadI32();
        line->selected = in.ReadI32();
        line->curveType = in.ReadI32();
        if (aiPart) {
            line->aiPath = in.ReadU8();
            line->aiPathNumber = in.ReadU8();
            in.Skip(3 * 4);
            line->aiLineFlags = in.ReadU32();
            in.Skip(4);
        }
        line->monopolisticMember = in.ReadU8();
        line->nurbsOrder = in.ReadI32();
        line->bezierSteepness = in.ReadFloat();
        line->samplesPerSegment = in.ReadI32();
        const std::int32_t points = in.ReadI32();
        if (!CheckRecords(in, points, line->aiPath != 0 ? kPointBytes + kAIPointBytes : kPointBytes)) return false;
        for (std::int32_t i = 0; i < points; ++i) {
            CSpaceVertex* point = line->AddNewEmptyPoint();
            if (point == nullptr) return CreationFailed(in, __LINE__);
            ReadXYZ(in, point);
            line->SetPointSelected(i, in.ReadU8());
        }
        if (line->aiPath != 0 && points > 0) {
            line->AllocateMemForAIPath();
            for (std::int32_t i = 0; i < points; ++i) {
                CAIPathPoint* record = line->GetAIPathPoint(i);
                if (record == nullptr) return CreationFailed(in, __LINE__);
                record->flags = in.ReadU32();
                record->recommendedVelocity = in.ReadFloat();
                in.Skip(8 * 4 + 4);
            }
        }
        if (in.Failed()) return false;
        line->PrepeareSplineData();
    }
    return !in.Failed();
}

bool ReadLights(CBinaryReader& in, CWorld& stage) {
    const std::int32_t count = in.ReadI32();
    if (!CheckRecords(in, count, kLightBytes)) return false;
    for (std::int32_t n = 0; n < count; ++n) {
        CLight* light = stage.CreateNewLight();
        if (light == nullptr) return CreationFailed(in, __LINE__);
        light->m_lightID = in.ReadU64();
        light->m_realTimeLighting = in.ReadU8();
        light->m_selected = in.ReadU8();
        light->m_monopolistic = in.ReadU8();
        ReadColor(in, &light->m_ambient);
        ReadColor(in, &light->m_diffuse);
        ReadColor(in, &light->m_specular);
        light->m_disabled = in.ReadU8();
        light->m_globalLight = in.ReadU8();
        light->m_rayTrace = in.ReadU8();
        light->m_spotLight = in.ReadU8();
        light->m_radius = in.ReadFloat();
        light->m_spotAngle = in.ReadFloat();
        light->m_coronaMinRadius = in.ReadFloat();
        light->m_coronaMaxRadius = in.ReadFloat();
        ReadXYZ(in, light->GetPosition());
        ReadXYZ(in, &light->m_direction);
        light->m_corona = in.ReadU8();
        char* name = in.ReadString16Alloc();
        if (name == nullptr) return false;
        if (name[0] != '\0') {
            light->SetTextureName(name);
            if (light->GetTextureName() == nullptr) {
                EngineFree(name);
                return CreationFailed(in, __LINE__);
            }
        }
        EngineFree(name);
    }
    return !in.Failed();
}

bool ReadRoadPolygon(CBinaryReader& in, CWorld& world, CPolygon* polygon) {
    if (polygon == nullptr || !polygon->AllocateMemForSpaceVertex(4) || !polygon->AllocateMemForTextureVertex(1)) {
        return CreationFailed(in, __LINE__);
    }
    for (std::uint8_t k = 0; k < 4; ++k) {
        ReadXYZ(in, &polygon->m_ownPositions[k]);
        const float u = in.ReadFloat();
        const float v = in.ReadFloat();
        polygon->SetTextureVertexUV(u, v, 0, k);
    }
    polygon->m_textureCount = in.ReadU8();
    char name[kNameSize] = {};
    if (!ReadNameCharacters(in, in.ReadU32(), name)) return false;
    if (name[0] != '\0') {
        polygon->SetTextureName(0, name);
        // The textures are looked up in the world that takes the road.
        polygon->SetTexture(0, world.FindTexture(polygon->GetTextureName(0),
                                                 static_cast<std::uint32_t>(polygon->GetTextureNameHash(0))));
    }
    return !in.Failed();
}

bool ReadRoads(CBinaryReader& in, CWorld& world, CWorld& stage) {
    if (in.ReadU8() == 0) return !in.Failed();
    const std::uint32_t count = in.ReadU32();
    if (!in.CheckCount(count, kRoadBytes)) return false;
    for (std::uint32_t n = 0; n < count; ++n) {
        CRoad* road = stage.CreateNewRoad();
        if (road == nullptr) return CreationFailed(in, __LINE__);
        road->m_roadID = in.ReadU64();
        road->m_width = in.ReadFloat();
        road->m_depth = in.ReadFloat();
        road->m_heightStep = in.ReadFloat();
        road->m_polygonsNum = in.ReadI32();
        road->m_polygonsAcross = in.ReadI32();
        road->m_roadsideWidthPercent = static_cast<float>(in.ReadI32());
        road->m_stage = in.ReadI32();
        road->m_centreLineID = in.ReadU64();
        road->m_sideLine1ID = in.ReadU64();
        road->m_sideLine2ID = in.ReadU64();
        road->m_centreLine = stage.FindLineByID(IdLow(road->m_centreLineID), IdHigh(road->m_centreLineID));
        road->m_sideLine1 = stage.FindLineByID(IdLow(road->m_sideLine1ID), IdHigh(road->m_sideLine1ID));
        road->m_sideLine2 = stage.FindLineByID(IdLow(road->m_sideLine2ID), IdHigh(road->m_sideLine2ID));
        const std::int32_t polygons = in.ReadI32();
        if (in.ReadU8() != 0) {
            road->CreateRoadClipPolygons();
            if (road->m_clipPolygons == nullptr) return CreationFailed(in, __LINE__);
            const std::int32_t quads = in.ReadI32();
            if (!CheckRecords(in, quads, kClipQuadBytes)) return false;
            for (std::int32_t q = 0; q < quads; ++q) {
                CSpaceVertex corners[4];
                for (CSpaceVertex& corner : corners) ReadXYZ(in, &corner);
                if (in.Failed()) return false;
                if (road->m_clipPolygons->AddTexturedQuad(corners, nullptr) == 0) return CreationFailed(in, __LINE__);
            }
        }
        if (!CheckRecords(in, polygons, kRoadPolygonBytes)) return false;
        road->m_polygonCount = polygons;
        road->CreateRoadPolygons();
        if (road->m_polygonCount != polygons) return CreationFailed(in, __LINE__);
        for (std::int32_t i = 0; i < polygons; ++i) {
            if (!ReadRoadPolygon(in, world, road->GetRoadPolygon(i))) return false;
        }
    }
    return !in.Failed();
}

// A description of `length` characters set on the marker through `set`; a
// length of 0 leaves the marker's own.
template <class Set, class Get>
bool ReadDescription(CBinaryReader& in, CMarker* marker, Set set, Get get) {
    const std::uint16_t length = in.ReadU16();
    if (length == 0) return !in.Failed();
    if (!in.CheckCount(length, 1)) return false;
    char* text = static_cast<char*>(EngineAlloc(static_cast<std::size_t>(length) + 1));
    if (text == nullptr) return CreationFailed(in, __LINE__);
    std::memset(text, 0, static_cast<std::size_t>(length) + 1);
    const bool read = in.ReadBytes(text, length);
    const bool empty = text[0] == '\0';
    if (read) (marker->*set)(text);
    EngineFree(text);
    if (!read) return false;
    // A text that starts with a zero leaves none; a copy that could not be
    // made leaves none too, and fails.
    if (!empty && (marker->*get)() == nullptr) return CreationFailed(in, __LINE__);
    return true;
}

// Versions 1 and 2 store markers up to their position.
bool ReadMarkers(CBinaryReader& in, CWorld& stage, int version) {
    const bool racePart = version >= 3;
    const std::int32_t count = in.ReadI32();
    if (!CheckRecords(in, count, racePart ? kMarkerBytes : kShortMarkerBytes)) return false;
    for (std::int32_t n = 0; n < count; ++n) {
        CMarker* marker = stage.CreateNewMarker();
        if (marker == nullptr) return CreationFailed(in, __LINE__);
        marker->m_markerID = in.ReadU64();
        if (!ReadDescription(in, marker, &CMarker::SetShortDescription, &CMarker::GetShortDescription) ||
            !ReadDescription(in, marker, &CMarker::SetLongDescription, &CMarker::GetLongDescription)) {
            return false;
        }
        marker->m_colored = in.ReadU8();
        ReadColor(in, marker->GetColor());
        marker->m_monopolistic = in.ReadU8();
        marker->m_selected = in.ReadU8();
        ReadXYZ(in, marker->GetPosition());
        if (!racePart) continue;
        marker->m_startPosition = in.ReadU8();
        marker->m_checkPoint = in.ReadU8();
        marker->m_raceNumber = in.ReadU8();
        in.Skip(2 * 4);
        marker->m_pathFlags = static_cast<std::int32_t>(in.ReadU32());
    }
    return !in.Failed();
}

// Version 3 stores six of the floats, versions 4 to 6 nine, without the
// texture and segment fields that version 7 added.
void ReadWaterOption(CBinaryReader& in, SWaterOption* o, int version) {
    float* const colour[9] = {&o->Red,           &o->Green,      &o->Blue,        &o->Alpha,   &o->WaveHeight,
                              &o->WaveFrequency, &o->FresnelPow, &o->FresnelPart, &o->Specular};
    const int floats = version == 3 ? 6 : 9;
    for (int i = 0; i < floats; ++i) *colour[i] = in.ReadFloat();
    if (version < 7) {
        in.Skip((version == 3 ? 6 : 3) * 4 + 6);
        ReadName16(in, o->Name);
        return;
    }
    o->WidthTexU = in.ReadFloat();
    o->HeightTexV = in.ReadFloat();
    o->AroundSegNum = in.ReadI32();
    o->AlongSegNum = in.ReadI32();
    o->ReflOffset2D = in.ReadFloat();
    in.Skip(8 * 4 + 6);
    ReadName16(in, o->Name);
}

// Version 6 stored the three glare words in the spare members 16 to 18.
void ReadHDRSettings(CBinaryReader& in, SHDRSettings* h, int version) {
    h->Key = in.ReadFloat();
    h->IntensityRed = in.ReadFloat();
    h->IntensityGreen = in.ReadFloat();
    h->IntensityBlue = in.ReadFloat();
    for (float* spare : StoredSpares(*h).values) *spare = in.ReadFloat();
    if (version == 6) {
        h->HDRSpare16 = in.ReadFloat();
        h->HDRSpare17 = in.ReadFloat();
        h->HDRSpare18 = in.ReadFloat();
    } else {
        h->GlareType = in.ReadI32();
        h->BloomIntensity = in.ReadFloat();
        h->GlareIntensity = in.ReadFloat();
    }
    h->TimeAdaptation = in.ReadFloat();
    h->SkyBoxFarLightingCoeff = in.ReadFloat();
    h->WaterFarLightingCoeff = in.ReadFloat();
    h->EmissiveRed = in.ReadFloat();
    h->EmissiveGreen = in.ReadFloat();
    h->EmissiveBlue = in.ReadFloat();
    h->BrightPassSubtraction = in.ReadFloat();
    h->BrightPassNormalization = in.ReadFloat();
}

bool ReadSceneCameras(CBinaryReader& in, CWorld& stage) {
    const std::int32_t count = in.ReadI32();
    if (!CheckRecords(in, count, kSceneCameraBytes)) return false;
    for (std::int32_t n = 0; n < count; ++n) {
        CSceneCamera* camera = stage.CreateNewSceneCamera();
        if (camera == nullptr) return CreationFailed(in, __LINE__);
        camera->m_sceneCameraID = in.ReadU64();
        camera->m_monopolistic = in.ReadU8();
        camera->m_selected = in.ReadU8();
        ReadXYZ(in, camera->GetPosition());
        CMatrix4 matrix;
        ReadMatrixFromDoubles(in, &matrix);
        camera->SetMatrix(matrix);
        camera->m_actionRadius = in.ReadFloat();
        camera->m_cameraKind = in.ReadI32();
        camera->m_startFov = in.ReadFloat();
        camera->m_endFov = in.ReadFloat();
        camera->m_fovDuration = in.ReadI32();
        camera->m_timeLimit = in.ReadI32();
        camera->m_slowMotion = in.ReadI32();
        camera->m_slowMotionDuration = in.ReadI32();
        camera->m_slowMotionDelay = in.ReadI32();
        camera->m_storedValue = in.ReadI32();
        camera->m_movingLineID = in.ReadU64();
        camera->SetMovingLine(stage.FindLineByID(IdLow(camera->m_movingLineID), IdHigh(camera->m_movingLineID)));
        camera->m_movementSpeed = in.ReadFloat();
        camera->m_movementNoise = in.ReadI32();
        camera->m_noiseAmplitude = in.ReadFloat();
        camera->m_noisePeriod = TruncateToInt32(in.ReadFloat());
        camera->m_movementWithCar = in.ReadI32();
        camera->m_movementByLine = in.ReadI32();
        camera->m_timeAcceleration = in.ReadFloat();
        in.Skip(21 * 4);
    }
    return in.Skip(3 * 4 + 2);
}

// The material table of a version: version 1 holds one basic record (17
// words) for slot 0 and no count; versions 2 and 3 a count and basic
// records, 4 to 6 plain records (29 words), 7 and 8 full records. The words
// a form lacks keep the slot's values.
bool ReadMaterials(CBinaryReader& in, CWorld& stage, int version) {
    auto readColours = [&in](SWorldMaterial& m) {
        ReadFloats(in, m.Diffuse);
        ReadFloats(in, m.Ambient);
        ReadFloats(in, m.Specular);
        ReadFloats(in, m.Emissive);
        m.Power = in.ReadFloat();
    };
    if (version == 1) {
        readColours(stage.materials[0]);
        return !in.Failed();
    }
    const std::int32_t materials = in.ReadI32();
    const std::uint64_t bytes = version <= 3   ? kBasicMaterialBytes
                                : version <= 6 ? kPlainMaterialBytes
                                               : SWorldMaterial::kFullRecordMinBytes;
    if (!CheckRange(in, materials, CWorld::kMaxMaterials) || !CheckRecords(in, materials, bytes)) return false;
    stage.materialCount = materials;
    for (std::int32_t i = 0; i < materials; ++i) {
        SWorldMaterial& m = stage.materials[i];
        if (version >= 7) {
            m.ReadFull(in);
            continue;
        }
        readColours(m);
        if (version >= 4) {
            m.ReflectionCoeff = in.ReadFloat();
            m.RefractionCoeff = in.ReadFloat();
            m.FresnelPow = in.ReadFloat();
            m.FresnelPart = in.ReadFloat();
            in.Skip(8 * 4);
        }
    }
    return !in.Failed();
}

// The water options of versions 3 to 8; a count of 0 or less leaves one.
bool ReadWaterOptions(CBinaryReader& in, CWorld& stage, int version) {
    const std::int32_t options = in.ReadI32();
    if (in.Failed() || options > CWorld::kMaxWaterOptions) return false;
    if (options > 0 && !CheckRecords(in, options, version >= 7 ? kWaterOptionBytes : kOldWaterOptionBytes)) {
        return false;
    }
    for (std::int32_t i = 0; i < options; ++i) ReadWaterOption(in, &stage.waterOptions[i], version);
    stage.waterOptionCount = options <= 0 ? 1 : options;
    return !in.Failed();
}

void ReadSeaShadowAndSun(CBinaryReader& in, CWorld& stage) {
    stage.seaLevel = in.ReadFloat();
    in.Skip(4 * 4);
    stage.shadowBrightness = in.ReadFloat();
    stage.waterHeightLevel = in.ReadFloat();
    stage.seaEnabled = in.ReadU8();
    stage.sunEnabled = in.ReadU8();
    stage.sunRadius = in.ReadFloat();
    ReadFloats(in, stage.sunColor);
    stage.sunStrength = in.ReadFloat();
    stage.sunShininess = in.ReadFloat();
    stage.sunKind = in.ReadU8();
}

void ReadSkyBoxNames(CBinaryReader& in, CWorld& stage) {
    for (CWorld::STextureSlot& face : stage.skyBoxSlots) ReadName8(in, face.name);
}

// What follows the markers, version by version.
bool ReadEnd(CBinaryReader& in, CWorld& stage, int version) {
    switch (version) {
        case 1:
        case 2:
            return in.Skip(8 * 4 + 7);
        case 3:
            return ReadWaterOptions(in, stage, version) && in.Skip(7 * 4 + 7);
        case 4:
            if (!ReadWaterOptions(in, stage, version)) return false;
            in.Skip(5 * 4);
            stage.shadowBrightness = in.ReadFloat();
            stage.waterHeightLevel = in.ReadFloat();
            stage.shadowMapSizeIndex = in.ReadU8();
            ReadSkyBoxNames(in, stage);
            return !in.Failed();
        case 5:
            if (!ReadWaterOptions(in, stage, version)) return false;
            stage.seaLevel = in.ReadFloat();
            in.Skip(4 * 4);
            stage.shadowBrightness = in.ReadFloat();
            stage.waterHeightLevel = in.ReadFloat();
            stage.seaEnabled = in.ReadU8();
            in.Skip(12 * 4);
            stage.shadowMapSizeIndex = in.ReadU8();
            ReadSkyBoxNames(in, stage);
            return !in.Failed();
        default:
            break;
    }
    if (!ReadWaterOptions(in, stage, version)) return false;
    ReadSeaShadowAndSun(in, stage);
    ReadHDRSettings(in, &stage.hdrSettings, version);
    if (version == 6) {
        in.Skip(4 * 4 + 2);
    } else if (!ReadSceneCameras(in, stage)) {
        return false;
    }
    ReadName8(in, stage.waterTextureName);
    ReadName8(in, stage.waterNormalMapTech1Name);
    stage.shadowMapSizeIndex = in.ReadU8();
    ReadSkyBoxNames(in, stage);
    ReadName8(in, stage.sunSlot.name);
    return !in.Failed();
}

// A file of the version (its magic read) into the staging world; `stored`
// receives the eight counters of the file. The world is only asked for
// textures. Each version reads exactly its own layout.
bool ReadEnvironment(CBinaryReader& in, CWorld& world, CWorld& stage, std::uint64_t stored[8], int version) {
    for (int i = 0; i < 8; ++i) stored[i] = in.ReadU64();
    // The creations below number from the file's counters (a marker without
    // a stored description is named after its number); the scene-camera
    // counter is taken from the file by version 1 only.
    stage.lastPolygonID = stored[0];
    stage.lastPolygonsGridID = stored[1];
    stage.lastPatchID = stored[2];
    stage.lastWJObjectID = stored[3];
    stage.lastLineID = stored[4];
    stage.lastLightID = stored[5];
    stage.lastMarkerID = stored[6];
    if (version == 1) stage.lastSceneCameraID = stored[7];

    if (version <= 4) {
        in.Skip(5 * 8);
    } else if (version <= 6) {
        in.Skip(5 * 8 + 16 * 4 + 16);
    } else {
        in.Skip(5 * 8 + 12 * 4);
        ReadName16(in, stage.carBodyBigSparkleTexture);
        ReadName16(in, stage.waterSolidSprayTexture);
        ReadName16(in, stage.waterSprayTextures[0]);
        ReadName16(in, stage.carBodySparkleTexture);

        if ((in.ReadU32() & 1u) != 0 && !in.Failed()) {
            CTexturePack* pack = stage.CreateCubMapEnvTextures();
            if (pack == nullptr) return CreationFailed(in, __LINE__);
            if (!pack->LoadTexturePack(in)) return false;
        }

        // More records than the world holds are refused; a count of 0 or
        // less reads none and leaves the records as they are.
        const std::int32_t tireTraces = in.ReadI32();
        if (in.Failed() || tireTraces > CWorld::kTireTraceWheelSprays) return false;
        if (tireTraces > 0 && !CheckRecords(in, tireTraces, kTireTraceBytes)) return false;
        for (std::int32_t i = 0; i < tireTraces; ++i) ReadTireTrace(in, &stage.tireTraceWheelSprays[i]);
        stage.tireTraceWheelSprayCount = tireTraces <= 0 ? CWorld::kTireTraceWheelSprays : tireTraces;
        in.Skip(16);
    }

    if (!ReadLines(in, stage, version) || !ReadLights(in, stage)) return false;

    const std::int32_t cameras = in.ReadI32();
    if (!CheckRange(in, cameras, CWorld::kCameraSlots) || !CheckRecords(in, cameras, kCameraBytes)) return false;
    for (std::int32_t i = 0; i < cameras; ++i) ReadCamera(in, &stage.cameras[i]);

    if (version >= 8) stage.lightingOffsets.ReadLightingOffsets(in);
    if (!ReadMaterials(in, stage, version)) return false;

    SWorldLight& light = stage.worldLight;
    light.Type = in.ReadU8();
    ReadFloats(in, light.Diffuse);
    ReadFloats(in, light.Ambient);
    ReadFloats(in, light.Specular);
    ReadFloats(in, light.Position);
    ReadFloats(in, light.Direction);
    float* const terms[7] = {&light.Range,        &light.Falloff, &light.Attenuation0, &light.Attenuation1,
                             &light.Attenuation2, &light.Theta,   &light.Phi};
    for (float* term : terms) *term = in.ReadFloat();

    stage.spareSetting1 = in.ReadFloat();
    stage.spareSetting2 = in.ReadI32();
    stage.randomizeNormals = in.ReadU8();
    stage.spareFlag = in.ReadU8();
    in.ReadBytes(stage.spareColor, 3);
    stage.normalRandomAmplitude = in.ReadFloat();
    stage.spareSetting3 = in.ReadI32();
    stage.spareSetting4 = in.ReadI32();

    if (!ReadRoads(in, world, stage) || !ReadMarkers(in, stage, version)) return false;
    return ReadEnd(in, stage, version);
}

// ---------------------------------------------------------------- staging

// Copies every value the file stores from one world to another (the lists
// and the cube-map pack excepted).
void CopyStoredSettings(const CWorld& from, CWorld& to) {
    std::memcpy(to.waterSprayTextures, from.waterSprayTextures, sizeof to.waterSprayTextures);
    std::memcpy(to.waterSolidSprayTexture, from.waterSolidSprayTexture, kNameSize);
    std::memcpy(to.carBodySparkleTexture, from.carBodySparkleTexture, kNameSize);
    std::memcpy(to.carBodyBigSparkleTexture, from.carBodyBigSparkleTexture, kNameSize);
    for (int i = 0; i < CWorld::kTireTraceWheelSprays; ++i) to.tireTraceWheelSprays[i] = from.tireTraceWheelSprays[i];
    to.tireTraceWheelSprayCount = from.tireTraceWheelSprayCount;
    for (int i = 0; i < CWorld::kCameraSlots; ++i) to.cameras[i] = from.cameras[i];
    to.lightingOffsets = from.lightingOffsets;
    for (int i = 0; i < CWorld::kMaxMaterials; ++i) to.materials[i] = from.materials[i];
    to.materialCount = from.materialCount;
    to.worldLight = from.worldLight;
    to.spareSetting1 = from.spareSetting1;
    to.spareSetting2 = from.spareSetting2;
    to.randomizeNormals = from.randomizeNormals;
    to.spareFlag = from.spareFlag;
    std::memcpy(to.spareColor, from.spareColor, sizeof to.spareColor);
    to.normalRandomAmplitude = from.normalRandomAmplitude;
    to.spareSetting3 = from.spareSetting3;
    to.spareSetting4 = from.spareSetting4;
    for (int i = 0; i < CWorld::kMaxWaterOptions; ++i) to.waterOptions[i] = from.waterOptions[i];
    to.waterOptionCount = from.waterOptionCount;
    to.seaLevel = from.seaLevel;
    to.shadowBrightness = from.shadowBrightness;
    to.waterHeightLevel = from.waterHeightLevel;
    to.seaEnabled = from.seaEnabled;
    to.sunEnabled = from.sunEnabled;
    to.sunRadius = from.sunRadius;
    std::memcpy(to.sunColor, from.sunColor, sizeof to.sunColor);
    to.sunStrength = from.sunStrength;
    to.sunShininess = from.sunShininess;
    to.sunKind = from.sunKind;
    to.hdrSettings = from.hdrSettings;
    std::memcpy(to.waterTextureName, from.waterTextureName, kNameSize);
    std::memcpy(to.waterNormalMapTech1Name, from.waterNormalMapTech1Name, kNameSize);
    to.shadowMapSizeIndex = from.shadowMapSizeIndex;
    for (int i = 0; i < kSkyBoxFaces; ++i) std::memcpy(to.skyBoxSlots[i].name, from.skyBoxSlots[i].name, kNameSize);
    std::memcpy(to.sunSlot.name, from.sunSlot.name, kNameSize);
}

// Deletes every element of a list from the last to the first through the
// world's delete operation.
template <class T, class Delete>
void DeleteFromLast(T* const& head, Delete remove) {
    while (head != nullptr) WJ_CHECK(remove(head->FindLastNode()));
}

template <class T>
void HandOver(T*& from, T*& to) {
    WJ_CHECK(to == nullptr);
    to = from;
    from = nullptr;
}

// Deletes the world's roads (each with its lines) and then its lines,
// plateaus, water, mountains, tunnels, lights and markers, each through the
// world's own delete so that its listeners hear of it.
void DeleteSceneElements(CWorld& world) {
    DeleteFromLast(world.roadList, [&world](CRoad* road) { return world.DeleteRoad(road); });
    DeleteFromLast(world.lineList, [&world](CLine* line) { return world.DeleteLine(line); });
    DeleteFromLast(world.plateauList, [&world](CPlateau* plateau) { return world.DeletePlateau(plateau); });
    DeleteFromLast(world.waterList, [&world](CWater* water) { return world.DeleteWater(water); });
    DeleteFromLast(world.mountainList, [&world](CMountain* mountain) { return world.DeleteMountain(mountain); });
    DeleteFromLast(world.tunnelList, [&world](CTunnel* tunnel) { return world.DeleteTunnel(tunnel); });
    DeleteFromLast(world.lightList, [&world](CLight* light) { return world.DeleteLight(light); });
    DeleteFromLast(world.markerList, [&world](CMarker* marker) { return world.DeleteMarker(marker); });
}

// The world takes over what a reader staged: the lists it replaces are
// emptied and given the staged elements, the staged scene cameras join its
// own, and the settings, the cube-map pack (when the file held one) and the
// counters are set. Nothing here can fail.
void TakeOverStagedEnvironment(CWorld& world, CWorld& stage, const std::uint64_t stored[8]) {
    DeleteSceneElements(world);

    HandOver(stage.lineList, world.lineList);
    HandOver(stage.lightList, world.lightList);
    world.CalcLightNum();
    HandOver(stage.markerList, world.markerList);
    HandOver(stage.roadList, world.roadList);
    // The roads' lines are the world's now; deleting a road deletes them.
    if (world.roadList != nullptr) {
        for (CRoad* road = world.roadList->GetFirst(); road != nullptr; road = road->GetNext()) road->m_world = &world;
    }
    if (stage.sceneCameraList != nullptr) {
        CSceneCamera* first = stage.sceneCameraList->GetFirst();
        stage.sceneCameraList = nullptr;
        if (world.sceneCameraList == nullptr) {
            world.sceneCameraList = first;
        } else {
            CSceneCamera* last = world.sceneCameraList->FindLast();
            last->SetNextNode(first);
            first->SetPrevNode(last);
        }
        world.sceneCameraList->RefreshListCache();
    }

    if (stage.cubeMapEnvPack != nullptr) {
        world.DeleteCubMapEnvTextures();
        HandOver(stage.cubeMapEnvPack, world.cubeMapEnvPack);
    }
    CopyStoredSettings(stage, world);

    world.lastPolygonID = stored[0];
    world.lastPolygonsGridID = stored[1];
    world.lastPatchID = stored[2];
    world.lastWJObjectID = stored[3];
    world.lastLineID = stored[4];
    world.lastLightID = stored[5];
    world.lastMarkerID = stored[6];
    // Not the file's: where creating the file's scene cameras left it.
    world.lastSceneCameraID = stage.lastSceneCameraID;
    world.RaiseIDCountersToIDsInUse();
}

}  // namespace

void ResetToNewWorld(CWorld& world) {
    world.DeleteAllWJObjects();
    // What the builders hid of the old ground is known by IDs the new
    // world's objects may take again.
    world.DeleteAllRoadCuts();
    world.DeleteAllSurfaceCovers();
    DeleteSceneElements(world);
    DeleteFromLast(world.damRoadList, [&world](CDamRoad* damRoad) { return world.DeleteDamRoad(damRoad); });
    world.CalcLightNum();
    DeleteFromLast(world.sceneCameraList, [&world](CSceneCamera* camera) { return world.DeleteSceneCamera(camera); });
    // The paint and shadow maps of the old world's blocks are theirs (their
    // files lie in its folder): the new world's are made for its blocks.
    world.DeleteAllTexturePackPaint();
    world.DeleteAllTexturePackShadowMap();
    const CWorld fresh;
    CopyStoredSettings(fresh, world);
    world.DeleteCubMapEnvTextures();
    // The sky and the sun by their new names, from the packs the world has.
    for (CWorld::STextureSlot& slot : world.skyBoxSlots) slot.texture = world.GetTextureByName(slot.name);
    world.sunSlot.texture = world.GetTextureByName(world.sunSlot.name);
}

int CWorld::SaveWorldEnvironment(const char* path) {
    if (path == nullptr) return 0;
    // A copy of the file about to be replaced, kept in the start-up folder.
    char backup[kMaxPath];
    const int length = std::snprintf(backup, sizeof backup, "%s/Temp/temp.we", StartDirectory);
    if (StartDirectory[0] != '\0' && length > 0 && length < static_cast<int>(sizeof backup)) {
        CReplacingFile::Step();
        win32::CopyFileA(path, backup, false);
    }

    // Alone, the file is its own set; in a project's save it joins the set
    // of the project's files, and the save tells what failed.
    CReplacingFileSet set;
    bool written = false;
    {
        CReplacingFile file(path);
        if (file.File() != nullptr) {
            CBinaryWriter out(file.File());
            WriteEnvironment(out, *this);
            written = out.Flush() && file.Commit();
            if (!written) file.SetError(out.Error());
        }
    }
    if (!written || !set.Commit()) {
        WJ_LOG_FAILURE(kSaveError);
        ShowSaveFailure(set, path);
        return 0;
    }
    return 1;
}

bool CWorld::WriteWorldEnvironment(CBinaryWriter& out) {
    WriteEnvironment(out, *this);
    return !out.Failed();
}

int CWorld::OpenWorldEnvironment(const char* path) {
    if (path == nullptr) return 0;
    CByteBuffer bytes;
    if (!ReadFileBytes(path, &bytes)) {
        WJ_LOG_FAILURE(kOpenError);
        return 0;
    }
    currentReadPath = path;
    const int result = OpenWorldEnvironmentFromBytes(bytes.Data(), bytes.Size());
    currentReadPath.clear();
    return result;
}

int CWorld::OpenWorldEnvironmentFromBytes(const void* data, std::size_t size) {
    const std::string file = currentReadPath.empty() ? std::string() : " \"" + currentReadPath + "\"";
    if (data == nullptr || size < kMagicSize) {
        WJ_LOG_FAILURE(kOpenError);
        LogLine(("Reading" + file + " stopped: the file ends early: it has " + std::to_string(size) +
                 " bytes, and its head needs " + std::to_string(kMagicSize))
                    .c_str());
        return 0;
    }
    using Reader = int (CWorld::*)(const void*, std::size_t);
    static const struct {
        char magic[kMagicSize];
        Reader reader;
    } kVersions[] = {
        {"WJWE!V0.01", &CWorld::OpenWorldEnvironmentFromBytes_V01},
        {"WJWE!V0.02", &CWorld::OpenWorldEnvironmentFromBytes_V02},
        {"WJWE!V0.03", &CWorld::OpenWorldEnvironmentFromBytes_V03},
        {"WJWE!V0.04", &CWorld::OpenWorldEnvironmentFromBytes_V04},
        {"WJWE!V0.05", &CWorld::OpenWorldEnvironmentFromBytes_V05},
        {"WJWE!V0.06", &CWorld::OpenWorldEnvironmentFromBytes_V06},
        {"WJWE!V0.07", &CWorld::OpenWorldEnvironmentFromBytes_V07},
        {"WJWE!V0.08", &CWorld::OpenWorldEnvironmentFromBytes_V08},
    };
    // The 11 bytes are the magic's characters and its terminating zero.
    for (const auto& version : kVersions) {
        if (std::memcmp(data, version.magic, kMagicSize) == 0) return (this->*version.reader)(data, size);
    }
    WJ_LOG_FAILURE(kOpenError);
    LogLine(("Reading" + file + " stopped: its head is not that of an environment file of versions 1 to 8").c_str());
    return 0;
}

int ReadWorldEnvironmentPath(CWorld& world, const char* path, int version) {
    if (path == nullptr || version < 1 || version > 8) return 0;
    CByteBuffer bytes;
    if (!ReadFileBytes(path, &bytes)) {
        WJ_LOG_FAILURE(kReadErrors[version]);
        return 0;
    }
    currentReadPath = path;
    const int result = ReadWorldEnvironmentBytes(world, bytes.Data(), bytes.Size(), version);
    currentReadPath.clear();
    return result;
}

int ReadWorldEnvironmentBytes(CWorld& world, const void* data, std::size_t size, int version) {
    if (data == nullptr || version < 1 || version > 8) return 0;
    const char* const error = kReadErrors[version];
    currentReadError = error;
    CWorld* stage = new CWorld;
    if (stage == nullptr) {
        WJ_LOG_FAILURE(error);
        return 0;
    }
    stage->driver = world.driver;
    stage->monopolisticMode = world.monopolisticMode;
    stage->lastSceneCameraID = world.lastSceneCameraID;
    CopyStoredSettings(world, *stage);

    CBinaryReader in(data, size);
    char magic[kMagicSize];
    char expected[kMagicSize];
    std::snprintf(expected, sizeof expected, "WJWE!V0.0%d", version);
    in.ReadBytes(magic, sizeof magic);
    if (std::memcmp(magic, expected, kMagicSize) != 0) in.SetFailed();
    std::uint64_t stored[8] = {};
    const bool read = !in.Failed() && ReadEnvironment(in, world, *stage, stored, version);
    if (!read) {
        WJ_LOG_FAILURE(error);
        // Where and why, so that the user can tell a cut file from another.
        if (!in.Failed()) in.SetFailed();  // a count the reader refused
        const std::string file = currentReadPath.empty() ? std::string() : " \"" + currentReadPath + "\"";
        LogLine(("Reading" + file + " stopped: " + in.FailureText()).c_str());
        delete stage;
        return 0;
    }
    TakeOverStagedEnvironment(world, *stage, stored);
    delete stage;
    return 1;
}

int CWorld::OpenWorldEnvironment_V08(const char* path) { return ReadWorldEnvironmentPath(*this, path, 8); }
int CWorld::OpenWorldEnvironmentFromBytes_V08(const void* data, std::size_t size) {
    return ReadWorldEnvironmentBytes(*this, data, size, 8);
}

