/*
 * Pins the character rules down by value: name tables, percentile chance tables, class groups,
 * THAC0, saving throws, spell slots and gold steps. Expected values are written out here instead
 * of being computed, so a changed table entry shows up as a mismatch. Lists in index order are
 * compared through casts such as TRace(i), which fixes the numeric order of the enums as well as
 * the texts. The chance tables are tested twice, once for gaps and overlaps and once for which
 * result a roll gives. Input outside a table's domain has to raise RangeError rather than return a
 * default.
 */
#include "npc/rules.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

using Saves = std::vector<int>;

// Expected saves are vectors, so the result is copied into one before the comparison. This
// overload and the next can coexist only while TSaves and TSpellSlots are different types.
Saves AsVector(const TSaves& s) { return Saves(s.begin(), s.end()); }

std::vector<int> AsVector(const TSpellSlots& s) { return std::vector<int>(s.begin(), s.end()); }

TEST(Rules, NameTablesInIndexOrder)
{
    // The position in each list is the enum value: "Half Orc" stands at 7, so TRace(7) must name
    // it. Inserting an enumerator in the middle shifts the later names and fails here.
    const QStringList races{"Unknown", "Human", "Elf", "Dwarf", "Half Elf", "Halfling", "Gnome", "Half Orc"};
    const QStringList classes{"No Class", "Fighter", "Wizard", "Cleric", "Thief",
                              "Monk",     "Paladin", "Ranger", "Druid"};
    const QStringList alignments{"Lawful Good",  "Lawful Neutral", "Lawful Evil",     "Neutral Good",
                                 "True Neutral", "Neutral Evil",   "Chaotic Good",    "Chaotic Neutral",
                                 "Chaotic Evil", "Unknown"};
    // The sizes are asserted first because the loops index both sides with the same i, and a
    // mismatch would run past the end of one of them.
    ASSERT_EQ(RaceNames.size(), races.size());
    ASSERT_EQ(ClassNames.size(), classes.size());
    ASSERT_EQ(AlignmentNames.size(), alignments.size());
    for (int i = 0; i < races.size(); ++i) {
        EXPECT_EQ(RaceNames[TRace(i)], races[i]);
        // Eight is the length of the longest race and class names, such as "Halfling" and "No
        // Class"; "Chaotic Neutral" sets the 15 for alignments.
        EXPECT_LE(RaceNames[TRace(i)].size(), 8);
    }
    for (int i = 0; i < classes.size(); ++i) {
        EXPECT_EQ(ClassNames[TCharClass(i)], classes[i]);
        EXPECT_LE(ClassNames[TCharClass(i)].size(), 8);
    }
    for (int i = 0; i < alignments.size(); ++i) {
        EXPECT_EQ(AlignmentNames[TAlignment(i)], alignments[i]);
        EXPECT_LE(AlignmentNames[TAlignment(i)].size(), 15);
    }
    // The loops go through casts and would not notice two enumerators trading places. These lines
    // tie named enumerators to their texts.
    EXPECT_EQ(SexNames[sxMale], "Male");
    EXPECT_EQ(SexNames[sxFemale], "Female");
    EXPECT_EQ(RaceNames[raHalfOrc], "Half Orc");
    EXPECT_EQ(ClassNames[ccDruid], "Druid");
    EXPECT_EQ(AlignmentNames[alUnknown], "Unknown");
}

TEST(Rules, NameLookupsOutsideTheirListAreRangeErrors)
{
    // The upper probes are the first value past the end: eight races are 0..7, nine classes 0..8,
    // two sexes 0..1 and ten alignments 0..9. The -1 probes check the lower end separately.
    EXPECT_THROW(RaceNames[TRace(8)], RangeError);
    EXPECT_THROW(RaceNames[TRace(-1)], RangeError);
    EXPECT_THROW(ClassNames[TCharClass(9)], RangeError);
    EXPECT_THROW(SexNames[TSex(2)], RangeError);
    EXPECT_THROW(AlignmentNames[TAlignment(10)], RangeError);
    EXPECT_THROW(AlignmentNames[TAlignment(-1)], RangeError);
}

// Every roll 1..100 falls into exactly one range, and 0 and 101 into none.
template <class T, std::size_t N>
void ExpectCoversPercentile(const std::array<TChance<T>, N>& table, const char* name)
{
    // The helper serves five tables, so the trace adds the table's name to a failure that would
    // otherwise show just the roll.
    SCOPED_TRACE(name);
    for (int roll = 1; roll <= 100; ++roll) {
        // Counting over the whole table, without stopping at the first match, is what exposes
        // overlaps: a gap leaves 0 and two ranges sharing a roll give 2.
        int hits = 0;
        for (const auto& c : table)
            hits += roll >= c.Low && roll <= c.High;
        EXPECT_EQ(hits, 1) << "roll " << roll;
    }
    // A roll that no range holds must throw, so a caller cannot mistake a bad roll for a real
    // result.
    EXPECT_THROW(ChanceFor(table, 0), RangeError);
    EXPECT_THROW(ChanceFor(table, 101), RangeError);
}

TEST(Rules, ChanceTablesCoverOneToHundredWithoutOverlap)
{
    ExpectCoversPercentile(RaceChances, "race");
    ExpectCoversPercentile(ClassChances, "class");
    ExpectCoversPercentile(AlignmentChances, "alignment");
    ExpectCoversPercentile(SexChances, "sex");
    ExpectCoversPercentile(LevelDieChances, "level die");
}

// The first roll of every range, and the roll before it, pin each table down.
TEST(Rules, ChanceTableBoundaries)
{
    // Ranges are given by their first and last roll: 1 and 4 are both raGnome, and 5 already is
    // raHalfOrc. They do not follow the enum's order; raUnknown sits in the middle at 26..30.
    const std::vector<std::pair<int, TRace>> races{
        {1, raGnome},     {4, raGnome},    {5, raHalfOrc}, {8, raHalfOrc},  {9, raHalfling}, {14, raHalfling},
        {15, raHalfElf},  {25, raHalfElf}, {26, raUnknown}, {30, raUnknown}, {31, raDwarf},   {50, raDwarf},
        {51, raElf},      {70, raElf},     {71, raHuman},  {100, raHuman}};
    for (auto [roll, race] : races)
        EXPECT_EQ(RaceForRoll(roll), race) << "race roll " << roll;

    const std::vector<std::pair<int, TCharClass>> classes{
        {1, ccNoClass},  {5, ccNoClass},  {6, ccFighter},  {20, ccFighter}, {21, ccWizard}, {35, ccWizard},
        {36, ccCleric},  {50, ccCleric},  {51, ccThief},   {75, ccThief},   {76, ccRanger}, {85, ccRanger},
        {86, ccPaladin}, {95, ccPaladin}, {96, ccMonk},    {97, ccMonk},    {98, ccDruid},  {100, ccDruid}};
    for (auto [roll, cls] : classes)
        EXPECT_EQ(ClassForRoll(roll), cls) << "class roll " << roll;

    const std::vector<std::pair<int, TAlignment>> alignments{
        {1, alLawfulEvil},     {8, alLawfulEvil},     {9, alChaoticEvil},   {16, alChaoticEvil},
        {17, alNeutralEvil},   {21, alNeutralEvil},   {22, alTrueNeutral},  {25, alTrueNeutral},
        {26, alUnknown},       {31, alUnknown},       {32, alChaoticGood},  {40, alChaoticGood},
        {41, alNeutralGood},   {60, alNeutralGood},   {61, alLawfulGood},   {80, alLawfulGood},
        {81, alLawfulNeutral}, {90, alLawfulNeutral}, {91, alChaoticNeutral}, {100, alChaoticNeutral}};
    for (auto [roll, alignment] : alignments)
        EXPECT_EQ(AlignmentForRoll(roll), alignment) << "alignment roll " << roll;

    // Two ranges split at 20 and 21 make 20 rolls in 100 female and 80 male.
    EXPECT_EQ(SexForRoll(1), sxFemale);
    EXPECT_EQ(SexForRoll(20), sxFemale);
    EXPECT_EQ(SexForRoll(21), sxMale);
    EXPECT_EQ(SexForRoll(100), sxMale);

    // The result is the number of sides of a die, and low rolls give the big ones: 1..10 gives 18
    // sides, while 91..100 gives 4.
    const std::vector<std::pair<int, int>> levelDice{{1, 18},  {10, 18}, {11, 12}, {30, 12}, {31, 10}, {50, 10},
                                                     {51, 8},  {70, 8},  {71, 6},  {90, 6},  {91, 4},  {100, 4}};
    for (auto [roll, sides] : levelDice)
        EXPECT_EQ(LevelDieForRoll(roll), sides) << "level roll " << roll;
}

TEST(Rules, ClassGroups)
{
    // The map holds all nine classes. Monk and druid count as priests, paladin and ranger as
    // warriors, which the THAC0 and saves tests below rely on.
    const std::map<TCharClass, TClassGroup> groups{
        {ccNoClass, cgNone},    {ccFighter, cgWarrior}, {ccWizard, cgWizard},
        {ccCleric, cgPriest},   {ccThief, cgRogue},     {ccMonk, cgPriest},
        {ccPaladin, cgWarrior}, {ccRanger, cgWarrior},  {ccDruid, cgPriest}};
    for (auto [cls, group] : groups)
        EXPECT_EQ(ClassGroupOf(cls), group) << ClassNames[cls].toStdString();
    // A value that is no class throws; it does not fall back to cgNone, which is the answer for
    // ccNoClass.
    EXPECT_THROW(ClassGroupOf(TCharClass(9)), RangeError);
    EXPECT_THROW(ClassGroupOf(TCharClass(-1)), RangeError);
}

TEST(Rules, Thac0)
{
    struct Row {
        TCharClass cls;
        int level;
        int thac0;
    };
    // Lower is better. The warrior rows fit 21 minus the level: level 10 gives 11, 13 gives 8 and
    // 20 gives 1. Other groups improve in steps, as ccNoClass shows by holding 20 at level 5 and
    // reaching 19 at level 6.
    const std::vector<Row> rows{
        {ccFighter, 20, 1}, {ccNoClass, 20, 17}, {ccMonk, 4, 18},  {ccFighter, 1, 20}, {ccPaladin, 10, 11},
        {ccCleric, 19, 8},  {ccDruid, 3, 20},    {ccThief, 3, 19}, {ccThief, 20, 11},  {ccWizard, 4, 19},
        {ccWizard, 20, 14}, {ccNoClass, 5, 20},  {ccNoClass, 6, 19}, {ccRanger, 13, 8}};
    for (const Row& r : rows)
        EXPECT_EQ(Thac0For(r.cls, r.level), r.thac0) << ClassNames[r.cls].toStdString() << " " << r.level;

    // Every group starts at 20 and never gets worse with a level.
    for (int c = 0; c < kCharClassCount; ++c) {
        // The comparison starts at level 2 because it looks one level back, and level 0 would
        // throw.
        EXPECT_EQ(Thac0For(TCharClass(c), 1), 20);
        for (int level = 2; level <= 20; ++level)
            EXPECT_LE(Thac0For(TCharClass(c), level), Thac0For(TCharClass(c), level - 1));
    }
}

TEST(Rules, Saves)
{
    struct Row {
        TCharClass cls;
        int level;
        Saves saves;
    };
    // Neighbouring levels are listed where a table steps: the fighter's five saves all drop by one
    // from level 2 to 3, while levels 18 and 20 share the same values.
    const std::vector<Row> rows{
        {ccThief, 12, {11, 10, 10, 14, 11}},  {ccThief, 17, {9, 6, 8, 12, 7}},
        {ccWizard, 11, {11, 7, 9, 11, 8}},    {ccFighter, 18, {3, 5, 4, 4, 6}},
        {ccFighter, 20, {3, 5, 4, 4, 6}},     {ccFighter, 16, {4, 6, 5, 4, 7}},
        {ccFighter, 2, {14, 16, 15, 17, 17}}, {ccFighter, 3, {13, 15, 14, 16, 16}},
        {ccNoClass, 20, {12, 7, 7, 12, 10}},  {ccNoClass, 1, {16, 13, 13, 18, 16}},
        {ccNoClass, 6, {15, 11, 11, 16, 14}}, {ccCleric, 3, {10, 14, 13, 16, 15}},
        {ccCleric, 4, {9, 13, 12, 15, 14}},   {ccCleric, 19, {2, 6, 5, 8, 7}},
        {ccThief, 4, {13, 14, 12, 16, 15}},   {ccThief, 5, {12, 12, 11, 15, 13}},
        {ccWizard, 5, {14, 11, 13, 15, 12}},  {ccWizard, 16, {10, 5, 7, 9, 6}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(AsVector(SavesFor(r.cls, r.level)), r.saves) << ClassNames[r.cls].toStdString() << " " << r.level;

    // Classes of one group share the group's table at every level.
    for (int level = 1; level <= 20; ++level) {
        // With the rows above fixing cleric and fighter values at some levels, equality carries
        // those values over to the other classes of the group.
        EXPECT_EQ(SavesFor(ccMonk, level), SavesFor(ccCleric, level));
        EXPECT_EQ(SavesFor(ccDruid, level), SavesFor(ccCleric, level));
        EXPECT_EQ(SavesFor(ccPaladin, level), SavesFor(ccFighter, level));
        EXPECT_EQ(SavesFor(ccRanger, level), SavesFor(ccFighter, level));
    }
}

TEST(Rules, SpellSlots)
{
    // The druid has no slots even at level 20 although it shares the priest group with the cleric,
    // so slots depend on the class and not on ClassGroupOf.
    EXPECT_EQ(AsVector(SpellSlotsFor(ccDruid, 20)), std::vector<int>(9, 0));
    // The extra parentheses keep the commas in the braces from being read as separate macro
    // arguments.
    EXPECT_EQ(AsVector(SpellSlotsFor(ccCleric, 20)), (std::vector<int>{9, 9, 9, 8, 7, 5, 2, 0, 0}));
    EXPECT_EQ(AsVector(SpellSlotsFor(ccCleric, 1)), (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(AsVector(SpellSlotsFor(ccWizard, 18)), (std::vector<int>{5, 5, 5, 5, 5, 3, 3, 2, 1}));
    // Levels 17 and 18 differ only in the ninth entry, 0 against 1, which fixes where the last
    // slot appears.
    EXPECT_EQ(AsVector(SpellSlotsFor(ccWizard, 17)), (std::vector<int>{5, 5, 5, 5, 5, 3, 3, 2, 0}));
    EXPECT_EQ(AsVector(SpellSlotsFor(ccWizard, 12)), (std::vector<int>{4, 4, 4, 4, 4, 1, 0, 0, 0}));
    EXPECT_EQ(AsVector(SpellSlotsFor(ccCleric, 14)), (std::vector<int>{6, 6, 6, 5, 3, 2, 1, 0, 0}));
    // A class without spells yields nine zeros at a valid level, so callers can read the slots
    // without asking about the class first.
    for (TCharClass cls : {ccNoClass, ccFighter, ccThief, ccMonk, ccPaladin, ccRanger, ccDruid})
        for (int level = 1; level <= 20; ++level)
            EXPECT_EQ(AsVector(SpellSlotsFor(cls, level)), std::vector<int>(9, 0));
}

TEST(Rules, LookupsOutsideTheirDomainAreRangeErrors)
{
    // Valid levels are 1..20, so 0 and 21 are the nearest values outside.
    for (int level : {0, 21, -1, 1000}) {
        EXPECT_THROW(Thac0For(ccFighter, level), RangeError) << level;
        EXPECT_THROW(SavesFor(ccNoClass, level), RangeError) << level;
        EXPECT_THROW(SavesFor(ccThief, level), RangeError) << level;
        EXPECT_THROW(SpellSlotsFor(ccWizard, level), RangeError) << level;
        // The fighter's slots are zero throughout, yet a bad level still has to throw: the level
        // check may not be skipped for classes without spells.
        EXPECT_THROW(SpellSlotsFor(ccFighter, level), RangeError) << level;
    }
    // Level 1 is valid, so a throw here can come from the class alone.
    for (TCharClass cls : {TCharClass(9), TCharClass(-1)}) {
        EXPECT_THROW(Thac0For(cls, 1), RangeError);
        EXPECT_THROW(SavesFor(cls, 1), RangeError);
        EXPECT_THROW(SpellSlotsFor(cls, 1), RangeError);
        EXPECT_THROW(ClassRollFor(cls), RangeError);
    }
    EXPECT_THROW(RacialAdjustmentFor(TRace(8)), RangeError);
    EXPECT_THROW(RacialAdjustmentFor(TRace(-1)), RangeError);
}

TEST(Rules, GoldIncrements)
{
    // The steps are powers of ten by index, so 3 gives 1000; 0..5 are the valid indexes.
    const std::vector<int> steps{1, 10, 100, 1000, 10000, 100000};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(GoldIncrementFor(i), steps[std::size_t(i)]);
    EXPECT_THROW(GoldIncrementFor(6), RangeError);
    EXPECT_THROW(GoldIncrementFor(-1), RangeError);
}

} // namespace
