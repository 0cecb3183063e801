#pragma once
// The program's one random source and its two dice. Every random result the program
// shows is drawn through RollDie and RollDice, so a clock reading fixes the results.
#include <cstdint>

// The whole state of a source: 0 when it is made. A source that seeds from the system
// takes each new seed from the system's random bytes instead of the time of day, so
// runs started together or one after another never share or chain their dice.
struct TRandomSource {
    uint32_t seed = 0;
    bool seedsFromSystem = false;
};

namespace dice_detail {
extern TRandomSource* current; // UseRandomSource's; never null
}
// The source every die is drawn from: the running program's (run/run_state.h), or the
// process's own where no run has been made (a test of the rules alone).
inline TRandomSource& CurrentRandomSource() { return *dice_detail::current; }
// Makes `source` the current one; nullptr goes back to the process's own.
void UseRandomSource(TRandomSource* source);

// The current source's seed.
uint32_t Seed();
void SetSeed(uint32_t seed);

// Replaces the seed from the time of day (Clock seam), or from the system's random
// bytes where the current source seeds from the system.
void Reseed();

// The next face of a die of `sides` sides (0..65535, which the caller has checked) drawn
// from `seed`: RollDie's own step, for loops that throw many dice with the seed at hand.
inline int32_t NextFace(uint32_t& seed, int32_t sides)
{
    seed = seed * 134775813u + 1u;
    // Scaled from the whole seed: the high bits decide the die.
    return int32_t(uint32_t((uint64_t(seed) * uint64_t(sides)) >> 32)) + 1;
}

// One die: 1..sides, and 1 for sides 0. Sides outside 0..65535 raise the range
// error and leave the seed unchanged.
int32_t RollDie(int32_t sides);

// `count` dice of `sides` sides into `faces`, as `count` calls of RollDie would throw
// them, without a call per die; their sum. The range error as RollDie's, before any draw.
int64_t RollDieFaces(int32_t sides, int32_t count, int32_t* faces);

// The sum of `count` dice of `sides` sides; 0 and no draw when count <= 0. The sides
// come first, on purpose: RollDice(3, 6) is six three-sided dice.
int32_t RollDice(int32_t sides, int32_t count);
