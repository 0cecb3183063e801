#pragma once
// The main window: a launcher for the tools, the owner of the program's one settings
// store, and the holder of the printer font settings read at start.
#include "platform/ui/form.h"
#include "settings/settings_table.h"

#include <cstdint>

class QLabel;
class QPushButton;
class QToolButton;
class QFrame;
class TAboutBoxDlg;
class TIniEditor;
class TPanelClock;
class TFormPlacement;
struct TRunState;

class TDM_FORM : public TForm {
    Q_OBJECT
public:
    explicit TDM_FORM(TRunState& run);
    ~TDM_FORM() override;

    int16_t PrinterFontSize() const { return printerFontSize_; }

protected:
    void FormShow() override;
    void FormActivate() override;
    void FormClose() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildControls();
    void BindControls();
    void ABOUTSPD_BTNClick();
    void INFOSPD_BTNClick();
    // One handler per tool: the icon bar and the command row open the same ones.
    void OpenDice();
    void OpenNpc();
    void OpenCombat();
    void UTIL_BTNClick();
    void CLOSE_BTNClick();
    TSettingsTable MakeSettings();

    // The icon bar along the top.
    QFrame* Panel2;              // the bar itself, as wide as the window
    QToolButton* ABOUTSPD_BTN;   // "About Quorl": the about box
    QToolButton* INFOSPD_BTN;    // "Quorl Information": the information window
    QToolButton* SpeedButton2;   // "Roll Dice": the dice roller
    QToolButton* NPCSPD_BTN;     // "NPC Generation": the NPC generator
    QToolButton* COMBATSPD_BTN;  // "COMBAT!": the combat tracker
    QToolButton* QUITSPD_BTN;    // "Quit Quorl": closes the window
    // The logo area.
    QFrame* Bevel1;              // the raised frame around the logo
    QLabel* Image1;              // the logo picture
    QLabel* Panel1;              // the red "Quorl 1.2" banner under the logo
    // The command row.
    QFrame* CMD_BEVEL;           // the raised frame behind the row
    QPushButton* COMBAT_BTN;     // "Combat": the combat tracker
    QPushButton* BitBtn2;        // "NPC Gen": the NPC generator
    QPushButton* DIE_BTN;        // "   DICE": the dice roller
    QPushButton* BitBtn3;        // "ROOM Gen": kept for a future tool, does nothing
    QPushButton* BitBtn5;        // "Reference": kept for a future tool, does nothing
    QPushButton* UTIL_BTN;       // "Utilities": the utilities window
    QPushButton* CLOSE_BTN;      // "CLOSE": closes the window
    TPanelClock* PanelClock1;    // the clock and resources panel below the row

    TRunState& run_;             // what lives for the run, handed to the tools
    TIniEditor* QUORL_INI_;      // the program's one settings store
    TFormPlacement* DM_POS;          // the window's place, in section "DM_FORM"
    TAboutBoxDlg* ABOUT_DM;      // the about box's texts
    int16_t printerFontSize_ = 0;
    bool centred_ = false;
    const TSettingsTable settings_;
};
