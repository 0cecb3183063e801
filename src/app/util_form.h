#pragma once
// The utilities window. Its one working tool is the printer set-up, which changes
// the printer every later print job uses.
#include "platform/ui/form.h"

class QFrame;
class QPushButton;
class TFormPlacement;

class TUTIL_FORM : public TForm {
    Q_OBJECT
public:
    explicit TUTIL_FORM(QWidget* owner);

private:
    void BitBtn1Click();

    QFrame* Bevel1;       // the frame around the utilities
    QPushButton* OKBtn;   // "OK": closes the window
    QPushButton* BitBtn1; // "SETUP": the printer set-up
    TFormPlacement* UTIL_POS; // the window's place, in section "UTIL_FORM"
};
