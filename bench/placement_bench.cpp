// What a window's placement component adds to the events it watches (a paint, a move),
// on a real X server with a window manager (a private Xvfb with openbox, as the desktop
// tests run it): the component asks the X server where the window is, which costs a
// round trip each time. The floor is the same window without the component, sent the
// same event in the same iteration.
#include "platform/utf8_locale.h"
#include "seconds_of.h"
#include "settings/ui/tplacement.h"
#include "support/desktop/x_desktop.h"

#include <QApplication>
#include <QMoveEvent>
#include <QPushButton>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

using Steady = std::chrono::steady_clock;

QWidget* placed = nullptr; // with its placement component
QWidget* floorWindow = nullptr;

// A window of the size of a tool window, with a few dozen controls.
std::unique_ptr<QWidget> MakeWindow(const QString& title)
{
    auto w = std::make_unique<QWidget>();
    w->setWindowTitle(title);
    w->resize(620, 397);
    for (int i = 0; i < 40; ++i)
        (new QPushButton(QString::number(i), w.get()))->setGeometry(10 + (i % 8) * 75, 10 + (i / 8) * 40, 70, 30);
    return w;
}

// Until the window manager has framed both and the component is done with the new window.
void Settle()
{
    const auto until = Steady::now() + std::chrono::milliseconds(1500);
    while (Steady::now() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void Report(benchmark::State& state, double with, double without)
{
    const double n = double(state.iterations());
    state.counters["us_with"] = benchmark::Counter(with / n * 1e6);
    state.counters["us_floor"] = benchmark::Counter(without / n * 1e6);
    state.counters["x_floor"] = benchmark::Counter(without > 0 ? with / without : 0);
}

void BM_Paint(benchmark::State& state)
{
    double with = 0, without = 0;
    for (auto _ : state) {
        with += Time([] { placed->repaint(); });
        without += Time([] { floorWindow->repaint(); });
    }
    Report(state, with, without);
}
BENCHMARK(BM_Paint)->UseRealTime();

void BM_Move(benchmark::State& state)
{
    double with = 0, without = 0;
    for (auto _ : state) {
        with += Time([] {
            QMoveEvent e(placed->pos(), placed->pos());
            QCoreApplication::sendEvent(placed, &e);
        });
        without += Time([] {
            QMoveEvent e(floorWindow->pos(), floorWindow->pos());
            QCoreApplication::sendEvent(floorWindow, &e);
        });
    }
    Report(state, with, without);
}
BENCHMARK(BM_Move)->UseRealTime();

// A move and what follows it in the event loop: where the component notes the place
// once for a burst of moves.
void BM_MoveThenLoop(benchmark::State& state)
{
    double with = 0, without = 0;
    for (auto _ : state) {
        with += Time([] {
            QMoveEvent e(placed->pos(), placed->pos());
            QCoreApplication::sendEvent(placed, &e);
            QCoreApplication::processEvents();
        });
        without += Time([] {
            QMoveEvent e(floorWindow->pos(), floorWindow->pos());
            QCoreApplication::sendEvent(floorWindow, &e);
            QCoreApplication::processEvents();
        });
    }
    Report(state, with, without);
}
BENCHMARK(BM_MoveThenLoop)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    UseUtf8Characters();
    const PrivateXDesktop desktop(QStringLiteral("openbox"));
    if (!desktop.Running()) {
        std::fprintf(stderr, "no X desktop: %s\n", qPrintable(desktop.WhyNotRunning()));
        return 1;
    }
    qputenv("DISPLAY", desktop.Display().toLatin1());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const std::unique_ptr<QWidget> a = MakeWindow(QStringLiteral("placed"));
    const std::unique_ptr<QWidget> b = MakeWindow(QStringLiteral("floor"));
    auto* placement = new TPlacement(a.get(), QStringLiteral("BENCH_FORM"));
    placement->SetIniFileName(dir.filePath(QStringLiteral("QUORL.INI")));
    a->show();
    b->show();
    placement->RestorePlacement();
    Settle();
    placed = a.get();
    floorWindow = b.get();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
