// A logout at any moment: the real program on a private X server with a window manager
// gets SIGTERM, SIGINT or SIGHUP while it waits for a lock that a real flock holds, with
// the refusal box open, with a tool window open, while it waits for a print server that
// stopped answering, and in its final save under a held lock. Each time it ends, on its
// own and normally, while whoever holds the lock still holds it.
#if QUORL_TEST_X11
#include "support/cups_server.h"
#include "support/desktop/installed_program.h"
#include "support/desktop/x_desktop.h"
#include "support/program_run.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

// After Qt: Xlib defines macros (None, Bool, Status) that Qt's headers use as names.
#include <X11/Xlib.h>

namespace {

// Far beyond the program's own bound (two seconds), for a sanitizer build on a busy
// machine: only a program that does not end on its own reaches it.
constexpr int kGenerousMs = 20000;
constexpr int kComeUpMs = 30000;

// A click as the X server delivers it, on the program's own window at `at` (its client
// area's pixels).
void ClickAt(const QString& display, unsigned long window, QPoint at)
{
    ::Display* dpy = XOpenDisplay(display.toLatin1().constData());
    if (!dpy)
        return;
    for (const int type : {ButtonPress, ButtonRelease}) {
        XEvent e {};
        e.xbutton.type = type;
        e.xbutton.display = dpy;
        e.xbutton.window = window;
        e.xbutton.root = DefaultRootWindow(dpy);
        e.xbutton.x = at.x();
        e.xbutton.y = at.y();
        e.xbutton.button = Button1;
        e.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
        e.xbutton.same_screen = True;
        XSendEvent(dpy, window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &e);
        XSync(dpy, False);
    }
    XCloseDisplay(dpy);
}

// The window manager's close request, as a click on the frame's close box sends it.
void AskToClose(const QString& display, unsigned long window)
{
    ::Display* dpy = XOpenDisplay(display.toLatin1().constData());
    if (!dpy)
        return;
    XEvent e {};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, window, False, NoEventMask, &e);
    XSync(dpy, False);
    XCloseDisplay(dpy);
}

// A real other program holding the settings file's lock (flock(1)) until it is ended.
class HeldLock {
public:
    explicit HeldLock(const QString& file)
    {
        holder_.start(QStringLiteral("flock"), {QStringLiteral("-x"), file, QStringLiteral("sleep"), QStringLiteral("120")});
        held_ = holder_.waitForStarted(10000);
    }
    ~HeldLock()
    {
        holder_.kill();
        holder_.waitForFinished(5000);
    }
    bool Held() const { return held_ && holder_.state() == QProcess::Running; }

private:
    QProcess holder_;
    bool held_ = false;
};

enum class Moment { LockedAtStart, RefusalBoxOpen, ToolWindowOpen, PrintServerStalled, PrintStalled, FinalSaveLocked };

struct LogoutCase {
    const char* name;
    Moment moment;
    int signal;
};

void PrintTo(const LogoutCase& c, std::ostream* os) { *os << c.name; }

class Logout : public ::testing::TestWithParam<LogoutCase> {
protected:
    void SetUp() override
    {
        // A window that goes while the test looks for another (the main window closing)
        // is no failure of the test.
        XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
        desktop_ = std::make_unique<PrivateXDesktop>(QStringLiteral("openbox"));
        if (!desktop_->Running())
            GTEST_SKIP() << "no X server with openbox: " << desktop_->WhyNotRunning().toStdString();
        ASSERT_TRUE(home_.isValid());
        ASSERT_TRUE(quorl_.Installed());
    }

    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("DISPLAY"), desktop_->Display());
        env.insert(QStringLiteral("HOME"), home_.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home_.path());
        // Nor the user's session bus: nothing on it belongs to the private desktop.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/dev/null/quorl-tests-have-no-session-bus"));
        return env;
    }

    unsigned long WaitForWindow(const QString& title)
    {
        unsigned long window = 0;
        (void)QTest::qWaitFor([&] { return (window = FindWindowTitled(title, desktop_->Display())) != 0; }, kComeUpMs);
        return window;
    }

    // Clicks `window` at `at` until a window titled `title` comes (0: none did). A window
    // that is up may not take clicks yet, however long a loaded machine takes to get
    // there; a click after the tool opened goes to a window the tool blocks.
    unsigned long ClickUntilWindow(unsigned long window, QPoint at, const QString& title)
    {
        QElapsedTimer waited;
        waited.start();
        do {
            ClickAt(desktop_->Display(), window, at);
            unsigned long opened = 0;
            if (QTest::qWaitFor([&] { return (opened = FindWindowTitled(title, desktop_->Display())) != 0; }, 2000))
                return opened;
        } while (waited.elapsed() < kComeUpMs);
        return 0;
    }

    std::unique_ptr<PrivateXDesktop> desktop_;
    QTemporaryDir home_;
    InstalledProgram quorl_;
};

TEST_P(Logout, EndsTheProgramOnItsOwnAndNormally)
{
    const LogoutCase& c = GetParam();
    const QString display = desktop_->Display();
    std::unique_ptr<HeldLock> lock;
    std::unique_ptr<PrivateCupsServer> cups;
    std::unique_ptr<ScopedCupsClient> client;
    {
        QFile ini(quorl_.Ini());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[MAIN]\nKEPT=yes\n");
    }
    if (c.moment == Moment::LockedAtStart) {
        lock = std::make_unique<HeldLock>(quorl_.Ini());
        ASSERT_TRUE(lock->Held());
    }
    if (c.moment == Moment::RefusalBoxOpen) {
        // Read-only for everyone: refused to root as well.
        ASSERT_EQ(::chmod(QFile::encodeName(quorl_.Ini()).constData(), 0444), 0);
    }
    if (c.moment == Moment::PrintServerStalled || c.moment == Moment::PrintStalled) {
        cups = std::make_unique<PrivateCupsServer>();
        if (!cups->Running()) {
            GTEST_SKIP() << "no private CUPS server: " << cups->WhyNotRunning().toStdString();
        }
        client = std::make_unique<ScopedCupsClient>(*cups);
    }

    QProcess program;
    program.setProcessEnvironment(Environment());
    program.start(quorl_.Program(), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(WaitForTerminationHandler(program.processId(), kComeUpMs));

    switch (c.moment) {
    case Moment::LockedAtStart:
        // The start reads the file, whose lock it waits for now.
        QThread::msleep(300);
        break;
    case Moment::RefusalBoxOpen: {
        const unsigned long main = WaitForWindow(MainWindowTitle());
        ASSERT_NE(main, 0u);
        AskToClose(display, main);
        ASSERT_NE(WaitForWindow(QStringLiteral("Quorl 1.2 for Windows")), 0u) << "no refusal box";
        break;
    }
    case Moment::ToolWindowOpen: {
        const unsigned long main = WaitForWindow(MainWindowTitle());
        ASSERT_NE(main, 0u);
        // The dice roller's icon button.
        ASSERT_NE(ClickUntilWindow(main, QPoint(82 + 17, 7 + 17), QStringLiteral("Quorl : Dice Roller")), 0u)
            << "the dice roller did not open";
        break;
    }
    case Moment::PrintServerStalled: {
        const unsigned long main = WaitForWindow(MainWindowTitle());
        ASSERT_NE(main, 0u);
        // The NPC generator's icon button.
        const unsigned long npc = ClickUntilWindow(main, QPoint(119 + 17, 7 + 17), QStringLiteral("Quorl : NPC Generator"));
        ASSERT_NE(npc, 0u) << "the NPC generator did not open";
        QThread::msleep(500);
        ASSERT_TRUE(cups->Pause());
        ClickAt(display, npc, QPoint(542 + 47, 190 + 18)); // SETUP: the program asks the server
        QThread::msleep(500);
        break;
    }
    case Moment::PrintStalled: {
        // PRINT: the window waits for the server's answer, on a thread that the end of the
        // program does not wait for.
        const unsigned long main = WaitForWindow(MainWindowTitle());
        ASSERT_NE(main, 0u);
        const unsigned long npc = ClickUntilWindow(main, QPoint(119 + 17, 7 + 17), QStringLiteral("Quorl : NPC Generator"));
        ASSERT_NE(npc, 0u) << "the NPC generator did not open";
        QThread::msleep(500);
        ASSERT_TRUE(cups->Pause());
        ClickAt(display, npc, QPoint(542 + 47, 234 + 18));
        QThread::msleep(500);
        break;
    }
    case Moment::FinalSaveLocked:
        ASSERT_NE(WaitForWindow(MainWindowTitle()), 0u);
        lock = std::make_unique<HeldLock>(quorl_.Ini());
        ASSERT_TRUE(lock->Held());
        QThread::msleep(200);
        break;
    }

    ASSERT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
    ::kill(pid_t(program.processId()), c.signal);
    const bool ended = program.waitForFinished(kGenerousMs);
    if (!ended) {
        program.kill();
        program.waitForFinished(5000);
    }
    const std::string err = program.readAllStandardError().toStdString();
    ASSERT_TRUE(ended) << "the program did not end:\n" << err;
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << err;
    EXPECT_EQ(program.exitCode(), 0) << err;
    // It gave up the lock wait: whoever holds the lock still holds it.
    if (lock) {
        EXPECT_TRUE(lock->Held());
    }
    if (cups)
        cups->Resume();

    const QByteArray saved = quorl_.Settings();
    EXPECT_TRUE(saved.startsWith("[MAIN]\nKEPT=yes\n")) << saved.toStdString();
    switch (c.moment) {
    case Moment::LockedAtStart:
    case Moment::FinalSaveLocked:
    case Moment::RefusalBoxOpen:
        // Nothing could be written; it says so instead of waiting for an answer.
        EXPECT_EQ(saved, "[MAIN]\nKEPT=yes\n");
        EXPECT_NE(err.find("Unable to write to"), std::string::npos) << err;
        break;
    case Moment::ToolWindowOpen:
        // What it could write, it wrote: the tool's settings and place, and the main window's.
        EXPECT_TRUE(saved.contains("[DICE_FORM]")) << saved.toStdString();
        EXPECT_TRUE(saved.contains("[DM_FORM]")) << saved.toStdString();
        break;
    case Moment::PrintServerStalled:
    case Moment::PrintStalled:
        EXPECT_TRUE(saved.contains("[NPC_FORM]")) << saved.toStdString();
        EXPECT_TRUE(saved.contains("[DM_FORM]")) << saved.toStdString();
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Moments, Logout,
    ::testing::Values(LogoutCase{"TermWhileTheStartWaitsForALock", Moment::LockedAtStart, SIGTERM},
                      LogoutCase{"HangUpWhileTheStartWaitsForALock", Moment::LockedAtStart, SIGHUP},
                      LogoutCase{"TermWithTheRefusalBoxOpen", Moment::RefusalBoxOpen, SIGTERM},
                      LogoutCase{"InterruptWithTheRefusalBoxOpen", Moment::RefusalBoxOpen, SIGINT},
                      LogoutCase{"TermWithAToolWindowOpen", Moment::ToolWindowOpen, SIGTERM},
                      LogoutCase{"HangUpWithAToolWindowOpen", Moment::ToolWindowOpen, SIGHUP},
                      LogoutCase{"TermWhileThePrintServerDoesNotAnswer", Moment::PrintServerStalled, SIGTERM},
                      LogoutCase{"TermWhileAPrintWaitsForTheServer", Moment::PrintStalled, SIGTERM},
                      LogoutCase{"TermInTheFinalSaveUnderAHeldLock", Moment::FinalSaveLocked, SIGTERM},
                      LogoutCase{"InterruptInTheFinalSaveUnderAHeldLock", Moment::FinalSaveLocked, SIGINT}),
    [](const ::testing::TestParamInfo<LogoutCase>& info) { return std::string(info.param.name); });

} // namespace
#endif
