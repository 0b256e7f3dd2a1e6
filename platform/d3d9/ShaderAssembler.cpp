/*
 * Turns Direct3D 9 shader assembly text, from vs_1_1 and ps_1_1 up to vs_2_0 and ps_2_0, into the
 * binary token stream of the shader. The work runs in three stages over the state of one
 * Assembler: Preprocess fills lines_ with comment-free, macro-expanded text, AssembleLines turns
 * those lines into tokens and notes what each instruction reads and writes, and Validate checks
 * the rules that span the whole shader. A stage starts only when no error was reported before it,
 * and the caller receives tokens only when all three pass. Errors are collected as text with
 * source name and line, so one run can report several of them.
 */
#include "platform/d3d9/ShaderAssembler.h"

#include "platform/d3d9/ShaderTokens.h"
#include "platform/win32/Paths.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>

using namespace shadertok;

namespace shaderasm {
namespace {

// The count at which the work stops. The error that reaches it is reported as "too many errors" in
// place of its own text, so at most 31 real messages are shown.
constexpr int kMaxErrors = 32;
// The main text has depth 0 and an include runs one deeper than the text that names it, so eight
// nested levels are accepted and the ninth is refused. This is also what ends a file that includes
// itself.
constexpr int kMaxIncludeDepth = 8;
// Counts the lines kept in lines_ from all sources together; blank, skipped and directive lines do
// not add to it.
constexpr std::size_t kMaxLines = 200000;
// Applied to each raw line and again to the result of every expansion round, so that a macro whose
// definition names it twice is stopped by length before the round limit is reached.
constexpr std::size_t kMaxLineLength = 65536;
constexpr std::size_t kMaxTokens = 262144;
// The last round has to find nothing to replace, so a chain of 15 macros, each naming the next,
// still resolves while a chain of 16 is reported as endless.
constexpr int kMaxExpansionRounds = 16;

// Version bits of the instruction table.
enum : unsigned {
    // One bit for each shader version, so that a row of the instruction table can name a set of
    // versions and a test is a single AND. PS13_ is the group ps_1_1 to ps_1_3, whose texture
    // instructions write t# registers; ps_1_4 has instructions and limits of its own.
    VS11 = 1u << 0, VS20 = 1u << 1, PS11 = 1u << 2, PS12 = 1u << 3, PS13 = 1u << 4, PS14 = 1u << 5, PS20 = 1u << 6,
    VS = VS11 | VS20, PS1X = PS11 | PS12 | PS13 | PS14, PS13_ = PS11 | PS12 | PS13, ALL = VS | PS1X | PS20,
};

// Operand kinds of an instruction's signature: d destination, s source,
// S sampler, L label, I integer constant, B boolean constant, A loop counter.
struct OpInfo {
    const char* name;
    std::uint32_t opcode;
    // One letter for each operand in written order; the length of the string is the operand count
    // that Statement demands.
    const char* operands;
    // The versions that accept this row, as a union of the bits above.
    unsigned versions;
    // Extra bits ORed into the instruction token. texld, texldp and texldb share one opcode and
    // differ only here.
    std::uint32_t control;
};

// A name may have several rows when its operands differ by version: texld takes two operands in
// ps_1_4 and three in ps_2_0. FindOp returns the first row that fits, so rows of one name must not
// share a version, or the later one is never reached. def, defi, defb and dcl are absent because
// Statement hands them to Define and Declare before it looks here.
const OpInfo kOps[] = {
    {"nop", D3DSIO_NOP, "", ALL, 0},
    {"mov", D3DSIO_MOV, "ds", ALL, 0},
    {"add", D3DSIO_ADD, "dss", ALL, 0},
    {"sub", D3DSIO_SUB, "dss", ALL, 0},
    {"mad", D3DSIO_MAD, "dsss", ALL, 0},
    {"mul", D3DSIO_MUL, "dss", ALL, 0},
    {"rcp", D3DSIO_RCP, "ds", VS | PS20, 0},
    {"rsq", D3DSIO_RSQ, "ds", VS | PS20, 0},
    {"dp3", D3DSIO_DP3, "dss", ALL, 0},
    {"dp4", D3DSIO_DP4, "dss", VS | PS12 | PS13 | PS14 | PS20, 0},
    {"min", D3DSIO_MIN, "dss", VS | PS20, 0},
    {"max", D3DSIO_MAX, "dss", VS | PS20, 0},
    {"slt", D3DSIO_SLT, "dss", VS, 0},
    {"sge", D3DSIO_SGE, "dss", VS, 0},
    {"exp", D3DSIO_EXP, "ds", VS | PS20, 0},
    {"log", D3DSIO_LOG, "ds", VS | PS20, 0},
    {"expp", D3DSIO_EXPP, "ds", VS, 0},
    {"logp", D3DSIO_LOGP, "ds", VS, 0},
    {"lit", D3DSIO_LIT, "ds", VS, 0},
    {"dst", D3DSIO_DST, "dss", VS, 0},
    {"lrp", D3DSIO_LRP, "dsss", VS20 | PS1X | PS20, 0},
    {"frc", D3DSIO_FRC, "ds", VS | PS20, 0},
    {"m4x4", D3DSIO_M4x4, "dss", VS | PS20, 0},
    {"m4x3", D3DSIO_M4x3, "dss", VS | PS20, 0},
    {"m3x4", D3DSIO_M3x4, "dss", VS | PS20, 0},
    {"m3x3", D3DSIO_M3x3, "dss", VS | PS20, 0},
    {"m3x2", D3DSIO_M3x2, "dss", VS | PS20, 0},
    {"call", D3DSIO_CALL, "L", VS20, 0},
    {"callnz", D3DSIO_CALLNZ, "LB", VS20, 0},
    {"loop", D3DSIO_LOOP, "AI", VS20, 0},
    {"ret", D3DSIO_RET, "", VS20, 0},
    {"endloop", D3DSIO_ENDLOOP, "", VS20, 0},
    {"label", D3DSIO_LABEL, "L", VS20, 0},
    {"pow", D3DSIO_POW, "dss", VS20 | PS20, 0},
    {"crs", D3DSIO_CRS, "dss", VS20 | PS20, 0},
    {"sgn", D3DSIO_SGN, "ds", VS20, 0},
    {"abs", D3DSIO_ABS, "ds", VS20 | PS20, 0},
    {"nrm", D3DSIO_NRM, "ds", VS20 | PS20, 0},
    {"sincos", D3DSIO_SINCOS, "dsss", VS20 | PS20, 0},
    {"rep", D3DSIO_REP, "I", VS20, 0},
    {"endrep", D3DSIO_ENDREP, "", VS20, 0},
    {"if", D3DSIO_IF, "B", VS20, 0},
    {"else", D3DSIO_ELSE, "", VS20, 0},
    {"endif", D3DSIO_ENDIF, "", VS20, 0},
    {"mova", D3DSIO_MOVA, "ds", VS20, 0},
    {"texcoord", D3DSIO_TEXCOORD, "d", PS13_, 0},
    {"texcrd", D3DSIO_TEXCOORD, "ds", PS14, 0},
    {"texkill", D3DSIO_TEXKILL, "d", PS1X | PS20, 0},
    {"tex", D3DSIO_TEX, "d", PS13_, 0},
    {"texld", D3DSIO_TEX, "ds", PS14, 0},
    {"texld", D3DSIO_TEX, "dsS", PS20, 0},
    {"texldp", D3DSIO_TEX, "dsS", PS20, D3DSI_TEXLD_PROJECT},
    {"texldb", D3DSIO_TEX, "dsS", PS20, D3DSI_TEXLD_BIAS},
    {"texbem", D3DSIO_TEXBEM, "ds", PS13_, 0},
    {"texbeml", D3DSIO_TEXBEML, "ds", PS13_, 0},
    {"texreg2ar", D3DSIO_TEXREG2AR, "ds", PS13_, 0},
    {"texreg2gb", D3DSIO_TEXREG2GB, "ds", PS13_, 0},
    {"texreg2rgb", D3DSIO_TEXREG2RGB, "ds", PS12 | PS13, 0},
    {"texm3x2pad", D3DSIO_TEXM3x2PAD, "ds", PS13_, 0},
    {"texm3x2tex", D3DSIO_TEXM3x2TEX, "ds", PS13_, 0},
    {"texm3x3pad", D3DSIO_TEXM3x3PAD, "ds", PS13_, 0},
    {"texm3x3tex", D3DSIO_TEXM3x3TEX, "ds", PS13_, 0},
    {"texm3x3spec", D3DSIO_TEXM3x3SPEC, "dss", PS13_, 0},
    {"texm3x3vspec", D3DSIO_TEXM3x3VSPEC, "ds", PS13_, 0},
    {"texdp3tex", D3DSIO_TEXDP3TEX, "ds", PS12 | PS13, 0},
    {"texdp3", D3DSIO_TEXDP3, "ds", PS12 | PS13, 0},
    {"texm3x3", D3DSIO_TEXM3x3, "ds", PS12 | PS13, 0},
    {"texm3x2depth", D3DSIO_TEXM3x2DEPTH, "ds", PS13, 0},
    {"texdepth", D3DSIO_TEXDEPTH, "d", PS14, 0},
    {"bem", D3DSIO_BEM, "dss", PS14, 0},
    {"cnd", D3DSIO_CND, "dsss", PS1X, 0},
    {"cmp", D3DSIO_CMP, "dsss", PS12 | PS13 | PS14 | PS20, 0},
    {"dp2add", D3DSIO_DP2ADD, "dsss", PS20, 0},
    {"phase", D3DSIO_PHASE, "", PS14, 0},
};

// The version named by the first statement. ParseVersion fills it, and the checks on instructions,
// registers and modifiers depend on it, so nothing else can be parsed before the version line.
struct Version {
    bool pixel = false;
    unsigned major = 0, minor = 0;
    // Exactly one of the single-version bits once the version line is read, which is why it can be
    // compared with == as well as masked with a group such as PS1X.
    unsigned bit = 0;
    // The underscore spelling, even when the text used dots; error messages quote it.
    std::string name;
};

// A line that survived preprocessing, with the place it came from, so that errors found in later
// stages still point into the right file.
struct Line {
    std::string text;
    // Index into sources_.
    int source = 0;
    int number = 0;
};

bool IsIdentStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// A newline is not listed because the text is already split at newlines. The carriage return is,
// so Windows line ends vanish when a line is trimmed.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Changes ASCII letters only and does not depend on the locale; other bytes pass through as they
// are.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string Trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && IsSpace(s[b])) ++b;
    while (e > b && IsSpace(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Accepts plain decimal digits without a sign. The limit of nine digits keeps the result at
// 999999999 or less, so neither the multiplication here nor a later conversion to a signed 32-bit
// integer can overflow. The value is meaningful only when the result is true.
bool ParseUnsigned(const std::string& s, unsigned& value) {
    if (s.empty() || s.size() > 9) return false;
    value = 0;
    for (char c : s) {
        if (!IsDigit(c)) return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return true;
}

class Assembler {
public:
    // Entries with an empty name are skipped, and of two entries with the same name the later one
    // wins. The error string is held by reference and must outlive the assembler.
    Assembler(const std::vector<Macro>& macros, IncludeSource* includes, std::string& errors)
        : includes_(includes), errors_(errors) {
        for (const Macro& m : macros)
            if (!m.name.empty()) macros_[m.name] = m.definition;
    }

    // Works once for each object: lines, macros, tokens and the error count are not reset, so
    // every shader needs a new Assembler. On failure the caller's token vector is left as it was.
    bool Run(const char* text, std::size_t length, const char* sourceName, std::vector<std::uint32_t>& tokens) {
        sources_.push_back(sourceName != nullptr ? sourceName : "shader");
        // The length decides where the text ends, not a zero byte, so a zero inside the text
        // reaches the check in Preprocess. A null text counts as empty and later fails for want of
        // a version line.
        std::string all(text != nullptr ? text : "", text != nullptr ? length : 0);
        if (all.compare(0, 3, "\xEF\xBB\xBF") == 0) all.erase(0, 3);  // a UTF-8 mark from a Windows editor
        Preprocess(all, 0, 0);
        // Lines that failed in preprocessing are missing from lines_, so assembling what remains
        // would report errors that only follow from the first ones. Validate is held back for the
        // same reason.
        if (errorCount_ == 0) AssembleLines();
        if (errorCount_ == 0) Validate();
        if (errorCount_ > 0) return false;
        tokens.swap(out_);
        return true;
    }

private:
    // May be null; every #include then fails with an error.
    IncludeSource* includes_;
    std::string& errors_;
    int errorCount_ = 0;
    // Entry 0 is the main text and each opened include appends one, even when the same name comes
    // again. Entries are not removed when an include ends, because lines and instructions keep
    // indexes into this list until the last check.
    std::vector<std::string> sources_;
    // Shared by all sources: a name defined inside an included file stays defined for the rest of
    // the file that included it.
    std::map<std::string, std::string> macros_;
    std::vector<Line> lines_;
    std::vector<std::uint32_t> out_;
    Version version_;
    // Where an error is reported.
    int curSource_ = 0;
    int curLine_ = 0;
    // Whether the statement just emitted can be the first half of a co-issued pair. Statement sets
    // it after each instruction; def and dcl clear it.
    bool lastWasArithmetic_ = false;

    // What the checks after assembly need of each instruction.
    struct Operand {
        // The register type code has to be read together with the shader kind, since the address
        // register of vertex shaders and the texture register of pixel shaders are told apart only
        // by that.
        std::uint32_t type = 0, number = 0;
        bool relative = false;
    };
    // The record Validate works from, so that it does not have to decode the token stream again.
    // Definitions and declarations get no record.
    struct Instruction {
        int source = 0, line = 0;
        std::uint32_t opcode = 0;
        bool coissue = false;
        bool writes = false;
        // Holds a register only when writes is true.
        Operand dest;
        std::vector<Operand> reads;
    };
    std::vector<Instruction> instructions_;
    // Emit adds to this list for every dcl; Validate looks up the inputs and samplers of ps_2_0 in
    // it.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> declared_;  // dcl'd registers: type, number
    // Place of the last statement, used for the one error that belongs to no single instruction: a
    // ps_2_0 shader without a colour output.
    int lastSource_ = 0, lastLine_ = 1;

    // Counts every error, even one whose text is dropped, because Run decides success by the count
    // alone. The place comes from curSource_ and curLine_, so they must be set before a call, and
    // sources_ must already hold an entry.
    void Error(const std::string& reason) {
        ++errorCount_;
        if (errorCount_ > kMaxErrors) return;
        if (errorCount_ == kMaxErrors) {
            errors_ += sources_[curSource_] + "(" + std::to_string(curLine_) + "): error: too many errors\n";
            return;
        }
        errors_ += sources_[curSource_] + "(" + std::to_string(curLine_) + "): error: " + reason + "\n";
    }

    // ---- Preprocessing ------------------------------------------------------

    // Splits text into lines with comments removed (a block comment keeps the
    // line count), runs the directives and expands macros.
    void Preprocess(const std::string& text, int source, int depth) {
        // One entry for each open #if, #ifdef or #ifndef. A branch is active only if the enclosing
        // text is too, so the innermost entry alone tells whether a line counts.
        struct Cond {
            bool active;       // this branch is taken
            bool parentActive; // the enclosing text is taken
            bool seenElse;
            int line;
        };
        // Local to one call, so a condition must be closed in the file that opened it and an
        // include starts with none open.
        std::vector<Cond> conds;
        // Kept across lines, unlike the per-line text, so that a block comment can span several of
        // them.
        bool inBlock = false;
        int blockStart = 0;
        int number = 0;
        std::size_t pos = 0;
        // The comparison includes the end of the text, so a last line without a newline is still
        // read. Text that ends in a newline, or is empty, yields one more empty line, which is
        // dropped below.
        while (pos <= text.size()) {
            if (errorCount_ >= kMaxErrors) return;
            std::size_t end = text.find('\n', pos);
            if (end == std::string::npos) end = text.size();
            ++number;
            // Set again for every line because errors take their place from here.
            curSource_ = source;
            curLine_ = number;
            std::string raw = text.substr(pos, end - pos);
            pos = end + 1;
            // An overlong line is reported and dropped, and the loop goes on to find further
            // errors.
            if (raw.size() > kMaxLineLength) {
                Error("line too long");
                continue;
            }
            if (raw.find('\0') != std::string::npos) {
                Error("the text holds a zero byte");
                continue;
            }
            // Strip comments.
            std::string line;
            for (std::size_t i = 0; i < raw.size(); ++i) {
                if (inBlock) {
                    if (raw[i] == '*' && i + 1 < raw.size() && raw[i + 1] == '/') {
                        inBlock = false;
                        ++i;
                        line += ' ';
                    }
                    continue;
                }
                if (raw[i] == '/' && i + 1 < raw.size() && raw[i + 1] == '*') {
                    inBlock = true;
                    blockStart = number;
                    ++i;
                    continue;
                }
                // A semicolon starts a line comment just as // does. Scanning stops here, so a
                // block comment opener after it has no effect.
                if (raw[i] == ';' || (raw[i] == '/' && i + 1 < raw.size() && raw[i + 1] == '/')) break;
                line += raw[i];
            }
            line = Trim(line);
            // Taken before the directive is handled, so it describes the text around an #else or
            // #endif and not the branch that follows.
            bool active = conds.empty() || conds.back().active;
            // Conditional directives are followed even in a skipped branch, since otherwise the
            // #endif of a nested #if would close the outer one.
            if (!line.empty() && line[0] == '#') {
                // White space between the # and the name is dropped, so "#  define" works.
                std::string body = Trim(line.substr(1));
                std::size_t n = 0;
                while (n < body.size() && IsIdentChar(body[n])) ++n;
                std::string directive = body.substr(0, n);
                std::string rest = Trim(body.substr(n));
                if (directive == "ifdef" || directive == "ifndef") {
                    bool defined = macros_.count(FirstWord(rest)) > 0;
                    bool taken = directive == "ifdef" ? defined : !defined;
                    if (FirstWord(rest).empty() && active) Error("#" + directive + " needs a name");
                    // Pushed even after an error, so that the matching #endif finds its partner
                    // and does not cause a second error.
                    conds.push_back({active && taken, active, false, number});
                } else if (directive == "if") {
                    bool taken = false;
                    // Only evaluated in active text: a skipped branch may hold a condition that
                    // this assembler cannot evaluate. When the evaluation fails, taken stays false
                    // and the branch is skipped.
                    if (active && !EvaluateCondition(rest, taken)) Error("cannot evaluate #if " + rest);
                    conds.push_back({active && taken, active, false, number});
                } else if (directive == "else") {
                    if (conds.empty() || conds.back().seenElse) {
                        Error("#else without #if");
                    } else {
                        conds.back().seenElse = true;
                        // In skipped text parentActive is false, so both halves of a nested
                        // condition stay off. In active text the #else half is on exactly when the
                        // first half was off.
                        conds.back().active = conds.back().parentActive && !conds.back().active;
                    }
                } else if (directive == "endif") {
                    if (conds.empty())
                        Error("#endif without #if");
                    else
                        conds.pop_back();
                } else if (!active) {
                    // Other directives in a skipped branch are ignored.
                } else if (directive == "define") {
                    // The definition is stored as written and expanded only at its use, so a macro
                    // named in it may be defined or changed later.
                    std::size_t k = 0;
                    while (k < rest.size() && IsIdentChar(rest[k])) ++k;
                    std::string name = rest.substr(0, k);
                    // Only a parenthesis directly after the name marks a macro with arguments.
                    // "#define A (1)" has a space there and defines A as "(1)".
                    if (name.empty() || !IsIdentStart(name[0]))
                        Error("#define needs a name");
                    else if (k < rest.size() && rest[k] == '(')
                        Error("macros with arguments are not supported");
                    else
                        macros_[name] = Trim(rest.substr(k));
                } else if (directive == "undef") {
                    // Removing a name that is not defined is no error.
                    macros_.erase(FirstWord(rest));
                } else if (directive == "include") {
                    // The operand is passed as written; macros are not expanded in a file name.
                    Include(rest, depth);
                } else if (directive == "error") {
                    Error("#error " + rest);
                } else if (directive == "pragma" || directive == "line") {
                    // Nothing to do.
                } else {
                    Error("unknown directive #" + directive);
                }
                continue;
            }
            if (!active || line.empty()) continue;
            if (lines_.size() >= kMaxLines) {
                Error("the text is too long");
                return;
            }
            std::string expanded;
            // Expand has already reported the failure, so the line is only left out.
            if (!Expand(line, expanded)) continue;
            lines_.push_back({expanded, source, number});
            if (end >= text.size()) break;
        }
        curSource_ = source;
        curLine_ = number;
        if (inBlock) {
            // The error points at the line where the comment was opened, since the end of the text
            // would not help to find it. The #if below is treated alike, and of several open ones
            // only the innermost is named.
            curLine_ = blockStart;
            Error("unterminated comment (the text ends inside it)");
        }
        if (!conds.empty()) {
            curLine_ = conds.back().line;
            Error("#if without #endif");
        }
    }

    // Returns an empty string when the text does not begin with a letter, digit or underscore,
    // which callers use as the test for a missing name.
    static std::string FirstWord(const std::string& s) {
        std::size_t k = 0;
        while (k < s.size() && IsIdentChar(s[k])) ++k;
        return s.substr(0, k);
    }

    // Understands three forms, each with at most one leading "!": "defined X", "defined(X)", and
    // text that expands to one unsigned number. Comparisons, && and names without a definition
    // make it return false, which the caller reports.
    bool EvaluateCondition(const std::string& text, bool& result) {
        std::string t = Trim(text);
        bool negate = false;
        if (!t.empty() && t[0] == '!') {
            negate = true;
            t = Trim(t.substr(1));
        }
        // Must come before the expansion below, which would otherwise replace the tested name by
        // its definition.
        if (t.rfind("defined", 0) == 0) {
            std::string rest = Trim(t.substr(7));
            bool paren = !rest.empty() && rest[0] == '(';
            if (paren) rest = Trim(rest.substr(1));
            std::string name = FirstWord(rest);
            rest = Trim(rest.substr(name.size()));
            if (name.empty() || (paren && rest != ")") || (!paren && !rest.empty())) return false;
            // Comparing with negate inverts the answer when a "!" was read: for "!0" further down,
            // the value test gives false, and false != true yields true.
            result = (macros_.count(name) > 0) != negate;
            return true;
        }
        std::string expanded;
        if (!Expand(t, expanded)) return false;
        expanded = Trim(expanded);
        unsigned value = 0;
        if (!ParseUnsigned(expanded, value)) return false;
        result = (value != 0) != negate;
        return true;
    }

    // Reads the named file through includes_ and preprocesses it on the spot, so its lines enter
    // lines_ exactly where the directive stood.
    void Include(const std::string& rest, int depth) {
        if (rest.size() < 2 || !((rest.front() == '"' && rest.back() == '"') || (rest.front() == '<' && rest.back() == '>'))) {
            Error("#include needs a quoted file name");
            return;
        }
        std::string name = rest.substr(1, rest.size() - 2);
        // Only a bare file name passes. Path separators, a drive colon and the two directory names
        // are refused, so an include cannot name a file in another folder.
        if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
            name.find(':') != std::string::npos || name == "." || name == "..") {
            Error("#include \"" + name + "\": only files beside the shader can be included");
            return;
        }
        if (depth + 1 > kMaxIncludeDepth) {
            Error("#include nested too deeply");
            return;
        }
        std::string text;
        if (includes_ == nullptr || !includes_->Open(name, text)) {
            Error("cannot open include file \"" + name + "\"");
            return;
        }
        // The nested call moves the error position into the included file; it is put back
        // afterwards so that the including file is current again.
        int savedSource = curSource_, savedLine = curLine_;
        sources_.push_back(name);
        // The source index is that of the entry just pushed, and the depth grows by one for the
        // nesting limit.
        Preprocess(text, static_cast<int>(sources_.size()) - 1, depth + 1);
        curSource_ = savedSource;
        curLine_ = savedLine;
    }

    // Replaces macro names by their definitions, again and again while
    // something changes (a bounded number of rounds: a macro that names itself
    // is an error).
    bool Expand(const std::string& in, std::string& out) {
        out = in;
        if (macros_.empty()) return true;
        // Each round replaces the names found in the text of the round before. With A defined as B
        // and B as 1, "A" becomes "B", then "1", and the third round changes nothing and ends the
        // loop.
        for (int round = 0; round < kMaxExpansionRounds; ++round) {
            std::string next;
            bool changed = false;
            std::size_t i = 0;
            while (i < out.size()) {
                char c = out[i];
                // A number is copied in one piece so that letters inside it are not taken for
                // macro names: the f of "1.0f" stays even if a macro f exists.
                if (IsDigit(c) || (c == '.' && i + 1 < out.size() && IsDigit(out[i + 1]))) {
                    // A number: copied as it is, exponent included.
                    std::size_t j = i + 1;
                    // A plus or minus belongs to the number only directly after an e, so "1e-3" is
                    // one piece while "1-c0" ends after the 1.
                    while (j < out.size() && (IsIdentChar(out[j]) || out[j] == '.' ||
                                              ((out[j] == '+' || out[j] == '-') && (out[j - 1] == 'e' || out[j - 1] == 'E'))))
                        ++j;
                    next.append(out, i, j - i);
                    i = j;
                } else if (IsIdentStart(c)) {
                    std::size_t j = i + 1;
                    while (j < out.size() && IsIdentChar(out[j])) ++j;
                    std::string word = out.substr(i, j - i);
                    auto found = macros_.find(word);
                    // A word after a dot is a mask or swizzle, not a name. With a macro x defined,
                    // "r0.x" keeps its x.
                    if (found != macros_.end() && !(i > 0 && out[i - 1] == '.')) {
                        // The inserted text is not looked at again until the next round.
                        next += found->second;
                        changed = true;
                    } else {
                        next += word;
                    }
                    i = j;
                } else {
                    next += c;
                    ++i;
                }
            }
            // Checked after every round, because nested definitions can multiply the length each
            // time.
            if (next.size() > kMaxLineLength) {
                Error("macro expansion too long");
                return false;
            }
            out.swap(next);
            if (!changed) return true;
        }
        Error("macro expansion does not end (a macro names itself)");
        return false;
    }

    // ---- Statements -----------------------------------------------------------

    void AssembleLines() {
        if (lines_.empty()) {
            curSource_ = 0;
            curLine_ = 1;
            Error("missing version line (vs_1_1, vs_2_0, ps_1_1 to ps_1_4 or ps_2_0): the text is empty");
            return;
        }
        bool haveVersion = false;
        for (const Line& line : lines_) {
            if (errorCount_ >= kMaxErrors) return;
            curSource_ = line.source;
            curLine_ = line.number;
            if (!haveVersion) {
                // FirstToken keeps dots, so both "vs_1_1" and "vs.1.1" arrive whole.
                std::string first = Lower(FirstToken(line.text));
                if (!ParseVersion(first)) {
                    Error("missing version line (vs_1_1, vs_2_0, ps_1_1 to ps_1_4 or ps_2_0) before '" + line.text + "'");
                    return;
                }
                if (Trim(line.text.substr(FirstToken(line.text).size())).size() != 0) {
                    Error("unexpected text after the version");
                    return;
                }
                // The version token must be the first of the stream.
                out_.push_back(version_.pixel ? PixelVersion(version_.major, version_.minor)
                                              : VertexVersion(version_.major, version_.minor));
                haveVersion = true;
                continue;
            }
            lastSource_ = line.source;
            lastLine_ = line.number;
            Statement(line.text);
            // Tested after the statement has been added, so the stream may pass the limit by one
            // instruction before the work stops.
            if (out_.size() > kMaxTokens) {
                Error("the shader is too long");
                return;
            }
        }
        // Added even when a statement failed; Run does not hand out the stream in that case.
        out_.push_back(END_TOKEN);
    }

    static std::string FirstToken(const std::string& text) {
        std::size_t k = 0;
        while (k < text.size() && (IsIdentChar(text[k]) || text[k] == '.')) ++k;
        return text.substr(0, k);
    }

    // Accepts either spelling in lower case and fills version_ as a side effect when it matches.
    // On a mismatch version_ is left alone.
    bool ParseVersion(const std::string& word) {
        struct Known {
            const char* a;
            const char* b;
            bool pixel;
            unsigned major, minor, bit;
        };
        static const Known known[] = {
            {"vs_1_1", "vs.1.1", false, 1, 1, VS11}, {"vs_2_0", "vs.2.0", false, 2, 0, VS20},
            {"ps_1_1", "ps.1.1", true, 1, 1, PS11},  {"ps_1_2", "ps.1.2", true, 1, 2, PS12},
            {"ps_1_3", "ps.1.3", true, 1, 3, PS13},  {"ps_1_4", "ps.1.4", true, 1, 4, PS14},
            {"ps_2_0", "ps.2.0", true, 2, 0, PS20},
        };
        for (const Known& k : known) {
            if (word == k.a || word == k.b) {
                version_.pixel = k.pixel;
                version_.major = k.major;
                version_.minor = k.minor;
                version_.bit = k.bit;
                version_.name = k.a;
                return true;
            }
        }
        return false;
    }

    // Splits at commas and trims each part. Empty text gives no operands, while "r0," gives "r0"
    // and an empty part and sets emptyOperand, so a forgotten operand is told apart from an
    // instruction without any.
    static std::vector<std::string> SplitOperands(const std::string& text, bool& emptyOperand) {
        std::vector<std::string> result;
        emptyOperand = false;
        std::string t = Trim(text);
        if (t.empty()) return result;
        std::size_t start = 0;
        // Runs one step past the end so that the last part, which no comma closes, is stored too.
        for (std::size_t i = 0; i <= t.size(); ++i) {
            if (i == t.size() || t[i] == ',') {
                std::string part = Trim(t.substr(start, i - start));
                if (part.empty()) emptyOperand = true;
                result.push_back(part);
                start = i + 1;
            }
        }
        return result;
    }

    // Parses one statement in a fixed order: co-issue sign, name, operand split, definitions and
    // declarations, modifiers, operands. It returns at the first error, before anything is
    // emitted, so a failed statement leaves no tokens behind.
    void Statement(const std::string& text) {
        std::string t = text;
        bool coissue = false;
        if (!t.empty() && t[0] == '+') {
            coissue = true;
            t = Trim(t.substr(1));
        }
        std::size_t k = 0;
        while (k < t.size() && IsIdentChar(t[k])) ++k;
        std::string mnemonic = Lower(t.substr(0, k));
        std::string operandText = t.substr(k);
        if (mnemonic.empty()) {
            Error("syntax error at '" + t + "'");
            return;
        }
        // The name must be followed by white space or the end of the line; "mov,r0" fails here.
        if (!operandText.empty() && !IsSpace(operandText[0])) {
            Error("syntax error after '" + mnemonic + "'");
            return;
        }
        bool emptyOperand = false;
        std::vector<std::string> operands = SplitOperands(operandText, emptyOperand);
        if (emptyOperand) {
            Error("'" + mnemonic + "': missing operand (the statement is cut short)");
            return;
        }
        // Only the underscore spelling gets this far. For "vs.1.1" the name ends at the dot, and
        // the check above reports it.
        if (ParseVersion(mnemonic)) {
            Error("a second version line");
            return;
        }
        if (coissue && !(version_.bit & PS1X)) {
            Error("co-issue (+) is only valid in ps_1_x");
            return;
        }

        if (mnemonic == "def" || mnemonic == "defi" || mnemonic == "defb") {
            Define(mnemonic, operands, coissue);
            return;
        }
        // Handled before the modifier split, because the part after the underscore in
        // "dcl_texcoord0" is a usage and not an instruction modifier.
        if (mnemonic == "dcl" || mnemonic.rfind("dcl_", 0) == 0) {
            Declare(mnemonic, operands, coissue);
            return;
        }

        // Split the instruction modifiers off: name_mod_mod.
        std::string base = mnemonic;
        std::vector<std::string> mods;
        // Only a name that is not in the table is split. "mul_x2_sat" gives the base "mul" with
        // the modifiers "x2" and "sat"; "mul_" gives an empty modifier, which is refused below.
        if (FindOp(base, false) == nullptr) {
            std::size_t u = mnemonic.find('_');
            if (u != std::string::npos) {
                base = mnemonic.substr(0, u);
                std::size_t p = u + 1;
                while (p <= mnemonic.size()) {
                    std::size_t q = mnemonic.find('_', p);
                    if (q == std::string::npos) q = mnemonic.size();
                    mods.push_back(mnemonic.substr(p, q - p));
                    p = q + 1;
                }
            }
        }
        // Looked up twice, first in any version and then in this one, to tell a misspelt name from
        // an instruction the version does not have.
        const OpInfo* op = FindOp(base, false);
        if (op == nullptr) {
            Error("unknown instruction '" + mnemonic + "'");
            return;
        }
        op = FindOp(base, true);
        if (op == nullptr) {
            Error("instruction '" + base + "' is not valid in " + version_.name);
            return;
        }

        std::uint32_t dstMods = 0;
        std::uint32_t shift = 0;
        for (const std::string& m : mods) {
            if (m == "sat" && version_.pixel) {
                dstMods |= D3DSPDM_SATURATE;
            } else if (m == "pp" && version_.bit == PS20) {
                dstMods |= D3DSPDM_PARTIALPRECISION;
            } else if ((version_.bit & PS1X) && (m == "x2" || m == "x4" || m == "d2")) {
                // The shift is a power of two in a signed four-bit field: x2 is 1, x4 is 2, and d2
                // is -1, stored as 15. The ps_1_4 forms below follow the same rule, with x8 as 3,
                // d4 as 14 and d8 as 13. A later shift replaces an earlier one.
                shift = m == "x2" ? 1 : m == "x4" ? 2 : 15;
            } else if (version_.bit == PS14 && (m == "x8" || m == "d4" || m == "d8")) {
                shift = m == "x8" ? 3 : m == "d4" ? 14 : 13;
            } else {
                Error("instruction modifier '_" + m + "' is not valid in " + version_.name);
                return;
            }
        }

        // The comparison is with the operands as written. A single source can still produce two
        // tokens in params, so the token count may be larger.
        std::size_t want = std::strlen(op->operands);
        if (operands.size() != want) {
            Error("'" + base + "' takes " + std::to_string(want) + " operand" + (want == 1 ? "" : "s") + ", not " +
                  std::to_string(operands.size()));
            return;
        }
        if (coissue && !lastWasArithmetic_) {
            Error("co-issued instruction without an instruction to pair with");
            return;
        }

        std::vector<std::uint32_t> params;
        for (std::size_t i = 0; i < want; ++i) {
            char kind = op->operands[i];
            bool ok = kind == 'd' ? Destination(operands[i], op->opcode, dstMods, shift, params)
                                  : Source(operands[i], kind, op->opcode, params);
            if (!ok) return;
        }
        // Emitted only after all operands have parsed. Record follows at once and reads the same
        // params, so the stream and the notes for Validate stay in step.
        Emit(op->opcode | op->control, coissue, params);
        Record(*op, coissue, params);
        // A texture instruction, phase or nop cannot be the first half of a pair, so a "+" after
        // one of them is refused.
        lastWasArithmetic_ = !IsTextureAddressing(op->opcode) && op->opcode != D3DSIO_PHASE && op->opcode != D3DSIO_NOP;
    }

    // The texture opcodes form one numeric range, but expp, logp, cnd and def are numbered inside
    // it and have to be taken out. bem lies beyond the range and therefore counts as arithmetic.
    static bool IsTextureAddressing(std::uint32_t opcode) {
        return opcode >= D3DSIO_TEXCOORD && opcode <= D3DSIO_TEXDEPTH && opcode != D3DSIO_EXPP &&
               opcode != D3DSIO_LOGP && opcode != D3DSIO_CND && opcode != D3DSIO_DEF;
    }

    // With thisVersion false the first row of that name is returned whatever its versions, which
    // only tells that the name exists. The pointer goes into the static table and stays valid.
    const OpInfo* FindOp(const std::string& name, bool thisVersion) const {
        for (const OpInfo& op : kOps)
            if (name == op.name && (!thisVersion || (op.versions & version_.bit))) return &op;
        return nullptr;
    }

    // Appends one instruction and its parameters; definitions and declarations come through here
    // as well.
    void Emit(std::uint32_t instruction, bool coissue, const std::vector<std::uint32_t>& params) {
        // The second parameter of a dcl is the register token; the first holds the usage or
        // texture type.
        if ((instruction & D3DSI_OPCODE_MASK) == D3DSIO_DCL && params.size() == 2)
            declared_.emplace_back(RegisterTypeOf(params[1]), RegisterNumberOf(params[1]));
        // From version 2 on, the instruction token carries the number of tokens after it, address
        // tokens included. In vs_2_0, "add r0, c[a0.x + 4], r1" has a length of 4: destination,
        // constant, address token, r1.
        if (version_.major >= 2) instruction |= static_cast<std::uint32_t>(params.size()) << D3DSI_INSTLENGTH_SHIFT;
        if (coissue) instruction |= D3DSI_COISSUE;
        out_.push_back(instruction);
        out_.insert(out_.end(), params.begin(), params.end());
    }

    // Notes what an emitted instruction writes and reads (texkill reads the
    // register coded as its destination).
    void Record(const OpInfo& op, bool coissue, const std::vector<std::uint32_t>& params) {
        Instruction in;
        in.source = curSource_;
        in.line = curLine_;
        in.opcode = op.opcode;
        in.coissue = coissue;
        // Walks the signature and the tokens side by side. They have separate indexes because a
        // relative source of vs_2_0 takes two tokens for one letter.
        std::size_t p = 0;
        for (std::size_t i = 0; op.operands[i] != '\0' && p < params.size(); ++i) {
            const std::uint32_t token = params[p++];
            Operand o;
            o.type = RegisterTypeOf(token);
            o.number = RegisterNumberOf(token);
            o.relative = (token & D3DSHADER_ADDRMODE_RELATIVE) != 0;
            // texkill is coded with a destination but only reads it. Counted as a write, it would
            // make an unset temporary look written.
            if (op.operands[i] == 'd' && op.opcode != D3DSIO_TEXKILL) {
                in.writes = true;
                in.dest = o;
                continue;
            }
            // Without this step the address token would be taken for the next operand. vs_1_1 only
            // sets a flag in the source token and has nothing to skip.
            if (o.relative && version_.major >= 2) ++p;  // the address token
            in.reads.push_back(o);
        }
        instructions_.push_back(std::move(in));
    }

    // Instruction slots an instruction takes, as the version counts them.
    std::uint32_t Slots(std::uint32_t opcode) const {
        // The matrix instructions expand to one dot product for each row of the result in every
        // version, so they are settled before the version is looked at: m4x3 takes 3.
        switch (opcode) {
            case D3DSIO_M4x4: case D3DSIO_M3x4: return 4;
            case D3DSIO_M4x3: case D3DSIO_M3x3: return 3;
            case D3DSIO_M3x2: return 2;
            default: break;
        }
        // vs_1_1 charges for the full-precision exp and log what it does not charge for expp and
        // logp, which take one slot here.
        if (version_.bit == VS11) {
            if (opcode == D3DSIO_EXP || opcode == D3DSIO_LOG) return 10;
            if (opcode == D3DSIO_FRC) return 3;
            return 1;
        }
        if (version_.major >= 2) {
            switch (opcode) {
                case D3DSIO_SINCOS: return 8;
                case D3DSIO_NRM: case D3DSIO_POW: case D3DSIO_SGN: return 3;
                case D3DSIO_CRS: case D3DSIO_LRP: return 2;
                case D3DSIO_LOOP: case D3DSIO_REP: case D3DSIO_IF: case D3DSIO_CALLNZ: return 3;
                case D3DSIO_CALL: case D3DSIO_ENDLOOP: case D3DSIO_ENDREP: return 2;
                // A label only marks a place and takes no slot.
                case D3DSIO_LABEL: return 0;
                default: return 1;
            }
        }
        return 1;
    }

    // Builds the name for messages. The pixel flag is needed because the same type code means t#
    // in a pixel shader and a0 in a vertex shader.
    static std::string RegisterName(const Operand& o, bool pixel) {
        switch (o.type) {
            case D3DSPR_TEMP: return "r" + std::to_string(o.number);
            case D3DSPR_INPUT: return "v" + std::to_string(o.number);
            case D3DSPR_CONST: return o.relative ? "c[a0.x + " + std::to_string(o.number) + "]" : "c" + std::to_string(o.number);
            case D3DSPR_TEXTURE: return (pixel ? "t" : "a") + std::to_string(o.number);
            case D3DSPR_SAMPLER: return "s" + std::to_string(o.number);
            default: return "register";
        }
    }

    // The rules Direct3D 9 checks over the whole shader: instruction order
    // and counts, constant reads of vs_1_1, declarations and the colour
    // output of ps_2_0, and temporaries read before they are written.
    void Validate() {
        // Goes over the recorded instructions in text order, without following branches, loops or
        // calls. Each one moves the error position to its own line first.
        const unsigned v = version_.bit;
        unsigned arithmeticLimit = 0, textureLimit = 0;
        switch (v) {
            case PS11: case PS12: case PS13: arithmeticLimit = 8; textureLimit = 4; break;
            case PS14: arithmeticLimit = 8; textureLimit = 6; break;
            case PS20: arithmeticLimit = 64; textureLimit = 32; break;
            case VS11: arithmeticLimit = 128; break;
            case VS20: arithmeticLimit = 256; break;
            default: break;
        }
        // ps_1_4 counts its limits for each phase separately, and its messages say so.
        const char* perPhase = v == PS14 ? " in a phase" : "";
        std::uint32_t arithmetic = 0, texture = 0;
        // The two "over" flags let each limit be reported once instead of again for every
        // instruction beyond it.
        bool arithmeticSeen = false, arithmeticOver = false, textureOver = false;
        int phases = 0;
        bool wroteColour0 = false;
        // One flag for each temporary; 32 entries cover the largest temporary count of Limit,
        // which is 12.
        std::vector<bool> tempWritten(32, false);
        for (const Instruction& in : instructions_) {
            if (errorCount_ >= kMaxErrors) return;
            curSource_ = in.source;
            curLine_ = in.line;
            if (in.opcode == D3DSIO_PHASE) {
                if (++phases > 1) Error("a second phase marker: ps_1_4 has two phases, one marker between them");
                // Counts and ordering start afresh after the marker, so texture instructions may
                // come again. tempWritten is kept, so a temporary written in the first phase
                // counts as written in the second.
                arithmetic = texture = 0;
                arithmeticSeen = arithmeticOver = textureOver = false;
                continue;
            }
            // Vertex shaders have no texture instructions here, so all their slots are counted in
            // the arithmetic total.
            const bool isTexture = version_.pixel && IsTextureAddressing(in.opcode);
            if (isTexture) {
                // Only ps_1_x demands texture instructions first; ps_2_0 may mix the two kinds.
                if ((v & PS1X) && arithmeticSeen)
                    Error(std::string("texture instruction after an arithmetic one") + perPhase +
                          " (texture instructions come first in " + version_.name + ")");
                ++texture;
                if (texture > textureLimit && !textureOver) {
                    textureOver = true;
                    Error("more than " + std::to_string(textureLimit) + " texture instructions" + perPhase + " in " +
                          version_.name);
                }
            } else if (in.opcode != D3DSIO_NOP) {
                arithmeticSeen = true;
                // The first instruction of the pair has already been counted: "mul" followed by
                // "+add" makes one.
                if (!in.coissue) arithmetic += Slots(in.opcode);  // a co-issued pair takes one slot
                if (arithmetic > arithmeticLimit && !arithmeticOver) {
                    arithmeticOver = true;
                    Error("more than " + std::to_string(arithmeticLimit) + (version_.pixel ? " arithmetic" : "") +
                          " instruction slots" + perPhase + " in " + version_.name);
                }
            }
            if (v == VS11) {
                const Operand* first = nullptr;
                for (const Operand& o : in.reads) {
                    if (o.type != D3DSPR_CONST) continue;
                    if (first == nullptr) {
                        first = &o;
                    } else if (o.number != first->number || o.relative != first->relative) {
                        Error("an instruction of vs_1_1 reads one constant register, not two (" +
                              RegisterName(*first, false) + " and " + RegisterName(o, false) + ")");
                        break;
                    }
                }
            }
            // The reads are checked before the instruction's own write is noted, so "add r0, r0,
            // c0" as the first use of r0 is an error.
            for (const Operand& o : in.reads) {
                const bool input = o.type == D3DSPR_INPUT || o.type == D3DSPR_TEXTURE || o.type == D3DSPR_SAMPLER;
                // Only ps_2_0 needs a declaration for each input and sampler it reads; in the
                // other versions the read is not checked against declared_.
                if (v == PS20 && input) {
                    bool found = false;
                    for (const auto& d : declared_) found = found || (d.first == o.type && d.second == o.number);
                    if (!found) Error("'" + RegisterName(o, true) + "' is used without its dcl");
                }
                if (o.type == D3DSPR_TEMP && o.number < tempWritten.size() && !tempWritten[o.number])
                    Error("temporary register '" + RegisterName(o, version_.pixel) + "' is read before it is written");
            }
            // Kept for whole registers: writing r0.x marks all of r0 as written.
            if (in.writes && in.dest.type == D3DSPR_TEMP && in.dest.number < tempWritten.size())
                tempWritten[in.dest.number] = true;
            if (in.writes && in.dest.type == D3DSPR_COLOROUT && in.dest.number == 0) wroteColour0 = true;
        }
        if (v == PS20 && !wroteColour0) {
            // No instruction is at fault for a missing output, so the error goes to the last
            // statement.
            curSource_ = lastSource_;
            curLine_ = lastLine_;
            Error("a ps_2_0 shader must write oC0");
        }
    }

    // ---- Registers ------------------------------------------------------------

    struct Reg {
        std::uint32_t type = 0;
        std::uint32_t number = 0;
        // Set only when the index holds a0 or aL. "c[5]" is the plain register c5.
        bool relative = false;
        std::uint32_t relativeToken = 0;  // vs_2_0: the address token that follows
        // The register as it was written, for messages.
        std::string text;
    };

    // Highest register count of a type in this version, as a source or as a
    // destination; 0 when the type cannot be used so.
    unsigned Limit(std::uint32_t type, bool dest) const {
        // The result is a count, so valid numbers run from 0 to one less: 12 temporaries are r0 to
        // r11. Samplers, labels, the loop counter and the integer and boolean constants give 0
        // here, and their callers check them separately.
        unsigned v = version_.bit;
        if (!version_.pixel) {
            switch (type) {
                case D3DSPR_TEMP: return 12;
                case D3DSPR_INPUT: return dest ? 0 : 16;
                case D3DSPR_CONST: return dest ? 0 : 256;
                // a0 can be written but not read as an operand; it is read only inside a constant
                // index.
                case D3DSPR_ADDR: return dest ? 1 : 0;
                case D3DSPR_RASTOUT: return dest ? 3 : 0;
                case D3DSPR_ATTROUT: return dest ? 2 : 0;
                case D3DSPR_TEXCRDOUT: return dest ? 8 : 0;
                default: return 0;
            }
        }
        switch (type) {
            case D3DSPR_TEMP: return v == PS20 ? 12 : v == PS14 ? 6 : 2;
            case D3DSPR_INPUT: return dest ? 0 : 2;
            case D3DSPR_CONST: return dest ? 0 : v == PS20 ? 32 : 8;
            // t# can be written only in ps_1_1 to ps_1_3, where texture instructions leave their
            // result in it. In ps_1_4 and ps_2_0 it is an input.
            case D3DSPR_TEXTURE: return v == PS20 ? (dest ? 0 : 8) : v == PS14 ? (dest ? 0 : 6) : 4;
            case D3DSPR_COLOROUT: return v == PS20 && dest ? 4 : 0;
            case D3DSPR_DEPTHOUT: return v == PS20 && dest ? 1 : 0;
            default: return 0;
        }
    }

    // Parses "name" or "name[index]" (constants) into a register; special
    // registers (samplers, labels, loop counter, integer and boolean
    // constants) are returned as they are, for the caller to check.
    bool ParseRegister(const std::string& textIn, Reg& reg) {
        std::string text = Trim(textIn);
        reg.text = text;
        std::string lower = Lower(text);
        struct Named {
            const char* name;
            std::uint32_t type, number;
            bool pixel;
        };
        static const Named named[] = {
            {"opos", D3DSPR_RASTOUT, D3DSRO_POSITION, false}, {"ofog", D3DSPR_RASTOUT, D3DSRO_FOG, false},
            {"opts", D3DSPR_RASTOUT, D3DSRO_POINT_SIZE, false}, {"odepth", D3DSPR_DEPTHOUT, 0, true},
            {"al", D3DSPR_LOOP, 0, false},
        };
        // These names carry no number and so cannot match the prefix table below. A name that
        // belongs to the other kind of shader is refused at once.
        for (const Named& n : named) {
            if (lower == n.name) {
                if (n.pixel != version_.pixel) return Bad(text);
                reg.type = n.type;
                reg.number = n.number;
                return true;
            }
        }
        std::size_t bracket = lower.find('[');
        if (bracket != std::string::npos) {
            // Only constants can be indexed, and the bracket must close the text; the caller has
            // already cut off any swizzle. For "c[a0.x + 4]" the part handed on is "a0.x + 4".
            if (lower.substr(0, bracket) != "c" || lower.back() != ']') return Bad(text);
            return ParseRelative(lower.substr(bracket + 1, lower.size() - bracket - 2), reg);
        }
        struct Prefix {
            const char* prefix;
            std::uint32_t vsType, psType;  // ~0: not in that kind of shader
        };
        static const Prefix prefixes[] = {
            {"od", D3DSPR_ATTROUT, ~0u}, {"ot", D3DSPR_TEXCRDOUT, ~0u}, {"oc", ~0u, D3DSPR_COLOROUT},
            {"r", D3DSPR_TEMP, D3DSPR_TEMP}, {"v", D3DSPR_INPUT, D3DSPR_INPUT}, {"c", D3DSPR_CONST, D3DSPR_CONST},
            {"a", D3DSPR_ADDR, ~0u}, {"t", ~0u, D3DSPR_TEXTURE}, {"s", ~0u, D3DSPR_SAMPLER},
            {"i", D3DSPR_CONSTINT, ~0u}, {"b", D3DSPR_CONSTBOOL, ~0u}, {"l", D3DSPR_LABEL, ~0u},
        };
        for (const Prefix& p : prefixes) {
            std::size_t len = std::strlen(p.prefix);
            // The prefix must be followed directly by a digit, so at most one entry fits and the
            // order of the table does not matter.
            if (lower.size() <= len || lower.compare(0, len, p.prefix) != 0 || !IsDigit(lower[len])) continue;
            unsigned number = 0;
            // 2047 is the largest number the register field of a token can hold. The real limit of
            // the version is smaller and is checked by CheckRange.
            if (!ParseUnsigned(lower.substr(len), number) || number > 2047) return Bad(text);
            std::uint32_t type = version_.pixel ? p.psType : p.vsType;
            if (type == ~0u) return Bad(text);
            reg.type = type;
            reg.number = number;
            return true;
        }
        return Bad(text);
    }

    // Always returns false, so a caller can report and fail in one statement.
    bool Bad(const std::string& text) {
        Error("register '" + text + "' is not valid in " + version_.name);
        return false;
    }

    // c[a0.x + n], c[n + a0.x], c[a0.x], c[n], c[aL + n] (vs_2_0).
    bool ParseRelative(const std::string& inside, Reg& reg) {
        // Reads terms joined by plus signs: any number of decimal offsets, which are added up, and
        // at most one address term. "c[2 + a0.x + 3]" is c[a0.x + 5]. The text arrives in lower
        // case.
        reg.type = D3DSPR_CONST;
        unsigned offset = 0;
        bool haveAddress = false;
        std::string rest = inside;
        std::size_t i = 0;
        bool first = true;
        while (true) {
            while (i < rest.size() && IsSpace(rest[i])) ++i;
            if (i >= rest.size()) break;
            if (!first) {
                if (rest[i] != '+') {
                    Error("constant index '" + reg.text + "': only a0.x + offset is allowed");
                    return false;
                }
                // A plus sign with nothing after it leaves an empty term, which is neither a
                // number nor an address and fails below.
                ++i;
                while (i < rest.size() && IsSpace(rest[i])) ++i;
            }
            first = false;
            std::size_t j = i;
            while (j < rest.size() && (IsIdentChar(rest[j]) || rest[j] == '.')) ++j;
            std::string term = rest.substr(i, j - i);
            i = j;
            unsigned value = 0;
            if (ParseUnsigned(term, value)) {
                offset += value;
                // Tested after each addition, so the sum stays far below overflow: at most 2047
                // plus a nine-digit number.
                if (offset > 2047) {
                    Error("constant index '" + reg.text + "' is out of range");
                    return false;
                }
                continue;
            }
            // A second address term is refused here, and so is the first in a pixel shader, where
            // only plain numbers can stand in the brackets.
            if (haveAddress || version_.pixel) {
                Error("constant index '" + reg.text + "' is not valid in " + version_.name);
                return false;
            }
            haveAddress = true;
            std::uint32_t component = 0;
            std::uint32_t addrType = D3DSPR_ADDR;
            if (term == "al" && version_.bit == VS20) {
                addrType = D3DSPR_LOOP;
            } else if (term == "a0" || term.rfind("a0.", 0) == 0) {
                // "a0" alone means a0.x. "a0." leaves an empty component and is refused by the
                // size test, which has to come before strchr because strchr would also find the
                // terminating zero.
                std::string c = term.size() > 2 ? term.substr(3) : "x";
                static const char comps[] = "xyzw";
                if (c.size() != 1 || std::strchr(comps, c[0]) == nullptr) {
                    Error("address register component in '" + reg.text + "' must be one of x, y, z, w");
                    return false;
                }
                component = static_cast<std::uint32_t>(std::strchr(comps, c[0]) - comps);
                if (version_.bit == VS11 && component != 0) {
                    Error("vs_1_1 addresses constants with a0.x only");
                    return false;
                }
            } else {
                Error("constant index '" + reg.text + "': unknown term '" + term + "'");
                return false;
            }
            reg.relative = true;
            // The chosen component is repeated in all four two-bit fields of the swizzle: a0.y has
            // component 1 and gives 1 + 4 + 16 + 64 = 0x55.
            std::uint32_t swz = component | component << 2 | component << 4 | component << 6;
            reg.relativeToken = MakeRegister(addrType, 0) | swz << D3DSP_SWIZZLE_SHIFT;
        }
        if (first) {
            Error("empty constant index in '" + reg.text + "'");
            return false;
        }
        reg.number = offset;
        return true;
    }

    // Limit gives 0 for a type that cannot be used this way, which gets its own message, apart
    // from a number that is too high. For a relative constant only the fixed offset is checked, as
    // the address is known only when the shader runs.
    bool CheckRange(const Reg& reg, bool dest) {
        unsigned limit = Limit(reg.type, dest);
        if (limit == 0) {
            Error("register '" + reg.text + "' cannot be " + (dest ? "written" : "read") + " in " + version_.name);
            return false;
        }
        if (reg.number >= limit) {
            Error("register '" + reg.text + "' is out of range in " + version_.name);
            return false;
        }
        return true;
    }

    // Splits "reg.mask" / "reg_mod.swz" / "reg.swz_mod": the register part, the
    // part after the dot and the modifier after the underscore.
    static void SplitSuffixes(const std::string& text, std::string& reg, std::string& dot, std::string& mod,
                              bool& doubleDot) {
        reg.clear();
        dot.clear();
        mod.clear();
        doubleDot = false;
        // The search starts after the closing bracket, so the dot of a0.x is not taken for a
        // suffix: "c[a0.x + 1].xyz" gives the register "c[a0.x + 1]" and the dot part "xyz".
        std::size_t close = text.rfind(']');
        std::size_t scanFrom = close == std::string::npos ? 0 : close + 1;
        std::size_t cut = text.size();
        for (std::size_t i = scanFrom; i < text.size(); ++i) {
            if (text[i] == '.' || text[i] == '_') {
                cut = i;
                break;
            }
        }
        reg = text.substr(0, cut);
        std::size_t i = cut;
        // Takes the suffixes in either order, so "r0_bias.x" and "r0.x_bias" give the same parts.
        while (i < text.size()) {
            char kind = text[i];
            std::size_t j = i + 1;
            while (j < text.size() && text[j] != '.' && text[j] != '_') ++j;
            std::string part = text.substr(i + 1, j - i - 1);
            if (kind == '.') {
                // Also set for an empty suffix, as in "r0.", so callers treat it as a general sign
                // of a malformed operand. The "?" keeps the part non-empty, so that a further
                // suffix of the same kind is seen as a repeat.
                if (!dot.empty() || part.empty()) doubleDot = true;
                dot = part.empty() ? std::string("?") : part;
            } else {
                if (!mod.empty() || part.empty()) doubleDot = true;
                mod = part.empty() ? std::string("?") : part;
            }
            i = j;
        }
    }

    // Checks the operand and appends exactly one token. On failure it has reported the error and
    // appended nothing.
    bool Destination(const std::string& text, std::uint32_t opcode, std::uint32_t dstMods, std::uint32_t shift,
                     std::vector<std::uint32_t>& params) {
        std::string regText, maskText, modText;
        bool bad = false;
        SplitSuffixes(text, regText, maskText, modText, bad);
        if (bad || !modText.empty()) {
            Error("bad destination '" + text + "'");
            return false;
        }
        Reg reg;
        if (!ParseRegister(regText, reg)) return false;
        if (reg.relative) {
            Error("relative addressing of a destination is not valid in " + version_.name);
            return false;
        }
        // The pixel test is needed because this type code means t# in a pixel shader.
        if (reg.type == D3DSPR_ADDR && !version_.pixel) {
            bool ok = (version_.bit == VS11 && opcode == D3DSIO_MOV) || (version_.bit == VS20 && opcode == D3DSIO_MOVA);
            if (!ok) {
                Error(std::string("a0 can only be written by ") + (version_.bit == VS11 ? "mov" : "mova"));
                return false;
            }
        } else if (opcode == D3DSIO_MOVA) {
            Error("mova writes a0");
            return false;
        }
        if (opcode == D3DSIO_TEXKILL) {
            // texkill reads its operand, although it is coded as a destination.
            if (reg.type != D3DSPR_TEMP && reg.type != D3DSPR_TEXTURE) {
                Error("texkill needs r# or t#, not '" + reg.text + "'");
                return false;
            }
            // Checked as a source, since ps_1_4 and ps_2_0 allow t# to be read but not written and
            // would otherwise refuse "texkill t0".
            if (!CheckRange(reg, false)) return false;
        } else if (!CheckRange(reg, true)) {
            return false;
        } else if ((version_.bit & PS13_) && IsTextureAddressing(opcode) && reg.type != D3DSPR_TEXTURE) {
            Error("'" + reg.text + "': texture instructions of " + version_.name + " write t#");
            return false;
        }
        std::uint32_t mask = 0xF;
        if (!maskText.empty()) {
            mask = 0;
            int last = -1;
            for (char c : Lower(maskText)) {
                int index = c == 'x' || c == 'r' ? 0 : c == 'y' || c == 'g' ? 1 : c == 'z' || c == 'b' ? 2 : c == 'w' || c == 'a' ? 3 : -1;
                // Components must be in the order x, y, z, w without repeats: ".xz" gives bits 1
                // and 4, a mask of 5, while ".zx" and ".xx" are errors. r, g, b and a are taken as
                // the same four.
                if (index < 0 || index <= last) {
                    Error("bad write mask '." + maskText + "'");
                    return false;
                }
                last = index;
                mask |= 1u << index;
            }
        }
        // dstMods already has its bits in place; the mask and the shift are moved to their fields
        // here.
        params.push_back(MakeRegister(reg.type, reg.number) | mask << D3DSP_WRITEMASK_SHIFT | dstMods |
                         shift << D3DSP_DSTSHIFT_SHIFT);
        return true;
    }

    // Checks one read operand and appends its token, followed by an address token for a relative
    // constant in vs_2_0. The kind letter from the instruction table selects between an ordinary
    // source and one special register.
    bool Source(const std::string& textIn, char kind, std::uint32_t opcode, std::vector<std::uint32_t>& params) {
        std::string text = Trim(textIn);
        bool negate = false, complement = false;
        if (!text.empty() && text[0] == '-') {
            negate = true;
            text = Trim(text.substr(1));
        }
        // Recognises the complement with or without spaces, as "1-r0" or "1 - r0". A plain number
        // is no valid operand, so a leading 1 has no other meaning.
        if (text.size() > 1 && text[0] == '1' && Trim(text.substr(1)).rfind('-', 0) == 0) {
            complement = true;
            text = Trim(Trim(text.substr(1)).substr(1));
        }
        std::string regText, swzText, modText;
        bool bad = false;
        SplitSuffixes(text, regText, swzText, modText, bad);
        if (bad || regText.empty()) {
            Error("bad source operand '" + textIn + "'");
            return false;
        }
        Reg reg;
        if (!ParseRegister(regText, reg)) return false;

        // Operand kinds that name one special register.
        auto wantType = [&](std::uint32_t type, const char* what, unsigned limit) {
            // A special register must stand bare: a sign, modifier, swizzle or index has no
            // meaning for a sampler, label or counter.
            if (reg.type != type || reg.relative || negate || complement || !modText.empty() || !swzText.empty()) {
                Error(std::string("operand '") + textIn + "' must be " + what);
                return false;
            }
            if (reg.number >= limit) {
                Error("register '" + reg.text + "' is out of range in " + version_.name);
                return false;
            }
            params.push_back(MakeRegister(reg.type, reg.number) | D3DSP_NOSWIZZLE);
            return true;
        };
        switch (kind) {
            case 'S': return wantType(D3DSPR_SAMPLER, "a sampler (s#)", 16);
            case 'L': return wantType(D3DSPR_LABEL, "a label (l#)", 16);
            case 'I': return wantType(D3DSPR_CONSTINT, "an integer constant (i#)", 16);
            case 'A': return wantType(D3DSPR_LOOP, "the loop counter aL", 1);
            case 'B':
                if (reg.type == D3DSPR_CONSTBOOL && !reg.relative && !negate && !complement && modText.empty() &&
                    swzText.empty() && reg.number < 16) {
                    params.push_back(MakeRegister(reg.type, reg.number) | D3DSP_NOSWIZZLE);
                    return true;
                }
                Error("operand '" + textIn + "' must be a boolean constant (b#)");
                return false;
            default: break;
        }
        // Special operands have returned by now, so only registers that can be read as ordinary
        // values pass.
        if (!CheckRange(reg, false)) return false;
        if (reg.relative && version_.pixel) {
            Error("relative addressing is not valid in " + version_.name);
            return false;
        }

        // Two bits for each component, the first in the lowest bits: x, y, z, w is 0 + 4 + 32 +
        // 192 = 0xE4, the swizzle that changes nothing.
        std::uint32_t swizzle = 0xE4;
        if (!swzText.empty()) {
            std::string s = Lower(swzText);
            if (s.size() > 4) {
                Error("bad swizzle '." + swzText + "'");
                return false;
            }
            swizzle = 0;
            int comp = 0;
            for (std::size_t i = 0; i < 4; ++i) {
                if (i < s.size()) {
                    char c = s[i];
                    comp = c == 'x' || c == 'r' ? 0 : c == 'y' || c == 'g' ? 1 : c == 'z' || c == 'b' ? 2 : c == 'w' || c == 'a' ? 3 : -1;
                    if (comp < 0) {
                        Error("bad swizzle '." + swzText + "'");
                        return false;
                    }
                }
                // A short swizzle repeats its last component, because comp keeps its value: ".xy"
                // becomes x, y, y, y, which is 0x54, and ".w" becomes 0xFF.
                swizzle |= static_cast<std::uint32_t>(comp) << (2 * i);
            }
        }

        // The token has one modifier field, so a minus sign cannot be stored beside a modifier;
        // the pair is folded into a combined code such as D3DSPSM_BIASNEG.
        std::uint32_t mod = D3DSPSM_NONE;
        std::string m = Lower(modText);
        bool ps1 = (version_.bit & PS1X) != 0;
        if (m.empty()) {
            mod = negate ? D3DSPSM_NEG : D3DSPSM_NONE;
        } else if (ps1 && m == "bias") {
            mod = negate ? D3DSPSM_BIASNEG : D3DSPSM_BIAS;
        } else if (ps1 && m == "bx2") {
            mod = negate ? D3DSPSM_SIGNNEG : D3DSPSM_SIGN;
        } else if (version_.bit == PS14 && m == "x2") {
            mod = negate ? D3DSPSM_X2NEG : D3DSPSM_X2;
        } else if (version_.bit == PS14 && (m == "dz" || m == "db" || m == "dw" || m == "da") && !negate &&
                   (opcode == D3DSIO_TEX || opcode == D3DSIO_TEXCOORD)) {
            mod = m == "dz" || m == "db" ? D3DSPSM_DZ : D3DSPSM_DW;
        } else {
            Error("source modifier '_" + modText + "' is not valid here in " + version_.name);
            return false;
        }
        if (complement) {
            // The complement uses the same modifier field, so it excludes every other modifier and
            // the minus sign, which has already set mod.
            if (!ps1 || mod != D3DSPSM_NONE) {
                Error("'1-' cannot be used " + std::string(ps1 ? "with another modifier" : "in ") +
                      (ps1 ? "" : version_.name));
                return false;
            }
            mod = D3DSPSM_COMP;
        }
        if (negate && !ps1 && !m.empty()) {
            Error("bad source operand '" + textIn + "'");
            return false;
        }

        std::uint32_t token = MakeRegister(reg.type, reg.number) | swizzle << D3DSP_SWIZZLE_SHIFT | mod << D3DSP_SRCMOD_SHIFT;
        if (reg.relative) token |= D3DSHADER_ADDRMODE_RELATIVE;
        params.push_back(token);
        // vs_2_0 names the address register and its component in a token of its own. vs_1_1 can
        // use only a0.x, so the flag in the source token is enough.
        if (reg.relative && version_.major >= 2) params.push_back(reg.relativeToken);
        return true;
    }

    // ---- def, defi, defb ----------------------------------------------------

    static bool ParseFloat(const std::string& textIn, float& value) {
        // Reads a decimal number with an optional sign and an optional trailing f. The plus sign
        // is removed by hand because from_chars does not accept one.
        std::string text = Trim(textIn);
        bool negative = false;
        if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
            negative = text[0] == '-';
            text = Trim(text.substr(1));
        }
        if (!text.empty() && (text.back() == 'f' || text.back() == 'F')) text.pop_back();
        if (text.empty()) return false;
        const char* begin = text.data();
        const char* end = begin + text.size();
        // from_chars ignores the locale, so the decimal point is always a dot. Text left over
        // after the number, or a value outside the range of float, makes the result false.
        auto result = std::from_chars(begin, end, value, std::chars_format::general);
        if (result.ec != std::errc() || result.ptr != end) return false;
        if (negative) value = -value;
        return true;
    }

    // Handles def, defi and defb. The values go into the token stream as constants of the shader;
    // no instruction is recorded, so a definition takes no slot in Validate.
    void Define(const std::string& mnemonic, const std::vector<std::string>& operands, bool coissue) {
        if (coissue) {
            Error("'" + mnemonic + "' cannot be co-issued");
            return;
        }
        bool integer = mnemonic == "defi", boolean = mnemonic == "defb";
        if ((integer || boolean) && version_.bit != VS20) {
            Error("instruction '" + mnemonic + "' is not valid in " + version_.name);
            return;
        }
        // The register and its four components, or for defb the register and one value.
        std::size_t want = boolean ? 2 : 5;
        if (operands.size() != want) {
            Error("'" + mnemonic + "' takes a register and " + std::string(boolean ? "one value" : "four values") +
                  ", not " + std::to_string(operands.size()) + " operands");
            return;
        }
        Reg reg;
        if (!ParseRegister(operands[0], reg)) return;
        std::uint32_t type = integer ? D3DSPR_CONSTINT : boolean ? D3DSPR_CONSTBOOL : D3DSPR_CONST;
        // Integer and boolean constants are not known to Limit, so their count of 16 is given
        // here.
        unsigned limit = integer || boolean ? 16 : Limit(D3DSPR_CONST, false);
        if (reg.type != type || reg.relative || reg.text.find('.') != std::string::npos) {
            Error("'" + mnemonic + "' defines a " + (integer ? "i#" : boolean ? "b#" : "c#") + " register, not '" +
                  operands[0] + "'");
            return;
        }
        if (reg.number >= limit) {
            Error("register '" + reg.text + "' is out of range in " + version_.name);
            return;
        }
        std::vector<std::uint32_t> params;
        params.push_back(MakeRegister(type, reg.number) | D3DSP_WRITEMASK_ALL);
        for (std::size_t i = 1; i < want; ++i) {
            std::string v = Lower(Trim(operands[i]));
            if (boolean) {
                if (v != "true" && v != "false" && v != "1" && v != "0") {
                    Error("'" + operands[i] + "' is not a boolean value");
                    return;
                }
                params.push_back(v == "true" || v == "1" ? 1u : 0u);
            } else if (integer) {
                bool neg = !v.empty() && v[0] == '-';
                unsigned n = 0;
                // ParseUnsigned has no sign, so the minus is taken off first. Its nine-digit limit
                // means the negation below cannot overflow.
                if (!ParseUnsigned(neg ? v.substr(1) : v, n) || n > 0x7FFFFFFF) {
                    Error("'" + operands[i] + "' is not an integer");
                    return;
                }
                params.push_back(static_cast<std::uint32_t>(neg ? -static_cast<std::int32_t>(n) : static_cast<std::int32_t>(n)));
            } else {
                float f = 0;
                if (!ParseFloat(operands[i], f)) {
                    Error("'" + operands[i] + "' is not a number");
                    return;
                }
                std::uint32_t bits;
                // The stream holds the bit pattern of the float, not a converted integer: 1.0 is
                // stored as 0x3F800000.
                std::memcpy(&bits, &f, 4);
                params.push_back(bits);
            }
        }
        Emit(integer ? D3DSIO_DEFI : boolean ? D3DSIO_DEFB : D3DSIO_DEF, false, params);
        // A definition between two instructions breaks a co-issued pair.
        lastWasArithmetic_ = false;
    }

    // ---- dcl ------------------------------------------------------------------

    void Declare(const std::string& mnemonic, const std::vector<std::string>& operands, bool coissue) {
        // Emits a usage or texture-type token followed by the register token. Vertex shaders bind
        // v# to a usage, while ps_2_0 declares v# and t# without one and s# with a texture type.
        if (coissue) {
            Error("'dcl' cannot be co-issued");
            return;
        }
        // ps_1_x has no declarations: its inputs and samplers are used without any.
        if (version_.bit != VS11 && version_.bit != VS20 && version_.bit != PS20) {
            Error("instruction '" + mnemonic + "' is not valid in " + version_.name);
            return;
        }
        if (operands.size() != 1) {
            Error("'" + mnemonic + "' takes 1 operand, not " + std::to_string(operands.size()));
            return;
        }
        // "dcl_texcoord3" leaves "texcoord3". A bare "dcl" leaves nothing, which is valid in
        // ps_2_0 but matches no usage in a vertex shader.
        std::string suffix = mnemonic.size() > 4 ? mnemonic.substr(4) : std::string();
        std::uint32_t declToken = PARAM_BIT;
        std::string regText, maskText, modText;
        bool bad = false;
        SplitSuffixes(operands[0], regText, maskText, modText, bad);
        if (bad || !modText.empty()) {
            Error("bad declaration operand '" + operands[0] + "'");
            return;
        }
        Reg reg;
        if (!ParseRegister(regText, reg)) return;
        if (reg.relative) {
            Error("bad declaration operand '" + operands[0] + "'");
            return;
        }
        if (!version_.pixel) {
            static const struct {
                const char* name;
                std::uint32_t usage;
            } usages[] = {
                {"positiont", USAGE_POSITIONT}, {"position", USAGE_POSITION},
                {"blendweight", USAGE_BLENDWEIGHT}, {"blendindices", USAGE_BLENDINDICES},
                {"normal", USAGE_NORMAL}, {"psize", USAGE_PSIZE}, {"texcoord", USAGE_TEXCOORD},
                {"tangent", USAGE_TANGENT}, {"binormal", USAGE_BINORMAL},
                {"tessfactor", USAGE_TESSFACTOR}, {"color", USAGE_COLOR}, {"fog", USAGE_FOG},
                {"depth", USAGE_DEPTH}, {"sample", USAGE_SAMPLE},
            };
            bool found = false;
            for (const auto& u : usages) {
                std::size_t len = std::strlen(u.name);
                if (suffix.compare(0, len, u.name) != 0) continue;
                unsigned index = 0;
                std::string digits = suffix.substr(len);
                // What follows the usage name must be an index from 0 to 15, or nothing for index
                // 0. A mismatch moves on to the next entry instead of failing, so "positiont" is
                // not stopped by "position".
                if (!digits.empty() && (!ParseUnsigned(digits, index) || index > 15)) continue;
                declToken |= u.usage | index << D3DSP_DCL_USAGEINDEX_SHIFT;
                found = true;
                break;
            }
            if (!found) {
                Error("unknown declaration '" + mnemonic + "'");
                return;
            }
            if (reg.type != D3DSPR_INPUT) {
                Error("'" + mnemonic + "' declares an input register v#, not '" + regText + "'");
                return;
            }
        } else if (suffix.empty()) {
            if (reg.type != D3DSPR_INPUT && reg.type != D3DSPR_TEXTURE) {
                Error("'dcl' declares v# or t# in ps_2_0, not '" + regText + "'");
                return;
            }
        } else {
            std::uint32_t textureType = static_cast<std::uint32_t>(suffix == "2d" ? D3DSTT_2D : suffix == "cube" ? D3DSTT_CUBE : suffix == "volume" ? D3DSTT_VOLUME : D3DSTT_UNKNOWN);
            // D3DSTT_UNKNOWN is 0, so an unknown suffix ends here.
            if (textureType == 0) {
                Error("unknown declaration '" + mnemonic + "'");
                return;
            }
            if (reg.type != D3DSPR_SAMPLER || !maskText.empty()) {
                Error("'" + mnemonic + "' declares a sampler s#, not '" + operands[0] + "'");
                return;
            }
            // Samplers return from this branch with a range check of their own, because CheckRange
            // would refuse them as unreadable.
            if (reg.number >= 16) {
                Error("register '" + reg.text + "' is out of range in " + version_.name);
                return;
            }
            declToken |= textureType << D3DSP_TEXTURETYPE_SHIFT;
            Emit(D3DSIO_DCL, false, {declToken, MakeRegister(reg.type, reg.number) | D3DSP_WRITEMASK_ALL});
            lastWasArithmetic_ = false;
            return;
        }
        // Checked as a source, since input registers cannot be written in the versions that have
        // dcl.
        if (!CheckRange(reg, false)) return;
        std::uint32_t mask = 0xF;
        if (!maskText.empty()) {
            mask = 0;
            int last = -1;
            for (char c : Lower(maskText)) {
                int index = c == 'x' || c == 'r' ? 0 : c == 'y' || c == 'g' ? 1 : c == 'z' || c == 'b' ? 2 : c == 'w' || c == 'a' ? 3 : -1;
                // The same ordering rule as for a write mask: each component at most once and in
                // the order x to w.
                if (index < 0 || index <= last) {
                    Error("bad write mask '." + maskText + "'");
                    return;
                }
                last = index;
                mask |= 1u << index;
            }
        }
        // Emit also notes the register in declared_, which makes later reads of it valid in
        // ps_2_0.
        Emit(D3DSIO_DCL, false, {declToken, MakeRegister(reg.type, reg.number) | mask << D3DSP_WRITEMASK_SHIFT});
        lastWasArithmetic_ = false;
    }
};

// Finds include files in one folder. The folder must be empty or end in a slash, because the name
// is simply appended to it.
class FolderIncludes : public IncludeSource {
public:
    explicit FolderIncludes(std::string folder) : folder_(std::move(folder)) {}
    // Shader folders made on the original platform may name an include in
    // another case than the file on disk has.
    bool Open(const std::string& name, std::string& text) override {
        std::string path = folder_ + name;
        // The exact name is tried first, so the search that ignores case is made only when that
        // file cannot be read.
        return ReadWhole(path.c_str(), text) || ReadWhole(win32::ResolveCaseInsensitive(path).c_str(), text);
    }

    // Reads a file as raw bytes. It returns false when the file cannot be opened, a read fails or
    // the size passes the limit; the text may then hold a part of the file and must not be used.
    static bool ReadWhole(const char* path, std::string& text) {
        std::FILE* file = std::fopen(path, "rb");
        if (file == nullptr) return false;
        text.clear();
        char buffer[16384];
        bool ok = true;
        while (true) {
            std::size_t n = std::fread(buffer, 1, sizeof buffer, file);
            text.append(buffer, n);
            // The limit is 16777216 bytes. It is checked for each block, so a huge file is given
            // up soon after passing it and not read to its end.
            if (text.size() > (16u << 20)) ok = false;
            // A short read means either the end of the file or an error; ferror below tells which.
            if (n < sizeof buffer || !ok) break;
        }
        if (std::ferror(file)) ok = false;
        std::fclose(file);
        return ok;
    }

private:
    std::string folder_;
};

}  // namespace

// Clears both outputs first, so after a failure tokens is empty and errors holds only messages of
// this call. The text need not end in a zero byte, and a null sourceName is shown as "shader".
bool Assemble(const char* text, std::size_t length, const char* sourceName, const std::vector<Macro>& macros,
              IncludeSource* includes, std::vector<std::uint32_t>& tokens, std::string& errors) {
    tokens.clear();
    errors.clear();
    Assembler assembler(macros, includes, errors);
    return assembler.Run(text, length, sourceName, tokens);
}

// Reads the shader and assembles it with includes taken from its own folder. Files named by an
// included file are looked up in that same folder.
bool AssembleFile(const char* path, const std::vector<Macro>& macros, std::vector<std::uint32_t>& tokens,
                  std::string& errors) {
    tokens.clear();
    errors.clear();
    if (path == nullptr || *path == '\0') {
        errors = "error: no shader file named\n";
        return false;
    }
    std::string text;
    if (!FolderIncludes::ReadWhole(path, text)) {
        errors = std::string(path) + "(0): error: cannot read the file\n";
        return false;
    }
    std::string p(path);
    std::size_t slash = p.find_last_of('/');
    // "shaders/a.vsh" gives the folder "shaders/". A path without a slash gives an empty folder,
    // so includes are opened relative to the current directory.
    FolderIncludes includes(slash == std::string::npos ? std::string() : p.substr(0, slash + 1));
    return Assemble(text.data(), text.size(), path, macros, &includes, tokens, errors);
}

}  // namespace shaderasm
