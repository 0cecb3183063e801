#pragma once
// A private X desktop for tests that need a real window manager (frames, placement): an
// Xvfb server on a display it picks itself (-displayfd, so tests running side by side
// never collide) with one of the reparenting window managers Debian ships on it, each
// as its package configures it, in a home folder of its own. Both are children of the
// test process and end with it. Given a display (QUORL_TEST_DISPLAY, given_display.h),
// it starts only the window manager, there; the display's server is left running.
#include "support/desktop/given_display.h"

#include <QDeadlineTimer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QList>
#include <QTemporaryDir>
#include <memory>
#include <sys/types.h>

// The window managers the desktop tests run under: openbox, fluxbox, icewm, xfwm4,
// metacity, i3 (its windows floating) and awesome. The suite runs every desktop test under each (QUORL_TEST_WM names the one
// of a run; openbox when it is not set).
QStringList TestWindowManagers();
QString TestWindowManagerName();
// Whether the window manager of the run builds a new frame in steps the X server shows:
// the frame first at the window's own place and size, then with its borders, then with
// its title bar (awesome). Each step lies within the frame's last.
bool TestWindowManagerFramesInSteps();

// The monitors of the run's desktop: two of 1280 x 1024 side by side on one screen of
// 2560 x 1024 where QUORL_TEST_MONITORS says so, else none (one screen). "2": the left
// one takes the screen's output and is the primary one (as a card with two outputs
// shows them); "split": both are laid over the output, which stays a screen of its own
// across them and the primary one (as `xrandr --setmonitor ... none` makes them).
QList<QRect> TestMonitors();
bool TestMonitorsSplitTheOutput();

// Waits (at most `ms`) until a client of this process's user connects to the X server
// `display` (":N", as -displayfd named it) and finds there a screen of `size` (of any
// size where `size` is not valid): the server reached is the one started, and it takes
// clients. Returns what was not ready (empty once it is).
QString WaitUntilXServerAnswers(const QString& display, QSize size, int ms);

class PrivateXDesktop {
public:
    // Starts Xvfb (of `size`) and the window manager `wm` and waits (bounded) until the
    // window manager has taken the screen. Check Running(); WhyNotRunning() says why not.
    // With `monitors`, the screen is split into those RandR monitors: the first takes the
    // screen's output and is the primary one, or (`splitOutput`) all are laid over it.
    explicit PrivateXDesktop(const QString& wm = TestWindowManagerName(), QSize size = QSize(1280, 1024),
                             const QList<QRect>& monitors = {}, bool splitOutput = false);
    ~PrivateXDesktop();
    PrivateXDesktop(const PrivateXDesktop&) = delete;
    PrivateXDesktop& operator=(const PrivateXDesktop&) = delete;

    bool Running() const { return why_.isEmpty(); }
    const QString& WhyNotRunning() const { return why_; }
    // ":N", for DISPLAY.
    const QString& Display() const { return display_; }
    const QString& WindowManager() const { return wm_name_; }
    // Unplugs monitor `index` (of those it was made with) while everything runs.
    bool RemoveMonitor(int index);

private:
    bool Start();
    bool StartXvfb(const QString& xvfb, const QDeadlineTimer& deadline);
    bool UseGivenDisplay(const QString& given);
    void Stop();

    QString why_;
    QString display_;
    QString wm_name_;
    QSize size_;
    QList<QRect> monitors_;
    bool splitOutput_ = false;
    QTemporaryDir home_;
    pid_t xvfb_ = -1;
    pid_t wm_ = -1;
    pid_t bus_ = -1;
};

// The process-wide desktop the desktop tests run on (made by their main), or null.
PrivateXDesktop* TestDesktop();
void SetTestDesktop(PrivateXDesktop* desktop);

// In a desktop test: skips, saying why, where the private desktop could not start.
#define SKIP_WITHOUT_DESKTOP()                                                                  \
    do {                                                                                        \
        if (!TestDesktop() || !TestDesktop()->Running())                                        \
            GTEST_SKIP() << "no X server with " << TestWindowManagerName().toStdString() << ": " \
                         << (TestDesktop() ? TestDesktop()->WhyNotRunning().toStdString()       \
                                           : std::string("the desktop was not started"));       \
    } while (false)

// In a desktop test that starts X servers of its own beside the desktop's (of other
// sizes): skips, saying so, where the developer gave the tests one display.
#define SKIP_WITH_A_GIVEN_DISPLAY()                                                             \
    do {                                                                                        \
        if (!GivenTestDisplay().isEmpty())                                                      \
            GTEST_SKIP() << "starts X servers of its own beside the desktop's, and QUORL_TEST_DISPLAY=" \
                         << GivenTestDisplay().toStdString() << " gives the tests one display";  \
    } while (false)

// What the X server itself says about a top-level window `window` (a native window id)
// on this process's display (or `display`): where the window manager's frame around it is, or where
// the window is when nothing frames it. Empty when it is not mapped.
QRect FrameOnScreen(unsigned long window, const QString& display = QString());

// Moves and resizes a window as a user (or a pager) does, through the window manager:
// the frame's outer top-left corner to `framePos`, the window's own client area to
// `clientSize`. Returns at once; the window manager does it a little later.
void AskWindowManagerToMove(unsigned long window, QPoint framePos, QSize clientSize,
                            const QString& display = QString());

// The native id of a window on this process's display whose title is `title` (that of
// another program too), or 0 when there is none.
unsigned long FindWindowTitled(const QString& title, const QString& display = QString());

// Puts the pointer at `at` (root coordinates) of this process's display.
void MovePointer(QPoint at);

// The size of a window's own area (without the frame).
QSize ClientSize(unsigned long window, const QString& display = QString());

// Asks the window manager to add (or remove) the states `first` and `second` (such as
// "_NET_WM_STATE_MAXIMIZED_VERT") of a window, as its title bar's buttons do.
void AskWindowManagerForState(unsigned long window, bool add, const char* first, const char* second = nullptr);
void AskWindowManagerToMaximize(unsigned long window, bool maximize);
void AskWindowManagerToShade(unsigned long window, bool shade);

// Watches, from its own connection, every top-level window of a display (this process's,
// or `display`) from the moment it is made: where each was while it was mapped, as the X
// server told it. A window manager's frame is such a window, so this sees every place a
// user could have seen a window at.
class FrameWatch {
public:
    explicit FrameWatch(const QString& display = QString());
    ~FrameWatch();
    FrameWatch(const FrameWatch&) = delete;
    FrameWatch& operator=(const FrameWatch&) = delete;

    // The places (position and size) of the top-level window that holds `window` (its
    // frame, or the window itself where nothing frames it), in order, while it was mapped.
    QList<QRect> PlacesWhileMapped(unsigned long window);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Waits (bounded by `ms`) until a window manager started on `display` has taken its
// screen and frames a window mapped now: a window mapped before that is left unframed
// and never given the focus.
bool WaitForWindowManager(const QString& display, int ms);
