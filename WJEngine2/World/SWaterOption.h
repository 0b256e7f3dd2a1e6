// The look of the sea water for one shading technique: colour, waves,
// Fresnel terms and the mesh of the sea surface. The water manager edits the
// first three of the world's six records ("technique1.1", "technique2.0
// CubeMap Reflection", "technique2.0 2DRealTimeReflection"); the sea-water
// rebuild and the renderer's water pass read them.
#pragma once

#include <cstdint>

struct SWaterOption {
    static constexpr int kNameSize = 260;

    // The record defaults; the world gives options 0 to 2 its own values.
    SWaterOption() = default;

    float Red = 0.12f;  // 0 to 1
    float Green = 0.31f;
    float Blue = 0.45f;
    float Alpha = 0.85f;
    float WaveHeight = 1.0f;
    float WaveFrequency = 0.4f;
    float FresnelPow = 3.0f;
    float FresnelPart = 0.5f;
    float Specular = 0.2f;  // pixel shader 1.1 only
    // Stored with the record; nothing sets it.
    char Name[kNameSize] = {};
    std::int32_t AroundSegNum = 20;
    float WidthTexU = 32.0f;
    std::int32_t AlongSegNum = 23;
    float HeightTexV = 32.0f;
    float ReflOffset2D = 0.1f;  // pixel shader 2.0, technique 2 only
};
