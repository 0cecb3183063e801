/*
 * Starts programs for the tests and waits for them with a time limit. CloseAndWait ends a running
 * program by SIGTERM, but first has WaitForTerminationHandler poll /proc until the program catches
 * that signal: before then SIGTERM would kill it outright, and the exit would not count as normal.
 */
#include "support/program_run.h"

#include <QFile>
#include <QProcess>
#include <QThread>
#include <csignal>

bool WaitForTerminationHandler(qint64 pid, int ms)
{
    const QString status = QStringLiteral("/proc/%1/status").arg(pid);
    for (int waited = 0; waited < ms; waited += 20) {
        QFile f(status);
        if (f.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : f.readAll().split('\n')) {
                if (line.startsWith("SigCgt:")) {
                    // A hexadecimal mask in which signal n has bit n-1: SIGTERM is 15, so bit 14,
                    // and a mask of 4000 matches.
                    const qulonglong mask = line.mid(7).trimmed().toULongLong(nullptr, 16);
                    if (mask & (1ull << (SIGTERM - 1)))
                        return true;
                }
            }
        }
        QThread::msleep(20);
    }
    return false;
}

bool CloseAndWait(QProcess& program)
{
    if (!program.waitForStarted(10000) || !WaitForTerminationHandler(program.processId(), 20000))
        return false;
    QThread::msleep(300); // let it come up, though a request at any moment is honoured
    ::kill(pid_t(program.processId()), SIGTERM);
    return program.waitForFinished(20000) && program.exitStatus() == QProcess::NormalExit
           && program.exitCode() == 0;
}

CommandResult RunCommand(const QString& program, const QStringList& arguments, int ms,
                         const QString& workingDirectory)
{
    return RunWithEnvironment(program, arguments, QProcessEnvironment::systemEnvironment(), ms, workingDirectory);
}

CommandResult RunWithEnvironment(const QString& program, const QStringList& arguments,
                                 const QProcessEnvironment& env, int ms, const QString& workingDirectory)
{
    QProcess p;
    p.setProcessEnvironment(env);
    if (!workingDirectory.isEmpty())
        p.setWorkingDirectory(workingDirectory);
    p.start(program, arguments);
    CommandResult r;
    // Failure to start, a timeout and a crash end here alike: exitCode keeps the default of
    // CommandResult, and the output so far is still collected below.
    if (!p.waitForFinished(ms) || p.exitStatus() != QProcess::NormalExit) {
        p.kill();
        p.waitForFinished(5000);
    } else {
        r.exitCode = p.exitCode();
    }
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}
