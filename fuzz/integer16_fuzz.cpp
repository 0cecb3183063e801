// ParseInteger and ParseInteger16 (the user die, the name files' count line) on any
// text, against the grammar written out plainly.
//
// Input: the text, read both as UTF-8 and as raw UTF-16 code units.
#include "fuzz_support.h"
#include "integer_reference.h"
#include "platform/number_text.h"

#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray raw(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QString& text : {QString::fromUtf8(raw), QString::fromLatin1(raw), fuzz::Utf16(raw)}) {
        const auto wide = ParseInteger(text);
        const auto ref32 = fuzz::ReferenceInteger(text, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max());
        FUZZ_CHECK(wide.has_value() == ref32.has_value());
        if (wide)
            FUZZ_CHECK(*wide == *ref32);

        const auto narrow = ParseInteger16(text);
        const auto ref16 = fuzz::ReferenceInteger(text, -32768, 32767);
        FUZZ_CHECK(narrow.has_value() == ref16.has_value());
        if (narrow)
            FUZZ_CHECK(*narrow == *ref16);
    }
    return 0;
}
