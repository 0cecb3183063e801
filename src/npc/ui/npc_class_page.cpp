// The CLASS/AC/HP page: the class, the hit points and the armour class, each with its
// "Auto Mode" box.
#include "npc/ui/npc_form.h"

#include "npc/rules.h"
#include "npc/ui/npc_form_parts.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/spin_edit.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

using namespace NpcParts;

// AddPage comes first because its page is the parent of the controls in the table. The local label
// pointers are filled by MakeControls and serve only the wiring after it. An auto box and its
// caption are placed from the same point, such as {16, 366}, so the two entries must be changed
// together.
QWidget* TNPC_FORM::BuildClassPage()
{
    QWidget* page = AddPage(QStringLiteral("CLASS/AC/HP"));
    QLabel *classAuto = nullptr, *hpCaption = nullptr, *hpAuto = nullptr, *acCaption = nullptr, *acAuto = nullptr;
    MakeControls(page, {
        {ckRadioGroup, KEPT(CLASS_BOX), {8, 58, 180, 296}, "CLASS", "SELECT PC/NPC CLASS", {}, Items(ClassItems)},
        {ckCheck, KEPT(CLASSAUTO_CHK), AutoBoxRect({16, 366}), "", "HAVE COMPUTER SELECT CLASS OF PC/NPC"},
        {ckLabel, classAuto, AutoCaptionRect({16, 366}), "Auto Mode"},

        {ckSpin, KEPT(HITPOINT_SPIN), {212, 86, 110, 32}, "", "SET HITPOINTS OF PC/NPC", {-10, 1000, kDesignHitPoints}},
        {ckLabel, hpCaption, {212, 66, 0, 0}, "Hit Points"},
        {ckButton, KEPT(RESETHP_BTN), {330, 86, 70, 32}, "RESET", "RESET HITPOINTS"},
        {ckCheck, KEPT(HPAUTO_CHK), AutoBoxRect({412, 93})},
        {ckLabel, hpAuto, AutoCaptionRect({412, 93}), "Auto Mode"},

        {ckSpin, KEPT(ARMOR_SPIN), {212, 160, 110, 32}, "", "SET ARMOR CLASS OF PC/NPC", {-10, 10, kDesignArmorClass}},
        {ckLabel, acCaption, {212, 140, 0, 0}, "Armor Class"},
        {ckButton, KEPT(RESETAC_BTN), {330, 160, 70, 32}, "RESET", "RESET AC TO 10"},
        {ckCheck, KEPT(ACAUTO_CHK), AutoBoxRect({412, 167}), "", "ALLOW COMPUTER TO SELECT AC"},
        {ckLabel, acAuto, AutoCaptionRect({412, 167}), "Auto Mode"},

        {ckOwn, {}, {}, "", "", {}, {}, Picture(NpcPicture::Arms, {262, 214, 200, 200})},
    });
    // From here on the pointers are used unchecked, so this must stay after the table.
    for (TSpinEdit* spin : {HITPOINT_SPIN, ARMOR_SPIN})
        ShowDigits(spin);
    // The buddy ties each plain caption to its field, for keyboard shortcuts and for screen
    // readers.
    hpCaption->setBuddy(HITPOINT_SPIN);
    acCaption->setBuddy(ARMOR_SPIN);
    // All three captions read "Auto Mode", so each box is also given the title or caption of the
    // value it governs, to tell them apart.
    NameAutoBox(CLASSAUTO_CHK, classAuto, CLASS_BOX->title());
    NameAutoBox(HPAUTO_CHK, hpAuto, hpCaption->text());
    NameAutoBox(ACAUTO_CHK, acAuto, acCaption->text());
    return page;
}
