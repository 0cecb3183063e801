// Window places on a real X server under a real reparenting window manager (openbox),
// which frames each window only when it maps it: every window reopens exactly where it
// was, frame included, however often it is opened and closed, also after a user moved
// it through the window manager.
#include "app/dm_form.h"
#include "app/info_form.h"
#include "app/util_form.h"
#include "combat/ui/combat_form.h"
#include "dice/ui/dice_form.h"
#include "npc/ui/npc_form.h"
#include "run/run_state.h"
#include "settings/ini_editor.h"
#include "settings/placement.h"
#include "support/desktop/x_desktop.h"
#include "support/fixtures.h"
#include "support/qt_printers.h"
#include "support/ui/main_window.h"
#include "support/ui/widgets.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>

namespace {

constexpr int kSettleMs = 10000; // the window manager answers in milliseconds

// The stored right and bottom lie one past the frame, while QRect counts its last column and row
// as inside, hence the minus 1. Stored 40, 30, 700, 530 gives a rectangle at (40, 30) of 660 x
// 500, which compares directly with a frame read from the screen.
QRect Stored(const QString& ini, const QString& section)
{
    const TWindowPlacement p = ReadPlacement(ini, section);
    return QRect(QPoint(p.NormPosL, p.NormPosT), QPoint(p.NormPosR - 1, p.NormPosB - 1));
}

// The frame as Qt knows it: the client area and the frame margins of the native window.
// (QWidget::frameGeometry() learns a new frame only at the widget's next move or resize.)
QRect QtFrame(const QWidget* w) { return w->geometry().marginsAdded(w->windowHandle()->frameMargins()); }

// Waits until the window manager has framed and placed `w` and the program has done
// mending it: the frame the X server has stays the same for a while. Returns that frame
// (empty: it never did).
QRect Settled(QWidget* w)
{
    constexpr int kStillMs = 800; // longer than the program keeps mending a new window
    QRect frame = FrameOnScreen(w->winId());
    QElapsedTimer still;
    still.start();
    // Each poll compares the server's frame with the last one seen, and a change restarts the
    // quiet period. A window that keeps moving therefore runs into the time limit instead of being
    // accepted between two moves.
    const bool settled = QTest::qWaitFor(
        [&] {
            const QRect now = FrameOnScreen(w->winId());
            if (now != frame) {
                frame = now;
                still.restart();
            }
            // Quiet alone is not enough: before the window manager acts, the frame can be empty or
            // Qt can still have no margins, and either could stay so for the whole quiet period.
            return !frame.isEmpty() && !w->windowHandle()->frameMargins().isNull() && still.elapsed() >= kStillMs;
        },
        kSettleMs);
    if (!settled)
        ADD_FAILURE() << "never settled: the X server has " << FrameOnScreen(w->winId()) << ", Qt " << QtFrame(w);
    // ADD_FAILURE records the failure but does not return, so the caller goes on with an empty
    // rectangle. Callers that use the result as a reference assert that it is not empty first.
    return settled ? frame : QRect();
}

// Whether `frame` lies wholly on one screen's free area.
bool WhollyOnOneScreen(const QRect& frame)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(),
                       [&](const QScreen* s) { return s->availableGeometry().contains(frame); });
}

// Whether a window was seen at one place only while mapped: its frame's last. A window
// manager that builds a frame in steps shows each step within the last one.
bool SeenAtOnePlace(const QList<QRect>& seen)
{
    if (seen.isEmpty())
        return false;
    if (!TestWindowManagerFramesInSteps())
        return seen.size() == 1;
    return std::all_of(seen.begin(), seen.end(), [&](const QRect& place) { return seen.last().contains(place); });
}

// One tool window under test: the INI section its place is stored in, and a factory with one
// signature for all, whatever the constructor of the form takes.
struct Tool {
    const char* section;
    std::function<TForm*(QWidget* owner, TIniEditor& ini, TRunState& run)> make;
};

// GoogleTest finds this by argument-dependent lookup and prints the section as the parameter's
// value instead of the raw bytes of the struct.
void PrintTo(const Tool& t, std::ostream* os) { *os << t.section; }

// Some tests pick a tool by its index: 2 is DICE_FORM, 3 is NPC_FORM and 4 is COMBAT_FORM. The
// sections those tests read or write are spelled out there, so a change of order here must be
// followed in them.
const Tool kTools[] = {
    {"INFO_FORM", [](QWidget* o, TIniEditor&, TRunState&) -> TForm* { return new TINFO_FORM(o); }},
    {"UTIL_FORM", [](QWidget* o, TIniEditor&, TRunState&) -> TForm* { return new TUTIL_FORM(o); }},
    {"DICE_FORM", [](QWidget* o, TIniEditor& ini, TRunState& run) -> TForm* { return new TDICE_FORM(o, ini, run); }},
    {"NPC_FORM", [](QWidget* o, TIniEditor& ini, TRunState& run) -> TForm* { return new TNPC_FORM(o, ini, run); }},
    {"COMBAT_FORM", [](QWidget* o, TIniEditor& ini, TRunState&) -> TForm* { return new TCOMBAT_FORM(o, ini); }},
};

// Gives each test its own program folder and at most one main window at a time, made on first use.
// A test that destroys the main window itself must set main_ to null: the next Main() then starts
// a new one, and TearDown does not destroy the old one twice.
class DesktopPlacement : public ::testing::Test {
protected:
    void SetUp() override { SKIP_WITHOUT_DESKTOP(); }
    void TearDown() override
    {
        // main_ is null when the test never opened the main window or has already destroyed it.
        // TearDown runs before the fixture's members are destroyed, so run, which the window was
        // built on, is still there.
        if (main_) {
            main_->hide();
            DestroyForm(main_);
        }
    }

    QString Ini() const { return program.IniPath(); }

    TDM_FORM* Main()
    {
        if (!main_) {
            main_ = new TDM_FORM(run);
            ShowActive(main_);
        }
        return main_;
    }

    // Opens a tool as the main window does (owned by it, modal), and waits until the
    // window manager has placed it.
    TForm* Open(const Tool& tool)
    {
        // Main() is evaluated here, so opening a tool first opens the main window if there is none
        // yet.
        TForm* f = tool.make(Main(), ini, run);
        // Modality has to be set before the window is shown: Qt does not apply a change to a
        // window that is already visible.
        f->setWindowModality(Qt::ApplicationModal);
        ShowActive(f);
        return f;
    }
    // The tests look at the stored place after this call, when the window is both closed and
    // destroyed; f must not be used any more.
    static void Close(TForm* f)
    {
        f->close();
        DestroyForm(f);
    }

    TempProgramFolder program;
    ScriptedDialogs dialogs;
    ScopedClock clock{13, 45, 30, 25};
    TIniEditor ini;
    TRunState run;
    TDM_FORM* main_ = nullptr;
};

class EveryTool : public DesktopPlacement, public ::testing::WithParamInterface<Tool> {};

TEST_P(EveryTool, OpeningAndClosingMovesItByNothing)
{
    const QString section = QString::fromLatin1(GetParam().section);
    TForm* f = Open(GetParam());
    const QRect first = Settled(f);
    ASSERT_FALSE(first.isEmpty()) << "the window manager never placed the window";
    Close(f);
    ASSERT_EQ(Stored(Ini(), section), first) << "the stored place is the frame on the screen";

    std::ostringstream drift;
    for (int opening = 2; opening <= 4; ++opening) {
        FrameWatch watch;
        f = Open(GetParam());
        const QRect frame = Settled(f);
        const QList<QRect> seen = watch.PlacesWhileMapped(f->winId());
        EXPECT_TRUE(SeenAtOnePlace(seen)) << "opening " << opening << ": the frame was seen at "
                                          << ::testing::PrintToString(seen);
        Close(f);
        const QRect stored = Stored(Ini(), section);
        drift << " (" << frame.x() - first.x() << "," << frame.y() - first.y() << ")";
        EXPECT_EQ(frame, first) << "opening " << opening;
        EXPECT_EQ(stored, first) << "closing " << opening;
    }
    std::cout << GetParam().section << " moved per opening by:" << drift.str() << '\n';
}

// Each case is named after its section, so a single tool can be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Tools, EveryTool, ::testing::ValuesIn(kTools),
                         [](const auto& info) { return std::string(info.param.section); });

TEST_F(DesktopPlacement, AWindowTheUserMovedAndResizedReopensExactlyThere)
{
    TForm* f = Open(kTools[2]);
    ASSERT_FALSE(Settled(f).isEmpty());
    const QMargins m = f->windowHandle()->frameMargins();
    // Larger than its design (620 x 397): a window is never made smaller than its controls.
    const QRect wanted(QPoint(150, 120), QSize(700, 450).grownBy(m));
    // The window manager is given the corner of the frame but the size of the client area, so
    // wanted, which is compared with the whole frame, is that size grown by the margins.
    AskWindowManagerToMove(f->winId(), wanted.topLeft(), QSize(700, 450));
    // The move is a request to another process. Closing before it has taken effect would store the
    // old place.
    ASSERT_TRUE(QTest::qWaitFor([&] { return FrameOnScreen(f->winId()) == wanted; }, kSettleMs))
        << "the window manager put it at " << FrameOnScreen(f->winId()) << ", Qt says " << QtFrame(f);
    Close(f);
    EXPECT_EQ(Stored(Ini(), QStringLiteral("DICE_FORM")), wanted);

    for (int opening = 0; opening < 2; ++opening) {
        f = Open(kTools[2]);
        EXPECT_EQ(Settled(f), wanted);
        // size() leaves the frame out. Had the stored frame size been applied to the client area,
        // the window would grow by its margins at each opening.
        EXPECT_EQ(f->size(), QSize(700, 450));
        Close(f);
        EXPECT_EQ(Stored(Ini(), QStringLiteral("DICE_FORM")), wanted);
    }
}

TEST_F(DesktopPlacement, TheMainWindowKeepsItsPlaceAcrossStarts)
{
    TDM_FORM* f = Main();
    ASSERT_FALSE(Settled(f).isEmpty());
    const QMargins m = f->windowHandle()->frameMargins();
    const QRect wanted(QPoint(333, 222), QSize(700, 480).grownBy(m));
    AskWindowManagerToMove(f->winId(), wanted.topLeft(), QSize(700, 480));
    ASSERT_TRUE(QTest::qWaitFor([&] { return FrameOnScreen(f->winId()) == wanted; }, kSettleMs)) << QtFrame(f);

    for (int start = 0; start < 3; ++start) {
        // Each pass plays one run of the program: close, destroy, then a new main window that can
        // know its place just from the file. The first pass stores the place the window manager
        // was asked for above.
        MainWindowPage(f).Close();
        DestroyForm(f);
        main_ = nullptr;
        EXPECT_EQ(Stored(Ini(), QStringLiteral("DM_FORM")), wanted) << "start " << start;
        f = Main();
        EXPECT_EQ(Settled(f), wanted) << "start " << start;
        EXPECT_EQ(MainWindowPage(f).IconBar()->width(), 700) << "the icon bar spans the window";
    }
}

TEST_F(DesktopPlacement, TheMainWindowOpensWhereItsStoredFrameSays)
{
    // In a process of its own (as ctest runs it) no window has been framed before: the
    // frame is learnt when the window manager maps the window, and the place mended then.
    program.Write(QStringLiteral("QUORL.INI"), "[DM_FORM]\nPlaceShowCmd=1\nPlaceNormPosL=40\nPlaceNormPosT=30\n"
                                               "PlaceNormPosR=700\nPlaceNormPosB=530\n");
    FrameWatch watch;
    EXPECT_EQ(Settled(Main()), QRect(40, 30, 660, 500));
    // Mapped at its place already: no frame anywhere else was ever on the screen.
    const QList<QRect> seen = watch.PlacesWhileMapped(Main()->winId());
    ASSERT_FALSE(seen.isEmpty());
    for (const QRect& place : seen) {
        if (!TestWindowManagerFramesInSteps() || !seen.last().contains(place)) {
            EXPECT_EQ(place.topLeft(), seen.last().topLeft()) << "the frame was seen at " << ::testing::PrintToString(seen);
        }
    }
    MainWindowPage(Main()).Close();
    DestroyForm(Main());
    main_ = nullptr;
    EXPECT_EQ(Stored(Ini(), QStringLiteral("DM_FORM")), QRect(40, 30, 660, 500));
}

TEST_F(DesktopPlacement, AMaximizedWindowReopensMaximizedAndReturnsToItsPlace)
{
    TForm* f = Open(kTools[3]);
    const QRect normal = Settled(f);
    ASSERT_FALSE(normal.isEmpty());
    f->showMaximized();
    // Qt's state and the server's frame can change at different moments, so both are awaited
    // before the window is closed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->isMaximized() && FrameOnScreen(f->winId()) != normal; }, kSettleMs));
    Close(f);
    EXPECT_EQ(ReadPlacement(Ini(), QStringLiteral("NPC_FORM")).ShowCmd, kShowMaximized);
    // While the window is maximized, the stored rectangle stays the one from before and ShowCmd
    // alone carries the maximized state. Storing the maximized frame would leave nothing to return
    // to.
    EXPECT_EQ(Stored(Ini(), QStringLiteral("NPC_FORM")), normal);

    f = Open(kTools[3]);
    EXPECT_TRUE(QTest::qWaitFor([&] { return f->isMaximized(); }, kSettleMs));
    Close(f);
    EXPECT_EQ(Stored(Ini(), QStringLiteral("NPC_FORM")), normal) << "the normal place does not creep";

    f = Open(kTools[3]);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->isMaximized(); }, kSettleMs));
    // This window was opened maximized and has not been at its normal place in this opening, so
    // the frame it returns to has to come from the file.
    f->showNormal();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !f->isMaximized() && FrameOnScreen(f->winId()) == normal; }, kSettleMs))
        << FrameOnScreen(f->winId()) << " instead of " << normal;
    Close(f);
    EXPECT_EQ(Stored(Ini(), QStringLiteral("NPC_FORM")), normal);
}

TEST_F(DesktopPlacement, AToolClosedMinimizedOpensOnTheScreen)
{
    struct Case {
        int flags;
        bool maximized;
    };
    // Both cases store PlaceShowCmd=2, a window closed minimized. The flag alone decides how it
    // opens: at its normal place without it, maximized with kPlaceRestoreToMaximized.
    for (const Case c : {Case{0, false}, Case{kPlaceRestoreToMaximized, true}}) {
        program.Write(QStringLiteral("QUORL.INI"),
                      QStringLiteral("[COMBAT_FORM]\nPlaceFlags=%1\nPlaceShowCmd=2\nPlaceNormPosL=200\n"
                                     "PlaceNormPosT=150\nPlaceNormPosR=760\nPlaceNormPosB=600\n")
                          .arg(c.flags)
                          .toUtf8());
        TForm* f = Open(kTools[4]);
        EXPECT_TRUE(QTest::qWaitFor([&] { return f->isMaximized() == c.maximized && f->windowHandle()->isExposed(); },
                                    kSettleMs));
        EXPECT_FALSE(f->isMinimized());
        EXPECT_FALSE(Main()->isMinimized()) << "the main window stays on the screen";
        // A maximized window fills the screen, so the stored rectangle can be checked in the other
        // case alone: 760 - 200 = 560 by 600 - 150 = 450.
        if (!c.maximized) {
            EXPECT_EQ(Settled(f), QRect(200, 150, 560, 450));
        }
        Close(f);
    }
}

TEST_F(DesktopPlacement, APlaceOffEveryScreenIsBroughtBack)
{
    for (const char* stored : {"3000,2000,3560,2450", "-30000,-30000,-29400,-29600", "100,100,660,100", "-540,-20,20,430",
                               "900,700,1460,1150", "0,0,32767,32767"}) {
        const QStringList v = QString::fromLatin1(stored).split(u',');
        program.Write(QStringLiteral("QUORL.INI"), QStringLiteral("[COMBAT_FORM]\nPlaceShowCmd=1\nPlaceNormPosL=%1\n"
                                                                  "PlaceNormPosT=%2\nPlaceNormPosR=%3\nPlaceNormPosB=%4\n")
                                                       .arg(v[0], v[1], v[2], v[3])
                                                       .toUtf8());
        TForm* f = Open(kTools[4]);
        const QRect frame = Settled(f);
        EXPECT_TRUE(WhollyOnOneScreen(frame)) << stored << " opened at " << frame;
        EXPECT_FALSE(f->isMaximized()) << stored << ": the user never maximized it";
        Close(f);
        EXPECT_EQ(Stored(Ini(), QStringLiteral("COMBAT_FORM")), frame) << stored;
        EXPECT_EQ(ReadPlacement(Ini(), QStringLiteral("COMBAT_FORM")).ShowCmd, kShowNormal) << stored;
    }
}

// The main window, started with `stored` (left, top, right, bottom) in its section.
TEST_F(DesktopPlacement, TheMainWindowNeverOpensUnusable)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        QRect stored;
    };
    const Case cases[] = {
        {"shrunk to a title bar", QRect(QPoint(100, 100), QPoint(401, 125))},
        {"larger than the screen", QRect(QPoint(-20, -40), QPoint(32000, 32000))},
        {"partly off the screen", QRect(QPoint(900, 700), QPoint(1600, 1200))},
        {"as wide as the screen", QRect(screen.left(), screen.top() + 100, screen.width(), 600)},
        {"as high as the screen", QRect(screen.left() + 100, screen.top(), 800, screen.height())},
        // Where a tiling window manager had it: the stored frame is the tile.
        {"a tile of the whole screen", screen},
    };
    for (const Case& c : cases) {
        program.Write(QStringLiteral("QUORL.INI"),
                      QStringLiteral("[DM_FORM]\nPlaceShowCmd=1\nPlaceNormPosL=%1\nPlaceNormPosT=%2\nPlaceNormPosR=%3\n"
                                     "PlaceNormPosB=%4\n")
                          .arg(c.stored.left())
                          .arg(c.stored.top())
                          .arg(c.stored.right() + 1)
                          .arg(c.stored.bottom() + 1)
                          .toUtf8());
        TDM_FORM* f = Main();
        const QRect frame = Settled(f);
        ASSERT_FALSE(frame.isEmpty()) << c.name << ": never mapped";
        EXPECT_TRUE(WhollyOnOneScreen(frame)) << c.name << ": opened at " << frame << ", not wholly on one screen";
        for (const QWidget* control : f->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (control->isVisible()) {
                EXPECT_TRUE(f->rect().contains(control->geometry()))
                    << c.name << ": " << control->objectName().toStdString() << " at " << control->geometry()
                    << " is cut off by the window's " << f->size();
            }
        }
        // (A window manager may keep a panel of its own that the screen's free area as Qt
        // last heard of it does not leave out: icewm's task bar.)
        if (c.stored.width() < screen.width() && c.stored.height() < screen.height() && c.stored.height() > 100) {
            EXPECT_EQ(frame.size(), c.stored.size()) << c.name << ": moved on, keeping its size";
        }
        EXPECT_FALSE(f->isMaximized()) << c.name << ": the user never maximized it";
        MainWindowPage(f).Close();
        DestroyForm(f);
        main_ = nullptr;
        EXPECT_EQ(Stored(Ini(), QStringLiteral("DM_FORM")), frame) << c.name;
        EXPECT_EQ(ReadPlacement(Ini(), QStringLiteral("DM_FORM")).ShowCmd, kShowNormal) << c.name;
    }
}

// What a user does with the title bar's buttons: the window manager maximizes the window,
// un-maximizes it, rolls it up.
TEST_F(DesktopPlacement, AWindowTheWindowManagerMaximizedKeepsItsNormalPlace)
{
    TForm* f = Open(kTools[3]);
    const QRect normal = Settled(f);
    ASSERT_FALSE(normal.isEmpty());
    // The request goes to the window manager and not through showMaximized(), so the program
    // learns of the new state from outside and must still keep the normal place it had before.
    AskWindowManagerToMaximize(f->winId(), true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->isMaximized() && FrameOnScreen(f->winId()) != normal; }, kSettleMs))
        << TestWindowManagerName().toStdString() << " did not maximize the tool window";
    Close(f);
    EXPECT_EQ(ReadPlacement(Ini(), QStringLiteral("NPC_FORM")).ShowCmd, kShowMaximized);
    EXPECT_EQ(Stored(Ini(), QStringLiteral("NPC_FORM")), normal) << "the normal place, not the maximized one";

    f = Open(kTools[3]);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->isMaximized() && !FrameOnScreen(f->winId()).isEmpty(); }, kSettleMs));
    QTest::qWait(100);
    AskWindowManagerToMaximize(f->winId(), false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f->isMaximized(); }, kSettleMs));
    // The state can change before the frame has reached its final place, so Settled is used here
    // instead of a single look at the screen.
    EXPECT_EQ(Settled(f), normal) << "un-maximized, it is back at its normal place";
    Close(f);
    // The last state counts: opened maximized but closed normal, the window is stored as normal
    // again.
    EXPECT_EQ(ReadPlacement(Ini(), QStringLiteral("NPC_FORM")).ShowCmd, kShowNormal);
    EXPECT_EQ(Stored(Ini(), QStringLiteral("NPC_FORM")), normal);
}

TEST_F(DesktopPlacement, TheMainWindowMaximizedAtTheEndStartsMaximizedAndReturnsToItsPlace)
{
    TDM_FORM* f = Main();
    const QRect normal = Settled(f);
    ASSERT_FALSE(normal.isEmpty());
    AskWindowManagerToMaximize(f->winId(), true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->isMaximized() && FrameOnScreen(f->winId()) != normal; }, kSettleMs));
    QTest::qWait(100);
    // The main window is closed while still maximized, so the file must hold two things at once:
    // the maximized state and the rectangle from before it.
    MainWindowPage(f).Close();
    DestroyForm(f);
    main_ = nullptr;
    EXPECT_EQ(ReadPlacement(Ini(), QStringLiteral("DM_FORM")).ShowCmd, kShowMaximized);
    EXPECT_EQ(Stored(Ini(), QStringLiteral("DM_FORM")), normal);

    f = Main();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->isMaximized() && !FrameOnScreen(f->winId()).isEmpty(); }, kSettleMs));
    QTest::qWait(100);
    AskWindowManagerToMaximize(f->winId(), false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f->isMaximized(); }, kSettleMs));
    // This main window started maximized, so the window manager has not seen it at its normal
    // place; the frame can match just because the stored rectangle was restored.
    EXPECT_EQ(Settled(f), normal);
}

TEST_F(DesktopPlacement, AShadedWindowIsStoredAsShownNotMinimized)
{
    TDM_FORM* f = Main();
    const QRect normal = Settled(f);
    ASSERT_FALSE(normal.isEmpty());
    AskWindowManagerToShade(f->winId(), true);
    // There is no state to poll for a shaded window here, so the test gives the window manager a
    // fixed time.
    QTest::qWait(300);
    MainWindowPage(f).Close();
    DestroyForm(f);
    main_ = nullptr;
    EXPECT_EQ(ReadPlacement(Ini(), QStringLiteral("DM_FORM")).ShowCmd, kShowNormal);
    // The stored frame must be the full one from before the shading, not one with the height of
    // the rolled-up window.
    EXPECT_EQ(Stored(Ini(), QStringLiteral("DM_FORM")), normal);
}

// A desktop of two monitors side by side: one X screen split into two RandR monitors,
// as a graphics card with two outputs shows it, or as xrandr lays two over one output
// (which Qt then shows as a third screen, across both). A window cut in two by the seam
// is cut in two on real monitors.
class TwoMonitors : public DesktopPlacement {
protected:
    void SetUp() override
    {
        DesktopPlacement::SetUp();
        if (IsSkipped())
            return;
        if (TestMonitors().size() != 2)
            GTEST_SKIP() << "a desktop of one monitor (QUORL_TEST_MONITORS=2 or split makes two)";
        ASSERT_EQ(QGuiApplication::screens().size(), TestMonitorsSplitTheOutput() ? 3 : 2)
            << "Qt sees each monitor as a screen";
    }

    // The monitor that holds `frame` wholly, or an empty rectangle.
    static QRect MonitorHolding(const QRect& frame)
    {
        for (const QRect& m : TestMonitors())
            if (m.contains(frame))
                return m;
        return QRect();
    }
};

TEST_F(TwoMonitors, AFirstStartOpensEveryWindowWhollyOnOneMonitor)
{
    const QRect main = Settled(Main());
    const QRect monitor = MonitorHolding(main);
    ASSERT_FALSE(monitor.isEmpty()) << "the main window opened at " << main << ", across the seam";
    // Centred there: its frame, which the window manager adds around it, aside. Qt 6.8
    // centres a new window a title bar or two higher than Qt 6.4 (47 px under openbox).
    EXPECT_LE(std::abs(main.center().x() - monitor.center().x()), 10) << main << " on " << monitor;
    EXPECT_LE(std::abs(main.center().y() - monitor.center().y()), 64) << main << " on " << monitor;
    for (const Tool& tool : kTools) {
        TForm* f = Open(tool);
        const QRect frame = Settled(f);
        EXPECT_FALSE(MonitorHolding(frame).isEmpty()) << tool.section << " opened at " << frame;
        Close(f);
    }
}

TEST_F(TwoMonitors, AWindowLeftOnAMonitorThatIsGoneOpensOnOneThatIsThere)
{
    // The main window and the combat window were left on the right monitor; the dice
    // roller has no place of its own and opens over the main window.
    program.Write(QStringLiteral("QUORL.INI"),
                  "[DM_FORM]\nPlaceShowCmd=1\nPlaceNormPosL=1500\nPlaceNormPosT=100\nPlaceNormPosR=2160\n"
                  "PlaceNormPosB=600\n[COMBAT_FORM]\nPlaceShowCmd=1\nPlaceNormPosL=1700\nPlaceNormPosT=300\n"
                  "PlaceNormPosR=2260\nPlaceNormPosB=750\n");
    const QRect right = TestMonitors().at(1);
    ASSERT_TRUE(right.contains(Settled(Main()))) << FrameOnScreen(Main()->winId());
    // Unplugged while the program runs.
    const qsizetype screens = QGuiApplication::screens().size();
    ASSERT_TRUE(TestDesktop()->RemoveMonitor(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::screens().size() == screens - 1; }, kSettleMs));
    const QRect left = TestMonitors().at(0);
    for (const Tool& tool : {kTools[4], kTools[2]}) {
        TForm* f = Open(tool);
        const QRect frame = Settled(f);
        EXPECT_TRUE(left.contains(frame)) << tool.section << " opened at " << frame << ", not on " << left;
        Close(f);
    }
}

} // namespace
