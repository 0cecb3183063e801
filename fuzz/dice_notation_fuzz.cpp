// The command line's dice notation on any text, against the notation stated a second
// way (notation_reference.h): the same texts accepted, the same fault at the same
// column, and from the same seed the same total, the same refused roll and as many
// dice thrown; the description of a roll leads with its total.
//
// Input: four bytes of seed, then the expression as UTF-8.
#include "dice/dice.h"
#include "dice/notation.h"
#include "fuzz_support.h"
#include "notation_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4 || size > 2100)
        return 0;
    uint32_t seed = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 4), qsizetype(size - 4));

    const TNotationParse parsed = ParseDiceNotation(text);
    const fuzz::RefParse ref = fuzz::ReferenceParse(text);
    if (parsed.Expression.has_value() != ref.ok || (!ref.ok && (parsed.Fault.Column != ref.column || parsed.Fault.Message != ref.message)))
        std::fprintf(stderr, "real: %d %s\nreference: %d %s\n", parsed.Fault.Column, qPrintable(parsed.Fault.Message),
                     ref.column, qPrintable(ref.message));
    FUZZ_CHECK(parsed.Expression.has_value() == ref.ok);
    if (!ref.ok) {
        FUZZ_CHECK(parsed.Fault.Column == ref.column);
        FUZZ_CHECK(parsed.Fault.Message == ref.message);
        FUZZ_CHECK(parsed.Fault.Column >= 1 && parsed.Fault.Column <= text.size() + 1);
        return 0;
    }

    SetSeed(seed);
    const TExpressionRoll roll = RollDiceExpression(*parsed.Expression);
    fuzz::RefRoller roller(seed);
    const double expected = roller.Value(*ref.root);
    FUZZ_CHECK(roll.Fault.Column == roller.faultColumn);
    FUZZ_CHECK(roll.Fault.Message == roller.fault);
    FUZZ_CHECK(Seed() == seed); // as many dice thrown
    if (roll.Fault.Column)
        return 0;
    if (!(roll.Total == expected))
        std::fprintf(stderr, "real %.17g, reference %.17g\n", roll.Total, expected);
    FUZZ_CHECK(roll.Total == expected);
    FUZZ_CHECK(DescribeRoll(*parsed.Expression, roll).startsWith(TotalText(expected) + QStringLiteral(" = ")));
    return 0;
}
