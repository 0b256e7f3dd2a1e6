// Car sub-pass, HDR: the car objects lit in world coordinates with the whole
// lighting per vertex, the reflected eye ray and the Fresnel term.
// Layout code 14: v0 position, v1 normal, v2 main texture coordinates.
// Lights in world coordinates (world matrix in c4-c7).
// Reads c0-c3: world x view x projection, one column a register; c4-c7 world,
// c12 eye, c13 light position, c14 attenuation, c15 range, c16 power, c17
// Fresnel (power, part).
// Set by the pass but not read: c8-c11 world x view, c18 (0, 1, 0.5, 2).
// Writes oT0-oT0 the coordinates, oT4 (and oT5-oT7) as light_vertex.inc says.
vs_1_1
dcl_position v0
dcl_normal v1
dcl_texcoord0 v2
#define WORLD c4
#define EYE c12
#define LIGHT c13
#define ATTEN c14
#define RANGE c15
#define VPOWER c16
#define FRESNEL c17
m4x4 oPos, v0, c0
mov oT0, v2
#include "light_vertex.inc"
