// Bump-map material pass, HDR, one texture: light and eye in tangent space.
// Layout code 8: v0 position, v1 normal, v2 main texture coordinates, v3 bump
// map coordinates, v4 the tangent (stream 1).
// Lights in the object's own coordinates (the pass hands no world matrix).
// Reads c0-c3: world x view x projection, one column a register; c4 eye, c5
// light position, c6 attenuation, c7 range.
// Set by the pass but not read: c8 (0, 1, 0, 0).
// Writes oT0-oT1 the coordinates, oT4 (and oT5-oT7) as light_vertex.inc says.
vs_1_1
dcl_position v0
dcl_normal v1
dcl_texcoord0 v2
dcl_texcoord1 v3
dcl_texcoord2 v4
#define EYE c4
#define LIGHT c5
#define ATTEN c6
#define RANGE c7
#define TANGENT v4
m4x4 oPos, v0, c0
mov oT0, v2
mov oT1, v3
#include "light_vertex.inc"
