// The command line against its floors:
//   - a whole `quorl roll 3d6` against a bare QCoreApplication program that prints one
//     line (quorl_bare_core), each started as a shell starts it;
//   - `npc --count 1000 --format json` run through the command line in this process
//     against the same thousand characters rolled through RollCharacter in a loop;
//   - a whole `quorl npc --count 100 --pdf FILE` against drawing the same hundred sheets
//     into a PDF in this process with the sheet drawing alone (WriteSheets);
//   - `roll` with 100,000 4d6kh3 in one call, in this process, against the core's own
//     loop of the same dice (four RollDie(6), the lowest left out).
#include "cli/command_line.h"
#include "dice/dice.h"
#include "doubles/fixed_clock.h"
#include "doubles/fixed_program_path.h"
#include "npc/character.h"
#include "npc/ui/sheet_book.h"
#include "platform/clock.h"
#include "platform/program_path.h"
#include "platform/ui/look.h"
#include "platform/utf8_locale.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTimeZone>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

QString BuildFolder() { return QStringLiteral(QUORL_OUTPUT_DIR "/"); }

// Starts a program with its output thrown away and waits for it; its exit code.
int Spawn(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        return -1;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double SecondsOf(const std::vector<std::string>& args)
{
    const auto t0 = std::chrono::steady_clock::now();
    if (Spawn(args) != 0)
        return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Each iteration starts the command and then its floor; time is the command's.
void BM_RollProcess(benchmark::State& state)
{
    const std::string quorl = (BuildFolder() + QStringLiteral("quorl")).toStdString();
    const std::string bare = (BuildFolder() + QStringLiteral("quorl_bare_core")).toStdString();
    double floor = 0;
    for (auto _ : state) {
        const double s = SecondsOf({quorl, "roll", "3d6"});
        if (s < 0) {
            state.SkipWithError("quorl roll 3d6 failed");
            return;
        }
        state.SetIterationTime(s);
        floor += SecondsOf({bare});
    }
    state.counters["floor_ms"] = benchmark::Counter(floor * 1e3, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RollProcess)->UseManualTime()->Unit(benchmark::kMillisecond);

// Writes nothing anywhere; counts the bytes.
class NullStreams : public TCommandStreams {
public:
    bool Out(QByteArrayView bytes) override
    {
        size += bytes.size();
        return true;
    }
    void Err(QByteArrayView) override {}
    qsizetype size = 0;
};

// The program folder with the shipped name files, as the program finds them.
struct ShippedNames {
    QTemporaryDir dir;
    FixedProgramPath path{dir.path() + QStringLiteral("/quorl")};
    ShippedNames()
    {
        for (const char* f : {"MNAMES.DTA", "FNAMES.DTA"})
            QFile::copy(QStringLiteral(QUORL_SOURCE_DIR "/data/") + QString::fromLatin1(f),
                        dir.filePath(QString::fromLatin1(f)));
        ProgramPath::SetInstance(&path);
    }
    ~ShippedNames() { ProgramPath::SetInstance(nullptr); }
};

void BM_NpcJsonThousand(benchmark::State& state)
{
    ShippedNames names;
    FixedClock clock(QDateTime(QDate(2026, 12, 22), QTime(20, 15, 0), QTimeZone(0)));
    Clock::SetInstance(&clock);
    TNpcModes modes;
    modes.RaceAuto = modes.ClassAuto = modes.LevelAuto = modes.SexAuto = modes.AlignAuto = modes.HpAuto = modes.AcAuto
        = modes.GoldAuto = modes.NameAuto = true;
    const TNpcChoices choices = ChoicesFor(modes, DesignNpcSetup());
    std::vector<QDateTime> times;
    for (int k = 0; k < 1000; ++k)
        times.push_back(clock.Now().addMSecs(10 * k));
    const QStringList args{QStringLiteral("quorl"), QStringLiteral("npc"), QStringLiteral("--count"),
                           QStringLiteral("1000"), QStringLiteral("--at"), QStringLiteral("20:15:00.00"),
                           QStringLiteral("--format"), QStringLiteral("json")};
    double loop = 0;
    qsizetype bytes = 0;
    for (auto _ : state) {
        NullStreams out;
        const auto t0 = std::chrono::steady_clock::now();
        if (RunCommandLine(args, out, nullptr) != 0) {
            state.SkipWithError("the command failed");
            break;
        }
        const auto t1 = std::chrono::steady_clock::now();
        bytes = out.size;
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());

        // The floor: the same thousand rolls through the core function.
        std::vector<TNpcRecord> records(1000);
        const auto f0 = std::chrono::steady_clock::now();
        for (int k = 0; k < 1000; ++k) {
            clock.Set(times[size_t(k)]);
            RollCharacter(choices, records[size_t(k)]);
        }
        loop += std::chrono::duration<double>(std::chrono::steady_clock::now() - f0).count();
        benchmark::DoNotOptimize(records.data());
        clock.Set(times[0]);
    }
    Clock::SetInstance(nullptr);
    state.counters["floor_ms"] = benchmark::Counter(loop * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["json_bytes"] = double(bytes);
}
BENCHMARK(BM_NpcJsonThousand)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RollHundredThousandInOneCall(benchmark::State& state)
{
    constexpr int kRolls = 100000;
    QStringList args{QStringLiteral("quorl"), QStringLiteral("roll"), QStringLiteral("--at"), QStringLiteral("20:15:00.00")};
    for (int i = 0; i < kRolls; ++i)
        args << QStringLiteral("4d6kh3");
    double loop = 0;
    for (auto _ : state) {
        NullStreams out;
        const auto t0 = std::chrono::steady_clock::now();
        if (RunCommandLine(args, out, nullptr) != 0) {
            state.SkipWithError("the command failed");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        const auto f0 = std::chrono::steady_clock::now();
        int64_t total = 0;
        for (int i = 0; i < kRolls; ++i) {
            int32_t low = 7, sum = 0;
            for (int k = 0; k < 4; ++k) {
                const int32_t v = RollDie(6);
                sum += v;
                low = std::min(low, v);
            }
            total += sum - low;
        }
        benchmark::DoNotOptimize(total);
        loop += std::chrono::duration<double>(std::chrono::steady_clock::now() - f0).count();
    }
    state.counters["floor_ms"] = benchmark::Counter(loop * 1e3, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RollHundredThousandInOneCall)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PdfHundredSheets(benchmark::State& state)
{
    QTemporaryDir dir;
    const std::string quorl = (BuildFolder() + QStringLiteral("quorl")).toStdString();
    const std::string pdf = dir.filePath(QStringLiteral("command.pdf")).toStdString();
    TSheetJob job;
    job.TitleFace = QStringLiteral("ARIEL");
    for (int k = 0; k < 100; ++k) {
        TNpcRecord r;
        r.Name = QStringLiteral("Sheet");
        r.CharClass = TCharClass(k % kCharClassCount);
        r.Level = 1 + k % 20;
        job.Characters.push_back(r);
    }
    job.PdfFile = dir.filePath(QStringLiteral("floor.pdf"));
    double floor = 0;
    for (auto _ : state) {
        const double s = SecondsOf({quorl, "npc", "--count", "100", "--name", "Sheet", "--force", "--pdf", pdf});
        if (s < 0) {
            state.SkipWithError("quorl npc --pdf failed");
            return;
        }
        state.SetIterationTime(s);
        const auto f0 = std::chrono::steady_clock::now();
        WriteSheets(job);
        floor += std::chrono::duration<double>(std::chrono::steady_clock::now() - f0).count();
    }
    state.counters["floor_ms"] = benchmark::Counter(floor * 1e3, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PdfHundredSheets)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    UseUtf8Characters();
    // The in-process sheets draw off screen, as the program's do.
    InstallFaceSubstitutes();
    static char platform[] = "-platform", offscreen[] = "offscreen";
    std::vector<char*> args{argv[0], platform, offscreen};
    int qtArgc = 3;
    QGuiApplication app(qtArgc, args.data());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
