// Translation of Direct3D 9 shader tokens (ShaderTokens.h: vs_1_1, vs_2_0,
// ps_1_1 to ps_1_4, ps_2_0) into GLSL 4.50 for the GL program of a device.
//
// Interface of the generated GLSL (the device binds to these names):
//   vertex inputs   register v# is "layout(location = #) in vec4 v#"; the
//                   declaration table (VertexInputs) tells the device which
//                   usage and usage index each register wants, so the vertex
//                   declaration's element of that usage feeds location #.
//   constants       vertex: "uniform vec4 wj_VC[256]", "uniform ivec4 wj_VI[16]",
//                   "uniform int wj_VB[16]"; pixel: "uniform vec4 wj_PC[32]"
//                   (the c, i and b registers; a def in the shader wins over
//                   the uniform, as in Direct3D). ps_1_x reads c# clamped to
//                   -1..1, as Direct3D does.
//   samplers        sampler register / texture stage N is
//                   "layout(binding = N) uniform <type> wj_S<N>", texture unit N.
//   bump mapping    "uniform vec4 wj_BumpMat[8]" (00, 01, 10, 11 of each stage)
//                   and "uniform vec2 wj_BumpLum[8]" (luminance scale, offset).
//   varyings        vertex outputs / pixel inputs "wj_Color0", "wj_Color1"
//                   (diffuse, specular; clamped 0..1), "wj_TexCoord0".."7",
//                   "wj_Fog" (float); a fixed-function stage on the other side
//                   must use the same names.
//   pixel output    "layout(location = N) out vec4 wj_FragColorN" (oC#; r0 in
//                   ps_1_x); oDepth goes to gl_FragDepth.
//   position        oPos goes to gl_Position, then the caller's positionFixup
//                   statements run (clip-space conventions of the device).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace shaderglsl {

// What a sampler is bound to when the program is made: ps_1_x declares no
// sampler types, and a depth texture needs a comparison sampler.
enum class SamplerKind : std::uint8_t { Texture2D, Cube, Volume, Shadow2D };

constexpr int kMaxSamplers = 16;

struct VertexInput {
    std::uint32_t reg;         // v#
    std::uint32_t usage;       // D3DDECLUSAGE_*
    std::uint32_t usageIndex;
};

// A shader's token stream, read and checked.
struct ParsedShader {
    bool pixel = false;
    unsigned major = 0, minor = 0;
    std::vector<std::uint32_t> tokens;        // version to end token, copied
    std::vector<VertexInput> inputs;          // vertex shaders
    std::uint32_t declaredSamplers[kMaxSamplers] = {};  // ps_2_0: D3DSTT_* of dcl_*, 0 when undeclared
    std::uint32_t usedSamplers = 0;           // bit N: stage / sampler N is sampled
};

// Reads tokens up to and including the end token; at most maxTokens are
// looked at (the stream has no length of its own). False with a reason for a
// stream that is not a valid shader of the supported versions.
bool ParseTokens(const std::uint32_t* tokens, std::size_t maxTokens, ParsedShader& shader, std::string& error);

struct Options {
    // Statements appended after "gl_Position = oPos;" in vertex shaders.
    std::string positionFixup;
};

struct PixelSetup {
    SamplerKind kinds[kMaxSamplers] = {};
    // ps_1_1 to ps_1_3: the stage's texture coordinates are projected (divided by w).
    bool projected[kMaxSamplers] = {};
};

bool TranslateVertexShader(const ParsedShader& shader, const Options& options, std::string& glsl, std::string& error);
bool TranslatePixelShader(const ParsedShader& shader, const PixelSetup& setup, const Options& options,
                          std::string& glsl, std::string& error);

}  // namespace shaderglsl
