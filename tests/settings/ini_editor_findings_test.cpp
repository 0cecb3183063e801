// Faults the fuzzer found in the settings store, kept fixed.
#include "settings/ini_editor.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

namespace {

// Holding a string to 255 characters cut a character outside the basic plane in two;
// its first half was stored alone and read back as a replacement character.
TEST(IniEditorFindings, AStringHeldTo255CharactersKeepsWholeCharacters)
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
    const Case cases[] = {
        {QString(254, u'a') + dragon, QString(254, u'a')},        // the pair straddles 255
        {QString(253, u'a') + dragon + u'z', QString(253, u'a') + dragon},
        {QString(127, u'a') + dragon.repeated(64), QString(127, u'a') + dragon.repeated(64)},
    };
    for (const Case& c : cases) {
        ini.WriteStr(QStringLiteral("NPC"), QStringLiteral("NAME"), c.value);
        const QString back = ini.ReadStr(QStringLiteral("NPC"), QStringLiteral("NAME"), QString());
        EXPECT_EQ(back.size(), c.readBack.size());
        EXPECT_EQ(back, c.readBack);
    }
}

} // namespace
