// The RACE/LEVEL/ALIGN page: the race, the alignment and the "Level Controls" group
// with the level and the level range.
#include "npc/ui/npc_form.h"

#include "npc/rules.h"
#include "npc/ui/npc_form_parts.h"
#include "platform/ui/accessible.h"
#include "platform/ui/look.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/spin_edit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace NpcParts;

namespace {

QWidget* LevelGroup(QWidget* parent)
{
    auto* group = new QGroupBox(QStringLiteral("Level Controls"), parent);
    // The group's children can take on this colour too, which is why BuildRacePage sets the direct
    // children back to black at its end.
    SetTextColor(group, kRed);
    return group;
}
QWidget* VerticalBar(QWidget* parent) { return new TScrollBar(Qt::Vertical, parent); }
QWidget* LineEdit(QWidget* parent) { return new QLineEdit(parent); }

// Item i of the alignment box is the name of the alignment whose value is i, so the box's index
// and the enumeration agree as long as the values run from 0 without gaps.
QStringList AlignmentItems()
{
    QStringList alignments;
    for (int i = 0; i < kAlignmentCount; ++i)
        alignments << AlignmentNames[TAlignment(i)];
    return alignments;
}

} // namespace

// Race and alignment stand directly on the page, while the level controls stand inside the
// LevelControls group. After the table come the links, ranges and colours that its rows do not
// carry.
QWidget* TNPC_FORM::BuildRacePage()
{
    QWidget* page = AddPage(QStringLiteral("RACE/LEVEL/ALIGN"));
    QLabel *raceAuto = nullptr, *alignAuto = nullptr, *levelCaption = nullptr, *levelAuto = nullptr;
    QLabel *fromCaption = nullptr, *toCaption = nullptr, *rangeCaption = nullptr;
    // The LevelControls row must come before the rows wrapped in In, which read that pointer when
    // their turn comes. Rectangles in those rows count from the group's corner: LEVEL_SPIN at (62,
    // 22) in a group at (314, 58) stands at (376, 80) on the page.
    MakeControls(page, {
        {ckRadioGroup, KEPT(RACE_BOX), {8, 58, 130, 230}, "RACE", "SELECT PC/NPC RACE", {}, Items(RaceItems)},
        {ckCheck, KEPT(RACEAUTO_CHK), AutoBoxRect({16, 296}), "", "ALLOW COMPUTER TO SELECT PC/NPC RACE"},
        {ckLabel, raceAuto, AutoCaptionRect({16, 296}), "Auto Mode"},
        {ckOwn, {}, {}, "", "", {}, {}, Picture(NpcPicture::Tower, {14, 322, 118, 106})},

        {ckRadioGroup, KEPT(ALIGN_BOX), {146, 58, 160, 300}, "ALIGNMENT", "SELECT PC/NPC ALIGNMENT", {}, AlignmentItems()},
        {ckCheck, KEPT(ALIGNAUTO_CHK), AutoBoxRect({154, 366}), "", "ALLOW COMPUTER TO SELECT NPC ALIGNMENT"},
        {ckLabel, alignAuto, AutoCaptionRect({154, 366}), "Auto Mode"},

        {ckOwn, KEPT(LevelControls), {314, 58, 198, 300}, "", "", {}, {}, LevelGroup},
        In(LevelControls, {ckSpin, KEPT(LEVEL_SPIN), {62, 22, 62, 32}, "", "PC/NPC LEVEL, MANUAL", {1, 20, kDesignLevel}}),
        In(LevelControls, {ckLabel, levelCaption, {10, 30, 0, 0}, "LEVEL :"}),
        In(LevelControls, {ckButton, KEPT(RESET_BTN), {130, 22, 60, 32}, "RESET", "RESET LEVEL TO 1"}),
        In(LevelControls, {ckCheck, KEPT(LEVELAUTO_CHK), AutoBoxRect({12, 64}), "", "ALLOW COMPUTER TO SELECT LEVEL"}),
        In(LevelControls, {ckLabel, levelAuto, AutoCaptionRect({12, 64}), "Auto Mode"}),
        In(LevelControls, {ckLabel, fromCaption, {24, 98, 0, 0}, "From"}),
        In(LevelControls, {ckOwn, KEPT(FROM_SCROLL), {24, 116, 20, 120}, "", "SELECT FROM VALUE", {}, {}, VerticalBar}),
        In(LevelControls, {ckOwn, KEPT(FROM_BOX), {50, 156, 44, 36}, "", "FROM VALUE", {}, {}, LineEdit}),
        In(LevelControls, {ckLabel, toCaption, {110, 98, 0, 0}, "To"}),
        In(LevelControls, {ckOwn, KEPT(TO_SCROLL), {110, 116, 20, 120}, "", "", {}, {}, VerticalBar}),
        In(LevelControls, {ckOwn, KEPT(TO_BOX), {136, 156, 44, 36}, "", "TO VALUE", {}, {}, LineEdit}),
        In(LevelControls, {ckCheck, KEPT(RANGE_CHK), AutoBoxRect({12, 258}), "", "SET PC/NPC LEVEL RANGE, 1- 20"}),
        In(LevelControls, {ckLabel, rangeCaption, AutoCaptionRect({12, 258}), "Level Range Enable"}),
    });
    NameAutoBox(RACEAUTO_CHK, raceAuto, RACE_BOX->title());
    NameAutoBox(ALIGNAUTO_CHK, alignAuto, ALIGN_BOX->title());

    ShowDigits(LEVEL_SPIN);
    levelCaption->setBuddy(LEVEL_SPIN);
    // Two digits cover the row's range of 1 to 20.
    LEVEL_SPIN->SetMaxLength(2);
    // The group's title tells this box apart, giving "Level Controls Auto Mode".
    NameAutoBox(LEVELAUTO_CHK, levelAuto, LevelControls->title());

    fromCaption->setBuddy(FROM_SCROLL);
    // From stops at 19 and To starts at 2, so each end of the range leaves at least one level for
    // the other. The ranges alone do not keep From below To: 15 and 5 are both allowed by them.
    FROM_SCROLL->SetRange(1, 19);
    FROM_SCROLL->SetPosition(kDesignFrom);
    toCaption->setBuddy(TO_SCROLL);
    TO_SCROLL->SetRange(2, 20);
    TO_SCROLL->SetPosition(kDesignTo);
    // The visible captions already label the scroll bars as buddies, so the boxes get the same
    // words as accessible names.
    FROM_BOX->setAccessibleName(fromCaption->text());
    TO_BOX->setAccessibleName(toCaption->text());
    for (QLineEdit* box : {FROM_BOX, TO_BOX}) {
        box->setFont(DigitFont(20));
        box->setAlignment(Qt::AlignCenter);
        ReadAsShownValue(box); // they only show the scroll bars' positions
        SetTextColor(box, Qt::black);
        SetFieldColor(box, kAqua);
    }
    // The empty group makes NameAutoBox link the caption as the box's buddy; "Level Range Enable"
    // is used by no other box and needs no group name to tell it apart.
    NameAutoBox(RANGE_CHK, rangeCaption, QString());

    // Only the group's title is red.
    for (QWidget* child : LevelControls->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        SetTextColor(child, Qt::black);
    // The colouring loop has to run after the whole table, since it reaches only children that
    // already exist. A control added to the group later would not be covered by it.
    return page;
}
