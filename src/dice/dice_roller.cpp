/*
 * Parses the user's own die, looks up sides, adds the weight to a throw and builds the texts that
 * are said.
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
    // The at() call throws std::out_of_range for an item outside the list; a negative item becomes
    // a huge size_t and is caught the same way.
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

QString TotalSaid(const QString& shown) { return QString::fromLatin1(kTotalCaption) + u' ' + shown; }

QString WeightResetSaid(int weight) { return QStringLiteral("Weight reset to %1").arg(weight); }

QString DiceCountResetSaid(int32_t count) { return QStringLiteral("Number of dice reset to %1").arg(count); }

QString RollSaid(const QStringList& parts) { return parts.join(QStringLiteral(", ")); }
