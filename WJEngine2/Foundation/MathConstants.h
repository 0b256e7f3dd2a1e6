// The shared maths constants. All derive from pi as a single-precision float
// (3.14159274), so the degree factors are the float ones every conversion of
// the engine and the render driver agrees on; the double variants are the same
// single-precision pi carried in double arithmetic. Header-only, so every user
// (the render driver included) has its own identical copies.
#pragma once

constexpr float PiF = 3.14159274f;

// 180 / pi: 57.2957764.
constexpr float RadToDegF = 180.0f / PiF;
// pi * (1 / 180): 0.0174532942.
constexpr float DegToRadF = PiF * (1.0f / 180.0f);
// 180 / pi and pi / 180 in double arithmetic from the single-precision pi.
constexpr double RadToDegD = 180.0 / static_cast<double>(PiF);
constexpr double DegToRadD = static_cast<double>(PiF) / 180.0;
// The tolerance of the geometric comparisons, 0.001 squared: 1.00000011e-06.
constexpr float MathEpsilon = 0.001f * 0.001f;
