// Translation of Direct3D 9 shader tokens (ShaderTokens.h: vs_1_1, vs_2_0,
// ps_1_1 to ps_1_4, ps_2_0) into the GLSL body the device compiles between
// its prelude and its epilogue (the contract is written out in d3d9.h under
// "Programmable shaders"). In short:
//   vertex  inputs "layout(location = L) in vec4 v#" with L the device's
//           attribute location of the register's dcl usage (a usage the device
//           does not feed reads (0, 0, 0, 1)); c#, i#, b# are the prelude's
//           wj_vc, wj_vi, wj_vb; oD# write wj_Color# (clamped to 0..1 on
//           return), oT# wj_TexCoord#, oFog wj_Fog, oPts wj_PointSize; the
//           body defines "vec4 wj_VertexMain()" returning oPos.
//   pixel   v# read wj_Color# clamped to 0..1, t# wj_TexCoord#, c# wj_pc
//           (clamped to -1..1 in ps_1_x, as Direct3D does); sampler / stage N
//           is "layout(binding = N) uniform sampler2D wj_s<N>" (samplerCube
//           for a cube: from the dcl in ps_2_0, from the cube mask of the draw
//           in ps_1_x); the body defines "vec4 wj_PixelMain()" returning oC0
//           (r0 in ps_1_x) and writes gl_FragDepth when the shader writes
//           depth (oDepth, texdepth, texm3x2depth).
// A def in the shader wins over the constant register, as in Direct3D.
// Everything the body declares besides v#, r#, wj_s#, a0 and aL starts with
// "wjt_". Bump-mapping matrices of texbem/texbeml/bem are the uniforms
// "vec4 wjt_BumpMat[8]" (00, 01, 10, 11) and "vec2 wjt_BumpLum[8]" (scale,
// offset), 0 unless the device sets them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace shaderglsl {

constexpr int kMaxSamplers = 16;

struct VertexInput {
    std::uint32_t reg;  // v#
    std::uint32_t usage;
    std::uint32_t usageIndex;
};

// A shader's token stream, read and checked.
struct ParsedShader {
    bool pixel = false;
    unsigned major = 0, minor = 0;
    std::vector<std::uint32_t> tokens;                  // version to end token, copied
    std::vector<VertexInput> inputs;                    // dcl of a vertex shader
    std::uint32_t declaredSamplers[kMaxSamplers] = {};  // ps_2_0: D3DSTT_* of dcl_*, 0 when undeclared
    std::uint32_t usedSamplers = 0;                     // bit N: stage / sampler N is sampled
};

// Reads tokens up to and including the end token; at most maxTokens are
// looked at. False with a reason for a stream that is not a valid shader of
// the supported versions (including what only a translation finds: unbalanced
// flow control, calls of missing labels, registers out of range).
bool ParseTokens(const std::uint32_t* tokens, std::size_t maxTokens, ParsedShader& shader, std::string& error);

// Where the device feeds a vertex element of a usage and usage index; -1 when
// it does not. Installed by the device layer; without one, POSITION0 0,
// BLENDWEIGHT0 1, NORMAL0 2, COLOR0 3, COLOR1 4, PSIZE0 5, TANGENT0 6,
// BINORMAL0 7, TEXCOORD0..7 8..15.
using AttributeLocationFunction = int (*)(std::uint8_t usage, std::uint8_t usageIndex);
void SetAttributeLocationFunction(AttributeLocationFunction function);

bool TranslateVertexShader(const ParsedShader& shader, std::string& glsl, std::string& error);
// cubeMask: bit N set when a cube texture is bound on unit N (used by ps_1_x,
// whose shaders do not declare sampler types).
bool TranslatePixelShader(const ParsedShader& shader, std::uint32_t cubeMask, std::string& glsl, std::string& error);

// Both in one call, in the form of the device's translator hook: tokens from
// the version token to the end token, the stage by pixel.
bool Translate(bool pixel, const std::uint32_t* tokens, std::uint32_t cubeMask, std::string* glsl, std::string* error);

// Makes Translate the devices' shader translator (wjd3d::SetShaderTranslator)
// unless another one is installed, and uses the devices' attribute locations.
// Direct3DCreate9 calls it.
void InstallForDevices();

}  // namespace shaderglsl
