// Every test program reads Qt's values in a failed comparison as text: the printers come
// with the tests' support library (a forced include), not with each file's own includes,
// which this file leaves out on purpose.
#include <QByteArray>
#include <QRect>
#include <QString>
#include <QStringList>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

TEST(QtPrinters, AFailedComparisonShowsQtValuesAsText)
{
    // gtest's own printing would show a QString as the bytes of its object, or as a list
    // of QChar objects.
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(QString(), QStringLiteral("Kobold \"Grik\"\n")),
                            "Which is: \"Kobold \\\"Grik\\\"\\n\"");
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(QStringLiteral("Zwölf"), QString()), "Which is: \"Zwölf\"");
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(QByteArray("HP=7"), QByteArray()), "Which is: \"HP=7\"");
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ((QStringList{QStringLiteral("Orc"), QStringLiteral("Elf")}), QStringList()),
                            "Which is: {\"Orc\", \"Elf\"}");
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(QRect(1, 2, 30, 40), QRect()), "Which is: (1,2 30x40)");
}

} // namespace
