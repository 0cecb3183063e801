#pragma once
// The dice roller: throws a number of identical dice, adds a weight once and shows
// the total. Its controls live in section "DICE", its position in "DICE_FORM".
#include "platform/ui/form.h"
#include "settings/settings_table.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TIniEditor;
struct TRunState;
class TFormPlacement;
class TRadioGroup;
class TScrollBar;
class TSpinEdit;
class TValueLabel;

class TDICE_FORM : public TForm {
    Q_OBJECT
public:
    TDICE_FORM(QWidget* owner, TIniEditor& ini, TRunState& run);

protected:
    void FormActivate() override;
    void FormClose() override;

private:
    void ROLL_BTNClick();
    void SIDES_BOXClick();
    void WEIGHT_BARChange();
    void RESETWT_BTNClick();
    void RESETNUM_BTNClick();

    void AskUserDie();
    void ShowUserDie();
    TSettingsTable MakeSettings();

    // Each control carries its field's name as its object name.
    QPushButton* OKBtn;           // OK, the default button: closes the window
    TRadioGroup* SIDES_BOX;       // "Die Sides": the die to throw, one item per kind
    QLineEdit* DIETALLY_BOX;      // the total of the last roll (or TRUE/FALSE)
    QLabel* Label1;               // "Total of Current Roll" caption of DIETALLY_BOX
    QLabel* Panel1;               // the red "Quorl 1.2" banner
    QLabel* Label4;               // "User Die :" caption of USERDIE_LBL
    TValueLabel* USERDIE_LBL;     // the sides of the user-defined die
    TSpinEdit* DICECOUNT_SPIN;    // the number of dice to throw
    QLabel* Label2;               // "Number of Die Rolled" caption of DICECOUNT_SPIN
    QPushButton* RESETNUM_BTN;    // "Reset" of the number of dice
    QCheckBox* RESETROLLED_CHK;   // "Auto Reset" of the number of dice after a roll
    QLabel* Label3;               // "Die Weight Adjustment" caption of WEIGHT_BOX and WEIGHT_BAR
    QLineEdit* WEIGHT_BOX;        // the weight, as WEIGHT_BAR sets it
    TScrollBar* WEIGHT_BAR;       // sets the weight, added once to a roll's total
    QPushButton* RESETWT_BTN;     // "Reset" of the weight
    QCheckBox* RESETWEIGHT_CHK;   // "Auto Reset" of the weight after a roll
    QPushButton* ROLL_BTN;        // "ROLL": throws the dice
    QLabel* Image1;               // the picture of dice
    TFormPlacement* DICE_POS;         // the window's place, in section "DICE_FORM"

    TIniEditor& ini_;
    TRunState& run_;
    // Set while FormActivate puts back the stored die: that is not the user picking one.
    bool restoring_ = false;
    const TSettingsTable settings_;
};
