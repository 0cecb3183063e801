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
class TFormPlacement;
class TRadioGroup;
class TScrollBar;
class TSpinEdit;

class TDICE_FORM : public TForm {
    Q_OBJECT
public:
    TDICE_FORM(QWidget* owner, TIniEditor& ini);

    QPushButton* OKBtn;
    TRadioGroup* SIDES_BOX;
    QLineEdit* DIETALLY_BOX;
    QLabel* Label1; // "Total of Current Roll", DIETALLY_BOX's caption
    QLabel* Panel1; // the red banner
    QLabel* Label4; // "User Die :", USERDIE_LBL's caption
    QLabel* USERDIE_LBL;
    TSpinEdit* DICECOUNT_SPIN;
    QLabel* Label2; // "Number of Die Rolled", DICECOUNT_SPIN's caption
    QPushButton* RESETNUM_BTN;
    QCheckBox* RESETROLLED_CHK;
    QLabel* Label3; // "Die Weight Adjustment", the weight's caption
    QLineEdit* WEIGHT_BOX;
    TScrollBar* WEIGHT_BAR;
    QPushButton* RESETWT_BTN;
    QCheckBox* RESETWEIGHT_CHK;
    QPushButton* ROLL_BTN;
    QLabel* Image1; // the dice picture
    TFormPlacement* DICE_POS;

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
    void AnnounceTotal();
    TSettingsTable MakeSettings();

    TIniEditor& ini_;
    // Set while FormActivate puts back the stored die: that is not the user picking one.
    bool restoring_ = false;
    const TSettingsTable settings_;
};
