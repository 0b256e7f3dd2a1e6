// The lighting channels as the lighting dialogs number them: 0 "Ambient",
// 1 "Diffuse", 2 "Specular", 3 "Emmision", 4 "HDRAmbient", 5 "HDRDiffuse",
// 6 "HDRSpecular", 7 "HDREmissive". Plain channels hold 0 to 1, the HDR ones
// go up to 65504, the largest half-precision float.
#pragma once

#include "WJEngine2/World/SWorldMaterial.h"

inline constexpr int kLightingChannelNum = 8;
inline constexpr float kHDRColourMaximum = 65504.0f;

// The channel's colour (red, green, blue, alpha) in the record; null for a
// channel outside 0 to 7.
inline float* LightingChannelColour(SWorldMaterial& record, int channel) {
    switch (channel) {
        case 0: return record.Ambient;
        case 1: return record.Diffuse;
        case 2: return record.Specular;
        case 3: return record.Emissive;
        case 4: return record.HDRAmbient;
        case 5: return record.HDRDiffuse;
        case 6: return record.HDRSpecular;
        case 7: return record.HDREmissive;
        default: return nullptr;
    }
}

// The largest value of the channel: 1 for the plain channels, 65504 for the
// HDR ones.
inline float LightingChannelMaximum(int channel) { return channel >= 4 ? kHDRColourMaximum : 1.0f; }
