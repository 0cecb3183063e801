#pragma once
// Rolling one character: the record it fills and the choices that steer it.
#include "npc/rules.h"

#include <QString>
#include <array>
#include <cstdint>

inline constexpr int kRecordNameLength = 255;

// The generated character.
struct TNpcRecord {
    QString Name;
    int16_t Strength = 0;
    int16_t Intelligence = 0;
    int16_t Wisdom = 0;
    int16_t Dexterity = 0;
    int16_t Constitution = 0;
    int16_t Charisma = 0;
    TRace Race = raUnknown;
    TCharClass CharClass = ccNoClass;
    int32_t Gold = 0;
    TSex Sex = sxMale;
    int32_t Level = 0;
    int16_t ArmorClass = 0;
    int16_t HitPoints = 0;
    TAlignment Alignment = alLawfulGood;
    uint8_t Thac0 = 0;
    uint8_t SaveParalyzation = 0;
    uint8_t SaveRod = 0;
    uint8_t SavePetrification = 0;
    uint8_t SaveBreath = 0;
    uint8_t SaveSpell = 0;
    // Set only for Wizard and Cleric; other classes leave what was there.
    TSpellSlots SpellSlots{};

    bool operator==(const TNpcRecord&) const = default;
};

// The ability field that `ability` names (abNone is the range error).
int16_t& AbilityOf(TNpcRecord& record, TAbility ability);

// The character in one line, as a screen reader says it after a roll:
// "Human Fighter, level 3, 21 hit points, Brannoc Vell" (no name, no last part).
QString CharacterSummary(const TNpcRecord& record);

// The generator's mode flags: each *Auto flag draws its value, a clear flag takes the
// manual one; RangeOn draws an automatic level uniformly from FromLevel..ToLevel.
struct TNpcModes {
    bool RaceAuto = false;
    bool ClassAuto = false;
    bool LevelAuto = false;
    bool HpAuto = false;
    bool AcAuto = false;
    bool SexAuto = false;
    bool GoldAuto = false;
    bool AlignAuto = false;
    bool NameAuto = false;
    bool RangeOn = false;
    bool operator==(const TNpcModes&) const = default;
};

// The inputs of a roll: the modes and the Manual* values they fall back on.
struct TNpcChoices : TNpcModes {
    int16_t FromLevel = 1;
    int16_t ToLevel = 20;
    TRace ManualRace = raUnknown;
    TCharClass ManualClass = ccNoClass;
    TSex ManualSex = sxMale;
    TAlignment ManualAlignment = alLawfulGood;
    int32_t ManualLevel = 1;
    int32_t ManualHitPoints = 0;
    int32_t ManualArmorClass = 0;
    int32_t ManualGold = 0;
    QString ManualName;
};

// One percentile roll, 1..100: a single RollDie(100).
int32_t RollPercentile();

// Re-seeds and rolls a new character into `record`. The draws always come in the same
// order and number, so one clock reading always gives the same character.
//
// A manual race, class, sex or alignment outside its list, or a level outside 1..20,
// raises the range error when that value is taken; an unreadable name file raises
// QuorlError. Either way the fields set before stay as set.
void RollCharacter(const TNpcChoices& choices, TNpcRecord& record);

// What the generator window's controls hold at a roll: the item index of each list
// (-1 where none is selected), the fields' values already held to their ranges, the
// level range's ends and the typed name.
struct TNpcSetup {
    int RaceItem = -1;
    int ClassItem = -1;
    int SexItem = -1;
    int AlignmentItem = -1;
    int32_t Level = 1;
    int32_t HitPoints = 0;
    int32_t ArmorClass = 0;
    int32_t Gold = 0;
    int32_t FromLevel = 1;
    int32_t ToLevel = 20;
    QString Name;
};

// The generator window's design values: the controls' values on a first run (Human,
// Fighter, Male, Lawful Good, level 1, hit points 2, armour class 10, gold 10, the range
// 1 to 20, no name), which the settings fall back on and the command line rolls with.
inline constexpr int32_t kDesignLevel = 1;
inline constexpr int32_t kDesignHitPoints = 2;
inline constexpr int32_t kDesignArmorClass = 10;
inline constexpr int32_t kDesignGold = 10;
inline constexpr int16_t kDesignFromLevel = 1;
inline constexpr int16_t kDesignToLevel = 20;
TNpcSetup DesignNpcSetup();

// The items of the window's race and class lists, in the order of TRace and TCharClass;
// its sex and alignment lists show SexNames and AlignmentNames.
inline constexpr std::array<const char*, kRaceCount> RaceItems{
    "UNKNOWN", "HUMAN", "ELF", "DWARF", "HALF ELF", "HALFLING", "GNOME", "HALFORC"};
inline constexpr std::array<const char*, kCharClassCount> ClassItems{
    "NO CLASS", "FIGHTER", "WIZARD", "CLERIC", "THIEF", "MONK", "PALADIN", "RANGER", "DRUID"};

// The choices of a roll from the modes and the controls. A manual race, class, sex or
// alignment needs a selected item (only an edited settings file leaves a list without
// one): QuorlError says which, and nothing is rolled. A range end outside 16 bits is
// the range error.
TNpcChoices ChoicesFor(const TNpcModes& modes, const TNpcSetup& setup);

// The level range keeps From below To. An end that moved onto or past the other goes
// back one step (the window beeps and moves it there); a stored range whose ends meet
// or cross takes From just below To.
int FromAfterMove(int from, int to);
int ToAfterMove(int from, int to);
int StoredFrom(int from, int to);

// How many spell levels a class's spell rows show: 9 for a Wizard, 7 for a Cleric, and
// none (no spell rows at all) for every other class.
int SpellLevelsShown(TCharClass charClass);

