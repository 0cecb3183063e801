#pragma once
// Placeholder until the window is built.
#include "platform/ui/form.h"


class TUTIL_FORM : public TForm {
    Q_OBJECT
public:
    explicit TUTIL_FORM(QWidget* owner);
};
