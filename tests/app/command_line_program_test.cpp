// The program's command line as a shell starts it: no display, no window system, and
// none of the toolkit's libraries but QtCore loaded.
#include "support/pdf_text.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Outcome {
    int code = -1;
    QByteArray out, err;
};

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
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) {
        p.kill();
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
    for (const auto& c : cases) {
        const Outcome r = Quorl(c.args);
        EXPECT_EQ(r.code, 0) << c.args.join(u' ').toStdString() << "\n" << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(c.shows)) << r.out.toStdString();
        EXPECT_FALSE(r.err.contains("display")) << r.err.toStdString();
    }
    const Outcome bad = Quorl({QStringLiteral("--no-such-option")});
    EXPECT_EQ(bad.code, 2);
    EXPECT_TRUE(bad.out.isEmpty());
    EXPECT_EQ(bad.err, QByteArray("quorl: Unknown option '--no-such-option'.\nTry 'quorl --help'.\n"));
}

TEST(CommandLineProgram, ARollLoadsNoToolkitLibraryButQtCore)
{
    // The dynamic loader lists every library it loads, also any loaded later.
    QProcessEnvironment env = WithoutDisplay();
    env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    const Outcome r = Start(QStringLiteral(QUORL_PROGRAM), {QStringLiteral("roll"), QStringLiteral("3d6")}, env);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("libQt6Core.so")) << r.err.toStdString();
    for (const char* library : {"libQt6Gui", "libQt6Widgets", "libQt6PrintSupport", "libcups", "quorl_desktop"})
        EXPECT_FALSE(r.err.contains(library)) << library;
}

TEST(CommandLineProgram, AClosedOrBrokenStandardOutputIsAFailureNotACrash)
{
    // Closed: the descriptor is not there at all.
    Outcome r = Shell(QStringLiteral(R"("$0" roll 3d6 >&-; echo "exit $?" >&2)"));
    EXPECT_TRUE(r.err.contains("quorl roll: standard output: Bad file descriptor")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("exit 2")) << r.err.toStdString();
    // Broken: the reader went away before the batch was written.
    r = Shell(QStringLiteral(R"("$0" npc --count 1000 --name X --format json | head -c 1 >/dev/null; echo "exit ${PIPESTATUS[0]}" >&2)"));
    EXPECT_TRUE(r.err.contains("quorl npc: standard output: Broken pipe")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("exit 2")) << r.err.toStdString();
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
    EXPECT_EQ(PdfPages(pdf)->size(), 6u);
    r = Quorl({QStringLiteral("npc"), QStringLiteral("--name"), QStringLiteral("Solo"), QStringLiteral("--force"),
               QStringLiteral("--pdf"), pdf});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(PdfPages(pdf)->size(), 1u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("party.pdf")});
}

TEST(CommandLineProgram, WithoutItsDesktopModuleTheCommandsStillRunAndTheWindowsSaySo)
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("quorl"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUORL_PROGRAM), program));
    Outcome r = Start(program, {QStringLiteral("roll"), QStringLiteral("2d6")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("2d6: ")) << r.out.toStdString();

    QProcessEnvironment env = WithoutDisplay();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    r = Start(program, {}, env);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("the desktop part of Quorl cannot be loaded")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("quorl_desktop.so")) << r.err.toStdString();
    r = Start(program, {QStringLiteral("npc"), QStringLiteral("--name"), QStringLiteral("X"), QStringLiteral("--pdf"),
                        dir.filePath(QStringLiteral("x.pdf"))});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains("quorl npc: --pdf: the desktop part of Quorl cannot be loaded")) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.pdf"))));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("quorl")});
}

} // namespace

// A minimal system has no locale but C. Where none names UTF-8, Qt would switch the
// characters to UTF-8 itself and say so on standard error; each command's standard
// error holds only its own lines.
TEST(CommandLineProgram, OutsideAUtf8LocaleStandardErrorHoldsOnlyTheCommandsOwnLines)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("runtime"));
    QFile::setPermissions(dir.filePath(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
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
        for (const QString& name : env.keys())
            if (name.startsWith(QStringLiteral("LC_")) || name == QStringLiteral("LANG") || name == QStringLiteral("LANGUAGE"))
                env.remove(name);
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
        EXPECT_EQ(r.err, QByteArray("quorl roll: \"2d6+*3\": column 5: expected a number or a die\n"));
    }
}
