#pragma once
// Typed writes and reads the settings store's tests use beside the program's own: the
// program stores no characters or reals and erases whole sections only, so these live
// here, each in the store's own terms.
#include "settings/ini_editor.h"

inline void WriteChar(TIniEditor& ini, const QString& section, const QString& key, QChar value)
{
    ini.WriteStr(section, key, QString(value));
}

// The first character of the entry's text, or the default where there is none.
inline QChar ReadChar(const TIniEditor& ini, const QString& section, const QString& key, QChar defaultValue)
{
    const QString text = ini.ReadStr(section, key, QString(defaultValue));
    return text.isEmpty() ? defaultValue : text[0];
}

inline void WriteReal(TIniEditor& ini, const QString& section, const QString& key, long double value)
{
    ini.WriteStr(section, key, RealToText(value));
}

inline void EraseEntry(TIniEditor& ini, const QString& section, const QString& key)
{
    ini.WriteStr(section, key, QString());
}
