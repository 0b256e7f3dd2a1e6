// A small arithmetic expression evaluator for numbers typed by the user.
//
// The height-map tool sets the expression the user typed (for example
// "1*r + 1.5*g + 2*b"), replaces each variable name by the decimal text of a
// pixel's colour value and evaluates the result. The replacement changes the
// stored text, so a fresh expression is set for every evaluation.
//
// Grammar, read with blanks skipped between the parts:
//   expression := term { ('+' | '-') term }        left to right
//   term       := factor { ('*' | '/') factor }    left to right
//   factor     := '-' factor | '(' expression ')' | number
//   number     := digits and '.', read locale-independently
// Values are carried as single-precision floats; a division by zero gives
// the floating-point infinity or not-a-number.
#pragma once

class CExpressionCalculator {
public:
    CExpressionCalculator();
    ~CExpressionCalculator();
    CExpressionCalculator(const CExpressionCalculator&) = delete;
    CExpressionCalculator& operator=(const CExpressionCalculator&) = delete;

    // Frees the current expression and keeps a copy of the text; a null text,
    // or a copy that cannot be allocated, leaves no expression.
    void SetExpression(const char* text);
    // Replaces every occurrence of the term in the expression by the text
    // (case-sensitive, also inside longer words: "r" in "rgb+r" by "100" gives
    // "100gb+100"). Null arguments, an empty term or no expression change
    // nothing; when the new text cannot be allocated the error is logged and
    // the old expression kept.
    void ReplaceTermByDigit(const char* term, const char* text);
    // The value of the expression. A bad expression (none at all, unbalanced
    // parentheses, a missing operand, a malformed number, characters left over
    // that fit no rule) gives 0 or the value of what was read before the fault,
    // and clears *valid when given; a good one sets it.
    float Evaluate(bool* valid = nullptr);
    // Frees the expression text.
    void FreeExpression();

    // The current expression text; null when there is none.
    const char* GetExpression() const { return m_expression; }

private:
    char* m_expression;  // engine heap; null when none
    int m_position;      // next character to read while evaluating
};
