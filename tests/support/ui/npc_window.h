#pragma once
// The generator window as its tests see it: its controls found by their names and
// called by what they do, and a fresh run of the window (its module state cleared, the
// settings file in a temporary program folder, the clock fixed at the reading a test
// names).
#include "npc/character.h"
#include "npc/ui/bevel_caption.h"
#include "npc/ui/npc_form.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/spin_edit.h"
#include "run/run_state.h"
#include "settings/ini_editor.h"
#include "support/fixtures.h"
#include "support/ui/find_control.h"
#include "support/ui/widgets.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

class NpcGeneratorWindow {
public:
    explicit NpcGeneratorWindow(TNPC_FORM* window = nullptr) : window_(window) {}
    TNPC_FORM* Window() const { return window_; }

    // The buttons on the right.
    QPushButton* OkButton() const { return Find<QPushButton>("OKBtn"); }
    QPushButton* SetupButton() const { return Find<QPushButton>("PRTSETUP_BTN"); }
    QPushButton* PrintButton() const { return Find<QPushButton>("PRINT_BTN"); }
    QPushButton* RollButton() const { return Find<QPushButton>("ROLL_BTN"); }

    // The notebook and the tab set that turns its pages.
    QStackedWidget* Notebook() const { return Find<QStackedWidget>("NPC_NOTEBOOK"); }
    QTabBar* PageTabs() const { return Find<QTabBar>("NPC_TABS"); }

    // The MAIN page: the character's values, each beside its caption.
    QLabel* NameValue() const { return Find<QLabel>("NAME_LBL"); }
    QLabel* ClassValue() const { return Find<QLabel>("CLASS_LBL"); }
    QLabel* RaceValue() const { return Find<QLabel>("RACE_LBL"); }
    QLabel* LevelValue() const { return Find<QLabel>("LEVEL_LBL"); }
    QLabel* HitPointsValue() const { return Find<QLabel>("HP_LBL"); }
    QLabel* ArmorClassValue() const { return Find<QLabel>("AC_LBL"); }
    QLabel* GoldValue() const { return Find<QLabel>("GOLD_LBL"); }
    QLabel* SexValue() const { return Find<QLabel>("SEX_LBL"); }
    QLabel* AlignmentValue() const { return Find<QLabel>("ALIGN_LBL"); }
    QLabel* StrengthValue() const { return Find<QLabel>("STR_LBL"); }
    QLabel* IntelligenceValue() const { return Find<QLabel>("INT_LBL"); }
    QLabel* WisdomValue() const { return Find<QLabel>("WIS_LBL"); }
    QLabel* DexterityValue() const { return Find<QLabel>("DEX_LBL"); }
    QLabel* ConstitutionValue() const { return Find<QLabel>("CON_LBL"); }
    QLabel* CharismaValue() const { return Find<QLabel>("CHR_LBL"); }
    QLabel* Thac0Value() const { return Find<QLabel>("THACO_LBL"); }
    QLabel* ParalyzationSave() const { return Find<QLabel>("PAR_LBL"); }
    QLabel* RodSave() const { return Find<QLabel>("ROD_LBL"); }
    QLabel* PetrificationSave() const { return Find<QLabel>("PET_LBL"); }
    QLabel* BreathSave() const { return Find<QLabel>("BRE_LBL"); }
    QLabel* SpellSave() const { return Find<QLabel>("SPL_LBL"); }
    // The spell panel, its count by spell level 1..9, and the captions of levels 8 and 9,
    // which show only for a caster who reaches them.
    QFrame* SpellPanel() const { return Find<QFrame>("SPELL_PANEL"); }
    QLabel* SpellCount(int spellLevel) const { return Find<QLabel>("X" + std::to_string(spellLevel) + "_LBL"); }
    QLabel* EighthLevelCaption() const { return Find<QLabel>("Y8_LBL"); }
    QLabel* NinthLevelCaption() const { return Find<QLabel>("Y9_LBL"); }

    // The CLASS/AC/HP page.
    TRadioGroup* ClassGroup() const { return Find<TRadioGroup>("CLASS_BOX"); }
    QCheckBox* ClassAuto() const { return Find<QCheckBox>("CLASSAUTO_CHK"); }
    TSpinEdit* HitPointsSpin() const { return Find<TSpinEdit>("HITPOINT_SPIN"); }
    QPushButton* HitPointsReset() const { return Find<QPushButton>("RESETHP_BTN"); }
    QCheckBox* HitPointsAuto() const { return Find<QCheckBox>("HPAUTO_CHK"); }
    TSpinEdit* ArmorClassSpin() const { return Find<TSpinEdit>("ARMOR_SPIN"); }
    QPushButton* ArmorClassReset() const { return Find<QPushButton>("RESETAC_BTN"); }
    QCheckBox* ArmorClassAuto() const { return Find<QCheckBox>("ACAUTO_CHK"); }

    // The RACE/LEVEL/ALIGN page.
    TRadioGroup* RaceGroup() const { return Find<TRadioGroup>("RACE_BOX"); }
    QCheckBox* RaceAuto() const { return Find<QCheckBox>("RACEAUTO_CHK"); }
    TRadioGroup* AlignmentGroup() const { return Find<TRadioGroup>("ALIGN_BOX"); }
    QCheckBox* AlignmentAuto() const { return Find<QCheckBox>("ALIGNAUTO_CHK"); }
    QGroupBox* LevelGroup() const { return Find<QGroupBox>("LevelControls"); }
    TSpinEdit* LevelSpin() const { return Find<TSpinEdit>("LEVEL_SPIN"); }
    QPushButton* LevelReset() const { return Find<QPushButton>("RESET_BTN"); }
    QCheckBox* LevelAuto() const { return Find<QCheckBox>("LEVELAUTO_CHK"); }
    TScrollBar* FromScroll() const { return Find<TScrollBar>("FROM_SCROLL"); }
    QLineEdit* FromValue() const { return Find<QLineEdit>("FROM_BOX"); }
    TScrollBar* ToScroll() const { return Find<TScrollBar>("TO_SCROLL"); }
    QLineEdit* ToValue() const { return Find<QLineEdit>("TO_BOX"); }
    QCheckBox* RangeCheck() const { return Find<QCheckBox>("RANGE_CHK"); }

    // The GOLD/SEX/NAME page.
    TSpinEdit* GoldSpin() const { return Find<TSpinEdit>("GOLD_BOX"); }
    QPushButton* GoldReset() const { return Find<QPushButton>("RESETGP_BTN"); }
    TRadioGroup* IncrementGroup() const { return Find<TRadioGroup>("GP_BOX"); }
    QCheckBox* GoldAuto() const { return Find<QCheckBox>("GOLDAUTO_CHK"); }
    TRadioGroup* SexGroup() const { return Find<TRadioGroup>("SEX_BOX"); }
    QCheckBox* SexAuto() const { return Find<QCheckBox>("SEXAUTO_CHK"); }
    TBevelNCaption* NameFrame() const { return Find<TBevelNCaption>("BevelNCaption1"); }
    QLineEdit* NameEdit() const { return Find<QLineEdit>("NAME_BOX"); }
    QPushButton* NameReset() const { return Find<QPushButton>("RESETNAME_BTN"); }
    QCheckBox* NameAuto() const { return Find<QCheckBox>("NAMEAUTO_CHK"); }

    // Whether a character sheet is being made for the printer.
    bool Printing() const { return window_->Printing(); }

private:
    template <class T>
    T* Find(const std::string& name) const
    {
        return FindControl<T>(window_, name.c_str());
    }

    TNPC_FORM* window_;
};

class NpcWindowTest : public ::testing::Test {
protected:
    NpcWindowTest(int hour, int minute, int second, int hundredths) : clock{hour, minute, second, hundredths} {}

    void SetUp() override
    {
        run.printerFontName = QStringLiteral("ARIEL"); // what the main window reads when the file has none
        ini.SetFileName(QStringLiteral("QUORL.INI"));
        ini.SetFileLocation(TFileLocation::ApplicationPath);
    }

    NpcGeneratorWindow Open()
    {
        auto* form = new TNPC_FORM(nullptr, ini, run);
        ShowActive(form);
        return NpcGeneratorWindow(form);
    }
    static void Close(const NpcGeneratorWindow& npc)
    {
        Click(npc.OkButton());
        EXPECT_FALSE(npc.Window()->isVisible());
        DestroyForm(npc.Window());
    }

    TempProgramFolder folder;
    ScriptedDialogs dialogs;
    ScopedClock clock;
    TIniEditor ini;
    // Each test is a run of its own.
    TRunState run;
};
