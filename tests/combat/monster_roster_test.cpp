/*
 * Checks the combat roster: 25 lettered slots of hit points, a preset that can be stamped into
 * them, a multiplier that sets the preset's step, and the figures for rolling monsters at random.
 * Most tests are tables whose rows carry a function that acts on a fresh roster and the state or
 * text expected afterwards, so no row depends on another. Generation is the exception, since it
 * draws from the shared dice sequence; those tests set the seed before rolling. Slots and preset
 * have different lower limits, 0 and -10, and many rows turn on that difference.
 */
#include "combat/monster_roster.h"
#include "dice/dice.h"
#include "support/fixtures.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr auto kUp = MonsterRoster::StepDirection::Up;
constexpr auto kDown = MonsterRoster::StepDirection::Down;

TEST(MonsterRoster, NewRosterAndLetters)
{
    MonsterRoster r;
    for (int k = 1; k <= MonsterRoster::kSlotCount; ++k)
        EXPECT_EQ(r.Slot(k), 0);
    EXPECT_EQ(r.Preset(), 0);
    // -1 stands for no multiplier chosen, yet the preset's step is already 1, so stepping works
    // before any choice is made.
    EXPECT_EQ(r.Multiplier(), -1);
    EXPECT_EQ(r.PresetStep(), 1);
    EXPECT_EQ(r.HitDice(), 1);
    EXPECT_EQ(r.Quantity(), 1);
    EXPECT_FALSE(r.AutoMode());
    EXPECT_EQ(MonsterRoster::SlotLetter(1), QStringLiteral("A"));
    EXPECT_EQ(MonsterRoster::SlotLetter(25), QStringLiteral("Y"));
    // One past the last slot gives an empty string, not the next letter of the alphabet.
    EXPECT_EQ(MonsterRoster::SlotLetter(26), QString());
}

// One row of the operation table: what is done to a new roster and what must hold after.
struct Expect {
    // Only the slots listed are compared, and an optional left unset is not checked at all. The
    // defaults let a row name just the members it cares about, but designated initialisers must
    // keep the order of declaration, from monsters to quantity.
    std::vector<std::pair<int, int32_t>> monsters = {};
    std::optional<int32_t> preset = std::nullopt;
    std::optional<int> multiplier = std::nullopt;
    std::optional<int32_t> step = std::nullopt;
    std::optional<int32_t> hitDice = std::nullopt;
    std::optional<int32_t> quantity = std::nullopt;
};

struct OperationCase {
    // Also becomes the suffix of the generated test's name, so it must be unique within the table
    // and hold only letters, digits and underscores.
    const char* name;
    std::function<void(MonsterRoster&)> act;
    Expect expect;
};

// GoogleTest finds this by argument type and shows the row's name in its messages; without it the
// struct would be printed as raw bytes.
void PrintTo(const OperationCase& c, std::ostream* os) { *os << c.name; }

class RosterOperation : public ::testing::TestWithParam<OperationCase> {};

TEST_P(RosterOperation, LeavesTheExpectedState)
{
    const OperationCase& c = GetParam();
    MonsterRoster r;
    c.act(r);
    const Expect& e = c.expect;
    for (const auto& [k, v] : e.monsters)
        EXPECT_EQ(r.Slot(k), v) << "slot " << k;
    // The optional is tested before it is read, because dereferencing an empty one is undefined
    // behaviour.
    if (e.preset) {
        EXPECT_EQ(r.Preset(), *e.preset);
    }
    if (e.multiplier) {
        EXPECT_EQ(r.Multiplier(), *e.multiplier);
    }
    if (e.step) {
        EXPECT_EQ(r.PresetStep(), *e.step);
    }
    if (e.hitDice) {
        EXPECT_EQ(r.HitDice(), *e.hitDice);
    }
    if (e.quantity) {
        EXPECT_EQ(r.Quantity(), *e.quantity);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RosterOperation,
    ::testing::Values(
        // Slots: held as entered, brought into 0..1000 only by commit or step.
        OperationCase{"EnteredValueIsHeldUnclamped", [](MonsterRoster& r) { r.SetMonster(3, 5000); },
                      {.monsters = {{3, 5000}, {2, 0}, {4, 0}}}},
        OperationCase{"CommitClampsHighAndLow",
                      [](MonsterRoster& r) {
                          // 5000 comes down to 1000, -3 comes up to 0 and 77 is left as it is.
                          // Slots 1 and 25 are the two ends of the grid.
                          r.SetMonster(1, 5000);
                          r.SetMonster(25, -3);
                          r.SetMonster(12, 77);
                          for (int k : {1, 25, 12})
                              r.CommitMonster(k);
                      },
                      {.monsters = {{1, 1000}, {25, 0}, {12, 77}}}},
        OperationCase{"NegativePresetStampedExactlyThenCommittedToZero",
                      [](MonsterRoster& r) {
                          // -10 is the lowest preset and lies below a slot's own minimum. Stamping
                          // copies it unchanged, so slot 4 still holds -10, while the commit
                          // brings slot 5 to 0.
                          r.SetPreset(-10);
                          r.ApplyPreset(4);
                          r.ApplyPreset(5);
                          r.CommitMonster(5);
                      },
                      {.monsters = {{4, -10}, {5, 0}}}},
        OperationCase{"StepFromStampedMinusTenGoesToZeroNotMinusNine",
                      [](MonsterRoster& r) {
                          // The step is added first and the sum is then clamped: -10 + 1 = -9
                          // becomes 0, and so does -11. Clamping before the step would leave slot
                          // 1 at 1.
                          r.SetPreset(-10);
                          r.ApplyPreset(1);
                          r.ApplyPreset(2);
                          r.StepMonster(1, kUp);
                          r.StepMonster(2, kDown);
                      },
                      {.monsters = {{1, 0}, {2, 0}}}},
        OperationCase{"StepStopsAtBothEnds",
                      [](MonsterRoster& r) {
                          // 0 - 1 goes back to 0 and 1000 + 1 back to 1000. For slot 3 the sum is
                          // 4999, which ends at 1000, not at 999, because the clamp comes after
                          // the step.
                          r.StepMonster(1, kDown);
                          r.SetMonster(2, 1000);
                          r.StepMonster(2, kUp);
                          r.SetMonster(3, 5000);
                          r.StepMonster(3, kDown);
                      },
                      {.monsters = {{1, 0}, {2, 1000}, {3, 1000}}}},
        OperationCase{"SlotStepIsOneWhateverTheMultiplier",
                      [](MonsterRoster& r) {
                          // Multiplier 2 gives the preset a step of 100, yet slot 7 goes from 40
                          // to 41 and the untouched slot 8 from 0 to 1.
                          r.SetMultiplier(2);
                          r.SetMonster(7, 40);
                          r.StepMonster(7, kUp);
                          r.StepMonster(8, kUp);
                      },
                      {.monsters = {{7, 41}, {8, 1}}, .step = 100}},
        OperationCase{"ResetMonstersClearsEverySlotOnly",
                      [](MonsterRoster& r) {
                          // A preset other than the initial 0 shows that clearing the slots leaves
                          // it alone.
                          r.SetPreset(9);
                          for (int k = 1; k <= 25; ++k)
                              r.SetMonster(k, k * 10);
                          r.ResetMonsters();
                      },
                      {.monsters = {{1, 0}, {13, 0}, {25, 0}}, .preset = 9}},
        // Preset and multiplier.
        OperationCase{"PresetClampsBelow", [](MonsterRoster& r) { r.SetPreset(-11); }, {.preset = -10}},
        OperationCase{"PresetClampsAbove", [](MonsterRoster& r) { r.SetPreset(1001); }, {.preset = 1000}},
        OperationCase{"PresetStepOfHundredStopsAtMaximum",
                      [](MonsterRoster& r) {
                          // 950 + 100 = 1050 is cut to 1000, so the last step may be shorter than
                          // the multiplier says.
                          r.SetMultiplier(2);
                          r.SetPreset(950);
                          r.StepPreset(kUp);
                      },
                      {.preset = 1000, .multiplier = 2, .step = 100}},
        OperationCase{"PresetStepOfHundredStopsAtMinimum",
                      [](MonsterRoster& r) {
                          // 50 - 100 = -50 stops at the preset's minimum of -10, not at the 0 that
                          // bounds a slot.
                          r.SetMultiplier(2);
                          r.SetPreset(50);
                          r.StepPreset(kDown);
                      },
                      {.preset = -10}},
        OperationCase{"PresetStepsByTenWithXTen",
                      [](MonsterRoster& r) {
                          // The multiplier is a choice by position: 0, 1 and 2 give steps of 1, 10
                          // and 100. Two steps of ten take the new roster's 0 to 20.
                          r.SetMultiplier(1);
                          r.StepPreset(kUp);
                          r.StepPreset(kUp);
                      },
                      {.preset = 20, .multiplier = 1, .step = 10}},
        OperationCase{"MultiplierAboveRangeIsXHundred", [](MonsterRoster& r) { r.SetMultiplier(5); },
                      {.multiplier = 2, .step = 100}},
        OperationCase{"NoChoiceKeepsThePreviousStep",
                      [](MonsterRoster& r) {
                          // Anything below the choices is stored as -1, but the step of 10 from
                          // the earlier choice stays in force. Too high a value is treated
                          // differently and becomes the last choice, 2.
                          r.SetMultiplier(1);
                          r.SetMultiplier(-7);
                      },
                      {.multiplier = -1, .step = 10}},
        OperationCase{"ResetPresetGivesOneAndXOne",
                      [](MonsterRoster& r) {
                          // The reset does not return to a new roster's state: the preset becomes
                          // 1, not 0, and the multiplier 0, not -1. Slot 1 keeps its 33.
                          r.SetMultiplier(2);
                          r.SetPreset(700);
                          r.SetMonster(1, 33);
                          r.ResetPreset();
                      },
                      {.monsters = {{1, 33}}, .preset = 1, .multiplier = 0, .step = 1}},
        // Generation settings.
        OperationCase{"HitDiceClamps",
                      [](MonsterRoster& r) {
                          // Hit dice are held to 1..50 and the quantity to 1..25 as they are set,
                          // with no separate commit as the slots have. This row tries 51 and 0,
                          // the next one the opposite ends.
                          r.SetHitDice(51);
                          r.SetQuantity(0);
                      },
                      {.hitDice = 50, .quantity = 1}},
        OperationCase{"QuantityClamps",
                      [](MonsterRoster& r) {
                          r.SetHitDice(-4);
                          r.SetQuantity(26);
                      },
                      {.hitDice = 1, .quantity = 25}},
        OperationCase{"ResetGenerationLeavesTheSlots",
                      [](MonsterRoster& r) {
                          // The reset returns both figures to 1 and does not clear monsters
                          // already in the grid.
                          r.SetHitDice(9);
                          r.SetQuantity(9);
                          r.SetMonster(2, 18);
                          r.ResetGeneration();
                      },
                      {.monsters = {{2, 18}}, .hitDice = 1, .quantity = 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// Away from the ends of the ranges, so that no clamp can hide a step that went the wrong
// way or nowhere: each direction moves exactly one step, a slot by 1, the preset by its step.
struct StepCase {
    const char* name;
    MonsterRoster::StepDirection direction;
    int multiplier;
    // The values expected after one step from 40 in the slot and 500 in the preset.
    int32_t slot, preset;
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class RosterStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(RosterStep, GoesOneStepTheWayItSays)
{
    const StepCase& c = GetParam();
    MonsterRoster r;
    // Must come before the preset is stepped, as it sets the size of that step. In the row
    // DownByHundred the slot goes from 40 to 39 and the preset from 500 to 400.
    r.SetMultiplier(c.multiplier);
    r.SetMonster(9, 40);
    r.SetPreset(500);
    r.StepMonster(9, c.direction);
    r.StepPreset(c.direction);
    EXPECT_EQ(r.Slot(9), c.slot);
    EXPECT_EQ(r.Preset(), c.preset);
    EXPECT_EQ(r.Slot(10), 0) << "only the slot named steps";
}

INSTANTIATE_TEST_SUITE_P(Directions, RosterStep,
                         ::testing::Values(StepCase{"UpByOne", kUp, 0, 41, 501},
                                           StepCase{"DownByOne", kDown, 0, 39, 499},
                                           StepCase{"UpByTen", kUp, 1, 41, 510},
                                           StepCase{"DownByTen", kDown, 1, 39, 490},
                                           StepCase{"UpByHundred", kUp, 2, 41, 600},
                                           StepCase{"DownByHundred", kDown, 2, 39, 400}),
                         [](const auto& info) { return std::string(info.param.name); });

struct GenerationCase {
    int32_t quantity;
    int32_t hitDice;
};

class RosterGeneration : public ::testing::TestWithParam<GenerationCase> {};

TEST_P(RosterGeneration, FillsTheFirstSlotsInRangeAndZeroesTheRest)
{
    const auto [quantity, hitDice] = GetParam();
    // A fixed seed makes the rolls the same on each run, so a failure can be repeated.
    SetSeed(20261222);
    MonsterRoster r;
    // 999 is more than the highest total possible, 50 x 8 = 400, so a slot that generation skipped
    // fails whichever branch below checks it.
    for (int k = 1; k <= 25; ++k)
        r.SetMonster(k, 999); // hand-set values are overwritten
    // Generation does nothing unless automatic mode is on, and the 999s would then remain.
    r.SetAutoMode(true);
    r.SetQuantity(quantity);
    r.SetHitDice(hitDice);
    r.GenerateMonsters();
    for (int k = 1; k <= 25; ++k) {
        // Each monster's total is the sum of hitDice eight-sided dice, so it lies between hitDice
        // and 8 times that. With 3 monsters of 2 dice, slots 1 to 3 hold 2..16 and slots 4 to 25
        // hold 0. With a quantity of 25 the other branch is never reached.
        if (k <= quantity) {
            EXPECT_GE(r.Slot(k), hitDice) << "slot " << k;
            EXPECT_LE(r.Slot(k), 8 * hitDice) << "slot " << k;
        } else {
            EXPECT_EQ(r.Slot(k), 0) << "slot " << k;
        }
    }
}

void PrintTo(const GenerationCase& c, std::ostream* os) { *os << c.quantity << " x " << c.hitDice << "d8"; }

INSTANTIATE_TEST_SUITE_P(Ranges, RosterGeneration,
                         ::testing::Values(GenerationCase{3, 2}, GenerationCase{25, 50}, GenerationCase{1, 1},
                                           GenerationCase{5, 3}));

TEST(MonsterRoster, GenerationDrawsSlotAfterSlotFromTheCurrentSequence)
{
    // A clock far from the seed: re-seeding would show up as different results.
    ScopedClock clock(9, 15, 42, 7);
    constexpr uint32_t seed = 4242;
    SetSeed(seed);
    // The reference run rolls by hand what the roster should roll: four totals of three
    // eight-sided dice each, in slot order. The seed left after these 12 draws is kept for
    // comparison.
    std::vector<int32_t> expected;
    for (int k = 1; k <= 4; ++k)
        expected.push_back(RollDice(8, 3));
    const uint32_t seedAfter = Seed();

    // Winds the sequence back to the same start, so the roster must meet the same draws in the
    // same order.
    SetSeed(seed);
    MonsterRoster r;
    r.SetAutoMode(true);
    r.SetQuantity(4);
    r.SetHitDice(3);
    r.GenerateMonsters();
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(r.Slot(k), expected[size_t(k - 1)]) << "slot " << k;
    EXPECT_EQ(Seed(), seedAfter); // exactly Quantity x HitDice draws
}

TEST(MonsterRoster, GenerationOutsideAutomaticModeDoesNothing)
{
    SetSeed(7);
    MonsterRoster r;
    r.SetMonster(1, 12);
    // Entered but never committed, so the value must still be -4 afterwards; a stray clamp would
    // show as 0.
    r.SetMonster(20, -4);
    // A quantity covering the whole grid means that any generation at all would overwrite both
    // slots set above.
    r.SetQuantity(25);
    r.GenerateMonsters();
    EXPECT_EQ(r.Slot(1), 12);
    EXPECT_EQ(r.Slot(20), -4);
    EXPECT_EQ(r.Slot(2), 0);
    // The unchanged seed shows that no dice were drawn, which the slots alone could not prove.
    EXPECT_EQ(Seed(), 7u);
}

// Down is at 0 hit points exactly: a slot still holding a stamped negative preset is
// down only once committed (to 0); slots outside "A".."Y" are never down.
TEST(MonsterRoster, AMonsterAtZeroIsDown)
{
    struct Case {
        const char* what;
        std::function<void(MonsterRoster&)> act;
        // The slot asked about, which need not be the one acted on or even exist.
        int slot;
        bool down;
    };
    // A slot counts as down by its value alone, so one never filled is down from the start.
    // Numbers outside 1..25 answer false and need no check by the caller.
    const std::vector<Case> cases{
        {"a new slot", [](MonsterRoster&) {}, 3, true},
        {"one hit point", [](MonsterRoster& r) { r.SetMonster(3, 1); }, 3, false},
        {"stepped from 1 to 0", [](MonsterRoster& r) { r.SetMonster(3, 1); r.StepMonster(3, kDown); }, 3, true},
        {"stepped up from 0", [](MonsterRoster& r) { r.StepMonster(3, kUp); }, 3, false},
        {"a stamped -5", [](MonsterRoster& r) { r.SetPreset(-5); r.ApplyPreset(3); }, 3, false},
        {"a stamped -5 committed",
         [](MonsterRoster& r) {
             // -5 is within the preset's range, so it reaches the slot unchanged and is not down
             // there. The commit lifts it to 0, which is.
             r.SetPreset(-5);
             r.ApplyPreset(3);
             r.CommitMonster(3);
         },
         3, true},
        {"after the reset of all", [](MonsterRoster& r) { r.SetMonster(3, 40); r.ResetMonsters(); }, 3, true},
        {"no slot 0", [](MonsterRoster&) {}, 0, false},
        {"no slot 26", [](MonsterRoster&) {}, 26, false},
    };
    for (const Case& c : cases) {
        MonsterRoster r;
        c.act(r);
        EXPECT_EQ(r.IsDown(c.slot), c.down) << c.what;
    }
}

// What the combat window says of a change, word for word, as a screen reader hears it:
// each message after the operation it describes.
TEST(MonsterRoster, SaysEachChangeInTheWindowsOwnWords)
{
    struct Case {
        const char* what;
        std::function<void(MonsterRoster&)> act;
        // Takes a const roster, since wording a change must not alter it. Member functions without
        // arguments fit directly; the static one and the one that needs a slot number are wrapped
        // in lambdas.
        std::function<QString(const MonsterRoster&)> said;
        const char* expected;
    };
    // The messages are built from the roster's current figures, whether or not the operation
    // itself ran: the rows on generated monsters only set a quantity, and 99 is reported as the 25
    // it was held to. With no multiplier chosen the word stands alone, with no figure after it.
    const std::vector<Case> cases{
        {"the preset put back",
         [](MonsterRoster& r) {
             // Both figures are moved away from their reset values first, so the message can only
             // be right if the reset took effect before it was worded.
             r.SetPreset(250);
             r.SetMultiplier(2);
             r.ResetPreset();
         },
         &MonsterRoster::PresetResetSaid, "Hit Points 1, Multiplier X 1"},
        {"a preset with the hundreds", [](MonsterRoster& r) { r.SetPreset(-10); r.SetMultiplier(2); },
         &MonsterRoster::PresetResetSaid, "Hit Points -10, Multiplier X 100"},
        {"no multiplier chosen", [](MonsterRoster&) {}, &MonsterRoster::PresetResetSaid, "Hit Points 0, Multiplier"},
        {"one monster", [](MonsterRoster& r) { r.SetQuantity(1); }, &MonsterRoster::GeneratedSaid,
         "1 monster generated"},
        {"a full grid", [](MonsterRoster& r) { r.SetQuantity(99); }, &MonsterRoster::GeneratedSaid,
         "25 monsters generated"},
        {"the generation put back",
         [](MonsterRoster& r) {
             // 12 and 7 differ from the reset values, so figures left as they were would show up
             // in the text.
             r.SetHitDice(12);
             r.SetQuantity(7);
             r.ResetGeneration();
         },
         &MonsterRoster::GenerationResetSaid, "Hit Dice 1, Quanity 1"},
        {"generation figures held to their range", [](MonsterRoster& r) { r.SetHitDice(51); r.SetQuantity(0); },
         &MonsterRoster::GenerationResetSaid, "Hit Dice 50, Quanity 1"},
        {"every slot put back", [](MonsterRoster&) {}, [](const MonsterRoster&) { return MonsterRoster::AllResetSaid(); },
         "All monsters reset to 0"},
        {"the first slot down", [](MonsterRoster& r) { r.SetMonster(1, 1); r.StepMonster(1, kDown); },
         [](const MonsterRoster& r) { return r.DownSaid(1); }, "A 0, down"},
        {"the last slot down", [](MonsterRoster&) {}, [](const MonsterRoster& r) { return r.DownSaid(25); },
         "Y 0, down"},
    };
    for (const Case& c : cases) {
        MonsterRoster r;
        // The message is asked for only after the operation, because it describes the state the
        // operation leaves behind.
        c.act(r);
        EXPECT_EQ(c.said(r), QString::fromUtf8(c.expected)) << c.what;
    }
}

} // namespace
