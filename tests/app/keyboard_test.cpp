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
#include "settings/ini_editor.h"
#include "support/fixtures.h"
#include "support/ui/widgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// A control as a failure message names it.
QString Named(const QWidget* w)
{
    QString name = w->accessibleName();
    if (name.isEmpty())
        if (auto* b = qobject_cast<const QAbstractButton*>(w))
            name = b->text().trimmed();
    return QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName() + u' ' + name;
}

QWidget* Focused() { return QApplication::focusWidget(); }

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
    QTimer::singleShot(50, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            opened = QString::fromLatin1(w->metaObject()->className());
            w->close();
        }
    });
    act();
    QTest::qWait(80);
    return opened;
}

class Keyboard : public ::testing::Test {
protected:
    Keyboard()
    {
        ini.SetFileName(QStringLiteral("QUORL.INI"));
        ini.SetFileLocation(TFileLocation::ApplicationPath);
    }
    template <class T>
    T* OpenTool()
    {
        auto* form = new T(nullptr, ini);
        ShowActive(form);
        return form;
    }

    int16_t userDie = UserDie();
    TempProgramFolder folder;
    ScriptedDialogs dialogs;
    ScopedClock clock{13, 45, 30, 25};
    TIniEditor ini;
    ~Keyboard() override { SetUserDie(userDie); }
};

// ---- Enter ----

TEST_F(Keyboard, EnterOnAFocusedButtonOfTheMainWindowOpensItsTool)
{
    auto* form = new TDM_FORM();
    ShowActive(form);
    const std::vector<std::pair<QAbstractButton*, QString>> buttons{
        {form->COMBAT_BTN, "TCOMBAT_FORM"},   {form->COMBATSPD_BTN, "TCOMBAT_FORM"}, {form->BitBtn2, "TNPC_FORM"},
        {form->NPCSPD_BTN, "TNPC_FORM"},      {form->DIE_BTN, "TDICE_FORM"},         {form->SpeedButton2, "TDICE_FORM"},
        {form->INFOSPD_BTN, "TINFO_FORM"},    {form->UTIL_BTN, "TUTIL_FORM"},        {form->ABOUTSPD_BTN, "TAboutBox"},
    };
    for (const auto& [button, className] : buttons) {
        for (const auto& [key, mods] : {std::pair{Qt::Key_Return, Qt::NoModifier},
                                        std::pair{Qt::Key_Enter, Qt::KeypadModifier}}) {
            ShowActive(form); // the active window again once the tool has closed
            button->setFocus(Qt::TabFocusReason);
            ASSERT_EQ(Focused(), button);
            EXPECT_EQ(OpenedBy([&] { QTest::keyClick(button, key, mods); }), className) << Named(button).toStdString();
            EXPECT_TRUE(form->isVisible());
        }
    }
    ShowActive(form);
    form->QUITSPD_BTN->setFocus(Qt::TabFocusReason);
    Key(Qt::Key_Return);
    EXPECT_FALSE(form->isVisible());
    form->Destroy();
}

TEST_F(Keyboard, EnterOnAFocusedButtonOfAToolPressesItAndElsewhereTheDefaultButton)
{
    TNPC_FORM* npc = OpenTool<TNPC_FORM>();
    npc->ROLL_BTN->setFocus(Qt::TabFocusReason);
    Key(Qt::Key_Return);
    EXPECT_TRUE(npc->isVisible());
    EXPECT_FALSE(npc->CLASS_LBL->text().isEmpty()) << "ROLL rolled a character";
    npc->PRTSETUP_BTN->setFocus(Qt::TabFocusReason);
    Key(Qt::Key_Return);
    EXPECT_EQ(dialogs.printerSetups, 1);
    EXPECT_TRUE(npc->isVisible());
    npc->NPC_TABS->setCurrentIndex(2);
    npc->CLASSAUTO_CHK->setFocus(Qt::TabFocusReason);
    Key(Qt::Key_Return);
    EXPECT_FALSE(npc->isVisible()) << "Enter on a check box presses OK";
    npc->Destroy();

    TDICE_FORM* dice = OpenTool<TDICE_FORM>();
    dice->ROLL_BTN->setFocus(Qt::TabFocusReason);
    Key(Qt::Key_Return);
    EXPECT_TRUE(dice->isVisible());
    EXPECT_NE(dice->DIETALLY_BOX->text(), QStringLiteral("Please roll"));
    dice->RESETROLLED_CHK->setFocus(Qt::TabFocusReason);
    Key(Qt::Key_Return);
    EXPECT_FALSE(dice->isVisible());
    dice->Destroy();

    auto* util = new TUTIL_FORM(nullptr);
    ShowActive(util);
    util->BitBtn1->setFocus(Qt::TabFocusReason);
    Key(Qt::Key_Return);
    EXPECT_EQ(dialogs.printerSetups, 2);
    EXPECT_TRUE(util->isVisible());
    util->Destroy();
}

TEST_F(Keyboard, EnterInTheCombatWindowClosesItOnlyFromOk)
{
    TCOMBAT_FORM* form = OpenTool<TCOMBAT_FORM>();
    form->M(u'A')->SetTypedText(QStringLiteral("17"));
    std::vector<QWidget*> others{form->MONAUTO_CHK, form->MONSTER_BOX, form->M(u'A')};
    for (int i = 0; i < form->TIMES_BTN->Count(); ++i)
        others.push_back(form->TIMES_BTN->Button(i));
    for (QWidget* w : others) {
        w->setEnabled(true);
        w->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(Focused(), w) << Named(w).toStdString();
        Key(Qt::Key_Return);
        Key(Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_TRUE(form->isVisible()) << Named(w).toStdString();
    }
    EXPECT_EQ(form->M(u'A')->Value(), 17) << "the fight is kept";
    form->RESETMON_BTN->setFocus(Qt::TabFocusReason);
    Key(Qt::Key_Return);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->M(u'A')->Value(), 0) << "Enter pressed the focused RESET";
    form->BitBtn1->setFocus(Qt::TabFocusReason);
    Key(Qt::Key_Return);
    EXPECT_FALSE(form->isVisible());
    form->Destroy();
}

// ---- Radio groups ----

TEST_F(Keyboard, TabEntersARadioGroupAtItsCheckedItemAndTheArrowsSelect)
{
    TDICE_FORM* form = OpenTool<TDICE_FORM>();
    TRadioGroup* sides = form->SIDES_BOX;
    ASSERT_EQ(sides->ItemIndex(), 8);
    // OK comes before the group in the tab order, ROLL after it... whatever the order,
    // coming in from either side lands on "20 Sided".
    for (int i = 0; i < 40 && Focused() != sides->Button(8); ++i) {
        Key(Qt::Key_Tab);
        ASSERT_FALSE(Focused() && Focused()->parentWidget() == sides && Focused() != sides->Button(8))
            << "Tab entered at " << Named(Focused()).toStdString();
    }
    ASSERT_EQ(Focused(), sides->Button(8));
    Key(Qt::Key_Tab);
    Key(Qt::Key_Backtab);
    EXPECT_EQ(Focused(), sides->Button(8)) << "Shift+Tab comes back to the checked item";

    // Up to "4 Sided": each step selects, with a click's effect on the weight range.
    form->WEIGHT_BAR->SetPosition(15);
    for (int i = 0; i < 5; ++i)
        Key(Qt::Key_Up);
    EXPECT_EQ(sides->ItemIndex(), 3);
    EXPECT_EQ(Focused(), sides->Button(3));
    EXPECT_EQ(form->WEIGHT_BAR->Max(), 4);
    EXPECT_EQ(form->WEIGHT_BOX->text(), QStringLiteral("4"));
    Key(Qt::Key_Right);
    EXPECT_EQ(sides->ItemIndex(), 4);
    Key(Qt::Key_Left);
    EXPECT_EQ(sides->ItemIndex(), 3);
    // From the first item, Up wraps to the last, which asks for the user die.
    sides->Button(0)->click();
    sides->Button(0)->setFocus(Qt::TabFocusReason);
    dialogs.AnswerInput(QStringLiteral("7"));
    Key(Qt::Key_Up);
    EXPECT_EQ(sides->ItemIndex(), 10);
    EXPECT_EQ(UserDie(), 7);
    EXPECT_EQ(form->WEIGHT_BAR->Max(), 1000);
    form->close();
    form->Destroy();
}

TEST_F(Keyboard, AGroupWithNothingCheckedIsEnteredAtItsFirstItem)
{
    TRadioGroup group(QStringLiteral("G"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    EXPECT_EQ(group.TabStop(), group.Button(0));
    group.SetItemIndex(2);
    EXPECT_EQ(group.TabStop(), group.Button(2));
    EXPECT_EQ(group.Button(2)->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
    EXPECT_EQ(group.Button(0)->focusPolicy() & Qt::TabFocus, 0);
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
        ASSERT_NE(Focused(), w) << where;
        const QImage unfocused = Rendered(w);
        EXPECT_TRUE(focused != unfocused) << where << ": " << Named(w).toStdString() << " looks the same focused";
    }
}

TEST_F(Keyboard, EveryStopOfTheTabOrderShowsItsFocusInEveryWindow)
{
    auto* main = new TDM_FORM();
    ShowActive(main);
    ExpectEveryStopShowsItsFocus(main, "main window");
    main->close();
    main->Destroy();

    auto* info = new TINFO_FORM(nullptr);
    ShowActive(info);
    ExpectEveryStopShowsItsFocus(info, "information");
    info->Destroy();
    auto* util = new TUTIL_FORM(nullptr);
    ShowActive(util);
    ExpectEveryStopShowsItsFocus(util, "utilities");
    util->Destroy();
    auto* about = new TAboutBox(nullptr);
    ShowActive(about);
    ExpectEveryStopShowsItsFocus(about, "about box");
    about->close();
    about->Destroy();

    TDICE_FORM* dice = OpenTool<TDICE_FORM>();
    ExpectEveryStopShowsItsFocus(dice, "dice roller");
    dice->close();
    dice->Destroy();

    TNPC_FORM* npc = OpenTool<TNPC_FORM>();
    for (int page = 0; page < npc->NPC_TABS->count(); ++page) {
        npc->NPC_TABS->setCurrentIndex(page);
        npc->OKBtn->setFocus(Qt::TabFocusReason);
        ExpectEveryStopShowsItsFocus(npc, "NPC page " + npc->NPC_TABS->tabText(page).toStdString());
    }
    npc->close();
    npc->Destroy();

    TCOMBAT_FORM* combat = OpenTool<TCOMBAT_FORM>();
    combat->MONAUTO_CHK->click(); // the generation group too
    ExpectEveryStopShowsItsFocus(combat, "combat");
    combat->close();
    combat->Destroy();
}

TEST_F(Keyboard, TheDefaultButtonLooksUnlikeAFocusedOne)
{
    TDICE_FORM* dice = OpenTool<TDICE_FORM>();
    // OK, the default, while a check box has the focus; then RESET with the focus,
    // which Qt marks as the default meanwhile: the two marks differ from each other.
    dice->RESETROLLED_CHK->setFocus(Qt::TabFocusReason);
    ProcessEvents();
    const QImage defaultLook = Rendered(dice->OKBtn);
    dice->OKBtn->setFocus(Qt::TabFocusReason);
    ProcessEvents();
    const QImage focusedDefault = Rendered(dice->OKBtn);
    EXPECT_TRUE(defaultLook != focusedDefault) << "OK looks the same with and without the focus";
    dice->OKBtn->setDefault(false);
    dice->OKBtn->setAutoDefault(false);
    dice->RESETROLLED_CHK->setFocus(Qt::TabFocusReason);
    ProcessEvents();
    const QImage plain = Rendered(dice->OKBtn);
    EXPECT_TRUE(plain != defaultLook) << "the default button is marked";
    dice->close();
    dice->Destroy();
}

} // namespace
