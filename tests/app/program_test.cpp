// The program as a user starts it: from its build folder, and from an installed one.
#include "support/program_run.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace {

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
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 1);
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("needs a display"))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("xvfb-run"))) << err.toStdString();
}

// Waits (bounded) until `path` exists.
bool WaitForFile(const QString& path, int ms)
{
    for (int waited = 0; waited < ms; waited += 50) {
        if (QFile::exists(path))
            return true;
        QThread::msleep(50);
    }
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

} // namespace
