// The world's global light, handed to the render driver's light operation
// while drawing and edited in the "Light" group of the world light
// environment dialog. Colours are red, green, blue, alpha.
#pragma once

#include <cstdint>

struct SWorldLight {
    // Values of Type.
    static constexpr std::uint8_t kPoint = 1;
    static constexpr std::uint8_t kSpot = 2;
    static constexpr std::uint8_t kDirectional = 3;

    std::uint8_t Type = kPoint;
    float Diffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float Ambient[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float Specular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float Position[3] = {100000.0f, 100000.0f, 100000.0f};
    float Direction[3] = {-1.0f, -1.0f, -1.0f};
    float Range = 5000000.0f;
    float Falloff = 0.0f;
    float Attenuation0 = 1.0f;
    float Attenuation1 = 0.0f;
    float Attenuation2 = 0.0f;
    float Theta = 0.0f;
    float Phi = 90.0f;
};
