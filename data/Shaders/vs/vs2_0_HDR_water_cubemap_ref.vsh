// Sea water, cube-map technique: the sea-water polygons and surface 1, HDR
// (the light pulled in to 0.85 x far by the pass).
// Layout code 11: v0 position, v1 normal, v2 texture coordinates, v3 the
// tangent (stream 1). Lights in world coordinates.
// Reads c0-c3 world x view x projection, c8-c11 world (one column a
// register), c12 eye, c13 light position, c14 attenuation, c15 range,
// c16 Fresnel (power, part), c17 (phase, 20.5, 1.25, 0), c18 and c19 scrolls.
// Set by the pass but not read: c4-c7 world x view, c20 (1, 0, 0.5, 0).
vs_2_0
#define EYE c12
#define LIGHT c13
#define ATTEN c14
#define RANGE c15
#define FRESNEL c16
#define PHASE c17
#define SCROLL1 c18
#define SCROLL2 c19
#include "water_vertex.inc"
