// What the program is built from: the test doubles (src/doubles/) stay out of it, and
// the layers hold.
#include "cli/desktop_module.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

namespace {

const QString kSourceRoot = QStringLiteral(QUORL_SOURCE_DIR "/src/");

// Every source file under src/ (path from src/), with the files it includes by a
// quoted name, as written.
std::map<QString, QStringList> QuotedIncludes()
{
    const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s*"([^"]+)")re"),
                                     QRegularExpression::MultilineOption);
    std::map<QString, QStringList> files;
    QDirIterator it(kSourceRoot, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << path.toStdString();
            continue;
        }
        QStringList& included = files[path.mid(kSourceRoot.size())];
        auto matches = include.globalMatch(QString::fromUtf8(f.readAll()));
        while (matches.hasNext())
            included << matches.next().captured(1);
    }
    return files;
}

// A header and its source are one unit ("platform/ui/form"): two units that include
// each other, directly or through others, make a loop.
QString Unit(const QString& file) { return file.left(file.lastIndexOf(u'.')); }

// The first loop of units found, as "a -> b -> a"; empty when there is none.
QString IncludeLoop(const std::map<QString, QStringList>& files)
{
    std::map<QString, std::set<QString>> uses;
    std::set<QString> units;
    for (const auto& [file, included] : files)
        units.insert(Unit(file));
    for (const auto& [file, included] : files)
        for (const QString& name : included)
            if (files.count(name) && Unit(name) != Unit(file))
                uses[Unit(file)].insert(Unit(name));
    enum Mark { kUnseen, kOnPath, kDone };
    std::map<QString, Mark> marks;
    QStringList path;
    QString loop;
    std::function<void(const QString&)> visit = [&](const QString& unit) {
        marks[unit] = kOnPath;
        path << unit;
        for (const QString& next : uses[unit]) {
            if (!loop.isEmpty())
                return;
            if (marks[next] == kOnPath)
                loop = (path.mid(path.indexOf(next)) << next).join(QStringLiteral(" -> "));
            else if (marks[next] == kUnseen)
                visit(next);
        }
        path.removeLast();
        marks[unit] = kDone;
    };
    for (const QString& unit : units)
        if (loop.isEmpty() && marks[unit] == kUnseen)
            visit(unit);
    return loop;
}

// The widget side: src/<area>/ui/ and src/app/.
bool IsWindowSide(const QString& file) { return file.startsWith(QStringLiteral("app/")) || file.contains(QStringLiteral("/ui/")); }

TEST(ShippedCode, NoSourceOfTheProgramIncludesATestDouble)
{
    const QString src = QStringLiteral(QUORL_SOURCE_DIR "/src/");
    const QRegularExpression include(QStringLiteral(R"(^\s*#\s*include\s*[<"]doubles/)"),
                                     QRegularExpression::MultilineOption);
    int files = 0;
    QDirIterator it(src, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.startsWith(src + QStringLiteral("doubles/")))
            continue;
        ++files;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_FALSE(include.match(QString::fromUtf8(f.readAll())).hasMatch()) << path.toStdString();
    }
    EXPECT_GT(files, 50);
}

TEST(ShippedCode, TheProgramHoldsNoTestDouble)
{
    // The program and its desktop module; the real seams are there, by the same kind of
    // name the doubles would have.
    const struct {
        const char* file;
        const char* real;
    } shipped[] = {{QUORL_PROGRAM, "SteppedClock"}, {QUORL_DESKTOP_MODULE, "TPrinterCanvas"}};
    for (const auto& s : shipped) {
        QFile program(QString::fromUtf8(s.file));
        ASSERT_TRUE(program.open(QIODevice::ReadOnly)) << s.file;
        const QByteArray bytes = program.readAll();
        ASSERT_TRUE(bytes.contains(s.real)) << s.file;
        for (const char* name : {"TRecordingCanvas", "TImageCanvas", "FixedClock", "FixedProgramPath", "FixedSystemFigures"})
            EXPECT_FALSE(bytes.contains(name)) << s.file << ": " << name;
    }
}

TEST(ShippedCode, TheProgramLinksNoToolkitLibraryButQtCore)
{
    // A command must start without the widget, painting or print libraries: the
    // program's own file names none of them; the module beside it holds them.
    QFile program(QStringLiteral(QUORL_PROGRAM));
    ASSERT_TRUE(program.open(QIODevice::ReadOnly));
    const QByteArray bytes = program.readAll();
    EXPECT_TRUE(bytes.contains("libQt6Core.so"));
    for (const char* library : {"libQt6Gui", "libQt6Widgets", "libQt6PrintSupport", "libcups", "libX11"})
        EXPECT_FALSE(bytes.contains(library)) << library;
    QFile module(QStringLiteral(QUORL_DESKTOP_MODULE));
    ASSERT_TRUE(module.open(QIODevice::ReadOnly));
    EXPECT_TRUE(module.readAll().contains("libQt6Widgets.so"));
}

TEST(ShippedCode, TheModuleShowsOnlyItsDoor)
{
    // The names the program asks it for (cli/desktop_module.h); every other name it
    // showed was looked up by the dynamic linker at every start.
    QProcess nm;
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), QStringLiteral("--format=posix"),
                                    QStringLiteral(QUORL_DESKTOP_MODULE)});
    ASSERT_TRUE(nm.waitForFinished(60000));
    ASSERT_EQ(nm.exitCode(), 0) << nm.readAllStandardError().toStdString();
    QStringList shown;
    for (const QString& line : QString::fromLatin1(nm.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
        shown << line.section(u' ', 0, 0);
    shown.sort();
    QStringList door;
    for (const char* symbol : {kDesktopMainSymbol, kWriteSheetsSymbol, kFinishSheetJobsSymbol})
        door << QString::fromLatin1(symbol);
    door.sort();
    EXPECT_EQ(shown.join(u' ').toStdString(), door.join(u' ').toStdString());
}

TEST(ShippedCode, NoTwoSourceFilesIncludeEachOtherInALoop)
{
    const std::map<QString, QStringList> files = QuotedIncludes();
    EXPECT_GT(files.size(), 50u);
    EXPECT_EQ(IncludeLoop(files).toStdString(), "");
}

TEST(ShippedCode, TheLoopFinderFindsALoop)
{
    // The check above must not pass because it cannot see a loop.
    const std::map<QString, QStringList> files{
        {QStringLiteral("a/x.h"), {}},
        {QStringLiteral("a/x.cpp"), {QStringLiteral("a/x.h"), QStringLiteral("a/y.h")}},
        {QStringLiteral("a/y.h"), {QStringLiteral("a/z.h")}},
        {QStringLiteral("a/z.h"), {}},
        {QStringLiteral("a/z.cpp"), {QStringLiteral("a/x.h")}},
    };
    EXPECT_EQ(IncludeLoop(files).toStdString(), "a/x -> a/y -> a/z -> a/x");
    std::map<QString, QStringList> noLoop = files;
    noLoop.erase(QStringLiteral("a/z.cpp"));
    EXPECT_EQ(IncludeLoop(noLoop).toStdString(), "");
}

TEST(ShippedCode, ThePlatformIncludesNothingOfTheFoldersAboveIt)
{
    int platformFiles = 0;
    for (const auto& [file, included] : QuotedIncludes()) {
        if (!file.startsWith(QStringLiteral("platform/")))
            continue;
        ++platformFiles;
        for (const QString& name : included)
            // Qt's generated meta-object code of the file itself has no folder.
            EXPECT_TRUE(name.startsWith(QStringLiteral("platform/")) || !name.contains(u'/'))
                << file.toStdString() << " includes " << name.toStdString();
    }
    EXPECT_GT(platformFiles, 20);
}

TEST(ShippedCode, PrintingIncludesOnlyThePlatformAndItself)
{
    // Printing stands on the platform, beneath the areas that print.
    int printFiles = 0;
    for (const auto& [file, included] : QuotedIncludes()) {
        if (!file.startsWith(QStringLiteral("print/")))
            continue;
        ++printFiles;
        for (const QString& name : included)
            EXPECT_TRUE(name.startsWith(QStringLiteral("platform/")) || name.startsWith(QStringLiteral("print/")) ||
                        !name.contains(u'/'))
                << file.toStdString() << " includes " << name.toStdString();
    }
    EXPECT_GT(printFiles, 10);
}

TEST(ShippedCode, NoCoreFileIncludesAHeaderOfTheWindowSide)
{
    int coreFiles = 0;
    for (const auto& [file, included] : QuotedIncludes()) {
        if (IsWindowSide(file))
            continue;
        ++coreFiles;
        for (const QString& name : included)
            EXPECT_FALSE(IsWindowSide(name)) << file.toStdString() << " includes " << name.toStdString();
    }
    EXPECT_GT(coreFiles, 20);
}

} // namespace
