#pragma once
// The NPC generator window: three pages of settings (manual values or "Auto Mode"),
// ROLL to generate a character into the program's one record, the MAIN page showing
// it, PRINT and SETUP for the character sheet.
#include "npc/character.h"
#include "platform/ui/form.h"
#include "print/ui/report_printer.h"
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
struct TRunState;
class TFormPlacement;
class TRadioGroup;
class TScrollBar;
class TSpinEdit;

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
    TNPC_FORM(QWidget* owner, TIniEditor& ini, TRunState& run);

    // Fills the MAIN page's value labels from the character and shows the spell panel
    // for a Wizard or a Cleric only. The name and the spell counts are the callers'.
    void ShowCharacter();
    // Whether a character sheet is being made for the printer (read by tests only: no
    // user can see it).
    bool Printing() const { return PRINT_COMP.Printing(); }

protected:
    void FormShow() override;
    void FormActivate() override;
    void FormClose() override;

private:
    // Made in npc_form.cpp (the frame) and one file per notebook page.
    void BuildControls();
    QWidget* AddPage(const QString& name);
    QWidget* BuildMainPage();
    QFrame* MakeCharacterPanel(QWidget* page);
    QFrame* MakeSpellPanel(QWidget* page);
    QWidget* BuildAutoModesPage();
    QWidget* BuildClassPage();
    QWidget* BuildRacePage();
    QWidget* BuildGoldPage();
    void BindControls();
    void SetTabOrder();
    // Ctrl+Tab, Ctrl+Page Down and back turn the pages.
    void BindPageKeys();
    void TurnPage(int step);
    void NameControls();

    // Right-hand buttons.
    QPushButton* OKBtn;        // "OK": closes the window; the default button
    QPushButton* PRTSETUP_BTN; // "SETUP": the printer setup
    QPushButton* PRINT_BTN;    // "PRINT": the character sheet
    QPushButton* ROLL_BTN;     // "ROLL": a character from the settings

    // The notebook and the tab set below it.
    QFrame* NotebookFrame;        // sunken frame around the notebook
    QStackedWidget* NPC_NOTEBOOK; // the five pages
    QTabBar* NPC_TABS;            // the page names under the notebook

    // MAIN page: the character's values, each beside its caption.
    QLabel* NAME_LBL;    // "Name :"
    QLabel* CLASS_LBL;   // "Class :"
    QLabel* RACE_LBL;    // "Race :"
    QLabel* LEVEL_LBL;   // "Level :"
    QLabel* HP_LBL;      // "HP :"
    QLabel* AC_LBL;      // "AC :"
    QLabel* GOLD_LBL;    // "Gold :"
    QLabel* SEX_LBL;     // "Sex :"
    QLabel* ALIGN_LBL;   // "Align :"
    QLabel* STR_LBL;     // "Str :"
    QLabel* INT_LBL;     // "Int :"
    QLabel* WIS_LBL;     // "Wis :"
    QLabel* DEX_LBL;     // "Dex :"
    QLabel* CON_LBL;     // "Con :"
    QLabel* CHR_LBL;     // "Chr :"
    QLabel* THACO_LBL;   // "THAC0 :"
    QLabel* PAR_LBL;     // save "Par, Poison, Death"
    QLabel* ROD_LBL;     // save "Rod, Staff, Wand"
    QLabel* PET_LBL;     // save "Pet. Polymorph"
    QLabel* BRE_LBL;     // save "Breath"
    QLabel* SPL_LBL;     // save "Spell"
    QFrame* SPELL_PANEL; // "Spells :" panel, shown for a Wizard or a Cleric
    QLabel* X1_LBL;      // spells of level 1 .. 9
    QLabel* X2_LBL;
    QLabel* X3_LBL;
    QLabel* X4_LBL;
    QLabel* X5_LBL;
    QLabel* X6_LBL;
    QLabel* X7_LBL;
    QLabel* X8_LBL;
    QLabel* X9_LBL;
    QLabel* Y8_LBL; // "8th :" caption of X8_LBL
    QLabel* Y9_LBL; // "9th :" caption of X9_LBL
    // X1_LBL .. X9_LBL by spell level 1..9.
    QLabel* SpellCount(int spellLevel) const { return spellCounts_.at(size_t(spellLevel - 1)); }

    // CLASS/AC/HP page.
    TRadioGroup* CLASS_BOX;   // "CLASS"
    QCheckBox* CLASSAUTO_CHK; // "Auto Mode" of CLASS_BOX
    TSpinEdit* HITPOINT_SPIN; // "Hit Points"
    QPushButton* RESETHP_BTN; // "RESET" of HITPOINT_SPIN
    QCheckBox* HPAUTO_CHK;    // "Auto Mode" of HITPOINT_SPIN
    TSpinEdit* ARMOR_SPIN;    // "Armor Class"
    QPushButton* RESETAC_BTN; // "RESET" of ARMOR_SPIN
    QCheckBox* ACAUTO_CHK;    // "Auto Mode" of ARMOR_SPIN

    // RACE/LEVEL/ALIGN page.
    TRadioGroup* RACE_BOX;    // "RACE"
    QCheckBox* RACEAUTO_CHK;  // "Auto Mode" of RACE_BOX
    TRadioGroup* ALIGN_BOX;   // "ALIGNMENT"
    QCheckBox* ALIGNAUTO_CHK; // "Auto Mode" of ALIGN_BOX
    QGroupBox* LevelControls; // "Level Controls" group of the level's controls
    TSpinEdit* LEVEL_SPIN;    // "LEVEL :"
    QPushButton* RESET_BTN;   // "RESET" of LEVEL_SPIN
    QCheckBox* LEVELAUTO_CHK; // "Auto Mode" of LEVEL_SPIN
    TScrollBar* FROM_SCROLL;  // "From": the range's lowest level
    QLineEdit* FROM_BOX;      // shows FROM_SCROLL's position
    TScrollBar* TO_SCROLL;    // "To": the range's highest level
    QLineEdit* TO_BOX;        // shows TO_SCROLL's position
    QCheckBox* RANGE_CHK;     // "Level Range Enable"

    // GOLD/SEX/NAME page.
    TSpinEdit* GOLD_BOX;            // "Gold Piece Count"
    QPushButton* RESETGP_BTN;       // "Reset" of GOLD_BOX
    TRadioGroup* GP_BOX;            // " Increment By": GOLD_BOX's arrow step
    QCheckBox* GOLDAUTO_CHK;        // "Auto Mode" of GOLD_BOX and GP_BOX
    TRadioGroup* SEX_BOX;           // "Sex"
    QCheckBox* SEXAUTO_CHK;         // "Auto Mode" of SEX_BOX
    TBevelNCaption* BevelNCaption1; // " Name Selection " frame around the name
    QLineEdit* NAME_BOX;            // "Name :"
    QPushButton* RESETNAME_BTN;     // "RESET" of NAME_BOX
    QCheckBox* NAMEAUTO_CHK;        // "Auto Mode" of NAME_BOX

    TFormPlacement* NPC_POS;       // the window's place on the screen
    TReportPrinter PRINT_COMP; // prints the character sheet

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
    // The modes and the last character live in the run: a reopened window starts from them.
    TRunState& run_;
    std::array<QLabel*, 9> spellCounts_{};
    std::array<TModeBox, 10> modeBoxes_{};
    bool restoring_ = false; // settings going into the controls: no user reactions
    const TSettingsTable settings_;
};
