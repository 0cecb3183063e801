/*
 * Fills a character record from choices. ChoicesFor turns the window's values into choices and
 * refuses a manual list without a selection; RollCharacter then draws, overrides and looks up the
 * fields. Its steps lean on earlier ones: the dice need class and level, the ability changes need
 * the race, and an automatic name needs the sex. The small functions at the end handle the level
 * range, the spell rows and the spoken summary.
 */
#include "npc/character.h"

#include "dice/dice.h"
#include "npc/names.h"
#include "platform/errors.h"

#include <algorithm>

namespace {

// A manual index as it stands, or the range error when it is not in its list.
template <class Index>
Index InList(Index value, int count)
{
    CheckedIndex(value, count);
    return value;
}

int32_t RollLevel(const TNpcChoices& choices)
{
    if (!choices.LevelAuto)
        return choices.ManualLevel;
    if (choices.RangeOn)
        return choices.FromLevel + RollDie(choices.ToLevel - choices.FromLevel + 1) - 1;
    const int sides = LevelDieForRoll(RollPercentile());
    return RollDie(sides);
}

} // namespace

// Returns a reference so that callers can assign or step the field in place. A value outside the
// enumerators matches no case and ends at the same throw as abNone.
int16_t& AbilityOf(TNpcRecord& record, TAbility ability)
{
    switch (ability) {
    case abStrength:
        return record.Strength;
    case abIntelligence:
        return record.Intelligence;
    case abWisdom:
        return record.Wisdom;
    case abDexterity:
        return record.Dexterity;
    case abConstitution:
        return record.Constitution;
    case abCharisma:
        return record.Charisma;
    case abNone:
        break;
    }
    throw RangeError();
}

int32_t RollPercentile() { return RollDie(100); }

void RollCharacter(const TNpcChoices& choices, TNpcRecord& r)
{
    // Each step writes straight into the record: an error leaves what came before.
    Reseed();

    // The order of this list is the order of the draws, so changing it changes the character a
    // given seed produces.
    for (TAbility a : {abStrength, abIntelligence, abWisdom, abDexterity, abConstitution, abCharisma})
        AbilityOf(r, a) = CheckedNarrow<int16_t>(RollDice(3, 6));

    // InList runs only when the flag is clear, so a manual value outside its list does no harm
    // while the choice is automatic.
    r.Race = choices.RaceAuto ? RaceForRoll(RollPercentile()) : InList(choices.ManualRace, kRaceCount);
    r.CharClass = choices.ClassAuto ? ClassForRoll(RollPercentile())
                                    : InList(choices.ManualClass, kCharClassCount);
    // Checked at once: the dice below are counted by the level.
    r.Level = CheckedRange(RollLevel(choices), kMinLevel, kMaxLevel);
    r.Sex = choices.SexAuto ? SexForRoll(RollPercentile()) : InList(choices.ManualSex, kSexCount);
    r.Alignment = choices.AlignAuto ? AlignmentForRoll(RollPercentile())
                                    : InList(choices.ManualAlignment, kAlignmentCount);

    // Drawn for every character, whatever the flags, so the sequence never shifts.
    const TClassRoll& dice = ClassRollFor(r.CharClass);
    const int32_t level = r.Level;
    r.HitPoints = CheckedNarrow<int16_t>(RollDice(dice.HitDie, level));
    // A Fighter loses two seven-sided dice, 2..14, from 10 and ends between 8 and -4; a Monk rolls
    // none and keeps 9.
    r.ArmorClass = CheckedNarrow<int16_t>(dice.AcBase - RollDice(dice.AcSides, dice.AcDice));
    r.Gold = RollDie(dice.GoldDie) * (dice.GoldTimesLevel ? level : 1);
    // Rolls of 96..100 replace the gold instead of adding to it. A level 3 Fighter then gets at
    // most 3 * 2000 = 6000.
    if (RollPercentile() >= kWindfallRoll)
        r.Gold = RollDie(dice.WindfallDie) * level;

    // Manual values overwrite the drawn ones here, after the dice, so clearing a flag takes no
    // draw away.
    if (!choices.HpAuto)
        r.HitPoints = CheckedNarrow<int16_t>(choices.ManualHitPoints);
    if (!choices.AcAuto)
        r.ArmorClass = CheckedNarrow<int16_t>(choices.ManualArmorClass);
    if (!choices.GoldAuto)
        r.Gold = choices.ManualGold;

    r.Thac0 = Thac0For(r.CharClass, r.Level);
    const TSaves saves = SavesFor(r.CharClass, r.Level);
    r.SaveParalyzation = saves[0];
    r.SaveRod = saves[1];
    r.SavePetrification = saves[2];
    r.SaveBreath = saves[3];
    r.SaveSpell = saves[4];

    const TRacialAdjustment& adjust = RacialAdjustmentFor(r.Race);
    // The lowering does not depend on the raise: an Elf with Constitution 9 and Dexterity 18 ends
    // with 8 and 18.
    if (adjust.Lowered != abNone)
        --AbilityOf(r, adjust.Lowered);
    if (adjust.Raised != abNone && AbilityOf(r, adjust.Raised) < 18)
        ++AbilityOf(r, adjust.Raised);

    if (SpellLevelsShown(r.CharClass) > 0)
        r.SpellSlots = SpellSlotsFor(r.CharClass, r.Level);

    // Kept last because ReadRandomName seeds the source again. Its "ERROR" result is stored as the
    // name like any other.
    r.Name = choices.NameAuto ? ReadRandomName(r.Sex) : choices.ManualName.left(kRecordNameLength);
}

TNpcChoices ChoicesFor(const TNpcModes& modes, const TNpcSetup& setup)
{
    const struct {
        bool automatic;
        int item;
        const char* what;
    } lists[] = {
        {modes.RaceAuto, setup.RaceItem, "race"},
        {modes.ClassAuto, setup.ClassItem, "class"},
        {modes.SexAuto, setup.SexItem, "sex"},
        {modes.AlignAuto, setup.AlignmentItem, "alignment"},
    };
    for (const auto& l : lists)
        if (!l.automatic && l.item < 0)
            throw QuorlError(QStringLiteral("No %1 is selected. Select one, or tick its Auto Mode, before rolling.")
                                 .arg(QString::fromLatin1(l.what)));

    TNpcChoices c;
    static_cast<TNpcModes&>(c) = modes;
    // An automatic list may still hold -1. It becomes item 0, a valid enumerator that
    // RollCharacter ignores while the flag is set.
    c.ManualRace = TRace(std::max(0, setup.RaceItem));
    c.ManualClass = TCharClass(std::max(0, setup.ClassItem));
    c.ManualSex = TSex(std::max(0, setup.SexItem));
    c.ManualAlignment = TAlignment(std::max(0, setup.AlignmentItem));
    c.ManualLevel = setup.Level;
    c.ManualHitPoints = setup.HitPoints;
    c.ManualArmorClass = setup.ArmorClass;
    c.ManualGold = setup.Gold;
    c.FromLevel = CheckedNarrow<int16_t>(setup.FromLevel);
    c.ToLevel = CheckedNarrow<int16_t>(setup.ToLevel);
    c.ManualName = setup.Name;
    return c;
}

TNpcSetup DesignNpcSetup()
{
    TNpcSetup s;
    s.RaceItem = raHuman;
    s.ClassItem = ccFighter;
    s.SexItem = sxMale;
    s.AlignmentItem = alLawfulGood;
    s.Level = kDesignLevel;
    s.HitPoints = kDesignHitPoints;
    s.ArmorClass = kDesignArmorClass;
    s.Gold = kDesignGold;
    s.FromLevel = kDesignFromLevel;
    s.ToLevel = kDesignToLevel;
    return s;
}

int FromAfterMove(int from, int to) { return from >= to ? from - 1 : from; }

int ToAfterMove(int from, int to) { return to <= from ? to + 1 : to; }

// Counts back from To, not from From, so an overlap of any width closes: 15 and 10 give 9.
int StoredFrom(int from, int to) { return from >= to ? to - 1 : from; }

// RollCharacter also uses this to decide whether to fill the slots, so a class added here needs
// its own branch in SpellSlotsFor.
int SpellLevelsShown(TCharClass charClass)
{
    switch (charClass) {
    case ccWizard:
        return 9;
    case ccCleric:
        return 7;
    default:
        return 0;
    }
}

QString CharacterSummary(const TNpcRecord& record)
{
    QString line = RaceNames[record.Race] + u' ' + ClassNames[record.CharClass] + QStringLiteral(", level ")
        + QString::number(record.Level) + QStringLiteral(", ") + QString::number(record.HitPoints)
        + (record.HitPoints == 1 ? QStringLiteral(" hit point") : QStringLiteral(" hit points"));
    if (!record.Name.trimmed().isEmpty())
        line += QStringLiteral(", ") + record.Name.trimmed();
    return line;
}
