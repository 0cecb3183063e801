#include "support/fixtures.h"

#include <QFile>
#include <gtest/gtest.h>

TempProgramFolder::TempProgramFolder()
    : path_(dir_.path() + QStringLiteral("/quorl"))
{
    EXPECT_TRUE(dir_.isValid());
    ProgramPath::SetInstance(&path_);
}

TempProgramFolder::~TempProgramFolder() { ProgramPath::SetInstance(nullptr); }

QString TempProgramFolder::Folder() const { return dir_.path() + u'/'; }

QString TempProgramFolder::File(const QString& name) const { return Folder() + name; }

QByteArray TempProgramFolder::Read(const QString& name) const
{
    QFile f(File(name));
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

void TempProgramFolder::Write(const QString& name, const QByteArray& bytes) const
{
    QFile f(File(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

ScopedClock::ScopedClock(int hour, int minute, int second, int hundredths, QDate date)
    : clock_(QDateTime(date, QTime(hour, minute, second, hundredths * 10)))
{
    Clock::SetInstance(&clock_);
}

ScopedClock::~ScopedClock() { Clock::SetInstance(nullptr); }

void ScopedClock::Set(int hour, int minute, int second, int hundredths)
{
    clock_.Set(QDateTime(clock_.Now().date(), QTime(hour, minute, second, hundredths * 10)));
}

ScriptedDialogs::ScriptedDialogs() { Dialogs::SetInstance(this); }

ScriptedDialogs::~ScriptedDialogs() { Dialogs::SetInstance(nullptr); }

void ScriptedDialogs::ShowMessage(const QString& text)
{
    messages << text;
    events << QStringLiteral("message:") + text;
}

void ScriptedDialogs::ShowError(const QString& text)
{
    errors << text;
    events << QStringLiteral("error:") + text;
}

QString ScriptedDialogs::InputBox(const QString& caption, const QString& prompt, const QString& text)
{
    inputs.push_back({caption, prompt, text});
    events << QStringLiteral("input:") + caption;
    if (inputAnswers_.empty())
        return text;
    const std::optional<QString> answer = inputAnswers_.front();
    inputAnswers_.pop_front();
    return answer ? *answer : text;
}

void ScriptedDialogs::Beep()
{
    ++beeps;
    events << QStringLiteral("beep");
}

bool ScriptedDialogs::NextPrinterAnswer(QPrinter& printer)
{
    if (printerAnswers_.empty())
        return false;
    auto [confirm, change] = std::move(printerAnswers_.front());
    printerAnswers_.pop_front();
    if (change)
        change(printer);
    return confirm;
}

bool ScriptedDialogs::PrinterSetup(QPrinter& printer, QWidget*)
{
    ++printerSetups;
    setupPrinter = &printer;
    events << QStringLiteral("printersetup");
    return NextPrinterAnswer(printer);
}
