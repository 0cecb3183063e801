// The program's command line as a shell starts it: no display, no window system, and
// none of the toolkit's libraries but QtCore loaded.
#include "support/pdf_text.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs the built program as a child process and judges it by its exit code and by what it writes
// to its two output streams. Start is the one way in: it launches the child, waits for it and
// gathers an Outcome. Quorl hands its arguments straight to Start, while Shell goes through bash,
// for the tests that need redirections, pipes or the status of one part of a pipeline. The child
// gets no display unless a test passes an environment of its own, built on WithoutDisplay or from
// nothing. A child that could not be started, crashed or ran out of time leaves the code at -1,
// which matches none of the expected codes.
struct Outcome {
    int code = -1;
    QByteArray out, err;
};

// Copies the test's own environment and takes out three variables. The Qt platform goes too,
// because a value set for the test run would be inherited and would choose the platform plugin for
// the child.
QProcessEnvironment WithoutDisplay()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    return env;
}

Outcome Start(const QString& program, const QStringList& args, const QProcessEnvironment& env = WithoutDisplay())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    Outcome r;
    // waitForFinished is also false when the program could not be started. In each of these cases
    // the Outcome goes back with code -1 and both streams empty, so a failed expectation then
    // prints no message from the program.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) {
        p.kill();
        // Kill only asks for the end. This wait collects the child before the QProcess is
        // destroyed, which would otherwise warn about a process still running.
        p.waitForFinished(5000);
        return r;
    }
    r.code = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

Outcome Quorl(const QStringList& args) { return Start(QStringLiteral(QUORL_PROGRAM), args); }

// Through a shell, for what only a shell does to the program's standard output.
Outcome Shell(const QString& script) { return Start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), script, QStringLiteral(QUORL_PROGRAM)}); }

TEST(CommandLineProgram, EveryCommandRunsWithoutADisplay)
{
    const struct {
        QStringList args;
        const char* shows;
    } cases[] = {
        {{"--help"}, "Usage: quorl"},
        {{"--version"}, "Quorl 1.2"},
        {{"roll", "3d6", "--at", "13:45:30.25"}, "3d6: "},
        {{"npc", "--name", "Tor", "--class", "monk"}, "Class : Monk"},
        {{"monsters", "--count", "3", "--hit-dice", "2"}, "C "},
    };
    // Only a piece of each output is compared, since the dice make the rest vary. The arguments
    // are joined into the failure message to tell which case broke.
    for (const auto& c : cases) {
        const Outcome r = Quorl(c.args);
        EXPECT_EQ(r.code, 0) << c.args.join(u' ').toStdString() << "\n" << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(c.shows)) << r.out.toStdString();
        EXPECT_FALSE(r.err.contains("display")) << r.err.toStdString();
    }
    const Outcome bad = Quorl({QStringLiteral("--no-such-option")});
    // Code 2 stands for a refused or failed command throughout these tests. Output is empty then,
    // so a script reading it never takes an error message for a result.
    EXPECT_EQ(bad.code, 2);
    EXPECT_TRUE(bad.out.isEmpty());
    EXPECT_EQ(bad.err, QByteArray("quorl: Unknown option '--no-such-option'.\nTry 'quorl --help'.\n"));
}

TEST(CommandLineProgram, ARollLoadsNoToolkitLibraryButQtCore)
{
    // The dynamic loader lists every library it loads, also any loaded later.
    QProcessEnvironment env = WithoutDisplay();
    // With this value glibc's loader writes a line on the child's standard error for the files it
    // handles, which is why the library names are looked for in r.err and why that stream is not
    // expected to be empty here.
    env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    const Outcome r = Start(QStringLiteral(QUORL_PROGRAM), {QStringLiteral("roll"), QStringLiteral("3d6")}, env);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // This also proves that the trace was written. Without it the checks below would pass on an
    // empty trace and show nothing.
    EXPECT_TRUE(r.err.contains("libQt6Core.so")) << r.err.toStdString();
    for (const char* library : {"libQt6Gui", "libQt6Widgets", "libQt6PrintSupport", "libcups", "quorl_desktop"})
        EXPECT_FALSE(r.err.contains(library)) << library;
}

TEST(CommandLineProgram, AClosedOrFullStandardOutputIsAFailureNotACrash)
{
    // Closed: the descriptor is not there at all.
    Outcome r = Shell(QStringLiteral(R"("$0" roll 3d6 >&-; echo "exit $?" >&2)"));
    // In the script "$0" is the program's path, which Shell passes as the argument after the
    // script text. The status is echoed to standard error because standard output is what the test
    // breaks, and because r.code is the shell's own status, here that of the echo.
    EXPECT_TRUE(r.err.contains("quorl roll: standard output: Bad file descriptor")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("exit 2")) << r.err.toStdString();
    // On Linux each write to /dev/full fails for want of space, though the file opens normally.
    // Output held in a buffer meets that failure only when it is flushed, so the program has to
    // check the end of its writing too.
    r = Shell(QStringLiteral(R"("$0" monsters --count 25 >/dev/full; echo "exit $?" >&2)"));
    EXPECT_TRUE(r.err.contains("quorl monsters: standard output: No space left on device")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("exit 2")) << r.err.toStdString();
}

TEST(CommandLineProgram, APipeWhoseReaderLeftEndsTheCommandQuietlyByTheSignal)
{
    // Far more than a pipe holds, so the reader is gone before the whole is written.
    const QString many = QStringLiteral("$(printf '3d6 %.0s' {1..20000})");
    // The printf repeats its format for each of its 20000 arguments and prints none of them, so
    // the program gets "3d6" 20000 times. At seven bytes or more a line ("3d6: ", a digit, a
    // newline) that makes at least 140000 bytes, against the 65536 a Linux pipe holds by default.
    // With head -0 the reader may be gone before the first line.
    for (const QString& command : {QStringLiteral(R"("$0" npc --count 1000 --name X --format json | head -c 1)"),
                                   QStringLiteral(R"("$0" roll )") + many + QStringLiteral(" | head -1"),
                                   QStringLiteral(R"("$0" roll )") + many + QStringLiteral(" | head -0")}) {
        // PIPESTATUS[0] is the status of the program, where $? would give that of head. The
        // redirection to /dev/null belongs to head alone.
        const Outcome r = Shell(command + QStringLiteral(R"( >/dev/null; echo "exit ${PIPESTATUS[0]}" >&2)"));
        // As other tools end: by the signal (the shell's 128 + 13), with nothing said.
        EXPECT_EQ(r.err, QByteArray("exit 141\n")) << command.toStdString();
    }
    // Here the output of head is kept: the one line that was read has to arrive whole, although
    // the program is cut off while writing the rest.
    const Outcome first = Shell(QStringLiteral(R"("$0" roll --at 10:00:00.00 )") + many + QStringLiteral(" | head -1"));
    EXPECT_TRUE(first.out.startsWith("3d6: ")) << first.out.toStdString();
    EXPECT_EQ(first.out.count('\n'), 1);
    EXPECT_TRUE(first.err.isEmpty()) << first.err.toStdString();
}

TEST(CommandLineProgram, APdfOfABatchHasASheetAPageWithoutADisplay)
{
    if (!HavePdfToText())
        GTEST_SKIP() << PdfToolMissing();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("party.pdf"));
    Outcome r = Quorl({QStringLiteral("npc"), QStringLiteral("--count"), QStringLiteral("6"), QStringLiteral("--name"),
                   QStringLiteral("Party"), QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The sheets go to the file only, and nothing is shown on standard output as well.
    EXPECT_TRUE(r.out.isEmpty());
    const auto pages = PdfPages(pdf);
    ASSERT_TRUE(pages.has_value());
    EXPECT_EQ(pages->size(), 6u);
    const auto text = PdfText(pdf);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->count(QStringLiteral("Quorl PC/NPC Character Sheet")), 6);
    EXPECT_EQ(text->count(QStringLiteral("Name : Party")), 6);

    // Once there, it stays unless --force.
    r = Quorl({QStringLiteral("npc"), QStringLiteral("--pdf"), pdf});
    EXPECT_EQ(r.code, 2);
    // The refusal has to come before the file is opened for writing, or the six pages would be
    // lost although the command failed.
    EXPECT_EQ(PdfPages(pdf)->size(), 6u);
    r = Quorl({QStringLiteral("npc"), QStringLiteral("--name"), QStringLiteral("Solo"), QStringLiteral("--force"),
               QStringLiteral("--pdf"), pdf});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // One page, not seven: --force replaces the file and does not add to it.
    EXPECT_EQ(PdfPages(pdf)->size(), 1u);
    // Hidden files are listed too, so a temporary file left behind by either the refused or the
    // forced run would show.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("party.pdf")});
}

TEST(CommandLineProgram, RollReadsStandardInputThroughAPipeOrAFile)
{
    // The "-" stands before d4, so the lines read from the pipe are rolled first. The blank line
    // is passed over and the carriage return dropped, which leaves 3d6, 2d8+1, d4, the same list
    // as given below. The equal --at makes the rolls comparable byte for byte.
    const Outcome piped = Shell(QStringLiteral(R"(printf '3d6\n\n2d8+1\r\n' | "$0" roll --at 13:45:30.25 - d4)"));
    const Outcome given = Quorl({QStringLiteral("roll"), QStringLiteral("--at"), QStringLiteral("13:45:30.25"),
                                 QStringLiteral("3d6"), QStringLiteral("2d8+1"), QStringLiteral("d4")});
    EXPECT_EQ(piped.code, 0) << piped.err.toStdString();
    EXPECT_EQ(piped.out, given.out);
    EXPECT_TRUE(piped.err.isEmpty()) << piped.err.toStdString();
    const Outcome none = Shell(QStringLiteral(R"("$0" roll - </dev/null; echo "exit $?")"));
    EXPECT_EQ(none.out, QByteArray("exit 0\n"));
    // The shell can open a folder for reading, and the failure comes only when the program reads
    // from it. The message is therefore the program's own and not the shell's.
    const Outcome folder = Shell(QStringLiteral(R"("$0" roll - </; echo "exit $?" >&2)"));
    EXPECT_EQ(folder.err, QByteArray("quorl roll: standard input: Is a directory\nexit 2\n"));
}

TEST(CommandLineProgram, StandardErrorCarriesOnlyTheCommandsOwnMessagesInAnyEnvironment)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sheets.pdf")), roster = dir.filePath(QStringLiteral("town.pdf"));
    // As cron, a plain ssh command or a bare container start it.
    QProcessEnvironment noRuntime = WithoutDisplay();
    noRuntime.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    QProcessEnvironment badRuntime = WithoutDisplay();
    badRuntime.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("not-there")));
    // Starts empty instead of from the inherited environment, so the child sees just the three
    // variables below and has no locale or runtime folder set.
    QProcessEnvironment bare;
    bare.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    bare.insert(QStringLiteral("HOME"), QStringLiteral("/nonexistent"));
    // /dev/null is no folder, so no socket can exist under this path and no print server can
    // answer.
    bare.insert(QStringLiteral("CUPS_SERVER"), QStringLiteral("/dev/null/no-print-server"));
    QProcessEnvironment chatty = noRuntime;
    // Turns on the debug messages of Qt's logging categories, which by default go to standard
    // error. The program has to keep them out of it.
    chatty.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=true"));
    for (const QProcessEnvironment& env : {noRuntime, badRuntime, bare, chatty}) {
        // Both files are written again in each of the four environments. Without --force the
        // second round would be refused because they are already there.
        for (const QStringList& args :
             {QStringList{QStringLiteral("npc"), QStringLiteral("--count"), QStringLiteral("2"), QStringLiteral("--name"),
                          QStringLiteral("X"), QStringLiteral("--force"), QStringLiteral("--pdf"), pdf},
              QStringList{QStringLiteral("npc"), QStringLiteral("--count"), QStringLiteral("2"), QStringLiteral("--name"),
                          QStringLiteral("X"), QStringLiteral("--force"), QStringLiteral("--roster"), roster},
              QStringList{QStringLiteral("roll"), QStringLiteral("3d6")}}) {
            const Outcome r = Start(QStringLiteral(QUORL_PROGRAM), args, env);
            EXPECT_EQ(r.code, 0) << args.join(u' ').toStdString();
            EXPECT_EQ(r.err, QByteArray()) << args.join(u' ').toStdString();
        }
        // A refusal is the one line of the command's own.
        const Outcome refused = Start(QStringLiteral(QUORL_PROGRAM),
                                      {QStringLiteral("npc"), QStringLiteral("--name"), QStringLiteral("X"),
                                       QStringLiteral("--pdf"), dir.path()},
                                      env);
        EXPECT_EQ(refused.code, 2);
        EXPECT_EQ(refused.err, ("quorl npc: --pdf: " + dir.path() + " is a folder\n").toUtf8());
    }
}

TEST(CommandLineProgram, ATownsRosterHoldsTheBatchOnOnePageOrTwo)
{
    if (!HavePdfToText())
        GTEST_SKIP() << PdfToolMissing();
    QTemporaryDir dir;
    const QString roster = dir.filePath(QStringLiteral("town.pdf"));
    // The fixed --at ties the two runs together: the roster and the CSV list come from separate
    // processes and can be compared only if both generate the same thirty characters.
    const QStringList batch{QStringLiteral("npc"), QStringLiteral("--count"), QStringLiteral("30"), QStringLiteral("--at"),
                            QStringLiteral("13:45:30.25")};
    Outcome r = Quorl(batch + QStringList{QStringLiteral("--roster"), roster});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    const auto pages = PdfPages(roster);
    ASSERT_TRUE(pages.has_value());
    EXPECT_GE(pages->size(), 1u);
    EXPECT_LE(pages->size(), 2u);
    // The rows are the characters of the same batch, in its order.
    r = Quorl(batch + QStringList{QStringLiteral("--format"), QStringLiteral("csv")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // mid(1) drops the CSV header, so 31 lines leave 30 rows.
    const QList<QByteArray> rows = r.out.trimmed().split('\n').mid(1);
    ASSERT_EQ(rows.size(), 30);
    const QString text = *PdfText(roster);
    // The place in the page text from which the next row is searched. It only moves forward, and
    // that is what checks the order.
    qsizetype at = 0;
    for (const QByteArray& row : rows) {
        const QList<QByteArray> cells = row.split(',');
        const QString line = QString::fromUtf8(cells[0] + ' ') ;
        // A match has to begin a line of the page and hold the first two cells side by side with
        // only spaces between them, so a name that turns up elsewhere in the text does not count.
        const qsizetype found = text.indexOf(QRegularExpression(QStringLiteral("\\n *") + QRegularExpression::escape(QString::fromUtf8(cells[0]))
                                                                 + QStringLiteral(" +") + QString::fromUtf8(cells[1])),
                                             at);
        // A row not found gives -1, which fails for every value of at: with at = 0 the test is -1
        // > -1.
        EXPECT_GT(found, at - 1) << line.toStdString();
        // A missing row leaves the place unchanged, so the rows after it are still searched for.
        // One step past the match means that two equal rows need two lines on the page.
        if (found >= 0)
            at = found + 1;
    }
}

TEST(CommandLineProgram, WithoutItsDesktopModuleTheCommandsStillRunAndTheWindowsSaySo)
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("quorl"));
    // The copy keeps the file permissions, so it can be run. It stands alone in the new folder,
    // without the desktop module beside it.
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUORL_PROGRAM), program));
    Outcome r = Start(program, {QStringLiteral("roll"), QStringLiteral("2d6")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("2d6: ")) << r.out.toStdString();

    QProcessEnvironment env = WithoutDisplay();
    // With the offscreen platform the missing display cannot be the reason for the failure, which
    // leaves the missing module.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    r = Start(program, {}, env);
    // Opening the windows fails with 1, while the npc command further down fails with 2.
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("the desktop part of Quorl cannot be loaded")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("quorl_desktop.so")) << r.err.toStdString();
    r = Start(program, {QStringLiteral("npc"), QStringLiteral("--name"), QStringLiteral("X"), QStringLiteral("--pdf"),
                        dir.filePath(QStringLiteral("x.pdf"))});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains("quorl npc: --pdf: the desktop part of Quorl cannot be loaded")) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.pdf"))));
    // Neither the PDF nor a temporary file may remain after the failure, only the copied program.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("quorl")});
}

} // namespace

// A minimal system has no locale but C. Where none names UTF-8, Qt would switch the
// characters to UTF-8 itself and say so on standard error; each command's standard
// error holds only its own lines.
TEST(CommandLineProgram, OutsideAUtf8LocaleStandardErrorHoldsOnlyTheCommandsOwnLines)
{
    QTemporaryDir dir;
    // Qt also warns about a runtime folder that is missing or open to other users. This one exists
    // and belongs to its owner alone, so a line on standard error would have to come from
    // something else.
    QDir(dir.path()).mkdir(QStringLiteral("runtime"));
    QFile::setPermissions(dir.filePath(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // LC_ALL outranks LANG, so the last case runs in the POSIX locale although LANG names UTF-8.
    const struct {
        const char* name;
        QStringList set; // NAME=VALUE
    } locales[] = {
        {"LC_ALL=C", {"LC_ALL=C"}},
        {"LANG=C", {"LANG=C"}},
        {"nothing set", {}},
        {"LC_ALL=POSIX over a UTF-8 LANG", {"LC_ALL=POSIX", "LANG=C.UTF-8"}},
    };
    for (const auto& l : locales) {
        SCOPED_TRACE(l.name);
        QProcessEnvironment env = WithoutDisplay();
        // keys() returns a list of its own, so variables can be removed during the loop. The
        // locale of the test run has to go, or it would show through in the cases that set little
        // or nothing.
        for (const QString& name : env.keys())
            if (name.startsWith(QStringLiteral("LC_")) || name == QStringLiteral("LANG") || name == QStringLiteral("LANGUAGE"))
                env.remove(name);
        // "LC_ALL=POSIX" is cut at the first equals sign into the name LC_ALL and the value POSIX.
        for (const QString& s : l.set)
            env.insert(s.section(u'=', 0, 0), s.section(u'=', 1));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("runtime")));
        const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
        Outcome r = Start(QStringLiteral(QUORL_PROGRAM),
                          {QStringLiteral("npc"), QStringLiteral("--name"), QStringLiteral("Tor"), QStringLiteral("--force"),
                           QStringLiteral("--pdf"), pdf},
                          env);
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(r.err, QByteArray());
        EXPECT_TRUE(QFile::exists(pdf));
        r = Start(QStringLiteral(QUORL_PROGRAM), {QStringLiteral("roll"), QStringLiteral("2d6+*3")}, env);
        EXPECT_EQ(r.code, 2);
        // Columns count from 1: in 2d6+*3 the star is the fifth character, where a number or a die
        // should follow the plus.
        EXPECT_EQ(r.err, QByteArray("quorl roll: \"2d6+*3\": column 5: expected a number or a die\n"));
    }
}
