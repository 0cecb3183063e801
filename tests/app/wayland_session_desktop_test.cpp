// The program in a Wayland session, as on a Plasma or GNOME desktop: a Wayland compositor
// (weston, headless) beside an X server. The program runs on the X server, where the
// window manager lets it put its windows back where the user left them; with no X server
// at all it runs on Wayland itself.
#include "support/desktop/installed_program.h"
#include "support/desktop/x_desktop.h"
#include "support/program_run.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// One name for three uses that must agree: weston's argument, the file waited for in the runtime
// folder, and the program's WAYLAND_DISPLAY.
constexpr char kSocket[] = "quorl-test-wayland";

// A headless weston of the test's own, in a runtime folder of its own.
class Compositor {
public:
    // Never fails a test itself: each way of not starting leaves its reason in why_, and the tests
    // skip with that text.
    Compositor()
    {
        const QString weston = QStandardPaths::findExecutable(QStringLiteral("weston"));
        if (weston.isEmpty()) {
            why_ = "weston is not installed (Debian package weston; scripts/setup.sh test installs it)";
            return;
        }
        if (!runtime_.isValid()) {
            why_ = "no runtime folder for weston";
            return;
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Weston makes its socket in this folder, so a compositor the user already runs cannot
        // clash with it.
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        // Without these two, weston has no pointer to the session the tests were started from.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.start(weston, {QStringLiteral("--backend=headless-backend.so"),
                                QStringLiteral("--socket=%1").arg(QLatin1String(kSocket)),
                                QStringLiteral("--idle-time=0")});
        // The wait ends early in two cases, the socket appearing or weston ending, so a weston
        // that refuses its arguments does not cost the full 20 seconds.
        const bool up = QTest::qWaitFor(
            [&] { return QFile::exists(runtime_.filePath(QLatin1String(kSocket))) || process_.state() == QProcess::NotRunning; },
            20000);
        // The socket is looked for again because a weston that has ended also makes the wait
        // succeed.
        if (!up || !QFile::exists(runtime_.filePath(QLatin1String(kSocket))))
            why_ = "weston's headless back end did not start";
    }
    ~Compositor()
    {
        // Asks first and kills only after 5 seconds. When weston was never started these calls
        // have no process to act on and return at once.
        process_.terminate();
        if (!process_.waitForFinished(5000))
            process_.kill();
        process_.waitForFinished(5000);
    }
    bool Running() const { return why_.empty(); }
    const std::string& WhyNot() const { return why_; }
    QString RuntimeFolder() const { return runtime_.path(); }

private:
    // Declared before process_ and so destroyed after it: the folder is removed only once weston
    // has been dealt with.
    QTemporaryDir runtime_;
    QProcess process_;
    std::string why_;
};

// The program's environment in a Wayland session: what a desktop session sets, and not
// the tests' own platform.
QProcessEnvironment Session(const Compositor& wayland)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With this set, the program would be forced onto the tests' platform and its own choice would
    // go untested.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), wayland.RuntimeFolder());
    // A name without a path is looked up in XDG_RUNTIME_DIR, so this and the line before belong
    // together. DISPLAY stays as inherited; each test sets or removes it afterwards.
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), QLatin1String(kSocket));
    return env;
}

TEST(WaylandSession, TheMainWindowOpensAtItsStoredPlaceThroughTheXServer)
{
    SKIP_WITHOUT_DESKTOP();
    const Compositor wayland;
    if (!wayland.Running())
        GTEST_SKIP() << wayland.WhyNot();
    const InstalledProgram quorl;
    ASSERT_TRUE(quorl.Installed());
    // An odd place and size, so that a window put somewhere by default is unlikely to match it.
    const QRect stored(210, 160, 700, 500);
    ASSERT_TRUE(quorl.StoreMainPlace(stored));

    QProcessEnvironment env = Session(wayland);
    env.insert(QStringLiteral("DISPLAY"), TestDesktop()->Display());
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(quorl.Program(), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    // Looks on the X server only, so a program that chose Wayland shows up here as having no main
    // window.
    const auto [window, frame] = SettledMainWindow(TestDesktop()->Display());
    EXPECT_EQ(frame, stored) << (window ? "the main window is on the X server" : "no main window on the X server")
                             << (program.state() == QProcess::NotRunning ? " (the program ended)" : "");
    // The settings are read after this, once the program has ended and can write no more.
    EXPECT_TRUE(CloseAndWait(program));
    const QByteArray saved = quorl.Settings();
    EXPECT_TRUE(saved.contains(MainPlaceText(stored))) << saved.toStdString();
}

TEST(WaylandSession, WithoutAnXServerItRunsOnWaylandItself)
{
    SKIP_WITHOUT_DESKTOP();
    const Compositor wayland;
    if (!wayland.Running())
        GTEST_SKIP() << wayland.WhyNot();
    // Qt loads its platforms as plugins at run time; without this file the program could not start
    // on Wayland, which says nothing about the program.
    const QString plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms/libqwayland-generic.so");
    if (!QFile::exists(plugin))
        GTEST_SKIP() << "Qt's Wayland platform is not installed (Debian package qt6-wayland)";
    const InstalledProgram quorl;
    ASSERT_TRUE(quorl.Installed());

    QProcessEnvironment env = Session(wayland);
    // With no X server named, only the Wayland socket is left to connect to.
    env.remove(QStringLiteral("DISPLAY"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(quorl.Program(), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    // Until a program has installed its handler, a termination signal ends it on the spot, with no
    // chance to save. Waiting here keeps the close below from coming too early.
    ASSERT_TRUE(WaitForTerminationHandler(program.processId(), 20000));
    QTest::qWait(500); // up and showing its window
    EXPECT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
    EXPECT_TRUE(CloseAndWait(program)) << program.readAllStandardError().toStdString();
    const QByteArray saved = quorl.Settings();
    // The window's place cannot be compared as in the test above, as Wayland does not tell a
    // program where its windows are; the sections being there shows that it saved.
    EXPECT_TRUE(saved.contains("[MAIN]") && saved.contains("[DM_FORM]")) << saved.toStdString();
}

// DISPLAY naming an X server that is gone (a stale variable in a Wayland session): the
// program runs on the compositor that answers, instead of Qt's abort on the dead server.
TEST(WaylandSession, WithAnXServerThatIsGoneItRunsOnWayland)
{
    SKIP_WITHOUT_DESKTOP();
    const Compositor wayland;
    if (!wayland.Running())
        GTEST_SKIP() << wayland.WhyNot();
    const QString plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms/libqwayland-generic.so");
    if (!QFile::exists(plugin))
        GTEST_SKIP() << "Qt's Wayland platform is not installed (Debian package qt6-wayland)";
    const InstalledProgram quorl;
    ASSERT_TRUE(quorl.Installed());

    QProcessEnvironment env = Session(wayland);
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":987"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(quorl.Program(), {});
    EXPECT_TRUE(CloseAndWait(program)) << program.readAllStandardError().toStdString();
    const QByteArray saved = quorl.Settings();
    EXPECT_TRUE(saved.contains("[MAIN]") && saved.contains("[DM_FORM]")) << saved.toStdString();
}

} // namespace
