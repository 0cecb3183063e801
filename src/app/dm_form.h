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

class TDM_FORM : public TForm {
    Q_OBJECT
public:
    TDM_FORM();
    ~TDM_FORM() override;

    TIniEditor& QUORL_INI() { return *QUORL_INI_; }
    int16_t PrinterFontSize() const { return printerFontSize_; }

    // Icon bar.
    QFrame* Panel2; // the icon bar itself
    QToolButton* ABOUTSPD_BTN;
    QToolButton* INFOSPD_BTN;
    QToolButton* SpeedButton2; // "Roll Dice": opens the dice roller
    QToolButton* NPCSPD_BTN;
    QToolButton* COMBATSPD_BTN;
    QToolButton* QUITSPD_BTN;
    // Logo area.
    QFrame* Bevel1; // the frame around the logo
    QLabel* Image1; // the logo
    QLabel* Panel1; // "Quorl 1.2" under the logo
    // Command row.
    QFrame* CMD_BEVEL;
    QPushButton* COMBAT_BTN;
    QPushButton* BitBtn2; // "NPC Gen": opens the NPC generator
    QPushButton* DIE_BTN;
    QPushButton* BitBtn3; // "ROOM Gen": kept for a future tool, does nothing
    QPushButton* BitBtn5; // "Reference": kept for a future tool, does nothing
    QPushButton* UTIL_BTN;
    QPushButton* CLOSE_BTN;
    TPanelClock* PanelClock1;
    TAboutBoxDlg* ABOUT_DM;

protected:
    void FormShow() override;
    void FormActivate() override;
    void FormClose() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ABOUTSPD_BTNClick();
    void INFOSPD_BTNClick();
    // One handler per tool: the icon bar and the command row open the same ones.
    void OpenDice();
    void OpenNpc();
    void OpenCombat();
    void UTIL_BTNClick();
    void CLOSE_BTNClick();
    TSettingsTable MakeSettings();

    TIniEditor* QUORL_INI_;
    TFormPlacement* DM_POS;
    int16_t printerFontSize_ = 0;
    bool centred_ = false;
    const TSettingsTable settings_;
};

// The one main window, set while it exists.
TDM_FORM* DM_FORM();
