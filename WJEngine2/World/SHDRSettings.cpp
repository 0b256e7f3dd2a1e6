/*
 * Sets the HDR defaults in one method, which the constructor also runs, so new and reset settings
 * are equal.
 */
#include "WJEngine2/World/SHDRSettings.h"

SHDRSettings::SHDRSettings() { InitHDRSunSettings(); }

// The fields have no initialisers of their own, so one added to the struct must be set here too.
void SHDRSettings::InitHDRSunSettings() {
    Key = 0.38f;
    GlareType = 0;
    BloomIntensity = 1.0f;
    GlareIntensity = 1.0f;
    BrightPassSubtraction = 1.0f;
    BrightPassNormalization = 1.0f;
    EmissiveRed = EmissiveGreen = EmissiveBlue = 1000.0f;
    IntensityRed = IntensityGreen = IntensityBlue = 1000.0f;
    HDRSpare1 = HDRSpare2 = HDRSpare3 = 0.85f;
    HDRSpare4 = HDRSpare5 = HDRSpare6 = HDRSpare7 = HDRSpare8 = HDRSpare9 = HDRSpare10 = 1.0f;
    HDRSpare11 = HDRSpare12 = HDRSpare13 = 0.8f;
    HDRSpare14 = HDRSpare15 = HDRSpare16 = HDRSpare17 = HDRSpare18 = 1.0f;
    TimeAdaptation = 1.0f;
    SkyBoxFarLightingCoeff = 1.0f;
    WaterFarLightingCoeff = 1.0f;
}
