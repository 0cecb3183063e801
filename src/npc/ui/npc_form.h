#pragma once
// The NPC generator window: three pages of settings (manual values or "Auto Mode"),
// ROLL to generate a character into the program's one record, the MAIN page showing
// it, PRINT and SETUP for the character sheet.
#include "npc/character.h"
#include "platform/ui/form.h"
#include "platform/ui/report_printer.h"
#include "settings/settings_table.h"

#include <QElapsedTimer>
#include <array>
#include <functional>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class TBevelNCaption;
class TIniEditor;
class TPlacement;
class TRadioGroup;
class TScrollBar;
class TSpinEdit;

// The window's mode flags: they outlive the window for the whole run, so a reopened
// window starts from the modes it was closed with. All clear at program start.
TNpcModes& NpcModes();

// Notes that a widget got the second click of a double click, as the platform tells it.
class TDoubleClickWatch : public QObject {
public:
    TDoubleClickWatch(bool* seen, QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool* seen_;
};

class TNPC_FORM : public TForm {
    Q_OBJECT
public:
    TNPC_FORM(QWidget* owner, TIniEditor& ini);

    // Fills the MAIN page's value labels from the character and shows the spell panel
    // for a Wizard or a Cleric only. The name and the spell counts are the callers'.
    void ShowCharacter();
    // Whether a character sheet is being made for the printer.
    bool Printing() const { return PRINT_COMP.Printing(); }

    // Right-hand buttons.
    QPushButton* OKBtn;
    QPushButton* PRTSETUP_BTN;
    QPushButton* PRINT_BTN;
    QPushButton* ROLL_BTN;

    // The notebook and the tab set below it.
    QFrame* NotebookFrame;
    QStackedWidget* NPC_NOTEBOOK;
    QTabBar* NPC_TABS;

    // MAIN page.
    QLabel* NAME_LBL;
    QLabel* CLASS_LBL;
    QLabel* RACE_LBL;
    QLabel* LEVEL_LBL;
    QLabel* HP_LBL;
    QLabel* AC_LBL;
    QLabel* GOLD_LBL;
    QLabel* SEX_LBL;
    QLabel* ALIGN_LBL;
    QLabel* STR_LBL;
    QLabel* INT_LBL;
    QLabel* WIS_LBL;
    QLabel* DEX_LBL;
    QLabel* CON_LBL;
    QLabel* CHR_LBL;
    QLabel* THACO_LBL;
    QLabel* PAR_LBL;
    QLabel* ROD_LBL;
    QLabel* PET_LBL;
    QLabel* BRE_LBL;
    QLabel* SPL_LBL;
    QFrame* SPELL_PANEL;
    QLabel* X1_LBL;
    QLabel* X2_LBL;
    QLabel* X3_LBL;
    QLabel* X4_LBL;
    QLabel* X5_LBL;
    QLabel* X6_LBL;
    QLabel* X7_LBL;
    QLabel* X8_LBL;
    QLabel* X9_LBL;
    QLabel* Y8_LBL;
    QLabel* Y9_LBL;
    // X1_LBL .. X9_LBL by spell level 1..9.
    QLabel* SpellCount(int spellLevel) const { return spellCounts_.at(size_t(spellLevel - 1)); }

    // CLASS/AC/HP page.
    TRadioGroup* CLASS_BOX;
    QCheckBox* CLASSAUTO_CHK;
    TSpinEdit* HITPOINT_SPIN;
    QPushButton* RESETHP_BTN;
    QCheckBox* HPAUTO_CHK;
    TSpinEdit* ARMOR_SPIN;
    QPushButton* RESETAC_BTN;
    QCheckBox* ACAUTO_CHK;

    // RACE/LEVEL/ALIGN page.
    TRadioGroup* RACE_BOX;
    QCheckBox* RACEAUTO_CHK;
    TRadioGroup* ALIGN_BOX;
    QCheckBox* ALIGNAUTO_CHK;
    QGroupBox* LevelControls;
    TSpinEdit* LEVEL_SPIN;
    QPushButton* RESET_BTN;
    QCheckBox* LEVELAUTO_CHK;
    TScrollBar* FROM_SCROLL;
    QLineEdit* FROM_BOX;
    TScrollBar* TO_SCROLL;
    QLineEdit* TO_BOX;
    QCheckBox* RANGE_CHK;

    // GOLD/SEX/NAME page.
    TSpinEdit* GOLD_BOX;
    QPushButton* RESETGP_BTN;
    TRadioGroup* GP_BOX;
    QCheckBox* GOLDAUTO_CHK;
    TRadioGroup* SEX_BOX;
    QCheckBox* SEXAUTO_CHK;
    TBevelNCaption* BevelNCaption1; // the " Name Selection " frame around the name
    QLineEdit* NAME_BOX;
    QPushButton* RESETNAME_BTN;
    QCheckBox* NAMEAUTO_CHK;

    TPlacement* NPC_POS;
    TReportPrinter PRINT_COMP;

protected:
    void FormShow() override;
    void FormActivate() override;
    void FormClose() override;

private:
    void BuildButtons();
    void SetTabOrder();
    void NameControls();
    void BuildMainPage(QWidget* page);
    void BuildAutoModesPage(QWidget* page);
    void BuildClassPage(QWidget* page);
    void BuildRacePage(QWidget* page);
    void BuildGoldPage(QWidget* page);
    QWidget* AddPage(const QString& name);

    void NPC_TABSClick();
    void ROLL_BTNClick();
    void PRINT_BTNClick();
    void PRTSETUP_BTNClick();
    void PRINT_COMPPrint(TReportPrinter& printer);
    QElapsedTimer lastPrintClick_; // the PRINT click that began the last job
    bool printDoubleClicked_ = false; // the platform saw the second click of a double click
    // The character and title face as they were at the click: the job may wait for the
    // print service while the window goes on.
    TNpcRecord printed_;
    QString printedFace_;
    // A mode's check box, its flag, and what the flag does to the controls it governs.
    struct TModeBox {
        QCheckBox* box;
        bool TNpcModes::*flag;
        std::function<void(bool on)> show;
    };
    void BindModes();
    void ModeClick(const TModeBox& mode);
    void RESETHP_BTNClick();
    void RESETAC_BTNClick();
    void RESET_BTNClick();
    void RESETGP_BTNClick();
    void RESETNAME_BTNClick();
    void GP_BOXClick();
    void FROM_SCROLLChange();
    void TO_SCROLLChange();

    TSettingsTable MakeSettings();
    void SetSpellCounts(int upTo);

    TIniEditor& ini_;
    std::array<QLabel*, 9> spellCounts_{};
    std::array<TModeBox, 10> modeBoxes_{};
    bool restoring_ = false; // settings going into the controls: no user reactions
    const TSettingsTable settings_;
};
