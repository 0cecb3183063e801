/*
 * Runs the generator window from stored settings to a rolled and printed character. The
 * constructor builds the controls, binds them and fills the mode table; FormActivate then loads
 * settings_ from the ini file into the controls and the mode flags, and FormClose writes them
 * back. ROLL gathers the controls into a TNpcSetup, has RollCharacter fill the record shared
 * through run_, and shows that record on the first page. PRINT works from a copy taken at the
 * click. While restoring_ is set, the change handlers neither correct a value nor beep.
 */
#include "npc/ui/npc_form.h"

#include "npc/character.h"
#include "npc/rules.h"
#include "npc/ui/bevel_caption.h"
#include "npc/ui/character_sheet.h"
#include "npc/ui/npc_form_parts.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/ui/accessible.h"
#include "platform/ui/handler.h"
#include "platform/ui/look.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/reading_changes.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/spin_edit.h"
#include "print/ui/printer.h"
#include "run/run_state.h"
#include "settings/ini_editor.h"
#include "settings/settings_table.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <algorithm>

using namespace NpcParts;

namespace {

const QString kSection = QStringLiteral("NPC");

// A user's value sits on aqua in an enabled field; the computer's on grey in a disabled one.
void SetManual(QWidget* field, bool manual)
{
    // The enabled state is more than looks: the reset handlers for hit points, armor class and
    // gold test it before they write to a field.
    field->setEnabled(manual);
    SetFieldColor(field, manual ? kAqua : kGrey);
}

QString Number(int value) { return QString::number(value); }

QWidget* SunkenFrame(QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    ReadAsLayout(frame);
    return frame;
}
QWidget* Notebook(QWidget* parent)
{
    // The page tabs say which page shows; the stack of pages itself is only layout.
    auto* notebook = new QStackedWidget(parent);
    ReadAsLayout(notebook);
    return notebook;
}
QWidget* PageTabs(QWidget* parent)
{
    auto* tabs = new QTabBar(parent);
    // The tabs sit below the notebook, so they are shaped to hang from its lower edge.
    tabs->setShape(QTabBar::RoundedSouth);
    return tabs;
}

} // namespace

// settings_ is the last member declared, so run_ is already bound when MakeSettings takes
// references to its mode flags. Moving settings_ above run_ in the class would break that.
TNPC_FORM::TNPC_FORM(QWidget* owner, TIniEditor& ini, TRunState& run)
    : TForm(owner), ini_(ini), run_(run), settings_(MakeSettings())
{
    setObjectName(QStringLiteral("NPC_FORM"));
    setWindowTitle(QStringLiteral("Quorl : NPC Generator"));
    resize(644, 493);
    setFont(WindowFont());
    SetTextColor(this, Qt::black);

    NPC_POS = KeepPlacement(QStringLiteral("NPC_FORM"));

    // The controls must exist before anything else here: the binding steps and the tab order use
    // the pointers that BuildControls sets. BindModes also fills modeBoxes_, which FormActivate
    // goes through later.
    BuildControls();
    BindControls();
    BindModes();
    SetTabOrder();
    BindPageKeys();
    NameControls();

    PRINT_COMP.OnPrint = [this](TReportPrinter& printer) { PRINT_COMPPrint(printer); };
}

// The notebook has to be made before the page entries, because each page builder adds its page to
// NPC_NOTEBOOK through AddPage. MAIN must stay the first page: ROLL and FormActivate both go to it
// by index 0.
void TNPC_FORM::BuildControls()
{
    // The notebook's pages in their order; each page's own table is in its own file.
    MakeControls(this, {
        {ckOwn, KEPT(NotebookFrame), {6, 6, 526, 446}, "", "", {}, {}, SunkenFrame},
        In(NotebookFrame, {ckOwn, KEPT(NPC_NOTEBOOK), {3, 3, 520, 440}, "", "", {}, {}, Notebook}),
        {ckOwn, {}, {}, "", "", {}, {}, [this](QWidget*) { return BuildMainPage(); }},
        {ckOwn, {}, {}, "", "", {}, {}, [this](QWidget*) { return BuildAutoModesPage(); }},
        {ckOwn, {}, {}, "", "", {}, {}, [this](QWidget*) { return BuildClassPage(); }},
        {ckOwn, {}, {}, "", "", {}, {}, [this](QWidget*) { return BuildRacePage(); }},
        {ckOwn, {}, {}, "", "", {}, {}, [this](QWidget*) { return BuildGoldPage(); }},
        {ckOwn, KEPT(NPC_TABS), {6, 452, 526, 28}, "", "SELECT ATTRIBUTES OF PC/NPC", {}, {}, PageTabs},
        {ckButton, KEPT(OKBtn), {542, 12, 94, 44}, "OK", "RETURN TO QUORL MAIN WINDOW"},
        {ckButton, KEPT(PRTSETUP_BTN), {542, 190, 94, 36}, "SETUP", "SETUP PRINTER"},
        {ckButton, KEPT(PRINT_BTN), {542, 234, 94, 36}, "PRINT", "PRINT NPC SHEET"},
        {ckButton, KEPT(ROLL_BTN), {542, 396, 94, 52}, "ROLL", "ROLL NPC WITH CURRENT SETUP"},
    });

    NPC_TABS->setFont(PixelFont(QStringLiteral("MS Sans Serif"), 11, true));
    // Five page names side by side under the notebook: tight tabs, so all of them show.
    NPC_TABS->setStyleSheet(QStringLiteral("QTabBar::tab { color: red; padding: 5px 9px; }"));
    NPC_TABS->setUsesScrollButtons(false);
    NPC_TABS->setDrawBase(false);
    NPC_TABS->setExpanding(false);
    ReadAsPageTabs(NPC_TABS);

    // In a dialog a push button takes over Enter when it gets the focus, unless auto-default is
    // off. Turning it off for these four leaves Enter with OK, which is made the default below.
    for (QPushButton* b : {OKBtn, PRTSETUP_BTN, PRINT_BTN, ROLL_BTN})
        b->setAutoDefault(false);
    OKBtn->setIcon(OkGlyph());
    OKBtn->setDefault(true);
    for (QPushButton* b : {PRTSETUP_BTN, PRINT_BTN}) {
        b->setFont(PixelFont(QStringLiteral("Arial"), 12, true));
        SetTextColor(b, Qt::black);
    }
    ROLL_BTN->setFont(PixelFont(QStringLiteral("Arial"), 16, true));
}

// Pages are numbered in the order of the calls. FormActivate makes one tab per page in the same
// order, so a tab's index is also its page's index, which NPC_TABSClick relies on.
QWidget* TNPC_FORM::AddPage(const QString& name)
{
    auto* page = new QWidget(NPC_NOTEBOOK);
    page->setWindowTitle(name); // the notebook's page name, which the tab set shows
    MakeBanner(page, kBannerRect);
    NPC_NOTEBOOK->addWidget(page);
    return page;
}

// Builds a page of a banner and a raised panel, with no input control of its own. TurnPage gives
// the focus to the page tabs for a page like this.
QWidget* TNPC_FORM::BuildAutoModesPage()
{
    QWidget* page = AddPage(QStringLiteral("AUTO MODES"));
    MakeControls(page, {{ckOwn, {}, {8, 58, 504, 374}, "", "", {}, {}, [](QWidget* p) {
                              // RaisedPanel returns a builder, not a panel, so it is called on the
                              // parent first and the panel it makes is then marked as layout.
                              QWidget* panel = RaisedPanel()(p);
                              ReadAsLayout(panel);
                              return panel;
                          }}});
    return page;
}

// The mode check boxes are not connected here but in BindModes, from their table. The race, class,
// sex and alignment groups need no handler, because ROLL reads their choice when it is clicked.
void TNPC_FORM::BindControls()
{
    Bind(NPC_TABS, &QTabBar::currentChanged, this, &TNPC_FORM::NPC_TABSClick);
    Bind(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    Bind(PRTSETUP_BTN, &QPushButton::clicked, this, &TNPC_FORM::PRTSETUP_BTNClick);
    Bind(PRINT_BTN, &QPushButton::clicked, this, &TNPC_FORM::PRINT_BTNClick);
    // The button owns the watch. The double-click event comes with the second press, before the
    // clicked signal of its release, so PRINT_BTNClick finds the flag already set.
    PRINT_BTN->installEventFilter(new TDoubleClickWatch(&printDoubleClicked_, PRINT_BTN));
    Bind(ROLL_BTN, &QPushButton::clicked, this, &TNPC_FORM::ROLL_BTNClick);
    Bind(RESETHP_BTN, &QPushButton::clicked, this, &TNPC_FORM::RESETHP_BTNClick);
    Bind(RESETAC_BTN, &QPushButton::clicked, this, &TNPC_FORM::RESETAC_BTNClick);
    Bind(RESET_BTN, &QPushButton::clicked, this, &TNPC_FORM::RESET_BTNClick);
    Bind(FROM_SCROLL, &TScrollBar::Changed, this, &TNPC_FORM::FROM_SCROLLChange);
    Bind(TO_SCROLL, &TScrollBar::Changed, this, &TNPC_FORM::TO_SCROLLChange);
    Bind(RESETGP_BTN, &QPushButton::clicked, this, &TNPC_FORM::RESETGP_BTNClick);
    Bind(RESETNAME_BTN, &QPushButton::clicked, this, &TNPC_FORM::RESETNAME_BTNClick);
    Bind(GP_BOX, &TRadioGroup::Changed, this, &TNPC_FORM::GP_BOXClick);
}

void TNPC_FORM::SetTabOrder()
{
    // The controls of the page shown (Tab passes over the hidden pages; on the MAIN
    // page each value of the character, read with its caption), the tab set
    // whose arrow keys turn the pages, then the buttons on the right.
    std::vector<QWidget*> order{NAME_LBL,  CLASS_LBL, RACE_LBL, LEVEL_LBL, HP_LBL,  AC_LBL,  GOLD_LBL, SEX_LBL,
                                ALIGN_LBL, STR_LBL,   INT_LBL,  WIS_LBL,   DEX_LBL, CON_LBL, CHR_LBL,  THACO_LBL,
                                PAR_LBL,   ROD_LBL,   PET_LBL,  BRE_LBL,   SPL_LBL};
    // The array starts out with null pointers, so this must not run before the MAIN page is built.
    order.insert(order.end(), spellCounts_.begin(), spellCounts_.end());
    auto add = [&order](std::initializer_list<QWidget*> widgets) { order.insert(order.end(), widgets); };
    // A group is not one stop in the chain: its buttons are added one by one, in item order.
    auto addGroup = [&order](const TRadioGroup* group) {
        for (int i = 0; i < group->Count(); ++i)
            order.push_back(group->Button(i));
    };
    addGroup(CLASS_BOX);
    add({CLASSAUTO_CHK, HITPOINT_SPIN, RESETHP_BTN, HPAUTO_CHK, ARMOR_SPIN, RESETAC_BTN, ACAUTO_CHK});
    addGroup(RACE_BOX);
    add({RACEAUTO_CHK});
    addGroup(ALIGN_BOX);
    add({ALIGNAUTO_CHK, LEVEL_SPIN, RESET_BTN, LEVELAUTO_CHK, FROM_SCROLL, FROM_BOX, TO_SCROLL, TO_BOX, RANGE_CHK});
    add({GOLD_BOX, RESETGP_BTN, GOLDAUTO_CHK});
    addGroup(GP_BOX);
    addGroup(SEX_BOX);
    add({SEXAUTO_CHK, NAME_BOX, RESETNAME_BTN, NAMEAUTO_CHK});
    add({NPC_TABS, OKBtn, PRTSETUP_BTN, PRINT_BTN, ROLL_BTN});
    ChainTabOrder(order);
}

void TNPC_FORM::NameControls()
{
    // Each control carries its design name, as a form made in a designer does.
    const std::pair<QWidget*, const char*> named[] = {
        {NAME_LBL, "NAME_LBL"}, {CLASS_LBL, "CLASS_LBL"}, {RACE_LBL, "RACE_LBL"},
        {LEVEL_LBL, "LEVEL_LBL"}, {HP_LBL, "HP_LBL"}, {AC_LBL, "AC_LBL"},
        {GOLD_LBL, "GOLD_LBL"}, {SEX_LBL, "SEX_LBL"}, {ALIGN_LBL, "ALIGN_LBL"},
        {STR_LBL, "STR_LBL"}, {INT_LBL, "INT_LBL"}, {WIS_LBL, "WIS_LBL"}, {DEX_LBL, "DEX_LBL"},
        {CON_LBL, "CON_LBL"}, {CHR_LBL, "CHR_LBL"}, {THACO_LBL, "THACO_LBL"},
        {PAR_LBL, "PAR_LBL"}, {ROD_LBL, "ROD_LBL"}, {PET_LBL, "PET_LBL"}, {BRE_LBL, "BRE_LBL"},
        {SPL_LBL, "SPL_LBL"}, {X1_LBL, "X1_LBL"}, {X2_LBL, "X2_LBL"}, {X3_LBL, "X3_LBL"},
        {X4_LBL, "X4_LBL"}, {X5_LBL, "X5_LBL"}, {X6_LBL, "X6_LBL"}, {X7_LBL, "X7_LBL"},
        {X8_LBL, "X8_LBL"}, {X9_LBL, "X9_LBL"}, {Y8_LBL, "Y8_LBL"}, {Y9_LBL, "Y9_LBL"}
    };
    for (const auto& [control, name] : named)
        control->setObjectName(QLatin1String(name));
}

// --- life cycle ------------------------------------------------------------------

void TNPC_FORM::FormShow()
{
    // Puts the focus on OK instead of the first value label, which heads the tab chain.
    OKBtn->setFocus();
}

// Brings the window up in a fixed order: clear and show the character, read the settings, rebuild
// the tabs, then apply the modes. The modes come after the reading because the stored flags arrive
// with it.
void TNPC_FORM::FormActivate()
{
    TNpcRecord& npc = run_.currentCharacter;
    // Only the name and the six abilities are cleared in the shared record. Class, race, level and
    // the rest stay as they were and are shown by ShowCharacter below, which leaves the name and
    // the spell counts to this method.
    npc.Name = QStringLiteral("none");
    SetShownText(NAME_LBL, npc.Name);
    npc.Strength = npc.Intelligence = npc.Wisdom = npc.Dexterity = npc.Constitution = npc.Charisma = 0;
    for (QLabel* x : spellCounts_)
        SetShownText(x, QStringLiteral("0"));

    ShowCharacter();

    // A value that does not fit its control's 16 bits is reported once everything is
    // set up, so that one bad entry does not leave the window half restored.
    bool fits = false;
    {
        // The range's ends are restored one after the other. With To still at 3, a stored range of
        // 5 to 9 would have its From judged against the old 3; with the flag set, the handler only
        // updates the text box.
        restoring_ = true;
        // The guard clears the flag on every way out of the block, also when reading throws;
        // otherwise the handlers would stay muted.
        const auto done = qScopeGuard([this] { restoring_ = false; });
        fits = settings_.Read(ini_);
        // The window never lets the range's ends meet; only an edited file can.
        FROM_SCROLL->SetPosition(StoredFrom(FROM_SCROLL->Position(), TO_SCROLL->Position()));
    }

    {
        // Removing and adding tabs changes the current index, and each change would turn the
        // notebook's page. The signals are held back until the set is complete. The old tabs go
        // first, so a second activation does not double them.
        const QSignalBlocker block(NPC_TABS);
        while (NPC_TABS->count() > 0)
            NPC_TABS->removeTab(0);
        for (int i = 0; i < NPC_NOTEBOOK->count(); ++i)
            NPC_TABS->addTab(NPC_NOTEBOOK->widget(i)->windowTitle());
        NPC_TABS->setCurrentIndex(0);
    }
    // The blocked signal did not reach the notebook, so the page is brought into line by hand.
    NPC_TABSClick();

    // The texts are set outright, so they are right even if a bar was already at its stored
    // position and reported no change.
    TO_BOX->setText(Number(TO_SCROLL->Position()));
    FROM_BOX->setText(Number(FROM_SCROLL->Position()));

    // A copy taken after the reading, so it holds the stored flags while ModeClick writes to
    // run_.npcModes in the loop.
    const TNpcModes modes = run_.npcModes;
    for (const TModeBox& m : modeBoxes_) {
        {
            const QSignalBlocker block(m.box);
            m.box->setChecked(modes.*m.flag);
        }
        // Called directly because a check box sends no toggled signal when its state stays the
        // same. A box that was already unchecked would otherwise leave its controls without their
        // enabled state and color.
        ModeClick(m);
    }

    if (!fits)
        throw RangeError();
}

// Stores the controls' values and the mode flags; the rolled character is not among the entries.
void TNPC_FORM::FormClose() { settings_.Write(ini_); }

TSettingsTable TNPC_FORM::MakeSettings()
{
    // Made before the controls: an entry refers to a control's member, not to the control.
    TNpcModes& m = run_.npcModes;
    // The lambdas keep a reference to the pointer itself, which is still unset at this time and is
    // followed only when an entry is read or written. Pass a member of the form, never a local
    // pointer, which would be gone by then.
    auto group = [](TRadioGroup* const& box) {
        return std::pair{[&box] { return box->ItemIndex(); }, [&box](int16_t v) { box->SetItemIndex(v); }};
    };
    auto spin = [](TSpinEdit* const& field) {
        return std::pair{[&field] { return field->Value(); }, [&field](int32_t v) { field->SetValue(v); }};
    };
    // These entries go straight to the flags in run_.npcModes and not to the check boxes, which is
    // why FormActivate sets the boxes afterwards.
    auto flag = [](bool& on) { return std::pair{[&on] { return on; }, [&on](bool v) { on = v; }}; };
    TSettingsTable t(kSection);
    auto add16 = [&t](const char* key, int16_t design, auto io) { t.Int16Clamped(key, design, io.first, io.second); };
    auto add32 = [&t](const char* key, int32_t design, auto io) { t.Int(key, design, io.first, io.second); };
    auto addBool = [&t](const char* key, auto io) { t.Bool(key, false, io.first, io.second); };

    const TNpcSetup design = DesignNpcSetup();
    add16("RACE.SET", int16_t(design.RaceItem), group(RACE_BOX));
    add16("CLASS.SET", int16_t(design.ClassItem), group(CLASS_BOX));
    add16("SEX.SET", int16_t(design.SexItem), group(SEX_BOX));
    add16("GP.INCREMENT.SET", 1, group(GP_BOX));
    add32("GOLD.SET", design.Gold, spin(GOLD_BOX));
    // The arrow step has an entry of its own beside the chosen item of GP_BOX. GP_BOXClick does
    // nothing during a restore, so the step comes from here and not from the group.
    t.Int("INCREMENT.SET", kDesignIncrement, [this] { return GOLD_BOX->Increment(); },
          [this](int32_t v) { GOLD_BOX->SetIncrement(v); });
    add32("LEVEL.SET", kDesignLevel, spin(LEVEL_SPIN));
    add32("HIT.POINTS", kDesignHitPoints, spin(HITPOINT_SPIN));
    add32("ARMOR.CLASS", kDesignArmorClass, spin(ARMOR_SPIN));
    add16("ALIGNMENT", int16_t(design.AlignmentItem), group(ALIGN_BOX));
    t.Int16Clamped("FROM.SCROLL", kDesignFrom, [this] { return FROM_SCROLL->Position(); },
                   [this](int16_t v) { FROM_SCROLL->SetPosition(v); });
    t.Int16Clamped("TO.SCROLL", kDesignTo, [this] { return TO_SCROLL->Position(); },
                   [this](int16_t v) { TO_SCROLL->SetPosition(v); });
    addBool("RACE.AUTO.CHECKED", flag(m.RaceAuto));
    addBool("CLASS.AUTO.CHECKED", flag(m.ClassAuto));
    addBool("HP.AUTO.CHECKED", flag(m.HpAuto));
    addBool("AC.AUTO.CHECKED", flag(m.AcAuto));
    addBool("LEVEL.AUTO.CHECKED", flag(m.LevelAuto));
    addBool("SEX.AUTO.CHECKED", flag(m.SexAuto));
    addBool("GOLD.AUTO.CHECKED", flag(m.GoldAuto));
    addBool("ALIGN.AUTO.CHECKED", flag(m.AlignAuto));
    addBool("RANGE.CHECKED", flag(m.RangeOn));
    addBool("NAME.AUTO.CHECKED", flag(m.NameAuto));
    return t;
}

// --- the MAIN page ---------------------------------------------------------------

void TNPC_FORM::ShowCharacter()
{
    const TNpcRecord& npc = run_.currentCharacter;
    // Class, race, sex and alignment are used directly as indexes into the name tables, so the
    // record must hold valid values for them.
    SetShownText(CLASS_LBL, ClassNames[npc.CharClass]);
    SetShownText(RACE_LBL, RaceNames[npc.Race]);
    SetShownText(LEVEL_LBL, Number(npc.Level));
    SetShownText(HP_LBL, Number(npc.HitPoints));
    SetShownText(AC_LBL, Number(npc.ArmorClass));
    SetShownText(GOLD_LBL, Number(npc.Gold));
    SetShownText(SEX_LBL, SexNames[npc.Sex]);
    SetShownText(ALIGN_LBL, AlignmentNames[npc.Alignment]);
    SetShownText(STR_LBL, Number(npc.Strength));
    SetShownText(INT_LBL, Number(npc.Intelligence));
    SetShownText(WIS_LBL, Number(npc.Wisdom));
    SetShownText(DEX_LBL, Number(npc.Dexterity));
    SetShownText(CON_LBL, Number(npc.Constitution));
    SetShownText(CHR_LBL, Number(npc.Charisma));
    SetShownText(THACO_LBL, Number(npc.Thac0));
    SetShownText(PAR_LBL, Number(npc.SaveParalyzation));
    SetShownText(ROD_LBL, Number(npc.SaveRod));
    SetShownText(PET_LBL, Number(npc.SavePetrification));
    SetShownText(BRE_LBL, Number(npc.SaveBreath));
    SetShownText(SPL_LBL, Number(npc.SaveSpell));
    // A class with no spell levels hides the whole panel, so its old counts need no clearing.
    SetShown(SPELL_PANEL, SpellLevelsShown(npc.CharClass) > 0);
}

void TNPC_FORM::SetSpellCounts(int upTo)
{
    const TNpcRecord& npc = run_.currentCharacter;
    // Levels count from 1 and slots from 0: level 3 shows SpellSlots[2]. Labels above upTo keep
    // their old text, and upTo must not pass 9, where SpellCount would throw.
    for (int level = 1; level <= upTo; ++level)
        SetShownText(SpellCount(level), Number(npc.SpellSlots[size_t(level - 1)]));
}

void TNPC_FORM::BindPageKeys()
{
    // As in every tabbed window of the desktop, from any control of the window.
    const std::pair<QKeySequence, int> keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1},
    };
    // Qt reports Tab with Shift held as Key_Backtab, hence that key in the backward entry.
    for (const auto& [key, step] : keys) {
        auto* shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WindowShortcut);
        // The step is copied under its own name because a structured binding cannot be captured
        // directly before C++20.
        Bind(shortcut, &QShortcut::activated, this, [this, step = step] { TurnPage(step); });
    }
}

void TNPC_FORM::TurnPage(int step)
{
    const int count = NPC_TABS->count();
    if (count == 0)
        return;
    // Wraps round at both ends. With 5 pages, a step of -1 from page 0 gives (0 - 1 + 5) % 5 = 4,
    // and +1 from page 4 gives 10 % 5 = 0. Adding count keeps the remainder from going negative;
    // max covers the -1 of a tab set with no current tab.
    NPC_TABS->setCurrentIndex((std::max(0, NPC_TABS->currentIndex()) + step + count) % count);
    // The focus that was on the page left goes to the new page's first control; a page
    // without one hands it to the page tabs. Where the focus stays, the page is said.
    QWidget* focus = QApplication::focusWidget();
    // The index change above has already turned the page. If QStackedWidget finds no control there
    // to focus, it gives the focus to the page widget itself, which does not accept Tab; this test
    // catches that case.
    if (focus && NPC_NOTEBOOK->isAncestorOf(focus) && !(focus->focusPolicy() & Qt::TabFocus))
        NPC_TABS->setFocus(Qt::TabFocusReason);
    else if (!focus || !(NPC_NOTEBOOK->isAncestorOf(focus) || focus == NPC_TABS))
        AnnounceResult(this, NPC_TABS->tabText(NPC_TABS->currentIndex()) + QStringLiteral(" page"));
}

// An empty tab set has the index -1, which is taken as page 0.
void TNPC_FORM::NPC_TABSClick() { NPC_NOTEBOOK->setCurrentIndex(std::max(0, NPC_TABS->currentIndex())); }

void TNPC_FORM::ROLL_BTNClick()
{
    NPC_TABS->setCurrentIndex(0);
    NPC_NOTEBOOK->setCurrentIndex(0);

    const TNpcModes& m = run_.npcModes;
    // Limits the value handed to the roll without changing the field: with limits of 1 to 20, a 25
    // would count as 20.
    auto value = [](const TSpinEdit* spin) { return std::clamp(spin->Value(), spin->MinValue(), spin->MaxValue()); };
    TNpcSetup setup;
    setup.RaceItem = RACE_BOX->ItemIndex();
    setup.ClassItem = CLASS_BOX->ItemIndex();
    setup.SexItem = SEX_BOX->ItemIndex();
    setup.AlignmentItem = ALIGN_BOX->ItemIndex();
    setup.Level = value(LEVEL_SPIN);
    setup.HitPoints = value(HITPOINT_SPIN);
    setup.ArmorClass = value(ARMOR_SPIN);
    setup.Gold = value(GOLD_BOX);
    setup.FromLevel = FROM_SCROLL->Position();
    setup.ToLevel = TO_SCROLL->Position();
    setup.Name = NAME_BOX->text();

    // All settings are handed over, also those whose mode is automatic; the modes go with them to
    // ChoicesFor. The result replaces the shared record, which the window shows and PRINT copies.
    RollCharacter(ChoicesFor(m, setup), run_.currentCharacter);

    const TNpcRecord& npc = run_.currentCharacter;
    // The captions and counts of levels 8 and 9 come and go with the class: 7 levels hide both
    // pairs, 8 hide only the ninth. With none, ShowCharacter hides the panel, so nothing is set
    // here.
    if (const int shown = SpellLevelsShown(npc.CharClass); shown > 0) {
        SetSpellCounts(shown);
        for (QLabel* l : {Y8_LBL, X8_LBL})
            SetShown(l, shown >= 8);
        for (QLabel* l : {Y9_LBL, X9_LBL})
            SetShown(l, shown >= 9);
    }
    // The field gets the rolled name although it is disabled, so the name is there to edit once
    // Auto Mode is switched off.
    if (m.NameAuto)
        NAME_BOX->setText(npc.Name);
    SetShownText(NAME_LBL, npc.Name);
    ShowCharacter();
    AnnounceResult(this, CharacterSummary(npc));
}

// --- printing ----------------------------------------------------------------------

TDoubleClickWatch::TDoubleClickWatch(bool* seen, QObject* parent) : QObject(parent), seen_(seen) {}

bool TDoubleClickWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick)
        *seen_ = true;
    // The event is only noted, not consumed, so the button still handles it as a press.
    return QObject::eventFilter(watched, event);
}

void TNPC_FORM::PRINT_BTNClick()
{
    // The second click of a double click is part of the first: one sheet. The platform
    // tells a double click by the times the clicks were made, also when the window was
    // busy in between; the time between the clicks' handling covers the rest.
    const bool doubleClick = printDoubleClicked_
        || (lastPrintClick_.isValid() && lastPrintClick_.elapsed() < QApplication::doubleClickInterval());
    // Cleared whether or not this click prints, so the mark of one double click cannot swallow a
    // later click.
    printDoubleClicked_ = false;
    if (doubleClick)
        return;
    // Only a click that prints restarts the clock. With an interval of 400 ms and clicks at 0, 300
    // and 500 ms, the second is dropped, and the third is measured from 0 and prints, unless it is
    // marked as a double click itself.
    lastPrintClick_.start();
    // While a job is running, its copy must stay as it is, because PRINT_COMPPrint may still have
    // to draw from it.
    if (!PRINT_COMP.Printing()) {
        printed_ = run_.currentCharacter;
        printedFace_ = run_.printerFontName;
    }
    PRINT_COMP.Execute();
    AnnounceResult(this, QStringLiteral("Character sheet sent to the printer"));
}

void TNPC_FORM::PRTSETUP_BTNClick() { RunPrinterSetup(this); }

void TNPC_FORM::PRINT_COMPPrint(TReportPrinter& printer)
{
    DrawCharacterSheet(printer, printed_, printedFace_);
}

// --- modes ---------------------------------------------------------------------------

void TNPC_FORM::BindModes()
{
    // Checking an auto box hands its values to the program; RANGE_CHK is the other way
    // round and opens the range controls.
    modeBoxes_ = {{
        {RACEAUTO_CHK, &TNpcModes::RaceAuto, [this](bool on) { RACE_BOX->setEnabled(!on); }},
        {CLASSAUTO_CHK, &TNpcModes::ClassAuto, [this](bool on) { CLASS_BOX->setEnabled(!on); }},
        {LEVELAUTO_CHK, &TNpcModes::LevelAuto, [this](bool on) { SetManual(LEVEL_SPIN, !on); }},
        {HPAUTO_CHK, &TNpcModes::HpAuto, [this](bool on) { SetManual(HITPOINT_SPIN, !on); }},
        {ACAUTO_CHK, &TNpcModes::AcAuto, [this](bool on) { SetManual(ARMOR_SPIN, !on); }},
        {SEXAUTO_CHK, &TNpcModes::SexAuto, [this](bool on) { SEX_BOX->setEnabled(!on); }},
        {ALIGNAUTO_CHK, &TNpcModes::AlignAuto, [this](bool on) { ALIGN_BOX->setEnabled(!on); }},
        {GOLDAUTO_CHK, &TNpcModes::GoldAuto,
         [this](bool on) {
             SetManual(GOLD_BOX, !on);
             // The step buttons are useless without the gold field, so they follow its mode.
             GP_BOX->setEnabled(!on);
         }},
        {NAMEAUTO_CHK, &TNpcModes::NameAuto, [this](bool on) { SetManual(NAME_BOX, !on); }},
        {RANGE_CHK, &TNpcModes::RangeOn,
         [this](bool on) {
             // The text boxes only repeat the bars' positions, so they change color with the mode
             // while their enabled state is left alone.
             FROM_SCROLL->setEnabled(on);
             TO_SCROLL->setEnabled(on);
             SetFieldColor(FROM_BOX, on ? kAqua : kGrey);
             SetFieldColor(TO_BOX, on ? kAqua : kGrey);
         }},
    }};
    // Each handler keeps a reference to its element of modeBoxes_. That holds because the array is
    // a member, filled before this loop and not reassigned afterwards.
    for (const TModeBox& m : modeBoxes_)
        Bind(m.box, &QCheckBox::toggled, this, [this, &m] { ModeClick(m); });
}

// The one path for a mode change, used by a user's click and by FormActivate alike: the box
// decides, the flag in the run follows, and then the controls it governs.
void TNPC_FORM::ModeClick(const TModeBox& mode)
{
    const bool on = mode.box->isChecked();
    run_.npcModes.*mode.flag = on;
    mode.show(on);
}

// --- resets ----------------------------------------------------------------------------

void TNPC_FORM::RESETHP_BTNClick()
{
    // A disabled field belongs to the computer, so RESET leaves it alone in Auto Mode. The armor
    // class and gold resets keep the same rule.
    if (HITPOINT_SPIN->isEnabled())
        HITPOINT_SPIN->SetValue(kDesignHitPoints);
}

void TNPC_FORM::RESETAC_BTNClick()
{
    if (ARMOR_SPIN->isEnabled())
        ARMOR_SPIN->SetValue(kDesignArmorClass);
}

void TNPC_FORM::RESETGP_BTNClick()
{
    if (GOLD_BOX->isEnabled())
        GOLD_BOX->SetValue(0);
}

void TNPC_FORM::RESET_BTNClick() { LEVEL_SPIN->SetValue(kDesignLevel); }

void TNPC_FORM::RESETNAME_BTNClick()
{
    // The record loses its name along with the field, so a print made before the next roll copies
    // an empty name.
    run_.currentCharacter.Name.clear();
    NAME_BOX->clear();
}

void TNPC_FORM::GP_BOXClick()
{
    // During a restore the step comes from its own setting. An index below 0 means that no button
    // is chosen, so there is no step to look up.
    if (restoring_ || GP_BOX->ItemIndex() < 0)
        return;
    GOLD_BOX->SetIncrement(GoldIncrementFor(GP_BOX->ItemIndex()));
}

// --- the level range --------------------------------------------------------------------

void TNPC_FORM::FROM_SCROLLChange()
{
    FROM_BOX->setText(Number(FROM_SCROLL->Position()));
    if (restoring_)
        return;
    // Only a position that FromAfterMove changes is written back with a beep; an allowed move
    // passes silently. The bar being moved gives way, and To stays where it is.
    if (const int from = FromAfterMove(FROM_SCROLL->Position(), TO_SCROLL->Position());
        from != FROM_SCROLL->Position()) {
        FROM_SCROLL->SetPosition(from);
        Dialogs::Instance().Beep();
    }
}

void TNPC_FORM::TO_SCROLLChange()
{
    TO_BOX->setText(Number(TO_SCROLL->Position()));
    if (restoring_)
        return;
    // The mirror of the From handler: here To gives way and From stays.
    if (const int to = ToAfterMove(FROM_SCROLL->Position(), TO_SCROLL->Position()); to != TO_SCROLL->Position()) {
        TO_SCROLL->SetPosition(to);
        Dialogs::Instance().Beep();
    }
}
