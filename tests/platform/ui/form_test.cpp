#include "platform/errors.h"
#include "platform/ui/form.h"
#include "platform/ui/form_settings.h"
#include "platform/ui/handler.h"
#include "support/fixtures.h"
#include "support/ui/widgets.h"

#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>
#include <gtest/gtest.h>

namespace {

// Outlives the windows, so "destroy" can still be read after the form is gone; it keeps entries
// from earlier tests until a test clears it.
QStringList lifeLog;

class LoggingForm : public TForm {
public:
    explicit LoggingForm(QWidget* owner) : TForm(owner)
    {
        resize(200, 120);
        button = new QPushButton(QStringLiteral("Fail"), this);
        button->setGeometry(10, 10, 80, 26);
        // Bind catches what the handler throws; a plain connect would let the RangeError unwind
        // through Qt's signal code, which does not support that.
        Bind(button, &QPushButton::clicked, this, &LoggingForm::FailingClick);
    }
    QPushButton* button;
    bool restRan = false;

protected:
    void FormShow() override { lifeLog << "show"; }
    void FormActivate() override { lifeLog << "activate"; }
    void FormClose() override { lifeLog << "close"; }
    void FormDestroy() override { lifeLog << "destroy"; }

private:
    void FailingClick()
    {
        throw RangeError();
        restRan = true;
    }
};

TEST(Form, LifeCycleRunsEachStepOncePerOpening)
{
    ScriptedDialogs dialogs;
    lifeLog.clear();
    auto* form = new LoggingForm(nullptr);
    ShowActive(form);
    // The focus coming back (after a message box, another program) does not activate again.
    QWidget other;
    // Takes the activation away, so the next call gives the form a second one that must add no
    // second "activate".
    ShowActive(&other);
    ShowActive(form);
    form->close();
    // A second ending of a window already closed: "close" must still appear once.
    form->reject();
    DestroyForm(form);
    EXPECT_EQ(lifeLog, (QStringList{"show", "activate", "close", "destroy"}));
}

TEST(Form, ErrorInAHandlerIsShownAndTheRestOfItDoesNotRun)
{
    ScriptedDialogs dialogs;
    auto* form = new LoggingForm(nullptr);
    ShowActive(form);
    Click(form->button);
    Click(form->button);
    EXPECT_EQ(dialogs.errors, (QStringList{"Range check error", "Range check error"}));
    EXPECT_FALSE(form->restRan);
    EXPECT_TRUE(form->isVisible());
    DestroyForm(form);
}

TEST(Form, SilentAbortIsShownByNoOne)
{
    ScriptedDialogs dialogs;
    Guard([] { throw SilentAbort(QStringLiteral("Unable to retrieve window placement")); });
    // Proves that Guard does report an ordinary exception, so the single entry means the
    // SilentAbort before it added nothing.
    Guard([] { throw std::runtime_error("disk on fire"); });
    EXPECT_EQ(dialogs.errors, (QStringList{"disk on fire"}));
}

TEST(Form, ModalOpeningDestroysTheWindowAfterAnyEnding)
{
    ScriptedDialogs dialogs;
    lifeLog.clear();
    // Set before the opening, because OpenToolWindow returns only after the window has ended.
    QTimer::singleShot(50, [] {
        if (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
    OpenToolWindow<LoggingForm>(nullptr);
    EXPECT_EQ(lifeLog, (QStringList{"show", "activate", "close", "destroy"}));
}

// What waited while a window was being made (a screen reader's question among it) is
// answered before the window shows, as of the window behind it.
TEST(Form, WhatWaitedWhileAWindowWasMadeIsAnsweredBeforeItShows)
{
    ScriptedDialogs dialogs;
    lifeLog.clear();
    QMetaObject::invokeMethod(
        qApp, [] { lifeLog << (QApplication::activeModalWidget() ? "answered when shown" : "answered"); },
        Qt::QueuedConnection);
    WhenModalShown([](QWidget* modal) { modal->close(); });
    OpenToolWindow<LoggingForm>(nullptr);
    EXPECT_EQ(lifeLog, (QStringList{"answered", "show", "activate", "close", "destroy"}));
}

TEST(Form, EscapeDoesNotCloseAWindow)
{
    ScriptedDialogs dialogs;
    lifeLog.clear();
    auto* form = new LoggingForm(nullptr);
    ShowActive(form);
    QTest::keyClick(form, Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
    DestroyForm(form);
}

} // namespace

namespace {
TEST(Form, AWindowClosedBeforeItsActivationCameIsActivatedFirst)
{
    ScriptedDialogs dialogs;
    lifeLog.clear();
    auto* form = new LoggingForm(nullptr);
    form->show(); // the queued activation has not run yet
    form->close();
    DestroyForm(form);
    EXPECT_EQ(lifeLog, (QStringList{"show", "activate", "close", "destroy"}));
}
// A window that names its placement section is put back where it was closed; its own
// FormShow runs first, so a place the window chooses for itself gives way to the stored one.
class PlacedForm : public TForm {
public:
    PlacedForm() : TForm(nullptr) { KeepPlacement(QStringLiteral("PLACED_FORM")); }

protected:
    void FormShow() override { move(40, 50); }
};

TEST(Form, AWindowThatKeepsItsPlacementIsShownWhereItWasClosed)
{
    TempProgramFolder folder;
    ScriptedDialogs dialogs;
    auto* first = new PlacedForm;
    ShowActive(first);
    EXPECT_EQ(first->pos(), QPoint(40, 50)); // nothing stored yet
    // Differs from the 40, 50 of FormShow, so the second window can only have this place from the
    // stored one.
    first->setGeometry(120, 90, 260, 170);
    first->close();
    DestroyForm(first);
    EXPECT_TRUE(folder.Read(QStringLiteral("QUORL.INI")).contains("[PLACED_FORM]"));

    auto* second = new PlacedForm;
    ShowActive(second);
    EXPECT_EQ(second->geometry(), QRect(120, 90, 260, 170));
    second->close();
    DestroyForm(second);
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

class PlacedLoggingForm : public LoggingForm {
public:
    PlacedLoggingForm() : LoggingForm(nullptr) { KeepPlacement(QStringLiteral("PLACED_FORM")); }
};

// The settings file in place for windows, with its reads and the places it applies
// counted.
class CountingFormSettings : public FormSettings {
public:
    CountingFormSettings() : real_(FormSettings::Instance()) { FormSettings::SetInstance(this); }
    ~CountingFormSettings() override { FormSettings::SetInstance(real_); }
    TFormPlacement* MakePlacement(QWidget* owner, const QString& section) override
    {
        placements_.push_back(std::make_unique<Placement>(real_->MakePlacement(owner, section), restores));
        return placements_.back().get();
    }
    std::unique_ptr<FormSettingsScope> BeginReading() override
    {
        ++reads;
        return real_->BeginReading();
    }
    std::unique_ptr<FormSettingsSave> BeginSave() override { return real_->BeginSave(); }
    int reads = 0, restores = 0;

private:
    class Placement : public TFormPlacement {
    public:
        Placement(TFormPlacement* real, int& restores) : real_(real), restores_(restores) {}
        void SetIniFileName(const QString& name) override { real_->SetIniFileName(name); }
        void RestorePlacement() override
        {
            ++restores_;
            real_->RestorePlacement();
        }
        void SavePlacement() override { real_->SavePlacement(); }
        void NoteShownPlace() override { real_->NoteShownPlace(); }

    private:
        TFormPlacement* real_;
        int& restores_;
    };
    FormSettings* real_;
    std::vector<std::unique_ptr<Placement>> placements_;
};

// show() on a window that is already open (a second opener, a restore) is no new
// opening, whatever show events Qt sends for it: the settings are read and the place
// applied once. Hidden and shown again, it opens anew.
TEST(Form, ShowingAnOpenWindowAgainIsNoNewOpening)
{
    const struct {
        const char* how;
        std::function<void(QWidget*)> again;
    } cases[] = {
        {"show()", [](QWidget* w) { w->show(); }},
        {"showNormal()", [](QWidget* w) { w->showNormal(); }},
        {"a show event of Qt's own", [](QWidget* w) {
             QShowEvent shown;
             QCoreApplication::sendEvent(w, &shown);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        TempProgramFolder folder;
        ScriptedDialogs dialogs;
        CountingFormSettings settings;
        lifeLog.clear();
        auto* form = new PlacedLoggingForm;
        ShowActive(form);
        c.again(form);
        ProcessEvents();
        EXPECT_EQ(lifeLog, (QStringList{"show", "activate"}));
        EXPECT_EQ(settings.reads, 1);
        EXPECT_EQ(settings.restores, 1);

        form->hide();
        ShowActive(form);
        EXPECT_EQ(lifeLog, (QStringList{"show", "activate", "show", "activate"}));
        EXPECT_EQ(settings.reads, 2);
        EXPECT_EQ(settings.restores, 2);
        form->close();
        DestroyForm(form);
        EXPECT_EQ(lifeLog, (QStringList{"show", "activate", "show", "activate", "close", "destroy"}));
        EXPECT_TRUE(dialogs.errors.isEmpty());
    }
}

TEST(Form, ALambdaHandlerGetsTheSignalsArgumentsAndItsErrorsAreShown)
{
    ScriptedDialogs dialogs;
    QSpinBox spin;
    QObject context;
    int seen = 0;
    Bind(&spin, &QSpinBox::valueChanged, &context, [&seen](int value) {
        seen = value;
        throw RangeError();
    });
    bool bare = false;
    // Connected second, and Qt calls slots in connection order, so it runs only if the throw above
    // did not stop the signal.
    Bind(&spin, &QSpinBox::valueChanged, &context, [&bare] { bare = true; });
    spin.setValue(7);
    EXPECT_EQ(seen, 7);
    EXPECT_TRUE(bare); // the first handler's error ended only that handler
    EXPECT_EQ(dialogs.errors, (QStringList{"Range check error"}));
}

} // namespace
