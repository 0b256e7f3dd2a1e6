// The assembler against token streams worked out by hand from the Direct3D 9
// token format, and against bad texts that must give an error on their line.
#include "platform/d3d9/ShaderAssembler.h"

#include "platform/d3d9/ShaderTranslator.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using Tokens = std::vector<std::uint32_t>;

// The length is passed along with the pointer, so a zero byte inside the text still reaches the
// assembler. The name "test.vsh" is used for pixel shaders too: the version line in the text picks
// the kind of shader, and the name only shows up in front of error messages, which the tests below
// search for. With includes left null, an #include must end in an error, as the "missing.h" row of
// kBad checks.
bool AssembleText(const std::string& text, Tokens& tokens, std::string& errors, shaderasm::IncludeSource* includes = nullptr,
         const std::vector<shaderasm::Macro>& macros = {}) {
    return shaderasm::Assemble(text.data(), text.size(), "test.vsh", macros, includes, tokens, errors);
}

// One text and the whole stream it must give, from the version token to the closing 0x0000FFFF.
struct ValidCase {
    const char* name;
    const char* text;
    Tokens expected;
};

// To read a row, take "mov oT0.xy, v3" in the first one: 0x00000001 is the opcode, 0xE0030000 has
// write mask 3 (x and y) in bits 16 to 19, and 0x90E40003 has register number 3 with swizzle E4,
// which is plain xyzw. From version 2.0 on, bits 24 to 27 of the instruction hold the count of
// tokens after it, so "mov r1, c[a0.y + 2]" is 0x03000001: destination, constant and a separate
// address token. In vs_1_1 a relative constant only sets bit 13, as in 0xA0E42003. New rows go at
// the end, because the cut test below picks row 8 by index.
const ValidCase kValid[] = {
    {"vs_1_1 transform",
     "vs_1_1\n"
     "dcl_position v0\n"
     "dcl_texcoord0 v3\n"
     "m4x4 oPos, v0, c0   ; clip position\n"
     "mov oT0.xy, v3\n"
     "mov oD0, c4\n",
     {0xFFFE0101, 0x0000001F, 0x80000000, 0x900F0000, 0x0000001F, 0x80000005, 0x900F0003, 0x00000014, 0xC00F0000,
      0x90E40000, 0xA0E40000, 0x00000001, 0xE0030000, 0x90E40003, 0x00000001, 0xD00F0000, 0xA0E40004, 0x0000FFFF}},
    {"vs_1_1 relative constant and address register",
     "vs.1.1\n"
     "dcl_blendindices v1\n"
     "mov a0.x, v1.x\n"
     "dp4 oPos.x, v0, c[a0.x + 3]\n"
     "rcp r1.w, v1.w\n"
     "def c95, 1.0, -0.5, 2, 0.25f\n",
     {0xFFFE0101, 0x0000001F, 0x80000002, 0x900F0001, 0x00000001, 0xB0010000, 0x90000001, 0x00000009, 0xC0010000,
      0x90E40000, 0xA0E42003, 0x00000006, 0x80080001, 0x90FF0001, 0x00000051, 0xA00F005F, 0x3F800000, 0xBF000000,
      0x40000000, 0x3E800000, 0x0000FFFF}},
    {"vs_2_0 lengths, relative token and flow control",
     "vs_2_0\n"
     "defi i0, 3, 0, 1, 0\n"
     "mova a0.y, v0.x\n"
     "mov r1, c[a0.y + 2]\n"
     "rep i0\n"
     "  add r1, r1, c1\n"
     "endrep\n"
     "call l0\n"
     "ret\n"
     "label l0\n"
     "ret\n",
     {0xFFFE0200, 0x05000030, 0xF00F0000, 3, 0, 1, 0, 0x0200002E, 0xB0020000, 0x90000000, 0x03000001, 0x800F0001,
      0xA0E42002, 0xB0550000, 0x01000026, 0xF0E40000, 0x03000002, 0x800F0001, 0x80E40001, 0xA0E40001, 0x00000027,
      0x01000019, 0xA0E41000, 0x0000001C, 0x0100001E, 0xA0E41000, 0x0000001C, 0x0000FFFF}},
    {"ps_1_1 tex and modulate",
     "ps_1_1\n"
     "tex t0\n"
     "mul r0, t0, v0\n",
     {0xFFFF0101, 0x00000042, 0xB00F0000, 0x00000005, 0x800F0000, 0xB0E40000, 0x90E40000, 0x0000FFFF}},
    {"ps_1_1 modifiers and co-issue",
     "ps.1.1\n"
     "def c0, 0.5, 0.5, 0.5, 1\n"
     "tex t0\n"
     "dp3_sat r1.rgb, t0_bx2, v0_bx2\n"
     "+mov r1.a, 1-t0.a\n"
     "mul_x2 r0, -r1_bias, c0\n",
     {0xFFFF0101, 0x00000051, 0xA00F0000, 0x3F000000, 0x3F000000, 0x3F000000, 0x3F800000, 0x00000042, 0xB00F0000,
      0x00000008, 0x80170001, 0xB4E40000, 0x94E40000, 0x40000001, 0x80080001, 0xB6FF0000, 0x00000005, 0x810F0000,
      0x83E40001, 0xA0E40000, 0x0000FFFF}},
    {"ps_1_2 cmp and dp4", "ps_1_2\ntex t0\ncmp r0, t0, c0, c1\ndp4 r1, t0, c2\n",
     {0xFFFF0102, 0x00000042, 0xB00F0000, 0x00000058, 0x800F0000, 0xB0E40000, 0xA0E40000, 0xA0E40001, 0x00000009,
      0x800F0001, 0xB0E40000, 0xA0E40002, 0x0000FFFF}},
    {"ps_1_3 texture addressing", "ps_1_3\ntex t0\ntexm3x2pad t1, t0_bx2\ntexm3x2tex t2, t0_bx2\nmov r0, t2\n",
     {0xFFFF0103, 0x00000042, 0xB00F0000, 0x00000047, 0xB00F0001, 0xB4E40000, 0x00000048, 0xB00F0002, 0xB4E40000,
      0x00000001, 0x800F0000, 0xB0E40002, 0x0000FFFF}},
    {"ps_1_4 phases, texcrd and shifts",
     "ps_1_4\n"
     "texld r0, t0\n"
     "texcrd r1.rgb, t1_dz\n"
     "phase\n"
     "mul_x8_sat r0, r0, 1-c0\n"
     "+mov_d2 r0.a, -v0_bx2\n",
     {0xFFFF0104, 0x00000042, 0x800F0000, 0xB0E40000, 0x00000040, 0x80070001, 0xB9E40001, 0x0000FFFD, 0x00000005,
      0x831F0000, 0x80E40000, 0xA6E40000, 0x40000001, 0x8F080000, 0x95E40000, 0x0000FFFF}},
    {"ps_2_0 texture by a constant",
     "ps_2_0\n"
     "dcl t0.xy\n"
     "dcl_2d s0\n"
     "dcl_cube s1\n"
     "texld r0, t0, s0\n"
     "texldp r1, t0, s1\n"
     "mul_pp r0, r0, c0\n"
     "mov oC0, r0\n",
     {0xFFFF0200, 0x0200001F, 0x80000000, 0xB0030000, 0x0200001F, 0x90000000, 0xA00F0800, 0x0200001F, 0x98000000,
      0xA00F0801, 0x03000042, 0x800F0000, 0xB0E40000, 0xA0E40800, 0x03010042, 0x800F0001, 0xB0E40000, 0xA0E40801,
      0x03000005, 0x802F0000, 0x80E40000, 0xA0E40000, 0x02000001, 0x800F0800, 0x80E40000, 0x0000FFFF}},
};

// Checks the stream token by token and then feeds it to the translator. The ASSERT checks leave
// the whole test, so a row that fails one of them hides the rows after it.
TEST(ShaderAssembler, AssemblesEachVersionToTheDocumentedTokens) {
    for (const ValidCase& c : kValid) {
        Tokens tokens;
        std::string errors;
        ASSERT_TRUE(AssembleText(c.text, tokens, errors)) << c.name << "\n" << errors;
        EXPECT_EQ(errors, "") << c.name;
        // The sizes must agree before the loop, which indexes expected by a position in tokens.
        ASSERT_EQ(tokens.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < tokens.size(); ++i)
            EXPECT_EQ(tokens[i], c.expected[i]) << c.name << " token " << i << std::hex << " 0x" << tokens[i];
        // Whatever assembles must also read back and translate.
        shaderglsl::ParsedShader parsed;
        // A separate string from errors above, filled by the parser and the translator instead of
        // the assembler.
        std::string error;
        ASSERT_TRUE(shaderglsl::ParseTokens(tokens.data(), tokens.size(), parsed, error)) << c.name << ": " << error;
        std::string glsl;
        // The version token decides parsed.pixel, so the table can mix both kinds of shader and
        // each row still goes to its own translator.
        bool translated = parsed.pixel ? shaderglsl::TranslatePixelShader(parsed, 0, glsl, error)
                                       : shaderglsl::TranslateVertexShader(parsed, glsl, error);
        EXPECT_TRUE(translated) << c.name << ": " << error;
    }
}

// A text with a single fault, and where and how it must be reported.
struct BadCase {
    const char* text;
    int line;
    const char* reason;  // part of the message
};

const BadCase kBad[] = {
    {"mov r0, v0\n", 1, "missing version line"},
    {"", 1, "missing version line"},
    {"  // only a comment\n\n", 1, "missing version line"},
    {"vs_3_0\nmov r0, v0\n", 1, "missing version line"},
    {"vs_1_1\ndcl_position v0\nfrob r0, v0\n", 3, "unknown instruction 'frob'"},
    {"vs_1_1\nmov r12, v0\n", 2, "'r12' is out of range"},
    {"vs_1_1\nmov r0, t0\n", 2, "register 't0' is not valid"},
    {"ps_1_1\nmov oPos, v0\n", 2, "register 'oPos' is not valid"},
    {"ps_1_1\nmov r2, v0\n", 2, "'r2' is out of range"},
    {"ps_1_1\ntex t0\nmul r0, t0, c8\n", 3, "'c8' is out of range"},
    {"ps_2_0\nmov oC0, s0\n", 2, "'s0' cannot be read"},
    {"ps_2_0\ntexld r0, t0, c0\n", 2, "must be a sampler"},
    {"ps_2_0\ntexld r0, t0\n", 2, "takes 3 operands, not 2"},
    {"ps_1_1\ntexld r0, t0\n", 2, "'texld' is not valid in ps_1_1"},
    {"ps_1_1\ntex r0\n", 2, "write t#"},
    {"vs_1_1\nmov r0, c[a0.y]\n", 2, "a0.x only"},
    {"vs_1_1\nmov r0.yx, v0\n", 2, "bad write mask"},
    {"vs_1_1\nmov r0, v0.xyzq\n", 2, "bad swizzle"},
    {"vs_1_1\nmov_sat r0, v0\n", 2, "modifier '_sat'"},
    {"ps_1_1\nmov r0, v0_dz\n", 2, "'_dz'"},
    {"ps_1_1\n+mov r0.a, v0\n", 2, "co-issued instruction without"},
    {"vs_1_1\ndcl_position v0\nmov r0,", 3, "missing operand"},
    {"vs_1_1\ndcl_position v0\nmov r0, v0 /* cut", 3, "unterminated comment"},
    {"vs_1_1\ndef c0, 1.0, 2.0\n", 2, "four values"},
    {"vs_1_1\ndef c0, 1.0, 2.0, x, 4\n", 2, "'x' is not a number"},
    {"vs_1_1\ndcl_bogus v0\n", 2, "unknown declaration"},
    {"vs_1_1\nvs_1_1\n", 2, "a second version line"},
    {"vs_1_1\n#include \"../secret.h\"\n", 2, "only files beside the shader"},
    {"vs_1_1\n#include \"missing.h\"\n", 2, "cannot open include file"},
    {"vs_1_1\n#define A A\nmov r0, A\n", 3, "does not end"},
    {"vs_1_1\n#ifdef X\n", 2, "#if without #endif"},
};

// EXPECT is used throughout, so one wrong row does not keep the others from being checked. A
// failed assembly must also leave tokens empty, so that a caller never holds half a shader.
TEST(ShaderAssembler, BadTextsGiveAnErrorOnTheirLine) {
    for (const BadCase& c : kBad) {
        Tokens tokens;
        std::string errors;
        EXPECT_FALSE(AssembleText(c.text, tokens, errors)) << c.text;
        EXPECT_TRUE(tokens.empty()) << c.text;
        std::string where = "test.vsh(" + std::to_string(c.line) + "): error: ";
        EXPECT_NE(errors.find(where), std::string::npos) << c.text << "\n-> " << errors;
        EXPECT_NE(errors.find(c.reason), std::string::npos) << c.text << "\n-> " << errors;
    }
}

// count copies of a line.
std::string Repeat(const char* line, int count) {
    std::string text;
    // Nothing is put between the copies, so line has to bring its own newline. The expected line
    // numbers below depend on one copy being one source line.
    for (int i = 0; i < count; ++i) text += line;
    return text;
}

// Texts every statement of which is well formed but which Direct3D 9 refuses
// as a whole: order and count of instructions, constant reads of vs_1_1,
// declarations and colour output of ps_2_0, temporaries read unwritten.
struct RefusedCase {
    // Label for failure output, since the repeated texts are too long to print usefully.
    const char* what;
    // An owning string rather than a pointer, because many rows are joined from pieces with
    // Repeat.
    std::string text;
    int line;
    const char* reason;  // part of the message
};

TEST(ShaderAssembler, RefusesWhatDirect3DRefusesOnTheLineItHappens) {
    const RefusedCase cases[] = {
        {"two phase markers", "ps_1_4\ntexld r0, t0\nphase\nmov r1, r0\nphase\nmov r0, r1\n", 5, "a second phase marker"},
        {"ps_1_1 texture after arithmetic", "ps_1_1\ntex t0\nmov r0, t0\ntex t1\n", 4,
         "texture instruction after an arithmetic one"},
        {"ps_1_3 texture after arithmetic", "ps_1_3\nmov r0, v0\ntexcoord t0\n", 3,
         "texture instruction after an arithmetic one"},
        {"ps_1_4 texture after arithmetic in a phase", "ps_1_4\ntexld r0, t0\nphase\nmov r1, r0\ntexld r2, t1\nmov r0, r2\n", 5,
         "texture instruction after an arithmetic one in a phase"},
        {"vs_1_1 two constants", "vs_1_1\ndcl_position v0\nmad oPos, v0, c0, c1\n", 3, "not two (c0 and c1)"},
        {"vs_1_1 a relative and an absolute constant", "vs_1_1\ndcl_position v0\nmov a0.x, v0.x\nadd oPos, c[a0.x + 1], c1\n",
         4, "reads one constant register, not two"},
        {"ps_1_1: 9 arithmetic", "ps_1_1\nmov r0, v0\n" + Repeat("add r0, r0, v0\n", 8), 10,
         "more than 8 arithmetic instruction slots in ps_1_1"},
        {"ps_1_2: 5 texture", "ps_1_2\n" + Repeat("tex t0\n", 5) + "mov r0, t0\n", 6, "more than 4 texture instructions"},
        {"ps_1_4: 7 texture in a phase", "ps_1_4\n" + Repeat("texld r0, t0\n", 7) + "mov r0, r0\n", 8,
         "more than 6 texture instructions in a phase"},
        {"ps_1_4: 9 arithmetic in the second phase",
         "ps_1_4\ntexld r0, t0\nphase\n" + Repeat("add r0, r0, v0\n", 9), 12,
         "more than 8 arithmetic instruction slots in a phase"},
        {"ps_2_0: 65 arithmetic", "ps_2_0\nmov r0, c0\n" + Repeat("add r0, r0, c0\n", 64) + "mov oC0, r0\n", 66,
         "more than 64 arithmetic instruction slots in ps_2_0"},
        {"ps_2_0: 33 texture", "ps_2_0\ndcl t0\ndcl_2d s0\n" + Repeat("texld r0, t0, s0\n", 33) + "mov oC0, r0\n", 36,
         "more than 32 texture instructions in ps_2_0"},
        {"vs_1_1: 129 slots of matrix macros", "vs_1_1\ndcl_position v0\n" + Repeat("m4x4 oPos, v0, c0\n", 32) + "mov oD0, v0\n",
         35, "more than 128 instruction slots in vs_1_1"},
        {"vs_2_0: 257 slots", "vs_2_0\ndcl_position v0\n" + Repeat("mov oPos, v0\n", 257), 259,
         "more than 256 instruction slots in vs_2_0"},
        {"ps_2_0 input colour without dcl", "ps_2_0\nmov oC0, v0\n", 2, "'v0' is used without its dcl"},
        {"ps_2_0 coordinates without dcl", "ps_2_0\ndcl t0\ndcl_2d s0\ntexld r0, t1, s0\nmov oC0, r0\n", 4,
         "'t1' is used without its dcl"},
        {"ps_2_0 sampler without dcl", "ps_2_0\ndcl t0\ntexld r0, t0, s0\nmov oC0, r0\n", 3, "'s0' is used without its dcl"},
        {"ps_2_0 without oC0", "ps_2_0\ndef c0, 1, 1, 1, 1\nmov r0, c0\n", 3, "must write oC0"},
        {"vs_1_1 temporary read unwritten", "vs_1_1\ndcl_position v0\nadd r1, r0, v0\nmov oPos, r1\n", 3,
         "'r0' is read before it is written"},
        {"vs_2_0 temporary reading itself first", "vs_2_0\ndcl_position v0\nadd r0, r0, v0\nmov oPos, r0\n", 3,
         "'r0' is read before it is written"},
        {"ps_1_1 temporary read unwritten", "ps_1_1\nmov r0, r1\n", 2, "'r1' is read before it is written"},
        {"ps_2_0 texkill of an unwritten temporary", "ps_2_0\ntexkill r0\nmov oC0, c0\n", 2,
         "'r0' is read before it is written"},
    };
    for (const RefusedCase& c : cases) {
        Tokens tokens;
        std::string errors;
        EXPECT_FALSE(AssembleText(c.text, tokens, errors)) << c.what;
        EXPECT_TRUE(tokens.empty()) << c.what;
        // The reason is on the line of the error that names the line.
        const std::string where = "test.vsh(" + std::to_string(c.line) + "): error: ";
        const std::size_t at = errors.find(where);
        // This has to stop the test, because substr below throws when at is npos.
        ASSERT_NE(at, std::string::npos) << c.what << "\n-> " << errors;
        // Cuts out the one message, so a right reason printed for a different line does not pass.
        // If no newline follows, the length becomes huge and substr stops at the end of the
        // string.
        const std::string line = errors.substr(at, errors.find('\n', at) - at);
        EXPECT_NE(line.find(c.reason), std::string::npos) << c.what << "\n-> " << errors;
    }
}

// The same rules at their limits: what Direct3D 9 accepts still assembles.
TEST(ShaderAssembler, AcceptsShadersAtTheLimits) {
    // Each text sits exactly on its limit. In ps_1_1 the mov, six adds and the co-issued pair are
    // nine instructions but eight slots, as the pair shares one. In ps_1_4 the counts start again
    // at the phase marker, so 12 texture and 16 arithmetic instructions pass in total. In vs_1_1
    // it is 1 + 31 * 4 + 3 = 128. Its "mul r0, c1, c1" also shows that the one-constant rule is
    // about different registers, not the number of reads.
    const std::pair<const char*, std::string> cases[] = {
        {"ps_1_1: 4 texture, 8 arithmetic, a co-issued pair in one slot",
         "ps_1_1\n" + Repeat("tex t0\n", 4) + "mov r0, t0\n" + Repeat("add r0, r0, v0\n", 6) +
             "mul r0.rgb, r0, v0\n+mov r0.a, v0\n"},
        {"ps_1_4: 6 texture and 8 arithmetic in each phase",
         "ps_1_4\n" + Repeat("texld r0, t0\n", 6) + Repeat("add r0, r0, v0\n", 8) + "phase\n" +
             Repeat("texld r1, r0\n", 6) + Repeat("add r0, r0, r1\n", 8)},
        {"ps_2_0: 64 arithmetic, 32 texture",
         "ps_2_0\ndcl t0\ndcl_2d s0\n" + Repeat("texld r0, t0, s0\n", 32) + Repeat("add r0, r0, c0\n", 63) +
             "mov oC0, r0\n"},
        {"vs_1_1: 128 slots, one constant read twice", "vs_1_1\ndcl_position v0\nmul r0, c1, c1\n" +
                                                           Repeat("m4x4 oPos, v0, c0\n", 31) + Repeat("mov oD0, r0\n", 3)},
        {"vs_2_0: 256 slots", "vs_2_0\ndcl_position v0\n" + Repeat("mov oPos, v0\n", 256)},
    };
    for (const auto& c : cases) {
        Tokens tokens;
        std::string errors;
        // Only acceptance is checked here; the tokens themselves are compared in the kValid test.
        EXPECT_TRUE(AssembleText(c.second, tokens, errors)) << c.first << "\n" << errors;
    }
}

// The assembler must carry on after a bad line, so that one run reports several faults, yet must
// not let the error text grow with the input.
TEST(ShaderAssembler, ListsEveryBadLineAndStopsAtACap) {
    Tokens tokens;
    std::string errors;
    EXPECT_FALSE(AssembleText("vs_1_1\nfoo r0\nmov r0, v0\nbar r1\n", tokens, errors));
    EXPECT_NE(errors.find("test.vsh(2): error: unknown instruction 'foo'"), std::string::npos) << errors;
    EXPECT_NE(errors.find("test.vsh(4): error: unknown instruction 'bar'"), std::string::npos) << errors;

    // One message for "nonsense" is about 50 characters, so 500 of them would be some 25000. The
    // bound of 4000 below therefore holds only if the list is cut off early.
    std::string many = "vs_1_1\n";
    for (int i = 0; i < 500; ++i) many += "nonsense\n";
    EXPECT_FALSE(AssembleText(many, tokens, errors));
    EXPECT_NE(errors.find("too many errors"), std::string::npos);
    EXPECT_LT(errors.size(), 4000u);
}

TEST(ShaderAssembler, ZeroBytesAndEveryCutOfAValidTextFailCleanly) {
    Tokens tokens;
    std::string errors;
    // The length is given because the string constructor would otherwise stop at the zero byte.
    // The count is 7 for the version line, 7 for "mov r0,", 1 for the zero and 4 for the rest, 19
    // in all; it has to be updated if the text changes.
    std::string withZero("vs_1_1\nmov r0,\0 v0\n", 19);
    EXPECT_FALSE(AssembleText(withZero, tokens, errors));
    EXPECT_NE(errors.find("test.vsh(2): error: the text holds a zero byte"), std::string::npos) << errors;

    // A cut can leave a valid shader (at a line end) or must fail with text.
    const std::string text = kValid[8].text;
    // Starts with the empty text and ends one character short of the full one, which the kValid
    // test already covers.
    for (std::size_t cut = 0; cut < text.size(); ++cut) {
        // Called directly so that cut can be the length. The rest of the text still follows in
        // memory with no terminator at the cut, so the assembler has to go by the length alone.
        bool ok = shaderasm::Assemble(text.data(), cut, "cut.psh", {}, nullptr, tokens, errors);
        if (ok) {
            // A shortened shader that is accepted must still be a closed stream, ending in the end
            // token.
            EXPECT_EQ(tokens.back(), 0x0000FFFFu) << cut;
        } else {
            // Only the file name is looked for, because the line that fails changes with the cut.
            EXPECT_NE(errors.find("cut.psh("), std::string::npos) << cut;
        }
    }
}

// Serves #include from memory, so the preprocessor can be tested without touching the disk.
class MapIncludes : public shaderasm::IncludeSource {
public:
    // Public so that a test can add files between two calls to the assembler.
    std::map<std::string, std::string> files;
    // The name is matched exactly, including case. When it is not found, text stays as it was and
    // the false result is what tells the assembler that the include failed.
    bool Open(const std::string& name, std::string& text) override {
        auto found = files.find(name);
        if (found == files.end()) return false;
        text = found->second;
        return true;
    }
};

// One text is assembled twice, first without FANCY and then with it, so both branches of the
// #ifdef are taken.
TEST(ShaderAssembler, PreprocessorMacrosConditionsAndIncludes) {
    MapIncludes includes;
    includes.files["consts.h"] = "#define CV_WORLD 4\n#define CV_COLOUR c8\n";
    // The #include stands before the version line: what must come first is the first statement,
    // not the first line of the file. The skipped lines are not valid instructions, so assembling
    // one by mistake gives an error.
    const char* text =
        "#include \"consts.h\"\n"
        "vs_1_1\n"
        "dcl_position v0\n"
        "#ifdef FANCY\n"
        "this is skipped\n"
        "#else\n"
        "m4x4 oPos, v0, c[CV_WORLD]\n"
        "#endif\n"
        "#if 0\n"
        "skipped too\n"
        "#endif\n"
        "mov oD0, CV_COLOUR\n";
    Tokens tokens;
    std::string errors;
    ASSERT_TRUE(AssembleText(text, tokens, errors, &includes)) << errors;
    // The macros show in two tokens: CV_WORLD is replaced inside the brackets and gives c4
    // (0xA0E40004), and CV_COLOUR stands for a whole register and gives c8 (0xA0E40008).
    Tokens expected = {0xFFFE0101, 0x0000001F, 0x80000000, 0x900F0000, 0x00000014, 0xC00F0000, 0x90E40000,
                       0xA0E40004, 0x00000001, 0xD00F0000, 0xA0E40008, 0x0000FFFF};
    EXPECT_EQ(tokens, expected);

    // A define from the caller takes the other branch; an error inside an
    // included file names that file and its line.
    ASSERT_FALSE(AssembleText(text, tokens, errors, &includes, {{"FANCY", ""}}));
    // "this is skipped" is the fifth line of the text. The two lines of consts.h included above it
    // must not shift that number.
    EXPECT_NE(errors.find("test.vsh(5): error:"), std::string::npos) << errors;
    includes.files["bad.h"] = "\n#define X\n#oops\n";
    ASSERT_FALSE(AssembleText("vs_1_1\n#include \"bad.h\"\n", tokens, errors, &includes));
    EXPECT_NE(errors.find("bad.h(3): error: unknown directive #oops"), std::string::npos) << errors;
}

TEST(ShaderAssembler, AssemblesAFileWithIncludesBesideIt) {
    TempDir dir;
    std::string folder = dir.Path();
    // An ASSERT inside the lambda returns from the lambda only, and the test then goes on. That
    // return carries no value, so the lambda has to stay void.
    auto write = [&](const std::string& name, const char* text) {
        // Binary mode writes the bytes as given, which keeps the CR LF ends and the byte-order
        // mark exact.
        std::FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs(text, f);
        std::fclose(f);
    };
    // Written on Windows: a byte-order mark, CR LF line ends, an include in
    // another case than the file's.
    write("common.h", "#define TINT c2\r\n");
    // The last hex escape ends at the "p" because that is not a hex digit. A text starting with a
    // letter from a to f would be swallowed into the escape.
    write("tint.psh", "\xEF\xBB\xBFps_1_1\r\n#include \"Common.H\"\r\ntex t0\r\nmul r0, t0, TINT\r\n");
    Tokens tokens;
    std::string errors;
    ASSERT_TRUE(shaderasm::AssembleFile((folder + "/tint.psh").c_str(), {}, tokens, errors)) << errors;
    // Token 0 is the version, 1 and 2 are the tex, and 3 to 6 are the mul with its three operands,
    // so index 6 is TINT. The value for c2 proves that common.h was found and its macro used
    // without the CR.
    EXPECT_EQ(tokens[6], 0xA0E40002u);

    EXPECT_FALSE(shaderasm::AssembleFile((folder + "/none.psh").c_str(), {}, tokens, errors));
    EXPECT_NE(errors.find("none.psh(0): error: cannot read the file"), std::string::npos) << errors;
}

}  // namespace
