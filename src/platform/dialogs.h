#pragma once
// The seam for everything that asks or tells the user something: message boxes, the
// one-line input dialog, the beep, the standard error box and the printer set-up dialog.
// The program installs the Qt implementation; tests install a scripted double.
#include <QString>

class QPrinter;
class QWidget;

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A message box with one OK button; returns when the user has closed it.
    virtual void ShowMessage(const QString& text) = 0;
    // The application's standard error box.
    virtual void ShowError(const QString& text) = 0;
    // A question with Yes and No, No the default: true for Yes. Where nobody can be
    // asked, the answer is No.
    virtual bool Ask(const QString& question)
    {
        (void)question;
        return false;
    }
    // The one-line input dialog: the text the user confirmed, or `text` unchanged on cancel.
    virtual QString InputBox(const QString& caption, const QString& prompt, const QString& text) = 0;
    // The system's default warning beep.
    virtual void Beep() = 0;
    // The printer set-up dialog on `printer`: true when the user confirmed. It may change
    // `printer` also before a cancel, so it is handed a copy (RunPrinterSetup) that
    // becomes the current printer only when confirmed.
    virtual bool PrinterSetup(QPrinter& printer, QWidget* parent) = 0;

    static Dialogs& Instance();
    static void SetInstance(Dialogs* dialogs); // nullptr restores the default
};

// The default before a GUI installs its own: messages go to standard error and
// every question is answered as if cancelled.
class ConsoleDialogs : public Dialogs {
public:
    void ShowMessage(const QString& text) override;
    void ShowError(const QString& text) override;
    QString InputBox(const QString& caption, const QString& prompt, const QString& text) override;
    void Beep() override {}
    bool PrinterSetup(QPrinter&, QWidget*) override { return false; }
};
