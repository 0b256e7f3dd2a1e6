// HDR chain, full-screen passes: the system quad, already in clip
// coordinates (z 0), covers the target; its texture coordinates are
// scaled and moved by the UV constants: oT0 = v2 x c1 + c0.
// Layout code 15: v0 position, v1 normal (not read), v2 texture coordinates.
// Reads c0 the UV offset, c1 the UV scale (the identity UV constants:
// (0, 0, 0, 0) and (1, 1, 0, 0)).
// Writes oPos = (v0.xyz, 1), oT0.
vs_2_0
dcl_position v0
dcl_normal v1
dcl_texcoord0 v2
mov oPos, v0
mov r0, c0
mad oT0, v2, c1, r0
