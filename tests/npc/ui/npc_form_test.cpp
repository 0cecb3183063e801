#include "npc/ui/npc_form.h"

#include "doubles/ui/page_canvases.h"
#include "npc/character.h"
#include "npc/printer_font.h"
#include "platform/ui/look.h"
#include "platform/ui/page_canvas.h"
#include "platform/ui/printer.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/spin_edit.h"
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

const QColor kAquaField(0, 255, 255);
const QColor kGreyField(128, 128, 128);

// The keys of section "NPC" in file order, with their values.
QStringList NpcSection(const QByteArray& file)
{
    QStringList out;
    bool inside = false;
    for (const QByteArray& raw : file.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'['))
            inside = line.compare(QStringLiteral("[NPC]"), Qt::CaseInsensitive) == 0;
        else if (inside && !line.isEmpty())
            out << line;
    }
    return out;
}

class NpcWindow : public NpcWindowTest {
protected:
    NpcWindow() : NpcWindowTest(14, 30, 15, 42) {}

    // Clicks the page's tab, as a user turns the notebook's pages.
    static void ShowPage(TNPC_FORM* form, int page)
    {
        QTest::mouseClick(form->NPC_TABS, Qt::LeftButton, Qt::NoModifier, form->NPC_TABS->tabRect(page).center());
        ASSERT_EQ(form->NPC_NOTEBOOK->currentIndex(), page);
    }
    static void Choose(TRadioGroup* group, int item) { Click(group->Button(item)); }
    // Replaces a spin field's text by typing, then leaves it with Tab.
    static void Type(TSpinEdit* spin, const QString& text)
    {
        ClickText(spin);
        QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(spin, text);
        PressTab(spin);
    }
    static void Type(QLineEdit* edit, const QString& text)
    {
        Click(edit);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
};

enum Page { pgMain, pgAutoModes, pgClass, pgRace, pgGold };

TEST_F(NpcWindow, FirstRunOpensOnTheMainPageWithTheDesignSettings)
{
    TNPC_FORM* f = Open();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Quorl : NPC Generator"));
    EXPECT_EQ(f->size(), QSize(644, 493));
    EXPECT_TRUE(f->OKBtn->hasFocus());
    EXPECT_TRUE(f->OKBtn->isDefault());

    ASSERT_EQ(f->NPC_TABS->count(), 5);
    const QStringList tabs{"MAIN", "AUTO MODES", "CLASS/AC/HP", "RACE/LEVEL/ALIGN", "GOLD/SEX/NAME"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(f->NPC_TABS->tabText(i), tabs[i]);
    EXPECT_EQ(f->NPC_TABS->currentIndex(), 0);
    EXPECT_EQ(f->NPC_NOTEBOOK->currentIndex(), 0);

    EXPECT_EQ(f->RACE_BOX->ItemIndex(), 1);  // Human
    EXPECT_EQ(f->CLASS_BOX->ItemIndex(), 1); // Fighter
    EXPECT_EQ(f->SEX_BOX->ItemIndex(), 0);
    EXPECT_EQ(f->ALIGN_BOX->ItemIndex(), 0);
    EXPECT_EQ(f->LEVEL_SPIN->TypedText(), QStringLiteral("1"));
    EXPECT_EQ(f->HITPOINT_SPIN->TypedText(), QStringLiteral("2"));
    EXPECT_EQ(f->ARMOR_SPIN->TypedText(), QStringLiteral("10"));
    EXPECT_EQ(f->GOLD_BOX->TypedText(), QStringLiteral("10"));
    EXPECT_EQ(f->GOLD_BOX->Increment(), 10);
    EXPECT_EQ(f->GP_BOX->ItemIndex(), 1);
    EXPECT_EQ(f->GP_BOX->Button(1)->text(), QStringLiteral("10"));
    EXPECT_EQ(f->FROM_BOX->text(), QStringLiteral("1"));
    EXPECT_EQ(f->TO_BOX->text(), QStringLiteral("20"));
    EXPECT_FALSE(f->FROM_SCROLL->isEnabled());
    EXPECT_FALSE(f->TO_SCROLL->isEnabled());
    EXPECT_EQ(FieldColor(f->FROM_BOX), kGreyField);
    EXPECT_EQ(FieldColor(f->TO_BOX), kGreyField);
    EXPECT_TRUE(f->NAME_BOX->text().isEmpty());
    for (QCheckBox* c : {f->RACEAUTO_CHK, f->CLASSAUTO_CHK, f->LEVELAUTO_CHK, f->HPAUTO_CHK, f->ACAUTO_CHK,
                         f->SEXAUTO_CHK, f->ALIGNAUTO_CHK, f->GOLDAUTO_CHK, f->NAMEAUTO_CHK, f->RANGE_CHK})
        EXPECT_FALSE(c->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*>{f->LEVEL_SPIN, f->HITPOINT_SPIN, f->ARMOR_SPIN, f->GOLD_BOX,
                                                      f->NAME_BOX}) {
        EXPECT_TRUE(w->isEnabled());
        EXPECT_EQ(FieldColor(w), kAquaField);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{f->RACE_BOX, f->CLASS_BOX, f->SEX_BOX, f->ALIGN_BOX, f->GP_BOX})
        EXPECT_TRUE(w->isEnabled());

    EXPECT_EQ(f->NAME_LBL->text(), QStringLiteral("none"));
    EXPECT_EQ(f->CLASS_LBL->text(), QStringLiteral("No Class"));
    EXPECT_EQ(f->RACE_LBL->text(), QStringLiteral("Unknown"));
    EXPECT_EQ(f->SEX_LBL->text(), QStringLiteral("Male"));
    EXPECT_EQ(f->ALIGN_LBL->text(), QStringLiteral("Lawful Good"));
    for (QLabel* l : {f->LEVEL_LBL, f->HP_LBL, f->AC_LBL, f->GOLD_LBL, f->STR_LBL, f->INT_LBL, f->WIS_LBL, f->DEX_LBL,
                      f->CON_LBL, f->CHR_LBL, f->THACO_LBL, f->PAR_LBL, f->ROD_LBL, f->PET_LBL, f->BRE_LBL,
                      f->SPL_LBL, f->X1_LBL, f->X9_LBL})
        EXPECT_EQ(l->text(), QStringLiteral("0"));
    EXPECT_FALSE(f->SPELL_PANEL->isVisible());
    Close(f);
}

TEST_F(NpcWindow, ClosingWritesEveryKeyInOrderAndReopeningRestoresAllButTheName)
{
    TNPC_FORM* f = Open();
    ShowPage(f, pgClass);
    Choose(f->CLASS_BOX, 3);
    Type(f->HITPOINT_SPIN, QStringLiteral("-7"));
    Type(f->ARMOR_SPIN, QStringLiteral("-4"));
    Click(f->ACAUTO_CHK);
    ShowPage(f, pgRace);
    Choose(f->RACE_BOX, 6);
    Choose(f->ALIGN_BOX, 8);
    Type(f->LEVEL_SPIN, QStringLiteral("12"));
    Click(f->RANGE_CHK);
    QTest::keyClick(f->FROM_SCROLL, Qt::Key_Down); // 1 -> 2
    QTest::keyClick(f->FROM_SCROLL, Qt::Key_Down); // -> 3
    QTest::keyClick(f->TO_SCROLL, Qt::Key_Up);     // 20 -> 19
    Click(f->LEVELAUTO_CHK);
    ShowPage(f, pgGold);
    Choose(f->GP_BOX, 3);
    Type(f->GOLD_BOX, QStringLiteral("123456789"));
    Choose(f->SEX_BOX, 1);
    Click(f->SEXAUTO_CHK);
    Type(f->NAME_BOX, QStringLiteral("Mirela"));
    Close(f);

    EXPECT_EQ(NpcSection(folder.Read(QStringLiteral("QUORL.INI"))),
              (QStringList{"RACE.SET=6", "CLASS.SET=3", "SEX.SET=1", "GP.INCREMENT.SET=3", "GOLD.SET=123456789",
                           "INCREMENT.SET=1000", "LEVEL.SET=12", "HIT.POINTS=-7", "ARMOR.CLASS=-4", "ALIGNMENT=8",
                           "FROM.SCROLL=3", "TO.SCROLL=19", "RACE.AUTO.CHECKED=False", "CLASS.AUTO.CHECKED=False",
                           "HP.AUTO.CHECKED=False", "AC.AUTO.CHECKED=True", "LEVEL.AUTO.CHECKED=True",
                           "SEX.AUTO.CHECKED=True", "GOLD.AUTO.CHECKED=False", "ALIGN.AUTO.CHECKED=False",
                           "RANGE.CHECKED=True", "NAME.AUTO.CHECKED=False"}));

    // A fresh run: only the settings file carries the settings over.
    NpcModes() = TNpcModes();
    f = Open();
    EXPECT_EQ(f->RACE_BOX->ItemIndex(), 6);
    EXPECT_EQ(f->CLASS_BOX->ItemIndex(), 3);
    EXPECT_EQ(f->SEX_BOX->ItemIndex(), 1);
    EXPECT_EQ(f->ALIGN_BOX->ItemIndex(), 8);
    EXPECT_EQ(f->GP_BOX->ItemIndex(), 3);
    EXPECT_EQ(f->GOLD_BOX->TypedText(), QStringLiteral("123456789"));
    EXPECT_EQ(f->GOLD_BOX->Increment(), 1000);
    EXPECT_EQ(f->LEVEL_SPIN->TypedText(), QStringLiteral("12"));
    EXPECT_EQ(f->HITPOINT_SPIN->TypedText(), QStringLiteral("-7"));
    EXPECT_EQ(f->ARMOR_SPIN->TypedText(), QStringLiteral("-4"));
    EXPECT_EQ(f->FROM_SCROLL->Position(), 3);
    EXPECT_EQ(f->TO_SCROLL->Position(), 19);
    EXPECT_EQ(f->FROM_BOX->text(), QStringLiteral("3"));
    EXPECT_EQ(f->TO_BOX->text(), QStringLiteral("19"));
    EXPECT_TRUE(f->ACAUTO_CHK->isChecked());
    EXPECT_TRUE(f->LEVELAUTO_CHK->isChecked());
    EXPECT_TRUE(f->SEXAUTO_CHK->isChecked());
    EXPECT_TRUE(f->RANGE_CHK->isChecked());
    EXPECT_FALSE(f->HPAUTO_CHK->isChecked());
    EXPECT_FALSE(f->ARMOR_SPIN->isEnabled());
    EXPECT_FALSE(f->LEVEL_SPIN->isEnabled());
    EXPECT_FALSE(f->SEX_BOX->isEnabled());
    EXPECT_TRUE(f->FROM_SCROLL->isEnabled());
    EXPECT_EQ(FieldColor(f->TO_BOX), kAquaField);
    EXPECT_EQ(NpcModes(), (TNpcModes{false, false, true, false, true, true, false, false, false, true}));
    EXPECT_TRUE(f->NAME_BOX->text().isEmpty());
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_EQ(dialogs.beeps, 0);
    Close(f);
}

TEST_F(NpcWindow, ClosingByTheCloseBoxWritesTheSettingsToo)
{
    TNPC_FORM* f = Open();
    ShowPage(f, pgRace);
    Choose(f->RACE_BOX, 2);
    f->close(); // the window's own close command
    EXPECT_FALSE(f->isVisible());
    f->Destroy();
    const QStringList keys = NpcSection(folder.Read(QStringLiteral("QUORL.INI")));
    ASSERT_EQ(keys.size(), 22);
    EXPECT_EQ(keys[0], QStringLiteral("RACE.SET=2"));
    // The placement went to its own section.
    EXPECT_TRUE(folder.Read(QStringLiteral("QUORL.INI")).contains("[NPC_FORM]"));
}

TEST_F(NpcWindow, StoredValuesAreBroughtIntoTheirControlsRanges)
{
    folder.Write(QStringLiteral("QUORL.INI"), "[NPC]\r\nRACE.SET=12\r\nCLASS.SET=-4\r\nGP.INCREMENT.SET=9\r\n"
                                              "LEVEL.SET=99\r\nHIT.POINTS=-50\r\nARMOR.CLASS=11\r\n"
                                              "GOLD.SET=-5\r\nFROM.SCROLL=19\r\nTO.SCROLL=3\r\n");
    TNPC_FORM* f = Open();
    EXPECT_EQ(f->RACE_BOX->ItemIndex(), 7);   // above the last item: the last
    EXPECT_EQ(f->CLASS_BOX->ItemIndex(), -1); // below 0: none
    EXPECT_EQ(f->GP_BOX->ItemIndex(), 5);
    EXPECT_EQ(f->LEVEL_SPIN->Value(), 20);
    EXPECT_EQ(f->HITPOINT_SPIN->Value(), -10);
    EXPECT_EQ(f->ARMOR_SPIN->Value(), 10);
    EXPECT_EQ(f->GOLD_BOX->Value(), 0);
    // The range's ends never meet, even from an edited file.
    EXPECT_EQ(f->TO_SCROLL->Position(), 3);
    EXPECT_EQ(f->FROM_SCROLL->Position(), 2);
    EXPECT_EQ(f->FROM_BOX->text(), QStringLiteral("2"));
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_EQ(dialogs.beeps, 0); // restoring is not the user moving a scroll bar

    // A manual roll with no class selected says so and changes nothing.
    const TNpcRecord before = CurrentCharacter();
    Click(f->ROLL_BTN);
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].contains(QStringLiteral("class"))) << dialogs.errors[0].toStdString();
    EXPECT_EQ(CurrentCharacter(), before);
    Close(f);
}

TEST_F(NpcWindow, ValueBeyondSixteenBitsIsReportedAfterTheWindowIsSetUp)
{
    folder.Write(QStringLiteral("QUORL.INI"), "[NPC]\r\nRACE.SET=70000\r\nRACE.AUTO.CHECKED=True\r\n");
    TNPC_FORM* f = Open();
    EXPECT_EQ(dialogs.errors, QStringList{"Range check error"});
    EXPECT_EQ(f->RACE_BOX->ItemIndex(), 7);
    EXPECT_TRUE(f->RACEAUTO_CHK->isChecked()); // the rest of the set-up still ran
    EXPECT_FALSE(f->RACE_BOX->isEnabled());
    EXPECT_EQ(f->NPC_TABS->count(), 5);
    Close(f);
}

// Each auto box, what it governs and which of those carry a field colour.
struct AutoCase {
    const char* name;
    QCheckBox* TNPC_FORM::*box;
    bool TNpcModes::*flag;
    std::function<std::vector<QWidget*>(TNPC_FORM*)> governed;
    std::function<std::vector<QWidget*>(TNPC_FORM*)> coloured;
    int page;
};

using Widgets = std::vector<QWidget*>;

TEST_F(NpcWindow, AutoBoxesDisableWhatTheyGovernAndTheRangeBoxEnablesIt)
{
    auto none = [](TNPC_FORM*) { return Widgets{}; };
    const std::vector<AutoCase> cases = {
        {"race", &TNPC_FORM::RACEAUTO_CHK, &TNpcModes::RaceAuto, [](TNPC_FORM* f) { return Widgets{f->RACE_BOX}; },
         none, pgRace},
        {"class", &TNPC_FORM::CLASSAUTO_CHK, &TNpcModes::ClassAuto,
         [](TNPC_FORM* f) { return Widgets{f->CLASS_BOX}; }, none, pgClass},
        {"sex", &TNPC_FORM::SEXAUTO_CHK, &TNpcModes::SexAuto, [](TNPC_FORM* f) { return Widgets{f->SEX_BOX}; }, none,
         pgGold},
        {"align", &TNPC_FORM::ALIGNAUTO_CHK, &TNpcModes::AlignAuto,
         [](TNPC_FORM* f) { return Widgets{f->ALIGN_BOX}; }, none, pgRace},
        {"hp", &TNPC_FORM::HPAUTO_CHK, &TNpcModes::HpAuto, [](TNPC_FORM* f) { return Widgets{f->HITPOINT_SPIN}; },
         [](TNPC_FORM* f) { return Widgets{f->HITPOINT_SPIN}; }, pgClass},
        {"ac", &TNPC_FORM::ACAUTO_CHK, &TNpcModes::AcAuto, [](TNPC_FORM* f) { return Widgets{f->ARMOR_SPIN}; },
         [](TNPC_FORM* f) { return Widgets{f->ARMOR_SPIN}; }, pgClass},
        {"level", &TNPC_FORM::LEVELAUTO_CHK, &TNpcModes::LevelAuto,
         [](TNPC_FORM* f) { return Widgets{f->LEVEL_SPIN}; }, [](TNPC_FORM* f) { return Widgets{f->LEVEL_SPIN}; },
         pgRace},
        {"gold", &TNPC_FORM::GOLDAUTO_CHK, &TNpcModes::GoldAuto,
         [](TNPC_FORM* f) { return Widgets{f->GOLD_BOX, f->GP_BOX}; },
         [](TNPC_FORM* f) { return Widgets{f->GOLD_BOX}; }, pgGold},
        {"name", &TNPC_FORM::NAMEAUTO_CHK, &TNpcModes::NameAuto, [](TNPC_FORM* f) { return Widgets{f->NAME_BOX}; },
         [](TNPC_FORM* f) { return Widgets{f->NAME_BOX}; }, pgGold},
    };
    TNPC_FORM* f = Open();
    for (const AutoCase& c : cases) {
        SCOPED_TRACE(c.name);
        ShowPage(f, c.page);
        Click(f->*c.box);
        EXPECT_TRUE(NpcModes().*c.flag);
        for (QWidget* w : c.governed(f))
            EXPECT_FALSE(w->isEnabled());
        for (QWidget* w : c.coloured(f))
            EXPECT_EQ(FieldColor(w), kGreyField);
        Click(f->*c.box);
        EXPECT_FALSE(NpcModes().*c.flag);
        for (QWidget* w : c.governed(f))
            EXPECT_TRUE(w->isEnabled());
        for (QWidget* w : c.coloured(f))
            EXPECT_EQ(FieldColor(w), kAquaField);
    }

    // The range box works the other way round, and neither it nor the level box
    // touches the other's controls.
    ShowPage(f, pgRace);
    Click(f->RANGE_CHK);
    EXPECT_TRUE(NpcModes().RangeOn);
    EXPECT_TRUE(f->FROM_SCROLL->isEnabled());
    EXPECT_TRUE(f->TO_SCROLL->isEnabled());
    EXPECT_EQ(FieldColor(f->FROM_BOX), kAquaField);
    EXPECT_EQ(FieldColor(f->TO_BOX), kAquaField);
    EXPECT_TRUE(f->LEVEL_SPIN->isEnabled());
    Click(f->LEVELAUTO_CHK);
    EXPECT_TRUE(f->FROM_SCROLL->isEnabled());
    Click(f->RANGE_CHK);
    EXPECT_FALSE(NpcModes().RangeOn);
    EXPECT_FALSE(f->FROM_SCROLL->isEnabled());
    EXPECT_EQ(FieldColor(f->TO_BOX), kGreyField);
    EXPECT_FALSE(f->LEVEL_SPIN->isEnabled());
    Close(f);
}

TEST_F(NpcWindow, ResetButtonsResetOnlyWhileTheirFieldIsEnabledExceptTheLevel)
{
    struct Case {
        const char* name;
        QPushButton* TNPC_FORM::*reset;
        TSpinEdit* TNPC_FORM::*spin;
        QCheckBox* TNPC_FORM::*autoBox;
        int page;
        const char* typed;
        const char* afterReset;
        const char* whileAuto; // what a reset leaves while the value is automatic
    };
    const Case cases[] = {
        {"hp", &TNPC_FORM::RESETHP_BTN, &TNPC_FORM::HITPOINT_SPIN, &TNPC_FORM::HPAUTO_CHK, pgClass, "55", "2", "55"},
        {"ac", &TNPC_FORM::RESETAC_BTN, &TNPC_FORM::ARMOR_SPIN, &TNPC_FORM::ACAUTO_CHK, pgClass, "-3", "10", "-3"},
        {"gold", &TNPC_FORM::RESETGP_BTN, &TNPC_FORM::GOLD_BOX, &TNPC_FORM::GOLDAUTO_CHK, pgGold, "500", "0", "500"},
        {"level", &TNPC_FORM::RESET_BTN, &TNPC_FORM::LEVEL_SPIN, &TNPC_FORM::LEVELAUTO_CHK, pgRace, "9", "1", "1"},
    };
    TNPC_FORM* f = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShowPage(f, c.page);
        Type(f->*c.spin, QString::fromLatin1(c.typed));
        Click(f->*c.reset);
        EXPECT_EQ((f->*c.spin)->TypedText(), QString::fromLatin1(c.afterReset));
        Type(f->*c.spin, QString::fromLatin1(c.typed));
        Click(f->*c.autoBox);
        Click(f->*c.reset);
        EXPECT_EQ((f->*c.spin)->TypedText(), QString::fromLatin1(c.whileAuto));
        Click(f->*c.autoBox);
    }
    Close(f);
}

TEST_F(NpcWindow, IncrementGroupSetsTheGoldArrowStep)
{
    TNPC_FORM* f = Open();
    ShowPage(f, pgGold);
    Type(f->GOLD_BOX, QStringLiteral("0"));
    const int32_t steps[] = {1, 10, 100, 1000, 10000, 100000};
    int32_t expected = 0;
    for (int item : {5, 0, 2, 4, 1, 3}) {
        Choose(f->GP_BOX, item);
        EXPECT_EQ(f->GOLD_BOX->Increment(), steps[item]);
        ClickArrow(f->GOLD_BOX, true);
        expected += steps[item];
        EXPECT_EQ(f->GOLD_BOX->Value(), expected);
    }
    Close(f);
}

TEST_F(NpcWindow, RangeScrollBarsAlwaysKeepFromBelowTo)
{
    TNPC_FORM* f = Open();
    ShowPage(f, pgRace);
    Click(f->RANGE_CHK);

    // To down to 15, then From straight to its end: it steps back below To, beeping.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(f->TO_SCROLL, Qt::Key_Up);
    EXPECT_EQ(f->TO_SCROLL->Position(), 15);
    EXPECT_EQ(f->TO_BOX->text(), QStringLiteral("15"));
    EXPECT_EQ(dialogs.beeps, 0);
    QTest::keyClick(f->FROM_SCROLL, Qt::Key_End);
    EXPECT_EQ(f->FROM_SCROLL->Position(), 14);
    EXPECT_EQ(f->FROM_BOX->text(), QStringLiteral("14"));
    EXPECT_GT(dialogs.beeps, 0);

    // One step onto To: back by one, one beep.
    const int before = dialogs.beeps;
    QTest::keyClick(f->FROM_SCROLL, Qt::Key_Down);
    EXPECT_EQ(f->FROM_SCROLL->Position(), 14);
    EXPECT_EQ(dialogs.beeps, before + 1);

    // With the range 19 to 20, To cannot go below 20.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(f->TO_SCROLL, Qt::Key_Down);
    EXPECT_EQ(f->TO_SCROLL->Position(), 20);
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(f->FROM_SCROLL, Qt::Key_Down);
    EXPECT_EQ(f->FROM_SCROLL->Position(), 19);
    const int beeps = dialogs.beeps;
    QTest::keyClick(f->TO_SCROLL, Qt::Key_Up);
    EXPECT_EQ(f->TO_SCROLL->Position(), 20);
    EXPECT_EQ(f->TO_BOX->text(), QStringLiteral("20"));
    EXPECT_EQ(dialogs.beeps, beeps + 1);

    // The boxes only show the positions.
    QTest::keyClicks(f->FROM_BOX, QStringLiteral("7"));
    EXPECT_EQ(f->FROM_BOX->text(), QStringLiteral("19"));
    EXPECT_EQ(f->FROM_SCROLL->Position(), 19);
    Close(f);
}

TEST_F(NpcWindow, ManualRollShowsTheCharacterFromTheControls)
{
    TNPC_FORM* f = Open();
    ShowPage(f, pgClass);
    Choose(f->CLASS_BOX, 1); // Fighter
    Type(f->HITPOINT_SPIN, QStringLiteral("-3"));
    Type(f->ARMOR_SPIN, QStringLiteral("-10"));
    ShowPage(f, pgRace);
    Choose(f->RACE_BOX, 3); // Dwarf
    Choose(f->ALIGN_BOX, 7);
    Type(f->LEVEL_SPIN, QStringLiteral("20"));
    ShowPage(f, pgGold);
    Type(f->GOLD_BOX, QStringLiteral("1234567"));
    Choose(f->SEX_BOX, 1);
    Type(f->NAME_BOX, QStringLiteral("Thora Ironfoot"));
    Click(f->ROLL_BTN);

    EXPECT_EQ(f->NPC_NOTEBOOK->currentIndex(), 0);
    EXPECT_EQ(f->NPC_TABS->currentIndex(), 0);
    const TNpcRecord& npc = CurrentCharacter();
    EXPECT_EQ(f->NAME_LBL->text(), QStringLiteral("Thora Ironfoot"));
    EXPECT_EQ(f->CLASS_LBL->text(), QStringLiteral("Fighter"));
    EXPECT_EQ(f->RACE_LBL->text(), QStringLiteral("Dwarf"));
    EXPECT_EQ(f->LEVEL_LBL->text(), QStringLiteral("20"));
    EXPECT_EQ(f->HP_LBL->text(), QStringLiteral("-3"));
    EXPECT_EQ(f->AC_LBL->text(), QStringLiteral("-10"));
    EXPECT_EQ(f->GOLD_LBL->text(), QStringLiteral("1234567"));
    EXPECT_EQ(f->SEX_LBL->text(), QStringLiteral("Female"));
    EXPECT_EQ(f->ALIGN_LBL->text(), QStringLiteral("Chaotic Neutral"));
    EXPECT_EQ(f->THACO_LBL->text(), QStringLiteral("1"));
    EXPECT_EQ(f->PAR_LBL->text(), QStringLiteral("3"));
    EXPECT_EQ(f->ROD_LBL->text(), QStringLiteral("5"));
    EXPECT_EQ(f->PET_LBL->text(), QStringLiteral("4"));
    EXPECT_EQ(f->BRE_LBL->text(), QStringLiteral("4"));
    EXPECT_EQ(f->SPL_LBL->text(), QStringLiteral("6"));
    EXPECT_EQ(f->STR_LBL->text(), QString::number(npc.Strength));
    EXPECT_EQ(f->CHR_LBL->text(), QString::number(npc.Charisma));
    EXPECT_GE(npc.Strength, 6);
    EXPECT_FALSE(f->SPELL_PANEL->isVisible());
    Close(f);
}

// Resident memory of this process in bytes.
long long ResidentBytes()
{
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
    const QString image = QStringLiteral("<img src=/dev/zero>");
    folder.Write(QStringLiteral("MNAMES.DTA"), "1\r" + image.toUtf8() + "\r");
    folder.Write(QStringLiteral("FNAMES.DTA"), "1\r" + image.toUtf8() + "\r");
    TNPC_FORM* f = Open();
    // Every label of the window but the pictures, the name's among them, shows plain text.
    for (QLabel* label : f->findChildren<QLabel*>())
        if (label->pixmap().isNull()) {
            ASSERT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString() << " "
                                                      << label->text().toStdString();
        }
    ShowPage(f, pgClass);
    Choose(f->CLASS_BOX, 1);
    ShowPage(f, pgGold);
    Click(f->NAMEAUTO_CHK);
    Click(f->ROLL_BTN);
    ASSERT_EQ(f->NAME_LBL->text(), image);

    const long long before = ResidentBytes();
    f->NAME_LBL->grab();
    f->grab();
    EXPECT_LT(ResidentBytes() - before, 64LL << 20) << "drawing the name took memory";
    const QFontMetrics metrics(f->NAME_LBL->font());
    EXPECT_GE(f->NAME_LBL->sizeHint().width(), metrics.horizontalAdvance(image));

    // Typed, the same.
    const QString heading = QStringLiteral("<h1><u>Big</u></h1>");
    Click(f->NAMEAUTO_CHK);
    Type(f->NAME_BOX, heading);
    Click(f->ROLL_BTN);
    EXPECT_EQ(f->NAME_LBL->text(), heading);
    EXPECT_GE(f->NAME_LBL->sizeHint().width(), metrics.horizontalAdvance(heading)) << "shown as a heading";
    EXPECT_LT(f->NAME_LBL->sizeHint().height(), 2 * metrics.height()) << "shown as a heading";
    Close(f);
}

TEST_F(NpcWindow, AutomaticRollUnderAFixedClockShowsTheCharacterTheCoreRolls)
{
    folder.Write(QStringLiteral("MNAMES.DTA"), "1\rBorin Oakenshield\r");
    folder.Write(QStringLiteral("FNAMES.DTA"), "1\rSela Brightwater\r");
    TNPC_FORM* f = Open();
    ShowPage(f, pgClass);
    for (QCheckBox* c : {f->CLASSAUTO_CHK, f->HPAUTO_CHK, f->ACAUTO_CHK})
        Click(c);
    ShowPage(f, pgRace);
    for (QCheckBox* c : {f->RACEAUTO_CHK, f->ALIGNAUTO_CHK, f->LEVELAUTO_CHK, f->RANGE_CHK})
        Click(c);
    QTest::keyClick(f->FROM_SCROLL, Qt::Key_End); // 19, with To at 20
    ShowPage(f, pgGold);
    for (QCheckBox* c : {f->GOLDAUTO_CHK, f->SEXAUTO_CHK, f->NAMEAUTO_CHK})
        Click(c);
    Click(f->ROLL_BTN);

    // The same choices rolled by the core at the same clock reading.
    TNpcChoices c;
    c.RaceAuto = c.ClassAuto = c.LevelAuto = c.SexAuto = c.AlignAuto = true;
    c.HpAuto = c.AcAuto = c.GoldAuto = c.NameAuto = c.RangeOn = true;
    c.FromLevel = 19;
    c.ToLevel = 20;
    TNpcRecord expected;
    RollCharacter(c, expected);
    EXPECT_EQ(CurrentCharacter(), expected);

    const QString name = expected.Sex == sxMale ? QStringLiteral("Borin Oakenshield") : QStringLiteral("Sela Brightwater");
    EXPECT_EQ(expected.Name, name);
    EXPECT_EQ(f->NAME_LBL->text(), name);
    EXPECT_EQ(f->NAME_BOX->text(), name);
    EXPECT_TRUE(expected.Level == 19 || expected.Level == 20);
    EXPECT_EQ(f->LEVEL_LBL->text(), QString::number(expected.Level));
    EXPECT_EQ(f->CLASS_LBL->text(), ClassNames[expected.CharClass]);
    EXPECT_EQ(f->RACE_LBL->text(), RaceNames[expected.Race]);
    EXPECT_EQ(f->ALIGN_LBL->text(), AlignmentNames[expected.Alignment]);
    EXPECT_EQ(f->HP_LBL->text(), QString::number(expected.HitPoints));
    EXPECT_EQ(f->AC_LBL->text(), QString::number(expected.ArmorClass));
    EXPECT_EQ(f->GOLD_LBL->text(), QString::number(expected.Gold));
    EXPECT_EQ(f->DEX_LBL->text(), QString::number(expected.Dexterity));
    EXPECT_EQ(f->THACO_LBL->text(), QString::number(expected.Thac0));
    Close(f);
}

TEST_F(NpcWindow, SpellPanelFollowsClericWizardAndFighterRolls)
{
    TNPC_FORM* f = Open();
    ShowPage(f, pgRace);
    Type(f->LEVEL_SPIN, QStringLiteral("20"));

    ShowPage(f, pgClass);
    Choose(f->CLASS_BOX, 3); // Cleric 20: 9 9 9 8 7 5 2
    Click(f->ROLL_BTN);
    EXPECT_TRUE(f->SPELL_PANEL->isVisible());
    const QStringList cleric{"9", "9", "9", "8", "7", "5", "2"};
    for (int level = 1; level <= 7; ++level)
        EXPECT_EQ(f->SpellCount(level)->text(), cleric[level - 1]) << level;
    for (QLabel* l : {f->Y8_LBL, f->X8_LBL, f->Y9_LBL, f->X9_LBL})
        EXPECT_FALSE(l->isVisible());

    ShowPage(f, pgRace);
    Type(f->LEVEL_SPIN, QStringLiteral("18"));
    ShowPage(f, pgClass);
    Choose(f->CLASS_BOX, 2); // Wizard 18: 5 5 5 5 5 3 3 2 1
    Click(f->ROLL_BTN);
    EXPECT_TRUE(f->SPELL_PANEL->isVisible());
    const QStringList wizard{"5", "5", "5", "5", "5", "3", "3", "2", "1"};
    for (int level = 1; level <= 9; ++level)
        EXPECT_EQ(f->SpellCount(level)->text(), wizard[level - 1]) << level;
    for (QLabel* l : {f->Y8_LBL, f->X8_LBL, f->Y9_LBL, f->X9_LBL})
        EXPECT_TRUE(l->isVisible());

    ShowPage(f, pgClass);
    Choose(f->CLASS_BOX, 1); // Fighter
    Click(f->ROLL_BTN);
    EXPECT_FALSE(f->SPELL_PANEL->isVisible());
    EXPECT_EQ(f->X9_LBL->text(), QStringLiteral("1")); // left as it was
    Close(f);
}

TEST_F(NpcWindow, ReopenedWindowShowsThePreviousCharacterWithAbilitiesZeroAndNameNone)
{
    TNPC_FORM* f = Open();
    ShowPage(f, pgClass);
    Choose(f->CLASS_BOX, 2);
    Click(f->HPAUTO_CHK);
    ShowPage(f, pgGold);
    Type(f->NAME_BOX, QStringLiteral("Zed"));
    Click(f->ROLL_BTN);
    const TNpcRecord rolled = CurrentCharacter();
    EXPECT_EQ(f->NAME_LBL->text(), QStringLiteral("Zed"));

    // Focus going away and coming back (a message box, another program) is no new opening.
    QWidget other;
    ShowActive(&other);
    ShowActive(f);
    EXPECT_EQ(f->NAME_LBL->text(), QStringLiteral("Zed"));
    EXPECT_EQ(f->STR_LBL->text(), QString::number(rolled.Strength));
    Close(f);

    f = Open();
    EXPECT_EQ(f->NAME_LBL->text(), QStringLiteral("none"));
    EXPECT_EQ(f->CLASS_LBL->text(), QStringLiteral("Wizard"));
    EXPECT_EQ(f->HP_LBL->text(), QString::number(rolled.HitPoints));
    for (QLabel* l : {f->STR_LBL, f->INT_LBL, f->WIS_LBL, f->DEX_LBL, f->CON_LBL, f->CHR_LBL})
        EXPECT_EQ(l->text(), QStringLiteral("0"));
    EXPECT_TRUE(f->SPELL_PANEL->isVisible());
    EXPECT_EQ(f->X1_LBL->text(), QStringLiteral("0"));
    EXPECT_TRUE(f->HPAUTO_CHK->isChecked());
    EXPECT_TRUE(NpcModes().HpAuto);
    EXPECT_EQ(CurrentCharacter().Name, QStringLiteral("none"));
    EXPECT_EQ(CurrentCharacter().Level, rolled.Level);
    Close(f);
}

TEST_F(NpcWindow, PrintDrawsTheShownCharacterAndTheNameResetEmptiesIt)
{
    TRecordingCanvas canvas;
    ScopedJobCanvas scope(&canvas);
    TNPC_FORM* f = Open();

    // Before any roll in this opening: "none" and abilities 0.
    Click(f->PRINT_BTN);
    ASSERT_EQ(canvas.titles, QStringList{"ReportPrinter Report"});
    EXPECT_EQ(canvas.ended, 1);
    EXPECT_NE(canvas.FindText(QStringLiteral("Name : none")), nullptr);
    const TRecordingCanvas::Item* title = canvas.FindText(QStringLiteral("Quorl PC/NPC Character Sheet"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->font.Face, QStringLiteral("ARIEL"));

    ShowPage(f, pgGold);
    Type(f->NAME_BOX, QStringLiteral("Old Name"));
    Click(f->ROLL_BTN);
    const QString thac0 = f->THACO_LBL->text();
    ShowPage(f, pgGold);
    Click(f->RESETNAME_BTN);
    EXPECT_TRUE(f->NAME_BOX->text().isEmpty());
    EXPECT_EQ(f->NAME_LBL->text(), QStringLiteral("Old Name"));
    canvas.items.clear();
    QTest::qWait(QApplication::doubleClickInterval() + 50); // a click of its own, not a double click
    Click(f->PRINT_BTN);
    const TRecordingCanvas::Item* name = canvas.FindText(QStringLiteral("Name : "));
    ASSERT_NE(name, nullptr);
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
    int interval_ = QGuiApplication::styleHints()->mouseDoubleClickInterval();
};

TEST_F(NpcWindow, SecondPrintWhileAJobRunsIsRefusedAndTheJobGoesOn)
{
    NoDoubleClicks separate;
    TRecordingCanvas canvas;
    ScopedJobCanvas scope(&canvas);
    TNPC_FORM* f = Open();
    bool clicked = false;
    canvas.onItem = [&](const TRecordingCanvas::Item&) {
        if (!clicked) {
            clicked = true;
            Click(f->PRINT_BTN); // the user presses PRINT again while the page is drawn
        }
    };
    Click(f->PRINT_BTN);
    EXPECT_EQ(dialogs.errors, QStringList{"Invalid method call.  ReportPrinter already printing."});
    EXPECT_EQ(canvas.titles.size(), 1);
    EXPECT_EQ(canvas.ended, 1);
    EXPECT_NE(canvas.FindText(QStringLiteral("Spell")), nullptr); // the sheet was finished
    Close(f);
}

TEST_F(NpcWindow, AClickQueuedBehindTheJobIsRefusedAndGivesNoSecondSheet)
{
    NoDoubleClicks separate;
    TRecordingCanvas canvas;
    ScopedJobCanvas scope(&canvas);
    TNPC_FORM* f = Open();
    bool posted = false;
    canvas.onItem = [&](const TRecordingCanvas::Item&) {
        if (posted)
            return;
        posted = true;
        // The user clicks again while the page is made: the click waits in the queue.
        const QPointF at = QRectF(f->PRINT_BTN->rect()).center();
        const QPointF global = f->PRINT_BTN->mapToGlobal(at);
        for (auto [type, buttons] : {std::pair{QEvent::MouseButtonPress, Qt::MouseButtons(Qt::LeftButton)},
                                     std::pair{QEvent::MouseButtonRelease, Qt::MouseButtons(Qt::NoButton)}})
            QCoreApplication::postEvent(f->PRINT_BTN,
                                        new QMouseEvent(type, at, global, Qt::LeftButton, buttons, Qt::NoModifier));
    };
    Click(f->PRINT_BTN);
    EXPECT_EQ(dialogs.errors, QStringList{"Invalid method call.  ReportPrinter already printing."});
    QCoreApplication::processEvents(); // nothing is left over for later
    EXPECT_EQ(canvas.titles.size(), 1);
    EXPECT_EQ(canvas.ended, 1);
    EXPECT_EQ(dialogs.errors.size(), 1);
    // Once the job is over, a click prints again.
    Click(f->PRINT_BTN);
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
    ASSERT_TRUE(QPrinterInfo::availablePrinters().isEmpty())
        << "this process still sees the printer \"" << QPrinterInfo::availablePrinters().first().printerName().toStdString()
        << "\": Qt's print support was loaded earlier in it; run this test alone (ctest does)";
    QPrinter none(QPrinter::HighResolution);
    none.setOutputFormat(QPrinter::PdfFormat);
    none.setOutputFileName(QString()); // what Qt offers when no printer is installed
    TPrinterCanvas canvas(&none);
    ScopedJobCanvas scope(&canvas);
    TNPC_FORM* f = Open();
    Click(f->ROLL_BTN);
    const TNpcRecord before = CurrentCharacter();
    const QString shown = f->NAME_LBL->text();
    Click(f->PRINT_BTN);
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("No printer is installed"))) << dialogs.errors[0].toStdString();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(CurrentCharacter(), before);
    EXPECT_EQ(f->NAME_LBL->text(), shown);
    // And the component is ready for the next try.
    EXPECT_FALSE(f->PRINT_COMP.Printing());
    Close(f);
}

TEST_F(NpcWindow, SetupChoiceBecomesThePrinterOfTheNextJobAndCancelChangesNothing)
{
    KeptPrinter kept;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    TNPC_FORM* f = Open();

    const QString fileBefore = CurrentPrinter().outputFileName();
    const QPrinter::OutputFormat formatBefore = CurrentPrinter().outputFormat();
    // The dialog changes what it was handed before the user cancels, as Qt's own does.
    dialogs.AnswerPrinterDialog(false, [&](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
    });
    Click(f->PRTSETUP_BTN);
    EXPECT_EQ(dialogs.printerSetups, 1);
    EXPECT_NE(dialogs.setupPrinter, &CurrentPrinter()); // it works on a copy
    EXPECT_EQ(CurrentPrinter().outputFileName(), fileBefore);
    EXPECT_EQ(CurrentPrinter().outputFormat(), formatBefore);

    dialogs.AnswerPrinterDialog(true, [&](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
    });
    Click(f->PRTSETUP_BTN);
    EXPECT_EQ(dialogs.printerSetups, 2);
    EXPECT_FALSE(QFile::exists(pdf)); // the dialog itself prints nothing

    Click(f->PRINT_BTN);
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
    TNPC_FORM* f = Open();
    Click(f->ROLL_BTN);
    const TNpcRecord before = CurrentCharacter();
    dialogs.AnswerPrinterDialog(true, [&](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
    });
    Click(f->PRTSETUP_BTN);
    ASSERT_EQ(CurrentPrinter().outputFileName(), pdf);
    Click(f->PRINT_BTN);
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("The PDF file \"") + pdf + QStringLiteral("\" cannot be written: ")))
        << dialogs.errors[0].toStdString();
    EXPECT_TRUE(dialogs.errors[0].endsWith(QStringLiteral("Nothing was printed."))) << dialogs.errors[0].toStdString();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(CurrentCharacter(), before);
    EXPECT_FALSE(f->PRINT_COMP.Printing());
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
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("an earlier sheet");
    }
    auto fileOf = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    TNPC_FORM* f = Open();
    Click(f->ROLL_BTN);
    dialogs.AnswerPrinterDialog(true, [&](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
    });
    Click(f->PRTSETUP_BTN);

    Click(f->PRINT_BTN); // No
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_TRUE(dialogs.questions[0].contains(pdf)) << dialogs.questions[0].toStdString();
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    EXPECT_EQ(fileOf(pdf), QByteArray("an earlier sheet"));
    EXPECT_FALSE(f->PRINT_COMP.Printing());

    QTest::qWait(QApplication::doubleClickInterval() + 50);
    dialogs.AnswerQuestion(true);
    Click(f->PRINT_BTN); // Yes
    EXPECT_EQ(dialogs.questions.size(), 2);
    EXPECT_TRUE(fileOf(pdf).startsWith("%PDF-"));

    const QString folder = dir.filePath(QStringLiteral("sheets"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& path : {folder, folder + u'/'}) {
        SCOPED_TRACE(path.toStdString());
        dialogs.errors.clear();
        CurrentPrinter().setOutputFileName(path);
        CurrentPrinter().setOutputFormat(QPrinter::PdfFormat);
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        Click(f->PRINT_BTN);
        ASSERT_EQ(dialogs.errors.size(), 1);
        EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("\"") + path + QStringLiteral("\" is a folder")))
            << dialogs.errors[0].toStdString();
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
        QCheckBox* TNPC_FORM::*autoBox;
        TRadioGroup* TNPC_FORM::*group;
        int page;
    };
    const Case cases[] = {
        {"race", &TNPC_FORM::RACEAUTO_CHK, &TNPC_FORM::RACE_BOX, pgRace},
        {"class", &TNPC_FORM::CLASSAUTO_CHK, &TNPC_FORM::CLASS_BOX, pgClass},
        {"alignment", &TNPC_FORM::ALIGNAUTO_CHK, &TNPC_FORM::ALIGN_BOX, pgRace},
        {"sex", &TNPC_FORM::SEXAUTO_CHK, &TNPC_FORM::SEX_BOX, pgGold},
        {"gold", &TNPC_FORM::GOLDAUTO_CHK, &TNPC_FORM::GP_BOX, pgGold},
    };
    TNPC_FORM* f = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShowPage(f, c.page);
        TRadioGroup* group = f->*c.group;
        EXPECT_TRUE(ShowsBlackText(group->Button(group->Count() - 1)));
        Click(f->*c.autoBox);
        for (int i = 0; i < group->Count(); ++i)
            EXPECT_TRUE(ShowsDisabledText(group->Button(i))) << "item " << i;
        Click(f->*c.autoBox);
        EXPECT_TRUE(ShowsBlackText(group->Button(group->Count() - 1)));
    }

    ShowPage(f, pgGold);
    Type(f->NAME_BOX, QStringLiteral("Mirela"));
    Click(f->NAMEAUTO_CHK);
    Click(f->GOLDAUTO_CHK);
    for (QWidget* field : std::initializer_list<QWidget*>{f->NAME_BOX, f->GOLD_BOX}) {
        const QImage shown = Rendered(field);
        EXPECT_TRUE(HasPixel(shown, kGrey));
        EXPECT_TRUE(HasPixel(shown, Qt::black)) << "its value cannot be read";
    }
    Close(f);
}

TEST_F(NpcWindow, TheWheelAndAPasteChangeAFieldOnlyAsTypingWould)
{
    TNPC_FORM* f = Open();
    ShowPage(f, pgClass);
    TurnWheel(f->HITPOINT_SPIN, 4);
    EXPECT_EQ(f->HITPOINT_SPIN->TypedText(), QStringLiteral("2"));

    struct Case {
        TSpinEdit* TNPC_FORM::*spin;
        int page;
        const char* clipboard;
        const char* left;
    };
    const Case cases[] = {
        {&TNPC_FORM::GOLD_BOX, pgGold, "1234567890123", "123456789"}, // nine digits at most
        {&TNPC_FORM::LEVEL_SPIN, pgRace, "99999", "20"},              // two, then clamped
        {&TNPC_FORM::ARMOR_SPIN, pgClass, "-3 ", "10"},               // the blank is refused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clipboard);
        ShowPage(f, c.page);
        TSpinEdit* spin = f->*c.spin;
        ClickText(spin);
        QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
        QGuiApplication::clipboard()->setText(QString::fromLatin1(c.clipboard));
        QTest::keyClick(spin, Qt::Key_V, Qt::ControlModifier);
        PressTab(spin);
        EXPECT_EQ(spin->TypedText(), QString::fromLatin1(c.left));
    }
    EXPECT_EQ(dialogs.beeps, 1);
    Close(f);
}

} // namespace
