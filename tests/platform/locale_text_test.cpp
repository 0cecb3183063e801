/*
 * Pins the exact text, or the traits of the text, that DateTimeText and LongTimeText give for
 * fixed values under a chosen default locale; that default is process-wide, so the fixture
 * restores the system's after each test.
 */
#include "platform/locale_text.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

class LocaleText : public ::testing::Test {
protected:
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

TEST_F(LocaleText, WithoutALocaleTheDateIsMonthDayYearAndTheClockHasTwelveHours)
{
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(DateTimeText(QDateTime(QDate(2026, 12, 22), QTime(13, 45, 30))), QStringLiteral("12/22/26 1:45:30 PM"));
    // Midnight exactly leaves the time out altogether; one second later it appears, with hour 0
    // written as 12.
    EXPECT_EQ(DateTimeText(QDateTime(QDate(2027, 1, 5), QTime(0, 0, 0))), QStringLiteral("1/5/27"));
    EXPECT_EQ(DateTimeText(QDateTime(QDate(2027, 1, 5), QTime(0, 0, 1))), QStringLiteral("1/5/27 12:00:01 AM"));
}

TEST_F(LocaleText, LocaleFormatsCarryNoTimeZone)
{
    for (const char* name : {"en_US", "de_DE", "fr_FR", "ja_JP", "fa_IR"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        const QString text = LongTimeText(QTime(13, 45, 30));
        // The minutes are looked up in the locale's own digits, as fa_IR does not write 45 in
        // ASCII.
        EXPECT_TRUE(text.contains(QLocale().toString(45))) << name << " " << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("UTC"))) << name << " " << text.toStdString();
        EXPECT_EQ(text, text.trimmed()) << name;
        EXPECT_FALSE(text.contains(u'(')) << name << " " << text.toStdString();
    }
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    EXPECT_EQ(LongTimeText(QTime(13, 45, 30)), QStringLiteral("13:45:30"));
}

} // namespace
