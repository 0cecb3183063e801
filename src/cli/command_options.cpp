/*
 * Turns option text into checked values, throwing TRefusal for text it cannot take, which
 * AnsweredRun reports. StartTime also decides how the run's dice are seeded, and its result is the
 * base that a TSteppedClock then serves as the clock's instance.
 */
#include "cli/command_options.h"

#include "cli/command.h"
#include "dice/dice.h"

#include <QRegularExpression>

int32_t IntegerOption(const QString& option, const QString& text, int32_t lo, int32_t hi)
{
    // Twelve digits fit a qint64, so toLongLong cannot overflow: 999999999999 reaches the range
    // check as itself, while a thirteenth digit fails the pattern.
    static const QRegularExpression integer(QStringLiteral(R"(^[+-]?[0-9]{1,12}$)"));
    const QString t = text.trimmed();
    if (!integer.match(t).hasMatch())
        throw TRefusal{QStringLiteral("--%1: %2 is not a whole number").arg(option, Quoted(text))};
    const qint64 v = t.toLongLong();
    if (v < lo || v > hi)
        throw TRefusal{QStringLiteral("--%1: %2 is out of range; give %3 to %4").arg(option, t).arg(lo).arg(hi)};
    return int32_t(v);
}

QTime TimeOption(const QString& text)
{
    static const QRegularExpression time(QStringLiteral(R"(^([0-9]{1,2}):([0-9]{2}):([0-9]{2})(?:\.([0-9]{2}))?$)"));
    const QRegularExpressionMatch m = time.match(text.trimmed());
    // Hundredths become milliseconds: "20:15:00.25" gives 250. "24:00:00" passes the pattern but
    // makes an invalid QTime, refused below like a mismatch.
    const QTime t = m.hasMatch() ? QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                                         m.captured(4).isEmpty() ? 0 : m.captured(4).toInt() * 10)
                                 : QTime();
    if (!t.isValid())
        throw TRefusal{QStringLiteral("--at: %1 is not a time of day HH:MM:SS.cc (such as 20:15:00.00)").arg(Quoted(text))};
    return t;
}

QDateTime StartTime(const QCommandLineParser& p, const QCommandLineOption& at)
{
    // Must be set before the dice are seeded, so callers ask for the start time first.
    CurrentRandomSource().seedsFromSystem = !p.isSet(at);
    // The clock's date, zone and offset, with the time set.
    QDateTime start = Clock::Instance().Now();
    const QTime t = start.time();
    // The clock's reading is cut, not rounded: 987 ms becomes 980.
    start.setTime(p.isSet(at) ? TimeOption(p.value(at)) : QTime(t.hour(), t.minute(), t.second(), t.msec() / 10 * 10));
    return start;
}

TSteppedClock::TSteppedClock(const QDateTime& base) : base_(base), previous_(&Clock::Instance()) { SetInstance(this); }

TSteppedClock::~TSteppedClock() { SetInstance(previous_ == this ? nullptr : previous_); }

const TOutputFormatEntry& FormatOption(const QString& text)
{
    if (const TOutputFormatEntry* f = OutputFormatNamed(text))
        return *f;
    throw TRefusal{QStringLiteral("--format: %1 is not a format; give %2").arg(Quoted(text), OutputFormatNames())};
}

QString HelpWithFormats(const char* text)
{
    return QString::fromUtf8(text).replace(QStringLiteral("{formats}"), OutputFormatNames(true));
}
