#pragma once
// The base of every window. It carries the life cycle the windows are written for:
// FormShow when shown, FormActivate once per opening (not again when a message box
// or another program gives the focus back; also where no window manager activates the
// window; an opening runs from the first show after a hide to the next hide, whatever
// show events the Qt version sends), FormClose exactly once however the
// window is closed, FormDestroy just before it is deleted. Each runs through Guard.
// A window that keeps its place on the screen names its section once (KeepPlacement):
// the form restores the place from the settings file after FormShow and saves it after
// FormDestroy. The opening reads the settings file once, for the place and FormActivate
// together; the settings FormClose writes and the place are saved in one write, after
// FormDestroy (or at the close, for a window without a place).
#include <QDialog>
#include <memory>
#include <vector>

class TFormPlacement;
class FormSettingsSave;
class FormSettingsScope;

class TForm : public QDialog {
    Q_OBJECT
public:
    explicit TForm(QWidget* owner = nullptr);
    ~TForm() override;

    // Shows the window modally; returns when it has been closed.
    int ShowModal();
    bool Activated() const { return activated_; }

protected:
    // The window's place is kept in `section` of the settings file. Returns the
    // placement, which the window owns.
    TFormPlacement* KeepPlacement(const QString& section);
    // Enter on a control that is not a push button does nothing here: a window whose
    // closing loses work (the fight) closes only by its OK button.
    void KeepOpenOnEnter() { enterPressesDefault_ = false; }

    virtual void FormShow() {}
    virtual void FormActivate() {}
    virtual void FormClose() {}
    virtual void FormDestroy() {}

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

public:
    void done(int result) override;

private:
    friend void DestroyForm(TForm* form);
    // FormDestroy and the closing save: what a window does before it is deleted.
    void Finish();
    void RunActivate();
    static std::unique_ptr<FormSettingsSave> BeginSave();
    void CommitSave();
    TFormPlacement* placement_ = nullptr;
    std::unique_ptr<FormSettingsScope> reading_;
    std::unique_ptr<FormSettingsSave> save_;
    bool open_ = false;
    bool activated_ = false;
    bool closed_ = false;
    bool destroyed_ = false;
    // Enter presses the focused push button (icon buttons too); on any other control the
    // default button, unless the window keeps Enter from closing it.
    bool enterPressesDefault_ = true;
};

// How a window ends: its FormDestroy runs, its place and settings are saved, and it is
// deleted. FormDestroy is virtual, so it cannot run from the destructor.
void DestroyForm(TForm* form);

struct TFormDestroyer {
    void operator()(TForm* form) const { DestroyForm(form); }
};
// A window owned by whoever opened it, ended by DestroyForm when the owner lets it go.
template <class T>
using TFormOwner = std::unique_ptr<T, TFormDestroyer>;

// Tab and Shift+Tab go through `order` one after the other.
void ChainTabOrder(const std::vector<QWidget*>& order);

// Opening a tool: create it with its owner, show it modally, destroy it afterwards,
// also when an error ended the showing.
template <class T, class... Args>
void OpenToolWindow(QWidget* owner, Args&&... args);

#include "platform/ui/handler.h"

template <class T, class... Args>
void OpenToolWindow(QWidget* owner, Args&&... args)
{
    TFormOwner<T> form;
    Guard([&] { form.reset(new T(owner, std::forward<Args>(args)...)); });
    if (form)
        form->ShowModal();
}
