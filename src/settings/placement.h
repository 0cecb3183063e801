#pragma once
// A window's stored placement: ten entries of its section in the settings file, read
// and written through the profile service (not the settings store: these integers have
// a grammar of their own, with "0x" and "$" hexadecimal).
#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <optional>

// The placement record, in screen pixels. The normal rectangle's right and bottom are
// exclusive: left 100 and width 300 give right 400.
struct TWindowPlacement {
    uint16_t Flags = 0;   // 1: the minimized position is set; 2: restores to maximized
    uint16_t ShowCmd = 1; // 1 normal, 2 minimized, 3 maximized
    int16_t MinPosX = 0;
    int16_t MinPosY = 0;
    int16_t MaxPosX = 0;
    int16_t MaxPosY = 0;
    int16_t NormPosL = 0;
    int16_t NormPosT = 0;
    int16_t NormPosR = 0;
    int16_t NormPosB = 0;

    friend bool operator==(const TWindowPlacement&, const TWindowPlacement&) = default;
};

inline constexpr uint16_t kPlaceRestoreToMaximized = 2;
inline constexpr uint16_t kShowNormal = 1;
inline constexpr uint16_t kShowMinimized = 2;
inline constexpr uint16_t kShowMaximized = 3;

// The ten keys, in the order they are read and written.
inline constexpr std::array<const char*, 10> PlacementKeys = {
    "PlaceFlags",    "PlaceShowCmd",  "PlaceMinPosX",  "PlaceMinPosY",  "PlaceMaxPosX",
    "PlaceMaxPosY",  "PlaceNormPosL", "PlaceNormPosT", "PlaceNormPosR", "PlaceNormPosB",
};

// An entry's text as a placement integer: "0x" or "0X" in front stands for "$", then
// blanks, a sign, and decimal digits or "$" and hexadecimal digits, fitting 32 bits.
std::optional<int32_t> ParsePlacementInteger(QStringView text);

// Reads the ten keys of `section`; a missing entry or one that is not a number gives
// the field's default. A number outside its field's range raises RangeError, and the
// read stops there.
TWindowPlacement ReadPlacement(const QString& file, const QString& section);

// Whether a read placement is to be applied at all: only a normal rectangle that is
// wider than nothing (right greater than left).
bool PlacementApplies(const TWindowPlacement& placement);

// Writes the ten keys of `section`, in order, as decimal text, in one write, making the
// user's settings folder first when `file` lies in it (PrepareSettingsFolder). Within a
// window's save (SettingsSave) they join it. A refused write raises QuorlError ("Unable
// to write to <file>: <reason>." and what was not saved), and the keys are kept for the
// next save.
void WritePlacement(const QString& file, const QString& section, const TWindowPlacement& placement);
