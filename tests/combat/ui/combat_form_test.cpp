/*
 * Drives the combat window with simulated clicks, keys, wheel turns and pastes, and compares what
 * its controls show with the MonsterRoster behind them. The shared fixture supplies a temporary
 * program folder, dialogs that record errors and beeps, the settings object, and a page object
 * through which the tests reach the controls. Stored settings must be written to QUORL.INI before
 * Open(), because the window takes them over while opening; closing writes them back. A typical
 * test therefore writes the file if needed, opens, acts, checks and ends with CloseAndDestroy().
 * Two parameterized groups repeat this for ways of closing and for stored values.
 */
#include "combat/ui/combat_form.h"
#include "dice/dice.h"
#include "platform/ui/look.h"
#include "platform/ui/radio_group.h"
#include "settings/ini_editor.h"
#include "support/fixtures.h"
#include "support/ui/combat_window.h"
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

// The text field lives inside the spin edit as a child widget. The tests need it to see which part
// of the text is selected.
QLineEdit* Edit(TSpinEdit* spin) { return spin->findChild<QLineEdit*>(); }

// Reads the Active colour group explicitly, so the result does not depend on whether the window is
// the active one when the test runs.
QColor ValueColor(const QWidget* widget) { return widget->palette().color(QPalette::Active, QPalette::Text); }

// The lines of one section of the settings file, in file order.
QStringList SectionLines(const QByteArray& bytes, const QString& section)
{
    QStringList out;
    bool inside = false;
    for (const QByteArray& raw : bytes.split('\n')) {
        // Trimming also removes the carriage return that is left when a file with CRLF line ends
        // is split at the line feed.
        const QString line = QString::fromUtf8(raw).trimmed();
        // Each header line decides anew whether the following lines count, so the lines of other
        // sections are skipped. The brackets are part of the comparison, which keeps "COMBAT" from
        // matching "[COMBAT_FORM]".
        if (line.startsWith(u'['))
            inside = line == u'[' + section + u']';
        else if (inside && !line.isEmpty())
            out << line;
    }
    return out;
}

// Fixture that owns the open window and what it depends on. A test calls Open() once its settings
// file is ready, and may open again after the previous window has been destroyed.
class CombatWindow : public ::testing::Test {
protected:
    CombatWindow()
    {
        // The window is given this settings object, so its file name and location must be set
        // before Open() is called.
        ini.SetFileName(QStringLiteral("QUORL.INI"));
        ini.SetFileLocation(TFileLocation::ApplicationPath);
    }
    ~CombatWindow() override
    {
        // Reached with a window still open when a test stops at a failed ASSERT. The destructor
        // body runs before the members are destroyed, so the settings object and the folder still
        // exist while the window is torn down.
        if (form)
            DestroyForm(form);
    }

    TCOMBAT_FORM* Open()
    {
        form = new TCOMBAT_FORM(nullptr, ini);
        // The page object refers to one particular window, so it is replaced on each opening.
        // Using a page kept from before would reach into a destroyed form.
        combat = CombatWindowPage(form);
        ShowActive(form);
        return form;
    }
    void CloseAndDestroy()
    {
        // OK hides the window without deleting it, so its visibility can still be asked for before
        // it is destroyed here.
        combat.Ok();
        EXPECT_FALSE(form->isVisible());
        DestroyForm(form);
        // Keeps the fixture's destructor from destroying the same window a second time.
        form = nullptr;
    }
    // The control's text and the roster agree on every slot.
    void ExpectRosterShown() const
    {
        // The roster counts slots from 1 while the list of controls counts from 0, hence the k -
        // 1.
        for (int k = 1; k <= MonsterRoster::kSlotCount; ++k)
            EXPECT_EQ(combat.Slots()[size_t(k - 1)]->Value(), combat.Roster().Slot(k)) << "slot " << k;
    }
    // Manual mode: the preset group can be used and the generation group cannot. Field colours are
    // checked along with the enabled state, aqua for a usable field and grey for one that is not.
    void ExpectManualMode() const
    {
        EXPECT_TRUE(combat.PresetBox()->isEnabled());
        EXPECT_EQ(FieldColor(combat.PresetBox()), kAqua);
        EXPECT_TRUE(combat.ResetPresetButton()->isEnabled());
        EXPECT_TRUE(combat.MultiplierGroup()->isEnabled());
        for (TSpinEdit* s : {combat.HitDiceBox(), combat.QuantityBox()}) {
            EXPECT_FALSE(s->isEnabled());
            EXPECT_EQ(FieldColor(s), kGrey);
        }
        EXPECT_FALSE(combat.GenerateButton()->isEnabled());
        EXPECT_FALSE(combat.ResetGenerationButton()->isEnabled());
        EXPECT_FALSE(combat.AutoModeCheck()->isChecked());
    }
    // The mirror image of ExpectManualMode(). A control that joins either group has to be checked
    // in both functions.
    void ExpectAutomaticMode() const
    {
        EXPECT_FALSE(combat.PresetBox()->isEnabled());
        EXPECT_EQ(FieldColor(combat.PresetBox()), kGrey);
        EXPECT_FALSE(combat.ResetPresetButton()->isEnabled());
        EXPECT_FALSE(combat.MultiplierGroup()->isEnabled());
        for (TSpinEdit* s : {combat.HitDiceBox(), combat.QuantityBox()}) {
            EXPECT_TRUE(s->isEnabled());
            EXPECT_EQ(FieldColor(s), kAqua);
        }
        EXPECT_TRUE(combat.GenerateButton()->isEnabled());
        EXPECT_TRUE(combat.ResetGenerationButton()->isEnabled());
        EXPECT_TRUE(combat.AutoModeCheck()->isChecked());
    }

    // The folder is declared first and therefore destroyed last, after the settings object that
    // works on a file in it.
    TempProgramFolder folder;
    ScriptedDialogs dialogs;
    TIniEditor ini;
    TCOMBAT_FORM* form = nullptr;
    CombatWindowPage combat;
};

TEST_F(CombatWindow, FirstOpeningIsManualWithSlotAFocused)
{
    Open();
    for (QChar letter = u'A'; letter <= u'Y'; letter = QChar(letter.unicode() + 1)) {
        EXPECT_EQ(combat.SlotText(letter), QStringLiteral("0"));
        EXPECT_EQ(combat.SlotLetter(letter)->text(), QString(letter));
    }
    EXPECT_EQ(combat.QuantityBox()->TypedText(), QStringLiteral("1"));
    EXPECT_EQ(combat.HitDiceBox()->TypedText(), QStringLiteral("1"));
    EXPECT_EQ(combat.PresetBox()->TypedText(), QStringLiteral("0"));
    // A new roster has no multiplier chosen (-1), but a window opened without a stored value
    // starts on item 0, which steps by 1.
    EXPECT_EQ(combat.MultiplierGroup()->ItemIndex(), 0);
    EXPECT_TRUE(combat.MultiplierItem(0)->isChecked());
    EXPECT_EQ(combat.PresetBox()->Increment(), 1);
    ExpectManualMode();
    TMonsterSlotEdit* a = combat.Slot(u'A');
    EXPECT_TRUE(a->hasFocus());
    // White marks the slot being worked on. Comparing the whole list also shows that no second
    // slot is white.
    EXPECT_EQ(combat.WhiteSlots(), std::vector<TMonsterSlotEdit*>{a});
    EXPECT_EQ(FieldColor(a), kWhite);
    // The text is selected on opening, so the first digit typed replaces the 0 instead of being
    // added to it.
    EXPECT_EQ(Edit(a)->selectedText(), QStringLiteral("0"));
    EXPECT_EQ(FieldColor(combat.Slot(u'B')), kAqua);
    EXPECT_TRUE(dialogs.errors.isEmpty());
    CloseAndDestroy();
}

TEST_F(CombatWindow, GenerationFillsTheQuantityReadAtThatMomentAndZeroesTheRest)
{
    folder.Write(QStringLiteral("QUORL.INI"), "[COMBAT]\nMONSTER.AUTO=True\nMONSTER.QTY=5\nMONSTER.HD=3\n");
    // Fixes the dice sequence, so that the generated values are the same on each run.
    SetSeed(99);
    Open();
    ExpectAutomaticMode();
    // A value typed by hand is overwritten by the generation.
    QTest::keyClicks(combat.Slot(u'A'), QStringLiteral("99"));
    // Slot "H" lies beyond the quantity of 5. Giving it a 1 makes sure that the zeroing below has
    // something to clear.
    ClickArrow(combat.Slot(u'H'), true);
    EXPECT_EQ(combat.SlotText(u'A'), QStringLiteral("99"));
    EXPECT_EQ(combat.SlotText(u'H'), QStringLiteral("1"));

    combat.Generate();
    for (QChar c = u'A'; c <= u'Y'; c = QChar(c.unicode() + 1)) {
        if (c <= u'E') {
            // Three eight-sided dice give 3 to 24.
            EXPECT_GE(combat.Slot(c)->Value(), 3) << c.toLatin1();
            EXPECT_LE(combat.Slot(c)->Value(), 24) << c.toLatin1();
        } else {
            EXPECT_EQ(combat.SlotText(c), QStringLiteral("0")) << c.toLatin1();
        }
    }
    ExpectRosterShown();
    // The monsters still standing are in black; the empty slots fade.
    EXPECT_EQ(ValueColor(combat.Slot(u'A')), QColor(Qt::black));
    // Slot "F" is the first one past the quantity and holds 0, so its text must not be black.
    EXPECT_NE(ValueColor(combat.Slot(u'F')), QColor(Qt::black));

    // The quantity is read when GENERATE is pressed: one down-arrow click, four monsters.
    ClickArrow(combat.QuantityBox(), false);
    EXPECT_EQ(combat.QuantityBox()->TypedText(), QStringLiteral("4"));
    combat.Generate();
    EXPECT_GE(combat.Slot(u'D')->Value(), 3);
    // Slot "E" had a monster from the first generation. With the quantity at 4 it has to be
    // cleared, not left with its old value.
    EXPECT_EQ(combat.SlotText(u'E'), QStringLiteral("0"));
    ExpectRosterShown();

    // The generation group's RESET brings both back to 1 and leaves the slots.
    const QString d = combat.SlotText(u'D');
    Click(combat.ResetGenerationButton());
    // The resets are checked against a remembered slot value instead of a fixed number, because
    // the value in "D" comes from the dice.
    EXPECT_EQ(combat.QuantityBox()->TypedText(), QStringLiteral("1"));
    EXPECT_EQ(combat.HitDiceBox()->TypedText(), QStringLiteral("1"));
    EXPECT_EQ(combat.SlotText(u'D'), d);
    CloseAndDestroy();
}

TEST_F(CombatWindow, MultiplierStepsThePresetWhileASlotStillStepsByOne)
{
    Open();
    // Item 1 stands for a step of 10, so one arrow click takes the preset from 0 to 10.
    Click(combat.MultiplierItem(1));
    EXPECT_EQ(combat.MultiplierGroup()->ItemIndex(), 1);
    ClickArrow(combat.PresetBox(), true);
    EXPECT_EQ(combat.PresetBox()->TypedText(), QStringLiteral("10"));
    EXPECT_EQ(combat.Roster().Preset(), 10);
    EXPECT_EQ(Edit(combat.PresetBox())->selectedText(), QStringLiteral("10"));

    TMonsterSlotEdit* b = combat.Slot(u'B');
    ClickArrow(b, true);
    ClickArrow(b, true);
    EXPECT_EQ(b->TypedText(), QStringLiteral("2"));
    // The arrow keys must do the same as the arrow buttons: 2 goes to 3 and back to 2, by 1
    // although the multiplier is 10.
    QTest::keyClick(b, Qt::Key_Up);
    EXPECT_EQ(b->TypedText(), QStringLiteral("3"));
    QTest::keyClick(b, Qt::Key_Down);
    EXPECT_EQ(b->TypedText(), QStringLiteral("2"));
    EXPECT_EQ(combat.RosterSlot(u'B'), 2);

    // A click into the text stamps the preset; its arrows did not.
    ClickText(b);
    EXPECT_EQ(b->TypedText(), QStringLiteral("10"));
    // 10 - 1 = 9: the arrow steps from the stamped value and does not stamp the preset again.
    ClickArrow(b, false);
    EXPECT_EQ(b->TypedText(), QStringLiteral("9"));
    ExpectRosterShown();

    // "RESET" in the "Hit Points" group: preset 1 and "X 1".
    Click(combat.MultiplierItem(2));
    // The step is raised to 100 first, so that the reset has a change to undo both in the preset
    // and in the multiplier.
    EXPECT_EQ(combat.PresetBox()->Increment(), 100);
    Click(combat.ResetPresetButton());
    EXPECT_EQ(combat.PresetBox()->TypedText(), QStringLiteral("1"));
    EXPECT_EQ(combat.MultiplierGroup()->ItemIndex(), 0);
    EXPECT_EQ(combat.PresetBox()->Increment(), 1);
    CloseAndDestroy();
}

TEST_F(CombatWindow, NegativePresetStampedThenTabbedAwayBecomesZero)
{
    Open();
    // Five clicks at the initial step of 1 take the preset from 0 to -5, which is allowed because
    // its range starts at -10.
    for (int i = 0; i < 5; ++i)
        ClickArrow(combat.PresetBox(), false);
    EXPECT_EQ(combat.PresetBox()->TypedText(), QStringLiteral("-5"));

    TMonsterSlotEdit* c = combat.Slot(u'C');
    ClickText(c);
    EXPECT_EQ(c->TypedText(), QStringLiteral("-5"));
    // The stamped value reaches the roster unclamped. A slot may hold a negative number as long as
    // it has the focus.
    EXPECT_EQ(combat.RosterSlot(u'C'), -5);
    EXPECT_EQ(FieldColor(c), kWhite);
    EXPECT_EQ(FieldColor(combat.Slot(u'A')), kAqua);

    PressTab(c);
    EXPECT_TRUE(combat.Slot(u'D')->hasFocus());
    // Leaving the field commits it: -5 is below the slot minimum and becomes 0 in the text and in
    // the roster alike.
    EXPECT_EQ(c->TypedText(), QStringLiteral("0"));
    EXPECT_EQ(combat.RosterSlot(u'C'), 0);
    EXPECT_EQ(FieldColor(c), kAqua);
    EXPECT_EQ(FieldColor(combat.Slot(u'D')), kWhite);
    // The slot that receives the focus has its text selected, ready to be overtyped.
    EXPECT_EQ(Edit(combat.Slot(u'D'))->selectedText(), QStringLiteral("0"));
    CloseAndDestroy();
}

TEST_F(CombatWindow, EachChangeOfThePresetSelectsItSoTwoThenFiveLeavesFive)
{
    Open();
    ClickText(combat.PresetBox());
    // The "2" replaces the selected 0 and is selected in turn, so the "5" replaces it. Sending
    // both keys in one call does not change this, since they arrive one after the other.
    QTest::keyClicks(combat.PresetBox(), QStringLiteral("25"));
    EXPECT_EQ(combat.PresetBox()->TypedText(), QStringLiteral("5"));
    EXPECT_EQ(combat.Roster().Preset(), 5);
    EXPECT_EQ(Edit(combat.PresetBox())->selectedText(), QStringLiteral("5"));
    CloseAndDestroy();
}

TEST_F(CombatWindow, TypedSlotIsHeldAsEnteredUntilTheFocusLeaves)
{
    Open();
    TMonsterSlotEdit* a = combat.Slot(u'A');
    // Unlike the preset, a slot does not select its text after each key. The first digit replaces
    // the selected 0 and the others are appended, giving 5000, which the roster takes over at
    // once.
    QTest::keyClicks(a, QStringLiteral("5000"));
    EXPECT_EQ(combat.RosterSlot(u'A'), 5000);
    PressTab(a);
    EXPECT_EQ(a->TypedText(), QStringLiteral("1000"));
    EXPECT_EQ(combat.RosterSlot(u'A'), 1000);

    // A text that is no number stays as typed and counts as 0.
    TMonsterSlotEdit* b = combat.Slot(u'B');
    // A lone minus sign is accepted while typing because a negative number could follow it. It
    // causes no beep, as the count of 1 further down shows.
    QTest::keyClicks(b, QStringLiteral("-"));
    PressTab(b);
    EXPECT_EQ(b->TypedText(), QStringLiteral("-"));
    EXPECT_EQ(combat.RosterSlot(u'B'), 0);
    ClickArrow(b, true);
    // The arrow starts from the 0 that the roster holds for "-", so the step gives 1 and the text
    // is a number again.
    EXPECT_EQ(b->TypedText(), QStringLiteral("1"));

    QTest::keyClicks(combat.Slot(u'C'), QStringLiteral("x"));
    // A letter is refused with a beep.
    EXPECT_EQ(dialogs.beeps, 1);

    // The slots hold different things by now, among them 1000 and 1, and the reset must bring each
    // text and each roster value back to 0.
    Click(combat.ResetMonstersButton());
    for (TMonsterSlotEdit* s : combat.Slots())
        EXPECT_EQ(s->TypedText(), QStringLiteral("0"));
    ExpectRosterShown();
    CloseAndDestroy();
}

TEST_F(CombatWindow, AClickStampsThePresetAlsoInAutomaticMode)
{
    folder.Write(QStringLiteral("QUORL.INI"), "[COMBAT]\nMONSTER.AUTO=True\nMONSTER.HP=12\n");
    Open();
    ExpectAutomaticMode();
    // The preset box is disabled in this mode, but the stored 12 is still the value that a click
    // stamps.
    ClickText(combat.Slot(u'Y'));
    EXPECT_EQ(combat.SlotText(u'Y'), QStringLiteral("12"));
    EXPECT_EQ(combat.RosterSlot(u'Y'), 12);
    // Switching the mode by hand applies the table at once.
    combat.ToggleAutoMode();
    ExpectManualMode();
    CloseAndDestroy();
}

// Every way of closing writes the five settings in order; the next opening reads them back.
struct CloseWay {
    const char* name;
    // Takes the page by const reference. The action only has to start the closing; the test then
    // processes events and checks that the window is gone.
    std::function<void(const CombatWindowPage&)> close;
};

void PrintTo(const CloseWay& w, std::ostream* os) { *os << w.name; }

// Adds a parameter to the window fixture. WithParamInterface is used because CombatWindow already
// derives from ::testing::Test, and TestWithParam would bring in that base a second time.
class CombatWindowClosing : public CombatWindow, public ::testing::WithParamInterface<CloseWay> {};

TEST_P(CombatWindowClosing, SettingsRoundTrip)
{
    Open();
    // Order matters here: the preset controls are disabled in automatic mode, so they are used
    // before the switch, and the generation fields after it. Two clicks of 100 make the preset
    // 200, two clicks make the quantity 1 + 2 = 3, and one makes the hit dice 2.
    Click(combat.MultiplierItem(2));
    ClickArrow(combat.PresetBox(), true);
    ClickArrow(combat.PresetBox(), true);
    combat.ToggleAutoMode();
    ClickArrow(combat.QuantityBox(), true);
    ClickArrow(combat.QuantityBox(), true);
    ClickArrow(combat.HitDiceBox(), true);
    QTest::keyClicks(combat.Slot(u'A'), QStringLiteral("42"));
    GetParam().close(combat);
    // Lets events that the closing may have queued run before the visibility is checked.
    ProcessEvents();
    EXPECT_FALSE(form->isVisible());
    // The first window is destroyed before the second opens, so the values seen below can only
    // come from the file.
    DestroyForm(form);
    form = nullptr;

    // Comparing whole lists checks the order of the keys and that nothing else is written to the
    // section.
    EXPECT_EQ(SectionLines(folder.Read(QStringLiteral("QUORL.INI")), QStringLiteral("COMBAT")),
              (QStringList{"MONSTER.AUTO=True", "MONSTER.QTY=3", "MONSTER.HD=2", "MONSTER.HP=200",
                           "HP.MULTIPLIER=2"}));
    EXPECT_EQ(SectionLines(folder.Read(QStringLiteral("QUORL.INI")), QStringLiteral("COMBAT_FORM")).size(), 10);

    Open();
    ExpectAutomaticMode();
    EXPECT_EQ(combat.QuantityBox()->TypedText(), QStringLiteral("3"));
    EXPECT_EQ(combat.HitDiceBox()->TypedText(), QStringLiteral("2"));
    EXPECT_EQ(combat.PresetBox()->TypedText(), QStringLiteral("200"));
    EXPECT_EQ(combat.MultiplierGroup()->ItemIndex(), 2);
    EXPECT_EQ(combat.PresetBox()->Increment(), 100);
    // The 42 typed into slot "A" is not stored. A new window starts with empty slots.
    EXPECT_EQ(combat.SlotText(u'A'), QStringLiteral("0"));
    EXPECT_TRUE(dialogs.errors.isEmpty());
    CloseAndDestroy();
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CombatWindowClosing,
    ::testing::Values(CloseWay{"OkButton", [](const CombatWindowPage& c) { c.Ok(); }},
                      CloseWay{"EnterOnTheOkButton",
                               [](const CombatWindowPage& c) {
                                   // Enter on the focused OK button does close the window, in
                                   // contrast to Enter in a spin field, which a later test covers.
                                   c.OkButton()->setFocus(Qt::TabFocusReason);
                                   QTest::keyClick(c.OkButton(), Qt::Key_Return);
                               }},
                      CloseWay{"CloseBox", [](const CombatWindowPage& c) { c.Form()->close(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// What a stored value turns into on opening.
struct StoredCase {
    const char* name;
    // Lines placed under the [COMBAT] header. Keys that are left out fall back to their defaults,
    // so a row can concentrate on one value.
    QByteArray section;
    // Texts the three fields must show after opening. They are compared as text, which also
    // catches a value that is clamped in the roster but not on screen.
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
    EXPECT_EQ(combat.QuantityBox()->TypedText(), c.quantity);
    EXPECT_EQ(combat.HitDiceBox()->TypedText(), c.hitDice);
    EXPECT_EQ(combat.PresetBox()->TypedText(), c.preset);
    EXPECT_EQ(combat.MultiplierGroup()->ItemIndex(), c.multiplier);
    EXPECT_EQ(combat.PresetBox()->Increment(), c.step);
    // Values out of range are corrected silently; none of the rows may raise an error dialog.
    EXPECT_TRUE(dialogs.errors.isEmpty());
    CloseAndDestroy();
}

// A multiplier above the range becomes 2 with step 100; one below it selects nothing and leaves
// the step at 1. -32768 is the smallest 16-bit number and still counts as no choice. Text that is
// not a number gives the default, as does a key with an empty value.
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
    // 40000 is above 32767, the largest signed 16-bit value. This raises a range error, whereas
    // the 7 in the table above fits and is merely clamped. The quantity of 40 shows that clamping
    // still takes place before the stop.
    folder.Write(QStringLiteral("QUORL.INI"),
                 "[COMBAT]\nMONSTER.AUTO=True\nMONSTER.QTY=40\nMONSTER.HD=4\nMONSTER.HP=7\nHP.MULTIPLIER=40000\n");
    Open();
    EXPECT_EQ(dialogs.errors, QStringList{"Range check error"});
    // The error ends the activation but not the window, which stays open and usable.
    EXPECT_TRUE(form->isVisible());
    // Steps 1 to 5 ran.
    EXPECT_EQ(combat.QuantityBox()->TypedText(), QStringLiteral("25"));
    EXPECT_EQ(combat.HitDiceBox()->TypedText(), QStringLiteral("4"));
    EXPECT_EQ(combat.PresetBox()->TypedText(), QStringLiteral("7"));
    // The rest did not: no selection, no mode, every control enabled on aqua, no slot focused.
    EXPECT_EQ(combat.MultiplierGroup()->ItemIndex(), -1);
    EXPECT_FALSE(combat.AutoModeCheck()->isChecked());
    for (TSpinEdit* s : {combat.PresetBox(), combat.HitDiceBox(), combat.QuantityBox()}) {
        EXPECT_TRUE(s->isEnabled());
        EXPECT_EQ(FieldColor(s), kAqua);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{combat.GenerateButton(), combat.ResetGenerationButton(),
                                                      combat.ResetPresetButton(), combat.MultiplierGroup()})
        EXPECT_TRUE(w->isEnabled()) << w->metaObject()->className();
    EXPECT_TRUE(combat.WhiteSlots().empty());
    for (TMonsterSlotEdit* s : combat.Slots()) {
        EXPECT_FALSE(s->hasFocus());
        EXPECT_EQ(FieldColor(s), kAqua);
    }
    // GENERATE works only with the box checked.
    combat.Generate();
    EXPECT_EQ(combat.SlotText(u'A'), QStringLiteral("0"));
    EXPECT_EQ(dialogs.errors.size(), 1);
    CloseAndDestroy();
    // Closing writes the values in effect: the quantity as clamped to 25 and the multiplier as -1,
    // no selection. The mode is written as True although the box is shown unchecked.
    EXPECT_EQ(SectionLines(folder.Read(QStringLiteral("QUORL.INI")), QStringLiteral("COMBAT")),
              (QStringList{"MONSTER.AUTO=True", "MONSTER.QTY=25", "MONSTER.HD=4", "MONSTER.HP=7",
                           "HP.MULTIPLIER=-1"}));
}

// The focus chain, followed with Tab from slot "A" all the way round, in both modes.
TEST_F(CombatWindow, TabOrderFollowsTheDesignInBothModes)
{
    Open();
    // Returns the controls in the order Tab reaches them, starting at slot "A". It is called once
    // per mode, so it sets the focus itself instead of relying on where the last walk ended.
    auto chain = [&] {
        QList<QWidget*> seen;
        combat.Slot(u'A')->setFocus();
        ProcessEvents();
        // 40 is a bound that ends the walk if the focus never returns to slot "A". The longest
        // expected round has 32 stops: 25 slots and 7 other controls.
        for (int i = 0; i < 40; ++i) {
            QWidget* w = QApplication::focusWidget();
            while (w && w->parentWidget() && qobject_cast<TSpinEdit*>(w->parentWidget()))
                w = w->parentWidget(); // a spin edit's text field stands for the spin edit
            if (!seen.isEmpty() && w == seen.first())
                break;
            seen << w;
            // Tab is sent to the widget that really has the focus. w may by now be the enclosing
            // spin edit instead of its text field.
            PressTab(QApplication::focusWidget());
        }
        return seen;
    };
    QList<QWidget*> grid;
    for (TMonsterSlotEdit* s : combat.Slots())
        grid << s;

    QList<QWidget*> manual = grid;
    // The radio group is one stop, on its checked item. The generation controls are missing
    // because Tab passes over disabled widgets.
    manual << combat.ResetMonstersButton() << combat.OkButton() << combat.PresetBox() << combat.MultiplierItem(0)
           << combat.AutoModeCheck() << combat.ResetPresetButton();
    EXPECT_EQ(chain(), manual);

    combat.ToggleAutoMode();
    QList<QWidget*> automatic = grid;
    // In this mode the preset box, its RESET and the radio items drop out, and the generation
    // buttons and fields take their places in the round.
    automatic << combat.ResetMonstersButton() << combat.GenerateButton() << combat.ResetGenerationButton()
              << combat.OkButton() << combat.HitDiceBox() << combat.QuantityBox() << combat.AutoModeCheck();
    EXPECT_EQ(chain(), automatic);
    CloseAndDestroy();
}

// Enter after a number is the habit of anyone who types one: it must not end the fight.
TEST_F(CombatWindow, EnterInASpinFieldCommitsItAndKeepsTheWindowOpen)
{
    Open();
    TMonsterSlotEdit* a = combat.Slot(u'A');
    QTest::keyClicks(a, QStringLiteral("5000"));
    QTest::keyClick(a, Qt::Key_Return);
    // An ASSERT, because the remaining steps type into this window and would mean nothing once it
    // has closed.
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(a->TypedText(), QStringLiteral("1000"));
    EXPECT_EQ(combat.RosterSlot(u'A'), 1000);
    EXPECT_TRUE(a->hasFocus());
    EXPECT_EQ(FieldColor(a), kWhite);
    // Enter selects the committed text again, so the "15" typed next replaces 1000 instead of
    // extending it.
    EXPECT_EQ(Edit(a)->selectedText(), QStringLiteral("1000"));
    QTest::keyClicks(a, QStringLiteral("15"));
    // The keypad's Enter is a different key code from Return and has to be handled as well.
    QTest::keyClick(a, Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(combat.RosterSlot(u'A'), 15);

    ClickText(combat.PresetBox());
    QTest::keyClicks(combat.PresetBox(), QStringLiteral("9"));
    QTest::keyClick(combat.PresetBox(), Qt::Key_Return);
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(combat.Roster().Preset(), 9);

    // The quantity and hit dice fields are disabled in manual mode, so the mode is switched before
    // they are tried.
    combat.ToggleAutoMode();
    struct {
        TSpinEdit* field;
        const char* typed;
        const char* committed;
    } const generation[] = {{combat.QuantityBox(), "40", "25"}, {combat.HitDiceBox(), "99", "50"}};
    for (const auto& c : generation) {
        ClickText(c.field);
        // Selects the old text first, so that the typed number replaces it whatever the click did
        // to the selection.
        QTest::keyClick(c.field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(c.field, QString::fromLatin1(c.typed));
        QTest::keyClick(c.field, Qt::Key_Return);
        ASSERT_TRUE(form->isVisible()) << c.typed;
        EXPECT_EQ(c.field->TypedText(), QString::fromLatin1(c.committed));
    }
    EXPECT_EQ(combat.Roster().Quantity(), 25);
    EXPECT_EQ(combat.Roster().HitDice(), 50);
    // Nothing was generated along the way: Enter in the generation fields commits a number but
    // does not press GENERATE.
    EXPECT_EQ(combat.RosterSlot(u'A'), 15);
    EXPECT_TRUE(dialogs.errors.isEmpty());
    CloseAndDestroy();
}

TEST_F(CombatWindow, TheWheelOverAFieldWithoutTheFocusChangesNoMonster)
{
    Open();
    TMonsterSlotEdit* a = combat.Slot(u'A');
    // Slot "A" has the focus after opening, so the wheel turns over "G" and over the preset box
    // must have no effect.
    TurnWheel(combat.Slot(u'G'), 3);
    TurnWheel(combat.PresetBox(), 3);
    EXPECT_EQ(combat.SlotText(u'G'), QStringLiteral("0"));
    EXPECT_EQ(combat.RosterSlot(u'G'), 0);
    EXPECT_EQ(combat.Roster().Preset(), 0);
    // The wheel must not move the focus either, otherwise a further turn would change the field
    // under the pointer.
    EXPECT_TRUE(a->hasFocus());
    // The slot being worked on still turns with the wheel, by 1 a notch.
    TurnWheel(a, 3);
    EXPECT_EQ(combat.RosterSlot(u'A'), 3);
    EXPECT_EQ(a->TypedText(), QStringLiteral("3"));
    CloseAndDestroy();
}

TEST_F(CombatWindow, APasteIsHeldToWhatTypingAllows)
{
    Open();
    TMonsterSlotEdit* a = combat.Slot(u'A');
    QGuiApplication::clipboard()->setText(QStringLiteral("12a"));
    QTest::keyClick(a, Qt::Key_V, Qt::ControlModifier);
    // A paste with a character that typing would refuse is dropped as a whole, with one beep. The
    // digits before the "a" are not kept.
    EXPECT_EQ(a->TypedText(), QStringLiteral("0"));
    EXPECT_EQ(dialogs.beeps, 1);

    // Slot "F", five stops on: a long number is cut where typing stops, then clamped.
    for (int i = 0; i < 5; ++i)
        PressTab(QApplication::focusWidget());
    TMonsterSlotEdit* f = combat.Slot(u'F');
    ASSERT_TRUE(f->hasFocus());
    QGuiApplication::clipboard()->setText(QString(50, u'2'));
    // Shift+Insert is the other common paste key and must obey the same limits as Ctrl+V.
    QTest::keyClick(f, Qt::Key_Insert, Qt::ShiftModifier);
    // 50 digits are cut to five. Cutting causes no beep, which the unchanged count at the end
    // confirms.
    EXPECT_EQ(f->TypedText(), QStringLiteral("22222"));
    PressTab(f);
    EXPECT_EQ(f->TypedText(), QStringLiteral("1000"));
    EXPECT_EQ(combat.RosterSlot(u'F'), 1000);

    // A quantity of 5000 nines generates the most monsters there are, not one.
    combat.ToggleAutoMode();
    ClickText(combat.QuantityBox());
    QTest::keyClick(combat.QuantityBox(), Qt::Key_A, Qt::ControlModifier);
    QGuiApplication::clipboard()->setText(QString(5000, u'9'));
    QTest::keyClick(combat.QuantityBox(), Qt::Key_V, Qt::ControlModifier);
    // The pasted number is still uncommitted when GENERATE is pressed. It has to be clamped to 25
    // by the time the dice are rolled.
    combat.Generate();
    EXPECT_EQ(combat.QuantityBox()->TypedText(), QStringLiteral("25"));
    // Hit dice is still 1, so each filled slot holds at least 1, and a 0 would mean that the slot
    // was not generated.
    for (int k = 1; k <= MonsterRoster::kSlotCount; ++k)
        EXPECT_GT(combat.Roster().Slot(k), 0) << "slot " << k;
    EXPECT_EQ(dialogs.beeps, 1);
    CloseAndDestroy();
}

// The group not in use is told apart by the platform's disabled look; a disabled field
// still shows its value in black on grey.
TEST_F(CombatWindow, TheGroupNotInUseLooksDisabled)
{
    Open();
    // The tool tip is added to the failure message to tell which of the two buttons failed.
    for (QWidget* off : std::initializer_list<QWidget*>{combat.GenerateButton(), combat.ResetGenerationButton()})
        EXPECT_TRUE(ShowsDisabledText(off)) << off->toolTip().toStdString();
    for (TSpinEdit* s : {combat.HitDiceBox(), combat.QuantityBox()}) {
        // Looks at the drawn pixels instead of the palette, because a style may draw a disabled
        // field in other colours than the palette suggests.
        const QImage shown = Rendered(s);
        EXPECT_TRUE(HasPixel(shown, kGrey));
        EXPECT_TRUE(HasPixel(shown, Qt::black)) << "its value cannot be read";
    }
    // The preset group is the one in use after opening, so its button and radio items must not
    // look disabled.
    EXPECT_TRUE(ShowsBlackText(combat.ResetPresetButton()));
    EXPECT_TRUE(ShowsBlackText(combat.MultiplierItem(1)));

    combat.ToggleAutoMode();
    EXPECT_TRUE(ShowsBlackText(combat.GenerateButton()));
    EXPECT_TRUE(ShowsBlackText(combat.ResetGenerationButton()));
    EXPECT_TRUE(ShowsDisabledText(combat.ResetPresetButton()));
    // The items are checked one by one, since disabling the group has to show on each radio button
    // and not just on the frame.
    for (int i = 0; i < combat.MultiplierGroup()->Count(); ++i)
        EXPECT_TRUE(ShowsDisabledText(combat.MultiplierItem(i))) << "item " << i;
    CloseAndDestroy();
}

} // namespace
