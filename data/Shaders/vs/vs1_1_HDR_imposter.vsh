// Imposter pass, HDR: the imposter quad with the lighting of one point
// light for the pixel shader (its specular term is not used).
// Layout code 14: v0 position, v1 normal, v2 picture coordinates.
// Lights in the object's own coordinates (the pass hands no world matrix).
// Reads c0-c3: world x view x projection, one column a register; c8 eye, c9
// light position, c10 attenuation, c11 range.
// Set by the pass but not read: c4-c7 world x view, c12 (1, 0, 0, 0).
// Writes oT0 the coordinates, oT4 as light_vertex.inc says.
vs_1_1
dcl_position v0
dcl_normal v1
dcl_texcoord0 v2
#define EYE c8
#define LIGHT c9
#define ATTEN c10
#define RANGE c11
m4x4 oPos, v0, c0
mov oT0, v2
#include "light_vertex.inc"
