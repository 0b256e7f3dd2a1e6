/*
 * The tests run text through one calculator in a fixed order: SetExpression stores it,
 * ReplaceTermByDigit swaps terms for number texts, and Evaluate returns a float and reports
 * through a bool whether the text was well formed. The table test covers grammar and the values
 * left by bad input, and later tests cover a missing expression, extreme lengths, replacement
 * rules, failed allocations and heap balance. GetExpression exposes the stored text, so
 * replacement can be checked apart from evaluation. The allocation tests share the engine heap's
 * global state, so an injected failure is switched off again before the checks.
 */
#include "WJEngine2/Compile/CExpressionCalculator.h"

#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// What the height-map tool does per vertex: set the text, replace the colour
// variables by decimal texts, evaluate.
float EvaluateWithColour(const char* expression, bool* valid) {
    // The replacement texts hold digits only, so a later call cannot hit what an earlier one
    // inserted. "1*r+1.5*g+2*b" becomes "1*50+1.5*20+2*10", which is 50 + 30 + 20 = 100.
    CExpressionCalculator calculator;
    calculator.SetExpression(expression);
    calculator.ReplaceTermByDigit("r", "50");
    calculator.ReplaceTermByDigit("g", "20");
    calculator.ReplaceTermByDigit("b", "10");
    return calculator.Evaluate(valid);
}

// The value is compared for invalid rows too, so what a faulty expression is worth is part of the
// tested behaviour.
struct SCase {
    const char* expression;
    float value;
    bool valid;
};

}  // namespace

TEST(CExpressionCalculator, EvaluatesTheTable) {
    // A sum keeps the terms finished before a fault, while an unfinished product or bracket counts
    // as 0: "1+" gives 1, but "2*" and "(1+2" give 0.
    const SCase cases[] = {
        // The colour variables, with and without blanks.
        {"1*r+1.5*g+2*b", 100.0f, true},
        {"1*r + 1.5*g + 2*b", 100.0f, true},
        {" \t1 *r +\t1.5* g+2 * b \r\n", 100.0f, true},
        {"(r+g+b)/80", 1.0f, true},
        // Precedence, and left-to-right association of both levels.
        {"2+3*4", 14.0f, true},
        {"2*3+4", 10.0f, true},
        {"8/2/2", 2.0f, true},
        {"8/2*2", 8.0f, true},
        {"2*3/4", 1.5f, true},
        {"10-4-3", 3.0f, true},
        {"10-4+3", 9.0f, true},
        // Parentheses.
        {"(1+2)*3", 9.0f, true},
        {"2*(3+4)*(1+1)", 28.0f, true},
        {"8/(2/2)", 8.0f, true},
        {"( ( 2 ) )", 2.0f, true},
        // Unary minus.
        {"-3*2", -6.0f, true},
        {"4*-2", -8.0f, true},
        {"-(1+2)*2", -6.0f, true},
        {"2--3", 5.0f, true},
        {"- 3", -3.0f, true},
        {"--3", 3.0f, true},
        // Number forms.
        {"1.5", 1.5f, true},
        {".5+2.", 2.5f, true},
        {"0.39215687", 0.39215687f, true},
        // Bad expressions: reported, worth 0 or what was read before the fault.
        {"", 0.0f, false},
        {"   ", 0.0f, false},
        {"(1+2", 0.0f, false},
        {")1+2(", 0.0f, false},
        {"()", 0.0f, false},
        {"(1 2)", 0.0f, false},
        {"1.2.3", 1.2f, false},
        {".", 0.0f, false},
        {"2*", 0.0f, false},
        {"1+", 1.0f, false},
        {"1 2", 1.0f, false},
        {"3 $", 3.0f, false},
        {"2*x", 0.0f, false},  // a variable left unreplaced
        {"1,5", 1.0f, false},  // no comma decimals, whatever the locale
    };
    for (const SCase& c : cases) {
        // Starting from the opposite of the expected flag makes a row fail if Evaluate does not
        // write it.
        bool valid = !c.valid;
        EXPECT_FLOAT_EQ(EvaluateWithColour(c.expression, &valid), c.value) << '"' << c.expression << '"';
        EXPECT_EQ(valid, c.valid) << '"' << c.expression << '"';
    }
}

TEST(CExpressionCalculator, NoExpressionIsZeroAndBad) {
    CExpressionCalculator calculator;
    // Set to true so that the false below must come from Evaluate.
    bool valid = true;
    EXPECT_EQ(calculator.Evaluate(&valid), 0.0f);
    EXPECT_FALSE(valid);
    calculator.SetExpression("7");
    // Null discards the earlier "7" instead of leaving it in place.
    calculator.SetExpression(nullptr);
    EXPECT_EQ(calculator.GetExpression(), nullptr);
    EXPECT_EQ(calculator.Evaluate(), 0.0f);
    calculator.ReplaceTermByDigit("r", "1");  // nothing to replace in
    EXPECT_EQ(calculator.GetExpression(), nullptr);
}

TEST(CExpressionCalculator, LongNumbersDeepNestingAndDivisionByZero) {
    bool valid = false;
    CExpressionCalculator calculator;
    // Far longer than any fixed number buffer.
    calculator.SetExpression((std::string(300, '0') + "7+1").c_str());
    // The temporary string is already destroyed here, so the result also depends on SetExpression
    // having taken a copy.
    EXPECT_EQ(calculator.Evaluate(&valid), 8.0f);
    EXPECT_TRUE(valid);
    // This is 1e400, beyond the float range. It becomes infinity but still counts as a valid
    // number; the tiny fraction below likewise rounds to 0 and stays valid.
    calculator.SetExpression(("1" + std::string(400, '0')).c_str());
    EXPECT_TRUE(std::isinf(calculator.Evaluate(&valid)));
    EXPECT_TRUE(valid);
    calculator.SetExpression(("0." + std::string(400, '0') + "1").c_str());
    EXPECT_EQ(calculator.Evaluate(&valid), 0.0f);
    EXPECT_TRUE(valid);

    // A hundred levels must still work, which keeps the nesting limit from being set too low.
    calculator.SetExpression((std::string(100, '(') + "4" + std::string(100, ')')).c_str());
    EXPECT_EQ(calculator.Evaluate(&valid), 4.0f);
    EXPECT_TRUE(valid);
    // Nesting this deep is refused, not a stack overflow.
    calculator.SetExpression((std::string(100000, '(') + "4" + std::string(100000, ')')).c_str());
    // The returned value is left unchecked; only the refusal matters. The flag was true before
    // this call, so false has to be written by it.
    calculator.Evaluate(&valid);
    EXPECT_FALSE(valid);
    // A run of minus signs is limited like brackets are, although short runs such as "--3" are
    // accepted.
    calculator.SetExpression((std::string(100000, '-') + "4").c_str());
    calculator.Evaluate(&valid);
    EXPECT_FALSE(valid);

    // Division follows floating-point rules instead of being refused. NaN compares unequal to
    // everything, itself included, hence isnan.
    calculator.SetExpression("1/0");
    EXPECT_TRUE(std::isinf(calculator.Evaluate(&valid)));
    calculator.SetExpression("0/0");
    EXPECT_TRUE(std::isnan(calculator.Evaluate(&valid)));
}

TEST(CExpressionCalculator, ReplacesEveryOccurrenceCaseSensitivelyInsideWords) {
    struct SReplace {
        const char* expression;
        const char* term;
        const char* text;
        const char* result;
    };
    // In "aaa" the match at index 0 uses up two characters, so the scan goes on at the last "a"
    // and finds nothing more. "abab" grows from 4 to 12 characters, so the result cannot be
    // written into a block of the old size.
    const SReplace cases[] = {
        {"rgb+r", "r", "100", "100gb+100"},
        {"R+r", "r", "7", "R+7"},
        {"r", "r", "50", "50"},        // a one-character expression is replaced too
        {"aaa", "aa", "", "a"},        // matches are taken whole, left to right
        {"aaaa", "aa", "x", "xx"},
        {"abab", "ab", "123456", "123456123456"},
        {"1+2", "r", "9", "1+2"},      // no occurrence
        {"1+r", "", "9", "1+r"},       // an empty term is never found
    };
    for (const SReplace& c : cases) {
        CExpressionCalculator calculator;
        calculator.SetExpression(c.expression);
        calculator.ReplaceTermByDigit(c.term, c.text);
        EXPECT_STREQ(calculator.GetExpression(), c.result) << c.expression << " / " << c.term;
    }
    CExpressionCalculator calculator;
    calculator.SetExpression("r*2");
    // A null term or a null text makes the call do nothing; an empty text, by contrast, deletes
    // the term.
    calculator.ReplaceTermByDigit(nullptr, "1");
    calculator.ReplaceTermByDigit("r", nullptr);
    EXPECT_STREQ(calculator.GetExpression(), "r*2");
    // The argument points into the block the calculator owns. Freeing that block before copying
    // from it would read released memory.
    calculator.SetExpression(calculator.GetExpression());  // its own text
    EXPECT_STREQ(calculator.GetExpression(), "r*2");
}

TEST(CExpressionCalculator, FailedReplacementIsLoggedAndKeepsTheExpression) {
    LogCapture capture;
    CExpressionCalculator calculator;
    calculator.SetExpression("r+1");
    // With 0 the next engine allocation fails; -1 switches the injection off again, so that later
    // allocations succeed.
    InjectAllocationFailure(0);
    calculator.ReplaceTermByDigit("r", "5");
    InjectAllocationFailure(-1);
    EXPECT_STREQ(calculator.GetExpression(), "r+1");
    const std::string log = capture.Text();
    // The first 26 characters of the log are skipped before comparing. Without this check a
    // shorter log would make substr throw instead of giving a plain test failure.
    ASSERT_GE(log.size(), 26u);
    const std::string lines = log.substr(26);
    const std::string message = "Error: CExpressionCalculator :: ReplaceTermByDigit() = NULL\r\n";
    ASSERT_EQ(lines.compare(0, message.size(), message), 0) << lines;
    // The 48 compared characters end with the word "Line", so the test does not depend on what
    // follows it.
    EXPECT_EQ(lines.compare(message.size(), 48, "WJEngine2/Compile/CExpressionCalculator.cpp Line"), 0)
        << lines;

    // A text that cannot be copied leaves no expression.
    InjectAllocationFailure(0);
    // The previous "r+1" is lost as well, unlike after a failed replacement, which keeps the old
    // text.
    calculator.SetExpression("2");
    InjectAllocationFailure(-1);
    EXPECT_EQ(calculator.GetExpression(), nullptr);
}

TEST(CExpressionCalculator, GivesItsTextBackToTheEngineHeap) {
    // Counts are compared with this starting value, so blocks already alive elsewhere do not
    // matter.
    const int before = EngineHeapState().liveBlocks;
    {
        CExpressionCalculator calculator;
        // Each round replaces the text four times; a block not released on any of these paths
        // would add up over the 50 rounds.
        for (int i = 0; i < 50; ++i) {
            calculator.SetExpression("1*r + 1.5*g + 2*b");
            calculator.ReplaceTermByDigit("r", "1");
            calculator.ReplaceTermByDigit("g", "2");
            calculator.ReplaceTermByDigit("b", "3");
            // 1*1 + 1.5*2 + 2*3 = 1 + 3 + 6 = 10.
            EXPECT_FLOAT_EQ(calculator.Evaluate(), 10.0f);
        }
        // Just the current text may remain, with no leftovers from replacing or evaluating.
        EXPECT_EQ(EngineHeapState().liveBlocks, before + 1);
    }
    EXPECT_EQ(EngineHeapState().liveBlocks, before);  // the destructor frees it
}
