#pragma once
// What the dice roller throws: its fixed list of dice, the user-defined die (one value
// for the whole run, whichever window is open) and the weighted total of one throw.
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <cstdint>
#include <optional>

struct DieKind {
    const char* item;    // the caption in the die list
    int32_t sides;       // sides thrown; unused for the true/false coin's word and the user die
    int16_t weightMin;   // the weight range set when the user picks this die
    int16_t weightMax;
};

// Places in the list: the window opens on the 20-sided die.
inline constexpr int kTrueFalseDie = 0;
inline constexpr int kFourSidedDie = 3;
inline constexpr int kSixSidedDie = 4;
inline constexpr int kTwentySidedDie = 8;
inline constexpr int kHundredSidedDie = 9;
inline constexpr int kUserDefinedDie = 10;
inline constexpr int kDieKindCount = 11;

inline constexpr std::array<DieKind, kDieKindCount> kDieTable{{
    {"True/False", 2, 0, 0},
    {"2 Sided", 2, -2, 2},
    {"3 Sided", 3, -3, 3},
    {"4 Sided", 4, -4, 4},
    {"6 Sided", 6, -6, 6},
    {"8 Sided", 8, -8, 8},
    {"10 Sided", 10, -10, 10},
    {"12 Sided", 12, -12, 12},
    {"20 Sided", 20, -20, 20},
    {"100 Sided", 100, -100, 100},
    {"User Defined", 0, -1000, 1000},
}};

static_assert(kDieTable[kFourSidedDie].sides == 4 && kDieTable[kSixSidedDie].sides == 6);
static_assert(kDieTable[kTwentySidedDie].sides == 20 && kDieTable[kHundredSidedDie].sides == 100);

// The caption under the total, which the total is said with.
inline constexpr const char* kTotalCaption = "Total of Current Roll";

// What a throw says, as one message (a second would cut the first short): the total as
// shown, where the throw made one, then what each automatic reset put back.
QString TotalSaid(const QString& shown);
QString WeightResetSaid(int weight);
QString DiceCountResetSaid(int32_t count);
QString RollSaid(const QStringList& parts);

// The user's answer to "Enter Number of Die Sides": leading blanks, one sign, decimal
// or "$" hexadecimal, within -32768..32767; nothing when it is not such a number.
std::optional<int16_t> ParseUserDie(QStringView text);

// Sides thrown for a die of the list (`userDie` for "User Defined").
int32_t SidesOf(int item, int16_t userDie);

// The coin's word for a throw of RollDice(2, 1).
QString TrueFalseWord(int32_t throwResult);

// Count dice of Sides sides plus the weight, added once to the sum.
int32_t WeightedTotal(int32_t sides, int32_t count, int32_t weight);
