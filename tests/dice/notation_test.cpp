/*
 * Follows dice notation from text to result. ParseDiceNotation yields either an expression or a
 * fault with a message and a column counted from 1. RollDiceExpression throws the parsed terms
 * using the shared seed, and DescribeRoll needs both the expression and its roll to write the
 * result out. Tests that expect exact dice set the seed just before each roll and assert that the
 * expression exists before dereferencing it.
 */
#include "dice/notation.h"

#include "dice/dice.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

struct Fault {
    const char* text;
    int column;
    const char* message;
};

TEST(DiceNotation, FaultsAreRefusedAtTheirColumn)
{
    // A column points at the offending character or number, or one past the end when something is
    // missing: three spaces give 4. For a bad keep count it is the count's own column, for a
    // repeated rule the second k or exclamation mark. A huge number before d is reported as a bad
    // dice count, not as a number that is too large.
    const Fault faults[] = {
        {"2d6+*3", 5, "expected a number or a die"},
        {"", 1, "expected a number or a die"},
        {"   ", 4, "expected a number or a die"},
        {"2d6+", 5, "expected a number or a die"},
        {"2d6 3", 5, "expected + or -"},
        {"2x6", 2, "expected + or -"},
        {"2d", 3, "expected the number of sides or %"},
        {"d0", 2, "a die has 1 to 65535 sides"},
        {"d65536", 2, "a die has 1 to 65535 sides"},
        {"0d6", 1, "a term throws 1 to 1000 dice"},
        {"1001d6", 1, "a term throws 1 to 1000 dice"},
        {"4d6k3", 5, "expected h or l after k"},
        {"4d6kh", 6, "expected the number of dice to keep"},
        {"4d6kh5", 6, "keeps 1 to 4 dice"},
        {"4d6kh0", 6, "keeps 1 to 4 dice"},
        {"4d6kh1kl1", 7, "a term has one keep rule at most"},
        {"3d6!!", 5, "a term explodes once at most"},
        {"3d1!", 4, "a die of one side cannot explode"},
        {"1000001", 1, "a number is at most 1000000"},
        {"99999999999999999999d6", 1, "a term throws 1 to 1000 dice"},
        {"d6 + + 2", 6, "expected a number or a die"},
        {"d6 +2 -", 8, "expected a number or a die"},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the text printed
    // with it tells which row failed.
    for (const Fault& f : faults) {
        const TNotationParse p = ParseDiceNotation(QString::fromLatin1(f.text));
        EXPECT_FALSE(p.Expression) << f.text;
        EXPECT_EQ(p.Fault.Column, f.column) << f.text;
        EXPECT_EQ(p.Fault.Message, QString::fromLatin1(f.message)) << f.text;
    }
}

TEST(DiceNotation, TheHundredFirstTermIsRefused)
{
    QString hundred = QStringLiteral("1");
    for (int i = 1; i < 100; ++i)
        hundred += QStringLiteral("+1");
    const TNotationParse ok = ParseDiceNotation(hundred);
    ASSERT_TRUE(ok.Expression);
    EXPECT_EQ(ok.Expression->Terms.size(), 100u);
    const TNotationParse p = ParseDiceNotation(hundred + QStringLiteral("+1"));
    EXPECT_FALSE(p.Expression);
    // The hundred terms take 199 characters, so the extra plus is at column 200 and the refused
    // term at 201. The fault points at the term, not at its sign.
    EXPECT_EQ(p.Fault.Column, hundred.size() + 2);
}

TEST(DiceNotation, TermsAreReadAsWritten)
{
    // Covers a leading minus, upper-case letters, spaces around signs, a missing count that means
    // 1, and % for 100 sides. The sign is kept apart from the value, so - 7 is a Negative term
    // whose Constant is 7.
    const TNotationParse p = ParseDiceNotation(QStringLiteral(" -2D20KH1 + d% - 7 + 1000d65535kl3 + 3d6!"));
    ASSERT_TRUE(p.Expression) << p.Fault.Message.toStdString();
    const auto& t = p.Expression->Terms;
    ASSERT_EQ(t.size(), 5u);
    EXPECT_TRUE(t[0].Negative);
    EXPECT_EQ(t[0].Count, 2);
    EXPECT_EQ(t[0].Sides, 20);
    EXPECT_EQ(t[0].Keeps, TDiceTerm::kHighest);
    EXPECT_EQ(t[0].KeepCount, 1);
    EXPECT_EQ(t[1].Count, 1);
    EXPECT_EQ(t[1].Sides, 100);
    EXPECT_TRUE(t[2].Negative);
    EXPECT_FALSE(t[2].IsDice());
    EXPECT_EQ(t[2].Constant, 7);
    EXPECT_EQ(t[3].Count, 1000);
    EXPECT_EQ(t[3].Sides, 65535);
    EXPECT_EQ(t[3].Keeps, TDiceTerm::kLowest);
    EXPECT_TRUE(t[4].Explodes);
}

TEST(DiceNotation, DiceAreThrownThroughRollDieInOrder)
{
    // From seed 0 six RollDie(100) give 1, 4, 87, 21, 28, 68.
    const TNotationParse p = ParseDiceNotation(QStringLiteral("2d%+d100-3d100"));
    ASSERT_TRUE(p.Expression);
    SetSeed(0);
    const TExpressionRoll r = RollDiceExpression(*p.Expression);
    // The terms draw from left to right, and the subtracted one also takes the next three dice: 92
    // - 117 = -25.
    EXPECT_EQ(r.Total, 1 + 4 + 87 - (21 + 28 + 68));
    EXPECT_EQ(DescribeRoll(*p.Expression, r), QStringLiteral("-25 = [1 4] + [87] - [21 28 68]"));
}

TEST(DiceNotation, KeepDropsTheOthersAndTheEarlierOfEqualDiceStays)
{
    // From seed 0 eight RollDie(6) give 1, 1, 6, 2, 2, 5, 2, 1.
    const TNotationParse high = ParseDiceNotation(QStringLiteral("4d6kh2"));
    ASSERT_TRUE(high.Expression);
    SetSeed(0);
    TExpressionRoll r = RollDiceExpression(*high.Expression); // 1 1 6 2
    EXPECT_EQ(r.Total, 8);
    // Dropped dice stay in their thrown places, in parentheses, and do not count: 6 + 2 = 8.
    EXPECT_EQ(DescribeRoll(*high.Expression, r), QStringLiteral("8 = [(1) (1) 6 2]"));

    const TNotationParse low = ParseDiceNotation(QStringLiteral("4d6kl3"));
    ASSERT_TRUE(low.Expression);
    // The same seed gives the same four dice again, so only the keep rule differs: now the 6 is
    // dropped and 1 + 1 + 2 remains.
    SetSeed(0);
    r = RollDiceExpression(*low.Expression);
    EXPECT_EQ(r.Total, 4);
    EXPECT_EQ(DescribeRoll(*low.Expression, r), QStringLiteral("4 = [1 1 (6) 2]"));
}

TEST(DiceNotation, AnExplodingDieAddsItsThrowsWhileItShowsItsHighestFace)
{
    // 1, 1, 6, 2, ...: the third die shows 6 and is thrown again (2).
    const TNotationParse p = ParseDiceNotation(QStringLiteral("3d6!"));
    ASSERT_TRUE(p.Expression);
    SetSeed(0);
    const TExpressionRoll r = RollDiceExpression(*p.Expression);
    EXPECT_EQ(r.Total, 1 + 1 + 6 + 2);
    EXPECT_EQ(DescribeRoll(*p.Expression, r), QStringLiteral("10 = [1 1 6+2]"));
    // Extra throws belong to the die that exploded, so there are still three dice although four
    // draws were made.
    EXPECT_EQ(r.Terms[0].Dice[2].Throws, (std::vector<int32_t>{6, 2}));

    // A coin that keeps landing on 2 stops after its hundred extra throws.
    const TNotationParse coin = ParseDiceNotation(QStringLiteral("1000d2!"));
    ASSERT_TRUE(coin.Expression);
    SetSeed(12345);
    const TExpressionRoll coins = RollDiceExpression(*coin.Expression);
    // The added 1 is the die's first throw, which does not count as an extra one. A thousand
    // two-sided dice give long runs many chances to appear.
    for (const TDieRoll& die : coins.Terms[0].Dice)
        EXPECT_LE(die.Throws.size(), size_t(notation::kMaxExplosions + 1));
}

TEST(DiceNotation, TheLargestExpressionStaysWithinItsTotal)
{
    QString big = QStringLiteral("1000d65535!");
    // The loop starts at 1 because the exploding term is already the first, which brings the
    // expression to exactly kMaxTerms terms.
    for (int i = 1; i < notation::kMaxTerms; ++i)
        big += QStringLiteral("+1000d65535");
    const TNotationParse p = ParseDiceNotation(big);
    ASSERT_TRUE(p.Expression);
    SetSeed(7);
    const TExpressionRoll r = RollDiceExpression(*p.Expression);
    // The cast comes before the shift because 1 << 31 does not fit a 32-bit signed int. With a
    // hundred terms the average total without explosions is about 3.28 billion, well above this
    // bound of 2147483648.
    EXPECT_GT(r.Total, int64_t(1) << 31); // beyond 32 bits, held in 64
}

} // namespace
