#pragma once
// The "$"-hex integer grammar written out plainly, as the fuzz targets' reference:
// blanks (spaces), one optional sign, decimal digits or "$" and hexadecimal digits,
// nothing after, and a value within lo..hi.
#include <QString>
#include <cstdint>
#include <optional>

namespace fuzz {

inline std::optional<int64_t> ReferenceInteger(const QString& text, int64_t lo, int64_t hi)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    int sign = 1;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        sign = text[i++] == u'-' ? -1 : 1;
    int base = 10;
    if (i < text.size() && text[i] == u'$') {
        base = 16;
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    const QString digits = text.mid(i);
    const QString allowed = base == 10 ? QStringLiteral("0123456789")
                                       : QStringLiteral("0123456789abcdefABCDEF");
    for (QChar c : digits)
        if (!allowed.contains(c))
            return std::nullopt;
    // Leading zeros do not count toward the size.
    qsizetype z = 0;
    while (z + 1 < digits.size() && digits[z] == u'0')
        ++z;
    const QString significant = digits.mid(z);
    if (significant.size() > (base == 10 ? 12 : 10))
        return std::nullopt;
    bool ok = false;
    const int64_t magnitude = significant.toLongLong(&ok, base);
    if (!ok)
        return std::nullopt;
    const int64_t value = sign * magnitude;
    if (value < lo || value > hi)
        return std::nullopt;
    return value;
}

} // namespace fuzz
