/*
 * Parses a whole text as one integer, giving nullopt at the first character outside the grammar or
 * as soon as the value leaves its range; the 16-bit form narrows the 32-bit result.
 */
#include "platform/number_text.h"

std::optional<int32_t> ParseInteger(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < n && text[i] == u'$') {
        base = 16;
        ++i;
    }
    // Refuses an empty text, blanks alone, and a sign or "$" with no digit after it.
    if (i >= n)
        return std::nullopt;
    // Accumulate as a magnitude; one past INT32_MAX is allowed for the negative end.
    const int64_t limit = negative ? int64_t(INT32_MAX) + 1 : INT32_MAX;
    int64_t value = 0;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return std::nullopt;
        // The check after each digit keeps value at 2147483648 or less, so the next step cannot
        // overflow 64 bits, however long the text.
        value = value * base + digit;
        if (value > limit)
            return std::nullopt;
    }
    return static_cast<int32_t>(negative ? -value : value);
}

std::optional<int16_t> ParseInteger16(QStringView text)
{
    const auto v = ParseInteger(text);
    if (!v || *v < INT16_MIN || *v > INT16_MAX)
        return std::nullopt;
    return static_cast<int16_t>(*v);
}
