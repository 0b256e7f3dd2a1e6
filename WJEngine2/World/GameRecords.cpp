/*
 * Serialises game lines, markers, scene cameras, world lights, tire trace settings and HDR
 * settings as binary records. The functions append to a CBinaryWriter that the caller owns, with
 * no field tags, so the order of the write calls is the file layout and moving or adding one
 * changes the format. Two records exist in two layouts, picked by an ERecordFieldOrder argument.
 * Failures collect in the writer, and the loops over points and cameras stop once it has failed;
 * bytes already written are not taken back here.
 */
#include "WJEngine2/World/GameRecords.h"

#include <initializer_list>

#include "WJEngine2/Curves/CAIPathPoint.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CMarker.h"
#include "WJEngine2/Curves/CSceneCamera.h"
#include "WJEngine2/Foundation/BinaryFields.h"
#include "WJEngine2/Foundation/BinaryStream.h"
#include "WJEngine2/World/SHDRSettings.h"
#include "WJEngine2/World/STireTraceWheelSpray.h"
#include "WJEngine2/World/SWorldLight.h"

// A line with a non-zero toolMark is stored as unselected whatever its selected field holds; the
// line itself is not changed.
std::int32_t StoredLineSelection(const CLine& line) { return line.toolMark != 0 ? 0 : line.selected; }

// Writes the line's fields, the point count, the points and, for an AI path, one record per point.
// The return value matters beyond the writer's state: a null point returns false without marking
// the writer as failed, after the count and earlier points have gone out.
bool WriteGameLineRecord(CBinaryWriter& out, const CLine& line) {
    out.WriteU8(line.infoLine);
    out.WriteU8(line.coloredLine);
    out.WriteU64(line.lineID);
    out.WriteU8(line.color.r);
    out.WriteU8(line.color.g);
    out.WriteU8(line.color.b);
    out.WriteU8(line.color.a);
    out.WriteI32(line.currentPoint);
    out.WriteI32(line.closed);
    out.WriteI32(StoredLineSelection(line));
    out.WriteI32(line.curveType);
    out.WriteU8(line.aiPath);
    out.WriteU8(line.aiPathNumber);
    out.WriteU32(line.aiLineFlags);
    out.WriteU8(line.monopolisticMember);
    out.WriteI32(line.nurbsOrder);
    out.WriteFloat(line.bezierSteepness);
    out.WriteI32(line.samplesPerSegment);
    const int points = line.GetPointNum();
    out.WriteI32(points);
    for (int i = 0; i < points && !out.Failed(); ++i) {
        const CSpaceVertex* point = line.GetPoint(i);
        if (point == nullptr) return false;
        WriteXYZ(out, *point);
        out.WriteU8(line.IsPointSelected(i));
    }
    // A line that is no AI path ends here. The records below carry no count of their own, so a
    // reader has to take aiPath and the point count from the fields above.
    if (line.aiPath == 0) return !out.Failed();
    // A point without its record (the line has fewer records than points,
    // or none) is written with a default record; the line is left as it is.
    const CAIPathPoint fallback;
    // Runs over points, not over existing records: with 5 points and records for the first 3, the
    // last 2 get the fallback and 5 are still written, matching the stored count.
    for (int i = 0; i < points && !out.Failed(); ++i) {
        const CAIPathPoint* found = line.GetAIPathPoint(i);
        const CAIPathPoint* record = found != nullptr ? found : &fallback;
        out.WriteU32(record->flags);
        out.WriteFloat(record->recommendedVelocity);
        out.WriteZeros(8 * 4 + 4);
    }
    return !out.Failed();
}

bool WriteGameMarkerRecord(CBinaryWriter& out, const CMarker& marker) {
    out.WriteString16(marker.GetShortDescription());
    WriteXYZ(out, marker.m_position);
    out.WriteU8(marker.m_startPosition);
    out.WriteU8(marker.m_checkPoint);
    out.WriteU8(marker.m_raceNumber);
    // The cast keeps the low 32 bits, so a value of -1 would be stored as 0xFFFFFFFF.
    return out.WriteU32(static_cast<std::uint32_t>(marker.m_pathFlags));
}

// A null first camera writes just a count of 0. Otherwise the count comes from
// CalcSceneCameraNum() while the records come from walking GetNextNode(), so both must cover the
// same cameras or the stored count is wrong. Nothing is returned; the caller learns of a failure
// from the writer.
void WriteSceneCameraRecords(CBinaryWriter& out, CSceneCamera* first) {
    out.WriteI32(first != nullptr ? first->CalcSceneCameraNum() : 0);
    for (CSceneCamera* camera = first; camera != nullptr && !out.Failed(); camera = camera->GetNextNode()) {
        out.WriteU64(camera->m_sceneCameraID);
        out.WriteU8(camera->m_monopolistic);
        out.WriteU8(camera->m_selected);
        WriteXYZ(out, *camera->GetPosition());
        WriteMatrixAsDoubles(out, *camera->GetMatrix());
        out.WriteFloat(camera->m_actionRadius);
        out.WriteI32(camera->m_cameraKind);
        out.WriteFloat(camera->m_startFov);
        out.WriteFloat(camera->m_endFov);
        out.WriteI32(camera->m_fovDuration);
        out.WriteI32(camera->m_timeLimit);
        out.WriteI32(camera->m_slowMotion);
        out.WriteI32(camera->m_slowMotionDuration);
        out.WriteI32(camera->m_slowMotionDelay);
        out.WriteI32(camera->m_storedValue);
        out.WriteU64(camera->m_movingLineID);
        out.WriteFloat(camera->m_movementSpeed);
        out.WriteI32(camera->m_movementNoise);
        out.WriteFloat(camera->m_noiseAmplitude);
        // The camera keeps the period as an integer; the files as a float.
        out.WriteFloat(static_cast<float>(camera->m_noisePeriod));
        out.WriteI32(camera->m_movementWithCar);
        out.WriteI32(camera->m_movementByLine);
        out.WriteFloat(camera->m_timeAcceleration);
        out.WriteZeros(21 * 4);
    }
}

bool WriteWorldLightRecord(CBinaryWriter& out, const SWorldLight& light) {
    out.WriteU8(light.Type);
    WriteFloats(out, light.Diffuse);
    WriteFloats(out, light.Ambient);
    WriteFloats(out, light.Specular);
    WriteFloats(out, light.Position);
    WriteFloats(out, light.Direction);
    // The order in this list is the order in the file.
    for (float term : {light.Range, light.Falloff, light.Attenuation0, light.Attenuation1, light.Attenuation2,
                       light.Theta, light.Phi}) {
        out.WriteFloat(term);
    }
    return !out.Failed();
}

// The track header layout differs in two places: it holds 5 spray textures instead of 1, and the
// spray lifetime comes before the two sound flags instead of after them.
bool WriteTireTraceRecord(CBinaryWriter& out, const STireTraceWheelSpray& r, ERecordFieldOrder order) {
    const bool header = order == ERecordFieldOrder::TrackHeader;
    out.WriteU8(r.tireTraceEnabled);
    out.WriteU8(r.tireTraceOnMotion);
    out.WriteString16(r.tireTraceTexture);
    out.WriteU8(r.wheelSprayEnabled);
    out.WriteU8(r.wheelSprayOnMotion);
    const int sprayTextures = header ? 5 : 1;
    for (int i = 0; i < sprayTextures; ++i) out.WriteString16(r.wheelSprayTextures[i]);
    out.WriteFloat(r.sprayRadiusOnMotion);
    out.WriteFloat(r.sprayRadiusOnSkid);
    out.WriteI32(r.sprayIntensityOnMotion);
    out.WriteI32(r.sprayIntensityOnSkid);
    if (header) out.WriteI32(r.sprayLifetime);
    out.WriteU8(r.soundOnMotion);
    out.WriteU8(r.soundOnSkid);
    if (!header) out.WriteI32(r.sprayLifetime);
    out.WriteString16(r.wheelSolidParticleTexture);
    return out.WriteZeros(2 + 6 * 4);
}

// Both layouts hold the same 30 four-byte values, 19 floats, the glare type, 3 floats and a tail
// of 7, so a record written in the wrong order has the right length and can't be told by its size.
bool WriteHDRSettingsRecord(CBinaryWriter& out, const SHDRSettings& h, ERecordFieldOrder order) {
    for (float value : {h.Key, h.IntensityRed, h.IntensityGreen, h.IntensityBlue, h.HDRSpare1, h.HDRSpare2,
                        h.HDRSpare3, h.HDRSpare4, h.HDRSpare5, h.HDRSpare6, h.HDRSpare7, h.HDRSpare8, h.HDRSpare9,
                        h.HDRSpare10, h.HDRSpare11, h.HDRSpare12, h.HDRSpare13, h.HDRSpare14, h.HDRSpare15}) {
        out.WriteFloat(value);
    }
    out.WriteI32(h.GlareType);
    for (float value : {h.BloomIntensity, h.GlareIntensity, h.TimeAdaptation}) out.WriteFloat(value);
    // The two tails swap their outer pairs, far lighting and bright pass; the emissive colour
    // stays at indices 2 to 4 in both.
    const float environmentTail[] = {h.SkyBoxFarLightingCoeff, h.WaterFarLightingCoeff, h.EmissiveRed,
                                     h.EmissiveGreen,          h.EmissiveBlue,          h.BrightPassSubtraction,
                                     h.BrightPassNormalization};
    const float headerTail[] = {h.BrightPassSubtraction, h.BrightPassNormalization, h.EmissiveRed,
                                h.EmissiveGreen,         h.EmissiveBlue,            h.SkyBoxFarLightingCoeff,
                                h.WaterFarLightingCoeff};
    // A reference to an array keeps the length of 7 that the loop below needs, and stops compiling
    // if either tail gets another length.
    const float(&tail)[7] = order == ERecordFieldOrder::TrackHeader ? headerTail : environmentTail;
    for (float value : tail) out.WriteFloat(value);
    return !out.Failed();
}
