/*
 * Shows a MonsterRoster in a window and feeds the user's edits back to it. The constructor builds
 * the controls, then binds their signals and chains the tab order, since both need the widgets to
 * exist. A handler passes an edit to the roster first and, where a control must show the result,
 * sets it from what the roster kept, so a clamped figure is the one seen. Activation empties the
 * slots before it reads the settings, and closing writes the settings back. autoMode_ decides
 * whether the generation group or the preset group can be used.
 */
#include "combat/ui/combat_form.h"

#include "combat/ui/combat_art.h"
#include "platform/errors.h"
#include "platform/ui/accessible.h"
#include "platform/ui/handler.h"
#include "platform/ui/control_table.h"
#include "platform/ui/look.h"
#include "platform/ui/radio_group.h"
#include "settings/ini_editor.h"
#include "settings/settings_table.h"

#include <QAccessible>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cstdlib>

namespace {

const QString kSection = QStringLiteral("COMBAT");

// The grid: five columns of five, "A".."E" down the first column.
constexpr int kColumnX[] = {31, 136, 237, 340, 442};
// Rows are 29 pixels apart, which leaves 3 between slots 26 high. The columns are not evenly
// spaced, so both are tables rather than a formula.
constexpr int kRowY[] = {87, 116, 145, 174, 203};
constexpr int kSlotW = 62, kSlotH = 26;
// Serves twice: as the hint of each slot's row and, while slotHintDue_ is set, as part of the
// slot's spoken description.
constexpr const char* kSlotHint = "SET HITPOINS OR USE SPINNER TO REMOVE HITS PLAYERS MAKE AGAINST MONSTER";

const QColor kDownText(0, 150, 150);

QString SansSerif() { return QStringLiteral("MS Sans Serif"); }

// Keeps the order of kMultiplierItems, because the chosen button's index is handed to
// SetMultiplier as it is.
QStringList MultiplierItems()
{
    QStringList items;
    for (const char* item : MonsterRoster::kMultiplierItems)
        items << QString::fromLatin1(item);
    return items;
}

// Only the digits: the arrows keep their colour, so that a faded slot does not look disabled.
void SetValueColor(QWidget* widget, const QColor& color) { SetPaletteColor(widget, QPalette::Text, color); }

// Fills a column from top to bottom before the next one. Slot 7, "G": 6 / 5 = 1 gives x 136 and 6
// % 5 = 1 gives y 116; its letter then starts at x 118 and ends 3 pixels short of the slot.
QRect SlotRect(int k) { return QRect(kColumnX[(k - 1) / 5], kRowY[(k - 1) % 5], kSlotW, kSlotH); }
// Just left of its slot.
QRect LetterRect(int k) { return QRect(SlotRect(k).x() - 18, SlotRect(k).y(), 15, kSlotH); }

} // namespace

TMonsterSlotEdit::TMonsterSlotEdit(int tag, QWidget* parent) : TSpinEdit(parent), tag_(tag)
{
    setObjectName(QStringLiteral("M") + MonsterRoster::SlotLetter(tag));
}

// The base method is not called, so the number does not change here. The sign of steps is the
// direction and its size the count; SlotStepped moves the roster and then shows the result.
void TMonsterSlotEdit::stepBy(int steps) { emit StepRequested(steps); }

// An unchanged description raises no event, so MarkSlot can call this at every keystroke. A
// changed one is told at once only if the slot is without the focus; otherwise readingUntold_
// keeps it for TellReading.
void TMonsterSlotEdit::SetReading(const QString& description)
{
    if (description == reading_)
        return;
    reading_ = description;
    readingUntold_ = true;
    if (!holdsFocus_)
        TellReading();
}

// A reader that keeps what it was told learns the new description.
void TMonsterSlotEdit::TellReading()
{
    // Checked again because the queued call from focusOutEvent may arrive after the slot has the
    // focus back. The flag then stays set, and the next loss of focus tries once more.
    if (!readingUntold_ || holdsFocus_)
        return;
    readingUntold_ = false;
    QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
    Announce(changed);
}

void TMonsterSlotEdit::focusInEvent(QFocusEvent* event)
{
    // Set before the base class handles the event, so that a description changed during that
    // handling already waits.
    holdsFocus_ = true;
    TSpinEdit::focusInEvent(event);
}

void TMonsterSlotEdit::focusOutEvent(QFocusEvent* event)
{
    // The base class goes first, while holdsFocus_ is still true: a description changed during its
    // handling is kept back rather than told in the middle of the move.
    TSpinEdit::focusOutEvent(event);
    holdsFocus_ = false;
    // After the new focus has been told.
    QMetaObject::invokeMethod(this, &TMonsterSlotEdit::TellReading, Qt::QueuedConnection);
}

// settings_ is the last member declared, so it is initialised after the control pointers and the
// roster its entries refer to. The entries must not be run before BuildControls has filled those
// pointers.
TCOMBAT_FORM::TCOMBAT_FORM(QWidget* owner, TIniEditor& ini) : TForm(owner), ini_(ini), settings_(MakeSettings())
{
    setObjectName(QStringLiteral("COMBAT_FORM"));
    setWindowTitle(QStringLiteral("Quorl : Combat"));
    setFont(PixelFont(SansSerif(), 11, true));
    resize(533, 387);
    COMBAT_POS = KeepPlacement(QStringLiteral("COMBAT_FORM"));
    // Closing loses the roster: Enter elsewhere than on OK keeps the fight.
    KeepOpenOnEnter();
    BuildControls();
    // Bound only after the controls have their first values, so that setting those does not run
    // the handlers.
    BindHandlers();
    SetTabOrder();
}

TControlRow TCOMBAT_FORM::SlotRow(int k)
{
    // The row carries a function that makes the widget, run later by MakeControls. It captures k
    // by value because the parameter is gone by then.
    return {ckOwn, Slots[size_t(k - 1)], SlotRect(k), "", kSlotHint, {}, {}, [k](QWidget* parent) {
                auto* slot = new TMonsterSlotEdit(k, parent);
                slot->SetRange(MonsterRoster::kSlotMin, MonsterRoster::kSlotMax);
                slot->SetValue(0);
                slot->SetColor(kAqua);
                return slot;
            }};
}

TControlRow TCOMBAT_FORM::LetterRow(int k)
{
    return {ckOwn, SlotLetters[size_t(k - 1)], LetterRect(k), "", "", {}, {},
            [k](QWidget* parent) {
                auto* letter = new QLabel(parent);
                letter->setTextFormat(Qt::PlainText);
                letter->setText(MonsterRoster::SlotLetter(k));
                return letter;
            }};
}

void TCOMBAT_FORM::BuildControls()
{
    // Each slot is made just before its letter, "A" to "Y".
    MakeControls(this, {
        {ckPicture, KEPT(Image2), {8, 8, 84, 65}},
        {ckBanner, KEPT(Panel1), {100, 12, 210, 56}},
        {ckButton, KEPT(BitBtn1), {445, 13, 77, 30}, "OK", "RETURN TO MAIN WINDOW"},
        {ckBevel, KEPT(Bevel3), {8, 79, 517, 159}},
        SlotRow(1), LetterRow(1), SlotRow(2), LetterRow(2), SlotRow(3), LetterRow(3), SlotRow(4), LetterRow(4),
        SlotRow(5), LetterRow(5), SlotRow(6), LetterRow(6), SlotRow(7), LetterRow(7), SlotRow(8), LetterRow(8),
        SlotRow(9), LetterRow(9), SlotRow(10), LetterRow(10), SlotRow(11), LetterRow(11), SlotRow(12), LetterRow(12),
        SlotRow(13), LetterRow(13), SlotRow(14), LetterRow(14), SlotRow(15), LetterRow(15), SlotRow(16), LetterRow(16),
        SlotRow(17), LetterRow(17), SlotRow(18), LetterRow(18), SlotRow(19), LetterRow(19), SlotRow(20), LetterRow(20),
        SlotRow(21), LetterRow(21), SlotRow(22), LetterRow(22), SlotRow(23), LetterRow(23), SlotRow(24), LetterRow(24),
        SlotRow(25), LetterRow(25),
        // The generation group.
        {ckBevel, KEPT(Bevel2), {8, 248, 228, 104}},
        {ckSpin, KEPT(MONHD_SPIN), {18, 268, 50, kSlotH}, "", "SET HIT DIE FOR MONSTERS GENERATED",
         {MonsterRoster::kHitDiceMin, MonsterRoster::kHitDiceMax, 1}},
        {ckLabel, KEPT(Label27), {72, 274, 0, 0}, MonsterRoster::kHitDiceCaption},
        {ckSpin, KEPT(MONQTY_SPIN), {18, 308, 50, kSlotH}, "", "ENTER NUMBER OF MONSTERS TO GENERATE, RANGE 1 - 25",
         {MonsterRoster::kQuantityMin, MonsterRoster::kQuantityMax, 1}},
        {ckLabel, KEPT(Label28), {72, 314, 0, 0}, MonsterRoster::kQuantityCaption},
        {ckCheck, KEPT(MONAUTO_CHK), {126, 272, 18, 17}, "", "ENABLE AUTO GENERATION OF MONSTERS"},
        {ckLabel, KEPT(Label29), {145, 274, 0, 0}, "Auto Mode"},
        {ckButton, KEPT(GEN_BTN), {132, 294, 94, 23}, "GENERATE", "PRESS HERE TO GENERATE MONSTERS@USING CURRENT SETUP"},
        {ckButton, KEPT(RESETAUTO_BTN), {132, 319, 94, 23}, "RESET", "RESET HD AND QUANITY TO 1"},
        // The "Hit Points" group.
        {ckBevel, KEPT(Bevel1), {243, 248, 178, 104}},
        {ckLabel, KEPT(Label26), {258, 256, 0, 0}, MonsterRoster::kHitPointsCaption},
        {ckSpin, KEPT(MONSTER_BOX), {258, 273, 62, kSlotH}, "",
         "SET HITPOINTS OF MONSTER(S) CLICK ON INDIVIDUAL MONSTERS TO SET VALUES",
         {MonsterRoster::kPresetMin, MonsterRoster::kPresetMax, 0}},
        {ckButton, KEPT(RESET_BTN), {250, 312, 70, 25}, "RESET", "RESET HIT POINTS AND MULTIPLIER TO 1"},
        {ckRadioGroup, KEPT(TIMES_BTN), {326, 256, 88, 89}, MonsterRoster::kMultiplierCaption,
         "MULTIPLIES THE VALUE OF THE HITPOINT SPIN ARROWS", {}, MultiplierItems()},
        {ckButton, KEPT(RESETMON_BTN), {428, 248, 94, 27}, "RESET", "RESET ALL MONSTERS TO ZERO TO START OVER."},
    });
    // The pointers are null until MakeControls has run, so dressing and naming come after it.
    DressControls();
    NameControls();
}

// What a row cannot say: pictures, fonts, colours, buddies and the names a screen reader reads.
void TCOMBAT_FORM::DressControls()
{
    // Drawn at the size the row gave the label, so the picture needs the geometry to be in place.
    Image2->setPixmap(MonsterPicture(Image2->size()));
    for (QWidget* decoration : std::initializer_list<QWidget*>{Image2, Bevel1, Bevel2, Bevel3})
        ReadAsDecoration(decoration);
    BitBtn1->setIcon(OkGlyph());
    BitBtn1->setDefault(true);
    for (int k = 1; k <= MonsterRoster::kSlotCount; ++k) {
        TMonsterSlotEdit* slot = Slots[size_t(k - 1)];
        slot->SetEnterCommits(true);
        // Large and bold: read across the table in the middle of a fight.
        slot->setFont(PixelFont(QStringLiteral("Arial"), 16, true));
        QLabel* letter = SlotLetters[size_t(k - 1)];
        letter->setFont(PixelFont(QStringLiteral("Times New Roman"), 13, true));
        SetTextColor(letter, kRed);
        letter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        letter->setBuddy(slot); // a screen reader names the slot by its letter
    }
    // At this point the slots are at 0 and the hint is due, so they start faded and read "down"
    // followed by the hint.
    MarkSlots();
    // Enter after a number keeps the window, and the fight, open.
    for (TSpinEdit* field : {MONHD_SPIN, MONQTY_SPIN, MONSTER_BOX})
        field->SetEnterCommits(true);
    Label26->setBuddy(MONSTER_BOX);
    Label27->setBuddy(MONHD_SPIN);
    Label28->setBuddy(MONQTY_SPIN);
    Label29->setBuddy(MONAUTO_CHK);
    for (QPushButton* button : {GEN_BTN, RESETAUTO_BTN}) {
        button->setFont(PixelFont(QStringLiteral("Arial"), 11, true));
        SetTextColor(button, Qt::black);
    }
    // Three buttons read "RESET": each is named by what it puts back.
    RESET_BTN->setAccessibleName(QStringLiteral("RESET hit points and multiplier"));
    RESETAUTO_BTN->setAccessibleName(QStringLiteral("RESET hit dice and quantity"));
    RESETMON_BTN->setAccessibleName(QStringLiteral("RESET all monsters"));
}

// Each control answers to its design name (a slot already does to its own).
// The grid's letters are made by the slots' rows in pairs; each carries its design name.
void TCOMBAT_FORM::NameControls()
{
    for (int k = 1; k <= MonsterRoster::kSlotCount; ++k)
        SlotLetters[size_t(k - 1)]->setObjectName(QStringLiteral("Label%1").arg(k));
}

void TCOMBAT_FORM::BindHandlers()
{
    Bind(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    // Each lambda captures its own edit by value, so one set of handlers serves the 25 slots and
    // learns from sender which one is meant.
    for (TMonsterSlotEdit* edit : Slots) {
        Bind(edit, &TSpinEdit::Changed, this, [this, edit] { SlotTyped(edit); });
        Bind(edit, &TSpinEdit::Clicked, this, [this, edit] { MAClick(edit); });
        Bind(edit, &TSpinEdit::Entered, this, [this, edit] { MAEnter(edit); });
        Bind(edit, &TSpinEdit::Exited, this, [this, edit] { MAExit(edit); });
        Bind(edit, &TSpinEdit::Committed, this, [this, edit] { CommitSlot(edit); });
        Bind(edit, &TMonsterSlotEdit::StepRequested, this, [this, edit](int steps) { SlotStepped(edit, steps); });
    }
    // The roster follows every change of the preset's text first, then the text is selected.
    Bind(MONSTER_BOX, &TSpinEdit::Changed, this, [this] { roster_.SetPreset(MONSTER_BOX->Value()); });
    Bind(MONSTER_BOX, &TSpinEdit::Changed, this, &TCOMBAT_FORM::MONSTER_BOXClick);
    // Hit dice and quantity reach the roster as they are typed; GEN_BTNClick reads both fields
    // again before it rolls.
    Bind(MONHD_SPIN, &TSpinEdit::Changed, this, [this] { roster_.SetHitDice(MONHD_SPIN->Value()); });
    Bind(MONQTY_SPIN, &TSpinEdit::Changed, this, [this] { roster_.SetQuantity(MONQTY_SPIN->Value()); });
    Bind(TIMES_BTN, &TRadioGroup::Changed, this, &TCOMBAT_FORM::TIMES_BTNClick);
    Bind(RESET_BTN, &QPushButton::clicked, this, &TCOMBAT_FORM::RESET_BTNClick);
    Bind(MONAUTO_CHK, &QCheckBox::toggled, this, &TCOMBAT_FORM::MONAUTO_CHKClick);
    Bind(GEN_BTN, &QPushButton::clicked, this, &TCOMBAT_FORM::GEN_BTNClick);
    Bind(RESETAUTO_BTN, &QPushButton::clicked, this, &TCOMBAT_FORM::RESETAUTO_BTNClick);
    Bind(RESETMON_BTN, &QPushButton::clicked, this, &TCOMBAT_FORM::RESETMON_BTNClick);
}

void TCOMBAT_FORM::SetTabOrder()
{
    std::vector<QWidget*> order{BitBtn1, MONSTER_BOX};
    // The radio buttons are chained one by one, between the preset and the generation fields,
    // since each is a widget of its own.
    for (int i = 0; i < TIMES_BTN->Count(); ++i)
        order.push_back(TIMES_BTN->Button(i));
    order.insert(order.end(), {MONHD_SPIN, MONQTY_SPIN, MONAUTO_CHK, RESET_BTN});
    // The slots follow in array order, so Tab runs down each column, "A" to "E", then on to "F".
    order.insert(order.end(), Slots.begin(), Slots.end());
    order.insert(order.end(), {RESETMON_BTN, GEN_BTN, RESETAUTO_BTN});
    ChainTabOrder(order);
}

// ---- Life cycle ----

void TCOMBAT_FORM::FormActivate()
{
    // Each opening starts a new fight. TakeDownStates then records the 25 slots as already told,
    // or the first commit of an untouched slot would announce it as down.
    roster_.ResetMonsters();
    ShowSlots();
    TakeDownStates();
    // Set before MarkSlots, which puts the hint into the descriptions only while this is true.
    slotHintDue_ = true;
    MarkSlots();
    settings_.Read(ini_);
    // Called directly because setChecked signals only when the check changes: a stored false on an
    // unchecked box would leave the groups as they were. When the check does change,
    // MONAUTO_CHKClick also passes the mode to the roster, without which GenerateMonsters does
    // nothing.
    ApplyMode(autoMode_);
    MONAUTO_CHK->setChecked(autoMode_);
    Slots[0]->setFocus(Qt::OtherFocusReason);
}

void TCOMBAT_FORM::FormClose() { settings_.Write(ini_); }

TSettingsTable TCOMBAT_FORM::MakeSettings()
{
    // Made before the controls: an entry refers to a control's member, not to the control.
    TSettingsTable t(kSection);
    // Reading only sets the member; FormActivate brings the check box and the groups into line
    // with it afterwards.
    t.Bool("MONSTER.AUTO", false, [this] { return autoMode_; }, [this](bool on) { autoMode_ = on; });
    // A roster figure: the roster takes the stored value as it takes a typed one, and
    // its field shows what the roster kept.
    using Set = void (MonsterRoster::*)(int32_t);
    using Get = int32_t (MonsterRoster::*)() const;
    // field is a reference to the member pointer, which is still null when the table is made; the
    // entry looks through it when it is read or written. A stored quantity of 99 is kept by the
    // roster as 25, and the field then shows 25.
    auto figure = [this, &t](const char* key, int32_t design, TSpinEdit* const& field, Set set, Get get) {
        t.Int(key, design, [&field] { return field->Value(); },
              [this, &field, set, get](int32_t v) {
                  (roster_.*set)(v);
                  field->SetValue((roster_.*get)());
              });
    };
    figure("MONSTER.QTY", 1, MONQTY_SPIN, &MonsterRoster::SetQuantity, &MonsterRoster::Quantity);
    figure("MONSTER.HD", 1, MONHD_SPIN, &MonsterRoster::SetHitDice, &MonsterRoster::HitDice);
    figure("MONSTER.HP", 0, MONSTER_BOX, &MonsterRoster::SetPreset, &MonsterRoster::Preset);
    // Stored as a 16-bit number: anything wider stops the activation here.
    t.Int16("HP.MULTIPLIER", 0, [this] { return TIMES_BTN->ItemIndex(); },
            [this](int16_t multiplier) {
                // Clamped into -1..2 before it becomes a button index: a stored 7 selects "X 100"
                // and a stored -5 selects nothing.
                TIMES_BTN->SetItemIndex(
                    std::clamp<int>(multiplier, MonsterRoster::kMultiplierNone, MonsterRoster::kMultiplierMax));
            });
    return t;
}

// ---- Handlers ----

void TCOMBAT_FORM::MAClick(TMonsterSlotEdit* sender)
{
    // The roster takes the preset first and the slot's text is then drawn from it, so what was
    // typed there before is replaced.
    roster_.ApplyPreset(sender->Tag());
    ShowSlot(sender->Tag());
    TellIfDown(sender->Tag());
}

void TCOMBAT_FORM::MAEnter(TMonsterSlotEdit* sender)
{
    // White marks the slot in use and MAExit turns it back to aqua. The text is selected so that
    // typing replaces the old figure.
    sender->SetColor(kWhite);
    sender->SelectText();
    focusedSlot_ = sender;
}

void TCOMBAT_FORM::MAExit(TMonsterSlotEdit* sender)
{
    // The colour goes back to the slot entered last, which focusedSlot_ remembers; it is null
    // until some slot has been entered.
    if (focusedSlot_)
        focusedSlot_->SetColor(kAqua);
    CommitSlot(sender);
    // The first slot left in an opening ends the hint for the whole grid. The flag is cleared
    // before MarkSlots so that the descriptions are rebuilt without it.
    if (slotHintDue_) {
        slotHintDue_ = false;
        MarkSlots();
    }
}

void TCOMBAT_FORM::CommitSlot(TMonsterSlotEdit* sender)
{
    // The clamp comes first, and the steps below compare with its result: a typed 1500 is kept as
    // 1000 and shown so, while a typed 12 matches and its text is left alone.
    roster_.CommitMonster(sender->Tag());
    // A number is shown as committed; a text that is no number stays as typed (it reads as 0).
    if (const auto typed = TSpinEdit::ReadDecimal(sender->TypedText()); typed && *typed != roster_.Slot(sender->Tag()))
        ShowSlot(sender->Tag());
    // Told after the commit, because a value below 0 counts as down only once it has been brought
    // to 0.
    TellIfDown(sender->Tag());
}

void TCOMBAT_FORM::MONSTER_BOXClick() { MONSTER_BOX->SelectText(); }

void TCOMBAT_FORM::TIMES_BTNClick()
{
    // The roster turns the index into a step, 1 giving 10, and the box's arrows take that step
    // from it. With no button chosen the step in use stays.
    roster_.SetMultiplier(TIMES_BTN->ItemIndex());
    MONSTER_BOX->SetIncrement(roster_.PresetStep());
}

void TCOMBAT_FORM::RESET_BTNClick()
{
    // The roster is reset first; the box, the buttons, the increment and the message are all taken
    // from it, so they cannot disagree.
    roster_.ResetPreset();
    MONSTER_BOX->SetValue(roster_.Preset());
    TIMES_BTN->SetItemIndex(roster_.Multiplier());
    MONSTER_BOX->SetIncrement(roster_.PresetStep());
    AnnounceResult(this, roster_.PresetResetSaid());
}

void TCOMBAT_FORM::MONAUTO_CHKClick()
{
    // The mode is held in three places that must agree: autoMode_ is what gets saved, the roster's
    // flag lets GenerateMonsters roll, and ApplyMode switches the groups.
    autoMode_ = MONAUTO_CHK->isChecked();
    roster_.SetAutoMode(autoMode_);
    ApplyMode(autoMode_);
}

void TCOMBAT_FORM::GEN_BTNClick()
{
    // The roster would roll nothing without automatic mode, and the message below would still say
    // that monsters were generated.
    if (!MONAUTO_CHK->isChecked())
        return;
    roster_.SetHitDice(MONHD_SPIN->Value());
    roster_.SetQuantity(MONQTY_SPIN->Value());
    roster_.GenerateMonsters();
    ShowSlots();
    // With a quantity of 3, slots 4..25 go to 0. Recording them here leaves the single message
    // below instead of an announcement for each slot as it is next committed.
    TakeDownStates();
    AnnounceResult(this, roster_.GeneratedSaid());
}

void TCOMBAT_FORM::RESETAUTO_BTNClick()
{
    // Only the two generation figures change; monsters already in the slots keep their hit points.
    roster_.ResetGeneration();
    MONHD_SPIN->SetValue(roster_.HitDice());
    MONQTY_SPIN->SetValue(roster_.Quantity());
    AnnounceResult(this, roster_.GenerationResetSaid());
}

void TCOMBAT_FORM::RESETMON_BTNClick()
{
    roster_.ResetMonsters();
    ShowSlots();
    // The slots now at 0 count as told, since the message below covers them together.
    TakeDownStates();
    AnnounceResult(this, MonsterRoster::AllResetSaid());
}

// ---- Roster and controls ----

void TCOMBAT_FORM::SlotTyped(TMonsterSlotEdit* sender)
{
    // Taken as typed, without a clamp, and not announced: a field emptied to enter a new figure
    // reads as 0 for a moment and fades, but "down" is said only once the slot is committed.
    roster_.SetMonster(sender->Tag(), sender->Value());
    // A monster that is down fades, so that the ones still standing catch the eye.
    MarkSlot(sender->Tag());
}

void TCOMBAT_FORM::SlotStepped(TMonsterSlotEdit* sender, int steps)
{
    // Each step is clamped in turn, so 5 steps down from 3 end at 0. A count of 0 leaves the value
    // as it is.
    const auto direction = steps < 0 ? MonsterRoster::StepDirection::Down : MonsterRoster::StepDirection::Up;
    for (int i = 0; i < std::abs(steps); ++i)
        roster_.StepMonster(sender->Tag(), direction);
    ShowSlot(sender->Tag());
    // Selected only with the focus, so that stepping a slot from outside leaves its text
    // unselected.
    if (sender->hasFocus())
        sender->SelectText();
    TellIfDown(sender->Tag());
}

// k must be 1..25 here and in the methods below that take a slot, because the array index comes
// straight from it.
void TCOMBAT_FORM::ShowSlot(int k) { Slots[size_t(k - 1)]->SetTypedText(QString::number(roster_.Slot(k))); }

void TCOMBAT_FORM::ShowSlots()
{
    for (int k = 1; k <= MonsterRoster::kSlotCount; ++k)
        ShowSlot(k);
}

void TCOMBAT_FORM::MarkSlot(int k)
{
    // A monster that is down fades, so that the ones still standing catch the eye.
    SetValueColor(Slots[size_t(k - 1)], roster_.IsDown(k) ? kDownText : QColor(Qt::black));
    // The parts are joined in this order: "down" and the hint while both apply, "down" alone
    // later, and an empty text for a standing monster once the hint is over.
    QStringList said;
    if (roster_.IsDown(k))
        said << QStringLiteral("down");
    if (slotHintDue_)
        said << QString::fromLatin1(kSlotHint);
    Slots[size_t(k - 1)]->SetReading(said.join(QStringLiteral(", ")));
}

void TCOMBAT_FORM::MarkSlots()
{
    for (int k = 1; k <= MonsterRoster::kSlotCount; ++k)
        MarkSlot(k);
}

void TCOMBAT_FORM::TellIfDown(int k)
{
    // Only the change from standing to down is announced. The flag follows the slot both ways, so
    // a monster raised from 0 to 5 and brought to 0 again is announced again.
    const bool down = roster_.IsDown(k);
    if (down && !toldDown_[size_t(k - 1)])
        AnnounceResult(this, roster_.DownSaid(k));
    toldDown_[size_t(k - 1)] = down;
}

void TCOMBAT_FORM::TakeDownStates()
{
    // Records the states without a word, for callers that change the whole grid at once.
    for (int k = 1; k <= MonsterRoster::kSlotCount; ++k)
        toldDown_[size_t(k - 1)] = roster_.IsDown(k);
}

void TCOMBAT_FORM::ApplyMode(bool automatic)
{
    // The groups are opposites: automatic mode enables the generation fields and buttons and greys
    // the preset, and manual mode does the reverse. The check box, the slots and the grid's own
    // reset are not touched, so they work in both modes.
    RESETAUTO_BTN->setEnabled(automatic);
    GEN_BTN->setEnabled(automatic);
    for (TSpinEdit* generation : {MONHD_SPIN, MONQTY_SPIN}) {
        generation->setEnabled(automatic);
        generation->SetColor(automatic ? kAqua : kGrey);
    }
    MONSTER_BOX->setEnabled(!automatic);
    MONSTER_BOX->SetColor(automatic ? kGrey : kAqua);
    RESET_BTN->setEnabled(!automatic);
    TIMES_BTN->setEnabled(!automatic);
}
