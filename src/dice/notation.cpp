/*
 * Parses dice notation such as "4d6kh3+2", rolls the parsed expression and writes the roll out as
 * text. The Parser reads the text once from left to right and returns either a list of terms or
 * one fault with its position. RollDiceExpression throws the terms in the order written, so the
 * same seed and text give the same dice. DescribeRoll needs the expression together with its roll,
 * because signs and constants come from the first and the dice from the second.
 */
#include "dice/notation.h"

#include "dice/dice.h"

#include <algorithm>
#include <numeric>

using namespace notation;

namespace {

// pos_ only moves forward and is shared by all the methods. A method that fails records the fault
// and returns false, and Run passes it on.
class Parser {
public:
    explicit Parser(QStringView text) : text_(text) {}

    TNotationParse Run()
    {
        TDiceExpression e;
        SkipSpaces();
        bool negative = false;
        if (Sign(negative))
            SkipSpaces();
        for (;;) {
            // Checked before the next term is read, so the fault points at the start of the term
            // that is too many.
            if (int(e.Terms.size()) == kMaxTerms)
                return Fail(pos_, QStringLiteral("an expression has at most %1 terms").arg(kMaxTerms));
            TDiceTerm term;
            term.Negative = negative;
            if (!Term(term))
                return Failed();
            e.Terms.push_back(term);
            SkipSpaces();
            if (AtEnd())
                break;
            // A sign is required between terms. It also commits to another term: "2d6+" goes round
            // the loop again and fails at position 5 for want of a number or a die.
            if (!Sign(negative))
                return Fail(pos_, QStringLiteral("expected + or -"));
            SkipSpaces();
        }
        return TNotationParse{std::move(e), {}};
    }

private:
    bool AtEnd() const { return pos_ >= text_.size(); }
    // At the end this gives a null character, which matches no sign, letter or digit, so most
    // tests need no end check of their own.
    QChar Peek() const { return AtEnd() ? QChar() : text_[pos_]; }
    // ASCII only: other letters whose lower case is one of these (the Kelvin sign) are not notation.
    bool PeekIs(char lower) const { return Peek() == QLatin1Char(lower) || Peek() == QLatin1Char(char(lower - 32)); }
    bool PeekDigit() const { return !AtEnd() && Peek() >= u'0' && Peek() <= u'9'; }

    void SkipSpaces()
    {
        while (!AtEnd() && (Peek() == u' ' || Peek() == u'\t'))
            ++pos_;
    }

    bool Sign(bool& negative)
    {
        if (Peek() != u'+' && Peek() != u'-')
            return false;
        negative = Peek() == u'-';
        ++pos_;
        return true;
    }

    // Digits as a number, held at a value above every limit once it grows past them.
    int64_t Number()
    {
        int64_t n = 0;
        while (PeekDigit()) {
            // The cap of 2^40 leaves room for n * 10 + 9 in 64 bits. Further digits are still
            // consumed, so a huge number is read whole and then refused by the caller's limit.
            n = std::min<int64_t>(n * 10 + (Peek().unicode() - u'0'), int64_t(1) << 40);
            ++pos_;
        }
        return n;
    }

    // Reads a constant or a die term; "4d6kh3" gives Count 4, Sides 6 and the highest 3 kept.
    // Spaces inside a term are not skipped: "2 d6" reads as the constant 2, and Run then fails at
    // the d.
    bool Term(TDiceTerm& t)
    {
        const qsizetype start = pos_;
        // A die without a count, as in "d6", is thrown once.
        int64_t count = 1;
        if (PeekDigit()) {
            count = Number();
            if (!PeekIs('d')) {
                if (count > kMaxConstant)
                    return Fault(start, QStringLiteral("a number is at most %1").arg(kMaxConstant));
                t.Constant = int32_t(count);
                return true;
            }
        } else if (!PeekIs('d')) {
            return Fault(pos_, QStringLiteral("expected a number or a die"));
        }
        if (count < 1 || count > kMaxDice)
            return Fault(start, QStringLiteral("a term throws 1 to %1 dice").arg(kMaxDice));
        t.Count = int32_t(count);
        ++pos_; // the d
        const qsizetype sidesAt = pos_;
        int64_t sides;
        if (Peek() == u'%') {
            ++pos_;
            sides = 100;
        } else if (PeekDigit()) {
            sides = Number();
        } else {
            return Fault(pos_, QStringLiteral("expected the number of sides or %"));
        }
        if (sides < 1 || sides > kMaxSides)
            return Fault(sidesAt, QStringLiteral("a die has 1 to %1 sides").arg(kMaxSides));
        t.Sides = int32_t(sides);

        // Keep and explode may come in either order, each at most once. The first character that
        // is neither ends the term and is left for Run.
        for (;;) {
            const qsizetype at = pos_;
            if (PeekIs('k')) {
                ++pos_;
                if (t.Keeps != TDiceTerm::kAll)
                    return Fault(at, QStringLiteral("a term has one keep rule at most"));
                if (PeekIs('h'))
                    t.Keeps = TDiceTerm::kHighest;
                else if (PeekIs('l'))
                    t.Keeps = TDiceTerm::kLowest;
                else
                    return Fault(pos_, QStringLiteral("expected h or l after k"));
                ++pos_;
                const qsizetype keepAt = pos_;
                if (!PeekDigit())
                    return Fault(pos_, QStringLiteral("expected the number of dice to keep"));
                const int64_t keep = Number();
                // Count is already known here, so a term cannot keep more dice than it throws;
                // keeping all of them is allowed.
                if (keep < 1 || keep > t.Count)
                    return Fault(keepAt, QStringLiteral("keeps 1 to %1 dice").arg(t.Count));
                t.KeepCount = int32_t(keep);
            } else if (Peek() == u'!') {
                if (t.Explodes)
                    return Fault(at, QStringLiteral("a term explodes once at most"));
                // A one-sided die always shows its highest face, so it would explode on every
                // throw.
                if (t.Sides < 2)
                    return Fault(at, QStringLiteral("a die of one side cannot explode"));
                ++pos_;
                t.Explodes = true;
            } else {
                return true;
            }
        }
    }

    bool Fault(qsizetype at, const QString& message)
    {
        // Positions count from 0 inside the parser and from 1 in the fault.
        fault_ = TNotationFault{int(at) + 1, message};
        return false;
    }
    TNotationParse Fail(qsizetype at, const QString& message)
    {
        Fault(at, message);
        return Failed();
    }
    TNotationParse Failed() const { return TNotationParse{std::nullopt, fault_}; }

    QStringView text_;
    qsizetype pos_ = 0;
    TNotationFault fault_;
};

TTermRoll RollTerm(const TDiceTerm& t)
{
    TTermRoll r;
    if (!t.IsDice()) {
        r.Value = t.Negative ? -int64_t(t.Constant) : t.Constant;
        return r;
    }
    r.Dice.resize(size_t(t.Count));
    for (TDieRoll& die : r.Dice) {
        int32_t face = RollDie(t.Sides);
        die.Throws.push_back(face);
        // A die showing its highest face is thrown again, at most kMaxExplosions extra times. On a
        // d6 the throws 6, 6, 2 make one die worth 14, and the keep rule weighs it as one die.
        for (int extra = 0; t.Explodes && face == t.Sides && extra < kMaxExplosions; ++extra) {
            face = RollDie(t.Sides);
            die.Throws.push_back(face);
        }
        // The 64-bit start value makes the whole sum 64-bit.
        die.Value = std::accumulate(die.Throws.begin(), die.Throws.end(), int64_t(0));
    }
    // Sorts indexes, not dice, so the dice stay in the order thrown. Keeping the highest 3 of 3,
    // 5, 3, 6 drops the second 3 and gives 14.
    if (t.Keeps != TDiceTerm::kAll) {
        // Of equal dice the earlier one is kept.
        std::vector<size_t> order(r.Dice.size());
        std::iota(order.begin(), order.end(), size_t(0));
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return t.Keeps == TDiceTerm::kHighest ? r.Dice[a].Value > r.Dice[b].Value
                                                  : r.Dice[a].Value < r.Dice[b].Value;
        });
        for (size_t i = size_t(t.KeepCount); i < order.size(); ++i)
            r.Dice[order[i]].Kept = false;
    }
    int64_t sum = 0;
    for (const TDieRoll& die : r.Dice)
        if (die.Kept)
            sum += die.Value;
    // The sign is applied after the keep rule, so a negative term still keeps by the dice's own
    // values.
    r.Value = t.Negative ? -sum : sum;
    return r;
}

} // namespace

TNotationParse ParseDiceNotation(QStringView text) { return Parser(text).Run(); }

TExpressionRoll RollDiceExpression(const TDiceExpression& expression)
{
    TExpressionRoll roll;
    roll.Terms.reserve(expression.Terms.size());
    for (const TDiceTerm& t : expression.Terms) {
        roll.Terms.push_back(RollTerm(t));
        // Each Value already carries its sign, so plain addition gives the total.
        roll.Total += roll.Terms.back().Value;
    }
    return roll;
}

// Writes the total, then the terms: "2d6-1" with 4 and 3 gives "6 = [4 3] - 1". Dropped dice stand
// in parentheses, and the throws of an exploded die are joined by "+".
QString DescribeRoll(const TDiceExpression& expression, const TExpressionRoll& roll)
{
    QString s = QString::number(roll.Total) + QStringLiteral(" =");
    for (size_t i = 0; i < expression.Terms.size() && i < roll.Terms.size(); ++i) {
        const TDiceTerm& t = expression.Terms[i];
        if (i == 0)
            s += t.Negative ? QStringLiteral(" -") : QStringLiteral(" ");
        else
            s += t.Negative ? QStringLiteral(" - ") : QStringLiteral(" + ");
        if (!t.IsDice()) {
            s += QString::number(t.Constant);
            continue;
        }
        s += u'[';
        bool first = true;
        for (const TDieRoll& die : roll.Terms[i].Dice) {
            if (!first)
                s += u' ';
            first = false;
            if (!die.Kept)
                s += u'(';
            for (size_t k = 0; k < die.Throws.size(); ++k) {
                if (k)
                    s += u'+';
                s += QString::number(die.Throws[k]);
            }
            if (!die.Kept)
                s += u')';
        }
        s += u']';
    }
    return s;
}
