/*
 * Tests the settings store against real files in a temporary program folder. Values are written
 * through TIniEditor and then checked either as raw bytes of the file or by reading them back; for
 * the reading rules, a text is put into the file by hand first. The later tests cover how the full
 * file name is made from folder, name and extension, using a substituted program path. That folder
 * is taken when SetFileLocation is called, so the program path must be in place before the call.
 */
#include "settings/ini_editor.h"

#include "support/fixtures.h"
#include "support/ini_values.h"
#include "support/qt_printers.h"

#include <QFile>
#include <QLocale>
#include <QStandardPaths>
#include <cmath>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// The settings store as the main window sets it up: "QUORL.INI" beside the program.
class IniEditorTest : public ::testing::Test {
protected:
    // Declared before the editor and built before the constructor body runs, because
    // SetFileLocation there already asks for the program's folder.
    TempProgramFolder program;
    TIniEditor ini;

    IniEditorTest()
    {
        ini.SetFileName(QStringLiteral("QUORL.INI"));
        ini.SetFileLocation(TFileLocation::ApplicationPath);
    }
    // The raw bytes, so that a test sees what is on disk and not what the reader makes of it.
    QByteArray File() const { return program.Read(QStringLiteral("QUORL.INI")); }
    // Puts one raw entry into the file, as a user's text editor might.
    void Entry(const QString& text) const
    {
        program.Write(QStringLiteral("QUORL.INI"), "[T]\nK=" + text.toUtf8() + "\n");
    }
};

// Sets Qt's default locale for a scope, so that a test cannot leave its decimal separator to the
// tests after it.
class ScopedLocale {
public:
    explicit ScopedLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~ScopedLocale() { QLocale::setDefault(old_); }

private:
    // A default-constructed QLocale is a copy of the default locale of that moment. As a member it
    // is built before the constructor body changes the default, so it holds the one to restore.
    QLocale old_;
};

TEST_F(IniEditorTest, TheProgramsFileIsBesideTheProgram)
{
    EXPECT_EQ(ini.FullFileName(), program.IniPath());
    ini.WriteBool("DICE", "RESET.WEIGHT", true);
    // The byte comparison fixes the written form: "True", and the names in the case in which they
    // were given.
    EXPECT_EQ(File(), "[DICE]\nRESET.WEIGHT=True\n");
    EXPECT_TRUE(ini.ReadBool("DICE", "RESET.WEIGHT", false));
    EXPECT_TRUE(ini.ReadBool("dice", "reset.weight", false)) << "names are matched without regard to case";
}

struct BoolCase {
    const char* text;
    bool expected;
};
// GoogleTest finds this by argument type when it reports a parameter. Without it, the struct would
// be shown as raw bytes, a pointer among them.
void PrintTo(const BoolCase& c, std::ostream* os) { *os << ::testing::PrintToString(std::string(c.text)); }

class IniReadBool : public IniEditorTest, public ::testing::WithParamInterface<BoolCase> {};

TEST_P(IniReadBool, TrueWordsAndEverythingElse)
{
    Entry(QString::fromUtf8(GetParam().text));
    // Both defaults, so that a missed entry cannot pass for the right answer.
    EXPECT_EQ(ini.ReadBool("T", "K", false), GetParam().expected);
    EXPECT_EQ(ini.ReadBool("T", "K", true), GetParam().expected);
}

// Only the whole words TRUE and YES, in either case, and the text 1 are true; near misses such as
// "T", "01" or "yés" are false. An entry with an empty value is still an entry: "K=" gives false
// even when the default is true.
INSTANTIATE_TEST_SUITE_P(Words, IniReadBool,
                         ::testing::Values(BoolCase{"TRUE", true}, BoolCase{"true", true}, BoolCase{"Yes", true},
                                           BoolCase{"yes", true}, BoolCase{"1", true}, BoolCase{"False", false},
                                           BoolCase{"NO", false}, BoolCase{"0", false}, BoolCase{"T", false},
                                           BoolCase{"Y", false}, BoolCase{"on", false}, BoolCase{"2", false},
                                           BoolCase{"01", false}, BoolCase{"", false},
                                           BoolCase{"tRuE", true}, BoolCase{"yés", false}));

// Nothing is written first, so there is not even a file: every reader has to fall back on its
// default.
TEST_F(IniEditorTest, MissingEntriesGiveTheDefault)
{
    EXPECT_TRUE(ini.ReadBool("T", "K", true));
    EXPECT_FALSE(ini.ReadBool("T", "K", false));
    EXPECT_EQ(ini.ReadInt("T", "K", -7), -7);
    EXPECT_EQ(ini.ReadReal("T", "K", 2.5L), 2.5L);
    EXPECT_EQ(ReadChar(ini, "T", "K", u'q'), u'q');
    EXPECT_EQ(ini.ReadStr("T", "K", "def"), "def");
    EXPECT_FALSE(QFile::exists(program.IniPath())) << "reads never create the file";
}

struct IntCase {
    const char* text;
    int32_t expected; // kDefault when the text is no number
};
void PrintTo(const IntCase& c, std::ostream* os) { *os << ::testing::PrintToString(std::string(c.text)); }
// Equal to none of the numbers expected from a valid text, so a refused text cannot be mistaken
// for a parsed one.
constexpr int32_t kDefault = 4242;

class IniReadInt : public IniEditorTest, public ::testing::WithParamInterface<IntCase> {};

// The text is read as a real number and then cut toward zero, so "-12.9" gives -12 and not -13,
// and "2.5e1" gives 25.
TEST_P(IniReadInt, DecimalNumbersTruncatedTowardZero)
{
    Entry(QString::fromUtf8(GetParam().text));
    EXPECT_EQ(ini.ReadInt("T", "K", kDefault), GetParam().expected) << "text: " << GetParam().text;
}

// A number outside the 32-bit range gives the default and is not held to the nearest end:
// 2147483647 is read, 2147483648 is refused. Blanks around the number are accepted, blanks within
// it are not, and an exponent needs digits.
INSTANTIATE_TEST_SUITE_P(
    Texts, IniReadInt,
    ::testing::Values(IntCase{"12.9", 12}, IntCase{"-12.9", -12}, IntCase{"1E3", 1000}, IntCase{"  42  ", 42},
                      IntCase{"42", 42}, IntCase{"+7", 7}, IntCase{"-0", 0}, IntCase{"007", 7}, IntCase{"5.", 5},
                      IntCase{".5", 0}, IntCase{"2.5e1", 25}, IntCase{"1e+2", 100}, IntCase{"-1E-1", 0},
                      IntCase{"2147483647", 2147483647}, IntCase{"-2147483648", INT32_MIN},
                      IntCase{"abc", kDefault}, IntCase{"0x10", kDefault}, IntCase{"$10", kDefault},
                      IntCase{"12abc", kDefault}, IntCase{"", kDefault}, IntCase{"1E", kDefault},
                      IntCase{"E3", kDefault}, IntCase{"1.2.3", kDefault}, IntCase{"1 2", kDefault},
                      IntCase{"--1", kDefault}, IntCase{"+-1", kDefault}, IntCase{"1,5", kDefault},
                      IntCase{"1e5000", kDefault}, IntCase{"2147483648", kDefault},
                      IntCase{"-2147483649", kDefault}, IntCase{"1E10", kDefault}));

// Each value is checked as text and as a number, since a writer and a reader with the same error
// would otherwise agree.
TEST_F(IniEditorTest, IntegersAreWrittenAsPlainDecimals)
{
    const struct {
        int32_t value;
        const char* text;
    } cases[] = {{-5, "-5"}, {0, "0"}, {12, "12"}, {INT32_MAX, "2147483647"}, {INT32_MIN, "-2147483648"}};
    for (const auto& c : cases) {
        ini.WriteInt("T", "K", c.value);
        EXPECT_EQ(ini.ReadStr("T", "K", ""), c.text);
        EXPECT_EQ(ini.ReadInt("T", "K", kDefault), c.value);
    }
}

// Fifteen significant digits without trailing zeros. The exponent form begins at 1E15 and below
// 0.0001: 0.00012 stays plain while 0.00001 becomes 1E-5. Rounding comes before that choice, so
// 999999999999999.9 is written as 1E15. Negative zero loses its sign.
TEST_F(IniEditorTest, RealsInTheGeneralFormOfFifteenDigits)
{
    const struct {
        long double value;
        const char* text;
    } cases[] = {
        {1.5L, "1.5"},
        {-2.5L, "-2.5"},
        {0.1L, "0.1"},
        {100, "100"},
        {0, "0"},
        {-0.0L, "0"},
        {12345.678L, "12345.678"},
        {1.0L / 3, "0.333333333333333"},
        {2.0L / 3, "0.666666666666667"},
        {123456789012345.0L, "123456789012345"},
        {1e15L, "1E15"},
        {999999999999999.9L, "1E15"},
        {1e20L, "1E20"},
        {-1.25e100L, "-1.25E100"},
        {0.0001L, "0.0001"},
        {0.00012L, "0.00012"},
        {0.00001L, "1E-5"},
        {1.5e-10L, "1.5E-10"},
        {1e4000L, "1E4000"},
    };
    for (const auto& c : cases) {
        WriteReal(ini, "T", "K", c.value);
        EXPECT_EQ(ini.ReadStr("T", "K", ""), c.text);
    }
    WriteReal(ini, "T", "K", 1.0L / 3);
    // The stored text 0.333333333333333 is about 3.3e-16 short of a third, so the value read back
    // is near the original but not equal to it.
    EXPECT_NEAR(double(ini.ReadReal("T", "K", 0)), 1.0 / 3, 1e-15);
    // Far beyond the range of double, so no step on the way may narrow the value. The literal
    // itself needs a long double wider than 64 bits.
    WriteReal(ini, "T", "K", 1e4000L);
    EXPECT_EQ(ini.ReadReal("T", "K", 0), 1e4000L) << "the full extended range reads back";
}

// The separator belongs to the stored text, not just to its display: a file written under one
// locale is read by the rules of the locale in force at the time. Here "12,9" is a number and
// "12.9" is none.
TEST_F(IniEditorTest, TheLocalesDecimalSeparatorIsTheOneThatCounts)
{
    const ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    WriteReal(ini, "T", "K", 1.5L);
    EXPECT_EQ(ini.ReadStr("T", "K", ""), "1,5");
    EXPECT_EQ(ini.ReadReal("T", "K", 0), 1.5L);
    WriteReal(ini, "T", "K", 1.5e-10L);
    EXPECT_EQ(ini.ReadStr("T", "K", ""), "1,5E-10");

    Entry("12,9");
    EXPECT_EQ(ini.ReadInt("T", "K", kDefault), 12);
    Entry("12.9");
    EXPECT_EQ(ini.ReadInt("T", "K", kDefault), kDefault) << "a point is no separator in this locale";
    Entry("1.000");
    EXPECT_EQ(ini.ReadInt("T", "K", kDefault), kDefault) << "nor a thousands separator";
}

TEST_F(IniEditorTest, MissingRealReadsAsItsDefaultInFifteenDigits)
{
    // The default goes through its text like a stored value.
    EXPECT_EQ(ini.ReadReal("T", "K", 0.1L), 0.1L);
    // The ends of the range have ten digits, so fifteen are enough to bring them back exactly.
    EXPECT_EQ(ini.ReadInt("T", "K", INT32_MIN), INT32_MIN);
    EXPECT_EQ(ini.ReadInt("T", "K", INT32_MAX), INT32_MAX);
}

TEST_F(IniEditorTest, CharactersAreTheFirstOfTheText)
{
    Entry("xyz");
    EXPECT_EQ(ReadChar(ini, "T", "K", u'd'), u'x');
    // An empty value has no first character, so it counts as missing here, unlike for ReadBool.
    Entry("");
    EXPECT_EQ(ReadChar(ini, "T", "K", u'd'), u'd');
    WriteChar(ini, "T", "K", u'Q');
    EXPECT_EQ(File(), "[T]\nK=Q\n");
}

// WriteStr is also the way to delete: an empty value removes the entry, and an empty key together
// with an empty value removes the section with all that is in it. An empty section name changes
// nothing, whatever else is given.
TEST_F(IniEditorTest, EmptyValuesDeleteAndEmptyNamesDoNothing)
{
    program.Write("QUORL.INI", "[A]\nK=1\nJ=2\n[B]\nK=3\n");
    ini.WriteStr("A", "K", "");
    EXPECT_EQ(ini.ReadStr("A", "K", "def"), "def");
    EXPECT_EQ(File(), "[A]\nJ=2\n[B]\nK=3\n");
    // This takes J=2 away too, though it was never named.
    ini.WriteStr("A", "", "");
    EXPECT_EQ(File(), "[B]\nK=3\n");

    ini.WriteStr("", "K", "x");
    ini.WriteStr("", "", "");
    EXPECT_EQ(File(), "[B]\nK=3\n");
    EXPECT_EQ(ini.ReadStr("B", "", "def"), "def") << "an empty key reads nothing, though the section has entries";
    EXPECT_EQ(ini.ReadStr("", "K", "def"), "def");

    // A second entry goes in first, so that erasing K can be seen to leave the rest of the section
    // standing.
    ini.WriteStr("B", "N", "1");
    EraseEntry(ini, "B", "K");
    EXPECT_EQ(File(), "[B]\nN=1\n");
    // Section names are matched without regard to case here as well.
    ini.EraseSection("b");
    EXPECT_EQ(File(), "");
}

TEST_F(IniEditorTest, EmptyFileNameTouchesNoFile)
{
    ini.SetFileName(QString());
    ini.WriteStr("A", "K", "1");
    EXPECT_EQ(ini.ReadStr("A", "K", "def"), "def");
    EXPECT_FALSE(QFile::exists(program.IniPath()));
    // The extension rule applied to an empty name would give a file called just ".INI"; that must
    // not appear either.
    EXPECT_FALSE(QFile::exists(program.File(".INI")));
}

// The folders in the name do not exist, so the file cannot be created. The caller gets no error
// and learns of the loss only by reading the default back.
TEST_F(IniEditorTest, FailedWritesAreSilent)
{
    ini.SetFileName("no/such/folder/QUORL.INI");
    EXPECT_NO_THROW(ini.WriteStr("A", "K", "1"));
    EXPECT_NO_THROW(ini.EraseSection("A"));
    EXPECT_EQ(ini.ReadStr("A", "K", "def"), "def");
}

// Nothing is cached between calls: a change made by another program after the last write is seen
// at the next read.
TEST_F(IniEditorTest, EveryCallSeesTheFileAsItIsNow)
{
    ini.WriteStr("A", "K", "mine");
    program.Write("QUORL.INI", "[A]\nK=edited\n");
    EXPECT_EQ(ini.ReadStr("A", "K", ""), "edited");
}

// The limit holds at three places: for a value being written, for a longer one already in the
// file, and for the default handed back.
TEST_F(IniEditorTest, TextsAreHeldTo255Characters)
{
    ini.WriteStr("A", "K", QString(300, u'v'));
    EXPECT_EQ(File(), "[A]\nK=" + QByteArray(255, 'v') + "\n");
    program.Write("QUORL.INI", "[A]\nK=" + QByteArray(300, 'v') + "\n");
    EXPECT_EQ(ini.ReadStr("A", "K", ""), QString(255, u'v'));
    EXPECT_EQ(ini.ReadStr("A", "J", QString(300, u'd')), QString(255, u'd'));
}

struct NameCase {
    const char* program;
    const char* fileName;
    const char* expected;
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.program << " with " << c.fileName; }

class IniFullName : public ::testing::TestWithParam<NameCase> {};

TEST_P(IniFullName, FolderAndFileName)
{
    // SetInstance keeps a pointer to this local, so it is withdrawn before the test ends.
    // FullFileName still answers afterwards, as the folder was taken at SetFileLocation.
    FixedProgramPath path(QString::fromUtf8(GetParam().program));
    ProgramPath::SetInstance(&path);
    TIniEditor ini;
    ini.SetFileName(QString::fromUtf8(GetParam().fileName));
    ini.SetFileLocation(TFileLocation::ApplicationPath);
    ProgramPath::SetInstance(nullptr);
    EXPECT_EQ(ini.FullFileName(), QString::fromUtf8(GetParam().expected));
}

// A separator at the start of the name is dropped, and a name with a drive replaces the folder.
// ".INI" is added only if the joined path has no dot at all; a dot in a folder name counts, so
// "/my.dir/quorl" with "QUORL" gets no extension. A program path without a folder leaves the name
// relative.
INSTANTIATE_TEST_SUITE_P(
    Rule, IniFullName,
    ::testing::Values(NameCase{"/games/quorl", "QUORL.INI", "/games/QUORL.INI"},
                      NameCase{"/games/quorl", "QUORL", "/games/QUORL.INI"},
                      NameCase{"/games/quorl", "/SUB/QUORL.INI", "/games/SUB/QUORL.INI"},
                      NameCase{"/games/quorl", "\\QUORL.INI", "/games/QUORL.INI"},
                      NameCase{"/games/quorl", "Q", "/games/Q.INI"},
                      NameCase{"/my.dir/quorl", "QUORL", "/my.dir/QUORL"},
                      NameCase{"C:\\GAMES\\QUORL.EXE", "QUORL.INI", "C:\\GAMES\\QUORL.INI"},
                      NameCase{"C:\\GAMES\\QUORL.EXE", "QUORL", "C:\\GAMES\\QUORL.INI"},
                      NameCase{"C:\\GAMES\\QUORL.EXE", "\\SUB\\QUORL.INI", "C:\\GAMES\\SUB\\QUORL.INI"},
                      NameCase{"C:\\GAMES\\QUORL.EXE", "D:\\SAVE\\QUORL.INI", "D:\\SAVE\\QUORL.INI"},
                      NameCase{"C:\\MY.DIR\\QUORL.EXE", "QUORL", "C:\\MY.DIR\\QUORL"},
                      NameCase{"quorl", "QUORL", "QUORL.INI"}));

// The limit applies twice, to the name and to the joined path. "/games/" takes 7 characters, so
// 248 of the 255 letters remain.
TEST(IniEditorName, CutTo255Characters)
{
    FixedProgramPath path(QStringLiteral("/games/quorl"));
    ProgramPath::SetInstance(&path);
    TIniEditor ini;
    ini.SetFileLocation(TFileLocation::ApplicationPath);
    ProgramPath::SetInstance(nullptr);
    ini.SetFileName(QString(300, u'n'));
    EXPECT_EQ(ini.FileName(), QString(255, u'n'));
    EXPECT_EQ(ini.FullFileName(), ("/games/" + QString(255, u'n')).left(255)) << "no room left for .INI";
}

TEST(IniEditorLocation, FolderIsComputedAtEveryAssignmentAndOnlyThen)
{
    FixedProgramPath first(QStringLiteral("/first/quorl")), second(QStringLiteral("/second/quorl"));
    ProgramPath::SetInstance(&first);
    TIniEditor ini;
    ini.SetFileName("QUORL.INI");
    // The location already reads ApplicationPath before it was ever assigned, but the folder is
    // still empty. Assigning the same value is therefore not redundant.
    EXPECT_EQ(ini.FileLocation(), TFileLocation::ApplicationPath);
    EXPECT_EQ(ini.FullFileName(), "QUORL.INI") << "creating the component computes no folder";
    ini.SetFileLocation(TFileLocation::ApplicationPath);
    EXPECT_EQ(ini.FullFileName(), "/first/QUORL.INI");

    // Changing the program path alone has no effect on an editor that has its folder.
    ProgramPath::SetInstance(&second);
    EXPECT_EQ(ini.FullFileName(), "/first/QUORL.INI");
    ini.SetFileLocation(TFileLocation::ApplicationPath);
    EXPECT_EQ(ini.FullFileName(), "/second/QUORL.INI") << "the same value assigned again recomputes";
    ProgramPath::SetInstance(nullptr);

    // With this location the name stands by itself and no folder is put before it; the extension
    // rule still holds.
    ini.SetFileLocation(TFileLocation::PathInFileName);
    EXPECT_EQ(ini.FullFileName(), "QUORL.INI");
    ini.SetFileName("rel/settings");
    EXPECT_EQ(ini.FullFileName(), "rel/settings.INI");

    ini.SetFileName("QUORL.INI");
    ini.SetFileLocation(TFileLocation::WindowsPath);
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    EXPECT_EQ(ini.FullFileName(), config + "/QUORL.INI");
}

// Holding a string to 255 characters cut a character outside the basic plane in two;
// its first half was stored alone and read back as a replacement character.
TEST(IniEditorStrings, AStringHeldTo255CharactersKeepsWholeCharacters)
{
    TempProgramFolder folder;
    TIniEditor ini;
    ini.SetFileName(QStringLiteral("QUORL.INI"));
    ini.SetFileLocation(TFileLocation::ApplicationPath);
    const QString dragon = QStringLiteral("\U0001F409"); // two UTF-16 units
    struct Case {
        QString value;
        QString readBack;
    };
    // The limit counts UTF-16 units. 254 + 2 is 256, and a cut at 255 would split the pair, so the
    // whole character goes and 254 units stay. 253 + 2 is exactly 255, so only the "z" is lost,
    // and 127 + 64 * 2 is also 255 and stays whole.
    const Case cases[] = {
        {QString(254, u'a') + dragon, QString(254, u'a')},        // the pair straddles 255
        {QString(253, u'a') + dragon + u'z', QString(253, u'a') + dragon},
        {QString(127, u'a') + dragon.repeated(64), QString(127, u'a') + dragon.repeated(64)},
    };
    for (const Case& c : cases) {
        ini.WriteStr(QStringLiteral("NPC"), QStringLiteral("NAME"), c.value);
        const QString back = ini.ReadStr(QStringLiteral("NPC"), QStringLiteral("NAME"), QString());
        // The lengths are compared separately because a half pair is hard to tell apart in the
        // printed strings.
        EXPECT_EQ(back.size(), c.readBack.size());
        EXPECT_EQ(back, c.readBack);
    }
}

} // namespace
