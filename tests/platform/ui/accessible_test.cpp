#include "platform/ui/accessible.h"
#include "platform/ui/reading_changes.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/spin_edit.h"
#include "support/fixtures.h"
#include "support/ui/accessibility.h"
#include "support/ui/widgets.h"

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A spin field with its caption, and a button to take the focus away.
struct SpinWindow {
    // Declared first because the members below take its address as their parent while they are
    // initialised. The window owns them, so the raw pointers need no delete.
    QDialog window;
    QLabel* caption = new QLabel(QStringLiteral("Hit Dice"), &window);
    TSpinEdit* spin = new TSpinEdit(&window);
    QPushButton* other = new QPushButton(QStringLiteral("other"), &window);
    SpinWindow(int lo, int hi, int value)
    {
        window.resize(200, 120);
        caption->setGeometry(100, 10, 80, 26);
        // The buddy link is what gives the spin field its accessible name, "Hit Dice".
        caption->setBuddy(spin);
        spin->setGeometry(10, 10, 80, 26);
        other->setGeometry(10, 50, 80, 26);
        // The range goes in before the value, because SetValue clamps to the range in force at
        // that moment.
        spin->SetRange(lo, hi);
        spin->SetIncrement(5);
        spin->SetValue(value);
        ShowActive(&window);
        spin->setFocus();
        ProcessEvents();
    }
    // The text is held by a line edit inside the spin field; selecting text and moving the caret
    // have to be done there.
    QLineEdit* Edit() const { return spin->findChild<QLineEdit*>(); }
};

struct SpinCase {
    const char* what;
    // A case should start with its value inside lo to hi, or the clamp in SetValue changes it
    // before the test begins.
    int lo, hi, value;
    const char* typed; // nullptr: nothing typed; "": the text deleted
    const char* text;  // what it reads as
    // The number reported, which may lie outside lo to hi while text is being typed: 5000 in a
    // field that ends at 1000.
    int current;
};
// Its name in a failure and in the test's name (not its bytes, which hold addresses).
void PrintTo(const SpinCase& c, std::ostream* os) { *os << c.what; }

class SpinReading : public ::testing::TestWithParam<SpinCase> {};

TEST_P(SpinReading, ValueRangeAndTextAsTheFieldHoldsThem)
{
    const SpinCase& c = GetParam();
    ScriptedDialogs dialogs;
    SpinWindow w(c.lo, c.hi, c.value);
    // The pointer test separates "leave the value alone" from "delete the text". With an empty
    // string keyClicks would press nothing and the selected text would stay, so Backspace does the
    // deleting.
    if (c.typed) {
        w.Edit()->selectAll();
        if (*c.typed)
            QTest::keyClicks(w.Edit(), QString::fromLatin1(c.typed));
        else
            QTest::keyClick(w.Edit(), Qt::Key_Backspace);
    }
    const AccessibleReading r = ReadAccessible(w.spin);
    EXPECT_EQ(r.role, QAccessible::SpinBox);
    EXPECT_EQ(r.name, QStringLiteral("Hit Dice"));
    EXPECT_EQ(r.value, QString::fromLatin1(c.text));
    EXPECT_EQ(r.current, QVariant(c.current));
    EXPECT_EQ(r.minimum, QVariant(c.lo));
    EXPECT_EQ(r.maximum, QVariant(c.hi));
}

const SpinCase kSpinCases[] = {
    {"set by the program", -10, 1000, 7, nullptr, "7", 7},
    {"stepped value", 1, 50, 50, nullptr, "50", 50},
    {"typed, not yet brought into range", 0, 1000, 0, "5000", "5000", 5000},
    {"typed text that is no number reads as the minimum", -10, 1000, 3, "1-2", "1-2", -10},
    {"emptied field", 1, 25, 4, "", "", 1},
};
// The cases are named by index because GoogleTest allows no spaces or commas in a test name, and
// the descriptions have both.
INSTANTIATE_TEST_SUITE_P(Cases, SpinReading, ::testing::ValuesIn(kSpinCases),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(SpinAccessible, FollowsArrowsAndTheCommitWhenTheFocusLeaves)
{
    ScriptedDialogs dialogs;
    SpinWindow w(0, 1000, 10);
    // One step of the increment 5 set by SpinWindow: 10 becomes 15.
    QTest::keyClick(w.spin, Qt::Key_Up);
    EXPECT_EQ(ReadAccessible(w.spin).current, QVariant(15));
    w.Edit()->selectAll();
    QTest::keyClicks(w.Edit(), QStringLiteral("2000"));
    // Read before the focus moves: 2000 is above the maximum of 1000 and still stands. Tab then
    // commits it, and the text and the number both come down to 1000.
    EXPECT_EQ(ReadAccessible(w.spin).value, QStringLiteral("2000"));
    PressTab(w.Edit());
    EXPECT_EQ(ReadAccessible(w.spin).value, QStringLiteral("1000"));
    EXPECT_EQ(ReadAccessible(w.spin).current, QVariant(1000));
}

TEST(SpinAccessible, AScreenReaderSettingTheValueGetsItClamped)
{
    ScriptedDialogs dialogs;
    SpinWindow w(1, 25, 1);
    QAccessibleValueInterface* v = QAccessible::queryAccessibleInterface(w.spin)->valueInterface();
    ASSERT_NE(v, nullptr);
    // 40 is above the maximum of 25, so the field must hold 25: this path obeys the same range as
    // the program's own setter.
    v->setCurrentValue(40);
    EXPECT_EQ(w.spin->TypedText(), QStringLiteral("25"));
    EXPECT_EQ(v->minimumStepSize(), QVariant(5));
}

TEST(ScrollBarAccessible, ReportsPositionAndRange)
{
    QDialog window;
    auto* caption = new QLabel(QStringLiteral("From"), &window);
    auto* bar = new TScrollBar(Qt::Vertical, &window);
    caption->setBuddy(bar);
    bar->SetRange(1, 19);
    bar->SetPosition(4);
    ShowActive(&window);
    AccessibleReading r = ReadAccessible(bar);
    EXPECT_EQ(r.role, QAccessible::ScrollBar);
    EXPECT_EQ(r.name, QStringLiteral("From"));
    EXPECT_EQ(r.current, QVariant(4));
    EXPECT_EQ(r.minimum, QVariant(1));
    EXPECT_EQ(r.maximum, QVariant(19));
    // The position 4 falls below the new minimum, so it is moved up to 5, and a fresh reading must
    // show the new position and both new ends.
    bar->SetRange(5, 10);
    r = ReadAccessible(bar);
    EXPECT_EQ(r.current, QVariant(5));
    EXPECT_EQ(r.minimum, QVariant(5));
    EXPECT_EQ(r.maximum, QVariant(10));
}

TEST(ValueLabel, ReadsAsCaptionAndValueTogether)
{
    QDialog window;
    auto* caption = new QLabel(QStringLiteral("Str :"), &window);
    auto* value = new TValueLabel(&window);
    value->SetCaption(caption);
    value->setText(QStringLiteral("11"));
    // SetCaption also makes the value label the caption's buddy, so no separate setBuddy call is
    // needed.
    EXPECT_EQ(caption->buddy(), value);
    AccessibleReading r = ReadAccessible(value);
    EXPECT_EQ(r.role, QAccessible::StaticText);
    EXPECT_EQ(r.name, QStringLiteral("Str : 11"));
    EXPECT_EQ(r.value, QStringLiteral("11"));
    // The name follows the value as it changes.
    value->setText(QStringLiteral("18"));
    EXPECT_EQ(ReadAccessible(value).name, QStringLiteral("Str : 18"));
    // Without a caption it reads as its text.
    TValueLabel alone;
    alone.setText(QStringLiteral("0"));
    EXPECT_EQ(ReadAccessible(&alone).name, QStringLiteral("0"));
}



TEST(SpinAccessible, ItsTextIsTheFieldsTextWithTheCaret)
{
    ScriptedDialogs dialogs;
    SpinWindow w(0, 1000, 10);
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(w.spin)->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(0, text->characterCount()), QStringLiteral("10"));
    // With the caret after the first digit of "10", typing 5 gives "150". Had the caret been
    // reported from somewhere else, the text would not match it.
    w.Edit()->setCursorPosition(1);
    EXPECT_EQ(text->cursorPosition(), 1);
    QTest::keyClicks(w.Edit(), QStringLiteral("5"));
    EXPECT_EQ(text->text(0, text->characterCount()), QStringLiteral("150"));
}

TEST(ValueLabel, ItsCaptionIsLeftToItSoThatReviewSaysTheCaptionOnce)
{
    QDialog window;
    auto* caption = new QLabel(QStringLiteral("Class :"), &window);
    auto* plain = new QLabel(QStringLiteral("Saving Throws"), &window);
    auto* value = new TValueLabel(&window);
    value->SetCaption(caption);
    value->setText(QStringLiteral("Wizard"));
    // A widget that is not shown reports itself invisible anyway, so the window must be up before
    // the two states below can tell the caption from a plain label.
    ShowActive(&window);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(caption)->state().invisible);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(plain)->state().invisible);
    EXPECT_EQ(ReadAccessible(value).name, QStringLiteral("Class : Wizard"));
}

TEST(ShownValue, ReadsAsReadOnlyTextAndNeverAlsoAsEditable)
{
    QDialog window;
    auto* field = new QLineEdit(QStringLiteral("Please roll"), &window);
    ReadAsShownValue(field);
    ShowActive(&window);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(field);
    // The role stays that of a text field; the state flags alone tell a reader that it cannot be
    // edited.
    EXPECT_EQ(iface->role(), QAccessible::EditableText);
    EXPECT_TRUE(iface->state().readOnly);
    EXPECT_FALSE(iface->state().editable);
    ASSERT_NE(iface->textInterface(), nullptr);
    // Read-only stops the user's typing, not the program's setText. The interface fetched earlier
    // must give the new text without being queried again.
    field->setText(QStringLiteral("17"));
    EXPECT_EQ(iface->textInterface()->text(0, iface->textInterface()->characterCount()), QStringLiteral("17"));
    EXPECT_EQ(iface->text(QAccessible::Value), QStringLiteral("17"));
    EXPECT_TRUE(field->isReadOnly());
}

TEST(PageTabs, TabsReadByTheirTextsTheCurrentSelectedAndFocusedOnlyWithTheTabBar)
{
    QDialog window;
    window.resize(300, 100);
    auto* bar = new QTabBar(&window);
    for (const char* tab : {"MAIN", "AUTO MODES", "GOLD"})
        bar->addTab(QString::fromLatin1(tab));
    ReadAsPageTabs(bar);
    auto* other = new QPushButton(QStringLiteral("other"), &window);
    other->move(0, 50);
    ShowActive(&window);
    // The focus is put on the button first, so that the loop below can check selection and focus
    // apart: tab 0 is selected, yet nothing in the tab bar is focused.
    other->setFocus();
    ProcessEvents();

    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(bar);
    ASSERT_EQ(list->role(), QAccessible::PageTabList);
    // Stops the test here if the count is off, since the loop below uses children 0 to 2 without
    // checking them for null.
    ASSERT_EQ(list->childCount(), 3);
    // The list itself is named after its current tab.
    EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("MAIN"));
    // Asks the list for the child at each use, so no child pointer is kept across the tab changes
    // and the removal below.
    const auto tab = [&](int i) { return list->child(i); };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tab(i)->role(), QAccessible::PageTab);
        EXPECT_EQ(tab(i)->text(QAccessible::Name), bar->tabText(i));
        // child, indexOfChild and parent must agree, so that a reader can walk from the list to a
        // tab and back.
        EXPECT_EQ(list->indexOfChild(tab(i)), i);
        EXPECT_EQ(tab(i)->parent(), list);
        EXPECT_TRUE(tab(i)->state().focusable);
        EXPECT_EQ(tab(i)->state().selected, i == 0);
        EXPECT_FALSE(tab(i)->state().focused) << "the focus is on another control";
    }
    EXPECT_FALSE(list->state().focused);

    bar->setFocus(Qt::TabFocusReason);
    ProcessEvents();
    EXPECT_TRUE(tab(0)->state().focused);
    EXPECT_FALSE(tab(1)->state().focused);
    EXPECT_FALSE(list->state().focused) << "its current tab is the one focused object";
    EXPECT_EQ(list->focusChild(), tab(0));

    // A screen reader's press switches to the tab; the arrow keys too.
    ASSERT_NE(tab(2)->actionInterface(), nullptr);
    // The press moves the current tab from 0 to 2. The tab bar already has the focus, so the
    // focused state moves along with the selection.
    tab(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(bar->currentIndex(), 2);
    EXPECT_TRUE(tab(2)->state().selected && tab(2)->state().focused);
    EXPECT_FALSE(tab(0)->state().selected || tab(0)->state().focused);
    // Left from tab 2 makes tab 1 current.
    QTest::keyClick(bar, Qt::Key_Left);
    EXPECT_TRUE(tab(1)->state().focused);
    EXPECT_FALSE(tab(2)->state().focused);
    // Fewer tabs (a window filling its pages again).
    bar->removeTab(2);
    // With tab 2 gone the valid indexes are 0 and 1, and asking for 2 gives null instead of a
    // stale tab.
    EXPECT_EQ(list->childCount(), 2);
    EXPECT_EQ(list->child(2), nullptr);
}

// What is no control stays out of a review, also where Qt had read it before it was
// marked (as it reads every widget while the window is made): layout reads as an
// unnamed filler, a decoration as what it is but never showing.
struct OutOfReviewCase {
    const char* what;
    void (*mark)(QWidget*);
    bool picture;
    QAccessible::Role role;
    bool invisible;
};
void PrintTo(const OutOfReviewCase& c, std::ostream* os) { *os << c.what; }

class OutOfReview : public ::testing::TestWithParam<OutOfReviewCase> {};

TEST_P(OutOfReview, ReadsAsMarkedThoughReadBefore)
{
    const OutOfReviewCase& c = GetParam();
    QDialog window;
    QWidget* widget = nullptr;
    if (c.picture) {
        auto* label = new QLabel(&window);
        QPixmap picture(8, 8);
        picture.fill(Qt::red);
        label->setPixmap(picture);
        widget = label;
    } else {
        auto* frame = new QFrame(&window);
        frame->setFrameShape(QFrame::Box);
        widget = frame;
    }
    widget->setAccessibleName(QStringLiteral("Saves"));
    widget->setToolTip(QStringLiteral("SAVING THROWS"));
    ShowActive(&window);
    ASSERT_NE(QAccessible::queryAccessibleInterface(widget), nullptr); // read as Qt reads it
    ASSERT_FALSE(QAccessible::queryAccessibleInterface(widget)->state().invisible);

    c.mark(widget);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), c.role);
    EXPECT_EQ(iface->state().invisible, c.invisible);
    if (c.mark == &ReadAsLayout) {
        EXPECT_EQ(iface->text(QAccessible::Name), QString());
        EXPECT_EQ(iface->text(QAccessible::Description), QString());
    }
    // Marked twice, or once more after the window has read it again, it reads the same.
    c.mark(widget);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(widget)->role(), c.role);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OutOfReview,
    ::testing::Values(OutOfReviewCase{"LayoutFrame", &ReadAsLayout, false, QAccessible::Client, false},
                      OutOfReviewCase{"DecorationFrame", &ReadAsDecoration, false, QAccessible::Border, true},
                      OutOfReviewCase{"DecorationPicture", &ReadAsDecoration, true, QAccessible::Graphic, true}),
    [](const ::testing::TestParamInfo<OutOfReviewCase>& info) { return std::string(info.param.what); });

} // namespace
