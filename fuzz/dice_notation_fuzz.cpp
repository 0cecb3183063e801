// The command line's dice notation on any text, against the notation stated a second
// way (notation_reference.h): the same texts accepted, the same fault at the same
// column, and from the same seed the same total; the description of a roll leads with it.
//
// Input: four bytes of seed, then the expression as UTF-8.
#include "dice/dice.h"
#include "dice/notation.h"
#include "fuzz_support.h"
#include "notation_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4 || size > 2000)
        return 0;
    uint32_t seed = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 4), qsizetype(size - 4));

    const TNotationParse parsed = ParseDiceNotation(text);
    const fuzz::RefParse ref = fuzz::ReferenceParse(text);
    FUZZ_CHECK(parsed.Expression.has_value() == ref.ok);
    if (!ref.ok) {
        FUZZ_CHECK(parsed.Fault.Column == ref.column);
        FUZZ_CHECK(parsed.Fault.Message == ref.message);
        FUZZ_CHECK(parsed.Fault.Column >= 1 && parsed.Fault.Column <= text.size() + 1);
        return 0;
    }
    FUZZ_CHECK(parsed.Expression->Terms.size() == ref.terms.size());

    SetSeed(seed);
    const TExpressionRoll roll = RollDiceExpression(*parsed.Expression);
    const int64_t expected = fuzz::ReferenceTotal(ref.terms, seed);
    FUZZ_CHECK(roll.Total == expected);
    FUZZ_CHECK(Seed() == seed); // as many dice thrown
    FUZZ_CHECK(DescribeRoll(*parsed.Expression, roll).startsWith(QString::number(expected) + QStringLiteral(" =")));
    return 0;
}
