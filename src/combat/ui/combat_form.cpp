#include "combat/ui/combat_form.h"

TCOMBAT_FORM::TCOMBAT_FORM(QWidget* owner, TIniEditor&) : TForm(owner)
{
    setWindowTitle(QStringLiteral("Quorl : Combat"));
}
