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
constexpr int kRowY[] = {87, 116, 145, 174, 203};
constexpr int kSlotW = 62, kSlotH = 26;

const QColor kDownText(0, 150, 150);

QString SansSerif() { return QStringLiteral("MS Sans Serif"); }

// Only the digits: the arrows keep their colour, so that a faded slot does not look disabled.
void SetValueColor(QWidget* widget, const QColor& color) { SetPaletteColor(widget, QPalette::Text, color); }

TSpinEdit* CommittingSpin(QWidget* parent, const QRect& rect, int32_t lo, int32_t hi, int32_t value,
                          const QString& hint)
{
    TSpinEdit* s = MakeSpin(parent, rect, lo, hi, value, hint);
    // Enter after a number keeps the window, and the fight, open.
    s->SetEnterCommits(true);
    return s;
}

} // namespace

TMonsterSlotEdit::TMonsterSlotEdit(int tag, QWidget* parent) : TSpinEdit(parent), tag_(tag)
{
    setObjectName(QStringLiteral("M") + MonsterRoster::SlotLetter(tag));
}

void TMonsterSlotEdit::stepBy(int steps) { emit StepRequested(steps); }

TCOMBAT_FORM::TCOMBAT_FORM(QWidget* owner, TIniEditor& ini) : TForm(owner), ini_(ini), settings_(MakeSettings())
{
    setObjectName(QStringLiteral("COMBAT_FORM"));
    setWindowTitle(QStringLiteral("Quorl : Combat"));
    setFont(PixelFont(SansSerif(), 11, true));
    resize(533, 387);
    BuildControls();
    BindHandlers();
    SetTabOrder();
}

void TCOMBAT_FORM::BuildControls()
{
    COMBAT_POS = KeepPlacement(QStringLiteral("COMBAT_FORM"));
    // Closing loses the roster: Enter elsewhere than on OK keeps the fight.
    KeepOpenOnEnter();

    Image2 = new QLabel(this);
    Image2->setGeometry(8, 8, 84, 65);
    Image2->setPixmap(MonsterPicture(QSize(84, 65)));
    Image2->setScaledContents(true);
    Panel1 = MakeBanner(this, QRect(100, 12, 210, 56));

    BitBtn1 = MakeButton(this, QRect(445, 13, 77, 30), QStringLiteral("OK"), QStringLiteral("RETURN TO MAIN WINDOW"));
    BitBtn1->setIcon(OkGlyph());
    BitBtn1->setDefault(true);

    // The grid of slots.
    Bevel3 = MakeBevel(this, QRect(8, 79, 517, 159), false);
    const QString slotHint = QStringLiteral("SET HITPOINS OR USE SPINNER TO REMOVE HITS PLAYERS MAKE AGAINST MONSTER");
    for (int k = 1; k <= MonsterRoster::kSlotCount; ++k) {
        const int x = kColumnX[(k - 1) / 5], y = kRowY[(k - 1) % 5];
        auto* edit = new TMonsterSlotEdit(k, this);
        edit->setGeometry(x, y, kSlotW, kSlotH);
        edit->SetRange(MonsterRoster::kSlotMin, MonsterRoster::kSlotMax);
        edit->SetValue(0);
        edit->SetColor(kAqua);
        edit->SetEnterCommits(true);
        SetValueColor(edit, kDownText);
        // Large and bold: read across the table in the middle of a fight.
        edit->setFont(PixelFont(QStringLiteral("Arial"), 16, true));
        edit->setToolTip(slotHint);
        Slots[size_t(k - 1)] = edit;

        auto* letter = new QLabel(this);
        letter->setTextFormat(Qt::PlainText);
        letter->setText(MonsterRoster::SlotLetter(k));
        letter->setObjectName(QStringLiteral("Label%1").arg(k));
        letter->setFont(PixelFont(QStringLiteral("Times New Roman"), 13, true));
        SetTextColor(letter, kRed);
        letter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        letter->setGeometry(x - 18, y, 15, kSlotH);
        letter->setBuddy(edit); // a screen reader names the slot by its letter
        SlotLabels[size_t(k - 1)] = letter;
    }

    // The generation group.
    Bevel2 = MakeBevel(this, QRect(8, 248, 228, 104), false);
    MONHD_SPIN = CommittingSpin(this, QRect(18, 268, 50, kSlotH), MonsterRoster::kHitDiceMin,
                                MonsterRoster::kHitDiceMax, 1, QStringLiteral("SET HIT DIE FOR MONSTERS GENERATED"));
    Label27 = MakeLabel(this, 72, 274, QStringLiteral("Hit Dice"));
    Label27->setBuddy(MONHD_SPIN);
    MONQTY_SPIN = CommittingSpin(this, QRect(18, 308, 50, kSlotH), MonsterRoster::kQuantityMin,
                                 MonsterRoster::kQuantityMax, 1,
                                 QStringLiteral("ENTER NUMBER OF MONSTERS TO GENERATE, RANGE 1 - 25"));
    Label28 = MakeLabel(this, 72, 314, QStringLiteral("Quanity"));
    Label28->setBuddy(MONQTY_SPIN);
    MONAUTO_CHK = new QCheckBox(this);
    MONAUTO_CHK->setGeometry(126, 272, 18, 17);
    MONAUTO_CHK->setToolTip(QStringLiteral("ENABLE AUTO GENERATION OF MONSTERS"));
    Label29 = MakeLabel(this, 145, 274, QStringLiteral("Auto Mode"));
    Label29->setBuddy(MONAUTO_CHK);
    const QFont buttonFont = PixelFont(QStringLiteral("Arial"), 11, true);
    GEN_BTN = MakeButton(this, QRect(132, 294, 94, 23), QStringLiteral("GENERATE"),
                         QStringLiteral("PRESS HERE TO GENERATE MONSTERS@USING CURRENT SETUP"));
    GEN_BTN->setFont(buttonFont);
    SetTextColor(GEN_BTN, Qt::black);
    RESETAUTO_BTN = MakeButton(this, QRect(132, 319, 94, 23), QStringLiteral("RESET"),
                               QStringLiteral("RESET HD AND QUANITY TO 1"));
    RESETAUTO_BTN->setFont(buttonFont);
    // Three buttons read "RESET": each is named by what it puts back.
    RESETAUTO_BTN->setAccessibleName(QStringLiteral("RESET hit dice and quantity"));
    SetTextColor(RESETAUTO_BTN, Qt::black);

    // The "Hit Points" group.
    Bevel1 = MakeBevel(this, QRect(243, 248, 178, 104), false);
    Label26 = MakeLabel(this, 258, 256, QStringLiteral("Hit Points"));
    MONSTER_BOX = CommittingSpin(
        this, QRect(258, 273, 62, kSlotH), MonsterRoster::kPresetMin, MonsterRoster::kPresetMax, 0,
        QStringLiteral("SET HITPOINTS OF MONSTER(S) CLICK ON INDIVIDUAL MONSTERS TO SET VALUES"));
    Label26->setBuddy(MONSTER_BOX);
    RESET_BTN = MakeButton(this, QRect(250, 312, 70, 25), QStringLiteral("RESET"),
                           QStringLiteral("RESET HIT POINTS AND MULTIPLIER TO 1"));
    RESET_BTN->setAccessibleName(QStringLiteral("RESET hit points and multiplier"));
    TIMES_BTN = new TRadioGroup(QStringLiteral("Multiplier"), {QStringLiteral("X 1"), QStringLiteral("X 10"),
                                                                QStringLiteral("X 100")},
                                this);
    TIMES_BTN->setGeometry(326, 256, 88, 89);
    TIMES_BTN->setToolTip(QStringLiteral("MULTIPLIES THE VALUE OF THE HITPOINT SPIN ARROWS"));

    RESETMON_BTN = MakeButton(this, QRect(428, 248, 94, 27), QStringLiteral("RESET"),
                              QStringLiteral("RESET ALL MONSTERS TO ZERO TO START OVER."));
    RESETMON_BTN->setAccessibleName(QStringLiteral("RESET all monsters"));
}

void TCOMBAT_FORM::BindHandlers()
{
    Bind(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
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
    for (int i = 0; i < TIMES_BTN->Count(); ++i)
        order.push_back(TIMES_BTN->Button(i));
    order.insert(order.end(), {MONHD_SPIN, MONQTY_SPIN, MONAUTO_CHK, RESET_BTN});
    order.insert(order.end(), Slots.begin(), Slots.end());
    order.insert(order.end(), {RESETMON_BTN, GEN_BTN, RESETAUTO_BTN});
    ChainTabOrder(order);
}

TMonsterSlotEdit* TCOMBAT_FORM::M(QChar letter) const
{
    const int k = letter.unicode() - u'A' + 1;
    return k >= 1 && k <= MonsterRoster::kSlotCount ? Slots[size_t(k - 1)] : nullptr;
}

// ---- Life cycle ----

void TCOMBAT_FORM::FormActivate()
{
    roster_.ResetMonsters();
    ShowSlots();
    settings_.Read(ini_);
    ApplyMode(autoMode_);
    MONAUTO_CHK->setChecked(autoMode_);
    Slots[0]->setFocus(Qt::OtherFocusReason);
}

void TCOMBAT_FORM::FormClose() { settings_.Write(ini_); }

TSettingsTable TCOMBAT_FORM::MakeSettings()
{
    // Made before the controls: an entry refers to a control's member, not to the control.
    TSettingsTable t(kSection);
    t.Bool("MONSTER.AUTO", false, [this] { return autoMode_; }, [this](bool on) { autoMode_ = on; });
    // A roster figure: the roster takes the stored value as it takes a typed one, and
    // its field shows what the roster kept.
    using Set = void (MonsterRoster::*)(int32_t);
    using Get = int32_t (MonsterRoster::*)() const;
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
                TIMES_BTN->SetItemIndex(
                    std::clamp<int>(multiplier, MonsterRoster::kMultiplierNone, MonsterRoster::kMultiplierMax));
            });
    return t;
}

// ---- Handlers ----

void TCOMBAT_FORM::MAClick(TMonsterSlotEdit* sender)
{
    roster_.ApplyPreset(sender->Tag());
    ShowSlot(sender->Tag());
}

void TCOMBAT_FORM::MAEnter(TMonsterSlotEdit* sender)
{
    sender->SetColor(kWhite);
    sender->SelectText();
    FocusedSlot_ = sender;
}

void TCOMBAT_FORM::MAExit(TMonsterSlotEdit* sender)
{
    if (FocusedSlot_)
        FocusedSlot_->SetColor(kAqua);
    CommitSlot(sender);
}

void TCOMBAT_FORM::CommitSlot(TMonsterSlotEdit* sender)
{
    roster_.CommitMonster(sender->Tag());
    // A number is shown as committed; a text that is no number stays as typed (it reads as 0).
    if (const auto typed = TSpinEdit::ReadDecimal(sender->TypedText()); typed && *typed != roster_.Slot(sender->Tag()))
        ShowSlot(sender->Tag());
}

void TCOMBAT_FORM::MONSTER_BOXClick() { MONSTER_BOX->SelectText(); }

void TCOMBAT_FORM::TIMES_BTNClick()
{
    roster_.SetMultiplier(TIMES_BTN->ItemIndex());
    MONSTER_BOX->SetIncrement(roster_.PresetStep());
}

void TCOMBAT_FORM::RESET_BTNClick()
{
    roster_.ResetPreset();
    MONSTER_BOX->SetValue(roster_.Preset());
    TIMES_BTN->SetItemIndex(roster_.Multiplier());
    MONSTER_BOX->SetIncrement(roster_.PresetStep());
}

void TCOMBAT_FORM::MONAUTO_CHKClick()
{
    autoMode_ = MONAUTO_CHK->isChecked();
    roster_.SetAutoMode(autoMode_);
    ApplyMode(autoMode_);
}

void TCOMBAT_FORM::GEN_BTNClick()
{
    if (!MONAUTO_CHK->isChecked())
        return;
    roster_.SetHitDice(MONHD_SPIN->Value());
    roster_.SetQuantity(MONQTY_SPIN->Value());
    roster_.GenerateMonsters();
    ShowSlots();
    const int made = roster_.Quantity();
    AnnounceResult(this, made == 1 ? QStringLiteral("1 monster generated") : QStringLiteral("%1 monsters generated").arg(made));
}

void TCOMBAT_FORM::RESETAUTO_BTNClick()
{
    roster_.ResetGeneration();
    MONHD_SPIN->SetValue(roster_.HitDice());
    MONQTY_SPIN->SetValue(roster_.Quantity());
}

void TCOMBAT_FORM::RESETMON_BTNClick()
{
    roster_.ResetMonsters();
    ShowSlots();
}

// ---- Roster and controls ----

void TCOMBAT_FORM::SlotTyped(TMonsterSlotEdit* sender)
{
    roster_.SetMonster(sender->Tag(), sender->Value());
    // A monster at 0 is down: its slot fades so that the ones still standing catch the eye.
    SetValueColor(sender, roster_.Slot(sender->Tag()) == 0 ? kDownText : QColor(Qt::black));
}

void TCOMBAT_FORM::SlotStepped(TMonsterSlotEdit* sender, int steps)
{
    for (int i = 0; i < std::abs(steps); ++i)
        roster_.StepMonster(sender->Tag(), steps < 0 ? -1 : 1);
    ShowSlot(sender->Tag());
    if (sender->hasFocus())
        sender->SelectText();
}

void TCOMBAT_FORM::ShowSlot(int k) { Slots[size_t(k - 1)]->SetTypedText(QString::number(roster_.Slot(k))); }

void TCOMBAT_FORM::ShowSlots()
{
    for (int k = 1; k <= MonsterRoster::kSlotCount; ++k)
        ShowSlot(k);
}

void TCOMBAT_FORM::ApplyMode(bool automatic)
{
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
