// An error escaping any kind of handler is shown and the program goes on.
#include "platform/errors.h"
#include "platform/ui/form.h"
#include "support/fixtures.h"
#include "support/ui/widgets.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

enum class FailIn { Show, Activate, Close, Destroy };

// Throws in the one handler chosen by the test and logs the name of each handler that gets
// through. Failing in Close, for example, gives show, activate, destroy: the missing name is the
// failed step, and the others prove that the life cycle went on.
class FailingForm : public TForm {
public:
    FailingForm(QWidget* owner, FailIn where, QStringList& log) : TForm(owner), where_(where), log_(log) { resize(120, 80); }

protected:
    void FormShow() override { Step(FailIn::Show, "show"); }
    void FormActivate() override { Step(FailIn::Activate, "activate"); }
    void FormClose() override { Step(FailIn::Close, "close"); }
    void FormDestroy() override { Step(FailIn::Destroy, "destroy"); }

private:
    void Step(FailIn step, const char* name)
    {
        if (step == where_)
            throw OverflowError();
        log_ << QString::fromLatin1(name);
    }
    FailIn where_;
    // A reference, so the caller's list must outlive the window, whose FormDestroy still writes to
    // it.
    QStringList& log_;
};

TEST(HandlerFaults, EveryLifeCycleHandlerMayFailWithoutStoppingTheOthers)
{
    const std::vector<std::pair<FailIn, QStringList>> cases{
        {FailIn::Show, {"activate", "close", "destroy"}},
        {FailIn::Activate, {"show", "close", "destroy"}},
        {FailIn::Close, {"show", "activate", "destroy"}},
        {FailIn::Destroy, {"show", "activate", "close"}},
    };
    for (const auto& [where, expected] : cases) {
        ScriptedDialogs dialogs;
        QStringList log;
        // Queued before the modal opening, which blocks until this closes the window; the delay
        // leaves time for the activation step.
        QTimer::singleShot(50, [] {
            if (QWidget* w = QApplication::activeModalWidget())
                w->close();
        });
        OpenToolWindow<FailingForm>(nullptr, where, log);
        EXPECT_EQ(log, expected);
        EXPECT_EQ(dialogs.errors, QStringList{"Integer overflow"});
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// A widget whose raw event handlers throw: the application object is the net.
class Grumpy : public QWidget {
protected:
    // Only the press throws, so one click, a press and a release, adds one error.
    void mousePressEvent(QMouseEvent*) override { throw RangeError(); }
    void keyPressEvent(QKeyEvent*) override { throw QuorlError("Unable to write to /nowhere/QUORL.INI"); }
    void timerEvent(QTimerEvent*) override { throw std::runtime_error("tick failed"); }
};

TEST(HandlerFaults, RawEventHandlersThatThrowAreCaughtByTheApplication)
{
    ScriptedDialogs dialogs;
    Grumpy w;
    w.resize(100, 100);
    ShowActive(&w);
    QTest::mouseClick(&w, Qt::LeftButton);
    w.setFocus();
    QTest::keyClick(&w, Qt::Key_A);
    // Until it has ticked: a loaded machine may not run the loop within a set time.
    const int timer = w.startTimer(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialogs.errors.size() >= 3; }, 10000));
    w.killTimer(timer);
    ASSERT_GE(dialogs.errors.size(), 3);
    EXPECT_EQ(dialogs.errors[0], QStringLiteral("Range check error"));
    EXPECT_EQ(dialogs.errors[1], QStringLiteral("Unable to write to /nowhere/QUORL.INI"));
    EXPECT_EQ(dialogs.errors[2], QStringLiteral("tick failed"));
    EXPECT_TRUE(w.isVisible());
    // The event loop still runs.
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    ProcessEvents();
    EXPECT_TRUE(ran);
}

} // namespace
