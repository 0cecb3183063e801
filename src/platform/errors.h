#pragma once
// The program's error model: every failure is one of these exceptions, and the one
// handler wrapper (platform/ui/handler.h) shows its text in the standard error box.
#include <QString>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>

// An error the standard error box shows with its text.
class QuorlError : public std::runtime_error {
public:
    explicit QuorlError(const QString& text) : std::runtime_error(text.toStdString()) {}
    explicit QuorlError(const char* text) : std::runtime_error(text) {}
    QString Text() const { return QString::fromStdString(what()); }
};

// A value stored into a narrower integer that does not hold it.
class RangeError : public QuorlError {
public:
    RangeError() : QuorlError("Range check error") {}
};

// An addition that leaves its type.
class OverflowError : public QuorlError {
public:
    OverflowError() : QuorlError("Integer overflow") {}
};

// Ends a handler like any error, but nobody shows it.
class SilentAbort : public std::runtime_error {
public:
    explicit SilentAbort(const QString& text = QString()) : std::runtime_error(text.toStdString()) {}
};

// Checked narrowing: the value must fit the target type, or the range error is raised.
template <class To, class From>
To CheckedNarrow(From value)
{
    static_assert(std::is_integral_v<To> && std::is_integral_v<From>);
    if (!std::in_range<To>(value))
        throw RangeError();
    return static_cast<To>(value);
}

// Checked range: the value must lie in lo..hi, or the range error is raised.
template <class T>
T CheckedRange(T value, T lo, T hi)
{
    if (value < lo || value > hi)
        throw RangeError();
    return value;
}

inline int32_t CheckedAdd(int32_t a, int32_t b)
{
    int32_t sum;
    if (__builtin_add_overflow(a, b, &sum))
        throw OverflowError();
    return sum;
}
