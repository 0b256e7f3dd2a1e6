// Depth shadow projection pass: a receiver laid out in its grid's shadow
// map, with its light depth.
// Layout code 5: v0 position (world), v1 (in the normal element) the
// light-map position (2u - 1, 1 - 2v, 0), v2 the light-map coordinates.
// Reads c0-c3: M x texture bias and c4-c7: M, M = light view x light
// projection, one column a register.
// Writes the light-map position as the clip position, in oT0 the position in
// the depth picture (divided by w) and in oT1 the light depth z / w, the
// value the depth frustum pass stored.
vs_1_1
dcl_position v0
dcl_normal v1
dcl_texcoord0 v2
def c8, 0, 0, 0, 1
#include "shadow_transform.inc"
mov oT0, r1
m4x4 r3, v0, c4
rcp r3.w, r3.w
mul r3.z, r3.z, r3.w
mov oT1, r3.z
mov r2, c8
mov r2.xy, v1
mov oPos, r2
