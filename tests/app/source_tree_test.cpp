// The source tree as a reader finds it: one name per file in the program, lines that
// fit a screen, and a map (ARCHITECTURE.md) that names every folder of src/.
#include "support/qt_printers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

#include <map>

namespace {

// The closing slash matters: paths are made relative by cutting kRoot.size() characters, which
// must take the slash too.
const QString kRoot = QStringLiteral(QUORL_SOURCE_DIR "/");

// Gives paths relative to the root, such as "src/app/util_form.h". A folder that does not exist
// yields an empty list and no error, so the tests also demand a minimum number of files.
QStringList FilesUnder(const QString& folder, const QStringList& patterns)
{
    QStringList files;
    QDirIterator it(kRoot + folder, patterns, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next().mid(kRoot.size());
    return files;
}

TEST(SourceTree, NoTwoFilesOfTheProgramShareAName)
{
    std::map<QString, QStringList> byName;
    const QStringList files = FilesUnder(QStringLiteral("src"), {QStringLiteral("*")});
    // The key is the part after the last slash, so "src/a/x.h" and "src/b/x.h" would both land
    // under "x.h" and make a list of two.
    for (const QString& file : files)
        byName[file.section(u'/', -1)] << file;
    for (const auto& [name, paths] : byName)
        EXPECT_EQ(paths.size(), 1) << name.toStdString() << ": " << paths.join(QStringLiteral(", ")).toStdString();
    EXPECT_GT(files.size(), 100);
}

TEST(SourceTree, NoSourceLineIsLongerThan200Characters)
{
    const QStringList patterns{QStringLiteral("*.h"),  QStringLiteral("*.cpp"), QStringLiteral("*.cxx"),
                               QStringLiteral("*.md"), QStringLiteral("*.sh"),  QStringLiteral("*.py"),
                               QStringLiteral("CMakeLists.txt")};
    int checked = 0;
    for (const char* folder : {"src", "tests", "tools", "bench", "fuzz"}) {
        for (const QString& file : FilesUnder(QString::fromLatin1(folder), patterns)) {
            QFile f(kRoot + file);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
            ++checked;
            int number = 0;
            for (const QByteArray& line : f.readAll().split('\n')) {
                ++number;
                // Decoded first, so an accented letter of two bytes counts as one character.
                EXPECT_LE(QString::fromUtf8(line).size(), 200) << file.toStdString() << ':' << number;
            }
        }
    }
    // Without this floor, a wrong root or pattern would check nothing and still pass.
    EXPECT_GT(checked, 300);
}

TEST(SourceTree, TheMapNamesEveryFolderOfTheProgram)
{
    QFile map(kRoot + QStringLiteral("ARCHITECTURE.md"));
    ASSERT_TRUE(map.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(map.readAll());
    int folders = 0;
    QDirIterator it(kRoot + QStringLiteral("src"), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // The 4 cuts "src/": a folder at src/print/ui under the root is looked up as "print/ui/".
        // The added slash keeps a plain word such as "print" in the prose from counting as the
        // folder.
        const QString folder = it.next().mid(kRoot.size() + 4) + u'/';
        ++folders;
        EXPECT_TRUE(text.contains(folder)) << folder.toStdString() << " is not on the map";
    }
    EXPECT_GT(folders, 10);
}

} // namespace
