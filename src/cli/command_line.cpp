#include "cli/command_line.h"

#include "cli/command_messages.h"
#include "cli/npc_formats.h"
#include "combat/monster_roster.h"
#include "dice/dice.h"
#include "dice/notation.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/program_path.h"
#include "run/run_state.h"
#include "settings/ini_editor.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#ifndef QUORL_VERSION_TEXT
#define QUORL_VERSION_TEXT "1.2"
#endif

// --- the standard streams ---------------------------------------------------------

TStandardStreams::TStandardStreams()
{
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
    failure_ = QString::fromLocal8Bit(std::strerror(error));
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
            *why = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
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
    WriteAll(2, bytes, &error);
}

// --- which side starts ----------------------------------------------------------------

namespace {
// The window system's options, which the desktop program's application object takes.
const QStringList kToolkitOptionsWithValue{
    QStringLiteral("platform"), QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
    QStringLiteral("plugin"), QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowicon"),
    QStringLiteral("qwindowtitle"), QStringLiteral("display"), QStringLiteral("geometry"),
    QStringLiteral("style"), QStringLiteral("stylesheet"), QStringLiteral("session"), QStringLiteral("name"),
    QStringLiteral("title"), QStringLiteral("visual")};
const QStringList kToolkitFlags{QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("nograb"),
                                QStringLiteral("dograb"), QStringLiteral("sync")};
} // namespace

bool WantsCommandLine(const QStringList& arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString a = arguments[i];
        if (!a.startsWith(u'-') || a == QStringLiteral("-") || a == QStringLiteral("--"))
            return true;
        a.remove(0, a.startsWith(QStringLiteral("--")) ? 2 : 1);
        if (kToolkitFlags.contains(a))
            continue;
        if (kToolkitOptionsWithValue.contains(a) && i + 1 < arguments.size()) {
            ++i;
            continue;
        }
        if (const qsizetype eq = a.indexOf(u'='); eq > 0 && kToolkitOptionsWithValue.contains(a.left(eq)))
            continue;
        return true;
    }
    return false;
}

// --- the commands ------------------------------------------------------------------

namespace {

// A fault in what was asked: said with the usage hint.
struct UsageFault {
    QString text;
};
// A value or a file that cannot be taken: said alone.
struct Refusal {
    QString text;
};
// Standard output's reader has gone: nothing more to say to anyone.
struct ClosedOutput {};

// How much of a long input an error echoes.
constexpr qsizetype kEchoWidth = 40;

// A long input as the part around `column` (from 1), marked "..." where it is cut: a
// 10,000-term expression makes a line to read, not 40 KB.
QString Excerpt(const QString& s, qsizetype column = 1)
{
    if (s.size() <= kEchoWidth)
        return s;
    qsizetype from = std::clamp<qsizetype>(column - 1 - kEchoWidth / 2, 0, s.size() - kEchoWidth);
    qsizetype to = from + kEchoWidth;
    if (from > 0 && s[from].isLowSurrogate())
        ++from;
    if (to < s.size() && s[to - 1].isHighSurrogate())
        --to;
    return (from > 0 ? QStringLiteral("...") : QString()) + s.mid(from, to - from)
        + (to < s.size() ? QStringLiteral("...") : QString());
}

// What goes to a terminal never carries the input's control characters: each is shown
// as an escape ("\n", "\x1B"), and so are the characters that turn text around.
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

const char* const kTopHelp = R"(Usage: quorl [COMMAND] [OPTIONS]
Quorl, the game master's assistant. Without a command it opens its main window,
which needs a display; the commands need none.

Commands:
  roll EXPR...   roll dice written in dice notation, such as 3d6 or 2d20kh1+5
  npc            roll characters under the NPC generator's rules, as text, JSON,
                 CSV, a PDF of character sheets or of a roster, or a print job
  monsters       roll monsters' hit points as the combat tracker's GENERATE does
  help COMMAND   describe a command and its options

Options:
  -h, --help     show this help and stop
  -v, --version  show the version and stop

"quorl COMMAND --help" and "quorl help COMMAND" describe a command.
)";

// The notation's own rows (NotationHelp) stand between these two.
const char* const kRollHelp = R"(Usage: quorl roll [--at HH:MM:SS.cc] EXPR...
Rolls each dice expression with the program's own dice and prints its total and
its dice, one line each: "4d6kh3: 11 = [5 3 3 (1)]". A die that does not count
is in parentheses; an exploded die shows its throws, "6+1".

)";
const char* const kRollHelpEnd = R"(
Options:
  --at HH:MM:SS.cc  seed the dice as at that time of day, as the main window
                    seeds them when it starts: the same time gives the same
                    dice. Without it the dice are seeded from the system's
                    random bytes, so runs never share or chain their dice
  -h, --help        show this help and stop

An EXPR of "-" reads expressions from standard input, one a line (blank lines
are skipped). An expression may start with a minus ("-1+d4"); after "--" every
argument is an expression.
A faulty expression is refused with its column, and nothing is rolled.
Examples:
  quorl roll 3d6
  quorl roll 4d6kh3 4d6kh3 4d6kh3 4d6kh3 4d6kh3 4d6kh3
  quorl roll '2d20kh1 + 5' d% 3d6! --at 20:15:00.00
  quorl roll 'floor(8d6/2)' '(2d6+1)*2' '{4d6+2d8, 3d20}k1'
  quorl roll -1+d4
  printf '3d6\n2d8+1\n' | quorl roll -
)";

// The roll's help with the notation's rows, made once.
const char* RollHelp()
{
    static const QByteArray text = QByteArray(kRollHelp) + NotationHelp().toUtf8() + kRollHelpEnd;
    return text.constData();
}

const char* const kNpcHelp = R"(Usage: quorl npc [OPTIONS]
Rolls characters under the NPC generator window's rules, each as its ROLL does.
Every choice left out is automatic (the window's "Auto Mode").

Choices:
  --race RACE       unknown, human, elf, dwarf, half elf, halfling, gnome,
                    halforc
  --class CLASS     no class, fighter, wizard, cleric, thief, monk, paladin,
                    ranger, druid
  --level L         the level, 1 to 20
  --levels A-B      an automatic level from A to B (1 <= A < B <= 20)
  --sex SEX         male or female
  --align ALIGN     lawful good, lawful neutral, lawful evil, neutral good,
                    true neutral, neutral evil, chaotic good, chaotic neutral,
                    chaotic evil, unknown
  --hp N            hit points, -10 to 1000
  --ac N            armour class, -10 to 10
  --gold N          gold pieces, 0 to 999999999
  --name TEXT       the name, as typed; left out, a name is drawn from
                    MNAMES.DTA or FNAMES.DTA (yours in ~/.local/share/quorl/
                    first, else the ones Quorl ships)
  Names of choices are those the window shows, in any case; "-" may stand for a
  space ("half-elf").

Output:
  --count N         how many characters, 1 to 1000 (default 1)
  --format F        {formats}, to standard output
  --pdf FILE        the characters' sheets as one PDF, a sheet a page, each the
                    sheet PRINT draws; an existing FILE is replaced only with
                    --force
  --roster FILE     the characters as a roster: one PDF, a row a character (a
                    town of 30 on one page), of the columns {roster}
  --print [PRINTER] the sheets as one job on PRINTER, or the default printer
  --force           let --pdf or --roster replace an existing regular file
  --at HH:MM:SS.cc  roll as at that time of day, as the window's ROLL does;
                    character k of the batch is rolled as at that time plus k
                    hundredths. Without it the dice are seeded from the
                    system's random bytes
  -h, --help        show this help and stop

Examples:
  quorl npc
  quorl npc --count 6 --levels 3-5 --pdf party.pdf
  quorl npc --count 30 --roster town.pdf
  quorl npc --count 12 --class thief --format csv > thieves.csv
  quorl npc --race elf --class wizard --level 9 --name Elara --format json
  quorl npc --count 4 --print
)";

const char* const kMonstersHelp = R"(Usage: quorl monsters [--count N] [--hit-dice H] [OPTIONS]
Rolls monsters' hit points as the combat tracker's GENERATE does: each monster
gets H eight-sided dice; the monsters are named by the tracker's slots A, B,
C ... The last line (text), the "totalHitPoints" (JSON) or the "Total" row
(CSV) is the sum of their hit points.

Options:
  --count N         how many monsters, 1 to 25 (default 1)
  --hit-dice H      hit dice of each, 1 to 50 (default 1)
  --format F        {formats}
  --at HH:MM:SS.cc  seed the dice as at that time of day, as the main window
                    seeds them when it starts; without it, from the system's
                    random bytes
  -h, --help        show this help and stop

Examples:
  quorl monsters --count 6 --hit-dice 3
  quorl monsters --count 25 --hit-dice 8 --format csv
)";

QString Quoted(const QString& s) { return u'"' + Excerpt(s) + u'"'; }

// The column an option's text starts in, in the help.
constexpr qsizetype kHelpTextColumn = 20;

// `words` after `lead` on a help line, wrapped at 80 columns under the column the
// option texts start in.
QString Wrapped(const QString& lead, const QString& words)
{
    constexpr qsizetype kWidth = 80, kIndent = kHelpTextColumn;
    QString text, line = lead;
    for (const QString& word : words.split(u' ', Qt::SkipEmptyParts)) {
        if (line.size() + 1 + word.size() > kWidth) {
            text += line + u'\n';
            line = QString(kIndent - 1, u' ');
        }
        line += u' ' + word;
    }
    return text + line;
}

// A help text with the lists that the tables hold filled in.
QByteArray HelpText(const char* text)
{
    QString help = QString::fromUtf8(text).replace(QStringLiteral("{formats}"), OutputFormatNames(true));
    if (const qsizetype at = help.indexOf(QStringLiteral("{roster}")); at >= 0) {
        QStringList headings;
        for (const TCharacterField& f : kCharacterFields)
            if (f.RosterHeading)
                headings << QString::fromLatin1(f.RosterHeading);
        headings << QStringLiteral("Spells (per level)");
        const qsizetype lineStart = help.lastIndexOf(u'\n', at) + 1;
        help.replace(lineStart, at + 8 - lineStart,
                     Wrapped(help.mid(lineStart, at - lineStart).trimmed().prepend(QString(kHelpTextColumn, u' ')),
                             headings.join(QStringLiteral(", "))));
    }
    return help.toUtf8();
}

// A whole number in lo..hi, else a refusal naming the option.
int32_t IntegerOption(const QString& option, const QString& text, int32_t lo, int32_t hi)
{
    static const QRegularExpression integer(QStringLiteral(R"(^[+-]?[0-9]{1,12}$)"));
    const QString t = text.trimmed();
    if (!integer.match(t).hasMatch())
        throw Refusal{QStringLiteral("--%1: %2 is not a whole number").arg(option, Quoted(text))};
    const qint64 v = t.toLongLong();
    if (v < lo || v > hi)
        throw Refusal{QStringLiteral("--%1: %2 is out of range; give %3 to %4").arg(option, t).arg(lo).arg(hi)};
    return int32_t(v);
}

QTime TimeOption(const QString& text)
{
    static const QRegularExpression time(QStringLiteral(R"(^([0-9]{1,2}):([0-9]{2}):([0-9]{2})(?:\.([0-9]{2}))?$)"));
    const QRegularExpressionMatch m = time.match(text.trimmed());
    const QTime t = m.hasMatch() ? QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                                         m.captured(4).isEmpty() ? 0 : m.captured(4).toInt() * 10)
                                 : QTime();
    if (!t.isValid())
        throw Refusal{QStringLiteral("--at: %1 is not a time of day HH:MM:SS.cc (such as 20:15:00.00)").arg(Quoted(text))};
    return t;
}

// Reads as the clock at `base` plus `step` hundredths: character k of a batch is rolled
// as at the batch's time plus k hundredths.
class SteppedClock : public Clock {
public:
    explicit SteppedClock(const QDateTime& base) : base_(base) { previous_ = &Clock::Instance(); SetInstance(this); }
    ~SteppedClock() override { SetInstance(previous_ == this ? nullptr : previous_); }
    QDateTime Now() const override { return base_.addMSecs(qint64(step_) * 10); }
    void SetStep(int step) { step_ = step; }

private:
    QDateTime base_;
    int step_ = 0;
    Clock* previous_;
};

// The time a command rolls as at: --at's, else the clock's now (to the hundredth).
// Without --at the run's dice are seeded from the system's random bytes: a clock reading
// would link runs made together or one after another.
QDateTime StartTime(const QCommandLineParser& p, const QCommandLineOption& at)
{
    CurrentRandomSource().seedsFromSystem = !p.isSet(at);
    // The clock's date, zone and offset, with the time set.
    QDateTime start = Clock::Instance().Now();
    const QTime t = start.time();
    start.setTime(p.isSet(at) ? TimeOption(p.value(at)) : QTime(t.hour(), t.minute(), t.second(), t.msec() / 10 * 10));
    return start;
}

// A message box has nobody to answer it here: what it says ends the command.
class RefusingDialogs : public Dialogs {
public:
    RefusingDialogs() { SetInstance(this); }
    ~RefusingDialogs() override { SetInstance(nullptr); }
    void ShowMessage(const QString& text) override { throw QuorlError(text); }
    void ShowError(const QString& text) override { throw QuorlError(text); }
    QString InputBox(const QString&, const QString&, const QString& text) override { return text; }
    void Beep() override {}
    bool PrinterSetup(QPrinter&, QWidget*) override { return false; }
};

const TOutputFormatEntry& FormatOption(const QString& text)
{
    if (const TOutputFormatEntry* f = OutputFormatNamed(text))
        return *f;
    throw Refusal{QStringLiteral("--format: %1 is not a format; give %2").arg(Quoted(text), OutputFormatNames())};
}

// Letters and digits only, lower case: "Half-Elf", "HALF ELF" and "halfelf" match.
QString ChoiceKey(const QString& s)
{
    QString k;
    for (const QChar c : s)
        if (c.isLetterOrNumber())
            k += c.toLower();
    return k;
}

// The item the window offers by that name (its list's text or the record's name).
template <class Index, std::size_t N>
int ChoiceOption(const QString& option, const QString& what, const QString& text, const TNameTable<Index, N>& names,
                 const char* const* items = nullptr)
{
    const QString key = ChoiceKey(text);
    QStringList offered;
    for (int i = 0; i < int(N); ++i) {
        const QString name = names[Index(i)];
        offered << name;
        if (!key.isEmpty() && (ChoiceKey(name) == key || (items && ChoiceKey(QString::fromLatin1(items[i])) == key)))
            return i;
    }
    throw Refusal{QStringLiteral("--%1: %2 is not %3; give one of: %4")
                      .arg(option, Quoted(text), what, offered.join(QStringLiteral(", ")))};
}

// All of `bytes` to standard output, or the command ends.
void EmitAll(TCommandStreams& io, QByteArrayView bytes)
{
    if (!io.Out(bytes)) {
        if (io.OutClosed())
            throw ClosedOutput{};
        throw Refusal{QStringLiteral("standard output: %1").arg(io.OutFailure())};
    }
}

class Command {
public:
    Command(const QStringList& args, TCommandStreams& io) : args_(args), io_(io)
    {
        p_.addOption(help_);
    }

    QCommandLineParser& Parser() { return p_; }

    // Parses; false when help was asked and shown. `unknownHint` follows the fault of
    // an option that is not there.
    bool Parse(const char* helpText, const QString& unknownHint = QString())
    {
        if (!p_.parse(args_))
            throw UsageFault{p_.errorText()
                             + (p_.unknownOptionNames().isEmpty() || unknownHint.isEmpty() ? QString() : u' ' + unknownHint)};
        if (p_.isSet(help_)) {
            Emit(HelpText(helpText));
            return false;
        }
        return true;
    }

    void Emit(QByteArrayView bytes) { EmitAll(io_, bytes); }

    TCommandStreams& Streams() { return io_; }

private:
    QStringList args_;
    TCommandStreams& io_;
    QCommandLineParser p_;
    QCommandLineOption help_{{QStringLiteral("h"), QStringLiteral("help")}};
};

QCommandLineOption ValueOption(const char* name) { return QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")); }

// --- roll ---

// The arguments with the expressions last, after "--": an argument that starts with a
// minus and a digit or a die ("-1+d4", "-d6") is an expression, not an option.
QStringList ExpressionsLast(const QStringList& args)
{
    QStringList options{args.value(0)}, expressions;
    bool ended = false;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (ended || !a.startsWith(u'-') || a == QStringLiteral("-")
            || (a.size() > 1 && (a[1].isDigit() || a[1] == u'd' || a[1] == u'D'))) {
            expressions << a;
        } else if (a == QStringLiteral("--")) {
            ended = true;
        } else {
            options << a;
            if (a == QStringLiteral("--at") && i + 1 < args.size())
                options << args[++i];
        }
    }
    return options + QStringList{QStringLiteral("--")} + expressions;
}

// The expressions of "-": standard input's lines, blank ones left out.
QStringList StandardInputExpressions(TCommandStreams& io, QStringList* where)
{
    QByteArray all;
    QString why;
    if (!io.In(&all, &why))
        throw Refusal{QStringLiteral("standard input: %1").arg(why)};
    QStringList found;
    const QList<QByteArray> lines = all.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // A line of a file written on another system ends in a carriage return too.
        const QString line = QString::fromUtf8(lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i]);
        if (line.trimmed().isEmpty())
            continue;
        found << line;
        *where << QStringLiteral("standard input line %1: ").arg(i + 1);
    }
    return found;
}

void Roll(Command& c)
{
    QCommandLineParser& p = c.Parser();
    const QCommandLineOption at = ValueOption("at");
    p.addOption(at);
    if (!c.Parse(RollHelp(), QStringLiteral("To roll an expression that starts with '-', put '--' before it.")))
        return;
    const QStringList given = p.positionalArguments();
    if (given.isEmpty())
        throw UsageFault{QStringLiteral("give a dice expression, such as 3d6")};
    // Where each expression came from, for its fault: empty for an argument.
    QStringList texts, where;
    bool inputRead = false;
    for (const QString& t : given) {
        if (t != QStringLiteral("-")) {
            texts << t;
            where << QString();
        } else if (!inputRead) {
            inputRead = true;
            texts += StandardInputExpressions(c.Streams(), &where);
        }
    }
    // Every expression is read before any die is thrown: a fault rolls nothing.
    // A text given many times is read once.
    std::vector<TDiceExpression> expressions;
    std::vector<size_t> of;
    QHash<QString, size_t> read;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QString& t = texts[i];
        if (const auto seen = read.constFind(t); seen != read.cend()) {
            of.push_back(*seen);
            continue;
        }
        TNotationParse parsed = ParseDiceNotation(t);
        if (!parsed.Expression)
            throw Refusal{QStringLiteral("%1\"%2\": column %3: %4")
                              .arg(where[i], Excerpt(t, parsed.Fault.Column))
                              .arg(parsed.Fault.Column)
                              .arg(parsed.Fault.Message)};
        read.insert(t, expressions.size());
        of.push_back(expressions.size());
        expressions.push_back(std::move(*parsed.Expression));
    }
    SteppedClock clock(StartTime(p, at));
    Reseed();
    QByteArray out;
    TExpressionRoll roll;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const TDiceExpression& e = expressions[of[size_t(i)]];
        RollDiceExpression(e, roll);
        if (roll.Fault.Column)
            throw Refusal{QStringLiteral("%1\"%2\": column %3: %4")
                              .arg(where[i], Excerpt(texts[i], roll.Fault.Column))
                              .arg(roll.Fault.Column)
                              .arg(roll.Fault.Message)};
        out += (Escaped(texts[i].trimmed() + QStringLiteral(": ") + DescribeRoll(e, roll)) + u'\n').toUtf8();
    }
    c.Emit(out);
}

// --- monsters ---

void Monsters(Command& c)
{
    QCommandLineParser& p = c.Parser();
    const QCommandLineOption count = ValueOption("count"), hitDice = ValueOption("hit-dice"),
                             format = ValueOption("format"), at = ValueOption("at");
    p.addOptions({count, hitDice, format, at});
    if (!c.Parse(kMonstersHelp))
        return;
    if (!p.positionalArguments().isEmpty())
        throw UsageFault{QStringLiteral("unexpected argument %1").arg(Quoted(p.positionalArguments().first()))};
    MonsterRoster roster;
    const int32_t n = p.isSet(count) ? IntegerOption(QStringLiteral("count"), p.value(count), MonsterRoster::kQuantityMin,
                                                     MonsterRoster::kQuantityMax)
                                     : MonsterRoster::kQuantityMin;
    const int32_t dice = p.isSet(hitDice) ? IntegerOption(QStringLiteral("hit-dice"), p.value(hitDice),
                                                          MonsterRoster::kHitDiceMin, MonsterRoster::kHitDiceMax)
                                          : MonsterRoster::kHitDiceMin;
    const TOutputFormat f = p.isSet(format) ? FormatOption(p.value(format)).Format : TOutputFormat::Text;
    SteppedClock clock(StartTime(p, at));
    Reseed();
    roster.SetAutoMode(true);
    roster.SetHitDice(dice);
    roster.SetQuantity(n);
    roster.GenerateMonsters();

    // The total is what the tracker's fight is against: the last line of the text, the
    // last row of the CSV (under its slot column), a member of the JSON object.
    QByteArray out;
    if (f == TOutputFormat::Csv)
        out += "slot,hit_points\r\n";
    if (f == TOutputFormat::Json)
        out += "{\"hitDice\": " + QByteArray::number(dice) + ", \"monsters\": [";
    qint64 total = 0;
    for (int k = 1; k <= n; ++k) {
        const QByteArray letter = MonsterRoster::SlotLetter(k).toLatin1();
        const QByteArray hp = QByteArray::number(roster.Slot(k));
        total += roster.Slot(k);
        switch (f) {
        case TOutputFormat::Text:
            out += letter + ' ' + hp + '\n';
            break;
        case TOutputFormat::Csv:
            out += letter + ',' + hp + "\r\n";
            break;
        case TOutputFormat::Json:
            out += (k > 1 ? ",\n  " : "\n  ") + QByteArray("{\"slot\": \"") + letter + "\", \"hitPoints\": " + hp + '}';
            break;
        }
    }
    switch (f) {
    case TOutputFormat::Text:
        out += "Total " + QByteArray::number(total) + '\n';
        break;
    case TOutputFormat::Csv:
        out += "Total," + QByteArray::number(total) + "\r\n";
        break;
    case TOutputFormat::Json:
        out += "\n], \"totalHitPoints\": " + QByteArray::number(total) + "}\n";
        break;
    }
    c.Emit(out);
}

// --- npc ---

// The PDF is made under a temporary name beside the file and renamed onto it when
// whole, so a failure leaves nothing, and an existing file stays unless replacing it
// was asked for. Only a regular file or a symbolic link (the link itself) is
// replaced: the name of a device, a pipe or a folder is not a document's to take.
class PdfTarget {
public:
    PdfTarget(const QString& option, const QString& file, bool force) : option_(option), file_(file), force_(force)
    {
        CheckReplaceable();
        const QFileInfo info(file);
        temp_.setFileTemplate(info.absolutePath() + QStringLiteral("/.quorl-XXXXXX.pdf"));
        if (!temp_.open())
            throw Refusal{QStringLiteral("%1: %2 cannot be written: %3").arg(option_, file, temp_.errorString())};
        temp_.close();
    }

    QString TempFile() const { return temp_.fileName(); }

    void Commit()
    {
        // Again, as what stands there may have changed while the pages were drawn.
        CheckReplaceable();
        const QByteArray from = QFile::encodeName(temp_.fileName());
        const QByteArray to = QFile::encodeName(file_);
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::chmod(from.constData(), 0666 & ~mask);
        int result;
        if (force_) {
            result = ::rename(from.constData(), to.constData());
        } else {
            result = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
            if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
                // A file system without the flag: a hard link refuses an existing name too.
                result = ::link(from.constData(), to.constData());
                if (result == 0)
                    ::unlink(from.constData());
            }
        }
        if (result != 0) {
            const int error = errno;
            if (error == EEXIST)
                throw Refusal{QStringLiteral("%1: %2 exists; give --force to replace it").arg(option_, file_)};
            throw Refusal{QStringLiteral("%1: %2 cannot be written: %3")
                              .arg(option_, file_, QString::fromLocal8Bit(std::strerror(error)))};
        }
        temp_.setAutoRemove(false);
    }

private:
    void CheckReplaceable() const
    {
        struct stat there{};
        if (::lstat(QFile::encodeName(file_).constData(), &there) != 0)
            return; // nothing there (or no folder, which making the file reports)
        if (S_ISDIR(there.st_mode))
            throw Refusal{QStringLiteral("%1: %2 is a folder").arg(option_, file_)};
        if (!S_ISREG(there.st_mode) && !S_ISLNK(there.st_mode))
            throw Refusal{QStringLiteral("%1: %2 is not a regular file; it is not replaced").arg(option_, file_)};
        if (!force_)
            throw Refusal{QStringLiteral("%1: %2 exists; give --force to replace it").arg(option_, file_)};
    }

    QString option_;
    QString file_;
    bool force_;
    QTemporaryFile temp_;
};

QString TitleFace()
{
    TIniEditor ini;
    ini.SetFileName(SettingsFilePath());
    ini.SetFileLocation(TFileLocation::PathInFileName);
    return ini.ReadStr(QStringLiteral("PRINTER"), QStringLiteral("FONT.NAME"), QStringLiteral("ARIEL"));
}

void Npc(Command& c, TSheetWriter sheets)
{
    QCommandLineParser& p = c.Parser();
    const QCommandLineOption count = ValueOption("count"), race = ValueOption("race"), charClass = ValueOption("class"),
                             level = ValueOption("level"), levels = ValueOption("levels"), sex = ValueOption("sex"),
                             align = ValueOption("align"), hp = ValueOption("hp"), ac = ValueOption("ac"),
                             gold = ValueOption("gold"), name = ValueOption("name"), format = ValueOption("format"),
                             pdf = ValueOption("pdf"), print = ValueOption("print"), at = ValueOption("at"),
                             roster = ValueOption("roster");
    const QCommandLineOption force(QStringLiteral("force"));
    p.addOptions({count, race, charClass, level, levels, sex, align, hp, ac, gold, name, format, pdf, roster, print, force, at});
    if (!c.Parse(kNpcHelp))
        return;
    if (!p.positionalArguments().isEmpty())
        throw UsageFault{QStringLiteral("unexpected argument %1").arg(Quoted(p.positionalArguments().first()))};
    if (p.isSet(level) && p.isSet(levels))
        throw UsageFault{QStringLiteral("give --level or --levels, not both")};
    if (int(p.isSet(pdf)) + int(p.isSet(print)) + int(p.isSet(roster)) > 1)
        throw UsageFault{QStringLiteral("give one of --pdf, --roster and --print, not more")};

    const int32_t n = p.isSet(count) ? IntegerOption(QStringLiteral("count"), p.value(count), 1, 1000) : 1;
    TNpcModes modes;
    modes.RaceAuto = modes.ClassAuto = modes.LevelAuto = modes.SexAuto = modes.AlignAuto = modes.HpAuto = modes.AcAuto
        = modes.GoldAuto = modes.NameAuto = true;
    TNpcSetup setup = DesignNpcSetup();
    if (p.isSet(race)) {
        modes.RaceAuto = false;
        setup.RaceItem = ChoiceOption(QStringLiteral("race"), QStringLiteral("a race"), p.value(race), RaceNames, RaceItems.data());
    }
    if (p.isSet(charClass)) {
        modes.ClassAuto = false;
        setup.ClassItem = ChoiceOption(QStringLiteral("class"), QStringLiteral("a class"), p.value(charClass), ClassNames,
                                       ClassItems.data());
    }
    if (p.isSet(sex)) {
        modes.SexAuto = false;
        setup.SexItem = ChoiceOption(QStringLiteral("sex"), QStringLiteral("a sex"), p.value(sex), SexNames);
    }
    if (p.isSet(align)) {
        modes.AlignAuto = false;
        setup.AlignmentItem = ChoiceOption(QStringLiteral("align"), QStringLiteral("an alignment"), p.value(align), AlignmentNames);
    }
    if (p.isSet(level)) {
        modes.LevelAuto = false;
        setup.Level = IntegerOption(QStringLiteral("level"), p.value(level), kMinLevel, kMaxLevel);
    }
    if (p.isSet(levels)) {
        static const QRegularExpression range(QStringLiteral(R"(^\s*([+-]?[0-9]{1,6})\s*-\s*([+-]?[0-9]{1,6})\s*$)"));
        const QRegularExpressionMatch m = range.match(p.value(levels));
        if (!m.hasMatch())
            throw Refusal{QStringLiteral("--levels: %1 is not a range A-B, such as 3-5").arg(Quoted(p.value(levels)))};
        const int32_t from = IntegerOption(QStringLiteral("levels"), m.captured(1), kMinLevel, kMaxLevel - 1);
        const int32_t to = IntegerOption(QStringLiteral("levels"), m.captured(2), kMinLevel + 1, kMaxLevel);
        if (from >= to)
            throw Refusal{QStringLiteral("--levels: %1: the first level must be below the second").arg(p.value(levels).trimmed())};
        modes.RangeOn = true;
        setup.FromLevel = from;
        setup.ToLevel = to;
    }
    if (p.isSet(hp)) {
        modes.HpAuto = false;
        setup.HitPoints = IntegerOption(QStringLiteral("hp"), p.value(hp), -10, 1000);
    }
    if (p.isSet(ac)) {
        modes.AcAuto = false;
        setup.ArmorClass = IntegerOption(QStringLiteral("ac"), p.value(ac), -10, 10);
    }
    if (p.isSet(gold)) {
        modes.GoldAuto = false;
        setup.Gold = IntegerOption(QStringLiteral("gold"), p.value(gold), 0, 999999999);
    }
    if (p.isSet(name)) {
        modes.NameAuto = false;
        setup.Name = p.value(name);
    }
    const bool sheetsWanted = p.isSet(pdf) || p.isSet(print) || p.isSet(roster);
    // With sheets, the text goes out only when asked for.
    const bool listing = p.isSet(format) || !sheetsWanted;
    const TOutputFormatEntry& f = p.isSet(format) ? FormatOption(p.value(format)) : kOutputFormats[0];
    const QString fileOption = p.isSet(roster) ? QStringLiteral("--roster") : QStringLiteral("--pdf");
    const QString file = p.isSet(roster) ? p.value(roster) : p.value(pdf);
    std::optional<PdfTarget> target;
    if (p.isSet(pdf) || p.isSet(roster)) {
        if (file.isEmpty())
            throw Refusal{fileOption + QStringLiteral(": give the name of the file to write")};
        target.emplace(fileOption, file, p.isSet(force));
    }

    const TNpcChoices choices = ChoicesFor(modes, setup);
    std::vector<TNpcRecord> characters(static_cast<size_t>(n));
    {
        RefusingDialogs dialogs;
        SteppedClock clock(StartTime(p, at));
        for (int k = 0; k < n; ++k) {
            clock.SetStep(k);
            RollCharacter(choices, characters[size_t(k)]);
        }
    }

    if (sheetsWanted) {
        TSheetJob job;
        job.Characters = characters;
        job.TitleFace = TitleFace();
        job.ToPrinter = p.isSet(print);
        job.PrinterName = p.value(print);
        job.Roster = p.isSet(roster);
        if (target)
            job.PdfFile = target->TempFile();
        if (const QString why = sheets(job); !why.isEmpty())
            throw Refusal{(target ? fileOption : QStringLiteral("--print")) + QStringLiteral(": ") + why};
        if (target)
            target->Commit();
    }
    if (listing)
        c.Emit(f.Characters(characters));
}

// The commands: their names, their help and what runs them.
struct CommandEntry {
    const char* Name;
    const char* (*Help)();
    void (*Run)(Command&, TSheetWriter);
};
const std::array<CommandEntry, 3> kCommands{{
    {"roll", RollHelp, [](Command& c, TSheetWriter) { Roll(c); }},
    {"npc", [] { return kNpcHelp; }, Npc},
    {"monsters", [] { return kMonstersHelp; }, [](Command& c, TSheetWriter) { Monsters(c); }},
}};

const CommandEntry* CommandNamed(const QString& name)
{
    for (const CommandEntry& c : kCommands)
        if (name == QLatin1String(c.Name))
            return &c;
    return nullptr;
}

} // namespace

QStringList CommandNames()
{
    QStringList names;
    for (const CommandEntry& c : kCommands)
        names << QString::fromLatin1(c.Name);
    return names;
}

int RunCommandLine(const QStringList& arguments, TCommandStreams& io, TSheetWriter sheets)
{
    // Standard error says only what the command says, whatever the environment.
    TCommandMessages quiet;
    const QString first = arguments.value(1);
    QString who = QStringLiteral("quorl");
    QString hint = QStringLiteral("Try 'quorl --help'.");
    auto say = [&](const QString& text, bool withHint) {
        io.Err((who + QStringLiteral(": ") + Escaped(text) + u'\n' + (withHint ? hint + u'\n' : QString())).toUtf8());
    };
    try {
        if (first == QStringLiteral("-h") || first == QStringLiteral("--help") || first == QStringLiteral("help")) {
            const QString topic = first == QStringLiteral("help") ? arguments.value(2) : QString();
            if (topic.isEmpty()) {
                EmitAll(io, kTopHelp);
                return kExitOk;
            }
            const CommandEntry* command = CommandNamed(topic);
            if (!command)
                throw UsageFault{QStringLiteral("help: unknown command %1").arg(Quoted(topic))};
            if (arguments.size() > 3)
                throw UsageFault{QStringLiteral("help: unexpected argument %1").arg(Quoted(arguments[3]))};
            EmitAll(io, HelpText(command->Help()));
            return kExitOk;
        }
        if (first == QStringLiteral("-v") || first == QStringLiteral("--version")) {
            EmitAll(io, "Quorl " QUORL_VERSION_TEXT "\n");
            return kExitOk;
        }
        if (first.startsWith(u'-')) {
            const bool expression = first.size() > 1 && (first[1].isDigit() || first[1] == u'd' || first[1] == u'D');
            throw UsageFault{QStringLiteral("Unknown option %1.").arg(u'\'' + Excerpt(first) + u'\'')
                             + (expression ? QStringLiteral(" To roll it: quorl roll -- %1").arg(Excerpt(first)) : QString())};
        }
        const CommandEntry* command = CommandNamed(first);
        if (!command)
            throw UsageFault{QStringLiteral("unknown command %1").arg(u'\'' + Excerpt(first) + u'\'')};
        who += u' ' + first;
        hint = QStringLiteral("Try 'quorl %1 --help'.").arg(first);
        QStringList args = QStringList{arguments.value(0)} + arguments.mid(2);
        if (first == QStringLiteral("npc")) {
            // --print's printer is optional: alone, it is the default printer.
            for (qsizetype i = 1; i < args.size(); ++i)
                if (args[i] == QStringLiteral("--print") && (i + 1 == args.size() || args[i + 1].startsWith(u'-')))
                    args[i] = QStringLiteral("--print=");
        }
        if (first == QStringLiteral("roll"))
            args = ExpressionsLast(args);
        // A command is a run of its own: its dice come from a source of its own.
        TRunState run;
        Command c(args, io);
        command->Run(c, sheets);
        return kExitOk;
    } catch (const ClosedOutput&) {
        return kExitClosedOutput;
    } catch (const UsageFault& f) {
        say(f.text, true);
    } catch (const Refusal& r) {
        say(r.text, false);
    } catch (const QuorlError& e) {
        say(e.Text(), false);
    } catch (const std::exception& e) {
        say(QString::fromLocal8Bit(e.what()), false);
    }
    return kExitFailure;
}
