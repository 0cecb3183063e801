// The placement integers: the grammar ("0x" standing for "$") on any text, and a whole
// settings file read as a placement, where only the range error may escape.
//
// Input: the text, 0x1F, then the settings file's bytes.
#include "fuzz_support.h"
#include "integer_reference.h"
#include "platform/errors.h"
#include "platform/profile_file.h"
#include "settings/placement.h"

#include <limits>

namespace {

std::optional<int64_t> Reference(QString text)
{
    if (text.size() >= 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X'))
        text.replace(0, 2, QStringLiteral("$"));
    return fuzz::ReferenceInteger(text, std::numeric_limits<int32_t>::min(),
                                  std::numeric_limits<int32_t>::max());
}

template <class Field>
bool Fits(int64_t v)
{
    return v >= std::numeric_limits<Field>::min() && v <= std::numeric_limits<Field>::max();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto f = fuzz::Fields(data, size, 2);
    for (const QString& text : {QString::fromUtf8(f[0]), fuzz::Utf16(f[0])}) {
        const auto got = ParsePlacementInteger(text);
        const auto want = Reference(text);
        FUZZ_CHECK(got.has_value() == want.has_value());
        if (got)
            FUZZ_CHECK(*got == *want);
    }

    const QString file = fuzz::ScratchFolder() + QStringLiteral("placement.ini");
    fuzz::WriteBytes(file, f[1]);
    const QString section = QStringLiteral("DM_FORM");

    // What each key should give, in order, up to the first value out of its range.
    TWindowPlacement want;
    bool wantRangeError = false;
    auto field = [&](int index, auto& into) {
        using Field = std::remove_reference_t<decltype(into)>;
        if (wantRangeError)
            return;
        const QString text = ProfileFile::ReadEntry(file, section, QString::fromLatin1(PlacementKeys[index]), QString());
        if (const auto v = Reference(text)) {
            if (Fits<Field>(*v))
                into = Field(*v);
            else
                wantRangeError = true;
        }
    };
    field(0, want.Flags);
    field(1, want.ShowCmd);
    field(2, want.MinPosX);
    field(3, want.MinPosY);
    field(4, want.MaxPosX);
    field(5, want.MaxPosY);
    field(6, want.NormPosL);
    field(7, want.NormPosT);
    field(8, want.NormPosR);
    field(9, want.NormPosB);

    try {
        const TWindowPlacement got = ReadPlacement(file, section);
        FUZZ_CHECK(!wantRangeError);
        FUZZ_CHECK(got == want);
        FUZZ_CHECK(PlacementApplies(got) == (got.NormPosR > got.NormPosL));
    } catch (const RangeError&) {
        FUZZ_CHECK(wantRangeError);
    }
    return 0;
}
