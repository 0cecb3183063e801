// Every kind of error (the checked arithmetic's, a text, a silent abort, the library's,
// one that is no exception at all) thrown in a life-cycle handler of a tool window, or
// in its constructor, is shown as its kind is shown and ends only that handler: the
// later steps still run, the window is destroyed, and the next opening works.
#include "platform/errors.h"
#include "platform/ui/form.h"
#include "support/fixtures.h"
#include "support/ui/widgets.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <new>

namespace {

enum class Step { None, Construct, Show, Activate, Close, Destroy };
enum class Kind { Range, Overflow, Text, Silent, Alloc, NotAnException };

[[noreturn]] void Throw(Kind kind)
{
    switch (kind) {
    case Kind::Range:
        throw RangeError();
    case Kind::Overflow:
        throw OverflowError();
    case Kind::Text:
        throw QuorlError(QStringLiteral("Unable to write to /nowhere/QUORL.INI"));
    case Kind::Silent:
        throw SilentAbort(QStringLiteral("Unable to retrieve window placement"));
    case Kind::Alloc:
        throw std::bad_alloc();
    case Kind::NotAnException:
        throw 42;
    }
    throw 0;
}

QStringList lifeLog;

class FailingForm : public TForm {
public:
    FailingForm(QWidget* owner, Step step, Kind kind) : TForm(owner), step_(step), kind_(kind)
    {
        resize(200, 120);
        Run("construct", Step::Construct);
    }

protected:
    void FormShow() override { Run("show", Step::Show); }
    void FormActivate() override { Run("activate", Step::Activate); }
    void FormClose() override { Run("close", Step::Close); }
    void FormDestroy() override { Run("destroy", Step::Destroy); }

private:
    void Run(const char* name, Step step)
    {
        lifeLog << QString::fromLatin1(name);
        if (step == step_)
            Throw(kind_);
        lifeLog << QString::fromLatin1(name) + QStringLiteral(" done");
    }
    Step step_;
    Kind kind_;
};

// Closes the modal window once it has been activated, as a user would close it.
void CloseWhenActivated()
{
    QTimer::singleShot(0, [] {
        auto* form = qobject_cast<TForm*>(QApplication::activeModalWidget());
        if (form && form->Activated())
            form->close();
        else
            CloseWhenActivated();
    });
}

// Every window of this kind is gone (others may linger from earlier tests).
bool NoFailingFormLeft()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (dynamic_cast<FailingForm*>(w))
            return false;
    return true;
}

struct Case {
    Step step;
    Kind kind;
    QStringList errors;
};

QString Name(Step s)
{
    const char* names[] = {"none", "construct", "show", "activate", "close", "destroy"};
    return QString::fromLatin1(names[int(s)]);
}

TEST(FormFaults, AnErrorInAnyLifeCycleHandlerEndsOnlyThatHandler)
{
    const QStringList range{"Range check error"};
    const Case cases[] = {
        {Step::Show, Kind::Range, range},
        {Step::Activate, Kind::Overflow, {"Integer overflow"}},
        {Step::Close, Kind::Text, {"Unable to write to /nowhere/QUORL.INI"}},
        {Step::Destroy, Kind::Silent, {}},
        {Step::Show, Kind::Alloc, {"std::bad_alloc"}},
        {Step::Activate, Kind::NotAnException, {"Unknown error"}},
        {Step::Close, Kind::Silent, {}},
        {Step::Destroy, Kind::Range, range},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.step).toStdString() + " throws kind " + std::to_string(int(c.kind)));
        ScriptedDialogs dialogs;
        lifeLog.clear();
        CloseWhenActivated();
        OpenToolWindow<FailingForm>(nullptr, c.step, c.kind);

        QStringList expected;
        for (Step s : {Step::Construct, Step::Show, Step::Activate, Step::Close, Step::Destroy}) {
            expected << Name(s);
            if (s != c.step)
                expected << Name(s) + QStringLiteral(" done");
        }
        EXPECT_EQ(lifeLog, expected);
        EXPECT_EQ(dialogs.errors, c.errors);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(NoFailingFormLeft());
    }
}

TEST(FormFaults, AnErrorInTheConstructorOpensNoWindowAndTheNextOpeningWorks)
{
    ScriptedDialogs dialogs;
    lifeLog.clear();
    OpenToolWindow<FailingForm>(nullptr, Step::Construct, Kind::Range);
    EXPECT_EQ(lifeLog, QStringList{"construct"});
    EXPECT_EQ(dialogs.errors, QStringList{"Range check error"});
    EXPECT_TRUE(NoFailingFormLeft());

    lifeLog.clear();
    CloseWhenActivated();
    OpenToolWindow<FailingForm>(nullptr, Step::None, Kind::Range);
    EXPECT_EQ(lifeLog, (QStringList{"construct", "construct done", "show", "show done", "activate",
                                    "activate done", "close", "close done", "destroy", "destroy done"}));
    EXPECT_EQ(dialogs.errors, QStringList{"Range check error"});
}

} // namespace
