#pragma once
// The combat tracker's model: 25 monster slots "A".."Y" with their hit points, the
// hit-point preset that a click stamps into a slot, the preset's step, and the
// generation settings. It knows nothing of windows; the combat window maps its
// controls' events onto these operations.
#include <QString>
#include <array>
#include <cstdint>

class MonsterRoster {
public:
    // Which way a step goes: a slot or the preset moves one step up or one step down.
    enum class StepDirection { Up, Down };

    static constexpr int kSlotCount = 25;
    static constexpr int32_t kSlotMin = 0, kSlotMax = 1000;
    static constexpr int32_t kPresetMin = -10, kPresetMax = 1000;
    static constexpr int kMultiplierNone = -1, kMultiplierMax = 2;
    static constexpr int32_t kHitDiceMin = 1, kHitDiceMax = 50;
    static constexpr int32_t kQuantityMin = 1, kQuantityMax = 25;

    // The captions the combat window shows the figures under, which its messages name
    // them by ("Quanity" as the window has always spelt it).
    static constexpr const char* kHitPointsCaption = "Hit Points";
    static constexpr const char* kMultiplierCaption = "Multiplier";
    static constexpr const char* kMultiplierItems[] = {"X 1", "X 10", "X 100"};
    static constexpr const char* kHitDiceCaption = "Hit Dice";
    static constexpr const char* kQuantityCaption = "Quanity";

    // The letter slot k (1..25) is shown under: 1 = "A" ... 25 = "Y".
    static QString SlotLetter(int k);

    // Slot k, 1..25. A slot holds what was entered until it is committed or stepped.
    int32_t Slot(int k) const;
    // A monster at 0 hit points is down: out of the fight, its slot kept for the next.
    bool IsDown(int k) const { return ValidSlot(k) && Slot(k) == 0; }
    int32_t Preset() const { return preset_; }
    // 0 = "X 1", 1 = "X 10", 2 = "X 100", -1 = none chosen.
    int Multiplier() const { return multiplier_; }
    int32_t PresetStep() const { return presetStep_; }
    int32_t HitDice() const { return hitDice_; }
    int32_t Quantity() const { return quantity_; }
    bool AutoMode() const { return autoMode_; }

    void ResetMonsters();
    // Only in automatic mode: slots 1..Quantity get HitDice eight-sided dice each,
    // drawn slot after slot from the current random sequence; every later slot 0.
    void GenerateMonsters();

    void SetMonster(int k, int32_t value);
    void ApplyPreset(int k);
    // One step of 1 from the slot's current value, into 0..1000.
    void StepMonster(int k, StepDirection direction);
    void CommitMonster(int k);

    void SetPreset(int32_t value);
    // One PresetStep from the preset, into its range.
    void StepPreset(StepDirection direction);
    // With no choice (-1 or less) the step stays what it was.
    void SetMultiplier(int index);
    void ResetPreset();

    void SetHitDice(int32_t value);
    void SetQuantity(int32_t value);
    void ResetGeneration();
    void SetAutoMode(bool on) { autoMode_ = on; }

    // What the window says of a change it shows where the focus is not, in one message
    // each: the preset and multiplier put back, the slots generated, the generation
    // figures put back, every slot put back, slot k gone down.
    QString PresetResetSaid() const;
    QString GeneratedSaid() const;
    QString GenerationResetSaid() const;
    static QString AllResetSaid();
    QString DownSaid(int k) const;

private:
    static bool ValidSlot(int k) { return k >= 1 && k <= kSlotCount; }
    std::array<int32_t, kSlotCount> slots_{};
    int32_t preset_ = 0;
    int multiplier_ = kMultiplierNone;
    int32_t presetStep_ = 1;
    int32_t hitDice_ = 1;
    int32_t quantity_ = 1;
    bool autoMode_ = false;
};
