// One glare look of the HDR chain. The chain reads the glare and star
// luminances, the star type and inclination and the chromatic aberration;
// the ghost and afterimage values are carried only.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"

class CGlareDef {
public:
    WJ_CLASS_HEAP(CGlareDef)

    CGlareDef() = default;
    ~CGlareDef() = default;

    float glareLuminance = 0.0f;
    float bloomLuminance = 0.0f;
    float ghostLuminance = 0.0f;
    float ghostDistortion = 0.0f;
    float starLuminance = 0.0f;
    std::int32_t starType = 0;
    float starInclination = 0.0f;  // radians
    float chromaticAberration = 0.0f;
    float afterimageSensitivity = 0.0f;
    float afterimageRatio = 0.0f;
    float afterimageLuminance = 0.0f;
};
