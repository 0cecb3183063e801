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
#include <functional>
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

const QString kSlotHint = QStringLiteral("SET HITPOINS OR USE SPINNER TO REMOVE HITS PLAYERS MAKE AGAINST MONSTER");

// Gives slot `letter` the focus as Tab does and types `text` over its figure, then
// presses `key` (Enter commits, Tab commits and moves on).
void TypeIntoSlot(const CombatWindowPage& combat, QChar letter, const QString& text, Qt::Key key = Qt::Key_Return)
{
    TMonsterSlotEdit* slot = combat.Slot(letter);
    slot->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(slot, text);
    QTest::keyClick(slot, key);
}

// Puts the window in the automatic mode or out of it, with a click when it must change.
void UseAutoMode(const CombatWindowPage& combat, bool on)
{
    if (combat.AutoModeCheck()->isChecked() != on)
        combat.ToggleAutoMode();
}

// Each button that changes what is shown elsewhere than where the focus is says it, once.
TEST_F(CombatScreenReader, GenerateAndEachResetSayWhatTheyDid)
{
    struct Case {
        const char* what;
        std::function<void(CombatWindowPage&)> setUp;
        std::function<QPushButton*(CombatWindowPage&)> button;
        QString said;
    };
    const std::vector<Case> cases{
        {"GENERATE",
         [](CombatWindowPage& c) {
             UseAutoMode(c, true);
             c.QuantityBox()->SetValue(3);
         },
         [](CombatWindowPage& c) { return c.GenerateButton(); }, QStringLiteral("3 monsters generated")},
        {"RESET of all monsters, one of them standing",
         [](CombatWindowPage& c) { TypeIntoSlot(c, u'B', QStringLiteral("12")); },
         [](CombatWindowPage& c) { return c.ResetMonstersButton(); }, QStringLiteral("All monsters reset to 0")},
        {"RESET of all monsters, none standing", [](CombatWindowPage&) {},
         [](CombatWindowPage& c) { return c.ResetMonstersButton(); }, QStringLiteral("All monsters reset to 0")},
        {"RESET of the hit points",
         [](CombatWindowPage& c) {
             UseAutoMode(c, false);
             c.PresetBox()->SetValue(40);
             Click(c.MultiplierItem(2));
         },
         [](CombatWindowPage& c) { return c.ResetPresetButton(); }, QStringLiteral("Hit Points 1, Multiplier X 1")},
        {"RESET of the generation",
         [](CombatWindowPage& c) {
             UseAutoMode(c, true);
             c.HitDiceBox()->SetValue(5);
             c.QuantityBox()->SetValue(7);
         },
         [](CombatWindowPage& c) { return c.ResetGenerationButton(); }, QStringLiteral("Hit Dice 1, Quanity 1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* window = new TCOMBAT_FORM(nullptr, ini);
        CombatWindowPage page(window);
        ShowActive(window);
        c.setUp(page);
        HeardAnnouncements heard;
        Click(c.button(page));
        EXPECT_EQ(heard.All(), (std::vector<HeardAnnouncements::Heard>{{window->windowTitle(), c.said}}));
        window->close();
        DestroyForm(window);
    }
}

TEST_F(CombatScreenReader, ASlotBroughtToZeroIsSaidDownOnceAndReadsDown)
{
    HeardAnnouncements heard;
    TypeIntoSlot(combat, u'F', QStringLiteral("2"));
    AccessibleReading f = ReadAccessible(combat.Slot(u'F'));
    EXPECT_EQ(f.name, QStringLiteral("F"));
    EXPECT_EQ(f.value, QStringLiteral("2"));
    EXPECT_EQ(f.description, QString());

    // Stepped down by the arrow key: said at 0, and not again while it stays there.
    QTest::keyClick(combat.Slot(u'F'), Qt::Key_Down);
    EXPECT_TRUE(heard.All().empty());
    QTest::keyClick(combat.Slot(u'F'), Qt::Key_Down);
    EXPECT_EQ(heard.All(), (std::vector<HeardAnnouncements::Heard>{{form->windowTitle(), QStringLiteral("F 0, down")}}));
    QTest::keyClick(combat.Slot(u'F'), Qt::Key_Down);
    EXPECT_EQ(heard.All().size(), 1u);
    f = ReadAccessible(combat.Slot(u'F'));
    EXPECT_EQ(f.name + u' ' + f.value + QStringLiteral(", ") + f.description, QStringLiteral("F 0, down"));
    // What the slot shows stays as it was: its figure and its hint.
    EXPECT_EQ(combat.SlotText(u'F'), QStringLiteral("0"));
    EXPECT_EQ(combat.Slot(u'F')->toolTip(), kSlotHint);

    // Back up and down again; typed to 0 and left with Tab; typed over while typing
    // (the figure erased on the way to another) says nothing until it is committed.
    QTest::keyClick(combat.Slot(u'F'), Qt::Key_Up);
    QTest::keyClick(combat.Slot(u'F'), Qt::Key_Down);
    TypeIntoSlot(combat, u'G', QStringLiteral("7"));
    TypeIntoSlot(combat, u'G', QStringLiteral("0"), Qt::Key_Tab);
    TypeIntoSlot(combat, u'K', QStringLiteral("9"));
    combat.Slot(u'K')->setFocus(Qt::TabFocusReason);
    QTest::keyClick(combat.Slot(u'K'), Qt::Key_Backspace);
    QTest::keyClicks(combat.Slot(u'K'), QStringLiteral("8"));
    QTest::keyClick(combat.Slot(u'K'), Qt::Key_Return);
    // Stamped with a preset of 0 by a click.
    TypeIntoSlot(combat, u'H', QStringLiteral("5"));
    combat.PresetBox()->SetValue(0);
    ClickText(combat.Slot(u'H'));
    EXPECT_EQ(heard.Texts(), (std::vector<QString>{QStringLiteral("F 0, down"), QStringLiteral("F 0, down"),
                                                   QStringLiteral("G 0, down"), QStringLiteral("H 0, down")}));
    EXPECT_EQ(ReadAccessible(combat.Slot(u'K')).description, QString());
}

TEST_F(CombatScreenReader, TheSlotsHintIsHeardWithTheFirstSlotOfAnOpeningOnly)
{
    // The window opens on slot "A": its hint is heard with it, once.
    ASSERT_EQ(QApplication::focusWidget(), combat.Slot(u'A'));
    EXPECT_EQ(ReadAccessible(combat.Slot(u'A')).description, QStringLiteral("down, ") + kSlotHint);
    QTest::keyClick(combat.Slot(u'A'), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), combat.Slot(u'B'));
    const Widgets walked = WalkTabOrder(23);
    ASSERT_EQ(walked.back(), combat.Slot(u'Y'));
    for (TMonsterSlotEdit* slot : combat.Slots()) {
        SCOPED_TRACE(slot->objectName().toStdString());
        EXPECT_EQ(ReadAccessible(slot).description, QStringLiteral("down"));
        EXPECT_EQ(slot->toolTip(), kSlotHint); // the visible hint stays
    }

    // The next opening hears it again.
    form->close();
    DestroyForm(form);
    form = new TCOMBAT_FORM(nullptr, ini);
    combat = CombatWindowPage(form);
    ShowActive(form);
    EXPECT_EQ(ReadAccessible(combat.Slot(u'A')).description, QStringLiteral("down, ") + kSlotHint);
}

TEST_F(CombatScreenReader, AReviewMeetsNoUnnamedFrameOrPicture)
{
    EXPECT_EQ(UnnamedPanesInReview(form), std::vector<QString>{});
}

} // namespace
