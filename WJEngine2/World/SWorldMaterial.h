// One lighting material of the world's material table (and the table's
// lighting offsets): the colours and coefficients the renderer lights a
// surface with. A plain record of 32-bit floats; a new record is all zero.
//
// Stored forms, all words 32-bit little-endian:
// - full (61 words as written): the four colours Diffuse, Ambient, Specular,
//   Emissive (red, green, blue, alpha each), Power, ReflectionCoeff,
//   RefractionCoeff, FresnelPow, FresnelPart, an HDR block flag (written 1),
//   then, only when the flag is not 0, the four HDR colours and 16 reserved
//   words, and always 7 reserved words. A flag of 0 makes the record 29
//   words long and leaves the HDR colours of the slot as they are.
// - short (45 words): the four colours, the five coefficients, the four HDR
//   colours and 8 reserved words.
// - lighting offsets (37 words): the first 21 words of the full form and
//   the four HDR colours, without flag or reserved words.
// Reserved words are written 0 and skipped on reading. On a short read the
// reader is left failed and the fields it could not read hold 0, so callers
// read into a copy they can drop.
#pragma once

#include <cstdint>

class CBinaryReader;
class CBinaryWriter;

// Stores the four floats in this order at the colour.
void SetRGBA(float* colour, float red, float green, float blue, float alpha);

struct SWorldMaterial {
    float Diffuse[4] = {};
    float Ambient[4] = {};
    float Specular[4] = {};
    float Emissive[4] = {};
    float HDRAmbient[4] = {};
    float HDRDiffuse[4] = {};
    float HDRSpecular[4] = {};
    float HDREmissive[4] = {};
    float Power = 0.0f;
    float ReflectionCoeff = 0.0f;
    float RefractionCoeff = 0.0f;
    float FresnelPow = 0.0f;
    float FresnelPart = 0.0f;

    static constexpr int kFullRecordBytes = 61 * 4;
    // The shortest a full record can be (HDR flag 0).
    static constexpr int kFullRecordMinBytes = 29 * 4;
    static constexpr int kShortRecordBytes = 45 * 4;
    static constexpr int kLightingOffsetsBytes = 37 * 4;

    bool WriteFull(CBinaryWriter& out) const;
    bool ReadFull(CBinaryReader& in);
    bool WriteShort(CBinaryWriter& out) const;
    bool ReadShort(CBinaryReader& in);
    bool WriteLightingOffsets(CBinaryWriter& out) const;
    bool ReadLightingOffsets(CBinaryReader& in);
};
