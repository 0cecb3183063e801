/*
 * Reaches the controls of the combat window by their object names and clicks them for the test.
 * Control does the lookup and throws when there is no form or no matching control, so the
 * accessors built on it do not return null. Slot letters become control names for the grid, or
 * numbers counted from 1 for the letter labels and the roster.
 */
#include "support/ui/combat_window.h"

#include "combat/ui/combat_form.h"
#include "platform/ui/look.h"
#include "platform/ui/radio_group.h"
#include "support/ui/find_control.h"
#include "support/ui/widgets.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <stdexcept>

namespace {

// 'A' gives 1 and 'Y' gives 25. The letter must be a capital; nothing here checks it.
int SlotNumber(QChar letter) { return letter.unicode() - u'A' + 1; }

} // namespace

// The template is private and used by the members defined below, so its body can stay out of the
// header.
template <class T>
T* CombatWindowPage::Control(const QString& name) const
{
    if (!form_)
        throw std::logic_error("the combat window is not open");
    // The temporary byte array lives until the call returns, which is long enough for the lookup
    // to use its pointer.
    return FindControl<T>(form_, name.toLatin1().constData());
}

TMonsterSlotEdit* CombatWindowPage::Slot(QChar letter) const
{
    // Slot 'C' is the control "MC".
    return Control<TMonsterSlotEdit>(QStringLiteral("M") + letter);
}

std::vector<TMonsterSlotEdit*> CombatWindowPage::Slots() const
{
    std::vector<TMonsterSlotEdit*> grid;
    // The roster counts its slots from 1, and the grid keeps that order: grid[0] is slot 1.
    for (int k = 1; k <= MonsterRoster::kSlotCount; ++k)
        grid.push_back(Slot(MonsterRoster::SlotLetter(k).front()));
    return grid;
}

QLabel* CombatWindowPage::SlotLetter(QChar letter) const
{
    // The labels are numbered, not lettered: 'C' gives "Label3".
    return Control<QLabel>(QStringLiteral("Label%1").arg(SlotNumber(letter)));
}

std::vector<TMonsterSlotEdit*> CombatWindowPage::WhiteSlots() const
{
    std::vector<TMonsterSlotEdit*> white;
    // The colour is read from the edit itself, so the result follows what the window shows rather
    // than what the roster holds.
    for (TMonsterSlotEdit* slot : Slots())
        if (FieldColor(slot) == kWhite)
            white.push_back(slot);
    return white;
}

QPushButton* CombatWindowPage::ResetMonstersButton() const
{
    return Control<QPushButton>(QStringLiteral("RESETMON_BTN"));
}
TSpinEdit* CombatWindowPage::PresetBox() const { return Control<TSpinEdit>(QStringLiteral("MONSTER_BOX")); }
TRadioGroup* CombatWindowPage::MultiplierGroup() const { return Control<TRadioGroup>(QStringLiteral("TIMES_BTN")); }
QRadioButton* CombatWindowPage::MultiplierItem(int index) const { return MultiplierGroup()->Button(index); }
QPushButton* CombatWindowPage::ResetPresetButton() const { return Control<QPushButton>(QStringLiteral("RESET_BTN")); }
TSpinEdit* CombatWindowPage::HitDiceBox() const { return Control<TSpinEdit>(QStringLiteral("MONHD_SPIN")); }
TSpinEdit* CombatWindowPage::QuantityBox() const { return Control<TSpinEdit>(QStringLiteral("MONQTY_SPIN")); }
QCheckBox* CombatWindowPage::AutoModeCheck() const { return Control<QCheckBox>(QStringLiteral("MONAUTO_CHK")); }
QPushButton* CombatWindowPage::GenerateButton() const { return Control<QPushButton>(QStringLiteral("GEN_BTN")); }
QPushButton* CombatWindowPage::ResetGenerationButton() const
{
    return Control<QPushButton>(QStringLiteral("RESETAUTO_BTN"));
}
QPushButton* CombatWindowPage::OkButton() const { return Control<QPushButton>(QStringLiteral("BitBtn1")); }

// Reads the stored number, whereas SlotText reads what stands in the edit, so a test can compare
// the two.
int32_t CombatWindowPage::RosterSlot(QChar letter) const { return Roster().Slot(SlotNumber(letter)); }

const MonsterRoster& CombatWindowPage::Roster() const
{
    // This goes to the form directly and not through Control, so it needs its own check for a page
    // without a window.
    if (!form_)
        throw std::logic_error("the combat window is not open");
    return form_->Roster();
}

QString CombatWindowPage::SlotText(QChar letter) const { return Slot(letter)->TypedText(); }

void CombatWindowPage::Generate() const { Click(GenerateButton()); }
void CombatWindowPage::ToggleAutoMode() const { Click(AutoModeCheck()); }
void CombatWindowPage::Ok() const { Click(OkButton()); }
