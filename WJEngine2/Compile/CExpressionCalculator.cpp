#include "WJEngine2/Compile/CExpressionCalculator.h"

#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/strutil.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace {

// Deepest nesting of parentheses and signs that is read; deeper text is a bad
// expression rather than a stack overflow.
constexpr int kMaxNesting = 256;

// A blank as the engine's text functions know it: a byte that is at most 32
// read as a signed byte (control characters, the space and bytes from 0x80).
bool IsBlank(char c) {
    return c != '\0' && static_cast<signed char>(c) <= 32;
}

bool IsNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '.';
}

// Recursive-descent reader over the expression text.
struct SReader {
    const char* text;
    int position;
    bool valid;
    int nesting;

    char Peek() {
        while (IsBlank(text[position])) ++position;
        return text[position];
    }

    float Expression() {
        float value = Term();
        for (;;) {
            const char c = Peek();
            if (c == '+') {
                ++position;
                value = value + Term();
            } else if (c == '-') {
                ++position;
                value = value - Term();
            } else {
                return value;
            }
        }
    }

    float Term() {
        float value = Factor();
        for (;;) {
            const char c = Peek();
            if (c == '*') {
                ++position;
                value = value * Factor();
            } else if (c == '/') {
                ++position;
                value = value / Factor();
            } else {
                return value;
            }
        }
    }

    float Factor() {
        const char c = Peek();
        if (c != '-' && c != '(') return Number();
        if (nesting >= kMaxNesting) {
            valid = false;
            return 0.0f;
        }
        ++position;
        ++nesting;
        float value;
        if (c == '-') {
            value = -Factor();
        } else {
            value = Expression();
            if (Peek() == ')') {
                ++position;
            } else {
                // Something else where the closing parenthesis belongs: the
                // group is worth 0 and the stray character is passed over.
                valid = false;
                value = 0.0f;
                if (text[position] != '\0') ++position;
            }
        }
        --nesting;
        return value;
    }

    // Digits and points, converted like the C library's atof but without
    // regard to the locale: the longest number at the start counts ("1.2.3"
    // is worth 1.2, and is reported as malformed).
    float Number() {
        const int start = position;
        int end = start;
        while (IsNumberChar(text[end])) ++end;
        if (end == start) {
            valid = false;
            return 0.0f;
        }
        position = end;
        double value = 0.0;
        const auto [stop, error] =
            std::from_chars(text + start, text + end, value, std::chars_format::fixed);
        if (error == std::errc::invalid_argument) {
            valid = false;  // points without a digit
            return 0.0f;
        }
        if (error == std::errc::result_out_of_range) {
            // Without an exponent only a long whole part overflows; a long run
            // of zeros after the point underflows to 0.
            value = 0.0;
            for (const char* p = text + start; p != stop && *p != '.'; ++p) {
                if (*p != '0') value = HUGE_VAL;
            }
        }
        if (stop != text + end) valid = false;
        if (value > FLT_MAX) return HUGE_VALF;
        return static_cast<float>(value);
    }
};

}  // namespace

CExpressionCalculator::CExpressionCalculator() : m_expression(nullptr), m_position(0) {}

CExpressionCalculator::~CExpressionCalculator() {
    FreeExpression();
}

void CExpressionCalculator::SetExpression(const char* text) {
    // The old text goes only after the copy: the new one may have been read
    // from it.
    ReplaceEngineText(&m_expression, text);
}

void CExpressionCalculator::ReplaceTermByDigit(const char* term, const char* text) {
    if (m_expression == nullptr || term == nullptr || text == nullptr || term[0] == '\0') return;
    const std::size_t termLength = std::strlen(term);
    const std::size_t textLength = std::strlen(text);
    const std::size_t expressionLength = std::strlen(m_expression);

    // Count the occurrences the way the copy below meets them (a match is
    // skipped whole), so the new buffer fits exactly whatever the lengths.
    std::size_t count = 0;
    for (std::size_t j = 0; j < expressionLength;) {
        if (std::strncmp(m_expression + j, term, termLength) == 0) {
            ++count;
            j += termLength;
        } else {
            ++j;
        }
    }
    if (count == 0) return;

    const std::size_t newLength = expressionLength - count * termLength + count * textLength;
    char* replaced = static_cast<char*>(EngineAlloc(newLength + 1));
    if (replaced == nullptr) {
        LogLine("Error: CExpressionCalculator :: ReplaceTermByDigit() = NULL");
        LogPlace(__FILE__, __LINE__);
        return;
    }
    std::size_t out = 0;
    for (std::size_t j = 0; j < expressionLength;) {
        if (std::strncmp(m_expression + j, term, termLength) == 0) {
            std::memcpy(replaced + out, text, textLength);
            out += textLength;
            j += termLength;
        } else {
            replaced[out++] = m_expression[j++];
        }
    }
    replaced[out] = '\0';
    FreeExpression();
    m_expression = replaced;
}

float CExpressionCalculator::Evaluate(bool* valid) {
    m_position = 0;
    float value = 0.0f;
    bool good = false;
    if (m_expression != nullptr && CountChar(m_expression, '(') == CountChar(m_expression, ')')) {
        SReader reader{m_expression, 0, true, 0};
        value = reader.Expression();
        good = reader.valid && reader.Peek() == '\0';
        m_position = reader.position;
    }
    if (valid != nullptr) *valid = good;
    return value;
}

void CExpressionCalculator::FreeExpression() {
    EngineFree(m_expression);
    m_expression = nullptr;
}
