// The families of material kind codes the driver draws alike, and the
// texture-stage set each family sets up. Internal to the driver library (and
// its unit tests).
#pragma once

#include <cstdint>

namespace driver_kinds {

// Codes of one family differ only in surface and side bits. X holds the
// special kinds and every code that is not built in.
enum Family : std::uint8_t {
    kFamilyA, kFamilyB, kFamilyC, kFamilyD, kFamilyE, kFamilyF, kFamilyG, kFamilyH, kFamilyI,
    kFamilyJ, kFamilyK, kFamilyL, kFamilyM, kFamilyN, kFamilyO, kFamilyP, kFamilyQ, kFamilyR,
    kFamilyS, kFamilyT, kFamilyU, kFamilyV, kFamilyW, kFamilyX, kFamilyCount
};

enum StageSet : std::uint8_t {
    kOneTexture, kTwoTexturesLit, kTwoTexturesUnlit, kOneTextureShadow, kTwoTexturesShadow, kNoStages
};

Family FamilyOf(std::uint32_t kind) noexcept;

}  // namespace driver_kinds
