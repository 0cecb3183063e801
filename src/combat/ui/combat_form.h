#pragma once
// The combat tracker: a 5 x 5 grid of monster slots "A".."Y" bound to one
// MonsterRoster, the hit-point preset a click stamps into a slot, and the generation
// of hit points from hit dice. Five settings of section "COMBAT" survive the window;
// the slots do not.
#include "combat/monster_roster.h"
#include "platform/ui/form.h"
#include "platform/ui/spin_edit.h"
#include "settings/settings_table.h"

#include <array>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class TIniEditor;
class TFormPlacement;
class TRadioGroup;

// A slot of the grid. Its arrows and arrow keys do not step the text themselves: they
// ask (StepRequested) and the window steps the roster's slot, always by 1.
class TMonsterSlotEdit : public TSpinEdit {
    Q_OBJECT
public:
    TMonsterSlotEdit(int tag, QWidget* parent);
    // The slot number, 1 = "A" ... 25 = "Y".
    int Tag() const { return tag_; }
    void stepBy(int steps) override;

signals:
    void StepRequested(int steps);

private:
    int tag_;
};

class TCOMBAT_FORM : public TForm {
    Q_OBJECT
public:
    TCOMBAT_FORM(QWidget* owner, TIniEditor& ini);

    const MonsterRoster& Roster() const { return roster_; }
    // The slot edit of letter "A".."Y" (MA ... MY).
    TMonsterSlotEdit* M(QChar letter) const;
    TMonsterSlotEdit* FocusedSlot() const { return FocusedSlot_; }

    std::array<TMonsterSlotEdit*, MonsterRoster::kSlotCount> Slots{};
    std::array<QLabel*, MonsterRoster::kSlotCount> SlotLabels{}; // Label1 ... Label25
    TSpinEdit* MONSTER_BOX;
    TRadioGroup* TIMES_BTN;
    QPushButton* RESET_BTN;
    TSpinEdit* MONHD_SPIN;
    TSpinEdit* MONQTY_SPIN;
    QCheckBox* MONAUTO_CHK;
    QPushButton* GEN_BTN;
    QPushButton* RESETAUTO_BTN;
    QPushButton* RESETMON_BTN;
    QPushButton* BitBtn1; // "OK": closes the window
    TFormPlacement* COMBAT_POS;
    QLabel* Panel1; // the red banner
    QLabel* Image2; // the monster picture
    QLabel* Label26; // "Hit Points", MONSTER_BOX's caption
    QLabel* Label27; // "Hit Dice", MONHD_SPIN's caption
    QLabel* Label28; // "Quanity", MONQTY_SPIN's caption
    QLabel* Label29; // "Auto Mode", MONAUTO_CHK's caption
    QFrame* Bevel1; // around the hit points and their multiplier
    QFrame* Bevel2; // around hit dice, quantity and auto mode
    QFrame* Bevel3; // around the grid of monster slots

protected:
    void FormActivate() override;
    void FormClose() override;

private:
    void MAClick(TMonsterSlotEdit* sender);
    void MAEnter(TMonsterSlotEdit* sender);
    void MAExit(TMonsterSlotEdit* sender);
    // Leaving a slot or pressing Enter in it: the roster takes the typed value.
    void CommitSlot(TMonsterSlotEdit* sender);
    void MONSTER_BOXClick();
    void TIMES_BTNClick();
    void RESET_BTNClick();
    void MONAUTO_CHKClick();
    void GEN_BTNClick();
    void RESETAUTO_BTNClick();
    void RESETMON_BTNClick();

    // Keeping the roster and the controls in agreement.
    void SlotTyped(TMonsterSlotEdit* sender);
    void SlotStepped(TMonsterSlotEdit* sender, int steps);
    void ShowSlot(int k);
    void ShowSlots();
    void ApplyMode(bool automatic);

    void BuildControls();
    void BindHandlers();
    void SetTabOrder();
    TSettingsTable MakeSettings();

    TIniEditor& ini_;
    MonsterRoster roster_;
    // Equals MONAUTO_CHK's check once activation has set it; saved as "MONSTER.AUTO".
    bool autoMode_ = false;
    TMonsterSlotEdit* FocusedSlot_ = nullptr;
    const TSettingsTable settings_;
};
