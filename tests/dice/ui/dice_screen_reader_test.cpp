// The dice roller as a screen reader reads it and as a keyboard user goes through it.
#include "dice/dice_roller.h"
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
#include <functional>
#include <gtest/gtest.h>

namespace {

using Widgets = std::vector<QWidget*>;

// Each test gets a fresh dice form with its own program folder, scripted dialogs and set clock.
// The tests drive the form through DiceWindow, by clicks, typed text or key presses, and then
// compare what the accessibility interface or HeardAnnouncements reports with the figures the form
// itself shows.
class DiceScreenReader : public ::testing::Test {
protected:
    DiceScreenReader()
    {
        // The form is handed ini in its constructor, so the file name and location are set first.
        ini.SetFileName(QStringLiteral("QUORL.INI"));
        ini.SetFileLocation(TFileLocation::ApplicationPath);
        dice = DiceWindow(new TDICE_FORM(nullptr, ini, run));
        // Qt gives keyboard focus only within the active window, so the focus and Tab checks
        // depend on this.
        ShowActive(dice.Form());
    }
    ~DiceScreenReader() override
    {
        dice.Form()->close();
        // The form was created without a parent, so no Qt parent deletes it. It goes here, in the
        // destructor body, while the ini and run it was given still exist.
        DestroyForm(dice.Form());
    }

    // Members are built in this order and destroyed in reverse: folder, dialogs and clock are in
    // place before the settings and the form, and outlast them.
    TempProgramFolder folder;
    ScriptedDialogs dialogs;
    ScopedClock clock{13, 45, 30, 25};
    TIniEditor ini;
    TRunState run;
    DiceWindow dice;
};

TEST_F(DiceScreenReader, EveryControlIsNamedInTheWindowsWords)
{
    // Names alone do not tell all controls apart: both reset buttons read "Reset", and the
    // weight's box and bar share one name and differ only in role.
    ExpectReadings({
        {dice.OkButton(), QAccessible::Button, "OK"},
        {dice.SidesGroup(), QAccessible::Grouping, "Die Sides"},
        {dice.SideButton(kTwentySidedDie), QAccessible::RadioButton, "20 Sided"},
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
    const std::vector<QWidget*> expected{dice.SideButton(kTwentySidedDie),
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
    // Focus starts on OK, the last of the eleven stops, so the first Tab must wrap round to the
    // die buttons and the walk must end on OK again.
    dice.OkButton()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(WalkTabOrder(int(expected.size())), expected);

    // Arrow keys pick another die, Space rolls and clears a check box.
    dice.SideButton(kTwentySidedDie)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(dice.SideButton(kTwentySidedDie), Qt::Key_Up);
    // Up moves the check from "20 Sided" to the button at index 7, so focus and selection move
    // together.
    EXPECT_EQ(dice.SidesGroup()->ItemIndex(), 7);
    dice.AutoResetDiceCountCheck()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(dice.AutoResetDiceCountCheck(), Qt::Key_Space);
    // One Space toggles the box, so this also relies on the automatic reset being on when the form
    // opens.
    EXPECT_FALSE(dice.AutoResetDiceCountCheck()->isChecked());
    dice.RollButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(dice.RollButton(), Qt::Key_Space);
    // The figure rolled is not checked, only that the prompt shown before the first roll has gone.
    EXPECT_NE(dice.Total(), QStringLiteral("Please roll"));
}

TEST_F(DiceScreenReader, ARollIsAnnouncedWithItsTotalEachTimeItIsRolled)
{
    HeardAnnouncements heard;
    dice.Roll();
    // The second roll overwrites the total box, so the first total is kept for comparison with the
    // first message.
    const QString first = dice.Total();
    dice.Roll();
    // An assertion that stops the test, because the lines below index both entries.
    ASSERT_EQ(heard.All().size(), 2u);
    EXPECT_EQ(heard.All()[0].window, dice.Form()->windowTitle());
    EXPECT_EQ(heard.All()[0].text, dice.TotalCaption()->text() + u' ' + first);
    EXPECT_EQ(heard.All()[1].text, dice.TotalCaption()->text() + u' ' + dice.Total());
}

// A reset puts back a figure that stands where the focus is not: each says what it did,
// also when the figure was already there.
TEST_F(DiceScreenReader, EachResetButtonSaysWhatItPutBack)
{
    // The members are functions of the window, so the table only describes the steps; they run on
    // the fixture's window when the case's turn comes.
    struct Case {
        const char* what;
        std::function<void(const DiceWindow&)> setUp;
        std::function<QPushButton*(const DiceWindow&)> button;
        QString said;
        std::function<QString(const DiceWindow&)> shown;
        QString shows;
    };
    const auto weight = [](const DiceWindow& d) { return d.Weight(); };
    const auto count = [](const DiceWindow& d) { return d.DiceCount(); };
    const auto resetWeight = [](const DiceWindow& d) { return d.ResetWeightButton(); };
    const auto resetCount = [](const DiceWindow& d) { return d.ResetDiceCountButton(); };
    const std::vector<Case> cases{
        {"the weight", [](const DiceWindow& d) { d.StepWeight(5); }, resetWeight, QStringLiteral("Weight reset to 0"), weight,
         QStringLiteral("0")},
        {"a negative weight", [](const DiceWindow& d) { d.StepWeight(-3); }, resetWeight,
         QStringLiteral("Weight reset to 0"), weight, QStringLiteral("0")},
        {"a weight already 0", [](const DiceWindow&) {}, resetWeight, QStringLiteral("Weight reset to 0"), weight,
         QStringLiteral("0")},
        {"the number of dice", [](const DiceWindow& d) { d.TypeDiceCount(QStringLiteral("4")); }, resetCount,
         QStringLiteral("Number of dice reset to 1"), count, QStringLiteral("1")},
        {"a number of dice that is no number", [](const DiceWindow& d) { d.TypeDiceCount(QStringLiteral("-")); },
         resetCount, QStringLiteral("Number of dice reset to 1"), count, QStringLiteral("1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one window. Each reset leaves its figure at 0 or 1, which is why "a
        // weight already 0" needs no setup.
        c.setUp(dice);
        // Listening starts after the setup, so only the click is heard; comparing the whole list
        // also rules out a second message.
        HeardAnnouncements heard;
        Click(c.button(dice));
        EXPECT_EQ(heard.All(), (std::vector<HeardAnnouncements::Heard>{{dice.Form()->windowTitle(), c.said}}));
        EXPECT_EQ(c.shown(dice), c.shows);
    }
}

// The automatic resets are said with the total, in the one message of the roll, and
// only when they put something back.
TEST_F(DiceScreenReader, ARollSaysTheTotalAndWhatTheAutomaticResetsPutBack)
{
    // The count is text because it is typed into the box; the weight is the number of steps from
    // 0.
    struct Case {
        const char* what;
        bool resetWeight, resetCount;
        int weight;
        const char* count;
        QString after; // what follows the total
    };
    // With both resets on, a weight of -2 and a count of "1", only the weight is mentioned, as the
    // count already stands at 1. When both are put back, the weight comes first.
    const std::vector<Case> cases{
        {"both back", true, true, 3, "4", QStringLiteral(", Weight reset to 0, Number of dice reset to 1")},
        {"a negative weight back", true, true, -2, "1", QStringLiteral(", Weight reset to 0")},
        {"the weight only", true, false, 3, "4", QStringLiteral(", Weight reset to 0")},
        {"the number only", false, true, 3, "4", QStringLiteral(", Number of dice reset to 1")},
        {"nothing to put back", true, true, 0, "1", QString()},
        {"no automatic reset", false, false, 3, "4", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A click toggles, and the boxes keep their state between cases, so each is clicked only
        // if it differs. Going from "the weight only" to "the number only" clicks both.
        if (dice.AutoResetWeightCheck()->isChecked() != c.resetWeight)
            Click(dice.AutoResetWeightCheck());
        if (dice.AutoResetDiceCountCheck()->isChecked() != c.resetCount)
            Click(dice.AutoResetDiceCountCheck());
        // Stepping is relative, so the weight must start at 0. "The number only" leaves it at 3;
        // without this, "nothing to put back" would start at 3 and announce a weight reset.
        Click(dice.ResetWeightButton());
        dice.StepWeight(c.weight);
        dice.TypeDiceCount(QString::fromLatin1(c.count));
        // Created only now, because the reset button above makes an announcement of its own.
        HeardAnnouncements heard;
        dice.Roll();
        EXPECT_EQ(heard.Texts(), std::vector<QString>{dice.TotalCaption()->text() + u' ' + dice.Total() + c.after});
        // A figure whose automatic reset is off must survive the roll: "no automatic reset" ends
        // with weight 3 and count 4.
        EXPECT_EQ(dice.Weight(), QString::number(c.resetWeight ? 0 : c.weight));
        EXPECT_EQ(dice.DiceCount(), c.resetCount ? QStringLiteral("1") : QString::fromLatin1(c.count));
    }
}

TEST_F(DiceScreenReader, AReviewMeetsNoUnnamedFrameOrPicture)
{
    // Comparing with an empty list, not just a size, makes a failure print the entries found.
    EXPECT_EQ(UnnamedPanesInReview(dice.Form()), std::vector<QString>{});
}

} // namespace
