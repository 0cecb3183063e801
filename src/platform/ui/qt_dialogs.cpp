#include "platform/ui/qt_dialogs.h"

#include "platform/ui/application.h"
#include "platform/quit_request.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <cstdio>

QWidget* DialogParent()
{
    // A modal dialog comes first, so a box raised from inside it opens over it and not over the
    // window behind.
    if (QWidget* w = QApplication::activeModalWidget())
        return w;
    return QApplication::activeWindow();
}

namespace {

// Messages carry paths, names and printer names from files, typing and the system: they
// are shown as the characters they are, never as markup.
void ShowBox(QMessageBox::Icon icon, const QString& text)
{
    // At a logout no box waits for an answer: what it would say goes to the session's log.
    if (QuitRequested()) {
        std::fprintf(stderr, "quorl: %s\n", text.toLocal8Bit().constData());
        return;
    }
    QMessageBox box(icon, ApplicationTitle(), QString(), QMessageBox::Ok, DialogParent());
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.exec();
    // A box that a logout closed may never have been read: its words go to the log too.
    if (QuitRequested())
        std::fprintf(stderr, "quorl: %s\n", text.toLocal8Bit().constData());
}
} // namespace

void QtDialogs::ShowMessage(const QString& text) { ShowBox(QMessageBox::NoIcon, text); }

void QtDialogs::ShowError(const QString& text) { ShowBox(QMessageBox::Critical, text); }

bool QtDialogs::Ask(const QString& question)
{
    if (QuitRequested())
        return false;
    QMessageBox box(QMessageBox::Question, ApplicationTitle(), QString(), QMessageBox::Yes | QMessageBox::No,
                    DialogParent());
    box.setDefaultButton(QMessageBox::No);
    box.setTextFormat(Qt::PlainText);
    box.setText(question);
    return box.exec() == QMessageBox::Yes;
}

QString QtDialogs::InputBox(const QString& caption, const QString& prompt, const QString& text)
{
    if (QuitRequested())
        return text;
    QInputDialog dialog(DialogParent());
    dialog.setWindowTitle(caption);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setLabelText(prompt);
    dialog.setTextValue(text);
    for (QLabel* label : dialog.findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : text;
}

void QtDialogs::Beep() { QApplication::beep(); }

// QtDialogs::PrinterSetup stands with the dialog it opens (print/ui/printer_setup_dialog.cpp):
// the platform knows nothing of printing.
