/*
 * Drives TForm windows through opening, activation, closing and destruction, and checks which
 * handlers ran, which errors were shown and where a window reappears. Each LoggingForm life-cycle
 * handler adds a word to the shared lifeLog, which tests compare with the expected order.
 * ScriptedDialogs is created before any window or handler so that shown errors can be read back
 * from it. Windows made with new are ended by DestroyForm, whereas OpenToolWindow destroys the one
 * it opens.
 */
#include "platform/errors.h"
#include "platform/ui/form.h"
#include "platform/ui/handler.h"
#include "support/fixtures.h"
#include "support/ui/widgets.h"

#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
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
