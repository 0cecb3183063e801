// The generator window as a screen reader reads it and as a keyboard user goes through it.
#include "npc/ui/bevel_caption.h"
#include "platform/ui/accessible.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/spin_edit.h"
#include "support/ui/accessibility.h"
#include "support/ui/npc_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>

namespace {

using Widgets = std::vector<QWidget*>;

class NpcScreenReader : public NpcWindowTest {
protected:
    NpcScreenReader() : NpcWindowTest(13, 45, 30, 25) {}
};

TEST_F(NpcScreenReader, MainPageReadsEachCaptionWithItsValue)
{
    TNPC_FORM* form = Open();
    form->ROLL_BTN->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form->ROLL_BTN, Qt::Key_Space); // rolled from the keyboard
    const TNpcRecord& npc = CurrentCharacter();
    auto n = [](int v) { return QString::number(v); };
    ExpectReadings({
        {form->NAME_LBL, QAccessible::StaticText, "Name : " + npc.Name},
        {form->CLASS_LBL, QAccessible::StaticText, "Class : " + form->CLASS_LBL->text()},
        {form->RACE_LBL, QAccessible::StaticText, "Race : " + form->RACE_LBL->text()},
        {form->LEVEL_LBL, QAccessible::StaticText, "Level : " + n(npc.Level)},
        {form->HP_LBL, QAccessible::StaticText, "HP : " + n(npc.HitPoints)},
        {form->AC_LBL, QAccessible::StaticText, "AC : " + n(npc.ArmorClass)},
        {form->GOLD_LBL, QAccessible::StaticText, "Gold : " + n(npc.Gold)},
        {form->SEX_LBL, QAccessible::StaticText, "Sex : " + form->SEX_LBL->text()},
        {form->ALIGN_LBL, QAccessible::StaticText, "Align : " + form->ALIGN_LBL->text()},
        {form->STR_LBL, QAccessible::StaticText, "Str : " + n(npc.Strength)},
        {form->INT_LBL, QAccessible::StaticText, "Int : " + n(npc.Intelligence)},
        {form->WIS_LBL, QAccessible::StaticText, "Wis : " + n(npc.Wisdom)},
        {form->DEX_LBL, QAccessible::StaticText, "Dex : " + n(npc.Dexterity)},
        {form->CON_LBL, QAccessible::StaticText, "Con : " + n(npc.Constitution)},
        {form->CHR_LBL, QAccessible::StaticText, "Chr : " + n(npc.Charisma)},
        {form->THACO_LBL, QAccessible::StaticText, "THAC0 : " + n(npc.Thac0)},
        {form->PAR_LBL, QAccessible::StaticText, "Par, Poison, Death " + n(npc.SaveParalyzation)},
        {form->ROD_LBL, QAccessible::StaticText, "Rod, Staff, Wand " + n(npc.SaveRod)},
        {form->PET_LBL, QAccessible::StaticText, "Pet. Polymorph " + n(npc.SavePetrification)},
        {form->BRE_LBL, QAccessible::StaticText, "Breath " + n(npc.SaveBreath)},
        {form->SPL_LBL, QAccessible::StaticText, "Spell " + n(npc.SaveSpell)},
        {form->SpellCount(1), QAccessible::StaticText, "1st : " + form->SpellCount(1)->text()},
        {form->SpellCount(9), QAccessible::StaticText, "9th : " + form->SpellCount(9)->text()},
    });
    EXPECT_NE(npc.Strength, 0);
    Close(form);
}

TEST_F(NpcScreenReader, SettingControlsAreNamedByTheirCaptionsAndGroups)
{
    TNPC_FORM* form = Open();
    ExpectReadings({
        {form->OKBtn, QAccessible::Button, "OK"},
        {form->PRTSETUP_BTN, QAccessible::Button, "SETUP"},
        {form->PRINT_BTN, QAccessible::Button, "PRINT"},
        {form->ROLL_BTN, QAccessible::Button, "ROLL"},
        {form->NPC_TABS, QAccessible::PageTabList, "MAIN"},
        {form->CLASS_BOX, QAccessible::Grouping, "CLASS"},
        {form->CLASSAUTO_CHK, QAccessible::CheckBox, "CLASS Auto Mode"},
        {form->HITPOINT_SPIN, QAccessible::SpinBox, "Hit Points"},
        {form->HPAUTO_CHK, QAccessible::CheckBox, "Hit Points Auto Mode"},
        {form->ARMOR_SPIN, QAccessible::SpinBox, "Armor Class"},
        {form->ACAUTO_CHK, QAccessible::CheckBox, "Armor Class Auto Mode"},
        {form->RACE_BOX, QAccessible::Grouping, "RACE"},
        {form->RACEAUTO_CHK, QAccessible::CheckBox, "RACE Auto Mode"},
        {form->ALIGN_BOX, QAccessible::Grouping, "ALIGNMENT"},
        {form->ALIGNAUTO_CHK, QAccessible::CheckBox, "ALIGNMENT Auto Mode"},
        {form->LEVEL_SPIN, QAccessible::SpinBox, "LEVEL :"},
        {form->LEVELAUTO_CHK, QAccessible::CheckBox, "Level Controls Auto Mode"},
        {form->FROM_SCROLL, QAccessible::ScrollBar, "From"},
        {form->FROM_BOX, QAccessible::EditableText, "From"},
        {form->TO_SCROLL, QAccessible::ScrollBar, "To"},
        {form->TO_BOX, QAccessible::EditableText, "To"},
        {form->RANGE_CHK, QAccessible::CheckBox, "Level Range Enable"},
        {form->GOLD_BOX, QAccessible::SpinBox, "Gold Piece Count"},
        {form->GOLDAUTO_CHK, QAccessible::CheckBox, "Gold Piece Count Auto Mode"},
        {form->GP_BOX, QAccessible::Grouping, " Increment By"},
        {form->SEX_BOX, QAccessible::Grouping, "Sex"},
        {form->SEXAUTO_CHK, QAccessible::CheckBox, "Sex Auto Mode"},
        {form->NAME_BOX, QAccessible::EditableText, "Name :"},
        {form->NAMEAUTO_CHK, QAccessible::CheckBox, "Name Selection Auto Mode"},
    });
    // The spin fields read their values and ranges as the settings put them.
    const AccessibleReading gold = ReadAccessible(form->GOLD_BOX);
    EXPECT_EQ(gold.current, QVariant(10));
    EXPECT_EQ(gold.minimum, QVariant(0));
    EXPECT_EQ(gold.maximum, QVariant(999999999));
    const AccessibleReading to = ReadAccessible(form->TO_SCROLL);
    EXPECT_EQ(to.current, QVariant(20));
    EXPECT_EQ(to.minimum, QVariant(2));
    Close(form);
}

TEST_F(NpcScreenReader, EveryPageIsReachedAndWalkedFromTheKeyboard)
{
    folder.Write(QStringLiteral("QUORL.INI"), "[NPC]\nRANGE.CHECKED=True\n");
    TNPC_FORM* form = Open();
    ASSERT_EQ(QApplication::focusWidget(), form->OKBtn);
    const Widgets buttons{form->PRTSETUP_BTN, form->PRINT_BTN, form->ROLL_BTN};
    auto walkPage = [&](const Widgets& page) {
        Widgets expected = buttons;
        expected.insert(expected.end(), page.begin(), page.end());
        expected.insert(expected.end(), {form->NPC_TABS, form->OKBtn});
        form->OKBtn->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(WalkTabOrder(int(expected.size())), expected);
    };
    // The MAIN page has nothing to set.
    walkPage({});

    // The arrow keys on the tab set turn the pages.
    auto turnTo = [&](int page) {
        form->NPC_TABS->setFocus(Qt::TabFocusReason);
        while (form->NPC_TABS->currentIndex() < page)
            QTest::keyClick(form->NPC_TABS, Qt::Key_Right);
        ASSERT_EQ(form->NPC_NOTEBOOK->currentIndex(), page);
    };
    // A radio group is one stop, at its checked button (the first when none is checked).
    auto checked = [](const TRadioGroup* group) { return group->Button(std::max(0, group->ItemIndex())); };
    turnTo(2);
    walkPage({checked(form->CLASS_BOX), form->CLASSAUTO_CHK, form->HITPOINT_SPIN, form->RESETHP_BTN,
              form->HPAUTO_CHK, form->ARMOR_SPIN, form->RESETAC_BTN, form->ACAUTO_CHK});
    turnTo(3);
    walkPage({checked(form->RACE_BOX), form->RACEAUTO_CHK, checked(form->ALIGN_BOX), form->ALIGNAUTO_CHK,
              form->LEVEL_SPIN, form->RESET_BTN, form->LEVELAUTO_CHK, form->FROM_SCROLL, form->FROM_BOX,
              form->TO_SCROLL, form->TO_BOX, form->RANGE_CHK});
    turnTo(4);
    walkPage({form->GOLD_BOX, form->RESETGP_BTN, form->GOLDAUTO_CHK, checked(form->GP_BOX), checked(form->SEX_BOX),
              form->SEXAUTO_CHK, form->NAME_BOX, form->RESETNAME_BTN, form->NAMEAUTO_CHK});

    // Space ticks an Auto Mode box, and the field it governs leaves the tab order.
    form->GOLDAUTO_CHK->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form->GOLDAUTO_CHK, Qt::Key_Space);
    EXPECT_TRUE(NpcModes().GoldAuto);
    EXPECT_FALSE(form->GOLD_BOX->isEnabled());
    Close(form);
}

} // namespace
