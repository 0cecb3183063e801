#pragma once
// Rolling one character: the record it fills and the choices that steer it.
#include "npc/rules.h"

#include <QString>
#include <cstdint>

inline constexpr int RecordNameLength = 255;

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

// The inputs of a roll, as the generator window's controls stand: each *Auto flag
// draws its value, a clear flag takes the Manual* value.
struct TNpcChoices {
    bool RaceAuto = false;
    bool ClassAuto = false;
    bool LevelAuto = false;
    bool SexAuto = false;
    bool AlignAuto = false;
    bool HpAuto = false;
    bool AcAuto = false;
    bool GoldAuto = false;
    bool NameAuto = false;
    // An automatic level is drawn uniformly from FromLevel..ToLevel.
    bool RangeOn = false;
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

// The same into the program's one character.
void RollCharacter(const TNpcChoices& choices);

// The program's one character, alive for the whole run; all zero (and an empty name)
// until the first roll.
TNpcRecord& CurrentCharacter();
