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

// Opens the generator window and checks two things: what its controls report through Qt's
// accessibility interface, and where the Tab, arrow and Space keys lead. The first two tests
// compare a role and a name for each listed widget, one for the rolled character's values and one
// for the setting controls. The third drives the window by keys and compares the focus stops of a
// page with an ordered list. Each test opens its own window and closes it at the end, and the
// fixture's folder and run supply the settings file and the program state behind it.
class NpcScreenReader : public NpcWindowTest {
protected:
    NpcScreenReader() : NpcWindowTest(13, 45, 30, 25) {}
};

TEST_F(NpcScreenReader, MainPageReadsEachCaptionWithItsValue)
{
    NpcGeneratorWindow form = Open();
    form.RollButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form.RollButton(), Qt::Key_Space); // rolled from the keyboard
    const TNpcRecord& npc = run.currentCharacter;
    auto n = [](int v) { return QString::number(v); };
    // Numbers and the name are expected from the character record, so a label showing a stale
    // value fails. Class, race, sex, alignment and spell counts are expected from the label's own
    // text, so for these only the role and the caption in front are checked. The five saves have
    // captions without a colon, and the strings must match that.
    ExpectReadings({
        {form.NameValue(), QAccessible::StaticText, "Name : " + npc.Name},
        {form.ClassValue(), QAccessible::StaticText, "Class : " + form.ClassValue()->text()},
        {form.RaceValue(), QAccessible::StaticText, "Race : " + form.RaceValue()->text()},
        {form.LevelValue(), QAccessible::StaticText, "Level : " + n(npc.Level)},
        {form.HitPointsValue(), QAccessible::StaticText, "HP : " + n(npc.HitPoints)},
        {form.ArmorClassValue(), QAccessible::StaticText, "AC : " + n(npc.ArmorClass)},
        {form.GoldValue(), QAccessible::StaticText, "Gold : " + n(npc.Gold)},
        {form.SexValue(), QAccessible::StaticText, "Sex : " + form.SexValue()->text()},
        {form.AlignmentValue(), QAccessible::StaticText, "Align : " + form.AlignmentValue()->text()},
        {form.StrengthValue(), QAccessible::StaticText, "Str : " + n(npc.Strength)},
        {form.IntelligenceValue(), QAccessible::StaticText, "Int : " + n(npc.Intelligence)},
        {form.WisdomValue(), QAccessible::StaticText, "Wis : " + n(npc.Wisdom)},
        {form.DexterityValue(), QAccessible::StaticText, "Dex : " + n(npc.Dexterity)},
        {form.ConstitutionValue(), QAccessible::StaticText, "Con : " + n(npc.Constitution)},
        {form.CharismaValue(), QAccessible::StaticText, "Chr : " + n(npc.Charisma)},
        {form.Thac0Value(), QAccessible::StaticText, "THAC0 : " + n(npc.Thac0)},
        {form.ParalyzationSave(), QAccessible::StaticText, "Par, Poison, Death " + n(npc.SaveParalyzation)},
        {form.RodSave(), QAccessible::StaticText, "Rod, Staff, Wand " + n(npc.SaveRod)},
        {form.PetrificationSave(), QAccessible::StaticText, "Pet. Polymorph " + n(npc.SavePetrification)},
        {form.BreathSave(), QAccessible::StaticText, "Breath " + n(npc.SaveBreath)},
        {form.SpellSave(), QAccessible::StaticText, "Spell " + n(npc.SaveSpell)},
        {form.SpellCount(1), QAccessible::StaticText, "1st : " + form.SpellCount(1)->text()},
        {form.SpellCount(9), QAccessible::StaticText, "9th : " + form.SpellCount(9)->text()},
    });
    // The readings above could agree with a record still full of zeros; a nonzero Strength shows
    // that the Space key really rolled a character.
    EXPECT_NE(npc.Strength, 0);
    Close(form);
}

TEST_F(NpcScreenReader, SettingControlsAreNamedByTheirCaptionsAndGroups)
{
    NpcGeneratorWindow form = Open();
    // Names are the captions as drawn, so the colon in "LEVEL :" and the leading space in "
    // Increment By" belong to them. A scroll bar and its edit field share one name, such as
    // "From", and only the role tells them apart. Each Auto Mode box puts its group's caption in
    // front, since "Auto Mode" alone would not say what it governs.
    ExpectReadings({
        {form.OkButton(), QAccessible::Button, "OK"},
        {form.SetupButton(), QAccessible::Button, "SETUP"},
        {form.PrintButton(), QAccessible::Button, "PRINT"},
        {form.RollButton(), QAccessible::Button, "ROLL"},
        {form.PageTabs(), QAccessible::PageTabList, "MAIN"},
        {form.ClassGroup(), QAccessible::Grouping, "CLASS"},
        {form.ClassAuto(), QAccessible::CheckBox, "CLASS Auto Mode"},
        {form.HitPointsSpin(), QAccessible::SpinBox, "Hit Points"},
        {form.HitPointsAuto(), QAccessible::CheckBox, "Hit Points Auto Mode"},
        {form.ArmorClassSpin(), QAccessible::SpinBox, "Armor Class"},
        {form.ArmorClassAuto(), QAccessible::CheckBox, "Armor Class Auto Mode"},
        {form.RaceGroup(), QAccessible::Grouping, "RACE"},
        {form.RaceAuto(), QAccessible::CheckBox, "RACE Auto Mode"},
        {form.AlignmentGroup(), QAccessible::Grouping, "ALIGNMENT"},
        {form.AlignmentAuto(), QAccessible::CheckBox, "ALIGNMENT Auto Mode"},
        {form.LevelSpin(), QAccessible::SpinBox, "LEVEL :"},
        {form.LevelAuto(), QAccessible::CheckBox, "Level Controls Auto Mode"},
        {form.FromScroll(), QAccessible::ScrollBar, "From"},
        {form.FromValue(), QAccessible::EditableText, "From"},
        {form.ToScroll(), QAccessible::ScrollBar, "To"},
        {form.ToValue(), QAccessible::EditableText, "To"},
        {form.RangeCheck(), QAccessible::CheckBox, "Level Range Enable"},
        {form.GoldSpin(), QAccessible::SpinBox, "Gold Piece Count"},
        {form.GoldAuto(), QAccessible::CheckBox, "Gold Piece Count Auto Mode"},
        {form.IncrementGroup(), QAccessible::Grouping, " Increment By"},
        {form.SexGroup(), QAccessible::Grouping, "Sex"},
        {form.SexAuto(), QAccessible::CheckBox, "Sex Auto Mode"},
        {form.NameEdit(), QAccessible::EditableText, "Name :"},
        {form.NameAuto(), QAccessible::CheckBox, "Name Selection Auto Mode"},
    });
    // The spin fields read their values and ranges as the settings put them.
    const AccessibleReading gold = ReadAccessible(form.GoldSpin());
    EXPECT_EQ(gold.current, QVariant(10));
    EXPECT_EQ(gold.minimum, QVariant(0));
    EXPECT_EQ(gold.maximum, QVariant(999999999));
    const AccessibleReading to = ReadAccessible(form.ToScroll());
    EXPECT_EQ(to.current, QVariant(20));
    EXPECT_EQ(to.minimum, QVariant(2));
    Close(form);
}

TEST_F(NpcScreenReader, EveryPageIsReachedAndWalkedFromTheKeyboard)
{
    // Written before Open, so that the window starts with the level range ticked. The walk of page
    // 3 expects the From and To fields as stops, and Qt's Tab key passes over disabled fields.
    folder.Write(QStringLiteral("QUORL.INI"), "[NPC]\nRANGE.CHECKED=True\n");
    NpcGeneratorWindow form = Open();
    ASSERT_EQ(QApplication::focusWidget(), form.OkButton());
    const Widgets buttons{form.SetupButton(), form.PrintButton(), form.RollButton()};
    auto walkPage = [&](const Widgets& page) {
        Widgets expected = buttons;
        expected.insert(expected.end(), page.begin(), page.end());
        expected.insert(expected.end(), {form.PageTabs(), form.OkButton()});
        // The walk starts from OK, which is therefore expected last: three buttons, the page's own
        // fields, the tab set, then OK again. An empty page gives 5 stops, and page 2 with its 8
        // fields gives 13. Ending on OK shows that the order closes into a ring with no stray
        // stop.
        form.OkButton()->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(WalkTabOrder(int(expected.size())), expected);
    };
    // The MAIN page has nothing to set.
    walkPage({});

    // The arrow keys on the tab set turn the pages.
    auto turnTo = [&](int page) {
        form.PageTabs()->setFocus(Qt::TabFocusReason);
        // Only Right is pressed, so pages have to be asked for in ascending order; going from page
        // 2 to page 3 takes one press.
        while (form.PageTabs()->currentIndex() < page)
            QTest::keyClick(form.PageTabs(), Qt::Key_Right);
        // The tab set and the notebook are separate widgets, so this checks that the notebook
        // followed the tabs.
        ASSERT_EQ(form.Notebook()->currentIndex(), page);
    };
    // A radio group is one stop, at its checked button (the first when none is checked).
    auto checked = [](const TRadioGroup* group) { return group->Button(std::max(0, group->ItemIndex())); };
    turnTo(2);
    // The checked button is looked up as the list is built; a negative ItemIndex is raised to 0,
    // the first button.
    walkPage({checked(form.ClassGroup()), form.ClassAuto(), form.HitPointsSpin(), form.HitPointsReset(),
              form.HitPointsAuto(), form.ArmorClassSpin(), form.ArmorClassReset(), form.ArmorClassAuto()});
    turnTo(3);
    walkPage({checked(form.RaceGroup()), form.RaceAuto(), checked(form.AlignmentGroup()), form.AlignmentAuto(),
              form.LevelSpin(), form.LevelReset(), form.LevelAuto(), form.FromScroll(), form.FromValue(),
              form.ToScroll(), form.ToValue(), form.RangeCheck()});
    turnTo(4);
    walkPage({form.GoldSpin(), form.GoldReset(), form.GoldAuto(), checked(form.IncrementGroup()),
              checked(form.SexGroup()), form.SexAuto(), form.NameEdit(), form.NameReset(), form.NameAuto()});

    // Space ticks an Auto Mode box, and the field it governs leaves the tab order.
    form.GoldAuto()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form.GoldAuto(), Qt::Key_Space);
    EXPECT_TRUE(run.npcModes.GoldAuto);
    // The walk of page 4 had this field as a stop, so it was enabled until the key press. Being
    // disabled is what takes it out of the tab order, so no second walk is needed.
    EXPECT_FALSE(form.GoldSpin()->isEnabled());
    Close(form);
}

} // namespace
