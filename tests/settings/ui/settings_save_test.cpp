// A window's save while another program holds the settings file's lock, and a save
// the file refuses: the window stays responsive, the user is told what was not saved
// and why, and nothing the user set is lost.
#include "dice/dice_roller.h"
#include "dice/ui/dice_form.h"
#include "platform/ui/radio_group.h"
#include "run/run_state.h"
#include "settings/ini_editor.h"
#include "settings/settings_save.h"
#include "support/fixtures.h"
#include "support/permissions.h"
#include "support/ui/dice_window.h"
#include "support/ui/widgets.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QRadioButton>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr int kFourSided = 3, kTwentySided = 8;

// Counts the paints of a window.
class Paints : public QObject {
public:
    explicit Paints(QWidget* w) { w->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        count += e->type() == QEvent::Paint;
        return false;
    }
};

class LockedSettings : public ::testing::Test {
protected:
    TRunState run;
    TempProgramFolder folder;
    ScriptedDialogs dialogs;
    TIniEditor ini;

    void SetUp() override
    {
        folder.Write(QStringLiteral("QUORL.INI"), "; mine\r\n[DICE]\r\nDICE.SIDES=3\r\n");
        ini.SetFileName(QStringLiteral("QUORL.INI"));
        ini.SetFileLocation(TFileLocation::ApplicationPath);
    }

    DiceWindow Open()
    {
        DiceWindow dice(new TDICE_FORM(nullptr, ini, run));
        ShowActive(dice.Form());
        return dice;
    }
    QString Unsaved(const QString& reason) const
    {
        return "Unable to write to " + folder.IniPath() + ": " + reason
            + ".\nNot saved: the settings of DICE and the place of the window DICE_FORM. They are kept and written at "
              "the next save.";
    }
};

// As `flock QUORL.INI sleep 30` does to the opening and the closing of the dice roller.
TEST_F(LockedSettings, ALockHeldByAnotherProgramDelaysOnceAndLosesNothing)
{
    // One wait, not one per entry (the window reads and writes a dozen): with the lock
    // held, an opening and a closing take about one wait longer than with it free. The
    // waits are long beside what a busy machine adds to the work, which is measured, and
    // the bound of a few waits is far short of a dozen.
    constexpr int kSaveWait = 1500, kReadWait = 1000;
    auto waits = std::make_unique<ScopedLockWaits>(kSaveWait, kReadWait);
    QElapsedTimer clock;
    clock.start();
    DiceWindow unlocked = Open();
    const qint64 freeOpening = clock.restart();
    unlocked.Close();
    const qint64 freeClosing = clock.elapsed();
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();

    const QByteArray before = folder.Read(QStringLiteral("QUORL.INI"));
    LockHolder holder(folder.IniPath());
    ASSERT_TRUE(holder.Holding());

    // The opening waits once for the lock, then reads without it.
    clock.restart();
    DiceWindow dice = Open();
    EXPECT_LT(clock.elapsed(), 3 * freeOpening + 4 * kReadWait) << "one wait for the opening, not one per entry";
    EXPECT_EQ(dice.SidesGroup()->ItemIndex(), kFourSided);

    // The user's choice, then the close, while another window goes on painting.
    dice.Select(kTwentySided);
    QWidget other;
    other.resize(100, 100);
    ShowActive(&other);
    Paints paints(&other);
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, &other, [&] { other.update(); });
    ticker.start(20);
    clock.restart();
    dice.Close();
    ticker.stop();
    EXPECT_LT(clock.elapsed(), 3 * freeClosing + 4 * kSaveWait) << "one wait for the save, not one per entry";
    EXPECT_GE(paints.count, 3) << "nothing was painted while the save waited";
    EXPECT_EQ(dialogs.errors, QStringList{Unsaved("QUORL.INI is locked by another program")});
    EXPECT_EQ(folder.Read(QStringLiteral("QUORL.INI")), before);
    // What follows counts no time.
    waits.reset();
    const ScopedLockWaits shortWaits(400, 300);

    // Opened again while the lock is still held: the window has what the user chose.
    dialogs.errors.clear();
    dice = Open();
    EXPECT_EQ(dice.SidesGroup()->ItemIndex(), kTwentySided);
    dice.Close();
    EXPECT_EQ(dialogs.errors.size(), 1);

    // Once the lock is free, the next save writes it all, the foreign bytes kept.
    holder.Release();
    dialogs.errors.clear();
    dice = Open();
    dice.Close();
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    const QByteArray after = folder.Read(QStringLiteral("QUORL.INI"));
    EXPECT_TRUE(after.startsWith("; mine\r\n[DICE]\r\nDICE.SIDES=8\r\n")) << after.toStdString();
    EXPECT_TRUE(after.contains("[DICE_FORM]\r\nPlaceFlags="));
    EXPECT_FALSE(HasPendingSettings(folder.IniPath()));
}

// What is kept when the program ends is written then.
TEST_F(LockedSettings, WhatALockKeptIsWrittenAtTheEndAtTheLatest)
{
    const ScopedLockWaits waits(200, 100);
    {
        LockHolder holder(folder.IniPath() + ".lock");
        ASSERT_TRUE(holder.Holding());
        DiceWindow dice = Open();
        dice.Select(kTwentySided);
        dice.Close();
        EXPECT_EQ(dialogs.errors, QStringList{Unsaved("QUORL.INI is locked by another program")});
        EXPECT_TRUE(HasPendingSettings(folder.IniPath()));
    }
    FlushPendingSettings();
    EXPECT_TRUE(folder.Read(QStringLiteral("QUORL.INI")).contains("DICE.SIDES=8\r\n"));
    EXPECT_FALSE(HasPendingSettings(folder.IniPath()));
}

// A tool's own settings that the file refuses are shown as its place is, with the
// reason, once for the whole close.
TEST_F(LockedSettings, ARefusedSaveSaysWhyAndWhat)
{
    const ScopedPermissions readOnly(folder.IniPath(), ReadOnlyForAll());
    DiceWindow dice = Open();
    dice.Select(kTwentySided);
    dice.Close();
    EXPECT_EQ(dialogs.errors, QStringList{Unsaved("the file is read-only")});
    EXPECT_EQ(folder.Read(QStringLiteral("QUORL.INI")), "; mine\r\n[DICE]\r\nDICE.SIDES=3\r\n");
}


// At the program's end no later save comes: a save refused then says that what it could
// not write is lost, once, and nothing is kept for a save that will not come.
TEST_F(LockedSettings, AtTheEndARefusedSaveSaysTheSettingsAreLost)
{
    const ScopedPermissions readOnly(folder.IniPath(), ReadOnlyForAll());
    DiceWindow dice = Open();
    dice.Select(kTwentySided);
    struct Ending {
        Ending() { SetProgramEnding(true); }
        ~Ending() { SetProgramEnding(false); }
    } ending;
    dice.Close();
    EXPECT_EQ(dialogs.errors,
              QStringList{"Unable to write to " + folder.IniPath()
                          + ": the file is read-only.\nNot saved: the settings of DICE and the place of the window "
                            "DICE_FORM. The program ends without them."});
    EXPECT_FALSE(HasPendingSettings(folder.IniPath())) << "kept for a save that will not come";
    EXPECT_EQ(folder.Read(QStringLiteral("QUORL.INI")), "; mine\r\n[DICE]\r\nDICE.SIDES=3\r\n");
}

} // namespace
