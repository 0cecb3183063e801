#include "dice/dice_roller.h"

#include "dice/dice.h"
#include "platform/errors.h"
#include "platform/number_text.h"

namespace {
// Lives for the whole run: the next opening of the roller starts from it until the
// settings file is read again.
int16_t userDie = 20;
} // namespace

int16_t UserDie() { return userDie; }

void SetUserDie(int16_t sides) { userDie = sides; }

std::optional<int16_t> ParseUserDie(QStringView text) { return ParseInteger16(text); }

int32_t SidesOf(int item)
{
    if (item == kUserDefinedDie)
        return userDie;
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
