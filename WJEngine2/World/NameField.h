// Names kept in fixed fields of the world's records (texture names of the
// water, the sky-box, the particles and the tyre traces).
#pragma once

#include <cstddef>
#include <cstring>

#include "WJEngine2/Foundation/strutil.h"

// Copies at most the field's size less one characters of the name and sets
// the rest of the field to zero, so nothing of a longer name it held stays;
// a null name leaves the field as it is.
template <std::size_t N>
void CopyNameField(char (&field)[N], const char* name) {
    if (name == nullptr) return;
    CopyTextBounded(field, N, name);
    const std::size_t length = std::strlen(field);
    std::memset(field + length, 0, N - length);
}
