// Shadow frustum pass: a caster seen from the light.
// Layout code 1: v0 position (world, already scaled about the grid centre
// by the pass), v1 layer-0 texture coordinates.
// Reads c0-c3: light view x light projection, one column a register.
// Writes the clip position and passes the coordinates on in oT0.
vs_1_1
dcl_position v0
dcl_texcoord0 v1
m4x4 oPos, v0, c0
mov oT0, v1
