#include "WJEngine2/World/SWorldMaterial.h"

#include "WJEngine2/Foundation/BinaryStream.h"

namespace {

void WriteFloats(CBinaryWriter& out, const float* values, int count) {
    for (int i = 0; i < count; ++i) out.WriteFloat(values[i]);
}

void ReadFloats(CBinaryReader& in, float* values, int count) {
    for (int i = 0; i < count; ++i) values[i] = in.ReadFloat();
}

// Diffuse, Ambient, Specular, Emissive, then the five coefficients.
void WriteBase(CBinaryWriter& out, const SWorldMaterial& m) {
    WriteFloats(out, m.Diffuse, 4);
    WriteFloats(out, m.Ambient, 4);
    WriteFloats(out, m.Specular, 4);
    WriteFloats(out, m.Emissive, 4);
    out.WriteFloat(m.Power);
    out.WriteFloat(m.ReflectionCoeff);
    out.WriteFloat(m.RefractionCoeff);
    out.WriteFloat(m.FresnelPow);
    out.WriteFloat(m.FresnelPart);
}

void ReadBase(CBinaryReader& in, SWorldMaterial& m) {
    ReadFloats(in, m.Diffuse, 4);
    ReadFloats(in, m.Ambient, 4);
    ReadFloats(in, m.Specular, 4);
    ReadFloats(in, m.Emissive, 4);
    m.Power = in.ReadFloat();
    m.ReflectionCoeff = in.ReadFloat();
    m.RefractionCoeff = in.ReadFloat();
    m.FresnelPow = in.ReadFloat();
    m.FresnelPart = in.ReadFloat();
}

void WriteHDR(CBinaryWriter& out, const SWorldMaterial& m) {
    WriteFloats(out, m.HDRAmbient, 4);
    WriteFloats(out, m.HDRDiffuse, 4);
    WriteFloats(out, m.HDRSpecular, 4);
    WriteFloats(out, m.HDREmissive, 4);
}

void ReadHDR(CBinaryReader& in, SWorldMaterial& m) {
    ReadFloats(in, m.HDRAmbient, 4);
    ReadFloats(in, m.HDRDiffuse, 4);
    ReadFloats(in, m.HDRSpecular, 4);
    ReadFloats(in, m.HDREmissive, 4);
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
    out.WriteI32(1);
    WriteHDR(out, *this);
    return out.WriteZeros((16 + 7) * 4);
}

bool SWorldMaterial::ReadFull(CBinaryReader& in) {
    ReadBase(in, *this);
    if (in.ReadI32() != 0) {
        ReadHDR(in, *this);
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
    return !out.Failed();
}

bool SWorldMaterial::ReadLightingOffsets(CBinaryReader& in) {
    ReadBase(in, *this);
    ReadHDR(in, *this);
    return !in.Failed();
}
