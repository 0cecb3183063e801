/*
 * Moves a window's placement between its record and ten text entries. Reading takes the keys one
 * at a time through ReadSetting; writing gathers them in a SettingsSave, the caller's if one is
 * active or else its own, so that they reach the file together.
 */
#include "settings/placement.h"

#include "platform/errors.h"
#include "platform/number_text.h"
#include "platform/profile_file.h"
#include "platform/program_path.h"
#include "settings/settings_save.h"

std::optional<int32_t> ParsePlacementInteger(QStringView text)
{
    // "0x1F" is handed on as "$1F" and gives 31.
    if (text.size() >= 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X'))
        return ParseInteger(QString(u'$') + text.sliced(2).toString());
    return ParseInteger(text);
}

namespace {

template <class Field>
void ReadField(const QString& file, const QString& section, const char* key, Field& field)
{
    const QString text = ReadSetting(file, section, QString::fromLatin1(key)).value_or(QString()).left(ProfileFile::kMaxText);
    // The field is assigned only when the text parses, so otherwise it keeps its initial value.
    // 40000 fits 32 bits but not an int16_t position, and the exception leaves no partial record
    // with the caller.
    if (const auto value = ParsePlacementInteger(text))
        field = CheckedNarrow<Field>(*value);
}

} // namespace

TWindowPlacement ReadPlacement(const QString& file, const QString& section)
{
    TWindowPlacement p;
    ReadField(file, section, PlacementKeys[0], p.Flags);
    ReadField(file, section, PlacementKeys[1], p.ShowCmd);
    ReadField(file, section, PlacementKeys[2], p.MinPosX);
    ReadField(file, section, PlacementKeys[3], p.MinPosY);
    ReadField(file, section, PlacementKeys[4], p.MaxPosX);
    ReadField(file, section, PlacementKeys[5], p.MaxPosY);
    ReadField(file, section, PlacementKeys[6], p.NormPosL);
    ReadField(file, section, PlacementKeys[7], p.NormPosT);
    ReadField(file, section, PlacementKeys[8], p.NormPosR);
    ReadField(file, section, PlacementKeys[9], p.NormPosB);
    return p;
}

// A record left at its defaults has both edges at 0 and does not apply.
bool PlacementApplies(const TWindowPlacement& placement) { return placement.NormPosR > placement.NormPosL; }

void WritePlacement(const QString& file, const QString& section, const TWindowPlacement& p)
{
    // The order must match PlacementKeys, since the loop pairs them by index.
    const int values[] = {p.Flags,   p.ShowCmd, p.MinPosX,  p.MinPosY,  p.MaxPosX,
                          p.MaxPosY, p.NormPosL, p.NormPosT, p.NormPosR, p.NormPosB};
    // The ten keys in one write: within a window's save, with its settings.
    std::optional<SettingsSave> own;
    // Declared after `own` so that it is destroyed first, also when an exception passes through.
    std::optional<SettingsSave::Joining> joining;
    if (!SettingsSave::Gathering()) {
        own.emplace();
        joining.emplace(*own);
    }
    for (size_t i = 0; i < PlacementKeys.size(); ++i)
        (void)SettingsSave::Write(file, {section, QString::fromLatin1(PlacementKeys[i]), QString::number(values[i])},
                                  SettingsPart::Place);
    if (own) {
        // Gathering must end before the commit, so that the save is no longer the current one
        // while it writes.
        joining.reset();
        own->Commit();
    }
}
