/*
 * Test fixtures that change process-wide state in their constructors and put it back in their
 * destructors. The XDG variables and the lock waits return to their saved values, so nested
 * objects undo in reverse order; the Clock, Dialogs and ProgramPath instances go back to null, so
 * objects of those kinds must not be nested. LockHolder works through a forked child instead,
 * which keeps the lock until it is killed. ScriptedDialogs takes its answers from queues in the
 * order the test filled them, and logs calls as they come.
 */
#include "support/fixtures.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// An unset variable comes back as std::nullopt, apart from one set to an empty value, so that
// Restore can unset the first and set the second again.
std::optional<QByteArray> Swap(const char* name, const QByteArray& value)
{
    std::optional<QByteArray> old;
    if (qEnvironmentVariableIsSet(name))
        old = qgetenv(name);
    qputenv(name, value);
    return old;
}

void Restore(const char* name, const std::optional<QByteArray>& old)
{
    if (old)
        qputenv(name, *old);
    else
        qunsetenv(name);
}

} // namespace

ScopedLockWaits::ScopedLockWaits(int saveMs, int readMs) : old_(SharedFileLockWaits())
{
    SharedFileLockWaits() = LockWaits{saveMs, readMs};
}

ScopedLockWaits::~ScopedLockWaits() { SharedFileLockWaits() = old_; }

LockHolder::LockHolder(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    int ready[2];
    if (pipe(ready) != 0)
        return;
    const pid_t child = fork();
    if (child == 0) {
        const int fd = ::open(native.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
        const char held = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
        (void)!::write(ready[1], &held, 1);
        // The child never returns into the test's code: it holds the descriptor, and with it the
        // lock, until SIGKILL ends it.
        for (;;)
            pause();
    }
    ::close(ready[1]);
    // The parent's write end is closed by now, so a child that dies early gives end of file here,
    // not an endless wait. The read also holds the constructor back until flock() has returned in
    // the child.
    char held = 'n';
    const bool told = child > 0 && ::read(ready[0], &held, 1) == 1;
    ::close(ready[0]);
    pid_ = child;
    if (!told || held != 'y')
        Release();
    EXPECT_TRUE(Holding()) << "no process could hold the lock on " << path.toStdString();
}

LockHolder::~LockHolder() { Release(); }

void LockHolder::Release()
{
    // waitpid() reaps the child and makes sure its descriptors are closed, so its lock is gone on
    // return. With pid_ at -1 nothing is killed, which lets the destructor run after an explicit
    // Release().
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
}

TempUserFolders::TempUserFolders()
{
    EXPECT_TRUE(dir_.isValid());
    oldConfig_ = Swap("XDG_CONFIG_HOME", QFile::encodeName(dir_.filePath(QStringLiteral("config"))));
    oldData_ = Swap("XDG_DATA_HOME", QFile::encodeName(dir_.filePath(QStringLiteral("data"))));
    oldState_ = Swap("XDG_STATE_HOME", QFile::encodeName(dir_.filePath(QStringLiteral("state"))));
    // Made, and open to all: a test that writes as a user without privileges keeps its
    // journal there too.
    EXPECT_TRUE(QDir().mkpath(StateFolder()));
    // QTemporaryDir opens its folder to the owner alone, so the two parents need the bits as well:
    // another user must pass through them to reach the state folder.
    for (const QString& level : {dir_.path(), dir_.filePath(QStringLiteral("state")), StateFolder()})
        QFile::setPermissions(level, QFileDevice::Permissions(0x7777));
}

TempUserFolders::~TempUserFolders()
{
    Restore("XDG_CONFIG_HOME", oldConfig_);
    Restore("XDG_DATA_HOME", oldData_);
    Restore("XDG_STATE_HOME", oldState_);
}

QString TempUserFolders::SettingsFolder() const { return dir_.filePath(QStringLiteral("config/quorl/")); }

QString TempUserFolders::DataFolder() const { return dir_.filePath(QStringLiteral("data/quorl/")); }

QString TempUserFolders::StateFolder() const { return dir_.filePath(QStringLiteral("state/quorl/")); }

void TempUserFolders::WriteData(const QString& name, const QByteArray& bytes) const
{
    // A failed ASSERT returns from this function, not from the test, which goes on without the
    // file.
    ASSERT_TRUE(QDir().mkpath(DataFolder()));
    QFile f(DataFolder() + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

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
    // Keeps the date the clock stands at. QTime takes milliseconds: 25 hundredths become 250.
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
    // A scripted Cancel gives back the text the box opened with, the same result as an empty
    // script.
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
    // Taken off the queue before change runs, and change runs before a cancel too.
    auto [confirm, change] = std::move(printerAnswers_.front());
    printerAnswers_.pop_front();
    if (change)
        change(printer);
    return confirm;
}

bool ScriptedDialogs::Ask(const QString& question)
{
    questions << question;
    events << QStringLiteral("ask:") + question;
    if (questionAnswers_.empty())
        return false;
    const bool yes = questionAnswers_.front();
    questionAnswers_.pop_front();
    return yes;
}

bool ScriptedDialogs::PrinterSetup(QPrinter& printer, QWidget*)
{
    ++printerSetups;
    setupPrinter = &printer;
    events << QStringLiteral("printersetup");
    return NextPrinterAnswer(printer);
}
