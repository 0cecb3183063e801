#include "combat/ui/combat_form.h"
#include "dice/dice.h"
#include "platform/ui/look.h"
#include "platform/ui/radio_group.h"
#include "settings/ini_editor.h"
#include "support/fixtures.h"
#include "support/ui/widgets.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

QLineEdit* Edit(TSpinEdit* spin) { return spin->findChild<QLineEdit*>(); }

QColor ValueColor(const QWidget* widget) { return widget->palette().color(QPalette::Active, QPalette::Text); }

// The lines of one section of the settings file, in file order.
QStringList SectionLines(const QByteArray& bytes, const QString& section)
{
    QStringList out;
    bool inside = false;
    for (const QByteArray& raw : bytes.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'['))
            inside = line == u'[' + section + u']';
        else if (inside && !line.isEmpty())
            out << line;
    }
    return out;
}

class CombatWindow : public ::testing::Test {
protected:
    CombatWindow()
    {
        ini.SetFileName(QStringLiteral("QUORL.INI"));
        ini.SetFileLocation(TFileLocation::ApplicationPath);
    }
    ~CombatWindow() override
    {
        if (form)
            form->Destroy();
    }

    TCOMBAT_FORM* Open()
    {
        form = new TCOMBAT_FORM(nullptr, ini);
        ShowActive(form);
        return form;
    }
    void CloseAndDestroy()
    {
        Click(form->BitBtn1);
        EXPECT_FALSE(form->isVisible());
        form->Destroy();
        form = nullptr;
    }
    QString SlotText(QChar letter) const { return form->M(letter)->TypedText(); }
    int Slot(QChar letter) const { return form->Roster().Slot(letter.unicode() - u'A' + 1); }
    // The control's text and the roster agree on every slot.
    void ExpectRosterShown() const
    {
        for (int k = 1; k <= MonsterRoster::kSlotCount; ++k)
            EXPECT_EQ(form->Slots[size_t(k - 1)]->Value(), form->Roster().Slot(k)) << "slot " << k;
    }
    void ExpectManualMode() const
    {
        EXPECT_TRUE(form->MONSTER_BOX->isEnabled());
        EXPECT_EQ(FieldColor(form->MONSTER_BOX), kAqua);
        EXPECT_TRUE(form->RESET_BTN->isEnabled());
        EXPECT_TRUE(form->TIMES_BTN->isEnabled());
        for (TSpinEdit* s : {form->MONHD_SPIN, form->MONQTY_SPIN}) {
            EXPECT_FALSE(s->isEnabled());
            EXPECT_EQ(FieldColor(s), kGrey);
        }
        EXPECT_FALSE(form->GEN_BTN->isEnabled());
        EXPECT_FALSE(form->RESETAUTO_BTN->isEnabled());
        EXPECT_FALSE(form->MONAUTO_CHK->isChecked());
    }
    void ExpectAutomaticMode() const
    {
        EXPECT_FALSE(form->MONSTER_BOX->isEnabled());
        EXPECT_EQ(FieldColor(form->MONSTER_BOX), kGrey);
        EXPECT_FALSE(form->RESET_BTN->isEnabled());
        EXPECT_FALSE(form->TIMES_BTN->isEnabled());
        for (TSpinEdit* s : {form->MONHD_SPIN, form->MONQTY_SPIN}) {
            EXPECT_TRUE(s->isEnabled());
            EXPECT_EQ(FieldColor(s), kAqua);
        }
        EXPECT_TRUE(form->GEN_BTN->isEnabled());
        EXPECT_TRUE(form->RESETAUTO_BTN->isEnabled());
        EXPECT_TRUE(form->MONAUTO_CHK->isChecked());
    }

    TempProgramFolder folder;
    ScriptedDialogs dialogs;
    TIniEditor ini;
    TCOMBAT_FORM* form = nullptr;
};

TEST_F(CombatWindow, FirstOpeningIsManualWithSlotAFocused)
{
    Open();
    for (int k = 0; k < MonsterRoster::kSlotCount; ++k) {
        EXPECT_EQ(form->Slots[size_t(k)]->TypedText(), QStringLiteral("0"));
        EXPECT_EQ(form->SlotLabels[size_t(k)]->text(), MonsterRoster::SlotLetter(k + 1));
    }
    EXPECT_EQ(form->MONQTY_SPIN->TypedText(), QStringLiteral("1"));
    EXPECT_EQ(form->MONHD_SPIN->TypedText(), QStringLiteral("1"));
    EXPECT_EQ(form->MONSTER_BOX->TypedText(), QStringLiteral("0"));
    EXPECT_EQ(form->TIMES_BTN->ItemIndex(), 0);
    EXPECT_TRUE(form->TIMES_BTN->Button(0)->isChecked());
    EXPECT_EQ(form->MONSTER_BOX->Increment(), 1);
    ExpectManualMode();
    TMonsterSlotEdit* a = form->M(u'A');
    EXPECT_TRUE(a->hasFocus());
    EXPECT_EQ(form->FocusedSlot(), a);
    EXPECT_EQ(FieldColor(a), kWhite);
    EXPECT_EQ(Edit(a)->selectedText(), QStringLiteral("0"));
    EXPECT_EQ(FieldColor(form->M(u'B')), kAqua);
    EXPECT_TRUE(dialogs.errors.isEmpty());
    CloseAndDestroy();
}

TEST_F(CombatWindow, GenerationFillsTheQuantityReadAtThatMomentAndZeroesTheRest)
{
    folder.Write(QStringLiteral("QUORL.INI"), "[COMBAT]\nMONSTER.AUTO=True\nMONSTER.QTY=5\nMONSTER.HD=3\n");
    SetSeed(99);
    Open();
    ExpectAutomaticMode();
    // A value typed by hand is overwritten by the generation.
    QTest::keyClicks(form->M(u'A'), QStringLiteral("99"));
    ClickArrow(form->M(u'H'), true);
    EXPECT_EQ(SlotText(u'A'), QStringLiteral("99"));
    EXPECT_EQ(SlotText(u'H'), QStringLiteral("1"));

    Click(form->GEN_BTN);
    for (QChar c = u'A'; c <= u'Y'; c = QChar(c.unicode() + 1)) {
        if (c <= u'E') {
            EXPECT_GE(form->M(c)->Value(), 3) << c.toLatin1();
            EXPECT_LE(form->M(c)->Value(), 24) << c.toLatin1();
        } else {
            EXPECT_EQ(SlotText(c), QStringLiteral("0")) << c.toLatin1();
        }
    }
    ExpectRosterShown();
    // The monsters still standing are in black; the empty slots fade.
    EXPECT_EQ(ValueColor(form->M(u'A')), QColor(Qt::black));
    EXPECT_NE(ValueColor(form->M(u'F')), QColor(Qt::black));

    // The quantity is read when GENERATE is pressed: one down-arrow click, four monsters.
    ClickArrow(form->MONQTY_SPIN, false);
    EXPECT_EQ(form->MONQTY_SPIN->TypedText(), QStringLiteral("4"));
    Click(form->GEN_BTN);
    EXPECT_GE(form->M(u'D')->Value(), 3);
    EXPECT_EQ(SlotText(u'E'), QStringLiteral("0"));
    ExpectRosterShown();

    // The generation group's RESET brings both back to 1 and leaves the slots.
    const QString d = SlotText(u'D');
    Click(form->RESETAUTO_BTN);
    EXPECT_EQ(form->MONQTY_SPIN->TypedText(), QStringLiteral("1"));
    EXPECT_EQ(form->MONHD_SPIN->TypedText(), QStringLiteral("1"));
    EXPECT_EQ(SlotText(u'D'), d);
    CloseAndDestroy();
}

TEST_F(CombatWindow, MultiplierStepsThePresetWhileASlotStillStepsByOne)
{
    Open();
    Click(form->TIMES_BTN->Button(1));
    EXPECT_EQ(form->TIMES_BTN->ItemIndex(), 1);
    ClickArrow(form->MONSTER_BOX, true);
    EXPECT_EQ(form->MONSTER_BOX->TypedText(), QStringLiteral("10"));
    EXPECT_EQ(form->Roster().Preset(), 10);
    EXPECT_EQ(Edit(form->MONSTER_BOX)->selectedText(), QStringLiteral("10"));

    TMonsterSlotEdit* b = form->M(u'B');
    ClickArrow(b, true);
    ClickArrow(b, true);
    EXPECT_EQ(b->TypedText(), QStringLiteral("2"));
    QTest::keyClick(b, Qt::Key_Up);
    EXPECT_EQ(b->TypedText(), QStringLiteral("3"));
    QTest::keyClick(b, Qt::Key_Down);
    EXPECT_EQ(b->TypedText(), QStringLiteral("2"));
    EXPECT_EQ(Slot(u'B'), 2);

    // A click into the text stamps the preset; its arrows did not.
    ClickText(b);
    EXPECT_EQ(b->TypedText(), QStringLiteral("10"));
    ClickArrow(b, false);
    EXPECT_EQ(b->TypedText(), QStringLiteral("9"));
    ExpectRosterShown();

    // "RESET" in the "Hit Points" group: preset 1 and "X 1".
    Click(form->TIMES_BTN->Button(2));
    EXPECT_EQ(form->MONSTER_BOX->Increment(), 100);
    Click(form->RESET_BTN);
    EXPECT_EQ(form->MONSTER_BOX->TypedText(), QStringLiteral("1"));
    EXPECT_EQ(form->TIMES_BTN->ItemIndex(), 0);
    EXPECT_EQ(form->MONSTER_BOX->Increment(), 1);
    CloseAndDestroy();
}

TEST_F(CombatWindow, NegativePresetStampedThenTabbedAwayBecomesZero)
{
    Open();
    for (int i = 0; i < 5; ++i)
        ClickArrow(form->MONSTER_BOX, false);
    EXPECT_EQ(form->MONSTER_BOX->TypedText(), QStringLiteral("-5"));

    TMonsterSlotEdit* c = form->M(u'C');
    ClickText(c);
    EXPECT_EQ(c->TypedText(), QStringLiteral("-5"));
    EXPECT_EQ(Slot(u'C'), -5);
    EXPECT_EQ(FieldColor(c), kWhite);
    EXPECT_EQ(FieldColor(form->M(u'A')), kAqua);

    PressTab(c);
    EXPECT_TRUE(form->M(u'D')->hasFocus());
    EXPECT_EQ(c->TypedText(), QStringLiteral("0"));
    EXPECT_EQ(Slot(u'C'), 0);
    EXPECT_EQ(FieldColor(c), kAqua);
    EXPECT_EQ(FieldColor(form->M(u'D')), kWhite);
    EXPECT_EQ(Edit(form->M(u'D'))->selectedText(), QStringLiteral("0"));
    CloseAndDestroy();
}

TEST_F(CombatWindow, EachChangeOfThePresetSelectsItSoTwoThenFiveLeavesFive)
{
    Open();
    ClickText(form->MONSTER_BOX);
    QTest::keyClicks(form->MONSTER_BOX, QStringLiteral("25"));
    EXPECT_EQ(form->MONSTER_BOX->TypedText(), QStringLiteral("5"));
    EXPECT_EQ(form->Roster().Preset(), 5);
    EXPECT_EQ(Edit(form->MONSTER_BOX)->selectedText(), QStringLiteral("5"));
    CloseAndDestroy();
}

TEST_F(CombatWindow, TypedSlotIsHeldAsEnteredUntilTheFocusLeaves)
{
    Open();
    TMonsterSlotEdit* a = form->M(u'A');
    QTest::keyClicks(a, QStringLiteral("5000"));
    EXPECT_EQ(Slot(u'A'), 5000);
    PressTab(a);
    EXPECT_EQ(a->TypedText(), QStringLiteral("1000"));
    EXPECT_EQ(Slot(u'A'), 1000);

    // A text that is no number stays as typed and counts as 0.
    TMonsterSlotEdit* b = form->M(u'B');
    QTest::keyClicks(b, QStringLiteral("-"));
    PressTab(b);
    EXPECT_EQ(b->TypedText(), QStringLiteral("-"));
    EXPECT_EQ(Slot(u'B'), 0);
    ClickArrow(b, true);
    EXPECT_EQ(b->TypedText(), QStringLiteral("1"));

    QTest::keyClicks(form->M(u'C'), QStringLiteral("x"));
    EXPECT_EQ(dialogs.beeps, 1);

    Click(form->RESETMON_BTN);
    for (TMonsterSlotEdit* s : form->Slots)
        EXPECT_EQ(s->TypedText(), QStringLiteral("0"));
    ExpectRosterShown();
    CloseAndDestroy();
}

TEST_F(CombatWindow, AClickStampsThePresetAlsoInAutomaticMode)
{
    folder.Write(QStringLiteral("QUORL.INI"), "[COMBAT]\nMONSTER.AUTO=True\nMONSTER.HP=12\n");
    Open();
    ExpectAutomaticMode();
    ClickText(form->M(u'Y'));
    EXPECT_EQ(SlotText(u'Y'), QStringLiteral("12"));
    EXPECT_EQ(Slot(u'Y'), 12);
    // Switching the mode by hand applies the table at once.
    Click(form->MONAUTO_CHK);
    ExpectManualMode();
    CloseAndDestroy();
}

// Every way of closing writes the five settings in order; the next opening reads them back.
struct CloseWay {
    const char* name;
    std::function<void(TCOMBAT_FORM*)> close;
};

void PrintTo(const CloseWay& w, std::ostream* os) { *os << w.name; }

class CombatWindowClosing : public CombatWindow, public ::testing::WithParamInterface<CloseWay> {};

TEST_P(CombatWindowClosing, SettingsRoundTrip)
{
    Open();
    Click(form->TIMES_BTN->Button(2));
    ClickArrow(form->MONSTER_BOX, true);
    ClickArrow(form->MONSTER_BOX, true);
    Click(form->MONAUTO_CHK);
    ClickArrow(form->MONQTY_SPIN, true);
    ClickArrow(form->MONQTY_SPIN, true);
    ClickArrow(form->MONHD_SPIN, true);
    QTest::keyClicks(form->M(u'A'), QStringLiteral("42"));
    GetParam().close(form);
    ProcessEvents();
    EXPECT_FALSE(form->isVisible());
    form->Destroy();
    form = nullptr;

    EXPECT_EQ(SectionLines(folder.Read(QStringLiteral("QUORL.INI")), QStringLiteral("COMBAT")),
              (QStringList{"MONSTER.AUTO=True", "MONSTER.QTY=3", "MONSTER.HD=2", "MONSTER.HP=200",
                           "HP.MULTIPLIER=2"}));
    EXPECT_EQ(SectionLines(folder.Read(QStringLiteral("QUORL.INI")), QStringLiteral("COMBAT_FORM")).size(), 10);

    Open();
    ExpectAutomaticMode();
    EXPECT_EQ(form->MONQTY_SPIN->TypedText(), QStringLiteral("3"));
    EXPECT_EQ(form->MONHD_SPIN->TypedText(), QStringLiteral("2"));
    EXPECT_EQ(form->MONSTER_BOX->TypedText(), QStringLiteral("200"));
    EXPECT_EQ(form->TIMES_BTN->ItemIndex(), 2);
    EXPECT_EQ(form->MONSTER_BOX->Increment(), 100);
    EXPECT_EQ(SlotText(u'A'), QStringLiteral("0"));
    EXPECT_TRUE(dialogs.errors.isEmpty());
    CloseAndDestroy();
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CombatWindowClosing,
    ::testing::Values(CloseWay{"OkButton", [](TCOMBAT_FORM* f) { Click(f->BitBtn1); }},
                      CloseWay{"EnterOnTheOkButton",
                               [](TCOMBAT_FORM* f) {
                                   f->BitBtn1->setFocus(Qt::TabFocusReason);
                                   QTest::keyClick(f->BitBtn1, Qt::Key_Return);
                               }},
                      CloseWay{"CloseBox", [](TCOMBAT_FORM* f) { f->close(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// What a stored value turns into on opening.
struct StoredCase {
    const char* name;
    QByteArray section;
    QString quantity, hitDice, preset;
    int multiplier;
    int32_t step;
};

void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name; }

class CombatWindowStored : public CombatWindow, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(CombatWindowStored, IsClampedOnOpening)
{
    const StoredCase& c = GetParam();
    folder.Write(QStringLiteral("QUORL.INI"), "[COMBAT]\n" + c.section);
    Open();
    EXPECT_EQ(form->MONQTY_SPIN->TypedText(), c.quantity);
    EXPECT_EQ(form->MONHD_SPIN->TypedText(), c.hitDice);
    EXPECT_EQ(form->MONSTER_BOX->TypedText(), c.preset);
    EXPECT_EQ(form->TIMES_BTN->ItemIndex(), c.multiplier);
    EXPECT_EQ(form->MONSTER_BOX->Increment(), c.step);
    EXPECT_TRUE(dialogs.errors.isEmpty());
    CloseAndDestroy();
}

INSTANTIATE_TEST_SUITE_P(
    Values, CombatWindowStored,
    ::testing::Values(StoredCase{"AboveTheRanges", "MONSTER.QTY=40\nMONSTER.HD=51\nMONSTER.HP=2000\nHP.MULTIPLIER=7\n",
                                 "25", "50", "1000", 2, 100},
                      StoredCase{"BelowTheRanges", "MONSTER.QTY=0\nMONSTER.HD=-3\nMONSTER.HP=-11\nHP.MULTIPLIER=-1\n",
                                 "1", "1", "-10", -1, 1},
                      StoredCase{"FarBelowNoChoice", "HP.MULTIPLIER=-32768\n", "1", "1", "0", -1, 1},
                      StoredCase{"XTen", "MONSTER.HP=30\nHP.MULTIPLIER=1\n", "1", "1", "30", 1, 10},
                      StoredCase{"NotNumbers", "MONSTER.QTY=lots\nMONSTER.HP=x\nHP.MULTIPLIER=\n", "1", "1", "0", 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CombatWindow, MultiplierOutsideSixteenBitsStopsActivationAfterThePreset)
{
    folder.Write(QStringLiteral("QUORL.INI"),
                 "[COMBAT]\nMONSTER.AUTO=True\nMONSTER.QTY=40\nMONSTER.HD=4\nMONSTER.HP=7\nHP.MULTIPLIER=40000\n");
    Open();
    EXPECT_EQ(dialogs.errors, QStringList{"Range check error"});
    EXPECT_TRUE(form->isVisible());
    // Steps 1 to 5 ran.
    EXPECT_EQ(form->MONQTY_SPIN->TypedText(), QStringLiteral("25"));
    EXPECT_EQ(form->MONHD_SPIN->TypedText(), QStringLiteral("4"));
    EXPECT_EQ(form->MONSTER_BOX->TypedText(), QStringLiteral("7"));
    // The rest did not: no selection, no mode, every control enabled on aqua, no slot focused.
    EXPECT_EQ(form->TIMES_BTN->ItemIndex(), -1);
    EXPECT_FALSE(form->MONAUTO_CHK->isChecked());
    for (TSpinEdit* s : {form->MONSTER_BOX, form->MONHD_SPIN, form->MONQTY_SPIN}) {
        EXPECT_TRUE(s->isEnabled());
        EXPECT_EQ(FieldColor(s), kAqua);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{form->GEN_BTN, form->RESETAUTO_BTN, form->RESET_BTN,
                                                      form->TIMES_BTN})
        EXPECT_TRUE(w->isEnabled()) << w->metaObject()->className();
    EXPECT_EQ(form->FocusedSlot(), nullptr);
    for (TMonsterSlotEdit* s : form->Slots) {
        EXPECT_FALSE(s->hasFocus());
        EXPECT_EQ(FieldColor(s), kAqua);
    }
    // GENERATE works only with the box checked.
    Click(form->GEN_BTN);
    EXPECT_EQ(SlotText(u'A'), QStringLiteral("0"));
    EXPECT_EQ(dialogs.errors.size(), 1);
    CloseAndDestroy();
    EXPECT_EQ(SectionLines(folder.Read(QStringLiteral("QUORL.INI")), QStringLiteral("COMBAT")),
              (QStringList{"MONSTER.AUTO=True", "MONSTER.QTY=25", "MONSTER.HD=4", "MONSTER.HP=7",
                           "HP.MULTIPLIER=-1"}));
}

// The focus chain, followed with Tab from slot "A" all the way round, in both modes.
TEST_F(CombatWindow, TabOrderFollowsTheDesignInBothModes)
{
    Open();
    auto chain = [&] {
        QList<QWidget*> seen;
        form->M(u'A')->setFocus();
        ProcessEvents();
        for (int i = 0; i < 40; ++i) {
            QWidget* w = QApplication::focusWidget();
            while (w && w->parentWidget() && qobject_cast<TSpinEdit*>(w->parentWidget()))
                w = w->parentWidget(); // a spin edit's text field stands for the spin edit
            if (!seen.isEmpty() && w == seen.first())
                break;
            seen << w;
            PressTab(QApplication::focusWidget());
        }
        return seen;
    };
    QList<QWidget*> grid;
    for (TMonsterSlotEdit* s : form->Slots)
        grid << s;

    QList<QWidget*> manual = grid;
    manual << form->RESETMON_BTN << form->BitBtn1 << form->MONSTER_BOX << form->TIMES_BTN->Button(0)
           << form->MONAUTO_CHK << form->RESET_BTN;
    EXPECT_EQ(chain(), manual);

    Click(form->MONAUTO_CHK);
    QList<QWidget*> automatic = grid;
    automatic << form->RESETMON_BTN << form->GEN_BTN << form->RESETAUTO_BTN << form->BitBtn1 << form->MONHD_SPIN
              << form->MONQTY_SPIN << form->MONAUTO_CHK;
    EXPECT_EQ(chain(), automatic);
    CloseAndDestroy();
}

// Enter after a number is the habit of anyone who types one: it must not end the fight.
TEST_F(CombatWindow, EnterInASpinFieldCommitsItAndKeepsTheWindowOpen)
{
    Open();
    TMonsterSlotEdit* a = form->M(u'A');
    QTest::keyClicks(a, QStringLiteral("5000"));
    QTest::keyClick(a, Qt::Key_Return);
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(a->TypedText(), QStringLiteral("1000"));
    EXPECT_EQ(Slot(u'A'), 1000);
    EXPECT_TRUE(a->hasFocus());
    EXPECT_EQ(FieldColor(a), kWhite);
    EXPECT_EQ(Edit(a)->selectedText(), QStringLiteral("1000"));
    QTest::keyClicks(a, QStringLiteral("15"));
    QTest::keyClick(a, Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(Slot(u'A'), 15);

    ClickText(form->MONSTER_BOX);
    QTest::keyClicks(form->MONSTER_BOX, QStringLiteral("9"));
    QTest::keyClick(form->MONSTER_BOX, Qt::Key_Return);
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(form->Roster().Preset(), 9);

    Click(form->MONAUTO_CHK);
    struct {
        TSpinEdit* field;
        const char* typed;
        const char* committed;
    } const generation[] = {{form->MONQTY_SPIN, "40", "25"}, {form->MONHD_SPIN, "99", "50"}};
    for (const auto& c : generation) {
        ClickText(c.field);
        QTest::keyClick(c.field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(c.field, QString::fromLatin1(c.typed));
        QTest::keyClick(c.field, Qt::Key_Return);
        ASSERT_TRUE(form->isVisible()) << c.typed;
        EXPECT_EQ(c.field->TypedText(), QString::fromLatin1(c.committed));
    }
    EXPECT_EQ(form->Roster().Quantity(), 25);
    EXPECT_EQ(form->Roster().HitDice(), 50);
    EXPECT_EQ(Slot(u'A'), 15);
    EXPECT_TRUE(dialogs.errors.isEmpty());
    CloseAndDestroy();
}

TEST_F(CombatWindow, TheWheelOverAFieldWithoutTheFocusChangesNoMonster)
{
    Open();
    TMonsterSlotEdit* a = form->M(u'A');
    TurnWheel(form->M(u'G'), 3);
    TurnWheel(form->MONSTER_BOX, 3);
    EXPECT_EQ(SlotText(u'G'), QStringLiteral("0"));
    EXPECT_EQ(Slot(u'G'), 0);
    EXPECT_EQ(form->Roster().Preset(), 0);
    EXPECT_TRUE(a->hasFocus());
    // The slot being worked on still turns with the wheel, by 1 a notch.
    TurnWheel(a, 3);
    EXPECT_EQ(Slot(u'A'), 3);
    EXPECT_EQ(a->TypedText(), QStringLiteral("3"));
    CloseAndDestroy();
}

TEST_F(CombatWindow, APasteIsHeldToWhatTypingAllows)
{
    Open();
    TMonsterSlotEdit* a = form->M(u'A');
    QGuiApplication::clipboard()->setText(QStringLiteral("12a"));
    QTest::keyClick(a, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(a->TypedText(), QStringLiteral("0"));
    EXPECT_EQ(dialogs.beeps, 1);

    // Slot "F", five stops on: a long number is cut where typing stops, then clamped.
    for (int i = 0; i < 5; ++i)
        PressTab(QApplication::focusWidget());
    TMonsterSlotEdit* f = form->M(u'F');
    ASSERT_TRUE(f->hasFocus());
    QGuiApplication::clipboard()->setText(QString(50, u'2'));
    QTest::keyClick(f, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(f->TypedText(), QStringLiteral("22222"));
    PressTab(f);
    EXPECT_EQ(f->TypedText(), QStringLiteral("1000"));
    EXPECT_EQ(Slot(u'F'), 1000);

    // A quantity of 5000 nines generates the most monsters there are, not one.
    Click(form->MONAUTO_CHK);
    ClickText(form->MONQTY_SPIN);
    QTest::keyClick(form->MONQTY_SPIN, Qt::Key_A, Qt::ControlModifier);
    QGuiApplication::clipboard()->setText(QString(5000, u'9'));
    QTest::keyClick(form->MONQTY_SPIN, Qt::Key_V, Qt::ControlModifier);
    Click(form->GEN_BTN);
    EXPECT_EQ(form->MONQTY_SPIN->TypedText(), QStringLiteral("25"));
    for (int k = 1; k <= MonsterRoster::kSlotCount; ++k)
        EXPECT_GT(form->Roster().Slot(k), 0) << "slot " << k;
    EXPECT_EQ(dialogs.beeps, 1);
    CloseAndDestroy();
}

// The group not in use is told apart by the platform's disabled look; a disabled field
// still shows its value in black on grey.
TEST_F(CombatWindow, TheGroupNotInUseLooksDisabled)
{
    Open();
    for (QWidget* off : std::initializer_list<QWidget*>{form->GEN_BTN, form->RESETAUTO_BTN})
        EXPECT_TRUE(ShowsDisabledText(off)) << off->toolTip().toStdString();
    for (TSpinEdit* s : {form->MONHD_SPIN, form->MONQTY_SPIN}) {
        const QImage shown = Rendered(s);
        EXPECT_TRUE(HasPixel(shown, kGrey));
        EXPECT_TRUE(HasPixel(shown, Qt::black)) << "its value cannot be read";
    }
    EXPECT_TRUE(ShowsBlackText(form->RESET_BTN));
    EXPECT_TRUE(ShowsBlackText(form->TIMES_BTN->Button(1)));

    Click(form->MONAUTO_CHK);
    EXPECT_TRUE(ShowsBlackText(form->GEN_BTN));
    EXPECT_TRUE(ShowsBlackText(form->RESETAUTO_BTN));
    EXPECT_TRUE(ShowsDisabledText(form->RESET_BTN));
    for (int i = 0; i < form->TIMES_BTN->Count(); ++i)
        EXPECT_TRUE(ShowsDisabledText(form->TIMES_BTN->Button(i))) << "item " << i;
    CloseAndDestroy();
}

} // namespace
