// Assembler for Direct3D 9 shader assembly text: vs_1_1, vs_2_0, ps_1_1 to
// ps_1_4 and ps_2_0, into the token stream of ShaderTokens.h.
//
// A text is accepted only if Direct3D 9 would accept it, so that shader files
// written here also load on that platform: beyond each statement, the whole
// shader is checked for the order of texture and arithmetic instructions
// (ps_1_1 to ps_1_3, and each phase of ps_1_4, of which there are at most
// two), the instruction slots of the version (ps_1_1 to ps_1_3: 8
// arithmetic, 4 texture; ps_1_4: 8 and 6 per phase; ps_2_0: 64 and 32;
// vs_1_1: 128; vs_2_0: 256; matrix macros and the longer instructions take
// several), one constant register per instruction in vs_1_1, a dcl for each
// input and sampler register ps_2_0 reads and a write of oC0, and no
// temporary register read before an instruction writes it.
//
// Shader files come from outside: the text is parsed defensively. A bad text
// never crashes; it gives false and an error text with one line per problem,
// "<source>(<line>): error: <reason>". At most a few dozen errors are listed.
//
// Accepted beyond the instructions themselves: comments (//, ; and /* */), a
// small preprocessor (#define of object-like macros, #undef, #ifdef, #ifndef,
// #if with a number or defined(NAME), #else, #endif, #error, #pragma ignored),
// and #include "name" for files beside the including file, through the
// caller's include source (a name with a folder part is refused; files are
// found without regard to case). A UTF-8 byte-order mark at the start is
// skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace shaderasm {

// Supplies the text of an included file by its name as written in #include.
class IncludeSource {
public:
    virtual ~IncludeSource() = default;
    // False when there is no such file.
    virtual bool Open(const std::string& name, std::string& text) = 0;
};

struct Macro {
    std::string name;
    std::string definition;
};

// Assembles text of the given length (it may hold zero bytes; they are
// errors). sourceName names the text in error lines. On success tokens holds
// the whole stream, version token first and end token last, and errors is
// empty; on failure tokens is empty.
bool Assemble(const char* text, std::size_t length, const char* sourceName, const std::vector<Macro>& macros,
              IncludeSource* includes, std::vector<std::uint32_t>& tokens, std::string& errors);

// Reads and assembles a file; #include looks beside it. A missing or
// unreadable file fails with an error line naming it.
bool AssembleFile(const char* path, const std::vector<Macro>& macros, std::vector<std::uint32_t>& tokens,
                  std::string& errors);

}  // namespace shaderasm
