// The world's HDR settings (sky box and sun manager, group "HDR Sun"): the
// key, glare and bloom of the post-processing chain, the sun's emissive
// colour and intensity, and spare values that only the environment file
// carries. The record checks no value; the dialog keeps to its ranges.
#pragma once

#include <cstdint>

struct SHDRSettings {
    // Calls InitHDRSunSettings.
    SHDRSettings();

    // Every field to its default ("Default" of the sky box and sun manager).
    void InitHDRSunSettings();

    float Key;  // 0 to 1
    // 0 "Disable", 1 "Camera", 2 "Natural", 3 "CheapLens", 4 "CrossScreen",
    // 5 "CrossScreenSpectral", 6 "SnowCross", 7 "SnowCrossSpectral",
    // 8 "SunnyCross", 9 "SunnyCrossSpectral", 10 "VerticalCinema",
    // 11 "HorizontalCinema".
    std::int32_t GlareType;
    float BloomIntensity;
    float GlareIntensity;
    float BrightPassSubtraction;
    float BrightPassNormalization;
    float EmissiveRed;
    float EmissiveGreen;
    float EmissiveBlue;
    float IntensityRed;
    float IntensityGreen;
    float IntensityBlue;
    float HDRSpare1;
    float HDRSpare2;
    float HDRSpare3;
    float HDRSpare4;
    float HDRSpare5;
    float HDRSpare6;
    float HDRSpare7;
    float HDRSpare8;
    float HDRSpare9;
    float HDRSpare10;
    float HDRSpare11;
    float HDRSpare12;
    float HDRSpare13;
    float HDRSpare14;
    float HDRSpare15;
    float HDRSpare16;
    float HDRSpare17;
    float HDRSpare18;
    float TimeAdaptation;
    float SkyBoxFarLightingCoeff;
    float WaterFarLightingCoeff;
};
