/*
 * Converts a material to and from its three stored layouts, all built from the same two runs of
 * floats: 21 base words and 16 HDR words. The bytes carry no field names, so a Write method and
 * its Read partner have to call those runs in the same order. Single reads and writes are not
 * checked; each method reports through its last call or the stream's failed state.
 */
#include "WJEngine2/World/SWorldMaterial.h"

#include "WJEngine2/Foundation/BinaryFields.h"
#include "WJEngine2/Foundation/BinaryStream.h"

namespace {

// Diffuse, Ambient, Specular, Emissive, then the five coefficients.
void WriteBase(CBinaryWriter& out, const SWorldMaterial& m) {
    WriteFloats(out, m.Diffuse);
    WriteFloats(out, m.Ambient);
    WriteFloats(out, m.Specular);
    WriteFloats(out, m.Emissive);
    out.WriteFloat(m.Power);
    out.WriteFloat(m.ReflectionCoeff);
    out.WriteFloat(m.RefractionCoeff);
    out.WriteFloat(m.FresnelPow);
    out.WriteFloat(m.FresnelPart);
}

void ReadBase(CBinaryReader& in, SWorldMaterial& m) {
    ReadFloats(in, m.Diffuse);
    ReadFloats(in, m.Ambient);
    ReadFloats(in, m.Specular);
    ReadFloats(in, m.Emissive);
    m.Power = in.ReadFloat();
    m.ReflectionCoeff = in.ReadFloat();
    m.RefractionCoeff = in.ReadFloat();
    m.FresnelPow = in.ReadFloat();
    m.FresnelPart = in.ReadFloat();
}

void WriteHDR(CBinaryWriter& out, const SWorldMaterial& m) {
    WriteFloats(out, m.HDRAmbient);
    WriteFloats(out, m.HDRDiffuse);
    WriteFloats(out, m.HDRSpecular);
    WriteFloats(out, m.HDREmissive);
}

void ReadHDR(CBinaryReader& in, SWorldMaterial& m) {
    ReadFloats(in, m.HDRAmbient);
    ReadFloats(in, m.HDRDiffuse);
    ReadFloats(in, m.HDRSpecular);
    ReadFloats(in, m.HDREmissive);
}

}  // namespace

void SetRGBA(float* colour, float red, float green, float blue, float alpha) {
    colour[0] = red;
    colour[1] = green;
    colour[2] = blue;
    colour[3] = alpha;
}

bool SWorldMaterial::WriteFull(CBinaryWriter& out) const {
    WriteBase(out, *this);
    // 21 base words, this flag, 16 HDR words and 16 + 7 zero words make the 61 of
    // kFullRecordBytes.
    out.WriteI32(1);
    WriteHDR(out, *this);
    return out.WriteZeros((16 + 7) * 4);
}

bool SWorldMaterial::ReadFull(CBinaryReader& in) {
    ReadBase(in, *this);
    if (in.ReadI32() != 0) {
        ReadHDR(in, *this);
        // These 16 words belong to the HDR block and are absent with it, so they are skipped apart
        // from the last 7.
        in.Skip(16 * 4);
    }
    return in.Skip(7 * 4);
}

bool SWorldMaterial::WriteShort(CBinaryWriter& out) const {
    WriteBase(out, *this);
    WriteHDR(out, *this);
    return out.WriteZeros(8 * 4);
}

bool SWorldMaterial::ReadShort(CBinaryReader& in) {
    ReadBase(in, *this);
    ReadHDR(in, *this);
    return in.Skip(8 * 4);
}

bool SWorldMaterial::WriteLightingOffsets(CBinaryWriter& out) const {
    WriteBase(out, *this);
    WriteHDR(out, *this);
    // No reserved words end this form, so the stream itself is asked for the outcome.
    return !out.Failed();
}

bool SWorldMaterial::ReadLightingOffsets(CBinaryReader& in) {
    ReadBase(in, *this);
    ReadHDR(in, *this);
    return !in.Failed();
}
