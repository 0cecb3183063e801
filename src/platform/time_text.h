#pragma once
// The user's long time format, as the clock and the last-run entry show the time.
#include <QLocale>
#include <QString>
#include <QTime>

// The locale's long time format without its time-zone field; with no locale set
// (C or POSIX) the 12-hour form "h:mm:ss AP", as in 1:45:30 PM.
QString LongTimeFormat(const QLocale& locale);

// `time` in the long time format of the current locale (QLocale()).
QString LongTimeText(const QTime& time);
