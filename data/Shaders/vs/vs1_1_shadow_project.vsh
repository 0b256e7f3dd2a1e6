// Shadow projection pass: a receiver laid out in its grid's shadow map.
// Layout code 4: v0 position (world), v1 (in the normal element) the
// light-map position (2u - 1, 1 - 2v, 0), v2 the light-map coordinates.
// Reads c0-c3: T = light view x light projection x texture bias, one column
// a register.
// Writes the light-map position as the clip position, and in oT0 the
// position in the light's picture, already divided by w (the 1.1 pixel
// shader gets no projected lookup).
vs_1_1
dcl_position v0
dcl_normal v1
dcl_texcoord0 v2
def c8, 0, 0, 0, 1
#include "shadow_transform.inc"
mov oT0, r1
mov r2, c8
mov r2.xy, v1
mov oPos, r2
