/*
 * Runs whole command lines in the test process and checks their exit code, standard output and
 * standard error. The fixture's Quorl hands RunCommandLine the arguments, a Buffers for its
 * streams and WriteSheetsDouble for its PDF and printer jobs, then returns what came out as a
 * Result. The double finds the fixture's own record through the pointer writer, so sheet jobs can
 * be inspected after the run. Expected output is either literal text for a fixed --at time or is
 * made by calling the same rolling code with the test clock set to that time. Tests that let npc
 * pick a name must first put name files in the fixture's folder.
 */
#include "cli/command_line.h"

#include "cli/npc_formats.h"
#include "combat/monster_roster.h"
#include "dice/dice.h"
#include "npc/character.h"
#include "support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QJsonParseError>
#include <QTemporaryDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

// Streams held in memory. Output can fail in two ways that a command must tell apart: closed is an
// error to report, while readerGone means the reader has left and the command should end without a
// word.
class Buffers : public TCommandStreams {
public:
    bool Out(QByteArrayView bytes) override
    {
        // A failed write keeps nothing, so out holds only the bytes that were accepted. Both flags
        // fail here; OutClosed is what separates them afterwards.
        if (closed || readerGone)
            return false;
        out += bytes.toByteArray();
        return true;
    }
    void Err(QByteArrayView bytes) override { err += bytes.toByteArray(); }
    // AClosedStandardOutputIsAFailure looks for this text after "standard output: ", so the two
    // have to change together.
    QString OutFailure() const override { return QStringLiteral("Broken pipe"); }
    // True only for readerGone. If closed counted here as well, the command could not know that it
    // has a failure to report.
    bool OutClosed() const override { return readerGone; }
    bool In(QByteArray* all, QString* why) override
    {
        // Counted before the outcome is known, so a read that fails counts too.
        ++inputReads;
        // One of the two results is set: the input on success, the reason on failure. The other
        // keeps what the caller had in it.
        if (inputFailure.isEmpty())
            *all = in;
        else
            *why = inputFailure;
        return inputFailure.isEmpty();
    }
    QByteArray out, err, in;
    // Empty lets In succeed; any text makes it fail with that text as the reason.
    QString inputFailure;
    int inputReads = 0;
    bool closed = false;
    bool readerGone = false;
};

// What one run left behind, copied out of its Buffers so that it outlives them. The code starts at
// -1 and is replaced by RunCommandLine's return value.
struct Result {
    int code = -1;
    QByteArray out, err;
};

// What the sheet writer was handed, and what it does.
struct SheetWriterDouble {
    // Counts failed jobs too. A count that stays the same across a run shows that the command was
    // refused before it got to drawing.
    int calls = 0;
    // The latest job only: each call overwrites it, and a command refused earlier leaves the
    // previous job here.
    TSheetJob job;
    // Text here makes the next jobs fail with it, before any file is written. It stays in force
    // until a test clears it.
    QString failure;
    // Tests change these bytes between runs to see which run wrote the file they find.
    QByteArray pdfBytes = "%PDF-1.4 sheets";
};
// WriteSheetsDouble is a free function with no object of its own, so it reaches the running test's
// record through this pointer. The fixture sets it on construction and clears it on destruction; a
// call outside a fixture's life would dereference null.
SheetWriterDouble* writer = nullptr;

// Returns an empty string for success and the reason for a failure. The job is recorded first, so
// a test can look at it even when the double is told to fail.
QString WriteSheetsDouble(const TSheetJob& job)
{
    ++writer->calls;
    writer->job = job;
    if (!writer->failure.isEmpty())
        return writer->failure;
    // A printer job leaves no file; it is only recorded.
    if (!job.ToPrinter) {
        QFile f(job.PdfFile);
        // A short write is a failure as well, so a full disk shows as an error from the double and
        // not as a wrong file later in the test.
        if (!f.open(QIODevice::WriteOnly) || f.write(writer->pdfBytes) != writer->pdfBytes.size())
            return QStringLiteral("cannot write the double's file");
    }
    return QString();
}

// GoogleTest builds a new fixture for each test, so the folder, the clock and the sheet record
// start afresh and no test depends on another's files or jobs.
class CommandLine : public ::testing::Test {
protected:
    CommandLine() { writer = &sheets; }
    ~CommandLine() override { writer = nullptr; }

    // For runs that need no input and no look at the streams afterwards: the Buffers are new and
    // live only for this call.
    Result Quorl(const QStringList& args, bool closedOutput = false)
    {
        Buffers b;
        b.closed = closedOutput;
        return Quorl(args, b);
    }
    // For tests that prepare the streams or look at them later. Buffers append, so a second run on
    // the same object would return the first run's output in front of its own; give each run a new
    // one.
    Result Quorl(const QStringList& args, Buffers& b)
    {
        Result r;
        // The program's name goes first, as in argv, so args holds only what a user types after
        // it.
        r.code = RunCommandLine(QStringList{QStringLiteral("quorl")} + args, b, WriteSheetsDouble);
        r.out = b.out;
        r.err = b.err;
        return r;
    }

    // Writes both name files as the program reads them: the number of names on the first line,
    // then one name a line, with CR LF ends. The count has to match the names, as 3 does for Aldo,
    // Brann and Corin.
    void WriteNames()
    {
        folder.Write(QStringLiteral("MNAMES.DTA"), "3\r\nAldo\r\nBrann\r\nCorin\r\n");
        folder.Write(QStringLiteral("FNAMES.DTA"), "2\r\nDara\r\nElin\r\n");
    }

    TempProgramFolder folder;
    // Hour, minute, second and hundredth: the clock stands at 09:10:11.12 until a test sets it.
    ScopedClock clock{9, 10, 11, 12};
    SheetWriterDouble sheets;
};

// Reads the literals as UTF-8. An argument that needs a control character or a path made at run
// time is added as a QString instead.
QStringList Args(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* a : list)
        out << QString::fromUtf8(a);
    return out;
}

TEST_F(CommandLine, HelpAndVersionPrintAndSucceed)
{
    // An initializer_list does not own its elements. Initialising the named array cases in place
    // keeps the lists' storage alive as long as cases itself; a list copied out of it would not.
    const struct {
        std::initializer_list<const char*> args;
        std::initializer_list<const char*> shows;
    } cases[] = {
        {{"--help"}, {"roll EXPR", "npc", "monsters", "--version"}},
        {{"-h"}, {"Usage: quorl"}},
        {{"roll", "--help"}, {"65535", "1 to 1000 dice", "at most 100 numbers and dice terms", "--at HH:MM:SS.cc", "kh", "d%"}},
        {{"npc", "--help"}, {"--count N", "1 to 1000", "--levels A-B", "--pdf FILE", "--print [PRINTER]", "--force"}},
        {{"monsters", "-h"}, {"--hit-dice H", "1 to 25", "1 to 50"}},
    };
    for (const auto& c : cases) {
        const Result r = Quorl(Args(c.args));
        EXPECT_EQ(r.code, 0);
        // Help that was asked for goes to standard output with code 0 and leaves standard error
        // empty, unlike the hint after a usage fault.
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        for (const char* s : c.shows)
            EXPECT_TRUE(r.out.contains(s)) << s << "\n" << r.out.toStdString();
    }
    const Result v = Quorl(Args({"--version"}));
    EXPECT_EQ(v.code, 0);
    // Compared whole, so a new version number has to be entered here too.
    EXPECT_EQ(v.out, QByteArray("Quorl 1.2\n"));
}

TEST_F(CommandLine, AUsageFaultIsOneLineNamingItThenTheHint)
{
    // The hint depends on how far the reading got: a fault before a command is known points to
    // 'quorl --help', a fault within a command to that command's own help.
    const struct {
        std::initializer_list<const char*> args;
        const char* names;
        const char* hint;
    } cases[] = {
        {{"-x"}, "'-x'", "Try 'quorl --help'."},
        {{"-3d6"}, "'-3d6'. To roll it: quorl roll -- -3d6", "Try 'quorl --help'."},
        {{"--frobnicate"}, "'--frobnicate'", "Try 'quorl --help'."},
        {{"dance"}, "'dance'", "Try 'quorl --help'."},
        {{"roll", "--loud", "3d6"}, "'loud'", "Try 'quorl roll --help'."},
        {{"roll"}, "dice expression", "Try 'quorl roll --help'."},
        {{"npc", "--count"}, "'--count'", "Try 'quorl npc --help'."},
        {{"npc", "--level", "3", "--levels", "2-5"}, "--levels", "Try 'quorl npc --help'."},
        {{"npc", "--pdf", "a.pdf", "--print"}, "--print", "Try 'quorl npc --help'."},
        {{"npc", "stray"}, "\"stray\"", "Try 'quorl npc --help'."},
        {{"monsters", "--count", "3", "--hp", "4"}, "'hp'", "Try 'quorl monsters --help'."},
    };
    for (const auto& c : cases) {
        const Result r = Quorl(Args(c.args));
        EXPECT_EQ(r.code, 2) << c.names;
        EXPECT_TRUE(r.out.isEmpty()) << c.names;
        // Without trimmed the last line end would give a third, empty piece and the count below
        // would be 3.
        const QList<QByteArray> lines = r.err.trimmed().split('\n');
        // Has to stop the test on failure, since lines[1] is read next.
        ASSERT_EQ(lines.size(), 2) << r.err.toStdString();
        EXPECT_TRUE(lines[0].contains(c.names)) << r.err.toStdString();
        EXPECT_EQ(lines[1], QByteArray(c.hint));
    }
}

// A value fault differs from a usage fault: it gives one line and no hint after it, though the
// exit code is 2 for both.
TEST_F(CommandLine, ABadValueIsRefusedInOneLineAndNothingIsRolled)
{
    // With the name files in place, a refusal cannot come from a lack of names, so the message
    // must be about the value.
    WriteNames();
    // Some values need care in reading. "-2-5" is the range from -2 to 5, refused for its -2 and
    // not for its form. Twenty nines are too many for the number type and count as no whole
    // number, while 5000 is a number out of range. In "2d6+*3" the star is the fifth character,
    // hence column 5; the sound "3d6" before it is not rolled either.
    const struct {
        std::initializer_list<const char*> args;
        const char* says;
    } cases[] = {
        {{"npc", "--count", "5000"}, "--count: 5000 is out of range; give 1 to 1000"},
        {{"npc", "--count", "0"}, "give 1 to 1000"},
        {{"npc", "--count", "99999999999999999999"}, "is not a whole number"},
        {{"npc", "--count", "ten"}, "\"ten\" is not a whole number"},
        {{"npc", "--level", "-3"}, "--level: -3 is out of range; give 1 to 20"},
        {{"npc", "--level", "21"}, "give 1 to 20"},
        {{"npc", "--class", "bard"}, "--class: \"bard\" is not a class; give one of: No Class, Fighter"},
        {{"npc", "--race", ""}, "--race: \"\" is not a race"},
        {{"npc", "--levels", "9-3"}, "--levels: 9-3: the first level must be below the second"},
        {{"npc", "--levels", "5-5"}, "the first level must be below the second"},
        {{"npc", "--levels", "0-5"}, "--levels: 0 is out of range"},
        {{"npc", "--levels", "-2-5"}, "--levels: -2 is out of range"},
        {{"npc", "--levels", "3"}, "is not a range A-B"},
        {{"npc", "--hp", "1001"}, "--hp: 1001 is out of range; give -10 to 1000"},
        {{"npc", "--ac", "-11"}, "--ac: -11 is out of range; give -10 to 10"},
        {{"npc", "--gold", "-1"}, "--gold: -1 is out of range; give 0 to 999999999"},
        {{"npc", "--sex", "other"}, "--sex: \"other\" is not a sex; give one of: Male, Female"},
        {{"npc", "--align", "good"}, "--align: \"good\" is not an alignment; give one of: Lawful Good"},
        {{"npc", "--format", "xml"}, "--format: \"xml\" is not a format"},
        {{"npc", "--at", "12:61:00.00"}, "--at: \"12:61:00.00\" is not a time of day"},
        {{"npc", "--pdf", ""}, "--pdf: give the name of the file"},
        {{"monsters", "--count", "26"}, "--count: 26 is out of range; give 1 to 25"},
        {{"monsters", "--hit-dice", "0"}, "--hit-dice: 0 is out of range; give 1 to 50"},
        {{"roll", "--at", "25:00:00.00", "d6"}, "is not a time of day"},
        {{"roll", "3d6", "2d6+*3"}, "quorl roll: \"2d6+*3\": column 5: expected a number or a die"},
    };
    for (const auto& c : cases) {
        const Result r = Quorl(Args(c.args));
        EXPECT_EQ(r.code, 2) << c.says;
        EXPECT_TRUE(r.out.isEmpty()) << c.says << ": " << r.out.toStdString();
        // Exactly one line end: the message is not followed by a hint.
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.says)) << c.says << "\n" << r.err.toStdString();
    }
}

TEST_F(CommandLine, RollSeedsAsTheMainWindowDoesAtTheGivenTimeOrNow)
{
    // Seeded at 13:45:30.25, five twenty-sided dice give 7, 7, 7, 6, 17.
    const QByteArray expected = "5d20: 44 = [7 7 7 6 17]\n";
    EXPECT_EQ(Quorl(Args({"roll", "5d20", "--at", "13:45:30.25"})).out, expected);
    // Without --at the clock does not seed the dice: the same reading gives other dice.
    clock.Set(13, 45, 30, 25);
    // Twenty dice, not five, so that equal output by chance, about one in 20^20, cannot make the
    // comparison below fail in practice.
    const Result now = Quorl(Args({"roll", "20d20"}));
    EXPECT_EQ(now.code, 0);
    EXPECT_NE(now.out, Quorl(Args({"roll", "20d20", "--at", "13:45:30.25"})).out);
    // Each expression goes on with the one sequence.
    EXPECT_EQ(Quorl(Args({"roll", "3d20", "2d20", "--at", "13:45:30.25"})).out,
              QByteArray("3d20: 21 = [7 7 7]\n2d20: 23 = [6 17]\n"));
    // A negative start needs the end of the options.
    EXPECT_EQ(Quorl(Args({"roll", "--at", "13:45:30.25", "--", "-1+d20"})).out, QByteArray("-1+d20: 6 = -1 + [7]\n"));
}

// Covers both sides of the seeding rule: without --at equal clock readings must not give equal
// dice, and with --at the result must stay the same from one build to the next.
TEST_F(CommandLine, RunsWithoutAtNeverShareTheirDiceAndWithAtRollAsBefore)
{
    // The clock stands still, as for commands started in the same hundredth: ten rolls
    // of twenty d20 are still ten different rolls (two alike: about 45 in 20^20).
    std::set<QByteArray> seen;
    for (int i = 0; i < 10; ++i) {
        const Result r = Quorl(Args({"roll", "20d20"}));
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        seen.insert(r.out);
    }
    // A set drops duplicates, so its size equals the number of runs only if all the outputs
    // differ.
    EXPECT_EQ(seen.size(), 10u);
    std::set<QByteArray> monsters;
    for (int i = 0; i < 5; ++i)
        monsters.insert(Quorl(Args({"monsters", "--count", "25", "--hit-dice", "50"})).out);
    EXPECT_EQ(monsters.size(), 5u);

    // With --at, the old notation rolls byte for byte as it always did; the coins'
    // line (3,000 characters) is checked by its start, and by the dice after it.
    const QList<QByteArray> lines = Quorl(Args({"roll", "--at", "20:15:00.00", "3d6", "4d6kh3", "d%", "3d6!", "2d20kh1 + 5",
                                                "1000d2!", "10d6kl2+3-d4", " -2D20KH1 + d% - 7", "5d20"}))
                                        .out.split('\n');
    // Nine expressions give nine lines, and the split adds an empty tenth piece after the last
    // line end, matched by the "" at the end of before.
    ASSERT_EQ(lines.size(), 10);
    // Dice in parentheses were rolled but not kept: in 4d6kh3 the [3 5 (2) 4] adds up to 3 + 5 + 4
    // = 12. Of equal dice the earlier are kept, so 10d6kl2 takes the first two of its three ones
    // and the line gives 2 + 3 - 1 = 4. A die that rolled on shows its parts, 2+1 for 3. The echo
    // drops the leading space of " -2D20KH1".
    const char* const before[] = {"3d6: 8 = [1 3 4]",
                                  "4d6kh3: 12 = [3 5 (2) 4]",
                                  "d%: 79 = [79]",
                                  "3d6!: 11 = [5 5 1]",
                                  "2d20kh1 + 5: 21 = [16 (10)] + 5",
                                  "1000d2!: 3128 = [2+1 1 2+1 2+2+2+2+1 2+1 1 1 2+2+1 2+2+1 1 2+2+2+1 2+1 ",
                                  "10d6kl2+3-d4: 4 = [(3) 1 (5) (6) (5) 1 (3) (4) (1) (3)] + 3 - [1]",
                                  "-2D20KH1 + d% - 7: 40 = -[3 (3)] + [50] - 7",
                                  "5d20: 31 = [1 12 3 14 1]",
                                  ""};
    for (int i = 0; i < 10; ++i)
        if (i == 5)
            EXPECT_TRUE(lines[i].startsWith(before[i])) << lines[i].left(80).toStdString();
        else
            EXPECT_EQ(lines[i], QByteArray(before[i]));
    // A roll the numbers cannot hold is refused like a faulty expression.
    const Result zero = Quorl(Args({"roll", "d6", "10/(d1-1)", "--at", "20:15:00.00"}));
    EXPECT_EQ(zero.code, 2);
    EXPECT_TRUE(zero.out.isEmpty());
    EXPECT_TRUE(zero.err.contains("\"10/(d1-1)\": column 3: division by zero")) << zero.err.toStdString();
}

// The choices of an npc command that is given no trait: each is left to the dice. The test below
// rolls with these directly and expects the command to match.
TNpcChoices AllAutomatic()
{
    TNpcModes m;
    m.RaceAuto = m.ClassAuto = m.LevelAuto = m.SexAuto = m.AlignAuto = m.HpAuto = m.AcAuto = m.GoldAuto = m.NameAuto
        = true;
    return ChoicesFor(m, DesignNpcSetup());
}

// The rule lets a single character of a batch be rolled again by itself, by giving its own time to
// --at.
TEST_F(CommandLine, CharacterKOfABatchIsRolledAsAtTheTimePlusKHundredths)
{
    WriteNames();
    const Result r = Quorl(Args({"npc", "--count", "3", "--at", "10:20:30.98", "--format", "json"}));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Sized beforehand because RollCharacter fills a record in place.
    std::vector<TNpcRecord> expected(3);
    for (int k = 0; k < 3; ++k) {
        // 10:20:30.98, .99, then 10:20:31.00.
        clock.clock().Set(QDateTime(QDate(2026, 12, 22), QTime(10, 20, 30, 980).addMSecs(10 * k)));
        RollCharacter(AllAutomatic(), expected[size_t(k)]);
    }
    // Compared as whole text, so the order of the characters and the JSON form are checked along
    // with the dice.
    EXPECT_EQ(r.out, CharactersAsJson(expected));
    // Neighbours must differ, or a batch that rolled all its characters from the starting time
    // would pass the comparison above.
    EXPECT_NE(expected[0], expected[1]);
    EXPECT_NE(expected[1], expected[2]);

    // Without --at the batch is not the clock's: its dice come from the system.
    clock.Set(10, 20, 30, 98);
    EXPECT_NE(Quorl(Args({"npc", "--count", "3", "--format", "json"})).out, r.out);
}

// The names are matched loosely: case does not count, and "half-elf" and "HALFORC" find "Half Elf"
// and "Half Orc" with a hyphen, or nothing, where the space is. The output shows the full name
// however it was typed. --name is given in both runs, so no name files are needed.
TEST_F(CommandLine, EveryChoiceIsTakenByTheNameTheWindowOffersInAnyCase)
{
    const Result r = Quorl(Args({"npc", "--race", "half-elf", "--class", "WIZARD", "--level", "9", "--sex", "female",
                                 "--align", "Chaotic good", "--hp", "-10", "--ac", "-2", "--gold", "999999999",
                                 "--name", "Elara \"the\" Grey", "--format", "json"}));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QJsonArray a = QJsonDocument::fromJson(r.out).array();
    // Stops here on a wrong count, since a[0] is read next.
    ASSERT_EQ(a.size(), 1) << r.out.toStdString();
    const QJsonObject o = a[0].toObject();
    // The quotes in the name have to be escaped in the JSON; reading it back through QJsonDocument
    // shows that they were.
    EXPECT_EQ(o["name"].toString(), QStringLiteral("Elara \"the\" Grey"));
    EXPECT_EQ(o["race"].toString(), QStringLiteral("Half Elf"));
    EXPECT_EQ(o["class"].toString(), QStringLiteral("Wizard"));
    EXPECT_EQ(o["level"].toInt(), 9);
    EXPECT_EQ(o["sex"].toString(), QStringLiteral("Female"));
    EXPECT_EQ(o["alignment"].toString(), QStringLiteral("Chaotic Good"));
    EXPECT_EQ(o["hitPoints"].toInt(), -10);
    EXPECT_EQ(o["armorClass"].toInt(), -2);
    EXPECT_EQ(o["gold"].toInt(), 999999999);
    // The command line sets neither this nor the spells and saves; they are expected as given here
    // for a Wizard of level 9.
    EXPECT_EQ(o["thac0"].toInt(), 18);
    EXPECT_EQ(o["spells"].toArray().size(), 9);
    EXPECT_EQ(o["saves"].toObject()["spell"].toInt(), 10);

    // The window's own items: "HALFORC", "NO CLASS".
    const Result items = Quorl(Args({"npc", "--race", "HALFORC", "--class", "no class", "--name", "x", "--format", "csv"}));
    ASSERT_EQ(items.code, 0) << items.err.toStdString();
    // Piece 1 is the first row after the header. Its columns start with name, class and race, in
    // that order and not in the order of the options.
    EXPECT_TRUE(items.out.split('\n')[1].startsWith("x,No Class,Half Orc,")) << items.out.toStdString();
}

TEST_F(CommandLine, AMissingOrHostileNameFileEndsTheBatchWithNothingPrinted)
{
    // No name files at all.
    Result r = Quorl(Args({"npc", "--count", "5"}));
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.out.isEmpty());
    // With no --sex the sex is rolled, so either file may be the first one found absent.
    EXPECT_TRUE(r.err.contains("MNAMES.DTA is missing!") || r.err.contains("FNAMES.DTA is missing!")) << r.err.toStdString();

    // A folder in a name file's place, and a file that is no name file.
    ASSERT_TRUE(QDir().mkpath(folder.File(QStringLiteral("MNAMES.DTA"))));
    r = Quorl(Args({"npc", "--sex", "male"}));
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains("is not a regular file")) << r.err.toStdString();
    // The first line has to be the number of names; here it is a terminal control sequence, so the
    // file is refused and its "Eve" is not used.
    folder.Write(QStringLiteral("FNAMES.DTA"), QByteArray("\x1b]0;owned\x07\r\nEve\r\n"));
    r = Quorl(Args({"npc", "--sex", "female"}));
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains("Unknown data file format or file corrupted.")) << r.err.toStdString();

    // A typed name needs no file.
    r = Quorl(Args({"npc", "--sex", "male", "--name", "Tor"}));
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("Name : Tor\n"));
}

TEST_F(CommandLine, TextBlocksHaveTheMainPageCaptionsAndShowNoControlCharacters)
{
    // The same name goes into both files, so the test holds whichever sex is rolled.
    folder.Write(QStringLiteral("MNAMES.DTA"), QByteArray("1\r\nBad\x1b[2Jname\r\n"));
    folder.Write(QStringLiteral("FNAMES.DTA"), QByteArray("1\r\nBad\x1b[2Jname\r\n"));
    const Result r = Quorl(Args({"npc", "--count", "2", "--class", "cleric", "--level", "20"}));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // A raw escape would let a name file steer the terminal that shows the text.
    EXPECT_FALSE(r.out.contains('\x1b'));
    const QList<QByteArray> blocks = r.out.split('\n').mid(0);
    // Blocks are parted by one empty line, with none after the last, so two blocks have a single
    // "\n\n" between them.
    EXPECT_EQ(r.out.count("\n\n"), 1); // two blocks
    // Two of each caption means one in each block. In the name only the control character is
    // replaced, by "?", and the printable "[2J" after it stays.
    for (const char* caption : {"Name : Bad?[2Jname\n", "Class : Cleric\n", "Level : 20\n", "THAC0 : 8\n",
                                "Saving Throws\n", "  2 Par, Poison, Death\n",
                                "Spells : 1st : 9, 2nd : 9, 3rd : 9, 4th : 8, 5th : 7, 6th : 5, 7th : 2\n"})
        EXPECT_EQ(r.out.count(caption), 2) << caption << "\n" << r.out.toStdString();
    for (const char* caption : {"Race : ", "HP : ", "AC : ", "Gold : ", "Sex : ", "Align : ", "Str : ", "Int : ",
                                "Wis : ", "Dex : ", "Con : ", "Chr : "})
        EXPECT_EQ(r.out.count(caption), 2) << caption;
    // The name keeps its bytes where a format can carry them.
    const Result json = Quorl(Args({"npc", "--sex", "male", "--format", "json"}));
    // JSON can escape a control character, so here the name comes back exactly as in the file; the
    // "?" belongs to the text format alone.
    EXPECT_EQ(QJsonDocument::fromJson(json.out).array()[0].toObject()["name"].toString(), QStringLiteral("Bad\x1b[2Jname"));
}

TEST_F(CommandLine, CsvHasOneHeaderRowAndQuotesWhatNeedsIt)
{
    const Result r = Quorl(Args({"npc", "--count", "4", "--name", "Smith, \"Jo\"", "--class", "fighter", "--format", "csv"}));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QList<QByteArray> rows = r.out.split('\n');
    ASSERT_EQ(rows.size(), 6); // header, four rows, the empty rest after the last line end
    EXPECT_TRUE(rows[0].startsWith("name,class,race,level,hit_points,")) << rows[0].toStdString();
    // 29 commas separate 30 columns; the header has no quoted field whose commas would add to the
    // count.
    EXPECT_EQ(rows[0].count(','), 29);
    for (int i = 1; i <= 4; ++i) {
        // The name is quoted for its comma and its quotes, and each quote inside is doubled:
        // Smith, "Jo" becomes "Smith, ""Jo""".
        EXPECT_TRUE(rows[i].startsWith("\"Smith, \"\"Jo\"\"\",Fighter,")) << rows[i].toStdString();
        // Rows end in CR LF and the split takes away only the LF, so the CR is still there. The
        // nine commas before it lead nine empty columns.
        EXPECT_TRUE(rows[i].endsWith(",,,,,,,,,\r")) << rows[i].toStdString(); // no spells
    }
    EXPECT_TRUE(rows[5].isEmpty());
}

TEST_F(CommandLine, MonstersAreTheHitPointsGenerateMakesFromTheSeedAtStart)
{
    clock.Set(20, 15, 0, 0);
    // Must come after the clock is set and before the roster rolls: it starts the dice from
    // 20:15:00.00, the time the commands below get through --at.
    Reseed();
    MonsterRoster roster;
    roster.SetAutoMode(true);
    roster.SetQuantity(25);
    roster.SetHitDice(50);
    // Mode, quantity and hit dice have to be set before this call, which rolls with them.
    roster.GenerateMonsters();
    QByteArray expected;
    int total = 0;
    // Slots count from 1, so the JSON array further down is read at k - 1.
    for (int k = 1; k <= 25; ++k) {
        expected += MonsterRoster::SlotLetter(k).toLatin1() + ',' + QByteArray::number(roster.Slot(k)) + "\r\n";
        total += roster.Slot(k);
    }

    // Each format ends with the total of the hit points.
    const Result r = Quorl(Args({"monsters", "--count", "25", "--hit-dice", "50", "--at", "20:15:00.00", "--format", "csv"}));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The whole output is compared: the header, a row for each slot in order, and the total last,
    // all with CR LF.
    EXPECT_EQ(r.out, "slot,hit_points\r\n" + expected + "Total," + QByteArray::number(total) + "\r\n");
    // Two monsters instead of 25 from the same seed have to equal the first two slots of the full
    // roster: monsters are rolled in slot order, and the count does not alter the earlier ones.
    const Result text = Quorl(Args({"monsters", "--count", "2", "--hit-dice", "50", "--at", "20:15:00.00"}));
    EXPECT_EQ(text.out, "A " + QByteArray::number(roster.Slot(1)) + "\nB " + QByteArray::number(roster.Slot(2))
                            + "\nTotal " + QByteArray::number(roster.Slot(1) + roster.Slot(2)) + "\n");
    const Result json = Quorl(Args({"monsters", "--count", "25", "--hit-dice", "50", "--at", "20:15:00.00", "--format", "json"}));
    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(json.out, &error).object();
    // Checked first because a failed parse gives an empty object, which would otherwise show up
    // only as zeros in the checks below.
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.out.toStdString();
    EXPECT_EQ(o["hitDice"].toInt(), 50);
    EXPECT_EQ(o["totalHitPoints"].toInt(), total);
    const QJsonArray a = o["monsters"].toArray();
    ASSERT_EQ(a.size(), 25);
    for (int k = 1; k <= 25; ++k) {
        EXPECT_EQ(a[k - 1].toObject()["slot"].toString(), MonsterRoster::SlotLetter(k));
        EXPECT_EQ(a[k - 1].toObject()["hitPoints"].toInt(), roster.Slot(k));
    }
    const QJsonObject one = QJsonDocument::fromJson(Quorl(Args({"monsters", "--format", "json"})).out).object();
    ASSERT_EQ(one["monsters"].toArray().size(), 1); // one monster of one hit die unless told
    // With no --at the result cannot be known beforehand, so only the bounds of a single
    // eight-sided hit die, 1 to 8, are checked.
    EXPECT_GE(one["totalHitPoints"].toInt(), 1);
    EXPECT_LE(one["totalHitPoints"].toInt(), 8);
}

// Output that could not be delivered must not look like success to a script, even if the command
// only prints its help or version.
TEST_F(CommandLine, AClosedStandardOutputIsAFailure)
{
    // Lets npc get as far as writing; without names it would fail earlier, with another message.
    WriteNames();
    for (const QStringList& args : {Args({"roll", "3d6"}), Args({"npc", "--count", "3"}), Args({"monsters"}),
                                    Args({"--help"}), Args({"--version"})}) {
        const Result r = Quorl(args, true);
        EXPECT_EQ(r.code, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains("standard output: Broken pipe")) << r.err.toStdString();
    }
}

// --- sheets -----------------------------------------------------------------------

QStringList FilesIn(const QString& folder)
{
    // Hidden and System widen the list to dot files, pipes, devices and broken links, so a
    // temporary file left behind under any such name makes the comparison fail.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

TEST_F(CommandLine, APdfIsWrittenWholeUnderItsNameAndAnExistingOneOnlyWithForce)
{
    WriteNames();
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("party.pdf"));

    Result r = Quorl(Args({"npc", "--count", "6", "--at", "18:00:00.00"}) + QStringList{QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty()); // the sheets are the output
    EXPECT_EQ(sheets.calls, 1);
    // The double was called once for all six characters, so a batch is one job and not a job for
    // each character.
    EXPECT_EQ(sheets.job.Characters.size(), 6u);
    EXPECT_FALSE(sheets.job.ToPrinter);
    EXPECT_EQ(QFileInfo(sheets.job.PdfFile).absolutePath(), out.path()); // beside it, so the rename is atomic
    EXPECT_NE(sheets.job.PdfFile, pdf);
    // The face used when the folder has no settings file; the printing test below overrides it
    // through QUORL.INI.
    EXPECT_EQ(sheets.job.TitleFace, QStringLiteral("ARIEL"));
    // Only the final name is left: the temporary file handed to the writer was renamed, not
    // copied.
    EXPECT_EQ(FilesIn(out.path()), QStringList{QStringLiteral("party.pdf")});
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), sheets.pdfBytes);
    // Closed because the same QFile is opened again after the next run, and opening an open QFile
    // fails.
    f.close();

    // There now: refused before anything is rolled, the file untouched.
    sheets.pdfBytes = "%PDF-1.4 other";
    r = Quorl(QStringList{QStringLiteral("npc"), QStringLiteral("--pdf"), pdf});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains(("--pdf: " + pdf + " exists; give --force to replace it").toUtf8())) << r.err.toStdString();
    // Still the one call from the first run: the refusal came before the sheets were drawn.
    EXPECT_EQ(sheets.calls, 1);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("%PDF-1.4 sheets"));
    f.close();

    // With --force, and with --format, the text as well.
    r = Quorl(QStringList{QStringLiteral("npc"), QStringLiteral("--force"), QStringLiteral("--pdf"), pdf,
                          QStringLiteral("--format"), QStringLiteral("csv")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // A PDF alone leaves standard output empty; naming a format explicitly brings the text back
    // beside it.
    EXPECT_TRUE(r.out.startsWith("name,"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("%PDF-1.4 other"));
    EXPECT_EQ(FilesIn(out.path()), QStringList{QStringLiteral("party.pdf")});
}

TEST_F(CommandLine, AFailedOrImpossiblePdfLeavesNoFile)
{
    WriteNames();
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("sheets.pdf"));
    // The path is a good one here, so the failure comes from the writer, after the command has
    // chosen its temporary file.
    sheets.failure = QStringLiteral("the file cannot be written");
    Result r = Quorl(QStringList{QStringLiteral("npc"), QStringLiteral("--pdf"), pdf});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains("quorl npc: --pdf: the file cannot be written")) << r.err.toStdString();
    // Neither the final name nor a temporary one may remain after a failed drawing.
    EXPECT_TRUE(FilesIn(out.path()).isEmpty()) << FilesIn(out.path()).join(u' ').toStdString();
    // Cleared so that the refusals below can only come from the paths themselves.
    sheets.failure.clear();

    // A folder that is not there, a file in a folder's place, and a folder as the file.
    out.setAutoRemove(true);
    QFile plain(out.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    for (const QString& target : {out.filePath(QStringLiteral("no/such/folder/x.pdf")), out.filePath(QStringLiteral("plain/x.pdf")),
                                  out.path()}) {
        r = Quorl(QStringList{QStringLiteral("npc"), QStringLiteral("--pdf"), target});
        EXPECT_EQ(r.code, 2) << target.toStdString();
        EXPECT_TRUE(r.err.contains("--pdf: ")) << r.err.toStdString();
        EXPECT_EQ(r.err.count('\n'), 1);
    }
    EXPECT_EQ(sheets.calls, 1); // only the first got as far as drawing
    EXPECT_EQ(FilesIn(out.path()), QStringList{QStringLiteral("plain")});
}

TEST_F(CommandLine, TheSheetsTakeTheTitleFaceFromTheSettingsAndPrintGoesToTheNamedPrinter)
{
    WriteNames();
    // Written to the program's folder before the run, as the command reads its settings from
    // there.
    folder.Write(QStringLiteral("QUORL.INI"), "[PRINTER]\r\nFONT.NAME=Courier\r\n");
    // --print comes last and has no value, which is allowed and leaves the printer's name empty.
    Result r = Quorl(Args({"npc", "--count", "2", "--print"}));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(sheets.job.ToPrinter);
    EXPECT_TRUE(sheets.job.PrinterName.isEmpty()); // the default printer
    EXPECT_EQ(sheets.job.TitleFace, QStringLiteral("Courier"));
    // Here the word after --print is taken as its value and not as a stray argument, which npc
    // would refuse.
    r = Quorl(Args({"npc", "--print", "office", "--count", "3"}));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(sheets.job.PrinterName, QStringLiteral("office"));
    EXPECT_EQ(sheets.job.Characters.size(), 3u);
    // The writer's own reason has to reach the user, with the command and the option put in front
    // of it.
    sheets.failure = QStringLiteral("The printer \"office\" is not available.");
    r = Quorl(Args({"npc", "--print", "office"}));
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains("quorl npc: --print: The printer \"office\" is not available.")) << r.err.toStdString();
}

TEST_F(CommandLine, EveryHelpFitsEightyColumnsAndHelpCommandGivesACommandsOwn)
{
    // "--help" and "help" must give the same text. Both go into texts, which then collects each
    // command's help for the width check.
    QStringList texts{QString::fromUtf8(Quorl(Args({"--help"})).out), QString::fromUtf8(Quorl(Args({"help"})).out)};
    EXPECT_EQ(texts[0], texts[1]);
    // Goes through the program's own list, so a newly added command is checked here without a
    // change to the test.
    for (const QString& command : CommandNames()) {
        const Result asked = Quorl({QStringLiteral("help"), command});
        const Result own = Quorl({command, QStringLiteral("--help")});
        EXPECT_EQ(asked.code, 0) << asked.err.toStdString();
        EXPECT_EQ(asked.out, own.out) << command.toStdString();
        EXPECT_TRUE(asked.out.startsWith(("Usage: quorl " + command).toUtf8())) << asked.out.toStdString();
        EXPECT_TRUE(texts[0].contains(QStringLiteral("\n  ") + command + u' ')) << command.toStdString(); // listed in the top help
        texts << QString::fromUtf8(asked.out);
    }
    // The width is counted on decoded text, in UTF-16 units and not in UTF-8 bytes.
    for (const QString& text : texts)
        for (const QString& line : text.split(u'\n'))
            EXPECT_LE(line.size(), 80) << line.toStdString();

    const Result unknown = Quorl(Args({"help", "dance"}));
    EXPECT_EQ(unknown.code, 2);
    EXPECT_TRUE(unknown.err.startsWith("quorl: help: unknown command \"dance\"\nTry 'quorl --help'.")) << unknown.err.toStdString();
}

// Lets "-3d6" be typed without "--" although it starts like an option. Each case is run in both
// spellings with one fixed time, so equal output means that the arguments were read the same way.
TEST_F(CommandLine, AnArgumentThatStartsWithAMinusAndADigitOrADieIsAnExpression)
{
    // The second case shows that "-2" after "d20" is an expression of its own, the first that --at
    // is still taken as an option after an expression.
    const struct {
        std::initializer_list<const char*> args;
        std::initializer_list<const char*> same; // the same roll with every expression after --
    } cases[] = {
        {{"roll", "-3d6", "--at", "13:45:30.25"}, {"roll", "--at", "13:45:30.25", "--", "-3d6"}},
        {{"roll", "d20", "-2", "--at", "13:45:30.25"}, {"roll", "--at", "13:45:30.25", "--", "d20", "-2"}},
        {{"roll", "--at", "13:45:30.25", "-d6+1", "-D4"}, {"roll", "--at", "13:45:30.25", "--", "-d6+1", "-D4"}},
        {{"roll", "--at", "13:45:30.25", "--", "--help"}, {"roll", "--at", "13:45:30.25", "--", "--help"}},
    };
    for (const auto& c : cases) {
        const Result r = Quorl(Args(c.args));
        const Result same = Quorl(Args(c.same));
        // Code and both streams are compared, so a case that ends in a fault must give the same
        // fault in both spellings.
        EXPECT_EQ(r.code, same.code) << r.err.toStdString();
        EXPECT_EQ(r.out, same.out);
        EXPECT_EQ(r.err, same.err);
    }
    // Anything else that starts with a minus is an option; the fault says how to roll it.
    const Result r = Quorl(Args({"roll", "-x3", "3d6"}));
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains("put '--' before it")) << r.err.toStdString();
}

TEST_F(CommandLine, RollOfAMinusReadsStandardInputAnExpressionALine)
{
    Buffers b;
    // Covers an empty line, one of blanks only, spaces around an expression and a CR before the
    // line end; two expressions remain, 3d20 and 2d20.
    b.in = "3d20\n\n  2d20  \r\n   \n";
    const Result r = Quorl(Args({"roll", "--at", "13:45:30.25", "-", "d4", "-"}), b);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(b.inputReads, 1); // read once, however often "-" is given
    // The lines take the place of the first "-", before d4, and the second "-" adds nothing. The
    // order matters because all expressions draw from one sequence of dice.
    EXPECT_EQ(r.out, Quorl(Args({"roll", "--at", "13:45:30.25", "3d20", "2d20", "d4"})).out);

    // A faulty line rolls nothing and is named by its number.
    Buffers faulty;
    // The first two lines are sound but print nothing: the whole input is checked before any
    // result is shown. The line's number comes in addition to the column within it.
    faulty.in = "3d6\n2d6\n2d6+*3\n";
    const Result bad = Quorl(Args({"roll", "-"}), faulty);
    EXPECT_EQ(bad.code, 2);
    EXPECT_TRUE(bad.out.isEmpty());
    EXPECT_EQ(bad.err, QByteArray("quorl roll: standard input line 3: \"2d6+*3\": column 5: expected a number or a die\n"));

    Buffers unread;
    // Reading itself fails, which is reported with the stream's reason and must not pass for empty
    // input.
    unread.inputFailure = QStringLiteral("Is a directory");
    const Result refused = Quorl(Args({"roll", "-"}), unread);
    EXPECT_EQ(refused.code, 2);
    EXPECT_EQ(refused.err, QByteArray("quorl roll: standard input: Is a directory\n"));

    // Empty input is no fault: there is nothing to roll, so the run succeeds in silence, whereas
    // roll with no arguments at all is a usage fault.
    Buffers empty;
    const Result none = Quorl(Args({"roll", "-"}), empty);
    EXPECT_EQ(none.code, 0);
    EXPECT_TRUE(none.out.isEmpty() && none.err.isEmpty());
}

// The reader has gone, as when output is piped to a program that stops early. That gets an exit
// code of its own and no message, unlike the closed output tested above.
TEST_F(CommandLine, AReaderThatLeftEndsEveryCommandQuietly)
{
    WriteNames();
    for (const QStringList& args : {Args({"roll", "3d6"}), Args({"npc", "--count", "3"}), Args({"monsters"}),
                                    Args({"--help"}), Args({"help", "npc"}), Args({"npc", "--help"}), Args({"--version"})}) {
        Buffers b;
        b.readerGone = true;
        const Result r = Quorl(args, b);
        EXPECT_EQ(r.code, kExitClosedOutput) << args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    }
}

TEST_F(CommandLine, EchoedInputShowsItsControlCharactersEscapedAndALongOneInPart)
{
    WriteNames();
    // The fault at column 1505, far beyond what a line should echo (and within the
    // longest expression the notation reads).
    const QString longExpression = QStringLiteral("1d6") + QString(1500, u' ') + QStringLiteral("+*3");
    // Columns count the characters typed and not their escaped form: in "3d6\n+1" the line end is
    // character 4, though it is echoed as two. U+202E is no control byte but would reverse the
    // text shown after it, so it is escaped too.
    const struct {
        QStringList args;
        const char* says;
    } cases[] = {
        {{"roll", QStringLiteral("3d6+\x1b[2J")}, "\"3d6+\\x1B[2J\": column 5: "},
        {{"roll", QStringLiteral("3d6\n+1")}, "\"3d6\\n+1\": column 4"},
        {{"roll", longExpression}, "quorl roll: \"...    "},
        {{"roll", longExpression}, "    +*3\": column 1505: expected a number or a die"},
        {{"npc", "--class", QStringLiteral("bard\r\x07")}, "--class: \"bard\\r\\x07\" is not a class"},
        {{"npc", "--count", QString(5000, u'9')}, "--count: \"9999999999999999999999999999999999999999...\" is not"},
        {{"npc", "--format", QStringLiteral("x\u202Ey")}, "--format: \"x\\u202Ey\" is not a format"},
        {{QStringLiteral("da\x1bnce")}, "unknown command 'da\\x1Bnce'"},
        {{"npc", "--pdf", QStringLiteral("/no/such/folder/\x1b]0;x\x07.pdf")}, "/no/such/folder/\\x1B]0;x\\x07.pdf"},
    };
    for (const auto& c : cases) {
        const Result r = Quorl(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.err.contains(c.says)) << c.says << "\n" << r.err.toStdString();
        // Covers all of standard error, any hint included, so 5000 nines or 1500 spaces cannot
        // flood the terminal.
        EXPECT_LT(r.err.size(), 200) << c.says;
        // The line end itself is left out, as the loop below would take it for a control byte.
        const QByteArray firstLine = r.err.left(r.err.indexOf('\n'));
        // Bytes of UTF-8 beyond ASCII are negative where char is signed; the second half of the
        // condition lets them through.
        for (const char ch : firstLine)
            EXPECT_TRUE(ch >= 0x20 || ch < 0) << c.says; // no control byte reaches the terminal
    }
}

// --force may replace a name in the folder only if that name is a regular file or a link. A link
// is replaced itself, so a file elsewhere that it points to is left as it is.
TEST_F(CommandLine, ForceReplacesOnlyARegularFileOrASymbolicLinkItself)
{
    WriteNames();
    QTemporaryDir dir;
    // What link.pdf points to. Its content is read again at the end to show that nothing was
    // written through the link.
    const QString target = dir.filePath(QStringLiteral("elsewhere.pdf"));
    QFile t(target);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly) && t.write("kept") == 4);
    t.close();
    auto path = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    QFile regular(path("regular.pdf"));
    ASSERT_TRUE(regular.open(QIODevice::WriteOnly));
    regular.close();
    ASSERT_TRUE(QFile::link(target, path("link.pdf")));
    // The target is deliberately absent: writing through this link would create nowhere.pdf, which
    // the last check rules out.
    ASSERT_TRUE(QFile::link(path("nowhere.pdf"), path("dangling.pdf")));
    // Opening a pipe for writing waits until someone reads it, so the command has to recognise it
    // without opening it, or the test would hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.pdf")).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.pdf")));
    // A device of its own (only where one may be made), never one of the machine's.
    const bool device = ::mknod(QFile::encodeName(path("device.pdf")).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;

    const struct {
        const char* name;
        bool replaced;
    } cases[] = {
        {"regular.pdf", true}, {"link.pdf", true},   {"dangling.pdf", true},
        {"pipe.pdf", false},   {"folder.pdf", false}, {"device.pdf", false},
    };
    for (const auto& c : cases) {
        if (QLatin1String(c.name) == QLatin1String("device.pdf") && !device)
            continue;
        // For the names that are replaced, --roster meets the regular file that --pdf has just put
        // there, so only --pdf comes upon the links themselves. The refused names are unchanged
        // for both options.
        for (const char* option : {"--pdf", "--roster"}) {
            const Result r = Quorl(QStringList{QStringLiteral("npc"), QStringLiteral("--force"), QString::fromLatin1(option),
                                               path(c.name)});
            EXPECT_EQ(r.code, c.replaced ? 0 : 2) << c.name << " " << option << "\n" << r.err.toStdString();
            // Made anew after each run, because a QFileInfo may keep what it read about a file
            // earlier.
            const QFileInfo now(path(c.name));
            if (c.replaced) {
                // isFile follows links and would be true for a link to a regular file, so the
                // second test is needed to show that the link is gone.
                EXPECT_TRUE(now.isFile() && !now.isSymLink()) << c.name;
            } else {
                EXPECT_TRUE(r.err.contains(QByteArray(option) + ": " + path(c.name).toUtf8() + " is ")) << r.err.toStdString();
                // The pipe, the folder or the device must not have been turned into a PDF.
                EXPECT_FALSE(now.isFile()) << c.name;
            }
        }
    }
    // The link was replaced, not what it pointed at.
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    EXPECT_EQ(t.readAll(), QByteArray("kept"));
    EXPECT_FALSE(QFileInfo::exists(path("nowhere.pdf")));
}

// A roster and a PDF of sheets are two drawings of one batch: with the same count and the same
// --at, both jobs must carry equal characters.
TEST_F(CommandLine, ARosterIsTheBatchThePdfHas)
{
    WriteNames();
    QTemporaryDir dir;
    const QString roster = dir.filePath(QStringLiteral("town.pdf"));
    Result r = Quorl(QStringList{QStringLiteral("npc"), QStringLiteral("--count"), QStringLiteral("30"), QStringLiteral("--at"),
                                 QStringLiteral("09:00:00.00"), QStringLiteral("--roster"), roster});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(sheets.job.Roster);
    EXPECT_FALSE(sheets.job.ToPrinter);
    // A copy, since the next run overwrites the recorded job.
    const std::vector<TNpcRecord> inRoster = sheets.job.Characters;
    EXPECT_EQ(inRoster.size(), 30u);
    EXPECT_TRUE(QFileInfo(roster).isFile());
    r = Quorl(QStringList{QStringLiteral("npc"), QStringLiteral("--count"), QStringLiteral("30"), QStringLiteral("--at"),
                          QStringLiteral("09:00:00.00"), QStringLiteral("--pdf"), dir.filePath(QStringLiteral("sheets.pdf"))});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_FALSE(sheets.job.Roster);
    EXPECT_EQ(sheets.job.Characters, inRoster);

    // The outputs exclude each other; the names here are relative and no file comes of them, as
    // the run is refused.
    for (const QStringList& both : {Args({"npc", "--roster", "a.pdf", "--pdf", "b.pdf"}), Args({"npc", "--roster", "a.pdf", "--print"})}) {
        r = Quorl(both);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.err.contains("give one of --pdf, --roster and --print")) << r.err.toStdString();
    }
    // The roster made above is still there, so the rule about --force holds for --roster as it
    // does for --pdf.
    r = Quorl(QStringList{QStringLiteral("npc"), QStringLiteral("--roster"), roster});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains(("--roster: " + roster + " exists; give --force to replace it").toUtf8())) << r.err.toStdString();
}

// Decides between the windows and the command line: the windows start only if the arguments are
// all options of the window system with their values, and a single other argument is enough for
// the command line.
TEST(CommandLineChoice, OnlyTheWindowSystemsOwnOptionsStartTheWindows)
{
    // Puts the program's name first, as the fixture's Quorl does; this test needs no fixture
    // because nothing is run.
    auto wants = [](std::initializer_list<const char*> args) {
        return WantsCommandLine(QStringList{QStringLiteral("quorl")} + Args(args));
    };
    EXPECT_FALSE(wants({}));
    EXPECT_FALSE(wants({"-platform", "offscreen"}));
    // One or two dashes are accepted, a value may follow "=" or stand by itself, and "-reverse"
    // takes none, so "-style" after it is read as the next option.
    EXPECT_FALSE(wants({"--platform=xcb", "-reverse", "-style", "fusion"}));
    EXPECT_TRUE(wants({"roll", "3d6"}));
    EXPECT_TRUE(wants({"--help"}));
    EXPECT_TRUE(wants({"-platform"})); // its value missing
    EXPECT_TRUE(wants({"-x"}));
    // "offscreen" is used up as the value of -platform; it is "npc" that asks for the command
    // line.
    EXPECT_TRUE(wants({"-platform", "offscreen", "npc"}));
}

} // namespace
