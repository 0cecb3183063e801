// What reaches a spin field besides typing: the wheel, a paste, a drop, Enter.
#include "platform/ui/spin_edit.h"
#include "support/fixtures.h"
#include "support/ui/widgets.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Counts the wheel events that reach a widget, so that one passed on from a field shows.
struct WheelCounter : QObject {
    int wheels = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Wheel)
            ++wheels;
        return false;
    }
};

// A dialog with one spin field showing "7" and a default button that Enter would press.
struct Field {
    ScriptedDialogs dialogs;
    QDialog window;
    TSpinEdit* spin = new TSpinEdit(&window);
    QPushButton* button = new QPushButton(QStringLiteral("OK"), &window);
    Field(int lo, int hi)
    {
        window.resize(200, 100);
        spin->setGeometry(10, 10, 80, 26);
        button->setGeometry(10, 50, 80, 26);
        button->setDefault(true);
        spin->SetRange(lo, hi);
        spin->SetValue(7);
        ShowActive(&window);
        ClickText(spin);
        Edit()->selectAll();
    }
    QLineEdit* Edit() const { return spin->findChild<QLineEdit*>(); }
};

TEST(SpinEditWheel, StepsOnlyTheFieldWithTheFocusAndScrollsNothingBehindAnother)
{
    Field f(0, 100);
    WheelCounter behind;
    f.window.installEventFilter(&behind);
    f.button->setFocus();
    ProcessEvents();

    TurnWheel(f.spin, 3);
    EXPECT_EQ(f.spin->TypedText(), QStringLiteral("7"));
    EXPECT_TRUE(f.button->hasFocus()) << "the wheel took the focus";
    EXPECT_EQ(behind.wheels, 0) << "the wheel went on to the window";

    ClickText(f.spin);
    TurnWheel(f.spin, 3);
    EXPECT_EQ(f.spin->TypedText(), QStringLiteral("10"));
    TurnWheel(f.spin, -1);
    EXPECT_EQ(f.spin->TypedText(), QStringLiteral("9"));
}

enum class PasteKey { CtrlV, ShiftInsert };

struct PasteCase {
    const char* name;
    int lo, hi, maxLength; // maxLength 0: the field's own limit
    PasteKey key;
    const char* clipboard;
    const char* pasted;  // the text right after the paste
    const char* left;    // after Tab leaves the field
    int beeps;
};

void PrintTo(const PasteCase& c, std::ostream* os) { *os << c.name; }

class SpinEditPaste : public ::testing::TestWithParam<PasteCase> {};

// Over the selected "7": what typing refuses a paste refuses whole, and a long one is cut
// where typing would stop.
TEST_P(SpinEditPaste, FollowsTheRulesOfTyping)
{
    const PasteCase& c = GetParam();
    Field f(c.lo, c.hi);
    if (c.maxLength > 0) {
        f.spin->SetMaxLength(c.maxLength);
        f.Edit()->selectAll();
    }
    QGuiApplication::clipboard()->setText(QString::fromLatin1(c.clipboard));
    if (c.key == PasteKey::CtrlV)
        QTest::keyClick(f.spin, Qt::Key_V, Qt::ControlModifier);
    else
        QTest::keyClick(f.spin, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(f.spin->TypedText(), QString::fromLatin1(c.pasted));
    EXPECT_EQ(f.dialogs.beeps, c.beeps);
    PressTab(f.spin);
    EXPECT_EQ(f.spin->TypedText(), QString::fromLatin1(c.left));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpinEditPaste,
    ::testing::Values(PasteCase{"Digits", 0, 100, 0, PasteKey::CtrlV, "42", "42", "42", 0},
                      PasteCase{"SignAsTyped", -10, 1000, 0, PasteKey::ShiftInsert, "-5", "-5", "-5", 0},
                      PasteCase{"Letters", 0, 1000, 0, PasteKey::CtrlV, "12a", "7", "7", 1},
                      PasteCase{"LettersByShiftInsert", 0, 1000, 0, PasteKey::ShiftInsert, "x", "7", "7", 1},
                      PasteCase{"Blank", 0, 1000, 0, PasteKey::CtrlV, " 12", "7", "7", 1},
                      PasteCase{"LineEnd", 0, 1000, 0, PasteKey::CtrlV, "12\n", "7", "7", 1},
                      // A slot: room for its widest number and a sign, then clamped on leaving.
                      PasteCase{"FiveThousandNines", 0, 1000, 0, PasteKey::CtrlV,
                                "99999999999999999999999999999999999999999999999999", "99999", "1000", 0},
                      PasteCase{"QuantityNines", 1, 25, 0, PasteKey::ShiftInsert, "99999999", "999", "25", 0},
                      PasteCase{"SetLength", 1, 20, 2, PasteKey::CtrlV, "12345", "12", "12", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Paste from the field's own menu: the menu is answered from inside its loop, as a
// user picks the item, and closes with it.
TEST(SpinEditMenu, PasteIsHeldToTypingToo)
{
    Field f(0, 1000);
    QGuiApplication::clipboard()->setText(QStringLiteral("4x"));
    bool picked = false;
    QTimer pick;
    pick.setSingleShot(true);
    QObject::connect(&pick, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions())
            if (action->text().remove(u'&').startsWith(QStringLiteral("Paste"))) {
                action->trigger();
                picked = true;
            }
        menu->close();
    });
    pick.start(0);
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, f.spin->rect().center(), f.spin->mapToGlobal(f.spin->rect().center()));
    QApplication::sendEvent(f.spin, &menu);
    ASSERT_TRUE(picked) << "no Paste in the menu";
    EXPECT_EQ(f.spin->TypedText(), QStringLiteral("7"));
    EXPECT_EQ(f.dialogs.beeps, 1);
}

// The length a range gives is also what typing is held to.
TEST(SpinEditLength, TypingStopsWhereAPasteIsCut)
{
    Field f(0, 1000);
    QTest::keyClicks(f.spin, QStringLiteral("1234567"));
    EXPECT_EQ(f.spin->TypedText(), QStringLiteral("12345"));
    EXPECT_EQ(f.dialogs.beeps, 0);
}

// Qt's spin fields take no drops at all; a dropped text, even a number, changes nothing.
TEST(SpinEditDrop, ChangesNothing)
{
    Field f(0, 1000);
    f.Edit()->deselect();
    for (const QString& text : {QStringLiteral("3x"), QStringLiteral("3")}) {
        QMimeData data;
        data.setText(text);
        QDropEvent drop(QPointF(f.Edit()->rect().center()), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.Edit(), &drop);
        EXPECT_EQ(f.spin->TypedText(), QStringLiteral("7")) << text.toStdString();
    }
}

// The program may show any text in a field; only the user's edits are held to typing.
TEST(SpinEditText, SetByTheProgramIsShownAsGiven)
{
    Field f(0, 1000);
    f.spin->SetTypedText(QStringLiteral("n/a"));
    EXPECT_EQ(f.spin->TypedText(), QStringLiteral("n/a"));
    EXPECT_EQ(f.spin->Value(), 0);
    EXPECT_EQ(f.dialogs.beeps, 0);
}

struct EnterCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

void PrintTo(const EnterCase& c, std::ostream* os) { *os << c.name; }

class SpinEditEnter : public ::testing::TestWithParam<EnterCase> {};

TEST_P(SpinEditEnter, CommitsAsLeavingDoesAndGoesNoFurtherWhereAsked)
{
    const EnterCase& c = GetParam();
    Field f(0, 1000);
    f.spin->SetEnterCommits(true);
    QSignalSpy committed(f.spin, &TSpinEdit::Committed);
    QSignalSpy pressed(f.button, &QPushButton::clicked);
    QTest::keyClicks(f.spin, QStringLiteral("5000"));
    QTest::keyClick(f.spin, c.key, c.modifiers);
    EXPECT_EQ(f.spin->TypedText(), QStringLiteral("1000"));
    EXPECT_EQ(committed.count(), 1);
    EXPECT_EQ(pressed.count(), 0);
    EXPECT_TRUE(f.window.isVisible());
    EXPECT_TRUE(f.spin->hasFocus());
    EXPECT_EQ(f.Edit()->selectedText(), QStringLiteral("1000")) << "the next number typed replaces it";
}

TEST_P(SpinEditEnter, OtherwisePressesTheDefaultButton)
{
    const EnterCase& c = GetParam();
    Field f(0, 1000);
    QSignalSpy pressed(f.button, &QPushButton::clicked);
    QTest::keyClick(f.spin, c.key, c.modifiers);
    EXPECT_EQ(pressed.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, SpinEditEnter,
                         ::testing::Values(EnterCase{"Return", Qt::Key_Return, Qt::NoModifier},
                                           EnterCase{"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
