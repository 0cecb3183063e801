// The dice roller as a screen reader reads it and as a keyboard user goes through it.
#include "dice/ui/dice_form.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/spin_edit.h"
#include "settings/ini_editor.h"
#include "support/fixtures.h"
#include "support/ui/accessibility.h"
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
        form = new TDICE_FORM(nullptr, ini);
        ShowActive(form);
    }
    ~DiceScreenReader() override
    {
        form->close();
        form->Destroy();
    }

    TempProgramFolder folder;
    ScriptedDialogs dialogs;
    ScopedClock clock{13, 45, 30, 25};
    TIniEditor ini;
    TDICE_FORM* form = nullptr;
};

TEST_F(DiceScreenReader, EveryControlIsNamedInTheWindowsWords)
{
    ExpectReadings({
        {form->OKBtn, QAccessible::Button, "OK"},
        {form->SIDES_BOX, QAccessible::Grouping, "Die Sides"},
        {form->SIDES_BOX->Button(8), QAccessible::RadioButton, "20 Sided"},
        {form->DIETALLY_BOX, QAccessible::EditableText, "Total of Current Roll"},
        {form->USERDIE_LBL, QAccessible::StaticText, "User Die : 20"},
        {form->DICECOUNT_SPIN, QAccessible::SpinBox, "Number of Die Rolled"},
        {form->RESETNUM_BTN, QAccessible::Button, "Reset"},
        {form->RESETROLLED_CHK, QAccessible::CheckBox, "Number of Die Rolled Auto Reset"},
        {form->WEIGHT_BOX, QAccessible::EditableText, "Die Weight Adjustment"},
        {form->WEIGHT_BAR, QAccessible::ScrollBar, "Die Weight Adjustment"},
        {form->RESETWT_BTN, QAccessible::Button, "Reset"},
        {form->RESETWEIGHT_CHK, QAccessible::CheckBox, "Die Weight Adjustment Auto Reset"},
        {form->ROLL_BTN, QAccessible::Button, "ROLL"},
    });
    EXPECT_EQ(ReadAccessible(form->ROLL_BTN).description, QStringLiteral("ROLL THE DIE"));
    const AccessibleReading count = ReadAccessible(form->DICECOUNT_SPIN);
    EXPECT_EQ(count.current, QVariant(1));
    EXPECT_EQ(count.minimum, QVariant(1));
    EXPECT_EQ(count.maximum, QVariant(1000));
    const AccessibleReading weight = ReadAccessible(form->WEIGHT_BAR);
    EXPECT_EQ(weight.current, QVariant(0));
    EXPECT_EQ(weight.minimum, QVariant(-20));
    EXPECT_EQ(weight.maximum, QVariant(20));
}

TEST_F(DiceScreenReader, EveryControlIsReachedWithTabAndWorksFromTheKeyboard)
{
    // A radio group is one stop, at its checked button ("20 Sided" by design); the arrow
    // keys move within it.
    std::vector<QWidget*> expected{form->SIDES_BOX->Button(8), form->DIETALLY_BOX,     form->DICECOUNT_SPIN,
                                   form->RESETNUM_BTN,         form->RESETROLLED_CHK, form->WEIGHT_BOX,
                                   form->WEIGHT_BAR,           form->RESETWT_BTN,     form->RESETWEIGHT_CHK,
                                   form->ROLL_BTN,             form->OKBtn};
    form->OKBtn->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(WalkTabOrder(int(expected.size())), expected);

    // Arrow keys pick another die, Space rolls and clears a check box.
    form->SIDES_BOX->Button(8)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form->SIDES_BOX->Button(8), Qt::Key_Up);
    EXPECT_EQ(form->SIDES_BOX->ItemIndex(), 7);
    form->RESETROLLED_CHK->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form->RESETROLLED_CHK, Qt::Key_Space);
    EXPECT_FALSE(form->RESETROLLED_CHK->isChecked());
    form->ROLL_BTN->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form->ROLL_BTN, Qt::Key_Space);
    EXPECT_NE(form->DIETALLY_BOX->text(), QStringLiteral("Please roll"));
}

} // namespace
