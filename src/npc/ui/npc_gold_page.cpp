// The GOLD/SEX/NAME page: the gold and its arrow step, the sex, and the name in its
// " Name Selection " frame.
#include "npc/ui/npc_form.h"

#include "npc/ui/bevel_caption.h"
#include "npc/ui/npc_form_parts.h"
#include "platform/ui/look.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/spin_edit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace NpcParts;

namespace {

QWidget* IncrementGroup(QWidget* parent)
{
    // Each choice is ten times the one before, so item n, counted from zero, stands for 10 to the
    // power n; the design increment of 10 is item 1.
    return new TRadioGroup(QStringLiteral(" Increment By"), {"1", "10", "100", "1000", "10000", "100000"}, parent, 3);
}
QWidget* NameFrame(QWidget* parent) { return new TBevelNCaption(QStringLiteral(" Name Selection "), parent); }
QWidget* LineEdit(QWidget* parent) { return new QLineEdit(parent); }

} // namespace

// The table makes the controls and fills the members; what a row cannot express, such as buddies,
// length limits and colours, follows it. Those lines must stay below MakeControls, because the
// member pointers have no value before it.
QWidget* TNPC_FORM::BuildGoldPage()
{
    QWidget* page = AddPage(QStringLiteral("GOLD/SEX/NAME"));
    // These captions are needed only while the page is built, to label other controls, so they are
    // kept in locals and not in the form.
    QLabel *goldCaption = nullptr, *goldAuto = nullptr, *sexAuto = nullptr, *nameCaption = nullptr, *nameAuto = nullptr;
    MakeControls(page, {
        {ckSpin, KEPT(GOLD_BOX), {16, 84, 160, 32}, "", "PC/NPC GOLD PIECES", {0, 999999999, 0}},
        {ckLabel, goldCaption, {16, 64, 0, 0}, "Gold Piece Count"},
        {ckButton, KEPT(RESETGP_BTN), {184, 84, 60, 32}, "Reset", "RESET GP TO ZERO"},
        {ckCheck, KEPT(GOLDAUTO_CHK), AutoBoxRect({256, 91}), "", "ALLOW COMPUTER TO SELECT GOLD"},
        {ckLabel, goldAuto, AutoCaptionRect({256, 91}), "Auto Mode"},
        {ckOwn, KEPT(GP_BOX), {16, 126, 240, 86}, "", "MULTIPLIER FOR SPIN ARROWS", {}, {}, IncrementGroup},

        {ckRadioGroup, KEPT(SEX_BOX), {272, 126, 120, 86}, "Sex", "", {}, {"Male", "Female"}},
        {ckCheck, KEPT(SEXAUTO_CHK), AutoBoxRect({280, 220}), "", "ALLOW COMPUTER TO SELECT SEX"},
        {ckLabel, sexAuto, AutoCaptionRect({280, 220}), "Auto Mode"},

        {ckOwn, KEPT(BevelNCaption1), {16, 256, 330, 120}, "", "", {}, {}, NameFrame},
        {ckLabel, nameCaption, {30, 296, 0, 0}, "Name :"},
        {ckOwn, KEPT(NAME_BOX), {82, 288, 250, 30}, "", "", {}, {}, LineEdit},
        {ckButton, KEPT(RESETNAME_BTN), {82, 330, 70, 30}, "RESET"},
        {ckCheck, KEPT(NAMEAUTO_CHK), AutoBoxRect({170, 336})},
        {ckLabel, nameAuto, AutoCaptionRect({170, 336}), "Auto Mode"},

        {ckOwn, {}, {}, "", "", {}, {}, Picture(NpcPicture::Treasure, {360, 232, 148, 148})},
    });
    ShowDigits(GOLD_BOX);
    goldCaption->setBuddy(GOLD_BOX);
    // Nine digits are just enough for the row's maximum of 999999999, which also fits in 32 bits.
    GOLD_BOX->SetMaxLength(9);
    // Sets the arrow step only. No item of GP_BOX is selected here, so the group and the step have
    // to be brought together elsewhere.
    GOLD_BOX->SetIncrement(kDesignIncrement);
    // The box becomes "Gold Piece Count Auto Mode" to a screen reader, and the one below "Sex Auto
    // Mode".
    NameAutoBox(GOLDAUTO_CHK, goldAuto, goldCaption->text());
    NameAutoBox(SEXAUTO_CHK, sexAuto, SEX_BOX->title());

    nameCaption->setBuddy(NAME_BOX);
    // Typing stops at the name length that the character record is declared with.
    NAME_BOX->setMaxLength(kRecordNameLength);
    NAME_BOX->setFont(PixelFont(QStringLiteral("Arial"), 16, true));
    SetTextColor(NAME_BOX, Qt::black);
    KeepTextReadableWhenDisabled(NAME_BOX); // a drawn name on grey
    SetFieldColor(NAME_BOX, kAqua);
    // The words are given without the blanks that pad the frame's visible title, since NameAutoBox
    // puts in its own space before "Auto Mode".
    NameAutoBox(NAMEAUTO_CHK, nameAuto, QStringLiteral("Name Selection"));
    return page;
}
