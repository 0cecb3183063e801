#pragma once
// Dice notation for the command line: "3d6", "2d20kh1+5", "floor(8d6/2)", "10d6>=5",
// "{4d6+2d8, 3d20}k1". Every die is thrown with RollDie, so a seed fixes the result.
//
//   expression := sum
//   sum        := product { ("+" | "-") product }
//   product    := unary { ("*" | "/" | "%") unary }
//   unary      := ("+" | "-") unary | power         (not straight after another sign)
//   power      := atom [ ("^" | "**") unary ]
//   atom       := (number | dice | "(" sum ")" | function "(" sum {"," sum} ")"
//                 | "{" sum {"," sum} "}" {group modifier}) {"[" label "]"}
//   dice       := [count] "d" (sides | "%" | "F" [".1" | ".2"]) {modifier}
//
// Letters are read in either case and spaces may stand between the pieces, but not
// inside a number or a dice term. NotationHelp() states every modifier with an example.
// The text is read without recursion (an explicit operator stack) and rolled the same
// way, so neither a long nor a deeply bracketed text can exhaust the call stack; both
// are bounded (kMaxLength, kMaxDepth, kMaxTerms) with an error naming the column.
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace notation {
inline constexpr int32_t kMaxSides = 65535;  // RollDie's largest die
inline constexpr int32_t kMaxDice = 1000;    // in one term
inline constexpr int kMaxTerms = 100;        // numbers and dice terms in one expression
inline constexpr int32_t kMaxConstant = 1000000;
inline constexpr int kMaxLength = 2000;      // characters
inline constexpr int kMaxDepth = 20;         // brackets inside brackets
// A die that keeps showing an exploding face stops after this many extra throws; a
// reroll or unique rule throws a die again at most this many times.
inline constexpr int kMaxExplosions = 100;
inline constexpr int kMaxRerolls = 100;
// Beyond this a value is no longer a count of anything: the roll is refused.
inline constexpr double kMaxMagnitude = 1e15;
} // namespace notation

// The whole notation, an example a row, in lines of at most 80 columns.
QString NotationHelp();

// A compare point: "=6", "<>1", ">=5", "<3". None where the text gives none.
struct TCompare {
    enum Op : uint8_t { kNone, kEqual, kNotEqual, kLess, kGreater, kLessEqual, kGreaterEqual } Is = kNone;
    int32_t Value = 0;
    bool Matches(int64_t v) const
    {
        switch (Is) {
        case kEqual: return v == Value;
        case kNotEqual: return v != Value;
        case kLess: return v < Value;
        case kGreater: return v > Value;
        case kLessEqual: return v <= Value;
        case kGreaterEqual: return v >= Value;
        case kNone: break;
        }
        return false;
    }
};

// Which of a pool's dice (or a group's values) count: the K highest or lowest, then
// without the N lowest or highest of those.
struct TSelection {
    enum Keep : uint8_t { kAll, kHighest, kLowest };
    Keep Keeps = kAll;
    int32_t KeepCount = 0;
    Keep Drops = kAll; // kLowest: drop the lowest
    int32_t DropCount = 0;
    TCompare Success, Failure; // counting instead of adding, where Success is set
    enum Sort : uint8_t { kUnsorted, kAscending, kDescending } Sorts = kUnsorted;
};

struct TDiceTerm {
    int32_t Count = 0;
    int32_t Sides = 0;        // 3 for fudge dice
    enum Fudge : uint8_t { kNoFudge, kFudge1, kFudge2 } Fudges = kNoFudge;
    int32_t Lowest = 1, Highest = 1; // the faces
    enum Explode : uint8_t { kNoExplode, kExplode, kCompound, kPenetrate, kCompoundPenetrate } Explodes = kNoExplode;
    TCompare ExplodeOn;       // set when Explodes
    TCompare RerollOn;        // kNone: no reroll
    bool RerollOnce = false;
    bool Unique = false, UniqueOnce = false;
    TCompare UniqueAmong;     // kNone: every duplicate
    std::optional<int32_t> Min, Max;
    TCompare CriticalSuccess, CriticalFailure;
    TSelection Select;
    // A throw a die and no rule but a keep that leaves one die out at most (3d6, 4d6kh3,
    // 2d20kl1): rolled by a path of its own, the commonest pools being the cheapest.
    bool Plain = false;
};

struct TNotationStep {
    enum Kind : uint8_t {
        kNumber, kDice, kNegate, kAdd, kSubtract, kMultiply, kDivide, kModulo, kPower,
        kFloor, kCeil, kRound, kAbs, kMin, kMax, kGroup, kParentheses, kLabel
    } Is = kNumber;
    int32_t Column = 0;   // where it is written, from 1
    int32_t Arguments = 0; // of a function or a group
    int32_t Index = -1;   // into Dice, Groups or Texts (a label, a number with decimals)
    double Number = 0;
};

// The steps in postfix order: operands before what takes them.
struct TDiceExpression {
    std::vector<TNotationStep> Steps;
    std::vector<TDiceTerm> Dice;
    std::vector<TSelection> Groups;
    std::vector<QString> Texts;
};

// Where a text is not notation, or a roll cannot be taken: the column (1 = the first
// character) and why. Column 0: nothing wrong.
struct TNotationFault {
    int Column = 0;
    QString Message;
};

struct TNotationParse {
    std::optional<TDiceExpression> Expression;
    TNotationFault Fault; // set when Expression is empty
};

TNotationParse ParseDiceNotation(QStringView text);

// One die of a pool: its throws (more than one when it exploded), their sum, and how
// it counted.
struct TDieRoll {
    int32_t FirstThrow = 0, ThrowCount = 0; // in TExpressionRoll::Throws
    int64_t Value = 0;
    bool Kept = true;
    bool Success = false, Failure = false, CriticalSuccess = false, CriticalFailure = false;
};

// One dice term as rolled: its dice, and its value (their sum, or the successes less
// the failures). A plain term (TDiceTerm::Plain) keeps no records in Dice, which would
// cost more than its dice: its faces stand in Throws from FirstThrow, and the die its
// keep leaves out is found when asked (LeftOut). DieOf reads either kind.
struct TTermRoll {
    int32_t FirstDie = 0, DieCount = 0; // in TExpressionRoll::Dice
    int64_t Value = 0;
    bool Plain = false;
    uint8_t PlainKeeps = 0; // a TSelection::Keep
    int32_t FirstThrow = 0;
};

struct TExpressionRoll {
    double Total = 0;
    TNotationFault Fault; // a division by zero or a value beyond kMaxMagnitude
    std::vector<int32_t> Throws;
    std::vector<TDieRoll> Dice;
    std::vector<TTermRoll> Terms;     // one per dice step, in step order
    std::vector<uint8_t> GroupKept;   // one per value of each group, in step order
    std::vector<double> GroupValues;  // the same values
    // Room the roll reuses: the values while rolling, the order of a pool's dice.
    std::vector<double> Stack;
    std::vector<uint32_t> Order, Chosen;

    std::span<const int32_t> ThrowsOf(const TDieRoll& die) const
    {
        return std::span<const int32_t>(Throws).subspan(size_t(die.FirstThrow), size_t(die.ThrowCount));
    }
    // The die a plain term's keep leaves out (the lowest for kh, the highest for kl, the
    // later of equal dice), -1 for none.
    int32_t LeftOut(const TTermRoll& term) const
    {
        if (!term.Plain || term.PlainKeeps == 0)
            return -1;
        int32_t worst = 0;
        for (int32_t k = 1; k < term.DieCount; ++k) {
            const int32_t f = Throws[size_t(term.FirstThrow + k)], w = Throws[size_t(term.FirstThrow + worst)];
            if (term.PlainKeeps == 1 ? f <= w : f >= w)
                worst = k;
        }
        return worst;
    }
    // Die k of a term; `leftOut` is LeftOut(term), where the caller has it.
    TDieRoll DieOf(const TTermRoll& term, int32_t k, std::optional<int32_t> leftOut = std::nullopt) const
    {
        if (!term.Plain)
            return Dice[size_t(term.FirstDie + k)];
        TDieRoll d;
        d.FirstThrow = term.FirstThrow + k;
        d.ThrowCount = 1;
        d.Value = Throws[size_t(d.FirstThrow)];
        d.Kept = k != (leftOut ? *leftOut : LeftOut(term));
        return d;
    }
};

// Throws every die of the expression, term after term as written, die after die (a
// die's rerolls and extra throws straight after it), from the current random sequence.
// The second form reuses `into`'s room.
TExpressionRoll RollDiceExpression(const TDiceExpression& expression);
void RollDiceExpression(const TDiceExpression& expression, TExpressionRoll& into);

// "13 = [5 3 3 (1)] + 2": the total, then the expression with each dice term as its
// dice; a die that does not count in parentheses, an exploded die as its throws
// ("6+3"), a success "*", a failure "_", a critical success "**", a critical failure
// "__". A total that is not whole is shown to two decimals.
QString DescribeRoll(const TDiceExpression& expression, const TExpressionRoll& roll);
// The total as DescribeRoll shows it.
QString TotalText(double total);
