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
#include "settings/ini_editor.h"
#include "settings/settings_table.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

namespace {

const QString kSection = QStringLiteral("DICE");

QLineEdit* MakeValueBox(QWidget* parent, const QRect& rect, const QString& text, const QFont& font)
{
    auto* box = new QLineEdit(text, parent);
    box->setGeometry(rect);
    ReadAsShownValue(box);
    box->setFont(font);
    SetFieldColor(box, kAqua);
    SetTextColor(box, Qt::black);
    return box;
}

QCheckBox* MakeCheck(QWidget* parent, const QRect& rect, const QString& caption)
{
    auto* c = new QCheckBox(caption, parent);
    c->setGeometry(rect);
    c->setChecked(true);
    return c;
}

} // namespace

TDICE_FORM::TDICE_FORM(QWidget* owner, TIniEditor& ini) : TForm(owner), ini_(ini), settings_(MakeSettings())
{
    setObjectName(QStringLiteral("DICE_FORM"));
    setWindowTitle(QStringLiteral("Quorl : Dice Roller"));
    setFont(PixelFont(QStringLiteral("MS Sans Serif"), 11, true));
    resize(620, 397);

    OKBtn = MakeButton(this, {531, 8, 77, 27}, QStringLiteral("OK"), QString());
    OKBtn->setIcon(OkGlyph());
    OKBtn->setDefault(true);

    QStringList items;
    for (const DieKind& k : kDieTable)
        items << QString::fromLatin1(k.item);
    SIDES_BOX = new TRadioGroup(QStringLiteral("Die Sides"), items, this);
    SIDES_BOX->setGeometry(390, 14, 117, 281);
    SIDES_BOX->setToolTip(QStringLiteral("Use these buttons to select the number of sides on the die."));
    SIDES_BOX->SetItemIndex(8);

    // The total is read from across the table: 32 pixels, bold, centred. Arial's narrow
    // figures keep "Please roll" and the largest total (eight digits) inside the box,
    // which the wide substitute for the window's face does not.
    DIETALLY_BOX = MakeValueBox(this, {194, 27, 173, 45}, QStringLiteral("Please roll"),
                                PixelFont(QStringLiteral("Arial"), 32, true));
    DIETALLY_BOX->setAlignment(Qt::AlignCenter);
    Label1 = MakeLabel(this, 220, 77, QStringLiteral("Total of Current Roll"));
    Label1->setBuddy(DIETALLY_BOX);
    Panel1 = MakeBanner(this, {181, 95, 196, 48});

    Label4 = MakeLabel(this, 222, 156, QStringLiteral("User Die :"));
    auto* userDie = new TValueLabel(this);
    userDie->setText(QStringLiteral("....."));
    userDie->move(292, 157);
    userDie->adjustSize();
    userDie->resize(60, userDie->height());
    userDie->SetCaption(Label4);
    USERDIE_LBL = userDie;

    DICECOUNT_SPIN =
        MakeSpin(this, {245, 228, 69, 35}, 1, 1000, 1, QStringLiteral("Select number of die to roll 1 to 1000"));
    SetTextColor(DICECOUNT_SPIN, Qt::black);
    DICECOUNT_SPIN->setFont(PixelFont(QStringLiteral("MS Sans Serif"), 16, true));
    Label2 = MakeLabel(this, 219, 264, QStringLiteral("Number of Die Rolled"));
    Label2->setBuddy(DICECOUNT_SPIN);
    RESETNUM_BTN = MakeButton(this, {234, 284, 89, 33}, QStringLiteral("Reset"),
                              QStringLiteral("RESET NUMBER OF DIE TO 1"));
    RESETROLLED_CHK = MakeCheck(this, {239, 324, 98, 20}, QStringLiteral("Auto Reset"));
    RESETROLLED_CHK->setAccessibleName(Label2->text() + QStringLiteral(" Auto Reset"));

    Label3 = MakeLabel(this, 39, 208, QStringLiteral("Die Weight Adjustment"));
    WEIGHT_BOX = MakeValueBox(this, {71, 228, 61, 28}, QStringLiteral("0"),
                              PixelFont(QStringLiteral("MS Sans Serif"), 16, true));
    WEIGHT_BOX->setToolTip(QStringLiteral("THIS IS THE VALUE ADDED TO OR REMOVED FROM EACH DIE ROLL"));
    WEIGHT_BOX->setAccessibleName(Label3->text());
    WEIGHT_BAR = new TScrollBar(Qt::Horizontal, this);
    WEIGHT_BAR->setGeometry(39, 262, 121, 17);
    WEIGHT_BAR->SetRange(-100, 100);
    WEIGHT_BAR->SetPosition(0);
    WEIGHT_BAR->setToolTip(QStringLiteral("SET DIE WEIGHT"));
    Label3->setBuddy(WEIGHT_BAR);
    RESETWT_BTN = MakeButton(this, {55, 284, 89, 33}, QStringLiteral("Reset"), QStringLiteral("RESET WEIGHT TO ZERO"));
    RESETWEIGHT_CHK = MakeCheck(this, {62, 324, 97, 20}, QStringLiteral("Auto Reset"));
    RESETWEIGHT_CHK->setToolTip(QStringLiteral("This oprion resets the weight value to zero after each roll"));
    RESETWEIGHT_CHK->setAccessibleName(Label3->text() + QStringLiteral(" Auto Reset"));

    ROLL_BTN = MakeButton(this, {385, 302, 129, 41}, QStringLiteral("       ROLL"), QStringLiteral("ROLL THE DIE"));
    ROLL_BTN->setIcon(QIcon(DieGlyph(64)));
    ROLL_BTN->setIconSize(QSize(30, 30));
    ROLL_BTN->setAccessibleName(QStringLiteral("ROLL")); // not the blanks that make room for the picture

    Image1 = new QLabel(this);
    Image1->setGeometry(44, 28, 109, 157);
    Image1->setScaledContents(true);
    Image1->setPixmap(DicePicture(QSize(218, 314)));

    MakeBevel(this, {10, 6, 517, 359}, false);
    MakeBevel(this, {21, 198, 161, 157}, false);
    MakeBevel(this, {200, 198, 177, 157}, false);
    MakeBevel(this, {192, 149, 169, 25}, false);

    DICE_POS = KeepPlacement(QStringLiteral("DICE_FORM"));

    Bind(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    Bind(ROLL_BTN, &QPushButton::clicked, this, &TDICE_FORM::ROLL_BTNClick);
    Bind(SIDES_BOX, &TRadioGroup::Changed, this, &TDICE_FORM::SIDES_BOXClick);
    Bind(WEIGHT_BAR, &TScrollBar::Changed, this, &TDICE_FORM::WEIGHT_BARChange);
    Bind(RESETWT_BTN, &QPushButton::clicked, this, &TDICE_FORM::RESETWT_BTNClick);
    Bind(RESETNUM_BTN, &QPushButton::clicked, this, &TDICE_FORM::RESETNUM_BTNClick);
}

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
    t.Int16("DICE.SIDES", 8, [this] { return SIDES_BOX->ItemIndex(); },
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
    t.Int16("USER.DIE", 20, [this] { return UserDie(); }, [](int16_t v) { SetUserDie(v); }).ReadAt(6);
    return t;
}

void TDICE_FORM::ROLL_BTNClick()
{
    Reseed();
    const int item = SIDES_BOX->ItemIndex();
    if (item == kTrueFalseDie) {
        DICECOUNT_SPIN->SetValue(1);
        DIETALLY_BOX->setText(TrueFalseWord(RollDice(2, 1)));
        AnnounceTotal();
        return;
    }
    // With nothing selected (only a hand-edited settings file gets here) there is no
    // die to throw: the tally keeps its text and the resets still run.
    if (item > kTrueFalseDie) {
        const int32_t total = WeightedTotal(SidesOf(item), DICECOUNT_SPIN->Value(), WEIGHT_BAR->Position());
        DIETALLY_BOX->setText(QString::number(total));
        AnnounceTotal();
    }
    if (RESETWEIGHT_CHK->isChecked())
        WEIGHT_BAR->SetPosition(0);
    if (RESETROLLED_CHK->isChecked())
        DICECOUNT_SPIN->SetValue(1);
}

// The total stands where the focus is not: it is said, with its caption.
void TDICE_FORM::AnnounceTotal() { AnnounceResult(this, Label1->text() + u' ' + DIETALLY_BOX->text()); }

void TDICE_FORM::SIDES_BOXClick()
{
    if (restoring_)
        return;
    const int item = SIDES_BOX->ItemIndex();
    if (item < 0)
        return;
    const DieKind& kind = kDieTable[size_t(item)];
    WEIGHT_BAR->SetRange(kind.weightMin, kind.weightMax);
    if (item == kUserDefinedDie)
        AskUserDie();
    ShowUserDie();
}

void TDICE_FORM::AskUserDie()
{
    const QString answer = Dialogs::Instance().InputBox(QStringLiteral("DM : User Defined Die"),
                                                        QStringLiteral("Enter Number of Die Sides"),
                                                        QString::number(UserDie()));
    if (const auto sides = ParseUserDie(answer)) {
        SetUserDie(*sides);
        return;
    }
    Dialogs::Instance().Beep();
    Dialogs::Instance().ShowMessage(QStringLiteral("Not a Number. Try Again."));
}

void TDICE_FORM::ShowUserDie() { USERDIE_LBL->setText(QString::number(UserDie())); }

void TDICE_FORM::WEIGHT_BARChange() { WEIGHT_BOX->setText(QString::number(WEIGHT_BAR->Position())); }

void TDICE_FORM::RESETWT_BTNClick() { WEIGHT_BAR->SetPosition(0); }

void TDICE_FORM::RESETNUM_BTNClick() { DICECOUNT_SPIN->SetValue(1); }
