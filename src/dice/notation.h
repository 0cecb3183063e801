#pragma once
// Dice notation for the command line: "3d6", "2d20kh1+5", "d%", "4d6!-2". Every die is
// thrown with RollDie, so a seed fixes the result.
//
//   expression := [sign] term { sign term }        sign := "+" | "-"
//   term       := number | [number] "d" (number | "%") { "kh" number | "kl" number | "!" }
//
// Spaces may stand around the signs. "d", "k", "h" and "l" are read in either case; "d%" is a
// hundred-sided die. "kh N" keeps the N highest dice of the term, "kl N" the N lowest;
// "!" throws a die again whenever it shows its highest face and adds the throws.
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <vector>

namespace notation {
inline constexpr int32_t kMaxSides = 65535;  // RollDie's largest die
inline constexpr int32_t kMaxDice = 1000;    // in one term
inline constexpr int kMaxTerms = 100;        // in one expression
inline constexpr int32_t kMaxConstant = 1000000;
// A die that keeps showing its highest face stops after this many extra throws.
inline constexpr int kMaxExplosions = 100;
} // namespace notation

struct TDiceTerm {
    bool Negative = false;
    // A constant when Sides is 0.
    int32_t Constant = 0;
    int32_t Count = 0;
    int32_t Sides = 0;
    enum Keep { kAll, kHighest, kLowest } Keeps = kAll;
    int32_t KeepCount = 0;
    bool Explodes = false;
    bool IsDice() const { return Sides > 0; }
};

struct TDiceExpression {
    std::vector<TDiceTerm> Terms;
};

// Where a text is not notation: the column (1 = the first character) and why.
struct TNotationFault {
    int Column = 0;
    QString Message;
};

struct TNotationParse {
    std::optional<TDiceExpression> Expression;
    TNotationFault Fault; // set when Expression is empty
};

TNotationParse ParseDiceNotation(QStringView text);

// One die of a term: its throws (more than one when it exploded), their sum, and
// whether a keep rule counted it.
struct TDieRoll {
    std::vector<int32_t> Throws;
    int64_t Value = 0;
    bool Kept = true;
};

struct TTermRoll {
    int64_t Value = 0; // with its sign
    std::vector<TDieRoll> Dice;
};

struct TExpressionRoll {
    int64_t Total = 0;
    std::vector<TTermRoll> Terms;
};

// Throws every die of the expression, term after term, die after die (a die's extra
// throws straight after it), from the current random sequence.
TExpressionRoll RollDiceExpression(const TDiceExpression& expression);

// "13 = [5 3 3 (1)] + 2": the total, then each term; a dropped die in parentheses, an
// exploded die as the sum of its throws ("6+3").
QString DescribeRoll(const TDiceExpression& expression, const TExpressionRoll& roll);
