// The combat window as a screen reader reads it and as a keyboard user goes through it.
#include "combat/ui/combat_form.h"
#include "platform/ui/radio_group.h"
#include "settings/ini_editor.h"
#include "support/fixtures.h"
#include "support/ui/accessibility.h"
#include "support/ui/widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Widgets = std::vector<QWidget*>;

class CombatScreenReader : public ::testing::Test {
protected:
    CombatScreenReader()
    {
        ini.SetFileName(QStringLiteral("QUORL.INI"));
        ini.SetFileLocation(TFileLocation::ApplicationPath);
        form = new TCOMBAT_FORM(nullptr, ini);
        ShowActive(form);
    }
    ~CombatScreenReader() override
    {
        form->close();
        form->Destroy();
    }
    Widgets Slots() const { return Widgets(form->Slots.begin(), form->Slots.end()); }

    TempProgramFolder folder;
    ScriptedDialogs dialogs;
    ScopedClock clock{13, 45, 30, 25};
    TIniEditor ini;
    TCOMBAT_FORM* form = nullptr;
};

TEST_F(CombatScreenReader, EveryControlIsNamedInTheWindowsWords)
{
    std::vector<AccessibleRow> rows{
        {form->BitBtn1, QAccessible::Button, "OK"},
        {form->MONSTER_BOX, QAccessible::SpinBox, "Hit Points"},
        {form->TIMES_BTN, QAccessible::Grouping, "Multiplier"},
        {form->TIMES_BTN->Button(1), QAccessible::RadioButton, "X 10"},
        {form->RESET_BTN, QAccessible::Button, "RESET hit points and multiplier"},
        {form->MONHD_SPIN, QAccessible::SpinBox, "Hit Dice"},
        {form->MONQTY_SPIN, QAccessible::SpinBox, "Quanity"},
        {form->MONAUTO_CHK, QAccessible::CheckBox, "Auto Mode"},
        {form->GEN_BTN, QAccessible::Button, "GENERATE"},
        {form->RESETAUTO_BTN, QAccessible::Button, "RESET hit dice and quantity"},
        {form->RESETMON_BTN, QAccessible::Button, "RESET all monsters"},
    };
    for (QChar letter = u'A'; letter <= u'Y'; letter = QChar(letter.unicode() + 1))
        rows.push_back({form->M(letter), QAccessible::SpinBox, QString(letter)});
    ExpectReadings(rows);
    EXPECT_EQ(ReadAccessible(form->GEN_BTN).description,
              QStringLiteral("PRESS HERE TO GENERATE MONSTERS@USING CURRENT SETUP"));
}

TEST_F(CombatScreenReader, SlotsReportTheirHitPointsAndRange)
{
    // Stamped with the preset by a click, then stepped down with the arrow key.
    form->MONSTER_BOX->SetValue(40);
    ClickText(form->M(u'C'));
    QTest::keyClick(form->M(u'C'), Qt::Key_Down);
    const AccessibleReading r = ReadAccessible(form->M(u'C'));
    EXPECT_EQ(r.value, QStringLiteral("39"));
    EXPECT_EQ(r.current, QVariant(39));
    EXPECT_EQ(r.minimum, QVariant(0));
    EXPECT_EQ(r.maximum, QVariant(1000));
    const AccessibleReading preset = ReadAccessible(form->MONSTER_BOX);
    EXPECT_EQ(preset.current, QVariant(40));
    EXPECT_EQ(preset.minimum, QVariant(-10));
}

TEST_F(CombatScreenReader, TabGoesInTheDesignedOrderInBothModes)
{
    // Manual mode: the generation group is disabled and Tab passes it by.
    ASSERT_EQ(QApplication::focusWidget(), form->M(u'A'));
    form->BitBtn1->setFocus(Qt::TabFocusReason);
    Widgets expected{form->MONSTER_BOX, form->TIMES_BTN->Button(0), form->MONAUTO_CHK, form->RESET_BTN};
    for (QWidget* slot : Slots())
        expected.push_back(slot);
    expected.insert(expected.end(), {form->RESETMON_BTN, form->BitBtn1});
    EXPECT_EQ(WalkTabOrder(int(expected.size())), expected);

    // Space on the check box turns the automatic mode on.
    form->MONAUTO_CHK->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form->MONAUTO_CHK, Qt::Key_Space);
    ASSERT_TRUE(form->MONAUTO_CHK->isChecked());
    form->BitBtn1->setFocus(Qt::TabFocusReason);
    expected = {form->MONHD_SPIN, form->MONQTY_SPIN, form->MONAUTO_CHK};
    for (QWidget* slot : Slots())
        expected.push_back(slot);
    expected.insert(expected.end(), {form->RESETMON_BTN, form->GEN_BTN, form->RESETAUTO_BTN, form->BitBtn1});
    EXPECT_EQ(WalkTabOrder(int(expected.size())), expected);

    // Space on GENERATE fills the slots.
    form->GEN_BTN->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form->GEN_BTN, Qt::Key_Space);
    EXPECT_GE(form->M(u'A')->Value(), 1);
}

} // namespace
