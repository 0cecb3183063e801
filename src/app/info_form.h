#pragma once
// The information window: a page of text about the program, editable but shown
// afresh at every opening, and an OK button.
#include "platform/ui/form.h"

#include <QStringList>

class QPlainTextEdit;
class QPushButton;
class TFormPlacement;

class TINFO_FORM : public TForm {
    Q_OBJECT
public:
    explicit TINFO_FORM(QWidget* owner);

    // The text the window opens with, line by line.
    static QStringList InfoLines();

private:
    QPlainTextEdit* INFO_MEMO; // the page of text about the program
    QPushButton* OK_BTN;       // "OK": closes the window
    TFormPlacement* INFO_POS;      // the window's place, in section "INFO_FORM"
};
