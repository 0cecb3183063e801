#pragma once
// What every command of the command line shares, so that they all speak alike: where it
// writes, how it fails and the exit status that gives, how it echoes what it was given,
// how its arguments are decoded and parsed, and how its help is laid out.
#include "cli/sheet_job.h"

#include <QByteArrayView>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>
#include <functional>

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

// Exit codes: 0 done; 2 anything refused or failed (a usage fault, a bad value, an
// output that cannot be written). Nothing is written to standard output unless the
// whole result is there, and a file is written whole or not at all.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 2;
// Standard output's reader went away: nothing is said, and main ends the process as
// the closed pipe's signal ends other tools (the shell's status 128 + SIGPIPE).
inline constexpr int kExitClosedOutput = 141;

// The program's arguments as text: decoded as the locale's characters, which
// UseUtf8Characters makes UTF-8 (a byte that is no UTF-8 reads as U+FFFD).
QStringList DecodedArguments(int argc, const char* const* argv);
// What the system says of an errno, as text.
QString SystemErrorText(int error);

// A fault in what was asked: said with the usage hint.
struct TUsageFault {
    QString text;
};
// A value or a file that cannot be taken: said alone.
struct TRefusal {
    QString text;
};
// Standard output's reader has gone: nothing more to say to anyone.
struct TClosedOutput {};

// Runs `body` as `who` ("quorl", "quorl roll") and gives its exit status: what it throws
// is said on standard error in one line, "who: text", a usage fault followed by `hint`.
int AnsweredRun(TCommandStreams& io, const QString& who, const QString& hint, const std::function<void()>& body);

// A long input as the part around `column` (from 1), marked "..." where it is cut: a
// 10,000-term expression makes a line to read, not 40 KB.
QString Excerpt(const QString& s, qsizetype column = 1);
// What goes to a terminal never carries the input's control characters: each is shown
// as an escape ("\n", "\x1B"), and so are the characters that turn text around.
QString Escaped(const QString& s);
// An input echoed in a message: in double quotes, cut to an excerpt.
QString Quoted(const QString& s);

// All of `bytes` to standard output, or the command ends.
void EmitAll(TCommandStreams& io, QByteArrayView bytes);

// The column an option's text starts in, in a command's help; every help fits 80.
inline constexpr qsizetype kHelpTextColumn = 20;
inline constexpr qsizetype kHelpWidth = 80;
// `words` after `lead` on a help line, wrapped at the help's width under `column`.
QString WrappedHelp(const QString& lead, const QString& words, qsizetype column = kHelpTextColumn);

// One run of a command: its arguments, its parser and its streams.
class TCommand {
public:
    // `args` start with the program's name; `sheets` draws --pdf and --print jobs.
    TCommand(const QStringList& args, TCommandStreams& io, TSheetWriter sheets);

    // What the parser reads; a command may put them in order before it parses.
    QStringList& Arguments() { return args_; }
    QCommandLineParser& Parser() { return p_; }
    // Parses; false when help was asked and shown. `unknownHint` follows the fault of
    // an option that is not there.
    bool Parse(QByteArray (*help)(), const QString& unknownHint = QString());
    // A positional argument is a usage fault.
    void RefuseArguments() const;

    void Emit(QByteArrayView bytes) { EmitAll(io_, bytes); }
    TCommandStreams& Streams() { return io_; }
    TSheetWriter Sheets() const { return sheets_; }

private:
    QStringList args_;
    TCommandStreams& io_;
    TSheetWriter sheets_;
    QCommandLineParser p_;
    QCommandLineOption help_{{QStringLiteral("h"), QStringLiteral("help")}};
};

// An option that takes a value.
QCommandLineOption ValueOption(const char* name);

// A command as "quorl COMMAND" knows it.
struct TCommandEntry {
    const char* Name;
    // The whole text of "quorl COMMAND --help".
    QByteArray (*Help)();
    void (*Run)(TCommand&);
};
