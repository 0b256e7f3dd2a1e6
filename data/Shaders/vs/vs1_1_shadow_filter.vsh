// Averaging pass, four textures: a full-target quad.
// Layout code 2: v0 position (clip coordinates, w = 1), v1-v4 the
// coordinates of textures 0 to 3.
// Reads no constant register.
vs_1_1
dcl_position v0
dcl_texcoord0 v1
dcl_texcoord1 v2
dcl_texcoord2 v3
dcl_texcoord3 v4
mov oPos, v0
mov oT0, v1
mov oT1, v2
mov oT2, v3
mov oT3, v4
