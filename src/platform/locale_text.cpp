/*
 * Formats dates and times with the default QLocale, read afresh at each call so that a changed
 * default takes effect at once. The C locale gets fixed patterns, while others use their own
 * formats, the time without its zone field.
 */
#include "platform/locale_text.h"

#include <QLocale>

namespace {
bool IsCLocale(const QLocale& locale) { return locale.language() == QLocale::C; }

// Drops the time-zone fields ("t" outside quotes) and the blanks around them.
QString WithoutTimeZone(const QString& format)
{
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        // A doubled quote flips the state twice and so leaves it unchanged.
        if (c == u'\'')
            quoted = !quoted;
        // The blanks on both sides go and one returns if more follows: "h:mm:ss t AP" becomes
        // "h:mm:ss AP", and "H:mm:ss t" becomes "H:mm:ss".
        if (!quoted && c == u't') {
            while (!out.isEmpty() && out.back() == u' ')
                out.chop(1);
            while (i + 1 < format.size() && (format.at(i + 1) == u't' || format.at(i + 1) == u' '))
                ++i;
            if (i + 1 < format.size() && !out.isEmpty())
                out += u' ';
            continue;
        }
        out += c;
    }
    // Some locales bracket the zone: "H:mm:ss (t)".
    out.remove(QStringLiteral("()"));
    out.remove(QStringLiteral("( )"));
    return out.trimmed();
}
} // namespace

QString ShortDateText(const QDate& date)
{
    const QLocale locale;
    if (IsCLocale(locale))
        return locale.toString(date, QStringLiteral("M/d/yy"));
    return locale.toString(date, locale.dateFormat(QLocale::ShortFormat));
}

QString LongTimeText(const QTime& time)
{
    const QLocale locale;
    if (IsCLocale(locale))
        return locale.toString(time, QStringLiteral("h:mm:ss AP"));
    return locale.toString(time, WithoutTimeZone(locale.timeFormat(QLocale::LongFormat)));
}

QString DateTimeText(const QDateTime& moment)
{
    QString text = ShortDateText(moment.date());
    if (moment.time() != QTime(0, 0))
        text += u' ' + LongTimeText(moment.time());
    return text;
}
