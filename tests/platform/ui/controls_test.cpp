/*
 * Drives the spin field, the radio group and the scroll bar by setters, keys and clicks, and
 * checks the value held, the text shown and how often a signal is raised. Limits are applied at
 * different moments: setters clamp at once, while typed text is left alone until the focus leaves.
 * The spin tests therefore need an active window with the focus in the field.
 */
#include "platform/ui/radio_group.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/spin_edit.h"
#include "platform/errors.h"
#include "support/fixtures.h"
#include "support/ui/widgets.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A window with one spin field and a button to take the focus away.
struct SpinWindow {
    QDialog window;
    TSpinEdit* spin = new TSpinEdit(&window);
    QPushButton* other = new QPushButton(QStringLiteral("other"), &window);
    SpinWindow(int lo, int hi, int step = 1)
    {
        window.resize(200, 100);
        spin->setGeometry(10, 10, 80, 26);
        other->setGeometry(10, 50, 80, 26);
        spin->SetRange(lo, hi);
        spin->SetIncrement(step);
        // Clamped like any other value: with a range of 1 to 25 the field starts at 1, not 0.
        spin->SetValue(0);
        ShowActive(&window);
        spin->setFocus();
        ProcessEvents();
    }
    QLineEdit* Edit() const { return spin->findChild<QLineEdit*>(); }
};

TEST(SpinEdit, NonNumberReadsAsMinimumAndStaysAsTypedWhenLeft)
{
    ScriptedDialogs dialogs;
    SpinWindow w(-10, 1000);
    w.spin->SetTypedText(QString());
    // The minus is accepted in the middle, as keys are not judged by the number they make. The
    // whole is no number, so Value gives the minimum, -10.
    QTest::keyClicks(w.Edit(), QStringLiteral("1-2"));
    EXPECT_EQ(w.spin->TypedText(), QStringLiteral("1-2"));
    EXPECT_EQ(w.spin->Value(), -10);
    PressTab(w.Edit());
    EXPECT_FALSE(w.spin->hasFocus());
    // Leaving the field does not write the minimum over the text.
    EXPECT_EQ(w.spin->TypedText(), QStringLiteral("1-2"));
}

TEST(SpinEdit, TypedValueIsClampedOnlyWhenTheFocusLeaves)
{
    ScriptedDialogs dialogs;
    SpinWindow w(0, 1000);
    w.Edit()->selectAll();
    QTest::keyClicks(w.Edit(), QStringLiteral("5000"));
    // While the user types, Value can exceed the maximum, so a caller reading it then must allow
    // for that.
    EXPECT_EQ(w.spin->Value(), 5000);
    PressTab(w.Edit());
    EXPECT_EQ(w.spin->TypedText(), QStringLiteral("1000"));
}

TEST(SpinEdit, LettersAreRefusedWithABeep)
{
    ScriptedDialogs dialogs;
    SpinWindow w(0, 100);
    w.Edit()->selectAll();
    // The x is dropped with one beep and the digits around it join up as 42.
    QTest::keyClicks(w.spin, QStringLiteral("4x2"));
    EXPECT_EQ(w.spin->TypedText(), QStringLiteral("42"));
    EXPECT_EQ(dialogs.beeps, 1);
}

TEST(SpinEdit, ArrowsAndArrowKeysStepByTheIncrementAndClamp)
{
    ScriptedDialogs dialogs;
    SpinWindow w(-10, 1000, 10);
    // Steps of 10 from 0: up to 10, then down twice through 0 to -10. Later 995 plus 10 would be
    // 1005 and is held at 1000.
    ClickArrow(w.spin, true);
    EXPECT_EQ(w.spin->Value(), 10);
    QTest::keyClick(w.spin, Qt::Key_Down);
    QTest::keyClick(w.spin, Qt::Key_Down);
    EXPECT_EQ(w.spin->Value(), -10);
    w.spin->SetValue(995);
    ClickArrow(w.spin, true);
    EXPECT_EQ(w.spin->Value(), 1000);
}

TEST(SpinEdit, SetValueClampsAndRaisesChangedOnlyOnAChange)
{
    SpinWindow w(1, 25);
    // The spy is attached after SpinWindow has set its range and value, so those signals are not
    // counted. Of the two calls below, 40 changes 1 to 25 and the second finds 25 already there.
    QSignalSpy changed(w.spin, &TSpinEdit::Changed);
    w.spin->SetValue(40);
    EXPECT_EQ(w.spin->TypedText(), QStringLiteral("25"));
    w.spin->SetValue(25);
    EXPECT_EQ(changed.count(), 1);
}

TEST(SpinEdit, ClickInTheTextIsReportedButAnArrowClickIsNot)
{
    SpinWindow w(0, 10);
    QSignalSpy clicked(w.spin, &TSpinEdit::Clicked);
    ClickArrow(w.spin, true);
    EXPECT_EQ(clicked.count(), 0);
    ClickText(w.spin);
    EXPECT_EQ(clicked.count(), 1);
}

TEST(RadioGroup, NoSelectionAndClampedIndexes)
{
    QDialog window;
    TRadioGroup group(QStringLiteral("Multiplier"), {"X 1", "X 10", "X 100"}, &window);
    group.setGeometry(0, 0, 120, 100);
    QSignalSpy changed(&group, &TRadioGroup::Changed);
    EXPECT_EQ(group.ItemIndex(), -1);
    // Three items have the indexes 0 to 2, so 7 becomes 2 and -5 becomes -1, no selection. Setting
    // 2 again is no change, which leaves two signals.
    group.SetItemIndex(7);
    EXPECT_EQ(group.ItemIndex(), 2);
    group.SetItemIndex(2);
    group.SetItemIndex(-5);
    EXPECT_EQ(group.ItemIndex(), -1);
    for (int i = 0; i < group.Count(); ++i)
        EXPECT_FALSE(group.Button(i)->isChecked());
    EXPECT_EQ(changed.count(), 2);
}

TEST(RadioGroup, AClickOnTheSelectedItemChangesNothing)
{
    QDialog window;
    auto* group = new TRadioGroup(QStringLiteral("Die"), {"a", "b"}, &window);
    group->setGeometry(0, 0, 120, 100);
    ShowActive(&window);
    QSignalSpy changed(group, &TRadioGroup::Changed);
    Click(group->Button(1));
    Click(group->Button(1));
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_EQ(changed.count(), 1);
}

TEST(ScrollBar, RefusesCrossingEndsAndMovesThePosition)
{
    TScrollBar bar(Qt::Horizontal);
    bar.SetRange(-20, 20);
    bar.SetPosition(15);
    QSignalSpy changed(&bar, &TScrollBar::Changed);
    // 15 lies outside -4 to 4, so the position moves to 4 and raises one signal.
    bar.SetRange(-4, 4);
    EXPECT_EQ(bar.Position(), 4);
    EXPECT_EQ(changed.count(), 1);
    // A minimum of 5 would pass the maximum of 4. The call throws and both ends keep their values.
    EXPECT_THROW(bar.SetMin(5), QuorlError);
    EXPECT_THROW(bar.SetMax(-5), QuorlError);
    EXPECT_EQ(bar.Min(), -4);
    EXPECT_EQ(bar.Max(), 4);
}

} // namespace
