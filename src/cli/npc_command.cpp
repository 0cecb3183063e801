/*
 * Rolls a batch of characters from the choices on the command line and writes them as a listing,
 * as sheets in a PDF or on a printer, or as a roster. Npc checks the options, ReadChoices turns
 * them into the generator window's modes and setup, RollBatch makes the records, and the sheet
 * writer, the chosen format or both put them out. The arguments are checked before the batch is
 * rolled, and faults leave as exceptions for AnsweredRun to report. While the batch is rolled, the
 * shared dialogs and clock instances are replaced.
 */
#include "cli/npc_command.h"

#include "cli/command_options.h"
#include "cli/npc_formats.h"
#include "cli/pdf_target.h"
#include "npc/character.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/program_path.h"
#include "settings/ini_editor.h"

#include <QRegularExpression>
#include <optional>
#include <vector>

namespace {

// NpcHelp fills in {formats} and {roster}. The ranges are typed by hand and must follow the limits
// that Npc, ReadChoices and ReadLevelRange pass to IntegerOption.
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

// The help with the lists the tables hold: the formats, and the roster's columns
// wrapped under the option texts.
QByteArray NpcHelp()
{
    // The formats go in first: their text would shift a position found before it.
    QString help = HelpWithFormats(kNpcHelp);
    if (const qsizetype at = help.indexOf(QStringLiteral("{roster}")); at >= 0) {
        QStringList headings;
        for (const TCharacterField& f : kCharacterFields)
            if (f.RosterHeading)
                headings << QString::fromLatin1(f.RosterHeading);
        // The table's headings leave the spells out of this list, so their column is added by
        // hand, after the rest.
        headings << QStringLiteral("Spells (per level)");
        const qsizetype lineStart = help.lastIndexOf(u'\n', at) + 1;
        // Replaces from the start of the line through the 8 characters of "{roster}", so the words
        // before the mark become the lead of the wrapped text. Their indent is trimmed and put
        // back as exactly kHelpTextColumn spaces.
        help.replace(lineStart, at + 8 - lineStart,
                     WrappedHelp(help.mid(lineStart, at - lineStart).trimmed().prepend(QString(kHelpTextColumn, u' ')),
                                 headings.join(QStringLiteral(", "))));
    }
    return help.toUtf8();
}

// A message box has nobody to answer it here: what it says ends the command.
class RefusingDialogs : public Dialogs {
public:
    // Registers itself for its lifetime. The destructor leaves no instance rather than an earlier
    // one, so two of these must not overlap.
    RefusingDialogs() { SetInstance(this); }
    ~RefusingDialogs() override { SetInstance(nullptr); }
    void ShowMessage(const QString& text) override { throw QuorlError(text); }
    void ShowError(const QString& text) override { throw QuorlError(text); }
    // Gives back the text it was passed, so a question does not stop the batch as a message does.
    QString InputBox(const QString&, const QString&, const QString& text) override { return text; }
    void Beep() override {}
    bool PrinterSetup(QPrinter&, QWidget*) override { return false; }
};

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
    // Text without a letter or digit, such as "--", gives an empty key, which must match nothing.
    // Where `items` is given it is indexed alongside `names`, so it needs at least N texts.
    const QString key = ChoiceKey(text);
    QStringList offered;
    for (int i = 0; i < int(N); ++i) {
        const QString name = names[Index(i)];
        offered << name;
        if (!key.isEmpty() && (ChoiceKey(name) == key || (items && ChoiceKey(QString::fromLatin1(items[i])) == key)))
            return i;
    }
    // Reached only after the whole table was tried, so `offered` holds every name by now.
    throw TRefusal{QStringLiteral("--%1: %2 is not %3; give one of: %4")
                      .arg(option, Quoted(text), what, offered.join(QStringLiteral(", ")))};
}

// The face for the sheets' titles, read from the user's settings file, with ARIEL passed as the
// fallback. It travels in the sheet job beside the characters.
QString TitleFace()
{
    TIniEditor ini;
    ini.SetFileName(SettingsFilePath());
    ini.SetFileLocation(TFileLocation::PathInFileName);
    return ini.ReadStr(QStringLiteral("PRINTER"), QStringLiteral("FONT.NAME"), QStringLiteral("ARIEL"));
}

// The options of "quorl npc".
struct NpcOptions {
    QCommandLineOption count = ValueOption("count"), race = ValueOption("race"), charClass = ValueOption("class"),
                       level = ValueOption("level"), levels = ValueOption("levels"), sex = ValueOption("sex"),
                       align = ValueOption("align"), hp = ValueOption("hp"), ac = ValueOption("ac"), gold = ValueOption("gold"),
                       name = ValueOption("name"), format = ValueOption("format"), pdf = ValueOption("pdf"),
                       print = ValueOption("print"), at = ValueOption("at"), roster = ValueOption("roster");
    QCommandLineOption force{QStringLiteral("force")};

    void AddTo(QCommandLineParser& p) const
    {
        // An option left out of this list reads as not set even when the user gives it: Qt only
        // warns, and CommandQtMessage drops the warning.
        p.addOptions({count, race, charClass, level, levels, sex, align, hp, ac, gold, name, format, pdf, roster, print, force, at});
    }
};

// --levels A-B, in the window's range, the first below the second.
void ReadLevelRange(const QString& text, TNpcModes& modes, TNpcSetup& setup)
{
    // The numbers may carry signs so that a bad one is refused for its range, not its form: "3--5"
    // splits into 3 and -5, and -5 is then out of range.
    static const QRegularExpression range(QStringLiteral(R"(^\s*([+-]?[0-9]{1,6})\s*-\s*([+-]?[0-9]{1,6})\s*$)"));
    const QRegularExpressionMatch m = range.match(text);
    if (!m.hasMatch())
        throw TRefusal{QStringLiteral("--levels: %1 is not a range A-B, such as 3-5").arg(Quoted(text))};
    // Each end's limit leaves room for the other: A stops one below the highest level and B starts
    // one above the lowest. Equal ends such as 5-5 pass both limits and are refused below.
    const int32_t from = IntegerOption(QStringLiteral("levels"), m.captured(1), kMinLevel, kMaxLevel - 1);
    const int32_t to = IntegerOption(QStringLiteral("levels"), m.captured(2), kMinLevel + 1, kMaxLevel);
    if (from >= to)
        throw TRefusal{QStringLiteral("--levels: %1: the first level must be below the second").arg(text.trimmed())};
    // LevelAuto stays true: the level is still drawn, but between these two ends. Npc has already
    // refused --level beside --levels, which would clear it.
    modes.RangeOn = true;
    setup.FromLevel = from;
    setup.ToLevel = to;
}

// The window's inputs for the choices given; every one left out is automatic.
TNpcChoices ReadChoices(const QCommandLineParser& p, const NpcOptions& o)
{
    TNpcModes modes;
    // Everything starts as automatic over the window's design values. Each option given then
    // clears its own flag and fills its own field; doing only one of the two would leave the
    // choice half made.
    modes.RaceAuto = modes.ClassAuto = modes.LevelAuto = modes.SexAuto = modes.AlignAuto = modes.HpAuto = modes.AcAuto
        = modes.GoldAuto = modes.NameAuto = true;
    TNpcSetup setup = DesignNpcSetup();
    if (p.isSet(o.race)) {
        modes.RaceAuto = false;
        // The result is the item's index in the list, not a race value. Race and class match
        // either the record's name or the window's list text; sex and alignment have only the one
        // table.
        setup.RaceItem = ChoiceOption(QStringLiteral("race"), QStringLiteral("a race"), p.value(o.race), RaceNames, RaceItems.data());
    }
    if (p.isSet(o.charClass)) {
        modes.ClassAuto = false;
        setup.ClassItem = ChoiceOption(QStringLiteral("class"), QStringLiteral("a class"), p.value(o.charClass), ClassNames,
                                       ClassItems.data());
    }
    if (p.isSet(o.sex)) {
        modes.SexAuto = false;
        setup.SexItem = ChoiceOption(QStringLiteral("sex"), QStringLiteral("a sex"), p.value(o.sex), SexNames);
    }
    if (p.isSet(o.align)) {
        modes.AlignAuto = false;
        setup.AlignmentItem = ChoiceOption(QStringLiteral("align"), QStringLiteral("an alignment"), p.value(o.align), AlignmentNames);
    }
    if (p.isSet(o.level)) {
        modes.LevelAuto = false;
        setup.Level = IntegerOption(QStringLiteral("level"), p.value(o.level), kMinLevel, kMaxLevel);
    }
    if (p.isSet(o.levels))
        ReadLevelRange(p.value(o.levels), modes, setup);
    if (p.isSet(o.hp)) {
        modes.HpAuto = false;
        setup.HitPoints = IntegerOption(QStringLiteral("hp"), p.value(o.hp), -10, 1000);
    }
    if (p.isSet(o.ac)) {
        modes.AcAuto = false;
        setup.ArmorClass = IntegerOption(QStringLiteral("ac"), p.value(o.ac), -10, 10);
    }
    if (p.isSet(o.gold)) {
        modes.GoldAuto = false;
        setup.Gold = IntegerOption(QStringLiteral("gold"), p.value(o.gold), 0, 999999999);
    }
    if (p.isSet(o.name)) {
        modes.NameAuto = false;
        // Taken as typed, without trimming. An empty --name still counts as set, so it turns the
        // automatic name off.
        setup.Name = p.value(o.name);
    }
    return ChoicesFor(modes, setup);
}

// Character k of the batch is rolled as at the start plus k hundredths.
std::vector<TNpcRecord> RollBatch(const TNpcChoices& choices, int32_t n, const QDateTime& start)
{
    // The count was checked to be 1 to 1000, so the cast cannot wrap.
    std::vector<TNpcRecord> characters(static_cast<size_t>(n));
    // Both guards must stand before the first roll. A message raised while rolling becomes a
    // QuorlError that ends the whole batch, and leaving the function by that throw still takes
    // both down.
    RefusingDialogs dialogs;
    TSteppedClock clock(start);
    for (int k = 0; k < n; ++k) {
        // The first character has step 0, the start itself. From 20:15:00.00 the fourth has step 3
        // and is rolled as at 20:15:00.03; the base carries a date, so a batch that passes
        // midnight runs on into the next day.
        clock.SetStep(k);
        RollCharacter(choices, characters[size_t(k)]);
    }
    return characters;
}

// Returns early only when help was shown; other early ends are throws. The order matters: options
// that exclude each other are refused first, then values are read, then the output file is
// claimed, and only then are characters rolled.
void Npc(TCommand& c)
{
    // --print's printer is optional: alone, it is the default printer.
    QStringList& args = c.Arguments();
    // Must run before Parse, which would take the next argument as the printer: "--print --force"
    // becomes "--print= --force", an empty name and a separate option. A printer whose name starts
    // with "-" has to be given as --print=NAME. Index 0 is the program's name.
    for (qsizetype i = 1; i < args.size(); ++i)
        if (args[i] == QStringLiteral("--print") && (i + 1 == args.size() || args[i + 1].startsWith(u'-')))
            args[i] = QStringLiteral("--print=");
    QCommandLineParser& p = c.Parser();
    const NpcOptions o;
    o.AddTo(p);
    if (!c.Parse(NpcHelp))
        return;
    c.RefuseArguments();
    if (p.isSet(o.level) && p.isSet(o.levels))
        throw TUsageFault{QStringLiteral("give --level or --levels, not both")};
    if (int(p.isSet(o.pdf)) + int(p.isSet(o.print)) + int(p.isSet(o.roster)) > 1)
        throw TUsageFault{QStringLiteral("give one of --pdf, --roster and --print, not more")};

    const int32_t n = p.isSet(o.count) ? IntegerOption(QStringLiteral("count"), p.value(o.count), 1, 1000) : 1;
    const TNpcChoices choices = ReadChoices(p, o);
    const bool sheetsWanted = p.isSet(o.pdf) || p.isSet(o.print) || p.isSet(o.roster);
    // With sheets, the text goes out only when asked for.
    const bool listing = p.isSet(o.format) || !sheetsWanted;
    // A named text: the entry is the table's, but GCC 14 takes a reference got from a
    // temporary's function for one that may dangle.
    const QString formatName = p.value(o.format);
    // The first entry of the table is the default format. With --pdf alone it is chosen but not
    // used, since `listing` is then false.
    const TOutputFormatEntry& f = p.isSet(o.format) ? FormatOption(formatName) : kOutputFormats[0];
    const QString fileOption = p.isSet(o.roster) ? QStringLiteral("--roster") : QStringLiteral("--pdf");
    const QString file = p.isSet(o.roster) ? p.value(o.roster) : p.value(o.pdf);
    // Filled only for --pdf and --roster, so below it also tells a file job from a print job. It
    // is made before the rolling, so a file it refuses costs no work.
    std::optional<TPdfTarget> target;
    if (p.isSet(o.pdf) || p.isSet(o.roster)) {
        if (file.isEmpty())
            throw TRefusal{fileOption + QStringLiteral(": give the name of the file to write")};
        target.emplace(fileOption, file, p.isSet(o.force));
    }

    // StartTime runs before RollBatch's body, so the seeding is settled and the real clock read
    // before the stepped clock takes its place.
    const std::vector<TNpcRecord> characters = RollBatch(choices, n, StartTime(p, o.at));
    if (sheetsWanted) {
        TSheetJob job;
        job.Characters = characters;
        job.TitleFace = TitleFace();
        job.ToPrinter = p.isSet(o.print);
        job.PrinterName = p.value(o.print);
        job.Roster = p.isSet(o.roster);
        // The writer draws into the temporary file, and the user's file is touched only by Commit.
        if (target)
            job.PdfFile = target->TempFile();
        // An empty answer means success. Otherwise the throw skips both Commit and the listing,
        // and names the option that asked for the job.
        if (const QString why = c.Sheets()(job); !why.isEmpty())
            throw TRefusal{(target ? fileOption : QStringLiteral("--print")) + QStringLiteral(": ") + why};
        if (target)
            target->Commit();
    }
    // Comes last, so a failed sheet job leaves standard output empty. If this write fails instead,
    // the PDF is already in place or the print job already handed over.
    if (listing)
        c.Emit(f.Characters(characters));
}

} // namespace

// Npc and NpcHelp are local to this file; the command line reaches them through the pointers held
// here.
const TCommandEntry kNpcCommand{"npc", NpcHelp, Npc};
