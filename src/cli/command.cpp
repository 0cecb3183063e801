/*
 * Gives commands their common frame: standard streams, argument decoding, help layout and the
 * turning of exceptions into exit codes. A command's body reports trouble by throwing, and
 * AnsweredRun catches it, writes one message to the error stream and returns the code. Output goes
 * through EmitAll, which reads the failure state a failed Out leaves behind to choose between a
 * quiet stop and a refusal.
 */
#include "cli/command.h"

#include "platform/errors.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// --- the standard streams ---------------------------------------------------------

TStandardStreams::TStandardStreams()
{
    // Going upwards keeps the lower numbers occupied when a gap is reached. Left open, a gap would
    // be taken by the next file opened, and output meant for the stream would land in it.
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free descriptor is this one; read-only, so writes to it fail.
        const int standIn = ::open("/dev/null", O_RDONLY);
        if (standIn >= 0 && standIn != fd)
            ::close(standIn);
    }
}

namespace {
bool WriteAll(int fd, QByteArrayView bytes, int* error)
{
    const char* p = bytes.data();
    qsizetype left = bytes.size();
    // A write may take only part of the bytes: of 10, if 4 go, p moves on by 4 and 6 are left. An
    // interrupted call is repeated from the same place.
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *error = errno;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}
} // namespace

bool TStandardStreams::Out(QByteArrayView bytes)
{
    int error = 0;
    if (WriteAll(1, bytes, &error))
        return true;
    failure_ = SystemErrorText(error);
    // EPIPE is seen here only while SIGPIPE is ignored or blocked; otherwise the signal's default
    // action ends the process first.
    closed_ = error == EPIPE;
    return false;
}

bool TStandardStreams::In(QByteArray* all, QString* why)
{
    // Far more than any list of expressions: a stream without end is refused, not kept.
    constexpr qsizetype kLimit = 4 << 20;
    all->clear();
    char block[65536];
    for (;;) {
        const ssize_t n = ::read(0, block, sizeof block);
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *why = SystemErrorText(errno);
            return false;
        }
        // Checked before appending, so `all` never exceeds 4 MiB, while exactly 4 MiB is accepted.
        // On either failure it keeps what was read so far.
        if (all->size() + n > kLimit) {
            *why = QStringLiteral("more than %1 MiB").arg(kLimit >> 20);
            return false;
        }
        all->append(block, n);
    }
}

void TStandardStreams::Err(QByteArrayView bytes)
{
    int error = 0;
    // The result is dropped: there is no further stream on which to report it.
    WriteAll(2, bytes, &error);
}

// --- arguments and faults -----------------------------------------------------------

QStringList DecodedArguments(int argc, const char* const* argv)
{
    QStringList arguments;
    // The program's name at index 0 is kept, since QCommandLineParser::parse skips the first
    // entry.
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

QString SystemErrorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

int AnsweredRun(TCommandStreams& io, const QString& who, const QString& hint, const std::function<void()>& body)
{
    auto say = [&](const QString& text, bool withHint) {
        io.Err((who + QStringLiteral(": ") + Escaped(text) + u'\n' + (withHint ? hint + u'\n' : QString())).toUtf8());
    };
    try {
        body();
        return kExitOk;
    } catch (const TClosedOutput&) {
        // Nothing is said here: the reader going away is not treated as a fault, only given its
        // own exit code.
        return kExitClosedOutput;
    } catch (const TUsageFault& f) {
        say(f.text, true);
    } catch (const TRefusal& r) {
        say(r.text, false);
    } catch (const QuorlError& e) {
        say(e.Text(), false);
    } catch (const std::exception& e) {
        say(QString::fromLocal8Bit(e.what()), false);
    }
    return kExitFailure;
}

// --- echoes -------------------------------------------------------------------------

namespace {
// How much of a long input an error echoes.
constexpr qsizetype kEchoWidth = 40;
} // namespace

QString Excerpt(const QString& s, qsizetype column)
{
    if (s.size() <= kEchoWidth)
        return s;
    // The column counts from 1 and lands mid-window where possible. For 100 characters, column 50
    // gives 29 to 69, and column 95 is held at 60 to 100.
    qsizetype from = std::clamp<qsizetype>(column - 1 - kEchoWidth / 2, 0, s.size() - kEchoWidth);
    qsizetype to = from + kEchoWidth;
    // A cut through a surrogate pair would leave half a character, so the window shrinks by one at
    // that end instead.
    if (from > 0 && s[from].isLowSurrogate())
        ++from;
    if (to < s.size() && s[to - 1].isHighSurrogate())
        --to;
    return (from > 0 ? QStringLiteral("...") : QString()) + s.mid(from, to - from)
        + (to < s.size() ? QStringLiteral("...") : QString());
}

QString Escaped(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (u == u'\n')
            out += QStringLiteral("\\n");
        else if (u == u'\t')
            out += QStringLiteral("\\t");
        else if (u == u'\r')
            out += QStringLiteral("\\r");
        else if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
            out += QString::asprintf("\\x%02X", unsigned(u));
        else if (u == 0x2028 || u == 0x2029 || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069))
            out += QString::asprintf("\\u%04X", unsigned(u));
        else
            out += c;
    }
    return out;
}

QString Quoted(const QString& s) { return u'"' + Excerpt(s) + u'"'; }

// --- output and help ----------------------------------------------------------------

void EmitAll(TCommandStreams& io, QByteArrayView bytes)
{
    if (!io.Out(bytes)) {
        if (io.OutClosed())
            throw TClosedOutput{};
        throw TRefusal{QStringLiteral("standard output: %1").arg(io.OutFailure())};
    }
}

QString WrappedHelp(const QString& lead, const QString& words, qsizetype column)
{
    QString text, line = lead;
    for (const QString& word : words.split(u' ', Qt::SkipEmptyParts)) {
        // The 1 is the joining space. A word too long for any line is not split but overruns its
        // own line.
        if (line.size() + 1 + word.size() > kHelpWidth) {
            text += line + u'\n';
            // The joining space completes the indent: for column 20, 19 spaces and that one
            // precede the word.
            line = QString(column - 1, u' ');
        }
        line += u' ' + word;
    }
    return text + line;
}

// --- a command's run ----------------------------------------------------------------

TCommand::TCommand(const QStringList& args, TCommandStreams& io, TSheetWriter sheets)
    : args_(args), io_(io), sheets_(sheets)
{
    p_.addOption(help_);
}

// False means the help was printed and the caller should stop. The parser's parse() is used
// because process() would print and exit by itself, bypassing the streams and AnsweredRun.
bool TCommand::Parse(QByteArray (*help)(), const QString& unknownHint)
{
    if (!p_.parse(args_))
        throw TUsageFault{p_.errorText()
                          + (p_.unknownOptionNames().isEmpty() || unknownHint.isEmpty() ? QString() : u' ' + unknownHint)};
    if (p_.isSet(help_)) {
        Emit(help());
        return false;
    }
    return true;
}

void TCommand::RefuseArguments() const
{
    // Needs Parse to have run, as the positional arguments come from its result.
    if (!p_.positionalArguments().isEmpty())
        throw TUsageFault{QStringLiteral("unexpected argument %1").arg(Quoted(p_.positionalArguments().first()))};
}

QCommandLineOption ValueOption(const char* name)
{
    // The non-empty value name is what makes the parser expect a value; without it the option
    // would be a plain switch.
    return QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value"));
}
