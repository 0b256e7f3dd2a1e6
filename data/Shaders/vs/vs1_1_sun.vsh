// Sun disc: the sun sphere placed by the pass, with s = max(-N.D, 0) in oT0
// (N the sphere's normal, D the sun direction from the world origin), 1 at
// the centre of the disc seen from the origin and 0 at its rim.
// Layout code 15: v0 position, v1 normal, v2 texture coordinates (not read).
// Reads c0-c3: sun matrix x view x projection, one column a register; c4 the
// sun direction; c5 (1, 0, 0, 0).
vs_1_1
dcl_position v0
dcl_normal v1
dcl_texcoord0 v2
m4x4 oPos, v0, c0
dp3 r0.w, v1, v1
rsq r0.w, r0.w
mul r0.xyz, v1, r0.w
dp3 r0.x, r0, c4
max r0.x, -r0.x, c5.y
mov oT0, r0.x
