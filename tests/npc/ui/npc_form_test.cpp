/*
 * Drives the NPC generator window with simulated mouse clicks and key presses and checks what its
 * controls, labels, settings file and printed sheet show afterwards. Each test opens the window
 * itself, turns to the page that holds a control before using it, and closes the window at the
 * end. Results are read back from the widgets and from state shared with the fixture: `run` for
 * the auto modes and the current character, `folder` for QUORL.INI and the name files, `dialogs`
 * for errors, beeps, questions and printer set-ups. Settings reach the file when the window
 * closes, so a test closes it before reading them. Print tests either put a canvas in place of the
 * printer or send the application's printer to a PDF file.
 */
#include "npc/ui/npc_form.h"

#include "doubles/ui/page_canvases.h"
#include "npc/character.h"
#include "platform/ui/look.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/spin_edit.h"
#include "print/ui/page_canvas.h"
#include "print/ui/printer.h"
#include "settings/ini_editor.h"
#include "support/fixtures.h"
#include "support/no_printers.h"
#include "support/ui/npc_window.h"
#include "support/ui/widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QImage>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyleHints>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The two background colours a value field is expected to have: aqua while the user may edit it,
// grey while its auto box, or an unchecked range box, disables it. They are compared for equality
// with what FieldColor() returns, so a change of shade in the window has to be made here too.
const QColor kAquaField(0, 255, 255);
const QColor kGreyField(128, 128, 128);

// The keys of section "NPC" in file order, with their values.
QStringList NpcSection(const QByteArray& file)
{
    QStringList out;
    bool inside = false;
    for (const QByteArray& raw : file.split('\n')) {
        // Trimming takes off the carriage return that splitting at the line feed leaves on files
        // with CRLF endings. Without it the header "[NPC]\r" would not match and each value would
        // end in a stray character.
        const QString line = QString::fromUtf8(raw).trimmed();
        // A header line is never added to the result; it only switches collection on or off. Any
        // header other than [NPC] ends the section, so [NPC_FORM] and its keys stay out. Key lines
        // are returned whole, as in "RACE.SET=6", and blank ones are dropped.
        if (line.startsWith(u'['))
            inside = line.compare(QStringLiteral("[NPC]"), Qt::CaseInsensitive) == 0;
        else if (inside && !line.isEmpty())
            out << line;
    }
    return out;
}

// Adds to the shared window fixture the gestures these tests repeat: turning a page, choosing a
// radio item and typing into a field. They send input events instead of calling setters, so the
// window's own handlers run and update the modes, colours and dependent controls just as they do
// for a user.
class NpcWindow : public NpcWindowTest {
protected:
    NpcWindow() : NpcWindowTest(14, 30, 15, 42) {}

    // Clicks the page's tab, as a user turns the notebook's pages.
    static void ShowPage(const NpcGeneratorWindow& form, int page)
    {
        // The click goes to the centre of the tab's rectangle, and the page shown by the notebook
        // is then compared with the tab's number. The ASSERT leaves only this helper when it
        // fails: the calling test carries on with the wrong page showing, so its later failures
        // may merely follow from this one.
        QTest::mouseClick(form.PageTabs(), Qt::LeftButton, Qt::NoModifier, form.PageTabs()->tabRect(page).center());
        ASSERT_EQ(form.Notebook()->currentIndex(), page);
    }
    // Items are counted from 0, as ItemIndex() reports them. The group has to be enabled and on
    // the current page for the click to choose anything.
    static void Choose(TRadioGroup* group, int item) { Click(group->Button(item)); }
    // Replaces a spin field's text by typing, then leaves it with Tab.
    static void Type(TSpinEdit* spin, const QString& text)
    {
        // Clicking the text gives the field the focus, and Ctrl+A selects the old value so that
        // the first typed character replaces it. Tab then moves the focus away, so the tests look
        // at the value as it stands after the field has been left. The field must be enabled,
        // which is why tests type before they check its auto box.
        ClickText(spin);
        QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(spin, text);
        PressTab(spin);
    }
    // The same for a plain line edit, except that the focus stays in it afterwards. An empty text
    // sends no key at all and would leave the old content selected but in place, so this cannot be
    // used to clear a field.
    static void Type(QLineEdit* edit, const QString& text)
    {
        Click(edit);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
};

// The values serve both as tab number and as notebook index in ShowPage(), so their order must
// follow the tabs: MAIN is 0 and GOLD/SEX/NAME is 4. Moving a page in the window means moving it
// here as well.
enum Page { pgMain, pgAutoModes, pgClass, pgRace, pgGold };

// No settings file is written beforehand, so every value checked here is one the window starts
// with by itself. Other tests build on these values, for example hit points 2, armor class 10,
// level range 1 to 20 and all boxes unchecked.
TEST_F(NpcWindow, FirstRunOpensOnTheMainPageWithTheDesignSettings)
{
    NpcGeneratorWindow f = Open();
    EXPECT_EQ(f.Window()->windowTitle(), QStringLiteral("Quorl : NPC Generator"));
    EXPECT_EQ(f.Window()->size(), QSize(644, 493));
    EXPECT_TRUE(f.OkButton()->hasFocus());
    EXPECT_TRUE(f.OkButton()->isDefault());

    ASSERT_EQ(f.PageTabs()->count(), 5);
    const QStringList tabs{"MAIN", "AUTO MODES", "CLASS/AC/HP", "RACE/LEVEL/ALIGN", "GOLD/SEX/NAME"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(f.PageTabs()->tabText(i), tabs[i]);
    EXPECT_EQ(f.PageTabs()->currentIndex(), 0);
    EXPECT_EQ(f.Notebook()->currentIndex(), 0);

    EXPECT_EQ(f.RaceGroup()->ItemIndex(), 1);  // Human
    EXPECT_EQ(f.ClassGroup()->ItemIndex(), 1); // Fighter
    EXPECT_EQ(f.SexGroup()->ItemIndex(), 0);
    EXPECT_EQ(f.AlignmentGroup()->ItemIndex(), 0);
    EXPECT_EQ(f.LevelSpin()->TypedText(), QStringLiteral("1"));
    EXPECT_EQ(f.HitPointsSpin()->TypedText(), QStringLiteral("2"));
    EXPECT_EQ(f.ArmorClassSpin()->TypedText(), QStringLiteral("10"));
    EXPECT_EQ(f.GoldSpin()->TypedText(), QStringLiteral("10"));
    EXPECT_EQ(f.GoldSpin()->Increment(), 10);
    EXPECT_EQ(f.IncrementGroup()->ItemIndex(), 1);
    EXPECT_EQ(f.IncrementGroup()->Button(1)->text(), QStringLiteral("10"));
    EXPECT_EQ(f.FromValue()->text(), QStringLiteral("1"));
    EXPECT_EQ(f.ToValue()->text(), QStringLiteral("20"));
    // The range box starts unchecked, and the scroll bars follow it directly: off means disabled
    // and grey. The auto boxes work in the opposite sense, which is why the fields checked further
    // down are enabled and aqua although their boxes are unchecked too.
    EXPECT_FALSE(f.FromScroll()->isEnabled());
    EXPECT_FALSE(f.ToScroll()->isEnabled());
    EXPECT_EQ(FieldColor(f.FromValue()), kGreyField);
    EXPECT_EQ(FieldColor(f.ToValue()), kGreyField);
    EXPECT_TRUE(f.NameEdit()->text().isEmpty());
    for (QCheckBox* c : {f.RaceAuto(), f.ClassAuto(), f.LevelAuto(), f.HitPointsAuto(), f.ArmorClassAuto(), f.SexAuto(),
                         f.AlignmentAuto(), f.GoldAuto(), f.NameAuto(), f.RangeCheck()})
        EXPECT_FALSE(c->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*>{f.LevelSpin(), f.HitPointsSpin(), f.ArmorClassSpin(),
                                                      f.GoldSpin(), f.NameEdit()}) {
        EXPECT_TRUE(w->isEnabled());
        EXPECT_EQ(FieldColor(w), kAquaField);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{f.RaceGroup(), f.ClassGroup(), f.SexGroup(), f.AlignmentGroup(),
                                                      f.IncrementGroup()})
        EXPECT_TRUE(w->isEnabled());

    // The result labels describe the current character and not the controls. Before the first roll
    // they show its blank state, so the class reads "No Class" while the class group already has
    // Fighter selected.
    EXPECT_EQ(f.NameValue()->text(), QStringLiteral("none"));
    EXPECT_EQ(f.ClassValue()->text(), QStringLiteral("No Class"));
    EXPECT_EQ(f.RaceValue()->text(), QStringLiteral("Unknown"));
    EXPECT_EQ(f.SexValue()->text(), QStringLiteral("Male"));
    EXPECT_EQ(f.AlignmentValue()->text(), QStringLiteral("Lawful Good"));
    for (QLabel* l : {f.LevelValue(), f.HitPointsValue(), f.ArmorClassValue(), f.GoldValue(), f.StrengthValue(),
                      f.IntelligenceValue(), f.WisdomValue(), f.DexterityValue(), f.ConstitutionValue(),
                      f.CharismaValue(), f.Thac0Value(), f.ParalyzationSave(), f.RodSave(), f.PetrificationSave(),
                      f.BreathSave(), f.SpellSave(), f.SpellCount(1), f.SpellCount(9)})
        EXPECT_EQ(l->text(), QStringLiteral("0"));
    EXPECT_FALSE(f.SpellPanel()->isVisible());
    Close(f);
}

// Changes something on three of the pages, closes, compares the whole [NPC] section and opens
// again. The comparison is of complete lists, so a missing, extra or reordered key fails it. The
// typed name has no key in the list, and the reopened window accordingly starts with an empty name
// field.
TEST_F(NpcWindow, ClosingWritesEveryKeyInOrderAndReopeningRestoresAllButTheName)
{
    NpcGeneratorWindow f = Open();
    ShowPage(f, pgClass);
    Choose(f.ClassGroup(), 3);
    Type(f.HitPointsSpin(), QStringLiteral("-7"));
    Type(f.ArmorClassSpin(), QStringLiteral("-4"));
    // Checked only after the value has been typed: the box disables its spin field, and a disabled
    // field takes no typing. The level box below waits for the same reason. The stored number is
    // still written, as ARMOR.CLASS=-4 next to AC.AUTO.CHECKED=True shows.
    Click(f.ArmorClassAuto());
    ShowPage(f, pgRace);
    Choose(f.RaceGroup(), 6);
    Choose(f.AlignmentGroup(), 8);
    Type(f.LevelSpin(), QStringLiteral("12"));
    // Has to come before the scroll bar keys, because both bars are disabled until the range box
    // is checked.
    Click(f.RangeCheck());
    QTest::keyClick(f.FromScroll(), Qt::Key_Down); // 1 -> 2
    QTest::keyClick(f.FromScroll(), Qt::Key_Down); // -> 3
    QTest::keyClick(f.ToScroll(), Qt::Key_Up);     // 20 -> 19
    Click(f.LevelAuto());
    ShowPage(f, pgGold);
    // Item 3 is the step of 1000, and the file receives both forms: GP.INCREMENT.SET=3 is the
    // item's number and INCREMENT.SET=1000 the step itself. After reopening, the group and the
    // spin field's increment must agree again.
    Choose(f.IncrementGroup(), 3);
    Type(f.GoldSpin(), QStringLiteral("123456789"));
    Choose(f.SexGroup(), 1);
    Click(f.SexAuto());
    Type(f.NameEdit(), QStringLiteral("Mirela"));
    Close(f);

    EXPECT_EQ(NpcSection(folder.Read(QStringLiteral("QUORL.INI"))),
              (QStringList{"RACE.SET=6", "CLASS.SET=3", "SEX.SET=1", "GP.INCREMENT.SET=3", "GOLD.SET=123456789",
                           "INCREMENT.SET=1000", "LEVEL.SET=12", "HIT.POINTS=-7", "ARMOR.CLASS=-4", "ALIGNMENT=8",
                           "FROM.SCROLL=3", "TO.SCROLL=19", "RACE.AUTO.CHECKED=False", "CLASS.AUTO.CHECKED=False",
                           "HP.AUTO.CHECKED=False", "AC.AUTO.CHECKED=True", "LEVEL.AUTO.CHECKED=True",
                           "SEX.AUTO.CHECKED=True", "GOLD.AUTO.CHECKED=False", "ALIGN.AUTO.CHECKED=False",
                           "RANGE.CHECKED=True", "NAME.AUTO.CHECKED=False"}));

    // A fresh run: only the settings file carries the settings over.
    run.npcModes = TNpcModes();
    f = Open();
    EXPECT_EQ(f.RaceGroup()->ItemIndex(), 6);
    EXPECT_EQ(f.ClassGroup()->ItemIndex(), 3);
    EXPECT_EQ(f.SexGroup()->ItemIndex(), 1);
    EXPECT_EQ(f.AlignmentGroup()->ItemIndex(), 8);
    EXPECT_EQ(f.IncrementGroup()->ItemIndex(), 3);
    EXPECT_EQ(f.GoldSpin()->TypedText(), QStringLiteral("123456789"));
    EXPECT_EQ(f.GoldSpin()->Increment(), 1000);
    EXPECT_EQ(f.LevelSpin()->TypedText(), QStringLiteral("12"));
    EXPECT_EQ(f.HitPointsSpin()->TypedText(), QStringLiteral("-7"));
    EXPECT_EQ(f.ArmorClassSpin()->TypedText(), QStringLiteral("-4"));
    EXPECT_EQ(f.FromScroll()->Position(), 3);
    EXPECT_EQ(f.ToScroll()->Position(), 19);
    EXPECT_EQ(f.FromValue()->text(), QStringLiteral("3"));
    EXPECT_EQ(f.ToValue()->text(), QStringLiteral("19"));
    EXPECT_TRUE(f.ArmorClassAuto()->isChecked());
    EXPECT_TRUE(f.LevelAuto()->isChecked());
    EXPECT_TRUE(f.SexAuto()->isChecked());
    EXPECT_TRUE(f.RangeCheck()->isChecked());
    EXPECT_FALSE(f.HitPointsAuto()->isChecked());
    EXPECT_FALSE(f.ArmorClassSpin()->isEnabled());
    EXPECT_FALSE(f.LevelSpin()->isEnabled());
    EXPECT_FALSE(f.SexGroup()->isEnabled());
    EXPECT_TRUE(f.FromScroll()->isEnabled());
    EXPECT_EQ(FieldColor(f.ToValue()), kAquaField);
    // Initialised by position, so the values follow the order in which TNpcModes declares its
    // members, and a new or moved member shifts them. Four are true, matching the four boxes
    // checked before closing: armor class, level, sex and range. It also shows that restoring the
    // boxes sets the run's modes, which were reset above.
    EXPECT_EQ(run.npcModes, (TNpcModes{false, false, true, false, true, true, false, false, false, true}));
    EXPECT_TRUE(f.NameEdit()->text().isEmpty());
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_EQ(dialogs.beeps, 0);
    Close(f);
}

TEST_F(NpcWindow, ClosingByTheCloseBoxWritesTheSettingsToo)
{
    NpcGeneratorWindow f = Open();
    ShowPage(f, pgRace);
    Choose(f.RaceGroup(), 2);
    // Used in place of the fixture's Close() so that the settings have to be written by the
    // window's own closing. The close only hides the window here, as the next check shows;
    // DestroyForm() then disposes of it before the file is read.
    f.Window()->close(); // the window's own close command
    EXPECT_FALSE(f.Window()->isVisible());
    DestroyForm(f.Window());
    const QStringList keys = NpcSection(folder.Read(QStringLiteral("QUORL.INI")));
    // An ASSERT, because the first key is indexed next and a missing section would give an empty
    // list. The number 22 is the length of the full list in the test before this one: one changed
    // setting still leads to all keys being written.
    ASSERT_EQ(keys.size(), 22);
    EXPECT_EQ(keys[0], QStringLiteral("RACE.SET=2"));
    // The placement went to its own section.
    EXPECT_TRUE(folder.Read(QStringLiteral("QUORL.INI")).contains("[NPC_FORM]"));
}

// Each stored number lies outside what its control accepts and has to be brought to the nearest
// permitted one without an error. Level 99 becomes 20, hit points -50 become -10, armor class 11
// becomes 10 and gold -5 becomes 0. Keys that are absent, such as the auto boxes, are left out on
// purpose to keep the file short.
TEST_F(NpcWindow, StoredValuesAreBroughtIntoTheirControlsRanges)
{
    folder.Write(QStringLiteral("QUORL.INI"), "[NPC]\r\nRACE.SET=12\r\nCLASS.SET=-4\r\nGP.INCREMENT.SET=9\r\n"
                                              "LEVEL.SET=99\r\nHIT.POINTS=-50\r\nARMOR.CLASS=11\r\n"
                                              "GOLD.SET=-5\r\nFROM.SCROLL=19\r\nTO.SCROLL=3\r\n");
    NpcGeneratorWindow f = Open();
    EXPECT_EQ(f.RaceGroup()->ItemIndex(), 7);   // above the last item: the last
    EXPECT_EQ(f.ClassGroup()->ItemIndex(), -1); // below 0: none
    EXPECT_EQ(f.IncrementGroup()->ItemIndex(), 5);
    EXPECT_EQ(f.LevelSpin()->Value(), 20);
    EXPECT_EQ(f.HitPointsSpin()->Value(), -10);
    EXPECT_EQ(f.ArmorClassSpin()->Value(), 10);
    EXPECT_EQ(f.GoldSpin()->Value(), 0);
    // The range's ends never meet, even from an edited file.
    EXPECT_EQ(f.ToScroll()->Position(), 3);
    // From gives way to To: the file asks for 19 with To at 3, and From ends one below To, at 2.
    // Its text field has to show the corrected position and not the stored one.
    EXPECT_EQ(f.FromScroll()->Position(), 2);
    EXPECT_EQ(f.FromValue()->text(), QStringLiteral("2"));
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_EQ(dialogs.beeps, 0); // restoring is not the user moving a scroll bar

    // A manual roll with no class selected says so and changes nothing.
    const TNpcRecord before = run.currentCharacter;
    // The stored CLASS.SET=-4 has left the class group at -1, with nothing selected, which is the
    // state this roll needs. The class box is unchecked, so the roll cannot choose a class by
    // itself either.
    Click(f.RollButton());
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].contains(QStringLiteral("class"))) << dialogs.errors[0].toStdString();
    EXPECT_EQ(run.currentCharacter, before);
    Close(f);
}

// 70000 is more than sixteen bits can hold, signed or unsigned, so unlike the merely excessive
// values above it must produce an error. The race still ends on the last item, 7; even the low
// sixteen bits alone, 70000 - 65536 = 4464, would lie past the end. The key after it is there to
// show that reading went on.
TEST_F(NpcWindow, ValueBeyondSixteenBitsIsReportedAfterTheWindowIsSetUp)
{
    folder.Write(QStringLiteral("QUORL.INI"), "[NPC]\r\nRACE.SET=70000\r\nRACE.AUTO.CHECKED=True\r\n");
    NpcGeneratorWindow f = Open();
    EXPECT_EQ(dialogs.errors, QStringList{"Range check error"});
    EXPECT_EQ(f.RaceGroup()->ItemIndex(), 7);
    EXPECT_TRUE(f.RaceAuto()->isChecked()); // the rest of the set-up still ran
    EXPECT_FALSE(f.RaceGroup()->isEnabled());
    EXPECT_EQ(f.PageTabs()->count(), 5);
    Close(f);
}

// Each auto box, what it governs and which of those carry a field colour.
struct AutoCase {
    // Shown through SCOPED_TRACE, so a failure inside the loop tells which row of the table it
    // belongs to.
    const char* name;
    // A pointer to the window's accessor and not to the box itself: the table is built before the
    // window is opened, when no widget exists yet. The call is written (f.*c.box)().
    QCheckBox* (NpcGeneratorWindow::*box)() const;
    bool TNpcModes::*flag;
    // Functions for the same reason, called with the opened window. They return lists because one
    // box may govern several widgets.
    std::function<std::vector<QWidget*>(const NpcGeneratorWindow&)> governed;
    // Part of the governed widgets, or none: the radio groups are enabled and disabled but are not
    // tested for a field colour here.
    std::function<std::vector<QWidget*>(const NpcGeneratorWindow&)> coloured;
    int page;
};

using Widgets = std::vector<QWidget*>;

// Clicks every auto box twice. After the first click the mode must be set and the governed widgets
// disabled, after the second both must be undone, so each row leaves the window as it found it and
// the rows do not depend on their order. The range box follows separately because its effect is
// reversed.
TEST_F(NpcWindow, AutoBoxesDisableWhatTheyGovernAndTheRangeBoxEnablesIt)
{
    auto none = [](const NpcGeneratorWindow&) { return Widgets{}; };
    const std::vector<AutoCase> cases = {
        {"race", &NpcGeneratorWindow::RaceAuto, &TNpcModes::RaceAuto,
         [](const NpcGeneratorWindow& f) { return Widgets{f.RaceGroup()}; }, none, pgRace},
        {"class", &NpcGeneratorWindow::ClassAuto, &TNpcModes::ClassAuto,
         [](const NpcGeneratorWindow& f) { return Widgets{f.ClassGroup()}; }, none, pgClass},
        {"sex", &NpcGeneratorWindow::SexAuto, &TNpcModes::SexAuto,
         [](const NpcGeneratorWindow& f) { return Widgets{f.SexGroup()}; }, none, pgGold},
        {"align", &NpcGeneratorWindow::AlignmentAuto, &TNpcModes::AlignAuto,
         [](const NpcGeneratorWindow& f) { return Widgets{f.AlignmentGroup()}; }, none, pgRace},
        {"hp", &NpcGeneratorWindow::HitPointsAuto, &TNpcModes::HpAuto,
         [](const NpcGeneratorWindow& f) { return Widgets{f.HitPointsSpin()}; },
         [](const NpcGeneratorWindow& f) { return Widgets{f.HitPointsSpin()}; }, pgClass},
        {"ac", &NpcGeneratorWindow::ArmorClassAuto, &TNpcModes::AcAuto,
         [](const NpcGeneratorWindow& f) { return Widgets{f.ArmorClassSpin()}; },
         [](const NpcGeneratorWindow& f) { return Widgets{f.ArmorClassSpin()}; }, pgClass},
        {"level", &NpcGeneratorWindow::LevelAuto, &TNpcModes::LevelAuto,
         [](const NpcGeneratorWindow& f) { return Widgets{f.LevelSpin()}; },
         [](const NpcGeneratorWindow& f) { return Widgets{f.LevelSpin()}; }, pgRace},
        {"gold", &NpcGeneratorWindow::GoldAuto, &TNpcModes::GoldAuto,
         [](const NpcGeneratorWindow& f) {
             // Automatic gold takes away the amount and the choice of its arrow step together,
             // since the step is of no use on a disabled field. Only the amount is listed as
             // coloured in the next function.
             return Widgets{f.GoldSpin(), f.IncrementGroup()};
         },
         [](const NpcGeneratorWindow& f) { return Widgets{f.GoldSpin()}; }, pgGold},
        {"name", &NpcGeneratorWindow::NameAuto, &TNpcModes::NameAuto,
         [](const NpcGeneratorWindow& f) { return Widgets{f.NameEdit()}; },
         [](const NpcGeneratorWindow& f) { return Widgets{f.NameEdit()}; }, pgGold},
    };
    NpcGeneratorWindow f = Open();
    for (const AutoCase& c : cases) {
        SCOPED_TRACE(c.name);
        ShowPage(f, c.page);
        Click((f.*c.box)());
        EXPECT_TRUE(run.npcModes.*c.flag);
        for (QWidget* w : c.governed(f))
            EXPECT_FALSE(w->isEnabled());
        for (QWidget* w : c.coloured(f))
            EXPECT_EQ(FieldColor(w), kGreyField);
        Click((f.*c.box)());
        EXPECT_FALSE(run.npcModes.*c.flag);
        for (QWidget* w : c.governed(f))
            EXPECT_TRUE(w->isEnabled());
        for (QWidget* w : c.coloured(f))
            EXPECT_EQ(FieldColor(w), kAquaField);
    }

    // The range box works the other way round, and neither it nor the level box
    // touches the other's controls.
    ShowPage(f, pgRace);
    Click(f.RangeCheck());
    EXPECT_TRUE(run.npcModes.RangeOn);
    EXPECT_TRUE(f.FromScroll()->isEnabled());
    EXPECT_TRUE(f.ToScroll()->isEnabled());
    EXPECT_EQ(FieldColor(f.FromValue()), kAquaField);
    EXPECT_EQ(FieldColor(f.ToValue()), kAquaField);
    EXPECT_TRUE(f.LevelSpin()->isEnabled());
    // Left checked until the test ends. The range box is then switched off while the level is
    // automatic, and the last check shows that this did not enable the level field again.
    Click(f.LevelAuto());
    EXPECT_TRUE(f.FromScroll()->isEnabled());
    Click(f.RangeCheck());
    EXPECT_FALSE(run.npcModes.RangeOn);
    EXPECT_FALSE(f.FromScroll()->isEnabled());
    EXPECT_EQ(FieldColor(f.ToValue()), kGreyField);
    EXPECT_FALSE(f.LevelSpin()->isEnabled());
    Close(f);
}

// Tries each reset button twice, first with the value under the user's control and then with it
// automatic. While automatic, the hit points, armor class and gold keep the typed value, but the
// level goes back to 1 all the same. That difference is expected behaviour, carried by the last
// column of the table.
TEST_F(NpcWindow, ResetButtonsResetOnlyWhileTheirFieldIsEnabledExceptTheLevel)
{
    struct Case {
        const char* name;
        QPushButton* (NpcGeneratorWindow::*reset)() const;
        TSpinEdit* (NpcGeneratorWindow::*spin)() const;
        QCheckBox* (NpcGeneratorWindow::*autoBox)() const;
        int page;
        const char* typed;
        const char* afterReset;
        const char* whileAuto; // what a reset leaves while the value is automatic
    };
    // The columns run typed, after reset, after reset while automatic. Gold is reset to 0 and not
    // to the 10 it has on first opening, so a reset is not simply a return to the starting value.
    // Each typed value differs from its reset value, or the click would have nothing to show.
    const Case cases[] = {
        {"hp", &NpcGeneratorWindow::HitPointsReset, &NpcGeneratorWindow::HitPointsSpin,
         &NpcGeneratorWindow::HitPointsAuto, pgClass, "55", "2", "55"},
        {"ac", &NpcGeneratorWindow::ArmorClassReset, &NpcGeneratorWindow::ArmorClassSpin,
         &NpcGeneratorWindow::ArmorClassAuto, pgClass, "-3", "10", "-3"},
        {"gold", &NpcGeneratorWindow::GoldReset, &NpcGeneratorWindow::GoldSpin, &NpcGeneratorWindow::GoldAuto, pgGold,
         "500", "0", "500"},
        {"level", &NpcGeneratorWindow::LevelReset, &NpcGeneratorWindow::LevelSpin, &NpcGeneratorWindow::LevelAuto,
         pgRace, "9", "1", "1"},
    };
    NpcGeneratorWindow f = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShowPage(f, c.page);
        Type((f.*c.spin)(), QString::fromLatin1(c.typed));
        Click((f.*c.reset)());
        EXPECT_EQ((f.*c.spin)()->TypedText(), QString::fromLatin1(c.afterReset));
        // Typed again because the first reset has replaced it, and before the auto box is clicked,
        // since that disables the field. The final click on the box enables it again.
        Type((f.*c.spin)(), QString::fromLatin1(c.typed));
        Click((f.*c.autoBox)());
        Click((f.*c.reset)());
        EXPECT_EQ((f.*c.spin)()->TypedText(), QString::fromLatin1(c.whileAuto));
        Click((f.*c.autoBox)());
    }
    Close(f);
}

TEST_F(NpcWindow, IncrementGroupSetsTheGoldArrowStep)
{
    NpcGeneratorWindow f = Open();
    ShowPage(f, pgGold);
    // The field starts at 10, so it is set to 0 to make the running total below consist of the
    // steps alone.
    Type(f.GoldSpin(), QStringLiteral("0"));
    const int32_t steps[] = {1, 10, 100, 1000, 10000, 100000};
    int32_t expected = 0;
    // Each item is chosen once, in an order that neither rises nor falls steadily. One click on
    // the up arrow adds one step, so the total runs 100000, 100001, 100101, 110101, 110111,
    // 111111. A step taken over from the item before would show at once in the digits.
    for (int item : {5, 0, 2, 4, 1, 3}) {
        Choose(f.IncrementGroup(), item);
        EXPECT_EQ(f.GoldSpin()->Increment(), steps[item]);
        ClickArrow(f.GoldSpin(), true);
        expected += steps[item];
        EXPECT_EQ(f.GoldSpin()->Value(), expected);
    }
    Close(f);
}

// From must stay at least one below To, and the bar that was moved is the one that steps back. The
// positions carry over from one part of the test to the next, so the parts cannot be reordered
// without working out the numbers again.
TEST_F(NpcWindow, RangeScrollBarsAlwaysKeepFromBelowTo)
{
    NpcGeneratorWindow f = Open();
    ShowPage(f, pgRace);
    Click(f.RangeCheck());

    // To down to 15, then From straight to its end: it steps back below To, beeping.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(f.ToScroll(), Qt::Key_Up);
    EXPECT_EQ(f.ToScroll()->Position(), 15);
    EXPECT_EQ(f.ToValue()->text(), QStringLiteral("15"));
    EXPECT_EQ(dialogs.beeps, 0);
    QTest::keyClick(f.FromScroll(), Qt::Key_End);
    EXPECT_EQ(f.FromScroll()->Position(), 14);
    EXPECT_EQ(f.FromValue()->text(), QStringLiteral("14"));
    // Only that it beeps is required here, since End is a jump and not a single step. The exact
    // count is tested just below, with one key press that meets To exactly: 14 goes to 15, is put
    // back to 14, and gives one beep.
    EXPECT_GT(dialogs.beeps, 0);

    // One step onto To: back by one, one beep.
    const int before = dialogs.beeps;
    QTest::keyClick(f.FromScroll(), Qt::Key_Down);
    EXPECT_EQ(f.FromScroll()->Position(), 14);
    EXPECT_EQ(dialogs.beeps, before + 1);

    // With the range 19 to 20, To cannot go below 20.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(f.ToScroll(), Qt::Key_Down);
    // Five steps down from 15 reach 20, the top of the range. From then goes from 14 to 19 in the
    // same way, which leaves the narrowest range possible.
    EXPECT_EQ(f.ToScroll()->Position(), 20);
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(f.FromScroll(), Qt::Key_Down);
    EXPECT_EQ(f.FromScroll()->Position(), 19);
    const int beeps = dialogs.beeps;
    // The mirror case: To moves from 20 to 19, meets From and is put back to 20. The other bar
    // stays where it is, so a collision never pushes it along.
    QTest::keyClick(f.ToScroll(), Qt::Key_Up);
    EXPECT_EQ(f.ToScroll()->Position(), 20);
    EXPECT_EQ(f.ToValue()->text(), QStringLiteral("20"));
    EXPECT_EQ(dialogs.beeps, beeps + 1);

    // The boxes only show the positions.
    QTest::keyClicks(f.FromValue(), QStringLiteral("7"));
    EXPECT_EQ(f.FromValue()->text(), QStringLiteral("19"));
    EXPECT_EQ(f.FromScroll()->Position(), 19);
    Close(f);
}

// Sets each choice on its own page with all auto boxes unchecked and rolls. What was chosen must
// appear unchanged on the main page, negative hit points and armor class included, together with
// the values worked out from class and level.
TEST_F(NpcWindow, ManualRollShowsTheCharacterFromTheControls)
{
    NpcGeneratorWindow f = Open();
    ShowPage(f, pgClass);
    Choose(f.ClassGroup(), 1); // Fighter
    Type(f.HitPointsSpin(), QStringLiteral("-3"));
    Type(f.ArmorClassSpin(), QStringLiteral("-10"));
    ShowPage(f, pgRace);
    Choose(f.RaceGroup(), 3); // Dwarf
    Choose(f.AlignmentGroup(), 7);
    Type(f.LevelSpin(), QStringLiteral("20"));
    ShowPage(f, pgGold);
    Type(f.GoldSpin(), QStringLiteral("1234567"));
    Choose(f.SexGroup(), 1);
    Type(f.NameEdit(), QStringLiteral("Thora Ironfoot"));
    Click(f.RollButton());

    // The roll was pressed on the last page and has to bring the main page forward. Notebook and
    // tabs are checked separately because they are two widgets that must stay in step.
    EXPECT_EQ(f.Notebook()->currentIndex(), 0);
    EXPECT_EQ(f.PageTabs()->currentIndex(), 0);
    // A reference to the run's record, not a copy. The abilities are rolled even in a manual roll,
    // so their labels can only be compared with this record, while the THAC0 and the five saves
    // are fixed numbers expected for a Fighter of level 20.
    const TNpcRecord& npc = run.currentCharacter;
    EXPECT_EQ(f.NameValue()->text(), QStringLiteral("Thora Ironfoot"));
    EXPECT_EQ(f.ClassValue()->text(), QStringLiteral("Fighter"));
    EXPECT_EQ(f.RaceValue()->text(), QStringLiteral("Dwarf"));
    EXPECT_EQ(f.LevelValue()->text(), QStringLiteral("20"));
    EXPECT_EQ(f.HitPointsValue()->text(), QStringLiteral("-3"));
    EXPECT_EQ(f.ArmorClassValue()->text(), QStringLiteral("-10"));
    EXPECT_EQ(f.GoldValue()->text(), QStringLiteral("1234567"));
    EXPECT_EQ(f.SexValue()->text(), QStringLiteral("Female"));
    EXPECT_EQ(f.AlignmentValue()->text(), QStringLiteral("Chaotic Neutral"));
    EXPECT_EQ(f.Thac0Value()->text(), QStringLiteral("1"));
    EXPECT_EQ(f.ParalyzationSave()->text(), QStringLiteral("3"));
    EXPECT_EQ(f.RodSave()->text(), QStringLiteral("5"));
    EXPECT_EQ(f.PetrificationSave()->text(), QStringLiteral("4"));
    EXPECT_EQ(f.BreathSave()->text(), QStringLiteral("4"));
    EXPECT_EQ(f.SpellSave()->text(), QStringLiteral("6"));
    EXPECT_EQ(f.StrengthValue()->text(), QString::number(npc.Strength));
    EXPECT_EQ(f.CharismaValue()->text(), QString::number(npc.Charisma));
    EXPECT_GE(npc.Strength, 6);
    EXPECT_FALSE(f.SpellPanel()->isVisible());
    Close(f);
}

// Resident memory of this process in bytes.
long long ResidentBytes()
{
    // The second field of statm is the number of resident pages, which is multiplied by the page
    // size: 5000 pages of 4096 bytes make 20480000 bytes. If the file cannot be opened or has too
    // few fields, the result is 0, so callers should use it for differences only.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

// A name is text, whether it comes from a name file or from typing: markup in it shows
// as the characters it is made of, and an image it names is never loaded.
TEST_F(NpcWindow, ANameIsShownAsTextNeverAsMarkup)
{
    // /dev/zero never ends, so a label that took this text for markup and loaded the image would
    // go on reading and its memory would grow. That makes the mistake measurable. Both name files
    // hold this one name, so the automatic roll must give it whichever file it picks.
    const QString image = QStringLiteral("<img src=/dev/zero>");
    folder.Write(QStringLiteral("MNAMES.DTA"), "1\r" + image.toUtf8() + "\r");
    folder.Write(QStringLiteral("FNAMES.DTA"), "1\r" + image.toUtf8() + "\r");
    NpcGeneratorWindow f = Open();
    // Every label of the window but the pictures, the name's among them, shows plain text.
    for (QLabel* label : f.Window()->findChildren<QLabel*>())
        if (label->pixmap().isNull()) {
            ASSERT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString() << " "
                                                      << label->text().toStdString();
        }
    ShowPage(f, pgClass);
    Choose(f.ClassGroup(), 1);
    ShowPage(f, pgGold);
    Click(f.NameAuto());
    Click(f.RollButton());
    // An ASSERT because the measurements that follow say something about markup only if this text
    // is what the label holds.
    ASSERT_EQ(f.NameValue()->text(), image);

    const long long before = ResidentBytes();
    // Plain text can be set without being drawn. grab() paints the widget into a pixmap at once,
    // first the label alone and then the whole window, so any loading caused by drawing happens
    // between the two memory readings. The limit, 64 shifted left by 20, is 67108864 bytes.
    f.NameValue()->grab();
    f.Window()->grab();
    EXPECT_LT(ResidentBytes() - before, 64LL << 20) << "drawing the name took memory";
    const QFontMetrics metrics(f.NameValue()->font());
    // Plain text needs room for each character, the angle brackets included. Rendered markup would
    // hide the tags and ask for less width, so the size hint tells the two apart without looking
    // at pixels.
    EXPECT_GE(f.NameValue()->sizeHint().width(), metrics.horizontalAdvance(image));

    // Typed, the same.
    const QString heading = QStringLiteral("<h1><u>Big</u></h1>");
    // Unchecks the box again, which enables the name field for typing. The roll may have left the
    // automatic name in that field, and Type() replaces it.
    Click(f.NameAuto());
    Type(f.NameEdit(), heading);
    Click(f.RollButton());
    EXPECT_EQ(f.NameValue()->text(), heading);
    EXPECT_GE(f.NameValue()->sizeHint().width(), metrics.horizontalAdvance(heading)) << "shown as a heading";
    EXPECT_LT(f.NameValue()->sizeHint().height(), 2 * metrics.height()) << "shown as a heading";
    Close(f);
}

// Checks every auto box and the range box in the window, rolls, and then lets the core roll the
// same choices directly. The window adds no rule of its own to an automatic roll, so the two
// records must be equal in full. The level is confined to 19 or 20 to show that the scroll bars
// reach the core.
TEST_F(NpcWindow, AutomaticRollUnderAFixedClockShowsTheCharacterTheCoreRolls)
{
    folder.Write(QStringLiteral("MNAMES.DTA"), "1\rBorin Oakenshield\r");
    folder.Write(QStringLiteral("FNAMES.DTA"), "1\rSela Brightwater\r");
    NpcGeneratorWindow f = Open();
    ShowPage(f, pgClass);
    for (QCheckBox* c : {f.ClassAuto(), f.HitPointsAuto(), f.ArmorClassAuto()})
        Click(c);
    ShowPage(f, pgRace);
    for (QCheckBox* c : {f.RaceAuto(), f.AlignmentAuto(), f.LevelAuto(), f.RangeCheck()})
        Click(c);
    QTest::keyClick(f.FromScroll(), Qt::Key_End); // 19, with To at 20
    ShowPage(f, pgGold);
    for (QCheckBox* c : {f.GoldAuto(), f.SexAuto(), f.NameAuto()})
        Click(c);
    Click(f.RollButton());

    // The same choices rolled by the core at the same clock reading.
    TNpcChoices c;
    // Each flag mirrors a box clicked above and the two levels mirror the scroll bars. A box added
    // to one side has to be added to the other, or the two rolls answer different questions.
    c.RaceAuto = c.ClassAuto = c.LevelAuto = c.SexAuto = c.AlignAuto = true;
    c.HpAuto = c.AcAuto = c.GoldAuto = c.NameAuto = c.RangeOn = true;
    c.FromLevel = 19;
    c.ToLevel = 20;
    TNpcRecord expected;
    RollCharacter(c, expected);
    EXPECT_EQ(run.currentCharacter, expected);

    // Which name file was used depends on the rolled sex, so each file holds one distinct name and
    // the expected name follows from the record. The window also writes the automatic name back
    // into the name field.
    const QString name = expected.Sex == sxMale ? QStringLiteral("Borin Oakenshield") : QStringLiteral("Sela Brightwater");
    EXPECT_EQ(expected.Name, name);
    EXPECT_EQ(f.NameValue()->text(), name);
    EXPECT_EQ(f.NameEdit()->text(), name);
    EXPECT_TRUE(expected.Level == 19 || expected.Level == 20);
    EXPECT_EQ(f.LevelValue()->text(), QString::number(expected.Level));
    EXPECT_EQ(f.ClassValue()->text(), ClassNames[expected.CharClass]);
    EXPECT_EQ(f.RaceValue()->text(), RaceNames[expected.Race]);
    EXPECT_EQ(f.AlignmentValue()->text(), AlignmentNames[expected.Alignment]);
    EXPECT_EQ(f.HitPointsValue()->text(), QString::number(expected.HitPoints));
    EXPECT_EQ(f.ArmorClassValue()->text(), QString::number(expected.ArmorClass));
    EXPECT_EQ(f.GoldValue()->text(), QString::number(expected.Gold));
    EXPECT_EQ(f.DexterityValue()->text(), QString::number(expected.Dexterity));
    EXPECT_EQ(f.Thac0Value()->text(), QString::number(expected.Thac0));
    Close(f);
}

// Rolls three classes in one window so that each has to undo what the one before it left on the
// spell panel. The level is typed on its own page before the class is chosen, as the spell counts
// depend on both.
TEST_F(NpcWindow, SpellPanelFollowsClericWizardAndFighterRolls)
{
    NpcGeneratorWindow f = Open();
    ShowPage(f, pgRace);
    Type(f.LevelSpin(), QStringLiteral("20"));

    ShowPage(f, pgClass);
    Choose(f.ClassGroup(), 3); // Cleric 20: 9 9 9 8 7 5 2
    Click(f.RollButton());
    // isVisible() in Qt is true only when the parents are visible as well. The roll has turned
    // back to the main page, so the check is made there and not on the class page where the class
    // was chosen.
    EXPECT_TRUE(f.SpellPanel()->isVisible());
    const QStringList cleric{"9", "9", "9", "8", "7", "5", "2"};
    for (int level = 1; level <= 7; ++level)
        EXPECT_EQ(f.SpellCount(level)->text(), cleric[level - 1]) << level;
    // The Cleric's table ends at spell level 7, so the last two columns have to disappear,
    // captions included. The Wizard roll that follows must bring them back.
    for (QLabel* l : {f.EighthLevelCaption(), f.SpellCount(8), f.NinthLevelCaption(), f.SpellCount(9)})
        EXPECT_FALSE(l->isVisible());

    ShowPage(f, pgRace);
    Type(f.LevelSpin(), QStringLiteral("18"));
    ShowPage(f, pgClass);
    Choose(f.ClassGroup(), 2); // Wizard 18: 5 5 5 5 5 3 3 2 1
    Click(f.RollButton());
    EXPECT_TRUE(f.SpellPanel()->isVisible());
    const QStringList wizard{"5", "5", "5", "5", "5", "3", "3", "2", "1"};
    for (int level = 1; level <= 9; ++level)
        EXPECT_EQ(f.SpellCount(level)->text(), wizard[level - 1]) << level;
    for (QLabel* l : {f.EighthLevelCaption(), f.SpellCount(8), f.NinthLevelCaption(), f.SpellCount(9)})
        EXPECT_TRUE(l->isVisible());

    ShowPage(f, pgClass);
    Choose(f.ClassGroup(), 1); // Fighter
    Click(f.RollButton());
    EXPECT_FALSE(f.SpellPanel()->isVisible());
    // The 1 is the Wizard's count at spell level 9. A roll without spells hides the panel but does
    // not clear it, so the old numbers remain in the hidden labels.
    EXPECT_EQ(f.SpellCount(9)->text(), QStringLiteral("1")); // left as it was
    Close(f);
}

TEST_F(NpcWindow, ReopenedWindowShowsThePreviousCharacterWithAbilitiesZeroAndNameNone)
{
    NpcGeneratorWindow f = Open();
    ShowPage(f, pgClass);
    Choose(f.ClassGroup(), 2);
    Click(f.HitPointsAuto());
    ShowPage(f, pgGold);
    Type(f.NameEdit(), QStringLiteral("Zed"));
    Click(f.RollButton());
    // A copy, because opening the window again changes the run's record: its name becomes "none",
    // while the level is kept. A reference would compare the changed record with itself.
    const TNpcRecord rolled = run.currentCharacter;
    EXPECT_EQ(f.NameValue()->text(), QStringLiteral("Zed"));

    // Focus going away and coming back (a message box, another program) is no new opening.
    QWidget other;
    // Activating another window and coming back must leave the shown character alone. If the
    // preparation done on opening ran again on activation, the name would fall back to "none" and
    // the abilities to 0.
    ShowActive(&other);
    ShowActive(f.Window());
    EXPECT_EQ(f.NameValue()->text(), QStringLiteral("Zed"));
    EXPECT_EQ(f.StrengthValue()->text(), QString::number(rolled.Strength));
    Close(f);

    // Unlike in the settings test, the run's modes are not reset in between: this is a second
    // opening within the same run. Class and hit points come from the kept character, the name and
    // the six abilities start afresh.
    f = Open();
    EXPECT_EQ(f.NameValue()->text(), QStringLiteral("none"));
    EXPECT_EQ(f.ClassValue()->text(), QStringLiteral("Wizard"));
    EXPECT_EQ(f.HitPointsValue()->text(), QString::number(rolled.HitPoints));
    for (QLabel* l : {f.StrengthValue(), f.IntelligenceValue(), f.WisdomValue(), f.DexterityValue(),
                      f.ConstitutionValue(), f.CharismaValue()})
        EXPECT_EQ(l->text(), QStringLiteral("0"));
    // The panel is shown because the kept character is a Wizard, but its counts start at 0 until
    // the next roll. Visibility and content are therefore restored by different rules.
    EXPECT_TRUE(f.SpellPanel()->isVisible());
    EXPECT_EQ(f.SpellCount(1)->text(), QStringLiteral("0"));
    EXPECT_TRUE(f.HitPointsAuto()->isChecked());
    EXPECT_TRUE(run.npcModes.HpAuto);
    EXPECT_EQ(run.currentCharacter.Name, QStringLiteral("none"));
    EXPECT_EQ(run.currentCharacter.Level, rolled.Level);
    Close(f);
}

// A recording canvas takes the place of the printer, so the sheet can be searched by text and
// position without producing any output. The scope is declared before the window and so outlives
// it. The sheet is printed twice: before any roll, and after the name field has been emptied.
TEST_F(NpcWindow, PrintDrawsTheShownCharacterAndTheNameResetEmptiesIt)
{
    TRecordingCanvas canvas;
    ScopedJobCanvas scope(&canvas);
    NpcGeneratorWindow f = Open();

    // Before any roll in this opening: "none" and abilities 0.
    Click(f.PrintButton());
    ASSERT_EQ(canvas.titles, QStringList{"ReportPrinter Report"});
    EXPECT_EQ(canvas.ended, 1);
    EXPECT_NE(canvas.FindText(QStringLiteral("Name : none")), nullptr);
    const TRecordingCanvas::Item* title = canvas.FindText(QStringLiteral("Quorl PC/NPC Character Sheet"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->font.Face, QStringLiteral("ARIEL"));

    ShowPage(f, pgGold);
    Type(f.NameEdit(), QStringLiteral("Old Name"));
    Click(f.RollButton());
    const QString thac0 = f.Thac0Value()->text();
    ShowPage(f, pgGold);
    // Empties the field for the next roll only. The character on the main page keeps the name it
    // was rolled with, which the check of the label confirms.
    Click(f.NameReset());
    EXPECT_TRUE(f.NameEdit()->text().isEmpty());
    EXPECT_EQ(f.NameValue()->text(), QStringLiteral("Old Name"));
    // Drops what the first sheet drew, so the searches below can only find items of the second
    // one.
    canvas.items.clear();
    QTest::qWait(QApplication::doubleClickInterval() + 50); // a click of its own, not a double click
    Click(f.PrintButton());
    const TRecordingCanvas::Item* name = canvas.FindText(QStringLiteral("Name : "));
    ASSERT_NE(name, nullptr);
    // Searched by the text the window shows, so the sheet and the label have to agree on the
    // number. The position is compared with a small tolerance because the coordinates are
    // floating-point.
    const TRecordingCanvas::Item* thaco = canvas.FindText(QStringLiteral(": ") + thac0);
    ASSERT_NE(thaco, nullptr);
    EXPECT_NEAR(thaco->at.x(), 4.8, 1e-9);
    EXPECT_NEAR(thaco->at.y(), 2.2, 1e-9);
    EXPECT_TRUE(dialogs.errors.isEmpty());
    Close(f);
}

// Clicks in these tests come faster than a double click; each counts as a click of its own.
class NoDoubleClicks {
public:
    NoDoubleClicks() { QGuiApplication::styleHints()->setMouseDoubleClickInterval(0); }
    ~NoDoubleClicks() { QGuiApplication::styleHints()->setMouseDoubleClickInterval(interval_); }

private:
    // Member initialisers run before the constructor's body, so this reads the user's interval
    // before the body sets it to 0. The destructor then has the original to put back, which
    // matters because the style hints belong to the whole application.
    int interval_ = QGuiApplication::styleHints()->mouseDoubleClickInterval();
};

// The canvas calls onItem while the sheet is being drawn, which gives a way to press PRINT from
// inside the running job. The inner press must come back with an error and start nothing, so there
// is one title and one finished job.
TEST_F(NpcWindow, SecondPrintWhileAJobRunsIsRefusedAndTheJobGoesOn)
{
    NoDoubleClicks separate;
    TRecordingCanvas canvas;
    ScopedJobCanvas scope(&canvas);
    NpcGeneratorWindow f = Open();
    bool clicked = false;
    canvas.onItem = [&](const TRecordingCanvas::Item&) {
        if (!clicked) {
            // Set before the click and not after it, since the click runs inside this callback.
            // Were the job to draw another item before the click returned, the callback would
            // otherwise press PRINT again.
            clicked = true;
            Click(f.PrintButton()); // the user presses PRINT again while the page is drawn
        }
    };
    Click(f.PrintButton());
    EXPECT_EQ(dialogs.errors, QStringList{"Invalid method call.  ReportPrinter already printing."});
    EXPECT_EQ(canvas.titles.size(), 1);
    EXPECT_EQ(canvas.ended, 1);
    EXPECT_NE(canvas.FindText(QStringLiteral("Spell")), nullptr); // the sheet was finished
    Close(f);
}

// Differs from the test above in how the click arrives: it is posted to the event queue, not
// delivered on the spot. If it stayed there until the job was over, it would find the window ready
// and print a second sheet.
TEST_F(NpcWindow, AClickQueuedBehindTheJobIsRefusedAndGivesNoSecondSheet)
{
    NoDoubleClicks separate;
    TRecordingCanvas canvas;
    ScopedJobCanvas scope(&canvas);
    NpcGeneratorWindow f = Open();
    bool posted = false;
    canvas.onItem = [&](const TRecordingCanvas::Item&) {
        // Only the first drawn item posts the click; a sheet consists of many items.
        if (posted)
            return;
        posted = true;
        // The user clicks again while the page is made: the click waits in the queue.
        const QPointF at = QRectF(f.PrintButton()->rect()).center();
        const QPointF global = f.PrintButton()->mapToGlobal(at);
        // Press and release make one click. The held buttons differ: Qt reports the left button as
        // down during the press and none after the release. Both events are allocated with new
        // because postEvent() takes ownership and deletes them after delivery.
        for (auto [type, buttons] : {std::pair{QEvent::MouseButtonPress, Qt::MouseButtons(Qt::LeftButton)},
                                     std::pair{QEvent::MouseButtonRelease, Qt::MouseButtons(Qt::NoButton)}})
            QCoreApplication::postEvent(f.PrintButton(),
                                        new QMouseEvent(type, at, global, Qt::LeftButton, buttons, Qt::NoModifier));
    };
    Click(f.PrintButton());
    // The error is already there when Click() returns, before this test handles any events itself.
    // So the queued click was delivered while the job still counted as running.
    EXPECT_EQ(dialogs.errors, QStringList{"Invalid method call.  ReportPrinter already printing."});
    QCoreApplication::processEvents(); // nothing is left over for later
    EXPECT_EQ(canvas.titles.size(), 1);
    EXPECT_EQ(canvas.ended, 1);
    EXPECT_EQ(dialogs.errors.size(), 1);
    // Once the job is over, a click prints again.
    Click(f.PrintButton());
    EXPECT_EQ(canvas.ended, 2);
    Close(f);
}

// Keeps the application's printer as a test found it.
class KeptPrinter {
public:
    KeptPrinter()
        : format_(CurrentPrinter().outputFormat()), file_(CurrentPrinter().outputFileName()),
          name_(CurrentPrinter().printerName())
    {
    }
    ~KeptPrinter()
    {
        // The file name goes first because setting it can change the output format: an empty name
        // selects native output and a .pdf name PDF. Setting the format afterwards restores the
        // recorded one. The printer name is put back only for native output, since naming an
        // existing printer would turn a PDF printer into a native one.
        QPrinter& p = CurrentPrinter();
        p.setOutputFileName(file_);
        p.setOutputFormat(format_);
        if (format_ == QPrinter::NativeFormat)
            p.setPrinterName(name_);
    }

private:
    QPrinter::OutputFormat format_;
    QString file_, name_;
};

TEST_F(NpcWindow, WithoutAPrinterPrintShowsAClearErrorAndNothingChanges)
{
    // No printer: no print server reachable, also on a machine that has a default printer.
    CutOffFromSystemPrinters();
    // The message is evaluated only when the check fails, and then the list has at least one
    // entry, so first() is valid there. It is an ASSERT because the rest of the test would
    // otherwise deal with a real printer.
    ASSERT_TRUE(QPrinterInfo::availablePrinters().isEmpty())
        << "this process still sees the printer \"" << QPrinterInfo::availablePrinters().first().printerName().toStdString()
        << "\": Qt's print support was loaded earlier in it; run this test alone (ctest does)";
    QPrinter none(QPrinter::HighResolution);
    none.setOutputFormat(QPrinter::PdfFormat);
    none.setOutputFileName(QString()); // what Qt offers when no printer is installed
    // The canvas that draws on a QPrinter is used here, not the recording one, as the error arises
    // from the printer's state. `none` is declared first and so outlives the canvas that points to
    // it.
    TPrinterCanvas canvas(&none);
    ScopedJobCanvas scope(&canvas);
    NpcGeneratorWindow f = Open();
    // Gives the window a character before the failing print, so that the record and the shown name
    // have something to be compared with afterwards.
    Click(f.RollButton());
    const TNpcRecord before = run.currentCharacter;
    const QString shown = f.NameValue()->text();
    Click(f.PrintButton());
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("No printer is installed"))) << dialogs.errors[0].toStdString();
    EXPECT_TRUE(f.Window()->isVisible());
    EXPECT_EQ(run.currentCharacter, before);
    EXPECT_EQ(f.NameValue()->text(), shown);
    // And the component is ready for the next try.
    EXPECT_FALSE(f.Printing());
    Close(f);
}

TEST_F(NpcWindow, SetupChoiceBecomesThePrinterOfTheNextJobAndCancelChangesNothing)
{
    // Declared first and therefore destroyed last, after the window is gone. The application's
    // printer is shared by all tests in the process, and without this a later test would inherit
    // the PDF file chosen here.
    KeptPrinter kept;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    NpcGeneratorWindow f = Open();

    const QString fileBefore = CurrentPrinter().outputFileName();
    const QPrinter::OutputFormat formatBefore = CurrentPrinter().outputFormat();
    // The dialog changes what it was handed before the user cancels, as Qt's own does.
    dialogs.AnswerPrinterDialog(false, [&](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
    });
    // The first set-up is cancelled after the dialog has already changed the printer it was given.
    // File name and format of the application's printer must come out unchanged, which works only
    // if the changes are carried over on acceptance.
    Click(f.SetupButton());
    EXPECT_EQ(dialogs.printerSetups, 1);
    EXPECT_NE(dialogs.setupPrinter, &CurrentPrinter()); // it works on a copy
    EXPECT_EQ(CurrentPrinter().outputFileName(), fileBefore);
    EXPECT_EQ(CurrentPrinter().outputFormat(), formatBefore);

    dialogs.AnswerPrinterDialog(true, [&](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
    });
    Click(f.SetupButton());
    EXPECT_EQ(dialogs.printerSetups, 2);
    EXPECT_FALSE(QFile::exists(pdf)); // the dialog itself prints nothing

    // Nothing is said about the printer between set-up and print, so the PDF file can appear only
    // if the accepted choice became the application's printer. The document name read from that
    // printer afterwards confirms that the job ran on it.
    Click(f.PrintButton());
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(CurrentPrinter().docName(), QStringLiteral("ReportPrinter Report"));
    Close(f);
}

TEST_F(NpcWindow, APdfFileThatCannotBeWrittenIsReportedByName)
{
    KeptPrinter kept;
    QTemporaryDir dir;
    // A folder that is a file: no one, not even the superuser, can write below it.
    QFile blocker(dir.filePath(QStringLiteral("not-a-folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString pdf = dir.filePath(QStringLiteral("not-a-folder/sheet.pdf"));
    NpcGeneratorWindow f = Open();
    Click(f.RollButton());
    const TNpcRecord before = run.currentCharacter;
    dialogs.AnswerPrinterDialog(true, [&](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
    });
    Click(f.SetupButton());
    // Makes sure the set-up really took the blocked path. Without that, the error expected below
    // might have another cause.
    ASSERT_EQ(CurrentPrinter().outputFileName(), pdf);
    Click(f.PrintButton());
    ASSERT_EQ(dialogs.errors.size(), 1);
    // The message begins with the full path, followed by a reason whose wording is left open here,
    // and ends by saying that nothing was printed. The checks after it require that the window,
    // the character and the printing state are as they were.
    EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("The PDF file \"") + pdf + QStringLiteral("\" cannot be written: ")))
        << dialogs.errors[0].toStdString();
    EXPECT_TRUE(dialogs.errors[0].endsWith(QStringLiteral("Nothing was printed."))) << dialogs.errors[0].toStdString();
    EXPECT_TRUE(f.Window()->isVisible());
    EXPECT_EQ(run.currentCharacter, before);
    EXPECT_FALSE(f.Printing());
    Close(f);
}

// PRINT to a PDF file that is there already replaces it only when the user says so; a
// folder is no file: refused, naming it, and nothing is written into it.
TEST_F(NpcWindow, PrintToAnExistingPdfFileAsksAndAFolderIsRefused)
{
    KeptPrinter kept;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    {
        // The braces close the file at the end of the block, so its content is on disk before the
        // window looks at it. They also free the name `f` for the window below.
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("an earlier sheet");
    }
    // Gives an empty array both for an empty file and for one that cannot be opened. Either would
    // fail the comparison with the earlier sheet.
    auto fileOf = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    NpcGeneratorWindow f = Open();
    Click(f.RollButton());
    dialogs.AnswerPrinterDialog(true, [&](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
    });
    Click(f.SetupButton());

    Click(f.PrintButton()); // No
    // No answer has been prepared, so the question is answered with No. The job must then end
    // quietly: the old content remains, no error is shown, and the window is ready to print again.
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_TRUE(dialogs.questions[0].contains(pdf)) << dialogs.questions[0].toStdString();
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    EXPECT_EQ(fileOf(pdf), QByteArray("an earlier sheet"));
    EXPECT_FALSE(f.Printing());

    // Waits out the double-click interval so that the next press on the same button counts as a
    // click of its own and not as the second half of a double click.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    dialogs.AnswerQuestion(true);
    Click(f.PrintButton()); // Yes
    EXPECT_EQ(dialogs.questions.size(), 2);
    // PDF files begin with these characters, so the old text has been replaced by a real document
    // and not merely emptied.
    EXPECT_TRUE(fileOf(pdf).startsWith("%PDF-"));

    // From here on this local name hides the fixture's `folder`, which other tests use to read and
    // write the settings file.
    const QString folder = dir.filePath(QStringLiteral("sheets"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The same folder with and without a closing slash, since both spellings must be recognised.
    // The error has to repeat the path as it was given.
    for (const QString& path : {folder, folder + u'/'}) {
        SCOPED_TRACE(path.toStdString());
        dialogs.errors.clear();
        // Set directly on the application's printer, without the dialog. The format comes second
        // so that it stands whatever the file name did to it.
        CurrentPrinter().setOutputFileName(path);
        CurrentPrinter().setOutputFormat(QPrinter::PdfFormat);
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        Click(f.PrintButton());
        ASSERT_EQ(dialogs.errors.size(), 1);
        EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("\"") + path + QStringLiteral("\" is a folder")))
            << dialogs.errors[0].toStdString();
        // Hidden entries are included, so even a temporary file with a leading dot would be
        // noticed. The check after the loop covers the other way out, a file made next to the
        // folder by adding a suffix to its name.
        EXPECT_TRUE(QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    }
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral(".pdf")));
    Close(f);
}

// What the computer chooses is told by a disabled look: greyed radio items, and fields
// grey with their value still black.
TEST_F(NpcWindow, AnAutoModeBoxGreysWhatItGoverns)
{
    struct Case {
        const char* name;
        QCheckBox* (NpcGeneratorWindow::*autoBox)() const;
        TRadioGroup* (NpcGeneratorWindow::*group)() const;
        int page;
    };
    const Case cases[] = {
        {"race", &NpcGeneratorWindow::RaceAuto, &NpcGeneratorWindow::RaceGroup, pgRace},
        {"class", &NpcGeneratorWindow::ClassAuto, &NpcGeneratorWindow::ClassGroup, pgClass},
        {"alignment", &NpcGeneratorWindow::AlignmentAuto, &NpcGeneratorWindow::AlignmentGroup, pgRace},
        {"sex", &NpcGeneratorWindow::SexAuto, &NpcGeneratorWindow::SexGroup, pgGold},
        {"gold", &NpcGeneratorWindow::GoldAuto, &NpcGeneratorWindow::IncrementGroup, pgGold},
    };
    NpcGeneratorWindow f = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShowPage(f, c.page);
        TRadioGroup* group = (f.*c.group)();
        // One item is looked at before and after as a sample, but while the box is checked every
        // item of the group has to look disabled. The group is taken from the case, which for gold
        // is the increment group and not the amount.
        EXPECT_TRUE(ShowsBlackText(group->Button(group->Count() - 1)));
        Click((f.*c.autoBox)());
        for (int i = 0; i < group->Count(); ++i)
            EXPECT_TRUE(ShowsDisabledText(group->Button(i))) << "item " << i;
        Click((f.*c.autoBox)());
        EXPECT_TRUE(ShowsBlackText(group->Button(group->Count() - 1)));
    }

    ShowPage(f, pgGold);
    // The name field starts empty and has to hold something, or there would be no text to look for
    // in black. It is typed before the box is checked because the field cannot be edited
    // afterwards.
    Type(f.NameEdit(), QStringLiteral("Mirela"));
    Click(f.NameAuto());
    Click(f.GoldAuto());
    for (QWidget* field : std::initializer_list<QWidget*>{f.NameEdit(), f.GoldSpin()}) {
        // The field is drawn into an image and searched for both colours. Grey alone would also be
        // found if the value were greyed out; black as well shows that it can still be read.
        const QImage shown = Rendered(field);
        EXPECT_TRUE(HasPixel(shown, kGrey));
        EXPECT_TRUE(HasPixel(shown, Qt::black)) << "its value cannot be read";
    }
    Close(f);
}

TEST_F(NpcWindow, TheWheelAndAPasteChangeAFieldOnlyAsTypingWould)
{
    NpcGeneratorWindow f = Open();
    ShowPage(f, pgClass);
    // The wheel is turned over a field that has not been clicked, and the hit points must stay at
    // their starting value of 2.
    TurnWheel(f.HitPointsSpin(), 4);
    EXPECT_EQ(f.HitPointsSpin()->TypedText(), QStringLiteral("2"));

    struct Case {
        TSpinEdit* (NpcGeneratorWindow::*spin)() const;
        int page;
        const char* clipboard;
        const char* left;
    };
    // A paste is subject to the limits of typing. Thirteen digits of gold are cut to the first
    // nine; "99999" is cut to 99 and then brought down to the highest level, 20; "-3 " is turned
    // away as a whole, so the armor class keeps its 10 although all of its text was selected.
    const Case cases[] = {
        {&NpcGeneratorWindow::GoldSpin, pgGold, "1234567890123", "123456789"}, // nine digits at most
        {&NpcGeneratorWindow::LevelSpin, pgRace, "99999", "20"},               // two, then clamped
        {&NpcGeneratorWindow::ArmorClassSpin, pgClass, "-3 ", "10"},           // the blank is refused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clipboard);
        ShowPage(f, c.page);
        TSpinEdit* spin = (f.*c.spin)();
        ClickText(spin);
        QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
        QGuiApplication::clipboard()->setText(QString::fromLatin1(c.clipboard));
        QTest::keyClick(spin, Qt::Key_V, Qt::ControlModifier);
        // Leaves the field before its text is read, so the comparison is with the value that
        // remains and not with an intermediate state.
        PressTab(spin);
        EXPECT_EQ(spin->TypedText(), QString::fromLatin1(c.left));
    }
    // One beep in total for the wheel and the three pastes, counted over the whole test.
    EXPECT_EQ(dialogs.beeps, 1);
    Close(f);
}

} // namespace
