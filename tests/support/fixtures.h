#pragma once
// Shared test fixtures: a temporary program folder, a fixed clock and a scripted
// dialogs double. Each swaps a seam for the life of the object and restores it.
#include "doubles/fixed_clock.h"
#include "doubles/fixed_program_path.h"
#include "doubles/fixed_system_figures.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/program_path.h"
#include "platform/system_figures.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include "platform/shared_file.h"

#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <optional>
#include <vector>
#include <memory>

// Shortens the waits for the settings file's locks for the life of the object.
class ScopedLockWaits {
public:
    ScopedLockWaits(int saveMs, int readMs);
    ~ScopedLockWaits();
    ScopedLockWaits(const ScopedLockWaits&) = delete;
    ScopedLockWaits& operator=(const ScopedLockWaits&) = delete;

private:
    LockWaits old_;
};

// Another process that holds an exclusive flock() on `path` (made when missing) for
// the life of the object, as `flock <path> sleep 30` does.
class LockHolder {
public:
    explicit LockHolder(const QString& path);
    ~LockHolder();
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    bool Holding() const { return pid_ > 0; }
    void Release();

private:
    int pid_ = -1;
};

// Points the user's own folders (XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_STATE_HOME) at a
// fresh temporary place for the life of the object, so that nothing of the machine's
// user leaks into a test. The quorl subfolders are not made, but for the state folder,
// which every user may write (the journal of writes in place).
class TempUserFolders {
public:
    TempUserFolders();
    ~TempUserFolders();
    TempUserFolders(const TempUserFolders&) = delete;
    TempUserFolders& operator=(const TempUserFolders&) = delete;

    // What UserSettingsFolder() and UserDataFolder() give, ending with "/".
    QString SettingsFolder() const;
    QString DataFolder() const;
    QString StateFolder() const;
    // Writes a file into the user's data folder, making it where missing.
    void WriteData(const QString& name, const QByteArray& bytes) const;

private:
    QTemporaryDir dir_;
    std::optional<QByteArray> oldConfig_, oldData_, oldState_;
};

// The program "runs" from a fresh temporary folder: its settings file and name files
// are looked for there, and the user's own folders are fresh and empty.
class TempProgramFolder {
public:
    TempProgramFolder();
    ~TempProgramFolder();
    TempProgramFolder(const TempProgramFolder&) = delete;
    TempProgramFolder& operator=(const TempProgramFolder&) = delete;

    const TempUserFolders& User() const { return user_; }

    // The folder, ending with "/".
    QString Folder() const;
    // Full path of a file in the folder.
    QString File(const QString& name) const;
    QString IniPath() const { return File(QStringLiteral("QUORL.INI")); }
    QByteArray Read(const QString& name) const;
    void Write(const QString& name, const QByteArray& bytes) const;

private:
    TempUserFolders user_;
    QTemporaryDir dir_;
    FixedProgramPath path_;
};

// Fixes the clock at a moment of today's date (or of `date`).
class ScopedClock {
public:
    ScopedClock(int hour, int minute, int second, int hundredths,
                QDate date = QDate(2026, 12, 22));
    ~ScopedClock();
    FixedClock& clock() { return clock_; }
    void Set(int hour, int minute, int second, int hundredths);

private:
    FixedClock clock_;
};

// Fixes the system figures (lock keys, resources, versions, ...) for the life of
// the object; set the public fields of FixedSystemFigures.
class ScopedSystemFigures : public FixedSystemFigures {
public:
    ScopedSystemFigures() { SystemFigures::SetInstance(this); }
    ~ScopedSystemFigures() override { SystemFigures::SetInstance(nullptr); }
    ScopedSystemFigures(const ScopedSystemFigures&) = delete;
    ScopedSystemFigures& operator=(const ScopedSystemFigures&) = delete;
};

// Records everything shown and answers from a script. An input box with no scripted
// answer is cancelled; a printer dialog with none is cancelled too.
class ScriptedDialogs : public Dialogs {
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    void ShowMessage(const QString& text) override;
    void ShowError(const QString& text) override;
    QString InputBox(const QString& caption, const QString& prompt, const QString& text) override;
    void Beep() override;
    bool PrinterSetup(QPrinter& printer, QWidget* parent) override;
    // Answered from AnswerQuestion's script; No when the script is empty.
    bool Ask(const QString& question) override;

    struct Input {
        QString caption, prompt, text;
    };
    // What was shown, in order.
    QStringList messages;
    QStringList errors;
    std::vector<Input> inputs;
    int beeps = 0;
    int printerSetups = 0;
    QStringList questions;
    // The printer the last set-up dialog was handed.
    const QPrinter* setupPrinter = nullptr;
    // Every event in one list, to check order across kinds ("message:...", "error:...",
    // "input:...", "beep").
    QStringList events;

    // Next answers. An input answer of std::nullopt means Cancel.
    void AnswerInput(const QString& answer) { inputAnswers_.push_back(answer); }
    void CancelInput() { inputAnswers_.push_back(std::nullopt); }
    void AnswerQuestion(bool yes) { questionAnswers_.push_back(yes); }
    // A printer dialog answer: `change` alters the printer it was handed, as the user's
    // picks in the real dialog do before either button, then confirm or cancel.
    using PrinterChange = std::function<void(QPrinter&)>;
    void AnswerPrinterDialog(bool confirm, PrinterChange change = {})
    {
        printerAnswers_.push_back({confirm, std::move(change)});
    }

private:
    std::deque<std::optional<QString>> inputAnswers_;
    std::deque<bool> questionAnswers_;
    std::deque<std::pair<bool, PrinterChange>> printerAnswers_;
    bool NextPrinterAnswer(QPrinter& printer);
};
