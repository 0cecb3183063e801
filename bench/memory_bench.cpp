// The heap kept per action through an evening at the table: each action a game master
// repeats all session long (the test suite's evening: fights, rolls, windows opened and
// closed, the clock switched), done with real clicks on the offscreen platform. After a
// warm-up that fills what fills once, the heap in use (malloc's own figure, mallinfo2)
// is read before and after a run of the same action; the counter `bytes_per_action` is
// what each action kept, `heap_kb` the heap in use after the warm-up.
#include "platform/ui/application.h"
#include "settings/ui/settings_file_forms.h"
#include "support/no_printers.h"
#include "support/ui/evening.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kWarmUp = 50;

void BM_HeapKept(benchmark::State& state, const EveningAction* action)
{
    const int measured = int(state.range(0));
    for (auto _ : state) {
        Evening evening;
        const HeapKept kept = evening.Measure(*action, kWarmUp, measured);
        state.counters["bytes_per_action"] = kept.BytesPerAction();
        state.counters["heap_kb"] = double(kept.afterWarmUp) / 1024;
        if (!evening.ErrorsShown().isEmpty())
            state.SkipWithError(qPrintable(evening.ErrorsShown().join(u'\n')));
    }
}

} // namespace

int main(int argc, char** argv)
{
    CutOffFromSystemPrinters();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    UseSettingsFileForWindows();
    for (const EveningAction& action : EveningActions())
        benchmark::RegisterBenchmark(("BM_HeapKept/" + action.name).toStdString().c_str(), BM_HeapKept, &action)
            ->Arg(200)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
