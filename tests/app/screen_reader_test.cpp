// The main window, the about box and the information and utilities windows as a
// screen reader reads them and as a keyboard user goes through them.
#include "app/about_box.h"
#include "app/dm_form.h"
#include "app/info_form.h"
#include "app/panel_clock.h"
#include "app/util_form.h"
#include "run/run_state.h"
#include "support/fixtures.h"
#include "support/ui/accessibility.h"
#include "support/ui/about_box_window.h"
#include "support/ui/clock_panel.h"
#include "support/ui/info_window.h"
#include "support/ui/main_window.h"
#include "support/ui/util_window.h"
#include "support/ui/widgets.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using Widgets = std::vector<QWidget*>;

// Gives each test a fixed time, fixed system figures, scripted dialogs and a program folder of its
// own, so that the expected readings do not depend on the machine. The locale is set for the whole
// process, which is why it is set again after each test.
class ScreenReader : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    TempProgramFolder folder;
    ScriptedDialogs dialogs;
    // 18:21:30 is what the clock panel reads out as "6:21:30 PM".
    ScopedClock clock{18, 21, 30, 0};
    ScopedSystemFigures figures;
    TRunState run;
};

TEST_F(ScreenReader, MainWindowNamesEveryButtonAndTheClock)
{
    // The form is created with new and handed to DestroyForm after closing. The other tests here
    // that create a form follow the same order.
    auto* form = new TDM_FORM(run);
    const MainWindowPage window(form);
    ShowActive(form);
    ExpectReadings({
        {window.AboutIcon(), QAccessible::Button, "About Quorl"},
        {window.InfoIcon(), QAccessible::Button, "Quorl Information"},
        {window.DiceIcon(), QAccessible::Button, "Roll Dice"},
        {window.NpcIcon(), QAccessible::Button, "NPC Generation"},
        {window.CombatIcon(), QAccessible::Button, "COMBAT!"},
        {window.QuitIcon(), QAccessible::Button, "Quit Quorl"},
        {window.CombatButton(), QAccessible::Button, "Combat"},
        {window.NpcButton(), QAccessible::Button, "NPC Gen"},
        {window.DiceButton(), QAccessible::Button, "DICE"},
        {window.RoomButton(), QAccessible::Button, "ROOM Gen"},
        {window.ReferenceButton(), QAccessible::Button, "Reference"},
        {window.UtilitiesButton(), QAccessible::Button, "Utilities"},
        {window.CloseButton(), QAccessible::Button, "CLOSE"},
    });
    // The clock by what it is and what it shows: a label's text is not read on its own.
    EXPECT_EQ(ReadAccessible(window.ClockPanel()).role, QAccessible::StaticText);
    // Only the start is compared here, since the time and the lock keys are checked after the tick
    // below.
    EXPECT_TRUE(ReadAccessible(window.ClockPanel()).name.startsWith(QStringLiteral("Clock: ")));
    // The hints stay the descriptions.
    EXPECT_EQ(ReadAccessible(window.AboutIcon()).description, QStringLiteral("About Quorl"));
    EXPECT_EQ(ReadAccessible(window.RoomButton()).description, QStringLiteral("Still Under Development"));

    figures.lockKeys = LockKey::Num | LockKey::Caps;
    // The panel reads the lock keys on a tick, so without this call it would still report the
    // earlier state.
    Tick(window.ClockPanel());
    EXPECT_EQ(ReadAccessible(window.ClockPanel()).value, QStringLiteral("6:21:30 PM, NUM, CAPS"));
    EXPECT_EQ(ReadAccessible(window.ClockPanel()).name, QStringLiteral("Clock: 6:21:30 PM, NUM, CAPS"));
    form->close();
    DestroyForm(form);
}

TEST_F(ScreenReader, MainWindowTabOrderRunsAlongTheIconBarTheCommandRowAndTheClock)
{
    auto* form = new TDM_FORM(run);
    const MainWindowPage window(form);
    ShowActive(form);
    // It opens where it always did.
    EXPECT_EQ(QApplication::focusWidget(), window.CombatButton());
    // The walk starts from the Combat button, which has the focus, so the list begins with the
    // next stop and ends with Combat itself. Its fourteen steps make one full round and show that
    // the order closes on itself.
    const Widgets expected{window.NpcButton(),  window.DiceButton(), window.RoomButton(), window.ReferenceButton(),
                           window.UtilitiesButton(), window.CloseButton(), window.ClockPanel(), window.AboutIcon(),
                           window.InfoIcon(),   window.DiceIcon(),   window.NpcIcon(),    window.CombatIcon(),
                           window.QuitIcon(),   window.CombatButton()};
    EXPECT_EQ(WalkTabOrder(int(expected.size())), expected);
    // One step back from Combat lands on the last icon, so the round closes in the backward
    // direction too.
    EXPECT_EQ(WalkTabOrder(1, true), Widgets{window.QuitIcon()});

    // The about box, reachable only from its icon button, opens with Space.
    int shown = 0;
    // This has to be arranged before the key press, because a modal box keeps control until it is
    // closed. The box is closed whatever its type, so a wrong one fails the count instead of
    // blocking the test.
    WhenModalShown([&](QWidget* box) {
        if (qobject_cast<TAboutBox*>(box))
            ++shown;
        box->close();
    });
    window.AboutIcon()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window.AboutIcon(), Qt::Key_Space);
    EXPECT_EQ(shown, 1);

    // Space on the clock switches it to the resources.
    window.ClockPanel()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window.ClockPanel(), Qt::Key_Space);
    EXPECT_EQ(window.ClockPanel()->PanelMode(), pmResources);
    // The figures are read by the switch itself, so the new name is there without a tick.
    EXPECT_TRUE(ReadAccessible(window.ClockPanel()).name.startsWith(QStringLiteral("System resources: GDI ")));
    form->close();
    DestroyForm(form);
}

TEST_F(ScreenReader, AboutBoxReadsEachCaptionWithItsValue)
{
    figures.userName = QStringLiteral("Dana");
    figures.companyName = QStringLiteral("Keep");
    figures.osVersion = {6, 1};
    figures.libraryVersion = {2, 36};
    figures.freeMemory = 7'843'000;
    figures.freeDiskSpace = 2'500'000;
    // The about box shows 97%, the second of the three figures. It is neither the lowest nor the
    // first, so taking either of those by mistake would fail.
    figures.resources = {50, 97, 40};
    TAboutBoxDlg about(nullptr);
    about.ProductName = QStringLiteral("Quorl");
    about.Version = QStringLiteral("1.1");
    TAboutBox box;
    const AboutBoxPage page(&box);
    // Fill carries the product's details and the system figures into the box, so the figures must
    // be set before this call.
    about.Fill(box);
    ShowActive(&box);
    ExpectReadings({
        {page.User(), QAccessible::StaticText, "User: Dana"},
        {page.Company(), QAccessible::StaticText, "Company: Keep"},
        {page.WindowsVersion(), QAccessible::StaticText, "Windows Version: 6.1"},
        {page.DosVersion(), QAccessible::StaticText, "DOS Version: 2.36"},
        {page.Coprocessor(), QAccessible::StaticText, "Coprocessor: Present"},
        {page.Cpu(), QAccessible::StaticText, "CPU: 486"},
        {page.FreeMemory(), QAccessible::StaticText, "Free Memory: 7843 KB"},
        {page.FreeResources(), QAccessible::StaticText, "Free Resources: 97%"},
        {page.FreeDisk(), QAccessible::StaticText, "Free Disk Space: 2 MB"},
        {page.OkButton(), QAccessible::Button, "OK"},
    });
    // The caption is tied to its value as a buddy label, and the expected readings give the two as
    // one name, such as "User: Dana".
    EXPECT_EQ(page.UserCaption()->buddy(), page.User());
    EXPECT_EQ(QApplication::focusWidget(), page.OkButton());
    // Enter on the default button closes it.
    QTest::keyClick(page.OkButton(), Qt::Key_Return);
    EXPECT_FALSE(box.isVisible());
}

TEST_F(ScreenReader, InformationAndUtilitiesWindowsGoRoundWithTab)
{
    auto* info = new TINFO_FORM(nullptr);
    const InfoWindow infoWindow(info);
    ShowActive(info);
    ExpectReadings({
        {infoWindow.Memo(), QAccessible::EditableText, "Quorl Information"},
        {infoWindow.OkButton(), QAccessible::Button, "OK"},
    });
    // The walk starts inside the text field, where Tab could also be taken as typed text. The
    // field has to let it through, or a keyboard user could not get out to the OK button.
    infoWindow.Memo()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(WalkTabOrder(2), (Widgets{infoWindow.OkButton(), infoWindow.Memo()}));
    info->close();
    DestroyForm(info);

    auto* util = new TUTIL_FORM(nullptr);
    const UtilWindow utilWindow(util);
    ShowActive(util);
    ExpectReadings({
        {utilWindow.OkButton(), QAccessible::Button, "OK"},
        {utilWindow.SetupButton(), QAccessible::Button, "SETUP"},
    });
    EXPECT_EQ(QApplication::focusWidget(), utilWindow.OkButton());
    // Two steps from OK lead to SETUP and back again, so these two buttons are the whole round.
    EXPECT_EQ(WalkTabOrder(2), (Widgets{utilWindow.SetupButton(), utilWindow.OkButton()}));
    // Space on SETUP opens the printer set-up.
    utilWindow.SetupButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(utilWindow.SetupButton(), Qt::Key_Space);
    // The scripted dialogs count the request, so the test can tell that the set-up was asked for
    // exactly once.
    EXPECT_EQ(dialogs.printerSetups, 1);
    util->close();
    DestroyForm(util);
}

} // namespace
