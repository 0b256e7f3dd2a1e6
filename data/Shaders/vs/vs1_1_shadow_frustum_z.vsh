// Depth frustum pass: a caster seen from the light, with its light depth.
// Layout code 1: v0 position (world, scaled about the grid centre), v1
// layer-0 texture coordinates (not used).
// Reads c0-c3: light view x light projection, one column a register. c4
// (0.3, 0, 0, 0), which the pass also sets, is not read.
// Writes the clip position and the light depth z / w in every component of
// oT0.
vs_1_1
dcl_position v0
dcl_texcoord0 v1
#include "shadow_transform.inc"
mov oPos, r0
mov oT0, r1.z
