// The program in a Wayland session, as on a Plasma or GNOME desktop: a Wayland compositor
// (weston, headless) beside an X server. The program runs on the X server, where the
// window manager lets it put its windows back where the user left them; with no X server
// at all it runs on Wayland itself.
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

constexpr char kSocket[] = "quorl-test-wayland";

// A headless weston of the test's own, in a runtime folder of its own.
class Compositor {
public:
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
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.start(weston, {QStringLiteral("--backend=headless-backend.so"),
                                QStringLiteral("--socket=%1").arg(QLatin1String(kSocket)),
                                QStringLiteral("--idle-time=0")});
        const bool up = QTest::qWaitFor(
            [&] { return QFile::exists(runtime_.filePath(QLatin1String(kSocket))) || process_.state() == QProcess::NotRunning; },
            20000);
        if (!up || !QFile::exists(runtime_.filePath(QLatin1String(kSocket))))
            why_ = "weston's headless back end did not start";
    }
    ~Compositor()
    {
        process_.terminate();
        if (!process_.waitForFinished(5000))
            process_.kill();
        process_.waitForFinished(5000);
    }
    bool Running() const { return why_.empty(); }
    const std::string& WhyNot() const { return why_; }
    QString RuntimeFolder() const { return runtime_.path(); }

private:
    QTemporaryDir runtime_;
    QProcess process_;
    std::string why_;
};

// The program installed into a folder of its own, where it keeps its settings.
class InstalledProgram {
public:
    InstalledProgram()
    {
        const CommandResult r = RunCommand(QStringLiteral(QUORL_CMAKE), {QStringLiteral("--install"), QStringLiteral(QUORL_BUILD_DIR),
                                                                          QStringLiteral("--prefix"), prefix_.path()});
        installed_ = r.exitCode == 0;
    }
    bool Installed() const { return installed_; }
    QString Program() const { return prefix_.filePath(QStringLiteral("quorl")); }
    QString Ini() const { return prefix_.filePath(QStringLiteral("QUORL.INI")); }

private:
    QTemporaryDir prefix_;
    bool installed_ = false;
};

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The program's environment in a Wayland session: what a desktop session sets, and not
// the tests' own platform.
QProcessEnvironment Session(const Compositor& wayland)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), wayland.RuntimeFolder());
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
    QFile ini(quorl.Ini());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[DM_FORM]\r\nPlaceFlags=0\r\nPlaceShowCmd=1\r\nPlaceNormPosL=210\r\nPlaceNormPosT=160\r\n"
              "PlaceNormPosR=910\r\nPlaceNormPosB=660\r\n");
    ini.close();

    QProcessEnvironment env = Session(wayland);
    env.insert(QStringLiteral("DISPLAY"), TestDesktop()->Display());
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(quorl.Program(), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    unsigned long window = 0;
    QRect frame;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            window = window ? window : FindWindowTitled(QStringLiteral("Quorl for Windows 1.2"));
            frame = window ? FrameOnScreen(window) : QRect();
            return frame == QRect(210, 160, 700, 500);
        },
        20000))
        << (window ? "the main window opened on the X server at " : "no main window on the X server ") << frame
        << (program.state() == QProcess::NotRunning ? " (the program ended)" : "");
    EXPECT_TRUE(CloseAndWait(program));
    const QByteArray saved = ReadAll(quorl.Ini());
    EXPECT_TRUE(saved.contains("PlaceNormPosL=210\r\nPlaceNormPosT=160\r\nPlaceNormPosR=910\r\nPlaceNormPosB=660"))
        << saved.toStdString();
}

TEST(WaylandSession, WithoutAnXServerItRunsOnWaylandItself)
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
    env.remove(QStringLiteral("DISPLAY"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(quorl.Program(), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(WaitForTerminationHandler(program.processId(), 20000));
    QTest::qWait(500); // up and showing its window
    EXPECT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
    EXPECT_TRUE(CloseAndWait(program));
    const QByteArray saved = ReadAll(quorl.Ini());
    EXPECT_TRUE(saved.contains("[MAIN]") && saved.contains("[DM_FORM]")) << saved.toStdString();
}

} // namespace
