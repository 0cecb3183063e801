#pragma once
// Placeholder until the window is built.
#include "platform/ui/form.h"


class TINFO_FORM : public TForm {
    Q_OBJECT
public:
    explicit TINFO_FORM(QWidget* owner);
};
