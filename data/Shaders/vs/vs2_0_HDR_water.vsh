// Sea water, two-dimensional technique: surface 2 with the real-time
// reflection and refraction textures, HDR (the light pulled in to 0.85 x far
// by the pass).
// Layout code 11: v0 position, v1 normal, v2 texture coordinates, v3 the
// tangent (stream 1). Lights in world coordinates.
// Reads c0-c3 world x view x projection, c8-c11 world (one column a
// register), c12 eye, c13 light position, c14 attenuation, c15 range,
// c16 Fresnel (power, part), c17 reflection offset, c18 (phase, 20.5, 1.25,
// 0), c19 and c20 scrolls.
// Set by the pass but not read: c4-c7 world x view, c21 (1, 0, 0.5, 0), c22
// (1, -1, 0, 0).
vs_2_0
#define EYE c12
#define LIGHT c13
#define ATTEN c14
#define RANGE c15
#define FRESNEL c16
#define OFFSET c17
#define PHASE c18
#define SCROLL1 c19
#define SCROLL2 c20
#include "water_vertex.inc"
