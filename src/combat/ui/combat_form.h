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
struct TControlRow;

// A slot of the grid. Its arrows and arrow keys do not step the text themselves: they
// ask (StepRequested) and the window steps the roster's slot, always by 1.
class TMonsterSlotEdit : public TSpinEdit {
    Q_OBJECT
public:
    TMonsterSlotEdit(int tag, QWidget* parent);
    // The slot number, 1 = "A" ... 25 = "Y".
    int Tag() const { return tag_; }
    void stepBy(int steps) override;
    // Read after the slot's letter and figure: the window says whether it is down and,
    // once an opening, the hint.
    QString ReadDescription() const override { return reading_; }
    void SetReading(const QString& description);

signals:
    void StepRequested(int steps);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void TellReading();
    int tag_;
    QString reading_;
    // A screen reader says a new description of the focused control at once (Orca
    // does): the slot that has or is losing the focus tells its own only once the
    // focus has moved on, when it goes unsaid.
    bool holdsFocus_ = false;
    bool readingUntold_ = false;
};

class TCOMBAT_FORM : public TForm {
    Q_OBJECT
public:
    TCOMBAT_FORM(QWidget* owner, TIniEditor& ini);

    // The fight the window shows, read-only: each slot's figure, the preset, the
    // generation settings. Read by tests only, to check the slots shown against it.
    const MonsterRoster& Roster() const { return roster_; }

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
    // Whether slot k is down, as seen (faded) and as heard after its letter and figure.
    void MarkSlot(int k);
    void MarkSlots();
    // A slot just brought to 0 is said to be down, once.
    void TellIfDown(int k);
    // What changed them all (GENERATE, the reset) says so itself.
    void TakeDownStates();
    void ApplyMode(bool automatic);

    // A slot of the grid and its letter, 1 = "A" ... 25 = "Y".
    TControlRow SlotRow(int k);
    TControlRow LetterRow(int k);
    void BuildControls();
    void DressControls();
    void NameControls();
    void BindHandlers();
    void SetTabOrder();
    TSettingsTable MakeSettings();

    // The controls, in the order they are made (each slot just before its letter). Each
    // carries its design name as its objectName; the grid's 25 slots and 25 letters are
    // kept in arrays named by role.
    std::array<TMonsterSlotEdit*, MonsterRoster::kSlotCount> Slots{}; // MA ... MY: the slots "A" .. "Y"
    std::array<QLabel*, MonsterRoster::kSlotCount> SlotLetters{};    // Label1 ... Label25: each slot's letter
    QLabel* Image2 = nullptr;              // the monster picture, top left
    QLabel* Panel1 = nullptr;              // the red "Quorl 1.2" banner
    QPushButton* BitBtn1 = nullptr;        // "OK", the default button: closes the window
    QFrame* Bevel3 = nullptr;              // frame around the grid of slots
    QFrame* Bevel2 = nullptr;              // frame around the generation group
    TSpinEdit* MONHD_SPIN = nullptr;       // hit dice of each generated monster
    QLabel* Label27 = nullptr;             // "Hit Dice" caption of MONHD_SPIN
    TSpinEdit* MONQTY_SPIN = nullptr;      // how many monsters GENERATE fills
    QLabel* Label28 = nullptr;             // "Quanity" caption of MONQTY_SPIN
    QCheckBox* MONAUTO_CHK = nullptr;      // automatic mode: the generation group in use
    QLabel* Label29 = nullptr;             // "Auto Mode" caption of MONAUTO_CHK
    QPushButton* GEN_BTN = nullptr;        // "GENERATE": fills the slots from the hit dice
    QPushButton* RESETAUTO_BTN = nullptr;  // "RESET" of the generation group: hit dice and quantity to 1
    QFrame* Bevel1 = nullptr;              // frame around the "Hit Points" group
    QLabel* Label26 = nullptr;             // "Hit Points" caption of MONSTER_BOX
    TSpinEdit* MONSTER_BOX = nullptr;      // the preset a click stamps into a slot
    QPushButton* RESET_BTN = nullptr;      // "RESET" of the "Hit Points" group: preset 1, "X 1"
    TRadioGroup* TIMES_BTN = nullptr;      // "Multiplier" of the preset's step: "X 1", "X 10", "X 100"
    QPushButton* RESETMON_BTN = nullptr;   // "RESET" beside the grid: every slot to 0
    TFormPlacement* COMBAT_POS = nullptr;      // the window's place, section "COMBAT_FORM"

    TIniEditor& ini_;
    MonsterRoster roster_;
    // Equals MONAUTO_CHK's check once activation has set it; saved as "MONSTER.AUTO".
    bool autoMode_ = false;
    // The slot entered last, so that leaving it gives back its colour.
    TMonsterSlotEdit* focusedSlot_ = nullptr;
    // The slots' long hint is heard with the first slot of an opening only: 25 times
    // the same sentence would bury the figures.
    bool slotHintDue_ = true;
    // Whether each slot was last told down (all are at 0 when the window opens).
    std::array<bool, MonsterRoster::kSlotCount> toldDown_{};
    const TSettingsTable settings_;
};
