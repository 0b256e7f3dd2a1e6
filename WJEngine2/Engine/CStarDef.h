// One star-streak pattern of the HDR chain: a number of lines, each expanded
// in a few passes of eight samples, attenuating along its length.
#pragma once

#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"

// One streak line.
struct SStarLine {
    std::int32_t passes;
    float sampleLength;
    float attenuation;
    float inclination;  // radians
};

class CStarDef {
public:
    WJ_CLASS_HEAP(CStarDef)

    CStarDef() = default;
    ~CStarDef();
    CStarDef(const CStarDef&) = delete;
    CStarDef& operator=(const CStarDef&) = delete;

    // Stores the values; with lines, one line record per line (line i turned
    // by i x 360 / lineCount degrees). False, logged, when the lines cannot be
    // allocated (the values stay stored, no lines).
    bool Set(std::int32_t type, std::int32_t lineCount, std::int32_t passCount, float length,
             float attenuationValue, float inclinationRadians, std::uint8_t rotates);
    // The eight-line pattern whose odd and even lines attenuate differently;
    // line i turned by i x 45 degrees, 3 passes each.
    bool InitSunnyCross(std::int32_t type, float length, float oddAttenuation, float evenAttenuation,
                        float inclinationRadians);

    std::int32_t starType = 0;
    std::int32_t lines = 0;
    std::int32_t passes = 0;
    float sampleLength = 0.0f;
    float attenuation = 0.0f;
    float inclination = 0.0f;  // radians
    std::uint8_t rotation = 0;
    SStarLine* lineRecords = nullptr;  // engine heap

private:
    void FreeLines();
};
