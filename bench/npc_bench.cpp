// How fast characters roll, with a typed name and with a name drawn from the shipped
// male name file, each against its floor: the same number of RollDie calls in a loop,
// and for the drawn name one open, read up to the drawn line and close of the file.
#include "dice/dice.h"
#include "doubles/fixed_clock.h"
#include "doubles/fixed_program_path.h"
#include "npc/character.h"
#include "platform/clock.h"
#include "platform/program_path.h"
#include "platform/utf8_locale.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Consecutive rolls read consecutive clock readings, 10 ms apart, so the characters
// (and the number of their draws) vary as they would at the table. The pattern repeats
// after this many readings.
constexpr int Readings = 6000;
const QDateTime Start(QDate(2026, 12, 22), QTime(20, 0, 0));

FixedClock benchClock(Start);

// Computed once: stepping a local-time QDateTime costs microseconds (the C library
// re-checks the time zone), which would be charged to the roll.
const std::vector<QDateTime>& ClockReadings()
{
    static const std::vector<QDateTime> readings = [] {
        std::vector<QDateTime> r;
        r.reserve(Readings);
        for (int i = 0; i < Readings; ++i)
            r.push_back(Start.addMSecs(i * 10));
        return r;
    }();
    return readings;
}

void SetReading(int64_t i) { benchClock.Set(ClockReadings()[std::size_t(i % Readings)]); }

QString nameFile; // the shipped male names, set up by main()

// Draws from one seed to another along the generator; -1 if not reached.
int DrawsBetween(uint32_t from, uint32_t to)
{
    for (int n = 0; n < 100000; ++n) {
        if (from == to)
            return n;
        from = from * 134775813u + 1u;
    }
    return -1;
}

TNpcChoices Choices(bool drawnName)
{
    TNpcChoices c;
    c.RaceAuto = c.ClassAuto = c.LevelAuto = c.SexAuto = c.AlignAuto = true;
    c.HpAuto = c.AcAuto = c.GoldAuto = true;
    c.ManualSex = sxMale;
    c.SexAuto = false; // the shipped male file, every time
    c.NameAuto = drawnName;
    c.ManualName = QStringLiteral("Typed Name");
    return c;
}

// RollDie calls of the character at each reading (the typed-name roll).
const std::vector<int>& CharacterDraws()
{
    static const std::vector<int> draws = [] {
        std::vector<int> d(Readings);
        const TNpcChoices typed = Choices(false);
        TNpcRecord record;
        for (int i = 0; i < Readings; ++i) {
            SetReading(i);
            Reseed();
            const uint32_t start = Seed();
            RollCharacter(typed, record);
            d[std::size_t(i)] = DrawsBetween(start, Seed());
            if (d[std::size_t(i)] < 0)
                std::abort();
        }
        return d;
    }();
    return draws;
}

// The names in the file, from its first line.
int NameCount()
{
    QFile f(nameFile);
    if (!f.open(QIODevice::ReadOnly))
        std::abort();
    return f.readLine().trimmed().toInt();
}

// The line of the name file drawn at each reading: the name is the one draw after the
// second re-seed, so it is the first draw from the reading's seed.
const std::vector<int>& NameLines()
{
    static const std::vector<int> lines = [] {
        const uint32_t count = uint32_t(NameCount());
        std::vector<int> l(Readings);
        for (int i = 0; i < Readings; ++i) {
            SetReading(i);
            Reseed();
            const uint32_t next = Seed() * 134775813u + 1u;
            l[std::size_t(i)] = int((uint64_t(next) * count) >> 32) + 1;
        }
        return l;
    }();
    return lines;
}

// The least a drawn name can cost: open the file, read it up to the end of the drawn
// line (the count line comes first) and close it, with plain QFile calls.
int NameFileFloor(int line)
{
    static char buffer[64 * 1024];
    QFile f(nameFile);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return -1;
    int crs = 0;
    qint64 n;
    while (crs <= line && (n = f.read(buffer, sizeof buffer)) > 0)
        for (qint64 k = 0; k < n && crs <= line; ++k)
            crs += buffer[k] == '\r';
    f.close();
    return crs;
}

// Seconds for `total` RollDie calls.
double FloorSeconds(int64_t total)
{
    const auto t0 = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < total; ++i)
        benchmark::DoNotOptimize(RollDie(100));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void RollBench(benchmark::State& state, bool drawnName)
{
    const std::vector<int>& draws = CharacterDraws();
    const TNpcChoices choices = Choices(drawnName);
    TNpcRecord record;
    int64_t i = 0, totalDraws = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        SetReading(i);
        RollCharacter(choices, record);
        benchmark::DoNotOptimize(record);
        totalDraws += draws[std::size_t(i % Readings)] + (drawnName ? 1 : 0);
        ++i;
    }
    const double rollSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (drawnName && record.Name.isEmpty())
        state.SkipWithError("no name drawn");
    // The floor in the same run: the same number of draws, back to back, and for a
    // drawn name the same file reads.
    double floorSeconds = FloorSeconds(totalDraws);
    if (drawnName) {
        const std::vector<int>& lines = NameLines();
        const auto f0 = std::chrono::steady_clock::now();
        for (int64_t k = 0; k < i; ++k)
            benchmark::DoNotOptimize(NameFileFloor(lines[std::size_t(k % Readings)]));
        floorSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - f0).count();
    }
    state.counters["chars/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws/char"] = double(totalDraws) / double(state.iterations());
    state.counters["x_floor"] = floorSeconds > 0 ? rollSeconds / floorSeconds : 0;
}

void BM_RollCharacterTypedName(benchmark::State& state) { RollBench(state, false); }
void BM_RollCharacterDrawnName(benchmark::State& state) { RollBench(state, true); }

// The dice alone: per iteration, as many RollDie calls as one typed-name character.
void BM_DrawFloor(benchmark::State& state)
{
    const std::vector<int>& draws = CharacterDraws();
    int64_t i = 0;
    for (auto _ : state) {
        const int n = draws[std::size_t(i++ % Readings)];
        for (int k = 0; k < n; ++k)
            benchmark::DoNotOptimize(RollDie(100));
    }
    state.counters["chars/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// The file part of the drawn name's floor alone.
void BM_NameFileFloor(benchmark::State& state)
{
    const std::vector<int>& lines = NameLines();
    int64_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(NameFileFloor(lines[std::size_t(i++ % Readings)]));
}

// What every roll pays once (twice with a drawn name) before any draw: reading the
// time of day, here from the fixed clock (the real clock: quorl_bench_dice).
void BM_Reseed(benchmark::State& state)
{
    int64_t i = 0;
    for (auto _ : state) {
        SetReading(i++);
        Reseed();
        benchmark::DoNotOptimize(Seed());
    }
}

BENCHMARK(BM_DrawFloor);
BENCHMARK(BM_NameFileFloor);
BENCHMARK(BM_Reseed);
BENCHMARK(BM_RollCharacterTypedName);
BENCHMARK(BM_RollCharacterDrawnName);

} // namespace

int main(int argc, char** argv)
{
    UseUtf8Characters();
    QCoreApplication app(argc, argv);
    // The shipped male names beside a program in a temporary folder.
    QTemporaryDir dir;
    if (!dir.isValid()
        || !QFile::copy(QStringLiteral(QUORL_SOURCE_DIR "/data/MNAMES.DTA"), dir.filePath("MNAMES.DTA"))) {
        std::fprintf(stderr, "cannot set up the name file\n");
        return 1;
    }
    nameFile = dir.filePath("MNAMES.DTA");
    FixedProgramPath path(dir.filePath("quorl"));
    ProgramPath::SetInstance(&path);
    Clock::SetInstance(&benchClock);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    Clock::SetInstance(nullptr);
    ProgramPath::SetInstance(nullptr);
    return 0;
}
