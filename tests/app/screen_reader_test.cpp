// The main window, the about box and the information and utilities windows as a
// screen reader reads them and as a keyboard user goes through them.
#include "app/about_box.h"
#include "app/dm_form.h"
#include "app/info_form.h"
#include "app/panel_clock.h"
#include "app/util_form.h"
#include "support/fixtures.h"
#include "support/ui/accessibility.h"
#include "support/ui/info_window.h"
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

class ScreenReader : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    TempProgramFolder folder;
    ScriptedDialogs dialogs;
    ScopedClock clock{18, 21, 30, 0};
    ScopedSystemFigures figures;
};

TEST_F(ScreenReader, MainWindowNamesEveryButtonAndTheClock)
{
    auto* form = new TDM_FORM();
    ShowActive(form);
    ExpectReadings({
        {form->ABOUTSPD_BTN, QAccessible::Button, "About Quorl"},
        {form->INFOSPD_BTN, QAccessible::Button, "Quorl Information"},
        {form->SpeedButton2, QAccessible::Button, "Roll Dice"},
        {form->NPCSPD_BTN, QAccessible::Button, "NPC Generation"},
        {form->COMBATSPD_BTN, QAccessible::Button, "COMBAT!"},
        {form->QUITSPD_BTN, QAccessible::Button, "Quit Quorl"},
        {form->COMBAT_BTN, QAccessible::Button, "Combat"},
        {form->BitBtn2, QAccessible::Button, "NPC Gen"},
        {form->DIE_BTN, QAccessible::Button, "DICE"},
        {form->BitBtn3, QAccessible::Button, "ROOM Gen"},
        {form->BitBtn5, QAccessible::Button, "Reference"},
        {form->UTIL_BTN, QAccessible::Button, "Utilities"},
        {form->CLOSE_BTN, QAccessible::Button, "CLOSE"},
    });
    // The clock by what it is and what it shows: a label's text is not read on its own.
    EXPECT_EQ(ReadAccessible(form->PanelClock1).role, QAccessible::StaticText);
    EXPECT_TRUE(ReadAccessible(form->PanelClock1).name.startsWith(QStringLiteral("Clock: ")));
    // The hints stay the descriptions.
    EXPECT_EQ(ReadAccessible(form->ABOUTSPD_BTN).description, QStringLiteral("About Quorl"));
    EXPECT_EQ(ReadAccessible(form->BitBtn3).description, QStringLiteral("Still Under Development"));

    figures.lockKeys = LockKey::Num | LockKey::Caps;
    form->PanelClock1->Tick();
    EXPECT_EQ(ReadAccessible(form->PanelClock1).value, QStringLiteral("6:21:30 PM, NUM, CAPS"));
    EXPECT_EQ(ReadAccessible(form->PanelClock1).name, QStringLiteral("Clock: 6:21:30 PM, NUM, CAPS"));
    form->close();
    form->Destroy();
}

TEST_F(ScreenReader, MainWindowTabOrderRunsAlongTheIconBarTheCommandRowAndTheClock)
{
    auto* form = new TDM_FORM();
    ShowActive(form);
    // It opens where it always did.
    EXPECT_EQ(QApplication::focusWidget(), form->COMBAT_BTN);
    const Widgets expected{form->BitBtn2,      form->DIE_BTN,      form->BitBtn3,    form->BitBtn5,
                           form->UTIL_BTN,     form->CLOSE_BTN,    form->PanelClock1, form->ABOUTSPD_BTN,
                           form->INFOSPD_BTN,  form->SpeedButton2, form->NPCSPD_BTN, form->COMBATSPD_BTN,
                           form->QUITSPD_BTN,  form->COMBAT_BTN};
    EXPECT_EQ(WalkTabOrder(int(expected.size())), expected);
    EXPECT_EQ(WalkTabOrder(1, true), Widgets{form->QUITSPD_BTN});

    // The about box, reachable only from its icon button, opens with Space.
    int shown = 0;
    WhenModalShown([&](QWidget* box) {
        if (qobject_cast<TAboutBox*>(box))
            ++shown;
        box->close();
    });
    form->ABOUTSPD_BTN->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form->ABOUTSPD_BTN, Qt::Key_Space);
    EXPECT_EQ(shown, 1);

    // Space on the clock switches it to the resources.
    form->PanelClock1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form->PanelClock1, Qt::Key_Space);
    EXPECT_EQ(form->PanelClock1->PanelMode(), pmResources);
    EXPECT_TRUE(ReadAccessible(form->PanelClock1).name.startsWith(QStringLiteral("System resources: GDI ")));
    form->close();
    form->Destroy();
}

TEST_F(ScreenReader, AboutBoxReadsEachCaptionWithItsValue)
{
    figures.userName = QStringLiteral("Dana");
    figures.companyName = QStringLiteral("Keep");
    figures.osVersion = {6, 1};
    figures.libraryVersion = {2, 36};
    figures.freeMemory = 7'843'000;
    figures.freeDiskSpace = 2'500'000;
    figures.resources = {50, 97, 40};
    TAboutBoxDlg about(nullptr);
    about.ProductName = QStringLiteral("Quorl");
    about.Version = QStringLiteral("1.1");
    TAboutBox box;
    about.Fill(box);
    ShowActive(&box);
    ExpectReadings({
        {box.UserName, QAccessible::StaticText, "User: Dana"},
        {box.CompanyName, QAccessible::StaticText, "Company: Keep"},
        {box.WinVersion, QAccessible::StaticText, "Windows Version: 6.1"},
        {box.DosVersion, QAccessible::StaticText, "DOS Version: 2.36"},
        {box.Coprocessor, QAccessible::StaticText, "Coprocessor: Present"},
        {box.CPU, QAccessible::StaticText, "CPU: 486"},
        {box.FreeMemory, QAccessible::StaticText, "Free Memory: 7843 KB"},
        {box.FreeResources, QAccessible::StaticText, "Free Resources: 97%"},
        {box.FreeDisk, QAccessible::StaticText, "Free Disk Space: 2 MB"},
        {box.Button1, QAccessible::Button, "OK"},
    });
    EXPECT_EQ(box.Label8->buddy(), box.UserName);
    EXPECT_EQ(QApplication::focusWidget(), box.Button1);
    // Enter on the default button closes it.
    QTest::keyClick(box.Button1, Qt::Key_Return);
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
    infoWindow.Memo()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(WalkTabOrder(2), (Widgets{infoWindow.OkButton(), infoWindow.Memo()}));
    info->close();
    info->Destroy();

    auto* util = new TUTIL_FORM(nullptr);
    const UtilWindow utilWindow(util);
    ShowActive(util);
    ExpectReadings({
        {utilWindow.OkButton(), QAccessible::Button, "OK"},
        {utilWindow.SetupButton(), QAccessible::Button, "SETUP"},
    });
    EXPECT_EQ(QApplication::focusWidget(), utilWindow.OkButton());
    EXPECT_EQ(WalkTabOrder(2), (Widgets{utilWindow.SetupButton(), utilWindow.OkButton()}));
    // Space on SETUP opens the printer set-up.
    utilWindow.SetupButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(utilWindow.SetupButton(), Qt::Key_Space);
    EXPECT_EQ(dialogs.printerSetups, 1);
    util->close();
    util->Destroy();
}

} // namespace
