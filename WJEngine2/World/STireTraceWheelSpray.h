// What the car's wheels leave on one ground surface: tyre traces, wheel spray
// with its particle textures, radii, intensities and lifetime, and the
// surface sound. The world keeps one record per surface, in the order
// asphalt, wet asphalt, concrete, grass, sand, ice, snow, cross-country,
// dirt. The editor only keeps, edits, stores and exports these settings.
#pragma once

#include <cstdint>

struct STireTraceWheelSpray {
    static constexpr int kNameSize = 260;

    // Every byte, name and number 0.
    STireTraceWheelSpray();

    // Copy the name into its field (at most 259 characters are kept); a null
    // name changes nothing.
    void SetTireTraceTexture(const char* name);
    void SetWheelSprayFade0Texture(const char* name);
    void SetWheelSprayFade25Texture(const char* name);
    void SetWheelSprayFade50Texture(const char* name);
    void SetWheelSprayFade75Texture(const char* name);
    void SetWheelSprayFade100Texture(const char* name);
    void SetWheelSolidParticleTexture(const char* name);

    std::uint8_t tireTraceEnabled;
    // 0: traces on skid or slip; 1: traces while moving.
    std::uint8_t tireTraceOnMotion;
    char tireTraceTexture[kNameSize];
    std::uint8_t wheelSprayEnabled;
    // 0: spray on skid or slip; 1: spray while moving.
    std::uint8_t wheelSprayOnMotion;
    // Fade 0, 25, 50, 75 and 100; the dialog edits only fade 0.
    char wheelSprayTextures[5][kNameSize];
    char wheelSolidParticleTexture[kNameSize];
    float sprayRadiusOnMotion;
    float sprayRadiusOnSkid;
    std::int32_t sprayIntensityOnMotion;
    std::int32_t sprayIntensityOnSkid;
    std::int32_t sprayLifetime;  // milliseconds
    std::uint8_t soundOnMotion;
    std::uint8_t soundOnSkid;
};
