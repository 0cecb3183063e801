/*
 * Runs the main window through its whole life in a temporary program folder: open it, click its
 * buttons, close it, then read the settings it left behind. The fixture supplies a fixed clock,
 * recorded error dialogs and a run state that the window fills from the settings file when it
 * opens. Closing and destroying the window comes before the checks on the saved file, because the
 * window writes back what it holds in memory. Tools open as modal windows that block the click, so
 * a timer set beforehand has to close them.
 */
#include "app/dm_form.h"
#include "app/panel_clock.h"
#include "dice/dice.h"
#include "run/run_state.h"
#include "support/fixtures.h"
#include "support/ui/main_window.h"
#include "support/ui/widgets.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The settings file as (section, key=value) lines in file order, blank lines dropped.
QStringList IniLines(const QByteArray& bytes)
{
    // Trimming also removes a carriage return, so files with either kind of line ending give the
    // same list.
    QStringList out;
    for (const QByteArray& raw : bytes.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (!line.isEmpty())
            out << line;
    }
    return out;
}

// Every test gets its own folder, dialogs, clock and run state. A form uses them, so it has to be
// destroyed before the test body ends.
class MainWindow : public ::testing::Test {
protected:
    // The date and time text in the settings file is compared literally, so it must not depend on
    // the locale of the machine.
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    // A second call within one test opens a new form on the same run state and the same folder, as
    // a later start would find them.
    TDM_FORM* Open()
    {
        auto* form = new TDM_FORM(run);
        ShowActive(form);
        return form;
    }
    // The form pointer must not be used after this call.
    void CloseAndDestroy(TDM_FORM* form)
    {
        MainWindowPage(form).Close();
        EXPECT_FALSE(form->isVisible());
        DestroyForm(form);
    }

    // Members are destroyed in reverse order, so the folder, declared first, outlives the other
    // three.
    TempProgramFolder folder;
    ScriptedDialogs dialogs;
    ScopedClock clock{13, 45, 30, 25};
    TRunState run;
};

TEST_F(MainWindow, FirstRunWritesLastRunPrinterAndPlacementInThatOrder)
{
    // A known seed beforehand shows that the value checked below was set by opening the window.
    SetSeed(0);
    TDM_FORM* form = Open();
    // Each clock value fills one byte: 30, 25, 13 and 45 are 1E, 19, 0D and 2D in hexadecimal,
    // which gives 0x1E190D2D.
    EXPECT_EQ(Seed(), (30u << 24) | (25u << 16) | (13u << 8) | 45u);
    EXPECT_EQ(run.printerFontName, QStringLiteral("ARIEL"));
    EXPECT_EQ(form->PrinterFontSize(), 10);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Quorl for Windows 1.2"));
    CloseAndDestroy(form);

    const QStringList lines = IniLines(folder.Read(QStringLiteral("QUORL.INI")));
    // Two lines for [MAIN], three for [PRINTER], and the [DM_FORM] heading with its ten keys: 16
    // in all.
    ASSERT_EQ(lines.size(), 2 + 3 + 11) << lines.join(u'|').toStdString();
    EXPECT_EQ(lines.mid(0, 6), (QStringList{"[MAIN]", "LASTRUN=12/22/26 1:45:30 PM", "[PRINTER]", "FONT.NAME=ARIEL",
                                            "FONT.SIZE=10", "[DM_FORM]"}));
    const QStringList keys{"PlaceFlags", "PlaceShowCmd", "PlaceMinPosX", "PlaceMinPosY", "PlaceMaxPosX",
                           "PlaceMaxPosY", "PlaceNormPosL", "PlaceNormPosT", "PlaceNormPosR", "PlaceNormPosB"};
    // The first six lines are indexes 0 to 5, so key i stands at 6 + i. Only the names are
    // compared, as the numbers depend on where the window was placed.
    for (int i = 0; i < keys.size(); ++i)
        EXPECT_TRUE(lines[6 + i].startsWith(keys[i] + u'=')) << lines[6 + i].toStdString();
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(MainWindow, FontSizeOutsideSixteenBitsIsShownAndWrittenBackAsZero)
{
    folder.Write(QStringLiteral("QUORL.INI"), "[PRINTER]\nFONT.NAME=Courier\nFONT.SIZE=99999\n");
    TDM_FORM* form = Open();
    // 99999 does not fit in sixteen bits. The error is shown once, the window still opens, and the
    // font name from the same section is kept.
    EXPECT_EQ(dialogs.errors, QStringList{"Range check error"});
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(run.printerFontName, QStringLiteral("Courier"));
    EXPECT_EQ(form->PrinterFontSize(), 0);
    CloseAndDestroy(form);
    EXPECT_TRUE(folder.Read(QStringLiteral("QUORL.INI")).contains("FONT.SIZE=0"));

    // The recorder keeps its errors across openings, so it is emptied first. The zero written back
    // is in range, and the second start reports nothing.
    dialogs.errors.clear();
    form = Open();
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_EQ(form->PrinterFontSize(), 0);
    CloseAndDestroy(form);
}

TEST_F(MainWindow, ANameEditedWhileRunningIsOverwrittenByTheOneReadAtStart)
{
    folder.Write(QStringLiteral("QUORL.INI"), "[PRINTER]\nFONT.NAME=Garamond\n");
    TDM_FORM* form = Open();
    // Replaces the file behind the open window. On closing, the name held in memory wins over
    // Courier, and the time stamp is written anew over "never".
    folder.Write(QStringLiteral("QUORL.INI"), "[PRINTER]\nFONT.NAME=Courier\n[MAIN]\nLASTRUN=never\n");
    CloseAndDestroy(form);
    const QByteArray ini = folder.Read(QStringLiteral("QUORL.INI"));
    EXPECT_TRUE(ini.contains("FONT.NAME=Garamond"));
    EXPECT_TRUE(ini.contains("LASTRUN=12/22/26 1:45:30 PM"));
}

// A program folder the user cannot write to (here one that is not there, which even
// root cannot write to): every setting and every place goes to the user's own file, is
// read back from there, and nothing is written beside the program.
TEST_F(MainWindow, WithAClosedProgramFolderEverythingIsKeptInTheUsersFolder)
{
    FixedProgramPath closed(folder.File(QStringLiteral("closed/quorl")));
    ProgramPath::SetInstance(&closed);
    const QString userFile = folder.User().SettingsFolder() + QStringLiteral("QUORL.INI");
    ASSERT_TRUE(QDir().mkpath(folder.User().SettingsFolder()));
    {
        // The block ends the life of the QFile, which flushes and closes it before the window
        // reads the same file.
        QFile f(userFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[PRINTER]\nFONT.NAME=Courier\n");
    }

    TDM_FORM* form = Open();
    const MainWindowPage window(form);
    EXPECT_EQ(run.printerFontName, QStringLiteral("Courier"));
    // The click does not return while the dice window is open, so the timer is set first and fires
    // inside that window's own event loop.
    QTimer::singleShot(50, [] {
        if (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
    Click(window.DiceButton());
    CloseAndDestroy(form);
    // The installed path object is a local of this test and must not stay in use once it has gone.
    ProgramPath::SetInstance(nullptr);

    QFile f(userFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = IniLines(f.readAll());
    // Courier was only ever in the user's file, so finding it here shows that it was both read
    // from and written back to that place.
    for (const char* line : {"[MAIN]", "[PRINTER]", "FONT.NAME=Courier", "[DICE]", "[DICE_FORM]", "[DM_FORM]"})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line << ": " << lines.join(u'|').toStdString();
    // Saving must neither create the missing folder nor fall back to a settings file in the folder
    // above it.
    EXPECT_FALSE(QFileInfo::exists(folder.File(QStringLiteral("closed"))));
    EXPECT_FALSE(QFileInfo::exists(folder.IniPath()));
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'|').toStdString();
}

TEST_F(MainWindow, PlaceholderButtonsDoNothingAndSaySo)
{
    TDM_FORM* form = Open();
    const MainWindowPage window(form);
    for (QPushButton* b : {window.RoomButton(), window.ReferenceButton()}) {
        EXPECT_EQ(b->toolTip(), QStringLiteral("Still Under Development"));
        Click(b);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(dialogs.errors.isEmpty());
    CloseAndDestroy(form);
}

TEST_F(MainWindow, EachToolButtonOpensItsWindowModallyWithoutReseeding)
{
    TDM_FORM* form = Open();
    const MainWindowPage window(form);
    const uint32_t seedAfterStart = Seed();
    // Moves the clock on, so that a tool window seeding from it again would change the seed and be
    // caught by the comparison after the loop.
    clock.Set(20, 1, 2, 3);
    const std::vector<std::pair<QAbstractButton*, QString>> buttons{
        {window.CombatButton(), "TCOMBAT_FORM"}, {window.CombatIcon(), "TCOMBAT_FORM"},
        {window.NpcButton(), "TNPC_FORM"},       {window.NpcIcon(), "TNPC_FORM"},
        {window.DiceButton(), "TDICE_FORM"},     {window.DiceIcon(), "TDICE_FORM"},
        {window.InfoIcon(), "TINFO_FORM"},       {window.UtilitiesButton(), "TUTIL_FORM"},
    };
    for (const auto& [button, className] : buttons) {
        // Stays empty if no modal window appears, and the comparison with the class name then
        // fails.
        QString opened;
        QTimer::singleShot(50, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                opened = QString::fromLatin1(w->metaObject()->className());
                w->close();
            }
        });
        Click(button);
        EXPECT_EQ(opened, className);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    EXPECT_EQ(Seed(), seedAfterStart);
    EXPECT_TRUE(form->isVisible());
    CloseAndDestroy(form);
}

TEST_F(MainWindow, ClockPanelSwitchesToResourcesAndBackOnClicks)
{
    TDM_FORM* form = Open();
    const MainWindowPage window(form);
    // The hint names what the next click will show, not what the panel shows now, so it changes
    // along with the mode.
    EXPECT_EQ(window.ClockPanel()->geometry(), QRect(199, 390, 238, 29));
    EXPECT_EQ(window.ClockPanel()->toolTip(), QStringLiteral("Click to see system resources"));
    Click(window.ClockPanel());
    EXPECT_EQ(window.ClockPanel()->PanelMode(), pmResources);
    EXPECT_EQ(window.ClockPanel()->toolTip(), QStringLiteral("Click to see clock"));
    Click(window.ClockPanel());
    EXPECT_EQ(window.ClockPanel()->PanelMode(), pmClock);
    EXPECT_EQ(window.ClockPanel()->toolTip(), QStringLiteral("Click to see system resources"));
    CloseAndDestroy(form);
}

TEST_F(MainWindow, QuitButtonClosesLikeTheCloseButton)
{
    TDM_FORM* form = Open();
    const MainWindowPage window(form);
    Click(window.QuitIcon());
    EXPECT_FALSE(form->isVisible());
    // The window is already closed by its own button, so it is only destroyed here; the saved
    // section shows that this way out stores the placement too.
    DestroyForm(form);
    EXPECT_TRUE(folder.Read(QStringLiteral("QUORL.INI")).contains("[DM_FORM]"));
}

TEST_F(MainWindow, IconBarSpansTheWindowAtAnySize)
{
    TDM_FORM* form = Open();
    const MainWindowPage window(form);
    EXPECT_EQ(window.IconBar()->geometry(), QRect(0, 0, 640, 49));
    for (const QSize size : {QSize(1100, 600), QSize(400, 457), QSize(640, 457)}) {
        form->resize(size);
        ProcessEvents();
        EXPECT_EQ(window.IconBar()->geometry(), QRect(0, 0, size.width(), 49)) << size.width();
        // 591 is 640 - 49, the right end of the bar at its first width. The icon does not follow
        // the edge: at a width of 400 it lies outside the window.
        EXPECT_EQ(window.QuitIcon()->pos().x(), 591) << "the door keeps its place";
    }
    form->showMaximized();
    // A window system may maximize with a delay, so the width is compared only after the state has
    // really changed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->isMaximized(); }));
    ProcessEvents();
    EXPECT_EQ(window.IconBar()->width(), form->width());
    CloseAndDestroy(form);
}

} // namespace
