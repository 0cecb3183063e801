#include "dice/ui/dice_form.h"

TDICE_FORM::TDICE_FORM(QWidget* owner, TIniEditor&) : TForm(owner)
{
    setWindowTitle(QStringLiteral("Quorl : Dice Roller"));
}
