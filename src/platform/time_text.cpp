#include "platform/time_text.h"

QString LongTimeFormat(const QLocale& locale)
{
    if (locale.language() == QLocale::C)
        return QStringLiteral("h:mm:ss AP");
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && c == u't')
            continue; // the zone field, in any of its lengths
        out += c;
    }
    // Some locales wrap the zone in brackets; drop what is left of them.
    out.remove(QStringLiteral("()"));
    while (out.contains(QStringLiteral("  ")))
        out.replace(QStringLiteral("  "), QStringLiteral(" "));
    while (out.startsWith(u' '))
        out.remove(0, 1);
    while (out.endsWith(u' '))
        out.chop(1);
    return out;
}

QString LongTimeText(const QTime& time)
{
    const QLocale locale;
    return locale.toString(time, LongTimeFormat(locale));
}
