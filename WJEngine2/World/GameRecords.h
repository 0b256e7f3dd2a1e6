// Records of the game's files written from world elements, shared by the
// files that carry them.
//
// Path line record (53 bytes and 13 per control point, 44 more per point for
// an AI path): uint8 info line, uint8 coloured, uint64 ID, 4 x uint8 colour,
// int32 current point, int32 spare word, int32 selected, int32 line type,
// uint8 AI-path flag, uint8 AI-path number, uint32 AI-path flags, uint8
// monopolistic member, int32 NURBS order, float32 Bezier steepness, int32
// samples per segment, int32 point count, the points (3 x float32 and the
// selected byte), then for an AI path per point uint32 flags, float32
// recommended velocity, 8 x int32 0 and 4 zero bytes.
//
// Game marker record: str16 short description, 3 x float32 position, uint8
// start position, uint8 check point, uint8 race number, uint32 path flags.
//
// Scene-camera records (the environment file and the track header): int32
// count, then per camera uint64 ID, uint8 monopolistic, uint8 selected, 3 x
// float32 position, 16 x float64 matrix, the camera's settings and 84 zero
// bytes. Each file writes its own trailer after them.
//
// World-light record (the environment file, the track header and the older
// exports): uint8 type, 4 x float32 diffuse, ambient and specular colours,
// 3 x float32 position and direction, float32 range, falloff, the three
// attenuations, theta and phi. The track header and the older exports follow
// it with 8 zero bytes; the environment file with its spare settings.
//
// Tyre-trace and wheel-spray record (the environment file and the track
// header): uint8 traces enabled, uint8 traces on motion, str16 trace
// texture, uint8 spray enabled, uint8 spray on motion, the spray textures
// as str16 (the environment file: fade 0 only; the track header: all five),
// float32 spray radius on motion and on skid, int32 spray intensity on
// motion and on skid, then the environment file: uint8 sound on motion and
// on skid, int32 lifetime; the track header: int32 lifetime, uint8 sound on
// motion and on skid; str16 solid particle texture; 26 zero bytes.
//
// HDR settings record (the environment file and the track header): float32
// key, 3 x float32 intensity, 15 x float32 spares, int32 glare type, float32
// bloom intensity, glare intensity and time adaptation, then the environment
// file: sky-box and water far-lighting coefficients, 3 x emissive colour,
// bright-pass subtraction and normalisation; the track header: bright-pass
// subtraction and normalisation, 3 x emissive colour, sky-box and water
// far-lighting coefficients (all float32).
#pragma once

#include <cstdint>

class CBinaryWriter;
class CLine;
class CMarker;
class CSceneCamera;
struct SHDRSettings;
struct STireTraceWheelSpray;
struct SWorldLight;

// The two files that carry the tyre-trace and HDR records, whose field
// orders differ.
enum class ERecordFieldOrder { EnvironmentFile, TrackHeader };

// The whole-line selected word a file carries for the line. A line a tool
// panel holds (its tool mark set) was selected by the panel's pick: that is
// the panel's passing mark, gone with the panel, not a selection of the
// world, so it is written as not selected.
std::int32_t StoredLineSelection(const CLine& line);

// False when a point cannot be had or a write fails. An AI-path point
// without its record is written with a default record (flags 0, 80 km/h);
// the line is not changed.
bool WriteGameLineRecord(CBinaryWriter& out, const CLine& line);
bool WriteGameMarkerRecord(CBinaryWriter& out, const CMarker& marker);

// The count and the records of the camera list from its first camera (null:
// count 0).
void WriteSceneCameraRecords(CBinaryWriter& out, CSceneCamera* first);

// False when a write fails.
bool WriteWorldLightRecord(CBinaryWriter& out, const SWorldLight& light);

// False when a write fails.
bool WriteTireTraceRecord(CBinaryWriter& out, const STireTraceWheelSpray& record, ERecordFieldOrder order);
bool WriteHDRSettingsRecord(CBinaryWriter& out, const SHDRSettings& settings, ERecordFieldOrder order);
