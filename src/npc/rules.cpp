/*
 * Answers rule questions from the header's tables: percentile rolls become choices, and a class
 * and level become THAC0, saves and spells. THAC0 and saves go by class group, spells by the class
 * itself. Levels and list positions are checked before they index a table, so a bad one raises the
 * range error.
 */
#include "npc/rules.h"

namespace {

// The row index of a level 1..20.
std::size_t LevelRow(int level)
{
    return static_cast<std::size_t>(CheckedRange(level, kMinLevel, kMaxLevel) - kMinLevel);
}

// A group's bands cover 1..20 without overlap, so the first match is the only one: a Warrior of
// level 4 gets the 3..4 row. cgNone has no band and would reach the throw.
TSaves BandSaves(TClassGroup group, int level)
{
    for (const TSaveBand& band : SaveTables)
        if (band.Group == group && level >= band.FromLevel && level <= band.ToLevel)
            return band.Saves;
    throw RangeError();
}

// Follows the order of TCharClass: position 5, Monk, gives cgPriest.
constexpr std::array<TClassGroup, kCharClassCount> ClassGroups{
    cgNone, cgWarrior, cgWizard, cgPriest, cgRogue, cgPriest, cgWarrior, cgWarrior, cgPriest};

} // namespace

TRace RaceForRoll(int roll) { return ChanceFor(RaceChances, roll); }

TCharClass ClassForRoll(int roll) { return ChanceFor(ClassChances, roll); }

TAlignment AlignmentForRoll(int roll) { return ChanceFor(AlignmentChances, roll); }

TSex SexForRoll(int roll) { return ChanceFor(SexChances, roll); }

int LevelDieForRoll(int roll) { return ChanceFor(LevelDieChances, roll); }

const TClassRoll& ClassRollFor(TCharClass charClass)
{
    return ClassRollTable[CheckedIndex(charClass, kCharClassCount)];
}

const TRacialAdjustment& RacialAdjustmentFor(TRace race)
{
    return RacialAdjustments[CheckedIndex(race, kRaceCount)];
}

int32_t GoldIncrementFor(int item) { return GoldIncrements[CheckedIndex(item, int(GoldIncrements.size()))]; }

TClassGroup ClassGroupOf(TCharClass charClass)
{
    return ClassGroups[CheckedIndex(charClass, kCharClassCount)];
}

uint8_t Thac0For(TCharClass charClass, int level)
{
    const TClassGroup group = ClassGroupOf(charClass);
    return Thac0Table[std::size_t(group)][LevelRow(level)];
}

TSaves SavesFor(TCharClass charClass, int level)
{
    const TClassGroup group = ClassGroupOf(charClass);
    LevelRow(level); // the domain check, also for the bands
    if (group != cgNone)
        return BandSaves(group, level);
    // At level 1 the wizard row 14, 11, 13, 15, 12 becomes 16, 13, 13, 18, 16.
    TSaves saves = BandSaves(cgWizard, level);
    for (std::size_t i = 0; i < saves.size(); ++i)
        saves[i] = uint8_t(saves[i] + NoClassSaveBonus[i]);
    return saves;
}

TSpellSlots SpellSlotsFor(TCharClass charClass, int level)
{
    ClassGroupOf(charClass); // the domain check for the class
    const std::size_t row = LevelRow(level);
    TSpellSlots counts{};
    if (charClass == ccWizard) {
        counts = WizardSpellTable[row];
    } else if (charClass == ccCleric) {
        // Priest rows have seven columns, so the last two counts keep their initial 0.
        const auto& priest = PriestSpellTable[row];
        for (std::size_t i = 0; i < priest.size(); ++i)
            counts[i] = priest[i];
    }
    return counts;
}
