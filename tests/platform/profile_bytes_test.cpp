// The settings file as a user's editor leaves it: byte-order marks, UTF-16, any line
// ends, bytes that are not UTF-8. A value read and written back leaves every byte as it
// was; an edit changes only its own bytes and writes them as the file is written.
#include "platform/profile_file.h"
#include "settings/ini_editor.h"
#include "support/fixtures.h"

#include <QDir>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// Builds the bytes by hand, one code unit at a time and unchecked, so that the lone surrogate D800
// in RoundTrips gets through unaltered. With bigEndian false, 'A' (0x0041) becomes 41 00; with
// true, 00 41. The mark goes first as given, never swapped.
QByteArray Utf16(const QByteArray& mark, QStringView text, bool bigEndian)
{
    QByteArray out = mark;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        out += char(bigEndian ? u >> 8 : u & 0xFF);
        out += char(bigEndian ? u & 0xFF : u >> 8);
    }
    return out;
}
QByteArray Le(QStringView text) { return Utf16("\xFF\xFE", text, false); }
QByteArray Be(QStringView text) { return Utf16("\xFE\xFF", text, true); }

// A literal with the NULs inside it.
template <size_t N>
QByteArray Bytes(const char (&s)[N])
{
    // N counts the literal's closing NUL, so N - 1 drops that one and keeps those inside. Made
    // from the bare pointer, the array would end at the first NUL, after Ari.
    return QByteArray(s, N - 1);
}

// A QByteArray rather than a plain literal, so that Bom + "..." joins bytes. It must stay above
// the tables that use it, because globals of one file are initialised in the order of their
// definition.
const QByteArray Bom = "\xEF\xBB\xBF";

struct FileCase {
    const char* what;
    QByteArray bytes;
};
// Named by what it shows, not by its bytes.
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.what; }

// Files whose every entry must survive being read and written back unchanged.
const FileCase RoundTrips[] = {
    {"UTF-8 mark, CR LF", Bom + "[PRINTER]\r\nFont.Name=Arial\r\nFont.Size=9\r\n"},
    {"UTF-16 LE", Le(u"[PRINTER]\r\nFont.Name=Épée Sans\r\n[DICE]\r\nDICE.SIDES=4\r\n")},
    {"UTF-16 BE, no last line end", Be(u"[NPC]\nNAME=Ærik\n[DICE]\nX=1")},
    {"UTF-16 LE with a lone surrogate and an odd last byte", Le(u"[A]\nK=a\xD800z\n") + "\x01"},
    {"lone CR line ends", "[PRINTER]\rFont.Size = 9\r[DICE]\rDICE.SIDES=4\r"},
    {"every line end at once", "[A]\nK=1\r\nJ=2\rL=3\n\r[B]\r\rM=4"},
    {"Latin-1 values", "[PRINTER]\nFont.Name=Caf\xE9 Sans\nOther=\xC4rial\n"},
    {"a NUL inside a value", Bytes("[PRINTER]\nFont.Name=Ari\0al\n")},
    {"a key that is not UTF-8", "[S\xFF]\nK\xE9=1\n"},
    {"blanks around names and values", "[ A ]\n K = v w \t\n"},
    {"a UTF-8 mark before nothing", Bom},
};

class ProfileRoundTrip : public ::testing::TestWithParam<FileCase> {};

TEST_P(ProfileRoundTrip, ReadingAndWritingBackKeepsEveryByte)
{
    const FileCase& c = GetParam();
    const auto entries = ProfileDocument::Parse(c.bytes).Entries();
    // A mark alone holds no entries, so the loops below do nothing for it. The other cases must
    // list some, or they would pass without having tested one.
    if (c.bytes != Bom) {
        ASSERT_FALSE(entries.isEmpty()) << c.what;
    }
    TempProgramFolder folder;
    folder.Write(QStringLiteral("QUORL.INI"), c.bytes);
    const QString ini = folder.IniPath();
    for (const auto& [section, key] : entries) {
        SCOPED_TRACE(c.what + (" " + section + "/" + key).toStdString());
        ProfileDocument doc = ProfileDocument::Parse(c.bytes);
        const auto value = doc.Value(section, key);
        // What Entries() lists, Value() must find by the same strings, also a key that is not
        // UTF-8. The check also guards the dereference of value below.
        ASSERT_TRUE(value);
        EXPECT_EQ(doc.SetValue(section, key, *value), ProfileEdit::Unchanged);
        EXPECT_EQ(doc.Serialize(), c.bytes);

        const QString read = ProfileFile::ReadEntry(ini, section, key, QStringLiteral("<missing>"));
        EXPECT_EQ(read, *value);
        EXPECT_TRUE(ProfileFile::WriteEntry(ini, section, key, read));
        EXPECT_EQ(folder.Read(QStringLiteral("QUORL.INI")), c.bytes);
    }
    // And through the settings store, which every window uses.
    TIniEditor store;
    store.SetFileName(QStringLiteral("QUORL.INI"));
    store.SetFileLocation(TFileLocation::ApplicationPath);
    // The default is empty, so an entry the store failed to find would be written back as empty
    // and change the file. The rewrites run one after another on the same file, and one comparison
    // below covers them together.
    for (const auto& [section, key] : entries)
        store.WriteStr(section, key, store.ReadStr(section, key, QString()));
    EXPECT_EQ(folder.Read(QStringLiteral("QUORL.INI")), c.bytes) << c.what;
    // No temporary is left; the lock file stays, for scripts to take.
    EXPECT_EQ(QDir(folder.Folder()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("QUORL.INI.writing")),
              QStringList());
}

INSTANTIATE_TEST_SUITE_P(Files, ProfileRoundTrip, ::testing::ValuesIn(RoundTrips));

// One lookup in a file of the given bytes. Section and key may differ in case from the file's
// spelling; a value of <missing> means that the default must come back.
struct ReadCase {
    const char* what;
    QByteArray bytes;
    QString section, key, value;
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.what; }

// The NUL case passes the length 6 because fromUtf16 without one stops at the NUL and would expect
// only Ari. The two lone-CR cases belong together: DICE.SIDES is found under DICE and not under
// PRINTER, which holds only if the CR before [DICE] ends a line.
const ReadCase Reads[] = {
    {"a UTF-8 mark does not hide the first section", Bom + "[PRINTER]\r\nFont.Name=Arial\r\n", "PRINTER",
     "Font.Name", "Arial"},
    {"UTF-16 LE", Le(u"[PRINTER]\r\nFont.Name=Épée Sans\r\n"), "printer", "FONT.NAME", QString::fromUtf16(u"Épée Sans")},
    {"UTF-16 BE", Be(u"[NPC]\nNAME=Ærik\n"), "NPC", "NAME", QString::fromUtf16(u"Ærik")},
    {"a lone CR ends a line", "[PRINTER]\rFont.Size = 9\r[DICE]\rDICE.SIDES=4\r", "DICE", "DICE.SIDES", "4"},
    {"...so the section after it is its own", "[PRINTER]\rFont.Size = 9\r[DICE]\rDICE.SIDES=4\r", "PRINTER",
     "DICE.SIDES", "<missing>"},
    {"Latin-1 reads as Latin-1", "[PRINTER]\nFont.Name=Caf\xE9 Sans\n", "PRINTER", "Font.Name", QString::fromUtf16(u"Café Sans")},
    {"a NUL stays in the value", Bytes("[P]\nF=Ari\0al\n"), "P", "F", QString::fromUtf16(u"Ari\0al", 6)},
};

class ProfileReadBytes : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ProfileReadBytes, FindsTheEntry)
{
    const ReadCase& c = GetParam();
    TempProgramFolder folder;
    folder.Write(QStringLiteral("QUORL.INI"), c.bytes);
    EXPECT_EQ(ProfileFile::ReadEntry(folder.IniPath(), c.section, c.key, QStringLiteral("<missing>")), c.value)
        << c.what;
}

INSTANTIATE_TEST_SUITE_P(Files, ProfileReadBytes, ::testing::ValuesIn(Reads));

// One write of value turns the bytes before into the bytes after. They are compared whole, so
// damage to an unrelated line shows as well.
struct EditCase {
    const char* what;
    QByteArray before;
    QString section, key, value;
    QByteArray after;
};
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.what; }

// A new line takes the file's first line end: [A] CR LF, K=1 LF, J=2 CR gains L=3 CR LF. The case
// of [A] CR, K=1 LF, LF departs from that: the new L=3 stands before an empty line that is a bare
// LF. A CR alone would join with this LF into one line end and swallow the empty line, so L=3 ends
// with CR LF.
const EditCase Edits[] = {
    {"a UTF-8 mark stays, and the section behind it is found", Bom + "[PRINTER]\r\nFont.Name=Arial\r\n",
     "PRINTER", "Font.Name", "Times", Bom + "[PRINTER]\r\nFont.Name=Times\r\n"},
    {"a new section in a UTF-16 LE file is UTF-16 LE", Le(u"[PRINTER]\r\nFont.Name=Épée\r\n"), "DICE", "SIDES",
     QString::fromUtf16(u"6 ø"), Le(u"[PRINTER]\r\nFont.Name=Épée\r\n\r\n[DICE]\r\nSIDES=6 ø\r\n")},
    {"a new key in a UTF-16 BE file is UTF-16 BE", Be(u"[NPC]\nNAME=Ærik"), "npc", "LEVEL", "3",
     Be(u"[NPC]\nNAME=Ærik\nLEVEL=3\n")},
    {"a changed value in a UTF-16 file", Le(u"[NPC]\nNAME=Ærik\nX=1\n"), "NPC", "NAME", "Bo",
     Le(u"[NPC]\nNAME=Bo\nX=1\n")},
    {"a CR file keeps its sections apart", "[PRINTER]\rFont.Size = 9\r[DICE]\rDICE.SIDES=4\r", "PRINTER",
     "Font.Size", "10", "[PRINTER]\rFont.Size = 10\r[DICE]\rDICE.SIDES=4\r"},
    {"a line added to a CR file ends with CR", "[PRINTER]\rFont.Size = 9\r[DICE]\rDICE.SIDES=4\r", "DICE",
     "USER.DIE", "20", "[PRINTER]\rFont.Size = 9\r[DICE]\rDICE.SIDES=4\rUSER.DIE=20\r"},
    {"a CR file takes no second set of sections", "[A]\rK=1\r[B]\rJ=2", "B", "J", "3", "[A]\rK=1\r[B]\rJ=3"},
    {"a new section in a CR file", "[A]\rK=1", "B", "J", "2", "[A]\rK=1\r\r[B]\rJ=2\r"},
    {"the file's first line end is its own, whatever follows", "[A]\r\nK=1\nJ=2\r", "A", "L", "3",
     "[A]\r\nK=1\nJ=2\rL=3\r\n"},
    {"a CR before an LF line is not joined to it", "[A]\rK=1\n\n[B]\rJ=2\r", "A", "L", "3",
     "[A]\rK=1\nL=3\r\n\n[B]\rJ=2\r"},
    {"Latin-1 bytes elsewhere are kept, a new value is UTF-8", "[PRINTER]\nFont.Name=Caf\xE9\n", "NPC", "NAME",
     QString::fromUtf16(u"Zoë"), "[PRINTER]\nFont.Name=Caf\xE9\n\n[NPC]\nNAME=Zo\xC3\xAB\n"},
    {"a NUL value changed", Bytes("[P]\nF=Ari\0al\nG=1\n"), "P", "F", "Arial", "[P]\nF=Arial\nG=1\n"},
};

class ProfileEditBytes : public ::testing::TestWithParam<EditCase> {};

TEST_P(ProfileEditBytes, WritesAsTheFileIsWritten)
{
    const EditCase& c = GetParam();
    TempProgramFolder folder;
    folder.Write(QStringLiteral("QUORL.INI"), c.before);
    ASSERT_TRUE(ProfileFile::WriteEntry(folder.IniPath(), c.section, c.key, c.value)) << c.what;
    EXPECT_EQ(folder.Read(QStringLiteral("QUORL.INI")), c.after) << c.what;
    // In the Latin-1 case the file now holds both a bare E9 and ë as C3 AB, and the new value must
    // still read back as UTF-8.
    EXPECT_EQ(ProfileFile::ReadEntry(folder.IniPath(), c.section, c.key, QString()), c.value) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Files, ProfileEditBytes, ::testing::ValuesIn(Edits));

} // namespace
