// The dice roller as a screen reader reads it and as a keyboard user goes through it.
#include "dice/ui/dice_form.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/spin_edit.h"
#include "run/run_state.h"
#include "settings/ini_editor.h"
#include "support/fixtures.h"
#include "support/ui/accessibility.h"
#include "support/ui/dice_window.h"
#include "support/ui/widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using Widgets = std::vector<QWidget*>;

class DiceScreenReader : public ::testing::Test {
protected:
    DiceScreenReader()
    {
        ini.SetFileName(QStringLiteral("QUORL.INI"));
        ini.SetFileLocation(TFileLocation::ApplicationPath);
        dice = DiceWindow(new TDICE_FORM(nullptr, ini, run));
        ShowActive(dice.Form());
    }
    ~DiceScreenReader() override
    {
        dice.Form()->close();
        DestroyForm(dice.Form());
    }

    TempProgramFolder folder;
    ScriptedDialogs dialogs;
    ScopedClock clock{13, 45, 30, 25};
    TIniEditor ini;
    TRunState run;
    DiceWindow dice;
};

TEST_F(DiceScreenReader, EveryControlIsNamedInTheWindowsWords)
{
    ExpectReadings({
        {dice.OkButton(), QAccessible::Button, "OK"},
        {dice.SidesGroup(), QAccessible::Grouping, "Die Sides"},
        {dice.SideButton(8), QAccessible::RadioButton, "20 Sided"},
        {dice.TotalBox(), QAccessible::EditableText, "Total of Current Roll"},
        {dice.UserDieLabel(), QAccessible::StaticText, "User Die : 20"},
        {dice.DiceCountSpin(), QAccessible::SpinBox, "Number of Die Rolled"},
        {dice.ResetDiceCountButton(), QAccessible::Button, "Reset"},
        {dice.AutoResetDiceCountCheck(), QAccessible::CheckBox, "Number of Die Rolled Auto Reset"},
        {dice.WeightBox(), QAccessible::EditableText, "Die Weight Adjustment"},
        {dice.WeightBar(), QAccessible::ScrollBar, "Die Weight Adjustment"},
        {dice.ResetWeightButton(), QAccessible::Button, "Reset"},
        {dice.AutoResetWeightCheck(), QAccessible::CheckBox, "Die Weight Adjustment Auto Reset"},
        {dice.RollButton(), QAccessible::Button, "ROLL"},
    });
    EXPECT_EQ(ReadAccessible(dice.RollButton()).description, QStringLiteral("ROLL THE DIE"));
    const AccessibleReading count = ReadAccessible(dice.DiceCountSpin());
    EXPECT_EQ(count.current, QVariant(1));
    EXPECT_EQ(count.minimum, QVariant(1));
    EXPECT_EQ(count.maximum, QVariant(1000));
    const AccessibleReading weight = ReadAccessible(dice.WeightBar());
    EXPECT_EQ(weight.current, QVariant(0));
    EXPECT_EQ(weight.minimum, QVariant(-20));
    EXPECT_EQ(weight.maximum, QVariant(20));
}

TEST_F(DiceScreenReader, EveryControlIsReachedWithTabAndWorksFromTheKeyboard)
{
    // A radio group is one stop, at its checked button ("20 Sided" by design); the arrow
    // keys move within it.
    const std::vector<QWidget*> expected{dice.SideButton(8),
                                         dice.TotalBox(),
                                         dice.DiceCountSpin(),
                                         dice.ResetDiceCountButton(),
                                         dice.AutoResetDiceCountCheck(),
                                         dice.WeightBox(),
                                         dice.WeightBar(),
                                         dice.ResetWeightButton(),
                                         dice.AutoResetWeightCheck(),
                                         dice.RollButton(),
                                         dice.OkButton()};
    dice.OkButton()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(WalkTabOrder(int(expected.size())), expected);

    // Arrow keys pick another die, Space rolls and clears a check box.
    dice.SideButton(8)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(dice.SideButton(8), Qt::Key_Up);
    EXPECT_EQ(dice.SidesGroup()->ItemIndex(), 7);
    dice.AutoResetDiceCountCheck()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(dice.AutoResetDiceCountCheck(), Qt::Key_Space);
    EXPECT_FALSE(dice.AutoResetDiceCountCheck()->isChecked());
    dice.RollButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(dice.RollButton(), Qt::Key_Space);
    EXPECT_NE(dice.Total(), QStringLiteral("Please roll"));
}

TEST_F(DiceScreenReader, ARollIsAnnouncedWithItsTotalEachTimeItIsRolled)
{
    HeardAnnouncements heard;
    dice.Roll();
    const QString first = dice.Total();
    dice.Roll();
    ASSERT_EQ(heard.All().size(), 2u);
    EXPECT_EQ(heard.All()[0].window, dice.Form()->windowTitle());
    EXPECT_EQ(heard.All()[0].text, dice.TotalCaption()->text() + u' ' + first);
    EXPECT_EQ(heard.All()[1].text, dice.TotalCaption()->text() + u' ' + dice.Total());
}

} // namespace
