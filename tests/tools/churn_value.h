#pragma once
// The entries that `settings_writer churn` writes, shared with the test that checks
// them: a value carries its counter, its entry and a check of both, then padding of a
// length the entry fixes, so that a value cut anywhere no longer reads as one.
#include <QString>

inline constexpr int ChurnEntries = 200;

inline QString ChurnSection(int entry) { return QStringLiteral("S%1").arg(entry % 7); }
inline QString ChurnKey(int entry) { return QStringLiteral("K.%1").arg(entry); }
inline int ChurnPadding(int entry) { return (entry * 37) % 200; }

inline QString ChurnValue(long counter, int entry)
{
    return QStringLiteral("%1/%2/%3/").arg(counter).arg(entry).arg(counter ^ 0x5a5a5L)
           + QString(ChurnPadding(entry), u'p') + u'.';
}
