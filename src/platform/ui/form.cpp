#include "platform/ui/form.h"

#include "platform/program_path.h"
#include "platform/ui/form_settings.h"
#include "platform/ui/handler.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QRadioButton>
#include <QShowEvent>
#include <QTimer>

TForm::TForm(QWidget* owner) : QDialog(owner)
{
    // A tool window is a plain window with a close box, not a "?" dialog, and of the
    // window manager's normal kind: some (metacity) never maximize a dialog.
    setWindowFlags((windowFlags() & ~(Qt::WindowType_Mask | Qt::WindowContextHelpButtonHint)) | Qt::Window
                   | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
}

// A save never committed keeps what it gathered for the next one.
TForm::~TForm() = default;

namespace {
FormSettings* formSettings = nullptr;
}

FormSettings* FormSettings::Instance() { return formSettings; }

void FormSettings::SetInstance(FormSettings* settings) { formSettings = settings; }

TFormPlacement* TForm::KeepPlacement(const QString& section)
{
    if (FormSettings* settings = FormSettings::Instance())
        placement_ = settings->MakePlacement(this, section);
    return placement_;
}

int TForm::ShowModal()
{
    int result = QDialog::Rejected;
    // What other programs asked while the window was being made (a screen reader's
    // questions come as posted events) is answered before it shows, as of the window
    // behind: a screen reader that learns of the new window first from its own question
    // takes the control then focused as already told, and never says it. Timers and
    // input wait for the window.
    QCoreApplication::sendPostedEvents();
    Guard([&] { result = exec(); });
    return result;
}

void DestroyForm(TForm* form)
{
    if (!form)
        return;
    form->Finish();
    delete form;
}

void TForm::Finish()
{
    if (!destroyed_) {
        destroyed_ = true;
        Guard([&] { FormDestroy(); });
        if (placement_) {
            if (!save_)
                save_ = BeginSave();
            const std::unique_ptr<FormSettingsScope> joining = save_ ? save_->Join() : nullptr;
            Guard([&] { placement_->SavePlacement(); });
        }
        CommitSave();
    }
}

void TForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // An opening runs from the first show after being hidden to the hide. The window
    // system's own shows (a restore) are none, and neither is show() on a window that
    // is already open, which some Qt versions answer with a second show event.
    if (event->spontaneous() || open_)
        return;
    open_ = true;
    activated_ = false;
    closed_ = false;
    // One read of the settings file serves the place and the activation.
    FormSettings* settings = FormSettings::Instance();
    reading_ = settings ? settings->BeginReading() : nullptr;
    Guard([&] { FormShow(); });
    if (placement_)
        Guard([&] {
            placement_->SetIniFileName(SettingsFilePath());
            placement_->RestorePlacement();
        });
    // Activation normally follows from the window manager; where none comes (no
    // window manager, an offscreen screen) the queued call stands in for it.
    QTimer::singleShot(0, this, [this] { RunActivate(); });
}

void TForm::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    if (!event->spontaneous())
        open_ = false;
}

bool TForm::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        RunActivate();
    return QDialog::event(event);
}

void TForm::RunActivate()
{
    if (activated_ || !isVisible())
        return;
    activated_ = true;
    Guard([&] { FormActivate(); });
    reading_.reset();
}

std::unique_ptr<FormSettingsSave> TForm::BeginSave()
{
    FormSettings* settings = FormSettings::Instance();
    return settings ? settings->BeginSave() : nullptr;
}

void TForm::CommitSave()
{
    if (const std::unique_ptr<FormSettingsSave> save = std::move(save_))
        Guard([&] { save->Commit(); });
}

void TForm::keyPressEvent(QKeyEvent* event)
{
    // Escape does not close a window here: in the middle of a fight it would throw
    // away the whole roster.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (enter && mods == Qt::NoModifier) {
        // A focused push or icon button takes Enter itself, as the platform's buttons
        // did; only a control that is not a push button passes it to the default button.
        auto* button = qobject_cast<QAbstractButton*>(focusWidget());
        if (button && !qobject_cast<QCheckBox*>(button) && !qobject_cast<QRadioButton*>(button)) {
            event->accept();
            if (button->isEnabled())
                button->click();
            return;
        }
        if (!enterPressesDefault_) {
            event->accept();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void TForm::done(int result)
{
    // Closing writes back what activation read; a window closed before its activation
    // came would write its design values over the stored settings.
    if (!activated_ && isVisible())
        RunActivate();
    reading_.reset();
    if (!closed_) {
        closed_ = true;
        if (!save_)
            save_ = BeginSave();
        {
            const std::unique_ptr<FormSettingsScope> joining = save_ ? save_->Join() : nullptr;
            Guard([&] { FormClose(); });
        }
        // Without a place to add, the save is complete.
        if (!placement_)
            CommitSave();
    }
    if (placement_ && isVisible())
        Guard([&] { placement_->NoteShownPlace(); });
    QDialog::done(result);
}

void ChainTabOrder(const std::vector<QWidget*>& order)
{
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}
