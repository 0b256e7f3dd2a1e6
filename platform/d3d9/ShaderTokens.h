// The Direct3D 9 shader token format, as the assembler writes it and the
// translator reads it. A shader is a stream of 32-bit tokens:
//   version token   0xFFFE0000 | major << 8 | minor (vertex), 0xFFFF.... (pixel)
//   instructions    an instruction token (opcode in bits 0-15, opcode controls
//                   in bits 16-23, length of the following tokens in bits 24-27
//                   from version 2.0 on (0 before), co-issue bit 30), then its
//                   destination and source parameter tokens (bit 31 set)
//   comments        0xFFFE | size << 16, followed by size tokens of text
//   end token       0x0000FFFF
#pragma once

#include <cstdint>

namespace shadertok {

constexpr std::uint32_t VertexVersion(unsigned major, unsigned minor) { return 0xFFFE0000u | major << 8 | minor; }
constexpr std::uint32_t PixelVersion(unsigned major, unsigned minor) { return 0xFFFF0000u | major << 8 | minor; }
constexpr bool IsVertexVersion(std::uint32_t token) { return (token & 0xFFFF0000u) == 0xFFFE0000u; }
constexpr bool IsPixelVersion(std::uint32_t token) { return (token & 0xFFFF0000u) == 0xFFFF0000u; }
constexpr unsigned VersionMajor(std::uint32_t token) { return (token >> 8) & 0xFF; }
constexpr unsigned VersionMinor(std::uint32_t token) { return token & 0xFF; }

// Opcodes (bits 0-15 of an instruction token).
enum Opcode : std::uint32_t {
    D3DSIO_NOP = 0, D3DSIO_MOV = 1, D3DSIO_ADD = 2, D3DSIO_SUB = 3, D3DSIO_MAD = 4, D3DSIO_MUL = 5,
    D3DSIO_RCP = 6, D3DSIO_RSQ = 7, D3DSIO_DP3 = 8, D3DSIO_DP4 = 9, D3DSIO_MIN = 10, D3DSIO_MAX = 11,
    D3DSIO_SLT = 12, D3DSIO_SGE = 13, D3DSIO_EXP = 14, D3DSIO_LOG = 15, D3DSIO_LIT = 16, D3DSIO_DST = 17,
    D3DSIO_LRP = 18, D3DSIO_FRC = 19, D3DSIO_M4x4 = 20, D3DSIO_M4x3 = 21, D3DSIO_M3x4 = 22,
    D3DSIO_M3x3 = 23, D3DSIO_M3x2 = 24, D3DSIO_CALL = 25, D3DSIO_CALLNZ = 26, D3DSIO_LOOP = 27,
    D3DSIO_RET = 28, D3DSIO_ENDLOOP = 29, D3DSIO_LABEL = 30, D3DSIO_DCL = 31, D3DSIO_POW = 32,
    D3DSIO_CRS = 33, D3DSIO_SGN = 34, D3DSIO_ABS = 35, D3DSIO_NRM = 36, D3DSIO_SINCOS = 37,
    D3DSIO_REP = 38, D3DSIO_ENDREP = 39, D3DSIO_IF = 40, D3DSIO_IFC = 41, D3DSIO_ELSE = 42,
    D3DSIO_ENDIF = 43, D3DSIO_BREAK = 44, D3DSIO_BREAKC = 45, D3DSIO_MOVA = 46, D3DSIO_DEFB = 47,
    D3DSIO_DEFI = 48,
    D3DSIO_TEXCOORD = 64, D3DSIO_TEXKILL = 65, D3DSIO_TEX = 66, D3DSIO_TEXBEM = 67, D3DSIO_TEXBEML = 68,
    D3DSIO_TEXREG2AR = 69, D3DSIO_TEXREG2GB = 70, D3DSIO_TEXM3x2PAD = 71, D3DSIO_TEXM3x2TEX = 72,
    D3DSIO_TEXM3x3PAD = 73, D3DSIO_TEXM3x3TEX = 74, D3DSIO_TEXM3x3SPEC = 76, D3DSIO_TEXM3x3VSPEC = 77,
    D3DSIO_EXPP = 78, D3DSIO_LOGP = 79, D3DSIO_CND = 80, D3DSIO_DEF = 81, D3DSIO_TEXREG2RGB = 82,
    D3DSIO_TEXDP3TEX = 83, D3DSIO_TEXM3x2DEPTH = 84, D3DSIO_TEXDP3 = 85, D3DSIO_TEXM3x3 = 86,
    D3DSIO_TEXDEPTH = 87, D3DSIO_CMP = 88, D3DSIO_BEM = 89, D3DSIO_DP2ADD = 90,
    D3DSIO_PHASE = 0xFFFD, D3DSIO_COMMENT = 0xFFFE, D3DSIO_END = 0xFFFF,
};

constexpr std::uint32_t D3DSI_OPCODE_MASK = 0x0000FFFFu;
constexpr std::uint32_t D3DSI_CONTROL_MASK = 0x00FF0000u;
constexpr unsigned D3DSI_INSTLENGTH_SHIFT = 24;
constexpr std::uint32_t D3DSI_INSTLENGTH_MASK = 0x0F000000u;
constexpr std::uint32_t D3DSI_COISSUE = 0x40000000u;
constexpr std::uint32_t D3DSI_TEXLD_PROJECT = 0x00010000u;
constexpr std::uint32_t D3DSI_TEXLD_BIAS = 0x00020000u;
constexpr unsigned D3DSI_COMMENTSIZE_SHIFT = 16;
constexpr std::uint32_t D3DSI_COMMENTSIZE_MASK = 0x7FFF0000u;
constexpr std::uint32_t END_TOKEN = 0x0000FFFFu;

// Register types of parameter tokens (bits 28-30 and 11-12).
enum RegisterType : std::uint32_t {
    D3DSPR_TEMP = 0, D3DSPR_INPUT = 1, D3DSPR_CONST = 2,
    D3DSPR_ADDR = 3, D3DSPR_TEXTURE = 3,  // a0 in vertex shaders, t# in pixel shaders
    D3DSPR_RASTOUT = 4, D3DSPR_ATTROUT = 5, D3DSPR_TEXCRDOUT = 6, D3DSPR_CONSTINT = 7,
    D3DSPR_COLOROUT = 8, D3DSPR_DEPTHOUT = 9, D3DSPR_SAMPLER = 10, D3DSPR_CONSTBOOL = 14,
    D3DSPR_LOOP = 15, D3DSPR_LABEL = 18,
};
// Numbers of the D3DSPR_RASTOUT registers.
enum RastOut : std::uint32_t { D3DSRO_POSITION = 0, D3DSRO_FOG = 1, D3DSRO_POINT_SIZE = 2 };

constexpr std::uint32_t PARAM_BIT = 0x80000000u;
constexpr std::uint32_t D3DSP_REGNUM_MASK = 0x000007FFu;
constexpr std::uint32_t D3DSHADER_ADDRMODE_RELATIVE = 0x00002000u;
constexpr unsigned D3DSP_WRITEMASK_SHIFT = 16;
constexpr std::uint32_t D3DSP_WRITEMASK_ALL = 0x000F0000u;
constexpr unsigned D3DSP_DSTMOD_SHIFT = 20;
constexpr std::uint32_t D3DSPDM_SATURATE = 1u << 20;
constexpr std::uint32_t D3DSPDM_PARTIALPRECISION = 2u << 20;
constexpr unsigned D3DSP_DSTSHIFT_SHIFT = 24;  // signed 4 bits: 1 = _x2 .. 3 = _x8, 15 = _d2 .. 13 = _d8
constexpr unsigned D3DSP_SWIZZLE_SHIFT = 16;
constexpr std::uint32_t D3DSP_NOSWIZZLE = 0xE4u << 16;
constexpr unsigned D3DSP_SRCMOD_SHIFT = 24;

enum SourceModifier : std::uint32_t {
    D3DSPSM_NONE = 0, D3DSPSM_NEG = 1, D3DSPSM_BIAS = 2, D3DSPSM_BIASNEG = 3, D3DSPSM_SIGN = 4,
    D3DSPSM_SIGNNEG = 5, D3DSPSM_COMP = 6, D3DSPSM_X2 = 7, D3DSPSM_X2NEG = 8, D3DSPSM_DZ = 9,
    D3DSPSM_DW = 10, D3DSPSM_ABS = 11, D3DSPSM_ABSNEG = 12,
};

// The declaration token after a dcl instruction.
constexpr std::uint32_t D3DSP_DCL_USAGE_MASK = 0x1Fu;
constexpr unsigned D3DSP_DCL_USAGEINDEX_SHIFT = 16;
constexpr std::uint32_t D3DSP_DCL_USAGEINDEX_MASK = 0x000F0000u;
constexpr unsigned D3DSP_TEXTURETYPE_SHIFT = 27;
enum SamplerTextureType : std::uint32_t { D3DSTT_UNKNOWN = 0, D3DSTT_2D = 2, D3DSTT_CUBE = 3, D3DSTT_VOLUME = 4 };

// Usages of dcl_* (the values of D3DDECLUSAGE).
enum DeclUsage : std::uint32_t {
    USAGE_POSITION = 0, USAGE_BLENDWEIGHT = 1, USAGE_BLENDINDICES = 2, USAGE_NORMAL = 3, USAGE_PSIZE = 4,
    USAGE_TEXCOORD = 5, USAGE_TANGENT = 6, USAGE_BINORMAL = 7, USAGE_TESSFACTOR = 8, USAGE_POSITIONT = 9,
    USAGE_COLOR = 10, USAGE_FOG = 11, USAGE_DEPTH = 12, USAGE_SAMPLE = 13,
};

inline std::uint32_t RegisterTypeOf(std::uint32_t param) { return ((param >> 28) & 0x7u) | ((param >> 8) & 0x18u); }
inline std::uint32_t RegisterNumberOf(std::uint32_t param) { return param & D3DSP_REGNUM_MASK; }
inline std::uint32_t MakeRegister(std::uint32_t type, std::uint32_t number) {
    return PARAM_BIT | (number & D3DSP_REGNUM_MASK) | ((type & 0x7u) << 28) | ((type & 0x18u) << 8);
}

}  // namespace shadertok
