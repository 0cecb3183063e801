/*
 * Checks how a typed die size is parsed, how a weighted throw is summed and how a die choice
 * becomes a number of sides. The parser accepts zero and negative sizes, SidesOf passes them on
 * unchanged, and WeightedTotal is where a negative size is finally refused. Throws draw from one
 * shared seed, so the tests that throw dice set it first.
 */
#include "dice/dice.h"
#include "dice/dice_roller.h"
#include "platform/errors.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

// An empty sides value means that the text must be refused, which is different from an accepted 0.
struct UserDieCase {
    const char* text;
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

// Leading spaces, one sign and a $ for hexadecimal are accepted, with the sign before the $: -$10
// is -16. Trailing spaces and 0x are refused. The result must fit 16 signed bits, so $8000, which
// is 32768, is refused rather than wrapped to a negative number.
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
    // The dice sum to 20, so the total is 23; a weight added for each die would give 44.
    EXPECT_EQ(WeightedTotal(6, 8, 3), 20 + 3);
    SetSeed(0);
    EXPECT_EQ(WeightedTotal(6, 8, -6), 20 - 6);
}

TEST(WeightedTotal, NegativeSidesRaiseTheRangeErrorWithoutDrawing)
{
    SetSeed(1234);
    EXPECT_THROW(WeightedTotal(-5, 3, 0), RangeError);
    // An unchanged seed shows that the size is checked before the first die is drawn.
    EXPECT_EQ(Seed(), 1234u);
}

TEST(WeightedTotal, ZeroSidedDiceAlwaysShowOne)
{
    SetSeed(99);
    // Seven dice showing 1 each, plus the weight of 2, make 9.
    EXPECT_EQ(WeightedTotal(0, 7, 2), 9);
}

TEST(SidesOf, UserDefinedIsTheUserDieAndTheOthersAreTheirOwn)
{
    EXPECT_EQ(SidesOf(kUserDefinedDie, -3), -3);
    EXPECT_EQ(SidesOf(kUserDefinedDie, 37), 37);
    // The user die of 37 is ignored for any choice but the user-defined one; choice 9 has 100
    // sides.
    EXPECT_EQ(SidesOf(9, 37), 100);
}

} // namespace
