/*
 * Checks the long time format of several locales with the time zone taken out, and the text a time
 * gets under the program's current locale. The format cases pass their locale in, while the text
 * cases rest on Qt's process-wide default, which a scope guard replaces and puts back.
 */
#include "platform/time_text.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// Sets the program's locale for the life of the object.
class ScopedLocale {
public:
    // The old default is read in the initialiser, before the body replaces it. Nested guards must
    // end in reverse order, or an inner locale would outlive its scope.
    explicit ScopedLocale(const QLocale& locale) : old_(QLocale()) { QLocale::setDefault(locale); }
    ~ScopedLocale() { QLocale::setDefault(old_); }

private:
    QLocale old_;
};

TEST(TimeText, LongFormatWithoutTheZone)
{
    const struct {
        const char* locale;
        const char* format;
    } cases[] = {
        {"C", "h:mm:ss AP"},
        {"en_US", "h:mm:ss AP"},
        {"de_DE", "HH:mm:ss"},
        {"hu_HU", "H:mm:ss"},
        // The zone in front, or in brackets.
        {"zh_CN", "HH:mm:ss"},
        {"fa_IR", "H:mm:ss"},
        // A quoted literal keeps its letters, "t" among them.
        {"bg_BG", "H:mm:ss '\xD1\x87'."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LongTimeFormat(QLocale(QString::fromLatin1(c.locale))), QString::fromUtf8(c.format)) << c.locale;
    // Here only the absence of the zone letter is checked, not the whole format.
    EXPECT_EQ(LongTimeFormat(QLocale(QStringLiteral("pt_BR"))).indexOf(u't'), -1);
}

TEST(TimeText, CurrentLocaleDecides)
{
    const QTime t(13, 45, 30);
    {
        ScopedLocale c(QLocale::c());
        EXPECT_EQ(LongTimeText(t), QStringLiteral("1:45:30 PM"));
        EXPECT_EQ(LongTimeText(QTime(0, 5, 7)), QStringLiteral("12:05:07 AM"));
    }
    {
        ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
        EXPECT_EQ(LongTimeText(t), QStringLiteral("13:45:30"));
        EXPECT_EQ(LongTimeText(QTime(9, 5, 7)), QStringLiteral("09:05:07"));
    }
}

} // namespace
