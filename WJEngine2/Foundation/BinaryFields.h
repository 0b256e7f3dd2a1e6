// Fields that many records store the same way, written once on top of
// CBinaryReader and CBinaryWriter: three floats (x, y, z) of a point or a
// vector, an array of floats, a matrix as sixteen floats or sixteen doubles,
// and a text in lower case.
#pragma once

#include <cstddef>

#include "WJEngine2/Foundation/BinaryStream.h"
#include "WJEngine2/Foundation/CMatrix4.h"

// x, y and z as floats; V is any type with float members x, y and z
// (CSpaceVertex, CVector3).
template <class V>
void WriteXYZ(CBinaryWriter& out, const V& v) {
    out.WriteFloat(v.x);
    out.WriteFloat(v.y);
    out.WriteFloat(v.z);
}

template <class V>
void ReadXYZ(CBinaryReader& in, V* v) {
    v->x = in.ReadFloat();
    v->y = in.ReadFloat();
    v->z = in.ReadFloat();
}

// The floats of the array in order (a colour, a position, ...).
template <std::size_t N>
void WriteFloats(CBinaryWriter& out, const float (&values)[N]) {
    for (float value : values) out.WriteFloat(value);
}

template <std::size_t N>
void ReadFloats(CBinaryReader& in, float (&values)[N]) {
    for (float& value : values) value = in.ReadFloat();
}

// The sixteen elements in order, each as a float.
void WriteMatrixAsFloats(CBinaryWriter& out, const CMatrix4& matrix);
void ReadMatrixFromFloats(CBinaryReader& in, CMatrix4* matrix);

// The sixteen elements in order, each as a double.
void WriteMatrixAsDoubles(CBinaryWriter& out, const CMatrix4& matrix);
void ReadMatrixFromDoubles(CBinaryReader& in, CMatrix4* matrix);

// The text in lower case ('A' to 'Z' only) as a str16; a null text is written
// as an empty one. The text itself is left as it is. A text longer than 65535
// characters fails the writer and writes nothing.
void WriteLowerString16(CBinaryWriter& out, const char* text);
