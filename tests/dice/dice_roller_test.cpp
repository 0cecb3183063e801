/*
 * Checks how the text typed for a user-defined die becomes a number of sides, how sides, dice
 * count and weight make a total, and how the result is worded. The parser and wording tests
 * compare plain inputs with expected answers. The totals depend on the generator's shared seed, so
 * those tests set it first, and the one for negative sides reads it back to see whether a die was
 * drawn.
 */
#include "dice/dice.h"
#include "dice/dice_roller.h"
#include "platform/errors.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>
#include <ostream>
#include <utility>

namespace {

struct UserDieCase {
    const char* text;
    // Empty means the text is refused, which differs from 0: "0" is accepted and gives zero sides.
    std::optional<int16_t> sides;
};
// Named in a failure and in the test's name by the answer, not by its bytes.
void PrintTo(const UserDieCase& c, std::ostream* os) { *os << ::testing::PrintToString(std::string(c.text)); }

class ParseUserDieTest : public ::testing::TestWithParam<UserDieCase> {};

TEST_P(ParseUserDieTest, Grammar)
{
    const UserDieCase& c = GetParam();
    EXPECT_EQ(ParseUserDie(QString::fromUtf8(c.text)), c.sides) << '"' << c.text << '"';
}

// A dollar sign marks hexadecimal and follows the minus sign: -$10 is -16. Leading blanks are
// accepted, trailing ones are not. The limits are those of sixteen signed bits in hexadecimal too,
// so $8000 is refused as 32768 instead of wrapping to -32768.
INSTANTIATE_TEST_SUITE_P(Answers, ParseUserDieTest,
                         ::testing::Values(UserDieCase{"12", 12}, UserDieCase{"  12", 12},
                                           UserDieCase{"0", 0}, UserDieCase{"-5", -5},
                                           UserDieCase{"+7", 7}, UserDieCase{"$1F", 31},
                                           UserDieCase{"-$10", -16}, UserDieCase{"32767", 32767},
                                           UserDieCase{"-32768", -32768}, UserDieCase{"32768", std::nullopt},
                                           UserDieCase{"-32769", std::nullopt}, UserDieCase{"$8000", std::nullopt},
                                           UserDieCase{"", std::nullopt}, UserDieCase{"   ", std::nullopt},
                                           UserDieCase{"abc", std::nullopt}, UserDieCase{"12 ", std::nullopt},
                                           UserDieCase{"1 2", std::nullopt}, UserDieCase{"+-3", std::nullopt},
                                           UserDieCase{"$", std::nullopt}, UserDieCase{"0x10", std::nullopt},
                                           UserDieCase{"12.0", std::nullopt}));

TEST(WeightedTotal, WeightIsAddedOnceToTheSumOfAllDice)
{
    // From seed 0 eight six-sided dice show 1, 1, 6, 2, 2, 5, 2, 1.
    SetSeed(0);
    // The faces add up to 20, so the answer is 23; a weight added per die would give 20 + 24 = 44.
    EXPECT_EQ(WeightedTotal(6, 8, 3), 20 + 3);
    SetSeed(0);
    EXPECT_EQ(WeightedTotal(6, 8, -6), 20 - 6);
}

TEST(WeightedTotal, NegativeSidesRaiseTheRangeErrorWithoutDrawing)
{
    SetSeed(1234);
    EXPECT_THROW(WeightedTotal(-5, 3, 0), RangeError);
    // An unmoved seed shows that the sides are checked before the first draw.
    EXPECT_EQ(Seed(), 1234u);
}

TEST(WeightedTotal, ZeroSidedDiceAlwaysShowOne)
{
    SetSeed(99);
    // Seven dice showing 1 each, plus the weight 2.
    EXPECT_EQ(WeightedTotal(0, 7, 2), 9);
}

TEST(SidesOf, UserDefinedIsTheUserDieAndTheOthersAreTheirOwn)
{
    EXPECT_EQ(SidesOf(kUserDefinedDie, -3), -3);
    EXPECT_EQ(SidesOf(kUserDefinedDie, 37), 37);
    // Place 9 holds a die of 100 sides, so the user's 37 is ignored.
    EXPECT_EQ(SidesOf(9, 37), 100);
}

// The list's named places are the dice the window shows there.
TEST(DieTable, NamedPlacesHoldTheirDice)
{
    const std::pair<int, const char*> places[] = {
        {kTrueFalseDie, "True/False"}, {kFourSidedDie, "4 Sided"},     {kSixSidedDie, "6 Sided"},
        {kTwentySidedDie, "20 Sided"}, {kHundredSidedDie, "100 Sided"}, {kUserDefinedDie, "User Defined"},
    };
    for (const auto& [place, item] : places)
        EXPECT_STREQ(kDieTable[size_t(place)].item, item) << place;
}

// What a throw and the resets say, word for word: the total with its caption, then each
// reset, in one message.
TEST(RollSaid, TheTotalAndTheResetsInOneMessage)
{
    struct Case {
        QStringList parts;
        const char* expected;
    };
    // The parts are joined with a comma and a space in the order given; an empty list gives an
    // empty text.
    const Case cases[] = {
        {{TotalSaid(QStringLiteral("17"))}, "Total of Current Roll 17"},
        {{TotalSaid(QStringLiteral("True"))}, "Total of Current Roll True"},
        {{TotalSaid(QStringLiteral("-3")), WeightResetSaid(0)}, "Total of Current Roll -3, Weight reset to 0"},
        {{TotalSaid(QStringLiteral("32768000")), WeightResetSaid(0), DiceCountResetSaid(1)},
         "Total of Current Roll 32768000, Weight reset to 0, Number of dice reset to 1"},
        // With no die selected there is no total: only what the resets put back.
        {{DiceCountResetSaid(1)}, "Number of dice reset to 1"},
        {{}, ""},
        {{WeightResetSaid(-20)}, "Weight reset to -20"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RollSaid(c.parts), QString::fromUtf8(c.expected));
}

} // namespace
