// The dice against their floors: RollDie against the bare linear-congruential step it
// is built on, Reseed on the real clock against the cheapest reading of the local
// time of day the C library offers, and the notation's 4d6kh3 against the same dice
// thrown and kept by a plain loop.
#include "dice/dice.h"
#include "dice/notation.h"
#include "platform/clock.h"
#include "platform/utf8_locale.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <ctime>

namespace {

// Dice per iteration: one die is a few nanoseconds, too little to time alone.
constexpr int Batch = 1000;
constexpr int32_t Sides = 100;

using Steady = std::chrono::steady_clock;

double SecondsSince(Steady::time_point t0) { return std::chrono::duration<double>(Steady::now() - t0).count(); }

// The floor: the same step and scaling as RollDie, on a local seed, without the range
// check, the call or the seed kept in memory.
uint32_t floorSeed = 1;

void FloorBatch()
{
    uint32_t s = floorSeed;
    for (int k = 0; k < Batch; ++k) {
        s = s * 134775813u + 1u;
        benchmark::DoNotOptimize(int32_t((uint64_t(s) * uint64_t(Sides)) >> 32) + 1);
    }
    floorSeed = s;
}

double FloorSeconds(int64_t batches)
{
    const auto t0 = Steady::now();
    for (int64_t i = 0; i < batches; ++i)
        FloorBatch();
    return SecondsSince(t0);
}

void PerDie(benchmark::State& state, int64_t dice)
{
    state.counters["per_die"] = benchmark::Counter(double(dice), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_RollDie(benchmark::State& state)
{
    SetSeed(1);
    const auto t0 = Steady::now();
    for (auto _ : state)
        for (int k = 0; k < Batch; ++k)
            benchmark::DoNotOptimize(RollDie(Sides));
    const double seconds = SecondsSince(t0);
    const double floor = FloorSeconds(int64_t(state.iterations()));
    PerDie(state, int64_t(state.iterations()) * Batch);
    state.counters["x_floor"] = floor > 0 ? seconds / floor : 0;
}

void BM_RollDieFloor(benchmark::State& state)
{
    for (auto _ : state)
        FloorBatch();
    PerDie(state, int64_t(state.iterations()) * Batch);
}

// The floor of a reading of the time of day: the system time and its local fields.
int LocalSecondFloor()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    return local.tm_sec + int(ts.tv_nsec / 10000000);
}

// Every roll of a character starts here (twice with a drawn name).
void BM_ReseedSystemClock(benchmark::State& state)
{
    Clock::SetInstance(nullptr);
    const auto t0 = Steady::now();
    for (auto _ : state) {
        Reseed();
        benchmark::DoNotOptimize(Seed());
    }
    const double seconds = SecondsSince(t0);
    const auto f0 = Steady::now();
    for (int64_t i = 0; i < int64_t(state.iterations()); ++i)
        benchmark::DoNotOptimize(LocalSecondFloor());
    const double floor = SecondsSince(f0);
    state.counters["x_floor"] = floor > 0 ? seconds / floor : 0;
}

void BM_ReseedFloor(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(LocalSecondFloor());
}

// 100,000 rolls of 4d6kh3 per iteration.
constexpr int Rolls = 100000;

// The core's own dice loop: four RollDie(6), the lowest left out, summed.
int64_t KeepThreeLoop()
{
    int64_t total = 0;
    for (int i = 0; i < Rolls; ++i) {
        int32_t d[4];
        int32_t low = 7, sum = 0;
        for (int32_t& v : d) {
            v = RollDie(6);
            sum += v;
            low = std::min(low, v);
        }
        total += sum - low;
    }
    return total;
}

void BM_KeepThreeLoop(benchmark::State& state)
{
    SetSeed(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(KeepThreeLoop());
    state.counters["per_roll"] = benchmark::Counter(double(state.iterations()) * Rolls,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The parsed expression rolled in one call after another, its record reused, as the
// command line rolls its expressions; x_floor against KeepThreeLoop in the same run.
void BM_Notation4d6kh3(benchmark::State& state)
{
    const TNotationParse p = ParseDiceNotation(u"4d6kh3");
    TExpressionRoll roll;
    SetSeed(1);
    const auto t0 = Steady::now();
    for (auto _ : state) {
        double total = 0;
        for (int i = 0; i < Rolls; ++i) {
            RollDiceExpression(*p.Expression, roll);
            total += roll.Total;
        }
        benchmark::DoNotOptimize(total);
    }
    const double seconds = SecondsSince(t0);
    const auto f0 = Steady::now();
    for (int64_t i = 0; i < int64_t(state.iterations()); ++i)
        benchmark::DoNotOptimize(KeepThreeLoop());
    const double floor = SecondsSince(f0);
    state.counters["per_roll"] = benchmark::Counter(double(state.iterations()) * Rolls,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["x_floor"] = floor > 0 ? seconds / floor : 0;
}

// The same with the description the command prints for each roll.
void BM_Notation4d6kh3Described(benchmark::State& state)
{
    const TNotationParse p = ParseDiceNotation(u"4d6kh3");
    TExpressionRoll roll;
    SetSeed(1);
    const auto t0 = Steady::now();
    for (auto _ : state) {
        qsizetype size = 0;
        for (int i = 0; i < Rolls; ++i) {
            RollDiceExpression(*p.Expression, roll);
            size += DescribeRoll(*p.Expression, roll).size();
        }
        benchmark::DoNotOptimize(size);
    }
    const double seconds = SecondsSince(t0);
    const auto f0 = Steady::now();
    for (int64_t i = 0; i < int64_t(state.iterations()); ++i)
        benchmark::DoNotOptimize(KeepThreeLoop());
    const double floor = SecondsSince(f0);
    state.counters["x_floor"] = floor > 0 ? seconds / floor : 0;
}

BENCHMARK(BM_RollDieFloor);
BENCHMARK(BM_RollDie);
BENCHMARK(BM_ReseedFloor);
BENCHMARK(BM_ReseedSystemClock);
BENCHMARK(BM_KeepThreeLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Notation4d6kh3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Notation4d6kh3Described)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    UseUtf8Characters();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
