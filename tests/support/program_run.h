#pragma once
// Starting the built or installed program as a user does, and closing it again.
#include <QByteArray>
#include <QString>
#include <QStringList>

class QProcess;
class QProcessEnvironment;

// Waits (bounded) until the process has its handler for SIGTERM in place.
bool WaitForTerminationHandler(qint64 pid, int ms);

// Asks a started program to end as its main window's close button does (a SIGTERM once
// it listens for one) and waits for it. True when it ended normally with exit code 0.
bool CloseAndWait(QProcess& program);

struct CommandResult {
    int exitCode = -1; // -1: it did not start or did not end in time
    QByteArray out;
    QByteArray err;
};

// Runs a command to its end, waiting at most `ms`; with this process's environment, or
// with `env`.
CommandResult RunCommand(const QString& program, const QStringList& arguments, int ms = 120000,
                         const QString& workingDirectory = QString());
CommandResult RunWithEnvironment(const QString& program, const QStringList& arguments,
                                 const QProcessEnvironment& env, int ms,
                                 const QString& workingDirectory = QString());
