/*
 * Writes Qt values into gtest's failure messages as short text. Strings go through the byte-array
 * printer as UTF-8, and lists through the string printer, so quoting, escaping and the length
 * limit are the same for all three.
 */
#pragma once
// Readable test failures for Qt's strings: gtest finds these by argument lookup.
#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <algorithm>
#include <ostream>

inline void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    constexpr qsizetype shown = 300;
    *os << '"';
    // The cast to unsigned below keeps UTF-8 bytes of 0x80 and above out of the control-character
    // branch where char is signed: they pass through unchanged, while a tab becomes \x9.
    for (char c : bytes.first(std::min(bytes.size(), shown))) {
        if (c == '\n')
            *os << "\\n";
        else if (c == '\r')
            *os << "\\r";
        else if (c == '"' || c == '\\')
            *os << '\\' << c;
        else if (static_cast<unsigned char>(c) < 0x20)
            *os << "\\x" << std::hex << int(static_cast<unsigned char>(c)) << std::dec;
        else
            *os << c;
    }
    *os << '"';
    // The limit and the total count bytes, not characters: 200 letters ö are 400 bytes, so 150 of
    // them are shown.
    if (bytes.size() > shown)
        *os << "... (" << bytes.size() << " bytes)";
}

inline void PrintTo(const QString& text, std::ostream* os) { PrintTo(text.toUtf8(), os); }

inline void PrintTo(const QList<QString>& list, std::ostream* os)
{
    *os << '{';
    for (qsizetype i = 0; i < list.size(); ++i) {
        *os << (i ? ", " : "");
        PrintTo(list[i], os);
    }
    *os << '}';
}

inline void PrintTo(const QPoint& p, std::ostream* os) { *os << "(" << p.x() << "," << p.y() << ")"; }
inline void PrintTo(const QSize& s, std::ostream* os) { *os << s.width() << "x" << s.height(); }
inline void PrintTo(const QRect& r, std::ostream* os)
{
    *os << "(" << r.x() << "," << r.y() << " " << r.width() << "x" << r.height() << ")";
}
inline std::ostream& operator<<(std::ostream& os, const QPoint& p)
{
    PrintTo(p, &os);
    return os;
}
inline std::ostream& operator<<(std::ostream& os, const QRect& r)
{
    PrintTo(r, &os);
    return os;
}
inline std::ostream& operator<<(std::ostream& os, const QSize& s)
{
    PrintTo(s, &os);
    return os;
}
