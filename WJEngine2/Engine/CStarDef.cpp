/*
 * Builds the line records of a star pattern, either evenly attenuated by Set or alternating by
 * InitSunnyCross. Both free the old records before storing new values, so a pattern can be set
 * again without leaking. The line count drops to 0 when the allocation fails, so it does not
 * promise records that are absent.
 */
#include "WJEngine2/Engine/CStarDef.h"

#include <numbers>

#include "WJEngine2/Foundation/ErrorLog.h"

namespace {

float DegreesToRadians(double degrees) {
    return static_cast<float>(degrees * std::numbers::pi / 180.0);
}

}  // namespace

CStarDef::~CStarDef() { FreeLines(); }

void CStarDef::FreeLines() {
    EngineFree(lineRecords);
    lineRecords = nullptr;
}

bool CStarDef::Set(std::int32_t type, std::int32_t lineCount, std::int32_t passCount, float length,
                   float attenuationValue, float inclinationRadians, std::uint8_t rotates) {
    FreeLines();
    starType = type;
    lines = lineCount;
    passes = passCount;
    sampleLength = length;
    attenuation = attenuationValue;
    inclination = inclinationRadians;
    rotation = rotates;
    // A pattern without lines is a success and keeps lineRecords null.
    if (lineCount <= 0) return true;
    lineRecords = EngineAllocZeroed<SStarLine>(lineCount);
    if (lineRecords == nullptr) {
        // Without records the pattern has no lines to draw.
        lines = 0;
        WJ_LOG_FAILURE("Error: CStarDef :: Set()");
        return false;
    }
    for (std::int32_t i = 0; i < lineCount; ++i) {
        lineRecords[i].passes = passCount;
        lineRecords[i].sampleLength = length;
        lineRecords[i].attenuation = attenuationValue;
        lineRecords[i].inclination = DegreesToRadians(static_cast<double>(i) * (360.0 / lineCount));
    }
    return true;
}

bool CStarDef::InitSunnyCross(std::int32_t type, float length, float oddAttenuation, float evenAttenuation,
                              float inclinationRadians) {
    FreeLines();
    starType = type;
    lines = 8;
    // Passes and attenuation stay 0 for the pattern, as the real values are in the line records.
    passes = 0;
    sampleLength = length;
    attenuation = 0.0f;
    inclination = inclinationRadians;
    rotation = 0;
    lineRecords = EngineAllocZeroed<SStarLine>(8);
    if (lineRecords == nullptr) {
        lines = 0;
        WJ_LOG_FAILURE("Error: CStarDef :: InitSunnyCross()");
        return false;
    }
    for (std::int32_t i = 0; i < 8; ++i) {
        lineRecords[i].passes = 3;
        lineRecords[i].sampleLength = length;
        lineRecords[i].attenuation = (i % 2 == 1) ? oddAttenuation : evenAttenuation;
        lineRecords[i].inclination = DegreesToRadians(45.0 * i);
    }
    return true;
}
