#pragma once
#include "platform/dialogs.h"

class QWidget;

// What a dialog with no parent named opens over: the modal dialog open, else the active window.
QWidget* DialogParent();

// The real dialogs: Qt's message boxes, input dialog and beep, and the printer set-up.
class QtDialogs : public Dialogs {
public:
    void ShowMessage(const QString& text) override;
    void ShowError(const QString& text) override;
    QString InputBox(const QString& caption, const QString& prompt, const QString& text) override;
    void Beep() override;
    bool Ask(const QString& question) override;
    bool PrinterSetup(QPrinter& printer, QWidget* parent) override;
};
