#include "cli/command_line.h"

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
#include <QRegularExpression>
#include <QTemporaryFile>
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
    return false;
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

const char* const kTopHelp = R"(Usage: quorl [COMMAND] [OPTIONS]
Quorl, the game master's assistant. Without a command it opens its main window,
which needs a display; the commands need none.

Commands:
  roll EXPR...   roll dice written in dice notation, such as 3d6 or 2d20kh1+5
  npc            roll characters under the NPC generator's rules, as text, JSON,
                 CSV, a PDF of character sheets or a print job
  monsters       roll monsters' hit points as the combat tracker's GENERATE does

Options:
  -h, --help     show this help and stop
  -v, --version  show the version and stop

"quorl COMMAND --help" describes a command and its options.
)";

const char* const kRollHelp = R"(Usage: quorl roll [--at HH:MM:SS.cc] EXPR...
Rolls each dice expression with the program's own dice and prints its total and
its dice, one line each: "4d6kh3: 11 = [5 3 3 (1)]". A dropped die is in
parentheses; an exploded die shows its throws, "6+1".

Notation:
  NdM        N dice of M sides: 1 to 1000 dice in a term, of 1 to 65535 sides
             (the largest die the program's dice throw); dM is one die
  d%         a hundred-sided die
  NdMkhK     keep the K highest of the N dice; NdMklK keeps the K lowest
  NdM!       exploding dice: a die that shows its highest face is thrown again and
             the throws added, at most 100 times more
  + -        add or subtract dice and whole numbers (0 to 1000000); an expression
             has at most 100 terms. Spaces may stand around the signs.

Options:
  --at HH:MM:SS.cc  seed the dice as at that time of day instead of now, as the
                    main window seeds them when it starts: the same time gives
                    the same dice
  -h, --help        show this help and stop

A faulty expression is refused with its column, and nothing is rolled.
Examples:
  quorl roll 3d6
  quorl roll 4d6kh3 4d6kh3 4d6kh3 4d6kh3 4d6kh3 4d6kh3
  quorl roll '2d20kh1 + 5' d% 3d6! --at 20:15:00.00
  quorl roll -- -1+d4
)";

const char* const kNpcHelp = R"(Usage: quorl npc [OPTIONS]
Rolls characters under the NPC generator window's rules, each as its ROLL does.
Every choice left out is automatic (the window's "Auto Mode").

Choices:
  --race RACE       unknown, human, elf, dwarf, half elf, halfling, gnome, halforc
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
  --format F        text (default), json or csv, to standard output
  --pdf FILE        the characters' sheets as one PDF, a sheet a page, each the
                    sheet PRINT draws; an existing FILE is replaced only with
                    --force
  --print [PRINTER] the same pages as one job on PRINTER, or the default printer
  --force           let --pdf replace an existing file
  --at HH:MM:SS.cc  roll as at that time of day instead of now; character k of
                    the batch is rolled as at that time plus k hundredths
  -h, --help        show this help and stop

Examples:
  quorl npc
  quorl npc --count 6 --levels 3-5 --pdf party.pdf
  quorl npc --count 12 --class thief --format csv > thieves.csv
  quorl npc --race elf --class wizard --level 9 --name Elara --format json
  quorl npc --count 4 --print
)";

const char* const kMonstersHelp = R"(Usage: quorl monsters [--count N] [--hit-dice H] [OPTIONS]
Rolls monsters' hit points as the combat tracker's GENERATE does: each monster gets
H eight-sided dice; the monsters are named by the tracker's slots A, B, C ...

Options:
  --count N         how many monsters, 1 to 25 (default 1)
  --hit-dice H      hit dice of each, 1 to 50 (default 1)
  --format F        text (default), json or csv
  --at HH:MM:SS.cc  seed the dice as at that time of day instead of now, as the
                    main window seeds them when it starts
  -h, --help        show this help and stop

Examples:
  quorl monsters --count 6 --hit-dice 3
  quorl monsters --count 25 --hit-dice 8 --format csv
)";

QString Quoted(const QString& s) { return u'"' + s + u'"'; }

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
QDateTime StartTime(const QCommandLineParser& p, const QCommandLineOption& at)
{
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

enum class Format { Text, Json, Csv };

Format FormatOption(const QString& text)
{
    const QString f = text.trimmed().toLower();
    if (f == QStringLiteral("text"))
        return Format::Text;
    if (f == QStringLiteral("json"))
        return Format::Json;
    if (f == QStringLiteral("csv"))
        return Format::Csv;
    throw Refusal{QStringLiteral("--format: %1 is not a format; give text, json or csv").arg(Quoted(text))};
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

class Command {
public:
    Command(const QStringList& args, TCommandStreams& io) : args_(args), io_(io)
    {
        p_.addOption(help_);
    }

    QCommandLineParser& Parser() { return p_; }

    // Parses; false when help was asked and shown.
    bool Parse(const char* helpText)
    {
        if (!p_.parse(args_))
            throw UsageFault{p_.errorText()};
        if (p_.isSet(help_)) {
            Emit(helpText);
            return false;
        }
        return true;
    }

    void Emit(QByteArrayView bytes)
    {
        if (!io_.Out(bytes))
            throw Refusal{QStringLiteral("standard output: %1").arg(io_.OutFailure())};
    }

private:
    QStringList args_;
    TCommandStreams& io_;
    QCommandLineParser p_;
    QCommandLineOption help_{{QStringLiteral("h"), QStringLiteral("help")}};
};

QCommandLineOption ValueOption(const char* name) { return QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")); }

// --- roll ---

void Roll(Command& c)
{
    QCommandLineParser& p = c.Parser();
    const QCommandLineOption at = ValueOption("at");
    p.addOption(at);
    if (!c.Parse(kRollHelp))
        return;
    const QStringList texts = p.positionalArguments();
    if (texts.isEmpty())
        throw UsageFault{QStringLiteral("give a dice expression, such as 3d6")};
    // Every expression is read before any die is thrown: a fault rolls nothing.
    std::vector<TDiceExpression> expressions;
    for (const QString& t : texts) {
        TNotationParse parsed = ParseDiceNotation(t);
        if (!parsed.Expression)
            throw Refusal{QStringLiteral("%1: column %2: %3").arg(Quoted(t)).arg(parsed.Fault.Column).arg(parsed.Fault.Message)};
        expressions.push_back(std::move(*parsed.Expression));
    }
    SteppedClock clock(StartTime(p, at));
    Reseed();
    QByteArray out;
    for (size_t i = 0; i < expressions.size(); ++i)
        out += (texts[qsizetype(i)].trimmed() + QStringLiteral(": ")
                + DescribeRoll(expressions[i], RollDiceExpression(expressions[i])) + u'\n')
                   .toUtf8();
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
    const Format f = p.isSet(format) ? FormatOption(p.value(format)) : Format::Text;
    SteppedClock clock(StartTime(p, at));
    Reseed();
    roster.SetAutoMode(true);
    roster.SetHitDice(dice);
    roster.SetQuantity(n);
    roster.GenerateMonsters();

    QByteArray out;
    if (f == Format::Csv)
        out += "slot,hit_points\r\n";
    if (f == Format::Json)
        out += '[';
    for (int k = 1; k <= n; ++k) {
        const QByteArray letter = MonsterRoster::SlotLetter(k).toLatin1();
        const QByteArray hp = QByteArray::number(roster.Slot(k));
        switch (f) {
        case Format::Text:
            out += letter + ' ' + hp + '\n';
            break;
        case Format::Csv:
            out += letter + ',' + hp + "\r\n";
            break;
        case Format::Json:
            out += (k > 1 ? ",\n  " : "\n  ") + QByteArray("{\"slot\": \"") + letter + "\", \"hitPoints\": " + hp + '}';
            break;
        }
    }
    if (f == Format::Json)
        out += "\n]\n";
    c.Emit(out);
}

// --- npc ---

// The PDF is made under a temporary name beside the file and renamed onto it when
// whole, so a failure leaves nothing, and an existing file stays unless replacing it
// was asked for.
class PdfTarget {
public:
    PdfTarget(const QString& file, bool force) : file_(file), force_(force)
    {
        const QFileInfo info(file);
        if (info.isDir())
            throw Refusal{QStringLiteral("--pdf: %1 is a folder").arg(file)};
        if ((info.exists() || info.isSymLink()) && !force)
            throw Refusal{QStringLiteral("--pdf: %1 exists; give --force to replace it").arg(file)};
        temp_.setFileTemplate(info.absolutePath() + QStringLiteral("/.quorl-XXXXXX.pdf"));
        if (!temp_.open())
            throw Refusal{QStringLiteral("--pdf: %1 cannot be written: %2").arg(file, temp_.errorString())};
        temp_.close();
    }

    QString TempFile() const { return temp_.fileName(); }

    void Commit()
    {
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
                throw Refusal{QStringLiteral("--pdf: %1 exists; give --force to replace it").arg(file_)};
            throw Refusal{QStringLiteral("--pdf: %1 cannot be written: %2")
                              .arg(file_, QString::fromLocal8Bit(std::strerror(error)))};
        }
        temp_.setAutoRemove(false);
    }

private:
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
                             pdf = ValueOption("pdf"), print = ValueOption("print"), at = ValueOption("at");
    const QCommandLineOption force(QStringLiteral("force"));
    p.addOptions({count, race, charClass, level, levels, sex, align, hp, ac, gold, name, format, pdf, print, force, at});
    if (!c.Parse(kNpcHelp))
        return;
    if (!p.positionalArguments().isEmpty())
        throw UsageFault{QStringLiteral("unexpected argument %1").arg(Quoted(p.positionalArguments().first()))};
    if (p.isSet(level) && p.isSet(levels))
        throw UsageFault{QStringLiteral("give --level or --levels, not both")};
    if (p.isSet(pdf) && p.isSet(print))
        throw UsageFault{QStringLiteral("give --pdf or --print, not both")};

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
    const bool sheetsWanted = p.isSet(pdf) || p.isSet(print);
    // With sheets, the text goes out only when asked for.
    const bool listing = p.isSet(format) || !sheetsWanted;
    const Format f = p.isSet(format) ? FormatOption(p.value(format)) : Format::Text;
    std::optional<PdfTarget> target;
    if (p.isSet(pdf)) {
        if (p.value(pdf).isEmpty())
            throw Refusal{QStringLiteral("--pdf: give the name of the file to write")};
        target.emplace(p.value(pdf), p.isSet(force));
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
        if (target)
            job.PdfFile = target->TempFile();
        if (const QString why = sheets(job); !why.isEmpty())
            throw Refusal{(target ? QStringLiteral("--pdf: ") : QStringLiteral("--print: ")) + why};
        if (target)
            target->Commit();
    }
    if (listing)
        c.Emit(f == Format::Json  ? CharactersAsJson(characters)
               : f == Format::Csv ? CharactersAsCsv(characters)
                                  : CharactersAsText(characters));
}

} // namespace

int RunCommandLine(const QStringList& arguments, TCommandStreams& io, TSheetWriter sheets)
{
    const QString first = arguments.value(1);
    QString who = QStringLiteral("quorl");
    QString hint = QStringLiteral("Try 'quorl --help'.");
    try {
        if (first == QStringLiteral("-h") || first == QStringLiteral("--help") || first == QStringLiteral("help")) {
            if (!io.Out(kTopHelp))
                throw Refusal{QStringLiteral("standard output: %1").arg(io.OutFailure())};
            return kExitOk;
        }
        if (first == QStringLiteral("-v") || first == QStringLiteral("--version")) {
            if (!io.Out("Quorl " QUORL_VERSION_TEXT "\n"))
                throw Refusal{QStringLiteral("standard output: %1").arg(io.OutFailure())};
            return kExitOk;
        }
        if (first.startsWith(u'-'))
            throw UsageFault{QStringLiteral("Unknown option '%1'.").arg(first)};
        const QStringList rest = QStringList{arguments.value(0)} + arguments.mid(2);
        who += u' ' + first;
        hint = QStringLiteral("Try 'quorl %1 --help'.").arg(first);
        QStringList args = rest;
        if (first == QStringLiteral("npc")) {
            // --print's printer is optional: alone, it is the default printer.
            for (qsizetype i = 1; i < args.size(); ++i)
                if (args[i] == QStringLiteral("--print") && (i + 1 == args.size() || args[i + 1].startsWith(u'-')))
                    args[i] = QStringLiteral("--print=");
        }
        // A command is a run of its own: its dice come from a source of its own.
        TRunState run;
        Command c(args, io);
        if (first == QStringLiteral("roll"))
            Roll(c);
        else if (first == QStringLiteral("npc"))
            Npc(c, sheets);
        else if (first == QStringLiteral("monsters"))
            Monsters(c);
        else {
            who = QStringLiteral("quorl");
            hint = QStringLiteral("Try 'quorl --help'.");
            throw UsageFault{QStringLiteral("unknown command '%1'").arg(first)};
        }
        return kExitOk;
    } catch (const UsageFault& f) {
        io.Err((who + QStringLiteral(": ") + f.text + u'\n' + hint + u'\n').toUtf8());
    } catch (const Refusal& r) {
        io.Err((who + QStringLiteral(": ") + r.text + u'\n').toUtf8());
    } catch (const QuorlError& e) {
        io.Err((who + QStringLiteral(": ") + e.Text() + u'\n').toUtf8());
    } catch (const std::exception& e) {
        io.Err((who + QStringLiteral(": ") + QString::fromLocal8Bit(e.what()) + u'\n').toUtf8());
    }
    return kExitFailure;
}
