#include "support/ui/evening.h"

#include "app/dm_form.h"
#include "combat/ui/combat_form.h"
#include "dice/ui/dice_form.h"
#include "npc/ui/npc_form.h"
#include "platform/ui/form.h"
#include "platform/ui/spin_edit.h"
#include "support/heap_in_use.h"
#include "support/ui/combat_window.h"
#include "support/ui/dice_window.h"
#include "support/ui/main_window.h"
#include "support/ui/npc_window.h"
#include "support/ui/widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <exception>
#include <optional>
#include <ostream>
#include <stdexcept>

namespace {

// Lets the windows paint what the last action changed and ends what it left for later.
void Settle()
{
    ProcessEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Lets run out what the program leaves running for a while after an action, so that it is
// not counted as kept: a window's placement checks its place again until 0.7 s after the
// window shows, however soon the window is closed.
void RunOut()
{
    QTest::qWait(1000);
    Settle();
}

// The threads of the process now.
int ThreadsNow() { return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()); }

// The runs after the warm-up.
constexpr int kRuns = 3;

// Types a number into a spin field as a user does: click, select all, type, Tab away.
void TypeNumber(TSpinEdit* spin, const QString& text)
{
    ClickText(spin);
    QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(spin, text);
    PressTab(spin);
}

CombatWindowPage Combat(QWidget* w) { return CombatWindowPage(static_cast<TCOMBAT_FORM*>(w)); }
DiceWindow Dice(QWidget* w) { return DiceWindow(static_cast<TDICE_FORM*>(w)); }
NpcGeneratorWindow Npc(QWidget* w) { return NpcGeneratorWindow(static_cast<TNPC_FORM*>(w)); }

QAbstractButton* CombatOpener(const MainWindowPage& main) { return main.CombatButton(); }
QAbstractButton* DiceOpener(const MainWindowPage& main) { return main.DiceButton(); }
QAbstractButton* NpcOpener(const MainWindowPage& main) { return main.NpcButton(); }
QAbstractButton* CombatOk(QWidget* w) { return Combat(w).OkButton(); }
QAbstractButton* DiceOk(QWidget* w) { return Dice(w).OkButton(); }
QAbstractButton* NpcOk(QWidget* w) { return Npc(w).OkButton(); }

} // namespace

const std::vector<EveningAction>& EveningActions()
{
    static const std::vector<EveningAction> actions = [] {
        std::vector<EveningAction> a;
        // A full roster: Auto Mode, Hit Dice 50, Quantity 24, so that every slot that
        // GENERATE fills crosses 0 twice a pair.
        a.push_back({QStringLiteral("GenerateAndResetAFullRoster"), CombatOpener, CombatOk,
                     [](QWidget* w) {
                         const CombatWindowPage combat = Combat(w);
                         if (!combat.AutoModeCheck()->isChecked())
                             combat.ToggleAutoMode();
                         TypeNumber(combat.HitDiceBox(), QStringLiteral("50"));
                         TypeNumber(combat.QuantityBox(), QStringLiteral("24"));
                     },
                     [](Evening&, QWidget* w) {
                         const CombatWindowPage combat = Combat(w);
                         combat.Generate();
                         Settle();
                         if (combat.RosterSlot(u'X') == 0)
                             throw std::logic_error("GENERATE did not fill 24 slots");
                         Click(combat.ResetMonstersButton());
                     }});
        a.push_back({QStringLiteral("RollInTheDiceRoller"), DiceOpener, DiceOk, {},
                     [](Evening&, QWidget* w) { Dice(w).Roll(); }});
        a.push_back({QStringLiteral("RollInTheGenerator"), NpcOpener, NpcOk, {},
                     [](Evening&, QWidget* w) { Click(Npc(w).RollButton()); }});
        // Openings and closings, one tool window each: done on the main window.
        const auto openAndClose = [](const QString& name, auto opener, auto ok) {
            return EveningAction{name, {}, {}, {}, [opener, ok](Evening& evening, QWidget*) {
                                     const EveningAction tool{{}, opener, ok, {}, {}};
                                     evening.InToolWindow(tool, [](QWidget*) {});
                                 }};
        };
        a.push_back(openAndClose(QStringLiteral("OpenAndCloseTheDiceRoller"), DiceOpener, DiceOk));
        a.push_back(openAndClose(QStringLiteral("OpenAndCloseTheGenerator"), NpcOpener, NpcOk));
        a.push_back(openAndClose(QStringLiteral("OpenAndCloseTheCombatWindow"), CombatOpener, CombatOk));
        a.push_back({QStringLiteral("SwitchTheClockPanel"), {}, {}, {},
                     [](Evening&, QWidget* main) { Click(MainWindowPage(static_cast<TDM_FORM*>(main)).ClockPanel()); }});
        return a;
    }();
    return actions;
}

void PrintTo(const EveningAction& action, std::ostream* out) { *out << action.name.toStdString(); }

Evening::Evening()
{
    // The generator draws its names from the shipped files, as the program does.
    for (const char* name : {"MNAMES.DTA", "FNAMES.DTA"})
        QFile::copy(QStringLiteral(QUORL_SOURCE_DIR "/data/") + QLatin1String(name), folder_.File(QLatin1String(name)));
    main_ = new TDM_FORM(run_);
    ShowActive(main_);
}

Evening::~Evening()
{
    MainWindowPage(main_).Close();
    DestroyForm(main_);
}

void Evening::InToolWindow(const EveningAction& action, const std::function<void(QWidget*)>& inside)
{
    bool opened = false;
    std::exception_ptr failed;
    WhenModalShown([&](QWidget* window) {
        opened = true;
        try {
            // Shown as a user sees it: painted, before anything is done in it.
            Settle();
            inside(window);
        } catch (...) {
            failed = std::current_exception();
        }
        Click(action.okButton(window));
    });
    Click(action.opener(MainWindowPage(main_)));
    if (failed)
        std::rethrow_exception(failed);
    if (!opened)
        throw std::runtime_error("the tool window did not open");
}

HeapKept Evening::Measure(const EveningAction& action, int warmUp, int measured)
{
    HeapKept kept;
    const auto repeat = [&](QWidget* window) {
        if (action.prepare)
            action.prepare(window);
        for (int i = 0; i < warmUp; ++i) {
            action.act(*this, window);
            Settle();
        }
        RunOut();
        // A few runs one after the other, and the run that kept least is the figure: what
        // an action keeps, it keeps in every run, while a table of Qt's that grows a step
        // at a time (its timers' numbers) or the pool of threads its painting spreads
        // large fills over (up to one per core, each with its heap, started as Qt finds
        // them busy) grows in one run or another.
        const int perRun = std::max(1, measured / kRuns);
        std::optional<HeapKept> least, leastWithoutNewThreads;
        const auto keepLeast = [](std::optional<HeapKept>& best, const HeapKept& r) {
            if (!best || r.BytesPerAction() < best->BytesPerAction())
                best = r;
        };
        for (int run = 0; run < kRuns; ++run) {
            HeapKept r;
            r.measured = perRun;
            const int threads = ThreadsNow();
            r.afterWarmUp = std::ptrdiff_t(HeapInUse());
            for (int i = 0; i < perRun; ++i) {
                action.act(*this, window);
                Settle();
            }
            RunOut();
            r.atEnd = std::ptrdiff_t(HeapInUse());
            keepLeast(least, r);
            if (ThreadsNow() == threads)
                keepLeast(leastWithoutNewThreads, r);
        }
        kept = leastWithoutNewThreads ? *leastWithoutNewThreads : *least;
    };
    if (action.opener)
        InToolWindow(action, repeat);
    else
        repeat(main_);
    return kept;
}
