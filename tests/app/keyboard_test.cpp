// The windows worked from the keyboard alone: what Enter presses, how Tab and the arrow
// keys go through a radio group, and that every stop of the tab order shows its focus.
#include "app/about_box.h"
#include "app/dm_form.h"
#include "app/info_form.h"
#include "app/util_form.h"
#include "combat/ui/combat_form.h"
#include "dice/dice.h"
#include "dice/dice_roller.h"
#include "dice/ui/dice_form.h"
#include "npc/ui/npc_form.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/spin_edit.h"
#include "print/ui/printer.h"
#include "run/run_state.h"
#include "settings/ini_editor.h"
#include "support/fixtures.h"
#include "support/ui/combat_window.h"
#include "support/ui/dice_window.h"
#include "support/ui/main_window.h"
#include "support/ui/npc_window.h"
#include "support/ui/util_window.h"
#include "support/ui/widgets.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QPrinter>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// A control as a failure message names it.
QString Named(const QWidget* w)
{
    QString name = w->accessibleName();
    // Only buttons have a text to fall back on. For other controls without an accessible name, the
    // class and the object name have to do.
    if (name.isEmpty())
        if (auto* b = qobject_cast<const QAbstractButton*>(w))
            name = b->text().trimmed();
    return QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName() + u' ' + name;
}

QWidget* Focused() { return QApplication::focusWidget(); }

// Sends the key to whatever has the focus, as a real keyboard would, and then lets pending events
// run so that the caller sees the result. When nothing has the focus the assertion ends only this
// function: the failure is recorded and the test itself goes on.
void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget* target = Focused();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, Qt::Key(key), mods);
    ProcessEvents();
}

// The class of the next window that opens modally, which is closed at once; empty when
// none opens.
QString OpenedBy(const std::function<void()>& act)
{
    QString opened;
    // Set before act() runs, because opening a modal window blocks there in an event loop of its
    // own. The timer fires inside that loop, notes the class and closes the window, and only then
    // can act() return.
    QTimer::singleShot(50, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            opened = QString::fromLatin1(w->metaObject()->className());
            w->close();
        }
    });
    act();
    // When no window opened, act() is back at once and the timer is still to come. Waiting 80 ms
    // outlasts its 50 ms, so it fires while the variable it refers to still exists.
    QTest::qWait(80);
    return opened;
}

// The shared ground of the tests that open windows. The members are built in the order they are
// declared, so the folder, the scripted dialogs and the fixed clock exist before the ini editor
// and outlast it. The forms take references to ini and run, so each test destroys its forms before
// it ends.
class Keyboard : public ::testing::Test {
protected:
    Keyboard()
    {
        ini.SetFileName(QStringLiteral("QUORL.INI"));
        ini.SetFileLocation(TFileLocation::ApplicationPath);
    }
    // Builds a tool without a parent, shows it as the active window and leaves it to the caller,
    // who ends it with DestroyForm. The constructor is chosen at compile time: a form that accepts
    // the run state gets it, the others get the ini editor alone.
    template <class T>
    T* OpenTool()
    {
        T* form;
        if constexpr (std::is_constructible_v<T, QWidget*, TIniEditor&, TRunState&>)
            form = new T(nullptr, ini, run);
        else
            form = new T(nullptr, ini);
        ShowActive(form);
        return form;
    }

    // Opens every window in turn (each NPC page, combat with its generation group in
    // use) and runs `check` on it with a name for its messages.
    void InEveryWindow(const std::function<void(QWidget*, const std::string&)>& check)
    {
    // One window exists at a time, so that Tab and the focus cannot end up in another. A fatal
    // assertion in a check returns from that check only, so the window is still destroyed and the
    // next ones are still visited.
    auto* main = new TDM_FORM(run);
    ShowActive(main);
    check(main, "main window");
    main->close();
    DestroyForm(main);

    auto* info = new TINFO_FORM(nullptr);
    ShowActive(info);
    check(info, "information");
    DestroyForm(info);
    auto* util = new TUTIL_FORM(nullptr);
    ShowActive(util);
    check(util, "utilities");
    DestroyForm(util);
    auto* about = new TAboutBox(nullptr);
    ShowActive(about);
    check(about, "about box");
    about->close();
    DestroyForm(about);

    TDICE_FORM* dice = OpenTool<TDICE_FORM>();
    check(dice, "dice roller");
    dice->close();
    DestroyForm(dice);

    const NpcGeneratorWindow npc(OpenTool<TNPC_FORM>());
    for (int page = 0; page < npc.PageTabs()->count(); ++page) {
        npc.PageTabs()->setCurrentIndex(page);
        // The checks walk the tab order from wherever the focus is, and the check of the previous
        // page left it at an arbitrary place. Starting at OK gives each page the same beginning.
        npc.OkButton()->setFocus(Qt::TabFocusReason);
        check(npc.Window(), "NPC page " + npc.PageTabs()->tabText(page).toStdString());
    }
    npc.Window()->close();
    DestroyForm(npc.Window());

    TCOMBAT_FORM* combat = OpenTool<TCOMBAT_FORM>();
    CombatWindowPage(combat).AutoModeCheck()->click(); // the generation group too
    check(combat, "combat");
    combat->close();
    DestroyForm(combat);
    }

    TRunState run;
    TempProgramFolder folder;
    ScriptedDialogs dialogs;
    ScopedClock clock{13, 45, 30, 25};
    TIniEditor ini;
};

// ---- Enter ----

TEST_F(Keyboard, EnterOnAFocusedButtonOfTheMainWindowOpensItsTool)
{
    auto* form = new TDM_FORM(run);
    const MainWindowPage window(form);
    ShowActive(form);
    // Nine buttons with the class of the window each has to open. With both Enter keys that makes
    // 18 openings.
    const std::vector<std::pair<QAbstractButton*, QString>> buttons{
        {window.CombatButton(), "TCOMBAT_FORM"}, {window.CombatIcon(), "TCOMBAT_FORM"},
        {window.NpcButton(), "TNPC_FORM"},       {window.NpcIcon(), "TNPC_FORM"},
        {window.DiceButton(), "TDICE_FORM"},     {window.DiceIcon(), "TDICE_FORM"},
        {window.InfoIcon(), "TINFO_FORM"},       {window.UtilitiesButton(), "TUTIL_FORM"},
        {window.AboutIcon(), "TAboutBox"},
    };
    for (const auto& [button, className] : buttons) {
        // Qt tells the main Enter key (Key_Return) from the one on the number pad (Key_Enter with
        // the keypad modifier), so a window that handles one of them may miss the other.
        for (const auto& [key, mods] : {std::pair{Qt::Key_Return, Qt::NoModifier},
                                        std::pair{Qt::Key_Enter, Qt::KeypadModifier}}) {
            ShowActive(form); // the active window again once the tool has closed
            button->setFocus(Qt::TabFocusReason);
            ASSERT_EQ(Focused(), button);
            // An empty name here means that no modal window opened, which separates a dead key
            // from one that opened the wrong tool.
            EXPECT_EQ(OpenedBy([&] { QTest::keyClick(button, key, mods); }), className) << Named(button).toStdString();
            EXPECT_TRUE(form->isVisible());
        }
    }
    ShowActive(form);
    // Comes last because it closes the main window, which the loop above needs open.
    window.QuitIcon()->setFocus(Qt::TabFocusReason);
    Key(Qt::Key_Return);
    EXPECT_FALSE(form->isVisible());
    DestroyForm(form);
}

TEST_F(Keyboard, EnterOnAFocusedButtonOfAToolPressesItAndElsewhereTheDefaultButton)
{
    const NpcGeneratorWindow npc(OpenTool<TNPC_FORM>());
    npc.RollButton()->setFocus(Qt::TabFocusReason);
    Key(Qt::Key_Return);
    // Still being open shows that Enter went to ROLL and not to OK as well, which would have
    // closed the window.
    EXPECT_TRUE(npc.Window()->isVisible());
    EXPECT_FALSE(npc.ClassValue()->text().isEmpty()) << "ROLL rolled a character";
    npc.SetupButton()->setFocus(Qt::TabFocusReason);
    Key(Qt::Key_Return);
    // The count belongs to the fixture and runs on through the test, so the SETUP button of the
    // utilities window brings it to 2 further down.
    EXPECT_EQ(dialogs.printerSetups, 1);
    EXPECT_TRUE(npc.Window()->isVisible());
    npc.PageTabs()->setCurrentIndex(2);
    npc.ClassAuto()->setFocus(Qt::TabFocusReason);
    Key(Qt::Key_Return);
    EXPECT_FALSE(npc.Window()->isVisible()) << "Enter on a check box presses OK";
    DestroyForm(npc.Window());

    const DiceWindow dice(OpenTool<TDICE_FORM>());
    dice.RollButton()->setFocus(Qt::TabFocusReason);
    Key(Qt::Key_Return);
    EXPECT_TRUE(dice.Form()->isVisible());
    // "Please roll" is the text shown before the first roll, so a different text means that dice
    // were thrown.
    EXPECT_NE(dice.Total(), QStringLiteral("Please roll"));
    dice.AutoResetDiceCountCheck()->setFocus(Qt::TabFocusReason);
    Key(Qt::Key_Return);
    EXPECT_FALSE(dice.Form()->isVisible());
    DestroyForm(dice.Form());

    auto* util = new TUTIL_FORM(nullptr);
    ShowActive(util);
    UtilWindow(util).SetupButton()->setFocus(Qt::TabFocusReason);
    Key(Qt::Key_Return);
    EXPECT_EQ(dialogs.printerSetups, 2);
    EXPECT_TRUE(util->isVisible());
    DestroyForm(util);
}

TEST_F(Keyboard, EnterInTheCombatWindowClosesItOnlyFromOk)
{
    TCOMBAT_FORM* form = OpenTool<TCOMBAT_FORM>();
    const CombatWindowPage combat(form);
    // A value to lose: if Enter closed or reset the window at one of the controls below, the 17
    // would show it after the loop.
    combat.Slot(u'A')->SetTypedText(QStringLiteral("17"));
    std::vector<QWidget*> others{combat.AutoModeCheck(), combat.PresetBox(), combat.Slot(u'A')};
    for (int i = 0; i < combat.MultiplierGroup()->Count(); ++i)
        others.push_back(combat.MultiplierItem(i));
    for (QWidget* w : others) {
        // A disabled control cannot take the focus. Enabling each one by hand brings it into the
        // test whatever the mode of the window.
        w->setEnabled(true);
        w->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(Focused(), w) << Named(w).toStdString();
        Key(Qt::Key_Return);
        Key(Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_TRUE(form->isVisible()) << Named(w).toStdString();
    }
    EXPECT_EQ(combat.Slot(u'A')->Value(), 17) << "the fight is kept";
    combat.ResetMonstersButton()->setFocus(Qt::TabFocusReason);
    Key(Qt::Key_Return);
    EXPECT_TRUE(form->isVisible());
    // The same key that left the 17 alone on the other controls clears it here, because RESET
    // itself has the focus.
    EXPECT_EQ(combat.Slot(u'A')->Value(), 0) << "Enter pressed the focused RESET";
    combat.OkButton()->setFocus(Qt::TabFocusReason);
    Key(Qt::Key_Return);
    EXPECT_FALSE(form->isVisible());
    DestroyForm(form);
}

// ---- Radio groups ----

TEST_F(Keyboard, TabEntersARadioGroupAtItsCheckedItemAndTheArrowsSelect)
{
    const DiceWindow dice(OpenTool<TDICE_FORM>());
    TRadioGroup* sides = dice.SidesGroup();
    ASSERT_EQ(sides->ItemIndex(), kTwentySidedDie);
    // OK comes before the group in the tab order, ROLL after it... whatever the order,
    // coming in from either side lands on "20 Sided".
    for (int i = 0; i < 40 && Focused() != sides->Button(kTwentySidedDie); ++i) {
        Key(Qt::Key_Tab);
        ASSERT_FALSE(Focused() && Focused()->parentWidget() == sides && Focused() != sides->Button(kTwentySidedDie))
            << "Tab entered at " << Named(Focused()).toStdString();
    }
    ASSERT_EQ(Focused(), sides->Button(kTwentySidedDie));
    // One Tab leaves the whole group, since only the checked item is a stop. Shift+Tab then has to
    // find that same item and not the last one of the group.
    Key(Qt::Key_Tab);
    Key(Qt::Key_Backtab);
    EXPECT_EQ(Focused(), sides->Button(kTwentySidedDie)) << "Shift+Tab comes back to the checked item";

    // Up to "4 Sided": each step selects, with a click's effect on the weight range.
    dice.WeightBar()->SetPosition(15);
    // Five steps up from "20 Sided", at index 8, end at index 3, "4 Sided". The weight was set to
    // 15 before; the range now ends at 4, so the weight is pulled down to 4 with it.
    for (int i = 0; i < 5; ++i)
        Key(Qt::Key_Up);
    EXPECT_EQ(sides->ItemIndex(), 3);
    EXPECT_EQ(Focused(), sides->Button(3));
    EXPECT_EQ(dice.WeightBar()->Max(), 4);
    EXPECT_EQ(dice.Weight(), QStringLiteral("4"));
    // Right does the same as Down and Left the same as Up: from 3 to 4 and back.
    Key(Qt::Key_Right);
    EXPECT_EQ(sides->ItemIndex(), 4);
    Key(Qt::Key_Left);
    EXPECT_EQ(sides->ItemIndex(), 3);
    // From the first item, Up wraps to the last, which asks for the user die.
    sides->Button(0)->click();
    sides->Button(0)->setFocus(Qt::TabFocusReason);
    // The answer has to be waiting before the key is pressed, because the question comes up while
    // the key is being handled.
    dialogs.AnswerInput(QStringLiteral("7"));
    Key(Qt::Key_Up);
    // Index 10 is the last item. Choosing it stores the answered 7 as the user die and opens the
    // weight range up to 1000.
    EXPECT_EQ(sides->ItemIndex(), 10);
    EXPECT_EQ(run.userDie, 7);
    EXPECT_EQ(dice.WeightBar()->Max(), 1000);
    dice.Form()->close();
    DestroyForm(dice.Form());
}

TEST_F(Keyboard, AGroupWithNothingCheckedIsEnteredAtItsFirstItem)
{
    TRadioGroup group(QStringLiteral("G"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    EXPECT_EQ(group.TabStop(), group.Button(0));
    // Checking an item moves the tab stop to it: it gains Tab focus and the first item loses it,
    // which keeps the group a single stop in the tab order.
    group.SetItemIndex(2);
    EXPECT_EQ(group.TabStop(), group.Button(2));
    EXPECT_EQ(group.Button(2)->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
    EXPECT_EQ(group.Button(0)->focusPolicy() & Qt::TabFocus, 0);
    // An index of -1 unchecks everything, and the stop returns to the first item. Once that one is
    // disabled, the next enabled item takes over.
    group.SetItemIndex(-1);
    EXPECT_EQ(group.TabStop(), group.Button(0));
    group.Button(0)->setEnabled(false);
    EXPECT_EQ(group.TabStop(), group.Button(1));
}

// ---- Focus seen ----

// Every stop of the window's tab order, walked with Tab from where the focus is.
std::vector<QWidget*> TabStops(QWidget* window)
{
    std::vector<QWidget*> stops;
    for (int i = 0; i < 80; ++i) {
        // The walk includes the control it starts from. It ends when nothing has the focus, when
        // the focus leaves the window or when a control comes up a second time; 80 steps are the
        // upper limit. With no focus in the window at the start the list is empty, which the
        // callers report as a failure.
        QWidget* w = Focused();
        if (!w || !window->isAncestorOf(w))
            break;
        if (std::find(stops.begin(), stops.end(), w) != stops.end())
            break;
        stops.push_back(w);
        QTest::keyClick(w, Qt::Key_Tab);
        ProcessEvents();
    }
    return stops;
}

// Each stop drawn with the focus and again after Tab has taken it away.
void ExpectEveryStopShowsItsFocus(QWidget* window, const std::string& where)
{
    const std::vector<QWidget*> stops = TabStops(window);
    EXPECT_FALSE(stops.empty()) << where;
    for (QWidget* w : stops) {
        // The focus is given with Tab as the reason, because Qt passes the reason on to the
        // control, which may show a click and a key press differently. TabStops has left the focus
        // elsewhere, so every stop is set anew.
        w->setFocus(Qt::TabFocusReason);
        ProcessEvents();
        ASSERT_EQ(Focused(), w) << where;
        const QImage focused = Rendered(w);
        // Tab takes the focus away; where the window has only this stop, nothing has it.
        if (stops.size() > 1)
            QTest::keyClick(w, Qt::Key_Tab);
        else
            w->clearFocus();
        ProcessEvents();
        // Without this the second picture could show the control still focused, and the comparison
        // would blame its looks for a focus that never moved.
        ASSERT_NE(Focused(), w) << where;
        const QImage unfocused = Rendered(w);
        // The two pictures are compared pixel by pixel and any difference counts. The test asks
        // that the focus can be seen, not how it is drawn.
        EXPECT_TRUE(focused != unfocused) << where << ": " << Named(w).toStdString() << " looks the same focused";
    }
}

TEST_F(Keyboard, EveryStopOfTheTabOrderShowsItsFocusInEveryWindow)
{
    InEveryWindow(ExpectEveryStopShowsItsFocus);
}

// Every object of the window's accessible tree that reports the focus.
void CollectFocused(QAccessibleInterface* iface, std::vector<QAccessibleInterface*>& out, int depth = 0)
{
    // The depth limit keeps a tree that leads back into itself from recursing without end.
    if (!iface || depth > 30)
        return;
    // An object is added before its children, so the first entry is the outermost one that reports
    // the focus.
    if (iface->state().focused)
        out.push_back(iface);
    for (int i = 0; i < iface->childCount(); ++i)
        CollectFocused(iface->child(i), out, depth + 1);
}

QString Described(QAccessibleInterface* iface)
{
    // Some accessible objects have no QObject behind them, such as the single tabs of a tab bar,
    // so the class name is added only where there is one.
    return QString::number(iface->role()) + u' ' + iface->text(QAccessible::Name)
        + (iface->object() ? u' ' + QString::fromLatin1(iface->object()->metaObject()->className()) : QString());
}

// At each stop, one object reports the focus: the focused control (for a tab bar, its
// current tab), as a screen reader is told.
void ExpectOneFocusedObjectAtEveryStop(QWidget* window, const std::string& where)
{
    const std::vector<QWidget*> stops = TabStops(window);
    EXPECT_FALSE(stops.empty()) << where;
    for (QWidget* w : stops) {
        w->setFocus(Qt::TabFocusReason);
        ProcessEvents();
        ASSERT_EQ(Focused(), w) << where;
        std::vector<QAccessibleInterface*> focused;
        // The search starts at the window and not at the control, so a second object that wrongly
        // claims the focus elsewhere is found too.
        CollectFocused(QAccessible::queryAccessibleInterface(window), focused);
        QStringList names;
        for (QAccessibleInterface* f : focused)
            names << Described(f);
        EXPECT_EQ(focused.size(), 1u) << where << " at " << Named(w).toStdString() << ": "
                                      << names.join(QStringLiteral(" | ")).toStdString();
        // The failure is already recorded. With no entry there is nothing to compare, and
        // focused[0] would read past the end of an empty vector.
        if (focused.empty())
            continue;
        QAccessibleInterface* expected = QAccessible::queryAccessibleInterface(w);
        // A tab bar has the keyboard focus as one widget, but a screen reader is told of the tab.
        // The child at the current index is that tab.
        if (auto* bar = qobject_cast<QTabBar*>(w))
            expected = expected->child(bar->currentIndex());
        // A control whose field takes the focus for it (a spin field) is the one read.
        if (focused[0] != expected && w->parentWidget() && w->parentWidget()->focusProxy() == w)
            expected = QAccessible::queryAccessibleInterface(w->parentWidget());
        EXPECT_EQ(focused[0], expected) << where << " at " << Named(w).toStdString() << ": "
                                        << Described(focused[0]).toStdString();
    }
}

TEST_F(Keyboard, ExactlyOneObjectReportsTheFocusAtEveryStopOfEveryWindow)
{
    InEveryWindow(ExpectOneFocusedObjectAtEveryStop);
}

TEST_F(Keyboard, TheDefaultButtonLooksUnlikeAFocusedOne)
{
    const DiceWindow dice(OpenTool<TDICE_FORM>());
    // OK, the default, while a check box has the focus; then RESET with the focus,
    // which Qt marks as the default meanwhile: the two marks differ from each other.
    dice.AutoResetDiceCountCheck()->setFocus(Qt::TabFocusReason);
    ProcessEvents();
    // Three pictures of the same button are taken: as the default without the focus, as the
    // default with it, and later as neither. Each comparison changes one thing only, so a
    // difference can be put down to the focus or to the default mark.
    const QImage defaultLook = Rendered(dice.OkButton());
    dice.OkButton()->setFocus(Qt::TabFocusReason);
    ProcessEvents();
    const QImage focusedDefault = Rendered(dice.OkButton());
    EXPECT_TRUE(defaultLook != focusedDefault) << "OK looks the same with and without the focus";
    dice.OkButton()->setDefault(false);
    // A button with autoDefault becomes the default again when it gets the focus, so clearing the
    // default alone would not be enough for a plain button.
    dice.OkButton()->setAutoDefault(false);
    // The focus has to leave OK before the plain picture is taken, or the focus mark would make
    // the difference instead of the default mark.
    dice.AutoResetDiceCountCheck()->setFocus(Qt::TabFocusReason);
    ProcessEvents();
    const QImage plain = Rendered(dice.OkButton());
    EXPECT_TRUE(plain != defaultLook) << "the default button is marked";
    dice.Form()->close();
    DestroyForm(dice.Form());
}

// ---- A whole session ----

// Counts every press, release and turn of the pointer, anywhere in the program.
class PointerWatch : public QObject {
public:
    // A filter on the application object sees the events for every object in its thread, including
    // windows that open later. The destructor takes it out again, as the application outlives the
    // test.
    PointerWatch() { qApp->installEventFilter(this); }
    ~PointerWatch() override { qApp->removeEventFilter(this); }
    int events = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Mere movement of the pointer is not counted. A press handed on from a control to its
        // parent may be counted more than once, which does no harm, since the session test asks
        // only whether the count is zero.
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            ++events;
            break;
        default:
            break;
        }
        // False lets the event go on to its receiver, so that watching changes nothing.
        return false;
    }
};

// Tab (or Shift+Tab) until `target` has the focus; false when it never comes.
bool TabTo(QWidget* target, bool backwards = false)
{
    // The focus is looked up again for every key because the last one moved it, and the walk stops
    // if nothing has it. Sixty steps bound the search. Qt takes Tab with Shift for a step
    // backwards, the same as Backtab.
    for (int i = 0; i < 60 && Focused() && Focused() != target; ++i)
        QTest::keyClick(Focused(), Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
    ProcessEvents();
    return Focused() == target;
}

// Opens the tool behind the main window's focused button with Enter and works it in
// `work`, from inside its modal showing; true when it opened and closed again.
template <class T>
bool WorkTool(QWidget* button, const std::function<void(T*)>& work)
{
    bool opened = false;
    // Has to be arranged before Enter is pressed, because the key press returns only after the
    // modal window has closed. All the work on the tool therefore happens inside this callback.
    WhenModalShown([&](QWidget* w) {
        auto* tool = qobject_cast<T*>(w);
        // A window of another type is closed again without work, and opened stays false, so the
        // caller sees the failure.
        if (!tool)
            return w->close(), void();
        opened = true;
        ShowActive(tool);
        work(tool);
        // The work is expected to close the tool itself, usually with Enter on OK. If it did not,
        // or a fatal assertion left it early, the tool is closed here; otherwise the modal loop
        // would go on and the test would hang.
        if (tool->isVisible()) {
            ADD_FAILURE() << "the tool is still open";
            tool->close();
        }
    });
    if (Focused() != button)
        return false;
    QTest::keyClick(button, Qt::Key_Return);
    // What a window manager does when a dialog closes: its owner is active again.
    ShowActive(button->window());
    return opened;
}

TEST_F(Keyboard, AWholeSessionWithoutThePointer)
{
    // Set up before the first window, so the count of zero at the end covers the whole session.
    PointerWatch pointer;
    auto* main = new TDM_FORM(run);
    const MainWindowPage window(main);
    ShowActive(main);
    // Records a failure and goes on when nothing has the focus, since a key cannot be sent to a
    // null widget. The events are run after each key, so the next one meets the finished result.
    auto type = [](int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        if (!Focused())
            return ADD_FAILURE() << "nothing has the focus", void();
        QTest::keyClick(Focused(), Qt::Key(key), mods);
        ProcessEvents();
    };

    // A wizard between levels 3 and 5, rolled, its sheet printed to a PDF file.
    const QString pdf = folder.File(QStringLiteral("sheet.pdf"));
    // Only prepared here and used when SETUP is pressed in the tool. It turns the printer to PDF
    // output under this path, so that PRINT writes a file whose size can be checked.
    dialogs.AnswerPrinterDialog(true, [pdf](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
    });
    ASSERT_TRUE(TabTo(window.NpcButton()));
    EXPECT_TRUE(WorkTool<TNPC_FORM>(window.NpcButton(), [&](TNPC_FORM* form) {
        const NpcGeneratorWindow npc(form);
        // The pages are changed with the arrows on the tab bar: two steps to the right lead from
        // the first page to the one at index 2, with the classes.
        ASSERT_TRUE(TabTo(npc.PageTabs()));
        type(Qt::Key_Right);
        type(Qt::Key_Right);
        ASSERT_EQ(npc.Notebook()->currentIndex(), 2);
        // The group is entered at whichever item is its tab stop at that moment, as TabTo would
        // never reach any other item of it.
        ASSERT_TRUE(TabTo(npc.ClassGroup()->TabStop()));
        // At most nine steps down, ending at index 2, the item that the roll below has to show as
        // "Wizard".
        for (int i = 0; i < 9 && npc.ClassGroup()->ItemIndex() != 2; ++i)
            type(Qt::Key_Down);
        EXPECT_EQ(npc.ClassGroup()->ItemIndex(), 2);
        ASSERT_TRUE(TabTo(npc.PageTabs()));
        type(Qt::Key_Right);
        ASSERT_TRUE(TabTo(npc.LevelAuto()));
        type(Qt::Key_Space);
        ASSERT_TRUE(TabTo(npc.RangeCheck()));
        type(Qt::Key_Space);
        // The walk goes backwards here, against the tab order. On these bars Down raises the value
        // and Up lowers it, and the keys have to end at 3 and 5.
        ASSERT_TRUE(TabTo(npc.FromScroll(), true));
        type(Qt::Key_Down);
        type(Qt::Key_Down);
        ASSERT_TRUE(TabTo(npc.ToScroll()));
        for (int i = 0; i < 15; ++i)
            type(Qt::Key_Up);
        EXPECT_EQ(npc.FromScroll()->Position(), 3);
        EXPECT_EQ(npc.ToScroll()->Position(), 5);
        ASSERT_TRUE(TabTo(npc.RollButton()));
        type(Qt::Key_Return);
        EXPECT_EQ(npc.ClassValue()->text(), QStringLiteral("Wizard"));
        const int level = npc.LevelValue()->text().toInt();
        // The roll is random, so the level is checked against both ends of the range: 3, 4 and 5
        // all pass.
        EXPECT_TRUE(level >= 3 && level <= 5) << level;
        ASSERT_TRUE(TabTo(npc.SetupButton(), true));
        type(Qt::Key_Return);
        ASSERT_TRUE(TabTo(npc.PrintButton()));
        type(Qt::Key_Return);
        EXPECT_GT(QFileInfo(pdf).size(), 0) << "the sheet was printed to the file";
        ASSERT_TRUE(TabTo(npc.OkButton(), true));
        type(Qt::Key_Return);
    }));
    // Puts a fresh printer in the place of the one turned to the PDF file, so that this setting
    // does not carry over into later printing.
    SetCurrentPrinter(std::make_unique<QPrinter>());

    // Monsters generated, a slot struck from the keyboard; Enter elsewhere keeps the fight.
    ASSERT_TRUE(TabTo(window.CombatButton(), true));
    EXPECT_TRUE(WorkTool<TCOMBAT_FORM>(window.CombatButton(), [&](TCOMBAT_FORM* form) {
        const CombatWindowPage combat(form);
        // The window opens with the focus already in the first slot, so a fight can be typed in
        // without a single Tab.
        ASSERT_EQ(Focused(), combat.Slot(u'A'));
        ASSERT_TRUE(TabTo(combat.AutoModeCheck(), true));
        type(Qt::Key_Space);
        ASSERT_TRUE(TabTo(combat.QuantityBox(), true));
        if (Focused())
            QTest::keyClicks(Focused(), QStringLiteral("3"));
        ASSERT_TRUE(TabTo(combat.GenerateButton()));
        type(Qt::Key_Return);
        // The value is random, so it is remembered and the two hits below are measured against it:
        // with 9 in the slot, two presses of Down leave 7.
        const int hit = combat.Slot(u'A')->Value();
        EXPECT_GT(hit, 0);
        // Three monsters were asked for, so slots A to C have to be filled, and C shows that the
        // typed quantity was used.
        EXPECT_GT(combat.Slot(u'C')->Value(), 0);
        ASSERT_TRUE(TabTo(combat.AutoModeCheck(), true));
        // Enter on the check box must neither close the window nor touch the fight, as the hits
        // counted below depend on the value read before.
        type(Qt::Key_Return);
        EXPECT_TRUE(form->isVisible());
        ASSERT_TRUE(TabTo(combat.Slot(u'A')));
        type(Qt::Key_Down);
        type(Qt::Key_Down);
        EXPECT_EQ(combat.Slot(u'A')->Value(), hit - 2) << "two hits taken off with the arrow";
        type(Qt::Key_Return);
        EXPECT_TRUE(form->isVisible());
        ASSERT_TRUE(TabTo(combat.OkButton(), true));
        type(Qt::Key_Return);
    }));

    // Six-sided dice with a weight of 3.
    ASSERT_TRUE(TabTo(window.DiceButton()));
    EXPECT_TRUE(WorkTool<TDICE_FORM>(window.DiceButton(), [&](TDICE_FORM* form) {
        const DiceWindow dice(form);
        ASSERT_TRUE(TabTo(dice.SideButton(kTwentySidedDie)));
        // Four steps up from index 8 give index 4, the six-sided die.
        for (int i = 0; i < 4; ++i)
            type(Qt::Key_Up);
        EXPECT_EQ(dice.SidesGroup()->ItemIndex(), 4);
        ASSERT_TRUE(TabTo(dice.WeightBar()));
        for (int i = 0; i < 3; ++i)
            type(Qt::Key_Right);
        EXPECT_EQ(dice.Weight(), QStringLiteral("3"));
        ASSERT_TRUE(TabTo(dice.RollButton()));
        type(Qt::Key_Return);
        const int total = dice.Total().toInt();
        // One die gives 1 to 6, and the weight adds 3: the lowest total is 1 + 3 = 4, the highest
        // 6 + 3 = 9.
        EXPECT_TRUE(total >= 4 && total <= 9) << total;
        ASSERT_TRUE(TabTo(dice.OkButton()));
        type(Qt::Key_Return);
    }));

    ASSERT_TRUE(TabTo(window.UtilitiesButton()));
    // Enter is pressed at once, without moving the focus, and has to close the window just as it
    // opens.
    EXPECT_TRUE(WorkTool<TUTIL_FORM>(window.UtilitiesButton(), [&](TUTIL_FORM*) { type(Qt::Key_Return); }));
    ASSERT_TRUE(TabTo(window.CloseButton()));
    type(Qt::Key_Return);
    EXPECT_FALSE(main->isVisible());
    DestroyForm(main);
    EXPECT_EQ(pointer.events, 0);
}

} // namespace
