// A window's table of controls makes each row's kind of control where the row says,
// keeps it in the row's field, and stacks the frames below what came before them.
#include "platform/errors.h"
#include "platform/ui/control_table.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/spin_edit.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

// Each row names a local pointer that starts null, and MakeControls fills it in. The rows differ
// in which trailing entries they use: hint, numbers, item texts or a function that makes the
// widget.
TEST(ControlTable, EveryRowIsMadeWhereItSaysAndKeptInItsField)
{
    QWidget window;
    QLabel* caption = nullptr;
    QPushButton* button = nullptr;
    QCheckBox* check = nullptr;
    TSpinEdit* spin = nullptr;
    TRadioGroup* group = nullptr;
    TScrollBar* bar = nullptr;
    QLabel* picture = nullptr;
    QWidget* own = nullptr;
    MakeControls(&window, {
                              {ckLabel, caption, {10, 12, 0, 0}, "Hit Dice"},
                              {ckButton, button, {20, 30, 90, 25}, "ROLL", "ROLL THE DIE"},
                              {ckCheck, check, {5, 60, 100, 20}, "Auto Mode"},
                              {ckSpin, spin, {5, 90, 50, 24}, "", "", {1, 20, 3}},
                              {ckRadioGroup, group, {120, 5, 90, 80}, "Multiplier", "", {}, {"X 1", "X 10"}},
                              {ckScrollBar, bar, {5, 130, 120, 17}},
                              {ckPicture, picture, {150, 100, 40, 30}},
                              {ckOwn, own, {150, 140, 20, 20}, "", "", {}, {}, [](QWidget* p) { return new QWidget(p); }},
                              {ckBevel, {}, {0, 0, 200, 200}},
                          });
    // Ends the test if a field was left null, because the checks below dereference them.
    ASSERT_TRUE(caption && button && check && spin && group && bar && picture && own);
    EXPECT_EQ(caption->text(), "Hit Dice");
    // The row gives the label a width and height of 0, so only its position can be compared
    // exactly.
    EXPECT_EQ(caption->pos(), QPoint(10, 12));
    EXPECT_FALSE(caption->size().isEmpty()); // sized to its text
    EXPECT_EQ(button->geometry(), QRect(20, 30, 90, 25));
    EXPECT_EQ(button->text(), "ROLL");
    EXPECT_EQ(button->toolTip(), "ROLL THE DIE");
    EXPECT_EQ(check->text(), "Auto Mode");
    // The row's numbers {1, 20, 3} are the minimum, the maximum and the starting value, in that
    // order.
    EXPECT_EQ(spin->Value(), 3);
    EXPECT_EQ(spin->MinValue(), 1);
    EXPECT_EQ(spin->MaxValue(), 20);
    // Two item texts are given, but none is chosen at the start.
    EXPECT_EQ(group->ItemIndex(), -1);
    // The row's function only creates the widget; its place and size still come from the row.
    EXPECT_EQ(own->geometry(), QRect(150, 140, 20, 20));
    EXPECT_TRUE(picture->hasScaledContents());
    // The frame made last lies below everything: it must not hide the controls it surrounds.
    EXPECT_TRUE(dynamic_cast<QFrame*>(window.children().first()));
}

TEST(ControlTable, AKeptControlCarriesItsFieldsName)
{
    QWidget window;
    QPushButton* ROLL_BTN = nullptr;
    QLabel* caption = nullptr;
    // One field is wrapped in KEPT and the other is passed bare, to show that the object name
    // comes from the wrapper. The name equals the variable's, so renaming the variable would break
    // a lookup by name.
    MakeControls(&window, {{ckButton, KEPT(ROLL_BTN), {0, 0, 10, 10}, "ROLL"}, {ckLabel, caption, {0, 20, 0, 0}, "x"}});
    EXPECT_EQ(ROLL_BTN->objectName(), "ROLL_BTN");
    EXPECT_EQ(window.findChild<QPushButton*>("ROLL_BTN"), ROLL_BTN);
    EXPECT_TRUE(caption->objectName().isEmpty());
}

TEST(ControlTable, AFieldOfAnotherKindIsRefused)
{
    QWidget window;
    QCheckBox* wrong = nullptr;
    // The row asks for a button while the field is a check box pointer. The throw must come before
    // the field is written, so it stays null and never points to a control of another type.
    EXPECT_THROW(MakeControls(&window, {{ckButton, wrong, {0, 0, 10, 10}, "OK"}}), QuorlError);
    EXPECT_EQ(wrong, nullptr);
}
