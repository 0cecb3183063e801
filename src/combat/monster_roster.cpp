/*
 * Keeps the figures of a fight in their ranges and words the messages about them. SetMonster and
 * ApplyPreset store a slot's value as given, and CommitMonster or StepMonster brings it into
 * range; the preset, hit dice and quantity are clamped as they are set. The message methods that
 * tell figures read the current ones, so they are called after the change they speak of.
 */
#include "combat/monster_roster.h"

#include "dice/dice.h"

#include <algorithm>

namespace {
// In 64 bits, so that a slot typed as a huge number still steps without overflow.
int32_t Clamp(int64_t v, int32_t lo, int32_t hi) { return int32_t(std::clamp<int64_t>(v, lo, hi)); }
int Sign(MonsterRoster::StepDirection direction) { return direction == MonsterRoster::StepDirection::Up ? 1 : -1; }
} // namespace

QString MonsterRoster::SlotLetter(int k)
{
    return ValidSlot(k) ? QString(QChar(u'A' + (k - 1))) : QString();
}

// A slot number outside 1..25 reads as 0, the same as a monster that is down, so IsDown checks the
// number as well.
int32_t MonsterRoster::Slot(int k) const { return ValidSlot(k) ? slots_[size_t(k - 1)] : 0; }

void MonsterRoster::ResetMonsters() { slots_.fill(0); }

void MonsterRoster::GenerateMonsters()
{
    if (!autoMode_)
        return;
    // Rolled into a fresh set first: the slots change all at once or not at all.
    std::array<int32_t, kSlotCount> results{};
    // quantity_ stays within 1..25 through SetQuantity and ResetGeneration, so the index stays
    // inside the set.
    for (int k = 1; k <= quantity_; ++k)
        results[size_t(k - 1)] = RollDice(8, hitDice_);
    slots_ = results;
}

// A slot number out of range is ignored. A preset of -5 stamped through here stays -5, which
// IsDown does not count as down, until CommitMonster makes it 0.
void MonsterRoster::SetMonster(int k, int32_t value)
{
    if (ValidSlot(k))
        slots_[size_t(k - 1)] = value;
}

void MonsterRoster::ApplyPreset(int k) { SetMonster(k, preset_); }

void MonsterRoster::StepMonster(int k, StepDirection direction)
{
    // The step comes before the clamp: an uncommitted 1500 becomes 1000 whether stepped up or
    // down.
    if (ValidSlot(k))
        slots_[size_t(k - 1)] = Clamp(int64_t(Slot(k)) + Sign(direction), kSlotMin, kSlotMax);
}

void MonsterRoster::CommitMonster(int k)
{
    if (ValidSlot(k))
        slots_[size_t(k - 1)] = Clamp(Slot(k), kSlotMin, kSlotMax);
}

void MonsterRoster::SetPreset(int32_t value) { preset_ = Clamp(value, kPresetMin, kPresetMax); }

void MonsterRoster::StepPreset(StepDirection direction)
{
    // With a step of 10, up from 995 stops at 1000, and down from there gives 990, not 995.
    preset_ = Clamp(int64_t(preset_) + int64_t(Sign(direction)) * presetStep_, kPresetMin, kPresetMax);
}

void MonsterRoster::SetMultiplier(int index)
{
    multiplier_ = std::clamp(index, kMultiplierNone, kMultiplierMax);
    // Indexed by multiplier_, so its order and length must agree with kMultiplierItems and
    // kMultiplierMax.
    static constexpr int32_t kSteps[] = {1, 10, 100};
    if (multiplier_ >= 0)
        presetStep_ = kSteps[multiplier_];
}

void MonsterRoster::ResetPreset()
{
    SetPreset(1);
    SetMultiplier(0);
}

void MonsterRoster::SetHitDice(int32_t value) { hitDice_ = Clamp(value, kHitDiceMin, kHitDiceMax); }

void MonsterRoster::SetQuantity(int32_t value) { quantity_ = Clamp(value, kQuantityMin, kQuantityMax); }

void MonsterRoster::ResetGeneration()
{
    hitDice_ = kHitDiceMin;
    quantity_ = kQuantityMin;
}

// After ResetPreset this reads "Hit Points 1, Multiplier X 1".
QString MonsterRoster::PresetResetSaid() const
{
    QString said = QStringLiteral("%1 %2, %3")
                       .arg(QString::fromLatin1(kHitPointsCaption))
                       .arg(preset_)
                       .arg(QString::fromLatin1(kMultiplierCaption));
    // With no multiplier chosen the message ends at its caption.
    if (multiplier_ >= 0)
        said += u' ' + QString::fromLatin1(kMultiplierItems[multiplier_]);
    return said;
}

QString MonsterRoster::GeneratedSaid() const
{
    return quantity_ == 1 ? QStringLiteral("1 monster generated") : QStringLiteral("%1 monsters generated").arg(quantity_);
}

QString MonsterRoster::GenerationResetSaid() const
{
    return QStringLiteral("%1 %2, %3 %4")
        .arg(QString::fromLatin1(kHitDiceCaption))
        .arg(hitDice_)
        .arg(QString::fromLatin1(kQuantityCaption))
        .arg(quantity_);
}

QString MonsterRoster::AllResetSaid() { return QStringLiteral("All monsters reset to 0"); }

QString MonsterRoster::DownSaid(int k) const { return QStringLiteral("%1 %2, down").arg(SlotLetter(k)).arg(Slot(k)); }
