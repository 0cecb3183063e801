/*
 * Pins the random generator and the dice drawn from it: exact faces and seeds, seeding from the
 * clock or the system, and the refusal of bad sides. The seed is state shared by the calls, and
 * each draw replaces it with seed * 134775813 + 1 modulo 2^32. Rolling tests therefore set it
 * first, and many compare it afterwards to tell whether a draw took place.
 */
#include "dice/dice.h"
#include "platform/errors.h"
#include "support/fixtures.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

std::vector<int> Roll(int sides, int times)
{
    std::vector<int> out;
    for (int i = 0; i < times; ++i)
        out.push_back(RollDie(sides));
    return out;
}

TEST(Dice, PublishedSequencesFromSeedZero)
{
    SetSeed(0);
    EXPECT_EQ(RollDie(6), 1);
    EXPECT_EQ(Seed(), 1u);
    EXPECT_EQ(Roll(6, 7), (std::vector<int>{1, 6, 2, 2, 5, 2, 1}));

    SetSeed(0);
    EXPECT_EQ(Roll(100, 6), (std::vector<int>{1, 4, 87, 21, 28, 68}));
}

TEST(Dice, ReseedFromTheClock)
{
    ScopedClock clock(13, 45, 30, 25);
    Reseed();
    // The clock's 30 and 25 fill the high half and 13 and 45 the low half, one byte each: 7705
    // above, 3373 below.
    EXPECT_EQ(Seed() >> 16, 30u * 256 + 25);
    EXPECT_EQ(Seed() & 0xFFFF, 13u * 256 + 45);
    EXPECT_EQ(Roll(20, 5), (std::vector<int>{7, 7, 7, 6, 17}));
}

TEST(Dice, FacesDrawnAtOnceAreTheDiceOneByOne)
{
    for (int sides : {0, 1, 6, 100, 65535}) {
        SetSeed(4242);
        const std::vector<int> one = Roll(sides, 50);
        const uint32_t after = Seed();
        // Back to the same start, so the batch must match the single rolls in faces, sum and final
        // seed.
        SetSeed(4242);
        std::vector<int32_t> faces(50);
        const int64_t sum = RollDieFaces(sides, 50, faces.data());
        EXPECT_EQ(std::vector<int>(faces.begin(), faces.end()), one) << sides;
        EXPECT_EQ(Seed(), after) << sides;
        int64_t expected = 0;
        for (int f : one)
            expected += f;
        EXPECT_EQ(sum, expected) << sides;
    }
    SetSeed(5);
    int32_t face = 0;
    EXPECT_THROW(RollDieFaces(65536, 1, &face), RangeError);
    EXPECT_EQ(Seed(), 5u);
}

TEST(Dice, ASourceThatSeedsFromTheSystemIgnoresTheClock)
{
    ScopedClock clock(13, 45, 30, 25);
    TRandomSource source;
    source.seedsFromSystem = true;
    UseRandomSource(&source);
    std::vector<uint32_t> seeds;
    for (int i = 0; i < 8; ++i) {
        Reseed();
        seeds.push_back(Seed());
    }
    // The source is a local object, so it is taken out of use before it goes out of scope.
    UseRandomSource(nullptr);
    std::sort(seeds.begin(), seeds.end());
    // Eight seeds make 28 pairs, and 2^32 / 28 is about 153 million.
    EXPECT_EQ(std::unique(seeds.begin(), seeds.end()), seeds.end()); // two alike: about once in 150 million
    Reseed();
    EXPECT_EQ(Seed() >> 16, 30u * 256 + 25); // the process's own source still reads the clock
}

TEST(Dice, DegenerateDiceStillDraw)
{
    SetSeed(0);
    EXPECT_EQ(RollDie(1), 1);
    EXPECT_EQ(Seed(), 1u);
    EXPECT_EQ(RollDie(0), 1);
    // The zero-sided die has drawn too: 1 * 134775813 + 1.
    EXPECT_EQ(Seed(), 134775814u);
}

TEST(Dice, NoDiceNoDraw)
{
    SetSeed(77);
    EXPECT_EQ(RollDice(6, 0), 0);
    EXPECT_EQ(RollDice(6, -5), 0);
    EXPECT_EQ(Seed(), 77u);
    const int once = RollDice(2, 1);
    // One die is one draw; the unsigned product wraps, giving 1787803010.
    EXPECT_EQ(Seed(), 77u * 134775813u + 1u);
    SetSeed(77);
    EXPECT_EQ(RollDie(2), once);
}

TEST(Dice, SumsStayInTheirRange)
{
    SetSeed(12345);
    for (int i = 0; i < 2000; ++i) {
        const int r = RollDice(3, 6);
        // Six three-sided dice: sides come first, then the count.
        ASSERT_GE(r, 6);
        ASSERT_LE(r, 18);
    }
}

TEST(Dice, SidesOutsideSixteenBitsAreARangeErrorWithoutADraw)
{
    SetSeed(99);
    EXPECT_NO_THROW(RollDie(65535));
    const uint32_t before = Seed();
    EXPECT_THROW(RollDie(65536), RangeError);
    EXPECT_THROW(RollDie(-1), RangeError);
    EXPECT_THROW(RollDice(-1, 3), RangeError);
    EXPECT_EQ(Seed(), before);
    try {
        RollDie(70000);
    } catch (const RangeError& e) {
        EXPECT_EQ(e.Text(), QStringLiteral("Range check error"));
    }
}

} // namespace
