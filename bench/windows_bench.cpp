// Opening each tool window as the main window does (create, show, activate, first
// paint) on the offscreen platform, against the toolkit's floor: a bare QDialog of the
// same size with as many plain child widgets, opened the same way. Closing (FormClose,
// which writes the window's settings) and destroying (FormDestroy, which saves its
// placement) are timed too and shown as counters. Last, closing the generator window
// with its 22 writes against writing the file directly.
//
// Each iteration opens the window and then the floor, one after the other.
#include "app/info_form.h"
#include "app/util_form.h"
#include "combat/ui/combat_form.h"
#include "dice/ui/dice_form.h"
#include "doubles/fixed_program_path.h"
#include "file_floor.h"
#include "npc/ui/npc_form.h"
#include "platform/program_path.h"
#include "platform/ui/form.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/spin_edit.h"
#include "platform/utf8_locale.h"
#include "run/run_state.h"
#include "seconds_of.h"
#include "settings/ini_editor.h"
#include "settings/ui/settings_file_forms.h"
#include "support/ui/npc_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <functional>
#include <type_traits>

namespace {

using Steady = std::chrono::steady_clock;

TIniEditor* ini = nullptr; // the program's store, in a temporary program folder
QWidget* owner = nullptr;  // stands for the main window
TRunState* run = nullptr;

// Notes the first paint of the window being opened.
class PaintWatch : public QObject {
public:
    QWidget* window = nullptr;
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window && event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

PaintWatch* watch = nullptr;

// Shows a window, gives it the activation a window manager would, and waits until it
// is active, painted and (for a form) past FormActivate.
void ShowAndActivate(QWidget* w, const std::function<bool()>& activated)
{
    watch->window = w;
    watch->painted = false;
    w->show();
    w->activateWindow();
    const auto deadline = Steady::now() + std::chrono::seconds(5);
    while (!(watch->painted && w->isActiveWindow() && activated())) {
        if (Steady::now() > deadline) {
            std::fprintf(stderr, "%s did not open\n", qPrintable(w->windowTitle()));
            std::abort();
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    watch->window = nullptr;
}

template <class T>
T* Create()
{
    if constexpr (std::is_constructible_v<T, QWidget*, TIniEditor&, TRunState&>)
        return new T(owner, *ini, *run);
    else if constexpr (std::is_constructible_v<T, QWidget*, TIniEditor&>)
        return new T(owner, *ini);
    else
        return new T(owner);
}

struct Shape {
    QSize size;
    int children = 0;
};

template <class T>
Shape ShapeOf()
{
    T* form = Create<T>();
    const Shape s{form->size(), int(form->template findChildren<QWidget*>().size())};
    DestroyForm(form);
    return s;
}

QDialog* CreateFloor(const Shape& shape)
{
    auto* d = new QDialog(owner);
    d->resize(shape.size);
    for (int i = 0; i < shape.children; ++i) {
        auto* w = new QWidget(d);
        w->setGeometry((i * 23) % std::max(1, shape.size.width() - 20), (i * 17) % std::max(1, shape.size.height() - 20),
                       20, 20);
    }
    return d;
}

template <class T>
void BM_OpenWindow(benchmark::State& state)
{
    const Shape shape = ShapeOf<T>();
    // Once untimed: fonts, styles and pictures that the process loads on first use.
    {
        T* form = Create<T>();
        ShowAndActivate(form, [form] { return form->Activated(); });
        form->reject();
        DestroyForm(form);
        QDialog* d = CreateFloor(shape);
        ShowAndActivate(d, [] { return true; });
        d->reject();
        delete d;
    }
    double open = 0, openFloor = 0, close = 0, closeFloor = 0, destroy = 0;
    for (auto _ : state) {
        T* form = nullptr;
        const double t = Time([&] {
            form = Create<T>();
            ShowAndActivate(form, [form] { return form->Activated(); });
        });
        state.SetIterationTime(t);
        open += t;
        // Closing as the close box does; FormClose writes the settings.
        close += Time([&] {
            form->reject();
            QCoreApplication::processEvents();
        });
        destroy += Time([&] { DestroyForm(form); });

        QDialog* d = nullptr;
        openFloor += Time([&] {
            d = CreateFloor(shape);
            ShowAndActivate(d, [] { return true; });
        });
        closeFloor += Time([&] {
            d->reject();
            QCoreApplication::processEvents();
            delete d;
        });
    }
    const double n = double(state.iterations());
    state.counters["widgets"] = shape.children;
    state.counters["x_floor"] = openFloor > 0 ? open / openFloor : 0;
    state.counters["floor_ms"] = 1e3 * openFloor / n;
    state.counters["close_ms"] = 1e3 * close / n;
    state.counters["destroy_ms"] = 1e3 * destroy / n;
    state.counters["x_floor_close"] = closeFloor > 0 ? (close + destroy) / closeFloor : 0;
    if (shape.children == 0)
        state.SetLabel("placeholder");
}

// The keys of section NPC in the file, with their values.
QStringList NpcSection(const QString& path)
{
    QStringList out;
    bool inside = false;
    for (const QByteArray& raw : ReadFloor(path).split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('['))
            inside = line == "[NPC]";
        else if (inside && line.contains('='))
            out << QString::fromUtf8(line);
    }
    return out;
}

// Gives every one of the window's 22 settings another value than last time: the check
// boxes first, as ticking one may reset the values it governs.
void ChangeEverySetting(TNPC_FORM* window, bool flip)
{
    const NpcGeneratorWindow f(window);
    for (QCheckBox* box : {f.RaceAuto(), f.ClassAuto(), f.HitPointsAuto(), f.ArmorClassAuto(), f.LevelAuto(),
                           f.SexAuto(), f.GoldAuto(), f.AlignmentAuto(), f.RangeCheck(), f.NameAuto()})
        box->setChecked(flip);
    f.RaceGroup()->SetItemIndex(flip ? 1 : 2);
    f.ClassGroup()->SetItemIndex(flip ? 1 : 2);
    f.SexGroup()->SetItemIndex(flip ? 0 : 1);
    f.IncrementGroup()->SetItemIndex(flip ? 1 : 2); // and with it the gold's arrow step
    f.GoldSpin()->SetValue(flip ? 100 : 250);
    f.LevelSpin()->SetValue(flip ? 3 : 7);
    f.HitPointsSpin()->SetValue(flip ? 12 : 20);
    f.ArmorClassSpin()->SetValue(flip ? 5 : 6);
    f.AlignmentGroup()->SetItemIndex(flip ? 1 : 2);
    f.FromScroll()->SetPosition(flip ? 1 : 2);
    f.ToScroll()->SetPosition(flip ? 19 : 20);
}

constexpr int NpcWrites = 22;

// Closing the generator window: FormClose writes its 22 settings. range(0) = 1: every
// setting was changed while the window was open (22 replaced files); 0: none was
// (the values already stored are written again, which replaces nothing). The floor is
// 22 direct writes (or reads) of the same file.
void BM_NpcWindowClose(benchmark::State& state)
{
    const bool changed = state.range(0) != 0;
    const QString path = ini->FullFileName();
    {
        // Once untimed, so that the file holds the section before the first close.
        auto* form = Create<TNPC_FORM>();
        ShowAndActivate(form, [form] { return form->Activated(); });
        form->reject();
        DestroyForm(form);
    }
    double seconds = 0, floor = 0;
    bool flip = false;
    int changedKeys = 0;
    for (auto _ : state) {
        auto* form = Create<TNPC_FORM>();
        ShowAndActivate(form, [form] { return form->Activated(); });
        if (changed) {
            flip = !flip;
            ChangeEverySetting(form, flip);
        }
        const QStringList before = NpcSection(path);
        const double t = Time([&] { form->reject(); });
        state.SetIterationTime(t);
        seconds += t;
        floor += Time([&] {
            for (int k = 0; k < NpcWrites; ++k) {
                if (changed)
                    WriteFloor(path);
                else
                    benchmark::DoNotOptimize(ReadFloor(path));
            }
        });
        const QStringList after = NpcSection(path);
        changedKeys = 0;
        for (qsizetype k = 0; k < after.size(); ++k)
            changedKeys += k >= before.size() || before[k] != after[k];
        DestroyForm(form);
    }
    state.counters["x_floor"] = floor > 0 ? seconds / floor : 0;
    state.counters["keys_changed"] = changedKeys;
    state.counters["file_bytes"] = double(QFile(path).size());
}

#define QUORL_WINDOW_BENCH(T)                                                                                            \
    BENCHMARK_TEMPLATE(BM_OpenWindow, T)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0)

QUORL_WINDOW_BENCH(TDICE_FORM);
QUORL_WINDOW_BENCH(TCOMBAT_FORM);
QUORL_WINDOW_BENCH(TNPC_FORM);
QUORL_WINDOW_BENCH(TINFO_FORM);
QUORL_WINDOW_BENCH(TUTIL_FORM);
BENCHMARK(BM_NpcWindowClose)->ArgName("changed")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    UseUtf8Characters();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    UseSettingsFileForWindows();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    // The program runs from a temporary folder with the shipped name files beside it.
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    for (const char* name : {"MNAMES.DTA", "FNAMES.DTA"})
        if (!QFile::copy(QStringLiteral(QUORL_SOURCE_DIR "/data/") + QLatin1String(name), dir.filePath(QLatin1String(name)))) {
            std::fprintf(stderr, "cannot set up the name files\n");
            return 1;
        }
    FixedProgramPath path(dir.filePath(QStringLiteral("quorl")));
    ProgramPath::SetInstance(&path);
    TIniEditor store;
    store.SetFileName(QStringLiteral("QUORL.INI"));
    store.SetFileLocation(TFileLocation::ApplicationPath);
    ini = &store;
    TRunState theRun;
    run = &theRun;
    QWidget mainWindow;
    mainWindow.resize(640, 430);
    owner = &mainWindow;
    PaintWatch paintWatch;
    watch = &paintWatch;
    app.installEventFilter(&paintWatch);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    app.removeEventFilter(&paintWatch);
    ProgramPath::SetInstance(nullptr);
    return 0;
}
