/*
 * Passes matrices and lower-case text through the binary reader and writer one element at a time,
 * leaving errors to the stream's own failed state.
 */
#include "WJEngine2/Foundation/BinaryFields.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

void WriteMatrixAsFloats(CBinaryWriter& out, const CMatrix4& matrix) {
    // Narrowing to float can lose low digits, so a matrix read back may differ slightly.
    for (double value : matrix.m) out.WriteFloat(static_cast<float>(value));
}

void ReadMatrixFromFloats(CBinaryReader& in, CMatrix4* matrix) {
    for (double& value : matrix->m) value = in.ReadFloat();
}

void WriteMatrixAsDoubles(CBinaryWriter& out, const CMatrix4& matrix) {
    for (double value : matrix.m) out.WriteDouble(value);
}

void ReadMatrixFromDoubles(CBinaryReader& in, CMatrix4* matrix) {
    for (double& value : matrix->m) value = in.ReadDouble();
}

void WriteLowerString16(CBinaryWriter& out, const char* text) {
    const std::size_t length = text != nullptr ? std::strlen(text) : 0;
    if (length > 0xFFFF) {
        out.SetFailed();
        return;
    }
    out.WriteU16(static_cast<std::uint16_t>(length));
    for (std::size_t i = 0; i < length; ++i) {
        char c = text[i];
        // The plain range test does not depend on the C locale, and bytes outside 'A' to 'Z' pass
        // through unchanged.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        out.WriteU8(static_cast<std::uint8_t>(c));
    }
}
