// Shadow-map material pass, models 2.0 and 1.x: the whole
// fixed-function lighting per vertex, also as colours for the 1.x pixel
// shader.
// Layout code 12: v0 position, v1 normal, v2 main texture coordinates, v3
// shadow map coordinates.
// Lights in the object's own coordinates (the pass hands no world matrix).
// Reads c0-c3: world x view x projection, one column a register; c4 eye, c5
// light position, c6 attenuation, c7 range, c8 power.
// Set by the pass but not read: c9 (0, 1, 0.5, 0).
// Writes oT0-oT1 the coordinates, oT4 (and oT5-oT7) as light_vertex.inc says.
vs_1_1
dcl_position v0
dcl_normal v1
dcl_texcoord0 v2
dcl_texcoord1 v3
#define EYE c4
#define LIGHT c5
#define ATTEN c6
#define RANGE c7
#define VPOWER c8
#define COLOUR_OUT 1
m4x4 oPos, v0, c0
mov oT0, v2
mov oT1, v3
#include "light_vertex.inc"
