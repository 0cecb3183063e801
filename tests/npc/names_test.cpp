#include "npc/names.h"

#include "dice/dice.h"
#include "platform/errors.h"
#include "support/fixtures.h"
#include "support/permissions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

const char* const Corrupted = "Unknown data file format or file corrupted.";

class NameFile : public ::testing::Test {
protected:
    TempProgramFolder folder;
    ScriptedDialogs dialogs;
    ScopedClock clock{10, 20, 30, 40};

    // The line a name draw of `count` lines picks at the current clock.
    int DrawAtClock(int count)
    {
        Reseed();
        return RollDie(count);
    }

    // Moves the clock to a reading at which a draw of `count` picks `line`.
    void ClockForLine(int count, int line)
    {
        for (int s = 0; s < 60; ++s)
            for (int h = 0; h < 100; ++h) {
                clock.Set(10, 20, s, h);
                if (DrawAtClock(count) == line)
                    return;
            }
        FAIL() << "no clock reading draws line " << line << " of " << count;
    }

    QString Male(const QByteArray& bytes)
    {
        folder.Write("MNAMES.DTA", bytes);
        return ReadRandomName(sxMale);
    }
};

// Line 1 as the reader must take it: a count, or not one.
struct CountCase {
    const char* file;
    bool valid;
    const char* name; // the name drawn when valid (count 1 or all lines the same)
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << '"' << QByteArray(c.file).left(24).toPercentEncoding().toStdString() << '"'; }

class CountLine : public NameFile, public ::testing::WithParamInterface<CountCase> {};

TEST_P(CountLine, IsReadByTheIntegerGrammar)
{
    const CountCase& c = GetParam();
    const QString name = Male(QByteArray(c.file));
    if (c.valid) {
        EXPECT_EQ(name, QString::fromUtf8(c.name));
        EXPECT_TRUE(dialogs.messages.isEmpty());
    } else {
        EXPECT_EQ(name, "ERROR");
        EXPECT_EQ(dialogs.messages, QStringList{Corrupted});
    }
}

INSTANTIATE_TEST_SUITE_P(
    NameFile, CountLine,
    ::testing::Values(
        CountCase{"", false, ""},
        CountCase{"\r\nAnn\r\n", false, ""},
        CountCase{"1\r\nAnn\r\n", true, "Ann"},
        CountCase{"  1\r\nAnn\r\n", true, "Ann"},
        CountCase{"+1\r\nAnn\r\n", true, "Ann"},
        CountCase{"$1\r\nAnn\r\n", true, "Ann"},
        CountCase{"  12\r\nAnn\r\nAnn\r\nAnn\r\nAnn\r\nAnn\r\nAnn\r\nAnn\r\nAnn\r\nAnn\r\nAnn\r\nAnn\r\nAnn\r\n",
                  true, "Ann"},
        CountCase{"$C\r\nAnn\r\nAnn\r\nAnn\r\nAnn\r\nAnn\r\nAnn\r\nAnn\r\nAnn\r\nAnn\r\nAnn\r\nAnn\r\nAnn\r\n",
                  true, "Ann"},
        CountCase{"12 \r\nAnn\r\n", false, ""},
        CountCase{"twelve\r\nAnn\r\n", false, ""},
        CountCase{"1x\r\nAnn\r\n", false, ""},
        CountCase{" \r\nAnn\r\n", false, ""},
        CountCase{"+-1\r\nAnn\r\n", false, ""},
        CountCase{"$\r\nAnn\r\n", false, ""},
        CountCase{"32768\r\nAnn\r\n", false, ""},
        CountCase{"$8000\r\nAnn\r\n", false, ""},
        CountCase{"-32769\r\nAnn\r\n", false, ""},
        // A count below 1 names no line: as corrupt as no count at all.
        CountCase{"0\r\nAnn\r\n", false, ""},
        CountCase{"-1\r\nAnn\r\n", false, ""},
        CountCase{"-32768\r\nAnn\r\n", false, ""},
        // A file whose first line ends in a lone LF has LF line ends.
        CountCase{"1\nAnn\n", true, "Ann"},
        CountCase{"  1\nAnn", true, "Ann"},
        CountCase{"12 \nAnn\n", false, ""},
        CountCase{"\nAnn\n", false, ""},
        // Once a CR has ended line 1, a lone LF is text again: the count line is whole.
        CountCase{"1\rAnn\n", true, "Ann\n"},
        // A count line far longer than any count.
        CountCase{"000000000000000000000000000000000000000000000000000000000000000000000001\r\nAnn\r\n",
                  false, ""}));

TEST_F(NameFile, CountOneAlwaysPicksTheFirstNameLine)
{
    folder.Write("MNAMES.DTA", "1\r\nOnly\r\nNever\r\n");
    for (int h = 0; h < 100; h += 7) {
        clock.Set(3, 4, 5, h);
        EXPECT_EQ(ReadRandomName(sxMale), "Only");
    }
}

TEST_F(NameFile, PicksTheDrawnLineAfterReseeding)
{
    const QByteArray file = "5\r\nAnn\r\nBea\r\nCid\r\nDov\r\nEla\r\n";
    const QStringList names{"Ann", "Bea", "Cid", "Dov", "Ela"};
    for (int line = 1; line <= 5; ++line) {
        ClockForLine(5, line);
        SetSeed(0xDEADBEEF); // whatever came before does not matter
        EXPECT_EQ(Male(file), names[line - 1]);
        // Exactly one draw after the re-seed.
        const uint32_t seedAfter = Seed();
        DrawAtClock(5);
        EXPECT_EQ(seedAfter, Seed());
    }
}

TEST_F(NameFile, LineEnds)
{
    struct Case {
        QByteArray file;
        int count;
        int line;
        QByteArray name;
    };
    const std::vector<Case> cases{
        // CR alone ends a line.
        {"2\rAnn\rBea\r", 2, 2, "Bea"},
        // The last line needs no line end.
        {"2\r\nAnn\r\nBea", 2, 2, "Bea"},
        // Only one LF belongs to a CR; the next starts the following line.
        {"2\r\n\nAnn\r\nBea\r\n", 2, 1, "\nAnn"},
        // An LF inside a line is part of the name.
        {"2\r\nAn\nn\r\nBea\r\n", 2, 1, "An\nn"},
        // Byte 26 ends the file wherever it stands.
        {"1\r\nAnn\x1a\r\nBea\r\n", 1, 1, "Ann"},
        // Spaces are part of a name; nothing is trimmed.
        {"1\r\n  Ann Lee  \r\n", 1, 1, "  Ann Lee  "},
        {"2\r\n\r\nBea\r\n", 2, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        ClockForLine(c.count, c.line);
        EXPECT_EQ(Male(c.file), QString::fromLatin1(c.name));
        EXPECT_TRUE(dialogs.messages.isEmpty());
    }
}

// A count that promises more names than the file holds is a damaged file, whichever
// line the draw falls on; an empty line is a name, the end of the file or byte 26 is not.
TEST_F(NameFile, FewerNamesThanTheCountAreAnUnknownFormat)
{
    const std::vector<std::pair<QByteArray, int>> files{
        {"3\r\nAnn\r\n", 3},
        {"3\r\nAnn\r\nBea\r\n", 3},
        {"3\r\nAnn\r\nBea", 3},
        {"1", 1},
        {"1\r\n", 1},
        {"1\x1a\r\nAnn\r\n", 1},
        {"2\r\nAnn\x1a\r\nBea\r\n", 2},
        {"$3\nAnn\nBea\n", 3},
    };
    for (const auto& [file, count] : files) {
        for (int line = 1; line <= count; ++line) {
            SCOPED_TRACE(file.toStdString() + " line " + std::to_string(line));
            dialogs.messages.clear();
            ClockForLine(count, line);
            EXPECT_EQ(Male(file), QStringLiteral("ERROR"));
            EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("Unknown data file format or file corrupted.")});
        }
    }
    // The same count with its last name present, also an empty one, reads.
    ClockForLine(3, 3);
    EXPECT_EQ(Male("3\r\nAnn\r\nBea\r\n\r\n"), QString());
    EXPECT_EQ(Male("3\r\nAnn\r\nBea\r\nCid"), QStringLiteral("Cid"));
}

// A file from a Linux editor (LF line ends, with or without a final one) reads as the
// same file with CR LF line ends does, every line of it.
TEST_F(NameFile, LinuxLineEndsReadAsTheirCrLfTwin)
{
    const std::vector<QByteArrayList> files{
        {"3", "Ann", "  Bea Lee  ", "Cid"},
        {"3", "Ann", "", "Bea"},                   // an empty name line
        {"$3", "Ann", "Bea", "Cid"},               // a hexadecimal count
        {"2", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcd", "\xc3\x86lfwyn"}, // cut, UTF-8
        {"1", "Ann\x1a", "Bea"},                   // byte 26 still ends the file
    };
    for (const QByteArrayList& lines : files) {
        const QByteArray crlf = lines.join("\r\n") + "\r\n";
        const int count = lines[0].startsWith('$') ? lines[0].mid(1).toInt(nullptr, 16) : lines[0].toInt();
        for (const QByteArray& lf : {lines.join('\n') + '\n', lines.join('\n')}) {
            SCOPED_TRACE(lf.toStdString());
            for (int line = 1; line <= count; ++line) {
                ClockForLine(count, line);
                const QString twin = Male(crlf);
                EXPECT_EQ(Male(lf), twin) << "line " << line;
            }
        }
    }
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(NameFile, MixedLineEndsFollowTheFirstOne)
{
    struct Case {
        QByteArray file;
        int count;
        int line;
        QByteArray name;
    };
    const std::vector<Case> cases{
        // LF first: LF, CR LF and CR all end lines, CR LF as one.
        {"3\nAnn\r\nBea\rCid\n", 3, 2, "Bea"},
        {"3\nAnn\r\nBea\rCid\n", 3, 3, "Cid"},
        // CR first: as ever, a lone LF is part of the name.
        {"2\r\nAn\nn\nBea\r\nCid\r\n", 2, 1, "An\nn\nBea"},
        {"2\rAnn\nBea\rCid\r", 2, 2, "Cid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        ClockForLine(c.count, c.line);
        EXPECT_EQ(Male(c.file), QString::fromLatin1(c.name));
    }
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// An LF line end that straddles the reader's buffer.
TEST_F(NameFile, LinuxLineEndAcrossTheBufferBoundary)
{
    for (int shift : {-1, 0, 1}) {
        QByteArray file = "2\n";
        const qsizetype lfAt = 64 * 1024 - 1 + shift;
        file += QByteArray(lfAt - file.size(), 'x');
        file += "\nBea\n";
        ClockForLine(2, 2);
        EXPECT_EQ(Male(file), "Bea") << shift;
        ClockForLine(2, 1);
        EXPECT_EQ(Male(file), QString(25, u'x')) << shift;
    }
}

TEST_F(NameFile, TheUsersOwnFileTakesThePlaceOfTheShippedOne)
{
    folder.Write("MNAMES.DTA", "1\r\nShipped\r\n");
    folder.Write("FNAMES.DTA", "1\r\nShippedToo\r\n");
    folder.User().WriteData("MNAMES.DTA", "1\nMine\n");
    EXPECT_EQ(NameFilePath(sxMale), folder.User().DataFolder() + "MNAMES.DTA");
    EXPECT_EQ(ReadRandomName(sxMale), "Mine");
    // Each sex on its own: no user's female file, so the shipped one.
    EXPECT_EQ(NameFilePath(sxFemale), folder.File("FNAMES.DTA"));
    EXPECT_EQ(ReadRandomName(sxFemale), "ShippedToo");
    // Read anew at every roll: the user's file taken away, the shipped one is back.
    ASSERT_TRUE(QFile::remove(folder.User().DataFolder() + "MNAMES.DTA"));
    EXPECT_EQ(ReadRandomName(sxMale), "Shipped");
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// A link of the user's is the user's file even where it leads nowhere or to what cannot
// be read: the user hears of it, with its path, instead of getting the shipped names.
TEST_F(NameFile, TheUsersBrokenLinkIsReportedNotPassedOver)
{
    folder.Write("MNAMES.DTA", "1\r\nShipped\r\n");
    ASSERT_TRUE(QDir().mkpath(folder.User().DataFolder()));
    const QString own = folder.User().DataFolder() + "MNAMES.DTA";
    ASSERT_TRUE(QFile::link(folder.User().DataFolder() + "gone/MNAMES.DTA", own));
    EXPECT_EQ(NameFilePath(sxMale), own);
    EXPECT_EQ(ReadRandomName(sxMale), "ERROR");
    EXPECT_EQ(dialogs.messages, QStringList{"Name data file " + own + " is missing!"});

    // A link to a file that may not be read: the error names the user's file.
    ASSERT_TRUE(QFile::remove(own));
    const QString hidden = folder.User().DataFolder() + "hidden.dta";
    {
        QFile f(hidden);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("1\r\nHidden\r\n");
    }
    ASSERT_TRUE(QFile::link(hidden, own));
    ScopedPermissions open(folder.User().DataFolder(), WritableFolder());
    ScopedPermissions locked(hidden, WriteOnlyForAll());
    dialogs.messages.clear();
    const Unprivileged result = RunUnprivileged([&] {
        try {
            ReadRandomName(sxMale);
            return false;
        } catch (const QuorlError& e) {
            return e.Text().startsWith("Unable to read " + own + ": ") && dialogs.messages.isEmpty();
        }
    });
    if (result == Unprivileged::Unavailable)
        GTEST_SKIP() << "no unprivileged user to run the check as";
    EXPECT_EQ(result, Unprivileged::Passed);
}

TEST_F(NameFile, WithNeitherFileTheMessageNamesTheShippedPathLookedForLast)
{
    folder.User().WriteData("FNAMES.DTA", "1\nEve\n");
    EXPECT_EQ(ReadRandomName(sxMale), "ERROR");
    EXPECT_EQ(dialogs.messages, QStringList{"Name data file " + folder.File("MNAMES.DTA") + " is missing!"});
}

// A system-wide install: the command in <prefix>/games/, the shipped names in
// <prefix>/share/quorl/. They are read from there, the user's own still come first, and
// a missing one is reported at the place it is shipped to.
TEST(SystemNameFiles, AreReadFromTheSharedFolderBesideTheProgramsFolder)
{
    TempUserFolders user;
    ScriptedDialogs dialogs;
    ScopedClock clock{10, 20, 30, 40};
    QTemporaryDir prefix;
    ASSERT_TRUE(QDir(prefix.path()).mkpath("games") && QDir(prefix.path()).mkpath("share/quorl"));
    FixedProgramPath path(prefix.filePath("games/quorl"));
    ProgramPath::SetInstance(&path);
    const QString shared = prefix.filePath("share/quorl/");
    {
        QFile names(shared + "MNAMES.DTA");
        ASSERT_TRUE(names.open(QIODevice::WriteOnly));
        names.write("1\nShipped\n");
    }
    EXPECT_EQ(NameFilePath(sxMale), shared + "MNAMES.DTA");
    EXPECT_EQ(ReadRandomName(sxMale), "Shipped");
    user.WriteData("MNAMES.DTA", "1\nMine\n");
    EXPECT_EQ(ReadRandomName(sxMale), "Mine");
    EXPECT_EQ(ReadRandomName(sxFemale), "ERROR");
    EXPECT_EQ(dialogs.messages, QStringList{"Name data file " + shared + "FNAMES.DTA is missing!"});
    ProgramPath::SetInstance(nullptr);
}

TEST_F(NameFile, LongNamesAreCutToTwentyFiveCharacters)
{
    const QByteArray forty = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";
    EXPECT_EQ(Male("1\r\n" + forty + "\r\n"), QString::fromLatin1(forty.left(25)));
    EXPECT_EQ(Male("1\r\n" + forty.left(25) + "\r\n"), QString::fromLatin1(forty.left(25)));
}

TEST_F(NameFile, NamesAreUtf8WithLatin1ForOtherBytes)
{
    EXPECT_EQ(Male("1\r\n\xc3\x86lfwyn \xc3\x9e\xc3\xb3rsd\xc3\xb3ttir\r\n"), QString::fromUtf8("Ælfwyn Þórsdóttir"));
    // 30 two-byte characters: cut to 25 characters, not 25 bytes.
    QByteArray accents;
    for (int i = 0; i < 30; ++i)
        accents += "\xc3\xa9";
    EXPECT_EQ(Male("1\r\n" + accents + "\r\n"), QString(25, QChar(0xe9)));
    // Not UTF-8: the bytes are Latin-1.
    EXPECT_EQ(Male("1\r\n\xc6lfwyn \xde\xf3rsd\xf3ttir\r\n"), QString::fromUtf8("Ælfwyn Þórsdóttir"));
}

// A line ending that straddles the reader's buffer: the LF after the CR belongs to it.
TEST_F(NameFile, LineEndAcrossTheBufferBoundary)
{
    for (int shift : {-1, 0, 1}) {
        QByteArray file = "2\r\n";
        const qsizetype crAt = 64 * 1024 - 1 + shift;
        file += QByteArray(crAt - file.size(), 'x');
        file += "\r\nBea\r\n";
        ClockForLine(2, 2);
        EXPECT_EQ(Male(file), "Bea") << shift;
        ClockForLine(2, 1);
        EXPECT_EQ(Male(file), QString(25, u'x')) << shift;
    }
}

TEST_F(NameFile, MissingFileNamesTheFullPath)
{
    const uint32_t before = Seed();
    EXPECT_EQ(ReadRandomName(sxMale), "ERROR");
    EXPECT_EQ(dialogs.messages, QStringList{"Name data file " + folder.File("MNAMES.DTA") + " is missing!"});
    EXPECT_EQ(Seed(), before);
}

TEST_F(NameFile, FemaleNamesComeFromTheirOwnFile)
{
    folder.Write("MNAMES.DTA", "1\r\nAdam\r\n");
    EXPECT_EQ(ReadRandomName(sxFemale), "ERROR");
    EXPECT_EQ(dialogs.messages, QStringList{"Name data file " + folder.File("FNAMES.DTA") + " is missing!"});

    folder.Write("FNAMES.DTA", "1\r\nEve\r\n");
    EXPECT_EQ(ReadRandomName(sxFemale), "Eve");
    EXPECT_EQ(ReadRandomName(sxMale), "Adam");
    EXPECT_EQ(dialogs.messages.size(), 1);
}

// Something is there, but not a file of names: said so, with its full path. A pipe is
// never opened (that would wait for a writer for ever), and a device neither.
TEST_F(NameFile, AFolderAPipeOrADeviceOfThatNameIsNoFile)
{
    const QString path = folder.File("MNAMES.DTA");
    const std::vector<std::pair<const char*, std::function<bool()>>> makers = {
        {"folder", [&] { return QDir(folder.Folder()).mkdir("MNAMES.DTA"); }},
        {"pipe", [&] { return ::mkfifo(QFile::encodeName(path).constData(), 0666) == 0; }},
        {"device", [&] { return QFile::link("/dev/zero", path); }},
    };
    for (const auto& [what, make] : makers) {
        SCOPED_TRACE(what);
        QFile::remove(path);
        QDir(folder.Folder()).rmdir("MNAMES.DTA");
        ASSERT_TRUE(make());
        dialogs.messages.clear();
        const uint32_t before = Seed();
        EXPECT_EQ(ReadRandomName(sxMale), "ERROR");
        EXPECT_EQ(dialogs.messages, QStringList{"Name data file " + path + " is not a regular file!"});
        EXPECT_EQ(Seed(), before);
    }
    // A link to nothing names no file at all.
    QFile::remove(path);
    ASSERT_TRUE(QFile::link(folder.File("NOWHERE"), path));
    dialogs.messages.clear();
    EXPECT_EQ(ReadRandomName(sxMale), "ERROR");
    EXPECT_EQ(dialogs.messages, QStringList{"Name data file " + path + " is missing!"});
}

TEST_F(NameFile, CorruptCountDrawsNothing)
{
    folder.Write("MNAMES.DTA", "many\r\nAnn\r\n");
    SetSeed(4242);
    EXPECT_EQ(ReadRandomName(sxMale), "ERROR");
    EXPECT_EQ(Seed(), 4242u);
}

TEST_F(NameFile, AReadFailureIsAnErrorWithThePath)
{
    // Reading /proc/self/mem from its start fails although the file opens.
    ASSERT_TRUE(QFile::link("/proc/self/mem", folder.File("MNAMES.DTA")));
    try {
        ReadRandomName(sxMale);
        FAIL() << "no error";
    } catch (const QuorlError& e) {
        EXPECT_TRUE(e.Text().startsWith("Unable to read " + folder.File("MNAMES.DTA") + ": ")) << e.what();
    }
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(NameFile, AFileThatCannotBeOpenedIsAnError)
{
    folder.Write("MNAMES.DTA", "1\r\nAnn\r\n");
    // The file is there but nobody may read it; root reads anything, so the check runs
    // as an unprivileged user.
    ScopedPermissions open(folder.Folder(), WritableFolder());
    ScopedPermissions locked(folder.File("MNAMES.DTA"), WriteOnlyForAll());
    const Unprivileged result = RunUnprivileged([&] {
        try {
            ReadRandomName(sxMale);
            return false;
        } catch (const QuorlError& e) {
            return e.Text().contains(folder.File("MNAMES.DTA")) && dialogs.messages.isEmpty();
        }
    });
    if (result == Unprivileged::Unavailable)
        GTEST_SKIP() << "no unprivileged user to run the check as";
    EXPECT_EQ(result, Unprivileged::Passed);
}

// Peak resident memory of the process in KiB, reset first when the kernel allows it.
long PeakKiB()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

bool ResetPeak()
{
    QFile clear("/proc/self/clear_refs");
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

TEST_F(NameFile, AHugeLineCostsNoMoreMemoryThanTheName)
{
    // A sparse file: 2, a line of 200 MB (a "Z" and zero bytes), then "Bea".
    const qint64 lineBytes = 200LL * 1024 * 1024;
    {
        QFile f(folder.File("MNAMES.DTA"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("2\r\nZ");
        ASSERT_TRUE(f.resize(3 + lineBytes));
        ASSERT_TRUE(f.seek(3 + lineBytes));
        f.write("\r\nBea\r\n");
    }
    if (!ResetPeak() || PeakKiB() < 0)
        GTEST_SKIP() << "peak memory cannot be measured here";

    for (int line : {1, 2}) {
        ClockForLine(2, line);
        ASSERT_TRUE(ResetPeak());
        const long before = PeakKiB();
        const QString name = ReadRandomName(sxMale);
        const long grown = PeakKiB() - before;
        EXPECT_LT(grown, 8 * 1024) << "KiB for line " << line;
        if (line == 1)
            EXPECT_EQ(name, u'Z' + QString(24, QChar(0)));
        else
            EXPECT_EQ(name, "Bea");
    }
}

} // namespace
