#pragma once
// The information window as its tests see it: its controls by their roles.
#include "app/info_form.h"
#include "support/ui/find_control.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QTextBlock>

class InfoWindow {
public:
    explicit InfoWindow(TINFO_FORM* form) : form_(form) {}

    QPlainTextEdit* Memo() const { return FindControl<QPlainTextEdit>(form_, "INFO_MEMO"); }
    QPushButton* OkButton() const { return FindControl<QPushButton>(form_, "OK_BTN"); }

    // The memo's text as it shows it, line by line.
    QStringList MemoLines() const
    {
        QStringList lines;
        for (QTextBlock b = Memo()->document()->firstBlock(); b.isValid(); b = b.next())
            lines << b.text();
        return lines;
    }

private:
    TINFO_FORM* form_;
};
