// The settings store against the file work it cannot avoid (file_floor.h). Every call
// is one complete access to the file and a changed value replaces the file atomically;
// what stands above the floor is our parsing, editing and checks.
//
// Each iteration times the store's call and then its floor, one after the other, so a
// disk that slows down slows both.
#include "doubles/fixed_program_path.h"
#include "file_floor.h"
#include "platform/program_path.h"
#include "platform/utf8_locale.h"
#include "seconds_of.h"
#include "settings/ini_editor.h"
#include "settings/settings_save.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

namespace {

QString iniPath; // QUORL.INI in the temporary program folder, set up by main()

void WriteFile(const QByteArray& bytes)
{
    QFile f(iniPath);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        std::abort();
}

QByteArray ReadIniFloor() { return ReadFloor(iniPath); }
void WriteIniFloor() { WriteFloor(iniPath); }

// A file of `entries` integer entries, ten to a section; the entry the benchmarks use
// is the last one, so a lookup walks the whole file.
QByteArray MakeFile(int entries)
{
    QByteArray b;
    for (int i = 0; i < entries; ++i) {
        if (i % 10 == 0)
            b += (i ? "\n[SECTION." : "[SECTION.") + QByteArray::number(i / 10) + "]\n";
        b += "KEY." + QByteArray::number(i % 10) + '=' + QByteArray::number(1000 + i) + '\n';
    }
    return b;
}

QString LastSection(int entries) { return QStringLiteral("SECTION.%1").arg((entries - 1) / 10); }
QString LastKey(int entries) { return QStringLiteral("KEY.%1").arg((entries - 1) % 10); }

TIniEditor& Ini()
{
    static TIniEditor* ini = [] {
        auto* e = new TIniEditor;
        e->SetFileName(QStringLiteral("QUORL.INI"));
        e->SetFileLocation(TFileLocation::ApplicationPath);
        return e;
    }();
    return *ini;
}

void Report(benchmark::State& state, double seconds, double floor)
{
    state.counters["x_floor"] = floor > 0 ? seconds / floor : 0;
    QFile f(iniPath);
    state.counters["file_bytes"] = double(f.size());
}

void BM_ReadInt(benchmark::State& state)
{
    const int entries = int(state.range(0));
    WriteFile(MakeFile(entries));
    const QString section = LastSection(entries), key = LastKey(entries);
    double seconds = 0, floor = 0;
    for (auto _ : state) {
        const double t = Time([&] { benchmark::DoNotOptimize(Ini().ReadInt(section, key, 0)); });
        state.SetIterationTime(t);
        seconds += t;
        floor += Time([&] { benchmark::DoNotOptimize(ReadIniFloor()); });
    }
    if (Ini().ReadInt(section, key, 0) != 1000 + entries - 1)
        state.SkipWithError("read the wrong entry");
    Report(state, seconds, floor);
}

// Each write changes the value (two values of the same width), so each one replaces
// the file.
void BM_WriteInt(benchmark::State& state)
{
    const int entries = int(state.range(0));
    WriteFile(MakeFile(entries));
    const QString section = LastSection(entries), key = LastKey(entries);
    double seconds = 0, floor = 0;
    int64_t i = 0;
    for (auto _ : state) {
        const int32_t value = (i++ & 1) ? 1111 : 2222;
        const double t = Time([&] { Ini().WriteInt(section, key, value); });
        state.SetIterationTime(t);
        seconds += t;
        floor += Time(WriteIniFloor);
    }
    if (Ini().ReadInt(section, key, 0) != ((i - 1) & 1 ? 1111 : 2222))
        state.SkipWithError("the write was lost");
    Report(state, seconds, floor);
}

// Writing the value already there leaves the file untouched: a read is the floor.
void BM_WriteIntUnchanged(benchmark::State& state)
{
    const int entries = int(state.range(0));
    WriteFile(MakeFile(entries));
    const QString section = LastSection(entries), key = LastKey(entries);
    const int32_t value = 1000 + entries - 1;
    double seconds = 0, floor = 0;
    for (auto _ : state) {
        const double t = Time([&] { Ini().WriteInt(section, key, value); });
        state.SetIterationTime(t);
        seconds += t;
        floor += Time([&] { benchmark::DoNotOptimize(ReadIniFloor()); });
    }
    Report(state, seconds, floor);
}

// The settings file of a program that has run a while: every section it writes.
QByteArray ProgramIni()
{
    QByteArray b = "[MAIN]\nLASTRUN=12/22/26 8:00:00 PM\n\n[PRINTER]\nFONT.NAME=ARIEL\nFONT.SIZE=10\n\n"
                   "[DICE]\nWEIGHT.BAR.MAX=20\nWEIGHT.BAR.MIN=-20\nDICE.SIDES=8\nRESET.WEIGHT=True\n"
                   "RESET.DIE.ROLL=True\nDICE.ROLLED=1\nWEIGHT.BAR.POSITION=0\nUSER.DIE=20\n\n"
                   "[COMBAT]\nMONSTER.AUTO=False\nMONSTER.QTY=1\nMONSTER.HD=1\nMONSTER.HP=0\nHP.MULTIPLIER=0\n"
                   "\n[NPC]\n";
    for (const char* k : {"RACE.SET", "CLASS.SET", "SEX.SET", "GP.INCREMENT.SET", "GOLD.SET", "INCREMENT.SET",
                          "LEVEL.SET", "HIT.POINTS", "ARMOR.CLASS", "ALIGNMENT", "FROM.SCROLL", "TO.SCROLL",
                          "RACE.AUTO.CHECKED", "CLASS.AUTO.CHECKED", "HP.AUTO.CHECKED", "AC.AUTO.CHECKED",
                          "LEVEL.AUTO.CHECKED", "SEX.AUTO.CHECKED", "GOLD.AUTO.CHECKED", "ALIGN.AUTO.CHECKED",
                          "RANGE.CHECKED", "NAME.AUTO.CHECKED"})
        b += QByteArray(k) + "=0\n";
    for (const char* form : {"DM_FORM", "COMBAT_FORM", "DICE_FORM", "NPC_FORM", "INFO_FORM", "UTIL_FORM"}) {
        b += QByteArray("\n[") + form + "]\n";
        for (const char* k : {"PlaceFlags", "PlaceShowCmd", "PlaceMinPosX", "PlaceMinPosY", "PlaceMaxPosX",
                              "PlaceMaxPosY", "PlaceNormPosL", "PlaceNormPosT", "PlaceNormPosR", "PlaceNormPosB"})
            b += QByteArray(k) + "=100\n";
    }
    return b;
}

// What closing the generator window writes: section NPC, in its order. `flip` picks
// one of two sets of values that differ in every entry.
void WriteNpcSection(TIniEditor& ini, bool flip)
{
    const QString s = QStringLiteral("NPC");
    const int a = flip ? 1 : 2;
    ini.WriteInt(s, QStringLiteral("RACE.SET"), a);
    ini.WriteInt(s, QStringLiteral("CLASS.SET"), a);
    ini.WriteInt(s, QStringLiteral("SEX.SET"), a - 1);
    ini.WriteInt(s, QStringLiteral("GP.INCREMENT.SET"), a);
    ini.WriteInt(s, QStringLiteral("GOLD.SET"), flip ? 100 : 250);
    ini.WriteInt(s, QStringLiteral("INCREMENT.SET"), flip ? 10 : 100);
    ini.WriteInt(s, QStringLiteral("LEVEL.SET"), flip ? 3 : 7);
    ini.WriteInt(s, QStringLiteral("HIT.POINTS"), flip ? 12 : 20);
    ini.WriteInt(s, QStringLiteral("ARMOR.CLASS"), flip ? 5 : 6);
    ini.WriteInt(s, QStringLiteral("ALIGNMENT"), a);
    ini.WriteInt(s, QStringLiteral("FROM.SCROLL"), a);
    ini.WriteInt(s, QStringLiteral("TO.SCROLL"), flip ? 19 : 20);
    for (const char* k : {"RACE.AUTO.CHECKED", "CLASS.AUTO.CHECKED", "HP.AUTO.CHECKED", "AC.AUTO.CHECKED",
                          "LEVEL.AUTO.CHECKED", "SEX.AUTO.CHECKED", "GOLD.AUTO.CHECKED", "ALIGN.AUTO.CHECKED",
                          "RANGE.CHECKED", "NAME.AUTO.CHECKED"})
        ini.WriteBool(s, QString::fromLatin1(k), flip);
}

constexpr int NpcWrites = 22;

// range(0) = 1: every value changes (22 replaced files); 0: the values already stored
// are written again (22 reads, no file replaced), as when the user changed nothing.
void BM_NpcClose(benchmark::State& state)
{
    const bool changed = state.range(0) != 0;
    WriteFile(ProgramIni());
    WriteNpcSection(Ini(), false);
    double seconds = 0, floor = 0;
    bool flip = false;
    for (auto _ : state) {
        if (changed)
            flip = !flip;
        const double t = Time([&] { WriteNpcSection(Ini(), flip); });
        state.SetIterationTime(t);
        seconds += t;
        floor += Time([&] {
            for (int k = 0; k < NpcWrites; ++k) {
                if (changed)
                    WriteIniFloor();
                else
                    benchmark::DoNotOptimize(ReadIniFloor());
            }
        });
    }
    if (Ini().ReadBool(QStringLiteral("NPC"), QStringLiteral("NAME.AUTO.CHECKED"), !flip) != flip)
        state.SkipWithError("the writes were lost");
    Report(state, seconds, floor);
}

// The same 22 writes as a window's close makes them: gathered into one save, one
// locked write of the file. Floor: one replace of the file.
void BM_NpcCloseOneSave(benchmark::State& state)
{
    WriteFile(ProgramIni());
    WriteNpcSection(Ini(), false);
    double seconds = 0, floor = 0;
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        const double t = Time([&] {
            SettingsSave save;
            {
                const SettingsSave::Joining joining(save);
                WriteNpcSection(Ini(), flip);
            }
            save.Commit();
        });
        state.SetIterationTime(t);
        seconds += t;
        floor += Time(WriteIniFloor);
    }
    if (Ini().ReadBool(QStringLiteral("NPC"), QStringLiteral("NAME.AUTO.CHECKED"), !flip) != flip)
        state.SkipWithError("the writes were lost");
    Report(state, seconds, floor);
}

// A file with a second name is written in place: its journal (the old and the new
// content) is written and flushed first. Floor: one replace of the file.
void BM_WriteIntInPlace(benchmark::State& state)
{
    const int entries = int(state.range(0));
    WriteFile(MakeFile(entries));
    const QByteArray second = QFile::encodeName(iniPath + QStringLiteral(".second"));
    if (::link(QFile::encodeName(iniPath).constData(), second.constData()) != 0)
        std::abort();
    const QString section = LastSection(entries), key = LastKey(entries);
    double seconds = 0, floor = 0;
    int64_t i = 0;
    for (auto _ : state) {
        const int32_t value = (i++ & 1) ? 1111 : 2222;
        const double t = Time([&] { Ini().WriteInt(section, key, value); });
        state.SetIterationTime(t);
        seconds += t;
        floor += Time(WriteIniFloor); // replaces the file: the link is made again
        ::unlink(second.constData());
        if (::link(QFile::encodeName(iniPath).constData(), second.constData()) != 0)
            std::abort();
    }
    ::unlink(second.constData());
    if (Ini().ReadInt(section, key, 0) != ((i - 1) & 1 ? 1111 : 2222))
        state.SkipWithError("the write was lost");
    Report(state, seconds, floor);
}

// A 500 MB sparse settings file: the write is refused without reading it. rss_growth_kb
// is how much the process's peak memory grew over all the calls (0 when the file is
// never read); a read of the file would add 500,000.
void BM_WriteIntHugeSparseFile(benchmark::State& state)
{
    WriteFile("[MAIN]\nK=1\n");
    if (::truncate(QFile::encodeName(iniPath).constData(), off_t(500) << 20) != 0)
        std::abort();
    rusage before {};
    getrusage(RUSAGE_SELF, &before);
    for (auto _ : state) {
        const double t = Time([&] { Ini().WriteInt(QStringLiteral("MAIN"), QStringLiteral("K"), 2); });
        state.SetIterationTime(t);
    }
    rusage after {};
    getrusage(RUSAGE_SELF, &after);
    state.counters["rss_growth_kb"] = double(after.ru_maxrss - before.ru_maxrss);
    QFile f(iniPath);
    state.counters["file_bytes"] = double(f.size());
    // The refused write is kept: written now into a small file, so later benchmarks
    // start with nothing kept.
    WriteFile(QByteArray());
    FlushPendingSettings();
    WriteFile(QByteArray());
}

BENCHMARK(BM_ReadInt)->Arg(20)->Arg(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteInt)->Arg(20)->Arg(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteIntUnchanged)->Arg(20)->Arg(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NpcClose)->ArgName("changed")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NpcCloseOneSave)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteIntInPlace)->Arg(20)->Arg(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteIntHugeSparseFile)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    UseUtf8Characters();
    QCoreApplication app(argc, argv);
    // The program's folder is a temporary one; QUORL.INI lies in it, as beside the program.
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    iniPath = dir.filePath(QStringLiteral("QUORL.INI"));
    FixedProgramPath path(dir.filePath(QStringLiteral("quorl")));
    ProgramPath::SetInstance(&path);
    if (Ini().FullFileName() != iniPath) {
        std::fprintf(stderr, "the store does not use %s\n", qPrintable(iniPath));
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    ProgramPath::SetInstance(nullptr);
    return 0;
}
