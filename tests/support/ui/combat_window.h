#pragma once
// The combat window as a test sees it: its controls by role, found by the names they
// carry, and the steps a test repeats.
#include "combat/monster_roster.h"

#include <QChar>
#include <QString>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;
class TCOMBAT_FORM;
class TMonsterSlotEdit;
class TRadioGroup;
class TSpinEdit;

class CombatWindowPage {
public:
    explicit CombatWindowPage(TCOMBAT_FORM* form = nullptr) : form_(form) {}
    TCOMBAT_FORM* Form() const { return form_; }

    // The grid.
    TMonsterSlotEdit* Slot(QChar letter) const; // "A" .. "Y"
    std::vector<TMonsterSlotEdit*> Slots() const; // "A" to "Y"
    QLabel* SlotLetter(QChar letter) const;
    // The slots shown white: the one being worked on, or none.
    std::vector<TMonsterSlotEdit*> WhiteSlots() const;
    QPushButton* ResetMonstersButton() const; // the "RESET" beside the grid

    // The "Hit Points" group.
    TSpinEdit* PresetBox() const;
    TRadioGroup* MultiplierGroup() const;
    QRadioButton* MultiplierItem(int index) const; // 0 "X 1", 1 "X 10", 2 "X 100"
    QPushButton* ResetPresetButton() const;

    // The generation group.
    TSpinEdit* HitDiceBox() const;
    TSpinEdit* QuantityBox() const;
    QCheckBox* AutoModeCheck() const;
    QPushButton* GenerateButton() const;
    QPushButton* ResetGenerationButton() const;

    QPushButton* OkButton() const;

    // What the window's roster holds for slot "A" .. "Y", and the rest of the roster.
    int32_t RosterSlot(QChar letter) const;
    const MonsterRoster& Roster() const;
    // The slot's text as it stands.
    QString SlotText(QChar letter) const;

    void Generate() const;       // clicks "GENERATE"
    void ToggleAutoMode() const; // clicks the "Auto Mode" box
    void Ok() const;             // clicks "OK"

private:
    template <class T>
    T* Control(const QString& name) const;
    TCOMBAT_FORM* form_;
};
