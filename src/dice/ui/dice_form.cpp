#include "dice/ui/dice_form.h"

#include "dice/dice.h"
#include "dice/dice_roller.h"
#include "dice/ui/dice_art.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/ui/accessible.h"
#include "platform/ui/handler.h"
#include "platform/ui/control_table.h"
#include "platform/ui/look.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/spin_edit.h"
#include "run/run_state.h"
#include "settings/ini_editor.h"
#include "settings/settings_table.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <functional>
#include <utility>

namespace {

const QString kSection = QStringLiteral("DICE");

// An edit box the program only writes: a value on a user's aqua, in black.
std::function<QWidget*(QWidget*)> ValueBox(const char* text, const QFont& font)
{
    // The pointer is captured, not the characters, and the builder runs later, so `text` must
    // outlive it; the callers pass literals. The font is copied.
    return [text, font](QWidget* parent) {
        auto* box = new QLineEdit(QString::fromUtf8(text), parent);
        ReadAsShownValue(box);
        box->setFont(font);
        SetFieldColor(box, kAqua);
        SetTextColor(box, Qt::black);
        return box;
    };
}

// A value beside its caption, `width` pixels wide at `pos`, as high as its text.
std::function<QWidget*(QWidget*)> ValueLabel(QPoint pos, int width, const char* text)
{
    return [pos, width, text](QWidget* parent) {
        auto* label = new TValueLabel(parent);
        label->setText(QString::fromUtf8(text));
        label->move(pos);
        // Runs after setText, since the height is taken from the text; the next line then replaces
        // the width alone.
        label->adjustSize();
        label->resize(width, label->height());
        return label;
    };
}

QStringList DieItems()
{
    QStringList items;
    // The items keep the order of kDieTable, so a radio index is also the table index that
    // SIDES_BOXClick looks up.
    for (const DieKind& k : kDieTable)
        items << QString::fromLatin1(k.item);
    return items;
}

} // namespace

TDICE_FORM::TDICE_FORM(QWidget* owner, TIniEditor& ini, TRunState& run)
    : TForm(owner), ini_(ini), run_(run), settings_(MakeSettings())
{
    setObjectName(QStringLiteral("DICE_FORM"));
    setWindowTitle(QStringLiteral("Quorl : Dice Roller"));
    setFont(PixelFont(QStringLiteral("MS Sans Serif"), 11, true));
    resize(620, 397);

    // The total is read from across the table: 32 pixels, bold, centred. Arial's narrow
    // figures keep "Please roll" and the largest total (eight digits) inside the box,
    // which the wide substitute for the window's face does not.
    const QFont totalFont = PixelFont(QStringLiteral("Arial"), 32, true);
    const QFont valueFont = PixelFont(QStringLiteral("MS Sans Serif"), 16, true);
    MakeControls(this, {
        {ckButton, KEPT(OKBtn), {531, 8, 77, 27}, "OK"},
        {ckRadioGroup, KEPT(SIDES_BOX), {390, 14, 117, 281}, "Die Sides",
         "Use these buttons to select the number of sides on the die.", {}, DieItems()},
        {ckOwn, KEPT(DIETALLY_BOX), {194, 27, 173, 45}, "", "", {}, {}, ValueBox("Please roll", totalFont)},
        {ckLabel, KEPT(Label1), {220, 77, 0, 0}, kTotalCaption},
        {ckBanner, KEPT(Panel1), {181, 95, 196, 48}},
        {ckLabel, KEPT(Label4), {222, 156, 0, 0}, "User Die :"},
        {ckOwn, KEPT(USERDIE_LBL), {}, "", "", {}, {}, ValueLabel({292, 157}, 60, ".....")},
        {ckSpin, KEPT(DICECOUNT_SPIN), {245, 228, 69, 35}, "", "Select number of die to roll 1 to 1000", {1, 1000, 1}},
        {ckLabel, KEPT(Label2), {219, 264, 0, 0}, "Number of Die Rolled"},
        {ckButton, KEPT(RESETNUM_BTN), {234, 284, 89, 33}, "Reset", "RESET NUMBER OF DIE TO 1"},
        {ckCheck, KEPT(RESETROLLED_CHK), {239, 324, 98, 20}, "Auto Reset"},
        {ckLabel, KEPT(Label3), {39, 208, 0, 0}, "Die Weight Adjustment"},
        {ckOwn, KEPT(WEIGHT_BOX), {71, 228, 61, 28}, "", "THIS IS THE VALUE ADDED TO OR REMOVED FROM EACH DIE ROLL", {}, {},
         ValueBox("0", valueFont)},
        {ckScrollBar, KEPT(WEIGHT_BAR), {39, 262, 121, 17}, "", "SET DIE WEIGHT"},
        {ckButton, KEPT(RESETWT_BTN), {55, 284, 89, 33}, "Reset", "RESET WEIGHT TO ZERO"},
        {ckCheck, KEPT(RESETWEIGHT_CHK), {62, 324, 97, 20}, "Auto Reset",
         "This oprion resets the weight value to zero after each roll"},
        {ckButton, KEPT(ROLL_BTN), {385, 302, 129, 41}, "       ROLL", "ROLL THE DIE"},
        {ckPicture, KEPT(Image1), {44, 28, 109, 157}},
        {ckBevel, {}, {10, 6, 517, 359}},
        {ckBevel, {}, {21, 198, 161, 157}},
        {ckBevel, {}, {200, 198, 177, 157}},
        {ckBevel, {}, {192, 149, 169, 25}},
    });
    // The frames and the picture only decorate: a review goes from control to control.
    for (QFrame* frame : findChildren<QFrame*>(Qt::FindDirectChildrenOnly))
        if (frame->metaObject() == &QFrame::staticMetaObject)
            ReadAsDecoration(frame);
    ReadAsDecoration(Image1);
    OKBtn->setIcon(OkGlyph());
    OKBtn->setDefault(true);
    SIDES_BOX->SetItemIndex(kTwentySidedDie);
    DIETALLY_BOX->setAlignment(Qt::AlignCenter);
    Label1->setBuddy(DIETALLY_BOX);
    USERDIE_LBL->SetCaption(Label4);
    SetTextColor(DICECOUNT_SPIN, Qt::black);
    DICECOUNT_SPIN->setFont(valueFont);
    Label2->setBuddy(DICECOUNT_SPIN);
    RESETROLLED_CHK->setChecked(true);
    RESETROLLED_CHK->setAccessibleName(Label2->text() + QStringLiteral(" Auto Reset"));
    WEIGHT_BOX->setAccessibleName(Label3->text());
    WEIGHT_BAR->SetRange(-100, 100);
    WEIGHT_BAR->SetPosition(0);
    Label3->setBuddy(WEIGHT_BAR);
    RESETWEIGHT_CHK->setChecked(true);
    RESETWEIGHT_CHK->setAccessibleName(Label3->text() + QStringLiteral(" Auto Reset"));
    ROLL_BTN->setIcon(KeptIcon(QStringLiteral("quorl-roll-glyph"), [] { return QIcon(DieGlyph(64)); }));
    ROLL_BTN->setIconSize(QSize(30, 30));
    ROLL_BTN->setAccessibleName(QStringLiteral("ROLL")); // not the blanks that make room for the picture
    Image1->setPixmap(DicePicture(QSize(218, 314)));

    DICE_POS = KeepPlacement(QStringLiteral("DICE_FORM"));

    Bind(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    Bind(ROLL_BTN, &QPushButton::clicked, this, &TDICE_FORM::ROLL_BTNClick);
    Bind(SIDES_BOX, &TRadioGroup::Changed, this, &TDICE_FORM::SIDES_BOXClick);
    Bind(WEIGHT_BAR, &TScrollBar::Changed, this, &TDICE_FORM::WEIGHT_BARChange);
    Bind(RESETWT_BTN, &QPushButton::clicked, this, &TDICE_FORM::RESETWT_BTNClick);
    Bind(RESETNUM_BTN, &QPushButton::clicked, this, &TDICE_FORM::RESETNUM_BTNClick);
}

// The label needs its own refresh: the USER.DIE setter writes only run_.userDie, and
// SIDES_BOXClick returns early while the stored die is put back.
void TDICE_FORM::FormActivate()
{
    settings_.Read(ini_);
    ShowUserDie();
}

void TDICE_FORM::FormClose() { settings_.Write(ini_); }

TSettingsTable TDICE_FORM::MakeSettings()
{
    // Read in another order than written: the upper end of the weight range comes
    // first, so a stored range is accepted or refused against the design range exactly
    // as it is applied, and the die comes last, once the weight bar is in place.
    TSettingsTable t(kSection);
    t.Int16("WEIGHT.BAR.MAX", 20, [this] { return WEIGHT_BAR->Max(); }, [this](int16_t v) { WEIGHT_BAR->SetMax(v); })
        .ReadAt(1);
    t.Int16("WEIGHT.BAR.MIN", -20, [this] { return WEIGHT_BAR->Min(); }, [this](int16_t v) { WEIGHT_BAR->SetMin(v); })
        .ReadAt(2);
    t.Int16("DICE.SIDES", kTwentySidedDie, [this] { return SIDES_BOX->ItemIndex(); },
            [this](int16_t sides) {
                restoring_ = true;
                const auto done = qScopeGuard([this] { restoring_ = false; });
                SIDES_BOX->SetItemIndex(sides); // below -1 selects nothing, above 10 the last item
            })
        .ReadAt(8);
    t.Bool("RESET.WEIGHT", true, [this] { return RESETWEIGHT_CHK->isChecked(); },
           [this](bool on) { RESETWEIGHT_CHK->setChecked(on); })
        .ReadAt(7);
    t.Bool("RESET.DIE.ROLL", true, [this] { return RESETROLLED_CHK->isChecked(); },
           [this](bool on) { RESETROLLED_CHK->setChecked(on); })
        .ReadAt(3);
    t.Int("DICE.ROLLED", 1, [this] { return DICECOUNT_SPIN->Value(); },
          [this](int32_t v) { DICECOUNT_SPIN->SetValue(v); })
        .ReadAt(4);
    t.Int16("WEIGHT.BAR.POSITION", 0, [this] { return WEIGHT_BAR->Position(); },
            [this](int16_t v) { WEIGHT_BAR->SetPosition(v); })
        .ReadAt(5);
    t.Int16("USER.DIE", 20, [this] { return run_.userDie; }, [this](int16_t v) { run_.userDie = v; }).ReadAt(6);
    return t;
}

void TDICE_FORM::ROLL_BTNClick()
{
    Reseed();
    const int item = SIDES_BOX->ItemIndex();
    if (item == kTrueFalseDie) {
        DICECOUNT_SPIN->SetValue(1);
        DIETALLY_BOX->setText(TrueFalseWord(RollDice(2, 1)));
        AnnounceResult(this, TotalSaid(DIETALLY_BOX->text()));
        return;
    }
    // With nothing selected (only a hand-edited settings file gets here) there is no
    // die to throw: the tally keeps its text and the resets still run.
    QStringList said;
    if (item > kTrueFalseDie) {
        const int32_t total = WeightedTotal(SidesOf(item, run_.userDie), DICECOUNT_SPIN->Value(), WEIGHT_BAR->Position());
        DIETALLY_BOX->setText(QString::number(total));
        said << TotalSaid(DIETALLY_BOX->text());
    }
    // The total and what the automatic resets put back, in one message: a second would
    // cut the first short.
    if (RESETWEIGHT_CHK->isChecked() && WEIGHT_BAR->Position() != 0) {
        WEIGHT_BAR->SetPosition(0);
        said << WeightResetSaid(WEIGHT_BAR->Position());
    }
    if (RESETROLLED_CHK->isChecked() && DICECOUNT_SPIN->TypedText() != QStringLiteral("1")) {
        DICECOUNT_SPIN->SetValue(1);
        said << DiceCountResetSaid(DICECOUNT_SPIN->Value());
    }
    AnnounceResult(this, RollSaid(said));
}

// Handles a pick by the user: fits the weight bar to the die, then asks for the sides if the die
// is user-defined.
void TDICE_FORM::SIDES_BOXClick()
{
    if (restoring_)
        return;
    const int item = SIDES_BOX->ItemIndex();
    // Nothing selected is -1, which the size_t cast below would turn into a huge index.
    if (item < 0)
        return;
    const DieKind& kind = kDieTable[size_t(item)];
    // Replaces whatever range the settings file gave; FormClose then stores the new ends as
    // WEIGHT.BAR.MAX and WEIGHT.BAR.MIN.
    WEIGHT_BAR->SetRange(kind.weightMin, kind.weightMax);
    if (item == kUserDefinedDie)
        AskUserDie();
    ShowUserDie();
}

// Asks once, offering the present number of sides. An answer that ParseUserDie refuses leaves
// run_.userDie as it was, and the user-defined die stays selected with the old number.
void TDICE_FORM::AskUserDie()
{
    const QString answer = Dialogs::Instance().InputBox(QStringLiteral("DM : User Defined Die"),
                                                        QStringLiteral("Enter Number of Die Sides"),
                                                        QString::number(run_.userDie));
    if (const auto sides = ParseUserDie(answer)) {
        run_.userDie = *sides;
        return;
    }
    Dialogs::Instance().Beep();
    Dialogs::Instance().ShowMessage(QStringLiteral("Not a Number. Try Again."));
}

void TDICE_FORM::ShowUserDie() { USERDIE_LBL->setText(QString::number(run_.userDie)); }

// The bar is the source of the weight and the box only mirrors it: rolls and settings read
// WEIGHT_BAR, so writing to WEIGHT_BOX alone would change no total.
void TDICE_FORM::WEIGHT_BARChange() { WEIGHT_BOX->setText(QString::number(WEIGHT_BAR->Position())); }

// The reset values stand where the focus is not: each reset says what it put back.
void TDICE_FORM::RESETWT_BTNClick()
{
    WEIGHT_BAR->SetPosition(0);
    AnnounceResult(this, WeightResetSaid(WEIGHT_BAR->Position()));
}

void TDICE_FORM::RESETNUM_BTNClick()
{
    DICECOUNT_SPIN->SetValue(1);
    AnnounceResult(this, DiceCountResetSaid(DICECOUNT_SPIN->Value()));
}
