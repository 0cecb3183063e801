// Faults the fuzzer found in the profile-file service, kept fixed.
#include "platform/profile_file.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

namespace {

// A value with blanks around it reads back without them; stored with them, every
// write of the same value changed the file and added the blanks again.
TEST(ProfileFileFindings, AValueWithBlanksAroundItIsStoredAsItReadsBack)
{
    struct Case {
        QByteArray before;
        QByteArray after;
    };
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
        EXPECT_EQ(doc.SetValue(u"NPC", u"NAME", u"  Bob the Bold \t"), ProfileEdit::Unchanged);
        EXPECT_EQ(doc.Serialize(), c.after);
        EXPECT_EQ(doc.Value(u"NPC", u"NAME"), QStringLiteral("Bob the Bold"));
    }
}

TEST(ProfileFileFindings, RewritingTheSameValueLeavesTheFileUntouched)
{
    TempProgramFolder folder;
    const QString ini = folder.IniPath();
    ASSERT_TRUE(ProfileFile::WriteEntry(ini, QStringLiteral("NPC"), QStringLiteral("NAME"), QStringLiteral(" Bob ")));
    const QByteArray once = folder.Read(QStringLiteral("QUORL.INI"));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(ProfileFile::WriteEntry(ini, QStringLiteral("NPC"), QStringLiteral("NAME"), QStringLiteral(" Bob ")));
    EXPECT_EQ(folder.Read(QStringLiteral("QUORL.INI")), once);
    EXPECT_EQ(ProfileFile::ReadEntry(ini, QStringLiteral("NPC"), QStringLiteral("NAME"), QString()), QStringLiteral("Bob"));
}

} // namespace
