#pragma once
// The printer set-up dialog as its tests see it: its controls by their roles, and the
// steps a user takes in it.
#include "print/ui/printer_setup_dialog.h"
#include "support/ui/find_control.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPageSize>
#include <QPushButton>
#include <QStringList>
#include <QTest>

class PrinterSetupWindow {
public:
    explicit PrinterSetupWindow(TPrinterSetupDialog* dialog) : dialog_(dialog) {}

    QComboBox* PrinterBox() const { return FindControl<QComboBox>(dialog_, "PrinterBox"); }
    QLabel* StatusLabel() const { return FindControl<QLabel>(dialog_, "StatusLabel"); }
    QLineEdit* FileBox() const { return FindControl<QLineEdit>(dialog_, "FileBox"); }
    QComboBox* PaperBox() const { return FindControl<QComboBox>(dialog_, "PaperBox"); }
    QLabel* OrientationLabel() const { return FindControl<QLabel>(dialog_, "OrientationLabel"); }
    QPushButton* OkButton() const { return FindControl<QPushButton>(dialog_, "OkButton"); }
    QPushButton* CancelButton() const
    {
        return FindControl<QDialogButtonBox>(dialog_, "Buttons")->button(QDialogButtonBox::Cancel);
    }

    // The printer list's entries as shown.
    QStringList Printers() const
    {
        QStringList out;
        for (int i = 0; i < PrinterBox()->count(); ++i)
            out << PrinterBox()->itemText(i);
        return out;
    }
    // The queue chosen, by its name; empty for the PDF file.
    QString ChosenQueue() const { return PrinterBox()->currentData().toString(); }
    QPageSize::PageSizeId ChosenPaper() const { return PaperBox()->currentData().value<QPageSize>().id(); }

    // Chooses the PDF file, the list's last entry, from the keyboard.
    void ChoosePdf() const
    {
        PrinterBox()->setFocus();
        QTest::keyClick(PrinterBox(), Qt::Key_End);
    }
    void ChooseQueue(const QString& name) const { PrinterBox()->setCurrentIndex(PrinterBox()->findData(name)); }
    // Types `file` over the PDF file's name.
    void TypeFile(const QString& file) const
    {
        FileBox()->setFocus();
        FileBox()->selectAll();
        QTest::keyClicks(FileBox(), file);
    }

    // Waits, as a user would, at most `ms` for the print server's queues; true once
    // they came.
    bool WaitForQueues(int ms) const
    {
        QElapsedTimer t;
        t.start();
        while (dialog_->Listing() && t.elapsed() < ms)
            QTest::qWait(10);
        return !dialog_->Listing();
    }

private:
    TPrinterSetupDialog* dialog_;
};
