#pragma once
// Dates and times in the user's formats (QLocale(), the system's unless a test sets
// another). With no locale set (C or POSIX) the short date is M/d/yy and the long
// time h:mm:ss AM/PM. Time zones are never shown.
#include <QDateTime>
#include <QString>

QString ShortDateText(const QDate& date);
QString LongTimeText(const QTime& time);
// The date, then a blank and the time unless the time is exactly midnight.
QString DateTimeText(const QDateTime& moment);
