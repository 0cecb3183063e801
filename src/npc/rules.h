#pragma once
// The game's rules as compiled-in tables: races, classes, sexes, alignments, the
// chances of each automatic choice, the class dice, the racial ability changes, and
// THAC0, saving throws and spells by class and level.
//
// The index types are plain 16-bit enumerations, as the character record stores them
// and the generator window's radio groups count them. A value outside its list is
// representable, so every table lookup checks its argument and raises the range error
// rather than reading out of bounds.
#include "platform/errors.h"

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>

enum TRace : int16_t {
    raUnknown,
    raHuman,
    raElf,
    raDwarf,
    raHalfElf,
    raHalfling,
    raGnome,
    raHalfOrc,
};
inline constexpr int kRaceCount = 8;

enum TCharClass : int16_t {
    ccNoClass,
    ccFighter,
    ccWizard,
    ccCleric,
    ccThief,
    ccMonk,
    ccPaladin,
    ccRanger,
    ccDruid,
};
inline constexpr int kCharClassCount = 9;

enum TSex : int16_t {
    sxMale,
    sxFemale,
};
inline constexpr int kSexCount = 2;

enum TAlignment : int16_t {
    alLawfulGood,
    alLawfulNeutral,
    alLawfulEvil,
    alNeutralGood,
    alTrueNeutral,
    alNeutralEvil,
    alChaoticGood,
    alChaoticNeutral,
    alChaoticEvil,
    alUnknown,
};
inline constexpr int kAlignmentCount = 10;

// Decides a class's THAC0 row and saving-throw table. In the order of the THAC0 rows.
enum TClassGroup : int16_t {
    cgWarrior,
    cgPriest,
    cgRogue,
    cgWizard,
    cgNone,
};
inline constexpr int kClassGroupCount = 5;

// The six abilities, in the order they are rolled.
enum TAbility : int16_t {
    abNone = -1,
    abStrength,
    abIntelligence,
    abWisdom,
    abDexterity,
    abConstitution,
    abCharisma,
};

inline constexpr int kMinLevel = 1;
inline constexpr int kMaxLevel = 20;

// The index as a position in a table of `count` entries, or the range error.
inline std::size_t CheckedIndex(int index, int count)
{
    return static_cast<std::size_t>(CheckedRange(index, 0, count - 1));
}

// Display names indexed by their index type.
template <class Index, std::size_t N>
struct TNameTable {
    std::array<const char*, N> Names;

    QString operator[](Index index) const
    {
        return QString::fromLatin1(Names[CheckedIndex(index, int(N))]);
    }
    static constexpr int size() { return int(N); }
};

inline constexpr TNameTable<TRace, kRaceCount> RaceNames{
    {"Unknown", "Human", "Elf", "Dwarf", "Half Elf", "Halfling", "Gnome", "Half Orc"}};

inline constexpr TNameTable<TCharClass, kCharClassCount> ClassNames{
    {"No Class", "Fighter", "Wizard", "Cleric", "Thief", "Monk", "Paladin", "Ranger", "Druid"}};

inline constexpr TNameTable<TSex, kSexCount> SexNames{{"Male", "Female"}};

inline constexpr TNameTable<TAlignment, kAlignmentCount> AlignmentNames{
    {"Lawful Good", "Lawful Neutral", "Lawful Evil", "Neutral Good", "True Neutral", "Neutral Evil",
     "Chaotic Good", "Chaotic Neutral", "Chaotic Evil", "Unknown"}};

// One range of a percentile table: a roll of Low..High gives Value.
template <class T>
struct TChance {
    int16_t Low;
    int16_t High;
    T Value;
};

inline constexpr std::array<TChance<TRace>, 8> RaceChances{{
    {1, 4, raGnome},
    {5, 8, raHalfOrc},
    {9, 14, raHalfling},
    {15, 25, raHalfElf},
    {26, 30, raUnknown},
    {31, 50, raDwarf},
    {51, 70, raElf},
    {71, 100, raHuman},
}};

inline constexpr std::array<TChance<TCharClass>, 9> ClassChances{{
    {1, 5, ccNoClass},
    {6, 20, ccFighter},
    {21, 35, ccWizard},
    {36, 50, ccCleric},
    {51, 75, ccThief},
    {76, 85, ccRanger},
    {86, 95, ccPaladin},
    {96, 97, ccMonk},
    {98, 100, ccDruid},
}};

inline constexpr std::array<TChance<TAlignment>, 10> AlignmentChances{{
    {1, 8, alLawfulEvil},
    {9, 16, alChaoticEvil},
    {17, 21, alNeutralEvil},
    {22, 25, alTrueNeutral},
    {26, 31, alUnknown},
    {32, 40, alChaoticGood},
    {41, 60, alNeutralGood},
    {61, 80, alLawfulGood},
    {81, 90, alLawfulNeutral},
    {91, 100, alChaoticNeutral},
}};

// One character in five is female.
inline constexpr std::array<TChance<TSex>, 2> SexChances{{
    {1, 20, sxFemale},
    {21, 100, sxMale},
}};

// The number of sides of the one die that gives an automatic level without a range.
inline constexpr std::array<TChance<int16_t>, 6> LevelDieChances{{
    {1, 10, 18},
    {11, 30, 12},
    {31, 50, 10},
    {51, 70, 8},
    {71, 90, 6},
    {91, 100, 4},
}};

// The value whose range holds `roll` (1..100), or the range error.
template <class T, std::size_t N>
T ChanceFor(const std::array<TChance<T>, N>& table, int roll)
{
    for (const TChance<T>& c : table)
        if (roll >= c.Low && roll <= c.High)
            return c.Value;
    throw RangeError();
}

TRace RaceForRoll(int roll);
TCharClass ClassForRoll(int roll);
TAlignment AlignmentForRoll(int roll);
TSex SexForRoll(int roll);
int LevelDieForRoll(int roll);

// Automatic hit points, armour class and gold of a class, L being the level:
// hit points L dice of HitDie sides; armour class AcBase minus AcDice dice of AcSides
// sides (no dice at all when AcDice is 0); gold one die of GoldDie sides, times L when
// GoldTimesLevel; the windfall one die of WindfallDie sides, always times L.
struct TClassRoll {
    int16_t HitDie;
    int16_t AcBase;
    int16_t AcDice;
    int16_t AcSides;
    int16_t GoldDie;
    bool GoldTimesLevel;
    int16_t WindfallDie;
};

// Indexed by TCharClass.
inline constexpr std::array<TClassRoll, kCharClassCount> ClassRollTable{{
    {2, 10, 0, 0, 10, false, 5000}, // No Class
    {10, 10, 2, 7, 100, true, 2000}, // Fighter
    {4, 10, 1, 5, 200, true, 2000}, // Wizard
    {8, 9, 2, 5, 50, true, 2000}, // Cleric
    {6, 8, 1, 6, 500, true, 2000}, // Thief
    {6, 9, 0, 0, 5, true, 2000}, // Monk
    {10, 10, 2, 7, 10, true, 2000}, // Paladin
    {10, 10, 2, 7, 100, true, 2000}, // Ranger
    {8, 8, 1, 6, 30, true, 2000}, // Druid
}};

// A further percentile roll of at least this replaces the gold by the windfall.
inline constexpr int kWindfallRoll = 96;

const TClassRoll& ClassRollFor(TCharClass charClass);

// The ability a race lowers by 1 and the one it raises by 1 (only while below 18).
struct TRacialAdjustment {
    TAbility Lowered;
    TAbility Raised;
};

// Indexed by TRace.
inline constexpr std::array<TRacialAdjustment, kRaceCount> RacialAdjustments{{
    {abNone, abNone}, // Unknown
    {abNone, abNone}, // Human
    {abConstitution, abDexterity}, // Elf
    {abCharisma, abConstitution}, // Dwarf
    {abNone, abNone}, // Half Elf
    {abStrength, abDexterity}, // Halfling
    {abWisdom, abIntelligence}, // Gnome
    {abNone, abNone}, // Half Orc
}};

const TRacialAdjustment& RacialAdjustmentFor(TRace race);

// Indexed by TClassGroup, then level 1..20.
inline constexpr std::array<std::array<uint8_t, kMaxLevel>, kClassGroupCount> Thac0Table{{
    {20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, // cgWarrior
    {20, 20, 20, 18, 18, 18, 16, 16, 16, 14, 14, 14, 12, 12, 12, 10, 10, 10, 8, 8}, // cgPriest
    {20, 20, 19, 19, 18, 18, 17, 17, 16, 16, 15, 15, 14, 14, 13, 13, 12, 12, 11, 11}, // cgRogue
    {20, 20, 20, 19, 19, 19, 18, 18, 18, 17, 17, 17, 16, 16, 16, 15, 15, 15, 14, 14}, // cgWizard
    {20, 20, 20, 20, 20, 19, 19, 19, 19, 19, 18, 18, 18, 18, 18, 17, 17, 17, 17, 17}, // cgNone
}};

// The five saving throws: paralyzation/poison/death, rod/staff/wand,
// petrification/polymorph, breath weapon, spell.
using TSaves = std::array<uint8_t, 5>;

struct TSaveBand {
    TClassGroup Group;
    uint8_t FromLevel;
    uint8_t ToLevel;
    TSaves Saves;
};

// Every group but cgNone, which borrows the wizard rows (see SavesFor).
inline constexpr std::array<TSaveBand, 25> SaveTables{{
    {cgWarrior, 1, 2, {14, 16, 15, 17, 17}},
    {cgWarrior, 3, 4, {13, 15, 14, 16, 16}},
    {cgWarrior, 5, 6, {11, 13, 12, 13, 14}},
    {cgWarrior, 7, 8, {10, 12, 11, 12, 13}},
    {cgWarrior, 9, 10, {8, 10, 9, 9, 11}},
    {cgWarrior, 11, 12, {7, 9, 8, 8, 10}},
    {cgWarrior, 13, 14, {5, 7, 6, 5, 8}},
    {cgWarrior, 15, 16, {4, 6, 5, 4, 7}},
    {cgWarrior, 17, 20, {3, 5, 4, 4, 6}},
    {cgPriest, 1, 3, {10, 14, 13, 16, 15}},
    {cgPriest, 4, 6, {9, 13, 12, 15, 14}},
    {cgPriest, 7, 9, {7, 11, 10, 13, 12}},
    {cgPriest, 10, 12, {6, 10, 9, 12, 11}},
    {cgPriest, 13, 15, {5, 9, 8, 11, 10}},
    {cgPriest, 16, 18, {4, 8, 7, 10, 9}},
    {cgPriest, 19, 20, {2, 6, 5, 8, 7}},
    {cgRogue, 1, 4, {13, 14, 12, 16, 15}},
    {cgRogue, 5, 8, {12, 12, 11, 15, 13}},
    {cgRogue, 9, 12, {11, 10, 10, 14, 11}},
    {cgRogue, 13, 16, {10, 8, 9, 13, 9}},
    {cgRogue, 17, 20, {9, 6, 8, 12, 7}},
    {cgWizard, 1, 5, {14, 11, 13, 15, 12}},
    {cgWizard, 6, 10, {13, 9, 11, 13, 10}},
    {cgWizard, 11, 15, {11, 7, 9, 11, 8}},
    {cgWizard, 16, 20, {10, 5, 7, 9, 6}},
}};

// What No Class adds to the wizard row, column by column.
inline constexpr TSaves NoClassSaveBonus{2, 2, 0, 3, 4};

// The labels of the five saves, in their column order.
inline constexpr std::array<const char*, 5> SaveWindowLabels{
    "Par, Poison, Death", "Rod, Staff, Wand", "Pet. Polymorph", "Breath", "Spell"};
inline constexpr std::array<const char*, 5> SaveSheetLabels{
    "Paralyzation, Poison, or Death Magic", "Rod, Staff, or Wand", "Petrification or Polymorph",
    "Breath Weapon", "Spell"};

// Spells of spell levels 1..9.
using TSpellSlots = std::array<uint8_t, 9>;

// Row per character level 1..20: counts of spell levels 1..9.
inline constexpr std::array<std::array<uint8_t, 9>, kMaxLevel> WizardSpellTable{{
    {1, 0, 0, 0, 0, 0, 0, 0, 0},
    {2, 0, 0, 0, 0, 0, 0, 0, 0},
    {2, 1, 0, 0, 0, 0, 0, 0, 0},
    {3, 2, 0, 0, 0, 0, 0, 0, 0},
    {4, 2, 1, 0, 0, 0, 0, 0, 0},
    {4, 2, 2, 0, 0, 0, 0, 0, 0},
    {4, 3, 2, 1, 0, 0, 0, 0, 0},
    {4, 3, 3, 2, 0, 0, 0, 0, 0},
    {4, 3, 3, 2, 1, 0, 0, 0, 0},
    {4, 4, 3, 2, 2, 0, 0, 0, 0},
    {4, 4, 4, 3, 3, 0, 0, 0, 0},
    {4, 4, 4, 4, 4, 1, 0, 0, 0},
    {5, 5, 5, 4, 4, 2, 0, 0, 0},
    {5, 5, 5, 4, 4, 2, 1, 0, 0},
    {5, 5, 5, 5, 5, 2, 1, 0, 0},
    {5, 5, 5, 5, 5, 3, 2, 1, 0},
    {5, 5, 5, 5, 5, 3, 3, 2, 0},
    {5, 5, 5, 5, 5, 3, 3, 2, 1},
    {5, 5, 5, 5, 5, 3, 3, 3, 1},
    {5, 5, 5, 5, 5, 4, 3, 3, 2},
}};

// Row per character level 1..20: counts of spell levels 1..7.
inline constexpr std::array<std::array<uint8_t, 7>, kMaxLevel> PriestSpellTable{{
    {1, 0, 0, 0, 0, 0, 0},
    {2, 0, 0, 0, 0, 0, 0},
    {2, 1, 0, 0, 0, 0, 0},
    {3, 2, 0, 0, 0, 0, 0},
    {3, 3, 1, 0, 0, 0, 0},
    {3, 3, 2, 0, 0, 0, 0},
    {3, 3, 2, 1, 0, 0, 0},
    {3, 3, 3, 2, 0, 0, 0},
    {4, 4, 3, 2, 1, 0, 0},
    {4, 4, 3, 3, 2, 0, 0},
    {5, 4, 4, 3, 2, 1, 0},
    {6, 5, 5, 3, 2, 2, 0},
    {6, 6, 6, 4, 2, 2, 0},
    {6, 6, 6, 5, 3, 2, 1},
    {6, 6, 6, 6, 4, 2, 1},
    {7, 7, 7, 6, 4, 3, 1},
    {7, 7, 7, 7, 5, 3, 2},
    {8, 8, 8, 8, 6, 4, 2},
    {9, 9, 8, 8, 6, 4, 2},
    {9, 9, 9, 8, 7, 5, 2},
}};

// The gold field's arrow steps, indexed by the selected "Increment By" item 0..5.
inline constexpr std::array<int32_t, 6> GoldIncrements{1, 10, 100, 1000, 10000, 100000};

// The step for an "Increment By" item, or the range error outside 0..5.
int32_t GoldIncrementFor(int item);

TClassGroup ClassGroupOf(TCharClass charClass);

// The lookups take a level 1..20; anything else, or a class outside its list, raises
// the range error.
uint8_t Thac0For(TCharClass charClass, int level);
TSaves SavesFor(TCharClass charClass, int level);
TSpellSlots SpellSlotsFor(TCharClass charClass, int level);
