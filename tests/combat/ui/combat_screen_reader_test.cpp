// The combat window as a screen reader reads it and as a keyboard user goes through it.
#include "combat/ui/combat_form.h"
#include "platform/ui/radio_group.h"
#include "settings/ini_editor.h"
#include "support/fixtures.h"
#include "support/ui/accessibility.h"
#include "support/ui/combat_window.h"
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

// Each test gets its own shown window, built from a fixed clock and an ini object that is named
// before the form receives it. The tests then reach the controls through the page object and
// compare what the accessibility interface or the keyboard focus reports.
class CombatScreenReader : public ::testing::Test {
protected:
    CombatScreenReader()
    {
        ini.SetFileName(QStringLiteral("QUORL.INI"));
        ini.SetFileLocation(TFileLocation::ApplicationPath);
        form = new TCOMBAT_FORM(nullptr, ini);
        combat = CombatWindowPage(form);
        ShowActive(form);
    }
    ~CombatScreenReader() override
    {
        // The form is closed and destroyed here, in the body, because the members are destroyed
        // only afterwards: ini, the clock and the dialogs are still alive while the form goes.
        form->close();
        DestroyForm(form);
    }
    // Copies the page's slots into a vector of plain widget pointers, so that they can be joined
    // to an expected order and compared with what WalkTabOrder returns.
    Widgets Slots() const
    {
        const auto grid = combat.Slots();
        return Widgets(grid.begin(), grid.end());
    }

    TempProgramFolder folder;
    ScriptedDialogs dialogs;
    ScopedClock clock{13, 45, 30, 25};
    TIniEditor ini;
    TCOMBAT_FORM* form = nullptr;
    CombatWindowPage combat;
};

TEST_F(CombatScreenReader, EveryControlIsNamedInTheWindowsWords)
{
    std::vector<AccessibleRow> rows{
        {combat.OkButton(), QAccessible::Button, "OK"},
        {combat.PresetBox(), QAccessible::SpinBox, "Hit Points"},
        {combat.MultiplierGroup(), QAccessible::Grouping, "Multiplier"},
        {combat.MultiplierItem(1), QAccessible::RadioButton, "X 10"},
        {combat.ResetPresetButton(), QAccessible::Button, "RESET hit points and multiplier"},
        {combat.HitDiceBox(), QAccessible::SpinBox, "Hit Dice"},
        {combat.QuantityBox(), QAccessible::SpinBox, "Quanity"},
        {combat.AutoModeCheck(), QAccessible::CheckBox, "Auto Mode"},
        {combat.GenerateButton(), QAccessible::Button, "GENERATE"},
        {combat.ResetGenerationButton(), QAccessible::Button, "RESET hit dice and quantity"},
        {combat.ResetMonstersButton(), QAccessible::Button, "RESET all monsters"},
    };
    // The slots A to Y add 25 rows to the 11 above, each named by its single letter. QChar has no
    // increment operator, so the next letter is rebuilt from its code.
    for (QChar letter = u'A'; letter <= u'Y'; letter = QChar(letter.unicode() + 1))
        rows.push_back({combat.Slot(letter), QAccessible::SpinBox, QString(letter)});
    ExpectReadings(rows);
    EXPECT_EQ(ReadAccessible(combat.GenerateButton()).description,
              QStringLiteral("PRESS HERE TO GENERATE MONSTERS@USING CURRENT SETUP"));
}

// Setting the preset to 40 and clicking slot C puts 40 there, and one Down makes it 39. The preset
// must still read 40 afterwards, as stepping a slot does not write back to it. The two boxes also
// differ in their lower limit, 0 against -10.
TEST_F(CombatScreenReader, SlotsReportTheirHitPointsAndRange)
{
    // Stamped with the preset by a click, then stepped down with the arrow key.
    combat.PresetBox()->SetValue(40);
    ClickText(combat.Slot(u'C'));
    QTest::keyClick(combat.Slot(u'C'), Qt::Key_Down);
    const AccessibleReading r = ReadAccessible(combat.Slot(u'C'));
    EXPECT_EQ(r.value, QStringLiteral("39"));
    EXPECT_EQ(r.current, QVariant(39));
    EXPECT_EQ(r.minimum, QVariant(0));
    EXPECT_EQ(r.maximum, QVariant(1000));
    const AccessibleReading preset = ReadAccessible(combat.PresetBox());
    EXPECT_EQ(preset.current, QVariant(40));
    EXPECT_EQ(preset.minimum, QVariant(-10));
}

TEST_F(CombatScreenReader, TabGoesInTheDesignedOrderInBothModes)
{
    // Manual mode: the generation group is disabled and Tab passes it by.
    ASSERT_EQ(QApplication::focusWidget(), combat.Slot(u'A'));
    // The walk starts from OK, which is therefore left out at the front of the expected list and
    // put at its end: reaching it again proves that the order closes into a ring. One multiplier
    // item stands for the whole radio group.
    combat.OkButton()->setFocus(Qt::TabFocusReason);
    Widgets expected{combat.PresetBox(), combat.MultiplierItem(0), combat.AutoModeCheck(), combat.ResetPresetButton()};
    for (QWidget* slot : Slots())
        expected.push_back(slot);
    expected.insert(expected.end(), {combat.ResetMonstersButton(), combat.OkButton()});
    EXPECT_EQ(WalkTabOrder(int(expected.size())), expected);

    // Space on the check box turns the automatic mode on.
    combat.AutoModeCheck()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(combat.AutoModeCheck(), Qt::Key_Space);
    // The second order holds only in automatic mode, so the test stops here if the key did not
    // switch it.
    ASSERT_TRUE(combat.AutoModeCheck()->isChecked());
    combat.OkButton()->setFocus(Qt::TabFocusReason);
    // Now the hit dice and quantity boxes come first, while the preset, the multiplier and their
    // reset button drop out of the ring.
    expected = {combat.HitDiceBox(), combat.QuantityBox(), combat.AutoModeCheck()};
    for (QWidget* slot : Slots())
        expected.push_back(slot);
    expected.insert(expected.end(), {combat.ResetMonstersButton(), combat.GenerateButton(),
                                     combat.ResetGenerationButton(), combat.OkButton()});
    EXPECT_EQ(WalkTabOrder(int(expected.size())), expected);

    // Space on GENERATE fills the slots.
    combat.GenerateButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(combat.GenerateButton(), Qt::Key_Space);
    // Automatic mode is still on from the step above, which is what lets GENERATE take the focus.
    // Only a lower bound is checked, so the test does not depend on the dice thrown.
    EXPECT_GE(combat.Slot(u'A')->Value(), 1);
}

} // namespace
