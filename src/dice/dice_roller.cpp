/*
 * Turns a chosen die into its sides, and a throw into a word or a weighted total, drawing through
 * RollDice.
 */
#include "dice/dice_roller.h"

#include "dice/dice.h"
#include "platform/errors.h"
#include "platform/number_text.h"

std::optional<int16_t> ParseUserDie(QStringView text) { return ParseInteger16(text); }

int32_t SidesOf(int item, int16_t userDie)
{
    if (item == kUserDefinedDie)
        return userDie;
    // at() throws for an item outside 0..10.
    return kDieTable.at(size_t(item)).sides;
}

QString TrueFalseWord(int32_t throwResult)
{
    return throwResult == 1 ? QStringLiteral("FALSE") : QStringLiteral("TRUE");
}

int32_t WeightedTotal(int32_t sides, int32_t count, int32_t weight)
{
    return CheckedAdd(RollDice(sides, count), weight);
}
