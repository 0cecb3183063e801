#pragma once
// The command line: "quorl roll", "quorl npc", "quorl monsters", --help and --version.
// It needs no display and loads no toolkit beyond QtCore, except to make sheets.
#include "cli/sheet_job.h"

#include <QByteArrayView>
#include <QStringList>

// Where a command writes.
class TCommandStreams {
public:
    virtual ~TCommandStreams() = default;
    // False when the bytes could not all be written (a closed pipe or descriptor).
    virtual bool Out(QByteArrayView bytes) = 0;
    virtual void Err(QByteArrayView bytes) = 0;
    // Why the last Out failed.
    virtual QString OutFailure() const { return QString(); }
    // True when the last Out failed because its reader has gone (a closed pipe): the
    // command then ends quietly, as other tools do.
    virtual bool OutClosed() const { return false; }
    // The whole of standard input, read to its end; false with `why` set when it
    // cannot be read.
    virtual bool In(QByteArray* all, QString* why)
    {
        Q_UNUSED(all);
        *why = QStringLiteral("cannot be read");
        return false;
    }
};

// The process's standard output and error, written through without buffering.
class TStandardStreams : public TCommandStreams {
public:
    // Holds the three standard descriptors open: one that was closed gets a stand-in
    // that refuses writes, so no file this process opens can take its place.
    TStandardStreams();
    bool Out(QByteArrayView bytes) override;
    void Err(QByteArrayView bytes) override;
    QString OutFailure() const override { return failure_; }
    bool OutClosed() const override { return closed_; }
    bool In(QByteArray* all, QString* why) override;

private:
    QString failure_;
    bool closed_ = false;
};

// True when the arguments ask for the command line rather than the windows: any
// argument but the window system's own ("-platform offscreen", "-style fusion" ...).
bool WantsCommandLine(const QStringList& arguments);

// Exit codes: 0 done; 2 anything refused or failed (a usage fault, a bad value, an
// output that cannot be written). Nothing is written to standard output unless the
// whole result is there, and a file is written whole or not at all.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 2;
// Standard output's reader went away: nothing is said, and main ends the process as
// the closed pipe's signal ends other tools (the shell's status 128 + SIGPIPE).
inline constexpr int kExitClosedOutput = 141;

// The commands, as "quorl help" and the completion know them.
QStringList CommandNames();

// Runs the command line; arguments[0] is the program. `sheets` draws --pdf and --print
// jobs (the desktop module's writer in the program).
int RunCommandLine(const QStringList& arguments, TCommandStreams& streams, TSheetWriter sheets);
