#pragma once
// The integer grammar shared by the placement entries, the user die and the name
// files' count line: leading blanks, one optional sign, then decimal digits or "$"
// and hexadecimal digits, and nothing after.
#include <QStringView>
#include <cstdint>
#include <optional>

// The value when `text` is such an integer that fits a signed 32-bit integer.
std::optional<int32_t> ParseInteger(QStringView text);

// The same, further limited to -32768..32767.
std::optional<int16_t> ParseInteger16(QStringView text);
