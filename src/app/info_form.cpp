#include "app/info_form.h"

TINFO_FORM::TINFO_FORM(QWidget* owner) : TForm(owner)
{
    setWindowTitle(QStringLiteral("Quorl : INFO"));
}
