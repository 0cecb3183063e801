// A run's state starts from nothing, and the dice of a run come from that run's own
// source: a run made inside another (a test inside the program's run) leaves the outer
// run's dice where they were.
#include "dice/dice.h"
#include "run/run_state.h"

#include <gtest/gtest.h>

TEST(RunState, AFreshRunStartsFromNothing)
{
    TRunState run;
    EXPECT_EQ(run.random.seed, 0u);
    EXPECT_EQ(run.userDie, 20);
    EXPECT_EQ(run.npcModes, TNpcModes());
    EXPECT_TRUE(run.currentCharacter.Name.isEmpty());
    EXPECT_EQ(run.currentCharacter.Level, 0);
    EXPECT_TRUE(run.printerFontName.isEmpty());
    EXPECT_EQ(run.mainWindow, nullptr);
}

TEST(RunState, TheDiceOfARunComeFromItsOwnSourceAndTheOuterOneComesBack)
{
    TRunState outer;
    SetSeed(1234);
    const int32_t first = RollDie(100);
    const uint32_t afterOne = outer.random.seed;
    EXPECT_NE(afterOne, 1234u);
    {
        TRunState inner;
        EXPECT_EQ(Seed(), 0u);
        RollDie(6);
        RollDie(6);
        EXPECT_EQ(outer.random.seed, afterOne); // untouched by the inner run's dice
    }
    EXPECT_EQ(Seed(), afterOne);
    // The same seed gives the same die again: the draw is the outer source's.
    SetSeed(1234);
    EXPECT_EQ(RollDie(100), first);
}
