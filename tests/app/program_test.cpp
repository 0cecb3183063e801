// The program as a user starts it: from its build folder, and from an installed one.
#include "support/program_run.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {

// The platform name is removed along with the two displays. If the tests themselves run with an
// offscreen platform set, the program would inherit it and start without needing a display.
QProcessEnvironment WithoutDisplay()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    return env;
}

TEST(Program, WithoutADisplayItSaysHowToGetOneAndStops)
{
    QProcess p;
    p.setProcessEnvironment(WithoutDisplay());
    p.start(QStringLiteral(QUORL_PROGRAM), {});
    // The program has to end by itself. The time limit keeps a program that hangs from holding up
    // the whole test run.
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 1);
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("needs a display"))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("xvfb-run"))) << err.toStdString();
}

// Waits (bounded) until `path` exists.
bool WaitForFile(const QString& path, int ms)
{
    // Looks every 50 ms, so a limit of 2000 allows 40 looks.
    for (int waited = 0; waited < ms; waited += 50) {
        if (QFile::exists(path))
            return true;
        QThread::msleep(50);
    }
    // One last look covers a file that appeared during the final sleep, and it is the only look
    // when the limit is zero.
    return QFile::exists(path);
}

TEST(Program, AnInstalledFolderRunsAndKeepsItsSettingsBesideTheProgram)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    QProcess install;
    install.start(QStringLiteral(QUORL_CMAKE),
                  {QStringLiteral("--install"), QStringLiteral(QUORL_BUILD_DIR), QStringLiteral("--prefix"), prefix.path()});
    ASSERT_TRUE(install.waitForFinished(60000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    for (const char* name : {"quorl", "quorl_desktop.so", "MNAMES.DTA", "FNAMES.DTA", "quorl.svg", "quorl.desktop",
                             "quorl-completion.bash"})
        EXPECT_TRUE(QFile::exists(prefix.filePath(QString::fromLatin1(name)))) << name;
    QFile desktop(prefix.filePath(QStringLiteral("quorl.desktop")));
    ASSERT_TRUE(desktop.open(QIODevice::ReadOnly));
    EXPECT_TRUE(desktop.readAll().contains(("Exec=\"" + prefix.path() + "/quorl\"").toUtf8()));

    // Started from elsewhere, it still finds its folder; a termination request closes it
    // the way its close button does, so the settings land beside the program.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(QDir::tempPath());
    program.start(prefix.filePath(QStringLiteral("quorl")), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(WaitForTerminationHandler(program.processId(), 20000)) << program.readAllStandardError().toStdString();
    QThread::msleep(300); // let it come up, though a request at any moment is honoured
    ::kill(pid_t(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    ASSERT_TRUE(WaitForFile(prefix.filePath(QStringLiteral("QUORL.INI")), 2000));
    QFile ini(prefix.filePath(QStringLiteral("QUORL.INI")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray text = ini.readAll();
    EXPECT_TRUE(text.contains("[MAIN]")) << text.toStdString();
    EXPECT_TRUE(text.contains("LASTRUN=")) << text.toStdString();
    EXPECT_TRUE(text.contains("[DM_FORM]")) << text.toStdString();
}

// Most runs never print: a start and an end of the windows load nothing of the print
// server's library, neither ours (which asks it first when printing) nor Qt's (its
// print plugin).
TEST(Program, TheWindowsLoadNoPrintServerLibraryUntilTheyPrint)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    QProcess install;
    install.start(QStringLiteral(QUORL_CMAKE),
                  {QStringLiteral("--install"), QStringLiteral(QUORL_BUILD_DIR), QStringLiteral("--prefix"), prefix.path()});
    ASSERT_TRUE(install.waitForFinished(60000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(prefix.filePath(QStringLiteral("quorl")), {});
    ASSERT_TRUE(CloseAndWait(program));
    const QByteArray loaded = program.readAllStandardError();
    ASSERT_TRUE(loaded.contains("libQt6Widgets.so")) << "no list of loaded files";
    for (const char* library : {"libcups.so", "libcupsprintersupport.so"})
        EXPECT_FALSE(loaded.contains(library)) << library;
}

// A display that cannot be opened is no display: the same message and exit status as
// none at all, never an abort; a Wayland compositor that answers would be used instead.
struct DisplayCase {
    const char* name;
    const char* display;
    const char* wayland;  // WAYLAND_DISPLAY, or nullptr
    const char* platform; // QT_QPA_PLATFORM, or nullptr
};

void PrintTo(const DisplayCase& c, std::ostream* os) { *os << c.name; }

class DisplayGone : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(DisplayGone, SaysItNeedsADisplayAndStops)
{
    const DisplayCase& c = GetParam();
    QTemporaryDir runtime;
    QProcessEnvironment env = WithoutDisplay();
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(c.display));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    if (c.wayland)
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), QString::fromLatin1(c.wayland));
    if (c.platform)
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(c.platform));
    const CommandResult r = RunWithEnvironment(QStringLiteral(QUORL_PROGRAM), {}, env, 20000);
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("needs a display")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("xvfb-run")) << r.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayGone,
    ::testing::Values(DisplayCase{"NoServerThere", ":987", nullptr, nullptr},
                      DisplayCase{"NoServerAndNoCompositor", ":987", "wayland-gone", nullptr},
                      DisplayCase{"OnlyACompositorThatIsGone", "", "wayland-gone", nullptr},
                      DisplayCase{"NoServerForTheNamedX11", ":987", nullptr, "xcb"}),
    [](const ::testing::TestParamInfo<DisplayCase>& info) { return std::string(info.param.name); });

// Where /proc is missing (some chroots and sandboxes; here a mount namespace with an empty
// file system over /proc), the program finds its folder from how it was started, and
// opens its module by that absolute path only: a module planted where a relative
// "../lib/quorl/" would lead from the current folder is never loaded. Started so
// that its folder cannot be found, it refuses, saying so.
struct WithoutProcCase {
    const char* name;
    const char* command; // bash: $QUORL is the installed program, "$@" its arguments
    bool path;           // the installed folder on PATH
    int exitCode;
};

void PrintTo(const WithoutProcCase& c, std::ostream* os) { *os << c.name; }

class WithoutProc : public ::testing::TestWithParam<WithoutProcCase> {};

TEST_P(WithoutProc, TheModuleIsOnlyTheProgramsOwn)
{
#ifdef QUORL_TEST_SANITIZED
    GTEST_SKIP() << "a sanitized program reads /proc/self/maps at its start";
#endif
    const WithoutProcCase& c = GetParam();
    if (::geteuid() != 0)
        GTEST_SKIP() << "a mount namespace needs root";
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QString prefix = base.filePath("installed");
    const CommandResult install = RunCommand(QStringLiteral(QUORL_CMAKE),
                                             {QStringLiteral("--install"), QStringLiteral(QUORL_BUILD_DIR),
                                              QStringLiteral("--prefix"), prefix});
    ASSERT_EQ(install.exitCode, 0) << install.err.toStdString();
    // The planted copy where ../lib/quorl/ leads from the current folder: a program that
    // lost its folder would look there.
    ASSERT_TRUE(QDir(base.path()).mkpath("run"));
    ASSERT_TRUE(QDir(base.path()).mkpath("lib/quorl"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUORL_PLANTED_MODULE), base.filePath("lib/quorl/quorl_desktop.so")));
    const QString mark = base.filePath("planted-module-ran");
    const QString pdf = base.filePath("sheet.pdf");

    QProcessEnvironment env = WithoutDisplay();
    env.insert(QStringLiteral("QUORL_PLANTED_MARK"), mark);
    env.insert(QStringLiteral("QUORL"), prefix + QStringLiteral("/quorl"));
    env.insert(QStringLiteral("HOME"), base.path());
    env.insert(QStringLiteral("PATH"), (c.path ? prefix + u':' : QString()) + QStringLiteral("/usr/bin:/bin"));
    const QString script = QStringLiteral("mount -t tmpfs none /proc || exit 99\n") + QString::fromLatin1(c.command);
    const CommandResult r = RunWithEnvironment(
        QStringLiteral("unshare"),
        {QStringLiteral("-m"), QStringLiteral("bash"), QStringLiteral("-c"), script, QStringLiteral("quorl"),
         QStringLiteral("npc"), QStringLiteral("--pdf"), pdf},
        env, 60000, base.filePath("run"));
    if (r.exitCode == 99 || (r.exitCode != 0 && r.err.contains("unshare")))
        GTEST_SKIP() << "no mount namespace here: " << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(mark)) << "the planted module was loaded";
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
    if (c.exitCode == 0) {
        EXPECT_TRUE(QFile::exists(pdf)) << r.err.toStdString();
    } else {
        EXPECT_TRUE(r.err.contains("cannot find the program's own folder")) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(pdf));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WithoutProc,
    ::testing::Values(WithoutProcCase{"StartedByItsPath", "exec \"$QUORL\" \"$@\"", false, 0},
                      WithoutProcCase{"StartedFromPath", "exec -a quorl \"$QUORL\" \"$@\"", true, 0},
                      WithoutProcCase{"StartedByANameNotOnPath", "exec -a quorl \"$QUORL\" \"$@\"", false, 1}),
    [](const ::testing::TestParamInfo<WithoutProcCase>& info) { return std::string(info.param.name); });

// A program folder whose name is no UTF-8 (file names are bytes): installed there, the
// program finds its name files and its module, and keeps its settings beside itself.
// Qt's own process calls would change the name, so the shell makes it from its escape.
class OddProgramFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(base.isValid());
        env.insert(QStringLiteral("QUORL_ODD"), base.path() + QStringLiteral("/prog\\351"));
        env.insert(QStringLiteral("HOME"), base.path());
        const CommandResult r = Shell(QStringLiteral("exec \"$0\" --install \"$1\" --prefix \"$(printf \"$QUORL_ODD\")\""),
                                      {QStringLiteral(QUORL_CMAKE), QStringLiteral(QUORL_BUILD_DIR)});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    }
    void TearDown() override { Shell(QStringLiteral("rm -rf -- \"$(printf \"$QUORL_ODD\")\""), {}); }

    CommandResult Shell(const QString& script, const QStringList& arguments)
    {
        return RunWithEnvironment(QStringLiteral("bash"), QStringList{QStringLiteral("-c"), script} + arguments, env,
                                  60000, base.path());
    }

    QTemporaryDir base;
    QProcessEnvironment env = WithoutDisplay();
};

TEST_F(OddProgramFolder, ItsNameFilesAndItsModuleAreFound)
{
    const CommandResult names
        = Shell(QStringLiteral("exec \"$(printf \"$QUORL_ODD\")/quorl\" npc --count 3 --format csv"), {});
    EXPECT_EQ(names.exitCode, 0) << names.err.toStdString();
    EXPECT_FALSE(names.out.contains("ERROR")) << names.out.toStdString();
    EXPECT_EQ(names.out.count('\n'), 4) << names.out.toStdString();
    const QString pdf = base.filePath(QStringLiteral("sheet.pdf"));
    const CommandResult sheets = Shell(QStringLiteral("exec \"$(printf \"$QUORL_ODD\")/quorl\" npc --pdf \"$0\""), {pdf});
    EXPECT_EQ(sheets.exitCode, 0) << sheets.err.toStdString();
    EXPECT_TRUE(QFile::exists(pdf)) << sheets.err.toStdString();
}

TEST_F(OddProgramFolder, TheWindowsKeepTheirSettingsBesideTheProgram)
{
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(base.path());
    program.start(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("exec \"$(printf \"$QUORL_ODD\")/quorl\"")});
    EXPECT_TRUE(CloseAndWait(program)) << program.readAllStandardError().toStdString();
    const CommandResult saved = Shell(QStringLiteral("cat -- \"$(printf \"$QUORL_ODD\")/QUORL.INI\""), {});
    EXPECT_TRUE(saved.out.contains("[DM_FORM]")) << saved.out.toStdString() << saved.err.toStdString();
}

} // namespace
