#include "npc/ui/npc_form.h"

TNPC_FORM::TNPC_FORM(QWidget* owner, TIniEditor&) : TForm(owner)
{
    setWindowTitle(QStringLiteral("Quorl : NPC Generator"));
}
