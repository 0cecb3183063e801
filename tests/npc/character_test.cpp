/*
 * Checks how a character is rolled, and how the choices for a roll are made from the dialog's
 * modes and controls. RollCharacter re-seeds the dice from the clock, so one clock reading and one
 * set of choices give one fixed character. The tests use this in three ways: they compare whole
 * records at known readings, step through many readings to find the ends of each range, and roll
 * twice at one reading to see what a single choice changes. A roll fills the record in place,
 * abilities first and name last, so a roll that throws leaves the earlier fields set.
 */
#include "npc/character.h"
#include "run/run_state.h"

#include "dice/dice.h"
#include "platform/errors.h"
#include "support/fixtures.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

// GoogleTest finds this overload by argument-dependent lookup, so it has to stand outside the
// unnamed namespace below. It spells out the whole record, which lets a failed comparison show the
// field that differs.
void PrintTo(const TNpcRecord& r, std::ostream* os)
{
    *os << '"' << r.Name.toStdString() << "\" abilities " << r.Strength << ' ' << r.Intelligence << ' '
        << r.Wisdom << ' ' << r.Dexterity << ' ' << r.Constitution << ' ' << r.Charisma << " race " << r.Race
        << " class " << r.CharClass << " gold " << r.Gold << " sex " << r.Sex << " level " << r.Level << " ac "
        << r.ArmorClass << " hp " << r.HitPoints << " align " << r.Alignment << " thac0 " << int(r.Thac0)
        << " saves " << int(r.SaveParalyzation) << ' ' << int(r.SaveRod) << ' ' << int(r.SavePetrification) << ' '
        << int(r.SaveBreath) << ' ' << int(r.SaveSpell) << " spells";
    // A stream prints a uint8_t as a character, so the count is widened to int to show as a
    // number.
    for (uint8_t n : r.SpellSlots)
        *os << ' ' << int(n);
}

namespace {

// Turns on every automatic mode but leaves RangeOn alone, so levels come from the normal draw
// unless a test sets a range. Tests then clear single flags to make one value manual.
TNpcChoices AllAuto()
{
    TNpcChoices c;
    c.RaceAuto = c.ClassAuto = c.LevelAuto = c.SexAuto = c.AlignAuto = true;
    c.HpAuto = c.AcAuto = c.GoldAuto = c.NameAuto = true;
    return c;
}

// GoogleTest builds a new fixture for each test, so files, messages and clock settings do not
// carry over from one test to the next.
class Character : public ::testing::Test {
protected:
    TempProgramFolder folder;
    // Collects the messages a roll reports, so a test can compare their text or check that there
    // were none.
    ScriptedDialogs dialogs;
    // Tests that never move the clock roll at this reading, so their dice are the same on every
    // run.
    ScopedClock clock{10, 20, 30, 40};

    // The first line is the count and must match the names that follow. No name is in both files,
    // so the name drawn shows which file was read and which line was picked.
    void WriteNameFiles()
    {
        folder.Write("MNAMES.DTA", "5\r\nAldric\r\nBorin\r\nCedwyn\r\nDorrik\r\nEvander\r\n");
        folder.Write("FNAMES.DTA", "5\r\nFayla\r\nGessa\r\nHilde\r\nIlyra\r\nJolenne\r\n");
    }

    // Steps the clock through distinct readings, so that each roll starts afresh.
    void Tick(int i) { clock.Set((i / 6000) % 24, (i / 100) % 60, i % 60, (i * 7) % 100); }
};

// Rolls at fixed clock readings, worked out by hand from the dice sequence.
struct KnownRoll {
    // Names the entry in the trace of a failed comparison.
    const char* what;
    TimeOfDay at;
    TNpcChoices choices;
    TNpcRecord expected;
    // The state of the dice after the roll. Where the name is typed, it also catches an extra or
    // missing draw that happens to leave the record unchanged.
    uint32_t seedAfter;
};

// The gold figures can be checked against the class table further down. The Cleric's 4146 is 1382
// times level 3; the plain die stops at 50, so only the windfall die of 2000 can give it.
std::vector<KnownRoll> KnownRolls()
{
    std::vector<KnownRoll> rolls;

    // Female Dwarf Cleric with the windfall; the name from the female file.
    rolls.push_back({"auto cleric", {9, 8, 35, 0}, AllAuto(),
                     {.Name = "Gessa", .Strength = 11, .Intelligence = 16, .Wisdom = 14, .Dexterity = 12,
                      .Constitution = 10, .Charisma = 8, .Race = raDwarf, .CharClass = ccCleric, .Gold = 4146,
                      .Sex = sxFemale, .Level = 3, .ArmorClass = 3, .HitPoints = 15, .Alignment = alLawfulGood,
                      .Thac0 = 20, .SaveParalyzation = 10, .SaveRod = 14, .SavePetrification = 13,
                      .SaveBreath = 16, .SaveSpell = 15, .SpellSlots = {2, 1, 0, 0, 0, 0, 0, 0, 0}},
                     1005079849u});

    // Gold 342 is 19 times level 18, within the Wizard's plain die of 200. Hit points 51 lie
    // between 18 and 4 * 18 = 72.
    rolls.push_back({"auto wizard", {9, 9, 7, 0}, AllAuto(),
                     {.Name = "Ilyra", .Strength = 15, .Intelligence = 14, .Wisdom = 11, .Dexterity = 12,
                      .Constitution = 13, .Charisma = 13, .Race = raGnome, .CharClass = ccWizard, .Gold = 342,
                      .Sex = sxFemale, .Level = 18, .ArmorClass = 6, .HitPoints = 51,
                      .Alignment = alLawfulNeutral, .Thac0 = 15, .SaveParalyzation = 10, .SaveRod = 5,
                      .SavePetrification = 7, .SaveBreath = 9, .SaveSpell = 6,
                      .SpellSlots = {5, 5, 5, 5, 5, 3, 3, 2, 1}},
                     3086012718u});

    TNpcChoices ranged = AllAuto();
    ranged.RangeOn = true;
    // Without a range automatic levels end at 18, so a level of 19 can only come from these
    // bounds. Gold follows the drawn level: 874 is 46 times 19.
    ranged.FromLevel = 19;
    ranged.ToLevel = 20;
    // ManualName keeps its empty default, and an empty typed name is a valid result: no name is
    // drawn in its place.
    ranged.NameAuto = false;
    rolls.push_back({"level range, typed empty name", {21, 47, 13, 58}, ranged,
                     {.Name = "", .Strength = 10, .Intelligence = 17, .Wisdom = 16, .Dexterity = 12,
                      .Constitution = 13, .Charisma = 9, .Race = raElf, .CharClass = ccWizard, .Gold = 874,
                      .Sex = sxMale, .Level = 19, .ArmorClass = 7, .HitPoints = 47, .Alignment = alNeutralEvil,
                      .Thac0 = 14, .SaveParalyzation = 10, .SaveRod = 5, .SavePetrification = 7,
                      .SaveBreath = 9, .SaveSpell = 6, .SpellSlots = {5, 5, 5, 5, 5, 3, 3, 3, 1}},
                     1855985558u});

    // Every flag clear: only abilities, THAC0 and saves are computed, yet the class
    // dice are still thrown (60 draws in all).
    TNpcChoices manual;
    manual.ManualRace = raDwarf;
    manual.ManualClass = ccFighter;
    manual.ManualLevel = 20;
    manual.ManualSex = sxMale;
    manual.ManualAlignment = alTrueNeutral;
    // Negative hit points and armour class, and gold far beyond 16 bits, must reach the record
    // unchanged.
    manual.ManualHitPoints = -10;
    manual.ManualArmorClass = -3;
    manual.ManualGold = 999999999;
    manual.ManualName = "Sir Typed";
    rolls.push_back({"all manual", {0, 0, 0, 0}, manual,
                     {.Name = "Sir Typed", .Strength = 10, .Intelligence = 9, .Wisdom = 11, .Dexterity = 14,
                      .Constitution = 10, .Charisma = 12, .Race = raDwarf, .CharClass = ccFighter,
                      .Gold = 999999999, .Sex = sxMale, .Level = 20, .ArmorClass = -3, .HitPoints = -10,
                      .Alignment = alTrueNeutral, .Thac0 = 1, .SaveParalyzation = 3, .SaveRod = 5,
                      .SavePetrification = 4, .SaveBreath = 4, .SaveSpell = 6},
                     1270000484u});

    // A Monk throws no armour-class dice, so its gold comes one draw earlier.
    TNpcChoices monk = AllAuto();
    monk.ClassAuto = false;
    monk.ManualClass = ccMonk;
    monk.NameAuto = false;
    monk.ManualName = "Brother Ox";
    rolls.push_back({"manual monk", {14, 5, 59, 99}, monk,
                     {.Name = "Brother Ox", .Strength = 13, .Intelligence = 14, .Wisdom = 10, .Dexterity = 14,
                      .Constitution = 11, .Charisma = 11, .Race = raHuman, .CharClass = ccMonk, .Gold = 2,
                      .Sex = sxFemale, .Level = 2, .ArmorClass = 9, .HitPoints = 9, .Alignment = alNeutralGood,
                      .Thac0 = 20, .SaveParalyzation = 10, .SaveRod = 14, .SavePetrification = 13,
                      .SaveBreath = 16, .SaveSpell = 15},
                     1418048942u});

    // No Class gold is not multiplied by the level.
    TNpcChoices noClass = AllAuto();
    noClass.ClassAuto = false;
    noClass.ManualClass = ccNoClass;
    noClass.LevelAuto = false;
    noClass.ManualLevel = 5;
    noClass.NameAuto = false;
    noClass.ManualName = "Nobody";
    rolls.push_back({"no class", {23, 59, 1, 2}, noClass,
                     {.Name = "Nobody", .Strength = 13, .Intelligence = 12, .Wisdom = 11, .Dexterity = 9,
                      .Constitution = 12, .Charisma = 12, .Race = raElf, .CharClass = ccNoClass, .Gold = 5,
                      .Sex = sxMale, .Level = 5, .ArmorClass = 10, .HitPoints = 8,
                      .Alignment = alChaoticNeutral, .Thac0 = 20, .SaveParalyzation = 16, .SaveRod = 13,
                      .SavePetrification = 13, .SaveBreath = 18, .SaveSpell = 16},
                     2255550861u});
    return rolls;
}

// The name files must exist before the first roll, because the entries with an automatic name
// would otherwise get "ERROR" and a message.
TEST_F(Character, FixedClockGivesAKnownCharacter)
{
    WriteNameFiles();
    for (const KnownRoll& k : KnownRolls()) {
        SCOPED_TRACE(k.what);
        clock.Set(k.at.Hour, k.at.Minute, k.at.Second, k.at.Hundredths);
        SetSeed(0x12345678); // the roll re-seeds first
        // The record must be new for each entry. Classes other than Wizard and Cleric leave
        // SpellSlots untouched, so a reused record would still hold the Wizard's counts where the
        // Fighter's entry expects zeros.
        TNpcRecord record;
        RollCharacter(k.choices, record);
        EXPECT_EQ(record, k.expected);
        EXPECT_EQ(Seed(), k.seedAfter);
    }
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// Rolls twice at each clock reading, once with automatic and once with manual hit points, armour
// class and gold. If a manual value skipped its dice, the later draws would shift and the final
// seeds would differ.
TEST_F(Character, TheClassDiceAreThrownWhateverTheFlags)
{
    TNpcChoices autoValues = AllAuto();
    // This test writes no name files, so the name stays typed.
    autoValues.NameAuto = false;
    TNpcChoices manualValues = autoValues;
    manualValues.HpAuto = manualValues.AcAuto = manualValues.GoldAuto = false;
    // Automatic hit points are at most 10 a level and automatic gold is at least 1, so 1000 and 0
    // cannot have come from the dice.
    manualValues.ManualHitPoints = 1000;
    manualValues.ManualArmorClass = 10;
    manualValues.ManualGold = 0;
    for (int i = 0; i < 50; ++i) {
        Tick(i);
        TNpcRecord a, m;
        RollCharacter(autoValues, a);
        const uint32_t seedA = Seed();
        RollCharacter(manualValues, m);
        EXPECT_EQ(Seed(), seedA);
        EXPECT_EQ(m.HitPoints, 1000);
        EXPECT_EQ(m.ArmorClass, 10);
        EXPECT_EQ(m.Gold, 0);
        // The three manual values are overwritten with the automatic ones, so that comparing the
        // whole records checks that every other field is the same.
        m.HitPoints = a.HitPoints;
        m.ArmorClass = a.ArmorClass;
        m.Gold = a.Gold;
        EXPECT_EQ(m, a);
    }
}

// One row for each class. Both armour-class bounds are inclusive, and the test requires each of
// them to turn up. Hit points are one hitDie per level, so a level 3 Cleric with a die of 8 has 3
// to 24.
struct ClassRange {
    TCharClass cls;
    int acLow, acHigh;
    int hitDie;
    int goldDie; // times the level, except for No Class
};

void PrintTo(const ClassRange& c, std::ostream* os) { *os << ClassNames[c.cls].toStdString(); }

class ClassRanges : public Character, public ::testing::WithParamInterface<ClassRange> {};

// Rolls one class at 3000 clock readings. Each roll must stay inside the row's bounds, and over
// the whole run the extremes must occur, so bounds that are too wide fail as well as bounds that
// are too narrow.
TEST_P(ClassRanges, ArmourClassHitPointsAndGoldStayInTheirRanges)
{
    const ClassRange& c = GetParam();
    TNpcChoices choices = AllAuto();
    choices.ClassAuto = false;
    choices.ManualClass = c.cls;
    choices.NameAuto = false;
    const int windfallDie = c.cls == ccNoClass ? 5000 : 2000;
    // The starting values lie outside every armour class in the table, so the first roll replaces
    // both.
    int acMin = 99, acMax = -99, windfalls = 0;
    bool hpLow = false, hpHigh = false;
    // The readings are the same on every run, so the checks after the loop cannot fail by chance.
    // Changing the number of rolls or the steps of Tick changes which extremes are reached.
    for (int i = 0; i < 3000; ++i) {
        Tick(i);
        TNpcRecord r;
        RollCharacter(choices, r);
        ASSERT_EQ(r.CharClass, c.cls);
        ASSERT_GE(r.ArmorClass, c.acLow);
        ASSERT_LE(r.ArmorClass, c.acHigh);
        acMin = std::min<int>(acMin, r.ArmorClass);
        acMax = std::max<int>(acMax, r.ArmorClass);
        ASSERT_GE(r.HitPoints, r.Level);
        ASSERT_LE(r.HitPoints, c.hitDie * r.Level);
        hpLow |= r.HitPoints == r.Level;
        // The highest hit points are looked for at level 1 only, where a single die has to show
        // its top face. At higher levels every die would have to do so at once.
        hpHigh |= r.Level == 1 && r.HitPoints == c.hitDie;
        const bool timesLevel = c.cls != ccNoClass;
        const int plainMax = c.goldDie * (timesLevel ? r.Level : 1);
        // For a level 3 Cleric plainMax is 150, so 4146 counts as a windfall. A windfall small
        // enough to fit under plainMax passes as plain gold, so the counter is a lower bound. Gold
        // that is no multiple of the level also comes here, and fails the first check.
        if (r.Gold > plainMax || (timesLevel && r.Gold % r.Level != 0)) {
            // Only the windfall gives more, and always times the level.
            ++windfalls;
            ASSERT_EQ(r.Gold % r.Level, 0) << r.Gold;
            ASSERT_LE(r.Gold / r.Level, windfallDie);
        } else {
            ASSERT_GE(r.Gold, 1);
            if (timesLevel) {
                ASSERT_EQ(r.Gold % r.Level, 0);
            }
        }
    }
    EXPECT_EQ(acMin, c.acLow);
    EXPECT_EQ(acMax, c.acHigh);
    EXPECT_TRUE(hpLow);
    EXPECT_TRUE(hpHigh);
    EXPECT_GT(windfalls, 0);
}

// A row reads class, lowest and highest armour class, hit die, gold die: a Fighter has -4 to 8, a
// ten-sided die per level and up to 100 gold per level. GoogleTest does not accept spaces in test
// names, so the last argument strips them from the class names.
INSTANTIATE_TEST_SUITE_P(Character, ClassRanges,
                         ::testing::Values(ClassRange{ccNoClass, 10, 10, 2, 10}, ClassRange{ccFighter, -4, 8, 10, 100},
                                           ClassRange{ccWizard, 5, 9, 4, 200}, ClassRange{ccCleric, -1, 7, 8, 50},
                                           ClassRange{ccThief, 2, 7, 6, 500}, ClassRange{ccMonk, 9, 9, 6, 5},
                                           ClassRange{ccPaladin, -4, 8, 10, 10}, ClassRange{ccRanger, -4, 8, 10, 100},
                                           ClassRange{ccDruid, 2, 7, 8, 30}),
                         [](const auto& info) { return ClassNames[info.param.cls].remove(' ').toStdString(); });

// Sets the level by hand, because automatic levels stop at 18 without a range. A level 1 Wizard
// throws one die of 4, and a level 20 Fighter twenty dice of 10, hence 1 to 4 and 20 to 200.
TEST_F(Character, HitPointsOfTheExtremeLevels)
{
    TNpcChoices choices;
    choices.HpAuto = true;
    choices.ManualClass = ccWizard;
    choices.ManualLevel = 1;
    for (int i = 0; i < 500; ++i) {
        Tick(i);
        TNpcRecord r;
        RollCharacter(choices, r);
        ASSERT_GE(r.HitPoints, 1);
        ASSERT_LE(r.HitPoints, 4);
    }
    choices.ManualClass = ccFighter;
    choices.ManualLevel = 20;
    for (int i = 0; i < 500; ++i) {
        Tick(i);
        TNpcRecord r;
        RollCharacter(choices, r);
        ASSERT_GE(r.HitPoints, 20);
        ASSERT_LE(r.HitPoints, 200);
    }
}

// Without a range the levels drawn must run from exactly 1 to 18. With a range both of its ends
// are included, and 19 and 20 are allowed.
TEST_F(Character, AutomaticLevels)
{
    TNpcChoices choices;
    choices.LevelAuto = true;
    int highest = 0, lowest = 99;
    for (int i = 0; i < 3000; ++i) {
        Tick(i);
        TNpcRecord r;
        RollCharacter(choices, r);
        highest = std::max(highest, int(r.Level));
        lowest = std::min(lowest, int(r.Level));
    }
    EXPECT_EQ(lowest, 1);
    EXPECT_EQ(highest, 18);

    choices.RangeOn = true;
    choices.FromLevel = 19;
    choices.ToLevel = 20;
    // Indexed by level, so level 20 needs 21 elements. The assertion in the loop comes before the
    // count and keeps the index inside the array.
    int seen[21] = {};
    for (int i = 0; i < 200; ++i) {
        Tick(i);
        TNpcRecord r;
        RollCharacter(choices, r);
        ASSERT_TRUE(r.Level == 19 || r.Level == 20) << r.Level;
        ++seen[r.Level];
    }
    EXPECT_GT(seen[19], 0);
    EXPECT_GT(seen[20], 0);

    // The range means nothing to a manual level.
    choices.LevelAuto = false;
    // RangeOn is still set with 19 to 20, so a level of 3 shows that the range was ignored.
    choices.ManualLevel = 3;
    TNpcRecord r;
    RollCharacter(choices, r);
    EXPECT_EQ(r.Level, 3);
}

// Race is taken, not drawn, so a roll at the same clock gives the same abilities to
// every race; the difference is the racial adjustment alone.
TEST_F(Character, RacialAdjustments)
{
    struct Adjustment {
        TRace race;
        int delta[6]; // Str Int Wis Dex Con Cha; +1 only while below 18
    };
    const std::vector<Adjustment> adjustments{
        {raUnknown, {0, 0, 0, 0, 0, 0}},  {raHuman, {0, 0, 0, 0, 0, 0}},  {raElf, {0, 0, 0, 1, -1, 0}},
        {raDwarf, {0, 0, 0, 0, 1, -1}},   {raHalfElf, {0, 0, 0, 0, 0, 0}}, {raHalfling, {-1, 0, 0, 1, 0, 0}},
        {raGnome, {0, 1, -1, 0, 0, 0}},   {raHalfOrc, {0, 0, 0, 0, 0, 0}}};
    auto abilities = [](const TNpcRecord& r) {
        return std::array<int, 6>{r.Strength, r.Intelligence, r.Wisdom, r.Dexterity, r.Constitution, r.Charisma};
    };
    int halflingStrength5 = 0, dwarfKept18 = 0;
    for (int i = 0; i < 2000; ++i) {
        // The clock moves once for all the rolls of this pass. The human and every other race must
        // see the same reading, or their abilities would come from different dice.
        Tick(i);
        TNpcChoices choices;
        // Humans have no adjustment, so their abilities are the dice as thrown and serve as the
        // base for the other races.
        choices.ManualRace = raHuman;
        TNpcRecord human;
        RollCharacter(choices, human);
        const auto base = abilities(human);
        for (int a : base) {
            ASSERT_GE(a, 6);
            ASSERT_LE(a, 18);
        }
        for (const Adjustment& adj : adjustments) {
            choices.ManualRace = adj.race;
            TNpcRecord r;
            RollCharacter(choices, r);
            const auto got = abilities(r);
            for (int a = 0; a < 6; ++a) {
                const int d = adj.delta[a];
                // A bonus is dropped at 18, but a penalty always applies. A Dwarf with a drawn
                // Constitution of 18 keeps 18, and one with 17 gets 18; a Halfling with a drawn
                // Strength of 6 ends at 5, below the lowest drawn value.
                const int want = d > 0 && base[a] >= 18 ? base[a] : base[a] + d;
                ASSERT_EQ(got[a], want) << RaceNames[adj.race].toStdString() << " ability " << a;
            }
            halflingStrength5 += adj.race == raHalfling && r.Strength == 5;
            dwarfKept18 += adj.race == raDwarf && base[4] == 18 && r.Constitution == 18;
        }
    }
    // Both edge cases must have come up at least once, otherwise the comparisons above would pass
    // without having tried them.
    EXPECT_GT(halflingStrength5, 0);
    EXPECT_GT(dwarfKept18, 0);
}

TEST_F(Character, SpellsOnlyForWizardAndCleric)
{
    TNpcChoices choices;
    choices.ManualClass = ccCleric;
    choices.ManualLevel = 20;
    // One record is used for the whole test on purpose, since what is checked is which rolls
    // overwrite the counts and which leave them.
    TNpcRecord r;
    RollCharacter(choices, r);
    EXPECT_EQ(r.SpellSlots, (TSpellSlots{9, 9, 9, 8, 7, 5, 2, 0, 0}));

    // Another class leaves the last counts where they were.
    for (TCharClass cls : {ccDruid, ccPaladin, ccRanger, ccFighter, ccThief, ccMonk, ccNoClass}) {
        choices.ManualClass = cls;
        RollCharacter(choices, r);
        EXPECT_EQ(r.SpellSlots, (TSpellSlots{9, 9, 9, 8, 7, 5, 2, 0, 0})) << ClassNames[cls].toStdString();
    }

    choices.ManualClass = ccWizard;
    choices.ManualLevel = 18;
    RollCharacter(choices, r);
    EXPECT_EQ(r.SpellSlots, (TSpellSlots{5, 5, 5, 5, 5, 3, 3, 2, 1}));
    // A Cleric writes all nine, clearing the wizard's 8th and 9th.
    choices.ManualClass = ccCleric;
    choices.ManualLevel = 1;
    RollCharacter(choices, r);
    EXPECT_EQ(r.SpellSlots, (TSpellSlots{1, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(Character, NameFileProblemsEndInError)
{
    TNpcChoices choices;
    choices.NameAuto = true;
    choices.ManualSex = sxFemale;
    // Only the male file is written, so the message about FNAMES.DTA shows that the manual sex
    // chose the file.
    folder.Write("MNAMES.DTA", "1\r\nAdam\r\n");
    TNpcRecord r;
    RollCharacter(choices, r);
    EXPECT_EQ(r.Name, "ERROR");
    EXPECT_EQ(dialogs.messages, QStringList{"Name data file " + folder.File("FNAMES.DTA") + " is missing!"});

    // The count line must be a number, and "one" is not. As with the missing file, the roll ends
    // normally with "ERROR" as the name and a message instead of an exception.
    folder.Write("FNAMES.DTA", "one\r\nEve\r\n");
    RollCharacter(choices, r);
    EXPECT_EQ(r.Name, "ERROR");
    EXPECT_EQ(dialogs.messages.last(), "Unknown data file format or file corrupted.");
}

TEST_F(Character, AnUnreadableNameFileEndsTheRollAfterEverythingElse)
{
    // This link opens but cannot be read from its start, which makes the roll throw where a
    // missing or corrupt file only gives a message. Everything computed before the name must
    // already be in the record, and the old name must survive.
    ASSERT_TRUE(QFile::link("/proc/self/mem", folder.File("MNAMES.DTA")));
    TNpcChoices choices;
    choices.NameAuto = true;
    choices.ManualClass = ccWizard;
    choices.ManualLevel = 5;
    TNpcRecord r;
    r.Name = "before";
    EXPECT_THROW(RollCharacter(choices, r), QuorlError);
    EXPECT_EQ(r.Name, "before");
    EXPECT_GE(r.Strength, 6);
    EXPECT_EQ(r.Thac0, 19);
    EXPECT_EQ(r.SpellSlots, (TSpellSlots{4, 2, 1, 0, 0, 0, 0, 0, 0}));
}

TEST_F(Character, TypedNames)
{
    TNpcChoices choices;
    TNpcRecord r;
    // The old name shows that an empty typed name replaces it instead of leaving it in place.
    r.Name = "old";
    choices.ManualName = "";
    RollCharacter(choices, r);
    EXPECT_EQ(r.Name, "");
    choices.ManualName = "  Sir  Bors of the Long Name With Spaces  ";
    RollCharacter(choices, r);
    EXPECT_EQ(r.Name, choices.ManualName);
    // The record holds 255 characters.
    choices.ManualName = QString(300, u'n');
    RollCharacter(choices, r);
    EXPECT_EQ(r.Name, QString(255, u'n'));
}

TEST_F(Character, ManualValuesOutsideTheirListsAreRangeErrors)
{
    struct Bad {
        const char* what;
        void (*spoil)(TNpcChoices&);
    };
    // The enum and level entries lie one step outside each end of the valid values: levels 1 to 20
    // pass, 0 and 21 throw. Hit points must fit a signed 16-bit number, whose highest value is
    // 32767, so 40000 does not.
    const std::vector<Bad> bad{
        {"race -1", [](TNpcChoices& c) { c.ManualRace = TRace(-1); }},
        {"race 8", [](TNpcChoices& c) { c.ManualRace = TRace(8); }},
        {"class -1", [](TNpcChoices& c) { c.ManualClass = TCharClass(-1); }},
        {"class 9", [](TNpcChoices& c) { c.ManualClass = TCharClass(9); }},
        {"sex -1", [](TNpcChoices& c) { c.ManualSex = TSex(-1); }},
        {"sex 2", [](TNpcChoices& c) { c.ManualSex = TSex(2); }},
        {"alignment -1", [](TNpcChoices& c) { c.ManualAlignment = TAlignment(-1); }},
        {"alignment 10", [](TNpcChoices& c) { c.ManualAlignment = TAlignment(10); }},
        {"level 0", [](TNpcChoices& c) { c.ManualLevel = 0; }},
        {"level 21", [](TNpcChoices& c) { c.ManualLevel = 21; }},
        {"hit points beyond 16 bits", [](TNpcChoices& c) { c.ManualHitPoints = 40000; }},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.what);
        // The default choices roll without an error, so the exception can only come from the one
        // value spoiled here.
        TNpcChoices choices;
        choices.ManualName = "Typed";
        b.spoil(choices);
        TNpcRecord r;
        EXPECT_THROW(RollCharacter(choices, r), RangeError);
        EXPECT_GE(r.Strength, 6); // the abilities came first and stay
        EXPECT_EQ(r.Name, ""); // the name comes last and never came
    }
}

TEST_F(Character, ARollFillsTheRunsOneCharacter)
{
    TRunState run;
    TNpcChoices choices;
    choices.ManualClass = ccThief;
    choices.ManualLevel = 12;
    choices.ManualName = "Mina";
    // The record inside the run state is passed by reference, so the roll writes straight into it
    // and nothing has to be copied back.
    RollCharacter(choices, run.currentCharacter);
    EXPECT_EQ(run.currentCharacter.Name, "Mina");
    EXPECT_EQ(run.currentCharacter.CharClass, ccThief);
    EXPECT_EQ(run.currentCharacter.SaveParalyzation, 11);
}

// Level 0 is never the result of a roll, since the valid levels start at 1. The other values are
// the zero members of their enums, which other code may meet before the first roll.
TEST(CharacterRecord, StartsZeroFilled)
{
    const TNpcRecord r;
    EXPECT_EQ(r.Name, "");
    EXPECT_EQ(r.Race, raUnknown);
    EXPECT_EQ(r.CharClass, ccNoClass);
    EXPECT_EQ(r.Sex, sxMale);
    EXPECT_EQ(r.Alignment, alLawfulGood);
    EXPECT_EQ(r.Level, 0);
    EXPECT_EQ(r.Gold, 0);
    EXPECT_EQ(r.SpellSlots, TSpellSlots{});
}

TEST(Percentile, OneDieOfHundred)
{
    // The seed is set directly and no clock is involved, so these six values pin the dice sequence
    // itself.
    SetSeed(0);
    std::vector<int> rolls;
    for (int i = 0; i < 6; ++i)
        rolls.push_back(RollPercentile());
    EXPECT_EQ(rolls, (std::vector<int>{1, 4, 87, 21, 28, 68}));
}

} // namespace

namespace {

TEST(NpcChoices, AManualListNeedsASelectedItem)
{
    // Each row ties an automatic flag to the control it replaces and to the word used in the error
    // text. Member pointers let one loop body handle all four lists.
    const struct {
        bool TNpcModes::*flag;
        int TNpcSetup::*item;
        const char* what;
    } lists[] = {
        {&TNpcModes::RaceAuto, &TNpcSetup::RaceItem, "race"},
        {&TNpcModes::ClassAuto, &TNpcSetup::ClassItem, "class"},
        {&TNpcModes::SexAuto, &TNpcSetup::SexItem, "sex"},
        {&TNpcModes::AlignAuto, &TNpcSetup::AlignmentItem, "alignment"},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.what);
        TNpcSetup setup;
        // All four lists get a valid item first and then one loses it, so the error must name that
        // list and no other.
        setup.RaceItem = setup.ClassItem = setup.SexItem = setup.AlignmentItem = 1;
        setup.*l.item = -1;
        TNpcModes modes;
        try {
            ChoicesFor(modes, setup);
            // Reached only if ChoicesFor did not throw. It records the failure and lets the
            // remaining lists be checked.
            ADD_FAILURE() << "no error";
        } catch (const QuorlError& e) {
            EXPECT_EQ(e.Text(), QStringLiteral("No %1 is selected. Select one, or tick its Auto Mode, before rolling.")
                                       .arg(QString::fromLatin1(l.what)));
        }
        // The item is still -1, so the second call succeeds only because the flag makes the
        // selection irrelevant.
        modes.*l.flag = true; // drawn: no item needed
        const TNpcChoices c = ChoicesFor(modes, setup);
        EXPECT_TRUE(c.*l.flag);
    }
}

TEST(NpcChoices, CarryTheModesAndTheControlsValues)
{
    TNpcModes modes;
    modes.LevelAuto = modes.RangeOn = modes.NameAuto = true;
    // The values stand in field order: race, class, sex, alignment, level, hit points, armour
    // class, gold, from, to, name. Neighbouring fields get different values, so two swapped ones
    // would show.
    TNpcSetup setup{2, 3, 1, 4, 5, -3, 7, 900, 3, 9, QStringLiteral("Borin")};
    const TNpcChoices c = ChoicesFor(modes, setup);
    // TNpcChoices derives from TNpcModes, so the cast compares all the mode flags at once,
    // including those left clear.
    EXPECT_EQ(static_cast<const TNpcModes&>(c), modes);
    // The position in the list is the enum value itself, so reordering either the list or the enum
    // alone would select the wrong race.
    EXPECT_EQ(c.ManualRace, TRace(2));
    EXPECT_EQ(c.ManualClass, TCharClass(3));
    EXPECT_EQ(c.ManualSex, TSex(1));
    EXPECT_EQ(c.ManualAlignment, TAlignment(4));
    EXPECT_EQ(c.ManualLevel, 5);
    EXPECT_EQ(c.ManualHitPoints, -3);
    EXPECT_EQ(c.ManualArmorClass, 7);
    EXPECT_EQ(c.ManualGold, 900);
    EXPECT_EQ(c.FromLevel, 3);
    EXPECT_EQ(c.ToLevel, 9);
    EXPECT_EQ(c.ManualName, QStringLiteral("Borin"));
}

// The bound that was moved gives way, and the other stays. From drops by one when it meets or
// passes To, and To rises by one when it meets or falls below From; a pair already in order is
// unchanged.
TEST(NpcLevelRange, FromStaysBelowTo)
{
    EXPECT_EQ(FromAfterMove(4, 9), 4);
    EXPECT_EQ(FromAfterMove(9, 9), 8);
    EXPECT_EQ(FromAfterMove(12, 9), 11); // a page step past To goes back one step at a time
    EXPECT_EQ(ToAfterMove(4, 9), 9);
    EXPECT_EQ(ToAfterMove(4, 4), 5);
    EXPECT_EQ(ToAfterMove(4, 2), 3);
    // StoredFrom goes straight to one below To instead of moving a single step: 15 with a To of 6
    // becomes 5 at once.
    EXPECT_EQ(StoredFrom(3, 9), 3);
    EXPECT_EQ(StoredFrom(9, 9), 8);
    EXPECT_EQ(StoredFrom(15, 6), 5);
}

// A Cleric needs only seven rows because the 8th and 9th counts are zero even at level 20. The
// loop covers every class, so a newly added one is expected to show no rows until this test says
// otherwise.
TEST(NpcSpellRows, OnlyWizardsAndClericsShowThem)
{
    for (int c = 0; c < kCharClassCount; ++c) {
        const TCharClass charClass = TCharClass(c);
        const int expected = charClass == ccWizard ? 9 : charClass == ccCleric ? 7 : 0;
        EXPECT_EQ(SpellLevelsShown(charClass), expected) << ClassNames[charClass].toStdString();
    }
}

} // namespace
