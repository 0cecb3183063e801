// The name files that ship beside the program: well formed, and every name reachable.
#include "npc/names.h"

#include "dice/dice.h"
#include "support/fixtures.h"

#include <QFile>
#include <QSet>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// One test parameter: a name file and the sex for which ReadRandomName must draw from it.
struct Shipped {
    const char* file;
    TSex sex;
};

// GoogleTest finds this by argument-dependent lookup and prints the file name for a parameter
// instead of its raw bytes.
void PrintTo(const Shipped& s, std::ostream* os) { *os << s.file; }

class ShippedNames : public ::testing::TestWithParam<Shipped> {
protected:
    TempProgramFolder folder;
    ScriptedDialogs dialogs;
    ScopedClock clock{12, 0, 0, 0};
};

TEST_P(ShippedNames, EveryNameIsWellFormedAndReachable)
{
    const Shipped& s = GetParam();
    QFile source(QStringLiteral(QUORL_SOURCE_DIR "/data/") + s.file);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << s.file;
    const QByteArray bytes = source.readAll();
    folder.Write(s.file, bytes);

    // The structure, checked on the bytes: CR LF after every line, nothing else.
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    // Dropping the final CR LF avoids an empty last element. Splitting at CR leaves the LF at the
    // front of each later piece, which the loop demands and strips: "2", LF "A", LF "B" becomes 2,
    // A, B.
    QList<QByteArray> lines = bytes.chopped(2).split('\r');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        ASSERT_TRUE(lines[i].startsWith('\n')) << "line " << i + 1;
        lines[i].remove(0, 1);
    }
    bool ok = false;
    const int count = lines[0].toInt(&ok);
    ASSERT_TRUE(ok);
    EXPECT_GE(count, 300);
    // The first line holds the number of names, so a file with 300 names has 301 lines.
    ASSERT_EQ(lines.size(), count + 1);
    QStringList names;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        EXPECT_FALSE(line.contains('\n') || line.contains('\x1a')) << "line " << i + 1;
        const QString name = QString::fromUtf8(line);
        EXPECT_FALSE(name.isEmpty()) << "line " << i + 1;
        EXPECT_LE(name.size(), kNameLength) << name.toStdString();
        EXPECT_EQ(name, name.trimmed()) << name.toStdString();
        names << name;
    }
    // The set folds equal names together, so a smaller set means a repeat.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size()) << "names repeat";

    // For every line, a clock reading that draws it, and the reader's name there.
    std::vector<std::optional<QTime>> readingFor(std::size_t(count) + 1);
    int found = 0;
    // There are 60 x 100 = 6000 readings to try, and both loops stop once each line has one.
    for (int sec = 0; sec < 60 && found < count; ++sec)
        for (int hs = 0; hs < 100 && found < count; ++hs) {
            clock.Set(12, 0, sec, hs);
            Reseed();
            // Rolls count from 1, so entry 0 of readingFor stays unused.
            const std::size_t line = std::size_t(RollDie(count));
            if (!readingFor[line]) {
                // QTime takes milliseconds, the clock hundredths: 37 is stored as 370 and divided
                // back by 10 below.
                readingFor[line] = QTime(12, 0, sec, hs * 10);
                ++found;
            }
        }
    ASSERT_EQ(found, count) << "some lines are never drawn";
    for (int line = 1; line <= count; ++line) {
        const QTime t = *readingFor[std::size_t(line)];
        clock.Set(t.hour(), t.minute(), t.second(), t.msec() / 10);
        // Reseed is not called here. The names agree only if ReadRandomName seeds from the clock
        // itself and picks its line as the search above did.
        ASSERT_EQ(ReadRandomName(s.sex), names[line - 1]) << "line " << line;
    }
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(NameFile, ShippedNames,
                         ::testing::Values(Shipped{"MNAMES.DTA", sxMale}, Shipped{"FNAMES.DTA", sxFemale}),
                         [](const auto& info) { return std::string(info.param.sex == sxMale ? "Male" : "Female"); });

} // namespace
