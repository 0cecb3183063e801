// The generator window as a screen reader reads it and as a keyboard user goes through it.
#include "npc/ui/bevel_caption.h"
#include "platform/ui/accessible.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/spin_edit.h"
#include "support/ui/accessibility.h"
#include "support/ui/npc_window.h"
#include "support/ui/reading_events.h"
#include "support/ui/widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTimer>

namespace {

using Widgets = std::vector<QWidget*>;

class NpcScreenReader : public NpcWindowTest {
protected:
    NpcScreenReader() : NpcWindowTest(13, 45, 30, 25) {}

    // The MAIN page's values in the order Tab reaches them, the spell counts last.
    static Widgets CharacterValues(const NpcGeneratorWindow& f, int spellLevels = 0)
    {
        Widgets values{f.NameValue(),        f.ClassValue(),     f.RaceValue(),          f.LevelValue(),
                       f.HitPointsValue(),   f.ArmorClassValue(), f.GoldValue(),         f.SexValue(),
                       f.AlignmentValue(),   f.StrengthValue(),  f.IntelligenceValue(), f.WisdomValue(),
                       f.DexterityValue(),   f.ConstitutionValue(), f.CharismaValue(),  f.Thac0Value(),
                       f.ParalyzationSave(), f.RodSave(),        f.PetrificationSave(), f.BreathSave(),
                       f.SpellSave()};
        for (int level = 1; level <= spellLevels; ++level)
            values.push_back(f.SpellCount(level));
        return values;
    }
    // Turns the pages from the keyboard to `page`, wherever the focus is.
    static void TurnTo(const NpcGeneratorWindow& f, int page)
    {
        while (f.Notebook()->currentIndex() != page)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
    }
    // A class picked by hand, a level typed, and ROLL pressed from the keyboard.
    static void RollByHand(const NpcGeneratorWindow& f, int classItem, int level)
    {
        TurnTo(f, 3);
        ClickText(f.LevelSpin());
        QTest::keyClick(f.LevelSpin(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(f.LevelSpin(), QString::number(level));
        TurnTo(f, 2);
        Click(f.ClassGroup()->Button(classItem));
        f.RollButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(f.RollButton(), Qt::Key_Space);
    }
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
    folder.Write(QStringLiteral("QUORL.INI"), "[NPC]\nRANGE.CHECKED=True\n");
    NpcGeneratorWindow form = Open();
    ASSERT_EQ(QApplication::focusWidget(), form.OkButton());
    const Widgets buttons{form.SetupButton(), form.PrintButton(), form.RollButton()};
    auto walkPage = [&](const Widgets& page) {
        Widgets expected = buttons;
        expected.insert(expected.end(), page.begin(), page.end());
        expected.insert(expected.end(), {form.PageTabs(), form.OkButton()});
        form.OkButton()->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(WalkTabOrder(int(expected.size())), expected);
    };
    // On the MAIN page each value of the character is a stop, read with its caption.
    walkPage(CharacterValues(form));

    // The arrow keys on the tab set turn the pages.
    auto turnTo = [&](int page) {
        form.PageTabs()->setFocus(Qt::TabFocusReason);
        while (form.PageTabs()->currentIndex() < page)
            QTest::keyClick(form.PageTabs(), Qt::Key_Right);
        ASSERT_EQ(form.Notebook()->currentIndex(), page);
    };
    // A radio group is one stop, at its checked button (the first when none is checked).
    auto checked = [](const TRadioGroup* group) { return group->Button(std::max(0, group->ItemIndex())); };
    turnTo(2);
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
    EXPECT_FALSE(form.GoldSpin()->isEnabled());
    Close(form);
}

TEST_F(NpcScreenReader, AfterARollTabReadsTheWholeCharacterSpellsIncluded)
{
    NpcGeneratorWindow form = Open();
    RollByHand(form, 2, 18); // a Wizard of level 18: spells of all nine levels
    const TNpcRecord& npc = run.currentCharacter;
    ASSERT_EQ(form.ClassValue()->text(), QStringLiteral("Wizard"));
    ASSERT_EQ(form.Notebook()->currentIndex(), 0);

    // From ROLL, Tab goes through the character, then on to the page tabs.
    const Widgets values = CharacterValues(form, 9);
    Widgets expected = values;
    expected.push_back(form.PageTabs());
    EXPECT_EQ(WalkTabOrder(int(expected.size())), expected);

    auto n = [](int v) { return QString::number(v); };
    const QStringList heard{
        "Name : " + npc.Name, "Class : Wizard", "Race : " + form.RaceValue()->text(), "Level : 18",
        "HP : " + n(npc.HitPoints), "AC : " + n(npc.ArmorClass), "Gold : " + n(npc.Gold),
        "Sex : " + form.SexValue()->text(), "Align : " + form.AlignmentValue()->text(),
        "Str : " + n(npc.Strength), "Int : " + n(npc.Intelligence), "Wis : " + n(npc.Wisdom),
        "Dex : " + n(npc.Dexterity), "Con : " + n(npc.Constitution), "Chr : " + n(npc.Charisma),
        "THAC0 : " + n(npc.Thac0), "Par, Poison, Death " + n(npc.SaveParalyzation), "Rod, Staff, Wand " + n(npc.SaveRod),
        "Pet. Polymorph " + n(npc.SavePetrification), "Breath " + n(npc.SaveBreath), "Spell " + n(npc.SaveSpell),
        "1st : 5", "2nd : 5", "3rd : 5", "4th : 5", "5th : 5", "6th : 3", "7th : 3", "8th : 2", "9th : 1"};
    ASSERT_EQ(qsizetype(values.size()), heard.size());
    for (size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(heard[qsizetype(i)].toStdString());
        values[i]->setFocus(Qt::TabFocusReason);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(values[i]);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->text(QAccessible::Name), heard[qsizetype(i)]);
        EXPECT_TRUE(iface->state().focused);
        EXPECT_TRUE(iface->state().focusable);
        // Said once: the caption that labels it, which its name holds, has no name.
        for (const auto& [label, relation] : iface->relations(QAccessible::Label))
            EXPECT_EQ(label->text(QAccessible::Name), QString());
    }

    // A Fighter has no spells: Tab leaves the hidden panel out.
    RollByHand(form, 1, 3);
    form.RollButton()->setFocus(Qt::TabFocusReason);
    expected = CharacterValues(form);
    expected.push_back(form.PageTabs());
    EXPECT_EQ(WalkTabOrder(int(expected.size())), expected);
    Close(form);
}

// Ctrl+Tab, Ctrl+Page Down and back turn the pages from any control of the window. The
// focus on a page left goes to the new page's first stop (or, on a page with none, to the
// page tabs); focus elsewhere stays, and the new page is said.
TEST_F(NpcScreenReader, CtrlTabAndCtrlPageKeysTurnThePagesFromAnywhere)
{
    folder.Write(QStringLiteral("QUORL.INI"), "[NPC]\nRANGE.CHECKED=True\n"); // the scroll bars take the focus
    NpcGeneratorWindow form = Open();
    enum Focus { fStays, fNewPage, fPageTabs };
    struct Case {
        const char* what;
        int from;
        std::function<QWidget*()> focus;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int to;
        Focus after;
        QString said; // "" when nothing is announced
    };
    const auto ok = [&] { return static_cast<QWidget*>(form.OkButton()); };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const Case cases[] = {
        {"Ctrl+Tab on OK", 0, ok, Qt::Key_Tab, ctrl, 1, fStays, "AUTO MODES page"},
        {"Ctrl+Page Down on the last page wraps", 4, ok, Qt::Key_PageDown, ctrl, 0, fStays, "MAIN page"},
        {"Ctrl+Shift+Tab on the first page wraps", 0, ok, Qt::Key_Backtab, ctrlShift, 4, fStays, "GOLD/SEX/NAME page"},
        {"Ctrl+Page Up in a spin field", 3, [&] { return form.LevelSpin(); }, Qt::Key_PageUp, ctrl, 2, fNewPage, ""},
        {"Ctrl+Page Down in a spin field", 2, [&] { return form.HitPointsSpin(); }, Qt::Key_PageDown, ctrl, 3, fNewPage, ""},
        {"Ctrl+Page Down on a scroll bar", 3, [&] { return form.FromScroll(); }, Qt::Key_PageDown, ctrl, 4, fNewPage, ""},
        {"Ctrl+Tab on a check box", 4, [&] { return form.NameAuto(); }, Qt::Key_Tab, ctrl, 0, fNewPage, ""},
        {"Ctrl+Tab from a value to a page without stops", 0, [&] { return form.NameValue(); }, Qt::Key_Tab, ctrl, 1,
         fPageTabs, ""},
        {"Ctrl+Page Up on the page tabs", 2, [&] { return form.PageTabs(); }, Qt::Key_PageUp, ctrl, 1, fPageTabs, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form.PageTabs()->setCurrentIndex(c.from);
        QWidget* start = c.focus();
        start->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), start);
        const int level = form.LevelSpin()->Value();
        const int hitPoints = form.HitPointsSpin()->Value();
        const int fromPosition = form.FromScroll()->Position();
        const bool nameAuto = form.NameAuto()->isChecked();
        HeardAnnouncements heard;
        QTest::keyClick(start, c.key, c.modifiers);
        EXPECT_EQ(form.Notebook()->currentIndex(), c.to);
        EXPECT_EQ(form.PageTabs()->currentIndex(), c.to);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        if (c.after == fStays) {
            EXPECT_EQ(focus, start);
        }
        if (c.after == fPageTabs) {
            EXPECT_EQ(focus, form.PageTabs());
        }
        if (c.after == fNewPage) {
            EXPECT_TRUE(form.Notebook()->widget(c.to)->isAncestorOf(focus)) << focus->objectName().toStdString();
            EXPECT_TRUE(focus->focusPolicy() & Qt::TabFocus);
        }
        EXPECT_EQ(heard.Texts(), c.said.isEmpty() ? std::vector<QString>{} : std::vector<QString>{c.said});
        // The key turns the page and nothing else.
        EXPECT_EQ(form.LevelSpin()->Value(), level);
        EXPECT_EQ(form.HitPointsSpin()->Value(), hitPoints);
        EXPECT_EQ(form.FromScroll()->Position(), fromPosition);
        EXPECT_EQ(form.NameAuto()->isChecked(), nameAuto);
    }
    Close(form);
}

// What a roll changes is told as it is shown: the spell panel of a Wizard rolled by hand
// after a Fighter, and each value's new reading; the 8th and 9th rows of a Cleric and
// the panel of a Fighter are told hidden.
TEST_F(NpcScreenReader, ARollTellsWhatAppearsDisappearsAndChanges)
{
    NpcGeneratorWindow form = Open();
    RollByHand(form, 1, 5);
    ASSERT_FALSE(form.SpellPanel()->isVisible());
    std::vector<QString> before;
    const Widgets values = CharacterValues(form, 9);
    for (QWidget* v : values)
        before.push_back(static_cast<QLabel*>(v)->text());

    HeardReadingChanges heard;
    HeardAnnouncements said;
    RollByHand(form, 2, 18);
    ASSERT_TRUE(form.SpellPanel()->isVisible());
    EXPECT_EQ(heard.LastShown(form.SpellPanel()), 1);
    // A screen reader that read the panel while it was hidden meets it as a new object.
    EXPECT_TRUE(heard.Told(QAccessible::ObjectDestroyed, form.SpellPanel()));
    EXPECT_TRUE(heard.Told(QAccessible::ObjectCreated, form.SpellPanel()));
    for (int level = 1; level <= 9; ++level)
        EXPECT_EQ(heard.LastShown(form.SpellCount(level)), 1) << level;
    for (size_t i = 0; i < values.size(); ++i) {
        auto* value = static_cast<TValueLabel*>(values[i]);
        SCOPED_TRACE(value->ReadAs().toStdString());
        const std::vector<QString> names = heard.NamesTold(value);
        if (value->text() == before[i]) {
            EXPECT_TRUE(names.empty());
        } else {
            EXPECT_EQ(names, std::vector<QString>{value->ReadAs()});
        }
    }
    // The roll's own announcement, after the pages turned on the way.
    ASSERT_FALSE(said.All().empty());
    EXPECT_EQ(said.All().back().window, form.Window()->windowTitle());
    EXPECT_EQ(said.All().back().text, CharacterSummary(run.currentCharacter));
    heard.Clear();
    RollByHand(form, 3, 18); // a Cleric: seven levels of spells
    for (QLabel* row : {form.EighthLevelCaption(), form.SpellCount(8), form.NinthLevelCaption(), form.SpellCount(9)})
        EXPECT_EQ(heard.LastShown(row), -1) << row->objectName().toStdString();
    EXPECT_EQ(heard.LastShown(form.SpellPanel()), 0); // it stays
    heard.Clear();
    RollByHand(form, 1, 5);
    EXPECT_EQ(heard.LastShown(form.SpellPanel()), -1);
    Close(form);
}

// No noise: the frames, panels, separators and the stack of pages are layout only (no
// "frame", no "layered pane"), the window has no description, and each caption read with
// its value is hidden and has no name of its own (a screen reader would take a nameless
// caption of three words for a description of the window, or say it twice with a value).
TEST_F(NpcScreenReader, FramesAndTheStackOfPagesReadAsLayoutOnly)
{
    NpcGeneratorWindow form = Open();
    EXPECT_EQ(ReadAccessible(form.Window()).description, QString());
    EXPECT_EQ(ReadAccessible(form.Notebook()).role, QAccessible::Client);
    EXPECT_EQ(ReadAccessible(form.Notebook()).name, QString());
    int frames = 0;
    for (QFrame* frame : form.Window()->findChildren<QFrame*>()) {
        if (frame->metaObject() != &QFrame::staticMetaObject)
            continue; // a label, a field: read as what it is
        ++frames;
        SCOPED_TRACE(frame->objectName().toStdString());
        const AccessibleReading r = ReadAccessible(frame);
        EXPECT_EQ(r.role, QAccessible::Client);
        EXPECT_EQ(r.name, QString());
        EXPECT_EQ(r.description, QString());
    }
    EXPECT_GE(frames, 5); // the notebook's frame, the MAIN page's two panels and rule, the empty page's panel
    for (QLabel* caption : form.Window()->findChildren<QLabel*>()) {
        if (qobject_cast<TValueLabel*>(caption->buddy())) {
            EXPECT_TRUE(QAccessible::queryAccessibleInterface(caption)->state().invisible)
                << caption->text().toStdString();
            EXPECT_EQ(ReadAccessible(caption).name, QString()) << caption->text().toStdString();
        }
    }
    Close(form);
}

} // namespace
