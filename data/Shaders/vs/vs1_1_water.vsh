// Sea water, technique 1.1. Waves: the vertex rises by
//   height x cos(2 pi f), f = frac((freq (x + z) + phase) / 2 pi) - 1/2
// (that is -height x cos(freq (x + z) + phase)), the cosine from the series
// of c21 and c22 over f in -1/2..1/2, x and z the object's own. The wave
// normal map's coordinates are the layer-0 ones x 20 scrolled by c17 x the
// phase. oT3 = the reflected eye ray and oD0 = the Fresnel term
// part + (1 - part)(1 - max(N.V, 0))^power, both in world coordinates (the
// vertex normal, waves not bent).
// Layout code 11: v0 position, v1 normal, v2 texture coordinates, v3 the
// tangent (stream 1; not read).
// Reads c0-c3 world x view x projection, c8-c11 world (one column a
// register), c15 eye, c16 (phase, height, frequency, 0), c17 scroll,
// c18 Fresnel (power, part), c19.y (20), c20.y (0.5), c21, c22 (series,
// c22.w = 1 / 2 pi). Set by the pass but not read: c4-c7 world x view,
// c12-c14 the identity rows.
vs_1_1
dcl_position v0
dcl_normal v1
dcl_texcoord0 v2
dcl_texcoord1 v3
def c95, 1, 0, 0, 0
add r1.x, v0.x, v0.z
mul r1.x, r1.x, c16.z
add r1.x, r1.x, c16.x
mul r1.x, r1.x, c22.w
frc r1.xy, r1.x
sub r1.x, r1.x, c20.y
mul r2.x, r1.x, r1.x
mul r2.y, r2.x, c21.x
add r2.y, r2.y, c21.y
mad r2.y, r2.y, r2.x, c21.z
mad r2.y, r2.y, r2.x, c21.w
mad r2.y, r2.y, r2.x, c22.x
mad r2.y, r2.y, r2.x, c22.y
mov r0, v0
mad r0.y, r2.y, c16.y, r0.y
m4x4 oPos, r0, c0
mul r3.xy, v2, c19.y
mov r4.x, c16.x
mad oT0.xy, c17, r4.x, r3
m4x4 r5, r0, c8
m3x3 r6.xyz, v1, c8
dp3 r6.w, r6, r6
rsq r6.w, r6.w
mul r6.xyz, r6, r6.w
sub r7.xyz, c15, r5
dp3 r7.w, r7, r7
rsq r7.w, r7.w
mul r7.xyz, r7, r7.w
dp3 r8.x, r6, r7
add r8.y, r8.x, r8.x
mad oT3.xyz, r6, r8.y, -r7
max r8.x, r8.x, c95.y
sub r9.y, c95.x, r8.x
mov r9.x, c95.x
mov r9.w, c18.x
lit r10, r9
sub r8.z, c95.x, r10.z
mul r8.z, r8.z, c18.y
add oD0, r8.z, r10.z
