/*
 * Checks how entries of a settings file are read, written and deleted, both on a ProfileDocument
 * in memory and on a real file in a temporary folder. The tables pair a file's bytes with one call
 * and the value or the whole file it must give; the fixture puts the bytes on disk and reads them
 * back. Further tests feed in garbage and huge lines, take away permissions, and kill a writer at
 * work. They look at the inode and the folder's contents as well as the bytes, because a write can
 * give the right text and still replace a file needlessly or leave a temporary.
 */
#include "platform/profile_file.h"
#include "support/fixtures.h"
#include "support/permissions.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class ProfileFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Initialised from dir, so it must stay declared after it. The file itself does not exist
    // until Put or a write makes it.
    QString file = dir.filePath(QStringLiteral("QUORL.INI"));

    // A failed ASSERT here ends only Put, not the test that called it. The file closes when f goes
    // out of scope, so the bytes are handed over by the time Put returns.
    void Put(const QByteArray& bytes) const
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // What the file holds, also while a test has made it unreadable: its owner may
    // always read it back, root or not.
    QByteArray Get() const
    {
        QFile f(file);
        if (f.exists() && !(f.permissions() & QFileDevice::ReadOwner)) {
            ScopedPermissions readable(file, f.permissions() | QFileDevice::ReadOwner);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
        }
        // A missing file gives <missing> and an empty one gives no bytes, which keeps the two
        // apart for the case that deletes the only section and expects an empty file.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Tells a file written in place, which keeps its number, from one replaced by another file,
    // which has a different one. If stat fails the result is 0.
    ino_t Inode() const
    {
        struct stat st {};
        return stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_ino : 0;
    }
    // Nothing but the settings file: a refused or finished write leaves no temporary.
    // What stands in the folder besides the lock file, which stays for scripts to take.
    QStringList Folder() const
    {
        // Hidden files are listed too, so a temporary whose name starts with a dot would show.
        QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        names.removeAll(QStringLiteral("QUORL.INI.lock"));
        return names;
    }
};

// No file in these tests holds this text, so getting it back means that no entry was found.
QString Default() { return QStringLiteral("<default>"); }

struct ReadCase {
    const char* what;
    QByteArray file;
    const char* section;
    const char* key;
    QString expected;
};
// Named by what it shows, not by its bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.what; }

// The fixture already derives from ::testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would add a second Test base.
class ProfileRead : public ProfileFileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ProfileRead, FindsTheEntryAsTheFormatSays)
{
    const ReadCase& c = GetParam();
    Put(c.file);
    EXPECT_EQ(ProfileFile::ReadEntry(file, QString::fromUtf8(c.section), QString::fromUtf8(c.key), Default()),
              c.expected)
        << c.what;
}

// Some cases work as pairs. After the open line [B, the entry J=2 is found under A and not under
// B, so the line neither starts a section nor ends one. With [A] K=1 and a later [a] J=3, asking A
// for J gives the default, because the search stops at the end of the first match.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileRead,
    ::testing::Values(
        ReadCase{"names in any case", "[Dice]\nReset.Weight=True\n", "DICE", "reset.weight", "True"},
        ReadCase{"blanks around key and value", "[DICE]\n \tKEY  =  two words \t\n", "DICE", "KEY", "two words"},
        ReadCase{"blanks inside the brackets, no final line end", "[ DICE ]\nK=v", "dice", "K", "v"},
        ReadCase{"CR LF lines", "[A]\r\nK=v\r\nJ=w\r\n", "A", "K", "v"},
        ReadCase{"a CR closing the file", "[A]\nK=v\r", "A", "K", "v"},
        ReadCase{"comment lines are no entries", "[A]\n;K=x\n  ; K=y\nK=z\n", "A", "K", "z"},
        ReadCase{"an empty value is present", "[A]\nK=\n", "A", "K", ""},
        ReadCase{"a line without = is no entry", "[A]\nK\n", "A", "K", Default()},
        ReadCase{"first of duplicate keys", "[A]\nK=1\nK=2\n", "A", "K", "1"},
        ReadCase{"first of duplicate sections", "[A]\nK=1\n[B]\nK=2\n[a]\nK=3\n", "A", "K", "1"},
        ReadCase{"only the first of duplicate sections is searched", "[A]\nK=1\n[a]\nJ=3\n", "A", "J", Default()},
        ReadCase{"entries before any section belong to none", "K=1\n[A]\nJ=2\n", "A", "K", Default()},
        ReadCase{"a section line left open opens no section", "[A]\nK=1\n[B\nJ=2\n", "A", "J", "2"},
        ReadCase{"...and names no section", "[A]\nK=1\n[B\nJ=2\n", "B", "J", Default()},
        ReadCase{"text after the section line's close is ignored", "[A] junk\nK=1\n", "A", "K", "1"},
        ReadCase{"an = in the value stays", "[A]\nK=a=b\n", "A", "K", "a=b"},
        ReadCase{"missing section", "[A]\nK=1\n", "B", "K", Default()},
        ReadCase{"empty file", "", "A", "K", Default()},
        ReadCase{"UTF-8 names without regard to case", "[Dés]\nÉpée=1\n", "DÉS", "épée", "1"},
        ReadCase{"a value is cut to 255 characters", "[A]\nK=" + QByteArray(300, 'x') + "\n", "A", "K",
                 QString(255, u'x')}));

TEST_F(ProfileFileTest, MissingFileOrFolderGivesTheDefaultCut)
{
    EXPECT_EQ(ProfileFile::ReadEntry(file, "A", "K", Default()), Default());
    // The default is cut like a value from the file: 300 characters come back as 255.
    EXPECT_EQ(ProfileFile::ReadEntry(dir.filePath("no/such/QUORL.INI"), "A", "K", QString(300, u'd')),
              QString(255, u'd'));
    EXPECT_EQ(ProfileFile::ReadEntry(dir.path(), "A", "K", Default()), Default()) << "a folder is no file";
    EXPECT_EQ(ProfileFile::ReadEntry(QString(), "A", "K", Default()), Default());
}

struct EditCase {
    const char* what;
    QByteArray before;
    // Gets the path only when the test runs, since the table is built before the fixture and its
    // folder exist.
    std::function<bool(const QString&)> edit;
    QByteArray after;
};
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.what; }

class ProfileEditCase : public ProfileFileTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(ProfileEditCase, ChangesOnlyWhatItMust)
{
    const EditCase& c = GetParam();
    // A null array means that there is no file yet, which is not the same as an empty file.
    if (!c.before.isNull())
        Put(c.before);
    EXPECT_TRUE(c.edit(file)) << c.what;
    EXPECT_EQ(Get(), c.after) << c.what;
    EXPECT_EQ(Folder(), QStringList{"QUORL.INI"});
}

auto Write(const char* s, const char* k, const QString& v)
{
    // The lambda holds its own copy of v, but of s and k only the pointers, so these must be
    // literals or live as long as the table.
    return [=](const QString& f) { return ProfileFile::WriteEntry(f, s, k, v); };
}
auto Erase(const char* s, const char* k)
{
    // Takes out every copy of the key in the section, where WriteEntry changes only the first.
    return [=](const QString& f) { return ProfileFile::DeleteEntry(f, s, k); };
}
auto EraseSection(const char* s)
{
    // Takes each section of that name, with its comments and blank lines. Of kRich plus [dice]
    // both go, and the blank line left before [Tail] is the one that followed keep.
    return [=](const QString& f) { return ProfileFile::DeleteSection(f, s); };
}

// The uneven blanks, the spaces at line ends and the comment between entries are here so that
// tidying an untouched line would show.
const QByteArray kRich = "; Quorl settings\n"
                         "\n"
                         "[Other]\n"
                         "keep  =  me \n"
                         "\n"
                         "[Dice]\n"
                         "reset.weight = False \n"
                         "; a note\n"
                         "X=1\n"
                         "\n"
                         "[Tail]\n"
                         "Z=9\n";

// Where a line goes and how it ends follows from the bytes around it. [A] LF, K=1 CR gains N=2 LF:
// the old line keeps its CR and the new one takes the first line end in the file. In kRich, NEW=2
// lands right after X=1 and before the blank line, so the gap between sections stays. A value is
// cut at its first line break, so x CR LF [EVIL] is stored as x and cannot open a section.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileEditCase,
    ::testing::Values(
        EditCase{"a new file gets LF lines", QByteArray(), Write("A", "K", "v"), "[A]\nK=v\n"},
        EditCase{"replacing a value keeps the key's spelling, its blanks and every other byte", kRich,
                 Write("DICE", "RESET.WEIGHT", "True"),
                 QByteArray(kRich).replace("reset.weight = False \n", "reset.weight = True \n")},
        EditCase{"a new key goes after the section's last entry", kRich, Write("dice", "NEW", "2"),
                 QByteArray(kRich).replace("X=1\n", "X=1\nNEW=2\n")},
        EditCase{"a new section goes at the end after a blank line", "[A]\nK=1\n", Write("B", "J", "2"),
                 "[A]\nK=1\n\n[B]\nJ=2\n"},
        EditCase{"a file of CR LF lines stays CR LF", "[A]\r\nK=1\r\n", Write("A", "N", "2"), "[A]\r\nK=1\r\nN=2\r\n"},
        EditCase{"...also for a new section", "[A]\r\nK=1\r\n", Write("B", "J", "2"),
                 "[A]\r\nK=1\r\n\r\n[B]\r\nJ=2\r\n"},
        EditCase{"a last line without its end gets one", "[A]\nK=1", Write("A", "N", "2"), "[A]\nK=1\nN=2\n"},
        EditCase{"a last line closed by CR alone keeps its line end", "[A]\nK=1\r", Write("A", "N", "2"),
                 "[A]\nK=1\rN=2\n"},
        EditCase{"an empty section gets its first entry", "[A]\n[B]\n", Write("A", "K", "1"), "[A]\nK=1\n[B]\n"},
        EditCase{"the first of duplicate keys is written", "[A]\nK=1\nK=2\n", Write("A", "k", "9"),
                 "[A]\nK=9\nK=2\n"},
        EditCase{"the first of duplicate sections is written", "[A]\nK=1\n[a]\nJ=2\n", Write("A", "J", "3"),
                 "[A]\nK=1\nJ=3\n[a]\nJ=2\n"},
        EditCase{"entries before any section are not the section's", "K=1\n", Write("A", "K", "2"),
                 "K=1\n\n[A]\nK=2\n"},
        EditCase{"a section line left open does not end the section", "[A]\nK=1\n[B\nJ=1\n", Write("A", "N", "2"),
                 "[A]\nK=1\n[B\nJ=1\nN=2\n"},
        EditCase{"a value cannot add lines", "[A]\nK=1\n", Write("A", "K", "x\r\n[EVIL]\nY=1"), "[A]\nK=x\n"},
        EditCase{"an empty value is written as such", "[A]\nK=1\n", Write("A", "K", ""), "[A]\nK=\n"},
        EditCase{"deleting an entry removes every copy in the section", "[A]\nK=1\n;c\nk=2\nJ=3\n[B]\nK=4\n",
                 Erase("a", "K"), "[A]\n;c\nJ=3\n[B]\nK=4\n"},
        EditCase{"deleting a section removes it, its lines and its duplicates", kRich + "[dice]\nY=2\n",
                 EraseSection("DICE"), "; Quorl settings\n\n[Other]\nkeep  =  me \n\n[Tail]\nZ=9\n"},
        EditCase{"deleting the only section leaves an empty file", "[A]\nK=1\n", EraseSection("A"), ""}));

TEST_F(ProfileFileTest, WritesThatChangeNothingLeaveTheFileAlone)
{
    Put("[A]\nK=1\n");
    // The same bytes in a new file would compare equal, so only the inode can show that the file
    // was left alone.
    const ino_t before = Inode();
    EXPECT_TRUE(ProfileFile::WriteEntry(file, "a", "k", "1"));
    EXPECT_TRUE(ProfileFile::DeleteEntry(file, "A", "missing"));
    EXPECT_TRUE(ProfileFile::DeleteEntry(file, "missing", "K"));
    EXPECT_TRUE(ProfileFile::DeleteSection(file, "missing"));
    EXPECT_EQ(Inode(), before) << "the file was replaced";
    EXPECT_EQ(Get(), "[A]\nK=1\n");

    EXPECT_TRUE(ProfileFile::WriteEntry(file, "A", "K", "2"));
    EXPECT_NE(Inode(), before) << "a change replaces the file as a whole";
}

TEST_F(ProfileFileTest, NamesThatWouldBreakTheFormatAreRefused)
{
    Put("[A]\nK=1\n");
    // Each pair would read back as something else. A section A] would end at its own bracket, K=J
    // with the value x would read as key K with the value J=x, ;K would be a comment, and [K could
    // pass for a section line. A line break would add lines of its own, and blank names name
    // nothing.
    const struct {
        const char* section;
        const char* key;
    } refused[] = {{"", "K"}, {"  ", "K"}, {"A", ""}, {"A", " "}, {"A]", "K"}, {"A\nB", "K"},
                   {"A", "K=J"}, {"A", ";K"}, {"A", "[K"}, {"A", "K\r\n[B]"}};
    for (const auto& r : refused) {
        EXPECT_FALSE(ProfileFile::WriteEntry(file, r.section, r.key, "x")) << r.section << "/" << r.key;
    }
    EXPECT_EQ(Get(), "[A]\nK=1\n");
}

TEST(ProfileDocumentTest, BinaryGarbageIsKeptByteForByte)
{
    // The seed is fixed and mt19937 gives the same numbers everywhere, so a failing round can be
    // repeated.
    std::mt19937 random(20261222);
    for (int round = 0; round < 200; ++round) {
        // Lengths run from 0 to 3999, so an empty document may come up too.
        QByteArray garbage(int(random() % 4000), '\0');
        for (char& c : garbage) {
            // Weight the bytes that mean something to the format.
            const char special[] = {'[', ']', '=', ';', '\r', '\n', ' ', '\0'};
            // Three bytes in four are arbitrary and the fourth is drawn from the eight special
            // ones. Evenly spread bytes would seldom form section lines or entries.
            c = random() % 4 ? char(random()) : special[random() % sizeof special];
        }
        ProfileDocument doc = ProfileDocument::Parse(garbage);
        ASSERT_EQ(doc.Serialize(), garbage);
        (void)doc.Value(u"A", u"K");
        ASSERT_NE(doc.SetValue(u"Quorl.Test", u"Key", u"value"), ProfileEdit::Refused);
        ASSERT_EQ(doc.Value(u"Quorl.Test", u"Key"), QStringLiteral("value"));
        // The new section goes at the end, so the garbage must remain as an unbroken prefix.
        ASSERT_TRUE(doc.Serialize().startsWith(garbage));
        ASSERT_EQ(doc.RemoveEntry(u"Quorl.Test", u"Key"), ProfileEdit::Changed);
        ASSERT_FALSE(doc.Value(u"Quorl.Test", u"Key"));
        // Still only a prefix: removing the entry takes its line but leaves the section line that
        // SetValue added.
        ASSERT_TRUE(doc.Serialize().startsWith(garbage));
    }
}

TEST_F(ProfileFileTest, GarbageFileTakesAnEntryAndKeepsItsBytes)
{
    QByteArray garbage;
    for (int i = 0; i < 70000; ++i)
        garbage += char((i * 7919) % 251);
    Put(garbage);
    // The bytes step by 7919 % 251 = 138, so '[' (91) is followed by 91 + 138 = 229 and can never
    // begin [A].
    EXPECT_EQ(ProfileFile::ReadEntry(file, "A", "K", Default()), Default());
    ASSERT_TRUE(ProfileFile::WriteEntry(file, "A", "K", "v"));
    EXPECT_EQ(ProfileFile::ReadEntry(file, "A", "K", Default()), "v");
    EXPECT_TRUE(Get().startsWith(garbage));
}

TEST_F(ProfileFileTest, TenMegabyteLineIsReadCutAndKept)
{
    const QByteArray huge(10 * 1024 * 1024, 'x');
    // The huge text serves as a value, as a line without = and as a section name, so each of these
    // paths meets a line of ten megabytes.
    const QByteArray before = "[A]\nK=" + huge + "\n" + huge + "\nJ=1\n[" + huge + "]\nL=2\n";
    Put(before);
    EXPECT_EQ(ProfileFile::ReadEntry(file, "A", "K", Default()), QString(255, u'x'));
    EXPECT_EQ(ProfileFile::ReadEntry(file, "A", "J", Default()), "1");
    EXPECT_EQ(ProfileFile::ReadEntry(file, QString::fromLatin1(huge), "L", Default()), "2");
    ASSERT_TRUE(ProfileFile::WriteEntry(file, "A", "N", "2"));
    // The cut to 255 applies to what is returned, not to what is stored: K keeps its full length
    // when another key is added.
    EXPECT_EQ(Get(), QByteArray(before).replace("J=1\n", "J=1\nN=2\n"));
}

// What a refused write must leave behind: the file as it was, and no temporary beside it.
class ProfileRefusedWrite : public ProfileFileTest {
protected:
    const QByteArray original = "; mine\n[A]\nK=1\n";

    // The callback returns true when its writes were all refused. Call this last in a test: the
    // skip inside it ends only this method, and the caller would carry on.
    void ExpectRefused(const std::function<bool()>& refused)
    {
        switch (RunUnprivileged(refused)) {
        case Unprivileged::Unavailable:
            GTEST_SKIP() << "cannot give up root to test permissions";
        case Unprivileged::Failed:
            // Does not return, so the checks below still show whether the write also damaged the
            // file or left something beside it.
            ADD_FAILURE() << "the write was not refused";
            break;
        case Unprivileged::Passed:
            break;
        }
        EXPECT_EQ(Get(), original);
        EXPECT_EQ(Folder(), QStringList{"QUORL.INI"});
    }
};

TEST_F(ProfileRefusedWrite, ReadOnlyFileIsNotReplaced)
{
    Put(original);
    // The folder is writable on purpose. Replacing a file needs rights on the folder only, so the
    // refusal has to come from the file's own permissions.
    ScopedPermissions folder(dir.path(), WritableFolder());
    ScopedPermissions ini(file, ReadOnlyForAll());
    // Even root honours a file that nobody may write, as the read-only mark it stands for.
    EXPECT_FALSE(ProfileFile::WriteEntry(file, "A", "K", "2"));
    EXPECT_FALSE(ProfileFile::DeleteSection(file, "A"));
    // Covers a changed value, a new section and a deletion, since each would alter the file.
    // Reading must still give the old value.
    ExpectRefused([&] {
        return !ProfileFile::WriteEntry(file, "A", "K", "2") && !ProfileFile::WriteEntry(file, "B", "K", "2")
               && !ProfileFile::DeleteEntry(file, "A", "K") && ProfileFile::ReadEntry(file, "A", "K", "") == "1";
    });
}

TEST_F(ProfileRefusedWrite, ReadOnlyFileThatAlreadyHoldsTheValueIsNoError)
{
    Put(original);
    ScopedPermissions ini(file, ReadOnlyForAll());
    // Nothing would change, so no write is needed and the missing permission does not matter.
    EXPECT_TRUE(ProfileFile::WriteEntry(file, "A", "K", "1"));
    EXPECT_EQ(Get(), original);
}

// A folder that may not be written holds no temporary, but a file that may be written
// is still written: in place, keeping its inode, and nothing is left beside it.
TEST_F(ProfileRefusedWrite, ReadOnlyFolderWritesAWritableFileInPlace)
{
    Put(original);
    const ino_t before = Inode();
    ScopedPermissions ini(file, WritableForAll());
    ScopedPermissions folder(dir.path(), ReadOnlyFolder());
    // ExpectRefused does not fit here, because these writes must succeed and the file must change.
    const Unprivileged written = RunUnprivileged([&] {
        return ProfileFile::WriteEntry(file, "A", "K", "2") && ProfileFile::WriteEntry(file, "B", "J", "3")
               && ProfileFile::DeleteEntry(file, "B", "J") && ProfileFile::ReadEntry(file, "A", "K", "") == "2";
    });
    if (written == Unprivileged::Unavailable)
        GTEST_SKIP() << "cannot give up root to test permissions";
    EXPECT_EQ(written, Unprivileged::Passed);
    // Deleting J, the only entry of B, leaves the line [B] and the blank line before it;
    // DeleteEntry does not remove an emptied section.
    EXPECT_EQ(Get(), "; mine\n[A]\nK=2\n\n[B]\n");
    EXPECT_EQ(Inode(), before);
    EXPECT_EQ(Folder(), QStringList{"QUORL.INI"});
}

TEST_F(ProfileRefusedWrite, ReadOnlyFolderRefusesANewFileAndAReadOnlyOne)
{
    Put(original);
    ScopedPermissions ini(file, ReadOnlyForAll());
    // With the file read-only as well, neither way of writing is open: no new file can be put in
    // its place and the old one cannot be written. NEW.INI fails on the folder alone.
    ScopedPermissions folder(dir.path(), ReadOnlyFolder());
    ExpectRefused([&] {
        return !ProfileFile::WriteEntry(file, "A", "K", "2") && !ProfileFile::DeleteSection(file, "A")
               && !ProfileFile::WriteEntry(dir.filePath("NEW.INI"), "A", "K", "2");
    });
}

TEST_F(ProfileRefusedWrite, UnreadableFileIsNotOverwritten)
{
    Put(original);
    ScopedPermissions folder(dir.path(), WritableFolder());
    // The file could be written but not read. A write that took it for empty would succeed and
    // lose the comment and [A], so it must be refused instead.
    ScopedPermissions ini(file, WriteOnlyForAll());
    ExpectRefused([&] {
        return !ProfileFile::WriteEntry(file, "B", "K", "2")
               && ProfileFile::ReadEntry(file, "A", "K", "default") == "default";
    });
}

TEST_F(ProfileFileTest, MissingFolderRefusesTheWrite)
{
    // The write must not create the folders on the way either.
    const QString nowhere = dir.filePath("no/such/QUORL.INI");
    EXPECT_FALSE(ProfileFile::WriteEntry(nowhere, "A", "K", "1"));
    EXPECT_FALSE(QFile::exists(nowhere));
    EXPECT_FALSE(ProfileFile::WriteEntry(dir.path(), "A", "K", "1")) << "a folder is no file";
    EXPECT_FALSE(ProfileFile::WriteEntry(QString(), "A", "K", "1"));
}

TEST_F(ProfileFileTest, KilledWriterNeverLeavesATornFile)
{
    // Two large documents the writer alternates between; the file must always be one.
    const QString a(200000, u'a'), b(200000, u'b');
    ASSERT_TRUE(ProfileFile::WriteEntry(file, "A", "K", a));
    const QByteArray docA = Get();
    // Both documents have the same length and differ only in the value. Had the write cut the
    // value, the 200000 letters would not be found here, docB would equal docA, and changes would
    // stay 0.
    const QByteArray docB = QByteArray(docA).replace(a.toLatin1(), b.toLatin1());

    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    // The child never leaves this loop, so it cannot run on into the rest of the test. It starts
    // with b (i = 0), which already differs from the file.
    if (writer == 0) {
        for (int i = 0;; ++i)
            ProfileFile::WriteEntry(file, "A", "K", i % 2 ? a : b);
    }
    // The writer dies with this test, however the test ends.
    struct Reaper {
        pid_t pid;
        bool done = false;
        void Kill()
        {
            // Waiting after the kill makes sure that the writer is gone before the file is read
            // for the last time. The done flag keeps the destructor from signalling the number
            // again, which may by then belong to another process.
            if (!done)
                kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
            done = true;
        }
        ~Reaper() { Kill(); }
    } reaper{writer};
    // Let it replace the file a few times, then kill it wherever it is.
    int changes = 0;
    QByteArray last = docA;
    // Ends after five changes seen or 200000 looks, which with the pause of 100 microseconds come
    // to at least 20 seconds. Writes that fall between two looks are not counted.
    for (int polls = 0; changes < 5 && polls < 200000; ++polls) {
        const QByteArray now = Get();
        ASSERT_TRUE(now == docA || now == docB) << "torn file of " << now.size() << " bytes";
        if (now != last) {
            ++changes;
            last = now;
        }
        usleep(100);
    }
    reaper.Kill();
    const QByteArray after = Get();
    EXPECT_TRUE(after == docA || after == docB) << "torn file of " << after.size() << " bytes";
    // Without one change seen, the writer may never have worked and the checks above would prove
    // nothing.
    EXPECT_GT(changes, 0);
}

// A value with blanks around it reads back without them; stored with them, every
// write of the same value changed the file and added the blanks again.
TEST(ProfileDocumentTest, AValueWithBlanksAroundItIsStoredAsItReadsBack)
{
    struct Case {
        QByteArray before;
        QByteArray after;
    };
    // In the last case "; old" goes too: a semicolon after the = belongs to the value and starts
    // no comment. The blanks around the = and the CR LF stay.
    const Case cases[] = {
        {"", "[NPC]\nNAME=Bob the Bold\n"},
        {"[NPC]\nNAME=x\n", "[NPC]\nNAME=Bob the Bold\n"},
        {"[NPC]\r\nNAME = x ; old\r\n", "[NPC]\r\nNAME = Bob the Bold\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before.toStdString());
        ProfileDocument doc = ProfileDocument::Parse(c.before);
        EXPECT_EQ(doc.SetValue(u"NPC", u"NAME", u"  Bob the Bold \t"), ProfileEdit::Changed);
        EXPECT_EQ(doc.Serialize(), c.after);
        // The same untrimmed text again: it has to be compared in its trimmed form, or it would
        // count as a change each time.
        EXPECT_EQ(doc.SetValue(u"NPC", u"NAME", u"  Bob the Bold \t"), ProfileEdit::Unchanged);
        EXPECT_EQ(doc.Serialize(), c.after);
        EXPECT_EQ(doc.Value(u"NPC", u"NAME"), QStringLiteral("Bob the Bold"));
    }
}

TEST(ProfileFileEntries, RewritingTheSameValueLeavesTheFileUntouched)
{
    TempProgramFolder folder;
    const QString ini = folder.IniPath();
    ASSERT_TRUE(ProfileFile::WriteEntry(ini, QStringLiteral("NPC"), QStringLiteral("NAME"), QStringLiteral(" Bob ")));
    // Taken after the first write, so the three that follow are measured against the service's own
    // output.
    const QByteArray once = folder.Read(QStringLiteral("QUORL.INI"));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(ProfileFile::WriteEntry(ini, QStringLiteral("NPC"), QStringLiteral("NAME"), QStringLiteral(" Bob ")));
    EXPECT_EQ(folder.Read(QStringLiteral("QUORL.INI")), once);
    EXPECT_EQ(ProfileFile::ReadEntry(ini, QStringLiteral("NPC"), QStringLiteral("NAME"), QString()), QStringLiteral("Bob"));
}

} // namespace
