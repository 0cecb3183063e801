/*
 * Draws dice from the current random source, a pointer that UseRandomSource swaps. Each throw
 * steps that source's 32-bit seed through NextFace, so equal seeds give equal runs of faces until
 * SetSeed or Reseed replaces the seed.
 */
#include "dice/dice.h"

#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/random_bytes.h"

namespace {
TRandomSource processSource;
} // namespace

// Read inline by every die thrown in a loop, so kept where the header can reach it.
TRandomSource* dice_detail::current = &processSource;

namespace {
TRandomSource*& currentSource = dice_detail::current;
} // namespace


void UseRandomSource(TRandomSource* source) { currentSource = source ? source : &processSource; }

uint32_t Seed() { return currentSource->seed; }

void SetSeed(uint32_t value) { currentSource->seed = value; }

void Reseed()
{
    if (currentSource->seedsFromSystem) {
        currentSource->seed = SystemRandom32();
        return;
    }
    const TimeOfDay t = CurrentTimeOfDay();
    // One byte each for second, hundredths, hour and minute: 14:30:05.20 gives 0x05140E1E.
    currentSource->seed = (uint32_t(t.Second) << 24) | (uint32_t(t.Hundredths) << 16) | (uint32_t(t.Hour) << 8)
        | uint32_t(t.Minute);
}

int32_t RollDie(int32_t sides)
{
    if (sides < 0 || sides > 65535)
        throw RangeError();
    return NextFace(currentSource->seed, sides);
}

int64_t RollDieFaces(int32_t sides, int32_t count, int32_t* faces)
{
    if (sides < 0 || sides > 65535)
        throw RangeError();
    // The seed stays in a local through the loop and is stored once at the end; without that store
    // the next draw would repeat these faces.
    uint32_t seed = currentSource->seed;
    int64_t sum = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t face = NextFace(seed, sides);
        faces[i] = face;
        sum += face;
    }
    currentSource->seed = seed;
    return sum;
}

int32_t RollDice(int32_t sides, int32_t count)
{
    int32_t total = 0;
    for (int32_t i = 0; i < count; ++i)
        total = CheckedAdd(total, RollDie(sides));
    return total;
}
