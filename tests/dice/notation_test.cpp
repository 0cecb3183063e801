/*
 * Feeds dice notation as text to ParseDiceNotation, rolls the expression it returns with
 * RollDiceExpression, and compares the outcome with tables of expected results. A parse yields
 * either an expression or a fault with a column and a message; a roll can still fault when its
 * arithmetic fails. The throws come from one shared generator, so a test whose result depends on
 * the dice calls SetSeed just before it rolls. DescribeRoll turns a roll back into text, which
 * lets one string check the total, the dice, their order and their marks together.
 */
#include "dice/notation.h"

#include "dice/dice.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A text with the fault it must give, used for texts that fail to parse and for expressions that
// fail when rolled. Columns count from 1.
struct Fault {
    const char* text;
    int column;
    const char* message;
};

TEST(DiceNotation, FaultsAreRefusedAtTheirColumn)
{
    // A fault at the end of the text stands one past the last character: "2d6+" has four, so
    // column 5. A rule word without its number is marked at the word ("4d6kh", column 4), a number
    // out of range at the number ("4d6kh5", column 6), and a second rule of a kind where it starts
    // ("4d6kh1kl1", column 7). The long row of nines must not wrap round into an acceptable count.
    const Fault faults[] = {
        {"2d6+*3", 5, "expected a number or a die"},
        {"", 1, "expected a number or a die"},
        {"   ", 4, "expected a number or a die"},
        {"2d6+", 5, "expected a number or a die"},
        {"2d6 3", 5, "expected an operator or the end"},
        {"2x6", 2, "expected an operator or the end"},
        {"2d", 3, "expected the number of sides, % or F"},
        {"d0", 2, "a die has 1 to 65535 sides"},
        {"d65536", 2, "a die has 1 to 65535 sides"},
        {"0d6", 1, "a term throws 1 to 1000 dice"},
        {"1001d6", 1, "a term throws 1 to 1000 dice"},
        {"1.5d6", 1, "a count of dice is a whole number"},
        {"4d6kh", 4, "\"kh\" is keep-highest; give how many dice to keep, such as 4d6kh3"},
        {"4d6KL", 4, "\"KL\" is keep-lowest; give how many dice to keep, such as 4d6kh3"},
        {"4d6dl", 4, "\"dl\" is drop-lowest; give how many dice to drop, such as 4d6dl1"},
        {"4d6d", 4, "\"d\" is drop-lowest; give how many dice to drop, such as 4d6dl1"},
        {"{1, 2}dh", 7, "\"dh\" is drop-highest; give how many values to drop, such as 4d6dl1"},
        {"4d6kh5", 6, "keeps 1 to 4 dice"},
        {"4d6kh0", 6, "keeps 1 to 4 dice"},
        {"4d6dl5", 6, "drops 1 to 4 dice"},
        {"{1, 2}k3", 8, "keeps 1 to 2 values"},
        {"4d6kh1kl1", 7, "a term has one keep rule at most"},
        {"4d6dl1d1", 7, "a term has one drop rule at most"},
        {"3d6!!!", 6, "a term explodes once at most"},
        {"3d1!", 4, "a die of one side cannot explode"},
        {"3d6!>", 6, "expected a number after \">\""},
        {"4d6r<2r", 7, "a term has one reroll rule at most"},
        {"4d6uu", 5, "a term has one unique rule at most"},
        {"1000001", 1, "a number is at most 1000000"},
        {"99999999999999999999d6", 1, "a term throws 1 to 1000 dice"},
        {"d6 + + 2", 6, "expected a number or a die"},
        {"d6 +2 -", 8, "expected a number or a die"},
        {"--1", 2, "expected a number or a die"},
        {"6d10f<3", 5, "\"f\" counts failures beside a success count, such as 6d10>=8f<3"},
        {"6d10>=8f", 9, "\"f\" counts failures; give a compare point, such as f<3"},
        {"6d10>=", 7, "expected a number after \">=\""},
        {"6d10>=8<3", 8, "a term has one success count at most"},
        {"6d10>=8f<3f<2", 11, "a term has one failure count at most"},
        {"d20c", 5, "expected s or f after c (cs: critical success, cf: critical failure)"},
        {"d20cscs", 6, "a term has one critical success mark at most"},
        {"4d6m2", 4, "expected min or max"},
        {"4d6min", 4, "\"min\" raises every lower die to a least value, such as 4d6min2"},
        {"4d6sasd", 6, "a term is sorted once at most"},
        {"(1+2", 5, "expected an operator or \")\""},
        {"(1, 2)", 3, "expected an operator or \")\""},
        {"floor(1,2)", 8, "\"floor\" takes one value"},
        {"max(1;2)", 6, "expected an operator, \",\" or \")\""},
        {"{1,2)", 5, "expected an operator, \",\" or \"}\""},
        {"{}", 2, "expected a number or a die"},
        {"foo(1)", 1, "\"foo\" is neither a die nor a function (floor, ceil, round, abs, min, max)"},
        {"floor 3", 6, "\"floor\" is a function; give its value in brackets, such as floor(8d6/2)"},
        {"2d6[fire", 4, "a label ends with \"]\""},
        {"2d6[fi\x01re]", 7, "a label holds no control characters or \"[\""},
        {"{1,2}!", 6, "expected an operator or the end"},
        {"3d6 kh1", 5, "expected an operator or the end"}, // no spaces inside a dice term
    };
    for (const Fault& f : faults) {
        const TNotationParse p = ParseDiceNotation(QString::fromLatin1(f.text));
        // A refused text leaves no expression at all, rather than one for the part before the
        // fault.
        EXPECT_FALSE(p.Expression) << f.text;
        EXPECT_EQ(p.Fault.Column, f.column) << f.text;
        EXPECT_EQ(p.Fault.Message, QString::fromLatin1(f.message)) << f.text;
    }
}

TEST(DiceNotation, LengthNestingAndTermsAreBoundedWithTheirColumn)
{
    // Ninety-nine additions to the first 1 make exactly 100 terms in 199 characters, so the length
    // limit cannot be what refuses the next text.
    QString hundred = QStringLiteral("1");
    for (int i = 1; i < 100; ++i)
        hundred += QStringLiteral("+1");
    const TNotationParse ok = ParseDiceNotation(hundred);
    ASSERT_TRUE(ok.Expression);
    EXPECT_EQ(RollDiceExpression(*ok.Expression).Total, 100);
    // The column is that of the term too many, not of its plus sign: the plus is at 200 and the 1
    // at 201.
    TNotationParse p = ParseDiceNotation(hundred + QStringLiteral("+1"));
    EXPECT_FALSE(p.Expression);
    EXPECT_EQ(p.Fault.Column, hundred.size() + 2);
    EXPECT_EQ(p.Fault.Message, QStringLiteral("an expression has at most 100 terms"));

    // Twenty brackets deep is read and rolled; the twenty-first is refused where it opens.
    const QString deep = QString(20, u'(') + QStringLiteral("d6") + QString(20, u')');
    p = ParseDiceNotation(deep);
    ASSERT_TRUE(p.Expression) << p.Fault.Message.toStdString();
    // Different kinds of bracket share one depth: max( opens 1, nine round ones make 10, the brace
    // 11, floor( 12 and eight more 20. The next bracket is at column 32, and its fault is reported
    // although nothing has been closed yet.
    const QString nested = QStringLiteral("max(") + QString(9, u'(') + QStringLiteral("{1, floor(") + QString(8, u'(');
    p = ParseDiceNotation(nested + QStringLiteral("(1"));
    EXPECT_EQ(p.Fault.Column, nested.size() + 1);
    EXPECT_EQ(p.Fault.Message, QStringLiteral("brackets nest at most 20 deep"));

    // A text far beyond every bound (a hundred thousand brackets, or terms) is refused
    // at once, without reading into it.
    for (const QString& huge : {QString(100000, u'('), QStringLiteral("1+").repeated(50000) + u'1'}) {
        // The brackets would also break the depth limit and the sum the term limit, so the length
        // message shows that the length is checked first.
        p = ParseDiceNotation(huge);
        EXPECT_FALSE(p.Expression);
        EXPECT_EQ(p.Fault.Column, notation::kMaxLength + 1);
        EXPECT_EQ(p.Fault.Message, QStringLiteral("an expression has at most 2000 characters"));
    }
    // Blanks count towards the length too, so a single number after 2000 of them is one character
    // too far.
    p = ParseDiceNotation(QString(2000, u' ') + u'1');
    EXPECT_EQ(p.Fault.Column, 2001);
}

// A notation and the text DescribeRoll must give for it. Round brackets around a die or a braced
// value mark it as dropped, * is a success, _ a failure, and ** and __ are the critical marks.
struct Rolled {
    const char* text;
    const char* described; // from seed 0
};

// A die is finished, with its extra throws, before the next one is thrown. 4d6r<3 shows it: the
// first die takes 1, 1, 6, the second 2, 2, 5, the third 2, 1, 3 and the fourth 3, giving 6 5 3 3.
// With a success count the total is successes less failures, so 6d6>=5f<2 gives 2 - 2 = 0. Powers
// group from the right, 2^(3^2) = 512, and bind tighter than a leading minus, so -2**2 is -4.
TEST(DiceNotation, EveryRowRollsAsItsMeaningSays)
{
    // From seed 0 RollDie(6) gives 1 1 6 2 2 5 2 1 3 3 ..., RollDie(3) 1 1 3 1 ...
    const Rolled rows[] = {
        {"4d6kh2", "8 = [(1) (1) 6 2]"},
        {"4d6kl3", "4 = [1 1 (6) 2]"},
        {"4d6k3", "9 = [1 (1) 6 2]"},          // of equal dice the earlier one stays
        {"3D6KH2", "7 = [1 (1) 6]"},
        {"4d6dl1", "9 = [1 (1) 6 2]"},
        {"4d6d1", "9 = [1 (1) 6 2]"},
        {"4d6dh1", "4 = [1 1 (6) 2]"},
        {"4d6kh3dl1", "8 = [(1) (1) 6 2]"},     // drop among the kept
        {"3d6!", "10 = [1 1 6+2]"},
        {"3d6!!", "10 = [1 1 8]"},
        {"3d6!p", "9 = [1 1 6+1]"},             // each extra throw one less
        {"2d6!<2", "10 = [1+1+6 2]"},
        {"4d6r", "15 = [6 2 2 5]"},             // 1 and 1 thrown again
        {"4d6ro", "11 = [1 6 2 2]"},            // once: the second 1 stays
        {"4d6r<3", "17 = [6 5 3 3]"},
        {"4d6u", "14 = [1 6 2 5]"},
        {"4d6u<2", "11 = [1 6 2 2]"},           // only repeats below 2 are thrown again
        {"4d6min2", "12 = [2 2 6 2]"},
        {"4d6max3", "7 = [1 1 3 2]"},
        {"6d6>=5", "2 = [1 1 6* 2 2 5*]"},
        {"6d6>=5f<2", "0 = [1_ 1_ 6* 2 2 5*]"},
        {"4d6kh2>=2", "2 = [(1) (1) 6* 2*]"},   // only the kept dice count
        {"4dF", "-2 = [-1 -1 1 -1]"},
        {"4dF.1", "-1 = [-1 -1 1 0]"},
        {"4d6sd", "10 = [6 2 1 1]"},
        {"4d6sa", "10 = [1 1 2 6]"},
        {"4d6cs=6cf=1", "10 = [1__ 1__ 6** 2]"},
        {"2d6[fire]+1d6 [ice]", "8 = [1 1][fire] + [6][ice]"},
        {"1d6+1.5", "2.5 = [1] + 1.5"},
        {"(2d6+1)*2", "6 = ([1 1] + 1) * 2"},
        {"ceil(3d6/3)", "3 = ceil([1 1 6] / 3)"},
        {"floor(3d6/3)", "2 = floor([1 1 6] / 3)"},
        {"{3d6, 2d6}k1", "8 = {[1 1 6], ([2 2])}"},
        {"{2d6, 3d6}dh1sd", "2 = {([6 2 2]), [1 1]}"}, // shown highest first, the highest dropped
        {"{d6, d6, d6, d6}>=2", "2 = {[1], [1], [6], [2]}"},
        {"max(1d6, 1d6, 1d6) - min(4, 2)", "4 = max([1], [1], [6]) - min(4, 2)"},
        {"2^3^2", "512 = 2 ^ 3 ^ 2"},
        {"-2**2", "-4 = -2 ^ 2"},
        {"2*3+4*5", "26 = 2 * 3 + 4 * 5"},
        {"10-4-3", "3 = 10 - 4 - 3"},
        {"7 % 4 + 1/3", "3.33 = 7 % 4 + 1 / 3"},
        {"round(2.5) + round(-2.5) + abs(-3)", "3 = round(2.5) + round(-2.5) + abs(-3)"},
        {" -1 + d%", "0 = -1 + [1]"},
    };
    for (const Rolled& row : rows) {
        const TNotationParse p = ParseDiceNotation(QString::fromLatin1(row.text));
        ASSERT_TRUE(p.Expression) << row.text << ": " << p.Fault.Message.toStdString();
        // Each row starts from the same seed, so rows can be added or moved without changing the
        // dice of the others.
        SetSeed(0);
        const TExpressionRoll r = RollDiceExpression(*p.Expression);
        EXPECT_EQ(r.Fault.Column, 0) << row.text;
        EXPECT_EQ(DescribeRoll(*p.Expression, r), QString::fromLatin1(row.described)) << row.text;
    }
}

TEST(DiceNotation, ThePlainPoolsRollAsTheGeneralRulesDo)
{
    // 3d6, 4d6kh3 and 2d20kl1 take a path of their own; written another way they take the
    // general one, and must give the same dice, the same total and the same text.
    const std::pair<const char*, const char*> pairs[] = {
        {"4d6kh3", "4d6dl1"}, {"2d20kl1", "2d20dh1"}, {"3d6", "3d6kh3"}, {"10d4k9", "10d4d1"}, {"1000d2kh999", "1000d2dl1"}};
    // Both texts of a pair keep the same dice: dropping the lowest of 4d6 leaves the highest
    // three, and 3d6kh3 keeps everything that 3d6 throws.
    for (const auto& [plain, general] : pairs) {
        const TNotationParse p = ParseDiceNotation(QString::fromLatin1(plain));
        const TNotationParse g = ParseDiceNotation(QString::fromLatin1(general));
        ASSERT_TRUE(p.Expression && g.Expression) << plain;
        // Without these two checks a pair could come to share one path, and the comparison below
        // would compare it with itself.
        EXPECT_TRUE(p.Expression->Dice[0].Plain) << plain;
        EXPECT_FALSE(g.Expression->Dice[0].Plain) << general;
        TExpressionRoll a, b;
        for (uint32_t seed = 0; seed < 100; ++seed) {
            // The multiplication wraps modulo 2^32 and spreads the seeds over the whole range: 0,
            // then 2654435761, then 1013904226.
            SetSeed(seed * 2654435761u);
            RollDiceExpression(*p.Expression, a);
            const uint32_t after = Seed();
            SetSeed(seed * 2654435761u);
            RollDiceExpression(*g.Expression, b);
            // The generator moves on with each draw, so equal seeds afterwards show that both
            // paths drew equally often, not merely that the totals agree.
            ASSERT_EQ(Seed(), after) << plain;
            ASSERT_EQ(a.Total, b.Total) << plain << " " << seed;
            ASSERT_EQ(DescribeRoll(*p.Expression, a), DescribeRoll(*g.Expression, b)) << plain << " " << seed;
            // Equal totals can hide a different choice among equal dice, so the kept flag is
            // compared die by die.
            for (int32_t k = 0; k < a.Terms[0].DieCount; ++k)
                ASSERT_EQ(a.DieOf(a.Terms[0], k).Kept, b.DieOf(b.Terms[0], k).Kept) << plain << " " << seed;
        }
    }
}

TEST(DiceNotation, ARollThatLeavesTheNumbersIsRefusedAtItsOperator)
{
    // These texts parse, and the fault arises from the values alone. The column is that of the
    // operator that failed: in "(0-8)^0.5" the power sign is sixth, and it asks for the root of a
    // negative number.
    const Fault faults[] = {
        {"1/0", 2, "division by zero"},
        {"d6/(d6-1)", 3, "division by zero"}, // the dice decide: 1 / (1 - 1)
        {"10^16", 3, "the result is not a number up to 10^15"},
        {"(0-8)^0.5", 6, "the result is not a number up to 10^15"},
    };
    for (const Fault& f : faults) {
        const TNotationParse p = ParseDiceNotation(QString::fromLatin1(f.text));
        ASSERT_TRUE(p.Expression) << f.text;
        SetSeed(0);
        const TExpressionRoll r = RollDiceExpression(*p.Expression);
        EXPECT_EQ(r.Fault.Column, f.column) << f.text;
        EXPECT_EQ(r.Fault.Message, QString::fromLatin1(f.message)) << f.text;
    }
}

TEST(DiceNotation, TermsAreReadAsWritten)
{
    const TNotationParse p = ParseDiceNotation(QStringLiteral(" -2D20KH1 + d% - 7 + 1000d65535kl3 + 3d6!"));
    ASSERT_TRUE(p.Expression) << p.Fault.Message.toStdString();
    const auto& d = p.Expression->Dice;
    // The plain 7 is a number step and no dice term, so four terms remain. The size is asserted
    // because the lines below index into the list.
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[0].Count, 2);
    EXPECT_EQ(d[0].Sides, 20);
    EXPECT_EQ(d[0].Select.Keeps, TSelection::kHighest);
    EXPECT_EQ(d[0].Select.KeepCount, 1);
    EXPECT_EQ(d[1].Count, 1);
    EXPECT_EQ(d[1].Sides, 100);
    EXPECT_EQ(d[2].Count, 1000);
    EXPECT_EQ(d[2].Sides, 65535);
    EXPECT_EQ(d[2].Select.Keeps, TSelection::kLowest);
    EXPECT_EQ(d[3].Explodes, TDiceTerm::kExplode);
    // A bare ! takes its compare point from the die: equal to the highest face, here 6.
    EXPECT_EQ(d[3].ExplodeOn.Is, TCompare::kEqual);
    EXPECT_EQ(d[3].ExplodeOn.Value, 6);
    // Postfix: 2d20 negated, d% added, 7 taken away, ...
    std::vector<TNotationStep::Kind> kinds;
    // The minus is applied straight after the first dice, so it negates 2d20 alone and not the
    // whole sum.
    for (const TNotationStep& s : p.Expression->Steps)
        kinds.push_back(s.Is);
    using S = TNotationStep;
    EXPECT_EQ(kinds, (std::vector<S::Kind>{S::kDice, S::kNegate, S::kDice, S::kAdd, S::kNumber, S::kSubtract, S::kDice,
                                           S::kAdd, S::kDice, S::kAdd}));
}

TEST(DiceNotation, DiceAreThrownThroughRollDieInOrder)
{
    // From seed 0 six RollDie(100) give 1, 4, 87, 21, 28, 68.
    const TNotationParse p = ParseDiceNotation(QStringLiteral("2d%+d100-3d100"));
    ASSERT_TRUE(p.Expression);
    SetSeed(0);
    const TExpressionRoll r = RollDiceExpression(*p.Expression);
    // Dice are drawn from left to right: 1 and 4 for 2d%, 87 for d100, then 21, 28 and 68, so 92 -
    // 117 = -25.
    EXPECT_EQ(r.Total, 1 + 4 + 87 - (21 + 28 + 68));
    EXPECT_EQ(DescribeRoll(*p.Expression, r), QStringLiteral("-25 = [1 4] + [87] - [21 28 68]"));
}

TEST(DiceNotation, AnExplodingDieAddsItsThrowsWhileItShowsItsHighestFace)
{
    const TNotationParse p = ParseDiceNotation(QStringLiteral("3d6!"));
    ASSERT_TRUE(p.Expression);
    SetSeed(0);
    const TExpressionRoll r = RollDiceExpression(*p.Expression);
    const auto throws = r.ThrowsOf(r.Dice[2]);
    EXPECT_EQ(std::vector<int32_t>(throws.begin(), throws.end()), (std::vector<int32_t>{6, 2}));

    // A coin that keeps landing on 2 stops after its hundred extra throws; so does a
    // reroll that every face meets.
    for (const char* text : {"1000d2!", "1000d2!p", "1000d2!>0", "1000d2r>0", "20d2u"}) {
        // The compare >0 is met by both faces, so those dice run into the limit whatever the seed.
        // In 20d2u, once two dice show different faces, no unused face is left for the others.
        const TNotationParse coin = ParseDiceNotation(QString::fromLatin1(text));
        ASSERT_TRUE(coin.Expression) << text;
        SetSeed(12345);
        const TExpressionRoll coins = RollDiceExpression(*coin.Expression);
        // Extra throws belong to the die that earned them and add no entry of their own. The limit
        // counts those extras, so the first throw comes on top of it.
        ASSERT_EQ(coins.Dice.size(), size_t(coin.Expression->Dice[0].Count)) << text;
        for (const TDieRoll& die : coins.Dice)
            EXPECT_LE(die.ThrowCount, notation::kMaxExplosions + 1) << text;
    }
}

TEST(DiceNotation, TheLargestExpressionStaysWithinItsTotal)
{
    // A throw of 65535 sides averages 32768, so 100 terms of 1000 dice come to about 3.28 billion,
    // above 2^31 = 2147483648. The text has about 1100 characters and stays within the length
    // limit.
    QString big = QStringLiteral("1000d65535!");
    for (int i = 1; i < notation::kMaxTerms; ++i)
        big += QStringLiteral("+1000d65535");
    const TNotationParse p = ParseDiceNotation(big);
    ASSERT_TRUE(p.Expression);
    SetSeed(7);
    const TExpressionRoll r = RollDiceExpression(*p.Expression);
    EXPECT_GT(r.Total, double(int64_t(1) << 31)); // beyond 32 bits
    // A double holds whole numbers of this size exactly, so a sum of dice must come out without a
    // fraction.
    EXPECT_EQ(r.Total, std::trunc(r.Total));
}

TEST(DiceNotation, TheHelpShowsEveryRowWithinEightyColumns)
{
    const QString help = NotationHelp();
    for (const QString& line : help.split(u'\n'))
        EXPECT_LE(line.size(), 80) << line.toStdString();
    // These rows must stand in the help and, but for the one with placeholder letters, also parse,
    // so the examples and the parser cannot drift apart.
    for (const char* row : {"3d6", "d%", "4dF", "4d6kh3", "4d6k3", "2d20kl1", "4d6dl1", "4d6d1", "4d6dh1", "3d6!", "3d6!!",
                            "3d6!p", "3d10!>8", "4d6r", "4d6r<3", "4d6ro<3", "4d6u", "4d6min2", "4d6max5", "10d6>=5",
                            "6d10>=8f<3", "4d6sd", "4d6sa", "d20cs>=19", "d20cf<3", "2d6[fire]", "1d6+1.5",
                            "(2d6+1)*2", "d20%5", "2^3", "floor(8d6/2)", "max(a,b)", "{4d6+2d8, 3d20}k1"}) {
        EXPECT_TRUE(help.contains(QString::fromLatin1(row))) << row;
        // Every example the help gives is notation (the letters a and b stand for values).
        if (!QByteArray(row).contains("a,b")) {
            EXPECT_TRUE(ParseDiceNotation(QString::fromLatin1(row)).Expression) << row;
        }
    }
}

} // namespace
