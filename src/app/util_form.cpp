#include "app/util_form.h"

TUTIL_FORM::TUTIL_FORM(QWidget* owner) : TForm(owner)
{
    setWindowTitle(QStringLiteral("Quorl : Utilities"));
}
