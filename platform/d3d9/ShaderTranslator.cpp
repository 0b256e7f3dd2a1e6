/*
 * Turns a Direct3D 9 shader token stream into GLSL text in two passes. Parser checks the tokens
 * and decodes them into a list of Instruction records; Generator walks that list, writes
 * statements, and notes which registers they use, so the declarations are built after the body.
 * ParseTokens also runs a trial generation and keeps a copy of the tokens, and the Translate
 * functions parse that copy again with the real cube mask. A failure ends the work at once and
 * leaves one reason in the caller's error string. The vertex attribute mapping is a file-wide
 * function pointer, so it has to be set before the vertex shaders that should use it are
 * translated.
 */
#include "platform/d3d9/ShaderTranslator.h"

#include "platform/d3d9/ShaderTokens.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <set>

using namespace shadertok;

namespace shaderglsl {
namespace {

// Bound on depth_ when an if, rep or loop opens. An if or rep adds one level, but a loop adds two
// because of its outer brace, so 24 nested ifs pass while a thirteenth nested loop is refused.
constexpr int kMaxNesting = 24;

// Declared early because Generator::Header calls it, while its definition needs g_location, which
// comes after the class.
int LocationOf(std::uint32_t usage, std::uint32_t index);
// Upper limit written into the generated loop conditions. A count register holding 1000 runs 255
// times and a negative one runs zero times, whatever the constants contain when the shader runs.
constexpr int kMaxLoopCount = 255;

// One operand, kept as its raw token; register type, number, swizzle, mask and modifiers are
// extracted where they are needed. The relative field means something only when hasRelative is
// set. In vs_1_1, which has no address token, the parser fills it with a made-up a0 token whose
// swizzle bits are zero, so it selects a0.x.
struct Param {
    std::uint32_t token = 0;
    bool hasRelative = false;
    std::uint32_t relative = 0;  // vs_2_0 address token
};

// A decoded instruction. Which fields are filled depends on the opcode: dclToken belongs to dcl,
// values to def, defi and defb, and src to the rest. When hasDst is false, dst.token stays 0, so
// code that reads its register number without checking gets 0.
struct Instruction {
    std::uint32_t opcode = 0;
    std::uint32_t control = 0;
    bool coissue = false;
    bool hasDst = false;
    Param dst;
    std::vector<Param> src;
    std::uint32_t dclToken = 0;
    // Raw 32-bit words: float bits for def, signed integers for defi, and for defb just the first
    // entry, where nonzero means true.
    std::uint32_t values[4] = {};
};

// Destination and source counts of an opcode in a version; false when the
// opcode does not exist there.
bool Signature(std::uint32_t opcode, bool pixel, unsigned major, unsigned minor, int& dst, int& src) {
    bool ps1 = pixel && major == 1;
    bool ps14 = ps1 && minor == 4;
    // Most opcodes write one register, so the cases below change dst only where there is none.
    dst = 1;
    switch (opcode) {
        case D3DSIO_NOP: case D3DSIO_RET: case D3DSIO_ENDLOOP: case D3DSIO_ENDREP: case D3DSIO_ELSE:
        case D3DSIO_ENDIF: case D3DSIO_PHASE:
            dst = 0; src = 0; return true;
        case D3DSIO_MOV: case D3DSIO_RCP: case D3DSIO_RSQ: case D3DSIO_EXP: case D3DSIO_LOG: case D3DSIO_EXPP:
        case D3DSIO_LOGP: case D3DSIO_LIT: case D3DSIO_FRC: case D3DSIO_SGN: case D3DSIO_ABS: case D3DSIO_NRM:
        case D3DSIO_MOVA: case D3DSIO_TEXBEM: case D3DSIO_TEXBEML: case D3DSIO_TEXREG2AR: case D3DSIO_TEXREG2GB:
        case D3DSIO_TEXREG2RGB: case D3DSIO_TEXM3x2PAD: case D3DSIO_TEXM3x2TEX: case D3DSIO_TEXM3x3PAD:
        case D3DSIO_TEXM3x3TEX: case D3DSIO_TEXM3x3VSPEC: case D3DSIO_TEXDP3TEX: case D3DSIO_TEXDP3:
        case D3DSIO_TEXM3x3: case D3DSIO_TEXM3x2DEPTH:
            src = 1; return true;
        case D3DSIO_ADD: case D3DSIO_SUB: case D3DSIO_MUL: case D3DSIO_DP3: case D3DSIO_DP4: case D3DSIO_MIN:
        case D3DSIO_MAX: case D3DSIO_SLT: case D3DSIO_SGE: case D3DSIO_DST: case D3DSIO_M4x4: case D3DSIO_M4x3:
        case D3DSIO_M3x4: case D3DSIO_M3x3: case D3DSIO_M3x2: case D3DSIO_POW: case D3DSIO_CRS:
        case D3DSIO_TEXM3x3SPEC: case D3DSIO_BEM:
            src = 2; return true;
        // sincos carries two further source operands in the stream. They have to be counted here
        // so that the parser stays in step, although Compute uses just the first.
        case D3DSIO_MAD: case D3DSIO_LRP: case D3DSIO_CND: case D3DSIO_CMP: case D3DSIO_DP2ADD: case D3DSIO_SINCOS:
            src = 3; return true;
        case D3DSIO_CALL: case D3DSIO_LABEL: case D3DSIO_REP: case D3DSIO_IF:
            dst = 0; src = 1; return true;
        case D3DSIO_CALLNZ: case D3DSIO_LOOP:
            dst = 0; src = 2; return true;
        // The single operand of these two is encoded as a destination although the instruction
        // reads it. It is therefore parsed into dst, and Instruction1 later turns it into a
        // source.
        case D3DSIO_TEXKILL: case D3DSIO_TEXDEPTH:
            src = 0; return true;
        // The same opcode has three layouts: destination alone in ps_1_1 to ps_1_3, destination
        // and coordinate in ps_1_4, and destination, coordinate and sampler in ps_2_0. A wrong
        // count would make the next instruction start in the middle of this one.
        case D3DSIO_TEX:
            if (!pixel) return false;
            src = ps1 ? (ps14 ? 1 : 0) : 2;
            return true;
        case D3DSIO_TEXCOORD:
            if (!ps1) return false;
            src = ps14 ? 1 : 0;
            return true;
        // dcl, def, defi and defb do not get here, since Operands handles them first. Opcodes with
        // no translation, such as ifc or break, end here and are reported by number.
        default:
            return false;
    }
}

// Reads the stream strictly forwards. pos_ is the next unread token and never passes max_: reads
// are bounded in Run and Next, and a comment's size is compared with what is left before it is
// skipped.
class Parser {
public:
    // Keeps the pointer and both references, so the tokens, the shader record and the error string
    // must outlive the parser.
    Parser(const std::uint32_t* tokens, std::size_t max, ParsedShader& shader, std::string& error)
        : t_(tokens), max_(max), shader_(shader), error_(error) {}

    // Fills the shader's version fields, inputs, sampler types and token copy, and appends the
    // instructions to program. On failure the results gathered so far stay in both, so a caller
    // must not use them after false.
    bool Run(std::vector<Instruction>& program) {
        if (t_ == nullptr || max_ == 0) return Fail("no tokens");
        std::uint32_t version = t_[0];
        shader_.pixel = IsPixelVersion(version);
        shader_.major = VersionMajor(version);
        shader_.minor = VersionMinor(version);
        bool ok = IsVertexVersion(version) ? ((shader_.major == 1 && shader_.minor == 1) || (shader_.major == 2 && shader_.minor == 0))
                  : IsPixelVersion(version) ? ((shader_.major == 1 && shader_.minor >= 1 && shader_.minor <= 4) ||
                                               (shader_.major == 2 && shader_.minor == 0))
                                            : false;
        if (!ok) return Fail("unsupported shader version token");
        pos_ = 1;
        while (true) {
            if (pos_ >= max_) return Fail("the token stream has no end token");
            std::uint32_t token = t_[pos_++];
            std::uint32_t opcode = token & D3DSI_OPCODE_MASK;
            // The whole token is compared, not just its opcode bits: 0x0000FFFF ends the shader,
            // while the same opcode with other bits set goes on to the checks below.
            if (token == END_TOKEN) break;
            // Comments must be skipped before any operand checks, because their payload is free
            // data that could look like instructions or parameters.
            if (opcode == D3DSIO_COMMENT) {
                std::size_t size = (token & D3DSI_COMMENTSIZE_MASK) >> D3DSI_COMMENTSIZE_SHIFT;
                // Compared with the remainder rather than by adding to pos_, so a large size
                // cannot wrap. With max_ 10 and pos_ 8, a size of 2 passes and the next round then
                // reports the missing end token; a size of 3 fails here.
                if (size > max_ - pos_) return Fail("a comment runs past the end of the tokens");
                pos_ += size;
                continue;
            }
            if (token & PARAM_BIT) return Fail("a parameter token where an instruction was expected");
            Instruction ins;
            ins.opcode = opcode;
            ins.control = token & D3DSI_CONTROL_MASK;
            ins.coissue = (token & D3DSI_COISSUE) != 0;
            // Taken after the instruction token, because the length field counts just the tokens
            // that follow. In vs_2_0, "mov r0, c0" has length 2, and "mov r0, c[a0.x + 3]" has
            // length 3 because of the extra address token. Version 1 streams carry no length, so
            // the comparison is left out for them.
            std::size_t start = pos_;
            std::size_t length = (token & D3DSI_INSTLENGTH_MASK) >> D3DSI_INSTLENGTH_SHIFT;
            if (!Operands(ins)) return false;
            if (shader_.major >= 2 && pos_ - start != length) return Fail("instruction length does not match its operands");
            program.push_back(ins);
            // Keeps a huge stream from growing the list without bound. Comments are not counted,
            // and the 65537th instruction is the one that fails.
            if (program.size() > 65536) return Fail("too many instructions");
        }
        // The copy runs from the version token up to and including the end token, so
        // TranslateParsed can parse it again with its exact size as the limit.
        shader_.tokens.assign(t_, t_ + pos_);
        return true;
    }

private:
    const std::uint32_t* t_;
    std::size_t max_;
    std::size_t pos_ = 0;
    ParsedShader& shader_;
    std::string& error_;

    // Returns false so that a check can store its reason and leave in one statement.
    bool Fail(const char* reason) {
        error_ = reason;
        return false;
    }

    bool Next(std::uint32_t& value) {
        if (pos_ >= max_) return Fail("the tokens end inside an instruction");
        value = t_[pos_++];
        return true;
    }

    // Reads one operand and, where the relative bit is set, its address. Relative addressing is
    // accepted for c# sources in vertex shaders and nowhere else, which lets RegisterName treat
    // hasRelative as meaning a constant.
    bool ReadParam(Param& p, bool source) {
        if (!Next(p.token)) return false;
        if (!(p.token & PARAM_BIT)) return Fail("a parameter token lacks its marker bit");
        if ((p.token & D3DSHADER_ADDRMODE_RELATIVE) != 0) {
            if (!source || shader_.pixel) return Fail("relative addressing where it is not allowed");
            if (RegisterTypeOf(p.token) != D3DSPR_CONST) return Fail("relative addressing of a register that is not c#");
            // From version 2 on, the address register follows as a token of its own and may be a0
            // or aL. It has to be consumed here, or the instruction length check in Run would
            // fail. In version 1 the address is implied.
            if (shader_.major >= 2) {
                if (!Next(p.relative)) return false;
                std::uint32_t type = RegisterTypeOf(p.relative);
                if (type != D3DSPR_ADDR && type != D3DSPR_LOOP) return Fail("a relative address that is not a0 or aL");
            } else {
                p.relative = MakeRegister(D3DSPR_ADDR, 0);
            }
            p.hasRelative = true;
        }
        return true;
    }

    // Reads everything after the instruction token. dcl and the def family come before the
    // Signature lookup because they carry words that are not parameter tokens.
    bool Operands(Instruction& ins) {
        if (ins.opcode == D3DSIO_DCL) {
            // The usage token comes first in the stream and the register after it, so these two
            // reads cannot be swapped.
            if (!Next(ins.dclToken) || !ReadParam(ins.dst, false)) return false;
            ins.hasDst = true;
            std::uint32_t type = RegisterTypeOf(ins.dst.token), number = RegisterNumberOf(ins.dst.token);
            if (!shader_.pixel) {
                if (type != D3DSPR_INPUT || number >= 16) return Fail("dcl of a register that is not v0..v15");
                // Recorded in stream order. Header later looks a register up in this list to find
                // its attribute location.
                shader_.inputs.push_back({number, ins.dclToken & D3DSP_DCL_USAGE_MASK,
                                          (ins.dclToken & D3DSP_DCL_USAGEINDEX_MASK) >> D3DSP_DCL_USAGEINDEX_SHIFT});
            } else if (type == D3DSPR_SAMPLER) {
                if (number >= static_cast<std::uint32_t>(kMaxSamplers)) return Fail("dcl of a sampler out of range");
                // Four bits from bit 27 up; the mask drops the marker bit 31. For 0x90000000 the
                // shift gives 18, and 18 & 15 is 2, a 2D texture. A pixel dcl of any register
                // other than a sampler is accepted without being recorded.
                std::uint32_t textureType = (ins.dclToken >> D3DSP_TEXTURETYPE_SHIFT) & 0xF;
                if (textureType != D3DSTT_2D && textureType != D3DSTT_CUBE && textureType != D3DSTT_VOLUME)
                    return Fail("dcl of a sampler of unknown type");
                shader_.declaredSamplers[number] = textureType;
            }
            return true;
        }
        // The values are raw data and must be read with Next, not ReadParam: 1.0 is 0x3F800000,
        // whose bit 31 is clear, so the marker test would reject it.
        if (ins.opcode == D3DSIO_DEF || ins.opcode == D3DSIO_DEFI || ins.opcode == D3DSIO_DEFB) {
            if (!ReadParam(ins.dst, false)) return false;
            ins.hasDst = true;
            int count = ins.opcode == D3DSIO_DEFB ? 1 : 4;
            for (int i = 0; i < count; ++i)
                if (!Next(ins.values[i])) return false;
            return true;
        }
        int dst = 0, src = 0;
        if (!Signature(ins.opcode, shader_.pixel, shader_.major, shader_.minor, dst, src)) {
            error_ = "unknown or unsupported opcode " + std::to_string(ins.opcode);
            return false;
        }
        if (dst) {
            if (!ReadParam(ins.dst, false)) return false;
            ins.hasDst = true;
        }
        for (int i = 0; i < src; ++i) {
            Param p;
            if (!ReadParam(p, true)) return false;
            ins.src.push_back(p);
        }
        return true;
    }
};

// ---- GLSL generation ----------------------------------------------------------

std::string Float(float f) {
    // The bit pattern is needed for values that the short decimal form cannot give exactly.
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    char text[48];
    // Whole numbers below a million are written readably, 2 as "2.0"; anything else is written by
    // its bits, 0.5 as uintBitsToFloat(0x3F000000u), so no precision is lost in printing. The
    // range test must stay in front of the cast, since converting a float outside the range of int
    // is undefined. NaN fails the comparisons and takes the bit form.
    if (f > -1e6f && f < 1e6f && f == static_cast<float>(static_cast<int>(f)))
        std::snprintf(text, sizeof text, "%d.0", static_cast<int>(f));
    else
        std::snprintf(text, sizeof text, "uintBitsToFloat(0x%08Xu)", bits);
    return text;
}

// Component letters by number, used for write masks, swizzles, address components and matrix rows,
// so indexes must lie in 0..3.
const char kComp[] = "xyzw";

// Mask 0xB (binary 1011) gives "xyw". A zero mask gives an empty string, which would make an
// invalid statement; Write returns before it can come to that.
std::string MaskText(std::uint32_t mask) {
    std::string s;
    for (int i = 0; i < 4; ++i)
        if (mask & (1u << i)) s += kComp[i];
    return s;
}

// Builds the text of one shader and is meant for a single Run, since its sets, counters and text
// buffers are not reset. Do not copy an instance: cur_ points into the object itself, so a copy
// would write into the buffers of the first one.
class Generator {
public:
    // The shader, the program and the error string are held by reference and must outlive the
    // generator.
    Generator(const ParsedShader& shader, const std::vector<Instruction>& program, std::uint32_t cubeMask,
              std::string& error)
        : s_(shader), program_(program), cubeMask_(cubeMask), error_(error) {
        ps1_ = s_.pixel && s_.major == 1;
        ps14_ = ps1_ && s_.minor == 4;
    }

    // The order is fixed. Definitions come first because the body writes their values in place of
    // register names, and the declarations come after the body because it decides which registers,
    // samplers and helpers are needed. glsl is left untouched on failure.
    bool Run(std::string& glsl) {
        CollectDefinitions();
        if (!Body()) return false;
        glsl = Header() + functions_ + Main();
        return true;
    }

    // Samplers 0 and 2 give 5. The set is filled by Sample, so the mask is meaningful only after
    // Run, and a sampler that is declared but not sampled is not in it.
    std::uint32_t SamplerMask() const {
        std::uint32_t mask = 0;
        for (std::uint32_t n : samplers_) mask |= 1u << n;
        return mask;
    }

private:
    const ParsedShader& s_;
    const std::vector<Instruction>& program_;
    std::uint32_t cubeMask_;
    std::string& error_;
    bool ps1_ = false, ps14_ = false;

    std::map<std::uint32_t, std::string> defs_;   // c# -> vec4 literal
    std::map<std::uint32_t, std::string> defis_;  // i#
    std::map<std::uint32_t, std::string> defbs_;  // b#
    // Set once a constant is read through a0 or aL; Header then writes the lookup function wjt_C.
    bool constRelative_ = false;
    // Sets, so a register used many times is declared once, and the declarations come out in
    // ascending order.
    std::set<std::uint32_t> temps_, inputs_, textures_, outputs_;  // register numbers by kind
    std::set<std::uint32_t> colourOut_;
    std::set<std::uint32_t> samplers_;
    bool oDepth_ = false, oFog_ = false, oPts_ = false, usesA0_ = false, usesAL_ = false, usesM3_ = false;
    bool usesBump_ = false;

    // Text of the label functions, kept apart from the main program because GLSL does not allow
    // functions inside functions.
    std::string functions_;
    std::string body_;
    // Where Line writes: the main body until the main program's ret, functions_ from then on.
    std::string* cur_ = &body_;
    std::set<std::uint32_t> labelsDefined_, labelsCalled_;
    // Open braces inside the current function. It sets the indentation, and it must be back at 0
    // at a label and at the end of the program.
    int depth_ = 0;
    // mainEnded_ is set by the first ret outside any block and is not cleared again. From then on,
    // code is accepted only under a label.
    bool inFunction_ = false, mainEnded_ = false;
    // Only goes up, so the variables of nested or successive loops never share a name.
    int loopCounter_ = 0;
    // An open if is -2. Each closing instruction checks the last entry, so blocks that cross, such
    // as a rep closed by endif, are refused.
    std::vector<int> loopStack_;  // -1 for rep, the loop's number for loop
    // 0 while no matrix is being gathered. The closing instruction checks it and sets it back to
    // 0.
    int m3Row_ = 0;               // rows gathered by texm3x?pad
    int tmpCounter_ = 0;

    bool Fail(const std::string& reason) {
        error_ = reason;
        return false;
    }

    // Runs over the whole program before any text is written, so a definition applies wherever it
    // stands. If a register is defined twice, the later value replaces the earlier one.
    void CollectDefinitions() {
        for (const Instruction& ins : program_) {
            std::uint32_t n = RegisterNumberOf(ins.dst.token);
            if (ins.opcode == D3DSIO_DEF) {
                float f[4];
                std::memcpy(f, ins.values, sizeof f);
                std::string v = "vec4(";
                for (int i = 0; i < 4; ++i) {
                    float x = f[i];
                    // Constants in ps_1_x are limited to -1..1, so a defined 2.0 becomes 1.0. Both
                    // comparisons are false for NaN, which therefore passes through and is set to
                    // 0 by the next line.
                    if (ps1_) x = x < -1.0f ? -1.0f : x > 1.0f ? 1.0f : x;
                    if (x != x) x = 0.0f;
                    v += Float(x) + (i < 3 ? ", " : ")");
                }
                defs_[n] = v;
            } else if (ins.opcode == D3DSIO_DEFI) {
                defis_[n] = "ivec4(" + std::to_string(static_cast<std::int32_t>(ins.values[0])) + ", " +
                            std::to_string(static_cast<std::int32_t>(ins.values[1])) + ", " +
                            std::to_string(static_cast<std::int32_t>(ins.values[2])) + ", " +
                            std::to_string(static_cast<std::int32_t>(ins.values[3])) + ")";
            } else if (ins.opcode == D3DSIO_DEFB) {
                defbs_[n] = ins.values[0] ? "true" : "false";
            }
        }
    }

    // The bound for c# numbers, both for direct reads in RegisterName and for computed indexes in
    // wjt_C.
    unsigned ConstCount() const { return s_.pixel ? 32 : 256; }

    // ---- register names -------------------------------------------------------

    bool RegisterName(const Param& p, bool write, std::string& name) {
        // Besides giving the name, this function records the use, and Header and Main declare and
        // initialise registers from those records. A register name put into the text by another
        // route would lack its declaration. For reads the name can be an expression or a literal,
        // so it can be assigned to only when write was true.
        std::uint32_t type = RegisterTypeOf(p.token), n = RegisterNumberOf(p.token);
        bool ps = s_.pixel;
        switch (type) {
            case D3DSPR_TEMP:
                if (n >= 32) return Fail("temporary register out of range");
                temps_.insert(n);
                name = "r" + std::to_string(n);
                return true;
            case D3DSPR_INPUT:
                if (write) return Fail("an input register is written");
                if (!ps) {
                    if (n >= 16) return Fail("input register out of range");
                    inputs_.insert(n);
                    name = "v" + std::to_string(n);
                } else {
                    if (n >= 2) return Fail("colour input out of range");
                    // Colours are limited to 0..1 at the read, so the text returned here is an
                    // expression, not a variable.
                    name = "clamp(wj_Color" + std::to_string(n) + ", 0.0, 1.0)";
                }
                return true;
            case D3DSPR_CONST: {
                if (write) return Fail("a constant register is written");
                // With a relative address the final index is known only when the shader runs, so
                // the range test is left to wjt_C.
                if (n >= ConstCount() && !p.hasRelative) return Fail("constant register out of range");
                if (p.hasRelative) {
                    constRelative_ = true;
                    std::string index;
                    std::uint32_t rtype = RegisterTypeOf(p.relative);
                    // Two bits of the address token's swizzle name the component: 0 gives a0.x, 3
                    // gives a0.w.
                    std::uint32_t comp = (p.relative >> D3DSP_SWIZZLE_SHIFT) & 3;
                    if (rtype == D3DSPR_LOOP) {
                        usesAL_ = true;
                        index = "aL";
                    } else {
                        usesA0_ = true;
                        index = std::string("a0.") + kComp[comp];
                    }
                    // c[a0.x + 3] becomes "wjt_C(a0.x + 3)". A function is needed because the
                    // computed index may land on a register set by def, whose value is not in the
                    // uniform array.
                    name = "wjt_C(" + index + " + " + std::to_string(n) + ")";
                    return true;
                }
                auto d = defs_.find(n);
                // A defined constant is replaced by its literal and hides the uniform of the same
                // number.
                std::string base = d != defs_.end() ? d->second : (ps ? "wj_pc[" : "wj_vc[") + std::to_string(n) + "]";
                // A literal was already limited in CollectDefinitions, so in ps_1_x the clamp is
                // put around uniforms alone.
                name = ps1_ && d == defs_.end() ? "clamp(" + base + ", -1.0, 1.0)" : base;
                return true;
            }
            case D3DSPR_TEXTURE:  // a0 in vertex shaders
                // The address and texture register types share the value 3, so the shader kind
                // decides which one is meant.
                if (!ps) {
                    if (n != 0) return Fail("address register out of range");
                    usesA0_ = true;
                    name = "a0";
                    return true;
                }
                if (n >= 8) return Fail("texture register out of range");
                // In ps_1_1 to ps_1_3, t# is an ordinary variable that texture instructions write
                // and later ones read. In ps_1_4 and ps_2_0 it stands for the incoming coordinate
                // and cannot be written.
                if (ps1_ && !ps14_) {
                    textures_.insert(n);
                    name = "t" + std::to_string(n);
                    return true;
                }
                if (write) return Fail("a texture coordinate register is written");
                name = "wj_TexCoord" + std::to_string(n);
                return true;
            case D3DSPR_RASTOUT:
                if (ps || !write) return Fail("rasteriser output used wrongly");
                // Position needs no flag because wj_VertexMain returns it in any case. Fog and
                // point size are flagged so that Main copies them out only when the shader uses
                // them.
                if (n == D3DSRO_POSITION) name = "wjt_oPos";
                else if (n == D3DSRO_FOG) { oFog_ = true; name = "wjt_oFog"; }
                else if (n == D3DSRO_POINT_SIZE) { oPts_ = true; name = "wjt_oPts"; }
                else return Fail("rasteriser output out of range");
                return true;
            case D3DSPR_ATTROUT:
                if (ps || !write || n >= 2) return Fail("colour output used wrongly");
                // Written straight to the varying; Main limits both colours to 0..1 after the
                // program has run.
                name = "wj_Color" + std::to_string(n);
                return true;
            case D3DSPR_TEXCRDOUT:
                if (ps || !write || n >= 8) return Fail("texture coordinate output used wrongly");
                name = "wj_TexCoord" + std::to_string(n);
                return true;
            case D3DSPR_COLOROUT:
                if (!ps || !write || n >= 4) return Fail("colour output used wrongly");
                colourOut_.insert(n);
                name = "wjt_oC" + std::to_string(n);
                return true;
            case D3DSPR_DEPTHOUT:
                if (!ps || !write || n != 0) return Fail("depth output used wrongly");
                oDepth_ = true;
                name = "wjt_oDepth";
                return true;
            default:
                return Fail("register type " + std::to_string(type) + " cannot be used here");
        }
    }

    // Source expression: register, swizzle, modifier; always a vec4.
    bool Source(const Param& p, std::string& expr, int numberOffset = 0) {
        Param q = p;
        // Moves to a following register for the rows of a matrix: c4 with offset 2 reads c6. The
        // other bits, and so the swizzle and the modifier, stay the same for each row.
        if (numberOffset != 0) q.token = (q.token & ~D3DSP_REGNUM_MASK) | ((RegisterNumberOf(q.token) + numberOffset) & D3DSP_REGNUM_MASK);
        std::string name;
        if (!RegisterName(q, false, name)) return false;
        // a0 is declared as ivec4, so it is converted before it enters float arithmetic.
        if (RegisterTypeOf(q.token) == D3DSPR_ADDR && !s_.pixel) name = "vec4(a0)";
        // Two bits per component, lowest first. 0xE4 is the identity and adds nothing; 0x1B gives
        // ".wzyx" and 0x00 gives ".xxxx".
        std::uint32_t swizzle = (p.token >> D3DSP_SWIZZLE_SHIFT) & 0xFF;
        if (swizzle != 0xE4) {
            name = "(" + name + ").";
            for (int i = 0; i < 4; ++i) name += kComp[(swizzle >> (2 * i)) & 3];
        }
        std::uint32_t mod = (p.token >> D3DSP_SRCMOD_SHIFT) & 0xF;
        // The modifier works on the swizzled value. The result is a single operand, bracketed or a
        // function call, so callers can join it with * or + without changing precedence: a negated
        // bias, -(x - 0.5), is written as (0.5 - x).
        switch (mod) {
            case D3DSPSM_NONE: expr = name; break;
            case D3DSPSM_NEG: expr = "(-" + name + ")"; break;
            case D3DSPSM_BIAS: expr = "(" + name + " - 0.5)"; break;
            case D3DSPSM_BIASNEG: expr = "(0.5 - " + name + ")"; break;
            case D3DSPSM_SIGN: expr = "(2.0 * " + name + " - 1.0)"; break;
            case D3DSPSM_SIGNNEG: expr = "(1.0 - 2.0 * " + name + ")"; break;
            case D3DSPSM_COMP: expr = "(1.0 - " + name + ")"; break;
            case D3DSPSM_X2: expr = "(2.0 * " + name + ")"; break;
            case D3DSPSM_X2NEG: expr = "(-2.0 * " + name + ")"; break;
            case D3DSPSM_DZ: expr = "wjt_DivZ(" + name + ")"; break;
            case D3DSPSM_DW: expr = "wjt_DivW(" + name + ")"; break;
            case D3DSPSM_ABS: expr = "abs(" + name + ")"; break;
            case D3DSPSM_ABSNEG: expr = "(-abs(" + name + "))"; break;
            default: return Fail("unknown source modifier");
        }
        return true;
    }

    // Use this rather than indexing src directly: a missing operand becomes an error instead of a
    // read past the vector.
    bool Src(const Instruction& ins, std::size_t i, std::string& expr) {
        if (i >= ins.src.size()) return Fail("missing source operand");
        return Source(ins.src[i], expr);
    }

    void Line(const std::string& text) {
        cur_->append(static_cast<std::size_t>(depth_ + 1) * 4, ' ');
        *cur_ += text;
        *cur_ += '\n';
    }

    // Writes a vec4 value into the destination under its write mask, with the
    // result shift and saturation of the instruction.
    bool Write(const Instruction& ins, const std::string& valueIn, std::string& statement, std::uint32_t maskLimit = 0xF) {
        // Only builds the statement and leaves adding it to the caller, because a co-issued pair
        // needs both statements before either is written out. maskLimit removes components the
        // instruction does not produce.
        const Param& d = ins.dst;
        std::string name;
        if (!RegisterName(d, true, name)) return false;
        std::uint32_t mask = ((d.token >> D3DSP_WRITEMASK_SHIFT) & 0xF) & maskLimit;
        // Nothing is left to write. The empty statement tells the caller to add no line, though
        // the register has already been recorded as used.
        if (mask == 0) {
            statement.clear();
            return true;
        }
        std::string value = valueIn;
        std::uint32_t shift = (d.token >> D3DSP_DSTSHIFT_SHIFT) & 0xF;
        // Indexed by the 4-bit signed shift: 1 is times 2, 3 is times 8, 15 is -1 and halves, 13
        // is -3 and gives an eighth. Entry 0 is null and is skipped by the test below.
        static const char* const factors[16] = {nullptr, "2.0", "4.0", "8.0", "16.0", "32.0", "64.0", "128.0",
                                                "0.00390625", "0.0078125", "0.015625", "0.03125", "0.0625", "0.125", "0.25", "0.5"};
        if (shift != 0) value = "(" + value + ") * " + factors[shift];
        // Saturation must come after the shift: 0.6 with _x2_sat is 1.2 and then 1.0, while the
        // other order would leave 1.2.
        if (d.token & D3DSPDM_SATURATE) value = "clamp(" + value + ", 0.0, 1.0)";
        std::uint32_t type = RegisterTypeOf(d.token);
        std::string m = MaskText(mask);
        // The address register is an integer vector and needs its own form. For 2.7, mov gives 2
        // and mova gives 3. The clamp keeps the value within what the integer conversion can hold.
        if (type == D3DSPR_ADDR && !s_.pixel) {
            // vs_1_1 mov a0 rounds down, vs_2_0 mova to the nearest.
            std::string rounded = ins.opcode == D3DSIO_MOVA ? "floor((" + value + ") + 0.5)" : "floor(" + value + ")";
            statement = "a0." + m + " = ivec4(clamp(" + rounded + ", -2048.0, 2048.0))." + m + ";";
            return true;
        }
        // The mask stands on both sides, as in "r0.xz = (value).xz;", so the value must always be
        // a vec4. The brackets let Compute return bare sums and products.
        statement = name + "." + m + " = (" + value + ")." + m + ";";
        return true;
    }

    // ---- texture sampling -----------------------------------------------------

    enum class SamplerKind { Texture2D, Cube, Volume };

    // ps_2_0 takes the type from its dcl, and a sampler without one counts as 2D. ps_1_x has no
    // declarations, so the caller tells which stages hold cube textures: mask 5 means stages 0 and
    // 2. Header asks the same function, which keeps each declaration in step with its lookups.
    SamplerKind Kind(std::uint32_t stage) const {
        if (!ps1_) {
            std::uint32_t declared = s_.declaredSamplers[stage];
            if (declared == D3DSTT_CUBE) return SamplerKind::Cube;
            if (declared == D3DSTT_VOLUME) return SamplerKind::Volume;
            return SamplerKind::Texture2D;
        }
        return (cubeMask_ >> stage) & 1 ? SamplerKind::Cube : SamplerKind::Texture2D;
    }

    // coord is a vec4 expression.
    std::string Sample(std::uint32_t stage, const std::string& coord, bool projected, bool bias) {
        // Recording the stage here gives it a declaration in Header and a bit in SamplerMask.
        // Where both flags are set for a 2D or volume texture, projection wins; a cube lookup
        // ignores projection. The coordinate text may be repeated in the result, so it has to be
        // free of side effects.
        samplers_.insert(stage);
        std::string s = "wj_s" + std::to_string(stage);
        switch (Kind(stage)) {
            case SamplerKind::Cube:
                return bias ? "texture(" + s + ", (" + coord + ").xyz, (" + coord + ").w)" : "texture(" + s + ", (" + coord + ").xyz)";
            case SamplerKind::Volume:
                if (projected) return "textureProj(" + s + ", " + coord + ")";
                return bias ? "texture(" + s + ", (" + coord + ").xyz, (" + coord + ").w)" : "texture(" + s + ", (" + coord + ").xyz)";
            case SamplerKind::Texture2D:
            default:
                if (projected) return "textureProj(" + s + ", " + coord + ")";
                return bias ? "texture(" + s + ", (" + coord + ").xy, (" + coord + ").w)" : "texture(" + s + ", (" + coord + ").xy)";
        }
    }

    // ---- instructions ---------------------------------------------------------

    std::string Scalar(const std::string& e) { return "(" + e + ").w"; }

    // Walks the program in order, taking a co-issued pair as one step and everything else through
    // Instruction1, then checks what can be known only at the end.
    bool Body() {
        std::size_t i = 0;
        while (i < program_.size()) {
            const Instruction& ins = program_[i];
            // A co-issued pair reads its sources before either writes.
            if (i + 1 < program_.size() && program_[i + 1].coissue) {
                // The second of the pair carries the flag, so it is found by looking one
                // instruction ahead. Both values go into temporaries before the two writes, so if
                // the first changes r0.xyz, the second still sees the old r0. The surrounding
                // braces let each pair use the same temporary names.
                std::string a, b;
                if (!Compute(ins, a) || !Compute(program_[i + 1], b)) return false;
                Line("{");
                ++depth_;
                std::string wa, wb;
                if (!Write(ins, "wjt_co0", wa) || !Write(program_[i + 1], "wjt_co1", wb)) return false;
                Line("vec4 wjt_co0 = " + a + ";");
                Line("vec4 wjt_co1 = " + b + ";");
                if (!wa.empty()) Line(wa);
                if (!wb.empty()) Line(wb);
                --depth_;
                Line("}");
                i += 2;
                continue;
            }
            if (!Instruction1(ins)) return false;
            ++i;
        }
        if (depth_ != 0) return Fail("unbalanced flow control (a block is not closed)");
        if (inFunction_) {
            // A label's function without its ret: closed at the end.
            functions_ += "}\n";
            inFunction_ = false;
        }
        // Checked last because labels stand after the main program, so a call is always met before
        // the label it names.
        for (std::uint32_t l : labelsCalled_)
            if (!labelsDefined_.count(l)) return Fail("call of an undefined label l" + std::to_string(l));
        return true;
    }

    // The instructions whose result is one vec4 expression, which are also the ones allowed in a
    // co-issued pair. An opcode added here needs a case in Compute as well. The matrix macros are
    // left out because they read several consecutive registers.
    bool IsArithmetic(std::uint32_t op) const {
        switch (op) {
            case D3DSIO_MOV: case D3DSIO_ADD: case D3DSIO_SUB: case D3DSIO_MAD: case D3DSIO_MUL: case D3DSIO_RCP:
            case D3DSIO_RSQ: case D3DSIO_DP3: case D3DSIO_DP4: case D3DSIO_MIN: case D3DSIO_MAX: case D3DSIO_SLT:
            case D3DSIO_SGE: case D3DSIO_EXP: case D3DSIO_LOG: case D3DSIO_EXPP: case D3DSIO_LOGP: case D3DSIO_LIT:
            case D3DSIO_DST: case D3DSIO_LRP: case D3DSIO_FRC: case D3DSIO_POW: case D3DSIO_CRS: case D3DSIO_SGN:
            case D3DSIO_ABS: case D3DSIO_NRM: case D3DSIO_SINCOS: case D3DSIO_MOVA: case D3DSIO_CND: case D3DSIO_CMP:
            case D3DSIO_DP2ADD: case D3DSIO_BEM:
                return true;
            default:
                return false;
        }
    }

    // The vec4 value of a plain arithmetic instruction.
    bool Compute(const Instruction& ins, std::string& v) {
        if (!IsArithmetic(ins.opcode)) return Fail("a co-issued instruction that is not arithmetic");
        // The operand texts may be used more than once in a result, which is harmless as they are
        // pure reads. The result itself may be an unbracketed sum, so whoever uses it has to add
        // brackets, as Write does.
        std::string a, b, c;
        std::size_t n = ins.src.size();
        if (n > 0 && !Src(ins, 0, a)) return false;
        if (n > 1 && !Src(ins, 1, b)) return false;
        if (n > 2 && !Src(ins, 2, c)) return false;
        switch (ins.opcode) {
            case D3DSIO_MOV: case D3DSIO_MOVA: v = a; break;
            case D3DSIO_ADD: v = a + " + " + b; break;
            case D3DSIO_SUB: v = a + " - " + b; break;
            case D3DSIO_MUL: v = a + " * " + b; break;
            case D3DSIO_MAD: v = a + " * " + b + " + " + c; break;
            // Scalar instructions take the w component of their operand. With a replicate swizzle
            // such as .xxxx that is the selected component. The result is spread over all four so
            // that any write mask works.
            case D3DSIO_RCP: v = "vec4(1.0 / " + Scalar(a) + ")"; break;
            case D3DSIO_RSQ: v = "vec4(inversesqrt(abs(" + Scalar(a) + ")))"; break;
            case D3DSIO_DP3: v = "vec4(dot((" + a + ").xyz, (" + b + ").xyz))"; break;
            case D3DSIO_DP4: v = "vec4(dot(" + a + ", " + b + "))"; break;
            case D3DSIO_MIN: v = "min(" + a + ", " + b + ")"; break;
            case D3DSIO_MAX: v = "max(" + a + ", " + b + ")"; break;
            // The comparison gives a bvec4, and converting it to vec4 yields 1.0 for true and 0.0
            // for false, as the instruction requires.
            case D3DSIO_SLT: v = "vec4(lessThan(" + a + ", " + b + "))"; break;
            case D3DSIO_SGE: v = "vec4(greaterThanEqual(" + a + ", " + b + "))"; break;
            case D3DSIO_EXP: v = "vec4(exp2(" + Scalar(a) + "))"; break;
            case D3DSIO_LOG: v = "vec4(log2(abs(" + Scalar(a) + ")))"; break;
            case D3DSIO_EXPP:
                // In version 1 this gives separate parts per component, through a helper in
                // Header; from version 2 on it is one value in all four. For 2.5 the helper gives
                // 4.0, 0.5, about 5.657 and 1.0.
                v = s_.major == 1 ? "wjt_Expp(" + Scalar(a) + ")" : "vec4(exp2(" + Scalar(a) + "))";
                break;
            case D3DSIO_LOGP:
                v = s_.major == 1 ? "wjt_Logp(" + Scalar(a) + ")" : "vec4(log2(abs(" + Scalar(a) + ")))";
                break;
            case D3DSIO_LIT: v = "wjt_Lit(" + a + ")"; break;
            case D3DSIO_DST: v = "vec4(1.0, (" + a + ").y * (" + b + ").y, (" + a + ").z, (" + b + ").w)"; break;
            // mix takes its weight last, so the operands are turned round: weight 0.25 between b =
            // 8 and c = 4 gives 4 * 0.75 + 8 * 0.25 = 5.
            case D3DSIO_LRP: v = "mix(" + c + ", " + b + ", " + a + ")"; break;
            case D3DSIO_FRC: v = "fract(" + a + ")"; break;
            case D3DSIO_POW: v = "vec4(pow(abs(" + Scalar(a) + "), " + Scalar(b) + "))"; break;
            case D3DSIO_CRS: v = "vec4(cross((" + a + ").xyz, (" + b + ").xyz), 0.0)"; break;
            case D3DSIO_SGN: v = "sign(" + a + ")"; break;
            case D3DSIO_ABS: v = "abs(" + a + ")"; break;
            // The length comes from xyz, but all four components are scaled by it, including w.
            case D3DSIO_NRM: v = "(" + a + ") * inversesqrt(dot((" + a + ").xyz, (" + a + ").xyz))"; break;
            case D3DSIO_SINCOS: v = "vec4(cos(" + Scalar(a) + "), sin(" + Scalar(a) + "), 0.0, 0.0)"; break;
            case D3DSIO_CND:
                // ps_1_4 decides for each component on its own; the earlier versions make one
                // decision from w for the whole vector. mix with a boolean vector picks its second
                // argument where true, so b is taken above 0.5 and c at exactly 0.5.
                v = ps14_ ? "mix(" + c + ", " + b + ", greaterThan(" + a + ", vec4(0.5)))"
                          : "((" + Scalar(a) + " > 0.5) ? " + b + " : " + c + ")";
                break;
            // Zero counts as passing: a component of 0.0 selects b.
            case D3DSIO_CMP: v = "mix(" + c + ", " + b + ", greaterThanEqual(" + a + ", vec4(0.0)))"; break;
            case D3DSIO_DP2ADD: v = "vec4(dot((" + a + ").xy, (" + b + ").xy) + (" + c + ").x)"; break;
            case D3DSIO_BEM: {
                usesBump_ = true;
                // The stage is the destination's register number, and the & 7 keeps it inside the
                // eight-entry uniform array. The matrix is packed in one vec4: x and z feed the
                // first result, y and w the second.
                std::string m = "wjt_BumpMat[" + std::to_string(RegisterNumberOf(ins.dst.token) & 7) + "]";
                v = "vec4((" + a + ").x + " + m + ".x * (" + b + ").x + " + m + ".z * (" + b + ").y, (" + a + ").y + " + m +
                    ".y * (" + b + ").x + " + m + ".w * (" + b + ").y, 0.0, 0.0)";
                break;
            }
            default: return Fail("unhandled arithmetic opcode");
        }
        return true;
    }

    // The usual way to finish an instruction: builds the masked assignment and adds it unless the
    // mask left nothing.
    bool Emit(const Instruction& ins, const std::string& value, std::uint32_t maskLimit = 0xF) {
        std::string statement;
        if (!Write(ins, value, statement, maskLimit)) return false;
        if (!statement.empty()) Line(statement);
        return true;
    }

    // Expands a matrix macro into one dot product per row, the rows being consecutive registers
    // from the second operand on. "m4x3 r0, v0, c4" uses c4, c5 and c6. All rows go into a single
    // assignment, so a destination that is also the source vector is not changed halfway.
    bool Matrix(const Instruction& ins, int rows, int columns) {
        std::string a;
        if (!Src(ins, 0, a)) return false;
        std::string parts[4] = {"0.0", "0.0", "0.0", "0.0"};
        for (int r = 0; r < rows; ++r) {
            std::string row;
            if (!Source(ins.src[1], row, r)) return false;
            parts[r] = columns == 4 ? "dot(" + a + ", " + row + ")" : "dot((" + a + ").xyz, (" + row + ").xyz)";
        }
        // Components beyond the row count are padding in the built vec4 and must not be stored.
        // With three rows the limit is 0x7, so w of the destination keeps its value.
        std::uint32_t limit = rows == 4 ? 0xF : rows == 3 ? 0x7 : 0x3;
        return Emit(ins, "vec4(" + parts[0] + ", " + parts[1] + ", " + parts[2] + ", " + parts[3] + ")", limit);
    }

    // Gives the literal if the shader defines i#, otherwise the uniform. Callers mask the number
    // to 0..15 first; it is not checked here.
    std::string IntConst(std::uint32_t n) {
        auto d = defis_.find(n);
        return d != defis_.end() ? d->second : "wj_vi[" + std::to_string(n) + "]";
    }
    // As for integers, but the uniform is an integer vector whose x is tested against zero to get
    // a GLSL bool.
    std::string BoolConst(std::uint32_t n) {
        auto d = defbs_.find(n);
        return d != defbs_.end() ? d->second : "(wj_vb[" + std::to_string(n) + "].x != 0)";
    }

    // For the ps_1_x instructions whose coordinate set is implied by the number of the
    // destination. It reads the incoming coordinate, not the t# variable, which an earlier
    // instruction may have overwritten.
    bool TexCoordOf(std::uint32_t n, std::string& name) {
        if (n >= 8) return Fail("texture coordinate out of range");
        name = "wj_TexCoord" + std::to_string(n);
        return true;
    }

    // Translates one instruction that is not part of a pair. Arithmetic goes through Compute and
    // Emit; the rest write their own lines and update the flow or matrix state.
    bool Instruction1(const Instruction& ins) {
        std::uint32_t op = ins.opcode;
        // After the main program's ret, cur_ points to functions_ with no function open, so a
        // statement here would land between functions. Definitions and declarations are let
        // through because they write no text.
        if (mainEnded_ && !inFunction_ && op != D3DSIO_LABEL && op != D3DSIO_NOP && op != D3DSIO_DEF &&
            op != D3DSIO_DEFI && op != D3DSIO_DEFB && op != D3DSIO_DCL)
            return Fail("instructions after ret that belong to no label");
        if (IsArithmetic(op)) {
            if (op == D3DSIO_SINCOS || op == D3DSIO_CRS) {
                std::string v;
                if (!Compute(ins, v)) return false;
                // sincos defines x and y, and the cross product x, y and z. The fillers that
                // Compute puts in the other components must not reach the register.
                return Emit(ins, v, op == D3DSIO_SINCOS ? 0x3 : 0x7);
            }
            std::string v;
            if (!Compute(ins, v)) return false;
            return Emit(ins, v);
        }
        // 0 for instructions without a destination; the cases that use it all have one.
        std::uint32_t dn = RegisterNumberOf(ins.dst.token);
        std::string a, b, tc;
        switch (op) {
            // Nothing to write: definitions were gathered in CollectDefinitions and declarations
            // by the parser.
            case D3DSIO_NOP: case D3DSIO_DCL: case D3DSIO_DEF: case D3DSIO_DEFI: case D3DSIO_DEFB: case D3DSIO_PHASE:
                return true;
            case D3DSIO_M4x4: return Matrix(ins, 4, 4);
            case D3DSIO_M4x3: return Matrix(ins, 3, 4);
            case D3DSIO_M3x4: return Matrix(ins, 4, 3);
            case D3DSIO_M3x3: return Matrix(ins, 3, 3);
            case D3DSIO_M3x2: return Matrix(ins, 2, 3);

            // ---- flow control (vs_2_0) ----
            case D3DSIO_IF:
                if (RegisterTypeOf(ins.src[0].token) != D3DSPR_CONSTBOOL) return Fail("if needs a b# register");
                if (depth_ >= kMaxNesting) return Fail("flow control nested too deeply");
                Line("if (" + BoolConst(RegisterNumberOf(ins.src[0].token) & 15) + ") {");
                ++depth_;
                // The matching else and endif look for this -2.
                loopStack_.push_back(-2);
                return true;
            case D3DSIO_ELSE:
                if (loopStack_.empty() || loopStack_.back() != -2) return Fail("else without if");
                // The level drops for this one line so that the closing brace lines up with its
                // if. The stack entry stays, because endif still has to find it.
                --depth_;
                Line("} else {");
                ++depth_;
                return true;
            case D3DSIO_ENDIF:
                if (loopStack_.empty() || loopStack_.back() != -2) return Fail("endif without if");
                loopStack_.pop_back();
                --depth_;
                Line("}");
                return true;
            case D3DSIO_REP: {
                if (RegisterTypeOf(ins.src[0].token) != D3DSPR_CONSTINT) return Fail("rep needs an i# register");
                if (depth_ >= kMaxNesting) return Fail("flow control nested too deeply");
                int k = loopCounter_++;
                std::string var = "wjt_k" + std::to_string(k);
                // The count comes from i#.x, limited to 0..255 in the generated condition, so the
                // loop ends whatever the constant holds.
                Line("for (int " + var + " = 0; " + var + " < clamp(" + IntConst(RegisterNumberOf(ins.src[0].token) & 15) +
                     ".x, 0, " + std::to_string(kMaxLoopCount) + "); ++" + var + ") {");
                ++depth_;
                loopStack_.push_back(-1);
                return true;
            }
            case D3DSIO_ENDREP:
                if (loopStack_.empty() || loopStack_.back() != -1) return Fail("endrep without rep");
                loopStack_.pop_back();
                --depth_;
                Line("}");
                return true;
            case D3DSIO_LOOP: {
                if (RegisterTypeOf(ins.src[0].token) != D3DSPR_LOOP || RegisterTypeOf(ins.src[1].token) != D3DSPR_CONSTINT)
                    return Fail("loop needs aL and an i# register");
                if (depth_ >= kMaxNesting) return Fail("flow control nested too deeply");
                usesAL_ = true;
                int k = loopCounter_++;
                std::string n = std::to_string(k);
                // The outer braces hold the loop's copy of i# and the saved aL. With i0 = (3, 10,
                // 2, 0) the body runs three times with aL at 10, 12 and 14.
                Line("{");
                ++depth_;
                Line("ivec4 wjt_L" + n + " = " + IntConst(RegisterNumberOf(ins.src[1].token) & 15) + ";");
                // aL is one global shared by all loops and label functions, so an inner loop must
                // save the outer value before it sets its own.
                Line("int wjt_save" + n + " = aL;");
                Line("aL = wjt_L" + n + ".y;");
                Line("for (int wjt_k" + n + " = 0; wjt_k" + n + " < clamp(wjt_L" + n + ".x, 0, " + std::to_string(kMaxLoopCount) +
                     "); ++wjt_k" + n + ", aL += wjt_L" + n + ".z) {");
                ++depth_;
                loopStack_.push_back(k);
                return true;
            }
            case D3DSIO_ENDLOOP: {
                if (loopStack_.empty() || loopStack_.back() < 0) return Fail("endloop without loop");
                int k = loopStack_.back();
                loopStack_.pop_back();
                --depth_;
                Line("}");
                // The restore stands between the two closing braces: after the for has ended, and
                // while the saved variable is still in scope. Two levels are taken off depth_,
                // matching the two added by loop.
                Line("aL = wjt_save" + std::to_string(k) + ";");
                --depth_;
                Line("}");
                return true;
            }
            case D3DSIO_CALL: case D3DSIO_CALLNZ: {
                if (RegisterTypeOf(ins.src[0].token) != D3DSPR_LABEL) return Fail("call needs a label");
                std::uint32_t l = RegisterNumberOf(ins.src[0].token);
                if (l >= 2048) return Fail("label out of range");
                // Remembered for the check at the end of Body. Header declares the label functions
                // before their bodies, so the call itself needs no order.
                labelsCalled_.insert(l);
                std::string call = "wjt_label" + std::to_string(l) + "();";
                if (op == D3DSIO_CALLNZ) {
                    if (RegisterTypeOf(ins.src[1].token) != D3DSPR_CONSTBOOL) return Fail("callnz needs a b# register");
                    call = "if (" + BoolConst(RegisterNumberOf(ins.src[1].token) & 15) + ") " + call;
                }
                Line(call);
                return true;
            }
            case D3DSIO_RET:
                // Inside a block this is an early exit, and the function goes on after the block.
                // Only a ret at depth 0 ends the main program or a label's function.
                if (depth_ > 0) {
                    Line("return;");
                    return true;
                }
                if (inFunction_) {
                    functions_ += "}\n";
                    inFunction_ = false;
                } else {
                    mainEnded_ = true;
                }
                // From here on, lines belong to label functions, whether the main program or a
                // function has just ended.
                cur_ = &functions_;
                return true;
            case D3DSIO_LABEL: {
                if (RegisterTypeOf(ins.src[0].token) != D3DSPR_LABEL) return Fail("label needs l#");
                if (depth_ != 0) return Fail("label inside a block");
                if (!mainEnded_) return Fail("label before the main program's ret");
                std::uint32_t l = RegisterNumberOf(ins.src[0].token);
                if (l >= 2048 || labelsDefined_.count(l)) return Fail("label defined twice or out of range");
                // A label may follow another whose function had no ret; that function is closed
                // here before the new one opens.
                if (inFunction_) functions_ += "}\n";
                labelsDefined_.insert(l);
                inFunction_ = true;
                cur_ = &functions_;
                functions_ += "void wjt_label" + std::to_string(l) + "() {\n";
                return true;
            }

            // ---- ps_1_x texture addressing ----
            case D3DSIO_TEXCOORD:
                if (!ps1_) return Fail("texcoord outside ps_1_x");
                // ps_1_1 to ps_1_3 read the coordinate of the destination's own stage and limit it
                // to 0..1. ps_1_4 names its source, which is passed on without the limit. Both set
                // w to 1.
                if (!ps14_) {
                    if (!TexCoordOf(dn, tc)) return false;
                    return Emit(ins, "vec4(clamp(" + tc + ".xyz, 0.0, 1.0), 1.0)");
                }
                if (!Src(ins, 0, a)) return false;
                return Emit(ins, "vec4((" + a + ").xyz, 1.0)");
            case D3DSIO_TEXKILL: {
                std::string value;
                std::uint32_t type = RegisterTypeOf(ins.dst.token);
                // For a t# in ps_1_x the incoming coordinate is tested, not the variable of that
                // number.
                if (ps1_ && type == D3DSPR_TEXTURE) {
                    if (!TexCoordOf(dn, value)) return false;
                } else {
                    Param p = ins.dst;
                    // In a destination token, bits 16 to 23 hold the write mask and result
                    // modifiers, where a source token has its swizzle. They are replaced by the
                    // identity swizzle so that Source reads the register unchanged.
                    p.token = (p.token & ~(0xFFu << D3DSP_SWIZZLE_SHIFT)) | D3DSP_NOSWIZZLE;
                    if (!Source(p, value)) return false;
                }
                std::uint32_t mask = (ins.dst.token >> D3DSP_WRITEMASK_SHIFT) & 0xF;
                // ps_1_x tests x, y and z; w does not discard the pixel there. For mask 0x7 the
                // line tests three components joined by "||", and an empty mask writes no line.
                if (ps1_) mask &= 0x7;
                std::string test;
                for (int i = 0; i < 4; ++i)
                    if (mask & (1u << i)) test += std::string(test.empty() ? "" : " || ") + "(" + value + ")." + kComp[i] + " < 0.0";
                if (!test.empty()) Line("if (" + test + ") discard;");
                return true;
            }
            case D3DSIO_TEX: {
                if (!s_.pixel) return Fail("texture lookup in a vertex shader");
                // The destination number gives both the texture stage and the coordinate set: tex
                // t2 samples stage 2 at coordinate 2.
                if (ps1_ && !ps14_) {
                    if (dn >= 4) return Fail("tex of an out-of-range stage");
                    if (!TexCoordOf(dn, tc)) return false;
                    return Emit(ins, Sample(dn, tc, false, false));
                }
                // The stage still comes from the destination, but the coordinate is an operand and
                // may be a computed register.
                if (ps14_) {
                    if (dn >= 6) return Fail("texld of an out-of-range stage");
                    if (!Src(ins, 0, a)) return false;
                    return Emit(ins, Sample(dn, a, false, false));
                }
                if (ins.src.size() < 2 || RegisterTypeOf(ins.src[1].token) != D3DSPR_SAMPLER) return Fail("texld needs a sampler");
                std::uint32_t stage = RegisterNumberOf(ins.src[1].token);
                if (stage >= static_cast<std::uint32_t>(kMaxSamplers)) return Fail("sampler out of range");
                if (!Src(ins, 0, a)) return false;
                // The projection and bias bits of the instruction token are honoured for ps_2_0
                // alone; the branches above pass false for both.
                return Emit(ins, Sample(stage, a, (ins.control & D3DSI_TEXLD_PROJECT) != 0, (ins.control & D3DSI_TEXLD_BIAS) != 0));
            }
            case D3DSIO_TEXBEM: case D3DSIO_TEXBEML: {
                // The stage test comes first, so its reason is stored only when it is the cause.
                // If one of the other two calls fails, it has already stored its own reason, which
                // must not be replaced.
                if (dn >= 4 || !TexCoordOf(dn, tc) || !Src(ins, 0, a)) return dn >= 4 ? Fail("stage out of range") : false;
                usesBump_ = true;
                std::string m = "wjt_BumpMat[" + std::to_string(dn) + "]";
                // Shifts the stage's coordinate by the source's x and y through the 2x2 matrix:
                // with x, z = 0.1, 0 and y, w = 0, 0.1, a source of (1, 0.5) adds (0.1, 0.05).
                std::string coord = "vec4(" + tc + ".x + " + m + ".x * (" + a + ").x + " + m + ".z * (" + a + ").y, " + tc +
                                    ".y + " + m + ".y * (" + a + ").x + " + m + ".w * (" + a + ").y, " + tc + ".zw)";
                std::string v = Sample(dn, coord, false, false);
                if (op == D3DSIO_TEXBEML) {
                    std::string l = "wjt_BumpLum[" + std::to_string(dn) + "]";
                    // The luminance form also scales the colour by source z times a scale plus an
                    // offset, limited to 0..1. The last factor is 1.0, so alpha is unchanged.
                    v = "(" + v + ") * vec4(vec3(clamp((" + a + ").z * " + l + ".x + " + l + ".y, 0.0, 1.0)), 1.0)";
                }
                return Emit(ins, v);
            }
            case D3DSIO_TEXREG2AR: case D3DSIO_TEXREG2GB: case D3DSIO_TEXREG2RGB: {
                if (dn >= 4) return Fail("stage out of range");
                if (!Src(ins, 0, a)) return false;
                // Two channels of an earlier result serve as the coordinate: w then x for the ar
                // form, y then z for gb. The rgb form passes three, which a cube stage needs.
                std::string coord = op == D3DSIO_TEXREG2AR ? "vec4((" + a + ").wx, 0.0, 1.0)"
                                    : op == D3DSIO_TEXREG2GB ? "vec4((" + a + ").yz, 0.0, 1.0)"
                                                             : "vec4((" + a + ").xyz, 1.0)";
                return Emit(ins, Sample(dn, coord, false, false));
            }
            // Stores one row of the matrix product in the global wjt_m3: the first pad writes x,
            // the second y, and the closing instruction adds the last row. The two-row forms need
            // one pad and the three-row forms two.
            case D3DSIO_TEXM3x2PAD: case D3DSIO_TEXM3x3PAD: {
                if (!TexCoordOf(dn, tc) || !Src(ins, 0, a)) return false;
                usesM3_ = true;
                if (m3Row_ > 1) return Fail("too many texm3x?pad in a row");
                Line(std::string("wjt_m3.") + kComp[m3Row_] + " = dot(" + tc + ".xyz, (" + a + ").xyz);");
                // The w components of the three coordinates together form the eye vector that
                // texm3x3vspec uses. The pads cannot know which instruction will close the matrix,
                // so they store it each time.
                if (op == D3DSIO_TEXM3x3PAD) Line(std::string("wjt_m3eye.") + kComp[m3Row_] + " = " + tc + ".w;");
                ++m3Row_;
                return true;
            }
            case D3DSIO_TEXM3x2TEX: case D3DSIO_TEXM3x2DEPTH: case D3DSIO_TEXM3x3TEX: case D3DSIO_TEXM3x3:
            case D3DSIO_TEXM3x3SPEC: case D3DSIO_TEXM3x3VSPEC: {
                bool three = op != D3DSIO_TEXM3x2TEX && op != D3DSIO_TEXM3x2DEPTH;
                // Exactly one or two rows must be waiting; otherwise wjt_m3 would hold values left
                // from an earlier matrix. The counter is then cleared so that the next matrix
                // starts at x again.
                if (m3Row_ != (three ? 2 : 1)) return Fail("texm3x? without its pad instructions");
                m3Row_ = 0;
                if (dn >= 4 || !TexCoordOf(dn, tc) || !Src(ins, 0, a)) return dn >= 4 ? Fail("stage out of range") : false;
                usesM3_ = true;
                Line(std::string("wjt_m3.") + (three ? "z" : "y") + " = dot(" + tc + ".xyz, (" + a + ").xyz);");
                if (op == D3DSIO_TEXM3x2TEX) return Emit(ins, Sample(dn, "vec4(wjt_m3.xy, 0.0, 1.0)", false, false));
                if (op == D3DSIO_TEXM3x2DEPTH) {
                    oDepth_ = true;
                    // Depth is the quotient of the two rows, limited to 0..1. A zero divisor gives
                    // 1.0, the far end, rather than a division by zero.
                    Line("wjt_oDepth = vec4(wjt_m3.y == 0.0 ? 1.0 : clamp(wjt_m3.x / wjt_m3.y, 0.0, 1.0));");
                    return Emit(ins, "vec4(wjt_m3.xy, 0.0, 1.0)");
                }
                if (op == D3DSIO_TEXM3x3TEX) return Emit(ins, Sample(dn, "vec4(wjt_m3, 1.0)", false, false));
                if (op == D3DSIO_TEXM3x3) return Emit(ins, "vec4(wjt_m3, 1.0)");
                std::string eye;
                // The eye vector is a second operand here; in the vspec form it comes from the w
                // components, of which the last is stored now.
                if (op == D3DSIO_TEXM3x3SPEC) {
                    if (ins.src.size() < 2 || !Src(ins, 1, b)) return false;
                    eye = "(" + b + ").xyz";
                } else {
                    Line("wjt_m3eye.z = " + tc + ".w;");
                    eye = "wjt_m3eye";
                }
                // Reflects the eye vector about the normal. Dividing by dot(N, N) means N need not
                // have unit length: N = (0, 0, 2) and E = (1, 0, 1) give (-1, 0, 1). The 1e-20
                // keeps a zero normal from dividing by zero.
                std::string reflect = "vec4(2.0 * wjt_m3 * dot(wjt_m3, " + eye + ") / max(dot(wjt_m3, wjt_m3), 1e-20) - " + eye + ", 1.0)";
                return Emit(ins, Sample(dn, reflect, false, false));
            }
            case D3DSIO_TEXDP3TEX: case D3DSIO_TEXDP3: {
                if (dn >= 4 || !TexCoordOf(dn, tc) || !Src(ins, 0, a)) return dn >= 4 ? Fail("stage out of range") : false;
                std::string d = "dot(" + tc + ".xyz, (" + a + ").xyz)";
                if (op == D3DSIO_TEXDP3) return Emit(ins, "vec4(" + d + ")");
                // The dot product is the horizontal coordinate of the lookup, with the vertical
                // one fixed at 0.
                return Emit(ins, Sample(dn, "vec4(" + d + ", 0.0, 0.0, 1.0)", false, false));
            }
            case D3DSIO_TEXDEPTH: {
                std::string value;
                Param p = ins.dst;
                // The operand is stored as a destination, so its mask bits are exchanged for the
                // identity swizzle before it is read.
                p.token = (p.token & ~(0xFFu << D3DSP_SWIZZLE_SHIFT)) | D3DSP_NOSWIZZLE;
                if (!Source(p, value)) return false;
                oDepth_ = true;
                // x over y, so (0.25, 0.5) gives a depth of 0.5, and a zero y gives 1.0.
                Line("wjt_oDepth = vec4((" + value + ").y == 0.0 ? 1.0 : clamp((" + value + ").x / (" + value + ").y, 0.0, 1.0));");
                return true;
            }
            default:
                return Fail("unsupported instruction " + std::to_string(op));
        }
    }

    // ---- program text -------------------------------------------------------

    std::string Header() {
        // Builds everything that stands before the functions. Registers are global variables, not
        // locals, so that the main program and the label functions work on the same ones.
        std::string h;
        if (!s_.pixel) {
            // Inputs: each declared register at the location of its usage.
            std::set<int> locations;
            // Only registers the body reads are declared. The location comes from the usage given
            // in dcl; a register without a dcl stays at -1.
            for (std::uint32_t n : inputs_) {
                int location = -1;
                for (const VertexInput& in : s_.inputs)
                    if (in.reg == n) location = LocationOf(in.usage, in.usageIndex);
                // Two inputs may not share a location. A register whose location is taken or
                // unknown becomes the constant (0, 0, 0, 1) instead, so the text still compiles
                // and the shader reads fixed values.
                if (location >= 0 && locations.insert(location).second)
                    h += "layout(location = " + std::to_string(location) + ") in vec4 v" + std::to_string(n) + ";\n";
                else
                    h += "const vec4 v" + std::to_string(n) + " = vec4(0.0, 0.0, 0.0, 1.0);\n";
            }
            h += "vec4 wjt_oPos;\nvec4 wjt_oFog;\nvec4 wjt_oPts;\nivec4 a0;\nint aL;\n";
            // The exponent is limited to just under 128 either way, and pow is reached only for a
            // positive base, since GLSL leaves it undefined for negative ones.
            h += "vec4 wjt_Lit(vec4 s) {\n    vec4 d = vec4(1.0, 0.0, 0.0, 1.0);\n    float p = clamp(s.w, -127.9961, 127.9961);\n"
                 "    if (s.x > 0.0) {\n        d.y = s.x;\n        if (s.y > 0.0) d.z = pow(s.y, p);\n    }\n    return d;\n}\n";
            h += "vec4 wjt_Expp(float s) {\n    float f = floor(s);\n    return vec4(exp2(f), s - f, exp2(s), 1.0);\n}\n";
            // Splits a number into exponent and mantissa: 10 gives 3 and 1.25. Zero is answered
            // separately, because its logarithm is not finite.
            h += "vec4 wjt_Logp(float s) {\n    float a = abs(s);\n    if (a == 0.0) return vec4(-3.402823466e38, 1.0, -3.402823466e38, 1.0);\n"
                 "    float e = floor(log2(a));\n    return vec4(e, a / exp2(e), log2(a), 1.0);\n}\n";
        } else {
            if (usesBump_) h += "uniform vec4 wjt_BumpMat[8];\nuniform vec2 wjt_BumpLum[8];\n";
            // The binding equals the stage number, so the textures can be bound by stage without
            // asking for uniform names.
            for (std::uint32_t n : samplers_) {
                const char* type = "sampler2D";
                switch (Kind(n)) {
                    case SamplerKind::Cube: type = "samplerCube"; break;
                    case SamplerKind::Volume: type = "sampler3D"; break;
                    default: break;
                }
                h += "layout(binding = " + std::to_string(n) + ") uniform " + type + " wj_s" + std::to_string(n) + ";\n";
            }
            for (std::uint32_t n : textures_) h += "vec4 t" + std::to_string(n) + ";\n";
            for (std::uint32_t n : colourOut_) h += "vec4 wjt_oC" + std::to_string(n) + ";\n";
            h += "vec4 wjt_oDepth;\n";
            if (usesM3_) h += "vec3 wjt_m3;\nvec3 wjt_m3eye;\n";
            // A zero divisor is replaced by 1, which leaves x and y as they are.
            h += "vec4 wjt_DivZ(vec4 v) { return vec4(v.xy / (v.z == 0.0 ? 1.0 : v.z), v.z, 1.0); }\n";
            h += "vec4 wjt_DivW(vec4 v) { return vec4(v.xy / (v.w == 0.0 ? 1.0 : v.w), v.z, 1.0); }\n";
        }
        // The entry function returns r0 in ps_1_x, so it must be declared even for a shader that
        // never names it.
        if (ps1_) temps_.insert(0);
        if (s_.pixel && !ps1_) colourOut_.insert(0);
        for (std::uint32_t n : temps_) h += "vec4 r" + std::to_string(n) + ";\n";
        if (constRelative_) {
            h += "vec4 wjt_C(int i) {\n";
            // Defined registers are tested before the uniform array, so their literals win here as
            // they do in direct reads. An index outside the array gives zeros rather than an
            // access out of bounds.
            for (const auto& d : defs_) h += "    if (i == " + std::to_string(d.first) + ") return " + d.second + ";\n";
            h += std::string("    return (i >= 0 && i < ") + std::to_string(ConstCount()) + ") ? " + (s_.pixel ? "wj_pc" : "wj_vc") +
                 "[i] : vec4(0.0);\n}\n";
        }
        // Labels are functions: declare them before any call.
        for (std::uint32_t l : labelsDefined_) h += "void wjt_label" + std::to_string(l) + "();\n";
        return h;
    }

    // The translated program gets a function of its own, called by the entry function. A ret
    // inside a block becomes a plain return, and the steps after the call, such as clamping
    // colours and storing depth, still run.
    std::string Main() {
        std::string m = "void wjt_main() {\n" + body_ + "}\n";
        if (!s_.pixel) {
            m += "vec4 wj_VertexMain() {\n";
            // Registers start at zero because GLSL gives uninitialised globals no defined value.
            for (std::uint32_t n : temps_) m += "    r" + std::to_string(n) + " = vec4(0.0);\n";
            // Fog and point size start from their current values, so a partial write leaves the
            // remaining components defined.
            m += "    wjt_oPos = vec4(0.0, 0.0, 0.0, 1.0);\n    wjt_oFog = vec4(wj_Fog);\n    wjt_oPts = vec4(wj_PointSize);\n";
            m += "    a0 = ivec4(0);\n    aL = 0;\n";
            m += "    wjt_main();\n";
            // Done after the program because the shader writes the colour varyings directly and
            // may write them more than once.
            m += "    wj_Color0 = clamp(wj_Color0, 0.0, 1.0);\n    wj_Color1 = clamp(wj_Color1, 0.0, 1.0);\n";
            if (oFog_) m += "    wj_Fog = wjt_oFog.x;\n";
            if (oPts_) m += "    wj_PointSize = wjt_oPts.x;\n";
            m += "    return wjt_oPos;\n}\n";
        } else {
            m += "vec4 wj_PixelMain() {\n";
            for (std::uint32_t n : temps_) m += "    r" + std::to_string(n) + " = vec4(0.0);\n";
            for (std::uint32_t n : textures_) m += "    t" + std::to_string(n) + " = vec4(0.0);\n";
            for (std::uint32_t n : colourOut_) m += "    wjt_oC" + std::to_string(n) + " = vec4(0.0);\n";
            // Starts from the pixel's own depth. gl_FragDepth is assigned only if the shader sets
            // depth, because a shader that writes it can lose early depth testing.
            m += "    wjt_oDepth = vec4(gl_FragCoord.z);\n";
            m += "    wjt_main();\n";
            if (oDepth_) m += "    gl_FragDepth = clamp(wjt_oDepth.x, 0.0, 1.0);\n";
            m += ps1_ ? "    return r0;\n}\n" : "    return wjt_oC0;\n}\n";
        }
        return m;
    }
};

// The mapping in use until another is set. The locations do not overlap: COLOR1 is 4, TEXCOORD0 to
// TEXCOORD7 are 8 to 15, and the rest lie between 0 and 7. -1 means no attribute, and Header then
// uses a constant.
int DefaultLocation(std::uint8_t usage, std::uint8_t index) {
    switch (usage) {
        case USAGE_POSITION: case USAGE_POSITIONT: return index == 0 ? 0 : -1;
        case USAGE_BLENDWEIGHT: return index == 0 ? 1 : -1;
        case USAGE_NORMAL: return index == 0 ? 2 : -1;
        case USAGE_COLOR: return index < 2 ? 3 + index : -1;
        case USAGE_PSIZE: return index == 0 ? 5 : -1;
        case USAGE_TANGENT: return index == 0 ? 6 : -1;
        case USAGE_BINORMAL: return index == 0 ? 7 : -1;
        case USAGE_TEXCOORD: return index < 8 ? 8 + index : -1;
        default: return -1;
    }
}

// Shared by all translations in the process and never null. It is read while a vertex shader's
// header is written, so changing it affects later translations and not text already made.
AttributeLocationFunction g_location = DefaultLocation;

// The check comes before the casts: a usage of 256 would otherwise be cut to 0 and taken for a
// position.
int LocationOf(std::uint32_t usage, std::uint32_t index) {
    if (usage > 255 || index > 255) return -1;
    return g_location(static_cast<std::uint8_t>(usage), static_cast<std::uint8_t>(index));
}

}  // namespace

// Resets shader and error, so old contents never mix with the new. The shader record is complete
// only when true is returned; after a failure it may be partly filled.
bool ParseTokens(const std::uint32_t* tokens, std::size_t maxTokens, ParsedShader& shader, std::string& error) {
    shader = ParsedShader();
    error.clear();
    std::vector<Instruction> program;
    Parser parser(tokens, maxTokens, shader, error);
    if (!parser.Run(program)) return false;
    // A dry translation catches what only the generator checks (flow control,
    // register ranges), so that a device refuses a bad stream at creation.
    std::string glsl;
    // The cube mask is not known yet, so 0 is used. It decides only how samplers are declared and
    // read, not whether the stream is accepted, and the text is thrown away.
    Generator generator(shader, program, 0, error);
    if (!generator.Run(glsl)) return false;
    shader.usedSamplers = generator.SamplerMask();
    return true;
}

// Null brings the built-in mapping back, which keeps the pointer callable at all times.
void SetAttributeLocationFunction(AttributeLocationFunction function) {
    g_location = function != nullptr ? function : DefaultLocation;
}

namespace {
// Shared by both shader kinds. ParsedShader keeps tokens, not decoded instructions, so they are
// parsed once more into a local record and the caller's shader is left unchanged. glsl is cleared
// first and set only on success, so it is empty after a failure.
bool TranslateParsed(const ParsedShader& shader, std::uint32_t cubeMask, std::string& glsl, std::string& error) {
    glsl.clear();
    error.clear();
    // A default-constructed record, or one whose parse failed before the end token, has no tokens.
    if (shader.tokens.empty()) {
        error = "no shader";
        return false;
    }
    ParsedShader again;
    std::vector<Instruction> program;
    Parser parser(shader.tokens.data(), shader.tokens.size(), again, error);
    if (!parser.Run(program)) return false;
    Generator generator(again, program, cubeMask, error);
    return generator.Run(glsl);
}
}  // namespace

// The kind is checked first because the generator follows the version token and would otherwise
// return text for the other stage. The cube mask is 0, as vertex shaders do no texture lookups
// here.
bool TranslateVertexShader(const ParsedShader& shader, std::string& glsl, std::string& error) {
    if (shader.pixel) {
        error = "not a vertex shader";
        return false;
    }
    return TranslateParsed(shader, 0, glsl, error);
}

// The mask has a bit for each stage that holds a cube texture and matters for ps_1_x. If such a
// binding changes, the shader has to be translated again, because the sampler type is fixed in the
// text.
bool TranslatePixelShader(const ParsedShader& shader, std::uint32_t cubeMask, std::string& glsl, std::string& error) {
    if (!shader.pixel) {
        error = "not a pixel shader";
        return false;
    }
    return TranslateParsed(shader, cubeMask, glsl, error);
}

// Parses and translates in one call, so the text is generated twice: once as the check in
// ParseTokens and once with the cube mask. Either output pointer may be null. On success the error
// string is emptied, and on failure the text is, so neither keeps an old value.
bool Translate(bool pixel, const std::uint32_t* tokens, std::uint32_t cubeMask, std::string* glsl, std::string* error) {
    std::string text, reason;
    ParsedShader shader;
    // The device hands a stream that ends in its end token; the bound only
    // keeps a stream without one from being read without end.
    bool ok = ParseTokens(tokens, std::size_t(1) << 20, shader, reason);
    // Checked here, ahead of the similar tests in the two functions below, so that the message
    // names both kinds.
    if (ok && shader.pixel != pixel) {
        ok = false;
        reason = pixel ? "a vertex shader where a pixel shader was expected" : "a pixel shader where a vertex shader was expected";
    }
    if (ok) ok = pixel ? TranslatePixelShader(shader, cubeMask, text, reason) : TranslateVertexShader(shader, text, reason);
    if (glsl != nullptr) *glsl = ok ? text : std::string();
    if (error != nullptr) *error = ok ? std::string() : reason;
    return ok;
}

}  // namespace shaderglsl
