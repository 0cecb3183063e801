#include "platform/ui/qt_dialogs.h"

#include "platform/ui/application.h"
#include "platform/ui/printer_setup_dialog.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace {
QWidget* DialogParent()
{
    if (QWidget* w = QApplication::activeModalWidget())
        return w;
    return QApplication::activeWindow();
}
} // namespace

void QtDialogs::ShowMessage(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), text, QMessageBox::Ok, DialogParent());
    box.exec();
}

void QtDialogs::ShowError(const QString& text)
{
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), text, QMessageBox::Ok, DialogParent());
    box.exec();
}

QString QtDialogs::InputBox(const QString& caption, const QString& prompt, const QString& text)
{
    bool ok = false;
    const QString answer = QInputDialog::getText(DialogParent(), caption, prompt, QLineEdit::Normal, text, &ok);
    return ok ? answer : text;
}

void QtDialogs::Beep() { QApplication::beep(); }

bool QtDialogs::PrinterSetup(QPrinter& printer, QWidget* parent)
{
    TPrinterSetupDialog dialog(printer, parent ? parent : DialogParent());
    return dialog.exec() == QDialog::Accepted;
}
